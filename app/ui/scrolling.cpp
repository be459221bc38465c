#include "app/ui/scrolling.h"

#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/ui/cell_editor.h"
#include "app/ui/grid_layout.h"
#include "app/ui/mouse.h"

namespace {

const int WHEEL_NOTCH = 120;

// The part of a notch that the wheel turned and that has not scrolled yet: a fine-grained
// wheel sends many small deltas that only together make a notch.
int gWheelRemainder;

enum ViewKind { GRID_VIEW, SEATING_VIEW, REPORT_VIEW };

ViewKind CurrentViewKind()
{
    if (gViewMode == VIEW_GRADEBOOK || gViewMode == VIEW_ATTENDANCE)
        return GRID_VIEW;
    if (gViewMode == VIEW_SEATING_CHART)
        return SEATING_VIEW;
    return REPORT_VIEW;
}

// How one bar of the current view moves its content: pixels per scroll unit, the part of
// the client area that moves (the frozen bands lie outside it), and the scroll flags.
struct ScrollMotion {
    int unit;
    RECT moving;
    UINT flags;
};

ScrollMotion MotionOf(HWND window, int bar)
{
    const GridLayout& g = gGridLayout;
    RECT client;
    GetClientRect(window, &client);
    ScrollMotion motion = {0, client, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE};
    bool vertical = bar == SB_VERT;
    switch (CurrentViewKind()) {
    case GRID_VIEW:
        if (vertical) {
            motion.unit = g.rowHeight;
            motion.moving.top = g.topMargin + g.headerHeight + g.rowHeight + 1;
        } else {
            motion.unit = g.columnWidth;
            motion.moving.left = g.leftMargin + g.leftColumnWidth + 1;
        }
        break;
    case SEATING_VIEW:
        motion.moving.top = g.topMargin + gSeatingHeaderHeight + 1;
        if (vertical) {
            motion.unit = gSeatHeight;
        } else {
            motion.unit = gSeatWidth;
            motion.moving.left = g.leftMargin + 1;
        }
        break;
    case REPORT_VIEW:
        motion.unit = vertical ? gScrollState.verticalStep : gScrollState.horizontalStep;
        motion.flags = SW_INVALIDATE | SW_ERASE;
        break;
    }
    return motion;
}

// The bar's scroll info, with the thumb's tracking position: SB_THUMBTRACK carries only its
// low 16 bits, and a long report view has more lines than that.
SCROLLINFO ReadScrollBar(HWND window, int bar)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL | SIF_TRACKPOS;
    GetScrollInfo(window, bar, &info);
    return info;
}

// The first row or column on screen, where a step starts: the picture moves by the distance
// from it, whatever position the bar shows.
int FirstVisible(int bar)
{
    return bar == SB_VERT ? gScrollState.firstRow : gScrollState.firstColumn;
}

// Sets the bar, the first visible row or column, and moves what is on screen to match.
void MoveFirstVisible(HWND window, int bar, int oldPosition, int newPosition)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    info.nPos = newPosition;
    SetScrollInfo(window, bar, &info, TRUE);
    if (bar == SB_VERT)
        gScrollState.firstRow = newPosition;
    else
        gScrollState.firstColumn = newPosition;
    ScrollMotion motion = MotionOf(window, bar);
    int distance = (oldPosition - newPosition) * motion.unit;
    int dx = bar == SB_HORZ ? distance : 0;
    int dy = bar == SB_VERT ? distance : 0;
    ScrollWindowEx(window, dx, dy, &motion.moving, &motion.moving, nullptr, nullptr,
                   motion.flags);
    UpdateWindow(window);
    if (CurrentViewKind() != REPORT_VIEW)
        RepositionCellEditor();
}

void HandleScrollBar(HWND window, int bar, WPARAM request)
{
    const ScrollState& s = gScrollState;
    SCROLLINFO info = ReadScrollBar(window, bar);
    int fit = bar == SB_VERT ? s.rowsThatFit : s.columnsThatFit;
    int largest = bar == SB_VERT ? s.largestFirstRow : s.largestFirstColumn;
    int old = FirstVisible(bar);
    int position;
    switch (LOWORD(request)) {
    case SB_LINEUP:   // SB_LINELEFT
        position = MaxInt(old - 1, 0);
        break;
    case SB_LINEDOWN:   // SB_LINERIGHT
        position = MinInt(old + 1, largest);
        break;
    case SB_PAGEUP:   // SB_PAGELEFT
        position = MaxInt(old - fit, 0);
        break;
    case SB_PAGEDOWN:   // SB_PAGERIGHT
        position = MinInt(old + fit, largest);
        break;
    case SB_THUMBTRACK:
        position = MaxInt(0, MinInt(info.nTrackPos, largest));
        break;
    case SB_TOP:   // SB_LEFT
        position = 0;
        break;
    case SB_BOTTOM:   // SB_RIGHT
        position = largest;
        break;
    default:
        return;
    }
    if (position != old)
        MoveFirstVisible(window, bar, old, position);
}

}  // namespace

void HandleHScroll(HWND window, WPARAM request)
{
    HandleScrollBar(window, SB_HORZ, request);
}

void HandleVScroll(HWND window, WPARAM request)
{
    HandleScrollBar(window, SB_VERT, request);
}

void HandleMouseWheel(HWND window, WPARAM request)
{
    if (CurrentViewKind() == GRID_VIEW)
        HideFootnoteTooltip();
    int delta = static_cast<short>(HIWORD(request));
    // A turn back the other way starts afresh.
    if ((delta < 0) != (gWheelRemainder < 0))
        gWheelRemainder = 0;
    gWheelRemainder += delta;
    int notches = gWheelRemainder / WHEEL_NOTCH;
    gWheelRemainder -= notches * WHEEL_NOTCH;
    int rows = -notches;
    if (rows == 0)
        return;
    int old = FirstVisible(SB_VERT);
    int position = rows > 0 ? MinInt(old + rows, gScrollState.largestFirstRow)
                            : MaxInt(old + rows, 0);
    if (position != old)
        MoveFirstVisible(window, SB_VERT, old, position);
}
