// Reports > Assign Seats driven for real: the SEATING dialog opened by command 105 over the
// main window, typed into and clicked by a timer while the test checks what it shows, what
// it refuses and what the chart holds afterwards.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/resources/resource.h"
#include "app/ui/main_window.h"
#include "app/ui/seating_chart.h"
#include "app/ui/seating_dialog.h"
#include "app/ui/undo.h"
#include "app/window_base/ui_seams.h"
#include "tests/common/class_fill.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/class_fixture.h"
#include "tests/ui/dialog_driver.h"
#include "tests/ui/fake_ui_seams.h"
#include "tests/ui/window_test.h"

namespace {

const char ROWS_MESSAGE[] = "The number of rows must be between 1 and 20.";
const char COLUMNS_MESSAGE[] = "The number of columns must be between 1 and 20.";
const char SIZE_MESSAGE[] =
    "The number of rows and columns in your seating chart does not provide enough seats for "
    "all of the students in this class.";
const char SEATS_MESSAGE[] =
    "The number of seats in your seating chart does not provide enough seats for all of the "
    "students in this class.";

class SeatingDialogTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CreateWindowUnderTest();
        OpenFixtureClass(window_, ALGEBRA_CLASS);
        gViewMode = VIEW_SEATING_CHART;
        gClassModified = 0;
    }

    void AssignSeatsWith(const std::vector<DialogStep>& steps)
    {
        RunDialogScript(
            [this] { SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDM_ASSIGN_SEATS, 0), 0); },
            steps);
    }
};

// The dialog opens over the window with the chart's size, "Assign students to seats"
// checked and random order chosen, the rows selected; Cancel changes nothing.
TEST_F(SeatingDialogTest, OpensWithTheChartSizeAndCancelChangesNothing)
{
    SeatingChart before = gSeatingChart;
    AssignSeatsWith({[this](HWND dialog) {
        EXPECT_EQ(WindowText(dialog), "Assign Seats");
        EXPECT_EQ(GetParent(dialog), window_);
        EXPECT_TRUE(GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
        RECT main, box;
        GetWindowRect(window_, &main);
        GetWindowRect(dialog, &box);
        EXPECT_EQ(box.left, main.left + ((main.right - main.left) - (box.right - box.left)) / 2);
        EXPECT_EQ(box.top, main.top + ((main.bottom - main.top) - (box.bottom - box.top)) / 3);

        EXPECT_TRUE(IsChecked(dialog, IDC_SEATING_ASSIGN));
        EXPECT_FALSE(IsChecked(dialog, IDC_SEATING_ALPHABETICAL));
        EXPECT_TRUE(IsChecked(dialog, IDC_SEATING_RANDOM));
        EXPECT_TRUE(IsEnabled(dialog, IDC_SEATING_ALPHABETICAL));
        EXPECT_TRUE(IsEnabled(dialog, IDC_SEATING_RANDOM));
        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_SEATING_ROWS)), "4");
        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_SEATING_COLUMNS)), "4");
        EXPECT_TRUE(HasFocusAllSelected(dialog, IDC_SEATING_ROWS));
        TypeInto(dialog, IDC_SEATING_ROWS, "9");
        ClickButton(dialog, IDCANCEL);
    }});
    EXPECT_EQ(memcmp(&before, &gSeatingChart, sizeof before), 0);
    EXPECT_EQ(gClassModified, 0u);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
}

// Each refused size shows its message titled "Assign Seats" with the stop icon, puts the
// focus on the field with its text selected, and keeps the dialog open.
TEST_F(SeatingDialogTest, RefusedSizesAreNamedAndTheFieldSelected)
{
    struct Case {
        const char* rows;
        const char* columns;
        int students;
        int unavailable;   // seats made unavailable from the top left, row by row
        const char* message;
        int field;
    };
    const Case cases[] = {
        {"0", "4", 11, 0, ROWS_MESSAGE, IDC_SEATING_ROWS},
        {"21", "4", 11, 0, ROWS_MESSAGE, IDC_SEATING_ROWS},
        {"abc", "4", 11, 0, ROWS_MESSAGE, IDC_SEATING_ROWS},
        {"", "4", 11, 0, ROWS_MESSAGE, IDC_SEATING_ROWS},
        {"4", "25", 11, 0, COLUMNS_MESSAGE, IDC_SEATING_COLUMNS},
        {"4", "-3", 11, 0, COLUMNS_MESSAGE, IDC_SEATING_COLUMNS},
        {"5", "5", 30, 0, SIZE_MESSAGE, IDC_SEATING_ROWS},
        {"6", "6", 30, 12, SEATS_MESSAGE, IDC_SEATING_ROWS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rows) + " by " + c.columns);
        ResetToNewClass();
        AddStudents(c.students);
        for (int i = 0; i < c.unavailable; i++)
            gSeatingChart.seat[i / 6][i % 6] = SEAT_UNAVAILABLE;
        SeatingChart before = gSeatingChart;
        TestPlatform().messageBoxes.clear();
        AssignSeatsWith({
            [&c](HWND dialog) {
                TypeInto(dialog, IDC_SEATING_ROWS, c.rows);
                TypeInto(dialog, IDC_SEATING_COLUMNS, c.columns);
                ClickButton(dialog, IDOK);
                const auto& boxes = TestPlatform().messageBoxes;
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].text, c.message);
                EXPECT_EQ(boxes[0].caption, "Assign Seats");
                EXPECT_EQ(boxes[0].flags, MSGBOX_ICONSTOP);
                EXPECT_EQ(boxes[0].owner, dialog);
                EXPECT_TRUE(IsWindowVisible(dialog));
                EXPECT_TRUE(HasFocusAllSelected(dialog, c.field));
            },
            [](HWND dialog) { ClickButton(dialog, IDCANCEL); },
        });
        EXPECT_EQ(memcmp(&before, &gSeatingChart, sizeof before), 0);
    }
}

// With "Assign students to seats" cleared the order buttons are disabled and OK only
// resizes the chart: the seats stay, those outside the new size kept in the table.
TEST_F(SeatingDialogTest, WithoutAssigningOkOnlyResizes)
{
    SeatingChart before = gSeatingChart;
    AssignSeatsWith({[](HWND dialog) {
        ClickButton(dialog, IDC_SEATING_ASSIGN);
        EXPECT_FALSE(IsChecked(dialog, IDC_SEATING_ASSIGN));
        EXPECT_FALSE(IsEnabled(dialog, IDC_SEATING_ALPHABETICAL));
        EXPECT_FALSE(IsEnabled(dialog, IDC_SEATING_RANDOM));
        ClickButton(dialog, IDC_SEATING_ASSIGN);
        EXPECT_TRUE(IsEnabled(dialog, IDC_SEATING_ALPHABETICAL));
        EXPECT_TRUE(IsEnabled(dialog, IDC_SEATING_RANDOM));
        ClickButton(dialog, IDC_SEATING_ASSIGN);
        TypeInto(dialog, IDC_SEATING_ROWS, "3");
        TypeInto(dialog, IDC_SEATING_COLUMNS, "6");
        ClickButton(dialog, IDOK);
    }});
    EXPECT_EQ(gSeatingChart.rows, 3);
    EXPECT_EQ(gSeatingChart.columns, 6);
    EXPECT_EQ(memcmp(before.seat, gSeatingChart.seat, sizeof before.seat), 0);
    EXPECT_EQ(gAssignSeats, 0u);
    EXPECT_EQ(gClassModified, 1u);
}

// OK in alphabetical order seats every student: the first name in order at the bottom left.
TEST_F(SeatingDialogTest, OkInAlphabeticalOrderSeatsEveryone)
{
    CopyStringSafe(gStudents[6].name, "Aaronson, Bea");
    SeatingChart before = gSeatingChart;
    AssignSeatsWith({[](HWND dialog) {
        ClickButton(dialog, IDC_SEATING_ALPHABETICAL);
        EXPECT_FALSE(IsChecked(dialog, IDC_SEATING_RANDOM));
        TypeInto(dialog, IDC_SEATING_ROWS, "5");
        TypeInto(dialog, IDC_SEATING_COLUMNS, "3");
        ClickButton(dialog, IDOK);
    }});
    EXPECT_EQ(gAssignSeats, 1u);
    EXPECT_EQ(gSeatsAlphabetical, 1u);
    EXPECT_EQ(gSeatsRandom, 0u);
    EXPECT_EQ(gSeatingChart.rows, 5);
    EXPECT_EQ(gSeatingChart.columns, 3);
    EXPECT_EQ(gSeatingChart.seat[4][0], 6);   // Aaronson
    EXPECT_EQ(gSeatingChart.seat[3][0], 0);   // Alvarez
    for (int s = 0; s < ALGEBRA_STUDENTS; s++) {
        int row, column;
        FindSeatOfStudent(s, &row, &column);
        EXPECT_GE(row, 0) << s;
        EXPECT_LT(row, 5);
        EXPECT_LT(column, 3);
    }
    EXPECT_EQ(gClassModified, 1u);

    // One undo step gives back the chart as it was, its size with it.
    EXPECT_EQ(gUndo.kind, UNDO_SEATING);
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDM_UNDO, 0), 0);
    EXPECT_EQ(memcmp(&before, &gSeatingChart, sizeof before), 0);
    EXPECT_EQ(gSeatingChart.rows, 4);
    EXPECT_EQ(gSeatingChart.columns, 4);
}

// F1 and right clicks over the controls ask HTML Help for the pop-up with this dialog's
// topic table.
TEST_F(SeatingDialogTest, HelpPopsUpForItsControls)
{
    AssignSeatsWith({[](HWND dialog) {
        HWND rows = GetDlgItem(dialog, IDC_SEATING_ROWS);
        HELPINFO help = {};
        help.cbSize = sizeof help;
        help.iContextType = HELPINFO_WINDOW;
        help.iCtrlId = IDC_SEATING_ROWS;
        help.hItemHandle = rows;
        TestUiSeams().helpCalls.clear();
        SendMessageA(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
        HWND random = GetDlgItem(dialog, IDC_SEATING_RANDOM);
        SendMessageA(dialog, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(random), 0);
        ClickButton(dialog, IDCANCEL);
        const auto& calls = TestUiSeams().helpCalls;
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].caller, rows);
        EXPECT_EQ(calls[0].command, HH_TP_HELP_WM_HELP_COMMAND);
        EXPECT_EQ(calls[1].caller, random);
        EXPECT_EQ(calls[1].command, HH_TP_HELP_CONTEXTMENU_COMMAND);
        for (const auto& call : calls) {
            EXPECT_EQ(call.file, gHelpFilePath);
            EXPECT_EQ(call.data, reinterpret_cast<DWORD_PTR>(SEATING_HELP_TOPICS));
        }
    }});
    const uint32_t expected[][2] = {{560, 742}, {562, 740}, {561, 740}, {564, 741}, {563, 741},
                                    {565, 743}, {566, 744}, {1, 745},   {2, 746},   {0, 0}};
    for (size_t i = 0; i < sizeof expected / sizeof expected[0]; i++) {
        EXPECT_EQ(SEATING_HELP_TOPICS[i].controlId, expected[i][0]);
        EXPECT_EQ(SEATING_HELP_TOPICS[i].topicId, expected[i][1]);
    }
}

}  // namespace
