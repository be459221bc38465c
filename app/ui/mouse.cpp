/*
 * Handles left-button presses and pointer movement over the main window's grid in the gradebook,
 * attendance and seating chart views. HandleLeftButtonDown takes a Grid snapshot of the layout and
 * scroll position, then tries the region handlers in a fixed order, stopping at the first that
 * claims the click. Row, column and seat drags run their own message loop through FollowDrag with
 * the mouse captured. The loop moves gDropTargetRow or gDropTargetColumn and scrolls the grid; the
 * drag functions then move, copy or swap and repaint. HandleMouseMove picks the cursor and shows
 * or hides the footnote tooltip, whose state it shares with HideFootnoteTooltip through
 * gTooltipShown.
 */
#include "app/ui/mouse.h"

#include <windowsx.h>

#include <cstring>
#include <functional>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/platform.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/ui/cell_editor.h"
#include "app/ui/clipboard.h"
#include "app/ui/edit_commands.h"
#include "app/ui/grid_layout.h"
#include "app/ui/grid_paint.h"
#include "app/ui/main_window.h"
#include "app/ui/selection.h"
#include "app/ui/view_commands.h"
#include "app/window_base/ui_seams.h"

// Nonzero while the footnote tooltip is tracking. ShowFootnoteTooltip sets it; HideFootnoteTooltip
// clears it and does nothing while it is zero.
uint32_t gTooltipShown;

namespace {

// The longest a drag waits for a message before it looks at the pointer and the clock again,
// and the time between two scrolls of a drag held outside the visible part.
const DWORD DRAG_WAIT_MS = 50;
const DWORD DRAG_SCROLL_MS = 50;

// Shown when a day heading is clicked while DISPLAY_HIDE_NONCLASS_DAYS is set; the click then
// changes nothing.
const char HIDDEN_DAYS_MESSAGE[] =
    "Non-school days are currently hidden. To make this a non-school day, first choose Show "
    "Non-School Days from the Gradebook menu, then click again on this date.";

// The grid's measures (L, T, W, H, R, K, a, d, h of the layout) and its scroll position.
struct Grid {
    int L, T, W, H, R, K, a, d, h;
    int firstRow, firstColumn;
};

// A copy, taken once per message, so the click tests use one set of values. The drag lambdas read
// gScrollState directly, because they must see scrolls sent during the drag.
Grid CurrentGrid()
{
    const GridLayout& g = gGridLayout;
    const ScrollState& s = gScrollState;
    return Grid{g.leftMargin,   g.topMargin,   g.leftColumnWidth,  g.headerHeight,
                g.rowHeight,    g.columnWidth, g.averageCharWidth, g.descent,
                g.lineHeight,   s.firstRow,    s.firstColumn};
}

// Every spot is tested with strict inequalities at both ends.
bool Between(int value, int low, int high)
{
    // A point on a boundary pixel belongs to neither side: Between(10, 10, 20) is false.
    return value > low && value < high;
}

int RowAt(const Grid& g, int y)
{
    // Subtracts the top margin, the header and the caption row, then divides by the row height.
    // For T=10, H=60, R=20, firstRow=3 and y=115: (115-20-60-10)/20 = 1, giving row 4. Division
    // truncates toward zero, so callers first require y > T+H+R.
    return (y - g.R - g.H - g.T) / g.R + g.firstRow;
}

int ColumnAt(const Grid& g, int x)
{
    // Subtracts the margin and the left column, then divides by the column width. For L=5, W=200,
    // K=40, firstColumn=2 and x=290: (290-205)/40 = 2, giving column 4.
    return (x - g.W - g.L) / g.K + g.firstColumn;
}

bool IsGridRow(int row)
{
    // A row is valid only up to gLastRow and below MAX_STUDENTS.
    return row >= 0 && row <= static_cast<int>(gLastRow) && row < MAX_STUDENTS;
}

bool IsGridColumn(int column)
{
    if (column < 0 || column > static_cast<int>(gLastColumn))
        return false;
    // Both views cap the column at gLastColumn. The attendance view also caps it at
    // gDayColumnCount; the other views cap it at MAX_ASSIGNMENTS.
    return gViewMode == VIEW_ATTENDANCE ? column < static_cast<int>(gDayColumnCount)
                                        : column < MAX_ASSIGNMENTS;
}

bool IsNonSchoolColumn(int column)
{
    // gDayColumns maps a grid column to a day index into gNonSchoolDays. Every caller first checks
    // the column with IsGridColumn.
    return gNonSchoolDays[gDayColumns[column]] != 0;
}

bool ShowsIds()
{
    return (gClassHeader.displayFlags & DISPLAY_SHOW_ID) != 0;
}

bool ShowsNames()
{
    return (gClassHeader.displayFlags & DISPLAY_SHOW_NAME) != 0;
}

// The parts of the left column across x.
bool InRowNumberPart(const Grid& g, int x)
{
    // The left column runs from left to right as the row number, the optional ID, the optional
    // name, then the grade part at its right edge.
    return Between(x, g.L, g.L + gGridLayout.rowNumberWidth);
}

bool InIdPart(const Grid& g, int x)
{
    int left = g.L + gGridLayout.rowNumberWidth;
    return ShowsIds() && Between(x, left, left + gGridLayout.idColumnWidth);
}

bool InNamePart(const Grid& g, int x)
{
    int right = g.L + g.W - gGridLayout.gradePartWidth;
    // The name part is measured leftward from the start of the grade part, so it stays next to the
    // grade part whether or not IDs are shown.
    return ShowsNames() && Between(x, right - gGridLayout.nameColumnWidth, right);
}

bool InGradePart(const Grid& g, int x)
{
    return Between(x, g.L + g.W - gGridLayout.gradePartWidth, g.L + g.W);
}

bool IsInputMessage(UINT message)
{
    // Covers client mouse, keyboard and non-client mouse messages. These are dropped during a
    // drag, so no other click or key acts before the drop.
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

// Takes the thread's waiting messages up to the button's release: true when the release was
// among them. *ended is set by the release, and by the program's end, which goes back on the
// queue for the message loop. Other input is dropped; every other message is handled.
bool TakeMessagesUntilRelease(bool* ended)
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_LBUTTONUP) {
            *ended = true;
            return true;
        }
        if (message.message == WM_QUIT) {
            // WM_QUIT is posted again with the same exit code, so the main message loop still
            // ends.
            PostQuitMessage(static_cast<int>(message.wParam));
            *ended = true;
            return false;
        }
        if (!IsInputMessage(message.message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return false;
}

// Follows the pointer with the mouse captured and the cursor given: follow hears the pointer
// after every wait and once more at the release. True for a drop; false when the capture
// was lost, the button was found up without its release message (something else took it),
// or the program is quitting.
bool FollowDrag(HWND window, HCURSOR cursor, const std::function<void(POINT)>& follow)
{
    UiSeams& seams = CurrentUiSeams();
    // Capture keeps the pointer's messages and position tied to this window while the pointer is
    // outside it.
    SetCapture(window);
    SetCursor(cursor);
    bool dropped = false;
    for (;;) {
        bool ended = false;
        // Only the last batch of messages decides dropped; the loop ends at a release or a quit.
        dropped = TakeMessagesUntilRelease(&ended);
        // Another window taking the capture ends the drag without a drop.
        if (ended || GetCapture() != window)
            break;
        if (!seams.IsPrimaryButtonDown()) {
            // The release may have come in since the queue was looked at.
            dropped = TakeMessagesUntilRelease(&ended);
            break;
        }
        follow(seams.GetPointerPosition(window));
        // The wait is bounded, so follow runs again even when no message arrives. A pointer held
        // still outside the visible part therefore keeps scrolling.
        seams.WaitForMessage(DRAG_WAIT_MS);
    }
    // The last call to follow places the target where the button was released.
    if (dropped)
        follow(seams.GetPointerPosition(window));
    // The capture is released only while this window still holds it.
    if (GetCapture() == window)
        ReleaseCapture();
    return dropped;
}

// Whether a drag's next scroll is due; when it is, the scroll (if any) moves the next one on.
struct ScrollClock {
    DWORD next;

    // The unsigned subtraction cast to signed works across a wrap of the tick count. With
    // next=0xFFFFFFF0 and now=0x10, the difference is 0x20, so the scroll is due. Equal ticks are
    // not yet due.
    bool Due(DWORD now) const { return static_cast<int32_t>(now - next) > 0; }
};

int Clamp(int value, int low, int high)
{
    return MaxInt(low, MinInt(value, high));
}

void SendScroll(HWND window, UINT message, WPARAM request)
{
    SendMessageA(window, message, request, 0);
}

// A row or column drag: the drop target follows the pointer, and held beyond the visible
// rows or columns the grid scrolls one of them every 50 ms at most. The row or column dropped
// on, or -1 when the drag ended without a drop.
int FollowLineDrag(HWND window, bool rows, HCURSOR cursor)
{
    const GridLayout& g = gGridLayout;
    const ScrollState& s = gScrollState;
    // These are references to the globals, so the painter sees each target change, and first and
    // fit follow the scrolls sent during the drag.
    int32_t& target = rows ? gDropTargetRow : gDropTargetColumn;
    const int32_t& first = rows ? s.firstRow : s.firstColumn;
    const int32_t& fit = rows ? s.rowsThatFit : s.columnsThatFit;
    int last = static_cast<int>(rows ? gLastRow : gLastColumn);
    void (*invalidate)(HWND, int) = rows ? InvalidateGridRow : InvalidateGridColumn;
    UINT scroll = rows ? WM_VSCROLL : WM_HSCROLL;
    UiSeams& seams = CurrentUiSeams();
    // The clock starts at the drag's start time, so the first scroll can come as soon as the ticks
    // move on.
    ScrollClock clock = {seams.GetTicks()};
    bool dropped = FollowDrag(window, cursor, [&](POINT pointer) {
        // Rows: (first - 1) rows are added back to count the scrolled rows, less the caption row.
        // For topMargin=10, headerHeight=60, rowHeight=20, first=3 and y=115: (115-70+40)/20 = 4,
        // the same row RowAt gives. Columns: for x=290, leftMargin=5, leftColumnWidth=200,
        // columnWidth=40 and first=2: (290-205+80)/40 = 4.
        int line = rows ? (pointer.y - g.topMargin - g.headerHeight + (first - 1) * g.rowHeight) /
                              g.rowHeight
                        : (pointer.x - g.leftColumnWidth - g.leftMargin + first * g.columnWidth) /
                              g.columnWidth;
        // Past either end of the grid, the target stops at the first or last line; it stays out of
        // view, so the scroll test below keeps scrolling toward it.
        line = Clamp(line, 0, last);
        if (line != target) {
            int previous = target;
            target = line;
            // Both the old and the new line are repainted, so the drop frame moves. The first old
            // line is the one the caller set before the drag.
            invalidate(window, previous);
            invalidate(window, line);
        }
        DWORD now = seams.GetTicks();
        if (!clock.Due(now))
            return;
        // SB_LINEUP and SB_LINELEFT are one value, as are SB_LINEDOWN and SB_LINERIGHT.
        if (target < first)
            SendScroll(window, scroll, SB_LINEUP);
        else if (target > first + fit - 1)
            SendScroll(window, scroll, SB_LINEDOWN);
        else
            return;
        // The next scroll is pushed on only when one was sent. Otherwise next stays in the past,
        // and a scroll starts as soon as the target leaves the view.
        clock.next = now + DRAG_SCROLL_MS;
    });
    int drop = target;
    // Clearing the target to -1 removes the drop frame from later paints; the saved copy is
    // returned.
    target = -1;
    return dropped ? drop : -1;
}

// ---- Clicks, by region ----

bool ClickTitleLine(HWND window, const Grid& g, int x, int y)
{
    if (!Between(x, g.L, g.L + g.W - 1))
        return false;
    int (*const edits[])(HWND) = {BeginEditSchoolName, BeginEditSubject, BeginEditTeacher};
    int top = g.T + 4 * g.d;
    for (int line = 0; line < 3; line++) {
        if (Between(y, top + line * g.h, top + (line + 1) * g.h)) {
            ClearRowColumnSelection(window);
            edits[line](window);
            return true;
        }
    }
    return false;
}

// A day's heading makes the day a non-school day or a school day again; its number selects
// it.
bool ClickDayHeading(HWND window, const Grid& g, int x, int y)
{
    // Day headings lie only to the right of the left column.
    if (x <= g.L + g.W)
        return false;
    int column = ColumnAt(g, x);
    if (Between(y, g.T, g.T + g.H)) {
        if (gClassHeader.displayFlags & DISPLAY_HIDE_NONCLASS_DAYS) {
            CurrentPlatform().ShowMessageBox(window, HIDDEN_DAYS_MESSAGE, "Non-school days",
                                             MSGBOX_ICONSTOP);
            return true;
        }
        // An out-of-range column still claims the click, so no later handler acts on it.
        if (!IsGridColumn(column))
            return true;
        ClearRowColumnSelection(window);
        uint8_t& flag = gNonSchoolDays[gDayColumns[column]];
        // After the toggle come the attendance totals, the column limit, a repaint and the
        // modified flag.
        flag = flag == 0 ? 1 : 0;
        ComputeAttendanceTotals();
        UpdateGridColumnLimit(window);
        RepaintWindow(window);
        gClassModified = 1;
        return true;
    }
    if (Between(y, g.T + g.H, g.T + g.H + g.R)) {
        // A nonzero result from storing the open edit ends the click here, with nothing selected.
        if (CommitCellEdit(window, END_STORE) != 0)
            return true;
        // A non-school day's number selects nothing.
        if (IsGridColumn(column) && !IsNonSchoolColumn(column)) {
            ClearRowColumnSelection(window);
            gSelectedAssignment = column;
            InvalidateGridColumn(window, column);
            // TrackColumnClick only holds the capture and the pick cursor until the release.
            TrackColumnClick(window);
        }
        return true;
    }
    return false;
}

bool EditorOnHeading()
{
    // True when the open editor is on one of the four heading fields of a valid assignment column,
    // which have a negative row.
    return gCellEdit.editorWindow != nullptr && gCellEdit.row < 0 && gCellEdit.column >= 0 &&
           gCellEdit.column < MAX_ASSIGNMENTS &&
           (gCellEdit.kind == FIELD_ASSIGNMENT_NAME || gCellEdit.kind == FIELD_CATEGORY_NAME ||
            gCellEdit.kind == FIELD_POINTS_POSSIBLE || gCellEdit.kind == FIELD_ASSIGNMENT_DATE);
}

// The heading's details box (while a heading field is edited), the heading of a column and
// its number.
bool ClickColumnHeading(HWND window, const Grid& g, int x, int y, bool copy)
{
    // While a heading field is open, its details box inside the left column's header area is
    // tested before the column headings.
    if (EditorOnHeading() &&
        Between(x, g.L + g.a + gGridLayout.boldLabelWidth, g.L + g.W - g.a)) {
        int (*const edits[])(HWND, int) = {BeginEditAssignmentDate, BeginEditAssignmentName,
                                           BeginEditCategoryName, BeginEditPointsPossible};
        for (int line = 0; line < 4; line++) {
            int bottom = g.T + g.H - (4 - line) * g.h;
            if (Between(y, bottom - g.h, bottom)) {
                // The column comes from the open editor, so the newly chosen field edits the same
                // assignment.
                int column = gCellEdit.column;
                ClearRowColumnSelection(window);
                edits[line](window, column);
                return true;
            }
        }
    }
    if (x <= g.L + g.W)
        return false;
    int column = ColumnAt(g, x);
    if (Between(y, g.T, g.T + g.H)) {
        if (IsGridColumn(column)) {
            ClearRowColumnSelection(window);
            BeginEditAssignmentDate(window, column);
        }
        return true;
    }
    if (Between(y, g.T + g.H, g.T + g.H + g.R)) {
        if (CommitCellEdit(window, END_STORE) != 0)
            return true;
        if (IsGridColumn(column)) {
            ClearRowColumnSelection(window);
            // The drop target starts at the dragged column itself, so a release without a move
            // returns that column.
            gSelectedAssignment = gDropTargetColumn = column;
            InvalidateGridColumn(window, column);
            DragAssignmentColumn(window, column, copy);
        }
        return true;
    }
    return false;
}

bool ClickRowNumber(HWND window, const Grid& g, int x, int y, bool copy)
{
    // Row numbers are accepted only below the caption row.
    if (!InRowNumberPart(g, x) || y <= g.T + g.H + g.R)
        return false;
    if (CommitCellEdit(window, END_STORE) != 0)
        return true;
    int row = RowAt(g, y);
    if (IsGridRow(row)) {
        ClearRowColumnSelection(window);
        gSelectedStudent = gDropTargetRow = row;
        InvalidateGridRow(window, row);
        DragStudentRow(window, row, copy);
    }
    return true;
}

bool ClickCaption(HWND window, const Grid& g, int x, int y)
{
    if (!Between(y, g.T + g.H, g.T + g.H + g.R))
        return false;
    // The ID and name captions sort in any view; the grade caption sorts only in the gradebook.
    // Any other spot returns false, so later handlers run.
    if (InIdPart(g, x))
        SortStudentsById(window);
    else if (InNamePart(g, x))
        SortStudentsByName(window);
    else if (gViewMode == VIEW_GRADEBOOK && InGradePart(g, x))
        SortStudentsByGrade(window);
    else
        return false;
    return true;
}

bool ClickStudentLabel(HWND window, const Grid& g, int x, int y)
{
    // RowAt truncates, so the y test must come before the row check.
    if (y <= g.T + g.H + g.R || !IsGridRow(RowAt(g, y)))
        return false;
    int row = RowAt(g, y);
    int (*edit)(HWND, int) = nullptr;
    if (InIdPart(g, x))
        edit = BeginEditStudentId;
    else if (InNamePart(g, x))
        edit = BeginEditStudentName;
    else if (gViewMode == VIEW_GRADEBOOK && InGradePart(g, x))
        edit = BeginEditGradeOverride;
    if (edit == nullptr)
        return false;
    ClearRowColumnSelection(window);
    edit(window, row);
    return true;
}

void ClickCell(HWND window, const Grid& g, int x, int y)
{
    if (x <= g.L + g.W || y <= g.T + g.H + g.R)
        return;
    int row = RowAt(g, y);
    int column = ColumnAt(g, x);
    if (!IsGridRow(row) || !IsGridColumn(column))
        return;
    ClearRowColumnSelection(window);
    if (gViewMode == VIEW_GRADEBOOK)
        BeginEditScore(window, row, column);
    else
        BeginEditAttendanceCode(window, row, column);
    // The tooltip is hidden once the cell editor opens.
    HideFootnoteTooltip();
}

void ClickSeat(HWND window, const Grid& g, int x, int y)
{
    // The seating chart has no left column, and its header height is gSeatingHeaderHeight instead
    // of H.
    if (x <= g.L || y <= g.T + gSeatingHeaderHeight || CommitCellEdit(window, END_STORE) != 0)
        return;
    // For L=5, gSeatWidth=100, firstColumn=0 and x=260: (260-5)/100 = 2, giving seat column 2.
    int column = (x - g.L) / gSeatWidth + g.firstColumn;
    int row = (y - gSeatingHeaderHeight - g.T) / gSeatHeight + g.firstRow;
    if (row >= SeatRowsInUse() || column >= SeatColumnsInUse())
        return;
    ClearRowColumnSelection(window);
    gSelectedStudent = gDropTargetRow = row;
    gSelectedAssignment = gDropTargetColumn = column;
    InvalidateSeat(window, row, column);
    DragSeat(window, row, column);
}

// ---- The footnote tooltip ----

int FootnoteOfCell(int row, int column)
{
    if (!IsGridRow(row) || !IsGridColumn(column))
        return FOOTNOTE_NONE;
    // Footnotes are stored per student, per term and per assignment column; only the current term
    // is read.
    return gScoreFootnotes[row][CurrentTerm()][column];
}

bool InScoreArea(const Grid& g, int x, int y)
{
    // The test includes the caption row, since only the header is excluded.
    return x > g.L + g.W && y > g.H + g.T;
}

void ShowFootnoteTooltip(HWND window, const Grid& g, int row, int column, int footnote)
{
    // The buffer is static because gTooltipInfo keeps a pointer to the text after this function
    // returns.
    static char text[sizeof gFootnotes[0]];
    CopyStringSafe(text, gFootnotes[footnote]);
    gTooltipInfo.lpszText = text;
    SendMessageA(gTooltipWindow, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&gTooltipInfo));
    // The tip is centred over the cell; its font does not grow with the zoom.
    int width = (9 * g.a) / 5 + static_cast<int>(strlen(text)) * g.a;
    if (gZoomLevel != ZOOM_SMALL)
        width = width * static_cast<int>(ZOOM_SMALL) / static_cast<int>(gZoomLevel);
    // Half the tip's extra width is subtracted from the cell's left edge, which centres the tip
    // over the cell; the vertical place is the middle of the row.
    POINT place = {g.L + g.W + (column - g.firstColumn) * g.K - (width - g.K) / 2,
                   (row - g.firstRow) * g.R + g.H + g.T + g.R / 2};
    ClientToScreen(window, &place);
    SendMessageA(gTooltipWindow, TTM_TRACKPOSITION, 0, MAKELPARAM(place.x, place.y));
    SendMessageA(gTooltipWindow, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&gTooltipInfo));
    gTooltipShown = 1;
}

void SetArrowCursor()
{
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

}  // namespace

void HandleLeftButtonDown(HWND window, LPARAM point, WPARAM keys)
{
    // Clicks in every other view are ignored.
    if (gViewMode != VIEW_GRADEBOOK && gViewMode != VIEW_ATTENDANCE &&
        gViewMode != VIEW_SEATING_CHART)
        return;
    Grid g = CurrentGrid();
    int x = GET_X_LPARAM(point);
    int y = GET_Y_LPARAM(point);
    // A Ctrl-click makes the row or column drag a copy.
    bool copy = (keys & MK_CONTROL) != 0;
    // The title lines are tested first in all three views, the seating chart included.
    if (ClickTitleLine(window, g, x, y))
        return;
    if (gViewMode == VIEW_SEATING_CHART) {
        ClickSeat(window, g, x, y);
        return;
    }
    if (gViewMode == VIEW_ATTENDANCE && ClickDayHeading(window, g, x, y))
        return;
    if (gViewMode == VIEW_GRADEBOOK && ClickColumnHeading(window, g, x, y, copy))
        return;
    // These tests come before ClickCell, so the row numbers, captions and student labels take
    // priority over the cells.
    if (ClickRowNumber(window, g, x, y, copy) || ClickCaption(window, g, x, y) ||
        ClickStudentLabel(window, g, x, y))
        return;
    ClickCell(window, g, x, y);
}

void HandleMouseMove(HWND window, LPARAM point, WPARAM)
{
    Grid g = CurrentGrid();
    int x = GET_X_LPARAM(point);
    int y = GET_Y_LPARAM(point);
    int row = RowAt(g, y);
    int column = ColumnAt(g, x);
    bool gradebook = gViewMode == VIEW_GRADEBOOK;
    bool editing = gCellEdit.editorWindow != nullptr;
    // The tip is hidden unless the pointer is still over a footnoted score in the gradebook with
    // no editor open. Showing it again comes only after the cursor tests below.
    if (gTooltipShown && !(InScoreArea(g, x, y) && !editing && gradebook &&
                           FootnoteOfCell(row, column) != FOOTNOTE_NONE))
        HideFootnoteTooltip();
    if (gViewMode != VIEW_GRADEBOOK && gViewMode != VIEW_ATTENDANCE) {
        SetArrowCursor();
        return;
    }
    // A hand cursor over a valid row number signals that the row can be dragged.
    if (InRowNumberPart(g, x) && y > g.T + g.H + g.R && IsGridRow(row)) {
        SetCursor(gHandCursor);
        return;
    }
    // In the caption row over a valid column, the gradebook shows the hand for dragging. The
    // attendance view shows the pick cursor over school days and the arrow over non-school days.
    if (x > g.L + g.W && IsGridColumn(column) && Between(y, g.H + g.T, g.H + g.T + g.R)) {
        if (gradebook)
            SetCursor(gHandCursor);
        else if (!IsNonSchoolColumn(column))
            SetCursor(gPickCursor);
        else
            SetArrowCursor();
        return;
    }
    SetArrowCursor();
    // Tooltips appear only in the gradebook, over score cells below the caption row, with no
    // editor open.
    if (!gradebook || editing || x <= g.L + g.W || y <= g.T + g.H + g.R)
        return;
    int footnote = FootnoteOfCell(row, column);
    // Only an index below MAX_FOOTNOTES picks a text. Showing the tip while it is already up
    // updates its text and position.
    if (footnote < MAX_FOOTNOTES)
        ShowFootnoteTooltip(window, g, row, column, footnote);
}

void RefreshCursor(HWND window)
{
    POINT point = CurrentUiSeams().GetPointerPosition(window);
    // Over a visible child window the arrow is shown; otherwise the move logic runs again at the
    // current pointer position, with no keys.
    HWND child = ChildWindowFromPointEx(window, point, CWP_SKIPINVISIBLE);
    if (child != nullptr && child != window) {
        SetArrowCursor();
        return;
    }
    HandleMouseMove(window, MAKELPARAM(point.x, point.y), 0);
}

void HideFootnoteTooltip()
{
    if (!gTooltipShown)
        return;
    SendMessageA(gTooltipWindow, TTM_TRACKACTIVATE, FALSE,
                 reinterpret_cast<LPARAM>(&gTooltipInfo));
    gTooltipShown = 0;
}

void TrackColumnClick(HWND window)
{
    // The follow function does nothing, so this only keeps the capture and the pick cursor until
    // the release.
    FollowDrag(window, gPickCursor, [](POINT) {});
}

void DragStudentRow(HWND window, int row, bool copy)
{
    int drop = FollowLineDrag(window, true, copy ? gCopyCursor : gDragCursor);
    if (drop >= 0 && drop != row)
        drop = StudentDropSlot(row, drop, copy);
    // Dropped nowhere, or where the row stands: only the drop target's frame goes.
    if (drop < 0 || drop == row) {
        RepaintWindow(window);
        return;
    }
    // A refused copy still recounts and repaints, which also clears the drop frame.
    if (copy && !CanCopyStudentRow(window)) {
        RecountScoresAndGrades();
        RepaintWindow(window);
        return;
    }
    MoveStudentRow(row, drop, copy);
    // The selection follows the moved or copied row.
    gSelectedStudent = drop;
    RecountScoresAndGrades();
    RepaintWindow(window);
}

void DragAssignmentColumn(HWND window, int column, bool copy)
{
    int drop = FollowLineDrag(window, false, copy ? gCopyCursor : gDragCursor);
    if (drop < 0) {
        RepaintWindow(window);
        return;
    }
    if (drop == column)
        return;
    if (copy && !CanCopyAssignmentColumn(window)) {
        RepaintWindow(window);
        RecountScoresAndGrades();
        return;
    }
    MoveAssignmentColumn(column, drop, copy);
    gSelectedAssignment = drop;
    RecountScoresAndGrades();
    // A moved column is followed by both the score recount and the full grade recompute.
    RecomputeAllGrades();
    RepaintWindow(window);
}

void DragSeat(HWND window, int seatRow, int seatColumn)
{
    const GridLayout& g = gGridLayout;
    const ScrollState& s = gScrollState;
    UiSeams& seams = CurrentUiSeams();
    ScrollClock clock = {seams.GetTicks()};
    bool dropped = FollowDrag(window, gDragCursor, [&](POINT pointer) {
        // This uses the same seat arithmetic as ClickSeat, but with the live scroll position,
        // clamped to the seats in use.
        int row = Clamp((pointer.y - gSeatingHeaderHeight - g.topMargin) / gSeatHeight +
                            s.firstRow,
                        0, SeatRowsInUse() - 1);
        int column = Clamp((pointer.x - g.leftMargin) / gSeatWidth + s.firstColumn, 0,
                           SeatColumnsInUse() - 1);
        if (row != gDropTargetRow || column != gDropTargetColumn) {
            int previousRow = gDropTargetRow;
            int previousColumn = gDropTargetColumn;
            gDropTargetRow = row;
            gDropTargetColumn = column;
            InvalidateSeat(window, previousRow, previousColumn);
            InvalidateSeat(window, row, column);
        }
        DWORD now = seams.GetTicks();
        if (!clock.Due(now))
            return;
        bool scrolled = true;
        // The tests use <=, so a target on the first visible seat row or column already scrolls
        // back, unlike line drags, which need target < first.
        if (gDropTargetRow <= s.firstRow)
            SendScroll(window, WM_VSCROLL, SB_LINEUP);
        else if (gDropTargetRow > s.firstRow + s.rowsThatFit - 1)
            SendScroll(window, WM_VSCROLL, SB_LINEDOWN);
        else
            scrolled = false;
        // Both axes can scroll in one tick, and the next scroll is delayed only when at least one
        // was sent.
        if (gDropTargetColumn <= s.firstColumn)
            SendScroll(window, WM_HSCROLL, SB_LINELEFT);
        else if (gDropTargetColumn > s.firstColumn + s.columnsThatFit - 1)
            SendScroll(window, WM_HSCROLL, SB_LINERIGHT);
        else if (!scrolled)
            return;
        clock.next = now + DRAG_SCROLL_MS;
    });
    // The seats are swapped only on a drop onto a different seat.
    if (dropped && (gDropTargetRow != seatRow || gDropTargetColumn != seatColumn))
        SwapSeats(seatRow, seatColumn, gDropTargetRow, gDropTargetColumn);
    // Selection and drop target are cleared whatever the drag's outcome.
    gSelectedStudent = gSelectedAssignment = -1;
    gDropTargetRow = gDropTargetColumn = -1;
    RepaintWindow(window);
}

int CanCopyStudentRow(HWND window)
{
    // The copy is checked against the last student slot's name through CheckLastSlotFree, with
    // wording for a row copy.
    return CheckLastSlotFree(window, gStudents[MAX_STUDENTS - 1].name, "row", "copying",
                             "Paste");
}

int CanCopyAssignmentColumn(HWND window)
{
    int t = CurrentTerm();
    int column = gSelectedAssignment;
    // A final-exam column cannot be copied while FindFinalExamAssignment finds a final exam in the
    // current term.
    if (column >= 0 && column < MAX_ASSIGNMENTS &&
        gAssignments[t][column].category == CATEGORY_FINAL_EXAMS &&
        FindFinalExamAssignment(t) >= 0) {
        CurrentPlatform().ShowMessageBox(window, "There is already a final exam in this term.",
                                         "Copy", MSGBOX_ICONSTOP);
        return 0;
    }
    return CheckLastSlotFree(window, gAssignments[t][MAX_ASSIGNMENTS - 1].name, "column",
                             "copying", "Copy");
}
