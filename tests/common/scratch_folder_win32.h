// The Windows tests' scratch files and folders, and the clean-up of flat scratch folders.
#pragma once

#include <windows.h>

#include <string>

// A path in the temporary folder (under scripts/wine-run --scratch, in the run's own copy of
// the prefix) named with this process's id: a file no other test program writes, even one
// running beside it.
inline std::string RunScratchPath(const std::string& name)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    return std::string(temp) + "tallowbrook " + std::to_string(GetCurrentProcessId()) + " " + name;
}

// Deletes the files in folder, then the folder itself.
inline void RemoveScratchFolder(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do
            DeleteFileA((folder + "\\" + found.cFileName).c_str());
        while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}
