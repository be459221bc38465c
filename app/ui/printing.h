// Printing every view: File > Print and the print items of the report menus, the pages the
// print dialog starts with, the printer's fonts and metrics put in place of the screen's for
// the job, and the grids, the seating chart and the report pages sent page by page through
// the painters the screen uses (Windows tree only).
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <cstdint>

#include "app/reports/report_pages.h"

extern uint32_t gPrinting;          // 1 while pages go to the printer
extern int32_t gPrintSelection;     // the selected assignment column when Print started, or -1
extern int32_t gContextMenuY;       // client y of the right click that opened a report menu

// Where a job's pages go. The program sends them to the spooler on the printer DC; tests put
// a sink of their own in its place (SetPrintSink). A call that fails leaves the system's
// error code for GetLastError, as the spooler's calls do.
class PrintSink {
public:
    virtual ~PrintSink() = default;
    // false: the job does not start.
    virtual bool StartJob(HDC printer, const char* name) = 0;
    // The DC the page is drawn into; null: the job cannot go on.
    virtual HDC StartPage() = 0;
    // false: the job cannot go on.
    virtual bool EndPage() = 0;
    // The job complete; false when it could not be finished.
    virtual bool EndJob() = 0;
    // The job cancelled with what it has sent so far, so that no cut printout comes out.
    virtual void AbortJob() = 0;
};

// The spooler: StartDocA, StartPage, EndPage, EndDoc and AbortDoc on the printer DC. With an
// output file the job is written there instead of going to the printer's port.
class SpoolerPrintSink : public PrintSink {
public:
    explicit SpoolerPrintSink(const char* outputFile = nullptr) : outputFile_(outputFile) {}
    bool StartJob(HDC printer, const char* name) override;
    HDC StartPage() override;
    bool EndPage() override;
    bool EndJob() override;
    void AbortJob() override;

private:
    const char* outputFile_;
    HDC printer_ = nullptr;
};

// Installs a sink for the jobs that follow (null: the spooler again); returns the one it
// replaces.
PrintSink* SetPrintSink(PrintSink* sink);

// What a job sends, taken from the print dialog: the copies (made by the program alone: the
// driver is set to one copy) and, with page numbers chosen, the range.
struct PrintJob {
    HDC printer;
    int copies;
    bool collate;
    bool pageNumbers;
    int from;
    int to;
    PrintSink* sink;
    char name[256];
    // The screen's report metrics, to which the dialog's page numbers refer.
    ReportPageMetrics screen;
};

// File > Print, and the print item of the report right-click menus (which prints the pages
// under the click).
void PrintCurrentView(HWND window);
void PrintFromReportMenu(HWND window);

// The first and last page the print dialog starts with, into gPrintDlg.
void SetPrintPageRange(HWND window);

// The report page (0-based) at client y of the window, as the view is scrolled.
int ReportPageAt(int y);

// The copies to make from the dialog's answer; sets the DEVMODE and the printer DC to one
// copy, so the driver does not make them as well.
void TakeCopiesFromDialog(PRINTDLGA* print, PrintJob* job);

// The printer's fonts and pens in the layout, and the layout measured on the printer DC:
// the printable area as the page, the page offsets in its pixels.
void CreatePrinterFonts(HDC printer);

// How a job ended: sent whole, or failed with the system's error code of the call that
// failed (0 when it left none).
struct PrintOutcome {
    bool failed = false;
    DWORD error = 0;
};

// The pages of each kind of view, sent through the job's sink. A spooler call that fails
// cancels the job (AbortJob), so that nothing of it is printed; the caller says so once the
// screen's fonts and metrics are back.
PrintOutcome PrintGridPages(const PrintJob& job);
PrintOutcome PrintSeatingChart(const PrintJob& job);
PrintOutcome PrintReportPages(const PrintJob& job);
