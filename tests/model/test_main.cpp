// The model tests run against the scripted platform in both trees; the Windows tree's own
// platform is tested directly by platform_win32_test.cpp.
#include <gtest/gtest.h>

#include "tests/model/fake_platform.h"

FakePlatform& TestPlatform()
{
    static FakePlatform platform;
    return platform;
}

namespace {
Platform* gStartupPlatform;
}

Platform* StartupPlatform()
{
    return gStartupPlatform;
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    TestPlatform().Reset();
    gStartupPlatform = SetCurrentPlatform(&TestPlatform());
    return RUN_ALL_TESTS();
}
