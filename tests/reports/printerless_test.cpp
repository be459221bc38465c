// Without any printer (run in a Wine prefix that never gets one): the page set-up must not
// reach the dialog, which under Wine would block on a "No default printer defined." box, and
// the program works with letter paper and one-inch offsets.
#include <gtest/gtest.h>

#include <windows.h>

#include "app/model/class_tables.h"
#include "app/reports/page_setup.h"
#include "app/reports/page_setup_win32.h"
#include "tests/model/fake_platform.h"

namespace {

TEST(PrinterlessTest, DefaultPageWithoutADialog)
{
    TestPlatform().Reset();
    ASSERT_FALSE(HasDefaultPrinter()) << "this prefix is meant to have no printer";
    gPageSettings = {130, 2, 1, 2, 3, 4};
    InitPageSetup(NULL);
    EXPECT_EQ(gPageSetupDlg.hDevMode, (HGLOBAL)NULL);
    EXPECT_EQ(gPrintDlg.hDevMode, (HGLOBAL)NULL);
    EXPECT_EQ(gPageGeometry.left, 1000);
    EXPECT_EQ(gPageGeometry.bottom, 1000);
    EXPECT_EQ(gPageSettings.scale, 100);
    EXPECT_EQ(gPageSettings.orientation, 1);

    gPageSettings = {90, 2, 1000, 1000, 1000, 1000};
    ApplyClassPageSettings(NULL);
    EXPECT_EQ(gReportScale, 100u);
    EXPECT_EQ(gPageGeometry.paperWidth, 11000);
    EXPECT_EQ(gPageGeometry.paperHeight, 8500);
    EXPECT_EQ(gPageGeometry.left, 1000);

    gClassModified = 0;
    ShowPageSetup(NULL);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    EXPECT_EQ(gClassModified, 0u);
    EXPECT_EQ(gPageSettings.orientation, 2);
}

}  // namespace
