/*
 * Makes GUIDs through the platform layer and renders their 16 bytes as dotted upper-case
 * hexadecimal text.
 */
#include "mail/core/guid.h"

#include "mail/core/platform.h"

bool CreateGuid(unsigned char (&guid)[16])
{
    return GetPlatform().CreateGuid(guid);
}

bool GuidToText(const unsigned char (&guid)[16], std::string& output)
{
    static const char kDigits[] = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            output += '.';
        // High nibble first, so the byte 0x3A appends "3A"; output is appended to, never cleared.
        output += kDigits[guid[i] >> 4];
        output += kDigits[guid[i] & 0x0F];
    }
    return true;
}
