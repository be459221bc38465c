// ASCII helpers shared by the parsers and the protocol clients: character classes, hex
// digits, percent escapes, names that compare without regard to case, and counts cut to an
// int.
#pragma once

#include <climits>
#include <cstddef>
#include <string>

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A C0 control character or DEL.
inline bool IsAsciiControl(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

// The text holds a control character other than a tab: one that a header line may not
// carry as it is.
inline bool HoldsControl(const char* begin, const char* end)
{
    for (; begin != end; ++begin)
        if (IsAsciiControl(*begin) && *begin != '\t')
            return true;
    return false;
}

inline bool HoldsControl(const std::string& text)
{
    return HoldsControl(text.data(), text.data() + text.size());
}

// The value of a hex digit of either case; -1 for any other character.
inline int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Appends text from `from` on with each "%" and two hex digits made that byte; any other
// "%" stays.
inline void AppendPercentDecoded(const std::string& text, std::size_t from, std::string& out)
{
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
}

inline char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Both zero-terminated; a null name equals nothing.
inline bool EqualsNoCase(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (AsciiLower(*a) != AsciiLower(*b))
            return false;
    return *a == *b;
}

// Whether text (zero-terminated) starts with prefix, compared without case.
inline bool StartsWithNoCase(const char* text, const char* prefix)
{
    for (; *prefix != '\0'; ++text, ++prefix)
        if (*text == '\0' || AsciiLower(*text) != AsciiLower(*prefix))
            return false;
    return true;
}

// A count as the int that socket and TLS calls take: larger counts are cut to INT_MAX.
inline int ClampToInt(std::size_t count)
{
    return count > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}
