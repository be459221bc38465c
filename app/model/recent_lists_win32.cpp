#include "app/model/recent_lists_win32.h"

#include <shlobj.h>

#include <cstring>

#include "app/model/file_save.h"
#include "app/model/platform.h"
#include "app/model/recent_lists.h"
#include "app/model/text_utils.h"

namespace {

// The list file's path: the application-data folder, "\Tallowbrook" (created here) and the
// file's name. False, with path empty, when there is no such folder or the path is too long.
bool BuildListPath(const char* fileName, char (&path)[260])
{
    path[0] = 0;
    LPITEMIDLIST items = NULL;
    if (SHGetSpecialFolderLocation(NULL, CSIDL_APPDATA, &items) != S_OK)
        return false;
    char folder[MAX_PATH] = "";
    BOOL found = SHGetPathFromIDListA(items, folder);
    CoTaskMemFree(items);
    if (!found || folder[0] == 0)
        return false;
    if (!AppendStringSafe(folder, "\\Tallowbrook"))
        return false;
    CreateDirectoryA(folder, NULL);
    if (!AppendStringSafe(folder, "\\") || !AppendStringSafe(folder, fileName))
        return false;
    return CopyStringSafe(path, folder);
}

// Reads up to size bytes of the file; the count read, 0 when it can't be opened or read.
DWORD ReadListFile(const char* path, void* bytes, DWORD size)
{
    if (path[0] == 0)
        return 0;
    HANDLE file = CreateFileA(path, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    DWORD read = 0;
    if (!ReadFile(file, bytes, size, &read, NULL))
        read = 0;
    CloseHandle(file);
    return read;
}

// The list replaces its file in one step (file_save.h), so that a save cut off leaves the
// old list whole.
bool WriteListFile(const char* path, const void* bytes, DWORD size)
{
    return path[0] != 0 && SaveWholeFile(path, bytes, size) == 0;
}

}  // namespace

void LoadRecentFiles(HWND)
{
    if (!BuildListPath("Recent Files", gRecentFilesPath))
        return;
    uint8_t bytes[RECENT_FILES_FILE_SIZE];
    DWORD read = ReadListFile(gRecentFilesPath, bytes, sizeof bytes);
    if (read > 0)
        DecodeRecentFiles(bytes, read);
}

bool SaveRecentFiles()
{
    return WriteListFile(gRecentFilesPath, gRecentFiles.entries, RECENT_FILES_FILE_SIZE);
}

void LoadRecentAssignments(HWND)
{
    SetDefaultRecentAssignments();
    if (!BuildListPath("Recent Assignments", gRecentAssignmentsPath))
        return;
    uint8_t bytes[RECENT_ASSIGNMENTS_FILE_SIZE];
    DWORD read = ReadListFile(gRecentAssignmentsPath, bytes, sizeof bytes);
    DecodeRecentAssignments(bytes, read);
}

bool SaveRecentAssignments()
{
    uint8_t bytes[RECENT_ASSIGNMENTS_FILE_SIZE];
    EncodeRecentAssignments(bytes);
    return WriteListFile(gRecentAssignmentsPath, bytes, sizeof bytes);
}

void GetLongPath(char* path)
{
    typedef DWORD(WINAPI * GetLongPathNameFunction)(LPCSTR, LPSTR, DWORD);
    HMODULE kernel = LoadLibraryA("Kernel32.dll");
    GetLongPathNameFunction getLongPathName =
        kernel ? reinterpret_cast<GetLongPathNameFunction>(
                     reinterpret_cast<void*>(GetProcAddress(kernel, "GetLongPathNameA")))
               : NULL;
    if (getLongPathName != NULL) {
        char longPath[MAX_PATH];
        DWORD length = getLongPathName(path, longPath, MAX_PATH);
        if (length > 0 && length < MAX_PATH)
            memcpy(path, longPath, length + 1);
    } else {
        BuildLongPath(path);
    }
    if (kernel != NULL)
        FreeLibrary(kernel);
}

void BuildLongPath(char* path)
{
    // A wildcard would make FindFirstFileA answer with some other file's name.
    if (strpbrk(path, "*?") != nullptr)
        return;
    char prefix[MAX_PATH];
    if (!CopyStringSafe(prefix, path))
        return;

    // Long names from the last component back to the drive, then joined front to back.
    char longPath[MAX_PATH] = "";
    for (;;) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(prefix, &found);
        if (search == INVALID_HANDLE_VALUE)
            return;
        FindClose(search);
        char joined[MAX_PATH];
        CopyStringSafe(joined, found.cFileName);
        if (longPath[0] != 0 && (!AppendStringSafe(joined, "\\") ||
                                 !AppendStringSafe(joined, longPath)))
            return;
        CopyStringSafe(longPath, joined);

        char* backslash = strrchr(prefix, '\\');
        if (backslash == nullptr)
            break;
        *backslash = 0;
        if (strlen(prefix) <= 3) {
            // The drive is kept as written.
            char withDrive[MAX_PATH];
            CopyStringSafe(withDrive, prefix);
            if (!AppendStringSafe(withDrive, "\\") || !AppendStringSafe(withDrive, longPath))
                return;
            CopyStringSafe(longPath, withDrive);
            break;
        }
    }
    memcpy(path, longPath, strlen(longPath) + 1);
}

uint32_t GetProgramFolder(char* folder)
{
    folder[0] = 0;
    char path[MAX_PATH];
    uint32_t error = CurrentPlatform().GetProgramPath(path, sizeof path);
    if (error != 0)
        return error;
    char* backslash = strrchr(path, '\\');
    if (backslash == nullptr)
        return ERROR_BAD_PATHNAME;
    backslash[1] = 0;
    memcpy(folder, path, strlen(path) + 1);
    return 0;
}

uint32_t GetProgramFilePath(char* path, const char* name)
{
    uint32_t error = GetProgramFolder(path);
    if (error == 0 && !AppendStringSafe(path, MAX_PATH, name))
        error = ERROR_FILENAME_EXCED_RANGE;
    return error;
}
