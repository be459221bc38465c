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

// The code point of a sequence whose form was checked, appended as one unit or a surrogate
// pair; a value past U+10FFFF (which only the legacy form lets through) as "?".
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

enum class Form {
    Legacy,      // ill-formed throws; encoded surrogates and the longer forms of old pass
    WellFormed,  // only the well-formed sequences of Unicode; anything else throws
    Replacing,   // each ill-formed subpart becomes one U+FFFD
};

// The trail bytes a lead byte takes and the range of the first of them; false for a byte
// that leads none (a trail byte, C0, C1, FE, FF, and in the well-formed form F5 up). The
// first trail byte shows an overlong form, since only the shortest form of a code point
// leaves it this high; in the well-formed form it also keeps out surrogates and values past
// U+10FFFF (the table of well-formed sequences of Unicode); the later ones lie in 80-BF.
bool LeadOf(unsigned char lead, bool wellFormed, std::size_t& trail, unsigned char& low,
            unsigned char& high)
{
    low = 0x80;
    high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        trail = 1;
    else if (lead >= 0xE0 && lead <= 0xEF)
        trail = 2;
    else if (lead >= 0xF0 && lead <= (wellFormed ? 0xF4 : 0xF7))
        trail = 3;
    else if (!wellFormed && lead >= 0xF8 && lead <= 0xFB)
        trail = 4;
    else if (!wellFormed && lead >= 0xFC && lead <= 0xFD)
        trail = 5;
    else
        return false;
    if (lead == 0xE0)
        low = 0xA0;
    else if (lead == 0xF0)
        low = 0x90;
    else if (lead == 0xF8)
        low = 0x88;
    else if (lead == 0xFC)
        low = 0x84;
    else if (wellFormed && lead == 0xED)
        high = 0x9F;
    else if (wellFormed && lead == 0xF4)
        high = 0x8F;
    return true;
}

// Decodes into `decoded` in the given form. An ill-formed subpart, replaced or thrown over,
// is a lead byte with the trail bytes that were right so far, or a byte that begins no
// sequence (the replacement practice of Unicode, which Python's "replace" follows too).
void Decode(basic_buffer<char16_t>& decoded, const unsigned char* in, std::size_t total, Form form)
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
        const bool leads = LeadOf(lead, form != Form::Legacy, trail, low, high);
        std::size_t taken = 0;  // trail bytes that fit the sequence
        while (leads && taken < trail && i + 1 + taken < total &&
               (taken == 0 ? in[i + 1] >= low && in[i + 1] <= high : (in[i + 1 + taken] & 0xC0) == 0x80))
            ++taken;
        if (!leads || taken < trail) {
            if (form != Form::Replacing)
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
    Decode(decoded, reinterpret_cast<const unsigned char*>(bytes), total, Form::Legacy);
    if (!append)
        buffer.Clear();
    buffer.Append(decoded.Data(), decoded.Length());
}

void DecodeUTF8WellFormed(basic_buffer<char16_t>& buffer, const char* bytes, std::size_t length)
{
    auto_buffer<char16_t, 256> decoded;
    Decode(decoded, reinterpret_cast<const unsigned char*>(bytes), length, Form::WellFormed);
    buffer.Append(decoded.Data(), decoded.Length());
}

void DecodeUTF8Replacing(basic_buffer<char16_t>& buffer, const char* bytes, std::size_t length)
{
    Decode(buffer, reinterpret_cast<const unsigned char*>(bytes), length, Form::Replacing);
}
