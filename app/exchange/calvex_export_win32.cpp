// File > Export to Calvex: every progress report of the class in one upload file, handed to
// the portal upload library, which posts it and opens the browser on the portal's page.
#include <cstdint>
#include <cstdio>

#include "app/exchange/calvex_export_win32.h"

#include "app/exchange/calvex_upload_file.h"
#include "app/exchange/exchange_services_win32.h"
#include "app/exchange/export_temp_file_win32.h"
#include "app/exchange/report_file.h"
#include "app/exchange/service_dialogs_win32.h"
#include "app/model/platform.h"
#include "app/window_base/window_services.h"

namespace {

const char TITLE[] = "Export to Calvex";
const char NOT_SAVED[] =
    "This class has not yet been saved. It must be saved before exporting to Calvex.";
const char NO_ID[] =
    "One or more students in this class do not have an ID. Those students will not be "
    "exported to Calvex.";
const char UPLOAD_LIBRARY[] = "vorskdyn.dll";
const int ERROR_TEXT_SIZE = 1024;

// The upload with a path array: a folder name may hold the ";" that separates the paths of
// the string form.
typedef int32_t(__stdcall* SendFiles)(const char* formats, const char* const* paths,
                                      int32_t deleteFiles, int32_t noBrowser,
                                      const char* urlOverride, char* errorText,
                                      int32_t errorTextSize);

// Hands the upload file to the library and shows its error, if any; a library that can't
// be loaded is reported like a system error.
void SendUploadFile(HWND window)
{
    char folder[MAX_PATH];
    if (!FindProgramFolder(window, folder, TITLE))
        return;
    HMODULE library = LoadProgramLibrary(folder, UPLOAD_LIBRARY);
    SendFiles send = library == nullptr ? nullptr
        : reinterpret_cast<SendFiles>(
              reinterpret_cast<void*>(GetProcAddress(library, "_vorskSendFiles@28")));
    if (send == nullptr) {
        ShowSystemError(window, library == nullptr ? GetLastError() : ERROR_PROC_NOT_FOUND, TITLE);
        if (library != nullptr)
            FreeLibrary(library);
        return;
    }
    char errorText[ERROR_TEXT_SIZE] = "";
    const char* paths[] = {gExportPath, nullptr};
    int32_t result = send(CALVEX_UPLOAD_FORMAT, paths, 1, 0, nullptr, errorText, sizeof errorText);
    FreeLibrary(library);
    if (result == 0)
        return;
    char message[ERROR_TEXT_SIZE];
    snprintf(message, sizeof message,
             "Error number %i occurred while exporting to Calvex.\r\n\r\n%s",
             static_cast<int>(result), errorText);
    CurrentPlatform().ShowMessageBox(window, message, TITLE, MSGBOX_ICONSTOP);
}

}  // namespace

int CreateCalvexTempFile(HWND window)
{
    return CreateExportTempFile(window, nullptr);
}

void ExportToCalvex(HWND window)
{
    if (BeginServiceCommand(window))
        return;
    if (!EnsureClassSaved(window, NOT_SAVED, TITLE))
        return;
    WarnStudentsWithoutId(window, NO_ID, TITLE);
    if (DialogBoxParamA(gAppInstance, "CALVEX", window, CalvexDlgProc, 0) != 1)
        return;
    if (CreateCalvexTempFile(window))
        return;
    // A file that could not be written whole is not sent; it holds every student's report,
    // so it does not stay behind either.
    if (WriteCalvexUploadFile(window) == 0)
        SendUploadFile(window);
    DeleteExportTempFile();
}
