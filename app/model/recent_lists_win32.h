// The recent lists' files and the path helpers (Windows tree only).
#pragma once

#include <windows.h>

#include <cstdint>

// Load: build the file's path in the program's folder under the application-data folder
// (creating the folder), read the file, count the list. A list that can't be read starts
// empty (files) or at its defaults (assignments). Save: replace the file whole in one step
// (file_save.h); failures are silent to the user, the result only tells whether the file
// was written.
void LoadRecentFiles(HWND window);
bool SaveRecentFiles();
void LoadRecentAssignments(HWND window);
bool SaveRecentAssignments();

// Replaces the path (MAX_PATH bytes) by its long form in place; a path that can't be
// resolved stays as it is.
void GetLongPath(char* path);

// The same component by component through FindFirstFileA, for systems without
// GetLongPathNameA.
void BuildLongPath(char* path);

// The folder of the running program with a trailing backslash (MAX_PATH bytes): 0, or the
// system's error code with folder empty when the program's path is unknown or does not fit.
// No caller may go on with the empty folder: a name alone would be looked for in the current
// folder or along the search path.
uint32_t GetProgramFolder(char* folder);
// The path of the named file beside the running program (MAX_PATH bytes): 0, GetProgramFolder's
// error, or ERROR_FILENAME_EXCED_RANGE when the name does not fit after the folder.
uint32_t GetProgramFilePath(char* path, const char* name);
