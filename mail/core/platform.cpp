/*
 * Holds the installed-platform switch, plus the base class's default file writes and in-process
 * named locks. GetPlatform atomically reads the pointer SetPlatform stores, and falls back to the
 * built-in platform while it is null. LockNamed's default creates a ProcessLock, which waits on a
 * process-wide table of held names and frees its name when destroyed.
 */
#include "mail/core/platform.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

namespace {

std::atomic<QLPlatform*> gInstalledPlatform{nullptr};

// The names held in this process, and who waits for them.
struct ProcessLocks {
    std::mutex mutex;
    std::condition_variable released;
    std::map<mbyte_string, bool> held;
};

ProcessLocks& Locks()
{
    static ProcessLocks locks;
    return locks;
}

class ProcessLock : public QLNamedLock {
public:
    explicit ProcessLock(const mbyte_string& name) : name_(name)
    {
        ProcessLocks& locks = Locks();
        std::unique_lock<std::mutex> guard(locks.mutex);
        // held[name_] adds a false entry for a new name, so the wait ends at once. The flag is set
        // under the same mutex, so only one waiter takes a freed name.
        locks.released.wait(guard, [&] { return !locks.held[name_]; });
        locks.held[name_] = true;
    }
    ~ProcessLock() override
    {
        ProcessLocks& locks = Locks();
        {
            std::lock_guard<std::mutex> guard(locks.mutex);
            // Erasing rather than clearing keeps the table from growing with every name used.
            // notify_all wakes the waiters of every name, and those whose name is still held wait
            // again.
            locks.held.erase(name_);
        }
        locks.released.notify_all();
    }

private:
    mbyte_string name_;
};

} // namespace

bool QLPlatform::WriteToFile(std::FILE* file, const void* bytes, std::size_t count)
{
    // fwrite with item size 1 returns the number of bytes written, so a short write gives false.
    return std::fwrite(bytes, 1, count, file) == count;
}

bool QLPlatform::FlushToDisk(std::FILE* file)
{
    return std::fflush(file) == 0;
}

std::unique_ptr<QLNamedLock> QLPlatform::LockNamed(const mbyte_string& name)
{
    return std::unique_ptr<QLNamedLock>(new ProcessLock(name));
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
