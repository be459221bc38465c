// HotSync through the real window against our stand-ins of the handheld desktop's conduit
// manager and HotSync manager (tests/exchange/hotsync_stand_ins), which log every call with
// its arguments and their own path: where the libraries are loaded from (never the current
// folder), the calls of enabling and disabling in order, the registry values read raw, the
// limits of the handheld application, Save As for an unsaved class, and a copied class.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/exchange/credentials_win32.h"
#include "app/exchange/exchange_services_win32.h"
#include "app/exchange/hotsync_win32.h"
#include "app/model/class_file.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/reports/multiple_class_report.h"
#include "app/resources/resource.h"
#include "tests/exchange/program_credentials.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/dialog_driver.h"
#include "tests/ui/fake_ui_seams.h"
#include "tests/ui/window_test.h"

namespace {

const char* const LIBRARIES[] = {"condmgr.dll", "HSAPI.dll"};
const uint32_t CLASS_ID = 3874000000u;
const char CLASS_PATH[] = "C:\\Classes\\Algebra.tbk";
const char DISABLE_TEXT[] =
    "Disabling HotSync for this class will discard changes made on your handheld since your "
    "last HotSync. Are you sure you want to do this?";
const char MOVED_TEXT[] =
    "This class appears to have been moved, renamed, or copied after HotSync was enabled. "
    "HotSync is no longer enabled for this class. Do you want to enable HotSync for this "
    "class?";

std::string ProgramFolder()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    *strrchr(path, '\\') = 0;
    return path;
}

std::string TempFolder(const char* name)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string folder = std::string(temp) + name;
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// Frees every reference the program took, so that the next load starts from nothing.
void UnloadStandIns()
{
    for (const char* library : LIBRARIES) {
        for (int i = 0; i < 100; i++) {
            HMODULE module = GetModuleHandleA(library);
            if (module == nullptr)
                break;
            FreeLibrary(module);
        }
    }
}

void CopyStandIns(const std::string& folder)
{
    for (const char* library : LIBRARIES) {
        std::string from = std::string(STAND_IN_DIR) + "\\" + library;
        ASSERT_TRUE(CopyFileA(from.c_str(), (folder + "\\" + library).c_str(), FALSE)) << from;
    }
}

void DeleteStandIns(const std::string& folder)
{
    for (const char* library : LIBRARIES)
        DeleteFileA((folder + "\\" + library).c_str());
}

HKEY OpenKey()
{
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, PROGRAM_REGISTRY_KEY, 0, nullptr, 0, KEY_ALL_ACCESS,
                    nullptr, &key, nullptr);
    return key;
}

// Every value of the program's key but the two settings, which a test writes when it needs.
void DeleteProgramValues()
{
    HKEY key = OpenKey();
    for (;;) {
        char name[256];
        DWORD size = sizeof name;
        if (RegEnumValueA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        RegDeleteValueA(key, name);
    }
    RegCloseKey(key);
}

void WriteValue(const std::string& name, const std::string& bytes, DWORD type = REG_SZ)
{
    HKEY key = OpenKey();
    RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                   static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
}

// The raw bytes of a value; "(none)" when it is missing.
std::string ReadRawValue(const std::string& name, DWORD* type = nullptr)
{
    HKEY key = OpenKey();
    char data[1024];
    DWORD size = sizeof data;
    DWORD kind = 0;
    LONG result = RegQueryValueExA(key, name.c_str(), nullptr, &kind,
                                   reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    if (type != nullptr)
        *type = kind;
    return result == ERROR_SUCCESS ? std::string(data, size) : "(none)";
}

std::string ValueName(uint32_t id)
{
    return std::to_string(id);
}

// The class values of the program's key, each name with its path (terminator dropped).
std::map<std::string, std::string> ClassValues()
{
    std::map<std::string, std::string> values;
    HKEY key = OpenKey();
    for (DWORD i = 0;; i++) {
        char name[256];
        DWORD nameSize = sizeof name;
        char data[1024];
        DWORD dataSize = sizeof data;
        if (RegEnumValueA(key, i, name, &nameSize, nullptr, nullptr,
                          reinterpret_cast<BYTE*>(data), &dataSize) != ERROR_SUCCESS)
            break;
        if (strcmp(name, "Path") != 0 && strcmp(name, "Zoom") != 0)
            values[name] = std::string(data, strnlen(data, dataSize));
    }
    RegCloseKey(key);
    return values;
}

class HotSyncTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        UnloadStandIns();
        DeleteStandIns(ProgramFolder());
        coreFolder_ = TempFolder("tb-palm-core");
        DeleteStandIns(coreFolder_);
        logPath_ = TempFolder("tb-hotsync") + "\\calls.log";
        DeleteFileA(logPath_.c_str());
        SetEnvironmentVariableA("TB_HOTSYNC_LOG", logPath_.c_str());
        conduitsPath_ = TempFolder("tb-hotsync") + "\\conduits.txt";
        DeleteFileA(conduitsPath_.c_str());
        SetEnvironmentVariableA("TB_HOTSYNC_CONDUITS", conduitsPath_.c_str());
        SetEnvironmentVariableA("TB_HOTSYNC_CORE", nullptr);
        SetEnvironmentVariableA("TB_HOTSYNC_FAIL", nullptr);
        DeleteProgramValues();
        DeleteProgramCredentials();
    }

    void TearDown() override
    {
        WindowTest::TearDown();
        UnloadStandIns();
        DeleteStandIns(ProgramFolder());
        DeleteStandIns(coreFolder_);
        DeleteFileA(conduitsPath_.c_str());
        DeleteProgramValues();
        DeleteProgramCredentials();
        SetCurrentDirectoryA(ProgramFolder().c_str());
        gHotSyncEnabled = 0;
        gClassModified = 0;
    }

    // The class's SMTP password as the SERVER dialog keeps it: for its server and user name.
    static bool StoreClassPassword(uint32_t id, const char* password)
    {
        return StoreEmailPassword(id, gEmailSettings.server, gEmailSettings.user, password);
    }
    static bool ReadClassPassword(uint32_t id, char* password, size_t size)
    {
        return ReadEmailPassword(id, gEmailSettings.server, gEmailSettings.user, password, size);
    }

    // The window, created as the program starts, with a class of `students` students as
    // opening its file leaves it: the file holds the class's id.
    void StartWithClass(int students)
    {
        CreateWindowUnderTest();
        for (int s = 0; s < students; s++)
            snprintf(gStudents[s].name, sizeof gStudents[s].name, "Student%d, Pat", s);
        ShowClass(CLASS_ID, CLASS_PATH);
    }

    // The window shows the class of that id as opening its file at path leaves it: the file
    // holds the id.
    void ShowClass(uint32_t id, const std::string& path)
    {
        CopyStringSafe(gClassPath, path.c_str());
        gClassHeader.classUniqueId = id;
        gFileClassId = id;
        gClassModified = 0;
        CheckHotSyncRegistration(window_);
    }

    void Command(int id) { SendMessageA(window_, WM_COMMAND, id, 0); }
    void Toggle() { Command(IDM_HOTSYNC); }

    // The window's class saved by File > Save as the file name in the test folder.
    std::string SaveClassAs(const char* name)
    {
        std::string path = TempFolder("tb-hotsync") + "\\" + name;
        DeleteFileA(path.c_str());
        CopyStringSafe(gClassPath, path.c_str());
        Command(IDM_SAVE);
        EXPECT_EQ(GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES, true) << path;
        return path;
    }

    // File > Open of the path; answer, when given, answers the first question.
    void Open(const std::string& path, int answer = 0)
    {
        TestUiSeams().fileDialogAnswers.push_back(path);
        if (answer != 0)
            TestPlatform().QueueAnswer(answer);
        Command(IDM_OPEN);
        ASSERT_STREQ(gClassPath, path.c_str());
    }

    // The File menu's HotSync item as the window titles it when the menu opens.
    std::string HotSyncItemText() const
    {
        HMENU file = GetSubMenu(GetMenu(window_), 0);
        SendMessageA(window_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
        char text[64] = "";
        GetMenuStringA(file, IDM_HOTSYNC, text, sizeof text, MF_BYCOMMAND);
        return text;
    }

    // Reports > Multiple Class Report over the files of the test folder.
    void ShowMultipleClassReport(const std::vector<std::string>& names)
    {
        std::string list = TempFolder("tb-hotsync");
        for (const std::string& name : names)
            list += std::string(1, '\0') + name;
        TestUiSeams().fileDialogAnswers.push_back(list + std::string(1, '\0'));
        Command(IDM_MULTIPLE_CLASS_REPORT);
    }

    size_t CountBoxes(const char* text) const
    {
        size_t count = 0;
        for (const FakePlatform::MessageBoxCall& box : TestPlatform().messageBoxes)
            count += box.text == text ? 1 : 0;
        return count;
    }

    // The logged calls, each "<library>|<call>|<arguments>" with the program's folder
    // written "program:" and the core folder "core:".
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> calls;
        std::ifstream log(logPath_, std::ios::binary);
        std::string line;
        while (std::getline(log, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            calls.push_back(Shorten(line));
        }
        return calls;
    }

    std::string Shorten(std::string line) const
    {
        for (const auto& [folder, label] :
             {std::make_pair(ProgramFolder() + "\\", std::string("program:")),
              std::make_pair(coreFolder_ + "\\", std::string("core:"))}) {
            for (size_t at; (at = FindNoCase(line, folder)) != std::string::npos;)
                line.replace(at, folder.size(), label);
        }
        return line;
    }

    static size_t FindNoCase(const std::string& text, const std::string& part)
    {
        std::string a = text;
        std::string b = part;
        for (char& c : a)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        for (char& c : b)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        return a.find(b);
    }

    void ExpectBox(size_t index, const char* text, const char* caption, unsigned flags)
    {
        ASSERT_GT(TestPlatform().messageBoxes.size(), index);
        const FakePlatform::MessageBoxCall& box = TestPlatform().messageBoxes[index];
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.caption, caption);
        EXPECT_EQ(box.flags, flags);
    }

    // The creators whose conduits the conduit manager keeps installed.
    std::vector<std::string> InstalledConduits() const
    {
        std::vector<std::string> creators;
        std::ifstream file(conduitsPath_);
        for (std::string line; std::getline(file, line);)
            creators.push_back(line);
        return creators;
    }

    // The handheld application's conduit installed before, as the conduit manager keeps it
    // across runs.
    void InstallConduitBefore() const
    {
        std::ofstream file(conduitsPath_, std::ios::trunc);
        file << "Tbwk\n";
    }

    std::string coreFolder_;
    std::string logPath_;
    std::string conduitsPath_;
};

TEST_F(HotSyncTest, EnableAndDisableRegisterTheConduitThroughTheCoreFolder)
{
    CopyStandIns(ProgramFolder());
    CopyStandIns(coreFolder_);
    SetEnvironmentVariableA("TB_HOTSYNC_CORE", coreFolder_.c_str());
    WriteValue("Path", std::string("C:\\Web\0", 8));
    WriteValue("Zoom", "5");
    StartWithClass(3);
    // The copy in the program's folder names the core folder, whose libraries are used.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"program:condmgr.dll|CmGetCorePath|260",
                                                 "core:condmgr.dll|CmGetCorePath|260"}));

    Toggle();
    EXPECT_EQ(gHotSyncEnabled, 1u);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    DWORD type = 0;
    EXPECT_EQ(ReadRawValue(ValueName(CLASS_ID), &type), std::string(CLASS_PATH) + '\0')
        << "the path is written with its terminator";
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    std::vector<std::string> enabled = {
        "program:condmgr.dll|CmGetCorePath|260",
        "core:condmgr.dll|CmGetCorePath|260",
        "core:condmgr.dll|CmInstallCreator|Tbwk,1",
        "core:condmgr.dll|CmSetCreatorName|Tbwk,program:Tallowbrook.dll",
        "core:condmgr.dll|CmSetCreatorFile|Tbwk,Tallowbrook",
        "core:condmgr.dll|CmSetCreatorDirectory|Tbwk,Tallowbrook",
        "core:condmgr.dll|CmSetCreatorPriority|Tbwk,2",
        "core:HSAPI.dll|HsRefreshConduitInfo|"};
    EXPECT_EQ(Calls(), enabled);
    EXPECT_EQ(CountHotSyncClasses(), 1u);
    EXPECT_EQ(InstalledConduits(), std::vector<std::string>{"Tbwk"});

    // No keeps the class enabled; Yes disables it and, with "Path" and "Zoom" still under
    // the key, removes the conduit of the last class.
    TestPlatform().QueueAnswer(ANSWER_NO);
    Toggle();
    EXPECT_EQ(gHotSyncEnabled, 1u);
    TestPlatform().QueueAnswer(ANSWER_YES);
    Toggle();
    ExpectBox(0, DISABLE_TEXT, "Disable HotSync", MSGBOX_YESNO | MSGBOX_ICONEXCLAMATION);
    ExpectBox(1, DISABLE_TEXT, "Disable HotSync", MSGBOX_YESNO | MSGBOX_ICONEXCLAMATION);
    EXPECT_EQ(gHotSyncEnabled, 0u);
    EXPECT_EQ(ReadRawValue(ValueName(CLASS_ID)), "(none)");
    EXPECT_NE(ReadRawValue("Zoom"), "(none)");
    enabled.push_back("core:condmgr.dll|CmRemoveConduitByCreatorID|Tbwk");
    enabled.push_back("core:HSAPI.dll|HsRefreshConduitInfo|");
    EXPECT_EQ(Calls(), enabled);
    EXPECT_TRUE(InstalledConduits().empty());
}

// A conduit step that fails: the steps after it are not tried, the class is not registered,
// a conduit this Enable put in is removed unless another class still uses it, one that was
// there before (another class's, or one left with no class) is never removed, and the
// teacher is told which step failed.
TEST_F(HotSyncTest, AFailedConduitStepUndoesTheInstallationAndSaysWhy)
{
    const std::string install = "program:condmgr.dll|CmInstallCreator|Tbwk,1";
    const std::string name = "program:condmgr.dll|CmSetCreatorName|Tbwk,program:Tallowbrook.dll";
    const std::string file = "program:condmgr.dll|CmSetCreatorFile|Tbwk,Tallowbrook";
    const std::string removed = "program:condmgr.dll|CmRemoveConduitByCreatorID|Tbwk";
    const std::string refreshed = "program:HSAPI.dll|HsRefreshConduitInfo|";
    enum Before { NOTHING, ANOTHER_CLASS, A_CONDUIT_ALONE };
    struct Case {
        const char* failing;
        Before before;
        std::vector<std::string> calls;
    } const cases[] = {
        {"CmSetCreatorFile", NOTHING, {install, name, file, removed, refreshed}},
        {"CmSetCreatorFile", ANOTHER_CLASS, {install, name, file}},
        {"CmSetCreatorFile", A_CONDUIT_ALONE, {install, name, file}},
        {"CmInstallCreator", NOTHING, {install}},
        {"CmInstallCreator", A_CONDUIT_ALONE, {install}},
    };
    const char* const BEFORE[] = {"", " beside another class", " over a conduit left alone"};
    CopyStandIns(ProgramFolder());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.failing) + BEFORE[c.before]);
        SetEnvironmentVariableA("TB_HOTSYNC_FAIL", c.failing);
        DeleteProgramValues();
        DeleteFileA(conduitsPath_.c_str());
        // another enabled class has its conduit in
        if (c.before == ANOTHER_CLASS)
            WriteValue(ValueName(1000), std::string("C:\\Classes\\Other.tbk") + '\0');
        if (c.before != NOTHING)
            InstallConduitBefore();
        StartWithClass(3);
        TestPlatform().Reset();
        DeleteFileA(logPath_.c_str());
        Toggle();
        EXPECT_EQ(gHotSyncEnabled, 0u);
        EXPECT_EQ(ReadRawValue(ValueName(CLASS_ID)), "(none)");
        EXPECT_EQ(CountHotSyncClasses(), c.before == ANOTHER_CLASS ? 1u : 0u);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(InstalledConduits(), c.before == NOTHING ? std::vector<std::string>{}
                                                           : std::vector<std::string>{"Tbwk"});
        const std::string message = std::string("HotSync could not be enabled for this class "
                                                "because the HotSync conduit could not be "
                                                "installed: ") +
                                    c.failing + " failed with error -1.";
        ExpectBox(0, message.c_str(), "Enable HotSync", MSGBOX_ICONSTOP);
        EXPECT_EQ(TestPlatform().messageBoxes.size(), 1u);
        DestroyWindowUnderTest();
    }
}

// The conduit manager answers "already installed" to every Enable after the first: each class
// stays enabled up to the limit, the conduit set up again each time; disabling the classes
// removes the conduit only with the last.
TEST_F(HotSyncTest, EveryClassUpToTheLimitIsEnabledBesideTheConduitInstalledFirst)
{
    const std::string install = "program:condmgr.dll|CmInstallCreator|Tbwk,1";
    const std::vector<std::string> setUp = {
        "program:condmgr.dll|CmSetCreatorName|Tbwk,program:Tallowbrook.dll",
        "program:condmgr.dll|CmSetCreatorFile|Tbwk,Tallowbrook",
        "program:condmgr.dll|CmSetCreatorDirectory|Tbwk,Tallowbrook",
        "program:condmgr.dll|CmSetCreatorPriority|Tbwk,2",
        "program:HSAPI.dll|HsRefreshConduitInfo|"};
    const int CLASSES = static_cast<int>(MAX_HOTSYNC_CLASSES);
    auto pathOf = [](int i) { return "C:\\Classes\\Class" + std::to_string(i) + ".tbk"; };
    CopyStandIns(ProgramFolder());
    StartWithClass(3);
    DeleteFileA(logPath_.c_str());
    std::map<std::string, std::string> registered;
    std::vector<std::string> calls;
    for (int i = 0; i < CLASSES; i++) {
        SCOPED_TRACE("class " + std::to_string(i + 1));
        ShowClass(CLASS_ID + i, pathOf(i));
        Toggle();
        EXPECT_EQ(gHotSyncEnabled, 1u);
        registered[ValueName(CLASS_ID + i)] = pathOf(i);
        EXPECT_EQ(ClassValues(), registered);
        calls.push_back(install);
        calls.insert(calls.end(), setUp.begin(), setUp.end());
        EXPECT_EQ(Calls(), calls);
        EXPECT_EQ(InstalledConduits(), std::vector<std::string>{"Tbwk"});
    }
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    ShowClass(CLASS_ID + CLASSES, pathOf(CLASSES));
    Toggle();
    ExpectBox(0,
              "There are already 16 classes enabled for HotSync. The Tallowbrook Palm "
              "application is limited to 16 subjects.",
              "Enable HotSync", MSGBOX_ICONSTOP);
    EXPECT_EQ(gHotSyncEnabled, 0u);
    EXPECT_EQ(ClassValues(), registered);

    for (int i = 0; i < CLASSES; i++) {
        SCOPED_TRACE("disabling class " + std::to_string(i + 1));
        ShowClass(CLASS_ID + i, pathOf(i));
        ASSERT_EQ(gHotSyncEnabled, 1u);
        TestPlatform().QueueAnswer(ANSWER_YES);
        Toggle();
        EXPECT_EQ(gHotSyncEnabled, 0u);
        registered.erase(ValueName(CLASS_ID + i));
        EXPECT_EQ(ClassValues(), registered);
        EXPECT_EQ(InstalledConduits().empty(), i == CLASSES - 1);
    }
    calls.push_back("program:condmgr.dll|CmRemoveConduitByCreatorID|Tbwk");
    calls.push_back("program:HSAPI.dll|HsRefreshConduitInfo|");
    EXPECT_EQ(Calls(), calls);
}

// A conduit left installed with no class enabled (the conduit manager answers "already
// installed"): the first class is enabled and the conduit set up and kept.
TEST_F(HotSyncTest, AConduitLeftFromBeforeServesTheFirstClassEnabled)
{
    CopyStandIns(ProgramFolder());
    InstallConduitBefore();
    StartWithClass(3);
    DeleteFileA(logPath_.c_str());
    Toggle();
    EXPECT_EQ(gHotSyncEnabled, 1u);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    const std::map<std::string, std::string> registered = {{ValueName(CLASS_ID), CLASS_PATH}};
    EXPECT_EQ(ClassValues(), registered);
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "program:condmgr.dll|CmInstallCreator|Tbwk,1",
                           "program:condmgr.dll|CmSetCreatorName|Tbwk,program:Tallowbrook.dll",
                           "program:condmgr.dll|CmSetCreatorFile|Tbwk,Tallowbrook",
                           "program:condmgr.dll|CmSetCreatorDirectory|Tbwk,Tallowbrook",
                           "program:condmgr.dll|CmSetCreatorPriority|Tbwk,2",
                           "program:HSAPI.dll|HsRefreshConduitInfo|"}));
    EXPECT_EQ(InstalledConduits(), std::vector<std::string>{"Tbwk"});
}

TEST_F(HotSyncTest, LimitsOfTheHandheldApplication)
{
    const char TOO_MANY_CLASSES[] =
        "There are already 16 classes enabled for HotSync. The Tallowbrook Palm application "
        "is limited to 16 subjects.";
    const char TOO_MANY_STUDENTS[] =
        "This class has more than 50 students. The Tallowbrook Palm application is limited "
        "to 50 students per class.";
    struct Case {
        int otherClasses;
        int students;
        const char* refusal;
    } const cases[] = {
        {15, 50, nullptr},
        {16, 3, TOO_MANY_CLASSES},
        {0, 51, TOO_MANY_STUDENTS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.otherClasses) + " classes, " + std::to_string(c.students) +
                     " students");
        DeleteProgramValues();
        WriteValue("Path", "C:\\Web");
        WriteValue("Zoom", "4");
        for (int i = 0; i < c.otherClasses; i++)
            WriteValue(ValueName(1000 + i), "C:\\Classes\\Other" + std::to_string(i) + ".tbk");
        StartWithClass(c.students);
        TestPlatform().Reset();
        Toggle();
        if (c.refusal == nullptr) {
            EXPECT_EQ(gHotSyncEnabled, 1u);
            EXPECT_TRUE(TestPlatform().messageBoxes.empty());
            EXPECT_EQ(CountHotSyncClasses(), 16u);
        } else {
            EXPECT_EQ(gHotSyncEnabled, 0u);
            ExpectBox(0, c.refusal, "Enable HotSync", MSGBOX_ICONSTOP);
            EXPECT_EQ(ReadRawValue(ValueName(CLASS_ID)), "(none)");
        }
        DestroyWindowUnderTest();
    }
}

TEST_F(HotSyncTest, AnUnsavedClassIsSavedFirst)
{
    const char NOT_SAVED[] =
        "This class has not yet been saved. It must be saved before enabling HotSync.";
    StartWithClass(3);
    gClassPath[0] = 0;
    TestUiSeams().fileDialogAnswers.push_back("");
    Toggle();
    ExpectBox(0, NOT_SAVED, "HotSync", MSGBOX_ICONSTOP);
    EXPECT_EQ(TestUiSeams().fileDialogs, 1);
    EXPECT_EQ(gHotSyncEnabled, 0u) << "cancelling Save As leaves HotSync off";
    EXPECT_EQ(CountHotSyncClasses(), 0u);

    std::string path = TempFolder("tb-hotsync") + "\\Saved.tbk";
    DeleteFileA(path.c_str());
    TestUiSeams().fileDialogAnswers.push_back(path);
    Toggle();
    EXPECT_EQ(gHotSyncEnabled, 1u);
    EXPECT_STREQ(gClassPath, path.c_str());
    EXPECT_EQ(GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES, true);
    EXPECT_EQ(ReadRawValue(ValueName(gClassHeader.classUniqueId)), path + '\0');
    DeleteFileA(path.c_str());
}

TEST_F(HotSyncTest, OpeningChecksTheRegisteredPath)
{
    struct Case {
        const char* what;
        std::string stored;
        int answer;          // 0: no question expected
        bool enabled;
        bool newId;
    } const cases[] = {
        {"the same path", std::string(CLASS_PATH) + '\0', 0, true, false},
        {"the same path in other case", "c:\\CLASSES\\algebra.TBK", 0, true, false},
        {"a value written without its terminator", CLASS_PATH, 0, true, false},
        {"a moved class kept", std::string("C:\\Old\\Algebra.tbk") + '\0', ANSWER_YES, true,
         false},
        {"a copied class let go", std::string("C:\\Old\\Algebra.tbk") + '\0', ANSWER_NO, false,
         true},
    };
    StartWithClass(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteProgramValues();
        WriteValue(ValueName(CLASS_ID), c.stored);
        gClassHeader.classUniqueId = CLASS_ID;
        gClassModified = 0;
        ASSERT_TRUE(StoreClassPassword(CLASS_ID, "smtp-secret"));
        TestPlatform().Reset();
        if (c.answer != 0)
            TestPlatform().QueueAnswer(c.answer);
        CheckHotSyncRegistration(window_);
        EXPECT_EQ(gHotSyncEnabled, c.enabled ? 1u : 0u);
        if (c.answer != 0) {
            ExpectBox(0, MOVED_TEXT, "HotSync", MSGBOX_YESNO | MSGBOX_ICONEXCLAMATION);
        } else {
            EXPECT_TRUE(TestPlatform().messageBoxes.empty());
        }
        if (c.answer == ANSWER_YES) {
            EXPECT_EQ(ReadRawValue(ValueName(CLASS_ID)), std::string(CLASS_PATH) + '\0');
        }
        EXPECT_EQ(gClassHeader.classUniqueId != CLASS_ID, c.newId);
        EXPECT_EQ(gClassModified, c.newId ? 1u : 0u);
        if (c.newId) {
            char password[64];
            EXPECT_TRUE(ReadClassPassword(gClassHeader.classUniqueId, password, sizeof password));
            EXPECT_STREQ(password, "smtp-secret") << "the new id keeps the class's password";
            EXPECT_EQ(ReadRawValue(ValueName(CLASS_ID)),
                      std::string("C:\\Old\\Algebra.tbk") + '\0');
            DeleteProgramCredentials();
        }
    }
}

// A class whose id another file holds takes a new id with both its passwords. The new id is
// registered once the class file holds it: a class closed unsaved leaves no registration to
// count against the limit, a saved one is registered with its path.
TEST_F(HotSyncTest, AClassIdHeldByAnotherFileTakesANewOneRegisteredOnceSaved)
{
    const std::string original = std::string("C:\\Original\\Algebra.tbk") + '\0';
    const std::string path = TempFolder("tb-hotsync") + "\\Copy.tbk";
    for (bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved" : "closed unsaved");
        DeleteProgramValues();
        DeleteFileA(path.c_str());
        StartWithClass(3);
        CopyStringSafe(gClassPath, path.c_str());
        WriteValue(ValueName(CLASS_ID), original);
        ASSERT_TRUE(StoreClassPassword(CLASS_ID, "smtp-secret"));
        ASSERT_TRUE(StoreServicePassword("service-secret"));
        Toggle();
        EXPECT_EQ(gHotSyncEnabled, 1u);
        const uint32_t id = gClassHeader.classUniqueId;
        ASSERT_NE(id, CLASS_ID);
        EXPECT_EQ(gClassModified, 1u);
        char password[64];
        EXPECT_TRUE(ReadClassPassword(id, password, sizeof password));
        EXPECT_STREQ(password, "smtp-secret");
        GetClassServicePassword(password, sizeof password);
        EXPECT_STREQ(password, "service-secret") << "the web service's password goes along";
        EXPECT_EQ(ReadRawValue(ValueName(id)), "(none)") << "the file does not hold the id yet";

        if (saved) {
            SendMessageA(window_, WM_COMMAND, IDM_SAVE, 0);
            EXPECT_EQ(gClassModified, 0u);
            EXPECT_EQ(gHotSyncEnabled, 1u);
            EXPECT_EQ(ReadRawValue(ValueName(id)), path + '\0');
            EXPECT_EQ(CountHotSyncClasses(), 2u);
        } else {
            TestPlatform().QueueAnswer(ANSWER_NO);
            SendMessageA(window_, WM_COMMAND, IDM_NEW, 0);
            EXPECT_EQ(gHotSyncEnabled, 0u);
            EXPECT_EQ(ReadRawValue(ValueName(id)), "(none)");
            EXPECT_EQ(CountHotSyncClasses(), 1u);
        }
        EXPECT_EQ(ReadRawValue(ValueName(CLASS_ID)), original);
        DeleteProgramCredentials();
        DestroyWindowUnderTest();
    }
    DeleteFileA(path.c_str());
}

// Enable on a class whose id another file holds gives it a new id after a change of its SMTP
// login (another user name, or another server): the password of the login its undo step can
// bring back goes with the new id too, as Save As gives it, so Undo and Redo each log in with
// their own.
TEST_F(HotSyncTest, ANewIdKeepsThePasswordOfTheLoginUndoCanBringBack)
{
    const char SERVER[] = "smtp.harborview.example.org";
    struct Change {
        int field;
        const char* text;
    } const changes[] = {{IDC_SMTP_USER, "okafor"}, {IDC_SMTP_SERVER, "mail.new.example.org"}};
    for (const Change& c : changes) {
        SCOPED_TRACE(c.text);
        DeleteProgramValues();
        DeleteProgramCredentials();
        StartWithClass(3);
        CopyStringSafe(gEmailSettings.teacherAddress, "okafor@harborview.example.org");
        CopyStringSafe(gEmailSettings.server, SERVER);
        CopyStringSafe(gEmailSettings.user, "tbmail");
        ASSERT_TRUE(StoreClassPassword(CLASS_ID, "kept-pw"));
        RunDialogScript([this] { Command(IDM_EDIT_EMAIL_SERVER); },
                        {[&c](HWND dialog) {
                            TypeInto(dialog, c.field, c.text);
                            TypeInto(dialog, IDC_SMTP_PASSWORD, "changed-pw");
                            ClickButton(dialog, IDOK);
                        }});
        WriteValue(ValueName(CLASS_ID), std::string("C:\\Original\\Algebra.tbk") + '\0');
        Toggle();
        const uint32_t id = gClassHeader.classUniqueId;
        ASSERT_NE(id, CLASS_ID);
        char password[64];
        EXPECT_TRUE(ReadClassPassword(id, password, sizeof password));
        EXPECT_STREQ(password, "changed-pw");
        Command(IDM_UNDO);
        ASSERT_STREQ(gEmailSettings.server, SERVER);
        ASSERT_STREQ(gEmailSettings.user, "tbmail");
        EXPECT_TRUE(ReadClassPassword(id, password, sizeof password));
        EXPECT_STREQ(password, "kept-pw") << "the login Undo brought back";
        Command(IDM_UNDO);
        EXPECT_TRUE(ReadClassPassword(id, password, sizeof password));
        EXPECT_STREQ(password, "changed-pw");
        DeleteProgramCredentials();
        DestroyWindowUnderTest();
    }
}

// Only an id that the class file holds is registered. Whatever road gives the class an id
// its file does not hold yet (another file took the old one, the class was let go as a
// copy), Enable waits for the save: closed unsaved, the class leaves no registration to
// count against the limit; saved, it is registered with its path and opens enabled.
TEST_F(HotSyncTest, AnIdTheClassFileDoesNotHoldIsRegisteredOnlyOnceSaved)
{
    const std::string other = "C:\\Classes\\Other.tbk";
    enum Road { ENABLED_AGAIN_AFTER_DISABLE, ENABLED_AFTER_NO_TO_MOVED };
    for (Road road : {ENABLED_AGAIN_AFTER_DISABLE, ENABLED_AFTER_NO_TO_MOVED}) {
        for (bool saved : {false, true}) {
            SCOPED_TRACE(std::string(road == ENABLED_AGAIN_AFTER_DISABLE
                                         ? "enabled, disabled and enabled again"
                                         : "No to the moved question, then enabled") +
                         (saved ? ", saved" : ", closed unsaved"));
            DeleteProgramValues();
            StartWithClass(3);
            const std::string path = SaveClassAs("Algebra.tbk");
            if (road == ENABLED_AGAIN_AFTER_DISABLE) {
                Open(path);
                // Another file takes the id while the class is open.
                WriteValue(ValueName(CLASS_ID), other + '\0');
                Toggle();
                EXPECT_EQ(gHotSyncEnabled, 1u);
                TestPlatform().QueueAnswer(ANSWER_YES);
                Toggle();
                EXPECT_EQ(gHotSyncEnabled, 0u);
            } else {
                WriteValue(ValueName(CLASS_ID), other + '\0');
                TestPlatform().Reset();
                Open(path, ANSWER_NO);
                EXPECT_EQ(CountBoxes(MOVED_TEXT), 1u);
                EXPECT_EQ(gHotSyncEnabled, 0u);
            }
            const uint32_t id = gClassHeader.classUniqueId;
            ASSERT_NE(id, CLASS_ID);
            EXPECT_EQ(gClassModified, 1u);
            // The id is not held by any other file: still it waits, as its file holds another.
            Toggle();
            EXPECT_EQ(gHotSyncEnabled, 1u);
            EXPECT_EQ(gClassHeader.classUniqueId, id);
            const std::map<std::string, std::string> before = {{ValueName(CLASS_ID), other}};
            EXPECT_EQ(ClassValues(), before);

            if (saved) {
                Command(IDM_SAVE);
                EXPECT_EQ(gHotSyncEnabled, 1u);
                const std::map<std::string, std::string> after = {
                    {ValueName(CLASS_ID), other}, {ValueName(id), path}};
                EXPECT_EQ(ClassValues(), after);
                TestPlatform().Reset();
                Open(path);
                EXPECT_EQ(gHotSyncEnabled, 1u) << "the file opens enabled";
                EXPECT_EQ(CountBoxes(MOVED_TEXT), 0u);
            } else {
                TestPlatform().QueueAnswer(ANSWER_NO);
                Command(IDM_NEW);
                EXPECT_EQ(gHotSyncEnabled, 0u);
                EXPECT_EQ(ClassValues(), before) << "no registration outlives the class";
                EXPECT_EQ(CountHotSyncClasses(), 1u);
            }
            DeleteProgramCredentials();
            DestroyWindowUnderTest();
            DeleteFileA(path.c_str());
        }
    }
}

// Enable that waits for the save (the class was given an id as its version-11 file was read)
// installs no conduit: the class closed unsaved, or let go as a copy by Save As, leaves none
// behind; saved, the class is registered and the conduit installed at that save; a conduit
// that fails there undoes the registration and the conduit that save put in, and says why,
// the class staying saved.
TEST_F(HotSyncTest, AnEnableThatWaitsForTheSaveInstallsTheConduitAtThatSave)
{
    const std::string path = TempFolder("tb-hotsync") + "\\Waiting.tbk";
    const std::string copy = TempFolder("tb-hotsync") + "\\Waiting copy.tbk";
    const std::vector<std::string> installation = {
        "program:condmgr.dll|CmInstallCreator|Tbwk,1",
        "program:condmgr.dll|CmSetCreatorName|Tbwk,program:Tallowbrook.dll",
        "program:condmgr.dll|CmSetCreatorFile|Tbwk,Tallowbrook",
        "program:condmgr.dll|CmSetCreatorDirectory|Tbwk,Tallowbrook",
        "program:condmgr.dll|CmSetCreatorPriority|Tbwk,2",
        "program:HSAPI.dll|HsRefreshConduitInfo|"};
    enum Road { CLOSED_UNSAVED, SAVED_AS_A_COPY, SAVED, SAVED_CONDUIT_FAILS };
    const char* const NAMES[] = {"closed unsaved", "saved as a copy", "saved",
                                 "saved, the conduit failing"};
    CopyStandIns(ProgramFolder());
    for (Road road : {CLOSED_UNSAVED, SAVED_AS_A_COPY, SAVED, SAVED_CONDUIT_FAILS}) {
        SCOPED_TRACE(NAMES[road]);
        SetEnvironmentVariableA("TB_HOTSYNC_FAIL",
                                road == SAVED_CONDUIT_FAILS ? "CmSetCreatorFile" : nullptr);
        DeleteProgramValues();
        DeleteFileA(conduitsPath_.c_str());
        DeleteFileA(copy.c_str());
        StartWithClass(3);
        ASSERT_TRUE(CopyFileA(CLASS_FIXTURE_DIR "\\versions\\v11_le.tbk", path.c_str(), FALSE));
        Open(path);
        const uint32_t id = gClassHeader.classUniqueId;
        ASSERT_NE(id, 0u);
        DeleteFileA(logPath_.c_str());
        Toggle();
        EXPECT_EQ(gHotSyncEnabled, 1u);
        EXPECT_EQ(gClassModified, 1u);
        EXPECT_TRUE(Calls().empty()) << "nothing installed before the save";
        EXPECT_TRUE(InstalledConduits().empty());

        TestPlatform().Reset();
        switch (road) {
        case CLOSED_UNSAVED:
            TestPlatform().QueueAnswer(ANSWER_NO);
            Command(IDM_NEW);
            break;
        case SAVED_AS_A_COPY:
            TestUiSeams().fileDialogAnswers.push_back(copy);
            Command(IDM_SAVE_AS);
            break;
        case SAVED:
        case SAVED_CONDUIT_FAILS:
            Command(IDM_SAVE);
            EXPECT_EQ(gClassModified, 0u);
            break;
        }
        std::map<std::string, std::string> registered;
        if (road == SAVED) {
            registered[ValueName(id)] = path;
            EXPECT_EQ(gHotSyncEnabled, 1u);
            EXPECT_EQ(Calls(), installation);
            EXPECT_EQ(InstalledConduits(), std::vector<std::string>{"Tbwk"});
            EXPECT_TRUE(TestPlatform().messageBoxes.empty());
        } else if (road == SAVED_CONDUIT_FAILS) {
            EXPECT_EQ(gHotSyncEnabled, 0u);
            EXPECT_EQ(Calls(), (std::vector<std::string>{
                                   installation[0], installation[1], installation[2],
                                   "program:condmgr.dll|CmRemoveConduitByCreatorID|Tbwk",
                                   installation[5]}));
            EXPECT_TRUE(InstalledConduits().empty());
            ExpectBox(0,
                      "HotSync could not be enabled for this class because the HotSync conduit "
                      "could not be installed: CmSetCreatorFile failed with error -1.",
                      "Enable HotSync", MSGBOX_ICONSTOP);
            EXPECT_EQ(TestPlatform().messageBoxes.size(), 1u);
        } else {
            EXPECT_EQ(gHotSyncEnabled, 0u);
            EXPECT_TRUE(Calls().empty());
            EXPECT_TRUE(InstalledConduits().empty()) << "no conduit outlives the Enable";
        }
        EXPECT_EQ(ClassValues(), registered);
        DestroyWindowUnderTest();
    }
    DeleteFileA(path.c_str());
    DeleteFileA(copy.c_str());
}

// A class whose file holds no id (a version-11 file: the class is given one as it is read),
// or whose file holds id 0 and a password (moving the password to the store gives the class
// an id), opened or read last by a multiple-class report and then shown by another view:
// Enable waits for the save, and the class asks to be saved. Closed unsaved, it leaves the
// registry as it was; saved, it is registered with its path and opens enabled.
TEST_F(HotSyncTest, AClassWhoseFileHoldsNotItsIdIsRegisteredOnlyOnceSaved)
{
    const std::string other = "C:\\Classes\\Other.tbk";
    const std::string path = TempFolder("tb-hotsync") + "\\Held.tbk";
    for (bool version11 : {true, false}) {
        for (bool report : {false, true}) {
            for (bool saved : {false, true}) {
                SCOPED_TRACE(std::string(version11 ? "a version-11 file" : "id 0 with a password") +
                             (report ? " read by a report" : " opened") +
                             (saved ? ", saved" : ", closed unsaved"));
                DeleteProgramValues();
                WriteValue(ValueName(1000), other + '\0');
                const std::map<std::string, std::string> before = {{ValueName(1000), other}};
                StartWithClass(3);
                DeleteFileA(path.c_str());
                if (version11) {
                    ASSERT_TRUE(CopyFileA(CLASS_FIXTURE_DIR "\\versions\\v11_le.tbk", path.c_str(),
                                          FALSE));
                } else {
                    gClassHeader.classUniqueId = 0;
                    CopyStringSafe(gEmailSettings.server, "smtp.harborview.example.org");
                    CopyStringSafe(gEmailSettings.user, "tbmail");
                    CopyStringSafe(gEmailSettings.password, "file-secret");
                    ASSERT_EQ(SaveClassAs("Held.tbk"), path);
                    DeleteProgramCredentials();
                }
                if (report) {
                    ShowMultipleClassReport({"Held.tbk"});
                    ASSERT_EQ(gMultiReportOptions.classesMerged, 1);
                    Command(IDM_VIEW_GRADEBOOK);
                    ASSERT_STREQ(gClassPath, path.c_str());
                } else {
                    Open(path);
                }
                const uint32_t id = gClassHeader.classUniqueId;
                ASSERT_NE(id, 0u);
                if (!version11) {
                    char password[64];
                    EXPECT_TRUE(ReadClassPassword(id, password, sizeof password));
                    EXPECT_STREQ(password, "file-secret") << "moved to the store for the new id";
                }
                Toggle();
                EXPECT_EQ(gHotSyncEnabled, 1u);
                EXPECT_EQ(gClassModified, 1u);
                EXPECT_EQ(ClassValues(), before) << "the file does not hold the id yet";

                TestPlatform().Reset();
                if (saved) {
                    Command(IDM_SAVE);
                    EXPECT_EQ(gClassModified, 0u);
                    EXPECT_EQ(gHotSyncEnabled, 1u);
                    const std::map<std::string, std::string> after = {{ValueName(1000), other},
                                                                      {ValueName(id), path}};
                    EXPECT_EQ(ClassValues(), after);
                    Open(path);
                    EXPECT_EQ(gClassHeader.classUniqueId, id);
                    EXPECT_EQ(gHotSyncEnabled, 1u) << "the file opens enabled";
                    EXPECT_EQ(CountBoxes(MOVED_TEXT), 0u);
                } else {
                    TestPlatform().QueueAnswer(ANSWER_NO);
                    Command(IDM_NEW);
                    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
                    EXPECT_EQ(TestPlatform().messageBoxes[0].caption, "Save");
                    EXPECT_EQ(gHotSyncEnabled, 0u);
                    EXPECT_EQ(ClassValues(), before) << "no registration outlives the class";
                }
                DeleteProgramCredentials();
                DestroyWindowUnderTest();
            }
        }
    }
    DeleteFileA(path.c_str());
}

// The multiple-class report over two classes, the one open before it registered exactly when
// the one it read last is not: every road out of the report shows a class with its own
// HotSync state, as opening it gives, on the menu too; Enable on the class read last, shown
// by another view, registers it at once.
TEST_F(HotSyncTest, LeavingTheMultipleClassReportShowsTheHotSyncStateOfTheClassShown)
{
    const uint32_t LAST_ID = CLASS_ID + 1;
    StartWithClass(3);
    const std::string first = SaveClassAs("Report A.tbk");
    gClassHeader.classUniqueId = LAST_ID;
    const std::string last = SaveClassAs("Report B.tbk");
    struct Road {
        const char* name;
        std::function<void()> take;
        bool showsLast;   // else a new class
    };
    const Road roads[] = {
        {"the gradebook", [this] { Command(IDM_VIEW_GRADEBOOK); }, true},
        {"the attendance grid", [this] { Command(IDM_VIEW_ATTENDANCE); }, true},
        {"the class grades", [this] { Command(IDM_VIEW_CLASS_GRADES); }, true},
        {"New", [this] { Command(IDM_NEW); }, false},
        {"Open of the class read last", [&] { Open(last); }, true},
    };
    for (bool lastRegistered : {false, true}) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(road.name) +
                         (lastRegistered ? ", the class read last registered"
                                         : ", the class open before registered"));
            DeleteProgramValues();
            const std::map<std::string, std::string> registered =
                lastRegistered ? std::map<std::string, std::string>{{ValueName(LAST_ID), last}}
                               : std::map<std::string, std::string>{{ValueName(CLASS_ID), first}};
            WriteValue(registered.begin()->first, registered.begin()->second + '\0');
            Open(first);
            ASSERT_EQ(gHotSyncEnabled, lastRegistered ? 0u : 1u);
            ShowMultipleClassReport({"Report A.tbk", "Report B.tbk"});
            ASSERT_EQ(gMultiReportOptions.classesMerged, 2);
            ASSERT_STREQ(gClassPath, last.c_str());

            TestPlatform().Reset();
            road.take();
            EXPECT_TRUE(TestPlatform().messageBoxes.empty());
            EXPECT_STREQ(gClassPath, road.showsLast ? last.c_str() : "");
            const bool enabled = road.showsLast && lastRegistered;
            EXPECT_EQ(gHotSyncEnabled, enabled ? 1u : 0u);
            EXPECT_EQ(HotSyncItemText(), enabled ? "Disable HotSync" : "Enable HotSync");
            EXPECT_EQ(ClassValues(), registered);
            if (!road.showsLast || lastRegistered)
                continue;
            Toggle();
            EXPECT_EQ(gHotSyncEnabled, 1u);
            EXPECT_EQ(gClassModified, 0u);
            const std::map<std::string, std::string> both = {{ValueName(CLASS_ID), first},
                                                             {ValueName(LAST_ID), last}};
            EXPECT_EQ(ClassValues(), both) << "registered at once";
            Open(last);
            EXPECT_EQ(gHotSyncEnabled, 1u);
            EXPECT_TRUE(TestPlatform().messageBoxes.empty());
        }
    }
    DeleteFileA(first.c_str());
    DeleteFileA(last.c_str());
}

// A report whose last class cannot be read leaves the class read before it untitled: no file
// of its own, so leaving the report for another view shows it not enabled and asks nothing,
// as New does, and its file keeps the registration it had.
TEST_F(HotSyncTest, LeavingAReportWhoseLastClassWasNotReadLeavesTheRegistrationAlone)
{
    StartWithClass(3);
    const std::string first = SaveClassAs("Report A.tbk");
    gClassHeader.classUniqueId = CLASS_ID + 1;
    const std::string locked = SaveClassAs("Report B.tbk");
    const std::map<std::string, std::string> registered = {{ValueName(CLASS_ID), first}};
    for (int view : {IDM_VIEW_GRADEBOOK, IDM_VIEW_ATTENDANCE, IDM_VIEW_CLASS_GRADES}) {
        SCOPED_TRACE(view);
        DeleteProgramValues();
        WriteValue(ValueName(CLASS_ID), first + '\0');
        Open(first);
        ASSERT_EQ(gHotSyncEnabled, 1u);
        // another program holds the last file open
        HANDLE held = CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        ShowMultipleClassReport({"Report A.tbk", "Report B.tbk"});
        CloseHandle(held);
        ASSERT_EQ(gMultiReportOptions.classesMerged, 1);
        ASSERT_STREQ(gClassPath, "");
        ASSERT_EQ(gClassHeader.classUniqueId, CLASS_ID) << "the tables hold the first class";

        TestPlatform().Reset();
        TestPlatform().QueueAnswer(ANSWER_YES);
        Command(view);
        EXPECT_TRUE(TestPlatform().messageBoxes.empty());
        EXPECT_EQ(gHotSyncEnabled, 0u);
        EXPECT_EQ(HotSyncItemText(), "Enable HotSync");
        EXPECT_EQ(ClassValues(), registered);
        TestPlatform().Reset();
    }
    DeleteFileA(first.c_str());
    DeleteFileA(locked.c_str());
}

// Save As of an enabled class says what becomes of HotSync, and the state is what it says:
// a registered original stays enabled and the copy is not; a registration that waited for
// the original's save is dropped, so neither is. The neighbour: an id that the saved file
// holds is registered at once.
TEST_F(HotSyncTest, SaveAsLeavesHotSyncAsItsMessageSays)
{
    const char COPY_TEXT[] =
        "You are about to save a copy of a class that has HotSync enabled. HotSync will remain "
        "enabled for the original class, but will not be enabled for the copy you are about "
        "to save.";
    const char WAITING_COPY_TEXT[] =
        "You are about to save a copy of a class whose HotSync registration waits for the "
        "class to be saved. HotSync will not be enabled for the original class or for the "
        "copy you are about to save.";
    const std::string other = "C:\\Classes\\Other.tbk";
    for (bool waiting : {false, true}) {
        SCOPED_TRACE(waiting ? "registration waiting" : "registered");
        DeleteProgramValues();
        StartWithClass(3);
        const std::string original = SaveClassAs("Algebra.tbk");
        const std::string copy = TempFolder("tb-hotsync") + "\\Algebra copy.tbk";
        DeleteFileA(copy.c_str());
        Open(original);
        if (waiting)
            WriteValue(ValueName(CLASS_ID), other + '\0');
        Toggle();
        EXPECT_EQ(gHotSyncEnabled, 1u);
        const std::map<std::string, std::string> registered = {
            {ValueName(CLASS_ID), waiting ? other : original}};
        EXPECT_EQ(ClassValues(), registered);

        TestPlatform().Reset();
        TestUiSeams().fileDialogAnswers.push_back(copy);
        Command(IDM_SAVE_AS);
        ExpectBox(0, waiting ? WAITING_COPY_TEXT : COPY_TEXT, "Save As", MSGBOX_ICONEXCLAMATION);
        EXPECT_EQ(TestPlatform().messageBoxes.size(), 1u);
        EXPECT_STREQ(gClassPath, copy.c_str());
        EXPECT_EQ(gHotSyncEnabled, 0u) << "the copy is not enabled";
        EXPECT_EQ(ClassValues(), registered);

        // Opened again, each file is as the message said.
        TestPlatform().Reset();
        Open(copy);
        EXPECT_EQ(gHotSyncEnabled, 0u);
        EXPECT_TRUE(TestPlatform().messageBoxes.empty());
        Open(original, waiting ? ANSWER_NO : 0);
        EXPECT_EQ(gHotSyncEnabled, waiting ? 0u : 1u);
        EXPECT_EQ(CountBoxes(MOVED_TEXT), waiting ? 1u : 0u);
        EXPECT_EQ(ClassValues(), registered);
        DeleteProgramCredentials();
        DestroyWindowUnderTest();
        DeleteFileA(original.c_str());
        DeleteFileA(copy.c_str());
    }
}

// Save As written over an enabled class's file, the class's own or another's, replaces the
// file a registration named: the copy is not enabled, and no registration is left for an id
// that no file holds, to count against the limit; a registration of a file still there stays.
TEST_F(HotSyncTest, SaveAsOverARegisteredFileLeavesNoRegistrationBehind)
{
    const uint32_t OTHER_ID = 3874500000u;
    for (bool own : {true, false}) {
        SCOPED_TRACE(own ? "over the class's own file" : "over another enabled class's file");
        DeleteProgramValues();
        StartWithClass(3);
        const std::string other = SaveClassAs("Other.tbk");
        const std::string path = SaveClassAs("Algebra.tbk");
        Open(path);
        Toggle();
        ASSERT_EQ(gHotSyncEnabled, 1u);
        WriteValue(ValueName(OTHER_ID), other + '\0');

        TestUiSeams().fileDialogAnswers.push_back(own ? path : other);
        Command(IDM_SAVE_AS);
        ASSERT_STREQ(gClassPath, (own ? path : other).c_str());
        EXPECT_NE(gClassHeader.classUniqueId, CLASS_ID);
        EXPECT_EQ(gHotSyncEnabled, 0u);
        const std::map<std::string, std::string> left =
            own ? std::map<std::string, std::string>{{ValueName(OTHER_ID), other}}
                : std::map<std::string, std::string>{{ValueName(CLASS_ID), path}};
        EXPECT_EQ(ClassValues(), left);
        Open(own ? path : other);
        EXPECT_EQ(gHotSyncEnabled, 0u);
        EXPECT_EQ(CountHotSyncClasses(), 1u);
        DeleteProgramCredentials();
        DestroyWindowUnderTest();
        DeleteFileA(path.c_str());
        DeleteFileA(other.c_str());
    }
}

// The program's folder cannot be known (its path does not fit): the desktop's libraries
// beside the program are loaded by no search, and the conduit, whose path lies in that
// folder, is refused with the system's reason.
TEST_F(HotSyncTest, WithoutTheProgramsFolderNoLibraryLoadsAndTheConduitIsRefused)
{
    const std::string tooLong = "C:\\" + std::string(300, 'p') + "\\Tallowbrook.exe";
    CopyStandIns(ProgramFolder());
    std::string planted = TempFolder("tb-planted");
    CopyStandIns(planted);
    ASSERT_TRUE(SetCurrentDirectoryA(planted.c_str()));
    TestPlatform().programPath = tooLong;
    StartWithClass(3);
    EXPECT_EQ(GetModuleHandleA("condmgr.dll"), nullptr);
    EXPECT_EQ(GetModuleHandleA("HSAPI.dll"), nullptr);
    EXPECT_TRUE(Calls().empty());
    DestroyWindowUnderTest();
    DeleteStandIns(planted);

    // Loaded from the program's folder, then asked to install the conduit without it.
    TestPlatform().programPath.clear();
    StartWithClass(3);
    ASSERT_NE(GetModuleHandleA("condmgr.dll"), nullptr);
    TestPlatform().programPath = tooLong;
    DeleteFileA(logPath_.c_str());
    Toggle();
    char system[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   ERROR_FILENAME_EXCED_RANGE, 0, system, sizeof system, nullptr);
    std::string reason = system;
    while (!reason.empty() && (isspace(static_cast<unsigned char>(reason.back())) ||
                               reason.back() == '.'))
        reason.pop_back();
    ASSERT_FALSE(reason.empty());
    ExpectBox(0,
              ("HotSync could not be enabled for this class because the HotSync conduit could "
               "not be installed: " + reason + ".").c_str(),
              "Enable HotSync", MSGBOX_ICONSTOP);
    EXPECT_EQ(gHotSyncEnabled, 0u);
    EXPECT_EQ(ReadRawValue(ValueName(CLASS_ID)), "(none)");
    EXPECT_TRUE(Calls().empty()) << "no step of the installation ran, and nothing is removed";
}

TEST_F(HotSyncTest, LibrariesInTheCurrentFolderAreNeverLoaded)
{
    // A class file opened by double-click makes its folder the current one.
    std::string planted = TempFolder("tb-planted");
    CopyStandIns(planted);
    ASSERT_TRUE(SetCurrentDirectoryA(planted.c_str()));
    StartWithClass(3);
    EXPECT_EQ(GetModuleHandleA("condmgr.dll"), nullptr);
    EXPECT_EQ(GetModuleHandleA("HSAPI.dll"), nullptr);

    // Without the libraries the class list is kept and nothing is shown.
    Toggle();
    EXPECT_EQ(gHotSyncEnabled, 1u);
    EXPECT_EQ(ReadRawValue(ValueName(CLASS_ID)), std::string(CLASS_PATH) + '\0');
    TestPlatform().QueueAnswer(ANSWER_YES);
    Toggle();
    EXPECT_EQ(gHotSyncEnabled, 0u);
    EXPECT_EQ(TestPlatform().messageBoxes.size(), 1u) << "only the question of disabling";
    EXPECT_TRUE(Calls().empty());
    DeleteStandIns(planted);
}

}  // namespace
