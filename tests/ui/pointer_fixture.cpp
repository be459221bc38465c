/*
 * Drives the window under test with mouse messages sent straight to it by SendMessageA, while the
 * fake UI seams supply the pointer position, the button state and a script of timed pointer steps
 * that the program reads during a drag. SetUp ties the seams to the window; Step calls queue steps
 * that the next PressLeft consumes, so they must come before it. PressLeft then clears the script
 * and lifts the button so that each press starts fresh. The point helpers place clicks from the
 * current grid geometry.
 */
#include "tests/ui/pointer_fixture.h"

#include <gtest/gtest.h>

#include "app/ui/grid_layout.h"
#include "app/ui/selection.h"

void PointerTest::SetUp()
{
    CellEditTest::SetUp();
    // Set before any press so the seams answer for this window.
    TestUiSeams().pointerWindow = window_;
}

void PointerTest::PressLeft(int x, int y, WPARAM keys, bool released)
{
    FakeUiSeams& seams = TestUiSeams();
    seams.pointer = POINT{x, y};
    // The button stays down while the press is handled, so a drag loop keeps reading the queued
    // steps until they run out.
    seams.buttonDown = !released;
    SendMessageA(window_, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(x, y));
    // What the drag left behind: the release the script ran out with, a lost capture.
    PumpMessages();
    // Reset after the pump so no leftover step or held button leaks into the next press.
    seams.buttonDown = false;
    seams.pointerSteps.clear();
}

void PointerTest::Step(int x, int y, DWORD ticks, FakeUiSeams::StepAction action)
{
    FakeUiSeams& seams = TestUiSeams();
    // Ticks are cumulative: with the clock at 1000, two default steps land at 1060 and 1120.
    DWORD last = seams.pointerSteps.empty() ? seams.ticks : seams.pointerSteps.back().ticks;
    seams.pointerSteps.push_back({x, y, last + ticks, action});
}

void PointerTest::PressRight(int x, int y)
{
    SendMessageA(window_, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
}

void PointerTest::MoveTo(int x, int y)
{
    SendMessageA(window_, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}

void PointerTest::Command(int id)
{
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void PointerTest::SelectRow(int row)
{
    POINT p = RowNumberPoint(row);
    PressLeft(p.x, p.y);
    // An ASSERT here returns only from this helper, not from the calling test.
    ASSERT_EQ(gSelectedStudent, row);
}

void PointerTest::SelectColumn(int column)
{
    POINT p = ColumnNumberPoint(column);
    PressLeft(p.x, p.y);
    ASSERT_EQ(gSelectedAssignment, column);
}

POINT PointerTest::RowNumberPoint(int row) const
{
    GridGeometry g = CurrentGrid();
    return POINT{g.L + 2 * g.a, g.RowTop(row) + g.R / 2};
}

POINT PointerTest::ColumnNumberPoint(int column) const
{
    GridGeometry g = CurrentGrid();
    return POINT{g.ColumnLeft(column) + g.K / 2, g.T + g.H + g.R / 2};
}

POINT PointerTest::CellPoint(int row, int column) const
{
    GridGeometry g = CurrentGrid();
    return POINT{g.ColumnLeft(column) + g.K / 2, g.RowTop(row) + g.R / 2};
}

POINT PointerTest::SeatPoint(int row, int column) const
{
    GridGeometry g = CurrentGrid();
    return POINT{g.SeatLeft(column) + gSeatWidth / 2, g.SeatTop(row) + gSeatHeight / 2};
}

std::vector<std::string> StudentNames(int count)
{
    std::vector<std::string> names;
    // Slots are read in order, empty ones included, so the count fixes the length.
    for (int s = 0; s < count; s++)
        names.push_back(gStudents[s].name);
    return names;
}

std::vector<std::string> AssignmentNames(int count)
{
    std::vector<std::string> names;
    for (int a = 0; a < count; a++)
        names.push_back(gAssignments[gCurrentTerm][a].name);
    return names;
}
