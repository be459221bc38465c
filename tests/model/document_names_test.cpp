// The names and texts of the open document: the window title, the path of the command line,
// the extension tests and the prompt texts.
#include <gtest/gtest.h>

#include <string>

#include "app/model/document_names.h"

namespace {

TEST(DocumentNamesTest, WindowTitleDropsTheClassExtensionInAnyCase)
{
    struct Case {
        const char* fileTitle;
        const char* title;
    };
    // The cases show .tbk and .htm dropped in any case while .tbq stays. Only the last extension
    // goes ("a.b"), and a name that is only an extension leaves nothing before the suffix.
    const Case cases[] = {
        {"Math 3.tbk", "Math 3 - Tallowbrook"},
        {"Math 3.TBK", "Math 3 - Tallowbrook"},
        {"Untitled.tbk", "Untitled - Tallowbrook"},
        {"Report.htm", "Report - Tallowbrook"},
        {"notes.tbq", "notes.tbq - Tallowbrook"},
        {"a.b.tbk", "a.b - Tallowbrook"},
        {".tbk", " - Tallowbrook"},
    };
    for (const Case& c : cases) {
        char title[64];
        MakeWindowTitle(c.fileTitle, title, sizeof title);
        EXPECT_STREQ(title, c.title) << c.fileTitle;
    }
    // A long name is cut to the buffer, never past it.
    char small[12];
    MakeWindowTitle("Algebra 2 Honors.tbk", small, sizeof small);
    // A 12-byte buffer keeps 11 characters and the terminator. The cut falls inside the name,
    // before the suffix is reached.
    EXPECT_STREQ(small, "Algebra 2 H");
}

TEST(DocumentNamesTest, CommandLinePathLosesItsQuotesAndSurroundingBlanks)
{
    struct Case {
        const char* commandLine;
        const char* path;
    };
    // Outer blanks are trimmed and quotes removed wherever they are, a doubled pair inside
    // included. Empty, blank or quote-only lines still succeed with an empty path.
    const Case cases[] = {
        {"\"C:\\My Classes\\Math 3.tbk\"", "C:\\My Classes\\Math 3.tbk"},
        {"C:\\Classes\\Art.tbk", "C:\\Classes\\Art.tbk"},
        {"  \"C:\\A \"\"B.tbk\"  ", "C:\\A B.tbk"},
        {"", ""},
        {"\"\"", ""},
        {"   ", ""},
    };
    for (const Case& c : cases) {
        char path[260];
        EXPECT_TRUE(CopyCommandLinePath(c.commandLine, path, sizeof path)) << c.commandLine;
        EXPECT_STREQ(path, c.path) << c.commandLine;
    }
    // A path that does not fit is refused whole rather than cut to name another file.
    char path[8];
    // "C:\abcdef" is 9 characters, needing 10 bytes against 8, so it is refused with the buffer
    // emptied. "C:\abcd" needs exactly 8 bytes and fits.
    EXPECT_FALSE(CopyCommandLinePath("\"C:\\abcdef\"", path, sizeof path));
    EXPECT_STREQ(path, "");
    EXPECT_TRUE(CopyCommandLinePath("\"C:\\abcd\"", path, sizeof path));
    EXPECT_STREQ(path, "C:\\abcd");
}

TEST(DocumentNamesTest, ExtensionsAndFileNames)
{
    EXPECT_TRUE(HasFileExtension("C:\\x\\Math 3.TBK", ".tbk"));
    EXPECT_TRUE(HasFileExtension("roster.TbQ", ".tbq"));
    // The extension matches in any case, but only at the very end and only with its dot. A name
    // shorter than the extension fails.
    EXPECT_FALSE(HasFileExtension("C:\\x\\Math 3.tbk.pdf", ".tbk"));
    EXPECT_FALSE(HasFileExtension("C:\\x\\tbk", ".tbk"));
    EXPECT_FALSE(HasFileExtension("bk", ".tbk"));
    // The name starts after the last backslash, slash or drive colon, so a path ending in a
    // separator gives "".
    EXPECT_STREQ(FileNameOfPath("C:\\Classes\\Math 3.tbk"), "Math 3.tbk");
    EXPECT_STREQ(FileNameOfPath("Z:/work/out/Art.tbk"), "Art.tbk");
    EXPECT_STREQ(FileNameOfPath("D:Art.tbk"), "Art.tbk");
    EXPECT_STREQ(FileNameOfPath("Art.tbk"), "Art.tbk");
    EXPECT_STREQ(FileNameOfPath("C:\\Classes\\"), "");
}

TEST(DocumentNamesTest, PromptTexts)
{
    char text[400];
    MakeSavePromptText("Math 3.tbk", text, sizeof text);
    EXPECT_STREQ(text, "\"Math 3.tbk\" has been changed. Do you want to save your changes?");
    MakeNotAClassMessage("Report.pdf", text, sizeof text);
    EXPECT_STREQ(text,
                 "The file 'Report.pdf' is not a Tallowbrook class. You must use the appropriate "
                 "application to open it. For example, .pdf files must be opened using Adobe "
                 "Acrobat Reader.");
    // An empty file name switches the message to the general "This file" wording.
    MakeNotAClassMessage("", text, sizeof text);
    EXPECT_STREQ(text,
                 "This file is not a Tallowbrook class. You must use the appropriate application "
                 "to open it. For example, .pdf files must be opened using Adobe Acrobat Reader.");
}

}  // namespace
