// Hexadecimal forms of bytes and UTF-16 units, as the generated test data writes them: two
// digits a byte, four a unit (high byte first).
#pragma once

#include "mail/core/buffers.h"

#include <string>

inline std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

inline mbyte_string UnitsFromHex(const std::string& hex)
{
    mbyte_string units;
    for (std::size_t i = 0; i + 3 < hex.size(); i += 4)
        units += static_cast<char16_t>(std::stoi(hex.substr(i, 4), nullptr, 16));
    return units;
}

inline std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

inline std::string Hex(const mbyte_string& units)
{
    std::string bytes;
    for (char16_t unit : units) {
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    return Hex(bytes);
}
