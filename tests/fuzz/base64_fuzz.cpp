// The fuzz entry of base64: any bytes decoded as base64 text, in one block and through the
// stream pump; and the bytes encoded and decoded again, which must give them back.
#include "mail/core/transfer_encoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    auto_buffer<char> decoded;
    Base64Decode(decoded, bytes, size);
    std::unique_ptr<basic_buffer<char>> named(DecodeDataWithTransferEncoding(bytes, size, "base64", true));

    QLExternalBufferStream input(bytes, size);
    QLMemoryStream output(0, false);
    Base64DecodeStream(output, input);

    auto_buffer<char> encoded;
    Base64Encode(encoded, bytes, size);
    auto_buffer<char> again;
    Base64Decode(again, encoded.Data(), encoded.Length());
    if (again.Length() != size || (size != 0 && std::memcmp(again.Data(), bytes, size) != 0))
        std::abort();
    return 0;
}
