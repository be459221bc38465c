// The fuzz entry of quoted-printable: any bytes decoded as quoted-printable and as the Q
// form of encoded words, in one block and through the stream pump (a whole body must give
// what the pump gives into CR LF lines); the two decoders compared on the input's lines
// made hard (no soft break, no bare CR), where each line must decode as the block decoder
// decodes it; and the bytes encoded (in both forms) and decoded again, which must give
// them back.
#include "mail/core/transfer_encoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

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

// The stream pump takes a body line by line; on hard lines it must give what the block
// decoder gives for each line, with a line end after it.
void ExpectStreamDecodesLinesAsTheBlockDecoder(const char* bytes, std::size_t size)
{
    std::string text, expected;
    std::size_t start = 0;
    while (start < size) {
        const char* newline = static_cast<const char*>(std::memchr(bytes + start, '\n', size - start));
        const std::size_t end = newline != nullptr ? static_cast<std::size_t>(newline - bytes) : size;
        std::string line;
        for (std::size_t i = start; i < end; ++i)
            if (bytes[i] != '\r')
                line += bytes[i];
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '='))
            line.pop_back();
        auto_buffer<char> decoded;
        QuotedPrintableDecode(decoded, line.data(), line.size(), false);
        text += line + "\r\n";
        expected.append(decoded.Data(), decoded.Length());
        expected += "\r\n";
        start = end + 1;
    }
    QLExternalBufferStream input(text.data(), text.size());
    QLMemoryStream output(0, true);
    if (!QuotedPrintableDecodeStream(output, input))
        std::abort();
    std::unique_ptr<basic_buffer<char>> streamed(output.TakeBuffer());
    if (std::string(streamed->Data(), streamed->Length()) != expected)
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
    // a whole body decodes as the pump decodes it into CR LF lines
    const std::unique_ptr<basic_buffer<char>> body(DecodeDataWithTransferEncoding(bytes, size, "quoted-printable"));
    QLExternalBufferStream input(bytes, size);
    QLMemoryStream output(0, true);
    QuotedPrintableDecodeStream(output, input);
    const std::unique_ptr<basic_buffer<char>> pumped(output.TakeBuffer());
    if (body == nullptr || body->Length() != pumped->Length() ||
        (body->Length() != 0 && std::memcmp(body->Data(), pumped->Data(), body->Length()) != 0))
        std::abort();

    ExpectStreamDecodesLinesAsTheBlockDecoder(bytes, size);

    ExpectRoundTrip(bytes, size, 0);
    ExpectRoundTrip(bytes, size, QP_Q_MODE);
    ExpectRoundTrip(bytes, size, QP_Q_MODE | QP_ESCAPE_QUOTE);
    return 0;
}
