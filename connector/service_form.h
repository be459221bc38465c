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
    kEmptyReply = 2048,
};

// The class file's bytes as the C runtime's text mode would give them, each CR LF read as
// LF, but with every other byte (0x1A included) kept.
std::string TextModeBytes(const std::string& raw);

// "class_id=...&username=...&password=...&data=...", every value form-encoded.
std::string BuildServiceForm(const std::string& classId, const std::string& userName,
                             const std::string& password, const std::string& fileText);

// The decimal number at the start of the reply (after white space), clamped to 32 bits. A
// failure while reading (current not 0) stands, for part of a reply is no answer; a reply
// without a number is kEmptyReply or kReplyWithoutNumber: a script that died before
// answering, or an error page, accepted nothing.
int ReadServiceAnswer(const std::string& reply, int current);

}  // namespace qzv
