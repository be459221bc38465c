// Class files of every version from 11 to 21 in both byte orders, made by the independent
// Python generator (tests/tools/classfile.py) from one class: each opens to that class, with
// the defaults of what its version lacks; the byte-order conversion of single records; the
// defaults themselves; protected old classes; files cut short.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/model/calendar.h"
#include "app/model/class_file.h"
#include "app/model/class_password.h"
#include "app/model/old_class_files.h"
#include "app/model/text_utils.h"
#include "tests/model/class_file_fixture.h"
#include "tests/model/class_pattern.h"

namespace {

std::string VersionFixture(int version, bool otherByteOrder)
{
    return "versions/v" + std::to_string(version) + (otherByteOrder ? "_be" : "_le") + ".tbk";
}

class OldClassFileTest : public ClassFileTest {
protected:
    // What the program holds after opening the class from a file of the version: the class
    // as far as the file carries it on a new class, then the defaults the version lacks.
    ClassSnapshot ExpectedAfterOpening(int version, bool otherByteOrder, const char* subject)
    {
        FillOtherClass();
        ResetToNewClass();
        FillEveryVersionClass(version);
        if (version <= 13)
            SetDefaultTermNames(gClassHeader.lastTermIndex);
        if (version <= 14)
            gClassHeader.displayFlags &= 0x00FF;
        if (version <= 15) {
            // Seven class days a week and terms of 59 days: the nth assignment of every term
            // falls on the term's nth day.
            for (int t = 0; t < MAX_TERMS; t++) {
                for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
                    if (gAssignments[t][a].name[0] != 0)
                        gAssignmentDates[t][a] = gTermDates[t].start + a * SECONDS_PER_DAY;
                }
            }
            // Four students from the front (slot 4 is unnamed): 2 + 1.
            gSeatingChart.rows = 3;
            gSeatingChart.columns = 3;
        }
        if (version == 17)
            gReportOptions &= ~0x0310;
        if (version == 11 && otherByteOrder) {
            memset(gClassHeader.subject, 0, sizeof gClassHeader.subject);
            strcpy(gClassHeader.subject, subject);
        }
        return TakeClassSnapshot();
    }
};

// The version x byte-order table: one class, written by the Python generator as each
// version's file in either byte order, opens to the same tables. Defaults that a version's
// file does not carry (slots 100 to 149, terms 5 and 6, the tables of later versions) are
// never converted, so a category index 1 stays 1.
TEST_F(OldClassFileTest, EveryVersionInEitherByteOrderOpensToTheSameClass)
{
    int opened = 0;
    for (int version = OLDEST_CLASS_FILE_VERSION; version <= CLASS_FILE_VERSION; version++) {
        for (bool otherByteOrder : {false, true}) {
            const std::string name = VersionFixture(version, otherByteOrder);
            SCOPED_TRACE(name);
            ClassSnapshot expected = ExpectedAfterOpening(
                version, otherByteOrder, otherByteOrder ? "v11_be" : "v11_le");
            const uint32_t classId = gClassHeader.classUniqueId;
            std::vector<uint8_t> bytes = ReadFixture(name);
            ASSERT_FALSE(bytes.empty());
            EXPECT_EQ(bytes[otherByteOrder ? 0 : 1], 0);

            FillOtherClass();
            TestPlatform().messageBoxes.clear();
            ASSERT_TRUE(CopyStringSafe(gClassPath, ("C:\\classes\\" + name.substr(9)).c_str()));
            gFileClassId = 12345;
            ASSERT_EQ(Decode(bytes), 0);
            EXPECT_EQ(DescribeDifference(expected, TakeClassSnapshot()), "");
            // The id the file holds: a version-11 file holds none, whatever the class is given.
            ASSERT_NE(classId, 0u);
            EXPECT_EQ(gFileClassId, version == 11 ? 0u : classId);
            if (version <= 19) {
                ExpectOneMessage(CONVERTED_CLASS_MESSAGE, "Open", MSGBOX_ICONINFORMATION);
            } else {
                EXPECT_TRUE(TestPlatform().messageBoxes.empty());
            }
            opened++;
        }
    }
    EXPECT_EQ(opened, 22);
}

// Spot checks of what the table compares, so that a failure there reads plainly.
TEST_F(OldClassFileTest, SwappedFilesKeepTheirNumbersAndTexts)
{
    for (int version : {11, 17, 20}) {
        SCOPED_TRACE(version);
        FillOtherClass();
        ASSERT_EQ(Decode(ReadFixture(VersionFixture(version, true))), 0);
        EXPECT_EQ(gClassHeader.finalExamWeight, 0x0102);
        EXPECT_EQ(gAssignments[0][2].category, 2u);
        EXPECT_EQ(gAssignments[0][2].pointsPossible, 26u);
        EXPECT_EQ(gAssignments[0][120].category, 1u);   // not in any of these files
        EXPECT_EQ(gAssignments[5][0].category, 1u);
        EXPECT_STREQ(gCategorySets[0].categories[0].name, "cat0");
        EXPECT_EQ(gAttendanceCodes[0].amount, -20);
        EXPECT_EQ(gTermDates[1].start, 3871022400u + 60 * SECONDS_PER_DAY);
        if (version >= 17) {
            EXPECT_EQ(gPageSettings.left, 70000u);
            EXPECT_EQ(gPageSettings.bottom, 0x01020304u);
        }
        if (version >= 20) {
            EXPECT_EQ(gEmailSettings.port, -465);
            EXPECT_STREQ(gEmailSettings.user, "eu0");
            EXPECT_EQ(gAttendanceOptions.flags, 0x0301);
            EXPECT_EQ(gAttendanceOptions.deduction, -25);
        } else {
            EXPECT_EQ(gEmailSettings.port, 25);
        }
    }
}

TEST_F(OldClassFileTest, OldScoreCodesBecomeTheFirstSpecialScores)
{
    // Student 0, term 0, slot 0 holds the first special score (-20); versions up to 14
    // stored it as -2, the old "exc".
    std::vector<uint8_t> v14 = ReadFixture(VersionFixture(14, false));
    ASSERT_EQ(Decode(v14), 0);
    EXPECT_EQ(static_cast<int16_t>(gScores[0][0][0]), -20);
    EXPECT_STREQ(gSpecialScores[0].text, "Exc");

    ResetToNewClass();
    gScores[0][0][0] = static_cast<ScoreValue>(-2);
    gScores[249][5][149] = static_cast<ScoreValue>(-4);
    gScores[100][3][77] = static_cast<ScoreValue>(-6);
    gScores[1][0][0] = static_cast<ScoreValue>(-7);
    gScores[1][0][1] = 2;
    ConvertOldScoreCodes();
    EXPECT_EQ(static_cast<int16_t>(gScores[0][0][0]), -20);
    EXPECT_EQ(static_cast<int16_t>(gScores[249][5][149]), -19);
    EXPECT_EQ(static_cast<int16_t>(gScores[100][3][77]), -18);
    EXPECT_EQ(static_cast<int16_t>(gScores[1][0][0]), -7);
    EXPECT_EQ(gScores[1][0][1], 2u);
    EXPECT_EQ(gScores[2][0][0], SCORE_EMPTY);
}

// A class of two semesters with the final exam in the semester: a file of the other byte
// order counts the exam in the term, one of this byte order keeps the semester.
TEST_F(OldClassFileTest, SwappedSemesterClassesCountTheFinalExamInTheTerm)
{
    ASSERT_EQ(Decode(ReadFixture("semesters_v21_le.tbk")), 0);
    EXPECT_EQ(gClassHeader.lastTermIndex, LAYOUT_SEMESTERS);
    EXPECT_EQ(gClassHeader.finalExamMode, FINAL_EXAM_IN_SEMESTER);
    ASSERT_EQ(Decode(ReadFixture("semesters_v21_be.tbk")), 0);
    EXPECT_EQ(gClassHeader.lastTermIndex, LAYOUT_SEMESTERS);
    EXPECT_EQ(gClassHeader.finalExamMode, FINAL_EXAM_IN_TERM);
    // Quarters keep the mode in either byte order.
    ASSERT_EQ(Decode(ReadFixture(VersionFixture(21, true))), 0);
    EXPECT_EQ(gClassHeader.finalExamMode, FINAL_EXAM_IN_SEMESTER);
}

// A file that ends early is refused at any point, in every version and byte order, and
// leaves a new class; the reader never reads past the bytes it has.
TEST_F(OldClassFileTest, FilesCutShortAreRefusedWithANewClass)
{
    const ClassSnapshot newClass = NewClassAfterOtherClass();
    for (int version = OLDEST_CLASS_FILE_VERSION; version <= CLASS_FILE_VERSION; version++) {
        for (bool otherByteOrder : {false, true}) {
            const std::string name = VersionFixture(version, otherByteOrder);
            std::vector<uint8_t> whole = ReadFixture(name);
            ASSERT_GT(whole.size(), 1000u) << name;
            for (size_t cut : {size_t(2), size_t(9), size_t(203), whole.size() / 3,
                               whole.size() / 2, whole.size() - 361, whole.size() - 1}) {
                SCOPED_TRACE(name + " cut at " + std::to_string(cut));
                FillOtherClass();
                TestPlatform().messageBoxes.clear();
                gFileClassId = 12345;
                EXPECT_EQ(Decode(std::vector<uint8_t>(whole.begin(), whole.begin() + cut)), 1);
                ExpectOneMessage(CORRUPTED_CLASS_MESSAGE, "Open", MSGBOX_ICONSTOP);
                ASSERT_EQ(DescribeDifference(newClass, TakeClassSnapshot()), "");
                EXPECT_EQ(gFileClassId, 0u) << "no file was read";
            }
        }
    }
}

// A protected class of an older version, or of the other byte order, asks with its hash
// (converted from the length-prefixed text) before anything of the open class changes.
TEST_F(OldClassFileTest, ProtectedOldClassesAskFirst)
{
    struct Case {
        int version;
        bool otherByteOrder;
    } cases[] = {{12, false}, {14, true}, {17, true}, {19, true}};
    const ClassSnapshot newClass = NewClassAfterOtherClass();
    for (const Case& c : cases) {
        SCOPED_TRACE(VersionFixture(c.version, c.otherByteOrder));
        std::vector<uint8_t> bytes = ReadFixture(VersionFixture(c.version, c.otherByteOrder));
        uint8_t* hash = &bytes[2 + offsetof(ClassHeader, passwordHash)];
        if (c.otherByteOrder)
            memcpy(hash, "\x09" "537219012", 10);
        else
            memcpy(hash, "537219012", 10);

        static std::string seenHash, seenSchool;
        gPasswordPrompt = [](OwnerWindow) {
            seenHash = gOpenedPasswordHash;
            seenSchool = gClassHeader.school;
            return 0;
        };
        FillOtherClass();
        TestPlatform().messageBoxes.clear();
        EXPECT_EQ(Decode(bytes), 1);
        EXPECT_EQ(seenHash, "537219012");
        EXPECT_EQ(seenSchool, "The class open before");
        EXPECT_TRUE(TestPlatform().messageBoxes.empty());
        EXPECT_EQ(DescribeDifference(newClass, TakeClassSnapshot()), "");

        gPasswordPrompt = [](OwnerWindow) { return 1; };
        EXPECT_EQ(Decode(bytes), 0);
        EXPECT_STREQ(gClassHeader.passwordHash, "537219012");
    }
}

TEST(ByteOrderTest, SwapsNumbers)
{
    EXPECT_EQ(Swap16(0x1234), 0x3412);
    EXPECT_EQ(Swap16(0x00FF), 0xFF00);
    EXPECT_EQ(Swap32(0x12345678u), 0x78563412u);
    EXPECT_EQ(Swap32(0xFF000001u), 0x010000FFu);
}

// Length-prefixed texts: empty, filling the field, and lengths the field cannot hold, which
// are cut to it instead of writing past it.
TEST(ByteOrderTest, PascalTextsBecomeZeroTerminated)
{
    struct Case {
        const char* stored;   // 6 bytes of a char[6] field
        const char* text;
    } cases[] = {
        {"\x00xxxxx", ""},
        {"\x03" "abcxx", "abc"},
        {"\x05" "abcde", "abcde"},
        {"\x06" "abcde", "abcde"},
        {"\xff" "abcde", "abcde"},
    };
    for (const Case& c : cases) {
        // One byte past the field shows any write beyond it.
        char field[7];
        memcpy(field, c.stored, 6);
        field[6] = '!';
        PascalToCString(field, 6);
        EXPECT_STREQ(field, c.text);
        EXPECT_EQ(field[6], '!');
    }
}

// A record of the other byte order, field by field: texts length-prefixed, numbers swapped,
// the attendance flags word kept as stored.
TEST(ByteOrderTest, ConvertsARecordFieldByField)
{
    uint8_t code[12] = {2, 'A', 'b', 0, 0, 0, 0x12, 0x34, 0x00, 0x02, 0xFF, 0xEC};
    ConvertRecordByteOrder(code, ATTENDANCE_CODE_LAYOUT);
    AttendanceCode converted;
    memcpy(&converted, code, sizeof converted);
    EXPECT_STREQ(converted.text, "Ab");
    EXPECT_EQ(converted.reserved, 0x1234);
    EXPECT_EQ(converted.kind, ATTENDANCE_TARDY);
    EXPECT_EQ(converted.amount, -20);

    uint8_t options[6] = {0x01, 0x03, 0x00, 0x03, 0xFF, 0xE7};
    ConvertRecordByteOrder(options, ATTENDANCE_OPTIONS_LAYOUT);
    AttendanceOptions attendance;
    memcpy(&attendance, options, sizeof attendance);
    EXPECT_EQ(attendance.flags, 0x0301);
    EXPECT_EQ(attendance.allowance, 3);
    EXPECT_EQ(attendance.deduction, -25);
}

class OldDefaultsTest : public ModelTest {};

TEST_F(OldDefaultsTest, SeatingSizeFollowsTheNumberOfStudents)
{
    struct Case {
        int students;
        uint16_t size;
    } cases[] = {{0, 1}, {1, 2}, {3, 2}, {4, 3}, {30, 6}, {35, 6}, {36, 7}, {250, 16}};
    for (const Case& c : cases) {
        ResetToNewClass();
        for (int s = 0; s < c.students; s++)
            strcpy(gStudents[s].name, "Pupil, A");
        SetDefaultSeatingSize();
        EXPECT_EQ(gSeatingChart.rows, c.size) << c.students;
        EXPECT_EQ(gSeatingChart.columns, c.size) << c.students;
    }
}

// Assignments fall on their own term's class days in order, on the weekdays of the file's
// year start (not of whatever class or term was open before); those past the term's last
// class day stay on it, and a term without class days keeps its start.
TEST_F(OldDefaultsTest, AssignmentDatesFollowTheClassDaysOfTheirTerm)
{
    const Date1904 start = Noon(2026, 8, 31);   // a Monday
    gTermDates[0] = {start, start + 13 * SECONDS_PER_DAY};
    gTermDates[1] = {start + 20 * SECONDS_PER_DAY, start + 40 * SECONDS_PER_DAY};
    // A term that ends before the year starts (here: no end at all) has no days.
    gTermDates[2] = {start + 50 * SECONDS_PER_DAY, 0};
    gYearStartWeekday = 1;   // the new-class reset's Tuesday
    const uint8_t weekdays[7] = {1, 1, 1, 1, 1, 0, 0};
    memcpy(gSchoolWeek, weekdays, sizeof gSchoolWeek);
    gCurrentTerm = 3;        // the term shown before the open
    for (int a : {0, 4, 5, 9, 10, 30})
        strcpy(gAssignments[0][a].name, "Quiz");
    for (int a : {0, 5, 14, 20})
        strcpy(gAssignments[1][a].name, "Test");
    strcpy(gAssignments[2][3].name, "Essay");
    const Date1904 unnamed = gAssignmentDates[0][1];

    SetDefaultAssignmentDates();
    // Class days of term 0: slots 0-4 and 7-11, then the last one again.
    EXPECT_EQ(gAssignmentDates[0][0], start);
    EXPECT_EQ(gAssignmentDates[0][4], start + 4 * SECONDS_PER_DAY);
    EXPECT_EQ(gAssignmentDates[0][5], start + 7 * SECONDS_PER_DAY);
    EXPECT_EQ(gAssignmentDates[0][9], start + 11 * SECONDS_PER_DAY);
    EXPECT_EQ(gAssignmentDates[0][10], start + 11 * SECONDS_PER_DAY);
    EXPECT_EQ(gAssignmentDates[0][30], start + 11 * SECONDS_PER_DAY);
    // Term 1 starts on a Sunday: its class days are slots 21-25, 28-32 and 35-39.
    EXPECT_EQ(gAssignmentDates[1][0], start + 21 * SECONDS_PER_DAY);
    EXPECT_EQ(gAssignmentDates[1][5], start + 28 * SECONDS_PER_DAY);
    EXPECT_EQ(gAssignmentDates[1][14], start + 39 * SECONDS_PER_DAY);
    EXPECT_EQ(gAssignmentDates[1][20], start + 39 * SECONDS_PER_DAY);
    EXPECT_EQ(gAssignmentDates[2][3], gTermDates[2].start);
    EXPECT_EQ(gAssignmentDates[0][1], unnamed);
    for (int t : {0, 1}) {
        for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
            if (gAssignments[t][a].name[0] != 0) {
                EXPECT_LT(MondayFirstWeekday(gAssignmentDates[t][a]), 5) << t << "/" << a;
            }
        }
    }
    // The file's weekday stays, and the term shown keeps its own columns.
    EXPECT_EQ(gYearStartWeekday, 0u);
    EXPECT_EQ(gCurrentTerm, 3);
}

}  // namespace
