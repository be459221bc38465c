// Small arithmetic and text routines shared by the whole program: the rounded integer
// division behind all grade arithmetic, bounded text copies, trimming and comparison.
#pragma once

#include <cstddef>
#include <cstdint>

// ((2a) / b + 1) / 2: a / b rounded half up. Worked in 64 bits so that a grade sum or a
// weighted numerator never wraps (the result is the same as in 32 bits wherever 2a fits
// there); b must not be 0 (callers test it first).
uint64_t DivideRounded(uint64_t a, uint64_t b);

// a / b in thousandths (tenths of a percent), rounded half up: ((2000a) / b + 1) / 2, in
// 64 bits for the same reason (a below 2^53 keeps 2000a in range).
uint64_t RatioPerMille(uint64_t a, uint64_t b);

int MinInt(int a, int b);
int MaxInt(int a, int b);

// Character tests of the "C" locale, taking the byte as unsigned so that text in the
// upper half of the code page is classified, never used as a negative table index.
bool IsSpaceChar(unsigned char c);
bool IsDigitChar(unsigned char c);
unsigned char ToLowerChar(unsigned char c);

// Removes leading and trailing white space and turns white space left inside into blanks.
void TrimWhiteSpace(char* text);

// -1, 0 or 1 in byte order of the lower-cased texts; only the first 255 characters of each
// take part. For telling texts equal without regard to case.
int CompareNoCase(const char* a, const char* b);

// -1, 0 or 1 by the user's locale's collation, case ignored (the platform's CollateNoCase):
// for putting names in order, so that an accented name sorts beside its plain letters.
int CollateNoCase(const char* a, const char* b);

// Cuts a final ".tbk" or ".htm" (any case) off a file name.
void StripClassExtension(char* fileName);

// Copies source into dest, cut to fit destSize bytes with the terminator; a zero destSize
// writes nothing. True when the whole source fitted.
bool CopyStringSafe(char* dest, size_t destSize, const char* source);

// Appends source to the text in dest through a 256-byte copy (so source may lie inside
// dest): at most 255 characters of source, cut to fit destSize. True when nothing was cut.
bool AppendStringSafe(char* dest, size_t destSize, const char* source);

template <size_t N>
inline bool CopyStringSafe(char (&dest)[N], const char* source)
{
    return CopyStringSafe(dest, N, source);
}

template <size_t N>
inline bool AppendStringSafe(char (&dest)[N], const char* source)
{
    return AppendStringSafe(dest, N, source);
}
