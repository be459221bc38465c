// The reports tests run against the model's scripted platform, so that message boxes are
// recorded instead of shown.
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
