// File > Export to Web: the choice between the single page of grades by ID and the student
// web site (dialog WEBSITE), the folder of a site (the shell's folder browser, or dialog
// FOLDERS on an older shell), its creation, and the registry value "Path" that remembers it.
#include "app/exchange/web_export_win32.h"

#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/exchange/exchange_services_win32.h"
#include "app/exchange/export_writer.h"
#include "app/exchange/multi_class_web.h"
#include "app/exchange/page_names.h"
#include "app/exchange/report_file.h"
#include "app/exchange/report_html.h"
#include "app/exchange/text_export.h"
#include "app/exchange/text_export_win32.h"
#include "app/exchange/web_site.h"
#include "app/model/class_password.h"
#include "app/model/class_tables.h"
#include "app/model/document_names.h"
#include "app/model/file_save.h"
#include "app/model/grade_engine.h"
#include "app/model/platform.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/reports/multiple_class_report.h"
#include "app/reports/report_classes_win32.h"
#include "app/resources/resource.h"
#include "app/window_base/dialog_helpers.h"
#include "app/window_base/ui_seams.h"
#include "app/window_base/window_services.h"

uint32_t gCreateWebFolder;

const char PROGRAM_KEY[] = "Software\\Tallowbrook";
const char WEB_PATH_VALUE[] = "Path";

const HelpTopicMap WEBSITE_HELP_TOPICS[] = {
    {IDC_WEBSITE_SINGLE_PAGE, 930}, {IDC_WEBSITE_SITE, 931}, {IDOK, 932}, {0, 0}};
const HelpTopicMap FOLDERS_HELP_TOPICS[] = {
    {IDC_FOLDERS_PATH, 940}, {IDC_FOLDERS_BROWSE, 941}, {IDC_FOLDERS_CREATE, 942}, {IDOK, 943},
    {0, 0}};

namespace {

const char NAMES_QUESTION[] =
    "Many schools do not allow student names on web pages.\r\nDo you want to include student "
    "names in this export?";
const char CLASSES_NAMES_QUESTION[] =
    "Many schools do not allow student names on web pages. Do you want to include student "
    "names in this export?";
const char BROWSER_TEXT[] =
    "Choose a folder for this web site. Click New Folder to create a new folder inside the "
    "currently selected folder.";
const char FOLDERS_BROWSER_TEXT[] = "Choose a folder for this web site.";

// What the tables hold after the export's readings: nothing read, or a failed read.
const int NOTHING_READ = -1;
const int NO_CLASS_HELD = -2;

// The system's codes for a folder that exists already and for a path that is too long.
const DWORD FOLDER_EXISTS = 183;
const DWORD NAME_TOO_LONG = 206;

// The class file's title less its class extension, in file-name form, then suffix.
void ClassFileName(char* name, size_t size, const char* suffix)
{
    CopyStringSafe(name, size, gClassFileTitle[0] != 0 ? gClassFileTitle : "untitled");
    StripClassExtension(name);
    AppendStringSafe(name, size, suffix);
    MakeFileName(name);
}

int CALLBACK PreselectFolder(HWND browser, UINT message, LPARAM, LPARAM data)
{
    const char* folder = reinterpret_cast<const char*>(data);
    if (message == BFFM_INITIALIZED && folder[0] != 0)
        SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(folder));
    return 0;
}

// The shell's folder browser over gExportPath; true with the chosen folder in gExportPath.
bool BrowseIntoExportPath(HWND owner, const char* text, UINT flags)
{
    char display[MAX_PATH] = "";
    char chosen[MAX_PATH] = "";
    BROWSEINFOA info = {};
    info.hwndOwner = owner;
    info.pszDisplayName = display;
    info.lpszTitle = text;
    info.ulFlags = flags;
    info.lpfn = PreselectFolder;
    info.lParam = reinterpret_cast<LPARAM>(gExportPath);
    if (!CurrentUiSeams().BrowseForFolder(&info, chosen))
        return false;
    CopyStringSafe(gExportPath, chosen);
    return true;
}

// Edit 220: the folder, and when a new folder is to be made, "\" and its proposed name.
void UpdateFolderEdit(HWND dialog)
{
    char text[EXPORT_PATH_SIZE];
    CopyStringSafe(text, gExportPath);
    if (IsDlgItemChecked(dialog, IDC_FOLDERS_CREATE)) {
        AppendStringSafe(text, "\\");
        AppendStringSafe(text, gExportFileTitle);
    }
    SetDlgItemTextA(dialog, IDC_FOLDERS_PATH, text);
}

void InitFoldersDialog(HWND dialog, LPARAM)
{
    SendDlgItemMessageA(dialog, IDC_FOLDERS_PATH, EM_LIMITTEXT, EXPORT_PATH_SIZE - 1, 0);
    ClassFileName(gExportFileTitle, sizeof gExportFileTitle, "-web");
    if (ReadWebSitePath()) {
        SetDlgItemCheck(dialog, IDC_FOLDERS_CREATE, 0);
    } else {
        gExportPath[0] = 0;
        SHGetSpecialFolderPathA(dialog, gExportPath, CSIDL_DESKTOPDIRECTORY, FALSE);
        SetDlgItemCheck(dialog, IDC_FOLDERS_CREATE, 1);
    }
    UpdateFolderEdit(dialog);
}

void BrowseForFolderButton(HWND dialog)
{
    ReadWebSitePath();
    if (BrowseIntoExportPath(dialog, FOLDERS_BROWSER_TEXT, BIF_RETURNONLYFSDIRS))
        UpdateFolderEdit(dialog);
}

bool ReadFoldersDialog(HWND dialog)
{
    GetDlgItemTextA(dialog, IDC_FOLDERS_PATH, gExportPath, sizeof gExportPath);
    gCreateWebFolder = IsDlgItemChecked(dialog, IDC_FOLDERS_CREATE) ? 1 : 0;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, PROGRAM_KEY, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        StoreWebSitePath(key);
        RegCloseKey(key);
    }
    return true;
}

void FoldersDlgCommand(HWND dialog, WPARAM wParam)
{
    if (LOWORD(wParam) == IDC_FOLDERS_CREATE && HIWORD(wParam) == BN_CLICKED)
        UpdateFolderEdit(dialog);
    else if (LOWORD(wParam) == IDC_FOLDERS_BROWSE && HIWORD(wParam) == BN_CLICKED)
        BrowseForFolderButton(dialog);
}

void InitWebsiteDialog(HWND dialog, LPARAM)
{
    CheckRadioButton(dialog, IDC_WEBSITE_SINGLE_PAGE, IDC_WEBSITE_SITE, IDC_WEBSITE_SITE);
}

bool ReadWebsiteDialog(HWND dialog)
{
    SetWebExportSelection(IsDlgItemChecked(dialog, IDC_WEBSITE_SINGLE_PAGE) != 0);
    return true;
}

void ExportSinglePage(HWND window)
{
    char name[EXPORT_PATH_SIZE];
    ClassFileName(name, sizeof name, "");
    AppendStringSafe(name, ".html");
    if (!ChooseExportFile(window, name, HTML_FILTER, "html"))
        return;
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    WriteClassTextExport(window, -1);
    SetCursor(previous != nullptr ? previous : LoadCursorA(nullptr, IDC_ARROW));
}

// The longest name below a site's folder: a student's page, in the folder itself or in a
// class folder of the multiple-class site (the fixed files' names are shorter).
size_t LongestSiteName(const std::vector<std::string>& classFolders)
{
    size_t folder = 0;
    for (const std::string& name : classFolders) {
        if (!name.empty() && name.size() + 1 > folder)
            folder = name.size() + 1;
    }
    return folder + STUDENT_PAGE_NAME_SIZE - 1;
}

// Whether every file of a site in the chosen folder (gExportPath, with or without its closing
// separator) has a path that a save takes, its longest name below the folder being longest.
bool SitePathsFit(size_t longest)
{
    size_t folder = strlen(gExportPath);
    if (folder == 0 || gExportPath[folder - 1] != '\\')
        folder++;
    return folder + longest <= MAX_SAVE_PATH_LENGTH;
}

// The start of a site's export, of one class or of the report's classes (classFolders, empty
// for one class): whether the pages name the students, then the site's folder, chosen,
// checked to hold the site's longest path before anything more is asked or written, and
// created. False when stopped there.
bool StartWebSite(HWND window, bool multiClass, const std::vector<std::string>& classFolders)
{
    gMultiClassWebExport = multiClass ? 1 : 0;
    const char* question = multiClass ? CLASSES_NAMES_QUESTION : NAMES_QUESTION;
    unsigned icon = multiClass ? MSGBOX_ICONINFORMATION : MSGBOX_ICONEXCLAMATION;
    gIncludeStudentName = CurrentPlatform().ShowMessageBox(window, question, WEB_EXPORT_TITLE,
                                                           MSGBOX_YESNO | icon) == ANSWER_YES;
    if (!ChooseWebSiteFolder(window))
        return false;
    if (!SitePathsFit(LongestSiteName(classFolders))) {
        ShowExportError(window, NAME_TOO_LONG);
        return false;
    }
    return CreateWebSiteFolder(window) && ConfirmWebSiteFolder(window) == 0;
}

void ExportWebSite(HWND window)
{
    if (!StartWebSite(window, false, {}))
        return;
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    WriteWebSiteFiles(window);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

}  // namespace

bool ReadWebSitePath()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, PROGRAM_KEY, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    char path[EXPORT_PATH_SIZE] = {};
    DWORD type = 0;
    DWORD size = sizeof path - 1;  // room for a terminator the value may lack
    LONG result = RegQueryValueExA(key, WEB_PATH_VALUE, nullptr, &type,
                                   reinterpret_cast<BYTE*>(path), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ || path[0] == 0)
        return false;
    path[size < sizeof path ? size : sizeof path - 1] = 0;
    CopyStringSafe(gExportPath, path);
    return true;
}

void StoreWebSitePath(HKEY key)
{
    RegSetValueExA(key, WEB_PATH_VALUE, 0, REG_SZ, reinterpret_cast<const BYTE*>(gExportPath),
                   static_cast<DWORD>(strlen(gExportPath) + 1));
}

INT_PTR CALLBACK WebsiteDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DialogForm FORM = {WEBSITE_HELP_TOPICS, InitWebsiteDialog, ReadWebsiteDialog,
                                    nullptr};
    return HandleDialogMessage(FORM, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK FoldersDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DialogForm FORM = {FOLDERS_HELP_TOPICS, InitFoldersDialog, ReadFoldersDialog,
                                    FoldersDlgCommand};
    return HandleDialogMessage(FORM, dialog, message, wParam, lParam);
}

int BrowseWebSiteFolder(HWND window)
{
    ReadWebSitePath();
    if (!BrowseIntoExportPath(window, BROWSER_TEXT, BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE))
        return 0;
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, PROGRAM_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) == ERROR_SUCCESS) {
        StoreWebSitePath(key);
        RegCloseKey(key);
    }
    return 1;
}

int ChooseWebSiteFolder(HWND window)
{
    if (gUseNewFolderBrowser)
        return BrowseWebSiteFolder(window);
    return DialogBoxParamA(gAppInstance, "FOLDERS", window, FoldersDlgProc, 0) == 1 ? 1 : 0;
}

int CreateWebSiteFolder(HWND window)
{
    if (gCreateWebFolder && !CreateDirectoryA(gExportPath, nullptr)) {
        DWORD error = GetLastError();
        if (error != FOLDER_EXISTS) {
            ShowExportError(window, error);
            return 0;
        }
        char question[EXPORT_PATH_SIZE + 128] = "The folder \"";
        AppendStringSafe(question, gExportFileTitle);
        AppendStringSafe(question,
                         "\" already exists. Do you want to save your web site in this folder?");
        if (CurrentPlatform().ShowMessageBox(window, question, WEB_SITE_TITLE,
                                             MSGBOX_YESNO | MSGBOX_ICONEXCLAMATION) != ANSWER_YES)
            return 0;
    }
    size_t length = strlen(gExportPath);
    if (length > 0 && gExportPath[length - 1] == '\\')
        return 1;
    if (!AppendStringSafe(gExportPath, "\\")) {
        ShowExportError(window, NAME_TOO_LONG);
        return 0;
    }
    return 1;
}

void ExportToWeb(HWND window)
{
    if (gViewMode == VIEW_MULTIPLE_CLASS_REPORT) {
        ExportClassesToWeb(window);
        return;
    }
    CurrentWindowServices().ClearSelection(window);
    if (CurrentWindowServices().CommitCellEdit(window))
        return;
    std::string warning = StudentsWithoutPageWarning();
    if (!warning.empty())
        CurrentPlatform().ShowMessageBox(window, warning.c_str(), WEB_EXPORT_TITLE,
                                         MSGBOX_ICONINFORMATION);
    if (DialogBoxParamA(gAppInstance, "WEBSITE", window, WebsiteDlgProc, 0) != 1)
        return;
    if (gExportSelection.assignmentNames == 0)
        ExportSinglePage(window);
    else
        ExportWebSite(window);
}

int WriteMultiClassWebSiteRoot(HWND window, const std::vector<std::string>& classFolders)
{
    if (!StartWebSite(window, true, classFolders)) {
        gMultiClassWebExport = 0;
        return 1;
    }
    CopyStringSafe(gWebSiteRootPath, gExportPath);
    // Every class folder that holds files of another site is asked about too, before a
    // single file is written: a No leaves every folder as it was.
    for (const std::string& folder : classFolders) {
        if (folder.empty())
            continue;
        CopyStringSafe(gExportPath, gWebSiteRootPath);
        if (AppendStringSafe(gExportPath, folder.c_str()) &&
            AppendStringSafe(gExportPath, "\\") && ConfirmWebSiteFolder(window)) {
            gMultiClassWebExport = 0;
            return 1;
        }
    }
    CopyStringSafe(gExportPath, gWebSiteRootPath);
    return TakeWebSiteSalt(window) || WriteWebSiteFixedFiles(window) ? 1 : 0;
}

int WriteClassWebFolder(HWND window, const char* folder)
{
    if (!gMultiClassWebExport)
        return 0;
    CopyStringSafe(gExportPath, gWebSiteRootPath);
    if (!AppendStringSafe(gExportPath, folder) || strlen(gExportPath) + 1 >= MAX_PATH) {
        ShowExportError(window, NAME_TOO_LONG);
        return 1;
    }
    if (!CreateDirectoryA(gExportPath, nullptr) && GetLastError() != FOLDER_EXISTS) {
        ShowExportError(window, GetLastError());
        return 1;
    }
    AppendStringSafe(gExportPath, "\\");
    if (WriteWebSiteFiles(window))
        return 1;
    return RecordClassWebPages(window, folder);
}

namespace {

// The report's classes, each one it merged read before anything is asked or written: its
// folder in the site, its students who get no page, and a refusal of the export when two of
// them would share a page. A class that cannot be read is passed over. False when the export
// stops: a password prompt cancelled, or a clash (shown). *held: the class the tables hold,
// NO_CLASS_HELD after a failed read, as it was when nothing was read.
bool SurveyReportClasses(HWND window, std::vector<std::string>* folders,
                         StudentsWithoutPage* withoutPage, int* held)
{
    for (int i = 0; i < gReportClassCount; i++) {
        // A class the report left out has no subject in the merged records: no folder.
        if (!gReportClassMerged[i])
            continue;
        *held = ReadReportClass(window, i) ? i : NO_CLASS_HELD;
        if (*held < 0 && PasswordRefusedInRound())
            return false;
        if (*held < 0)
            continue;
        if (RefuseStudentPageNameClash(window))
            return false;
        char folder[CLASS_WEB_FOLDER_SIZE];
        NextClassWebFolder(folder, sizeof folder);
        (*folders)[i] = folder;
        AddStudentsWithoutPage(withoutPage, gClassHeader.subject);
    }
    return true;
}

// The site: its root and each class's folder read again (no password is asked twice in a
// round), then the index pages.
void WriteClassesWebSite(HWND window, const std::vector<std::string>& folders, int16_t term,
                         int* held)
{
    if (WriteMultiClassWebSiteRoot(window, folders) != 0)
        return;
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    for (int i = 0; i < gReportClassCount; i++) {
        if (folders[i].empty())
            continue;
        *held = ReadReportClass(window, i) ? i : NO_CLASS_HELD;
        if (*held < 0)
            continue;
        RecountScoresAndGrades();
        gCurrentTerm = term;
        WriteClassWebFolder(window, folders[i].c_str());
    }
    WriteMergedStudentWebPages(window, term);
}

}  // namespace

void ExportClassesToWeb(HWND window)
{
    const int16_t term = gCurrentTerm;
    if (RefuseMergedPageNameClash(window))
        return;
    BeginPasswordRound();
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    ResetClassWebFolders();
    std::vector<std::string> folders(gReportClassCount);
    StudentsWithoutPage withoutPage;
    int held = NOTHING_READ;
    bool surveyed = SurveyReportClasses(window, &folders, &withoutPage, &held);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    if (surveyed) {
        std::string warning = StudentsWithoutPageWarning(withoutPage, true);
        if (!warning.empty())
            CurrentPlatform().ShowMessageBox(window, warning.c_str(), WEB_EXPORT_TITLE,
                                             MSGBOX_ICONINFORMATION);
        WriteClassesWebSite(window, folders, term, &held);
    }
    EndPasswordRound();
    gCurrentTerm = term;
    // The tables keep the class read last, named after its own file; after a failed read
    // they hold none that a path may name: untitled, so that a save never writes over a file.
    gClassModified = 0;
    if (held == NO_CLASS_HELD) {
        CopyStringSafe(gClassFileTitle, UNTITLED_FILE_TITLE);
        gClassPath[0] = 0;
    }
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}
