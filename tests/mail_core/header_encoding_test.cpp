// Header text encoding: RFC 2047 decoding (with the examples of its section 8), encoding and
// folding, long words split within the line limit, display-name quoting and field names.
#include "mail/core/header_encoding.h"

#include "mail/core/ascii.h"
#include "mail/core/header_grammar.h"
#include "mail/core/transfer_encoding.h"
#include "tests/mail_core/mime_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const CS::CharacterSet* Latin1()
{
    return QLCharacterSet::GetISO8859_1CharacterSet();
}

mbyte_string Decode(const std::string& text, bool lenient = true, const CS::CharacterSet* set = Latin1())
{
    mbyte_string decoded;
    EXPECT_TRUE(DecodeHeaderText(nullptr, text.c_str(), set, lenient, decoded)) << text;
    return decoded;
}

// Maps names as a message does, and reads plain text with its own set.
class FakeResolver : public QLCharacterSetResolver {
public:
    explicit FakeResolver(const char* plain) : plain_(plain) {}
    const CS::CharacterSet* FindCharacterSet(const char* name) override
    {
        asked.push_back(name);
        return QLCharacterSet::GetCharacterSetByName(EqualsIso8859_1(name) ? "windows-1252" : name);
    }
    const CS::CharacterSet* GetCharacterSet() override { return QLCharacterSet::GetCharacterSetByName(plain_); }

    std::vector<std::string> asked;

private:
    static bool EqualsIso8859_1(const char* name) { return std::string(name) == "iso-8859-1"; }
    const char* plain_;
};

// The lines of a folded value, the first one behind `column` octets of field name.
std::vector<std::size_t> LineLengths(const std::string& folded, std::size_t column)
{
    std::vector<std::size_t> lengths;
    std::size_t start = 0;
    for (;;) {
        const std::size_t fold = folded.find('\r', start);
        const std::size_t end = fold == std::string::npos ? folded.size() : fold;
        lengths.push_back(end - start + (start == 0 ? column : 0));
        if (fold == std::string::npos)
            return lengths;
        EXPECT_TRUE(folded[fold + 1] == '\t' || folded[fold + 1] == ' ');
        start = fold + 1;
    }
}

// Every word decodes on its own to its own part of the text.
void ExpectSelfContainedWords(const std::string& folded, const mbyte_string& text)
{
    mbyte_string joined;
    const std::string unfolded = UnfoldHeaderText(folded);
    for (const char* p = unfolded.c_str(); *p != '\0';) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        mbyte_string word;
        const char* after = DecodeEncodedWord(nullptr, p, false, word);
        ASSERT_NE(after, nullptr) << p;
        // no surrogate pair is torn apart
        ASSERT_FALSE(word.empty());
        EXPECT_FALSE(word.back() >= 0xD800 && word.back() <= 0xDBFF) << p;
        EXPECT_FALSE(word.front() >= 0xDC00 && word.front() <= 0xDFFF) << p;
        joined += word;
        p = after;
    }
    EXPECT_EQ(joined, text);
}

TEST(HeaderEncoding, Rfc2047Section8Examples)
{
    struct Case {
        const char* encoded;
        mbyte_string decoded;
    } cases[] = {
        {"(=?ISO-8859-1?Q?a?=)", u"(a)"},
        {"(=?ISO-8859-1?Q?a?= b)", u"(a b)"},
        {"(=?ISO-8859-1?Q?a?= =?ISO-8859-1?Q?b?=)", u"(ab)"},
        {"(=?ISO-8859-1?Q?a?=  =?ISO-8859-1?Q?b?=)", u"(ab)"},
        {"(=?ISO-8859-1?Q?a?=\r    =?ISO-8859-1?Q?b?=)", u"(ab)"},
        {"(=?ISO-8859-1?Q?a_b?=)", u"(a b)"},
        {"(=?ISO-8859-1?Q?a?= =?ISO-8859-2?Q?_b?=)", u"(a b)"},
        {"=?US-ASCII?Q?Keith_Moore?= <moore@cs.utk.edu>", u"Keith Moore <moore@cs.utk.edu>"},
        {"=?ISO-8859-1?Q?Keld_J=F8rn_Simonsen?= <keld@dkuug.dk>", u"Keld J\u00f8rn Simonsen <keld@dkuug.dk>"},
        {"=?ISO-8859-1?Q?Andr=E9?= Pirard <PIRARD@vm1.ulg.ac.be>", u"Andr\u00e9 Pirard <PIRARD@vm1.ulg.ac.be>"},
        {"=?ISO-8859-1?B?SWYgeW91IGNhbiByZWFkIHRoaXMgeW8=?=\r    "
         "=?ISO-8859-2?B?dSB1bmRlcnN0YW5kIHRoZSBleGFtcGxlLg==?=",
         u"If you can read this you understand the example."},
        {"=?ISO-8859-1?Q?Olle_J=E4rnefors?= <ojarnef@admin.kth.se>", u"Olle J\u00e4rnefors <ojarnef@admin.kth.se>"},
        {"=?ISO-8859-1?Q?Patrik_F=E4ltstr=F6m?= <paf@nada.kth.se>", u"Patrik F\u00e4ltstr\u00f6m <paf@nada.kth.se>"},
        {"Nathaniel Borenstein <nsb@thumper.bellcore.com>\r    (=?iso-8859-8?b?7eXs+SDv4SDp7Oj08A==?=)",
         u"Nathaniel Borenstein <nsb@thumper.bellcore.com> (\u05dd\u05d5\u05dc\u05e9 \u05df\u05d1 "
         u"\u05d9\u05dc\u05d8\u05e4\u05e0)"},
    };
    // folds as the library stores them: CR and the continuation's blanks
    for (const Case& c : cases)
        EXPECT_EQ(Decode(UnfoldHeaderText(c.encoded)), c.decoded) << c.encoded;
}

TEST(HeaderEncoding, EncodedWordSyntax)
{
    std::string charset, language;
    char letter = 0;
    const char* start = nullptr;
    const char* end = nullptr;
    const char text[] = "=?utf-8*en?b?SGk=?= rest";
    EXPECT_STREQ(ParseEncodedWord(text, charset, language, letter, start, end), " rest");
    EXPECT_EQ(charset, "utf-8");
    EXPECT_EQ(language, "en");
    EXPECT_EQ(letter, 'B');
    EXPECT_EQ(std::string(start, end), "SGk=");

    for (const char* malformed : {"=?utf-8?x?abc?=", "=?utf-8?q", "=?utf-8?qabc?=", "=?utf-8?q?abc", "?=", "=utf-8"})
        EXPECT_EQ(ParseEncodedWord(malformed, charset, language, letter, start, end), nullptr) << malformed;
}

TEST(HeaderEncoding, DecodingEdgeCases)
{
    // "=?" that begins no encoded word is text
    EXPECT_EQ(Decode("a =?b c =?utf-8?q?d?= =?e"), u"a =?b c d =?e");
    // blanks after the last encoded word are dropped, those before text kept
    EXPECT_EQ(Decode("=?utf-8?q?a?=  "), u"a");
    EXPECT_EQ(Decode("x =?utf-8?q?a?= y"), u"x a y");
    // a space inside an encoded word survives
    EXPECT_EQ(Decode("=?utf-8?q?a_b?= =?utf-8?b?IGM=?="), u"a b c");
    // an unknown charset is read as iso-8859-1
    EXPECT_EQ(Decode("=?x-unknown?q?caf=E9?="), u"caf\u00e9");
    EXPECT_EQ(Decode("=?utf-8*fr?q?caf=C3=A9?="), u"caf\u00e9");
    EXPECT_EQ(Decode(""), u"");

    // plain bytes the set cannot convert: each byte as the unit of its value, or failure
    const CS::CharacterSet* ascii = QLCharacterSet::GetUSASCIICharacterSet();
    EXPECT_EQ(Decode("caf\xe9 \xff", true, ascii), u"caf\u00e9 \u00ff");
    mbyte_string partial;
    EXPECT_FALSE(DecodeHeaderText(nullptr, "ok =?utf-8?q?x?= caf\xe9", ascii, false, partial));
    EXPECT_EQ(partial, u"ok x");

    // an encoded word whose bytes its charset cannot read: strict, the word fails and so
    // does the whole text
    mbyte_string word;
    EXPECT_EQ(DecodeEncodedWord(nullptr, "=?utf-8?q?caf=E9?=", false, word), nullptr);
    mbyte_string strict;
    EXPECT_FALSE(DecodeHeaderText(nullptr, "x =?utf-8?q?caf=E9?= y", Latin1(), false, strict));
    // lenient, a set without a replacement gives each byte as the unit of its value
    EXPECT_EQ(Decode("=?iso-8859-3?q?=A5x?="), u"\u00a5x");
}

// Received words as Python's email package reads them (str() of a parsed field): a B word
// may lack its padding, and in lenient decoding only the bytes that are not UTF-8 are
// replaced, each ill-formed sequence by one U+FFFD.
TEST(HeaderEncoding, ReadsReceivedWordsAsPythonDoes)
{
    const struct {
        const char* field;
        mbyte_string python;
    } cases[] = {
        {"=?utf-8?B?w6k?=", u"\u00e9"},
        {"=?utf-8?B?w6k=?=", u"\u00e9"},
        {"=?utf-8?B?w6kx?=", u"\u00e91"},
        {"=?utf-8?B?w 6k?=", u"\u00e9"},
        {"=?utf-8?B?w6?=", u"\ufffd"},
        {"=?utf-8?B?Y2Fm6SBvaw==?=", u"caf\ufffd ok"},
        {"=?utf-8?Q?caf=E9_ok?=", u"caf\ufffd ok"},
        {"=?utf-8?B?4oJB?=", u"\ufffdA"},
        {"=?utf-8?B?YcCvYg==?=", u"a\ufffd\ufffdb"},
        {"=?utf-8?B?8J+Y?=", u"\ufffd"},
        {"=?utf-8?q?=C3=A9t=E9_=C3=A9t=C3=A9?=", u"\u00e9t\ufffd \u00e9t\u00e9"},
        {"plain =?utf-8?B?w6k?= x", u"plain \u00e9 x"},
        {"=?utf-8?B?w6k?==?utf-8?B?w6k?=", u"\u00e9\u00e9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decode(c.field), c.python) << c.field;
    // plain text of a message read as utf-8 the same way
    EXPECT_EQ(Decode("caf\xe9 \xc3\xa9t\xc3\xa9", true, QLCharacterSet::GetCharacterSetByName("utf-8")),
              u"caf\ufffd \u00e9t\u00e9");
}

// Each "=?" that opens no word is passed over once: the searches for the words of a text of
// them look at a few times its bytes, where looking for the end of each to the end of the
// text would look at about as many times its bytes as it has "=?" halved. They are counted on
// a text small enough for that to end soon, then a long text is read whole.
std::size_t ExaminedToTheLastWord(const std::string& text, std::size_t& words)
{
    EncodedWordScanner scanner(text.data(), text.data() + text.size());
    EncodedWordParts word;
    for (words = 0; scanner.Next(word); ++words) {
    }
    return scanner.GetExaminedCount();
}

std::string Repeated(const std::string& piece, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

TEST(HeaderEncoding, UnclosedWordsAreReadInOnePass)
{
    const std::size_t counted = 1 << 12, count = 1 << 18;
    std::size_t words = 0;
    for (const char* opening : {"=?a?b?x ", "=?utf-8?q?x_y ", "=?a", "=?a?x?", "=?=?=?"}) {
        const std::string text = Repeated(opening, counted);
        ASSERT_LE(ExaminedToTheLastWord(text, words), 4 * text.size()) << opening;
        EXPECT_EQ(words, 0u) << opening;
        EXPECT_EQ(Decode(Repeated(opening, count)).size(), count * std::strlen(opening)) << opening;
    }
    // a word after many openings that are not words is still found, and so is each of many
    // words between them
    const std::string mixed = Repeated("=?utf-8?q?w?= =?a?x?", counted);
    ASSERT_LE(ExaminedToTheLastWord(mixed, words), 4 * mixed.size());
    EXPECT_EQ(words, counted);
    const std::string text = Repeated("=?a?x?", count);
    EXPECT_EQ(Decode(text + "=?utf-8?q?end?=").substr(text.size()), u"end");
}

TEST(HeaderEncoding, ResolverMapsCharsetsAndPlainText)
{
    FakeResolver resolver("koi8-r");
    std::vector<mbyte_string> decoded;
    ASSERT_TRUE(DecodeHeaderTextList(&resolver, {"=?iso-8859-1?q?=93q=94?=", "\xf0\xd2\xc9\xd7\xc5\xd4"}, true,
                                     decoded));
    ASSERT_EQ(decoded.size(), 2u);
    EXPECT_EQ(decoded[0], u"\u201cq\u201d");  // windows-1252 in place of iso-8859-1
    EXPECT_EQ(decoded[1], u"\u041f\u0440\u0438\u0432\u0435\u0442");
    EXPECT_EQ(resolver.asked, std::vector<std::string>{"iso-8859-1"});

    // without a resolver plain text is iso-8859-1, and the first failure ends the list
    decoded.clear();
    ASSERT_TRUE(DecodeHeaderTextList(nullptr, {"caf\xe9"}, false, decoded));
    EXPECT_EQ(decoded[0], u"caf\u00e9");
    FakeResolver ascii("us-ascii");
    decoded.clear();
    EXPECT_FALSE(DecodeHeaderTextList(&ascii, {"ok", "caf\xe9", "later"}, false, decoded));
    EXPECT_EQ(decoded, std::vector<mbyte_string>{u"ok"});
}

TEST(HeaderEncoding, ChoiceOfEncoding)
{
    EXPECT_EQ(ChooseEncodedWordEncoding("hello", 5), ENCODED_WORD_Q);
    EXPECT_EQ(ChooseEncodedWordEncoding("h\xe9llo w\xf6rld", 11), ENCODED_WORD_Q);  // 15 against 16
    EXPECT_EQ(ChooseEncodedWordEncoding("\xe9\xe9\xe9", 3), ENCODED_WORD_B);
    EXPECT_EQ(ChooseEncodedWordEncoding("a \xe9", 3), ENCODED_WORD_B);  // 5 against 4

    auto_buffer<char> text;
    const mbyte_string units = u"a \"b\"?";
    EXPECT_TRUE(EncodeEncodedWordText(units.data(), units.size(), ENCODED_WORD_Q,
                                      QLCharacterSet::GetUSASCIICharacterSet(), text));
    EXPECT_EQ(std::string(text.Data(), text.Length()), "a_=22b=22=3F");
    EXPECT_FALSE(EncodeEncodedWordText(units.data(), units.size(), 3, Latin1(), text));
    const mbyte_string greek = u"\u03b1";
    EXPECT_FALSE(EncodeEncodedWordText(greek.data(), greek.size(), ENCODED_WORD_B, Latin1(), text));
    std::string word;
    WriteEncodedWord(Latin1(), ENCODED_WORD_B, word, "SGk=", 4);
    EXPECT_EQ(word, "=?iso-8859-1?B?SGk=?=");
}

std::string EncodeW(const mbyte_string& text, std::size_t column = 0, std::size_t width = kHeaderLineWidth)
{
    std::string encoded;
    EXPECT_TRUE(EncodeHeaderTextW(text.data(), text.size(), encoded, column, width));
    return encoded;
}

TEST(HeaderEncoding, PlainAsciiStaysReadable)
{
    EXPECT_EQ(EncodeW(u"Progress report for Term 2"), "Progress report for Term 2");
    // text that would read back as something else is encoded, in us-ascii
    EXPECT_EQ(EncodeW(u"say \"hi\""), "=?us-ascii?B?c2F5IA==?= =?us-ascii?B?ImhpIg==?=");
    EXPECT_EQ(Decode(EncodeW(u"a =?utf-8?q?x?= b")), u"a =?utf-8?q?x?= b");
    EXPECT_EQ(Decode(UnfoldHeaderText(EncodeW(u"line\r\nBcc: x@y"))), u"line\r\nBcc: x@y");
    // so is a control character, which no header line may carry as it is; a tab is a blank
    EXPECT_EQ(EncodeW(u"Bob\u0001"), "=?us-ascii?Q?Bob=01?=");
    EXPECT_EQ(EncodeW(u"a\tb"), "a\tb");

    // folded once the column has passed the width, before the space between two words, so
    // that taking the line break out gives the text back
    const mbyte_string words = u"one two three four five six seven eight nine ten eleven twelve thirteen fourteen";
    const std::string folded = EncodeW(words, 9);
    EXPECT_EQ(folded, "one two three four five six seven eight nine ten eleven twelve thirteen\r fourteen");
    EXPECT_EQ(EncodeW(words, 0, kNoLineWidthLimit), std::string(words.begin(), words.end()));
}

TEST(HeaderEncoding, EncodedWordsFoldBeforeTheWidth)
{
    const mbyte_string text = u"Zeugnis f\u00fcr J\u00f6rg M\u00fcller \u00fcber das erste Halbjahr mit "
                              u"Bemerkungen zu \u00dcbungen, Pr\u00fcfungen und F\u00e4chern";
    const std::string folded = EncodeW(text, 9);
    EXPECT_NE(folded.find("\r\t"), std::string::npos);
    EXPECT_EQ(folded.compare(0, 16, "=?iso-8859-1?Q?Z"), 0) << folded;
    EXPECT_EQ(Decode(UnfoldHeaderText(folded)), text);
    ExpectSelfContainedWords(folded, text);

    // the fold comes before the word whose encoded text would pass the width
    for (std::size_t start = 0;;) {
        const std::size_t fold = folded.find("\r\t", start);
        const std::string piece = folded.substr(start, fold == std::string::npos ? std::string::npos : fold - start);
        std::size_t column = start == 0 ? 9 : 0;
        std::size_t words = 0;
        for (std::size_t at = piece.find("=?"); at != std::string::npos; at = piece.find("=?", at + 2)) {
            const std::size_t textStart = piece.find('?', piece.find('?', at + 2) + 1) + 1;
            const std::size_t textEnd = piece.find("?=", textStart);
            column += textEnd - textStart;
            ++words;
        }
        if (fold == std::string::npos)
            break;
        EXPECT_GT(words, 0u);
        EXPECT_LE(column, kHeaderLineWidth) << piece;
        start = fold + 2;
    }
}

TEST(HeaderEncoding, LongWordsAreSplitWithinTheLineLimit)
{
    struct Case {
        const char* what;
        mbyte_string text;
        std::size_t width;
    } cases[] = {
        {"latin", mbyte_string(3000, u'\u00e9'), kHeaderLineWidth},
        {"kanji", mbyte_string(1500, u'\u6f22') + u"\u304b\u306a", kHeaderLineWidth},
        {"astral", [] {
             mbyte_string s;
             for (int i = 0; i < 700; ++i)
                 s += u"\U0001F600x";
             return s;
         }(),
         kHeaderLineWidth},
        {"no width limit", [] {
             mbyte_string s;
             for (int i = 0; i < 400; ++i)
                 s += u"\u00fcber ";
             return s + u"\u00fc";
         }(),
         kNoLineWidthLimit},
    };
    for (const Case& c : cases) {
        const std::string folded = EncodeW(c.text, 30, c.width);
        for (std::size_t length : LineLengths(folded, 30))
            EXPECT_LE(length, kMaxHeaderLineLength) << c.what;
        ExpectSelfContainedWords(folded, c.text);
        EXPECT_EQ(Decode(UnfoldHeaderText(folded)), c.text) << c.what;
    }

    // ISO-2022-JP words each return to ASCII before they end
    const std::string japanese = UnfoldHeaderText(EncodeW(cases[1].text, 30));
    const std::string prefix = "=?iso-2022-jp?Q?";
    std::size_t words = 0;
    for (std::size_t at = japanese.find(prefix); at != std::string::npos; at = japanese.find(prefix, at + 1)) {
        const std::size_t end = japanese.find("?=", at + prefix.size());
        ASSERT_NE(end, std::string::npos);
        EXPECT_LE(end + 2 - at, 75u);
        auto_buffer<char> bytes;
        QuotedPrintableDecode(bytes, japanese.data() + at + prefix.size(), end - at - prefix.size(), true);
        const std::string word(bytes.Data(), bytes.Length());
        EXPECT_EQ(word.substr(0, 3), "\x1b$B");
        EXPECT_EQ(word.substr(word.size() - 3), "\x1b(B");
        ++words;
    }
    EXPECT_GT(words, 40u);
}

// The encoded words of a folded value, each as written.
std::vector<std::string> EncodedWords(const std::string& folded)
{
    std::vector<std::string> words;
    const std::string unfolded = UnfoldHeaderText(folded);
    for (const char* p = unfolded.c_str(); *p != '\0';) {
        std::string charset, language;
        char letter;
        const char* start;
        const char* end;
        const char* after = ParseEncodedWord(p, charset, language, letter, start, end);
        if (after == nullptr) {
            ++p;
            continue;
        }
        words.emplace_back(p, after);
        p = after;
    }
    return words;
}

// A line break taken out as RFC 5322 section 2.2.3 unfolds: the blank after it stays.
std::string RemoveLineBreaks(std::string folded)
{
    folded.erase(std::remove(folded.begin(), folded.end(), '\r'), folded.end());
    return folded;
}

TEST(HeaderEncoding, NoLineOrEncodedWordPassesItsLimit)
{
    std::string url = "https://grades.school.example/report?student=";
    while (url.size() < 1500)
        url += "0123456789abcdef";
    struct Case {
        const char* what;
        mbyte_string text;
        std::size_t words;  // encoded words expected at least
    } const cases[] = {
        // a run with no blank to fold at goes in encoded words, which can be split
        {"a long URL", u"Grades: " + Units(url), 20},
        {"a long URL alone", Units(url), 20},
        {"20 hiragana", mbyte_string(20, u'\u3042'), 2},
        {"30 katakana", mbyte_string(30, u'\u30ab'), 2},
        {"emoji", [] {
             mbyte_string s;
             for (int i = 0; i < 40; ++i)
                 s += u"\U0001F600";
             return s;
         }(),
         4},
        {"words", u"Report: " + mbyte_string(40, u'\u00e9') + u" and " + mbyte_string(40, u'\u00fc'), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t width : {kHeaderLineWidth, kNoLineWidthLimit}) {
            const std::string folded = EncodeW(c.text, 9, width);
            for (std::size_t length : LineLengths(folded, 9))
                EXPECT_LE(length, kMaxHeaderLineLength);
            const std::vector<std::string> words = EncodedWords(folded);
            EXPECT_GE(words.size(), c.words);
            for (const std::string& word : words)
                EXPECT_LE(word.size(), 75u) << word;
            ExpectSelfContainedWords(folded, c.text);
            EXPECT_EQ(Decode(UnfoldHeaderText(folded)), c.text);
        }
    }
}

TEST(HeaderEncoding, PlainTextFoldsSoThatUnfoldingGivesItBack)
{
    const mbyte_string texts[] = {
        u"Progress report for the first term of the year, with www \ttail and more words to fold at",
        u"two  blanks   and\ttabs between\t words " + mbyte_string(20, u'x') + u" of a subject long enough to fold",
        u"trailing blanks of a long subject that has to be folded somewhere along its way   ",
        u"  leading blanks of a long subject that has to be folded somewhere along its way",
    };
    for (const mbyte_string& text : texts) {
        const std::string folded = EncodeW(text, 9);
        const std::string ascii(text.begin(), text.end());
        ASSERT_NE(folded.find('\r'), std::string::npos) << folded;
        EXPECT_EQ(RemoveLineBreaks(folded), ascii);
        EXPECT_EQ(UnfoldHeaderText(folded), ascii);
    }
    // plain text with no blank to fold at stays on one line while that line is allowed
    const mbyte_string run(900, u'a');
    EXPECT_EQ(EncodeW(run, 9), std::string(run.begin(), run.end()));
}

TEST(HeaderEncoding, BytesTheSetCannotCarryAreKeptAsTheyAre)
{
    // text in a caller's character set that the set does not read, or cannot write again
    // (GB2312 reads GBK, but writes GB2312 only)
    struct Case {
        std::string bytes;
        const char* charset;
    } cases[] = {{"caf\xe9 ok", "us-ascii"}, {"\x81\x40 \xd6\xd0", "gb2312"}};
    for (const Case& c : cases) {
        std::string encoded;
        const CS::CharacterSet* set = QLCharacterSet::GetCharacterSetByName(c.charset);
        EXPECT_TRUE(EncodeHeaderText(c.bytes.data(), c.bytes.size(), set, encoded, 0, kHeaderLineWidth));
        std::string carried;
        const std::string unfolded = UnfoldHeaderText(encoded);
        for (const char* p = unfolded.c_str(); *p != '\0';) {
            std::string name, language;
            char letter;
            const char* start;
            const char* end;
            const char* after = ParseEncodedWord(p, name, language, letter, start, end);
            ASSERT_NE(after, nullptr) << encoded;
            EXPECT_EQ(name, c.charset);
            auto_buffer<char> bytes;
            if (letter == 'Q')
                QuotedPrintableDecode(bytes, start, end - start, true);
            else
                Base64Decode(bytes, start, end - start);
            carried.append(bytes.Data(), bytes.Length());
            p = *after == ' ' ? after + 1 : after;
        }
        EXPECT_EQ(carried, c.bytes) << encoded;
    }
}

TEST(HeaderEncoding, RandomTextsReadBackUnchanged)
{
    std::mt19937 random(5);
    // 0xd83d stands for the surrogate pair of U+1F600
    const char16_t pool[] = {u'a', u'Z', u'7', u' ', u' ', u'\t', u'"', u'=', u'?', u'_', u'(', u'\\', u'\r',
                             u'\n', 0xe9, 0x20ac, 0x0416, 0x65e5, 0x30ab, 0xd83d, 0x7f};
    for (int round = 0; round < 3000; ++round) {
        mbyte_string text;
        const std::size_t length = 1 + random() % 40;
        for (std::size_t i = 0; i < length; ++i) {
            text += pool[random() % (sizeof pool / sizeof pool[0])];
            if (text.back() == 0xd83d)
                text += char16_t(0xde00);
        }
        bool ascii = true;
        for (char16_t unit : text)
            ascii = ascii && unit < 0x80;
        // folds in plain text read back as blanks, so plain text is laid out on one line
        const std::string encoded = EncodeW(text, 10, ascii ? kNoLineWidthLimit : kHeaderLineWidth);
        mbyte_string decoded;
        ASSERT_TRUE(DecodeHeaderText(nullptr, UnfoldHeaderText(encoded).c_str(), Latin1(), false, decoded));
        ASSERT_EQ(decoded, text) << encoded;
        ASSERT_FALSE(HoldsControl(UnfoldHeaderText(encoded))) << encoded;
    }
}

// A lone surrogate has no UTF-8 form: the three bytes written for it read back, as every
// reader of mail reads them, as three U+FFFD, and strictly not at all.
TEST(HeaderEncoding, ALoneSurrogateReadsBackAsOtherReadersReadIt)
{
    const std::string encoded = EncodeW(u"Zo\u00eb \xd83d!", 10, kHeaderLineWidth);
    mbyte_string decoded;
    EXPECT_FALSE(DecodeHeaderText(nullptr, encoded.c_str(), Latin1(), false, decoded)) << encoded;
    decoded.clear();
    ASSERT_TRUE(DecodeHeaderText(nullptr, encoded.c_str(), Latin1(), true, decoded)) << encoded;
    EXPECT_EQ(decoded, u"Zo\u00eb \ufffd\ufffd\ufffd!");
}

TEST(HeaderEncoding, ListsShareOneCharacterSet)
{
    std::vector<std::string> encoded;
    ASSERT_TRUE(EncodeHeaderTextList({u"J\u00f6rg", u"\u0418\u0432\u0430\u043d", u"Plain"}, encoded));
    ASSERT_EQ(encoded.size(), 3u);
    std::string charset;
    for (const std::string& text : encoded) {
        std::string name, language;
        char letter;
        const char* start;
        const char* end;
        ASSERT_NE(ParseEncodedWord(text.c_str(), name, language, letter, start, end), nullptr) << text;
        if (charset.empty())
            charset = name;
        EXPECT_EQ(name, charset);
    }
    EXPECT_EQ(Decode(encoded[1]), u"\u0418\u0432\u0430\u043d");

    std::string name;
    int chosen = -1;
    const mbyte_string text = u"Sch\u00f6ne Gr\u00fc\u00dfe aus dem Klassenzimmer";
    std::unique_ptr<basic_buffer<char>> body(
        EncodeTextWithBestCharacterSet(text.data(), text.size(), TRANSFER_ENCODING_CHOOSE, &chosen, name));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(name, "iso-8859-1");
    EXPECT_EQ(chosen, TRANSFER_ENCODING_QUOTED_PRINTABLE);
    // a soft break ends text that has no line end of its own
    EXPECT_EQ(std::string(body->Data(), body->Length()), "Sch=F6ne Gr=FC=DFe aus dem Klassenzimmer=\r");
}

// A display name is written bare only as atoms joined by single spaces (plain words, encoded
// words); any other is quoted on one line, so that it reads back as itself and adds no
// address, between neighbours as hostile as itself. Bare, an unclosed "(" opens a comment
// that a ")" in the next name closes, and the entries between are lost, a new one read from
// what was a name.
TEST(HeaderEncoding, DisplayNameQuoting)
{
    struct Case {
        std::string name;
        std::string written;
    } const cases[] = {
        {"", ""},
        {"Mary Smith", "Mary Smith"},
        {"O'Brien-Smith #1 {x}", "O'Brien-Smith #1 {x}"},
        {"=?utf-8?q?J=C3=B6rg?=\r\t=?utf-8?q?M=C3=BCller?=", "=?utf-8?q?J=C3=B6rg?=\r\t=?utf-8?q?M=C3=BCller?="},
        {"(", "\"(\""},
        {")", "\")\""},
        {"x) , evil@attacker.example, (y", "\"x) , evil@attacker.example, (y\""},
        {"Ann (teacher)", "\"Ann (teacher)\""},
        {"John Q. Public", "\"John Q. Public\""},
        {"a \"b\" c", "\"a \\\"b\\\" c\""},
        {"a \"b", "\"a \\\"b\""},
        {"Smith, Mary", "\"Smith, Mary\""},
        {"C:\\dir, x", "\"C:\\\\dir, x\""},
        {"ends with \\", "\"ends with \\\\\""},
        {"x@y", "\"x@y\""},
        {"semi; colon", "\"semi; colon\""},
        {"Ann <evil@attacker.example>", "\"Ann <evil@attacker.example>\""},
        {"undisclosed-recipients:;", "\"undisclosed-recipients:;\""},
        {"Group: evil@attacker.example;", "\"Group: evil@attacker.example;\""},
        {"[192.0.2.1]", "\"[192.0.2.1]\""},
        {"two  blanks", "\"two  blanks\""},
        {" leading", "\" leading\""},
        {"trailing ", "\"trailing \""},
        {"a\tb", "\"a\tb\""},
        // a quoted name keeps one line: some readers end a quoted string at a line break
        {"Smith, John\r John\r Jr.", "\"Smith, John John Jr.\""},
    };
    const std::string first = "(", last = "x) , evil@attacker.example, (y";
    for (const Case& c : cases) {
        std::string written;
        QuoteDisplayName(c.name, written);
        EXPECT_EQ(written, c.written) << c.name;
        // the name read back, as the header is read: unfolded
        std::string field;
        std::vector<std::string> addresses;
        for (const std::string* name : {&first, &c.name, &last}) {
            addresses.push_back("n" + std::to_string(addresses.size()) + "@school.example");
            if (!field.empty())
                field += ", ";
            QuoteDisplayName(*name, field);
            field += std::string(name->empty() ? "" : " ") + "<" + addresses.back() + ">";
        }
        QLAddressLists lists;
        ASSERT_TRUE(IsAddressList(UnfoldHeaderText(field).c_str(), lists)) << field;
        EXPECT_EQ(lists.names, (std::vector<std::string>{first, UnfoldHeaderText(c.name), last})) << field;
        EXPECT_EQ(lists.addresses, addresses) << field;
    }
}

TEST(HeaderEncoding, FieldNames)
{
    const char* names[] = {"From", "To", "CC", "Sender", "Reply-To", "BCC", "Subject", "MIME-Version", "X-Priority"};
    for (int code = 1; code <= 9; ++code)
        EXPECT_STREQ(FieldNameByCode(code), names[code - 1]);
    EXPECT_EQ(FieldNameByCode(0), nullptr);
    EXPECT_EQ(FieldNameByCode(10), nullptr);

    std::string name;
    EXPECT_EQ(ResolveMessageFieldName(nullptr, 7, name), 0);
    EXPECT_EQ(name, "Subject");
    EXPECT_EQ(ResolveMessageFieldName(nullptr, 10, name), -30);
    EXPECT_EQ(ResolveMessageFieldName(u"X-Class-Id", 7, name), 0);
    EXPECT_EQ(name, "X-Class-Id");
    for (const char16_t* bad : {u"", u"Bad:Name", u"Bad Name", u"\u00dcber", u"X\r\nBcc", u"Tab\tName"})
        EXPECT_EQ(ResolveMessageFieldName(bad, 7, name), -30);
    EXPECT_EQ(name, "X-Class-Id");
}

} // namespace
