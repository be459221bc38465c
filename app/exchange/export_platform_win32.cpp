#include "app/exchange/export_platform_win32.h"

#include <windows.h>

namespace {

// RtlGenRandom, exported by advapi32 under this name since Windows XP.
typedef BOOLEAN(WINAPI* GenRandomProc)(PVOID buffer, ULONG length);

class Win32Exports : public ExportPlatform {
public:
    ExportFileHandle CreateExportFile(const char* path, uint32_t* error) override
    {
        HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            *error = GetLastError();
            return nullptr;
        }
        return file;
    }

    bool WriteExportFile(ExportFileHandle file, const void* bytes, uint32_t count,
                         uint32_t* error) override
    {
        DWORD written = 0;
        if (!WriteFile(static_cast<HANDLE>(file), bytes, count, &written, nullptr)) {
            *error = GetLastError();
            return false;
        }
        if (written != count) {
            *error = ERROR_WRITE_FAULT;
            return false;
        }
        return true;
    }

    void FinishExportFile(ExportFileHandle file) override
    {
        FlushFileBuffers(static_cast<HANDLE>(file));
        SetEndOfFile(static_cast<HANDLE>(file));
    }

    void CloseExportFile(ExportFileHandle file) override { CloseHandle(static_cast<HANDLE>(file)); }

    size_t ReadExportFile(const char* path, char* bytes, size_t size) override
    {
        if (size == 0)
            return 0;
        bytes[0] = 0;
        HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return 0;
        DWORD count = 0;
        if (!ReadFile(file, bytes, static_cast<DWORD>(size - 1), &count, nullptr))
            count = 0;
        CloseHandle(file);
        bytes[count] = 0;
        return count;
    }

    bool GetRandomBytes(void* bytes, size_t count) override
    {
        HMODULE advapi = LoadLibraryA("advapi32.dll");
        if (advapi == nullptr)
            return false;
        GenRandomProc generate = reinterpret_cast<GenRandomProc>(
            reinterpret_cast<void*>(GetProcAddress(advapi, "SystemFunction036")));
        bool done = generate != nullptr && generate(bytes, static_cast<ULONG>(count));
        FreeLibrary(advapi);
        return done;
    }

    void ShowArrowCursor() override { SetCursor(LoadCursorA(nullptr, IDC_ARROW)); }
};

}  // namespace

ExportPlatform* Win32ExportPlatform()
{
    static Win32Exports platform;
    return &platform;
}
