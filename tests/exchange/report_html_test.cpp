// The HTML report bodies, byte for byte where the layout has a rule of its own: dropped
// scores, the check mark, escaped codes and scores, missing rows, attendance rows that wrap,
// the rows without an end tag, and what a failed write leaves. The figures of whole
// documents are checked by tests/tools/html_reports_check.py.
#include <cstdio>
#include <string>

#include "app/exchange/export_writer.h"
#include "app/exchange/report_html.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"
#include "app/reports/report_stats.h"
#include "tests/exchange/exchange_test.h"
#include "tests/exchange/report_fixture.h"

namespace {

class ReportHtmlTest : public ExchangeTest {
protected:
    // Captures one body writer's output for a student. When result is given, it also receives the
    // writer's return value.
    std::string Body(int (*writer)(OwnerWindow, int), int student, int* result = nullptr)
    {
        return Capture([&] { return writer(TEST_WINDOW, student); }, result);
    }
};

// Restarts each search one past the last match, so overlapping matches count: "aa" occurs twice in
// "aaa".
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        count++;
    return count;
}

TEST_F(ReportHtmlTest, DroppedScoreStandsInParenthesesWithItsPoints)
{
    BuildReportFixture(FIXTURE_QUARTERS);
    // Fails early and clearly if the fixture ever stops dropping this score, rather than through
    // the row comparison.
    ASSERT_TRUE(IsScoreDropped(1, ANNA, 0));
    std::string row = Capture([] { return WriteScoreRowHtml(TEST_WINDOW, ANNA, 0); });
    // In month-first order the two date cells come before the empty cell. Both the score (stored
    // 90, shown as 9) and the points (10) stand in parentheses because the score is dropped.
    EXPECT_EQ("<tr>\r\n"
              "<td width=30>\r\nNov\r\n</td>\r\n\r\n"
              "<td width=20 align=right>\r\n11\r\n</td>\r\n\r\n"
              "<td width=20></td>\r\n\r\n"
              "<td width=210>\r\nHW 1: Cells&frasl;Tissues\r\n</td>\r\n\r\n"
              "<td width=210>\r\nHomework\r\n</td>\r\n\r\n"
              "<td width=60 align=right>\r\n(9)\r\n</td>\r\n\r\n"
              "<td width=30></td>\r\n\r\n"
              "<td width=60 align=right>\r\n(10)\r\n</td>\r\n\r\n"
              "<td width=40></td>\r\n\r\n"
              "</tr>\r\n\r\n",
              row);
    // The same assignment in the missing list is never enclosed; day first swaps the cells.
    gLongDateOrder = 1;
    // The missing list writes the same score without parentheses, with the day cell first under
    // order 1.
    std::string missing =
        Capture([] { return WriteMissingAssignmentRowHtml(TEST_WINDOW, ANNA, 0); });
    EXPECT_NE(std::string::npos, missing.find("<td width=20 align=right>\r\n11\r\n</td>\r\n\r\n"
                                              "<td width=30>\r\nNov\r\n</td>\r\n\r\n"));
    EXPECT_NE(std::string::npos, missing.find("\r\n9\r\n"));
    EXPECT_EQ(std::string::npos, missing.find('('));
    // With order 7 the row opens directly with the empty width-20 cell, so no date cells are
    // written.
    gLongDateOrder = 7;
    std::string noDates =
        Capture([] { return WriteMissingAssignmentRowHtml(TEST_WINDOW, ANNA, 0); });
    EXPECT_EQ(0u, noDates.find("<tr>\r\n<td width=20></td>"));
}

// Thirteen of fifteen homeworks dropped, one more than a class file's list keeps: every one
// stands in parentheses in the score list, and the category's totals leave them all out.
TEST_F(ReportHtmlTest, EveryDroppedScoreIsLeftOutOfTheCategoryTotals)
{
    gCurrentTerm = 0;
    CopyStringSafe(gStudents[0].name, "Adams, Ann");
    // Thirteen of fifteen dropped leaves only the two highest scores, 100 and 99 tenths. The
    // category total is therefore 10 + 9.9 = 19.9 of 20 points.
    gCategorySets[0].categories[1].dropCount = 13;
    for (int a = 0; a < 15; a++) {
        snprintf(gAssignments[0][a].name, sizeof gAssignments[0][a].name, "HW %d", a + 1);
        gAssignments[0][a].category = 1;
        gAssignments[0][a].pointsPossible = 10;
        gScores[0][0][a] = static_cast<ScoreValue>(100 - a);
    }
    RecountScoresAndGrades();
    std::string list = Capture([] { return WriteScoreListHtml(TEST_WINDOW, 0); });
    // The points "(10)" appear once for each dropped row.
    EXPECT_EQ(Count(list, "\r\n(10)\r\n"), 13u);
    // Scores 2 to 14 are the dropped ones (98 down to 86 tenths), and each appears once in
    // parentheses.
    for (int a = 2; a < 15; a++) {
        char score[SCORE_TEXT_SIZE];
        FormatScoreText(gScores[0][0][a], score, sizeof score);
        EXPECT_EQ(Count(list, std::string("\r\n(") + score + ")\r\n"), 1u) << a;
    }
    std::string summary = Capture([] { return WriteCategorySummaryHtml(TEST_WINDOW, 0); });
    EXPECT_NE(summary.find("Homework\r\n</td>\r\n\r\n<td width=60 align=right>\r\n19.9\r\n"
                           "</td>\r\n\r\n<td width=30></td>\r\n\r\n<td width=60 align=right>"
                           "\r\n20\r\n"),
              std::string::npos)
        << summary;
}

TEST_F(ReportHtmlTest, ScoreTextsAreEscapedAndTheCheckMarkIsItsEntity)
{
    BuildReportFixture(FIXTURE_QUARTERS);
    // ANNA's slot 5 holds special 5, whose cell is the &radic; entity; the lab title in the same
    // row turns into a link.
    std::string check = Capture([] { return WriteScoreRowHtml(TEST_WINDOW, ANNA, 5); });
    EXPECT_NE(std::string::npos, check.find("<td width=60 align=right>\r\n&radic;\r\n</td>"));
    EXPECT_NE(std::string::npos, check.find("Lab: see <a href=\"http://www.lab.example.org\">"
                                            "www.lab.example.org</a>\r\n"));
    // KATE's slot 3 holds special 7, whose text "<i>" must come out escaped.
    std::string excused = Capture([] { return WriteScoreRowHtml(TEST_WINDOW, KATE, 3); });
    EXPECT_NE(std::string::npos, excused.find("\r\n&lt;i&gt;\r\n"));
    // The footnote text is escaped and sits in the last cell of the row, a width-180 cell.
    std::string footnote = Capture([] { return WriteScoreRowHtml(TEST_WINDOW, ANNA, 4); });
    EXPECT_NE(std::string::npos,
              footnote.find("<td width=180>\r\nRetake &lt;ok&gt;\r\n</td>\r\n\r\n</tr>"));
}

TEST_F(ReportHtmlTest, MissingRowsListOnlyWhatCountsAsMissing)
{
    BuildReportFixture(FIXTURE_QUARTERS);
    // Kate: pending and zero points are missing; a blank in Lab 2 (no points), Bonus (extra
    // credit), Final (exam), Participation (not graded) and Unscored (nobody scored) is not.
    std::string kate = Capture([] { return WriteMissingAssignmentRowsHtml(TEST_WINDOW, KATE); });
    // Only the two missing assignments produce rows.
    EXPECT_EQ(2u, Count(kate, "<tr>\r\n"));
    EXPECT_NE(std::string::npos, kate.find("HW 1: Cells&frasl;Tissues"));
    EXPECT_NE(std::string::npos, kate.find("HW 2 &lt;draft&gt;"));
    // "inc" is the cell for the pending code and Z is the zero-points special's text.
    EXPECT_NE(std::string::npos, kate.find("\r\ninc\r\n"));
    EXPECT_NE(std::string::npos, kate.find("\r\nZ\r\n"));
    // The count used elsewhere agrees with the rows written.
    EXPECT_EQ(CountMissingAssignments(KATE), 2);
    std::string sam = Capture([] { return WriteMissingAssignmentRowsHtml(TEST_WINDOW, SAM); });
    // With nothing missing, the writer puts out this single fixed row.
    EXPECT_EQ("<tr><td>\r\nNo missing assignments\r\n</td></tr>\r\n\r\n", sam);
}

TEST_F(ReportHtmlTest, AttendanceDatesWrapAfterSevenAndUnusedCodesSayNone)
{
    BuildReportFixture(FIXTURE_QUARTERS);
    std::string rows = Capture([] { return WriteAttendanceRowsHtml(TEST_WINDOW, ANNA); });
    // "Ab" on nine school days of the term: seven, then a row that starts with an empty cell.
    // The mark on a day without school and the one before the term are left out.
    EXPECT_EQ(0u, rows.find("<tr>\r\n<td align=left>\r\nAb\r\n</td>\r\n"
                            "<td width=20>\r\nNov\r\n</td>\r\n\r\n"
                            "<td width=20 align=right>\r\n9\r\n</td>\r\n"
                            "<td width=20></td>\r\n\r\n"));
    // Nine dates wrap exactly once.
    EXPECT_EQ(1u, Count(rows, "</tr>\r\n<tr><td></td>\r\n"));
    // Twelve date cells: nine for code 0, two for code 2 (days 76 and 83) and one for the <X>
    // code.
    EXPECT_EQ(12u, Count(rows, "<td width=20>\r\n"));
    EXPECT_EQ(std::string::npos, rows.find("align=right>\r\n14\r\n"));
    EXPECT_EQ(std::string::npos, rows.find("Sep"));
    // Exactly one code that has text is unused by ANNA, so one None.
    EXPECT_EQ(1u, Count(rows, "<td colspan=3>None</td>\r\n"));
    EXPECT_NE(std::string::npos, rows.find("<td align=left>\r\n&lt;X&gt;\r\n</td>\r\n"));
    // The last code shows one date: six empty columns of three cells close its row.
    std::string padding;
    for (int i = 0; i < 6; i++)
        padding += "<td width=20></td>\r\n<td width=20></td>\r\n<td width=20></td>\r\n\r\n";
    // A row has seven date columns of three cells each. The code with one date is padded with six
    // empty columns before its row ends and the separator row follows.
    EXPECT_NE(std::string::npos,
              rows.find(padding + "</tr>\r\n<tr><th colspan=25>&nbsp;</th>\r\n"));

    std::string kate = Capture([] { return WriteAttendanceRowsHtml(TEST_WINDOW, KATE); });
    // KATE has no marks, so each of the four codes with text says None.
    EXPECT_EQ(4u, Count(kate, "<td colspan=3>None</td>\r\n"));
}

TEST_F(ReportHtmlTest, AttendanceWithoutCodesClosesNoRowItNeverOpened)
{
    BuildReportFixture(FIXTURE_QUARTERS);
    // With every code's text cleared, no code row is opened.
    for (AttendanceCode& code : gAttendanceCodes)
        code.text[0] = 0;
    // Only the separator row is written, with no stray </tr> before it.
    EXPECT_EQ("<tr><th colspan=25>&nbsp;</th>\r\n",
              Capture([] { return WriteAttendanceRowsHtml(TEST_WINDOW, ANNA); }));
}

TEST_F(ReportHtmlTest, GradesSummaryWithAttendanceOnlyLeavesRowsOpen)
{
    BuildReportFixture(FIXTURE_SIX_TERMS);
    ASSERT_FALSE(gReportOptions & REPORT_GRADES_SUMMARY);
    std::string header = Capture([] { return WriteGradesSummaryHeaderHtml(TEST_WINDOW); });
    // Without grades summary the header has the term column and the attendance columns only. Like
    // the row below, it does not end with </tr>.
    EXPECT_EQ("<tr>\r\n<th width=210 align=left><b>\r\nTerm\r\n</b></th>\r\n\r\n"
              "<th colspan=2 align=center><b>\r\nAbsences\r\n</b></th>\r\n\r\n"
              "<th colspan=2 align=center><b>\r\nTardies\r\n</b></th>\r\n\r\n",
              header);
    // Student 0, term index 1: 20 and 10 tenths show as 2 absences and 1 tardy.
    std::string row = Capture([] { return WriteTermGradeRowHtml(TEST_WINDOW, 0, 1); });
    EXPECT_EQ("<tr>\r\n<td>\r\n2nd Term\r\n</td>\r\n\r\n"
              "<td width=45 align=right>\r\n2\r\n</td>\r\n<td width=25></td>\r\n\r\n"
              "<td width=40 align=right>\r\n1\r\n</td>\r\n<td width=30></td>\r\n\r\n",
              row);
}

TEST_F(ReportHtmlTest, OneTermClassHasNoTermNameAndASmallAttendanceTable)
{
    BuildReportFixture(FIXTURE_ONE_TERM);
    gIncludeStudentName = 1;
    std::string body = Body(WriteProgressSummaryHtml, 0);
    EXPECT_NE(std::string::npos, body.find("<tr><td colspan=6><b>\r\nArt\r\n</b></td></tr>"));
    // Tardies come before absences; 12 and 35 tenths show as 1.2 and 3.5.
    EXPECT_NE(std::string::npos,
              body.find("<table>\r\n<tr><td align=left width=80>\r\nTardies\r\n</td>\r\n\r\n"
                        "<td align=right>\r\n1.2\r\n</td></tr>\r\n\r\n"
                        "<tr><td align=left width=80>\r\nAbsences\r\n</td>\r\n\r\n"
                        "<td align=right>\r\n3.5\r\n</td></tr>\r\n\r\n"
                        "<tr><td height=10></td></tr></table>\r\n\r\n"));
    // Category weighting: the term row has the centred empty cell instead of points.
    EXPECT_NE(std::string::npos, body.find("<th colspan=4 align=center></th>\r\n"));
    // No comments at all: no comment table.
    EXPECT_EQ(std::string::npos, body.find("<table cellspacing=0>\r\n<tr><td width=720>"));

    // With only the grades summary, neither the attendance table nor an empty comment table
    // appears.
    gReportOptions = REPORT_GRADES_SUMMARY;
    std::string without = Body(WriteProgressSummaryHtml, 0);
    EXPECT_EQ(std::string::npos, without.find("Tardies"));
    EXPECT_EQ(std::string::npos, without.find("<table cellspacing=0>\r\n\r\n</table>"));
}

TEST_F(ReportHtmlTest, NameLineOnlyWhenAskedAndWithTheIdWhenShown)
{
    BuildReportFixture(FIXTURE_QUARTERS);
    gIncludeStudentName = 0;
    // With the switch off, neither KATE's name nor her escaped ID appears anywhere.
    std::string anonymous = Body(WriteProgressReportHtml, KATE);
    EXPECT_EQ(std::string::npos, anonymous.find("Brien"));
    EXPECT_EQ(std::string::npos, anonymous.find("A&amp;B"));
    gIncludeStudentName = 1;
    std::string named = Body(WriteProgressReportHtml, KATE);
    // The ID comes before the name on the name line, with & written as &amp;, / as &frasl; and '
    // as &#39;.
    EXPECT_NE(std::string::npos,
              named.find("<tr><td colspan=6><b>\r\nA&amp;B&frasl;2 O&#39;Brien, Kate\r\n"
                         "</b></td></tr>"));
    EXPECT_NE(std::string::npos,
              named.find("Grade 7 Science&frasl;Biology (Q2 &quot;Fall&quot;)\r\n</b></td>"));
}

TEST_F(ReportHtmlTest, MarkupThatWouldBeMalformedIsWrittenWellFormed)
{
    BuildReportFixture(FIXTURE_QUARTERS);
    gIncludeStudentName = 1;
    std::string progress = Body(WriteProgressReportHtml, ANNA);
    // Checks for a mismatched th/td pair, injected script and unescaped comment markup anywhere in
    // the progress body.
    EXPECT_EQ(std::string::npos, progress.find("<th width=30></td>"));
    EXPECT_EQ(std::string::npos, progress.find("<script"));
    EXPECT_EQ(std::string::npos, progress.find("<b>labs</b>"));
    EXPECT_NE(std::string::npos, progress.find("&lt;b&gt;labs&lt;&frasl;b&gt;"));
    std::string missing = Body(WriteMissingAssignmentsHtml, ANNA);
    // The missing-assignments body closes with a separator row right before </table>.
    EXPECT_NE(std::string::npos, missing.find("<tr><th colspan=9>&nbsp;</th></tr>\r\n</table>"));
    // The extra-credit row keeps its grade cells, empty.
    EXPECT_NE(std::string::npos,
              progress.find("Extra Credit\r\n</td>\r\n\r\n<td width=60 align=right>\r\n3\r\n"));
    // The row ends with an empty right-aligned cell and an empty left-aligned cell before </tr>.
    EXPECT_NE(std::string::npos,
              progress.find("<td align=right>\r\n\r\n</td>\r\n\r\n<td align=left>\r\n\r\n"
                            "</td>\r\n\r\n</tr>"));
}

TEST_F(ReportHtmlTest, FullEmailBufferEndsTheBodyWithWholeTextsOnly)
{
    BuildReportFixture(FIXTURE_QUARTERS);
    gIncludeStudentName = 1;
    std::string full = Body(WriteProgressReportHtml, ANNA);
    // The body must be long enough that the half-size room cuts through its middle.
    ASSERT_GT(full.size(), 2000u);
    // Rooms of 0, 1, half and one byte short of the full body.
    for (size_t room : {size_t(0), size_t(1), full.size() / 2, full.size() - 1}) {
        gEmailBufferMode = 1;
        // Leaves exactly room bytes free, keeping the last byte of the buffer for the terminator.
        gEmailBufferFill = static_cast<uint32_t>(EMAIL_BUFFER_SIZE - 1 - room);
        // Terminates at the start so the buffer holds a valid string before the body writes.
        gEmailBuffer[gEmailBufferFill] = 0;
        uint32_t start = gEmailBufferFill;
        // A body that does not fit returns 1. What it wrote must be no longer than the room and
        // must be a prefix of the full body, so it stops between whole texts.
        EXPECT_EQ(1, WriteProgressReportHtml(TEST_WINDOW, ANNA)) << room;
        std::string written(gEmailBuffer + start, gEmailBufferFill - start);
        EXPECT_LE(written.size(), room);
        EXPECT_EQ(full.substr(0, written.size()), written) << room;
        // Turns buffer mode off each pass, so the next pass and the final Body call write through
        // the normal capture.
        gEmailBufferMode = 0;
    }
    int result = -1;
    // After the overflows, a normal write still gives the full body with result 0, so no overflow
    // state was left behind.
    EXPECT_EQ(full, Body(WriteProgressReportHtml, ANNA, &result));
    EXPECT_EQ(0, result);
}

TEST_F(ReportHtmlTest, FailedFileWriteEndsEveryBodyWithOneMessage)
{
    BuildReportFixture(FIXTURE_QUARTERS);
    int (*const BODIES[])(OwnerWindow, int) = {WriteProgressReportHtml, WriteProgressSummaryHtml,
                                               WriteAttendanceReportHtml,
                                               WriteMissingAssignmentsHtml};
    for (auto body : BODIES) {
        TestPlatform().Reset();
        TestExports().Reset();
        // failWriteNumber 0 makes the first real write fail.
        TestExports().failWriteNumber = 0;
        TestExports().writeError = 39;
        OpenFile();
        // Text already waiting, so that the body's first write sends the buffer out.
        std::string pending(1000, 'p');
        ASSERT_EQ(0, WriteExportText(TEST_WINDOW, pending.c_str()));
        // Each body returns 1 after one message and one write attempt, so it stops at the first
        // failed write instead of reporting every later one.
        EXPECT_EQ(1, body(TEST_WINDOW, ANNA));
        EXPECT_EQ(1u, TestPlatform().messageBoxes.size());
        EXPECT_EQ(1u, TestExports().writeSizes.size());
    }
}

}  // namespace
