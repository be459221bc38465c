/*
 * Holds a message as a root part and, for a received message, the source bytes that part bodies
 * point into. TakeSource hands those bytes to a shared owner and gives every part whose body lies
 * in them a share. The character set comes from the first HTML or plain body through
 * FindCharacterSet, and every text getter converts through that mapping. Indexed accessors go
 * through PartAt, which collects parts only up to the wanted index. Write renders the root part
 * and ends the last line if needed, and GetSize counts that output. The first parsed Received date
 * is cached.
 */
#include "mail/core/message.h"

#include "mail/core/ascii.h"
#include "mail/core/debug_log.h"
#include "mail/core/file_utils.h"
#include "mail/core/header_grammar.h"
#include "mail/core/html_to_text.h"
#include "mail/core/paths.h"
#include "mail/core/transfer_encoding.h"

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// The one mail program whose "iso-8859-1" text is Mac Roman.
const char kMacRomanUserAgent[] = "Microsoft-Entourage/10.1.0.2006";

// The body with its transfer encoding undone, or null when there is nothing to undo.
std::unique_ptr<basic_buffer<char>> DecodeTransfer(const char* bytes, std::size_t length, const char* encoding)
{
    return std::unique_ptr<basic_buffer<char>>(DecodeDataWithTransferEncoding(bytes, length, encoding));
}

// A part without a body reads as no bytes, so callers need no separate null check.
const char* BodyBytes(QLMessagePart* part)
{
    basic_buffer<char>* body = part->GetBodyData();
    return body != nullptr ? body->Data() : nullptr;
}

std::size_t BodyLength(QLMessagePart* part)
{
    basic_buffer<char>* body = part->GetBodyData();
    return body != nullptr ? body->Length() : 0;
}

} // namespace

// root_ is set first, and TakeSource runs before the root learns its owner. If TakeSource throws,
// the source is not taken.
QLMessage::QLMessage(basic_buffer<char>* source, QLMessagePart* root) : root_(root)
{
    TakeSource(source, root);
    if (root_ != nullptr)
        root_->SetOwnerMessage(this);
}

QLMessage::QLMessage(QLMessagePart* root) : QLMessage(nullptr, root) {}

// The source is not freed here: source_ releases this message's share, and parts that share the
// bytes keep them alive.
QLMessage::~QLMessage()
{
    delete receivedDate_;
    if (root_ != nullptr)
        root_->Dispose();
}

void QLMessage::TakeSource(basic_buffer<char>* source, QLMessagePart* root)
{
    if (source == nullptr)
        return;
    // everything that can throw comes before the bytes are taken
    const auto holder = std::make_shared<std::unique_ptr<basic_buffer<char>>>();
    const std::shared_ptr<basic_buffer<char>> shared(holder, source);
    const char* begin = source->Data();
    const char* end = begin + source->Length();
    // std::less_equal gives a total order even for pointers into unrelated buffers, where the
    // built-in <= does not.
    const std::less_equal<const char*> notAfter;
    std::vector<QLMessagePart*> viewing;
    std::vector<QLMessagePart*> pending;
    if (root != nullptr)
        pending.push_back(root);
    // Walks every part depth-first with an explicit stack, pushing the children of each composite
    // part.
    while (!pending.empty()) {
        QLMessagePart* part = pending.back();
        pending.pop_back();
        const basic_buffer<char>* body = part->GetBodyData();
        // Only non-empty bodies lying wholly inside the source share it. A body built in memory is
        // left alone.
        if (body != nullptr && body->Length() != 0 && notAfter(begin, body->Data()) &&
            notAfter(body->Data() + body->Length(), end))
            viewing.push_back(part);
        if (QLMessageCompositePart* multipart = dynamic_cast<QLMessageCompositePart*>(part))
            for (std::size_t i = 0; i < multipart->GetSubPartCount(); ++i)
                pending.push_back(multipart->GetSubPart(i));
    }
    // From here the last shared owner deletes the source through the holder.
    holder->reset(source);
    for (QLMessagePart* part : viewing)
        part->ShareBodyBytes(shared);
    source_ = shared;
}

QLMessagePart* QLMessage::GetRootPart()
{
    return root_;
}

const CS::CharacterSet* QLMessage::GetCharacterSet()
{
    // With no root, "iso-8859-1" maps to windows-1252.
    if (root_ == nullptr)
        return FindCharacterSet("iso-8859-1");
    std::vector<QLMessagePart*> parts;
    // A limit of 1 stops the walk at the first matching body.
    root_->CollectParts(parts, PART_SELECT_HTML_BODIES, 0, 1);
    if (parts.empty())
        root_->CollectParts(parts, PART_SELECT_PLAIN_BODIES, 0, 1);
    return FindCharacterSet((parts.empty() ? root_ : parts.front())->GetCharset());
}

const CS::CharacterSet* QLMessage::FindCharacterSet(const char* name)
{
    if (EqualsNoCase(name, "iso-8859-1")) {
        const char* agent = root_ != nullptr ? root_->GetFieldValue("User-Agent") : nullptr;
        // The user agent must match the one string exactly, ignoring case. Every other iso-8859-1
        // label is read as its windows-1252 superset.
        name = EqualsNoCase(agent, kMacRomanUserAgent) ? "x-mac-roman-latin1" : "windows-1252";
    }
    return QLCharacterSet::GetCharacterSetByName(name);
}

bool QLMessage::GetParts(unsigned selection, std::vector<QLMessagePart*>& parts, std::size_t limit)
{
    parts.clear();
    parts.reserve(32);
    if (root_ != nullptr)
        root_->CollectParts(parts, selection, 0, limit);
    return !parts.empty();
}

bool QLMessage::AppendPartsText(const std::vector<QLMessagePart*>& parts, mbyte_string& text)
{
    for (QLMessagePart* part : parts) {
        mbyte_string partText;
        // Each part uses its own charset and transfer encoding, with the fallback enabled.
        if (!DecodeBodyText(BodyBytes(part), BodyLength(part), FindCharacterSet(part->GetCharset()),
                            part->GetTransferEncoding(), true, partText))
            return false;
        text += partText;
    }
    return true;
}

bool QLMessage::GetPlainText(mbyte_string& text)
{
    text.clear();
    std::vector<QLMessagePart*> parts;
    if (GetParts(PART_SELECT_PLAIN_BODIES, parts))
        return AppendPartsText(parts, text);
    // With no plain bodies, the HTML bodies are converted instead. HtmlPartsToText returns true,
    // including for a null root, which gives empty text.
    return HtmlPartsToText(root_, this, text);
}

bool QLMessage::GetHtmlText(mbyte_string& text)
{
    text.clear();
    std::vector<QLMessagePart*> parts;
    // With no HTML body the loop is empty, and the result is true with empty text.
    GetParts(PART_SELECT_HTML_BODIES, parts);
    return AppendPartsText(parts, text);
}

QLMessagePart* QLMessage::PartAt(unsigned selection, std::size_t index)
{
    // the parts up to the one asked for: a caller going through a message part by part
    // walks only as far as each
    std::vector<QLMessagePart*> parts;
    // index + 1 parts suffice: index 2 stops after the third part.
    GetParts(selection, parts, index + 1);
    return index < parts.size() ? parts[index] : nullptr;
}

basic_buffer<char>* QLMessage::GetPartData(unsigned selection, std::size_t index, bool resourceFork)
{
    QLMessagePart* part = PartAt(selection, index);
    return part != nullptr ? part->GetDecodedData(resourceFork) : nullptr;
}

bool QLMessage::GetPartFileName(unsigned selection, std::size_t index, mbyte_string& name, unsigned flags)
{
    name.clear();
    QLMessagePart* part = PartAt(selection, index);
    if (part == nullptr)
        return false;
    std::string raw;
    part->GetFileName(raw);
    // The name is decoded leniently. PART_FILE_NAME_SAFE is applied even when decoding failed, and
    // only the return value reports the failure.
    const bool decoded = DecodeHeaderText(raw.c_str(), true, name);
    if ((flags & PART_FILE_NAME_SAFE) != 0)
        MakeSafeFileName(name);
    return decoded;
}

bool QLMessage::GetPartSize(unsigned selection, std::size_t index, bool compute, std::uint32_t& size)
{
    size = 0;
    QLMessagePart* part = PartAt(selection, index);
    if (part == nullptr)
        return false;
    // A declared size parameter wins over computing one, even when computing is requested.
    if (part->GetSizeParameter(size))
        return true;
    if (!compute)
        return false;
    basic_buffer<char>* data = part->GetDecodedData(false);
    if (data == nullptr)
        return false;
    // Lengths beyond 32 bits are truncated.
    size = static_cast<std::uint32_t>(data->Length());
    return true;
}

bool QLMessage::GetRawHeaderText(mbyte_string& text)
{
    text.clear();
    // Only a message read from source bytes has a raw header.
    if (!source_ || root_ == nullptr || root_->GetBodyData() == nullptr)
        return false;
    const char* start = source_->Data();
    const char* body = root_->GetBodyData()->Data();
    // the root's body must be a window onto the source
    const std::less<const char*> before;
    // The header is the bytes from the source start up to the root body. The body must start
    // within the source for that length to make sense.
    if (before(body, start) || before(start + source_->Length(), body))
        return false;
    // The US-ASCII-8bit set maps each byte to the unit of its value.
    QLCharacterSet::GetUSASCII8bitCharacterSet()->ToUnicode(start, static_cast<std::size_t>(body - start), text);
    return true;
}

bool QLMessage::WriteContent(QLStream& stream, bool forTransport, bool& lineEnded)
{
    if (root_ == nullptr)
        return false;
    // a multipart ends with its close delimiter line, a leaf with its body
    basic_buffer<char>* body = root_->GetBodyData();
    // This is decided before writing. A multipart counts as ended, and so does an absent or empty
    // body.
    lineEnded = dynamic_cast<QLMessageCompositePart*>(root_) != nullptr || body == nullptr ||
                EndsWithLineEnd(body->Data(), body->Length());
    return root_->Write(stream, forTransport, true);
}

bool QLMessage::Write(QLStream& stream, bool forTransport)
{
    // only a line left open is ended: an empty line after a body that ends with a line end
    // would become part of the body when the message is read again
    bool lineEnded = false;
    // The empty WriteLine is reached only when the content succeeded without a line end. Either
    // write failing makes the result false.
    return WriteContent(stream, forTransport, lineEnded) && (lineEnded || stream.WriteLine(nullptr, 0));
}

std::size_t QLMessage::GetSize()
{
    QLNullStream counter;
    // The result is ignored: the count is of whatever bytes Write passed to the stream.
    Write(counter, true);
    return counter.GetSize();
}

bool QLMessage::SetField(const char* name, const mbyte_string& value)
{
    if (root_ == nullptr || !IsValidFieldName(name))
        return false;
    std::string encoded;
    // The first line already holds the name and ": ", so for "Subject" the offset is 9. An empty
    // value skips encoding and sets an empty string.
    if (!value.empty() && !EncodeHeaderText(value, encoded, std::strlen(name) + 2, kHeaderLineWidth))
        return false;
    root_->SetField(name, encoded);
    return true;
}

bool QLMessage::DecodeHeaderText(const char* text, bool lenient, mbyte_string& output)
{
    return ::DecodeHeaderText(this, text, GetCharacterSet(), lenient, output);
}

bool QLMessage::EncodeHeaderText(const mbyte_string& text, std::string& output, std::size_t firstLineOffset,
                                 std::size_t lineWidth, std::size_t lineLimit, HeaderTextForm form)
{
    try {
        // The encoder signals with runtime_error that no character set fits.
        return EncodeHeaderTextW(text.data(), text.size(), output, firstLineOffset, lineWidth, lineLimit, form);
    } catch (const std::runtime_error&) {
        // no character set represents the text
        return false;
    }
}

const mbyte_string* QLMessage::GetDecodedFieldValue(QLHeaderField& field, bool lenient)
{
    mbyte_string decoded;
    // The decoded text is stored in the field, and the returned pointer refers to the field's
    // copy.
    if (!DecodeHeaderText(field.GetValue(true).c_str(), lenient, decoded))
        return nullptr;
    field.SetDecodedValue(decoded);
    return &field.GetDecodedValue();
}

bool QLMessage::GetReceivedDateTime(std::tm& dateTime)
{
    // A cached date answers without rescanning the header.
    if (receivedDate_ != nullptr) {
        dateTime = *receivedDate_;
        return true;
    }
    if (root_ == nullptr)
        return false;
    for (QLHeaderField* field : root_->GetHeader()) {
        if (!field->HasName("Received"))
            continue;
        std::tm parsed = {};
        // The first Received field whose date parses wins. Fields that fail are logged and
        // skipped.
        if (ParseReceivedDate(field->GetValue(true).c_str(), parsed)) {
            receivedDate_ = new std::tm(parsed);
            dateTime = parsed;
            return true;
        }
        PrintLog("Cannot parse 'Received' field: %s", field->GetValue(false).c_str());
    }
    return false;
}

bool QLMessage::GetAddresses(const char* field, std::vector<std::string>& addresses)
{
    addresses.clear();
    if (root_ != nullptr && root_->GetHeader().GetAddressProperty(field, kPropertyAddresses, addresses))
        return true;
    // Cleared again so that false always leaves the list empty.
    addresses.clear();
    return false;
}

bool QLMessage::GetFromAddresses(std::vector<std::string>& addresses)
{
    return GetAddresses("From", addresses);
}

bool QLMessage::GetToAddresses(std::vector<std::string>& addresses)
{
    return GetAddresses("To", addresses);
}

bool QLMessage::GetCcAddresses(std::vector<std::string>& addresses)
{
    return GetAddresses("CC", addresses);
}

bool QLMessage::GetBccAddresses(std::vector<std::string>& addresses)
{
    return GetAddresses("BCC", addresses);
}

bool QLMessage::GetSenderAddresses(std::vector<std::string>& addresses)
{
    return GetAddresses("Sender", addresses);
}

void QLMessage::GetLeftOutRecipients(std::vector<std::string>& entries)
{
    entries.clear();
    if (root_ == nullptr)
        return;
    // Results are appended in field order, To before CC before BCC.
    for (const char* field : {"To", "CC", "BCC"}) {
        std::vector<std::string> leftOut;
        if (root_->GetHeader().GetAddressProperty(field, kPropertyLeftOut, leftOut))
            entries.insert(entries.end(), leftOut.begin(), leftOut.end());
    }
}

bool EndsWithLineEnd(const char* bytes, std::size_t length)
{
    // An empty body counts as ended, so nothing is added after it.
    return length == 0 || bytes[length - 1] == '\r' || bytes[length - 1] == '\n';
}

bool DecodeBodyText(const char* bytes, std::size_t length, const CS::CharacterSet* set,
                    const char* transferEncoding, bool fallback, mbyte_string& text)
{
    text.clear();
    // `decoded` owns the replacement bytes until return, so `bytes` stays valid through the
    // conversion.
    const auto decoded = DecodeTransfer(bytes, length, transferEncoding);
    if (decoded != nullptr) {
        bytes = decoded->Data();
        length = decoded->Length();
    }
    return ToUnicodeReceivedOrFallback(set, bytes, length, fallback, text);
}

bool HtmlPartsToText(QLMessagePart* root, QLMessage* message, mbyte_string& text)
{
    if (root == nullptr)
        return true;
    std::vector<QLMessagePart*> parts;
    // No limit is given, so every HTML body is collected.
    root->CollectParts(parts, PART_SELECT_HTML_BODIES);
    for (QLMessagePart* part : parts) {
        const char* bytes = BodyBytes(part);
        std::size_t length = BodyLength(part);
        const auto decoded = DecodeTransfer(bytes, length, part->GetTransferEncoding());
        if (decoded != nullptr) {
            bytes = decoded->Data();
            length = decoded->Length();
        }
        const char* charset = part->GetCharset();
        const CS::CharacterSet* set =
            message != nullptr ? message->FindCharacterSet(charset) : QLCharacterSet::GetCharacterSetByName(charset);
        // HtmlToText appends, so the text of each part follows that of the one before.
        HtmlToText(bytes, length, set, text);
    }
    return true;
}

void MakeSafeFileName(mbyte_string& name)
{
    // Each unit that a long file name cannot hold is replaced in place, keeping the length.
    for (char16_t& unit : name)
        if (!IsLongFileNameChar(unit))
            unit = u'_';
    // Only trailing dots and blanks are replaced, working back from the end: "a.." becomes "a__"
    // and ".." becomes "__".
    for (std::size_t i = name.size(); i > 0 && (name[i - 1] == u'.' || name[i - 1] == u' '); --i)
        name[i - 1] = u'_';
    if (name.empty())
        name.assign(1, u'_');
    // all that can still make the name unusable is a device name
    if (!IsValidFileName(name)) {
        // A "_" is put before the name rather than replacing anything, for example "CON" becomes
        // "_CON".
        mbyte_string prefixed(1, u'_');
        prefixed += name;
        name.swap(prefixed);
    }
}
