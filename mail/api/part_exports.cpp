// Exports of message parts: a part built in one call from the caller's description (text,
// HTML, an attachment from memory or a file, a multipart), the part tree, and a part's data.
#include "mail/api/export_frame.h"
#include "mail/api/list_objects.h"
#include "mail/api/message_objects.h"
#include "mail/core/file_utils.h"
#include "mail/core/header_grammar.h"
#include "mail/core/mime_types.h"
#include "mail/core/transfer_encoding.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The records are read and written by offset from 32-bit programs.
static_assert(sizeof(void*) != 4 || (offsetof(QuelPartDescription, transferEncoding) == 16 &&
                                     offsetof(QuelPartDescription, kind) == 20 &&
                                     offsetof(QuelPartDescription, content) == 24 &&
                                     offsetof(QuelPartDescription, content.text.charset) == 32),
              "QuelPartDescription layout");
// On 32-bit builds the record must keep these offsets and a size of 32 bytes, since callers read
// it by offset; on other pointer sizes the check is true at once.
static_assert(sizeof(void*) != 4 || (offsetof(QuelPartData, contentId) == 4 && offsetof(QuelPartData, kind) == 20 &&
                                     offsetof(QuelPartData, data) == 24 && offsetof(QuelPartData, extent) == 28 &&
                                     sizeof(QuelPartData) == 32),
              "QuelPartData layout");
// Handles are written as QuelHandle and handed out through arrays of QuelOpaqueMessagePart, so
// both must be 32 bits wide.
static_assert(sizeof(QuelOpaqueMessagePart) == sizeof(std::uint32_t), "handles are 32-bit");

namespace {

// The Content-Type and Content-Disposition a new part gets: the caller's, adjusted by the
// builder of its kind.
struct WorkingFields {
    // Starts as the caller's field, copied by CopyContentField, or empty; the builders add a
    // charset, boundary, name or type to it.
    QLContent type;
    // Written to the part only when its value is not empty.
    QLContent disposition;
};

// The body in the chosen transfer encoding; null when it cannot be encoded. Its lines end
// in CR LF, as they are sent and received, so that a 7bit body reads back as the caller's
// bytes. "7bit" is a promise about the data, not an encoding: data that breaks it is
// refused rather than sent mislabelled.
std::unique_ptr<basic_buffer<char>> EncodeBody(QLStream& input, int code, int& used)
{
    // Room for twice the input is set aside up front.
    QLMemoryStream output(2 * input.GetSize(), true);
    // For 7bit nothing is encoded: the bytes are copied as they are, and a false result from
    // Copy7bitStream becomes a null body that the builders report as QUEL_ERR_INVALID_ARGUMENT.
    if (code == TRANSFER_ENCODING_7BIT) {
        used = TRANSFER_ENCODING_7BIT;
        if (!Copy7bitStream(output, input))
            return nullptr;
    } else if (!EncodeStreamWithTransferEncoding(input, output, code, &used)) {
        return nullptr;
    }
    // The encoded bytes leave the stream here, so they outlive it.
    return std::unique_ptr<basic_buffer<char>>(output.TakeBuffer());
}

std::unique_ptr<basic_buffer<char>> EncodeBytes(const char* bytes, std::size_t length, int code, int& used)
{
    // Wraps the caller's bytes in a stream so that memory input takes the same path as a file.
    QLExternalBufferStream input(bytes, length);
    return EncodeBody(input, code, used);
}

// A new empty leaf with the encoded body and its Content-Transfer-Encoding field.
QuelHandle MakeLeaf(std::unique_ptr<basic_buffer<char>> body, int used)
{
    // The leaf is made first and filled while its lock is held.
    const QuelHandle handle = CreateLeafPartHandle();
    PartLock leaf = LockLeafPartHandle(handle);
    if (!leaf)
        return 0;
    QLMessagePart* part = leaf->AsLeafPart();
    part->SetField("Content-Transfer-Encoding", TransferEncodingName(used));
    // release() hands the buffer to the part, which keeps it from here on.
    part->SetBodyData(body.release());
    return handle;
}

// Appends the parts in order, each with a reference of the multipart's own; stops with
// QUEL_ERR_INVALID_ARGUMENT at the first that is bad, already has an owner, or would put
// the multipart inside itself. The parts before it stay added.
int AddSubParts(QuelHandle parent, const QuelOpaqueMessagePart* parts, unsigned count)
{
    // Each call takes and lets go of its own locks, so the parts added before a refused one stay
    // in the multipart.
    for (unsigned i = 0; i < count; ++i)
        if (const int refused = AddSubPartHandle(parent, parts[i]))
            return refused;
    return QUEL_OK;
}

// ---- the builders of each kind: the new part's handle in `made` (0 until it is made)

int BuildText(const QuelPartDescription& description, WorkingFields& fields, QuelHandle& made)
{
    const auto& text = description.content.text;
    // A caller's charset parameter would clash with the one added below, so it is refused; the
    // text is bytes already in the set chosen by index, which must lie below the library's count
    // of sets.
    if (fields.type.FindParameterValue("charset") != nullptr || text.text == nullptr || text.length < 0 ||
        static_cast<unsigned>(text.charset) >= QLCharacterSet::GetCharacterSetCount())
        return QUEL_ERR_INVALID_ARGUMENT;
    int used = 0;
    std::unique_ptr<basic_buffer<char>> body =
        EncodeBytes(text.text, static_cast<std::size_t>(text.length), description.transferEncoding, used);
    if (body == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    // The leaf is made only after encoding succeeded, so an unencodable body leaves `made` at 0
    // with nothing to release.
    if ((made = MakeLeaf(std::move(body), used)) == 0)
        return QUEL_ERR_UNEXPECTED;
    mbyte_string charset;
    // The set's name is ASCII bytes; it is widened to units through the US-ASCII set because
    // parameter values are kept as units.
    const std::string& name = QLCharacterSet::GetCharacterSetByIndex(static_cast<unsigned>(text.charset))->GetName();
    QLCharacterSet::GetUSASCIICharacterSet()->ToUnicode(name.data(), name.size(), charset);
    // The type is set only here; QuelMessagePartCreate has already refused a caller's type for
    // text parts.
    fields.type.SetValue("text/plain");
    fields.type.AddParameter("charset", charset.c_str());
    return QUEL_OK;
}

int BuildUnicodeText(const QuelPartDescription& description, WorkingFields& fields, QuelHandle& made)
{
    const auto& text = description.content.unicodeText;
    if (fields.type.FindParameterValue("charset") != nullptr || text.text == nullptr || text.length < 0)
        return QUEL_ERR_INVALID_ARGUMENT;
    std::string bytes;
    const CS::CharacterSet* set = nullptr;
    try {
        // The library picks the set and writes the text's bytes in it; that same set is named in
        // the charset parameter below, so the bytes and their label agree.
        set = QLCharacterSet::ConvertWithBestCharacterSet(AsUnits(text.text), static_cast<std::size_t>(text.length),
                                                          bytes);
    } catch (const std::runtime_error&) {
        // no character set the library knows holds the text
        return QUEL_ERR_INVALID_ARGUMENT;
    }
    int used = 0;
    std::unique_ptr<basic_buffer<char>> body =
        EncodeBytes(bytes.data(), bytes.size(), description.transferEncoding, used);
    if (body == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    if ((made = MakeLeaf(std::move(body), used)) == 0)
        return QUEL_ERR_UNEXPECTED;
    mbyte_string charset;
    QLCharacterSet::GetUSASCIICharacterSet()->ToUnicode(set->GetName().data(), set->GetName().size(), charset);
    fields.type.SetValue("text/plain");
    fields.type.AddParameter("charset", charset.c_str());
    return QUEL_OK;
}

int BuildHtml(const QuelPartDescription& description, WorkingFields& fields, QuelHandle& made)
{
    const auto& html = description.content.html;
    // No charset is added for HTML: the builder sets only the type value, and the parameters
    // copied from the caller's field are left as given.
    if (html.text == nullptr || html.length < 0)
        return QUEL_ERR_INVALID_ARGUMENT;
    int used = 0;
    std::unique_ptr<basic_buffer<char>> body =
        EncodeBytes(html.text, static_cast<std::size_t>(html.length), description.transferEncoding, used);
    if (body == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    if ((made = MakeLeaf(std::move(body), used)) == 0)
        return QUEL_ERR_UNEXPECTED;
    fields.type.SetValue("text/html");
    return QUEL_OK;
}

int BuildData(const QuelPartDescription& description, WorkingFields& fields, QuelHandle& made)
{
    const auto& data = description.content.data;
    if (data.bytes == nullptr || data.size < 0)
        return QUEL_ERR_INVALID_ARGUMENT;
    int used = 0;
    std::unique_ptr<basic_buffer<char>> body = EncodeBytes(static_cast<const char*>(data.bytes),
                                                           static_cast<std::size_t>(data.size),
                                                           description.transferEncoding, used);
    if (body == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    if ((made = MakeLeaf(std::move(body), used)) == 0)
        return QUEL_ERR_UNEXPECTED;
    // A type is derived from the name parameter only when the caller gave no type value; with
    // neither, the type value stays empty.
    const char16_t* name = fields.type.FindParameterValue("name");
    if (fields.type.GetValue().empty() && name != nullptr) {
        std::string type;
        GetMimeTypeForFile(name, type);
        fields.type.SetValue(type.c_str());
    }
    return QUEL_OK;
}

int BuildFile(const QuelPartDescription& description, WorkingFields& fields, QuelHandle& made)
{
    const wchar_t* path = description.content.file.path;
    if (path == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    mbyte_string name;
    // A path with no final name, or an empty one, is refused before the file is opened.
    if (!GetFileNamePart(AsUnits(path), name) || name.empty())
        return QUEL_ERR_INVALID_ARGUMENT;
    QLFileStream file(false);
    // Only a failure to open gives QUEL_ERR_FILE; a body that cannot be encoded gives
    // QUEL_ERR_INVALID_ARGUMENT.
    if (!file.Open(AsUnits(path), "rb"))
        return QUEL_ERR_FILE;
    int used = 0;
    std::unique_ptr<basic_buffer<char>> body = EncodeBody(file, description.transferEncoding, used);
    // The file is closed before the result is checked, so a failed encoding does not leave it
    // open.
    file.Close();
    if (body == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    if ((made = MakeLeaf(std::move(body), used)) == 0)
        return QUEL_ERR_UNEXPECTED;
    // The caller's name and filename parameters win; the file's own name fills only the ones
    // missing, and picks the type only when none was given.
    if (fields.type.FindParameterValue("name") == nullptr)
        fields.type.AddParameter("name", name.c_str());
    if (fields.disposition.FindParameterValue("filename") == nullptr)
        fields.disposition.AddParameter("filename", name.c_str());
    if (fields.type.GetValue().empty()) {
        std::string type;
        GetMimeTypeForFile(name.c_str(), type);
        fields.type.SetValue(type.c_str());
    }
    return QUEL_OK;
}

int BuildMultipart(const QuelPartDescription& description, WorkingFields& fields, QuelHandle& made)
{
    const auto& multipart = description.content.multipart;
    // A count of 0 with a null array is allowed and makes an empty multipart.
    if (multipart.count > 0 && multipart.parts == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    // The multipart is made before its boundary is checked, so a bad boundary returns with `made`
    // set and QuelMessagePartCreate releases it.
    if ((made = CreateCompositePartHandle()) == 0)
        return QUEL_ERR_UNEXPECTED;
    {
        // This lock lives only in the block and is let go before the sub-parts are added.
        PartLock parent = LockCompositePartHandle(made);
        if (!parent)
            return QUEL_ERR_UNEXPECTED;
        QLMessageCompositePart* part = parent->AsCompositePart();
        if (const char16_t* chosen = fields.type.FindParameterValue("boundary")) {
            const std::u16string units(chosen);
            std::string boundary;
            // The caller's boundary must convert to US-ASCII for every unit and pass
            // IsValidBoundary; any shortfall in the converted count refuses it.
            if (QLCharacterSet::GetUSASCIICharacterSet()->FromUnicode(units.data(), units.size(), boundary) !=
                    units.size() ||
                !IsValidBoundary(boundary))
                return QUEL_ERR_INVALID_ARGUMENT;
            // The multipart takes the caller's boundary, so the parameter already in the field and
            // the separators of the body agree.
            part->SetBoundary(boundary);
        } else {
            // Without a caller's boundary the multipart's own is copied into the field, so
            // Content-Type names the boundary the body uses.
            const std::string& own = part->GetBoundary();
            mbyte_string units;
            QLCharacterSet::GetUSASCIICharacterSet()->ToUnicode(own.data(), own.size(), units);
            fields.type.AddParameter("boundary", units.c_str());
        }
    }
    // the sub-parts take the locks they need themselves, in their one order
    return multipart.count > 0 ? AddSubParts(made, multipart.parts, multipart.count) : QUEL_OK;
}

// Renders one working field into the part; an empty field is left out.
bool SetContentField(QLMessagePart& part, const char* name, const QLContent& field)
{
    std::string text;
    // When FormatFieldText fails, the part's field is left unchanged and FinishPart refuses the
    // part.
    if (!field.FormatFieldText(text))
        return false;
    part.SetField(name, text);
    return true;
}

// Content-ID, Content-Type and Content-Disposition of a part the builder made.
int FinishPart(QuelHandle handle, const QuelPartDescription& description, const WorkingFields& fields)
{
    // Looked up as any part, because leaf and multipart builders both end here.
    PartLock locked = LockMessagePartHandle(handle);
    if (!locked)
        return QUEL_ERR_UNEXPECTED;
    QLMessagePart& part = *locked->AsAnyPart();
    if (description.contentId != nullptr) {
        std::string id;
        // The identifier is converted and then checked by SetContentId; either failing refuses the
        // whole part.
        if (!ConvertIdentifier(description.contentId, id) || !part.SetContentId(id.c_str()))
            return QUEL_ERR_INVALID_ARGUMENT;
    }
    // Content-Type is written for every kind; Content-Disposition only when it has a value.
    if (!SetContentField(part, "Content-Type", fields.type))
        return QUEL_ERR_INVALID_ARGUMENT;
    if (!fields.disposition.GetValue().empty() && !SetContentField(part, "Content-Disposition", fields.disposition))
        return QUEL_ERR_INVALID_ARGUMENT;
    return QUEL_OK;
}

// Copies the caller's content field into the working one; false for a bad handle.
bool CopyContentField(QuelOpaqueContentField handle, QLContent& target)
{
    // Handle 0 means the caller gave no field, and the working field keeps its default.
    if (handle == 0)
        return true;
    ContentFieldLock field = LockContentFieldHandle(handle);
    if (!field)
        return false;
    // The working field gets a copy of the content, and the builders change only that copy.
    target = static_cast<const QLContent&>(*field.Get());
    return true;
}

} // namespace

int QUEL_CALL QuelMessagePartCreate(QuelOpaqueMessagePart* part, const QuelPartDescription* description, int)
{
    if (part == nullptr || description == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    // Declared outside the lambda so the cleanup after it can see a part made before a later step
    // failed.
    QuelHandle made = 0;
    const int result = PlainFamily([&]() -> int {
        WorkingFields fields;
        if (!CopyContentField(description->contentType, fields.type) ||
            !CopyContentField(description->contentDisposition, fields.disposition))
            return QUEL_ERR_INVALID_ARGUMENT;
        // Codes from TRANSFER_ENCODING_CHOOSE to TRANSFER_ENCODING_7BIT are accepted; anything
        // else is refused before any part is made.
        if (description->transferEncoding < TRANSFER_ENCODING_CHOOSE ||
            description->transferEncoding > TRANSFER_ENCODING_7BIT)
            return QUEL_ERR_INVALID_ARGUMENT;
        // the library sets the type of text parts itself
        if ((description->kind == QUEL_PART_TEXT || description->kind == QUEL_PART_UNICODE_TEXT) &&
            !fields.type.GetValue().empty())
            return QUEL_ERR_INVALID_ARGUMENT;
        int built;
        switch (description->kind) {
        case QUEL_PART_TEXT: built = BuildText(*description, fields, made); break;
        case QUEL_PART_UNICODE_TEXT: built = BuildUnicodeText(*description, fields, made); break;
        case QUEL_PART_HTML: built = BuildHtml(*description, fields, made); break;
        case QUEL_PART_DATA: built = BuildData(*description, fields, made); break;
        case QUEL_PART_FILE: built = BuildFile(*description, fields, made); break;
        case QUEL_PART_MULTIPART: built = BuildMultipart(*description, fields, made); break;
        default: return QUEL_ERR_INVALID_ARGUMENT;
        }
        // A builder can fail after it made its part; that part is left to the release after the
        // lambda.
        if (built != QUEL_OK) {
            if (made == 0)
                *part = 0;
            return built;
        }
        // The fields are written after the builder, so a text part's charset and a multipart's
        // boundary, added to the working fields, reach the part.
        if (const int refused = FinishPart(made, *description, fields))
            return refused;
        *part = made;
        return QUEL_OK;
    });
    // no failure leaves a half-made part behind
    if (result != QUEL_OK && made != 0) {
        try {
            // Exceptions from the release are swallowed so that the builder's result code is the
            // one returned.
            TryReleaseMessagePart(made);
        } catch (...) {
        }
    }
    return result;
}

int QUEL_CALL QuelMessagePartAddSubParts(QuelOpaqueMessagePart multipart, const QuelOpaqueMessagePart* parts,
                                         unsigned int count)
{
    // An empty list is refused here, while a multipart description with a count of 0 is accepted.
    if (multipart == 0 || parts == nullptr || count == 0)
        return QUEL_ERR_INVALID_ARGUMENT;
    return PartTreeFamily([&]() -> int { return AddSubParts(multipart, parts, count); });
}

int QUEL_CALL QuelMessagePartGetSubParts(QuelOpaqueMessagePart multipart, QuelOpaqueMessagePart* parts,
                                         unsigned int* count)
{
    if (multipart == 0 || count == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    return PartTreeFamily([&]() -> int {
        PartLock parent = LockCompositePartHandle(multipart);
        if (!parent)
            return QUEL_ERR_INVALID_ARGUMENT;
        QLMessageCompositePart* part = parent->AsCompositePart();
        const std::size_t total = part->GetSubPartCount();
        // With a null array only the total is reported.
        if (parts == nullptr) {
            *count = static_cast<unsigned int>(total);
            return QUEL_OK;
        }
        // At most *count handles are written and *count becomes the number written: with 5
        // sub-parts and room for 3, the first 3 come back and *count is 3.
        const std::size_t n = total < *count ? total : *count;
        for (std::size_t i = 0; i < n; ++i) {
            // A sub-part with no handle of this interface fails the whole call.
            const QuelHandle handle = PartHandleOf(part->GetSubPart(i));
            if (handle == 0)
                return QUEL_ERR_INVALID_ARGUMENT;
            parts[i] = handle;
        }
        *count = static_cast<unsigned int>(n);
        return QUEL_OK;
    });
}

int QUEL_CALL QuelMessagePartGetMessage(QuelOpaqueMessagePart part, QuelOpaqueMessage* message)
{
    if (part == 0 || message == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    return PartTreeFamily([&]() -> int {
        PartLock locked = LockMessagePartHandle(part);
        if (!locked)
            return QUEL_ERR_INVALID_ARGUMENT;
        *message = locked->GetOwnerHandle();
        return QUEL_OK;
    });
}

namespace {

// The leaf's kind of body: as its message sorts its parts, or, for a part that belongs to no
// message, as the part itself would be sorted at the top of one.
BodyKind BodyKindOf(QuelMessageHandleBase* owner, QLMessagePart* part)
{
    // For a part in a message the answer comes from the message's cached lists of bodies.
    if (owner != nullptr)
        return owner->GetBodyKind(part);
    // Without a message, plain wins over HTML: the HTML search runs only when the plain search
    // found nothing, so `parts` is still empty when it is reused.
    std::vector<QLMessagePart*> parts;
    part->CollectParts(parts, PART_SELECT_PLAIN_BODIES);
    if (!parts.empty())
        return BodyKind::Plain;
    part->CollectParts(parts, PART_SELECT_HTML_BODIES);
    return parts.empty() ? BodyKind::None : BodyKind::Html;
}

int FillLeafData(QuelMessageHandleBase* ownerWrapper, QuelBaseMessagePartObject& wrapper, QuelPartData& data,
                 int flags)
{
    QLMessagePart* part = wrapper.AsLeafPart();
    // When there is a message, its model supplies the lookup of the character set below.
    QLMessage* owner = ownerWrapper != nullptr ? &ownerWrapper->Model() : nullptr;
    const BodyKind kind = BodyKindOf(ownerWrapper, part);
    if (kind == BodyKind::Plain) {
        const std::string& body = wrapper.GetTextBody();
        // Flags 1 asks for the text bytes as GetTextBody gives them, transfer-decoded with CR LF
        // line ends, without any character-set conversion.
        if (flags == 1) {
            data.kind = QUEL_PART_DATA_TEXT_BYTES;
            data.data.bytes = body.data();
            data.extent.length = static_cast<int>(body.size());
            return QUEL_OK;
        }
        // Without a message the part's charset is looked up by name directly.
        const CS::CharacterSet* set = owner != nullptr ? owner->FindCharacterSet(part->GetCharset())
                                                       : QLCharacterSet::GetCharacterSetByName(part->GetCharset());
        // The decoded text is kept in the part, so the pointer handed out stays with the part
        // until the next decode of it.
        mbyte_string& text = part->GetDecodedText();
        // the body is decoded already: only the character set is left to undo
        const bool converted = DecodeBodyText(body.data(), body.size(), set, "7bit", true, text);
        data.kind = QUEL_PART_DATA_TEXT_UNICODE;
        data.data.text = AsWide(text.c_str());
        data.extent.length = static_cast<int>(text.size());
        // A failed conversion still hands out what was decoded, with QUEL_ERR_DECODE as the
        // result.
        return converted ? QUEL_OK : QUEL_ERR_DECODE;
    }
    // HTML is handed out as transfer-decoded bytes whatever the flags.
    if (kind == BodyKind::Html) {
        const std::string& body = wrapper.GetTextBody();
        data.kind = QUEL_PART_DATA_HTML;
        data.data.bytes = body.data();
        data.extent.length = static_cast<int>(body.size());
        return QUEL_OK;
    }
    // Any other leaf hands out its decoded data; a null pointer and length 0 when the part has
    // none.
    basic_buffer<char>* decoded = part->GetDecodedData(false);
    data.kind = QUEL_PART_DATA_OTHER;
    data.data.bytes = decoded != nullptr ? decoded->Data() : nullptr;
    data.extent.length = decoded != nullptr ? static_cast<int>(decoded->Length()) : 0;
    return QUEL_OK;
}

} // namespace

int QUEL_CALL QuelMessagePartGetData(QuelOpaqueMessagePart part, QuelPartData* data, int flags)
{
    // Flags 0 asks for text as Unicode and 1 for its bytes; other values are refused.
    if (part == 0 || data == nullptr || (flags != 0 && flags != 1))
        return QUEL_ERR_INVALID_ARGUMENT;
    return PartTreeFamily([&]() -> int {
        // The part is locked together with its message or its tree's top, so the body sort and
        // character set read below match the tree as it stands.
        PartWithOwner locked = LockPartWithOwner(part, LockMessagePartHandle);
        if (!locked.part)
            return QUEL_ERR_INVALID_ARGUMENT;
        QuelBaseMessagePartObject& wrapper = *locked.part.Get();
        // In a message, content-field texts are decoded with the set the message's bodies decide;
        // a free part uses its own charset parameter.
        const CS::CharacterSet* set = locked.message
                                          ? locked.message->GetBodiesCharacterSet()
                                          : QLCharacterSet::GetCharacterSetByName(wrapper.AsAnyPart()->GetCharset());

        data->contentId = AsWide(wrapper.GetContentIdText());
        // Each call replaces and releases the content-field handles made by the call before it for
        // this part, so those handles from an earlier call no longer hold.
        if (!wrapper.MakeContentTypeField(set, data->contentType) ||
            !wrapper.MakeContentDispositionField(set, data->contentDisposition))
            return QUEL_ERR_UNEXPECTED;
        data->transferEncoding = wrapper.GetTransferEncodingCode();

        QLMessageCompositePart* multipart = wrapper.AsCompositePart();
        if (multipart == nullptr)
            return FillLeafData(locked.message.Get(), wrapper, *data, flags);
        const std::size_t count = multipart->GetSubPartCount();
        // The handles are written into an array kept by the multipart, so the array handed out as
        // extent.parts stays with the multipart until the next call fills it again.
        std::uint32_t* handles = multipart->GetSubPartStorage(count);
        for (std::size_t i = 0; i < count; ++i)
            if ((handles[i] = PartHandleOf(multipart->GetSubPart(i))) == 0)
                return QUEL_ERR_INVALID_ARGUMENT;
        data->kind = QUEL_PART_DATA_MULTIPART;
        data->data.subPartCount = static_cast<unsigned int>(count);
        // The 32-bit handle slots are read by the caller as part handles, which the static_assert
        // above keeps at the same width.
        data->extent.parts = reinterpret_cast<const QuelOpaqueMessagePart*>(handles);
        return QUEL_OK;
    });
}
