// The recent lists' files and the path helpers (Windows tree only).
#pragma once

#include <windows.h>

// Load: build the file's path in the program's folder under the application-data folder
// (creating the folder), read the file, count the list. A list that can't be read starts
// empty (files) or at its defaults (assignments). Save: write the file whole; failures are
// silent.
void LoadRecentFiles(HWND window);
void SaveRecentFiles();
void LoadRecentAssignments(HWND window);
void SaveRecentAssignments();

// Replaces the path (MAX_PATH bytes) by its long form in place; a path that can't be
// resolved stays as it is.
void GetLongPath(char* path);

// The same component by component through FindFirstFileA, for systems without
// GetLongPathNameA.
void BuildLongPath(char* path);

// The folder of the running program with a trailing backslash (MAX_PATH bytes).
void GetProgramFolder(char* folder);
