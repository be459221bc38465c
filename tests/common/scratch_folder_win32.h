// Clean-up of the flat scratch folders the Windows tests write their files into.
#pragma once

#include <windows.h>

#include <string>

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
