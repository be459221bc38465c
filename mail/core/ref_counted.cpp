/*
 * Counts references atomically and deletes the object once the count drops from one to zero; the
 * object's memory comes from ThrowingAlloc and goes back through free.
 */
#include "mail/core/ref_counted.h"

#include "mail/core/buffers.h"

#include <cstdlib>
#include <stdexcept>

namespace Emberwick_ {

int RefCountedObj::AddRef()
{
    const std::int32_t before = count_.fetch_add(1);
    if (before < 0)
        throw std::runtime_error("Bad access to RefCountedObj");
    return before + 1;
}

int RefCountedObj::Release()
{
    const std::int32_t before = count_.fetch_sub(1);
    // Only the release that finds exactly one reference deletes. Releasing at zero leaves the
    // count at -1, and every later AddRef then throws.
    if (before == 1) {
        delete this;
        return 0;
    }
    return before - 1;
}

int RefCountedObj::GetRefCount()
{
    return count_.load();
}

void* RefCountedObj::operator new(std::size_t size)
{
    return ThrowingAlloc(size);
}

void RefCountedObj::operator delete(void* block) noexcept
{
    std::free(block);
}

} // namespace Emberwick_
