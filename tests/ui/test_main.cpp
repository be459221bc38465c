// The window tests run on this one thread with the model's platform and the window's seams
// scripted, so nothing they do shows a box or a dialog that would wait for a person.
#include <gtest/gtest.h>

#include "app/model/platform.h"
#include "app/ui/ui_seams.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/fake_ui_seams.h"

FakePlatform& TestPlatform()
{
    static FakePlatform platform;
    return platform;
}

FakeUiSeams& TestUiSeams()
{
    static FakeUiSeams seams;
    return seams;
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
    SetCurrentUiSeams(&TestUiSeams());
    return RUN_ALL_TESTS();
}
