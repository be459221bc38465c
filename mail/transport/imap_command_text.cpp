/*
 * Builds text for IMAP command lines: strings quoted with escapes, UTF-16 caller text converted to
 * us-ascii and optionally checked as an atom, and a test for a trailing literal marker. Each
 * builder returns false and leaves `out` untouched when it refuses.
 */
#include "mail/transport/imap_command_text.h"

#include "mail/core/ascii.h"
#include "mail/core/character_set.h"
#include "mail/core/imap_text.h"

bool QuoteImapString(const std::string& text, std::string& out)
{
    // Every byte is checked before anything is appended, so a refused text leaves `out` as it was.
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\r' || c == '\n')
            return false;
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return true;
}

bool AppendImapAsciiText(std::string& out, const char16_t* text, int flags)
{
    if (text == nullptr)
        return false;
    const std::u16string units(text);
    if (units.empty() && (flags & IMAP_TEXT_MAY_BE_EMPTY) == 0)
        return false;
    std::string bytes;
    // Any converted count other than the number of units means the text is refused.
    if (QLCharacterSet::GetUSASCIICharacterSet()->FromUnicode(units.data(), units.size(), bytes) != units.size())
        return false;
    if ((flags & IMAP_TEXT_ATOM) != 0 && !IsImapAtomText(bytes.c_str()))
        return false;
    out += bytes;
    return true;
}

bool EndsWithLiteralMarker(const std::string& line)
{
    if (line.empty() || line.back() != '}')
        return false;
    std::size_t end = line.size() - 1;
    // For "A {12+}", `end` moves onto '+', the digits take `start` back to 3, and line[2] is '{',
    // so the result is true. "{}" gives start == end and is refused.
    if (end > 0 && line[end - 1] == '+')
        --end;
    std::size_t start = end;
    while (start > 0 && IsDigit(line[start - 1]))
        --start;
    return start < end && start > 0 && line[start - 1] == '{';
}
