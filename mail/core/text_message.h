// Messages that are not MIME: the body is plain text, and each uuencoded block in it
// becomes an attachment part.
#pragma once

#include "mail/core/message.h"

#include <cstddef>
#include <vector>

// The attachment parts of a text message and the length of its header block.
class QLTextMessageMixin {
public:
    QLTextMessageMixin() {}
    // Takes the parts over from the list; its entries are left null.
    QLTextMessageMixin(std::vector<QLMessagePart*>& attachments, std::size_t headerLength);
    QLTextMessageMixin(const QLTextMessageMixin&) = delete;
    QLTextMessageMixin& operator=(const QLTextMessageMixin&) = delete;
    // Disposes of the attachment parts.
    virtual ~QLTextMessageMixin();

    const std::vector<QLMessagePart*>& GetAttachments() const { return attachments_; }
    // Source bytes taken by the header block with its empty line.
    std::size_t GetHeaderLength() const { return headerLength_; }

protected:
    std::vector<QLMessagePart*> attachments_;
    std::size_t headerLength_ = 0;
};

// Its source buffer is the whole message; its root part holds the header fields and, as
// raw body, the text with the uuencoded blocks taken out (lines ended by CR).
class QLTextMessage : public QLMessage, public QLTextMessageMixin {
public:
    QLTextMessage(basic_buffer<char>* source, std::size_t headerLength, QLMessagePart* root,
                  std::vector<QLMessagePart*>& attachments);

    // The root part's text through its transfer encoding and charset, read byte by byte
    // when the charset cannot convert it.
    bool GetPlainText(mbyte_string& text) override;
    // Empty; true.
    bool GetHtmlText(mbyte_string& text) override;
    // Attachments (kinds 1 and 4) are the uuencoded files, the plain-text body (kind 2) is
    // the root part; no part is inline or HTML.
    bool GetParts(unsigned selection, std::vector<QLMessagePart*>& parts, std::size_t limit = kAllParts) override;
    bool GetRawHeaderText(mbyte_string& text) override;

protected:
    // The header, then the body as it came, uuencoded blocks included, so that the
    // attachments survive being sent or stored again.
    bool WriteContent(QLStream& stream, bool forTransport, bool& lineEnded) override;
};

// Builds a text message from a header block the reader has read: the fields go to the
// root part, the source buffer (which the call takes over) to the message. Null when a
// part or the message cannot be made, or when the uuencoded files would make the message
// more than kMaxMessageParts parts (`failure` tells which); the source buffer is deleted
// then, and the field objects not taken over stay in the list.
QLMessage* BuildTextMessage(QLHeader::Fields& fields, basic_buffer<char>* source, std::size_t headerLength,
                            QLMessageFactory& factory, QLReadFailure& failure);
