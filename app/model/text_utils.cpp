/*
 * Implements the shared arithmetic and text helpers: rounded divisions in 64 bits, ASCII character
 * tests, in-place trimming, case-blind comparison, extension stripping and bounded copies.
 * CollateNoCase alone goes through the current platform seam; every other routine works on the
 * bytes directly. AppendStringSafe builds on CopyStringSafe through a local copy, so its source
 * may lie inside dest.
 */
#include "app/model/text_utils.h"

#include <cassert>
#include <cstring>

#include "app/model/platform.h"

namespace {

// The longest text CompareNoCase and AppendStringSafe look at: their working copies are
// 256 bytes with the terminator.
const size_t WORK_TEXT_LENGTH = 255;

bool HasClassExtension(const char* extension)
{
    return CompareNoCase(extension, "tbk") == 0 || CompareNoCase(extension, "htm") == 0;
}

}  // namespace

uint64_t DivideRounded(uint64_t a, uint64_t b)
{
    assert(b != 0);
    // 7 / 2 gives (14 / 2 + 1) / 2 = 4, so 3.5 rounds up; 5 / 3 gives (10 / 3 + 1) / 2 = 2.
    return (2 * a / b + 1) / 2;
}

uint64_t RatioPerMille(uint64_t a, uint64_t b)
{
    assert(b != 0);
    // 2 / 3 gives (4000 / 3 + 1) / 2 = (1333 + 1) / 2 = 667 thousandths.
    return (2000 * a / b + 1) / 2;
}

int MinInt(int a, int b)
{
    return a < b ? a : b;
}

int MaxInt(int a, int b)
{
    return a > b ? a : b;
}

bool IsSpaceChar(unsigned char c)
{
    // '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigitChar(unsigned char c)
{
    return c >= '0' && c <= '9';
}

unsigned char ToLowerChar(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

void TrimWhiteSpace(char* text)
{
    size_t start = 0;
    while (text[start] != 0 && IsSpaceChar(static_cast<unsigned char>(text[start])))
        start++;
    size_t end = strlen(text);
    while (end > start && IsSpaceChar(static_cast<unsigned char>(text[end - 1])))
        end--;
    size_t length = end - start;
    // memmove, since the kept text may overlap the place it moves to; an all-blank text ends
    // empty.
    memmove(text, text + start, length);
    text[length] = 0;
    for (size_t i = 0; i < length; i++) {
        if (IsSpaceChar(static_cast<unsigned char>(text[i])))
            text[i] = ' ';
    }
}

int CompareNoCase(const char* a, const char* b)
{
    // Texts equal through their first 255 characters count as equal.
    for (size_t i = 0; i < WORK_TEXT_LENGTH; i++) {
        unsigned char ca = ToLowerChar(static_cast<unsigned char>(a[i]));
        unsigned char cb = ToLowerChar(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
    return 0;
}

int CollateNoCase(const char* a, const char* b)
{
    return CurrentPlatform().CollateNoCase(a, b);
}

void StripClassExtension(char* fileName)
{
    size_t length = strlen(fileName);
    // Needs a dot fourth from the end: "Grades.TBK" becomes "Grades", and ".tbk" alone becomes
    // empty.
    if (length < 4 || fileName[length - 4] != '.')
        return;
    if (HasClassExtension(fileName + length - 3))
        fileName[length - 4] = 0;
}

bool CopyStringSafe(char* dest, size_t destSize, const char* source)
{
    // With no room at all, only an empty source counts as fitting.
    if (destSize == 0)
        return source[0] == 0;
    size_t length = strlen(source);
    bool fits = length < destSize;
    if (!fits)
        length = destSize - 1;
    memmove(dest, source, length);
    dest[length] = 0;
    return fits;
}

bool AppendStringSafe(char* dest, size_t destSize, const char* source)
{
    char copy[WORK_TEXT_LENGTH + 1];
    bool whole = CopyStringSafe(copy, sizeof copy, source);
    // strnlen caps the scan at destSize; a dest without a terminator there takes nothing, and only
    // an empty source counts as success.
    size_t used = strnlen(dest, destSize);
    if (used == destSize)
        return copy[0] == 0;
    // True only when source fitted the 255-character copy and the copy fitted the room left after
    // dest's text.
    return CopyStringSafe(dest + used, destSize - used, copy) && whole;
}
