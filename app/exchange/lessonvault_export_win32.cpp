// File > Export to Lessonvault: the class's current term as the Lessonvault class file,
// posted to the homework service by the connector library qzv.dll, loaded for this one
// export and freed afterwards.
#include "app/exchange/lessonvault_export_win32.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/exchange/class_xml_files.h"
#include "app/exchange/credentials_win32.h"
#include "app/exchange/exchange_services_win32.h"
#include "app/exchange/export_temp_file_win32.h"
#include "app/exchange/report_file.h"
#include "app/exchange/service_dialogs_win32.h"
#include "app/model/class_tables.h"
#include "app/model/platform.h"
#include "app/resources/resource.h"
#include "app/window_base/dialog_helpers.h"
#include "app/window_base/window_services.h"

char gProxyUserName[32];
char gProxyPassword[32];

namespace {

const char TITLE[] = "Export to Lessonvault";
const char NO_ID[] =
    "One or more students in this class do not have an ID. Those students will not be "
    "exported to Lessonvault.";
const char CONNECTOR_LIBRARY[] = "qzv.dll";
const char LIBRARY_MISSING[] =
    "The library qzv.dll is missing. It should be in the Tallowbrook folder in the Program "
    "Files folder on your hard drive.";
const char FUNCTION_MISSING[] = "Unable to load the ConnectToSite function from the qzv.dll library.";
const char PROXY_CANCELLED[] = "Unable to export to Lessonvault.";
const int PROXY_AUTHENTICATION_REQUIRED = 407;
const uint32_t NO_HELP = 0xFFFFFFFF;

typedef int(__cdecl* ConnectToSite)(const char* filePath, const char* userName,
                                    const char* password, const char* classId,
                                    const char* proxyHost, const char* proxyPort,
                                    const char* proxyUser, const char* proxyPassword);

// The connector's entry point while the library is loaded.
ConnectToSite gConnectToSite;

// The service's answers with a message of their own; any other result is shown by number.
struct ResultMessage {
    int result;
    const char* text;
    unsigned icon;
};

const ResultMessage RESULT_MESSAGES[] = {
    {0, " has been sent to Lessonvault.", MSGBOX_ICONINFORMATION},  // after the subject
    {4,
     "Unable to send class to Lessonvault. Your username or password is not correct, or the "
     "Class ID is not for one of your classes.",
     MSGBOX_ICONSTOP},
    {32, "Unable to send class to Lessonvault. The Class ID is not correct.", MSGBOX_ICONSTOP},
    // the connector's result for an answer with no body: the service stopped before replying
    {2048, "Unable to send class to Lessonvault. The service sent an empty answer.",
     MSGBOX_ICONSTOP},
};

const HelpTopicMap PROXY_HELP_TOPICS[] = {
    {IDC_PROXY_TEXT, NO_HELP},        {IDC_PROXY_USER_LABEL, 511}, {IDC_PROXY_PASSWORD_LABEL, 510},
    {IDC_PROXY_USER, 510},            {IDC_PROXY_PASSWORD, 511},   {IDOK, 465},
    {IDCANCEL, 466},                  {0, 0}};

void ShowResult(HWND window, int result)
{
    char message[256];
    unsigned icon = MSGBOX_ICONSTOP;
    snprintf(message, sizeof message, "Unable to send class to Lessonvault. Error number %i.",
             result);
    for (const ResultMessage& known : RESULT_MESSAGES) {
        if (known.result != result)
            continue;
        icon = known.icon;
        // The class is named by its subject, a field that may fill its slot.
        const char* subject = result == 0 ? gClassHeader.subject : "";
        int subjectLength = static_cast<int>(strnlen(subject, sizeof gClassHeader.subject));
        snprintf(message, sizeof message, "%.*s%s", subjectLength, subject, known.text);
        break;
    }
    CurrentPlatform().ShowMessageBox(window, message, TITLE, icon);
}

// A setting as the class holds it: a full field has no terminator.
template <size_t N>
void ReadSetting(const char (&field)[N], char (&text)[N + 1])
{
    memcpy(text, field, N);
    text[N] = 0;
}

// One post of the class file; the proxy sign-in only when given.
int Post(const char* proxyUser, const char* proxyPassword)
{
    char classId[sizeof gExportSettings.classId + 1];
    char userName[sizeof gExportSettings.userName + 1];
    ReadSetting(gExportSettings.classId, classId);
    ReadSetting(gExportSettings.userName, userName);
    char password[sizeof gExportSettings.password];
    GetClassServicePassword(password, sizeof password);
    int result = gConnectToSite(gExportPath, userName, password, classId, nullptr, nullptr,
                                proxyUser, proxyPassword);
    ErasePassword(password, sizeof password);
    return result;
}

void InitProxyDialog(HWND dialog, LPARAM)
{
    SendDlgItemMessageA(dialog, IDC_PROXY_USER, EM_LIMITTEXT, sizeof gProxyUserName - 1, 0);
    SendDlgItemMessageA(dialog, IDC_PROXY_PASSWORD, EM_LIMITTEXT, sizeof gProxyPassword - 1, 0);
    SetDlgItemTextA(dialog, IDC_PROXY_USER, gProxyUserName);
    SetDlgItemTextA(dialog, IDC_PROXY_PASSWORD, gProxyPassword);
    FocusDlgItemSelectAll(dialog, IDC_PROXY_USER);
}

bool StoreProxyCredentials(HWND dialog)
{
    GetDlgItemTextA(dialog, IDC_PROXY_USER, gProxyUserName, sizeof gProxyUserName);
    GetDlgItemTextA(dialog, IDC_PROXY_PASSWORD, gProxyPassword, sizeof gProxyPassword);
    return true;
}

}  // namespace

INT_PTR CALLBACK ProxyDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DialogForm form = {PROXY_HELP_TOPICS, InitProxyDialog, StoreProxyCredentials,
                                    nullptr};
    return HandleDialogMessage(form, dialog, message, wParam, lParam);
}

int AskProxyCredentials(HWND window)
{
    return DialogBoxParamA(gAppInstance, "PROXY", window, ProxyDlgProc, 0) == 1 ? 0 : 1;
}

int CreateLessonvaultTempFile(HWND window)
{
    return CreateExportTempFile(window, nullptr);
}

void SendClassToLessonvault(HWND window)
{
    char folder[MAX_PATH];
    if (!FindProgramFolder(window, folder, TITLE))
        return;
    HMODULE library = LoadProgramLibrary(folder, CONNECTOR_LIBRARY);
    if (library == nullptr) {
        CurrentPlatform().ShowMessageBox(window, LIBRARY_MISSING, TITLE, MSGBOX_ICONSTOP);
        return;
    }
    gConnectToSite = reinterpret_cast<ConnectToSite>(
        reinterpret_cast<void*>(GetProcAddress(library, "connectToSite")));
    if (gConnectToSite == nullptr) {
        CurrentPlatform().ShowMessageBox(window, FUNCTION_MISSING, TITLE, MSGBOX_ICONSTOP);
    } else {
        int result = Post(nullptr, nullptr);
        if (result != PROXY_AUTHENTICATION_REQUIRED)
            ShowResult(window, result);
        else if (AskProxyCredentials(window) != 0)
            CurrentPlatform().ShowMessageBox(window, PROXY_CANCELLED, TITLE, MSGBOX_ICONSTOP);
        else
            ShowResult(window, Post(gProxyUserName, gProxyPassword));
    }
    gConnectToSite = nullptr;
    FreeLibrary(library);
}

void ExportToLessonvault(HWND window)
{
    // The class need not have been saved: an untitled one is written to the temporary folder.
    if (BeginServiceCommand(window))
        return;
    WarnStudentsWithoutId(window, NO_ID, TITLE);
    if (DialogBoxParamA(gAppInstance, "LESSONVAULT", window, LessonvaultDlgProc, 0) != 1)
        return;
    if (CreateLessonvaultTempFile(window))
        return;
    // A class file that could not be written whole is not posted.
    if (WriteLessonvaultXml(window) == 0)
        SendClassToLessonvault(window);
    DeleteExportTempFile();
}
