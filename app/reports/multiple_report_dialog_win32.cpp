/*
 * Runs the MULTIPLE dialog. EditMultipleReportOptions saves an undo step and opens the dialog
 * through MultipleDlgProc, which passes every message to HandleDialogMessage with a form made of
 * the help topics, an init handler and an OK handler. Init copies gMultiReportOptions and
 * gReportScale into the controls. OK checks the scale first and reads the controls back only when
 * the scale is accepted, so a refused scale changes no option. One table of check boxes drives
 * both the copy into the dialog and the copy back.
 */
#include "app/reports/multiple_report_dialog_win32.h"

#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/reports/multiple_class_report.h"
#include "app/reports/page_setup.h"
#include "app/reports/report_options_dialog_win32.h"
#include "app/resources/resource.h"
#include "app/window_base/window_services.h"

// Help topic number for each control; the {0, 0} entry ends the list.
const HelpTopicMap MULTIPLE_HELP_TOPICS[] = {
    {IDC_MULTIPLE_SCHOOL, 240}, {IDC_MULTIPLE_ALL_TERMS, 241}, {IDC_MULTIPLE_SEMESTER, 242},
    {IDC_MULTIPLE_YEAR, 243}, {IDC_MULTIPLE_ATTENDANCE, 244}, {IDC_MULTIPLE_MISSING, 245},
    {IDC_MULTIPLE_SUMMARY, 246}, {IDC_MULTIPLE_COMMENTS, 247}, {IDC_MULTIPLE_SIGNATURE, 248},
    {IDC_MULTIPLE_SCALE, 249}, {0, 0}};

namespace {

// The check boxes and the switch each one sets.
struct SwitchBox {
    int id;
    uint32_t MultiReportOptions::*field;
};
// Both InitMultipleDialog and ReadMultipleReportOptions walk this table, so a box added here is
// both shown and saved; each switch is stored as 1 or 0.
const SwitchBox SWITCH_BOXES[] = {
    {IDC_MULTIPLE_ALL_TERMS, &MultiReportOptions::showAllTerms},
    {IDC_MULTIPLE_SEMESTER, &MultiReportOptions::showSemester},
    {IDC_MULTIPLE_YEAR, &MultiReportOptions::showYear},
    {IDC_MULTIPLE_ATTENDANCE, &MultiReportOptions::showAttendance},
    {IDC_MULTIPLE_MISSING, &MultiReportOptions::showMissing},
    {IDC_MULTIPLE_SUMMARY, &MultiReportOptions::showSummary},
    {IDC_MULTIPLE_COMMENTS, &MultiReportOptions::showComments},
    {IDC_MULTIPLE_SIGNATURE, &MultiReportOptions::showSignature},
};

void InitMultipleDialog(HWND dialog)
{
    const MultiReportOptions& options = gMultiReportOptions;
    // Leaves room for the terminating null, so typed text always fits in schoolName.
    SendDlgItemMessageA(dialog, IDC_MULTIPLE_SCHOOL, EM_LIMITTEXT,
                        sizeof options.schoolName - 1, 0);
    SetDlgItemTextA(dialog, IDC_MULTIPLE_SCHOOL, options.schoolName);
    for (const SwitchBox& box : SWITCH_BOXES)
        SetDlgItemCheck(dialog, box.id, options.*box.field ? BST_CHECKED : BST_UNCHECKED);
    // The report's own layout: the tables may hold a class that was left out of it.
    int layout = options.reportLastTermIndex;
    // Both boxes are enabled first and then turned off by layout: one term disables both the
    // all-terms box and the semester box; semesters and trimesters disable only the semester box.
    EnableDlgItem(dialog, IDC_MULTIPLE_ALL_TERMS);
    EnableDlgItem(dialog, IDC_MULTIPLE_SEMESTER);
    if (layout == LAYOUT_ONE_TERM) {
        DisableDlgItem(dialog, IDC_MULTIPLE_ALL_TERMS);
        DisableDlgItem(dialog, IDC_MULTIPLE_SEMESTER);
    } else if (layout == LAYOUT_SEMESTERS || layout == LAYOUT_TRIMESTERS) {
        DisableDlgItem(dialog, IDC_MULTIPLE_SEMESTER);
    }
    SetDlgItemInt(dialog, IDC_MULTIPLE_SCALE, gReportScale, FALSE);
    FocusDlgItemSelectAll(dialog, IDC_MULTIPLE_SCHOOL);
}

bool OnMultipleOk(HWND dialog)
{
    // A refused scale returns false before any control is read, so every option keeps its value.
    unsigned scale = ValidateMultipleReportScale(dialog);
    if (scale == 0)
        return false;
    ReadMultipleReportOptions(dialog, scale);
    return true;
}

}  // namespace

void EditMultipleReportOptions(HWND window)
{
    WindowServices& services = CurrentWindowServices();
    services.ClearSelection(window);
    // A nonzero result from committing the cell being edited ends the command before the undo step
    // is saved or the dialog opens.
    if (services.CommitCellEdit(window) != 0)
        return;
    // Taken also when the dialog is then cancelled.
    services.SaveUndoOptions();
    DialogBoxParamA(gAppInstance, "MULTIPLE", window, MultipleDlgProc, 0);
}

INT_PTR CALLBACK MultipleDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DialogForm FORM = {
        MULTIPLE_HELP_TOPICS, [](HWND d, LPARAM) { InitMultipleDialog(d); }, OnMultipleOk,
        nullptr};
    return HandleDialogMessage(FORM, dialog, message, wParam, lParam);
}

unsigned ValidateMultipleReportScale(HWND dialog)
{
    return ValidateScaleField(dialog, IDC_MULTIPLE_SCALE);
}

void ReadMultipleReportOptions(HWND dialog, unsigned scale)
{
    MultiReportOptions& options = gMultiReportOptions;
    // The text is read into a buffer the size of schoolName and trimmed of white space before it
    // is stored.
    char school[sizeof options.schoolName] = "";
    GetDlgItemTextA(dialog, IDC_MULTIPLE_SCHOOL, school, sizeof school);
    TrimWhiteSpace(school);
    CopyStringSafe(options.schoolName, school);
    for (const SwitchBox& box : SWITCH_BOXES)
        options.*box.field = IsDlgItemChecked(dialog, box.id) ? 1 : 0;
    // The report's own page set-up: nothing of it goes into the class the tables hold.
    gReportScale = scale;
    // The scale is kept in two places: gReportScale and the report's own page settings, where it
    // is narrowed to 16 bits.
    gMultiReportPageSettings.scale = static_cast<uint16_t>(scale);
}
