// The fuzz entry of AppleDouble: any bytes as the application/applefile part of a
// multipart/appledouble, its header read and the resource fork written out.
#include "mail/core/apple_double.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto_buffer<char>* bytes = new auto_buffer<char>();
    bytes->Append(reinterpret_cast<const char*>(data), size);
    QLMemoryStream input(0, false);
    input.SetBuffer(bytes);
    QLMemoryStream fork(0, false);
    mbyte_string name;
    ReadAppleDoubleHeader(input, fork, name);
    return 0;
}
