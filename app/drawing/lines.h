// The clipped line every painter draws with, on the screen and the printer alike.
#pragma once

#include <windows.h>

// A horizontal or vertical segment with the DC's pen, cut to the clip rectangle (right and
// bottom exclusive); a segment that misses it, or a slanted one, draws nothing. The end point
// is not drawn, as with LineTo.
void DrawLineInRect(HDC dc, const RECT& clip, int x1, int y1, int x2, int y2);
