// The code-page sets on input that is not what they write: other designations, broken
// sequences and noise must decode to replacement characters without reading past the end.
#include "mail/core/character_set.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

mbyte_string Decode(const char* name, const std::string& bytes)
{
    const CS::CharacterSet* set = QLCharacterSet::GetCharacterSetByName(name);
    EXPECT_EQ(set->GetName(), name);
    mbyte_string text;
    EXPECT_EQ(set->ToUnicode(bytes.data(), bytes.size(), text), bytes.size()) << name;
    return text;
}

TEST(CodePageSets, DecodeWhatTheyDoNotWrite)
{
    struct Case {
        const char* set;
        std::string bytes;
        mbyte_string text;
    };
    const Case cases[] = {
        // a CNS 11643 designation, which only the GB2312 part is read of
        {"iso-2022-cn", "\x1b$)G\x0e!!\x0f" "a", u"\ufffda"},
        {"iso-2022-cn-ext", "\x1b$)A\x0eVP\x1bN!!\x0f", u"\u4e2d\ufffd"},
        // JIS X 0212 inside ISO-2022-JP-2 and EUC-JP
        {"iso-2022-jp-2", "\x1b$(D\"/\x1b(Bx", u"\ufffdx"},
        {"euc-jp", "\x8f\xa2\xaf" "x", u"\ufffdx"},
        // shift-out kana (the SO/SI form) and 8-bit kana
        {"iso-2022-jp", "\x0e\x31\x0f\xb1", u"\uff71\uff71"},
        // HZ: a line never stays in GB mode; "~" and a line end join lines
        {"hz-gb-2312", "~{VP\r\nab~\nc", u"\u4e2d\r\nabc"},
        // a lead byte without its trail byte
        {"euc-kr", "a\xb0", u"a\ufffd"},
        {"gb2312", "\xd6", u"\ufffd"},
        // an escape sequence cut short
        {"iso-2022-kr", "a\x1b$", u"a\ufffd"},
    };
    for (const Case& c : cases) {
        mbyte_string text = Decode(c.set, c.bytes);
        // the system's own default character may stand for a broken sequence
        for (char16_t& unit : text)
            if (unit == 0x30FB || unit == u'?')
                unit = 0xFFFD;
        EXPECT_EQ(text, c.text) << c.set;
    }
}

TEST(CodePageSets, SurviveNoise)
{
    const char* names[] = {"big5",   "ks_c_5601-1987", "gb2312",     "iso-2022-jp", "csISO2022JP", "euc-jp",
                           "iso-2022-cn", "iso-2022-cn-ext", "hz-gb-2312", "iso-2022-kr", "euc-kr"};
    const char specials[] = {'\x1b', '\x0e', '\x0f', '~', '{', '}', '$', '(', ')', '\x8e', '\x8f', '\r', '\n'};
    std::mt19937 random(5);
    for (const char* name : names) {
        const CS::CharacterSet* set = QLCharacterSet::GetCharacterSetByName(name);
        for (int round = 0; round < 300; ++round) {
            std::string bytes(1 + random() % 24, '\0');
            for (char& byte : bytes)
                byte = random() % 2 ? specials[random() % sizeof specials] : static_cast<char>(random());
            mbyte_string text;
            const std::size_t converted = set->ToUnicode(bytes.data(), bytes.size(), text);
            ASSERT_EQ(converted, bytes.size()) << name;
            ASSERT_LE(text.size(), bytes.size()) << name;
        }
    }
}

} // namespace
