// The upload tool's parameters: each value one argument in double quotes, escaped by the
// Windows rules; in the Windows tree the system's own splitter (CommandLineToArgvW) gives
// back exactly the switches and values intended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/exchange/school_speak_command.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

// Pairs a raw value with the exact text AppendQuotedArgument must append for it, surrounding
// quotes and escapes included.
struct QuoteCase {
    const char* value;
    const char* quoted;
};

TEST(SchoolSpeakCommandTest, ValuesAreQuotedByTheWindowsRules)
{
    // Backslashes are doubled only where a quote follows them, the closing quote included. So
    // "ends\" gets its one backslash doubled before the closing quote, and in "x\"y" the backslash
    // is doubled and one more is added to escape the quote. "C:\dir\file.xml" keeps its single
    // backslashes because no quote follows them. The empty value still becomes two quotes, so it
    // stays an argument.
    const QuoteCase CASES[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"two words", "\"two words\""},
        {"a\"b", "\"a\\\"b\""},
        {"C:\\dir\\file.xml", "\"C:\\dir\\file.xml\""},
        {"ends\\", "\"ends\\\\\""},
        {"ends\\\\", "\"ends\\\\\\\\\""},
        {"x\\\"y", "\"x\\\\\\\"y\""},
        {"\" -password \"", "\"\\\" -password \\\"\""},
    };
    for (const QuoteCase& c : CASES) {
        std::string line;
        // The line starts empty, so the comparison sees only what was appended.
        AppendQuotedArgument(&line, c.value);
        // Streaming the raw value names the failing case in the message.
        EXPECT_EQ(line, c.quoted) << c.value;
    }
}

// Only -class, -username and -password are left out when their value is empty. -action, -file and
// -app always appear, and the file-save form puts -dontdeletefiles and -dontopenbrowser between
// -file and -app.
TEST(SchoolSpeakCommandTest, SwitchesInTheirOrderEmptyOnesLeftOut)
{
    EXPECT_EQ(BuildSchoolSpeakUploadParameters("C:\\c\\TBK1.xml", "u", "p"),
              "-action \"GradeUpload\" -file \"C:\\c\\TBK1.xml\" -app \"Tallowbrook 6.3\" "
              "-username \"u\" -password \"p\"");
    EXPECT_EQ(BuildSchoolSpeakUploadParameters("f", "", "p"),
              "-action \"GradeUpload\" -file \"f\" -app \"Tallowbrook 6.3\" -password \"p\"");
    EXPECT_EQ(BuildSchoolSpeakUploadParameters("f", "u", ""),
              "-action \"GradeUpload\" -file \"f\" -app \"Tallowbrook 6.3\" -username \"u\"");
    EXPECT_EQ(BuildSchoolSpeakFileSaveParameters("C:\\a.tbk", "ALG", "u", "p"),
              "-action \"GradeFileSave\" -file \"C:\\a.tbk\" -dontdeletefiles -dontopenbrowser "
              "-app \"Tallowbrook 6.3\" -class \"ALG\" -username \"u\" -password \"p\"");
    EXPECT_EQ(BuildSchoolSpeakFileSaveParameters("f", "", "", ""),
              "-action \"GradeFileSave\" -file \"f\" -dontdeletefiles -dontopenbrowser "
              "-app \"Tallowbrook 6.3\"");
}

#ifdef _WIN32
std::vector<std::string> SplitBySystem(const std::string& parameters)
{
    // CommandLineToArgvW parses the first token as a program name by its own rules and returns it
    // as args[0]. A plain name is therefore put in front, and the loop starts at 1.
    std::string line = "tool.exe " + parameters;
    // Copying char by char widens exactly only for the ASCII values these tests use.
    std::wstring wide(line.begin(), line.end());
    int count = 0;
    wchar_t** args = CommandLineToArgvW(wide.c_str(), &count);
    std::vector<std::string> result;
    for (int i = 1; i < count; i++) {
        std::wstring arg(args[i]);
        result.push_back(std::string(arg.begin(), arg.end()));
    }
    // The array from CommandLineToArgvW is one block, released with LocalFree.
    LocalFree(args);
    return result;
}

TEST(SchoolSpeakCommandTest, TheSystemSplitsTheLineIntoTheIntendedArguments)
{
    // Each value is given to -class, -username and -password at once. The -file value "C:\My
    // Classes\" holds a space and ends in a backslash right before its closing quote.
    const char* VALUES[] = {"pa\"ss\\", "\\\\", "\" -username \"evil", "a b\tc", "\\\"", "x\\y\\"};
    for (const char* value : VALUES) {
        std::vector<std::string> expected = {"-action", "GradeFileSave", "-file", "C:\\My Classes\\",
                                             "-dontdeletefiles", "-dontopenbrowser", "-app",
                                             "Tallowbrook 6.3", "-class", value, "-username",
                                             value, "-password", value};
        // Comparing whole vectors fails if any value was split into more arguments or ran into the
        // next switch.
        EXPECT_EQ(SplitBySystem(BuildSchoolSpeakFileSaveParameters("C:\\My Classes\\", value,
                                                                   value, value)),
                  expected)
            << value;
    }
}
#endif

}  // namespace
