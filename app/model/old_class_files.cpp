/*
 * Reads class files of versions 11 to 17 into the current class tables and converts them to the
 * current form. The version-11 reader resets to a new class first. It then reads each block in
 * file order through ReadRecords, using the layouts defined here, and converts the header, report
 * options, students and assignments as they arrive. Versions 12 to 17 go through ReadClassBlocks
 * instead. Both readers end in FinishOldClass, which fills the defaults each version lacks, checks
 * the tables and shows the converted-class notice; the byte-order helpers turn one record field by
 * field, by the kind each FieldLayout names.
 */
#include "app/model/old_class_files.h"

#include <cassert>
#include <cstring>

#include "app/model/calendar.h"
#include "app/model/document_names.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"

// The text ShowConvertedClassNotice puts in an information box captioned "Open".
const char CONVERTED_CLASS_MESSAGE[] =
    "This class was created by a previous version of Tallowbrook. It has been converted to "
    "work with this version.";

namespace {

// Each entry gives a field's kind, offset and size in bytes; the 4 bytes at 22 hold category and
// pointsPossible, swapped as two 16-bit words.
const FieldLayout OLD_ASSIGNMENT_FIELDS[] = {{FIELD_TEXT, 0, 22}, {FIELD_U16, 22, 4}};
// The first 6 bytes are the three words up to finalExamMode; flags and the unused byte stay raw,
// since single bytes have no byte order.
const FieldLayout V11_HEADER_FIELDS[] = {{FIELD_U16, 0, 6}, {FIELD_RAW, 6, 2}};
// id and name are length-prefixed texts; the 324 bytes from offset 48 run to the record's end at
// 372, so one field swaps all 162 words of the four arrays.
const FieldLayout V11_STUDENT_FIELDS[] = {
    {FIELD_TEXT, 0, 16},
    {FIELD_TEXT, 16, 32},
    {FIELD_U16, 48, 324},   // grade cache, dropped list, absences and tardies
};

// What a version lacks, filled after reading in this order.
enum OldVersionDefault : unsigned {
    MOVE_TERM_DATES_TO_NOON = 0x01,
    DEFAULT_TERM_NAMES = 0x02,
    CLEAR_SAVED_TERM = 0x04,
    CONVERT_OLD_SCORE_CODES = 0x08,
    DEFAULT_ASSIGNMENT_DATES = 0x10,
    DEFAULT_SEATING_SIZE = 0x20,
    CLEAR_NEW_REPORT_OPTIONS = 0x40
};

// Version 11 gets every default except CLEAR_NEW_REPORT_OPTIONS; its report options are trimmed by
// ConvertV11ReportOptions instead.
const unsigned V11_DEFAULTS = MOVE_TERM_DATES_TO_NOON | DEFAULT_TERM_NAMES | CLEAR_SAVED_TERM |
                              CONVERT_OLD_SCORE_CODES | DEFAULT_ASSIGNMENT_DATES |
                              DEFAULT_SEATING_SIZE;

// Versions 12 to 17.
const unsigned OLD_VERSION_DEFAULTS[6] = {
    DEFAULT_TERM_NAMES | CLEAR_SAVED_TERM | CONVERT_OLD_SCORE_CODES | DEFAULT_ASSIGNMENT_DATES |
        DEFAULT_SEATING_SIZE,
    DEFAULT_TERM_NAMES | CLEAR_SAVED_TERM | CONVERT_OLD_SCORE_CODES | DEFAULT_ASSIGNMENT_DATES |
        DEFAULT_SEATING_SIZE,
    CLEAR_SAVED_TERM | CONVERT_OLD_SCORE_CODES | DEFAULT_ASSIGNMENT_DATES | DEFAULT_SEATING_SIZE,
    DEFAULT_ASSIGNMENT_DATES | DEFAULT_SEATING_SIZE,
    0,
    CLEAR_NEW_REPORT_OPTIONS,
};

// ConvertV11ReportOptions and ClearNewReportOptions both mask with this; in the first it also
// clears 0x0300 from the high byte kept from the new class.
const uint16_t NEW_REPORT_OPTIONS = 0x0310;
// Only these display bits come from a version-11 header; the other bits keep their new-class
// values.
const uint16_t V11_DISPLAY_FLAGS = DISPLAY_SHOW_NAME | DISPLAY_SHOW_ID;

// The tests run in the enum's order, so term dates move to noon before SetDefaultAssignmentDates
// reads them; SetDefaultTermNames reads the lastTermIndex the read already set.
void FillOldVersionDefaults(unsigned defaults)
{
    if (defaults & MOVE_TERM_DATES_TO_NOON)
        MoveTermDatesToNoon();
    if (defaults & DEFAULT_TERM_NAMES)
        SetDefaultTermNames(gClassHeader.lastTermIndex);
    if (defaults & CLEAR_SAVED_TERM)
        ClearSavedTerm();
    if (defaults & CONVERT_OLD_SCORE_CODES)
        ConvertOldScoreCodes();
    if (defaults & DEFAULT_ASSIGNMENT_DATES)
        SetDefaultAssignmentDates();
    if (defaults & DEFAULT_SEATING_SIZE)
        SetDefaultSeatingSize();
    if (defaults & CLEAR_NEW_REPORT_OPTIONS)
        ClearNewReportOptions();
}

// The end of every old version's reading: defaults, the range checks of every class file,
// the notice.
ClassReadResult FinishOldClass(OwnerWindow owner, unsigned defaults)
{
    FillOldVersionDefaults(defaults);
    // Defaults come first so the range checks see the filled values; a failed check returns
    // CLASS_DAMAGED with no notice shown.
    if (!CheckClassTables())
        return CLASS_DAMAGED;
    ShowConvertedClassNotice(owner);
    return CLASS_READ;
}

// The subject of a version-11 class of the other byte order: the file's name without the
// class extension.
void SetSubjectFromFileName()
{
    // The extension goes before the name is cut to the field.
    char title[sizeof gClassPath];
    // The buffer is as large as the whole path, so the full file name fits before the extension is
    // stripped; CopyStringSafe then cuts it to the subject field.
    CopyStringSafe(title, FileNameOfPath(gClassPath));
    StripClassExtension(title);
    // Zeroing first leaves no bytes of the new-class subject behind the copied text.
    memset(gClassHeader.subject, 0, sizeof gClassHeader.subject);
    CopyStringSafe(gClassHeader.subject, title);
}

// Finds the largest root whose square is at most n by counting up: 10 gives 3, since 4 squared is
// 16; 0 gives 0.
unsigned IntegerSquareRoot(unsigned n)
{
    unsigned root = 0;
    while ((root + 1) * (root + 1) <= n)
        root++;
    return root;
}

}  // namespace

// Record sizes come from the structs, whose static_asserts pin them at 26, 8 and 372 bytes.
const RecordLayout OLD_ASSIGNMENT_LAYOUT = MakeLayout(sizeof(OldAssignment), OLD_ASSIGNMENT_FIELDS);
const RecordLayout V11_HEADER_LAYOUT = MakeLayout(sizeof(V11Header), V11_HEADER_FIELDS);
const RecordLayout V11_STUDENT_LAYOUT = MakeLayout(sizeof(V11Student), V11_STUDENT_FIELDS);

ClassReadResult ReadClassFileV11(OwnerWindow owner, ClassFileCursor* cursor)
{
    // A version-11 file has no password: the class is replaced at once.
    ResetToNewClass();
    V11Header header;
    uint16_t reportOptions;
    // Any short or failing read, or a last-term index out of range, ends the read as
    // CLASS_DAMAGED, with the blocks read so far already in the tables.
    if (!ReadRecords(cursor, &header, V11_HEADER_LAYOUT, 1) ||
        !IsTermIndex(header.lastTermIndex) ||
        !ReadRecords(cursor, &reportOptions, WORD_AS_STORED_LAYOUT, 1) ||
        !ReadRecords(cursor, gGradingModes, U16_LAYOUT, MAX_TERMS) ||
        !ReadRecords(cursor, gGradeLetters, GRADE_LETTER_LAYOUT, MAX_LETTER_GRADES) ||
        !ReadRecords(cursor, gGradeCutoffs, U16_LAYOUT, MAX_GRADE_CUTOFFS))
        return CLASS_DAMAGED;
    // The conversions run only after the first five blocks have read whole, so a damaged start
    // never reaches them.
    ConvertV11Header(header);
    ConvertV11ReportOptions(reportOptions);

    for (int s = 0; s < V11_STUDENTS; s++) {
        V11Student old;
        if (!ReadRecords(cursor, &old, V11_STUDENT_LAYOUT, 1))
            return CLASS_DAMAGED;
        // Each record goes to the student slot of its position, 0 to 47.
        ConvertV11Student(old, s);
    }
    for (int s = 0; s < V11_STUDENTS; s++) {
        for (int t = 0; t < MAX_TERMS; t++) {
            // Only the first 54 score slots of each student's term come from the file.
            if (!ReadRecords(cursor, gScores[s][t], U16_LAYOUT, V11_ASSIGNMENT_SLOTS))
                return CLASS_DAMAGED;
        }
    }
    if (!ReadRecords(cursor, gCategorySets, CATEGORY_LAYOUT, MAX_TERMS * MAX_CATEGORIES))
        return CLASS_DAMAGED;
    for (int t = 0; t < MAX_TERMS; t++) {
        for (int a = 0; a < V11_ASSIGNMENT_SLOTS; a++) {
            OldAssignment old;
            if (!ReadRecords(cursor, &old, OLD_ASSIGNMENT_LAYOUT, 1))
                return CLASS_DAMAGED;
            // Slot a of term t becomes assignment a of term t; slots past 54 keep their new-class
            // values.
            ConvertOldAssignment(old, &gAssignments[t][a]);
        }
    }
    if (!ReadRecords(cursor, gSchoolWeek, BYTE_LAYOUT, 7) ||
        !ReadRecords(cursor, gTermDates, U32_LAYOUT, 2 * MAX_TERMS) ||
        !ReadRecords(cursor, gAttendanceCodes, ATTENDANCE_CODE_LAYOUT, MAX_ATTENDANCE_CODES))
        return CLASS_DAMAGED;
    for (int s = 0; s < V11_STUDENTS; s++) {
        // One row of 350 day bytes per student.
        if (!ReadRecords(cursor, gAttendance[s], BYTE_LAYOUT, V11_SCHOOL_DAYS))
            return CLASS_DAMAGED;
    }

    // School and teacher keep their new-class texts; a class of the other byte order is
    // named after its file.
    if (cursor->otherByteOrder) {
        // This runs after ConvertV11Header, so the exam-mode change sees the mode read from the
        // file.
        SetSubjectFromFileName();
        ConvertSwappedFinalExamMode(&gClassHeader);
    }
    return FinishOldClass(owner, V11_DEFAULTS);
}

ClassReadResult ReadClassFileV12To17(OwnerWindow owner, ClassFileCursor* cursor, int version)
{
    // The version indexes OLD_VERSION_DEFAULTS, so it must be at least 12; version 17 gives index
    // 5, CLEAR_NEW_REPORT_OPTIONS alone.
    assert(version >= 12 && version < FIRST_CURRENT_LAYOUT_VERSION);
    ClassReadResult result = ReadClassBlocks(owner, cursor, version);
    // Any result other than CLASS_READ passes back unchanged, with no defaults filled and no
    // notice shown.
    if (result != CLASS_READ)
        return result;
    return FinishOldClass(owner, OLD_VERSION_DEFAULTS[version - 12]);
}

uint16_t Swap16(uint16_t value)
{
    // Swaps the two bytes: 0x1234 becomes 0x3412.
    return static_cast<uint16_t>((value >> 8) | (value << 8));
}

uint32_t Swap32(uint32_t value)
{
    // Reverses the four bytes: 0x11223344 becomes 0x44332211.
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

void PascalToCString(char* text, size_t size)
{
    assert(size > 0);
    // Example: a 22-byte field holding 5 then "Smith" shifts five bytes left and puts a zero at
    // index 5; a length byte of 200 is cut to 21.
    size_t length = static_cast<unsigned char>(text[0]);
    if (length > size - 1)
        length = size - 1;
    memmove(text, text + 1, length);
    text[length] = 0;
}

namespace {

// Swaps every whole value of the field in place; the record gives no alignment.
template <typename Value>
void SwapEachValue(uint8_t* first, uint32_t size, Value (*swap)(Value))
{
    // Steps one value at a time while a whole value fits, leaving any shorter trailing part as
    // stored; memcpy reads and writes without needing alignment.
    for (uint32_t i = 0; i + sizeof(Value) <= size; i += sizeof(Value)) {
        Value value;
        memcpy(&value, first + i, sizeof value);
        value = swap(value);
        memcpy(first + i, &value, sizeof value);
    }
}

}  // namespace

void ConvertRecordByteOrder(void* record, const RecordLayout& layout)
{
    uint8_t* bytes = static_cast<uint8_t*>(record);
    for (uint32_t f = 0; f < layout.fieldCount; f++) {
        const FieldLayout& field = layout.fields[f];
        // Offsets count from the record's first byte.
        uint8_t* first = bytes + field.offset;
        switch (field.kind) {
        case FIELD_TEXT:
            PascalToCString(reinterpret_cast<char*>(first), field.size);
            break;
        case FIELD_U16:
            SwapEachValue(first, field.size, Swap16);
            break;
        case FIELD_U32:
            SwapEachValue(first, field.size, Swap32);
            break;
        case FIELD_RAW:
            break;
        }
    }
}

void ConvertSwappedFinalExamMode(ClassHeader* header)
{
    // Only a semester layout with the final exam in the semester changes; every other header stays
    // as read.
    if (header->lastTermIndex == LAYOUT_SEMESTERS &&
        header->finalExamMode == FINAL_EXAM_IN_SEMESTER)
        header->finalExamMode = FINAL_EXAM_IN_TERM;
}

void ConvertOldAssignment(const OldAssignment& old, Assignment* assignment)
{
    // The name is zeroed first so its unused bytes are zero; category and points are copied as
    // stored, with no check here.
    memset(assignment->name, 0, sizeof assignment->name);
    CopyStringSafe(assignment->name, old.name);
    assignment->category = old.category;
    assignment->pointsPossible = old.pointsPossible;
}

void ConvertV11Header(const V11Header& old)
{
    // lastTermIndex has already passed IsTermIndex in the reader.
    gClassHeader.lastTermIndex = old.lastTermIndex;
    gClassHeader.finalExamWeight = old.finalExamWeight;
    gClassHeader.finalExamMode = old.finalExamMode;
    // Inside V11_DISPLAY_FLAGS the file's bits replace the new-class ones, set or clear; outside
    // it nothing changes.
    gClassHeader.displayFlags = static_cast<uint16_t>(
        (gClassHeader.displayFlags & ~V11_DISPLAY_FLAGS) | (old.flags & V11_DISPLAY_FLAGS));
}

void ConvertV11ReportOptions(uint16_t stored)
{
    // The low byte comes from the file, but for the bits that did not exist yet; the high
    // byte keeps its new-class bits.
    uint16_t options = static_cast<uint16_t>((gReportOptions & 0xFF00) | (stored & 0x00FF));
    // Example: new-class options 0x0700 and stored 0x1255 give 0x0755, and clearing 0x0310 leaves
    // 0x0445.
    gReportOptions = static_cast<uint16_t>(options & ~NEW_REPORT_OPTIONS);
}

void ConvertV11Student(const V11Student& old, int slot)
{
    assert(slot >= 0 && slot < V11_STUDENTS);
    Student& student = gStudents[slot];
    CopyStringSafe(student.id, old.id);
    CopyStringSafe(student.name, old.name);
    for (int t = 0; t < MAX_TERMS; t++) {
        student.gradeCache[t] = old.gradeCache[t];
        student.absences[t] = old.absences[t];
        student.tardies[t] = old.tardies[t];
        for (int i = 0; i < MAX_DROPPED_SCORES; i++)
            student.droppedScores[t][i] = old.droppedList[t][0];
    }
    // reservedA is filled with 0xFF bytes for every converted student.
    memset(student.reservedA, 0xFF, sizeof student.reservedA);
}

void MoveTermDatesToNoon()
{
    for (TermDates& dates : gTermDates) {
        // Adds half a day to both the start and the end of each term.
        dates.start += SECONDS_PER_DAY / 2;
        dates.end += SECONDS_PER_DAY / 2;
    }
}

void ClearSavedTerm()
{
    // Keeps the low byte of displayFlags and clears the high byte.
    gClassHeader.displayFlags &= 0x00FF;
}

void ConvertOldScoreCodes()
{
    struct CodeChange {
        int16_t from, to;
    };
    // Each pair maps one old code to its new value; the first match ends the search for that
    // score.
    static const CodeChange CHANGES[] = {{-2, -20}, {-4, -19}, {-6, -18}};
    for (auto& student : gScores) {
        for (auto& term : student) {
            for (ScoreValue& score : term) {
                for (const CodeChange& change : CHANGES) {
                    // Scores are compared as signed 16-bit values, so a stored 0xFFFE matches -2.
                    if (static_cast<int16_t>(score) == change.from) {
                        score = static_cast<ScoreValue>(change.to);
                        break;
                    }
                }
            }
        }
    }
}

void SetDefaultAssignmentDates()
{
    // Each term's own class days, on the weekdays of the file's year; the term shown before
    // the open gets its columns back afterwards.
    const int16_t shownTerm = gCurrentTerm;
    // The weekday of the first term's start sets the weekdays the day columns are built on.
    gYearStartWeekday = static_cast<uint32_t>(MondayFirstWeekday(gTermDates[0].start));
    for (int t = 0; t < MAX_TERMS; t++) {
        // BuildTermDayColumns works on gCurrentTerm, so each term is made current in turn.
        gCurrentTerm = static_cast<int16_t>(t);
        BuildTermDayColumns();
        for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
            // Unnamed slots keep whatever date they already had.
            if (gAssignments[t][a].name[0] == 0)
                continue;
            // Past the term's columns, the last one; a term without class days, its start.
            Date1904 date = gTermDates[t].start;
            if (gDayColumnCount > 0) {
                // Example: columns 10, 11 and 12 give assignment 1 day 11 and assignment 5 day 12,
                // and the date is the first term's start plus that many days.
                uint32_t day = gDayColumns[uint32_t(a) < gDayColumnCount ? a : gDayColumnCount - 1];
                date = gTermDates[0].start + day * SECONDS_PER_DAY;
            }
            gAssignmentDates[t][a] = date;
        }
    }
    gCurrentTerm = shownTerm;
    // Rebuilt so the columns match the restored term.
    BuildTermDayColumns();
}

void SetDefaultSeatingSize()
{
    // Example: 10 students give root 3 plus 1, a 4 by 4 chart; no students give a 1 by 1 chart.
    uint16_t size = static_cast<uint16_t>(IntegerSquareRoot(CountStudents()) + 1);
    gSeatingChart.rows = size;
    gSeatingChart.columns = size;
}

void ClearNewReportOptions()
{
    gReportOptions &= static_cast<uint16_t>(~NEW_REPORT_OPTIONS);
}

void ShowConvertedClassNotice(OwnerWindow owner)
{
    // No box is shown during the multiple-class report, so many classes can load without a prompt
    // for each.
    if (gViewMode == VIEW_MULTIPLE_CLASS_REPORT)
        return;
    CurrentPlatform().ShowMessageBox(owner, CONVERTED_CLASS_MESSAGE, "Open",
                                     MSGBOX_ICONINFORMATION);
}
