// The fuzz entry of quoted-printable: any bytes decoded as quoted-printable and as the Q
// form of encoded words, in one block and through the stream pump; and the bytes encoded
// (in both forms) and decoded again, which must give them back.
#include "mail/core/transfer_encoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void ExpectRoundTrip(const char* bytes, std::size_t size, int flags)
{
    auto_buffer<char> encoded;
    std::size_t taken = 0;
    while (taken < size)
        taken += QuotedPrintableEncode(encoded, bytes + taken, size - taken, flags, static_cast<std::size_t>(-1));
    auto_buffer<char> again;
    QuotedPrintableDecode(again, encoded.Data(), encoded.Length(), (flags & QP_Q_MODE) != 0);
    if (again.Length() != size || (size != 0 && std::memcmp(again.Data(), bytes, size) != 0))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    for (const bool qMode : {false, true}) {
        auto_buffer<char> decoded;
        QuotedPrintableDecode(decoded, bytes, size, qMode);
    }
    for (const bool crlf : {false, true})
        std::unique_ptr<basic_buffer<char>>(DecodeDataWithTransferEncoding(bytes, size, "quoted-printable", crlf));

    QLExternalBufferStream input(bytes, size);
    QLMemoryStream output(0, false);
    QuotedPrintableDecodeStream(output, input);

    ExpectRoundTrip(bytes, size, 0);
    ExpectRoundTrip(bytes, size, QP_Q_MODE);
    ExpectRoundTrip(bytes, size, QP_Q_MODE | QP_ESCAPE_QUOTE);
    return 0;
}
