// A received message of two parts, as a teacher gets one: a 7bit note and a base64
// attachment of bytes of every value, with the pieces a test compares its parts with.
#pragma once

#include "mail/core/buffers.h"
#include "mail/core/transfer_encoding.h"

#include <algorithm>
#include <cstddef>
#include <string>

struct ReceivedScores {
    std::string notes;    // the note's body
    std::string bytes;    // the attachment's bytes
    std::string encoded;  // its base64 lines as received
    std::string message;  // the whole message
};

inline ReceivedScores MakeReceivedScores()
{
    ReceivedScores received;
    received.notes = "Scores of the first term.\r\nSee the attachment.\r\n";
    for (int i = 0; i < 600; ++i)
        received.bytes += static_cast<char>(i * 7 % 256);
    auto_buffer<char> base64;
    Base64Encode(base64, received.bytes.data(), received.bytes.size());
    for (std::size_t at = 0; at < base64.Length(); at += 76)
        received.encoded +=
            std::string(base64.Data() + at, std::min<std::size_t>(76, base64.Length() - at)) + "\r\n";
    received.message =
        "From: ann@example.org\r\nSubject: scores\r\nMIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
        "--b\r\nContent-Type: text/plain; charset=us-ascii\r\nContent-Transfer-Encoding: 7bit\r\n\r\n" +
        received.notes +
        "\r\n--b\r\nContent-Type: application/octet-stream; name=\"scores.bin\"\r\n"
        "Content-Disposition: attachment; filename=\"scores.bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
        received.encoded + "\r\n--b--\r\n";
    return received;
}
