// Tables of the single-byte character sets.
#pragma once

#include <cstddef>
#include <cstdint>

struct SingleByteTable {
    const char* name;          // MIME charset name
    std::uint16_t high[128];   // UTF-16 unit of each byte 0x80-0xFF, or kUnmapped
};

constexpr std::uint16_t kUnmapped = 0xFFFF;
constexpr std::size_t kSingleByteTableCount = 27;

// koi8-r, koi8-u, iso-8859-1 to -16 (no -12), windows-1250 to -1258, x-mac-roman-latin1:
// the registry's order.
extern const SingleByteTable kSingleByteTables[kSingleByteTableCount];
