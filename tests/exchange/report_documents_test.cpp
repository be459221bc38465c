// Writes every report of every student of the fixture classes as standalone files, the web
// pages of two classes, the class files they came from and a manifest, for
// tests/tools/html_reports_check.py to validate and to check against the class tables.
#include <cstdio>
#include <string>
#include <vector>

#include "app/exchange/page_names.h"
#include "app/exchange/report_file.h"
#include "app/exchange/report_html.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "tests/exchange/exchange_test.h"
#include "tests/exchange/report_fixture.h"

namespace {

// Collects one manifest line for each document saved, for the checking script to read.
class ReportDocumentsTest : public ExchangeTest {
protected:
    void AddLine(const std::string& file, const std::string& classFile, int kind, int student,
                 bool nameShown)
    {
        char line[256];
        // Tab-separated fields: output file, class file, view, student index, 1 or 0 for whether
        // the name is shown, the long date order, the current term, and a fixed date.
        snprintf(line, sizeof line, "%s\t%s\t%d\t%d\t%d\t%u\t%d\t2026-10-14\n", file.c_str(),
                 classFile.c_str(), kind, student, nameShown ? 1 : 0,
                 static_cast<unsigned>(gLongDateOrder), gCurrentTerm);
        manifest += line;
    }

    std::string manifest;
};

TEST_F(ReportDocumentsTest, EveryReportOfEveryFixtureStudent)
{
    const ViewMode VIEWS[] = {VIEW_STUDENT_SCORES, VIEW_STUDENT_SUMMARY, VIEW_STUDENT_ATTENDANCE,
                              VIEW_MISSING_ASSIGNMENTS};
    int documents = 0;
    for (int f = 0; f < FIXTURE_COUNT; f++) {
        ReportFixture fixture = static_cast<ReportFixture>(f);
        BuildReportFixture(fixture);
        std::string classFile = std::string(ReportFixtureName(fixture)) + ".tbk";
        // Each fixture's class file is saved once, and every document line of that fixture refers
        // to it.
        SaveOutput(classFile, EncodedClass());
        for (int s = 0; s < CountStudents(); s++) {
            for (ViewMode view : VIEWS) {
                char name[64];
                snprintf(name, sizeof name, "%s_s%d_v%d.html", ReportFixtureName(fixture), s,
                         static_cast<int>(view));
                // The report writer writes to gExportPath, and the same name is the key that reads
                // its output back from TestExports.
                CopyStringSafe(gExportPath, name);
                gViewMode = view;
                ASSERT_EQ(0, WriteReportHtmlFile(TEST_WINDOW, s)) << name;
                SaveOutput(name, TestExports().Contents(name));
                AddLine(name, classFile, view, s, true);
                documents++;
            }
        }
        // The web pages: without the name line in one class, with it in another.
        if (fixture == FIXTURE_SIX_TERMS)
            continue;
        gIncludeStudentName = fixture == FIXTURE_QUARTERS ? 1 : 0;
        CopyStringSafe(gExportPath, "site\\index.html");
        // A fresh salt for each class, taken from the test random source.
        ASSERT_EQ(0, NewStudentPageSalt(TEST_WINDOW));
        for (int s = 0; s < CountStudents(); s++) {
            // Cleared for each student, so an empty list after writing proves that no page file
            // was written.
            TestExports().files.clear();
            ASSERT_EQ(0, WriteStudentWebPage(TEST_WINDOW, s));
            char page[STUDENT_PAGE_NAME_SIZE];
            ASSERT_EQ(0, MakeStudentPageName(TEST_WINDOW, gStudentPageSalt, gStudents[s].name,
                                             gStudents[s].id, page, sizeof page));
            // An empty page name means the student has no page key, and so no page is expected.
            if (page[0] == 0) {
                EXPECT_TRUE(TestExports().files.empty());
                continue;
            }
            char name[64];
            snprintf(name, sizeof name, "%s_web_s%d.html", ReportFixtureName(fixture), s);
            // The page is written beside index.html in the site folder, under its hashed page
            // name.
            SaveOutput(name, TestExports().Contents(std::string("site\\") + page));
            AddLine(name, classFile, VIEW_STUDENT_SCORES, s, gIncludeStudentName != 0);
            documents++;
        }
        // Reset so the next fixture's reports and the tests that follow start without the name
        // line.
        gIncludeStudentName = 0;
    }
    SaveOutput("manifest.txt", manifest);
    // The total of saved reports and web pages over all the fixtures, as their student counts set
    // it; nothing may have shown a message box.
    EXPECT_EQ(4 * (4 + 2 + 2) + 3 + 2, documents);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
}

}  // namespace
