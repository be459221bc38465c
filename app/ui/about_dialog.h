// Help > About: the ABOUT dialog, the "Splash" picture with the program's version drawn over
// it; closed with Esc or the close box.
#pragma once

#include <windows.h>

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The picture at the top left of dc in its own size, and the three lines centred across it.
void DrawAboutPicture(HDC dc);
