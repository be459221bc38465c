/*
 * Paints the main window's views and repaints small parts of them on demand. PaintMainWindow
 * selects the report font and, by view mode, calls PaintGrid, the seating chart painter or
 * PaintReportPages, then puts back the DC's font, pen and brush. PaintGrid fills a GridFrame from
 * gGridLayout and the clamped row and column range, then paints in order: the title, the captions,
 * today's date or the edited assignment's details, the cells, the lines with headers and labels,
 * and last the inverted marks, since inversion flips whatever is already drawn there. The
 * Invalidate functions rebuild the same geometry from gScrollState and erase and paint only that
 * rectangle at once.
 */
#include "app/ui/grid_paint.h"

#include <cstdio>
#include <cstring>

#include "app/drawing/lines.h"
#include "app/drawing/text_measure.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/ui/cell_editor.h"
#include "app/ui/grid_layout.h"
#include "app/ui/main_window.h"
#include "app/ui/seating_chart.h"
#include "app/ui/selection.h"

namespace {

// The grid's measures for one paint (names as in the layout: L, T left and top margin, W the
// left column, H the header band, R a row, K a column, a, d, h the report font's average
// character width, descent and line height), the first row and column painted, and the
// grid's right end E and bottom B.
struct GridFrame {
    // Copies of the layout's measures for one paint, so that PaintGrid and the printer both get
    // the same arithmetic.
    int L, T, W, H, R, K, a, d, h;
    // Already clamped by PaintGrid to the student slots and to the assignment or day columns of
    // the view.
    int firstRow, firstColumn, lastRow, lastColumn;
    // E = L + W + columns * K; with L 10, W 200, K 40 and columns 0..4, E is 410. B is the bottom
    // of the last row: RowY(lastRow) + R.
    int E, B;
    int students;   // rows from here on are past the students: italic
    int term;
    bool gradebook;
    // The paint rectangle; every painter tests its own box against it before drawing.
    RECT clip;

    // Left edge of a column: the first painted column starts right after the left column, at L +
    // W.
    int ColumnX(int column) const { return L + W + (column - firstColumn) * K; }
    // Top of a student row, one R below the header for the caption and column-number row: with T
    // 5, H 100, R 20, the first row starts at 125.
    int RowY(int row) const { return T + H + (row - firstRow + 1) * R; }
};

// A rectangle given by its edges meets the clip rectangle.
bool Meets(const RECT& clip, int left, int top, int right, int bottom)
{
    // Strict tests: a box that only touches the clip's edge does not count, since RECT's right and
    // bottom are exclusive.
    return left < clip.right && right > clip.left && top < clip.bottom && bottom > clip.top;
}

bool NameIsEmpty(const char* name)
{
    // Names are NUL-terminated char arrays; a leading 0 means the slot is unused.
    return name[0] == 0;
}

// The column's day slot in the attendance grid, false for a column past the term's days.
bool DayOfColumn(int column, uint32_t* day)
{
    // Guards the index into gDayColumns, which maps a grid column to a day slot.
    if (column < 0 || static_cast<uint32_t>(column) >= gDayColumnCount)
        return false;
    *day = gDayColumns[column];
    // The slot is written even when rejected; callers read it only on true. Slot values of
    // MAX_SCHOOL_DAYS or more mark columns without a day.
    return *day < static_cast<uint32_t>(MAX_SCHOOL_DAYS);
}

Date1904 DateOfDay(uint32_t day)
{
    // Day slots count whole days from the first term's start: day 3 is three days' seconds after
    // gTermDates[0].start.
    return gTermDates[0].start + day * SECONDS_PER_DAY;
}

void DrawVerticalText(HDC dc, int x, int y, const char* text)
{
    // Draws with whatever font the DC holds; header callers select the vertical font first.
    TextOutA(dc, x, y, text, static_cast<int>(strlen(text)));
}

// The open editor stands on a cell, or on the heading fields of a column.
bool EditorOnCell()
{
    // A nonnegative row and column mean a cell; row -1 marks the heading fields instead.
    return gCellEdit.editorWindow != nullptr && gCellEdit.row >= 0 && gCellEdit.column >= 0;
}

bool EditorOnHeading()
{
    // The column bound makes it a valid index into gAssignments for the heading painters.
    return gCellEdit.editorWindow != nullptr && gCellEdit.row == -1 && gCellEdit.column >= 0 &&
           gCellEdit.column < MAX_ASSIGNMENTS;
}

const char* CategoryName(int term, const Assignment& assignment)
{
    // An out-of-range category index gives an empty name instead of indexing past the category
    // set.
    if (assignment.category >= MAX_CATEGORIES)
        return "";
    return gCategorySets[term].categories[assignment.category].name;
}

void InvertBox(HDC dc, int left, int top, int right, int bottom)
{
    RECT box = {left, top, right, bottom};
    // Inverting twice restores the pixels, so marks can be taken off by painting again.
    InvertRect(dc, &box);
}

// A one-pixel inverted frame just inside the rectangle.
void InvertFrame(HDC dc, int left, int top, int right, int bottom)
{
    HRGN outer = CreateRectRgn(left, top, right, bottom);
    HRGN inner = CreateRectRgn(left + 1, top + 1, right - 1, bottom - 1);
    // The outer region minus the inset one leaves a one-pixel ring: for 0,0,10,10 the ring runs
    // around 1,1,9,9. Both regions are deleted once used.
    CombineRgn(outer, outer, inner, RGN_DIFF);
    InvertRgn(dc, outer);
    DeleteObject(inner);
    DeleteObject(outer);
}

void PaintColumnHeader(HDC dc, const GridFrame& f, int column, int x)
{
    // The column's box spans the header band and the number row beneath it.
    if (!Meets(f.clip, x, f.T, x + f.K, f.T + f.H + f.R))
        return;
    const GridLayout& g = gGridLayout;
    // The three vertical lines stand side by side one line height apart, starting two descents in
    // from the column's left edge.
    int x0 = x + 2 * f.d;
    int baseline = f.T + f.H - f.a;
    char text[64];
    if (f.gradebook) {
        const Assignment& assignment = gAssignments[f.term][column];
        // An unnamed assignment slot gets no heading text, only its column number below.
        if (!NameIsEmpty(assignment.name)) {
            SelectObject(dc, g.verticalFont);
            // Room along the header's height for the vertical text: the band less the date row at
            // its top and two character widths of margin.
            int room = f.H - 2 * f.a - f.R;
            CopyStringSafe(text, assignment.name);
            // Measured with the vertical font selected, so the width limit falls along the
            // header's height.
            FitTextToWidth(dc, text, sizeof text, room);
            DrawVerticalText(dc, x0, baseline, text);
            CopyStringSafe(text, CategoryName(f.term, assignment));
            FitTextToWidth(dc, text, sizeof text, room);
            DrawVerticalText(dc, x0 + f.h, baseline, text);
            snprintf(text, sizeof text, "%i points", assignment.pointsPossible);
            DrawVerticalText(dc, x0 + 2 * f.h, baseline, text);
            // Back to the report font for the date box and the column number, which are
            // horizontal.
            SelectObject(dc, g.reportFont);
            FormatMonthDay(gAssignmentDates[f.term][column], text, sizeof text);
            DrawTextInBox(dc, text, x + 2 * f.a, f.T + 2 * f.d, x + f.K - f.a, f.T + f.R - f.d,
                          DT_CENTER);
        }
    } else {
        uint32_t day;
        if (DayOfColumn(column, &day)) {
            SelectObject(dc, g.verticalFont);
            // A non-school day still shows its weekday and date, with "No Class" in the first
            // line.
            if (gNonSchoolDays[day] != 0)
                DrawVerticalText(dc, x0, baseline, "No Class");
            // Weekday index from the year's first weekday plus the slot, wrapped to 0..6, then
            // shifted one: with gYearStartWeekday 2 and day 6, (6 + 2) % 7 is 1 and the name index
            // is 2.
            uint32_t mondayFirst = (day + gYearStartWeekday) % 7;
            DrawVerticalText(dc, x0 + f.h, baseline, gWeekdayNames[(mondayFirst + 1) % 7]);
            CalendarTime time;
            Date1904ToSystemTime(DateOfDay(day), &time);
            // The buffer holds a string even if FormatLongDate writes nothing to it.
            text[0] = 0;
            FormatLongDate(time, text, sizeof text);
            DrawVerticalText(dc, x0 + 2 * f.h, baseline, text);
            SelectObject(dc, g.reportFont);
        }
    }
    // Column numbers are one-based and go in the row below the header band.
    snprintf(text, sizeof text, "%i", column + 1);
    DrawTextInBox(dc, text, x + 2 * f.a, f.T + f.H + 2 * f.d, x + f.K - f.a,
                  f.T + f.H + f.R - f.d, DT_RIGHT);
    // Only the gradebook edits headings; the whole header band of that column is inverted.
    if (f.gradebook && EditorOnHeading() && gCellEdit.column == column)
        InvertBox(dc, x + 1, f.T + 1, x + f.K, f.T + f.H);
}

void PaintStudentLabel(HDC dc, const GridFrame& f, int row, int y)
{
    // Row labels live in the left column only, from L to L + W.
    if (!Meets(f.clip, f.L, y, f.L + f.W, y + f.R))
        return;
    const GridLayout& g = gGridLayout;
    const Student& student = gStudents[row];
    int top = y + 2 * f.d;
    int bottom = y + f.R - f.d;
    // Room for a score-sized text plus a few characters for the numbers and separators drawn here.
    char text[SCORE_TEXT_SIZE + 8];
    snprintf(text, sizeof text, "%i", row + 1);
    DrawTextInBox(dc, text, f.L + f.a, top, f.L + 7 * f.a - f.a, bottom, DT_RIGHT);

    // Rows at or past the student count are drawn in italic; the report font goes back at the end.
    bool past = row >= f.students;
    if (past)
        SelectObject(dc, g.italicFont);
    // Parts run left to right: row number, ID if shown, name if shown; part moves past each one
    // drawn.
    int part = f.L + g.rowNumberWidth;
    if (gClassHeader.displayFlags & DISPLAY_SHOW_ID) {
        DrawTextInBox(dc, student.id, part + f.a, top, part + g.idColumnWidth - f.a, bottom,
                      DT_LEFT | DT_END_ELLIPSIS);
        part += g.idColumnWidth;
    }
    if (gClassHeader.displayFlags & DISPLAY_SHOW_NAME)
        DrawTextInBox(dc, student.name, part + f.a, top, part + g.nameColumnWidth - f.a,
                      bottom, DT_LEFT | DT_END_ELLIPSIS);

    // The grade part is the right end of the left column, gradePartWidth wide.
    int gradePart = f.L + f.W - g.gradePartWidth;
    if (!past) {
        int numberLeft = gradePart + f.a;
        int numberRight = gradePart + 10 * f.a;
        // Equal to L + W - 5a: the letter or tardy box runs to the column's right edge.
        int letterLeft = f.L + f.W - 6 * f.a + f.a;
        int letterRight = f.L + f.W;
        if (f.gradebook) {
            // "L" marks a student whose term grade has an override.
            if (student.gradeOverride[f.term] != GRADE_OVERRIDE_NONE)
                DrawTextInBox(dc, "L", numberLeft, top, numberRight, bottom, DT_LEFT);
            // Without letters, the number box moves two character widths right.
            if (!(gClassHeader.displayFlags & DISPLAY_SHOW_LETTERS)) {
                numberLeft += 2 * f.a;
                numberRight += 2 * f.a;
            }
            ExactPercent grade = ExactTermGrade(f.term, row);
            FormatPercentText(grade, text, sizeof text);
            DrawTextInBox(dc, text, numberLeft, top, numberRight, bottom, DT_RIGHT);
            // With percents hidden, the letter box moves three character widths left.
            if (gClassHeader.displayFlags & DISPLAY_HIDE_PERCENTS) {
                letterLeft -= 3 * f.a;
                letterRight -= 3 * f.a;
            }
            FormatLetterGrade(grade, text, sizeof text);
            DrawTextInBox(dc, text, letterLeft, top, letterRight, bottom, DT_LEFT);
        } else if (student.absences[f.term] != 0 || student.tardies[f.term] != 0) {
            FormatTenths(student.absences[f.term], text, sizeof text);
            AppendStringSafe(text, "   / ");
            DrawTextInBox(dc, text, numberLeft, top, numberRight, bottom, DT_RIGHT);
            FormatTenths(student.tardies[f.term], text, sizeof text);
            DrawTextInBox(dc, text, letterLeft, top, letterRight, bottom, DT_LEFT);
        }
    } else if (!NameIsEmpty(student.name)) {
        DrawTextInBox(dc, "Dropped", gradePart + f.a, top, f.L + f.W - f.a, bottom, DT_CENTER);
    }
    if (past)
        SelectObject(dc, g.reportFont);
}

// The footnote mark at the left of a score cell whose score stands at its right. A wide
// score in a narrow cell leaves no room for both: the score wins, and the mark is cut off a
// blank's width before the score's text, so that the two never run together into what reads
// as another number.
void PaintFootnoteMark(HDC dc, int footnote, const char* score, int left, int top, int right,
                       int bottom)
{
    // Big enough for "[8]"; the caller passes only footnotes below MAX_FOOTNOTES.
    char mark[8];
    snprintf(mark, sizeof mark, "[%i]", footnote + 1);
    // room is the rightmost x the mark may reach: with right 100, a score 30 wide and a blank 4
    // wide, room is 66, so a mark 20 wide starting at 40 fits whole.
    int room = right - GetTextWidth(dc, score) - GetTextWidth(dc, " ");
    if (left + GetTextWidth(dc, mark) <= room) {
        DrawTextInBox(dc, mark, left, top, right, bottom, DT_LEFT);
        return;
    }
    // No space at all left of the score: no mark.
    if (room <= left)
        return;
    RECT box = {left, top, room, bottom};
    // Without DT_NOCLIP, DrawTextA clips to the box, so the mark is cut off at room.
    DrawTextA(dc, mark, -1, &box, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
}

void PaintGridCell(HDC dc, const GridFrame& f, int row, int column, int x, int y)
{
    if (!Meets(f.clip, x, y, x + f.K, y + f.R))
        return;
    const GridLayout& g = gGridLayout;
    bool past = row >= f.students;
    // Chosen per cell because past rows use italic.
    SelectObject(dc, past ? g.italicFont : g.reportFont);
    // The text box is a character width in from each side, two descents from the top and one from
    // the bottom, as in the row labels.
    int left = x + f.a;
    int top = y + 2 * f.d;
    int right = x + f.K - f.a;
    int bottom = y + f.R - f.d;
    if (f.gradebook) {
        char text[SCORE_TEXT_SIZE];
        FormatScoreText(gScores[row][f.term][column], text, sizeof text);
        uint8_t footnote = gScoreFootnotes[row][f.term][column];
        // Marks beyond the eight footnotes come only from a damaged file: shown as none.
        if (footnote < MAX_FOOTNOTES)
            PaintFootnoteMark(dc, footnote, text, left, top, right, bottom);
        // The score is drawn after the mark, right-aligned, so it wins any overlap within the
        // cell.
        DrawTextInBox(dc, text, left, top, right, bottom, DT_RIGHT);
    } else {
        uint32_t day;
        if (DayOfColumn(column, &day)) {
            // Non-school days are grey for student rows; past rows on those days stay blank.
            if (gNonSchoolDays[day] != 0 && !past) {
                RECT cell = {x, y, x + f.K, y + f.R};
                FillRect(dc, &cell, g.grayBrush);
            } else if (gNonSchoolDays[day] == 0) {
                uint8_t code = gAttendance[row][day];
                // Codes past the table show nothing.
                if (code < MAX_ATTENDANCE_CODES)
                    DrawTextInBox(dc, gAttendanceCodes[code].text, left, top, right, bottom,
                                  DT_RIGHT);
            }
        }
    }
    if (past)
        SelectObject(dc, g.reportFont);
}

// The box of the assignment being edited in its heading: labels in bold, then its values.
void PaintAssignmentDetails(HDC dc, const GridFrame& f)
{
    const GridLayout& g = gGridLayout;
    int column = gCellEdit.column;
    const Assignment& assignment = gAssignments[f.term][column];
    // Four label and value lines, the same in both arrays.
    static const char* const LABELS[4] = {"Date:", "Assignment:", "Category:", "Points:"};
    char values[4][64];
    FormatDate(gAssignmentDates[f.term][column], values[0], sizeof values[0]);
    CopyStringSafe(values[1], assignment.name);
    CopyStringSafe(values[2], CategoryName(f.term, assignment));
    snprintf(values[3], sizeof values[3], "%i", assignment.pointsPossible);
    int labelRight = f.L + g.boldLabelWidth;
    for (int line = 0; line < 4; line++) {
        int bottom = f.T + f.H - (4 - line) * f.h;
        // Bold for each label, the report font for its value; the loop leaves the report font
        // selected.
        SelectObject(dc, g.boldFont);
        DrawTextInBox(dc, LABELS[line], f.L + f.a, bottom - f.h, labelRight, bottom, DT_RIGHT);
        SelectObject(dc, g.reportFont);
        DrawTextInBox(dc, values[line], f.L + f.a + g.boldLabelWidth, bottom - f.h,
                      f.L + f.W - 1, bottom, DT_LEFT);
    }
}

void PaintLeftCaptions(HDC dc, const GridFrame& f)
{
    const GridLayout& g = gGridLayout;
    int top = f.T + f.H + 2 * f.d;
    int bottom = f.T + f.H + f.R - f.d;
    // The caption row lies just under the header band; it is skipped when the clip starts right of
    // W or misses that row.
    if (f.clip.left > f.W || top >= f.clip.bottom || bottom <= f.clip.top)
        return;
    DrawTextInBox(dc, "#", f.L + f.a, top, f.L + 7 * f.a - f.a, bottom, DT_RIGHT);
    int part = f.L + g.rowNumberWidth;
    if (gClassHeader.displayFlags & DISPLAY_SHOW_ID) {
        DrawTextInBox(dc, "ID", part + f.a, top, part + g.idColumnWidth - f.a, bottom, DT_LEFT);
        part += g.idColumnWidth;
    }
    if (gClassHeader.displayFlags & DISPLAY_SHOW_NAME)
        DrawTextInBox(dc, "Student", part + f.a, top, part + g.nameColumnWidth - f.a, bottom,
                      DT_LEFT);
    // The grade caption is centered over the last sixteen character widths of the left column.
    DrawTextInBox(dc, f.gradebook ? "Grade" : "Ab / T", f.L + f.W - 16 * f.a + f.a, top,
                  f.L + f.W - f.a, bottom, DT_CENTER);
}

void PaintTodayOrDetails(HDC dc, const GridFrame& f)
{
    // While any editor is open, today's date is not drawn; a heading editor shows its assignment's
    // details there instead.
    if (gCellEdit.editorWindow != nullptr) {
        if (f.gradebook && EditorOnHeading())
            PaintAssignmentDetails(dc, f);
        return;
    }
    CalendarTime today;
    GetLocalDateAtNoon(&today);
    char text[64] = "";
    FormatLongDate(today, text, sizeof text);
    DrawTextInBox(dc, text, f.L + 2 * f.a, f.T + f.H - 4 * f.h, f.L + f.W - 1,
                  f.T + f.H - 3 * f.h, DT_LEFT);
}

bool ColumnLineIsBlack(const GridFrame& f, int column)
{
    // The last column's line is always black to close the grid; otherwise every fifth gradebook
    // column (4, 9, ...) or each week boundary in attendance.
    if (column == f.lastColumn)
        return true;
    if (f.gradebook)
        return (column + 1) % 5 == 0;
    return IsWeekBoundary(static_cast<uint32_t>(column));
}

void PaintMarks(HDC dc, const GridFrame& f)
{
    // Marks are drawn only for rows and columns inside the painted range.
    auto rowShown = [&f](int row) { return row >= f.firstRow && row <= f.lastRow; };
    auto columnShown = [&f](int column) {
        return column >= f.firstColumn && column <= f.lastColumn;
    };
    // The selected student is inverted across the whole row, from the left column to E.
    if (gSelectedStudent >= 0 && rowShown(gSelectedStudent)) {
        int y = f.RowY(gSelectedStudent);
        InvertBox(dc, f.L + 1, y + 1, f.E, y + f.R);
    }
    // The selected column is inverted from the header's top down to the grid's bottom.
    if (gSelectedAssignment >= 0 && columnShown(gSelectedAssignment)) {
        int x = f.ColumnX(gSelectedAssignment);
        InvertBox(dc, x + 1, f.T + 1, x + f.K, f.B);
    }
    // An edited cell inverts its row-number box and its column-number cell, not the cell itself.
    if (EditorOnCell()) {
        if (rowShown(gCellEdit.row)) {
            int y = f.RowY(gCellEdit.row);
            InvertBox(dc, f.L + 1, y + 1, f.L + 7 * f.a, y + f.R);
        }
        if (columnShown(gCellEdit.column)) {
            int x = f.ColumnX(gCellEdit.column);
            InvertBox(dc, x + 1, f.T + f.H + 1, x + f.K, f.T + f.H + f.R);
        }
    }
    // A drop target on the selected row or column gets no frame; that row or column is already
    // inverted.
    if (gDropTargetRow >= 0 && gDropTargetRow != gSelectedStudent && rowShown(gDropTargetRow)) {
        int y = f.RowY(gDropTargetRow);
        // E + 1 because InvertFrame draws just inside the rectangle's right edge.
        InvertFrame(dc, f.L + 1, y, f.E + 1, y + f.R);
    }
    if (gDropTargetColumn >= 0 && gDropTargetColumn != gSelectedAssignment &&
        columnShown(gDropTargetColumn)) {
        int x = f.ColumnX(gDropTargetColumn);
        InvertFrame(dc, x, f.T + 1, x + f.K, f.B + 1);
    }
}

void PaintGridLines(HDC dc, const GridFrame& f)
{
    const GridLayout& g = gGridLayout;
    const RECT& clip = f.clip;
    // Headers are painted with the vertical lines; only the last column's line reaches B + 1, to
    // meet the bottom line's corner.
    for (int column = f.firstColumn; column <= f.lastColumn; column++) {
        int x = f.ColumnX(column);
        PaintColumnHeader(dc, f, column, x);
        bool black = ColumnLineIsBlack(f, column);
        SelectObject(dc, black ? g.blackPen : g.greyPen);
        int end = column == f.lastColumn ? f.B + 1 : f.B;
        DrawLineInRect(dc, clip, x + f.K, f.T + 1, x + f.K, end);
    }
    SelectObject(dc, g.blackPen);
    // Across the columns only: the header's top. Then the full width at the header's bottom and
    // under the number row.
    DrawLineInRect(dc, clip, f.L + f.W, f.T, f.E + 1, f.T);
    DrawLineInRect(dc, clip, f.L, f.T + f.H, f.E + 1, f.T + f.H);
    DrawLineInRect(dc, clip, f.L, f.T + f.H + f.R, f.E + 1, f.T + f.H + f.R);

    for (int row = f.firstRow; row <= f.lastRow; row++) {
        int y = f.RowY(row);
        PaintStudentLabel(dc, f, row, y);
        // Every third row line is black, and the last row's, to close the grid.
        bool black = row == f.lastRow || (row + 1) % 3 == 0;
        SelectObject(dc, black ? g.blackPen : g.greyPen);
        DrawLineInRect(dc, clip, f.L + 1, y + f.R, f.E, y + f.R);
    }

    // The left column's lines run from the header's bottom to one past B; its own right edge
    // starts at T.
    int top = f.T + f.H;
    int bottom = f.B + 1;
    SelectObject(dc, g.blackPen);
    DrawLineInRect(dc, clip, f.L, top, f.L, bottom);
    int part = f.L + g.rowNumberWidth;
    DrawLineInRect(dc, clip, part, top, part, bottom);
    SelectObject(dc, g.greyPen);
    if (gClassHeader.displayFlags & DISPLAY_SHOW_ID) {
        part += g.idColumnWidth;
        DrawLineInRect(dc, clip, part, top, part, bottom);
    }
    if (gClassHeader.displayFlags & DISPLAY_SHOW_NAME) {
        part += g.nameColumnWidth;
        DrawLineInRect(dc, clip, part, top, part, bottom);
    }
    SelectObject(dc, g.blackPen);
    DrawLineInRect(dc, clip, f.L + f.W, f.T, f.L + f.W, bottom);
}

// The page's rectangle on screen and the desk around it.
void PaintOneReportPage(HDC dc, const RECT& paint, int page, int x0, int y0, int deskRight)
{
    const GridLayout& g = gGridLayout;
    // Each page slot is pageWidth by pageHeight; the gap is left off its right and bottom so the
    // desk shows between pages.
    int right = x0 + g.pageWidth - g.pageGap;
    int bottom = y0 + g.pageHeight - g.pageGap;
    SelectObject(dc, g.blackPen);
    DrawLineInRect(dc, paint, x0, y0, right, y0);
    DrawLineInRect(dc, paint, right, y0, right, bottom);
    DrawLineInRect(dc, paint, x0, bottom, right + 1, bottom);
    DrawLineInRect(dc, paint, x0, y0, x0, bottom);
    // The desk strips around the page: right of it, below it down to the next slot, and left of
    // it.
    FillReportBackground(dc, paint, right + 1, y0, deskRight, bottom + 1);
    FillReportBackground(dc, paint, 0, bottom + 1, deskRight, y0 + g.pageHeight);
    FillReportBackground(dc, paint, 0, y0, x0, bottom + 1);
    RECT pageRect = {x0, y0, right, bottom};
    RECT inside;
    // The page draws only where the paint rectangle overlaps it, with that overlap as its clip.
    if (IntersectRect(&inside, &paint, &pageRect))
        PaintReportPage(dc, inside, page, x0, y0);
}

}  // namespace

void DrawTextInBox(HDC dc, const char* text, int left, int top, int right, int bottom,
                   UINT alignment)
{
    RECT box = {left, top, right, bottom};
    // Alignment flags pick the side; DT_SINGLELINE is needed for vertical flags such as DT_VCENTER
    // to take effect if a caller passes them.
    DrawTextA(dc, text, -1, &box, alignment | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
}

void PaintClassTitle(HDC dc)
{
    const GridLayout& g = gGridLayout;
    // The title sits in the left column's header box, starting four descents below its top.
    int left = g.leftMargin + 2 * g.averageCharWidth;
    int right = g.leftMargin + g.leftColumnWidth - 1;
    int top = g.topMargin + 4 * g.descent;
    // Sized for the subject, the term's name and the three added characters " (" and ")".
    char subject[sizeof gClassHeader.subject + sizeof gTermNames[0] + 4];
    CopyStringSafe(subject, gClassHeader.subject);
    // The term name is added only when the class has more than one term.
    if (gClassHeader.lastTermIndex > 0) {
        AppendStringSafe(subject, " (");
        AppendStringSafe(subject, gTermNames[gCurrentTerm]);
        AppendStringSafe(subject, ")");
    }
    const char* lines[3] = {gClassHeader.school, subject, gClassHeader.teacher};
    for (int line = 0; line < 3; line++) {
        int y = top + line * g.lineHeight;
        DrawTextInBox(dc, lines[line], left, y, right, y + g.lineHeight, DT_LEFT);
    }
}

void PaintMainWindow(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    // The old font comes from the first selection; pen and brush are read before any painter
    // selects others, and all three are put back before EndPaint.
    HGDIOBJ oldFont = SelectObject(dc, gGridLayout.reportFont);
    HGDIOBJ oldPen = GetCurrentObject(dc, OBJ_PEN);
    HGDIOBJ oldBrush = GetCurrentObject(dc, OBJ_BRUSH);
    const ScrollState& s = gScrollState;
    if (gViewMode == VIEW_GRADEBOOK || gViewMode == VIEW_ATTENDANCE)
        PaintGrid(dc, paint.rcPaint, s.firstRow, s.firstColumn, static_cast<int>(gLastRow),
                  static_cast<int>(gLastColumn));
    else if (gViewMode == VIEW_SEATING_CHART)
        PaintSeatingChart(dc, paint.rcPaint, s.firstRow, s.firstColumn, SeatRowsInUse() - 1,
                          SeatColumnsInUse() - 1);
    else
        PaintReportPages(dc, paint.rcPaint);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndPaint(window, &paint);
}

void PaintGrid(HDC dc, const RECT& clip, int firstRow, int firstColumn, int lastRow,
               int lastColumn)
{
    const GridLayout& g = gGridLayout;
    GridFrame f;
    f.L = g.leftMargin;
    f.T = g.topMargin;
    f.W = g.leftColumnWidth;
    f.H = g.headerHeight;
    f.R = g.rowHeight;
    f.K = g.columnWidth;
    f.a = g.averageCharWidth;
    f.d = g.descent;
    f.h = g.lineHeight;
    // Rows are student slots and columns assignment slots or day columns: never past them.
    f.firstRow = MaxInt(firstRow, 0);
    f.firstColumn = MaxInt(firstColumn, 0);
    f.lastRow = MinInt(lastRow, MAX_STUDENTS - 1);
    f.gradebook = gViewMode != VIEW_ATTENDANCE;
    // The column cap depends on the view: assignment slots or school days.
    f.lastColumn = MinInt(lastColumn, f.gradebook ? MAX_ASSIGNMENTS - 1 : MAX_SCHOOL_DAYS - 1);
    // E and B come from the clamped range, so lines and marks stop at the last real row and
    // column.
    f.E = f.L + f.W + (f.lastColumn - f.firstColumn + 1) * f.K;
    f.B = f.T + f.H + (f.lastRow - f.firstRow + 2) * f.R;
    f.students = CountStudents();
    f.term = gCurrentTerm;
    f.clip = clip;

    // The title is painted only when the clip reaches back into the top-left box.
    if (clip.left <= f.W && clip.top <= f.H)
        PaintClassTitle(dc);
    PaintLeftCaptions(dc, f);
    PaintTodayOrDetails(dc, f);
    // Whole rows outside the clip are skipped; PaintGridCell still tests each cell against it.
    for (int row = f.firstRow; row <= f.lastRow; row++) {
        int y = f.RowY(row);
        if (y >= clip.bottom || y + f.R <= clip.top)
            continue;
        for (int column = f.firstColumn; column <= f.lastColumn; column++)
            PaintGridCell(dc, f, row, column, f.ColumnX(column), y);
    }
    // Lines after cells so grey fills don't cover them; marks last so they invert the finished
    // picture.
    PaintGridLines(dc, f);
    PaintMarks(dc, f);
}

void FillReportBackground(HDC dc, const RECT& paint, int left, int top, int right, int bottom)
{
    RECT area = {left, top, right, bottom};
    RECT inside;
    if (IntersectRect(&inside, &paint, &area))
        FillRect(dc, &inside, GetSysColorBrush(COLOR_BTNSHADOW));
}

void PaintReportPages(HDC dc, const RECT& paint)
{
    const GridLayout& g = gGridLayout;
    const ScrollState& s = gScrollState;
    // The desk covers at least the client area, or the paint rectangle if it reaches further.
    int deskRight = MaxInt(s.clientWidth, paint.right);
    int deskBottom = MaxInt(s.clientHeight, paint.bottom);
    int pageHeight = g.pageHeight;
    // A page no taller or wider than the gap between pages (a page scale far past any
    // printer's, from a class file) leaves only the desk.
    if (pageHeight <= g.pageGap || g.pageWidth <= g.pageGap || s.verticalStep <= 0) {
        FillReportBackground(dc, paint, 0, 0, deskRight, deskBottom);
        return;
    }
    // Page-space pixels of the view's top and bottom: firstRow times verticalStep, in 64 bits so
    // the product can't overflow. With firstRow 50 and step 16, top is 800; with pageHeight 1000,
    // page 0 comes first.
    int64_t top = static_cast<int64_t>(s.firstRow) * s.verticalStep;
    int64_t bottom = static_cast<int64_t>(s.firstRow + s.rowsThatFit) * s.verticalStep;
    int first = static_cast<int>(top / pageHeight);
    // Never past the report's last page.
    int last = MinInt(static_cast<int>(bottom / pageHeight), gLastReportPage);
    // firstColumn is subtracted directly as pixels to scroll sideways.
    int x0 = g.pageGap - s.firstColumn;
    auto pageTop = [&](int page) {
        // A page's top on screen: page 1 with pageHeight 1000, top 800 and gap 10 lands at 210.
        return static_cast<int>(static_cast<int64_t>(page) * pageHeight - top + g.pageGap);
    };
    FillReportBackground(dc, paint, 0, 0, deskRight, pageTop(first));
    for (int page = first; page <= last; page++)
        PaintOneReportPage(dc, paint, page, x0, pageTop(page), deskRight);
    // Below the last page, or, when no page is in range, from the first page's top.
    int below = last >= first ? pageTop(last) + pageHeight : pageTop(first);
    FillReportBackground(dc, paint, 0, below, deskRight, deskBottom);
}

void RepaintWindow(HWND window)
{
    // TRUE erases the background first; UpdateWindow paints at once rather than waiting for the
    // message loop.
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

namespace {

void InvalidateNow(HWND window, int left, int top, int right, int bottom)
{
    RECT area = {left, top, right, bottom};
    // Same as RepaintWindow but for one rectangle only.
    InvalidateRect(window, &area, TRUE);
    UpdateWindow(window);
}

}  // namespace

void InvalidateGridRow(HWND window, int row)
{
    const GridLayout& g = gGridLayout;
    const ScrollState& s = gScrollState;
    // Rows scrolled above the view have no place on screen.
    if (row < s.firstRow)
        return;
    int y = g.topMargin + g.headerHeight + (row - s.firstRow + 1) * g.rowHeight;
    // columnsThatFit + 1 columns, so a partly shown column at the right is included.
    int right = g.leftMargin + g.leftColumnWidth + (s.columnsThatFit + 1) * g.columnWidth - 1;
    InvalidateNow(window, g.leftMargin, y, right, y + g.rowHeight);
}

void InvalidateGridColumn(HWND window, int column)
{
    const GridLayout& g = gGridLayout;
    const ScrollState& s = gScrollState;
    if (column < s.firstColumn)
        return;
    int x = g.leftMargin + g.leftColumnWidth + (column - s.firstColumn) * g.columnWidth;
    // rowsThatFit + 2 rows: the number row and a partly shown row at the bottom.
    int bottom = g.topMargin + g.headerHeight + (s.rowsThatFit + 2) * g.rowHeight;
    InvalidateNow(window, x, g.topMargin, x + g.columnWidth, bottom);
}

void InvalidateRowNumber(HWND window, int row)
{
    const GridLayout& g = gGridLayout;
    const ScrollState& s = gScrollState;
    if (row < s.firstRow)
        return;
    int y = g.topMargin + g.headerHeight + (row - s.firstRow + 1) * g.rowHeight;
    // From the left margin, one column width wide, on the row's band.
    InvalidateNow(window, g.leftMargin, y, g.leftMargin + g.columnWidth, y + g.rowHeight);
}

void InvalidateColumnNumber(HWND window, int column)
{
    const GridLayout& g = gGridLayout;
    const ScrollState& s = gScrollState;
    if (column < s.firstColumn)
        return;
    int x = g.leftMargin + g.leftColumnWidth + (column - s.firstColumn) * g.columnWidth;
    // The number row just under the header band.
    int y = g.topMargin + g.headerHeight;
    InvalidateNow(window, x, y, x + g.columnWidth, y + g.rowHeight);
}

void InvalidateGridCell(HWND window, int row, int column)
{
    const GridLayout& g = gGridLayout;
    const ScrollState& s = gScrollState;
    if (row < s.firstRow || column < s.firstColumn)
        return;
    int x = g.leftMargin + g.leftColumnWidth + (column - s.firstColumn) * g.columnWidth;
    int y = g.topMargin + g.headerHeight + (row - s.firstRow + 1) * g.rowHeight;
    InvalidateNow(window, x, y, x + g.columnWidth, y + g.rowHeight);
}

void InvalidateSeat(HWND window, int row, int column)
{
    const GridLayout& g = gGridLayout;
    const ScrollState& s = gScrollState;
    if (row < s.firstRow || column < s.firstColumn)
        return;
    // Seats start at the left margin with no left column, below the seating chart's own header
    // height.
    int x = g.leftMargin + (column - s.firstColumn) * gSeatWidth;
    int y = g.topMargin + gSeatingHeaderHeight + (row - s.firstRow) * gSeatHeight;
    InvalidateNow(window, x, y, x + gSeatWidth, y + gSeatHeight);
}

namespace {

// The grade part of a row inset one pixel from its lines, lowered by drop pixels more.
void InvalidateGradePart(HWND window, int row, int drop)
{
    const GridLayout& g = gGridLayout;
    const ScrollState& s = gScrollState;
    if (row < s.firstRow)
        return;
    int right = g.leftMargin + g.leftColumnWidth;
    int y = g.topMargin + g.headerHeight + (row - s.firstRow + 1) * g.rowHeight;
    // Inset one pixel from the row's lines and from the grade part's left line; drop lowers the
    // top further.
    InvalidateNow(window, right - g.gradePartWidth + 1, y + 1 + drop, right, y + g.rowHeight);
}

}  // namespace

void InvalidateGradeCell(HWND window, int row)
{
    InvalidateGradePart(window, row, 0);
}

void InvalidateTotalsCell(HWND window, int row)
{
    InvalidateGradePart(window, row, 1);
}

void InvalidateGradeColumn(HWND window)
{
    const GridLayout& g = gGridLayout;
    const ScrollState& s = gScrollState;
    int right = g.leftMargin + g.leftColumnWidth;
    int top = g.topMargin + g.headerHeight + g.rowHeight;
    // rowsThatFit + 1 rows from the first student row, covering a partly shown last row.
    int bottom = top + (s.rowsThatFit + 1) * g.rowHeight;
    InvalidateNow(window, right - g.gradePartWidth + 1, top + 1, right, bottom);
}

void InvalidateClassTitle(HWND window)
{
    const GridLayout& g = gGridLayout;
    // The left column's header box: the class title, or the details of an edited heading.
    InvalidateNow(window, g.leftMargin, g.topMargin, g.leftMargin + g.leftColumnWidth,
                  g.topMargin + g.headerHeight);
}

void InvalidateColumnHeading(HWND window, int column)
{
    // The title box too, because a heading editor shows its details there.
    InvalidateClassTitle(window);
    const GridLayout& g = gGridLayout;
    const ScrollState& s = gScrollState;
    if (column < s.firstColumn)
        return;
    int x = g.leftMargin + g.leftColumnWidth + (column - s.firstColumn) * g.columnWidth;
    // Down to a descent above the number row's bottom: the header band and the number itself.
    InvalidateNow(window, x, g.topMargin, x + g.columnWidth,
                  g.topMargin + g.headerHeight + g.rowHeight - g.descent);
}

void InvalidateAssignmentColumn(HWND window, int column)
{
    InvalidateColumnHeading(window, column);
    // Every student slot; slots above the first visible row return at once, and each other one
    // paints immediately.
    for (int row = 0; row < MAX_STUDENTS; row++)
        InvalidateGridCell(window, row, column);
}
