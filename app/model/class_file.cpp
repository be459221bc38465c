#include "app/model/class_file.h"

#include <cassert>
#include <cstring>

#include "app/model/calendar.h"
#include "app/model/class_password.h"
#include "app/model/old_class_files.h"

const char CORRUPTED_CLASS_MESSAGE[] =
    "This class appears to be corrupted. You will need to use your backup copy. This could "
    "indicate a problem with the disk. You should try using disk repair software to help "
    "prevent this in the future.";
const char OLDER_VERSION_MESSAGE[] =
    "This class was created with an older version of Tallowbrook. It must be opened with "
    "that version.";
const char NEWER_VERSION_MESSAGE[] =
    "This class was created with a newer version of Tallowbrook than the one you are using "
    "now. You need to open this class with that version.";
const char SAVE_NOT_VERIFIED_MESSAGE[] =
    "Unable to save. There may be a problem with the disk. Try using Save As to save this "
    "file to a different disk or to another location.";

const char SAVE_REFUSED_MESSAGE[] =
    "Unable to save. This class holds data that Tallowbrook could not open again. The file "
    "on the disk has been left as it was.";

uint32_t gFileClassId;

namespace {

const FieldLayout HEADER_FIELDS[] = {
    {FIELD_U16, 0, 6},     // last term index, final-exam weight and mode
    {FIELD_TEXT, 6, 64},   // school
    {FIELD_TEXT, 70, 64},  // subject
    {FIELD_TEXT, 134, 32}, // teacher
    {FIELD_TEXT, 166, 18}, // password hash text
    {FIELD_U32, 184, 12},  // last saved, unique id, date base year
    {FIELD_RAW, 196, 4},   // display word and the reserved word
};
const FieldLayout EXPORT_SETTINGS_FIELDS[] = {
    {FIELD_TEXT, 0, 32}, {FIELD_TEXT, 32, 16}, {FIELD_TEXT, 48, 64},
    {FIELD_TEXT, 112, 16}, {FIELD_TEXT, 128, 256},
};
const FieldLayout CATEGORY_FIELDS[] = {{FIELD_TEXT, 0, 22}, {FIELD_U16, 22, 4}};
const FieldLayout ATTENDANCE_CODE_FIELDS[] = {{FIELD_TEXT, 0, 6}, {FIELD_U16, 6, 6}};
const FieldLayout STUDENT_FIELDS[] = {
    {FIELD_TEXT, 0, 16},
    {FIELD_TEXT, 16, 32},
    // Grade cache, dropped lists, both reserved blocks, overrides, absences and tardies.
    {FIELD_U16, 48, 468},
};
const FieldLayout ASSIGNMENT_FIELDS[] = {{FIELD_TEXT, 0, 48}, {FIELD_U16, 48, 4}};
const FieldLayout SPECIAL_SCORE_FIELDS[] = {{FIELD_TEXT, 0, 6}, {FIELD_U16, 6, 4}};
const FieldLayout SEATING_CHART_FIELDS[] = {{FIELD_U16, 0, 804}};
const FieldLayout PAGE_SETTINGS_FIELDS[] = {{FIELD_U16, 0, 4}, {FIELD_U32, 4, 16}};
// The flags word stays as stored in either byte order; allowance and deduction are numbers.
const FieldLayout ATTENDANCE_OPTIONS_FIELDS[] = {{FIELD_RAW, 0, 2}, {FIELD_U16, 2, 4}};
const FieldLayout EMAIL_SETTINGS_FIELDS[] = {
    {FIELD_U16, 0, 2}, {FIELD_TEXT, 2, 256}, {FIELD_TEXT, 258, 256},
    {FIELD_TEXT, 514, 256}, {FIELD_TEXT, 770, 256},
};
const FieldLayout STUDENT_EMAIL_FIELDS[] = {{FIELD_TEXT, 0, 256}, {FIELD_TEXT, 256, 256}};
const FieldLayout GRADE_LETTER_FIELDS[] = {{FIELD_TEXT, 0, 5}};
const FieldLayout SHORT_TEXT_FIELDS[] = {{FIELD_TEXT, 0, 22}};
const FieldLayout COMMENT_FIELDS[] = {{FIELD_TEXT, 0, 256}};
const FieldLayout U16_FIELDS[] = {{FIELD_U16, 0, 2}};
const FieldLayout U32_FIELDS[] = {{FIELD_U32, 0, 4}};
const FieldLayout BYTE_FIELDS[] = {{FIELD_RAW, 0, 1}};
const FieldLayout WORD_AS_STORED_FIELDS[] = {{FIELD_RAW, 0, 2}};

// The largest record that has text fields (EmailSettings): the writer scrubs a copy.
const uint32_t MAX_TEXT_RECORD_SIZE = 1026;

}  // namespace

const RecordLayout CLASS_HEADER_LAYOUT = MakeLayout(sizeof(ClassHeader), HEADER_FIELDS);
const RecordLayout EXPORT_SETTINGS_LAYOUT =
    MakeLayout(sizeof(ExportSettings), EXPORT_SETTINGS_FIELDS);
const RecordLayout CATEGORY_LAYOUT = MakeLayout(sizeof(Category), CATEGORY_FIELDS);
const RecordLayout ATTENDANCE_CODE_LAYOUT =
    MakeLayout(sizeof(AttendanceCode), ATTENDANCE_CODE_FIELDS);
const RecordLayout STUDENT_LAYOUT = MakeLayout(sizeof(Student), STUDENT_FIELDS);
const RecordLayout ASSIGNMENT_LAYOUT = MakeLayout(sizeof(Assignment), ASSIGNMENT_FIELDS);
const RecordLayout SPECIAL_SCORE_LAYOUT = MakeLayout(sizeof(SpecialScore), SPECIAL_SCORE_FIELDS);
const RecordLayout SEATING_CHART_LAYOUT = MakeLayout(sizeof(SeatingChart), SEATING_CHART_FIELDS);
const RecordLayout PAGE_SETTINGS_LAYOUT = MakeLayout(sizeof(PageSettings), PAGE_SETTINGS_FIELDS);
const RecordLayout ATTENDANCE_OPTIONS_LAYOUT =
    MakeLayout(sizeof(AttendanceOptions), ATTENDANCE_OPTIONS_FIELDS);
const RecordLayout EMAIL_SETTINGS_LAYOUT =
    MakeLayout(sizeof(EmailSettings), EMAIL_SETTINGS_FIELDS);
const RecordLayout STUDENT_EMAIL_LAYOUT = MakeLayout(sizeof(StudentEmail), STUDENT_EMAIL_FIELDS);
const RecordLayout GRADE_LETTER_LAYOUT = MakeLayout(5, GRADE_LETTER_FIELDS);
const RecordLayout SHORT_TEXT_LAYOUT = MakeLayout(22, SHORT_TEXT_FIELDS);
const RecordLayout COMMENT_LAYOUT = MakeLayout(256, COMMENT_FIELDS);
const RecordLayout U16_LAYOUT = MakeLayout(2, U16_FIELDS);
const RecordLayout U32_LAYOUT = MakeLayout(4, U32_FIELDS);
const RecordLayout BYTE_LAYOUT = MakeLayout(1, BYTE_FIELDS);
const RecordLayout WORD_AS_STORED_LAYOUT = MakeLayout(2, WORD_AS_STORED_FIELDS);

namespace {

bool HasTextFields(const RecordLayout& layout)
{
    for (uint32_t f = 0; f < layout.fieldCount; f++) {
        if (layout.fields[f].kind == FIELD_TEXT)
            return true;
    }
    return false;
}

// The text ends inside its field; with scrub, every byte behind it is zero.
void SettleTextFields(uint8_t* record, const RecordLayout& layout, bool scrub)
{
    for (uint32_t f = 0; f < layout.fieldCount; f++) {
        const FieldLayout& field = layout.fields[f];
        if (field.kind != FIELD_TEXT)
            continue;
        char* text = reinterpret_cast<char*>(record + field.offset);
        size_t length = strnlen(text, field.size);
        if (length == field.size) {
            length = field.size - 1;
            text[length] = 0;
        }
        if (scrub)
            memset(text + length, 0, field.size - length);
    }
}

// One pass over blocks 3 to 29 in file order; the reader and the writer differ only in
// what they do with each run of records.
class BlockVisitor {
public:
    virtual ~BlockVisitor() = default;
    virtual bool Visit(void* records, const RecordLayout& layout, int count) = 0;
};

class BlockReader : public BlockVisitor {
public:
    explicit BlockReader(ClassFileCursor* cursor) : cursor_(cursor) {}
    bool Visit(void* records, const RecordLayout& layout, int count) override
    {
        return ReadRecords(cursor_, records, layout, count);
    }

private:
    ClassFileCursor* cursor_;
};

class BlockWriter : public BlockVisitor {
public:
    explicit BlockWriter(ClassFileSink* sink) : sink_(sink) {}
    bool Visit(void* records, const RecordLayout& layout, int count) override
    {
        return WriteRecords(sink_, records, layout, count);
    }

private:
    ClassFileSink* sink_;
};

// The assignment slots of every term and the per-assignment tables of a version.
int AssignmentSlotsOfVersion(int version)
{
    return version >= FIRST_CURRENT_LAYOUT_VERSION ? MAX_ASSIGNMENTS : OLD_ASSIGNMENT_SLOTS;
}

// Blocks 3 to 29 of versions 12 to 21 in file order. The loops over students and terms take
// n from block 12 and L from the header, so both are checked before they bound a loop.
// Only the reader meets versions before 18, whose assignments are converted as they come.
bool VisitClassBlocks(BlockVisitor& visit, int version, int16_t* lastStudentSlot)
{
    const bool current = version >= FIRST_CURRENT_LAYOUT_VERSION;
    const int slots = AssignmentSlotsOfVersion(version);
    if ((current && !visit.Visit(&gExportSettings, EXPORT_SETTINGS_LAYOUT, 1)) ||
        !visit.Visit(&gReportOptions, WORD_AS_STORED_LAYOUT, 1) ||
        !visit.Visit(gGradingModes, U16_LAYOUT, MAX_TERMS) ||
        !visit.Visit(gGradeCutoffs, U16_LAYOUT, MAX_GRADE_CUTOFFS) ||
        !visit.Visit(gGradeLetters, GRADE_LETTER_LAYOUT, MAX_LETTER_GRADES) ||
        !visit.Visit(gCategorySets, CATEGORY_LAYOUT, MAX_TERMS * MAX_CATEGORIES) ||
        !visit.Visit(gAttendanceCodes, ATTENDANCE_CODE_LAYOUT, MAX_ATTENDANCE_CODES) ||
        !visit.Visit(gSchoolWeek, BYTE_LAYOUT, 7) ||
        !visit.Visit(gTermDates, U32_LAYOUT, 2 * MAX_TERMS) ||
        !visit.Visit(lastStudentSlot, U16_LAYOUT, 1))
        return false;

    const int lastTerm = gClassHeader.lastTermIndex;
    const int lastSlot = *lastStudentSlot;
    if (!IsTermIndex(lastTerm) || lastSlot < 0 || lastSlot >= MAX_STUDENTS)
        return false;

    for (int s = 0; s <= lastSlot; s++) {
        if (!visit.Visit(&gStudents[s], STUDENT_LAYOUT, 1))
            return false;
    }
    for (int t = 0; t <= lastTerm; t++) {
        if (current) {
            if (!visit.Visit(gAssignments[t], ASSIGNMENT_LAYOUT, MAX_ASSIGNMENTS))
                return false;
            continue;
        }
        for (int a = 0; a < slots; a++) {
            OldAssignment old;
            if (!visit.Visit(&old, OLD_ASSIGNMENT_LAYOUT, 1))
                return false;
            ConvertOldAssignment(old, &gAssignments[t][a]);
        }
    }
    for (int s = 0; s <= lastSlot; s++) {
        for (int t = 0; t <= lastTerm; t++) {
            if (!visit.Visit(gScores[s][t], U16_LAYOUT, slots))
                return false;
        }
    }
    for (int s = 0; s <= lastSlot; s++) {
        if (!visit.Visit(gAttendance[s], BYTE_LAYOUT, MAX_SCHOOL_DAYS))
            return false;
    }
    if (version >= 13) {
        for (int t = 0; t <= lastTerm; t++) {
            if (!visit.Visit(gGlobalCommentBefore[t], COMMENT_LAYOUT, 1) ||
                !visit.Visit(gGlobalCommentAfter[t], COMMENT_LAYOUT, 1))
                return false;
        }
        for (int s = 0; s <= lastSlot; s++) {
            if (!visit.Visit(gStudentComments[s], COMMENT_LAYOUT, lastTerm + 1))
                return false;
        }
    }
    if (version >= 14) {
        if (!visit.Visit(gTermNames, SHORT_TEXT_LAYOUT, MAX_TERMS) ||
            !visit.Visit(gFootnotes, SHORT_TEXT_LAYOUT, MAX_FOOTNOTES))
            return false;
        for (int s = 0; s <= lastSlot; s++) {
            for (int t = 0; t <= lastTerm; t++) {
                if (!visit.Visit(gScoreFootnotes[s][t], BYTE_LAYOUT, slots))
                    return false;
            }
        }
    }
    if (version >= 15 && !visit.Visit(gSpecialScores, SPECIAL_SCORE_LAYOUT, MAX_SPECIAL_SCORES))
        return false;
    if (version >= 16) {
        for (int t = 0; t <= lastTerm; t++) {
            if (!visit.Visit(gAssignmentDates[t], U32_LAYOUT, slots))
                return false;
        }
        if (!visit.Visit(&gSeatingChart, SEATING_CHART_LAYOUT, 1))
            return false;
    }
    if (version >= 17) {
        if (!visit.Visit(gNonSchoolDays, BYTE_LAYOUT, MAX_SCHOOL_DAYS) ||
            !visit.Visit(&gPageSettings, PAGE_SETTINGS_LAYOUT, 1))
            return false;
    }
    if (version >= 19 && !visit.Visit(&gAttendanceOptions, ATTENDANCE_OPTIONS_LAYOUT, 1))
        return false;
    if (version >= 20) {
        if (!visit.Visit(&gEmailSettings, EMAIL_SETTINGS_LAYOUT, 1) ||
            !visit.Visit(gStudentEmails, STUDENT_EMAIL_LAYOUT, lastSlot + 1))
            return false;
    }
    return true;
}

// What a new class holds in the rows a file of the current layout does not: the assignment
// slots of the terms past its last term index, the student slots past its last one, the
// rows of its students in those terms, their e-mail addresses before version 20, and the
// score counts, which no file holds.
void ClearRowsOutsideFile(int lastStudentSlot, int version)
{
    const int lastTerm = gClassHeader.lastTermIndex;
    for (int t = 0; t < MAX_TERMS; t++) {
        for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
            if (t > lastTerm)
                ClearAssignmentSlot(t, a);
            else
                gAssignmentScoreCounts[t][a] = 0;
        }
    }
    for (int s = 0; s < MAX_STUDENTS; s++) {
        if (s > lastStudentSlot) {
            ClearStudentSlot(s);
            continue;
        }
        for (int t = lastTerm + 1; t < MAX_TERMS; t++)
            ClearStudentTermRows(s, t);
        if (version < 20)
            gStudentEmails[s] = StudentEmail{};
    }
}

int ShowOpenStop(OwnerWindow owner, const char* text)
{
    CurrentPlatform().ShowMessageBox(owner, text, "Open", MSGBOX_ICONSTOP);
    return 1;
}

// A damaged file leaves a new class, whatever of it was read.
int RefuseDamagedClass(OwnerWindow owner)
{
    ResetToNewClass();
    return ShowOpenStop(owner, CORRUPTED_CLASS_MESSAGE);
}

int SavedTerm(const ClassHeader& header)
{
    return header.displayFlags >> 8;
}

bool IsUsableHeader(const ClassHeader& header)
{
    return IsTermIndex(header.lastTermIndex) && IsTermIndex(SavedTerm(header));
}

// The day slot of a date of the school year; past 359 (or before the year's start, which
// wraps to a large slot) it has none.
bool HasDaySlot(Date1904 date)
{
    return (date - gTermDates[0].start) / SECONDS_PER_DAY < uint32_t(MAX_SCHOOL_DAYS);
}

// Whether every byte is below `codes` (at most 127) or 0xFF, a machine word at a time: plus
// one, 0xFF becomes 0 and the codes 1 to `codes`, so no byte plus one may pass `codes`.
bool AllCodesOrNone(const uint8_t* bytes, size_t count, unsigned codes)
{
    typedef size_t Word;
    const Word ones = ~Word(0) / 0xFF;
    const Word highs = ones * 0x80;
    Word passed = 0;
    size_t i = 0;
    for (; i + sizeof(Word) <= count; i += sizeof(Word)) {
        Word word;
        memcpy(&word, bytes + i, sizeof word);
        // each byte plus one without carries between bytes
        const Word next = ((word & ~highs) + ones) ^ (word & highs);
        // a byte above `codes` sets its high bit (one of 128 and more has it already)
        passed |= (next + ones * (127 - codes)) | next;
    }
    for (; i < count; i++)
        passed |= uint8_t(bytes[i] + 1) > codes ? highs : 0;
    return (passed & highs) == 0;
}

bool IsSeatValue(int16_t seat)
{
    return seat >= SEAT_HIDDEN && seat < MAX_STUDENTS;
}

// Versions 18 to 21 behind the version word.
ClassReadResult ReadClassFileV18To21(OwnerWindow owner, ClassFileCursor* cursor, int version)
{
    ClassReadResult result = ReadClassBlocks(owner, cursor, version);
    if (result != CLASS_READ)
        return result;
    if (!CheckClassTables())
        return CLASS_DAMAGED;
    if (version == 18)
        gClassHeader.dateEpochYear = 1904;
    if (version <= 19)
        ShowConvertedClassNotice(owner);
    return CLASS_READ;
}

}  // namespace

bool ReadRecords(ClassFileCursor* cursor, void* records, const RecordLayout& layout, int count)
{
    assert(cursor->position <= cursor->size && count >= 0);
    size_t bytes = size_t(layout.size) * count;
    if (cursor->size - cursor->position < bytes)
        return false;
    memcpy(records, cursor->bytes + cursor->position, bytes);
    cursor->position += bytes;
    // runs of numbers in this machine's byte order (the scores among them) are done
    if (!cursor->otherByteOrder && !HasTextFields(layout))
        return true;
    uint8_t* record = static_cast<uint8_t*>(records);
    for (int i = 0; i < count; i++, record += layout.size) {
        if (cursor->otherByteOrder)
            ConvertRecordByteOrder(record, layout);
        if (HasTextFields(layout))
            SettleTextFields(record, layout, false);
    }
    return true;
}

bool WriteRecords(ClassFileSink* sink, const void* records, const RecordLayout& layout,
                  int count)
{
    if (!HasTextFields(layout))
        return sink->WriteBlock(records, layout.size * count);
    assert(layout.size <= MAX_TEXT_RECORD_SIZE);
    const uint8_t* record = static_cast<const uint8_t*>(records);
    for (int i = 0; i < count; i++, record += layout.size) {
        uint8_t copy[MAX_TEXT_RECORD_SIZE];
        memcpy(copy, record, layout.size);
        SettleTextFields(copy, layout, true);
        if (!sink->WriteBlock(copy, layout.size))
            return false;
    }
    return true;
}

int FindLastStudentSlot()
{
    for (int s = MAX_STUDENTS - 1; s > 0; s--) {
        if (gStudents[s].name[0] != 0)
            return s;
    }
    return 0;
}

void StampClassForSaving()
{
    assert(IsTermIndex(gCurrentTerm));
    gClassHeader.displayFlags =
        static_cast<uint16_t>((gClassHeader.displayFlags & 0x00FF) | (gCurrentTerm << 8));
    gClassHeader.lastSaved = GetNow();
}

bool EncodeClassFile(ClassFileSink* sink)
{
    assert(IsTermIndex(gClassHeader.lastTermIndex));
    const uint16_t version = CLASS_FILE_VERSION;
    int16_t lastStudentSlot = static_cast<int16_t>(FindLastStudentSlot());
    BlockWriter writer(sink);
    return WriteRecords(sink, &version, U16_LAYOUT, 1) &&
           WriteRecords(sink, &gClassHeader, CLASS_HEADER_LAYOUT, 1) &&
           VisitClassBlocks(writer, CLASS_FILE_VERSION, &lastStudentSlot);
}

ClassReadResult ReadClassBlocks(OwnerWindow owner, ClassFileCursor* cursor, int version)
{
    assert(version >= 12 && version <= CLASS_FILE_VERSION);
    // Versions up to 14 kept no term in the display word: it is cleared after reading.
    ClassHeader header;
    if (!ReadRecords(cursor, &header, CLASS_HEADER_LAYOUT, 1) ||
        !IsTermIndex(header.lastTermIndex) || (version > 14 && !IsUsableHeader(header)))
        return CLASS_DAMAGED;
    if (cursor->otherByteOrder)
        ConvertSwappedFinalExamMode(&header);

    memcpy(gOpenedPasswordHash, header.passwordHash, sizeof gOpenedPasswordHash);
    if (gOpenedPasswordHash[0] != 0 && AskOpenedClassPassword(owner) == 0) {
        ResetToNewClass();
        return CLASS_REFUSED;
    }

    // A file of the current layout fills the rows it holds in one pass, and only the rest
    // are cleared; an older file lacks whole blocks and starts from a new class.
    const bool current = version >= FIRST_CURRENT_LAYOUT_VERSION;
    if (current)
        ResetClassSettings();
    else
        ResetToNewClass();
    gClassHeader = header;
    BlockReader reader(cursor);
    int16_t lastStudentSlot = 0;
    if (!VisitClassBlocks(reader, version, &lastStudentSlot))
        return CLASS_DAMAGED;
    if (current)
        ClearRowsOutsideFile(lastStudentSlot, version);
    return CLASS_READ;
}

int DecodeClassFile(OwnerWindow owner, const uint8_t* bytes, size_t size)
{
    gFileClassId = 0;
    ClassFileCursor cursor = {bytes, size, 0, false};
    uint16_t word;
    if (!ReadRecords(&cursor, &word, U16_LAYOUT, 1))
        return RefuseDamagedClass(owner);

    // A non-zero high byte marks a file written on a machine of the other byte order.
    cursor.otherByteOrder = (word >> 8) != 0;
    int version = cursor.otherByteOrder ? word >> 8 : word;
    if (version == 0)
        return ShowOpenStop(owner, CORRUPTED_CLASS_MESSAGE);
    if (version < OLDEST_CLASS_FILE_VERSION)
        return ShowOpenStop(owner, OLDER_VERSION_MESSAGE);
    if (version > CLASS_FILE_VERSION)
        return ShowOpenStop(owner, NEWER_VERSION_MESSAGE);

    // A new class leaves some tables as it finds them (the page set-up, the dates of the
    // terms its layout does not use, the header's reserved word and top display bit): a
    // damaged file must not leave its own there.
    const ClassHeader header = gClassHeader;
    TermDates termDates[MAX_TERMS];
    memcpy(termDates, gTermDates, sizeof termDates);
    const PageSettings pageSettings = gPageSettings;
    ClassReadResult result;
    if (version == 11)
        result = ReadClassFileV11(owner, &cursor);
    else if (version < FIRST_CURRENT_LAYOUT_VERSION)
        result = ReadClassFileV12To17(owner, &cursor, version);
    else
        result = ReadClassFileV18To21(owner, &cursor, version);
    if (result == CLASS_DAMAGED) {
        gClassHeader = header;
        memcpy(gTermDates, termDates, sizeof termDates);
        gPageSettings = pageSettings;
        return RefuseDamagedClass(owner);
    }
    if (result != CLASS_READ)
        return 1;
    if (version != 11)
        gFileClassId = gClassHeader.classUniqueId;
    return 0;
}

bool CheckClassTables()
{
    if (!IsUsableHeader(gClassHeader))
        return false;
    for (int t = 0; t < MAX_TERMS; t++) {
        for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
            if (gAssignments[t][a].category >= MAX_CATEGORIES)
                return false;
        }
    }
    if (!AllCodesOrNone(&gAttendance[0][0], sizeof gAttendance, MAX_ATTENDANCE_CODES) ||
        !AllCodesOrNone(&gScoreFootnotes[0][0][0], sizeof gScoreFootnotes, MAX_FOOTNOTES))
        return false;
    if (gSeatingChart.rows > MAX_SEAT_ROWS || gSeatingChart.columns > MAX_SEAT_COLUMNS)
        return false;
    for (int r = 0; r < MAX_SEAT_ROWS; r++) {
        for (int c = 0; c < MAX_SEAT_COLUMNS; c++) {
            if (!IsSeatValue(gSeatingChart.seat[r][c]))
                return false;
        }
    }
    for (int t = 0; t <= gClassHeader.lastTermIndex; t++) {
        if (!HasDaySlot(gTermDates[t].start) || !HasDaySlot(gTermDates[t].end))
            return false;
    }
    return true;
}
