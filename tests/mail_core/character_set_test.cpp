// The character-set registry, the single-byte and UTF-8 sets, and the best-set choice.
#include "mail/core/character_set.h"
#include "mail/core/code_pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Checks the found set's name too, since an unknown name falls back to iso-8859-1 and a mistyped
// name would otherwise pass unnoticed.
const CS::CharacterSet* Named(const char* name)
{
    const CS::CharacterSet* set = QLCharacterSet::GetCharacterSetByName(name);
    EXPECT_EQ(set->GetName(), name);
    return set;
}

// FromUnicode returns how many units it converted; with no converted pointer the whole text must
// go through, and with one a partial count is handed back instead of failing.
std::string Bytes(const CS::CharacterSet* set, const mbyte_string& text, std::size_t* converted = nullptr)
{
    std::string bytes;
    const std::size_t count = set->FromUnicode(text.data(), text.size(), bytes);
    if (converted != nullptr)
        *converted = count;
    else
        EXPECT_EQ(count, text.size()) << set->GetName();
    return bytes;
}

TEST(QLCharacterSet, RegistryOrder)
{
    const char* names[] = {
        "us-ascii",       "koi8-r",        "koi8-u",       "iso-8859-1",      "iso-8859-2",    "iso-8859-3",
        "iso-8859-4",     "iso-8859-5",    "iso-8859-6",   "iso-8859-7",      "iso-8859-8",    "iso-8859-9",
        "iso-8859-10",    "iso-8859-11",   "iso-8859-13",  "iso-8859-14",     "iso-8859-15",   "iso-8859-16",
        "windows-1250",   "windows-1251",  "windows-1252", "windows-1253",    "windows-1254",  "windows-1255",
        "windows-1256",   "windows-1257",  "windows-1258", "big5",            "ks_c_5601-1987", "gb2312",
        "iso-2022-jp",    "iso-2022-jp-2", "iso-2022-jp-1", "iso-2022-jp-3",  "csISO2022JP",   "euc-jp",
        "iso-2022-cn",    "iso-2022-cn-ext", "hz-gb-2312", "iso-2022-kr",     "euc-kr",        "utf-8",
        "x-mac-roman-latin1"};
    // The order matters, as the best-set choice tries sets in it; 43 is one past the end and must
    // throw.
    ASSERT_EQ(QLCharacterSet::GetCharacterSetCount(), 43u);
    for (std::size_t i = 0; i < 43; ++i)
        EXPECT_EQ(QLCharacterSet::GetCharacterSetByIndex(i)->GetName(), names[i]) << i;
    try {
        QLCharacterSet::GetCharacterSetByIndex(43);
        FAIL() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Incorrect index in QLCharacterSet::GetCharacterSetByIndex");
    }
}

TEST(QLCharacterSet, LookupByName)
{
    // Name lookup ignores case, and names not in the registry, even near ones such as iso-8859-1x,
    // give iso-8859-1 rather than null.
    EXPECT_EQ(QLCharacterSet::GetCharacterSetByName("ISO-8859-2"), QLCharacterSet::GetCharacterSetByIndex(4));
    EXPECT_EQ(QLCharacterSet::GetCharacterSetByName("csiso2022jp"), QLCharacterSet::GetCharacterSetByIndex(34));
    EXPECT_EQ(QLCharacterSet::GetCharacterSetByName("x-unknown"), QLCharacterSet::GetISO8859_1CharacterSet());
    EXPECT_EQ(QLCharacterSet::GetCharacterSetByName("iso-8859-1x"), QLCharacterSet::GetISO8859_1CharacterSet());
    EXPECT_EQ(QLCharacterSet::GetUSASCIICharacterSet()->GetName(), "us-ascii");
    EXPECT_EQ(QLCharacterSet::GetISO8859_1CharacterSet()->GetName(), "iso-8859-1");
    EXPECT_EQ(QLCharacterSet::GetUSASCII8bitCharacterSet()->GetName(), "");
}

TEST(QLCharacterSet, EveryCodePageConvertsHere)
{
    // Each of these code page numbers must be reported available for conversion.
    for (unsigned codePage : {950u, 949u, 20936u, 936u, 50220u, 50221u, 51932u, 50227u, 50229u, 52936u, 50225u,
                              51949u})
        EXPECT_TRUE(IsCodePageAvailable(codePage)) << codePage;
}

TEST(TableBasedCharacterSet, TablesLeaveUndefinedPositionsOut)
{
    struct Case {
        const char* name;
        std::size_t entries;
        std::size_t identity;
    };
    // entries counts the byte values a table defines, so iso-8859-3 leaves 256 - 249 = 7
    // undefined; the identity length is 256 for iso-8859-1, 161 for sets that first part from it
    // at 0xA1, and 128 for sets whose whole upper half differs.
    const Case cases[] = {{"iso-8859-1", 256, 256}, {"iso-8859-3", 249, 161}, {"iso-8859-6", 211, 161},
                          {"iso-8859-7", 253, 161}, {"iso-8859-8", 220, 161}, {"iso-8859-11", 248, 161},
                          {"windows-1252", 256, 128}, {"koi8-r", 256, 128}, {"x-mac-roman-latin1", 256, 128}};
    for (const Case& c : cases) {
        auto set = dynamic_cast<const CS::TableBasedCharacterSet*>(Named(c.name));
        ASSERT_NE(set, nullptr) << c.name;
        EXPECT_EQ(set->GetEntryCount(), c.entries) << c.name;
        EXPECT_EQ(set->GetIdentityLength(), c.identity) << c.name;
    }
}

TEST(TableBasedCharacterSet, StopsAtTheFirstUnmappedCode)
{
    mbyte_string text;
    // windows-1252 defines all 256 positions, so 0x81 has an entry that gives '?' and conversion
    // goes on to the euro; iso-8859-3 has no entry for 0xA5, so conversion stops after "ab".
    EXPECT_EQ(Named("windows-1252")->ToUnicode("\x81\x80", 2, text), 2u);
    EXPECT_EQ(text, u"?\u20ac");

    text.clear();
    EXPECT_EQ(Named("iso-8859-3")->ToUnicode("ab\xa5\xa1", 4, text), 2u);
    EXPECT_EQ(text, u"ab");

    std::size_t converted = 0;
    // FromUnicode stops at the euro sign, unit 5, keeping the bytes before it and reporting 5.
    EXPECT_EQ(Bytes(Named("iso-8859-1"), u"caf\u00e9 \u20ac!", &converted), "caf\xe9 ");
    EXPECT_EQ(converted, 5u);
    EXPECT_EQ(Bytes(Named("koi8-r"), u"\u041f\u0440\u0438"), "\xf0\xd2\xc9");
}

TEST(USASCIICharacterSet, SevenBitsOnly)
{
    const CS::CharacterSet* set = QLCharacterSet::GetUSASCIICharacterSet();
    std::size_t converted = 0;
    // Conversion stops at the first unit or byte at 0x80 or above, in either direction.
    EXPECT_EQ(Bytes(set, u"ab\u0080c", &converted), "ab");
    EXPECT_EQ(converted, 2u);
    mbyte_string text;
    EXPECT_EQ(set->ToUnicode("ab\x80", 3, text), 2u);
    EXPECT_EQ(text, u"ab");
}

TEST(USASCII8bitCharacterSet, PassesBytesThrough)
{
    const CS::CharacterSet* set = QLCharacterSet::GetUSASCII8bitCharacterSet();
    mbyte_string text;
    // Each byte becomes the unit of the same value, NUL included; going back keeps each unit's low
    // byte, so U+20AC gives 0xAC.
    EXPECT_EQ(set->ToUnicode("\xe9\x00\xff", 3, text), 3u);
    EXPECT_EQ(text, mbyte_string(u"\u00e9\u0000\u00ff", 3));
    EXPECT_EQ(Bytes(set, u"\u20ac\u00e9"), "\xac\xe9");
}

TEST(UTF8, SurrogatesAndRanges)
{
    struct Case {
        mbyte_string text;
        std::string bytes;
    };
    // Each case must round-trip exactly: U+1F600 goes through a surrogate pair to 4 bytes, and a
    // lone surrogate is written in its 3-byte form and read back as it was.
    const Case cases[] = {
        {u"A\u00e9\u20ac", "A\xc3\xa9\xe2\x82\xac"},
        {u"\U0001F600", "\xf0\x9f\x98\x80"},
        {u"\U0010FFFF", "\xf4\x8f\xbf\xbf"},
        {mbyte_string(1, u'\xd800'), "\xed\xa0\x80"},  // a lone surrogate
        {mbyte_string(u"\0x", 2), std::string("\0x", 2)},
    };
    const CS::CharacterSet* set = Named("utf-8");
    for (const Case& c : cases) {
        EXPECT_EQ(Bytes(set, c.text), c.bytes);
        mbyte_string back;
        EXPECT_EQ(set->ToUnicode(c.bytes.data(), c.bytes.size(), back), c.bytes.size());
        EXPECT_EQ(back, c.text);
    }
}

TEST(UTF8, MalformedInputConvertsNothing)
{
    const char* malformed[] = {
        "ab\xc3",              // cut short
        "\xe2\x82",            // cut short
        "\x80",                // stray trail byte
        "a\xbf" "b",           // stray trail byte
        "\xc3(",               // missing trail byte
        "\xc0\x80",            // overlong NUL
        "\xc1\xbf",            // overlong
        "\xe0\x80\xaf",        // overlong slash
        "\xf0\x80\x80\x80",    // overlong
        "\xf8\x80\x80\x80\x80",  // overlong five-byte form
        "\xfe",
        "\xff",
    };
    // Strict reading is all or nothing: any malformed sequence converts 0 bytes and leaves the
    // earlier text unchanged, and DecodeUTF8 throws instead.
    const CS::CharacterSet* set = Named("utf-8");
    for (const char* bytes : malformed) {
        mbyte_string text = u"kept";
        EXPECT_EQ(set->ToUnicode(bytes, std::strlen(bytes), text), 0u) << bytes;
        EXPECT_EQ(text, u"kept");
        auto_buffer<char16_t> buffer;
        try {
            DecodeUTF8(buffer, bytes, -1, false);
            ADD_FAILURE() << "no exception for " << bytes;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "source string is corrupted");
        }
    }
}

// Received text read leniently keeps what is UTF-8 and puts one U+FFFD for each ill-formed
// sequence: a lead byte with the trail bytes that fitted it, or a byte that leads nothing
// (Python's bytes.decode("utf-8", "replace") gives the same).
TEST(UTF8, LenientDecodingReplacesOnlyTheBadSequences)
{
    // E0 can only be followed by A0 to BF, so in E0 80 80 no trail byte fits and each byte is
    // replaced alone, while F0 9F 98 is a true prefix cut short and gives a single U+FFFD.
    const struct {
        std::string bytes;
        mbyte_string text;
    } cases[] = {
        {"caf\xe9 ok", u"caf\ufffd ok"},
        {"\xe2\x82" "A", u"\ufffdA"},
        {"a\xc0\xaf" "b", u"a\ufffd\ufffdb"},
        {"\xe0\x80\x80", u"\ufffd\ufffd\ufffd"},
        {"\xf0\x8f\xbf\xbf", u"\ufffd\ufffd\ufffd\ufffd"},
        {"\xf0\x9f\x98", u"\ufffd"},
        {"\xf0\x9f\x98\x80!", u"\U0001F600!"},
        {"\xc3\xa9\x80\xff\xc3", u"\u00e9\ufffd\ufffd\ufffd"},
        {std::string("nul\0\xe0\xa0\x80", 7), mbyte_string(u"nul\0\u0800", 5)},
        // what only the old, wider UTF-8 allowed: an encoded surrogate, values past U+10FFFF
        {"\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},
        {"\xed\xa0\xbd\xed\xb8\x80", u"\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd"},
        {"\xf4\x90\x80\x80z", u"\ufffd\ufffd\ufffd\ufffdz"},
        {"\xf8\x88\x80\x80\x80", u"\ufffd\ufffd\ufffd\ufffd\ufffd"},
        {"\xed\x9f\xbf\xf4\x8f\xbf\xbf", u"\ud7ff\U0010FFFF"},
    };
    // The '>' already in the buffer must stay, so the lenient decoder appends; in the case
    // starting C3 A9 the é is kept, 0x80 and 0xFF each lead nothing, and the cut-short 0xC3
    // becomes a third U+FFFD.
    for (const auto& c : cases) {
        auto_buffer<char16_t> units;
        units.Append(u'>');
        DecodeUTF8Replacing(units, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(mbyte_string(units.Data(), units.Length()), u">" + c.text) << c.bytes;
    }
    // the fallback of received text: utf-8 replaces, any other set passes the bytes through
    mbyte_string text;
    // Both calls append to the same text: utf-8 keeps é and replaces the lone 0xE9, while us-ascii
    // passes 0xC3 0xA9 through as U+00C3 U+00A9.
    ToUnicodeFallback(Named("utf-8"), "\xc3\xa9\xe9", 3, text);
    ToUnicodeFallback(Named("us-ascii"), "\xc3\xa9", 2, text);
    EXPECT_EQ(text, u"\u00e9\ufffd\u00c3\u00a9");
}

TEST(UTF8, CodePointsBeyondUnicodeBecomeQuestionMarks)
{
    auto_buffer<char16_t> buffer;
    // Strict decoding does not throw here: U+110000 from F4 90 80 80 and the well-formed five-byte
    // value 0x200000 from F8 88 80 80 80 each become '?', whereas the overlong five-byte form
    // above throws.
    DecodeUTF8(buffer, "\xf4\x90\x80\x80z\xf8\x88\x80\x80\x80", -1, false);
    EXPECT_EQ(mbyte_string(buffer.Data(), buffer.Length()), u"?z?");
}

TEST(UTF8, AppendOrReplace)
{
    auto_buffer<char> bytes;
    bytes.Append("old", 3);
    // true appends to the existing bytes and false replaces them; DecodeUTF8 with a length of 1
    // takes only the "c" of "cd".
    EncodeUTF8(bytes, u"\u00e9", -1, true);
    EXPECT_EQ(std::string(bytes.Data(), bytes.Length()), "old\xc3\xa9");
    EncodeUTF8(bytes, u"new", -1, false);
    EXPECT_EQ(std::string(bytes.Data(), bytes.Length()), "new");

    auto_buffer<char16_t> units;
    DecodeUTF8(units, "ab", -1, true);
    DecodeUTF8(units, "cd", 1, true);
    EXPECT_EQ(mbyte_string(units.Data(), units.Length()), u"abc");
}

TEST(JapaneseBaseCharacterSet, TextKeepsCodePage932Forms)
{
    const CS::CharacterSet* set = Named("iso-2022-jp");
    EXPECT_EQ(Bytes(set, u"\uff5e"), "\x1b$B!A\x1b(B");  // full-width tilde: the JIS wave dash
    mbyte_string text;
    ASSERT_EQ(set->ToUnicode("\x1b$B!A\x1b(B", 8, text), 8u);
    EXPECT_EQ(text, u"\uff5e");
    // converted starts at 1, so the zero must come from the call; U+301C is refused rather than
    // changed into another character.
    std::size_t converted = 1;
    EXPECT_EQ(Bytes(set, u"\u301c", &converted), "");  // would come back as U+FF5E
    EXPECT_EQ(converted, 0u);
}

// ISO-2022-JP's ASCII set holds the backslash as itself (RFC 1468), as Python's iso2022_jp
// codec reads and writes it: a path or an amount written with one is Japanese text still, in
// both directions, and JIS's reverse solidus stays the full-width one.
TEST(JapaneseBaseCharacterSet, TheBackslashIsItself)
{
    struct Case {
        mbyte_string text;
        std::string bytes;
    } const cases[] = {
        {u"C:\\temp", "C:\\temp"},
        {u"\u30c6\u30b9\u30c8\\100", "\x1b$B%F%9%H\x1b(B\\100"},
        {u"\u4fa1\u683c\u306f\\1,000\u3067\u3059", "\x1b$B2A3J$O\x1b(B\\1,000\x1b$B$G$9\x1b(B"},
        {u"\uff3c", "\x1b$B!@\x1b(B"},
    };
    // Both names run the same cases; ESC $ B switches to JIS X 0208 for the Japanese runs and ESC
    // ( B back to ASCII, where 0x5C is the backslash, while U+FF3C goes into JIS.
    for (const char* name : {"iso-2022-jp", "csISO2022JP"}) {
        const CS::CharacterSet* set = Named(name);
        for (const Case& c : cases) {
            EXPECT_EQ(Bytes(set, c.text), c.bytes) << name;
            mbyte_string text;
            EXPECT_EQ(set->ToUnicode(c.bytes.data(), c.bytes.size(), text), c.bytes.size()) << name;
            EXPECT_EQ(text, c.text) << name << " " << c.bytes;
        }
    }
}

TEST(HasKana, Ranges)
{
    struct Case {
        char16_t unit;
        bool kana;
    };
    // Each range is checked at both ends and one past them: hiragana 3041 to 309E, katakana 30A1
    // to 30FE and half-width katakana FF66 to FF9D, with a kanji as a non-kana case.
    const Case cases[] = {{0x3040, false}, {0x3041, true}, {0x309E, true}, {0x309F, false}, {0x30A0, false},
                          {0x30A1, true},  {0x30FE, true}, {0x30FF, false}, {0xFF65, false}, {0xFF66, true},
                          {0xFF9D, true},  {0xFF9E, false}, {0x4E2D, false}};
    for (const Case& c : cases)
        EXPECT_EQ(HasKana(&c.unit, 1), c.kana) << std::hex << c.unit;
}

struct BestCase {
    const char* what;
    mbyte_string text;
    const char* set;
};

// The chosen set's bytes are appended after a prefix, and decoding only the appended part with
// that set must give back the whole text.
void ExpectBest(const BestCase& c, bool preferJapanese)
{
    std::string bytes = "prefix:";
    const CS::CharacterSet* set =
        QLCharacterSet::ConvertWithBestCharacterSet(c.text.data(), c.text.size(), bytes, preferJapanese);
    EXPECT_EQ(set->GetName(), c.set) << c.what;
    // the caller's bytes stay; the text follows in the chosen set
    ASSERT_EQ(bytes.compare(0, 7, "prefix:"), 0) << c.what;
    mbyte_string back;
    EXPECT_EQ(set->ToUnicode(bytes.data() + 7, bytes.size() - 7, back), bytes.size() - 7) << c.what;
    EXPECT_EQ(back, c.text) << c.what;
}

// The first set in registry order that represents the whole text wins.
TEST(BestCharacterSet, FirstSetThatRepresentsTheText)
{
    const BestCase cases[] = {
        {"ASCII", u"Grades for term 2", "us-ascii"},
        {"empty", u"", "us-ascii"},
        {"French", u"r\u00e9sum\u00e9", "iso-8859-1"},  // koi8-r and koi8-u come first but lack it
        {"euro alone", u"5 \u20ac", "iso-8859-7"},      // before iso-8859-15
        {"Russian", u"\u041f\u0440\u0438\u0432\u0435\u0442", "koi8-r"},
        {"Ukrainian", u"\u0491\u0430\u043d\u043e\u043a", "koi8-u"},
        {"Polish", u"za\u017c\u00f3\u0142\u0107", "iso-8859-2"},
        {"Turkish", u"\u011f\u00fc\u015f", "iso-8859-3"},
        {"Turkish dotless i", u"\u0131\u011f", "iso-8859-3"},
        {"Greek", u"\u03b1\u03b2\u03b3", "iso-8859-7"},
        {"Hebrew", u"\u05e9\u05dc\u05d5\u05dd", "iso-8859-8"},
        {"Arabic", u"\u0645\u0631\u062d\u0628\u0627", "iso-8859-6"},
        {"Thai", u"\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35", "iso-8859-11"},
        {"Vietnamese with a combining mark", u"Vi\u00ea\u0323t", "windows-1258"},
        {"curly quotes", u"\u201cgrades\u201d", "iso-8859-13"},
        {"curly quotes and a dash", u"\u201cA\u201d \u2013 B", "windows-1250"},
        {"traditional Chinese", u"\u570b\u6587", "big5"},
        {"Korean", u"\uc548\ub155", "ks_c_5601-1987"},
        {"Greek and Cyrillic", u"\u03b1\u0436", "ks_c_5601-1987"},
        {"simplified Chinese", u"\u6c49\u5b57", "gb2312"},
        {"Japanese kana", u"\u3053\u3093\u306b\u3061\u306f", "iso-2022-jp"},
        {"katakana and a backslash", u"\u30c6\u30b9\u30c8\\100", "iso-2022-jp"},
        {"hiragana and a backslash", u"\u4fa1\u683c\u306f\\1,000\u3067\u3059", "iso-2022-jp"},
        {"half-width katakana", u"\uff71\uff72", "csISO2022JP"},
        {"kanji only", u"\u65e5\u672c", "big5"},
        {"emoji", u"ok \U0001F600", "utf-8"},
        {"pinyin letter and hanzi", u"\u00e9\u6c49", "gb2312"},
        {"Hungarian and hanzi", u"\u0151\u6c49", "utf-8"},
    };
    // The euro falls to iso-8859-7 because it precedes iso-8859-15, kanji alone to big5 because it
    // precedes gb2312 and iso-2022-jp, Greek with Cyrillic to ks_c_5601-1987, and text no single
    // set holds to utf-8.
    for (const BestCase& c : cases)
        ExpectBest(c, false);
}

TEST(BestCharacterSet, JapaneseSystemsTryIso2022JpFirst)
{
    const BestCase cases[] = {
        {"ASCII", u"abc", "us-ascii"},
        {"Russian", u"\u041f\u0440\u0438", "iso-2022-jp"},  // JIS X 0208 has Cyrillic
        {"kanji only", u"\u65e5\u672c", "iso-2022-jp"},
        {"French", u"r\u00e9sum\u00e9", "iso-8859-1"},
    };
    // ASCII text still takes us-ascii, but iso-2022-jp is tried before koi8-r and big5, so Russian
    // and kanji go to it; French still goes to iso-8859-1 because iso-2022-jp cannot hold é.
    for (const BestCase& c : cases)
        ExpectBest(c, true);
}

} // namespace
