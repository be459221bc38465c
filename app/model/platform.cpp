/*
 * Holds the process's platform in a replaceable slot, with Win32 as the default in the Windows
 * tree, and supplies the interface's two non-pure defaults.
 */
#include "app/model/platform.h"

#include "app/model/platform_win32.h"
#include "app/model/seam_slot.h"
#include "app/model/text_utils.h"

namespace {
SeamSlot<Platform> gPlatform(WINDOWS_BUILT_IN(Win32Platform), "platform");
}

int Platform::CollateNoCase(const char* a, const char* b) { return CompareNoCase(a, b); }

uint32_t Platform::GetProgramPath(char* path, size_t size)
{
    if (size > 0)
        path[0] = 0;
    return NOT_SUPPORTED_ERROR;
}

Platform& CurrentPlatform() { return gPlatform.Current(); }
Platform* SetCurrentPlatform(Platform* platform) { return gPlatform.Install(platform); }
