// Fixture of the tests of clicks, drags, menus and the Edit commands: the cell editor's
// fixture (algebra_period2.tbk open in the gradebook) with the mouse driven as a person drives
// it. A press is WM_LBUTTONDOWN or WM_RBUTTONDOWN at a client point; a drag then follows the
// scripted pointer steps of the test seams, which the program reads as it reads the real
// pointer, button and clock; with no steps the button comes up where it went down.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "app/model/class_tables.h"
#include "tests/ui/cell_edit_fixture.h"
#include "tests/ui/fake_ui_seams.h"
#include "tests/ui/grid_geometry.h"

class PointerTest : public CellEditTest {
protected:
    void SetUp() override;

    // The left button pressed at (x, y), Ctrl held when keys says so; the button is down
    // unless released says it came up already (a message box of the click took the release).
    void PressLeft(int x, int y, WPARAM keys = 0, bool released = false);
    // A drag script step: the pointer at (x, y) ticks milliseconds after the last step.
    void Step(int x, int y, DWORD ticks = 60,
              FakeUiSeams::StepAction action = FakeUiSeams::STEP_MOVE);
    void PressRight(int x, int y);
    void MoveTo(int x, int y);
    void Command(int id);

    // A click on a row's number and on a column's number: the row or column selected.
    void SelectRow(int row);
    void SelectColumn(int column);

    // Points inside a row's number, a column's number box, a cell, a seat of the chart.
    POINT RowNumberPoint(int row) const;
    POINT ColumnNumberPoint(int column) const;
    POINT CellPoint(int row, int column) const;
    POINT SeatPoint(int row, int column) const;
};

// The names of student slots 0 to count - 1, and of the current term's assignment slots.
std::vector<std::string> StudentNames(int count);
std::vector<std::string> AssignmentNames(int count);
