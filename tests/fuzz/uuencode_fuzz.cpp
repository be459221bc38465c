// The fuzz entry of uuencode: any bytes as a uuencoded block through the stream pump, each
// of their lines as a "begin" line and as an encoded line.
#include "mail/core/transfer_encoding.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    QLExternalBufferStream input(bytes, size);
    QLMemoryStream output(0, false);
    UudecodeStream(output, input);

    std::size_t start = 0;
    while (start < size) {
        std::size_t end = start;
        while (end < size && bytes[end] != '\n')
            ++end;
        // a line as the reader hands it over: its own copy, without the line end
        const std::string line(bytes + start, end - start);
        int mode = 0;
        std::string name;
        ParseUuencodeBegin(line.data(), line.size(), mode, name);
        auto_buffer<char> decoded;
        DecodeUuencodeLine(line.data(), decoded, line.size());
        start = end + 1;
    }
    return 0;
}
