// Byte streams and the exception type.
#include "mail/core/streams.h"
#include "tests/common/fresh_temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Contents(QLMemoryStream& stream)
{
    // TakeBuffer passes the buffer to the caller, and the unique_ptr deletes it.
    std::unique_ptr<basic_buffer<char>> buffer(stream.TakeBuffer());
    return std::string(buffer->Data(), buffer->Length());
}

TEST(QLStream, WriteLineEndsAsTheStreamDoes)
{
    struct Case {
        bool crlf;
        const char* bytes;
        const char* expected;
    };
    // The second constructor argument picks the line end WriteLine appends: CR alone for false, CR
    // LF for true. A null line with length 0 writes only the line end.
    const Case cases[] = {
        {false, "abc", "abc\r"},
        {true, "abc", "abc\r\n"},
        {true, nullptr, "\r\n"},
        {false, nullptr, "\r"},
    };
    for (const Case& c : cases) {
        QLMemoryStream stream(0, c.crlf);
        ASSERT_TRUE(stream.WriteLine(c.bytes, c.bytes != nullptr ? std::strlen(c.bytes) : 0));
        EXPECT_EQ(Contents(stream), c.expected);
    }
}

// a CR b CR LF c LF d: three lines, the bare LF belonging to the third.
const char kLines[] = "a\rb\r\nc\nd";

void ExpectLines(QLStream& stream)
{
    // By default ReadLine ends a line at CR, taking a following LF with it, but not at a bare LF,
    // so "c\nd" is one line. Past the end, ReadLine still succeeds and gives an empty line.
    auto_buffer<char> line;
    std::vector<std::string> lines;
    while (!stream.IsEof()) {
        ASSERT_TRUE(stream.ReadLine(line));
        lines.emplace_back(line.Data(), line.Length());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c\nd"}));
    ASSERT_TRUE(stream.ReadLine(line));
    EXPECT_EQ(line.Length(), 0u);
    EXPECT_TRUE(stream.IsEof());
}

TEST(QLStream, ReadLineSplitsAtCarriageReturns)
{
    QLExternalBufferStream stream(kLines, std::strlen(kLines));
    ExpectLines(stream);
}

TEST(QLMemoryStream, GetLineInPlaceSplitsAtCarriageReturns)
{
    QLExternalBufferStream stream(kLines, std::strlen(kLines));
    std::vector<std::string> lines;
    while (!stream.IsEof()) {
        const char* bytes;
        std::size_t length;
        ASSERT_TRUE(stream.GetLineInPlace(bytes, length));
        // The pointer lies inside kLines, so each line stays valid only as long as the caller's
        // memory does.
        EXPECT_TRUE(bytes >= kLines && bytes + length <= kLines + std::strlen(kLines));  // not copied
        lines.emplace_back(bytes, length);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c\nd"}));
    const char* bytes;
    std::size_t length;
    // At the end, GetLineInPlace still succeeds and reports length 0.
    EXPECT_TRUE(stream.GetLineInPlace(bytes, length));
    EXPECT_EQ(length, 0u);
}

// Reads memory as a file stream does: byte by byte, nothing in place.
class ByteByByteStream : public QLExternalBufferStream {
public:
    explicit ByteByByteStream(const std::string& text) : QLExternalBufferStream(text.data(), text.size()) {}
    // Calling QLStream::ReadLine by name skips the override of the buffer stream, so lines come
    // from the base byte-at-a-time reading, which serves as the reference.
    bool ReadLine(basic_buffer<char>& line, LineBreaks breaks) override { return QLStream::ReadLine(line, breaks); }
};

// The lines of the text where mail saved on any system ends them (CR LF, CR, LF), each with
// the position after its line end.
std::vector<std::pair<std::string, std::size_t>> ReferenceLines(const std::string& text)
{
    std::vector<std::pair<std::string, std::size_t>> lines;
    // Traced on "a\rb\r\nc\nd": ("a",2), ("b",5), ("c",7), ("d",8). A last line without an end is
    // still a line, and empty text gives none.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        std::size_t next = end;
        // Only a CR followed by LF is taken as one end. "\n\r" is two empty lines, ending at 1 and
        // 2.
        if (next < text.size() && text[next++] == '\r' && next < text.size() && text[next] == '\n')
            ++next;
        lines.emplace_back(text.substr(at, end - at), next);
        at = next;
    }
    return lines;
}

// Lines ending at CR LF, a CR or a LF alone come out of memory, in place and copied, as a
// stream read byte by byte gives them: texts of one kind of line end and of mixed ones,
// lines as long as the searches' windows and longer, random mixtures.
TEST(QLMemoryStream, LinesEndAtCrOrLfAsByteByByte)
{
    std::vector<std::string> texts = {
        "",
        "a\rb\r\nc\nd",
        "\r\n\r\n",
        "\n\n\n",
        "\r\r\r",
        "\n\r",
        "x\r",
        std::string(kLineBreakWindow - 1, 'a') + "\r\n" + std::string(kLineBreakWindow, 'b') + "\n" +
            std::string(kLineBreakWindow + 1, 'c') + "\r" + std::string(5 * kLineBreakWindow, 'd'),
        std::string(2 * kLineBreakWindow, 'e') + "\r" + "\n",
    };
    // The fixed seed makes the random texts the same on every run. Each text is 0 to 1199 bytes
    // long. A byte is CR or LF with a chance of 1 in spread (1 to 300), else "a" three times as
    // often as a space.
    std::mt19937 random(11);
    const char bytes[] = {'\r', '\n', 'a', 'a', 'a', ' '};
    for (int round = 0; round < 100; ++round) {
        std::string text(random() % 1200, 'a');
        const int spread = 1 + static_cast<int>(random() % 300);
        for (char& byte : text)
            byte = random() % spread == 0 ? bytes[random() % 2] : bytes[2 + random() % 4];
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const auto expected = ReferenceLines(text);
        QLExternalBufferStream inPlace(text.data(), text.size()), copied(text.data(), text.size());
        ByteByByteStream byByte(text);
        for (const auto& line : expected) {
            const char* bytes;
            std::size_t length;
            // For each reference line, the in-place, copied and byte-by-byte readings must give
            // the same text and leave the position just after its line end.
            ASSERT_TRUE(inPlace.GetLineInPlace(bytes, length, LineBreaks::CRorLF));
            EXPECT_EQ(std::string(bytes, length), line.first);
            EXPECT_EQ(inPlace.GetPosition(), line.second);
            auto_buffer<char> read;
            for (QLStream* stream : {static_cast<QLStream*>(&copied), static_cast<QLStream*>(&byByte)}) {
                ASSERT_TRUE(stream->ReadLine(read, LineBreaks::CRorLF));
                EXPECT_EQ(std::string(read.Data(), read.Length()), line.first);
                EXPECT_EQ(stream->GetPosition(), line.second);
            }
        }
        for (QLStream* stream : {static_cast<QLStream*>(&inPlace), static_cast<QLStream*>(&copied),
                                 static_cast<QLStream*>(&byByte)})
            EXPECT_TRUE(stream->IsEof()) << text;
    }
}

// Text with no CR, no LF or neither is never searched to its end for each of its lines: each
// line costs its own length and at most a window more.
TEST(QLMemoryStream, ALineEndIsSoughtAWindowPastItAtMost)
{
    const std::size_t size = 1 << 16;
    std::string words;
    while (words.size() < size)
        words += "word word word\n";
    std::string base64;
    while (base64.size() < size)
        base64 += std::string(76, 'Q') + "\r\n";
    const std::string texts[] = {std::string(size, '\n'), std::string(size, '\r'), std::string(size, 'x'), base64,
                                 words};
    for (const std::string& text : texts) {
        std::size_t searched = 0, lines = 0;
        for (std::size_t at = 0; at < text.size(); ++lines) {
            // Every call adds the bytes it examined to searched, and the next search starts just
            // past the line end found.
            const std::size_t end = FindCROrLF(text.data(), at, text.size(), &searched);
            at = end + 1;
        }
        // The bound is twice the text plus one window and a byte per line. All-"x" text is one
        // line, so it may cost at most 2 × 65536 + kLineBreakWindow + 1.
        EXPECT_LE(searched, 2 * text.size() + (kLineBreakWindow + 1) * lines) << text.substr(0, 20);
    }
}

TEST(QLMemoryStream, ReadsWritesAndHandsItsBufferOver)
{
    QLMemoryStream stream(10, true);
    ASSERT_TRUE(stream.Write("hello", 5));
    // Unget fails before anything has been read.
    EXPECT_EQ(stream.GetPosition(), 0u);  // writing appends; the read position stays
    EXPECT_EQ(stream.GetSize(), 5u);
    EXPECT_FALSE(stream.Unget());

    char bytes[8];
    std::size_t count = 3;
    ASSERT_TRUE(stream.Read(bytes, count));
    EXPECT_EQ(std::string(bytes, count), "hel");
    // After reading "hel", Unget steps back one byte, so asking for 8 gives the 3 bytes "llo" and
    // count is set to what was read.
    ASSERT_TRUE(stream.Unget());
    count = 8;
    ASSERT_TRUE(stream.Read(bytes, count));
    EXPECT_EQ(std::string(bytes, count), "llo");
    count = 8;
    ASSERT_TRUE(stream.Read(bytes, count));  // at the end: nothing, and no failure
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(stream.IsEof());

    std::unique_ptr<basic_buffer<char>> taken(stream.TakeBuffer());
    EXPECT_EQ(std::string(taken->Data(), taken->Length()), "hello");
    EXPECT_TRUE(stream.IsEof());
    // After TakeBuffer the stream has no buffer: writes and reads fail and IsEof holds, until
    // SetBuffer gives it one to own.
    EXPECT_FALSE(stream.Write("x", 1));
    count = 1;
    EXPECT_FALSE(stream.Read(bytes, count));

    auto_buffer<char>* replacement = new auto_buffer<char>();
    replacement->Append("xyz", 3);
    ASSERT_TRUE(stream.SetBuffer(replacement));
    EXPECT_EQ(stream.GetSize(), 3u);
    const char* inPlace;
    count = 10;
    // Asking for 10 bytes in place gives the 3 that exist and sets count to 3.
    ASSERT_TRUE(stream.GetBytesInPlace(inPlace, count));
    EXPECT_EQ(std::string(inPlace, count), "xyz");
}

TEST(QLExternalBufferStream, RefusesWritesAndLeavesTheMemoryAlone)
{
    char memory[] = "caller's bytes";
    {
        // The stream sees only the first 8 bytes. Writes are refused and leave the size at 8.
        QLExternalBufferStream stream(memory, 8);
        EXPECT_FALSE(stream.Write("xx", 2));
        EXPECT_FALSE(stream.WriteLine("xx", 2));
        EXPECT_EQ(stream.GetSize(), 8u);
        char bytes[16];
        std::size_t count = sizeof bytes;
        ASSERT_TRUE(stream.Read(bytes, count));
        EXPECT_EQ(std::string(bytes, count), "caller's");
    }
    EXPECT_STREQ(memory, "caller's bytes");
}

TEST(QLNullStream, MeasuresWhatIsWritten)
{
    QLNullStream stream;
    ASSERT_TRUE(stream.Write("abcdef", 6));
    ASSERT_TRUE(stream.WriteLine("ab", 2));
    // The count is 6 plus 2 plus a 2-byte line end, so WriteLine here ends with CR LF. Rewind sets
    // the count back to 0.
    EXPECT_EQ(stream.GetSize(), 10u);
    ASSERT_TRUE(stream.Rewind());
    EXPECT_EQ(stream.GetSize(), 0u);
    char byte;
    std::size_t count = 1;
    EXPECT_FALSE(stream.Read(&byte, count));
    EXPECT_TRUE(stream.IsEof());
    EXPECT_EQ(stream.TakeBuffer(), nullptr);
}

class FileStreamTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = FreshTempFolder("quelto-stream");
        // a name outside Latin-1 shows that the path reaches the system as UTF-16
        path_ = folder_ / std::filesystem::u8path(u8"quelto_\u00e9\u6587_stream.tmp");
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The error_code form keeps a failed removal from throwing in TearDown.
        std::filesystem::remove_all(folder_, ignored);
    }

    mbyte_string Path() const { return path_.u16string(); }

    std::filesystem::path folder_;
    std::filesystem::path path_;
};

TEST_F(FileStreamTest, WritesReadsAndMeasuresAFile)
{
    // The sizes show that the constructor argument picks the line end. Here "first" plus 1 byte
    // plus 8 makes 14, so CR alone. With true, "still open" plus 2 makes the 12-byte file below.
    QLFileStream stream(false);
    ASSERT_TRUE(stream.Open(Path().c_str(), "w+b"));
    ASSERT_TRUE(stream.WriteLine("first", 5));
    ASSERT_TRUE(stream.Write("a\rb\r\nc\nd", 8));
    EXPECT_EQ(stream.GetSize(), 14u);
    ASSERT_TRUE(stream.Rewind());

    auto_buffer<char> line;
    ASSERT_TRUE(stream.ReadLine(line));
    EXPECT_EQ(std::string(line.Data(), line.Length()), "first");
    ASSERT_TRUE(stream.ReadLine(line));
    EXPECT_EQ(std::string(line.Data(), line.Length()), "a");
    // "first\r" is 6 bytes and "a\r" is 2, so the position is 8. Unget steps back to 7.
    EXPECT_EQ(stream.GetPosition(), 8u);
    ASSERT_TRUE(stream.Unget());
    EXPECT_EQ(stream.GetPosition(), 7u);

    // TakeBuffer returns the whole file, not the rest from the read position.
    std::unique_ptr<basic_buffer<char>> whole(stream.TakeBuffer());
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(std::string(whole->Data(), whole->Length()), "first\ra\rb\r\nc\nd");

    auto_buffer<char>* replacement = new auto_buffer<char>();
    replacement->Append("XY", 2);
    ASSERT_TRUE(stream.SetBuffer(replacement));  // the stream deleted it
    ASSERT_TRUE(stream.Close());
    EXPECT_FALSE(stream.Close());

    QLFileStream reader(false);
    ASSERT_TRUE(reader.Open(Path().c_str(), "rb"));
    auto_buffer<char, 512> all;
    ASSERT_TRUE(reader.ReadAllInto(all));
    // The "XY" from SetBuffer overwrote the first two bytes and the file kept its length, hence
    // "XYrst".
    EXPECT_EQ(std::string(all.Data(), all.Length()), "XYrst\ra\rb\r\nc\nd");

    // a buffer too small for the file reports it
    char small[4];
    static_buffer<char> borrowed(small, sizeof small, 0);
    // The 4-byte borrowed buffer cannot hold the 14-byte file, so ReadAllInto fails.
    EXPECT_FALSE(reader.ReadAllInto(borrowed));
}

TEST_F(FileStreamTest, SecondOpenFailsAndKeepsTheFirstFile)
{
    QLFileStream stream(true);
    ASSERT_TRUE(stream.Open(Path().c_str(), "wb"));
    // A second Open on an open stream fails and leaves the first file open for writing.
    EXPECT_FALSE(stream.Open(Path().c_str(), "rb"));
    ASSERT_TRUE(stream.WriteLine("still open", 10));
    ASSERT_TRUE(stream.Close());
    EXPECT_EQ(std::filesystem::file_size(path_), 12u);
}

TEST_F(FileStreamTest, NoFileMeansFailure)
{
    QLFileStream stream(false);
    // After a failed Open every operation fails, GetSize is 0 and TakeBuffer gives null.
    EXPECT_FALSE(stream.Open((Path() + u"_missing").c_str(), "rb"));
    char byte;
    std::size_t count = 1;
    EXPECT_FALSE(stream.Read(&byte, count));
    EXPECT_FALSE(stream.Write("x", 1));
    EXPECT_FALSE(stream.Unget());
    EXPECT_FALSE(stream.Rewind());
    EXPECT_EQ(stream.GetSize(), 0u);
    EXPECT_EQ(stream.TakeBuffer(), nullptr);
}

TEST(QLNetException, CarriesMessageAndCode)
{
    try {
        throw QLNetException(std::string("Cannot generate message source"), -43);
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Cannot generate message source");
        const QLNetException* net = dynamic_cast<const QLNetException*>(&error);
        ASSERT_NE(net, nullptr);
        const QLNetException copy(*net);
        EXPECT_EQ(copy.GetCode(), -43);
        EXPECT_STREQ(copy.what(), "Cannot generate message source");
    }
    EXPECT_EQ(QLNetException("Connection cancelled", -5).GetCode(), -5);
}

} // namespace
