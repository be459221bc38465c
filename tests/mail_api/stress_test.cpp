// Several threads creating, referencing, using and releasing handles through the exports at
// once, stale handles and other threads' handles included. Every call must answer success or
// QUEL_ERR_INVALID_ARGUMENT, nothing may hang (a watchdog ends the run), and every registry
// must end empty.
#include "mail/api/handles.h"
#include "mail/api/quelto.h"
#include "tests/mail_api/watchdog.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

const int kThreads = 8;
const int kRounds = 20000;
const std::size_t kPoolSize = 32;
const std::size_t kKeptStale = 16;

struct Shared {
    // Slots start at zero, so a use or AddRef of a slot no thread has filled yet passes handle 0.
    std::array<std::atomic<QuelHandle>, kPoolSize> pool{};
    std::atomic<long> calls{0};
    std::mutex mutex;
    std::vector<std::string> wrong;

    // Counts every call and records any result other than QUEL_OK or QUEL_ERR_INVALID_ARGUMENT,
    // keeping the first 20 under the mutex because all threads share `wrong`.
    void Check(int result, const char* call, QuelHandle handle)
    {
        ++calls;
        if (result == QUEL_OK || result == QUEL_ERR_INVALID_ARGUMENT)
            return;
        std::lock_guard<std::mutex> lock(mutex);
        if (wrong.size() < 20)
            wrong.push_back(std::string(call) + " on " + std::to_string(handle) + " gave " + std::to_string(result));
    }
};

// Kind 0 makes a contact list, 1 a string list, any other value a content field; a failed create
// gives 0, which callers skip.
QuelHandle Create(Shared& shared, int kind)
{
    QuelHandle handle = 0;
    int result;
    switch (kind) {
    case 0:
        result = QuelContactListCreate(&handle);
        break;
    case 1:
        result = QuelStringListCreate(&handle);
        break;
    default:
        result = QuelContentFieldCreate(&handle, L"multipart/mixed");
        break;
    }
    shared.Check(result, "create", handle);
    return result == QUEL_OK ? handle : 0;
}

// Uses a handle of any kind, live or not; what the object holds is read only when the
// caller has a reference.
void Use(Shared& shared, QuelHandle handle, std::minstd_rand& random, bool referenced)
{
    int count = 0;
    // Any handle may reach any of the six actions, so most calls meet an object of the wrong kind
    // or a released one and must answer QUEL_ERR_INVALID_ARGUMENT.
    switch (random() % 6) {
    case 0:
        shared.Check(QuelStringListAddString(handle, L"stress"), "QuelStringListAddString", handle);
        break;
    case 1:
        shared.Check(QuelContactListAddContact(handle, L"Stress Test", L"stress@example.org"),
                     "QuelContactListAddContact", handle);
        break;
    case 2:
        shared.Check(QuelContentFieldAddParameter(handle, L"boundary", L"b1"), "QuelContentFieldAddParameter",
                     handle);
        break;
    case 3:
        shared.Check(QuelStringListGetCount(handle, &count), "QuelStringListGetCount", handle);
        shared.Check(QuelContactListGetCount(handle, &count), "QuelContactListGetCount", handle);
        break;
    case 4: {
        const char data[] = "user data";
        shared.Check(QuelObjectSetUserData(handle, 5, data, sizeof data), "QuelObjectSetUserData", handle);
        // The 8-byte buffer is smaller than the 10 bytes stored just before.
        char buffer[8];
        int size = sizeof buffer;
        const int result = QuelObjectGetUserData(handle, 5, buffer, &size);
        shared.Check(result, "QuelObjectGetUserData", handle);
        break;
    }
    default:
        shared.Check(QuelObjectGetRefCount(handle, &count), "QuelObjectGetRefCount", handle);
        // A pointer into the object is read only while this thread holds a reference, since
        // otherwise a release elsewhere could free the text under it.
        if (referenced) {
            const wchar_t* text = QuelStringListGetString(handle, 0);
            // Each string added here is "stress", so a first character other than 's' means the
            // text was wrong; -1000 is a result Check never accepts, so it is recorded.
            if (text != nullptr && text[0] != L's')
                shared.Check(-1000, "QuelStringListGetString text", handle);
        }
        break;
    }
}

void Work(Shared& shared, int index)
{
    // Each thread gets its own fixed seed (thread 0 gets 1, thread 1 gets 7920), so a run follows
    // the same call sequence per thread.
    std::minstd_rand random(static_cast<unsigned>(index * 7919 + 1));
    std::vector<QuelHandle> live;
    std::vector<QuelHandle> stale;
    for (int round = 0; round < kRounds; ++round) {
        // Of eight outcomes, 0 and 1 create, so about a quarter of the rounds add a handle.
        switch (random() % 8) {
        case 0:
        case 1: {
            const QuelHandle handle = Create(shared, static_cast<int>(random() % 3));
            if (handle != 0) {
                live.push_back(handle);
                // Publishes the handle in a random slot, overwriting whatever was there; the owner
                // may release it later, so other threads also use handles that have gone stale.
                shared.pool[random() % kPoolSize] = handle;
            }
            break;
        }
        case 2:
            if (!live.empty()) {
                const std::size_t at = random() % live.size();
                shared.Check(QuelObjectRelease(live[at]), "QuelObjectRelease", live[at]);
                stale.push_back(live[at]);
                // Keeps only the 16 most recent stale handles, dropping the oldest.
                if (stale.size() > kKeptStale)
                    stale.erase(stale.begin());
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
            }
            break;
        case 3:
            if (!live.empty())
                Use(shared, live[random() % live.size()], random, true);
            break;
        case 4:
            if (!stale.empty()) {
                const QuelHandle handle = stale[random() % stale.size()];
                Use(shared, handle, random, false);
            }
            break;
        case 5: {
            // Another thread's handle, held for a moment with a reference of our own. (A
            // stale release elsewhere may take that reference: a handle names the object,
            // not a caller's reference, so the release below may find it gone.)
            const QuelHandle handle = shared.pool[random() % kPoolSize];
            const int added = QuelObjectAddRef(handle);
            shared.Check(added, "QuelObjectAddRef", handle);
            if (added == QUEL_OK) {
                Use(shared, handle, random, false);
                shared.Check(QuelObjectRelease(handle), "QuelObjectRelease of an added reference", handle);
            }
            break;
        }
        case 6:
            Use(shared, shared.pool[random() % kPoolSize], random, false);
            break;
        default:
            if (!stale.empty()) {
                const QuelHandle handle = stale[random() % stale.size()];
                shared.Check(QuelObjectRelease(handle), "QuelObjectRelease of a stale handle", handle);
            }
            break;
        }
    }
    // Releases every handle this thread still owns, which the registry check after the join needs.
    for (QuelHandle handle : live)
        shared.Check(QuelObjectRelease(handle), "QuelObjectRelease at the end", handle);
}

TEST(Stress, ThreadsShareHandlesWithoutHangsOrStrayResults)
{
    // A deadlock in any export ends the process after 600 seconds instead of hanging the run.
    Watchdog watchdog("the handle stress test", std::chrono::seconds(600));
    Shared shared;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(Work, std::ref(shared), i);
    for (auto& thread : threads)
        thread.join();

    // The streamed `front()` is evaluated only when the expectation fails, that is, when `wrong`
    // holds an entry.
    EXPECT_TRUE(shared.wrong.empty()) << shared.wrong.front();
    // 8 threads times 20000 rounds is 160000; the count of checked calls must exceed that.
    EXPECT_GT(shared.calls.load(), kThreads * kRounds);
    // Handle kinds are numbered from 1 to kHandleKindCount, and no registry may keep a live object
    // once all threads have released theirs.
    for (int kind = 1; kind <= kHandleKindCount; ++kind)
        EXPECT_EQ(GetRegistry(kind).CountLive(), 0u) << "kind " << kind;
}

} // namespace
