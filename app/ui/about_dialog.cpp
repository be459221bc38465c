/*
 * Draws the "Splash" bitmap at the top left of a device context and centres three text lines over
 * it. The dialog procedure centres the dialog on WM_INITDIALOG, paints through DrawAboutPicture on
 * WM_PAINT, and ends the dialog only on IDCANCEL.
 */
#include "app/ui/about_dialog.h"

#include "app/drawing/device_layout.h"
#include "app/window_base/dialog_helpers.h"
#include "app/window_base/window_services.h"

namespace {

const char* const ABOUT_LINES[] = {
    "Version 6.7",
    "Copyright the Tallowbrook authors.",
    "Keep a copy of your class files in a safe place.",
};

void PaintAboutDialog(HWND dialog)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    DrawAboutPicture(dc);
    EndPaint(dialog, &paint);
}

}  // namespace

void DrawAboutPicture(HDC dc)
{
    HBITMAP picture = LoadBitmapA(gAppInstance, "Splash");
    if (picture == nullptr)
        return;
    BITMAP bitmap = {};
    GetObjectA(picture, sizeof bitmap, &bitmap);
    HDC memory = CreateCompatibleDC(dc);
    SetMapMode(memory, GetMapMode(dc));
    HGDIOBJ oldBitmap = SelectObject(memory, picture);
    POINT size = {bitmap.bmWidth, bitmap.bmHeight};
    // Converts the bitmap's pixel size into dc's logical units, so the copy covers the picture at
    // its own size whatever the mapping mode.
    DPtoLP(dc, &size, 1);
    BitBlt(dc, 0, 0, size.x, size.y, memory, 0, 0, SRCCOPY);

    HGDIOBJ oldFont = SelectObject(dc, gGridLayout.dialogFont);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    // A zoom level of 0 or less counts as 4, which also keeps the division from zero; lineHeight
    // 20 at zoom 8 gives 10-unit lines.
    int zoom = gGridLayout.zoomLevel > 0 ? gGridLayout.zoomLevel : 4;
    int line = gGridLayout.lineHeight * 4 / zoom;
    // The first line's band ends at the picture's middle, and each later line moves one line
    // height down.
    RECT band = {0, size.y / 2 - line, size.x, size.y / 2};
    for (const char* text : ABOUT_LINES) {
        DrawTextA(dc, text, -1, &band, DT_CENTER | DT_NOPREFIX);
        OffsetRect(&band, 0, line);
    }
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);

    SelectObject(memory, oldBitmap);
    DeleteDC(memory);
    // The picture is loaded again on every paint.
    DeleteObject(picture);
}

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        CenterDialog(dialog);
        return TRUE;
    case WM_PAINT:
        PaintAboutDialog(dialog);
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDCANCEL)
            return FALSE;
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}
