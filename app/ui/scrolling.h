// The scroll bars and the mouse wheel of the main window. The grids scroll by whole rows and
// columns and the seating chart by whole seats, keeping their frozen bands in place; the
// report views scroll their pages by lines of the report font and by pixels.
#pragma once

#include <windows.h>

void HandleHScroll(HWND window, WPARAM request);
void HandleVScroll(HWND window, WPARAM request);
void HandleMouseWheel(HWND window, WPARAM request);
