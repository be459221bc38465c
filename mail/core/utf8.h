// UTF-8 to and from the library's UTF-16.
#pragma once

#include "mail/core/buffers.h"

#include <cstddef>

// Appends (or, without append, replaces the buffer's contents with) the UTF-8 form of the
// units; a count of -1 means up to the terminating zero. A surrogate pair becomes one
// four-byte sequence; a lone surrogate is written as a three-byte sequence.
void EncodeUTF8(basic_buffer<char>& buffer, const char16_t* units, std::ptrdiff_t count, bool append);

// The inverse; a length of -1 means up to the terminating zero. Throws
// std::invalid_argument("source string is corrupted") on malformed input: a sequence cut
// short, a stray or missing trail byte, an overlong form, or the bytes C0, C1, FE and FF.
// Code points above U+10FFFF become '?'.
void DecodeUTF8(basic_buffer<char16_t>& buffer, const char* bytes, std::ptrdiff_t length, bool append);
// Strict decoding of received text that claims to be UTF-8: appends the units; throws as
// DecodeUTF8 does, the buffer left as it was, on every sequence that DecodeUTF8Replacing
// replaces, encoded surrogates and values past U+10FFFF among them.
void DecodeUTF8WellFormed(basic_buffer<char16_t>& buffer, const char* bytes, std::size_t length);
// Lenient decoding, for received text that claims to be UTF-8: appends the units, each
// ill-formed subpart replaced by one U+FFFD as Unicode recommends: besides what DecodeUTF8
// refuses, encoded surrogates and sequences past U+10FFFF (the old five- and six-byte forms
// among them) are ill-formed here, so that the text holds only what UTF-8 can carry. Never
// throws.
void DecodeUTF8Replacing(basic_buffer<char16_t>& buffer, const char* bytes, std::size_t length);
