/*
 * Runs Report Options for the current class. EditReportOptions either opens the multiple-class
 * report's own options, or commits any cell edit, saves an undo step and shows the REPORTS dialog
 * through HandleDialogMessage. InitReportsDialog greys the boxes the class's term layout cannot
 * use and checks each box from gReportOptions. On OK the scale is validated before
 * ReadReportOptions writes every listed box's bit back and stores the scale in both gReportScale
 * and gPageSettings. Bits not in OPTION_BOXES are never touched.
 */
#include "app/reports/report_options_dialog_win32.h"

#include "app/model/class_tables.h"
#include "app/model/view_mode.h"
#include "app/reports/page_setup.h"
#include "app/reports/report_stats.h"
#include "app/reports/multiple_report_dialog_win32.h"
#include "app/resources/resource.h"
#include "app/window_base/window_services.h"

// Maps each control to its help topic; the {0, 0} entry ends the list.
const HelpTopicMap REPORTS_HELP_TOPICS[] = {
    {IDC_REPORT_CLASS_GRADES_GROUP, 200}, {IDC_REPORT_ALL_TERMS, 201},
    {IDC_REPORT_SEMESTER, 202}, {IDC_REPORT_YEAR, 203}, {IDC_REPORT_CLASS_BREAKDOWN, 204},
    {IDC_REPORT_STUDENT_SCORES_GROUP, 210}, {IDC_REPORT_GRADES_SUMMARY, 212},
    {IDC_REPORT_CATEGORY_SUMMARY, 213}, {IDC_REPORT_ATTENDANCE_TOTALS, 214},
    {IDC_REPORT_SIGNATURE, 215}, {IDC_REPORT_ASSIGNMENT_SCORES_GROUP, 220},
    {IDC_REPORT_ASSIGNMENT_BREAKDOWN, 221}, {IDC_REPORT_STATISTICS, 222},
    {IDC_REPORT_MISSING_GROUP, 225}, {IDC_REPORT_ALL_STUDENTS, 226},
    {IDC_REPORT_ONE_PER_PAGE, 227}, {IDC_REPORT_PRINTING_GROUP, 230}, {IDC_REPORT_SCALE, 231},
    {IDC_REPORT_SCALE_LABEL, 232}, {IDC_REPORT_SCALE_UNIT, 233}, {0, 0}};

namespace {

const char TITLE[] = "Report Options";

// The check boxes and the report switch each one sets. Bits 0x0010, 0x0100 and 0x0200 are
// on no box and stay as they are; 0x1000 belongs to the Student Comments dialog.
struct OptionBox {
    int id;
    uint16_t bit;
};
// One bit per box. Both InitReportsDialog and ReadReportOptions walk this table, so a new box
// needs only a row here.
const OptionBox OPTION_BOXES[] = {
    {IDC_REPORT_ALL_TERMS, REPORT_ALL_TERM_GRADES},
    {IDC_REPORT_SEMESTER, REPORT_SEMESTER_GRADES},
    {IDC_REPORT_YEAR, REPORT_YEAR_GRADE},
    {IDC_REPORT_CLASS_BREAKDOWN, REPORT_CLASS_BREAKDOWN},
    {IDC_REPORT_GRADES_SUMMARY, REPORT_GRADES_SUMMARY},
    {IDC_REPORT_CATEGORY_SUMMARY, REPORT_CATEGORY_SUMMARY},
    {IDC_REPORT_ATTENDANCE_TOTALS, REPORT_ATTENDANCE_TOTALS},
    {IDC_REPORT_SIGNATURE, REPORT_SIGNATURE_LINE},
    {IDC_REPORT_ASSIGNMENT_BREAKDOWN, REPORT_ASSIGNMENT_BREAKDOWN},
    {IDC_REPORT_STATISTICS, REPORT_ASSIGNMENT_STATISTICS},
    {IDC_REPORT_ALL_STUDENTS, REPORT_ALL_MISSING_STUDENTS},
    {IDC_REPORT_ONE_PER_PAGE, REPORT_ONE_STUDENT_PER_PAGE},
};

void EnableIf(HWND dialog, int id, bool enable)
{
    if (enable)
        EnableDlgItem(dialog, id);
    else
        DisableDlgItem(dialog, id);
}

}  // namespace

void EditReportOptions(HWND window)
{
    WindowServices& services = CurrentWindowServices();
    // This branch skips the cell commit and the undo step, but still reaches the relayout below.
    if (gViewMode == VIEW_MULTIPLE_CLASS_REPORT) {
        EditMultipleReportOptions(window);
    } else {
        services.ClearSelection(window);
        // A nonzero result from committing the cell edit abandons the command before the undo
        // step, with no relayout or repaint.
        if (services.CommitCellEdit(window) != 0)
            return;
        // Taken also when the dialog is then cancelled.
        services.SaveUndoOptions();
        // The dialog's result is ignored. Options change only through OnReportsOk.
        DialogBoxParamA(gAppInstance, "REPORTS", window, ReportsDlgProc, 0);
    }
    services.UpdateLayout(window);
    services.Repaint(window);
}

INT_PTR CALLBACK ReportsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DialogForm FORM = {
        REPORTS_HELP_TOPICS, [](HWND d, LPARAM) { InitReportsDialog(d); }, OnReportsOk, nullptr};
    return HandleDialogMessage(FORM, dialog, message, wParam, lParam);
}

void InitReportsDialog(HWND dialog)
{
    int layout = gClassHeader.lastTermIndex;
    bool oneTerm = layout == LAYOUT_ONE_TERM;
    EnableIf(dialog, IDC_REPORT_ALL_TERMS, !oneTerm);
    EnableIf(dialog, IDC_REPORT_YEAR, !oneTerm);
    EnableIf(dialog, IDC_REPORT_GRADES_SUMMARY, !oneTerm);
    // With one term, All Terms, Year and Grades Summary are greyed; Semester is enabled only for
    // quarters or six terms. Greyed boxes are still checked from their bits. Because the user
    // cannot toggle them, ReadReportOptions writes those bits back unchanged.
    EnableIf(dialog, IDC_REPORT_SEMESTER, layout == LAYOUT_QUARTERS || layout == LAYOUT_SIX_TERMS);
    for (const OptionBox& box : OPTION_BOXES)
        SetDlgItemCheck(dialog, box.id, (gReportOptions & box.bit) ? BST_CHECKED : BST_UNCHECKED);
    // FALSE writes the value as unsigned.
    SetDlgItemInt(dialog, IDC_REPORT_SCALE, gReportScale, FALSE);
    // Focus starts on the scale with its text selected, so typing replaces it.
    FocusDlgItemSelectAll(dialog, IDC_REPORT_SCALE);
}

unsigned ValidateReportScale(HWND dialog)
{
    return ValidateScaleField(dialog, IDC_REPORT_SCALE);
}

unsigned ValidateScaleField(HWND dialog, int field)
{
    BOOL number = FALSE;
    unsigned scale = GetDlgItemInt(dialog, field, &number, FALSE);
    // Text that is not a number becomes 0, which fails the range test, so "abc" gets the range
    // message.
    if (!number)
        scale = 0;
    if (scale < MIN_REPORT_SCALE || scale > MAX_REPORT_SCALE) {
        RefuseDlgField(dialog, "The scale factor must be between 50 and 150 percent.", TITLE,
                       field);
        // 0 means refused, because no accepted scale is 0.
        return 0;
    }
    // For example, 120 passes in landscape but is refused in portrait.
    if (scale > MAX_PORTRAIT_SCALE && IsPortrait(PageSettingsInUse().orientation)) {
        RefuseDlgField(dialog,
                       "The scale factor may not exceed 115 percent in portrait orientation.",
                       TITLE, field);
        return 0;
    }
    return scale;
}

bool OnReportsOk(HWND dialog)
{
    unsigned scale = ValidateReportScale(dialog);
    // Returning false keeps the dialog open, with the refused field selected.
    if (scale == 0)
        return false;
    ReadReportOptions(dialog, scale);
    return true;
}

void ReadReportOptions(HWND dialog, unsigned scale)
{
    // The class is marked modified on every OK, even when nothing changed.
    gClassModified = 1;
    for (const OptionBox& box : OPTION_BOXES) {
        if (IsDlgItemChecked(dialog, box.id))
            gReportOptions |= box.bit;
        else
            gReportOptions &= static_cast<uint16_t>(~box.bit);
    }
    gReportScale = scale;
    // Copied into the page settings so MeasureReportPage sizes the page with it; values up to 150
    // fit in uint16_t.
    gPageSettings.scale = static_cast<uint16_t>(scale);
}
