#include "app/model/platform.h"

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include "app/model/platform_win32.h"
#endif

namespace {

#ifdef _WIN32
Platform* gPlatform = Win32Platform();
#else
Platform* gPlatform = nullptr;
#endif

}  // namespace

Platform& CurrentPlatform()
{
    if (gPlatform == nullptr) {
        // Only the host tree starts without one: its tests must install a fake first.
        fputs("no platform installed\n", stderr);
        abort();
    }
    return *gPlatform;
}

Platform* SetCurrentPlatform(Platform* platform)
{
    Platform* previous = gPlatform;
    gPlatform = platform;
    return previous;
}
