// Reference counting and the element buffers.
#include "mail/core/buffers.h"
#include "mail/core/ref_counted.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Sets the caller's flag from its destructor, so a test sees the moment Release deletes it; the
// flag must outlive the object.
class Counted : public Emberwick_::RefCountedObj {
public:
    explicit Counted(bool& deleted) : deleted_(deleted) {}
    ~Counted() override { deleted_ = true; }

private:
    bool& deleted_;
};

TEST(RefCountedObj, LastReleaseDeletes)
{
    bool deleted = false;
    Counted* object = new Counted(deleted);
    // A new object starts at 0, and AddRef and Release return the count after the change; only the
    // release that reaches 0 deletes.
    EXPECT_EQ(object->GetRefCount(), 0);
    EXPECT_EQ(object->AddRef(), 1);
    EXPECT_EQ(object->AddRef(), 2);
    EXPECT_EQ(object->Release(), 1);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_TRUE(deleted);
}

TEST(RefCountedObj, AddRefAfterCountWentNegativeThrows)
{
    bool deleted = false;
    Counted object(deleted);
    EXPECT_EQ(object.Release(), -1);  // one release too many: not deleted
    try {
        // Once the count is negative, AddRef refuses with a runtime_error instead of bringing the
        // object back.
        object.AddRef();
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Bad access to RefCountedObj");
    }
    EXPECT_FALSE(deleted);
}

TEST(RefCountedObj, CountsFromManyThreadsAreExact)
{
    bool deleted = false;
    Counted* object = new Counted(deleted);
    // This extra reference keeps the count at 1 or more while the threads run, so no pair can
    // delete the object; after 8 threads of 20000 pairs each, an exact 1 shows no update was lost.
    object->AddRef();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([object] {
            for (int i = 0; i < 20000; ++i) {
                object->AddRef();
                object->Release();
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_FALSE(deleted);
    EXPECT_EQ(object->GetRefCount(), 1);
    object->Release();
    EXPECT_TRUE(deleted);
}

TEST(AutoBuffer, CapacityFollowsTheSizeRule)
{
    struct Case {
        std::size_t request;
        std::size_t capacity;
    };
    // A request is rounded up to the next power of two, with 32 bytes held inline: 20 fits inline,
    // 33 becomes 64 and 3000 becomes 4096.
    const Case cases[] = {{20, 32}, {33, 64}, {100, 128}, {129, 256}, {2048, 2048}, {3000, 4096}, {5000, 8192}};
    for (const Case& c : cases) {
        auto_buffer<char> buffer;
        EXPECT_EQ(buffer.Capacity(), 32u);
        buffer.Reserve(c.request);
        EXPECT_EQ(buffer.Capacity(), c.capacity) << "request " << c.request;
    }
    // UTF-16 units: the rule is applied to their bytes
    auto_buffer<char16_t> units;
    EXPECT_EQ(units.Capacity(), 16u);
    units.Reserve(20);
    // 20 units are 40 bytes, rounded to 64 bytes or 32 units; 1500 units are 3000 bytes, rounded
    // to 4096 bytes or 2048 units.
    EXPECT_EQ(units.Capacity(), 32u);
    units.Reserve(1500);
    EXPECT_EQ(units.Capacity(), 2048u);
}

TEST(AutoBuffer, MovesBackInlineWhenReservedSmall)
{
    auto_buffer<char, 512> buffer;
    EXPECT_EQ(buffer.Capacity(), 512u);
    buffer.Reserve(600);
    EXPECT_EQ(buffer.Capacity(), 1024u);
    for (int i = 0; i < 50; ++i)
        buffer.Append(static_cast<char>('a' + i % 26));
    // The 50 elements fit the 512-element inline room, so a small Reserve leaves the heap and
    // copies the contents back.
    buffer.Reserve(100);
    EXPECT_EQ(buffer.Capacity(), 512u);
    ASSERT_EQ(buffer.Length(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(buffer.Data()[i], static_cast<char>('a' + i % 26));
}

TEST(AutoBuffer, AppendingGrowsGeometricallyAndKeepsReservedRoom)
{
    auto_buffer<char> buffer;
    std::size_t growths = 0;
    std::size_t capacity = buffer.Capacity();
    for (std::size_t i = 0; i < 4 * 1024 * 1024; ++i) {
        ASSERT_TRUE(buffer.Append(static_cast<char>(i)));
        if (buffer.Capacity() != capacity) {
            ++growths;
            capacity = buffer.Capacity();
        }
    }
    // page-by-page growth would take a thousand moves of the contents
    EXPECT_LT(growths, 30u);
    EXPECT_EQ(buffer.Data()[4 * 1024 * 1024 - 1], static_cast<char>(4 * 1024 * 1024 - 1));

    auto_buffer<char> reserved;
    reserved.Reserve(10000);
    const std::size_t room = reserved.Capacity();
    reserved.Append("abc", 3);
    // Reserving 10000 makes room ahead of time, and a small append inside that room must not
    // change the capacity.
    EXPECT_EQ(reserved.Capacity(), room);
}

TEST(AutoBuffer, AppendsItsOwnContentsWhileGrowing)
{
    const std::string half = "0123456789abcdef0123456789abcdef01234567";
    auto_buffer<char> buffer;
    buffer.Append(half.data(), half.size());  // 40 bytes: on the heap, room for 64
    ASSERT_EQ(buffer.Capacity(), 64u);
    // 80 bytes exceed the 64 of room, so the buffer grows to 128 while the source still points
    // into its old storage.
    buffer.Append(buffer.Data(), buffer.Length());  // growing frees the very bytes being copied
    EXPECT_EQ(std::string(buffer.Data(), buffer.Length()), half + half);
}

TEST(StaticBuffer, LengthBeyondCapacityThrows)
{
    char memory[4];
    try {
        // A length of 5 cannot fit a capacity of 4, so the constructor throws before the buffer
        // can be used.
        static_buffer<char> buffer(memory, 4, 5);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "invalid parameter passed in static_buffer constructor");
    }
}

TEST(StaticBuffer, AppendPastCapacityIsReported)
{
    char memory[8];
    std::memset(memory, '#', sizeof memory);
    // Only the first 4 of the 8 bytes are the buffer's room; the last 4 stay '#' to show nothing
    // is written past it.
    static_buffer<char> buffer(memory, 4, 0);
    EXPECT_TRUE(buffer.Append("abc", 3));
    EXPECT_FALSE(buffer.Overflowed());
    EXPECT_FALSE(buffer.Append("de", 2));  // all or nothing
    EXPECT_TRUE(buffer.Overflowed());
    // After the failed append a single char still fills the one free slot, and Reserve cannot grow
    // memory the buffer does not own.
    EXPECT_TRUE(buffer.Append('d'));
    EXPECT_FALSE(buffer.Append('e'));
    buffer.Reserve(100);
    EXPECT_EQ(buffer.Capacity(), 4u);
    EXPECT_EQ(std::string(memory, 8), "abcd####");
    EXPECT_EQ(buffer.Length(), 4u);
}

TEST(StringBuffer, WritesBackIntoTheString)
{
    std::string text = "head:";
    {
        // The buffer starts from the string's 5 characters; the string is checked only after the
        // buffer's scope ends.
        string_buffer<std::string> buffer(text);
        EXPECT_EQ(buffer.Length(), 5u);
        for (int i = 0; i < 300; ++i)
            buffer.Append('x');
    }
    EXPECT_EQ(text, "head:" + std::string(300, 'x'));

    mbyte_string wide = u"ab";
    {
        string_buffer<mbyte_string> buffer(wide);
        buffer.Append(u'\u00e9');
    }
    EXPECT_EQ(wide, u"ab\u00e9");
}

TEST(Buffer, IndexedAccessIsChecked)
{
    auto_buffer<char16_t, 256> buffer;
    buffer.Append(u'a');
    EXPECT_EQ(buffer.At(0), u'a');
    try {
        // At checks against the length, 1, not the 256 of room, so index 1 throws.
        buffer.At(1);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "invalid index");
    }
}

} // namespace
