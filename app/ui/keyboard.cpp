/*
 * Turns the main window's key-down and key-up messages into grid actions. Arrow, page, Home and
 * End keys become scroll requests sent back to the same window. Escape and Delete clear or delete
 * the row or column selection. Enter opens a cell editor at the next empty place, chosen by the
 * view mode, with Shift switching to the student list. The key handlers set and clear gShiftDown,
 * while the Enter path reads the live key state instead.
 */
#include "app/ui/keyboard.h"

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/ui/cell_editor.h"
#include "app/ui/edit_commands.h"
#include "app/ui/main_window.h"
#include "app/ui/selection.h"

uint32_t gShiftDown;

namespace {

// SendMessageA is synchronous, so the window's own scroll handler has finished before this
// returns. The two scrolls of Home and End are therefore applied one after the other.
void SendScroll(HWND window, UINT message, WPARAM request)
{
    SendMessageA(window, message, request, 0);
}

}  // namespace

bool IsShiftHeld()
{
    // GetKeyState returns a negative SHORT while the key is down, as of the message being
    // processed.
    return GetKeyState(VK_SHIFT) < 0;
}

void HandleKeyDown(HWND window, WPARAM key)
{
    switch (key) {
    case VK_ESCAPE:
    case VK_CANCEL:
        ClearRowColumnSelection(window);
        break;
    case VK_RETURN:
        JumpToNextEntry(window);
        break;
    case VK_SHIFT:
        gShiftDown = 1;
        break;
    case VK_PRIOR:
        SendScroll(window, WM_VSCROLL, SB_PAGEUP);
        break;
    case VK_NEXT:
        SendScroll(window, WM_VSCROLL, SB_PAGEDOWN);
        break;
    case VK_HOME:
        SendScroll(window, WM_HSCROLL, SB_LEFT);
        SendScroll(window, WM_VSCROLL, SB_TOP);
        break;
    case VK_END:
        // The first column and the last row: where the next student goes.
        SendScroll(window, WM_HSCROLL, SB_LEFT);
        SendScroll(window, WM_VSCROLL, SB_BOTTOM);
        break;
    case VK_LEFT:
        SendScroll(window, WM_HSCROLL, SB_LINELEFT);
        break;
    case VK_RIGHT:
        SendScroll(window, WM_HSCROLL, SB_LINERIGHT);
        break;
    case VK_UP:
        SendScroll(window, WM_VSCROLL, SB_LINEUP);
        break;
    case VK_DOWN:
        SendScroll(window, WM_VSCROLL, SB_LINEDOWN);
        break;
    case VK_DELETE:
        DeleteSelectionKey(window);
        break;
    }
}

void HandleKeyUp(HWND, WPARAM key)
{
    if (key == VK_SHIFT)
        gShiftDown = 0;
}

void DeleteSelectionKey(HWND window)
{
    // Delete does nothing while a cell editor exists, so a whole row or column is never removed
    // during text editing. It also does nothing when both selection indices are -1, meaning
    // nothing is selected.
    if (gCellEdit.editorWindow == nullptr && (gSelectedStudent >= 0 || gSelectedAssignment >= 0))
        DeleteSelection(window);
}

void JumpToNextEntry(HWND window)
{
    // In any other view mode, Enter does nothing.
    if (gViewMode == VIEW_GRADEBOOK)
        EditFirstEmptyAssignment(window);
    else if (gViewMode == VIEW_ATTENDANCE)
        EditTodaysAttendance(window);
}

void EditFirstEmptyAssignment(HWND window)
{
    if (IsShiftHeld()) {
        EditFirstEmptyStudent(window);
        return;
    }
    // Scans the current term's assignments from slot 0 and opens the first one with an empty name.
    // If every slot up to MAX_ASSIGNMENTS is named, nothing happens.
    for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
        if (gAssignments[gCurrentTerm][a].name[0] == 0) {
            // The selection is cleared first, so the editor opens with no row or column
            // highlighted.
            ClearRowColumnSelection(window);
            BeginEditAssignmentDate(window, a);
            return;
        }
    }
}

void EditFirstEmptyStudent(HWND window)
{
    // Same scan over the student table: the first slot with an empty name gets the name editor,
    // and a full table does nothing.
    for (int s = 0; s < MAX_STUDENTS; s++) {
        if (gStudents[s].name[0] == 0) {
            ClearRowColumnSelection(window);
            BeginEditStudentName(window, s);
            return;
        }
    }
}

void EditTodaysAttendance(HWND window)
{
    if (IsShiftHeld()) {
        EditFirstEmptyStudent(window);
        return;
    }
    Date1904 today = GetToday();
    const TermDates& term = gTermDates[gCurrentTerm];
    Date1904 yearStart = gTermDates[0].start;
    // The day index below is counted from the first term's start, so today must not lie before it.
    // Without this check the unsigned subtraction would wrap. Today must also fall inside the
    // current term.
    if (today < term.start || today > term.end || today < yearStart)
        return;
    // Example: today three days and a few hours after yearStart gives 3 * SECONDS_PER_DAY plus the
    // hours, which divides to day 3.
    uint32_t day = (today - yearStart) / SECONDS_PER_DAY;
    if (day >= static_cast<uint32_t>(MAX_SCHOOL_DAYS))
        return;
    // A day without class (a weekend, a hidden non-school day) has no column of its own:
    // the column it maps to is the next class day's, where a code typed for today would land.
    uint32_t column = gDayColumnOfDay[day];
    // A day that has its own column maps to a column whose day is itself. Any other day is refused
    // here, rather than opening the next class day's cell.
    if (column >= gDayColumnCount || gDayColumns[column] != day)
        return;
    // Row 0 is the first student row.
    BeginEditAttendanceCode(window, 0, static_cast<int>(column));
}
