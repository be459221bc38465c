// The student web site of a class: its files, the salt kept by a folder that holds our login
// page, the refusal of students who would share a page, a hash that fails in the single-class
// and the multi-class steps, and a site of the fixture class
// written out for tests/tools/web_site_check.py (validation, the login script in node
// against hashlib, and the site served on loopback and driven in headless Chromium).
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "app/exchange/multi_class_web.h"
#include "app/exchange/page_names.h"
#include "app/exchange/report_file.h"
#include "app/exchange/report_html.h"
#include "app/exchange/web_site.h"
#include "app/model/class_tables.h"
#include "app/reports/multiple_class_report.h"
#include "app/model/text_utils.h"
#include "tests/exchange/exchange_test.h"
#include "tests/exchange/report_fixture.h"

namespace {

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        count++;
    return count;
}

class WebSiteTest : public ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        BuildReportFixture(FIXTURE_QUARTERS);
        CopyStringSafe(gExportPath, "site\\");
    }

    // A fresh platform whose digest number failAt (from 0; -1 none) fails.
    static void FailDigest(int failAt)
    {
        TestPlatform().Reset();
        TestExports().Reset();
        TestPlatform().errorTexts[HASH_FAILED] = "Internal error.";
        TestExports().failDigestNumber = failAt;
        TestExports().digestError = HASH_FAILED;
    }

    // The one message of a failed hash, when failed.
    static void ExpectHashMessage(bool failed, int failAt)
    {
        const auto& boxes = TestPlatform().messageBoxes;
        ASSERT_EQ(failed ? 1u : 0u, boxes.size()) << failAt;
        if (failed) {
            EXPECT_EQ("Internal error.", boxes[0].text) << failAt;
            EXPECT_EQ("Export", boxes[0].caption) << failAt;
        }
    }

    std::string PageOf(int student)
    {
        char name[STUDENT_PAGE_NAME_SIZE];
        EXPECT_EQ(0, MakeStudentPageName(TEST_WINDOW, gStudentPageSalt, gStudents[student].name,
                                         gStudents[student].id, name, sizeof name));
        return std::string("site\\") + name;
    }
};

TEST_F(WebSiteTest, SiteHoldsTheFixedFilesAndAPageForEachStudentWithAnId)
{
    ASSERT_EQ(0, WriteWebSiteFiles(TEST_WINDOW));
    EXPECT_EQ(ROBOTS_TEXT, TestExports().Contents("site\\robots.txt"));
    EXPECT_EQ(STYLE_SHEET_TEXT, TestExports().Contents("site\\style.css"));
    const std::string& login = TestExports().Contents("site\\index.htm");
    EXPECT_NE(std::string::npos, login.find(std::string("\"") + gStudentPageSalt + "\""));
    EXPECT_NE(std::string::npos, login.find("maxlength=31"));
    EXPECT_EQ(login, TestExports().Contents("site\\index.html"));
    EXPECT_EQ(login, TestExports().Contents("site\\default.html"));
    for (int student : {ANNA, KATE, SAM}) {
        EXPECT_NE(std::string::npos,
                  TestExports().Contents(PageOf(student)).find("Progress Report"));
    }
    EXPECT_EQ(5u + 3u, TestExports().Paths().size());
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
}

TEST_F(WebSiteTest, FolderWithOurLoginPageKeepsItsSaltAndAnotherGetsANewOne)
{
    ASSERT_EQ(0, WriteWebSiteFiles(TEST_WINDOW));
    std::string salt = gStudentPageSalt;
    std::string anna = PageOf(ANNA);
    TestExports().nextRandomByte = 0x40;
    ASSERT_EQ(0, WriteWebSiteFiles(TEST_WINDOW));
    EXPECT_EQ(salt, gStudentPageSalt);
    EXPECT_EQ(5u + 3u, TestExports().Paths().size()) << "pages replaced, none left stale";

    CopyStringSafe(gExportPath, "other\\");
    TestExports().files["other\\index.htm"].bytes = "<html>somebody else's page</html>";
    ASSERT_EQ(0, WriteWebSiteFiles(TEST_WINDOW));
    EXPECT_NE(salt, gStudentPageSalt);

    char found[PAGE_SALT_SIZE];
    EXPECT_FALSE(FindLoginPageSalt("var PageSalt = \"12\";", 20, found));
}

TEST_F(WebSiteTest, StudentsWhoWouldShareAPageStopTheExportNamingBoth)
{
    CopyStringSafe(gStudents[SAM].name, "Smith, Anna!");
    CopyStringSafe(gStudents[SAM].id, "1001");
    EXPECT_EQ(1, WriteWebSiteFiles(TEST_WINDOW));
    ASSERT_EQ(1u, TestPlatform().messageBoxes.size());
    EXPECT_NE(std::string::npos, TestPlatform().messageBoxes[0].text.find("\"Smith, Anna\""));
    EXPECT_NE(std::string::npos, TestPlatform().messageBoxes[0].text.find("\"Smith, Anna!\""));
    EXPECT_EQ("Export to Web", TestPlatform().messageBoxes[0].caption);
    EXPECT_TRUE(TestExports().Paths().empty());
}

TEST_F(WebSiteTest, PathsThatWouldNotFitAreRefused)
{
    std::string longFolder(EXPORT_PATH_SIZE - 8, 'f');
    CopyStringSafe(gExportPath, (longFolder + "\\").c_str());
    EXPECT_EQ(1, WriteWebSiteFiles(TEST_WINDOW));
    ASSERT_EQ(1u, TestPlatform().messageBoxes.size());
    EXPECT_EQ("Export", TestPlatform().messageBoxes[0].caption);
    char path[16];
    EXPECT_FALSE(MakeFolderFilePath("folder\\", "index", "html", path, sizeof path));
}

TEST_F(WebSiteTest, FailedFixedFileStopsTheExport)
{
    TestExports().createError = 5;
    EXPECT_EQ(1, WriteWebSiteFiles(TEST_WINDOW));
    EXPECT_EQ(1u, TestPlatform().messageBoxes.size());
}

TEST_F(WebSiteTest, FailedHashStopsTheSiteWithOneMessage)
{
    // The clash check hashes nothing: each student with an ID is named for his page (Anna:
    // digest 0, Kate: 2, Sam: 4) and for its file (1, 3, 5), after the five fixed files.
    struct Case {
        int failAt;
        size_t files;
        int arrowCursors;
    };
    const Case CASES[] = {{0, 5, 1}, {1, 5, 1}, {2, 6, 1}, {5, 7, 1}};
    for (const Case& c : CASES) {
        FailDigest(c.failAt);
        gStudentPageSalt[0] = 0;
        EXPECT_EQ(1, WriteWebSiteFiles(TEST_WINDOW)) << c.failAt;
        ExpectHashMessage(true, c.failAt);
        EXPECT_EQ(c.files, TestExports().Paths().size()) << c.failAt;
        EXPECT_EQ(c.arrowCursors, TestExports().arrowCursors) << c.failAt;
    }
}

TEST_F(WebSiteTest, FailedHashStopsTheMultiClassStepsWithOneMessage)
{
    CopyStringSafe(gStudentPageSalt, "000102030405060708090a0b0c0d0e0f");
    CopyStringSafe(gWebSiteRootPath, "root\\");
    gMultiClassWebExport = 1;
    gMergedStudentCount = 2;
    CopyStringSafe(gMergedStudents[0].name, "Smith, Anna");
    CopyStringSafe(gMergedStudents[0].id, "1001");
    CopyStringSafe(gMergedStudents[1].name, "Lee, Sam");
    CopyStringSafe(gMergedStudents[1].id, "1003");
    // Their clash check hashes nothing; each is named for his index page (digests 0, 1).
    struct Case {
        int failAt;
        size_t indexPages;
    };
    const Case CASES[] = {{-1, 2}, {0, 0}, {1, 1}};
    for (const Case& c : CASES) {
        FailDigest(c.failAt);
        EXPECT_EQ(0, RefuseMergedPageNameClash(TEST_WINDOW));
        EXPECT_EQ(0, TestExports().digests);
        WriteMergedStudentWebPages(TEST_WINDOW, 0);
        ExpectHashMessage(c.failAt >= 0, c.failAt);
        EXPECT_EQ(c.indexPages, TestExports().Paths().size()) << c.failAt;
    }
    // The pages of a class folder, remembered for the index links.
    FailDigest(1);
    EXPECT_EQ(1, RecordClassWebPages(TEST_WINDOW, "history"));
    ExpectHashMessage(true, 1);
    gMultiClassWebExport = 0;
    gMergedStudentCount = 0;
    ResetClassWebFolders();
}

// Two merged students whose index pages would have one name refuse the export, named in the
// message, before the site has a salt: nothing is hashed. Students without a page key share
// nothing.
TEST_F(WebSiteTest, MergedStudentsWhoWouldShareAnIndexPageRefuseTheExport)
{
    gStudentPageSalt[0] = 0;
    gMergedStudentCount = 4;
    const char* const MERGED[][2] = {
        {"Smith, Anna", "1001"}, {"Lee, Sam", "#/!"}, {"Lee, Sam", ""}, {"Smith, Anna!", "10/01"}};
    for (int m = 0; m < 4; m++) {
        CopyStringSafe(gMergedStudents[m].name, MERGED[m][0]);
        CopyStringSafe(gMergedStudents[m].id, MERGED[m][1]);
    }
    EXPECT_EQ(1, RefuseMergedPageNameClash(TEST_WINDOW));
    EXPECT_EQ(0, TestExports().digests);
    ASSERT_EQ(1u, TestPlatform().messageBoxes.size());
    EXPECT_NE(std::string::npos, TestPlatform().messageBoxes[0].text.find("\"Smith, Anna\""));
    EXPECT_NE(std::string::npos, TestPlatform().messageBoxes[0].text.find("\"Smith, Anna!\""));
    EXPECT_EQ(MSGBOX_ICONSTOP, TestPlatform().messageBoxes[0].flags);

    TestPlatform().Reset();
    CopyStringSafe(gMergedStudents[3].id, "1002");
    EXPECT_EQ(0, RefuseMergedPageNameClash(TEST_WINDOW));
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    gMergedStudentCount = 0;
}

// A folder that holds any of the site's fixed files, other than our own site, is asked about
// once, naming the files it holds; No leaves it as it was, with nothing written. An empty
// file has nothing to lose; our own site is replaced without a question.
TEST_F(WebSiteTest, FolderHoldingOtherFilesIsAskedAboutBeforeTheyAreReplaced)
{
    const std::string own = "<html><body>My own home page</body></html>";
    struct Case {
        const char* file;
        const char* contents;
        int answer;             // 0: no question expected
        const char* named;
    };
    const Case CASES[] = {
        {"site\\index.html", own.c_str(), ANSWER_NO, "index.html"},
        {"site\\index.htm", own.c_str(), ANSWER_NO, "index.htm"},
        {"site\\robots.txt", "User-agent: *\r\n", ANSWER_NO, "robots.txt"},
        {"site\\default.html", own.c_str(), ANSWER_YES, "default.html"},
        {"site\\style.css", "", 0, nullptr},
        {"site\\notes.txt", own.c_str(), 0, nullptr},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.file);
        TestPlatform().Reset();
        TestExports().Reset();
        TestExports().files[c.file].bytes = c.contents;
        if (c.answer != 0)
            TestPlatform().QueueAnswer(c.answer);
        EXPECT_EQ(c.answer == ANSWER_NO ? 1 : 0, ConfirmWebSiteFolder(TEST_WINDOW));
        const auto& boxes = TestPlatform().messageBoxes;
        ASSERT_EQ(c.answer != 0 ? 1u : 0u, boxes.size());
        if (c.answer != 0) {
            EXPECT_EQ(std::string("The folder \"site\" already holds files that this web site "
                                  "would replace: ") +
                          c.named + ".\r\nDo you want to replace them?",
                      boxes[0].text);
            EXPECT_EQ("Export to Web Site", boxes[0].caption);
            EXPECT_EQ(MSGBOX_YESNO | MSGBOX_ICONEXCLAMATION, boxes[0].flags);
        }
        EXPECT_EQ(1u, TestExports().Paths().size());
        EXPECT_EQ(c.contents, TestExports().Contents(c.file)) << "left as it was";
    }

    // All that the folder holds is listed; our own login page there means our own site.
    TestPlatform().Reset();
    TestExports().Reset();
    for (const char* file : {"site\\style.css", "site\\index.htm", "site\\default.html"})
        TestExports().files[file].bytes = own;
    TestPlatform().QueueAnswer(ANSWER_NO);
    EXPECT_EQ(1, ConfirmWebSiteFolder(TEST_WINDOW));
    ASSERT_EQ(1u, TestPlatform().messageBoxes.size());
    EXPECT_NE(std::string::npos, TestPlatform().messageBoxes[0].text.find(
                                     ": style.css, index.htm, default.html."));
    TestPlatform().Reset();
    TestExports().Reset();
    ASSERT_EQ(0, WriteWebSiteFiles(TEST_WINDOW));
    TestExports().files["site\\robots.txt"].bytes = own;
    EXPECT_EQ(0, ConfirmWebSiteFolder(TEST_WINDOW));
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
}

// The warning before Export to Web: students without an ID as it always was, and those whose
// ID code names no page ("ÉÉ#" has no character a page name is made of; "#-" has the
// hyphen and gets a page) by name, ten at most and the rest counted.
TEST_F(WebSiteTest, WarningNamesStudentsWhoseIdGivesNoPage)
{
    const std::string none = std::string(NO_PAGE_FOR_ID);
    struct Case {
        const char* annId;
        const char* samId;
        std::string warning;
    };
    const Case CASES[] = {
        {"1004", "1003", ""},
        {"", "1003", NO_ID_FOR_WEB},
        {"1004", "\xC9\xC9#", none + "\r\nLee, Sam"},
        {"1004", "#-", ""},
        {"  ", "#/!", none + "\r\nLee, Sam"},
        {"", "\xC9\xC9#", std::string(NO_ID_FOR_WEB) + "\r\n\r\n" + none + "\r\nLee, Sam"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::string(c.annId) + "/" + c.samId);
        CopyStringSafe(gStudents[ANN].id, c.annId);
        CopyStringSafe(gStudents[SAM].id, c.samId);
        EXPECT_EQ(c.warning, StudentsWithoutPageWarning());
    }

    // "#-" really gets a page, and "ÉÉ#" none.
    CopyStringSafe(gStudents[ANN].id, "#-");
    CopyStringSafe(gStudents[SAM].id, "\xC9\xC9#");
    ASSERT_EQ(0, WriteWebSiteFiles(TEST_WINDOW));
    EXPECT_EQ(5u + 3u, TestExports().Paths().size());
    EXPECT_NE(std::string::npos, TestExports().Contents(PageOf(ANN)).find("Progress Report"));

    for (int s = 0; s < 12; s++) {
        CopyStringSafe(gStudents[s].name, ("Student" + std::to_string(s) + ", Kim").c_str());
        CopyStringSafe(gStudents[s].id, "&");
    }
    std::string warning = StudentsWithoutPageWarning();
    EXPECT_NE(std::string::npos, warning.find("\r\nStudent9, Kim\r\n ... and 2 more"))
        << warning;
    EXPECT_EQ(std::string::npos, warning.find("Student10")) << warning;
}

// The index page of a merged student lists and links only the classes that list him with
// the index's own ID: another student of the same name (7777) is never linked, nor are the
// grades of a class that lists the name without an ID.
TEST_F(WebSiteTest, IndexPageShowsOnlyTheClassesOfItsOwnId)
{
    CopyStringSafe(gStudentPageSalt, "000102030405060708090a0b0c0d0e0f");
    CopyStringSafe(gWebSiteRootPath, "root\\");
    gMultiClassWebExport = 1;
    ResetClassWebFolders();
    // Three classes of one subject and teacher: Anna 7777, Anna without an ID, Anna 1001.
    const char* const IDS[] = {"7777", "", "1001"};
    const char* const FOLDERS[] = {"history", "history-2", "history-3"};
    CopyStringSafe(gClassHeader.subject, "History");
    for (int k = 0; k < 3; k++) {
        CopyStringSafe(gStudents[ANNA].id, IDS[k]);
        char folder[CLASS_WEB_FOLDER_SIZE];
        NextClassWebFolder(folder, sizeof folder);
        EXPECT_STREQ(FOLDERS[k], folder);
        ASSERT_EQ(0, RecordClassWebPages(TEST_WINDOW, folder));
    }
    gMergedStudentCount = 2;
    MergedStudent& anna = gMergedStudents[0];
    MergedStudent& other = gMergedStudents[1];
    for (MergedStudent* m : {&anna, &other}) {
        CopyStringSafe(m->name, "Smith, Anna");
        m->subjectCount = 0;
    }
    CopyStringSafe(anna.id, "1001");
    CopyStringSafe(other.id, "7777");
    // Anna 1001 gathered the class without an ID first, then her own.
    const int32_t GRADES[] = {412, 634, 956};
    for (int k : {1, 2, 0}) {
        MergedStudent& m = k == 0 ? other : anna;
        SubjectEntry& e = m.subjects[m.subjectCount++];
        memset(&e, 0, sizeof e);
        CopyStringSafe(e.subject, "History");
        CopyStringSafe(e.teacher, gClassHeader.teacher);
        CopyStringSafe(e.id, IDS[k]);
        e.termGrade[0] = GRADES[k];
    }
    WriteMergedStudentWebPages(TEST_WINDOW, 0);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    auto index = [](const char* id) {
        char page[STUDENT_PAGE_NAME_SIZE];
        EXPECT_EQ(0, MakeStudentPageName(TEST_WINDOW, gStudentPageSalt, "Smith, Anna", id, page,
                                         sizeof page));
        return TestExports().Contents(std::string("root\\") + page);
    };
    auto link = [](const char* folder, const char* id) {
        char page[STUDENT_PAGE_NAME_SIZE];
        EXPECT_EQ(0, MakeStudentPageName(TEST_WINDOW, gStudentPageSalt, "Smith, Anna", id, page,
                                         sizeof page));
        return std::string("<a href=\"") + folder + "/" + page + "\">";
    };
    const std::string mine = index("1001");
    const std::string hers = index("7777");
    EXPECT_NE(std::string::npos, mine.find(link("history-3", "1001"))) << mine;
    EXPECT_NE(std::string::npos, mine.find("95.6%")) << mine;
    EXPECT_EQ(std::string::npos, mine.find("63.4%")) << mine;
    EXPECT_EQ(std::string::npos, mine.find("41.2%")) << mine;
    EXPECT_EQ(1u, CountOf(mine, "<a href="));
    EXPECT_EQ(1u, CountOf(mine, "<td width=180>"));
    EXPECT_NE(std::string::npos, hers.find(link("history", "7777"))) << hers;
    EXPECT_NE(std::string::npos, hers.find("41.2%")) << hers;
    EXPECT_EQ(std::string::npos, hers.find("95.6%")) << hers;
    EXPECT_EQ(1u, CountOf(hers, "<td width=180>"));
    gMultiClassWebExport = 0;
    gMergedStudentCount = 0;
    ResetClassWebFolders();
}

// ---- A site of the fixture class for web_site_check.py ----

TEST_F(WebSiteTest, FixtureSiteForTheBrowserCheck)
{
    // Names a browser user types, with what the page-name rule leaves out.
    CopyStringSafe(gStudents[KATE].name, "O'Brien, Kate-Lynn");
    CopyStringSafe(gStudents[SAM].id, "7");
    gIncludeStudentName = 1;
    ASSERT_EQ(0, WriteWebSiteFiles(TEST_WINDOW));
    std::string root = std::string(EXCHANGE_OUTPUT_DIR) + "/site";
#ifdef _WIN32
    mkdir(root.c_str());
#else
    mkdir(root.c_str(), 0755);
#endif
    for (const std::string& path : TestExports().Paths())
        SaveFile(root + "/" + path.substr(strlen("site\\")), TestExports().Contents(path));
    SaveFile(root + ".tbk", EncodedClass());
    gIncludeStudentName = 0;
}

}  // namespace
