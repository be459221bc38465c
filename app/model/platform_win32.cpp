/*
 * Implements the model's platform interface with ANSI Win32 calls, turning each result into the
 * interface's plain types and error codes. Collation widens both texts from the system code page
 * and falls back to the base byte comparison when widening or comparing fails. The save calls
 * return GetLastError on failure, and Win32Platform hands out one function-local instance.
 */
#include "app/model/platform_win32.h"

#include <windows.h>

#include <string>

// These checks let message box flags and answers pass straight to and from MessageBoxA with no
// mapping.
static_assert(MSGBOX_OK == MB_OK && MSGBOX_OKCANCEL == MB_OKCANCEL &&
                  MSGBOX_YESNOCANCEL == MB_YESNOCANCEL && MSGBOX_YESNO == MB_YESNO,
              "message box buttons");
static_assert(MSGBOX_ICONSTOP == MB_ICONSTOP && MSGBOX_ICONQUESTION == MB_ICONQUESTION &&
                  MSGBOX_ICONEXCLAMATION == MB_ICONEXCLAMATION &&
                  MSGBOX_ICONINFORMATION == MB_ICONINFORMATION,
              "message box icons");
static_assert(ANSWER_OK == IDOK && ANSWER_CANCEL == IDCANCEL && ANSWER_YES == IDYES &&
                  ANSWER_NO == IDNO,
              "message box answers");
// Error codes handed to portable code are the system's own values.
static_assert(PATH_TOO_LONG_ERROR == ERROR_FILENAME_EXCED_RANGE &&
                  NOT_SUPPORTED_ERROR == ERROR_NOT_SUPPORTED,
              "error codes");

namespace {

// Text of the system's code page in UTF-16; false when it does not convert.
bool WidenText(const char* text, std::wstring* wide)
{
    // With -1 the count includes the terminator; the string is sized for it, filled, then cut by
    // one so size() is the text length.
    int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return false;
    wide->resize(static_cast<size_t>(length));
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, &(*wide)[0], length) != length)
        return false;
    wide->resize(static_cast<size_t>(length - 1));
    return true;
}

class Win32PlatformImpl : public Platform {
public:
    void GetLocalClock(CalendarTime* time) override
    {
        SYSTEMTIME now;
        GetLocalTime(&now);
        time->year = now.wYear;
        time->month = now.wMonth;
        time->dayOfWeek = now.wDayOfWeek;
        time->day = now.wDay;
        time->hour = now.wHour;
        time->minute = now.wMinute;
        time->second = now.wSecond;
        time->milliseconds = now.wMilliseconds;
    }

    bool GetLocaleDateText(LocaleDateItem item, char* text, size_t size) override
    {
        if (size == 0)
            return false;
        text[0] = 0;
        // The date separator is the default; the two order items replace it.
        LCTYPE type = LOCALE_SDATE;
        if (item == LOCALE_SHORT_DATE_ORDER)
            type = LOCALE_IDATE;
        else if (item == LOCALE_LONG_DATE_ORDER)
            type = LOCALE_ILDATE;
        // On failure the buffer is emptied so no partial text is left.
        if (GetLocaleInfoA(LOCALE_USER_DEFAULT, type, text, static_cast<int>(size)) == 0) {
            text[0] = 0;
            return false;
        }
        return true;
    }

    int CollateNoCase(const char* a, const char* b) override
    {
        std::wstring wideA, wideB;
        if (!WidenText(a, &wideA) || !WidenText(b, &wideB))
            return Platform::CollateNoCase(a, b);
        // Explicit lengths compare the widened texts without their terminators.
        int result = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, wideA.c_str(),
                                    static_cast<int>(wideA.size()), wideB.c_str(),
                                    static_cast<int>(wideB.size()));
        // Zero means the call failed, so the byte comparison decides instead.
        if (result == 0)
            return Platform::CollateNoCase(a, b);
        // CompareStringW answers 1, 2 or 3 for less, equal and greater; subtracting CSTR_EQUAL
        // turns these into -1, 0 and 1.
        return result - CSTR_EQUAL;
    }

    int ShowMessageBox(OwnerWindow owner, const char* text, const char* caption,
                       unsigned flags) override
    {
        return MessageBoxA(static_cast<HWND>(owner), text, caption, flags);
    }

    bool GetErrorText(uint32_t code, char* text, size_t size) override
    {
        if (size == 0)
            return false;
        text[0] = 0;
        DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, text, static_cast<DWORD>(size), nullptr);
        if (length == 0) {
            text[0] = 0;
            return false;
        }
        return true;
    }

    uint32_t GetProgramPath(char* path, size_t size) override
    {
        if (size == 0)
            return PATH_TOO_LONG_ERROR;
        // The buffer size is clamped to what a DWORD can hold.
        DWORD capacity = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
        DWORD length = GetModuleFileNameA(nullptr, path, capacity);
        // A length equal to the capacity means the path was cut, so only a shorter length counts
        // as success.
        if (length > 0 && length < capacity)
            return 0;
        // A path that fills the buffer was cut short.
        DWORD error = GetLastError();
        path[0] = 0;
        // A length of 0 with an error set returns that error; a cut path returns
        // PATH_TOO_LONG_ERROR whatever the last error was.
        return length == 0 && error != 0 ? error : PATH_TOO_LONG_ERROR;
    }

    uint32_t CreateFileForSaving(const char* path, SaveFileHandle* file) override
    {
        // No sharing, CREATE_ALWAYS empties any existing file, and write-through sends writes
        // straight to the disk.
        HANDLE handle = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, NULL);
        if (handle == INVALID_HANDLE_VALUE)
            return GetLastError();
        *file = handle;
        return 0;
    }

    uint32_t WriteSavedBytes(SaveFileHandle file, const void* bytes, uint32_t count) override
    {
        DWORD written = 0;
        if (!WriteFile(file, bytes, count, &written, NULL))
            return GetLastError();
        // Fewer bytes written than asked, with no error, is reported as a full disk.
        return written == count ? 0 : ERROR_HANDLE_DISK_FULL;
    }

    uint32_t FlushSavedFile(SaveFileHandle file) override
    {
        return FlushFileBuffers(file) ? 0 : GetLastError();
    }

    uint32_t CloseSavedFile(SaveFileHandle file) override
    {
        return CloseHandle(file) ? 0 : GetLastError();
    }

    uint32_t MoveFileOver(const char* from, const char* to) override
    {
        // Replaces an existing target and returns only once the move is written through.
        return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                   ? 0
                   : GetLastError();
    }

    uint32_t RemoveSavedFile(const char* path) override
    {
        return DeleteFileA(path) ? 0 : GetLastError();
    }
};

}  // namespace

Platform* Win32Platform()
{
    // Built on the first call and shared by every later caller for the life of the process.
    static Win32PlatformImpl platform;
    return &platform;
}
