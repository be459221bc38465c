#include "app/model/platform.h"

#include "app/model/seam_slot.h"

#ifdef _WIN32
#include "app/model/platform_win32.h"
#endif

namespace {

#ifdef _WIN32
SeamSlot<Platform> gPlatform(Win32Platform(), "platform");
#else
SeamSlot<Platform> gPlatform(nullptr, "platform");
#endif

}  // namespace

Platform& CurrentPlatform()
{
    return gPlatform.Current();
}

Platform* SetCurrentPlatform(Platform* platform)
{
    return gPlatform.Install(platform);
}
