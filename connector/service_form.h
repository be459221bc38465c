// The form the connector posts and the reading of the service's answer: plain code over bytes.
#pragma once

#include <string>

namespace qzv {

// Result values of the connector's own, beside the service's answer codes and HTTP statuses.
enum ConnectorResult : int {
    kFileNotOpened = 64,
    kReplySizeUnknown = 128,
    kNoMemoryForReply = 256,
    kReplyUnreadable = 512,
    kReplyWithoutNumber = 1024,
};

// The class file's bytes as the C runtime's text mode would give them, each CR LF read as
// LF, but with every other byte (0x1A included) kept.
std::string TextModeBytes(const std::string& raw);

// "class_id=...&username=...&password=...&data=...", every value form-encoded.
std::string BuildServiceForm(const std::string& classId, const std::string& userName,
                             const std::string& password, const std::string& fileText);

// The decimal number at the start of the reply (after white space), clamped to 32 bits;
// a reply without one leaves current as it is, except that a non-empty one turns a 0 into
// kReplyWithoutNumber (an error page is no acceptance).
int ReadServiceAnswer(const std::string& reply, int current);

}  // namespace qzv
