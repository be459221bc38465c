// The gradebook and attendance grids painted into an enhanced metafile and read back: which
// texts are drawn where and in which font, which lines in which colour, which areas are
// filled and inverted, for the fixture class; the report pages on their desk; the clipped
// line; and the repaint routines' rectangles.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/ui/cell_editor.h"
#include "app/ui/grid_layout.h"
#include "app/ui/grid_paint.h"
#include "app/ui/main_window.h"
#include "app/ui/selection.h"
#include "tests/reports/report_view_fixture.h"
#include "tests/ui/class_fixture.h"
#include "tests/ui/grid_geometry.h"
#include "tests/ui/paint_recording.h"
#include "tests/ui/window_test.h"

namespace {

const int VERTICAL = 900;

// A rectangle reaching past every row and column the grid can have.
const RECT EVERYWHERE = {0, 0, 100000, 100000};

RECT ClientRect(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    return client;
}

// Where a centred text of this width sits in the box.
int CentredLeft(int left, int right, int width)
{
    return left + (right - left - width) / 2;
}

bool IsBlack(const RecordedLine* line)
{
    return line->colour == BLACK_PEN_COLOUR;
}

class GridPaintTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CreateWindowUnderTest();
        OpenFixtureClass(window_, ALGEBRA_CLASS);
    }

    void ShowView(ViewMode view)
    {
        gViewMode = view;
        UpdateViewLayout(window_);
        UpdateGridColumnLimit(window_);
    }

    // The grid as the window paints it: its visible part.
    PaintRecording PaintWindowGrid()
    {
        RECT client = ClientRect(window_);
        return RecordPaint([&](HDC dc) {
            PaintGrid(dc, client, gScrollState.firstRow, gScrollState.firstColumn,
                      static_cast<int>(gLastRow), static_cast<int>(gLastColumn));
        });
    }

    // A block of the grid as printing paints one page: rows and columns up to the last
    // ones given, nothing clipped.
    PaintRecording PaintBlock(int lastRow, int lastColumn)
    {
        return RecordPaint([&](HDC dc) { PaintGrid(dc, EVERYWHERE, 0, 0, lastRow, lastColumn); });
    }
};

// The title, captions, today's date and every student of the fixture, where the grid puts
// them.
TEST_F(GridPaintTest, GradebookShowsTheTitleCaptionsAndStudents)
{
    PaintRecording drawn = PaintWindowGrid();
    GridGeometry g = CurrentGrid();

    const char* title[3] = {"Harbor View Middle School", "Algebra I (1st Quarter)", "Ms. Okafor"};
    for (int line = 0; line < 3; line++) {
        auto found = drawn.Find(title[line]);
        ASSERT_EQ(found.size(), 1u) << title[line];
        EXPECT_EQ(found[0]->x, g.L + 2 * g.a);
        EXPECT_EQ(found[0]->y, g.T + 4 * g.d + line * g.h);
    }

    int captionTop = g.T + g.H + 2 * g.d;
    const RecordedText* hash = drawn.FindInRows("#", captionTop, captionTop + 1);
    ASSERT_NE(hash, nullptr);
    EXPECT_EQ(hash->Right(), g.L + 6 * g.a);
    const RecordedText* student = drawn.FindInRows("Student", captionTop, captionTop + 1);
    ASSERT_NE(student, nullptr);
    EXPECT_EQ(student->x, g.L + 7 * g.a + g.a);
    const RecordedText* grade = drawn.FindInRows("Grade", captionTop, captionTop + 1);
    ASSERT_NE(grade, nullptr);
    EXPECT_NEAR(grade->x, CentredLeft(g.L + g.W - 15 * g.a, g.L + g.W - g.a, grade->width), 1);
    EXPECT_FALSE(drawn.Has("ID"));
    EXPECT_FALSE(drawn.Has("Ab / T"));

    auto today = drawn.Find("October 14, 2026");
    ASSERT_EQ(today.size(), 1u);
    EXPECT_EQ(today[0]->x, g.L + 2 * g.a);
    EXPECT_EQ(today[0]->y, g.T + g.H - 4 * g.h);

    const char* names[] = {"Alvarez, Maria", "Brennan, Liam", "Chen, Wei", "Dubois, Camille",
                           "Edwards, Jamal", "Fischer, Anna", "Garcia, Sofia", "Haddad, Omar",
                           "Ivanova, Katya", "Johnson, Tyler", "Kowalski, Nina"};
    for (int s = 0; s < ALGEBRA_STUDENTS; s++) {
        int top = g.RowTop(s) + 2 * g.d;
        const RecordedText* name = drawn.FindInRows(names[s], top, top + 1);
        ASSERT_NE(name, nullptr) << names[s];
        EXPECT_EQ(name->x, g.L + 8 * g.a);
        EXPECT_FALSE(name->font.italic);
        RECT numberPart = {g.L, top, g.L + 7 * g.a, top + 1};
        const RecordedText* number = drawn.FindIn(std::to_string(s + 1), numberPart);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->Right(), g.L + 6 * g.a);
    }
}

// Grades: the percent right in its box, the letter left in its own, the lock mark, and
// "Dropped" for a named slot past the students; empty rows show only their number.
TEST_F(GridPaintTest, GradebookShowsGradesLocksAndDroppedRows)
{
    PaintRecording drawn = PaintWindowGrid();
    GridGeometry g = CurrentGrid();
    int gradePart = g.L + g.W - 16 * g.a;

    struct Expected {
        int student;
        const char* percent;
        const char* letter;
        bool locked;
    };
    const Expected rows[] = {
        {2, "100.0%", "A+", false},                      // every point of the quarter
        {ALGEBRA_LOCKED_STUDENT, "92.5%", "A-", true},  // the locked grade
    };
    for (const Expected& row : rows) {
        int top = g.RowTop(row.student) + 2 * g.d;
        const RecordedText* percent = drawn.FindInRows(row.percent, top, top + 1);
        ASSERT_NE(percent, nullptr) << row.percent;
        EXPECT_EQ(percent->Right(), gradePart + 10 * g.a);
        const RecordedText* letter = drawn.FindInRows(row.letter, top, top + 1);
        ASSERT_NE(letter, nullptr) << row.letter;
        EXPECT_EQ(letter->x, g.L + g.W - 5 * g.a);
        const RecordedText* lock = drawn.FindInRows("L", top, top + 1);
        EXPECT_EQ(lock != nullptr, row.locked);
        if (lock != nullptr) {
            EXPECT_EQ(lock->x, gradePart + g.a);
        }
    }

    int droppedTop = g.RowTop(ALGEBRA_DROPPED_SLOT) + 2 * g.d;
    const RecordedText* dropped = drawn.FindInRows("Dropped", droppedTop, droppedTop + 1);
    ASSERT_NE(dropped, nullptr);
    EXPECT_TRUE(dropped->font.italic);
    EXPECT_NEAR(dropped->x, CentredLeft(gradePart + g.a, g.L + g.W - g.a, dropped->width), 1);
    const RecordedText* name = drawn.FindInRows("Quinn, Harper", droppedTop, droppedTop + 1);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->font.italic);
    EXPECT_EQ(drawn.Find("Dropped").size(), 1u);

    // The empty slot and the ones after the dropped student: the row number only.
    for (int row : {ALGEBRA_STUDENTS, ALGEBRA_DROPPED_SLOT + 1}) {
        RECT band = {0, g.RowTop(row), 100000, g.RowTop(row) + g.R};
        auto texts = drawn.TextsIn(band);
        ASSERT_EQ(texts.size(), 1u) << "row " << row + 1;
        EXPECT_EQ(texts[0]->text, std::to_string(row + 1));
    }
}

// Scores as formatted, right in their cells, with footnote marks at the left; the
// headings of named and unnamed assignment columns.
TEST_F(GridPaintTest, GradebookShowsScoresFootnotesAndHeadings)
{
    PaintRecording drawn = PaintWindowGrid();
    GridGeometry g = CurrentGrid();

    struct Cell {
        int student, slot;
        const char* text;
    };
    const Cell cells[] = {
        {0, 0, "18"}, {0, 2, "9.5"}, {3, 3, "31"}, {1, 4, "exc"}, {3, 2, "abs"},
        {5, 1, "Exc"}, {4, 6, "A  "}, {8, 0, "18.5"},
    };
    for (const Cell& cell : cells) {
        int top = g.RowTop(cell.student) + 2 * g.d;
        RECT box = {g.ColumnLeft(cell.slot), top, g.ColumnLeft(cell.slot) + g.K, top + 1};
        auto texts = drawn.TextsIn(box);
        ASSERT_EQ(texts.size(), 1u) << cell.text;
        EXPECT_EQ(texts[0]->text, cell.text);
        EXPECT_EQ(texts[0]->Right(), g.ColumnLeft(cell.slot) + g.K - g.a) << cell.text;
    }
    // A blank score draws nothing: student 7 has none for slot 4.
    int top7 = g.RowTop(7) + 2 * g.d;
    RECT blank = {g.ColumnLeft(4), top7, g.ColumnLeft(4) + g.K, top7 + 1};
    EXPECT_TRUE(drawn.TextsIn(blank).empty());

    struct Mark {
        int student, slot;
        const char* text;
    };
    for (const Mark& mark : {Mark{1, 3, "[1]"}, Mark{5, 0, "[3]"}}) {
        int top = g.RowTop(mark.student) + 2 * g.d;
        const RecordedText* found = drawn.FindInRows(mark.text, top, top + 1);
        ASSERT_NE(found, nullptr) << mark.text;
        EXPECT_EQ(found->x, g.ColumnLeft(mark.slot) + g.a);
    }
    EXPECT_EQ(drawn.Find("[1]").size(), 1u);

    // Column 1: name, category and points upwards from the band's foot, one line apart;
    // the date centred above, the number right in the number row.
    int x0 = g.ColumnLeft(0) + 2 * g.d;
    int baseline = g.T + g.H - g.a;
    const char* vertical[3] = {"Chapter 1 Quiz", "Tests", "20 points"};
    for (int line = 0; line < 3; line++) {
        RECT spot = {x0 + line * g.h, baseline, x0 + line * g.h + 1, baseline + 1};
        const RecordedText* found = drawn.FindIn(vertical[line], spot);
        ASSERT_NE(found, nullptr) << vertical[line];
        EXPECT_EQ(found->font.escapement, VERTICAL);
    }
    const RecordedText* date = drawn.FindInRows("9/4", g.T + 2 * g.d, g.T + 2 * g.d + 1);
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->font.escapement, 0);
    EXPECT_NEAR(date->x, CentredLeft(g.ColumnLeft(0) + 2 * g.a, g.ColumnLeft(0) + g.K - g.a,
                                     date->width), 1);
    int numberTop = g.T + g.H + 2 * g.d;
    RECT numberRow = {g.ColumnLeft(0), numberTop, g.ColumnLeft(0) + g.K, numberTop + 1};
    const RecordedText* number = drawn.FindIn("1", numberRow);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->Right(), g.ColumnLeft(0) + g.K - g.a);

    // A name longer than the band is cut to fit it, ending in dots.
    const RecordedText* project = nullptr;
    for (const RecordedText& text : drawn.texts) {
        if (text.x == g.ColumnLeft(6) + 2 * g.d && text.font.escapement == VERTICAL)
            project = &text;   // the last of the three lines: take the first
        if (project != nullptr)
            break;
    }
    ASSERT_NE(project, nullptr);
    std::string full = "Project: Linear Models";
    if (project->text != full) {
        ASSERT_GT(project->text.size(), 3u);
        std::string kept = project->text.substr(0, project->text.size() - 3);
        EXPECT_EQ(project->text.substr(kept.size()), "...");
        EXPECT_EQ(full.compare(0, kept.size(), kept), 0) << project->text;
    }
    EXPECT_LE(project->width - 3 * g.a, g.H - 2 * g.a - g.R);

    // The unnamed slot shows its number and nothing else.
    RECT unnamed = {g.ColumnLeft(ALGEBRA_UNNAMED_SLOT), 0,
                    g.ColumnLeft(ALGEBRA_UNNAMED_SLOT) + g.K, g.T + g.H + g.R};
    auto texts = drawn.TextsIn(unnamed);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, std::to_string(ALGEBRA_UNNAMED_SLOT + 1));
}

// One cell of the grid as the window paints it, into a white bitmap: the cell's pixel
// columns, left to right, each its pixels top to bottom.
typedef std::vector<std::vector<uint32_t>> PixelColumns;

PixelColumns PaintCellPixels(int row, int column)
{
    GridGeometry g = CurrentGrid();
    int left = g.ColumnLeft(column);
    int top = g.RowTop(row);
    int width = left + g.K;
    int height = top + g.R;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;   // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    RECT all = {0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ oldFont = SelectObject(dc, gGridLayout.reportFont);
    RECT cell = {left, top, left + g.K, top + g.R};
    PaintGrid(dc, cell, gScrollState.firstRow, gScrollState.firstColumn,
              static_cast<int>(gLastRow), static_cast<int>(gLastColumn));
    GdiFlush();
    const uint32_t* pixels = static_cast<const uint32_t*>(bits);
    PixelColumns columns(g.K, std::vector<uint32_t>(g.R));
    for (int x = 0; x < g.K; x++) {
        for (int y = 0; y < g.R; y++)
            columns[x][y] = pixels[(top + y) * width + left + x] & 0xFFFFFF;
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return columns;
}

// The first column from..to - 1 where two paintings differ, or to.
int FirstDifference(const PixelColumns& a, const PixelColumns& b, int from, int to)
{
    for (int x = from; x < to; x++) {
        if (a[x] != b[x])
            return x;
    }
    return to;
}

// A footnote mark and a score share a cell: where both fit with a blank between them, the
// whole mark stands at the left; where a wide score leaves no room, the mark is cut short of
// it. Either way the score's pixels are exactly those of the score painted alone, and no
// pixel of the mark stands in the column just left of the score's first.
TEST_F(GridPaintTest, AFootnoteMarkNeverRunsIntoTheScore)
{
    struct Case {
        int student, slot;
        bool narrow;   // the mark, a blank and the score are wider than the text box
    } const cases[] = {
        {1, 3, true},    // "[1]" beside "39.5"
        {5, 0, false},   // "[3]" beside "16"
    };
    GridGeometry g = CurrentGrid();
    for (const Case& c : cases) {
        SCOPED_TRACE("student " + std::to_string(c.student) + ", slot " + std::to_string(c.slot));
        uint8_t& mark = gScoreFootnotes[c.student][0][c.slot];
        ScoreValue& score = gScores[c.student][0][c.slot];
        const uint8_t storedMark = mark;
        const ScoreValue storedScore = score;
        ASSERT_NE(storedMark, FOOTNOTE_NONE);

        char markText[8];
        snprintf(markText, sizeof markText, "[%i]", storedMark + 1);
        char scoreText[SCORE_TEXT_SIZE];
        FormatScoreText(storedScore, scoreText, sizeof scoreText);
        EXPECT_EQ(ScreenTextWidth(markText) + ScreenTextWidth(" ") + ScreenTextWidth(scoreText) >
                      g.K - 2 * g.a,
                  c.narrow);

        PixelColumns both = PaintCellPixels(c.student, c.slot);
        mark = FOOTNOTE_NONE;
        PixelColumns scoreAlone = PaintCellPixels(c.student, c.slot);
        score = SCORE_EMPTY;
        PixelColumns neither = PaintCellPixels(c.student, c.slot);
        mark = storedMark;
        PixelColumns markAlone = PaintCellPixels(c.student, c.slot);
        score = storedScore;

        int scoreInk = FirstDifference(scoreAlone, neither, 0, g.K);
        int markInk = FirstDifference(markAlone, neither, 0, g.K);
        ASSERT_LT(markInk, scoreInk);
        // From the column before the score on: the score alone.
        EXPECT_EQ(FirstDifference(both, scoreAlone, scoreInk - 1, g.K), g.K);
        // Left of it: the mark as painted alone up to where it is cut, then nothing.
        int cut = FirstDifference(both, markAlone, 0, scoreInk - 1);
        EXPECT_EQ(FirstDifference(both, neither, cut, scoreInk - 1), scoreInk - 1);
        EXPECT_GT(cut, markInk) << "the mark shows";
        int markEnd = g.K;
        while (markEnd > 0 && markAlone[markEnd - 1] == neither[markEnd - 1])
            markEnd--;
        if (c.narrow) {
            EXPECT_LT(cut, markEnd) << "the mark is cut";
        } else {
            EXPECT_GE(cut, markEnd) << "the whole mark";
        }
    }
}

// The lines of a block painted as for one printed page: black every fifth column, every
// third row, on the last column and row (one pixel longer) and around the frozen bands,
// grey elsewhere.
TEST_F(GridPaintTest, GridLinesAreBlackAtTheirIntervalsAndGreyBetween)
{
    const int lastRow = 7, lastColumn = 6;
    PaintRecording drawn = PaintBlock(lastRow, lastColumn);
    GridGeometry g = CurrentGrid();
    int E = g.L + g.W + (lastColumn + 1) * g.K;
    int B = g.T + g.H + (lastRow + 2) * g.R;

    for (int c = 0; c <= lastColumn; c++) {
        int x = g.ColumnLeft(c) + g.K;
        int end = c == lastColumn ? B + 1 : B;
        auto line = drawn.FindLine(x, g.T + 1, x, end);
        ASSERT_EQ(line.size(), 1u) << "column " << c + 1;
        EXPECT_EQ(IsBlack(line[0]), c == lastColumn || (c + 1) % 5 == 0) << "column " << c + 1;
    }
    for (int r = 0; r <= lastRow; r++) {
        int y = g.RowTop(r) + g.R;
        auto line = drawn.FindLine(g.L + 1, y, E, y);
        ASSERT_EQ(line.size(), 1u) << "row " << r + 1;
        EXPECT_EQ(IsBlack(line[0]), r == lastRow || (r + 1) % 3 == 0) << "row " << r + 1;
    }
    struct Frame {
        int x1, y1, x2, y2;
        bool black;
    };
    const Frame frames[] = {
        {g.L + g.W, g.T, E + 1, g.T, true},
        {g.L, g.T + g.H, E + 1, g.T + g.H, true},
        {g.L, g.T + g.H + g.R, E + 1, g.T + g.H + g.R, true},
        {g.L, g.T + g.H, g.L, B + 1, true},
        {g.L + 7 * g.a, g.T + g.H, g.L + 7 * g.a, B + 1, true},
        {g.L + 41 * g.a, g.T + g.H, g.L + 41 * g.a, B + 1, false},   // after the names
        {g.L + g.W, g.T, g.L + g.W, B + 1, true},
    };
    for (const Frame& frame : frames) {
        auto line = drawn.FindLine(frame.x1, frame.y1, frame.x2, frame.y2);
        ASSERT_EQ(line.size(), 1u) << frame.x1 << "," << frame.y1 << " " << frame.x2 << ","
                                   << frame.y2;
        EXPECT_EQ(IsBlack(line[0]), frame.black);
    }
}

// The attendance grid: day headings, grey cells of the non-school day for the students, the
// codes, the totals, and black lines between weeks.
TEST_F(GridPaintTest, AttendanceShowsDaysCodesTotalsAndNonSchoolDays)
{
    ShowView(VIEW_ATTENDANCE);
    PaintRecording drawn = PaintWindowGrid();
    GridGeometry g = CurrentGrid();
    ASSERT_EQ(gDayColumnOfDay[ALGEBRA_LABOR_DAY], 5u);   // after the first week's five days

    int x0 = g.ColumnLeft(5) + 2 * g.d;
    const char* heading[3] = {"No Class", "Monday", "September 7, 2026"};
    for (int line = 0; line < 3; line++) {
        RECT spot = {x0 + line * g.h, g.T + g.H - g.a, x0 + line * g.h + 1, g.T + g.H - g.a + 1};
        const RecordedText* found = drawn.FindIn(heading[line], spot);
        ASSERT_NE(found, nullptr) << heading[line];
        EXPECT_EQ(found->font.escapement, VERTICAL);
    }
    EXPECT_EQ(drawn.Find("No Class").size(), 1u);
    const RecordedText* firstDay = drawn.Find("August 31, 2026").at(0);
    EXPECT_EQ(firstDay->x, g.ColumnLeft(0) + 2 * g.d + 2 * g.h);

    int greyCells = 0;
    for (const RecordedFill& fill : drawn.fills) {
        EXPECT_EQ(fill.brush.stock, GRAY_BRUSH);
        EXPECT_EQ(fill.rect.left, g.ColumnLeft(5));
        EXPECT_EQ(fill.rect.right, g.ColumnLeft(5) + g.K);
        EXPECT_EQ((fill.rect.top - g.RowTop(0)) % g.R, 0);
        EXPECT_LT(fill.rect.top, g.RowTop(ALGEBRA_STUDENTS));
        EXPECT_EQ(fill.rect.bottom - fill.rect.top, g.R);
        greyCells++;
    }
    EXPECT_EQ(greyCells, ALGEBRA_STUDENTS);

    struct Code {
        int student, column;
        const char* text;
    };
    // Day slot 3 is column 3, day slot 10 (the second Thursday) column 8.
    for (const Code& code : {Code{0, 3, "Ab"}, Code{0, 8, "T"}, Code{2, 11, "Ab"}}) {
        int top = g.RowTop(code.student) + 2 * g.d;
        RECT box = {g.ColumnLeft(code.column), top, g.ColumnLeft(code.column) + g.K, top + 1};
        auto texts = drawn.TextsIn(box);
        ASSERT_EQ(texts.size(), 1u) << code.text;
        EXPECT_EQ(texts[0]->text, code.text);
        EXPECT_EQ(texts[0]->Right(), g.ColumnLeft(code.column) + g.K - g.a);
    }

    int captionTop = g.T + g.H + 2 * g.d;
    EXPECT_NE(drawn.FindInRows("Ab / T", captionTop, captionTop + 1), nullptr);
    EXPECT_FALSE(drawn.Has("Grade"));
    int gradePart = g.L + g.W - 16 * g.a;
    struct Totals {
        int student;
        const char* absences;
        const char* tardies;
    };
    for (const Totals& t : {Totals{0, "1   / ", "1"}, Totals{9, "1   / ", "2"}}) {
        int top = g.RowTop(t.student) + 2 * g.d;
        RECT grades = {gradePart, top, g.L + g.W, top + 1};
        const RecordedText* absences = drawn.FindIn(t.absences, grades);
        ASSERT_NE(absences, nullptr);
        EXPECT_EQ(absences->Right(), gradePart + 10 * g.a);
        const RecordedText* tardies = drawn.FindIn(t.tardies, grades);
        ASSERT_NE(tardies, nullptr);
        EXPECT_EQ(tardies->x, g.L + g.W - 5 * g.a);
    }
    // Without absences or tardies the grade part stays empty.
    int top1 = g.RowTop(1) + 2 * g.d;
    RECT grades1 = {gradePart, top1, g.L + g.W, top1 + 1};
    EXPECT_TRUE(drawn.TextsIn(grades1).empty());

    // Friday's column (the fifth) ends a week: black; Monday's is grey.
    int B = MinInt(g.RowTop(static_cast<int>(gLastRow)) + g.R, ClientRect(window_).bottom);
    auto friday = drawn.FindLine(g.ColumnLeft(4) + g.K, g.T + 1, g.ColumnLeft(4) + g.K, B);
    auto monday = drawn.FindLine(g.ColumnLeft(0) + g.K, g.T + 1, g.ColumnLeft(0) + g.K, B);
    ASSERT_FALSE(friday.empty());
    ASSERT_FALSE(monday.empty());
    EXPECT_TRUE(IsBlack(friday[0]));
    EXPECT_FALSE(IsBlack(monday[0]));
}

TEST_F(GridPaintTest, HiddenNonSchoolDaysLeaveTheirColumnsOut)
{
    gClassHeader.displayFlags |= DISPLAY_HIDE_NONCLASS_DAYS;
    ShowView(VIEW_ATTENDANCE);
    PaintRecording drawn = PaintWindowGrid();
    GridGeometry g = CurrentGrid();
    EXPECT_FALSE(drawn.Has("No Class"));
    EXPECT_TRUE(drawn.fills.empty());
    const RecordedText* tuesday = drawn.Find("September 8, 2026").at(0);
    EXPECT_EQ(tuesday->x, g.ColumnLeft(5) + 2 * g.d + 2 * g.h);
}

// One table over view, zoom and display flags: the left column's parts, captions, labels
// and grade boxes move with the flags, and everything scales with the zoom.
TEST_F(GridPaintTest, LayoutFollowsViewZoomAndDisplayFlags)
{
    struct Flags {
        uint16_t flags;
        const char* what;
    };
    const Flags flagCases[] = {
        {DISPLAY_SHOW_NAME | DISPLAY_SHOW_LETTERS, "names"},
        {DISPLAY_SHOW_ID | DISPLAY_SHOW_NAME | DISPLAY_SHOW_LETTERS, "IDs and names"},
        {DISPLAY_SHOW_ID | DISPLAY_SHOW_LETTERS, "IDs"},
        {DISPLAY_SHOW_LETTERS, "neither"},
        {DISPLAY_SHOW_NAME, "no letters"},
        {DISPLAY_SHOW_NAME | DISPLAY_SHOW_LETTERS | DISPLAY_HIDE_PERCENTS, "no percents"},
    };
    uint16_t saved = gClassHeader.displayFlags;
    for (ViewMode view : {VIEW_GRADEBOOK, VIEW_ATTENDANCE}) {
        for (uint32_t zoom : {ZOOM_SMALL, ZOOM_MEDIUM, ZOOM_LARGE}) {
            for (const Flags& flags : flagCases) {
                SCOPED_TRACE(std::string(view == VIEW_GRADEBOOK ? "gradebook" : "attendance") +
                             ", zoom " + std::to_string(zoom) + ", " + flags.what);
                gZoomLevel = zoom;
                CreateScreenFonts(window_);
                gClassHeader.displayFlags = static_cast<uint16_t>((saved & 0xFF00) | flags.flags);
                ShowView(view);
                PaintRecording drawn = PaintWindowGrid();
                GridGeometry g = CurrentGrid();

                LOGFONTA report;
                GetObjectA(gGridLayout.reportFont, sizeof report, &report);
                bool ids = flags.flags & DISPLAY_SHOW_ID;
                bool names = flags.flags & DISPLAY_SHOW_NAME;
                EXPECT_EQ(g.W, 23 * g.a + (ids ? 18 * g.a : 0) + (names ? 34 * g.a : 0));

                int top = g.RowTop(0) + 2 * g.d;
                RECT numberPart = {g.L, top, g.L + 7 * g.a, top + 1};
                const RecordedText* number = drawn.FindIn("1", numberPart);
                ASSERT_NE(number, nullptr);
                EXPECT_EQ(number->font.height, report.lfHeight);
                EXPECT_EQ(number->font.face, "Arial");
                int part = g.L + 7 * g.a;
                const RecordedText* id = drawn.FindInRows("1001", top, top + 1);
                EXPECT_EQ(id != nullptr, ids);
                if (id != nullptr) {
                    EXPECT_EQ(id->x, part + g.a);
                }
                EXPECT_EQ(drawn.Has("ID"), ids);
                if (ids)
                    part += 18 * g.a;
                const RecordedText* name = drawn.FindInRows("Alvarez, Maria", top, top + 1);
                EXPECT_EQ(name != nullptr, names);
                if (name != nullptr) {
                    EXPECT_EQ(name->x, part + g.a);
                }
                EXPECT_EQ(drawn.Has("Student"), names);

                // The parts' dividers: grey after the ID and name parts, black at the end.
                int bottom = g.RowTop(static_cast<int>(gLastRow)) + g.R + 1;
                RECT client = ClientRect(window_);
                int clippedBottom = MinInt(bottom, client.bottom);
                int divider = g.L + 7 * g.a;
                std::vector<int> greys;
                if (ids)
                    greys.push_back(divider += 18 * g.a);
                if (names)
                    greys.push_back(divider += 34 * g.a);
                for (int x : greys) {
                    auto line = drawn.FindLine(x, g.T + g.H, x, clippedBottom);
                    ASSERT_EQ(line.size(), 1u) << "divider at " << x;
                    EXPECT_FALSE(IsBlack(line[0]));
                }
                auto end = drawn.FindLine(g.L + g.W, g.T, g.L + g.W, clippedBottom);
                ASSERT_EQ(end.size(), 1u);
                EXPECT_TRUE(IsBlack(end[0]));

                if (view == VIEW_GRADEBOOK) {
                    // Student 2 has every point: 100.0%, A+.
                    int numberRight = g.L + g.W - 6 * g.a;
                    if (!(flags.flags & DISPLAY_SHOW_LETTERS))
                        numberRight += 2 * g.a;
                    int letterLeft = g.L + g.W - 5 * g.a;
                    if (flags.flags & DISPLAY_HIDE_PERCENTS)
                        letterLeft -= 3 * g.a;
                    int top2 = g.RowTop(2) + 2 * g.d;
                    const RecordedText* percent = drawn.FindInRows("100.0%", top2, top2 + 1);
                    EXPECT_EQ(percent != nullptr, !(flags.flags & DISPLAY_HIDE_PERCENTS));
                    if (percent != nullptr) {
                        EXPECT_EQ(percent->Right(), numberRight);
                    }
                    const RecordedText* letter = drawn.FindInRows("A+", top2, top2 + 1);
                    EXPECT_EQ(letter != nullptr, (flags.flags & DISPLAY_SHOW_LETTERS) != 0);
                    if (letter != nullptr) {
                        EXPECT_EQ(letter->x, letterLeft);
                    }
                    // Heading texts in the turned font of the same height.
                    const RecordedText* heading = drawn.Find("Chapter 1 Quiz").at(0);
                    EXPECT_EQ(heading->font.escapement, VERTICAL);
                    EXPECT_EQ(heading->font.height, report.lfHeight);
                }
            }
        }
    }
}

// Marks over the grid: the selected row and column inverted, the drop target framed, the
// open cell's row and column numbers inverted.
TEST_F(GridPaintTest, SelectionDropTargetAndEditedCellAreMarked)
{
    GridGeometry g = CurrentGrid();
    const int lastRow = 9, lastColumn = 7;
    int E = g.L + g.W + (lastColumn + 1) * g.K;
    int B = g.T + g.H + (lastRow + 2) * g.R;
    auto inverted = [](const PaintRecording& drawn, RECT rect, bool region) {
        int count = 0;
        for (const RecordedInvert& invert : drawn.inverts)
            count += EqualRect(&invert.rect, &rect) && invert.region == region;
        return count;
    };

    gSelectedStudent = 2;
    gSelectedAssignment = 3;
    gDropTargetRow = 5;
    gDropTargetColumn = 6;
    PaintRecording drawn = PaintBlock(lastRow, lastColumn);
    EXPECT_EQ(drawn.inverts.size(), 4u);
    EXPECT_EQ(inverted(drawn, RECT{g.L + 1, g.RowTop(2) + 1, E, g.RowTop(2) + g.R}, false), 1);
    EXPECT_EQ(inverted(drawn, RECT{g.ColumnLeft(3) + 1, g.T + 1, g.ColumnLeft(3) + g.K, B},
                       false), 1);
    EXPECT_EQ(inverted(drawn, RECT{g.L + 1, g.RowTop(5), E + 1, g.RowTop(5) + g.R}, true), 1);
    EXPECT_EQ(inverted(drawn, RECT{g.ColumnLeft(6), g.T + 1, g.ColumnLeft(6) + g.K, B + 1},
                       true), 1);

    // A drop target on the selection itself is not framed; marks outside the block are
    // not drawn.
    gDropTargetRow = 2;
    gDropTargetColumn = lastColumn + 1;
    drawn = PaintBlock(lastRow, lastColumn);
    EXPECT_EQ(drawn.inverts.size(), 2u);

    gSelectedStudent = gSelectedAssignment = gDropTargetRow = gDropTargetColumn = -1;
    gCellEdit.editorWindow = window_;
    gCellEdit.kind = FIELD_SCORE;
    gCellEdit.row = 4;
    gCellEdit.column = 1;
    drawn = PaintBlock(lastRow, lastColumn);
    EXPECT_EQ(drawn.inverts.size(), 2u);
    EXPECT_EQ(inverted(drawn, RECT{g.L + 1, g.RowTop(4) + 1, g.L + 7 * g.a, g.RowTop(4) + g.R},
                       false), 1);
    EXPECT_EQ(inverted(drawn, RECT{g.ColumnLeft(1) + 1, g.T + g.H + 1, g.ColumnLeft(1) + g.K,
                                   g.T + g.H + g.R}, false), 1);
    // While an editor is open the date gives way.
    EXPECT_FALSE(drawn.Has("October 14, 2026"));
}

// The editor on a column's heading fields: the heading band inverted and the assignment's
// details in the box above the captions, labels in bold.
TEST_F(GridPaintTest, EditedHeadingShowsTheAssignmentDetails)
{
    gCellEdit.editorWindow = window_;
    gCellEdit.kind = FIELD_ASSIGNMENT_NAME;
    gCellEdit.row = -1;
    gCellEdit.column = 3;
    PaintRecording drawn = PaintBlock(5, 5);
    GridGeometry g = CurrentGrid();

    const char* labels[4] = {"Date:", "Assignment:", "Category:", "Points:"};
    const char* values[4] = {"9/16/2026", "Chapter 2 Test", "Tests", "50"};
    int labelRight = g.L + gGridLayout.boldLabelWidth;
    for (int line = 0; line < 4; line++) {
        int top = g.T + g.H - (5 - line) * g.h;
        const RecordedText* label = drawn.FindInRows(labels[line], top, top + 1);
        ASSERT_NE(label, nullptr) << labels[line];
        EXPECT_EQ(label->Right(), labelRight);
        EXPECT_EQ(label->font.face, "Arial Bold");
        const RecordedText* value = drawn.FindInRows(values[line], top, top + 1);
        ASSERT_NE(value, nullptr) << values[line];
        EXPECT_EQ(value->x, g.L + g.a + gGridLayout.boldLabelWidth);
        EXPECT_EQ(value->font.face, "Arial");
    }
    ASSERT_EQ(drawn.inverts.size(), 1u);
    RECT band = {g.ColumnLeft(3) + 1, g.T + 1, g.ColumnLeft(3) + g.K, g.T + g.H};
    EXPECT_TRUE(EqualRect(&drawn.inverts[0].rect, &band));
}

// A paint rectangle over one cell draws that cell and nothing of the bands or other cells
// (today's date, drawn whole each time, aside).
TEST_F(GridPaintTest, PaintingIsClippedPieceByPiece)
{
    GridGeometry g = CurrentGrid();
    RECT cell = {g.ColumnLeft(3), g.RowTop(2), g.ColumnLeft(3) + g.K, g.RowTop(2) + g.R};
    PaintRecording drawn = RecordPaint([&](HDC dc) {
        PaintGrid(dc, cell, 0, 0, static_cast<int>(gLastRow), static_cast<int>(gLastColumn));
    });
    std::vector<std::string> texts;
    for (const RecordedText& text : drawn.texts) {
        if (text.text != "October 14, 2026")
            texts.push_back(text.text);
    }
    EXPECT_EQ(texts, std::vector<std::string>{"50"});
    for (const RecordedLine& line : drawn.lines) {
        EXPECT_GE(MinInt(line.x1, line.x2), cell.left - 1);
        EXPECT_LE(MaxInt(line.x1, line.x2), cell.right + 1);
        EXPECT_GE(MinInt(line.y1, line.y2), cell.top - 1);
        EXPECT_LE(MaxInt(line.y1, line.y2), cell.bottom + 1);
    }
}

// Values that only a damaged class can hold are drawn as nothing rather than read past
// their tables: a footnote past the eight, an attendance code past the eight, a category
// past the twelve, a column past the term's days.
TEST_F(GridPaintTest, OutOfRangeValuesDrawNothing)
{
    gScoreFootnotes[0][0][0] = 200;
    gAssignments[0][0].category = 99;
    PaintRecording drawn = PaintWindowGrid();
    GridGeometry g = CurrentGrid();
    int top = g.RowTop(0) + 2 * g.d;
    RECT cell = {g.ColumnLeft(0), top, g.ColumnLeft(0) + g.K, top + 1};
    auto texts = drawn.TextsIn(cell);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "18");
    EXPECT_TRUE(drawn.Has("Chapter 1 Quiz"));
    for (const RecordedText& text : drawn.texts) {
        // The category's line: empty.
        if (text.x == g.ColumnLeft(0) + 2 * g.d + g.h && text.font.escapement == VERTICAL) {
            EXPECT_EQ(text.text, "");
        }
    }

    gAttendance[0][3] = 40;
    ShowView(VIEW_ATTENDANCE);
    g = CurrentGrid();
    // The grid asked for more columns than the term has days.
    drawn = RecordPaint([&](HDC dc) {
        PaintGrid(dc, EVERYWHERE, 0, 0, 3, static_cast<int>(gDayColumnCount) + 20);
    });
    RECT box = {g.ColumnLeft(3), top, g.ColumnLeft(3) + g.K, top + 1};
    EXPECT_TRUE(drawn.TextsIn(box).empty());
    RECT past = {g.ColumnLeft(static_cast<int>(gDayColumnCount)), 0, 100000, g.T + g.H};
    for (const RecordedText* text : drawn.TextsIn(past))
        EXPECT_EQ(text->font.escapement, 0) << text->text;   // numbers only, no days
}

// Report views: the page framed on the grey desk, the desk filling the gap around it,
// moved by the scroll position; a page too small to show leaves only the desk.
TEST_F(GridPaintTest, ReportPagesLieFramedOnTheDesk)
{
    ShowView(VIEW_CLASS_GRADES);
    UpdateScrollBars(window_);
    const GridLayout& layout = gGridLayout;
    int P = layout.pageHeight, Q = layout.pageWidth, gap = layout.pageGap;
    ASSERT_GT(P, gap);
    RECT client = ClientRect(window_);
    COLORREF desk = GetSysColor(COLOR_BTNSHADOW);

    for (int firstColumn : {0, 10}) {
        SCOPED_TRACE("first column " + std::to_string(firstColumn));
        gScrollState.firstColumn = firstColumn;
        RECT paint = {0, 0, client.right, MaxInt(client.bottom, P + 2 * gap)};
        PaintRecording drawn = RecordPaint([&](HDC dc) { PaintReportPages(dc, paint); });
        int x0 = gap - firstColumn, y0 = gap;
        int right = x0 + Q - gap, bottom = y0 + P - gap;
        EXPECT_EQ(drawn.FindLine(x0, y0, right, y0).size(), 1u);
        EXPECT_EQ(drawn.FindLine(right, y0, right, bottom).size(), 1u);
        EXPECT_EQ(drawn.FindLine(x0, bottom, right + 1, bottom).size(), 1u);
        EXPECT_EQ(drawn.FindLine(x0, y0, x0, bottom).size(), 1u);

        // The desk covers the paint rectangle but the page, in pieces that do not overlap.
        long long deskArea = 0;
        for (const RecordedFill& fill : drawn.fills) {
            EXPECT_EQ(fill.brush.colour, desk);
            RECT overlap;
            RECT page = {x0, y0, right + 1, bottom + 1};
            EXPECT_FALSE(IntersectRect(&overlap, &fill.rect, &page));
            deskArea += static_cast<long long>(fill.rect.right - fill.rect.left) *
                        (fill.rect.bottom - fill.rect.top);
        }
        RECT shownPage;
        RECT page = {x0, y0, right + 1, bottom + 1};
        IntersectRect(&shownPage, &page, &paint);
        long long pageArea = static_cast<long long>(shownPage.right - shownPage.left) *
                             (shownPage.bottom - shownPage.top);
        EXPECT_EQ(deskArea + pageArea,
                  static_cast<long long>(paint.right) * paint.bottom);
    }

    // A page scale far past any printer's makes the page smaller than the gap.
    gPageSettings.scale = 60000;
    UpdateViewLayout(window_);
    PaintRecording drawn = RecordPaint([&](HDC dc) { PaintReportPages(dc, client); });
    EXPECT_TRUE(drawn.lines.empty());
    ASSERT_EQ(drawn.fills.size(), 1u);
    EXPECT_TRUE(EqualRect(&drawn.fills[0].rect, &client));
}

// The repaint routines, seen from the window's WM_PAINT: each repaints its own rectangle at
// once, and nothing for an index before the first visible one.
TEST_F(GridPaintTest, InvalidationRepaintsOneRowColumnCellOrSeatAtOnce)
{
    gScrollState.firstRow = 2;
    gScrollState.firstColumn = 1;
    RepaintWindow(window_);
    GridGeometry g = CurrentGrid();
    const ScrollState& s = gScrollState;
    int rowRight = g.L + g.W + (s.columnsThatFit + 1) * g.K - 1;
    int columnBottom = g.T + g.H + (s.rowsThatFit + 2) * g.R;

    struct Case {
        const char* what;
        std::function<void()> call;
        bool paints;
        RECT expected;
    };
    const Case cases[] = {
        {"row 5", [&] { InvalidateGridRow(window_, 4); }, true,
         {g.L, g.RowTop(4), rowRight, g.RowTop(4) + g.R}},
        {"row before the first", [&] { InvalidateGridRow(window_, 1); }, false, {}},
        {"column 4", [&] { InvalidateGridColumn(window_, 3); }, true,
         {g.ColumnLeft(3), g.T, g.ColumnLeft(3) + g.K, columnBottom}},
        {"column before the first", [&] { InvalidateGridColumn(window_, 0); }, false, {}},
        {"row number 3", [&] { InvalidateRowNumber(window_, 2); }, true,
         {g.L, g.RowTop(2), g.L + g.K, g.RowTop(2) + g.R}},
        {"column number 2", [&] { InvalidateColumnNumber(window_, 1); }, true,
         {g.ColumnLeft(1), g.T + g.H, g.ColumnLeft(1) + g.K, g.T + g.H + g.R}},
        {"cell", [&] { InvalidateGridCell(window_, 6, 2); }, true,
         {g.ColumnLeft(2), g.RowTop(6), g.ColumnLeft(2) + g.K, g.RowTop(6) + g.R}},
        {"cell in a row before the first", [&] { InvalidateGridCell(window_, 0, 2); }, false,
         {}},
        {"seat", [&] { InvalidateSeat(window_, 3, 2); }, true,
         {g.SeatLeft(2), g.SeatTop(3), g.SeatLeft(2) + gSeatWidth, g.SeatTop(3) + gSeatHeight}},
        {"seat in a column before the first", [&] { InvalidateSeat(window_, 3, 0); }, false, {}},
    };

    PaintSpy spy(window_);
    for (const Case& c : cases) {
        spy.painted.clear();
        c.call();
        if (!c.paints) {
            EXPECT_TRUE(spy.painted.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(spy.painted.size(), 1u) << c.what;
        RECT expected = c.expected;
        RECT client = ClientRect(window_);
        IntersectRect(&expected, &expected, &client);
        const RECT& area = spy.painted[0];
        EXPECT_TRUE(EqualRect(&area, &expected))
            << c.what << ": " << area.left << "," << area.top << "," << area.right << ","
            << area.bottom;
    }
}

}  // namespace
