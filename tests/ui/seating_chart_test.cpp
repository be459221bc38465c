// The seat routines on the seating table, and the chart painted into a metafile.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/ui/grid_layout.h"
#include "app/ui/main_window.h"
#include "app/ui/seating_chart.h"
#include "app/ui/selection.h"
#include "tests/common/class_fill.h"
#include "tests/ui/class_fixture.h"
#include "tests/ui/grid_geometry.h"
#include "tests/ui/paint_recording.h"
#include "tests/ui/window_test.h"

namespace {

const int16_t E = SEAT_EMPTY;
const int16_t U = SEAT_UNAVAILABLE;
const int16_t X = SEAT_HIDDEN;

typedef std::vector<std::vector<int16_t>> SeatRows;

void SetChart(const SeatRows& rows)
{
    for (int r = 0; r < MAX_SEAT_ROWS; r++) {
        for (int c = 0; c < MAX_SEAT_COLUMNS; c++)
            gSeatingChart.seat[r][c] = SEAT_EMPTY;
    }
    gSeatingChart.rows = static_cast<uint16_t>(rows.size());
    gSeatingChart.columns = static_cast<uint16_t>(rows.empty() ? 0 : rows[0].size());
    for (size_t r = 0; r < rows.size(); r++) {
        for (size_t c = 0; c < rows[r].size(); c++)
            gSeatingChart.seat[r][c] = rows[r][c];
    }
}

SeatRows Chart()
{
    SeatRows rows(gSeatingChart.rows, std::vector<int16_t>(gSeatingChart.columns));
    for (int r = 0; r < gSeatingChart.rows; r++) {
        for (int c = 0; c < gSeatingChart.columns; c++)
            rows[r][c] = gSeatingChart.seat[r][c];
    }
    return rows;
}

void SetStudents(const std::vector<const char*>& names)
{
    for (int s = 0; s < MAX_STUDENTS; s++)
        memset(gStudents[s].name, 0, sizeof gStudents[s].name);
    for (size_t s = 0; s < names.size(); s++)
        CopyStringSafe(gStudents[s].name, names[s]);
}

void Arrange(bool alphabetical)
{
    gAssignSeats = 1;
    gSeatsAlphabetical = alphabetical ? 1 : 0;
    gSeatsRandom = alphabetical ? 0 : 1;
    ArrangeSeats();
}

class SeatingChartTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CreateWindowUnderTest();
        ResetToNewClass();
    }
};

// Alphabetical order by the last-name-first form, without regard to case, seated up the
// first column from the bottom, then up the next; unavailable and hidden seats are skipped
// and kept, and every other seat emptied first.
TEST_F(SeatingChartTest, AlphabeticalOrderFillsColumnsFromTheBottomLeft)
{
    // Sorted: "adams, john" (1), "Baker, Zoe" (2), "Cher" (3), "Smith, Mary Ann" (0),
    // "Young, Zed" (4).
    SetStudents({"Mary Ann Smith", "adams, john", "Baker, Zoe", "Cher", "Zed Young"});
    SetChart({{7, E, U},
              {X, 9, E},
              {E, E, 2}});
    Arrange(true);
    EXPECT_EQ(Chart(), (SeatRows{{2, 4, U},
                                 {X, 0, E},
                                 {1, 3, E}}));
    EXPECT_EQ(gSeatListLast, 4);
    const uint32_t order[] = {1, 2, 3, 0, 4};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(gSeatList[i], order[i]);
}

// Random order seats every student exactly once in the same seats as any order would; the
// order comes from the random generator.
TEST_F(SeatingChartTest, RandomOrderSeatsEveryStudentOnce)
{
    AddStudents(20);
    std::set<std::vector<int16_t>> orders;
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        srand(seed);
        SetChart(SeatRows(5, std::vector<int16_t>(5, E)));
        gSeatingChart.seat[0][0] = U;
        gSeatingChart.seat[4][4] = X;
        Arrange(false);
        std::vector<int16_t> seated;
        for (int c = 0; c < 5; c++) {
            for (int r = 4; r >= 0; r--) {
                int16_t seat = gSeatingChart.seat[r][c];
                if (seat >= 0)
                    seated.push_back(seat);
            }
        }
        ASSERT_EQ(seated.size(), 20u);
        std::vector<int16_t> sorted = seated;
        std::sort(sorted.begin(), sorted.end());
        for (int s = 0; s < 20; s++)
            EXPECT_EQ(sorted[s], s);
        EXPECT_EQ(gSeatingChart.seat[0][0], U);
        EXPECT_EQ(gSeatingChart.seat[4][4], X);
        // The 23 assignable seats fill in column order: the last column's top three stay
        // empty.
        EXPECT_EQ(gSeatingChart.seat[2][4], E);
        EXPECT_EQ(gSeatingChart.seat[1][4], E);
        EXPECT_EQ(gSeatingChart.seat[0][4], E);
        EXPECT_GE(gSeatingChart.seat[3][4], 0);
        orders.insert(seated);
    }
    EXPECT_GT(orders.size(), 1u);
}

// Without "Assign students to seats" nothing moves; with no students every assignable seat
// ends empty.
TEST_F(SeatingChartTest, NothingToArrangeOrNobodyToSeat)
{
    AddStudents(3);
    SeatRows before = {{2, U, E}, {X, 0, 1}};
    SetChart(before);
    gAssignSeats = 0;
    ArrangeSeats();
    EXPECT_EQ(Chart(), before);

    SetStudents({});
    Arrange(true);
    EXPECT_EQ(Chart(), (SeatRows{{E, U, E}, {X, E, E}}));
    EXPECT_EQ(gSeatListLast, -1);
}

// One student at a time: the first empty seat from the bottom row up, each row from the
// left; nothing for an empty slot or a full chart.
TEST_F(SeatingChartTest, SeatInFirstEmptySeatTakesTheBottomRowsFirst)
{
    AddStudents(6);
    SetChart({{E, E, E},
              {E, 0, U},
              {X, 1, 2}});
    SeatInFirstEmptySeat(3);
    EXPECT_EQ(Chart(), (SeatRows{{E, E, E}, {3, 0, U}, {X, 1, 2}}));
    SeatInFirstEmptySeat(4);
    EXPECT_EQ(Chart(), (SeatRows{{4, E, E}, {3, 0, U}, {X, 1, 2}}));
    SeatInFirstEmptySeat(10);   // an empty slot
    SeatInFirstEmptySeat(-1);
    SeatInFirstEmptySeat(MAX_STUDENTS);
    SeatInFirstEmptySeat(0);    // seated already: one seat each
    SeatInFirstEmptySeat(3);
    EXPECT_EQ(Chart(), (SeatRows{{4, E, E}, {3, 0, U}, {X, 1, 2}}));
    gSeatingChart.seat[5][5] = 5;   // a seat past the size in use is kept for the student
    SeatInFirstEmptySeat(5);
    EXPECT_EQ(Chart(), (SeatRows{{4, E, E}, {3, 0, U}, {X, 1, 2}}));
    gSeatingChart.seat[5][5] = E;

    SetChart({{0, U}, {X, 1}});
    SeatInFirstEmptySeat(5);
    EXPECT_EQ(Chart(), (SeatRows{{0, U}, {X, 1}}));
}

// Seats of slots past the students (and values only a damaged table holds) are emptied,
// and students without a seat are seated; unavailable and hidden seats stay.
TEST_F(SeatingChartTest, UpdateSeatsForStudentsKeepsTheChartInStep)
{
    AddStudents(4);
    SetChart({{7, 0, U},
              {-9, X, 300},
              {E, 2, E}});
    UpdateSeatsForStudents();
    EXPECT_EQ(Chart(), (SeatRows{{E, 0, U}, {E, X, E}, {1, 2, 3}}));
}

// The seat of a student, row by row from the top left; a seat past the chart's size keeps
// its student for when the chart grows again, so it counts; none when absent, or when the
// chart has no rows.
TEST_F(SeatingChartTest, FindSeatOfStudentSearchesTheWholeChart)
{
    SetChart({{E, 4, E}, {4, 6, E}});
    gSeatingChart.seat[5][5] = 8;   // outside the chart in use
    struct Case {
        int student, row, column;
    };
    for (Case c : {Case{4, 0, 1}, Case{6, 1, 1}, Case{8, 5, 5}, Case{9, -1, -1},
                   Case{-1, -1, -1}}) {
        int row = 99, column = 99;
        FindSeatOfStudent(c.student, &row, &column);
        EXPECT_EQ(row, c.row) << c.student;
        EXPECT_EQ(column, c.column) << c.student;
    }
    gSeatingChart.rows = 0;
    int row = 99, column = 99;
    FindSeatOfStudent(4, &row, &column);
    EXPECT_EQ(row, -1);
    EXPECT_EQ(column, -1);
}

// A chart claiming more rows and columns than the table holds is worked on as 20 by 20.
TEST_F(SeatingChartTest, AnOversizedChartIsCutToTheTable)
{
    AddStudents(MAX_STUDENTS);
    gSeatingChart.rows = 65535;
    gSeatingChart.columns = 300;
    for (int r = 0; r < MAX_SEAT_ROWS; r++) {
        for (int c = 0; c < MAX_SEAT_COLUMNS; c++)
            gSeatingChart.seat[r][c] = SEAT_EMPTY;
    }
    Arrange(true);
    // 250 seats: twelve full columns of 20, then ten seats up the thirteenth.
    EXPECT_EQ(gSeatingChart.seat[19][0], static_cast<int16_t>(gSeatList[0]));
    EXPECT_EQ(gSeatingChart.seat[10][12], static_cast<int16_t>(gSeatList[MAX_STUDENTS - 1]));
    EXPECT_EQ(gSeatingChart.seat[9][12], SEAT_EMPTY);
    EXPECT_EQ(gSeatingChart.seat[0][19], SEAT_EMPTY);
    int row, column;
    FindSeatOfStudent(static_cast<int>(gSeatList[MAX_STUDENTS - 1]), &row, &column);
    EXPECT_EQ(row, 10);
    EXPECT_EQ(column, 12);
}

class SeatingPaintTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CreateWindowUnderTest();
        OpenFixtureClass(window_, ALGEBRA_CLASS);
        gViewMode = VIEW_SEATING_CHART;
        UpdateViewLayout(window_);
        UpdateScrollBars(window_);
    }

    PaintRecording PaintChart(int firstRow = 0, int firstColumn = 0)
    {
        RECT everywhere = {0, 0, 100000, 100000};
        gScrollState.firstRow = firstRow;
        gScrollState.firstColumn = firstColumn;
        return RecordPaint([&](HDC dc) {
            PaintSeatingChart(dc, everywhere, firstRow, firstColumn, SeatRowsInUse() - 1,
                              SeatColumnsInUse() - 1);
        });
    }
};

// The fixture's 4 by 4 chart: the title, one box per seat but the hidden one (the
// unavailable one grey), and each seated student's first and last name centred on two
// lines.
TEST_F(SeatingPaintTest, SeatsShowTheirStudentsNamesAndKinds)
{
    PaintRecording drawn = PaintChart();
    GridGeometry g = CurrentGrid();
    const char* title[3] = {"Harbor View Middle School", "Algebra I (1st Quarter)", "Ms. Okafor"};
    for (int line = 0; line < 3; line++) {
        const RecordedText* found =
            drawn.FindInRows(title[line], g.T + 4 * g.d + line * g.h, g.T + 4 * g.d + line * g.h + 1);
        ASSERT_NE(found, nullptr) << title[line];
        EXPECT_EQ(found->x, g.L + 2 * g.a);
    }

    ASSERT_EQ(drawn.rectangles.size(), 15u);   // 16 seats, one hidden
    int grey = 0;
    for (const RecordedRectangle& box : drawn.rectangles) {
        if (box.brush.stock == GRAY_BRUSH) {
            grey++;
            // The unavailable seat is row 1, column 4.
            EXPECT_EQ(box.rect.left, g.SeatLeft(3) + g.a);
            EXPECT_EQ(box.rect.top, g.SeatTop(0) + 2 * g.d);
        } else {
            EXPECT_EQ(box.brush.stock, NULL_BRUSH);
        }
        EXPECT_EQ(box.penColour, BLACK_PEN_COLOUR);
    }
    EXPECT_EQ(grey, 1);
    RECT hidden = {g.SeatLeft(3), g.SeatTop(2), g.SeatLeft(3) + gSeatWidth, g.SeatTop(2) + gSeatHeight};
    for (const RecordedRectangle& box : drawn.rectangles) {
        RECT overlap;
        EXPECT_FALSE(IntersectRect(&overlap, &box.rect, &hidden));
    }

    // "Chen, Wei" sits in row 1, column 3.
    int x = g.SeatLeft(2), y = g.SeatTop(0);
    const RecordedText* first = drawn.FindInRows("Wei", y + 4 * g.d, y + 4 * g.d + 1);
    const RecordedText* last = drawn.FindInRows("Chen", y + 4 * g.d + g.h, y + 4 * g.d + g.h + 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_NEAR(first->x, x + (gSeatWidth - first->width) / 2, 1);
    EXPECT_NEAR(last->x, x + (gSeatWidth - last->width) / 2, 1);
    EXPECT_FALSE(first->font.italic);
}

// A one-word name shows once; a student past the class's students in italic; the selected
// seat inverted and the drop-target seat framed.
TEST_F(SeatingPaintTest, OneWordNamesDroppedStudentsAndMarks)
{
    CopyStringSafe(gStudents[0].name, "Cher");
    gSeatingChart.seat[3][1] = ALGEBRA_DROPPED_SLOT;
    gSelectedStudent = 1;
    gSelectedAssignment = 2;
    gDropTargetRow = 3;
    gDropTargetColumn = 0;
    PaintRecording drawn = PaintChart();
    GridGeometry g = CurrentGrid();

    EXPECT_EQ(drawn.Find("Cher").size(), 1u);
    int y = g.SeatTop(0) + 4 * g.d + g.h;
    RECT secondLine = {g.SeatLeft(0), y, g.SeatLeft(0) + gSeatWidth, y + 1};
    for (const RecordedText* text : drawn.TextsIn(secondLine))
        EXPECT_EQ(text->text, "");

    const RecordedText* quinn = drawn.Find("Harper").at(0);
    EXPECT_TRUE(quinn->font.italic);
    ASSERT_FALSE(drawn.Find("Liam").empty());
    EXPECT_FALSE(drawn.Find("Liam").at(0)->font.italic);

    ASSERT_EQ(drawn.inverts.size(), 2u);
    RECT selected = {g.SeatLeft(2) + g.a, g.SeatTop(1) + 2 * g.d, g.SeatLeft(2) + gSeatWidth - g.a,
                     g.SeatTop(1) + gSeatHeight - g.d};
    RECT target = {g.SeatLeft(0) + g.a + 1, g.SeatTop(3) + 2 * g.d + 1,
                   g.SeatLeft(0) + gSeatWidth - g.a - 1, g.SeatTop(3) + gSeatHeight - g.d - 1};
    bool sawSelected = false, sawTarget = false;
    for (const RecordedInvert& invert : drawn.inverts) {
        sawSelected |= !invert.region && EqualRect(&invert.rect, &selected);
        sawTarget |= invert.region && EqualRect(&invert.rect, &target);
    }
    EXPECT_TRUE(sawSelected);
    EXPECT_TRUE(sawTarget);
}

// Scrolled, the chart starts at its first visible seat; the title band stays; a chart
// claiming 65,535 rows paints the table's 20 at most; values no seat can hold draw an
// empty box.
TEST_F(SeatingPaintTest, ScrolledOversizedAndDamagedCharts)
{
    PaintRecording drawn = PaintChart(1, 2);
    GridGeometry g = CurrentGrid();
    // Row 2, column 3: "Fischer, Anna" now in the top-left visible seat.
    const RecordedText* anna = drawn.Find("Anna").at(0);
    EXPECT_NEAR(anna->x, g.L + (gSeatWidth - anna->width) / 2, 1);
    EXPECT_EQ(anna->y, g.T + gSeatingHeaderHeight + 4 * g.d);
    EXPECT_TRUE(drawn.Has("Harbor View Middle School"));

    gSeatingChart.rows = 65535;
    gSeatingChart.columns = 65535;
    gSeatingChart.seat[0][0] = 400;
    gSeatingChart.seat[0][1] = -50;
    drawn = PaintChart();
    EXPECT_LE(drawn.rectangles.size(), static_cast<size_t>(MAX_SEAT_ROWS * MAX_SEAT_COLUMNS));
    EXPECT_GT(drawn.rectangles.size(), 16u);
    EXPECT_FALSE(drawn.Has("Maria"));
    EXPECT_FALSE(drawn.Has("Liam"));
}

}  // namespace
