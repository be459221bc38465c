/*
 * Runs the two e-mail dialogs through HandleDialogMessage, each with a DialogForm: an init step
 * fills the fields, an OK step validates and then stores, and a command step reacts to edits. The
 * server dialog writes the teacher address, server, user name and signed port into gEmailSettings,
 * but hands the password only to the credential store. gPasswordShownFor tracks which login the
 * password field currently belongs to. The addresses dialog edits one student slot at a time,
 * gEmailsDlgStudent, and stores that slot's fields before moving to another. The helpers at the
 * end pick the student the addresses dialog opens on.
 */
#include "app/exchange/email_settings_dialogs_win32.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "app/drawing/device_layout.h"
#include "app/exchange/credentials_win32.h"
#include "app/exchange/email_settings.h"
#include "app/exchange/exchange_services_win32.h"
#include "app/exchange/export_writer.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/platform.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/report_pages.h"
#include "app/reports/report_stats.h"
#include "app/resources/resource.h"
#include "app/window_base/window_services.h"

// Set by EditEmailAddresses before the dialog opens, and moved by ChangeEmailStudent only after
// the fields on show were stored for the previous slot.
uint32_t gEmailsDlgStudent;

// Opened with KEY_READ only, by ReadSystemMailAccountDefaults.
const char SYSTEM_MAIL_ACCOUNT_KEY[] =
    "Software\\Microsoft\\Internet Account Manager\\Accounts\\00000001";

// Each pair ties a control to a help topic; the {0, 0} pair ends the table.
const HelpTopicMap SERVER_HELP_TOPICS[] = {
    {IDC_TEACHER_ADDRESS, 800}, {IDC_SMTP_SERVER, 801}, {IDC_SMTP_PORT, 802},
    {IDC_SMTP_TLS, 803},        {IDC_SMTP_USER, 804},   {IDC_SMTP_PASSWORD, 805},
    {IDOK, 714},                {0, 0}};

const HelpTopicMap EMAILS_HELP_TOPICS[] = {
    {IDC_EMAIL_STUDENT, 820}, {IDC_EMAIL_RECIPIENTS, 821}, {IDC_EMAIL_BLIND_COPIES, 822},
    {IDOK, 714},              {0, 0}};

namespace {

const char SERVER_TITLE[] = "Edit email server";
const char EMAILS_TITLE[] = "Edit email addresses";
const size_t FIELD_SIZE = 256;
// Typed text is capped two below FIELD_SIZE, so whatever GetDlgItemTextA reads back fits a
// FIELD_SIZE buffer with its terminator.
const WPARAM FIELD_LIMIT = 254;
// The port is kept as an int16_t whose sign marks TLS, so its magnitude must fit a positive
// int16_t.
const UINT LARGEST_PORT = 32767;

const char BAD_TEACHER_ADDRESS[] =
    "Invalid teacher email address. The teacher email address cannot be left blank,\n"
    "and must be formatted like: teacher@school.edu";
const char BAD_PORT[] = "Invalid SMTP port. The SMTP port must be between 1 and 32767.";
const char BAD_SERVER[] =
    "Invalid SMTP address. The SMTP server address cannot be left blank,\n"
    "and must be formatted like: mail.school.edu";
const char BAD_STUDENT_ADDRESS[] =
    "Invalid email address. Email addresses must be formatted like: parent@example.com";
const char NO_RECIPIENT[] = "At least one recipient email address must be specified.";
const char PASSWORD_NOT_KEPT[] =
    "The SMTP password could not be saved in the Windows credential store, so it was not "
    "changed.";

// The trimmed text of a field.
void ReadTrimmedField(HWND dialog, int field, char (&text)[FIELD_SIZE])
{
    // GetDlgItemTextA truncates to the buffer and terminates it, so the text is always a valid
    // string before trimming.
    GetDlgItemTextA(dialog, field, text, sizeof text);
    TrimWhiteSpace(text);
}

void LimitFields(HWND dialog, std::initializer_list<int> fields)
{
    for (int field : fields)
        SendDlgItemMessageA(dialog, field, EM_LIMITTEXT, FIELD_LIMIT, 0);
}

// A text value of the account key; false when it is missing or no text.
bool QueryAccountText(HKEY key, const char* name, char (&text)[FIELD_SIZE])
{
    // The zero fill plus the forced last byte at the end keep the text terminated even when the
    // registry value was written without a terminator. A value longer than the buffer makes the
    // query fail, and the result is false.
    memset(text, 0, sizeof text);
    DWORD type = 0;
    DWORD size = sizeof text;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    text[sizeof text - 1] = 0;
    return true;
}

bool QueryAccountNumber(HKEY key, const char* name, DWORD* number)
{
    DWORD type = 0;
    // Only a value of exactly DWORD size and type REG_DWORD counts; a larger value fails the
    // query.
    DWORD size = sizeof *number;
    return RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(number), &size) ==
               ERROR_SUCCESS &&
           type == REG_DWORD;
}

// The server and user name whose kept password the password field showed last.
struct ShownLogin {
    char server[FIELD_SIZE];
    char user[FIELD_SIZE];
};
// Written only by ShowKeptPassword. StoreServerPassword compares it with the login being stored,
// so an emptied field deletes a credential only when what the field showed was that login's
// password.
ShownLogin gPasswordShownFor;

bool IsPasswordTyped(HWND dialog)
{
    return SendDlgItemMessageA(dialog, IDC_SMTP_PASSWORD, EM_GETMODIFY, 0, 0) != 0;
}

// The password field shows the password kept for the server and user name the dialog names
// now, so that what it holds belongs to them until the teacher types in it. Setting the text
// leaves the field untyped.
void ShowKeptPassword(HWND dialog)
{
    ShownLogin& shown = gPasswordShownFor;
    // The server is trimmed here, as StoreServerSettings trims it before storing, while the user
    // name is left as typed on both sides; the lookup must use the same login that will be stored.
    ReadTrimmedField(dialog, IDC_SMTP_SERVER, shown.server);
    GetDlgItemTextA(dialog, IDC_SMTP_USER, shown.user, sizeof shown.user);
    char password[FIELD_SIZE];
    // The result is not checked: the field is simply set to whatever comes back, which is expected
    // to be empty when nothing is kept.
    GetEmailPasswordOfLogin(shown.server, shown.user, password, sizeof password);
    SetDlgItemTextA(dialog, IDC_SMTP_PASSWORD, password);
    // Wipes the stack copy once the field holds the text.
    ErasePassword(password, sizeof password);
}

void InitServerDialog(HWND dialog, LPARAM)
{
    // What the account gives stays in the settings even when the dialog is cancelled.
    if (gEmailSettings.server[0] == 0 && gEmailSettings.teacherAddress[0] == 0)
        ReadSystemMailAccountDefaults();
    LimitFields(dialog, {IDC_TEACHER_ADDRESS, IDC_SMTP_SERVER, IDC_SMTP_USER, IDC_SMTP_PASSWORD});
    SetDlgItemTextA(dialog, IDC_TEACHER_ADDRESS, gEmailSettings.teacherAddress);
    SetDlgItemTextA(dialog, IDC_SMTP_SERVER, gEmailSettings.server);
    SetDlgItemTextA(dialog, IDC_SMTP_USER, gEmailSettings.user);
    // Comes after the server and user fields are set, because it reads the login from the fields
    // rather than from gEmailSettings.
    ShowKeptPassword(dialog);
    // A negative port means TLS: for example, -465 checks the box and shows 465.
    SetDlgItemCheck(dialog, IDC_SMTP_TLS, gEmailSettings.port < 0 ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemInt(dialog, IDC_SMTP_PORT, static_cast<UINT>(abs(gEmailSettings.port)), FALSE);
    FocusDlgItemSelectAll(dialog, IDC_TEACHER_ADDRESS);
}

// The first failing field stops the check, so at most one message shows. The user name is not
// checked.
bool ValidateServerSettings(HWND dialog)
{
    char text[FIELD_SIZE];
    ReadTrimmedField(dialog, IDC_TEACHER_ADDRESS, text);
    if (!LooksLikeMailAddress(text)) {
        RefuseDlgField(dialog, BAD_TEACHER_ADDRESS, SERVER_TITLE, IDC_TEACHER_ADDRESS);
        return false;
    }
    BOOL number = FALSE;
    // With signed set to FALSE, empty or non-numeric text leaves number FALSE. For example, "0"
    // parses but is below 1, and "70000" is above LARGEST_PORT; both are refused.
    UINT port = GetDlgItemInt(dialog, IDC_SMTP_PORT, &number, FALSE);
    if (!number || port < 1 || port > LARGEST_PORT) {
        RefuseDlgField(dialog, BAD_PORT, SERVER_TITLE, IDC_SMTP_PORT);
        return false;
    }
    ReadTrimmedField(dialog, IDC_SMTP_SERVER, text);
    if (!IsAcceptedServerName(text)) {
        RefuseDlgField(dialog, BAD_SERVER, SERVER_TITLE, IDC_SMTP_SERVER);
        return false;
    }
    return true;
}

// The password goes to the credential store, never into the class's settings, bound to the
// server and user name stored with it. Only a typed password is written: an untyped field
// holds what is kept for the login named already. An emptied field removes only the password
// it showed, of the login named. A login left behind keeps its password for Undo and for
// the file, which still names it, until the class is saved.
void StoreServerPassword(HWND dialog, const char* oldServer, const char* oldUser)
{
    const EmailSettings& s = gEmailSettings;
    // A password the class file holds, which the store refused, belongs to the file's login;
    // the undo step keeps it with that login.
    if (!IsSameEmailLogin(oldServer, oldUser, s.server, s.user))
        ErasePassword(gEmailSettings.password, sizeof gEmailSettings.password);
    // An untyped field means the store already holds what the field shows, so there is nothing to
    // write.
    if (!IsPasswordTyped(dialog))
        return;
    char password[FIELD_SIZE];
    GetDlgItemTextA(dialog, IDC_SMTP_PASSWORD, password, sizeof password);
    bool stored = true;
    if (password[0] != 0) {
        // The credential is named after the class id. A class without one gets it here, and
        // gClassModified, already set by StoreServerSettings, makes the next save write it.
        if (gClassHeader.classUniqueId == 0)
            gClassHeader.classUniqueId = GetNow();
        stored = StoreEmailPassword(gClassHeader.classUniqueId, s.server, s.user, password);
    } else if (IsSameEmailLogin(gPasswordShownFor.server, gPasswordShownFor.user, s.server,
                                s.user)) {
        stored = DeleteEmailPassword(gClassHeader.classUniqueId, s.server, s.user);
    }
    // stored also stays true for an emptied field of another login. On failure the settings above
    // are already saved and the class keeps whatever password it still held.
    if (stored)
        ErasePassword(gEmailSettings.password, sizeof gEmailSettings.password);
    else
        CurrentPlatform().ShowMessageBox(dialog, PASSWORD_NOT_KEPT, SERVER_TITLE, MSGBOX_ICONSTOP);
    ErasePassword(password, sizeof password);
}

void StoreServerSettings(HWND dialog)
{
    // The modified flag and the undo step come before any field is read, so Undo restores the
    // settings as they were before this OK, including a password the class still held.
    gClassModified = 1;
    CurrentWindowServices().SaveUndoEmailSettings();
    EmailSettings& s = gEmailSettings;
    // The previous login is copied before the fields overwrite it, so StoreServerPassword can tell
    // whether the server or user name changed.
    char oldServer[sizeof s.server];
    char oldUser[sizeof s.user];
    CopyStringSafe(oldServer, s.server);
    CopyStringSafe(oldUser, s.user);
    GetDlgItemTextA(dialog, IDC_TEACHER_ADDRESS, s.teacherAddress, sizeof s.teacherAddress);
    GetDlgItemTextA(dialog, IDC_SMTP_SERVER, s.server, sizeof s.server);
    GetDlgItemTextA(dialog, IDC_SMTP_USER, s.user, sizeof s.user);
    // ValidateServerSettings has already limited the port to 1..32767, so the cast keeps the
    // value. TLS negates it: 587 becomes -587.
    int16_t port = static_cast<int16_t>(GetDlgItemInt(dialog, IDC_SMTP_PORT, nullptr, FALSE));
    s.port = IsDlgItemChecked(dialog, IDC_SMTP_TLS) ? static_cast<int16_t>(-port) : port;
    TrimWhiteSpace(s.teacherAddress);
    TrimWhiteSpace(s.server);
    // Must run last: the credential is named after s.server and s.user, which only now hold the
    // new login.
    StoreServerPassword(dialog, oldServer, oldUser);
}

bool OnServerOk(HWND dialog)
{
    // Nothing reaches gEmailSettings unless every check passes.
    if (!ValidateServerSettings(dialog))
        return false;
    StoreServerSettings(dialog);
    return true;
}

void ServerDlgCommand(HWND dialog, WPARAM command)
{
    int field = LOWORD(command);
    // While the password field is untyped, each edit of the server or user name replaces its text
    // with the password kept for the login now named. Once the teacher types in it, the typed text
    // stays.
    if (HIWORD(command) == EN_CHANGE && (field == IDC_SMTP_SERVER || field == IDC_SMTP_USER) &&
        !IsPasswordTyped(dialog))
        ShowKeptPassword(dialog);
}

void ShowStudentEmail(HWND dialog)
{
    const StudentEmail& email = gStudentEmails[gEmailsDlgStudent];
    SetDlgItemTextA(dialog, IDC_EMAIL_RECIPIENTS, email.recipients);
    SetDlgItemTextA(dialog, IDC_EMAIL_BLIND_COPIES, email.blindCopies);
    LimitFields(dialog, {IDC_EMAIL_RECIPIENTS, IDC_EMAIL_BLIND_COPIES});
    FocusDlgItemSelectAll(dialog, IDC_EMAIL_RECIPIENTS);
}

void FillEmailStudentList(HWND dialog)
{
    // Combo positions equal student slots because the loop adds slots in order from 0 and stops at
    // the first unnamed one; ChangeEmailStudent uses the position as the slot.
    for (int s = 0; s < MAX_STUDENTS && gStudents[s].name[0] != 0; s++)
        AddDlgComboString(dialog, IDC_EMAIL_STUDENT, gStudents[s].name);
    SetDlgComboSel(dialog, IDC_EMAIL_STUDENT, static_cast<int>(gEmailsDlgStudent));
}

// Works on copies of the two fields; nothing is stored.
bool ValidateStudentEmail(HWND dialog)
{
    char recipients[FIELD_SIZE];
    char blindCopies[FIELD_SIZE];
    GetDlgItemTextA(dialog, IDC_EMAIL_RECIPIENTS, recipients, sizeof recipients);
    GetDlgItemTextA(dialog, IDC_EMAIL_BLIND_COPIES, blindCopies, sizeof blindCopies);
    // Validation applies the same normalization StoreStudentEmail will, so it judges the exact
    // form that gets stored.
    NormalizeAddressList(recipients);
    NormalizeAddressList(blindCopies);
    if (!IsAddressListAccepted(recipients)) {
        RefuseDlgField(dialog, BAD_STUDENT_ADDRESS, EMAILS_TITLE, IDC_EMAIL_RECIPIENTS);
        return false;
    }
    if (!IsAddressListAccepted(blindCopies)) {
        RefuseDlgField(dialog, BAD_STUDENT_ADDRESS, EMAILS_TITLE, IDC_EMAIL_BLIND_COPIES);
        return false;
    }
    if (recipients[0] == 0 && blindCopies[0] != 0) {
        RefuseDlgField(dialog, NO_RECIPIENT, EMAILS_TITLE, IDC_EMAIL_RECIPIENTS);
        return false;
    }
    return true;
}

void StoreStudentEmail(HWND dialog)
{
    gClassModified = 1;
    StudentEmail& email = gStudentEmails[gEmailsDlgStudent];
    GetDlgItemTextA(dialog, IDC_EMAIL_RECIPIENTS, email.recipients, sizeof email.recipients);
    GetDlgItemTextA(dialog, IDC_EMAIL_BLIND_COPIES, email.blindCopies, sizeof email.blindCopies);
    NormalizeAddressList(email.recipients);
    NormalizeAddressList(email.blindCopies);
}

void ChangeEmailStudent(HWND dialog)
{
    int chosen = GetDlgComboSel(dialog, IDC_EMAIL_STUDENT);
    // A negative selection means no choice, and reselecting the current student changes nothing.
    if (chosen < 0 || static_cast<uint32_t>(chosen) == gEmailsDlgStudent)
        return;
    // The list goes back to the student whose fields stay on show, so that what is typed
    // next is never taken for the newly chosen student's.
    if (!ValidateStudentEmail(dialog)) {
        SetDlgComboSel(dialog, IDC_EMAIL_STUDENT, static_cast<int>(gEmailsDlgStudent));
        return;
    }
    // The fields are stored for the old slot before gEmailsDlgStudent moves, so they never land in
    // the newly chosen student's slot.
    StoreStudentEmail(dialog);
    gEmailsDlgStudent = static_cast<uint32_t>(chosen);
    ShowStudentEmail(dialog);
}

void InitEmailsDialog(HWND dialog, LPARAM)
{
    FillEmailStudentList(dialog);
    ShowStudentEmail(dialog);
}

// Cancel keeps what earlier changes of student stored.
bool OnEmailsOk(HWND dialog)
{
    if (!ValidateStudentEmail(dialog))
        return false;
    StoreStudentEmail(dialog);
    return true;
}

void EmailsDlgCommand(HWND dialog, WPARAM command)
{
    // Only a selection change in the student combo acts; every other command is ignored here.
    if (LOWORD(command) == IDC_EMAIL_STUDENT && HIWORD(command) == CBN_SELCHANGE)
        ChangeEmailStudent(dialog);
}

bool ShowsStudentReport()
{
    return gViewMode == VIEW_STUDENT_SCORES || gViewMode == VIEW_STUDENT_SUMMARY ||
           gViewMode == VIEW_STUDENT_ATTENDANCE;
}

}  // namespace

int FirstReportPageOfStudent(int student)
{
    if (!ShowsStudentReport())
        return -1;
    return FirstStudentReportPage(CurrentReportMetrics(), gViewMode, student);
}

int ReportPageAtTop()
{
    // A page height of zero or less gives page 0 instead of a division by zero. With a scroll top
    // of 2500 and a page height of 1000, the result is page 2.
    if (gGridLayout.pageHeight <= 0)
        return 0;
    return static_cast<int>(CurrentWindowServices().ReportScrollTop() / gGridLayout.pageHeight);
}

int StudentOfReportPageAtTop()
{
    if (!ShowsStudentReport())
        return 0;
    return LocateStudentReportPage(CurrentReportMetrics(), gViewMode, ReportPageAtTop()).student;
}

int FirstEmailsStudent()
{
    int student = 0;
    // In the grids a negative selection becomes 0; in the other views the page at the top decides,
    // which is 0 outside the student reports.
    if (gViewMode == VIEW_GRADEBOOK || gViewMode == VIEW_ATTENDANCE)
        student = MaxInt(CurrentWindowServices().SelectedStudent(), 0);
    else
        student = StudentOfReportPageAtTop();
    // An index at or past CountStudents falls back to 0, so the combo selection and
    // gEmailsDlgStudent name a listed student.
    return student >= 0 && student < CountStudents() ? student : 0;
}

void ReadSystemMailAccountDefaults()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SYSTEM_MAIL_ACCOUNT_KEY, 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return;
    char server[FIELD_SIZE];
    char user[FIELD_SIZE];
    char address[FIELD_SIZE];
    DWORD port = 0;
    // The && chain stops at the first missing or mistyped value, which leaves complete false.
    bool complete = QueryAccountText(key, "SMTP Server", server) &&
                    QueryAccountNumber(key, "SMTP Port", &port) &&
                    QueryAccountText(key, "SMTP User Name", user) &&
                    QueryAccountText(key, "SMTP Email Address", address);
    // The key is closed before the result is checked, so it is released on both paths.
    RegCloseKey(key);
    if (!complete)
        return;
    TrimWhiteSpace(address);
    TrimWhiteSpace(server);
    TrimWhiteSpace(user);
    CopyStringSafe(gEmailSettings.teacherAddress, address);
    CopyStringSafe(gEmailSettings.server, server);
    CopyStringSafe(gEmailSettings.user, user);
    // Only the low 16 bits are kept; in the settings the sign of the port marks TLS.
    gEmailSettings.port = static_cast<int16_t>(port & 0xFFFF);
}

INT_PTR CALLBACK ServerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Built once on the first message and reused for every later one.
    static const DialogForm FORM = {SERVER_HELP_TOPICS, InitServerDialog, OnServerOk,
                                    ServerDlgCommand};
    return HandleDialogMessage(FORM, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK EmailsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DialogForm FORM = {EMAILS_HELP_TOPICS, InitEmailsDialog, OnEmailsOk,
                                    EmailsDlgCommand};
    return HandleDialogMessage(FORM, dialog, message, wParam, lParam);
}

void EditEmailServer(HWND window)
{
    DialogBoxParamA(gAppInstance, "SERVER", window, ServerDlgProc, 0);
}

void EditEmailAddresses(HWND window)
{
    WindowServices& services = CurrentWindowServices();
    // A nonzero result from committing the open cell edit ends the command before any student is
    // chosen or undo step saved.
    if (services.CommitCellEdit(window) != 0)
        return;
    // The undo step is saved once, before the dialog opens, because the dialog stores a student's
    // fields at each change of student and Cancel does not take them back.
    gEmailsDlgStudent = static_cast<uint32_t>(FirstEmailsStudent());
    services.SaveUndoEmailSettings();
    DialogBoxParamA(gAppInstance, "EMAILS", window, EmailsDlgProc, 0);
}
