// The document lifecycle driven through the real main window: the command line at start-up,
// dropped files posted as WM_DROPFILES, the File menu's commands and recent files, and the
// window's closing, with the file dialogs and message boxes scripted through the seams and
// real class files written and read in a folder of their own.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "app/exchange/exchange_services_win32.h"
#include "app/model/calendar.h"
#include "app/model/class_file.h"
#include "app/model/class_password.h"
#include "app/model/class_file_win32.h"
#include "app/model/document_names.h"
#include "app/model/recent_lists.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/resources/resource.h"
#include "app/ui/cell_editor.h"
#include "app/ui/document.h"
#include "app/ui/main_window.h"
#include "app/ui/password_dialog.h"
#include "app/ui/undo.h"
#include "app/window_base/ui_seams.h"
#include "tests/common/class_fill.h"
#include "tests/common/scratch_folder_win32.h"
#include "tests/model/class_pattern.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/dialog_driver.h"
#include "tests/ui/fake_ui_seams.h"
#include "tests/ui/window_test.h"

namespace {

const unsigned SAVE_PROMPT_FLAGS = MSGBOX_YESNOCANCEL | MSGBOX_ICONEXCLAMATION;

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A DROPFILES block naming one file, as the shell hands it to the window.
HGLOBAL MakeDrop(const std::string& path)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + path.size() + 2);
    DROPFILES* drop = static_cast<DROPFILES*>(GlobalLock(block));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = FALSE;
    memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), path.c_str(), path.size() + 1);
    GlobalUnlock(block);
    return block;
}

std::string WithoutTrailingSeparator(std::string path)
{
    if (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

std::vector<std::string> RecentPaths()
{
    std::vector<std::string> paths;
    for (uint32_t i = 0; i < gRecentFiles.count && i < MAX_RECENT_FILES; i++)
        paths.push_back(gRecentFiles.entries[i].path);
    return paths;
}

class DocumentTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        gCommandLine[0] = 0;
        gHotSyncEnabled = 0;
        CopyStringSafe(savedRecentPath_, gRecentFilesPath);
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + "tallowbrook lifecycle " +
                  std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder_.c_str(), nullptr);
    }

    void TearDown() override
    {
        WindowTest::TearDown();
        gCommandLine[0] = 0;
        gClassModified = 0;
        gHotSyncEnabled = 0;
        gRecentFiles = RecentFileList{};
        CopyStringSafe(gRecentFilesPath, savedRecentPath_);
        RemoveScratchFolder(folder_);
    }

    // Creates the window as the program starts with the command line; the recent list starts
    // empty and is written into the test's folder.
    void Start(const std::string& commandLine = "")
    {
        CopyStringSafe(gCommandLine, commandLine.c_str());
        gRecentFiles = RecentFileList{};
        CreateWindowUnderTest();
        CopyStringSafe(gRecentFilesPath, PathOf("Recent Files").c_str());
    }

    std::string PathOf(const char* name) const { return folder_ + "\\" + name; }

    // Writes a small class with the school's name and three students, saved in term 2, which
    // holds the test clock's day: opening it offers no other term. A password protects it when
    // one is given.
    void WriteClass(const std::string& path, const char* school, const char* password = "")
    {
        ResetToNewClass();
        CopyStringSafe(gClassHeader.school, school);
        HashPassword(password, gClassHeader.passwordHash);
        AddStudents(3);
        const TermDates quarters[] = {{Noon(2026, 6, 1), Noon(2026, 6, 30)},
                                      {Noon(2026, 7, 1), Noon(2026, 7, 31)},
                                      {Noon(2026, 8, 3), Noon(2026, 12, 18)},
                                      {Noon(2027, 1, 4), Noon(2027, 5, 21)}};
        memcpy(gTermDates, quarters, sizeof quarters);
        gCurrentTerm = 2;
        CopyStringSafe(gClassPath, path.c_str());
        ASSERT_EQ(WriteClassFile(nullptr), 0);
        ResetToNewClass();
        gClassPath[0] = 0;
    }

    void Command(int id) { SendMessageA(window_, WM_COMMAND, id, 0); }

    // A change in the open class, as an edit leaves it.
    void ChangeClass(const char* school)
    {
        CopyStringSafe(gClassHeader.school, school);
        gClassModified = 1;
    }

    void ExpectSavePrompt(size_t index, const char* fileTitle)
    {
        const auto& boxes = TestPlatform().messageBoxes;
        ASSERT_GT(boxes.size(), index);
        EXPECT_EQ(boxes[index].text, std::string("\"") + fileTitle +
                                         "\" has been changed. Do you want to save your changes?");
        EXPECT_EQ(boxes[index].caption, "Save");
        EXPECT_EQ(boxes[index].flags, SAVE_PROMPT_FLAGS);
        EXPECT_EQ(boxes[index].owner, window_);
    }

    void ExpectNewUntitledClass()
    {
        EXPECT_EQ(WindowText(window_), "Untitled - Tallowbrook");
        EXPECT_STREQ(gClassPath, "");
        EXPECT_STREQ(gClassFileTitle, "Untitled.tbk");
        EXPECT_STREQ(gClassHeader.school, "school");
        EXPECT_EQ(gClassModified, 0u);
        EXPECT_EQ(gViewMode, VIEW_GRADEBOOK);
    }

    std::string folder_;
    char savedRecentPath_[260] = {};
};

// Start-up opens the class named on the command line, in double quotes with blanks in it,
// and names the window after the file as the file system spells it.
TEST_F(DocumentTest, CommandLineOpensAQuotedPathWithBlanks)
{
    const std::string path = PathOf("Math 3.tbk");
    WriteClass(path, "Math school");
    Start("\"" + PathOf("math 3.TBK") + "\"");

    EXPECT_EQ(WindowText(window_), "Math 3 - Tallowbrook");
    EXPECT_STREQ(gClassFileTitle, "Math 3.tbk");
    EXPECT_EQ(CompareNoCase(gClassPath, path.c_str()), 0) << gClassPath;
    EXPECT_STREQ(gClassHeader.school, "Math school");
    EXPECT_EQ(CountStudents(), 3);
    EXPECT_EQ(gCurrentTerm, 2);
    EXPECT_EQ(gViewMode, VIEW_GRADEBOOK);
    EXPECT_EQ(gUndo.kind, UNDO_NONE);
    EXPECT_EQ(gClassModified, 0u);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
}

TEST_F(DocumentTest, CommandLineWithAnotherFileIsRefusedAndANewClassFollows)
{
    const std::string path = PathOf("Notes.txt");
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(file);
    Start(path);

    const auto& boxes = TestPlatform().messageBoxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "The file 'Notes.txt' is not a Tallowbrook class. You must use the appropriate "
              "application to open it. For example, .pdf files must be opened using Adobe "
              "Acrobat Reader.");
    EXPECT_EQ(boxes[0].caption, "Open");
    EXPECT_EQ(boxes[0].flags, MSGBOX_ICONSTOP);
    ExpectNewUntitledClass();
}

// A text file on the command line is imported into a new untitled class, as tab-delimited
// IDs and names: it is no refused file, and the class it fills has no name or path and is
// modified until it is saved.
TEST_F(DocumentTest, CommandLineTextFileBecomesANewUntitledClass)
{
    const std::string path = PathOf("Roster.tbq");
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    const char roster[] = "1001\tAdams, Ann\tignored\r\n1002\tBaker, Ben\r\n";
    DWORD written = 0;
    WriteFile(file, roster, sizeof roster - 1, &written, nullptr);
    CloseHandle(file);
    Start(path);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    EXPECT_EQ(gCurrentTerm, FindTermOfToday());
    EXPECT_EQ(WindowText(window_), "Untitled - Tallowbrook");
    EXPECT_STREQ(gClassPath, "");
    EXPECT_STREQ(gClassFileTitle, "Untitled.tbk");
    EXPECT_EQ(gClassModified, 1u);
    ASSERT_EQ(CountStudents(), 2);
    EXPECT_STREQ(gStudents[0].id, "1001");
    EXPECT_STREQ(gStudents[0].name, "Adams, Ann");
    EXPECT_STREQ(gStudents[1].name, "Baker, Ben");
    EXPECT_STREQ(gStudentComments[0][gCurrentTerm], "") << "only IDs and names are read";
    gClassModified = 0;
}

// A dropped class file opens whatever the case of its extension; the window takes its name.
TEST_F(DocumentTest, DroppedClassFileOpens)
{
    const std::string path = PathOf("Math 3.TBK");
    WriteClass(path, "Dropped school");
    Start();
    PostMessageA(window_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(path)), 0);
    PumpMessages();

    EXPECT_EQ(WindowText(window_), "Math 3 - Tallowbrook");
    EXPECT_STREQ(gClassFileTitle, "Math 3.TBK");
    EXPECT_STREQ(gClassHeader.school, "Dropped school");
    EXPECT_EQ(RecentPaths(), std::vector<std::string>{gClassPath});
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
}

// Any other dropped file is refused before the save prompt: the modified class stays open,
// modified, under its name.
TEST_F(DocumentTest, DroppedOtherFileLeavesTheModifiedClassAlone)
{
    Start();
    ChangeClass("Unsaved school");
    PostMessageA(window_, WM_DROPFILES,
                 reinterpret_cast<WPARAM>(MakeDrop("C:\\Papers\\Report.pdf")), 0);
    PumpMessages();

    const auto& boxes = TestPlatform().messageBoxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Open");
    EXPECT_EQ(boxes[0].text.compare(0, 35, "The file 'Report.pdf' is not a Tall"), 0)
        << boxes[0].text;
    EXPECT_STREQ(gClassHeader.school, "Unsaved school");
    EXPECT_EQ(gClassModified, 1u);
    EXPECT_EQ(WindowText(window_), "Untitled - Tallowbrook");
}

TEST_F(DocumentTest, RecentFileOpensAndMovesToTheTop)
{
    const std::string first = PathOf("First.tbk");
    const std::string second = PathOf("Second.tbk");
    WriteClass(first, "First school");
    WriteClass(second, "Second school");
    Start();
    AddRecentFile(second.c_str());
    AddRecentFile(first.c_str());
    // What the open puts back: the gradebook, no undo step, the saved term.
    gViewMode = VIEW_ATTENDANCE;
    SaveUndoFootnotes();
    gCurrentTerm = 0;
    Command(IDM_RECENT_FILE + 1);

    EXPECT_EQ(WindowText(window_), "Second - Tallowbrook");
    EXPECT_STREQ(gClassFileTitle, "Second.tbk");
    EXPECT_STREQ(gClassHeader.school, "Second school");
    EXPECT_EQ(RecentPaths(), (std::vector<std::string>{second, first}));
    EXPECT_EQ(gViewMode, VIEW_GRADEBOOK);
    EXPECT_EQ(gUndo.kind, UNDO_NONE);
    EXPECT_EQ(gCurrentTerm, 2);
    EXPECT_EQ(gClassModified, 0u);

    // An id past the list does nothing.
    Command(IDM_RECENT_FILE + 2);
    EXPECT_STREQ(gClassHeader.school, "Second school");
}

// A recent file that no longer exists shows the system's error captioned "Open", leaves the
// list and leaves a new untitled class.
TEST_F(DocumentTest, MissingRecentFileIsRemovedAndANewClassFollows)
{
    const std::string kept = PathOf("Kept.tbk");
    const std::string gone = PathOf("Gone.tbk");
    WriteClass(kept, "Kept school");
    Start();
    AddRecentFile(gone.c_str());
    AddRecentFile(kept.c_str());
    ChangeClass("Changed before");
    TestPlatform().QueueAnswer(ANSWER_NO);
    Command(IDM_RECENT_FILE + 1);

    const auto& boxes = TestPlatform().messageBoxes;
    ASSERT_EQ(boxes.size(), 2u);
    ExpectSavePrompt(0, "untitled");
    EXPECT_EQ(boxes[1].caption, "Open");
    EXPECT_EQ(boxes[1].text.compare(0, 40, "Windows reported the following error: \n\n"), 0);
    EXPECT_EQ(boxes[1].flags, MSGBOX_ICONSTOP);
    EXPECT_EQ(RecentPaths(), std::vector<std::string>{kept});
    ExpectNewUntitledClass();
}

// A recent file the reader refuses after listing it first loses its own entry, not the one
// that took its old place.
TEST_F(DocumentTest, RefusedRecentFileRemovesItsOwnEntry)
{
    const std::string newer = PathOf("Newer version.tbk");
    const std::string a = PathOf("A.tbk");
    const std::string b = PathOf("B.tbk");
    const uint8_t version22[] = {22, 0, 1, 2, 3};
    WriteFileBytes(newer, std::vector<uint8_t>(version22, version22 + sizeof version22));
    Start();
    AddRecentFile(newer.c_str());
    AddRecentFile(b.c_str());
    AddRecentFile(a.c_str());
    Command(IDM_RECENT_FILE + 2);

    const auto& boxes = TestPlatform().messageBoxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, NEWER_VERSION_MESSAGE);
    EXPECT_EQ(RecentPaths(), (std::vector<std::string>{a, b}));
    ExpectNewUntitledClass();
}

TEST_F(DocumentTest, OpenDialogOpensTheChosenClass)
{
    const std::string path = PathOf("Biology.tbk");
    WriteClass(path, "Biology school");
    const std::string bad = PathOf("Broken.tbk");
    WriteFileBytes(bad, std::vector<uint8_t>(2, 0));
    Start();
    char documents[MAX_PATH] = "";
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, documents, CSIDL_PERSONAL, FALSE));
    // The shell may end the folder with a separator, or not.
    EXPECT_EQ(WithoutTrailingSeparator(gDocumentsFolder), WithoutTrailingSeparator(documents));

    const std::string documentsFolder = gDocumentsFolder;
    TestUiSeams().fileDialogAnswers.push_back(path);
    Command(IDM_OPEN);
    const auto& calls = TestUiSeams().fileDialogCalls;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].save);
    EXPECT_EQ(calls[0].structSize, OLD_OPEN_FILE_NAME_SIZE);
    EXPECT_EQ(calls[0].owner, window_);
    EXPECT_EQ(calls[0].flags, static_cast<DWORD>(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY));
    EXPECT_EQ(calls[0].filter, "Tallowbrook Classes (*.tbk)|*.tbk|");
    EXPECT_EQ(calls[0].defaultExtension, "tbk");
    EXPECT_EQ(calls[0].initialFolder, documentsFolder);
    EXPECT_EQ(calls[0].fileSize, 260u);
    EXPECT_EQ(calls[0].titleSize, 256u);
    EXPECT_EQ(WindowText(window_), "Biology - Tallowbrook");
    EXPECT_STREQ(gClassHeader.school, "Biology school");
    // Later dialogs start where the system left off.
    EXPECT_STREQ(gDocumentsFolder, "");

    // A file the reader refuses leaves a new class, after the reader's own message.
    TestUiSeams().fileDialogAnswers.push_back(bad);
    Command(IDM_OPEN);
    EXPECT_EQ(calls[1].file, path);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    EXPECT_EQ(TestPlatform().messageBoxes[0].text, CORRUPTED_CLASS_MESSAGE);
    ExpectNewUntitledClass();
}

// Save of an untitled class goes through Save As; the file it writes is read by the
// independent Python reader (the ui_saved_as_check test) as the pattern class with the new
// unique id.
TEST_F(DocumentTest, SaveAsWritesTheClassAndNamesTheWindow)
{
    Start();
    const std::string path = OutputPath("saved_as_small.tbk");
    DeleteFileA(path.c_str());
    ResetToNewClass();
    FillPatternClass(PATTERN_SMALL);
    gCurrentTerm = static_cast<int16_t>(PatternLastTerm(PATTERN_SMALL));
    gClassModified = 1;
    const std::string documents = gDocumentsFolder;

    TestUiSeams().fileDialogAnswers.push_back(path);
    Command(IDM_SAVE);
    const auto& calls = TestUiSeams().fileDialogCalls;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].save);
    EXPECT_EQ(calls[0].structSize, OLD_OPEN_FILE_NAME_SIZE);
    EXPECT_EQ(calls[0].flags,
              static_cast<DWORD>(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_LONGNAMES));
    EXPECT_EQ(calls[0].initialFolder, documents);
    EXPECT_EQ(calls[0].file, "");

    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(WindowText(window_), "saved_as_small - Tallowbrook");
    EXPECT_STREQ(gClassFileTitle, "saved_as_small.tbk");
    EXPECT_EQ(gClassPath, path);
    EXPECT_EQ(gClassModified, 0u);
    EXPECT_EQ(gClassHeader.classUniqueId, GetNow());
    EXPECT_EQ(RecentPaths(), std::vector<std::string>{path});
    EXPECT_STREQ(gDocumentsFolder, "");
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());

    // Save of a titled class writes to its path without a dialog.
    const std::vector<uint8_t> written = ReadFileBytes(path);
    DeleteFileA(path.c_str());
    gClassModified = 1;
    Command(IDM_SAVE);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(gClassModified, 0u);
    EXPECT_TRUE(ReadFileBytes(path) == written);
}

// Yes in the save prompt of an untitled class and then Cancel in Save As keeps the changes
// and stops the command.
TEST_F(DocumentTest, SavePromptYesAndCancelledSaveAsKeepsTheChanges)
{
    Start();
    AddStudents(2);
    ChangeClass("Unsaved school");
    TestPlatform().QueueAnswer(ANSWER_YES);
    TestUiSeams().fileDialogAnswers.push_back("");
    Command(IDM_NEW);

    ExpectSavePrompt(0, "untitled");
    EXPECT_EQ(TestUiSeams().fileDialogCalls.size(), 1u);
    EXPECT_STREQ(gClassHeader.school, "Unsaved school");
    EXPECT_EQ(CountStudents(), 2);
    EXPECT_EQ(gClassModified, 1u);
}

// No in the save prompt and then Cancel in the Open dialog leaves the class as it was, still
// modified, so that closing asks again.
TEST_F(DocumentTest, SavePromptNoAndCancelledOpenKeepsTheClassModified)
{
    Start();
    ChangeClass("Unsaved school");
    TestPlatform().QueueAnswer(ANSWER_NO);
    TestUiSeams().fileDialogAnswers.push_back("");
    Command(IDM_OPEN);
    EXPECT_STREQ(gClassHeader.school, "Unsaved school");
    EXPECT_EQ(gClassModified, 1u);

    TestPlatform().QueueAnswer(ANSWER_CANCEL);
    SendMessageA(window_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window_));
    EXPECT_EQ(TestPlatform().messageBoxes.size(), 2u);
}

TEST_F(DocumentTest, SavePromptCancelAndNoForNew)
{
    Start();
    ChangeClass("Unsaved school");
    TestPlatform().QueueAnswer(ANSWER_CANCEL);
    Command(IDM_NEW);
    EXPECT_STREQ(gClassHeader.school, "Unsaved school");
    EXPECT_EQ(gClassModified, 1u);
    EXPECT_TRUE(TestUiSeams().fileDialogCalls.empty());

    TestPlatform().QueueAnswer(ANSWER_NO);
    gViewMode = VIEW_SEATING_CHART;
    SaveUndoFootnotes();
    Command(IDM_NEW);
    EXPECT_EQ(TestPlatform().messageBoxes.size(), 2u);
    ExpectNewUntitledClass();
    EXPECT_EQ(gUndo.kind, UNDO_NONE);
    EXPECT_EQ(gCurrentTerm, gClassHeader.displayFlags >> 8);

    // A clean class is replaced without asking.
    Command(IDM_NEW);
    EXPECT_EQ(TestPlatform().messageBoxes.size(), 2u);
}

// Exit with unsaved changes asks, saves the class and the recent list, ends HTML Help and
// closes the window.
TEST_F(DocumentTest, ExitWithUnsavedChangesAsksAndSaves)
{
    const std::string path = PathOf("Math 3.tbk");
    WriteClass(path, "Math school");
    Start("\"" + path + "\"");
    ChangeClass("Renamed school");
    TestPlatform().QueueAnswer(ANSWER_YES);
    gHtmlHelpCookie = 0x5150;
    TestUiSeams().helpCalls.clear();
    SendMessageA(window_, WM_CLOSE, 0, 0);

    ExpectSavePrompt(0, "Math 3.tbk");
    EXPECT_FALSE(IsWindow(window_));
    int quitCode = -1;
    EXPECT_FALSE(PumpMessages(&quitCode));
    ResetToNewClass();
    CopyStringSafe(gClassPath, path.c_str());
    ASSERT_EQ(ReadClassFile(nullptr), 0);
    EXPECT_STREQ(gClassHeader.school, "Renamed school");

    std::vector<uint8_t> recent = ReadFileBytes(PathOf("Recent Files"));
    ASSERT_EQ(recent.size(), RECENT_FILES_FILE_SIZE);
    EXPECT_EQ(CompareNoCase(reinterpret_cast<const char*>(&recent[offsetof(RecentFile, path)]),
                            path.c_str()),
              0);

    const auto& help = TestUiSeams().helpCalls;
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].command, HH_UNINITIALIZE_COMMAND);
    EXPECT_EQ(help[0].data, 0x5150u);
}

// Logging off or shutting down: the open edit is stored and the teacher asked as Exit asks;
// Cancel refuses the end of the session and keeps everything, Yes saves the class, and the
// end of the session saves the recent list and the zoom. The class saved is the fixture class
// as opening it counts its students, with a name typed into the first empty slot, which the
// ui_kept_classes_check test reads with the independent reader.
TEST_F(DocumentTest, TheEndOfTheSessionAsksToSaveAndKeepsTheSettings)
{
    const std::string path = PathOf("Algebra.tbk");
    ASSERT_TRUE(CopyFileA(FIXTURE_DIR "\\algebra_period2.tbk", path.c_str(), FALSE));
    Start("\"" + path + "\"");
    ASSERT_EQ(gClassModified, 0u);
    gZoomLevel = 6;
    const int empty = CountStudents();
    ASSERT_EQ(empty, 12);
    ASSERT_EQ(BeginEditStudentName(window_, empty), 0);
    SetWindowTextA(gCellEdit.editorWindow, "Lin, Mei");

    TestPlatform().QueueAnswer(ANSWER_CANCEL);
    EXPECT_EQ(SendMessageA(window_, WM_QUERYENDSESSION, 0, 0), FALSE);
    ExpectSavePrompt(0, "Algebra.tbk");
    EXPECT_STREQ(gStudents[empty].name, "Lin, Mei");
    EXPECT_EQ(gClassModified, 1u);
    EXPECT_TRUE(IsWindow(window_));

    TestPlatform().QueueAnswer(ANSWER_YES);
    EXPECT_EQ(SendMessageA(window_, WM_QUERYENDSESSION, 0, 0), TRUE);
    ExpectSavePrompt(1, "Algebra.tbk");
    EXPECT_EQ(gClassModified, 0u);
    SendMessageA(window_, WM_ENDSESSION, TRUE, 0);

    std::vector<uint8_t> recent = ReadFileBytes(PathOf("Recent Files"));
    ASSERT_EQ(recent.size(), RECENT_FILES_FILE_SIZE);
    EXPECT_EQ(CompareNoCase(reinterpret_cast<const char*>(&recent[offsetof(RecentFile, path)]),
                            path.c_str()),
              0);
    gZoomLevel = 4;
    LoadZoomSetting();
    EXPECT_EQ(gZoomLevel, 6u);
    EXPECT_EQ(TestPlatform().messageBoxes.size(), 2u);

    const std::string output = OutputPath("session_end.tbk");
    DeleteFileA(output.c_str());
    EXPECT_TRUE(CopyFileA(path.c_str(), output.c_str(), FALSE));
}

// A session that ends with the class clean asks nothing and agrees at once.
TEST_F(DocumentTest, TheEndOfTheSessionWithACleanClassAsksNothing)
{
    Start();
    EXPECT_EQ(SendMessageA(window_, WM_QUERYENDSESSION, 0, 0), TRUE);
    SendMessageA(window_, WM_ENDSESSION, FALSE, 0);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    EXPECT_TRUE(IsWindow(window_));
}

// The recent file clicked is the one opened, also when the save prompt's Save As puts the
// class saved first in the list and moves the others down.
TEST_F(DocumentTest, TheRecentFileClickedOpensAfterASaveAs)
{
    const std::string a = PathOf("A.tbk");
    const std::string b = PathOf("B.tbk");
    const std::string saved = PathOf("Saved.tbk");
    WriteClass(a, "A school");
    WriteClass(b, "B school");
    Start();
    AddRecentFile(b.c_str());
    AddRecentFile(a.c_str());
    ChangeClass("Unsaved school");
    TestPlatform().QueueAnswer(ANSWER_YES);
    TestUiSeams().fileDialogAnswers.push_back(saved);
    Command(IDM_RECENT_FILE + 1);

    ExpectSavePrompt(0, "untitled");
    EXPECT_TRUE(FileExists(saved));
    EXPECT_STREQ(gClassHeader.school, "B school");
    EXPECT_EQ(WindowText(window_), "B - Tallowbrook");
    EXPECT_EQ(RecentPaths(), (std::vector<std::string>{b, saved, a}));
}

// The password prompt of a class opened from the recent list names that class, not the one
// open before it.
TEST_F(DocumentTest, ThePasswordPromptOfARecentFileNamesIt)
{
    const std::string open = PathOf("Math 3.tbk");
    const std::string locked = PathOf("Locked.tbk");
    WriteClass(open, "Math school");
    WriteClass(locked, "Locked school", "secret");
    Start("\"" + open + "\"");
    ASSERT_STREQ(gClassFileTitle, "Math 3.tbk");
    AddRecentFile(locked.c_str());
    gPasswordPrompt = PromptForPassword;
    std::string title;
    RunDialogScript([&] { Command(IDM_RECENT_FILE); }, {[&](HWND dialog) {
                        title = WindowText(dialog);
                        TypeAtCaret(dialog, IDC_PASSWORD, "secret");
                        ClickButton(dialog, IDOK);
                    }});
    gPasswordPrompt = RefuseProtectedClass;
    EXPECT_EQ(title, "Opening 'Locked.tbk'");
    EXPECT_STREQ(gClassHeader.school, "Locked school");
    EXPECT_EQ(WindowText(window_), "Locked - Tallowbrook");
}

TEST_F(DocumentTest, SaveAsOfAHotSyncClassWarnsAlsoWhenCancelled)
{
    Start();
    gHotSyncEnabled = 1;
    TestUiSeams().fileDialogAnswers.push_back("");
    Command(IDM_SAVE_AS);
    const auto& boxes = TestPlatform().messageBoxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Save As");
    EXPECT_EQ(boxes[0].flags, MSGBOX_ICONEXCLAMATION);
    EXPECT_EQ(boxes[0].text.compare(0, 50, "You are about to save a copy of a class that has H"), 0);
    EXPECT_EQ(TestUiSeams().fileDialogCalls.size(), 1u);
}

// A Save As that fails keeps the class's name, path and identity, and its changes.
TEST_F(DocumentTest, FailedSaveAsKeepsTheOldNameAndIdentity)
{
    const std::string path = PathOf("Math 3.tbk");
    WriteClass(path, "Math school");
    Start("\"" + path + "\"");
    ChangeClass("Renamed school");
    const uint32_t id = gClassHeader.classUniqueId;
    TestUiSeams().fileDialogAnswers.push_back(PathOf("No such folder\\Copy.tbk"));
    Command(IDM_SAVE_AS);

    const auto& boxes = TestPlatform().messageBoxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Save");
    EXPECT_EQ(gClassPath, path);
    EXPECT_STREQ(gClassFileTitle, "Math 3.tbk");
    EXPECT_EQ(gClassHeader.classUniqueId, id);
    EXPECT_EQ(gClassModified, 1u);
    EXPECT_EQ(WindowText(window_), "Math 3 - Tallowbrook");
}

}  // namespace
