// The parts of a MIME entity: leaves holding a body still in its transfer encoding, and
// multiparts holding an ordered list of sub-parts; body and attachment selection, file
// names, decoding, boundaries and the MIME writer; and the factory through which the
// reader makes every object.
#pragma once

#include "mail/core/buffers.h"
#include "mail/core/message_part_base.h"
#include "mail/core/ref_counted.h"
#include "mail/core/streams.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QLMessage;
class QLMessageCompositePart;

// What CollectParts and QLMessage::GetParts gather: the kind in the low four bits.
enum PartSelection : unsigned {
    PART_SELECT_INLINE = 0,          // inline parts that are not bodies (images of an HTML body)
    PART_SELECT_ATTACHMENTS = 1,     // parts that are neither inline nor bodies
    PART_SELECT_PLAIN_BODIES = 2,
    PART_SELECT_HTML_BODIES = 3,
    PART_SELECT_NON_BODIES = 4,      // every part that is not a body
    PART_SELECT_KIND_MASK = 0x0F,
    PART_SELECT_IN_RELATED = 0x10,   // the part lies directly inside multipart/related
};

// The flag word of a part.
enum : std::uint32_t {
    PART_FLAG_ATTACHED = 1,   // held by a message or a multipart (kept by the exported interface)
    PART_FLAG_REMOVABLE = 2,  // RemoveMarkedSubParts deletes it
};

// Multiparts nested deeper than this: the reader refuses the message; the writer, Clone and
// CollectParts take them as leaves (a tree built in memory may be deeper), so that nothing
// drives the recursion past it.
const int kMaxMultipartDepth = 50;
// The parts of one message the reader makes at most, multiparts and the root among them. No
// mail holds that many; a message that did would hold that many handles of the exported
// interface while it lives.
const std::size_t kMaxMessageParts = 4096;
// No limit on the parts CollectParts gathers.
const std::size_t kAllParts = SIZE_MAX;

// Why the reader gave no message.
enum class QLReadFailure {
    None,
    Failed,      // a part or the message could not be made
    TooComplex,  // more than kMaxMessageParts parts, or multiparts nested deeper than kMaxMultipartDepth
};

// Prefix of every boundary the library makes; a GUID follows it.
extern const char* const kBoundaryPrefix;

class QLMessagePart : public QLMessagePartBase {
public:
    // Takes the field objects over from the list; the body is a window onto the bytes,
    // which the caller keeps alive (a parsed message owns its source bytes).
    QLMessagePart(QLHeader::Fields& fields, const char* body, std::size_t length);
    // An empty part with no body.
    explicit QLMessagePart(bool removable);
    ~QLMessagePart() override;

    // A new part over the same body bytes (not copied) with a copy of every header field;
    // caches, flags, owner and file name are not copied.
    virtual QLMessagePart* Clone(int depth = 0);
    // Appends this part when it matches the selection (a multipart passes the request to
    // its sub-parts), so the vector lists leaves in the order of the message. A multipart
    // walks no further once the vector holds `limit` parts.
    virtual void CollectParts(std::vector<QLMessagePart*>& parts, unsigned selection, int depth = 0,
                              std::size_t limit = kAllParts);
    // The cached name, else the "filename" parameter of Content-Disposition, else the
    // "name" parameter of Content-Type (still in header encoding): true. Otherwise a
    // default name for the part's type: false.
    virtual bool GetFileName(std::string& name);
    // The body with its transfer encoding undone, owned by the part and made on first request;
    // the raw bytes stand in when there is nothing to undo. The hard line breaks of
    // quoted-printable become CR LF in every part. A leaf has no resource fork (null).
    virtual basic_buffer<char>* GetDecodedData(bool resourceFork);
    // This part when its type is message/..., else null.
    virtual QLMessagePart* AsMessagePart();
    // The sub-part operations below throw std::logic_error on a leaf.
    virtual void AddSubPart(QLMessagePart* part, bool atFront);
    virtual std::size_t GetSubPartCount();
    virtual QLMessagePart* GetSubPart(std::size_t index);
    // Room for the handles of the sub-parts, kept by the exported interface's parts.
    virtual std::uint32_t* GetSubPartStorage(std::size_t count);
    // The part as MIME text; false at the first failed write. For transport (SMTP DATA)
    // the "BCC" field is left out, every line ends in CR LF (a bare LF too) and a line
    // that begins with "." gets one more.
    virtual bool Write(QLStream& stream, bool forTransport, bool topLevel, int depth = 0);
    // Deletes the sub-parts marked removable; true when no sub-part is left.
    virtual bool RemoveMarkedSubParts();
    virtual QLMessage* GetOwnerMessage();
    virtual void SetOwnerMessage(QLMessage* message);
    // The decoded-text cache and the handle side of the exported interface's parts.
    virtual mbyte_string& GetDecodedText();
    virtual Emberwick_::RefCountedObj* GetObject();
    // The one way an owner (a message for its root part and attachments, a multipart for
    // its sub-parts) gives a part up. The library's parts delete themselves; parts behind
    // handles release the owner's reference instead.
    virtual void Dispose();

    std::uint32_t GetFlags() const { return flags_; }
    void SetFlags(std::uint32_t flags) { flags_ = flags; }
    // The name of a uuencoded attachment, from its "begin" line.
    void SetFileName(const std::string& name);
    // The "size" parameter of Content-Disposition; false when absent, not a decimal
    // number, or too large for 32 bits.
    bool GetSizeParameter(std::uint32_t& size);
    // Keeps the bytes the body is a window onto (a parsed message's source) alive for as
    // long as the part or a clone of it: a part a caller keeps outlives its message.
    void ShareBodyBytes(const std::shared_ptr<const void>& bytes) { bodyBytes_ = bytes; }

protected:
    void ForgetCachedTexts(const char* fieldName) override;
    // Throws std::logic_error naming the operation a leaf does not have.
    [[noreturn]] static void NotForLeaf(const char* operation);
    bool WriteLeaf(QLStream& stream, bool forTransport);
    void CopyHeaderInto(QLMessagePart& copy);

    basic_buffer<char>* decoded_ = nullptr;
    std::shared_ptr<const void> bodyBytes_;
    std::uint32_t flags_ = 0;
    QLMessage* owner_ = nullptr;
    CachedText fileName_;
};

class QLMessageCompositePart : public QLMessagePart {
public:
    // As the leaf; the boundary is read from the header when first asked for.
    QLMessageCompositePart(QLHeader::Fields& fields, const char* body, std::size_t length);
    // An empty multipart with a generated boundary.
    explicit QLMessageCompositePart(bool removable);
    ~QLMessageCompositePart() override;

    QLMessagePart* Clone(int depth = 0) override;
    void CollectParts(std::vector<QLMessagePart*>& parts, unsigned selection, int depth = 0,
                      std::size_t limit = kAllParts) override;
    // Without the resource-fork flag, the decoded data of the first sub-part that is not
    // application/applefile; with it, the resource fork of the application/applefile
    // sub-part (multipart/appledouble).
    basic_buffer<char>* GetDecodedData(bool resourceFork) override;
    // Takes ownership.
    void AddSubPart(QLMessagePart* part, bool atFront) override;
    std::size_t GetSubPartCount() override;
    // Null when the index is not below the count.
    QLMessagePart* GetSubPart(std::size_t index) override;
    bool Write(QLStream& stream, bool forTransport, bool topLevel, int depth = 0) override;
    bool RemoveMarkedSubParts() override;
    // Stores the message in this part and every part below it.
    void SetOwnerMessage(QLMessage* message) override;
    virtual void CollectSubParts(std::vector<QLMessagePart*>& parts, unsigned selection, int depth,
                                 std::size_t limit);
    // Removes the sub-part and disposes of it; nothing when it is not there.
    virtual void RemoveSubPart(QLMessagePart* part);

    // The boundary; when empty, first read from the "boundary" parameter of Content-Type.
    const std::string& GetBoundary();
    // Only when the boundary is empty: the prefix and a new GUID's text.
    void GenerateBoundary();
    // The boundary the caller chose; it must also be the "boundary" parameter of the
    // Content-Type field that the part is given.
    void SetBoundary(const std::string& boundary) { boundary_ = boundary; }

private:
    basic_buffer<char>* GetResourceFork();

    std::vector<QLMessagePart*> subParts_;
    std::string boundary_;
    basic_buffer<char>* resourceFork_ = nullptr;
};

// Holds a part until an owner takes it; gives it up through Dispose otherwise.
struct QLPartDisposer {
    void operator()(QLMessagePart* part) const { part->Dispose(); }
};
using QLPartPtr = std::unique_ptr<QLMessagePart, QLPartDisposer>;

// Makes the reader's objects; the exported interface passes one of its own so that
// parsed messages and parts carry handles. This one makes the library's own classes.
// Each creator gives the new object, or null when none could be made; the field objects
// a part is made from are taken over by the part, and the source buffer and parts given
// to a message are taken over by the message, only when an object results.
class QLMessageFactory {
public:
    virtual ~QLMessageFactory() {}
    virtual QLMessage* CreateMessage(basic_buffer<char>* source, QLMessagePart* root);
    virtual QLMessage* CreateTextMessage(basic_buffer<char>* source, std::size_t headerLength, QLMessagePart* root,
                                         std::vector<QLMessagePart*>& attachments);
    virtual QLMessagePart* CreatePart(QLHeader::Fields& fields, const char* body, std::size_t length);
    virtual QLMessageCompositePart* CreateCompositePart(QLHeader::Fields& fields, const char* body,
                                                        std::size_t length);
};

// Writes bytes as lines, each ended with the stream's line end: lines end at CR with an
// optional LF (and, for transport, also at a bare LF); a last line without a line end is
// written without one. For transport a line that begins with "." gets one more.
bool WriteTextLines(QLStream& stream, const char* bytes, std::size_t length, bool forTransport);
