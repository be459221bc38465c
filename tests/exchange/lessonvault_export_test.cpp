// File > Export to Lessonvault through the real window and the real LESSONVAULT and PROXY
// dialogs, with qzv.dll beside this program posting over HTTPS to the Lessonvault stand-in
// on loopback (tests/tools/lessonvault_peer.py, named in qzv.ini here), which reads the form
// back with parse_qs; and through tinyproxy asking for a sign-in as the prefix's proxy.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/exchange/class_xml_files.h"
#include "app/exchange/export_platform.h"
#include "app/exchange/export_writer.h"
#include "app/exchange/lessonvault_export_win32.h"
#include "app/exchange/report_file.h"
#include "app/model/class_tables.h"
#include "app/model/recent_lists_win32.h"
#include "app/resources/resource.h"
#include "tests/common/scratch_folder_win32.h"
#include "tests/exchange/full_disk_platform.h"
#include "tests/exchange/service_test_files.h"
#include "tests/exchange/program_credentials.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/dialog_driver.h"
#include "tests/ui/fake_ui_seams.h"
#include "tests/ui/window_test.h"

namespace {

// Every message box the export shows must carry this caption, and the first dialog this title;
// Export and ExpectLastMessage check both against it.
const char TITLE[] = "Export to Lessonvault";
// Per-user key where WinINet reads its proxy settings; PrefixProxy writes ProxyEnable and
// ProxyServer here and puts them back afterwards.
const char INTERNET_SETTINGS[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// Reads a named value left in LESSONVAULT_PEERS_DIR by the peer tooling, such as its ports, its
// working folder and the proxy sign-in.
std::string Fact(const std::string& name)
{
    return PeerFact(LESSONVAULT_PEERS_DIR, name);
}

// Callers append file names such as "qzv.ini" straight onto this result, so the folder is used as
// already ending in a separator.
std::string ProgramFolder()
{
    char folder[MAX_PATH];
    GetProgramFolder(folder);
    return folder;
}

class LessonvaultExportTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Clearing the stored credentials and the session's proxy sign-in keeps an earlier test's
        // values out of this test's dialog prefills.
        DeleteProgramCredentials();
        gProxyUserName[0] = 0;
        gProxyPassword[0] = 0;
        // The classes and the export's temporary files beside them, in a folder of this
        // run's own: the test without qzv.dll runs beside this one.
        folder_ = RunScratchPath("lessonvault");
        CreateDirectoryA(folder_.c_str(), nullptr);
        // The window comes last, after the folder exists and the credentials are cleared.
        CreateWindowUnderTest();
    }

    void TearDown() override
    {
        WindowTest::TearDown();
        // Exports that keep the class ID and user name mark the class modified; resetting the flag
        // keeps the next test from starting with it set.
        gClassModified = 0;
        DeleteProgramCredentials();
        RemoveScratchFolder(folder_);
    }

    // Sent synchronously with notification code 0, the way a menu choice arrives, so the whole
    // command has run when this returns.
    void Command(int id) { SendMessageA(window_, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    void OpenCopy(const char* copy)
    {
        // Each test opens its own copy of the same fixture under a distinct name, so no test sees
        // another's saved changes.
        std::string path = folder_ + "\\" + copy;
        ASSERT_TRUE(CopyFileA((Backslashed(SERVICE_FIXTURE_DIR) + "\\service_letters.tbk").c_str(),
                              path.c_str(), FALSE));
        // The queued path answers the Open dialog the command shows; the assertion below confirms
        // the window adopted it.
        TestUiSeams().fileDialogAnswers.push_back(path);
        Command(IDM_OPEN);
        ASSERT_STREQ(gClassPath, path.c_str());
        // Cleared so later checks of messageBoxes see only what the export showed, not anything
        // the open produced.
        TestPlatform().messageBoxes.clear();
    }

    // Runs the command: the LESSONVAULT dialog is given the three texts and OK, then the
    // further steps drive what opens after it.
    void Export(const char* classId, const char* userName, const char* password,
                std::vector<DialogStep> after = {})
    {
        // The first step always faces the first dialog: its class ID box must start focused with
        // all text selected before the three texts are typed.
        std::vector<DialogStep> steps = {[&](HWND dialog) {
            EXPECT_EQ(WindowText(dialog), TITLE);
            EXPECT_TRUE(HasFocusAllSelected(dialog, IDC_LESSONVAULT_CLASS));
            TypeInto(dialog, IDC_LESSONVAULT_CLASS, classId);
            TypeInto(dialog, IDC_LESSONVAULT_USER, userName);
            TypeInto(dialog, IDC_LESSONVAULT_PASSWORD, password);
            ClickButton(dialog, IDOK);
        }};
        // Steps given by the caller run in order against the dialogs that open after OK, such as
        // the Proxy Server dialog.
        steps.insert(steps.end(), after.begin(), after.end());
        RunDialogScript([&] { Command(IDM_EXPORT_LESSONVAULT); }, steps);
    }

    // The class file as the export writes it, with the LF line ends the connector sends.
    std::string ClassFileAsSent()
    {
        // gExportPath is pointed at expected.xml only while the same writer runs, then restored,
        // so later checks of gExportPath still see the export's own path.
        std::string saved = gExportPath;
        std::string path = folder_ + "\\expected.xml";
        strcpy(gExportPath, path.c_str());
        EXPECT_EQ(OpenExportFile(nullptr, gExportPath), 0);
        EXPECT_EQ(WriteLessonvaultXml(nullptr), 0);
        strcpy(gExportPath, saved.c_str());
        std::string bytes = ReadFileBytes(path);
        std::string sent;
        // Drops only a CR directly followed by LF; e.g. the bytes a, CR, LF, b, CR become a, LF,
        // b, CR, since the final CR has nothing after it.
        for (size_t i = 0; i < bytes.size(); i++) {
            if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
                sent += bytes[i];
        }
        return sent;
    }

    // Checks only the newest box, its caption and that its flags equal icon exactly, so any extra
    // flag fails the check.
    void ExpectLastMessage(const std::string& text, unsigned icon)
    {
        const auto& boxes = TestPlatform().messageBoxes;
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, text);
        EXPECT_EQ(boxes.back().caption, TITLE);
        EXPECT_EQ(boxes.back().flags, icon);
    }

    std::string folder_;
};

// The stand-in's side of the tests: qzv.ini beside this program names it.
class LessonvaultServiceTest : public LessonvaultExportTest {
protected:
    void SetUp() override
    {
        // The working-folder fact is read here through drive Z:, where the peer's reply, count and
        // received files live.
        dir_ = "Z:" + Fact("lessonvault_dir");
        // Done before the base SetUp creates the window, so qzv.ini already names this server when
        // the first export runs.
        UseServer("lessonvault_port");
        // Removes a reply scripted by an earlier test, so this test only gets the answer it writes
        // itself.
        DeleteFileA((dir_ + "/reply").c_str());
        LessonvaultExportTest::SetUp();
    }

    // Host is always localhost and only the port varies; a later call overwrites the same keys, as
    // the certificate test does after SetUp.
    void UseServer(const char* portFact)
    {
        std::string ini = ProgramFolder() + "qzv.ini";
        WritePrivateProfileStringA("qzv", "host", "localhost", ini.c_str());
        WritePrivateProfileStringA("qzv", "port", Fact(portFact).c_str(), ini.c_str());
    }

    // status, then the body
    void Reply(int status, const std::string& body)
    {
        // For example Reply(407, "") writes the three lines "407", "0" and an empty body.
        WriteFileBytes(dir_ + "/reply", std::to_string(status) + "\n0\n" + body);
    }
    // The count keeps growing across tests, so callers compare against a value taken before the
    // export; a missing or empty file reads as 0.
    int Requests() { return atoi(ReadFileBytes(dir_ + "/count").c_str()); }
    // Returns one form field exactly as the peer decoded it from the post.
    std::string Received(const std::string& field)
    {
        return ReadFileBytes(dir_ + "/received/" + field);
    }

    std::string dir_;
};

std::string Subject()
{
    // The subject may fill its whole buffer with no terminator, so strnlen bounds the copy by the
    // buffer size.
    return std::string(gClassHeader.subject, strnlen(gClassHeader.subject, sizeof gClassHeader.subject));
}

TEST_F(LessonvaultServiceTest, TheClassIsPostedAsAFormTheServiceReadsBackExactly)
{
    OpenCopy("lessonvault.tbk");
    int before = Requests();
    // Each text holds space, &, =, +, % and byte 0xE9, so every one of them must be escaped in the
    // form for the decoded fields to match exactly.
    Export("7 & 8=9+ \xE9", "m\xE9l & co=", "p& w=+%\xE9");

    ASSERT_EQ(Requests(), before + 1);
    EXPECT_EQ(Received("class_id"), "7 & 8=9+ \xE9");
    EXPECT_EQ(Received("username"), "m\xE9l & co=");
    EXPECT_EQ(Received("password"), "p& w=+%\xE9");
    std::string data = Received("data");
    // The posted file must equal the writer's own output with CRLF turned into LF, and hold no CR
    // at all.
    EXPECT_EQ(data, ClassFileAsSent());
    EXPECT_NE(data.find("<QZV"), std::string::npos) << data.substr(0, 200);
    EXPECT_EQ(data.find('\r'), std::string::npos);

    const auto& boxes = TestPlatform().messageBoxes;
    // The fixture has students without an ID, so exactly two boxes appear: that notice first, then
    // the success message.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text,
              "One or more students in this class do not have an ID. Those students will not be "
              "exported to Lessonvault.");
    EXPECT_EQ(boxes[0].flags, MSGBOX_ICONINFORMATION);
    ExpectLastMessage(Subject() + " has been sent to Lessonvault.", MSGBOX_ICONINFORMATION);

    // The day's temporary file beside the class, gone after the post.
    std::string folder = folder_ + "\\";
    // The temporary file is made beside the class and its name starts with "TBK"; it must be
    // deleted once the post is done.
    EXPECT_EQ(std::string(gExportPath).substr(0, folder.size() + 3), folder + "TBK");
    EXPECT_FALSE(Exists(gExportPath)) << "the class file stayed behind";

    // The class keeps the class ID and user name, the store the password, which the dialog
    // shows the next time.
    EXPECT_EQ(std::string(gExportSettings.classId), "7 & 8=9+ \xE9");
    EXPECT_EQ(std::string(gExportSettings.userName), "m\xE9l & co=");
    EXPECT_EQ(gClassModified, 1u);
    // Reopening the dialog must prefill the stored password; cancelling it then posts nothing, as
    // the unchanged count below shows.
    RunDialogScript([&] { Command(IDM_EXPORT_LESSONVAULT); },
                    {[&](HWND dialog) {
                        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_LESSONVAULT_PASSWORD)),
                                  "p& w=+%\xE9");
                        ClickButton(dialog, IDCANCEL);
                    }});
    EXPECT_EQ(Requests(), before + 1);
}

TEST_F(LessonvaultServiceTest, TheServicesAnswerIsShownInPlainWords)
{
    OpenCopy("lessonvault_answers.tbk");
    const char* wrongLogin =
        "Unable to send class to Lessonvault. Your username or password is not correct, or the "
        "Class ID is not for one of your classes.";
    // Each case scripts one answer and gives the message and icon the export must show for it.
    const struct {
        int status;
        const char* body;
        std::string message;
        unsigned icon;
    } cases[] = {
        {200, "0", Subject() + " has been sent to Lessonvault.", MSGBOX_ICONINFORMATION},
        {200, "4", wrongLogin, MSGBOX_ICONSTOP},
        {200, " 32\r\n", "Unable to send class to Lessonvault. The Class ID is not correct.",
         MSGBOX_ICONSTOP},
        {200, "77", "Unable to send class to Lessonvault. Error number 77.", MSGBOX_ICONSTOP},
        {200, "<html><body>Maintenance</body></html>",
         "Unable to send class to Lessonvault. Error number 1024.", MSGBOX_ICONSTOP},
        {200, "", "Unable to send class to Lessonvault. The service sent an empty answer.",
         MSGBOX_ICONSTOP},
        {500, "0", "Unable to send class to Lessonvault. Error number 500.", MSGBOX_ICONSTOP},
    };
    // The same class and window serve every case; each Reply is written before its export so
    // exactly that answer comes back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        Reply(c.status, c.body);
        int before = Requests();
        Export("7", "teacher", "pw");
        EXPECT_EQ(Requests(), before + 1);
        ExpectLastMessage(c.message, c.icon);
        // The temporary file must be gone after every answer, failures included.
        EXPECT_FALSE(Exists(gExportPath)) << "the class file stayed behind";
    }
}

TEST_F(LessonvaultServiceTest, AProxyAskingForASignInOpensProxyOnceAndKeepsItForTheSession)
{
    OpenCopy("lessonvault_proxy.tbk");
    // With 407 every request is refused, so the retry with the typed sign-in fails as well.
    Reply(407, "");
    int before = Requests();
    // The Proxy Server dialog must open once after the first 407, focused on the user box, with an
    // empty password, both boxes limited to 31 characters and the password masked.
    Export("7", "teacher", "pw",
           {[&](HWND dialog) {
               EXPECT_EQ(WindowText(dialog), "Proxy Server");
               EXPECT_TRUE(HasFocusAllSelected(dialog, IDC_PROXY_USER));
               EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_PROXY_PASSWORD)), "");
               EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_PROXY_USER, EM_GETLIMITTEXT, 0, 0), 31);
               EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_PROXY_PASSWORD, EM_GETLIMITTEXT, 0, 0), 31);
               EXPECT_NE(GetWindowLongA(GetDlgItem(dialog, IDC_PROXY_PASSWORD), GWL_STYLE) &
                             ES_PASSWORD,
                         0);
               TypeInto(dialog, IDC_PROXY_USER, "proxy user");
               TypeInto(dialog, IDC_PROXY_PASSWORD, "proxy-secret&1");
               ClickButton(dialog, IDOK);
           }});
    // The post, then the retry with the sign-in (WinINet may answer the challenge with it
    // once more itself), whose 407 is shown by number.
    EXPECT_GE(Requests(), before + 2);
    ExpectLastMessage("Unable to send class to Lessonvault. Error number 407.", MSGBOX_ICONSTOP);
    EXPECT_FALSE(Exists(gExportPath));
    // What was typed stays in the session's globals even though the retry still failed.
    EXPECT_STREQ(gProxyUserName, "proxy user");
    EXPECT_STREQ(gProxyPassword, "proxy-secret&1");

    // The next export offers what was typed; cancelling the sign-in ends the export.
    before = Requests();
    Export("7", "teacher", "pw",
           {[&](HWND dialog) {
               EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_PROXY_USER)), "proxy user");
               EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_PROXY_PASSWORD)), "proxy-secret&1");
               TypeInto(dialog, IDC_PROXY_USER, "not kept");
               ClickButton(dialog, IDCANCEL);
           }});
    EXPECT_EQ(Requests(), before + 1);
    ExpectLastMessage("Unable to export to Lessonvault.", MSGBOX_ICONSTOP);
    EXPECT_FALSE(Exists(gExportPath));
    EXPECT_STREQ(gProxyUserName, "proxy user");

    // The sign-in is the session's only: the saved class does not hold it.
    Command(IDM_SAVE);
    std::string saved = ReadFileBytes(gClassPath);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.find("proxy-secret"), std::string::npos);
    EXPECT_EQ(saved.find("proxy user"), std::string::npos);
}

TEST_F(LessonvaultServiceTest, AServerWithAnUntrustedCertificateReceivesNothing)
{
    OpenCopy("lessonvault_untrusted.tbk");
    // Switched after SetUp, so this export talks to the second port while the rest of the setup is
    // unchanged.
    UseServer("lessonvault_untrusted_port");
    int before = Requests();
    Export("7", "teacher", "secret pw");
    // The count must not move: the connection fails before any request is read, and the failure is
    // shown by its number.
    EXPECT_EQ(Requests(), before);
    ExpectLastMessage("Unable to send class to Lessonvault. Error number 12045.", MSGBOX_ICONSTOP);
    EXPECT_FALSE(Exists(gExportPath));
}

TEST_F(LessonvaultServiceTest, AnUntitledClassIsWrittenToTheTemporaryFolder)
{
    OpenCopy("lessonvault_untitled.tbk");
    // Clearing the path makes the class untitled, so the export has no class folder to write
    // beside.
    gClassPath[0] = 0;
    char current[MAX_PATH];
    GetCurrentDirectoryA(sizeof current, current);
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    int before = Requests();
    Export("7", "teacher", "pw");
    EXPECT_EQ(Requests(), before + 1);
    EXPECT_EQ(Received("data"), ClassFileAsSent());
    // GetTempPathA ends its result with a backslash, so the expected prefix is that folder
    // followed by "TBK".
    EXPECT_EQ(std::string(gExportPath).substr(0, strlen(temp) + 3), std::string(temp) + "TBK");
    EXPECT_FALSE(Exists(gExportPath));
    ExpectLastMessage(Subject() + " has been sent to Lessonvault.", MSGBOX_ICONINFORMATION);
    std::string name = strrchr(gExportPath, '\\') + 1;
    // The same file name must not appear in the current directory either.
    EXPECT_FALSE(Exists(std::string(current) + "\\" + name));
}

TEST_F(LessonvaultServiceTest, AClassFileThatCannotBeWrittenIsNotPostedAndIsDeleted)
{
    OpenCopy("lessonvault_full.tbk");
    int before = Requests();
    // The wrapper is swapped in only around the export and the previous platform restored before
    // the checks, so no later code writes through it.
    FullDiskPlatform full(CurrentExportPlatform());
    ExportPlatform* real = SetCurrentExportPlatform(&full);
    Export("7", "teacher", "pw");
    SetCurrentExportPlatform(real);
    EXPECT_EQ(Requests(), before);
    // A path was chosen, showing the file was begun, and it must still be deleted although nothing
    // was posted.
    EXPECT_NE(gExportPath[0], 0);
    EXPECT_FALSE(Exists(gExportPath)) << "the unsent class file stayed behind";
    ExpectIdWarningThenWriteError();
}

TEST_F(LessonvaultServiceTest, CancelPostsNothingAndChangesNothing)
{
    OpenCopy("lessonvault_cancel.tbk");
    // Emptied first, so the check below can tell whether cancelling made any temporary file.
    gExportPath[0] = 0;
    int before = Requests();
    RunDialogScript([&] { Command(IDM_EXPORT_LESSONVAULT); },
                    {[&](HWND dialog) {
                        TypeInto(dialog, IDC_LESSONVAULT_CLASS, "changed");
                        ClickButton(dialog, IDCANCEL);
                    }});
    EXPECT_EQ(Requests(), before);
    // Cancelling must not store the text typed into the class ID box.
    EXPECT_EQ(gClassModified, 0u);
    EXPECT_EQ(gExportPath[0], 0) << "no temporary file was made";
}

TEST_F(LessonvaultServiceTest, TheDialogsGiveTheirHelp)
{
    OpenCopy("lessonvault_help.tbk");
    // Each list pairs a control with its expected help topic and ends with {0, 0}; the loop below
    // skips that terminator when asking help over controls.
    const std::vector<HelpTopicMap> lessonvault = {
        {IDC_LESSONVAULT_TEXT, 0xFFFFFFFF}, {IDC_LESSONVAULT_CLASS_LABEL, 520},
        {IDC_LESSONVAULT_CLASS, 520},       {IDC_LESSONVAULT_USER_LABEL, 521},
        {IDC_LESSONVAULT_USER, 521},        {IDC_LESSONVAULT_PASSWORD_LABEL, 522},
        {IDC_LESSONVAULT_PASSWORD, 522},    {IDOK, 465},
        {IDCANCEL, 466},                    {0, 0}};
    const std::vector<HelpTopicMap> proxy = {
        {IDC_PROXY_TEXT, 0xFFFFFFFF}, {IDC_PROXY_USER_LABEL, 511}, {IDC_PROXY_PASSWORD_LABEL, 510},
        {IDC_PROXY_USER, 510},        {IDC_PROXY_PASSWORD, 511},   {IDOK, 465},
        {IDCANCEL, 466},              {0, 0}};
    const struct {
        std::vector<HelpTopicMap> help;
        std::function<void()> show;
        int userEdit;
        LRESULT userLimit;
    } cases[] = {
        {lessonvault, [&] { Command(IDM_EXPORT_LESSONVAULT); }, IDC_LESSONVAULT_USER, 63},
        {proxy, [&] { AskProxyCredentials(window_); }, IDC_PROXY_USER, 31},
    };
    for (const auto& c : cases) {
        TestUiSeams().helpCalls.clear();
        RunDialogScript(c.show, {[&](HWND dialog) {
                            EXPECT_EQ(SendDlgItemMessageA(dialog, c.userEdit, EM_GETLIMITTEXT, 0, 0),
                                      c.userLimit);
                            for (const HelpTopicMap& pair : c.help) {
                                if (pair.controlId != 0)
                                    AskHelpOver(dialog, static_cast<int>(pair.controlId));
                            }
                            ClickButton(dialog, IDCANCEL);
                        }});
        // Only the first help call's data is compared, against the whole list including its
        // terminator.
        ASSERT_FALSE(TestUiSeams().helpCalls.empty());
        ExpectHelpTopics(TestUiSeams().helpCalls[0].data, c.help);
    }
}

// The prefix's WinINet proxy for one test, put back as it was afterwards.
class PrefixProxy {
public:
    // Opens or creates the key, records each value with its type before overwriting, then turns
    // the proxy on; the server string's size includes its terminator.
    explicit PrefixProxy(const std::string& server)
    {
        RegCreateKeyExA(HKEY_CURRENT_USER, INTERNET_SETTINGS, 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &key_, nullptr);
        savedEnable_ = Read("ProxyEnable", &enableType_);
        savedServer_ = Read("ProxyServer", &serverType_);
        DWORD enable = 1;
        RegSetValueExA(key_, "ProxyEnable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&enable),
                       sizeof enable);
        RegSetValueExA(key_, "ProxyServer", 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(server.c_str()),
                       static_cast<DWORD>(server.size() + 1));
    }
    // Values that did not exist before are deleted rather than written back.
    ~PrefixProxy()
    {
        Restore("ProxyEnable", savedEnable_, enableType_);
        Restore("ProxyServer", savedServer_, serverType_);
        RegCloseKey(key_);
    }

private:
    // The value's bytes, and its type (REG_NONE when there is none).
    std::string Read(const char* name, DWORD* type)
    {
        char bytes[1024];
        DWORD size = sizeof bytes;
        // Any failed query, such as a missing value, is recorded as REG_NONE, so Restore deletes
        // the value afterwards.
        if (RegQueryValueExA(key_, name, nullptr, type, reinterpret_cast<BYTE*>(bytes), &size) !=
            ERROR_SUCCESS) {
            *type = REG_NONE;
            return std::string();
        }
        // size is what the query wrote, including a REG_SZ terminator, so Restore writes the bytes
        // back unchanged.
        return std::string(bytes, size);
    }
    void Restore(const char* name, const std::string& bytes, DWORD type)
    {
        if (type == REG_NONE)
            RegDeleteValueA(key_, name);
        else
            RegSetValueExA(key_, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                           static_cast<DWORD>(bytes.size()));
    }

    HKEY key_ = nullptr;
    std::string savedEnable_, savedServer_;
    DWORD enableType_ = REG_NONE, serverType_ = REG_NONE;
};

TEST_F(LessonvaultServiceTest, TheTypedProxySignInGetsThePostThroughARealProxy)
{
    OpenCopy("lessonvault_tinyproxy.tbk");
    Reply(200, "0");
    // The proxy is set only for this test; the object's destructor puts the earlier settings back
    // when the test ends.
    PrefixProxy proxy("127.0.0.1:" + Fact("http_proxy_auth_port"));
    std::string user = Fact("http_proxy_user");
    std::string password = Fact("http_proxy_password");
    int before = Requests();
    Export("7", "teacher", "pw",
           {[&](HWND dialog) {
               EXPECT_EQ(WindowText(dialog), "Proxy Server");
               TypeInto(dialog, IDC_PROXY_USER, user.c_str());
               TypeInto(dialog, IDC_PROXY_PASSWORD, password.c_str());
               ClickButton(dialog, IDOK);
           }});
    // The first post, without a sign-in, stops at the proxy, so only the retry with the typed
    // sign-in is counted.
    EXPECT_EQ(Requests(), before + 1) << "only the post with the sign-in reaches the service";
    EXPECT_EQ(Received("class_id"), "7");
    ExpectLastMessage(Subject() + " has been sent to Lessonvault.", MSGBOX_ICONINFORMATION);
    EXPECT_FALSE(Exists(gExportPath));
}

// The program's folder cannot be known (its path does not fit): qzv.dll beside the program
// is found by no search, nothing is posted, the teacher is told why and no file stays.
TEST_F(LessonvaultServiceTest, WithoutTheProgramsFolderNothingIsLoadedOrPosted)
{
    // Ensures the library is present, so the failure below can only come from the program's path.
    ASSERT_TRUE(Exists(ProgramFolder() + "qzv.dll"));
    OpenCopy("lessonvault_no_folder.tbk");
    int before = Requests();
    // A path too long to give a folder makes the export stop before the library is looked for.
    TestPlatform().programPath = ProgramPathTooLong();
    Export("7", "teacher", "pw");
    ExpectLastMessage(PathTooLongText(), MSGBOX_ICONSTOP);
    EXPECT_EQ(Requests(), before);
    // A null handle shows the library was never loaded into this process.
    EXPECT_EQ(GetModuleHandleA("qzv.dll"), nullptr);
    EXPECT_NE(gExportPath[0], 0);
    EXPECT_FALSE(Exists(gExportPath)) << "the class file stayed behind";
}

// Run only from a copy of the program's folder that lacks qzv.dll.
class LessonvaultWithoutLibraryTest : public LessonvaultExportTest {};

TEST_F(LessonvaultWithoutLibraryTest, TheTeacherIsToldAndNoFileStays)
{
    // This test is meaningful only where the library is absent, so it stops at once elsewhere.
    ASSERT_FALSE(Exists(ProgramFolder() + "qzv.dll")) << "run from the copy without qzv.dll";
    OpenCopy("lessonvault_no_library.tbk");
    Export("7", "teacher", "pw");
    ExpectLastMessage("The library qzv.dll is missing. It should be in the Tallowbrook folder "
                      "in the Program Files folder on your hard drive.",
                      MSGBOX_ICONSTOP);
    EXPECT_NE(gExportPath[0], 0);
    EXPECT_FALSE(Exists(gExportPath)) << "the class file stayed behind";
}

}  // namespace
