// The fuzz entry of the MIME reader: any bytes as a received message, then everything a
// caller asks of it and of its parts, and the message written out. What was written reads
// back into a message that writes out the same (RewriteTwice), and every message sends as
// many bytes as it announced.
#include "tests/mail_core/iconv_platform.h"
#include "tests/mail_core/mime_exercise.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static IconvPlatform platform;
    SetPlatform(&platform);
    const Rewrites rewrites = RewriteTwice(std::string(reinterpret_cast<const char*>(data), size));
    if (rewrites.read && (!rewrites.sizesAgree || rewrites.second != rewrites.first))
        std::abort();
    return 0;
}
