#include "app/exchange/report_email_send_win32.h"

#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/exchange/credentials_win32.h"
#include "app/exchange/exchange_services_win32.h"
#include "app/exchange/export_writer.h"
#include "app/exchange/report_email_compose.h"
#include "app/exchange/report_html.h"
#include "app/model/class_tables.h"
#include "app/model/platform.h"
#include "app/model/view_mode.h"
#include "app/reports/report_stats.h"
#include "app/resources/resource.h"
#include "app/window_base/dialog_helpers.h"
#include "app/window_base/window_services.h"

uint32_t gEmailProgressTotal;

namespace {

const char SETUP_TITLE[] = "Email reports";
const char ERROR_TITLE[] = "Email Reports";
const int SESSION_TIMEOUT_SECONDS = 30;
const unsigned SESSION_TLS = 1;

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the mail library takes UTF-16 texts");

// A text as the mail library takes it.
struct WideText {
    char16_t units[EMAIL_TEXT_UNITS];

    const wchar_t* Get() const { return reinterpret_cast<const wchar_t*>(units); }
};

WideText HeaderText(const char* text)
{
    WideText wide;
    WidenHeaderText(text, wide.units, EMAIL_TEXT_UNITS);
    return wide;
}

// The students of the current run whose addresses could not all be used, told to the
// teacher when the run ends.
std::vector<UnusedAddresses> gUnusedAddresses;

// The whole-class run in progress and the reports it has sent: a failure says where it
// stopped, so that a new run does not mail the first students twice.
bool gClassRunActive;
int gClassRunSent;

// What one message holds in the mail library; every handle made is released at the end.
struct ReportMessage {
    QuelOpaqueContentField type = 0;
    QuelOpaqueMessagePart part = 0;
    QuelOpaqueMessage message = 0;
    QuelOpaqueContactList to = 0;
    QuelOpaqueContactList blindCopies = 0;
    QuelOpaqueContactList from = 0;
    QuelOpaqueStringList refused = 0;

    ~ReportMessage()
    {
        for (QuelHandle handle : {to, blindCopies, from, refused, message, part, type}) {
            if (handle != 0)
                QuelObjectRelease(handle);
        }
    }
};

void ShowSendStatus(HWND dialog, const char* text)
{
    SetDlgItemTextA(dialog, IDC_SEND_STATUS, text);
    UpdateWindow(GetDlgItem(dialog, IDC_SEND_STATUS));
}

void StepSendProgress(HWND dialog)
{
    SendDlgItemMessageA(dialog, IDC_SEND_PROGRESS, PBM_STEPIT, 0, 0);
    UpdateWindow(GetDlgItem(dialog, IDC_SEND_PROGRESS));
}

void ShowSetupMessage(HWND window, const char* text)
{
    CurrentPlatform().ShowMessageBox(window, text, SETUP_TITLE, MSGBOX_ICONINFORMATION);
}

// The addresses of a stored field, each a contact without a display name; an address that the
// mail library does not take is kept in invalid instead. The list is set as the message's
// field only when it holds a contact. Returns the number of contacts.
int AddAddressField(QuelOpaqueMessage message, QuelOpaqueContactList list, const char* field,
                    QuelFieldId id, std::vector<std::string>& invalid)
{
    int added = 0;
    for (const std::string& address : SplitAddressField(field)) {
        if (QuelContactListAddContact(list, nullptr, HeaderText(address.c_str()).Get()) == 0)
            added++;
        else
            invalid.push_back(address);
    }
    if (added > 0)
        QuelMessageSetContactList(message, list, id);
    return added;
}

// The body's part: text/html labelled with the character set of its bytes.
void CreateBodyPart(ReportMessage& m)
{
    WideText charset;
    WidenCodePage1252(REPORT_EMAIL_CHARSET, charset.units, EMAIL_TEXT_UNITS);
    QuelContentFieldCreate(&m.type, L"text/html");
    QuelContentFieldAddParameter(m.type, L"charset", charset.Get());
    QuelPartDescription description = {};
    description.version = 1;
    description.contentType = m.type;
    description.transferEncoding = QUEL_ENCODING_AUTO;
    description.kind = QUEL_PART_HTML;
    description.content.html.text = gEmailBuffer;
    description.content.html.length = static_cast<int>(gEmailBufferFill);
    QuelMessagePartCreate(&m.part, &description, 0);
}

// The addresses refused for sending, from the send's list.
std::vector<std::string> RefusedAddresses(QuelOpaqueStringList list)
{
    std::vector<std::string> refused;
    int count = 0;
    QuelStringListGetCount(list, &count);
    for (int i = 0; i < count; i++) {
        const wchar_t* address = QuelStringListGetString(list, i);
        if (address != nullptr)
            refused.push_back(NarrowAddress(reinterpret_cast<const char16_t*>(address)));
    }
    return refused;
}

void ShowUnusedAddresses(HWND dialog)
{
    if (gUnusedAddresses.empty())
        return;
    std::string text = MakeUnusedAddressesText(gUnusedAddresses);
    gUnusedAddresses.clear();
    CurrentPlatform().ShowMessageBox(dialog, text.c_str(), ERROR_TITLE, MSGBOX_ICONEXCLAMATION);
}

// A failure that ends the run at the student; a whole-class run adds where it stopped.
void ShowStudentFailure(HWND dialog, std::string text, const char* studentName)
{
    if (gClassRunActive)
        text += MakeStoppedRunText(studentName, gClassRunSent);
    CurrentPlatform().ShowMessageBox(dialog, text.c_str(), ERROR_TITLE, MSGBOX_ICONSTOP);
}

bool HasServerAndTeacher()
{
    return gEmailSettings.teacherAddress[0] != 0 && gEmailSettings.server[0] != 0;
}

// A login needs the password kept for this server and user name; the one kept for another
// server, or before passwords were bound to a server, is never sent.
bool HasLoginPassword()
{
    if (gEmailSettings.user[0] == 0)
        return true;
    char password[sizeof gEmailSettings.password];
    bool found = GetClassEmailPassword(password, sizeof password);
    ErasePassword(password, sizeof password);
    return found;
}

// Both commands start the same way: the grid selection cleared, the cell edit ended, and the
// server, the teacher address and the login's password set up (the settings dialog offered
// when one is missing). False when the command ends.
bool BeginEmailCommand(HWND window)
{
    WindowServices& services = CurrentWindowServices();
    services.ClearSelection(window);
    if (services.CommitCellEdit(window) != 0)
        return false;
    if (!HasServerAndTeacher()) {
        ShowSetupMessage(window, "You must set up your email server and teacher email address "
                                 "before emailing reports.");
        EditEmailServer(window);
        if (!HasServerAndTeacher())
            return false;
    }
    if (HasLoginPassword())
        return true;
    std::string text = std::string("You must enter the SMTP password of \"") +
                       gEmailSettings.user + "\" on the email server \"" + gEmailSettings.server +
                       "\" before emailing reports.";
    ShowSetupMessage(window, text.c_str());
    EditEmailServer(window);
    return HasServerAndTeacher() && HasLoginPassword();
}

// The session of one command: connect, log in when a user name is set, then send. The
// sending runs with the e-mail buffer as the writer's target.
template <typename SendAll>
void RunReportSession(HWND dialog, SendAll sendAll)
{
    WideText server;
    WidenCodePage1252(gEmailSettings.server, server.units, EMAIL_TEXT_UNITS);
    bool tls = gEmailSettings.port < 0;
    int port = abs(gEmailSettings.port);

    ShowSendStatus(dialog, "Connecting to SMTP server");
    QuelOpaqueSmtpSession session = 0;
    int code = QuelSmtpSessionCreate(&session, nullptr, nullptr, SESSION_TIMEOUT_SECONDS,
                                     tls ? SESSION_TLS : 0);
    if (code == 0 && session == 0)
        code = QUEL_ERR_UNEXPECTED;
    if (code != 0) {
        ShowEmailError(dialog, "connecting to the SMTP server", code);
        return;
    }
    code = QuelSmtpConnect(session, server.Get(), port, 0);
    if (code != 0) {
        QuelObjectRelease(session);
        ShowEmailError(dialog, "connecting to the SMTP server", code);
        return;
    }
    if (gEmailSettings.user[0] != 0) {
        WideText user;
        WidenCodePage1252(gEmailSettings.user, user.units, EMAIL_TEXT_UNITS);
        char stored[sizeof gEmailSettings.password];
        GetClassEmailPassword(stored, sizeof stored);
        WideText password;
        WidenCodePage1252(stored, password.units, EMAIL_TEXT_UNITS);
        ErasePassword(stored, sizeof stored);
        code = QuelSmtpAuthenticate(session, user.Get(), password.Get(), QUEL_AUTH_ANY);
        ErasePassword(password.units, sizeof password.units);
        if (code != 0) {
            QuelSmtpDisconnect(session);
            QuelObjectRelease(session);
            ShowEmailError(dialog, "authenticating the SMTP session", code);
            return;
        }
    }
    StepSendProgress(dialog);
    gEmailBufferMode = 1;
    gUnusedAddresses.clear();
    sendAll(session);
    QuelSmtpDisconnect(session);
    QuelObjectRelease(session);
    gEmailBufferMode = 0;
    ShowUnusedAddresses(dialog);
}

// The modeless SEND dialog for the time of one session; it is updated between the mail
// library's calls only, and no messages are pumped while the session runs. The session's
// message boxes do pump them: the main window is disabled throughout, so that no command
// runs while the e-mail buffer is the writer's target.
template <typename Session>
void RunSendDialog(HWND window, Session session)
{
    EnableWindow(window, FALSE);
    HWND dialog = CreateDialogParamA(gAppInstance, "SEND", window, SendDlgProc, 0);
    session(dialog);
    // enabled before the dialog goes, so that the activation comes back to it
    EnableWindow(window, TRUE);
    if (dialog != nullptr)
        DestroyWindow(dialog);
}

void InitSendDialog(HWND dialog)
{
    SetDlgItemTextA(dialog, IDC_SEND_STATUS, "");
    HWND bar = GetDlgItem(dialog, IDC_SEND_PROGRESS);
    SendMessageA(bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(gEmailProgressTotal));
    SendMessageA(bar, PBM_SETSTEP, 1, 0);
    SendMessageA(bar, PBM_SETPOS, 0, 0);
}

}  // namespace

void ShowEmailError(HWND window, const char* action, int code)
{
    char text[256];
    MakeEmailErrorText(action, code, text, sizeof text);
    CurrentPlatform().ShowMessageBox(window, text, ERROR_TITLE, MSGBOX_ICONSTOP);
}

int SendReportEmail(HWND dialog, QuelOpaqueSmtpSession session, int kind, int student)
{
    const ReportEmailKind* reportKind = FindReportEmailKind(kind);
    if (reportKind == nullptr || IsReportEmailSkipped(student, kind))
        return 0;
    char studentName[2 * sizeof gStudents[0].name];
    MakeStudentFirstLastName(student, studentName, sizeof studentName);

    gIncludeStudentName = 1;
    if (WriteReportEmailBody(dialog, student, kind) != 0) {
        gIncludeStudentName = 0;
        // the body did not fit the e-mail buffer: that student gets no message
        ShowStudentFailure(dialog,
                           std::string("The report for ") + studentName +
                               " is too large to be sent by email.",
                           studentName);
        return 1;
    }

    ReportMessage m;
    CreateBodyPart(m);
    QuelMessageCreate(&m.message, m.part);

    QuelContactListCreate(&m.to);
    QuelContactListCreate(&m.blindCopies);
    QuelContactListCreate(&m.from);
    QuelContactListAddContact(m.from, HeaderText(gClassHeader.teacher).Get(),
                              HeaderText(gEmailSettings.teacherAddress).Get());
    QuelMessageSetContactList(m.message, m.from, QUEL_FIELD_FROM);
    const StudentEmail& email = gStudentEmails[student];
    UnusedAddresses unused = {student, false, {}, {}};
    int added = AddAddressField(m.message, m.to, email.recipients, QUEL_FIELD_TO, unused.invalid) +
                AddAddressField(m.message, m.blindCopies, email.blindCopies, QUEL_FIELD_BCC,
                                unused.invalid);

    char subject[EMAIL_TEXT_UNITS];
    MakeReportSubject(*reportKind, student, subject, sizeof subject);
    std::string status = std::string("Sending report for ") + studentName;
    ShowSendStatus(dialog, status.c_str());
    QuelMessageSetField(m.message, nullptr, HeaderText(subject).Get(), QUEL_FIELD_SUBJECT);
    // A student whose addresses are all invalid gets nothing, nor does one whose every address
    // was refused for sending; the teacher is told at the end of the run, and the run goes on.
    int code = 0;
    if (added > 0) {
        QuelStringListCreate(&m.refused);
        code = QuelSmtpSendMessageEx(session, m.message, &m.refused);
        unused.refused = RefusedAddresses(m.refused);
    }
    gIncludeStudentName = 0;
    unused.sent = added > 0 && code == 0;
    if (!unused.invalid.empty() || !unused.refused.empty())
        gUnusedAddresses.push_back(unused);
    bool allRefused = added > 0 && static_cast<int>(unused.refused.size()) == added;
    if (code != 0 && !allRefused) {
        char text[256];
        MakeEmailErrorText("sending an email report", code, text, sizeof text);
        ShowStudentFailure(dialog, text, studentName);
        return 1;
    }
    if (unused.sent)
        gClassRunSent++;
    StepSendProgress(dialog);
    return 0;
}

void SendClassReportEmails(HWND dialog, int kind)
{
    RunReportSession(dialog, [&](QuelOpaqueSmtpSession session) {
        gClassRunActive = true;
        gClassRunSent = 0;
        for (int s = 0; s < MAX_STUDENTS && gStudents[s].name[0] != 0; s++) {
            if (IsReportDueWithoutAddress(s, kind))
                gUnusedAddresses.push_back({s, false, {}, {}});
            else if (HasEmailAddress(s) && SendReportEmail(dialog, session, kind, s) != 0)
                break;
        }
        gClassRunActive = false;
    });
}

void SendStudentReportEmail(HWND dialog, int student, int kind)
{
    RunReportSession(dialog, [&](QuelOpaqueSmtpSession session) {
        SendReportEmail(dialog, session, kind, student);
    });
}

INT_PTR CALLBACK SendDlgProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    CenterDialog(dialog);
    InitSendDialog(dialog);
    return TRUE;
}

void EmailReports(HWND window, int kind)
{
    const ReportEmailKind* reportKind = FindReportEmailKind(kind);
    if (reportKind == nullptr || !BeginEmailCommand(window))
        return;
    gEmailProgressTotal = 1;
    for (int s = 0; s < MAX_STUDENTS && gStudents[s].name[0] != 0; s++) {
        if (HasEmailAddress(s))
            gEmailProgressTotal++;
    }
    if (gEmailProgressTotal == 1) {
        ShowSetupMessage(window, "No student in this class has an email address. You must "
                                 "enter email addresses for students before emailing reports.");
        return;
    }
    std::string text = std::string("This will email ") + reportKind->confirmationPiece +
                       "to every student in this class";
    if (kind == VIEW_MISSING_ASSIGNMENTS && (gReportOptions & REPORT_ALL_MISSING_STUDENTS) == 0)
        text += " with one or more missing assignments";
    text += ".";
    if (CurrentPlatform().ShowMessageBox(window, text.c_str(), reportKind->confirmationTitle,
                                         MSGBOX_OKCANCEL | MSGBOX_ICONINFORMATION) != ANSWER_OK)
        return;
    RunSendDialog(window, [&](HWND dialog) { SendClassReportEmails(dialog, kind); });
}

void EmailStudentReport(HWND window, int student, int kind)
{
    if (FindReportEmailKind(kind) == nullptr || student < 0 || student >= MAX_STUDENTS ||
        !BeginEmailCommand(window))
        return;
    const StudentEmail& email = gStudentEmails[student];
    if (!HasEmailAddress(student)) {
        ShowSetupMessage(window, "This student does not have an email address. You must enter "
                                 "an email address for this student before emailing reports.");
        return;
    }
    gEmailProgressTotal = 1 + (HoldsEmailAddress(email.recipients) ? 1 : 0) +
                          (HoldsEmailAddress(email.blindCopies) ? 1 : 0);
    RunSendDialog(window, [&](HWND dialog) { SendStudentReportEmail(dialog, student, kind); });
}
