/*
 * Runs the two commands that hand the class to an external upload tool. Each first clears the grid
 * selection and commits any cell edit, makes sure the class has a file, and shows its settings
 * dialog. The tool is then started with command-line parameters built from the export settings and
 * from the password held in the credential store. The export first writes the grades to a
 * temporary XML file and passes gExportPath to the tool. The save passes the class file itself,
 * saving the class first if it is modified. Strings holding the password are overwritten with
 * ErasePassword once the start has been tried, and the tool's process is not waited on.
 */
#include "app/exchange/school_speak_win32.h"

#include <shellapi.h>

#include <string>

#include "app/exchange/class_xml_files.h"
#include "app/exchange/credentials_win32.h"
#include "app/exchange/exchange_services_win32.h"
#include "app/exchange/export_temp_file_win32.h"
#include "app/exchange/report_file.h"
#include "app/exchange/school_speak_command.h"
#include "app/exchange/service_dialogs_win32.h"
#include "app/model/class_tables.h"
#include "app/model/recent_lists_win32.h"
#include "app/model/text_utils.h"
#include "app/window_base/window_services.h"

// A path relative to the program's folder; GetProgramFilePath joins the two before the shell opens
// the result.
const char SCHOOL_SPEAK_TOOL[] = "SchoolSpeakClient\\UploadTool.jar";

namespace {

const char EXPORT_TITLE[] = "Export to SchoolSpeak";
const char SAVE_TITLE[] = "Save to SchoolSpeak";
const char NOT_SAVED[] =
    "This class has not yet been saved. It must be saved before exporting to SchoolSpeak.";
const char NO_ID[] =
    "One or more students in this class do not have an ID. Those students will not be "
    "exported to SchoolSpeak.";

// A setting as the class holds it: a full field has no terminator.
template <size_t N>
std::string Setting(const char (&field)[N])
{
    // With N of 8 and all eight bytes filled, strnlen returns 8 and the string takes exactly those
    // bytes; with a zero at index 3 it takes 3.
    return std::string(field, strnlen(field, N));
}

// Starts the tool with the parameters; a tool that can't be started is reported, titled
// with the command. The process is left to run.
void StartSchoolSpeakTool(HWND window, const std::string& parameters, const char* title)
{
    char tool[MAX_PATH];
    // Non-zero is a system error code, shown with the command's title; the tool is then not
    // started.
    DWORD error = GetProgramFilePath(tool, SCHOOL_SPEAK_TOOL);
    if (error != 0) {
        ShowSystemError(window, error, title);
        return;
    }
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    // NOCLOSEPROCESS returns the process handle, which is closed at once below; FLAG_NO_UI keeps
    // the shell from showing its own error box, so ShowSystemError is the only message.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.hwnd = window;
    info.lpFile = tool;
    info.lpParameters = parameters.c_str();
    info.nShow = SW_SHOWMAXIMIZED;
    if (!ShellExecuteExA(&info)) {
        ShowSystemError(window, GetLastError(), title);
        return;
    }
    // The shell may start nothing new and leave hProcess null, so only a real handle is closed.
    if (info.hProcess != nullptr)
        CloseHandle(info.hProcess);
}

// Takes its own copy of the parameters, which hold the password, so that copy can be overwritten
// once the start has been tried, whether or not it succeeded.
void RunTool(HWND window, std::string parameters, const char* title)
{
    StartSchoolSpeakTool(window, parameters, title);
    ErasePassword(&parameters[0], parameters.size());
}

std::string ServicePassword()
{
    // Sized like the stored password field; the string below copies up to the first zero, and the
    // buffer is wiped before return.
    char password[sizeof gExportSettings.password];
    GetClassServicePassword(password, sizeof password);
    std::string result(password);
    ErasePassword(password, sizeof password);
    return result;
}

}  // namespace

int CreateSchoolSpeakTempFile(HWND window)
{
    return CreateExportTempFile(window, "xml");
}

void RunSchoolSpeakUpload(HWND window)
{
    // The caller's copy of the password, erased after RunTool returns whether or not the tool
    // started.
    std::string password = ServicePassword();
    RunTool(window,
            BuildSchoolSpeakUploadParameters(gExportPath, Setting(gExportSettings.userName).c_str(),
                                             password.c_str()),
            EXPORT_TITLE);
    ErasePassword(&password[0], password.size());
}

void RunSchoolSpeakFileSave(HWND window)
{
    std::string password = ServicePassword();
    RunTool(window,
            BuildSchoolSpeakFileSaveParameters(gClassPath, Setting(gExportSettings.classId).c_str(),
                                               Setting(gExportSettings.userName).c_str(),
                                               password.c_str()),
            SAVE_TITLE);
    ErasePassword(&password[0], password.size());
}

void ExportToSchoolSpeak(HWND window)
{
    // Non-zero means the open cell edit refused its text; the command stops without a message of
    // its own.
    if (BeginServiceCommand(window))
        return;
    if (!EnsureClassSaved(window, NOT_SAVED, EXPORT_TITLE))
        return;
    // Only a warning: the command goes on with the students who have IDs.
    WarnStudentsWithoutId(window, NO_ID, EXPORT_TITLE);
    // 1 is the dialog's OK result, returned after the dialog has stored the settings and the
    // password.
    if (DialogBoxParamA(gAppInstance, "SPEAK", window, SpeakDlgProc, 0) != 1)
        return;
    // A file that could not be written whole is not handed to the tool.
    if (CreateSchoolSpeakTempFile(window) || WriteSchoolSpeakXml(window))
        return;
    // Reached only when the grades file at gExportPath was created and written.
    RunSchoolSpeakUpload(window);
}

void SaveToSchoolSpeak(HWND window)
{
    if (BeginServiceCommand(window))
        return;
    if (!EnsureClassSaved(window, NOT_SAVED, SAVE_TITLE))
        return;
    // The tool takes the file on disk: it must hold the class as it stands, else the command
    // ends (the save showed why).
    if (gClassModified != 0 && CurrentWindowServices().SaveClass(window) != 0)
        return;
    // The class ID and user name passed to the tool come from the settings this dialog has just
    // stored.
    if (DialogBoxParamA(gAppInstance, "SAVETO", window, SavetoDlgProc, 0) != 1)
        return;
    RunSchoolSpeakFileSave(window);
}
