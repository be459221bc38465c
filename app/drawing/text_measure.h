// Text measured on a device context, for painting and printing.
#pragma once

#include <windows.h>

#include <cstddef>

// Width of text in pixels in the device context's current font.
int GetTextWidth(HDC dc, const char* text);

// Cuts text (held in size bytes) to fit width pixels, ending it in "..." when it had to be
// cut: the characters that fit less one, then the dots (which are not measured). When none
// fit the text becomes "...". The result never grows past the buffer.
void FitTextToWidth(HDC dc, char* text, size_t size, int width);

// Cuts text (held in size bytes) so that, word-wrapped to width pixels as DrawText does with
// DT_WORDBREAK, it takes at most height pixels, ending it in "..." when it had to be cut,
// after a whole word where one fits. When not even the dots fit the text becomes empty.
void FitTextToBox(HDC dc, char* text, size_t size, int width, int height);
