/*
 * Checks the connector's form encoding piece by piece. Single bytes are checked through urlencode,
 * and digit strings through the base-digit and reverse helpers. Whole forms are built by
 * BuildServiceForm, and line endings are handled by TextModeBytes. Reply bodies are read by
 * ReadServiceAnswer, both with and without a result already set.
 */
#include "connector/url_encoding.h"

#include <gtest/gtest.h>

#include "connector/qzv.h"
#include "connector/service_form.h"

namespace {

TEST(UrlEncode, EachByteAsAFormValueHoldsIt)
{
    // Letters, digits and -_.!~*'() stay as they are, a space becomes +, and every other byte
    // becomes % with two uppercase hex digits.
    const struct {
        char byte;
        const char* encoded;
    } cases[] = {
        {'0', "0"}, {'9', "9"}, {'a', "a"}, {'z', "z"}, {'A', "A"}, {'Z', "Z"},
        {'-', "-"}, {'_', "_"}, {'.', "."}, {'!', "!"}, {'~', "~"}, {'*', "*"},
        {'\'', "'"}, {'(', "("}, {')', ")"},
        {' ', "+"}, {'&', "%26"}, {'=', "%3D"}, {'+', "%2B"}, {'%', "%25"}, {'\n', "%0A"},
        {'\0', "%00"}, {'/', "%2F"}, {'\x1A', "%1A"}, {'\x7F', "%7F"},
        {'\xE9', "%E9"}, {'\x80', "%80"}, {'\xFF', "%FF"},
    };
    // The cast to unsigned char prints bytes above 0x7F as 128 to 255 instead of negative numbers.
    for (const auto& c : cases)
        EXPECT_EQ(urlencode(c.byte), c.encoded) << "byte " << int(static_cast<unsigned char>(c.byte));
}

TEST(UrlEncode, HelpersPadAndReverseTheDigits)
{
    // Digits come out least significant first and are padded to the width: 0x0A gives "A" and then
    // "0". Ten in base 2 is 1010, reversed as 0101, with width 0 adding no padding.
    EXPECT_EQ(qzv::toBaseDigits(0x0A, 16, 2), "A0");
    EXPECT_EQ(qzv::toBaseDigits(0, 16, 2), "00");
    EXPECT_EQ(qzv::toBaseDigits(255, 16, 2), "FF");
    EXPECT_EQ(qzv::toBaseDigits(10, 2, 0), "0101");
    EXPECT_EQ(qzv::reverseString("A0"), "0A");
    EXPECT_EQ(qzv::percentEscape('\x0A'), "%0A");
}

TEST(ServiceForm, EveryValueIsEncodedSoNoneRewritesTheForm)
{
    EXPECT_EQ(qzv::BuildServiceForm("7 B", "m&s=1", "p+w%", "A & B\n"),
              "class_id=7+B&username=m%26s%3D1&password=p%2Bw%25&data=A+%26+B%0A");
    // Empty values still give all four keys, each followed by an empty value.
    EXPECT_EQ(qzv::BuildServiceForm("", "", "", ""), "class_id=&username=&password=&data=");
}

TEST(ServiceForm, TextModeTakesCrLfAsLfAndKeepsEveryOtherByte)
{
    // Only a CR directly before LF is dropped: "\r\r\n" becomes "\r\n", a lone or final CR stays,
    // and 13 bytes become 11.
    const std::string raw("a\r\nb\rc\n\x1A" "d\r\r\n\xFF\r", 13);
    EXPECT_EQ(qzv::TextModeBytes(raw), std::string("a\nb\rc\n\x1A" "d\r\n\xFF\r", 11));
}

TEST(ServiceAnswer, TheLeadingDecimalNumberIsTheResult)
{
    // Leading blanks, tabs and newlines are skipped, a sign is read, and too large a number stops
    // at 2147483647. A nonzero current result is returned whatever the reply says.
    const struct {
        const char* reply;
        int current;
        int result;
    } cases[] = {
        {" 32\r\n", 0, 32},
        {"0", 0, 0},
        {"4 wrong login", 0, 4},
        {"\t\n12", 0, 12},
        {"-3", 0, -3},
        {"99999999999", 0, 2147483647},
        {"", 0, qzv::kEmptyReply},
        {"", 128, 128},
        {"<html><body>Server error</body></html>", 0, qzv::kReplyWithoutNumber},
        {"   ", 0, qzv::kReplyWithoutNumber},
        {"oops", 512, 512},
        {"3", 512, 512},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qzv::ReadServiceAnswer(c.reply, c.current), c.result) << '"' << c.reply << '"';
}

}  // namespace
