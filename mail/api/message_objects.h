// The objects behind message handles (kind 1) and message-part handles (kind 2): messages of
// the MIME model and their parts, each also carrying a handle, a reference count and user
// data; and the factory through which parsed messages get such objects for every part.
//
// Ownership: an owner (a message for its root part and the attachments of a text message,
// a multipart for its sub-parts) holds one reference to each of its parts and marks it
// attached; a part has at most one owner. When the owner goes, it detaches each part and
// gives its reference back (QLMessagePart::Dispose), so a part the caller still holds lives
// on, free to be used again.
//
// Locks: a part tree is held as one. The tree of a message is held by the message's lock, a
// tree that belongs to no message by the lock of its top (the part with no parent), so an
// export on one part of a tree and a walk from the tree's top never meet. The locks of one
// export are taken in one order: a message first, then the tops of free trees in the order
// of their handles (a lock taken for a top that is one no more is let go at once), then the
// part the export is about. What a change of a tree rewrites in every part below it (its
// message and its top) and the sub-part lists it walks are guarded by one more lock, the
// tree lock, taken after all others and never held while waiting for another.
#pragma once

#include "mail/api/list_objects.h"
#include "mail/api/object_base.h"
#include "mail/core/message.h"
#include "mail/core/message_part.h"
#include "mail/core/text_message.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What a part is to its message: a plain-text body, an HTML body, or neither.
enum class BodyKind { None, Plain, Html };

// The handle side of both message wrappers.
class QuelMessageHandleBase : public QuelObjectBase<QUEL_HANDLE_MESSAGE> {
public:
    explicit QuelMessageHandleBase(QuelHandle handle) : QuelObjectBase(handle) {}

    // The message of the model.
    virtual QLMessage& Model() = 0;

    // The message as MIME text (not for transport: BCC kept, no dot-stuffing) and the bytes
    // of its root part's header block with the empty line that ends it. The text is kept
    // until the next rendering or the message's end.
    bool Render(std::size_t& headerSize);
    const basic_buffer<char>* GetRendering() const { return rendering_.get(); }

    // Whether the part is one of the message's plain-text bodies, else one of its HTML
    // bodies, as the message sorts its parts; and the message's character set, which its
    // bodies decide (QLMessage::GetCharacterSet). Both walk the message's parts once, and
    // again only after the message changed, so that reading every part of a message costs
    // one walk of its parts, not one a part.
    BodyKind GetBodyKind(QLMessagePart* part);
    const CS::CharacterSet* GetBodiesCharacterSet();
    // Every export that changes the message or a part in it calls this.
    void MarkChanged() { bodiesKnown_ = false; }

private:
    void GatherBodies();

    std::unique_ptr<basic_buffer<char>> rendering_;
    bool bodiesKnown_ = false;
    // sorted by address, for the searches of GetBodyKind
    std::vector<QLMessagePart*> plainBodies_;
    std::vector<QLMessagePart*> htmlBodies_;
    const CS::CharacterSet* bodiesCharacterSet_ = nullptr;
};

// A MIME message: built around a caller's part, or parsed.
class QuelMessageObject : public QLMessage, public QuelMessageHandleBase {
public:
    // Around a part made by the caller: the message adds its own reference to the part and
    // gives the part a "MIME-Version" field when it has none.
    QuelMessageObject(QuelHandle handle, QLMessagePart* root);
    // Over parsed source bytes: the message takes the buffer and the part, whose reference
    // from its creation becomes the message's.
    QuelMessageObject(QuelHandle handle, basic_buffer<char>* source, QLMessagePart* root);

    QLMessage& Model() override { return *this; }
};

// A parsed message that is not MIME, with its uuencoded attachments as parts.
class QuelTextMessageObject : public QLTextMessage, public QuelMessageHandleBase {
public:
    // Takes the source, the root part and the attachment parts (their entries are left
    // null), whose references from their creation become the message's.
    QuelTextMessageObject(QuelHandle handle, basic_buffer<char>* source, std::size_t headerLength, QLMessagePart* root,
                          std::vector<QLMessagePart*>& attachments);

    QLMessage& Model() override { return *this; }
};

// The parts that walks over the parts of a message (gathering its bodies, finding its
// character set) have visited in this process so far: what reading a message's parts costs.
std::size_t GetPartsWalked();
void CountPartWalked();

// The handle side of both part wrappers, which the kind-2 registry stores.
class QuelBaseMessagePartObject : public QuelObjectBase<QUEL_HANDLE_MESSAGE_PART> {
public:
    explicit QuelBaseMessagePartObject(QuelHandle handle) : QuelObjectBase(handle), topHandle_(handle) {}
    // Releases the content-field handles it made.
    ~QuelBaseMessagePartObject() override;

    virtual QLMessageCompositePart* AsCompositePart() { return nullptr; }
    // The leaf; null for a multipart.
    virtual QLMessagePart* AsLeafPart() { return nullptr; }
    virtual QLMessagePart* AsAnyPart() = 0;

    // A new content-field handle for the part's Content-Type (Content-Disposition) field in
    // `field`, replacing and releasing the one made before; 0 when the part has no such field
    // or it does not parse. The texts are decoded with the set. False when the field has no
    // handle for want of room among the content fields.
    bool MakeContentTypeField(const CS::CharacterSet* set, QuelHandle& field);
    bool MakeContentDispositionField(const CS::CharacterSet* set, QuelHandle& field);
    // The Content-ID without its brackets, each byte as the unit of its value; null when
    // the part has none.
    const char16_t* GetContentIdText();
    // TransferEncodingFromName of the part's Content-Transfer-Encoding ("7bit" when absent).
    int GetTransferEncodingCode();
    // The body with its transfer encoding undone and every line end (CR, LF or both) made
    // CR LF: the form in which text bodies are handed out. Kept until the next call.
    const std::string& GetTextBody();
    // Where the part stands: the handle of its message (0 for none) and the handle of the
    // top of its tree (the part itself for a top). Both are kept beside the tree itself, so
    // that finding what holds the part never reads a message or part that may be gone.
    struct Place {
        QuelHandle message;
        QuelHandle top;
    };
    Place GetPlace();

protected:
    // What Dispose does for both wrappers: detaches the part and gives the owner's
    // reference back. Never throws.
    void DisposeHandle();
    // Records the message and the tree's top in the part and in every part below it, under
    // the tree lock.
    static void SetPlaceOfTree(QLMessagePart& part, QLMessage* message, QuelHandle top);
    static QLMessage* GetOwnerUnderTreeLock(QLMessagePart& part);
    QuelHandle GetTopHandle() const { return topHandle_; }

private:
    bool MakeContentField(QuelHandle& slot, const char* fieldName, const char* propertyName,
                          const CS::CharacterSet* set, QuelHandle& field);

    QuelHandle ownerHandle_ = 0;
    QuelHandle topHandle_;
    QuelHandle contentType_ = 0;
    QuelHandle contentDisposition_ = 0;
    mbyte_string contentId_;
    std::string textBody_;
};

// A model part (leaf or multipart) that carries a handle.
template <class Model>
class QuelPartWrapper : public Model, public QuelBaseMessagePartObject {
public:
    template <class... Args>
    explicit QuelPartWrapper(QuelHandle handle, Args&&... args)
        : Model(std::forward<Args>(args)...), QuelBaseMessagePartObject(handle)
    {
    }

    QLMessagePart* AsAnyPart() override { return this; }
    bool IsAttachedToOwner() const override { return (this->GetFlags() & PART_FLAG_ATTACHED) != 0; }
    void CollectParts(std::vector<QLMessagePart*>& parts, unsigned selection, int depth, std::size_t limit) override
    {
        CountPartWalked();
        Model::CollectParts(parts, selection, depth, limit);
    }
    Emberwick_::RefCountedObj* GetObject() override { return static_cast<QuelBaseMessagePartObject*>(this); }
    void Dispose() override { DisposeHandle(); }
    QLMessage* GetOwnerMessage() override { return GetOwnerUnderTreeLock(*this); }
    // A part given its message (as a message's root or attachment) or taken from its owner
    // is the top of its tree.
    void SetOwnerMessage(QLMessage* message) override { SetPlaceOfTree(*this, message, GetHandle()); }
};

class QuelMessagePartObject : public QuelPartWrapper<QLMessagePart> {
public:
    // An empty leaf.
    explicit QuelMessagePartObject(QuelHandle handle) : QuelPartWrapper(handle, false) {}
    // A parsed leaf over its fields (taken over) and its body bytes.
    QuelMessagePartObject(QuelHandle handle, QLHeader::Fields& fields, const char* body, std::size_t length)
        : QuelPartWrapper(handle, fields, body, length)
    {
    }

    QLMessagePart* AsLeafPart() override { return this; }
    mbyte_string& GetDecodedText() override { return decodedText_; }

private:
    mbyte_string decodedText_;
};

class QuelMessageCompositePart : public QuelPartWrapper<QLMessageCompositePart> {
public:
    // An empty multipart with a boundary of its own.
    explicit QuelMessageCompositePart(QuelHandle handle) : QuelPartWrapper(handle, false) {}
    QuelMessageCompositePart(QuelHandle handle, QLHeader::Fields& fields, const char* body, std::size_t length)
        : QuelPartWrapper(handle, fields, body, length)
    {
    }

    QLMessageCompositePart* AsCompositePart() override { return this; }
    // Appends the part and marks it attached, owned by this multipart's message and below
    // this multipart's top, under the tree lock. The reference it holds is the caller's to
    // give: the reader's parts come with one.
    void AddSubPart(QLMessagePart* part, bool atFront) override;
    std::uint32_t* GetSubPartStorage(std::size_t count) override;

private:
    std::vector<std::uint32_t> subPartHandles_;
};

// The reader's creators for the exported interface: every message and part gets a handle.
class QuelMessageFactory : public QLMessageFactory {
public:
    QLMessage* CreateMessage(basic_buffer<char>* source, QLMessagePart* root) override;
    QLMessage* CreateTextMessage(basic_buffer<char>* source, std::size_t headerLength, QLMessagePart* root,
                                 std::vector<QLMessagePart*>& attachments) override;
    QLMessagePart* CreatePart(QLHeader::Fields& fields, const char* body, std::size_t length) override;
    QLMessageCompositePart* CreateCompositePart(QLHeader::Fields& fields, const char* body,
                                                std::size_t length) override;
};

// Parses the bytes (taken over) into a message whose every part has a handle: 0 with the
// handle in `message`; QUEL_ERR_MESSAGE_TOO_COMPLEX past the reader's bounds;
// QUEL_ERR_UNEXPECTED when the message or one of its parts could not be made (no room left
// among the handles of its kind). The reader reads any bytes as a message: nothing else
// fails.
int ParseMessageHandle(basic_buffer<char>* source, QuelHandle& message);

// Create operations: the handle, or 0 when no object was made.
QuelHandle CreateMessageHandle(QLMessagePart* root);
QuelHandle CreateParsedMessageHandle(basic_buffer<char>* source, QLMessagePart* root);
QuelHandle CreateTextMessageHandle(basic_buffer<char>* source, std::size_t headerLength, QLMessagePart* root,
                                   std::vector<QLMessagePart*>& attachments);
QuelHandle CreateLeafPartHandle();
QuelHandle CreateCompositePartHandle();
QuelHandle CreateParsedPartHandle(QLHeader::Fields& fields, const char* body, std::size_t length);
QuelHandle CreateParsedCompositePartHandle(QLHeader::Fields& fields, const char* body, std::size_t length);

// Locked lookups. A part lookup of the wrong sort (a leaf asked for as a multipart) is
// empty.
using MessageLock = LockedObject<QuelMessageHandleBase>;
using PartLock = LockedObject<QuelBaseMessagePartObject>;
inline MessageLock LockMessageHandle(QuelHandle handle) { return MessageLock(handle); }
PartLock LockMessagePartHandle(QuelHandle handle);
PartLock LockLeafPartHandle(QuelHandle handle);
PartLock LockCompositePartHandle(QuelHandle handle);

// Release paths. ReleaseMessagePartHandle with `detach` is how an owner gives its part up
// (the part is detached first); without it, the last reference of a part that an owner
// still holds is refused (QUEL_ERR_INVALID_ARGUMENT).
bool TryReleaseMessage(QuelHandle handle);
bool TryReleaseMessagePart(QuelHandle handle);
int ReleaseMessagePartHandle(QuelHandle handle, bool detach);

// The handle of a message or part of the exported interface; 0 for any other object.
QuelHandle MessageHandleOf(QLMessage* message);
QuelHandle PartHandleOf(QLMessagePart* part);

// Marks the part attached to a message, as its root or an attachment, and records the
// message in it and below it; the part stays the top of its tree.
void AttachPart(QLMessagePart& part, QLMessage* owner);

// Adds the child at the end of the parent multipart with a reference of the parent's own:
// the parent's tree is held (by its message, else by its top) together with the child, a
// free top itself, and the parent's place is checked and the child's taken in one step
// under the tree lock. So two calls that would put two trees under each other finish, one
// of them refused, and no two calls together make a loop. QUEL_ERR_INVALID_ARGUMENT for a
// parent that is not a multipart, a bad child, a child that has an owner, or a child the
// parent lies in (the parent itself among them).
int AddSubPartHandle(QuelHandle parent, QuelHandle child);

// The part with what holds its tree, locked before the part: the part's message, whose own
// exports lock only the message, else the top of its tree, whose walks lock only the top.
// The message lock is empty for a part without one, the top lock for a part in a message
// or a top itself; the part lock is empty for a bad handle.
struct PartWithOwner {
    MessageLock message;
    PartLock top;
    PartLock part;
};
// `lookup` is LockMessagePartHandle, LockLeafPartHandle or LockCompositePartHandle.
PartWithOwner LockPartWithOwner(QuelHandle handle, PartLock (*lookup)(QuelHandle));
