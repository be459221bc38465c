// The printer's page set-up against the PostScript test printer of the Wine prefix (made
// by add_test_printer before these tests run). File > Page Setup is driven for real: a CBT
// hook fills the dialog's margin fields and presses OK.
#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/model/class_tables.h"
#include "app/model/view_mode.h"
#include "app/reports/page_setup.h"
#include "app/reports/page_setup_win32.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/fake_window_services.h"

namespace {

class PageSetupTest : public testing::Test {
protected:
    void SetUp() override
    {
        TestPlatform().Reset();
        gClassModified = 0;
        gViewMode = VIEW_GRADEBOOK;
        ASSERT_TRUE(HasDefaultPrinter()) << "the test printer is missing from the prefix";
        InitPageSetup(NULL);
    }
};

std::string DeviceName(HGLOBAL devNames)
{
    DEVNAMES* names = static_cast<DEVNAMES*>(GlobalLock(devNames));
    if (names == NULL)
        return "";
    std::string device = reinterpret_cast<const char*>(names) + names->wDeviceOffset;
    GlobalUnlock(devNames);
    return device;
}

short DevModeOrientation(HGLOBAL devMode)
{
    DEVMODEA* mode = static_cast<DEVMODEA*>(GlobalLock(devMode));
    short orientation = mode->dmOrientation;
    GlobalUnlock(devMode);
    return orientation;
}

TEST_F(PageSetupTest, StartsFromTheDefaultPrinter)
{
    ASSERT_NE(gPageSetupDlg.hDevMode, (HGLOBAL)NULL);
    EXPECT_EQ(gPrintDlg.hDevMode, gPageSetupDlg.hDevMode);
    EXPECT_EQ(gPrintDlg.hDevNames, gPageSetupDlg.hDevNames);
    EXPECT_EQ(DeviceName(gPrintDlg.hDevNames), "Tallowbrook Test Printer");
    // One-inch margins less the minimum margins the page set-up reports (Wine reports none).
    const RECT& minimum = gPageSetupDlg.rtMinMargin;
    EXPECT_EQ(gPageGeometry.left, 1000 - minimum.left);
    EXPECT_EQ(gPageGeometry.top, 1000 - minimum.top);
    EXPECT_EQ(gPageGeometry.right, 1000 - minimum.right);
    EXPECT_EQ(gPageGeometry.bottom, 1000 - minimum.bottom);
    EXPECT_EQ(gPageSettings.scale, 100);
    EXPECT_EQ(gPageSettings.orientation, 1);
    EXPECT_EQ(gPageSettings.left, 1000u);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
}

// A class saved in landscape opens on the letter printer 11 inches wide; its settings go to
// the printer's DEVMODE and its scale into force.
TEST_F(PageSetupTest, OpenedClassSettingsGoToThePrinter)
{
    gPageSettings = {90, 2, 1000, 1000, 1000, 1000};
    ApplyClassPageSettings(NULL);
    EXPECT_EQ(gPageGeometry.paperWidth, 11000);
    EXPECT_EQ(gPageGeometry.paperHeight, 8500);
    EXPECT_EQ(gPageGeometry.left, 1000 - gPageSetupDlg.rtMinMargin.left);
    EXPECT_EQ(gReportScale, 90u);
    EXPECT_EQ(DevModeOrientation(gPrintDlg.hDevMode), 2);

    gPageSettings = {0, 3, 1000, 1000, 1000, 1000};
    ApplyClassPageSettings(NULL);
    EXPECT_EQ(gPageGeometry.paperWidth, 8500);
    EXPECT_EQ(gPageGeometry.paperHeight, 11000);
    EXPECT_EQ(gReportScale, 100u);
    EXPECT_EQ(DevModeOrientation(gPrintDlg.hDevMode), 1);
}

TEST_F(PageSetupTest, ReadingBackMarksTheClassOnlyWhenSomethingChanged)
{
    gPageSettings = {100, 1, 1000, 1000, 1000, 1000};
    WritePrinterPageSettings(gPrintDlg.hDevMode, gPrintDlg.hDevNames);
    ReadPrinterPageSettings(gPrintDlg.hDevMode, gPrintDlg.hDevNames);
    EXPECT_EQ(gClassModified, 0u);

    gPageSetupDlg.rtMargin.left = 500;
    ReadPrinterPageSettings(gPrintDlg.hDevMode, gPrintDlg.hDevNames);
    EXPECT_EQ(gClassModified, 1u);
    EXPECT_EQ(gPageSettings.left, 500u);

    // Without the handles the class takes the margins, portrait and 100, unmarked.
    gClassModified = 0;
    gPageSettings.orientation = 2;
    WritePrinterPageSettings(NULL, NULL);
    EXPECT_EQ(gReportScale, 100u);
    ReadPrinterPageSettings(NULL, NULL);
    EXPECT_EQ(gPageSettings.orientation, 1);
    EXPECT_EQ(gPageSettings.scale, 100);
    EXPECT_EQ(gClassModified, 0u);
}

// What the hook types into the Page Setup dialog's margin fields before pressing OK (a null
// field is left as it is), and the orientation button it clicks (0 for none).
const char* gTypedMargin;
int gOrientationButton;
bool gDialogSeen;
HHOOK gHook;

LRESULT CALLBACK PressOkInPageSetup(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        HWND dialog = reinterpret_cast<HWND>(wParam);
        char className[32] = "";
        GetClassNameA(dialog, className, sizeof className);
        if (strcmp(className, "#32770") == 0 && GetDlgItem(dialog, edt4) != NULL) {
            gDialogSeen = true;
            if (gTypedMargin != nullptr)
                SetDlgItemTextA(dialog, edt4, gTypedMargin);
            if (gOrientationButton != 0)
                PostMessageA(GetDlgItem(dialog, gOrientationButton), BM_CLICK, 0, 0);
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        } else if (strcmp(className, "#32770") == 0) {
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    }
    return CallNextHookEx(gHook, code, wParam, lParam);
}

void RunPageSetup(const char* typedMargin, int orientationButton = 0)
{
    gTypedMargin = typedMargin;
    gOrientationButton = orientationButton;
    gDialogSeen = false;
    gHook = SetWindowsHookExA(WH_CBT, PressOkInPageSetup, NULL, GetCurrentThreadId());
    ASSERT_NE(gHook, (HHOOK)NULL);
    ShowPageSetup(NULL);
    UnhookWindowsHookEx(gHook);
    EXPECT_TRUE(gDialogSeen);
}

TEST_F(PageSetupTest, OkWithoutChangesLeavesTheClassUnmodified)
{
    ApplyClassPageSettings(NULL);
    RunPageSetup(nullptr);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    EXPECT_EQ(gClassModified, 0u);
    EXPECT_EQ(gPageSettings.left, 1000u);
    EXPECT_EQ(gPageGeometry.paperWidth, 8500);
    EXPECT_EQ(gPageGeometry.paperHeight, 11000);
    EXPECT_EQ(gPageGeometry.left, 1000 - gPageSetupDlg.rtMinMargin.left);
}

TEST_F(PageSetupTest, AMarginOfOneAndAHalfInchesIsRefused)
{
    ApplyClassPageSettings(NULL);
    RunPageSetup((gPageSetupDlg.Flags & PSD_INHUNDREDTHSOFMILLIMETERS) ? "38.1" : "1.5");
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    EXPECT_EQ(TestPlatform().messageBoxes[0].text, MARGINS_TOO_WIDE_MESSAGE);
    EXPECT_EQ(gPageSettings.left, 1000u);
    EXPECT_EQ(gPageGeometry.left, 1000 - gPageSetupDlg.rtMinMargin.left);
    EXPECT_EQ(gClassModified, 1u);
}

// A landscape class at 130 percent turned to portrait in Page Setup goes back to 100.
TEST_F(PageSetupTest, PortraitCapsTheReportScale)
{
    gPageSettings = {130, 2, 1000, 1000, 1000, 1000};
    ApplyClassPageSettings(NULL);
    EXPECT_EQ(gReportScale, 130u);
    RunPageSetup(nullptr, rad1);
    EXPECT_EQ(gPageSettings.orientation, 1);
    EXPECT_EQ(gReportScale, 100u);
    EXPECT_EQ(gPageSettings.scale, 100);
}

// A class file's page set-up is fitted to the printer when the class is opened: 130 percent
// is too much for portrait, orientation 9 is none, margins below the printer's minimum are
// raised to it and margins of more than an inch beside it become the default inch. What goes
// to the printer's DEVMODE and page set-up is the fitted settings.
TEST_F(PageSetupTest, OpenedClassSettingsAreFittedToThePrinter)
{
    const RECT& minimum = gPageSetupDlg.rtMinMargin;
    gPageSettings = {130, 9, 0, 0, 0, 0};
    ApplyClassPageSettings(NULL);
    EXPECT_EQ(gPageSettings.scale, 100);
    EXPECT_EQ(gPageSettings.orientation, 1);
    EXPECT_EQ(gPageSettings.left, static_cast<uint32_t>(minimum.left));
    EXPECT_EQ(gPageSettings.bottom, static_cast<uint32_t>(minimum.bottom));
    EXPECT_EQ(gReportScale, 100u);
    EXPECT_EQ(DevModeOrientation(gPrintDlg.hDevMode), 1);
    EXPECT_EQ(gPageGeometry.left, 0);

    gPageSettings = {65535, 2, 0x80000000u, 1000, 1000, 1000};
    ApplyClassPageSettings(NULL);
    EXPECT_EQ(gPageSettings.scale, 100);
    EXPECT_EQ(gPageSettings.orientation, 2);
    EXPECT_EQ(gPageSettings.left, 1000u);
    EXPECT_EQ(gPageSetupDlg.rtMargin.left, 1000);
    EXPECT_EQ(gPageGeometry.left, 1000 - minimum.left);
    EXPECT_EQ(gPageGeometry.paperWidth, 11000);
}

// The driver's orientation may be any number: what is not one of the four is portrait, and a
// scale too large for portrait goes back to 100, in the class and in force.
TEST_F(PageSetupTest, TheDriversOrientationIsReadIntoRange)
{
    for (short orientation : {0, 7, -3}) {
        SCOPED_TRACE(orientation);
        gPageSettings = {130, 2, 1000, 1000, 1000, 1000};
        ApplyClassPageSettings(NULL);
        gClassModified = 0;
        DEVMODEA* mode = static_cast<DEVMODEA*>(GlobalLock(gPrintDlg.hDevMode));
        mode->dmOrientation = orientation;
        GlobalUnlock(gPrintDlg.hDevMode);
        ReadPrinterPageSettings(gPrintDlg.hDevMode, gPrintDlg.hDevNames);
        EXPECT_EQ(gPageSettings.orientation, 1);
        EXPECT_EQ(gPageSettings.scale, 100);
        EXPECT_EQ(gReportScale, 100u);
        EXPECT_EQ(gClassModified, 1u);
    }
}

TEST_F(PageSetupTest, ReportViewsAreLaidOutAgainAndARefusedEditStopsTheCommand)
{
    FakeWindowServices window;
    ScopedWindowServices installed(&window);
    window.commitAnswer = 1;
    gDialogSeen = false;
    ShowPageSetup(NULL);
    EXPECT_EQ(window.Names(), std::vector<std::string>{"commit"});

    window.commitAnswer = 0;
    window.calls.clear();
    gViewMode = VIEW_CLASS_SUMMARY;
    RunPageSetup(nullptr);
    EXPECT_EQ(window.Names(), (std::vector<std::string>{"commit", "layout", "repaint"}));
    window.calls.clear();
    gViewMode = VIEW_GRADEBOOK;
    RunPageSetup(nullptr);
    EXPECT_EQ(window.Names(), std::vector<std::string>{"commit"});
}

}  // namespace
