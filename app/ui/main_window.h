// The program's one top-level window: its globals (the instance, the window and the help file
// are in window_services.h), start-up, window procedure, the small window-message handlers
// and the zoom setting kept in the registry.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <cstdint>

#include "app/model/class_tables.h"
#include "app/model/view_mode.h"
#include "app/window_base/window_services.h"

// Zoom levels: the screen fonts, and with them everything drawn, scale by zoom / 4.
const uint32_t ZOOM_SMALL = 4;
const uint32_t ZOOM_MEDIUM = 5;
const uint32_t ZOOM_LARGE = 6;
extern uint32_t gZoomLevel;

extern HWND gTooltipWindow;
extern TOOLINFOA gTooltipInfo;
extern char gCommandLine[1024];
extern DWORD gHtmlHelpCookie;
extern HCURSOR gPickCursor;
extern HCURSOR gHandCursor;
extern HCURSOR gDragCursor;
extern HCURSOR gCopyCursor;

// The window's services to the reports and the exchange, installed when it is created.
WindowServices* MainWindowServices();

// Class name, menu and accelerator table of the main window.
extern const char MAIN_WINDOW_CLASS[];

// The steps of WinMain after the instance and command line are kept: register the class,
// create the window maximised, create the tooltip, then run the loop with the accelerators.
bool RegisterMainWindowClass();
HWND CreateMainWindow();
void CreateTooltipWindow();
int RunMessageLoop(HACCEL accelerators);

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void InitMainWindow(HWND window, const CREATESTRUCTA* create);
void HandleActivate(HWND window, WPARAM wParam);
void HandleSize(HWND window, LPARAM lParam);
void HandleGetMinMaxInfo(HWND window, MINMAXINFO* info);

// The registry value "Zoom" under HKEY_CURRENT_USER "Software\Tallowbrook".
void LoadZoomSetting();
void SaveZoomSetting();

// The help file's path from the program's path: its extension becomes "chm". False, with
// helpPath emptied, when the result does not fit size bytes.
bool MakeHelpFilePath(const char* programPath, char* helpPath, size_t size);
