/*
 * Captures what a paint routine draws by pointing it at an enhanced metafile device context, then
 * replaying the metafile's records into a PaintRecording of texts, lines, fills, inverts, copies
 * and rectangles. During the replay a Walker follows the handle-table objects the metafile
 * creates, selects and deletes. That lets each text, line, fill and rectangle carry the font, pen
 * or brush current at that point. Query methods then search the recorded lists by string, area or
 * endpoints. PaintSpy separately subclasses a window procedure to log each WM_PAINT update
 * rectangle, and its lifetime must sit inside the window's.
 */
#include "tests/ui/paint_recording.h"

#include <gtest/gtest.h>

#include <map>

#include "app/drawing/device_layout.h"

namespace {

// Set on a select record's handle index when it names a stock object rather than a handle-table
// entry; the remaining bits then hold the stock object number.
const DWORD STOCK_OBJECT_FLAG = 0x80000000;

// One graphics object the metafile created, by its handle-table index.
struct RecordedObject {
    // font is meaningful for FONT entries and colour for PEN and BRUSH entries.
    enum Kind { FONT, PEN, BRUSH, OTHER } kind = OTHER;
    RecordedFont font;
    COLORREF colour = 0;
};

// Replay state shared by every WalkRecord call through the enumeration's LPARAM: out receives
// results, objects maps live handle-table indices, and the rest is what is currently selected plus
// the current pen position, starting at 0,0.
struct Walker {
    PaintRecording* out;
    std::map<DWORD, RecordedObject> objects;
    RecordedFont font;
    COLORREF pen = 0;
    RecordedBrush brush;
    POINT position = {0, 0};
};

// Keeps each UTF-16 unit below 0x100 as one byte and replaces anything else with '?', so "é"
// survives but a CJK character becomes "?".
std::string Narrow(const WCHAR* text, DWORD count)
{
    std::string narrow;
    for (DWORD i = 0; i < count; i++)
        narrow += text[i] < 0x100 ? static_cast<char>(text[i]) : '?';
    return narrow;
}

void SelectRecorded(Walker* w, DWORD index)
{
    // Stock numbers up to NULL_BRUSH are brushes, stored with no colour; WHITE_PEN through
    // NULL_PEN become a white or black pen colour, so NULL_PEN reads as black; stock fonts and
    // others leave the state unchanged.
    if (index & STOCK_OBJECT_FLAG) {
        int stock = static_cast<int>(index & ~STOCK_OBJECT_FLAG);
        if (stock <= NULL_BRUSH) {
            w->brush = RecordedBrush{stock, 0};
        } else if (stock >= WHITE_PEN && stock <= NULL_PEN) {
            w->pen = stock == WHITE_PEN ? RGB(255, 255, 255) : RGB(0, 0, 0);
        }
        return;
    }
    // An index with no create record, or one already deleted, is ignored, so the previous
    // selection stays.
    auto found = w->objects.find(index);
    if (found == w->objects.end())
        return;
    const RecordedObject& object = found->second;
    // A created brush gets -1 in place of a stock number, which tells it apart from stock brushes.
    if (object.kind == RecordedObject::FONT)
        w->font = object.font;
    else if (object.kind == RecordedObject::PEN)
        w->pen = object.colour;
    else if (object.kind == RecordedObject::BRUSH)
        w->brush = RecordedBrush{-1, object.colour};
}

void RecordText(Walker* w, const EMREXTTEXTOUTW* record)
{
    // EMRTEXT offsets are relative to the start of the record, so the string and the advance array
    // are both read from base.
    const BYTE* base = reinterpret_cast<const BYTE*>(record);
    const EMRTEXT& text = record->emrtext;
    RecordedText drawn;
    drawn.text = Narrow(reinterpret_cast<const WCHAR*>(base + text.offString), text.nChars);
    drawn.x = text.ptlReference.x;
    drawn.y = text.ptlReference.y;
    // Width is the sum of the per-character advances when the record carries them; otherwise it
    // keeps RecordedText's initial value.
    if (text.offDx != 0) {
        const INT* advances = reinterpret_cast<const INT*>(base + text.offDx);
        for (DWORD i = 0; i < text.nChars; i++)
            drawn.width += advances[i];
    }
    // The font comes from the replay's current selection, not from the text record.
    drawn.font = w->font;
    w->out->texts.push_back(drawn);
}

// Returning 1 for every record keeps the enumeration going to the end; record types not listed
// fall through and are skipped.
int CALLBACK WalkRecord(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data)
{
    Walker* w = reinterpret_cast<Walker*>(data);
    switch (record->iType) {
    case EMR_EXTCREATEFONTINDIRECTW: {
        const EMREXTCREATEFONTINDIRECTW* create =
            reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(record);
        const LOGFONTW& logFont = create->elfw.elfLogFont;
        RecordedObject object;
        object.kind = RecordedObject::FONT;
        // The face name is narrowed up to its terminating null.
        object.font.face = Narrow(logFont.lfFaceName, static_cast<DWORD>(wcslen(logFont.lfFaceName)));
        object.font.height = logFont.lfHeight;
        object.font.escapement = logFont.lfEscapement;
        object.font.weight = logFont.lfWeight;
        object.font.italic = logFont.lfItalic != 0;
        // Creating into an index that is still in the map replaces the earlier object.
        w->objects[create->ihFont] = object;
        break;
    }
    case EMR_CREATEPEN: {
        const EMRCREATEPEN* create = reinterpret_cast<const EMRCREATEPEN*>(record);
        RecordedObject object;
        object.kind = RecordedObject::PEN;
        object.colour = create->lopn.lopnColor;
        w->objects[create->ihPen] = object;
        break;
    }
    case EMR_CREATEBRUSHINDIRECT: {
        const EMRCREATEBRUSHINDIRECT* create =
            reinterpret_cast<const EMRCREATEBRUSHINDIRECT*>(record);
        RecordedObject object;
        object.kind = RecordedObject::BRUSH;
        object.colour = create->lb.lbColor;
        w->objects[create->ihBrush] = object;
        break;
    }
    case EMR_SELECTOBJECT:
        SelectRecorded(w, reinterpret_cast<const EMRSELECTOBJECT*>(record)->ihObject);
        break;
    case EMR_DELETEOBJECT:
        // Deleting frees the index for reuse; whatever was already selected stays in the current
        // state.
        w->objects.erase(reinterpret_cast<const EMRDELETEOBJECT*>(record)->ihObject);
        break;
    case EMR_EXTTEXTOUTW:
        RecordText(w, reinterpret_cast<const EMREXTTEXTOUTW*>(record));
        break;
    case EMR_MOVETOEX: {
        const EMRMOVETOEX* move = reinterpret_cast<const EMRMOVETOEX*>(record);
        w->position = {move->ptl.x, move->ptl.y};
        break;
    }
    case EMR_LINETO: {
        const EMRLINETO* line = reinterpret_cast<const EMRLINETO*>(record);
        // Each segment runs from the tracked position to the target, which then becomes the new
        // position, so successive LineTo calls record as joined segments.
        w->out->lines.push_back(RecordedLine{static_cast<int>(w->position.x),
                                             static_cast<int>(w->position.y),
                                             static_cast<int>(line->ptl.x),
                                             static_cast<int>(line->ptl.y), w->pen});
        w->position = {line->ptl.x, line->ptl.y};
        break;
    }
    case EMR_BITBLT: {
        const EMRBITBLT* blit = reinterpret_cast<const EMRBITBLT*>(record);
        // Destination size becomes a right and bottom edge; for example, x 10 with width 5 gives
        // left 10 and right 15.
        RECT rect = {blit->xDest, blit->yDest, blit->xDest + blit->cxDest,
                     blit->yDest + blit->cyDest};
        // Only three raster operations are kept: DSTINVERT as a one-rectangle invert, PATCOPY as a
        // fill with the current brush, and SRCCOPY as a copy; other blits are dropped.
        if (blit->dwRop == DSTINVERT)
            w->out->inverts.push_back(RecordedInvert{rect, false, 1});
        else if (blit->dwRop == PATCOPY)
            w->out->fills.push_back(RecordedFill{rect, w->brush});
        else if (blit->dwRop == SRCCOPY)
            w->out->copies.push_back(rect);
        break;
    }
    case EMR_INVERTRGN: {
        const EMRINVERTRGN* invert = reinterpret_cast<const EMRINVERTRGN*>(record);
        // The region data trails the record; only its bounding box and rectangle count are kept,
        // with the flag set true where blit inverts use false.
        const RGNDATA* region = reinterpret_cast<const RGNDATA*>(invert->RgnData);
        const RECT& bounds = region->rdh.rcBound;
        w->out->inverts.push_back(
            RecordedInvert{bounds, true, static_cast<int>(region->rdh.nCount)});
        break;
    }
    case EMR_RECTANGLE: {
        const EMRRECTANGLE* box = reinterpret_cast<const EMRRECTANGLE*>(record);
        RECT rect = {box->rclBox.left, box->rclBox.top, box->rclBox.right, box->rclBox.bottom};
        w->out->rectangles.push_back(RecordedRectangle{rect, w->brush, w->pen});
        break;
    }
    }
    return 1;
}

}  // namespace

// Returns every exact match in draw order; the pointers stay valid only while texts is unchanged.
std::vector<const RecordedText*> PaintRecording::Find(const std::string& text) const
{
    std::vector<const RecordedText*> found;
    for (const RecordedText& drawn : texts) {
        if (drawn.text == text)
            found.push_back(&drawn);
    }
    return found;
}

// Expects at most one exact match whose y lies in [top, bottom) and adds a test failure for each
// extra one; it returns the last match, or null if there is none.
const RecordedText* PaintRecording::FindInRows(const std::string& text, int top, int bottom) const
{
    const RecordedText* found = nullptr;
    for (const RecordedText& drawn : texts) {
        if (drawn.text != text || drawn.y < top || drawn.y >= bottom)
            continue;
        EXPECT_EQ(found, nullptr) << "\"" << text << "\" drawn twice between " << top
                                  << " and " << bottom;
        found = &drawn;
    }
    return found;
}

// Same rule as FindInRows, except the reference point must lie inside area, with right and bottom
// excluded.
const RecordedText* PaintRecording::FindIn(const std::string& text, const RECT& area) const
{
    const RecordedText* found = nullptr;
    for (const RecordedText* drawn : TextsIn(area)) {
        if (drawn->text != text)
            continue;
        EXPECT_EQ(found, nullptr) << "\"" << text << "\" drawn twice in " << area.left << ","
                                  << area.top << "," << area.right << "," << area.bottom;
        found = drawn;
    }
    return found;
}

std::vector<const RecordedText*> PaintRecording::TextsIn(const RECT& area) const
{
    std::vector<const RecordedText*> found;
    for (const RecordedText& drawn : texts) {
        // Only the reference point is tested, so text that starts inside but runs past the right
        // edge still counts.
        if (drawn.x >= area.left && drawn.x < area.right && drawn.y >= area.top &&
            drawn.y < area.bottom)
            found.push_back(&drawn);
    }
    return found;
}

// Endpoints must match in the given direction; a line drawn from x2,y2 to x1,y1 is not found.
std::vector<const RecordedLine*> PaintRecording::FindLine(int x1, int y1, int x2, int y2) const
{
    std::vector<const RecordedLine*> found;
    for (const RecordedLine& line : lines) {
        if (line.x1 == x1 && line.y1 == y1 && line.x2 == x2 && line.y2 == y2)
            found.push_back(&line);
    }
    return found;
}

PaintRecording RecordPaint(const std::function<void(HDC dc)>& paint)
{
    PaintRecording recording;
    // The metafile takes the screen DC as its reference, so the screen DC can be released straight
    // after.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateEnhMetaFileA(screen, nullptr, nullptr, nullptr);
    ReleaseDC(nullptr, screen);
    EXPECT_NE(dc, nullptr);
    if (dc == nullptr)
        return recording;
    // Preselecting the report font means text drawn by paint without choosing its own font uses
    // it.
    SelectObject(dc, gGridLayout.reportFont);
    paint(dc);
    // Closing ends the recording; ReadMetafile then deletes the returned handle.
    return ReadMetafile(CloseEnhMetaFile(dc));
}

PaintRecording ReadMetafile(HENHMETAFILE metafile)
{
    PaintRecording recording;
    Walker walker;
    walker.out = &recording;
    // No output DC is passed because the records are only read, not played back.
    EnumEnhMetaFile(nullptr, metafile, WalkRecord, &walker, nullptr);
    DeleteEnhMetaFile(metafile);
    return recording;
}

namespace {
// Only one spy can be active at a time, since Proc finds its state through this pointer.
PaintSpy* gSpy;
}

PaintSpy::PaintSpy(HWND window) : window_(window)
{
    gSpy = this;
    // Subclasses the window and keeps the previous procedure, both to forward messages to and to
    // restore later.
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
}

PaintSpy::~PaintSpy()
{
    // Puts the saved procedure back, so the window must still exist when the spy is destroyed.
    SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    gSpy = nullptr;
}

LRESULT CALLBACK PaintSpy::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        RECT area;
        // The update rectangle is read before forwarding, while the update region is still set; an
        // empty region logs nothing, and FALSE avoids erasing the background.
        if (GetUpdateRect(window, &area, FALSE))
            gSpy->painted.push_back(area);
    }
    // Every message, painted or not, is passed on to the saved procedure.
    return CallWindowProcA(gSpy->original_, window, message, wParam, lParam);
}
