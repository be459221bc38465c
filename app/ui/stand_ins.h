// Routines of the window's other parts that the main window, the menu command table and the
// layout already reach, declared here until each part is written. Every routine has a
// stand-in in stand_ins.cpp that does nothing visible; the part that owns a routine moves its
// declaration into its own header and deletes the stand-in.
#pragma once

#include <windows.h>

// ---- Mouse, selection and context menus (state in selection.h) ----

void HandleLeftButtonDown(HWND window, LPARAM point, WPARAM keys);
void HandleMouseMove(HWND window, LPARAM point, WPARAM keys);
void HandleRightButtonDown(HWND window, LPARAM point, WPARAM keys);
void HideFootnoteTooltip();
// The cursor for where the pointer is now, after the view changed.
void RefreshCursor(HWND window);

// ---- Clipboard formats and the selection ----

void RegisterClipboardFormats();
void ClearRowColumnSelection(HWND window);

// ---- Edit commands ----

void CutSelection(HWND window);
void CopySelection(HWND window);
void PasteSelection(HWND window);
void DeleteSelection(HWND window);
void FillDown(HWND window);
void FillAcross(HWND window);
