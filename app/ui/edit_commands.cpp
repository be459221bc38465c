#include "app/ui/edit_commands.h"

#include <cstdio>
#include <vector>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/platform.h"
#include "app/model/transfer_records.h"
#include "app/model/view_mode.h"
#include "app/reports/print_pages.h"
#include "app/ui/cell_editor.h"
#include "app/ui/clipboard.h"
#include "app/ui/grid_layout.h"
#include "app/ui/grid_paint.h"
#include "app/ui/seating_chart.h"
#include "app/ui/selection.h"
#include "app/ui/undo.h"

namespace {

const char STUDENT_SCORES_WARNING[] =
    "This student has scores which do not appear to match one or more assignments in this "
    "class.";
const char ASSIGNMENT_SCORES_WARNING[] =
    "This assignment has more scores than the number of students in this class.";
const char FILL_DOWN_SCORES_QUESTION[] =
    "There are one or more scores in this column that will be replaced by this Fill "
    "Down.\r\nReplace existing scores in this column?";
const char FILL_ACROSS_SCORES_QUESTION[] =
    "There are one or more scores in this row that will be replaced by this Fill "
    "Across.\r\nReplace existing scores in this row?";
const char FILL_DOWN_CODES_QUESTION[] =
    "There are one or more attendance codes in this column that will be replaced by this Fill "
    "Down.\r\nReplace existing attendance codes in this column?";
const char FILL_ACROSS_CODES_QUESTION[] =
    "There are one or more attendance codes in this row that will be replaced by this Fill "
    "Across.\r\nReplace existing attendance codes in this row?";

// The selected row; and the selected column, which is an assignment only in the gradebook
// (the attendance grid selects days there).
bool RowSelected()
{
    return gSelectedStudent >= 0 && gSelectedStudent < MAX_STUDENTS;
}

bool ColumnSelected()
{
    return gViewMode == VIEW_GRADEBOOK && gSelectedAssignment >= 0 &&
           gSelectedAssignment < MAX_ASSIGNMENTS;
}

// The open editor does its own clipboard work on its text.
void SendToEditor(UINT message)
{
    if (gCellEdit.editorWindow != nullptr)
        SendMessageA(gCellEdit.editorWindow, message, 0, 0);
}

bool IsNamed(int student)
{
    return gStudents[student].name[0] != 0;
}

bool AskToReplace(HWND window, const char* question, const char* caption)
{
    return CurrentPlatform().ShowMessageBox(window, question, caption,
                                            MSGBOX_YESNO | MSGBOX_ICONEXCLAMATION) == ANSWER_YES;
}

// A fill starts from an edit open on a cell of the kind: its row and column, read before the
// edit is ended, and whether the grid's column lies inside the table.
bool FillStartsFrom(CellEditKind kind, int columns, int* row, int* column)
{
    if (gCellEdit.editorWindow == nullptr || gCellEdit.kind != kind || gCellEdit.row < 0 ||
        gCellEdit.row >= MAX_STUDENTS || gCellEdit.column < 0 || gCellEdit.column >= columns)
        return false;
    *row = gCellEdit.row;
    *column = gCellEdit.column;
    return true;
}

int AttendanceColumns()
{
    return static_cast<int>(gDayColumnCount);
}

int WeekdayOfDay(int day)
{
    return MondayFirstWeekday(gTermDates[0].start +
                              static_cast<Date1904>(day) * SECONDS_PER_DAY);
}

// What every fill does with the cells after the edited one: the first of those it looks at
// that holds a value asks whether to replace; then each cell it writes takes the value when
// replacing, else only when it holds none.
template <typename T>
void FillCells(HWND window, T value, T none, const std::vector<T*>& looked,
               const std::vector<T*>& written, const char* question, const char* caption)
{
    bool replace = false;
    for (T* cell : looked) {
        if (*cell != none) {
            replace = AskToReplace(window, question, caption);
            break;
        }
    }
    for (T* cell : written) {
        if (replace || *cell == none)
            *cell = value;
    }
}

// Fill Down or Fill Across of scores: down the named rows below the edited score, or across
// the named columns to its right (unnamed columns are passed over; they do not end the fill).
void FillScores(HWND window, bool down)
{
    int a, b;
    if (!FillStartsFrom(FIELD_SCORE, MAX_ASSIGNMENTS, &a, &b) ||
        CommitCellEdit(window, END_STORE) != 0)
        return;
    int t = CurrentTerm();
    std::vector<ScoreValue*> cells;
    if (down) {
        SaveUndoAssignment(UNDO_FILL_DOWN, b);
        for (int r = a + 1; r < MAX_STUDENTS && IsNamed(r); r++)
            cells.push_back(&gScores[r][t][b]);
    } else {
        SaveUndoStudent(UNDO_FILL_ACROSS, a);
        for (int c = b + 1; c < MAX_ASSIGNMENTS; c++) {
            if (gAssignments[t][c].name[0] != 0)
                cells.push_back(&gScores[a][t][c]);
        }
    }
    FillCells(window, gScores[a][t][b], SCORE_EMPTY, cells, cells,
              down ? FILL_DOWN_SCORES_QUESTION : FILL_ACROSS_SCORES_QUESTION,
              down ? "Fill Down" : "Fill Across");
    RecountScoresAndGrades();
    RepaintWindow(window);
    gClassModified = 1;
}

// A column from a larger class brings scores for rows past this class's last student: they
// belong to nobody here, a student typed into such a row later would start with them, and
// the saved class drops them. They go, with their footnote marks; a row whose name was
// cleared inside the list keeps what the pasted column gave it, as the class file keeps it.
void ClearRowsPastTheStudents(int column)
{
    int t = CurrentTerm();
    for (int s = LastNamedStudentSlot() + 1; s < MAX_STUDENTS; s++) {
        gScores[s][t][column] = SCORE_EMPTY;
        gScoreFootnotes[s][t][column] = FOOTNOTE_NONE;
    }
}

// Where a pasted student record goes: before the selected row, but never past the first
// empty one, which ends the class's list; a record without a name is nobody and goes past it.
int PastedStudentSlot(int selected)
{
    int students = CountStudents();
    return gStudentTransfer.name[0] != 0 && selected < students ? selected : students;
}

// What a change of whole rows or columns ends with.
void EndSlotChange(HWND window)
{
    RecountScoresAndGrades();
    RecomputeAllGrades();
    RepaintWindow(window);
    gClassModified = 1;
}

// For a pasted column: whether it holds scores in rows without a student (it came from a
// larger class), and the warning that says so.
bool HasScoresWithoutStudents(int column)
{
    int t = CurrentTerm();
    for (int s = 0; s < MAX_STUDENTS; s++) {
        if (!IsNamed(s) && static_cast<int16_t>(gScores[s][t][column]) >= 0)
            return true;
    }
    return false;
}

void WarnOfScoresWithoutStudents(HWND window)
{
    CurrentPlatform().ShowMessageBox(window, ASSIGNMENT_SCORES_WARNING, "Paste",
                                     MSGBOX_ICONEXCLAMATION);
}

}  // namespace

int CheckLastSlotFree(HWND window, const char* lastName, const char* place, const char* doing,
                      const char* caption)
{
    if (lastName[0] == 0)
        return 1;
    char message[160];
    snprintf(message, sizeof message, "\"%s\" must be moved from the last %s before %s.",
             lastName, place, doing);
    CurrentPlatform().ShowMessageBox(window, message, caption, MSGBOX_ICONSTOP);
    return 0;
}

int CheckLastStudentSlotFree(HWND window)
{
    return CheckLastSlotFree(window, gStudents[MAX_STUDENTS - 1].name, "row", "pasting",
                             "Paste");
}

int CheckLastAssignmentSlotFree(HWND window)
{
    return CheckLastSlotFree(window, gAssignments[CurrentTerm()][MAX_ASSIGNMENTS - 1].name,
                             "column", "pasting", "Paste");
}

void CheckPastedStudentScores(HWND window, int row)
{
    for (int t = 0; t <= LastTermIndex(); t++) {
        for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
            const Assignment& assignment = gAssignments[t][a];
            int s = static_cast<int16_t>(gScores[row][t][a]);
            int p10 = assignment.pointsPossible * 10;
            bool mismatch = assignment.name[0] == 0
                                ? s >= 0
                                : s >= 1 && p10 >= 1 && (s > 2 * p10 || s < p10 / 2);
            if (mismatch) {
                CurrentPlatform().ShowMessageBox(window, STUDENT_SCORES_WARNING, "Paste",
                                                 MSGBOX_ICONEXCLAMATION);
                return;
            }
        }
    }
}

// The record goes on the clipboard before anything changes: a cut that cannot place it cuts
// nothing.
void CutSelection(HWND window)
{
    SendToEditor(WM_CUT);
    if (ColumnSelected()) {
        int c = gSelectedAssignment;
        PackAssignmentRecord(c);
        if (!PutAssignmentOnClipboard(window))
            return;
        SaveUndoAssignment(UNDO_CUT_ASSIGNMENT, c);
        DeleteAssignmentSlot(c);
        ClearRowColumnSelection(window);
        EndSlotChange(window);
    }
    if (RowSelected()) {
        int r = gSelectedStudent;
        PackStudentRecord(r);
        if (!PutStudentOnClipboard(window))
            return;
        KeepCutStudent(r);
        SaveUndoStudent(UNDO_CUT_STUDENT, r);
        DeleteStudentSlot(r);
        ClearRowColumnSelection(window);
        UpdateSeatsForStudents();
        EndSlotChange(window);
    }
}

void CopySelection(HWND window)
{
    SendToEditor(WM_COPY);
    if (ColumnSelected()) {
        SaveUndoAssignment(UNDO_NONE, gSelectedAssignment);
        PackAssignmentRecord(gSelectedAssignment);
        PutAssignmentOnClipboard(window);
    }
    if (RowSelected()) {
        SaveUndoStudent(UNDO_NONE, gSelectedStudent);
        PackStudentRecord(gSelectedStudent);
        if (PutStudentOnClipboard(window))
            ForgetCutStudent();
    }
}

// The undo step of a paste is taken after it: redoing it makes the pasted slot again.
void PasteSelection(HWND window)
{
    SendToEditor(WM_PASTE);
    if (ColumnSelected() && GetAssignmentFromClipboard(window)) {
        int c = gSelectedAssignment;
        if (!CheckLastAssignmentSlotFree(window))
            return;
        InsertAssignmentSlot(c);
        UnpackAssignmentRecord(c);
        bool scoresWithoutStudents = HasScoresWithoutStudents(c);
        ClearRowsPastTheStudents(c);
        EndSlotChange(window);
        SaveUndoAssignment(UNDO_PASTE_ASSIGNMENT, c);
        if (scoresWithoutStudents)
            WarnOfScoresWithoutStudents(window);
    }
    if (RowSelected() && GetStudentFromClipboard(window)) {
        if (!CheckLastStudentSlotFree(window))
            return;
        int r = PastedStudentSlot(gSelectedStudent);
        gSelectedStudent = r;
        InsertStudentSlot(r);
        UnpackStudentRecord(r);
        GiveBackCutStudent(r);
        RecountScoresAndGrades();
        UpdateSeatsForStudents();
        ComputeAttendanceTotals();
        RecomputeStudentAverage(r);
        RepaintWindow(window);
        gClassModified = 1;
        SaveUndoStudent(UNDO_PASTE_STUDENT, r);
        CheckPastedStudentScores(window, r);
    }
}

void DeleteSelection(HWND window)
{
    SendToEditor(WM_CLEAR);
    if (ColumnSelected()) {
        int c = gSelectedAssignment;
        SaveUndoAssignment(UNDO_DELETE_ASSIGNMENT, c);
        DeleteAssignmentSlot(c);
        InsertAssignmentSlot(c);
        EndSlotChange(window);
    }
    // A row closes up as a cut one does: an empty slot left in its place would end the
    // class's list there. The selection goes too, so that a second Delete takes nobody else.
    if (RowSelected()) {
        int r = gSelectedStudent;
        SaveUndoStudent(UNDO_DELETE_STUDENT, r);
        DeleteStudentSlot(r);
        ClearRowColumnSelection(window);
        UpdateSeatsForStudents();
        EndSlotChange(window);
    }
}

void FillDown(HWND window)
{
    if (gViewMode == VIEW_ATTENDANCE)
        FillDownAttendance(window);
    else if (gViewMode == VIEW_GRADEBOOK)
        FillScores(window, true);
}

void FillAcross(HWND window)
{
    if (gViewMode == VIEW_ATTENDANCE)
        FillAcrossAttendance(window);
    else if (gViewMode == VIEW_GRADEBOOK)
        FillScores(window, false);
}

void FillDownAttendance(HWND window)
{
    int a, b;
    if (gViewMode != VIEW_ATTENDANCE ||
        !FillStartsFrom(FIELD_ATTENDANCE_CODE, AttendanceColumns(), &a, &b) ||
        CommitCellEdit(window, END_STORE) != 0)
        return;
    int d = static_cast<int>(gDayColumns[b]);
    SaveUndoAttendanceColumn(UNDO_FILL_DOWN_ATTENDANCE, d);
    std::vector<uint8_t*> below;
    for (int r = a + 1; r < MAX_STUDENTS && IsNamed(r); r++)
        below.push_back(&gAttendance[r][d]);
    FillCells(window, gAttendance[a][d], ATTENDANCE_NONE, below, below, FILL_DOWN_CODES_QUESTION,
              "Fill Down");
    ComputeAttendanceTotals();
    RepaintWindow(window);
    gClassModified = 1;
}

// Every day slot up to the grid's last day counts for the question, a day without class
// too; only class days take the code.
void FillAcrossAttendance(HWND window)
{
    int a, b;
    if (gViewMode != VIEW_ATTENDANCE || gLastColumn >= gDayColumnCount ||
        !FillStartsFrom(FIELD_ATTENDANCE_CODE, AttendanceColumns(), &a, &b) ||
        CommitCellEdit(window, END_STORE) != 0)
        return;
    int last = static_cast<int>(gDayColumns[gLastColumn]);
    int d = static_cast<int>(gDayColumns[b]);
    SaveUndoStudent(UNDO_FILL_ACROSS, a);
    std::vector<uint8_t*> days, classDays;
    for (int e = d + 1; e <= last; e++) {
        days.push_back(&gAttendance[a][e]);
        if (gNonSchoolDays[e] == 0 && gSchoolWeek[WeekdayOfDay(e)] != 0)
            classDays.push_back(&gAttendance[a][e]);
    }
    FillCells(window, gAttendance[a][d], ATTENDANCE_NONE, days, classDays,
              FILL_ACROSS_CODES_QUESTION, "Fill Across");
    ComputeAttendanceTotals();
    RepaintWindow(window);
    gClassModified = 1;
}
