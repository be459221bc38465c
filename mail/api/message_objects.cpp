/*
 * Builds the handle-backed objects for messages and parts and keeps their owner links consistent.
 * Each object is created through its registry with a callback that receives the new handle, and
 * the factory lets the MIME reader build these wrappers while it parses, so parsed messages and
 * parts get handles too. A part records both its owner message and that message's handle, and
 * SetOwnerOfTree updates both for a whole subtree under the one recursive tree mutex. A caller
 * that needs a part and its message locks the message first: it reads the owner under the part's
 * lock and retries until that read still matches. Renderings, content-ID text and content field
 * handles are kept per object and replaced on the next request, while the body lists are gathered
 * only once.
 */
#include "mail/api/message_objects.h"

#include "mail/core/mime_reader.h"
#include "mail/core/transfer_encoding.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>

namespace {

// Written as the MIME-Version value of a root that has none when a message is created around it.
const char kMimeVersion[] = "1.0 (created by quelto library)";

// Handed to the text message's constructor, which takes no parts from it: the wrapper
// takes them itself once nothing can fail.
std::vector<QLMessagePart*> gNoParts;

// Uses relaxed ordering because the count guards no other memory; it is only added to and read.
std::atomic<std::size_t> gPartsWalked{0};

// The tree lock (see message_objects.h). Never destroyed: parts may still be given up while
// the process ends.
std::recursive_mutex& PartTreeMutex()
{
    // Built on first use; the static's initialisation is thread-safe, so every caller gets the
    // same mutex.
    static std::recursive_mutex* const mutex = new std::recursive_mutex();
    return *mutex;
}

// Whether `inner` is `outer` or lies anywhere below it. Tree lock held.
bool ContainsPart(QLMessagePart* outer, QLMessagePart* inner)
{
    // A depth-first walk with an explicit stack; a part that is not composite ends its branch
    // because the dynamic_cast fails.
    std::vector<QLMessagePart*> pending{outer};
    while (!pending.empty()) {
        QLMessagePart* part = pending.back();
        pending.pop_back();
        if (part == inner)
            return true;
        if (QLMessageCompositePart* multipart = dynamic_cast<QLMessageCompositePart*>(part))
            for (std::size_t i = 0; i < multipart->GetSubPartCount(); ++i)
                pending.push_back(multipart->GetSubPart(i));
    }
    return false;
}

// The handle of the message the part belongs to as the part holds it now, read under the
// part's lock alone; false for a bad part.
bool ReadOwnerHandle(QuelHandle part, PartLock (*lookup)(QuelHandle), QuelHandle& owner)
{
    // The part's lock ends when this returns, so the caller can take the message lock before
    // taking the part's lock again.
    PartLock locked = lookup(part);
    if (!locked)
        return false;
    owner = locked->GetOwnerHandle();
    return true;
}

} // namespace

// ---- messages

std::size_t GetPartsWalked()
{
    return gPartsWalked.load(std::memory_order_relaxed);
}

void CountPartWalked()
{
    gPartsWalked.fetch_add(1, std::memory_order_relaxed);
}

bool QuelMessageHandleBase::Render(std::size_t& headerSize)
{
    QLMessage& message = Model();
    QLMessagePart* root = message.GetRootPart();
    if (root == nullptr)
        return false;
    // A null stream only counts bytes. The header is sized first, then the whole message, so the
    // memory stream gets its full size up front and the message is written twice. For a 120-byte
    // header in a 900-byte message, the buffer holds 900 bytes and headerSize is 120.
    QLNullStream header;
    if (!root->WriteHeader(header, false))
        return false;
    QLNullStream whole;
    if (!message.Write(whole, false))
        return false;
    QLMemoryStream text(whole.GetSize(), true);
    if (!message.Write(text, false))
        return false;
    // Replaces the previous rendering, so any pointer GetRendering gave before no longer points at
    // live bytes.
    rendering_.reset(text.TakeBuffer());
    headerSize = header.GetSize();
    return rendering_ != nullptr;
}

void QuelMessageHandleBase::GatherBodies()
{
    // Gathered once per handle; every later call reads the cached lists and character set.
    if (bodiesKnown_)
        return;
    Model().GetParts(PART_SELECT_PLAIN_BODIES, plainBodies_);
    Model().GetParts(PART_SELECT_HTML_BODIES, htmlBodies_);
    // Sorted by pointer so that GetBodyKind can use binary_search. std::less gives a total order
    // on pointers, which the built-in < does not promise for unrelated objects.
    std::sort(plainBodies_.begin(), plainBodies_.end(), std::less<QLMessagePart*>());
    std::sort(htmlBodies_.begin(), htmlBodies_.end(), std::less<QLMessagePart*>());
    bodiesCharacterSet_ = Model().GetCharacterSet();
    bodiesKnown_ = true;
}

BodyKind QuelMessageHandleBase::GetBodyKind(QLMessagePart* part)
{
    GatherBodies();
    // A part found in neither list is not a body.
    if (std::binary_search(plainBodies_.begin(), plainBodies_.end(), part, std::less<QLMessagePart*>()))
        return BodyKind::Plain;
    if (std::binary_search(htmlBodies_.begin(), htmlBodies_.end(), part, std::less<QLMessagePart*>()))
        return BodyKind::Html;
    return BodyKind::None;
}

const CS::CharacterSet* QuelMessageHandleBase::GetBodiesCharacterSet()
{
    GatherBodies();
    return bodiesCharacterSet_;
}

QuelMessageObject::QuelMessageObject(QuelHandle handle, QLMessagePart* root)
    : QLMessage(nullptr, nullptr), QuelMessageHandleBase(handle)
{
    // the message's own reference first: whatever fails after it, the destructor gives it
    // back
    root->GetObject()->AddRef();
    root_ = root;
    AttachPart(*root, this);
    // A root without MIME-Version gets the library's value, and an existing one is kept.
    if (root->GetFieldValue("MIME-Version") == nullptr)
        root->SetField("MIME-Version", kMimeVersion);
}

QuelMessageObject::QuelMessageObject(QuelHandle handle, basic_buffer<char>* source, QLMessagePart* root)
    : QLMessage(nullptr, nullptr), QuelMessageHandleBase(handle)
{
    // A parsed message takes the source buffer together with the root, and no MIME-Version is
    // added, so the header stays as it was read.
    TakeSource(source, root);
    root_ = root;
    AttachPart(*root, this);
}

QuelTextMessageObject::QuelTextMessageObject(QuelHandle handle, basic_buffer<char>* source, std::size_t headerLength,
                                             QLMessagePart* root, std::vector<QLMessagePart*>& attachments)
    : QLTextMessage(nullptr, 0, nullptr, gNoParts), QuelMessageHandleBase(handle)
{
    // nothing is taken over until nothing can fail any more, so a failed construction
    // leaves every object with the reader
    attachments_.reserve(attachments.size());
    TakeSource(source, root);
    root_ = root;
    headerLength_ = headerLength;
    AttachPart(*root, this);
    for (QLMessagePart*& part : attachments) {
        // Null entries are skipped, and each part taken is nulled in the caller's vector, so that
        // vector no longer points at it.
        if (part == nullptr)
            continue;
        attachments_.push_back(part);
        AttachPart(*part, this);
        part = nullptr;
    }
}

// ---- parts

QuelBaseMessagePartObject::~QuelBaseMessagePartObject()
{
    try {
        // The content field handles made by MakeContentField are given back along with the part.
        if (contentType_ != 0)
            ReleaseContentFieldHandle(contentType_);
        if (contentDisposition_ != 0)
            ReleaseContentFieldHandle(contentDisposition_);
    } catch (...) {
        // the library is being unloaded: the registries are gone with their objects
    }
}

void QuelBaseMessagePartObject::DisposeHandle()
{
    try {
        // Passing true detaches the part first, clearing the attached flag and its owner, so the
        // release is not refused for a part that is still in a tree.
        ReleaseMessagePartHandle(GetHandle(), true);
    } catch (...) {
        // the library is being unloaded
    }
}

bool QuelBaseMessagePartObject::MakeContentField(QuelHandle& slot, const char* fieldName, const char* propertyName,
                                                 const CS::CharacterSet* set, QuelHandle& field)
{
    // Each call gives back the handle the previous call made, so a field handle from an earlier
    // call is gone after this one.
    field = 0;
    if (slot != 0) {
        ReleaseContentFieldHandle(slot);
        slot = 0;
    }
    QLHeader& header = AsAnyPart()->GetHeader();
    const QLHeader::iterator found = header.FindField(fieldName);
    // A missing or unparsable field is not a failure: the result is true with field 0. The result
    // is false only when a handle could not be made.
    if (found == header.end() || !(*found)->Parse(false))
        return true;
    try {
        slot = CreateContentFieldHandleFromField(*found, propertyName, set);
    } catch (const std::logic_error&) {
        // a field whose texts are not what a content field holds has no handle
        return true;
    }
    field = slot;
    return slot != 0;
}

bool QuelBaseMessagePartObject::MakeContentTypeField(const CS::CharacterSet* set, QuelHandle& field)
{
    return MakeContentField(contentType_, "Content-Type", kPropertyMimeType, set, field);
}

bool QuelBaseMessagePartObject::MakeContentDispositionField(const CS::CharacterSet* set, QuelHandle& field)
{
    return MakeContentField(contentDisposition_, "Content-Disposition", kPropertyDisposition, set, field);
}

const char16_t* QuelBaseMessagePartObject::GetContentIdText()
{
    const char* id = AsAnyPart()->GetContentId();
    if (id == nullptr)
        return nullptr;
    // The text lives in contentId_, so the returned pointer holds until the next call.
    contentId_.clear();
    // The id is converted to UTF-16 through the US-ASCII 8-bit character set.
    QLCharacterSet::GetUSASCII8bitCharacterSet()->ToUnicode(id, std::strlen(id), contentId_);
    return contentId_.c_str();
}

int QuelBaseMessagePartObject::GetTransferEncodingCode()
{
    return TransferEncodingFromName(AsAnyPart()->GetTransferEncoding());
}

const std::string& QuelBaseMessagePartObject::GetTextBody()
{
    // The result lives in textBody_ and is rebuilt on every call; with no decoded data it stays
    // empty.
    textBody_.clear();
    basic_buffer<char>* data = AsAnyPart()->GetDecodedData(false);
    if (data == nullptr)
        return textBody_;
    const char* bytes = data->Data();
    const std::size_t length = data->Length();
    // Leaves room for one added CR per 32 bytes before the string must grow.
    textBody_.reserve(length + length / 32);
    // Every line end becomes CR LF, whether it is a lone CR, a lone LF or a CR LF pair. For
    // example, "a\nb\r\nc\r" becomes "a\r\nb\r\nc\r\n".
    for (std::size_t i = 0; i < length; ++i) {
        if (bytes[i] == '\r') {
            if (i + 1 < length && bytes[i + 1] == '\n')
                ++i;
            textBody_ += "\r\n";
        } else if (bytes[i] == '\n') {
            textBody_ += "\r\n";
        } else {
            textBody_ += bytes[i];
        }
    }
    return textBody_;
}

QuelHandle QuelBaseMessagePartObject::GetOwnerHandle()
{
    // Read under the tree lock, which orders this read against SetOwnerOfTree writing the same
    // field.
    std::lock_guard<std::recursive_mutex> tree(PartTreeMutex());
    return ownerHandle_;
}

void QuelBaseMessagePartObject::SetOwnerOfTree(QLMessagePart& top, QLMessage* message)
{
    // The handle is taken before the tree lock. A null message, or one that is not a wrapper,
    // gives 0, which every wrapper in the tree then records.
    const QuelHandle handle = MessageHandleOf(message);
    std::lock_guard<std::recursive_mutex> tree(PartTreeMutex());
    std::vector<QLMessagePart*> pending{&top};
    while (!pending.empty()) {
        QLMessagePart* part = pending.back();
        pending.pop_back();
        // The qualified call runs the base version without virtual dispatch.
        part->QLMessagePart::SetOwnerMessage(message);
        if (QuelBaseMessagePartObject* wrapper = dynamic_cast<QuelBaseMessagePartObject*>(part))
            wrapper->ownerHandle_ = handle;
        if (QLMessageCompositePart* multipart = dynamic_cast<QLMessageCompositePart*>(part))
            for (std::size_t i = 0; i < multipart->GetSubPartCount(); ++i)
                pending.push_back(multipart->GetSubPart(i));
    }
}

QLMessage* QuelBaseMessagePartObject::GetOwnerUnderTreeLock(QLMessagePart& part)
{
    std::lock_guard<std::recursive_mutex> tree(PartTreeMutex());
    return part.QLMessagePart::GetOwnerMessage();
}

void QuelMessageCompositePart::AddSubPart(QLMessagePart* part, bool atFront)
{
    if (part == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> tree(PartTreeMutex());
    QLMessageCompositePart::AddSubPart(part, atFront);
    // Under the tree lock, the new sub-part gets this part's owner and the attached flag. Its own
    // sub-parts are not walked here.
    AttachPart(*part, QLMessagePart::GetOwnerMessage());
}

std::uint32_t* QuelMessageCompositePart::GetSubPartStorage(std::size_t count)
{
    // The old handles are dropped and count zeros are stored; the pointer stays valid until the
    // next call.
    subPartHandles_.assign(count, 0);
    return subPartHandles_.data();
}

void AttachPart(QLMessagePart& part, QLMessage* owner)
{
    part.SetFlags(part.GetFlags() | PART_FLAG_ATTACHED);
    part.SetOwnerMessage(owner);
}

// ---- the factory

QLMessage* QuelMessageFactory::CreateMessage(basic_buffer<char>* source, QLMessagePart* root)
{
    // The model pointer is returned after the lock ends, and it is null when no message was made.
    const QuelHandle handle = CreateParsedMessageHandle(source, root);
    MessageLock message = LockMessageHandle(handle);
    return message ? &message->Model() : nullptr;
}

QLMessage* QuelMessageFactory::CreateTextMessage(basic_buffer<char>* source, std::size_t headerLength,
                                                 QLMessagePart* root, std::vector<QLMessagePart*>& attachments)
{
    const QuelHandle handle = CreateTextMessageHandle(source, headerLength, root, attachments);
    MessageLock message = LockMessageHandle(handle);
    return message ? &message->Model() : nullptr;
}

QLMessagePart* QuelMessageFactory::CreatePart(QLHeader::Fields& fields, const char* body, std::size_t length)
{
    PartLock part = LockMessagePartHandle(CreateParsedPartHandle(fields, body, length));
    return part ? part->AsAnyPart() : nullptr;
}

QLMessageCompositePart* QuelMessageFactory::CreateCompositePart(QLHeader::Fields& fields, const char* body,
                                                                std::size_t length)
{
    PartLock part = LockCompositePartHandle(CreateParsedCompositePartHandle(fields, body, length));
    return part ? part->AsCompositePart() : nullptr;
}

int ParseMessageHandle(basic_buffer<char>* source, QuelHandle& message)
{
    QuelMessageFactory factory;
    QLReadFailure failure;
    QLMessage* parsed = ParseMessageFromBuffer(source, false, factory, &failure);
    if (parsed == nullptr)
        return failure == QLReadFailure::TooComplex ? QUEL_ERR_MESSAGE_TOO_COMPLEX : QUEL_ERR_UNEXPECTED;
    message = MessageHandleOf(parsed);
    return QUEL_OK;
}

// ---- create operations

QuelHandle CreateMessageHandle(QLMessagePart* root)
{
    // The registry hands the new handle to the callback, so each object is built knowing its own
    // handle.
    return GetRegistry(QUEL_HANDLE_MESSAGE).Create([&](QuelHandle handle) -> QuelCommonObject* {
        return new QuelMessageObject(handle, root);
    });
}

QuelHandle CreateParsedMessageHandle(basic_buffer<char>* source, QLMessagePart* root)
{
    return GetRegistry(QUEL_HANDLE_MESSAGE).Create([&](QuelHandle handle) -> QuelCommonObject* {
        return new QuelMessageObject(handle, source, root);
    });
}

QuelHandle CreateTextMessageHandle(basic_buffer<char>* source, std::size_t headerLength, QLMessagePart* root,
                                   std::vector<QLMessagePart*>& attachments)
{
    return GetRegistry(QUEL_HANDLE_MESSAGE).Create([&](QuelHandle handle) -> QuelCommonObject* {
        return new QuelTextMessageObject(handle, source, headerLength, root, attachments);
    });
}

QuelHandle CreateLeafPartHandle()
{
    return GetRegistry(QUEL_HANDLE_MESSAGE_PART).Create([](QuelHandle handle) -> QuelCommonObject* {
        return new QuelMessagePartObject(handle);
    });
}

QuelHandle CreateCompositePartHandle()
{
    return GetRegistry(QUEL_HANDLE_MESSAGE_PART).Create([](QuelHandle handle) -> QuelCommonObject* {
        return new QuelMessageCompositePart(handle);
    });
}

QuelHandle CreateParsedPartHandle(QLHeader::Fields& fields, const char* body, std::size_t length)
{
    return GetRegistry(QUEL_HANDLE_MESSAGE_PART).Create([&](QuelHandle handle) -> QuelCommonObject* {
        return new QuelMessagePartObject(handle, fields, body, length);
    });
}

QuelHandle CreateParsedCompositePartHandle(QLHeader::Fields& fields, const char* body, std::size_t length)
{
    return GetRegistry(QUEL_HANDLE_MESSAGE_PART).Create([&](QuelHandle handle) -> QuelCommonObject* {
        return new QuelMessageCompositePart(handle, fields, body, length);
    });
}

// ---- lookups and releases

PartLock LockMessagePartHandle(QuelHandle handle)
{
    return PartLock(handle);
}

PartLock LockLeafPartHandle(QuelHandle handle)
{
    PartLock part(handle);
    // A part of the wrong kind yields an empty lock, which callers treat as a bad handle.
    if (part && part->AsLeafPart() == nullptr)
        part.Clear();
    return part;
}

PartLock LockCompositePartHandle(QuelHandle handle)
{
    PartLock part(handle);
    if (part && part->AsCompositePart() == nullptr)
        part.Clear();
    return part;
}

bool TryReleaseMessage(QuelHandle handle)
{
    return GetRegistry(QUEL_HANDLE_MESSAGE).Release(handle);
}

bool TryReleaseMessagePart(QuelHandle handle)
{
    return GetRegistry(QUEL_HANDLE_MESSAGE_PART).Release(handle);
}

int ReleaseMessagePartHandle(QuelHandle handle, bool detach)
{
    {
        // The part's lock ends with this block, before the registry releases the handle.
        PartLock part = LockMessagePartHandle(handle);
        if (!part)
            return QUEL_ERR_INVALID_ARGUMENT;
        QLMessagePart* model = part->AsAnyPart();
        if (detach) {
            model->SetFlags(model->GetFlags() & ~static_cast<std::uint32_t>(PART_FLAG_ATTACHED));
            model->SetOwnerMessage(nullptr);
        } else if (part->GetRefCount() == 1 && part->IsAttachedToOwner()) {
            return QUEL_ERR_INVALID_ARGUMENT;
        }
    }
    return TryReleaseMessagePart(handle) ? QUEL_OK : QUEL_ERR_INVALID_ARGUMENT;
}

QuelHandle MessageHandleOf(QLMessage* message)
{
    QuelMessageHandleBase* wrapper = dynamic_cast<QuelMessageHandleBase*>(message);
    return wrapper != nullptr ? wrapper->GetHandle() : 0;
}

QuelHandle PartHandleOf(QLMessagePart* part)
{
    QuelBaseMessagePartObject* wrapper = dynamic_cast<QuelBaseMessagePartObject*>(part);
    return wrapper != nullptr ? wrapper->GetHandle() : 0;
}

PartWithOwner LockPartWithOwner(QuelHandle handle, PartLock (*lookup)(QuelHandle))
{
    PartWithOwner locked;
    // The owner is read under the part's lock, but its lock must come first: take the
    // part again after it and check that the owner is still the same. Each new try means
    // another thread moved the part meanwhile, so this ends as that thread's calls do.
    for (;;) {
        QuelHandle owner = 0;
        if (!ReadOwnerHandle(handle, lookup, owner))
            return locked;
        MessageLock message = LockMessageHandle(owner);
        PartLock part = lookup(handle);
        if (!part)
            return locked;
        // A message that can no longer be locked counts as owner 0 in this match.
        if (part->GetOwnerHandle() == (message ? owner : 0)) {
            locked.message = std::move(message);
            locked.part = std::move(part);
            return locked;
        }
    }
}

int AddSubPartHandle(QuelHandle parentHandle, QuelHandle childHandle)
{
    for (;;) {
        QuelHandle owner = 0;
        if (!ReadOwnerHandle(parentHandle, LockCompositePartHandle, owner))
            return QUEL_ERR_INVALID_ARGUMENT;
        MessageLock message = LockMessageHandle(owner);
        PartLock parent;
        PartLock child;
        // The two part locks are taken lower handle first, so calls on the same pair lock them in
        // the same order. With parent 12 and child 5, part 5 is locked first.
        if (childHandle < parentHandle) {
            child = LockMessagePartHandle(childHandle);
            parent = LockCompositePartHandle(parentHandle);
        } else {
            parent = LockCompositePartHandle(parentHandle);
            child = LockMessagePartHandle(childHandle);
        }
        // A child that is already attached is refused before the tree lock is taken.
        if (!parent || !child || child->IsAttachedToOwner())
            return QUEL_ERR_INVALID_ARGUMENT;
        // The tree lock is taken last, after the message and both parts.
        std::lock_guard<std::recursive_mutex> tree(PartTreeMutex());
        // the parent's tree may have joined a message, or left one, since its owner was read
        if (parent->GetOwnerHandle() != (message ? owner : 0))
            continue;
        // Refuses a cycle, where the parent lies inside the child's tree; this includes the parent
        // being the child itself.
        if (ContainsPart(child->AsAnyPart(), parent->AsAnyPart()))
            return QUEL_ERR_INVALID_ARGUMENT;
        parent->AsCompositePart()->AddSubPart(child->AsAnyPart(), false);
        // The parent's list now holds the child, so the child gets a reference for that entry.
        child->AddRef();
        if (message)
            message->MarkChanged();
        return QUEL_OK;
    }
}
