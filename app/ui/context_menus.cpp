/*
 * Shows the right-click menus of every view and carries out the chosen item. HandleRightButtonDown
 * turns the click into a report page, a gradebook header or score cell, or a seat, and passes it
 * to one Show routine. Each routine builds a popup menu with ids local to that menu and tracks it
 * so the chosen id is returned, with 0 for none. It destroys the menu and only then acts on the
 * id. Report menus pair the items for the page under the click with a jump to each student's or
 * assignment's first page; grid menus change a footnote, an assignment or a seat and mark the
 * class modified.
 */
#include "app/ui/context_menus.h"

#include <windowsx.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/exchange/exchange_services_win32.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/recent_lists.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/report_pages.h"
#include "app/reports/report_stats.h"
#include "app/ui/cell_editor.h"
#include "app/ui/grid_layout.h"
#include "app/ui/grid_paint.h"
#include "app/ui/mouse.h"
#include "app/ui/printing.h"
#include "app/ui/selection.h"
#include "app/ui/multiple_class_menu.h"
#include "app/ui/undo.h"
#include "app/window_base/ui_seams.h"

namespace {

// Item ids, local to each menu.
const int REPORT_PRINT = 700;
const int REPORT_EXPORT = 701;
const int REPORT_EMAIL = 702;
const int REPORT_SEPARATOR = 703;
// Jump ids are REPORT_JUMP plus an index, so they must stay above the print, export and e-mail
// ids.
const int REPORT_JUMP = 704;
const int ASSIGNMENT_PRINT = 400;
const int ASSIGNMENT_SEPARATOR = 401;
const int ASSIGNMENT_JUMP = 402;
const int SEAT_PRESENT = 200;
const int SEAT_SEPARATOR = 201;
// Code items count up from here in the order shown, so an id is a menu position plus 200, not a
// code index.
const int SEAT_FIRST_CODE = 202;
// SEAT_HIDE and SEAT_BLOCK reuse 200 and 201: the attendance menu and the availability menu are
// separate menus.
const int SEAT_HIDE = 200;
const int SEAT_BLOCK = 201;
const int FOOTNOTE_REMOVE = 300;
const int FOOTNOTE_SEPARATOR = 301;
const int FOOTNOTE_FIRST = 302;
const int RECENT_FIRST = 800;

// The menu at the click, owned by the main window: the chosen item's id, 0 for none.
int TrackMenu(HWND window, HMENU menu, int x, int y)
{
    // The click arrives in client coordinates; the popup is placed in screen coordinates.
    POINT point = {x, y};
    ClientToScreen(window, &point);
    // With TPM_RETURNCMD the choice comes back as the result instead of as a WM_COMMAND message to
    // the window.
    return CurrentUiSeams().ShowPopupMenu(menu, TPM_RETURNCMD, point.x, point.y, window);
}

void AppendItem(HMENU menu, int id, const char* text, UINT state = MF_ENABLED)
{
    AppendMenuA(menu, MF_STRING | state, static_cast<UINT_PTR>(id), text);
}

void AppendSeparator(HMENU menu, int id)
{
    AppendMenuA(menu, MF_SEPARATOR, static_cast<UINT_PTR>(id), nullptr);
}

// "Print " + what + "..." and its kin.
std::string ItemText(const char* verb, const char* what)
{
    // Example: ItemText("Print", "Quiz 3") gives "Print Quiz 3...".
    return std::string(verb) + " " + what + "...";
}


// The print, export and e-mail items of one student's report and its separator.
void AppendStudentReportItems(HMENU menu, int student)
{
    const char* name = gStudents[student].name;
    AppendItem(menu, REPORT_PRINT, ItemText("Print", name).c_str());
    AppendItem(menu, REPORT_EXPORT, ItemText("Export", name).c_str());
    AppendItem(menu, REPORT_EMAIL, ItemText("Email", name).c_str());
    AppendSeparator(menu, REPORT_SEPARATOR);
}

// What the report items do for the student shown under the click.
void RunStudentReportItem(HWND window, int choice, int student, ViewMode view)
{
    if (choice == REPORT_PRINT)
        PrintFromReportMenu(window);
    else if (choice == REPORT_EXPORT)
        SaveReportAsHtml(window, student);
    else if (choice == REPORT_EMAIL)
        EmailStudentReport(window, student, view);
}

// Seat values outside 0 to MAX_STUDENTS - 1 are markers such as hidden or unavailable, not
// students.
bool IsStudentSlot(int16_t seat)
{
    return seat >= 0 && seat < MAX_STUDENTS;
}

// Today's day slot when today is a class day of the current term, else -1.
int TodaysClassDay()
{
    Date1904 today = GetToday();
    const TermDates& term = gTermDates[CurrentTerm()];
    Date1904 yearStart = gTermDates[0].start;
    // Dates before the year's start are turned away before the subtraction, so day never comes
    // from a negative difference.
    if (today < term.start || today > term.end || today < yearStart)
        return -1;
    // Whole days since the first term's start: a date ten days in gives slot 10, which must lie
    // inside the day tables.
    uint32_t day = (today - yearStart) / SECONDS_PER_DAY;
    if (day >= static_cast<uint32_t>(MAX_SCHOOL_DAYS) || gNonSchoolDays[day] != 0)
        return -1;
    // The school-week table is indexed Monday first; a weekday without class also gives -1.
    return gSchoolWeek[MondayFirstWeekday(today)] != 0 ? static_cast<int>(day) : -1;
}

}  // namespace

void HandleRightButtonDown(HWND window, LPARAM point, WPARAM)
{
    int x = GET_X_LPARAM(point);
    int y = GET_Y_LPARAM(point);
    const GridLayout& g = gGridLayout;
    const ScrollState& s = gScrollState;
    // Short names for the left and top margins, the names column's width, the header height and
    // the row height.
    int L = g.leftMargin, T = g.topMargin, W = g.leftColumnWidth, H = g.headerHeight;
    int R = g.rowHeight;
    switch (gViewMode) {
    case VIEW_STUDENT_SCORES:
    case VIEW_STUDENT_SUMMARY:
    case VIEW_STUDENT_ATTENDANCE:
        ShowStudentReportMenu(window, x, y);
        return;
    case VIEW_ASSIGNMENT_SCORES:
        ShowAssignmentScoresMenu(window, x, y);
        return;
    case VIEW_MISSING_ASSIGNMENTS:
        if (gReportOptions & REPORT_ONE_STUDENT_PER_PAGE)
            ShowMissingAssignmentsMenu(window, x, y);
        return;
    case VIEW_MULTIPLE_CLASS_REPORT:
        ShowMultipleClassReportMenu(window, x, y);
        return;
    case VIEW_GRADEBOOK: {
        // Clicks on the left margin or in the names column get no menu.
        if (x <= L + W)
            return;
        // Example: L 10, W 150, column width 60, x 300 and first column 3 give (300 - 160) / 60 =
        // 2, so column 5.
        int column = (x - W - L) / g.columnWidth + s.firstColumn;
        if (column > static_cast<int>(gLastColumn) || column >= MAX_ASSIGNMENTS)
            return;
        // Strictly between the top margin and the header's bottom lies the header band, which
        // offers recent assignments.
        if (y > T && y < T + H) {
            ShowRecentAssignmentsMenu(window, x, y, column);
        } else if (y > T + H + R) {
            // Example: T 20, H 40, R 18, y 150 and first row 0 give (150 - 78) / 18 = 4, so row 4.
            int row = (y - R - H - T) / R + s.firstRow;
            if (row > static_cast<int>(gLastRow) || row >= MAX_STUDENTS)
                return;
            HideFootnoteTooltip();
            ShowScoreCellMenu(window, x, y, row, column);
        }
        return;
    }
    case VIEW_SEATING_CHART: {
        // Seats start below the seating chart's own header band.
        if (x <= L || y <= T + gSeatingHeaderHeight)
            return;
        int column = (x - L) / gSeatWidth + s.firstColumn;
        int row = (y - gSeatingHeaderHeight - T) / gSeatHeight + s.firstRow;
        // Only seats inside the rows and columns in use get a menu.
        if (row < SeatRowsInUse() && column < SeatColumnsInUse())
            ShowSeatMenu(window, x, y, row, column);
        return;
    }
    default:
        return;
    }
}

// A click below the last student's pages offers the jumps alone: there is no report there
// to print, export or send.
void ShowStudentReportMenu(HWND window, int x, int y)
{
    ViewMode view = gViewMode;
    ReportPageMetrics m = CurrentReportMetrics();
    // PrintFromReportMenu receives only the window; the click's height is left in gContextMenuY
    // before the menu runs.
    gContextMenuY = y;
    // A slot at or past the student count means the click lay below the last student's pages, so
    // only the jumps are offered.
    int student = LocateStudentReportPage(m, view, ReportPageAt(y)).student;
    int students = CountStudents();
    HMENU menu = CreatePopupMenu();
    if (student < students)
        AppendStudentReportItems(menu, student);
    for (int i = 0; i < students; i++)
        AppendItem(menu, REPORT_JUMP + i, gStudents[i].name);
    int choice = TrackMenu(window, menu, x, y);
    DestroyMenu(menu);
    // Jump ids are checked first; any other id, 0 included, goes to the report items, which ignore
    // ids they do not handle.
    if (choice >= REPORT_JUMP && choice < REPORT_JUMP + students)
        JumpToReportPage(window, FirstStudentReportPage(m, view, choice - REPORT_JUMP));
    else if (student < students)
        RunStudentReportItem(window, choice, student, view);
}

void ShowMissingAssignmentsMenu(HWND window, int x, int y)
{
    // Without the option to list every student, a class with no assignments gets no menu.
    if ((gReportOptions & REPORT_ALL_MISSING_STUDENTS) == 0 && CountAssignments() == 0)
        return;
    int page = ReportPageAt(y);
    gContextMenuY = y;
    // One page per listed student, in slot order.
    std::vector<int> listed;
    // The callback collects student slots in the order their blocks are placed, so listed[i] is
    // the student of page i.
    PlaceMissingAssignmentBlocks(CurrentReportMetrics(),
                                 [&listed](int student, int, int) { listed.push_back(student); });
    int count = static_cast<int>(listed.size());
    HMENU menu = CreatePopupMenu();
    if (page < count)
        AppendStudentReportItems(menu, listed[page]);
    for (int i = 0; i < count; i++)
        AppendItem(menu, REPORT_JUMP + i, gStudents[listed[i]].name);
    int choice = TrackMenu(window, menu, x, y);
    DestroyMenu(menu);
    // Here a jump's page is its index in listed, one page per student.
    if (choice >= REPORT_JUMP && choice < REPORT_JUMP + count)
        JumpToReportPage(window, choice - REPORT_JUMP);
    else if (page < count)
        RunStudentReportItem(window, choice, listed[page], VIEW_MISSING_ASSIGNMENTS);
}

void ShowAssignmentScoresMenu(HWND window, int x, int y)
{
    std::vector<int> named;
    int t = CurrentTerm();
    for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
        if (gAssignments[t][a].name[0] != 0)
            named.push_back(a);
    }
    if (named.empty())
        return;
    // Every assignment spans the same number of pages, at least 1, so dividing the clicked page
    // finds the assignment.
    int pages = MaxInt(CountAssignmentScoresPages(CurrentReportMetrics()), 1);
    gContextMenuY = y;
    // Example: with 3 pages each, a click on page 7 lands on named[2], and jumping to the third
    // assignment goes to page 6.
    int clicked = ReportPageAt(y) / pages;
    int count = static_cast<int>(named.size());
    HMENU menu = CreatePopupMenu();
    if (clicked < count) {
        AppendItem(menu, ASSIGNMENT_PRINT,
                   ItemText("Print", gAssignments[t][named[clicked]].name).c_str());
        AppendSeparator(menu, ASSIGNMENT_SEPARATOR);
    }
    for (int n = 0; n < count; n++)
        AppendItem(menu, ASSIGNMENT_JUMP + n, gAssignments[t][named[n]].name);
    int choice = TrackMenu(window, menu, x, y);
    DestroyMenu(menu);
    if (choice == ASSIGNMENT_PRINT && clicked < count)
        PrintFromReportMenu(window);
    else if (choice >= ASSIGNMENT_JUMP && choice < ASSIGNMENT_JUMP + count)
        JumpToReportPage(window, pages * (choice - ASSIGNMENT_JUMP));
}

void ShowSeatMenu(HWND window, int x, int y, int seatRow, int seatColumn)
{
    int16_t student = gSeatingChart.seat[seatRow][seatColumn];
    // A seat without a student offers showing, hiding and blocking instead of attendance.
    if (!IsStudentSlot(student)) {
        ShowSeatAvailabilityMenu(window, x, y, seatRow, seatColumn);
        return;
    }
    int day = TodaysClassDay();
    // Outside a class day of the current term there is no day slot to mark, so no menu opens.
    if (day < 0)
        return;
    // A reference, so the choice is written straight into today's attendance entry.
    uint8_t& code = gAttendance[student][day];
    HMENU menu = CreatePopupMenu();
    AppendItem(menu, SEAT_PRESENT, "Present",
               code == ATTENDANCE_NONE ? MF_CHECKED : MF_UNCHECKED);
    AppendSeparator(menu, SEAT_SEPARATOR);
    int id = SEAT_FIRST_CODE;
    for (int k = 0; k < MAX_ATTENDANCE_CODES; k++) {
        // Empty codes are left out while ids stay consecutive, so id ends one past the last item
        // shown.
        if (gAttendanceCodes[k].text[0] != 0)
            AppendItem(menu, id++, gAttendanceCodes[k].text, code == k ? MF_CHECKED : MF_UNCHECKED);
    }
    int choice = TrackMenu(window, menu, x, y);
    char text[sizeof gAttendanceCodes[0].text] = "";
    // The id becomes a menu position: 202 minus 200 is position 2, the first code after Present
    // and the separator. The text is read before DestroyMenu frees the menu.
    if (choice >= SEAT_FIRST_CODE)
        GetMenuStringA(menu, static_cast<UINT>(choice - SEAT_PRESENT), text, sizeof text,
                       MF_BYPOSITION);
    DestroyMenu(menu);
    if (choice == SEAT_PRESENT) {
        code = ATTENDANCE_NONE;
    } else if (choice >= SEAT_FIRST_CODE && choice < id) {
        int index;
        // Skipped empty codes break the link between id and code index, so the code is found by
        // its text; an unknown text changes nothing.
        if (FindAttendanceCodeByText(text, &index) < 0)
            return;
        code = static_cast<uint8_t>(index);
    } else {
        return;
    }
    // Totals are recomputed only after a change; choosing nothing returned above.
    ComputeAttendanceTotals();
    gClassModified = 1;
}

void ShowSeatAvailabilityMenu(HWND window, int x, int y, int seatRow, int seatColumn)
{
    int16_t& seat = gSeatingChart.seat[seatRow][seatColumn];
    bool hidden = seat == SEAT_HIDDEN;
    bool unavailable = seat == SEAT_UNAVAILABLE;
    HMENU menu = CreatePopupMenu();
    AppendItem(menu, SEAT_HIDE, hidden ? "Show Seat" : "Hide Seat");
    // Blocking is grayed while the seat is hidden; each action toggles back to an empty seat.
    AppendItem(menu, SEAT_BLOCK, unavailable ? "Make Available" : "Make Unavailable",
               hidden ? MF_GRAYED : MF_ENABLED);
    int choice = TrackMenu(window, menu, x, y);
    DestroyMenu(menu);
    if (choice == SEAT_HIDE) {
        seat = hidden ? SEAT_EMPTY : SEAT_HIDDEN;
        gClassModified = 1;
    } else if (choice == SEAT_BLOCK) {
        seat = unavailable ? SEAT_EMPTY : SEAT_UNAVAILABLE;
        gClassModified = 1;
    }
    // The window repaints even when nothing was chosen.
    RepaintWindow(window);
}

void ShowScoreCellMenu(HWND window, int x, int y, int row, int column)
{
    // One footnote mark per student, term and column, taken by reference so the choice is written
    // in place.
    uint8_t& mark = gScoreFootnotes[row][CurrentTerm()][column];
    HMENU menu = CreatePopupMenu();
    AppendItem(menu, FOOTNOTE_REMOVE, "Remove Footnote",
               mark == FOOTNOTE_NONE ? MF_GRAYED : MF_ENABLED);
    AppendSeparator(menu, FOOTNOTE_SEPARATOR);
    for (int k = 0; k < MAX_FOOTNOTES; k++) {
        char text[48];
        // Items are numbered from 1: slot 0 shows as "1. " followed by its text.
        snprintf(text, sizeof text, "%d. %s", k + 1, gFootnotes[k]);
        UINT state = (mark == k ? MF_CHECKED : MF_UNCHECKED) |
                     (gFootnotes[k][0] == 0 ? MF_GRAYED : MF_ENABLED);
        AppendItem(menu, FOOTNOTE_FIRST + k, text, state);
    }
    int choice = TrackMenu(window, menu, x, y);
    DestroyMenu(menu);
    uint8_t chosen;
    if (choice == FOOTNOTE_REMOVE)
        chosen = FOOTNOTE_NONE;
    else if (choice >= FOOTNOTE_FIRST && choice < FOOTNOTE_FIRST + MAX_FOOTNOTES)
        chosen = static_cast<uint8_t>(choice - FOOTNOTE_FIRST);
    else
        return;
    // Choosing the mark already set saves no undo step and leaves the class unmodified.
    if (chosen == mark)
        return;
    SaveUndoStudent(UNDO_EDIT_STUDENT, row);
    mark = chosen;
    // Only that cell is repainted.
    InvalidateGridCell(window, row, column);
    gClassModified = 1;
}

// The column may hold scores, which count once it has a name: grades are recounted. The open
// edit ends first, so that its text cannot overwrite the chosen name. A named column is no
// place for a recent assignment: choosing one would replace the assignment there.
void ShowRecentAssignmentsMenu(HWND window, int x, int y, int column)
{
    ClearRowColumnSelection(window);
    if (CommitCellEdit(window, END_STORE) != 0 || gRecentAssignments.count == 0 ||
        gAssignments[CurrentTerm()][column].name[0] != 0)
        return;
    // The count is capped at the list's capacity.
    int count = MinInt(static_cast<int>(gRecentAssignments.count), MAX_RECENT_ASSIGNMENTS);
    HMENU menu = CreatePopupMenu();
    for (int i = 0; i < count; i++)
        AppendItem(menu, RECENT_FIRST + i, gRecentAssignments.entries[i].name);
    int choice = TrackMenu(window, menu, x, y);
    DestroyMenu(menu);
    if (choice < RECENT_FIRST || choice >= RECENT_FIRST + count)
        return;
    const RecentAssignment& entry = gRecentAssignments.entries[choice - RECENT_FIRST];
    int t = CurrentTerm();
    SaveUndoAssignment(UNDO_EDIT_ASSIGNMENT, column);
    Assignment& assignment = gAssignments[t][column];
    CopyStringSafe(assignment.name, entry.name);
    assignment.category = entry.category;
    assignment.pointsPossible = entry.pointsPossible;
    // The date is the one new assignments start from, not taken from the recent entry.
    gAssignmentDates[t][column] = gNewAssignmentDate;
    RecountScoresAndGrades();
    RepaintWindow(window);
    gClassModified = 1;
    // With at least one student, the score editor opens on the first row so scores can be typed at
    // once.
    if (gStudents[0].name[0] != 0)
        BeginEditScore(window, 0, column);
}

void JumpToReportPage(HWND window, int page)
{
    // A zero step leaves the scroll alone and keeps the division below from dividing by zero.
    int step = gScrollState.verticalStep;
    if (step <= 0)
        return;
    // As in ScrollToStudentPage: the page's pixel top in 64 bits divided into rows, one more when
    // past row 0, so that the window's top lies inside the page.
    int64_t row = static_cast<int64_t>(page) * gGridLayout.pageHeight / step;
    gScrollState.firstRow = static_cast<int>(row > 0 ? row + 1 : row);
    UpdateScrollBarsAndRepaint(window);
}
