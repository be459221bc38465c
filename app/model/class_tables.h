// The one open class: fixed global tables sized for fixed maxima, their records, limits and
// sentinels, the reset to a new class, and the slot operations that keep every parallel
// table in step. The records are also the class file's blocks (little-endian, laid out
// exactly as declared here), hence the size and offset checks after each one.
#pragma once

#include <cstddef>
#include <cstdint>

// Unsigned seconds since 1904-01-01 00:00 of local wall-clock time; calendar days are held
// at 12:00 noon; 0 means no date (calendar.h converts and formats it).
typedef uint32_t Date1904;

// Limits.
const int MAX_STUDENTS = 250;
const int MAX_TERMS = 6;
const int MAX_ASSIGNMENTS = 150;
const int MAX_CATEGORIES = 12;         // 0-9 the teacher's, 10 Final Exams, 11 Extra Credit
const int MAX_SCHOOL_DAYS = 360;       // day slots of a school year
const int MAX_SPECIAL_SCORES = 8;
const int MAX_ATTENDANCE_CODES = 8;
const int MAX_FOOTNOTES = 8;
const int MAX_DROPPED_SCORES = 12;     // entries of a student's dropped list per term
const int MAX_LETTER_GRADES = 13;
const int MAX_GRADE_CUTOFFS = 12;
const int MAX_SEAT_ROWS = 20;
const int MAX_SEAT_COLUMNS = 20;

const int CATEGORY_FINAL_EXAMS = 10;
const int CATEGORY_EXTRA_CREDIT = 11;

// Term layouts: the class header's last term index.
const int LAYOUT_ONE_TERM = 0;
const int LAYOUT_SEMESTERS = 1;
const int LAYOUT_TRIMESTERS = 2;
const int LAYOUT_QUARTERS = 3;
const int LAYOUT_SIX_TERMS = 5;

// Scores: tenths of a point while not negative as a signed 16-bit value, else a code.
typedef uint16_t ScoreValue;
const ScoreValue SCORE_EMPTY = 65535;      // no score, shown blank
const ScoreValue SCORE_INVALID = 65533;    // a parser's refusal, never stored
const uint16_t MAX_SCORE_TENTHS = 32767;   // the largest score that is not read as a code

// Sentinels of the per-student tables.
const uint8_t FOOTNOTE_NONE = 0xFF;
const uint8_t ATTENDANCE_NONE = 0xFF;      // present
const uint16_t GRADE_BLANK = 0xFFFF;       // grade cache: no grade
const uint16_t GRADE_STALE = 0xFFFD;       // grade cache: recompute on read
const uint16_t DROPPED_FREE = 0xFFFD;      // free entry of a dropped-score list
const int16_t GRADE_OVERRIDE_NONE = -1;
const uint16_t WEIGHT_NOT_GRADED = 0xFFFF; // category weight of an ungraded category

// Seats.
const int16_t SEAT_EMPTY = -1;
const int16_t SEAT_UNAVAILABLE = -2;
const int16_t SEAT_HIDDEN = -3;

// ClassDisplayFlags, the low byte of the header's display word; the high byte keeps the
// term to show when the class is opened. Bits 0x01 and 0x80 carry no meaning and are kept.
const uint16_t DISPLAY_HIDE_PERCENTS = 0x02;
const uint16_t DISPLAY_HIDE_NONCLASS_DAYS = 0x04;  // leave non-school days out of the grid
const uint16_t DISPLAY_ROUND_PERCENTS = 0x08;
const uint16_t DISPLAY_SHOW_LETTERS = 0x10;
const uint16_t DISPLAY_SHOW_NAME = 0x20;
const uint16_t DISPLAY_SHOW_ID = 0x40;

// Special-score meanings and attendance-code kinds.
const uint16_t SPECIAL_EXCUSED = 1;
const uint16_t SPECIAL_ZERO_POINTS = 2;
const uint16_t SPECIAL_PENDING = 3;
const uint16_t SPECIAL_FULL_CREDIT = 4;
const uint16_t ATTENDANCE_ABSENCE = 1;
const uint16_t ATTENDANCE_TARDY = 2;

// Grading modes of a term.
const uint16_t GRADING_TOTAL_POINTS = 0;
const uint16_t GRADING_CATEGORY_WEIGHTED = 1;

// Final-exam modes: where the exam counts.
const uint16_t FINAL_EXAM_IN_TERM = 1;
const uint16_t FINAL_EXAM_IN_SEMESTER = 2;
const uint16_t FINAL_EXAM_IN_YEAR = 3;

// ClassHeader, 200 bytes, the first block of the class file:
//   +0    lastTermIndex    i16       term layout: 0 one term, 1 two semesters, 2 three
//                                    trimesters, 3 four quarters, 5 six terms (4 not offered)
//   +2    finalExamWeight  u16       thousandths of the grade; 0 = final exams not counted
//   +4    finalExamMode    u16       1 term, 2 semester, 3 year
//   +6    school           char[64]
//   +70   subject          char[64]
//   +134  teacher          char[32]
//   +166  passwordHash     char[18]  empty = no password
//   +184  lastSaved        Date1904  set by the writer; 0 in a new class
//   +188  classUniqueId    u32       creation time as Date1904; renewed by Save As
//   +192  dateEpochYear    u32       always 1904
//   +196  displayFlags     u16       low byte ClassDisplayFlags, high byte the start term
//   +198  reserved         u16       kept as read
struct ClassHeader {
    int16_t lastTermIndex;
    uint16_t finalExamWeight;
    uint16_t finalExamMode;
    char school[64];
    char subject[64];
    char teacher[32];
    char passwordHash[18];
    Date1904 lastSaved;
    uint32_t classUniqueId;
    uint32_t dateEpochYear;
    uint16_t displayFlags;
    uint16_t reserved;
};
static_assert(sizeof(ClassHeader) == 200, "ClassHeader block");
static_assert(offsetof(ClassHeader, finalExamWeight) == 2, "ClassHeader");
static_assert(offsetof(ClassHeader, finalExamMode) == 4, "ClassHeader");
static_assert(offsetof(ClassHeader, school) == 6, "ClassHeader");
static_assert(offsetof(ClassHeader, subject) == 70, "ClassHeader");
static_assert(offsetof(ClassHeader, teacher) == 134, "ClassHeader");
static_assert(offsetof(ClassHeader, passwordHash) == 166, "ClassHeader");
static_assert(offsetof(ClassHeader, lastSaved) == 184, "ClassHeader");
static_assert(offsetof(ClassHeader, classUniqueId) == 188, "ClassHeader");
static_assert(offsetof(ClassHeader, dateEpochYear) == 192, "ClassHeader");
static_assert(offsetof(ClassHeader, displayFlags) == 196, "ClassHeader");
static_assert(offsetof(ClassHeader, reserved) == 198, "ClassHeader");

// Student, 516 bytes, one per slot; a slot is in use while its name is not empty:
//   +0    id             char[16]
//   +16   name           char[32]     last name, a comma, first name (or free text)
//   +48   gradeCache     u16[6]       per term average in tenths of a percent; GRADE_BLANK,
//                                     GRADE_STALE
//   +60   droppedScores  u16[6][12]   per term the assignments the grade engine dropped;
//                                     DROPPED_FREE for a free entry
//   +204  reservedA      u8[6][24]    0xFF when cleared; carried through the file unread
//   +348  reservedB      u8[6][22]    0xFF when cleared; carried through the file unread
//   +480  gradeOverride  i16[6]       per term a locked grade in tenths of a percent; -1 none
//   +492  absences       u16[6]       per term, tenths of an absence
//   +504  tardies        u16[6]       per term, tenths of a tardy
struct Student {
    char id[16];
    char name[32];
    uint16_t gradeCache[MAX_TERMS];
    uint16_t droppedScores[MAX_TERMS][MAX_DROPPED_SCORES];
    uint8_t reservedA[MAX_TERMS][24];
    uint8_t reservedB[MAX_TERMS][22];
    int16_t gradeOverride[MAX_TERMS];
    uint16_t absences[MAX_TERMS];
    uint16_t tardies[MAX_TERMS];
};
static_assert(sizeof(Student) == 516, "Student block");
static_assert(offsetof(Student, name) == 16, "Student");
static_assert(offsetof(Student, gradeCache) == 48, "Student");
static_assert(offsetof(Student, droppedScores) == 60, "Student");
static_assert(offsetof(Student, reservedA) == 204, "Student");
static_assert(offsetof(Student, reservedB) == 348, "Student");
static_assert(offsetof(Student, gradeOverride) == 480, "Student");
static_assert(offsetof(Student, absences) == 492, "Student");
static_assert(offsetof(Student, tardies) == 504, "Student");

// Assignment, 52 bytes; a slot is in use while its name is not empty (a term may have holes):
//   +0    name            char[48]
//   +48   category        u16   category index 0-11; a cleared slot has 1
//   +50   pointsPossible  u16   whole points; 0 = none
// The date lies in the parallel table gAssignmentDates.
struct Assignment {
    char name[48];
    uint16_t category;
    uint16_t pointsPossible;
};
static_assert(sizeof(Assignment) == 52, "Assignment block");
static_assert(offsetof(Assignment, category) == 48, "Assignment");
static_assert(offsetof(Assignment, pointsPossible) == 50, "Assignment");

// Category, 26 bytes; a slot is in use while its name is not empty:
//   +0    name      char[22]
//   +22   dropCount u16   number of worst scores to drop
//   +24   weight    u16   relative weight in the weighted mode; WEIGHT_NOT_GRADED
struct Category {
    char name[22];
    uint16_t dropCount;
    uint16_t weight;
};
static_assert(sizeof(Category) == 26, "Category block");
static_assert(offsetof(Category, dropCount) == 22, "Category");
static_assert(offsetof(Category, weight) == 24, "Category");

// CategorySet, 312 bytes: the 12 categories of one term.
struct CategorySet {
    Category categories[MAX_CATEGORIES];
};
static_assert(sizeof(CategorySet) == 312, "CategorySet block");

// SpecialScore, 10 bytes; a slot is in use while its text is not empty:
//   +0    text      char[6]   up to 4 characters typed
//   +6    reserved  u16       cleared
//   +8    meaning   u16       SPECIAL_EXCUSED, _ZERO_POINTS, _PENDING, _FULL_CREDIT
struct SpecialScore {
    char text[6];
    uint16_t reserved;
    uint16_t meaning;
};
static_assert(sizeof(SpecialScore) == 10, "SpecialScore block");
static_assert(offsetof(SpecialScore, reserved) == 6, "SpecialScore");
static_assert(offsetof(SpecialScore, meaning) == 8, "SpecialScore");

// AttendanceCode, 12 bytes; a slot is in use while its text is not empty:
//   +0    text      char[6]
//   +6    reserved  u16   cleared
//   +8    kind      u16   ATTENDANCE_ABSENCE or ATTENDANCE_TARDY
//   +10   amount    i16   tenths of an absence or tardy
struct AttendanceCode {
    char text[6];
    uint16_t reserved;
    uint16_t kind;
    int16_t amount;
};
static_assert(sizeof(AttendanceCode) == 12, "AttendanceCode block");
static_assert(offsetof(AttendanceCode, reserved) == 6, "AttendanceCode");
static_assert(offsetof(AttendanceCode, kind) == 8, "AttendanceCode");
static_assert(offsetof(AttendanceCode, amount) == 10, "AttendanceCode");

// AttendanceOptions, 6 bytes:
//   +0    flags      u16   bit 0 deduct for absences; high byte N = tardies that make one
//                          absence (0 = tardies not converted)
//   +2    allowance  i16   whole absences not deducted
//   +4    deduction  i16   per absence, tenths of a percent
struct AttendanceOptions {
    uint16_t flags;
    int16_t allowance;
    int16_t deduction;
};
static_assert(sizeof(AttendanceOptions) == 6, "AttendanceOptions block");
static_assert(offsetof(AttendanceOptions, allowance) == 2, "AttendanceOptions");
static_assert(offsetof(AttendanceOptions, deduction) == 4, "AttendanceOptions");

// TermDates, 8 bytes: start and end of a term, Date1904 at noon.
struct TermDates {
    Date1904 start;
    Date1904 end;
};
static_assert(sizeof(TermDates) == 8, "TermDates block");
static_assert(offsetof(TermDates, end) == 4, "TermDates");

// SeatingChart, 804 bytes:
//   +0    rows     u16
//   +2    columns  u16
//   +4    seat     i16[20][20]   row by row, 20 entries a row whatever the column count:
//                                a student slot, SEAT_EMPTY, SEAT_UNAVAILABLE, SEAT_HIDDEN
struct SeatingChart {
    uint16_t rows;
    uint16_t columns;
    int16_t seat[MAX_SEAT_ROWS][MAX_SEAT_COLUMNS];
};
static_assert(sizeof(SeatingChart) == 804, "SeatingChart block");
static_assert(offsetof(SeatingChart, columns) == 2, "SeatingChart");
static_assert(offsetof(SeatingChart, seat) == 4, "SeatingChart");

// StudentEmail, 512 bytes: recipient addresses +0 char[256]; blind copies +256 char[256].
struct StudentEmail {
    char recipients[256];
    char blindCopies[256];
};
static_assert(sizeof(StudentEmail) == 512, "StudentEmail block");
static_assert(offsetof(StudentEmail, blindCopies) == 256, "StudentEmail");

// ExportSettings, 384 bytes:
//   +0    classId   char[32]    class ID or course code
//   +32   section   char[16]
//   +48   userName  char[64]
//   +112  password  char[16]    as typed
//   +128  reserved  char[256]   emptied by a new class, used by nothing else
struct ExportSettings {
    char classId[32];
    char section[16];
    char userName[64];
    char password[16];
    char reserved[256];
};
static_assert(sizeof(ExportSettings) == 384, "ExportSettings block");
static_assert(offsetof(ExportSettings, section) == 32, "ExportSettings");
static_assert(offsetof(ExportSettings, userName) == 48, "ExportSettings");
static_assert(offsetof(ExportSettings, password) == 112, "ExportSettings");
static_assert(offsetof(ExportSettings, reserved) == 128, "ExportSettings");

// EmailSettings, 1026 bytes:
//   +0    port            i16        negative = connect with TLS; magnitude = the port
//   +2    server          char[256]
//   +258  user            char[256]
//   +514  password        char[256]
//   +770  teacherAddress  char[256]
struct EmailSettings {
    int16_t port;
    char server[256];
    char user[256];
    char password[256];
    char teacherAddress[256];
};
static_assert(sizeof(EmailSettings) == 1026, "EmailSettings block");
static_assert(offsetof(EmailSettings, server) == 2, "EmailSettings");
static_assert(offsetof(EmailSettings, user) == 258, "EmailSettings");
static_assert(offsetof(EmailSettings, password) == 514, "EmailSettings");
static_assert(offsetof(EmailSettings, teacherAddress) == 770, "EmailSettings");

// PageSettings, 20 bytes, the class's page set-up:
//   +0    scale        u16   percent
//   +2    orientation  u16   1 portrait, 2 landscape
//   +4    margins      u32 left, top, right, bottom in the page set-up dialog's unit
struct PageSettings {
    uint16_t scale;
    uint16_t orientation;
    uint32_t left;
    uint32_t top;
    uint32_t right;
    uint32_t bottom;
};
static_assert(sizeof(PageSettings) == 20, "PageSettings block");
static_assert(offsetof(PageSettings, orientation) == 2, "PageSettings");
static_assert(offsetof(PageSettings, left) == 4, "PageSettings");
static_assert(offsetof(PageSettings, bottom) == 16, "PageSettings");

// The class tables, all saved in the class file.
extern ClassHeader gClassHeader;
extern ExportSettings gExportSettings;
extern uint16_t gReportOptions;
extern uint16_t gGradingModes[MAX_TERMS];
extern uint16_t gGradeCutoffs[MAX_GRADE_CUTOFFS];      // tenths of a percent, ascending
extern char gGradeLetters[MAX_LETTER_GRADES][5];       // lowest first
extern CategorySet gCategorySets[MAX_TERMS];
extern AttendanceCode gAttendanceCodes[MAX_ATTENDANCE_CODES];
extern uint8_t gSchoolWeek[7];                         // Monday first, 1 = class day
extern TermDates gTermDates[MAX_TERMS];
extern Student gStudents[MAX_STUDENTS];
extern Assignment gAssignments[MAX_TERMS][MAX_ASSIGNMENTS];
extern ScoreValue gScores[MAX_STUDENTS][MAX_TERMS][MAX_ASSIGNMENTS];
extern uint8_t gAttendance[MAX_STUDENTS][MAX_SCHOOL_DAYS];  // code index, ATTENDANCE_NONE
extern char gGlobalCommentBefore[MAX_TERMS][256];
extern char gGlobalCommentAfter[MAX_TERMS][256];
extern char gStudentComments[MAX_STUDENTS][MAX_TERMS][256];
extern char gTermNames[MAX_TERMS][22];
extern char gFootnotes[MAX_FOOTNOTES][22];
extern uint8_t gScoreFootnotes[MAX_STUDENTS][MAX_TERMS][MAX_ASSIGNMENTS];  // FOOTNOTE_NONE
extern SpecialScore gSpecialScores[MAX_SPECIAL_SCORES];
extern Date1904 gAssignmentDates[MAX_TERMS][MAX_ASSIGNMENTS];
extern SeatingChart gSeatingChart;
extern uint8_t gNonSchoolDays[MAX_SCHOOL_DAYS];        // non-zero = no class that day
extern PageSettings gPageSettings;
extern AttendanceOptions gAttendanceOptions;
extern EmailSettings gEmailSettings;
extern StudentEmail gStudentEmails[MAX_STUDENTS];

// State beside the file: per term and assignment the number of used student slots with a
// score other than SCORE_EMPTY (a cache), the open file, its unsaved-changes flag and the
// term shown and edited.
extern uint16_t gAssignmentScoreCounts[MAX_TERMS][MAX_ASSIGNMENTS];
// Per student, term and assignment: 1 where the grade engine dropped the score in its last
// averaging of the term, 0 elsewhere. Every drop is marked here; the Student record's list,
// which the class file keeps, holds only the first MAX_DROPPED_SCORES of them.
extern uint8_t gDroppedScoreMarks[MAX_STUDENTS][MAX_TERMS][MAX_ASSIGNMENTS];
extern char gClassPath[260];
extern uint32_t gClassModified;
extern int16_t gCurrentTerm;
// Counts the classes the tables have held: every new class and every class read starts the
// next, so a value kept from before tells whether the tables still hold that class.
extern uint32_t gClassGeneration;

inline bool IsTermIndex(int term)
{
    return term >= 0 && term < MAX_TERMS;
}

// The term shown and edited, and the last term of the class's layout (a LAYOUT_ value). The
// class file readers refuse a file whose layout or saved term is no term index, so both
// always are one.
int CurrentTerm();
int LastTermIndex();
// The term the class was saved on, from the high byte of the header's display word; the
// first term when that lies beyond the class's layout.
int16_t SavedTermOfClass();

// Default term names by term and layout: DefaultTermNames[term][last term index].
extern const char* const DefaultTermNames[MAX_TERMS][MAX_TERMS];

// Every class table to the state of a new class. Leaves gCurrentTerm, gClassPath,
// gClassModified and gPageSettings alone.
void ResetToNewClass();
// The first part of ResetToNewClass: everything but the assignment slots and the student
// slots, which it then clears one by one. The class file reader starts with this and clears
// only the slots and rows its file does not hold.
void ResetClassSettings();

// All six term names from DefaultTermNames for the layout.
void SetDefaultTermNames(int layout);

void ClearStudentSlot(int slot);
// The rows of one student slot in one term: scores blank, no footnote marks, no comment.
void ClearStudentTermRows(int slot, int term);
void ClearAssignmentSlot(int term, int slot);
// Both renumber every seat of the whole 20 by 20 chart, those past the size in use too.
void DeleteStudentSlot(int slot);
void InsertStudentSlot(int slot);
// What a class file's slot without a name holds for a student: an ID, a score or footnote
// mark, a comment, an attendance mark, an address or a locked grade. What is worked out from
// these (grades, dropped scores, attendance totals), the bytes kept unread and a seat are not:
// they tell nothing of a student, and a seat alone may be left over from a chart that older
// programs renumbered only where it was in use.
bool StudentSlotHoldsData(int slot);
// The name a student without one is given so that he stays counted: STAND_IN_NAME, followed
// by ", ID " and his ID when he has one. One word, or a comma, so that the name forms of
// sorting and reports leave it whole; a class where it is written is read by any program.
const char STAND_IN_NAME[] = "(unnamed)";
void MakeStandInName(const char (&id)[sizeof Student::id], char (&name)[sizeof Student::name]);
// Every student a class file holds stays counted, as the first empty name ends the list: a
// slot without a name that holds a student's data is given the stand-in name, and the slots
// that hold nothing and are followed by a student are deleted, those after him moving up.
// Returns how many students were given the stand-in name.
int SettleStudentSlots();
// In the current term; the score counts move with their columns and a freed slot's is 0.
void DeleteAssignmentSlot(int slot);
void InsertAssignmentSlot(int slot);

// The seating chart's rows and columns in use: a chart read from a file may claim more than
// the table holds.
int SeatRowsInUse();
int SeatColumnsInUse();

// The student's seat, row-major from the top left over the whole 20 by 20 chart (a seat past
// the size in use is kept for when the chart grows); row and column -1 when there is none or
// the chart has no rows or columns.
void FindSeatOfStudent(int student, int* row, int* column);
// Gives one named student without a seat the first empty seat, rows from the bottom up;
// nothing when the student has a seat already or there is no empty one.
void SeatInFirstEmptySeat(int student);

bool TermHasCategories(int term);
void CopyCategoriesFromPreviousTerm(int term);

int CountStudents();
int CountAssignments();
// The named assignments of the current term in category slot c.
int CountAssignmentsInCategory(int c);
// Whether a grade of the current term counts with category slot c: a named assignment in it
// has a score.
bool IsCategoryGraded(int c);
int CountGradedCategories();
int CountGradedAssignments();
// Whether a slot of the current term is one of them: named, scored by somebody, in a graded
// category other than Final Exams (Extra Credit included).
bool IsGradedAssignment(int slot);

// Rescales assignment (term, slot)'s scores for a change of points possible from
// oldPoints (above 0) to newPoints.
void ScaleAssignmentScores(int term, int slot, uint16_t oldPoints, uint16_t newPoints);
