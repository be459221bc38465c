/*
 * Holds the run's one FakePlatform and the platform it displaced, which stays null until
 * InitTestProgram runs.
 */
#include "tests/common/test_program.h"

#include <gtest/gtest.h>

#include "tests/model/fake_platform.h"

FakePlatform& TestPlatform()
{
    // This function-local static is built on the first call and is the same object on every later
    // call.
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

void InitTestProgram(int* argc, char** argv)
{
    testing::InitGoogleTest(argc, argv);
    TestPlatform().Reset();
    // The value SetCurrentPlatform returns is what StartupPlatform() gives back afterwards.
    gStartupPlatform = SetCurrentPlatform(&TestPlatform());
}
