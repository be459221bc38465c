/*
 * Converts between IMAP's text forms and native values: mailbox names to and from modified UTF-7,
 * an atom test, and 32-bit numbers. The encoder and decoder share kModifiedBase64. The decoder
 * hands that alphabet's last digit to Base64DigitValue, so "," rather than "/" reads as 63.
 * Encoding packs 16-bit units into 6-bit digits, and decoding unpacks 6-bit digits into 16-bit
 * units. On malformed input the decoder stops, logs the input and reports how far it got.
 */
#include "mail/core/imap_text.h"

#include "mail/core/debug_log.h"
#include "mail/core/transfer_encoding.h"

#include <cstring>

namespace {

// Base64 with ',' in place of '/' (RFC 3501 section 5.1.3).
const char kModifiedBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+,";

// Only printable ASCII may appear in an encoded name, so the decoder stops at any other byte.
bool IsPrintable(unsigned char c)
{
    return c >= 0x20 && c <= 0x7E;
}

} // namespace

std::size_t EncodeModifiedUTF7(std::string& output, const char16_t* units, std::size_t count)
{
    // Sizes for the worst case, where every unit is shifted.
    output.reserve(output.size() + (count + 2) / 3 * 4);
    bool shifted = false;
    unsigned long bits = 0;
    int bitCount = 0;
    // Pads the leftover bits on the right with zeros to a whole digit, then ends the run with "-".
    // For example U+00E9 is 16 bits, which make two digits "AO" and leave 4 bits 1001. Shifted
    // left by 2 these give 36, "k", so the result is "&AOk-".
    auto closeRun = [&] {
        if (bitCount > 0)
            output += kModifiedBase64[(bits << (6 - bitCount)) & 0x3F];
        output += '-';
        bits = 0;
        bitCount = 0;
        shifted = false;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t unit = units[i];
        // A printable unit ends any open run. "&" is escaped as "&-" so it is not read as a run's
        // start.
        if (unit >= 0x20 && unit <= 0x7E) {
            if (shifted)
                closeRun();
            output += static_cast<char>(unit);
            if (unit == u'&')
                output += '-';
            continue;
        }
        if (!shifted) {
            output += '&';
            shifted = true;
        }
        // At most 5 bits remain from the previous unit, so the accumulator never holds more than
        // 21 bits.
        bits = (bits << 16) | unit;
        bitCount += 16;
        while (bitCount >= 6) {
            bitCount -= 6;
            output += kModifiedBase64[(bits >> bitCount) & 0x3F];
        }
        // Drops the bits already written out as digits.
        bits &= (1ul << bitCount) - 1;
    }
    if (shifted)
        closeRun();
    return count;
}

std::size_t DecodeModifiedUTF7(mbyte_string& output, const char* bytes, std::size_t length)
{
    std::size_t i = 0;
    bool malformed = false;
    while (i < length && !malformed) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (!IsPrintable(c)) {
            malformed = true;
            break;
        }
        if (c != '&') {
            output += static_cast<char16_t>(c);
            ++i;
            continue;
        }
        // A lone "&" at the end is malformed. `i` stays at it, so the count returned excludes it.
        if (i + 1 == length) {
            malformed = true;
            break;
        }
        if (bytes[i + 1] == '-') {
            output += u'&';
            i += 2;
            continue;
        }
        // a shifted run
        const std::size_t runStart = i;
        // Remembered so an unterminated run can be removed from the output again.
        const std::size_t decodedBefore = output.size();
        unsigned long bits = 0;
        int bitCount = 0;
        ++i;
        for (;;) {
            if (i == length) {
                // a run left open (a name from a server that does not encode its "&") is
                // malformed: read as far as it goes it would name another mailbox
                output.resize(decodedBefore);
                i = runStart;
                malformed = true;
                break;
            }
            const char d = bytes[i];
            // A negative value means `d` is not a digit of the alphabet. That byte must then end
            // the run.
            const int value = Base64DigitValue(static_cast<unsigned char>(d), kModifiedBase64[63]);
            if (value >= 0) {
                bits = (bits << 6) | static_cast<unsigned long>(value);
                bitCount += 6;
                // Every 16 bits give one unit. "AOk" carries 18 bits, which yield 0x00E9 after the
                // third digit and leave 2 zero bits.
                if (bitCount >= 16) {
                    bitCount -= 16;
                    output += static_cast<char16_t>((bits >> bitCount) & 0xFFFF);
                    bits &= (1ul << bitCount) - 1;
                }
                ++i;
                continue;
            }
            // a run ends at "-" with only zero bits left over, and no run follows directly
            if (d != '-' || bits != 0) {
                malformed = true;
            } else if (++i < length && bytes[i] == '&' && (i + 1 == length || bytes[i + 1] != '-')) {
                malformed = true;
            }
            break;
        }
    }
    if (malformed)
        PrintLog("Cannot decode modified utf-7 string:%s", std::string(bytes, length).c_str());
    return i;
}

bool IsImapAtomText(const char* text)
{
    for (; *text != '\0'; ++text) {
        const unsigned char c = static_cast<unsigned char>(*text);
        // The terminating zero never reaches strchr: the loop ends on it, and c <= 0x20 would
        // exclude it anyway.
        if (c <= 0x20 || c >= 0x80 || std::strchr("(){%*\\\"]", c) != nullptr)
            return false;
    }
    return true;
}

std::size_t ParseImapNumber(const char* bytes, std::size_t length, std::uint32_t& value)
{
    std::uint64_t result = 0;
    std::size_t i = 0;
    // The 64-bit accumulator is checked after every digit, so it cannot wrap before the limit is
    // seen. "4294967296" returns 0, with `value` untouched.
    for (; i < length && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
        result = result * 10 + static_cast<std::uint64_t>(bytes[i] - '0');
        if (result > UINT32_MAX)
            return 0;
    }
    // With no digits this stores 0 and returns 0.
    value = static_cast<std::uint32_t>(result);
    return i;
}
