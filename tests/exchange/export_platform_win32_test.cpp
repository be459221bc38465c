// The Win32 export files under Wine: a report written over a longer file, a file that
// cannot be opened, a disk that fills at each step of the save and a file held open
// elsewhere (the old file whole in both), the system's error texts, its random source and its
// SHA-256.
#include <windows.h>

#include <cstdio>
#include <string>

#include "app/exchange/export_platform_win32.h"
#include "app/exchange/export_writer.h"
#include "app/exchange/report_file.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "tests/exchange/exchange_test.h"
#include "tests/exchange/full_disk_platform.h"
#include "tests/exchange/report_fixture.h"

namespace {

class ExportFilesWin32Test : public ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        char temp[MAX_PATH];
        ASSERT_NE(0u, GetTempPathA(sizeof temp, temp));
        folder_ = std::string(temp) + "tb_export_test_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder_.c_str(), nullptr);
        SetCurrentExportPlatform(Win32ExportPlatform());
    }

    void TearDown() override
    {
        DeleteFileA(Path("report.html").c_str());
        RemoveDirectoryA(folder_.c_str());
        ExchangeTest::TearDown();
    }

    std::string Path(const char* name) const { return folder_ + "\\" + name; }

    static std::string ReadWholeFile(const std::string& path)
    {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return "<missing>";
        std::string bytes;
        char chunk[4096];
        DWORD got = 0;
        while (::ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
            bytes.append(chunk, got);
        CloseHandle(file);
        return bytes;
    }

    static void WriteWholeFile(const std::string& path, const std::string& bytes)
    {
        HANDLE file =
            CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
    }

    std::string folder_;
};

TEST_F(ExportFilesWin32Test, ReportOverALongerFileIsExactlyTheNewDocument)
{
    BuildReportFixture(FIXTURE_QUARTERS);
    gViewMode = VIEW_STUDENT_SCORES;
    // The document as the scripted platform keeps it...
    SetCurrentExportPlatform(&TestExports());
    CopyStringSafe(gExportPath, "expected.html");
    ASSERT_EQ(0, WriteReportHtmlFile(TEST_WINDOW, ANNA));
    std::string expected = TestExports().Contents("expected.html");
    ASSERT_GT(expected.size(), 4000u);
    // ...and on disk over a file of four times its size.
    SetCurrentExportPlatform(Win32ExportPlatform());
    std::string path = Path("report.html");
    WriteWholeFile(path, std::string(4 * expected.size(), '~'));
    CopyStringSafe(gExportPath, path.c_str());
    ASSERT_EQ(0, WriteReportHtmlFile(TEST_WINDOW, ANNA));
    EXPECT_EQ(expected, ReadWholeFile(path));
    EXPECT_STREQ("report.html", gExportFileTitle);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
}

TEST_F(ExportFilesWin32Test, FileInAMissingFolderShowsTheSystemText)
{
    BuildReportFixture(FIXTURE_QUARTERS);
    gViewMode = VIEW_STUDENT_SCORES;
    std::string path = Path("no such folder\\report.html");
    CopyStringSafe(gExportPath, path.c_str());
    EXPECT_NE(0, WriteReportHtmlFile(TEST_WINDOW, ANNA));
    ASSERT_EQ(1u, TestPlatform().messageBoxes.size());
    const FakePlatform::MessageBoxCall& box = TestPlatform().messageBoxes[0];
    EXPECT_EQ("Export", box.caption);
    EXPECT_EQ(MSGBOX_ICONSTOP, box.flags);
    EXPECT_EQ(std::string::npos, box.text.find("system error")) << box.text;
    EXPECT_FALSE(box.text.empty());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str()));
}

// A disk that fills at any step of the save, the delayed write that a flush reports on a
// network drive included: the system's text once, and the report saved before untouched,
// with no twin left beside it.
TEST_F(ExportFilesWin32Test, FailedStepOfTheSaveLeavesTheOldReportWhole)
{
    BuildReportFixture(FIXTURE_QUARTERS);
    gViewMode = VIEW_STUDENT_SCORES;
    std::string path = Path("report.html");
    const std::string old = "<html>the report saved last week, longer than a page ...</html>";
    char diskFull[256] = "";
    ASSERT_TRUE(StartupPlatform()->GetErrorText(ERROR_DISK_FULL, diskFull, sizeof diskFull));
    for (FullDiskPlatform::FailingStep step :
         {FullDiskPlatform::FAIL_WRITE, FullDiskPlatform::FAIL_FLUSH,
          FullDiskPlatform::FAIL_CLOSE}) {
        SCOPED_TRACE(step);
        TestPlatform().messageBoxes.clear();
        WriteWholeFile(path, old);
        FullDiskPlatform full(*Win32ExportPlatform(), step);
        SetCurrentExportPlatform(&full);
        CopyStringSafe(gExportPath, path.c_str());
        EXPECT_EQ(1, WriteReportHtmlFile(TEST_WINDOW, ANNA));
        SetCurrentExportPlatform(Win32ExportPlatform());
        ASSERT_EQ(1u, TestPlatform().messageBoxes.size());
        EXPECT_EQ(diskFull, TestPlatform().messageBoxes[0].text);
        EXPECT_EQ("Export", TestPlatform().messageBoxes[0].caption);
        EXPECT_EQ(old, ReadWholeFile(path));
        EXPECT_EQ("<missing>", ReadWholeFile(path + ".tmp"));
        EXPECT_FALSE(gExportFile.open);
    }
}

// A file another program holds open, as a spreadsheet holds the export it shows: the
// system's text, and the file as it was, with no twin left beside it.
TEST_F(ExportFilesWin32Test, FileHeldOpenElsewhereIsNotReplaced)
{
    BuildReportFixture(FIXTURE_QUARTERS);
    gViewMode = VIEW_STUDENT_SCORES;
    std::string path = Path("report.html");
    WriteWholeFile(path, "old");
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    CopyStringSafe(gExportPath, path.c_str());
    EXPECT_EQ(1, WriteReportHtmlFile(TEST_WINDOW, ANNA));
    CloseHandle(held);
    ASSERT_EQ(1u, TestPlatform().messageBoxes.size());
    EXPECT_EQ("Export", TestPlatform().messageBoxes[0].caption);
    EXPECT_EQ(std::string::npos, TestPlatform().messageBoxes[0].text.find("system error"));
    EXPECT_EQ("old", ReadWholeFile(path));
    EXPECT_EQ("<missing>", ReadWholeFile(path + ".tmp"));
}

TEST_F(ExportFilesWin32Test, RandomBytes)
{
    unsigned char first[16] = {}, second[16] = {};
    ASSERT_TRUE(Win32ExportPlatform()->GetRandomBytes(first, sizeof first));
    ASSERT_TRUE(Win32ExportPlatform()->GetRandomBytes(second, sizeof second));
    EXPECT_NE(0, memcmp(first, second, sizeof first));
}

TEST_F(ExportFilesWin32Test, SystemHashGivesThePublishedDigests)
{
    // FIPS 180-2, appendix B, and the empty message; the million bytes cross many blocks.
    struct Case {
        std::string message;
        const char* digest;
    };
    const Case CASES[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : CASES) {
        uint8_t digest[SHA256_DIGEST_SIZE];
        uint32_t error = 0;
        ASSERT_TRUE(Win32ExportPlatform()->DigestSha256(
            c.message.data(), static_cast<uint32_t>(c.message.size()), digest, &error))
            << error;
        char hex[2 * SHA256_DIGEST_SIZE + 1];
        for (size_t i = 0; i < SHA256_DIGEST_SIZE; i++)
            snprintf(hex + 2 * i, 3, "%02x", digest[i]);
        EXPECT_STREQ(c.digest, hex) << c.message.size();
    }
}

// The import's UTF-8 text in the class's code page (1252 in the test prefix): a character
// it lacks is "?", never a look-alike, and a long text is cut to fit.
TEST_F(ExportFilesWin32Test, Utf8TextInTheClassCodePage)
{
    struct Case {
        const char* utf8;
        size_t size;
        const char* text;
    } const cases[] = {
        {"Caf\xC3\xA9 \xE2\x82\xAC" "5", 32, "Caf\xE9 \x80" "5"},
        {"\xE5\xBC\xA0 \xC4\x81 \xE2\x80\x9Cq\xE2\x80\x9D", 32, "? ? \x93q\x94"},
        {"M\xC3\xBCller", 4, "M\xFCl"},
        {"", 8, ""},
    };
    for (const Case& c : cases) {
        char text[64];
        memset(text, 'x', sizeof text);
        Win32ExportPlatform()->ConvertUtf8ToClassText(c.utf8, strlen(c.utf8), text, c.size);
        EXPECT_STREQ(text, c.text) << c.utf8;
    }
}

// An import file is read whole, and again from its start after a rewind, as the import
// reads it once to learn its encoding and once for its rows.
TEST_F(ExportFilesWin32Test, ImportFilesAreReadWhole)
{
    std::string path = Path("import.txt");
    std::string bytes(3000, 'a');
    bytes += "end";
    WriteWholeFile(path, bytes);
    uint32_t error = 0;
    ImportFileHandle file = Win32ExportPlatform()->OpenImportFile(path.c_str(), &error);
    ASSERT_NE(file, nullptr);
    for (int reading = 0; reading < 2; reading++) {
        if (reading > 0) {
            ASSERT_TRUE(Win32ExportPlatform()->RewindImportFile(file, &error));
        }
        std::string read;
        char buffer[1023];
        uint32_t count = 0;
        while (Win32ExportPlatform()->ReadImportFile(file, buffer, sizeof buffer, &count,
                                                     &error) &&
               count > 0)
            read.append(buffer, count);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(read, bytes) << "reading " << reading;
    }
    Win32ExportPlatform()->CloseImportFile(file);
    EXPECT_EQ(Win32ExportPlatform()->OpenImportFile(Path("missing.txt").c_str(), &error),
              nullptr);
    EXPECT_EQ(error, static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
    DeleteFileA(path.c_str());
}

}  // namespace
