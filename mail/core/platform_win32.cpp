// The Windows tree's platform: national-language support, the C runtime's wide fopen, the
// shell's file associations, the registry's MIME database and COM's GUIDs.
#include "mail/core/platform.h"

#include <windows.h>
#include <objbase.h>
#include <shlwapi.h>
#include <io.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <vector>

namespace {

// AsWide relies on this to read char16_t paths as wchar_t in place, with no copy.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 units cross to Win32 unchanged");

const wchar_t* AsWide(const char16_t* units)
{
    return reinterpret_cast<const wchar_t*>(units);
}

class MutexLock : public QLNamedLock {
public:
    explicit MutexLock(HANDLE mutex) : mutex_(mutex) {}
    // Released before closing, as this thread owns the mutex from LockNamed's wait.
    ~MutexLock() override
    {
        ::ReleaseMutex(mutex_);
        ::CloseHandle(mutex_);
    }

private:
    HANDLE mutex_;
};

class Win32Platform : public QLPlatform {
public:
    unsigned GetAnsiCodePage() override { return ::GetACP(); }
    unsigned GetOemCodePage() override { return ::GetOEMCP(); }
    bool IsValidCodePage(unsigned codePage) override { return ::IsValidCodePage(codePage) != FALSE; }

    bool MultiByteToUnicode(unsigned codePage, const char* bytes, std::size_t length, bool strict,
                            mbyte_string& text) override
    {
        // Win32 takes the length as an int, so longer input is refused rather than cut short.
        if (length == 0 || length > INT_MAX)
            return false;
        const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
        // The first call measures. The second writes into room made after any text already there,
        // so the units are appended.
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
        // Only the measuring call reports whether a default character was used. The flag is passed
        // only when the caller asks, since code pages such as UTF-8 refuse a non-null flag.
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
        // The mode is widened byte by byte, so it must be ASCII, as fopen modes are.
        std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
        return ::_wfopen(AsWide(path), wideMode.c_str());
    }

    bool FlushToDisk(std::FILE* file) override
    {
        // After fflush hands over the stdio buffer, _commit waits until the file's bytes are on
        // the disk.
        return std::fflush(file) == 0 && ::_commit(::_fileno(file)) == 0;
    }

    bool MoveFileReplacing(const char16_t* from, const char16_t* to) override
    {
        // MOVEFILE_WRITE_THROUGH makes the call return only once the move is on the disk.
        return ::MoveFileExW(AsWide(from), AsWide(to), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    }

    bool RemoveFile(const char16_t* path) override { return ::DeleteFileW(AsWide(path)) != FALSE; }

    // A named mutex: a name holds no backslash past its namespace prefix, and is shorter
    // than a path may be, so the mutex is named by a digest of the name.
    std::unique_ptr<QLNamedLock> LockNamed(const mbyte_string& name) override
    {
        // FNV-1a runs over each unit's low byte, then its high byte. Equal names always give the
        // same mutex, while different names with the same digest share one lock.
        std::uint64_t digest = 0xcbf29ce484222325u;  // FNV-1a
        for (char16_t unit : name) {
            digest = (digest ^ (unit & 0xFF)) * 0x100000001b3u;
            digest = (digest ^ (unit >> 8)) * 0x100000001b3u;
        }
        wchar_t mutexName[64];
        // The digest is written as 16 hexadecimal digits under the session's Local namespace, well
        // within the 64 units.
        std::swprintf(mutexName, 64, L"Local\\quelto.%016llx", static_cast<unsigned long long>(digest));
        // Creates the mutex unowned, or opens the one another process already made under this
        // name.
        HANDLE mutex = ::CreateMutexW(nullptr, FALSE, mutexName);
        if (mutex == nullptr)
            return QLPlatform::LockNamed(name);
        // an abandoned mutex is held all the same
        ::WaitForSingleObject(mutex, INFINITE);
        return std::unique_ptr<QLNamedLock>(new MutexLock(mutex));
    }

    bool TruncateFile(const char16_t* path, std::uint64_t length) override
    {
        // Share mode 0 opens the file exclusively, so the call fails while another handle has it
        // open.
        HANDLE file = ::CreateFileW(AsWide(path), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        LONG high = static_cast<LONG>(length >> 32);
        // The 64-bit length is split for SetFilePointer: 0x100000005 gives high 1 and low 5. A low
        // part equal to INVALID_SET_FILE_POINTER is a real position unless GetLastError reports an
        // error.
        const DWORD low = ::SetFilePointer(file, static_cast<LONG>(length & 0xFFFFFFFFu), &high, FILE_BEGIN);
        const bool cut = !(low == INVALID_SET_FILE_POINTER && ::GetLastError() != NO_ERROR) &&
                         ::SetEndOfFile(file) != FALSE;
        ::CloseHandle(file);
        return cut;
    }

    bool GetAssociatedContentType(const char16_t* path, mbyte_string& type) override
    {
        // PathFindExtensionW points at the final ".ext", or at the end of the string when there is
        // none.
        const wchar_t* extension = ::PathFindExtensionW(AsWide(path));
        wchar_t answer[512];
        DWORD size = 512;
        // With ASSOCF_NOTRUNCATE, a content type longer than 512 units fails instead of being cut
        // short.
        if (::AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_CONTENTTYPE, extension, nullptr, answer, &size) != S_OK)
            return false;
        type.assign(reinterpret_cast<const char16_t*>(answer), ::wcsnlen(answer, 512));
        return true;
    }

    bool GetMimeDatabaseExtension(const char* mimeType, std::string& extension) override
    {
        const std::string keyName = std::string("MIME\\Database\\Content Type\\") + mimeType;
        HKEY key;
        if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, keyName.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        char value[256 + 1];
        // The size is in bytes, and leaves one of the 257 bytes for a terminator.
        DWORD size = 256;
        DWORD kind = REG_NONE;
        const LONG result =
            ::RegQueryValueExA(key, "Extension", nullptr, &kind, reinterpret_cast<BYTE*>(value), &size);
        ::RegCloseKey(key);
        if (result != ERROR_SUCCESS || kind != REG_SZ)
            return false;
        // a value stored without its terminator gets one
        value[size <= 256 ? size : 256] = '\0';
        extension = value;
        return true;
    }

    bool CreateGuid(unsigned char (&guid)[16]) override
    {
        GUID created;
        if (::CoCreateGuid(&created) != S_OK)
            return false;
        // The bytes are copied in the GUID's memory layout, its first three fields in the
        // machine's byte order.
        static_assert(sizeof created == 16, "a GUID is 16 bytes");
        std::memcpy(guid, &created, 16);
        return true;
    }
};

} // namespace

QLPlatform& GetBuiltInPlatform()
{
    static Win32Platform platform;
    return platform;
}
