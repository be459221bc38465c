// The class file (.tbk): the class tables written one after the other behind a 16-bit
// version. This half is plain code over bytes, built in both trees: the record layouts, the
// encoder of version 21, the one walk over the blocks of versions 12 to 21 shared by the
// encoder and the decoder, and the checks that keep a damaged or hostile file from indexing
// outside a table. old_class_files.h reads version 11, fills what versions before 18 lack
// and converts files of the other byte order; class_file_win32.h puts the file calls around
// it all.
//
// Blocks of a version-21 file, in order (n = last used student slot, L = last term index;
// "each student" is slots 0 to n, "each term" terms 0 to L):
//    1 version u16 21                  16 attendance, 360 bytes per student
//    2 ClassHeader                     17 global comments before and after, per term
//    3 ExportSettings                  18 student comments, per student and term
//    4 report options u16              19 term names, 6 x char[22]
//    5 grading modes, 6 x u16          20 footnotes, 8 x char[22]
//    6 grade cutoffs, 12 x u16         21 footnote marks, 150 bytes per student and term
//    7 grade letters, 13 x char[5]     22 special scores, 8 x SpecialScore
//    8 categories, 6 x CategorySet     23 assignment dates, 150 x u32 per term
//    9 attendance codes, 8             24 SeatingChart
//   10 school week, 7 bytes            25 non-school days, 360 bytes
//   11 term dates, 6 x TermDates       26 PageSettings
//   12 n, i16                          27 AttendanceOptions (version 19 and later)
//   13 Student, per student            28 EmailSettings (version 20 and later)
//   14 150 Assignment, per term        29 StudentEmail, per student (version 20 and later)
//   15 scores, 150 x u16 per student and term
// Versions 18 to 21 share blocks 1 to 26; 18 ends there, 19 after block 27.
// Versions 12 to 17 are the same walk without block 3, with 100 assignment slots a term
// (26-byte OldAssignment records; 100 scores, footnote marks and dates) and with later
// blocks only from the version that brought them: comments 13, term names, footnotes and
// footnote marks 14, special scores 15, assignment dates and seating chart 16, non-school
// days and page settings 17.
//
// A file written on a big-endian machine has the version in the high byte of the first word;
// its numbers are big-endian and its texts length-prefixed (a length byte, the characters, no
// terminator). Each record is converted as it is read, field by field, so that nothing the
// file did not carry (the new-class values of the slots and terms behind its last ones) is
// ever converted. The report options word, the header's display word and reserved word, the
// attendance flags word and all byte tables are kept as stored in either byte order.
// Both trees run on little-endian machines, where the records lie in memory as in the file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/model/class_tables.h"
#include "app/model/platform.h"

const int CLASS_FILE_VERSION = 21;
const int OLDEST_CLASS_FILE_VERSION = 11;
// The first version with the export settings, 150 assignment slots and 52-byte assignments.
const int FIRST_CURRENT_LAYOUT_VERSION = 18;
// Assignment slots a term in files of versions 12 to 17.
const int OLD_ASSIGNMENT_SLOTS = 100;

// The bytes of a file of versions 18 to 21 with last term index L and last used student
// slot n (both in range).
constexpr size_t ClassFileSize(int version, int lastTermIndex, int lastStudentSlot)
{
    size_t terms = lastTermIndex + 1;
    size_t students = lastStudentSlot + 1;
    size_t size = 2 + sizeof(ClassHeader) + sizeof(ExportSettings) + 2 + 2 * MAX_TERMS +
                  2 * MAX_GRADE_CUTOFFS + 5 * MAX_LETTER_GRADES + sizeof(CategorySet) * MAX_TERMS +
                  sizeof(AttendanceCode) * MAX_ATTENDANCE_CODES + 7 + sizeof(TermDates) * MAX_TERMS +
                  2;
    size += students * (sizeof(Student) + MAX_SCHOOL_DAYS +
                        terms * (2 * MAX_ASSIGNMENTS + 256 + MAX_ASSIGNMENTS));
    size += terms * (sizeof(Assignment) * MAX_ASSIGNMENTS + 2 * 256 + 4 * MAX_ASSIGNMENTS);
    size += 22 * MAX_TERMS + 22 * MAX_FOOTNOTES + sizeof(SpecialScore) * MAX_SPECIAL_SCORES +
            sizeof(SeatingChart) + MAX_SCHOOL_DAYS + sizeof(PageSettings);
    if (version >= 19)
        size += sizeof(AttendanceOptions);
    if (version >= 20)
        size += sizeof(EmailSettings) + students * sizeof(StudentEmail);
    return size;
}

// The largest version-21 file: 250 students, 6 terms. Nothing follows its last block, so a
// reader never needs more bytes than this.
constexpr size_t MAX_CLASS_FILE_SIZE = ClassFileSize(CLASS_FILE_VERSION, 5, MAX_STUDENTS - 1);

// How a field of a record is stored: a zero-terminated text (forced to end inside its
// size when read, zeros behind its terminator when written; length-prefixed in a file of the
// other byte order), 16- or 32-bit numbers, or bytes kept as they are in either byte order.
enum FieldKind : uint8_t {
    FIELD_TEXT,
    FIELD_U16,
    FIELD_U32,
    FIELD_RAW
};

struct FieldLayout {
    FieldKind kind;
    uint16_t offset;
    uint16_t size;   // bytes; a run of numbers counts all of them
};

// One record of a block: its size and its fields, which cover it without gaps.
struct RecordLayout {
    uint32_t size;
    const FieldLayout* fields;
    uint32_t fieldCount;
};

template <size_t N>
constexpr RecordLayout MakeLayout(uint32_t size, const FieldLayout (&fields)[N])
{
    return RecordLayout{size, fields, N};
}

extern const RecordLayout CLASS_HEADER_LAYOUT;
extern const RecordLayout EXPORT_SETTINGS_LAYOUT;
extern const RecordLayout CATEGORY_LAYOUT;
extern const RecordLayout ATTENDANCE_CODE_LAYOUT;
extern const RecordLayout STUDENT_LAYOUT;
extern const RecordLayout ASSIGNMENT_LAYOUT;
extern const RecordLayout SPECIAL_SCORE_LAYOUT;
extern const RecordLayout SEATING_CHART_LAYOUT;
extern const RecordLayout PAGE_SETTINGS_LAYOUT;
extern const RecordLayout ATTENDANCE_OPTIONS_LAYOUT;
extern const RecordLayout EMAIL_SETTINGS_LAYOUT;
extern const RecordLayout STUDENT_EMAIL_LAYOUT;
extern const RecordLayout GRADE_LETTER_LAYOUT;     // char[5]
extern const RecordLayout SHORT_TEXT_LAYOUT;       // char[22]: term names, footnotes
extern const RecordLayout COMMENT_LAYOUT;          // char[256]
extern const RecordLayout U16_LAYOUT;              // one u16 (any run of them: count)
extern const RecordLayout U32_LAYOUT;              // one u32
extern const RecordLayout BYTE_LAYOUT;             // one byte kept as stored
extern const RecordLayout WORD_AS_STORED_LAYOUT;   // two bytes kept as stored

// Where the encoder's bytes go, block by block; false stops the save (the sink has already
// told the user why).
class ClassFileSink {
public:
    virtual ~ClassFileSink() = default;
    virtual bool WriteBlock(const void* bytes, uint32_t count) = 0;
};

// A read position in a class file's bytes, and the file's byte order.
struct ClassFileCursor {
    const uint8_t* bytes;
    size_t size;
    size_t position;
    bool otherByteOrder;   // numbers big-endian, texts length-prefixed
};

// Copies count records from the cursor into records, converting each one from the other
// byte order when the file has it, and forces every text field to end inside its size.
// False, with nothing copied, when the file ends first.
bool ReadRecords(ClassFileCursor* cursor, void* records, const RecordLayout& layout,
                 int count);

// Writes count records with zeros behind every text's terminator, so that nothing of an
// older, longer text (an old password among them) reaches the file.
bool WriteRecords(ClassFileSink* sink, const void* records, const RecordLayout& layout,
                  int count);

// The last used student slot n: the highest slot whose name is not empty, 0 when none.
int FindLastStudentSlot();

// The writer's changes to the class before it is written: the display word's high byte
// keeps gCurrentTerm, and the header's last-saved date becomes now.
void StampClassForSaving();

// Blocks 1 to 29 of a version-21 file of the class in memory. False when the sink refused.
bool EncodeClassFile(ClassFileSink* sink);

// Reads a class file's bytes into the class tables: versions 11 to 21 in either byte order.
// 0 loaded; 1 refused, after its message: an unknown version leaves the tables as they were,
// a refused password or a damaged file leaves a new class. Reading more than
// MAX_CLASS_FILE_SIZE bytes gains nothing: bytes behind the last block are not looked at.
// The version-11 reader names the subject of a class of the other byte order after the
// file, taken from gClassPath.
int DecodeClassFile(OwnerWindow owner, const uint8_t* bytes, size_t size);

// The unique id that the class file read last holds, as read: 0 when it holds none (a
// version-11 file, whose class is given a new one) or was not read. What an open does after
// reading may give the class another id, which the file does not hold until it is saved.
extern uint32_t gFileClassId;

// What a version reader did: loaded the class (any notice shown), stopped at a refused
// password (a new class, nothing more shown), or met a damaged file (the caller shows the
// message and starts a new class).
enum ClassReadResult {
    CLASS_READ,
    CLASS_REFUSED,
    CLASS_DAMAGED
};

// Versions 12 to 21 behind the version word: the header, the password prompt when the class
// has a password, the reset to a new class and every block of the version. The tables are
// not yet checked (CheckClassTables) and lack the defaults of older versions.
ClassReadResult ReadClassBlocks(OwnerWindow owner, ClassFileCursor* cursor, int version);

// Whether the tables just read can be used without indexing outside a table: the last term
// index and the saved term, category, attendance-code, footnote and seat values, the seating
// chart's size, and term dates that stay inside the school year's 360 day slots.
bool CheckClassTables();

extern const char CORRUPTED_CLASS_MESSAGE[];
extern const char OLDER_VERSION_MESSAGE[];
extern const char NEWER_VERSION_MESSAGE[];
extern const char SAVE_NOT_VERIFIED_MESSAGE[];
// The save of a class whose tables CheckClassTables refuses: nothing is written.
extern const char SAVE_REFUSED_MESSAGE[];
