// The host tree's built-in platform: no code pages of its own, files by UTF-8 path.
#include "mail/core/platform.h"

#include "mail/core/utf8.h"

#include <unistd.h>

namespace {

class PortablePlatform : public QLPlatform {
public:
    unsigned GetAnsiCodePage() override { return 1252; }
    unsigned GetOemCodePage() override { return 437; }
    bool IsValidCodePage(unsigned) override { return false; }

    bool MultiByteToUnicode(unsigned, const char*, std::size_t, bool, mbyte_string&) override { return false; }
    bool UnicodeToMultiByte(unsigned, unsigned, const char16_t*, std::size_t, std::string&, bool*) override
    {
        return false;
    }

    std::FILE* OpenFile(const char16_t* path, const char* mode) override
    {
        auto_buffer<char, 260> utf8;
        EncodeUTF8(utf8, path, -1, false);
        utf8.Append('\0');
        return std::fopen(utf8.Data(), mode);
    }

    bool TruncateFile(const char16_t* path, std::uint64_t length) override
    {
        auto_buffer<char, 260> utf8;
        EncodeUTF8(utf8, path, -1, false);
        utf8.Append('\0');
        return ::truncate(utf8.Data(), static_cast<off_t>(length)) == 0;
    }
};

} // namespace

QLPlatform& GetBuiltInPlatform()
{
    static PortablePlatform platform;
    return platform;
}
