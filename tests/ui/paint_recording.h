// What a painter drew, read back from an enhanced metafile: the painter draws into a
// metafile DC made on the screen's DC, and the records are walked with EnumEnhMetaFile into
// texts (with their font and drawn width), lines (with the pen's colour), fills, rectangles,
// inverted areas and copied pictures, all in the painter's own coordinates.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct RecordedFont {
    std::string face;
    LONG height = 0;
    LONG escapement = 0;
    LONG weight = 0;
    bool italic = false;
};

struct RecordedText {
    std::string text;
    int x = 0;   // the reference point: left and top of the text as drawn
    int y = 0;
    int width = 0;   // sum of the character advances
    RecordedFont font;
    int Right() const { return x + width; }
};

struct RecordedLine {
    int x1, y1, x2, y2;   // from MoveToEx to LineTo (the end point itself is not drawn)
    COLORREF colour;
};

// A brush as selected: a stock brush (GRAY_BRUSH, NULL_BRUSH, ...) or a solid colour.
struct RecordedBrush {
    int stock = -1;
    COLORREF colour = 0;
};

struct RecordedFill {
    RECT rect;   // right and bottom exclusive
    RecordedBrush brush;
};

struct RecordedRectangle {
    RECT rect;   // as passed to Rectangle
    RecordedBrush brush;
    COLORREF penColour;
};

struct RecordedInvert {
    RECT rect;    // right and bottom exclusive
    bool region;  // InvertRgn (a frame) rather than InvertRect
    int parts;    // rectangles of the region
};

struct PaintRecording {
    std::vector<RecordedText> texts;
    std::vector<RecordedLine> lines;
    std::vector<RecordedFill> fills;
    std::vector<RecordedRectangle> rectangles;
    std::vector<RecordedInvert> inverts;
    std::vector<RECT> copies;   // pictures copied in (SRCCOPY), right and bottom exclusive

    // Texts equal to text, in drawing order.
    std::vector<const RecordedText*> Find(const std::string& text) const;
    // The one text equal to text drawn in the band top <= y < bottom; null when there is
    // none, and a test failure when there are several.
    const RecordedText* FindInRows(const std::string& text, int top, int bottom) const;
    // The one text equal to text whose reference point lies in the area; null when there is
    // none, and a test failure when there are several.
    const RecordedText* FindIn(const std::string& text, const RECT& area) const;
    bool Has(const std::string& text) const { return !Find(text).empty(); }
    // Texts whose reference point lies in the rectangle.
    std::vector<const RecordedText*> TextsIn(const RECT& area) const;
    // Lines of exactly these end points.
    std::vector<const RecordedLine*> FindLine(int x1, int y1, int x2, int y2) const;
};

// Runs paint on a metafile DC of the screen, with the report font selected as the window's
// painter does, and returns what it drew.
PaintRecording RecordPaint(const std::function<void(HDC dc)>& paint);

// What a finished metafile holds (a page a printing test received); deletes the metafile.
PaintRecording ReadMetafile(HENHMETAFILE metafile);

// Records the update rectangle of every WM_PAINT the window gets while the spy lives (one
// spy at a time): what the window repaints after an invalidation or a scroll.
class PaintSpy {
public:
    explicit PaintSpy(HWND window);
    ~PaintSpy();
    std::vector<RECT> painted;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window_;
    WNDPROC original_;
};

// Colours of the grid's two pens.
const COLORREF BLACK_PEN_COLOUR = RGB(0, 0, 0);
const COLORREF GREY_PEN_COLOUR = RGB(192, 192, 192);
