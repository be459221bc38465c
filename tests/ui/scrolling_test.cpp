// Scrolling the views by their bars, keys, wheel and a real thumb drag: after each message
// the first visible row and column and the bar's position follow the scroll arithmetic, and
// only the strip that scrolled into view is painted again.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/resources/resource.h"
#include "app/ui/grid_layout.h"
#include "app/ui/grid_paint.h"
#include "app/ui/main_window.h"
#include "app/ui/undo.h"
#include "app/ui/view_commands.h"
#include "tests/ui/class_fixture.h"
#include "tests/ui/grid_geometry.h"
#include "tests/ui/paint_recording.h"
#include "tests/ui/window_test.h"

namespace {

const int CLIENT_WIDTH = 700;
const int CLIENT_HEIGHT = 500;

SCROLLINFO ScrollBar(HWND window, int bar)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(window, bar, &info);
    return info;
}

RECT ClientRect(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    return client;
}

class ScrollingTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CreateWindowUnderTest();
        OpenFixtureClass(window_, ALGEBRA_CLASS);
        ShowWindow(window_, SW_RESTORE);
        RECT frame = {0, 0, CLIENT_WIDTH, CLIENT_HEIGHT};
        AdjustWindowRect(&frame, GetWindowLongA(window_, GWL_STYLE), TRUE);
        SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left,
                     frame.bottom - frame.top, SWP_NOZORDER | SWP_NOMOVE);
        PumpMessages();
    }

    void ShowView(ViewMode view)
    {
        gViewMode = view;
        UpdateViewLayout(window_);
        UpdateGridColumnLimit(window_);
        RepaintWindow(window_);
    }

    // Puts the view at a position as the program keeps it: state and bars together.
    void StartAt(int firstRow, int firstColumn)
    {
        gScrollState.firstRow = firstRow;
        gScrollState.firstColumn = firstColumn;
        UpdateScrollBars(window_);
        RepaintWindow(window_);
    }

    void ExpectPosition(int firstRow, int firstColumn, const std::string& what)
    {
        EXPECT_EQ(gScrollState.firstRow, firstRow) << what;
        EXPECT_EQ(gScrollState.firstColumn, firstColumn) << what;
        EXPECT_EQ(ScrollBar(window_, SB_VERT).nPos, firstRow) << what;
        EXPECT_EQ(ScrollBar(window_, SB_HORZ).nPos, firstColumn) << what;
    }
};

// Each request of both bars, in the grids, the seating chart and a report view, from a
// start position to the position the arithmetic gives: a line, a page of what fits, the
// ends, and no move for the requests that change nothing.
TEST_F(ScrollingTest, BarRequestsMoveByLinesPagesAndToTheEnds)
{
    struct View {
        ViewMode view;
        const char* what;
    };
    for (View view : {View{VIEW_GRADEBOOK, "gradebook"}, View{VIEW_ATTENDANCE, "attendance"},
                      View{VIEW_SEATING_CHART, "seating chart"},
                      View{VIEW_CLASS_GRADES, "class grades"}}) {
        gSeatingChart.rows = gSeatingChart.columns = MAX_SEAT_ROWS;
        ShowView(view.view);
        const ScrollState& s = gScrollState;
        ASSERT_GE(s.columnsThatFit, 1) << view.what;
        ASSERT_GT(s.largestFirstColumn, 2) << view.what;
        for (int bar : {SB_VERT, SB_HORZ}) {
            bool vertical = bar == SB_VERT;
            int fit = vertical ? s.rowsThatFit : s.columnsThatFit;
            int largest = vertical ? s.largestFirstRow : s.largestFirstColumn;
            if (largest < 3)
                continue;   // a report's pages scroll only across until they are counted
            int middle = largest / 2;
            struct Case {
                WORD request;
                int start;
                int expected;
                const char* what;
            };
            const Case cases[] = {
                {SB_LINEUP, 0, 0, "line up at the top"},
                {SB_LINEUP, middle, middle - 1, "line up"},
                {SB_LINEDOWN, middle, middle + 1, "line down"},
                {SB_LINEDOWN, largest, largest, "line down at the largest first"},
                {SB_PAGEUP, 1, 0, "page up near the top"},
                {SB_PAGEUP, largest, MaxInt(largest - fit, 0), "page up"},
                {SB_PAGEDOWN, 0, MinInt(fit, largest), "page down"},
                {SB_PAGEDOWN, largest - 1, largest, "page down near the end"},
                {SB_TOP, middle, 0, "top"},
                {SB_BOTTOM, middle, largest, "bottom"},
                {SB_THUMBPOSITION, middle, middle, "thumb position"},
                {SB_ENDSCROLL, middle, middle, "end of scrolling"},
                // A thumb message without a drag: the bar's tracking position is its
                // position, whatever the message's high word says.
                {SB_THUMBTRACK, middle, middle, "thumb track without a drag"},
            };
            for (const Case& c : cases) {
                std::string what = std::string(view.what) + (vertical ? " vertical " : " horizontal ") +
                                   c.what;
                StartAt(vertical ? c.start : 0, vertical ? 0 : c.start);
                SendMessageA(window_, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(c.request, 2),
                             0);
                ExpectPosition(vertical ? c.expected : 0, vertical ? 0 : c.expected, what);
            }
        }
    }
}

// What moves on screen: the rows or columns below the frozen bands move and only the strip
// uncovered at the far side is painted; an open editor (a child window) moves with them.
TEST_F(ScrollingTest, OnlyTheUncoveredStripIsPainted)
{
    gSeatingChart.rows = gSeatingChart.columns = MAX_SEAT_ROWS;
    for (ViewMode view : {VIEW_GRADEBOOK, VIEW_SEATING_CHART, VIEW_CLASS_GRADES}) {
        ShowView(view);
        GridGeometry g = CurrentGrid();
        int rowUnit = view == VIEW_GRADEBOOK ? g.R : view == VIEW_SEATING_CHART ? gSeatHeight : g.h;
        int columnUnit =
            view == VIEW_GRADEBOOK ? g.K : view == VIEW_SEATING_CHART ? gSeatWidth : 1;
        for (int bar : {SB_VERT, SB_HORZ}) {
            bool vertical = bar == SB_VERT;
            int largest = vertical ? gScrollState.largestFirstRow : gScrollState.largestFirstColumn;
            if (largest == 0)
                continue;
            SCOPED_TRACE(std::to_string(view) + (vertical ? " vertical" : " horizontal"));
            StartAt(0, 0);
            RECT client = ClientRect(window_);
            RECT expected = client;
            if (vertical) {
                expected.top = client.bottom - rowUnit;
            } else {
                expected.left = client.right - columnUnit;
                // The chart's title band stays; the grids' header band scrolls across.
                if (view == VIEW_SEATING_CHART)
                    expected.top = g.T + gSeatingHeaderHeight + 1;
            }
            PaintSpy spy(window_);
            SendMessageA(window_, vertical ? WM_VSCROLL : WM_HSCROLL, SB_LINEDOWN, 0);
            ASSERT_EQ(spy.painted.size(), 1u);
            const RECT& area = spy.painted[0];
            EXPECT_TRUE(EqualRect(&area, &expected))
                << area.left << "," << area.top << "," << area.right << "," << area.bottom;
        }
    }

    // A child over the grid's cells moves up one row with them.
    ShowView(VIEW_GRADEBOOK);
    StartAt(0, 0);
    GridGeometry g = CurrentGrid();
    HWND child = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, g.ColumnLeft(2),
                                 g.RowTop(4), g.K, g.R, window_, nullptr, nullptr, nullptr);
    SendMessageA(window_, WM_VSCROLL, SB_LINEDOWN, 0);
    RECT moved;
    GetWindowRect(child, &moved);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&moved), 2);
    EXPECT_EQ(moved.top, g.RowTop(4) - g.R);
    EXPECT_EQ(moved.left, g.ColumnLeft(2));
    DestroyWindow(child);

    // A request that changes nothing paints nothing.
    PaintSpy spy(window_);
    SendMessageA(window_, WM_VSCROLL, SB_THUMBPOSITION, 0);
    StartAt(0, 0);
    spy.painted.clear();
    SendMessageA(window_, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_TRUE(spy.painted.empty());
}

// The wheel: one row per notch, towards the user scrolls down. A part of a notch scrolls
// nothing yet: the parts add up, as a wheel of finer steps sends them, until they make a
// notch; a turn back the other way starts afresh. The cases run in order, each turn after
// the ones before it.
TEST_F(ScrollingTest, TheWheelScrollsOneRowPerNotch)
{
    int largest = gScrollState.largestFirstRow;
    ASSERT_GT(largest, 20);
    struct Case {
        int start;
        std::vector<short> deltas;
        int expected;
        const char* what;
    };
    const Case cases[] = {
        {10, {-360}, 13, "three notches towards the user"},
        {10, {-120}, 11, "one notch towards the user"},
        {10, {240}, 8, "two notches away"},
        {10, {60}, 10, "half a notch"},
        {10, {60}, 9, "the other half of it"},
        {10, {-119}, 10, "almost a notch"},
        {10, {-1}, 11, "the rest of that notch"},
        {10, {-250}, 12, "two notches and a bit"},
        {10, {30}, 10, "a bit back the other way"},
        {10, {-40, -40, -40}, 11, "three thirds of a notch towards the user"},
        {2, {1200}, 0, "past the top"},
        {largest - 1, {-1200}, largest, "past the largest first row"},
    };
    for (const Case& c : cases) {
        StartAt(c.start, 3);
        for (short delta : c.deltas)
            SendMessageA(window_, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)),
                         MAKELPARAM(100, 100));
        ExpectPosition(c.expected, 3, c.what);
    }
}

// The keys scroll every view as the bars do; End goes to the first column and last row.
TEST_F(ScrollingTest, KeysScrollAsTheBarsDo)
{
    const ScrollState& s = gScrollState;
    struct Case {
        WPARAM key;
        int row, column;
        const char* what;
    };
    const int row = 20, column = 10;
    const Case cases[] = {
        {VK_NEXT, MinInt(row + s.rowsThatFit, s.largestFirstRow), column, "Page Down"},
        {VK_PRIOR, MaxInt(row - s.rowsThatFit, 0), column, "Page Up"},
        {VK_HOME, 0, 0, "Home"},
        {VK_END, s.largestFirstRow, 0, "End"},
        {VK_LEFT, row, column - 1, "Left"},
        {VK_RIGHT, row, column + 1, "Right"},
        {VK_UP, row - 1, column, "Up"},
        {VK_DOWN, row + 1, column, "Down"},
        {VK_F5, row, column, "a key that does nothing"},
    };
    for (const Case& c : cases) {
        StartAt(row, column);
        SendMessageA(window_, WM_KEYDOWN, c.key, 1);
        ExpectPosition(c.row, c.column, c.what);
    }
}

// Dragging the thumb for real: the position comes from the bar's tracking position, also
// past the 65,535 lines that the message's 16-bit position can carry.
class ThumbDrag {
public:
    // Drags the vertical thumb of the window from where it is to the fraction given of the
    // bar's length, through Wine's own tracking loop.
    static void To(HWND window, double fraction)
    {
        SCROLLBARINFO bar = {};
        bar.cbSize = sizeof bar;
        ASSERT_TRUE(GetScrollBarInfo(window, OBJID_VSCROLL, &bar));
        POINT press = {(bar.rcScrollBar.left + bar.rcScrollBar.right) / 2,
                       bar.rcScrollBar.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2};
        int trackTop = bar.rcScrollBar.top + bar.dxyLineButton;
        int trackBottom = bar.rcScrollBar.bottom - bar.dxyLineButton;
        POINT target = {press.x, trackTop + static_cast<int>((trackBottom - trackTop) * fraction)};
        POINT middle = {press.x, (press.y + target.y) / 2};
        for (POINT step : {middle, target}) {
            POINT client = step;
            ScreenToClient(window, &client);
            PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
        }
        POINT release = target;
        ScreenToClient(window, &release);
        PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(release.x, release.y));
        SendMessageA(window, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(press.x, press.y));
        PumpMessages();
    }
};

// Swallows WM_SIZE while it lives.
class SizeMessagesHeld {
public:
    explicit SizeMessagesHeld(HWND window) : window_(window)
    {
        original_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
    }
    ~SizeMessagesHeld()
    {
        SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_SIZE)
            return 0;
        return CallWindowProcA(original_, window, message, wParam, lParam);
    }
    HWND window_;
    static WNDPROC original_;
};
WNDPROC SizeMessagesHeld::original_;

TEST_F(ScrollingTest, ThumbDragUsesTheFullTrackingPosition)
{
    // The grid: to the bottom of the bar is to the largest first row.
    ThumbDrag::To(window_, 1.0);
    ExpectPosition(gScrollState.largestFirstRow, 0, "grid dragged to the bottom");
    ThumbDrag::To(window_, 0.0);
    ExpectPosition(0, 0, "grid dragged to the top");

    // A report view whose lines run past 16 bits. Until the reports count their pages the
    // range is set here, with the window's size handling held off: the bar appearing
    // resizes the client area, which would lay the bars out again from the page count.
    ShowView(VIEW_CLASS_GRADES);
    const int lines = 200000;
    {
        SizeMessagesHeld held(window_);
        gScrollState.largestFirstRow = lines;
        SCROLLINFO info = {};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        info.nMax = gScrollState.rowsThatFit + lines - 1;
        info.nPage = static_cast<UINT>(gScrollState.rowsThatFit);
        SetScrollInfo(window_, SB_VERT, &info, TRUE);
        PumpMessages();
    }
    ASSERT_EQ(ScrollBar(window_, SB_VERT).nMax, gScrollState.rowsThatFit + lines - 1);
    ThumbDrag::To(window_, 1.0);
    EXPECT_EQ(gScrollState.firstRow, lines);
    EXPECT_EQ(ScrollBar(window_, SB_VERT).nPos, lines);
}

// Minimised, the window fits no rows or columns, never a negative count: the page requests
// then move nothing and the bars' pages stay 0.
TEST_F(ScrollingTest, AMinimisedWindowFitsNothingAndPagesMoveNothing)
{
    StartAt(5, 4);
    ShowWindow(window_, SW_MINIMIZE);
    PumpMessages();
    for (ViewMode view : {VIEW_GRADEBOOK, VIEW_SEATING_CHART, VIEW_CLASS_GRADES}) {
        SCOPED_TRACE(view);
        gViewMode = view;
        SendMessageA(window_, WM_SIZE, SIZE_MINIMIZED, 0);
        EXPECT_EQ(gScrollState.rowsThatFit, 0);
        EXPECT_EQ(gScrollState.columnsThatFit, 0);
        int row = gScrollState.firstRow, column = gScrollState.firstColumn;
        SendMessageA(window_, WM_VSCROLL, SB_PAGEDOWN, 0);
        SendMessageA(window_, WM_HSCROLL, SB_PAGERIGHT, 0);
        EXPECT_EQ(gScrollState.firstRow, row);
        EXPECT_EQ(gScrollState.firstColumn, column);
        EXPECT_EQ(ScrollBar(window_, SB_VERT).nPage, 0u);
    }
    gViewMode = VIEW_GRADEBOOK;
    ShowWindow(window_, SW_RESTORE);
    PumpMessages();
    EXPECT_GT(gScrollState.rowsThatFit, 0);
}

// Every command that moves the first visible row or column leaves the bars standing where
// the grid now starts, and a step of the bar's arrow then moves on from there by one.
TEST_F(ScrollingTest, TheBarsFollowEveryCommandThatMovesTheGrid)
{
    auto command = [this](int id) {
        return [this, id] { SendMessageA(window_, WM_COMMAND, id, 0); };
    };
    struct Case {
        const char* what;
        ViewMode view;
        int term;
        std::function<void()> act;
    } cases[] = {
        {"the next term in the gradebook", VIEW_GRADEBOOK, 0, command(IDM_TERM_1 + 1)},
        {"the term before in the gradebook", VIEW_GRADEBOOK, 1, command(IDM_TERM_1)},
        {"the next term in the attendance grid", VIEW_ATTENDANCE, 0, command(IDM_TERM_1 + 1)},
        {"today's term in the attendance grid", VIEW_ATTENDANCE, 1, command(IDM_TERM_1)},
        {"a term in a report", VIEW_CLASS_GRADES, 0, command(IDM_TERM_1 + 1)},
        {"the attendance grid", VIEW_GRADEBOOK, 0, command(IDM_VIEW_ATTENDANCE)},
        {"the gradebook", VIEW_ATTENDANCE, 0, command(IDM_VIEW_GRADEBOOK)},
        {"the seating chart", VIEW_GRADEBOOK, 0, command(IDM_VIEW_SEATING_CHART)},
        {"a report", VIEW_ATTENDANCE, 0, command(IDM_VIEW_CLASS_GRADES)},
        {"the gradebook from a report", VIEW_CLASS_GRADES, 0, command(IDM_VIEW_GRADEBOOK)},
        {"zoom large", VIEW_GRADEBOOK, 0, command(IDM_ZOOM_LARGE)},
        {"zoom small", VIEW_ATTENDANCE, 0, command(IDM_ZOOM_SMALL)},
        {"non-class days hidden", VIEW_ATTENDANCE, 0, command(IDM_HIDE_NONCLASS_DAYS)},
        {"Undo", VIEW_ATTENDANCE, 0,
         [this] {
             SaveUndoFootnotes();
             SendMessageA(window_, WM_COMMAND, IDM_UNDO, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectTerm(window_, c.term);
        ShowView(c.view);
        StartAt(gScrollState.largestFirstRow, gScrollState.largestFirstColumn);
        ASSERT_GT(gScrollState.firstColumn, 1);
        c.act();
        const ScrollState& s = gScrollState;
        EXPECT_LE(s.firstColumn, s.largestFirstColumn);
        EXPECT_LE(s.firstRow, s.largestFirstRow);
        ExpectPosition(s.firstRow, s.firstColumn, c.what);
        if (s.firstColumn < s.largestFirstColumn) {
            int column = s.firstColumn;
            SendMessageA(window_, WM_HSCROLL, SB_LINERIGHT, 0);
            ExpectPosition(s.firstRow, column + 1, std::string(c.what) + ", one step on");
        }
    }
    SendMessageA(window_, WM_COMMAND, IDM_ZOOM_SMALL, 0);
}

}  // namespace
