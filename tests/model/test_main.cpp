// The model tests run against the scripted platform in both trees; the Windows tree's own
// platform is tested directly by platform_win32_test.cpp.
#include <gtest/gtest.h>

#include "tests/common/test_program.h"

int main(int argc, char** argv)
{
    InitTestProgram(&argc, argv);
    return RUN_ALL_TESTS();
}
