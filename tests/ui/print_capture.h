// What the printing tests share: a print sink that draws each page into an enhanced metafile
// and reads it back, a DC of the prefix's PostScript test printer for the scripted print
// dialog to answer with, and the page count of a PostScript file the spooler wrote.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "app/ui/printing.h"
#include "tests/ui/paint_recording.h"

// One enhanced metafile per page, made with the printer DC as reference. A call can be
// scripted to fail as the spooler's do, with an error code for GetLastError; an aborted job
// keeps none of its pages, as the spooler prints none.
class MetafileSink : public PrintSink {
public:
    enum Call { NONE, START_JOB, START_PAGE, END_PAGE, END_JOB };

    bool StartJob(HDC printer, const char* name) override;
    HDC StartPage() override;
    bool EndPage() override;
    bool EndJob() override;
    void AbortJob() override;

    // The call that fails: its occurrence (from 1) in the job, and the error it leaves.
    void FailAt(Call call, int occurrence, DWORD error);

    std::vector<PaintRecording> pages;
    int jobs = 0;
    int ended = 0;
    int aborted = 0;
    std::string jobName;

private:
    bool Fails(Call call);

    HDC reference_ = nullptr;
    HDC current_ = nullptr;
    size_t jobStart_ = 0;   // the job's first page in pages
    Call failing_ = NONE;
    int occurrence_ = 0;
    DWORD error_ = 0;
    int calls_[END_JOB + 1] = {};
};

// A DC of the printer the DEVNAMES names, set up by the DEVMODE.
HDC CreateTestPrinterDC(HGLOBAL devMode, HGLOBAL devNames);

// The "%%Page:" comments of a PostScript file and its "%%Pages:" trailer line; -1 pages when
// the file cannot be read.
struct PostScriptPages {
    int pages = -1;
    std::string trailer;
};
PostScriptPages ReadPostScriptPages(const char* path);
