// The tokens of IMAP responses (RFC 3501 section 9) that the response parsers share.
#pragma once

#include "mail/core/ascii.h"
#include "mail/core/imap_text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Whether the bytes begin with the lower-case word, without regard to case.
inline bool HasPrefixNoCase(const char* bytes, std::size_t length, const char* word)
{
    const std::size_t wordLength = std::strlen(word);
    if (length < wordLength)
        return false;
    for (std::size_t i = 0; i < wordLength; ++i)
        if (AsciiLower(bytes[i]) != word[i])
            return false;
    return true;
}

// The whole text is the lower-case word, without regard to case.
inline bool IsWordNoCase(const std::string& text, const char* word)
{
    return text.size() == std::strlen(word) && HasPrefixNoCase(text.data(), text.size(), word);
}

// A double quote, the bytes up to the next unescaped one; a backslash before a double
// quote or a backslash is dropped. 0 when the string does not end.
inline std::size_t ParseQuotedString(const char* bytes, std::size_t length, std::string& value)
{
    if (length == 0 || bytes[0] != '"')
        return 0;
    value.clear();
    for (std::size_t i = 1; i < length; ++i) {
        if (bytes[i] == '"')
            return i + 1;
        if (bytes[i] == '\\' && i + 1 < length && (bytes[i + 1] == '"' || bytes[i + 1] == '\\'))
            ++i;
        value += bytes[i];
    }
    return 0;
}

// "{n}" followed by CR LF and the n literal bytes, as the reader keeps a literal; returns
// the length of the marker, 0 when there is none.
inline std::size_t ParseLiteralHeader(const char* bytes, std::size_t length, std::uint32_t& count)
{
    if (length == 0 || bytes[0] != '{')
        return 0;
    const std::size_t digits = ParseImapNumber(bytes + 1, length - 1, count);
    const std::size_t marker = digits + 2;
    if (digits == 0 || marker > length || bytes[marker - 1] != '}')
        return 0;
    if (length - marker < 2 || bytes[marker] != '\r' || bytes[marker + 1] != '\n' || length - marker - 2 < count)
        return 0;
    return marker;
}

// "NIL" in any case.
inline bool ParseNil(const char* bytes, std::size_t length)
{
    return HasPrefixNoCase(bytes, length, "nil");
}
