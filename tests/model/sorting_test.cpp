#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/model/calendar.h"
#include "app/model/grade_engine.h"
#include "app/model/sorting.h"
#include "app/model/text_utils.h"
#include "tests/model/model_test.h"

namespace {

class SortingTest : public ModelTest {
protected:
    // Students in slots 0.. with the given names; each slot's tables are marked with the
    // slot it started in, so that every table can be followed through a sort.
    void AddStudents(const std::vector<const char*>& names)
    {
        for (size_t i = 0; i < names.size(); i++) {
            int s = static_cast<int>(i);
            CopyStringSafe(gStudents[s].name, names[i]);
            MarkStudent(s, s);
        }
    }

    void MarkStudent(int slot, int mark)
    {
        CopyStringSafe(gStudents[slot].id, ("ID" + std::to_string(mark)).c_str());
        gScores[slot][5][149] = static_cast<ScoreValue>(mark);
        gScoreFootnotes[slot][2][0] = static_cast<uint8_t>(mark);
        gAttendance[slot][359] = static_cast<uint8_t>(mark);
        CopyStringSafe(gStudentComments[slot][4], ("comment " + std::to_string(mark)).c_str());
        CopyStringSafe(gStudentEmails[slot].recipients, ("to" + std::to_string(mark)).c_str());
        gAttendanceTallies[slot][1][2] = static_cast<uint32_t>(mark);
        gStudents[slot].gradeCache[3] = static_cast<uint16_t>(mark);
        gDroppedScoreMarks[slot][3][7] = static_cast<uint8_t>(mark);
    }

    // The starting slot of the student now in slot, checked against every table.
    int MarkOf(int slot)
    {
        int mark = gScores[slot][5][149];
        EXPECT_EQ(gScoreFootnotes[slot][2][0], mark) << "slot " << slot;
        EXPECT_EQ(gAttendance[slot][359], mark) << "slot " << slot;
        EXPECT_EQ(std::string(gStudentComments[slot][4]), "comment " + std::to_string(mark));
        EXPECT_EQ(std::string(gStudentEmails[slot].recipients), "to" + std::to_string(mark));
        EXPECT_EQ(gAttendanceTallies[slot][1][2], static_cast<uint32_t>(mark));
        EXPECT_EQ(gStudents[slot].gradeCache[3], mark);
        EXPECT_EQ(gDroppedScoreMarks[slot][3][7], mark) << "slot " << slot;
        return mark;
    }

    std::vector<int> Marks(int count)
    {
        std::vector<int> marks;
        for (int s = 0; s < count; s++)
            marks.push_back(MarkOf(s));
        return marks;
    }

    void AddAssignment(int slot, const char* name, int category, Date1904 date)
    {
        int t = gCurrentTerm;
        CopyStringSafe(gAssignments[t][slot].name, name);
        gAssignments[t][slot].category = static_cast<uint16_t>(category);
        gAssignments[t][slot].pointsPossible = 10;
        gAssignmentDates[t][slot] = date;
        // Each student's score and footnote mark the column.
        for (int s = 0; s < MAX_STUDENTS; s++) {
            gScores[s][t][slot] = static_cast<ScoreValue>(slot * 10);
            gScoreFootnotes[s][t][slot] = static_cast<uint8_t>(slot);
        }
    }

    std::vector<std::string> AssignmentNames(int count)
    {
        std::vector<std::string> names;
        for (int a = 0; a < count; a++)
            names.push_back(gAssignments[gCurrentTerm][a].name);
        return names;
    }

    // The starting slot of the assignment now in slot, by its scores and footnote marks.
    int ColumnOf(int slot)
    {
        int t = gCurrentTerm;
        int mark = gScoreFootnotes[0][t][slot];
        EXPECT_EQ(gScores[249][t][slot], mark * 10) << "slot " << slot;
        EXPECT_EQ(gScoreFootnotes[249][t][slot], mark) << "slot " << slot;
        return mark;
    }
};

TEST_F(SortingTest, StudentsById)
{
    AddStudents({"A", "B", "C", "D", "E"});
    const char* ids[] = {"9", "", "10", "A", "10"};
    for (int s = 0; s < 5; s++)
        CopyStringSafe(gStudents[s].id, ids[s]);
    gClassModified = 0;
    SortStudentsById();
    // Byte order, not numeric; the empty ID last; equal IDs keep their order.
    const char* sorted[] = {"10", "10", "9", "A", ""};
    for (int s = 0; s < 5; s++)
        EXPECT_STREQ(gStudents[s].id, sorted[s]) << "slot " << s;
    EXPECT_STREQ(gStudents[0].name, "C");
    EXPECT_STREQ(gStudents[1].name, "E");
    EXPECT_EQ(gClassModified, 1u);

    // Nothing out of order: nothing marked.
    gClassModified = 0;
    SortStudentsById();
    EXPECT_EQ(gClassModified, 0u);
}

TEST_F(SortingTest, StudentsByNameCarryEveryTable)
{
    AddStudents({"Smith, Ann", "brown, Zoe", "Ann Smith", "Cher", "Adams, Ben"});
    // A student after the first empty name takes no part.
    CopyStringSafe(gStudents[6].name, "Aaron, Al");
    gSeatingChart.seat[0][0] = 0;
    gSeatingChart.seat[2][5] = 4;
    gSeatingChart.seat[5][5] = 3;
    // Outside the rows in use: it keeps its student for when the chart grows again.
    gSeatingChart.seat[6][0] = 4;
    SortStudentsByName();
    const char* names[] = {"Adams, Ben", "brown, Zoe", "Cher", "Smith, Ann", "Ann Smith"};
    for (int s = 0; s < 5; s++)
        EXPECT_STREQ(gStudents[s].name, names[s]) << "slot " << s;
    EXPECT_EQ(Marks(5), (std::vector<int>{4, 1, 3, 0, 2}));
    EXPECT_STREQ(gStudents[6].name, "Aaron, Al");
    EXPECT_STREQ(gStudents[0].id, "ID4");
    // Seats follow their students.
    EXPECT_EQ(gSeatingChart.seat[0][0], 3);
    EXPECT_EQ(gSeatingChart.seat[2][5], 0);
    EXPECT_EQ(gSeatingChart.seat[5][5], 2);
    EXPECT_EQ(gSeatingChart.seat[6][0], 0);
}

// Names go in the order of the user's collation, as the platform gives it: here a scripted
// one that puts the accented name beside its plain letters.
TEST_F(SortingTest, StudentsByNameInTheUsersCollation)
{
    AddStudents({"Zeller, Ann", "\xC1vila, Bo", "Adams, Cy", "Olsen, Di"});
    TestPlatform().collation = {"Adams, Cy", "\xC1vila, Bo", "Olsen, Di", "Zeller, Ann"};
    SortStudentsByName();
    EXPECT_EQ(Marks(4), (std::vector<int>{2, 1, 3, 0}));
}

TEST_F(SortingTest, StudentsByGrade)
{
    AddStudents({"A", "B", "C", "D"});
    gStudents[0].gradeOverride[0] = 900;
    gStudents[2].gradeOverride[0] = 950;
    gStudents[3].gradeOverride[0] = 900;
    SortStudentsByGrade();
    // Highest first, blank last, equal grades in their order.
    EXPECT_EQ(Marks(4), (std::vector<int>{2, 0, 3, 1}));
    EXPECT_EQ(GetTermGrade(0, 0), 950);
    EXPECT_EQ(GetTermGrade(0, 3), GRADE_NONE);

    // The current term's grades decide, cached averages included.
    gCurrentTerm = 1;
    for (int s = 0; s < 4; s++)
        gStudents[s].gradeCache[1] = static_cast<uint16_t>(100 * s);
    SortStudentsByGrade();
    EXPECT_EQ(GetTermGrade(1, 0), 300);
    EXPECT_EQ(GetTermGrade(1, 3), 0);
}

TEST_F(SortingTest, AssignmentsByDateNameAndCategory)
{
    CopyStringSafe(gStudents[0].name, "Pat");
    CopyStringSafe(gCategorySets[0].categories[2].name, "labs");
    AddAssignment(0, "Quiz", 1, Noon(2026, 10, 3));       // Homework
    AddAssignment(1, "essay", 0, Noon(2026, 9, 20));      // Tests
    AddAssignment(3, "Lab", 2, 0);                        // labs, no date
    AddAssignment(4, "Test", 0, Noon(2026, 9, 1));        // Tests
    AddAssignment(5, "Untitled", 7, Noon(2026, 9, 2));    // a category without a name
    // Slot 2 is unnamed: its date counts as none, and it moves with its scores.
    gAssignmentDates[0][2] = Noon(2026, 8, 1);
    for (int s = 0; s < MAX_STUDENTS; s++) {
        gScores[s][0][2] = 20;
        gScoreFootnotes[s][0][2] = 2;
    }

    SortAssignmentsByDate();
    EXPECT_EQ(AssignmentNames(6),
              (std::vector<std::string>{"Test", "Untitled", "essay", "Quiz", "", "Lab"}));
    const int dateOrder[] = {4, 5, 1, 0, 2, 3};
    for (int a = 0; a < 6; a++)
        EXPECT_EQ(ColumnOf(a), dateOrder[a]) << "slot " << a;
    EXPECT_EQ(gAssignmentDates[0][0], Noon(2026, 9, 1));
    // The sort ends with a recount: the counts and grades follow the columns, the unnamed
    // one's too (Pat has its score).
    EXPECT_EQ(gAssignmentScoreCounts[0][0], 1);
    EXPECT_EQ(gAssignmentScoreCounts[0][4], 1);
    EXPECT_EQ(gAssignmentScoreCounts[0][6], 0);
    EXPECT_NE(gStudents[0].gradeCache[0], GRADE_BLANK);

    SortAssignmentsByName();
    EXPECT_EQ(AssignmentNames(6),
              (std::vector<std::string>{"essay", "Lab", "Quiz", "Test", "Untitled", ""}));

    // By category name without case; one category keeps its order; no name last. The
    // unnamed slot now lies past the highest named one and takes no part.
    SortAssignmentsByCategory();
    EXPECT_EQ(AssignmentNames(6),
              (std::vector<std::string>{"Quiz", "Lab", "essay", "Test", "Untitled", ""}));
    const int categoryOrder[] = {0, 3, 1, 4, 5, 2};
    for (int a = 0; a < 6; a++)
        EXPECT_EQ(ColumnOf(a), categoryOrder[a]) << "slot " << a;
}

TEST_F(SortingTest, AssignmentSortsStayInTheCurrentTerm)
{
    gCurrentTerm = 2;
    AddAssignment(0, "B", 0, 0);
    AddAssignment(1, "A", 0, 0);
    CopyStringSafe(gAssignments[1][0].name, "Z");
    CopyStringSafe(gAssignments[1][1].name, "Y");
    SortAssignmentsByName();
    EXPECT_EQ(AssignmentNames(2), (std::vector<std::string>{"A", "B"}));
    EXPECT_STREQ(gAssignments[1][0].name, "Z");
    EXPECT_EQ(gCurrentTerm, 2);
}

TEST(NameFormTest, LastFirstFirstAndLast)
{
    struct Case {
        const char* name;
        const char* lastFirst;
        const char* first;
        const char* last;
    } cases[] = {
        {"Mary Ann Smith", "Smith, Mary Ann", "Mary Ann", "Smith"},
        {"Smith, Mary Ann", "Smith, Mary Ann", "Mary Ann", "Smith"},
        {"Smith,Ann", "Smith,Ann", "Ann", "Smith"},
        {"Smith,", "Smith,", "Smith,", "Smith"},
        {"Smith,   ", "Smith,   ", "Smith,   ", "Smith"},
        {"Cher", "Cher", "Cher", "Cher"},
        {"", "", "", ""},
        {"Ann Smith", "Smith, Ann", "Ann", "Smith"},
        // The form holds at most 32 characters.
        {"Maximiliana Josephina Wolfeschlegel", "Wolfeschlegel, Maximiliana Josep",
         "Maximiliana Josep", "Wolfeschlegel"},
    };
    for (const Case& c : cases) {
        char text[NAME_FORM_SIZE];
        ToLastFirstName(c.name, text, sizeof text);
        EXPECT_STREQ(text, c.lastFirst) << "\"" << c.name << "\"";
        GetFirstName(c.name, text, sizeof text);
        EXPECT_STREQ(text, c.first) << "\"" << c.name << "\"";
        GetLastName(c.name, text, sizeof text);
        EXPECT_STREQ(text, c.last) << "\"" << c.name << "\"";
    }
}

}  // namespace
