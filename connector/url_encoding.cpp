/*
 * Turns one byte into its text in a form-encoded value. Letters, digits and - _ . ! ~ * ' ( ) stay
 * as they are. Every other byte becomes "%" and two upper-case hexadecimal digits, and a space
 * becomes "+". The digits are produced least significant first by toBaseDigits and then reversed.
 */
#include "connector/url_encoding.h"

#include <algorithm>

namespace qzv {

bool needsEncoding(char c)
{
    const unsigned char b = static_cast<unsigned char>(c);
    if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))
        return false;
    switch (b) {
    case '-': case '_': case '.': case '!': case '~': case '*': case '\'': case '(': case ')':
        return false;
    default:
        return true;
    }
}

std::string toBaseDigits(unsigned value, unsigned base, std::size_t minWidth)
{
    // Only the first `base` characters are reached, because each digit is value % base.
    static const char kAlphabet[] = "0123456789ABCDEF";
    std::string digits;
    // A do-loop, so a value of 0 still yields the single digit "0".
    do {
        digits += kAlphabet[value % base];
        value /= base;
    } while (value != 0);
    // Padding goes on the end because the digits run least significant first, so after reversal
    // the zeros lead. For example, 10 gives "A", then "A0", which reverses to "0A".
    while (digits.size() < minWidth)
        digits += '0';
    return digits;
}

std::string reverseString(const std::string& text)
{
    return std::string(text.rbegin(), text.rend());
}

std::string percentEscape(char c)
{
    // 47 gives "F2" least significant first, which reverses to "2F", so the result is "%2F".
    return "%" + reverseString(toBaseDigits(static_cast<unsigned char>(c), 16, 2));
}

}  // namespace qzv

std::string urlencode(char c)
{
    if (!qzv::needsEncoding(c))
        return std::string(1, c);
    const std::string escaped = qzv::percentEscape(c);
    // A space (0x20) escapes to "%20", and form encoding writes it as "+" instead.
    return escaped == "%20" ? "+" : escaped;
}
