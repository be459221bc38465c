// Form encoding of the bytes the connector posts: plain code over bytes.
#pragma once

#include <string>

#include "connector/qzv.h"

namespace qzv {

// Whether a byte must be escaped in a form value: all but ASCII letters, digits and - _ . ! ~ * ' ( ).
bool needsEncoding(char c);

// The digits of value in the given base (at most 16), least significant first, padded with
// "0" to minWidth.
std::string toBaseDigits(unsigned value, unsigned base, std::size_t minWidth);

std::string reverseString(const std::string& text);

// "%" and the byte's two upper-case hexadecimal digits.
std::string percentEscape(char c);

}  // namespace qzv
