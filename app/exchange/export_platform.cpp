/*
 * Keeps the process's export platform in one slot, starting with the Win32 implementation; the two
 * functions read it or swap another in.
 */
#include "app/exchange/export_platform.h"

#include "app/exchange/export_platform_win32.h"
#include "app/model/seam_slot.h"

namespace {
SeamSlot<ExportPlatform> gExports(WINDOWS_BUILT_IN(Win32ExportPlatform), "export platform");
}

ExportPlatform& CurrentExportPlatform() { return gExports.Current(); }
ExportPlatform* SetCurrentExportPlatform(ExportPlatform* platform)
{
    return gExports.Install(platform);
}
