/*
 * Gives the buffers heap storage through malloc and free, throwing std::bad_alloc when malloc
 * fails.
 */
#include "mail/core/buffers.h"

#include <cstdlib>

void* ThrowingAlloc(std::size_t bytes)
{
    // A zero-byte request asks for one byte, so null only means failure.
    void* block = std::malloc(bytes != 0 ? bytes : 1);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void buffer_allocator::Free(void* block)
{
    std::free(block);
}
