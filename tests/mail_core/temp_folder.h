// A fresh folder under the temporary folder for one test, removed with what is in it.
#pragma once

#include "mail/core/buffers.h"

#include <windows.h>

#include <cstdio>
#include <string>

// The constructor creates a folder with a new name, and the destructor deletes the folder together
// with its files and subfolders. Copying is deleted, so only one object can remove a given folder.
class TempFolder {
public:
    TempFolder()
    {
        wchar_t temp[MAX_PATH + 1] = {};
        // GetTempPathW returns the path with a trailing backslash, so the folder name is appended
        // directly after it.
        GetTempPathW(MAX_PATH, temp);
        // Names are tried starting from the tick count and counting up until CreateDirectoryW
        // succeeds. A name already taken, for example by another test run, moves the loop on to
        // the next number.
        for (unsigned n = GetTickCount();; ++n) {
            path_ = std::wstring(temp) + L"quelto-test-" + std::to_wstring(n);
            if (CreateDirectoryW(path_.c_str(), nullptr))
                break;
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() { Remove(path_); }

    // The folder, without a trailing backslash.
    mbyte_string Path() const { return mbyte_string(path_.begin(), path_.end()); }
    // Joins the name onto Path() with a backslash. No file is created.
    mbyte_string File(const char16_t* name) const { return Path() + u"\\" + name; }

private:
    // Removes depth first: files are deleted and subfolders emptied by recursion before
    // RemoveDirectoryW is called, because that call removes only an empty folder.
    static void Remove(const std::wstring& folder)
    {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                // These entries name the folder itself and its parent. Following them would
                // recurse without end or climb out of the folder.
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring path = folder + L"\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    Remove(path);
                else
                    DeleteFileW(path.c_str());
            } while (FindNextFileW(search, &found));
            // The search handle is closed only when FindFirstFileW opened one.
            FindClose(search);
        }
        RemoveDirectoryW(folder.c_str());
    }

    std::wstring path_;
};

// mbyte_string holds char16_t units, which are the same size as wchar_t on Windows, so its buffer
// passes to wide Win32 calls as it is. The pointer is valid only while text lives.
inline const wchar_t* Wide(const mbyte_string& text)
{
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

inline bool FileExists(const mbyte_string& path)
{
    // Any attributes at all, whether of a file or a folder, count as existing.
    return GetFileAttributesW(Wide(path)) != INVALID_FILE_ATTRIBUTES;
}

// The file's bytes as another reader sees them; "(missing)" when it cannot be opened.
inline std::string ReadWholeFile(const mbyte_string& path)
{
    // Opened in binary mode, so CR LF pairs come back exactly as they were written.
    std::FILE* file = _wfopen(Wide(path), L"rb");
    if (file == nullptr)
        return "(missing)";
    std::string bytes;
    char chunk[4096];
    std::size_t count;
    // Reads in 4096-byte chunks until fread returns zero, which happens at end of file or on a
    // read error.
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) != 0)
        bytes.append(chunk, count);
    std::fclose(file);
    return bytes;
}
