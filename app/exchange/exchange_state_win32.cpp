// The state of the exchange services: the Export to Text switches, the save-file dialog
// record the exports share and which folder browser the web-site export may use.
#include <windows.h>
#include <objbase.h>
#include <shlwapi.h>

#include <cstddef>
#include <cstring>

#include "app/exchange/exchange_services_win32.h"
#include "app/exchange/export_writer.h"

uint32_t gUseNewFolderBrowser;
OPENFILENAMEA gExportFileDialog;

namespace {

// The record size every version of the common dialogs accepts.
const DWORD EXPORT_DIALOG_SIZE = offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR);
#ifndef _WIN64
static_assert(EXPORT_DIALOG_SIZE == 76, "the record without the Windows 2000 fields");
#endif

const DWORD SHELL_VERSION_INFO_SIZE = 20;
static_assert(sizeof(DLLVERSIONINFO) == SHELL_VERSION_INFO_SIZE, "DLLVERSIONINFO");

}  // namespace

void InitExportState(HWND owner)
{
    ResetExportSelection();

    memset(&gExportFileDialog, 0, sizeof gExportFileDialog);
    gExportFileDialog.lStructSize = EXPORT_DIALOG_SIZE;
    gExportFileDialog.hwndOwner = owner;
    gExportFileDialog.lpstrFilter = "Text files (*.txt)\0*.txt\0";
    gExportFileDialog.nMaxFile = 256;
    gExportFileDialog.nMaxFileTitle = 64;
    gExportFileDialog.lpstrDefExt = "txt";

    CoInitialize(nullptr);
    ProbeShellVersion();
}

void ProbeShellVersion()
{
    gUseNewFolderBrowser = 0;
    HMODULE shell = LoadLibraryA("Shell32.dll");
    if (shell == nullptr)
        return;
    DLLGETVERSIONPROC getVersion = reinterpret_cast<DLLGETVERSIONPROC>(
        reinterpret_cast<void*>(GetProcAddress(shell, "DllGetVersion")));
    if (getVersion == nullptr)
        return;
    DLLVERSIONINFO version = {};
    version.cbSize = SHELL_VERSION_INFO_SIZE;
    if (getVersion(&version) >= 0 && version.dwMajorVersion >= 5)
        gUseNewFolderBrowser = 1;
}
