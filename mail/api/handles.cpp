/*
 * Implements the handle registries. Each kind's registry hands out handles to slots, holds a
 * per-object lock for one thread at a time, and frees a slot by advancing its generation.
 * HandleLock carries one held lock and gives it back through Leave when it is released, moved over
 * or destroyed. Create reserves a slot under the mutex, builds the object outside it, then
 * publishes the object. Lock, Release and Forget all look entries up through FindEntry, so a freed
 * or stale slot is never reached. GetRegistry makes every kind's registry once, on first use.
 */
#include "mail/api/handles.h"

#include "mail/api/library_start.h"
#include "mail/api/object_base.h"

#include <atomic>
#include <stdexcept>

// ---- HandleLock

HandleLock& HandleLock::operator=(HandleLock&& other) noexcept
{
    // Self-move is skipped. Otherwise any lock this object held is left before it takes over the
    // other's lock.
    if (this != &other) {
        Release();
        registry_ = other.registry_;
        handle_ = other.handle_;
        object_ = other.object_;
        // The source is emptied so its destructor does not Leave the same handle a second time.
        other.registry_ = nullptr;
        other.object_ = nullptr;
        other.handle_ = 0;
    }
    return *this;
}

void HandleLock::Release()
{
    // An empty lock, or one already released, has nothing to leave.
    if (object_ == nullptr)
        return;
    registry_->Leave(handle_);
    object_ = nullptr;
    registry_ = nullptr;
}

// ---- HandleRegistry

HandleRegistry::HandleRegistry(int kind, bool reentrant) : kind_(kind), reentrant_(reentrant)
{
    entries_.reserve(32);
}

HandleRegistry::Entry* HandleRegistry::FindEntry(QuelHandle handle)
{
    // A handle of another kind never names an entry here, whatever its index.
    if (HandleKindOf(handle) != kind_)
        return nullptr;
    const std::uint32_t index = HandleIndexOf(handle);
    if (index >= entries_.size())
        return nullptr;
    Entry& entry = entries_[index];
    // A reserved slot still has a null object, so a handle handed to a construction finds nothing
    // until Create publishes it.
    if (entry.object == nullptr || entry.generation != HandleGenerationOf(handle))
        return nullptr;
    return &entry;
}

// The slot is free from here on: the old handle no longer matches its generation.
void HandleRegistry::FreeEntry(Entry& entry)
{
    entry.object = nullptr;
    entry.reserved = false;
    entry.owner = std::thread::id();
    entry.depth = 0;
    const std::uint32_t index = static_cast<std::uint32_t>(&entry - entries_.data());
    // The count wraps at the slot's generation limit. A low slot goes from 1023 to 0, and a high
    // slot from 31 to 0.
    entry.generation = (entry.generation + 1) % GenerationCountOf(index);
    // The index goes to the back of the queue, so the front is always the slot freed longest ago.
    free_.push_back(index);
}

QuelHandle HandleRegistry::Create(const std::function<QuelCommonObject*(QuelHandle)>& construct)
{
    std::uint32_t index = 0;
    QuelHandle handle = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Slots in use, reserved ones included, equal the slots minus the free ones. With 270,336
        // slots and 8,192 free, 262,144 are in use and the create returns 0.
        if (entries_.size() - free_.size() >= kMaxLiveHandles)
            return 0;
        // A freed slot is reused only when more than kWaitingFreeSlots are waiting. With exactly
        // 8,192 free, a new slot is appended instead.
        if (free_.size() > kWaitingFreeSlots) {
            index = free_.front();
            free_.pop_front();
        } else {
            index = static_cast<std::uint32_t>(entries_.size());
            entries_.emplace_back();
        }
        entries_[index].reserved = true;
        // The handle carries the slot's current generation, which FreeEntry has already advanced
        // past every earlier handle's.
        handle = MakeHandle(kind_, entries_[index].generation, index);
    }

    QuelCommonObject* object = nullptr;
    // The object is built without the registry mutex, so a construction that uses this registry
    // does not block on the mutex it would need.
    try {
        object = construct(handle);
        object->AddRef();
    } catch (...) {
        // If construct throws, object is still null and the delete does nothing. The slot is freed
        // with a new generation, so the handle given to the construction never names anything.
        delete object;
        std::lock_guard<std::mutex> lock(mutex_);
        FreeEntry(entries_[index]);
        throw;
    }

    // The object is published only now, and lookups of the handle succeed from here on.
    std::lock_guard<std::mutex> lock(mutex_);
    entries_[index].object = object;
    entries_[index].reserved = false;
    return handle;
}

HandleLock HandleRegistry::Lock(QuelHandle handle)
{
    // A handle of the wrong kind is refused before the mutex is taken.
    if (HandleKindOf(handle) != kind_)
        return HandleLock();
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(mutex_);
    // Each pass looks the entry up again, since the slot may have been freed or reused while this
    // thread waited.
    for (;;) {
        Entry* entry = FindEntry(handle);
        if (entry == nullptr)
            return HandleLock();
        if (entry->depth == 0) {
            entry->owner = self;
            entry->depth = 1;
            return HandleLock(this, handle, entry->object);
        }
        // A nested lookup by the holding thread is refused for sessions. The other kinds count it
        // in depth, and each HandleLock leaves once.
        if (entry->owner == self) {
            if (!reentrant_)
                return HandleLock();
            ++entry->depth;
            return HandleLock(this, handle, entry->object);
        }
        // Any wake, spurious or not, goes round the loop and checks the slot again.
        released_.wait(lock);
    }
}

void HandleRegistry::Leave(QuelHandle handle)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Entry* entry = FindEntry(handle);
        // Only the owning thread lowers the depth. Once the depth reaches 0 the owner is cleared,
        // so a waiter can take the object. After a Forget or a free the entry is gone and nothing
        // changes.
        if (entry != nullptr && entry->owner == std::this_thread::get_id() && entry->depth > 0 &&
            --entry->depth == 0)
            entry->owner = std::thread::id();
    }
    // Waiters are woken after the mutex is dropped, and each one re-examines its slot.
    released_.notify_all();
}

bool HandleRegistry::Release(QuelHandle handle)
{
    // The release first takes the object's lock, so it waits until calls on the object made by
    // other threads have finished.
    HandleLock held = Lock(handle);
    if (!held)
        return false;
    QuelCommonObject* dying = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The mutex was dropped when Lock returned, so the entry is looked up again under it.
        Entry* entry = FindEntry(handle);
        if (entry == nullptr)
            return false;
        QuelCommonObject* object = entry->object;
        // While other references remain, only one is dropped and the slot stays live.
        if (object->GetRefCount() > 1) {
            object->Release();
        } else if (entry->depth > 1 || object->IsAttachedToOwner()) {
            // the object is still in use further up this thread's calls, or the last
            // reference belongs to its owner
            return false;
        } else {
            dying = object;
            // The slot is freed while this thread still holds the object's lock, so no waiter can
            // take the object after this.
            FreeEntry(*entry);
        }
    }
    // Only one reference was dropped here, and held's destructor leaves the lock.
    if (dying == nullptr)
        return true;
    // Nobody can reach the object any more: dropping the lock wakes every waiter to find
    // the slot gone, and the object dies outside the mutex.
    held = HandleLock();
    dying->Release();
    return true;
}

bool HandleRegistry::WithObjectUnlocked(QuelHandle handle, const std::function<void(QuelCommonObject*)>& work)
{
    if (HandleKindOf(handle) != kind_)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    Entry* entry = FindEntry(handle);
    if (entry == nullptr)
        return false;
    // work runs with the registry mutex held, so it must not call back into this registry, because
    // the std::mutex is not recursive.
    work(entry->object);
    return true;
}

void HandleRegistry::Forget(QuelHandle handle, const QuelCommonObject* object)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Entry* entry = FindEntry(handle);
        // The slot is freed only if it still holds this very object, so a slot already reused
        // keeps its new occupant.
        if (entry == nullptr || entry->object != object)
            return;
        FreeEntry(*entry);
    }
    // Waiters on the forgotten object wake up and find its slot gone.
    released_.notify_all();
}

std::size_t HandleRegistry::CountLive()
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t count = 0;
    // Reserved slots have no object yet and are not counted.
    for (const Entry& entry : entries_)
        if (entry.object != nullptr)
            ++count;
    return count;
}

// ---- the library's registries

namespace {

// Set at teardown so that later calls to GetRegistry throw instead of touching destroyed
// registries.
std::atomic<bool> gLibraryUnloaded{false};

// Made on the first call of any export: not inside the loader lock, and once for the
// process whichever threads race to it. Torn down when the library is unloaded; objects
// still alive then are neither released nor destroyed.
struct LibraryState {
    // Session kinds pass false, so a nested lookup by their own thread is refused. Every other
    // kind counts nested locks.
    HandleRegistry registries[kHandleKindCount] = {
        {QUEL_HANDLE_MESSAGE, true},
        {QUEL_HANDLE_MESSAGE_PART, true},
        {QUEL_HANDLE_SMTP_SESSION, false},
        {QUEL_HANDLE_POP3_SESSION, false},
        {QUEL_HANDLE_POP3_MESSAGE_INFO_LIST, true},
        {QUEL_HANDLE_IMAP_SESSION, false},
        {QUEL_HANDLE_CONTACT_LIST, true},
        {QUEL_HANDLE_CONTENT_FIELD, true},
        {QUEL_HANDLE_STRING_LIST, true},
        {QUEL_HANDLE_IMAP_SEQUENCE_SET, true},
        {QUEL_HANDLE_LOG_TARGET, true},
    };

    // StartLibrary runs once, as part of building the state.
    LibraryState() { StartLibrary(); }
    ~LibraryState() { gLibraryUnloaded = true; }
};

} // namespace

HandleRegistry& GetRegistry(int kind)
{
    // Kinds 1 to kHandleKindCount map to array positions 0 to kHandleKindCount - 1.
    if (kind < 1 || kind > kHandleKindCount)
        throw std::invalid_argument("unknown handle kind");
    if (gLibraryUnloaded)
        throw std::runtime_error("Bad access to Singleton::getInstance");
    // A function-local static, so C++ initialises it once even when threads race to the first
    // call.
    static LibraryState state;
    return state.registries[kind - 1];
}
