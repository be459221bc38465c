// The multiple-class report on screen, page by page through PaintReportPage, over the three
// classes of tests/tools/merge_fixtures.py's printout set read with the class file reader as
// the report reads them: the pages of each merged student, the term columns by layout,
// switches and term, the grade and attendance cells, the lists and the comments; and the
// MULTIPLE options dialog driven for real.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/drawing/device_layout.h"
#include "app/model/class_file_win32.h"
#include "app/model/class_tables.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/reports/multiple_class_report.h"
#include "app/reports/page_setup.h"
#include "app/reports/page_setup_win32.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/report_options_dialog_win32.h"
#include "app/resources/resource.h"
#include "app/window_base/ui_seams.h"
#include "app/window_base/window_services.h"
#include "tests/model/fake_platform.h"
#include "tests/reports/report_options_fixture.h"
#include "tests/reports/report_view_fixture.h"
#include "tests/ui/dialog_driver.h"
#include "tests/ui/fake_window_services.h"

namespace {

const char PRINTOUT_SET[] = MERGE_FIXTURE_DIR "/printout";
const int PRINTOUT_STUDENTS = 9;

// The printout set merged as the report merges it (the tables keep the last class), laid out
// on the screen.
void MergePrintoutSet()
{
    ResetMultipleClassReport();
    gViewMode = VIEW_MULTIPLE_CLASS_REPORT;
    for (const char* file : {"01.tbk", "02.tbk", "03.tbk"}) {
        std::string path = std::string(PRINTOUT_SET) + "/" + file;
        CopyStringSafe(gClassPath, path.c_str());
        ASSERT_EQ(ReadClassFile(nullptr), 0) << path;
        AddClassToMergedReport(nullptr);
    }
    SortMergedStudents();
    ASSERT_EQ(gMergedStudentCount, PRINTOUT_STUDENTS);
}

// The line that ends a cut list, null when there is none.
const RecordedText* FindMoreLine(const PaintRecording& page)
{
    const RecordedText* found = nullptr;
    for (const RecordedText& text : page.texts) {
        if (text.text.rfind(" ... and ", 0) == 0) {
            EXPECT_EQ(found, nullptr) << "a second: " << text.text;
            found = &text;
        }
    }
    return found;
}

class MultipleClassReportTest : public ReportViewTest {
protected:
    void SetUp() override
    {
        ReportViewTest::SetUp();
        MergePrintoutSet();
        LayOutReportView(VIEW_MULTIPLE_CLASS_REPORT);
    }

    int L() const { return gGridLayout.lineHeight; }
    int BodyTop() const { return gGridLayout.topMargin + 8 * L(); }
    int BottomLimit() const { return gGridLayout.pageHeight - L() - gGridLayout.bottomMargin; }

    // The texts of the heading row of the grades table, without "Subject".
    std::vector<std::string> GradeHeadings(const PaintRecording& page)
    {
        std::vector<std::string> headings = TrimmedTexts(LineAt(page, BodyTop()));
        EXPECT_FALSE(headings.empty());
        if (!headings.empty() && headings[0] == "Subject")
            headings.erase(headings.begin());
        return headings;
    }

    // The text of the row of subject k of the student's grades table.
    std::vector<std::string> GradeRow(const PaintRecording& page, int k)
    {
        return TrimmedTexts(LineAt(page, BodyTop() + L() + gGridLayout.descent + k * L()));
    }
};

// One page a merged student by default, three with the summary and the comments: page 4 is
// then the second student's first; every page names its student; the grades table has one row
// per subject in order.
TEST_F(MultipleClassReportTest, EachMergedStudentHasHisPages)
{
    EXPECT_EQ(GetLastReportPage(), PRINTOUT_STUDENTS - 1);
    for (int p = 0; p < PRINTOUT_STUDENTS; p++) {
        const MergedStudent& s = gMergedStudents[p];
        PaintRecording page = RecordReportPage(p);
        ASSERT_EQ(page.Find(s.name).size(), 1u) << p;
        EXPECT_TRUE(page.Has("Ridgeway High"));
        for (uint32_t k = 0; k < s.subjectCount; k++) {
            std::vector<std::string> row = GradeRow(page, static_cast<int>(k));
            ASSERT_FALSE(row.empty());
            EXPECT_EQ(row[0], s.subjects[k].subject);
        }
        EXPECT_TRUE(GradeRow(page, static_cast<int>(s.subjectCount)).empty());
    }
    gMultiReportOptions.showSummary = 1;
    gMultiReportOptions.showComments = 1;
    LayOutReportView(VIEW_MULTIPLE_CLASS_REPORT);
    EXPECT_EQ(GetLastReportPage(), 3 * PRINTOUT_STUDENTS - 1);
    PaintRecording second = RecordReportPage(3);
    EXPECT_TRUE(second.Has(gMergedStudents[1].name));
    EXPECT_EQ(GradeHeadings(second).size(), 3u);
    PaintRecording summary = RecordReportPage(4);
    EXPECT_TRUE(summary.Has("Assignment"));
    EXPECT_FALSE(summary.Has("Missing Assignment"));
    // Without merged students nothing is drawn.
    gMergedStudentCount = 0;
    EXPECT_TRUE(RecordReportPage(0).texts.empty());
}

// The term columns follow the report's layout, its switches and its term: the defaults with
// four quarters in the third show quarters 3 and 4 and "2nd Semester"; without the semester,
// all four quarters; with the year, "Year".
TEST_F(MultipleClassReportTest, TermColumnsFollowLayoutSwitchesAndTerm)
{
    ASSERT_EQ(gMultiReportOptions.reportLastTermIndex, LAYOUT_QUARTERS);
    ASSERT_EQ(gCurrentTerm, 1);
    EXPECT_EQ(GradeHeadings(RecordReportPage(0)),
              (std::vector<std::string>{"1st Quarter", "2nd Quarter", "1st Semester"}));
    gCurrentTerm = 2;
    EXPECT_EQ(GradeHeadings(RecordReportPage(0)),
              (std::vector<std::string>{"3rd Quarter", "4th Quarter", "2nd Semester"}));
    gMultiReportOptions.showSemester = 0;
    gMultiReportOptions.showYear = 1;
    EXPECT_EQ(GradeHeadings(RecordReportPage(0)),
              (std::vector<std::string>{"1st Quarter", "2nd Quarter", "3rd Quarter",
                                        "4th Quarter", "Year"}));
    gMultiReportOptions.showAllTerms = 0;
    EXPECT_EQ(GradeHeadings(RecordReportPage(0)),
              (std::vector<std::string>{"3rd Quarter", "Year"}));
}

// A term cell shows every grade, "-- " for a blank one; semester and year cells stay empty
// for a blank grade; the letter follows the percent.
TEST_F(MultipleClassReportTest, GradeCellsAndBlankGrades)
{
    gMultiReportOptions.showYear = 1;
    SubjectEntry& e = gMergedStudents[0].subjects[0];
    e.termGrade[0] = 875;
    CopyStringSafe(e.termLetter[0], "B+");
    e.termGrade[1] = -1;
    e.termLetter[1][0] = 0;
    e.semesterGrade[0] = -1;
    e.yearGrade = -1;
    gClassHeader.displayFlags = static_cast<uint16_t>(gClassHeader.displayFlags &
                                                      ~(DISPLAY_HIDE_PERCENTS |
                                                        DISPLAY_ROUND_PERCENTS));
    ASSERT_EQ(gMultiReportOptions.showPercents, 1u);
    ASSERT_EQ(gMultiReportOptions.showLetters, 1u);
    EXPECT_EQ(GradeRow(RecordReportPage(0), 0),
              (std::vector<std::string>{e.subject, "87.5%", "B+", "--"}));
    gMultiReportOptions.showLetters = 0;
    EXPECT_EQ(GradeRow(RecordReportPage(0), 0),
              (std::vector<std::string>{e.subject, "87.5%", "--"}));
}

// The attendance table: "Ab" and "T" under each column, the term's figures and the sums of
// the semester's terms, in tenths.
TEST_F(MultipleClassReportTest, AttendanceTableSumsTheSemester)
{
    gMultiReportOptions.showAttendance = 1;
    MergedStudent& s = gMergedStudents[0];
    for (uint32_t k = 0; k < s.subjectCount; k++) {
        memset(s.subjects[k].absences, 0, sizeof s.subjects[k].absences);
        memset(s.subjects[k].tardies, 0, sizeof s.subjects[k].tardies);
    }
    s.subjects[0].absences[0] = 10;
    s.subjects[0].absences[1] = 25;
    s.subjects[0].tardies[1] = 30;
    PaintRecording page = RecordReportPage(0);
    int top = BodyTop() + (static_cast<int>(s.subjectCount) + 4) * L();
    EXPECT_EQ(TrimmedTexts(LineAt(page, top)),
              (std::vector<std::string>{"1st Quarter", "2nd Quarter", "1st Semester"}));
    EXPECT_EQ(TrimmedTexts(LineAt(page, top + L())),
              (std::vector<std::string>{"Subject", "Ab", "T", "Ab", "T", "Ab", "T"}));
    EXPECT_EQ(TrimmedTexts(LineAt(page, top + 2 * L() + gGridLayout.descent)),
              (std::vector<std::string>{s.subjects[0].subject, "1", "0", "2.5", "3", "3.5",
                                        "3"}));
}

// The missing list of the report's term: its entries in order, the subject only where it
// changes; "No Missing Assignments" for none; rows only while they leave room above the
// bottom, more room with the signature line, which stands at the bottom limit.
TEST_F(MultipleClassReportTest, MissingListRowsAndTheBottom)
{
    gMultiReportOptions.showMissing = 1;
    int term = gCurrentTerm;
    const MergedStudent& s = gMergedStudents[0];
    ASSERT_GT(s.missingCount[term], 1u);
    PaintRecording page = RecordReportPage(0);
    for (uint32_t i = 0; i < s.missingCount[term]; i++)
        EXPECT_TRUE(page.Has(s.missing[term][i].assignment)) << s.missing[term][i].assignment;
    int subjects = 0;
    for (uint32_t k = 0; k < s.subjectCount; k++)
        subjects += static_cast<int>(page.Find(s.subjects[k].subject).size());
    // Each subject once in the grades table, once more where its missing rows begin.
    std::vector<std::string> listed;
    for (uint32_t i = 0; i < s.missingCount[term]; i++) {
        if (i == 0 || strcmp(s.missing[term][i].subject, s.missing[term][i - 1].subject) != 0)
            listed.push_back(s.missing[term][i].subject);
    }
    EXPECT_EQ(subjects, static_cast<int>(s.subjectCount + listed.size()));

    gMergedStudents[0].missingCount[term] = 0;
    EXPECT_TRUE(RecordReportPage(0).Has("No Missing Assignments"));

    // Forty missing entries on a page scaled down to fewer lines.
    MergedStudent& full = gMergedStudents[1];
    for (int i = 0; i < MAX_REPORT_MISSING; i++) {
        ReportScoreEntry& e = full.missing[term][i];
        e = full.missing[term][0];
        snprintf(e.assignment, sizeof e.assignment, "Overdue %02d", i + 1);
    }
    full.missingCount[term] = MAX_REPORT_MISSING;
    gMultiReportPageSettings.scale = 150;
    for (bool signature : {false, true}) {
        SCOPED_TRACE(signature ? "signature" : "no signature");
        gMultiReportOptions.showSignature = signature;
        LayOutReportView(VIEW_MULTIPLE_CLASS_REPORT);
        PaintRecording cut = RecordReportPage(1);
        int rows = 0, lastRowY = 0;
        for (const RecordedText& text : cut.texts) {
            if (text.text.rfind("Overdue ", 0) == 0) {
                rows++;
                lastRowY = std::max(lastRowY, text.y);
            }
        }
        EXPECT_GT(rows, 0);
        EXPECT_LT(rows, MAX_REPORT_MISSING);
        // The last line that leaves the room says how many rows were left out.
        const RecordedText* more = FindMoreLine(cut);
        ASSERT_NE(more, nullptr);
        EXPECT_EQ(more->text, " ... and " + std::to_string(MAX_REPORT_MISSING - rows) + " more ...");
        EXPECT_EQ(more->y, lastRowY + L());
        EXPECT_LE(more->y + (signature ? 5 : 3) * L(), BottomLimit());
        EXPECT_GT(more->y + L() + (signature ? 5 : 3) * L(), BottomLimit());
        EXPECT_EQ(cut.Has("Signature "), signature);
        if (signature) {
            EXPECT_EQ(cut.Find("Signature ")[0]->y, BottomLimit());
        }
    }
}

// A missing list on pages ever shorter, below the grades and attendance tables of three
// subjects: while there is room for a line below its heading it shows rows and says how many
// it left out (or says there are none); without that room nothing of it is drawn, neither in
// the signature line's band nor past the page's foot. Painted with a clip below the page, so
// that whatever a painter put there is seen.
TEST_F(MultipleClassReportTest, AListWithoutRoomForARowDrawsNothingPastItsRoom)
{
    MultiReportOptions& o = gMultiReportOptions;
    o.showAttendance = o.showMissing = 1;
    int term = gCurrentTerm;
    MergedStudent& s = gMergedStudents[0];
    s.subjectCount = 3;
    for (int i = 0; i < MAX_REPORT_MISSING; i++) {
        s.missing[term][i] = s.missing[term][0];
        s.missing[term][i].points = 10;
        snprintf(s.missing[term][i].assignment, sizeof s.missing[term][i].assignment,
                 "Overdue %02d", i + 1);
    }
    const char* const LIST_TEXTS[] = {"Date", "Missing Assignment", "Category", "Score",
                                      "Points", "No Missing Assignments"};
    for (bool signature : {false, true}) {
        for (uint32_t entries : {uint32_t(MAX_REPORT_MISSING), 0u}) {
            SCOPED_TRACE(std::string(signature ? "signature, " : "") +
                         std::to_string(entries) + " entries");
            o.showSignature = signature;
            s.missingCount[term] = entries;
            int drawnPages = 0, emptyPages = 0;
            for (int scale = 150; scale <= 330; scale += 3) {
                SCOPED_TRACE("scale " + std::to_string(scale));
                gMultiReportPageSettings.scale = static_cast<uint16_t>(scale);
                LayOutReportView(VIEW_MULTIPLE_CLASS_REPORT);
                const GridLayout& g = gGridLayout;
                // The signature line's band begins at the bottom limit, the foot a line below.
                int limit = BottomLimit() + (signature ? 0 : L());
                int listRight = g.leftMargin + (34 + 11 + 40 + 26 + 10) * g.averageCharWidth +
                                ScreenTextWidth("Points  ");
                PaintRecording page = RecordPaint([](HDC dc) {
                    RECT clip = {0, 0, gGridLayout.pageWidth, 3 * gGridLayout.pageHeight};
                    PaintReportPage(dc, clip, 0, 0, 0);
                });
                bool listed = page.Has("Missing Assignment");
                for (const RecordedText& text : page.texts) {
                    bool ofList = text.text.rfind("Overdue ", 0) == 0 ||
                                  text.text.rfind(" ... and ", 0) == 0;
                    for (const char* listText : LIST_TEXTS)
                        ofList = ofList || text.text == listText;
                    if (ofList) {
                        EXPECT_LE(text.y + L(), limit) << text.text;
                    }
                }
                for (const RecordedLine& line : page.lines) {
                    if (line.y1 == line.y2 && std::max(line.x1, line.x2) == listRight) {
                        EXPECT_LE(line.y1, limit);
                    }
                }
                if (!listed) {
                    emptyPages++;
                    EXPECT_FALSE(page.Has("Date"));
                    EXPECT_EQ(FindMoreLine(page), nullptr);
                    continue;
                }
                drawnPages++;
                if (entries == 0) {
                    EXPECT_TRUE(page.Has("No Missing Assignments"));
                } else {
                    const RecordedText* more = FindMoreLine(page);
                    ASSERT_NE(more, nullptr);
                    int rows = 0;
                    for (const RecordedText& text : page.texts)
                        rows += text.text.rfind("Overdue ", 0) == 0 ? 1 : 0;
                    EXPECT_EQ(more->text,
                              " ... and " + std::to_string(entries - rows) + " more ...");
                }
            }
            // The pages run from room for the list to none.
            EXPECT_GT(drawnPages, 0);
            EXPECT_GT(emptyPages, 0);
        }
    }
}

// A student in fifteen classes, each with its comment, forty missing and fifty scored
// assignments, on a page too short for them: each list cut at the page's foot ends with how
// many of its entries were left out, the comments too, in the place of what no longer fits.
TEST_F(MultipleClassReportTest, CutListsSayHowManyWereLeftOut)
{
    MultiReportOptions& o = gMultiReportOptions;
    o.showAttendance = o.showMissing = o.showSummary = o.showComments = 1;
    o.showSignature = 0;
    int term = gCurrentTerm;
    MergedStudent& s = gMergedStudents[0];
    for (int k = 0; k < MAX_REPORT_SUBJECTS; k++) {
        s.subjects[k] = s.subjects[0];
        snprintf(s.subjects[k].subject, sizeof s.subjects[k].subject, "Subject %02d", k + 1);
        s.subjects[k].showComments = 1;
        snprintf(s.subjects[k].comment[term], sizeof s.subjects[k].comment[term],
                 "Comment %02d", k + 1);
    }
    s.subjectCount = MAX_REPORT_SUBJECTS;
    for (int i = 0; i < MAX_REPORT_MISSING; i++) {
        s.missing[term][i] = s.missing[term][0];
        s.missing[term][i].points = 10;
        snprintf(s.missing[term][i].assignment, sizeof s.missing[term][i].assignment,
                 "Overdue %02d", i + 1);
    }
    s.missingCount[term] = MAX_REPORT_MISSING;
    for (int i = 0; i < MAX_REPORT_SCORES; i++) {
        s.scores[term][i] = s.missing[term][0];
        snprintf(s.scores[term][i].assignment, sizeof s.scores[term][i].assignment,
                 "Scored %02d", i + 1);
    }
    s.scoreCount[term] = MAX_REPORT_SCORES;

    // A page of 150 percent is shorter than the fifty scored assignments or the fifteen
    // comments of four lines each.
    struct Case {
        int page;
        const char* prefix;
        int entries;
        uint16_t scale;
    };
    const Case cases[] = {{0, "Overdue ", MAX_REPORT_MISSING, 100},
                          {1, "Scored ", MAX_REPORT_SCORES, 150},
                          {2, "Comment ", MAX_REPORT_SUBJECTS, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        gMultiReportPageSettings.scale = c.scale;
        LayOutReportView(VIEW_MULTIPLE_CLASS_REPORT);
        PaintRecording page = RecordReportPage(c.page);
        int shown = 0, lastY = 0;
        for (const RecordedText& text : page.texts) {
            if (text.text.rfind(c.prefix, 0) == 0) {
                shown++;
                lastY = std::max(lastY, text.y);
            }
        }
        EXPECT_GT(shown, 0);
        const RecordedText* more = FindMoreLine(page);
        ASSERT_NE(more, nullptr);
        EXPECT_EQ(more->text, " ... and " + std::to_string(c.entries - shown) + " more ...");
        EXPECT_GT(more->y, lastY);
        EXPECT_LE(more->y + 3 * L(), BottomLimit());
    }
}

// The summary page lists the term's scored assignments; the comments page each subject that
// shows comments with its comment of the term ("No comments" when the student has none).
TEST_F(MultipleClassReportTest, SummaryAndCommentsPages)
{
    gMultiReportOptions.showSummary = 1;
    gMultiReportOptions.showComments = 1;
    LayOutReportView(VIEW_MULTIPLE_CLASS_REPORT);
    int term = gCurrentTerm;
    for (int m = 0; m < 2; m++) {
        const MergedStudent& s = gMergedStudents[m];
        PaintRecording summary = RecordReportPage(3 * m + 1);
        for (uint32_t i = 0; i < s.scoreCount[term]; i++)
            EXPECT_TRUE(summary.Has(s.scores[term][i].assignment));
        PaintRecording comments = RecordReportPage(3 * m + 2);
        for (uint32_t k = 0; k < s.subjectCount; k++) {
            const SubjectEntry& e = s.subjects[k];
            std::string label = std::string(e.subject) + ":";
            EXPECT_EQ(comments.Has(label), e.showComments != 0) << label;
            if (e.showComments) {
                EXPECT_TRUE(comments.Has(e.comment[term])) << e.comment[term];
            }
        }
    }
    gMergedStudents[0].scoreCount[term] = 0;
    EXPECT_TRUE(RecordReportPage(1).Has("No Assignments"));
}

// ---- The MULTIPLE dialog --------------------------------------------------------------

const char RANGE_MESSAGE[] = "The scale factor must be between 50 and 150 percent.";
const char PORTRAIT_MESSAGE[] =
    "The scale factor may not exceed 115 percent in portrait orientation.";

struct SwitchBox {
    int id;
    uint32_t MultiReportOptions::*field;
};
const SwitchBox SWITCHES[] = {
    {IDC_MULTIPLE_ALL_TERMS, &MultiReportOptions::showAllTerms},
    {IDC_MULTIPLE_SEMESTER, &MultiReportOptions::showSemester},
    {IDC_MULTIPLE_YEAR, &MultiReportOptions::showYear},
    {IDC_MULTIPLE_ATTENDANCE, &MultiReportOptions::showAttendance},
    {IDC_MULTIPLE_MISSING, &MultiReportOptions::showMissing},
    {IDC_MULTIPLE_SUMMARY, &MultiReportOptions::showSummary},
    {IDC_MULTIPLE_COMMENTS, &MultiReportOptions::showComments},
    {IDC_MULTIPLE_SIGNATURE, &MultiReportOptions::showSignature},
};

class MultipleReportOptionsTest : public MultipleClassReportTest, protected ReportOptionsOwner {
protected:
    void SetUp() override
    {
        MultipleClassReportTest::SetUp();
        CreateOwner("Multiple report owner");
    }

    void TearDown() override { DestroyOwner(); }
};

// In the report view the Report Options command opens this dialog: the school, each switch
// and the scale shown; the school focused and selected.
TEST_F(MultipleReportOptionsTest, ShowsTheReportsSettings)
{
    gMultiReportOptions.showYear = 1;
    gMultiReportOptions.showMissing = 1;
    gReportScale = 90;
    EditWith({[this](HWND dialog) {
        EXPECT_EQ(WindowText(dialog), "Multiple Class Report Options");
        EXPECT_EQ(GetParent(dialog), window_);
        EXPECT_TRUE(GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_MULTIPLE_SCHOOL)), "Ridgeway High");
        EXPECT_TRUE(HasFocusAllSelected(dialog, IDC_MULTIPLE_SCHOOL));
        for (const SwitchBox& box : SWITCHES)
            EXPECT_EQ(IsChecked(dialog, box.id), gMultiReportOptions.*box.field != 0) << box.id;
        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_MULTIPLE_SCALE)), "90");
        EXPECT_TRUE(IsEnabled(dialog, IDC_MULTIPLE_ALL_TERMS));
        EXPECT_TRUE(IsEnabled(dialog, IDC_MULTIPLE_SEMESTER));
        ClickButton(dialog, IDCANCEL);
    }});
}

// Which boxes are enabled follows the report's term layout, not that of the class the tables
// hold (a class left out of the report may be the last one read).
TEST_F(MultipleReportOptionsTest, EnablingFollowsTheReportsLayout)
{
    struct Layout {
        int16_t report;
        int16_t tables;
        bool allTerms, semester;
    };
    const Layout layouts[] = {
        {LAYOUT_ONE_TERM, LAYOUT_QUARTERS, false, false},
        {LAYOUT_SEMESTERS, LAYOUT_QUARTERS, true, false},
        {LAYOUT_TRIMESTERS, LAYOUT_ONE_TERM, true, false},
        {LAYOUT_QUARTERS, LAYOUT_SEMESTERS, true, true},
        {LAYOUT_SIX_TERMS, LAYOUT_ONE_TERM, true, true},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.report);
        gMultiReportOptions.reportLastTermIndex = layout.report;
        gClassHeader.lastTermIndex = layout.tables;
        gCurrentTerm = 0;
        EditWith({[&layout](HWND dialog) {
            EXPECT_EQ(IsEnabled(dialog, IDC_MULTIPLE_ALL_TERMS), layout.allTerms);
            EXPECT_EQ(IsEnabled(dialog, IDC_MULTIPLE_SEMESTER), layout.semester);
            EXPECT_TRUE(IsEnabled(dialog, IDC_MULTIPLE_YEAR));
            ClickButton(dialog, IDCANCEL);
        }});
    }
}

// OK stores the school (trimmed, at most 63 characters), every switch and the scale, into the
// report scale and the class's page scale; the view is laid out again.
TEST_F(MultipleReportOptionsTest, OkStoresTheSettings)
{
    uint16_t classScale = gPageSettings.scale;
    std::string longName(80, 'x');
    EditWith({[&longName](HWND dialog) {
        TypeInto(dialog, IDC_MULTIPLE_SCHOOL, ("  " + longName).c_str());
        for (const SwitchBox& box : SWITCHES)
            ClickButton(dialog, box.id);
        TypeInto(dialog, IDC_MULTIPLE_SCALE, "80");
        ClickButton(dialog, IDOK);
    }});
    const MultiReportOptions& o = gMultiReportOptions;
    EXPECT_EQ(std::string(o.schoolName), std::string(61, 'x'));
    EXPECT_EQ(o.showAllTerms, 0u);
    EXPECT_EQ(o.showSemester, 0u);
    for (uint32_t MultiReportOptions::*field :
         {&MultiReportOptions::showYear, &MultiReportOptions::showAttendance,
          &MultiReportOptions::showMissing, &MultiReportOptions::showSummary,
          &MultiReportOptions::showComments})
        EXPECT_EQ(o.*field, 1u);
    // The first class asked for the signature line: the box turned it off.
    EXPECT_EQ(o.showSignature, 0u);
    // The report's own scale: the class the tables hold keeps its page set-up.
    EXPECT_EQ(gReportScale, 80u);
    EXPECT_EQ(gMultiReportPageSettings.scale, 80);
    EXPECT_EQ(gPageSettings.scale, classScale);
    EXPECT_EQ(services_.Names(), (std::vector<std::string>{"clear", "commit", "undo options",
                                                           "layout", "repaint"}));
    EXPECT_EQ(GetLastReportPage(), 3 * PRINTOUT_STUDENTS - 1);

    EditWith({[](HWND dialog) {
        TypeInto(dialog, IDC_MULTIPLE_SCHOOL, "  Lakeview Academy \t");
        ClickButton(dialog, IDOK);
    }});
    EXPECT_STREQ(gMultiReportOptions.schoolName, "Lakeview Academy");
    EXPECT_TRUE(RecordReportPage(0).Has("Lakeview Academy"));
}

// The scale's limits as in Report Options: 115 in portrait taken and 116 refused, 150 in
// landscape taken and 151 refused, an empty scale refused as below 50; a refusal keeps the
// dialog open with nothing stored.
TEST_F(MultipleReportOptionsTest, RefusedScalesKeepTheDialogOpen)
{
    struct Case {
        const char* typed;
        uint16_t orientation;
        const char* message;   // null: accepted
    };
    const Case cases[] = {
        {"115", ORIENTATION_PORTRAIT, nullptr},
        {"116", ORIENTATION_PORTRAIT, PORTRAIT_MESSAGE},
        {"150", ORIENTATION_LANDSCAPE, nullptr},
        {"151", ORIENTATION_LANDSCAPE, RANGE_MESSAGE},
        {"", ORIENTATION_PORTRAIT, RANGE_MESSAGE},
        {"49", ORIENTATION_LANDSCAPE, RANGE_MESSAGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in orientation " + std::to_string(c.orientation));
        gMultiReportPageSettings.orientation = c.orientation;
        gReportScale = 100;
        gMultiReportPageSettings.scale = 100;
        gMultiReportOptions.showYear = 0;
        TestPlatform().messageBoxes.clear();
        std::vector<DialogStep> steps = {[&c](HWND dialog) {
            TypeInto(dialog, IDC_MULTIPLE_SCALE, c.typed);
            ClickButton(dialog, IDC_MULTIPLE_YEAR);
            ClickButton(dialog, IDOK);
        }};
        if (c.message != nullptr) {
            steps.push_back([](HWND dialog) {
                EXPECT_TRUE(IsWindowVisible(dialog));
                EXPECT_TRUE(HasFocusAllSelected(dialog, IDC_MULTIPLE_SCALE));
                ClickButton(dialog, IDCANCEL);
            });
        }
        EditWith(steps);
        if (c.message != nullptr) {
            ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
            EXPECT_EQ(TestPlatform().messageBoxes[0].text, c.message);
            EXPECT_EQ(TestPlatform().messageBoxes[0].caption, "Report Options");
            EXPECT_EQ(gReportScale, 100u);
            EXPECT_EQ(gMultiReportOptions.showYear, 0u);
        } else {
            EXPECT_TRUE(TestPlatform().messageBoxes.empty());
            EXPECT_EQ(gReportScale, static_cast<uint32_t>(atoi(c.typed)));
            EXPECT_EQ(gMultiReportOptions.showYear, 1u);
        }
    }
}

// Cancel keeps every setting, but the undo step of the options was taken; a refused cell
// edit stops the command before it.
TEST_F(MultipleReportOptionsTest, CancelKeepsEverything)
{
    MultiReportOptions before = gMultiReportOptions;
    EditWith({[](HWND dialog) {
        TypeInto(dialog, IDC_MULTIPLE_SCHOOL, "Elsewhere");
        ClickButton(dialog, IDC_MULTIPLE_SUMMARY);
        TypeInto(dialog, IDC_MULTIPLE_SCALE, "70");
        ClickButton(dialog, IDCANCEL);
    }});
    EXPECT_EQ(memcmp(&before, &gMultiReportOptions, sizeof before), 0);
    EXPECT_EQ(gReportScale, 100u);
    EXPECT_EQ(gClassModified, 0u);
    EXPECT_EQ(services_.Names(), (std::vector<std::string>{"clear", "commit", "undo options",
                                                           "layout", "repaint"}));

    services_.calls.clear();
    services_.commitAnswer = 1;
    EditWith({});
    EXPECT_EQ(services_.Names(), (std::vector<std::string>{"clear", "commit", "layout",
                                                           "repaint"}));
}

// The help calls of the dialog, the rest of the window's seams left to the system.
class HelpRecordingSeams : public UiSeams {
public:
    int ShowPopupMenu(HMENU, UINT, int, int, HWND) override { return 0; }
    BOOL ShowOpenFileDialog(OPENFILENAMEA*) override { return FALSE; }
    BOOL ShowSaveFileDialog(OPENFILENAMEA*) override { return FALSE; }
    BOOL ShowPrintDialog(PRINTDLGA*) override { return FALSE; }
    BOOL ShowPageSetupDialog(PAGESETUPDLGA*) override { return FALSE; }
    DWORD GetCommonDialogError() override { return 0; }
    BOOL BrowseForFolder(BROWSEINFOA*, char*) override { return FALSE; }
    BOOL OpenWithShell(SHELLEXECUTEINFOA*) override { return FALSE; }
    POINT GetPointerPosition(HWND) override { return POINT{}; }
    bool IsPrimaryButtonDown() override { return false; }
    DWORD GetTicks() override { return 0; }
    void WaitForMessage(DWORD) override {}
    HWND CallHtmlHelp(HWND, const char*, UINT command, DWORD_PTR data) override
    {
        calls.push_back({command, data});
        return nullptr;
    }
    std::vector<std::pair<UINT, DWORD_PTR>> calls;
};

// F1 and right clicks give each control its own topic.
TEST_F(MultipleReportOptionsTest, EveryControlHasItsHelpTopic)
{
    HelpRecordingSeams seams;
    UiSeams* previous = SetCurrentUiSeams(&seams);
    EditWith({[](HWND dialog) {
        AskHelpOver(dialog, IDC_MULTIPLE_SCALE);
        ClickButton(dialog, IDCANCEL);
    }});
    SetCurrentUiSeams(previous);
    ASSERT_EQ(seams.calls.size(), 2u);
    EXPECT_EQ(seams.calls[0].first, HH_TP_HELP_WM_HELP_COMMAND);
    EXPECT_EQ(seams.calls[1].first, HH_TP_HELP_CONTEXTMENU_COMMAND);
    ExpectHelpTopics(seams.calls[0].second,
                     {{485, 240}, {486, 241}, {487, 242}, {488, 243}, {489, 244}, {490, 245},
                      {491, 246}, {492, 247}, {493, 248}, {494, 249}, {0, 0}});
}

}  // namespace
