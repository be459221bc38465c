#include "app/ui/cell_commit.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/platform.h"
#include "app/model/recent_lists.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/ui/grid_layout.h"
#include "app/ui/grid_paint.h"
#include "app/ui/seating_chart.h"
#include "app/ui/undo.h"

namespace {

const uint32_t MAX_OVERRIDE_PERCENT = 100;
// A typed date this far outside the current term is stored with a warning.
const uint64_t TERM_DATE_MARGIN = 7 * SECONDS_PER_DAY;

const char CATEGORY_BLANK_MESSAGE[] = "Assignment categories cannot be left blank.";
const char EXTRA_CREDIT_POINTS_MESSAGE[] =
    "The points possible for an extra credit assignment should not be 0. Use the actual "
    "points possible for the assignment.";
const char SCALE_SCORES_MESSAGE[] =
    "You have changed the points possible for this assignment.\nDo you want to scale "
    "assignment scores by the same amount?";
const char SCORE_MESSAGE[] =
    "Scores must be decimal numbers between 0 and %i, decimal percents, letter grades, or "
    "ratios. \r\nEnter \"Exc\" to excuse this assignment or \"Inc\" to mark it incomplete.";
const char TWICE_THE_POINTS_MESSAGE[] =
    "This score is more than twice the points possible for this assignment. Are you sure "
    "this is correct?";
const char UNLOCK_MESSAGE[] =
    "The grade for this student is locked and will not change to\nreflect this new score. "
    "Do you want to unlock this grade?";

const char FINAL_EXAMS_NOT_COUNTED[] = "Final exams currently do not contribute to any grade. ";
const char YEAR_EXAM_SEMESTERS[] =
    "Final exams currently contribute to the year grade. The exam should be given 2nd "
    "semester. This exam will not contribute to any grade.";
const char YEAR_EXAM_TRIMESTERS[] =
    "Final exams currently contribute to the year grade. The exam should be given 3rd "
    "trimester. This exam will not contribute to any grade.";
const char YEAR_EXAM_QUARTERS[] =
    "Final exams currently contribute to the year grade. The mid-term exam should be given "
    "2nd quarter and the final exam should be given 4th quarter. This exam will not "
    "contribute to any grade.";
const char YEAR_EXAM_SIX_TERMS[] =
    "Final exams currently contribute to the year grade. The mid-term exam should be given "
    "3rd term and the final exam should be given 6th term. This exam will not contribute to "
    "any grade.";
const char SEMESTER_EXAM_QUARTERS[] =
    "Final exams currently contribute to the semester grade. Exams should be given 2nd or "
    "4th quarter. This exam will not contribute to any grade.";
const char SEMESTER_EXAM_SIX_TERMS[] =
    "Final exams currently contribute to the semester grade. Exams should be given 3rd or "
    "6th term. This exam will not contribute to any grade.";

typedef int (*ColumnEdit)(HWND window, int column);
typedef int (*TitleEdit)(HWND window);

int Ask(HWND window, const char* text, const char* caption, unsigned flags)
{
    return CurrentPlatform().ShowMessageBox(window, text, caption, flags);
}

bool IsNamedStudent(int row)
{
    return row >= 0 && row < MAX_STUDENTS && gStudents[row].name[0] != 0;
}

bool IsNamedAssignment(int column)
{
    return column >= 0 && column < MAX_ASSIGNMENTS &&
           gAssignments[CurrentTerm()][column].name[0] != 0;
}

// Copies text into a text field when it differs (exactly, case counts), after beginChange
// (which marks the class modified and takes the snapshot). The field's unused bytes are
// cleared. True when the field changed.
template <size_t N, typename BeginChange>
bool StoreChangedText(char (&field)[N], const char* text, BeginChange beginChange)
{
    char value[N] = {};
    CopyStringSafe(value, text);
    if (strcmp(value, field) == 0)
        return false;
    beginChange();
    memcpy(field, value, N);
    return true;
}

// A change of a student or of an assignment column about to be written: the class marked
// modified and the snapshot taken before the write.
void BeginStudentChange(int row)
{
    gClassModified = 1;
    SaveUndoStudent(UNDO_EDIT_STUDENT, row);
}

void BeginAssignmentChange(int column)
{
    gClassModified = 1;
    SaveUndoAssignment(UNDO_EDIT_ASSIGNMENT, column);
}

// Grades after a change that reaches every student: the current term's, and their column.
void RegradeEveryStudent(HWND window)
{
    RecomputeAllGrades();
    InvalidateGradeColumn(window);
}

// Whether text is what the editor showed for a value: committing it unchanged keeps the
// stored value, also where the shown text would not parse back to it.
bool IsShownText(const char* text, const char* shown)
{
    char trimmed[SCORE_TEXT_SIZE];
    CopyStringSafe(trimmed, shown);
    TrimWhiteSpace(trimmed);
    return strcmp(text, trimmed) == 0;
}

// The question after a name was cleared (what is "student" or "assignment"): Yes removes
// the whole row or column as Cut does, the old name put back first so that the cut's
// snapshot holds it; No leaves the data under the empty name. True when removed.
template <size_t N, typename Remove>
bool OfferRemoval(HWND window, const char* what, const char* caption, char (&field)[N],
                  const char (&oldName)[N], Remove remove)
{
    char question[128];
    snprintf(question, sizeof question,
             "Do you want to completely remove the %s \"%s\" from the gradebook?", what,
             oldName);
    if (Ask(window, question, caption, MSGBOX_YESNO | MSGBOX_ICONQUESTION) != ANSWER_YES)
        return false;
    memcpy(field, oldName, N);
    remove();
    RecountScoresAndGrades();
    RecomputeAllGrades();
    RepaintWindow(window);
    return true;
}

// A student not removed after his name was cleared keeps the name: a slot without one ends
// the class's list, taking every student after it out of the class, and the last one is not
// saved at all. Nothing has changed, so there is nothing to undo.
template <size_t N>
void KeepStudentName(HWND window, int row, const char (&oldName)[N], uint32_t wasModified)
{
    memcpy(gStudents[row].name, oldName, N);
    gClassModified = wasModified;
    ClearUndo();
    RecountScoresAndGrades();
    RepaintWindow(window);
}

// ---- Moves ----

int RowBelowOrSame(int row)
{
    return row < MAX_STUDENTS - 1 && IsNamedStudent(row + 1) ? row + 1 : row;
}

int RowAboveOrSame(int row)
{
    return row >= 1 ? row - 1 : row;
}

// Right from the last part of a row's label: the row's first cell in the grid shown.
void OpenFirstCellOfRow(HWND window, int row)
{
    if (gViewMode == VIEW_ATTENDANCE)
        BeginEditAttendanceCode(window, row, 0);
    else if (IsNamedAssignment(0))
        BeginEditScore(window, row, 0);
}

// Down from the points: the column's first score.
int OpenFirstScoreOfColumn(HWND window, int column)
{
    InvalidateColumnHeading(window, column);
    if (!IsNamedStudent(0))
        return 0;
    return BeginEditScore(window, 0, column);
}

// The end of a heading field's edit: Down and Up go to the field below or above in the same
// heading (none when null), Left and Right to the same field of the named neighbour. The
// heading is repainted whenever the edit leaves it.
void MoveFromHeading(HWND window, int column, EditEndAction action, ColumnEdit same,
                     ColumnEdit below, ColumnEdit above)
{
    ColumnEdit next = nullptr;
    int target = column;
    switch (action) {
    case END_MOVE_DOWN:
        next = below;
        break;
    case END_MOVE_UP:
        next = above;
        break;
    case END_MOVE_LEFT:
    case END_MOVE_RIGHT:
        target = action == END_MOVE_LEFT ? column - 1 : column + 1;
        if (IsNamedAssignment(target))
            next = same;
        break;
    default:
        break;
    }
    if (next == nullptr || target != column)
        InvalidateColumnHeading(window, column);
    if (next != nullptr)
        next(window, target);
}

// ---- Commits shared by several fields ----

// An ended edit discarded: the marks the editor painted taken away and the step forgotten.
int CancelEdit(HWND window)
{
    DestroyCellEditor(window);
    CellEditKind kind = gCellEdit.kind;
    if (kind == FIELD_SCORE || kind == FIELD_ATTENDANCE_CODE) {
        InvalidateRowNumber(window, gCellEdit.row);
        InvalidateColumnNumber(window, gCellEdit.column);
    } else if (gCellEdit.row < 0 && gCellEdit.column >= 0) {
        InvalidateColumnHeading(window, gCellEdit.column);
    }
    ClearUndo();
    return 0;
}

// A line of the class title; Down and Up move along the three lines.
template <size_t N>
int CommitTitleLine(HWND window, char (&field)[N], const char* text, EditEndAction action,
                    TitleEdit below, TitleEdit above)
{
    ClearUndo();
    DestroyCellEditor(window);
    if (action != END_CANCEL) {
        StoreChangedText(field, text, [] {
            gClassModified = 1;
            SaveUndoClassHeader(UNDO_EDIT_CLASS_INFO);
        });
    }
    // The title box shows today's date again under the lines.
    InvalidateClassTitle(window);
    if (action == END_MOVE_DOWN && below != nullptr)
        below(window);
    else if (action == END_MOVE_UP && above != nullptr)
        above(window);
    return 0;
}

// The first parser of a typed score that takes it; SCORE_INVALID when none does.
ScoreValue ParseTypedScore(char* text, int slot, ScoreValue* score)
{
    if (ParseScoreText(text, MAX_CELL_POINTS, score) != SCORE_INVALID)
        return *score;
    char copy[256];
    CopyStringSafe(copy, text);
    if (ParsePercentScore(copy, slot, score) != SCORE_INVALID)
        return *score;
    CopyStringSafe(copy, text);
    if (ParsePointsOffScore(copy, slot, score) != SCORE_INVALID)
        return *score;
    if (ParseLetterGradeScore(text, slot, score) != SCORE_INVALID)
        return *score;
    return ParseRatioScore(text, slot, score);
}

// The edited assignment's score count kept by the rule of RecountScoresAndGrades. When it
// moves between none and some, every blank of the column changes meaning for everybody.
void UpdateScoreCount(HWND window, int slot)
{
    uint16_t& count = gAssignmentScoreCounts[CurrentTerm()][slot];
    uint16_t fresh = CountAssignmentScores(CurrentTerm(), slot);
    bool crossed = (count == 0) != (fresh == 0);
    count = fresh;
    if (crossed)
        RegradeEveryStudent(window);
}

const char* FinalExamWarning()
{
    int weight = gClassHeader.finalExamWeight;
    int mode = gClassHeader.finalExamMode;
    int layout = LastTermIndex();
    int t = CurrentTerm();
    if (weight == 0)
        return FINAL_EXAMS_NOT_COUNTED;
    if (mode == FINAL_EXAM_IN_YEAR) {
        if (layout == LAYOUT_SEMESTERS && t != 1)
            return YEAR_EXAM_SEMESTERS;
        if (layout == LAYOUT_TRIMESTERS && t != 2)
            return YEAR_EXAM_TRIMESTERS;
        if (layout == LAYOUT_QUARTERS && t != 1 && t != 3)
            return YEAR_EXAM_QUARTERS;
        if (layout == LAYOUT_SIX_TERMS && t != 2 && t != 5)
            return YEAR_EXAM_SIX_TERMS;
    } else if (mode == FINAL_EXAM_IN_SEMESTER) {
        if (layout == LAYOUT_QUARTERS && t != 1 && t != 3)
            return SEMESTER_EXAM_QUARTERS;
        if (layout == LAYOUT_SIX_TERMS && t != 2 && t != 5)
            return SEMESTER_EXAM_SIX_TERMS;
    }
    return nullptr;
}

}  // namespace

// ---- Students ----

int CommitStudentId(HWND window, char* text, EditEndAction action)
{
    ClearUndo();
    DestroyCellEditor(window);
    if (action == END_CANCEL)
        return 0;
    int a = gCellEdit.row;
    if (StoreChangedText(gStudents[a].id, text, [a] { BeginStudentChange(a); }))
        InvalidateGridRow(window, a);
    switch (action) {
    case END_MOVE_DOWN:
        if (a < MAX_STUDENTS - 1)
            BeginEditStudentId(window, a + 1);
        break;
    case END_MOVE_UP:
        if (a >= 1)
            BeginEditStudentId(window, a - 1);
        break;
    case END_MOVE_RIGHT:
        if (gClassHeader.displayFlags & DISPLAY_SHOW_NAME)
            BeginEditStudentName(window, a);
        else
            OpenFirstCellOfRow(window, a);
        break;
    default:
        break;
    }
    return 0;
}

int CommitStudentName(HWND window, char* text, EditEndAction action)
{
    ClearUndo();
    DestroyCellEditor(window);
    if (action == END_CANCEL)
        return 0;
    int a = gCellEdit.row;
    Student& student = gStudents[a];
    char oldName[sizeof student.name];
    memcpy(oldName, student.name, sizeof oldName);
    const uint32_t wasModified = gClassModified;
    if (StoreChangedText(student.name, text, [a] { BeginStudentChange(a); })) {
        bool wasNamed = oldName[0] != 0;
        bool named = student.name[0] != 0;
        if (wasNamed == named) {
            InvalidateGridRow(window, a);
        } else {
            // The students counted end at the first empty name: the counts and grades of
            // everybody after it change with it.
            if (named)
                SeatInFirstEmptySeat(a);
            RecountScoresAndGrades();
            RepaintWindow(window);
        }
        if (wasNamed && !named) {
            bool removed =
                OfferRemoval(window, "student", "Student", student.name, oldName, [a] {
                    SaveUndoStudent(UNDO_CUT_STUDENT, a);
                    DeleteStudentSlot(a);
                });
            if (!removed)
                KeepStudentName(window, a, oldName, wasModified);
            return 0;
        }
    }
    switch (action) {
    case END_MOVE_DOWN:
        if (a < MAX_STUDENTS - 1)
            BeginEditStudentName(window, a + 1);
        break;
    case END_MOVE_UP:
        if (a >= 1)
            BeginEditStudentName(window, a - 1);
        break;
    case END_MOVE_LEFT:
        if (gClassHeader.displayFlags & DISPLAY_SHOW_ID)
            BeginEditStudentId(window, a);
        break;
    case END_MOVE_RIGHT:
        OpenFirstCellOfRow(window, a);
        break;
    default:
        break;
    }
    return 0;
}

int CommitGradeOverride(HWND window, char* text, EditEndAction action)
{
    if (action == END_CANCEL)
        return CancelEdit(window);
    int a = gCellEdit.row;
    int term = CurrentTerm();
    int32_t grade = GetTermGrade(term, a);
    char shown[SCORE_TEXT_SIZE];
    FormatPercentText(ExactTermGrade(term, a), shown, sizeof shown);
    int32_t value = grade;
    if (!IsShownText(text, shown)) {
        size_t length = strlen(text);
        if (length > 0 && text[length - 1] == '%')
            text[length - 1] = 0;
        bool blank = strcmp(text, "--") == 0;
        ScoreValue parsed;
        if (ParsePointsText(text, MAX_OVERRIDE_PERCENT, &parsed) == SCORE_INVALID && !blank) {
            char message[96];
            snprintf(message, sizeof message,
                     "Percents must be decimal numbers between 0 and %i.",
                     static_cast<int>(MAX_OVERRIDE_PERCENT));
            return RefuseCellText(window, message, "Grade");
        }
        value = blank || parsed == SCORE_EMPTY ? GRADE_OVERRIDE_NONE : parsed;
    }
    DestroyCellEditor(window);
    if (value != grade) {
        BeginStudentChange(a);
        gStudents[a].gradeOverride[term] = static_cast<int16_t>(value);
    }
    InvalidateGradeCell(window, a);
    if (action == END_MOVE_DOWN)
        BeginEditGradeOverride(window, RowBelowOrSame(a));
    else if (action == END_MOVE_UP)
        BeginEditGradeOverride(window, RowAboveOrSame(a));
    return 0;
}

// ---- Assignment headings ----

int CommitAssignmentDate(HWND window, char* text, EditEndAction action)
{
    if (action == END_CANCEL)
        return CancelEdit(window);
    int b = gCellEdit.column;
    int term = CurrentTerm();
    Date1904 date;
    if (ParseDate(text, &date) == 0) {
        char today[32] = "";
        FormatDate(GetToday(), today, sizeof today);
        char message[160];
        snprintf(message, sizeof message,
                 "This is not a valid date. Enter a date like %s,\r\nor use the esc key to "
                 "cancel editing.",
                 today);
        return RefuseCellText(window, message, "Assignment");
    }
    const TermDates& dates = gTermDates[term];
    if (date + TERM_DATE_MARGIN < dates.start || date > dates.end + TERM_DATE_MARGIN) {
        char start[32] = "", end[32] = "";
        FormatDate(dates.start, start, sizeof start);
        FormatDate(dates.end, end, sizeof end);
        const char* name = gTermNames[term];
        char warning[640];
        snprintf(warning, sizeof warning,
                 "%s is not in %s. %s starts on %s and ends on %s. To enter an assignment into "
                 "another term in the school year, first choose that term from the Gradebook "
                 "menu.",
                 text, name, name, start, end);
        Ask(window, warning, "Assignment", MSGBOX_OK | MSGBOX_ICONEXCLAMATION);
    }
    DestroyCellEditor(window);
    gNewAssignmentDate = date;
    Date1904& stored = gAssignmentDates[term][b];
    if (date != stored) {
        BeginAssignmentChange(b);
        stored = date;
        AddRecentAssignment(b);
    }
    MoveFromHeading(window, b, action, BeginEditAssignmentDate, BeginEditAssignmentName,
                    nullptr);
    return 0;
}

int CommitAssignmentName(HWND window, char* text, EditEndAction action)
{
    ClearUndo();
    if (action == END_CANCEL)
        return CancelEdit(window);
    DestroyCellEditor(window);
    int b = gCellEdit.column;
    Assignment& assignment = gAssignments[CurrentTerm()][b];
    char oldName[sizeof assignment.name];
    memcpy(oldName, assignment.name, sizeof oldName);
    bool changed = StoreChangedText(assignment.name, text, [b] { BeginAssignmentChange(b); });
    if (changed && oldName[0] != 0 && assignment.name[0] == 0) {
        RecomputeAllGrades();
        RepaintWindow(window);
        OfferRemoval(window, "assignment", "Assignment", assignment.name, oldName, [b] {
            SaveUndoAssignment(UNDO_CUT_ASSIGNMENT, b);
            DeleteAssignmentSlot(b);
        });
        return 0;
    }
    AddRecentAssignment(b);
    RegradeEveryStudent(window);
    MoveFromHeading(window, b, action, BeginEditAssignmentName, BeginEditCategoryName,
                    BeginEditAssignmentDate);
    return 0;
}

int CommitCategoryName(HWND window, char* text, EditEndAction action)
{
    if (action == END_CANCEL)
        return CancelEdit(window);
    int b = gCellEdit.column;
    int category;
    bool added = false;
    FindCategoryByName(text, &category);
    if (category == LOOKUP_EMPTY)
        return RefuseCellText(window, CATEGORY_BLANK_MESSAGE, "Assignment category");
    if (category == LOOKUP_NOT_FOUND) {
        char question[128];
        snprintf(question, sizeof question,
                 "\"%s\" is not an assignment category. Add it to gradebook options?", text);
        if (Ask(window, question, "Assignment", MSGBOX_YESNO | MSGBOX_ICONEXCLAMATION) ==
            ANSWER_YES)
            AddCategoryToOptions(window, text, &category);
        if (category == LOOKUP_NOT_FOUND)
            return RefuseCellText(window, nullptr, nullptr);
        added = true;
    }
    if (category == CATEGORY_FINAL_EXAMS)
        WarnFinalExamTerm(window);
    DestroyCellEditor(window);
    Assignment& assignment = gAssignments[CurrentTerm()][b];
    if (added || assignment.category != category) {
        if (!added)
            BeginAssignmentChange(b);
        assignment.category = static_cast<uint16_t>(category);
        AddRecentAssignment(b);
        // A category named shows in the heading of every assignment in it.
        if (added) {
            RecomputeAllGrades();
            RepaintWindow(window);
        } else {
            RegradeEveryStudent(window);
        }
    }
    MoveFromHeading(window, b, action, BeginEditCategoryName, BeginEditPointsPossible,
                    BeginEditAssignmentName);
    return 0;
}

int CommitPointsPossible(HWND window, char* text, EditEndAction action)
{
    if (action == END_CANCEL)
        return CancelEdit(window);
    int b = gCellEdit.column;
    int term = CurrentTerm();
    Assignment& assignment = gAssignments[term][b];
    ScoreValue points;
    if (ParseWholeNumber(text, MAX_POINTS_POSSIBLE, &points) == SCORE_INVALID) {
        char message[96];
        snprintf(message, sizeof message,
                 "Points possible must be a whole number between 0 and %i.",
                 static_cast<int>(MAX_POINTS_POSSIBLE));
        return RefuseCellText(window, message, "Assignment");
    }
    if (points == 0 && assignment.category == CATEGORY_EXTRA_CREDIT)
        return RefuseCellText(window, EXTRA_CREDIT_POINTS_MESSAGE, "Assignment");
    DestroyCellEditor(window);
    uint16_t old = assignment.pointsPossible;
    if (points != old) {
        BeginAssignmentChange(b);
        assignment.pointsPossible = points;
        AddRecentAssignment(b);
        if (old != 0 && points != 0 && gAssignmentScoreCounts[term][b] > 0 &&
            Ask(window, SCALE_SCORES_MESSAGE, "Scale assignment scores?",
                MSGBOX_YESNO | MSGBOX_ICONINFORMATION) == ANSWER_YES) {
            ScaleAssignmentScores(term, b, old, points);
            InvalidateAssignmentColumn(window, b);
        }
        RegradeEveryStudent(window);
    }
    MoveFromHeading(window, b, action, BeginEditPointsPossible, OpenFirstScoreOfColumn,
                    BeginEditCategoryName);
    return 0;
}

void AddCategoryToOptions(HWND window, const char* text, int* category)
{
    int term = CurrentTerm();
    int b = gCellEdit.column;
    CategorySet& set = gCategorySets[term];
    for (int c = 0; c < CATEGORY_FINAL_EXAMS; c++) {
        Category& slot = set.categories[c];
        if (slot.name[0] != 0)
            continue;
        // The assignment's step holds the term's categories: Undo takes the name back too.
        BeginAssignmentChange(b);
        // A class file may hold a category without a name that scores count under: named, it
        // keeps the weight and drops they are graded with. A slot no grade counts with starts
        // as a new category, whatever a category removed from it left behind.
        if (!IsCategoryGraded(c)) {
            slot.dropCount = 0;
            slot.weight = 1;
        }
        char name[sizeof slot.name] = {};
        CopyStringSafe(name, text);
        memcpy(slot.name, name, sizeof name);
        *category = c;
        return;
    }
    char message[160];
    snprintf(message, sizeof message,
             "Unable to add new assignment category \"%s\" to gradebook options. \nAlready "
             "have maximum number of assignment categories.",
             text);
    CurrentPlatform().ShowMessageBox(window, message, "Assignment", MSGBOX_ICONSTOP);
}

void WarnFinalExamTerm(HWND window)
{
    const char* warning = FinalExamWarning();
    if (warning != nullptr)
        Ask(window, warning, "Final Exams", MSGBOX_OK | MSGBOX_ICONEXCLAMATION);
}

// ---- Cells ----

int CommitScore(HWND window, char* text, EditEndAction action)
{
    if (action == END_CANCEL)
        return CancelEdit(window);
    int a = gCellEdit.row;
    int b = gCellEdit.column;
    int term = CurrentTerm();
    ScoreValue& cell = gScores[a][term][b];
    char shown[SCORE_TEXT_SIZE];
    FormatScoreText(cell, shown, sizeof shown);
    ScoreValue value = cell;
    if (!IsShownText(text, shown)) {
        if (ParseTypedScore(text, b, &value) == SCORE_INVALID) {
            char message[256];
            snprintf(message, sizeof message, SCORE_MESSAGE, static_cast<int>(MAX_CELL_POINTS));
            return RefuseCellText(window, message, "Score");
        }
        int points = gAssignments[term][b].pointsPossible;
        if (points > 0 && static_cast<int16_t>(value) > 20 * points &&
            Ask(window, TWICE_THE_POINTS_MESSAGE, "Score",
                MSGBOX_YESNO | MSGBOX_ICONEXCLAMATION) != ANSWER_YES)
            return RefuseCellText(window, nullptr, nullptr);
    }
    DestroyCellEditor(window);
    bool changed = value != cell;
    if (changed) {
        BeginStudentChange(a);
        cell = value;
    }
    int16_t& override = gStudents[a].gradeOverride[term];
    if (override != GRADE_OVERRIDE_NONE &&
        Ask(window, UNLOCK_MESSAGE, "Unlock grade?", MSGBOX_YESNO | MSGBOX_ICONINFORMATION) ==
            ANSWER_YES) {
        // An unlock on its own is a change of the student too: saved and undoable.
        if (!changed)
            BeginStudentChange(a);
        override = GRADE_OVERRIDE_NONE;
    }
    InvalidateRowNumber(window, a);
    InvalidateColumnNumber(window, b);
    UpdateScoreCount(window, b);
    RecomputeStudentAverage(a);
    InvalidateGradeCell(window, a);
    switch (action) {
    case END_MOVE_DOWN:
        BeginEditScore(window, RowBelowOrSame(a), b);
        break;
    case END_MOVE_UP:
        BeginEditScore(window, RowAboveOrSame(a), b);
        break;
    case END_MOVE_LEFT:
        MoveScoreEditLeft(window);
        break;
    case END_MOVE_RIGHT:
        MoveScoreEditRight(window);
        break;
    default:
        break;
    }
    return 0;
}

void MoveScoreEditRight(HWND window)
{
    int next = gCellEdit.column;
    for (int c = gCellEdit.column + 1; c < MAX_ASSIGNMENTS; c++) {
        if (IsNamedAssignment(c)) {
            next = c;
            break;
        }
    }
    BeginEditScore(window, gCellEdit.row, next);
}

void MoveScoreEditLeft(HWND window)
{
    int next = gCellEdit.column;
    for (int c = gCellEdit.column - 1; c >= 0; c--) {
        if (IsNamedAssignment(c)) {
            next = c;
            break;
        }
    }
    BeginEditScore(window, gCellEdit.row, next);
}

int CommitAttendanceCode(HWND window, char* text, EditEndAction action)
{
    if (action == END_CANCEL)
        return CancelEdit(window);
    int code;
    FindAttendanceCodeByText(text, &code);
    if (code == LOOKUP_NOT_FOUND) {
        char message[128];
        snprintf(message, sizeof message, "\"%s\" is not an attendance code.", text);
        return RefuseCellText(window, message, "Attendance");
    }
    DestroyCellEditor(window);
    int a = gCellEdit.row;
    int b = gCellEdit.column;
    uint8_t& stored = gAttendance[a][gDayColumns[b]];
    uint8_t value = code == LOOKUP_EMPTY ? ATTENDANCE_NONE : static_cast<uint8_t>(code);
    if (value != stored) {
        BeginStudentChange(a);
        stored = value;
        // Totals read from a file need not add up to the codes: counted again, not adjusted.
        ComputeStudentAttendanceTotals(a, CurrentTerm());
        InvalidateTotalsCell(window, a);
    }
    InvalidateRowNumber(window, a);
    InvalidateColumnNumber(window, b);
    switch (action) {
    case END_MOVE_DOWN:
        BeginEditAttendanceCode(window, RowBelowOrSame(a), b);
        break;
    case END_MOVE_UP:
        BeginEditAttendanceCode(window, RowAboveOrSame(a), b);
        break;
    case END_MOVE_LEFT:
        BeginEditAttendanceCode(window, a, b >= 1 ? b - 1 : b);
        break;
    case END_MOVE_RIGHT:
        BeginEditAttendanceCode(window, a, b < static_cast<int>(gLastColumn) ? b + 1 : b);
        break;
    default:
        break;
    }
    return 0;
}

// ---- The class title ----

int CommitSchoolName(HWND window, char* text, EditEndAction action)
{
    return CommitTitleLine(window, gClassHeader.school, text, action, BeginEditSubject,
                           nullptr);
}

int CommitSubject(HWND window, char* text, EditEndAction action)
{
    return CommitTitleLine(window, gClassHeader.subject, text, action, BeginEditTeacher,
                           BeginEditSchoolName);
}

int CommitTeacher(HWND window, char* text, EditEndAction action)
{
    return CommitTitleLine(window, gClassHeader.teacher, text, action, nullptr,
                           BeginEditSubject);
}
