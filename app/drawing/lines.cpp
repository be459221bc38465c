/*
 * Draws only horizontal or vertical segments: it sorts the endpoints into a box, drops boxes
 * outside the clip, and trims the one coordinate that varies.
 */
#include "app/drawing/lines.h"

#include "app/model/text_utils.h"

void DrawLineInRect(HDC dc, const RECT& clip, int x1, int y1, int x2, int y2)
{
    int left = MinInt(x1, x2), right = MaxInt(x1, x2);
    int top = MinInt(y1, y2), bottom = MaxInt(y1, y2);
    // The clip's right and bottom are exclusive, hence >=.
    if (right < clip.left || left >= clip.right || bottom < clip.top || top >= clip.bottom)
        return;
    if (x1 == x2) {
        int from = MaxInt(top, static_cast<int>(clip.top));
        int to = MinInt(bottom, static_cast<int>(clip.bottom));
        MoveToEx(dc, x1, from, nullptr);
        LineTo(dc, x1, to);
    } else if (y1 == y2) {
        int from = MaxInt(left, static_cast<int>(clip.left));
        int to = MinInt(right, static_cast<int>(clip.right));
        MoveToEx(dc, from, y1, nullptr);
        LineTo(dc, to, y1);
    }
}
