// Edit > Curve Assignment driven for real: the Curve dialog opened by command 47 over the
// main window, what it shows and refuses, what it stores in the assignment's column, and
// the undo step that gives the column back.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/model/class_tables.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/resources/resource.h"
#include "app/ui/curve_dialog.h"
#include "app/ui/grid_layout.h"
#include "app/ui/main_window.h"
#include "app/ui/selection.h"
#include "app/ui/undo.h"
#include "tests/common/class_fill.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/class_fixture.h"
#include "tests/ui/dialog_driver.h"
#include "tests/ui/fake_ui_seams.h"
#include "tests/ui/window_test.h"

namespace {

const int SLOT = 2;
const int EXCUSED = static_cast<ScoreValue>(SCORE_CODE_EXCUSED);
const char AVERAGE_AT_AN_END[] =
    "The current average score must be above the current low score and below the current "
    "high score.";

class CurveDialogTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CreateWindowUnderTest();
        ResetToNewClass();
        ClearUndo();
        term_ = CurrentTerm();
        AddStudents(5);
        Assignment& quiz = gAssignments[term_][SLOT];
        CopyStringSafe(quiz.name, "Quiz 3");
        quiz.category = 1;
        quiz.pointsPossible = 10;
        CopyStringSafe(gCategorySets[term_].categories[1].name, "Quizzes");
        SetColumn({50, 70, 90, EXCUSED, SCORE_EMPTY});
        gViewMode = VIEW_GRADEBOOK;
        gSelectedAssignment = SLOT;
        gClassModified = 0;
        TestPlatform().messageBoxes.clear();
    }

    void TearDown() override
    {
        gSelectedAssignment = -1;
        WindowTest::TearDown();
    }

    void SetColumn(std::initializer_list<int> cells)
    {
        int s = 0;
        for (int cell : cells)
            gScores[s++][term_][SLOT] = static_cast<ScoreValue>(cell);
    }

    std::vector<int> Column() const
    {
        std::vector<int> cells;
        for (int s = 0; s < 5; s++)
            cells.push_back(gScores[s][term_][SLOT]);
        return cells;
    }

    void CurveWith(const std::vector<DialogStep>& steps)
    {
        RunDialogScript(
            [this] {
                SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDM_CURVE_ASSIGNMENT, 0), 0);
            },
            steps);
    }

    int term_ = 0;
};

std::string Field(HWND dialog, int id)
{
    return WindowText(GetDlgItem(dialog, id));
}

// The Part's example: 5, 7 and 9 of 10 points become 6, 8 and 10; "exc" and the blank stay;
// one Undo gives the column back byte for byte.
TEST_F(CurveDialogTest, CurvesTheColumnAndUndoGivesItBack)
{
    ScoreValue before[MAX_STUDENTS];
    for (int s = 0; s < MAX_STUDENTS; s++)
        before[s] = gScores[s][term_][SLOT];
    CurveWith({[](HWND dialog) {
        EXPECT_EQ(WindowText(dialog), "Curve Assignment");
        EXPECT_TRUE(GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
        EXPECT_EQ(Field(dialog, IDC_CURVE_NAME), "Quiz 3");
        EXPECT_EQ(Field(dialog, IDC_CURVE_CATEGORY), "Quizzes");
        EXPECT_EQ(Field(dialog, IDC_CURVE_POINTS), "10 points");
        EXPECT_EQ(Field(dialog, IDC_CURVE_HIGH), "9");
        EXPECT_EQ(Field(dialog, IDC_CURVE_LOW), "5");
        EXPECT_EQ(Field(dialog, IDC_CURVE_AVERAGE), "7");
        EXPECT_EQ(Field(dialog, IDC_CURVE_NEW_HIGH), "10");
        EXPECT_EQ(Field(dialog, IDC_CURVE_NEW_LOW), "6");
        EXPECT_EQ(Field(dialog, IDC_CURVE_NEW_AVERAGE), "8");
        EXPECT_TRUE(IsChecked(dialog, IDC_CURVE_ROUND));
        EXPECT_TRUE(HasFocusAllSelected(dialog, IDC_CURVE_NEW_HIGH));
        ClickButton(dialog, IDOK);
    }});
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    EXPECT_EQ(Column(), (std::vector<int>{60, 80, 100, EXCUSED, SCORE_EMPTY}));
    EXPECT_EQ(gClassModified, 1u);
    EXPECT_EQ(gUndo.kind, UNDO_CURVE);

    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDM_UNDO, 0), 0);
    for (int s = 0; s < MAX_STUDENTS; s++)
        ASSERT_EQ(gScores[s][term_][SLOT], before[s]) << s;
}

// A new low of 7 lifts 5 to 7; a score at the average takes the new average; without
// rounding the tenths stay. Cancel changes nothing.
TEST_F(CurveDialogTest, TypedValuesAndCancel)
{
    CurveWith({[](HWND dialog) {
        TypeInto(dialog, IDC_CURVE_NEW_LOW, "7");
        ClickButton(dialog, IDOK);
    }});
    EXPECT_EQ(Column(), (std::vector<int>{70, 80, 100, EXCUSED, SCORE_EMPTY}));

    SetColumn({50, 70, 90, 75});
    CurveWith({[](HWND dialog) {
        ClickButton(dialog, IDC_CURVE_ROUND);
        TypeInto(dialog, IDC_CURVE_NEW_HIGH, "9.5");
        ClickButton(dialog, IDOK);
    }});
    // Average (50 + 70 + 90 + 75) / 4 = 71.25, shown as 7.1 and left so: the map goes
    // through 71.25, upper ratio 15/18.75, lower ratio 20/21.25, each product cut toward
    // zero (70 moves down by 1.18).
    EXPECT_EQ(Column(), (std::vector<int>{60, 79, 95, 83, SCORE_EMPTY}));

    std::vector<int> kept = Column();
    gClassModified = 0;
    CurveWith({[](HWND dialog) {
        TypeInto(dialog, IDC_CURVE_NEW_LOW, "1");
        ClickButton(dialog, IDCANCEL);
    }});
    EXPECT_EQ(Column(), kept);
    EXPECT_EQ(gClassModified, 0u);
}

// Each refused field shows its message titled "Curve Assignment" with the stop icon, keeps
// the dialog open with that field focused and selected, and stores nothing. The current
// high, low and average are checked as the new ones are.
TEST_F(CurveDialogTest, RefusesEachFieldWithItsMessage)
{
    CopyStringSafe(gSpecialScores[0].text, "exc");
    struct Case {
        int field;
        const char* text;
        const char* message;
        int focus;
    };
    const Case cases[] = {
        {IDC_CURVE_NEW_HIGH, "", "The new high score must be a decimal between 0 and 1000.",
         IDC_CURVE_NEW_HIGH},
        {IDC_CURVE_NEW_HIGH, "1000.1",
         "The new high score must be a decimal between 0 and 1000.", IDC_CURVE_NEW_HIGH},
        {IDC_CURVE_NEW_LOW, "exc", "The new low score must be a decimal between 0 and 1000.",
         IDC_CURVE_NEW_LOW},
        {IDC_CURVE_NEW_AVERAGE, "abc",
         "The new average score must be a decimal between 0 and 1000.", IDC_CURVE_NEW_AVERAGE},
        {IDC_CURVE_HIGH, "", "The current high score must be a decimal between 0 and 1000.",
         IDC_CURVE_HIGH},
        {IDC_CURVE_LOW, "exc", "The current low score must be a decimal between 0 and 1000.",
         IDC_CURVE_LOW},
        {IDC_CURVE_AVERAGE, "1000.1",
         "The current average score must be a decimal between 0 and 1000.",
         IDC_CURVE_AVERAGE},
        {IDC_CURVE_LOW, "9", "This assignment cannot be curved since all scores are the same.",
         IDC_CURVE_NEW_HIGH},
        {IDC_CURVE_LOW, "9.5", "The current high score must be greater than the current low score.",
         IDC_CURVE_HIGH},
        {IDC_CURVE_AVERAGE, "9.1",
         "The current average score must be between the current high and low scores.",
         IDC_CURVE_AVERAGE},
        {IDC_CURVE_AVERAGE, "4.9",
         "The current average score must be between the current high and low scores.",
         IDC_CURVE_AVERAGE},
        // At the low or the high, a side of the map has no width.
        {IDC_CURVE_AVERAGE, "5", AVERAGE_AT_AN_END, IDC_CURVE_AVERAGE},
        {IDC_CURVE_AVERAGE, "9", AVERAGE_AT_AN_END, IDC_CURVE_AVERAGE},
        {IDC_CURVE_NEW_LOW, "10", "The new high score must be greater than the new low score.",
         IDC_CURVE_NEW_HIGH},
        {IDC_CURVE_NEW_AVERAGE, "10",
         "The new average score must be between the new high and low scores.",
         IDC_CURVE_NEW_AVERAGE},
        {IDC_CURVE_NEW_AVERAGE, "6",
         "The new average score must be between the new high and low scores.",
         IDC_CURVE_NEW_AVERAGE},
    };
    std::vector<int> before = Column();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " \"" + c.text + "\"");
        TestPlatform().messageBoxes.clear();
        CurveWith({
            [&c](HWND dialog) {
                TypeInto(dialog, c.field, c.text);
                ClickButton(dialog, IDOK);
                ExpectFieldRefused(dialog, c.message, "Curve Assignment", c.focus);
            },
            [](HWND dialog) { ClickButton(dialog, IDCANCEL); },
        });
        EXPECT_EQ(Column(), before);
    }
}

// A current low edited above a real score, so that the score would fall below 0: it takes
// 0, never a code.
TEST_F(CurveDialogTest, EditedCurrentValuesNeverGiveCodes)
{
    CurveWith({[](HWND dialog) {
        TypeInto(dialog, IDC_CURVE_LOW, "6.9");
        TypeInto(dialog, IDC_CURVE_NEW_LOW, "0");
        ClickButton(dialog, IDOK);
    }});
    // 8 + (5 - 7) x 80 would be far below 0.
    EXPECT_EQ(Column(), (std::vector<int>{0, 80, 100, EXCUSED, SCORE_EMPTY}));
}

// Thirty scores of 9.5 and one of 9.4: the average shown is 9.5, the high. Left as shown,
// the curve measures on the exact average (9.497), so the thirty reach the new high of 10
// and the one the new low of 9.6. An average typed at the low is refused.
TEST_F(CurveDialogTest, AnAverageShownAtTheHighCurvesOnTheExactAverage)
{
    AddStudents(31);
    for (int s = 0; s < 31; s++)
        gScores[s][term_][SLOT] = static_cast<ScoreValue>(s < 30 ? 95 : 94);
    CurveWith({[](HWND dialog) {
        EXPECT_EQ(Field(dialog, IDC_CURVE_HIGH), "9.5");
        EXPECT_EQ(Field(dialog, IDC_CURVE_LOW), "9.4");
        EXPECT_EQ(Field(dialog, IDC_CURVE_AVERAGE), "9.5");
        TypeInto(dialog, IDC_CURVE_NEW_LOW, "9.6");
        TypeInto(dialog, IDC_CURVE_NEW_AVERAGE, "9.8");
        ClickButton(dialog, IDC_CURVE_ROUND);
        ClickButton(dialog, IDOK);
    }});
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    for (int s = 0; s < 30; s++)
        EXPECT_EQ(gScores[s][term_][SLOT], 100) << s;
    EXPECT_EQ(gScores[30][term_][SLOT], 96);

    for (int s = 0; s < 31; s++)
        gScores[s][term_][SLOT] = static_cast<ScoreValue>(s < 30 ? 95 : 94);
    CurveWith({
        [](HWND dialog) {
            TypeInto(dialog, IDC_CURVE_AVERAGE, "9.4");
            ClickButton(dialog, IDOK);
            ExpectFieldRefused(dialog, AVERAGE_AT_AN_END, "Curve Assignment", IDC_CURVE_AVERAGE);
        },
        [](HWND dialog) { ClickButton(dialog, IDCANCEL); },
    });
    EXPECT_EQ(gScores[0][term_][SLOT], 95);
}

// A column that cannot be curved says why, titled "Curve Assignment" with the stop icon,
// and the dialog does not open.
TEST_F(CurveDialogTest, ColumnsThatCannotBeCurved)
{
    struct Case {
        std::vector<int> cells;
        const char* message;
    };
    const Case cases[] = {
        {{EXCUSED, SCORE_EMPTY, SCORE_EMPTY},
         "This assignment cannot be curved since there are no numeric scores."},
        {{EXCUSED, 70, SCORE_EMPTY},
         "This assignment cannot be curved since there is only one numeric score."},
        {{100, 100, EXCUSED}, "This assignment cannot be curved since all scores are the same."},
    };
    for (const Case& c : cases) {
        for (int s = 0; s < 5; s++)
            gScores[s][term_][SLOT] = static_cast<ScoreValue>(
                s < static_cast<int>(c.cells.size()) ? c.cells[s] : SCORE_EMPTY);
        TestPlatform().messageBoxes.clear();
        CurveWith({});
        const auto& boxes = TestPlatform().messageBoxes;
        ASSERT_EQ(boxes.size(), 1u) << c.message;
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].caption, "Curve Assignment");
        EXPECT_EQ(boxes[0].flags, MSGBOX_ICONSTOP);
        EXPECT_EQ(boxes[0].owner, window_);
    }
}

// In the Assignment Scores report the curve takes the assignment of the page at the top of
// the window: the k-th named one, k = top page / pages per assignment.
TEST_F(CurveDialogTest, AssignmentScoresViewCurvesThePageAtTheTop)
{
    CopyStringSafe(gAssignments[term_][0].name, "Essay");
    gAssignments[term_][0].pointsPossible = 20;
    CopyStringSafe(gAssignments[term_][5].name, "Test");
    gAssignments[term_][5].pointsPossible = 50;
    for (int s = 0; s < 5; s++)
        gScores[s][term_][5] = static_cast<ScoreValue>(100 + 50 * s);
    gSelectedAssignment = -1;
    ShowReportView(window_, VIEW_ASSIGNMENT_SCORES);
    const char* expected[] = {"Essay", "Quiz 3", "Test"};
    for (int k : {1, 2}) {
        // The top of the window inside the first page of the k-th assignment.
        gScrollState.firstRow = gGridLayout.pageHeight * k / gScrollState.verticalStep + 1;
        std::string name = expected[k];
        CurveWith({[&name](HWND dialog) {
            EXPECT_EQ(Field(dialog, IDC_CURVE_NAME), name);
            ClickButton(dialog, IDCANCEL);
        }});
    }

    // No assignment at all: nothing happens.
    for (int a = 0; a < MAX_ASSIGNMENTS; a++)
        ClearAssignmentSlot(term_, a);
    gScrollState.firstRow = 0;
    TestPlatform().messageBoxes.clear();
    CurveWith({});
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    gViewMode = VIEW_GRADEBOOK;
}

TEST_F(CurveDialogTest, PopupHelpOfTheFields)
{
    CurveWith({[](HWND dialog) {
        TestUiSeams().Reset();
        HWND control = AskHelpOver(dialog, IDC_CURVE_NEW_AVERAGE);
        ASSERT_EQ(TestUiSeams().helpCalls.size(), 2u);
        EXPECT_EQ(TestUiSeams().helpCalls[0].caller, control);
        ExpectHelpTopics(TestUiSeams().helpCalls[0].data,
                         {{604, 760}, {605, 761}, {607, 762}, {608, 763}, {610, 764},
                          {611, 765}, {612, 766}, {IDOK, 767}, {IDCANCEL, 768}, {0, 0}});
        ClickButton(dialog, IDCANCEL);
    }});
}

}  // namespace
