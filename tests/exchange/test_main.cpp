// The exchange tests run against the model's scripted platform (clock, locale, message
// boxes) and the scripted export platform (files in memory); the Windows tree's own export
// files are tested directly by the *_win32 tests, which install the real platform for their
// run.
#include <gtest/gtest.h>

#include "tests/common/test_program.h"
#include "tests/exchange/fake_export_platform.h"

FakeExportPlatform& TestExports()
{
    static FakeExportPlatform platform;
    return platform;
}

int main(int argc, char** argv)
{
    InitTestProgram(&argc, argv);
    SetCurrentExportPlatform(&TestExports());
    return RUN_ALL_TESTS();
}
