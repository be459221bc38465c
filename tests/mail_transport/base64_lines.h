// The lines of a large base64 body, made as they are needed.
#pragma once

#include <cstddef>
#include <string>

// Line n (from 1): 76 base64 digits and CR LF, as mail writes them; each decodes to 57 bytes.
inline std::string Base64Line(std::size_t n)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string line;
    for (std::size_t i = 0; i < 76; ++i)
        line += kDigits[(n + i) % 64];
    return line + "\r\n";
}
