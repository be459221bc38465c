#include "mail/core/apple_double.h"

#include "mail/core/character_set.h"
#include "mail/core/message_part.h"

#include <cstdint>
#include <memory>

namespace {

// The AppleDouble header, every number big-endian:
//   offset 0   u32  magic number, 0x00051607
//   offset 4   u32  version, 0x00010000 or 0x00020000
//   offset 8   16   filler (a home file system name in version 1)
//   offset 24  u16  number of entry descriptors that follow
// and each entry descriptor:
//   offset 0   u32  entry id (2 resource fork, 3 real name, others not used here)
//   offset 4   u32  offset of the entry's bytes from the start of the data
//   offset 8   u32  length of the entry's bytes
const std::size_t kHeaderSize = 26;
const std::size_t kEntrySize = 12;
const std::uint32_t kAppleDoubleMagic = 0x00051607;
const std::uint32_t kHighestVersion = 0x00020000;
const std::uint32_t kResourceForkEntry = 2;
const std::uint32_t kRealNameEntry = 3;

struct Entry {
    bool present = false;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

std::uint32_t BigEndian32(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

// Reads exactly `count` bytes; false on a failed or short read.
bool ReadExactly(QLStream& input, unsigned char* destination, std::size_t count)
{
    while (count != 0) {
        std::size_t got = count;
        if (!input.Read(reinterpret_cast<char*>(destination), got) || got == 0)
            return false;
        destination += got;
        count -= got;
    }
    return true;
}

// The entry's bytes lie inside the data.
bool Inside(const Entry& entry, std::size_t size)
{
    return entry.offset <= size && entry.length <= size - entry.offset;
}

} // namespace

bool ReadAppleDoubleHeader(QLStream& input, QLStream& output, mbyte_string& name)
{
    unsigned char header[kHeaderSize];
    if (!ReadExactly(input, header, kHeaderSize) || BigEndian32(header) != kAppleDoubleMagic ||
        BigEndian32(header + 4) > kHighestVersion)
        return false;
    const unsigned count = static_cast<unsigned>(header[24]) << 8 | header[25];
    Entry resourceFork;
    Entry realName;
    for (unsigned i = 0; i < count; ++i) {
        unsigned char descriptor[kEntrySize];
        if (!ReadExactly(input, descriptor, kEntrySize))
            break;
        const std::uint32_t id = BigEndian32(descriptor);
        Entry* kept = id == kResourceForkEntry ? &resourceFork : id == kRealNameEntry ? &realName : nullptr;
        if (kept != nullptr) {
            kept->present = true;
            kept->offset = BigEndian32(descriptor + 4);
            kept->length = BigEndian32(descriptor + 8);
        }
    }
    if (!resourceFork.present || resourceFork.offset == 0)
        return false;
    const std::unique_ptr<basic_buffer<char>> data(input.TakeBuffer());
    if (data == nullptr)
        return false;
    const std::size_t size = data->Length();
    if (realName.length != 0) {
        if (!Inside(realName, size))
            return false;
        QLCharacterSet::GetUSASCII8bitCharacterSet()->ToUnicode(data->Data() + realName.offset, realName.length,
                                                                 name);
    }
    if (!Inside(resourceFork, size))
        return false;
    return output.Write(data->Data() + resourceFork.offset, resourceFork.length);
}

basic_buffer<char>* QLMessageCompositePart::GetResourceFork()
{
    if (resourceFork_ != nullptr)
        return resourceFork_;
    QLMessagePart* applefile = nullptr;
    for (QLMessagePart* part : subParts_) {
        if (part->HasContentType("application", "applefile")) {
            applefile = part;
            break;
        }
    }
    if (applefile == nullptr)
        return nullptr;
    basic_buffer<char>* data = applefile->GetDecodedData(false);
    if (data == nullptr)
        return nullptr;
    QLExternalBufferStream input(data->Data(), data->Length());
    QLMemoryStream fork(0, false);
    mbyte_string name;
    if (ReadAppleDoubleHeader(input, fork, name))
        resourceFork_ = fork.TakeBuffer();
    return resourceFork_;
}
