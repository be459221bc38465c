// One step of undo and redo. Every change of class data first hands what it is about to
// overwrite to a snapshot routine here, which copies it into the one UndoRecord and names the
// step; Edit > Undo then exchanges the saved data with the live data, or reverses a row or
// column that was removed, inserted or moved, and the same command redoes it afterwards.
#pragma once

#include <windows.h>

#include <cstdint>

#include "app/model/class_tables.h"

enum UndoKind : uint32_t {
    UNDO_NONE = 0,
    UNDO_EDIT_IN_PROGRESS,
    UNDO_EDIT_STUDENT,
    UNDO_EDIT_ASSIGNMENT,
    UNDO_EDIT_CLASS_INFO,
    UNDO_OPTIONS,
    UNDO_PASSWORD,
    UNDO_CUT_STUDENT,
    UNDO_COPY_STUDENT,
    UNDO_MOVE_STUDENT,
    UNDO_PASTE_STUDENT,
    UNDO_DELETE_STUDENT,
    UNDO_CUT_ASSIGNMENT,
    UNDO_COPY_ASSIGNMENT,
    UNDO_MOVE_ASSIGNMENT,
    UNDO_PASTE_ASSIGNMENT,
    UNDO_DELETE_ASSIGNMENT,
    UNDO_FILL_DOWN,
    UNDO_FILL_ACROSS,
    UNDO_EDIT_EMAIL,
    UNDO_FOOTNOTES,
    UNDO_GLOBAL_COMMENTS,
    UNDO_STUDENT_COMMENTS,
    UNDO_SEATING,
    UNDO_CURVE,
    UNDO_FILL_DOWN_ATTENDANCE,
    UNDO_KIND_COUNT
};

// The undo step, fixed storage for the life of the process. Only the areas the step's kind
// uses mean anything:
//   kind, redo            the step; redo is 1 after an Undo, so the next command redoes
//   savedRow/Column       student slot, assignment slot (current term); -1 none
//   savedDay              day slot of an attendance-column step
//   targetSlot            where a dragged row or column was dropped
//   savedSeatRow/Column   the saved student's seat; -1, -1 when seated nowhere
//   savedTerm             the current term when the step was taken: a step is never applied
//                         to another term's slots
//   student area          one student's record, addresses, attendance, scores, footnote
//                         marks and comments; with it the seating chart at the time, so that
//                         undoing a removed, moved or copied row seats every student as
//                         before
//   assignment area       one assignment of the current term, its date, and its column of
//                         scores and footnote marks; with them the term's categories, one of
//                         which a category typed into the column's heading may have named
//   header area           the class header, the current term and its grading mode
//   options area          everything the option dialogs change (the header area with it):
//                         the categories of the header area's term, and the current term of
//                         the step's other side, which the Gradebook Options sheet moves to
//                         the last term of a shorter school year
//   e-mail area           the e-mail settings and every student's addresses
//   footnote, comment and seating areas
struct UndoRecord {
    UndoKind kind;
    uint32_t redo;
    int32_t savedRow;
    int32_t savedColumn;
    int32_t savedDay;
    int32_t targetSlot;
    int32_t savedSeatRow;
    int32_t savedSeatColumn;
    int32_t savedTerm;

    struct StudentArea {
        Student record;
        StudentEmail email;
        uint8_t attendance[MAX_SCHOOL_DAYS];
        ScoreValue scores[MAX_TERMS][MAX_ASSIGNMENTS];
        uint8_t footnoteMarks[MAX_TERMS][MAX_ASSIGNMENTS];
        char comments[MAX_TERMS][256];
    } student;

    struct AssignmentArea {
        Assignment record;
        Date1904 date;
        CategorySet categories;
        ScoreValue scores[MAX_STUDENTS];
        uint8_t footnoteMarks[MAX_STUDENTS];
    } assignment;

    struct HeaderArea {
        ClassHeader header;
        int32_t term;
        uint16_t gradingMode;   // of term
    } header;

    struct OptionsArea {
        CategorySet categories;
        char termNames[MAX_TERMS][22];
        TermDates termDates[MAX_TERMS];
        uint8_t schoolWeek[7];
        uint8_t nonSchoolDays[MAX_SCHOOL_DAYS];
        uint8_t attendance[MAX_STUDENTS][MAX_SCHOOL_DAYS];
        AttendanceCode attendanceCodes[MAX_ATTENDANCE_CODES];
        AttendanceOptions attendanceOptions;
        SpecialScore specialScores[MAX_SPECIAL_SCORES];
        char gradeLetters[MAX_LETTER_GRADES][5];
        uint16_t gradeCutoffs[MAX_GRADE_CUTOFFS];
        uint16_t reportOptions;
        uint16_t pageScale;
        uint32_t reportScale;
        int32_t otherTerm;
    } options;

    struct EmailArea {
        EmailSettings settings;
        StudentEmail studentEmails[MAX_STUDENTS];
    } email;

    char footnotes[MAX_FOOTNOTES][22];
    char globalCommentBefore[MAX_TERMS][256];
    char globalCommentAfter[MAX_TERMS][256];
    char studentComments[MAX_STUDENTS][MAX_TERMS][256];
    SeatingChart seating;
};
extern UndoRecord gUndo;

// The snapshot routines: each names the step, clears the redo flag and copies what the
// change is about to overwrite.
void ClearUndo();
void SaveUndoEditBegun();
void SaveUndoClassHeader(UndoKind kind);   // UNDO_EDIT_CLASS_INFO or UNDO_PASSWORD
void SaveUndoOptions();
// The options step just taken moved the current term: Undo goes back to the term the step was
// taken in, Redo to the current one.
void SaveUndoTermMove();
void SaveUndoAttendanceColumn(UndoKind kind, int day);
void SaveUndoStudent(UndoKind kind, int student);
void SaveUndoAssignment(UndoKind kind, int slot);
// A row or column dragged from one slot and dropped at another (copy or move).
void SaveUndoMove(UndoKind kind, int from, int to);
void SaveUndoEmailSettings();
void SaveUndoFootnotes();
void SaveUndoGlobalComments();
void SaveUndoStudentComments();
void SaveUndoSeating();

// The Edit menu's text of the step into text (32 bytes at least): "Undo paste", and after an
// Undo "Redo paste".
void GetUndoMenuText(char* text);

// The e-mail settings that Undo or Redo would give the class again; null when the step holds
// none.
const EmailSettings* UndoEmailSettings();

// The two directions of the step; both mark the class modified.
void ApplyUndo();
void ApplyRedo();

// Edit > Undo (command 40): with a cell edit open, its own typing undo; otherwise undo or
// redo the step, then recount, recompute attendance and repaint.
void UndoLastChange(HWND window);
