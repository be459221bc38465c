// Parsed paths: Windows paths and URL-like paths split into folders and file name, and the
// Windows paths rendered back from them.
#include "mail/core/paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool SetUrl(ParsedPath& path, const char* text)
{
    // The length excludes the terminator, so SetFromURL sees only the text's own bytes.
    return path.SetFromURL(text, std::char_traits<char>::length(text));
}

std::string Rendered(const ParsedPath& path)
{
    auto_buffer<char, 64> bytes;
    // GetPathBytes's result is not checked here. Refused renderings show up as an empty string, as
    // the URL tests expect.
    path.GetPathBytes(bytes);
    return std::string(bytes.Data(), bytes.Length());
}

TEST(ParsedPath, WindowsPathsRenderBackUnchanged)
{
    struct Case {
        const char* text;
        const char* folders;
        const char* fileName;
    };
    // Folders are kept in URL form: a leading "/", a drive as "/C:/", a share as
    // "//server/share/", and "%" escaped as "%25" while UTF-8 bytes stay. Rendering undoes this,
    // so each text comes back unchanged.
    const Case cases[] = {
        {"C:\\Users\\Ann\\grades.tbk", "/C:/Users/Ann/", "grades.tbk"},
        {"d:\\100%\\a b (1).txt", "/d:/100%25/", "a b (1).txt"},
        {"\\\\server\\share\\file.txt", "//server/share/", "file.txt"},
        {"C:\\", "/C:/", ""},
        {"C:\\Mail\\", "/C:/Mail/", ""},
        {"C:\\Th\xc3\xa9o\\\xe6\x97\xa5.txt", "/C:/Th\xc3\xa9o/", "\xe6\x97\xa5.txt"},
    };
    for (const Case& c : cases) {
        ParsedPath path;
        ASSERT_TRUE(path.SetFromSysPath(c.text, 0)) << c.text;
        EXPECT_EQ(path.kind, PATH_KIND_FILEWIN);
        EXPECT_EQ(path.folders, c.folders) << c.text;
        EXPECT_EQ(path.fileName, c.fileName) << c.text;
        EXPECT_EQ(Rendered(path), c.text);
    }
}

TEST(ParsedPath, SlashesSeparateToo)
{
    ParsedPath path;
    ASSERT_TRUE(path.SetFromSysPath("C:/Mail/Logs/quelto.log", 0));
    EXPECT_EQ(Rendered(path), "C:\\Mail\\Logs\\quelto.log");
}

TEST(ParsedPath, RefusedPathsLeaveTheRecordAsItWas)
{
    // Refused kinds: relative and drive-relative paths, a single-backslash root, a non-letter
    // drive, an empty path, reserved characters, "." and ".." segments, a device path, an empty
    // segment, a control byte and broken UTF-8 (a stray "\xff", a cut-off "\xc3").
    const char* refused[] = {
        "relative\\file.txt", "C:file.txt", "\\single\\file.txt", "1:\\x", "",
        "C:\\a?b",          "C:\\a<b>",     "C:\\a|b",            "C:\\a\"b",
        "C:\\a\\..\\b",     "C:\\a\\.\\b",  "C:\\..",             "\\\\..\\share\\x",
        "\\\\.\\COM1",      "C:\\a\\\\b",   "C:\\a\x01z",         "C:\\bad\xff.txt",
        "C:\\cut\xc3",
    };
    for (const char* text : refused) {
        ParsedPath path;
        // Setting a valid path first means each refusal is checked against a record that already
        // holds something.
        ASSERT_TRUE(path.SetFromSysPath("C:\\kept\\name.txt", 0));
        EXPECT_FALSE(path.SetFromSysPath(text, 0)) << text;
        EXPECT_EQ(path.folders, "/C:/kept/") << text;
        EXPECT_EQ(path.fileName, "name.txt") << text;
    }
}

TEST(ParsedPath, WidePathsAndTheRenderingLimit)
{
    ParsedPath path;
    ASSERT_TRUE(path.SetFromWidePath(u"C:\\Th\u00e9o\\\u65e5\u672c.txt"));
    char16_t rendered[kMaxPathUnits];
    ASSERT_TRUE(path.GetPathW(rendered));
    EXPECT_EQ(mbyte_string(rendered), u"C:\\Th\u00e9o\\\u65e5\u672c.txt");

    // 259 units and the terminator fit; one more does not
    mbyte_string longest = u"C:\\" + mbyte_string(256, u'x');
    ASSERT_TRUE(path.SetFromWidePath(longest.c_str()));
    ASSERT_TRUE(path.GetPathW(rendered));
    EXPECT_EQ(mbyte_string(rendered), longest);
    longest += u'y';
    ASSERT_TRUE(path.SetFromWidePath(longest.c_str()));
    // Setting the longer path still succeeds. Only rendering it into kMaxPathUnits units is
    // refused.
    EXPECT_FALSE(path.GetPathW(rendered));

    ParsedPath unset;
    EXPECT_FALSE(unset.GetPathW(rendered));
    EXPECT_FALSE(unset.SetFromWidePath(u"no\\drive"));
}

TEST(ParsedPath, UrlForms)
{
    ParsedPath path;
    ASSERT_TRUE(SetUrl(path, "filewin:/C:/Mail/history.uidl"));
    EXPECT_EQ(path.kind, PATH_KIND_FILEWIN);
    EXPECT_EQ(Rendered(path), "C:\\Mail\\history.uidl");

    ASSERT_TRUE(SetUrl(path, "filewin://server/share/x.txt"));
    EXPECT_EQ(Rendered(path), "\\\\server\\share\\x.txt");

    // escapes in a URL are undone when rendering; one that spells "." or ".." is refused then
    ASSERT_TRUE(SetUrl(path, "filewin:/C:/100%25/a%3Ab"));
    EXPECT_EQ(Rendered(path), "C:\\100%\\a:b");
    ASSERT_TRUE(SetUrl(path, "filewin:/C:/Mail/%2E%2E/boot.ini"));
    EXPECT_EQ(Rendered(path), "");
    ASSERT_TRUE(SetUrl(path, "filewin:/C:/Mail/evil%00.txt"));
    EXPECT_EQ(Rendered(path), "");

    // The leading "./" is dropped while ".." is kept in the folders. A plain file path has no
    // Windows rendering.
    ASSERT_TRUE(SetUrl(path, "file:./../../docs/a.txt"));
    EXPECT_EQ(path.kind, PATH_KIND_FILE);
    EXPECT_EQ(path.folders, "../../docs/");
    EXPECT_EQ(path.fileName, "a.txt");
    EXPECT_EQ(Rendered(path), "");  // only filewin renders to Windows

    ASSERT_TRUE(SetUrl(path, "filemac:/Volumes/Disk/a"));
    EXPECT_EQ(path.kind, PATH_KIND_FILEMAC);
    EXPECT_EQ(path.folders, "/Volumes/Disk/");

    ASSERT_TRUE(SetUrl(path, "fmnet:/host/file"));
    EXPECT_EQ(path.kind, PATH_KIND_FMNET);
    EXPECT_EQ(path.folders, "/host/");
    EXPECT_EQ(path.fileName, "file");

    ASSERT_TRUE(SetUrl(path, "fmname:Grades"));
    EXPECT_EQ(path.kind, PATH_KIND_FMNAME);
    EXPECT_EQ(path.folders, "");
    EXPECT_EQ(path.fileName, "Grades");

    // Refused: an unknown scheme, filewin or filemac without a leading slash, a literal "..",
    // fmnet with no file name, fmname containing a slash, a 33-character fmnet segment, and a
    // scheme with no colon. Unlike SetFromSysPath, a refused URL leaves kind reset to
    // PATH_KIND_UNSET.
    const char* refused[] = {"http:/x", "filewin:C:/x", "filewin:/C:/a/../b", "fmnet:/h/", "fmname:a/b",
                             "filemac:x", "fmnet:/" "abcdefghijklmnopqrstuvwxyz0123456/f", "filewin"};
    for (const char* text : refused) {
        EXPECT_FALSE(SetUrl(path, text)) << text;
        EXPECT_EQ(path.kind, PATH_KIND_UNSET) << text;
    }
}

TEST(ParsedPath, SchemesMatchTheLongestPrefixFirst)
{
    // "file" is a prefix of "filewin" and "filemac", so the longest scheme must be tried first.
    // The second argument is the text's length, and "fil" matches none.
    EXPECT_EQ(MatchPathScheme("filewin:/C:/", 12), PATH_KIND_FILEWIN);
    EXPECT_EQ(MatchPathScheme("filemac:/", 9), PATH_KIND_FILEMAC);
    EXPECT_EQ(MatchPathScheme("file:x", 6), PATH_KIND_FILE);
    EXPECT_EQ(MatchPathScheme("fmnet:", 6), PATH_KIND_FMNET);
    EXPECT_EQ(MatchPathScheme("fil", 3), PATH_KIND_UNSET);
}

TEST(PathSegments, EscapeAndUnescape)
{
    std::string escaped;
    // The length is given as 6 explicitly. "%", ":" and the control byte are escaped as uppercase
    // hex. Unescaping accepts lowercase "%3a" and leaves the invalid "%zz" and the cut-off "%4" as
    // they are.
    EscapePathSegment(std::string("50%:\x01x", 6), escaped);
    EXPECT_EQ(escaped, "50%25%3A%01x");
    EXPECT_EQ(UnescapePath("50%25%3a%01x%zz%4"), std::string("50%:\x01x%zz%4"));
}

TEST(PathSegments, LongFileNameCharacters)
{
    // Letters, digits, blanks, punctuation and non-ASCII units are accepted. The characters
    // Windows reserves, control units and NUL are refused.
    for (char16_t c : mbyte_string(u"aZ09 .,;=+-_()[]{}!@#$%^&'~`\u00e9\u65e5"))
        EXPECT_TRUE(IsLongFileNameChar(c)) << static_cast<int>(c);
    for (char16_t c : mbyte_string(u"\"*/:<>?\\|\x01\x1f"))
        EXPECT_FALSE(IsLongFileNameChar(c)) << static_cast<int>(c);
    EXPECT_FALSE(IsLongFileNameChar(0));
}

} // namespace
