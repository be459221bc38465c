// The standalone report file and the student's web page: the document around the body,
// the name line switch, the page's file name and folder, and the failure paths.
#include <cstring>
#include <string>

#include "app/exchange/export_writer.h"
#include "app/exchange/page_names.h"
#include "app/exchange/report_file.h"
#include "app/exchange/report_html.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "tests/exchange/exchange_test.h"
#include "tests/exchange/report_fixture.h"

namespace {

// The export path every standalone-report test writes to; SetUp copies it into gExportPath, and
// the assertions look the file up under this same key in the test export store.
const char REPORT_PATH[] = "C:\\Reports\\anna.html";

// Opening of every report document, up to the title text. The title differs between the standalone
// file and the student web page, so each test splices its own title in after this.
const char FRAME_START[] = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                           "\"http://www.w3.org/TR/html4/loose.dtd\">\r\n\r\n"
                           "<html>\r\n<head>\r\n\r\n<title>\r\n";
// Rest of the head for the standalone file, with an inline style block. The web page test expects
// the same two meta lines followed by a link to the site style sheet in place of this style block.
const char META_AND_STYLE[] =
    "<meta name=\"robots\" content=\"noindex,nofollow\">\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\r\n\r\n"
    "<style type=\"text/css\">\r\n"
    "   body {font-family: \"Verdana\", \"Arial\", \"Helvetica\", sans-serif; "
    "font-size: small}\r\n"
    "   th   {color: #000000; background-color:#EEEEEE}\r\n"
    "</style>\r\n\r\n</head>\r\n\r\n<body bgcolor=white>\r\n\r\n";
const char FRAME_END[] = "</body>\r\n\r\n</html>\r\n\r\n";

// Runs the base SetUp before building the quarters fixture and setting the export path, so the
// class data and path set here are what every test starts from.
class ReportFileTest : public ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        BuildReportFixture(FIXTURE_QUARTERS);
        CopyStringSafe(gExportPath, REPORT_PATH);
    }
};

TEST_F(ReportFileTest, OtherViewsGiveTheFrameWithAnEmptyBody)
{
    // VIEW_ASSIGNMENT_SCORES is not one of the four student views, so the file gets the frame with
    // nothing between head and end. The writer still returns 0, takes the file title from the
    // path's last part, closes the file and flushes it once.
    gViewMode = VIEW_ASSIGNMENT_SCORES;
    EXPECT_EQ(0, WriteReportHtmlFile(TEST_WINDOW, ANNA));
    EXPECT_EQ(std::string(FRAME_START) + "Progress Report (October 14, 2026)\r\n</title>\r\n\r\n" +
                  META_AND_STYLE + FRAME_END,
              TestExports().Contents(REPORT_PATH));
    EXPECT_STREQ("anna.html", gExportFileTitle);
    EXPECT_FALSE(TestExports().IsOpen(REPORT_PATH));
    EXPECT_EQ(1, TestExports().files[REPORT_PATH].flushes);
}

TEST_F(ReportFileTest, EachStudentViewWritesItsBodyWithTheNameLine)
{
    // Pairs each student view with the body writer whose output the standalone file is expected to
    // embed unchanged.
    struct Case {
        ViewMode view;
        int (*body)(OwnerWindow, int);
    };
    const Case CASES[] = {
        {VIEW_STUDENT_SCORES, WriteProgressReportHtml},
        {VIEW_STUDENT_SUMMARY, WriteProgressSummaryHtml},
        {VIEW_STUDENT_ATTENDANCE, WriteAttendanceReportHtml},
        {VIEW_MISSING_ASSIGNMENTS, WriteMissingAssignmentsHtml},
    };
    for (const Case& c : CASES) {
        // The body is captured directly with the name switch on, then the switch is turned off
        // before the file is written. The document can only equal the captured body if the file
        // writer turns the name line on by itself, and the check below expects it back at 0
        // afterwards.
        gIncludeStudentName = 1;
        std::string body = Capture([&] { return c.body(TEST_WINDOW, KATE); });
        gIncludeStudentName = 0;
        gViewMode = c.view;
        // Clears files and counters from the previous pass and from the capture, so the contents
        // read below are this pass's document alone.
        TestExports().Reset();
        EXPECT_EQ(0, WriteReportHtmlFile(TEST_WINDOW, KATE));
        EXPECT_EQ(0u, gIncludeStudentName);
        std::string document = TestExports().Contents(REPORT_PATH);
        EXPECT_EQ(std::string(FRAME_START) +
                      "Progress Report (October 14, 2026)\r\n</title>\r\n\r\n" + META_AND_STYLE +
                      body + FRAME_END,
                  document)
            << c.view;
        // The apostrophe in the name is written as &#39;, which confirms the name line made it
        // into the file.
        EXPECT_NE(std::string::npos, document.find("O&#39;Brien, Kate"));
    }
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
}

TEST_F(ReportFileTest, LongerOldFileLeavesNoTrace)
{
    gViewMode = VIEW_STUDENT_SUMMARY;
    // An old file far longer than any report. The test expects no byte of it to survive and the
    // document to end exactly with FRAME_END, so the writer must replace the file rather than
    // overwrite its start.
    TestExports().files[REPORT_PATH].bytes = std::string(100000, '~');
    EXPECT_EQ(0, WriteReportHtmlFile(TEST_WINDOW, SAM));
    const std::string& document = TestExports().Contents(REPORT_PATH);
    EXPECT_EQ(std::string::npos, document.find('~'));
    EXPECT_EQ(document.size() - strlen(FRAME_END), document.rfind(FRAME_END));
}

TEST_F(ReportFileTest, FileThatCannotBeOpenedIsReportedOnceAndNothingWritten)
{
    gViewMode = VIEW_STUDENT_SCORES;
    // Any nonzero create error makes the open fail. The test expects a nonzero result, one
    // message, no file in the store and the name switch cleared.
    TestExports().createError = 32;
    EXPECT_NE(0, WriteReportHtmlFile(TEST_WINDOW, ANNA));
    EXPECT_EQ(1u, TestPlatform().messageBoxes.size());
    EXPECT_TRUE(TestExports().files.empty());
    EXPECT_EQ(0u, gIncludeStudentName);
}

TEST_F(ReportFileTest, FailedWriteStopsTheFileAndClearsTheNameSwitch)
{
    gViewMode = VIEW_STUDENT_SCORES;
    // The store already holds a saved report. With failWriteNumber 1, the second write (counting
    // from 0) fails: two writes are attempted and none after, the old contents stay as they were,
    // and no other path is left behind.
    TestExports().files[REPORT_PATH].bytes = "the report saved before";
    TestExports().failWriteNumber = 1;
    TestExports().writeError = 112;
    EXPECT_EQ(1, WriteReportHtmlFile(TEST_WINDOW, ANNA));
    EXPECT_EQ(1u, TestPlatform().messageBoxes.size());
    EXPECT_EQ(2u, TestExports().writeSizes.size());
    EXPECT_EQ(std::vector<std::string>{REPORT_PATH}, TestExports().Paths());
    EXPECT_EQ("the report saved before", TestExports().Contents(REPORT_PATH));
    EXPECT_EQ(0u, gIncludeStudentName);
}

TEST_F(ReportFileTest, WebPageIsTheProgressReportUnderTheSiteStyleSheet)
{
    // The export path names a page in the site folder. The student page goes into the same folder
    // under a generated name, not under index.html.
    CopyStringSafe(gExportPath, "C:\\Site\\index.html");
    gIncludeStudentName = 0;
    EXPECT_EQ(0, WriteStudentWebPage(TEST_WINDOW, ANNA));
    // The salt expected is the one produced by the test platform's random bytes. It is kept in
    // gStudentPageSalt so that later pages reuse it.
    EXPECT_STREQ("000102030405060708090a0b0c0d0e0f", gStudentPageSalt);
    char page[STUDENT_PAGE_NAME_SIZE];
    // Recomputes the page name from the same salt, name and ID to learn the path the writer must
    // have used.
    ASSERT_EQ(0, MakeStudentPageName(TEST_WINDOW, gStudentPageSalt, "Smith, Anna", "1001", page,
                                     sizeof page));
    std::string path = std::string("C:\\Site\\") + page;
    ASSERT_EQ(std::vector<std::string>{path}, TestExports().Paths());
    // Captured with the name switch off. The check below that the name is absent shows the web
    // page never adds the name line.
    std::string body = Capture([] { return WriteProgressReportHtml(TEST_WINDOW, ANNA); });
    EXPECT_EQ(std::string(FRAME_START) + "Progress Report\r\n</title>\r\n\r\n" +
                  "<meta name=\"robots\" content=\"noindex,nofollow\">\r\n"
                  "<meta http-equiv=\"Content-Type\" content=\"text/html; "
                  "charset=iso-8859-1\">\r\n\r\n"
                  "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">"
                  "\r\n\r\n</head>\r\n\r\n<body bgcolor=white>\r\n\r\n" +
                  body + FRAME_END,
              TestExports().Contents(path));
    EXPECT_EQ(std::string::npos, body.find("Anna"));
    EXPECT_EQ(0u, gIncludeStudentName);
}

TEST_F(ReportFileTest, StudentsWithoutAnIdGetNoPage)
{
    CopyStringSafe(gExportPath, "C:\\Site\\index.html");
    // ANN has an empty ID, and SAM is given an ID made only of punctuation. Both calls return 0
    // without creating a file or showing a message.
    EXPECT_EQ(0, WriteStudentWebPage(TEST_WINDOW, ANN));
    CopyStringSafe(gStudents[SAM].id, "#/!");
    EXPECT_EQ(0, WriteStudentWebPage(TEST_WINDOW, SAM));
    EXPECT_TRUE(TestExports().files.empty());
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
}

TEST_F(ReportFileTest, PageThatCannotBeOpenedRestoresTheArrowCursor)
{
    CopyStringSafe(gExportPath, "C:\\Site\\index.html");
    // The first case fails the page's open. The second fails the random source after clearing the
    // salt, so a new salt has to be made. In both cases the test expects the arrow cursor restored
    // once and one message.
    TestExports().createError = 3;
    EXPECT_EQ(1, WriteStudentWebPage(TEST_WINDOW, ANNA));
    EXPECT_EQ(1, TestExports().arrowCursors);
    EXPECT_EQ(1u, TestPlatform().messageBoxes.size());

    TestPlatform().Reset();
    TestExports().Reset();
    TestExports().randomFails = true;
    gStudentPageSalt[0] = 0;
    EXPECT_EQ(1, WriteStudentWebPage(TEST_WINDOW, ANNA));
    EXPECT_EQ(1, TestExports().arrowCursors);
    EXPECT_EQ(1u, TestPlatform().messageBoxes.size());
    EXPECT_TRUE(TestExports().files.empty());
}

TEST_F(ReportFileTest, PagePathKeepsDriveAndFolderAndRefusesOneTooLong)
{
    // Makes a fresh salt directly so the page name can be computed before the file is created.
    NewStudentPageSalt(TEST_WINDOW);
    char page[STUDENT_PAGE_NAME_SIZE];
    ASSERT_EQ(0, MakeStudentPageName(TEST_WINDOW, gStudentPageSalt, "Lee, Sam", "1003", page,
                                     sizeof page));
    // A drive-relative path with no folder: the generated page name replaces the file part and the
    // drive prefix is kept.
    CopyStringSafe(gExportPath, "D:page.html");
    EXPECT_EQ(0, CreateStudentPageFile(TEST_WINDOW, SAM));
    EXPECT_EQ(0, FinishExportFile(TEST_WINDOW));
    EXPECT_TRUE(TestExports().files.count(std::string("D:") + page));

    // A 200-character folder makes the page path too long, so creation returns 1. The error text
    // for 206 is set empty so the message shows only the system error number.
    std::string folder = "C:\\" + std::string(200, 'f') + "\\";
    TestPlatform().errorTexts[206] = "";
    CopyStringSafe(gExportPath, (folder + "index.html").c_str());
    EXPECT_EQ(1, CreateStudentPageFile(TEST_WINDOW, SAM));
    ASSERT_EQ(1u, TestPlatform().messageBoxes.size());
    EXPECT_EQ("The export could not be written (system error 206).",
              TestPlatform().messageBoxes[0].text);
}

}  // namespace
