/*
 * Implements the two kinds of MIME part and the factory that makes them. A leaf keeps its body as
 * a non-owning window onto bytes held elsewhere, and decodes it on first request into a buffer it
 * owns. A multipart owns an ordered list of sub-parts and passes clone, collect, remove and owner
 * requests down that list. Recursion stops at kMaxMultipartDepth, where a multipart is handled as
 * a leaf. A boundary is read from the header or generated when the part is built in memory.
 */
#include "mail/core/message_part.h"

#include "mail/core/ascii.h"
#include "mail/core/debug_log.h"
#include "mail/core/guid.h"
#include "mail/core/header_grammar.h"
#include "mail/core/message.h"
#include "mail/core/mime_types.h"
#include "mail/core/text_message.h"
#include "mail/core/transfer_encoding.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>

const char* const kBoundaryPrefix = "=_net_velmor_";

namespace {

// A window onto bytes that someone else keeps alive.
basic_buffer<char>* WindowOnto(const char* bytes, std::size_t length)
{
    // The capacity equals the length, and the const is cast away only to fit the buffer type.
    // Deleting the buffer leaves the bytes alone.
    return new static_buffer<char>(const_cast<char*>(bytes), length, length);
}

// Stands in for a GUID where the system makes none: a boundary must differ from those of
// the multiparts around it (a counter) and is best not found in a body either (random bytes
// drawn once per process).
void MakeUniqueBytes(unsigned char (&bytes)[16])
{
    // The counter keeps boundaries made in one process apart, even from several threads.
    static std::atomic<std::uint64_t> counter{0};
    static const std::uint64_t random = [] {
        std::random_device device;
        return static_cast<std::uint64_t>(device()) << 32 ^ device();
    }();
    // Bytes 0 to 7 come from the random half and bytes 8 to 15 from the counter, least significant
    // byte first. For example, byte 9 is the counter shifted right by 8.
    const std::uint64_t halves[] = {random, ++counter};
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<unsigned char>(halves[i / 8] >> (8 * (i % 8)));
}

// The name a field gives a part, in header encoding. The form of RFC 2231 comes first: it
// declares its charset.
bool FindFileNameParameter(QLHeader& header, const char* field, bool (QLHeader::*getPlain)(const char*, std::string&),
                           const char* parameter, std::string& name)
{
    std::string bytes, charset;
    if (header.GetExtendedParameter(field, parameter, bytes, charset)) {
        name = ExtendedValueAsHeaderText(bytes, charset);
        return true;
    }
    // The plain getter is passed as a member pointer so that one routine serves both
    // Content-Disposition and Content-Type.
    return (header.*getPlain)(parameter, name);
}

} // namespace

// ---- QLMessagePart

QLMessagePart::QLMessagePart(QLHeader::Fields& fields, const char* body, std::size_t length)
    : QLMessagePartBase(fields)
{
    // The part never copies the body. The caller must keep the bytes alive, or hand them to
    // ShareBodyBytes.
    body_ = WindowOnto(body, length);
}

QLMessagePart::QLMessagePart(bool removable) : flags_(removable ? std::uint32_t{PART_FLAG_REMOVABLE} : 0u) {}

QLMessagePart::~QLMessagePart()
{
    // body_ is deleted by the base destructor, so only the decoded buffer is freed here. It is a
    // separate object even when it is a window onto the same bytes.
    delete decoded_;
}

void QLMessagePart::NotForLeaf(const char* operation)
{
    const std::string text = std::string("QLMessagePart::") + operation + "() cannot be called!!!";
    PrintLog("%s", text.c_str());
    throw std::logic_error(text);
}

void QLMessagePart::CopyHeaderInto(QLMessagePart& copy)
{
    // The fields are copied, not moved, so the original keeps its header.
    copy.header_.AppendCopies(QLHeader::Fields(header_.begin(), header_.end()));
    copy.SetBodyData(body_ != nullptr ? WindowOnto(body_->Data(), body_->Length()) : nullptr);
    // Sharing the owner of the bytes lets the clone's window stay valid after this part or its
    // message is gone.
    copy.bodyBytes_ = bodyBytes_;
}

QLMessagePart* QLMessagePart::Clone(int)
{
    // The unique_ptr frees the copy if copying the header throws.
    std::unique_ptr<QLMessagePart> copy(new QLMessagePart(false));
    CopyHeaderInto(*copy);
    return copy.release();
}

void QLMessagePart::CollectParts(std::vector<QLMessagePart*>& parts, unsigned selection, int, std::size_t)
{
    const bool plain = IsPlainText();
    const bool html = HasContentType("text", "html");
    bool isInline;
    bool bodyEligible;
    // An explicit disposition decides, and only "inline" makes a part a possible body. Without
    // one, a part counts as inline only directly inside multipart/related. For example, an
    // image/png with no disposition there is inline and not a body, so PART_SELECT_INLINE takes
    // it. A text/html there is a body, so only PART_SELECT_HTML_BODIES takes it.
    if (GetContentDisposition() != nullptr) {
        isInline = IsInline();
        bodyEligible = isInline;
    } else {
        isInline = (selection & PART_SELECT_IN_RELATED) != 0;
        bodyEligible = true;
    }
    const bool isBody = bodyEligible && (plain || html);
    bool wanted = false;
    switch (selection & PART_SELECT_KIND_MASK) {
    case PART_SELECT_INLINE: wanted = isInline && !isBody; break;
    case PART_SELECT_ATTACHMENTS: wanted = !isInline && !isBody; break;
    case PART_SELECT_PLAIN_BODIES: wanted = bodyEligible && plain; break;
    case PART_SELECT_HTML_BODIES: wanted = bodyEligible && html; break;
    case PART_SELECT_NON_BODIES: wanted = !isBody; break;
    default: break;
    }
    if (wanted)
        parts.push_back(this);
}

bool QLMessagePart::GetFileName(std::string& name)
{
    // A search that fails is not cached, so later calls search the header again.
    if (!fileName_.valid)
        fileName_.valid = FindFileNameParameter(header_, "Content-Disposition", &QLHeader::GetDispositionParameter,
                                                "filename", fileName_.text) ||
                          FindFileNameParameter(header_, "Content-Type", &QLHeader::GetContentTypeParameter, "name",
                                                fileName_.text);
    if (fileName_.valid) {
        name = fileName_.text;
        return true;
    }
    if (HasContentType("text", "html")) {
        PrintLog("Asking filename from html message part");
        name = "HTMLBody.html";
    } else if (IsPlainText()) {
        PrintLog("Asking filename from plain text message part");
        name = "TextBody.txt";
    } else if (HasContentType("message", nullptr)) {
        name = "Message.msg";
    } else {
        std::string extension = ".dat";
        if (const char* type = GetContentType()) {
            extension.clear();
            // The extension is cleared first, so it holds only what GetExtensionForMimeType
            // supplies. ".dat" stays only when the type is null.
            GetExtensionForMimeType(type, extension);
        }
        name = "Attachment" + extension;
    }
    return false;
}

void QLMessagePart::SetFileName(const std::string& name)
{
    fileName_.text = name;
    fileName_.valid = true;
}

void QLMessagePart::ForgetCachedTexts(const char* fieldName)
{
    QLMessagePartBase::ForgetCachedTexts(fieldName);
    // A name set through SetFileName is also dropped when either field changes.
    if (EqualsNoCase(fieldName, "Content-Type") || EqualsNoCase(fieldName, "Content-Disposition"))
        fileName_ = CachedText();
}

bool QLMessagePart::GetSizeParameter(std::uint32_t& size)
{
    std::string text;
    if (!header_.GetDispositionParameter("size", text) || text.empty())
        return false;
    std::uint64_t value = 0;
    // Digits only, with no sign or spaces. "123" builds 1, 12, 123.
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
        // The check after each digit keeps the value below 2^32 before the next multiply, so the
        // 64-bit value cannot wrap. "4294967296" fails at its last digit.
        if (value > 0xFFFFFFFFu)
            return false;
    }
    size = static_cast<std::uint32_t>(value);
    return true;
}

basic_buffer<char>* QLMessagePart::GetDecodedData(bool resourceFork)
{
    if (resourceFork)
        return nullptr;
    // The decoded buffer is made once, and later calls return it until the part is destroyed.
    if (decoded_ != nullptr)
        return decoded_;
    const char* bytes = body_ != nullptr ? body_->Data() : nullptr;
    const std::size_t length = body_ != nullptr ? body_->Length() : 0;
    decoded_ = DecodeDataWithTransferEncoding(bytes, length, GetTransferEncoding());
    if (decoded_ == nullptr)
        decoded_ = WindowOnto(bytes, length);
    return decoded_;
}

QLMessagePart* QLMessagePart::AsMessagePart()
{
    return HasContentType("message", nullptr) ? this : nullptr;
}

void QLMessagePart::AddSubPart(QLMessagePart*, bool)
{
    NotForLeaf("AddSubPart");
}

std::size_t QLMessagePart::GetSubPartCount()
{
    NotForLeaf("GetSubPartCount");
}

QLMessagePart* QLMessagePart::GetSubPart(std::size_t)
{
    NotForLeaf("GetSubPart");
}

std::uint32_t* QLMessagePart::GetSubPartStorage(std::size_t)
{
    NotForLeaf("GetSubPartStorage");
}

bool QLMessagePart::Write(QLStream& stream, bool forTransport, bool, int)
{
    return WriteLeaf(stream, forTransport);
}

bool QLMessagePart::RemoveMarkedSubParts()
{
    return false;
}

QLMessage* QLMessagePart::GetOwnerMessage()
{
    return owner_;
}

void QLMessagePart::SetOwnerMessage(QLMessage* message)
{
    owner_ = message;
}

mbyte_string& QLMessagePart::GetDecodedText()
{
    NotForLeaf("GetDecodedText");
}

Emberwick_::RefCountedObj* QLMessagePart::GetObject()
{
    NotForLeaf("GetObject");
}

void QLMessagePart::Dispose()
{
    delete this;
}

// ---- QLMessageCompositePart

QLMessageCompositePart::QLMessageCompositePart(QLHeader::Fields& fields, const char* body, std::size_t length)
    : QLMessagePart(fields, body, length)
{
}

QLMessageCompositePart::QLMessageCompositePart(bool removable) : QLMessagePart(removable)
{
    GenerateBoundary();
}

QLMessageCompositePart::~QLMessageCompositePart()
{
    // Each sub-part is given up through Dispose, so parts behind handles release a reference
    // rather than being deleted.
    for (QLMessagePart* part : subParts_)
        part->Dispose();
    delete resourceFork_;
}

QLMessagePart* QLMessageCompositePart::Clone(int depth)
{
    // At the limit the copy is a leaf over the same body, with no sub-parts.
    if (depth >= kMaxMultipartDepth)
        return QLMessagePart::Clone(depth);
    QLHeader::Fields none;
    // The field constructor is used because the removable constructor would generate a boundary
    // that CopyHeaderInto's header then contradicts.
    std::unique_ptr<QLMessageCompositePart> copy(new QLMessageCompositePart(none, nullptr, 0));
    CopyHeaderInto(*copy);
    // a multipart built in memory may keep its boundary outside the header
    if (copy->GetBoundary().empty())
        copy->boundary_ = boundary_;
    for (QLMessagePart* part : subParts_)
        copy->AddSubPart(part->Clone(depth + 1), false);
    return copy.release();
}

void QLMessageCompositePart::CollectParts(std::vector<QLMessagePart*>& parts, unsigned selection, int depth,
                                          std::size_t limit)
{
    if (depth >= kMaxMultipartDepth) {
        QLMessagePart::CollectParts(parts, selection, depth, limit);
        return;
    }
    CollectSubParts(parts, selection, depth, limit);
}

void QLMessageCompositePart::CollectSubParts(std::vector<QLMessagePart*>& parts, unsigned selection, int depth,
                                             std::size_t limit)
{
    // The flag marks only the direct children of multipart/related. It is cleared for other
    // multiparts, so a multipart/mixed nested in a related part does not pass it on.
    if (HasContentType("multipart", "related"))
        selection |= PART_SELECT_IN_RELATED;
    else
        selection &= ~static_cast<unsigned>(PART_SELECT_IN_RELATED);
    for (QLMessagePart* part : subParts_) {
        // The limit is checked before each sub-part, so a full vector stops the walk at every
        // level.
        if (parts.size() >= limit)
            return;
        part->CollectParts(parts, selection, depth + 1, limit);
    }
}

basic_buffer<char>* QLMessageCompositePart::GetDecodedData(bool resourceFork)
{
    if (resourceFork)
        return GetResourceFork();
    // down through the first sub-parts that are not application/applefile, as far as
    // multiparts are taken as multiparts
    QLMessageCompositePart* multipart = this;
    // For example, in multipart/appledouble holding application/applefile and then image/jpeg, the
    // image leaf is chosen and its decoded body returned.
    for (int depth = 0; depth < kMaxMultipartDepth; ++depth) {
        QLMessagePart* chosen = nullptr;
        for (QLMessagePart* part : multipart->subParts_) {
            if (!part->HasContentType("application", "applefile")) {
                chosen = part;
                break;
            }
        }
        if (chosen == nullptr)
            return nullptr;
        QLMessageCompositePart* inner = dynamic_cast<QLMessageCompositePart*>(chosen);
        if (inner == nullptr)
            return chosen->GetDecodedData(false);
        // One level short of the limit, the inner multipart's own body is decoded as a leaf would
        // be, rather than walking further.
        if (depth + 1 >= kMaxMultipartDepth)
            return inner->QLMessagePart::GetDecodedData(false);
        multipart = inner;
    }
    return nullptr;
}

void QLMessageCompositePart::AddSubPart(QLMessagePart* part, bool atFront)
{
    if (part == nullptr)
        return;
    // Whether the parent is a digest is stored in each sub-part's header and its Content-Type
    // cache is dropped, because the default type of a digest's sub-part differs.
    part->SetInDigest(HasContentType("multipart", "digest"));
    if (atFront)
        subParts_.insert(subParts_.begin(), part);
    else
        subParts_.push_back(part);
}

std::size_t QLMessageCompositePart::GetSubPartCount()
{
    return subParts_.size();
}

QLMessagePart* QLMessageCompositePart::GetSubPart(std::size_t index)
{
    return index < subParts_.size() ? subParts_[index] : nullptr;
}

bool QLMessageCompositePart::RemoveMarkedSubParts()
{
    std::vector<QLMessagePart*> kept;
    kept.reserve(subParts_.size());
    for (QLMessagePart* part : subParts_) {
        if ((part->GetFlags() & PART_FLAG_REMOVABLE) != 0) {
            part->Dispose();
            continue;
        }
        // The child's result is ignored, so a multipart emptied by this call is kept.
        part->RemoveMarkedSubParts();
        kept.push_back(part);
    }
    // The surviving parts keep their order.
    subParts_.swap(kept);
    return subParts_.empty();
}

void QLMessageCompositePart::SetOwnerMessage(QLMessage* message)
{
    // iteratively: a tree built in memory has no depth limit
    std::vector<QLMessagePart*> pending{this};
    while (!pending.empty()) {
        QLMessagePart* part = pending.back();
        pending.pop_back();
        // The qualified call sets only this node's field. The virtual override would start another
        // walk of the same subtree.
        part->QLMessagePart::SetOwnerMessage(message);
        if (QLMessageCompositePart* multipart = dynamic_cast<QLMessageCompositePart*>(part))
            pending.insert(pending.end(), multipart->subParts_.begin(), multipart->subParts_.end());
    }
}

void QLMessageCompositePart::RemoveSubPart(QLMessagePart* part)
{
    const auto found = std::find(subParts_.begin(), subParts_.end(), part);
    if (found == subParts_.end())
        return;
    // The part is erased before Dispose, so the list never holds a freed pointer.
    subParts_.erase(found);
    part->Dispose();
}

const std::string& QLMessageCompositePart::GetBoundary()
{
    // The header is read only while boundary_ is empty. A boundary set in memory or already read
    // is never replaced.
    if (boundary_.empty())
        header_.GetBoundaryParameter(boundary_);
    return boundary_;
}

void QLMessageCompositePart::GenerateBoundary()
{
    if (!boundary_.empty())
        return;
    boundary_ = kBoundaryPrefix;
    unsigned char guid[16];
    if (!CreateGuid(guid)) {
        PrintLog("Cannot generate guild for boundary - message is corrupted");
        // The fallback bytes still differ between boundaries made in this process.
        MakeUniqueBytes(guid);
    }
    // The GUID's text follows the prefix already stored in boundary_.
    GuidToText(guid, boundary_);
}

// ---- QLMessageFactory

QLMessage* QLMessageFactory::CreateMessage(basic_buffer<char>* source, QLMessagePart* root)
{
    return new QLMessage(source, root);
}

QLMessage* QLMessageFactory::CreateTextMessage(basic_buffer<char>* source, std::size_t headerLength,
                                               QLMessagePart* root, std::vector<QLMessagePart*>& attachments)
{
    return new QLTextMessage(source, headerLength, root, attachments);
}

QLMessagePart* QLMessageFactory::CreatePart(QLHeader::Fields& fields, const char* body, std::size_t length)
{
    return new QLMessagePart(fields, body, length);
}

QLMessageCompositePart* QLMessageFactory::CreateCompositePart(QLHeader::Fields& fields, const char* body,
                                                              std::size_t length)
{
    return new QLMessageCompositePart(fields, body, length);
}
