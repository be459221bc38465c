// Reference-counted base of every object the mail library hands out behind a handle.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Emberwick_ {

class RefCountedObj {
public:
    RefCountedObj() : count_(0) {}
    RefCountedObj(const RefCountedObj&) = delete;
    RefCountedObj& operator=(const RefCountedObj&) = delete;
    virtual ~RefCountedObj() {}

    // Returns the new count; throws std::runtime_error when the count had gone negative.
    virtual int AddRef();
    // Deletes the object when the last reference goes; returns the new count.
    virtual int Release();
    virtual int GetRefCount();

    // Objects of the library come from and go back to the runtime heap (malloc and free),
    // whichever module releases them.
    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;

private:
    std::atomic<std::int32_t> count_;
};

} // namespace Emberwick_
