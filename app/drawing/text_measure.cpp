#include "app/drawing/text_measure.h"

#include <cstring>

#include "app/model/text_utils.h"

int GetTextWidth(HDC dc, const char* text)
{
    SIZE extent = {0, 0};
    GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &extent);
    return extent.cx;
}

void FitTextToWidth(HDC dc, char* text, size_t size, int width)
{
    int length = static_cast<int>(strnlen(text, size));
    int fit = 0;
    SIZE extent;
    if (!GetTextExtentExPointA(dc, text, length, width, &fit, nullptr, &extent))
        return;
    if (fit >= length)
        return;
    // The cut text and its dots can be longer than the text was: keep them in the buffer.
    size_t keep = fit > 0 ? static_cast<size_t>(fit - 1) : 0;
    if (size < 4)
        keep = 0;
    else if (keep > size - 4)
        keep = size - 4;
    text[keep] = 0;
    AppendStringSafe(text, size, "...");
}
