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
// of 10 bits and a slot index of 13; for the 131,072 slots after them, bit 23 set, a
// generation of 6 bits and an index of 17.
TEST(HandleLayout, KindGenerationAndSlot)
{
    const struct {
        std::uint32_t generation, index;
        QuelHandle handle;
    } cases[] = {
        {0, 0, 9u << 24},
        {5, 300, (9u << 24) | (5u << 13) | 300u},
        {1023, 8191, (9u << 24) | (1023u << 13) | 8191u},
        {0, 8192, (9u << 24) | (1u << 23)},
        {63, 139263, (9u << 24) | (1u << 23) | (63u << 17) | 131071u},
        {64, 8192, (9u << 24) | (1u << 23)},  // the count comes round
    };
    for (const auto& c : cases) {
        const QuelHandle handle = MakeHandle(QUEL_HANDLE_STRING_LIST, c.generation, c.index);
        EXPECT_EQ(handle, c.handle) << c.index;
        EXPECT_EQ(HandleKindOf(handle), QUEL_HANDLE_STRING_LIST);
        EXPECT_EQ(HandleGenerationOf(handle), c.generation % GenerationCountOf(c.index)) << c.index;
        EXPECT_EQ(HandleIndexOf(handle), c.index);
    }
    EXPECT_EQ(GenerationCountOf(8191), 1024u);
    EXPECT_EQ(GenerationCountOf(8192), 64u);
    EXPECT_EQ(kMaxHandleSlots, 139264u);
}

TEST(HandleRegistry, FirstHandleIsKindInTheTopByteAndSlotsAreReusedFromTheFront)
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
    // the freed front slot comes back, under a new generation
    const QuelHandle third = CreateTest(registry, &destroyed);
    EXPECT_EQ(HandleIndexOf(third), 0u);
    EXPECT_NE(third, first);
    EXPECT_EQ(HandleGenerationOf(third), 1u);

    ASSERT_TRUE(registry.Release(second));
    ASSERT_TRUE(registry.Release(third));
    EXPECT_EQ(registry.CountLive(), 0u);
}

// Creates take the lowest free slot, and find it at once, not by walking the slots in use:
// with every slot of a registry taken, the top one is freed and taken again a million times
// (in about a second), which walking the 139,263 slots below it each time, 1.4 * 10^11
// steps, could not do within the watchdog's half minute.
TEST(HandleRegistry, TheLowestFreeSlotIsTakenFirst)
{
    HandleRegistry registry(kKind, true);
    std::vector<QuelHandle> handles;
    for (int i = 0; i < 6; ++i)
        handles.push_back(CreateTest(registry));
    for (const int slot : {4, 1, 3})
        ASSERT_TRUE(registry.Release(handles[static_cast<std::size_t>(slot)]));
    for (const std::uint32_t slot : {1u, 3u, 4u, 6u}) {
        const QuelHandle handle = CreateTest(registry);
        EXPECT_EQ(HandleIndexOf(handle), slot);
        handles.push_back(handle);
    }
    for (const int slot : {0, 2, 5, 6, 7, 8, 9})
        ASSERT_TRUE(registry.Release(handles[static_cast<std::size_t>(slot)]));
    EXPECT_EQ(registry.CountLive(), 0u);
    const QuelHandle first = CreateTest(registry);
    EXPECT_EQ(HandleIndexOf(first), 0u);
    EXPECT_TRUE(registry.Release(first));

    Watchdog watchdog("creates in a full registry", std::chrono::seconds(30));
    HandleRegistry full(kKind, true);
    std::vector<QuelHandle> all;
    for (std::size_t i = 0; i < kMaxHandleSlots; ++i)
        all.push_back(CreateTest(full));
    ASSERT_EQ(HandleIndexOf(all.back()), kMaxHandleSlots - 1);
    for (int round = 0; round < 1000000; ++round) {
        ASSERT_TRUE(full.Release(all.back()));
        all.back() = CreateTest(full);
        ASSERT_EQ(HandleIndexOf(all.back()), kMaxHandleSlots - 1) << round;
    }
    // slots freed anywhere: the lowest first, a low slot and a high one alike
    for (const std::size_t slot : {100000u, 9000u, 100u})
        ASSERT_TRUE(full.Release(all[slot]));
    for (const std::size_t slot : {100u, 9000u, 100000u}) {
        all[slot] = CreateTest(full);
        EXPECT_EQ(HandleIndexOf(all[slot]), slot);
    }
    for (const QuelHandle handle : all)
        ASSERT_TRUE(full.Release(handle));
    EXPECT_EQ(full.CountLive(), 0u);
}

TEST(HandleRegistry, ReleasedHandleStaysInvalidAfterItsSlotIsReused)
{
    HandleRegistry registry(kKind, true);
    const QuelHandle stale = CreateTest(registry);
    ASSERT_TRUE(registry.Release(stale));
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

// A released handle names nothing while its slot is taken again and again, however often:
// looked up, released or given to the registry's other operations, it finds no object, up to
// the slot's count of generations (1,024 for the first 8,192 slots, where a 6-bit count came
// round after 64; 64 for the slots after them). Then the count comes round.
TEST(HandleRegistry, GenerationsWrapAfterTheirCount)
{
    for (const std::size_t slot : {std::size_t(0), std::size_t(kLowSlots)}) {
        SCOPED_TRACE(slot);
        HandleRegistry registry(kKind, true);
        std::vector<QuelHandle> below;  // the slots below it, kept taken
        for (std::size_t i = 0; i < slot; ++i)
            below.push_back(CreateTest(registry));
        const QuelHandle stale = CreateTest(registry);
        ASSERT_EQ(HandleIndexOf(stale), slot);
        ASSERT_TRUE(registry.Release(stale));
        const std::uint32_t count = GenerationCountOf(static_cast<std::uint32_t>(slot));
        for (std::uint32_t reuse = 1; reuse < count; ++reuse) {
            const QuelHandle handle = CreateTest(registry);
            ASSERT_EQ(HandleIndexOf(handle), slot);
            ASSERT_NE(handle, stale) << reuse;
            ASSERT_FALSE(registry.Lock(stale)) << reuse;
            ASSERT_FALSE(registry.Release(stale)) << reuse;
            ASSERT_FALSE(registry.WithObjectUnlocked(stale, [](QuelCommonObject*) {})) << reuse;
            ASSERT_TRUE(registry.Release(handle)) << reuse;
        }
        const QuelHandle again = CreateTest(registry);
        EXPECT_EQ(again, stale);
        EXPECT_TRUE(registry.Release(again));
        for (const QuelHandle handle : below)
            ASSERT_TRUE(registry.Release(handle));
    }
}

TEST(HandleRegistry, CreateFailsWhenEverySlotIsTaken)
{
    HandleRegistry registry(kKind, true);
    for (std::size_t i = 0; i < kMaxHandleSlots; ++i)
        ASSERT_NE(CreateTest(registry), 0u) << i;
    EXPECT_EQ(CreateTest(registry), 0u);
    for (std::size_t i = 0; i < kMaxHandleSlots; ++i)
        ASSERT_TRUE(registry.Release(MakeHandle(kKind, 0, static_cast<std::uint32_t>(i))));
    EXPECT_EQ(registry.CountLive(), 0u);
}

TEST(HandleRegistry, FailedConstructionFreesItsSlot)
{
    HandleRegistry registry(kKind, true);
    EXPECT_THROW(registry.Create([](QuelHandle) -> QuelCommonObject* { throw std::runtime_error("no"); }),
                 std::runtime_error);
    EXPECT_EQ(registry.CountLive(), 0u);
    const QuelHandle handle = CreateTest(registry);
    EXPECT_EQ(HandleIndexOf(handle), 0u);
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
