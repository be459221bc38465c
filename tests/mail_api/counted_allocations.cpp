// The program's own operator new and delete (every form without an alignment argument, so
// that each pair stays matched): malloc and free with the size kept in front of the block.
#include "tests/mail_api/counted_allocations.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Room for the size that keeps the caller's block aligned as malloc aligns it.
constexpr std::size_t kHeaderBytes = alignof(std::max_align_t);

// gHeld is the bytes handed out and not yet freed, gPeak the highest gHeld since the last
// ResetPeak, and gAllocated the running total that no free lowers.
std::atomic<std::size_t> gHeld{0};
std::atomic<std::size_t> gPeak{0};
std::atomic<std::size_t> gAllocated{0};

void* Allocate(std::size_t size) noexcept
{
    // The block is laid out as the header holding the caller's size, then the caller's bytes, so
    // Free can find the size again from the pointer alone.
    void* block = std::malloc(kHeaderBytes + size);
    if (block == nullptr)
        return nullptr;
    *static_cast<std::size_t*>(block) = size;
    gAllocated.fetch_add(size, std::memory_order_relaxed);
    // fetch_add returns the value before the add, so adding size gives the count that includes
    // this block.
    const std::size_t held = gHeld.fetch_add(size, std::memory_order_relaxed) + size;
    std::size_t peak = gPeak.load(std::memory_order_relaxed);
    // On failure compare_exchange_weak reloads peak with the current value, so the loop ends once
    // the stored peak is at least held or this store wins; weak may fail spuriously, which the
    // loop absorbs.
    while (held > peak && !gPeak.compare_exchange_weak(peak, held, std::memory_order_relaxed)) {
    }
    return static_cast<char*>(block) + kHeaderBytes;
}

void* AllocateOrThrow(std::size_t size)
{
    void* block = Allocate(size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void Free(void* pointer) noexcept
{
    if (pointer == nullptr)
        return;
    // Steps back over the header that Allocate wrote, so every pointer passed here must have come
    // from Allocate.
    void* block = static_cast<char*>(pointer) - kHeaderBytes;
    gHeld.fetch_sub(*static_cast<std::size_t*>(block), std::memory_order_relaxed);
    std::free(block);
}

} // namespace

std::size_t CountedAllocations::Held()
{
    return gHeld.load();
}

void CountedAllocations::ResetPeak()
{
    // The new peak starts at what is held now, not at zero.
    gPeak.store(gHeld.load());
}

std::size_t CountedAllocations::Peak()
{
    return gPeak.load();
}

std::size_t CountedAllocations::Allocated()
{
    return gAllocated.load();
}

void* operator new(std::size_t size)
{
    return AllocateOrThrow(size);
}

void* operator new[](std::size_t size)
{
    return AllocateOrThrow(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void operator delete(void* pointer) noexcept
{
    Free(pointer);
}

void operator delete[](void* pointer) noexcept
{
    Free(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    // The size argument is ignored; the size stored in the header is what gHeld loses.
    Free(pointer);
}

void operator delete[](void* pointer, std::size_t) noexcept
{
    Free(pointer);
}

void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    Free(pointer);
}

void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    Free(pointer);
}
