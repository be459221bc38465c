// What the printing tests share: a print sink that draws each page into an enhanced metafile
// and reads it back, a DC of the prefix's PostScript test printer for the scripted print
// dialog to answer with, and the page count of a PostScript file the spooler wrote.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "app/ui/printing.h"
#include "tests/ui/paint_recording.h"

// One enhanced metafile per page, made with the printer DC as reference.
class MetafileSink : public PrintSink {
public:
    bool StartJob(HDC printer, const char* name) override;
    HDC StartPage() override;
    bool EndPage() override;
    void EndJob() override { ended++; }

    std::vector<PaintRecording> pages;
    int jobs = 0;
    int ended = 0;
    std::string jobName;

private:
    HDC reference_ = nullptr;
    HDC current_ = nullptr;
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
