// IMAP mailbox names in modified UTF-7 (RFC 3501 section 5.1.3) and the atom test.
#include "mail/core/imap_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::string Encode(const mbyte_string& text)
{
    std::string encoded;
    EXPECT_EQ(EncodeModifiedUTF7(encoded, text.data(), text.size()), text.size());
    return encoded;
}

TEST(ModifiedUTF7, Rfc3501Example)
{
    const mbyte_string name = u"~peter/mail/\u53f0\u5317/\u65e5\u672c\u8a9e";
    const std::string encoded = "~peter/mail/&U,BTFw-/&ZeVnLIqe-";
    EXPECT_EQ(Encode(name), encoded);
    mbyte_string decoded;
    EXPECT_EQ(DecodeModifiedUTF7(decoded, encoded.data(), encoded.size()), encoded.size());
    EXPECT_EQ(decoded, name);
}

TEST(ModifiedUTF7, Encoding)
{
    EXPECT_EQ(Encode(u"INBOX/Grades 2024"), "INBOX/Grades 2024");
    EXPECT_EQ(Encode(u"Tom & Jerry"), "Tom &- Jerry");
    // one run per stretch of other characters, appended to what the output held
    std::string output = "prefix ";
    const mbyte_string text = u"Sch\u00fcler \u00c4rger\u00df";
    EncodeModifiedUTF7(output, text.data(), text.size());
    EXPECT_EQ(output, "prefix Sch&APw-ler &AMQ-rger&AN8-");
    EXPECT_EQ(Encode(u"\u007f\t"), "&AH8ACQ-");
    EXPECT_EQ(Encode(u"\U0001F600"), "&2D3eAA-");
    EXPECT_EQ(Encode(u""), "");
}

TEST(ModifiedUTF7, DecodingStopsAtMalformedSequences)
{
    struct Case {
        const char* encoded;
        std::size_t consumed;
        mbyte_string decoded;
    } cases[] = {
        {"&-", 2, u"&"},
        {"a&-b&AOk-", 9, u"a&b\u00e9"},
        // a run left open at the end is malformed, and nothing of it is kept: a name from a
        // server that does not encode its "&" is not read as another name
        {"&AOk", 0, u""},
        {"Tom&Jerry", 3, u"Tom"},
        {"a&AOk-b&AOk", 7, u"a\u00e9b"},
        {"Tom&-Jerry", 10, u"Tom&Jerry"},
        {"&AOl-x", 4, u"\u00e9"},    // bits left over that are not zero
        {"&AOk-&AOk-", 5, u"\u00e9"},  // two runs back to back
        {"&AOk-&", 5, u"\u00e9"},
        {"&AOk-&-", 7, u"\u00e9&"},
        {"ab&", 2, u"ab"},           // "&" as the last byte
        {"a\x80" "b", 1, u"a"},
        {"a\tb", 1, u"a"},
        {"&AO.k-", 3, u""},
    };
    for (const Case& c : cases) {
        mbyte_string decoded;
        const std::string encoded = c.encoded;
        EXPECT_EQ(DecodeModifiedUTF7(decoded, encoded.data(), encoded.size()), c.consumed) << encoded;
        EXPECT_EQ(decoded, c.decoded) << encoded;
    }
}

TEST(ModifiedUTF7, RandomNamesRoundTrip)
{
    std::mt19937 random(7);
    const char16_t pool[] = {u'a', u'Z', u'&', u'-', u',', u'+', u'/', u' ', u'~', 0x7f, 0xe9, 0x20ac,
                             0x65e5, 0xd83d, 0xde00, 0xffff, 0x0001};
    for (int round = 0; round < 2000; ++round) {
        mbyte_string name;
        const int length = static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i)
            name += pool[random() % (sizeof pool / sizeof pool[0])];
        const std::string encoded = Encode(name);
        for (char c : encoded)
            ASSERT_TRUE(c >= 0x20 && c <= 0x7e) << encoded;
        mbyte_string decoded;
        ASSERT_EQ(DecodeModifiedUTF7(decoded, encoded.data(), encoded.size()), encoded.size()) << encoded;
        ASSERT_EQ(decoded, name) << encoded;
    }
}

TEST(ImapAtomText, Table)
{
    for (const char* atom : {"", "INBOX", "Grades.2024", "a+b", "[Gmail", "x-y_z", "~peter/mail"})
        EXPECT_TRUE(IsImapAtomText(atom)) << atom;
    for (const char* text : {"a b", "a]", "a(", "a)", "a{", "a%", "a*", "a\"", "\\Seen", "caf\xc3\xa9", "\t"})
        EXPECT_FALSE(IsImapAtomText(text)) << text;
}

} // namespace
