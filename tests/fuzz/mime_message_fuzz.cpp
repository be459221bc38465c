// The fuzz entry of the MIME reader: any bytes as a received message, then everything a
// caller asks of it and of its parts, and the message written out. What was written reads
// back into a message that writes out the same, and every message sends as many bytes as it
// announced.
#include "tests/mail_core/iconv_platform.h"
#include "tests/mail_core/mime_exercise.h"
#include "tests/mail_core/mime_test_util.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static IconvPlatform platform;
    SetPlatform(&platform);
    const std::unique_ptr<QLMessage> message = ParseBytes(std::string(reinterpret_cast<const char*>(data), size));
    if (message == nullptr)
        return 0;
    bool sizesAgree = false;
    const std::string written = ExerciseMessage(*message, sizesAgree);
    if (!sizesAgree)
        std::abort();
    const std::unique_ptr<QLMessage> again = ParseBytes(written);
    if (again == nullptr || ExerciseMessage(*again, sizesAgree) != written || !sizesAgree)
        std::abort();
    return 0;
}
