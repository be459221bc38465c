// The export text writer: its two targets and their limits, its error paths, field quoting,
// the HTML encoders with their links, and the e-mail address test.
#include <cstring>
#include <string>

#include "app/exchange/export_writer.h"
#include "tests/exchange/exchange_test.h"

namespace {

// The fake platform returns this text for code 112, so message boxes can be compared with it.
const uint32_t DISK_FULL = 112;
const char DISK_FULL_TEXT[] = "There is not enough space on the disk.\r\n";

class ExportWriterTest : public ExchangeTest {};

TEST_F(ExportWriterTest, EmailBufferTakesTextsWholeUpToItsLastByte)
{
    // Mode 1 sends exports to gEmailBuffer instead of a file. Starting at 65530 filled bytes
    // leaves room for exactly 5 more plus the terminator.
    gEmailBufferMode = 1;
    gEmailBufferFill = 65530;
    memset(gEmailBuffer, 'x', 65530);
    gEmailBuffer[65530] = 0;
    // 65530 + 5 = 65535 bytes of text, with the terminator at index 65535, which the 6-byte
    // comparison includes.
    EXPECT_EQ(0, WriteExportText(TEST_WINDOW, "12345"));
    EXPECT_EQ(65535u, gEmailBufferFill);
    EXPECT_EQ(0, memcmp(gEmailBuffer + 65530, "12345", 6));
    // One byte more would leave no room for the terminator: refused whole, nothing changed.
    EXPECT_EQ(1, WriteExportText(TEST_WINDOW, "6"));
    EXPECT_EQ(65535u, gEmailBufferFill);
    EXPECT_EQ(0, gEmailBuffer[65535]);
    // A longer text is refused just the same. Neither refusal shows a message or writes to a file.
    EXPECT_EQ(1, WriteExportText(TEST_WINDOW, "a text far too long for what is left"));
    EXPECT_EQ(65535u, gEmailBufferFill);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    EXPECT_TRUE(TestExports().writeSizes.empty());
}

TEST_F(ExportWriterTest, FileTextWaitsInTheBufferUntilTheNextTextWouldPassIt)
{
    OpenFile();
    std::string first(600, 'a');
    std::string second(500, 'b');
    // The 600 characters stay buffered with no write. Adding 500 would pass the buffer, so the 600
    // are written first and the 500 take their place.
    EXPECT_EQ(0, WriteExportText(TEST_WINDOW, first.c_str()));
    EXPECT_TRUE(TestExports().writeSizes.empty());
    EXPECT_EQ(0, WriteExportText(TEST_WINDOW, second.c_str()));
    ASSERT_EQ(1u, TestExports().writeSizes.size());
    EXPECT_EQ(600u, TestExports().writeSizes[0]);
    EXPECT_EQ(second, gExportWriteBuffer);
    // Finishing writes the 500 left, flushes once and closes. The only path left is out.txt.
    EXPECT_EQ(first + second, FinishFile());
    EXPECT_EQ((std::vector<uint32_t>{600, 500}), TestExports().writeSizes);
    EXPECT_EQ(1, TestExports().files["out.txt"].flushes);
    EXPECT_FALSE(TestExports().IsOpen("out.txt"));
    EXPECT_EQ(std::vector<std::string>{"out.txt"}, TestExports().Paths());
    EXPECT_FALSE(gExportFile.open);
}

TEST_F(ExportWriterTest, ExactlyFullBufferIsNotWrittenEarly)
{
    OpenFile();
    std::string text(1023, 'c');
    // 1023 characters fill the buffer exactly, and it is not written until the next text would
    // pass it.
    EXPECT_EQ(0, WriteExportText(TEST_WINDOW, text.c_str()));
    EXPECT_TRUE(TestExports().writeSizes.empty());
    EXPECT_EQ(0, WriteExportText(TEST_WINDOW, "d"));
    // The "d" pushes out one write of 1023, then waits for the finish.
    EXPECT_EQ((std::vector<uint32_t>{1023}), TestExports().writeSizes);
    EXPECT_EQ(text + "d", FinishFile());
}

TEST_F(ExportWriterTest, TextLongerThanTheBufferGoesOutWholeAndInOrder)
{
    OpenFile();
    std::string head(10, 'h');
    std::string longText(3000, 'l');
    EXPECT_EQ(0, WriteExportText(TEST_WINDOW, head.c_str()));
    // A text larger than the buffer is written on its own after the 10 buffered bytes, so the
    // order holds: writes of 10, 3000, then 4.
    EXPECT_EQ(0, WriteExportText(TEST_WINDOW, longText.c_str()));
    EXPECT_EQ(0, WriteExportText(TEST_WINDOW, "tail"));
    EXPECT_EQ(head + longText + "tail", FinishFile());
    EXPECT_EQ((std::vector<uint32_t>{10, 3000, 4}), TestExports().writeSizes);
}

TEST_F(ExportWriterTest, FailedWriteShowsOneErrorAbandonsTheFileAndRefusesTheRest)
{
    TestPlatform().errorTexts[DISK_FULL] = DISK_FULL_TEXT;
    // Write call number 0, the first, fails.
    TestExports().failWriteNumber = 0;
    TestExports().writeError = DISK_FULL;
    OpenFile();
    std::string text(700, 'x');
    // The first 700 only fill the buffer. The second 700 would pass it, so the failing write
    // happens then.
    EXPECT_EQ(0, WriteExportText(TEST_WINDOW, text.c_str()));
    EXPECT_EQ(1, WriteExportText(TEST_WINDOW, text.c_str()));
    ASSERT_EQ(1u, TestPlatform().messageBoxes.size());
    const FakePlatform::MessageBoxCall& box = TestPlatform().messageBoxes[0];
    EXPECT_EQ(TEST_WINDOW, box.owner);
    EXPECT_EQ(DISK_FULL_TEXT, box.text);
    EXPECT_EQ("Export", box.caption);
    EXPECT_EQ(MSGBOX_ICONSTOP, box.flags);
    // The new file is abandoned and closed once, leaving no path at all.
    EXPECT_TRUE(TestExports().Paths().empty());
    EXPECT_EQ(1, TestExports().closes);

    // Every later write of the export, the HTML encoders' and the final one included, fails
    // quietly: the user has seen the one message.
    EXPECT_EQ(1, WriteExportText(TEST_WINDOW, "more"));
    EXPECT_EQ(1, WriteHtmlText(TEST_WINDOW, "a/b www.example.org c"));
    EXPECT_EQ(1, WriteHtmlEscaped(TEST_WINDOW, "<>"));
    EXPECT_EQ(1, WriteExportField(TEST_WINDOW, "field"));
    EXPECT_EQ(1, FinishExportFile(TEST_WINDOW));
    EXPECT_EQ(1u, TestPlatform().messageBoxes.size());
    EXPECT_EQ(1, TestExports().closes);
    EXPECT_EQ(0, TestExports().writesOnClosedFiles);
    EXPECT_TRUE(TestExports().Paths().empty());
}

TEST_F(ExportWriterTest, FailureInsideAnEncodedTextStopsItThere)
{
    TestExports().failWriteNumber = 0;
    TestExports().writeError = DISK_FULL;
    OpenFile();
    // Enough entities to pass the buffer several times over: the first failed write ends it.
    std::string text;
    // Each "a/" becomes "a&frasl;", 8 characters, so 400 of them make 3200 characters, more than
    // the buffer. Only one write is tried.
    for (int i = 0; i < 400; i++)
        text += "a/";
    EXPECT_EQ(1, WriteHtmlText(TEST_WINDOW, text.c_str()));
    EXPECT_EQ(1u, TestPlatform().messageBoxes.size());
    EXPECT_EQ(1u, TestExports().writeSizes.size());
}

TEST_F(ExportWriterTest, FailedFinalWriteShowsTheErrorAndLeavesNoFile)
{
    TestExports().failWriteNumber = 0;
    TestExports().writeError = DISK_FULL;
    TestPlatform().errorTexts[DISK_FULL] = DISK_FULL_TEXT;
    OpenFile();
    // "short" fits in the buffer, so the only write, the failing one, comes from the finish.
    EXPECT_EQ(0, WriteExportText(TEST_WINDOW, "short"));
    EXPECT_EQ(1, FinishExportFile(TEST_WINDOW));
    ASSERT_EQ(1u, TestPlatform().messageBoxes.size());
    EXPECT_EQ(DISK_FULL_TEXT, TestPlatform().messageBoxes[0].text);
    EXPECT_TRUE(TestExports().Paths().empty());
    EXPECT_EQ(1, TestExports().closes);
    // The buffer is emptied after the failure, so nothing leftover reaches a later export.
    EXPECT_EQ(0, gExportWriteBuffer[0]);
}

TEST_F(ExportWriterTest, FileThatCannotBeOpenedShowsTheSystemTextOnce)
{
    TestExports().createError = 5;
    TestPlatform().errorTexts[5] = "Access is denied.\r\n";
    // Stale text is placed in the buffer to show that a failed open clears it.
    strcpy(gExportWriteBuffer, "left over");
    EXPECT_EQ(1, OpenExportFile(TEST_WINDOW, "locked.txt"));
    EXPECT_FALSE(gExportFile.open);
    EXPECT_EQ(0, gExportWriteBuffer[0]);
    ASSERT_EQ(1u, TestPlatform().messageBoxes.size());
    EXPECT_EQ("Access is denied.\r\n", TestPlatform().messageBoxes[0].text);
    // Nothing is open, so the write is refused without a second message.
    EXPECT_EQ(1, WriteExportText(TEST_WINDOW, "nothing open"));
    EXPECT_EQ(1u, TestPlatform().messageBoxes.size());
}

// Each step of saving an export file that can fail: the system's text shown once, the
// writer's 1, and the file that was there before untouched, with no twin left beside it.
TEST_F(ExportWriterTest, EveryFailedStepLeavesTheOldFileWhole)
{
    const uint32_t LOST_WRITE_BEHIND = 596;   // a network drive's delayed write
    const uint32_t SHARING = 32;
    struct Case {
        const char* step;
        // A pointer to the fake's error field, so one loop can make any of the steps fail.
        uint32_t FakeExportPlatform::*error;   // where the step is made to fail
        int failWrite;                         // the write call that fails, or -1
        uint32_t code;
    };
    const Case cases[] = {
        {"create", &FakeExportPlatform::createError, -1, 5},
        {"second write", &FakeExportPlatform::writeError, 1, DISK_FULL},
        {"last write", &FakeExportPlatform::writeError, 2, DISK_FULL},
        {"flush", &FakeExportPlatform::flushError, -1, LOST_WRITE_BEHIND},
        {"close", &FakeExportPlatform::closeError, -1, LOST_WRITE_BEHIND},
        {"move", &FakeExportPlatform::moveError, -1, SHARING},
    };
    // 5000 bytes of old contents, which every failure must leave as they were.
    const std::string old(5000, 'o');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        TestExports().Reset();
        TestPlatform().messageBoxes.clear();
        TestPlatform().errorTexts[c.code] = "system text " + std::to_string(c.code) + "\r\n";
        TestExports().files["out.txt"].bytes = old;
        TestExports().*c.error = c.code;
        // Three 700-byte texts mean the second pushes out the first (write 0), the third pushes
        // out the second (write 1), and the finish writes the third (write 2). So "second write"
        // fails call 1 and "last write" fails call 2.
        TestExports().failWriteNumber = c.failWrite;
        // three writes: two full buffers, then the rest at the end
        int result = OpenExportFile(TEST_WINDOW, "out.txt");
        // Stops at the first failing step. The finish runs only if all the writes succeeded.
        for (int i = 0; result == 0 && i < 3; i++)
            result = WriteExportText(TEST_WINDOW, std::string(700, 'n').c_str());
        if (result == 0)
            result = FinishExportFile(TEST_WINDOW);
        EXPECT_EQ(1, result);
        ASSERT_EQ(1u, TestPlatform().messageBoxes.size());
        EXPECT_EQ("system text " + std::to_string(c.code) + "\r\n",
                  TestPlatform().messageBoxes[0].text);
        EXPECT_EQ("Export", TestPlatform().messageBoxes[0].caption);
        // Only out.txt remains with its old bytes, so the new text's twin is gone as well.
        EXPECT_EQ(std::vector<std::string>{"out.txt"}, TestExports().Paths());
        EXPECT_EQ(old, TestExports().Contents("out.txt"));
        EXPECT_FALSE(gExportFile.open);
        // The writer stays closed after a failure.
        EXPECT_EQ(1, WriteExportText(TEST_WINDOW, "after the failure"));
    }
    // nothing failing: the new text alone takes the old file's place
    TestExports().Reset();
    TestExports().files["out.txt"].bytes = old;
    OpenFile();
    ASSERT_EQ(0, WriteExportText(TEST_WINDOW, "new"));
    // Until the finish, the new text is kept apart and the old file is untouched.
    EXPECT_EQ(old, TestExports().Contents("out.txt")) << "the old file stays until the end";
    EXPECT_EQ("new", FinishFile());
    EXPECT_EQ(std::vector<std::string>{"out.txt"}, TestExports().Paths());
}

TEST_F(ExportWriterTest, ErrorWithoutSystemTextNamesItsCode)
{
    // An empty system text makes the message name the code instead.
    TestPlatform().errorTexts[1234] = "";
    ShowExportError(TEST_WINDOW, 1234);
    ASSERT_EQ(1u, TestPlatform().messageBoxes.size());
    EXPECT_EQ("The export could not be written (system error 1234).",
              TestPlatform().messageBoxes[0].text);
    EXPECT_EQ("Export", TestPlatform().messageBoxes[0].caption);
}

// The format, the field text, what is written, and what FieldNeedsQuotes should return.
struct FieldCase {
    uint32_t format;
    const char* text;
    const char* written;
    int needsQuotes;
};

TEST_F(ExportWriterTest, FieldsAreQuotedAndDoubledAsTheFormatSays)
{
    // Quote-comma quotes every field, yet FieldNeedsQuotes gives 0 for "ab". Tab turns each tab,
    // CR and LF into a blank. A field starting with =, +, - or @, after any blanks, tabs or CR, is
    // quoted behind a tab unless it reads as a number: "-5" and "-4.0%" stay as they are, but
    // "-5.5.5" does not.
    const FieldCase CASES[] = {
        {TEXT_FORMAT_TAB, "say \"hi\"", "say \"hi\"", 0},
        {TEXT_FORMAT_QUOTE_COMMA, "say \"hi\"", "\"say \"\"hi\"\"\"", 1},
        {TEXT_FORMAT_COMMA, "say \"hi\"", "\"say \"\"hi\"\"\"", 1},
        {TEXT_FORMAT_TAB, "a,b", "a,b", 0},
        {TEXT_FORMAT_COMMA, "a,b", "\"a,b\"", 1},
        {TEXT_FORMAT_COMMA, "ab", "ab", 0},
        {TEXT_FORMAT_QUOTE_COMMA, "ab", "\"ab\"", 0},
        {TEXT_FORMAT_QUOTE_COMMA, "", "\"\"", 0},
        {TEXT_FORMAT_TAB, "", "", 0},
        {TEXT_FORMAT_COMMA, "", "", 0},
        // a tab or line break typed into a field never splits its row
        {TEXT_FORMAT_TAB, "a\tb\r\nc", "a b  c", 0},
        {TEXT_FORMAT_COMMA, "a\r\nb", "\"a\r\nb\"", 1},
        {TEXT_FORMAT_COMMA, "a\nb", "\"a\nb\"", 1},
        {TEXT_FORMAT_COMMA, "a\tb", "a\tb", 0},
        {TEXT_FORMAT_QUOTE_COMMA, "a\rb", "\"a\rb\"", 1},
        // what a spreadsheet would run as a formula is quoted behind a tab; numbers stay
        {TEXT_FORMAT_COMMA, "=1+1", "\"\t=1+1\"", 1},
        {TEXT_FORMAT_COMMA, "+A1", "\"\t+A1\"", 1},
        {TEXT_FORMAT_QUOTE_COMMA, "-late work, redo", "\"\t-late work, redo\"", 1},
        {TEXT_FORMAT_COMMA, "@SUM(A1)", "\"\t@SUM(A1)\"", 1},
        {TEXT_FORMAT_COMMA, "=HYPERLINK(\"http://x\")", "\"\t=HYPERLINK(\"\"http://x\"\")\"", 1},
        {TEXT_FORMAT_COMMA, "\t=1+1", "\"\t\t=1+1\"", 1},
        {TEXT_FORMAT_QUOTE_COMMA, "\r=1+1", "\"\t\r=1+1\"", 1},
        {TEXT_FORMAT_COMMA, "-", "\"\t-\"", 1},
        {TEXT_FORMAT_COMMA, "-5.5.5", "\"\t-5.5.5\"", 1},
        {TEXT_FORMAT_COMMA, "-5", "-5", 0},
        {TEXT_FORMAT_COMMA, "-5.5", "-5.5", 0},
        {TEXT_FORMAT_COMMA, "+2", "+2", 0},
        {TEXT_FORMAT_QUOTE_COMMA, "-4.0%", "\"-4.0%\"", 0},
        {TEXT_FORMAT_COMMA, "5-3", "5-3", 0},
        // blanks before it change nothing: a spreadsheet that trims them runs what follows
        {TEXT_FORMAT_COMMA, " =1+1", "\"\t =1+1\"", 1},
        {TEXT_FORMAT_QUOTE_COMMA, "   +A1", "\"\t   +A1\"", 1},
        {TEXT_FORMAT_COMMA, "  @SUM(A1)", "\"\t  @SUM(A1)\"", 1},
        {TEXT_FORMAT_COMMA, " -late", "\"\t -late\"", 1},
        {TEXT_FORMAT_COMMA, " -5", " -5", 0},
        {TEXT_FORMAT_COMMA, "  ", "  ", 0},
        {TEXT_FORMAT_COMMA, " a =1", " a =1", 0},
        {TEXT_FORMAT_TAB, " =1+1", " =1+1", 0},
        // tab-delimited text quotes only a field that begins with a quote
        {TEXT_FORMAT_TAB, "=1+1", "=1+1", 0},
        {TEXT_FORMAT_TAB, "\"Needs work", "\"\"\"Needs work\"", 1},
        {TEXT_FORMAT_TAB, "\"Hi\"\tthere", "\"\"\"Hi\"\" there\"", 1},
    };
    for (const FieldCase& c : CASES) {
        // The writer reads this global, so it is set before each case.
        gTextExportFormat = c.format;
        SCOPED_TRACE(std::string(c.text) + " in format " + std::to_string(c.format));
        EXPECT_EQ(c.needsQuotes, FieldNeedsQuotes(c.text));
        int result = -1;
        // Capture returns the text the call wrote and puts its return value in result.
        EXPECT_EQ(c.written,
                  Capture([&] { return WriteExportField(TEST_WINDOW, c.text); }, &result));
        EXPECT_EQ(0, result);
    }
}

TEST_F(ExportWriterTest, FullFieldOfQuotesIsWrittenWholeAndLongerOnesAreCut)
{
    gTextExportFormat = TEXT_FORMAT_QUOTE_COMMA;
    // 255 quotes double to 510, written inside one pair of quotes. 600 characters are cut to the
    // same 510.
    std::string quotes(255, '"');
    std::string written = Capture([&] { return WriteExportField(TEST_WINDOW, quotes.c_str()); });
    EXPECT_EQ("\"" + std::string(510, '"') + "\"", written);
    std::string longer = std::string(600, 'x');
    written = Capture([&] { return WriteExportField(TEST_WINDOW, longer.c_str()); });
    EXPECT_EQ("\"" + std::string(510, 'x') + "\"", written);

    char out[8];
    // With 8 bytes, 7 characters fit: "ab" plus a doubled quote plus "cde".
    DoubleFieldQuotes("ab\"cdef", out, sizeof out);
    EXPECT_STREQ("ab\"\"cde", out);
    // The quote after "abcdef" would need two of the one free place, so it is dropped whole and
    // the text ends there.
    DoubleFieldQuotes("abcdef\"g", out, sizeof out);
    EXPECT_STREQ("abcdef", out);
}

struct HtmlCase {
    const char* text;
    const char* written;
};

TEST_F(ExportWriterTest, EscapedTextHasEntitiesForTheFiveMarkupCharactersOnly)
{
    // Only the five markup characters change. A slash and bytes above 0x7F pass through as they
    // are.
    const HtmlCase CASES[] = {
        {"", ""},
        {"plain", "plain"},
        {"a\"b'c&d<e>f", "a&quot;b&#39;c&amp;d&lt;e&gt;f"},
        {"x/y \xA9", "x/y \xA9"},
        {"<<", "&lt;&lt;"},
    };
    for (const HtmlCase& c : CASES) {
        int result = -1;
        EXPECT_EQ(c.written,
                  Capture([&] { return WriteHtmlEscaped(TEST_WINDOW, c.text); }, &result))
            << c.text;
        EXPECT_EQ(0, result);
    }
}

TEST_F(ExportWriterTest, DisplayTextHasEntitiesAndLinks)
{
    const HtmlCase CASES[] = {
        {"", ""},
        {"a/b", "a&frasl;b"},
        {"\xA9\xAE\xA2\xA3\xA5\xB0\xB4\xBF", "&copy;&reg;&cent;&pound;&yen;&deg;&acute;&iquest;"},
        {"\"Tom\" & 'Jerry' <3>", "&quot;Tom&quot; &amp; &#39;Jerry&#39; &lt;3&gt;"},
        {"caf\xE9", "caf\xE9"},
        // A web address ending in a full stop before a blank: the stop follows the link.
        {"see www.example.org. Bye",
         "see <a href=\"http://www.example.org\">www.example.org</a>. Bye"},
        {"go to www.example.org", "go to <a href=\"http://www.example.org\">www.example.org</a>"},
        {"www.example.org.", "<a href=\"http://www.example.org\">www.example.org</a>."},
        {"http://example.org/a/b?c=1",
         "<a href=\"http://example.org/a/b?c=1\">http://example.org/a/b?c=1</a>"},
        {"https://example.org/x y",
         "<a href=\"https://example.org/x\">https://example.org/x</a> y"},
        {"mail anna@example.org now",
         "mail <a href=\"mailto:anna@example.org\">anna@example.org</a> now"},
        {"x/y www.a.b/c/d x/y",
         "x&frasl;y <a href=\"http://www.a.b/c/d\">www.a.b/c/d</a> x&frasl;y"},
        // Nothing typed can leave the href or open a tag.
        {"www.x.com/\"onmouseover=\"alert(1)",
         "<a href=\"http://www.x.com/&quot;onmouseover=&quot;alert(1\">"
         "www.x.com/&quot;onmouseover=&quot;alert(1</a>)"},
        {"www.a<script>b", "<a href=\"http://www.a&lt;script&gt;b\">www.a&lt;script&gt;b</a>"},
        {"a@b.cd<i>x", "<a href=\"mailto:a@b.cd&lt;i&gt;x\">a@b.cd&lt;i&gt;x</a>"},
        {"www.x.com< b", "<a href=\"http://www.x.com\">www.x.com</a>&lt; b"},
        {"www.x.com/ b", "<a href=\"http://www.x.com\">www.x.com</a>/ b"},
        // Other schemes never become links.
        {"javascript:alert(1)", "javascript:alert(1)"},
        {"ftp://host/x", "ftp:&frasl;&frasl;host&frasl;x"},
        {"x@y and @a.b", "x@y and @a.b"},
    };
    for (const HtmlCase& c : CASES) {
        int result = -1;
        EXPECT_EQ(c.written, Capture([&] { return WriteHtmlText(TEST_WINDOW, c.text); }, &result))
            << c.text;
        EXPECT_EQ(0, result);
    }
}

TEST_F(ExportWriterTest, DisplayTextLongerThanTheRunBufferIsWrittenWhole)
{
    // 3000 characters then a slash, which becomes "&frasl;" at the very end, after the run buffer
    // has been passed.
    std::string text(3000, 'w');
    text += "/";
    std::string expected(3000, 'w');
    expected += "&frasl;";
    EXPECT_EQ(expected, Capture([&] { return WriteHtmlText(TEST_WINDOW, text.c_str()); }));
}

struct MailCase {
    const char* text;
    int looksLikeAddress;
};

TEST_F(ExportWriterTest, MailAddressShapes)
{
    const MailCase CASES[] = {
        {"a@b.c", 1},
        {"anna.smith@school.example.org", 1},
        {"a@b.c and more", 1},
        {"a,@b.c", 1},
        {"a@b.c.", 1},
        {"a@b", 0},
        {"a@b.", 0},
        {"@a.b", 0},
        {".a@b.c", 0},
        {"a @b.c", 0},
        {"a@ b.c", 0},
        {"a@b..c", 0},
        {"a.@b.c", 1},
        {"a!? b@c.d", 0},
        {"", 0},
        {"plain words", 0},
    };
    for (const MailCase& c : CASES)
        EXPECT_EQ(c.looksLikeAddress, LooksLikeMailAddress(c.text)) << c.text;
}

}  // namespace
