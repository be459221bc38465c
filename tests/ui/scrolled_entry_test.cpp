// Scores and attendance typed after the grid scrolled, as a person gives them: keys pressed
// and clicks made as real input (SendInput), taken from the thread's queue by a loop that
// translates the menu's shortcuts as the program's own loop does. A class of 150 assignments
// in its first quarter and 40 in its second is scrolled by arrow keys and by the horizontal
// bar's arrow, after Ctrl+2 and, as the control, without a term change; and, scrolled to its
// last columns, laid out anew by the Show, zoom and Hide Non-Class Days commands. Before each
// entry the screen must be what the grid paints for the first column it holds and the bar
// must stand at that column; the heading the screen shows at the cell typed into is found by
// matching the screen's pixels with the grid's own paint of each column, and read back from
// that paint as text. Save As writes each test's starting class and each road's class to
// class_output, in files named for the test's roads (the window tests' shares run side by
// side), and tests/tools/check_scrolled_entries.py (the ui_scrolled_entries_check test) reads
// them with the independent reader: each value must sit under the heading the screen showed,
// and nothing else may differ from the class the road started from.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/resources/resource.h"
#include "app/ui/cell_editor.h"
#include "app/ui/grid_layout.h"
#include "app/ui/grid_paint.h"
#include "app/ui/main_window.h"
#include "tests/model/class_pattern.h"
#include "tests/ui/class_fixture.h"
#include "tests/ui/fake_ui_seams.h"
#include "tests/ui/paint_recording.h"
#include "tests/ui/window_test.h"

namespace {

const int WIDE_ASSIGNMENTS = 40;   // named slots 0 to 39 of the second quarter

// The client area as 32-bit pixels, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// A picture of the size given drawn by draw into a memory DC (white, as the window's class
// brush erases), or read off the window when draw is null.
Picture TakePicture(HWND window, int width, int height, void (*draw)(HDC dc, void* context),
                    void* context)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC windowDc = GetDC(window);
    HDC dc = CreateCompatibleDC(windowDc);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    if (draw == nullptr) {
        BitBlt(dc, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
    } else {
        RECT all = {0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        draw(dc, context);
    }
    GdiFlush();
    const uint32_t* from = static_cast<const uint32_t*>(bits);
    picture.pixels.assign(from, from + width * height);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(window, windowDc);
    return picture;
}

// Whether a's pixels in the area equal b's in the same area moved right by dx.
bool SameArea(const Picture& a, const RECT& area, const Picture& b, int dx)
{
    for (int y = area.top; y < area.bottom; y++) {
        for (int x = area.left; x < area.right; x++) {
            if (a.pixels[y * a.width + x] != b.pixels[y * b.width + x + dx])
                return false;
        }
    }
    return true;
}

int DiffersAt(const Picture& a, const Picture& b)
{
    for (size_t i = 0; i < a.pixels.size(); i++) {
        if (a.pixels[i] != b.pixels[i])
            return static_cast<int>(i);
    }
    return -1;
}

// One value typed in, under the heading the screen showed at its cell.
struct Entry {
    int term;
    std::string heading;
    int student;
    std::string typed;
};

class ScrolledEntryTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        SetShiftState(false);
        CreateWindowUnderTest();
        accelerators_ = LoadAcceleratorsA(gAppInstance, "Tallowbrook");
        ASSERT_NE(accelerators_, nullptr);
        OpenFixtureClass(window_, ALGEBRA_CLASS);
        MakeWideClass();
    }

    void TearDown() override
    {
        SetShiftState(false);
        WindowTest::TearDown();
    }

    // The fixture with assignments of 100 points, without scores, in every slot of its first
    // quarter (the gradebook scrolled to its end shows named columns) and in 40 of its second.
    void MakeWideClass()
    {
        gCategorySets[1] = gCategorySets[0];
        gGradingModes[1] = gGradingModes[0];
        for (int t = 0; t < 2; t++) {
            for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
                ClearAssignmentSlot(t, a);
                for (int s = 0; s < MAX_STUDENTS; s++) {
                    gScores[s][t][a] = SCORE_EMPTY;
                    gScoreFootnotes[s][t][a] = 0xFF;
                }
            }
            for (int a = 0; a < (t == 0 ? MAX_ASSIGNMENTS : WIDE_ASSIGNMENTS); a++) {
                Assignment& assignment = gAssignments[t][a];
                snprintf(assignment.name, sizeof assignment.name, "Q%d A%02d", t + 1, a + 1);
                assignment.category = 0;
                assignment.pointsPossible = 100;
                gAssignmentDates[t][a] =
                    gTermDates[t].start + (a % WIDE_ASSIGNMENTS) * SECONDS_PER_DAY;
            }
        }
        // The students as opening the class leaves them: the one after the empty slot in it.
        SettleStudentSlots();
        RecountScoresAndGrades();
    }

    // The wide class saved as the starting class of the test's roads, ROADS_base.tbk, and
    // the list of what they type, ROADS_entries.txt, begun empty.
    void SaveBaseClass(const std::string& roads)
    {
        base_ = OutputPath(roads + "_base.tbk");
        entries_ = OutputPath(roads + "_entries.txt");
        DeleteFileA(entries_.c_str());
        TestUiSeams().fileDialogAnswers.push_back(base_);
        Command(IDM_SAVE_AS);
        ASSERT_EQ(std::string(gClassPath), base_);
    }

    // The road's starting class opened as File > Open opens it, the window in front.
    void OpenBaseClass()
    {
        TestUiSeams().fileDialogAnswers.push_back(base_);
        Command(IDM_OPEN);
        ASSERT_EQ(std::string(gClassPath), base_);
        ASSERT_EQ(gCurrentTerm, 0);
        ASSERT_EQ(gViewMode, VIEW_GRADEBOOK);
        ASSERT_EQ(gClassModified, 0u);
        SetForegroundWindow(window_);
        SetFocus(window_);
        Settle();
    }

    void Command(int id) { SendMessageA(window_, WM_COMMAND, id, 0); }

    // Handles what the thread's queue holds, shortcuts translated, until it stays empty.
    void Settle()
    {
        for (int quiet = 0; quiet < 2;) {
            MSG message;
            bool handled = false;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                handled = true;
                if (!TranslateAcceleratorA(window_, accelerators_, &message)) {
                    TranslateMessage(&message);
                    DispatchMessageA(&message);
                }
            }
            if (handled) {
                quiet = 0;
            } else {
                quiet++;
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            }
        }
    }

    void Send(std::vector<INPUT> inputs)
    {
        UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        ASSERT_EQ(sent, inputs.size());
        Settle();
    }

    static INPUT KeyInput(WORD key, bool up)
    {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        return input;
    }

    // A key pressed and let go, with Ctrl held when control is set.
    void Press(WORD key, bool control = false, int times = 1)
    {
        for (int i = 0; i < times; i++) {
            std::vector<INPUT> inputs;
            if (control)
                inputs.push_back(KeyInput(VK_CONTROL, false));
            inputs.push_back(KeyInput(key, false));
            inputs.push_back(KeyInput(key, true));
            if (control)
                inputs.push_back(KeyInput(VK_CONTROL, true));
            Send(inputs);
        }
    }

    // Letters and digits typed, Shift held for the capitals.
    void Type(const char* text)
    {
        for (const char* c = text; *c != 0; c++) {
            SHORT scan = VkKeyScanA(*c);
            bool shift = (scan & 0x100) != 0;
            std::vector<INPUT> inputs;
            if (shift)
                inputs.push_back(KeyInput(VK_SHIFT, false));
            inputs.push_back(KeyInput(LOBYTE(scan), false));
            inputs.push_back(KeyInput(LOBYTE(scan), true));
            if (shift)
                inputs.push_back(KeyInput(VK_SHIFT, true));
            Send(inputs);
        }
    }

    // A click of the left button at a point of the screen.
    void Click(POINT at)
    {
        int width = GetSystemMetrics(SM_CXSCREEN);
        int height = GetSystemMetrics(SM_CYSCREEN);
        INPUT inputs[3] = {};
        for (INPUT& input : inputs) {
            input.type = INPUT_MOUSE;
            input.mi.dx = (at.x * 65536 + width - 1) / width;
            input.mi.dy = (at.y * 65536 + height - 1) / height;
            input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE;
        }
        inputs[0].mi.dwFlags |= MOUSEEVENTF_MOVE;
        inputs[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
        inputs[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
        Send(std::vector<INPUT>(inputs, inputs + 3));
    }

    // The right arrow of the horizontal bar, below the client area's right end.
    void ClickRightArrow()
    {
        RECT client;
        GetClientRect(window_, &client);
        POINT at = {client.right - GetSystemMetrics(SM_CXHSCROLL) / 2,
                    client.bottom + GetSystemMetrics(SM_CYHSCROLL) / 2};
        ClientToScreen(window_, &at);
        Click(at);
    }

    // The left edge of the column shown at a position (0: the first on screen).
    int ColumnLeft(int position) const
    {
        const GridLayout& g = gGridLayout;
        return g.leftMargin + g.leftColumnWidth + position * g.columnWidth;
    }

    // A click in the middle of the cell of a row at a column position.
    void ClickCell(int row, int position)
    {
        const GridLayout& g = gGridLayout;
        int top = g.topMargin + g.headerHeight + (row - gScrollState.firstRow + 1) * g.rowHeight;
        POINT at = {ColumnLeft(position) + g.columnWidth / 2, top + g.rowHeight / 2};
        ClientToScreen(window_, &at);
        Click(at);
    }

    Picture Screen()
    {
        RECT client;
        GetClientRect(window_, &client);
        return TakePicture(window_, client.right, client.bottom, nullptr, nullptr);
    }

    // What is on screen now is what the grid paints for the first row and column it holds,
    // whole, and the bars stand at them: the next input meets the grid it sees. Returns the
    // screen.
    Picture ExpectScreenIsTheGrids(const std::string& when)
    {
        Picture shown = Screen();
        RepaintWindow(window_);
        Picture painted = Screen();
        EXPECT_EQ(DiffersAt(shown, painted), -1)
            << when << ": the screen is not what the grid paints for its first column "
            << gScrollState.firstColumn;
        EXPECT_EQ(GetScrollPos(window_, SB_HORZ), gScrollState.firstColumn) << when;
        EXPECT_EQ(GetScrollPos(window_, SB_VERT), gScrollState.firstRow) << when;
        return shown;
    }

    // The grid's own paint of its header band with the given first column, as wide as the
    // screen.
    Picture PaintedHeadings(int firstColumn, const Picture& screen)
    {
        struct Context {
            int firstColumn;
        } context = {firstColumn};
        const GridLayout& g = gGridLayout;
        return TakePicture(
            window_, screen.width, g.topMargin + g.headerHeight + 1,
            [](HDC dc, void* data) {
                const GridLayout& g = gGridLayout;
                RECT band = {0, 0, 0x7FFF, g.topMargin + g.headerHeight + 1};
                SelectObject(dc, g.reportFont);
                PaintGrid(dc, band, gScrollState.firstRow,
                          static_cast<Context*>(data)->firstColumn,
                          static_cast<int>(gLastRow), static_cast<int>(gLastColumn));
            },
            &context);
    }

    // The column whose heading the screen shows at a position: the one column whose heading,
    // as the grid paints it, has the screen's pixels there. -1 when none or several have.
    int ColumnShownAt(const Picture& screen, int position)
    {
        const GridLayout& g = gGridLayout;
        RECT first = {ColumnLeft(0) + 1, g.topMargin + 1, ColumnLeft(0) + g.columnWidth,
                      g.topMargin + g.headerHeight};
        int found = -1;
        for (int column = 0; column <= static_cast<int>(gLastColumn); column++) {
            if (gViewMode == VIEW_GRADEBOOK && gAssignments[gCurrentTerm][column].name[0] == 0)
                continue;
            Picture painted = PaintedHeadings(column, screen);
            if (!SameArea(painted, first, screen, position * g.columnWidth))
                continue;
            if (found >= 0)
                return -1;
            found = column;
        }
        return found;
    }

    // The heading text the grid paints for a column: the assignment's name in the gradebook,
    // the day's date in the attendance grid.
    std::string HeadingOf(int column)
    {
        const GridLayout& g = gGridLayout;
        PaintRecording recording = RecordPaint([&](HDC dc) {
            RECT band = {0, 0, 0x7FFF, g.topMargin + g.headerHeight + 1};
            PaintGrid(dc, band, gScrollState.firstRow, column, static_cast<int>(gLastRow),
                      static_cast<int>(gLastColumn));
        });
        const RecordedText* heading = nullptr;
        for (const RecordedText& text : recording.texts) {
            if (text.font.escapement != 900 || text.x < ColumnLeft(0) ||
                text.x >= ColumnLeft(1))
                continue;
            bool before = heading != nullptr && text.x < heading->x;
            if (heading == nullptr || (gViewMode == VIEW_GRADEBOOK ? before : !before))
                heading = &text;
        }
        return heading != nullptr ? heading->text : "";
    }

    // Finds the heading on screen at a position, checked against what the grid holds.
    std::string HeadingShownAt(const Picture& screen, int position)
    {
        int column = ColumnShownAt(screen, position);
        EXPECT_GE(column, 0) << "no one column's heading is on screen at position "
                             << position;
        if (column < 0)
            return "";
        EXPECT_EQ(column, gScrollState.firstColumn + position)
            << "the screen shows column " << column + 1 << " where the grid holds column "
            << gScrollState.firstColumn + position + 1;
        return HeadingOf(column);
    }

    // Saves the road's class and lists what was typed for the checker.
    void SaveRoad(const char* file, const std::vector<Entry>& entries)
    {
        const std::string output = OutputPath(file);
        DeleteFileA(output.c_str());
        TestUiSeams().fileDialogAnswers.push_back(output);
        Command(IDM_SAVE_AS);
        ASSERT_EQ(gClassModified, 0u);
        std::ofstream list(entries_, std::ios::app);
        for (const Entry& e : entries)
            list << file << '\t' << e.term << '\t' << (gViewMode == VIEW_ATTENDANCE ? "attendance" : "gradebook")
                 << '\t' << e.heading << '\t' << e.student << '\t' << e.typed << '\n';
    }

    // One step of the horizontal bar's arrow: the grid moves one column from the one it
    // showed.
    void StepByArrow()
    {
        int shown = gScrollState.firstColumn;
        ClickRightArrow();
        EXPECT_EQ(gScrollState.firstColumn, shown + 1) << "a click on the bar's arrow";
    }

    // Clicks in the horizontal bar's trough just left of its right arrow, each a page to the
    // right, until the grid shows its last columns.
    void PageToTheEnd()
    {
        RECT client;
        GetClientRect(window_, &client);
        POINT at = {client.right - GetSystemMetrics(SM_CXHSCROLL) - 2,
                    client.bottom + GetSystemMetrics(SM_CYHSCROLL) / 2};
        ClientToScreen(window_, &at);
        for (int i = 0; i < 40 && gScrollState.firstColumn < gScrollState.largestFirstColumn;
             i++)
            Click(at);
        ASSERT_EQ(gScrollState.firstColumn, gScrollState.largestFirstColumn);
    }

    void StepByKey()
    {
        int shown = gScrollState.firstColumn;
        Press(VK_RIGHT);
        EXPECT_EQ(gScrollState.firstColumn, shown + 1) << "the Right key";
    }

    // A value typed into a cell at a column position of the screen, ended by Enter.
    Entry TypeAt(const Picture& screen, int row, int position, const char* value)
    {
        Entry entry = {gCurrentTerm, HeadingShownAt(screen, position), row, value};
        ClickCell(row, position);
        EXPECT_NE(gCellEdit.editorWindow, nullptr);
        Type(value);
        Press(VK_RETURN);
        Press(VK_ESCAPE);
        return entry;
    }

    HACCEL accelerators_ = nullptr;
    std::string base_;
    std::string entries_;
};

// A road to one value typed after one step of the bar's arrow: the gradebook scrolled 20
// columns right by keys, or the attendance grid (Ctrl+T) three columns left of today's; then
// Ctrl+2, or no term change as the control.
struct ArrowRoad {
    const char* file;
    bool attendance;
    bool termChange;
    const char* typed;
    const char* heading;   // shown at the fifth column on screen
};

TEST_F(ScrolledEntryTest, ValuesTypedAfterTheBarsArrowLandUnderTheirHeadings)
{
    const ArrowRoad roads[] = {
        {"scrolled_term_arrow.tbk", false, true, "77", "Q2 A06"},
        {"scrolled_same_term.tbk", false, false, "77", "Q1 A26"},
        {"scrolled_term_attendance.tbk", true, true, "Ab", "November 9, 2026"},
        {"scrolled_same_term_attendance.tbk", true, false, "Ab", "October 6, 2026"},
    };
    SaveBaseClass("scrolled_arrow");
    for (const ArrowRoad& road : roads) {
        SCOPED_TRACE(road.file);
        OpenBaseClass();
        if (road.attendance) {
            Press('T', true);
            ASSERT_EQ(gViewMode, VIEW_ATTENDANCE);
            // Today's column of the first quarter, which lies near its end: the grid's last.
            ASSERT_GT(gScrollState.firstColumn, 3);
            Press(VK_LEFT, false, 3);
        } else {
            Press(VK_RIGHT, false, 20);
            ASSERT_EQ(gScrollState.firstColumn, 20);
        }
        if (road.termChange) {
            Press('2', true);
            ASSERT_EQ(gCurrentTerm, 1);
            ExpectScreenIsTheGrids("after Ctrl+2");
        }
        StepByArrow();
        Picture screen = ExpectScreenIsTheGrids("after the arrow");
        Entry entry = TypeAt(screen, 0, 4, road.typed);
        EXPECT_EQ(entry.heading, road.heading);
        SaveRoad(road.file, {entry});
    }
}

// A road to one value typed after a command that lays the grid out anew, with the grid at its
// last columns: the gradebook paged to its end by the bar, or the attendance grid as it opens
// in a term near its end. Show ID, Show Name, Zoom Small and Hide Non-Class Days fit more
// columns, so the grid's first column moves back; Show Name and ID fits fewer, as the
// control.
struct LayoutRoad {
    const char* file;
    bool attendance;
    int before;       // a command given before the grid is scrolled, or 0
    int command;
    bool movesBack;   // the new layout fits more columns
};

TEST_F(ScrolledEntryTest, ValuesTypedAfterTheLayoutChangesLandUnderTheirHeadings)
{
    const LayoutRoad roads[] = {
        {"layout_show_id.tbk", false, 0, IDM_SHOW_ID, true},
        {"layout_show_name.tbk", false, IDM_SHOW_NAME_AND_ID, IDM_SHOW_NAME, true},
        {"layout_show_both.tbk", false, 0, IDM_SHOW_NAME_AND_ID, false},
        {"layout_zoom_small.tbk", false, IDM_ZOOM_LARGE, IDM_ZOOM_SMALL, true},
        {"layout_show_id_attendance.tbk", true, 0, IDM_SHOW_ID, true},
        {"layout_show_name_attendance.tbk", true, IDM_SHOW_NAME_AND_ID, IDM_SHOW_NAME, true},
        {"layout_show_both_attendance.tbk", true, 0, IDM_SHOW_NAME_AND_ID, false},
        {"layout_hide_days_attendance.tbk", true, 0, IDM_HIDE_NONCLASS_DAYS, true},
    };
    SaveBaseClass("scrolled_layout");
    for (const LayoutRoad& road : roads) {
        SCOPED_TRACE(road.file);
        OpenBaseClass();
        if (road.before != 0)
            Command(road.before);
        if (road.attendance) {
            Press('T', true);
            ASSERT_EQ(gViewMode, VIEW_ATTENDANCE);
            ASSERT_EQ(gScrollState.firstColumn, gScrollState.largestFirstColumn);
        } else {
            PageToTheEnd();
        }
        ExpectScreenIsTheGrids("before the command");
        int shown = gScrollState.firstColumn;
        Command(road.command);
        if (road.movesBack)
            ASSERT_LT(gScrollState.firstColumn, shown);
        else
            ASSERT_EQ(gScrollState.firstColumn, shown);
        Picture screen = ExpectScreenIsTheGrids("after the command");
        SaveRoad(road.file, {TypeAt(screen, 0, 4, road.attendance ? "Ab" : "77")});
    }
    ASSERT_EQ(gZoomLevel, 4u);
}

// By keys: 20 times Right, Ctrl+2, Right once more, then two scores typed, the second after
// Tab.
TEST_F(ScrolledEntryTest, ScoresTypedAfterCtrl2AndTheRightKeyLandUnderTheirHeadings)
{
    SaveBaseClass("scrolled_key");
    OpenBaseClass();
    Press(VK_RIGHT, false, 20);
    Press('2', true);
    ASSERT_EQ(gCurrentTerm, 1);
    StepByKey();
    Picture screen = ExpectScreenIsTheGrids("after Right");
    std::vector<Entry> entries = {{gCurrentTerm, HeadingShownAt(screen, 2), 1, "33"},
                                  {gCurrentTerm, HeadingShownAt(screen, 3), 1, "44"}};
    ClickCell(1, 2);
    Type("33");
    Press(VK_TAB);
    Type("44");
    Press(VK_RETURN);
    Press(VK_ESCAPE);
    EXPECT_EQ(entries[0].heading, "Q2 A04");
    EXPECT_EQ(entries[1].heading, "Q2 A05");
    SaveRoad("scrolled_term_key.tbk", entries);
}

}  // namespace
