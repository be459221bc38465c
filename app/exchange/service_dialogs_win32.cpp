/*
 * Drives seven service settings dialogs through one message handler. Each dialog procedure passes
 * a constant ServiceDialog that lists which edits show which export settings, whether there is a
 * password edit and whether it starts filled, and which check box sets the last-report flag. On
 * WM_INITDIALOG the address of that table entry is stored in the dialog's DWLP_USER slot, and
 * InitServiceDialog and StoreServiceSettings read it back through DialogOf. Text settings go into
 * gExportSettings and mark the class modified when they change; the password goes to the
 * credential store instead. Steps that the service commands share follow: starting a command,
 * warning about missing IDs, requiring a saved class, and finding and loading files in the
 * program's folder.
 */
#include "app/exchange/service_dialogs_win32.h"

#include <cstring>

#include "app/exchange/class_xml_files.h"
#include "app/exchange/credentials_win32.h"
#include "app/model/class_tables.h"
#include "app/model/platform.h"
#include "app/model/recent_lists_win32.h"
#include "app/model/text_utils.h"
#include "app/resources/resource.h"
#include "app/window_base/window_services.h"

namespace {

// The topic given to each dialog's static text control.
const uint32_t NO_HELP = 0xFFFFFFFF;
// The stored field keeps one byte for the terminator, so the edit accepts one character fewer than
// the field's size.
const int PASSWORD_CHARACTERS = sizeof gExportSettings.password - 1;
const char PASSWORD_NOT_KEPT[] =
    "The password could not be saved in the Windows credential store, so it was not changed.";

// One text of the class's export settings in a dialog: its edit, the setting and the
// characters read. A change of any of them marks the class modified.
struct ServiceField {
    int edit;
    // Points into gExportSettings; settingSize is the whole array, and a value that fills it has
    // no terminator.
    char* setting;
    size_t settingSize;
    // The edit's text limit, one less than settingSize, so a value read back with its zero fits
    // the setting.
    int characters;
};

// Expands to the last three ServiceField members: the setting, its size, and its size less one as
// the character limit.
#define SETTING(name) gExportSettings.name, sizeof gExportSettings.name, \
    static_cast<int>(sizeof gExportSettings.name - 1)

struct ServiceDialog {
    // Only the first fieldCount entries are used; the first one is the edit that takes the focus
    // when the dialog opens.
    ServiceField fields[3];
    int fieldCount;
    int passwordEdit;         // 0 for none
    bool showsPassword;       // else the password edit starts empty
    int updateLastReportBox;  // 0 for none
    const HelpTopicMap* helpTopics;
};

}  // namespace

// Each table pairs a control ID with its help topic and ends with a {0, 0} entry.
const HelpTopicMap FUSION_HELP_TOPICS[] = {
    {IDC_FUSION_TEXT, NO_HELP},         {IDC_FUSION_CLASS_LABEL, 530}, {IDC_FUSION_CLASS, 530},
    {IDC_FUSION_SECTION_LABEL, 531},    {IDC_FUSION_USER_LABEL, 532},  {IDC_FUSION_USER, 532},
    {IDC_FUSION_PASSWORD_LABEL, 533},   {IDC_FUSION_PASSWORD, 533},    {IDOK, 465},
    {IDCANCEL, 466},                    {0, 0}};
const HelpTopicMap CALVEX_HELP_TOPICS[] = {
    {IDC_CALVEX_TEXT, NO_HELP}, {IDC_CALVEX_CLASS_LABEL, 490}, {IDC_CALVEX_CLASS, 490},
    {IDOK, 465},                {IDCANCEL, 466},               {0, 0}};
const HelpTopicMap SCHOOLCTR_HELP_TOPICS[] = {
    {IDC_SCHOOLCTR_TEXT, NO_HELP}, {IDC_SCHOOLCTR_CLASS_LABEL, 500}, {IDC_SCHOOLCTR_CLASS, 500},
    {IDOK, 465},                   {IDCANCEL, 466},                  {0, 0}};
const HelpTopicMap BASMATI_HELP_TOPICS[] = {
    {IDC_BASMATI_TEXT, NO_HELP},        {IDC_BASMATI_CODE_LABEL, 750},
    {IDC_BASMATI_CODE, 750},            {IDC_BASMATI_SECTION_LABEL, 751},
    {IDC_BASMATI_SECTION, 751},         {IDC_BASMATI_USER_LABEL, 752},
    {IDC_BASMATI_USER, 752},            {IDC_BASMATI_PASSWORD_LABEL, 753},
    {IDC_BASMATI_PASSWORD, 753},        {IDOK, 465},
    {IDCANCEL, 466},                    {0, 0}};
const HelpTopicMap SPEAK_HELP_TOPICS[] = {
    {IDC_SPEAK_TEXT, NO_HELP},        {IDC_SPEAK_CLASS_LABEL, 770}, {IDC_SPEAK_CLASS, 770},
    {IDC_SPEAK_USER_LABEL, 772},      {IDC_SPEAK_USER, 772},        {IDC_SPEAK_PASSWORD_LABEL, 773},
    {IDC_SPEAK_PASSWORD, 773},        {IDOK, 465},                  {IDCANCEL, 466},
    {0, 0}};
const HelpTopicMap SAVETO_HELP_TOPICS[] = {
    {IDC_SAVETO_TEXT, NO_HELP},       {IDC_SAVETO_CLASS_LABEL, 780}, {IDC_SAVETO_CLASS, 780},
    {IDC_SAVETO_USER_LABEL, 781},     {IDC_SAVETO_USER, 781},
    {IDC_SAVETO_PASSWORD_LABEL, 782}, {IDC_SAVETO_PASSWORD, 782},    {IDOK, 783},
    {IDCANCEL, 784},                  {0, 0}};
const HelpTopicMap LESSONVAULT_HELP_TOPICS[] = {
    {IDC_LESSONVAULT_TEXT, NO_HELP},        {IDC_LESSONVAULT_CLASS_LABEL, 520},
    {IDC_LESSONVAULT_CLASS, 520},           {IDC_LESSONVAULT_USER_LABEL, 521},
    {IDC_LESSONVAULT_USER, 521},            {IDC_LESSONVAULT_PASSWORD_LABEL, 522},
    {IDC_LESSONVAULT_PASSWORD, 522},        {IDOK, 465},
    {IDCANCEL, 466},                        {0, 0}};

namespace {

// Among the dialogs with a password edit, only FUSION and LESSONVAULT fill it from the credential
// store; only SPEAK has the last-report check box; CALVEX and SCHOOLCTR have no password at all.
const ServiceDialog FUSION = {
    {{IDC_FUSION_CLASS, SETTING(classId)}, {IDC_FUSION_SECTION, SETTING(section)},
     {IDC_FUSION_USER, SETTING(userName)}},
    3, IDC_FUSION_PASSWORD, true, 0, FUSION_HELP_TOPICS};
const ServiceDialog CALVEX = {
    {{IDC_CALVEX_CLASS, SETTING(classId)}}, 1, 0, false, 0, CALVEX_HELP_TOPICS};
const ServiceDialog SCHOOLCTR = {
    {{IDC_SCHOOLCTR_CLASS, SETTING(classId)}}, 1, 0, false, 0, SCHOOLCTR_HELP_TOPICS};
const ServiceDialog BASMATI = {
    {{IDC_BASMATI_CODE, SETTING(classId)}, {IDC_BASMATI_SECTION, SETTING(section)},
     {IDC_BASMATI_USER, SETTING(userName)}},
    3, IDC_BASMATI_PASSWORD, false, 0, BASMATI_HELP_TOPICS};
const ServiceDialog SPEAK = {
    {{IDC_SPEAK_CLASS, SETTING(classId)}, {IDC_SPEAK_USER, SETTING(userName)}},
    2, IDC_SPEAK_PASSWORD, false, IDC_SPEAK_UPDATE_LAST, SPEAK_HELP_TOPICS};
const ServiceDialog SAVETO = {
    {{IDC_SAVETO_CLASS, SETTING(classId)}, {IDC_SAVETO_USER, SETTING(userName)}},
    2, IDC_SAVETO_PASSWORD, false, 0, SAVETO_HELP_TOPICS};
const ServiceDialog LESSONVAULT = {
    {{IDC_LESSONVAULT_CLASS, SETTING(classId)}, {IDC_LESSONVAULT_USER, SETTING(userName)}},
    2, IDC_LESSONVAULT_PASSWORD, true, 0, LESSONVAULT_HELP_TOPICS};

#undef SETTING

// Valid only once InitServiceDialog has stored the address of the table entry in DWLP_USER.
const ServiceDialog& DialogOf(HWND dialog)
{
    return *reinterpret_cast<const ServiceDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// A setting as the class holds it: a full field has no terminator.
void ReadSetting(const ServiceField& field, char* text, size_t size)
{
    // Caps the copy at size - 1 so text always ends in zero: a full 10-byte setting read into a
    // 6-byte buffer gives its first 5 characters. size must be at least 1.
    size_t length = strnlen(field.setting, field.settingSize);
    if (length >= size)
        length = size - 1;
    memcpy(text, field.setting, length);
    text[length] = 0;
}

void InitServiceDialog(HWND dialog, LPARAM lParam)
{
    // lParam here is the address of the ServiceDialog that ServiceDlgMessage put in, not the value
    // passed to DialogBoxParamA.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const ServiceDialog& form = DialogOf(dialog);
    for (int i = 0; i < form.fieldCount; i++) {
        const ServiceField& field = form.fields[i];
        char text[sizeof gExportSettings.userName];
        ReadSetting(field, text, sizeof text);
        // The limit keeps typed text within the setting's size less its terminator.
        SendDlgItemMessageA(dialog, field.edit, EM_LIMITTEXT, field.characters, 0);
        SetDlgItemTextA(dialog, field.edit, text);
    }
    if (form.passwordEdit != 0) {
        SendDlgItemMessageA(dialog, form.passwordEdit, EM_LIMITTEXT, PASSWORD_CHARACTERS, 0);
        char password[sizeof gExportSettings.password];
        // Starts empty, so a dialog that does not show the password opens with a blank edit.
        password[0] = 0;
        if (form.showsPassword)
            GetClassServicePassword(password, sizeof password);
        SetDlgItemTextA(dialog, form.passwordEdit, password);
        // Wiped whether or not the credential store filled it.
        ErasePassword(password, sizeof password);
    }
    if (form.updateLastReportBox != 0)
        SetDlgItemCheck(dialog, form.updateLastReportBox, BST_UNCHECKED);
    // Every table has at least one field, so fields[0] always exists.
    FocusDlgItemSelectAll(dialog, form.fields[0].edit);
}

bool StoreServiceSettings(HWND dialog)
{
    const ServiceDialog& form = DialogOf(dialog);
    for (int i = 0; i < form.fieldCount; i++) {
        const ServiceField& field = form.fields[i];
        char typed[sizeof gExportSettings.userName];
        // The read is cut to the field's character limit, so the text copied below fits the
        // setting with its zero.
        GetDlgItemTextA(dialog, field.edit, typed, field.characters + 1);
        char stored[sizeof gExportSettings.userName];
        ReadSetting(field, stored, sizeof stored);
        // Compared with the setting as stored, so pressing OK with no edits leaves gClassModified
        // unchanged.
        if (strcmp(typed, stored) != 0)
            gClassModified = 1;
        // Zeroing first leaves no bytes of a longer old value after the new value's end.
        memset(field.setting, 0, field.settingSize);
        CopyStringSafe(field.setting, field.settingSize, typed);
    }
    if (form.passwordEdit != 0) {
        char password[sizeof gExportSettings.password];
        GetDlgItemTextA(dialog, form.passwordEdit, password, sizeof password);
        // A failed store keeps the old password and only shows a message; the function still
        // returns true, so the dialog closes as accepted.
        if (!StoreServicePassword(password)) {
            char title[64];
            GetWindowTextA(dialog, title, sizeof title);
            CurrentPlatform().ShowMessageBox(dialog, PASSWORD_NOT_KEPT, title, MSGBOX_ICONSTOP);
        }
        ErasePassword(password, sizeof password);
    }
    if (form.updateLastReportBox != 0)
        gSchoolSpeakUpdateLastReport = IsDlgItemChecked(dialog, form.updateLastReportBox) ? 1 : 0;
    return true;
}

INT_PTR ServiceDlgMessage(const ServiceDialog& form, HWND dialog, UINT message, WPARAM wParam,
                          LPARAM lParam)
{
    // Binds this file's init and store steps to the shared dialog handler; the fourth member is
    // left null.
    const DialogForm handling = {form.helpTopics, InitServiceDialog, StoreServiceSettings,
                                 nullptr};
    // The caller's lParam is replaced, so DialogBoxParamA callers pass 0 and the init step
    // receives this table entry.
    if (message == WM_INITDIALOG)
        lParam = reinterpret_cast<LPARAM>(&form);
    return HandleDialogMessage(handling, dialog, message, wParam, lParam);
}

}  // namespace

INT_PTR CALLBACK FusionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ServiceDlgMessage(FUSION, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK CalvexDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ServiceDlgMessage(CALVEX, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK SchoolctrDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ServiceDlgMessage(SCHOOLCTR, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK BasmatiDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ServiceDlgMessage(BASMATI, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK SpeakDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ServiceDlgMessage(SPEAK, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK SavetoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ServiceDlgMessage(SAVETO, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK LessonvaultDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ServiceDlgMessage(LESSONVAULT, dialog, message, wParam, lParam);
}

int BeginServiceCommand(HWND window)
{
    WindowServices& services = CurrentWindowServices();
    // The selection is cleared before the commit; the commit's result is passed back as the signal
    // to stop.
    services.ClearSelection(window);
    return services.CommitCellEdit(window);
}

void WarnStudentsWithoutId(HWND window, const char* message, const char* title)
{
    int count = CountStudents();
    for (int s = 0; s < count; s++) {
        // Only the ID is checked; the first empty one shows the message once and ends the scan.
        if (gStudents[s].id[0] == 0) {
            CurrentPlatform().ShowMessageBox(window, message, title, MSGBOX_ICONINFORMATION);
            return;
        }
    }
}

bool EnsureClassSaved(HWND window, const char* message, const char* title)
{
    // A non-empty gClassPath means the class already has a file.
    if (gClassPath[0] != 0)
        return true;
    CurrentPlatform().ShowMessageBox(window, message, title, MSGBOX_ICONSTOP);
    // Save As may be cancelled, so the path is checked again afterwards to tell.
    CurrentWindowServices().SaveClassAs(window);
    return gClassPath[0] != 0;
}

bool FindProgramFolder(HWND window, char* folder, const char* title)
{
    // Zero means success; any other value is a system error code for ShowSystemError.
    DWORD error = GetProgramFolder(folder);
    if (error == 0)
        return true;
    ShowSystemError(window, error, title);
    return false;
}

HMODULE LoadProgramLibrary(const char* folder, const char* name)
{
    // By its full path, never from the search path.
    char path[MAX_PATH];
    // A folder and name too long for MAX_PATH set ERROR_FILENAME_EXCED_RANGE, so GetLastError
    // explains the null result as it does for a failed load.
    if (!CopyStringSafe(path, folder) || !AppendStringSafe(path, name)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return nullptr;
    }
    // With a full path, LOAD_WITH_ALTERED_SEARCH_PATH makes the library's own dependencies resolve
    // from its folder first.
    return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}
