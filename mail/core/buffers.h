// The library's element buffers: every routine that produces bytes or units appends to a
// basic_buffer, which may own its storage (auto_buffer, string_buffer) or borrow the
// caller's memory (static_buffer).
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>

// The library's allocation that must not fail: malloc, or std::bad_alloc.
void* ThrowingAlloc(std::size_t bytes);

template <class T>
class basic_buffer {
    static_assert(std::is_trivially_copyable<T>::value, "buffers move their elements with memcpy");

public:
    basic_buffer(const basic_buffer&) = delete;
    basic_buffer& operator=(const basic_buffer&) = delete;
    virtual ~basic_buffer() {}

    // Makes room for n elements; never shrinks below the length.
    virtual void Reserve(std::size_t n) = 0;

    T* Data() { return data_; }
    const T* Data() const { return data_; }
    std::size_t Length() const { return length_; }
    std::size_t Capacity() const { return capacity_; }
    bool Empty() const { return length_ == 0; }

    // An element that finds no room is not stored: the append returns false and the
    // buffer remembers it (Overflowed), so a caller can check after a run of appends.
    bool Append(T value)
    {
        if (!MakeRoom(1))
            return false;
        data_[length_++] = value;
        return true;
    }

    // All or nothing; the values may lie in the buffer itself.
    bool Append(const T* values, std::size_t count)
    {
        if (count == 0)
            return true;
        const bool inside = !std::less<const T*>()(values, data_) && std::less<const T*>()(values, data_ + length_);
        const std::size_t offset = inside ? static_cast<std::size_t>(values - data_) : 0;
        if (!MakeRoom(count))
            return false;
        if (inside)
            values = data_ + offset;
        std::memmove(data_ + length_, values, count * sizeof(T));
        length_ += count;
        return true;
    }

    bool Overflowed() const { return overflowed_; }

    void Clear() { length_ = 0; }

    // For readers that fill Data() directly after a Reserve; clipped to the capacity.
    void SetLength(std::size_t length) { length_ = length < capacity_ ? length : capacity_; }

    T& At(std::size_t index)
    {
        if (index >= length_)
            throw std::invalid_argument("invalid index");
        return data_[index];
    }

protected:
    basic_buffer(T* data, std::size_t length, std::size_t capacity)
        : data_(data), length_(length), capacity_(capacity) {}

    T* data_;
    std::size_t length_;
    std::size_t capacity_;

private:
    // Grows only: a capacity reserved earlier is kept while elements are appended.
    bool MakeRoom(std::size_t count)
    {
        if (count <= capacity_ - length_)
            return true;
        if (count <= static_cast<std::size_t>(-1) / sizeof(T) - length_)
            Reserve(length_ + count);
        if (count <= capacity_ - length_)
            return true;
        overflowed_ = true;
        return false;
    }

    bool overflowed_ = false;
};

struct buffer_allocator {
    static void* Allocate(std::size_t bytes) { return ThrowingAlloc(bytes); }
    static void Free(void* block);
};

// Capacity policy of auto_buffer, worked out in bytes: the inline area while it suffices;
// up to 2 KB the next power of two; above that whole 4 KB pages, and at least twice the
// old capacity when growing, so that appending to a large buffer costs linear time.
struct alloc_size_adjuster {
    static std::size_t Adjust(std::size_t requestBytes, std::size_t inlineBytes, std::size_t currentBytes)
    {
        if (requestBytes <= inlineBytes)
            return inlineBytes;
        if (requestBytes <= 2048) {
            std::size_t size = requestBytes < 128 ? 4 : 128;
            while (size < requestBytes)
                size *= 2;
            return size;
        }
        if (requestBytes > currentBytes && currentBytes <= static_cast<std::size_t>(-1) / 2 &&
            requestBytes < currentBytes * 2)
            requestBytes = currentBytes * 2;
        if (requestBytes > static_cast<std::size_t>(-1) - 4095)
            throw std::bad_alloc();
        return (requestBytes + 4095) / 4096 * 4096;
    }
};

// Owns its elements; the first N of them (32 bytes' worth when N is 0) live inside the
// object, so small contents never touch the heap.
template <class T, std::size_t N = 0, class Allocator = buffer_allocator,
          class SizeAdjuster = alloc_size_adjuster>
class auto_buffer : public basic_buffer<T> {
public:
    static constexpr std::size_t kInlineCount = N != 0 ? N : (32 / sizeof(T) != 0 ? 32 / sizeof(T) : 1);

    auto_buffer() : basic_buffer<T>(nullptr, 0, kInlineCount) { this->data_ = InlineArea(); }
    ~auto_buffer() override
    {
        if (this->capacity_ > kInlineCount)
            Allocator::Free(this->data_);
    }

    void Reserve(std::size_t n) override
    {
        if (n < this->length_)
            n = this->length_;
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        const std::size_t capacity =
            SizeAdjuster::Adjust(n * sizeof(T), kInlineCount * sizeof(T), this->capacity_ * sizeof(T)) / sizeof(T);
        if (capacity == this->capacity_)
            return;
        T* storage = capacity == kInlineCount ? InlineArea()
                                              : static_cast<T*>(Allocator::Allocate(capacity * sizeof(T)));
        if (this->length_ != 0)
            std::memcpy(storage, this->data_, this->length_ * sizeof(T));
        if (this->capacity_ > kInlineCount)
            Allocator::Free(this->data_);
        this->data_ = storage;
        this->capacity_ = capacity;
    }

private:
    T* InlineArea() { return reinterpret_cast<T*>(inline_); }

    alignas(T) unsigned char inline_[kInlineCount * sizeof(T)];
};

// Elements in memory the buffer does not own; it never grows.
template <class T>
class static_buffer : public basic_buffer<T> {
public:
    static_buffer(T* data, std::size_t capacity, std::size_t length)
        : basic_buffer<T>(data, length, capacity)
    {
        if (length > capacity)
            throw std::invalid_argument("invalid parameter passed in static_buffer constructor");
    }

    void Reserve(std::size_t) override {}
};

// Lets a routine write into a string through the buffer interface: the string's
// characters are copied in, and the buffer's contents go back into it at destruction.
template <class S>
class string_buffer : public auto_buffer<typename S::value_type, 256> {
public:
    explicit string_buffer(S& target) : target_(target)
    {
        this->Append(target.data(), target.size());
    }
    ~string_buffer() override { target_.assign(this->Data(), this->Length()); }

private:
    S& target_;
};

// The library's UTF-16 string.
using mbyte_string = std::u16string;
