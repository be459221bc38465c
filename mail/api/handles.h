// Handles and their registries. Every object the exported interface hands out is known to
// the caller only as a 32-bit handle: its kind in the top byte, then the index of its slot in
// that kind's registry and a generation count. The generation changes each time a slot is
// freed, so a released handle stays invalid while its slot is given to new objects, until
// the count comes round again. The first 8,192 slots have bit 23 clear, a 13-bit index and
// 10 bits of generation (1,024); the 262,144 slots after them have bit 23 set, an 18-bit
// index and 5 bits of generation (32).
//
// A create takes the slot freed longest ago, and only while more than 8,192 slots are free
// (else a new slot), so a freed slot waits behind at least 8,192 others: a loop of create and
// release goes round 8,193 slots, not one. Between two creates on one slot come at least
// 8,192 creates on others, and a released handle names no new object for at least
// (generations - 1) x 8,193 creates of its kind: 8,381,439 in the first 8,192 slots, 253,983
// in the others. A kind holds 262,144 objects alive at once: the slots beyond them are the
// free ones kept waiting.
//
// A registry is a monitor: one mutex guards its slots, and each slot records which thread
// holds the object's lock. A thread that finds the object busy waits on the registry's
// condition, which every release of an object lock signals to all waiters; each waiter then
// looks at the slot again, so none can miss the release or the end of the object.
#pragma once

#include "mail/api/quelto.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class QuelCommonObject;

const int kHandleKindCount = QUEL_HANDLE_LOG_TARGET;
const std::uint32_t kHighSlotFlag = 1u << 23;
const int kLowSlotIndexBits = 13;
const int kLowSlotGenerationBits = 10;
const int kHighSlotIndexBits = 18;
const int kHighSlotGenerationBits = 5;
const std::uint32_t kLowSlots = 1u << kLowSlotIndexBits;
const std::size_t kMaxHandleSlots = kLowSlots + (std::size_t(1) << kHighSlotIndexBits);
// Free slots a registry keeps waiting before it takes one again.
const std::size_t kWaitingFreeSlots = 8192;
// Objects of one kind alive at once.
const std::size_t kMaxLiveHandles = kMaxHandleSlots - kWaitingFreeSlots;
static_assert(kLowSlotIndexBits + kLowSlotGenerationBits == 23 && kHighSlotIndexBits + kHighSlotGenerationBits == 23,
              "below the kind byte, a handle holds the slot flag, the index and the generation");
static_assert(kMaxLiveHandles == 262144, "a kind holds as many objects as a large IMAP result needs");

inline int HandleKindOf(QuelHandle handle)
{
    return static_cast<int>(handle >> 24);
}

inline bool IsHighSlotHandle(QuelHandle handle)
{
    return (handle & kHighSlotFlag) != 0;
}

inline std::uint32_t HandleIndexOf(QuelHandle handle)
{
    return IsHighSlotHandle(handle) ? kLowSlots + (handle & ((1u << kHighSlotIndexBits) - 1))
                                    : handle & (kLowSlots - 1);
}

inline std::uint32_t HandleGenerationOf(QuelHandle handle)
{
    return IsHighSlotHandle(handle) ? (handle >> kHighSlotIndexBits) & ((1u << kHighSlotGenerationBits) - 1)
                                    : (handle >> kLowSlotIndexBits) & ((1u << kLowSlotGenerationBits) - 1);
}

// The generations a slot goes through before its count comes round.
inline std::uint32_t GenerationCountOf(std::uint32_t index)
{
    return 1u << (index < kLowSlots ? kLowSlotGenerationBits : kHighSlotGenerationBits);
}

// `index` below kMaxHandleSlots; the generation counts modulo GenerationCountOf(index).
inline QuelHandle MakeHandle(int kind, std::uint32_t generation, std::uint32_t index)
{
    const QuelHandle top = static_cast<QuelHandle>(kind) << 24;
    generation &= GenerationCountOf(index) - 1;
    if (index < kLowSlots)
        return top | generation << kLowSlotIndexBits | index;
    return top | kHighSlotFlag | generation << kHighSlotIndexBits | (index - kLowSlots);
}

class HandleRegistry;

// The lock on one object, taken by a lookup and left when the lock is released or
// destroyed. An empty lock (a bad handle) has no object.
class HandleLock {
public:
    HandleLock() {}
    HandleLock(HandleRegistry* registry, QuelHandle handle, QuelCommonObject* object)
        : registry_(registry), handle_(handle), object_(object) {}
    HandleLock(HandleLock&& other) noexcept { *this = std::move(other); }
    HandleLock& operator=(HandleLock&& other) noexcept;
    HandleLock(const HandleLock&) = delete;
    HandleLock& operator=(const HandleLock&) = delete;
    ~HandleLock() { Release(); }

    QuelCommonObject* GetObject() const { return object_; }
    QuelHandle GetHandle() const { return handle_; }
    explicit operator bool() const { return object_ != nullptr; }

    // Leaves the object's lock; a second call does nothing.
    void Release();

private:
    HandleRegistry* registry_ = nullptr;
    QuelHandle handle_ = 0;
    QuelCommonObject* object_ = nullptr;
};

class HandleRegistry {
public:
    // Sessions refuse a lookup by the thread that already holds them (a call made from one
    // of their callbacks); the other kinds count such nested locks.
    HandleRegistry(int kind, bool reentrant);
    HandleRegistry(const HandleRegistry&) = delete;
    HandleRegistry& operator=(const HandleRegistry&) = delete;

    int GetKind() const { return kind_; }

    // The create operation: takes a slot (the one freed longest ago while more than
    // kWaitingFreeSlots are free, else a new one at the end), builds the object outside the
    // mutex with the slot's handle and gives it one reference (the caller's). Returns the
    // handle, or 0 when kMaxLiveHandles objects are alive; an exception of the construction
    // frees the slot and passes on.
    QuelHandle Create(const std::function<QuelCommonObject*(QuelHandle)>& construct);

    // The locked lookup: waits while another thread holds the object, then holds it for the
    // calling thread. Empty for a handle of another kind, a slot past the end, a free slot, a
    // stale generation, an object that is being destroyed, or a refused nested lookup.
    HandleLock Lock(QuelHandle handle);

    // The release path: gives back one reference. The last one frees the slot first, which
    // wakes every waiter to find it gone, and destroys the object afterwards, outside the
    // mutex. False for a bad handle; false too, with nothing changed, when the last reference
    // would go while the object is held further up this thread's calls, or while an owner
    // still holds the object.
    bool Release(QuelHandle handle);

    // Calls `work` with the object while holding the registry mutex but not the object's
    // lock (the cancel exports); false for a bad handle.
    bool WithObjectUnlocked(QuelHandle handle, const std::function<void(QuelCommonObject*)>& work);

    // Frees the slot of an object that is destroyed without the release path (an object the
    // library made and dropped before handing it out).
    void Forget(QuelHandle handle, const QuelCommonObject* object);

    // Objects alive in the registry.
    std::size_t CountLive();

private:
    friend class HandleLock;

    struct Entry {
        QuelCommonObject* object = nullptr;
        std::uint32_t generation = 0;
        bool reserved = false;  // a create is building the object for this slot
        std::thread::id owner;  // the thread that holds the object's lock
        int depth = 0;          // how often the owner holds it
    };

    // The entry of a handle that names a live object; null otherwise. Mutex held.
    Entry* FindEntry(QuelHandle handle);
    void FreeEntry(Entry& entry);
    void Leave(QuelHandle handle);

    const int kind_;
    const bool reentrant_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::vector<Entry> entries_;
    // indices of the free slots in the order they were freed: a create takes one without
    // walking the slots in use
    std::deque<std::uint32_t> free_;
};

// The library's registry of a kind (1 to 11). The registries are made on the first call of
// any export, not while the library loads; after the library is unloaded this throws
// std::runtime_error("Bad access to Singleton::getInstance").
HandleRegistry& GetRegistry(int kind);
