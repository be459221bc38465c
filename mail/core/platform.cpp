#include "mail/core/platform.h"

#include <atomic>

namespace {
std::atomic<QLPlatform*> gInstalledPlatform{nullptr};
}

QLPlatform& GetPlatform()
{
    QLPlatform* platform = gInstalledPlatform.load();
    return platform != nullptr ? *platform : GetBuiltInPlatform();
}

void SetPlatform(QLPlatform* platform)
{
    gInstalledPlatform.store(platform);
}
