// The e-mail of reports as a teacher runs it, against the aiosmtpd server that the test
// fixture started on loopback (STARTTLS with the test CA, logins checked): the server set up
// through the real SERVER dialog, then every student's report mailed; and the failures, each
// with its message and a run that stops cleanly. What the server received is checked by
// tests/tools/email_reports_check.py with Python's email package, scenario by scenario (the
// teacher address names the scenario).
#include "tests/exchange/email_window_test.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/exchange/credentials_win32.h"
#include "app/exchange/exchange_services_win32.h"
#include "app/exchange/export_writer.h"
#include "app/exchange/report_html.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/reports/report_stats.h"
#include "app/resources/resource.h"
#include "tests/exchange/program_credentials.h"
#include "tests/exchange/report_email_fixture.h"
#include "tests/ui/dialog_driver.h"

namespace {

const unsigned INFORMATION = MSGBOX_ICONINFORMATION;
const unsigned ERROR_BOX = MSGBOX_ICONSTOP;
const unsigned CONFIRMATION = MSGBOX_OKCANCEL | MSGBOX_ICONINFORMATION;

const char SET_UP_FIRST[] =
    "You must set up your email server and teacher email address before emailing reports.";

const int ALVAREZ = 0;
const int BRENNAN = 1;
const int CHEN = 2;      // blind copies only
const int DUBOIS = 3;    // no address
const int EDWARDS = 4;   // Jamal
const int FISCHER = 5;   // Zoe, with her comment
const int HADDAD = 7;
const int QUINN = 11;    // after the file's empty slot, which the class opened closes up
// The students of algebra_email.tbk that have an address.
const int MAILED_STUDENTS[] = {ALVAREZ, BRENNAN, CHEN, EDWARDS, FISCHER, HADDAD, QUINN};

class EmailReportsTest : public EmailWindowTest {};

// Every byte the recorded SMTP peer has heard so far.
std::string RecordedBytes()
{
    std::ifstream file("Z:" + PeerFact("smtp_recorded_log"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string AskForPassword(const char* server)
{
    return std::string("You must enter the SMTP password of \"") + SMTP_USER +
           "\" on the email server \"" + server + "\" before emailing reports.";
}

// The main road: a class without SMTP settings, Email Student Scores, the SERVER dialog
// filled in as the teacher types, then a progress report to each student with an address.
TEST_F(EmailReportsTest, TeacherSetsUpTheServerAndMailsEveryProgressReport)
{
    OpenEmailClass("algebra_email.tbk");
    ASSERT_EQ(gEmailSettings.server[0], 0);
    const std::string port = PeerFact("smtp_port");
    bool dialogSeen = false;
    RunDialogScript([&] { Command(IDM_EMAIL_STUDENT_SCORES); },
                    {[&](HWND dialog) {
                        dialogSeen = true;
                        EXPECT_EQ(WindowText(dialog), "Edit Email Server");
                        EXPECT_TRUE(HasFocusAllSelected(dialog, IDC_TEACHER_ADDRESS));
                        TypeInto(dialog, IDC_TEACHER_ADDRESS, MAIN_TEACHER);
                        TypeInto(dialog, IDC_SMTP_SERVER, "localhost");
                        TypeInto(dialog, IDC_SMTP_PORT, port.c_str());
                        ClickButton(dialog, IDC_SMTP_TLS);
                        TypeInto(dialog, IDC_SMTP_USER, SMTP_USER);
                        TypeInto(dialog, IDC_SMTP_PASSWORD, SMTP_PASSWORD);
                        ClickButton(dialog, IDOK);
                    }});
    EXPECT_TRUE(dialogSeen);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 2u);
    ExpectBox(0, SET_UP_FIRST, "Email reports", INFORMATION);
    ExpectBox(1, "This will email a progress report to every student in this class.",
              "Email Progress Reports", CONFIRMATION);
    ExpectRunEnded();

    // The settings as stored: the port's sign asks for TLS, the password is in the store only.
    EXPECT_STREQ(gEmailSettings.teacherAddress, MAIN_TEACHER);
    EXPECT_EQ(gEmailSettings.port, -std::stoi(port));
    EXPECT_STREQ(gEmailSettings.user, SMTP_USER);
    EXPECT_EQ(std::string(gEmailSettings.password, sizeof gEmailSettings.password),
              std::string(sizeof gEmailSettings.password, '\0'));
    EXPECT_EQ(StoredPassword(), SMTP_PASSWORD);
    EXPECT_EQ(gClassModified, 1u);

    for (int student : MAILED_STUDENTS)
        WriteExpectedBody("scores", student, VIEW_STUDENT_SCORES);
    // the checker reads the saved class: its password field must hold zeros
    SaveClassAs("configured.tbk");
    EXPECT_EQ(StoredPassword(), SMTP_PASSWORD);
}

// A class written before the store kept the password: opening it moves the password into
// the store, and the mail goes out with it.
TEST_F(EmailReportsTest, PasswordOfAnOlderFileMovesToTheStoreAndStillLogsIn)
{
    OpenEmailClass("algebra_old_password.tbk");
    EXPECT_EQ(std::string(gEmailSettings.password, sizeof gEmailSettings.password),
              std::string(sizeof gEmailSettings.password, '\0'));
    EXPECT_EQ(gClassModified, 1u);   // so the next save writes the field as zeros
    EXPECT_EQ(StoredPassword(), SMTP_PASSWORD);

    gEmailSettings.port = static_cast<int16_t>(-PeerPort("smtp_port"));
    Command(IDM_EMAIL_STUDENT_SUMMARY);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    ExpectBox(0, "This will email a progress summary to every student in this class.",
              "Email Progress Summaries", CONFIRMATION);
    ExpectRunEnded();
    for (int student : MAILED_STUDENTS)
        WriteExpectedBody("summary", student, VIEW_STUDENT_SUMMARY);

    // Save As gives the class a new id; the password goes with it.
    uint32_t oldId = gClassHeader.classUniqueId;
    SaveClassAs("migrated.tbk");
    ASSERT_NE(gClassHeader.classUniqueId, oldId);
    EXPECT_EQ(StoredPassword(), SMTP_PASSWORD);
}

// The report views' pop-up item: one student, here one with blind copies only.
TEST_F(EmailReportsTest, OneStudentsReportGoesToTheBlindCopiesAlone)
{
    OpenEmailClass("algebra_email.tbk");
    SetServer("single@harborview.example.org", PeerPort("smtp_port"), true, SMTP_USER,
              SMTP_PASSWORD);
    EmailStudentReport(window_, CHEN, VIEW_STUDENT_ATTENDANCE);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    ExpectRunEnded();
    WriteExpectedBody("attendance", CHEN, VIEW_STUDENT_ATTENDANCE);

    EmailStudentReport(window_, DUBOIS, VIEW_STUDENT_ATTENDANCE);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    ExpectBox(0,
              "This student does not have an email address. You must enter an email address "
              "for this student before emailing reports.",
              "Email reports", INFORMATION);
}

TEST_F(EmailReportsTest, WrongPasswordEndsTheSessionBeforeAnyMessage)
{
    OpenEmailClass("algebra_email.tbk");
    SetServer("wrongpw@harborview.example.org", PeerPort("smtp_port"), true, SMTP_USER,
              "not-the-password");
    Command(IDM_EMAIL_STUDENT_SCORES);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 2u);
    ExpectBox(1,
              "An error was reported while authenticating the SMTP session: the command was "
              "rejected by the server.",
              "Email Reports", ERROR_BOX);
    ExpectRunEnded();
}

TEST_F(EmailReportsTest, ServerThatIsDownFailsTheConnection)
{
    OpenEmailClass("algebra_email.tbk");
    SetServer("down@harborview.example.org", ClosedLowPort(), false, SMTP_USER, SMTP_PASSWORD);
    Command(IDM_EMAIL_STUDENT_SCORES);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 2u);
    ExpectBox(1,
              "An error was reported while connecting to the SMTP server: the connection failed.",
              "Email Reports", ERROR_BOX);
    ExpectRunEnded();
}

const char UNUSED_ADDRESSES[] =
    "Some email addresses were refused, are not valid email addresses, or are missing. "
    "Students marked \"not sent\" did not get their report.\n";

// Addresses the server refuses and addresses that are none: every student with one usable
// address is mailed, and one message at the end of the run names exactly the others, those
// left without a report marked. Zoe's name and comment reach her beyond ASCII.
TEST_F(EmailReportsTest, RefusedAndInvalidAddressesAreNamedAtTheEndOfTheRun)
{
    OpenEmailClass("algebra_refused.tbk");
    SetServer("refused@harborview.example.org", PeerPort("smtp_port"), true, SMTP_USER,
              SMTP_PASSWORD);
    Command(IDM_EMAIL_STUDENT_SCORES);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 2u);
    ExpectBox(1,
              std::string(UNUSED_ADDRESSES) +
                  "\nMaria Alvarez: counselor.example.org not valid"
                  "\nLiam Brennan: refuse-liam@example.org refused"
                  "\nWei Chen (not sent): refuse-wei@example.org refused"
                  "\nJamal Edwards (not sent): jamal(at)example.org not valid",
              "Email Reports", MSGBOX_ICONEXCLAMATION);
    ExpectRunEnded();
    for (int student : {ALVAREZ, BRENNAN, FISCHER, HADDAD, QUINN})
        WriteExpectedBody("refused", student, VIEW_STUDENT_SCORES);

    // one student whose every address is refused: the same message, and nothing else
    TestPlatform().messageBoxes.clear();
    EmailStudentReport(window_, CHEN, VIEW_STUDENT_SCORES);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    ExpectBox(0,
              std::string(UNUSED_ADDRESSES) +
                  "\nWei Chen (not sent): refuse-wei@example.org refused",
              "Email Reports", MSGBOX_ICONEXCLAMATION);
    ExpectRunEnded();
}

// An address that passes for one but that no SMTP envelope holds, and a field that holds only
// the blank an imported "," or ";" leaves, cost only their own student's report: the rest of
// the class is mailed, and the message at the end names who was skipped. Such a field counts
// as no address: a blank beside a blind copy leaves that copy, a class whose fields all hold
// blanks has no one to mail, and one such student's own report is refused at once.
TEST_F(EmailReportsTest, AddressesNoEnvelopeHoldsAndBlankFieldsSkipOnlyTheirStudent)
{
    OpenEmailClass("algebra_odd.tbk");
    SetServer("odd@harborview.example.org", PeerPort("smtp_port"), true, SMTP_USER,
              SMTP_PASSWORD);
    Command(IDM_EMAIL_STUDENT_SCORES);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 2u);
    ExpectBox(1,
              std::string(UNUSED_ADDRESSES) +
                  "\nMaria Alvarez: parent@school_district.example refused"
                  "\nLiam Brennan (not sent): parent@my-school-.org refused"
                  "\nWei Chen (not sent): no email address",
              "Email Reports", MSGBOX_ICONEXCLAMATION);
    ExpectRunEnded();
    for (int student : {ALVAREZ, EDWARDS, FISCHER, HADDAD, QUINN})
        WriteExpectedBody("odd", student, VIEW_STUDENT_SCORES);

    TestPlatform().messageBoxes.clear();
    EmailStudentReport(window_, CHEN, VIEW_STUDENT_SCORES);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    ExpectBox(0,
              "This student does not have an email address. You must enter an email address "
              "for this student before emailing reports.",
              "Email reports", INFORMATION);

    TestPlatform().messageBoxes.clear();
    for (StudentEmail& email : gStudentEmails) {
        CopyStringSafe(email.recipients, " ");
        CopyStringSafe(email.blindCopies, " ");
    }
    Command(IDM_EMAIL_STUDENT_SCORES);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    ExpectBox(0,
              "No student in this class has an email address. You must enter email addresses "
              "for students before emailing reports.",
              "Email reports", INFORMATION);
}

// Without TLS, a login that cannot even be tried says why: a server that offers only logins
// which would carry the password as it is gets no password; one that offers no login, or only
// methods the program lacks, is named as such. Each ends the run before any message.
TEST_F(EmailReportsTest, LoginThatCannotBeTriedSaysWhy)
{
    struct Case {
        const char* port;
        const char* reason;
    };
    const Case cases[] = {
        {"smtp_plain_login_port",
         "the server needs a secure connection for a login. Check \"SMTP server requires TLS or "
         "SSL secure connection\" in Edit Email Server."},
        {"smtp_offers_none_port",
         "the server offers no login on this connection. Leave the SMTP username blank in Edit "
         "Email Server, or check \"SMTP server requires TLS or SSL secure connection\"."},
        {"smtp_offers_digest_port",
         "the server offers no login method that this program supports."},
    };
    OpenEmailClass("algebra_email.tbk");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        TestPlatform().messageBoxes.clear();
        SetServer("plain@harborview.example.org", PeerPort(c.port), false, SMTP_USER,
                  SMTP_PASSWORD);
        Command(IDM_EMAIL_STUDENT_SCORES);
        ASSERT_EQ(TestPlatform().messageBoxes.size(), 2u);
        ExpectBox(1,
                  std::string("An error was reported while authenticating the SMTP session: ") +
                      c.reason,
                  "Email Reports", ERROR_BOX);
        ExpectRunEnded();
    }
}

TEST_F(EmailReportsTest, ReportTooLargeForTheBufferStopsNamingTheStudent)
{
    OpenEmailClass("algebra_email.tbk");
    SetServer("toolarge@harborview.example.org", PeerPort("smtp_port"), true, SMTP_USER,
              SMTP_PASSWORD);
    GiveOversizedReport(ALVAREZ);
    Command(IDM_EMAIL_STUDENT_SCORES);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 2u);
    ExpectBox(1,
              "The report for Maria Alvarez is too large to be sent by email.\n\n"
              "Sending stopped at Maria Alvarez. No report had been sent; Maria Alvarez and the "
              "students after Maria Alvarez in the class have not been mailed.",
              "Email Reports", ERROR_BOX);
    ExpectRunEnded();
}

TEST_F(EmailReportsTest, NothingIsSentWithoutAddressesOrWhenTheTeacherCancels)
{
    OpenEmailClass("algebra_email.tbk");
    SetServer("cancelled@harborview.example.org", PeerPort("smtp_port"), true, SMTP_USER,
              SMTP_PASSWORD);
    gReportOptions &= ~REPORT_ALL_MISSING_STUDENTS;
    TestPlatform().QueueAnswer(ANSWER_CANCEL);
    Command(IDM_EMAIL_MISSING_ASSIGNMENTS);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    ExpectBox(0,
              "This will email a missing assignments report to every student in this class "
              "with one or more missing assignments.",
              "Email Missing Assignments Reports", CONFIRMATION);
    ExpectRunEnded();

    TestPlatform().messageBoxes.clear();
    memset(gStudentEmails, 0, sizeof gStudentEmails);
    Command(IDM_EMAIL_STUDENT_ATTENDANCE);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    ExpectBox(0,
              "No student in this class has an email address. You must enter email addresses "
              "for students before emailing reports.",
              "Email reports", INFORMATION);
}

// The teacher cancels the SERVER dialog that the command offers: the command ends without a
// further message.
TEST_F(EmailReportsTest, CancelledServerSetUpEndsTheCommand)
{
    OpenEmailClass("algebra_email.tbk");
    RunDialogScript([&] { Command(IDM_EMAIL_STUDENT_SCORES); },
                    {[](HWND dialog) { ClickButton(dialog, IDCANCEL); }});
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    ExpectBox(0, SET_UP_FIRST, "Email reports", INFORMATION);
    EXPECT_EQ(gEmailSettings.server[0], 0);
    ExpectRunEnded();
}

// The connection drops once the server has taken two messages: the failure names the third
// student, at whom the run stopped, and how many reports went out, and the main window takes
// no input while the session's boxes are up.
TEST_F(EmailReportsTest, DroppedConnectionSaysWhereTheRunStoppedWithTheWindowDisabled)
{
    OpenEmailClass("algebra_email.tbk");
    SetServer("dropped@harborview.example.org", PeerPort("smtp_drops_port"), true, SMTP_USER,
              SMTP_PASSWORD);
    std::vector<bool> windowEnabled;
    TestPlatform().whileBoxIsUp = [&](const FakePlatform::MessageBoxCall&) {
        windowEnabled.push_back(IsWindowEnabled(window_) != FALSE);
    };
    Command(IDM_EMAIL_STUDENT_SCORES);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 2u);
    ExpectBox(1,
              "An error was reported while sending an email report: the connection reset.\n\n"
              "Sending stopped at Wei Chen. 2 reports had been sent; Wei Chen and the students "
              "after Wei Chen in the class have not been mailed.",
              "Email Reports", ERROR_BOX);
    // the confirmation comes before the session, the failure during it
    EXPECT_EQ(windowEnabled, (std::vector<bool>{true, false}));
    EXPECT_TRUE(IsWindowEnabled(window_));
    ExpectRunEnded();
    for (int student : {ALVAREZ, BRENNAN})
        WriteExpectedBody("dropped", student, VIEW_STUDENT_SCORES);
}

// A copy of the class, its id kept, edited to name another server: neither the password kept
// for the class's own server nor one kept before passwords were bound to a server goes
// there. The teacher is asked for the password instead, and the server hears nothing.
TEST_F(EmailReportsTest, ClassNamingAnotherServerGetsNoPasswordThere)
{
    for (bool untied : {false, true}) {
        SCOPED_TRACE(untied ? "kept before passwords were bound" : "kept for localhost");
        DeleteProgramCredentials();
        OpenEmailClass("algebra_email.tbk");
        uint32_t id = gClassHeader.classUniqueId;
        if (untied)
            StoreUntiedEmailPassword(id, SMTP_PASSWORD);
        else
            ASSERT_TRUE(StoreEmailPassword(id, "localhost", SMTP_USER, SMTP_PASSWORD));

        OpenEmailClass("algebra_other_server.tbk");
        ASSERT_EQ(gClassHeader.classUniqueId, id);
        gEmailSettings.port = static_cast<int16_t>(PeerPort("smtp_recorded_port"));
        const std::string heard = RecordedBytes();
        std::string shownPassword = "<not shown>";
        RunDialogScript([&] { Command(IDM_EMAIL_STUDENT_SCORES); },
                        {[&](HWND dialog) {
                            shownPassword = WindowText(GetDlgItem(dialog, IDC_SMTP_PASSWORD));
                            ClickButton(dialog, IDCANCEL);
                        }});
        ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
        ExpectBox(0, AskForPassword("127.0.0.1"), "Email reports", INFORMATION);
        EXPECT_EQ(shownPassword, "");
        TestPlatform().messageBoxes.clear();
        RunDialogScript([&] { EmailStudentReport(window_, CHEN, VIEW_STUDENT_SCORES); },
                        {[](HWND dialog) { ClickButton(dialog, IDCANCEL); }});
        EXPECT_EQ(TestPlatform().messageBoxes.size(), 1u);
        EXPECT_EQ(RecordedBytes(), heard) << "the server named by the copy heard from us";
        ExpectRunEnded();

        char kept[256];
        EXPECT_EQ(ReadEmailPassword(id, "localhost", SMTP_USER, kept, sizeof kept), !untied);
        if (!untied) {
            EXPECT_STREQ(kept, SMTP_PASSWORD) << "the copy changed the kept password";
        }
    }
}

// A password kept before passwords were bound to a server is never sent, even to the class's
// own server: the teacher types it once, and it is kept for that server in its place.
TEST_F(EmailReportsTest, PasswordKeptBeforeBindingIsAskedForOnceAndRebound)
{
    OpenEmailClass("algebra_email.tbk");
    StoreUntiedEmailPassword(gClassHeader.classUniqueId, SMTP_PASSWORD);
    CopyStringSafe(gEmailSettings.teacherAddress, "retied@harborview.example.org");
    CopyStringSafe(gEmailSettings.server, "localhost");
    CopyStringSafe(gEmailSettings.user, SMTP_USER);
    gEmailSettings.port = static_cast<int16_t>(-PeerPort("smtp_port"));
    RunDialogScript([&] { EmailStudentReport(window_, CHEN, VIEW_STUDENT_ATTENDANCE); },
                    {[](HWND dialog) {
                        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_SMTP_PASSWORD)), "");
                        TypeInto(dialog, IDC_SMTP_PASSWORD, SMTP_PASSWORD);
                        ClickButton(dialog, IDOK);
                    }});
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    ExpectBox(0, AskForPassword("localhost"), "Email reports", INFORMATION);
    ExpectRunEnded();
    WriteExpectedBody("retied", CHEN, VIEW_STUDENT_ATTENDANCE);
    EXPECT_EQ(ProgramCredentialNames(),
              std::vector<std::string>{
                  EmailCredentialName(gClassHeader.classUniqueId, "localhost", SMTP_USER)});
    EXPECT_EQ(StoredPassword(), SMTP_PASSWORD);
}

// OK with another server, then Undo: the class's own server still has its password, and the
// report goes out with it (the server takes no other); Redo names the other server again with
// the password typed for it.
TEST_F(EmailReportsTest, UndoneServerChangeStillLogsInWithThePasswordKept)
{
    OpenEmailClass("algebra_email.tbk");
    SetServer("undone@harborview.example.org", PeerPort("smtp_port"), true, SMTP_USER,
              SMTP_PASSWORD);
    RunDialogScript([&] { Command(IDM_EDIT_EMAIL_SERVER); },
                    {[](HWND dialog) {
                        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_SMTP_PASSWORD)),
                                  SMTP_PASSWORD);
                        TypeInto(dialog, IDC_SMTP_SERVER, "mail.elsewhere.example.org");
                        TypeInto(dialog, IDC_SMTP_PASSWORD, "elsewhere-pw");
                        ClickButton(dialog, IDOK);
                    }});
    EXPECT_EQ(StoredPassword(), "elsewhere-pw");
    Command(IDM_UNDO);
    ASSERT_STREQ(gEmailSettings.server, "localhost");
    // without it the command would ask for the password in the SERVER dialog
    ASSERT_EQ(StoredPassword(), SMTP_PASSWORD);
    EmailStudentReport(window_, CHEN, VIEW_STUDENT_ATTENDANCE);
    for (const auto& box : TestPlatform().messageBoxes)
        ADD_FAILURE() << box.caption << ": " << box.text;
    ExpectRunEnded();
    WriteExpectedBody("undone", CHEN, VIEW_STUDENT_ATTENDANCE);

    Command(IDM_UNDO);
    EXPECT_STREQ(gEmailSettings.server, "mail.elsewhere.example.org");
    EXPECT_EQ(StoredPassword(), "elsewhere-pw");
}

// A file that still holds a password, as files written before the store did, never replaces
// the one the store keeps for its login: a copy cannot change what the teacher's logins send.
// Beside another user name's password on the server it is kept for its own login.
TEST_F(EmailReportsTest, PasswordInAFileNeverReplacesTheOneKept)
{
    for (const char* keptUser : {SMTP_USER, "okafor"}) {
        SCOPED_TRACE(keptUser);
        DeleteProgramCredentials();
        OpenEmailClass("algebra_email.tbk");
        const uint32_t id = gClassHeader.classUniqueId;
        ASSERT_TRUE(StoreEmailPassword(id, "localhost", keptUser, "typed-later"));
        OpenEmailClass("algebra_old_password.tbk");
        ASSERT_EQ(gClassHeader.classUniqueId, id);
        EXPECT_EQ(std::string(gEmailSettings.password, sizeof gEmailSettings.password),
                  std::string(sizeof gEmailSettings.password, '\0'));
        const bool sameLogin = strcmp(keptUser, SMTP_USER) == 0;
        EXPECT_EQ(StoredPassword(), sameLogin ? "typed-later" : "tb-mail-pw");
        EXPECT_EQ(KeptEmailLogin(id, "localhost"),
                  sameLogin ? "tbmail / typed-later" : "okafor / typed-later; tbmail / tb-mail-pw");
    }
}

}  // namespace
