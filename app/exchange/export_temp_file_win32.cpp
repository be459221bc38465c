/*
 * Builds the uploads' temporary file path in gExportPath and opens it there; deleting later uses
 * that same path.
 */
#include "app/exchange/export_temp_file_win32.h"

#include <cstring>

#include "app/exchange/export_writer.h"
#include "app/exchange/report_file.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"

int CreateExportTempFile(HWND window, const char* extension)
{
    char folder[MAX_PATH];
    CopyStringSafe(folder, gClassPath);
    // Cuts after the last backslash, keeping it, so only the class file's folder remains.
    char* nameStart = strrchr(folder, '\\');
    if (nameStart != nullptr) {
        nameStart[1] = 0;
    } else {
        // An untitled class has no folder of its own: the user's temporary folder, not
        // wherever the current folder happens to be.
        DWORD length = GetTempPathA(sizeof folder, folder);
        // GetTempPathA gives 0 on failure and the size it needs when the buffer is too small.
        if (length == 0 || length >= sizeof folder) {
            ShowExportError(window, length == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE);
            return 1;
        }
    }
    char path[MAX_PATH];
    if (GetTempFileNameA(folder, "TBK", GetToday(), path) == 0) {
        ShowExportError(window, GetLastError());
        return 1;
    }
    if (extension != nullptr) {
        char* dot = strrchr(path, '.');
        // Only a dot in the file name counts, not one in a folder; the dot stays, so name.TMP with
        // extension "csv" becomes name.csv.
        if (dot != nullptr && strchr(dot, '\\') == nullptr)
            dot[1] = 0;
        if (!AppendStringSafe(path, extension)) {
            ShowExportError(window, ERROR_FILENAME_EXCED_RANGE);
            return 1;
        }
    }
    CopyStringSafe(gExportPath, path);
    return OpenExportFile(window, gExportPath);
}

void DeleteExportTempFile()
{
    DeleteFileA(gExportPath);
}
