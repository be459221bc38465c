// Export to Calvex (Windows tree only); the command itself is declared with the other
// exchange services.
#pragma once

#include <windows.h>

// Makes gExportPath the day's temporary upload file beside the class file and opens it as
// gExportFile. 1 after the error was shown.
int CreateCalvexTempFile(HWND window);
