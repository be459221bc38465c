#include "app/exchange/export_platform.h"

#include "app/model/seam_slot.h"

#ifdef _WIN32
#include "app/exchange/export_platform_win32.h"
#endif

namespace {

#ifdef _WIN32
SeamSlot<ExportPlatform> gExportPlatform(Win32ExportPlatform(), "export platform");
#else
SeamSlot<ExportPlatform> gExportPlatform(nullptr, "export platform");
#endif

}  // namespace

ExportPlatform& CurrentExportPlatform()
{
    return gExportPlatform.Current();
}

ExportPlatform* SetCurrentExportPlatform(ExportPlatform* platform)
{
    return gExportPlatform.Install(platform);
}
