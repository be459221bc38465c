/*
 * Prints whichever view the window shows. RunPrintCommand commits any edit and runs the print
 * dialog with a page range worked out from the view. It then swaps the grid layout to printer
 * fonts and metrics and sends the pages through a PrintSink: the spooler, or one installed by
 * SetPrintSink. Afterwards it restores the screen layout and reports any failure. Grids and the
 * seating chart are cut into blocks of rows and columns. Reports are painted page by page after
 * their screen page numbers are mapped onto the printer's.
 */
#include "app/ui/printing.h"

#include <cderr.h>

#include <cstring>
#include <functional>

#include "app/drawing/lines.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/platform.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/reports/multiple_class_report.h"
#include "app/reports/page_setup.h"
#include "app/reports/page_setup_win32.h"
#include "app/reports/print_pages.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/report_stats.h"
#include "app/ui/cell_editor.h"
#include "app/ui/grid_layout.h"
#include "app/ui/grid_paint.h"
#include "app/ui/main_window.h"
#include "app/ui/seating_chart.h"
#include "app/ui/selection.h"
#include "app/window_base/ui_seams.h"

// 1 only while pages are painted for the printer, between the font swap and its undoing.
uint32_t gPrinting;
// The assignment column printed alone, or -1 for the whole grid. Set from the selection at each
// print command.
int32_t gPrintSelection = -1;
// Client y of the report-menu click, used to choose the page range. A print that doesn't come from
// the menu resets it to 0, the window's top.
int32_t gContextMenuY;

namespace {

// Null unless a sink was installed. An installed sink replaces the spooler for every job.
PrintSink* gPrintSink;

// The print dialog keeps page numbers in WORDs, so ranges are clamped to this.
const WORD MAX_PRINT_PAGE = 65535;

// A job that failed, said under its name: the system's text for the error (a fixed text when
// it has none) and that the printout is cancelled, so that nobody takes a cut one for whole.
void ShowPrintFailure(HWND owner, const char* jobName, DWORD error)
{
    char text[400] = "";
    Platform& platform = CurrentPlatform();
    // An error of 0 has no system text, so it also takes the fixed text.
    if (error == 0 || !platform.GetErrorText(error, text, sizeof text))
        CopyStringSafe(text, "The printer reported an error.");
    // Trimmed so the trailing line break of the system text doesn't widen the gap before the
    // notice.
    TrimWhiteSpace(text);
    AppendStringSafe(text, "\n\nThe printout has been cancelled.");
    platform.ShowMessageBox(owner, text, jobName[0] != 0 ? jobName : "Print", MSGBOX_ICONSTOP);
}

// The pages of the gradebook or attendance grid on a page of the given size and offsets: the
// blocks of rows and columns, the padding of the attendance grid's first week (its columns
// count whole class weeks from the week of the term's first day) and the last row and
// column printed.
struct GridPrintShape {
    PageBlocks blocks;
    int pad;
    int lastRow;
    int lastColumn;   // counted with the padding
};

GridPrintShape MeasureGridPrint(int pageWidth, int pageHeight, int left, int top, int right,
                                int bottom)
{
    const GridLayout& g = gGridLayout;
    GridPrintShape shape;
    // Columns and rows that fit between the margins after the name column and the header. A page
    // 2400 wide with names 400, margins 100 each and columns 150 gives (2400-400-200)/150 = 12
    // columns.
    int columns = (pageWidth - g.leftColumnWidth - left - right) / MaxInt(g.columnWidth, 1);
    int rows = (pageHeight - g.headerHeight - top - bottom) / MaxInt(g.rowHeight, 1);
    shape.pad = 0;
    if (gViewMode == VIEW_ATTENDANCE) {
        // Attendance columns are rounded to whole class weeks. The printout counts positions from
        // the first week's start, padded by the class days before the term begins.
        columns = WholeWeekColumns(MaxInt(columns, 1), CountClassDaysPerWeek());
        shape.pad = CountClassDaysBeforeTermStart();
        shape.lastColumn = static_cast<int>(gLastColumn) + shape.pad;
    } else {
        shape.lastColumn = MaxInt(LastNamedAssignmentSlot(), 0);
    }
    shape.lastRow = MaxInt(LastNamedStudentSlot(), 0);
    shape.blocks = CutIntoPages(shape.lastRow, shape.lastColumn, rows, columns);
    // A lone printed column fits any page, so the selection's printout is one column block wide.
    if (gPrintSelection >= 0)
        shape.blocks.columnBlocks = 1;
    return shape;
}

// One page of the job after another, each drawn by paint into the DC the sink gives.
PrintOutcome SendPages(const PrintJob& job, int first, int last,
                       const std::function<void(HDC dc, int page)>& paint)
{
    // An empty range sends nothing and counts as success.
    if (first > last)
        return {};
    if (!job.sink->StartJob(job.printer, job.name))
        return {true, GetLastError()};
    DWORD error = 0;
    // The callback returns false after a failed StartPage or EndPage, and error keeps that call's
    // code.
    bool sent = ForEachPrintedPage(first, last, job.copies, job.collate, [&](int page) {
        HDC dc = job.sink->StartPage();
        if (dc == nullptr) {
            error = GetLastError();
            return false;
        }
        SelectObject(dc, gGridLayout.reportFont);
        paint(dc, page);
        if (job.sink->EndPage())
            return true;
        error = GetLastError();
        return false;
    });
    if (!sent) {
        // AbortDoc drops the job rather than ending it.
        job.sink->AbortJob();
        return {true, error};
    }
    if (!job.sink->EndJob())
        return {true, GetLastError()};
    return {};
}

// The pages of a job without a range, or the dialog's range cut to the last page.
void PagesToSend(const PrintJob& job, int lastPage, int* first, int* last)
{
    *first = 0;
    *last = lastPage;
    // Dialog pages count from 1 and pages here from 0. A To past the end is cut: pages 3 to 9 of a
    // 5-page job send indices 2 to 4.
    if (job.pageNumbers) {
        *first = job.from - 1;
        *last = MinInt(job.to - 1, lastPage);
    }
}

// The visible part of the grid as pages of the grid printout, measured on the screen with the
// page offsets at the screen's resolution.
void GridPageRange(HWND window, int* from, int* to)
{
    const GridLayout& g = gGridLayout;
    const ScrollState& s = gScrollState;
    HDC dc = GetDC(window);
    // LOGPIXELSY turns page offsets kept in thousandths of an inch into screen pixels: 1000 at 96
    // dpi gives 96.
    int64_t dotsY = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(window, dc);
    auto pixels = [dotsY](int32_t offset) { return static_cast<int>(dotsY * offset / 1000); };
    GridPrintShape shape =
        MeasureGridPrint(g.pageWidth, g.pageHeight, pixels(gPageGeometry.left),
                         pixels(gPageGeometry.top), pixels(gPageGeometry.right),
                         pixels(gPageGeometry.bottom));
    // Pages run down a column block's row blocks before the next column block. With 3 row blocks,
    // row block 1 of column block 2 is page 2*3+1+1 = 8.
    const PageBlocks& b = shape.blocks;
    // The last visible row and column, capped at the printout's end. Columns are counted with the
    // padding, as the shape counts them.
    int lastRow = MinInt(s.firstRow + s.rowsThatFit, shape.lastRow);
    int lastColumn = MinInt(s.firstColumn + s.columnsThatFit + shape.pad, shape.lastColumn);
    // A selected column prints as column 0 of every block, so the range covers only the first
    // column block.
    int firstColumn = gPrintSelection >= 0 ? 0 : s.firstColumn + shape.pad;
    if (gPrintSelection >= 0)
        lastColumn = 0;
    *from = MinInt(s.firstRow, shape.lastRow) / b.rowsPerPage +
            MinInt(firstColumn / b.columnsPerPage, b.columnBlocks - 1) * b.rowBlocks + 1;
    *to = MinInt(lastColumn / b.columnsPerPage, b.columnBlocks - 1) * b.rowBlocks +
          lastRow / b.rowsPerPage + 1;
    *to = MaxInt(*to, *from);
}

void RunPrintCommand(HWND window, bool fromReportMenu)
{
    // Read before the selection is cleared below.
    gPrintSelection = gSelectedAssignment;
    if (!fromReportMenu)
        gContextMenuY = 0;
    ClearRowColumnSelection(window);
    if (CommitCellEdit(window, END_STORE) != 0)
        return;

    PRINTDLGA& print = gPrintDlg;
    // The printer's DEVMODE and DEVNAMES handles outlive the memset, so the dialog opens on the
    // printer used last.
    HGLOBAL devMode = print.hDevMode;
    HGLOBAL devNames = print.hDevNames;
    memset(&print, 0, sizeof print);
    print.lStructSize = sizeof print;
    print.hwndOwner = window;
    // Only the report menu opens with Pages picked, its range set to the clicked student's pages.
    print.Flags = PD_RETURNDC | PD_NOSELECTION | (fromReportMenu ? PD_PAGENUMS : 0);
    print.nFromPage = print.nToPage = 1;
    print.nMinPage = 1;
    print.nMaxPage = MAX_PRINT_PAGE;
    print.nCopies = 1;
    print.hDevMode = devMode;
    print.hDevNames = devNames;
    WritePrinterPageSettings(devMode, devNames);
    SetPrintPageRange(window);

    UiSeams& seams = CurrentUiSeams();
    if (!seams.ShowPrintDialog(&print)) {
        DWORD error = seams.GetCommonDialogError();
        // PDERR_NODEFAULTPRN, no printer installed, gets no message.
        if (error != 0 && error != PDERR_NODEFAULTPRN)
            ShowCommonDialogError(window, error, "Print");
        return;
    }
    // Read at once, before later calls can change the last error.
    DWORD noPrinterError = print.hDC == nullptr ? GetLastError() : 0;
    // The page setup dialog takes the same printer handles, so both dialogs show the printer
    // chosen here.
    gPageSetupDlg.hDevMode = print.hDevMode;
    gPageSetupDlg.hDevNames = print.hDevNames;
    ReadPrinterPageSettings(print.hDevMode, print.hDevNames);
    PrintJob job = {};
    GetWindowTextA(window, job.name, sizeof job.name);
    if (print.hDC == nullptr) {
        ShowPrintFailure(window, job.name, noPrinterError);
        return;
    }

    SpoolerPrintSink spooler;
    job.printer = print.hDC;
    // A local spooler sink serves unless one was installed; it lives only for this call.
    job.sink = gPrintSink != nullptr ? gPrintSink : &spooler;
    TakeCopiesFromDialog(&print, &job);
    job.pageNumbers = (print.Flags & PD_PAGENUMS) != 0;
    job.from = print.nFromPage;
    job.to = print.nToPage;
    job.screen = CurrentReportMetrics();

    // The screen's fonts and metrics stand aside while the printer's are in force.
    GridLayout screen = gGridLayout;
    // From here until the restore, gGridLayout holds the printer's fonts, metrics, page size and
    // margins.
    CreatePrinterFonts(print.hDC);
    gPrinting = 1;
    PrintOutcome outcome;
    if (gViewMode == VIEW_GRADEBOOK || gViewMode == VIEW_ATTENDANCE)
        outcome = PrintGridPages(job);
    else if (gViewMode == VIEW_SEATING_CHART)
        outcome = PrintSeatingChart(job);
    else
        outcome = PrintReportPages(job);
    gPrinting = 0;
    DeleteDC(print.hDC);
    print.hDC = nullptr;
    DeleteLayoutFonts();
    // The saved copy puts back the screen metrics, and MeasureScreenLayout then measures again
    // with a screen DC.
    gGridLayout = screen;
    HDC dc = GetDC(window);
    MeasureScreenLayout(dc);
    ReleaseDC(window, dc);
    // Said once the screen's are back: the window repaints behind the message.
    if (outcome.failed)
        ShowPrintFailure(window, job.name, outcome.error);
}

}  // namespace

// A set outputFile_ sends the job to that file; a null one sends it to the printer. StartDocA
// gives a job id above 0 on success.
bool SpoolerPrintSink::StartJob(HDC printer, const char* name)
{
    printer_ = printer;
    DOCINFOA document = {};
    document.cbSize = sizeof document;
    document.lpszDocName = name;
    document.lpszOutput = outputFile_;
    return StartDocA(printer, &document) > 0;
}

HDC SpoolerPrintSink::StartPage()
{
    return ::StartPage(printer_) > 0 ? printer_ : nullptr;
}

bool SpoolerPrintSink::EndPage()
{
    return ::EndPage(printer_) > 0;
}

bool SpoolerPrintSink::EndJob()
{
    return EndDoc(printer_) > 0;
}

void SpoolerPrintSink::AbortJob()
{
    AbortDoc(printer_);
}

// Returns the sink it replaces, so a caller can put it back. Passing null brings back the spooler.
PrintSink* SetPrintSink(PrintSink* sink)
{
    PrintSink* previous = gPrintSink;
    gPrintSink = sink;
    return previous;
}

void PrintCurrentView(HWND window)
{
    RunPrintCommand(window, false);
}

void PrintFromReportMenu(HWND window)
{
    RunPrintCommand(window, true);
}

void SetPrintPageRange(HWND window)
{
    ReportPageMetrics m = CurrentReportMetrics();
    // The page under the report-menu click, or the top page when gContextMenuY is 0.
    int page = ReportPageAt(gContextMenuY);
    int from = 1, to = 1;
    int perUnit = 0;
    switch (gViewMode) {
    case VIEW_GRADEBOOK:
    case VIEW_ATTENDANCE:
        GridPageRange(window, &from, &to);
        break;
    case VIEW_CLASS_GRADES:
    case VIEW_ATTENDANCE_TOTALS:
    case VIEW_ATTENDANCE_SUMMARY:
        to = CountClassListPages(m, gViewMode);
        break;
    case VIEW_CLASS_SUMMARY:
        to = CountClassSummaryPages(m).Pages();
        break;
    case VIEW_STUDENT_SCORES:
    case VIEW_STUDENT_SUMMARY:
    case VIEW_STUDENT_ATTENDANCE: {
        // Student reports use the clicked student's run of pages as the range.
        StudentPageBlock block = LocateStudentReportPage(m, gViewMode, page);
        from = block.first + 1;
        to = block.first + block.count;
        break;
    }
    case VIEW_ASSIGNMENT_SCORES:
        perUnit = CountAssignmentScoresPages(m);
        break;
    case VIEW_MULTIPLE_CLASS_REPORT:
        // Its menu names the student at the top of the window, wherever the click was.
        page = ReportPageAt(0);
        perUnit = CountMergedStudentPages();
        break;
    case VIEW_MISSING_ASSIGNMENTS:
        // Prints just the clicked page.
        from = to = page + 1;
        break;
    default:
        break;
    }
    // Views made of equal-sized units take the unit that holds the page. With 4 pages each, page
    // index 9 gives pages 9 to 12.
    if (perUnit > 0) {
        from = page / perUnit * perUnit + 1;
        to = from + perUnit - 1;
    }
    gPrintDlg.nFromPage = static_cast<WORD>(MinInt(from, MAX_PRINT_PAGE));
    gPrintDlg.nToPage = static_cast<WORD>(MinInt(to, MAX_PRINT_PAGE));
}

int ReportPageAt(int y)
{
    int pageHeight = gGridLayout.pageHeight;
    if (pageHeight <= 0)
        return 0;
    // The window's top in report coordinates, plus y. firstRow 5, step 200 and y 150 give 1150,
    // which is page 2 when pages are 500 high.
    int64_t top = int64_t(gScrollState.firstRow) * gScrollState.verticalStep + y;
    return static_cast<int>(MaxInt(static_cast<int>(top / pageHeight), 0));
}

void TakeCopiesFromDialog(PRINTDLGA* print, PrintJob* job)
{
    job->copies = MaxInt(print->nCopies, 1);
    job->collate = (print->Flags & PD_COLLATE) != 0;
    DEVMODEA* mode =
        print->hDevMode != nullptr ? static_cast<DEVMODEA*>(GlobalLock(print->hDevMode)) : nullptr;
    if (mode == nullptr)
        return;
    if ((mode->dmFields & DM_COPIES) && mode->dmCopies > 1) {
        // A dialog that left the count to the driver: the program makes the copies instead.
        if (job->copies == 1) {
            job->copies = mode->dmCopies;
            job->collate = (mode->dmFields & DM_COLLATE) && mode->dmCollate == DMCOLLATE_TRUE;
        }
        // The DEVMODE is set to one copy and the DC reset, so the driver doesn't multiply the
        // program's copies. A dialog count of 1 with a driver count of 3 gives 3 copies made here,
        // each printed once.
        mode->dmCopies = 1;
        if (print->hDC != nullptr)
            ResetDCA(print->hDC, mode);
    }
    GlobalUnlock(print->hDevMode);
}

void CreatePrinterFonts(HDC printer)
{
    // A zero scale is treated as 100.
    CreatePrinterFontSet(printer, static_cast<int>(gReportScale != 0 ? gReportScale : 100));
    MeasureLayoutMetrics(printer);
    gGridLayout.pageWidth = GetDeviceCaps(printer, HORZRES);
    gGridLayout.pageHeight = GetDeviceCaps(printer, VERTRES);
    MeasureReportMargins(printer);
}

PrintOutcome PrintGridPages(const PrintJob& job)
{
    const GridLayout& g = gGridLayout;
    GridPrintShape shape = MeasureGridPrint(g.pageWidth, g.pageHeight, g.leftMargin,
                                            g.topMargin, g.rightMargin, g.bottomMargin);
    const PageBlocks& b = shape.blocks;
    int first, last;
    PagesToSend(job, b.Pages() - 1, &first, &last);
    RECT page = {0, 0, g.pageWidth, g.pageHeight};
    return SendPages(job, first, last, [&](HDC dc, int k) {
        // Page k's row block and column block give its cells; the last block stops at the last row
        // or column.
        int firstRow = b.RowBlockOf(k) * b.rowsPerPage;
        int lastRow = MinInt(firstRow + b.rowsPerPage - 1, shape.lastRow);
        int firstColumn, lastColumn;
        if (gPrintSelection >= 0) {
            firstColumn = lastColumn = gPrintSelection;
        } else {
            // Column positions of the block, back to the grid's columns.
            int start = b.ColumnBlockOf(k) * b.columnsPerPage;
            int end = MinInt(start + b.columnsPerPage - 1, shape.lastColumn);
            // Grid columns are block positions minus the padding. With a pad of 2, positions 0 to
            // 9 on the first page become grid columns 0 to 7.
            firstColumn = MaxInt(start - shape.pad, 0);
            lastColumn = MaxInt(end - shape.pad, firstColumn);
        }
        PaintGrid(dc, page, firstRow, firstColumn, lastRow, lastColumn);
    });
}

PrintOutcome PrintSeatingChart(const PrintJob& job)
{
    const GridLayout& g = gGridLayout;
    int columnsPerPage = (g.pageWidth - g.leftMargin - g.rightMargin) / MaxInt(gSeatWidth, 1);
    int rowsPerPage = (g.pageHeight - gSeatingHeaderHeight - g.topMargin - g.bottomMargin) /
                      MaxInt(gSeatHeight, 1);
    // Only the rows and columns of seats in use are printed, counted from 0.
    int lastRow = SeatRowsInUse() - 1;
    int lastColumn = SeatColumnsInUse() - 1;
    PageBlocks b = CutIntoPages(lastRow, lastColumn, rowsPerPage, columnsPerPage);
    int first, last;
    PagesToSend(job, b.Pages() - 1, &first, &last);
    RECT page = {0, 0, g.pageWidth, g.pageHeight};
    return SendPages(job, first, last, [&](HDC dc, int k) {
        int firstRow = b.RowBlockOf(k) * b.rowsPerPage;
        int firstColumn = b.ColumnBlockOf(k) * b.columnsPerPage;
        PaintSeatingChart(dc, page, firstRow, firstColumn,
                          MinInt(firstRow + b.rowsPerPage - 1, lastRow),
                          MinInt(firstColumn + b.columnsPerPage - 1, lastColumn));
    });
}

PrintOutcome PrintReportPages(const PrintJob& job)
{
    const GridLayout& g = gGridLayout;
    int lastPage = GetLastReportPage();
    PrintJob mapped = job;
    if (job.pageNumbers) {
        // The dialog's page numbers are the screen's; the printout breaks its pages where the
        // printer's metrics say.
        mapped.from = job.from;
        mapped.to = job.to;
        MapScreenPagesToPrinter(gViewMode, job.screen, CurrentReportMetrics(), &mapped.from,
                                &mapped.to);
    }
    int first, last;
    PagesToSend(mapped, lastPage, &first, &last);
    RECT page = {0, 0, g.pageWidth, g.pageHeight};
    return SendPages(mapped, first, last,
                     [&](HDC dc, int p) { PaintReportPage(dc, page, p, 0, 0); });
}
