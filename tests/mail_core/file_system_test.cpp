// The file utilities and path-record operations that reach the file system.
#include "mail/core/file_utils.h"
#include "mail/core/paths.h"
#include "tests/mail_core/temp_folder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Creates or truncates the file with no sharing and writes the text without its terminating zero;
// a failed ASSERT_NE returns from this helper only, so the calling test goes on.
void WriteTestFile(const mbyte_string& path, const char* text)
{
    HANDLE file = CreateFileW(Wide(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
    CloseHandle(file);
}

// Builds the "(n)" piece that MakeUniqueFileName puts between base and extension, e.g. 5 gives
// "(5)", widened unit by unit from ASCII.
mbyte_string Number(unsigned n)
{
    const std::string text = "(" + std::to_string(n) + ")";
    return mbyte_string(text.begin(), text.end());
}

// Each name handed out is created on the spot, so no other caller can be given it too.
TEST(MakeUniqueFileName, CreatesTheFirstFreeNameAndGivesUpAfter1024)
{
    TempFolder folder;
    const mbyte_string base = folder.File(u"report");
    mbyte_string path;
    ASSERT_TRUE(MakeUniqueFileName(base, u".html", path));
    // The first free number is 0, so the first name is report(0).html, and it exists on return.
    EXPECT_EQ(path, base + u"(0).html");
    EXPECT_TRUE(FileExists(path));
    ASSERT_TRUE(MakeUniqueFileName(base, u".html", path));
    EXPECT_EQ(path, base + u"(1).html");

    // The two calls above took (0) and (1); filling (2) through (1023) leaves all 1024 numbers
    // taken, so the next call fails rather than trying (1024).
    for (unsigned n = 2; n < 1024; ++n)
        WriteTestFile(base + Number(n) + u".html", "");
    EXPECT_FALSE(MakeUniqueFileName(base, u".html", path));
    // a missing folder is another error, not a taken name
    EXPECT_FALSE(MakeUniqueFileName(folder.File(u"missing\\report"), u".html", path));
}

TEST(MakeUniqueTempFileName, StaysInTheTemporaryFolder)
{
    mbyte_string temp, path;
    ASSERT_EQ(GetKnownFolderPath(KNOWN_FOLDER_TEMPORARY, temp, false), FILE_OK);
    ASSERT_TRUE(MakeUniqueTempFileName(u"quelto", u".uidl", path));
    // The name must begin with the temporary folder's path and carry the prefix followed by its
    // "(n)" piece.
    EXPECT_EQ(path.compare(0, temp.size(), temp), 0);
    EXPECT_NE(path.find(u"quelto("), mbyte_string::npos);
    EXPECT_TRUE(FileExists(path));
    // Starting at 1 shows that DeleteFileWithStatus wrote FILE_OK rather than leaving the code as
    // it was.
    int code = 1;
    EXPECT_TRUE(DeleteFileWithStatus(path, code));
    EXPECT_EQ(code, FILE_OK);

    // A prefix with a folder step or a colon is refused, so the file cannot land outside the
    // temporary folder.
    EXPECT_FALSE(MakeUniqueTempFileName(u"..\\escape", u".uidl", path));
    EXPECT_FALSE(MakeUniqueTempFileName(u"a:b", u".uidl", path));
}

TEST(RenameAndDelete, Codes)
{
    TempFolder folder;
    const mbyte_string original = folder.File(u"old.txt");
    WriteTestFile(original, "x");
    // The new name must be a bare name, with no separator and no "..", and the old path must have
    // a folder part; each of these breaches gives FILE_ERR_BAD_NAME.
    EXPECT_EQ(RenameFile(original, u"sub\\new.txt"), FILE_ERR_BAD_NAME);
    EXPECT_EQ(RenameFile(original, u"..\\new.txt"), FILE_ERR_BAD_NAME);
    EXPECT_EQ(RenameFile(u"old.txt", u"new.txt"), FILE_ERR_BAD_NAME);
    ASSERT_EQ(RenameFile(original, u"new.txt"), FILE_OK);
    // The renamed file stays in the original's folder.
    EXPECT_TRUE(FileExists(folder.File(u"new.txt")));
    EXPECT_FALSE(FileExists(original));
    EXPECT_NE(RenameFile(original, u"again.txt"), FILE_OK);

    int code = 0;
    // Deleting a file that is gone returns false and sets the code to FILE_ERR_NOT_FOUND.
    EXPECT_FALSE(DeleteFileWithStatus(original, code));
    EXPECT_EQ(code, FILE_ERR_NOT_FOUND);
    EXPECT_TRUE(DeleteFileWithStatus(folder.File(u"new.txt"), code));
}

TEST(GetKnownFolderPath, IndexesAndForms)
{
    mbyte_string path;
    // Both 15 and -1 fall outside the accepted indexes.
    EXPECT_EQ(GetKnownFolderPath(15, path, false), FILE_ERR_FOLDER_INDEX);
    EXPECT_EQ(GetKnownFolderPath(-1, path, false), FILE_ERR_FOLDER_INDEX);

    ASSERT_EQ(GetKnownFolderPath(KNOWN_FOLDER_SYSTEM_DRIVE, path, false), FILE_OK);
    // Without the trailing-separator form, the system drive still reads as three units: a letter,
    // a colon and a backslash.
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path.substr(1), u":\\");

    for (int index : {KNOWN_FOLDER_TEMPORARY, KNOWN_FOLDER_APPLICATION_DATA, KNOWN_FOLDER_WINDOWS}) {
        // With true, each of these folders ends in a backslash and exists.
        ASSERT_EQ(GetKnownFolderPath(index, path, true), FILE_OK) << index;
        EXPECT_EQ(path.back(), u'\\') << index;
        EXPECT_TRUE(FileExists(path)) << index;
    }
}

TEST(ParsedPath, CreatesMissingFoldersAndChecksExistence)
{
    TempFolder folder;
    ParsedPath path;
    // None of the three levels exists yet, so Exists is false until CreateFolders makes each
    // missing one.
    ASSERT_TRUE(path.SetFromWidePath((folder.Path() + u"\\a\\b\\c").c_str()));
    EXPECT_FALSE(path.Exists());
    ASSERT_TRUE(path.CreateFolders());
    EXPECT_TRUE(path.Exists());
    EXPECT_TRUE(FileExists(folder.File(u"a\\b\\c")));
    EXPECT_TRUE(path.CreateFolders());  // all there: nothing to do

    // a file where a folder must be
    WriteTestFile(folder.File(u"file"), "x");
    ASSERT_TRUE(path.SetFromWidePath((folder.Path() + u"\\file\\below").c_str()));
    // A file standing where a folder must be makes CreateFolders fail.
    EXPECT_FALSE(path.CreateFolders());

    ParsedPath unset;
    // An unset path throws rather than returning false.
    EXPECT_THROW(unset.CreateFolders(), std::invalid_argument);
    ParsedPath url;
    ASSERT_TRUE(url.SetFromURL("fmname:x", 8));
    // A path set from a URL is not a file path, so no folders are made.
    EXPECT_FALSE(url.CreateFolders());
}

TEST(DataFolder, IsTheApplicationDataFolder)
{
    ParsedPath path;
    ASSERT_TRUE(GetDataFolderPath(path, true));
    char16_t rendered[kMaxPathUnits];
    ASSERT_TRUE(path.GetPathW(rendered));
    mbyte_string expected;
    ASSERT_EQ(GetKnownFolderPath(KNOWN_FOLDER_APPLICATION_DATA, expected, false), FILE_OK);
    // The rendered path has no trailing separator, so one is added before comparing with the known
    // folder's path.
    EXPECT_EQ(mbyte_string(rendered) + u"\\", expected);
    EXPECT_TRUE(GetDataFolderPath(path, false));
}

TEST(CompareStrings, LocaleCaseAndWidth)
{
    bool widthEqual = false;
    EXPECT_EQ(CompareStringsNoCase(u"Inbox", u"INBOX", &widthEqual), 0);
    EXPECT_TRUE(widthEqual);
    // The locale comparison keeps case, so the two spellings differ.
    EXPECT_NE(CompareStringsLocale(u"Inbox", u"INBOX", nullptr), 0);
    // The result is exactly -1 or 1, not just any negative or positive value.
    EXPECT_EQ(CompareStringsLocale(u"a", u"b", nullptr), -1);
    EXPECT_EQ(CompareStringsLocale(u"b", u"a", nullptr), 1);
    // The fullwidth letter makes the strings differ, but widthEqual reports them equal once width
    // is ignored.
    EXPECT_NE(CompareStringsLocale(u"\uff41bc", u"abc", &widthEqual), 0);
    EXPECT_TRUE(widthEqual);
    EXPECT_NE(CompareStringsLocale(u"abd", u"abc", &widthEqual), 0);
    EXPECT_FALSE(widthEqual);
}

} // namespace
