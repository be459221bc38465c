// The packed records that carry one whole student row or one whole assignment column over the
// clipboard (also between two classes or two running copies of the program) and through the
// drag moves of the grid: packing a slot into its record, checking a record that came from
// outside, and unpacking a record into a slot. The clipboard block is exactly the record:
// little-endian, no header, version or checksum.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/model/class_tables.h"

// StudentTransferRecord, 6,964 bytes, one student slot; texts end at their first zero byte
// (the bytes after it are unspecified):
//   +0     id              char[16]
//   +16    name            char[32]
//   +48    recipients      char[256]        e-mail recipient addresses
//   +304   blindCopies     char[256]        blind-copy addresses
//   +560   comments        char[6][256]     in term order
//   +2096  footnoteMarks   u8[6][150]       footnote 0-7 by term and assignment, 0xFF none
//   +2996  scores          i32[6][150]      each ScoreValue widened with its sign, so
//                                           SCORE_EMPTY travels as -1
//   +6596  seatRow         i32              -1 when the student has no seat
//   +6600  seatColumn      i32              -1 when none
//   +6604  attendance      u8[360]          code index 0-7 by day slot, 0xFF none
// Grade caches, dropped lists, overrides and attendance totals are not carried: the
// receiving slot has them cleared and recomputed.
struct StudentTransferRecord {
    char id[16];
    char name[32];
    char recipients[256];
    char blindCopies[256];
    char comments[MAX_TERMS][256];
    uint8_t footnoteMarks[MAX_TERMS][MAX_ASSIGNMENTS];
    int32_t scores[MAX_TERMS][MAX_ASSIGNMENTS];
    int32_t seatRow;
    int32_t seatColumn;
    uint8_t attendance[MAX_SCHOOL_DAYS];
};
static_assert(sizeof(StudentTransferRecord) == 6964, "StudentTransferRecord block");
static_assert(offsetof(StudentTransferRecord, name) == 16, "StudentTransferRecord");
static_assert(offsetof(StudentTransferRecord, recipients) == 48, "StudentTransferRecord");
static_assert(offsetof(StudentTransferRecord, blindCopies) == 304, "StudentTransferRecord");
static_assert(offsetof(StudentTransferRecord, comments) == 560, "StudentTransferRecord");
static_assert(offsetof(StudentTransferRecord, footnoteMarks) == 2096, "StudentTransferRecord");
static_assert(offsetof(StudentTransferRecord, scores) == 2996, "StudentTransferRecord");
static_assert(offsetof(StudentTransferRecord, seatRow) == 6596, "StudentTransferRecord");
static_assert(offsetof(StudentTransferRecord, seatColumn) == 6600, "StudentTransferRecord");
static_assert(offsetof(StudentTransferRecord, attendance) == 6604, "StudentTransferRecord");

// AssignmentTransferRecord, 1,312 bytes, one assignment slot of the current term:
//   +0     name            char[48]
//   +48    category        i32        0-11, a slot of the receiving term's categories
//   +52    pointsPossible  i32        whole points, 0-65535 as an assignment holds them
//   +56    scores          i32[250]   of students 0 to 249, widened with sign
//   +1056  footnoteMarks   u8[250]    of students 0 to 249
//   +1306  reserved        u8[2]      unspecified
//   +1308  date            Date1904
struct AssignmentTransferRecord {
    char name[48];
    int32_t category;
    int32_t pointsPossible;
    int32_t scores[MAX_STUDENTS];
    uint8_t footnoteMarks[MAX_STUDENTS];
    uint8_t reserved[2];
    Date1904 date;
};
static_assert(sizeof(AssignmentTransferRecord) == 1312, "AssignmentTransferRecord block");
static_assert(offsetof(AssignmentTransferRecord, category) == 48, "AssignmentTransferRecord");
static_assert(offsetof(AssignmentTransferRecord, pointsPossible) == 52,
              "AssignmentTransferRecord");
static_assert(offsetof(AssignmentTransferRecord, scores) == 56, "AssignmentTransferRecord");
static_assert(offsetof(AssignmentTransferRecord, footnoteMarks) == 1056,
              "AssignmentTransferRecord");
static_assert(offsetof(AssignmentTransferRecord, date) == 1308, "AssignmentTransferRecord");

// The largest points possible a record may carry: what an assignment holds. The points editor
// takes at most 1000, but class files hold larger values, and a cut column must paste back.
const int32_t MAX_TRANSFER_POINTS = 0xFFFF;

// The one buffer of each record, used by the clipboard and the drag moves alike.
extern StudentTransferRecord gStudentTransfer;
extern AssignmentTransferRecord gAssignmentTransfer;

// Fills gStudentTransfer from student slot s, its seat included.
void PackStudentRecord(int s);
// Writes gStudentTransfer into slot s (the slot's derived values cleared) and seats the
// student: in the record's seat when it lies in the chart and is empty, else in the first
// empty seat.
void UnpackStudentRecord(int s);
// The record leaves out what only the student's own class knows (the locked grades and the
// blocks kept unread). A row cut from a class and pasted back into it is the same student
// moved, as a drag moves one, and keeps all of it: KeepCutStudent, after the cut's record of
// slot s was packed and put on the clipboard, keeps the student as the class has it;
// ForgetCutStudent drops it once another record took the clipboard's place; and
// GiveBackCutStudent, after a paste unpacked the record into slot s, gives the student back
// whole when the record is the one cut and the class the one it was cut from.
void KeepCutStudent(int s);
void ForgetCutStudent();
void GiveBackCutStudent(int s);

// Fills gAssignmentTransfer from slot a of the current term.
void PackAssignmentRecord(int a);
// Writes gAssignmentTransfer into slot a of the current term: name, category, points, date,
// and every student's score and footnote mark in the column.
void UnpackAssignmentRecord(int a);

// A block from outside (the clipboard) taken into the buffer: false, and the buffer left as
// it was, when the block is shorter than the record or holds a value that no class can
// carry (a footnote mark or attendance code other than 0-7 or 0xFF; a category other than
// 0-11; points other than 0-65535). A text without its terminator is cut to its field. A
// student record without a name that holds a student's data is given the stand-in name.
bool TakeStudentRecord(const uint8_t* block, size_t size);
bool TakeAssignmentRecord(const uint8_t* block, size_t size);
