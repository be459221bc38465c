// Class files of the versions before 18 and files of the other byte order: the version-11
// reader, the reader of versions 12 to 17 around the shared block walk of class_file.h, the
// conversions of their records, the defaults filled for what they lack, and the byte-order
// conversion of one record as it is read. Plain code over bytes, built in both trees.
//
// Blocks of a version-11 file, behind the version word (48 students, 54 assignment slots a
// term and 350 day slots, always all six terms):
//    1 V11Header                        8 categories, 6 x CategorySet
//    2 report options, low byte used    9 OldAssignment, 6 terms x 54
//    3 grading modes, 6 x u16          10 school week, 7 bytes
//    4 grade letters, 13 x char[5]     11 term dates, 6 x TermDates
//    5 grade cutoffs, 12 x u16         12 attendance codes, 8
//    6 V11Student, 48                  13 attendance, 48 rows of 350 day slots
//    7 scores, 54 x u16 per student (48) and term (6)
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/model/class_file.h"
#include "app/model/class_tables.h"
#include "app/model/platform.h"

const int V11_STUDENTS = 48;
const int V11_ASSIGNMENT_SLOTS = 54;
const int V11_SCHOOL_DAYS = 350;

// OldAssignment, 26 bytes, the assignment record of versions 11 to 17:
//   +0    name            char[22]
//   +22   category        u16   category index 0-11
//   +24   pointsPossible  u16
struct OldAssignment {
    char name[22];
    uint16_t category;
    uint16_t pointsPossible;
};
static_assert(sizeof(OldAssignment) == 26, "OldAssignment block");
static_assert(offsetof(OldAssignment, category) == 22, "OldAssignment");
static_assert(offsetof(OldAssignment, pointsPossible) == 24, "OldAssignment");

// V11Header, 8 bytes, the first block of a version-11 file:
//   +0    lastTermIndex    i16
//   +2    finalExamWeight  u16
//   +4    finalExamMode    u16
//   +6    flags            u8    display bits 0x20 and 0x40 as in ClassDisplayFlags
//   +7    unused           u8
struct V11Header {
    int16_t lastTermIndex;
    uint16_t finalExamWeight;
    uint16_t finalExamMode;
    uint8_t flags;
    uint8_t unused;
};
static_assert(sizeof(V11Header) == 8, "V11Header block");
static_assert(offsetof(V11Header, finalExamWeight) == 2, "V11Header");
static_assert(offsetof(V11Header, finalExamMode) == 4, "V11Header");
static_assert(offsetof(V11Header, flags) == 6, "V11Header");

// V11Student, 372 bytes:
//   +0    id             char[16]
//   +16   name           char[32]
//   +48   gradeCache     u16[6]     per term
//   +60   droppedList    u16[144]   24 words a term; the first of a term fills that term's
//                                   dropped-score list (a cache the grade engine rebuilds)
//   +348  absences       u16[6]     per term
//   +360  tardies        u16[6]     per term
struct V11Student {
    char id[16];
    char name[32];
    uint16_t gradeCache[MAX_TERMS];
    uint16_t droppedList[MAX_TERMS][24];
    uint16_t absences[MAX_TERMS];
    uint16_t tardies[MAX_TERMS];
};
static_assert(sizeof(V11Student) == 372, "V11Student block");
static_assert(offsetof(V11Student, gradeCache) == 48, "V11Student");
static_assert(offsetof(V11Student, droppedList) == 60, "V11Student");
static_assert(offsetof(V11Student, absences) == 348, "V11Student");
static_assert(offsetof(V11Student, tardies) == 360, "V11Student");

extern const RecordLayout OLD_ASSIGNMENT_LAYOUT;
extern const RecordLayout V11_HEADER_LAYOUT;
extern const RecordLayout V11_STUDENT_LAYOUT;

// The two readers, behind the version word of the cursor's file. Both end with the tables
// checked (CheckClassTables), the defaults of the version filled and the converted-class
// notice shown.
ClassReadResult ReadClassFileV11(OwnerWindow owner, ClassFileCursor* cursor);
ClassReadResult ReadClassFileV12To17(OwnerWindow owner, ClassFileCursor* cursor, int version);

// One record of the layout from the other byte order: every 16- and 32-bit number swapped,
// every text turned from length-prefixed to zero-terminated; raw fields stay as stored.
void ConvertRecordByteOrder(void* record, const RecordLayout& layout);
uint16_t Swap16(uint16_t value);
uint32_t Swap32(uint32_t value);
// A length-prefixed text of a field of size bytes, in place: the length byte's characters
// move one place to the front and a zero follows them. A length that does not fit the field
// is cut to size - 1, so a damaged length never writes past the field.
void PascalToCString(char* text, size_t size);

// The other byte order's classes of two semesters with the final exam counted in the
// semester count it in the term.
void ConvertSwappedFinalExamMode(ClassHeader* header);

// The conversions of old records into the version-21 tables (the target slots are cleared).
void ConvertOldAssignment(const OldAssignment& old, Assignment* assignment);
void ConvertV11Header(const V11Header& old);
void ConvertV11ReportOptions(uint16_t stored);
void ConvertV11Student(const V11Student& old, int slot);

// Defaults for what older versions lack.
void MoveTermDatesToNoon();
void ClearSavedTerm();
// -2, -4 and -6 of old files become the new-class special scores "Exc", "Abs" and "Inc".
void ConvertOldScoreCodes();
// Every named assignment of every term gets the date of its own term's day column at the
// assignment's index (the last column for the indexes past it; the term's start when the
// term has no class days), with the weekdays of the file's year start, so a term's
// assignments fall on its class days one after the other. Sets gYearStartWeekday for the
// file and leaves the day columns of the current term built.
void SetDefaultAssignmentDates();
// Rows and columns both the whole square root of the number of students, plus 1.
void SetDefaultSeatingSize();
// Report option bits 0x0010, 0x0100 and 0x0200, which versions before 18 did not have.
void ClearNewReportOptions();

// The notice after opening a class of an older version; nothing while the multiple-class
// report loads many classes in a row.
void ShowConvertedClassNotice(OwnerWindow owner);

extern const char CONVERTED_CLASS_MESSAGE[];
