// The school service commands through the real window: their five dialogs driven for real
// (what each shows, its limits, what it stores and marks modified, its help), the class files
// saved where the save dialog says, and the SchoolSpeak upload tool started through the
// prefix's .jar association, which runs tests/tools/jar_recorder.c: the arguments the tool
// got, split by the system's rules, and the file it was handed.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/exchange/class_xml_files.h"
#include "app/exchange/credentials_win32.h"
#include "app/exchange/report_file.h"
#include "app/exchange/school_speak_win32.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/recent_lists_win32.h"
#include "app/model/text_utils.h"
#include "app/resources/resource.h"
#include "app/ui/document.h"
#include "tests/exchange/program_credentials.h"
#include "tests/exchange/service_test_files.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/dialog_driver.h"
#include "tests/ui/fake_ui_seams.h"
#include "tests/ui/window_test.h"

namespace {

// In the classes root: the prefix's shell looks associations up there.
const char JAR_CLASS[] = "TallowbrookTest.JarFile";
// The .jar key names JAR_CLASS, whose shell\open\command runs the recorder instead of a Java
// runtime.
const char JAR_EXTENSION[] = ".jar";
// Informational text expected whenever the exported class has a student with no ID, as
// service_letters.tbk has.
const char NO_ID_SPEAK[] =
    "One or more students in this class do not have an ID. Those students will not be "
    "exported to SchoolSpeak.";
// Shown with a stop icon when either SchoolSpeak command runs on a class with no file yet.
const char NOT_SAVED[] =
    "This class has not yet been saved. It must be saved before exporting to SchoolSpeak.";

// OutputPath("") ends in a backslash, which lets tests use it as the prefix of every file placed
// in the output folder.
std::string OutputPath(const std::string& name)
{
    return Backslashed(SERVICE_OUTPUT_DIR) + "\\" + name;
}

// Splits on '\n'. A final newline adds no empty line, so the recorder's one-argument-per-line log
// maps straight to a vector.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        lines.push_back(line);
    return lines;
}

// Creates the key if missing and sets its default value. The size counts the terminating NUL, as
// REG_SZ data must. A failed ASSERT here returns only from this helper, not from the calling test.
void SetClassesText(const std::string& key, const std::string& value)
{
    HKEY handle;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(handle, nullptr, 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(handle);
}

// Subkeys go first because RegDeleteKeyA cannot remove a key that still has subkeys. Errors are
// ignored, so this also runs without harm when the keys are already gone, as in TearDown after
// AToolThatCannotStartIsReported.
void RemoveJarAssociation()
{
    RegDeleteKeyA(HKEY_CLASSES_ROOT, (std::string(JAR_CLASS) + "\\shell\\open\\command").c_str());
    RegDeleteKeyA(HKEY_CLASSES_ROOT, (std::string(JAR_CLASS) + "\\shell\\open").c_str());
    RegDeleteKeyA(HKEY_CLASSES_ROOT, (std::string(JAR_CLASS) + "\\shell").c_str());
    RegDeleteKeyA(HKEY_CLASSES_ROOT, JAR_CLASS);
    RegDeleteKeyA(HKEY_CLASSES_ROOT, JAR_EXTENSION);
}

class ServiceExportsTest : public WindowTest {
protected:
    // Old args.txt and received.bin are removed before each test. Without that, ToolArguments
    // would find a previous run's log at once instead of waiting for this one. The fake tool file
    // is written where the commands look for SCHOOL_SPEAK_TOOL, so they find a file to hand to the
    // .jar association.
    void SetUp() override
    {
        WindowTest::SetUp();
        DeleteProgramCredentials();
        logFolder_ = OutputPath("tool_log");
        CreateDirectoryA(logFolder_.c_str(), nullptr);
        DeleteFileA((logFolder_ + "\\args.txt").c_str());
        DeleteFileA((logFolder_ + "\\received.bin").c_str());
        RegisterRecorder();
        char folder[MAX_PATH];
        GetProgramFolder(folder);
        CreateDirectoryA((std::string(folder) + "SchoolSpeakClient").c_str(), nullptr);
        toolPath_ = std::string(folder) + SCHOOL_SPEAK_TOOL;
        std::ofstream(toolPath_, std::ios::binary) << "PK stand-in";
        // Reset so the update-last-report box starts unchecked, as the export test expects on
        // every opening.
        gSchoolSpeakUpdateLastReport = 0;
        // Created last, so the window starts with the credentials cleared, the association
        // registered and the tool file present.
        CreateWindowUnderTest();
    }

    void TearDown() override
    {
        // Credentials and the association are removed after the window is gone, so the next test
        // starts from an empty store and a fresh registration.
        WindowTest::TearDown();
        RemoveJarAssociation();
        DeleteProgramCredentials();
        gClassModified = 0;
    }

    // The recorder is started with the log folder first, then %1 (the jar path), then %*. That is
    // why each recorded argument list begins with toolPath_ and then the switches. Short path
    // names keep the quoted paths in the command free of spaces.
    void RegisterRecorder()
    {
        SetClassesText(JAR_EXTENSION, "TallowbrookTest.JarFile");
        SetClassesText(std::string(JAR_CLASS) + "\\shell\\open\\command",
                        "\"" + ShortPathName(Backslashed(JAR_RECORDER)) + "\" \"" +
                            ShortPathName(logFolder_) + "\" \"%1\" %*");
    }

    // SendMessageA is synchronous, so the command's whole handler, including any dialog it runs,
    // has finished when this returns.
    void Command(int id) { SendMessageA(window_, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    // A copy of a fixture class in the output folder, opened through File > Open.
    void OpenCopy(const char* fixture, const char* copy)
    {
        OpenClassCopy(window_, Backslashed(SERVICE_FIXTURE_DIR) + "\\" + fixture, OutputPath(copy));
    }

    // The arguments the tool was started with, from its jar on; waits for the recorder.
    std::vector<std::string> ToolArguments()
    {
        // The recorder runs as a separate process, so this polls for args.txt up to 300 times at
        // 100 ms, about 30 seconds.
        std::string path = logFolder_ + "\\args.txt";
        for (int i = 0; i < 300 && GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
             i++)
            Sleep(100);
        std::vector<std::string> lines = Lines(ReadFileBytes(path));
        // Deleting the log makes the next call wait for the next start of the tool rather than
        // reread this one.
        DeleteFileA(path.c_str());
        return lines;
    }

    // Read only after ToolArguments has waited for the recorder. It is deleted for the same reason
    // as args.txt.
    std::string ReceivedFile()
    {
        std::string bytes = ReadFileBytes(logFolder_ + "\\received.bin");
        DeleteFileA((logFolder_ + "\\received.bin").c_str());
        return bytes;
    }

    void ExpectBox(size_t index, const std::string& text, const char* caption, unsigned flags)
    {
        const auto& boxes = TestPlatform().messageBoxes;
        // Asserting the count first keeps the indexing below in range.
        ASSERT_GT(boxes.size(), index);
        EXPECT_EQ(boxes[index].text, text);
        EXPECT_EQ(boxes[index].caption, caption);
        EXPECT_EQ(boxes[index].flags, flags);
    }

    std::string ServicePassword()
    {
        char password[64];
        GetClassServicePassword(password, sizeof password);
        return password;
    }

    std::string logFolder_;
    std::string toolPath_;
};

struct ToolCase {
    const char* userName;
    const char* password;
    bool updateLastReport;
};

// Each case runs a full export. The dialog must show an empty password and an unchecked box every
// time, even after an earlier case stored a password or checked the box.
TEST_F(ServiceExportsTest, SchoolSpeakExportHandsTheGradesFileToTheTool)
{
    OpenCopy("service_letters.tbk", "speak.tbk");
    // Values a command line could be fooled by: quotes, a trailing backslash, blanks and
    // what looks like another switch.
    const ToolCase CASES[] = {
        {"o'k \"user\\", "pa\"ss\\", true},
        {"", "p w -username x", false},
        {"teacher", "", false},
    };
    for (const ToolCase& c : CASES) {
        // Cleared per case so that the ID warning is box 0 for this run.
        TestPlatform().messageBoxes.clear();
        RunDialogScript([&] { Command(IDM_EXPORT_SCHOOLSPEAK); },
                        {[&](HWND dialog) {
                            EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_SPEAK_PASSWORD)), "");
                            EXPECT_FALSE(IsChecked(dialog, IDC_SPEAK_UPDATE_LAST));
                            TypeInto(dialog, IDC_SPEAK_USER, c.userName);
                            TypeInto(dialog, IDC_SPEAK_PASSWORD, c.password);
                            if (c.updateLastReport)
                                ClickButton(dialog, IDC_SPEAK_UPDATE_LAST);
                            ClickButton(dialog, IDOK);
                        }});
        // student 3 has no ID
        ExpectBox(0, NO_ID_SPEAK, "Export to SchoolSpeak", MSGBOX_ICONINFORMATION);
        EXPECT_EQ(TestPlatform().messageBoxes.size(), 1u);

        // The grades file: beside the class, "TBK" and four hexadecimal digits, ".xml".
        std::string file = gExportPath;
        std::string folder = OutputPath("");
        // The grades file must start with the output folder, where the class copy lies.
        ASSERT_EQ(file.compare(0, folder.size(), folder), 0) << file;
        std::string name = file.substr(folder.size());
        EXPECT_EQ(name.substr(0, 3), "TBK") << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".xml") << name;

        // toolPath_ comes first because the association passes the jar as %1 ahead of the tool's
        // own switches.
        std::vector<std::string> expected = {toolPath_, "-action", "GradeUpload", "-file", file,
                                             "-app", "Tallowbrook 6.3"};
        // Matches the builder's rule: an empty user name or password drops its switch entirely.
        if (c.userName[0] != 0) {
            expected.push_back("-username");
            expected.push_back(c.userName);
        }
        if (c.password[0] != 0) {
            expected.push_back("-password");
            expected.push_back(c.password);
        }
        EXPECT_EQ(ToolArguments(), expected);
        std::string received = ReceivedFile();
        // The recorder's copy of the handed-over file must match the grades file on disk byte for
        // byte.
        EXPECT_TRUE(received == ReadFileBytes(file));
        // The report name in the XML depends on whether the update-last-report box was checked.
        EXPECT_NE(received.find(c.updateLastReport ? "<REPORTNAME> UPDATELASTREPORT<"
                                                   : "<REPORTNAME> Progress Report "),
                  std::string::npos);
        // The typed password is stored even when empty, so after the third case the store holds
        // "".
        EXPECT_EQ(ServicePassword(), c.password);
    }
}

// Two exports on one day must name the same grades file. ToolArguments is called after each run so
// the second wait sees the second start of the tool, not the first.
TEST_F(ServiceExportsTest, SameDayExportsReuseOneGradesFile)
{
    OpenCopy("service_letters.tbk", "same_day.tbk");
    std::string first;
    for (int run = 0; run < 2; run++) {
        RunDialogScript([&] { Command(IDM_EXPORT_SCHOOLSPEAK); },
                        {[](HWND dialog) { ClickButton(dialog, IDOK); }});
        ToolArguments();
        if (run == 0)
            first = gExportPath;
    }
    EXPECT_EQ(first, std::string(gExportPath));
}

TEST_F(ServiceExportsTest, SaveToSchoolSpeakSavesAModifiedClassFirst)
{
    OpenCopy("service_letters.tbk", "save_to.tbk");
    CopyStringSafe(gClassHeader.subject, "Changed subject");
    gClassModified = 1;
    const char CLASS_ID[] = "X\" -password \"y";
    RunDialogScript([&] { Command(IDM_SAVE_TO_SCHOOLSPEAK); },
                    {[&](HWND dialog) {
                        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_SAVETO_PASSWORD)), "");
                        // saved before the dialog opened
                        EXPECT_EQ(gClassModified, 0u);
                        TypeInto(dialog, IDC_SAVETO_CLASS, CLASS_ID);
                        TypeInto(dialog, IDC_SAVETO_USER, "");
                        TypeInto(dialog, IDC_SAVETO_PASSWORD, "pw\\\\");
                        ClickButton(dialog, IDOK);
                    }});
    std::vector<std::string> expected = {toolPath_, "-action", "GradeFileSave", "-file",
                                         gClassPath, "-dontdeletefiles", "-dontopenbrowser",
                                         "-app", "Tallowbrook 6.3", "-class", CLASS_ID,
                                         "-password", "pw\\\\"};
    EXPECT_EQ(ToolArguments(), expected);
    std::string received = ReceivedFile();
    EXPECT_TRUE(received == ReadFileBytes(gClassPath));
    EXPECT_NE(received.find("Changed subject"), std::string::npos);
    // the class ID typed changed the class after its save
    EXPECT_EQ(gClassModified, 1u);
    for (const auto& box : TestPlatform().messageBoxes)
        ADD_FAILURE() << box.caption << ": " << box.text;
}

TEST_F(ServiceExportsTest, AGradesFileThatCannotBeWrittenIsNeverHandedOver)
{
    OpenCopy("service_letters.tbk", "unwritable.tbk");
    // The grades file's name of today taken by a folder.
    char name[MAX_PATH];
    // Passing a nonzero unique number makes GetTempFileNameA only build the name (prefix "TBK"
    // plus that number in hex, ".tmp") without creating a file. Swapping ".tmp" for ".xml" gives
    // the name today's export would use.
    ASSERT_NE(GetTempFileNameA(OutputPath("").c_str(), "TBK", GetToday(), name), 0u);
    std::string folder(name);
    folder = folder.substr(0, folder.rfind('.')) + ".xml";
    // Any file already under that name is removed so the folder can be created in its place.
    DeleteFileA(folder.c_str());
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    RunDialogScript([&] { Command(IDM_EXPORT_SCHOOLSPEAK); },
                    {[](HWND dialog) { ClickButton(dialog, IDOK); }});
    RemoveDirectoryA(folder.c_str());
    // The ID warning comes first, then the write failure under the caption "Export".
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 2u);
    EXPECT_EQ(TestPlatform().messageBoxes[1].caption, "Export");
    // If the tool had been started it would log asynchronously, so the test waits before
    // concluding that no args.txt means no start.
    Sleep(2000);
    EXPECT_EQ(GetFileAttributesA((logFolder_ + "\\args.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The class file is replaced by a folder, so saving cannot put the file there. The command must
// stop with a message and must not open its dialog or start the tool.
TEST_F(ServiceExportsTest, SaveToSchoolSpeakEndsWhenTheSaveFails)
{
    OpenCopy("service_letters.tbk", "unsaved.tbk");
    CopyStringSafe(gClassHeader.subject, "Not saved");
    gClassModified = 1;
    // The class file's name taken by a folder: the saved file cannot be moved there.
    ASSERT_TRUE(DeleteFileA(gClassPath));
    ASSERT_TRUE(CreateDirectoryA(gClassPath, nullptr));
    // No SAVETO dialog may open: the script has no step for one.
    RunDialogScript([&] { Command(IDM_SAVE_TO_SCHOOLSPEAK); }, {});
    RemoveDirectoryA(gClassPath);
    EXPECT_FALSE(TestPlatform().messageBoxes.empty());
    // Still modified, because the save failed.
    EXPECT_EQ(gClassModified, 1u);
    EXPECT_EQ(GetFileAttributesA((logFolder_ + "\\args.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The window starts with an untitled class. Each command shows NOT_SAVED, then offers Save As,
// which the empty answer cancels.
TEST_F(ServiceExportsTest, AnUntitledClassMustBeSavedFirst)
{
    // Save As is cancelled: nothing more happens.
    TestUiSeams().fileDialogAnswers.push_back("");
    Command(IDM_EXPORT_SCHOOLSPEAK);
    ExpectBox(0, NOT_SAVED, "Export to SchoolSpeak", MSGBOX_ICONSTOP);
    TestUiSeams().fileDialogAnswers.push_back("");
    Command(IDM_SAVE_TO_SCHOOLSPEAK);
    ExpectBox(1, NOT_SAVED, "Save to SchoolSpeak", MSGBOX_ICONSTOP);
    EXPECT_EQ(TestPlatform().messageBoxes.size(), 2u);
    // One file dialog per command, and no further boxes after the cancel.
    EXPECT_EQ(TestUiSeams().fileDialogs, 2);
}

TEST_F(ServiceExportsTest, AToolThatCannotStartIsReported)
{
    OpenCopy("service_letters.tbk", "no_tool.tbk");
    // Without the association, starting the jar fails and Save to SchoolSpeak must report it with
    // a stop box.
    RemoveJarAssociation();
    RunDialogScript([&] { Command(IDM_SAVE_TO_SCHOOLSPEAK); },
                    {[](HWND dialog) { ClickButton(dialog, IDOK); }});
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    const auto& box = TestPlatform().messageBoxes[0];
    EXPECT_EQ(box.caption, "Save to SchoolSpeak");
    EXPECT_EQ(box.flags, MSGBOX_ICONSTOP);
    EXPECT_FALSE(box.text.empty());

    // With the tool itself missing as well.
    RegisterRecorder();
    DeleteFileA(toolPath_.c_str());
    TestPlatform().messageBoxes.clear();
    RunDialogScript([&] { Command(IDM_SAVE_TO_SCHOOLSPEAK); },
                    {[](HWND dialog) { ClickButton(dialog, IDOK); }});
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    EXPECT_EQ(TestPlatform().messageBoxes[0].caption, "Save to SchoolSpeak");
}

// The program's folder cannot be known (its path does not fit): neither command starts the
// tool, not even the one the current folder holds, and each says why.
TEST_F(ServiceExportsTest, WithoutTheProgramsFolderTheToolIsNeverStarted)
{
    OpenCopy("service_letters.tbk", "no_folder.tbk");
    // A tool is placed in a folder that becomes the current folder. This checks that the commands
    // do not fall back to a relative path when the program's folder cannot be had.
    const std::string planted = OutputPath("planted");
    CreateDirectoryA(planted.c_str(), nullptr);
    CreateDirectoryA((planted + "\\SchoolSpeakClient").c_str(), nullptr);
    WriteFileBytes(planted + "\\" + SCHOOL_SPEAK_TOOL, "PK planted");
    char current[MAX_PATH];
    GetCurrentDirectoryA(sizeof current, current);
    ASSERT_TRUE(SetCurrentDirectoryA(planted.c_str()));
    TestPlatform().programPath = ProgramPathTooLong();
    const std::pair<int, const char*> commands[] = {
        {IDM_EXPORT_SCHOOLSPEAK, "Export to SchoolSpeak"},
        {IDM_SAVE_TO_SCHOOLSPEAK, "Save to SchoolSpeak"}};
    for (const auto& [command, title] : commands) {
        SCOPED_TRACE(title);
        TestPlatform().messageBoxes.clear();
        RunDialogScript([&] { Command(command); },
                        {[](HWND dialog) { ClickButton(dialog, IDOK); }});
        const auto& boxes = TestPlatform().messageBoxes;
        ASSERT_FALSE(boxes.empty());
        // The last box is checked because Export may first show the missing-ID warning.
        ExpectBox(boxes.size() - 1, PathTooLongText(), title, MSGBOX_ICONSTOP);
    }
    // The current folder and program path are restored before the check, so later tests and the
    // teardown run normally.
    SetCurrentDirectoryA(current);
    TestPlatform().programPath.clear();
    EXPECT_FALSE(Exists(logFolder_ + "\\args.txt")) << "a tool was started";
}

// What each dialog shows, limits and stores.
struct DialogCase {
    // Identifies the command under test and its expected dialog.
    int command;
    const char* title;
    // Parallel to edits: the expected EM_GETLIMITTEXT of each edit.
    std::vector<int> edits;        // the class ID, then section and user name where present
    std::vector<int> limits;
    int passwordEdit;              // 0 for none
    // Whether the dialog fills its password edit from the store. Only the SchoolFusion case does.
    bool showsPassword;
    // The expected help-topic pairs. Each list ends with a {0, 0} pair, which the asking loop
    // skips.
    std::vector<HelpTopicMap> help;
};

TEST_F(ServiceExportsTest, EveryServiceDialogShowsLimitsAndStoresItsFields)
{
    const DialogCase CASES[] = {
        {IDM_EXPORT_SCHOOLFUSION, "Export to SchoolFusion",
         {IDC_FUSION_CLASS, IDC_FUSION_SECTION, IDC_FUSION_USER}, {31, 15, 63},
         IDC_FUSION_PASSWORD, true,
         {{IDC_FUSION_TEXT, 0xFFFFFFFF}, {IDC_FUSION_CLASS_LABEL, 530}, {IDC_FUSION_CLASS, 530},
          {IDC_FUSION_SECTION_LABEL, 531}, {IDC_FUSION_USER_LABEL, 532}, {IDC_FUSION_USER, 532},
          {IDC_FUSION_PASSWORD_LABEL, 533}, {IDC_FUSION_PASSWORD, 533}, {IDOK, 465},
          {IDCANCEL, 466}, {0, 0}}},
        {IDM_EXPORT_SCHOOL_CENTER, "Export to School Center", {IDC_SCHOOLCTR_CLASS}, {31}, 0,
         false,
         {{IDC_SCHOOLCTR_TEXT, 0xFFFFFFFF}, {IDC_SCHOOLCTR_CLASS_LABEL, 500},
          {IDC_SCHOOLCTR_CLASS, 500}, {IDOK, 465}, {IDCANCEL, 466}, {0, 0}}},
        {IDM_EXPORT_ONLINE_GRADES, "Export to Online Grades",
         {IDC_BASMATI_CODE, IDC_BASMATI_SECTION, IDC_BASMATI_USER}, {31, 15, 63},
         IDC_BASMATI_PASSWORD, false,
         {{IDC_BASMATI_TEXT, 0xFFFFFFFF}, {IDC_BASMATI_CODE_LABEL, 750}, {IDC_BASMATI_CODE, 750},
          {IDC_BASMATI_SECTION_LABEL, 751}, {IDC_BASMATI_SECTION, 751},
          {IDC_BASMATI_USER_LABEL, 752}, {IDC_BASMATI_USER, 752},
          {IDC_BASMATI_PASSWORD_LABEL, 753}, {IDC_BASMATI_PASSWORD, 753}, {IDOK, 465},
          {IDCANCEL, 466}, {0, 0}}},
        {IDM_EXPORT_SCHOOLSPEAK, "Export to SchoolSpeak", {IDC_SPEAK_CLASS, IDC_SPEAK_USER},
         {31, 63}, IDC_SPEAK_PASSWORD, false,
         {{IDC_SPEAK_TEXT, 0xFFFFFFFF}, {IDC_SPEAK_CLASS_LABEL, 770}, {IDC_SPEAK_CLASS, 770},
          {IDC_SPEAK_USER_LABEL, 772}, {IDC_SPEAK_USER, 772}, {IDC_SPEAK_PASSWORD_LABEL, 773},
          {IDC_SPEAK_PASSWORD, 773}, {IDOK, 465}, {IDCANCEL, 466}, {0, 0}}},
        {IDM_SAVE_TO_SCHOOLSPEAK, "Save to SchoolSpeak", {IDC_SAVETO_CLASS, IDC_SAVETO_USER},
         {31, 63}, IDC_SAVETO_PASSWORD, false,
         {{IDC_SAVETO_TEXT, 0xFFFFFFFF}, {IDC_SAVETO_CLASS_LABEL, 780}, {IDC_SAVETO_CLASS, 780},
          {IDC_SAVETO_USER_LABEL, 781}, {IDC_SAVETO_USER, 781}, {IDC_SAVETO_PASSWORD_LABEL, 782},
          {IDC_SAVETO_PASSWORD, 782}, {IDOK, 783}, {IDCANCEL, 784}, {0, 0}}},
    };
    OpenCopy("service_letters.tbk", "dialogs.tbk");
    // A saved class, so that only the dialogs mark it modified.
    Command(IDM_SAVE);
    ASSERT_TRUE(StoreServicePassword("kept pw"));
    // The letter changes per case, so every case types a class ID different from the one the
    // previous case stored.
    char first = 'A';
    for (const DialogCase& c : CASES) {
        SCOPED_TRACE(c.title);
        // each dialog types a class ID of its own, so that each changes the class
        std::string typedId = std::string(1, first++) + " 32-character class ID typed, cut to 31";
        // strnlen bounds the read at the field's 32 bytes in case the stored ID fills it with no
        // terminator.
        std::string classId(gExportSettings.classId, strnlen(gExportSettings.classId, 32));
        // The SchoolSpeak commands start the recorder, whose run must be awaited. The class file
        // exports instead stop at a cancelled save dialog.
        bool tool = c.command == IDM_EXPORT_SCHOOLSPEAK || c.command == IDM_SAVE_TO_SCHOOLSPEAK;
        // Cancelled: nothing stored. Then the same value typed again: stored, nothing
        // modified. Then a new class ID: modified.
        TestUiSeams().helpCalls.clear();
        RunDialogScript([&] { Command(c.command); },
                        {[&](HWND dialog) {
                            EXPECT_EQ(WindowText(dialog), c.title);
                            EXPECT_EQ(WindowText(GetDlgItem(dialog, c.edits[0])), classId);
                            // The class ID edit must have the focus with its whole text selected.
                            EXPECT_TRUE(HasFocusAllSelected(dialog, c.edits[0]));
                            for (size_t i = 0; i < c.edits.size(); i++)
                                EXPECT_EQ(SendDlgItemMessageA(dialog, c.edits[i], EM_GETLIMITTEXT,
                                                              0, 0),
                                          c.limits[i]);
                            if (c.passwordEdit != 0) {
                                EXPECT_EQ(WindowText(GetDlgItem(dialog, c.passwordEdit)),
                                          c.showsPassword ? "kept pw" : "");
                                EXPECT_EQ(SendDlgItemMessageA(dialog, c.passwordEdit,
                                                              EM_GETLIMITTEXT, 0, 0),
                                          15);
                                // ES_PASSWORD must be set so the typed password is masked.
                                EXPECT_NE(GetWindowLongA(GetDlgItem(dialog, c.passwordEdit),
                                                         GWL_STYLE) & ES_PASSWORD,
                                          0);
                            }
                            // Help is asked over each listed control. The first help call's data
                            // must hold the whole table of that dialog.
                            for (const HelpTopicMap& pair : c.help) {
                                if (pair.controlId != 0)
                                    AskHelpOver(dialog, static_cast<int>(pair.controlId));
                            }
                            TypeInto(dialog, c.edits[0], "cancelled");
                            ClickButton(dialog, IDCANCEL);
                        }});
        ASSERT_FALSE(TestUiSeams().helpCalls.empty());
        ExpectHelpTopics(TestUiSeams().helpCalls[0].data, c.help);
        // Cancel must leave the stored class ID unchanged, though "cancelled" was typed.
        EXPECT_EQ(std::string(gExportSettings.classId), classId);
        EXPECT_EQ(gClassModified, 0u);

        // The class file exports are cancelled at their save dialog.
        if (!tool)
            TestUiSeams().fileDialogAnswers.push_back("");
        // OK with the values already stored, and the password retyped as kept, must not mark the
        // class modified.
        RunDialogScript([&] { Command(c.command); },
                        {[&](HWND dialog) {
                            if (c.passwordEdit != 0)
                                TypeInto(dialog, c.passwordEdit, "kept pw");
                            ClickButton(dialog, IDOK);
                        }});
        if (tool)
            ToolArguments();
        EXPECT_EQ(gClassModified, 0u);

        if (!tool)
            TestUiSeams().fileDialogAnswers.push_back("");
        // A new class ID, and for dialogs with more edits a user name with "&" and quotes, must
        // mark the class modified.
        RunDialogScript([&] { Command(c.command); },
                        {[&](HWND dialog) {
                            TypeInto(dialog, c.edits[0], typedId.c_str());
                            if (c.edits.size() > 1)
                                TypeInto(dialog, c.edits.back(), "new & \"user\"");
                            ClickButton(dialog, IDOK);
                        }});
        if (tool)
            ToolArguments();
        EXPECT_EQ(std::string(gExportSettings.classId), typedId.substr(0, 31));
        EXPECT_EQ(gClassModified, 1u);
        // a password the dialog does not show is stored as typed, empty too
        EXPECT_EQ(ServicePassword(), c.showsPassword || c.passwordEdit == 0 ? "kept pw" : "");
        // The password field of the class stays all zeros: passwords live only in the credential
        // store.
        EXPECT_EQ(std::string(gExportSettings.password, 16), std::string(16, '\0'));
        // The store and the saved state are reset so the next case starts like the first.
        ASSERT_TRUE(StoreServicePassword("kept pw"));
        Command(IDM_SAVE);
        TestPlatform().messageBoxes.clear();
    }
}

struct ClassFileCase {
    int command;
    const char* file;
    const char* root;
};

// Each export writes where the save dialog answered. The Online Grades run types "secret&1", which
// is stored. SchoolFusion then shows that stored password, so both files hold it escaped as
// "secret&amp;1".
TEST_F(ServiceExportsTest, ClassFileExportsSaveWhereTheTeacherChose)
{
    const ClassFileCase CASES[] = {
        {IDM_EXPORT_SCHOOL_CENTER, "center.xml", "<SchoolCenter version=\"1\">"},
        {IDM_EXPORT_ONLINE_GRADES, "grades.xml", "<TID> secret&amp;1 </TID>"},
        {IDM_EXPORT_SCHOOLFUSION, "fusion.xml", "<TID> secret&amp;1 </TID>"},
    };
    OpenCopy("service_letters.tbk", "files.tbk");
    for (const ClassFileCase& c : CASES) {
        SCOPED_TRACE(c.file);
        std::string path = OutputPath(c.file);
        // An older, longer file of that name loses its tail.
        std::ofstream(path, std::ios::binary) << std::string(200000, 'x');
        TestUiSeams().fileDialogCalls.clear();
        TestUiSeams().fileDialogAnswers.push_back(path);
        RunDialogScript([&] { Command(c.command); },
                        {[&](HWND dialog) {
                            if (c.command == IDM_EXPORT_ONLINE_GRADES)
                                TypeInto(dialog, IDC_BASMATI_PASSWORD, "secret&1");
                            ClickButton(dialog, IDOK);
                        }});
        ASSERT_EQ(TestUiSeams().fileDialogCalls.size(), 1u);
        const FakeUiSeams::FileDialogCall& call = TestUiSeams().fileDialogCalls[0];
        EXPECT_TRUE(call.save);
        EXPECT_EQ(call.filter, "XML Files (*.xml)|*.xml|");
        // The suggested name is the class file's name with .xml: files.tbk gives files.xml.
        EXPECT_EQ(call.file, "files.xml");
        EXPECT_EQ(call.flags & (OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY),
                  static_cast<DWORD>(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY));
        std::string written = ReadFileBytes(path);
        EXPECT_NE(written.find(c.root), std::string::npos);
        EXPECT_EQ(written.find(std::string(101, 'x')), std::string::npos);
        // the ID warning, and nothing else
        EXPECT_EQ(TestPlatform().messageBoxes.size(), 1u);
        TestPlatform().messageBoxes.clear();
    }
    // Cancelled at the save dialog: nothing written.
    DeleteFileA(OutputPath("cancelled.xml").c_str());
    TestUiSeams().fileDialogAnswers.push_back("");
    RunDialogScript([&] { Command(IDM_EXPORT_SCHOOL_CENTER); },
                    {[](HWND dialog) { ClickButton(dialog, IDOK); }});
    EXPECT_EQ(GetFileAttributesA(OutputPath("cancelled.xml").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ServiceExportsTest, AnOlderFilesPasswordMovesToTheStoreAndSaveAsCarriesIt)
{
    // Opening a file with a password in its class data moves it to the store and clears the field.
    // That change marks the class modified.
    OpenCopy("service_old_password.tbk", "old_password.tbk");
    EXPECT_EQ(std::string(gExportSettings.password, 16), std::string(16, '\0'));
    EXPECT_EQ(ServicePassword(), "old-pw&1");
    EXPECT_EQ(gClassModified, 1u);
    RunDialogScript([&] { Command(IDM_EXPORT_SCHOOLFUSION); },
                    {[](HWND dialog) {
                        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_FUSION_PASSWORD)), "old-pw&1");
                        ClickButton(dialog, IDCANCEL);
                    }});
    uint32_t oldId = gClassHeader.classUniqueId;
    std::string saved = OutputPath("saved_as.tbk");
    DeleteFileA(saved.c_str());
    TestUiSeams().fileDialogAnswers.push_back(saved);
    Command(IDM_SAVE_AS);
    ASSERT_STREQ(gClassPath, saved.c_str());
    // Save As gives the class a new unique ID, yet the stored password must still be found for it.
    EXPECT_NE(gClassHeader.classUniqueId, oldId);
    EXPECT_EQ(ServicePassword(), "old-pw&1");
    // tests/tools/service_saved_check.py reads the saved files: zeros in the password field
}

// A class without an id, as files written before classes had one, gets one when a service
// password is typed: the password is kept under it, so the class is then modified and its
// file, saved by File > Save or by the save prompt's Yes, holds the id on reopening. An empty
// password gives no id and changes nothing.
TEST_F(ServiceExportsTest, APasswordTypedForAClassWithoutAnIdKeepsTheIdInTheFile)
{
    // Runs once saving by File > Save, and once by answering Yes to the save prompt that File >
    // New raises for a modified class.
    for (bool byPrompt : {false, true}) {
        SCOPED_TRACE(byPrompt ? "saved by the prompt of File > New" : "saved by File > Save");
        DeleteProgramCredentials();
        OpenCopy("service_no_id.tbk", "no_id.tbk");
        ASSERT_EQ(gClassHeader.classUniqueId, 0u);
        ASSERT_EQ(gClassModified, 0u);
        // the file exports end at their save dialog
        TestUiSeams().fileDialogAnswers.push_back("");
        // OK with an empty password must give no ID, no modified mark and no stored credential.
        RunDialogScript([&] { Command(IDM_EXPORT_SCHOOLFUSION); },
                        {[](HWND dialog) {
                            EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_FUSION_PASSWORD)), "");
                            ClickButton(dialog, IDOK);
                        }});
        EXPECT_EQ(gClassHeader.classUniqueId, 0u);
        EXPECT_EQ(gClassModified, 0u);
        EXPECT_EQ(ProgramCredentialNames(), std::vector<std::string>{});

        TestUiSeams().fileDialogAnswers.push_back("");
        // A typed password makes the class take an ID to store it under, which marks the class
        // modified.
        RunDialogScript([&] { Command(IDM_EXPORT_SCHOOLFUSION); },
                        {[](HWND dialog) {
                            TypeInto(dialog, IDC_FUSION_PASSWORD, "typed pw");
                            ClickButton(dialog, IDOK);
                        }});
        const uint32_t id = gClassHeader.classUniqueId;
        EXPECT_NE(id, 0u);
        EXPECT_EQ(gClassModified, 1u);
        EXPECT_EQ(ServicePassword(), "typed pw");
        const std::string path = gClassPath;

        TestPlatform().messageBoxes.clear();
        if (byPrompt) {
            // The queued Yes answers the save prompt that File > New shows for the modified class.
            TestPlatform().QueueAnswer(ANSWER_YES);
        } else {
            Command(IDM_SAVE);
            EXPECT_EQ(gClassModified, 0u);
        }
        Command(IDM_NEW);
        // Only the prompt run shows a box, because File > Save already cleared the modified mark.
        ASSERT_EQ(TestPlatform().messageBoxes.size(), byPrompt ? 1u : 0u);
        if (byPrompt) {
            EXPECT_EQ(TestPlatform().messageBoxes[0].caption, "Save");
        }

        // Reopening must bring back the same ID unmodified, and with it the stored password in the
        // SchoolFusion dialog.
        TestUiSeams().fileDialogAnswers.push_back(path);
        Command(IDM_OPEN);
        ASSERT_EQ(std::string(gClassPath), path);
        EXPECT_EQ(gClassHeader.classUniqueId, id);
        EXPECT_EQ(gClassModified, 0u);
        RunDialogScript([&] { Command(IDM_EXPORT_SCHOOLFUSION); },
                        {[](HWND dialog) {
                            EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_FUSION_PASSWORD)),
                                      "typed pw");
                            ClickButton(dialog, IDCANCEL);
                        }});
    }
}

}  // namespace
