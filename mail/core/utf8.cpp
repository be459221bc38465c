#include "mail/core/utf8.h"

#include <cstring>
#include <stdexcept>

namespace {

bool IsHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

[[noreturn]] void Corrupted()
{
    throw std::invalid_argument("source string is corrupted");
}

// The bytes a lead byte takes after it, 0 for a byte that cannot lead a sequence (a trail
// byte, C0, C1, FE, FF).
std::size_t TrailCount(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 1;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 2;
    if (lead >= 0xF0 && lead <= 0xF7)
        return 3;
    if (lead >= 0xF8 && lead <= 0xFB)
        return 4;
    if (lead >= 0xFC && lead <= 0xFD)
        return 5;
    return 0;
}

// Whether `byte` may follow `lead` as its first trail byte: an overlong form shows there,
// since only the shortest form of a code point leaves it this high.
bool IsFirstTrail(unsigned char lead, unsigned char byte)
{
    unsigned char lowest = 0x80;
    switch (lead) {
    case 0xE0: lowest = 0xA0; break;
    case 0xF0: lowest = 0x90; break;
    case 0xF8: lowest = 0x88; break;
    case 0xFC: lowest = 0x84; break;
    default: break;
    }
    return byte >= lowest && byte <= 0xBF;
}

// The code point of a sequence whose form was checked, appended as one unit or a surrogate
// pair; a value past U+10FFFF (which only the strict decoder lets through) as "?".
void AppendSequence(basic_buffer<char16_t>& decoded, const unsigned char* sequence, std::size_t trail)
{
    char32_t point = sequence[0] & (0x3F >> trail);
    for (std::size_t k = 1; k <= trail; ++k)
        point = (point << 6) | (sequence[k] & 0x3F);
    if (point < 0x10000) {
        decoded.Append(static_cast<char16_t>(point));
    } else if (point <= 0x10FFFF) {
        point -= 0x10000;
        decoded.Append(static_cast<char16_t>(0xD800 + (point >> 10)));
        decoded.Append(static_cast<char16_t>(0xDC00 + (point & 0x3FF)));
    } else {
        decoded.Append(u'?');
    }
}

// Decodes into `decoded`; an ill-formed sequence throws. Encoded surrogates pass (a file
// name may hold a lone one), and the longer forms of old give "?" past U+10FFFF.
void DecodeStrict(basic_buffer<char16_t>& decoded, const unsigned char* in, std::size_t total)
{
    for (std::size_t i = 0; i < total;) {
        const unsigned char lead = in[i];
        if (lead < 0x80) {
            decoded.Append(lead);
            ++i;
            continue;
        }
        const std::size_t trail = TrailCount(lead);
        std::size_t taken = 0;  // trail bytes that fit the sequence
        while (trail != 0 && taken < trail && i + 1 + taken < total &&
               (taken == 0 ? IsFirstTrail(lead, in[i + 1]) : (in[i + 1 + taken] & 0xC0) == 0x80))
            ++taken;
        if (trail == 0 || taken < trail)
            Corrupted();
        AppendSequence(decoded, in + i, trail);
        i += trail + 1;
    }
}

// The well-formed sequences of Unicode (its table 3-7): the trail bytes a lead byte takes
// and the range of the first of them, which keeps out overlong forms, surrogates and values
// past U+10FFFF; the later ones lie in 80-BF. False for a byte that leads none.
bool WellFormedLead(unsigned char lead, std::size_t& trail, unsigned char& low, unsigned char& high)
{
    low = 0x80;
    high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        trail = 1;
    else if (lead >= 0xE0 && lead <= 0xEF)
        trail = 2;
    else if (lead >= 0xF0 && lead <= 0xF4)
        trail = 3;
    else
        return false;
    if (lead == 0xE0)
        low = 0xA0;
    else if (lead == 0xED)
        high = 0x9F;
    else if (lead == 0xF0)
        low = 0x90;
    else if (lead == 0xF4)
        high = 0x8F;
    return true;
}

// Decodes into `decoded` what is well-formed; each ill-formed subpart throws, or with
// `replace` becomes one U+FFFD: a lead byte with the trail bytes that were right so far, or a
// byte that begins no well-formed sequence (the replacement practice of Unicode, which
// Python's "replace" follows too).
void DecodeWellFormed(basic_buffer<char16_t>& decoded, const unsigned char* in, std::size_t total, bool replace)
{
    for (std::size_t i = 0; i < total;) {
        const unsigned char lead = in[i];
        if (lead < 0x80) {
            decoded.Append(lead);
            ++i;
            continue;
        }
        std::size_t trail = 0;
        unsigned char low, high;
        if (!WellFormedLead(lead, trail, low, high)) {
            if (!replace)
                Corrupted();
            decoded.Append(u'\uFFFD');
            ++i;
            continue;
        }
        std::size_t taken = 0;
        while (taken < trail && i + 1 + taken < total &&
               (taken == 0 ? in[i + 1] >= low && in[i + 1] <= high : (in[i + 1 + taken] & 0xC0) == 0x80))
            ++taken;
        if (taken < trail) {
            if (!replace)
                Corrupted();
            decoded.Append(u'\uFFFD');
            i += 1 + taken;
            continue;
        }
        AppendSequence(decoded, in + i, trail);
        i += trail + 1;
    }
}

} // namespace

void EncodeUTF8(basic_buffer<char>& buffer, const char16_t* units, std::ptrdiff_t count, bool append)
{
    if (!append)
        buffer.Clear();
    const std::size_t total = count < 0 ? std::char_traits<char16_t>::length(units) : static_cast<std::size_t>(count);
    for (std::size_t i = 0; i < total; ++i) {
        char32_t point = units[i];
        if (IsHighSurrogate(point) && i + 1 < total && IsLowSurrogate(units[i + 1])) {
            point = 0x10000 + ((point - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        char bytes[4];
        std::size_t length;
        if (point < 0x80) {
            bytes[0] = static_cast<char>(point);
            length = 1;
        } else if (point < 0x800) {
            bytes[0] = static_cast<char>(0xC0 | (point >> 6));
            bytes[1] = static_cast<char>(0x80 | (point & 0x3F));
            length = 2;
        } else if (point < 0x10000) {
            bytes[0] = static_cast<char>(0xE0 | (point >> 12));
            bytes[1] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | (point & 0x3F));
            length = 3;
        } else {
            bytes[0] = static_cast<char>(0xF0 | (point >> 18));
            bytes[1] = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            bytes[3] = static_cast<char>(0x80 | (point & 0x3F));
            length = 4;
        }
        buffer.Append(bytes, length);
    }
}

void DecodeUTF8(basic_buffer<char16_t>& buffer, const char* bytes, std::ptrdiff_t length, bool append)
{
    const std::size_t total = length < 0 ? std::strlen(bytes) : static_cast<std::size_t>(length);
    // decoded aside first, so that corrupted input leaves the buffer as it was
    auto_buffer<char16_t, 256> decoded;
    DecodeStrict(decoded, reinterpret_cast<const unsigned char*>(bytes), total);
    if (!append)
        buffer.Clear();
    buffer.Append(decoded.Data(), decoded.Length());
}

void DecodeUTF8WellFormed(basic_buffer<char16_t>& buffer, const char* bytes, std::size_t length)
{
    auto_buffer<char16_t, 256> decoded;
    DecodeWellFormed(decoded, reinterpret_cast<const unsigned char*>(bytes), length, false);
    buffer.Append(decoded.Data(), decoded.Length());
}

void DecodeUTF8Replacing(basic_buffer<char16_t>& buffer, const char* bytes, std::size_t length)
{
    DecodeWellFormed(buffer, reinterpret_cast<const unsigned char*>(bytes), length, true);
}
