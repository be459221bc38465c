// Printing through File > Print and the report menus' print item, with the print dialog
// scripted to answer with a DC of the prefix's PostScript test printer. The pages go to a
// sink that draws each into an enhanced metafile on the printer DC, so every page is read
// back with its texts; one job goes to the real spooler and leaves a PostScript file that
// tests/tools/check_printout.py reads again with Ghostscript.
#include <gtest/gtest.h>
#include <windows.h>
#include <cderr.h>
#include <commdlg.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <map>
#include <cstdio>
#include <string>
#include <vector>

#include "app/model/calendar.h"
#include "app/model/class_file.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/platform.h"
#include "app/model/text_utils.h"
#include "app/reports/page_setup.h"
#include "app/reports/page_setup_win32.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/report_pages.h"
#include "app/reports/report_stats.h"
#include "app/resources/resource.h"
#include "app/ui/grid_layout.h"
#include "app/ui/grid_paint.h"
#include "app/ui/main_window.h"
#include "app/ui/printing.h"
#include "app/ui/selection.h"
#include "tests/model/class_file_sink.h"
#include "tests/model/class_pattern.h"
#include "tests/model/fake_platform.h"
#include "tests/reports/report_view_fixture.h"
#include "tests/ui/class_fixture.h"
#include "tests/ui/fake_ui_seams.h"
#include "tests/ui/print_capture.h"
#include "tests/ui/window_test.h"

namespace {

// What the print dialog was opened with.
struct DialogSeen {
    DWORD flags = 0;
    int from = 0;
    int to = 0;
    DWORD structSize = 0;
    HWND owner = nullptr;
    bool sharesHandles = false;
};

class PrintingTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CreateWindowUnderTest();
        ASSERT_NE(gPrintDlg.hDevMode, (HGLOBAL)nullptr) << "the test printer is missing";
        previousSink_ = SetPrintSink(&sink_);
    }

    void TearDown() override
    {
        SetPrintSink(previousSink_);
        WindowTest::TearDown();
    }

    // The dialog answers OK with the test printer; copies, flags and the range as given
    // (a range of 0 keeps the one the dialog was opened with).
    void AnswerPrintDialog(int copies = 1, DWORD flags = 0, int from = 0, int to = 0)
    {
        TestUiSeams().printDialogAnswer = [this, copies, flags, from, to](PRINTDLGA* dialog) {
            seen_.flags = dialog->Flags;
            seen_.from = dialog->nFromPage;
            seen_.to = dialog->nToPage;
            seen_.structSize = dialog->lStructSize;
            seen_.owner = dialog->hwndOwner;
            seen_.sharesHandles = dialog->hDevMode == gPageSetupDlg.hDevMode &&
                                  dialog->hDevNames == gPageSetupDlg.hDevNames;
            dialog->hDC = CreateTestPrinterDC(dialog->hDevMode, dialog->hDevNames);
            dialog->nCopies = static_cast<WORD>(copies);
            dialog->Flags |= flags;
            if (from != 0) {
                dialog->Flags |= PD_PAGENUMS;
                dialog->nFromPage = static_cast<WORD>(from);
                dialog->nToPage = static_cast<WORD>(to);
            }
            return TRUE;
        };
    }

    void Print() { SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDM_PRINT, 0), 0); }

    // The 9-point report font at the report scale on the test printer's DC, measured here:
    // its metrics and the widths of a compact date and of a listed date's step.
    struct PrinterFont {
        TEXTMETRICA metrics;
        SIZE date, step;
    };
    PrinterFont MeasurePrinterFont()
    {
        HDC printer = CreateTestPrinterDC(gPrintDlg.hDevMode, gPrintDlg.hDevNames);
        LOGFONTA font = {};
        font.lfHeight = -MulDiv(9, GetDeviceCaps(printer, LOGPIXELSY), 72) *
                        static_cast<int>(gReportScale) / 100;
        CopyStringSafe(font.lfFaceName, "Arial");
        HFONT handle = CreateFontIndirectA(&font);
        SelectObject(printer, handle);
        PrinterFont measured;
        GetTextMetricsA(printer, &measured.metrics);
        GetTextExtentPoint32A(printer, "May 99", 6, &measured.date);
        GetTextExtentPoint32A(printer, "May 99       ", 13, &measured.step);
        DeleteDC(printer);
        DeleteObject(handle);
        return measured;
    }
    TEXTMETRICA PrinterFontMetrics() { return MeasurePrinterFont().metrics; }

    // Class-list rows on a page of the test printer: the printable height less ten lines and
    // the page offsets.
    int PrinterRowsPerPage()
    {
        TEXTMETRICA metrics = PrinterFontMetrics();
        HDC printer = CreateTestPrinterDC(gPrintDlg.hDevMode, gPrintDlg.hDevNames);
        int dotsY = GetDeviceCaps(printer, LOGPIXELSY);
        int height = GetDeviceCaps(printer, VERTRES);
        DeleteDC(printer);
        int line = metrics.tmHeight + metrics.tmExternalLeading;
        int top = dotsY * gPageGeometry.top / 1000;
        int bottom = dotsY * gPageGeometry.bottom / 1000;
        return (height - 10 * line - top - bottom) / line;
    }

    // The report metrics of the test printer's page, measured here: the page, the report
    // font's lines, characters and compact dates, the page offsets.
    ReportPageMetrics PrinterReportMetrics()
    {
        PrinterFont font = MeasurePrinterFont();
        HDC printer = CreateTestPrinterDC(gPrintDlg.hDevMode, gPrintDlg.hDevNames);
        int dotsX = GetDeviceCaps(printer, LOGPIXELSX);
        int dotsY = GetDeviceCaps(printer, LOGPIXELSY);
        ReportPageMetrics m = {GetDeviceCaps(printer, HORZRES),
                               GetDeviceCaps(printer, VERTRES),
                               font.metrics.tmHeight + font.metrics.tmExternalLeading,
                               font.metrics.tmAveCharWidth,
                               dotsX * gPageGeometry.left / 1000,
                               dotsY * gPageGeometry.top / 1000,
                               dotsX * gPageGeometry.right / 1000,
                               dotsY * gPageGeometry.bottom / 1000,
                               font.metrics.tmDescent,
                               font.date.cx,
                               font.step.cx};
        DeleteDC(printer);
        return m;
    }

    // The area of a printed page that reports may fill, in the printer's pixels: right of
    // the left margin, between the top and bottom margins, and no further right than the
    // printer prints.
    RECT PrintableArea()
    {
        HDC printer = CreateTestPrinterDC(gPrintDlg.hDevMode, gPrintDlg.hDevNames);
        int dotsX = GetDeviceCaps(printer, LOGPIXELSX);
        int dotsY = GetDeviceCaps(printer, LOGPIXELSY);
        RECT content = {dotsX * gPageGeometry.left / 1000, dotsY * gPageGeometry.top / 1000,
                        GetDeviceCaps(printer, HORZRES),
                        GetDeviceCaps(printer, VERTRES) - dotsY * gPageGeometry.bottom / 1000};
        DeleteDC(printer);
        return content;
    }

    // Every text of every page received on the printable area.
    void ExpectTextsOnThePrintableArea()
    {
        RECT content = PrintableArea();
        int height = PrinterFontMetrics().tmHeight;
        for (size_t p = 0; p < sink_.pages.size(); p++) {
            for (const RecordedText& text : sink_.pages[p].texts) {
                SCOPED_TRACE("page " + std::to_string(p) + ": \"" + text.text + "\"");
                EXPECT_GE(text.x, content.left);
                EXPECT_GE(text.y, content.top);
                EXPECT_LE(text.Right(), content.right);
                EXPECT_LE(text.y + height, content.bottom);
            }
        }
    }

    // The first student's name on each page received ("" for a page without one).
    std::vector<std::string> FirstNames()
    {
        std::vector<std::string> first;
        for (const PaintRecording& page : sink_.pages) {
            std::vector<std::string> names = StudentNamesIn(page);
            first.push_back(names.empty() ? "" : names[0]);
        }
        return first;
    }

    std::vector<std::string> AllNames()
    {
        std::vector<std::string> all;
        for (const PaintRecording& page : sink_.pages) {
            std::vector<std::string> names = StudentNamesIn(page);
            all.insert(all.end(), names.begin(), names.end());
        }
        return all;
    }

    MetafileSink sink_;
    DialogSeen seen_;
    PrintSink* previousSink_ = nullptr;
};

int ClassListPages(int students, int rows, bool breakdown)
{
    int pages = (students + rows - 1) / rows;
    int lastRows = students - (pages - 1) * rows;
    if (breakdown && lastRows + 6 > rows)
        pages++;
    return pages;
}

// The printout breaks its pages by the printer's own metrics: every student once, in table
// order, on as many pages as the printer's rows allow, none blank; the screen's layout is
// back afterwards.
TEST_F(PrintingTest, ClassGradesPrintsEveryStudentOnceOnThePrintersPages)
{
    OpenRosterClass(window_);
    ShowReportView(window_, VIEW_CLASS_GRADES);
    GridLayout screen = gGridLayout;
    int screenLast = GetLastReportPage();
    HDC dc = GetDC(window_);
    int screenRows = MeasuredClassListRows(dc);
    ReleaseDC(window_, dc);
    int printerRows = PrinterRowsPerPage();
    // The printer's 9-point font and printable page give other page breaks than the screen's.
    ASSERT_NE(printerRows, screenRows);

    AnswerPrintDialog();
    Print();
    EXPECT_EQ(TestUiSeams().printDialogs, 1);
    EXPECT_EQ(seen_.structSize, PRINT_DIALOG_SIZE);
    EXPECT_EQ(seen_.owner, window_);
    EXPECT_TRUE(seen_.sharesHandles);
    EXPECT_EQ(seen_.flags & (PD_RETURNDC | PD_NOSELECTION | PD_PAGENUMS),
              static_cast<DWORD>(PD_RETURNDC | PD_NOSELECTION));
    EXPECT_EQ(seen_.from, 1);
    EXPECT_EQ(seen_.to, screenLast + 1);
    EXPECT_EQ(sink_.jobs, 1);
    EXPECT_EQ(sink_.ended, 1);
    char title[256];
    GetWindowTextA(window_, title, sizeof title);
    EXPECT_EQ(sink_.jobName, title);

    ASSERT_EQ(static_cast<int>(sink_.pages.size()),
              ClassListPages(ROSTER_STUDENTS, printerRows, true));
    EXPECT_EQ(AllNames(), StudentNamesInTableOrder());
    for (size_t p = 0; p < sink_.pages.size(); p++) {
        EXPECT_TRUE(sink_.pages[p].Has("Lakeside High School")) << p;
        size_t names = StudentNamesIn(sink_.pages[p]).size();
        if (p + 2 < sink_.pages.size()) {
            EXPECT_EQ(names, static_cast<size_t>(printerRows)) << p;
        }
    }
    EXPECT_TRUE(sink_.pages.back().Has("Breakdown by grade for 2nd Quarter:"));

    EXPECT_EQ(gPrinting, 0u);
    EXPECT_EQ(gGridLayout.reportFont, screen.reportFont);
    EXPECT_EQ(gGridLayout.lineHeight, screen.lineHeight);
    EXPECT_EQ(gGridLayout.pageHeight, screen.pageHeight);
    EXPECT_EQ(gGridLayout.topMargin, screen.topMargin);
    EXPECT_EQ(GetLastReportPage(), screenLast);
}

// The report menu's print item starts the dialog at the pages of the view; page numbers
// chosen in the dialog are the screen's, and the printout prints the pages that hold the
// same students.
TEST_F(PrintingTest, APageRangePrintsTheStudentsOfThoseScreenPages)
{
    OpenRosterClass(window_);
    ShowReportView(window_, VIEW_CLASS_GRADES);
    HDC dc = GetDC(window_);
    int screenRows = MeasuredClassListRows(dc);
    ReleaseDC(window_, dc);
    int printerRows = PrinterRowsPerPage();

    gContextMenuY = gGridLayout.pageHeight + 10;   // a click on the second page
    AnswerPrintDialog();
    PrintFromReportMenu(window_);
    EXPECT_TRUE(seen_.flags & PD_PAGENUMS);
    EXPECT_EQ(seen_.from, 1);
    EXPECT_EQ(seen_.to, GetLastReportPage() + 1);
    EXPECT_EQ(AllNames(), StudentNamesInTableOrder());

    // Screen page 3 only.
    sink_.pages.clear();
    AnswerPrintDialog(1, 0, 3, 3);
    Print();
    int firstStudent = 2 * screenRows, lastStudent = 3 * screenRows - 1;
    int firstPage = firstStudent / printerRows, lastPage = lastStudent / printerRows;
    ASSERT_EQ(static_cast<int>(sink_.pages.size()), lastPage - firstPage + 1);
    std::vector<std::string> all = StudentNamesInTableOrder();
    int stop = std::min(ROSTER_STUDENTS, (lastPage + 1) * printerRows);
    EXPECT_EQ(AllNames(),
              std::vector<std::string>(all.begin() + firstPage * printerRows, all.begin() + stop));
}

// Copies are made once, by the program: collated the whole range again, else each page in a
// row; a count the dialog left in the DEVMODE for the driver is made by the program too, and
// the driver is set to one copy.
TEST_F(PrintingTest, CopiesAreMadeOnceAndCollatedAsAsked)
{
    OpenRosterClass(window_);
    ShowReportView(window_, VIEW_CLASS_GRADES);
    AnswerPrintDialog(1);
    Print();
    std::vector<std::string> single = FirstNames();
    ASSERT_GE(single.size(), 3u);

    auto repeated = [&single](int copies, bool collate) {
        std::vector<std::string> pages;
        if (collate) {
            for (int c = 0; c < copies; c++)
                pages.insert(pages.end(), single.begin(), single.end());
        } else {
            for (const std::string& page : single)
                pages.insert(pages.end(), copies, page);
        }
        return pages;
    };

    sink_.pages.clear();
    AnswerPrintDialog(2, PD_COLLATE);
    Print();
    EXPECT_EQ(FirstNames(), repeated(2, true));

    sink_.pages.clear();
    AnswerPrintDialog(2, 0);
    Print();
    EXPECT_EQ(FirstNames(), repeated(2, false));

    // The count in the DEVMODE, collated there.
    DEVMODEA* mode = static_cast<DEVMODEA*>(GlobalLock(gPrintDlg.hDevMode));
    mode->dmFields |= DM_COPIES | DM_COLLATE;
    mode->dmCopies = 3;
    mode->dmCollate = DMCOLLATE_TRUE;
    GlobalUnlock(gPrintDlg.hDevMode);
    sink_.pages.clear();
    AnswerPrintDialog(1, 0);
    Print();
    EXPECT_EQ(FirstNames(), repeated(3, true));
    mode = static_cast<DEVMODEA*>(GlobalLock(gPrintDlg.hDevMode));
    EXPECT_EQ(mode->dmCopies, 1);
    GlobalUnlock(gPrintDlg.hDevMode);
}

// The gradebook prints the named students and assignments, the student rows again on every
// page of columns; with an assignment selected only that column, on one page.
TEST_F(PrintingTest, GradebookPrintsTheGridAndASelectedColumnAlone)
{
    OpenFixtureClass(window_, ALGEBRA_CLASS);
    AnswerPrintDialog();
    Print();
    ASSERT_GE(sink_.pages.size(), 1u);
    for (const PaintRecording& page : sink_.pages) {
        EXPECT_TRUE(page.Has("Alvarez, Maria"));
        EXPECT_TRUE(page.Has("Quinn, Harper"));
    }
    for (const char* name : {"Chapter 1 Quiz", "Homework 1", "Homework 2", "Chapter 2 Test",
                             "Homework 3"}) {
        int found = 0;
        for (const PaintRecording& page : sink_.pages)
            found += static_cast<int>(page.Find(name).size());
        EXPECT_EQ(found, 1) << name;
    }

    sink_.pages.clear();
    gSelectedAssignment = 3;
    AnswerPrintDialog();
    Print();
    EXPECT_EQ(gPrintSelection, 3);
    ASSERT_EQ(sink_.pages.size(), 1u);
    EXPECT_TRUE(sink_.pages[0].Has("Chapter 2 Test"));
    EXPECT_TRUE(sink_.pages[0].Has("Alvarez, Maria"));
    EXPECT_FALSE(sink_.pages[0].Has("Chapter 1 Quiz"));
    EXPECT_FALSE(sink_.pages[0].Has("Homework 3"));
    gSelectedAssignment = -1;
}

// With the whole grid in view, the dialog starts at the first page and ends at the last page
// of the grid cut into pages of the screen's size, counted the same 1-based way; with a
// column selected, one page.
TEST_F(PrintingTest, TheGridsRangeCoversTheVisiblePages)
{
    OpenFixtureClass(window_, ALGEBRA_CLASS);
    const GridLayout& g = gGridLayout;
    HDC dc = GetDC(window_);
    int dotsY = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(window_, dc);
    int offsets = dotsY * (gPageGeometry.left + gPageGeometry.right) / 1000;
    int columnsPerPage = (g.pageWidth - g.leftColumnWidth - offsets) / g.columnWidth;
    ASSERT_GT(columnsPerPage, 0);
    int lastColumn = 6;   // the last named assignment
    ASSERT_LT(gScrollState.columnsThatFit, 150);
    AnswerPrintDialog();
    Print();
    EXPECT_EQ(seen_.from, 1);
    EXPECT_EQ(seen_.to, lastColumn / columnsPerPage + 1);

    gSelectedAssignment = 2;
    AnswerPrintDialog();
    Print();
    EXPECT_EQ(seen_.from, 1);
    EXPECT_EQ(seen_.to, 1);
    gSelectedAssignment = -1;
}

TEST_F(PrintingTest, SeatingChartPrintsOnOnePage)
{
    OpenFixtureClass(window_, ALGEBRA_CLASS);
    gViewMode = VIEW_SEATING_CHART;
    UpdateViewLayout(window_);
    AnswerPrintDialog();
    Print();
    ASSERT_EQ(sink_.pages.size(), 1u);
    // Seats show the first name over the last.
    EXPECT_TRUE(sink_.pages[0].Has("Maria"));
    EXPECT_TRUE(sink_.pages[0].Has("Alvarez"));
    EXPECT_TRUE(sink_.pages[0].Has("Kowalski"));
}

// A failing dialog shows its own error code captioned "Print" (the system has no text for
// the dialog's codes); no printer, or Cancel, says nothing.
TEST_F(PrintingTest, DialogFailuresAreShownButCancelIsNot)
{
    struct Case {
        DWORD error;
        bool shown;
    };
    for (const Case& c : {Case{0, false}, Case{PDERR_NODEFAULTPRN, false},
                          Case{CDERR_INITIALIZATION, true}}) {
        SCOPED_TRACE(c.error);
        TestPlatform().messageBoxes.clear();
        TestUiSeams().printDialogAnswer = nullptr;
        TestUiSeams().commonDialogError = c.error;
        Print();
        ASSERT_EQ(TestPlatform().messageBoxes.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(TestPlatform().messageBoxes[0].text,
                      "The dialog failed with error code 0x0002.");
            EXPECT_EQ(TestPlatform().messageBoxes[0].caption, "Print");
            EXPECT_EQ(TestPlatform().messageBoxes[0].flags, static_cast<unsigned>(MSGBOX_ICONSTOP));
        }
        EXPECT_EQ(sink_.jobs, 0);
    }
}

// A class whose page set-up holds numbers the page set-up never allows (margins of 0 and of
// 2^31, scales of 0 and 65535, orientations 0 and 7), opened with File > Open and printed:
// its settings come out in range, Page Setup is offered them in range, and the printout
// lists every student once, every text on the printable area of the paper.
TEST_F(PrintingTest, ExtremePageSettingsOfAClassFilePrintOnThePaper)
{
    const uint32_t HUGE_MARGIN = 0x80000000u;
    const PageSettings extremes[] = {{0, 0, 0, 0, 0, 0},
                                     {65535, 7, HUGE_MARGIN, HUGE_MARGIN, HUGE_MARGIN,
                                      HUGE_MARGIN},
                                     {65535, 0, 0, HUGE_MARGIN, 0xFFFFFFFFu, 1}};
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + "tallowbrook extreme page " +
                             std::to_string(GetCurrentProcessId()) + ".tbk";
    for (const PageSettings& stored : extremes) {
        SCOPED_TRACE(std::to_string(stored.scale) + " " + std::to_string(stored.orientation) +
                     " " + std::to_string(stored.left));
        OpenRosterClass(window_);
        gPageSettings = stored;
        ClassFileSinkToMemory file;
        ASSERT_TRUE(EncodeClassFile(&file));
        WriteFileBytes(path, file.data);
        gClassModified = 0;
        TestUiSeams().fileDialogAnswers.push_back(path);
        SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDM_OPEN, 0), 0);
        ASSERT_EQ(CountStudents(), ROSTER_STUDENTS);

        const PageSettings& opened = gPageSettings;
        EXPECT_EQ(opened.scale, 100);
        EXPECT_EQ(opened.orientation, 1);
        for (uint32_t margin : {opened.left, opened.top, opened.right, opened.bottom})
            EXPECT_LE(margin, 1000u + 1000u);
        EXPECT_EQ(gReportScale, 100u);

        ShowReportView(window_, VIEW_CLASS_GRADES);
        sink_.pages.clear();
        AnswerPrintDialog();
        Print();
        ASSERT_EQ(static_cast<int>(sink_.pages.size()),
                  ClassListPages(ROSTER_STUDENTS, PrinterRowsPerPage(), true));
        EXPECT_EQ(AllNames(), StudentNamesInTableOrder());
        ExpectTextsOnThePrintableArea();

        // What Page Setup is offered: the class's settings, in range.
        bool offered = false;
        TestUiSeams().pageSetupAnswer = [&](PAGESETUPDLGA* dialog) {
            offered = true;
            const RECT& margin = dialog->rtMargin;
            const RECT& minimum = dialog->rtMinMargin;
            EXPECT_GE(margin.left, minimum.left);
            EXPECT_GE(margin.top, minimum.top);
            for (LONG side : {margin.left, margin.top, margin.right, margin.bottom}) {
                EXPECT_GE(side, 0);
                EXPECT_LE(side, 2000);
            }
            DEVMODEA* mode = static_cast<DEVMODEA*>(GlobalLock(dialog->hDevMode));
            EXPECT_EQ(mode->dmOrientation, DMORIENT_PORTRAIT);
            GlobalUnlock(dialog->hDevMode);
            return FALSE;
        };
        SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDM_PAGE_SETUP, 0), 0);
        EXPECT_TRUE(offered);
        TestUiSeams().pageSetupAnswer = nullptr;
    }
    DeleteFileA(path.c_str());
}

// Class Grades and Attendance Summary of a six-term class with IDs and names, on portrait
// letter: the columns that do not fit the printable width go on to the page after, which
// lists the same students again; no text is drawn off the printable area, every column heading
// stands once on a page of each block of students, every student on each page of its block.
TEST_F(PrintingTest, WideClassListsContinueTheirColumnsOnTheFollowingPage)
{
    OpenGeneratedClass(window_, "summaries_six_year");
    ASSERT_EQ(gClassHeader.lastTermIndex, LAYOUT_SIX_TERMS);
    ASSERT_EQ(gClassHeader.displayFlags & (DISPLAY_SHOW_ID | DISPLAY_SHOW_NAME),
              DISPLAY_SHOW_ID | DISPLAY_SHOW_NAME);
    ASSERT_EQ(gPageGeometry.paperWidth, 8500);
    gReportOptions |= REPORT_ALL_TERM_GRADES | REPORT_SEMESTER_GRADES | REPORT_YEAR_GRADE;
    struct Case {
        ViewMode view;
        std::vector<std::string> headings;
    };
    const Case cases[] = {
        {VIEW_CLASS_GRADES,
         {"1st Term", "2nd Term", "3rd Term", "1st Semester", "Final Exam", "Year"}},
        {VIEW_ATTENDANCE_SUMMARY, {"1st Term", "2nd Term", "3rd Term", "1st Semester", "Year"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("view " + std::to_string(c.view));
        ShowReportView(window_, c.view);
        sink_.pages.clear();
        AnswerPrintDialog();
        Print();
        ASSERT_EQ(sink_.pages.size(), 2u);
        ExpectTextsOnThePrintableArea();
        std::vector<std::string> headings;
        for (const PaintRecording& page : sink_.pages) {
            EXPECT_EQ(StudentNamesIn(page), StudentNamesInTableOrder());
            for (const std::string& heading : c.headings) {
                if (page.Has(heading))
                    headings.push_back(heading);
            }
        }
        EXPECT_EQ(headings, c.headings);
    }
}

// The roster cut to count students, with categories graded categories in the current term
// and letter grades shown, in the Class Summary with the breakdown by grade.
void ShowClassSummaryOf(HWND window, int count, int categories)
{
    OpenRosterClass(window);
    for (int s = count; s < MAX_STUDENTS; s++)
        ClearStudentSlot(s);
    CategorySet& set = gCategorySets[gCurrentTerm];
    for (int c = 0; c < CATEGORY_FINAL_EXAMS; c++) {
        snprintf(set.categories[c].name, sizeof set.categories[c].name, "Unit %d", c + 1);
        if (c >= categories)
            set.categories[c].name[0] = 0;
        set.categories[c].weight = 10;
    }
    gClassHeader.finalExamWeight = 0;
    gClassHeader.displayFlags |= DISPLAY_SHOW_LETTERS | DISPLAY_SHOW_ID | DISPLAY_SHOW_NAME;
    gReportOptions |= REPORT_CLASS_BREAKDOWN;
    RecountScoresAndGrades();
    ShowReportView(window, VIEW_CLASS_SUMMARY);
}

// The Class Summary printed with the printer's rows: a wide report whose last block of
// students has no room for the breakdown by grade prints it once, on one page of its own
// after the pages across, so that no page is blank; the neighbours: the breakdown below the
// last rows, and a report one page across. Every page shows the heading and every page but
// the breakdown's lists the students of its block, each on every page across.
TEST_F(PrintingTest, ClassSummaryPrintsTheBreakdownOnceAndNoBlankPage)
{
    struct Case {
        int lastRowsLess;   // the last block's rows: the printer's rows less this
        int categories;
        bool ownPage;
        bool across;
    };
    const Case cases[] = {{2, 7, true, true}, {6, 7, false, true}, {2, 1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.categories) + " categories, the last block " +
                     std::to_string(c.lastRowsLess) + " rows short");
        OpenRosterClass(window_);
        int rows = PrinterRowsPerPage();
        int students = 2 * rows - c.lastRowsLess;
        ShowClassSummaryOf(window_, students, c.categories);
        ASSERT_EQ(CountStudents(), students);
        std::vector<std::string> names = StudentNamesInTableOrder();
        sink_.pages.clear();
        AnswerPrintDialog();
        Print();

        // The pages across: those that list the first block's students.
        std::vector<std::string> firstBlock(names.begin(), names.begin() + rows);
        int across = 0;
        while (across < static_cast<int>(sink_.pages.size()) &&
               StudentNamesIn(sink_.pages[across]) == firstBlock)
            across++;
        EXPECT_EQ(across > 1, c.across) << across;
        ASSERT_EQ(static_cast<int>(sink_.pages.size()), 2 * across + (c.ownPage ? 1 : 0));
        std::vector<std::string> secondBlock(names.begin() + rows, names.end());
        std::string breakdown = std::string("Breakdown by grade for ") + gTermNames[gCurrentTerm];
        for (size_t p = 0; p < sink_.pages.size(); p++) {
            SCOPED_TRACE("page " + std::to_string(p));
            const PaintRecording& page = sink_.pages[p];
            bool last = p + 1 == sink_.pages.size();
            EXPECT_TRUE(page.Has("Lakeside High School"));
            bool hasBreakdown = false;
            for (const RecordedText& text : page.texts)
                hasBreakdown = hasBreakdown || text.text.rfind(breakdown, 0) == 0;
            EXPECT_EQ(hasBreakdown, last);
            if (c.ownPage && last)
                EXPECT_TRUE(StudentNamesIn(page).empty());
            else
                EXPECT_EQ(StudentNamesIn(page), p < size_t(across) ? firstBlock : secondBlock);
        }
        ExpectTextsOnThePrintableArea();
    }
}

// A page range of a wide Class Summary prints what those screen pages hold: the printer's
// blocks of the same students, each with all its pages across, and no other page.
TEST_F(PrintingTest, AClassSummaryPageRangePrintsThePagesOfItsStudentsOnly)
{
    ShowClassSummaryOf(window_, ROSTER_STUDENTS, 7);
    HDC dc = GetDC(window_);
    int screenRows = MeasuredClassListRows(dc);
    ReleaseDC(window_, dc);
    int screenAcross = CountClassSummaryPages(CurrentReportMetrics()).pagesAcross;
    int printerRows = PrinterRowsPerPage();
    ASSERT_GT(screenAcross, 1);
    ASSERT_LT(2 * screenRows, ROSTER_STUDENTS);
    std::vector<std::string> all = StudentNamesInTableOrder();
    AnswerPrintDialog();
    Print();
    int printerAcross = 0;
    std::vector<std::string> firstBlock(all.begin(), all.begin() + printerRows);
    while (printerAcross < static_cast<int>(sink_.pages.size()) &&
           StudentNamesIn(sink_.pages[printerAcross]) == firstBlock)
        printerAcross++;
    ASSERT_GT(printerAcross, 1);

    // The screen's second block: its last page across alone.
    sink_.pages.clear();
    AnswerPrintDialog(1, 0, 2 * screenAcross, 2 * screenAcross);
    Print();
    int firstBlockPrinted = screenRows / printerRows;
    int lastBlockPrinted = (2 * screenRows - 1) / printerRows;
    ASSERT_EQ(static_cast<int>(sink_.pages.size()),
              (lastBlockPrinted - firstBlockPrinted + 1) * printerAcross);
    for (size_t p = 0; p < sink_.pages.size(); p++) {
        SCOPED_TRACE("page " + std::to_string(p));
        int block = firstBlockPrinted + static_cast<int>(p) / printerAcross;
        int end = std::min((block + 1) * printerRows, ROSTER_STUDENTS);
        EXPECT_EQ(StudentNamesIn(sink_.pages[p]),
                  std::vector<std::string>(all.begin() + block * printerRows, all.begin() + end));
    }
}

// A spooler call that fails cancels the job and says so under the job's name, with the
// system's text for its error: nothing of a cut printout is printed, and nothing is said
// to have been. The message is up once the screen's fonts and page are back, so that the
// window repaints behind it as it was. A dialog that gives no printer DC is said aloud too.
TEST_F(PrintingTest, AFailingJobIsCancelledAndSaidAloud)
{
    OpenRosterClass(window_);
    ShowReportView(window_, VIEW_CLASS_GRADES);
    const GridLayout screen = gGridLayout;
    int boxesUp = 0;
    TestPlatform().whileBoxIsUp = [&](const FakePlatform::MessageBoxCall&) {
        boxesUp++;
        const GridLayout& g = gGridLayout;
        EXPECT_EQ(gPrinting, 0u);
        EXPECT_EQ(g.reportFont, screen.reportFont);
        EXPECT_EQ(g.titleFont, screen.titleFont);
        EXPECT_EQ(g.pageWidth, screen.pageWidth);
        EXPECT_EQ(g.pageHeight, screen.pageHeight);
        EXPECT_EQ(g.lineHeight, screen.lineHeight);
        EXPECT_EQ(g.topMargin, screen.topMargin);
        EXPECT_EQ(g.leftMargin, screen.leftMargin);
    };
    char title[256];
    GetWindowTextA(window_, title, sizeof title);
    char systemText[256] = "";
    ASSERT_TRUE(CurrentPlatform().GetErrorText(ERROR_OUT_OF_PAPER, systemText, sizeof systemText));
    TrimWhiteSpace(systemText);
    struct Case {
        MetafileSink::Call call;
        int occurrence;
        DWORD error;
        int aborted;
        const char* text;   // null: the system's text for the error
    };
    const Case cases[] = {
        {MetafileSink::START_JOB, 1, ERROR_OUT_OF_PAPER, 0, nullptr},
        {MetafileSink::START_PAGE, 2, ERROR_OUT_OF_PAPER, 1, nullptr},
        {MetafileSink::END_PAGE, 1, ERROR_OUT_OF_PAPER, 1, nullptr},
        {MetafileSink::END_PAGE, 3, 0, 1, "The printer reported an error."},
        {MetafileSink::END_JOB, 1, ERROR_OUT_OF_PAPER, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.call) + " #" + std::to_string(c.occurrence));
        MetafileSink failing;
        failing.FailAt(c.call, c.occurrence, c.error);
        SetPrintSink(&failing);
        TestPlatform().messageBoxes.clear();
        AnswerPrintDialog();
        Print();
        EXPECT_EQ(failing.aborted, c.aborted);
        EXPECT_EQ(failing.ended, 0);
        if (c.call != MetafileSink::END_JOB) {
            EXPECT_TRUE(failing.pages.empty());
        }
        ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
        const auto& shown = TestPlatform().messageBoxes[0];
        EXPECT_EQ(shown.caption, title);
        EXPECT_EQ(shown.flags, static_cast<unsigned>(MSGBOX_ICONSTOP));
        std::string expected = c.text != nullptr ? c.text : systemText;
        EXPECT_EQ(shown.text, expected + "\n\nThe printout has been cancelled.");
        EXPECT_EQ(gPrinting, 0u);
    }
    EXPECT_EQ(boxesUp, static_cast<int>(std::size(cases)));
    TestPlatform().whileBoxIsUp = nullptr;
    SetPrintSink(&sink_);

    // The dialog said OK but gave no printer DC.
    TestPlatform().messageBoxes.clear();
    TestUiSeams().printDialogAnswer = [](PRINTDLGA* dialog) {
        dialog->hDC = nullptr;
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return TRUE;
    };
    Print();
    EXPECT_EQ(sink_.jobs, 0);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    EXPECT_EQ(TestPlatform().messageBoxes[0].caption, title);
    EXPECT_NE(TestPlatform().messageBoxes[0].text.find("The printout has been cancelled."),
              std::string::npos);
}

// With the same metrics the print loop draws each page exactly as the screen shows it on its
// desk: the same texts at the same places relative to the page, in every report view of one
// class.
TEST_F(PrintingTest, ScreenAndPrintLoopWithTheSameMetricsDrawTheSameTexts)
{
    OpenGeneratedClass(window_, PROGRESS_FIXTURE);
    for (int view = VIEW_CLASS_GRADES; view <= VIEW_MISSING_ASSIGNMENTS; view++) {
        SCOPED_TRACE("view " + std::to_string(view));
        ShowReportView(window_, static_cast<ViewMode>(view));
        sink_.pages.clear();
        HDC screenDC = GetDC(window_);
        PrintJob job = {};
        job.printer = screenDC;
        job.copies = 1;
        job.sink = &sink_;
        PrintReportPages(job);
        ReleaseDC(window_, screenDC);
        ASSERT_EQ(static_cast<int>(sink_.pages.size()), GetLastReportPage() + 1);

        const GridLayout& g = gGridLayout;
        ScrollState saved = gScrollState;
        int P = g.pageHeight, gap = g.pageGap;
        for (int p = 0; p < static_cast<int>(sink_.pages.size()); p++) {
            SCOPED_TRACE("page " + std::to_string(p));
            // Scroll the page to the top of the desk and paint one page's height.
            gScrollState.firstRow = p * P / gScrollState.verticalStep;
            gScrollState.rowsThatFit = P / gScrollState.verticalStep + 1;
            gScrollState.firstColumn = 0;
            int y0 = p * P - gScrollState.firstRow * gScrollState.verticalStep + gap;
            int x0 = gap;
            RECT paint = {0, 0, g.pageWidth + 2 * gap, y0 + P};
            PaintRecording desk = RecordPaint([&](HDC dc) { PaintReportPages(dc, paint); });
            RECT area = {x0, y0, x0 + g.pageWidth - gap, y0 + P - gap};
            std::vector<std::string> shown, printed;
            for (const RecordedText* text : desk.TextsIn(area))
                shown.push_back(text->text + "@" + std::to_string(text->x - x0) + "," +
                                std::to_string(text->y - y0));
            for (const RecordedText& text : sink_.pages[p].texts)
                printed.push_back(text.text + "@" + std::to_string(text.x) + "," +
                                  std::to_string(text.y));
            EXPECT_EQ(shown, printed);
            EXPECT_FALSE(printed.empty());
        }
        gScrollState = saved;
    }
}

// The real spooler: the PostScript test printer writes the job to a file. Its pages are
// counted here; tests/tools/check_printout.py reads the names back with Ghostscript.
TEST_F(PrintingTest, PostScriptPrintoutOfTheRoster)
{
    const char* output = PRINT_OUTPUT_DIR "\\class_grades_250.ps";
    DeleteFileA(output);
    SpoolerPrintSink spooler(output);
    SetPrintSink(&spooler);
    OpenRosterClass(window_);
    ShowReportView(window_, VIEW_CLASS_GRADES);
    int expected = ClassListPages(ROSTER_STUDENTS, PrinterRowsPerPage(), true);
    AnswerPrintDialog();
    Print();

    PostScriptPages printed = ReadPostScriptPages(output);
    ASSERT_GE(printed.pages, 0) << output;
    EXPECT_EQ(printed.pages, expected);
    EXPECT_NE(printed.trailer.find(std::to_string(expected)), std::string::npos)
        << printed.trailer;
}

// The wide Class Summary whose breakdown by grade takes a page of its own, through the real
// spooler, with its students' names beside it: tests/tools/check_summary_printout.py reads
// it back with Ghostscript.
TEST_F(PrintingTest, PostScriptPrintoutOfAWideClassSummary)
{
    const char* output = PRINT_OUTPUT_DIR "\\class_summary_wide.ps";
    DeleteFileA(output);
    SpoolerPrintSink spooler(output);
    SetPrintSink(&spooler);
    OpenRosterClass(window_);
    ShowClassSummaryOf(window_, 2 * PrinterRowsPerPage() - 2, 7);
    std::string names;
    for (const std::string& name : StudentNamesInTableOrder())
        names += name + "\n";
    WriteFileBytes(PRINT_OUTPUT_DIR "\\class_summary_wide.names",
                   std::vector<uint8_t>(names.begin(), names.end()));
    AnswerPrintDialog();
    Print();

    PostScriptPages printed = ReadPostScriptPages(output);
    ASSERT_GT(printed.pages, 2) << output;
    EXPECT_EQ(printed.pages % 2, 1) << "two blocks of pages across and the breakdown's page";
}

// The Student Scores report of the 30-student class with every block and the signature line
// on, through the real spooler: tests/tools/check_student_printout.py reads it back with
// Ghostscript. Each student's block of pages is counted here.
TEST_F(PrintingTest, PostScriptPrintoutOfStudentScores)
{
    const char* output = PRINT_OUTPUT_DIR "\\student_scores_30.ps";
    DeleteFileA(output);
    SpoolerPrintSink spooler(output);
    SetPrintSink(&spooler);
    OpenGeneratedClass(window_, PROGRESS_FIXTURE);
    ShowReportView(window_, VIEW_STUDENT_SCORES);
    ASSERT_EQ(gReportOptions & (REPORT_CATEGORY_SUMMARY | REPORT_GRADES_SUMMARY |
                                REPORT_ATTENDANCE_TOTALS | REPORT_SIGNATURE_LINE |
                                REPORT_STUDENT_COMMENTS),
              REPORT_CATEGORY_SUMMARY | REPORT_GRADES_SUMMARY | REPORT_ATTENDANCE_TOTALS |
                  REPORT_SIGNATURE_LINE | REPORT_STUDENT_COMMENTS);
    AnswerPrintDialog();
    Print();

    PostScriptPages printed = ReadPostScriptPages(output);
    ASSERT_GT(printed.pages, 0) << output;
    EXPECT_EQ(printed.pages % PROGRESS_STUDENTS, 0) << printed.pages;
}

// The class shown with few students, ten graded categories, every block below the score
// table (category and grades summaries with semester and year rows, the three comment parts)
// and the signature line, and all eight attendance codes named, the term running on to the
// year's end: the first student marked on every day of the term with the codes in turn, the
// second never, the third every other day with the first code; in the view, on landscape
// letter at the scale: more than a page's room for the blocks, or for the first student's
// dates, at the larger scales.
void ShowCrowdedStudentReport(HWND window, ViewMode view, int scale)
{
    OpenGeneratedClass(window, PROGRESS_FIXTURE);
    for (int s = 3; s < MAX_STUDENTS; s++)
        ClearStudentSlot(s);
    int term = gCurrentTerm;
    for (int c = 0; c < CATEGORY_FINAL_EXAMS; c++) {
        Category& category = gCategorySets[term].categories[c];
        if (category.name[0] == 0)
            snprintf(category.name, sizeof category.name, "Unit %d", c + 1);
        category.weight = 10;
    }
    gReportOptions |= REPORT_CATEGORY_SUMMARY | REPORT_GRADES_SUMMARY |
                      REPORT_ATTENDANCE_TOTALS | REPORT_SEMESTER_GRADES | REPORT_YEAR_GRADE |
                      REPORT_STUDENT_COMMENTS | REPORT_SIGNATURE_LINE;
    CopyStringSafe(gGlobalCommentBefore[term], "Before-the-term words.");
    CopyStringSafe(gGlobalCommentAfter[term], "After-the-term words.");
    for (int s = 0; s < 3; s++)
        snprintf(gStudentComments[s][term], sizeof gStudentComments[s][term],
                 "Note-for-student-%d.", s);
    for (int c = 0; c < MAX_ATTENDANCE_CODES; c++) {
        if (gAttendanceCodes[c].text[0] == 0)
            snprintf(gAttendanceCodes[c].text, sizeof gAttendanceCodes[c].text, "K%d", c + 1);
    }
    gTermDates[term].end = gTermDates[LastTermIndex()].end;
    uint32_t first = 0, last = 0;
    ASSERT_TRUE(GetTermDaySlots(term, &first, &last));
    int marked = 0;
    for (uint32_t day = first; day <= last; day++, marked++) {
        gAttendance[0][day] = static_cast<uint8_t>(marked % MAX_ATTENDANCE_CODES);
        gAttendance[1][day] = ATTENDANCE_NONE;
        gAttendance[2][day] = marked % 2 == 0 ? 0 : ATTENDANCE_NONE;
    }
    RecountScoresAndGrades();
    gPageSettings.orientation = 2;
    gPageSettings.scale = static_cast<uint16_t>(scale);
    ApplyClassPageSettings(window);
    ASSERT_EQ(gReportScale, static_cast<uint32_t>(scale));
    ShowReportView(window, view);
}

// The pages of a per-student report as drawn, one group a student: each page names one
// student, the students in table order, each on pages that follow one another.
std::vector<std::vector<const PaintRecording*>> PagesOfEachStudent(
    const std::vector<PaintRecording>& pages)
{
    std::vector<std::string> order = StudentNamesInTableOrder();
    std::vector<std::vector<const PaintRecording*>> groups(order.size());
    size_t student = 0;
    for (size_t p = 0; p < pages.size(); p++) {
        std::vector<std::string> names = StudentNamesIn(pages[p]);
        EXPECT_EQ(names.size(), 1u) << "page " << p;
        if (names.size() != 1)
            continue;
        if (names[0] != order[student] && student + 1 < order.size())
            student++;
        EXPECT_EQ(names[0], order[student]) << "page " << p;
        groups[student].push_back(&pages[p]);
    }
    for (size_t s = 0; s < groups.size(); s++)
        EXPECT_FALSE(groups[s].empty()) << order[s];
    return groups;
}

// Nothing of the page drawn below bottom: texts of the given height, and rules.
void ExpectNothingBelow(const PaintRecording& page, int bottom, int textHeight)
{
    for (const RecordedText& text : page.texts)
        EXPECT_LE(text.y + textHeight, bottom) << text.text;
    for (const RecordedLine& line : page.lines)
        EXPECT_LE(std::max(line.y1, line.y2), bottom);
}

// Every block of Student Scores or Student Summary stands on some page of each student, once
// and whole (the ten categories at the left of the category summary, the semester and year
// rows, the three comment parts), the signature on the student's last page only; nothing is
// drawn below bottom.
void ExpectEveryBlockOnSomePage(const std::vector<std::vector<const PaintRecording*>>& groups,
                                int left, int bottom, int textHeight)
{
    int term = gCurrentTerm;
    std::vector<std::string> categories;
    for (int c = 0; c < CATEGORY_FINAL_EXAMS; c++)
        categories.push_back(gCategorySets[term].categories[c].name);
    for (size_t s = 0; s < groups.size(); s++) {
        SCOPED_TRACE(gStudents[s].name);
        std::map<std::string, int> found;
        std::string note = "Note-for-student-" + std::to_string(s);
        for (size_t k = 0; k < groups[s].size(); k++) {
            SCOPED_TRACE("page " + std::to_string(k));
            const PaintRecording& page = *groups[s][k];
            EXPECT_EQ(page.Has("Signature "), k + 1 == groups[s].size());
            ExpectNothingBelow(page, bottom, textHeight);
            for (const RecordedText& text : page.texts) {
                for (const std::string& name : categories)
                    found[name] += text.text == name && text.x == left ? 1 : 0;
                for (const std::string& part :
                     {std::string("Percent"), std::string("1st Semester"),
                      std::string("2nd Semester"), std::string("Year Grade"),
                      std::string("Before-the-term"), std::string("After-the-term"), note})
                    found[part] += text.text.find(part) != std::string::npos ? 1 : 0;
            }
        }
        for (const auto& [what, count] : found)
            EXPECT_EQ(count, 1) << what;
    }
}

// The compact dates of each used code of the student's list in the current term, in code
// order ("Mon D", month first), "none" for a code without any.
std::vector<std::string> ExpectedAttendanceDates(int student)
{
    std::vector<std::string> dates;
    uint32_t first = 0, last = 0;
    GetTermDaySlots(gCurrentTerm, &first, &last);
    for (int code = 0; code < MAX_ATTENDANCE_CODES; code++) {
        if (gAttendanceCodes[code].text[0] == 0)
            continue;
        size_t before = dates.size();
        for (uint32_t day = first; day <= last; day++) {
            if (gNonSchoolDays[day] != 0 || gAttendance[student][day] != code)
                continue;
            CalendarTime time;
            Date1904ToSystemTime(gTermDates[0].start + day * SECONDS_PER_DAY, &time);
            dates.push_back(std::string(gMonthNames[time.month - 1]).substr(0, 3) + " " +
                            std::to_string(time.day));
        }
        if (dates.size() == before)
            dates.push_back("none");
    }
    return dates;
}

// Student Attendance: each student's dates read over his pages, below the list's heading
// (left of the totals), are his dates once each in code order; the codes' names stand at the
// left in code order, a code carried onto a further page named again at its top; the totals
// end the student's last page, on their own there when the list left no room; nothing is
// drawn below bottom.
void ExpectEveryDateOnSomePage(const std::vector<std::vector<const PaintRecording*>>& groups,
                               int left, int datesLeft, int bottom, int textHeight)
{
    std::vector<std::string> codes;
    for (const AttendanceCode& code : gAttendanceCodes) {
        if (code.text[0] != 0)
            codes.push_back(code.text);
    }
    for (size_t s = 0; s < groups.size(); s++) {
        SCOPED_TRACE(gStudents[s].name);
        std::vector<std::string> dates, labels;
        for (size_t k = 0; k < groups[s].size(); k++) {
            SCOPED_TRACE("page " + std::to_string(k));
            const PaintRecording& page = *groups[s][k];
            ExpectNothingBelow(page, bottom, textHeight);
            bool last = k + 1 == groups[s].size();
            EXPECT_EQ(page.Find("Tardies").size(), last ? 1u : 0u);
            EXPECT_EQ(page.Find("Absences").size(), last ? 1u : 0u);
            std::vector<const RecordedText*> heading = page.Find("Code");
            if (heading.empty()) {
                EXPECT_TRUE(last) << "a page without the list holds the totals alone";
                continue;
            }
            int top = heading[0]->y;
            std::vector<const RecordedText*> tardies = page.Find("Tardies");
            int totals = last && !tardies.empty() ? tardies[0]->y : INT_MAX;
            std::vector<const RecordedText*> items;
            int firstLine = INT_MAX, firstLabel = INT_MAX;
            for (const RecordedText& text : page.texts) {
                if (text.y <= top || text.y >= totals)
                    continue;
                if (text.x == left) {
                    if (labels.empty() || labels.back() != text.text)
                        labels.push_back(text.text);
                    firstLabel = std::min(firstLabel, text.y);
                } else if (text.x >= datesLeft) {
                    items.push_back(&text);
                    firstLine = std::min(firstLine, text.y);
                }
            }
            EXPECT_EQ(firstLabel, firstLine) << "the page's first line names its code";
            std::stable_sort(items.begin(), items.end(),
                             [](const RecordedText* a, const RecordedText* b) {
                                 return a->y != b->y ? a->y < b->y : a->x < b->x;
                             });
            // A month and its day, or "none".
            for (size_t i = 0; i < items.size(); i++) {
                std::string date = items[i]->text;
                if (date != "none" && i + 1 < items.size())
                    date += " " + items[++i]->text;
                dates.push_back(date);
            }
        }
        EXPECT_EQ(labels, codes);
        EXPECT_EQ(dates, ExpectedAttendanceDates(static_cast<int>(s)));
    }
}

// The per-student reports on landscape letter at several scales: what does not fit a page
// (the blocks below the score table, the summary's blocks, a long list of dates) goes on to
// further pages of the student, on screen and on the printer's pages alike; each counts its
// own pages from its own metrics, every page the count gives is drawn and holds what it
// should, and nothing is drawn past the last.
TEST_F(PrintingTest, StudentReportsCarryWhatDoesNotFitOntoFurtherPages)
{
    uint32_t dateOrder = gDateOrder;
    gDateOrder = 0;
    for (ViewMode view : {VIEW_STUDENT_SCORES, VIEW_STUDENT_SUMMARY, VIEW_STUDENT_ATTENDANCE}) {
        for (int scale : {100, 130, 150}) {
            SCOPED_TRACE("view " + std::to_string(view) + ", scale " + std::to_string(scale));
            ShowCrowdedStudentReport(window_, view, scale);
            ASSERT_EQ(CountStudents(), 3);
            auto expectContents = [view](const std::vector<std::vector<const PaintRecording*>>&
                                             groups,
                                         int left, int A, int bottom, int textHeight) {
                if (view == VIEW_STUDENT_ATTENDANCE)
                    ExpectEveryDateOnSomePage(groups, left, left + 10 * A, bottom, textHeight);
                else
                    ExpectEveryBlockOnSomePage(groups, left, bottom, textHeight);
            };

            std::vector<PaintRecording> screen;
            for (int p = 0; p <= GetLastReportPage(); p++)
                screen.push_back(RecordReportPage(p));
            EXPECT_TRUE(RecordReportPage(GetLastReportPage() + 1).texts.empty());
            HDC dc = GetDC(window_);
            TEXTMETRICA screenFont;
            HGDIOBJ old = SelectObject(dc, gGridLayout.reportFont);
            GetTextMetricsA(dc, &screenFont);
            SelectObject(dc, old);
            ReleaseDC(window_, dc);
            {
                SCOPED_TRACE("on screen");
                expectContents(PagesOfEachStudent(screen), gGridLayout.leftMargin,
                               gGridLayout.averageCharWidth,
                               gGridLayout.pageHeight - gGridLayout.bottomMargin,
                               screenFont.tmHeight);
            }

            sink_.pages.clear();
            AnswerPrintDialog();
            Print();
            ASSERT_EQ(static_cast<int>(sink_.pages.size()),
                      CountLastReportPage(PrinterReportMetrics(), view) + 1);
            ExpectTextsOnThePrintableArea();
            RECT area = PrintableArea();
            TEXTMETRICA printerFont = PrinterFontMetrics();
            SCOPED_TRACE("printed");
            std::vector<std::vector<const PaintRecording*>> printed =
                PagesOfEachStudent(sink_.pages);
            expectContents(printed, area.left, printerFont.tmAveCharWidth, area.bottom,
                           printerFont.tmHeight);
            if (scale != 150)
                continue;
            // What needs more than a page: the blocks below the table more than one of their
            // own, the summary's blocks; the first student's dates, not the second's "none".
            if (view == VIEW_STUDENT_ATTENDANCE) {
                EXPECT_GE(printed[0].size(), 2u);
                EXPECT_EQ(printed[1].size(), 1u);
                continue;
            }
            int rows = CountGradedAssignments();
            int printerRows = PrinterRowsPerPage();
            size_t least = view == VIEW_STUDENT_SCORES
                               ? static_cast<size_t>((rows + printerRows - 1) / printerRows + 2)
                               : 2;
            for (const std::vector<const PaintRecording*>& pages : printed)
                EXPECT_GE(pages.size(), least);
        }
    }
    gDateOrder = dateOrder;
}

// File > Page Setup goes through the window's seam: the dialog's answer is taken (here
// margins too wide, refused with the default ones), and a failing dialog shows its own error
// code captioned "Page Setup".
TEST_F(PrintingTest, PageSetupGoesThroughTheSeam)
{
    OpenFixtureClass(window_, ALGEBRA_CLASS);
    bool inches = !(gPageSetupDlg.Flags & PSD_INHUNDREDTHSOFMILLIMETERS);
    TestUiSeams().pageSetupAnswer = [inches](PAGESETUPDLGA* dialog) {
        dialog->rtMargin.left = inches ? 1600 : 4064;
        return TRUE;
    };
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDM_PAGE_SETUP, 0), 0);
    EXPECT_EQ(TestUiSeams().printDialogs, 1);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    EXPECT_EQ(TestPlatform().messageBoxes[0].text, MARGINS_TOO_WIDE_MESSAGE);
    EXPECT_EQ(gPageSettings.left, 1000u);

    TestPlatform().messageBoxes.clear();
    TestUiSeams().pageSetupAnswer = nullptr;
    TestUiSeams().commonDialogError = PDERR_PRINTERNOTFOUND;
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDM_PAGE_SETUP, 0), 0);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    EXPECT_EQ(TestPlatform().messageBoxes[0].text, "The dialog failed with error code 0x100B.");
    EXPECT_EQ(TestPlatform().messageBoxes[0].caption, "Page Setup");
}

}  // namespace
