// File > Import: the IMPORT dialog that chooses what to read and the format, the open-file
// dialog, and the import of a text file named on the command line. The reading itself is
// text_import.cpp.
#include "app/exchange/text_import_dialog_win32.h"

#include <commdlg.h>

#include <cstddef>
#include <cstring>

#include "app/exchange/exchange_services_win32.h"
#include "app/exchange/text_import.h"
#include "app/model/document_names.h"
#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"
#include "app/resources/resource.h"
#include "app/window_base/ui_seams.h"
#include "app/window_base/window_services.h"

// The open-file record, zeroed and filled once by InitImportOptions; ImportText sets its filter
// index, flags and initial folder again before each dialog. Its lpstrFile is gImportPath, so the
// chosen file lands where ImportTextFile reads it.
OPENFILENAMEA gImportFileDialog;

// Each control of the IMPORT dialog paired with its help topic; the {0, 0} pair ends the table.
const HelpTopicMap IMPORT_HELP_TOPICS[] = {
    {IDC_IMPORT_NAMES, 420},      {IDC_IMPORT_IDS, 421},
    {IDC_IMPORT_COMMENTS, 423},   {IDC_IMPORT_EMAIL, 422},
    {IDC_IMPORT_DATES, 424},      {IDC_IMPORT_ASSIGNMENT_NAMES, 425},
    {IDC_IMPORT_CATEGORIES, 426}, {IDC_IMPORT_POINTS, 427},
    {IDC_IMPORT_SCORES, 428},     {IDC_IMPORT_ATTENDANCE, 429},
    {IDC_IMPORT_FORMAT, 430},     {IDOK, 431},
    {IDCANCEL, 432},              {0, 0}};

namespace {

// The record size that every system version's file dialogs accept.
const DWORD IMPORT_DIALOG_SIZE = offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR);
#ifndef _WIN64
// On 32-bit builds the record, cut just after lpTemplateName, must come to 76 bytes; the 64-bit
// layout is larger and is not checked.
static_assert(IMPORT_DIALOG_SIZE == 76, "OPENFILENAME up to the template");
#endif

// Pairs of description and pattern, each ending in a zero byte; the literal's own terminator
// closes the list. Filter 1 is text and filter 2 is CSV, which ImportText relies on when it picks
// the filter index.
const char IMPORT_FILTER[] =
    "Text files (*.txt)\0*.txt\0CSV files (*.csv)\0*.csv\0All files (*.*)\0*.*\0";
// The most the open-file dialog may write into gImportPath, which is declared with 260 bytes.
const DWORD IMPORT_PATH_SIZE = 256;
char gImportFileTitle[64];

// Each option with its check box.
struct ImportOptionControl {
    uint32_t* option;
    int control;
};
// The only list of options and their check boxes, used both to fill the dialog and to read it, so
// the two stay in step. The format is left out because it is a combo box, not a check box.
const ImportOptionControl OPTION_CONTROLS[] = {
    {&gImportStudentIds, IDC_IMPORT_IDS},
    {&gImportStudentNames, IDC_IMPORT_NAMES},
    {&gImportComments, IDC_IMPORT_COMMENTS},
    {&gImportEmail, IDC_IMPORT_EMAIL},
    {&gImportDates, IDC_IMPORT_DATES},
    {&gImportAssignmentNames, IDC_IMPORT_ASSIGNMENT_NAMES},
    {&gImportCategories, IDC_IMPORT_CATEGORIES},
    {&gImportPoints, IDC_IMPORT_POINTS},
    {&gImportScores, IDC_IMPORT_SCORES},
    {&gImportAttendance, IDC_IMPORT_ATTENDANCE},
};

void InitImportDialog(HWND dialog, LPARAM)
{
    for (const ImportOptionControl& entry : OPTION_CONTROLS)
        SetDlgItemCheck(dialog, entry.control, *entry.option ? 1 : 0);
    AddDlgComboString(dialog, IDC_IMPORT_FORMAT, "Import tab delimited text");
    AddDlgComboString(dialog, IDC_IMPORT_FORMAT, "Import comma separated values");
    // The combo's entries were added tab first, then comma, so an entry's index equals the format
    // constant.
    SetDlgComboSel(dialog, IDC_IMPORT_FORMAT, static_cast<int>(gImportFormat));
}

void ReadImportOptions(HWND dialog)
{
    for (const ImportOptionControl& entry : OPTION_CONTROLS)
        *entry.option = IsDlgItemChecked(dialog, entry.control) ? 1 : 0;
    // Only entry 1 gives comma-separated; any other selection, including none, gives
    // tab-delimited.
    gImportFormat = GetDlgComboSel(dialog, IDC_IMPORT_FORMAT) == 1 ? IMPORT_COMMA_SEPARATED
                                                                   : IMPORT_TAB_DELIMITED;
}

// The options are stored only after the check passes, so a refused choice leaves the previous
// run's options in the globals.
bool OnImportOk(HWND dialog)
{
    if (!ValidateImportOptions(dialog))
        return false;
    ReadImportOptions(dialog);
    return true;
}

}  // namespace

int ValidateImportOptions(HWND dialog)
{
    // The boxes are read straight from the dialog because the globals are not updated until OK
    // passes.
    ImportChoices choices;
    choices.studentIds = IsDlgItemChecked(dialog, IDC_IMPORT_IDS) != 0;
    choices.studentNames = IsDlgItemChecked(dialog, IDC_IMPORT_NAMES) != 0;
    choices.comments = IsDlgItemChecked(dialog, IDC_IMPORT_COMMENTS) != 0;
    choices.email = IsDlgItemChecked(dialog, IDC_IMPORT_EMAIL) != 0;
    choices.dates = IsDlgItemChecked(dialog, IDC_IMPORT_DATES) != 0;
    choices.assignmentNames = IsDlgItemChecked(dialog, IDC_IMPORT_ASSIGNMENT_NAMES) != 0;
    choices.categories = IsDlgItemChecked(dialog, IDC_IMPORT_CATEGORIES) != 0;
    choices.points = IsDlgItemChecked(dialog, IDC_IMPORT_POINTS) != 0;
    choices.scores = IsDlgItemChecked(dialog, IDC_IMPORT_SCORES) != 0;
    choices.attendance = IsDlgItemChecked(dialog, IDC_IMPORT_ATTENDANCE) != 0;
    const char* refusal = FindImportConflict(choices);
    if (refusal == nullptr)
        return 1;
    CurrentPlatform().ShowMessageBox(dialog, refusal, "Import", MSGBOX_ICONSTOP);
    return 0;
}

INT_PTR CALLBACK ImportDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DialogForm FORM = {IMPORT_HELP_TOPICS, InitImportDialog, OnImportOk, nullptr};
    return HandleDialogMessage(FORM, dialog, message, wParam, lParam);
}

void InitImportOptions(HWND window)
{
    SetImportDefaults();
    // Zeroing first leaves every field not set below empty, including flags and the template.
    memset(&gImportFileDialog, 0, sizeof gImportFileDialog);
    gImportFileDialog.lStructSize = IMPORT_DIALOG_SIZE;
    gImportFileDialog.hwndOwner = window;
    gImportFileDialog.lpstrFilter = IMPORT_FILTER;
    gImportFileDialog.lpstrFile = gImportPath;
    gImportFileDialog.nMaxFile = IMPORT_PATH_SIZE;
    gImportFileDialog.lpstrFileTitle = gImportFileTitle;
    gImportFileDialog.nMaxFileTitle = sizeof gImportFileTitle;
    gImportFileDialog.lpstrDefExt = "txt";
}

void ImportText(HWND window)
{
    WindowServices& services = CurrentWindowServices();
    services.ClearSelection(window);
    // A nonzero result means the pending cell edit did not commit; the command stops before any
    // dialog opens.
    if (services.CommitCellEdit(window) != 0)
        return;
    if (DialogBoxParamA(gAppInstance, "IMPORT", window, ImportDlgProc, 0) != IDOK)
        return;

    // The filter index counts from 1: a comma-separated import opens on CSV files (2), a
    // tab-delimited one on text files (1).
    gImportFileDialog.nFilterIndex = gImportFormat == IMPORT_COMMA_SEPARATED ? 2 : 1;
    gImportFileDialog.Flags = OFN_FILEMUSTEXIST;
    gImportFileDialog.lpstrInitialDir = gDocumentsFolder;
    // Emptied so that the dialog opens with no file name filled in.
    gImportPath[0] = 0;
    if (!CurrentUiSeams().ShowOpenFileDialog(&gImportFileDialog))
        return;
    gDocumentsFolder[0] = 0;

    // Undo is cleared only when the import succeeds (0); on 1 the class is unchanged. The recount
    // and repaint run in both cases.
    if (ImportTextFile(window) == 0)
        services.ClearUndo();
    RecountScoresAndGrades();
    services.UpdateLayout(window);
    services.Repaint(window);
}

void ImportTextFileByPath(HWND window, const char* path)
{
    // Neither dialog is shown: the defaults (names) plus student IDs, so each row must fit a
    // student by both ID and name. The result is not checked, and no recount or repaint follows
    // here.
    SetImportDefaults();
    gImportStudentIds = 1;
    CopyStringSafe(gImportPath, path);
    ImportTextFile(window);
}
