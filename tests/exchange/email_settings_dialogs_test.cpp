// The SERVER and EMAILS dialogs driven for real: each refused field with its message and the
// field focused, what is stored (the port's sign, trimmed texts, the password in the store
// only), the default mail account of the registry, and the student list with its checks.
#include "tests/exchange/email_window_test.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/exchange/credentials_win32.h"
#include "app/exchange/email_settings_dialogs_win32.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/resources/resource.h"
#include "app/ui/grid_layout.h"
#include "app/ui/selection.h"
#include "app/ui/undo.h"
#include "tests/exchange/program_credentials.h"
#include "tests/ui/dialog_driver.h"
#include "tests/ui/fake_ui_seams.h"

namespace {

const char SERVER_TITLE[] = "Edit email server";
const char EMAILS_TITLE[] = "Edit email addresses";
const char BAD_TEACHER[] =
    "Invalid teacher email address. The teacher email address cannot be left blank,\n"
    "and must be formatted like: teacher@school.edu";
const char BAD_PORT[] = "Invalid SMTP port. The SMTP port must be between 1 and 32767.";
const char BAD_SERVER[] =
    "Invalid SMTP address. The SMTP server address cannot be left blank,\n"
    "and must be formatted like: mail.school.edu";
const char BAD_ADDRESS[] =
    "Invalid email address. Email addresses must be formatted like: parent@example.com";

class EmailDialogsTest : public EmailWindowTest {
protected:
    void SetUp() override
    {
        EmailWindowTest::SetUp();
        RegDeleteKeyA(HKEY_CURRENT_USER, SYSTEM_MAIL_ACCOUNT_KEY);
    }
    void TearDown() override
    {
        RegDeleteKeyA(HKEY_CURRENT_USER, SYSTEM_MAIL_ACCOUNT_KEY);
        EmailWindowTest::TearDown();
    }

    // The refusal of the index was shown and left its field focused with the text selected.
    void ExpectRefused(HWND dialog, size_t index, const char* text, const char* title, int field)
    {
        ExpectBox(index, text, title, MSGBOX_ICONSTOP);
        EXPECT_EQ(TestPlatform().messageBoxes.size(), index + 1);
        EXPECT_TRUE(HasFocusAllSelected(dialog, field)) << field;
    }

    static void SelectStudent(HWND dialog, int student)
    {
        SendDlgItemMessageA(dialog, IDC_EMAIL_STUDENT, CB_SETCURSEL, student, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_EMAIL_STUDENT, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_EMAIL_STUDENT)));
    }

    static int ShownStudent(HWND dialog)
    {
        return static_cast<int>(SendDlgItemMessageA(dialog, IDC_EMAIL_STUDENT, CB_GETCURSEL, 0, 0));
    }
};

void WriteAccountValue(const char* name, DWORD type, const void* data, DWORD size)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, SYSTEM_MAIL_ACCOUNT_KEY, 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

void WriteAccountText(const char* name, const char* text)
{
    WriteAccountValue(name, REG_SZ, text, static_cast<DWORD>(strlen(text) + 1));
}

TEST_F(EmailDialogsTest, ServerDialogRefusesEachBadFieldThenStoresTheSettings)
{
    gClassModified = 0;
    RunDialogScript(
        [&] { Command(IDM_EDIT_EMAIL_SERVER); },
        {[](HWND dialog) {
             EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_SMTP_LOGIN_NOTE)),
                       "If your SMTP server requires a username and password, enter them "
                       "below, otherwise leave these fields blank.");
             EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_SMTP_TLS)),
                       "SMTP server requires TLS or SSL secure connection");
             EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_SMTP_PORT)), "25");
             EXPECT_FALSE(IsChecked(dialog, IDC_SMTP_TLS));
             HWND password = GetDlgItem(dialog, IDC_SMTP_PASSWORD);
             EXPECT_NE(GetWindowLongA(password, GWL_STYLE) & ES_PASSWORD, 0);
             EXPECT_NE(SendMessageA(password, EM_GETPASSWORDCHAR, 0, 0), 0);
             TypeInto(dialog, IDC_TEACHER_ADDRESS, "teacher at school");
             ClickButton(dialog, IDOK);
         },
         [&](HWND dialog) {
             ExpectRefused(dialog, 0, BAD_TEACHER, SERVER_TITLE, IDC_TEACHER_ADDRESS);
             TypeInto(dialog, IDC_TEACHER_ADDRESS, "  teacher@school.edu ");
             TypeInto(dialog, IDC_SMTP_PORT, "0");
             ClickButton(dialog, IDOK);
         },
         [&](HWND dialog) {
             ExpectRefused(dialog, 1, BAD_PORT, SERVER_TITLE, IDC_SMTP_PORT);
             TypeInto(dialog, IDC_SMTP_PORT, "40000");
             ClickButton(dialog, IDOK);
         },
         [&](HWND dialog) {
             ExpectRefused(dialog, 2, BAD_PORT, SERVER_TITLE, IDC_SMTP_PORT);
             TypeInto(dialog, IDC_SMTP_PORT, "25");
             TypeInto(dialog, IDC_SMTP_SERVER, "mail school.edu");
             ClickButton(dialog, IDOK);
         },
         [&](HWND dialog) {
             ExpectRefused(dialog, 3, BAD_SERVER, SERVER_TITLE, IDC_SMTP_SERVER);
             TypeInto(dialog, IDC_SMTP_SERVER, "mail.school.edu:25");
             ClickButton(dialog, IDOK);
         },
         [&](HWND dialog) {
             ExpectRefused(dialog, 4, BAD_SERVER, SERVER_TITLE, IDC_SMTP_SERVER);
             // nothing of a refused dialog is stored
             EXPECT_EQ(gEmailSettings.teacherAddress[0], 0);
             EXPECT_EQ(gClassModified, 0u);
             TypeInto(dialog, IDC_SMTP_SERVER, " mail.school.edu ");
             ClickButton(dialog, IDC_SMTP_TLS);
             TypeInto(dialog, IDC_SMTP_USER, " tb user ");
             TypeInto(dialog, IDC_SMTP_PASSWORD, "p@ss word ");
             ClickButton(dialog, IDOK);
         }});
    EXPECT_STREQ(gEmailSettings.teacherAddress, "teacher@school.edu");
    EXPECT_STREQ(gEmailSettings.server, "mail.school.edu");
    EXPECT_STREQ(gEmailSettings.user, " tb user ");
    EXPECT_EQ(gEmailSettings.port, -25);
    EXPECT_EQ(std::string(gEmailSettings.password, sizeof gEmailSettings.password),
              std::string(sizeof gEmailSettings.password, '\0'));
    EXPECT_EQ(StoredPassword(), "p@ss word ");
    EXPECT_EQ(gClassModified, 1u);
    EXPECT_EQ(gUndo.kind, UNDO_EDIT_EMAIL);

    // Shown again: the port's magnitude with the box checked, the password from the store.
    RunDialogScript([&] { Command(IDM_EDIT_EMAIL_SERVER); },
                    {[](HWND dialog) {
                        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_SMTP_PORT)), "25");
                        EXPECT_TRUE(IsChecked(dialog, IDC_SMTP_TLS));
                        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_SMTP_PASSWORD)), "p@ss word ");
                        EXPECT_TRUE(HasFocusAllSelected(dialog, IDC_TEACHER_ADDRESS));
                        // an emptied password takes the credential away
                        TypeInto(dialog, IDC_SMTP_PASSWORD, "");
                        ClickButton(dialog, IDOK);
                    }});
    EXPECT_EQ(StoredPassword(), "<none>");
}

const char OWN_SERVER[] = "smtp.harborview.example.org";
const char NEW_SERVER[] = "mail.new.example.org";     // nothing kept for it
const char LEFT_SERVER[] = "mail.left.example.org";   // a server the class named before
const char OWN_LOGIN[] = "tbmail / kept-pw";
const char LEFT_LOGIN[] = "tbmail / left-pw";
const char NONE[] = "<none>";

// The class names its own server with the password kept for it; another server it named
// earlier keeps its own.
void NameOwnServerWithKeptPasswords()
{
    CopyStringSafe(gEmailSettings.teacherAddress, "okafor@harborview.example.org");
    CopyStringSafe(gEmailSettings.server, OWN_SERVER);
    CopyStringSafe(gEmailSettings.user, "tbmail");
    gEmailSettings.port = 25;
    uint32_t id = gClassHeader.classUniqueId;
    ASSERT_TRUE(StoreEmailPassword(id, OWN_SERVER, "tbmail", "kept-pw"));
    ASSERT_TRUE(StoreEmailPassword(id, LEFT_SERVER, "tbmail", "left-pw"));
}

struct PasswordCase {
    const char* what;
    DialogStep teacher;   // what the teacher does in the dialog before OK
    const char* shown;    // the password field then
    const char* own;      // the logins kept afterwards for each server
    const char* fresh;
    const char* left;
};

// The password field shows what is kept for the server and user name named, and only what
// the teacher typed is written: a changed server or user name never takes the password shown
// for another, an emptied field removes only the password it showed, and a server left
// behind keeps its password.
TEST_F(EmailDialogsTest, ServerPasswordIsWrittenOnlyAsTypedForTheLoginNamed)
{
    const PasswordCase CASES[] = {
        {"another server, field untouched",
         [](HWND d) { TypeInto(d, IDC_SMTP_SERVER, NEW_SERVER); }, "", OWN_LOGIN, NONE,
         LEFT_LOGIN},
        {"a server with a password of its own, field untouched",
         [](HWND d) { TypeInto(d, IDC_SMTP_SERVER, LEFT_SERVER); }, "left-pw", OWN_LOGIN, NONE,
         LEFT_LOGIN},
        {"the server's name in other case, field untouched",
         [](HWND d) { TypeInto(d, IDC_SMTP_SERVER, " SMTP.Harborview.example.org "); }, "kept-pw", OWN_LOGIN, NONE,
         LEFT_LOGIN},
        {"another server, password typed",
         [](HWND d) {
             TypeInto(d, IDC_SMTP_SERVER, NEW_SERVER);
             TypeInto(d, IDC_SMTP_PASSWORD, "new-pw");
         },
         "new-pw", OWN_LOGIN, "tbmail / new-pw", LEFT_LOGIN},
        {"password typed, then another server",
         [](HWND d) {
             TypeInto(d, IDC_SMTP_PASSWORD, "new-pw");
             TypeInto(d, IDC_SMTP_SERVER, NEW_SERVER);
         },
         "new-pw", OWN_LOGIN, "tbmail / new-pw", LEFT_LOGIN},
        {"user name changed, field untouched",
         [](HWND d) { TypeInto(d, IDC_SMTP_USER, "okafor"); }, "", OWN_LOGIN, NONE, LEFT_LOGIN},
        {"user name changed, password typed",
         [](HWND d) {
             TypeInto(d, IDC_SMTP_USER, "okafor");
             TypeInto(d, IDC_SMTP_PASSWORD, "okafor-pw");
         },
         "okafor-pw", "okafor / okafor-pw; tbmail / kept-pw", NONE, LEFT_LOGIN},
        {"field emptied", [](HWND d) { TypeInto(d, IDC_SMTP_PASSWORD, ""); }, "", NONE, NONE,
         LEFT_LOGIN},
        {"the other server's password shown, then emptied",
         [](HWND d) {
             TypeInto(d, IDC_SMTP_SERVER, LEFT_SERVER);
             TypeInto(d, IDC_SMTP_PASSWORD, "");
         },
         "", OWN_LOGIN, NONE, NONE},
        {"field emptied, then another server",
         [](HWND d) {
             TypeInto(d, IDC_SMTP_PASSWORD, "");
             TypeInto(d, IDC_SMTP_SERVER, LEFT_SERVER);
         },
         "", OWN_LOGIN, NONE, LEFT_LOGIN},
        {"user name changed, then a password typed and emptied",
         [](HWND d) {
             TypeInto(d, IDC_SMTP_USER, "okafor");
             TypeInto(d, IDC_SMTP_PASSWORD, "x");
             TypeInto(d, IDC_SMTP_PASSWORD, "");
         },
         "", OWN_LOGIN, NONE, LEFT_LOGIN},
    };
    OpenEmailClass("algebra_email.tbk");
    const uint32_t id = gClassHeader.classUniqueId;
    for (const PasswordCase& c : CASES) {
        SCOPED_TRACE(c.what);
        DeleteProgramCredentials();
        NameOwnServerWithKeptPasswords();
        TestPlatform().messageBoxes.clear();
        RunDialogScript([&] { Command(IDM_EDIT_EMAIL_SERVER); },
                        {[&](HWND dialog) {
                            EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_SMTP_PASSWORD)),
                                      "kept-pw");
                            c.teacher(dialog);
                            EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_SMTP_PASSWORD)), c.shown);
                            ClickButton(dialog, IDOK);
                        }});
        for (const auto& box : TestPlatform().messageBoxes)
            ADD_FAILURE() << box.caption << ": " << box.text;
        EXPECT_EQ(KeptEmailLogin(id, OWN_SERVER), c.own);
        EXPECT_EQ(KeptEmailLogin(id, NEW_SERVER), c.fresh);
        EXPECT_EQ(KeptEmailLogin(id, LEFT_SERVER), c.left);
        // The dialog shows again what the login now named has kept.
        RunDialogScript([&] { Command(IDM_EDIT_EMAIL_SERVER); },
                        {[&](HWND dialog) {
                            EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_SMTP_PASSWORD)),
                                      StoredPassword() == NONE ? "" : StoredPassword());
                            ClickButton(dialog, IDCANCEL);
                        }});
    }
}

// After OK with another login, another server or another user name on the class's server,
// the login left behind keeps its password for Undo and for the file, which still names it,
// when the class is closed unsaved; a save naming the new login removes it once no undo step
// can name the old one again.
TEST_F(EmailDialogsTest, ALoginLeftBehindKeepsItsPasswordUntilTheClassIsSaved)
{
    struct Change {
        const char* what;
        int field;
        const char* server;   // the login the change names
        const char* user;
        const char* keptOwn;  // what the class's own server keeps after it
    } const CHANGES[] = {
        {"another server", IDC_SMTP_SERVER, NEW_SERVER, "tbmail", OWN_LOGIN},
        {"another user name", IDC_SMTP_USER, OWN_SERVER, "okafor",
         "okafor / new-pw; tbmail / kept-pw"},
    };
    for (const Change& c : CHANGES) {
        SCOPED_TRACE(c.what);
        OpenEmailClass("algebra_email.tbk");
        SaveClassAs("left_behind.tbk");
        const std::string path = gClassPath;
        const uint32_t id = gClassHeader.classUniqueId;
        DeleteProgramCredentials();
        NameOwnServerWithKeptPasswords();
        Command(IDM_SAVE);
        ASSERT_EQ(gClassModified, 0u);
        EXPECT_EQ(KeptEmailLogin(id, LEFT_SERVER), NONE);
        auto changeLogin = [&] {
            RunDialogScript([&] { Command(IDM_EDIT_EMAIL_SERVER); },
                            {[&](HWND dialog) {
                                TypeInto(dialog, c.field, c.field == IDC_SMTP_SERVER ? c.server
                                                                                     : c.user);
                                TypeInto(dialog, IDC_SMTP_PASSWORD, "new-pw");
                                ClickButton(dialog, IDOK);
                            }});
            EXPECT_STREQ(gEmailSettings.server, c.server);
            EXPECT_STREQ(gEmailSettings.user, c.user);
            EXPECT_EQ(StoredPassword(), "new-pw");
            EXPECT_EQ(KeptEmailLogin(id, OWN_SERVER), c.keptOwn);
        };
        auto reopen = [&] {
            TestUiSeams().fileDialogAnswers.push_back(path);
            Command(IDM_OPEN);
            ASSERT_EQ(std::string(gClassPath), path);
        };

        // Undo and Redo: each login has its password.
        changeLogin();
        Command(IDM_UNDO);
        EXPECT_STREQ(gEmailSettings.server, OWN_SERVER);
        EXPECT_STREQ(gEmailSettings.user, "tbmail");
        EXPECT_EQ(StoredPassword(), "kept-pw");
        Command(IDM_UNDO);
        EXPECT_STREQ(gEmailSettings.user, c.user);
        EXPECT_EQ(StoredPassword(), "new-pw");

        // Closed unsaved: the file names its login, whose password is still kept.
        TestPlatform().messageBoxes.clear();
        TestPlatform().QueueAnswer(ANSWER_NO);
        Command(IDM_NEW);
        ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
        EXPECT_EQ(TestPlatform().messageBoxes[0].caption, "Save");
        reopen();
        EXPECT_STREQ(gEmailSettings.server, OWN_SERVER);
        EXPECT_STREQ(gEmailSettings.user, "tbmail");
        EXPECT_EQ(StoredPassword(), "kept-pw");

        // Saved naming the new login: the password of the one left behind goes with the
        // first save after OK again took the step that could bring it back.
        changeLogin();
        Command(IDM_SAVE);
        EXPECT_EQ(KeptEmailLogin(id, OWN_SERVER), c.keptOwn);
        RunDialogScript([&] { Command(IDM_EDIT_EMAIL_SERVER); },
                        {[](HWND dialog) { ClickButton(dialog, IDOK); }});
        Command(IDM_SAVE);
        EXPECT_EQ(ProgramCredentialNames(),
                  std::vector<std::string>{EmailCredentialName(id, c.server, c.user)});
        EXPECT_EQ(KeptEmailLogin(id, c.server), std::string(c.user) + " / new-pw");
        reopen();
        EXPECT_STREQ(gEmailSettings.server, c.server);
        EXPECT_STREQ(gEmailSettings.user, c.user);
        EXPECT_EQ(StoredPassword(), "new-pw");
    }
}

// A password kept per server before passwords were kept per login, with the user name it
// logs in, still serves that login: the dialog shows it, a save naming the login keeps it,
// and another user name on the server never gets it; a password typed for the login takes
// its place.
TEST_F(EmailDialogsTest, APasswordKeptPerServerServesItsLoginUntilOneIsTyped)
{
    OpenEmailClass("algebra_email.tbk");
    SaveClassAs("server_bound.tbk");
    const uint32_t id = gClassHeader.classUniqueId;
    DeleteProgramCredentials();
    CopyStringSafe(gEmailSettings.teacherAddress, "okafor@harborview.example.org");
    CopyStringSafe(gEmailSettings.server, OWN_SERVER);
    CopyStringSafe(gEmailSettings.user, "tbmail");
    StoreServerBoundEmailPassword(id, OWN_SERVER, "tbmail", "bound-pw");
    EXPECT_EQ(StoredPassword(), "bound-pw");
    Command(IDM_SAVE);
    EXPECT_EQ(KeptEmailLogin(id, OWN_SERVER), "tbmail / bound-pw");

    RunDialogScript([&] { Command(IDM_EDIT_EMAIL_SERVER); },
                    {[](HWND dialog) {
                        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_SMTP_PASSWORD)), "bound-pw");
                        TypeInto(dialog, IDC_SMTP_USER, "okafor");
                        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_SMTP_PASSWORD)), "");
                        ClickButton(dialog, IDCANCEL);
                    }});
    RunDialogScript([&] { Command(IDM_EDIT_EMAIL_SERVER); },
                    {[](HWND dialog) {
                        TypeInto(dialog, IDC_SMTP_PASSWORD, "typed-pw");
                        ClickButton(dialog, IDOK);
                    }});
    EXPECT_EQ(KeptEmailLogin(id, OWN_SERVER), "tbmail / typed-pw");
    EXPECT_EQ(ProgramCredentialNames(),
              std::vector<std::string>{EmailCredentialName(id, OWN_SERVER, "tbmail")});
}

// A save between OK with another login (another server, or another user name on the
// class's server) and its Undo, by Save or Save As: the login Undo brings back still logs in
// with its password, and the one Redo brings back, saved again in between, with its own.
TEST_F(EmailDialogsTest, ALoginUndoCanBringBackKeepsItsPasswordThroughASave)
{
    struct Change {
        const char* what;
        int field;
        const char* text;
        const char* server;    // the login the change names
        const char* user;
        const char* keptOwn;   // what the class's own server keeps after Redo
    } const CHANGES[] = {
        {"another server", IDC_SMTP_SERVER, NEW_SERVER, NEW_SERVER, "tbmail", OWN_LOGIN},
        {"another user name", IDC_SMTP_USER, "okafor", OWN_SERVER, "okafor",
         "okafor / new-pw; tbmail / kept-pw"},
    };
    for (const Change& c : CHANGES) {
        for (bool saveAs : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (saveAs ? ", Save As" : ", Save"));
            OpenEmailClass("algebra_email.tbk");
            SaveClassAs("undone_after_save.tbk");
            DeleteProgramCredentials();
            NameOwnServerWithKeptPasswords();
            Command(IDM_SAVE);
            RunDialogScript([&] { Command(IDM_EDIT_EMAIL_SERVER); },
                            {[&](HWND dialog) {
                                TypeInto(dialog, c.field, c.text);
                                TypeInto(dialog, IDC_SMTP_PASSWORD, "new-pw");
                                ClickButton(dialog, IDOK);
                            }});
            const uint32_t firstId = gClassHeader.classUniqueId;
            if (saveAs) {
                // a minute on, so that the copy's id differs
                CalendarTime now;
                TestPlatform().GetLocalClock(&now);
                TestPlatform().SetNow(now.year, now.month, now.day, now.hour, now.minute + 1);
                SaveClassAs("undone_after_save_as.tbk");
            } else {
                Command(IDM_SAVE);
            }
            const uint32_t id = gClassHeader.classUniqueId;
            ASSERT_EQ(id != firstId, saveAs);
            ASSERT_EQ(gClassModified, 0u);

            Command(IDM_UNDO);
            EXPECT_STREQ(gEmailSettings.server, OWN_SERVER);
            EXPECT_STREQ(gEmailSettings.user, "tbmail");
            EXPECT_EQ(StoredPassword(), "kept-pw");
            Command(IDM_SAVE);
            EXPECT_EQ(KeptEmailLogin(id, LEFT_SERVER), NONE);
            Command(IDM_UNDO);
            EXPECT_STREQ(gEmailSettings.server, c.server);
            EXPECT_STREQ(gEmailSettings.user, c.user);
            EXPECT_EQ(StoredPassword(), "new-pw");
            EXPECT_EQ(KeptEmailLogin(id, OWN_SERVER), c.keptOwn);
        }
    }
}

TEST_F(EmailDialogsTest, ServerDialogOffersTheDefaultMailAccount)
{
    WriteAccountText("SMTP Server", " smtp.district.example.org ");
    DWORD port = 587;
    WriteAccountValue("SMTP Port", REG_DWORD, &port, sizeof port);
    WriteAccountText("SMTP User Name", " okafor ");
    WriteAccountText("SMTP Email Address", "okafor@district.example.org ");
    gClassModified = 0;
    RunDialogScript([&] { Command(IDM_EDIT_EMAIL_SERVER); },
                    {[](HWND dialog) {
                        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_TEACHER_ADDRESS)),
                                  "okafor@district.example.org");
                        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_SMTP_SERVER)),
                                  "smtp.district.example.org");
                        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_SMTP_PORT)), "587");
                        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_SMTP_USER)), "okafor");
                        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_SMTP_PASSWORD)), "");
                        ClickButton(dialog, IDCANCEL);
                    }});
    // what the account gave stays, though the dialog was cancelled, and changes nothing saved
    EXPECT_STREQ(gEmailSettings.server, "smtp.district.example.org");
    EXPECT_EQ(gEmailSettings.port, 587);
    EXPECT_EQ(gClassModified, 0u);

    // With one of the four values missing nothing is taken.
    ResetToNewClass();
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, SYSTEM_MAIL_ACCOUNT_KEY, 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    RegDeleteValueA(key, "SMTP User Name");
    RegCloseKey(key);
    RunDialogScript([&] { Command(IDM_EDIT_EMAIL_SERVER); },
                    {[](HWND dialog) {
                        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_TEACHER_ADDRESS)), "");
                        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_SMTP_SERVER)), "");
                        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_SMTP_PORT)), "25");
                        ClickButton(dialog, IDCANCEL);
                    }});
    EXPECT_EQ(gEmailSettings.server[0], 0);
}

TEST_F(EmailDialogsTest, AddressesAreCheckedPerStudentAndStoredBlankSeparated)
{
    OpenEmailClass("algebra_email.tbk");
    const StudentEmail brennan = gStudentEmails[1];
    gSelectedStudent = 1;
    RunDialogScript(
        [&] { Command(IDM_EDIT_EMAIL_ADDRESSES); },
        {[](HWND dialog) {
             EXPECT_EQ(WindowText(dialog), "Edit Email Addresses");
             // every student the file names, the one after its empty slot too
             EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_EMAIL_STUDENT, CB_GETCOUNT, 0, 0), 12);
             EXPECT_EQ(ShownStudent(dialog), 1);
             EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_EMAIL_RECIPIENTS)),
                       "liam.parent@example.org  liam.brennan@example.org");
             EXPECT_TRUE(HasFocusAllSelected(dialog, IDC_EMAIL_RECIPIENTS));
             TypeInto(dialog, IDC_EMAIL_RECIPIENTS, " a@x.org, b@y.org;c@z.org ");
             TypeInto(dialog, IDC_EMAIL_BLIND_COPIES, "d@w.org,e@v.org");
             SelectStudent(dialog, 4);
         },
         [&](HWND dialog) {
             EXPECT_STREQ(gStudentEmails[1].recipients, "a@x.org  b@y.org c@z.org");
             EXPECT_STREQ(gStudentEmails[1].blindCopies, "d@w.org e@v.org");
             EXPECT_EQ(gEmailsDlgStudent, 4u);
             EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_EMAIL_RECIPIENTS)), " jamal@example.org");
             TypeInto(dialog, IDC_EMAIL_RECIPIENTS, "jamal@example.org jamal");
             SelectStudent(dialog, 5);
         },
         [&](HWND dialog) {
             // refused: the previous student stays, in the fields and in the list
             ExpectRefused(dialog, 0, BAD_ADDRESS, EMAILS_TITLE, IDC_EMAIL_RECIPIENTS);
             EXPECT_EQ(gEmailsDlgStudent, 4u);
             EXPECT_EQ(ShownStudent(dialog), 4);
             EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_EMAIL_RECIPIENTS)),
                       "jamal@example.org jamal");
             TypeInto(dialog, IDC_EMAIL_RECIPIENTS, "");
             TypeInto(dialog, IDC_EMAIL_BLIND_COPIES, "home@example.org");
             ClickButton(dialog, IDOK);
         },
         [&](HWND dialog) {
             ExpectRefused(dialog, 1, "At least one recipient email address must be specified.",
                           EMAILS_TITLE, IDC_EMAIL_RECIPIENTS);
             TypeInto(dialog, IDC_EMAIL_BLIND_COPIES, "home@example");
             TypeInto(dialog, IDC_EMAIL_RECIPIENTS, "jamal@example.org");
             ClickButton(dialog, IDOK);
         },
         [&](HWND dialog) {
             ExpectRefused(dialog, 2, BAD_ADDRESS, EMAILS_TITLE, IDC_EMAIL_BLIND_COPIES);
             TypeInto(dialog, IDC_EMAIL_BLIND_COPIES, "home@example.org");
             ClickButton(dialog, IDOK);
         }});
    EXPECT_STREQ(gStudentEmails[4].recipients, "jamal@example.org");
    EXPECT_STREQ(gStudentEmails[4].blindCopies, "home@example.org");
    EXPECT_EQ(gClassModified, 1u);

    // One undo step, taken before the dialog opened, gives every student's addresses back.
    Command(IDM_UNDO);
    EXPECT_EQ(0, memcmp(&gStudentEmails[1], &brennan, sizeof brennan));
    EXPECT_STREQ(gStudentEmails[4].recipients, " jamal@example.org");

    // Esc keeps what a change of student stored.
    RunDialogScript([&] { Command(IDM_EDIT_EMAIL_ADDRESSES); },
                    {[](HWND dialog) {
                         TypeInto(dialog, IDC_EMAIL_RECIPIENTS, "new@example.org");
                         SelectStudent(dialog, 2);
                     },
                     [](HWND dialog) {
                         TypeInto(dialog, IDC_EMAIL_RECIPIENTS, "dropped@example.org");
                         SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);   // Esc
                     }});
    EXPECT_STREQ(gStudentEmails[1].recipients, "new@example.org");
    EXPECT_STREQ(gStudentEmails[2].recipients, "");
}

TEST_F(EmailDialogsTest, AddressesOfTheStudentAtTheTopOfAReportView)
{
    OpenEmailClass("algebra_email.tbk");
    gViewMode = VIEW_STUDENT_SUMMARY;
    UpdateViewLayout(window_);
    UpdateScrollBars(window_);
    ASSERT_GT(gScrollState.verticalStep, 0);
    // the top of the window inside the sixth student's page
    gScrollState.firstRow = (5 * gGridLayout.pageHeight) / gScrollState.verticalStep + 1;
    RunDialogScript([&] { Command(IDM_EDIT_EMAIL_ADDRESSES); },
                    {[](HWND dialog) {
                        EXPECT_EQ(ShownStudent(dialog), 5);
                        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_EMAIL_RECIPIENTS)),
                                  "zoe.fischer@example.org");
                        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                    }});
}

}  // namespace
