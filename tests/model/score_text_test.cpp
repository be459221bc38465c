#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "tests/model/model_test.h"

namespace {

ScoreValue Code(int code)
{
    return static_cast<ScoreValue>(code);
}

class ScoreTextTest : public ModelTest {
protected:
    // Assignment slot 0 of the current term with the given points possible.
    void SetPoints(uint16_t points)
    {
        CopyStringSafe(gAssignments[gCurrentTerm][0].name, "Quiz");
        gAssignments[gCurrentTerm][0].pointsPossible = points;
    }

    // The score cell's chain of parsers, each on its own copy of the typed text.
    ScoreValue ParseCell(const char* typed)
    {
        char text[64];
        ScoreValue score;
        CopyStringSafe(text, typed);
        if (ParseScoreText(text, MAX_CELL_POINTS, &score) != SCORE_INVALID)
            return score;
        char copy[64];
        CopyStringSafe(copy, text);
        if (ParsePercentScore(copy, 0, &score) != SCORE_INVALID)
            return score;
        CopyStringSafe(copy, text);
        if (ParsePointsOffScore(copy, 0, &score) != SCORE_INVALID)
            return score;
        if (ParseLetterGradeScore(text, 0, &score) != SCORE_INVALID)
            return score;
        return ParseRatioScore(text, 0, &score);
    }

    std::string Shown(ScoreValue score)
    {
        char text[SCORE_TEXT_SIZE];
        FormatScoreText(score, text, sizeof text);
        return text;
    }
};

TEST(ParseTenthsTest, DecimalText)
{
    struct Case {
        const char* text;
        int64_t expected;
    } cases[] = {
        {"", PARSE_FAILED}, {".", PARSE_FAILED}, {",", PARSE_FAILED},
        {"0", 0},         {"12", 120},       {"12.", 120},
        {"12,", 120},     {".5", 5},        {",5", 5},         {"12.5", 125},
        {"12,5", 125},    {"12.34", 123},   {"12.35", 124},    {"12.349", 123},   {"12.351", 124},
        {"12.3456", 123}, {"0.05", 1},      {"-5", PARSE_FAILED}, {"1 2", PARSE_FAILED},
        {"12.5a", PARSE_FAILED}, {"12.a", PARSE_FAILED},   {"12.34a", PARSE_FAILED},
        {"1.2.3", PARSE_FAILED}, {"12a", PARSE_FAILED},    {" 12", PARSE_FAILED},
        {"1e3", PARSE_FAILED},   {"\xB2", PARSE_FAILED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseTenths(c.text), c.expected) << "\"" << c.text << "\"";

    // However many digits are typed, the value stays a large positive number.
    int64_t huge = ParseTenths("99999999999999999999999999999999.9");
    EXPECT_GT(huge, int64_t(MAX_SCORE_TENTHS));
    EXPECT_GT(ParseTenths("18446744073709551616"), int64_t(MAX_SCORE_TENTHS));
}

// Typed cell texts to stored scores (through the cell's chain of parsers) and back to the
// text the cell shows.
TEST_F(ScoreTextTest, TypedTextToStoredScoreAndBack)
{
    struct Case {
        const char* typed;
        uint16_t points;
        ScoreValue stored;
        const char* shown;
    } cases[] = {
        {"12.5", 20, 125, "12.5"},
        {"  12.5\t", 20, 125, "12.5"},
        {"12,5", 20, 125, "12.5"},
        {"12.55", 20, 126, "12.6"},
        {"12.54", 20, 125, "12.5"},
        {"7", 20, 70, "7"},
        {"0", 20, 0, "0"},
        {"", 20, SCORE_EMPTY, ""},
        {"   ", 20, SCORE_EMPTY, ""},
        {"1000", 20, 10000, "1000"},
        {"Exc", 20, Code(-20), "Exc"},
        {"Abs", 20, Code(-19), "Abs"},
        {"Inc", 20, Code(-18), "Inc"},
        {"85%", 20, 170, "17"},
        {"85.5%", 20, 171, "17.1"},
        {"-10%", 20, 180, "18"},
        {"-150%", 20, 0, "0"},
        {"150%", 20, 300, "30"},
        {"-3", 20, 170, "17"},
        {"-2.5", 20, 175, "17.5"},
        {"-25", 20, 0, "0"},
        {"B", 20, 170, "17"},
        {"b-", 20, 163, "16.3"},
        {"A+", 20, 200, "20"},
        {"F", 20, 60, "6"},
        {"7/10", 20, 140, "14"},
        {"3/8", 10, 38, "3.8"},
        {"0/5", 10, 0, "0"},
        // Refused by every parser.
        {"12.5x", 20, SCORE_INVALID, nullptr},
        {"exc", 20, SCORE_INVALID, nullptr},
        {"EXC", 20, SCORE_INVALID, nullptr},
        {"1000.1", 20, SCORE_INVALID, nullptr},
        {"1001", 20, SCORE_INVALID, nullptr},
        {"5/0", 20, SCORE_INVALID, nullptr},
        {"5/", 20, SCORE_INVALID, nullptr},
        {"7/10x", 20, SCORE_INVALID, nullptr},
        {"7 / 10", 20, SCORE_INVALID, nullptr},
        {"1.5/2", 20, SCORE_INVALID, nullptr},
        {"abc%", 20, SCORE_INVALID, nullptr},
        {"-x", 20, SCORE_INVALID, nullptr},
        {"E", 20, SCORE_INVALID, nullptr},
        // A score has a digit: a sign, a mark or a dash meant as "missing" is no number.
        {"-", 20, SCORE_INVALID, nullptr},
        {"%", 20, SCORE_INVALID, nullptr},
        {"-%", 20, SCORE_INVALID, nullptr},
        {".", 20, SCORE_INVALID, nullptr},
        {",", 20, SCORE_INVALID, nullptr},
        {"-.", 20, SCORE_INVALID, nullptr},
        {".%", 20, SCORE_INVALID, nullptr},
        {"/5", 20, SCORE_INVALID, nullptr},
        {"/", 20, SCORE_INVALID, nullptr},
        {" - ", 20, SCORE_INVALID, nullptr},
        // ... while a number may start at its decimal mark.
        {"-.5", 20, 195, "19.5"},
        {".5", 20, 5, "0.5"},
        {"-.5%", 20, 199, "19.9"},
        // Numbers too large for a score are refused, never stored as a code or wrapped.
        {"99999999999999999999", 20, SCORE_INVALID, nullptr},
        {"3276.8%", 100, SCORE_INVALID, nullptr},
        {"4000%", 1000, SCORE_INVALID, nullptr},
        {"99999999999999999999%", 20, SCORE_INVALID, nullptr},
        {"3277/1", 1, SCORE_INVALID, nullptr},
        {"18446744073709551617/1", 20, SCORE_INVALID, nullptr},
        // The largest score there is still fits.
        {"3276.7%", 100, 32767, "3276.7"},
        {"32767/10", 1, 32767, "3276.7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\", " + std::to_string(c.points) +
                     " points");
        SetPoints(c.points);
        ScoreValue stored = ParseCell(c.typed);
        EXPECT_EQ(stored, c.stored);
        if (c.shown != nullptr && stored == c.stored) {
            EXPECT_EQ(Shown(stored), c.shown);
        }
    }
}

TEST_F(ScoreTextTest, ParsersStoreTheirResultAndTrimOnlyWhereTheySay)
{
    SetPoints(20);
    char text[32] = " 12.5 ";
    ScoreValue score = 1;
    EXPECT_EQ(ParseScoreText(text, 100, &score), 125);
    EXPECT_EQ(score, 125);
    EXPECT_STREQ(text, "12.5");

    CopyStringSafe(text, "-10%");
    EXPECT_EQ(ParsePercentScore(text, 0, &score), 180);
    EXPECT_STREQ(text, "010");      // the "%" removed, the "-" made "0"

    CopyStringSafe(text, "-3");
    EXPECT_EQ(ParsePointsOffScore(text, 0, &score), 170);
    EXPECT_STREQ(text, "03");

    // The later parsers take the text as it stands.
    EXPECT_EQ(ParseRatioScore(" 7/10", 0, &score), SCORE_INVALID);
    EXPECT_EQ(score, SCORE_INVALID);
    EXPECT_EQ(ParseLetterGradeScore("B ", 0, &score), SCORE_INVALID);

    // The maximum is whole points.
    CopyStringSafe(text, "100.0");
    EXPECT_EQ(ParseScoreText(text, 100, &score), 1000);
    CopyStringSafe(text, "100.05");
    EXPECT_EQ(ParseScoreText(text, 100, &score), SCORE_INVALID);
}

TEST_F(ScoreTextTest, PointsAndWholeNumberFields)
{
    struct Case {
        const char* typed;
        uint32_t maximum;
        ScoreValue points;   // ParsePointsText
        ScoreValue whole;    // ParseWholeNumber
    } cases[] = {
        {"", 100, SCORE_EMPTY, 0},
        {" 87.5 ", 100, 875, SCORE_INVALID},
        {"100", 100, 1000, 100},
        {"100.1", 100, SCORE_INVALID, SCORE_INVALID},
        {"101", 100, SCORE_INVALID, SCORE_INVALID},
        {"Exc", 100, SCORE_INVALID, SCORE_INVALID},
        {"-5", 100, SCORE_INVALID, SCORE_INVALID},
        {"12a", 100, SCORE_INVALID, SCORE_INVALID},
        {".", 100, SCORE_INVALID, SCORE_INVALID},
        {"3276.7", 5000, 32767, SCORE_INVALID},
        {"3276.8", 5000, SCORE_INVALID, SCORE_INVALID},
        {"65532", 70000, SCORE_INVALID, 65532},
        // Whole numbers that would read as the refusal or as blank are refused.
        {"65533", 70000, SCORE_INVALID, SCORE_INVALID},
        {"65535", 70000, SCORE_INVALID, SCORE_INVALID},
        {"99999999999999999999999", 70000, SCORE_INVALID, SCORE_INVALID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        char text[64];
        ScoreValue value;
        CopyStringSafe(text, c.typed);
        EXPECT_EQ(ParsePointsText(text, c.maximum, &value), c.points);
        EXPECT_EQ(value, c.points);
        CopyStringSafe(text, c.typed);
        EXPECT_EQ(ParseWholeNumber(text, c.maximum, &value), c.whole);
        EXPECT_EQ(value, c.whole);
    }
}

TEST_F(ScoreTextTest, EffectiveScoreOfEveryKindOfCode)
{
    SetPoints(20);
    CopyStringSafe(gSpecialScores[3].text, "Z");
    gSpecialScores[3].meaning = SPECIAL_ZERO_POINTS;
    CopyStringSafe(gSpecialScores[4].text, "FC");
    gSpecialScores[4].meaning = SPECIAL_FULL_CREDIT;
    CopyStringSafe(gSpecialScores[5].text, "Q");
    gSpecialScores[5].meaning = 9;
    gSpecialScores[6].meaning = SPECIAL_EXCUSED;   // slot 6 has no text

    struct Case {
        int stored;
        int32_t effective;
    } cases[] = {
        {0, 0},          {125, 125},       {32767, 32767},
        {-1, EFFECTIVE_ZERO_POINTS},       {-2, EFFECTIVE_EXCUSED},
        {-4, EFFECTIVE_EXCUSED},           {-6, EFFECTIVE_PENDING},
        {-7, 200},                         // full credit: the points possible
        {-20, EFFECTIVE_EXCUSED},          // "Exc"
        {-19, EFFECTIVE_PENDING},          // "Abs"
        {-18, EFFECTIVE_PENDING},          // "Inc"
        {-17, EFFECTIVE_ZERO_POINTS},      // "Z"
        {-16, 200},                        // "FC"
        {-15, EFFECTIVE_UNDEFINED},        // a meaning that is none
        {-14, EFFECTIVE_UNDEFINED},        // an emptied slot
        {-40, 60},                         // F: band 0 to 600, middle 300 of 20 points
        {-32, 170},                        // B: 830 to 870
        {-28, 200},                        // A+: the top letter counts 1000
        {-3, EFFECTIVE_UNDEFINED},         {-5, EFFECTIVE_UNDEFINED},
        {-12, EFFECTIVE_UNDEFINED},        {-21, EFFECTIVE_UNDEFINED},
        {-27, EFFECTIVE_UNDEFINED},        {-41, EFFECTIVE_UNDEFINED},
        {-32768, EFFECTIVE_UNDEFINED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetEffectiveScore(Code(c.stored), 0), c.effective) << "code " << c.stored;

    // A letter whose name was emptied is no definition, and the band below it reaches to
    // the next named letter.
    gGradeLetters[8][0] = 0;    // "B"
    EXPECT_EQ(GetEffectiveScore(Code(-32), 0), EFFECTIVE_UNDEFINED);
    EXPECT_EQ(GetEffectiveScore(Code(-33), 0), 167);   // B-: 800 to 870
    // A top letter starting above 1000 counts its start.
    gGradeCutoffs[11] = 1100;
    EXPECT_EQ(GetEffectiveScore(Code(-28), 0), 220);

    // The term asked for decides the points possible.
    gAssignments[2][0].pointsPossible = 50;
    EXPECT_EQ(GetEffectiveScore(Code(-7), 2, 0), 500);
    EXPECT_EQ(GetEffectiveScore(Code(-7), 0), 200);
}

TEST_F(ScoreTextTest, StoredCodesAsShown)
{
    gSpecialScores[1].text[0] = 0;
    struct Case {
        int stored;
        const char* shown;
    } cases[] = {
        {-1, ""},     {-2, "exc"},   {-4, "abs"},   {-6, "inc"},
        {-20, "Exc"}, {-19, "??"},   {-18, "Inc"},  {-13, "??"},
        {-32, "B  "}, {-33, "B- "},  {-31, "B+"},   {-40, "F  "},
        {-7, "??"},   {-5, "??"},    {-3, "??"},    {-50, "??"},
        {0, "0"},     {5, "0.5"},    {120, "12"},   {32767, "3276.7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shown(Code(c.stored)), c.shown) << "code " << c.stored;

    // A category total is a sum of tenths that may pass the range of one score.
    char text[SCORE_TEXT_SIZE];
    FormatScoreText(int32_t(98302500), text, sizeof text);
    EXPECT_STREQ(text, "9830250");
    gGradeLetters[8][0] = 0;
    EXPECT_EQ(Shown(Code(-32)), "??");
    // The text is cut to the room given.
    FormatScoreText(Code(-20), text, 3);
    EXPECT_STREQ(text, "Ex");
}

TEST(FormatTenthsTest, WholeAndFixed)
{
    struct Case {
        int32_t tenths;
        const char* plain;
        const char* fixed;
    } cases[] = {
        {0, "0", "0.0"},   {5, "0.5", "0.5"},     {120, "12", "12.0"},
        {125, "12.5", "12.5"}, {-25, "-2.5", "-2.5"}, {98302500, "9830250", "9830250.0"},
    };
    for (const Case& c : cases) {
        char text[SCORE_TEXT_SIZE];
        FormatTenths(c.tenths, text, sizeof text);
        EXPECT_STREQ(text, c.plain);
        FormatTenthsFixed(c.tenths, text, sizeof text);
        EXPECT_STREQ(text, c.fixed);
    }
}

TEST_F(ScoreTextTest, PercentAndLetterByDisplayFlags)
{
    struct Case {
        uint16_t flags;
        int32_t percent;
        const char* shown;
        const char* letter;
    } cases[] = {
        {DISPLAY_SHOW_LETTERS, 875, "87.5%", "B+"},
        {DISPLAY_SHOW_LETTERS, 870, "87.0%", "B+"},
        {DISPLAY_SHOW_LETTERS, 869, "86.9%", "B"},
        {DISPLAY_SHOW_LETTERS | DISPLAY_ROUND_PERCENTS, 875, "88%", "B+"},
        {DISPLAY_SHOW_LETTERS | DISPLAY_ROUND_PERCENTS, 870, "87%", "B+"},
        {DISPLAY_SHOW_LETTERS | DISPLAY_ROUND_PERCENTS, 869, "87%", "B+"},
        {DISPLAY_SHOW_LETTERS | DISPLAY_ROUND_PERCENTS, 864, "86%", "B"},
        {DISPLAY_SHOW_LETTERS, 900, "90.0%", "A-"},
        {DISPLAY_SHOW_LETTERS, 0, "0.0%", "F"},
        {DISPLAY_SHOW_LETTERS, 599, "59.9%", "F"},
        {DISPLAY_SHOW_LETTERS, 1250, "125.0%", "A+"},
        {DISPLAY_SHOW_LETTERS, -1, "-- ", ""},
        {DISPLAY_SHOW_LETTERS | DISPLAY_HIDE_PERCENTS, 875, "", "B+"},
        {DISPLAY_HIDE_PERCENTS | DISPLAY_ROUND_PERCENTS, -1, "-- ", ""},
        {0, 875, "87.5%", ""},
    };
    for (const Case& c : cases) {
        gClassHeader.displayFlags = static_cast<uint16_t>(0x0200 | c.flags);
        char text[SCORE_TEXT_SIZE];
        FormatPercentText(c.percent, text, sizeof text);
        EXPECT_STREQ(text, c.shown) << c.percent << " flags " << c.flags;
        FormatLetterGrade(c.percent, text, sizeof text);
        EXPECT_STREQ(text, c.letter) << c.percent << " flags " << c.flags;
    }

    // Unused cutoffs are skipped, whatever their place.
    gClassHeader.displayFlags = DISPLAY_SHOW_LETTERS;
    gGradeCutoffs[11] = 65535;
    char text[SCORE_TEXT_SIZE];
    FormatLetterGrade(990, text, sizeof text);
    EXPECT_STREQ(text, "A");
}

// A whole percent, and the letter beside it, is rounded once from the exact value: 172.9 of
// 200 points is 86.45 %, shown 86.5 % in tenths but 86 % and B whole, never 87 % and B+ from
// the tenths. A percent already in whole tenths rounds as it is.
TEST_F(ScoreTextTest, WholePercentsRoundOnceFromTheExactValue)
{
    struct Case {
        ExactPercent percent;
        int32_t tenths, whole;
        const char* shown;
        const char* letter;
    } cases[] = {
        {ExactRatioPercent(1729, 2000), 865, 86, "86%", "B"},
        {ExactRatioPercent(1730, 2000), 865, 87, "87%", "B+"},
        {ExactPercent(8649, 10), 865, 86, "86%", "B"},
        {ExactPercent(865), 865, 87, "87%", "B+"},
        {ExactPercent(869499, 1000), 869, 87, "87%", "B+"},
        {ExactPercent(8694, 10), 869, 87, "87%", "B+"},
        {ExactPercent(8644, 10), 864, 86, "86%", "B"},
        {ExactPercent(0, 7), 0, 0, "0%", "F"},
        {ExactPercent(-1), -1, -1, "-- ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.percent.numerator) + "/" +
                     std::to_string(c.percent.denominator));
        EXPECT_EQ(PercentTenths(c.percent), c.tenths);
        EXPECT_EQ(WholePercent(c.percent), c.whole);
        char text[SCORE_TEXT_SIZE];
        gClassHeader.displayFlags = DISPLAY_SHOW_LETTERS | DISPLAY_ROUND_PERCENTS;
        FormatPercentText(c.percent, text, sizeof text);
        EXPECT_STREQ(text, c.shown);
        FormatLetterGrade(c.percent, text, sizeof text);
        EXPECT_STREQ(text, c.letter);
        // In tenths the value is shown as its tenths, whatever lies below them.
        gClassHeader.displayFlags = DISPLAY_SHOW_LETTERS;
        FormatLetterGrade(c.percent, text, sizeof text);
        char expected[SCORE_TEXT_SIZE];
        FormatLetterGrade(c.tenths, expected, sizeof expected);
        EXPECT_STREQ(text, expected);
    }
}

TEST_F(ScoreTextTest, LookupsByText)
{
    int index = 99;
    EXPECT_EQ(FindCategoryByName("Tests", &index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(FindCategoryByName("Homework", &index), 1);
    EXPECT_EQ(FindCategoryByName("Extra Credit", &index), 11);
    EXPECT_EQ(FindCategoryByName("tests", &index), LOOKUP_NOT_FOUND);
    EXPECT_EQ(index, LOOKUP_NOT_FOUND);
    EXPECT_EQ(FindCategoryByName("", &index), LOOKUP_EMPTY);
    EXPECT_EQ(index, LOOKUP_EMPTY);
    EXPECT_EQ(FindCategoryByName("Test", &index), LOOKUP_NOT_FOUND);
    EXPECT_EQ(FindCategoryByName("Tests ", &index), LOOKUP_NOT_FOUND);
    // The current term's categories: term 1 has none of the teacher's yet.
    gCurrentTerm = 1;
    EXPECT_EQ(FindCategoryByName("Tests", &index), LOOKUP_NOT_FOUND);
    EXPECT_EQ(FindCategoryByName("Final Exams", &index), 10);
    gCurrentTerm = 0;

    // First match wins.
    CopyStringSafe(gSpecialScores[5].text, "Exc");
    EXPECT_EQ(FindSpecialScoreByText("Exc", &index), 0);
    EXPECT_EQ(FindSpecialScoreByText("Inc", &index), 2);
    EXPECT_EQ(FindSpecialScoreByText("inc", &index), LOOKUP_NOT_FOUND);
    EXPECT_EQ(FindSpecialScoreByText("", &index), LOOKUP_EMPTY);

    EXPECT_EQ(FindAttendanceCodeByText("T", &index), 2);
    EXPECT_EQ(FindAttendanceCodeByText("Ex", &index), 1);
    EXPECT_EQ(FindAttendanceCodeByText("ab", &index), LOOKUP_NOT_FOUND);
    EXPECT_EQ(FindAttendanceCodeByText("", &index), LOOKUP_EMPTY);
}

}  // namespace
