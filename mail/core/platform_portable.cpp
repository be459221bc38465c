// The host tree's built-in platform: no code pages of its own, files by UTF-8 path.
#include "mail/core/platform.h"

#include "mail/core/utf8.h"

#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

// The UTF-8 form of a path.
std::string Utf8(const char16_t* path)
{
    auto_buffer<char, 260> utf8;
    EncodeUTF8(utf8, path, -1, false);
    // The bytes are copied into a string because the buffer ends with this call.
    return std::string(utf8.Data(), utf8.Length());
}

class PortablePlatform : public QLPlatform {
public:
    // Fixed answers: no code page counts as valid, and both conversions report that nothing was
    // converted.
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
        return std::fopen(Utf8(path).c_str(), mode);
    }

    bool FlushToDisk(std::FILE* file) override
    {
        // fflush first hands the stdio buffer to the system; fsync then waits until the system has
        // written it to the disk.
        return std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    }

    bool MoveFileReplacing(const char16_t* from, const char16_t* to) override
    {
        // POSIX rename replaces an existing target in one step.
        return std::rename(Utf8(from).c_str(), Utf8(to).c_str()) == 0;
    }

    bool RemoveFile(const char16_t* path) override { return std::remove(Utf8(path).c_str()) == 0; }

    bool TruncateFile(const char16_t* path, std::uint64_t length) override
    {
        // The length is cast to off_t. The file is cut, or, when shorter, extended with zero
        // bytes.
        return ::truncate(Utf8(path).c_str(), static_cast<off_t>(length)) == 0;
    }
};

} // namespace

QLPlatform& GetBuiltInPlatform()
{
    static PortablePlatform platform;
    return platform;
}
