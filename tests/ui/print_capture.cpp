#include "tests/ui/print_capture.h"

#include <fstream>

bool MetafileSink::StartJob(HDC printer, const char* name)
{
    jobs++;
    reference_ = printer;
    jobName = name;
    return true;
}

HDC MetafileSink::StartPage()
{
    current_ = CreateEnhMetaFileA(reference_, nullptr, nullptr, nullptr);
    return current_;
}

bool MetafileSink::EndPage()
{
    pages.push_back(ReadMetafile(CloseEnhMetaFile(current_)));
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
    found.pages = 0;
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("%%Page:", 0) == 0)
            found.pages++;
        if (line.rfind("%%Pages:", 0) == 0)
            found.trailer = line;
    }
    return found;
}
