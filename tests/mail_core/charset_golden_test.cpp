// Every table and code-page set against the golden files that tests/tools/charset_golden.py
// makes with Python's codecs and glibc's iconv.
#include "mail/core/character_set.h"
#include "mail/core/message.h"
#include "tests/mail_core/hex_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the checks of one golden file against one character set, keeping a count of checks and
// failures and a report of the first failures. Each successful E or R check of a single non-ASCII
// unit is remembered in encodable_, so RandomTexts only has material after every Line call has
// been made.
class GoldenCheck {
public:
    explicit GoldenCheck(const CS::CharacterSet& set) : set_(set) {}

    void Line(const std::string& line)
    {
        std::istringstream fields(line);
        std::string kind, first, second;
        // Missing fields stay empty. A blank line therefore gives an empty kind and is skipped
        // with the comment lines.
        fields >> kind >> first >> second;
        if (kind.empty() || kind[0] == '#')
            return;
        // Every non-comment line counts as a check, an unknown kind included, so the count in the
        // test reflects the file's size.
        ++checks_;
        // D: bytes decode to units. N: bytes must not decode. E: units encode to the expected
        // bytes and decode back. R: same round trip, with no expected bytes. X: units must not
        // encode.
        if (kind == "D")
            Decodes(FromHex(first), UnitsFromHex(second), line);
        else if (kind == "N")
            Refuses(FromHex(first), line);
        else if (kind == "E")
            Encodes(UnitsFromHex(first), &second, line);
        else if (kind == "R")
            Encodes(UnitsFromHex(first), nullptr, line);
        else if (kind == "X")
            RefusesToEncode(UnitsFromHex(first), line);
        else
            Fail(line, "unknown check");
    }

    // Texts of random characters the set encodes, through the set and back: the stateful
    // encodings must switch modes correctly between any two characters.
    void RandomTexts()
    {
        // With no E or R check of a single non-ASCII unit there is nothing to mix, so a set
        // without such lines gets no random round trips.
        if (encodable_.empty())
            return;
        // A fixed seed makes every run build the same 200 texts, so a failure reproduces.
        std::mt19937 random(43);
        for (int round = 0; round < 200; ++round) {
            mbyte_string text;
            // Between 1 and 40 picks. A pick of CR LF adds two units, so a text can be up to 80
            // units long.
            const int length = 1 + random() % 40;
            for (int i = 0; i < length; ++i) {
                // Out of ten, 0 adds CR LF, 1 and 2 add a lowercase ASCII letter, and 3 to 9 add a
                // remembered encodable character. ASCII runs and line ends thus fall between
                // non-ASCII characters and force mode switches.
                const unsigned pick = random() % 10;
                text += pick == 0 ? u"\r\n" : pick < 3 ? mbyte_string(1, static_cast<char16_t>(u'a' + random() % 26))
                                                       : encodable_[random() % encodable_.size()];
            }
            std::string bytes;
            // FromUnicode returns how many units it consumed. Anything short of the whole text
            // counts as a failure.
            if (set_.FromUnicode(text.data(), text.size(), bytes) != text.size()) {
                Fail(Hex(text), "random text not encoded");
                // Skips decoding, since the bytes stand only for part of the text.
                continue;
            }
            mbyte_string back;
            if (set_.ToUnicode(bytes.data(), bytes.size(), back) != bytes.size() || back != text)
                Fail(Hex(text), "random text not decoded back: got " + Hex(back) + " from " + Hex(bytes));
        }
    }

    int Checks() const { return checks_; }
    int Failures() const { return failures_; }
    const std::string& Report() const { return report_; }

private:
    void Decodes(const std::string& bytes, const mbyte_string& units, const std::string& line)
    {
        // The leading marker checks that ToUnicode appends to the string rather than replacing it.
        // The expected value carries the same marker.
        mbyte_string text = u"<";
        const std::size_t converted = set_.ToUnicode(bytes.data(), bytes.size(), text);
        if (converted != bytes.size() || text != u"<" + units)
            Fail(line, "decoded " + std::to_string(converted) + " bytes to " + Hex(text.substr(1)));
    }

    void Refuses(const std::string& bytes, const std::string& line)
    {
        mbyte_string text;
        // A refusal means ToUnicode stops before the last byte. Decoding all of them, even to
        // replacement characters, fails the check.
        if (set_.ToUnicode(bytes.data(), bytes.size(), text) == bytes.size())
            Fail(line, "decoded to " + Hex(text));
    }

    void Encodes(const mbyte_string& units, const std::string* expected, const std::string& line)
    {
        // As in Decodes, the marker shows FromUnicode appends. If it replaced the string, the
        // erase below would drop a real byte and the comparison or the round trip would fail.
        std::string bytes = "<";
        const std::size_t converted = set_.FromUnicode(units.data(), units.size(), bytes);
        bytes.erase(0, 1);
        if (converted != units.size()) {
            Fail(line, "converted " + std::to_string(converted) + " units");
            return;
        }
        // R checks pass nullptr here and only test the round trip.
        if (expected != nullptr && Hex(bytes) != *expected) {
            Fail(line, "encoded as " + Hex(bytes));
            return;
        }
        mbyte_string back;
        if (set_.ToUnicode(bytes.data(), bytes.size(), back) != bytes.size() || back != units) {
            Fail(line, "does not decode back from " + Hex(bytes));
            return;
        }
        // Only single units are kept, so surrogate pairs are never mixed into random texts.
        if (units.size() == 1 && units[0] >= 0x80)
            encodable_.push_back(units);
    }

    void RefusesToEncode(const mbyte_string& units, const std::string& line)
    {
        std::string bytes;
        if (set_.FromUnicode(units.data(), units.size(), bytes) == units.size())
            Fail(line, "encoded as " + Hex(bytes));
    }

    void Fail(const std::string& line, const std::string& what)
    {
        // Failures keep counting past twelve, but the report holds only the first twelve lines.
        if (++failures_ <= 12)
            report_ += "  " + line + ": " + what + "\n";
    }

    // A reference into the registry's set, which the caller must keep alive for as long as this
    // object is used.
    const CS::CharacterSet& set_;
    std::vector<mbyte_string> encodable_;
    int checks_ = 0;
    int failures_ = 0;
    std::string report_;
};

class CharsetGolden : public testing::TestWithParam<std::size_t> {};

TEST_P(CharsetGolden, MatchesTheReferenceCodecs)
{
    const CS::CharacterSet* set = QLCharacterSet::GetCharacterSetByIndex(GetParam());
    // The golden file is named after the set's registry name, for example iso-8859-1.txt.
    const std::string path = std::string(MAIL_CORE_GOLDEN_DIR) + "/" + set->GetName() + ".txt";
    std::ifstream file(path);
    ASSERT_TRUE(file.is_open()) << path;
    GoldenCheck check(*set);
    std::string line;
    while (std::getline(file, line))
        check.Line(line);
    check.RandomTexts();
    // More than 250 checks guards against a golden file that is truncated but still opens.
    EXPECT_GT(check.Checks(), 250) << path;
    EXPECT_EQ(check.Failures(), 0) << set->GetName() << " fails " << check.Failures() << " of " << check.Checks()
                                   << " checks; the first:\n"
                                   << check.Report();
}

// Every set of the registry but utf-8 (index 41), whose conversions have their own tests.
std::vector<std::size_t> GoldenSets()
{
    std::vector<std::size_t> indexes;
    // Indexes 0 to 42 are taken, skipping 41.
    for (std::size_t i = 0; i < 43; ++i)
        if (i != 41)
            indexes.push_back(i);
    return indexes;
}

std::string SetName(const testing::TestParamInfo<std::size_t>& info)
{
    // Googletest parameter names may hold only letters, digits and underscores. Every other
    // character becomes '_', so iso-8859-1 is named iso_8859_1.
    std::string name;
    for (char c : QLCharacterSet::GetCharacterSetByIndex(info.param)->GetName())
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Registry, CharsetGolden, testing::ValuesIn(GoldenSets()), SetName);

// Received text that claims to be UTF-8 and is not, read leniently, gives what Python's
// bytes.decode("utf-8", "replace") gives: one U+FFFD for each ill-formed subpart, encoded
// surrogates and values past U+10FFFF among them, so that the text written out again as
// utf-8 is UTF-8. A body or header text is converted with its set first and falls back only
// when that fails, so the set must take no ill-formed sequence either.
TEST(Utf8Golden, LenientDecodingReplacesAsPythonDoes)
{
    const std::string path = std::string(MAIL_CORE_GOLDEN_DIR) + "/utf-8-lenient.txt";
    std::ifstream file(path);
    ASSERT_TRUE(file.is_open()) << path;
    const CS::CharacterSet* utf8 = QLCharacterSet::GetCharacterSetByName("utf-8");
    int checks = 0, failures = 0;
    std::string line, report;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string kind, bytesHex, unitsHex;
        fields >> kind >> bytesHex >> unitsHex;
        // Only L lines are lenient-decoding cases. Other kinds in the file are skipped and not
        // counted.
        if (kind != "L")
            continue;
        ++checks;
        const std::string bytes = FromHex(bytesHex);
        mbyte_string text, received;
        ToUnicodeFallback(utf8, bytes.data(), bytes.size(), text);
        DecodeBodyText(bytes.data(), bytes.size(), utf8, "8bit", true, received);
        std::string written;
        utf8->FromUnicode(text.data(), text.size(), written);
        mbyte_string again;
        // The replaced text counts as valid only if, once encoded as UTF-8, it decodes back
        // completely to the same units.
        const bool valid = utf8->ToUnicode(written.data(), written.size(), again) == written.size() && again == text;
        const mbyte_string expected = UnitsFromHex(unitsHex);
        // A line fails if the fallback result, the body-text result or the UTF-8 round trip is
        // wrong. Only the first twelve failures are reported.
        if ((text != expected || received != expected || !valid) && ++failures <= 12)
            report += "  " + line + ": got " + Hex(text) + ", received as " + Hex(received) +
                      (valid ? "" : ", not written back as UTF-8") + "\n";
    }
    EXPECT_GT(checks, 10000);
    EXPECT_EQ(failures, 0) << failures << " of " << checks << " texts read otherwise; the first:\n" << report;
}

} // namespace
