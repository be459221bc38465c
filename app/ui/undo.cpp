#include "app/ui/undo.h"

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include "app/model/calendar.h"
#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/reports/page_setup.h"
#include "app/ui/cell_editor.h"
#include "app/ui/grid_layout.h"
#include "app/ui/grid_paint.h"
#include "app/ui/seating_chart.h"
#include "app/ui/selection.h"

UndoRecord gUndo;

namespace {

// The Edit menu's text of each kind, at most 31 characters.
const char* const UNDO_MENU_TEXTS[UNDO_KIND_COUNT] = {
    "Can't Undo",     "Undo editing",     "Undo editing",     "Undo editing",
    "Undo editing",   "Undo options",     "Undo password",    "Undo cut",
    "Undo copy",      "Undo move",        "Undo paste",       "Undo delete",
    "Undo cut",       "Undo copy",        "Undo move",        "Undo paste",
    "Undo delete",    "Undo fill down",   "Undo fill across", "Undo edit email",
    "Undo footnotes", "Undo comments",    "Undo comments",    "Undo seating",
    "Undo curve",     "Undo fill down",
};

// Exchanges two areas through a small buffer: the largest (all student comments) would not
// belong on the stack.
void SwapMemory(void* first, void* second, size_t size)
{
    uint8_t held[4096];
    uint8_t* a = static_cast<uint8_t*>(first);
    uint8_t* b = static_cast<uint8_t*>(second);
    while (size > 0) {
        size_t part = size < sizeof held ? size : sizeof held;
        memcpy(held, a, part);
        memcpy(a, b, part);
        memcpy(b, held, part);
        a += part;
        b += part;
        size -= part;
    }
}

template <typename T>
void SwapBytes(T& a, T& b)
{
    static_assert(std::is_trivially_copyable<T>::value, "plain table data");
    SwapMemory(&a, &b, sizeof(T));
}

template <typename T>
void CopyBytes(T& to, const T& from)
{
    memcpy(&to, &from, sizeof(T));
}

void BeginStep(UndoKind kind)
{
    gUndo.kind = kind;
    gUndo.redo = 0;
    gUndo.savedTerm = gCurrentTerm;
}

bool IsStudentSlot(int slot)
{
    return slot >= 0 && slot < MAX_STUDENTS;
}

bool IsAssignmentSlot(int slot)
{
    return slot >= 0 && slot < MAX_ASSIGNMENTS;
}

// ---- The exchanges ----

void SwapUndoStudent()
{
    int s = gUndo.savedRow;
    UndoRecord::StudentArea& area = gUndo.student;
    SwapBytes(area.record, gStudents[s]);
    SwapBytes(area.attendance, gAttendance[s]);
    SwapBytes(area.scores, gScores[s]);
    SwapBytes(area.footnoteMarks, gScoreFootnotes[s]);
    SwapBytes(area.comments, gStudentComments[s]);
}

void SwapUndoAssignment()
{
    int t = gCurrentTerm;
    int a = gUndo.savedColumn;
    UndoRecord::AssignmentArea& area = gUndo.assignment;
    SwapBytes(area.record, gAssignments[t][a]);
    SwapBytes(area.date, gAssignmentDates[t][a]);
    SwapBytes(area.categories, gCategorySets[t]);
    for (int s = 0; s < MAX_STUDENTS; s++) {
        std::swap(area.scores[s], gScores[s][t][a]);
        std::swap(area.footnoteMarks[s], gScoreFootnotes[s][t][a]);
    }
}

// The last-saved date and the unique id stay as they are: they belong to the file the class
// was last written to, so a Save As between the change and its undo keeps the copy's own id.
void SwapUndoClassHeader()
{
    ClassHeader& saved = gUndo.header.header;
    Date1904 lastSaved = gClassHeader.lastSaved;
    uint32_t uniqueId = gClassHeader.classUniqueId;
    SwapBytes(saved, gClassHeader);
    saved.lastSaved = gClassHeader.lastSaved;
    saved.classUniqueId = gClassHeader.classUniqueId;
    gClassHeader.lastSaved = lastSaved;
    gClassHeader.classUniqueId = uniqueId;
    std::swap(gUndo.header.gradingMode, gGradingModes[gUndo.header.term]);
}

void SwapUndoGradeScale()
{
    SwapBytes(gUndo.options.gradeLetters, gGradeLetters);
    SwapBytes(gUndo.options.gradeCutoffs, gGradeCutoffs);
}

// The report switches with the scale of printing that the same dialogs set.
void SwapUndoReportOptions()
{
    std::swap(gUndo.options.reportOptions, gReportOptions);
    std::swap(gUndo.options.pageScale, PageSettingsInUse().scale);
    std::swap(gUndo.options.reportScale, gReportScale);
}

// Term names and dates, the school week and every table indexed by day slot, which moves
// with the year's start.
void SwapUndoSchoolYear()
{
    SwapBytes(gUndo.options.termNames, gTermNames);
    SwapBytes(gUndo.options.termDates, gTermDates);
    SwapBytes(gUndo.options.schoolWeek, gSchoolWeek);
    SwapBytes(gUndo.options.nonSchoolDays, gNonSchoolDays);
    SwapBytes(gUndo.options.attendance, gAttendance);
}

void SwapUndoCategories()
{
    SwapBytes(gUndo.options.categories, gCategorySets[gUndo.header.term]);
}

// The current term of the other side of an options step; the step then belongs to it.
void SwapUndoCurrentTerm()
{
    int32_t term = gCurrentTerm;
    gCurrentTerm = static_cast<int16_t>(gUndo.options.otherTerm);
    gUndo.options.otherTerm = term;
    gUndo.savedTerm = gCurrentTerm;
}

void SwapUndoAttendanceCodes()
{
    SwapBytes(gUndo.options.attendanceCodes, gAttendanceCodes);
    SwapBytes(gUndo.options.attendanceOptions, gAttendanceOptions);
}

void SwapUndoSpecialScores()
{
    SwapBytes(gUndo.options.specialScores, gSpecialScores);
}

void SwapUndoAttendanceColumn()
{
    int d = gUndo.savedDay;
    for (int s = 0; s < MAX_STUDENTS; s++)
        std::swap(gUndo.options.attendance[s][d], gAttendance[s][d]);
}

void SwapUndoEmailSettings()
{
    SwapBytes(gUndo.email.settings, gEmailSettings);
    SwapBytes(gUndo.email.studentEmails, gStudentEmails);
}

void SwapUndoFootnotes()
{
    SwapBytes(gUndo.footnotes, gFootnotes);
}

void SwapUndoGlobalComments()
{
    SwapBytes(gUndo.globalCommentBefore, gGlobalCommentBefore);
    SwapBytes(gUndo.globalCommentAfter, gGlobalCommentAfter);
}

void SwapUndoStudentComments()
{
    SwapBytes(gUndo.studentComments, gStudentComments);
}

void SwapUndoSeating()
{
    SwapBytes(gUndo.seating, gSeatingChart);
}

// ---- Restoring a removed row or column ----

void RestoreUndoStudentComments(int slot)
{
    CopyBytes(gStudentComments[slot], gUndo.student.comments);
}

void RestoreUndoStudentScores(int slot)
{
    CopyBytes(gAttendance[slot], gUndo.student.attendance);
    CopyBytes(gScores[slot], gUndo.student.scores);
    CopyBytes(gScoreFootnotes[slot], gUndo.student.footnoteMarks);
}

void RestoreUndoStudentEmail(int slot)
{
    CopyBytes(gStudentEmails[slot], gUndo.student.email);
}

void RestoreUndoStudent(int slot)
{
    CopyBytes(gStudents[slot], gUndo.student.record);
    RestoreUndoStudentComments(slot);
    RestoreUndoStudentScores(slot);
    RestoreUndoStudentEmail(slot);
}

// The saved seat, when the student had one and it is free.
void RestoreUndoSeat(int slot)
{
    int row = gUndo.savedSeatRow;
    int column = gUndo.savedSeatColumn;
    if (row < 0 || column < 0 || row >= gSeatingChart.rows || column >= gSeatingChart.columns ||
        row >= MAX_SEAT_ROWS || column >= MAX_SEAT_COLUMNS)
        return;
    if (gSeatingChart.seat[row][column] == SEAT_EMPTY)
        gSeatingChart.seat[row][column] = static_cast<int16_t>(slot);
}

void RestoreUndoAssignmentScores(int slot)
{
    int t = gCurrentTerm;
    for (int s = 0; s < MAX_STUDENTS; s++) {
        gScores[s][t][slot] = gUndo.assignment.scores[s];
        gScoreFootnotes[s][t][slot] = gUndo.assignment.footnoteMarks[s];
    }
}

void RestoreUndoAssignment(int slot)
{
    CopyBytes(gAssignments[gCurrentTerm][slot], gUndo.assignment.record);
    gAssignmentDates[gCurrentTerm][slot] = gUndo.assignment.date;
    RestoreUndoAssignmentScores(slot);
}

// ---- The structural kinds ----

// The row operations of one direction of a student step. undo: the direction back to the
// class before the change.
void ApplyStudentStructure(bool undo)
{
    int row = gUndo.savedRow;
    int target = gUndo.targetSlot;
    switch (gUndo.kind) {
    case UNDO_CUT_STUDENT:
        if (undo) {
            InsertStudentSlot(row);
            RestoreUndoStudent(row);
        } else {
            DeleteStudentSlot(row);
        }
        break;
    case UNDO_COPY_STUDENT:
        if (undo) {
            DeleteStudentSlot(target);
            gSelectedStudent = -1;
        } else {
            InsertStudentSlot(target);
            RestoreUndoStudent(target);
        }
        break;
    case UNDO_MOVE_STUDENT:
        if (undo) {
            DeleteStudentSlot(target);
            InsertStudentSlot(row);
            RestoreUndoStudent(row);
            gSelectedStudent = -1;
        } else {
            DeleteStudentSlot(row);
            InsertStudentSlot(target);
            RestoreUndoStudent(target);
        }
        break;
    case UNDO_PASTE_STUDENT:
        if (undo) {
            DeleteStudentSlot(row);
        } else {
            InsertStudentSlot(row);
            RestoreUndoStudent(row);
            RestoreUndoSeat(row);
        }
        break;
    case UNDO_DELETE_STUDENT:
        if (undo) {
            RestoreUndoStudent(row);
        } else {
            DeleteStudentSlot(row);
            InsertStudentSlot(row);
        }
        break;
    default:
        break;
    }
}

// A removed, copied or moved row, undone or redone: the rows go back, and so does every
// student's seat. Those steps were taken before the change with the seating chart of that
// moment, which the chart as it stood before this direction replaces, so the other direction
// finds it in turn. A paste was saved after the change; its rows alone put the seats back.
// Students left without a seat get one, as after every change of the rows.
void ApplyStudentStep(bool undo)
{
    static SeatingChart before;
    CopyBytes(before, gSeatingChart);
    ApplyStudentStructure(undo);
    if (gUndo.kind != UNDO_PASTE_STUDENT) {
        CopyBytes(gSeatingChart, gUndo.seating);
        CopyBytes(gUndo.seating, before);
    }
    UpdateSeatsForStudents();
}

void ApplyAssignmentStep(bool undo)
{
    int column = gUndo.savedColumn;
    int target = gUndo.targetSlot;
    switch (gUndo.kind) {
    case UNDO_CUT_ASSIGNMENT:
        if (undo) {
            InsertAssignmentSlot(column);
            RestoreUndoAssignment(column);
        } else {
            DeleteAssignmentSlot(column);
        }
        break;
    case UNDO_COPY_ASSIGNMENT:
        if (undo) {
            DeleteAssignmentSlot(target);
            gSelectedAssignment = -1;
        } else {
            InsertAssignmentSlot(target);
            RestoreUndoAssignment(target);
        }
        break;
    case UNDO_MOVE_ASSIGNMENT:
        if (undo) {
            DeleteAssignmentSlot(target);
            InsertAssignmentSlot(column);
            RestoreUndoAssignment(column);
            gSelectedAssignment = -1;
        } else {
            DeleteAssignmentSlot(column);
            InsertAssignmentSlot(target);
            RestoreUndoAssignment(target);
        }
        break;
    case UNDO_PASTE_ASSIGNMENT:
        if (undo) {
            DeleteAssignmentSlot(column);
        } else {
            InsertAssignmentSlot(column);
            RestoreUndoAssignment(column);
        }
        break;
    case UNDO_DELETE_ASSIGNMENT:
        if (undo) {
            RestoreUndoAssignment(column);
        } else {
            DeleteAssignmentSlot(column);
            InsertAssignmentSlot(column);
        }
        break;
    default:
        break;
    }
}

// Whether the saved slots still name what the step saved: the term it was taken in, and
// slots inside the tables (the kinds that name none have them at -1).
bool StepCanBeApplied()
{
    if (gUndo.savedTerm != gCurrentTerm)
        return false;
    switch (gUndo.kind) {
    case UNDO_EDIT_STUDENT:
    case UNDO_FILL_ACROSS:
    case UNDO_CUT_STUDENT:
    case UNDO_PASTE_STUDENT:
    case UNDO_DELETE_STUDENT:
        return IsStudentSlot(gUndo.savedRow);
    case UNDO_COPY_STUDENT:
    case UNDO_MOVE_STUDENT:
        return IsStudentSlot(gUndo.savedRow) && IsStudentSlot(gUndo.targetSlot);
    case UNDO_EDIT_ASSIGNMENT:
    case UNDO_FILL_DOWN:
    case UNDO_CURVE:
    case UNDO_CUT_ASSIGNMENT:
    case UNDO_PASTE_ASSIGNMENT:
    case UNDO_DELETE_ASSIGNMENT:
        return IsAssignmentSlot(gUndo.savedColumn);
    case UNDO_COPY_ASSIGNMENT:
    case UNDO_MOVE_ASSIGNMENT:
        return IsAssignmentSlot(gUndo.savedColumn) && IsAssignmentSlot(gUndo.targetSlot);
    case UNDO_FILL_DOWN_ATTENDANCE:
        return gUndo.savedDay >= 0 && gUndo.savedDay < MAX_SCHOOL_DAYS;
    case UNDO_OPTIONS:
        return IsTermIndex(gUndo.header.term) && IsTermIndex(gUndo.options.otherTerm);
    default:
        return gUndo.kind < UNDO_KIND_COUNT;
    }
}

// In the multiple-class report a step changes only the report's own settings: the class the
// tables hold was only read, and is not offered for saving.
void MarkStepApplied()
{
    if (gViewMode != VIEW_MULTIPLE_CLASS_REPORT)
        gClassModified = 1;
}

// One direction of the step; the exchanges are their own inverse.
void ApplyStep(bool undo)
{
    switch (gUndo.kind) {
    case UNDO_NONE:
    case UNDO_EDIT_IN_PROGRESS:
        break;
    case UNDO_EDIT_STUDENT:
    case UNDO_FILL_ACROSS:
        SwapUndoStudent();
        break;
    case UNDO_EDIT_ASSIGNMENT:
    case UNDO_FILL_DOWN:
    case UNDO_CURVE:
        SwapUndoAssignment();
        break;
    case UNDO_EDIT_CLASS_INFO:
    case UNDO_PASSWORD:
        SwapUndoClassHeader();
        break;
    case UNDO_OPTIONS:
        SwapUndoClassHeader();
        SwapUndoGradeScale();
        SwapUndoReportOptions();
        SwapUndoSchoolYear();
        SwapUndoCategories();
        SwapUndoAttendanceCodes();
        SwapUndoSpecialScores();
        SwapUndoCurrentTerm();
        ComputeAttendanceTotals();
        break;
    case UNDO_CUT_STUDENT:
    case UNDO_COPY_STUDENT:
    case UNDO_MOVE_STUDENT:
    case UNDO_PASTE_STUDENT:
    case UNDO_DELETE_STUDENT:
        ApplyStudentStep(undo);
        break;
    case UNDO_CUT_ASSIGNMENT:
    case UNDO_COPY_ASSIGNMENT:
    case UNDO_MOVE_ASSIGNMENT:
    case UNDO_PASTE_ASSIGNMENT:
    case UNDO_DELETE_ASSIGNMENT:
        ApplyAssignmentStep(undo);
        break;
    case UNDO_EDIT_EMAIL:
        SwapUndoEmailSettings();
        break;
    case UNDO_FOOTNOTES:
        SwapUndoFootnotes();
        break;
    case UNDO_GLOBAL_COMMENTS:
        SwapUndoGlobalComments();
        break;
    case UNDO_STUDENT_COMMENTS:
        SwapUndoStudentComments();
        break;
    case UNDO_SEATING:
        SwapUndoSeating();
        break;
    case UNDO_FILL_DOWN_ATTENDANCE:
        SwapUndoAttendanceColumn();
        break;
    case UNDO_KIND_COUNT:
        break;
    }
}

void SaveClassHeaderArea()
{
    CopyBytes(gUndo.header.header, gClassHeader);
    gUndo.header.term = gCurrentTerm;
    gUndo.header.gradingMode = gGradingModes[gCurrentTerm];
}

}  // namespace

void ClearUndo()
{
    BeginStep(UNDO_NONE);
    gUndo.savedRow = -1;
    gUndo.savedColumn = -1;
}

void SaveUndoEditBegun()
{
    BeginStep(UNDO_EDIT_IN_PROGRESS);
    gUndo.savedRow = -1;
    gUndo.savedColumn = -1;
}

void SaveUndoClassHeader(UndoKind kind)
{
    BeginStep(kind);
    SaveClassHeaderArea();
}

void SaveUndoOptions()
{
    BeginStep(UNDO_OPTIONS);
    SaveClassHeaderArea();
    UndoRecord::OptionsArea& area = gUndo.options;
    CopyBytes(area.categories, gCategorySets[gCurrentTerm]);
    CopyBytes(area.termNames, gTermNames);
    CopyBytes(area.termDates, gTermDates);
    CopyBytes(area.schoolWeek, gSchoolWeek);
    CopyBytes(area.nonSchoolDays, gNonSchoolDays);
    CopyBytes(area.attendance, gAttendance);
    CopyBytes(area.attendanceCodes, gAttendanceCodes);
    CopyBytes(area.attendanceOptions, gAttendanceOptions);
    CopyBytes(area.specialScores, gSpecialScores);
    CopyBytes(area.gradeLetters, gGradeLetters);
    CopyBytes(area.gradeCutoffs, gGradeCutoffs);
    area.reportOptions = gReportOptions;
    area.pageScale = PageSettingsInUse().scale;
    area.reportScale = gReportScale;
    area.otherTerm = gCurrentTerm;
}

void SaveUndoTermMove()
{
    if (gUndo.kind != UNDO_OPTIONS)
        return;
    gUndo.options.otherTerm = gUndo.savedTerm;
    gUndo.savedTerm = gCurrentTerm;
}

void SaveUndoAttendanceColumn(UndoKind kind, int day)
{
    BeginStep(kind);
    gUndo.savedDay = day;
    if (day < 0 || day >= MAX_SCHOOL_DAYS)
        return;
    for (int s = 0; s < MAX_STUDENTS; s++)
        gUndo.options.attendance[s][day] = gAttendance[s][day];
}

void SaveUndoStudent(UndoKind kind, int student)
{
    BeginStep(kind);
    gUndo.savedRow = student;
    gUndo.savedSeatRow = gUndo.savedSeatColumn = -1;
    if (!IsStudentSlot(student))
        return;
    UndoRecord::StudentArea& area = gUndo.student;
    CopyBytes(area.record, gStudents[student]);
    CopyBytes(area.email, gStudentEmails[student]);
    CopyBytes(area.attendance, gAttendance[student]);
    CopyBytes(area.scores, gScores[student]);
    CopyBytes(area.footnoteMarks, gScoreFootnotes[student]);
    CopyBytes(area.comments, gStudentComments[student]);
    CopyBytes(gUndo.seating, gSeatingChart);
    int row = -1, column = -1;
    FindSeatOfStudent(student, &row, &column);
    gUndo.savedSeatRow = row;
    gUndo.savedSeatColumn = column;
}

void SaveUndoAssignment(UndoKind kind, int slot)
{
    BeginStep(kind);
    gUndo.savedColumn = slot;
    if (!IsAssignmentSlot(slot))
        return;
    int t = gCurrentTerm;
    UndoRecord::AssignmentArea& area = gUndo.assignment;
    CopyBytes(area.record, gAssignments[t][slot]);
    area.date = gAssignmentDates[t][slot];
    CopyBytes(area.categories, gCategorySets[t]);
    for (int s = 0; s < MAX_STUDENTS; s++) {
        area.scores[s] = gScores[s][t][slot];
        area.footnoteMarks[s] = gScoreFootnotes[s][t][slot];
    }
}

void SaveUndoMove(UndoKind kind, int from, int to)
{
    gUndo.targetSlot = to;
    if (kind == UNDO_COPY_STUDENT || kind == UNDO_MOVE_STUDENT)
        SaveUndoStudent(kind, from);
    else
        SaveUndoAssignment(kind, from);
}

void SaveUndoEmailSettings()
{
    BeginStep(UNDO_EDIT_EMAIL);
    CopyBytes(gUndo.email.settings, gEmailSettings);
    CopyBytes(gUndo.email.studentEmails, gStudentEmails);
}

void SaveUndoFootnotes()
{
    BeginStep(UNDO_FOOTNOTES);
    CopyBytes(gUndo.footnotes, gFootnotes);
}

void SaveUndoGlobalComments()
{
    BeginStep(UNDO_GLOBAL_COMMENTS);
    CopyBytes(gUndo.globalCommentBefore, gGlobalCommentBefore);
    CopyBytes(gUndo.globalCommentAfter, gGlobalCommentAfter);
}

void SaveUndoStudentComments()
{
    BeginStep(UNDO_STUDENT_COMMENTS);
    CopyBytes(gUndo.studentComments, gStudentComments);
}

void SaveUndoSeating()
{
    BeginStep(UNDO_SEATING);
    CopyBytes(gUndo.seating, gSeatingChart);
}

void GetUndoMenuText(char* text)
{
    const char* menuText = gUndo.kind < UNDO_KIND_COUNT ? UNDO_MENU_TEXTS[gUndo.kind]
                                                        : UNDO_MENU_TEXTS[UNDO_NONE];
    CopyStringSafe(text, 32, menuText);
    if (gUndo.redo && gUndo.kind != UNDO_NONE) {
        text[0] = 'R';
        text[1] = 'e';
    }
}

const EmailSettings* UndoEmailSettings()
{
    return gUndo.kind == UNDO_EDIT_EMAIL ? &gUndo.email.settings : nullptr;
}

void ApplyUndo()
{
    ApplyStep(true);
    MarkStepApplied();
    gUndo.redo = 1;
}

void ApplyRedo()
{
    ApplyStep(false);
    MarkStepApplied();
    gUndo.redo = 0;
}

void UndoLastChange(HWND window)
{
    if (gCellEdit.editorWindow != nullptr) {
        SendMessageA(gCellEdit.editorWindow, WM_UNDO, 0, 0);
        return;
    }
    // Nothing to undo (a stale menu item or shortcut), or a step that no longer fits the
    // class shown: nothing changes.
    if (gUndo.kind == UNDO_NONE)
        return;
    if (!StepCanBeApplied()) {
        ClearUndo();
        return;
    }
    if (gUndo.redo)
        ApplyRedo();
    else
        ApplyUndo();
    RecountScoresAndGrades();
    // Steps that give back attendance or the school year's dates change the days counted.
    ComputeAttendanceTotals();
    TallyAttendanceCodes();
    // An options step can give back the report scale and the display flags, which size the
    // report page and the grids' left column.
    UpdateViewLayout(window);
    UpdateGridColumnLimit(window);
    RepaintWindow(window);
}
