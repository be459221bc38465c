/*
 * Records each printed page as a PaintRecording: StartJob keeps the printer DC as reference,
 * StartPage opens an enhanced metafile on it, EndPage closes and reads it into pages, and AbortJob
 * drops the pages of the current job. Fails lets one scripted kind of call fail at its nth
 * occurrence, leaving an error code for GetLastError. Helpers build a printer DC from DEVMODE and
 * DEVNAMES and count the pages of a PostScript file.
 */
#include "tests/ui/print_capture.h"

#include <fstream>

bool MetafileSink::StartJob(HDC printer, const char* name)
{
    if (Fails(START_JOB))
        return false;
    jobs++;
    // AbortJob truncates pages back to this mark, keeping the pages of earlier jobs.
    jobStart_ = pages.size();
    reference_ = printer;
    jobName = name;
    return true;
}

HDC MetafileSink::StartPage()
{
    if (Fails(START_PAGE))
        return nullptr;
    current_ = CreateEnhMetaFileA(reference_, nullptr, nullptr, nullptr);
    return current_;
}

bool MetafileSink::EndPage()
{
    // The metafile is closed and read even when EndPage fails, so no page stays open; a failed
    // page is not kept.
    PaintRecording page = ReadMetafile(CloseEnhMetaFile(current_));
    current_ = nullptr;
    if (Fails(END_PAGE))
        return false;
    pages.push_back(page);
    return true;
}

bool MetafileSink::EndJob()
{
    if (Fails(END_JOB))
        return false;
    ended++;
    return true;
}

void MetafileSink::AbortJob()
{
    // A page still open is discarded unread.
    if (current_ != nullptr)
        DeleteEnhMetaFile(CloseEnhMetaFile(current_));
    current_ = nullptr;
    pages.resize(jobStart_);
    aborted++;
}

void MetafileSink::FailAt(Call call, int occurrence, DWORD error)
{
    failing_ = call;
    occurrence_ = occurrence;
    error_ = error;
}

bool MetafileSink::Fails(Call call)
{
    // Only the scripted kind is counted: occurrence 2 of START_PAGE lets the first StartPage
    // through and fails the second.
    if (call != failing_ || ++calls_[call] != occurrence_)
        return false;
    SetLastError(error_);
    return true;
}

namespace {

std::string DeviceName(HGLOBAL devNames)
{
    DEVNAMES* names = static_cast<DEVNAMES*>(GlobalLock(devNames));
    std::string device = reinterpret_cast<const char*>(names) + names->wDeviceOffset;
    GlobalUnlock(devNames);
    return device;
}

}  // namespace

HDC CreateTestPrinterDC(HGLOBAL devMode, HGLOBAL devNames)
{
    DEVMODEA* mode = static_cast<DEVMODEA*>(GlobalLock(devMode));
    HDC dc = CreateDCA(nullptr, DeviceName(devNames).c_str(), nullptr, mode);
    GlobalUnlock(devMode);
    return dc;
}

PostScriptPages ReadPostScriptPages(const char* path)
{
    PostScriptPages found;
    std::ifstream file(path, std::ios::binary);
    if (!file.good())
        return found;
    // Set only once the file opens, so -1 still tells an unreadable file from one with no pages.
    found.pages = 0;
    std::string line;
    while (std::getline(file, line)) {
        // A prefix test; "%%Pages:" does not match here because "s" follows "Page" where ":" is
        // needed.
        if (line.rfind("%%Page:", 0) == 0)
            found.pages++;
        if (line.rfind("%%Pages:", 0) == 0)
            found.trailer = line;
    }
    return found;
}
