/*
 * Builds and answers for messages that are not MIME. BuildTextMessage splits the body into plain
 * text and uudecoded attachment parts, and QLTextMessage answers text, part and header queries
 * from the root part, the attachments and the source buffer. The mixin owns the attachment parts
 * and disposes of them. Writing sends the original body rather than the split text.
 */
#include "mail/core/text_message.h"

#include "mail/core/debug_log.h"
#include "mail/core/transfer_encoding.h"

#include <memory>
#include <string>

// ---- QLTextMessageMixin

QLTextMessageMixin::QLTextMessageMixin(std::vector<QLMessagePart*>& attachments, std::size_t headerLength)
    : headerLength_(headerLength)
{
    // Keeps only non-null parts and nulls every entry of the caller's list, so the list's cleanup
    // in BuildTextMessage disposes of none twice.
    attachments_.reserve(attachments.size());
    for (QLMessagePart*& part : attachments) {
        if (part != nullptr)
            attachments_.push_back(part);
        part = nullptr;
    }
}

QLTextMessageMixin::~QLTextMessageMixin()
{
    for (QLMessagePart* part : attachments_)
        part->Dispose();
}

// ---- QLTextMessage

QLTextMessage::QLTextMessage(basic_buffer<char>* source, std::size_t headerLength, QLMessagePart* root,
                             std::vector<QLMessagePart*>& attachments)
    : QLMessage(source, root), QLTextMessageMixin(attachments, headerLength)
{
    for (QLMessagePart* part : attachments_)
        part->SetOwnerMessage(this);
}

bool QLTextMessage::GetPlainText(mbyte_string& text)
{
    text.clear();
    // Without a root part the call fails; a root without body data gives true with empty text.
    if (root_ == nullptr || root_->GetBodyData() == nullptr)
        return root_ != nullptr;
    basic_buffer<char>* body = root_->GetBodyData();
    return DecodeBodyText(body->Data(), body->Length(), FindCharacterSet(root_->GetCharset()),
                          root_->GetTransferEncoding(), true, text);
}

bool QLTextMessage::GetHtmlText(mbyte_string& text)
{
    text.clear();
    return true;
}

bool QLTextMessage::GetParts(unsigned selection, std::vector<QLMessagePart*>& parts, std::size_t)
{
    parts.clear();
    parts.reserve(32);
    // Only the kind bits count, and the limit is unused. The vector gets copies of pointers the
    // message keeps owning, and the result is false when nothing is selected.
    switch (selection & PART_SELECT_KIND_MASK) {
    case PART_SELECT_ATTACHMENTS:
    case PART_SELECT_NON_BODIES:
        parts = attachments_;
        break;
    case PART_SELECT_PLAIN_BODIES:
        if (root_ != nullptr)
            parts.push_back(root_);
        break;
    default:
        break;
    }
    return !parts.empty();
}

bool QLTextMessage::GetRawHeaderText(mbyte_string& text)
{
    text.clear();
    // A header length beyond the source gives false; otherwise the header bytes are converted
    // through the 8-bit US-ASCII character set.
    if (source_ == nullptr || headerLength_ > source_->Length())
        return false;
    QLCharacterSet::GetUSASCII8bitCharacterSet()->ToUnicode(source_->Data(), headerLength_, text);
    return true;
}

bool QLTextMessage::WriteContent(QLStream& stream, bool forTransport, bool& lineEnded)
{
    if (source_ == nullptr || root_ == nullptr || headerLength_ > source_->Length())
        return QLMessage::WriteContent(stream, forTransport, lineEnded);
    const char* body = source_->Data() + headerLength_;
    const std::size_t length = source_->Length() - headerLength_;
    lineEnded = EndsWithLineEnd(body, length);
    return root_->WriteHeader(stream, forTransport) && WriteTextLines(stream, body, length, forTransport);
}

// ---- building

namespace {

// The parts made so far; disposed of unless a message takes them.
struct AttachmentList {
    std::vector<QLMessagePart*> parts;
    ~AttachmentList()
    {
        for (QLMessagePart* part : parts)
            if (part != nullptr)
                part->Dispose();
    }
};

// Decodes the uuencoded block after a "begin" line into an attachment part; false (with
// the position back after the "begin" line) when the block does not decode, false with the
// failure noted when the part cannot be made or would be one too many.
bool TakeUuencodedBlock(QLStream& input, const std::string& name, QLMessageFactory& factory,
                        AttachmentList& attachments, QLReadFailure& failure)
{
    // Remembered so that a block that fails to decode leaves the stream after the begin line,
    // which the caller then keeps as text.
    const std::size_t afterBegin = input.GetPosition();
    QLMemoryStream decoded(0, false);
    if (!UudecodeStream(decoded, input)) {
        SeekInPlace(input, afterBegin);
        return false;
    }
    // the root and the files: no more parts than any message may have
    if (attachments.parts.size() + 1 >= kMaxMessageParts) {
        PrintLog("Message has more than %u parts", static_cast<unsigned>(kMaxMessageParts));
        failure = QLReadFailure::TooComplex;
        return false;
    }
    QLHeader::Fields none;
    QLPartPtr part(factory.CreatePart(none, nullptr, 0));
    if (part == nullptr) {
        failure = QLReadFailure::Failed;
        return false;
    }
    part->SetBodyData(decoded.TakeBuffer());
    part->SetFileName(name);
    // The part is released only once the list holds it, so a throwing push_back still leaves
    // QLPartPtr to dispose of it.
    attachments.parts.push_back(part.get());
    part.release();
    return true;
}

} // namespace

QLMessage* BuildTextMessage(QLHeader::Fields& fields, basic_buffer<char>* source, std::size_t headerLength,
                            QLMessageFactory& factory, QLReadFailure& failure)
{
    failure = QLReadFailure::Failed;
    // Deletes the source on every null return and is released only once a message holds it.
    std::unique_ptr<basic_buffer<char>> owned(source);
    if (headerLength > source->Length())
        return nullptr;
    const std::size_t bodyLength = source->Length() - headerLength;
    QLExternalBufferStream input(source->Data() + headerLength, bodyLength);
    QLMemoryStream text(bodyLength, false);
    AttachmentList attachments;

    while (!input.IsEof()) {
        const char* line;
        std::size_t length;
        // The result is unchecked because the loop runs only while data is left, where a memory
        // stream always yields a line. CR, LF and CR LF all end a line, and WriteLine below ends
        // each with a CR alone.
        input.GetLineInPlace(line, length, LineBreaks::CRorLF);
        int mode = 0;
        std::string name;
        QLReadFailure taken = QLReadFailure::None;
        // taken stays None when no decodable block follows the begin line. That line is then
        // written as text and reading resumes after it.
        if (ParseUuencodeBegin(line, length, mode, name) &&
            TakeUuencodedBlock(input, name, factory, attachments, taken))
            continue;
        if (taken != QLReadFailure::None) {
            failure = taken;
            return nullptr;
        }
        if (!text.WriteLine(line, length))
            return nullptr;
    }

    QLPartPtr root(factory.CreatePart(fields, nullptr, 0));
    if (root == nullptr)
        return nullptr;
    root->SetBodyData(text.TakeBuffer());
    QLMessage* message = factory.CreateTextMessage(source, headerLength, root.get(), attachments.parts);
    if (message == nullptr)
        return nullptr;
    // From here the message owns the source, the root and the attachments, so no guard may free
    // them.
    owned.release();
    root.release();
    attachments.parts.clear();
    failure = QLReadFailure::None;
    return message;
}
