// The temporary export file of the service uploads (Windows tree only).
#pragma once

#include <windows.h>

// Makes gExportPath the temporary file of the uploads: in the class file's folder (the user's
// temporary folder for an untitled class), named by the system with the prefix "TBK" and
// today's date value as its unique number (so the name stays the same all day), with
// extension in place of the system's one when given; opens it as gExportFile for writing
// with an empty write buffer (the new file replaces an older one of that name when the
// writer finishes). 1 after the error was shown.
int CreateExportTempFile(HWND window, const char* extension);

// Deletes the file named by gExportPath.
void DeleteExportTempFile();
