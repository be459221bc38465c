// The size-capped debug log file and the library-wide log entry.
#include "mail/core/debug_log.h"
#include "tests/mail_core/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Fails the test, but still returns the object, when the wide path cannot be parsed.
ParsedPath PathOf(const mbyte_string& path)
{
    ParsedPath parsed;
    EXPECT_TRUE(parsed.SetFromWidePath(path.c_str()));
    return parsed;
}

// A 100-byte line numbered n: "line nnnnn " and padding.
std::string Line(int n)
{
    // "line %05d " takes 11 characters for n below 100000, and the padding of 89 brings each line
    // to 100 bytes.
    char head[16];
    std::snprintf(head, sizeof head, "line %05d ", n);
    return head + std::string(100 - 11, 'x');
}

TEST(QLLogFile, CapacityRequests)
{
    // These cases show the rule: at least 65536, rounded up to a multiple of 256 (70000 gives 274
    // × 256 = 70144), at most 2^30, and a negative request gives the minimum.
    EXPECT_EQ(QLLogFile::AdjustCapacity(1000), 65536);
    EXPECT_EQ(QLLogFile::AdjustCapacity(65535), 65536);
    EXPECT_EQ(QLLogFile::AdjustCapacity(65536), 65536);
    EXPECT_EQ(QLLogFile::AdjustCapacity(70000), 70144);
    EXPECT_EQ(QLLogFile::AdjustCapacity(2000000000), 1073741824);
    EXPECT_EQ(QLLogFile::AdjustCapacity(-5), 65536);
}

TEST(QLLogFile, OneMessagePerLineWithLineBreaksSpelledOut)
{
    TempFolder folder;
    const mbyte_string file = folder.File(u"quelto.log");
    QLLogFile log;
    ASSERT_EQ(log.Open(PathOf(file), 0, true), LOG_OK);
    EXPECT_EQ(log.Write("first", 5), LOG_OK);
    // Line breaks inside a message are written as the four characters \r\n. The real CR LF goes
    // between messages, as the expected text shows.
    EXPECT_EQ(log.Write("two\r\nlines", 10), LOG_OK);
    EXPECT_EQ(log.Write("", 0), LOG_OK);
    EXPECT_EQ(log.Close(), LOG_OK);
    EXPECT_EQ(ReadWholeFile(file), "first\r\ntwo\\r\\nlines\r\n");

    // opened again without creating, the log goes on after the text
    ASSERT_EQ(log.Open(PathOf(file), 0, false), LOG_OK);
    EXPECT_EQ(log.Write("more", 4), LOG_OK);
    EXPECT_EQ(log.Close(), LOG_OK);
    // After reopening, the separator still comes before the new message. The empty last message
    // had already left a CR LF, so two appear in a row.
    EXPECT_EQ(ReadWholeFile(file), "first\r\ntwo\\r\\nlines\r\n\r\nmore");
}

TEST(QLLogFile, DropsWholeLinesAndRewritesOnlyWhenFarOverTheCap)
{
    TempFolder folder;
    const mbyte_string file = folder.File(u"capped.log");
    QLLogFile log;
    ASSERT_EQ(log.Open(PathOf(file), 65536, true), LOG_OK);

    // 102 bytes a line with its CR LF: about 770 lines pass 64 KB, 960 pass 96 KB
    int n = 0;
    // Going by the expected file, 900 lines make 900 × 102 − 2 = 91798 bytes, past 64 KB but under
    // 96 KB (98304), so the file is not yet rewritten.
    for (; n < 900; ++n)
        ASSERT_EQ(log.Write(Line(n).data(), 100), LOG_OK);
    // Flush makes the buffered lines visible to ReadWholeFile.
    ASSERT_TRUE(log.Flush());
    std::string text = ReadWholeFile(file);
    EXPECT_EQ(text.compare(0, 10, "line 00000"), 0);  // over the cap, but not rewritten yet
    EXPECT_GT(text.size(), 65536u);

    for (; n < 1000; ++n)
        ASSERT_EQ(log.Write(Line(n).data(), 100), LOG_OK);
    text = ReadWholeFile(file);
    EXPECT_NE(text.compare(0, 10, "line 00000"), 0);  // rewritten from the first kept line
    EXPECT_EQ(text.compare(0, 5, "line "), 0);

    ASSERT_EQ(log.Close(), LOG_OK);
    text = ReadWholeFile(file);
    EXPECT_LE(text.size(), 65536u);
    // Whole lines are dropped from the front, so at most one line's worth below the cap is lost
    // after rounding.
    EXPECT_GT(text.size(), 65536u - 2 * 102);
    EXPECT_EQ(text.compare(0, 5, "line "), 0);
    EXPECT_EQ(text.substr(text.size() - 100), Line(999));
    // k lines joined by CR LF take 102k − 2 bytes, which is 100 more than a multiple of 102.
    EXPECT_EQ(text.size() % 102, 100u);  // whole lines only
}

TEST(QLLogFile, OpeningAnOversizedFileCutsItToTheCap)
{
    TempFolder folder;
    const mbyte_string file = folder.File(u"old.log");
    {
        std::FILE* out = _wfopen(Wide(file), L"wb");
        ASSERT_NE(out, nullptr);
        for (int n = 0; n < 1000; ++n)
            std::fprintf(out, n == 0 ? "%s" : "\r\n%s", Line(n).c_str());
        std::fclose(out);
    }
    QLLogFile log;
    ASSERT_EQ(log.Open(PathOf(file), 65536, false), LOG_OK);
    ASSERT_EQ(log.Close(), LOG_OK);
    const std::string text = ReadWholeFile(file);
    EXPECT_LE(text.size(), 65536u);
    EXPECT_EQ(text.substr(text.size() - 100), Line(999));
}

TEST(QLLogFile, FormatsIntoABoundedBuffer)
{
    TempFolder folder;
    const mbyte_string file = folder.File(u"printf.log");
    QLLogFile log;
    ASSERT_EQ(log.Open(PathOf(file), 0, true), LOG_OK);
    const std::string longText(2000, 'y');
    // "plain" has no conversions, so the zero-initialized va_list is never read.
    va_list none{};
    EXPECT_EQ(log.PrintVa("plain", none), LOG_OK);
    EXPECT_EQ(log.Close(), LOG_OK);
    EXPECT_EQ(ReadWholeFile(file), "plain");

    ASSERT_EQ(log.Open(PathOf(file), 0, true), LOG_OK);
    AttachLibraryLog(&log);
    EXPECT_EQ(PrintLog("OEM code page: %i", 437), LOG_OK);
    EXPECT_EQ(PrintLog("%s", longText.c_str()), LOG_OK);
    AttachLibraryLog(nullptr);
    // With no log attached, PrintLog writes nothing and returns 0.
    EXPECT_EQ(PrintLog("not written"), 0);
    EXPECT_EQ(log.Close(), LOG_OK);
    // The 2000-character argument is cut to 511 characters.
    EXPECT_EQ(ReadWholeFile(file), "OEM code page: 437\r\n" + std::string(511, 'y'));
}

TEST(QLLogFile, ResultsWithoutAFile)
{
    QLLogFile log;
    EXPECT_EQ(log.Write("x", 1), LOG_NOT_OPEN);
    EXPECT_EQ(log.Close(), LOG_NOT_OPEN);
    EXPECT_EQ(log.Reset(), LOG_FAILED);
    EXPECT_FALSE(log.Flush());

    TempFolder folder;
    // The file cannot be created because its folder does not exist.
    EXPECT_EQ(log.Open(PathOf(folder.File(u"missing\\x.log")), 0, true), LOG_NOT_OPEN);
    EXPECT_EQ(log.Open(PathOf(folder.File(u"absent.log")), 0, false), LOG_NOT_OPEN);
    EXPECT_EQ(log.Open(ParsedPath(), 0, true), LOG_NOT_OPEN);

    // replacing an open file, and a reset
    const mbyte_string file = folder.File(u"a.log");
    ASSERT_EQ(log.Open(PathOf(file), 0, true), LOG_OK);
    EXPECT_EQ(log.Write("old", 3), LOG_OK);
    // Opening over an open file returns LOG_RESET and leaves the first file's text as it was.
    EXPECT_EQ(log.Open(PathOf(folder.File(u"b.log")), 0, true), LOG_RESET);
    EXPECT_EQ(ReadWholeFile(file), "old");
    EXPECT_EQ(log.Write("before reset", 12), LOG_OK);
    // The reset throws away "before reset", so b.log ends up holding only "after".
    EXPECT_EQ(log.Reset(), LOG_RESET);
    EXPECT_EQ(log.Write("after", 5), LOG_OK);
    EXPECT_EQ(log.Close(), LOG_OK);
    EXPECT_EQ(ReadWholeFile(folder.File(u"b.log")), "after");
}

} // namespace
