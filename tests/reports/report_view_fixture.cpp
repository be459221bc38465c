/*
 * Test helpers that load a class file, lay out a report view on the fake screen, and read back
 * what a painted page drew. `ReadReportClass` is the shared path for the roster, fixture and
 * generated classes: it reads the file, takes the current term from the header, recounts grades
 * and attendance, and applies the class's page settings. `LayOutReportView` must run after a class
 * is read and before `RecordReportPage`, since painting uses the measured layout in `gGridLayout`.
 * The remaining helpers pick student names, lines and trimmed texts out of a `PaintRecording`.
 */
#include "tests/reports/report_view_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/drawing/device_layout.h"
#include "app/drawing/text_measure.h"
#include "app/model/calendar.h"
#include "app/model/class_file_win32.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"
#include "app/reports/page_setup_win32.h"
#include "app/reports/report_dispatch_win32.h"
#include "tests/common/tab_records.h"
#include "tests/model/fake_platform.h"

void ReportViewTest::SetUp()
{
    TestPlatform().Reset();
    InitPageSetup(nullptr);
    ResetToNewClass();
    gCurrentTerm = 0;
    gClassModified = 0;
}

void ReadReportClass(const char* path)
{
    CopyStringSafe(gClassPath, path);
    ASSERT_EQ(ReadClassFile(nullptr), 0) << path;
    // The current term is the high byte of `displayFlags`, so flags 0x0301 give term 3.
    gCurrentTerm = static_cast<int16_t>(gClassHeader.displayFlags >> 8);
    RecountScoresAndGrades();
    ComputeAttendanceTotals();
    ApplyClassPageSettings(nullptr);
}

void ReadRosterClass()
{
    ReadReportClass(ROSTER_CLASS);
    ASSERT_EQ(CountStudents(), ROSTER_STUDENTS);
    ASSERT_EQ(gCurrentTerm, ROSTER_CURRENT_TERM);
}

void ReadFixtureClass(const char* fileName)
{
    // Fixture paths are joined with a backslash under the directory macro, as in
    // `FIXTURE_DIR\name`.
    std::string path = std::string(FIXTURE_DIR "\\") + fileName;
    ReadReportClass(path.c_str());
}

void ReadGeneratedClass(const char* name)
{
    std::string path = std::string(REPORT_FIXTURE_DIR "\\") + name + ".tbk";
    ReadReportClass(path.c_str());
}

std::vector<Figure> ReadExpectedFigures(const char* name)
{
    return ReadTabRecords(std::string(REPORT_FIXTURE_DIR "\\") + name + ".expected");
}

std::vector<Figure> FiguresOf(const std::vector<Figure>& figures, const std::string& kind)
{
    std::vector<Figure> found;
    for (const Figure& figure : figures) {
        // Only records whose first field equals `kind` are kept, with that field dropped; empty
        // records are skipped.
        if (!figure.empty() && figure[0] == kind)
            found.emplace_back(figure.begin() + 1, figure.end());
    }
    return found;
}

void LayOutReportView(ViewMode view)
{
    gViewMode = view;
    HDC dc = GetDC(nullptr);
    // Fonts, layout, page and margins are all measured on the same screen DC, and the DC is
    // released only after the last measurement.
    CreateScreenFontSet(dc, 4);
    MeasureLayoutMetrics(dc);
    MeasureReportPage(dc);
    MeasureReportMargins(dc);
    ReleaseDC(nullptr, dc);
    // The scroll range's height, which keeps the last page index.
    GetReportHeight();
}

PaintRecording RecordReportPage(int page)
{
    return RecordPaint([page](HDC dc) {
        // The clip spans the whole page from the origin, so every part of the page is painted.
        RECT clip = {0, 0, gGridLayout.pageWidth, gGridLayout.pageHeight};
        PaintReportPage(dc, clip, page, 0, 0);
    });
}

std::vector<std::string> StudentNamesInTableOrder()
{
    std::vector<std::string> names;
    for (int s = 0; s < CountStudents(); s++)
        names.push_back(gStudents[s].name);
    return names;
}

std::vector<std::string> StudentNamesIn(const PaintRecording& page)
{
    std::vector<std::string> all = StudentNamesInTableOrder();
    std::set<std::string> names(all.begin(), all.end());
    std::vector<std::string> found;
    for (const RecordedText& text : page.texts) {
        // Only texts that equal a whole student name count, in paint order; a name painted twice
        // appears twice.
        if (names.count(text.text) != 0)
            found.push_back(text.text);
    }
    return found;
}

int MeasuredClassListRows(HDC dc)
{
    HGDIOBJ old = SelectObject(dc, gGridLayout.reportFont);
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    int line = metrics.tmHeight + metrics.tmExternalLeading;
    const GridLayout& g = gGridLayout;
    // Ten lines and both margins are reserved before dividing. For example, a page 1100 high with
    // 20-unit lines and margins of 50 gives (1100 - 200 - 100) / 20 = 40 rows.
    return (g.pageHeight - 10 * line - g.topMargin - g.bottomMargin) / line;
}

int ScreenTextWidth(const char* text)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, gGridLayout.reportFont);
    int width = GetTextWidth(dc, text);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return width;
}

std::vector<const RecordedText*> LineAt(const PaintRecording& page, int y)
{
    std::vector<const RecordedText*> line;
    for (const RecordedText& text : page.texts) {
        // Texts within one unit above or below `y` count as the same line.
        if (text.y >= y - 1 && text.y <= y + 1)
            line.push_back(&text);
    }
    // The stable sort keeps paint order for texts that start at the same `x`.
    std::stable_sort(line.begin(), line.end(),
                     [](const RecordedText* a, const RecordedText* b) { return a->x < b->x; });
    return line;
}

std::vector<std::string> TrimmedTexts(const std::vector<const RecordedText*>& texts)
{
    std::vector<std::string> trimmed;
    for (const RecordedText* text : texts) {
        size_t first = text->text.find_first_not_of(' ');
        // Texts made only of spaces are dropped rather than kept as empty strings.
        if (first == std::string::npos)
            continue;
        size_t last = text->text.find_last_not_of(' ');
        trimmed.push_back(text->text.substr(first, last - first + 1));
    }
    return trimmed;
}
