/*
 * Carries out the view commands that sort the class, change what the grids show, pick the term or
 * view, set the zoom and open the guide. Most of them begin alike: any row or column selection is
 * cleared and the open cell edit is stored, and the command stops if that edit is refused.
 * Commands that reorder the class or change its display flags or term then clear the undo step,
 * mark the class modified where the class header changes, and refresh layout, column limit and
 * scroll bars before the repaint.
 */
#include "app/ui/mouse.h"
#include "app/ui/selection.h"
#include "app/ui/view_commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/exchange/exchange_services_win32.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/platform.h"
#include "app/model/recent_lists_win32.h"
#include "app/model/sorting.h"
#include "app/model/student_ids.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/reports/multiple_class_report.h"
#include "app/ui/cell_editor.h"
#include "app/ui/grid_layout.h"
#include "app/ui/grid_paint.h"
#include "app/ui/main_window.h"
#include "app/ui/multiple_class_command.h"
#include "app/ui/undo.h"
#include "app/window_base/dialog_helpers.h"
#include "app/window_base/ui_seams.h"

namespace {

const char RANDOM_IDS_QUESTION[] =
    "This will generate random student IDs for all students, replacing any existing student "
    "IDs.\rAre you sure you want to do this?";
const char RANDOM_IDS_CAPTION[] = "Generate Random IDs";
const char USERS_GUIDE_FILE[] = "Users Guide.pdf";

// The opening of every command here: false when the open edit's text was refused.
bool BeginViewCommand(HWND window)
{
    ClearRowColumnSelection(window);
    // Only a result of 0 lets the command go on; the selection is cleared either way.
    return CommitCellEdit(window, END_STORE) == 0;
}

void RunSort(HWND window, void (*sort)())
{
    if (!BeginViewCommand(window))
        return;
    // The sort moves rows or columns, so an undo step saved by slot would no longer name the same
    // row or column.
    ClearUndo();
    sort();
    RepaintWindow(window);
}

// The ID and name parts of the grid's left column: shown is DISPLAY_SHOW_ID,
// DISPLAY_SHOW_NAME or both.
void ShowColumns(HWND window, uint16_t shown)
{
    if (!BeginViewCommand(window))
        return;
    gClassModified = 1;
    // Both parts are cleared, then the chosen ones are set: with both shown, ShowIdColumn leaves
    // only DISPLAY_SHOW_ID.
    uint16_t flags = gClassHeader.displayFlags & ~(DISPLAY_SHOW_ID | DISPLAY_SHOW_NAME);
    gClassHeader.displayFlags = static_cast<uint16_t>(flags | shown);
    ClearUndo();
    // Layout comes before the scroll bars, since the left column's width changes with the parts
    // shown.
    UpdateViewLayout(window);
    UpdateScrollBarsAndRepaint(window);
}

bool IsGridView(int view)
{
    return view == VIEW_GRADEBOOK || view == VIEW_ATTENDANCE;
}

}  // namespace

void SortStudentsById(HWND window)
{
    // The argument resolves to the sort that takes no arguments, because RunSort's parameter type
    // is void (*)(); this command does not call itself.
    RunSort(window, SortStudentsById);
}

void SortStudentsByName(HWND window)
{
    RunSort(window, SortStudentsByName);
}

void SortStudentsByGrade(HWND window)
{
    RunSort(window, SortStudentsByGrade);
}

void SortAssignmentsByDate(HWND window)
{
    RunSort(window, SortAssignmentsByDate);
}

void SortAssignmentsByName(HWND window)
{
    RunSort(window, SortAssignmentsByName);
}

void SortAssignmentsByCategory(HWND window)
{
    RunSort(window, SortAssignmentsByCategory);
}

void GenerateRandomIds(HWND window)
{
    if (!BeginViewCommand(window))
        return;
    if (CurrentPlatform().ShowMessageBox(window, RANDOM_IDS_QUESTION, RANDOM_IDS_CAPTION,
                                         MSGBOX_YESNO | MSGBOX_ICONEXCLAMATION) != ANSWER_YES)
        return;
    // Reached only after a Yes, so answering No keeps the undo step.
    ClearUndo();
    GenerateStudentIds(rand);
    RepaintWindow(window);
    gClassModified = 1;
}

void ShowIdColumn(HWND window)
{
    ShowColumns(window, DISPLAY_SHOW_ID);
}

void ShowNameColumn(HWND window)
{
    ShowColumns(window, DISPLAY_SHOW_NAME);
}

void ShowNameAndIdColumns(HWND window)
{
    ShowColumns(window, DISPLAY_SHOW_ID | DISPLAY_SHOW_NAME);
}

void ToggleHideNonClassDays(HWND window)
{
    if (!BeginViewCommand(window))
        return;
    gClassModified = 1;
    gClassHeader.displayFlags ^= DISPLAY_HIDE_NONCLASS_DAYS;
    ClearUndo();
    // Hiding or showing non-class days changes how many columns the grid has.
    UpdateGridColumnLimit(window);
    RepaintWindow(window);
}

int LastSelectableTerm()
{
    // In the multiple-class report the report's own last term limits the choice, not the class
    // header's.
    if (gViewMode == VIEW_MULTIPLE_CLASS_REPORT)
        return gMultiReportOptions.reportLastTermIndex;
    return gClassHeader.lastTermIndex;
}

void SelectTerm(HWND window, int term)
{
    // A term past the layout shown is no term of it (its menu item is grayed).
    if (!IsTermIndex(term) || term > LastSelectableTerm())
        return;
    if (gViewMode == VIEW_MULTIPLE_CLASS_REPORT) {
        // The report changes only the term shown: no edit is stored, nothing is marked modified
        // and the undo step stays.
        gCurrentTerm = static_cast<int16_t>(term);
        RepaintWindow(window);
        return;
    }
    if (!BeginViewCommand(window))
        return;
    CopyCategoriesFromPreviousTerm(term);
    ClearUndo();
    // The term is kept in the high byte of the display flags; the low byte is unchanged. Term 2
    // with flags 0x0105 gives 0x0205.
    gClassHeader.displayFlags =
        static_cast<uint16_t>((gClassHeader.displayFlags & 0x00FF) | (term << 8));
    gCurrentTerm = static_cast<int16_t>(term);
    gClassModified = 1;
    RecomputeAllGrades();
    if (IsGridView(gViewMode)) {
        UpdateGridColumnLimit(window);
        // Passes 0 here, as SetViewMode does when it switches between the two grid views.
        ScrollToTodayColumn(0);
    } else {
        ResetScrollPosition();
    }
    // The bars take the first row and column just chosen: the next scroll step starts from
    // what the grid shows.
    UpdateScrollBarsAndRepaint(window);
}

void SetViewMode(HWND window, int view)
{
    if (!BeginViewCommand(window))
        return;
    // Counted once the open edit is stored: a code just typed is one of the days.
    if (view == VIEW_ATTENDANCE_TOTALS)
        TallyAttendanceCodes();
    ClearUndo();
    // True only when going from the gradebook to attendance or back.
    bool keepRow = IsGridView(gViewMode) && IsGridView(view) && view != gViewMode;
    // Taken before gViewMode is overwritten on the next line.
    bool leavingReport = gViewMode == VIEW_MULTIPLE_CLASS_REPORT;
    gViewMode = static_cast<ViewMode>(view);
    if (leavingReport)
        LeaveMultipleClassReport(window);
    // Laid out before the grid's ranges are taken: today's column is placed within them.
    if (IsGridView(view)) {
        RefreshCursor(window);
        UpdateViewLayout(window);
        UpdateGridColumnLimit(window);
        ScrollToTodayColumn(keepRow ? 0 : 1);
    } else {
        ResetScrollPosition();
        if (view == VIEW_SEATING_CHART)
            RefreshCursor(window);
        UpdateViewLayout(window);
    }
    UpdateScrollBarsAndRepaint(window);
    if (leavingReport)
        CheckHotSyncRegistration(window);
}

void SetZoomLevel(HWND window, int zoom)
{
    if (!BeginViewCommand(window))
        return;
    // Zoom leaves the class and the undo step alone; the screen fonts are rebuilt at the new
    // level.
    gZoomLevel = static_cast<uint32_t>(zoom);
    CreateScreenFonts(window);
    UpdateScrollBarsAndRepaint(window);
}

void OpenUsersGuide(HWND window)
{
    // The guide lies beside the program itself, never in the current folder.
    char path[MAX_PATH];
    DWORD error = GetProgramFilePath(path, USERS_GUIDE_FILE);
    // A nonzero error means the path could not be made, and the shell is never called.
    if (error != 0) {
        ShowSystemError(window, error, "Tallowbrook Users Guide");
        return;
    }
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    // The shell shows no error dialog of its own; the result of OpenWithShell is not checked.
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.hwnd = window;
    info.lpFile = path;
    info.nShow = SW_SHOWMAXIMIZED;
    CurrentUiSeams().OpenWithShell(&info);
}

void OfferMoveToTodaysTerm(HWND window)
{
    int term = FindTermHoldingToday();
    // Nothing is asked when no term holds today or the class is already in it.
    if (term < 0 || term == gCurrentTerm)
        return;
    const char* current = gTermNames[CurrentTerm()];
    const char* today = gTermNames[term];
    char question[256];
    // Each name is cut to 21 characters, the length a 22-byte term name holds.
    snprintf(question, sizeof question,
             "This class is currently in %.21s, but according to the school year options\nfor "
             "this class, today is in %.21s. Move into %.21s?",
             current, today, today);
    char caption[48];
    snprintf(caption, sizeof caption, "Move into %.21s?", today);
    // A Yes goes through SelectTerm, which stores the open edit, clears the undo step and marks
    // the class modified.
    if (CurrentPlatform().ShowMessageBox(window, question, caption,
                                         MSGBOX_YESNO | MSGBOX_ICONEXCLAMATION) == ANSWER_YES)
        SelectTerm(window, term);
}
