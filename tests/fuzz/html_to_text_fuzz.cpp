// The fuzz entry of HTML to text: the first byte chooses the body's character set, the rest
// is the HTML; entities are also read from every "&" on their own.
#include "mail/core/character_set.h"
#include "mail/core/html_to_text.h"
#include "tests/mail_core/iconv_platform.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static IconvPlatform platform;
    SetPlatform(&platform);
    if (size == 0)
        return 0;
    const std::size_t sets = QLCharacterSet::GetCharacterSetCount();
    const CS::CharacterSet* set = QLCharacterSet::GetCharacterSetByIndex(data[0] % sets);
    const char* html = reinterpret_cast<const char*>(data + 1);
    const char* end = html + size - 1;
    mbyte_string text;
    HtmlToText(html, size - 1, set, text);
    for (const char* p = html; p < end; ++p) {
        if (*p != '&')
            continue;
        const char* position = p + 1;
        DecodeHtmlEntity(position, end);
        if (position < p + 1 || position > end)
            std::abort();
    }
    return 0;
}
