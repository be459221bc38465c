// The window tests run on this one thread with the model's platform and the window's seams
// scripted, so nothing they do shows a box or a dialog that would wait for a person.
#include <gtest/gtest.h>

#include "app/window_base/ui_seams.h"
#include "tests/common/test_program.h"
#include "tests/ui/fake_ui_seams.h"

FakeUiSeams& TestUiSeams()
{
    static FakeUiSeams seams;
    return seams;
}

int main(int argc, char** argv)
{
    InitTestProgram(&argc, argv);
    SetCurrentUiSeams(&TestUiSeams());
    return RUN_ALL_TESTS();
}
