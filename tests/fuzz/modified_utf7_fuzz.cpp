// The fuzz entry of IMAP's modified UTF-7: any bytes decoded as a mailbox name (never past
// their end); the bytes taken as UTF-16 units, encoded and decoded again, give those units
// and are all decoded.
#include "mail/core/imap_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    mbyte_string decoded;
    if (DecodeModifiedUTF7(decoded, reinterpret_cast<const char*>(data), size) > size)
        std::abort();

    mbyte_string units;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    std::string encoded;
    EncodeModifiedUTF7(encoded, units.data(), units.size());
    mbyte_string again;
    if (DecodeModifiedUTF7(again, encoded.data(), encoded.size()) != encoded.size() || again != units)
        std::abort();
    std::uint32_t number = 0;
    ParseImapNumber(reinterpret_cast<const char*>(data), size, number);
    IsImapAtomText(std::string(reinterpret_cast<const char*>(data), size).c_str());
    return 0;
}
