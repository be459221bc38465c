// The report views page by page: the dispatch to the painter of the current view, what every
// painter shares (the metrics of the device in use, the clip test of a block, text placed at
// a stop), the heading of the class-list reports, and the page counts the screen's scroll
// range and printing take (Windows tree only).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "app/model/view_mode.h"
#include "app/reports/report_pages.h"

// The last page index of the current report view on the screen, kept by GetReportHeight.
extern int32_t gLastReportPage;

// The report metrics of the device whose layout gGridLayout holds: the screen's, or the
// printer's while printing.
ReportPageMetrics CurrentReportMetrics();

// The report page as it shows on screen, into the layout: the paper at the device's
// resolution, scaled by the page scale in use (PageSettingsInUse) and the layout's zoom; a
// page scale of 0 is repaired to 100.
void MeasureReportPage(HDC dc);
// The page margins at the device's resolution, into the layout: report views draw inside
// them, unscaled by zoom or page scale.
void MeasureReportMargins(HDC dc);

// The last page index of the current report view on the device in use, at least 0.
int GetLastReportPage();

// Height of all pages of the current report view on screen, for the scroll range; keeps the
// last page index in gLastReportPage.
int GetReportHeight();

// One page of the current report view into the DC, its top left at (left, top), drawing what
// meets clip: selects the report font, then the view's painter.
void PaintReportPage(HDC dc, const RECT& clip, int page, int left, int top);

// The heading of the class-list reports, eight lines from (x, y): the school in the title
// font, today's date, the subject with the term and the teacher.
void PaintClassListHeader(HDC dc, const RECT& clip, int x, int y);
const int CLASS_LIST_HEADER_LINES = 8;

// What the headings of the class-list and student reports share: the school in the title
// font on their first line, cut to the page's width (the report font selected afterwards),
// and the subject line, "  (" the current term ")" added when the class has more than one
// term.
void PaintReportTitle(HDC dc, int x, int y);
void FormatSubjectLine(char* text, size_t size);

// The report font's line height L, descent D and average character width A on the device in
// use: the units the painters lay their blocks out in.
struct ReportUnits {
    int L, D, A;
};
ReportUnits CurrentReportUnits();

// A horizontal rule of the reports from x1 to x2 at y, with the black pen, cut to clip.
void DrawReportRule(HDC dc, const RECT& clip, int x1, int x2, int y);

// A block whose top left is (x, y), height pixels high, meets the clip rectangle.
bool BlockMeetsClip(const RECT& clip, int x, int y, int height);

// Text drawn with its top left at (x, y), and text ending at right.
void DrawReportText(HDC dc, int x, int y, const char* text);
void DrawReportTextRight(HDC dc, int right, int y, const char* text);

// text cut to width pixels (with "..." when it had to be) into a buffer of size bytes.
void CutTextToWidth(HDC dc, const char* text, char* cut, size_t size, int width);

// The line that ends a list cut at the page's foot, one line high from (x, y): " ... and "
// the number of entries left out " more ...".
void DrawMoreLine(HDC dc, const RECT& clip, int x, int y, int more);
