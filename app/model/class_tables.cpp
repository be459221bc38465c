/*
 * Holds the one open class as global tables and the operations that keep them consistent.
 * ResetToNewClass fills them with defaults through ResetClassSettings and then clears every
 * assignment and student slot. Slot inserts and deletes shift every parallel per-student or
 * per-assignment table together and renumber the seating chart. SettleStudentSlots names unnamed
 * students who hold data and closes gaps, so counting by the first empty name finds everyone.
 * Assignment operations and the counting helpers act on the term in gCurrentTerm.
 */
#include "app/model/class_tables.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "app/model/calendar.h"
#include "app/model/text_utils.h"

ClassHeader gClassHeader;
ExportSettings gExportSettings;
uint16_t gReportOptions;
uint16_t gGradingModes[MAX_TERMS];
uint16_t gGradeCutoffs[MAX_GRADE_CUTOFFS];
char gGradeLetters[MAX_LETTER_GRADES][5];
CategorySet gCategorySets[MAX_TERMS];
AttendanceCode gAttendanceCodes[MAX_ATTENDANCE_CODES];
uint8_t gSchoolWeek[7];
TermDates gTermDates[MAX_TERMS];
Student gStudents[MAX_STUDENTS];
Assignment gAssignments[MAX_TERMS][MAX_ASSIGNMENTS];
ScoreValue gScores[MAX_STUDENTS][MAX_TERMS][MAX_ASSIGNMENTS];
uint8_t gAttendance[MAX_STUDENTS][MAX_SCHOOL_DAYS];
char gGlobalCommentBefore[MAX_TERMS][256];
char gGlobalCommentAfter[MAX_TERMS][256];
char gStudentComments[MAX_STUDENTS][MAX_TERMS][256];
char gTermNames[MAX_TERMS][22];
char gFootnotes[MAX_FOOTNOTES][22];
uint8_t gScoreFootnotes[MAX_STUDENTS][MAX_TERMS][MAX_ASSIGNMENTS];
SpecialScore gSpecialScores[MAX_SPECIAL_SCORES];
Date1904 gAssignmentDates[MAX_TERMS][MAX_ASSIGNMENTS];
SeatingChart gSeatingChart;
uint8_t gNonSchoolDays[MAX_SCHOOL_DAYS];
PageSettings gPageSettings;
AttendanceOptions gAttendanceOptions;
EmailSettings gEmailSettings;
StudentEmail gStudentEmails[MAX_STUDENTS];

uint16_t gAssignmentScoreCounts[MAX_TERMS][MAX_ASSIGNMENTS];
uint8_t gDroppedScoreMarks[MAX_STUDENTS][MAX_TERMS][MAX_ASSIGNMENTS];
char gClassPath[260];
uint32_t gClassModified;
int16_t gCurrentTerm;
uint32_t gClassGeneration;

// Rows are terms and columns layouts. For example, [1][LAYOUT_SEMESTERS] is "2nd Semester", and
// layout 0 gives "Term" to every term.
const char* const DefaultTermNames[MAX_TERMS][MAX_TERMS] = {
    {"Term", "1st Semester", "1st Trimester", "1st Quarter", "1st Term", "1st Term"},
    {"Term", "2nd Semester", "2nd Trimester", "2nd Quarter", "2nd Term", "2nd Term"},
    {"Term", "3rd Term", "3rd Trimester", "3rd Quarter", "3rd Term", "3rd Term"},
    {"Term", "4th Term", "4th Term", "4th Quarter", "4th Term", "4th Term"},
    {"Term", "5th Term", "5th Term", "5th Term", "5th Term", "5th Term"},
    {"Term", "6th Term", "6th Term", "6th Term", "6th Term", "6th Term"},
};

int CurrentTerm()
{
    assert(IsTermIndex(gCurrentTerm));
    return gCurrentTerm;
}

int LastTermIndex()
{
    assert(IsTermIndex(gClassHeader.lastTermIndex));
    return gClassHeader.lastTermIndex;
}

int16_t SavedTermOfClass()
{
    // For example, displayFlags 0x0230 gives term 2. In a semester class (lastTermIndex 1) that is
    // past the layout, so term 0 is returned.
    int term = gClassHeader.displayFlags >> 8;
    if (term > gClassHeader.lastTermIndex || !IsTermIndex(term))
        term = 0;
    return static_cast<int16_t>(term);
}

namespace {

const char* const LETTER_GRADES[MAX_LETTER_GRADES] = {
    "F", "D-", "D", "D+", "C-", "C", "C+", "B-", "B", "B+", "A-", "A", "A+"};
const uint16_t GRADE_CUTOFFS[MAX_GRADE_CUTOFFS] = {
    600, 630, 670, 700, 730, 770, 800, 830, 870, 900, 930, 970};

const uint16_t NEW_CLASS_REPORT_OPTIONS = 0x10EF;

// Text fields are written to the class file whole, so a field is emptied to its last byte
// before a new text goes in: nothing of an earlier text lingers behind the terminator.
template <size_t N>
void SetFieldText(char (&field)[N], const char* text)
{
    // The whole field is zeroed before the copy, so only the new text and zeros remain.
    memset(field, 0, N);
    CopyStringSafe(field, text);
}

template <size_t N>
void ClearField(char (&field)[N])
{
    memset(field, 0, N);
}

void SetCategory(Category* category, const char* name, uint16_t weight)
{
    SetFieldText(category->name, name);
    // The drop count is reset too, so a default category never drops scores.
    category->dropCount = 0;
    category->weight = weight;
}

void SetSpecialScore(int slot, const char* text, uint16_t meaning)
{
    SetFieldText(gSpecialScores[slot].text, text);
    gSpecialScores[slot].reserved = 0;
    gSpecialScores[slot].meaning = meaning;
}

void SetAttendanceCode(int slot, const char* text, uint16_t kind, int16_t amount)
{
    SetFieldText(gAttendanceCodes[slot].text, text);
    gAttendanceCodes[slot].reserved = 0;
    gAttendanceCodes[slot].kind = kind;
    gAttendanceCodes[slot].amount = amount;
}

// Moves count per-student rows from slot from to slot to in every table that is kept per
// student slot, and the drop marks that go with the grade caches (the attendance tallies are
// derived and recomputed by the callers).
void MoveStudentRows(int to, int from, int count)
{
    // memmove because source and destination overlap when slots shift by one. Each table moves
    // count whole rows, and the Student records carry their grade caches, dropped lists and
    // overrides with them.
    memmove(gDroppedScoreMarks[to], gDroppedScoreMarks[from],
            count * sizeof gDroppedScoreMarks[0]);
    memmove(&gStudents[to], &gStudents[from], count * sizeof gStudents[0]);
    memmove(gAttendance[to], gAttendance[from], count * sizeof gAttendance[0]);
    memmove(gScores[to], gScores[from], count * sizeof gScores[0]);
    memmove(gScoreFootnotes[to], gScoreFootnotes[from], count * sizeof gScoreFootnotes[0]);
    memmove(gStudentComments[to], gStudentComments[from], count * sizeof gStudentComments[0]);
    memmove(&gStudentEmails[to], &gStudentEmails[from], count * sizeof gStudentEmails[0]);
}

// Moves count assignment columns of a term from slot from to slot to: the records, the
// dates, the score counts, and every student's scores, footnote marks and drop marks. A count
// left behind would grade the next assignment named in its slot by the scores of the one
// that stood there.
void MoveAssignmentColumns(int term, int to, int from, int count)
{
    // Overlapping ranges again. Every table shifts the same count, so a column's record, date,
    // count and scores stay together.
    memmove(&gAssignments[term][to], &gAssignments[term][from], count * sizeof(Assignment));
    memmove(&gAssignmentDates[term][to], &gAssignmentDates[term][from],
            count * sizeof(Date1904));
    memmove(&gAssignmentScoreCounts[term][to], &gAssignmentScoreCounts[term][from],
            count * sizeof(uint16_t));
    // Every student slot is shifted, used or not, so a slot named later finds its scores in line.
    for (int s = 0; s < MAX_STUDENTS; s++) {
        memmove(&gScores[s][term][to], &gScores[s][term][from], count * sizeof(ScoreValue));
        // The footnote and drop tables hold one byte per entry, so count is already a byte count.
        memmove(&gScoreFootnotes[s][term][to], &gScoreFootnotes[s][term][from], count);
        memmove(&gDroppedScoreMarks[s][term][to], &gDroppedScoreMarks[s][term][from], count);
    }
}

void EmptyAssignmentColumn(int term, int slot)
{
    for (int s = 0; s < MAX_STUDENTS; s++) {
        // Only the per-student entries are emptied; callers pair this with ClearAssignmentSlot for
        // the record, date and count.
        gScores[s][term][slot] = SCORE_EMPTY;
        gScoreFootnotes[s][term][slot] = FOOTNOTE_NONE;
        gDroppedScoreMarks[s][term][slot] = 0;
    }
}

bool IsGradedCategory(const Category& category)
{
    // An unnamed slot or one weighted WEIGHT_NOT_GRADED (like the default "Ungraded") does not
    // count.
    return category.name[0] != 0 && category.weight != WEIGHT_NOT_GRADED;
}

}  // namespace

void SetDefaultTermNames(int layout)
{
    assert(IsTermIndex(layout));
    for (int t = 0; t < MAX_TERMS; t++)
        SetFieldText(gTermNames[t], DefaultTermNames[t][layout]);
}

int SeatRowsInUse()
{
    // A file's chart of 25 rows, for example, is treated as 20.
    return MinInt(gSeatingChart.rows, MAX_SEAT_ROWS);
}

int SeatColumnsInUse()
{
    return MinInt(gSeatingChart.columns, MAX_SEAT_COLUMNS);
}

void FindSeatOfStudent(int student, int* row, int* column)
{
    *row = *column = -1;
    // A chart sized 0 reports no seat even when a seat entry holds the student.
    if (student < 0 || SeatRowsInUse() == 0 || SeatColumnsInUse() == 0)
        return;
    // A seat past the size in use keeps its student for when the chart grows again: the
    // student is seated there, not without a seat to be given a second one.
    for (int r = 0; r < MAX_SEAT_ROWS; r++) {
        for (int c = 0; c < MAX_SEAT_COLUMNS; c++) {
            if (gSeatingChart.seat[r][c] == student) {
                *row = r;
                *column = c;
                return;
            }
        }
    }
}

void SeatInFirstEmptySeat(int student)
{
    // Only a named slot in range gets a seat.
    if (student < 0 || student >= MAX_STUDENTS || gStudents[student].name[0] == 0)
        return;
    // A student sits in one seat: one who kept a seat (a name cleared and typed again) keeps
    // that one.
    int row, column;
    FindSeatOfStudent(student, &row, &column);
    if (row >= 0)
        return;
    int columns = SeatColumnsInUse();
    // Bottom row first, left to right within a row. In an empty 6 by 6 chart the first student
    // goes to seat[5][0].
    for (int r = SeatRowsInUse() - 1; r >= 0; r--) {
        for (int c = 0; c < columns; c++) {
            if (gSeatingChart.seat[r][c] == SEAT_EMPTY) {
                gSeatingChart.seat[r][c] = static_cast<int16_t>(student);
                return;
            }
        }
    }
}

void ResetToNewClass()
{
    // Settings go first because they set the term dates and bump the class generation. The slot
    // clears then date every assignment slot with today.
    ResetClassSettings();
    for (int t = 0; t < MAX_TERMS; t++) {
        for (int a = 0; a < MAX_ASSIGNMENTS; a++)
            ClearAssignmentSlot(t, a);
    }
    for (int s = 0; s < MAX_STUDENTS; s++)
        ClearStudentSlot(s);
}

void ResetClassSettings()
{
    // A fresh generation tells holders of an older value that the tables no longer hold their
    // class.
    gClassGeneration++;
    SetFieldText(gClassHeader.school, "school");
    SetFieldText(gClassHeader.subject, "subject");
    SetFieldText(gClassHeader.teacher, "teacher");
    ClearField(gClassHeader.passwordHash);
    gClassHeader.finalExamWeight = 0;
    gClassHeader.finalExamMode = FINAL_EXAM_IN_TERM;
    // Quarters by default; the term dates and term names below follow this layout.
    gClassHeader.lastTermIndex = LAYOUT_QUARTERS;
    gClassHeader.lastSaved = 0;
    gClassHeader.classUniqueId = GetNow();
    gClassHeader.dateEpochYear = 1904;

    SetFieldText(gExportSettings.classId, "class ID");
    SetFieldText(gExportSettings.section, "01");
    ClearField(gExportSettings.userName);
    ClearField(gExportSettings.password);
    ClearField(gExportSettings.reserved);

    for (int t = 0; t < MAX_TERMS; t++)
        gGradingModes[t] = GRADING_TOTAL_POINTS;
    gReportOptions = NEW_CLASS_REPORT_OPTIONS;
    // These bits are cleared and letters and name shown; bit 0x80 and the high byte keep their
    // values until the end of the reset.
    gClassHeader.displayFlags &= ~(0x01 | DISPLAY_HIDE_PERCENTS | DISPLAY_HIDE_NONCLASS_DAYS |
                                   DISPLAY_ROUND_PERCENTS | DISPLAY_SHOW_ID);
    gClassHeader.displayFlags |= DISPLAY_SHOW_LETTERS | DISPLAY_SHOW_NAME;

    for (int i = 0; i < MAX_LETTER_GRADES; i++)
        SetFieldText(gGradeLetters[i], LETTER_GRADES[i]);
    memcpy(gGradeCutoffs, GRADE_CUTOFFS, sizeof gGradeCutoffs);

    // Every set starts zeroed. Term 0 gets Tests, Homework and Ungraded, and every term gets Final
    // Exams and Extra Credit. Later terms therefore have no teacher categories, which lets
    // CopyCategoriesFromPreviousTerm copy them from term 0 when needed.
    memset(gCategorySets, 0, sizeof gCategorySets);
    SetCategory(&gCategorySets[0].categories[0], "Tests", 50);
    SetCategory(&gCategorySets[0].categories[1], "Homework", 50);
    SetCategory(&gCategorySets[0].categories[9], "Ungraded", WEIGHT_NOT_GRADED);
    for (int t = 0; t < MAX_TERMS; t++) {
        SetCategory(&gCategorySets[t].categories[CATEGORY_FINAL_EXAMS], "Final Exams", 0);
        SetCategory(&gCategorySets[t].categories[CATEGORY_EXTRA_CREDIT], "Extra Credit", 10);
    }

    // Every slot first gets empty text, so only the three named below are in use.
    for (int i = 0; i < MAX_SPECIAL_SCORES; i++)
        SetSpecialScore(i, "", SPECIAL_ZERO_POINTS);
    SetSpecialScore(0, "Exc", SPECIAL_EXCUSED);
    SetSpecialScore(1, "Abs", SPECIAL_PENDING);
    SetSpecialScore(2, "Inc", SPECIAL_PENDING);

    for (int i = 0; i < MAX_ATTENDANCE_CODES; i++)
        SetAttendanceCode(i, "", ATTENDANCE_ABSENCE, 10);
    SetAttendanceCode(0, "Ab", ATTENDANCE_ABSENCE, 10);
    SetAttendanceCode(1, "Ex", ATTENDANCE_ABSENCE, 0);
    SetAttendanceCode(2, "T", ATTENDANCE_TARDY, 10);
    memset(&gAttendanceOptions, 0, sizeof gAttendanceOptions);
    gYearStartWeekday = 1;

    static const uint8_t MONDAY_TO_FRIDAY[7] = {1, 1, 1, 1, 1, 0, 0};
    memcpy(gSchoolWeek, MONDAY_TO_FRIDAY, sizeof gSchoolWeek);

    // The term dates are set before BuildTermDayColumns is called.
    SetDefaultTermDates(gClassHeader.lastTermIndex, gTermDates);
    BuildTermDayColumns();
    // Non-school day marks are cleared for the new class.
    memset(gNonSchoolDays, 0, sizeof gNonSchoolDays);

    SetDefaultTermNames(gClassHeader.lastTermIndex);

    memset(gGlobalCommentBefore, 0, sizeof gGlobalCommentBefore);
    memset(gGlobalCommentAfter, 0, sizeof gGlobalCommentAfter);

    memset(gFootnotes, 0, sizeof gFootnotes);
    SetFieldText(gFootnotes[0], "Late");

    gSeatingChart.rows = 6;
    gSeatingChart.columns = 6;
    for (int r = 0; r < MAX_SEAT_ROWS; r++) {
        for (int c = 0; c < MAX_SEAT_COLUMNS; c++)
            gSeatingChart.seat[r][c] = SEAT_EMPTY;
    }

    ClearField(gEmailSettings.server);
    ClearField(gEmailSettings.user);
    ClearField(gEmailSettings.password);
    ClearField(gEmailSettings.teacherAddress);
    gEmailSettings.port = 25;
    // Only the high byte changes, to the term FindTermOfToday gives; the display bits set above
    // stay. This runs last, after the term dates are set.
    gClassHeader.displayFlags = static_cast<uint16_t>((gClassHeader.displayFlags & 0x00FF) |
                                                      (FindTermOfToday() << 8));
}

void ClearStudentSlot(int slot)
{
    assert(slot >= 0 && slot < MAX_STUDENTS);
    Student& student = gStudents[slot];
    ClearField(student.id);
    ClearField(student.name);
    ClearField(gStudentEmails[slot].recipients);
    ClearField(gStudentEmails[slot].blindCopies);
    for (int t = 0; t < MAX_TERMS; t++) {
        // Each term's scores, footnotes and comment are cleared, tallies are zeroed, the grade is
        // blank, no override is set and every dropped-list entry is free.
        ClearStudentTermRows(slot, t);
        student.absences[t] = 0;
        student.tardies[t] = 0;
        student.gradeCache[t] = GRADE_BLANK;
        student.gradeOverride[t] = GRADE_OVERRIDE_NONE;
        for (int i = 0; i < MAX_DROPPED_SCORES; i++)
            student.droppedScores[t][i] = DROPPED_FREE;
    }
    memset(gDroppedScoreMarks[slot], 0, sizeof gDroppedScoreMarks[slot]);
    memset(student.reservedA, 0xFF, sizeof student.reservedA);
    memset(student.reservedB, 0xFF, sizeof student.reservedB);
    // ATTENDANCE_NONE in every day slot marks the student present each day.
    memset(gAttendance[slot], ATTENDANCE_NONE, sizeof gAttendance[slot]);
}

void ClearStudentTermRows(int slot, int term)
{
    assert(slot >= 0 && slot < MAX_STUDENTS && IsTermIndex(term));
    for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
        gScores[slot][term][a] = SCORE_EMPTY;
        gScoreFootnotes[slot][term][a] = FOOTNOTE_NONE;
    }
    ClearField(gStudentComments[slot][term]);
}

void ClearAssignmentSlot(int term, int slot)
{
    assert(IsTermIndex(term) && slot >= 0 && slot < MAX_ASSIGNMENTS);
    Assignment& assignment = gAssignments[term][slot];
    ClearField(assignment.name);
    assignment.category = 1;
    assignment.pointsPossible = 0;
    gAssignmentDates[term][slot] = GetToday();
    gAssignmentScoreCounts[term][slot] = 0;
}

void DeleteStudentSlot(int slot)
{
    assert(slot >= 0 && slot < MAX_STUDENTS);
    // The last slot has nothing after it to shift. Whichever slot ends up vacated is cleared at
    // the end.
    if (slot < MAX_STUDENTS - 1)
        MoveStudentRows(slot, slot + 1, MAX_STUDENTS - 1 - slot);
    // Every seat of the chart, also those past the size in use: they keep their students
    // for when the chart grows again.
    for (auto& row : gSeatingChart.seat) {
        for (int16_t& seat : row) {
            // Deleting slot 3: a seat holding 3 becomes empty and a seat holding 7 becomes 6. The
            // sentinels are negative, so they are never above a slot and stay untouched.
            if (seat == slot)
                seat = SEAT_EMPTY;
            else if (seat > slot)
                seat--;
        }
    }
    ClearStudentSlot(MAX_STUDENTS - 1);
}

void InsertStudentSlot(int slot)
{
    assert(slot >= 0 && slot < MAX_STUDENTS);
    // Slots from slot onward move down one, and the last slot's rows fall off the table.
    if (slot < MAX_STUDENTS - 1)
        MoveStudentRows(slot + 1, slot, MAX_STUDENTS - 1 - slot);
    // The last slot's student is pushed off the table, and its seat goes with it: no seat
    // may name a slot past the table.
    for (auto& row : gSeatingChart.seat) {
        for (int16_t& seat : row) {
            // Inserting at 10: a seat holding 249 is emptied, 12 becomes 13, and 5 stays. Negative
            // sentinels are never at or above slot.
            if (seat == MAX_STUDENTS - 1)
                seat = SEAT_EMPTY;
            else if (seat >= slot)
                seat++;
        }
    }
    // After the shift no seat names the new slot, so the cleared student starts without a seat.
    ClearStudentSlot(slot);
}

namespace {

// Whether every byte of a table is 0xFF: blank scores, no footnote marks, no attendance.
bool AllBytesUnset(const void* table, size_t size)
{
    // Read byte by byte, so scores, footnote marks and attendance are checked by the same test.
    const uint8_t* bytes = static_cast<const uint8_t*>(table);
    for (size_t i = 0; i < size; i++) {
        if (bytes[i] != 0xFF)
            return false;
    }
    return true;
}

// Deletes every empty slot that a named student follows.
void CloseStudentGaps()
{
    // last is the highest named slot; empty slots after it are left alone.
    int last = MAX_STUDENTS - 1;
    while (last >= 0 && gStudents[last].name[0] == 0)
        last--;
    // With names at 0 and 2 and slot 1 empty: last is 2, slot 1 is deleted, and last becomes 1. s
    // is not advanced after a delete, so the student who moved up is checked next, and the loop
    // ends.
    for (int s = 0; s < last;) {
        if (gStudents[s].name[0] != 0) {
            s++;
            continue;
        }
        DeleteStudentSlot(s);
        last--;
    }
}

}  // namespace

bool StudentSlotHoldsData(int slot)
{
    assert(slot >= 0 && slot < MAX_STUDENTS);
    const Student& student = gStudents[slot];
    if (student.id[0] != 0 || gStudentEmails[slot].recipients[0] != 0 ||
        gStudentEmails[slot].blindCopies[0] != 0)
        return true;
    for (int t = 0; t < MAX_TERMS; t++) {
        if (student.gradeOverride[t] != GRADE_OVERRIDE_NONE || gStudentComments[slot][t][0] != 0)
            return true;
    }
    static_assert(SCORE_EMPTY == 0xFFFF && FOOTNOTE_NONE == 0xFF && ATTENDANCE_NONE == 0xFF,
                  "unset entries are bytes of 0xFF");
    // The static_assert guarantees that the unset values are all 0xFF bytes, so whole rows can be
    // tested bytewise.
    return !AllBytesUnset(gScores[slot], sizeof gScores[slot]) ||
           !AllBytesUnset(gScoreFootnotes[slot], sizeof gScoreFootnotes[slot]) ||
           !AllBytesUnset(gAttendance[slot], sizeof gAttendance[slot]);
}

void MakeStandInName(const char (&id)[sizeof Student::id], char (&name)[sizeof Student::name])
{
    // strnlen stops at 15 bytes, so an ID without a terminator is read only to its 15th byte, and
    // %.*s prints just that many.
    const int length = static_cast<int>(strnlen(id, sizeof id - 1));
    if (length == 0)
        CopyStringSafe(name, STAND_IN_NAME);
    else
        snprintf(name, sizeof name, "%s, ID %.*s", STAND_IN_NAME, length, id);
}

int SettleStudentSlots()
{
    int named = 0;
    for (int s = 0; s < MAX_STUDENTS; s++) {
        Student& student = gStudents[s];
        // Naming comes before closing gaps, so a slot with data but no name is kept and not
        // deleted as empty.
        if (student.name[0] == 0 && StudentSlotHoldsData(s)) {
            MakeStandInName(student.id, student.name);
            named++;
        }
    }
    CloseStudentGaps();
    return named;
}

void DeleteAssignmentSlot(int slot)
{
    assert(slot >= 0 && slot < MAX_ASSIGNMENTS);
    // Only the current term's columns shift; other terms keep their slots.
    int term = CurrentTerm();
    if (slot < MAX_ASSIGNMENTS - 1)
        MoveAssignmentColumns(term, slot, slot + 1, MAX_ASSIGNMENTS - 1 - slot);
    // The freed last slot gets an empty column, a cleared record and a score count of 0.
    EmptyAssignmentColumn(term, MAX_ASSIGNMENTS - 1);
    ClearAssignmentSlot(term, MAX_ASSIGNMENTS - 1);
}

void InsertAssignmentSlot(int slot)
{
    assert(slot >= 0 && slot < MAX_ASSIGNMENTS);
    int term = CurrentTerm();
    if (slot < MAX_ASSIGNMENTS - 1)
        MoveAssignmentColumns(term, slot + 1, slot, MAX_ASSIGNMENTS - 1 - slot);
    // The column at slot is now free and gets a cleared record and empty scores.
    ClearAssignmentSlot(term, slot);
    EmptyAssignmentColumn(term, slot);
}

bool TermHasCategories(int term)
{
    assert(IsTermIndex(term));
    // Only slots 0 to 9 count, so a term holding just Final Exams and Extra Credit has no
    // categories.
    for (int c = 0; c < CATEGORY_FINAL_EXAMS; c++) {
        if (gCategorySets[term].categories[c].name[0] != 0)
            return true;
    }
    return false;
}

void CopyCategoriesFromPreviousTerm(int term)
{
    assert(IsTermIndex(term));
    // Recursion fills earlier empty terms first. With terms 1 and 2 empty, a call for 3 copies 0
    // to 1, then 1 to 2, then 2 to 3. It stops at term 0 or at a term with categories.
    if (term == 0 || TermHasCategories(term))
        return;
    CopyCategoriesFromPreviousTerm(term - 1);
    gCategorySets[term] = gCategorySets[term - 1];
    gGradingModes[term] = gGradingModes[term - 1];
    memcpy(gGlobalCommentBefore[term], gGlobalCommentBefore[term - 1],
           sizeof gGlobalCommentBefore[term]);
    memcpy(gGlobalCommentAfter[term], gGlobalCommentAfter[term - 1],
           sizeof gGlobalCommentAfter[term]);
}

int CountStudents()
{
    int count = 0;
    // Counting stops at the first empty name, which is why SettleStudentSlots closes gaps.
    while (count < MAX_STUDENTS && gStudents[count].name[0] != 0)
        count++;
    return count;
}

int CountAssignments()
{
    int term = CurrentTerm();
    int count = 0;
    // Counts named slots anywhere in the term, holes included.
    for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
        if (gAssignments[term][a].name[0] != 0)
            count++;
    }
    return count;
}

bool IsCategoryGraded(int c)
{
    int term = CurrentTerm();
    for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
        const Assignment& assignment = gAssignments[term][a];
        // The score count cache stands for whether any student has a score.
        if (assignment.name[0] != 0 && assignment.category == c &&
            gAssignmentScoreCounts[term][a] > 0)
            return true;
    }
    return false;
}

int CountAssignmentsInCategory(int c)
{
    int term = CurrentTerm();
    int count = 0;
    for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
        const Assignment& assignment = gAssignments[term][a];
        if (assignment.name[0] != 0 && assignment.category == c)
            count++;
    }
    return count;
}

int CountGradedCategories()
{
    const CategorySet& set = gCategorySets[CurrentTerm()];
    int count = 0;
    for (int c = 0; c < CATEGORY_FINAL_EXAMS; c++) {
        if (IsGradedCategory(set.categories[c]))
            count++;
    }
    const ClassHeader& header = gClassHeader;
    // Final exams add one graded category when weighted within the term, or when counted by
    // semester in a semester layout.
    if ((header.finalExamWeight > 0 && header.finalExamMode == FINAL_EXAM_IN_TERM) ||
        (header.finalExamMode == FINAL_EXAM_IN_SEMESTER &&
         header.lastTermIndex == LAYOUT_SEMESTERS))
        count++;
    return count;
}

bool IsGradedAssignment(int slot)
{
    assert(slot >= 0 && slot < MAX_ASSIGNMENTS);
    int term = CurrentTerm();
    const Assignment& assignment = gAssignments[term][slot];
    // A category index read from a file may lie outside the set: such an assignment
    // belongs to no graded category.
    if (gAssignmentScoreCounts[term][slot] < 1 || assignment.name[0] == 0 ||
        assignment.category == CATEGORY_FINAL_EXAMS || assignment.category >= MAX_CATEGORIES)
        return false;
    return gCategorySets[term].categories[assignment.category].weight != WEIGHT_NOT_GRADED;
}

int CountGradedAssignments()
{
    int count = 0;
    for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
        if (IsGradedAssignment(a))
            count++;
    }
    return count;
}

void ScaleAssignmentScores(int term, int slot, uint16_t oldPoints, uint16_t newPoints)
{
    assert(IsTermIndex(term) && slot >= 0 && slot < MAX_ASSIGNMENTS);
    // Nothing to scale from, and the division below needs a non-zero divisor.
    if (oldPoints == 0)
        return;
    for (int s = 0; s < MAX_STUDENTS; s++) {
        ScoreValue& score = gScores[s][term][slot];
        // Zero scores stay zero, and codes (negative as signed) are left alone.
        if (static_cast<int16_t>(score) <= 0)
            continue;
        // Rounded half up as DivideRounded does, but in 64 bits so that no product wraps,
        // and never past the largest score: a larger value would read back as a code.
        uint64_t scaled = (2 * uint64_t(score) * newPoints / oldPoints + 1) / 2;
        score = static_cast<ScoreValue>(scaled < MAX_SCORE_TENTHS ? scaled : MAX_SCORE_TENTHS);
    }
}
