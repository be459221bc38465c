// The host tree installs its code pages before any test runs; the Windows tree uses the
// library's own Win32 platform.
#include <gtest/gtest.h>

#ifndef _WIN32
#include "tests/mail_core/iconv_platform.h"
#endif

int main(int argc, char** argv)
{
#ifndef _WIN32
    static IconvPlatform platform;
    SetPlatform(&platform);
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
