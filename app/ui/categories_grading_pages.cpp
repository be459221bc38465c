// The Categories and Grading pages of Gradebook Options: the current term's categories and
// grading mode, and the class's final exam and rounding of percents.
#include <cstdio>
#include <cstring>

#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/platform.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/resources/resource.h"
#include "app/ui/options_sheet.h"
#include "app/window_base/dialog_helpers.h"

namespace {

const char CATEGORIES_CAPTION[] = "Assignment Categories";
const char FINAL_EXAMS_CAPTION[] = "Final Exams";
const char NOT_GRADED_TEXT[] = "NG";
const char EXTRA_CREDIT_NAME[] = "Extra Credit";
const char FINAL_EXAMS_NAME[] = "Final Exams";
const int TEACHER_CATEGORIES = 10;     // slots 0 to 9
const int MOST_DROPS_OFFERED = 4;
const int MOST_DROPS_IN_ALL = 12;
const uint32_t MOST_WEIGHT = 100;
// What a category's name field holds: the 21 characters of a Category name.
const int CATEGORY_NAME_LIMIT = 21;
// What the checks read of a field.
const int FIELD_TEXT_SIZE = 31;
const int PERCENT_TEXT_SIZE = 15;

// ---- Categories ----

void FillCategories(HWND page)
{
    int term = CurrentTerm();
    const CategorySet& set = gCategorySets[term];
    bool weighted = gGradingModes[term] == GRADING_CATEGORY_WEIGHTED;
    SetDlgItemCheck(page, IDC_GRADE_BY_WEIGHTS, weighted ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemCheck(page, IDC_GRADE_BY_POINTS, weighted ? BST_UNCHECKED : BST_CHECKED);
    for (int i = 0; i < TEACHER_CATEGORIES; i++) {
        const Category& category = set.categories[i];
        SendDlgItemMessageA(page, IDC_CATEGORY_NAME + i, EM_LIMITTEXT, CATEGORY_NAME_LIMIT, 0);
        SetDlgItemTextA(page, IDC_CATEGORY_NAME + i, category.name);
        char weight[16] = "";
        if (category.weight == WEIGHT_NOT_GRADED)
            CopyStringSafe(weight, NOT_GRADED_TEXT);
        // A category without a name that assignments use (a class may hold one) shows its
        // weight too: given a name on the page, it keeps the weight it counts with.
        else if (category.name[0] != 0 || CountAssignmentsInCategory(i) > 0)
            snprintf(weight, sizeof weight, "%u", static_cast<unsigned>(category.weight));
        SetDlgItemTextA(page, IDC_CATEGORY_WEIGHT + i, weight);
        for (int n = 0; n <= MOST_DROPS_OFFERED; n++) {
            char count[2] = {static_cast<char>('0' + n), 0};
            AddDlgComboString(page, IDC_CATEGORY_DROPS + i, count);
        }
        SetDlgComboSel(page, IDC_CATEGORY_DROPS + i, category.dropCount);
    }
    SetDlgItemTextA(page, IDC_EXTRA_CREDIT_NAME, EXTRA_CREDIT_NAME);
    SetDlgItemInt(page, IDC_EXTRA_CREDIT_WEIGHT, set.categories[CATEGORY_EXTRA_CREDIT].weight,
                  FALSE);
}

// The drops chosen for category i; a stored count the list does not offer stays as it is.
int DropsOf(HWND page, int i)
{
    int chosen = GetDlgComboSel(page, IDC_CATEGORY_DROPS + i);
    return chosen >= 0 ? chosen : gCategorySets[CurrentTerm()].categories[i].dropCount;
}

bool IsNotGradedText(const char* text)
{
    return CompareNoCase(text, NOT_GRADED_TEXT) == 0;
}

// A weight field as a whole percent, an empty one as 0; false when it is neither.
bool ReadWeight(char* text, uint16_t* weight)
{
    ScoreValue value;
    ParseWholeNumber(text, MOST_WEIGHT, &value);
    *weight = value;
    return value != SCORE_INVALID;
}

bool RefuseCategories(HWND page, const char* message, int field)
{
    RefuseDlgField(page, message, CATEGORIES_CAPTION, field);
    return false;
}

bool RefuseWeight(HWND page, int field)
{
    char message[80];
    snprintf(message, sizeof message, "Category weights must be whole numbers between 0 and %i.",
             static_cast<int>(MOST_WEIGHT));
    return RefuseCategories(page, message, field);
}

// A category without a name still counts its assignments, and its weight would be stored as
// 0: the grades would change with nothing on the page to show why. False, with the refusal
// shown, when assignments of the term are in category slot i. A class may already hold such
// a category, which the teacher did not empty here: the message then says so, and that a
// name typed on the page mends it.
bool AcceptCategoryWithoutName(HWND page, int i)
{
    int count = CountAssignmentsInCategory(i);
    if (count == 0)
        return true;
    bool heldUnnamed = gCategorySets[CurrentTerm()].categories[i].name[0] == 0;
    char message[200];
    if (heldUnnamed && count == 1)
        snprintf(message, sizeof message,
                 "1 assignment of this term is in a category that has no name. Type a name "
                 "for the category here, or press Cancel and give the assignment another "
                 "category.");
    else if (heldUnnamed)
        snprintf(message, sizeof message,
                 "%i assignments of this term are in a category that has no name. Type a "
                 "name for the category here, or press Cancel and give the assignments "
                 "another category.",
                 count);
    else if (count == 1)
        snprintf(message, sizeof message,
                 "1 assignment of this term is in this category. Give it another category "
                 "before you remove the category's name.");
    else
        snprintf(message, sizeof message,
                 "%i assignments of this term are in this category. Give them another "
                 "category before you remove the category's name.",
                 count);
    return RefuseCategories(page, message, IDC_CATEGORY_NAME + i);
}

bool ValidateCategories(HWND page)
{
    int drops = 0;
    bool named = false;
    for (int i = 0; i < TEACHER_CATEGORIES; i++) {
        drops += DropsOf(page, i);
        char name[FIELD_TEXT_SIZE], weightText[FIELD_TEXT_SIZE];
        GetTrimmedDlgText(page, IDC_CATEGORY_NAME + i, name, sizeof name);
        GetTrimmedDlgText(page, IDC_CATEGORY_WEIGHT + i, weightText, sizeof weightText);
        uint16_t weight;
        if (IsNotGradedText(weightText)) {
            if (DropsOf(page, i) != 0)
                return RefuseCategories(page, "You may not drop scores from a non-graded category.",
                                        IDC_CATEGORY_DROPS + i);
        } else if (!ReadWeight(weightText, &weight)) {
            return RefuseWeight(page, IDC_CATEGORY_WEIGHT + i);
        }
        if (strcmp(name, EXTRA_CREDIT_NAME) == 0)
            return RefuseCategories(page,
                                    "You may not add an Extra Credit category because this was "
                                    "done automatically when this class was created.",
                                    IDC_CATEGORY_NAME + i);
        if (strcmp(name, FINAL_EXAMS_NAME) == 0)
            return RefuseCategories(page,
                                    "You may not add a Final Exams category because this was "
                                    "done automatically when this class was created.",
                                    IDC_CATEGORY_NAME + i);
        named = named || name[0] != 0;
    }
    if (!named)
        return RefuseCategories(page, "You must have at least one assignment category.",
                                IDC_CATEGORY_NAME);
    if (drops > MOST_DROPS_IN_ALL)
        return RefuseCategories(page, "You cannot drop more than 12 total worst scores.",
                                IDC_CATEGORY_DROPS);
    char extraText[FIELD_TEXT_SIZE];
    GetTrimmedDlgText(page, IDC_EXTRA_CREDIT_WEIGHT, extraText, sizeof extraText);
    uint16_t extraWeight;
    if (!ReadWeight(extraText, &extraWeight))
        return RefuseWeight(page, IDC_EXTRA_CREDIT_WEIGHT);
    for (int i = 0; i < TEACHER_CATEGORIES; i++) {
        char name[FIELD_TEXT_SIZE];
        GetTrimmedDlgText(page, IDC_CATEGORY_NAME + i, name, sizeof name);
        if (name[0] == 0 && !AcceptCategoryWithoutName(page, i))
            return false;
    }
    return true;
}

void ApplyCategories(HWND page)
{
    gClassModified = 1;
    int term = CurrentTerm();
    CategorySet& set = gCategorySets[term];
    if (IsDlgItemChecked(page, IDC_GRADE_BY_WEIGHTS))
        gGradingModes[term] = GRADING_CATEGORY_WEIGHTED;
    else if (IsDlgItemChecked(page, IDC_GRADE_BY_POINTS))
        gGradingModes[term] = GRADING_TOTAL_POINTS;
    for (int i = 0; i < TEACHER_CATEGORIES; i++) {
        Category& category = set.categories[i];
        char name[CATEGORY_NAME_LIMIT + 1], weightText[FIELD_TEXT_SIZE];
        GetTrimmedDlgText(page, IDC_CATEGORY_NAME + i, name, sizeof name);
        GetTrimmedDlgText(page, IDC_CATEGORY_WEIGHT + i, weightText, sizeof weightText);
        category.dropCount = static_cast<uint16_t>(DropsOf(page, i));
        CopyStringSafe(category.name, name);
        if (IsNotGradedText(weightText))
            category.weight = WEIGHT_NOT_GRADED;
        else
            ReadWeight(weightText, &category.weight);
    }
    char extraText[FIELD_TEXT_SIZE];
    GetTrimmedDlgText(page, IDC_EXTRA_CREDIT_WEIGHT, extraText, sizeof extraText);
    ReadWeight(extraText, &set.categories[CATEGORY_EXTRA_CREDIT].weight);
}

// ---- Grading ----

// What the exam's first choice is called in each term layout.
struct ExamModeLayout {
    int lastTermIndex;
    const char* termText;
};

const ExamModeLayout EXAM_MODE_LAYOUTS[] = {
    {LAYOUT_ONE_TERM, "the term grade"},
    {LAYOUT_SEMESTERS, "the semester grade"},
    {LAYOUT_TRIMESTERS, "the trimester grade"},
    {LAYOUT_QUARTERS, "the quarter grade"},
    {LAYOUT_SIX_TERMS, "the term grade"},
};

// The exam's choices for a layout: a choice the layout has no grade for is disabled, and its
// check moves to the first choice, as OK fits the class's mode whether this page was shown
// or not.
void LayOutExamModes(HWND page, int lastTermIndex)
{
    for (const ExamModeLayout& layout : EXAM_MODE_LAYOUTS) {
        if (layout.lastTermIndex != lastTermIndex)
            continue;
        SetDlgItemTextA(page, IDC_EXAM_IN_TERM, layout.termText);
        EnableDlgItem(page, IDC_EXAM_IN_TERM);
        const struct {
            int id;
            uint16_t mode;
        } choices[] = {{IDC_EXAM_IN_SEMESTER, FINAL_EXAM_IN_SEMESTER},
                       {IDC_EXAM_IN_YEAR, FINAL_EXAM_IN_YEAR}};
        for (const auto& choice : choices) {
            if (FitFinalExamMode(lastTermIndex, choice.mode) == choice.mode) {
                EnableDlgItem(page, choice.id);
                continue;
            }
            DisableDlgItem(page, choice.id);
            if (IsDlgItemChecked(page, choice.id)) {
                SetDlgItemCheck(page, choice.id, BST_UNCHECKED);
                SetDlgItemCheck(page, IDC_EXAM_IN_TERM, BST_CHECKED);
            }
        }
    }
}

void FillGrading(HWND page)
{
    char weight[16];
    FormatTenthsFixed(gClassHeader.finalExamWeight, weight, sizeof weight);
    SetDlgItemTextA(page, IDC_FINAL_EXAM_WEIGHT, weight);
    bool whole = (gClassHeader.displayFlags & DISPLAY_ROUND_PERCENTS) != 0;
    SetDlgItemCheck(page, IDC_ROUND_WHOLE, whole ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemCheck(page, IDC_ROUND_TENTH, whole ? BST_UNCHECKED : BST_CHECKED);
    const int modes[] = {IDC_EXAM_IN_TERM, IDC_EXAM_IN_SEMESTER, IDC_EXAM_IN_YEAR};
    for (int mode = FINAL_EXAM_IN_TERM; mode <= FINAL_EXAM_IN_YEAR; mode++)
        SetDlgItemCheck(page, modes[mode - FINAL_EXAM_IN_TERM],
                        gClassHeader.finalExamMode == mode ? BST_CHECKED : BST_UNCHECKED);
    LayOutExamModes(page, gClassHeader.lastTermIndex);
}

// The layout chosen on the School Year page counts as soon as it is chosen.
void ActivateGrading(HWND page)
{
    LayOutExamModes(page, gOptionsSheet.workingLastTermIndex);
}

// The exam weight typed, in tenths of a percent (an empty field is 0); SCORE_INVALID when it
// is no decimal number up to 100.
ScoreValue ExamWeightOf(HWND page)
{
    char text[PERCENT_TEXT_SIZE] = "";
    GetDlgItemTextA(page, IDC_FINAL_EXAM_WEIGHT, text, sizeof text);
    ScoreValue weight;
    ParsePointsText(text, 100, &weight);
    return weight == SCORE_EMPTY ? 0 : weight;
}

// Which terms have a final exam in the class's layout.
bool HasExam(int term)
{
    return FindFinalExamAssignment(term) != -1;
}

bool AnyExamIn(int first, int last)
{
    for (int t = first; t <= last; t++) {
        if (HasExam(t))
            return true;
    }
    return false;
}

// Where the exams that stand in the class will not count as the choices say: the first
// advice that applies, or null.
const char* ExamAdvice(HWND page, ScoreValue weight)
{
    int lastTerm = gOptionsSheet.workingLastTermIndex;
    bool semester = IsDlgItemChecked(page, IDC_EXAM_IN_SEMESTER) != 0;
    bool year = IsDlgItemChecked(page, IDC_EXAM_IN_YEAR) != 0;
    if (weight == 0 && AnyExamIn(0, MAX_TERMS - 1))
        return "Final exams will not contribute to any grade. Exams in one or more terms will "
               "be ignored.";
    if (lastTerm == LAYOUT_SEMESTERS && year && HasExam(0))
        return "Final exams will contribute to the year grade. The exam should be given 2nd "
               "semester. Other exams will be ignored.";
    if (lastTerm == LAYOUT_TRIMESTERS && year && AnyExamIn(0, 1))
        return "Final exams will contribute to the year grade. The exam should be given 3rd "
               "trimester. Other exams will be ignored.";
    if (lastTerm == LAYOUT_QUARTERS && semester && (HasExam(0) || HasExam(2)))
        return "Final exams will contribute to the semester grade. Exams should be given 2nd "
               "and 4th quarter. Other exams will be ignored.";
    if (lastTerm == LAYOUT_QUARTERS && year && (HasExam(0) || HasExam(2)))
        return "Final exams will contribute to the year grade. The mid-term should be given "
               "2nd quarter and the final should be given 4th quarter. Other exams will be "
               "ignored.";
    if (lastTerm == LAYOUT_SIX_TERMS && semester && (AnyExamIn(0, 1) || AnyExamIn(3, 4)))
        return "Final exams will contribute to the semester grade. Exams should be given 3rd "
               "and 6th term. Other exams will be ignored.";
    if (lastTerm == LAYOUT_SIX_TERMS && year && AnyExamIn(0, 4))
        return "Final exams will contribute to the year grade. The exam should be given 6th "
               "term. Other exams will be ignored.";
    return nullptr;
}

bool ValidateGrading(HWND page)
{
    ScoreValue weight = ExamWeightOf(page);
    if (weight == SCORE_INVALID) {
        RefuseDlgField(page, "This percent must be a decimal number between 0 and 100",
                       FINAL_EXAMS_CAPTION, IDC_FINAL_EXAM_WEIGHT);
        return false;
    }
    // Advice only: the page may be left.
    const char* advice = ExamAdvice(page, weight);
    if (advice != nullptr)
        CurrentPlatform().ShowMessageBox(page, advice, FINAL_EXAMS_CAPTION,
                                         MSGBOX_OK | MSGBOX_ICONEXCLAMATION);
    return true;
}

void ApplyGrading(HWND page)
{
    gClassModified = 1;
    gClassHeader.finalExamWeight = ExamWeightOf(page);
    if (IsDlgItemChecked(page, IDC_ROUND_TENTH))
        gClassHeader.displayFlags &= ~DISPLAY_ROUND_PERCENTS;
    else if (IsDlgItemChecked(page, IDC_ROUND_WHOLE))
        gClassHeader.displayFlags |= DISPLAY_ROUND_PERCENTS;
    if (IsDlgItemChecked(page, IDC_EXAM_IN_TERM))
        gClassHeader.finalExamMode = FINAL_EXAM_IN_TERM;
    else if (IsDlgItemChecked(page, IDC_EXAM_IN_SEMESTER))
        gClassHeader.finalExamMode = FINAL_EXAM_IN_SEMESTER;
    else if (IsDlgItemChecked(page, IDC_EXAM_IN_YEAR))
        gClassHeader.finalExamMode = FINAL_EXAM_IN_YEAR;
}

}  // namespace

INT_PTR CALLBACK CategoriesDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const OptionsPageForm FORM = {FillCategories, ValidateCategories, ApplyCategories,
                                         nullptr, nullptr};
    return HandleOptionsPageMessage(FORM, page, message, wParam, lParam);
}

INT_PTR CALLBACK GradingDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const OptionsPageForm FORM = {FillGrading, ValidateGrading, ApplyGrading,
                                         ActivateGrading, nullptr};
    return HandleOptionsPageMessage(FORM, page, message, wParam, lParam);
}
