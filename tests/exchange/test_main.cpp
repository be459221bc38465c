// The exchange tests run against the model's scripted platform (clock, locale, message
// boxes) and the scripted export platform (files in memory); the Windows tree's own export
// files are tested directly by the *_win32 tests, which install the real platform for their
// run.
#include <gtest/gtest.h>

#include "tests/exchange/fake_export_platform.h"
#include "tests/model/fake_platform.h"

FakePlatform& TestPlatform()
{
    static FakePlatform platform;
    return platform;
}

FakeExportPlatform& TestExports()
{
    static FakeExportPlatform platform;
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
    SetCurrentExportPlatform(&TestExports());
    return RUN_ALL_TESTS();
}
