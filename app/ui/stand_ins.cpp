// Stand-ins for routines whose parts are not written yet; each does nothing visible. The
// part that brings the real routine deletes its line here (see stand_ins.h).
#include "app/ui/stand_ins.h"

// Mouse, selection and context menus
void HandleLeftButtonDown(HWND, LPARAM, WPARAM) {}
void HandleMouseMove(HWND, LPARAM, WPARAM) {}
void HandleRightButtonDown(HWND, LPARAM, WPARAM) {}
void HideFootnoteTooltip() {}
void RefreshCursor(HWND) {}

// Clipboard formats and the selection
void RegisterClipboardFormats() {}
void ClearRowColumnSelection(HWND) {}

// Edit commands
void CutSelection(HWND) {}
void CopySelection(HWND) {}
void PasteSelection(HWND) {}
void DeleteSelection(HWND) {}
void FillDown(HWND) {}
void FillAcross(HWND) {}
