/*
 * Opens the 250-student roster, switches the window to a report view, records one report page's
 * drawing, and pulls student names out of those recorded texts. The roster is expected to be open
 * first, since the other helpers read its tables and the current layout.
 */
#include "tests/ui/report_view_fixture.h"

#include <gtest/gtest.h>

#include <set>

#include "app/model/class_tables.h"
#include "app/reports/page_setup_win32.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/ui/grid_layout.h"
#include "app/ui/grid_paint.h"
#include "tests/ui/class_fixture.h"

void OpenRosterClass(HWND window)
{
    OpenClassAt(window, ROSTER_CLASS);
    ApplyClassPageSettings(window);
    // ASSERT_EQ in a void helper only ends this function, so callers must check HasFatalFailure
    // themselves.
    ASSERT_EQ(CountStudents(), ROSTER_STUDENTS);
    ASSERT_EQ(gCurrentTerm, ROSTER_CURRENT_TERM);
}

void ShowReportView(HWND window, ViewMode view)
{
    gViewMode = view;
    // The layout is updated before the scroll bars because their ranges come from it.
    UpdateViewLayout(window);
    UpdateScrollBars(window);
    RepaintWindow(window);
}

PaintRecording RecordReportPage(int page)
{
    return RecordPaint([page](HDC dc) {
        // The clip covers the whole page of the layout in force.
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
        // A text is kept once for each time it is drawn, and texts that are not names are dropped.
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
    // For example, a page height of 1100, a 20-pixel line and margins of 50 each give (1100 - 200
    // - 100) / 20 = 40 rows.
    return (g.pageHeight - 10 * line - g.topMargin - g.bottomMargin) / line;
}
