// Handle registries: the handle layout, slot reuse with generations, locked lookups, the
// release path, and the waits of several threads on one object. Each test works on a
// registry of its own, so the first handles are predictable.
#include "mail/api/handles.h"
#include "mail/api/object_base.h"
#include "tests/mail_api/watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

const int kKind = QUEL_HANDLE_CONTACT_LIST;

class TestObject : public QuelCommonObject {
public:
    explicit TestObject(std::atomic<int>* destroyed = nullptr) : destroyed_(destroyed) {}
    ~TestObject() override
    {
        if (onDestroy)
            onDestroy();
        if (destroyed_ != nullptr)
            ++*destroyed_;
    }
    bool IsAttachedToOwner() const override { return attached; }

    std::function<void()> onDestroy;
    bool attached = false;

private:
    std::atomic<int>* destroyed_;
};

QuelHandle CreateTest(HandleRegistry& registry, std::atomic<int>* destroyed = nullptr)
{
    return registry.Create([&](QuelHandle) { return new TestObject(destroyed); });
}

TestObject* ObjectOf(const HandleLock& lock)
{
    return static_cast<TestObject*>(lock.GetObject());
}

// The kind in the top byte; below it, for the first 8,192 slots, a clear bit 23, a generation
// of 10 bits and a slot index of 13; for the 262,144 slots after them, bit 23 set, a
// generation of 5 bits and an index of 18.
TEST(HandleLayout, KindGenerationAndSlot)
{
    const struct {
        std::uint32_t generation, index;
        QuelHandle handle;
    } cases[] = {
        {0, 0, 9u << 24},
        {5, 300, (9u << 24) | (5u << 13) | 300u},
        {1023, 8191, (9u << 24) | (1023u << 13) | 8191u},
        {1024, 8191, (9u << 24) | 8191u},  // the count comes round
        {0, 8192, (9u << 24) | (1u << 23)},
        {31, 270335, (9u << 24) | (1u << 23) | (31u << 18) | 262143u},
        {32, 8192, (9u << 24) | (1u << 23)},  // the count comes round
    };
    for (const auto& c : cases) {
        const QuelHandle handle = MakeHandle(QUEL_HANDLE_STRING_LIST, c.generation, c.index);
        EXPECT_EQ(handle, c.handle) << c.index;
        EXPECT_EQ(HandleKindOf(handle), QUEL_HANDLE_STRING_LIST);
        EXPECT_EQ(HandleGenerationOf(handle), c.generation % GenerationCountOf(c.index)) << c.index;
        EXPECT_EQ(HandleIndexOf(handle), c.index);
    }
    EXPECT_EQ(GenerationCountOf(8191), 1024u);
    EXPECT_EQ(GenerationCountOf(8192), 32u);
    EXPECT_EQ(kMaxHandleSlots, 270336u);
    EXPECT_EQ(kMaxLiveHandles, 262144u);
}

// Creates `count` objects and releases each again; false when one of them was given the
// handle `stale` or could not be made.
bool CreateAndReleaseAvoiding(HandleRegistry& registry, std::size_t count, QuelHandle stale)
{
    for (std::size_t i = 0; i < count; ++i) {
        const QuelHandle handle = CreateTest(registry);
        if (handle == 0 || handle == stale || !registry.Release(handle))
            return false;
    }
    return true;
}

TEST(HandleRegistry, FirstHandleIsKindInTheTopByteAndAFreedSlotWaits)
{
    HandleRegistry registry(kKind, true);
    std::atomic<int> destroyed{0};
    const QuelHandle first = CreateTest(registry, &destroyed);
    const QuelHandle second = CreateTest(registry, &destroyed);
    EXPECT_EQ(first, static_cast<QuelHandle>(kKind) << 24);
    EXPECT_EQ(HandleIndexOf(second), 1u);
    EXPECT_EQ(registry.CountLive(), 2u);

    ASSERT_TRUE(registry.Release(first));
    EXPECT_EQ(destroyed.load(), 1);
    // the freed slot waits: the next object gets a new one
    const QuelHandle third = CreateTest(registry, &destroyed);
    EXPECT_EQ(HandleIndexOf(third), 2u);

    ASSERT_TRUE(registry.Release(second));
    ASSERT_TRUE(registry.Release(third));
    EXPECT_EQ(registry.CountLive(), 0u);
}

// Freed slots are taken again in the order they were freed, and only while more than
// kWaitingFreeSlots wait; until then creates take new slots at the end. A create finds its
// slot at once, not by walking the slots in use: with a kind's every object alive, one is
// released and made again a million times (in a few seconds under the sanitizers), which
// walking the 262,143 slots in use each time (some 2.6e11 steps) could not do within the
// watchdog's five minutes, a limit that leaves room for a machine busy with other work.
TEST(HandleRegistry, FreedSlotsAreTakenAgainInTurnBehindTheWaitingOnes)
{
    Watchdog watchdog("creates in a full registry", std::chrono::seconds(300));
    HandleRegistry registry(kKind, true);
    const std::size_t count = kWaitingFreeSlots + 4;
    const std::size_t first[] = {40, 7, kWaitingFreeSlots + 2, 0};
    std::vector<QuelHandle> handles;
    for (std::size_t i = 0; i < count; ++i)
        handles.push_back(CreateTest(registry));
    for (const std::size_t slot : first) {
        ASSERT_TRUE(registry.Release(handles[slot]));
        handles[slot] = 0;
    }
    for (const QuelHandle handle : handles) {
        if (handle != 0) {
            ASSERT_TRUE(registry.Release(handle));
        }
    }
    EXPECT_EQ(registry.CountLive(), 0u);
    handles.clear();
    for (const std::size_t slot : first) {
        handles.push_back(CreateTest(registry));
        EXPECT_EQ(HandleIndexOf(handles.back()), slot);
        EXPECT_EQ(HandleGenerationOf(handles.back()), 1u);
    }
    // kWaitingFreeSlots are left waiting: the next create takes a new slot
    handles.push_back(CreateTest(registry));
    EXPECT_EQ(HandleIndexOf(handles.back()), count);
    for (const QuelHandle handle : handles)
        ASSERT_TRUE(registry.Release(handle));

    HandleRegistry full(kKind, true);
    std::vector<QuelHandle> all;
    for (std::size_t i = 0; i < kMaxLiveHandles; ++i)
        all.push_back(CreateTest(full));
    ASSERT_EQ(HandleIndexOf(all.back()), kMaxLiveHandles - 1);
    // a loop of create and release goes round the slot freed first and the new ones after it
    std::vector<std::uint32_t> taken;
    for (int round = 0; round < 1000000; ++round) {
        ASSERT_TRUE(full.Release(all.back()));
        all.back() = CreateTest(full);
        ASSERT_NE(all.back(), 0u) << round;
        if (taken.size() < 2 * (kWaitingFreeSlots + 1))
            taken.push_back(HandleIndexOf(all.back()));
    }
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const std::size_t step = i % (kWaitingFreeSlots + 1);
        const std::size_t expected = step < kWaitingFreeSlots ? kMaxLiveHandles + step : kMaxLiveHandles - 1;
        ASSERT_EQ(taken[i], expected) << i;
    }
    EXPECT_EQ(full.CountLive(), kMaxLiveHandles);
    for (const QuelHandle handle : all)
        ASSERT_TRUE(full.Release(handle));
    EXPECT_EQ(full.CountLive(), 0u);
}

TEST(HandleRegistry, ReleasedHandleStaysInvalidAfterItsSlotIsReused)
{
    HandleRegistry registry(kKind, true);
    const QuelHandle stale = CreateTest(registry);
    ASSERT_TRUE(registry.Release(stale));
    ASSERT_TRUE(CreateAndReleaseAvoiding(registry, kWaitingFreeSlots, stale));
    const QuelHandle fresh = CreateTest(registry);
    ASSERT_EQ(HandleIndexOf(fresh), HandleIndexOf(stale));

    EXPECT_FALSE(registry.Lock(stale));
    EXPECT_FALSE(registry.Release(stale));
    HandleLock locked = registry.Lock(fresh);
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked.GetObject()->GetRefCount(), 1);  // the stale release did not reach it
    locked.Release();
    EXPECT_TRUE(registry.Release(fresh));
}

TEST(HandleRegistry, BadHandlesFindNothing)
{
    HandleRegistry registry(kKind, true);
    const QuelHandle handle = CreateTest(registry);
    EXPECT_FALSE(registry.Lock(0));
    EXPECT_FALSE(registry.Lock(MakeHandle(QUEL_HANDLE_STRING_LIST, 0, 0)));  // another kind
    EXPECT_FALSE(registry.Lock(MakeHandle(kKind, 0, 1)));                    // past the entries
    EXPECT_FALSE(registry.Lock(MakeHandle(kKind, 1, 0)));                    // another generation
    EXPECT_FALSE(registry.Release(MakeHandle(QUEL_HANDLE_STRING_LIST, 0, 0)));
    EXPECT_TRUE(registry.Release(handle));
    EXPECT_FALSE(registry.Lock(handle));  // a free slot
}

// A released handle names nothing for as many creates of its kind as promised:
// (generations - 1) x (kWaitingFreeSlots + 1), in the lowest slot (where a loop of create and
// release once took it again at each create, so that a 10-bit count came round after 1,024)
// and in the highest (where a 6-bit count came round after 64). Looked up, released or given
// to the registry's other operations, it finds nothing.
TEST(HandleRegistry, AReleasedHandleNamesNothingForThePromisedCreates)
{
    Watchdog watchdog("creates past a released handle", std::chrono::seconds(120));
    const std::size_t cycle = kWaitingFreeSlots + 1;
    const std::size_t lowPromise = (GenerationCountOf(0) - 1) * cycle;
    const std::size_t highPromise = (GenerationCountOf(kLowSlots) - 1) * cycle;
    EXPECT_EQ(lowPromise, 8381439u);
    EXPECT_EQ(highPromise, 253983u);

    HandleRegistry low(kKind, true);
    QuelHandle stale = CreateTest(low);
    ASSERT_EQ(HandleIndexOf(stale), 0u);
    ASSERT_TRUE(low.Release(stale));
    EXPECT_TRUE(CreateAndReleaseAvoiding(low, lowPromise, stale));
    EXPECT_FALSE(low.Lock(stale));
    EXPECT_FALSE(low.Release(stale));
    EXPECT_FALSE(low.WithObjectUnlocked(stale, [](QuelCommonObject*) {}));

    // the highest slot is taken once every slot below it is, with a kind's every object alive
    HandleRegistry high(kKind, true);
    std::vector<QuelHandle> alive;
    for (std::size_t i = 0; i < kMaxLiveHandles; ++i)
        alive.push_back(CreateTest(high));
    for (std::size_t i = 0; i < kWaitingFreeSlots; ++i) {
        ASSERT_TRUE(high.Release(alive.back()));
        alive.pop_back();
    }
    for (std::size_t i = 0; i < kWaitingFreeSlots; ++i)
        alive.push_back(CreateTest(high));
    stale = alive.back();
    alive.pop_back();
    ASSERT_EQ(HandleIndexOf(stale), kMaxHandleSlots - 1);
    ASSERT_TRUE(high.Release(stale));
    EXPECT_TRUE(CreateAndReleaseAvoiding(high, highPromise, stale));
    EXPECT_FALSE(high.Lock(stale));
    EXPECT_FALSE(high.Release(stale));
    EXPECT_FALSE(high.WithObjectUnlocked(stale, [](QuelCommonObject*) {}));
    for (const QuelHandle handle : alive)
        ASSERT_TRUE(high.Release(handle));
    EXPECT_EQ(high.CountLive(), 0u);
}

// A kind holds kMaxLiveHandles objects alive at once, however its slots were used before;
// past them a create makes nothing, and a release makes room for one again.
TEST(HandleRegistry, CreateFailsPastTheObjectsAKindHolds)
{
    HandleRegistry registry(kKind, true);
    std::vector<QuelHandle> alive;
    for (std::size_t i = 0; i < kMaxLiveHandles; ++i) {
        alive.push_back(CreateTest(registry));
        ASSERT_NE(alive.back(), 0u) << i;
    }
    EXPECT_EQ(CreateTest(registry), 0u);
    EXPECT_EQ(registry.CountLive(), kMaxLiveHandles);
    ASSERT_TRUE(registry.Release(alive[5]));
    ASSERT_NE(alive[5] = CreateTest(registry), 0u);
    EXPECT_EQ(CreateTest(registry), 0u);
    // the same once every slot has been used
    for (std::size_t i = 0; i < kWaitingFreeSlots; ++i)
        ASSERT_TRUE(registry.Release(alive[i]));
    for (std::size_t i = 0; i < kWaitingFreeSlots; ++i)
        ASSERT_NE(alive[i] = CreateTest(registry), 0u);
    EXPECT_EQ(HandleIndexOf(alive[kWaitingFreeSlots - 1]), kMaxHandleSlots - 1);
    EXPECT_EQ(CreateTest(registry), 0u);
    for (const QuelHandle handle : alive)
        ASSERT_TRUE(registry.Release(handle));
    EXPECT_EQ(registry.CountLive(), 0u);
    const QuelHandle again = CreateTest(registry);
    EXPECT_NE(again, 0u);
    EXPECT_TRUE(registry.Release(again));
}

TEST(HandleRegistry, FailedConstructionFreesItsSlot)
{
    HandleRegistry registry(kKind, true);
    EXPECT_THROW(registry.Create([](QuelHandle) -> QuelCommonObject* { throw std::runtime_error("no"); }),
                 std::runtime_error);
    EXPECT_EQ(registry.CountLive(), 0u);
    // the slot waits with the freed ones, under a new generation
    ASSERT_TRUE(CreateAndReleaseAvoiding(registry, kWaitingFreeSlots, 0));
    const QuelHandle handle = CreateTest(registry);
    EXPECT_EQ(HandleIndexOf(handle), 0u);
    EXPECT_EQ(HandleGenerationOf(handle), 1u);
    EXPECT_TRUE(registry.Release(handle));
}

TEST(HandleRegistry, ReleaseGivesBackOneReferenceAtATime)
{
    HandleRegistry registry(kKind, true);
    std::atomic<int> destroyed{0};
    const QuelHandle handle = CreateTest(registry, &destroyed);
    {
        HandleLock locked = registry.Lock(handle);
        locked.GetObject()->AddRef();
    }
    ASSERT_TRUE(registry.Release(handle));
    EXPECT_EQ(destroyed.load(), 0);
    EXPECT_TRUE(registry.Lock(handle));
    ASSERT_TRUE(registry.Release(handle));
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_FALSE(registry.Release(handle));
}

TEST(HandleRegistry, OwnersLastReferenceIsNotTheCallersToRelease)
{
    HandleRegistry registry(kKind, true);
    std::atomic<int> destroyed{0};
    const QuelHandle handle = CreateTest(registry, &destroyed);
    {
        HandleLock locked = registry.Lock(handle);
        ObjectOf(locked)->attached = true;
        locked.GetObject()->AddRef();  // the owner's reference
    }
    EXPECT_TRUE(registry.Release(handle));   // the caller's own
    EXPECT_FALSE(registry.Release(handle));  // the owner's: refused
    EXPECT_EQ(destroyed.load(), 0);
    {
        HandleLock locked = registry.Lock(handle);
        ASSERT_TRUE(locked);
        EXPECT_EQ(locked.GetObject()->GetRefCount(), 1);
        ObjectOf(locked)->attached = false;  // the owner lets go
    }
    EXPECT_TRUE(registry.Release(handle));
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(HandleRegistry, NestedLookupsCountOrAreRefused)
{
    HandleRegistry objects(kKind, true);
    const QuelHandle handle = CreateTest(objects);
    {
        HandleLock outer = objects.Lock(handle);
        HandleLock inner = objects.Lock(handle);
        EXPECT_TRUE(inner);
        // the last reference cannot go while a call further up still uses the object
        EXPECT_FALSE(objects.Release(handle));
    }
    EXPECT_TRUE(objects.Release(handle));

    // a session is not entered again from one of its own callbacks
    HandleRegistry sessions(QUEL_HANDLE_IMAP_SESSION, false);
    const QuelHandle session = CreateTest(sessions);
    {
        HandleLock outer = sessions.Lock(session);
        EXPECT_FALSE(sessions.Lock(session));
        EXPECT_FALSE(sessions.Release(session));
    }
    EXPECT_TRUE(sessions.Release(session));
}

TEST(HandleRegistry, LookupWaitsForTheHolderAndSeesWhatItLeft)
{
    Watchdog watchdog("lookup wait", std::chrono::seconds(60));
    HandleRegistry registry(kKind, true);
    const QuelHandle handle = CreateTest(registry);
    HandleLock held = registry.Lock(handle);
    std::atomic<bool> entered{false};
    std::thread waiter([&] {
        HandleLock locked = registry.Lock(handle);
        entered = locked && locked.GetObject()->FindUserData(1) != nullptr;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(entered.load());
    held.GetObject()->SetUserData(1, "x", 1);
    held.Release();
    waiter.join();
    EXPECT_TRUE(entered.load());
    EXPECT_TRUE(registry.Release(handle));
}

// Every thread waiting for an object learns of its end: none waits for a wake-up that
// never comes.
TEST(HandleRegistry, EveryWaiterWakesWhenTheObjectDies)
{
    Watchdog watchdog("waiters of a dying object", std::chrono::seconds(60));
    HandleRegistry registry(kKind, true);
    std::atomic<int> destroyed{0};
    const QuelHandle handle = CreateTest(registry, &destroyed);
    HandleLock held = registry.Lock(handle);

    // the releaser queues first, so it is likely to be the one the holder's release lets
    // in, with the others still waiting
    std::thread releaser([&] { EXPECT_TRUE(registry.Release(handle)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int kWaiters = 6;
    std::atomic<int> found{0};
    std::atomic<int> done{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i)
        waiters.emplace_back([&] {
            if (registry.Lock(handle))
                ++found;
            ++done;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(done.load(), 0);
    held.Release();
    releaser.join();
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(done.load(), kWaiters);
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_EQ(registry.CountLive(), 0u);
    EXPECT_FALSE(registry.Lock(handle));
}

// An object dies after its slot is freed and outside the registry's mutex: its destructor
// may use the same registry (a multipart releasing its sub-parts, a message its root part).
TEST(HandleRegistry, ObjectIsDestroyedOutsideTheMutex)
{
    Watchdog watchdog("destruction that uses its registry", std::chrono::seconds(60));
    HandleRegistry registry(kKind, true);
    std::atomic<int> destroyed{0};
    const QuelHandle child = CreateTest(registry, &destroyed);
    const QuelHandle parent = CreateTest(registry, &destroyed);
    bool parentFoundItself = true;
    {
        HandleLock locked = registry.Lock(parent);
        ObjectOf(locked)->onDestroy = [&] {
            parentFoundItself = static_cast<bool>(registry.Lock(parent));
            registry.Release(child);
        };
    }
    ASSERT_TRUE(registry.Release(parent));
    EXPECT_FALSE(parentFoundItself);
    EXPECT_EQ(destroyed.load(), 2);
    EXPECT_EQ(registry.CountLive(), 0u);
}

TEST(HandleRegistry, UnlockedAccessDoesNotWaitForTheHolder)
{
    Watchdog watchdog("unlocked access", std::chrono::seconds(60));
    HandleRegistry registry(QUEL_HANDLE_SMTP_SESSION, false);
    const QuelHandle handle = CreateTest(registry);
    HandleLock held = registry.Lock(handle);
    std::atomic<bool> reached{false};
    std::thread canceller([&] {
        reached = registry.WithObjectUnlocked(handle, [](QuelCommonObject* object) { EXPECT_NE(object, nullptr); });
    });
    canceller.join();
    EXPECT_TRUE(reached.load());
    EXPECT_FALSE(registry.WithObjectUnlocked(MakeHandle(QUEL_HANDLE_SMTP_SESSION, 0, 5), [](QuelCommonObject*) {}));
    held.Release();
    EXPECT_TRUE(registry.Release(handle));
}

TEST(HandleRegistry, ObjectDestroyedDirectlyFreesItsSlot)
{
    // the library's own registry: QuelObjectBase forgets its handle when destroyed
    class Dropped : public QuelObjectBase<QUEL_HANDLE_CONTACT_LIST> {
    public:
        using QuelObjectBase::QuelObjectBase;
    };
    HandleRegistry& registry = GetRegistry(QUEL_HANDLE_CONTACT_LIST);
    const std::size_t before = registry.CountLive();
    QuelCommonObject* object = nullptr;
    const QuelHandle handle = registry.Create([&](QuelHandle h) { return object = new Dropped(h); });
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(registry.CountLive(), before + 1);
    object->Release();  // a drop that bypasses the release path
    EXPECT_EQ(registry.CountLive(), before);
    EXPECT_FALSE(registry.Lock(handle));
}

TEST(Registries, EveryKindHasOne)
{
    for (int kind = 1; kind <= kHandleKindCount; ++kind)
        EXPECT_EQ(GetRegistry(kind).GetKind(), kind);
    EXPECT_THROW(GetRegistry(0), std::invalid_argument);
    EXPECT_THROW(GetRegistry(kHandleKindCount + 1), std::invalid_argument);
    // nothing makes log targets
    EXPECT_EQ(GetRegistry(QUEL_HANDLE_LOG_TARGET).CountLive(), 0u);
    EXPECT_FALSE(GetRegistry(QUEL_HANDLE_LOG_TARGET).Lock(MakeHandle(QUEL_HANDLE_LOG_TARGET, 0, 0)));
}

} // namespace
