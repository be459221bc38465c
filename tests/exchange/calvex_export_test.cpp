// File > Export to Calvex through the real window and the real CALVEX dialog, with
// vorskdyn.dll beside this program posting to the HTTPS recorder on loopback (its "posturl"
// in vorsk.ini here) and the browser replaced by a recorder registered for http and https.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/exchange/export_platform.h"
#include "app/exchange/export_writer.h"
#include "app/exchange/report_file.h"
#include "app/exchange/report_html.h"
#include "app/model/class_tables.h"
#include "app/model/recent_lists_win32.h"
#include "app/model/sorting.h"
#include "app/resources/resource.h"
#include "tests/exchange/full_disk_platform.h"
#include "tests/exchange/service_test_files.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/dialog_driver.h"
#include "tests/ui/window_test.h"
#include "tests/upload/browser_recording.h"

namespace {

const char TITLE[] = "Export to Calvex";

// One report of the upload file as the portal reads it.
struct UploadedReport {
    std::string classId, firstName, lastName, id, contents;
};

// Reads the upload file by its own rules, independent of the writer; fails the test on any
// byte out of place.
std::vector<UploadedReport> ParseUploadFile(const std::string& file)
{
    std::vector<UploadedReport> reports;
    const std::string head = "<uploadfile>\r\n<format>es_rpt_01</format>\r\n\r\n";
    const std::string tail = "</uploadfile>\r\n";
    EXPECT_EQ(file.substr(0, head.size()), head);
    EXPECT_GE(file.size(), head.size() + tail.size());
    if (file.size() < head.size() + tail.size())
        return reports;
    EXPECT_EQ(file.substr(file.size() - tail.size()), tail);
    std::string rest = file.substr(head.size(), file.size() - head.size() - tail.size());
    const std::regex report(
        "<report>\r\n<title>Progress Report</title>\r\n<classid>([^\r\n]*)</classid>\r\n"
        "\r\n<firstname>([^\r\n]*)</firstname>\r\n<lastname>([^\r\n]*)</lastname>\r\n"
        "<id>([^\r\n]*)</id>\r\n<contents>\r\n\r\n([\\s\\S]*?)</contents>\r\n</report>\r\n");
    std::smatch match;
    while (!rest.empty()) {
        if (!std::regex_search(rest, match, report, std::regex_constants::match_continuous)) {
            ADD_FAILURE() << "not a report: " << rest.substr(0, 200);
            break;
        }
        reports.push_back({match[1], match[2], match[3], match[4], match[5]});
        rest = match.suffix();
    }
    return reports;
}

// A student's progress report body as the report e-mail writes it, without the name line.
std::string ProgressReportBody(int student)
{
    uint32_t include = gIncludeStudentName;
    gIncludeStudentName = 0;
    gEmailBufferMode = 1;
    gEmailBufferFill = 0;
    gEmailBuffer[0] = 0;
    EXPECT_EQ(WriteProgressReportHtml(nullptr, student), 0);
    gEmailBufferMode = 0;
    gIncludeStudentName = include;
    return std::string(gEmailBuffer, gEmailBufferFill);
}

std::string Field(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

class CalvexExportTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        port_ = UploadPeerFact(Backslashed(CALVEX_PEERS_DIR), "https_port");
        char folder[MAX_PATH];
        GetProgramFolder(folder);
        WriteFileBytes(std::string(folder) + "vorsk.ini",
                       "[vorsk]\r\nposturl=https://localhost:" + port_ + "/portal/calvex\r\n");
        // A log of each test's own: a browser started by an earlier test may still write.
        static int tests = 0;
        browserLog_ = ShortPathName(Backslashed(CALVEX_OUTPUT_DIR)) + "\\browser" +
                      std::to_string(++tests) + ".log";
        DeleteFileA(browserLog_.c_str());
        RegisterBrowserRecorder(ShortPathName(Backslashed(BROWSER_RECORDER)), browserLog_);
        for (const std::string& head : RequestHeads())
            DeleteFileA(head.c_str());
        CreateWindowUnderTest();
    }

    void TearDown() override
    {
        WindowTest::TearDown();
        gClassModified = 0;
    }

    void Command(int id) { SendMessageA(window_, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    void OpenCopy(const char* copy)
    {
        OpenClassCopy(window_, Backslashed(SERVICE_FIXTURE_DIR) + "\\service_letters.tbk",
                      Backslashed(CALVEX_OUTPUT_DIR) + "\\" + copy);
    }

    void Reply(const std::string& text)
    {
        WriteFileBytes(Backslashed(CALVEX_PEERS_DIR) + "\\https\\replies\\calvex", text);
    }

    std::string RequestsFolder() { return Backslashed(CALVEX_PEERS_DIR) + "\\https\\requests\\"; }

    // The heads of the requests so far (the recorder writes a head last, when all is there).
    std::vector<std::string> RequestHeads()
    {
        std::vector<std::string> heads;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((RequestsFolder() + "*.head").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return heads;
        do
            heads.push_back(RequestsFolder() + found.cFileName);
        while (FindNextFileA(search, &found));
        FindClose(search);
        return heads;
    }

    // The parts folders of the uploads that reached the recorder since the test began.
    std::vector<std::string> Uploads()
    {
        std::vector<std::string> found;
        for (const std::string& head : RequestHeads()) {
            if (ReadFileBytes(head).rfind("POST /portal/calvex ", 0) == 0)
                found.push_back(head.substr(0, head.size() - 4) + "parts\\");
        }
        // in the order they came: the recorder numbers its requests
        std::sort(found.begin(), found.end());
        return found;
    }

    // Runs the command with the dialog given the class ID and OK.
    void ExportWithClassId(const char* classId)
    {
        RunDialogScript([&] { Command(IDM_EXPORT_CALVEX); },
                        {[&](HWND dialog) {
                             EXPECT_EQ(WindowText(dialog), TITLE);
                             EXPECT_TRUE(HasFocusAllSelected(dialog, IDC_CALVEX_CLASS));
                             TypeInto(dialog, IDC_CALVEX_CLASS, classId);
                             ClickButton(dialog, IDOK);
                         }});
    }

    std::string Browsed() { return RecordedBrowsing(browserLog_); }

    // The upload in the parts folder is the class's one upload file under the day's
    // temporary name: a report for every student with an ID, in slot order, under the class
    // ID given, each the student's progress report. Gives the number of reports.
    size_t ExpectClassUpload(const std::string& parts, const std::string& classId)
    {
        EXPECT_EQ(ReadFileBytes(parts + "file00format"), "es_rpt_01");
        std::string uploadName = ReadFileBytes(parts + "file00name");
        EXPECT_TRUE(std::regex_match(uploadName, std::regex("TBK[0-9A-F]{1,4}\\.tmp", std::regex::icase)))
            << uploadName;
        EXPECT_FALSE(Exists(parts + "file01format")) << "one file only";
        std::string file = ReadFileBytes(parts + "file00compressed.inflated");
        EXPECT_EQ(ReadFileBytes(parts + "file00length"), std::to_string(file.size()));
        std::vector<UploadedReport> reports = ParseUploadFile(file);
        size_t next = 0;
        for (int s = 0; s < MAX_STUDENTS && gStudents[s].name[0] != 0; s++) {
            if (gStudents[s].id[0] == 0)
                continue;
            if (next == reports.size()) {
                ADD_FAILURE() << "student " << s << " is missing";
                return next;
            }
            const UploadedReport& r = reports[next++];
            std::string name = Field(gStudents[s].name, sizeof gStudents[s].name);
            char first[64], last[64];
            GetFirstName(name.c_str(), first, sizeof first);
            GetLastName(name.c_str(), last, sizeof last);
            EXPECT_EQ(r.classId, classId);
            EXPECT_EQ(r.firstName, first) << s;
            EXPECT_EQ(r.lastName, last) << s;
            EXPECT_EQ(r.id, Field(gStudents[s].id, sizeof gStudents[s].id)) << s;
            EXPECT_EQ(r.contents, ProgressReportBody(s)) << s;
            EXPECT_EQ(r.contents.find(name), std::string::npos) << "no name line in the report";
        }
        EXPECT_EQ(next, reports.size());
        return next;
    }

    std::string port_;
    std::string browserLog_;
};

TEST_F(CalvexExportTest, EveryStudentsProgressReportReachesThePortalInOneFile)
{
    OpenCopy("calvex.tbk");
    std::string page = "https://localhost:" + port_ + "/x";
    Reply("<html>url: " + page + " </html>");
    ExportWithClassId("CLS & <9>");

    EXPECT_EQ(Browsed(), page + "\n");
    std::vector<std::string> uploads = Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_FALSE(Exists(gExportPath)) << "the upload file stayed behind";
    EXPECT_GE(ExpectClassUpload(uploads[0], "CLS & <9>"), 2u);
    int withoutId = 0;
    for (int s = 0; s < MAX_STUDENTS && gStudents[s].name[0] != 0; s++)
        withoutId += gStudents[s].id[0] == 0;
    EXPECT_EQ(withoutId, 1) << "the fixture has one student without an ID";
    // The dialog's class ID is kept with the class.
    EXPECT_EQ(Field(gExportSettings.classId, sizeof gExportSettings.classId), "CLS & <9>");
    EXPECT_EQ(gClassModified, 1u);
    const auto& boxes = TestPlatform().messageBoxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "One or more students in this class do not have an ID. Those students will not be "
              "exported to Calvex.");
    EXPECT_EQ(boxes[0].caption, TITLE);
    EXPECT_EQ(boxes[0].flags, MSGBOX_ICONINFORMATION);
}

TEST_F(CalvexExportTest, ThePortalsMessageIsShownWithItsNumber)
{
    OpenCopy("calvex_message.tbk");
    Reply("<html><!-- VorskMessage:Class CLS9 is not yours--></html>");
    ExportWithClassId("CLS9");
    EXPECT_EQ(Uploads().size(), 1u);
    EXPECT_FALSE(Exists(gExportPath)) << "the upload file stayed behind";
    const auto& boxes = TestPlatform().messageBoxes;
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text,
              "Error number 119 occurred while exporting to Calvex.\r\n\r\n'Class CLS9 is not yours'");
    EXPECT_EQ(boxes[1].caption, TITLE);
    EXPECT_EQ(boxes[1].flags, MSGBOX_ICONSTOP);
    Sleep(300);
    EXPECT_FALSE(Exists(browserLog_));
}

TEST_F(CalvexExportTest, AnErrorPageIsAFailureWhateverPageItNames)
{
    OpenCopy("calvex_error_page.tbk");
    Reply("--STATUS 500--\n<h1>Internal error</h1> url: https://localhost:" + port_ + "/pa");
    ExportWithClassId("CLS9");
    EXPECT_EQ(Uploads().size(), 1u);
    const auto& boxes = TestPlatform().messageBoxes;
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text.rfind("Error number 102 occurred while exporting to Calvex.\r\n\r\n"
                                  "Incorrect response received from server.",
                                  0),
              0u)
        << boxes[1].text;
    EXPECT_NE(boxes[1].text.find("\r\nstatus:     500\r\n"), std::string::npos) << boxes[1].text;
    EXPECT_EQ(boxes[1].flags, MSGBOX_ICONSTOP);
    Sleep(300);
    EXPECT_FALSE(Exists(browserLog_));
}

// The temporary files beside the class: the folder's names starting "TBK".
std::vector<std::string> TemporaryFiles(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "TBK*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

// The upload file's name is the same all day: a second export writes under it again, over
// whatever an earlier export left there, and sends its own reports whole.
TEST_F(CalvexExportTest, TwoExportsOnOneDayReuseTheNameAndEachSendsItsOwnFile)
{
    std::string folder = Backslashed(CALVEX_OUTPUT_DIR) + "\\twice\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    for (const std::string& name : TemporaryFiles(folder))
        DeleteFileA((folder + name).c_str());
    OpenCopy("twice\\calvex.tbk");
    Reply("url: https://localhost:" + port_ + "/x");

    ExportWithClassId("FIRST");
    std::string path = gExportPath;
    EXPECT_EQ(path.rfind(folder, 0), 0u) << path;
    EXPECT_FALSE(Exists(path)) << "the upload file stayed behind";
    // What an export cut short would leave under the day's name: longer than the whole file.
    WriteFileBytes(path, std::string(256 * 1024, 'x'));
    ExportWithClassId("SECOND");

    EXPECT_EQ(std::string(gExportPath), path);
    std::vector<std::string> uploads = Uploads();
    ASSERT_EQ(uploads.size(), 2u);
    std::string name = path.substr(folder.size());
    EXPECT_EQ(ReadFileBytes(uploads[0] + "file00name"), name);
    EXPECT_EQ(ReadFileBytes(uploads[1] + "file00name"), name);
    size_t reports = ExpectClassUpload(uploads[0], "FIRST");
    EXPECT_GE(reports, 2u);
    EXPECT_EQ(ExpectClassUpload(uploads[1], "SECOND"), reports);
    std::vector<std::string> left = TemporaryFiles(folder);
    EXPECT_TRUE(left.empty()) << left.size() << " files left, the first " << left[0];
    // Each export warned of the student without an ID, and nothing else.
    const auto& boxes = TestPlatform().messageBoxes;
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].flags, MSGBOX_ICONINFORMATION);
    EXPECT_EQ(boxes[1].flags, MSGBOX_ICONINFORMATION);
}

// A ";" separates the paths of the library's string form; in the class's folder name it must
// not cut the upload file's path in two.
TEST_F(CalvexExportTest, AClassFolderHoldingASemicolonUploadsTheWholeFile)
{
    std::string folder = Backslashed(CALVEX_OUTPUT_DIR) + "\\Grades;2024\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    OpenCopy("Grades;2024\\calvex.tbk");
    std::string page = "https://localhost:" + port_ + "/semicolon";
    Reply("url: " + page);
    ExportWithClassId("SEMI");

    EXPECT_EQ(std::string(gExportPath).rfind(folder, 0), 0u) << gExportPath;
    std::vector<std::string> uploads = Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(ReadFileBytes(uploads[0] + "file00name"), std::string(gExportPath).substr(folder.size()));
    EXPECT_GE(ExpectClassUpload(uploads[0], "SEMI"), 2u);
    EXPECT_EQ(Browsed(), page + "\n");
    EXPECT_FALSE(Exists(gExportPath)) << "the upload file stayed behind";
    const auto& boxes = TestPlatform().messageBoxes;
    ASSERT_EQ(boxes.size(), 1u) << boxes.back().text;
    EXPECT_EQ(boxes[0].flags, MSGBOX_ICONINFORMATION);
}

TEST_F(CalvexExportTest, AFailedWriteSendsNothingAndLeavesNoFile)
{
    OpenCopy("calvex_full.tbk");
    FullDiskPlatform full(CurrentExportPlatform());
    ExportPlatform* real = SetCurrentExportPlatform(&full);
    ExportWithClassId("CLS9");
    SetCurrentExportPlatform(real);
    EXPECT_EQ(Uploads().size(), 0u);
    EXPECT_NE(gExportPath[0], 0);
    EXPECT_FALSE(Exists(gExportPath)) << "the unsent upload file stayed behind";
    ExpectIdWarningThenWriteError();
}

// The program's folder cannot be known (its path does not fit): vorskdyn.dll is not looked
// for along the search path, nothing is sent, the teacher is told why and no file stays.
TEST_F(CalvexExportTest, WithoutTheProgramsFolderNothingIsSent)
{
    OpenCopy("calvex_no_folder.tbk");
    TestPlatform().programPath = ProgramPathTooLong();
    ExportWithClassId("CLS9");
    const auto& boxes = TestPlatform().messageBoxes;
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, PathTooLongText());
    EXPECT_EQ(boxes.back().caption, TITLE);
    EXPECT_EQ(boxes.back().flags, MSGBOX_ICONSTOP);
    EXPECT_EQ(Uploads().size(), 0u);
    EXPECT_NE(gExportPath[0], 0);
    EXPECT_FALSE(Exists(gExportPath)) << "the unsent upload file stayed behind";
}

TEST_F(CalvexExportTest, CancelSendsNothing)
{
    OpenCopy("calvex_cancel.tbk");
    RunDialogScript([&] { Command(IDM_EXPORT_CALVEX); },
                    {[&](HWND dialog) { ClickButton(dialog, IDCANCEL); }});
    EXPECT_EQ(Uploads().size(), 0u);
    EXPECT_EQ(gClassModified, 0u);
}

}  // namespace
