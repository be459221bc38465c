/*
 * Runs the Assign Seats dialog and applies its result. SeatingDlgProc hands the dialog to
 * HandleDialogMessage with three callbacks: InitSeatingDialog fills the fields,
 * UpdateSeatingChoices follows the Assign box, and StoreSeatingOptions checks the size and writes
 * both the options and the size into the globals. AssignSeats then snapshots the old chart for
 * undo and calls ArrangeSeats.
 */
#include "app/ui/seating_dialog.h"

#include <cstdio>

#include "app/model/class_tables.h"
#include "app/resources/resource.h"
#include "app/ui/grid_layout.h"
#include "app/ui/grid_paint.h"
#include "app/ui/main_window.h"
#include "app/ui/seating_chart.h"
#include "app/ui/undo.h"

// Pairs each control with its help topic; the {0, 0} entry ends the table.
const HelpTopicMap SEATING_HELP_TOPICS[] = {
    {IDC_SEATING_ASSIGN, 742}, {IDC_SEATING_ROWS_LABEL, 740}, {IDC_SEATING_ROWS, 740},
    {IDC_SEATING_COLUMNS_LABEL, 741}, {IDC_SEATING_COLUMNS, 741},
    {IDC_SEATING_ALPHABETICAL, 743}, {IDC_SEATING_RANDOM, 744}, {IDOK, 745},
    {IDCANCEL, 746}, {0, 0}};

namespace {

const char TITLE[] = "Assign Seats";

// A count of 1 to maximum typed into the field; 0 when the text is no such number.
int ReadSeatCount(HWND dialog, int field, int maximum)
{
    BOOL number = FALSE;
    // GetDlgItemInt is asked for an unsigned value, so a minus sign or trailing text fails the
    // read: "0", "-3" and "12a" all give 0.
    UINT count = GetDlgItemInt(dialog, field, &number, FALSE);
    if (!number || count < 1 || count > static_cast<UINT>(maximum))
        return 0;
    return static_cast<int>(count);
}

// Seats of a chart of the given size, from the top left of the current one, that can take
// a student.
int CountAssignableSeats(int rows, int columns)
{
    int count = 0;
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < columns; c++) {
            // The seats are read from the current chart at the new size, so seats beyond the old
            // size count with whatever value they already hold.
            int16_t seat = gSeatingChart.seat[r][c];
            if (seat != SEAT_UNAVAILABLE && seat != SEAT_HIDDEN)
                count++;
        }
    }
    return count;
}

// OK: the size is checked before anything is stored; true when the dialog may end.
bool StoreSeatingOptions(HWND dialog)
{
    char text[96];
    int rows = ReadSeatCount(dialog, IDC_SEATING_ROWS, MAX_SEAT_ROWS);
    if (rows == 0) {
        snprintf(text, sizeof text, "The number of rows must be between 1 and %i.",
                 MAX_SEAT_ROWS);
        RefuseDlgField(dialog, text, TITLE, IDC_SEATING_ROWS);
        return false;
    }
    int columns = ReadSeatCount(dialog, IDC_SEATING_COLUMNS, MAX_SEAT_COLUMNS);
    if (columns == 0) {
        snprintf(text, sizeof text, "The number of columns must be between 1 and %i.",
                 MAX_SEAT_COLUMNS);
        RefuseDlgField(dialog, text, TITLE, IDC_SEATING_COLUMNS);
        return false;
    }
    int students = CountStudents();
    // There are two checks, in order: the raw number of seats first, then the seats not marked
    // unavailable or hidden. With 5 rows, 6 columns and 28 students the first check passes with
    // 30, but three unavailable seats leave 27 and the size is refused.
    if (rows * columns < students) {
        RefuseDlgField(dialog,
                       "The number of rows and columns in your seating chart does not provide "
                       "enough seats for all of the students in this class.",
                       TITLE, IDC_SEATING_ROWS);
        return false;
    }
    if (CountAssignableSeats(rows, columns) < students) {
        RefuseDlgField(dialog,
                       "The number of seats in your seating chart does not provide enough "
                       "seats for all of the students in this class.",
                       TITLE, IDC_SEATING_ROWS);
        return false;
    }
    // Reached only when every check has passed, so a refused size leaves both the options and the
    // chart untouched.
    gAssignSeats = static_cast<uint32_t>(IsDlgItemChecked(dialog, IDC_SEATING_ASSIGN));
    gSeatsAlphabetical = static_cast<uint32_t>(IsDlgItemChecked(dialog, IDC_SEATING_ALPHABETICAL));
    gSeatsRandom = static_cast<uint32_t>(IsDlgItemChecked(dialog, IDC_SEATING_RANDOM));
    gSeatingChart.rows = static_cast<uint16_t>(rows);
    gSeatingChart.columns = static_cast<uint16_t>(columns);
    return true;
}

void InitSeatingDialog(HWND dialog, LPARAM)
{
    // The options are reset each time the dialog opens: Assign and Random are checked, and
    // Alphabetical is not.
    SetDlgItemCheck(dialog, IDC_SEATING_ASSIGN, BST_CHECKED);
    EnableDlgItem(dialog, IDC_SEATING_ALPHABETICAL);
    EnableDlgItem(dialog, IDC_SEATING_RANDOM);
    SetDlgItemCheck(dialog, IDC_SEATING_ALPHABETICAL, BST_UNCHECKED);
    SetDlgItemCheck(dialog, IDC_SEATING_RANDOM, BST_CHECKED);
    SetDlgItemInt(dialog, IDC_SEATING_ROWS, gSeatingChart.rows, FALSE);
    SetDlgItemInt(dialog, IDC_SEATING_COLUMNS, gSeatingChart.columns, FALSE);
    FocusDlgItemSelectAll(dialog, IDC_SEATING_ROWS);
}

// Any other command: the two ways of seating are offered while Assign is checked.
void UpdateSeatingChoices(HWND dialog, WPARAM)
{
    if (IsDlgItemChecked(dialog, IDC_SEATING_ASSIGN)) {
        EnableDlgItem(dialog, IDC_SEATING_ALPHABETICAL);
        EnableDlgItem(dialog, IDC_SEATING_RANDOM);
    } else {
        DisableDlgItem(dialog, IDC_SEATING_ALPHABETICAL);
        DisableDlgItem(dialog, IDC_SEATING_RANDOM);
    }
}

}  // namespace

INT_PTR CALLBACK SeatingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Static, so the form is built once and serves every call.
    static const DialogForm FORM = {SEATING_HELP_TOPICS, InitSeatingDialog, StoreSeatingOptions,
                                    UpdateSeatingChoices};
    return HandleDialogMessage(FORM, dialog, message, wParam, lParam);
}

void AssignSeats(HWND window)
{
    uint16_t oldRows = gSeatingChart.rows;
    uint16_t oldColumns = gSeatingChart.columns;
    // Any result but 1 leaves the chart, the options and the undo state as they were.
    if (DialogBoxParamA(gAppInstance, "SEATING", window, SeatingDlgProc, 0) != 1)
        return;
    // The dialog has stored the new size; the undo step keeps the chart as it was before.
    uint16_t newRows = gSeatingChart.rows;
    uint16_t newColumns = gSeatingChart.columns;
    // The old size is put back for SaveUndoSeating and the new one restored after it, so the undo
    // step holds the chart as it was before the change.
    gSeatingChart.rows = oldRows;
    gSeatingChart.columns = oldColumns;
    SaveUndoSeating();
    gSeatingChart.rows = newRows;
    gSeatingChart.columns = newColumns;
    ArrangeSeats();
    gClassModified = 1;
    UpdateScrollBarsAndRepaint(window);
}
