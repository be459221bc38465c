// The fuzz entry of the servers' SASL challenges: any bytes as the text after "334 " or
// "+ " answered with CRAM-MD5 and with NTLM, and, base64-encoded, as the server's NTLM
// type 2 message itself.
#include "mail/core/transfer_encoding.h"
#include "mail/transport/sasl.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string response;
    SaslCramMd5Response("pupil", "secret", text, response);
    SaslNtlmResponse("pupil@school.example", "secret", text, response);
    auto_buffer<char> encoded;
    Base64Encode(encoded, data, size);
    SaslNtlmResponse("pupil@school.example", "secret", std::string(encoded.Data(), encoded.Length()), response);
    SaslNtlmResponse("", "", std::string(encoded.Data(), encoded.Length()), response);
    return 0;
}
