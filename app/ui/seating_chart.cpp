/*
 * Keeps the seating chart's seats in step with the student slots and paints the chart.
 * ArrangeSeats empties the seats, builds gSeatList from the filled slots, orders it by the Assign
 * Seats options and fills the seats from it. UpdateSeatsForStudents only clears the seats of
 * emptied slots and seats the remaining students. PaintSeatingChart walks the visible rows and
 * columns and hands each seat to PaintSeat, which also reads the selection and drop target.
 */
#include "app/ui/seating_chart.h"

#include <cstdlib>
#include <cstring>

#include "app/drawing/lines.h"
#include "app/drawing/text_measure.h"
#include "app/model/sorting.h"
#include "app/model/text_utils.h"
#include "app/ui/grid_layout.h"
#include "app/ui/grid_paint.h"
#include "app/ui/selection.h"

uint32_t gAssignSeats;
uint32_t gSeatsAlphabetical;
uint32_t gSeatsRandom;
uint32_t gSeatList[MAX_STUDENTS];
int32_t gSeatListLast = -1;

namespace {

// Values 0 to MAX_STUDENTS - 1 index gStudents and anything else is a marker, so this check must
// come before any slot is read.
bool IsStudentSeat(int16_t seat)
{
    return seat >= 0 && seat < MAX_STUDENTS;
}

bool IsAssignable(int16_t seat)
{
    return seat != SEAT_UNAVAILABLE && seat != SEAT_HIDDEN;
}

// A seat that names a slot holding a student. A row deleted in place leaves an empty slot
// before the students after it, who keep their seats.
bool IsSeatOfStudent(int16_t seat)
{
    return IsStudentSeat(seat) && gStudents[seat].name[0] != 0;
}

void SwapSeatListEntries(int a, int b)
{
    uint32_t kept = gSeatList[a];
    gSeatList[a] = gSeatList[b];
    gSeatList[b] = kept;
}

// Repeated passes over adjacent pairs by the last-name-first form, until a pass swaps none.
void SortSeatListByName()
{
    bool swapped = true;
    while (swapped) {
        swapped = false;
        // The loop stops one short of gSeatListLast because each step reads entry i + 1; equal
        // names are never swapped, so among them the order left by a shuffle survives.
        for (int i = 0; i < gSeatListLast; i++) {
            char first[NAME_FORM_SIZE], second[NAME_FORM_SIZE];
            ToLastFirstName(gStudents[gSeatList[i]].name, first, sizeof first);
            ToLastFirstName(gStudents[gSeatList[i + 1]].name, second, sizeof second);
            if (CollateNoCase(first, second) > 0) {
                SwapSeatListEntries(i, i + 1);
                swapped = true;
            }
        }
    }
}

void ShuffleSeatList()
{
    int count = gSeatListLast + 1;
    // Makes count swaps of two random entries; a and b may be equal, which leaves the list
    // unchanged for that step.
    for (int i = 0; i < count; i++) {
        int a = rand() % count;
        int b = rand() % count;
        SwapSeatListEntries(a, b);
    }
}

void PaintSeat(HDC dc, const RECT& clip, int row, int column, int x, int y, int students)
{
    const GridLayout& g = gGridLayout;
    int a = g.averageCharWidth;
    int d = g.descent;
    // The box sits one average character in from each side, two descents below the cell's top and
    // one descent above its bottom.
    RECT box = {x + a, y + 2 * d, x + gSeatWidth - a, y + gSeatHeight - d};
    int16_t seat = gSeatingChart.seat[row][column];
    RECT inside;
    // Hidden seats and seats wholly outside the clip draw nothing, not even their border.
    if (seat == SEAT_HIDDEN || !IntersectRect(&inside, &clip, &box))
        return;
    SelectObject(dc, g.blackPen);
    SelectObject(dc, seat == SEAT_UNAVAILABLE ? g.grayBrush : g.nullBrush);
    Rectangle(dc, box.left, box.top, box.right, box.bottom);

    if (IsStudentSeat(seat)) {
        const char* name = gStudents[seat].name;
        char first[NAME_FORM_SIZE], last[NAME_FORM_SIZE];
        GetFirstName(name, first, sizeof first);
        GetLastName(name, last, sizeof last);
        // A one-word name is both its first and its last name: it is shown once.
        size_t whole = strlen(name);
        if (strlen(first) == whole && strlen(last) == whole)
            last[0] = 0;
        // Slots at or past the count of students are drawn in italics, and the report font is
        // selected again afterwards.
        bool past = seat >= students;
        if (past)
            SelectObject(dc, g.italicFont);
        int width = gSeatWidth - 4 * a;
        FitTextToWidth(dc, first, sizeof first, width);
        FitTextToWidth(dc, last, sizeof last, width);
        int top = y + 4 * d;
        DrawTextInBox(dc, first, x, top, x + gSeatWidth, top + g.lineHeight, DT_CENTER);
        DrawTextInBox(dc, last, x, top + g.lineHeight, x + gSeatWidth, top + 2 * g.lineHeight,
                      DT_CENTER);
        if (past)
            SelectObject(dc, g.reportFont);
    }

    // The selected seat is inverted whole, while a drop target gets only a one-pixel ring: with
    // box.left at 10 the outer region starts at x 11 and the inner one at 12, so their difference
    // is the single column at 11.
    if (row == gSelectedStudent && column == gSelectedAssignment) {
        InvertRect(dc, &box);
    } else if (row == gDropTargetRow && column == gDropTargetColumn) {
        HRGN frame = CreateRectRgn(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
        HRGN inner = CreateRectRgn(box.left + 2, box.top + 2, box.right - 2, box.bottom - 2);
        CombineRgn(frame, frame, inner, RGN_DIFF);
        InvertRgn(dc, frame);
        DeleteObject(inner);
        DeleteObject(frame);
    }
}

}  // namespace

void ArrangeSeats()
{
    if (!gAssignSeats)
        return;
    int rows = SeatRowsInUse();
    int columns = SeatColumnsInUse();
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < columns; c++) {
            if (IsAssignable(gSeatingChart.seat[r][c]))
                gSeatingChart.seat[r][c] = SEAT_EMPTY;
        }
    }
    // Everybody is seated anew: a seat kept past the size in use would seat a student twice
    // once the chart grows again.
    for (auto& row : gSeatingChart.seat) {
        for (int16_t& seat : row) {
            if (seat >= 0)
                seat = SEAT_EMPTY;
        }
    }

    // The list ends at the first empty slot, so students after it are not seated here.
    gSeatListLast = -1;
    for (int s = 0; s < MAX_STUDENTS && gStudents[s].name[0] != 0; s++)
        gSeatList[++gSeatListLast] = static_cast<uint32_t>(s);
    if (gSeatListLast < 0)
        return;
    // With both options set the shuffle runs first and the sort then decides the order.
    if (gSeatsRandom)
        ShuffleSeatList();
    if (gSeatsAlphabetical)
        SortSeatListByName();

    // Seats fill column by column, each from its bottom row up: with 2 rows and 3 columns the
    // first four students take (1,0), (0,0), (1,1) and (0,1). Unassignable seats are skipped, and
    // filling stops when the list runs out.
    int next = 0;
    for (int c = 0; c < columns; c++) {
        for (int r = rows - 1; r >= 0; r--) {
            if (next > gSeatListLast)
                return;
            if (IsAssignable(gSeatingChart.seat[r][c]))
                gSeatingChart.seat[r][c] = static_cast<int16_t>(gSeatList[next++]);
        }
    }
}

void UpdateSeatsForStudents()
{
    int students = CountStudents();
    int rows = SeatRowsInUse();
    int columns = SeatColumnsInUse();
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < columns; c++) {
            int16_t seat = gSeatingChart.seat[r][c];
            // Only assignable seats are touched, and a seat whose slot still holds a name keeps
            // its student.
            if (IsAssignable(seat) && !IsSeatOfStudent(seat))
                gSeatingChart.seat[r][c] = SEAT_EMPTY;
        }
    }
    for (int s = 0; s < students; s++)
        SeatInFirstEmptySeat(s);
}

void PaintSeatingChart(HDC dc, const RECT& clip, int firstRow, int firstColumn, int lastRow,
                       int lastColumn)
{
    const GridLayout& g = gGridLayout;
    // The title band is repainted only when the clip reaches into it.
    if (clip.top <= gSeatingHeaderHeight)
        PaintClassTitle(dc);
    firstRow = MaxInt(firstRow, 0);
    firstColumn = MaxInt(firstColumn, 0);
    lastRow = MinInt(lastRow, MAX_SEAT_ROWS - 1);
    lastColumn = MinInt(lastColumn, MAX_SEAT_COLUMNS - 1);
    int students = CountStudents();
    for (int r = firstRow; r <= lastRow; r++) {
        // Positions count from the first row and column shown, not from the chart's top left.
        int y = g.topMargin + gSeatingHeaderHeight + (r - firstRow) * gSeatHeight;
        for (int c = firstColumn; c <= lastColumn; c++) {
            int x = g.leftMargin + (c - firstColumn) * gSeatWidth;
            PaintSeat(dc, clip, r, c, x, y, students);
        }
    }
}
