// The Letter Grades, Scores and Attendance pages of Gradebook Options driven for real on the
// sheet that command 70 opens: what they show, what each preset fills, what they refuse with
// the page kept, and what OK stores (nothing before it).
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/resources/resource.h"
#include "app/ui/main_window.h"
#include "app/ui/undo.h"
#include "tests/common/class_fill.h"
#include "tests/model/class_pattern.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/class_fixture.h"
#include "tests/ui/dialog_driver.h"
#include "tests/ui/fake_ui_seams.h"
#include "tests/ui/window_test.h"

namespace {

const int LETTER_GRADES_PAGE = 3;
const int SCORES_PAGE = 4;
const int ATTENDANCE_PAGE = 5;

class GradeScalePagesTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CreateWindowUnderTest();
        ResetToNewClass();
        ClearUndo();
        AddStudents(3);
        gViewMode = VIEW_GRADEBOOK;
        gClassModified = 0;
        TestPlatform().messageBoxes.clear();
    }

    // Opens the sheet on the page and runs the steps on the page; the sheet itself is the
    // step's second argument.
    void OnPage(int index, const std::vector<std::function<void(HWND sheet, HWND page)>>& steps)
    {
        std::vector<DialogStep> dialogSteps;
        for (const auto& step : steps) {
            dialogSteps.push_back([index, step](HWND sheet) {
                EXPECT_TRUE(SelectSheetPage(sheet, index));
                step(sheet, CurrentSheetPage(sheet));
            });
        }
        RunDialogScript(
            [this] {
                SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDM_GRADEBOOK_OPTIONS, 0), 0);
            },
            dialogSteps);
    }
};

std::string TextOf(HWND page, int id)
{
    return WindowText(GetDlgItem(page, id));
}

// A refused field of a page: the message over the page, the page kept on show.
void ExpectRefused(HWND sheet, HWND page, const char* message, const char* caption, int field,
                   unsigned icon = MSGBOX_ICONSTOP)
{
    ExpectFieldRefused(page, message, caption, field, icon);
    EXPECT_TRUE(IsWindowVisible(sheet));
    EXPECT_EQ(CurrentSheetPage(sheet), page);
}

void PressOk(HWND sheet)
{
    PressSheetButton(sheet, PSBTN_OK);
}

void PressCancel(HWND sheet)
{
    PressSheetButton(sheet, PSBTN_CANCEL);
}

// The three pages follow School Year, Categories and Grading on the sheet's tabs.
TEST_F(GradeScalePagesTest, PagesThreeToFiveOfTheSheet)
{
    OnPage(ATTENDANCE_PAGE, {[](HWND sheet, HWND) {
        HWND tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
        const char* titles[] = {"Letter Grades", "Scores", "Attendance"};
        for (int i = 0; i < 3; i++) {
            char text[32] = "";
            TCITEMA item = {};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            SendMessageA(tabs, TCM_GETITEMA, LETTER_GRADES_PAGE + i,
                         reinterpret_cast<LPARAM>(&item));
            EXPECT_STREQ(text, titles[i]);
        }
        PressCancel(sheet);
    }});
}

// ---- Letter Grades ----

struct Preset {
    int button;
    std::vector<std::string> names;      // rows 0 to 12
    std::vector<std::string> percents;   // rows 0 to 11
};

const Preset PRESETS[] = {
    {IDC_PRESET_STANDARD,
     {"A+", "A", "A-", "B+", "B", "B-", "C+", "C", "C-", "D+", "D", "D-", "F"},
     {"97.0", "93.0", "90.0", "87.0", "83.0", "80.0", "77.0", "73.0", "70.0", "67.0", "63.0",
      "60.0"}},
    {IDC_PRESET_PASS_FAIL,
     {"Pass", "", "", "", "", "", "", "", "", "", "", "", "Fail"},
     {"75.0", "", "", "", "", "", "", "", "", "", "", ""}},
    {IDC_PRESET_OSU,
     {"O", "S", "", "", "", "", "", "", "", "", "", "", "U"},
     {"90.0", "70.0", "", "", "", "", "", "", "", "", "", ""}},
};

// Each preset fills the page with its scale and gives the top grade the focus; nothing is
// stored until OK, and Cancel keeps the class's scale.
TEST_F(GradeScalePagesTest, PresetsFillThePageOnly)
{
    char letters[MAX_LETTER_GRADES][5];
    uint16_t cutoffs[MAX_GRADE_CUTOFFS];
    memcpy(letters, gGradeLetters, sizeof letters);
    memcpy(cutoffs, gGradeCutoffs, sizeof cutoffs);
    OnPage(LETTER_GRADES_PAGE, {[&](HWND sheet, HWND page) {
        EXPECT_EQ(WindowText(page), "Letter Grades");
        for (const Preset& preset : PRESETS) {
            SCOPED_TRACE(preset.names[0]);
            SetFocus(GetDlgItem(page, IDC_GRADE_PERCENT + 5));
            ClickButton(page, preset.button);
            for (int r = 0; r < 13; r++)
                EXPECT_EQ(TextOf(page, IDC_GRADE_NAME + r), preset.names[r]) << r;
            for (int r = 0; r < 12; r++)
                EXPECT_EQ(TextOf(page, IDC_GRADE_PERCENT + r), preset.percents[r]) << r;
            EXPECT_EQ(TextOf(page, IDC_GRADE_FLOOR), "0.0");
            EXPECT_EQ(GetFocus(), GetDlgItem(page, IDC_GRADE_NAME));
            EXPECT_EQ(memcmp(letters, gGradeLetters, sizeof letters), 0);
            EXPECT_EQ(memcmp(cutoffs, gGradeCutoffs, sizeof cutoffs), 0);
        }
        PressCancel(sheet);
    }});
    EXPECT_EQ(memcmp(letters, gGradeLetters, sizeof letters), 0);
    EXPECT_EQ(memcmp(cutoffs, gGradeCutoffs, sizeof cutoffs), 0);
    EXPECT_EQ(gClassModified, 0u);
}

// The page shows the class's scale from the top; a fifth character of a grade name cannot be
// typed.
TEST_F(GradeScalePagesTest, ShowsTheScaleFromTheTop)
{
    CopyStringSafe(gGradeLetters[12], "Top");
    gGradeCutoffs[11] = 955;
    gGradeCutoffs[10] = SCORE_EMPTY;
    OnPage(LETTER_GRADES_PAGE, {[](HWND sheet, HWND page) {
        EXPECT_EQ(TextOf(page, IDC_GRADE_NAME), "Top");
        EXPECT_EQ(TextOf(page, IDC_GRADE_PERCENT), "95.5");
        EXPECT_EQ(TextOf(page, IDC_GRADE_PERCENT + 1), "");
        EXPECT_EQ(TextOf(page, IDC_GRADE_NAME + 12), gGradeLetters[0]);
        EXPECT_EQ(TextOf(page, IDC_GRADE_FLOOR), "0.0");
        TypeInto(page, IDC_GRADE_NAME + 3, "ABCDE");
        EXPECT_EQ(TextOf(page, IDC_GRADE_NAME + 3), "ABCD");
        PressCancel(sheet);
    }});
}

// Pass-Fail then OK: grade 12 "Pass" from 75.0, grade 0 "Fail", every other name empty and
// every other cutoff unused; saved for classfile.py's reader (ui_pass_fail_class_check).
TEST_F(GradeScalePagesTest, PassFailStoredAndSaved)
{
    OnPage(LETTER_GRADES_PAGE, {[](HWND sheet, HWND page) {
        ClickButton(page, IDC_PRESET_PASS_FAIL);
        PressOk(sheet);
    }});
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    EXPECT_STREQ(gGradeLetters[12], "Pass");
    EXPECT_STREQ(gGradeLetters[0], "Fail");
    EXPECT_EQ(gGradeCutoffs[11], 750);
    for (int g = 1; g < 12; g++)
        EXPECT_STREQ(gGradeLetters[g], "") << g;
    for (int c = 0; c < 11; c++)
        EXPECT_EQ(gGradeCutoffs[c], SCORE_EMPTY) << c;
    EXPECT_EQ(gClassModified, 1u);
    EXPECT_EQ(gUndo.kind, UNDO_OPTIONS);

    const std::string output = OutputPath("pass_fail.tbk");
    DeleteFileA(output.c_str());
    TestUiSeams().fileDialogAnswers.push_back(output);
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDM_SAVE_AS, 0), 0);
    EXPECT_NE(GetFileAttributesA(output.c_str()), INVALID_FILE_ATTRIBUTES);
}

struct CutoffRefusal {
    const char* name;
    std::function<void(HWND page)> edit;
    const char* message;
    int field;
    unsigned icon;
};

// Every refusal of the page, each on the Standard scale with one change; captioned "Letter
// Grades"; the page is kept and nothing stored.
TEST_F(GradeScalePagesTest, LetterGradesRefusals)
{
    const char* const descending = "Letter grade percents must be in descending order.";
    auto clearAll = [](HWND p) {
        for (int r = 0; r < 13; r++)
            TypeInto(p, IDC_GRADE_NAME + r, "");
        for (int r = 0; r < 12; r++)
            TypeInto(p, IDC_GRADE_PERCENT + r, "");
    };
    const CutoffRefusal cases[] = {
        {"90, 80, 80",
         [](HWND p) {
             TypeInto(p, IDC_GRADE_PERCENT + 0, "90");
             TypeInto(p, IDC_GRADE_PERCENT + 1, "80");
             TypeInto(p, IDC_GRADE_PERCENT + 2, "80");
         },
         descending, IDC_GRADE_PERCENT + 2, MSGBOX_ICONSTOP},
        {"120.0 at the top", [](HWND p) { TypeInto(p, IDC_GRADE_PERCENT, "120.0"); },
         descending, IDC_GRADE_PERCENT, MSGBOX_ICONSTOP},
        {"a name without a percent", [](HWND p) { TypeInto(p, IDC_GRADE_PERCENT + 4, " "); },
         "Percents cannot be left blank unless the grade is also left blank.",
         IDC_GRADE_PERCENT + 4, MSGBOX_ICONSTOP},
        {"a percent without a name", [](HWND p) { TypeInto(p, IDC_GRADE_NAME + 4, ""); },
         "Grades cannot be left blank unless the percent is also left blank.",
         IDC_GRADE_NAME + 4, MSGBOX_ICONSTOP},
        {"no number", [](HWND p) { TypeInto(p, IDC_GRADE_PERCENT + 6, "7x"); },
         "Letter grade percents must be decimal numbers between 0 and 120.",
         IDC_GRADE_PERCENT + 6, MSGBOX_ICONSTOP},
        {"above 120", [](HWND p) { TypeInto(p, IDC_GRADE_PERCENT, "120.1"); },
         "Letter grade percents must be decimal numbers between 0 and 120.",
         IDC_GRADE_PERCENT, MSGBOX_ICONSTOP},
        {"no lowest grade", [](HWND p) { TypeInto(p, IDC_GRADE_NAME + 12, ""); },
         "You must provide a grade for students who do not earn a passing grade.",
         IDC_GRADE_NAME + 12, MSGBOX_ICONSTOP},
        {"all empty", clearAll,
         "All grades and percents are blank. You must provide at least one grade and percent.",
         IDC_GRADE_NAME, MSGBOX_ICONINFORMATION},
        {"only the lowest",
         [clearAll](HWND p) {
             clearAll(p);
             TypeInto(p, IDC_GRADE_NAME + 12, "F");
         },
         "You must provide at least one passing grade.", IDC_GRADE_NAME, MSGBOX_ICONSTOP},
    };
    for (const CutoffRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        ResetToNewClass();
        AddStudents(3);
        char letters[MAX_LETTER_GRADES][5];
        memcpy(letters, gGradeLetters, sizeof letters);
        TestPlatform().messageBoxes.clear();
        OnPage(LETTER_GRADES_PAGE, {[&c](HWND sheet, HWND page) {
            ClickButton(page, IDC_PRESET_STANDARD);
            c.edit(page);
            PressOk(sheet);
            ExpectRefused(sheet, page, c.message, "Letter Grades", c.field, c.icon);
            // Another tab is refused the same way.
            TestPlatform().messageBoxes.clear();
            EXPECT_FALSE(SelectSheetPage(sheet, 0));
            EXPECT_EQ(CurrentSheetPage(sheet), page);
            PressCancel(sheet);
        }});
        EXPECT_EQ(memcmp(letters, gGradeLetters, sizeof letters), 0);
    }
}

// 119.9 at the top is accepted, and an empty row between used rows is kept unused.
TEST_F(GradeScalePagesTest, AcceptedScales)
{
    OnPage(LETTER_GRADES_PAGE, {[](HWND sheet, HWND page) {
        ClickButton(page, IDC_PRESET_STANDARD);
        TypeInto(page, IDC_GRADE_PERCENT, "119.9");
        TypeInto(page, IDC_GRADE_NAME + 2, "");
        TypeInto(page, IDC_GRADE_PERCENT + 2, "");
        PressOk(sheet);
    }});
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    EXPECT_EQ(gGradeCutoffs[11], 1199);
    EXPECT_STREQ(gGradeLetters[10], "");
    EXPECT_EQ(gGradeCutoffs[9], SCORE_EMPTY);
    EXPECT_EQ(gGradeCutoffs[8], 870);
    EXPECT_STREQ(gGradeLetters[9], "B+");
}

// The display buttons by the two flags, and what each stores; with no button checked the
// flags stay.
TEST_F(GradeScalePagesTest, DisplayChoices)
{
    struct Case {
        uint16_t flags;
        int checked;   // 0: none
    };
    const Case cases[] = {{DISPLAY_SHOW_LETTERS, IDC_SHOW_PERCENT_AND_GRADE},
                          {0, IDC_SHOW_PERCENT_ONLY},
                          {DISPLAY_HIDE_PERCENTS | DISPLAY_SHOW_LETTERS, IDC_SHOW_GRADE_ONLY},
                          {DISPLAY_HIDE_PERCENTS, 0}};
    const uint16_t both = DISPLAY_HIDE_PERCENTS | DISPLAY_SHOW_LETTERS;
    for (const Case& c : cases) {
        for (const Case& chosen : cases) {
            gClassHeader.displayFlags =
                static_cast<uint16_t>((gClassHeader.displayFlags & ~both) | c.flags);
            uint16_t others = gClassHeader.displayFlags & ~both;
            OnPage(LETTER_GRADES_PAGE, {[&](HWND sheet, HWND page) {
                for (int id : {IDC_SHOW_PERCENT_AND_GRADE, IDC_SHOW_PERCENT_ONLY,
                               IDC_SHOW_GRADE_ONLY})
                    EXPECT_EQ(IsChecked(page, id), id == c.checked) << c.flags << " " << id;
                if (chosen.checked != 0)
                    ClickButton(page, chosen.checked);
                PressOk(sheet);
            }});
            uint16_t expected = chosen.checked != 0 ? chosen.flags : c.flags;
            EXPECT_EQ(gClassHeader.displayFlags, others | expected)
                << c.flags << " then " << chosen.checked;
        }
    }
}

// New cutoffs reach the grades of every term: a letter-grade score in a term that is not the
// current one is worth the middle of its band, (70.0 + 90.0) / 2 for "S" of O-S-U.
TEST_F(GradeScalePagesTest, NewCutoffsRegradeOtherTerms)
{
    gClassHeader.lastTermIndex = LAYOUT_SEMESTERS;
    gCurrentTerm = 0;
    const int term = 1;
    CopyStringSafe(gAssignments[term][0].name, "Project");
    gAssignments[term][0].category = 0;
    gAssignments[term][0].pointsPossible = 100;
    gScores[0][term][0] = static_cast<ScoreValue>(SCORE_CODE_FIRST_LETTER + 11);
    OnPage(LETTER_GRADES_PAGE, {[](HWND sheet, HWND page) {
        ClickButton(page, IDC_PRESET_OSU);
        PressOk(sheet);
    }});
    EXPECT_STREQ(gGradeLetters[11], "S");
    EXPECT_EQ(gStudents[0].gradeCache[term], 800);
    gCurrentTerm = 0;
}

// ---- Scores ----

// A special score must not read as a score a cell takes by its form, whatever the points of
// the term's first assignment (here 1000, for which "999%" and "9/1" are more points than a
// score holds), nor as the five characters it keeps of a longer text set in the field, nor
// as a letter grade of the scale in any case; nor may it repeat another special score, as a
// cell finds it: exactly, case counting.
TEST_F(GradeScalePagesTest, SpecialScoresShownRefusedAndStored)
{
    CopyStringSafe(gSpecialScores[2].text, "Dr");
    gSpecialScores[2].meaning = SPECIAL_PENDING;
    gAssignments[gCurrentTerm][0].pointsPossible = 1000;
    const char* const numbers = "Numbers may not be used as special scores.";
    const char* const percents = "Percents may not be used as special scores.";
    const char* const ratios = "Ratios may not be used as special scores.";
    const char* const letters = "Letter grades may not be used as special scores.";
    const char* const repeated = "Each special score must be different from the others.";
    struct Case {
        const char* text;
        const char* message;
        bool set;   // set as a whole, past the five characters typing allows
    };
    const Case refused[] = {{"12", numbers, false},     {"4.5", numbers, false},
                            {"85%", percents, false},   {"-5%", percents, false},
                            {"999%", percents, false},  {"3/4", ratios, false},
                            {"9/1", ratios, false},     {"12345x", numbers, true},
                            {"b+", letters, false},     {" F ", letters, true},
                            {"Exc", repeated, false},   {" Dr ", repeated, true}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        TestPlatform().messageBoxes.clear();
        OnPage(SCORES_PAGE, {[&c](HWND sheet, HWND page) {
            if (c.set)
                SetDlgItemTextA(page, IDC_SPECIAL_TEXT + 5, c.text);
            else
                TypeInto(page, IDC_SPECIAL_TEXT + 5, c.text);
            PressOk(sheet);
            ExpectRefused(sheet, page, c.message, "Special Scores", IDC_SPECIAL_TEXT + 5);
            PressCancel(sheet);
        }});
    }
    EXPECT_STREQ(gSpecialScores[5].text, "");

    TestPlatform().messageBoxes.clear();
    OnPage(SCORES_PAGE, {[](HWND sheet, HWND page) {
        EXPECT_EQ(WindowText(page), "Special Scores");
        EXPECT_EQ(TextOf(page, IDC_SPECIAL_TEXT + 2), "Dr");
        EXPECT_EQ(ListSelection(page, IDC_SPECIAL_MEANING + 2), SPECIAL_PENDING - 1);
        EXPECT_EQ(SendDlgItemMessageA(page, IDC_SPECIAL_MEANING, CB_GETCOUNT, 0, 0), 4);
        TypeInto(page, IDC_SPECIAL_TEXT + 5, " Ok ");
        ChooseListEntry(page, IDC_SPECIAL_MEANING + 5, SPECIAL_FULL_CREDIT - 1);
        TypeInto(page, IDC_SPECIAL_TEXT + 6, "Latest");
        EXPECT_EQ(TextOf(page, IDC_SPECIAL_TEXT + 6), "Lates");
        // texts that only begin like a score, a letter grade or another special score, or
        // differ from another only in case, are none of them
        TypeInto(page, IDC_SPECIAL_TEXT + 7, "5%x");
        TypeInto(page, IDC_SPECIAL_TEXT + 3, "Excd");
        TypeInto(page, IDC_SPECIAL_TEXT + 4, "dr");
        TypeInto(page, IDC_SPECIAL_TEXT + 1, "B++");
        PressOk(sheet);
    }});
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    EXPECT_STREQ(gSpecialScores[5].text, "Ok");
    EXPECT_STREQ(gSpecialScores[7].text, "5%x");
    EXPECT_STREQ(gSpecialScores[3].text, "Excd");
    EXPECT_STREQ(gSpecialScores[4].text, "dr");
    EXPECT_STREQ(gSpecialScores[1].text, "B++");
    EXPECT_EQ(gSpecialScores[5].meaning, SPECIAL_FULL_CREDIT);
    EXPECT_STREQ(gSpecialScores[6].text, "Lates");
    EXPECT_STREQ(gSpecialScores[2].text, "Dr");

    // All eight empty are accepted.
    OnPage(SCORES_PAGE, {[](HWND sheet, HWND page) {
        for (int i = 0; i < 8; i++)
            TypeInto(page, IDC_SPECIAL_TEXT + i, "");
        PressOk(sheet);
    }});
    for (int i = 0; i < 8; i++)
        EXPECT_STREQ(gSpecialScores[i].text, "") << i;
}

// A class file may hold codes that differ only in case, and special scores of five
// characters: the pages pass them and OK keeps them as they are, as cells tell them apart
// and take them whole.
TEST_F(GradeScalePagesTest, CodesAsCellsTakeThemPassThePages)
{
    CopyStringSafe(gSpecialScores[3].text, "exc");
    CopyStringSafe(gSpecialScores[4].text, "Tardy");
    CopyStringSafe(gAttendanceCodes[3].text, "ab");
    CopyStringSafe(gAttendanceCodes[4].text, "t");
    SpecialScore specials[MAX_SPECIAL_SCORES];
    AttendanceCode codes[MAX_ATTENDANCE_CODES];
    memcpy(specials, gSpecialScores, sizeof specials);
    memcpy(codes, gAttendanceCodes, sizeof codes);
    RunDialogScript(
        [this] { SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDM_GRADEBOOK_OPTIONS, 0), 0); },
        {[](HWND sheet) {
            EXPECT_TRUE(SelectSheetPage(sheet, SCORES_PAGE));
            EXPECT_EQ(TextOf(CurrentSheetPage(sheet), IDC_SPECIAL_TEXT + 4), "Tardy");
            EXPECT_TRUE(SelectSheetPage(sheet, ATTENDANCE_PAGE));
            PressOk(sheet);
        }});
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    EXPECT_EQ(memcmp(specials, gSpecialScores, sizeof specials), 0);
    EXPECT_EQ(memcmp(codes, gAttendanceCodes, sizeof codes), 0);
    EXPECT_EQ(gUndo.kind, UNDO_OPTIONS);
}

// A special score and a letter grade never share a spelling, in any case, whichever page
// changes and in whichever order: the page left last, or pressed OK on, refuses the clash
// against what the other page will store; the class file's own clash too. Cancel stores
// nothing.
TEST_F(GradeScalePagesTest, ASpecialScoreNeverShadowsALetterGrade)
{
    const char* const letterAsSpecial = "Letter grades may not be used as special scores.";
    const char* const specialAsLetter = "Special scores may not be used as letter grades.";
    struct Case {
        const char* what;
        const char* storedSpecial;   // in special slot 5, or null
        std::vector<int> pages;      // shown in turn; OK is pressed on the last
        const char* typedSpecial;    // on the Scores page, or null
        bool osu;                    // the O-S-U preset on the Letter Grades page
        const char* message;         // null: accepted
        int page, field;
    };
    const Case cases[] = {
        {"O-S-U over a stored S", "S", {LETTER_GRADES_PAGE}, nullptr, true, specialAsLetter,
         LETTER_GRADES_PAGE, IDC_GRADE_NAME + 1},
        {"s typed, then O-S-U", nullptr, {SCORES_PAGE, LETTER_GRADES_PAGE}, "s", true,
         specialAsLetter, LETTER_GRADES_PAGE, IDC_GRADE_NAME + 1},
        {"O-S-U, then s typed", nullptr, {LETTER_GRADES_PAGE, SCORES_PAGE}, "s", true,
         letterAsSpecial, SCORES_PAGE, IDC_SPECIAL_TEXT + 5},
        {"u typed against the standard scale", nullptr, {SCORES_PAGE}, "u", false, nullptr,
         0, 0},
        {"S stored, O-S-U once S is emptied", "S", {SCORES_PAGE, LETTER_GRADES_PAGE}, "", true,
         nullptr, 0, 0},
        {"a stored clash, the Scores page shown", "F", {SCORES_PAGE}, nullptr, false,
         letterAsSpecial, SCORES_PAGE, IDC_SPECIAL_TEXT + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetToNewClass();
        AddStudents(3);
        if (c.storedSpecial != nullptr)
            CopyStringSafe(gSpecialScores[5].text, c.storedSpecial);
        ClassSnapshot before = TakeClassSnapshot();
        TestPlatform().messageBoxes.clear();
        RunDialogScript(
            [this] {
                SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDM_GRADEBOOK_OPTIONS, 0), 0);
            },
            {[&c](HWND sheet) {
                for (int index : c.pages) {
                    ASSERT_TRUE(SelectSheetPage(sheet, index));
                    HWND page = CurrentSheetPage(sheet);
                    if (index == SCORES_PAGE && c.typedSpecial != nullptr)
                        TypeInto(page, IDC_SPECIAL_TEXT + 5, c.typedSpecial);
                    if (index == LETTER_GRADES_PAGE && c.osu)
                        ClickButton(page, IDC_PRESET_OSU);
                }
                HWND last = CurrentSheetPage(sheet);
                PressOk(sheet);
                if (c.message == nullptr)
                    return;
                EXPECT_EQ(CurrentSheetPage(sheet), last);
                ExpectRefused(sheet, last, c.message,
                              c.page == SCORES_PAGE ? "Special Scores" : "Letter Grades",
                              c.field);
                PressCancel(sheet);
            }});
        if (c.message == nullptr) {
            EXPECT_TRUE(TestPlatform().messageBoxes.empty());
            EXPECT_EQ(gUndo.kind, UNDO_OPTIONS);
            continue;
        }
        EXPECT_EQ(DescribeDifference(before, TakeClassSnapshot()), "");
    }
}

// ---- Attendance ----

TEST_F(GradeScalePagesTest, AttendanceCategoryShownByKindAndAmount)
{
    struct Case {
        uint16_t kind;
        int16_t amount;
        int shown;   // -1: none
    };
    const Case cases[] = {{ATTENDANCE_TARDY, 10, 0},   {ATTENDANCE_TARDY, 0, 0},
                          {ATTENDANCE_ABSENCE, 0, 1},  {ATTENDANCE_ABSENCE, 10, 2},
                          {ATTENDANCE_ABSENCE, 5, 3},  {ATTENDANCE_ABSENCE, 7, -1},
                          {3, 10, -1},                 {3, 0, 1}};
    for (int i = 0; i < 8; i++) {
        gAttendanceCodes[i].kind = cases[i].kind;
        gAttendanceCodes[i].amount = cases[i].amount;
        snprintf(gAttendanceCodes[i].text, sizeof gAttendanceCodes[i].text, "C%d", i);
    }
    OnPage(ATTENDANCE_PAGE, {[&cases](HWND sheet, HWND page) {
        EXPECT_EQ(WindowText(page), "Attendance");
        for (int i = 0; i < 8; i++)
            EXPECT_EQ(ListSelection(page, IDC_ATTENDANCE_CATEGORY + i), cases[i].shown) << i;
        PressOk(sheet);
    }});
    // Codes without a category keep their kind and amount.
    EXPECT_EQ(gAttendanceCodes[5].amount, 7);
    EXPECT_EQ(gAttendanceCodes[6].kind, 3);
}

TEST_F(GradeScalePagesTest, AttendanceRefusals)
{
    struct Case {
        int field;
        const char* text;
        const char* message;
    };
    const char* const absences = "The number of absences must be a whole number from 0 to 1000.";
    const char* const tardies = "The number of tardies must be a whole number from 0 to 255.";
    const char* const deduction = "The percent deduction must be a decimal from 0 to 100.";
    const char* const repeated = "Each attendance code must be different from the others.";
    const Case cases[] = {
        {IDC_ATTENDANCE_DEDUCTION, "100.1", deduction},
        {IDC_ATTENDANCE_DEDUCTION, "x", deduction},
        {IDC_ATTENDANCE_ALLOWANCE, "x", absences},
        {IDC_ATTENDANCE_ALLOWANCE, "1001", absences},
        {IDC_ATTENDANCE_ALLOWANCE, "-3", absences},
        {IDC_ATTENDANCE_TARDIES, "x", tardies},
        {IDC_ATTENDANCE_TARDIES, "1001", tardies},
        {IDC_ATTENDANCE_TARDIES, "256", tardies},
        {IDC_ATTENDANCE_CODE + 4, "Ab", repeated},
        {IDC_ATTENDANCE_CODE + 3, " T", repeated},
    };
    AttendanceOptions before = gAttendanceOptions;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.field));
        TestPlatform().messageBoxes.clear();
        OnPage(ATTENDANCE_PAGE, {[&c](HWND sheet, HWND page) {
            TypeInto(page, c.field, c.text);
            PressOk(sheet);
            ExpectRefused(sheet, page, c.message, "Attendance Codes", c.field);
            PressCancel(sheet);
        }});
        EXPECT_EQ(memcmp(&before, &gAttendanceOptions, sizeof before), 0);
    }

    TestPlatform().messageBoxes.clear();
    OnPage(ATTENDANCE_PAGE, {[](HWND sheet, HWND page) {
        for (int i = 0; i < 8; i++)
            TypeInto(page, IDC_ATTENDANCE_CODE + i, " ");
        PressOk(sheet);
        ExpectRefused(sheet, page, "You must have at least one attendance code.",
                      "Attendance Codes", IDC_ATTENDANCE_CODE);
        PressCancel(sheet);
    }});
}

// What OK stores: 100.0 and an empty deduction, 255 tardies beside the flags' low byte, the
// allowance, and "Half Absence" as kind 1, amount 5 with the absences counted again at once.
TEST_F(GradeScalePagesTest, AttendanceStored)
{
    gAttendanceOptions.flags = 0x0380;   // a bit the page does not show, 3 tardies
    gAttendanceOptions.allowance = 2;
    gAttendanceOptions.deduction = 15;
    CopyStringSafe(gAttendanceCodes[3].text, "H");
    gAttendanceCodes[3].kind = ATTENDANCE_ABSENCE;
    gAttendanceCodes[3].amount = 10;
    int term = CurrentTerm();
    uint32_t first = 0, last = 0;
    ASSERT_TRUE(GetTermDaySlots(term, &first, &last));
    gAttendance[1][first] = 3;
    gAttendance[1][first + 1] = 3;
    ComputeAttendanceTotals();
    ASSERT_EQ(gStudents[1].absences[term], 20);

    OnPage(ATTENDANCE_PAGE, {[](HWND sheet, HWND page) {
        EXPECT_FALSE(IsChecked(page, IDC_ATTENDANCE_IN_GRADE));
        EXPECT_EQ(TextOf(page, IDC_ATTENDANCE_ALLOWANCE), "2");
        EXPECT_EQ(TextOf(page, IDC_ATTENDANCE_DEDUCTION), "1.5");
        EXPECT_EQ(TextOf(page, IDC_ATTENDANCE_TARDIES), "3");
        EXPECT_EQ(TextOf(page, IDC_ATTENDANCE_CODE + 3), "H");
        TypeInto(page, IDC_ATTENDANCE_CODE + 3, "HalfX");
        EXPECT_EQ(TextOf(page, IDC_ATTENDANCE_CODE + 3), "Half");
        ChooseListEntry(page, IDC_ATTENDANCE_CATEGORY + 3, 3);
        ClickButton(page, IDC_ATTENDANCE_IN_GRADE);
        TypeInto(page, IDC_ATTENDANCE_ALLOWANCE, "1000");
        TypeInto(page, IDC_ATTENDANCE_DEDUCTION, "100.0");
        TypeInto(page, IDC_ATTENDANCE_TARDIES, "255");
        PressOk(sheet);
    }});
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    EXPECT_STREQ(gAttendanceCodes[3].text, "Half");
    EXPECT_EQ(gAttendanceCodes[3].kind, ATTENDANCE_ABSENCE);
    EXPECT_EQ(gAttendanceCodes[3].amount, 5);
    EXPECT_EQ(gStudents[1].absences[term], 10);
    EXPECT_EQ(gAttendanceOptions.flags, 0xFF81);
    EXPECT_EQ(gAttendanceOptions.allowance, 1000);
    EXPECT_EQ(gAttendanceOptions.deduction, 1000);

    OnPage(ATTENDANCE_PAGE, {[](HWND sheet, HWND page) {
        TypeInto(page, IDC_ATTENDANCE_DEDUCTION, "");
        TypeInto(page, IDC_ATTENDANCE_ALLOWANCE, "");
        TypeInto(page, IDC_ATTENDANCE_TARDIES, "");
        PressOk(sheet);
    }});
    EXPECT_EQ(gAttendanceOptions.deduction, 0);
    EXPECT_EQ(gAttendanceOptions.allowance, 0);
    EXPECT_EQ(gAttendanceOptions.flags, 0x0081);
}

// The three pages answer F1 and right clicks with the sheet's one help table, which names
// their controls.
TEST_F(GradeScalePagesTest, PopupHelpOfThePages)
{
    struct Case {
        int page;
        int control;
        uint32_t topic;
    };
    const Case cases[] = {{LETTER_GRADES_PAGE, IDC_GRADE_NAME + 12, 3500},
                          {LETTER_GRADES_PAGE, IDC_GRADE_PERCENT + 3, 3700},
                          {LETTER_GRADES_PAGE, IDC_PRESET_OSU, 3900},
                          {LETTER_GRADES_PAGE, IDC_SHOW_GRADE_ONLY, 3960},
                          {SCORES_PAGE, IDC_SPECIAL_TEXT + 7, 4000},
                          {SCORES_PAGE, IDC_SPECIAL_MEANING, 4100},
                          {ATTENDANCE_PAGE, IDC_ATTENDANCE_CATEGORY + 2, 4300},
                          {ATTENDANCE_PAGE, IDC_ATTENDANCE_TARDIES, 4440}};
    for (const Case& c : cases) {
        OnPage(c.page, {[&c](HWND sheet, HWND page) {
            TestUiSeams().Reset();
            HWND control = AskHelpOver(page, c.control);
            ASSERT_EQ(TestUiSeams().helpCalls.size(), 2u);
            EXPECT_EQ(TestUiSeams().helpCalls[0].caller, control);
            EXPECT_EQ(TestUiSeams().helpCalls[0].command, HH_TP_HELP_WM_HELP_COMMAND);
            EXPECT_EQ(TestUiSeams().helpCalls[1].command, HH_TP_HELP_CONTEXTMENU_COMMAND);
            const HelpTopicMap* topics =
                reinterpret_cast<const HelpTopicMap*>(TestUiSeams().helpCalls[0].data);
            uint32_t found = 0;
            for (; topics->controlId != 0; topics++) {
                if (topics->controlId == static_cast<uint32_t>(c.control))
                    found = topics->topicId;
            }
            EXPECT_EQ(found, c.topic) << c.control;
            PressCancel(sheet);
        }});
    }
}

}  // namespace
