// The fuzz entry of base64: any bytes decoded as base64 text in one block, through the stream
// pump and as a part's body, which must all give the same bytes (the stream pump takes the
// text a line at a time, so a group may straddle lines); as the text of an encoded word, which
// gives those bytes and at most the two of an unpadded last group; and the bytes encoded and
// decoded again, which must give them back.
#include "mail/core/transfer_encoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void ExpectSame(const basic_buffer<char>& a, const basic_buffer<char>& b)
{
    if (a.Length() != b.Length() || (a.Length() != 0 && std::memcmp(a.Data(), b.Data(), a.Length()) != 0))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    auto_buffer<char> decoded;
    Base64Decode(decoded, bytes, size);

    std::unique_ptr<basic_buffer<char>> body(DecodeDataWithTransferEncoding(bytes, size, "base64"));
    if (body == nullptr)
        std::abort();
    ExpectSame(*body, decoded);

    QLExternalBufferStream input(bytes, size);
    QLMemoryStream output(0, false);
    if (!Base64DecodeStream(output, input))
        std::abort();
    std::unique_ptr<basic_buffer<char>> streamed(output.TakeBuffer());
    ExpectSame(*streamed, decoded);

    auto_buffer<char> word;
    Base64DecodeUnpadded(word, bytes, size);
    if (word.Length() < decoded.Length() || word.Length() > decoded.Length() + 2 ||
        (decoded.Length() != 0 && std::memcmp(word.Data(), decoded.Data(), decoded.Length()) != 0))
        std::abort();

    auto_buffer<char> encoded;
    Base64Encode(encoded, bytes, size);
    auto_buffer<char> again;
    Base64Decode(again, encoded.Data(), encoded.Length());
    if (again.Length() != size || (size != 0 && std::memcmp(again.Data(), bytes, size) != 0))
        std::abort();
    return 0;
}
