// File > Export to Text with its dialog EXPORT, File > Export to TeacherWeb, and the report
// views' Export item, which saves the shown student's report as an HTML file.
#include "app/exchange/text_export_win32.h"

#include <cstring>

#include "app/exchange/exchange_services_win32.h"
#include "app/exchange/export_writer.h"
#include "app/exchange/page_names.h"
#include "app/exchange/report_file.h"
#include "app/exchange/text_export.h"
#include "app/model/class_tables.h"
#include "app/model/document_names.h"
#include "app/model/grade_engine.h"
#include "app/model/platform.h"
#include "app/model/sorting.h"
#include "app/model/text_utils.h"
#include "app/resources/resource.h"
#include "app/window_base/dialog_helpers.h"
#include "app/window_base/ui_seams.h"
#include "app/window_base/window_services.h"

// Context-help topic of each dialog control, ended by the {0, 0} pair; the format list and OK have
// topics though EXPORT_BOXES does not list them.
const HelpTopicMap EXPORT_HELP_TOPICS[] = {
    {IDC_EXPORT_SCHOOL, 900},           {IDC_EXPORT_SUBJECT, 901},
    {IDC_EXPORT_TERM, 902},             {IDC_EXPORT_TEACHER, 903},
    {IDC_EXPORT_NAMES, 904},            {IDC_EXPORT_IDS, 905},
    {IDC_EXPORT_EMAILS, 906},           {IDC_EXPORT_COMMENTS, 907},
    {IDC_EXPORT_DATES, 908},            {IDC_EXPORT_ASSIGNMENT_NAMES, 909},
    {IDC_EXPORT_CATEGORIES, 910},       {IDC_EXPORT_POINTS, 911},
    {IDC_EXPORT_SCORES, 912},           {IDC_EXPORT_EXAM_PERCENTS, 913},
    {IDC_EXPORT_EXAM_GRADES, 914},      {IDC_EXPORT_TERM_PERCENTS, 915},
    {IDC_EXPORT_TERM_GRADES, 916},      {IDC_EXPORT_SEMESTER_PERCENTS, 917},
    {IDC_EXPORT_SEMESTER_GRADES, 918},  {IDC_EXPORT_YEAR_PERCENTS, 919},
    {IDC_EXPORT_YEAR_GRADES, 920},      {IDC_EXPORT_TARDIES, 921},
    {IDC_EXPORT_ABSENCES, 922},         {IDC_EXPORT_CODES, 923},
    {IDC_EXPORT_FORMAT, 924},           {IDOK, 925},
    {0, 0}};

// Each filter is pairs of description and pattern, each zero-ended; the literal's own terminator
// adds the second zero that ends the list, as the save-file dialog requires.
const char TEXT_FILTER[] = "Text files (*.txt)\0*.txt\0";
const char CSV_FILTER[] = "CSV Files (*.csv)\0*.csv\0";
const char HTML_FILTER[] = "html files (*.html)\0*.html\0";

namespace {

const char TEACHERWEB_TITLE[] = "Export to Teacher Web";
const char NO_ID_FOR_TEACHERWEB[] =
    "One or more students in this class do not have an ID. Those students will not be exported "
    "to Teacher Web.";

// Each check box of the dialog and the switch it shows.
struct ExportBox {
    int id;
    uint32_t ExportSelection::*field;
};
// Pointers to members let one table drive both ways: InitExportDialog checks each box from its
// switch, and SelectionOfBoxes reads each box back into it; studentIdAfterName has no entry, so
// neither touches it.
const ExportBox EXPORT_BOXES[] = {
    {IDC_EXPORT_SCHOOL, &ExportSelection::school},
    {IDC_EXPORT_SUBJECT, &ExportSelection::subject},
    {IDC_EXPORT_TERM, &ExportSelection::term},
    {IDC_EXPORT_TEACHER, &ExportSelection::teacher},
    {IDC_EXPORT_NAMES, &ExportSelection::studentNames},
    {IDC_EXPORT_IDS, &ExportSelection::studentIds},
    {IDC_EXPORT_COMMENTS, &ExportSelection::comments},
    {IDC_EXPORT_EMAILS, &ExportSelection::emailAddresses},
    {IDC_EXPORT_DATES, &ExportSelection::assignmentDates},
    {IDC_EXPORT_ASSIGNMENT_NAMES, &ExportSelection::assignmentNames},
    {IDC_EXPORT_CATEGORIES, &ExportSelection::categories},
    {IDC_EXPORT_POINTS, &ExportSelection::pointsPossible},
    {IDC_EXPORT_SCORES, &ExportSelection::scores},
    {IDC_EXPORT_EXAM_PERCENTS, &ExportSelection::examPercents},
    {IDC_EXPORT_EXAM_GRADES, &ExportSelection::examGrades},
    {IDC_EXPORT_TERM_PERCENTS, &ExportSelection::termPercents},
    {IDC_EXPORT_TERM_GRADES, &ExportSelection::termGrades},
    {IDC_EXPORT_SEMESTER_PERCENTS, &ExportSelection::semesterPercents},
    {IDC_EXPORT_SEMESTER_GRADES, &ExportSelection::semesterGrades},
    {IDC_EXPORT_YEAR_PERCENTS, &ExportSelection::yearPercents},
    {IDC_EXPORT_YEAR_GRADES, &ExportSelection::yearGrades},
    {IDC_EXPORT_TARDIES, &ExportSelection::tardies},
    {IDC_EXPORT_ABSENCES, &ExportSelection::absences},
    {IDC_EXPORT_CODES, &ExportSelection::datesAndCodes},
};

// The list index is the format passed to SetTextExportFormat, so this order must match it: 0 tab,
// 1 quote comma, 2 comma separated.
const char* const FORMAT_NAMES[] = {"Export as tab delimited text", "Export as quote comma format",
                                    "Export as comma separated values"};

// Disables a pair of grade boxes and turns their switches off.
void DisableGradePair(HWND dialog, int percentBox, uint32_t ExportSelection::*percent,
                      uint32_t ExportSelection::*grade)
{
    // The grade box must have the id right after its percent box, since it is reached as
    // percentBox + 1.
    DisableDlgItem(dialog, percentBox);
    DisableDlgItem(dialog, percentBox + 1);
    // Clearing the switches too means the box loop in InitExportDialog shows the disabled boxes
    // unchecked, so SelectionOfBoxes reads them back as 0.
    gExportSelection.*percent = 0;
    gExportSelection.*grade = 0;
}

void DisableSemesterBoxes(HWND dialog)
{
    DisableGradePair(dialog, IDC_EXPORT_SEMESTER_PERCENTS, &ExportSelection::semesterPercents,
                     &ExportSelection::semesterGrades);
}

ExportSelection SelectionOfBoxes(HWND dialog)
{
    // Starting from the global keeps the fields without a box as they are; every listed box then
    // overwrites its field with 0 or 1.
    ExportSelection selection = gExportSelection;
    for (const ExportBox& box : EXPORT_BOXES)
        selection.*box.field = IsDlgItemChecked(dialog, box.id) ? 1 : 0;
    return selection;
}

// The first box of a refused choice, to put the focus on.
int BoxOfRefusal(const char* message)
{
    // Compared by address, not text: RefuseExportSelection returns one of these very arrays, and
    // anything not named here, such as EMAILS_AND_SCORES, gets the email box.
    if (message == NO_GRADES_DEFINED)
        return IDC_EXPORT_TERM_GRADES;
    if (message == NOTHING_SELECTED)
        return IDC_EXPORT_NAMES;
    if (message == SCORES_AND_CODES || message == EMAILS_AND_CODES)
        return IDC_EXPORT_CODES;
    return IDC_EXPORT_EMAILS;
}

bool OnExportOk(HWND dialog)
{
    // A refusal returns before ReadExportDialog, so the switches and format are left as they were.
    if (!ValidateExportDialog(dialog))
        return false;
    ReadExportDialog(dialog);
    return true;
}

void ExportInit(HWND dialog, LPARAM)
{
    InitExportDialog(dialog);
}

// The class file's title less the class extension, then extension.
void DefaultExportName(char* name, size_t size, const char* extension)
{
    // An empty class title gives "untitled"; the class extension is stripped before the export
    // extension is added.
    CopyStringSafe(name, size, gClassFileTitle[0] != 0 ? gClassFileTitle : "untitled");
    StripClassExtension(name);
    AppendStringSafe(name, size, extension);
}

void WriteWithWaitCursor(HWND window)
{
    // The result of the write is dropped because failures are already shown; the old cursor comes
    // back, or the arrow when there was none.
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    WriteClassTextExport(window, CurrentWindowServices().SelectedColumn());
    SetCursor(previous != nullptr ? previous : LoadCursorA(nullptr, IDC_ARROW));
}

}  // namespace

void InitExportDialog(HWND dialog)
{
    // The layout doubles as the index of the year's last term: the year boxes stay enabled only
    // when the current term equals it (checked below).
    int layout = LastTermIndex();
    int term = CurrentTerm();
    // All six boxes are enabled first because the dialog's boxes are set up anew each time; the
    // switch below disables what this layout and term do not offer.
    for (int id : {IDC_EXPORT_EXAM_PERCENTS, IDC_EXPORT_EXAM_GRADES, IDC_EXPORT_SEMESTER_PERCENTS,
                   IDC_EXPORT_SEMESTER_GRADES, IDC_EXPORT_YEAR_PERCENTS, IDC_EXPORT_YEAR_GRADES})
        EnableDlgItem(dialog, id);
    const char* percents = "Term percents";
    const char* grades = "Term grades";
    switch (layout) {
    case LAYOUT_ONE_TERM:
        DisableSemesterBoxes(dialog);
        DisableGradePair(dialog, IDC_EXPORT_YEAR_PERCENTS, &ExportSelection::yearPercents,
                         &ExportSelection::yearGrades);
        break;
    case LAYOUT_SEMESTERS:
        percents = "Semester percents";
        grades = "Semester grades";
        DisableSemesterBoxes(dialog);
        break;
    case LAYOUT_TRIMESTERS:
        percents = "Trimester percents";
        grades = "Trimester grades";
        DisableSemesterBoxes(dialog);
        break;
    // With quarters, the semester boxes stay only at terms 1 and 3; at any other term they are
    // disabled and their switches cleared.
    case LAYOUT_QUARTERS:
        percents = "Quarter percents";
        grades = "Quarter grades";
        if (term != 1 && term != 3)
            DisableSemesterBoxes(dialog);
        break;
    // Any other layout keeps the semester boxes only at terms 2 and 5.
    default:
        if (term != 2 && term != 5)
            DisableSemesterBoxes(dialog);
        break;
    }
    SetDlgItemTextA(dialog, IDC_EXPORT_TERM_PERCENTS, percents);
    SetDlgItemTextA(dialog, IDC_EXPORT_TERM_GRADES, grades);
    if (!FinalExamAppliesToTerm(term))
        DisableGradePair(dialog, IDC_EXPORT_EXAM_PERCENTS, &ExportSelection::examPercents,
                         &ExportSelection::examGrades);
    if (term != layout)
        DisableGradePair(dialog, IDC_EXPORT_YEAR_PERCENTS, &ExportSelection::yearPercents,
                         &ExportSelection::yearGrades);
    // Checked after the disabling above, so every pair turned off shows unchecked.
    for (const ExportBox& box : EXPORT_BOXES)
        SetDlgItemCheck(dialog, box.id, gExportSelection.*box.field != 0 ? 1 : 0);
    for (const char* format : FORMAT_NAMES)
        AddDlgComboString(dialog, IDC_EXPORT_FORMAT, format);
    // Assumes gTextExportFormat is 0 to 2, the indices of FORMAT_NAMES.
    SetDlgComboSel(dialog, IDC_EXPORT_FORMAT, static_cast<int>(gTextExportFormat));
}

bool ValidateExportDialog(HWND dialog)
{
    // Weighs the boxes as they stand, not gExportSelection, which is still the last accepted
    // choice.
    const char* refusal = RefuseExportSelection(SelectionOfBoxes(dialog));
    if (refusal == nullptr)
        return true;
    CurrentPlatform().ShowMessageBox(dialog, refusal, "Export", MSGBOX_ICONSTOP);
    // Focus goes to the box BoxOfRefusal picks for that message, so the teacher lands on what must
    // change.
    SetFocus(GetDlgItem(dialog, BoxOfRefusal(refusal)));
    return false;
}

void ReadExportDialog(HWND dialog)
{
    // The text dialog always writes delimited text, whatever HTML mode an earlier command left
    // set.
    gHtmlExportMode = 0;
    gExportSelection = SelectionOfBoxes(dialog);
    int format = GetDlgComboSel(dialog, IDC_EXPORT_FORMAT);
    // A selection outside 0 to 2, such as -1 when the list has none, falls back to format 0,
    // tab-delimited.
    SetTextExportFormat(format >= 0 && format <= 2 ? static_cast<uint32_t>(format) : 0);
}

INT_PTR CALLBACK ExportDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DialogForm FORM = {EXPORT_HELP_TOPICS, ExportInit, OnExportOk, nullptr};
    return HandleDialogMessage(FORM, dialog, message, wParam, lParam);
}

bool ChooseExportFile(HWND window, const char* defaultName, const char* filter,
                      const char* extension)
{
    // gExportPath is both ways: it carries the default name in and receives the chosen path,
    // through lpstrFile.
    CopyStringSafe(gExportPath, defaultName);
    gExportFileDialog.hwndOwner = window;
    gExportFileDialog.lpstrFilter = filter;
    gExportFileDialog.nFilterIndex = 0;
    gExportFileDialog.lpstrDefExt = extension;
    gExportFileDialog.lpstrFile = gExportPath;
    gExportFileDialog.nMaxFile = sizeof gExportPath;
    gExportFileDialog.lpstrFileTitle = gExportFileTitle;
    gExportFileDialog.nMaxFileTitle = sizeof gExportFileTitle;
    // An empty documents folder passes a null starting folder, leaving the choice to the system.
    gExportFileDialog.lpstrInitialDir = gDocumentsFolder[0] != 0 ? gDocumentsFolder : nullptr;
    gExportFileDialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    if (!CurrentUiSeams().ShowSaveFileDialog(&gExportFileDialog))
        return false;
    gDocumentsFolder[0] = 0;
    return true;
}

void ExportToText(HWND window)
{
    // When committing the grid's cell edit returns true, the command stops before any dialog
    // opens.
    if (CurrentWindowServices().CommitCellEdit(window))
        return;
    // Only a dialog result of 1 goes on; any other result, such as a cancel, ends the command.
    if (DialogBoxParamA(gAppInstance, "EXPORT", window, ExportDlgProc, 0) != 1)
        return;
    // Only TEXT_FORMAT_COMMA gets a .csv name and the CSV filter; every other format is saved as
    // .txt.
    bool csv = gTextExportFormat == TEXT_FORMAT_COMMA;
    char name[EXPORT_PATH_SIZE];
    DefaultExportName(name, sizeof name, csv ? ".csv" : ".txt");
    if (!ChooseExportFile(window, name, csv ? CSV_FILTER : TEXT_FILTER, csv ? "csv" : "txt"))
        return;
    WriteWithWaitCursor(window);
}

void ExportToTeacherWeb(HWND window)
{
    if (CurrentWindowServices().CommitCellEdit(window))
        return;
    // The warning only informs; the export goes on and leaves those students out.
    if (AnyStudentWithoutId())
        CurrentPlatform().ShowMessageBox(window, NO_ID_FOR_TEACHERWEB, TEACHERWEB_TITLE,
                                         MSGBOX_ICONINFORMATION);
    // The selection is set before the save dialog, so a cancel returns with the TeacherWeb choice
    // left in gExportSelection.
    SetTeacherWebSelection();
    char name[EXPORT_PATH_SIZE];
    DefaultExportName(name, sizeof name, ".txt");
    if (!ChooseExportFile(window, name, TEXT_FILTER, "txt"))
        return;
    // studentIdAfterName is set only around the write and cleared after it, so the Export to Text
    // dialog, which never reads or sets it, always finds it 0.
    gExportSelection.studentIdAfterName = 1;
    WriteWithWaitCursor(window);
    gExportSelection.studentIdAfterName = 0;
}

void SaveReportAsHtml(HWND window, int student)
{
    // An index outside the class's student slots returns without a word.
    if (student < 0 || student >= MAX_STUDENTS)
        return;
    if (CurrentWindowServices().CommitCellEdit(window))
        return;
    char first[64] = "";
    char name[EXPORT_PATH_SIZE] = "";
    // The default name is "Last-First": for last name Smith and first name Ann, "Smith-Ann", made
    // a file name by MakeFileName, then "Smith-Ann.html" when it has nothing to change.
    GetLastName(gStudents[student].name, name, sizeof name);
    GetFirstName(gStudents[student].name, first, sizeof first);
    AppendStringSafe(name, "-");
    AppendStringSafe(name, first);
    MakeFileName(name);
    AppendStringSafe(name, ".html");
    if (!ChooseExportFile(window, name, HTML_FILTER, "html"))
        return;
    WriteReportHtmlFile(window, student);
}
