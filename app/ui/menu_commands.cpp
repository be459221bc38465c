/*
 * Handles the main window's menus. DispatchMenuCommand maps a WM_COMMAND id to its command, first
 * by id ranges (recent files, terms, views and zoom), then by a switch. UpdateMenuState runs each
 * time a popup opens. For the four top-level menus, matched by position, it sets every item's
 * enabled state, check mark and text from the view mode, selection, cell editor, counts of
 * students and assignments, and the clipboard. Each update first puts its items in a base state
 * and then turns on what applies, so the result never depends on the previous opening.
 */
#include "app/ui/menu_commands.h"

#include <cstdio>
#include <cstring>

#include "app/exchange/exchange_services_win32.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/recent_lists.h"
#include "app/model/text_utils.h"
#include "app/reports/page_setup_win32.h"
#include "app/reports/report_options_dialog_win32.h"
#include "app/resources/resource.h"
#include "app/ui/about_dialog.h"
#include "app/ui/cell_editor.h"
#include "app/ui/comments_dialogs.h"
#include "app/ui/curve_dialog.h"
#include "app/ui/document.h"
#include "app/ui/edit_commands.h"
#include "app/ui/footnotes_dialog.h"
#include "app/ui/main_window.h"
#include "app/ui/options_sheet.h"
#include "app/ui/multiple_class_command.h"
#include "app/ui/printing.h"
#include "app/ui/seating_dialog.h"
#include "app/ui/security_dialog.h"
#include "app/ui/selection.h"
#include "app/ui/undo.h"
#include "app/ui/view_commands.h"
#include "app/window_base/dialog_helpers.h"
#include "app/window_base/ui_seams.h"

// How many recent-file items the File menu holds now; the next rebuild deletes that many.
uint32_t gRecentMenuCount;

namespace {

// Positions in the menu bar, matched against GetSubMenu in UpdateMenuState.
const int FILE_MENU = 0;
const int EDIT_MENU = 1;
const int GRADEBOOK_MENU = 2;
const int REPORTS_MENU = 3;

int RecentFileCount()
{
    // The stored count, clamped to the list's capacity.
    return MinInt(static_cast<int>(gRecentFiles.count), MAX_RECENT_FILES);
}

void EnableItems(HMENU menu, int first, int last, bool enable)
{
    // first and last are command ids, both inclusive, so each range passed in must be a run of
    // consecutive ids.
    for (int id = first; id <= last; id++)
        EnableMenuItem(menu, id, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

void CheckItems(HMENU menu, int first, int last, bool check)
{
    for (int id = first; id <= last; id++)
        CheckMenuItem(menu, id, MF_BYCOMMAND | (check ? MF_CHECKED : MF_UNCHECKED));
}

// Changes an item's text and nothing else of its state.
void SetItemText(HMENU menu, int id, const char* text)
{
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    // Only MIIM_STRING is set, so the item's enabled state and check mark are left as they are.
    item.fMask = MIIM_STRING;
    item.dwTypeData = const_cast<char*>(text);
    SetMenuItemInfoA(menu, id, FALSE, &item);
}

const char* FileNameOf(const char* path)
{
    // Only a backslash separates folders here. A path without one is shown whole.
    const char* slash = strrchr(path, '\\');
    return slash != nullptr ? slash + 1 : path;
}

// The foot of the File menu: the recent files between two separators with the command
// that clears them, then Exit.
void RebuildFileMenuFoot(HMENU menu)
{
    // Items are deleted by command id. An id not present in the menu just fails, so the first
    // rebuild needs no special case.
    DeleteMenu(menu, IDM_RECENT_SEPARATOR, MF_BYCOMMAND);
    for (uint32_t i = 0; i < gRecentMenuCount; i++)
        DeleteMenu(menu, IDM_RECENT_FILE + i, MF_BYCOMMAND);
    // Covers every id from the end separator through Exit: the clear command and both separators
    // are removed along with Exit.
    for (int id = IDM_RECENT_END_SEPARATOR; id <= IDM_EXIT; id++)
        DeleteMenu(menu, id, MF_BYCOMMAND);

    int count = RecentFileCount();
    if (count > 0) {
        AppendMenuA(menu, MF_SEPARATOR, IDM_RECENT_SEPARATOR, nullptr);
        for (int i = 0; i < count; i++) {
            char text[300];
            // Entries are numbered from 1. For example, entry 0 at "C:\Classes\Math.gb" shows "1
            // Math.gb"; longer text is cut to fit the 300-byte buffer.
            snprintf(text, sizeof text, "%d %s", i + 1, FileNameOf(gRecentFiles.entries[i].path));
            AppendMenuA(menu, MF_STRING, IDM_RECENT_FILE + i, text);
        }
        AppendMenuA(menu, MF_SEPARATOR, IDM_RECENT_END_SEPARATOR, nullptr);
        AppendMenuA(menu, MF_STRING, IDM_CLEAR_RECENT_FILES, "Clear Recent Files");
    }
    AppendMenuA(menu, MF_SEPARATOR, IDM_EXIT_SEPARATOR, nullptr);
    AppendMenuA(menu, MF_STRING, IDM_EXIT, "E&xit\tCtrl+Q");
    gRecentMenuCount = static_cast<uint32_t>(count);
}

void UpdateFileMenu(HMENU menu)
{
    SetItemText(menu, IDM_HOTSYNC, "Enable HotSync");
    // E-mail items start grayed and are enabled below only when the class has students.
    EnableItems(menu, IDM_EMAIL_STUDENT_SCORES, IDM_EMAIL_MISSING_ASSIGNMENTS, false);
    if (gViewMode == VIEW_MULTIPLE_CLASS_REPORT) {
        // Export to Web stays as it is: it exports the merged classes of the report.
        EnableItems(menu, IDM_SAVE, IDM_EXPORT_TEXT, false);
        EnableItems(menu, IDM_EXPORT_CALVEX, IDM_EXPORT_TEACHERWEB, false);
        EnableItems(menu, IDM_HOTSYNC, IDM_HOTSYNC, false);
    } else {
        EnableItems(menu, IDM_SAVE, IDM_EXPORT_TEACHERWEB, true);
        EnableItems(menu, IDM_HOTSYNC, IDM_HOTSYNC, true);
        // Enabled only outside the multiple-class report and only when the class has at least one
        // student.
        if (CountStudents() > 0)
            EnableItems(menu, IDM_EMAIL_STUDENT_SCORES, IDM_EMAIL_MISSING_ASSIGNMENTS, true);
        if (gHotSyncEnabled)
            SetItemText(menu, IDM_HOTSYNC, "Disable HotSync");
    }
    RebuildFileMenuFoot(menu);
}

void EnableTransferItems(HMENU menu, UINT clipboardFormat)
{
    EnableItems(menu, IDM_CUT, IDM_COPY, true);
    EnableItems(menu, IDM_DELETE, IDM_DELETE, true);
    // Paste for a selected row or column needs the clipboard to hold this program's format for it.
    // A format of 0 never enables Paste.
    if (clipboardFormat != 0 && IsClipboardFormatAvailable(clipboardFormat))
        EnableItems(menu, IDM_PASTE, IDM_PASTE, true);
}

void UpdateEditMenu(HMENU menu)
{
    char text[48];
    GetUndoMenuText(text);
    AppendStringSafe(text, "\tCtrl+Z");
    SetItemText(menu, IDM_UNDO, text);
    // Grayed when nothing can be undone; the text is updated either way.
    EnableItems(menu, IDM_UNDO, IDM_UNDO, gUndo.kind != UNDO_NONE);

    // Cut through Delete start grayed. The editor, student and assignment checks below each enable
    // only what applies to them.
    EnableItems(menu, IDM_CUT, IDM_DELETE, false);
    bool editing = gCellEdit.editorWindow != nullptr;
    if (editing) {
        if (IsClipboardFormatAvailable(CF_TEXT))
            EnableItems(menu, IDM_PASTE, IDM_PASTE, true);
        // EM_GETSEL reports the editor's selection. end > start means some text is selected, which
        // Cut, Copy and Delete need.
        DWORD start = 0, end = 0;
        SendMessageA(gCellEdit.editorWindow, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        if (end > start) {
            EnableItems(menu, IDM_CUT, IDM_COPY, true);
            EnableItems(menu, IDM_DELETE, IDM_DELETE, true);
        }
    }
    if (gSelectedStudent >= 0)
        EnableTransferItems(menu, gStudentClipboardFormat);
    // A selected assignment column counts only in the gradebook view.
    if (gViewMode == VIEW_GRADEBOOK && gSelectedAssignment >= 0)
        EnableTransferItems(menu, gAssignmentClipboardFormat);

    bool inGrid = gViewMode == VIEW_GRADEBOOK || gViewMode == VIEW_ATTENDANCE;
    EnableItems(menu, IDM_FILL_DOWN, IDM_FILL_ACROSS,
                inGrid && editing && gCellEdit.row >= 0 && gCellEdit.column >= 0);

    EnableItems(menu, IDM_CURVE_ASSIGNMENT, IDM_CURVE_ASSIGNMENT,
                gViewMode == VIEW_ASSIGNMENT_SCORES ||
                    (gViewMode == VIEW_GRADEBOOK && gSelectedAssignment >= 0));

    // These items start grayed and are re-enabled below by view and counts.
    EnableItems(menu, IDM_SORT_STUDENTS_BY_ID, IDM_EDIT_EMAIL_ADDRESSES, false);
    EnableItems(menu, IDM_EDIT_GLOBAL_COMMENTS, IDM_GENERATE_RANDOM_IDS, false);
    // The footnotes are the class's: the multiple-class report only read its classes.
    EnableItems(menu, IDM_EDIT_FOOTNOTES, IDM_EDIT_FOOTNOTES,
                gViewMode != VIEW_MULTIPLE_CLASS_REPORT);
    if (gViewMode == VIEW_MULTIPLE_CLASS_REPORT)
        return;
    EnableItems(menu, IDM_EDIT_EMAIL_SERVER, IDM_EDIT_EMAIL_SERVER, true);
    bool students = CountStudents() > 0;
    // Without students only E-mail Server is enabled, besides Footnotes above.
    if (!students)
        return;
    EnableItems(menu, IDM_EDIT_EMAIL_ADDRESSES, IDM_EDIT_EMAIL_ADDRESSES, true);
    EnableItems(menu, IDM_EDIT_GLOBAL_COMMENTS, IDM_EDIT_STUDENT_COMMENTS, true);
    // Random IDs are offered only in the gradebook with the ID column shown.
    if (gViewMode == VIEW_GRADEBOOK && (gClassHeader.displayFlags & DISPLAY_SHOW_ID))
        EnableItems(menu, IDM_GENERATE_RANDOM_IDS, IDM_GENERATE_RANDOM_IDS, true);
    switch (gViewMode) {
    case VIEW_GRADEBOOK:
    case VIEW_ATTENDANCE:
    case VIEW_CLASS_GRADES:
    case VIEW_CLASS_SUMMARY:
    case VIEW_ATTENDANCE_TOTALS:
    case VIEW_ATTENDANCE_SUMMARY:
    case VIEW_ASSIGNMENT_SCORES:
        EnableItems(menu, IDM_SORT_STUDENTS_BY_ID, IDM_SORT_STUDENTS_BY_GRADE, true);
        break;
    default:
        break;
    }
    // Sorting assignments needs at least one assignment and the gradebook or student scores view.
    if (CountAssignments() > 0 &&
        (gViewMode == VIEW_GRADEBOOK || gViewMode == VIEW_STUDENT_SCORES))
        EnableItems(menu, IDM_SORT_ASSIGNMENTS_BY_DATE, IDM_SORT_ASSIGNMENTS_BY_CATEGORY, true);
}

void UpdateGradebookMenu(HMENU menu)
{
    // All three are unchecked first, then at most one is checked.
    CheckItems(menu, IDM_SHOW_ID, IDM_SHOW_NAME_AND_ID, false);
    EnableItems(menu, IDM_GRADEBOOK_OPTIONS, IDM_HIDE_NONCLASS_DAYS, true);
    SetItemText(menu, IDM_HIDE_NONCLASS_DAYS, "Hide Non-Class Days");
    if (gViewMode == VIEW_MULTIPLE_CLASS_REPORT) {
        EnableItems(menu, IDM_GRADEBOOK_OPTIONS, IDM_HIDE_NONCLASS_DAYS, false);
    } else {
        uint16_t shown = gClassHeader.displayFlags & (DISPLAY_SHOW_ID | DISPLAY_SHOW_NAME);
        // Both bits set checks Name and ID. Neither set leaves all three unchecked.
        if (shown == DISPLAY_SHOW_ID)
            CheckItems(menu, IDM_SHOW_ID, IDM_SHOW_ID, true);
        else if (shown == DISPLAY_SHOW_NAME)
            CheckItems(menu, IDM_SHOW_NAME, IDM_SHOW_NAME, true);
        else if (shown != 0)
            CheckItems(menu, IDM_SHOW_NAME_AND_ID, IDM_SHOW_NAME_AND_ID, true);
        if (gClassHeader.displayFlags & DISPLAY_HIDE_NONCLASS_DAYS)
            SetItemText(menu, IDM_HIDE_NONCLASS_DAYS, "Show Non-Class Days");
    }
    for (int term = 0; term < MAX_TERMS; term++) {
        char text[48];
        // For example, term index 1 gets "&", its name, then "\tCtrl+2".
        snprintf(text, sizeof text, "&%s\tCtrl+%d", gTermNames[term], term + 1);
        int id = IDM_TERM_1 + term;
        SetItemText(menu, id, text);
        CheckItems(menu, id, id, term == gCurrentTerm);
        // Terms after LastSelectableTerm are grayed, though their text and check mark are still
        // updated.
        EnableItems(menu, id, id, term <= LastSelectableTerm());
    }
}

void UpdateReportsMenu(HMENU menu)
{
    CheckItems(menu, IDM_VIEW_GRADEBOOK, IDM_ZOOM_LARGE, false);
    CheckItems(menu, IDM_MULTIPLE_CLASS_REPORT, IDM_MULTIPLE_CLASS_REPORT, false);
    // View items sit at IDM_VIEW_GRADEBOOK plus the view mode, so view-mode numbers must follow
    // the item order. The multiple-class report has its own item.
    int viewItem = gViewMode == VIEW_MULTIPLE_CLASS_REPORT ? IDM_MULTIPLE_CLASS_REPORT
                                                           : IDM_VIEW_GRADEBOOK + gViewMode;
    CheckItems(menu, viewItem, viewItem, true);
    // Example: gZoomLevel 5 (ZOOM_MEDIUM) checks IDM_ZOOM_SMALL + 1.
    int zoomItem = IDM_ZOOM_SMALL - ZOOM_SMALL + static_cast<int>(gZoomLevel);
    CheckItems(menu, zoomItem, zoomItem, true);

    EnableItems(menu, IDM_VIEW_GRADEBOOK, IDM_ZOOM_LARGE, true);
    EnableItems(menu, IDM_ASSIGN_SEATS, IDM_ASSIGN_SEATS, false);
    if (gViewMode == VIEW_MULTIPLE_CLASS_REPORT) {
        // The view items are grayed but the zoom items keep the enabled state set above.
        EnableItems(menu, IDM_VIEW_GRADEBOOK, IDM_VIEW_MISSING_ASSIGNMENTS, false);
        return;
    }
    bool students = CountStudents() > 0;
    if (!students)
        EnableItems(menu, IDM_VIEW_CLASS_GRADES, IDM_VIEW_MISSING_ASSIGNMENTS, false);
    if (CountAssignments() == 0)
        EnableItems(menu, IDM_VIEW_ASSIGNMENT_SCORES, IDM_VIEW_ASSIGNMENT_SCORES, false);
    if (gViewMode == VIEW_SEATING_CHART && students)
        EnableItems(menu, IDM_ASSIGN_SEATS, IDM_ASSIGN_SEATS, true);
}

void ShowMainHelp(HWND window)
{
    ShowProgramHelp(window, HH_DISPLAY_TOPIC_COMMAND, 0);
}

}  // namespace

void DispatchMenuCommand(HWND window, LPARAM, WPARAM wParam)
{
    int id = LOWORD(wParam);
    // The upper bound comes from the current list count. The index passed on is 0-based:
    // IDM_RECENT_FILE + 2 opens entry 2.
    if (id >= IDM_RECENT_FILE && id < IDM_RECENT_FILE + RecentFileCount()) {
        OpenRecentFile(window, id - IDM_RECENT_FILE);
        return;
    }
    if (id >= IDM_TERM_1 && id < IDM_TERM_1 + MAX_TERMS) {
        // Example: IDM_TERM_1 + 2 selects term index 2.
        SelectTerm(window, id - IDM_TERM_1);
        return;
    }
    if (id >= IDM_VIEW_GRADEBOOK && id <= IDM_VIEW_MISSING_ASSIGNMENTS) {
        // The inverse of the mapping in UpdateReportsMenu: the item's offset is the view mode.
        SetViewMode(window, id - IDM_VIEW_GRADEBOOK);
        return;
    }
    if (id >= IDM_ZOOM_SMALL && id <= IDM_ZOOM_LARGE) {
        // The inverse of the zoom item mapping: IDM_ZOOM_SMALL + 1 sets ZOOM_SMALL + 1.
        SetZoomLevel(window, ZOOM_SMALL + (id - IDM_ZOOM_SMALL));
        return;
    }
    // Ids matched by no range or case do nothing.
    switch (id) {
    case IDM_NEW: NewClass(window); break;
    case IDM_OPEN: OpenClassWithDialog(window); break;
    case IDM_SAVE: SaveClass(window); break;
    case IDM_SAVE_AS: SaveClassAs(window); break;
    case IDM_SAVE_TO_SCHOOLSPEAK: SaveToSchoolSpeak(window); break;
    case IDM_IMPORT: ImportText(window); break;
    case IDM_EXPORT_TEXT: ExportToText(window); break;
    case IDM_EXPORT_WEB: ExportToWeb(window); break;
    case IDM_EXPORT_CALVEX: ExportToCalvex(window); break;
    case IDM_EXPORT_SCHOOLSPEAK: ExportToSchoolSpeak(window); break;
    case IDM_EXPORT_ONLINE_GRADES: ExportToOnlineGrades(window); break;
    case IDM_EXPORT_SCHOOL_CENTER: ExportToSchoolCenter(window); break;
    case IDM_EXPORT_SCHOOLFUSION: ExportToSchoolFusion(window); break;
    case IDM_EXPORT_LESSONVAULT: ExportToLessonvault(window); break;
    case IDM_EXPORT_TEACHERWEB: ExportToTeacherWeb(window); break;
    case IDM_EMAIL_STUDENT_SCORES: EmailReports(window, VIEW_STUDENT_SCORES); break;
    case IDM_EMAIL_STUDENT_SUMMARY: EmailReports(window, VIEW_STUDENT_SUMMARY); break;
    case IDM_EMAIL_STUDENT_ATTENDANCE: EmailReports(window, VIEW_STUDENT_ATTENDANCE); break;
    case IDM_EMAIL_MISSING_ASSIGNMENTS: EmailReports(window, VIEW_MISSING_ASSIGNMENTS); break;
    case IDM_HOTSYNC: ToggleHotSync(window); break;
    case IDM_PRINT: PrintCurrentView(window); break;
    case IDM_PAGE_SETUP: ShowPageSetup(window); break;
    case IDM_CLEAR_RECENT_FILES: ClearRecentFiles(); break;
    case IDM_EXIT: ExitApplication(window); break;
    case IDM_UNDO: UndoLastChange(window); break;
    case IDM_CUT: CutSelection(window); break;
    case IDM_COPY: CopySelection(window); break;
    case IDM_PASTE: PasteSelection(window); break;
    case IDM_DELETE: DeleteSelection(window); break;
    case IDM_FILL_DOWN: FillDown(window); break;
    case IDM_FILL_ACROSS: FillAcross(window); break;
    case IDM_CURVE_ASSIGNMENT: CurveAssignmentCommand(window); break;
    case IDM_SORT_STUDENTS_BY_ID: SortStudentsById(window); break;
    case IDM_SORT_STUDENTS_BY_NAME: SortStudentsByName(window); break;
    case IDM_SORT_STUDENTS_BY_GRADE: SortStudentsByGrade(window); break;
    case IDM_SORT_ASSIGNMENTS_BY_DATE: SortAssignmentsByDate(window); break;
    case IDM_SORT_ASSIGNMENTS_BY_NAME: SortAssignmentsByName(window); break;
    case IDM_SORT_ASSIGNMENTS_BY_CATEGORY: SortAssignmentsByCategory(window); break;
    case IDM_EDIT_EMAIL_SERVER: EditEmailServer(window); break;
    case IDM_EDIT_EMAIL_ADDRESSES: EditEmailAddresses(window); break;
    case IDM_EDIT_FOOTNOTES: EditFootnotes(window); break;
    case IDM_EDIT_GLOBAL_COMMENTS: EditGlobalComments(window); break;
    case IDM_EDIT_STUDENT_COMMENTS: EditStudentComments(window); break;
    case IDM_GENERATE_RANDOM_IDS: GenerateRandomIds(window); break;
    case IDM_GRADEBOOK_OPTIONS: ShowGradebookOptions(window); break;
    case IDM_GRADEBOOK_PASSWORD: EditGradebookPassword(window); break;
    case IDM_SHOW_ID: ShowIdColumn(window); break;
    case IDM_SHOW_NAME: ShowNameColumn(window); break;
    case IDM_SHOW_NAME_AND_ID: ShowNameAndIdColumns(window); break;
    case IDM_HIDE_NONCLASS_DAYS: ToggleHideNonClassDays(window); break;
    case IDM_ASSIGN_SEATS: AssignSeats(window); break;
    case IDM_REPORT_OPTIONS: EditReportOptions(window); break;
    case IDM_MULTIPLE_CLASS_REPORT: OpenMultipleClassReport(window); break;
    case IDM_HELP: ShowMainHelp(window); break;
    case IDM_USERS_GUIDE: OpenUsersGuide(window); break;
    // The About box is modal, and its result is ignored.
    case IDM_ABOUT: DialogBoxParamA(gAppInstance, "ABOUT", window, AboutDlgProc, 0); break;
    }
}

void UpdateMenuState(HWND window, HMENU popup, LPARAM)
{
    HMENU bar = GetMenu(window);
    // Popups are identified by comparing them with the bar's submenus at fixed positions. Other
    // popups, such as context menus, are left unchanged.
    if (popup == GetSubMenu(bar, FILE_MENU))
        UpdateFileMenu(popup);
    else if (popup == GetSubMenu(bar, EDIT_MENU))
        UpdateEditMenu(popup);
    else if (popup == GetSubMenu(bar, GRADEBOOK_MENU))
        UpdateGradebookMenu(popup);
    else if (popup == GetSubMenu(bar, REPORTS_MENU))
        UpdateReportsMenu(popup);
}
