// The reports tests run against the model's scripted platform, so that message boxes are
// recorded instead of shown; the window's seams are the system's, so that the page set-up
// and the Report Options dialog are driven for real.
#include <gtest/gtest.h>

#include "tests/common/test_program.h"

int main(int argc, char** argv)
{
    InitTestProgram(&argc, argv);
    return RUN_ALL_TESTS();
}
