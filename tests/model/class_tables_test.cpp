/*
 * Tests the in-memory class tables: the defaults ResetToNewClass writes, the slot operations that
 * clear, delete, insert and settle students and assignments across every per-slot table, and the
 * counting, category and score-scaling helpers. All of them act on shared global tables, so each
 * test starts from the ModelTest fixture and first fills the bytes it will look at, through
 * helpers such as SpoilClassTables, FillStudent and MakeRows. Checks compare whole rows byte for
 * byte, so a table that a move forgets, including unread bytes, fails the test. Several helpers
 * ASSERT inside loops, and callers stop early with HasFatalFailure to keep the failure output
 * short.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "tests/model/model_test.h"

namespace {

// Seconds from 1904-01-01 00:00 to the fake clock's 2026-10-14 09:30:15 (Python's datetime).
const Date1904 FAKE_NOW = 3874815015u;

// Every byte of a text field after the text is 0, so nothing stale reaches the class file.
template <size_t N>
void ExpectFieldText(const char (&field)[N], const char* text)
{
    EXPECT_STREQ(field, text);
    // ASSERT stops this helper at the first nonzero byte, so one bad field reports once instead of
    // once per byte.
    for (size_t i = strlen(text); i < N; i++)
        ASSERT_EQ(field[i], 0) << "byte " << i << " after \"" << text << "\"";
}

// Fills every class table that the reset sets with a pattern, so that a value the reset
// forgets shows up.
void SpoilClassTables()
{
    // 0x5A in every byte makes any field the reset does not write read as 0x5A or 0x5A5A, which no
    // default equals.
    memset(&gClassHeader, 0x5A, sizeof gClassHeader);
    memset(&gExportSettings, 0x5A, sizeof gExportSettings);
    gReportOptions = 0x5A5A;
    memset(gGradingModes, 0x5A, sizeof gGradingModes);
    memset(gGradeCutoffs, 0x5A, sizeof gGradeCutoffs);
    memset(gGradeLetters, 0x5A, sizeof gGradeLetters);
    memset(gCategorySets, 0x5A, sizeof gCategorySets);
    memset(gAttendanceCodes, 0x5A, sizeof gAttendanceCodes);
    memset(&gAttendanceOptions, 0x5A, sizeof gAttendanceOptions);
    memset(gSchoolWeek, 0x5A, sizeof gSchoolWeek);
    memset(gTermDates, 0x5A, sizeof gTermDates);
    memset(gStudents, 0x5A, sizeof gStudents);
    memset(gAssignments, 0x5A, sizeof gAssignments);
    memset(gAssignmentDates, 0x5A, sizeof gAssignmentDates);
    memset(gAssignmentScoreCounts, 0x5A, sizeof gAssignmentScoreCounts);
    memset(gScores, 0x5A, sizeof gScores);
    memset(gScoreFootnotes, 0x5A, sizeof gScoreFootnotes);
    memset(gAttendance, 0x5A, sizeof gAttendance);
    memset(gGlobalCommentBefore, 0x5A, sizeof gGlobalCommentBefore);
    memset(gGlobalCommentAfter, 0x5A, sizeof gGlobalCommentAfter);
    memset(gStudentComments, 0x5A, sizeof gStudentComments);
    memset(gTermNames, 0x5A, sizeof gTermNames);
    memset(gFootnotes, 0x5A, sizeof gFootnotes);
    memset(gSpecialScores, 0x5A, sizeof gSpecialScores);
    memset(&gSeatingChart, 0x5A, sizeof gSeatingChart);
    memset(gNonSchoolDays, 0x5A, sizeof gNonSchoolDays);
    memset(&gEmailSettings, 0x5A, sizeof gEmailSettings);
    memset(gStudentEmails, 0x5A, sizeof gStudentEmails);
    // gYearStartWeekday is spoiled too, because the reset derives it and the header test expects 1
    // afterwards.
    gYearStartWeekday = 0x5A;
}

void ExpectStudentCleared(int slot)
{
    // Every failure inside this helper is tagged with the slot, since callers check many slots in
    // a row.
    SCOPED_TRACE("student slot " + std::to_string(slot));
    const Student& student = gStudents[slot];
    ExpectFieldText(student.id, "");
    ExpectFieldText(student.name, "");
    ExpectFieldText(gStudentEmails[slot].recipients, "");
    ExpectFieldText(gStudentEmails[slot].blindCopies, "");
    for (int t = 0; t < MAX_TERMS; t++) {
        for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
            // ASSERT returns from this helper only, so callers test HasFatalFailure to stop their
            // slot loop.
            ASSERT_EQ(gScores[slot][t][a], SCORE_EMPTY);
            ASSERT_EQ(gScoreFootnotes[slot][t][a], 0xFF);
        }
        EXPECT_EQ(student.absences[t], 0);
        EXPECT_EQ(student.tardies[t], 0);
        // A cleared student is not all zeros: the grade cache is 0xFFFF, the override -1, dropped
        // scores 0xFFFD, and reserved bytes and attendance 0xFF.
        EXPECT_EQ(student.gradeCache[t], 0xFFFF);
        EXPECT_EQ(student.gradeOverride[t], -1);
        for (int i = 0; i < MAX_DROPPED_SCORES; i++)
            EXPECT_EQ(student.droppedScores[t][i], 0xFFFD);
        for (int i = 0; i < 24; i++)
            ASSERT_EQ(student.reservedA[t][i], 0xFF);
        for (int i = 0; i < 22; i++)
            ASSERT_EQ(student.reservedB[t][i], 0xFF);
        ExpectFieldText(gStudentComments[slot][t], "");
    }
    for (int d = 0; d < MAX_SCHOOL_DAYS; d++)
        ASSERT_EQ(gAttendance[slot][d], 0xFF);
}

void ExpectAssignmentCleared(int term, int slot)
{
    SCOPED_TRACE("assignment " + std::to_string(term) + "/" + std::to_string(slot));
    ExpectFieldText(gAssignments[term][slot].name, "");
    EXPECT_EQ(gAssignments[term][slot].category, 1);
    EXPECT_EQ(gAssignments[term][slot].pointsPossible, 0);
    // A cleared assignment is dated noon of today on the fake clock, 2026-10-14. Its category is 1
    // rather than 0, and its score count is 0.
    EXPECT_EQ(gAssignmentDates[term][slot], Noon(2026, 10, 14));
    EXPECT_EQ(gAssignmentScoreCounts[term][slot], 0);
}

TEST_F(ModelTest, NewClassHeaderAndSettings)
{
    SpoilClassTables();
    // Starting from 0xCF in the low byte, only 0x80 should survive; 0x40 and 0x0F are cleared and
    // 0x30 is set, giving 0xB0. The high byte 0x5A is replaced by today's term index, 0.
    gClassHeader.displayFlags = 0x5ACF;   // every flag the reset clears, plus 0x80
    // The reset leaves reserved alone, so it should still read 0x1234 afterwards rather than 0 or
    // 0x5A5A.
    gClassHeader.reserved = 0x1234;
    ResetToNewClass();

    const ClassHeader& header = gClassHeader;
    EXPECT_EQ(header.lastTermIndex, 3);
    EXPECT_EQ(header.finalExamWeight, 0);
    EXPECT_EQ(header.finalExamMode, 1);
    ExpectFieldText(header.school, "school");
    ExpectFieldText(header.subject, "subject");
    ExpectFieldText(header.teacher, "teacher");
    ExpectFieldText(header.passwordHash, "");
    EXPECT_EQ(header.lastSaved, 0u);
    // The reset takes the class's unique ID from the clock, so it equals the fake time.
    EXPECT_EQ(header.classUniqueId, FAKE_NOW);
    EXPECT_EQ(header.dateEpochYear, 1904u);
    // Letters and names shown, IDs and the rest cleared, 0x80 kept; the high byte is the
    // term of today (2026-10-14 lies in the first quarter).
    EXPECT_EQ(header.displayFlags, 0x00B0);
    EXPECT_EQ(header.reserved, 0x1234);

    ExpectFieldText(gExportSettings.classId, "class ID");
    ExpectFieldText(gExportSettings.section, "01");
    ExpectFieldText(gExportSettings.userName, "");
    ExpectFieldText(gExportSettings.password, "");
    ExpectFieldText(gExportSettings.reserved, "");

    // The reset sets the report options to the fixed value 0x10EF, whatever they held before.
    EXPECT_EQ(gReportOptions, 0x10EF);
    for (int t = 0; t < MAX_TERMS; t++)
        EXPECT_EQ(gGradingModes[t], 0);

    const char* letters[13] = {"F",  "D-", "D", "D+", "C-", "C", "C+",
                               "B-", "B",  "B+", "A-", "A", "A+"};
    // There is one cutoff fewer than there are letters. They rise by 30 or 40 from 600 to 970.
    const uint16_t cutoffs[12] = {600, 630, 670, 700, 730, 770, 800, 830, 870, 900, 930, 970};
    for (int i = 0; i < 13; i++)
        ExpectFieldText(gGradeLetters[i], letters[i]);
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(gGradeCutoffs[i], cutoffs[i]);

    struct CodeRow {
        const char* text;
        uint16_t value;
        int16_t amount;
    };
    // Only the first three special scores have text; the other five are empty with meaning 2.
    const CodeRow specials[8] = {{"Exc", 1, 0}, {"Abs", 3, 0}, {"Inc", 3, 0}, {"", 2, 0},
                                 {"", 2, 0},    {"", 2, 0},    {"", 2, 0},    {"", 2, 0}};
    for (int i = 0; i < 8; i++) {
        ExpectFieldText(gSpecialScores[i].text, specials[i].text);
        EXPECT_EQ(gSpecialScores[i].reserved, 0);
        EXPECT_EQ(gSpecialScores[i].meaning, specials[i].value) << "special score " << i;
    }
    // Attendance codes 0 and 2 deduct 10; the empty codes also carry kind 1 and amount 10.
    const CodeRow codes[8] = {{"Ab", 1, 10}, {"Ex", 1, 0}, {"T", 2, 10}, {"", 1, 10},
                              {"", 1, 10},   {"", 1, 10},  {"", 1, 10},  {"", 1, 10}};
    for (int i = 0; i < 8; i++) {
        ExpectFieldText(gAttendanceCodes[i].text, codes[i].text);
        EXPECT_EQ(gAttendanceCodes[i].reserved, 0);
        EXPECT_EQ(gAttendanceCodes[i].kind, codes[i].value) << "attendance code " << i;
        EXPECT_EQ(gAttendanceCodes[i].amount, codes[i].amount) << "attendance code " << i;
    }
    EXPECT_EQ(gAttendanceOptions.flags, 0);
    EXPECT_EQ(gAttendanceOptions.allowance, 0);
    EXPECT_EQ(gAttendanceOptions.deduction, 0);
    EXPECT_EQ(gYearStartWeekday, 1u);

    // The week has five school days followed by two days off.
    const uint8_t week[7] = {1, 1, 1, 1, 1, 0, 0};
    EXPECT_EQ(memcmp(gSchoolWeek, week, 7), 0);
    for (int d = 0; d < MAX_SCHOOL_DAYS; d++)
        ASSERT_EQ(gNonSchoolDays[d], 0) << d;

    const char* names[6] = {"1st Quarter", "2nd Quarter", "3rd Quarter",
                            "4th Quarter", "5th Term",    "6th Term"};
    for (int t = 0; t < 6; t++)
        ExpectFieldText(gTermNames[t], names[t]);

    ExpectFieldText(gFootnotes[0], "Late");
    for (int i = 1; i < MAX_FOOTNOTES; i++)
        ExpectFieldText(gFootnotes[i], "");
    for (int t = 0; t < MAX_TERMS; t++) {
        ExpectFieldText(gGlobalCommentBefore[t], "");
        ExpectFieldText(gGlobalCommentAfter[t], "");
    }

    EXPECT_EQ(gSeatingChart.rows, 6);
    EXPECT_EQ(gSeatingChart.columns, 6);
    // All 20 by 20 seats are checked, not only the 6 by 6 in use, because seats outside the chart
    // keep their values.
    for (int r = 0; r < 20; r++) {
        for (int c = 0; c < 20; c++)
            ASSERT_EQ(gSeatingChart.seat[r][c], -1) << r << "," << c;
    }

    // The e-mail port defaults to 25 and every e-mail text is empty.
    EXPECT_EQ(gEmailSettings.port, 25);
    ExpectFieldText(gEmailSettings.server, "");
    ExpectFieldText(gEmailSettings.user, "");
    ExpectFieldText(gEmailSettings.password, "");
    ExpectFieldText(gEmailSettings.teacherAddress, "");
}

TEST_F(ModelTest, NewClassCategories)
{
    SpoilClassTables();
    ResetToNewClass();
    struct Row {
        const char* name;
        uint16_t weight;
    };
    for (int t = 0; t < MAX_TERMS; t++) {
        for (int c = 0; c < MAX_CATEGORIES; c++) {
            // Term 0 alone gets Tests, Homework and Ungraded. Every term gets Final Exams in
            // category 10 and Extra Credit in category 11, weighted 0 and 10. Everything else is
            // empty with weight 0.
            Row expected = {"", 0};
            if (t == 0 && c == 0)
                expected = {"Tests", 50};
            else if (t == 0 && c == 1)
                expected = {"Homework", 50};
            else if (t == 0 && c == 9)
                expected = {"Ungraded", 0xFFFF};
            else if (c == 10)
                expected = {"Final Exams", 0};
            else if (c == 11)
                expected = {"Extra Credit", 10};
            const Category& category = gCategorySets[t].categories[c];
            SCOPED_TRACE("term " + std::to_string(t) + " category " + std::to_string(c));
            ExpectFieldText(category.name, expected.name);
            EXPECT_EQ(category.dropCount, 0);
            EXPECT_EQ(category.weight, expected.weight);
        }
    }
}

TEST_F(ModelTest, NewClassSlotsTermDatesAndDayColumns)
{
    SpoilClassTables();
    ResetToNewClass();
    for (int t = 0; t < MAX_TERMS; t++) {
        for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
            ExpectAssignmentCleared(t, a);
            // Stops at the first slot that fails an ASSERT in the helper, instead of reporting
            // every slot of every term.
            if (HasFatalFailure())
                return;
        }
    }
    for (int s = 0; s < MAX_STUDENTS; s++) {
        ExpectStudentCleared(s);
        if (HasFatalFailure())
            return;
    }
    // With every name empty, no student is counted.
    EXPECT_EQ(CountStudents(), 0);

    // Four quarters of the school year that began on Tuesday 2026-09-08.
    TermDates expected[4] = {{Noon(2026, 9, 8), Noon(2026, 11, 6)},
                             {Noon(2026, 11, 9), Noon(2027, 1, 22)},
                             {Noon(2027, 1, 25), Noon(2027, 4, 9)},
                             {Noon(2027, 4, 12), Noon(2027, 6, 11)}};
    for (int t = 0; t < 4; t++) {
        EXPECT_EQ(DateText(gTermDates[t].start), DateText(expected[t].start)) << "term " << t;
        EXPECT_EQ(DateText(gTermDates[t].end), DateText(expected[t].end)) << "term " << t;
    }
    // The first quarter's weekdays, Tuesday 2026-09-08 to Friday 2026-11-06, are its columns.
    EXPECT_EQ(gDayColumnCount, 44u);
    // Columns hold day offsets from the first quarter's start. Columns 0 to 3 are Tuesday to
    // Friday (days 0 to 3), and column 4 is the next Monday, day 6, because the weekend is
    // skipped.
    EXPECT_EQ(gDayColumns[0], 0u);
    EXPECT_EQ(gDayColumns[4], 6u);
}

TEST_F(ModelTest, ResetLeavesTheDocumentStateAlone)
{
    // Each of these four values would be overwritten if the reset touched the document's state, so
    // each one checks a different part of it.
    gCurrentTerm = 2;
    strcpy(gClassPath, "C:\\Classes\\Algebra.tbk");
    gClassModified = 1;
    gPageSettings = {90, 2, 500, 600, 700, 800};
    ResetToNewClass();
    EXPECT_EQ(gCurrentTerm, 2);
    EXPECT_STREQ(gClassPath, "C:\\Classes\\Algebra.tbk");
    EXPECT_EQ(gClassModified, 1u);
    EXPECT_EQ(gPageSettings.scale, 90);
    EXPECT_EQ(gPageSettings.orientation, 2);
    EXPECT_EQ(gPageSettings.bottom, 800u);
    // The path and flag are cleared again so these values do not reach later tests that share the
    // globals.
    gClassPath[0] = 0;
    gClassModified = 0;
}

TEST_F(ModelTest, NewClassStartsOnTheTermOfToday)
{
    struct Case {
        int year, month, day, term;
    } cases[] = {
        {2026, 9, 1, 0},    // before the year
        {2026, 11, 6, 0},   // the first quarter's last day
        {2026, 11, 7, 1},   // between two quarters: the later one
        {2027, 2, 1, 2},
        {2027, 6, 11, 3},
        {2027, 6, 12, 0},   // after the last quarter
    };
    for (const Case& c : cases) {
        // The fake clock is moved to each date, and the reset writes the matching term index into
        // the high byte of displayFlags.
        TestPlatform().SetNow(c.year, c.month, c.day);
        ResetToNewClass();
        // Dates before the year, or after the last quarter, give term 0. A date between two
        // quarters gives the later quarter.
        EXPECT_EQ(gClassHeader.displayFlags >> 8, c.term)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(DefaultTermNamesTest, EveryLayoutSetsAllSixNames)
{
    const char* expected[6][6] = {
        {"Term", "Term", "Term", "Term", "Term", "Term"},
        {"1st Semester", "2nd Semester", "3rd Term", "4th Term", "5th Term", "6th Term"},
        {"1st Trimester", "2nd Trimester", "3rd Trimester", "4th Term", "5th Term", "6th Term"},
        {"1st Quarter", "2nd Quarter", "3rd Quarter", "4th Quarter", "5th Term", "6th Term"},
        {"1st Term", "2nd Term", "3rd Term", "4th Term", "5th Term", "6th Term"},
        {"1st Term", "2nd Term", "3rd Term", "4th Term", "5th Term", "6th Term"},
    };
    for (int layout = 0; layout < 6; layout++) {
        // 'x' in every byte makes ExpectFieldText catch a name that is not zero-padded after its
        // text.
        memset(gTermNames, 'x', sizeof gTermNames);
        // Layout 0 names every term "Term". Layouts 1 to 3 name their semesters, trimesters or
        // quarters, and the terms beyond them "Nth Term". Layouts 4 and 5 use "Nth Term"
        // throughout.
        SetDefaultTermNames(layout);
        for (int t = 0; t < 6; t++)
            ExpectFieldText(gTermNames[t], expected[layout][t]);
    }
}

// Per-student rows of every table kept per slot, filled with a pattern of a tag.
struct StudentRows {
    // The record is filled with the tag byte, so every field and unread byte shows which student
    // it came from.
    Student student;
    uint8_t attendance[MAX_SCHOOL_DAYS];
    ScoreValue scores[MAX_TERMS][MAX_ASSIGNMENTS];
    uint8_t footnotes[MAX_TERMS][MAX_ASSIGNMENTS];
    // Rows of 256 characters must match the shape of gStudentComments[slot], since whole rows are
    // copied and compared with these sizes.
    char comments[MAX_TERMS][256];
    StudentEmail email;
};

StudentRows MakeRows(int tag)
{
    StudentRows rows;
    // For tag 3 every byte of the record is '3' (0x33) except the name, which reads "Student 3,
    // Pat" with zeros after it.
    memset(&rows.student, 0x30 + tag, sizeof rows.student);
    memset(&rows.student.name, 0, sizeof rows.student.name);
    snprintf(rows.student.name, sizeof rows.student.name, "Student %d, Pat", tag);
    memset(rows.attendance, tag % 8, sizeof rows.attendance);
    for (int t = 0; t < MAX_TERMS; t++) {
        for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
            // tag * 1000 + t * 150 + a keeps every score distinct. For example, tag 2, term 1,
            // slot 5 gives 2155.
            rows.scores[t][a] = static_cast<ScoreValue>(tag * 1000 + t * 150 + a);
            rows.footnotes[t][a] = static_cast<uint8_t>((tag + a) % 8);
        }
        memset(rows.comments[t], 0, 256);
        snprintf(rows.comments[t], 256, "comment %d/%d", tag, t);
    }
    memset(&rows.email, 0, sizeof rows.email);
    snprintf(rows.email.recipients, 256, "s%d@example.org", tag);
    snprintf(rows.email.blindCopies, 256, "parent%d@example.org", tag);
    return rows;
}

void FillStudent(int slot, int tag)
{
    StudentRows rows = MakeRows(tag);
    // Writes the rows into every per-student table of the slot, so a move that forgets one table
    // leaves a mismatch.
    gStudents[slot] = rows.student;
    memcpy(gAttendance[slot], rows.attendance, sizeof rows.attendance);
    memcpy(gScores[slot], rows.scores, sizeof rows.scores);
    memcpy(gScoreFootnotes[slot], rows.footnotes, sizeof rows.footnotes);
    memcpy(gStudentComments[slot], rows.comments, sizeof rows.comments);
    gStudentEmails[slot] = rows.email;
}

void ExpectStudent(int slot, int tag)
{
    StudentRows rows = MakeRows(tag);
    SCOPED_TRACE("slot " + std::to_string(slot) + " holds student " + std::to_string(tag));
    EXPECT_STREQ(gStudents[slot].name, rows.student.name);
    // The whole record is compared, so reserved bytes and grades must move along with the name.
    EXPECT_EQ(memcmp(&gStudents[slot], &rows.student, sizeof rows.student), 0) << "record";
    EXPECT_EQ(memcmp(gAttendance[slot], rows.attendance, sizeof rows.attendance), 0);
    EXPECT_EQ(memcmp(gScores[slot], rows.scores, sizeof rows.scores), 0) << "scores";
    EXPECT_EQ(memcmp(gScoreFootnotes[slot], rows.footnotes, sizeof rows.footnotes), 0);
    EXPECT_EQ(memcmp(gStudentComments[slot], rows.comments, sizeof rows.comments), 0);
    EXPECT_EQ(memcmp(&gStudentEmails[slot], &rows.email, sizeof rows.email), 0) << "e-mail";
}

// Every per-student table as bytes.
std::vector<uint8_t> SnapshotStudentTables()
{
    std::vector<uint8_t> bytes;
    auto add = [&bytes](const void* table, size_t size) {
        const uint8_t* p = static_cast<const uint8_t*>(table);
        bytes.insert(bytes.end(), p, p + size);
    };
    add(gStudents, sizeof gStudents);
    add(gAttendance, sizeof gAttendance);
    add(gScores, sizeof gScores);
    add(gScoreFootnotes, sizeof gScoreFootnotes);
    add(gStudentComments, sizeof gStudentComments);
    add(gStudentEmails, sizeof gStudentEmails);
    // The seating chart is included because moving students renumbers seats, and a round trip must
    // restore them too.
    add(&gSeatingChart, sizeof gSeatingChart);
    return bytes;
}

class StudentSlotTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Slots 0 to 4 hold tags 0 to 4, so each tag starts out equal to its slot.
        for (int s = 0; s < 5; s++)
            FillStudent(s, s);
    }
};

TEST_F(StudentSlotTest, ClearEmptiesEveryTableOfTheSlot)
{
    // Clearing a slot empties it in place; neighbours keep their slots.
    ClearStudentSlot(2);
    ExpectStudentCleared(2);
    ExpectStudent(1, 1);
    ExpectStudent(3, 3);
}

TEST_F(StudentSlotTest, DeleteMovesEveryTableUp)
{
    // Rows after slot 1 move up by one. Slot 4, now past the last student, is cleared, and slot
    // 249 stays empty.
    DeleteStudentSlot(1);
    ExpectStudent(0, 0);
    ExpectStudent(1, 2);
    ExpectStudent(2, 3);
    ExpectStudent(3, 4);
    ExpectStudentCleared(4);
    ExpectStudentCleared(249);
    // Four students remain in slots 0 to 3.
    EXPECT_EQ(CountStudents(), 4);
}

TEST_F(StudentSlotTest, DeleteTheLastSlot)
{
    // Deleting slot 249 has nothing to move up; it only clears 249 and leaves 248 untouched.
    FillStudent(249, 9);
    FillStudent(248, 8);
    DeleteStudentSlot(249);
    ExpectStudentCleared(249);
    ExpectStudent(248, 8);
    ExpectStudent(4, 4);
}

TEST_F(StudentSlotTest, InsertMovesEveryTableDown)
{
    // Slots 1 to 4 move down to 2 to 5, and slot 1 opens empty.
    InsertStudentSlot(1);
    ExpectStudent(0, 0);
    ExpectStudentCleared(1);
    ExpectStudent(2, 1);
    ExpectStudent(5, 4);
    ExpectStudentCleared(6);
    // CountStudents stops at the first empty name, so only slot 0 counts.
    EXPECT_EQ(CountStudents(), 1);   // the new slot is empty until it is named
}

TEST_F(StudentSlotTest, InsertAtTheLastSlotOnlyClearsIt)
{
    FillStudent(249, 9);
    // An insert at slot 249 has nothing to push down, so it only clears that slot.
    InsertStudentSlot(249);
    ExpectStudentCleared(249);
    ExpectStudent(4, 4);
}

TEST_F(StudentSlotTest, InsertThenDeleteRestoresEveryTable)
{
    // A student seat, seat 0 and a hidden seat must all come back unchanged after the round trip.
    gSeatingChart.seat[0][0] = 3;
    gSeatingChart.seat[1][1] = 0;
    gSeatingChart.seat[2][2] = SEAT_HIDDEN;
    std::vector<uint8_t> before = SnapshotStudentTables();
    InsertStudentSlot(2);
    DeleteStudentSlot(2);
    // The round trip is lossless only because slot 249 is empty: the insert pushes it off and the
    // delete clears it again.
    EXPECT_TRUE(before == SnapshotStudentTables());
}

TEST_F(StudentSlotTest, DeleteRenumbersTheSeats)
{
    gSeatingChart.rows = 2;
    gSeatingChart.columns = 3;
    // Deleting slot 0 empties its seat and lowers higher slots by one: 4 becomes 3 and 2 becomes
    // 1. Seat codes keep their values.
    int16_t seats[2][3] = {{0, 4, SEAT_UNAVAILABLE}, {SEAT_HIDDEN, 2, SEAT_EMPTY}};
    for (int r = 0; r < 2; r++) {
        for (int c = 0; c < 3; c++)
            gSeatingChart.seat[r][c] = seats[r][c];
    }
    // Seats outside the size in use keep their students for when the chart grows again:
    // they are renumbered too, or the grown chart would seat another student there.
    gSeatingChart.seat[5][5] = 4;
    // Seat 0 outside the chart in use belongs to the deleted student, so it empties too.
    gSeatingChart.seat[19][0] = 0;
    gSeatingChart.seat[0][19] = SEAT_HIDDEN;
    DeleteStudentSlot(0);
    int16_t expected[2][3] = {{SEAT_EMPTY, 3, SEAT_UNAVAILABLE}, {SEAT_HIDDEN, 1, SEAT_EMPTY}};
    for (int r = 0; r < 2; r++) {
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(gSeatingChart.seat[r][c], expected[r][c]) << r << "," << c;
    }
    EXPECT_EQ(gSeatingChart.seat[5][5], 3);
    EXPECT_EQ(gSeatingChart.seat[19][0], SEAT_EMPTY);
    EXPECT_EQ(gSeatingChart.seat[0][19], SEAT_HIDDEN);
}

TEST_F(StudentSlotTest, InsertRenumbersTheSeats)
{
    gSeatingChart.seat[0][0] = 0;
    gSeatingChart.seat[0][1] = 1;
    gSeatingChart.seat[0][2] = 4;
    gSeatingChart.seat[0][3] = SEAT_UNAVAILABLE;
    gSeatingChart.seat[19][19] = 3;   // outside the 6 by 6 chart in use
    gSeatingChart.seat[10][2] = 0;
    // Seats of slot 1 and above go up by one (1 to 2, 4 to 5); seat 0 stays, and so does any code.
    InsertStudentSlot(1);
    EXPECT_EQ(gSeatingChart.seat[0][0], 0);
    EXPECT_EQ(gSeatingChart.seat[0][1], 2);
    EXPECT_EQ(gSeatingChart.seat[0][2], 5);
    EXPECT_EQ(gSeatingChart.seat[0][3], SEAT_UNAVAILABLE);
    // An untouched empty seat stays empty rather than being shifted.
    EXPECT_EQ(gSeatingChart.seat[0][4], SEAT_EMPTY);
    EXPECT_EQ(gSeatingChart.seat[19][19], 4);
    EXPECT_EQ(gSeatingChart.seat[10][2], 0);
}

// The last slot's student is overwritten by an insert: his seat is emptied, inside the chart
// or past its size, and no seat comes to name slot 250, which no file may hold. The student
// before him moves into his slot and keeps his own seat.
TEST_F(StudentSlotTest, InsertEmptiesTheSeatOfTheStudentPushedOffTheTable)
{
    // Both insert points push the student of slot 249 off the table. Only the insert at 1 moves
    // student 248 into slot 249, so his seat becomes 249; the insert at 249 leaves him where he
    // is.
    for (int inserted : {1, MAX_STUDENTS - 1}) {
        SCOPED_TRACE("insert at " + std::to_string(inserted));
        // Seats are set again on each pass, since the first insert has already changed them.
        gSeatingChart.seat[0][0] = MAX_STUDENTS - 1;
        gSeatingChart.seat[0][1] = MAX_STUDENTS - 2;
        gSeatingChart.seat[19][0] = MAX_STUDENTS - 1;   // past the 6 by 6 chart in use
        InsertStudentSlot(inserted);
        EXPECT_EQ(gSeatingChart.seat[0][0], SEAT_EMPTY);
        EXPECT_EQ(gSeatingChart.seat[19][0], SEAT_EMPTY);
        EXPECT_EQ(gSeatingChart.seat[0][1],
                  inserted == MAX_STUDENTS - 1 ? MAX_STUDENTS - 2 : MAX_STUDENTS - 1);
    }
}

// Every named student after an empty slot moves up, with all his tables and his seat, until
// none follows one; an empty slot (one that holds nothing of a student, only a seat) has its
// seat emptied. A student in slot 240 follows a long run of empty slots in every case.
TEST_F(StudentSlotTest, ClosingTheGapsKeepsEveryNamedStudentInOrder)
{
    struct Case {
        const char* what;
        std::vector<int> empty;   // slots of the five students 0 to 4 that are emptied
        std::vector<int> named;   // the students left, in slot order from 0
    };
    const Case cases[] = {
        {"only the run before slot 240", {}, {0, 1, 2, 3, 4}},
        {"the first slot", {0}, {1, 2, 3, 4}},
        {"two gaps", {1, 3}, {0, 2, 4}},
        {"a run of empty slots", {1, 2, 3}, {0, 4}},
        {"after the last student", {4}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int s = 0; s < 5; s++)
            FillStudent(s, s);
        // Student 7 sits in slot 240, far after the five students, so every case includes a long
        // run of empty slots before him.
        FillStudent(240, 7);
        // Row 1, column s seats the student of slot s, so after settling each student's column
        // tells where he started.
        for (int s = 0; s < 5; s++)
            gSeatingChart.seat[1][s] = static_cast<int16_t>(s);
        gSeatingChart.seat[19][19] = 240;   // past the chart in use
        for (int s : c.empty)
            ClearStudentSlot(s);

        EXPECT_EQ(SettleStudentSlots(), 0);
        // For example, "two gaps" leaves students 0, 2 and 4 in slots 0 to 2 and student 7 in slot
        // 3, so seat [19][19] becomes 3.
        int students = static_cast<int>(c.named.size()) + 1;
        EXPECT_EQ(CountStudents(), students);
        for (size_t k = 0; k < c.named.size(); k++) {
            ExpectStudent(static_cast<int>(k), c.named[k]);
            int row, column;
            FindSeatOfStudent(static_cast<int>(k), &row, &column);
            EXPECT_EQ(row, 1);
            EXPECT_EQ(column, c.named[k]);
        }
        ExpectStudent(students - 1, 7);
        EXPECT_EQ(gSeatingChart.seat[19][19], students - 1);
        for (int s : c.empty)
            EXPECT_EQ(gSeatingChart.seat[1][s], SEAT_EMPTY) << "seat of slot " << s;
        for (int s = students; s < MAX_STUDENTS; s++)
            ASSERT_EQ(gStudents[s].name[0], 0) << s;
        // The next case refills only slots 0 to 4 and 240, so student 7's copy in slot students -
        // 1 is cleared here; otherwise it would stay behind.
        ClearStudentSlot(students - 1);
    }
}

// Slots past the last student that hold nothing of a student are no gap, whatever else they
// hold: grades and totals worked out before, the bytes kept unread, a seat.
TEST_F(StudentSlotTest, ClosingTheGapsOfAListWithoutOneChangesNothing)
{
    // Slot 7 comes after the last student, with slots 5 and 6 empty. It keeps grades, totals and
    // unread bytes but no name or student data.
    FillStudent(7, 7);
    Student kept = gStudents[7];
    ClearStudentSlot(7);
    memcpy(gStudents[7].gradeCache, kept.gradeCache, sizeof kept.gradeCache);
    memcpy(gStudents[7].absences, kept.absences, sizeof kept.absences);
    memcpy(gStudents[7].reservedA, kept.reservedA, sizeof kept.reservedA);
    // A seat naming slot 7 is also left in place: settling should not touch it, since the snapshot
    // must stay the same.
    gSeatingChart.seat[2][3] = 7;
    std::vector<uint8_t> before = SnapshotStudentTables();
    EXPECT_EQ(SettleStudentSlots(), 0);
    EXPECT_TRUE(before == SnapshotStudentTables());
}

// The rows of every per-student table of a slot but its name, as bytes.
std::vector<uint8_t> StudentRowsOf(int slot)
{
    Student student = gStudents[slot];
    memset(student.name, 0, sizeof student.name);
    std::vector<uint8_t> bytes;
    auto add = [&bytes](const void* row, size_t size) {
        const uint8_t* p = static_cast<const uint8_t*>(row);
        bytes.insert(bytes.end(), p, p + size);
    };
    add(&student, sizeof student);
    add(gAttendance[slot], sizeof gAttendance[slot]);
    add(gScores[slot], sizeof gScores[slot]);
    add(gScoreFootnotes[slot], sizeof gScoreFootnotes[slot]);
    add(gStudentComments[slot], sizeof gStudentComments[slot]);
    add(&gStudentEmails[slot], sizeof gStudentEmails[slot]);
    return bytes;
}

// A slot without a name that holds any one thing of a student is a student, in a gap (slot
// 5, before the student of slot 6), emptied among the students (slot 2) or after the last
// one (slot 7): it gets the stand-in name, with its ID when it has one, keeps its place
// among the others with its data and its seat, and counts. What is only worked out from a
// student's data, or only seats him, is no student: such a slot closes up as an empty one.
TEST_F(StudentSlotTest, ASlotWithoutANameThatHoldsDataStaysAStudent)
{
    struct Case {
        const char* what;
        std::function<void(int)> give;   // what the slot without a name is given
        const char* name;                // the name it gets; nullptr: it is no student
    };
    const Case cases[] = {
        {"nothing but a seat", [](int) {}, nullptr},
        {"an ID", [](int s) { CopyStringSafe(gStudents[s].id, "S-1002"); },
         "(unnamed), ID S-1002"},
        {"a score in the last term", [](int s) { gScores[s][5][149] = 0; }, "(unnamed)"},
        {"an excused score", [](int s) { gScores[s][0][3] = ScoreValue(-2); }, "(unnamed)"},
        {"a footnote mark", [](int s) { gScoreFootnotes[s][2][7] = 0; }, "(unnamed)"},
        {"a comment", [](int s) { CopyStringSafe(gStudentComments[s][3], "Absent all week"); },
         "(unnamed)"},
        {"an attendance mark", [](int s) { gAttendance[s][359] = 0; }, "(unnamed)"},
        {"a recipient", [](int s) { CopyStringSafe(gStudentEmails[s].recipients, "a@b.org"); },
         "(unnamed)"},
        {"a blind copy", [](int s) { CopyStringSafe(gStudentEmails[s].blindCopies, "c@d.org"); },
         "(unnamed)"},
        {"a locked grade", [](int s) { gStudents[s].gradeOverride[4] = 0; }, "(unnamed)"},
        {"grades, dropped scores, attendance totals and unread bytes",
         [](int s) {
             gStudents[s].gradeCache[0] = 875;
             gStudents[s].droppedScores[1][0] = 4;
             gStudents[s].absences[2] = 15;
             gStudents[s].tardies[3] = 20;
             gStudents[s].reservedA[0][0] = 1;
             gStudents[s].reservedB[5][21] = 2;
         },
         nullptr},
    };
    // Slot 5 is a gap between students 4 and 6, slot 2 lies among them, and slot 7 comes after the
    // last one.
    for (int unnamed : {5, 2, 7}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in slot " + std::to_string(unnamed));
            // Each case starts from a reset, because the cases write into many different tables.
            ResetToNewClass();
            for (int s = 0; s < 5; s++)
                FillStudent(s, s);
            FillStudent(6, 6);
            ClearStudentSlot(unnamed);
            c.give(unnamed);
            // Seat [0][5] seats the unnamed slot. It should follow the slot when the slot is a
            // student, and be emptied when it is not.
            gSeatingChart.seat[0][5] = static_cast<int16_t>(unnamed);
            const std::vector<uint8_t> rows = StudentRowsOf(unnamed);
            // The students afterwards, in slot order: their tags, -1 for the one unnamed.
            std::vector<int> order;
            // For example, an ID in slot 5 gives the order 0, 1, 2, 3, 4, -1, 6. With only a seat,
            // slot 5 drops out and student 6 moves up to slot 5.
            for (int s = 0; s <= 7; s++) {
                if (s == unnamed) {
                    if (c.name != nullptr)
                        order.push_back(-1);
                } else if (s != 5 && s != 7) {
                    order.push_back(s);
                }
            }

            EXPECT_EQ(SettleStudentSlots(), c.name != nullptr ? 1 : 0);
            ASSERT_EQ(CountStudents(), static_cast<int>(order.size()));
            for (size_t k = 0; k < order.size(); k++) {
                const int slot = static_cast<int>(k);
                if (order[k] >= 0) {
                    ExpectStudent(slot, order[k]);
                    continue;
                }
                EXPECT_STREQ(gStudents[slot].name, c.name);
                EXPECT_TRUE(StudentRowsOf(slot) == rows) << "the data of the slot";
                EXPECT_EQ(gSeatingChart.seat[0][5], slot);
            }
            if (c.name == nullptr && unnamed != 7) {
                EXPECT_EQ(gSeatingChart.seat[0][5], SEAT_EMPTY);
            }
        }
    }
}

// The stand-in name: one word without an ID, the ID after a comma with one, its longest ID
// whole.
TEST_F(ModelTest, TheStandInNameCarriesTheId)
{
    const struct {
        const char* id;
        const char* name;
    } cases[] = {
        {"", "(unnamed)"},
        {"1012", "(unnamed), ID 1012"},
        {"ABCDEFGHIJKLMNO", "(unnamed), ID ABCDEFGHIJKLMNO"},
    };
    for (const auto& c : cases) {
        char id[sizeof Student::id] = {};
        CopyStringSafe(id, c.id);
        char name[sizeof Student::name];
        MakeStandInName(id, name);
        EXPECT_STREQ(name, c.name);
    }
}

TEST_F(StudentSlotTest, SeatsOfADamagedChartStayInside)
{
    // A damaged chart claims 300 by 300, but renumbering must stay within the 20 by 20 stored
    // seats while still reaching [19][19]: 3 becomes 2, then 3 again.
    gSeatingChart.rows = 300;
    gSeatingChart.columns = 300;
    gSeatingChart.seat[19][19] = 3;
    DeleteStudentSlot(0);
    EXPECT_EQ(gSeatingChart.seat[19][19], 2);
    InsertStudentSlot(0);
    EXPECT_EQ(gSeatingChart.seat[19][19], 3);
}

TEST_F(ModelTest, CountStudentsStopsAtTheFirstEmptyName)
{
    EXPECT_EQ(CountStudents(), 0);
    for (int s = 0; s < 6; s++)
        strcpy(gStudents[s].name, "Doe, Jo");
    // Emptying slot 3 stops the count at 3, even though slots 4 and 5 still hold names.
    gStudents[3].name[0] = 0;
    EXPECT_EQ(CountStudents(), 3);
    for (int s = 0; s < MAX_STUDENTS; s++)
        strcpy(gStudents[s].name, "Doe, Jo");
    // With every slot named, the count reaches the full 250.
    EXPECT_EQ(CountStudents(), 250);
}

// Term 2 current, every assignment slot of terms 1 and 2 named, scores of three students.
class AssignmentSlotTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Slot operations act on the current term, term 2. Term 1 is filled identically so the
        // tests can show it stays untouched.
        gCurrentTerm = 2;
        for (int t = 1; t <= 2; t++) {
            for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
                Assignment& assignment = gAssignments[t][a];
                snprintf(assignment.name, sizeof assignment.name, "Quiz %d.%d", t, a);
                assignment.category = static_cast<uint16_t>(a % 12);
                assignment.pointsPossible = static_cast<uint16_t>(a + 1);
                // Dates and score counts differ for every slot, so a column moved by the wrong
                // amount is caught.
                gAssignmentDates[t][a] = Noon(2026, 9, 8) + a * SECONDS_PER_DAY;
                gAssignmentScoreCounts[t][a] = static_cast<uint16_t>(a + 1);
                for (int s = 0; s < 3; s++) {
                    gScores[s][t][a] = static_cast<ScoreValue>(s * 1000 + t * 150 + a);
                    gScoreFootnotes[s][t][a] = static_cast<uint8_t>((s + a) % 8);
                }
            }
        }
    }

    // Slot `slot` of term t holds what was set up for slot `from`.
    void ExpectAssignment(int t, int slot, int from)
    {
        char name[48];
        snprintf(name, sizeof name, "Quiz %d.%d", t, from);
        SCOPED_TRACE("term " + std::to_string(t) + " slot " + std::to_string(slot));
        EXPECT_STREQ(gAssignments[t][slot].name, name);
        EXPECT_EQ(gAssignments[t][slot].category, from % 12);
        EXPECT_EQ(gAssignments[t][slot].pointsPossible, from + 1);
        EXPECT_EQ(gAssignmentDates[t][slot], Noon(2026, 9, 8) + from * SECONDS_PER_DAY);
        EXPECT_EQ(gAssignmentScoreCounts[t][slot], from + 1);
        for (int s = 0; s < 3; s++) {
            EXPECT_EQ(gScores[s][t][slot], s * 1000 + t * 150 + from) << "student " << s;
            EXPECT_EQ(gScoreFootnotes[s][t][slot], (s + from) % 8) << "student " << s;
        }
    }

    void ExpectEmptyColumn(int t, int slot)
    {
        ExpectAssignmentCleared(t, slot);
        for (int s = 0; s < MAX_STUDENTS; s++) {
            ASSERT_EQ(gScores[s][t][slot], SCORE_EMPTY) << "student " << s;
            ASSERT_EQ(gScoreFootnotes[s][t][slot], 0xFF) << "student " << s;
        }
    }
};

TEST_F(AssignmentSlotTest, DeleteTheFirstOfAFullTerm)
{
    // Columns 1 to 149 move left by one, and the freed last column is cleared for every student.
    DeleteAssignmentSlot(0);
    for (int a = 0; a < 149; a++)
        ExpectAssignment(2, a, a + 1);
    ExpectEmptyColumn(2, 149);
    for (int a = 0; a < 150; a++)
        ExpectAssignment(1, a, a);   // other terms stay
}

TEST_F(AssignmentSlotTest, DeleteTheLastClearsOnlyIt)
{
    DeleteAssignmentSlot(149);
    for (int a = 0; a < 149; a++)
        ExpectAssignment(2, a, a);
    ExpectEmptyColumn(2, 149);
}

TEST_F(AssignmentSlotTest, InsertOpensAnEmptyColumn)
{
    InsertAssignmentSlot(10);
    for (int a = 0; a < 10; a++)
        ExpectAssignment(2, a, a);
    ExpectEmptyColumn(2, 10);
    for (int a = 11; a < 150; a++)
        ExpectAssignment(2, a, a - 1);
    for (int a = 0; a < 150; a++)
        ExpectAssignment(1, a, a);
}

TEST_F(AssignmentSlotTest, InsertAtTheLastSlot)
{
    InsertAssignmentSlot(149);
    for (int a = 0; a < 149; a++)
        ExpectAssignment(2, a, a);
    ExpectEmptyColumn(2, 149);
}

TEST_F(AssignmentSlotTest, ClearLeavesScoresAndFootnotes)
{
    // A clear takes the term explicitly and empties only the assignment's record, date and count.
    // Student 1's score 1307 and footnote (1 + 7) % 8 = 0 remain.
    ClearAssignmentSlot(2, 7);
    ExpectAssignmentCleared(2, 7);
    EXPECT_EQ(gScores[1][2][7], 1000 + 300 + 7);
    EXPECT_EQ(gScoreFootnotes[1][2][7], 0);
}

TEST_F(ModelTest, CountAssignmentsOfTheCurrentTerm)
{
    strcpy(gAssignments[0][0].name, "Quiz");
    strcpy(gAssignments[0][77].name, "Test");
    strcpy(gAssignments[0][149].name, "Essay");
    strcpy(gAssignments[1][3].name, "Other term");
    // Named slots 0, 77 and 149 of the current term count as 3; empty slots between them do not
    // stop the count.
    EXPECT_EQ(CountAssignments(), 3);
    gCurrentTerm = 1;
    EXPECT_EQ(CountAssignments(), 1);
}

TEST_F(ModelTest, TermHasCategoriesIgnoresExamsAndExtraCredit)
{
    EXPECT_TRUE(TermHasCategories(0));
    // Final Exams and Extra Credit do not count as categories, so naming category 9 is what makes
    // term 1 count.
    EXPECT_FALSE(TermHasCategories(1));   // only Final Exams and Extra Credit
    strcpy(gCategorySets[1].categories[9].name, "Labs");
    EXPECT_TRUE(TermHasCategories(1));
}

TEST_F(ModelTest, CopyCategoriesFillsAChainOfEmptyTerms)
{
    gGradingModes[0] = GRADING_CATEGORY_WEIGHTED;
    strcpy(gGlobalCommentBefore[0], "Before");
    strcpy(gGlobalCommentAfter[0], "After");
    // Term 0 is the nearest earlier term with categories, so its set, grading mode and global
    // comments fill terms 1 to 3. Term 4 is not reached.
    CopyCategoriesFromPreviousTerm(3);
    for (int t = 1; t <= 3; t++) {
        SCOPED_TRACE("term " + std::to_string(t));
        EXPECT_EQ(memcmp(&gCategorySets[t], &gCategorySets[0], sizeof(CategorySet)), 0);
        EXPECT_EQ(gGradingModes[t], GRADING_CATEGORY_WEIGHTED);
        EXPECT_STREQ(gGlobalCommentBefore[t], "Before");
        EXPECT_STREQ(gGlobalCommentAfter[t], "After");
    }
    EXPECT_FALSE(TermHasCategories(4));
}

TEST_F(ModelTest, CopyCategoriesTakesTheNearestTermWithCategories)
{
    // Term 1 now has a category of its own. Copying into term 3 takes term 1's whole set, so term
    // 3's category 1 is empty rather than term 0's Homework.
    strcpy(gCategorySets[1].categories[0].name, "Labs");
    gCategorySets[1].categories[0].weight = 70;
    CopyCategoriesFromPreviousTerm(3);
    EXPECT_STREQ(gCategorySets[3].categories[0].name, "Labs");
    EXPECT_STREQ(gCategorySets[2].categories[0].name, "Labs");
    EXPECT_EQ(gCategorySets[3].categories[1].name[0], 0);

    // A term with categories of its own, and the first term, are left as they are.
    strcpy(gCategorySets[4].categories[5].name, "Own");
    // Term 4 already has a category of its own, so the copy leaves it as it is. Term 0 has no
    // earlier term, so it stays byte for byte the same.
    CopyCategoriesFromPreviousTerm(4);
    EXPECT_STREQ(gCategorySets[4].categories[5].name, "Own");
    EXPECT_EQ(gCategorySets[4].categories[0].name[0], 0);
    CategorySet first = gCategorySets[0];
    CopyCategoriesFromPreviousTerm(0);
    EXPECT_EQ(memcmp(&first, &gCategorySets[0], sizeof first), 0);
}

TEST_F(ModelTest, CountGradedCategories)
{
    // Tests and Homework; Ungraded is not graded.
    EXPECT_EQ(CountGradedCategories(), 2);
    struct Case {
        int layout;
        uint16_t weight, mode;
        int expected;
    } cases[] = {
        {3, 0, 1, 2},     // exam weight 0: no exam column
        {3, 200, 1, 3},   // the exam counts in the term
        {3, 200, 2, 2},   // semester mode outside the two-semester layout
        {1, 200, 2, 3},   // semester mode with two semesters
        {1, 0, 2, 3},
        {1, 200, 3, 2},   // year mode
    };
    // Every case sets all three header fields, so the result does not depend on the case before
    // it.
    for (const Case& c : cases) {
        gClassHeader.lastTermIndex = static_cast<int16_t>(c.layout);
        gClassHeader.finalExamWeight = c.weight;
        gClassHeader.finalExamMode = c.mode;
        EXPECT_EQ(CountGradedCategories(), c.expected)
            << "layout " << c.layout << " weight " << c.weight << " mode " << c.mode;
    }
}

TEST_F(ModelTest, CountGradedAssignments)
{
    struct Slot {
        const char* name;
        uint16_t category, count;
        bool graded;
    } slots[] = {
        {"Test 1", 0, 3, true},
        {"Homework 1", 1, 1, true},
        {"Unscored", 0, 0, false},
        {"", 0, 5, false},
        {"Ungraded", 9, 5, false},
        {"Final", 10, 5, false},
        {"Bonus", 11, 2, true},          // extra credit counts
        {"Damaged", 12, 5, false},       // a category past the set, from a damaged file
        {"Damaged too", 0xFFFF, 5, false},
    };
    // Only Test 1, Homework 1 and Bonus count: each has a name, at least one score, and a category
    // inside the set other than Ungraded (9) or Final Exams (10). So expected is 3.
    int expected = 0;
    int a = 0;
    for (const Slot& slot : slots) {
        strcpy(gAssignments[0][a].name, slot.name);
        gAssignments[0][a].category = slot.category;
        gAssignmentScoreCounts[0][a] = slot.count;
        expected += slot.graded;
        a++;
    }
    EXPECT_EQ(CountGradedAssignments(), expected);
}

TEST_F(ModelTest, ScaleAssignmentScores)
{
    struct Case {
        uint16_t oldPoints, newPoints;
        // Each score becomes score * newPoints / oldPoints, rounded half up. For example, 10 * 2 /
        // 3 = 6.67 gives 7, and 2 * 1 / 4 = 0.5 gives 1. Blanks and the code values at the top of
        // the range are not scaled.
        ScoreValue score, expected;
    } cases[] = {
        {10, 20, 75, 150},                   // 7.5 of 10 is 15.0 of 20
        {3, 2, 10, 7},                       // DivideRounded(20, 3)
        {4, 1, 2, 1},                        // half rounds up
        {10, 20, 0, 0},                      // a zero stays
        {10, 20, SCORE_EMPTY, SCORE_EMPTY},  // blank
        {10, 20, 65534, 65534},              // "exc"
        {10, 20, 65523, 65523},              // a special score
        {10, 20, 65496, 65496},              // a letter grade
        // Past the largest storable score: clamped, never wrapped into a code or a blank.
        {1, 100, 400, MAX_SCORE_TENTHS},     // 40000 would read as a code
        {1, 5, 13107, MAX_SCORE_TENTHS},     // 65535 would read as blank
        {1, 65535, 32767, MAX_SCORE_TENTHS},
        {2, 65535, 1, MAX_SCORE_TENTHS},     // 32767.5 rounds up past the largest
        {65535, 1, 32767, 0},                // 0.49999 rounds down
        {100, 1000, 3276, 32760},
    };
    int s = 0;
    for (const Case& c : cases) {
        // The neighbouring slot and the same slot of term 2 are set to 75, so only [1][5] may
        // change.
        gScores[s][1][5] = c.score;
        gScores[s][1][6] = 75;
        gScores[s][2][5] = 75;
        ScaleAssignmentScores(1, 5, c.oldPoints, c.newPoints);
        EXPECT_EQ(gScores[s][1][5], c.expected)
            << c.score << " from " << c.oldPoints << " to " << c.newPoints << " points";
        EXPECT_EQ(gScores[s][1][6], 75);   // other slots and terms stay
        EXPECT_EQ(gScores[s][2][5], 75);
        // Each case uses a fresh student slot, and clears it afterwards.
        ClearStudentSlot(s);
        s++;
    }
}

TEST_F(ModelTest, ScaleReachesAllStudentSlots)
{
    // Both the first and the last slot are scaled: 50 * 5 / 10 = 25 and 60 * 5 / 10 = 30.
    gScores[0][0][0] = 50;
    gScores[249][0][0] = 60;
    ScaleAssignmentScores(0, 0, 10, 5);
    EXPECT_EQ(gScores[0][0][0], 25);
    EXPECT_EQ(gScores[249][0][0], 30);
}

}  // namespace
