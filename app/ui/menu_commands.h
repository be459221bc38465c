// The menu command table of the main window and the state of each menu as it opens.
#pragma once

#include <windows.h>

#include <cstdint>

// How many recent-file items the File menu holds now, so that the next rebuild deletes
// exactly those.
extern uint32_t gRecentMenuCount;

// WM_COMMAND: the command id is the low word of wParam.
void DispatchMenuCommand(HWND window, LPARAM lParam, WPARAM wParam);

// WM_INITMENUPOPUP: enables, checks and retitles the items of the File, Edit, Gradebook or
// Reports menu being opened; the Help menu is never changed.
void UpdateMenuState(HWND window, HMENU popup, LPARAM lParam);
