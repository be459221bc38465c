// Reports > Report Options driven for real: the REPORTS dialog opened by the command over an
// owner window, with the main window's services scripted, clicked and typed into by a timer
// while the test checks what it shows, what it refuses, what the class holds afterwards and
// what the command asked of the window.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/drawing/device_layout.h"
#include "app/model/class_tables.h"
#include "app/reports/page_setup.h"
#include "app/reports/report_options_dialog_win32.h"
#include "app/reports/report_stats.h"
#include "app/resources/resource.h"
#include "app/window_base/window_services.h"
#include "tests/model/fake_platform.h"
#include "tests/reports/report_options_fixture.h"
#include "tests/reports/report_view_fixture.h"
#include "tests/ui/class_fixture.h"
#include "tests/ui/dialog_driver.h"
#include "tests/ui/fake_window_services.h"

namespace {

const char RANGE_MESSAGE[] = "The scale factor must be between 50 and 150 percent.";
const char PORTRAIT_MESSAGE[] =
    "The scale factor may not exceed 115 percent in portrait orientation.";

struct Box {
    int id;
    uint16_t bit;
};
const Box BOXES[] = {
    {IDC_REPORT_ALL_TERMS, 0x0800},          {IDC_REPORT_SEMESTER, 0x0002},
    {IDC_REPORT_YEAR, 0x0001},               {IDC_REPORT_CLASS_BREAKDOWN, 0x0008},
    {IDC_REPORT_GRADES_SUMMARY, 0x0080},     {IDC_REPORT_CATEGORY_SUMMARY, 0x0020},
    {IDC_REPORT_ATTENDANCE_TOTALS, 0x0040},  {IDC_REPORT_SIGNATURE, 0x2000},
    {IDC_REPORT_ASSIGNMENT_BREAKDOWN, 0x0004}, {IDC_REPORT_STATISTICS, 0x0400},
    {IDC_REPORT_ALL_STUDENTS, 0x4000},       {IDC_REPORT_ONE_PER_PAGE, 0x8000},
};

class ReportOptionsTest : public ReportViewTest, protected ReportOptionsOwner {
protected:
    void SetUp() override
    {
        ReportViewTest::SetUp();
        ReadFixtureClass(ALGEBRA_CLASS);
        CreateOwner("Report Options owner");
    }

    void TearDown() override { DestroyOwner(); }
};

// The dialog shows every switch and the scale, the scale selected; which boxes are enabled
// follows the term layout.
TEST_F(ReportOptionsTest, ShowsTheSwitchesAndTheScale)
{
    gReportOptions = 0x0800 | 0x0008 | 0x2000 | 0x4000;
    gReportScale = 90;
    EditWith({[this](HWND dialog) {
        EXPECT_EQ(WindowText(dialog), "Report Options");
        EXPECT_EQ(GetParent(dialog), window_);
        EXPECT_TRUE(GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
        for (const Box& box : BOXES)
            EXPECT_EQ(IsChecked(dialog, box.id), (gReportOptions & box.bit) != 0) << box.id;
        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_REPORT_SCALE)), "90");
        EXPECT_TRUE(HasFocusAllSelected(dialog, IDC_REPORT_SCALE));
        // Four quarters: all enabled.
        for (int id : {IDC_REPORT_ALL_TERMS, IDC_REPORT_SEMESTER, IDC_REPORT_YEAR,
                       IDC_REPORT_GRADES_SUMMARY})
            EXPECT_TRUE(IsEnabled(dialog, id)) << id;
        ClickButton(dialog, IDCANCEL);
    }});

    struct Layout {
        int16_t lastTerm;
        bool allTerms, semester;
    };
    for (const Layout& layout : {Layout{LAYOUT_ONE_TERM, false, false},
                                 Layout{LAYOUT_SEMESTERS, true, false},
                                 Layout{LAYOUT_TRIMESTERS, true, false},
                                 Layout{LAYOUT_SIX_TERMS, true, true}}) {
        SCOPED_TRACE(layout.lastTerm);
        gClassHeader.lastTermIndex = layout.lastTerm;
        gCurrentTerm = 0;
        EditWith({[&layout](HWND dialog) {
            EXPECT_EQ(IsEnabled(dialog, IDC_REPORT_ALL_TERMS), layout.allTerms);
            EXPECT_EQ(IsEnabled(dialog, IDC_REPORT_YEAR), layout.allTerms);
            EXPECT_EQ(IsEnabled(dialog, IDC_REPORT_GRADES_SUMMARY), layout.allTerms);
            EXPECT_EQ(IsEnabled(dialog, IDC_REPORT_SEMESTER), layout.semester);
            EXPECT_TRUE(IsEnabled(dialog, IDC_REPORT_CLASS_BREAKDOWN));
            ClickButton(dialog, IDCANCEL);
        }});
    }
}

// OK stores each box into its bit, keeps the bits no box shows, takes the scale into the
// report scale and the class's page scale, and marks the class even without a change.
TEST_F(ReportOptionsTest, OkStoresTheSwitchesAndTheScale)
{
    gReportOptions = 0x0010 | 0x0100 | 0x0200 | 0x1000 | 0x0001;
    EditWith({[](HWND dialog) {
        ClickButton(dialog, IDC_REPORT_YEAR);          // off
        ClickButton(dialog, IDC_REPORT_SEMESTER);      // on
        ClickButton(dialog, IDC_REPORT_ONE_PER_PAGE);  // on
        TypeInto(dialog, IDC_REPORT_SCALE, "85");
        ClickButton(dialog, IDOK);
    }});
    EXPECT_EQ(gReportOptions, 0x0010 | 0x0100 | 0x0200 | 0x1000 | 0x0002 | 0x8000);
    EXPECT_EQ(gReportScale, 85u);
    EXPECT_EQ(gPageSettings.scale, 85);
    EXPECT_EQ(gClassModified, 1u);
    // The edit is ended and the undo step taken before the dialog, the view laid out after.
    EXPECT_EQ(services_.Names(), (std::vector<std::string>{"clear", "commit", "undo options",
                                                           "layout", "repaint"}));
    for (const FakeWindowServices::Call& call : services_.calls) {
        HWND expected = call.what == "undo options" ? nullptr : window_;
        EXPECT_EQ(call.window, expected) << call.what;
    }

    gClassModified = 0;
    EditWith({[](HWND dialog) { ClickButton(dialog, IDOK); }});
    EXPECT_EQ(gClassModified, 1u);
    EXPECT_EQ(gReportScale, 85u);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
}

// Scales outside 50 to 150, letters, and more than 115 in portrait are refused with their
// message captioned "Report Options", the field selected and the dialog open; 116 is taken in
// landscape.
TEST_F(ReportOptionsTest, RefusedScalesKeepTheDialogOpen)
{
    struct Case {
        const char* typed;
        uint16_t orientation;
        const char* message;   // null: accepted
    };
    const Case cases[] = {
        {"49", ORIENTATION_PORTRAIT, RANGE_MESSAGE},
        {"151", ORIENTATION_LANDSCAPE, RANGE_MESSAGE},
        {"abc", ORIENTATION_PORTRAIT, RANGE_MESSAGE},
        {"", ORIENTATION_PORTRAIT, RANGE_MESSAGE},
        {"116", ORIENTATION_PORTRAIT, PORTRAIT_MESSAGE},
        {"116", 3, PORTRAIT_MESSAGE},
        {"115", ORIENTATION_PORTRAIT, nullptr},
        {"116", ORIENTATION_LANDSCAPE, nullptr},
        {"150", ORIENTATION_LANDSCAPE, nullptr},
        {"50", ORIENTATION_PORTRAIT, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in orientation " + std::to_string(c.orientation));
        gPageSettings.orientation = c.orientation;
        gReportScale = 100;
        gPageSettings.scale = 100;
        uint16_t options = gReportOptions;
        TestPlatform().messageBoxes.clear();
        std::vector<DialogStep> steps = {[&c](HWND dialog) {
            TypeInto(dialog, IDC_REPORT_SCALE, c.typed);
            ClickButton(dialog, IDC_REPORT_CLASS_BREAKDOWN);
            ClickButton(dialog, IDOK);
        }};
        if (c.message != nullptr) {
            steps.push_back([&c](HWND dialog) {
                EXPECT_TRUE(IsWindowVisible(dialog));
                EXPECT_TRUE(HasFocusAllSelected(dialog, IDC_REPORT_SCALE));
                EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_REPORT_SCALE)), c.typed);
                ClickButton(dialog, IDCANCEL);
            });
        }
        EditWith(steps);
        if (c.message != nullptr) {
            ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
            EXPECT_EQ(TestPlatform().messageBoxes[0].text, c.message);
            EXPECT_EQ(TestPlatform().messageBoxes[0].caption, "Report Options");
            EXPECT_EQ(TestPlatform().messageBoxes[0].flags,
                      static_cast<unsigned>(MSGBOX_ICONSTOP));
            EXPECT_EQ(gReportScale, 100u);
            EXPECT_EQ(gReportOptions, options);
        } else {
            EXPECT_TRUE(TestPlatform().messageBoxes.empty());
            EXPECT_EQ(gReportScale, static_cast<uint32_t>(atoi(c.typed)));
            EXPECT_EQ(gPageSettings.scale, atoi(c.typed));
            EXPECT_EQ(gReportOptions, options ^ 0x0008);
        }
    }
}

// Cancel changes nothing, but the undo step was taken; the view is laid out again with the
// options in force either way.
TEST_F(ReportOptionsTest, CancelKeepsTheOptionsAndTheViewFollowsThem)
{
    gReportOptions = 0;
    LayOutReportView(VIEW_CLASS_GRADES);
    EditWith({[](HWND dialog) {
        ClickButton(dialog, IDC_REPORT_ALL_TERMS);
        TypeInto(dialog, IDC_REPORT_SCALE, "60");
        ClickButton(dialog, IDCANCEL);
    }});
    EXPECT_EQ(gReportOptions, 0);
    EXPECT_EQ(gReportScale, 100u);
    EXPECT_EQ(gClassModified, 0u);
    EXPECT_EQ(services_.Names(), (std::vector<std::string>{"clear", "commit", "undo options",
                                                           "layout", "repaint"}));

    // A smaller scale makes the pages on screen larger for the same font.
    int before = gGridLayout.pageHeight;
    EditWith({[](HWND dialog) {
        TypeInto(dialog, IDC_REPORT_SCALE, "50");
        ClickButton(dialog, IDOK);
    }});
    EXPECT_EQ(gGridLayout.pageHeight, before * 2);
}

// A cell edit that refuses its text stops the command before the dialog and the undo step.
TEST_F(ReportOptionsTest, ARefusedCellEditStopsTheCommand)
{
    services_.commitAnswer = 1;
    gReportOptions = 0x0008;
    EditWith({});
    EXPECT_EQ(services_.Names(), (std::vector<std::string>{"clear", "commit"}));
    EXPECT_EQ(gReportOptions, 0x0008);
    EXPECT_EQ(gClassModified, 0u);
}

}  // namespace
