// Gradebook Options driven for real on the window with tests/fixtures' algebra_period2.tbk
// open: its pages filled, typed into and switched by the dialog driver, refused values with
// their messages and the page kept, what OK stores, Cancel storing nothing, and the one undo
// step of the sheet.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/model/calendar.h"
#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"
#include "app/resources/resource.h"
#include "app/ui/main_window.h"
#include "app/ui/options_sheet.h"
#include "app/ui/undo.h"
#include "app/window_base/ui_seams.h"
#include "tests/model/class_pattern.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/cell_edit_fixture.h"
#include "tests/ui/class_fixture.h"
#include "tests/ui/dialog_driver.h"
#include "tests/ui/fake_ui_seams.h"

namespace {

const int YEAR_PAGE = 0;
const int CATEGORIES_PAGE = 1;
const int GRADING_PAGE = 2;

class OptionsSheetTest : public CellEditTest {
protected:
    // Opens the sheet from the menu and runs the steps on it.
    void RunSheet(const std::vector<DialogStep>& steps)
    {
        RunDialogScript(
            [&] { SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDM_GRADEBOOK_OPTIONS, 0), 0); },
            steps);
    }

    void Command(int id) { SendMessageA(window_, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    // A named assignment in a term the fixture leaves empty.
    void AddAssignment(int term)
    {
        CopyStringSafe(gAssignments[term][0].name, "Unit Test");
        gAssignments[term][0].category = 0;
        gAssignments[term][0].pointsPossible = 10;
    }
};

// The page shown after the sheet was asked to show index.
HWND ShowPage(HWND sheet, int index)
{
    EXPECT_TRUE(SelectSheetPage(sheet, index)) << index;
    return CurrentSheetPage(sheet);
}

std::string TextOf(HWND page, int id)
{
    return WindowText(GetDlgItem(page, id));
}

struct Refusal {
    const char* name;
    int page;
    std::function<void(HWND page)> edit;
    const char* message;
    const char* caption;
    int field;
    bool textField;   // an edit, its text selected; else the control only has the focus
};

const char WEIGHTS_MESSAGE[] = "Category weights must be whole numbers between 0 and 100.";

std::vector<Refusal> Refusals()
{
    return {
        {"a blank term name", YEAR_PAGE,
         [](HWND p) { TypeInto(p, IDC_TERM_NAME + 1, "   "); },
         "Term names cannot be left blank.", "School Year", IDC_TERM_NAME + 1, true},
        {"a start that is no date", YEAR_PAGE,
         [](HWND p) { TypeInto(p, IDC_TERM_START + 2, "1/32/2027"); },
         "This is not a valid date. Dates must be entered as 10/14/2026.", "School Year",
         IDC_TERM_START + 2, true},
        {"a start on the previous term's end", YEAR_PAGE,
         [](HWND p) { TypeInto(p, IDC_TERM_START + 1, "10/30/2026"); },
         "This date must be after the end of the previous term.", "School Year",
         IDC_TERM_START + 1, true},
        {"an end that is no date", YEAR_PAGE, [](HWND p) { TypeInto(p, IDC_TERM_END, "x"); },
         "Dates must be in mm/dd/yy form.", "School Year", IDC_TERM_END, true},
        {"an end on its start", YEAR_PAGE,
         [](HWND p) { TypeInto(p, IDC_TERM_END, "8/31/2026"); },
         "This date must be after the start of this term.", "School Year", IDC_TERM_END,
         true},
        {"a year of 360 days", YEAR_PAGE,
         [](HWND p) { TypeInto(p, IDC_TERM_END + 3, "8/26/2027"); },
         "The school year cannot exceed 360 days, including weekends and vacations.",
         "School Year", IDC_TERM_END + 3, true},
        {"no weekday", YEAR_PAGE,
         [](HWND p) {
             for (int d = 0; d < 5; d++)
                 ClickButton(p, IDC_SCHOOL_DAY + d);
         },
         "The school week must include at least one day.", "School Week", IDC_SCHOOL_DAY,
         false},
        {"NG with a drop", CATEGORIES_PAGE,
         [](HWND p) {
             TypeInto(p, IDC_CATEGORY_WEIGHT, "NG");
             ChooseListEntry(p, IDC_CATEGORY_DROPS, 1);
         },
         "You may not drop scores from a non-graded category.", "Assignment Categories",
         IDC_CATEGORY_DROPS, false},
        {"a weight of 101", CATEGORIES_PAGE,
         [](HWND p) { TypeInto(p, IDC_CATEGORY_WEIGHT + 1, "101"); }, WEIGHTS_MESSAGE,
         "Assignment Categories", IDC_CATEGORY_WEIGHT + 1, true},
        {"a negative weight", CATEGORIES_PAGE,
         [](HWND p) { TypeInto(p, IDC_CATEGORY_WEIGHT, "-5"); }, WEIGHTS_MESSAGE,
         "Assignment Categories", IDC_CATEGORY_WEIGHT, true},
        {"13 drops", CATEGORIES_PAGE,
         [](HWND p) {
             for (int i = 0; i < 3; i++)
                 ChooseListEntry(p, IDC_CATEGORY_DROPS + i, 4);
             ChooseListEntry(p, IDC_CATEGORY_DROPS + 3, 1);
         },
         "You cannot drop more than 12 total worst scores.", "Assignment Categories",
         IDC_CATEGORY_DROPS, false},
        {"a category named Extra Credit", CATEGORIES_PAGE,
         [](HWND p) { TypeInto(p, IDC_CATEGORY_NAME + 2, "Extra Credit"); },
         "You may not add an Extra Credit category because this was done automatically when "
         "this class was created.",
         "Assignment Categories", IDC_CATEGORY_NAME + 2, true},
        {"a category named Final Exams", CATEGORIES_PAGE,
         [](HWND p) { TypeInto(p, IDC_CATEGORY_NAME + 3, "Final Exams"); },
         "You may not add a Final Exams category because this was done automatically when "
         "this class was created.",
         "Assignment Categories", IDC_CATEGORY_NAME + 3, true},
        {"ten empty names", CATEGORIES_PAGE,
         [](HWND p) {
             for (int i : {0, 1, 9})
                 TypeInto(p, IDC_CATEGORY_NAME + i, "");
             TypeInto(p, IDC_EXTRA_CREDIT_WEIGHT, "20");
         },
         "You must have at least one assignment category.", "Assignment Categories",
         IDC_CATEGORY_NAME, false},
        {"a name taken from a category in use", CATEGORIES_PAGE,
         [](HWND p) { TypeInto(p, IDC_CATEGORY_NAME + 1, " "); },
         "3 assignments of this term are in this category. Give them another category before "
         "you remove the category's name.",
         "Assignment Categories", IDC_CATEGORY_NAME + 1, false},
        {"an extra-credit weight of 101", CATEGORIES_PAGE,
         [](HWND p) { TypeInto(p, IDC_EXTRA_CREDIT_WEIGHT, "101"); }, WEIGHTS_MESSAGE,
         "Assignment Categories", IDC_EXTRA_CREDIT_WEIGHT, true},
        {"an exam weight of 100.1", GRADING_PAGE,
         [](HWND p) { TypeInto(p, IDC_FINAL_EXAM_WEIGHT, "100.1"); },
         "This percent must be a decimal number between 0 and 100", "Final Exams",
         IDC_FINAL_EXAM_WEIGHT, true},
        {"an exam weight in words", GRADING_PAGE,
         [](HWND p) { TypeInto(p, IDC_FINAL_EXAM_WEIGHT, "ten"); },
         "This percent must be a decimal number between 0 and 100", "Final Exams",
         IDC_FINAL_EXAM_WEIGHT, true},
    };
}

// A refused value: its message with the stop icon, the field focused (its text selected),
// the page kept and the sheet open; Cancel then leaves the class and the undo step alone.
TEST_F(OptionsSheetTest, RefusedValuesKeepThePage)
{
    for (const Refusal& c : Refusals()) {
        SCOPED_TRACE(c.name);
        SaveUndoFootnotes();
        gClassModified = 0;
        ClassSnapshot before = TakeClassSnapshot();
        RunSheet({[&](HWND sheet) {
            HWND page = c.page == YEAR_PAGE ? CurrentSheetPage(sheet) : ShowPage(sheet, c.page);
            c.edit(page);
            TestPlatform().messageBoxes.clear();
            PressSheetButton(sheet, PSBTN_OK);
            EXPECT_TRUE(IsWindowVisible(sheet));
            EXPECT_EQ(CurrentSheetPage(sheet), page);
            ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
            const FakePlatform::MessageBoxCall& box = TestPlatform().messageBoxes[0];
            EXPECT_EQ(box.text, c.message);
            EXPECT_EQ(box.caption, c.caption);
            EXPECT_EQ(box.flags, MSGBOX_ICONSTOP);
            if (c.textField)
                EXPECT_TRUE(HasFocusAllSelected(page, c.field));
            else
                EXPECT_TRUE(HasFocus(page, c.field));
            PressSheetButton(sheet, PSBTN_CANCEL);
        }});
        EXPECT_EQ(DescribeDifference(before, TakeClassSnapshot()), "");
        EXPECT_EQ(gUndo.kind, UNDO_FOOTNOTES);
        EXPECT_EQ(gClassModified, 0u);
        TestPlatform().Reset();
    }
}

TEST_F(OptionsSheetTest, TheSheetAndItsPagesShowTheClass)
{
    gGradingModes[0] = GRADING_CATEGORY_WEIGHTED;
    gCategorySets[0].categories[1].dropCount = 2;
    gClassHeader.finalExamWeight = 125;
    gClassHeader.finalExamMode = FINAL_EXAM_IN_YEAR;
    RunSheet({[&](HWND sheet) {
        EXPECT_EQ(WindowText(sheet), "Gradebook Options");
        HWND tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
        EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 6);

        HWND year = CurrentSheetPage(sheet);
        EXPECT_EQ(ListSelection(year, IDC_YEAR_LAYOUT), 3);
        EXPECT_EQ(TextOf(year, IDC_TERM_NAME + 3), "4th Quarter");
        EXPECT_EQ(TextOf(year, IDC_TERM_START), "8/31/2026");
        EXPECT_EQ(TextOf(year, IDC_TERM_END + 3), "5/28/2027");
        // Terms after the layout keep their names, disabled and without dates.
        EXPECT_EQ(TextOf(year, IDC_TERM_NAME + 4), "5th Term");
        EXPECT_FALSE(IsEnabled(year, IDC_TERM_NAME + 4));
        EXPECT_EQ(TextOf(year, IDC_TERM_START + 5), "");
        for (int d = 0; d < 7; d++)
            EXPECT_EQ(IsChecked(year, IDC_SCHOOL_DAY + d), d < 5) << d;
        TestUiSeams().helpCalls.clear();
        AskHelpOver(year, IDC_YEAR_LAYOUT);
        ASSERT_EQ(TestUiSeams().helpCalls.size(), 2u);
        EXPECT_EQ(TestUiSeams().helpCalls[0].command, HH_TP_HELP_WM_HELP_COMMAND);
        EXPECT_EQ(TestUiSeams().helpCalls[1].command, HH_TP_HELP_CONTEXTMENU_COMMAND);
        ExpectHelpTopics(TestUiSeams().helpCalls[0].data, {{IDC_YEAR_LAYOUT, 2410}});

        HWND categories = ShowPage(sheet, CATEGORIES_PAGE);
        EXPECT_TRUE(IsChecked(categories, IDC_GRADE_BY_WEIGHTS));
        EXPECT_FALSE(IsChecked(categories, IDC_GRADE_BY_POINTS));
        EXPECT_EQ(TextOf(categories, IDC_CATEGORY_NAME + 1), "Homework");
        EXPECT_EQ(TextOf(categories, IDC_CATEGORY_WEIGHT + 1), "50");
        EXPECT_EQ(ListSelection(categories, IDC_CATEGORY_DROPS + 1), 2);
        EXPECT_EQ(TextOf(categories, IDC_CATEGORY_WEIGHT + 9), "NG");
        EXPECT_EQ(TextOf(categories, IDC_CATEGORY_WEIGHT + 4), "");
        EXPECT_EQ(TextOf(categories, IDC_EXTRA_CREDIT_NAME), "Extra Credit");
        EXPECT_EQ(TextOf(categories, IDC_EXTRA_CREDIT_WEIGHT), "10");

        HWND grading = ShowPage(sheet, GRADING_PAGE);
        EXPECT_EQ(TextOf(grading, IDC_FINAL_EXAM_WEIGHT), "12.5");
        EXPECT_TRUE(IsChecked(grading, IDC_EXAM_IN_YEAR));
        EXPECT_EQ(TextOf(grading, IDC_EXAM_IN_TERM), "the quarter grade");
        EXPECT_TRUE(IsChecked(grading, IDC_ROUND_TENTH));
        PressSheetButton(sheet, PSBTN_CANCEL);
    }});
}

// Names take at most the 21 characters their tables hold.
TEST_F(OptionsSheetTest, NamesAreCutToWhatTheirTablesHold)
{
    RunSheet({[&](HWND sheet) {
        HWND year = CurrentSheetPage(sheet);
        TypeInto(year, IDC_TERM_NAME, "Autumn Quarter of the Year 2026");
        EXPECT_EQ(TextOf(year, IDC_TERM_NAME), "Autumn Quarter of the");
        HWND categories = ShowPage(sheet, CATEGORIES_PAGE);
        TypeInto(categories, IDC_CATEGORY_NAME + 4, "Laboratory Reports and Notebooks");
        EXPECT_EQ(TextOf(categories, IDC_CATEGORY_NAME + 4), "Laboratory Reports an");
        PressSheetButton(sheet, PSBTN_OK);
    }});
    EXPECT_STREQ(gTermNames[0], "Autumn Quarter of the");
    EXPECT_STREQ(gCategorySets[0].categories[4].name, "Laboratory Reports an");
}

TEST_F(OptionsSheetTest, OkStoresWhatThePagesShow)
{
    CategorySet later = gCategorySets[1];
    RunSheet({[&](HWND sheet) {
        HWND year = CurrentSheetPage(sheet);
        // 359 days from the first start to the last end are a school year.
        TypeInto(year, IDC_TERM_END + 3, "8/25/2027");
        TypeInto(year, IDC_TERM_NAME + 1, "  Late Fall ");

        HWND categories = ShowPage(sheet, CATEGORIES_PAGE);
        ClickButton(categories, IDC_GRADE_BY_WEIGHTS);
        TypeInto(categories, IDC_CATEGORY_WEIGHT, "ng");
        TypeInto(categories, IDC_CATEGORY_WEIGHT + 1, "100");
        TypeInto(categories, IDC_CATEGORY_NAME + 2, "Labs");
        TypeInto(categories, IDC_CATEGORY_NAME + 3, "extra credit");
        TypeInto(categories, IDC_CATEGORY_WEIGHT + 3, "7");
        for (int i = 1; i <= 3; i++)
            ChooseListEntry(categories, IDC_CATEGORY_DROPS + i, 4);
        TypeInto(categories, IDC_EXTRA_CREDIT_WEIGHT, "");

        HWND grading = ShowPage(sheet, GRADING_PAGE);
        TypeInto(grading, IDC_FINAL_EXAM_WEIGHT, "12.5");
        ClickButton(grading, IDC_EXAM_IN_YEAR);
        ClickButton(grading, IDC_ROUND_WHOLE);
        TestPlatform().messageBoxes.clear();
        PressSheetButton(sheet, PSBTN_OK);
    }});
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    EXPECT_EQ(gTermDates[3].end, Noon(2027, 8, 25));
    EXPECT_STREQ(gTermNames[1], "Late Fall");

    const CategorySet& set = gCategorySets[0];
    EXPECT_EQ(gGradingModes[0], GRADING_CATEGORY_WEIGHTED);
    EXPECT_EQ(set.categories[0].weight, WEIGHT_NOT_GRADED);
    EXPECT_EQ(set.categories[0].dropCount, 0);
    EXPECT_EQ(set.categories[1].weight, 100);
    EXPECT_STREQ(set.categories[2].name, "Labs");
    EXPECT_EQ(set.categories[2].weight, 0);
    EXPECT_STREQ(set.categories[3].name, "extra credit");
    EXPECT_EQ(set.categories[3].weight, 7);
    for (int i = 1; i <= 3; i++)
        EXPECT_EQ(set.categories[i].dropCount, 4) << i;
    EXPECT_EQ(set.categories[CATEGORY_EXTRA_CREDIT].weight, 0);
    EXPECT_STREQ(set.categories[CATEGORY_FINAL_EXAMS].name, "Final Exams");
    EXPECT_EQ(memcmp(&gCategorySets[1], &later, sizeof later), 0);

    EXPECT_EQ(gClassHeader.finalExamWeight, 125);
    EXPECT_EQ(gClassHeader.finalExamMode, FINAL_EXAM_IN_YEAR);
    EXPECT_TRUE(gClassHeader.displayFlags & DISPLAY_ROUND_PERCENTS);
    EXPECT_EQ(gUndo.kind, UNDO_OPTIONS);
    EXPECT_EQ(gClassModified, 1u);
    EXPECT_EQ(UndoMenuText(), "Undo options\tCtrl+Z");

    // Shown again, a category that is not graded reads "NG".
    RunSheet({[&](HWND sheet) {
        HWND categories = ShowPage(sheet, CATEGORIES_PAGE);
        EXPECT_EQ(TextOf(categories, IDC_CATEGORY_WEIGHT), "NG");
        PressSheetButton(sheet, PSBTN_CANCEL);
    }});
}

// A category that assignments of the term are in keeps its name: emptied, the page refuses
// it, naming how many there are, so that no grade changes unseen. A category nobody uses may
// lose its name. Save As writes the weighted class for the ui_kept_classes_check test, which
// compares its grades with the independent grade reference.
TEST_F(OptionsSheetTest, ACategoryInUseKeepsItsName)
{
    const char ONE_IN_USE[] =
        "1 assignment of this term is in this category. Give it another category before you "
        "remove the category's name.";
    const char THREE_IN_USE[] =
        "3 assignments of this term are in this category. Give them another category before "
        "you remove the category's name.";
    gAssignments[0][6].category = 9;
    RunSheet({[&](HWND sheet) {
        HWND categories = ShowPage(sheet, CATEGORIES_PAGE);
        TypeInto(categories, IDC_CATEGORY_NAME + 9, "");
        TestPlatform().messageBoxes.clear();
        PressSheetButton(sheet, PSBTN_OK);
        ExpectFieldRefused(categories, ONE_IN_USE, "Assignment Categories",
                           IDC_CATEGORY_NAME + 9);
        PressSheetButton(sheet, PSBTN_CANCEL);
    }});
    gAssignments[0][6].category = 0;
    EXPECT_STREQ(gCategorySets[0].categories[9].name, "Ungraded");

    RunSheet({[&](HWND sheet) {
        HWND categories = ShowPage(sheet, CATEGORIES_PAGE);
        ClickButton(categories, IDC_GRADE_BY_WEIGHTS);
        TypeInto(categories, IDC_CATEGORY_NAME + 1, "");
        TestPlatform().messageBoxes.clear();
        PressSheetButton(sheet, PSBTN_OK);
        ExpectFieldRefused(categories, THREE_IN_USE, "Assignment Categories",
                           IDC_CATEGORY_NAME + 1);
        TypeInto(categories, IDC_CATEGORY_NAME + 1, "Practice");
        TypeInto(categories, IDC_CATEGORY_NAME + 9, "");
        TestPlatform().messageBoxes.clear();
        PressSheetButton(sheet, PSBTN_OK);
    }});
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    const CategorySet& set = gCategorySets[0];
    EXPECT_EQ(gGradingModes[0], GRADING_CATEGORY_WEIGHTED);
    EXPECT_STREQ(set.categories[1].name, "Practice");
    EXPECT_EQ(set.categories[1].weight, 50);
    EXPECT_STREQ(set.categories[9].name, "");

    std::string output = CLASS_OUTPUT_DIR "\\weighted_categories.tbk";
    TestUiSeams().fileDialogAnswers.push_back(output);
    Command(IDM_SAVE_AS);
    EXPECT_EQ(gClassModified, 0u);
}

// A class file may already hold a category without a name that assignments use: every OK of
// the Categories page then says so and how to mend it, not that the teacher removed a name,
// and Cancel leaves the class as it was. The page shows the weight the category counts with,
// so a name typed there mends it with the grades unchanged. A name the teacher does remove
// from a category in use still gets its own message.
TEST_F(OptionsSheetTest, ACategoryWithoutANameInTheClassFileIsNamedOnThePage)
{
    const char HELD_UNNAMED[] =
        "3 assignments of this term are in a category that has no name. Type a name for the "
        "category here, or press Cancel and give the assignments another category.";
    const char REMOVED[] =
        "3 assignments of this term are in this category. Give them another category before "
        "you remove the category's name.";
    gGradingModes[0] = GRADING_CATEGORY_WEIGHTED;
    gCategorySets[0].categories[0].weight = 60;
    gCategorySets[0].categories[1].weight = 40;
    gCategorySets[0].categories[1].name[0] = 0;   // Homework's three assignments stay in it
    const std::string path = CLASS_OUTPUT_DIR "\\unnamed_category.tbk";
    DeleteFileA(path.c_str());
    TestUiSeams().fileDialogAnswers.push_back(path);
    Command(IDM_SAVE_AS);
    ASSERT_EQ(gClassModified, 0u);
    OpenClassAt(window_, path.c_str());
    ASSERT_STREQ(gCategorySets[0].categories[1].name, "");
    std::vector<int> grades;
    for (int s = 0; s < ALGEBRA_STUDENTS; s++)
        grades.push_back(GetTermGrade(0, s));

    RunSheet({[&](HWND sheet) {
        HWND categories = ShowPage(sheet, CATEGORIES_PAGE);
        EXPECT_EQ(TextOf(categories, IDC_CATEGORY_NAME + 1), "");
        EXPECT_EQ(TextOf(categories, IDC_CATEGORY_WEIGHT + 1), "40");
        for (int ok = 0; ok < 2; ok++) {
            TestPlatform().messageBoxes.clear();
            PressSheetButton(sheet, PSBTN_OK);
            ExpectFieldRefused(categories, HELD_UNNAMED, "Assignment Categories",
                               IDC_CATEGORY_NAME + 1);
        }
        PressSheetButton(sheet, PSBTN_CANCEL);
    }});
    EXPECT_STREQ(gCategorySets[0].categories[1].name, "");
    EXPECT_EQ(gCategorySets[0].categories[1].weight, 40);
    EXPECT_EQ(gClassModified, 0u);

    RunSheet({[&](HWND sheet) {
        HWND categories = ShowPage(sheet, CATEGORIES_PAGE);
        TypeInto(categories, IDC_CATEGORY_NAME, "");
        TestPlatform().messageBoxes.clear();
        PressSheetButton(sheet, PSBTN_OK);
        ExpectFieldRefused(categories, REMOVED, "Assignment Categories", IDC_CATEGORY_NAME);
        TypeInto(categories, IDC_CATEGORY_NAME, "Tests");
        TypeInto(categories, IDC_CATEGORY_NAME + 1, "Homework");
        TestPlatform().messageBoxes.clear();
        PressSheetButton(sheet, PSBTN_OK);
    }});
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    EXPECT_STREQ(gCategorySets[0].categories[1].name, "Homework");
    EXPECT_EQ(gCategorySets[0].categories[1].weight, 40);
    for (int s = 0; s < ALGEBRA_STUDENTS; s++)
        EXPECT_EQ(GetTermGrade(0, s), grades[s]) << s;
}

// An exam weight of 0 with an exam in the class: advice with the exclamation icon, and the
// sheet closes as usual.
TEST_F(OptionsSheetTest, AnExamThatCannotCountIsAdvisedAbout)
{
    CopyStringSafe(gAssignments[0][7].name, "Midterm");
    gAssignments[0][7].category = CATEGORY_FINAL_EXAMS;
    gAssignments[0][7].pointsPossible = 100;
    gScores[0][0][7] = 800;
    RecountScoresAndGrades();
    gClassHeader.finalExamWeight = 200;
    RunSheet({[&](HWND sheet) {
        HWND grading = ShowPage(sheet, GRADING_PAGE);
        TypeInto(grading, IDC_FINAL_EXAM_WEIGHT, "");
        TestPlatform().messageBoxes.clear();
        PressSheetButton(sheet, PSBTN_OK);
    }});
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    const FakePlatform::MessageBoxCall& box = TestPlatform().messageBoxes[0];
    EXPECT_EQ(box.text, "Final exams will not contribute to any grade. Exams in one or more "
                        "terms will be ignored.");
    EXPECT_EQ(box.caption, "Final Exams");
    EXPECT_EQ(box.flags, MSGBOX_OK | MSGBOX_ICONEXCLAMATION);
    EXPECT_EQ(gClassHeader.finalExamWeight, 0);
}

// Only a shorter layout that drops named assignments asks, once for each term it would drop
// that no earlier answer in the sheet gave up; No puts the list back.
TEST_F(OptionsSheetTest, LayoutChangesAskBeforeDroppingAssignments)
{
    AddAssignment(2);
    RunSheet({[&](HWND sheet) {
        HWND year = CurrentSheetPage(sheet);
        struct Step {
            int entry;
            int answer;    // 0: nothing asked
            int shown;     // the list's entry afterwards
        } steps[] = {
            {1, ANSWER_NO, 3},    // 2 semesters drop term 2: No
            {2, 0, 2},            // 3 trimesters drop term 3 only
            {1, ANSWER_YES, 1},   // 2 semesters drop term 2
            {0, 0, 0},            // 1 term drops term 1, which is empty
            {4, 0, 4},            // 6 terms drop nothing
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.entry);
            TestPlatform().messageBoxes.clear();
            if (step.answer != 0)
                TestPlatform().QueueAnswer(step.answer);
            ChooseListEntry(year, IDC_YEAR_LAYOUT, step.entry);
            EXPECT_EQ(ListSelection(year, IDC_YEAR_LAYOUT), step.shown);
            if (step.answer == 0) {
                EXPECT_TRUE(TestPlatform().messageBoxes.empty());
                continue;
            }
            ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
            const FakePlatform::MessageBoxCall& box = TestPlatform().messageBoxes[0];
            EXPECT_EQ(box.text, "One or more assignments are in terms that will no longer be "
                                "part of your school year. These assignments will not be saved "
                                "when you save this class. Are you sure you want to do this?");
            EXPECT_EQ(box.caption, "School year");
            EXPECT_EQ(box.flags, MSGBOX_YESNO | MSGBOX_ICONEXCLAMATION);
        }
        // A refused change leaves the page as it was; an accepted one shows the new
        // layout's default names, and its terms between the class's first and last day.
        EXPECT_EQ(TextOf(year, IDC_TERM_NAME + 5), "6th Term");
        EXPECT_TRUE(IsEnabled(year, IDC_TERM_END + 5));
        EXPECT_EQ(TextOf(year, IDC_TERM_START), "8/31/2026");
        EXPECT_EQ(TextOf(year, IDC_TERM_START + 2), "11/30/2026");
        EXPECT_EQ(TextOf(year, IDC_TERM_END + 5), "5/28/2027");
        PressSheetButton(sheet, PSBTN_CANCEL);
    }});
    EXPECT_EQ(gClassHeader.lastTermIndex, LAYOUT_QUARTERS);
}

// A new layout lays its terms between the first and last day the page shows, the class's
// own or typed, through any number of changes: no attendance mark leaves the year, OK asks
// nothing about marks, and every mark is counted in the term of its day.
TEST_F(OptionsSheetTest, ANewLayoutKeepsTheFirstAndLastDay)
{
    std::vector<uint8_t> attendance(&gAttendance[0][0], &gAttendance[0][0] + sizeof gAttendance);
    struct Case {
        const char* what;
        std::vector<int> entries;   // chosen in turn
        const char* typedStart;     // before the changes, or null
        int lastTerm;
        std::vector<const char*> shown;   // start and end of every term
    };
    const Case cases[] = {
        {"two semesters", {1}, nullptr, LAYOUT_SEMESTERS,
         {"8/31/2026", "1/10/2027", "1/11/2027", "5/28/2027"}},
        {"six terms, then one", {4, 0}, nullptr, LAYOUT_ONE_TERM, {"8/31/2026", "5/28/2027"}},
        {"a first day typed, then three trimesters", {2}, "8/24/2026", LAYOUT_TRIMESTERS,
         {"8/24/2026", "11/22/2026", "11/23/2026", "2/21/2027", "2/22/2027", "5/28/2027"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenFixtureClass(window_, ALGEBRA_CLASS);
        TestPlatform().Reset();
        TestPlatform().QueueAnswer(ANSWER_NO);   // to the offer of today's term
        RunSheet({[&](HWND sheet) {
            HWND year = CurrentSheetPage(sheet);
            if (c.typedStart != nullptr)
                TypeInto(year, IDC_TERM_START, c.typedStart);
            for (int entry : c.entries)
                ChooseListEntry(year, IDC_YEAR_LAYOUT, entry);
            for (size_t i = 0; i < c.shown.size(); i++)
                EXPECT_EQ(TextOf(year, (i % 2 ? IDC_TERM_END : IDC_TERM_START) + int(i / 2)),
                          c.shown[i])
                    << i;
            PressSheetButton(sheet, PSBTN_OK);
        }});
        ASSERT_EQ(gClassHeader.lastTermIndex, c.lastTerm);
        for (const FakePlatform::MessageBoxCall& box : TestPlatform().messageBoxes)
            EXPECT_EQ(box.caption.find("Move into"), 0u) << box.text;
        // The year starting a week earlier keeps the marks on their days, 7 slots later.
        int moved = c.typedStart != nullptr ? 7 : 0;
        for (int s = 0; s < ALGEBRA_STUDENTS; s++) {
            for (int d = 0; d + moved < MAX_SCHOOL_DAYS; d++)
                ASSERT_EQ(gAttendance[s][d + moved], attendance[s * MAX_SCHOOL_DAYS + d])
                    << s << " " << d;
        }
        // Alvarez's absence and tardy, and Chen's two absences, lie in the first term.
        EXPECT_EQ(gStudents[0].absences[0], 10);
        EXPECT_EQ(gStudents[0].tardies[0], 10);
        EXPECT_EQ(gStudents[2].absences[0], 20);
    }
}

// Moving the first day so that marks would leave the year's 360 days says how many and
// asks, when the page is left by OK or by its tab; No keeps the page with the first start
// selected and the class as it was, Yes stores the dates. A move that loses no mark, or
// only non-school days, asks nothing.
TEST_F(OptionsSheetTest, AFirstDayThatDropsMarksAsksFirst)
{
    struct Case {
        const char* what;
        const char* start;
        bool lateMark;      // a mark on the year's day slot 350
        const char* question;   // null: nothing asked
    };
    const Case cases[] = {
        {"a day later", "9/1/2026", false, nullptr},
        {"past three marks", "9/16/2026",
         false,
         "3 attendance marks fall before 9/16/2026, the new first day of the school year. "
         "They will be deleted. Are you sure you want to do this?"},
        {"past one mark", "9/4/2026", false,
         "1 attendance mark falls before 9/4/2026, the new first day of the school year. It "
         "will be deleted. Are you sure you want to do this?"},
        {"a month earlier", "8/1/2026", false, nullptr},
        {"a month earlier past a late mark", "8/1/2026", true,
         "1 attendance mark falls 360 or more days after 8/1/2026, the new first day of the "
         "school year. It will be deleted. Are you sure you want to do this?"},
    };
    for (const Case& c : cases) {
        for (int answer : {ANSWER_NO, ANSWER_YES}) {
            for (bool byTab : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + (answer == ANSWER_YES ? ", Yes" : ", No") +
                             (byTab ? ", by the tab" : ", by OK"));
                OpenFixtureClass(window_, ALGEBRA_CLASS);
                if (c.lateMark)
                    gAttendance[4][350] = 0;
                ClassSnapshot before = TakeClassSnapshot();
                TestPlatform().Reset();
                if (c.question != nullptr)
                    TestPlatform().QueueAnswer(answer);
                RunSheet({[&](HWND sheet) {
                    HWND year = CurrentSheetPage(sheet);
                    TypeInto(year, IDC_TERM_START, c.start);
                    if (byTab)
                        SelectSheetPage(sheet, CATEGORIES_PAGE);
                    else
                        PressSheetButton(sheet, PSBTN_OK);
                    if (c.question == nullptr || answer == ANSWER_YES) {
                        if (byTab)
                            PressSheetButton(sheet, PSBTN_OK);
                        return;
                    }
                    EXPECT_TRUE(IsWindowVisible(sheet));
                    EXPECT_EQ(CurrentSheetPage(sheet), year);
                    EXPECT_TRUE(HasFocusAllSelected(year, IDC_TERM_START));
                    PressSheetButton(sheet, PSBTN_CANCEL);
                }});
                const auto& boxes = TestPlatform().messageBoxes;
                if (c.question == nullptr) {
                    EXPECT_TRUE(boxes.empty());
                } else {
                    ASSERT_EQ(boxes.size(), 1u);
                    EXPECT_EQ(boxes[0].text, c.question);
                    EXPECT_EQ(boxes[0].caption, "School Year");
                    EXPECT_EQ(boxes[0].flags, MSGBOX_YESNO | MSGBOX_ICONEXCLAMATION);
                }
                if (c.question != nullptr && answer == ANSWER_NO) {
                    EXPECT_EQ(DescribeDifference(before, TakeClassSnapshot()), "");
                    continue;
                }
                char shown[32];
                FormatDate(gTermDates[0].start, shown, sizeof shown);
                EXPECT_STREQ(shown, c.start);
            }
        }
    }
    // Yes: the three marks before the new first day are gone, the next one is on day 0.
    OpenFixtureClass(window_, ALGEBRA_CLASS);
    TestPlatform().Reset();
    TestPlatform().QueueAnswer(ANSWER_YES);
    RunSheet({[&](HWND sheet) {
        TypeInto(CurrentSheetPage(sheet), IDC_TERM_START, "9/16/2026");
        PressSheetButton(sheet, PSBTN_OK);
    }});
    EXPECT_EQ(gAttendance[2][0], 0);
    EXPECT_EQ(gStudents[0].absences[0], 0);
    EXPECT_EQ(gStudents[0].tardies[0], 0);
    EXPECT_EQ(gStudents[2].absences[0], 10);
}

// A new layout grades the final exam in a grade it has, whether the Grading page was never
// shown, shown before the layout changed or after: a second-quarter exam blended into the
// semester grade blends into its trimester's grade (80.0 % and an exam of 40.0 % at 20 %:
// 72.0 %). Undo gives the mode back with the layout, Redo the fitted one. A layout that has
// the mode's grade keeps the mode.
TEST_F(OptionsSheetTest, ANewLayoutFitsTheFinalExamModeWhicheverPagesWereShown)
{
    enum Road { NEVER_SHOWN, SHOWN_BEFORE, SHOWN_AFTER };
    struct Case {
        const char* what;
        Road road;
        int entry;              // of the layout list
        uint16_t storedMode;
        uint16_t mode;
        int16_t termGrade;      // of student 0 in term 1
    };
    const Case cases[] = {
        {"trimesters, Grading never shown", NEVER_SHOWN, 2, FINAL_EXAM_IN_SEMESTER,
         FINAL_EXAM_IN_TERM, 720},
        {"trimesters, Grading shown before", SHOWN_BEFORE, 2, FINAL_EXAM_IN_SEMESTER,
         FINAL_EXAM_IN_TERM, 720},
        {"trimesters, Grading shown after", SHOWN_AFTER, 2, FINAL_EXAM_IN_SEMESTER,
         FINAL_EXAM_IN_TERM, 720},
        {"two semesters, a year exam", NEVER_SHOWN, 1, FINAL_EXAM_IN_YEAR,
         FINAL_EXAM_IN_YEAR, 800},
        {"six terms keep the semester", NEVER_SHOWN, 4, FINAL_EXAM_IN_SEMESTER,
         FINAL_EXAM_IN_SEMESTER, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenFixtureClass(window_, ALGEBRA_CLASS);
        // 8 of 10 and a midterm exam of 40 of 100 in the second term.
        AddAssignment(1);
        gScores[0][1][0] = 80;
        CopyStringSafe(gAssignments[1][1].name, "Midterm");
        gAssignments[1][1].category = CATEGORY_FINAL_EXAMS;
        gAssignments[1][1].pointsPossible = 100;
        gScores[0][1][1] = 400;
        gClassHeader.finalExamWeight = 200;
        gClassHeader.finalExamMode = c.storedMode;
        RecountScoresAndGrades();
        TestPlatform().Reset();
        TestPlatform().QueueAnswer(ANSWER_NO);   // to the offer of today's term
        RunSheet({[&](HWND sheet) {
            if (c.road == SHOWN_BEFORE)
                ShowPage(sheet, GRADING_PAGE);
            HWND year = ShowPage(sheet, YEAR_PAGE);
            if (c.entry >= 0)
                ChooseListEntry(year, IDC_YEAR_LAYOUT, c.entry);
            if (c.road == SHOWN_AFTER)
                ShowPage(sheet, GRADING_PAGE);
            PressSheetButton(sheet, PSBTN_OK);
        }});
        EXPECT_EQ(gClassHeader.finalExamMode, c.mode);
        EXPECT_EQ(GetTermGrade(1, 0), c.termGrade);
        int lastTerm = gClassHeader.lastTermIndex;
        Command(IDM_UNDO);
        EXPECT_EQ(gClassHeader.lastTermIndex, LAYOUT_QUARTERS);
        EXPECT_EQ(gClassHeader.finalExamMode, c.storedMode);
        EXPECT_EQ(GetTermGrade(1, 0), 800);
        Command(IDM_UNDO);
        EXPECT_EQ(gClassHeader.lastTermIndex, lastTerm);
        EXPECT_EQ(gClassHeader.finalExamMode, c.mode);
        EXPECT_EQ(GetTermGrade(1, 0), c.termGrade);
    }
}

// Cancel stores nothing: not the pages' edits, not a confirmed layout change.
TEST_F(OptionsSheetTest, CancelAfterEditsAndAConfirmedLayoutChangeStoresNothing)
{
    AddAssignment(2);
    SaveUndoFootnotes();
    gClassModified = 0;
    ClassSnapshot before = TakeClassSnapshot();
    RunSheet({[&](HWND sheet) {
        HWND year = CurrentSheetPage(sheet);
        TypeInto(year, IDC_TERM_NAME, "Autumn");
        TestPlatform().QueueAnswer(ANSWER_YES);
        ChooseListEntry(year, IDC_YEAR_LAYOUT, 1);
        EXPECT_EQ(TestPlatform().messageBoxes.size(), 1u);
        EXPECT_EQ(TextOf(year, IDC_TERM_NAME), "1st Semester");
        EXPECT_FALSE(IsEnabled(year, IDC_TERM_START + 2));
        HWND categories = ShowPage(sheet, CATEGORIES_PAGE);
        TypeInto(categories, IDC_CATEGORY_NAME + 2, "Labs");
        HWND grading = ShowPage(sheet, GRADING_PAGE);
        ClickButton(grading, IDC_ROUND_WHOLE);
        PressSheetButton(sheet, PSBTN_CANCEL);
    }});
    EXPECT_EQ(DescribeDifference(before, TakeClassSnapshot()), "");
    EXPECT_EQ(gCurrentTerm, 0);
    EXPECT_EQ(gUndo.kind, UNDO_FOOTNOTES);
    EXPECT_EQ(gClassModified, 0u);
}

// The categories shown are the current term's, and go there, whatever layout is chosen
// after them; the Grading page follows the layout chosen.
TEST_F(OptionsSheetTest, CategoriesStayWithTheirTermAndGradingFollowsTheLayout)
{
    gClassHeader.finalExamMode = FINAL_EXAM_IN_SEMESTER;
    CategorySet later = gCategorySets[1];
    TestPlatform().QueueAnswer(ANSWER_NO);   // to the offer of today's term
    RunSheet({[&](HWND sheet) {
        HWND categories = ShowPage(sheet, CATEGORIES_PAGE);
        TypeInto(categories, IDC_CATEGORY_NAME + 2, "Labs");
        TypeInto(categories, IDC_CATEGORY_WEIGHT + 2, "10");
        HWND year = ShowPage(sheet, YEAR_PAGE);
        ChooseListEntry(year, IDC_YEAR_LAYOUT, 1);
        HWND grading = ShowPage(sheet, GRADING_PAGE);
        EXPECT_EQ(TextOf(grading, IDC_EXAM_IN_TERM), "the semester grade");
        EXPECT_FALSE(IsEnabled(grading, IDC_EXAM_IN_SEMESTER));
        EXPECT_TRUE(IsEnabled(grading, IDC_EXAM_IN_YEAR));
        EXPECT_TRUE(IsChecked(grading, IDC_EXAM_IN_TERM));
        EXPECT_FALSE(IsChecked(grading, IDC_EXAM_IN_SEMESTER));
        PressSheetButton(sheet, PSBTN_OK);
    }});
    EXPECT_STREQ(gCategorySets[0].categories[2].name, "Labs");
    EXPECT_EQ(gCategorySets[0].categories[2].weight, 10);
    EXPECT_EQ(memcmp(&gCategorySets[1], &later, sizeof later), 0);
    EXPECT_EQ(gClassHeader.finalExamMode, FINAL_EXAM_IN_TERM);
    // The shorter year's last term is the current one; today lies in the first semester of
    // the default dates, which is offered.
    EXPECT_EQ(gClassHeader.lastTermIndex, LAYOUT_SEMESTERS);
    EXPECT_EQ(gCurrentTerm, 1);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    EXPECT_EQ(TestPlatform().messageBoxes[0].caption, "Move into 1st Semester?");
}

// A new school week alone moves no mark (the year starts where it did) but counts the marks
// again: Alvarez's absence and tardy of the first quarter fall on Thursdays.
TEST_F(OptionsSheetTest, AWeekChangeAloneMovesNothingButCountsAgain)
{
    std::vector<uint8_t> attendance(&gAttendance[0][0], &gAttendance[0][0] + sizeof gAttendance);
    std::vector<uint8_t> nonSchool(gNonSchoolDays, gNonSchoolDays + sizeof gNonSchoolDays);
    ASSERT_EQ(gStudents[0].absences[0], 10);   // tenths
    ASSERT_EQ(gStudents[0].tardies[0], 10);
    RunSheet({[&](HWND sheet) {
        ClickButton(CurrentSheetPage(sheet), IDC_SCHOOL_DAY + 3);   // no Thursday
        PressSheetButton(sheet, PSBTN_OK);
    }});
    EXPECT_EQ(gSchoolWeek[3], 0);
    EXPECT_EQ(memcmp(attendance.data(), gAttendance, attendance.size()), 0);
    EXPECT_EQ(memcmp(nonSchool.data(), gNonSchoolDays, nonSchool.size()), 0);
    EXPECT_EQ(gStudents[0].absences[0], 0);
    EXPECT_EQ(gStudents[0].tardies[0], 0);
}

// A class of last year carried into the new one in August: term dates typed without their
// year lie in the coming school year, not in the one the class held.
TEST_F(OptionsSheetTest, TermDatesTypedWithoutAYearLieInTheComingSchoolYear)
{
    TestPlatform().SetNow(2027, 8, 10);
    const char* typed[8] = {"9/7", "11/5", "11/8", "1/21", "1/24", "4/8", "4/11", "6/9"};
    // Last year's attendance lies before the new first day.
    TestPlatform().QueueAnswer(ANSWER_YES);
    RunSheet({[&](HWND sheet) {
        HWND year = CurrentSheetPage(sheet);
        for (int t = 0; t < 4; t++) {
            TypeInto(year, IDC_TERM_START + t, typed[2 * t]);
            TypeInto(year, IDC_TERM_END + t, typed[2 * t + 1]);
        }
        TestPlatform().messageBoxes.clear();
        PressSheetButton(sheet, PSBTN_OK);
    }});
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    EXPECT_EQ(TestPlatform().messageBoxes[0].text,
              "8 attendance marks fall before 9/7/2027, the new first day of the school year. "
              "They will be deleted. Are you sure you want to do this?");
    EXPECT_EQ(gTermDates[0].start, Noon(2027, 9, 7));
    EXPECT_EQ(gTermDates[1].start, Noon(2027, 11, 8));
    EXPECT_EQ(gTermDates[1].end, Noon(2028, 1, 21));
    EXPECT_EQ(gTermDates[3].end, Noon(2028, 6, 9));
}

// A class of one term may run the whole school year: its dates typed without their year lie
// in the coming school year, not in the half of it that a new class of one term is given,
// whether the class had one term or takes it on the page.
TEST_F(OptionsSheetTest, AOneTermYearTypedWithoutItsYearRunsThroughTheComingSchoolYear)
{
    struct Case {
        int classLastTerm;
        int todayMonth, todayDay;
        const char *start, *end;
        int startYear, endYear, endMonth, endDay;
    } cases[] = {
        {LAYOUT_QUARTERS, 8, 10, "9/7", "6/9", 2027, 2028, 6, 9},
        {LAYOUT_QUARTERS, 7, 15, "9/7", "1/21", 2027, 2028, 1, 21},
        {LAYOUT_ONE_TERM, 8, 10, "9/7", "6/9", 2027, 2028, 6, 9},
        {LAYOUT_ONE_TERM, 7, 15, "9/7", "1/21", 2027, 2028, 1, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " to " + c.end + " typed in month " +
                     std::to_string(c.todayMonth) + ", the class of " +
                     std::to_string(c.classLastTerm + 1) + " terms");
        TestPlatform().SetNow(2027, c.todayMonth, c.todayDay);
        gClassHeader.lastTermIndex = static_cast<int16_t>(c.classLastTerm);
        TestPlatform().messageBoxes.clear();
        // Last year's attendance lies before the new first day of the first case.
        TestPlatform().QueueAnswer(ANSWER_YES);
        RunSheet({[&](HWND sheet) {
            HWND year = CurrentSheetPage(sheet);
            ChooseListEntry(year, IDC_YEAR_LAYOUT, 0);
            TypeInto(year, IDC_TERM_START, c.start);
            TypeInto(year, IDC_TERM_END, c.end);
            PressSheetButton(sheet, PSBTN_OK);
        }});
        for (const FakePlatform::MessageBoxCall& box : TestPlatform().messageBoxes)
            EXPECT_EQ(box.caption, "School Year") << box.text;
        EXPECT_EQ(gClassHeader.lastTermIndex, LAYOUT_ONE_TERM);
        EXPECT_EQ(gTermDates[0].start, Noon(c.startYear, 9, 7));
        EXPECT_EQ(gTermDates[0].end, Noon(c.endYear, c.endMonth, c.endDay));
    }
}

// The fixture class taken from four quarters to two semesters with new names, dates, week
// and categories: OK changes every table the sheet covers, Undo gives back every table and
// the term byte for byte, Redo the changed class, which Save As writes for
// check_options_class.py.
TEST_F(OptionsSheetTest, FourQuartersToTwoSemestersUndoneRedoneAndSaved)
{
    ClassSnapshot before = TakeClassSnapshot();
    TestPlatform().QueueAnswer(ANSWER_NO);   // to the offer of today's term
    RunSheet({[&](HWND sheet) {
        HWND year = CurrentSheetPage(sheet);
        ChooseListEntry(year, IDC_YEAR_LAYOUT, 1);
        TypeInto(year, IDC_TERM_NAME, "Fall");
        TypeInto(year, IDC_TERM_NAME + 1, "Spring");
        TypeInto(year, IDC_TERM_START, "9/2/2026");
        TypeInto(year, IDC_TERM_END, "1/15/2027");
        TypeInto(year, IDC_TERM_START + 1, "1/19/2027");
        TypeInto(year, IDC_TERM_END + 1, "6/4/2027");
        ClickButton(year, IDC_SCHOOL_DAY + 4);   // no Friday
        ClickButton(year, IDC_SCHOOL_DAY + 5);   // Saturday
        HWND categories = ShowPage(sheet, CATEGORIES_PAGE);
        ClickButton(categories, IDC_GRADE_BY_WEIGHTS);
        TypeInto(categories, IDC_CATEGORY_WEIGHT, "40");
        TypeInto(categories, IDC_CATEGORY_WEIGHT + 1, "40");
        TypeInto(categories, IDC_CATEGORY_NAME + 2, "Quizzes");
        TypeInto(categories, IDC_CATEGORY_WEIGHT + 2, "20");
        ChooseListEntry(categories, IDC_CATEGORY_DROPS + 1, 1);
        HWND grading = ShowPage(sheet, GRADING_PAGE);
        ClickButton(grading, IDC_ROUND_WHOLE);
        PressSheetButton(sheet, PSBTN_OK);
    }});
    ASSERT_EQ(gClassHeader.lastTermIndex, LAYOUT_SEMESTERS);
    EXPECT_STREQ(gTermNames[0], "Fall");
    EXPECT_STREQ(gTermNames[2], "3rd Quarter");
    EXPECT_EQ(gTermDates[0].start, Noon(2026, 9, 2));
    EXPECT_EQ(gTermDates[1].end, Noon(2027, 6, 4));
    const uint8_t week[7] = {1, 1, 1, 1, 0, 1, 0};
    EXPECT_EQ(memcmp(gSchoolWeek, week, 7), 0);
    // The year starts two days later: marks and Labor Day keep their calendar days.
    EXPECT_EQ(gAttendance[0][1], 0);
    EXPECT_EQ(gAttendance[0][8], 2);
    EXPECT_EQ(gAttendance[0][3], ATTENDANCE_NONE);
    EXPECT_EQ(gNonSchoolDays[ALGEBRA_LABOR_DAY - 2], 1);
    EXPECT_EQ(gNonSchoolDays[ALGEBRA_LABOR_DAY], 0);
    EXPECT_EQ(gCurrentTerm, 1);
    EXPECT_EQ(UndoMenuText(), "Undo options\tCtrl+Z");
    ClassSnapshot changed = TakeClassSnapshot();

    Command(IDM_UNDO);
    EXPECT_EQ(DescribeDifference(before, TakeClassSnapshot()), "");
    EXPECT_EQ(gCurrentTerm, 0);
    EXPECT_EQ(UndoMenuText(), "Redo options\tCtrl+Z");
    Command(IDM_UNDO);
    EXPECT_EQ(DescribeDifference(changed, TakeClassSnapshot()), "");
    EXPECT_EQ(gCurrentTerm, 1);

    std::string output = CLASS_OUTPUT_DIR "\\options_semesters.tbk";
    TestUiSeams().fileDialogAnswers.push_back(output);
    Command(IDM_SAVE_AS);
    EXPECT_EQ(gClassModified, 0u);
    EXPECT_EQ(gClassPath, output);
}

}  // namespace
