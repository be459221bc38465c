// File > Export to SchoolFusion, Export to School Center and Export to Online Grades: the
// service's identifiers in its dialog, then the class file saved where the teacher chooses.
#include <windows.h>
#include <commdlg.h>

#include <cstring>

#include "app/exchange/class_xml_files.h"
#include "app/exchange/credentials_win32.h"
#include "app/exchange/exchange_services_win32.h"
#include "app/exchange/report_file.h"
#include "app/exchange/service_dialogs_win32.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/window_base/ui_seams.h"
#include "app/window_base/window_services.h"

namespace {

// One service's dialog template, title, dialog procedure, no-ID warning and file writer, which
// ExportClassFile uses in that order.
struct ClassFileExport {
    const char* dialog;
    const char* title;
    DLGPROC procedure;
    const char* noIdMessage;
    int (*write)(HWND window);
};

// The password lives only in this local copy and is erased after the write, whatever the write's
// result.
int WriteOnlineGradesFile(HWND window)
{
    char password[sizeof gExportSettings.password];
    GetClassServicePassword(password, sizeof password);
    int result = WriteOnlineGradesXml(window, password);
    ErasePassword(password, sizeof password);
    return result;
}

int WriteSchoolCenterFile(HWND window)
{
    return WriteSchoolCenterXml(window);
}

// SCHOOLFUSION and ONLINE_GRADES share WriteOnlineGradesFile, so they write the same XML; only
// their dialog and messages differ.
const ClassFileExport SCHOOLFUSION = {
    "FUSION", "Export to SchoolFusion", FusionDlgProc,
    "One or more students in this class do not have an ID. Those students will not be "
    "exported to SchoolFusion.",
    WriteOnlineGradesFile};
const ClassFileExport SCHOOL_CENTER = {
    "SCHOOLCTR", "Export to School Center", SchoolctrDlgProc,
    "One or more students in this class do not have an ID. Those students will not be "
    "exported to School Center.",
    WriteSchoolCenterFile};
const ClassFileExport ONLINE_GRADES = {
    "BASMATI", "Export to Online Grades", BasmatiDlgProc,
    "One or more students in this class do not have an ID. Those students will not be "
    "exported to Online Grades.",
    WriteOnlineGradesFile};

// The class file's name without its folder and class extension, and ".xml".
void MakeDefaultXmlName()
{
    // Only a backslash separates folders here. An empty class path gives the default name
    // "untitled.xml".
    const char* slash = strrchr(gClassPath, '\\');
    const char* name = slash != nullptr ? slash + 1 : gClassPath;
    CopyStringSafe(gExportFileTitle, name[0] != 0 ? name : "untitled");
    StripClassExtension(gExportFileTitle);
    AppendStringSafe(gExportFileTitle, ".xml");
    // The default path is the bare name, so the save dialog offers it in whatever folder it starts
    // in.
    CopyStringSafe(gExportPath, gExportFileTitle);
}

bool AskXmlFilePath(HWND window)
{
    // A copy, so the shared gExportFileDialog keeps its own settings.
    OPENFILENAMEA dialog = gExportFileDialog;
    dialog.hwndOwner = window;
    dialog.lpstrFilter = "XML Files (*.xml)\0*.xml\0";
    dialog.nFilterIndex = 1;
    // The chosen path lands in gExportPath, which the writers then open.
    dialog.lpstrFile = gExportPath;
    dialog.nMaxFile = sizeof gExportPath;
    dialog.lpstrFileTitle = nullptr;
    dialog.nMaxFileTitle = 0;
    // No folder of its own: the dialog opens in the folder used last.
    dialog.lpstrInitialDir = nullptr;
    dialog.lpstrDefExt = "xml";
    // The dialog asks before replacing an existing file, and the read-only check box is hidden.
    dialog.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    return CurrentUiSeams().ShowSaveFileDialog(&dialog) != FALSE;
}

void ExportClassFile(HWND window, const ClassFileExport& service)
{
    // A nonzero result ends the command before any dialog is shown.
    if (BeginServiceCommand(window))
        return;
    WarnStudentsWithoutId(window, service.noIdMessage, service.title);
    // Only a dialog result of 1 goes on; any other result ends the command here.
    if (DialogBoxParamA(gAppInstance, service.dialog, window, service.procedure, 0) != 1)
        return;
    MakeDefaultXmlName();
    if (!AskXmlFilePath(window))
        return;
    // The writer's result is not used here.
    service.write(window);
}

}  // namespace

void ExportToSchoolFusion(HWND window)
{
    ExportClassFile(window, SCHOOLFUSION);
}

void ExportToSchoolCenter(HWND window)
{
    ExportClassFile(window, SCHOOL_CENTER);
}

void ExportToOnlineGrades(HWND window)
{
    ExportClassFile(window, ONLINE_GRADES);
}
