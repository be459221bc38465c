/*
 * Checks how student IDs are made: an existing ID with enough letters and digits serves as a
 * pattern, each letter and digit of a pattern is replaced by a value from a supplied generator,
 * and generating for a class draws again whenever another student already holds the result. The
 * scripted generator lets each expected character be traced back to its draw.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/model/student_ids.h"
#include "app/model/text_utils.h"
#include "tests/model/model_test.h"

namespace {

// A generator that gives the scripted draws in order, over and over.
std::vector<int> gDraws;
size_t gNextDraw;

// Cycles through the script: with four scripted draws, the fifth call returns the first again.
int ScriptedDraw()
{
    int draw = gDraws[gNextDraw % gDraws.size()];
    gNextDraw++;
    return draw;
}

void ScriptDraws(const std::vector<int>& draws)
{
    gDraws = draws;
    gNextDraw = 0;
}

std::string PatternOf(const char* id)
{
    char pattern[STUDENT_ID_SIZE];
    MakeIdPattern(id, pattern);
    return pattern;
}

// An ID with at least four letters or digits is its own pattern, separators included; with fewer,
// as "ab1" or "--__--", the pattern falls back to four digits.
TEST(StudentIdPattern, FourLettersAndDigitsMakeAPattern)
{
    struct Case {
        const char* id;
        const char* pattern;
    } cases[] = {
        {"A12-b", "A12-b"}, {"ab12", "ab12"}, {"X-1-2-3", "X-1-2-3"},
        {"12", "9999"}, {"", "9999"}, {"ab1", "9999"}, {"--__--", "9999"},
        {"123456789012345", "123456789012345"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PatternOf(c.id), c.pattern) << c.id;
}

TEST(StudentIdPattern, DigitsAndLettersAreDrawnOtherCharactersKept)
{
    // 'A' takes 3 ("D"), '1' 17 % 10, '2' 12 % 10, '-' nothing, 'b' 51 % 26.
    ScriptDraws({3, 17, 12, 51});
    char id[STUDENT_ID_SIZE];
    DrawIdFromPattern("A12-b", id, ScriptedDraw);
    EXPECT_STREQ(id, "D72-z");
    EXPECT_EQ(gNextDraw, 4u);
}

class GenerateIdsTest : public ModelTest {
protected:
    void AddStudents(int count)
    {
        for (int s = 0; s < count; s++)
            CopyStringSafe(gStudents[s].name, ("Student " + std::to_string(s)).c_str());
    }
};

TEST_F(GenerateIdsTest, AnIdAnotherStudentHasIsDrawnAgain)
{
    AddStudents(3);
    CopyStringSafe(gStudents[0].id, "12");
    // Student 0 draws 1234; student 1 draws 1234 again, then 5678; student 2 draws 1234,
    // then 5678, then 9012.
    ScriptDraws({1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2});
    GenerateStudentIds(ScriptedDraw);
    EXPECT_STREQ(gStudents[0].id, "1234");
    EXPECT_STREQ(gStudents[1].id, "5678");
    EXPECT_STREQ(gStudents[2].id, "9012");
}

TEST_F(GenerateIdsTest, EveryNamedSlotGetsAnIdAndEmptySlotsKeepTheirs)
{
    // Slot 0's "Q7-xy" uses draws 0 to 3 ('Q' to 'A', '7' to '1', 'x' to 'c', 'y' to 'd'). Slot 1
    // has no ID yet gets the same shape from draws 4 to 7. Nameless slot 2 uses no draw and keeps
    // its ID, and slot 3, past the gap, is still given one.
    AddStudents(2);
    CopyStringSafe(gStudents[0].id, "Q7-xy");
    CopyStringSafe(gStudents[3].name, "After, The Gap");
    CopyStringSafe(gStudents[2].id, "kept");
    ScriptDraws({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    GenerateStudentIds(ScriptedDraw);
    EXPECT_STREQ(gStudents[0].id, "A1-cd");
    EXPECT_STREQ(gStudents[1].id, "E5-gh");
    EXPECT_STREQ(gStudents[2].id, "kept");
    EXPECT_STREQ(gStudents[3].id, "I9-kl");
}

TEST_F(GenerateIdsTest, AFullClassGetsDistinctIds)
{
    AddStudents(MAX_STUDENTS);
    srand(7);
    // With no IDs, every pattern is four digits, and the redraw on a clash must leave all
    // MAX_STUDENTS IDs distinct.
    GenerateStudentIds(rand);
    std::set<std::string> ids;
    for (int s = 0; s < MAX_STUDENTS; s++) {
        const char* id = gStudents[s].id;
        ASSERT_EQ(strlen(id), 4u) << s;
        for (int i = 0; i < 4; i++)
            ASSERT_TRUE(id[i] >= '0' && id[i] <= '9') << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), size_t(MAX_STUDENTS));
}

}  // namespace
