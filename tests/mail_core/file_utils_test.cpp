// The file utilities that work on path texts: parts of paths, file-name checks and the
// mapping of system errors.
#include "mail/core/file_utils.h"
#include "mail/core/message.h"

#include <gtest/gtest.h>

namespace {

TEST(PathParts, FolderNameParentAndRoot)
{
    mbyte_string out;
    // The folder part is everything before the last backslash and the name everything after it; a
    // path with no backslash gives neither.
    ASSERT_TRUE(GetFolderPart(u"C:\\Mail\\a.txt", out));
    EXPECT_EQ(out, u"C:\\Mail");
    ASSERT_TRUE(GetFileNamePart(u"C:\\Mail\\a.txt", out));
    EXPECT_EQ(out, u"a.txt");
    EXPECT_FALSE(GetFileNamePart(u"a.txt", out));
    EXPECT_FALSE(GetFolderPart(u"a.txt", out));

    // A trailing backslash is ignored, so both forms give the same parent, while a relative folder
    // with one level has none.
    ASSERT_EQ(GetParentFolder(u"C:\\Mail\\Logs\\", out), FILE_OK);
    EXPECT_EQ(out, u"C:\\Mail");
    ASSERT_EQ(GetParentFolder(u"C:\\Mail\\Logs", out), FILE_OK);
    EXPECT_EQ(out, u"C:\\Mail");
    EXPECT_EQ(GetParentFolder(u"Mail\\", out), FILE_ERR_BAD_NAME);

    // The root keeps its backslash, and "C:" alone has no root.
    ASSERT_TRUE(GetDriveRoot(u"C:\\Mail\\a.txt", out));
    EXPECT_EQ(out, u"C:\\");
    EXPECT_FALSE(GetDriveRoot(u"C:", out));

    // A backslash is added only when the folder lacks one; an empty folder yields the name alone.
    JoinPath(u"C:\\Mail", u"a.txt", out);
    EXPECT_EQ(out, u"C:\\Mail\\a.txt");
    JoinPath(u"C:\\Mail\\", u"a.txt", out);
    EXPECT_EQ(out, u"C:\\Mail\\a.txt");
    JoinPath(u"", u"a.txt", out);
    EXPECT_EQ(out, u"a.txt");
}

TEST(IsValidFileName, RefusesReservedNamesAndBadCharacters)
{
    // Device names in any case and with any extension, reserved characters, a trailing dot or
    // space, empty and dot-only names, and control characters are refused.
    const char16_t* refused[] = {u"CON",     u"con.txt", u"Lpt9.doc", u"clock$", u"nul.tar.gz", u"Aux.",
                                 u"a?b",     u"a*b",     u"a:b",      u"a\\b",   u"a/b",         u"a|b",
                                 u"a\"b",    u"a<b>",    u"name.",    u"name ",  u"",            u".",
                                 u"..",      u"tab\tx"};
    for (const char16_t* name : refused)
        EXPECT_FALSE(IsValidFileName(name)) << std::string(name, name + std::char_traits<char16_t>::length(name));
    // Names that only begin like a device name, a leading dot and non-ASCII letters pass.
    const char16_t* accepted[] = {u"my file (1).txt", u"conman.txt", u"com10", u"lpt", u".profile",
                                  u"r\u00e9sum\u00e9.pdf", u"com1x.txt", u"a.b.c"};
    for (const char16_t* name : accepted)
        EXPECT_TRUE(IsValidFileName(name)) << std::string(name, name + std::char_traits<char16_t>::length(name));
}

// Every name Windows opens as a device wherever it stands, so that an attachment saved under
// a name from a message never writes to one.
TEST(IsValidFileName, RefusesEveryDeviceName)
{
    const char16_t* devices[] = {u"CONIN$",      u"conout$.txt", u"COM0",        u"lpt0.log",   u"com\u00b9",
                                 u"LPT\u00b3.txt", u"com\u00b2",  u"nul .txt",    u"CON  .a.b", u"aux .txt"};
    for (const char16_t* name : devices) {
        const mbyte_string text = name;
        EXPECT_FALSE(IsValidFileName(text)) << std::string(text.begin(), text.end());
        mbyte_string safe = text;
        MakeSafeFileName(safe);
        // MakeSafeFileName prefixes one underscore, e.g. "COM0" becomes "_COM0", which then
        // passes.
        EXPECT_EQ(safe, u"_" + text);
        EXPECT_TRUE(IsValidFileName(safe));
    }
    // These differ from every device name and stay accepted.
    for (const char16_t* name : {u"com\u00b4", u"lpt\u00b9x", u"conin", u"con$", u"nul_.txt"})
        EXPECT_TRUE(IsValidFileName(name));
}

TEST(MapSystemErrorToFileError, Table)
{
    const struct {
        unsigned long system;
        int code;
    } cases[] = {{0, 0},       {2, -53},    {3, -53},   {53, -53},   {5, -58},  {32, -57},
                 {33, -59},    {16, -61},   {19, -62},  {39, -63},   {183, -75}, {15, -66},
                 {21, -67},    {18, -79},   {1235, -72}, {206, -50}, {87, -99}, {123456, -99}};
    for (const auto& c : cases)
        EXPECT_EQ(MapSystemErrorToFileError(c.system), c.code) << c.system;
}

} // namespace
