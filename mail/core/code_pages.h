// Conversion through Windows code pages. A page the system has is converted by the
// system; for the pages Windows may lack, the library converts with its own layer built at
// run time from the system's 932, 936 and 949:
//   20936 GB2312 and 51949 EUC-KR: 936 and 949 restricted to their 94x94 double-byte sets
//   (without the characters GBK adds inside that grid);
//   52936 HZ and 50225 ISO-2022-KR: the same sets in their 7-bit forms;
//   51932 EUC-JP, 50220 and 50221 ISO-2022-JP: JIS rows 1-94 of 932 (50221 also writes
//   half-width katakana, which 50220 has no code for);
//   50227 ISO-2022-CN and 50229 ISO-2022-CN-EXT: the GB2312 designation only.
// Undecodable input becomes U+FFFD in the library's own layer.
#pragma once

#include "mail/core/buffers.h"

#include <cstddef>
#include <string>

// As MultiByteToWideChar with flags 0: appends the units; false when nothing converted.
bool CodePageToUnicode(unsigned codePage, const char* bytes, std::size_t length, mbyte_string& text);

// As WideCharToMultiByte: appends the bytes; false when nothing converted. usedDefault,
// when given, tells whether a unit had no code.
bool CodePageFromUnicode(unsigned codePage, unsigned flags, const char16_t* units, std::size_t count,
                         std::string& bytes, bool* usedDefault);

// Whether the page converts here, by the system or by the library's own layer.
bool IsCodePageAvailable(unsigned codePage);
