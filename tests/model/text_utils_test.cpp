/*
 * Tests the model's small text and arithmetic helpers: rounded division and per-mille ratios on
 * 64-bit values, byte classification, trimming, case-blind comparison, class-extension stripping,
 * and bounded copy and append. Copies are checked against guard bytes placed after the
 * destination, so a write past its end shows up as a changed guard byte.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/model/text_utils.h"

namespace {

// A destination followed by guard bytes, to see that a copy stays inside its buffer.
template <size_t N>
struct Guarded {
    char text[N];
    char guard[8];
    Guarded() { memset(guard, 'G', sizeof guard); }
    bool GuardIntact() const
    {
        for (char c : guard) {
            if (c != 'G')
                return false;
        }
        return true;
    }
};

TEST(DivideRoundedTest, RoundsHalfUp)
{
    // Halves round up: 5 / 2 = 2.5 gives 3, while 1 / 3 gives 0. The last cases have values at or
    // past 32 bits, as 4294967295 / 2 = 2147483647.5, which gives 2147483648.
    struct Case {
        uint64_t a, b, expected;
    } cases[] = {
        {5, 2, 3}, {4, 3, 1}, {5, 3, 2}, {0, 7, 0}, {1, 2, 1}, {1, 3, 0},
        {2, 4, 1}, {10, 10, 1}, {2147483647u, 1, 2147483647u}, {2147483647u, 2, 1073741824u},
        // Sums whose double passes 32 bits.
        {3000001000u, 1, 3000001000u}, {4294967295u, 2, 2147483648u},
        {1500000000000ULL, 1000, 1500000000ULL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DivideRounded(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(RatioPerMilleTest, ThousandthsRoundedHalfUp)
{
    // a * 1000 / b, rounded half up: 1 / 2000 is 0.5 thousandths and gives 1, 1 / 2001 gives 0,
    // and 98302500 / 10 gives 9830250000, past 32 bits.
    struct Case {
        uint64_t a, b, expected;
    } cases[] = {
        {1, 3, 333}, {2, 3, 667}, {1, 2, 500}, {0, 9, 0}, {1, 2000, 1}, {1, 2001, 0},
        {875, 1000, 875}, {3, 2, 1500},
        {2147483, 2147483, 1000},
        // Numerators whose 2000-fold passes 32 bits: a term of 300,000 points.
        {3000000, 3000000, 1000}, {2147484, 2147484, 1000}, {98302500, 10, 9830250000ULL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RatioPerMille(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(MinMaxIntTest, SignedValues)
{
    EXPECT_EQ(MinInt(-5, 3), -5);
    EXPECT_EQ(MaxInt(-5, 3), 3);
    EXPECT_EQ(MinInt(7, 7), 7);
    EXPECT_EQ(MaxInt(-1, -2), -1);
}

TEST(CharacterTest, ClassifiesEveryByteAsUnsigned)
{
    // Every byte value goes in as unsigned char: only ' ' and 9 to 13 count as space, and only 'A'
    // to 'Z' change when lowered.
    for (int c = 0; c < 256; c++) {
        unsigned char byte = static_cast<unsigned char>(c);
        EXPECT_EQ(IsSpaceChar(byte), c == ' ' || (c >= 9 && c <= 13)) << c;
        EXPECT_EQ(IsDigitChar(byte), c >= '0' && c <= '9') << c;
        unsigned char lower = (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : byte;
        EXPECT_EQ(ToLowerChar(byte), lower) << c;
    }
}

TEST(TrimWhiteSpaceTest, TrimsEndsAndBlanksInnerWhiteSpace)
{
    // Inner white space becomes spaces one for one and is not collapsed: "  a  b  " keeps its two
    // inner spaces.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"  Smith, Ann  ", "Smith, Ann"},
        {"\tHomework\r\n", "Homework"},
        {"a\tb\nc\rd\ve\ff", "a b c d e f"},
        {"", ""},
        {" \t\r\n ", ""},
        {"x", "x"},
        {"  a  b  ", "a  b"},
        // Bytes of the upper half (a no-break space, accented letters) are text, not space.
        {"\xA0" "caf\xE9\xA0", "\xA0" "caf\xE9\xA0"},
        {" \x85\xFF ", "\x85\xFF"},
    };
    for (const Case& c : cases) {
        char text[64];
        strcpy(text, c.text);
        TrimWhiteSpace(text);
        EXPECT_STREQ(text, c.expected) << "from \"" << c.text << "\"";
    }
}

TEST(CompareNoCaseTest, ByteOrderOfLowerCasedTexts)
{
    // Results are exactly -1, 0 or 1. Bytes compare unsigned, so 0xE9 sorts above 'z'; 0xC9 is not
    // lowered and stays below 0xE9.
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"Smith, Ann", "SMITH, ANN", 0},
        {"abc", "abd", -1},
        {"b", "A", 1},
        {"", "a", -1},
        {"a", "", 1},
        {"", "", 0},
        {"Tests", "tests", 0},
        {"ab", "abc", -1},
        // Upper-half bytes sort above ASCII, unchanged by lower-casing.
        {"\xE9", "z", 1},
        {"\xC9", "\xE9", -1},
        {"[", "a", -1},   // '[' (0x5B) is below 'a' but above 'A': compared lower-cased
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareNoCase(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(CompareNoCaseTest, OnlyTheFirst255CharactersCount)
{
    // The 256-character texts differ only in their last character, which is ignored; once a[254]
    // is 'a', it meets the lowered 'x' and sorts first.
    std::string a(255, 'x'), b(255, 'X');
    EXPECT_EQ(CompareNoCase((a + "a").c_str(), (b + "b").c_str()), 0);
    a[254] = 'a';
    EXPECT_EQ(CompareNoCase((a + "a").c_str(), (b + "b").c_str()), -1);
}

TEST(StripClassExtensionTest, RemovesOnlyClassExtensions)
{
    // Only a final ".tbk" or ".htm" after a dot is removed, in any case.
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"Algebra.tbk", "Algebra"},   {"ALGEBRA.TBK", "ALGEBRA"}, {"Page.htm", "Page"},
        {"Page.HtM", "Page"},         {"Page.html", "Page.html"}, {"Class.tbkx", "Class.tbkx"},
        {"Class.txt", "Class.txt"},   {"Classtbk", "Classtbk"},   {"tbk", "tbk"},
        {".tbk", ""},                 {"", ""},                   {"a.b.tbk", "a.b"},
    };
    for (const Case& c : cases) {
        char name[32];
        strcpy(name, c.name);
        StripClassExtension(name);
        EXPECT_STREQ(name, c.expected) << "from \"" << c.name << "\"";
    }
}

TEST(CopyStringSafeTest, CopiesWithinTheDestination)
{
    Guarded<8> dest;
    EXPECT_TRUE(CopyStringSafe(dest.text, "1234567"));
    EXPECT_STREQ(dest.text, "1234567");
    // A source that does not fit returns false and leaves the destination as it was.
    EXPECT_FALSE(CopyStringSafe(dest.text, "123456789012"));
    EXPECT_STREQ(dest.text, "1234567");
    EXPECT_TRUE(dest.GuardIntact());
    EXPECT_TRUE(CopyStringSafe(dest.text, ""));
    EXPECT_STREQ(dest.text, "");

    char untouched[4] = "abc";
    EXPECT_FALSE(CopyStringSafe(untouched, 0, "x"));
    EXPECT_STREQ(untouched, "abc");
}

TEST(AppendStringSafeTest, AppendsWithinTheDestination)
{
    Guarded<10> dest;
    strcpy(dest.text, "Late");
    EXPECT_TRUE(AppendStringSafe(dest.text, " work"));
    EXPECT_STREQ(dest.text, "Late work");
    EXPECT_FALSE(AppendStringSafe(dest.text, " handed in"));
    EXPECT_STREQ(dest.text, "Late work");
    EXPECT_TRUE(dest.GuardIntact());

    // Here a source that does not fit is cut: "ab" gains seven characters to fill nine, and false
    // is returned. Above, "Late work" already filled the nine, so nothing was added.
    strcpy(dest.text, "ab");
    EXPECT_FALSE(AppendStringSafe(dest.text, "cdefghijklmnop"));
    EXPECT_STREQ(dest.text, "abcdefghi");
    EXPECT_TRUE(dest.GuardIntact());
}

TEST(AppendStringSafeTest, SourceMayLieInsideTheDestination)
{
    char text[32] = "abc";
    // Appending text to itself doubles it, and text + 4 is the "bc" of "abcabc".
    EXPECT_TRUE(AppendStringSafe(text, text));
    EXPECT_STREQ(text, "abcabc");
    EXPECT_TRUE(AppendStringSafe(text, text + 4));
    EXPECT_STREQ(text, "abcabcbc");
}

TEST(AppendStringSafeTest, SourceGoesThroughA256ByteCopy)
{
    static char text[1024];
    strcpy(text, "x");
    std::string source(300, 's');
    EXPECT_FALSE(AppendStringSafe(text, source.c_str()));
    // Despite the room, only 255 of the 300 source characters arrive.
    EXPECT_EQ(strlen(text), 1u + 255u);
}

}  // namespace
