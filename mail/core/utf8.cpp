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
    // smallest code point of each sequence length, to refuse overlong forms
    static const char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
    const std::size_t total = length < 0 ? std::strlen(bytes) : static_cast<std::size_t>(length);
    const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes);
    // decoded aside first, so that corrupted input leaves the buffer as it was
    auto_buffer<char16_t, 256> decoded;
    for (std::size_t i = 0; i < total;) {
        const unsigned char lead = in[i];
        if (lead < 0x80) {
            decoded.Append(lead);
            ++i;
            continue;
        }
        std::size_t trail;
        if (lead >= 0xC2 && lead <= 0xDF)
            trail = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
            trail = 2;
        else if (lead >= 0xF0 && lead <= 0xF7)
            trail = 3;
        else if (lead >= 0xF8 && lead <= 0xFB)
            trail = 4;
        else if (lead >= 0xFC && lead <= 0xFD)
            trail = 5;
        else
            Corrupted();
        if (trail >= total - i)
            Corrupted();
        char32_t point = lead & (0x3F >> trail);
        for (std::size_t k = 1; k <= trail; ++k) {
            if ((in[i + k] & 0xC0) != 0x80)
                Corrupted();
            point = (point << 6) | (in[i + k] & 0x3F);
        }
        if (point < kMinimum[trail + 1])
            Corrupted();
        i += trail + 1;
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
    if (!append)
        buffer.Clear();
    buffer.Append(decoded.Data(), decoded.Length());
}
