// The main window's services to the reports and the exchange: installed when the window is
// created, and each one doing what the window itself does for its own commands.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/model/class_tables.h"
#include "app/model/view_mode.h"
#include "app/resources/resource.h"
#include "app/ui/grid_layout.h"
#include "app/ui/main_window.h"
#include "app/ui/selection.h"
#include "app/ui/undo.h"
#include "app/window_base/window_services.h"
#include "tests/ui/class_fixture.h"
#include "tests/ui/dialog_driver.h"
#include "tests/ui/window_test.h"

namespace {

class WindowServicesTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CreateWindowUnderTest();
        OpenFixtureClass(window_, ALGEBRA_CLASS);
    }
};

TEST_F(WindowServicesTest, TheWindowInstallsItsServices)
{
    WindowServices& services = CurrentWindowServices();
    EXPECT_EQ(&services, MainWindowServices());
    EXPECT_EQ(services.CommitCellEdit(window_), 0);

    gSelectedStudent = 4;
    EXPECT_EQ(services.SelectedStudent(), 4);
    gSelectedStudent = -1;
    EXPECT_EQ(services.SelectedStudent(), -1);

    ShowReportView(window_, VIEW_CLASS_GRADES);
    gScrollState.firstRow = 3;
    EXPECT_EQ(services.ReportScrollTop(), 3 * gScrollState.verticalStep);
    EXPECT_GT(gScrollState.verticalStep, 0);
}

TEST_F(WindowServicesTest, UndoStepsAreTheWindowsOwn)
{
    WindowServices& services = CurrentWindowServices();
    services.SaveUndoOptions();
    EXPECT_EQ(gUndo.kind, UNDO_OPTIONS);
    services.SaveUndoEmailSettings();
    EXPECT_EQ(gUndo.kind, UNDO_EDIT_EMAIL);
}

// Laying out again follows the class's page scale in a report view.
TEST_F(WindowServicesTest, LayoutFollowsThePageScale)
{
    ShowReportView(window_, VIEW_CLASS_GRADES);
    int before = gGridLayout.pageHeight;
    gPageSettings.scale = 50;
    CurrentWindowServices().UpdateLayout(window_);
    EXPECT_EQ(gGridLayout.pageHeight, before * 2);
}

// The Report Options command of the menus reaches the report layer through them: the undo
// step is taken even when the dialog is cancelled.
TEST_F(WindowServicesTest, ReportOptionsCommandTakesTheUndoStep)
{
    ClearUndo();
    RunDialogScript(
        [this] { SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDM_REPORT_OPTIONS, 0), 0); },
        {[this](HWND dialog) {
            EXPECT_EQ(GetParent(dialog), window_);
            ClickButton(dialog, IDCANCEL);
        }});
    EXPECT_EQ(gUndo.kind, UNDO_OPTIONS);
}

}  // namespace
