// The fuzz entry of UTF-8: any bytes decoded (a malformed sequence throws
// std::invalid_argument and nothing else); what decodes, written as UTF-8 and decoded
// again, gives the same units. The lenient decoder gives what the strict one gives where
// the bytes are UTF-8 as Unicode defines it (the strict one decodes them, to units that are
// written back as the same bytes and hold no lone surrogate), which are the bytes the strict
// reading of received text takes, and elsewhere a text with a replacement character; either way a text without lone surrogates, which written as UTF-8
// reads back the same. The bytes taken as UTF-16 units, written and read back, give those
// units when they hold no lone surrogate.
#include "mail/core/utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

bool Decoded(basic_buffer<char16_t>& units, const char* bytes, std::size_t length)
{
    try {
        DecodeUTF8(units, bytes, static_cast<std::ptrdiff_t>(length), false);
        return true;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

bool SameUnits(const basic_buffer<char16_t>& a, const char16_t* b, std::size_t count)
{
    if (a.Length() != count)
        return false;
    for (std::size_t i = 0; i < count; ++i)
        if (a.Data()[i] != b[i])
            return false;
    return true;
}

bool HasLoneSurrogate(const char16_t* units, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const bool high = units[i] >= 0xD800 && units[i] <= 0xDBFF;
        const bool low = units[i] >= 0xDC00 && units[i] <= 0xDFFF;
        if (high && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            ++i;
        else if (high || low)
            return true;
    }
    return false;
}

void ExpectRoundTrip(const char16_t* units, std::size_t count)
{
    auto_buffer<char> bytes;
    EncodeUTF8(bytes, units, static_cast<std::ptrdiff_t>(count), false);
    auto_buffer<char16_t> again;
    if (!Decoded(again, bytes.Data(), bytes.Length()) || !SameUnits(again, units, count))
        std::abort();
}

// Whether the strict decoder's units are those of well-formed UTF-8: the old, wider forms
// it lets through (encoded surrogates, values past U+10FFFF) are not written back as they came.
bool WellFormed(const char* bytes, std::size_t length, const basic_buffer<char16_t>& units)
{
    if (HasLoneSurrogate(units.Data(), units.Length()))
        return false;
    auto_buffer<char> written;
    EncodeUTF8(written, units.Data(), static_cast<std::ptrdiff_t>(units.Length()), false);
    return written.Length() == length && std::equal(bytes, bytes + length, written.Data());
}

// `strict`: the strict decoder's units, null where it threw.
void ExpectLenientAgrees(const char* bytes, std::size_t length, const basic_buffer<char16_t>* strict)
{
    auto_buffer<char16_t> lenient;
    DecodeUTF8Replacing(lenient, bytes, length);
    if (HasLoneSurrogate(lenient.Data(), lenient.Length()))
        std::abort();
    ExpectRoundTrip(lenient.Data(), lenient.Length());
    // the strict reading of received text takes exactly the well-formed bytes, as the
    // lenient one reads them
    auto_buffer<char16_t> wellFormed;
    bool taken = true;
    try {
        DecodeUTF8WellFormed(wellFormed, bytes, length);
    } catch (const std::invalid_argument&) {
        taken = false;
    }
    const bool isWellFormed = strict != nullptr && WellFormed(bytes, length, *strict);
    if (taken != isWellFormed || (taken && !SameUnits(wellFormed, lenient.Data(), lenient.Length())))
        std::abort();
    if (isWellFormed) {
        if (!SameUnits(lenient, strict->Data(), strict->Length()))
            std::abort();
        return;
    }
    bool replaced = false;
    for (std::size_t i = 0; i < lenient.Length(); ++i)
        replaced = replaced || lenient.Data()[i] == 0xFFFD;
    if (!replaced)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    auto_buffer<char16_t> units;
    const bool decoded = Decoded(units, bytes, size);
    if (decoded && !HasLoneSurrogate(units.Data(), units.Length()))
        ExpectRoundTrip(units.Data(), units.Length());
    ExpectLenientAgrees(bytes, size, decoded ? &units : nullptr);

    mbyte_string wide;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        wide += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    if (!HasLoneSurrogate(wide.data(), wide.size()))
        ExpectRoundTrip(wide.data(), wide.size());
    return 0;
}
