#include "app/drawing/text_measure.h"

#include <cstring>
#include <string>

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

namespace {

int WrappedHeight(HDC dc, const std::string& text, int width)
{
    RECT box = {0, 0, width, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return box.bottom - box.top;
}

// The first length characters without the blanks they end in.
std::string Beginning(const std::string& text, size_t length)
{
    std::string cut = text.substr(0, length);
    while (!cut.empty() && IsSpaceChar(static_cast<unsigned char>(cut.back())))
        cut.pop_back();
    return cut;
}

}  // namespace

void FitTextToBox(HDC dc, char* text, size_t size, int width, int height)
{
    std::string whole(text, strnlen(text, size));
    if (WrappedHeight(dc, whole, width) <= height)
        return;
    if (size < 4 || WrappedHeight(dc, "...", width) > height) {
        if (size > 0)
            text[0] = 0;
        return;
    }
    // The longest beginning that fits with its dots, by halving: a shorter one never wraps
    // to more lines.
    size_t fits = 0, tooLong = whole.size();
    while (tooLong - fits > 1) {
        size_t middle = fits + (tooLong - fits) / 2;
        if (WrappedHeight(dc, Beginning(whole, middle) + "...", width) <= height)
            fits = middle;
        else
            tooLong = middle;
    }
    // A word cut in two goes whole to the dots, unless it is the only one.
    if (fits > 0 && !IsSpaceChar(static_cast<unsigned char>(whole[fits]))) {
        size_t blank = whole.find_last_of(" \t\r\n", fits - 1);
        if (blank != std::string::npos && blank > 0)
            fits = blank;
    }
    // The dots stay in the buffer.
    std::string kept = Beginning(whole, fits < size - 4 ? fits : size - 4);
    CopyStringSafe(text, size, kept.c_str());
    AppendStringSafe(text, size, "...");
}
