// Transfer encodings: base64, quoted-printable and Q, 7bit, uuencode, and the choice.
#include "mail/core/transfer_encoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Copies exactly Length() bytes, so NUL bytes inside the data are kept.
std::string Text(const basic_buffer<char>& buffer)
{
    return std::string(buffer.Data(), buffer.Length());
}

// Takes ownership of a buffer returned by the encoding functions and deletes it. A null pointer
// becomes "<null>", so a failed call shows up as a distinct value in the expectation instead of
// being dereferenced.
std::string Take(basic_buffer<char>* buffer)
{
    std::unique_ptr<basic_buffer<char>> owned(buffer);
    return owned ? Text(*owned) : std::string("<null>");
}

// code is a TRANSFER_ENCODING_ value. chosen, when given, receives the encoding the call reports
// as used.
std::string Encode(const std::string& data, int code, int* chosen = nullptr)
{
    return Take(EncodeDataWithTransferEncoding(data.data(), data.size(), code, chosen));
}

// The encoding is selected by its name, as a header would give it.
std::string Decode(const std::string& text, const char* name)
{
    return Take(DecodeDataWithTransferEncoding(text.data(), text.size(), name));
}

// Splits at each CR, the line end the encoders write, and drops the CR. A last piece without a CR
// is kept: "a\rb" gives "a" and "b", while "a\r" gives only "a".
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\r', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// Codes 1 to 3 have names and map back from them without regard to case. Code 4 has no name to
// write, yet both "8bit" and "binary" read as 4. Code 0 has no name.
TEST(TransferEncodingNames, MapBothWays)
{
    EXPECT_STREQ(TransferEncodingName(1), "base64");
    EXPECT_STREQ(TransferEncodingName(2), "quoted-printable");
    EXPECT_STREQ(TransferEncodingName(3), "7bit");
    EXPECT_EQ(TransferEncodingName(4), nullptr);
    EXPECT_EQ(TransferEncodingName(0), nullptr);
    EXPECT_EQ(TransferEncodingFromName("BASE64"), 1);
    EXPECT_EQ(TransferEncodingFromName("Quoted-Printable"), 2);
    EXPECT_EQ(TransferEncodingFromName("7bit"), 3);
    EXPECT_EQ(TransferEncodingFromName("8bit"), 4);
    EXPECT_EQ(TransferEncodingFromName("binary"), 4);
}

// The return value counts the bytes in the last, incomplete group: one byte gives "==" padding and
// returns 1, two bytes give "=" and return 2, and whole groups return 0. Decoding every padded
// form leaves nothing over.
TEST(Base64, Rfc4648Vectors)
{
    struct Case {
        const char* data;
        const char* encoded;
        int partial;
    };
    const Case cases[] = {{"", "", 0},           {"f", "Zg==", 1},         {"fo", "Zm8=", 2},
                          {"foo", "Zm9v", 0},    {"foob", "Zm9vYg==", 1}, {"fooba", "Zm9vYmE=", 2},
                          {"foobar", "Zm9vYmFy", 0}, {"abc", "YWJj", 0},  {"ab", "YWI=", 2},
                          {"a", "YQ==", 1}};
    for (const Case& c : cases) {
        auto_buffer<char> encoded;
        EXPECT_EQ(Base64Encode(encoded, c.data, std::strlen(c.data)), c.partial) << c.data;
        EXPECT_EQ(Text(encoded), c.encoded);
        auto_buffer<char> decoded;
        EXPECT_EQ(Base64Decode(decoded, c.encoded, std::strlen(c.encoded)), 0);
        EXPECT_EQ(Text(decoded), c.data);
    }
}

// Decoding skips blanks, line ends and bytes from 0x80 up, and stops at padding, ignoring whatever
// follows. The return value is the number of characters left in an unfinished group: "YWJjZA"
// decodes "abc" and leaves the 2 characters of "ZA".
TEST(Base64, DecodingSkipsForeignBytesAndStopsAtPadding)
{
    struct Case {
        const char* text;
        const char* decoded;
        int left;
    };
    const Case cases[] = {
        {"YW Jj\r\n", "abc", 0},
        {"YWI=YWJj", "ab", 0},
        {"YQ==\r\nYWJj", "a", 0},
        {"YWJjZA", "abc", 2},
        {"Y\xc3\xa9WJj", "abc", 0},  // bytes from 0x80 up are skipped
        {"====YWJj", "", 0},         // padding cannot start a group
    };
    for (const Case& c : cases) {
        auto_buffer<char> decoded;
        EXPECT_EQ(Base64Decode(decoded, c.text, std::strlen(c.text)), c.left) << c.text;
        EXPECT_EQ(Text(decoded), c.decoded) << c.text;
    }
}

// A group of four characters may be split over lines: "YW" and "Jj" join to give "abc".
TEST(Base64, GroupsMayStraddleLines)
{
    EXPECT_EQ(Decode("YW\r\nJj\r\nZG\r\nVm\r\n", "base64"), "abcdef");
    EXPECT_EQ(Decode("Zm9vY\r\nmFy\r\n", "base64"), "foobar");
}

// Long texts take the decoder's fast way through whole groups; line breaks at every width,
// foreign bytes and padding must still leave it where the careful way would.
TEST(Base64, LongTextsDecodeWhateverBreaksThem)
{
    // The fixed seed makes the data the same on every run. 3001 bytes leave one byte over, so the
    // text ends in a padded group.
    std::mt19937 random(7);
    std::string data(3001, '\0');
    for (char& c : data)
        c = static_cast<char>(random());
    auto_buffer<char> encoded;
    Base64Encode(encoded, data.data(), data.size());
    const std::string text = Text(encoded);
    // Widths that are not multiples of four break groups at each possible place within a group. 76
    // is the usual line width and 77 is one past it.
    for (std::size_t width : {1u, 2u, 3u, 5u, 7u, 64u, 76u, 77u}) {
        std::string lines;
        for (std::size_t i = 0; i < text.size(); i += width)
            lines += text.substr(i, width) + "\r\n";
        EXPECT_EQ(Decode(lines, "base64"), data) << width;
        auto_buffer<char> whole;
        // Base64Decode on the whole text must also finish with no characters of a group left over.
        EXPECT_EQ(Base64Decode(whole, lines.data(), lines.size()), 0);
        EXPECT_EQ(Text(whole), data) << width;
    }
    std::string stray = text;
    // Every 97 characters, a star (at odd positions) or a blank followed by a two-byte character
    // (at even positions) is inserted, so foreign bytes land at many different places inside
    // groups.
    for (std::size_t at = 5; at < stray.size(); at += 97)
        stray.insert(at, at % 2 != 0 ? "*" : " \xc3\xa9");
    auto_buffer<char> decoded;
    EXPECT_EQ(Base64Decode(decoded, stray.data(), stray.size()), 0);
    EXPECT_EQ(Text(decoded), data);
    // padding ends the data, even with whole groups behind it
    const std::string padded = text.substr(0, 400) + "YQ==" + text.substr(0, 400);
    decoded.Clear();
    Base64Decode(decoded, padded.data(), padded.size());
    EXPECT_EQ(Text(decoded), data.substr(0, 300) + "a");
}

// A received body may break its lines inside a group: the group is finished on the next
// line, and a long line that begins by finishing it still decodes whole.
TEST(Base64, AGroupCarriedIntoALongLineDecodesWhole)
{
    std::mt19937 random(11);
    std::string data(3000, '\0');
    for (char& c : data)
        c = static_cast<char>(random());
    auto_buffer<char> encoded;
    Base64Encode(encoded, data.data(), data.size());
    const std::string text = Text(encoded);
    // Heads of 1 to 3 characters end the first line inside a group. None of the following lengths
    // is a multiple of four (255 leaves 3, 341 leaves 1, 682 leaves 2), so the long line also ends
    // mid-group before the 76-character lines take over.
    for (std::size_t head : {1u, 2u, 3u}) {
        for (std::size_t length : {255u, 341u, 682u, 1365u, 2730u}) {
            std::string lines = text.substr(0, head) + "\r\n" + text.substr(head, length) + "\r\n";
            for (std::size_t i = head + length; i < text.size(); i += 76)
                lines += text.substr(i, 76) + "\r\n";
            const std::string decoded = Decode(lines, "base64");
            // Comparing with EXPECT_TRUE keeps 3000 bytes out of a failure message, which reports
            // only the head, the length and the size decoded.
            EXPECT_TRUE(decoded == data) << head << " then " << length << ": " << decoded.size() << " bytes";
        }
    }
}

// Long data goes through whole blocks of four groups: every byte value at every place of a
// block gives the digits of its group.
TEST(Base64, EveryByteInEveryPlaceOfABlock)
{
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string data;
    // 7 and 256 share no factor, so block * 7 runs through every byte value over the 256 blocks,
    // and each of the 12 places sees all 256 values. The 3072 bytes make whole groups only.
    for (int block = 0; block < 256; ++block) {
        for (int place = 0; place < 12; ++place)
            data += static_cast<char>(block * 7 + place);
    }
    std::string expected;
    // The expected text is built one group at a time: three bytes form 24 bits, read as four 6-bit
    // digits from the highest. For example, "abc" gives "YWJj".
    for (std::size_t i = 0; i + 3 <= data.size(); i += 3) {
        const unsigned bits = static_cast<unsigned char>(data[i]) << 16 |
                              static_cast<unsigned char>(data[i + 1]) << 8 | static_cast<unsigned char>(data[i + 2]);
        for (int digit = 3; digit >= 0; --digit)
            expected += alphabet[(bits >> (6 * digit)) & 0x3F];
    }
    auto_buffer<char> encoded;
    // 3072 is a multiple of 3, so no partial group is left and the return value is 0.
    EXPECT_EQ(Base64Encode(encoded, data.data(), data.size()), 0);
    EXPECT_EQ(Text(encoded), expected);
}

// A buffer that cannot grow keeps what fits, a whole group at a time when encoding, and
// says it overflowed.
TEST(Base64, AFixedBufferKeepsWhatFits)
{
    // Ten places hold two groups of four characters but not a third, so encoding keeps 8
    // characters. Decoding keeps 10 of the 12 bytes, cutting the last group partway through.
    char room[10];
    static_buffer<char> encoded(room, sizeof room, 0);
    Base64Encode(encoded, "foobarfoobar", 12);
    EXPECT_EQ(Text(encoded), "Zm9vYmFy");
    EXPECT_TRUE(encoded.Overflowed());
    static_buffer<char> decoded(room, sizeof room, 0);
    const std::string text = "Zm9vYmFyZm9vYmFy";
    Base64Decode(decoded, text.data(), text.size());
    EXPECT_EQ(Text(decoded), "foobarfoob");
    EXPECT_TRUE(decoded.Overflowed());
}

// 57 data bytes fill one 76-character line. 200 bytes therefore give three full lines, and the
// remaining 29 bytes give a last line of 4 * ((29 + 2) / 3) = 40 characters.
TEST(Base64, EncodedLinesAre76Characters)
{
    std::string data;
    for (int i = 0; i < 200; ++i)
        data += static_cast<char>(i * 7);
    int chosen = -1;
    const std::string encoded = Encode(data, TRANSFER_ENCODING_BASE64, &chosen);
    EXPECT_EQ(chosen, TRANSFER_ENCODING_BASE64);
    const std::vector<std::string> lines = Lines(encoded);
    ASSERT_EQ(lines.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i].size(), 76u);
    EXPECT_EQ(lines[3].size(), 4u * ((200 - 3 * 57 + 2) / 3));
    EXPECT_EQ(encoded.back(), '\r');  // the output stream ends lines with CR alone
    EXPECT_EQ(Decode(encoded, "base64"), data);
}

// Q mode writes a space as "_" and escapes ".", "@", "(", 0x01 and 0x7F, which the plain form
// leaves as they are. Without Q mode, "=", "?", "_", tab, CR, LF and bytes from 0x80 are escaped.
// Flags 3 escape a double quote but not a letter.
TEST(QuotedPrintable, ByteForms)
{
    struct Case {
        unsigned char byte;
        int flags;
        const char* form;
    };
    const Case cases[] = {
        {' ', QP_Q_MODE, "_"},   {' ', 0, " "},      {'.', QP_Q_MODE, "=2E"}, {'.', 0, "."},
        {'=', 0, "=3D"},         {'\t', 0, "=09"},   {'?', 0, "=3F"},         {'_', 0, "=5F"},
        {'\r', 0, "=0D"},        {'\n', 0, "=0A"},   {'"', 0, "\""},          {'"', 3, "=22"},
        {'"', QP_Q_MODE, "\""},  {'@', QP_Q_MODE, "=40"}, {'(', QP_Q_MODE, "=28"}, {'(', 0, "("},
        {0x7F, 0, "\x7f"},       {0x80, 0, "=80"},  {0xE9, QP_Q_MODE, "=E9"}, {'a', 3, "a"},
        {0x7F, QP_Q_MODE, "=7F"}, {0x01, QP_Q_MODE, "=01"},
    };
    for (const Case& c : cases) {
        auto_buffer<char> out;
        const int length = QuotedPrintableEncodeByte(c.byte, c.flags, &out);
        EXPECT_EQ(Text(out), c.form) << "byte " << int(c.byte) << " flags " << c.flags;
        EXPECT_EQ(length, static_cast<int>(std::strlen(c.form)));
        // With a null output, the call only measures the form, returning the length it would
        // write.
        EXPECT_EQ(QuotedPrintableEncodeByte(c.byte, c.flags, nullptr), length);
    }
}

// Output never exceeds limit - 1 characters, except that at least one byte is always taken.
// Because that byte's form may be a three-character escape, small limits are allowed 3 characters.
// Whatever was taken must decode back to the same leading bytes.
TEST(QuotedPrintable, BlockEncodingStaysWithinTheLimit)
{
    const std::string data = "ab=cd=ef";
    for (std::size_t limit = 2; limit < 16; ++limit) {
        auto_buffer<char> out;
        const std::size_t taken = QuotedPrintableEncode(out, data.data(), data.size(), 0, limit);
        EXPECT_GE(taken, 1u);
        EXPECT_LE(out.Length(), std::max<std::size_t>(limit - 1, 3)) << "limit " << limit;
        auto_buffer<char> back;
        QuotedPrintableDecode(back, out.Data(), out.Length(), false);
        EXPECT_EQ(Text(back), data.substr(0, taken));
    }
    auto_buffer<char> all;
    // A limit of the largest size_t lets every byte through.
    EXPECT_EQ(QuotedPrintableEncode(all, "a b", 3, QP_Q_MODE, static_cast<std::size_t>(-1)), 3u);
    EXPECT_EQ(Text(all), "a_b");

    // long data: as many bytes as fit, however far into it the limit falls
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += i % 3 == 0 ? '\xe9' : static_cast<char>('a' + i % 26);
    // Every third byte is 0xE9, which needs three characters, so limits stepping by 7 fall both
    // between escapes and inside them.
    for (std::size_t limit = 50; limit < 700; limit += 7) {
        auto_buffer<char> out;
        const std::size_t taken = QuotedPrintableEncode(out, text.data(), text.size(), QP_Q_MODE, limit);
        EXPECT_LE(out.Length(), limit - 1) << "limit " << limit;
        // When bytes remain, the next byte's form must not have fit. This shows the encoder takes
        // every byte that fits instead of stopping early.
        if (taken < text.size()) {
            const unsigned char next = static_cast<unsigned char>(text[taken]);
            EXPECT_GT(out.Length() + QuotedPrintableEncodeByte(next, QP_Q_MODE, nullptr), limit - 1)
                << "limit " << limit;
        }
        auto_buffer<char> back;
        QuotedPrintableDecode(back, out.Data(), out.Length(), true);
        EXPECT_EQ(Text(back), text.substr(0, taken));
    }
}

// Malformed escapes are copied unchanged, as with "=zz", a lone "=4" or a final "=". "_" means a
// space only in Q mode.
TEST(QuotedPrintable, Decoding)
{
    struct Case {
        const char* text;
        bool qMode;
        const char* decoded;
    };
    const Case cases[] = {
        {"=4a=4B", false, "JK"}, {"a=zzb", false, "a=zzb"}, {"a=4", false, "a=4"},
        {"a_b", true, "a b"},    {"a_b", false, "a_b"},     {"=3D", false, "="},
        {"plain text=", false, "plain text="}, {"x=41=42y_z_", true, "xABy z "}, {"tail =4", false, "tail =4"},
    };
    for (const Case& c : cases) {
        auto_buffer<char> out;
        QuotedPrintableDecode(out, c.text, std::strlen(c.text), c.qMode);
        EXPECT_EQ(Text(out), c.decoded) << c.text;
    }
    auto_buffer<char> out;
    // A NUL byte in the encoded text comes out as a space.
    QuotedPrintableDecode(out, "a\0b", 3, false);
    EXPECT_EQ(Text(out), "a b");
    // appended after what a buffer holds; one that cannot grow keeps what fits
    QuotedPrintableDecode(out, "=43d", 4, false);
    EXPECT_EQ(Text(out), "a bCd");
    char room[4];
    // A starting length of 1 keeps the ">" already in place. ">ABC" then fills all four places, so
    // the space and "D" are dropped and the buffer reports overflow.
    static_buffer<char> fixed(room, sizeof room, 1);
    room[0] = '>';
    QuotedPrintableDecode(fixed, "=41=42C_D", 9, true);
    EXPECT_EQ(Text(fixed), ">ABC");
    EXPECT_TRUE(fixed.Overflowed());
}

// RFC 2045 section 6.7: soft line breaks, and the transport padding that rule 3 drops.
TEST(QuotedPrintable, Rfc2045Examples)
{
    // An "=" at the end of a line is a soft break that joins it to the next line. Blanks before a
    // line end are padding and are dropped, including blanks between a soft "=" and the line end.
    EXPECT_EQ(Decode("Now's the time =\r\nfor all folk to come=\r\n to the aid of their country.\r\n",
                     "quoted-printable"),
              "Now's the time for all folk to come to the aid of their country.\r\n");
    EXPECT_EQ(Decode("trailing blanks   \t\r\nsoft =  \r\nbreak\r\n", "quoted-printable"),
              "trailing blanks\r\nsoft break\r\n");
    // "=3D" at a line end is an escaped "=" followed by a hard break, not a soft one. The last
    // line "next" has no line end and gains none.
    EXPECT_EQ(Decode("ends in =3D\r\nbare =\r\nnext", "quoted-printable"), "ends in =\r\nbare next");
}

// A hard line break stands for the CR LF of the text encoded (RFC 2045 section 6.7), in an
// attachment as in a text body, however the encoded line ended; an encoded CR or LF is kept
// as it is. A body's last line that ends the data without a line end (as a part's body does
// when its text runs up to the delimiter) decodes without one, as 7bit copies it.
TEST(QuotedPrintable, HardLineBreaksAreCrLfAndTheLastLineGainsNone)
{
    struct Case {
        const char* text;
        const char* decoded;
    } const cases[] = {
        {"M=FCller\r\nline two\r\n", "M\xfcller\r\nline two\r\n"},
        {"x=3D\r\n", "x=\r\n"},
        {"one\rtwo\r", "one\r\ntwo\r\n"},
        {"one\ntwo\n", "one\r\ntwo\r\n"},
        {"a;b=0D=0A1;2=0D\r\n", "a;b\r\n1;2\r\r\n"},
        {"\r\n\r\n", "\r\n\r\n"},
        {"<p>html1</p>", "<p>html1</p>"},
        {"one\r\n<p>html1</p>", "one\r\n<p>html1</p>"},
        {"one\r\ntwo\r\n", "one\r\ntwo\r\n"},
        {"blanks at the end  \t", "blanks at the end"},
        {"=3D=41", "=A"},
        {"soft=", "soft"},
        {"", ""},
    };
    // A lone CR or a lone LF ends a line just as CR LF does, while an encoded "=0D" stays a single
    // CR, so "=0D\r\n" gives CR CR LF. Blanks before the end of the data are also dropped.
    for (const Case& c : cases)
        EXPECT_EQ(Decode(c.text, "quoted-printable"), c.decoded) << c.text;
}

TEST(QuotedPrintable, LongLinesAreCutAt76)
{
    // The first line is cut at 75 characters, and the soft "=" makes 76. The encoder ends every
    // line with a lone CR.
    const std::string encoded = Encode(std::string(100, 'x') + "\r\n", TRANSFER_ENCODING_QUOTED_PRINTABLE);
    EXPECT_EQ(encoded, std::string(75, 'x') + "=\r" + std::string(25, 'x') + "\r");

    // escapes never push a line past 76 characters
    std::string data;
    // Four bytes in five are 0xE9, each written as "=E9", so a line cut must never fall inside an
    // escape.
    for (int i = 0; i < 300; ++i)
        data += i % 5 == 0 ? 'a' : '\xe9';
    const std::string escaped = Encode(data + "\r\n", TRANSFER_ENCODING_QUOTED_PRINTABLE);
    for (const std::string& line : Lines(escaped))
        EXPECT_LE(line.size(), 76u) << line;
    EXPECT_EQ(Decode(escaped, "quoted-printable"), data + "\r\n");
}

TEST(QuotedPrintable, TrailingBlanksAreEscaped)
{
    // A space or tab before a line end is escaped as "=20" or "=09", because the decoder drops
    // trailing blanks.
    EXPECT_EQ(Encode("end with space \r\nand tab\t\r\n", TRANSFER_ENCODING_QUOTED_PRINTABLE),
              "end with space=20\rand tab=09\r");
    // a blank that would not fit moves to the next line whole
    const std::string encoded = Encode(std::string(74, 'x') + " \r\n", TRANSFER_ENCODING_QUOTED_PRINTABLE);
    // 74 characters plus "=20" would make 77, so the line ends with a soft break after the x's and
    // the escape starts the next line.
    EXPECT_EQ(encoded, std::string(74, 'x') + "=\r=20\r");
    EXPECT_EQ(Decode(encoded, "quoted-printable"), std::string(74, 'x') + " \r\n");
}

TEST(QuotedPrintable, DataWithoutFinalLineEndGetsASoftBreak)
{
    // Without a final line end, the last line ends in a soft break, so decoding adds no CR LF.
    // Empty lines encode as bare line ends.
    EXPECT_EQ(Encode("one\r\ntwo", TRANSFER_ENCODING_QUOTED_PRINTABLE), "one\rtwo=\r");
    EXPECT_EQ(Decode("one\rtwo=\r", "quoted-printable"), "one\r\ntwo");
    EXPECT_EQ(Encode("\r\n\r\n", TRANSFER_ENCODING_QUOTED_PRINTABLE), "\r\r");
}

TEST(QuotedPrintable, BareLineBreakBytesSurvive)
{
    const std::string data = "a\rb\nc\r\n\rd\r";
    const std::string encoded = Encode(data, TRANSFER_ENCODING_QUOTED_PRINTABLE);
    // A CR or LF that is not part of a CR LF pair is escaped as "=0D" or "=0A", so it decodes back
    // to itself. The data does not end in CR LF, so its last line also gets a soft break.
    EXPECT_EQ(encoded, "a=0Db=0Ac\r=0Dd=0D=\r");
    EXPECT_EQ(Decode(encoded, "quoted-printable"), data);
}

// Reads memory as a file stream does: nothing in place, line by line, byte by byte.
class LineByLineStream : public QLExternalBufferStream {
public:
    explicit LineByLineStream(const std::string& data) : QLExternalBufferStream(data.data(), data.size()) {}
    // Calling the QLStream base versions keeps the external buffer's own line handling out of the
    // way, so lines arrive through the general path that a file stream uses.
    bool ReadLine(basic_buffer<char>& line, LineBreaks breaks) override { return QLStream::ReadLine(line, breaks); }
    bool GetLineInPlace(const char*& bytes, std::size_t& length, LineBreaks breaks) override
    {
        return QLStream::GetLineInPlace(bytes, length, breaks);
    }
};

// The decoders end received lines where mail saved on any system ends them (CR LF, a CR or
// a LF alone) whether the stream hands its lines out in place or is read byte by byte.
TEST(TransferEncoding, StreamsReadLineByLineDecodeAsMemoryDoes)
{
    using Decoder = bool (*)(QLStream&, QLStream&);
    // Each case is decoded once from memory and once through LineByLineStream, and both outputs
    // must equal the expected bytes. Uuencode stops at its "end" line, so "trailing" is never
    // decoded.
    struct Case {
        const char* what;
        Decoder decode;
        std::string text;
        std::string decoded;
    } const cases[] = {
        {"quoted-printable, soft breaks at LF", QuotedPrintableDecodeStream, "Gr=C3=BC=\nn  \ndone=\n", "Gr\xc3\xbcn\r\ndone"},
        {"quoted-printable, mixed ends", QuotedPrintableDecodeStream, "a=\r\nb\rc=\nd\n", "ab\r\ncd\r\n"},
        {"base64 in LF lines", Base64DecodeStream, "YWJj\nZGVm\nZw==\n", "abcdefg"},
        {"uuencode in LF lines", UudecodeStream, "#0V%T\n\"0V$`\n`\nend\ntrailing\n", "CatCa"},
        {"uuencode in CR lines", UudecodeStream, "#0V%T\r`\rend\r", "Cat"},
    };
    for (const Case& c : cases) {
        QLExternalBufferStream memory(c.text.data(), c.text.size());
        LineByLineStream lines(c.text);
        QLMemoryStream fromMemory(0, true), fromLines(0, true);
        EXPECT_TRUE(c.decode(fromMemory, memory)) << c.what;
        EXPECT_TRUE(c.decode(fromLines, lines)) << c.what;
        EXPECT_EQ(Take(fromMemory.TakeBuffer()), c.decoded) << c.what;
        EXPECT_EQ(Take(fromLines.TakeBuffer()), c.decoded) << c.what;
    }
}

// Memory gives the encoder its lines in place; a stream read line by line must come out the
// same.
TEST(QuotedPrintable, StreamsReadLineByLineEncodeAlike)
{
    // The fixed cases cover empty data, lone line-end bytes, a blank at the line width, data
    // without a final line end, and blanks after CR LF. They are followed by 200 random strings of
    // up to 399 bytes drawn from line ends, blanks, "=", a letter and 0xE9.
    std::vector<std::string> cases = {"",        "a\rb\nc\r\n\rd\r", std::string(74, 'x') + " \r\n",
                                      "one\r\ntwo", "\r\n\r\n",       "\r",
                                      "\r\r\n \t"};
    std::mt19937 random(5);
    const char common[] = {'\r', '\n', ' ', '\t', '=', 'a', '\xe9'};
    for (int round = 0; round < 200; ++round) {
        std::string data(random() % 400, 'a');
        for (char& byte : data)
            byte = common[random() % sizeof common];
        cases.push_back(data);
    }
    for (const std::string& data : cases) {
        // Both values of the output stream's second argument are tried, and the two reading paths
        // must agree under each.
        for (bool crlf : {false, true}) {
            QLExternalBufferStream memory(data.data(), data.size());
            LineByLineStream lines(data);
            QLMemoryStream fromMemory(0, crlf), fromLines(0, crlf);
            ASSERT_TRUE(QuotedPrintableEncodeStream(fromMemory, memory));
            ASSERT_TRUE(QuotedPrintableEncodeStream(fromLines, lines));
            // The encoder must read the memory stream to its end.
            EXPECT_TRUE(memory.IsEof());
            EXPECT_EQ(Take(fromMemory.TakeBuffer()), Take(fromLines.TakeBuffer())) << data;
        }
    }
}

// Random data through each encoding and back, with line-end bytes and blanks made common.
TEST(TransferEncoding, RandomDataSurvivesEncodingAndDecoding)
{
    // One byte in three comes from the common set and the rest are random. Every third round ends
    // in CR LF, so data both with and without a final line end is covered.
    std::mt19937 random(20240611);
    const char common[] = {'\r', '\n', ' ', '\t', '=', '.', 'a', '\0'};
    for (int round = 0; round < 300; ++round) {
        std::string data(random() % 700, '\0');
        for (char& byte : data)
            byte = random() % 3 == 0 ? common[random() % sizeof common] : static_cast<char>(random());
        if (round % 3 == 0)
            data += "\r\n";
        for (int code : {TRANSFER_ENCODING_BASE64, TRANSFER_ENCODING_QUOTED_PRINTABLE}) {
            const std::string encoded = Encode(data, code);
            for (const std::string& line : Lines(encoded))
                ASSERT_LE(line.size(), 76u);
            // Every encoded line must stay within 76 characters, and decoding must give back the
            // exact data. Code 1 is base64, as the names test shows.
            ASSERT_EQ(Decode(encoded, code == 1 ? "base64" : "quoted-printable"), data)
                << "round " << round << " code " << code;
        }
    }
}

// Copy7bitStream accepts only data it can pass through unchanged. That means lines of at most 75
// bytes before CR LF, 7-bit bytes without NUL, and no lone CR or LF, though the last line may lack
// a line end. A 75-byte line passes and a 76-byte line is refused.
TEST(SevenBit, RefusesWhatItCannotCarry)
{
    struct Case {
        const char* what;
        std::string data;
        bool accepted;
    };
    const Case cases[] = {
        {"short lines", "Dear parent,\r\nHere are the grades.\r\n", true},
        {"no final line end", "one\r\ntwo", true},
        {"75 bytes", std::string(75, 'x') + "\r\n", true},
        {"76 bytes", std::string(76, 'x') + "\r\n", false},
        {"8-bit byte", "caf\xe9\r\n", false},
        {"bare LF", "a\nb\r\n", false},
        {"bare CR", "a\rb\r\n", false},
        {"CR at the end", "ab\r", false},
        {"NUL", std::string("a\0b\r\n", 5), false},
    };
    for (const Case& c : cases) {
        QLExternalBufferStream input(c.data.data(), c.data.size());
        QLMemoryStream output(0, true);
        EXPECT_EQ(Copy7bitStream(output, input), c.accepted) << c.what;
        // Accepted data must come out identical to the input.
        if (c.accepted) {
            std::unique_ptr<basic_buffer<char>> copied(output.TakeBuffer());
            EXPECT_EQ(Text(*copied), c.data) << c.what;
        }
    }
}

// Short 7-bit lines are sent as 7bit. An overlong line or text with 8-bit bytes is sent as
// quoted-printable. Random bytes, most of which would need an escape, are sent as base64.
TEST(TransferEncoding, ChoosesTheSmallestFittingEncoding)
{
    std::mt19937 random(7);
    std::string binary(3000, '\0');
    for (char& byte : binary)
        byte = static_cast<char>(random());
    struct Case {
        const char* what;
        std::string data;
        int chosen;
    };
    const Case cases[] = {
        {"short ASCII lines", "Dear parent,\r\nHere are the grades.\r\n", TRANSFER_ENCODING_7BIT},
        {"an 80-byte line", std::string(80, 'a') + "\r\n", TRANSFER_ENCODING_QUOTED_PRINTABLE},
        {"accented text", "R\xe9sum\xe9 des notes\r\n", TRANSFER_ENCODING_QUOTED_PRINTABLE},
        {"random bytes", binary, TRANSFER_ENCODING_BASE64},
    };
    for (const Case& c : cases) {
        int chosen = -1;
        const std::string encoded = Encode(c.data, TRANSFER_ENCODING_CHOOSE, &chosen);
        EXPECT_EQ(chosen, c.chosen) << c.what;
        if (chosen == TRANSFER_ENCODING_7BIT) {
            // The 7bit output is the input with its line ends written as lone CR, so it is
            // compared directly instead of being decoded.
            EXPECT_EQ(encoded, "Dear parent,\rHere are the grades.\r");
        } else {
            EXPECT_EQ(Decode(encoded, TransferEncodingName(chosen)), c.data) << c.what;
        }
    }
}

TEST(TransferEncoding, RefusesCodesItCannotWrite)
{
    QLExternalBufferStream input("abc", 3);
    QLMemoryStream output(0, false);
    int chosen = -1;
    // Asking for 7bit fails here, yet 7bit is still reported as chosen. OTHER fails, and so does
    // CHOOSE when there is no place to report the choice.
    EXPECT_FALSE(EncodeStreamWithTransferEncoding(input, output, TRANSFER_ENCODING_7BIT, &chosen));
    EXPECT_EQ(chosen, TRANSFER_ENCODING_7BIT);
    EXPECT_FALSE(EncodeStreamWithTransferEncoding(input, output, TRANSFER_ENCODING_OTHER, &chosen));
    EXPECT_FALSE(EncodeStreamWithTransferEncoding(input, output, TRANSFER_ENCODING_CHOOSE, nullptr));
    // Decoding by the name "8bit", or with no name at all, gives a null buffer.
    EXPECT_EQ(DecodeDataWithTransferEncoding("abc", 3, "8bit"), nullptr);
    EXPECT_EQ(DecodeDataWithTransferEncoding("abc", 3, nullptr), nullptr);
}

TEST(Uuencode, BeginLine)
{
    int mode = 0;
    std::string name;
    const char line[] = "begin 644 grades report.txt";
    ASSERT_TRUE(ParseUuencodeBegin(line, std::strlen(line), mode, name));
    // The mode is read as octal, so "644" gives 420. The name is the rest of the line, spaces
    // included.
    EXPECT_EQ(mode, 420);
    EXPECT_EQ(name, "grades report.txt");
    // a mode of more digits than an int holds keeps its permission bits
    const char longMode[] = "begin 7777777777777777777777100644 x";
    ASSERT_TRUE(ParseUuencodeBegin(longMode, std::strlen(longMode), mode, name));
    EXPECT_EQ(mode, 420);
    EXPECT_EQ(name, "x");
    // A begin line needs the word "begin", an octal mode and a name. A missing mode, a misspelled
    // word or a mode that is not octal is refused.
    EXPECT_FALSE(ParseUuencodeBegin("begin", 5, mode, name));
    EXPECT_FALSE(ParseUuencodeBegin("begun 644 x", 11, mode, name));
    EXPECT_FALSE(ParseUuencodeBegin("begin xyz a", 11, mode, name));
}

TEST(Uuencode, Lines)
{
    struct Case {
        const char* line;
        bool ok;
        const char* bytes;
    };
    // The first character of a line gives the byte count. A line with too few data characters, or
    // with a character outside the uuencode range, fails. A "`" line and an empty line decode to
    // nothing.
    const Case cases[] = {
        {"#0V%T", true, "Cat"},  {"`", true, ""},        {"\"0V$`", true, "Ca"},
        {"#0V%", false, ""},     {"#0V%\x7f", false, ""}, {"", true, ""},
    };
    for (const Case& c : cases) {
        auto_buffer<char> out;
        EXPECT_EQ(DecodeUuencodeLine(c.line, out, std::strlen(c.line)), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(Text(out), c.bytes) << c.line;
        }
    }
}

TEST(Uuencode, BlocksNeedTheirEndLine)
{
    // Decoding stops at the "end" line, so the text after it adds nothing to the output.
    const std::string block = "#0V%T\r\n\"0V$`\r\n`\r\nend\r\ntrailing text\r\n";
    QLExternalBufferStream input(block.data(), block.size());
    QLMemoryStream output(0, false);
    ASSERT_TRUE(UudecodeStream(output, input));
    std::unique_ptr<basic_buffer<char>> decoded(output.TakeBuffer());
    EXPECT_EQ(Text(*decoded), "CatCa");

    const std::string cut = "#0V%T\r\n";
    QLExternalBufferStream cutInput(cut.data(), cut.size());
    QLMemoryStream cutOutput(0, false);
    // A block cut off before its "`" and "end" lines fails, even though its one data line decodes.
    EXPECT_FALSE(UudecodeStream(cutOutput, cutInput));
}

} // namespace
