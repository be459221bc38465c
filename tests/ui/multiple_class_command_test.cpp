// Reports > Multiple Class Report through the real main window, the class file dialog
// scripted to choose several files, one, or a list longer than the old file buffer: the
// classes of tests/tools/merge_fixtures.py's printout set read and merged, the class the
// tables keep afterwards and its name, a last file the reader refuses, the report's
// right-click menu, two students of one class kept apart, and the class files left byte for
// byte as they were through the report, its options and printing; every road out of the
// report's view and the page set-up it leaves the class shown. One printout of the report
// goes through the real spooler for tests/tools/check_multiple_printout.py, one of a new
// class after it for tests/tools/check_printout.py.
#include <gtest/gtest.h>
#include <windows.h>
#include <commdlg.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/exchange/exchange_services_win32.h"
#include "app/exchange/page_names.h"
#include "app/exchange/web_site.h"
#include "app/model/class_file.h"
#include "app/model/class_file_win32.h"
#include "app/model/class_password.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/recent_lists.h"
#include "app/model/sorting.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/reports/multiple_class_report.h"
#include "app/reports/page_setup.h"
#include "app/reports/page_setup_win32.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/report_stats.h"
#include "app/resources/resource.h"
#include "app/ui/document.h"
#include "app/ui/grid_layout.h"
#include "app/ui/main_window.h"
#include "app/ui/multiple_class_menu.h"
#include "app/ui/password_dialog.h"
#include "app/ui/printing.h"
#include "app/ui/undo.h"
#include "app/window_base/ui_seams.h"
#include "tests/common/class_fill.h"
#include "tests/common/scratch_folder_win32.h"
#include "tests/model/class_file_sink.h"
#include "tests/model/class_pattern.h"
#include "tests/model/fake_platform.h"
#include "tests/reports/report_view_fixture.h"
#include "tests/ui/class_fixture.h"
#include "tests/ui/dialog_driver.h"
#include "tests/ui/fake_ui_seams.h"
#include "tests/ui/print_capture.h"
#include "tests/ui/window_test.h"

namespace {

const char* const PRINTOUT_FILES[] = {"01.tbk", "02.tbk", "03.tbk"};
const int PRINTOUT_STUDENTS = 9;

// The dialog's answer for several files: the folder, then each name, each ended by a zero,
// the list by an empty name.
std::string FileList(const std::string& folder, const std::vector<std::string>& names)
{
    std::string list = folder;
    for (const std::string& name : names)
        list += std::string(1, '\0') + name;
    return list + std::string(1, '\0');
}

int CancelPassword(OwnerWindow)
{
    return 0;
}

// A teacher at the password prompt: the classes opened and their passwords, and the prompts
// to cancel (by number, from 0). As the real prompt, the password last accepted opens its
// class unasked.
struct TypedPasswords {
    std::map<std::string, std::string> passwords;   // by the hash of each
    std::vector<std::string> asked;                  // the file title of each prompt
    int cancelAt = -1;
};
TypedPasswords gTyped;

int TypePassword(OwnerWindow owner)
{
    if (VerifyStoredPassword(owner))
        return 1;
    gTyped.asked.push_back(gClassFileTitle);
    if (static_cast<int>(gTyped.asked.size()) - 1 == gTyped.cancelAt)
        return 0;
    auto typed = gTyped.passwords.find(gOpenedPasswordHash);
    if (typed == gTyped.passwords.end())
        return 0;
    AcceptOpenedPassword(typed->second.c_str());
    return 1;
}

// What a printer dialog's answer does when the teacher turns the page.
void TurnPrinterPage(HGLOBAL devMode, short orientation)
{
    DEVMODEA* mode = static_cast<DEVMODEA*>(GlobalLock(devMode));
    mode->dmOrientation = orientation;
    GlobalUnlock(devMode);
}

class MultipleClassCommandTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + "tallowbrook multiple " +
                  std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder_.c_str(), nullptr);
        for (const char* name : PRINTOUT_FILES) {
            std::string from = std::string(MERGE_FIXTURE_DIR "/printout/") + name;
            originals_.push_back(ReadFileBytes(from));
            WriteFileBytes(PathOf(name), originals_.back());
        }
        CreateWindowUnderTest();
        gClassModified = 0;
    }

    void TearDown() override
    {
        SetPrintSink(previousSink_);
        gPasswordPrompt = RefuseProtectedClass;
        gLastPasswordHash[0] = 0;
        WindowTest::TearDown();
        gClassModified = 0;
        RemoveScratchFolder(folder_);
    }

    std::string PathOf(const std::string& name) const { return folder_ + "\\" + name; }

    void Command(int id) { SendMessageA(window_, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    void ChooseFiles(const std::vector<std::string>& names)
    {
        TestUiSeams().fileDialogAnswers.push_back(FileList(folder_, names));
        Command(IDM_MULTIPLE_CLASS_REPORT);
    }

    void ExpectPrintoutFilesUnchanged()
    {
        for (size_t i = 0; i < originals_.size(); i++)
            EXPECT_TRUE(ReadFileBytes(PathOf(PRINTOUT_FILES[i])) == originals_[i])
                << PRINTOUT_FILES[i];
    }

    // The print dialog answers OK with the test printer and the pages it was opened with.
    void AnswerPrintDialog()
    {
        TestUiSeams().printDialogAnswer = [this](PRINTDLGA* dialog) {
            dialogFlags_ = dialog->Flags;
            dialogFrom_ = dialog->nFromPage;
            dialogTo_ = dialog->nToPage;
            dialog->hDC = CreateTestPrinterDC(dialog->hDevMode, dialog->hDevNames);
            dialog->nCopies = 1;
            return TRUE;
        };
    }

    std::string folder_;
    std::vector<std::vector<uint8_t>> originals_;
    PrintSink* previousSink_ = nullptr;
    DWORD dialogFlags_ = 0;
    int dialogFrom_ = 0;
    int dialogTo_ = 0;
};

// Several files: the shared class dialog with its filter, several files to choose and room
// for a hundred paths; the report of the three classes in view 12 under its own title; the
// tables keep the last class, unmodified, named after its file; no undo step is left.
TEST_F(MultipleClassCommandTest, SeveralFilesMakeTheReport)
{
    ChooseFiles({"01.tbk", "02.tbk", "03.tbk"});
    ASSERT_EQ(TestUiSeams().fileDialogCalls.size(), 1u);
    const FakeUiSeams::FileDialogCall& call = TestUiSeams().fileDialogCalls[0];
    EXPECT_FALSE(call.save);
    EXPECT_EQ(call.owner, window_);
    EXPECT_EQ(call.filter, "Tallowbrook Classes (*.tbk)|*.tbk|");
    EXPECT_EQ(call.flags,
              static_cast<DWORD>(OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST |
                                 OFN_HIDEREADONLY));
    EXPECT_GE(call.fileSize, static_cast<DWORD>(MAX_REPORT_CLASSES * MAX_PATH));
    // The record is the one Open and Save As use, given back as it was.
    EXPECT_EQ(gClassFileDialog.lpstrFile, gClassPath);
    EXPECT_EQ(gClassFileDialog.lpstrTitle, nullptr);

    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    EXPECT_EQ(gViewMode, VIEW_MULTIPLE_CLASS_REPORT);
    EXPECT_EQ(WindowText(window_), "Multiple Class Report - Tallowbrook");
    EXPECT_EQ(gReportClassCount, 3);
    EXPECT_EQ(gMultiReportOptions.classesMerged, 3);
    EXPECT_EQ(gMergedStudentCount, PRINTOUT_STUDENTS);
    EXPECT_EQ(CompareNoCase(gClassPath, PathOf("03.tbk").c_str()), 0) << gClassPath;
    EXPECT_STREQ(gClassFileTitle, "03.tbk");
    EXPECT_STREQ(gClassHeader.subject, "Chemistry");
    EXPECT_EQ(gClassModified, 0u);
    EXPECT_EQ(gUndo.kind, UNDO_NONE);
    EXPECT_EQ(gLastReportPage, PRINTOUT_STUDENTS - 1);
    ExpectPrintoutFilesUnchanged();
}

// One file: its path alone; each student of it with one subject.
TEST_F(MultipleClassCommandTest, OneFileMergesOneClass)
{
    TestUiSeams().fileDialogAnswers.push_back(PathOf("02.tbk"));
    Command(IDM_MULTIPLE_CLASS_REPORT);
    EXPECT_EQ(gReportClassCount, 1);
    EXPECT_STREQ(gReportClassPaths[0], PathOf("02.tbk").c_str());
    EXPECT_EQ(gMergedStudentCount, CountStudents());
    for (int m = 0; m < gMergedStudentCount; m++)
        EXPECT_EQ(gMergedStudents[m].subjectCount, 1u);
    EXPECT_STREQ(gClassFileTitle, "02.tbk");
}

// A class file holding a student after an empty slot: the report counts him with the others,
// as the class opened counts him, in the merge and on the pages.
TEST_F(MultipleClassCommandTest, AStudentAfterAnEmptySlotIsInTheReport)
{
    const std::vector<uint8_t> algebra = ReadFileBytes(FIXTURE_DIR "\\" + std::string(ALGEBRA_CLASS));
    ASSERT_FALSE(algebra.empty());
    WriteFileBytes(PathOf(ALGEBRA_CLASS), algebra);
    ChooseFiles({ALGEBRA_CLASS, "02.tbk"});
    ASSERT_EQ(gReportClassCount, 2);
    EXPECT_EQ(gReportClassMerged[0], 1);
    int found = 0;
    for (int m = 0; m < gMergedStudentCount; m++)
        found += CompareNoCase(gMergedStudents[m].name, "Quinn, Harper") == 0;
    EXPECT_EQ(found, 1);
    bool shown = false;
    for (int page = 0; page <= gLastReportPage && !shown; page++)
        shown = RecordReportPage(page).Has("Quinn, Harper");
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ReadFileBytes(PathOf(ALGEBRA_CLASS)) == algebra);
}

// A class file holding two students without a name between named ones, as a program that
// keeps a student whose name was cleared writes it, read by the report under two names (two
// periods of one class): each of the two is in the report under the stand-in name the class
// opened shows, with her scores, absences and comments. Fischer, known by her ID, is one
// student with both periods' subjects, as each named student is; Ivanova, without a name or
// an ID, is nobody the report can match: a student of her own for each period. The report
// says nothing of them and leaves the files as they were.
TEST_F(MultipleClassCommandTest, StudentsWithoutANameInAFileAreInTheReport)
{
    WriteAlgebraWithNamelessStudents(window_, PathOf("Period 2.tbk").c_str());
    const std::vector<uint8_t> written = ReadFileBytes(PathOf("Period 2.tbk"));
    WriteFileBytes(PathOf("Period 4.tbk"), written);
    TestPlatform().messageBoxes.clear();
    ChooseFiles({"Period 2.tbk", "Period 4.tbk"});
    ASSERT_EQ(gReportClassCount, 2);
    EXPECT_EQ(gReportClassMerged[0], 1);
    EXPECT_EQ(gReportClassMerged[1], 1);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());

    // The nine named before the fixture's empty slot and Quinn after it, Fischer once and
    // Ivanova twice.
    EXPECT_EQ(gMergedStudentCount, 9 + 1 + 1 + 2);
    std::vector<const MergedStudent*> fischer, ivanova;
    for (int m = 0; m < gMergedStudentCount; m++) {
        if (strcmp(gMergedStudents[m].name, "(unnamed), ID 1006") == 0)
            fischer.push_back(&gMergedStudents[m]);
        else if (strcmp(gMergedStudents[m].name, "(unnamed)") == 0)
            ivanova.push_back(&gMergedStudents[m]);
        else
            EXPECT_EQ(gMergedStudents[m].subjectCount, 2u) << gMergedStudents[m].name;
    }
    // Six scored assignments a period each; one absence of Ivanova's in the first quarter.
    ASSERT_EQ(fischer.size(), 1u);
    EXPECT_STREQ(fischer[0]->id, "1006");
    EXPECT_EQ(fischer[0]->subjectCount, 2u);
    EXPECT_EQ(fischer[0]->scoreCount[0], 12u);
    EXPECT_STREQ(fischer[0]->subjects[0].comment[0], "Anna asks good questions in class.");
    EXPECT_STREQ(fischer[0]->subjects[1].comment[2], "Keep up the steady work.");
    ASSERT_EQ(ivanova.size(), 2u);
    for (const MergedStudent* student : ivanova) {
        EXPECT_EQ(student->subjectCount, 1u);
        EXPECT_EQ(student->scoreCount[0], 6u);
        EXPECT_EQ(student->subjects[0].absences[0], 10u);
    }
    for (const char* name : {"(unnamed), ID 1006", "(unnamed)"}) {
        bool shown = false;
        for (int page = 0; page <= gLastReportPage && !shown; page++)
            shown = RecordReportPage(page).Has(name);
        EXPECT_TRUE(shown) << name;
    }
    EXPECT_EQ(gClassModified, 0u);
    EXPECT_TRUE(ReadFileBytes(PathOf("Period 2.tbk")) == written);
    EXPECT_TRUE(ReadFileBytes(PathOf("Period 4.tbk")) == written);
}

// 101 files with long names, more than 4,096 characters: the dialog's buffer holds them; the
// hundred-and-first is left out with its message, and the hundred copies of one class give
// each of its students fifteen subjects, with that message once after the last class, naming
// the first students left out and counting the others.
TEST_F(MultipleClassCommandTest, ALongListIsTakenUpToAHundredClasses)
{
    std::vector<std::string> names;
    for (int i = 0; i < 101; i++) {
        char name[80];
        snprintf(name, sizeof name, "Copy %03d of the biology class of the printout set.tbk", i);
        names.push_back(name);
        WriteFileBytes(PathOf(name), originals_[0]);
    }
    ASSERT_GT(FileList(folder_, names).size(), 4096u);
    ChooseFiles(names);
    const auto& boxes = TestPlatform().messageBoxes;
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text,
              "There are too many classes in this report. There can be no more than 100 "
              "classes in a multiple class report");
    const std::string named =
        "There are too many subjects in this report. There can be no more than 15 subjects in "
        "a multiple class report\n\nLeft out of this report:\nOkafor, Ada (Biology)\n";
    EXPECT_EQ(boxes[1].text.substr(0, named.size()), named);
    const std::string counted =
        "\nand " + std::to_string((MAX_REPORT_CLASSES - 15) * CountStudents() - 20) + " more";
    ASSERT_GT(boxes[1].text.size(), counted.size());
    EXPECT_EQ(boxes[1].text.substr(boxes[1].text.size() - counted.size()), counted);
    EXPECT_EQ(boxes[0].owner, window_);
    EXPECT_EQ(boxes[1].owner, window_);
    EXPECT_EQ(gReportClassCount, MAX_REPORT_CLASSES);
    EXPECT_EQ(gMultiReportOptions.classesMerged, MAX_REPORT_CLASSES);
    ASSERT_EQ(gMergedStudentCount, CountStudents());
    for (int m = 0; m < gMergedStudentCount; m++)
        EXPECT_EQ(gMergedStudents[m].subjectCount, 15u) << gMergedStudents[m].name;
}

// Cancel in the file dialog leaves the class and the view as they were.
TEST_F(MultipleClassCommandTest, CancelKeepsTheClass)
{
    OpenClassAt(window_, PathOf("01.tbk").c_str());
    std::string title = WindowText(window_);
    Command(IDM_MULTIPLE_CLASS_REPORT);
    EXPECT_EQ(TestUiSeams().fileDialogs, 1);
    EXPECT_EQ(gViewMode, VIEW_GRADEBOOK);
    EXPECT_EQ(WindowText(window_), title);
    EXPECT_STREQ(gClassHeader.subject, "Biology");
}

// A modified class is offered for saving first: Cancel stops the command before the dialog;
// No goes on without writing it.
TEST_F(MultipleClassCommandTest, TheOpenClassIsOfferedForSavingFirst)
{
    OpenClassAt(window_, PathOf("01.tbk").c_str());
    CopyStringSafe(gClassHeader.teacher, "Changed");
    gClassModified = 1;
    TestPlatform().QueueAnswer(ANSWER_CANCEL);
    Command(IDM_MULTIPLE_CLASS_REPORT);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    EXPECT_EQ(TestPlatform().messageBoxes[0].caption, "Save");
    EXPECT_EQ(TestUiSeams().fileDialogs, 0);
    EXPECT_EQ(gViewMode, VIEW_GRADEBOOK);
    EXPECT_EQ(gClassModified, 1u);

    TestPlatform().QueueAnswer(ANSWER_NO);
    ChooseFiles({"02.tbk", "03.tbk"});
    EXPECT_EQ(gViewMode, VIEW_MULTIPLE_CLASS_REPORT);
    EXPECT_EQ(gMultiReportOptions.classesMerged, 2);
    ExpectPrintoutFilesUnchanged();
}

// A last file the reader refuses (a newer version, or a protected class whose password is
// cancelled) leaves the class the tables hold untitled: a later save asks for a name and
// writes over no chosen file.
TEST_F(MultipleClassCommandTest, ARefusedLastFileLeavesTheClassUntitled)
{
    const uint8_t version22[] = {22, 0, 1, 2, 3};
    WriteFileBytes(PathOf("Newer.tbk"), std::vector<uint8_t>(version22, version22 + 5));
    ResetToNewClass();
    AddStudents(2);
    CopyStringSafe(gClassHeader.subject, "Locked");
    HashPassword("secret", gClassHeader.passwordHash);
    CopyStringSafe(gClassPath, PathOf("Protected.tbk").c_str());
    ASSERT_EQ(WriteClassFile(nullptr), 0);
    std::vector<uint8_t> newer = ReadFileBytes(PathOf("Newer.tbk"));
    std::vector<uint8_t> locked = ReadFileBytes(PathOf("Protected.tbk"));
    NewClass(window_);

    for (const char* last : {"Newer.tbk", "Protected.tbk"}) {
        SCOPED_TRACE(last);
        TestPlatform().messageBoxes.clear();
        TestUiSeams().fileDialogCalls.clear();
        gLastPasswordHash[0] = 0;
        gPasswordPrompt = CancelPassword;
        ChooseFiles({"01.tbk", "02.tbk", last});
        gPasswordPrompt = RefuseProtectedClass;
        EXPECT_EQ(gMultiReportOptions.classesMerged, 2);
        EXPECT_EQ(gMergedStudentCount, 8);
        EXPECT_STREQ(gClassPath, "");
        EXPECT_STREQ(gClassFileTitle, "Untitled.tbk");
        EXPECT_EQ(WindowText(window_), "Multiple Class Report - Tallowbrook");
        if (std::string(last) == "Newer.tbk") {
            ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
            EXPECT_EQ(TestPlatform().messageBoxes[0].text, NEWER_VERSION_MESSAGE);
        }
        // Were the class ever marked modified, File > Save would ask for a name.
        gClassModified = 1;
        Command(IDM_SAVE);
        ASSERT_EQ(TestUiSeams().fileDialogCalls.size(), 2u);
        EXPECT_TRUE(TestUiSeams().fileDialogCalls[1].save);
        ExpectPrintoutFilesUnchanged();
        EXPECT_TRUE(ReadFileBytes(PathOf("Newer.tbk")) == newer);
        EXPECT_TRUE(ReadFileBytes(PathOf("Protected.tbk")) == locked);
        gClassModified = 0;
    }
}

// A class that lists "Smith, Anna" twice, once without an ID and once as 7777, read with
// others through the report's file dialog: no merged student holds two subjects of one
// class, and the Anna without an ID, like Drama's, keeps a record of her own; Art's 7777
// joins Music's.
TEST_F(MultipleClassCommandTest, TwoStudentsOfOneClassStayTwo)
{
    std::vector<std::string> names;
    for (const char* name : {"01.tbk", "02.tbk", "03.tbk", "04.tbk", "05.tbk"}) {
        names.push_back(std::string("one class ") + name);
        WriteFileBytes(PathOf(names.back()),
                       ReadFileBytes(std::string(MERGE_FIXTURE_DIR "/one_class/") + name));
    }
    ChooseFiles(names);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    EXPECT_EQ(gMultiReportOptions.classesMerged, 5);
    ASSERT_EQ(gMergedStudentCount, 8);
    std::vector<std::string> annas;
    for (int m = 0; m < gMergedStudentCount; m++) {
        const MergedStudent& s = gMergedStudents[m];
        for (uint32_t i = 0; i < s.subjectCount; i++) {
            for (uint32_t k = i + 1; k < s.subjectCount; k++)
                EXPECT_STRNE(s.subjects[i].subject, s.subjects[k].subject) << s.name;
        }
        char form[NAME_FORM_SIZE];
        ToLastFirstName(s.name, form, sizeof form);
        if (CompareNoCase(form, "Smith, Anna") != 0)
            continue;
        std::string subjects;
        for (uint32_t k = 0; k < s.subjectCount; k++)
            subjects += std::string(k > 0 ? "+" : "") + s.subjects[k].subject;
        annas.push_back(std::string(s.id) + ":" + subjects);
    }
    EXPECT_EQ(annas, (std::vector<std::string>{":Music", "7777:Art+Music", ":Drama"}));
}

// A report of quarters in its third term that reads last, and leaves out, a class of six terms
// with categories in its first term only: leaving the report shows that class in the
// report's term, which takes the categories of the terms before as every road into a term
// gives them; nothing asks to save it.
TEST_F(MultipleClassCommandTest, LeavingTheReportGivesTheTermShownItsCategories)
{
    const int TERM = 2;
    for (int layout : {LAYOUT_QUARTERS, LAYOUT_SIX_TERMS}) {
        ResetToNewClass();
        gClassHeader.lastTermIndex = static_cast<int16_t>(layout);
        gClassHeader.displayFlags =
            static_cast<uint16_t>((gClassHeader.displayFlags & 0x00FF) |
                                  (layout == LAYOUT_QUARTERS ? TERM << 8 : 0));
        AddStudents(1);
        CopyStringSafe(gClassPath, PathOf(std::to_string(layout) + ".tbk").c_str());
        gCurrentTerm = SavedTermOfClass();
        ASSERT_EQ(WriteClassFile(nullptr), 0);
    }
    NewClass(window_);
    const CategorySet first = gCategorySets[0];
    ChooseFiles({std::to_string(LAYOUT_QUARTERS) + ".tbk",
                 std::to_string(LAYOUT_SIX_TERMS) + ".tbk"});
    ASSERT_EQ(gMultiReportOptions.classesMerged, 1);
    ASSERT_EQ(gClassHeader.lastTermIndex, LAYOUT_SIX_TERMS);
    ASSERT_EQ(gCurrentTerm, TERM);
    ASSERT_FALSE(TermHasCategories(TERM)) << "as the file holds it";

    Command(IDM_VIEW_GRADEBOOK);
    EXPECT_EQ(gCurrentTerm, TERM);
    for (int t = 0; t <= TERM; t++) {
        SCOPED_TRACE(t);
        EXPECT_EQ(memcmp(&gCategorySets[t], &first, sizeof first), 0);
    }
    EXPECT_FALSE(TermHasCategories(TERM + 1));
    EXPECT_EQ(gClassModified, 0u);
}

// The password prompt of a protected class names that class.
TEST_F(MultipleClassCommandTest, ThePasswordPromptNamesTheClassBeingRead)
{
    ResetToNewClass();
    AddStudents(1);
    HashPassword("secret", gClassHeader.passwordHash);
    CopyStringSafe(gClassPath, PathOf("Protected.tbk").c_str());
    ASSERT_EQ(WriteClassFile(nullptr), 0);
    NewClass(window_);
    gLastPasswordHash[0] = 0;
    gPasswordPrompt = PromptForPassword;
    TestUiSeams().fileDialogAnswers.push_back(FileList(folder_, {"01.tbk", "Protected.tbk"}));
    RunDialogScript([this] { Command(IDM_MULTIPLE_CLASS_REPORT); },
                    {[](HWND dialog) {
                        EXPECT_EQ(WindowText(dialog), "Opening 'Protected.tbk'");
                        TypeInto(dialog, IDC_PASSWORD, "secret");
                        ClickButton(dialog, IDOK);
                    }});
    EXPECT_EQ(gMultiReportOptions.classesMerged, 2);
    EXPECT_STREQ(gClassFileTitle, "Protected.tbk");
    EXPECT_EQ(CompareNoCase(gClassPath, PathOf("Protected.tbk").c_str()), 0);
}

// Through the report, its options and a printout the chosen files and the class open before
// stay byte for byte as they were.
TEST_F(MultipleClassCommandTest, NothingIsWrittenThroughReportOptionsAndPrint)
{
    WriteFileBytes(PathOf("Before.tbk"), originals_[1]);
    std::vector<uint8_t> before = originals_[1];
    OpenClassAt(window_, PathOf("Before.tbk").c_str());
    gClassModified = 1;
    TestPlatform().QueueAnswer(ANSWER_NO);
    ChooseFiles({"01.tbk", "02.tbk", "03.tbk"});
    RunDialogScript([this] { Command(IDM_REPORT_OPTIONS); },
                    {[](HWND dialog) {
                        EXPECT_EQ(WindowText(dialog), "Multiple Class Report Options");
                        ClickButton(dialog, IDC_MULTIPLE_SUMMARY);
                        ClickButton(dialog, IDOK);
                    }});
    EXPECT_EQ(gMultiReportOptions.showSummary, 1u);
    EXPECT_EQ(gLastReportPage, 2 * PRINTOUT_STUDENTS - 1);
    MetafileSink sink;
    previousSink_ = SetPrintSink(&sink);
    AnswerPrintDialog();
    Command(IDM_PRINT);
    EXPECT_EQ(sink.pages.size(), static_cast<size_t>(2 * PRINTOUT_STUDENTS));
    ExpectPrintoutFilesUnchanged();
    EXPECT_TRUE(ReadFileBytes(PathOf("Before.tbk")) == before);
}

// In the report's view nothing reaches the class the tables hold, which the report only read:
// Edit Footnotes is grayed and does nothing; Report Options, Undo, Page Setup and a print
// whose dialog turned the page change the report's own settings and mark no class; Open and
// Exit then ask nothing, and every class file stays byte for byte as it was.
TEST_F(MultipleClassCommandTest, TheReportChangesNoClassAndOffersNoneForSaving)
{
    char savedRecentFiles[260], savedRecentAssignments[260];
    CopyStringSafe(savedRecentFiles, gRecentFilesPath);
    CopyStringSafe(savedRecentAssignments, gRecentAssignmentsPath);
    CopyStringSafe(gRecentFilesPath, PathOf("Recent Files").c_str());
    CopyStringSafe(gRecentAssignmentsPath, PathOf("Recent Assignments").c_str());
    MetafileSink sink;
    previousSink_ = SetPrintSink(&sink);

    for (bool exit : {false, true}) {
        SCOPED_TRACE(exit ? "exit" : "open");
        ChooseFiles({"01.tbk", "02.tbk", "03.tbk"});
        ASSERT_EQ(gViewMode, VIEW_MULTIPLE_CLASS_REPORT);
        const PageSettings classSettings = gPageSettings;
        char footnotes[MAX_FOOTNOTES][22];
        memcpy(footnotes, gFootnotes, sizeof footnotes);

        HMENU edit = GetSubMenu(GetMenu(window_), 1);
        SendMessageA(window_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), 1);
        EXPECT_TRUE(GetMenuState(edit, IDM_EDIT_FOOTNOTES, MF_BYCOMMAND) & MF_GRAYED);
        RunDialogScript([this] { Command(IDM_EDIT_FOOTNOTES); }, {});

        RunDialogScript([this] { Command(IDM_REPORT_OPTIONS); },
                        {[](HWND dialog) {
                            TypeInto(dialog, IDC_MULTIPLE_SCALE, "90");
                            ClickButton(dialog, IDOK);
                        }});
        EXPECT_EQ(gReportScale, 90u);
        Command(IDM_UNDO);
        EXPECT_EQ(gReportScale, 100u);
        Command(IDM_UNDO);
        EXPECT_EQ(gReportScale, 90u);

        TestUiSeams().pageSetupAnswer = [](PAGESETUPDLGA* dialog) {
            dialog->rtMargin.left = 750;
            TurnPrinterPage(dialog->hDevMode, DMORIENT_LANDSCAPE);
            return TRUE;
        };
        Command(IDM_PAGE_SETUP);
        EXPECT_EQ(gMultiReportPageSettings.orientation, ORIENTATION_LANDSCAPE);
        EXPECT_EQ(gMultiReportPageSettings.left, 750u);

        // The print dialog turns the page back to portrait.
        TestUiSeams().printDialogAnswer = [](PRINTDLGA* dialog) {
            TurnPrinterPage(dialog->hDevMode, DMORIENT_PORTRAIT);
            dialog->hDC = CreateTestPrinterDC(dialog->hDevMode, dialog->hDevNames);
            dialog->nCopies = 1;
            return TRUE;
        };
        Command(IDM_PRINT);
        EXPECT_EQ(sink.pages.size(), static_cast<size_t>(PRINTOUT_STUDENTS));
        EXPECT_EQ(gMultiReportPageSettings.orientation, ORIENTATION_PORTRAIT);

        EXPECT_EQ(gClassModified, 0u);
        EXPECT_EQ(memcmp(&gPageSettings, &classSettings, sizeof classSettings), 0);
        EXPECT_EQ(memcmp(gFootnotes, footnotes, sizeof footnotes), 0);

        TestPlatform().messageBoxes.clear();
        if (exit) {
            // Even a class marked modified by some other way is not offered.
            gClassModified = 1;
            SendMessageA(window_, WM_CLOSE, 0, 0);
            EXPECT_FALSE(IsWindow(window_));
        } else {
            TestUiSeams().fileDialogAnswers.push_back(PathOf("02.tbk"));
            Command(IDM_OPEN);
            EXPECT_EQ(gViewMode, VIEW_GRADEBOOK);
            EXPECT_STREQ(gClassHeader.subject, "art");
        }
        for (const auto& box : TestPlatform().messageBoxes)
            EXPECT_NE(box.caption, "Save") << box.text;
        ExpectPrintoutFilesUnchanged();
        sink.pages.clear();
    }
    CopyStringSafe(gRecentFilesPath, savedRecentFiles);
    CopyStringSafe(gRecentAssignmentsPath, savedRecentAssignments);
}

// Page Setup in the report's view weighs the portrait limit on the report's own orientation,
// not on that of the class the tables hold.
TEST_F(MultipleClassCommandTest, PageSetupKeepsALandscapeReportsScale)
{
    ChooseFiles({"01.tbk", "02.tbk", "03.tbk"});
    ASSERT_TRUE(IsPortrait(gPageSettings.orientation));
    TestUiSeams().pageSetupAnswer = [](PAGESETUPDLGA* dialog) {
        TurnPrinterPage(dialog->hDevMode, DMORIENT_LANDSCAPE);
        return TRUE;
    };
    Command(IDM_PAGE_SETUP);
    RunDialogScript([this] { Command(IDM_REPORT_OPTIONS); },
                    {[](HWND dialog) {
                        TypeInto(dialog, IDC_MULTIPLE_SCALE, "130");
                        ClickButton(dialog, IDOK);
                    }});
    ASSERT_EQ(gReportScale, 130u);
    Command(IDM_PAGE_SETUP);
    EXPECT_EQ(gMultiReportPageSettings.orientation, ORIENTATION_LANDSCAPE);
    EXPECT_EQ(gReportScale, 130u);
    EXPECT_EQ(gMultiReportPageSettings.scale, 130u);
    EXPECT_TRUE(IsPortrait(gPageSettings.orientation));
    ExpectPrintoutFilesUnchanged();
}

// The right-click menu: "Print " + the name of the student at the top of the window + "...",
// a separator, every merged student in report order. 702 + i scrolls student i's first page
// to the top; 700 then prints exactly his pages, whatever y another view's menu left behind.
// Without merged students there is no menu.
TEST_F(MultipleClassCommandTest, RightClickMenuJumpsToAndPrintsTheNamedStudent)
{
    ResetMultipleClassReport();
    ShowMultipleClassReportMenu(window_, 40, 200);
    EXPECT_EQ(TestUiSeams().popupMenus, 0);

    ChooseFiles({"01.tbk", "02.tbk", "03.tbk"});
    gMultiReportOptions.showSummary = 1;   // two pages a student
    UpdateViewLayout(window_);
    const int perStudent = 2;
    const int student = 4;
    TestUiSeams().popupAnswers = {702 + student};
    ShowMultipleClassReportMenu(window_, 40, 200);
    const std::vector<FakeUiSeams::MenuItem>& items = TestUiSeams().popupCalls.back().items;
    ASSERT_EQ(items.size(), static_cast<size_t>(2 + PRINTOUT_STUDENTS));
    EXPECT_EQ(items[0].id, 700u);
    EXPECT_EQ(items[0].text, std::string("Print ") + gMergedStudents[0].name + "...");
    EXPECT_EQ(items[1].id, 701u);
    EXPECT_TRUE(items[1].state & MF_SEPARATOR);
    for (int i = 0; i < PRINTOUT_STUDENTS; i++) {
        EXPECT_EQ(items[2 + i].id, static_cast<UINT>(702 + i));
        EXPECT_EQ(items[2 + i].text, gMergedStudents[i].name);
    }
    EXPECT_EQ(ReportPageAt(0), student * perStudent);
    int step = gScrollState.verticalStep;
    EXPECT_EQ(gScrollState.firstRow,
              student * perStudent * gGridLayout.pageHeight / step + 1);

    MetafileSink sink;
    previousSink_ = SetPrintSink(&sink);
    AnswerPrintDialog();
    gContextMenuY = 3 * gGridLayout.pageHeight;   // left by another view's menu
    TestUiSeams().popupAnswers = {700};
    ShowMultipleClassReportMenu(window_, 40, 2 * gGridLayout.pageHeight);
    const std::vector<FakeUiSeams::MenuItem>& printItems = TestUiSeams().popupCalls.back().items;
    ASSERT_FALSE(printItems.empty());
    EXPECT_EQ(printItems[0].text, std::string("Print ") + gMergedStudents[student].name + "...");
    EXPECT_TRUE(dialogFlags_ & PD_PAGENUMS);
    EXPECT_EQ(dialogFrom_, student * perStudent + 1);
    EXPECT_EQ(dialogTo_, student * perStudent + perStudent);
    ASSERT_EQ(sink.pages.size(), static_cast<size_t>(perStudent));
    for (const PaintRecording& page : sink.pages) {
        for (int i = 0; i < PRINTOUT_STUDENTS; i++)
            EXPECT_EQ(page.Has(gMergedStudents[i].name), i == student) << i;
    }
    ExpectPrintoutFilesUnchanged();
}

// What the window lays out and prints a class with: its page set-up, the report scale, the
// page geometry, the screen's page in the Class Grades view, the scale Report Options shows,
// and the Class Grades printout's texts with their places.
struct PageInForce {
    PageSettings settings;
    uint32_t reportScale;
    PageGeometry geometry;
    int pageWidth, pageHeight, leftMargin, topMargin, rightMargin, bottomMargin;
    std::string optionsScale;
    std::vector<std::string> printout;
};

void ExpectSamePage(const PageInForce& got, const PageInForce& want)
{
    EXPECT_EQ(memcmp(&got.settings, &want.settings, sizeof got.settings), 0)
        << got.settings.scale << " " << got.settings.orientation << " " << got.settings.left;
    EXPECT_EQ(got.reportScale, want.reportScale);
    EXPECT_EQ(memcmp(&got.geometry, &want.geometry, sizeof got.geometry), 0)
        << got.geometry.paperWidth << " x " << got.geometry.paperHeight << ", "
        << got.geometry.left;
    EXPECT_EQ(got.pageWidth, want.pageWidth);
    EXPECT_EQ(got.pageHeight, want.pageHeight);
    EXPECT_EQ(got.leftMargin, want.leftMargin);
    EXPECT_EQ(got.topMargin, want.topMargin);
    EXPECT_EQ(got.rightMargin, want.rightMargin);
    EXPECT_EQ(got.bottomMargin, want.bottomMargin);
    EXPECT_EQ(got.optionsScale, want.optionsScale);
    EXPECT_EQ(got.printout, want.printout);
}

// A copy of Chemistry (03.tbk) whose page set-up holds numbers Page Setup never allows, read
// last by the report; the roads out of the report's view then show a class, which gets its
// own page set-up fitted to the printer, never the report's.
class ReportExitTest : public MultipleClassCommandTest {
protected:
    void SetUp() override
    {
        MultipleClassCommandTest::SetUp();
        CopyStringSafe(savedRecentFiles_, gRecentFilesPath);
        CopyStringSafe(gRecentFilesPath, PathOf("Recent Files").c_str());
        previousSink_ = SetPrintSink(&sink_);
        OpenClassAt(window_, PathOf("03.tbk").c_str());
        gPageSettings = {65535, 7, 0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u};
        ClassFileSinkToMemory file;
        ASSERT_TRUE(EncodeClassFile(&file));
        WriteFileBytes(PathOf("Extreme.tbk"), file.data);
        const uint8_t version22[] = {22, 0, 1, 2, 3};
        WriteFileBytes(PathOf("Newer.tbk"), std::vector<uint8_t>(version22, version22 + 5));
        gClassModified = 0;
        NewClass(window_);
    }

    void TearDown() override
    {
        CopyStringSafe(gRecentFilesPath, savedRecentFiles_);
        MultipleClassCommandTest::TearDown();
    }

    // The report of two printout classes and the extreme one, its own page turned to
    // landscape with narrower margins and scaled to 90 percent.
    void ShowReportReadingTheExtremeClassLast()
    {
        ChooseFiles({"01.tbk", "02.tbk", "Extreme.tbk"});
        ASSERT_EQ(gViewMode, VIEW_MULTIPLE_CLASS_REPORT);
        ASSERT_EQ(gPageSettings.scale, 65535) << "the class read last, as its file holds it";
        TestUiSeams().pageSetupAnswer = [](PAGESETUPDLGA* dialog) {
            dialog->rtMargin.left = 750;
            TurnPrinterPage(dialog->hDevMode, DMORIENT_LANDSCAPE);
            return TRUE;
        };
        Command(IDM_PAGE_SETUP);
        TestUiSeams().pageSetupAnswer = nullptr;
        RunDialogScript([this] { Command(IDM_REPORT_OPTIONS); },
                        {[](HWND dialog) {
                            TypeInto(dialog, IDC_MULTIPLE_SCALE, "90");
                            ClickButton(dialog, IDOK);
                        }});
        ASSERT_EQ(gReportScale, 90u);
        ASSERT_EQ(gMultiReportPageSettings.orientation, ORIENTATION_LANDSCAPE);
        ASSERT_EQ(gMultiReportPageSettings.left, 750u);
        TestPlatform().messageBoxes.clear();
    }

    // The page in force for the class shown, in its Class Grades view.
    PageInForce Measure()
    {
        Command(IDM_VIEW_CLASS_GRADES);
        EXPECT_EQ(gViewMode, VIEW_CLASS_GRADES);
        const GridLayout& g = gGridLayout;
        PageInForce page = {gPageSettings, gReportScale, gPageGeometry, g.pageWidth,
                            g.pageHeight, g.leftMargin, g.topMargin, g.rightMargin,
                            g.bottomMargin, "", {}};
        RunDialogScript([this] { Command(IDM_REPORT_OPTIONS); },
                        {[&page](HWND dialog) {
                            page.optionsScale = WindowText(GetDlgItem(dialog, IDC_REPORT_SCALE));
                            ClickButton(dialog, IDCANCEL);
                        }});
        sink_.pages.clear();
        AnswerPrintDialog();
        Command(IDM_PRINT);
        for (size_t p = 0; p < sink_.pages.size(); p++) {
            for (const RecordedText& text : sink_.pages[p].texts)
                page.printout.push_back(std::to_string(p) + ":" + text.text + "@" +
                                        std::to_string(text.x) + "," + std::to_string(text.y));
        }
        EXPECT_FALSE(page.printout.empty());
        return page;
    }

    void OpenWithDialog(const char* name)
    {
        TestUiSeams().fileDialogAnswers.push_back(PathOf(name));
        Command(IDM_OPEN);
    }

    MetafileSink sink_;
    char savedRecentFiles_[260];
};

// Every road out of the report's view: New; Open of a file the reader refuses (which ends in
// a new class); a recent file that is gone (the same); Open and a recent file of the extreme
// class; and another view, which shows the class the report read last under its own name.
// Each gives the class shown the page set-up that opening it (or New after it) gives from the
// gradebook: fitted, with its geometry, on screen, in Report Options and in the printout,
// whatever the report's own page was.
TEST_F(ReportExitTest, EveryRoadOutGivesTheClassItsOwnFittedPage)
{
    OpenWithDialog("Extreme.tbk");
    ASSERT_EQ(gViewMode, VIEW_GRADEBOOK);
    PageInForce opened = Measure();
    EXPECT_EQ(opened.settings.scale, 100);
    EXPECT_EQ(opened.settings.orientation, ORIENTATION_PORTRAIT);
    EXPECT_EQ(opened.reportScale, 100u);
    EXPECT_EQ(opened.geometry.paperWidth, 8500);
    EXPECT_EQ(opened.geometry.paperHeight, 11000);
    EXPECT_LT(opened.pageWidth, opened.pageHeight);
    EXPECT_EQ(opened.optionsScale, "100");
    Command(IDM_NEW);
    PageInForce created = Measure();
    EXPECT_EQ(memcmp(&created.settings, &opened.settings, sizeof opened.settings), 0);

    struct Road {
        const char* name;
        std::function<void()> take;
        const PageInForce* expected;
        const char* title;
    };
    const Road roads[] = {
        {"New", [this] { Command(IDM_NEW); }, &created, "Untitled - Tallowbrook"},
        {"a refused Open", [this] { OpenWithDialog("Newer.tbk"); }, &created,
         "Untitled - Tallowbrook"},
        {"a recent file gone",
         [this] {
             AddRecentFile(PathOf("Gone.tbk").c_str());
             OpenRecentFile(window_, 0);
         },
         &created, "Untitled - Tallowbrook"},
        {"Open", [this] { OpenWithDialog("Extreme.tbk"); }, &opened, "Extreme - Tallowbrook"},
        {"a recent file",
         [this] {
             AddRecentFile(PathOf("Extreme.tbk").c_str());
             OpenRecentFile(window_, 0);
         },
         &opened, "Extreme - Tallowbrook"},
        {"another view", [this] { Command(IDM_VIEW_GRADEBOOK); }, &opened,
         "Extreme - Tallowbrook"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        ShowReportReadingTheExtremeClassLast();
        road.take();
        EXPECT_NE(gViewMode, VIEW_MULTIPLE_CLASS_REPORT);
        EXPECT_EQ(WindowText(window_), road.title);
        for (const auto& box : TestPlatform().messageBoxes)
            EXPECT_NE(box.caption, "Save") << box.text;
        ExpectSamePage(Measure(), *road.expected);
        EXPECT_EQ(gClassModified, 0u);
    }
    ExpectPrintoutFilesUnchanged();
}

// New after the report, a class of 150 students put into it: the screen's pages are the
// class's letter pages at full scale, and the printout, through the real spooler, is
// read back by tests/tools/check_printout.py: every student once, in table order, on pages
// of equal rows under the heading.
TEST_F(ReportExitTest, NewAfterTheReportShowsAndPrintsTheClassesOwnPages)
{
    const char* output = PRINT_OUTPUT_DIR "\\new_after_report.ps";
    DeleteFileA(output);
    ShowReportReadingTheExtremeClassLast();
    Command(IDM_NEW);
    const int STUDENTS = 150;
    AddStudents(STUDENTS);
    CopyStringSafe(gClassHeader.school, "Harbor View School");
    RecountScoresAndGrades();
    Command(IDM_VIEW_CLASS_GRADES);
    ASSERT_EQ(gViewMode, VIEW_CLASS_GRADES);

    // The screen's page: letter, portrait, at full scale and the window's zoom.
    HDC dc = GetDC(window_);
    int dotsX = GetDeviceCaps(dc, LOGPIXELSX);
    int dotsY = GetDeviceCaps(dc, LOGPIXELSY);
    int rows = MeasuredClassListRows(dc);
    ReleaseDC(window_, dc);
    const GridLayout& g = gGridLayout;
    int zoom = static_cast<int>(gZoomLevel);
    EXPECT_EQ(g.pageWidth, dotsX * 8500 / 1000 * zoom / 4);
    EXPECT_EQ(g.pageHeight, dotsY * 11000 / 1000 * zoom / 4);
    ASSERT_GT(rows, 1);
    // Pages of rows, and one more for the breakdown by grade when the last has no room.
    int pages = (STUDENTS + rows - 1) / rows;
    if ((gReportOptions & REPORT_CLASS_BREAKDOWN) && STUDENTS - (pages - 1) * rows + 6 > rows)
        pages++;
    EXPECT_EQ(GetLastReportPage() + 1, pages);

    std::string names;
    for (const std::string& name : StudentNamesInTableOrder())
        names += name + "\n";
    WriteFileBytes(PRINT_OUTPUT_DIR "\\new_after_report.names",
                   std::vector<uint8_t>(names.begin(), names.end()));
    SpoolerPrintSink spooler(output);
    SetPrintSink(&spooler);
    AnswerPrintDialog();
    Command(IDM_PRINT);
    SetPrintSink(&sink_);
    PostScriptPages printed = ReadPostScriptPages(output);
    EXPECT_GT(printed.pages, 1) << output;
    EXPECT_LT(printed.pages, 10) << output;
}

// The whole report through the real spooler: the PostScript file that
// tests/tools/check_multiple_printout.py reads back with Ghostscript.
TEST_F(MultipleClassCommandTest, PostScriptPrintoutOfTheReport)
{
    const char* output = PRINT_OUTPUT_DIR "\\multiple_class_report.ps";
    DeleteFileA(output);
    SpoolerPrintSink spooler(output);
    previousSink_ = SetPrintSink(&spooler);
    ChooseFiles({"01.tbk", "02.tbk", "03.tbk"});
    AnswerPrintDialog();
    Command(IDM_PRINT);
    PostScriptPages printed = ReadPostScriptPages(output);
    EXPECT_EQ(printed.pages, PRINTOUT_STUDENTS) << output;
    ExpectPrintoutFilesUnchanged();
}

}  // namespace

// Export to Web in the report's view: one site for all its classes, into the folder the
// browser chose. Each class has a folder of its own (Biology twice: "biology" and
// "biology-2"), every folder's login page is the root's (one salt), and a student's index
// page links to that student's own page in each class, named by that class's name for him
// and his ID (Ada Okafor is "OKAFOR, ada" in Chemistry). web_site_check.py --classes then
// drives the site in Chromium.
class MultipleClassWebTest : public MultipleClassCommandTest {
protected:
    void SetUp() override
    {
        MultipleClassCommandTest::SetUp();
        gUseNewFolderBrowser = 1;
    }

    // Exports into site (made first), naming the students on the pages; boxes before the
    // names question get the answers of before, the folder questions those of after.
    void Export(const std::string& site, const std::vector<int>& before = {},
                const std::vector<int>& after = {})
    {
        CreateDirectoryA(site.c_str(), nullptr);
        TestPlatform().messageBoxes.clear();
        TestUiSeams().folderAnswers.push_back(site);
        for (int answer : before)
            TestPlatform().QueueAnswer(answer);
        TestPlatform().QueueAnswer(ANSWER_YES);
        for (int answer : after)
            TestPlatform().QueueAnswer(answer);
        Command(IDM_EXPORT_WEB);
    }

    // Every folder and file under folder, each file with its bytes.
    static std::map<std::string, std::string> Snapshot(const std::string& folder)
    {
        std::map<std::string, std::string> found;
        WIN32_FIND_DATAA entry;
        HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
        if (search == INVALID_HANDLE_VALUE)
            return found;
        do {
            std::string name = entry.cFileName;
            if (name == "." || name == "..")
                continue;
            std::string path = folder + "\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                found[path + "\\"] = "";
                for (const auto& inner : Snapshot(path))
                    found.insert(inner);
            } else {
                found[path] = ReadText(path);
            }
        } while (FindNextFileA(search, &entry));
        FindClose(search);
        return found;
    }

    static void RemoveTree(const std::string& folder)
    {
        std::map<std::string, std::string> all = Snapshot(folder);
        for (auto entry = all.rbegin(); entry != all.rend(); ++entry) {
            if (entry->first.back() == '\\')
                RemoveDirectoryA(entry->first.c_str());
            else
                DeleteFileA(entry->first.c_str());
        }
        RemoveDirectoryA(folder.c_str());
    }

    static std::string ReadText(const std::string& path)
    {
        std::vector<uint8_t> bytes = ReadFileBytes(path);
        return std::string(bytes.begin(), bytes.end());
    }

    static std::string Page(const char* name, const char* id)
    {
        char page[STUDENT_PAGE_NAME_SIZE];
        EXPECT_EQ(0, MakeStudentPageName(nullptr, gStudentPageSalt, name, id, page, sizeof page));
        return page;
    }

    static const MergedStudent* Merged(const char* name)
    {
        for (int m = 0; m < gMergedStudentCount; m++) {
            if (CompareNoCase(gMergedStudents[m].name, name) == 0)
                return &gMergedStudents[m];
        }
        return nullptr;
    }

    // A site folder of the temporary folder, not there yet.
    static std::string TempSite(const char* name)
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        std::string site = std::string(temp) + name + " " + std::to_string(GetCurrentProcessId());
        RemoveTree(site);
        return site;
    }

    // Writes the class of file from, changed, as file to.
    void WriteChangedClass(const std::string& from, const std::string& to,
                           const std::function<void()>& change)
    {
        std::vector<uint8_t> bytes = ReadFileBytes(PathOf(from));
        ASSERT_EQ(DecodeClassFile(window_, bytes.data(), bytes.size()), 0);
        change();
        ClassFileSinkToMemory changed;
        ASSERT_TRUE(EncodeClassFile(&changed));
        WriteFileBytes(PathOf(to), changed.data);
        gClassModified = 0;
    }

    // Adds a student to the class in the tables.
    static void AddStudent(const char* name, const char* id)
    {
        int slot = CountStudents();
        CopyStringSafe(gStudents[slot].name, name);
        CopyStringSafe(gStudents[slot].id, id);
    }

    // "alpha.tbk", Biology protected by "alpha", and "beta.tbk", Chemistry protected by
    // "beta"; the teacher knows both passwords.
    void WriteProtectedClasses()
    {
        gTyped = TypedPasswords();
        const char* const CLASSES[][3] = {{"01.tbk", "alpha.tbk", "alpha"},
                                          {"03.tbk", "beta.tbk", "beta"}};
        for (const auto& c : CLASSES) {
            char hash[PASSWORD_HASH_SIZE];
            HashPassword(c[2], hash);
            WriteChangedClass(c[0], c[1], [&] { CopyStringSafe(gClassHeader.passwordHash, hash); });
            gTyped.passwords[hash] = c[2];
        }
        NewClass(window_);
        gLastPasswordHash[0] = 0;
        gPasswordPrompt = TypePassword;
    }
};

TEST_F(MultipleClassWebTest, EachClassGetsItsFolderAndEachLinkItsStudentsPage)
{
    ChooseFiles({"01.tbk", "02.tbk", "03.tbk", "01.tbk"});
    ASSERT_EQ(gReportClassCount, 4);
    const std::string site = std::string(CLASS_OUTPUT_DIR) + "\\classes_site";
    Export(site);
    const auto& boxes = TestPlatform().messageBoxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Many schools do not allow student names on web pages. Do you "
                             "want to include student names in this export?");
    EXPECT_EQ(boxes[0].caption, "Export to Web");

    const std::string login = ReadText(site + "\\index.htm");
    ASSERT_FALSE(login.empty());
    EXPECT_NE(login.find(gStudentPageSalt), std::string::npos);
    for (const char* folder : {"biology", "art", "chemistry", "biology-2"})
        EXPECT_EQ(ReadText(site + "\\" + folder + "\\index.htm"), login) << folder;

    const MergedStudent* ada = Merged("Okafor, Ada");
    ASSERT_NE(ada, nullptr);
    EXPECT_STREQ(ada->id, "S01");
    const std::string index = ReadText(site + "\\" + Page(ada->name, ada->id));
    ASSERT_FALSE(index.empty());
    const std::string biology = Page("Okafor, Ada", "S01");
    const std::string chemistry = Page("OKAFOR, ada", "S01");
    for (const std::string& link :
         {"biology/" + biology, "biology-2/" + biology, "chemistry/" + chemistry}) {
        EXPECT_NE(index.find("<a href=\"" + link + "\">"), std::string::npos) << link << index;
        std::string page = link;
        page[page.find('/')] = '\\';
        EXPECT_NE(ReadText(site + "\\" + page).find("Progress Report"), std::string::npos)
            << link;
    }
    EXPECT_NE(index.find("Okafor, Ada"), std::string::npos) << "the name was asked for";
    // The tables keep the last class read, under its path, unmodified.
    EXPECT_STREQ(gClassFileTitle, "01.tbk");
    EXPECT_EQ(gClassModified, 0u);
    ExpectPrintoutFilesUnchanged();
}

// A class that can no longer be read is passed over: no folder, and its subject is not on
// the index pages, which list only subjects they link. The tables then hold the class read
// last, named after its own file.
TEST_F(MultipleClassWebTest, AClassNotReadIsLeftOffTheIndexPages)
{
    ChooseFiles({"01.tbk", "03.tbk"});
    WriteFileBytes(PathOf("03.tbk"), std::vector<uint8_t>(64, 'x'));
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string site = std::string(temp) + "tallowbrook classes site " +
                             std::to_string(GetCurrentProcessId());
    Export(site);
    const MergedStudent* ada = Merged("OKAFOR, ada");
    ASSERT_NE(ada, nullptr);
    const std::string index = ReadText(site + "\\" + Page(ada->name, ada->id));
    EXPECT_NE(index.find("<a href=\"biology/" + Page("Okafor, Ada", "S01") + "\">"),
              std::string::npos)
        << index;
    EXPECT_EQ(index.find("Chemistry"), std::string::npos) << index;
    EXPECT_EQ(index.find("chemistry/"), std::string::npos) << index;
    EXPECT_EQ(GetFileAttributesA((site + "\\chemistry").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(CompareNoCase(gClassPath, PathOf("01.tbk").c_str()), 0) << gClassPath;
    EXPECT_STREQ(gClassFileTitle, "01.tbk");
    EXPECT_STREQ(gClassHeader.subject, "Biology");
    EXPECT_EQ(gClassModified, 0u);
    RemoveTree(site);
}

// Two students named "Smith, Anna": 7777 in Mr. Dale's first Music class, 1001 in World
// History and in his second Music class, through the real report and Export to Web: each logs
// in with her own name and ID, and her index page links only her own pages and shows only her
// grades; the Spanish class, which lists an Anna Smith without an ID, stays off both.
// web_site_check.py --classes then drives the site from its root in Chromium.
TEST_F(MultipleClassWebTest, StudentsOfOneNameReachOnlyTheirOwnPages)
{
    const char* const FILES[] = {"01.tbk", "02.tbk", "03.tbk", "04.tbk"};
    for (const char* name : FILES) {
        WriteFileBytes(PathOf("same " + std::string(name)),
                       ReadFileBytes(std::string(MERGE_FIXTURE_DIR "/same_name/") + name));
    }
    ChooseFiles({"same 01.tbk", "same 02.tbk", "same 03.tbk", "same 04.tbk"});
    ASSERT_EQ(gMergedStudentCount, 6);
    const std::string site = std::string(CLASS_OUTPUT_DIR) + "\\same_name_site";
    Export(site, {ANSWER_OK});
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 2u);
    EXPECT_EQ(TestPlatform().messageBoxes[0].text, NO_ID_IN_CLASSES_FOR_WEB);

    const MergedStudent& first = gMergedStudents[3];
    const MergedStudent& second = gMergedStudents[4];
    ASSERT_STREQ(first.id, "1001");
    ASSERT_STREQ(second.id, "7777");
    ASSERT_STREQ(first.name, "Smith, Anna");
    ASSERT_STREQ(second.name, "Smith, Anna");
    const std::string mine = ReadText(site + "\\" + Page("Smith, Anna", "1001"));
    const std::string hers = ReadText(site + "\\" + Page("Smith, Anna", "7777"));
    const std::string myPages[] = {"world-history/" + Page("Smith, Anna", "1001"),
                                   "music-2/" + Page("Smith, Anna", "1001")};
    const std::string herPage = "music/" + Page("Smith, Anna", "7777");
    for (const std::string& link : myPages) {
        EXPECT_NE(mine.find("<a href=\"" + link + "\">"), std::string::npos) << mine;
        EXPECT_EQ(hers.find(link), std::string::npos) << hers;
    }
    EXPECT_EQ(mine.find(herPage), std::string::npos) << mine;
    EXPECT_NE(hers.find("<a href=\"" + herPage + "\">"), std::string::npos) << hers;
    EXPECT_EQ(mine.find("Spanish"), std::string::npos) << mine;
    EXPECT_EQ(hers.find("Spanish"), std::string::npos) << hers;
    for (const char* grade : {"95.0%", "88.0%"}) {
        EXPECT_NE(mine.find(grade), std::string::npos) << grade << mine;
        EXPECT_EQ(hers.find(grade), std::string::npos) << grade << hers;
    }
    EXPECT_NE(hers.find("40.0%"), std::string::npos) << hers;
    EXPECT_EQ(mine.find("40.0%"), std::string::npos) << mine;
    EXPECT_EQ(gClassModified, 0u);
}

// A site into a folder that holds files of another kind, for the root or a class's folder
// ("chemistry", "biology"): every folder is asked about before anything is written, and a No
// anywhere leaves every folder byte for byte as it was, with no folder made; Yes to every
// question writes the whole site as before.
TEST_F(MultipleClassWebTest, EveryFolderIsAskedAboutBeforeAnythingIsWritten)
{
    ChooseFiles({"01.tbk", "02.tbk", "03.tbk"});
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string site = std::string(temp) + "tallowbrook asked site " +
                             std::to_string(GetCurrentProcessId());
    const std::string own = "<html><body>My own home page</body></html>";
    struct Case {
        const char* what;
        std::vector<const char*> held;   // files of another kind, from the site's folder
        std::vector<int> answers;        // after the names question
        std::vector<std::string> asked;  // the folders asked about, in order
        bool written;
    };
    const Case CASES[] = {
        {"No for the root", {"index.html", "chemistry\\index.htm"}, {ANSWER_NO}, {""}, false},
        {"No for a class's folder",
         {"notes.txt", "chemistry\\index.htm"}, {ANSWER_NO}, {"\\chemistry"}, false},
        {"Yes for one class's folder, No for the next",
         {"biology\\robots.txt", "chemistry\\default.html"}, {ANSWER_YES, ANSWER_NO},
         {"\\biology", "\\chemistry"}, false},
        {"Yes for every folder",
         {"index.html", "biology\\robots.txt", "chemistry\\index.htm"},
         {ANSWER_YES, ANSWER_YES, ANSWER_YES}, {"", "\\biology", "\\chemistry"}, true},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        RemoveTree(site);
        CreateDirectoryA(site.c_str(), nullptr);
        for (const char* file : c.held) {
            std::string path = site + "\\" + file;
            size_t folder = path.rfind('\\');
            CreateDirectoryA(path.substr(0, folder).c_str(), nullptr);
            WriteFileBytes(path, std::vector<uint8_t>(own.begin(), own.end()));
        }
        const std::map<std::string, std::string> before = Snapshot(site);
        Export(site, {}, c.answers);

        const auto& boxes = TestPlatform().messageBoxes;
        ASSERT_EQ(boxes.size(), 1 + c.asked.size());
        for (size_t q = 0; q < c.asked.size(); q++) {
            EXPECT_EQ(boxes[1 + q].caption, "Export to Web Site");
            EXPECT_EQ(boxes[1 + q].text.find("The folder \"" + site + c.asked[q] + "\" already "
                                             "holds files"),
                      0u)
                << boxes[1 + q].text;
        }
        const std::map<std::string, std::string> after = Snapshot(site);
        if (!c.written) {
            EXPECT_TRUE(after == before) << after.size() << " entries, " << before.size()
                                         << " before";
            continue;
        }
        const std::string login = ReadText(site + "\\index.htm");
        EXPECT_NE(login.find(gStudentPageSalt), std::string::npos);
        for (const char* folder : {"biology", "art", "chemistry"}) {
            for (const char* file : {"index.htm", "index.html", "default.html"})
                EXPECT_EQ(ReadText(site + "\\" + folder + "\\" + file), login) << folder;
        }
        const MergedStudent* ada = Merged("Okafor, Ada");
        ASSERT_NE(ada, nullptr);
        const std::string index = ReadText(site + "\\" + Page(ada->name, ada->id));
        EXPECT_NE(index.find("<a href=\"chemistry/" + Page("OKAFOR, ada", "S01") + "\">"),
                  std::string::npos)
            << index;
    }
    RemoveTree(site);
    EXPECT_EQ(gClassModified, 0u);
    ExpectPrintoutFilesUnchanged();
}

// A root folder in which a class's student page would have a longer path than a save takes
// (259 characters less the ".tmp" of the file's twin; here "chemistry", the longest class
// folder, a separator and a page's 64 hex digits and ".html") is refused as soon as it is
// chosen, with the system's message titled "Export": nothing more is asked, nothing written.
// A root a character shorter takes the whole site, the longest page path at the limit.
TEST_F(MultipleClassWebTest, ARootTooLongForAClassPageIsRefusedBeforeAnythingIsAskedOrWritten)
{
    ChooseFiles({"01.tbk", "02.tbk", "03.tbk"});
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string base = std::string(temp) + "tb long site " +
                             std::to_string(GetCurrentProcessId()) + " ";
    const size_t longestPath = MAX_PATH - 1 - strlen(".tmp");
    const size_t below = strlen("\\chemistry\\") + 64 + strlen(".html");
    for (bool fits : {false, true}) {
        SCOPED_TRACE(fits ? "at the limit" : "a character past it");
        const size_t length = longestPath - below + (fits ? 0 : 1);
        const std::string site = base + std::string(length - base.size(), 'r');
        RemoveTree(site);
        TestPlatform().errorTexts[206] = "";
        Export(site);
        const auto& boxes = TestPlatform().messageBoxes;
        if (!fits) {
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[1].text, "The export could not be written (system error 206).");
            EXPECT_EQ(boxes[1].caption, "Export");
            EXPECT_TRUE(Snapshot(site).empty());
        } else {
            EXPECT_EQ(boxes.size(), 1u);
            const std::string page = site + "\\chemistry\\" + Page("OKAFOR, ada", "S01");
            EXPECT_EQ(page.size(), longestPath);
            EXPECT_NE(ReadText(page).find("Progress Report"), std::string::npos) << page;
        }
        RemoveTree(site);
    }
    EXPECT_EQ(gClassModified, 0u);
}

// A class the report left out for its other school year is left out of the site as well:
// no folder of its own (where its pages would show a term of another length under the
// report's term), and none of its students named.
TEST_F(MultipleClassWebTest, AClassTheReportLeftOutGetsNoFolder)
{
    std::vector<uint8_t> chemistry = ReadFileBytes(PathOf("03.tbk"));
    ASSERT_EQ(DecodeClassFile(window_, chemistry.data(), chemistry.size()), 0);
    ASSERT_NE(gClassHeader.lastTermIndex, LAYOUT_ONE_TERM);
    gClassHeader.lastTermIndex = LAYOUT_ONE_TERM;
    gClassHeader.displayFlags &= 0x00FF;
    CopyStringSafe(gStudents[0].id, "#/!");
    ClassFileSinkToMemory changed;
    ASSERT_TRUE(EncodeClassFile(&changed));
    WriteFileBytes(PathOf("one term.tbk"), changed.data);
    gClassModified = 0;

    ChooseFiles({"01.tbk", "one term.tbk"});
    ASSERT_EQ(gMultiReportOptions.classesMerged, 1);
    ASSERT_EQ(gMultiReportOptions.termMismatchShown, 1u);
    const std::string site = std::string(CLASS_OUTPUT_DIR) + "\\left_out_site";
    RemoveTree(site);
    Export(site);
    const auto& boxes = TestPlatform().messageBoxes;
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.size(), 1u) << boxes[0].text;
    EXPECT_NE(boxes.back().text.find("include student names"), std::string::npos);
    EXPECT_FALSE(ReadText(site + "\\biology\\index.htm").empty());
    EXPECT_EQ(GetFileAttributesA((site + "\\chemistry").c_str()), INVALID_FILE_ATTRIBUTES);
    // The tables hold the class the export read last, and its name and path are that class's,
    // not those of the class left out, the last listed.
    EXPECT_STREQ(gClassHeader.subject, "Biology");
    EXPECT_STREQ(gClassFileTitle, "01.tbk");
    EXPECT_EQ(CompareNoCase(gClassPath, PathOf("01.tbk").c_str()), 0) << gClassPath;
    EXPECT_EQ(gClassModified, 0u);
    RemoveTree(site);
}

// The students whose ID code gives no page are named before anything is asked, each with his
// class, as the single-class export names them; when every ID gives a page nothing is shown
// (EachClassGetsItsFolderAndEachLinkItsStudentsPage).
TEST_F(MultipleClassWebTest, StudentsWhoseIdGivesNoPageAreNamedFirst)
{
    // The art class with Eve Abernathy's ID made one of no page-name character.
    std::vector<uint8_t> art = ReadFileBytes(PathOf("02.tbk"));
    ASSERT_EQ(DecodeClassFile(window_, art.data(), art.size()), 0);
    int eve = -1;
    for (int s = 0; s < CountStudents(); s++) {
        if (strcmp(gStudents[s].name, "Eve Abernathy") == 0)
            eve = s;
    }
    ASSERT_GE(eve, 0);
    CopyStringSafe(gStudents[eve].id, "#/!");
    ClassFileSinkToMemory changed;
    ASSERT_TRUE(EncodeClassFile(&changed));
    WriteFileBytes(PathOf("no page.tbk"), changed.data);
    gClassModified = 0;

    ChooseFiles({"01.tbk", "no page.tbk", "03.tbk"});
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string site = std::string(temp) + "tallowbrook no page site " +
                             std::to_string(GetCurrentProcessId());
    RemoveTree(site);
    Export(site, {ANSWER_OK});
    const auto& boxes = TestPlatform().messageBoxes;
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, std::string(NO_PAGE_FOR_ID_IN_CLASSES) + "\r\nEve Abernathy (art)");
    EXPECT_EQ(boxes[0].caption, "Export to Web");
    EXPECT_EQ(boxes[0].flags, MSGBOX_ICONINFORMATION);
    EXPECT_EQ(boxes[1].caption, "Export to Web");
    EXPECT_NE(boxes[1].text.find("include student names"), std::string::npos);
    // The site is written all the same, without a page for her in art.
    EXPECT_FALSE(ReadText(site + "\\art\\index.htm").empty());
    EXPECT_NE(ReadText(site + "\\biology\\" + Page("Abernathy, Eve", "S05"))
                  .find("Progress Report"),
              std::string::npos);
    RemoveTree(site);
}

// Two classes protected by different passwords: the report reads each twice and the export
// twice more, yet each password is asked once in the report and once in the export (the
// password last typed alone would ask each again at every reading); every class gets its
// folder and every link its page.
TEST_F(MultipleClassWebTest, EachPasswordIsAskedOnceInTheReportAndOnceInTheExport)
{
    WriteProtectedClasses();
    ChooseFiles({"alpha.tbk", "02.tbk", "beta.tbk"});
    EXPECT_EQ(gTyped.asked, (std::vector<std::string>{"alpha.tbk", "beta.tbk"}));
    ASSERT_EQ(gMultiReportOptions.classesMerged, 3);
    ASSERT_EQ(gMergedStudentCount, PRINTOUT_STUDENTS);

    gTyped.asked.clear();
    const std::string site = TempSite("tallowbrook protected site");
    Export(site);
    EXPECT_EQ(gTyped.asked, (std::vector<std::string>{"alpha.tbk", "beta.tbk"}));
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    EXPECT_NE(TestPlatform().messageBoxes[0].text.find("include student names"),
              std::string::npos);
    for (const char* folder : {"biology", "art", "chemistry"})
        EXPECT_FALSE(ReadText(site + "\\" + folder + "\\index.htm").empty()) << folder;
    const MergedStudent* ada = Merged("Okafor, Ada");
    ASSERT_NE(ada, nullptr);
    const std::string index = ReadText(site + "\\" + Page(ada->name, ada->id));
    for (const std::string& link :
         {"biology/" + Page("Okafor, Ada", "S01"), "chemistry/" + Page("OKAFOR, ada", "S01")})
        EXPECT_NE(index.find("<a href=\"" + link + "\">"), std::string::npos) << link << index;
    EXPECT_STREQ(gClassFileTitle, "beta.tbk");
    RemoveTree(site);
}

// A cancel at the second class's password prompt stops the export before anything else is
// asked or written: no question, no folder chosen, nothing in the site's folder; the tables
// hold no class that a path may name. The cancel does not outlast its export: the next one
// asks the password again and writes the whole site.
TEST_F(MultipleClassWebTest, ACancelledPasswordStopsTheExportBeforeAnythingIsWritten)
{
    WriteProtectedClasses();
    ChooseFiles({"alpha.tbk", "02.tbk", "beta.tbk"});
    ASSERT_EQ(gMultiReportOptions.classesMerged, 3);
    const std::string site = TempSite("tallowbrook cancelled site");
    CreateDirectoryA(site.c_str(), nullptr);
    gTyped.asked.clear();
    gTyped.cancelAt = 1;
    TestPlatform().messageBoxes.clear();
    TestUiSeams().folderAnswers.push_back(site);
    Command(IDM_EXPORT_WEB);
    EXPECT_EQ(gTyped.asked, (std::vector<std::string>{"alpha.tbk", "beta.tbk"}));
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    EXPECT_TRUE(TestUiSeams().folderBrowserCalls.empty());
    EXPECT_TRUE(Snapshot(site).empty());
    EXPECT_STREQ(gClassPath, "");
    EXPECT_STREQ(gClassFileTitle, "Untitled.tbk");
    EXPECT_EQ(gClassModified, 0u);
    TestUiSeams().folderAnswers.clear();

    // Alpha's password, typed last, opens its class unasked, as it always does.
    gTyped.asked.clear();
    gTyped.cancelAt = -1;
    Export(site);
    EXPECT_EQ(gTyped.asked, (std::vector<std::string>{"beta.tbk"}));
    for (const char* folder : {"biology", "art", "chemistry"})
        EXPECT_FALSE(ReadText(site + "\\" + folder + "\\index.htm").empty()) << folder;
    RemoveTree(site);
    ExpectPrintoutFilesUnchanged();
}

// Two students whose pages would have one name stop the export before anything is asked or
// written, with a message naming both: two students of the report (Pat O'Brien and Pat
// OBrien, both 5005, whom the report keeps apart), or two of one class written after the
// report was made.
TEST_F(MultipleClassWebTest, APageNameClashStopsTheExportBeforeAnythingIsWritten)
{
    struct Case {
        const char* what;
        bool afterReport;
        const char* first;
        const char* second;
    };
    const Case CASES[] = {
        {"two students of the report", false, "O'Brien, Pat", "OBrien, Pat"},
        {"two students of one class, after the report", true, "Lind, Bo", "Lind, Bo!"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        WriteChangedClass("01.tbk", "pat 1.tbk", [&] {
            if (!c.afterReport)
                AddStudent(c.first, "5005");
        });
        WriteChangedClass("03.tbk", "pat 3.tbk", [&] {
            if (!c.afterReport)
                AddStudent(c.second, "5005");
        });
        NewClass(window_);
        ChooseFiles({"pat 1.tbk", "pat 3.tbk"});
        ASSERT_EQ(gMultiReportOptions.classesMerged, 2);
        if (c.afterReport) {
            WriteChangedClass("03.tbk", "pat 3.tbk", [&] {
                AddStudent(c.first, "7");
                AddStudent(c.second, "7");
            });
        }
        const std::string site = TempSite("tallowbrook clash site");
        CreateDirectoryA(site.c_str(), nullptr);
        TestPlatform().messageBoxes.clear();
        TestUiSeams().folderAnswers.push_back(site);
        Command(IDM_EXPORT_WEB);
        const auto& boxes = TestPlatform().messageBoxes;
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.find("The web site was not written"), 0u) << boxes[0].text;
        EXPECT_NE(boxes[0].text.find(std::string("\"") + c.first + "\""), std::string::npos);
        EXPECT_NE(boxes[0].text.find(std::string("\"") + c.second + "\""), std::string::npos);
        EXPECT_EQ(boxes[0].caption, "Export to Web");
        EXPECT_EQ(boxes[0].flags, MSGBOX_ICONSTOP);
        EXPECT_TRUE(TestUiSeams().folderBrowserCalls.empty());
        EXPECT_TRUE(Snapshot(site).empty());
        TestUiSeams().folderAnswers.clear();
        RemoveTree(site);
    }
    ExpectPrintoutFilesUnchanged();
}
