// The clipboard records of a student row and an assignment column: a slot packed and unpacked
// elsewhere comes back value for value, the record's bytes stand where the format puts them,
// the seat is taken or given anew, and blocks that no class can have written are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/model/transfer_records.h"
#include "tests/model/class_pattern.h"
#include "tests/model/model_test.h"

namespace {

class TransferRecordsTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        FillPatternClass(PATTERN_SMALL);
    }
};

template <typename T>
T ReadAt(const void* record, size_t offset)
{
    T value;
    memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
    return value;
}

std::vector<uint8_t> BytesOf(const void* record, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    return std::vector<uint8_t>(bytes, bytes + size);
}

TEST_F(TransferRecordsTest, AStudentTravelsWithEverythingTheClassKeepsOfHim)
{
    const int from = 1;
    gScores[from][2][7] = SCORE_EMPTY;
    gScores[from][0][3] = static_cast<ScoreValue>(-20);   // a special score code
    strcpy(gStudentEmails[from].recipients, "parent@example.org");
    strcpy(gStudentComments[from][5], "Sixth term comment");
    gAttendance[from][359] = 2;
    PackStudentRecord(from);

    const StudentTransferRecord& r = gStudentTransfer;
    EXPECT_STREQ(reinterpret_cast<const char*>(&r) + 16, gStudents[from].name);
    EXPECT_STREQ(reinterpret_cast<const char*>(&r) + 48, "parent@example.org");
    EXPECT_STREQ(reinterpret_cast<const char*>(&r) + 560 + 5 * 256, "Sixth term comment");
    EXPECT_EQ(ReadAt<int32_t>(&r, 2996 + (2 * 150 + 7) * 4), -1);
    EXPECT_EQ(ReadAt<int32_t>(&r, 2996 + 3 * 4), -20);
    EXPECT_EQ(ReadAt<uint8_t>(&r, 6604 + 359), 2);
    int row, column;
    FindSeatOfStudent(from, &row, &column);
    EXPECT_EQ(ReadAt<int32_t>(&r, 6596), row);
    EXPECT_EQ(ReadAt<int32_t>(&r, 6600), column);

    // Into another class: every carried table of the slot as it was.
    Student student = gStudents[from];
    StudentEmail email = gStudentEmails[from];
    std::vector<uint8_t> scores = BytesOf(gScores[from], sizeof gScores[from]);
    std::vector<uint8_t> marks = BytesOf(gScoreFootnotes[from], sizeof gScoreFootnotes[from]);
    std::vector<uint8_t> comments = BytesOf(gStudentComments[from], sizeof gStudentComments[from]);
    std::vector<uint8_t> attendance = BytesOf(gAttendance[from], sizeof gAttendance[from]);
    ResetToNewClass();
    UnpackStudentRecord(0);
    EXPECT_STREQ(gStudents[0].id, student.id);
    EXPECT_STREQ(gStudents[0].name, student.name);
    EXPECT_EQ(gScores[0][2][7], SCORE_EMPTY);
    EXPECT_EQ(BytesOf(gScores[0], sizeof gScores[0]), scores);
    EXPECT_EQ(BytesOf(gScoreFootnotes[0], sizeof gScoreFootnotes[0]), marks);
    EXPECT_EQ(BytesOf(gStudentComments[0], sizeof gStudentComments[0]), comments);
    EXPECT_EQ(BytesOf(gAttendance[0], sizeof gAttendance[0]), attendance);
    EXPECT_STREQ(gStudentEmails[0].recipients, email.recipients);
    EXPECT_STREQ(gStudentEmails[0].blindCopies, email.blindCopies);
    // The derived values are the receiving slot's, cleared for a recount.
    EXPECT_EQ(gStudents[0].gradeOverride[0], GRADE_OVERRIDE_NONE);
    EXPECT_EQ(gStudents[0].absences[0], 0);
}

TEST_F(TransferRecordsTest, TheSeatIsTakenOnlyWhenItIsInTheChartAndFree)
{
    struct Case {
        int32_t row, column;
        int16_t occupant;      // what the record's seat holds in the receiving chart
        int expectedRow, expectedColumn;
    };
    // A 6 by 6 chart; the first empty seat from the last row up is (5, 0).
    const Case cases[] = {
        {2, 3, SEAT_EMPTY, 2, 3},
        {2, 3, 0, 5, 0},                  // taken by another student
        {2, 3, SEAT_UNAVAILABLE, 5, 0},
        {6, 0, SEAT_EMPTY, 5, 0},         // a row past the chart
        {0, 6, SEAT_EMPTY, 5, 0},
        {-1, -1, SEAT_EMPTY, 5, 0},
        {-5, 0, SEAT_EMPTY, 5, 0},        // negative, not -1
        {0, -2, SEAT_EMPTY, 5, 0},
    };
    for (const Case& c : cases) {
        ResetToNewClass();
        strcpy(gStudents[0].name, "Seated, Already");
        PackStudentRecord(0);
        gStudentTransfer.seatRow = c.row;
        gStudentTransfer.seatColumn = c.column;
        if (c.row >= 0 && c.row < 6 && c.column >= 0 && c.column < 6)
            gSeatingChart.seat[c.row][c.column] = c.occupant;
        UnpackStudentRecord(1);
        int row, column;
        FindSeatOfStudent(1, &row, &column);
        EXPECT_EQ(row, c.expectedRow) << c.row << "," << c.column;
        EXPECT_EQ(column, c.expectedColumn) << c.row << "," << c.column;
    }
}

TEST_F(TransferRecordsTest, AnAssignmentTravelsWithItsColumn)
{
    gCurrentTerm = 1;
    const int from = 4;
    gScores[0][1][from] = SCORE_EMPTY;
    gScores[3][1][from] = static_cast<ScoreValue>(-40);
    PackAssignmentRecord(from);
    const AssignmentTransferRecord& r = gAssignmentTransfer;
    EXPECT_STREQ(reinterpret_cast<const char*>(&r), gAssignments[1][from].name);
    EXPECT_EQ(ReadAt<int32_t>(&r, 48), gAssignments[1][from].category);
    EXPECT_EQ(ReadAt<int32_t>(&r, 52), gAssignments[1][from].pointsPossible);
    EXPECT_EQ(ReadAt<int32_t>(&r, 56), -1);
    EXPECT_EQ(ReadAt<int32_t>(&r, 56 + 3 * 4), -40);
    EXPECT_EQ(ReadAt<uint8_t>(&r, 1056 + 1), gScoreFootnotes[1][1][from]);
    EXPECT_EQ(ReadAt<uint32_t>(&r, 1308), gAssignmentDates[1][from]);

    Assignment assignment = gAssignments[1][from];
    Date1904 date = gAssignmentDates[1][from];
    std::vector<ScoreValue> scores;
    std::vector<uint8_t> marks;
    for (int s = 0; s < MAX_STUDENTS; s++) {
        scores.push_back(gScores[s][1][from]);
        marks.push_back(gScoreFootnotes[s][1][from]);
    }
    ResetToNewClass();
    gCurrentTerm = 2;
    UnpackAssignmentRecord(9);
    EXPECT_STREQ(gAssignments[2][9].name, assignment.name);
    EXPECT_EQ(gAssignments[2][9].category, assignment.category);
    EXPECT_EQ(gAssignments[2][9].pointsPossible, assignment.pointsPossible);
    EXPECT_EQ(gAssignmentDates[2][9], date);
    for (int s = 0; s < MAX_STUDENTS; s++) {
        EXPECT_EQ(gScores[s][2][9], scores[s]) << s;
        EXPECT_EQ(gScoreFootnotes[s][2][9], marks[s]) << s;
    }
}

// A sound block of each kind, changed by one value.
std::vector<uint8_t> StudentBlock()
{
    PackStudentRecord(1);
    return BytesOf(&gStudentTransfer, sizeof gStudentTransfer);
}

std::vector<uint8_t> AssignmentBlock()
{
    PackAssignmentRecord(0);
    return BytesOf(&gAssignmentTransfer, sizeof gAssignmentTransfer);
}

template <typename T>
void WriteAt(std::vector<uint8_t>& block, size_t offset, T value)
{
    memcpy(block.data() + offset, &value, sizeof value);
}

TEST_F(TransferRecordsTest, BlocksNoClassCanHaveWrittenAreRefusedAndChangeNothing)
{
    struct Case {
        const char* what;
        bool student;
        size_t offset;      // the byte changed
        int32_t value;
        size_t width;       // 1 or 4 bytes
        int cut;            // bytes taken off the block's end
    };
    const Case cases[] = {
        {"short student block", true, 0, 0, 0, 1},
        {"empty student block", true, 0, 0, 0, static_cast<int>(sizeof(StudentTransferRecord))},
        {"footnote mark 9", true, 2096 + 17, 9, 1, 0},
        {"footnote mark 8", true, 2096 + 899, 8, 1, 0},
        {"attendance code 8", true, 6604 + 100, 8, 1, 0},
        {"attendance code 0xFE", true, 6604 + 359, 0xFE, 1, 0},
        {"short assignment block", false, 0, 0, 0, 1},
        {"category 12", false, 48, 12, 4, 0},
        {"category -1", false, 48, -1, 4, 0},
        {"points 65536", false, 52, 65536, 4, 0},
        {"points -1", false, 52, -1, 4, 0},
        {"assignment footnote mark 9", false, 1056 + 249, 9, 1, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> block = c.student ? StudentBlock() : AssignmentBlock();
        if (c.width == 1)
            block[c.offset] = static_cast<uint8_t>(c.value);
        else if (c.width == 4)
            WriteAt(block, c.offset, c.value);
        block.resize(block.size() - c.cut);
        // What the buffer held before stays.
        PackStudentRecord(2);
        PackAssignmentRecord(3);
        std::vector<uint8_t> student = BytesOf(&gStudentTransfer, sizeof gStudentTransfer);
        std::vector<uint8_t> assignment =
            BytesOf(&gAssignmentTransfer, sizeof gAssignmentTransfer);
        bool taken = c.student ? TakeStudentRecord(block.data(), block.size())
                               : TakeAssignmentRecord(block.data(), block.size());
        EXPECT_FALSE(taken) << c.what;
        EXPECT_EQ(BytesOf(&gStudentTransfer, sizeof gStudentTransfer), student) << c.what;
        EXPECT_EQ(BytesOf(&gAssignmentTransfer, sizeof gAssignmentTransfer), assignment)
            << c.what;
    }
}

TEST_F(TransferRecordsTest, SoundBlocksAreTakenAndUnterminatedTextsCutToTheirFields)
{
    std::vector<uint8_t> block = StudentBlock();
    memset(block.data(), 'I', 16);
    memset(block.data() + 16, 'N', 32);
    memset(block.data() + 560 + 256, 'C', 256);
    block.push_back(0x55);   // a block the system rounded up
    ASSERT_TRUE(TakeStudentRecord(block.data(), block.size()));
    UnpackStudentRecord(7);
    EXPECT_EQ(std::string(gStudents[7].id), std::string(15, 'I'));
    EXPECT_EQ(std::string(gStudents[7].name), std::string(31, 'N'));
    EXPECT_EQ(std::string(gStudentComments[7][1]), std::string(255, 'C'));

    std::vector<uint8_t> column = AssignmentBlock();
    memset(column.data(), 'A', 48);
    WriteAt<int32_t>(column, 48, 11);
    WriteAt<int32_t>(column, 52, 1000);
    ASSERT_TRUE(TakeAssignmentRecord(column.data(), column.size()));
    UnpackAssignmentRecord(8);
    EXPECT_EQ(std::string(gAssignments[0][8].name), std::string(47, 'A'));
    EXPECT_EQ(gAssignments[0][8].category, 11);
    EXPECT_EQ(gAssignments[0][8].pointsPossible, 1000);
}

// A student block without a name from another program is taken as a student under the
// stand-in name when it holds anything of one, as a class file's slot is: an ID, an address,
// a comment, a footnote mark, a score (a code too), an attendance mark. A block that holds
// nothing, or only a seat, stays without a name; so does a blank score written as 65535.
TEST_F(TransferRecordsTest, ABlockWithoutANameIsAStudentWhenItHoldsAnythingOfOne)
{
    struct Case {
        const char* what;
        size_t offset;
        int width;
        int32_t value;
        const char* name;
    };
    const Case cases[] = {
        {"nothing", 0, 0, 0, ""},
        {"an ID", 0, 1, '7', "(unnamed), ID 7"},
        {"a recipient", 48, 1, 'a', "(unnamed)"},
        {"a blind copy", 304, 1, 'b', "(unnamed)"},
        {"a comment of the last term", 560 + 5 * 256, 1, 'c', "(unnamed)"},
        {"a footnote mark", 2096 + 2 * 150 + 9, 1, 0, "(unnamed)"},
        {"a score", 2996 + (3 * 150 + 149) * 4, 4, 0, "(unnamed)"},
        {"an excused score", 2996, 4, -2, "(unnamed)"},
        {"a blank score written as 65535", 2996 + 4, 4, 0xFFFF, ""},
        {"an attendance mark", 6604 + 359, 1, 7, "(unnamed)"},
        {"a seat", 6596, 4, 0, ""},
    };
    PackStudentRecord(200);   // a slot that holds nothing
    const std::vector<uint8_t> empty = BytesOf(&gStudentTransfer, sizeof gStudentTransfer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> block = empty;
        if (c.width == 1)
            block[c.offset] = static_cast<uint8_t>(c.value);
        else if (c.width == 4)
            WriteAt(block, c.offset, c.value);
        if (c.offset == 6596)
            WriteAt<int32_t>(block, 6600, 0);
        ASSERT_TRUE(TakeStudentRecord(block.data(), block.size()));
        EXPECT_STREQ(gStudentTransfer.name, c.name);
        UnpackStudentRecord(9);
        EXPECT_STREQ(gStudents[9].name, c.name);
    }
}

// A class file may hold points possible past what the points field takes: such a column
// is what a class holds, so a cut of it must paste back whole.
TEST_F(TransferRecordsTest, AColumnWithMorePointsThanTypedTravelsWhole)
{
    for (uint16_t points : {uint16_t(1001), uint16_t(4000), uint16_t(65535)}) {
        SCOPED_TRACE(points);
        gAssignments[0][3].pointsPossible = points;
        PackAssignmentRecord(3);
        std::vector<uint8_t> block = BytesOf(&gAssignmentTransfer, sizeof gAssignmentTransfer);
        ClearAssignmentSlot(0, 3);
        ASSERT_TRUE(TakeAssignmentRecord(block.data(), block.size()));
        UnpackAssignmentRecord(9);
        EXPECT_EQ(gAssignments[0][9].pointsPossible, points);
    }
}

}  // namespace
