#include "app/exchange/export_platform.h"

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include "app/exchange/export_platform_win32.h"
#endif

namespace {

#ifdef _WIN32
ExportPlatform* gExportPlatform = Win32ExportPlatform();
#else
ExportPlatform* gExportPlatform = nullptr;
#endif

}  // namespace

ExportPlatform& CurrentExportPlatform()
{
    if (gExportPlatform == nullptr) {
        // Only the host tree starts without one: its tests must install a fake first.
        fputs("no export platform installed\n", stderr);
        abort();
    }
    return *gExportPlatform;
}

ExportPlatform* SetCurrentExportPlatform(ExportPlatform* platform)
{
    ExportPlatform* previous = gExportPlatform;
    gExportPlatform = platform;
    return previous;
}
