// The Windows tree's platform: national-language support and the C runtime's wide fopen.
#include "mail/core/platform.h"

#include <windows.h>

#include <climits>
#include <vector>

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 units cross to Win32 unchanged");

const wchar_t* AsWide(const char16_t* units)
{
    return reinterpret_cast<const wchar_t*>(units);
}

class Win32Platform : public QLPlatform {
public:
    unsigned GetAnsiCodePage() override { return ::GetACP(); }
    unsigned GetOemCodePage() override { return ::GetOEMCP(); }
    bool IsValidCodePage(unsigned codePage) override { return ::IsValidCodePage(codePage) != FALSE; }

    bool MultiByteToUnicode(unsigned codePage, const char* bytes, std::size_t length, bool strict,
                            mbyte_string& text) override
    {
        if (length == 0 || length > INT_MAX)
            return false;
        const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
        const int count = ::MultiByteToWideChar(codePage, flags, bytes, static_cast<int>(length), nullptr, 0);
        if (count <= 0)
            return false;
        const std::size_t start = text.size();
        text.resize(start + count);
        ::MultiByteToWideChar(codePage, flags, bytes, static_cast<int>(length),
                              reinterpret_cast<wchar_t*>(&text[start]), count);
        return true;
    }

    bool UnicodeToMultiByte(unsigned codePage, unsigned flags, const char16_t* units, std::size_t count,
                            std::string& bytes, bool* usedDefault) override
    {
        if (count == 0 || count > INT_MAX)
            return false;
        BOOL defaulted = FALSE;
        const int length = ::WideCharToMultiByte(codePage, flags, AsWide(units), static_cast<int>(count), nullptr, 0,
                                                 nullptr, usedDefault != nullptr ? &defaulted : nullptr);
        if (length <= 0)
            return false;
        const std::size_t start = bytes.size();
        bytes.resize(start + length);
        ::WideCharToMultiByte(codePage, flags, AsWide(units), static_cast<int>(count), &bytes[start], length, nullptr,
                              nullptr);
        if (usedDefault != nullptr)
            *usedDefault = defaulted != FALSE;
        return true;
    }

    std::FILE* OpenFile(const char16_t* path, const char* mode) override
    {
        std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
        return ::_wfopen(AsWide(path), wideMode.c_str());
    }
};

} // namespace

QLPlatform& GetBuiltInPlatform()
{
    static Win32Platform platform;
    return platform;
}
