// The base of every MIME part: its header with typed access, five cached header texts,
// and the raw body in the form it has in the message (still transfer-encoded).
#pragma once

#include "mail/core/buffers.h"
#include "mail/core/header_encoding.h"
#include "mail/core/header_fields.h"
#include "mail/core/streams.h"

#include <string>
#include <vector>

class QLMessagePartBase {
public:
    QLMessagePartBase() {}
    // Takes the field objects over from the list.
    explicit QLMessagePartBase(QLHeader::Fields& fields) : header_(fields) {}
    QLMessagePartBase(const QLMessagePartBase&) = delete;
    QLMessagePartBase& operator=(const QLMessagePartBase&) = delete;
    virtual ~QLMessagePartBase();

    QLHeader& GetHeader() { return header_; }

    // The raw body; the part takes the buffer, deleting the old one unless it is the same.
    void SetBodyData(basic_buffer<char>* body);
    basic_buffer<char>* GetBodyData() { return body_; }

    // Cached texts of the header, filled on their first successful read. A field set
    // through SetField or SetContentId drops the caches it feeds.
    // The Content-Transfer-Encoding token; "7bit" when absent or unparsable.
    const char* GetTransferEncoding();
    // The "charset" parameter of Content-Type; "iso-8859-1" when absent.
    const char* GetCharset();
    // type "/" subtype; null when absent.
    const char* GetContentType();
    // The Content-Disposition value; null when absent.
    const char* GetContentDisposition();
    // The Content-ID without brackets (which are optional); null when absent.
    const char* GetContentId();

    // Whether the part lies directly inside multipart/digest, where a part without
    // Content-Type is message/rfc822; the multipart that takes the part sets it.
    void SetInDigest(bool inDigest);

    bool IsInline();
    bool HasContentType(const char* type, const char* subtype);
    bool HasDefaultContentType();
    // text/plain, or default content.
    bool IsPlainText();

    // The unfolded value of the first field of the name; null when there is none. The text
    // holds until the field changes or is read again.
    const char* GetFieldValue(const char* name);
    // Sets the first field of the name: appended at the end when there is none and the
    // value is not empty, removed when the value is empty, else given the value.
    void SetField(const char* name, const std::string& value);
    // The longest id that "Content-ID: <" id ">" holds within one header line: a msg-id cannot
    // be folded.
    static constexpr std::size_t kMaxContentIdLength = kMaxHeaderLineLength - (sizeof "Content-ID: <>" - 1);
    // Sets "Content-ID" to "<" id ">". The id goes between the brackets as it is, so it must
    // be a msg-id (IsValidMessageId: anything else could end the field and add fields or body
    // lines of its own) within kMaxContentIdLength; false, the field unchanged, otherwise.
    bool SetContentId(const char* id);

    // Each field as name ": " raw value, its folds as line ends, then one empty line;
    // false at the first failed write. For transport the "BCC" field is left out and the
    // lines are written as WriteTextLines writes them for transport.
    bool WriteHeader(QLStream& stream, bool forTransport);

    // The field's display texts (as written) and bare addresses; true when both are read.
    bool GetFromAddresses(std::vector<std::string>& texts, std::vector<std::string>& addresses);
    bool GetToAddresses(std::vector<std::string>& texts, std::vector<std::string>& addresses);
    bool GetCcAddresses(std::vector<std::string>& texts, std::vector<std::string>& addresses);
    bool GetBccAddresses(std::vector<std::string>& texts, std::vector<std::string>& addresses);
    bool GetSenderAddresses(std::vector<std::string>& texts, std::vector<std::string>& addresses);
    bool GetReplyToAddresses(std::vector<std::string>& texts, std::vector<std::string>& addresses);

protected:
    struct CachedText {
        bool valid = false;
        std::string text;
    };

    // The text of a filled cache; null otherwise.
    static const char* CachedValue(const CachedText& cache) { return cache.valid ? cache.text.c_str() : nullptr; }

    bool GetAddresses(const char* field, std::vector<std::string>& texts, std::vector<std::string>& addresses);
    // Drops the cached texts that a field of this name feeds; parts with caches of their
    // own extend it.
    virtual void ForgetCachedTexts(const char* fieldName);

    QLHeader header_;
    CachedText transferEncoding_;
    CachedText charset_;
    CachedText contentType_;
    CachedText contentDisposition_;
    CachedText contentId_;
    basic_buffer<char>* body_ = nullptr;
};
