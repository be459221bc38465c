// The export commands through the real window, their dialogs driven for real: EXPORT's boxes
// by term layout, its refusals, a selected column limiting the file; TeacherWeb; the report
// file's default name; Export to Web's single page and site, with the folder browser, dialog
// FOLDERS, an existing folder and the registry value "Path".
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/exchange/exchange_services_win32.h"
#include "app/exchange/page_names.h"
#include "app/exchange/text_export.h"
#include "app/exchange/text_export_win32.h"
#include "app/exchange/web_export_win32.h"
#include "app/exchange/web_site.h"
#include "app/model/class_tables.h"
#include "app/model/document_names.h"
#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/resources/resource.h"
#include "app/ui/selection.h"
#include "tests/common/scratch_folder_win32.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/dialog_driver.h"
#include "tests/ui/fake_ui_seams.h"
#include "tests/ui/window_test.h"

namespace {

// Every file the tests read or write sits in the EXPORT_WINDOW_OUTPUT folder: "limited.csv"
// becomes that folder, a backslash, then "limited.csv".
std::string OutputPath(const std::string& name)
{
    return std::string(EXPORT_WINDOW_OUTPUT) + "\\" + name;
}

// Returns the whole file. A file that cannot be opened yields the text "(missing)", so tests
// assert that a file exists with EXPECT_NE against that text.
std::string ReadFileBytes(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "(missing)";
    std::string bytes;
    char buffer[4096];
    DWORD count = 0;
    // Reads in 4096-byte chunks. The loop ends when ReadFile fails or reports zero bytes, which is
    // the end of the file.
    while (ReadFile(file, buffer, sizeof buffer, &count, nullptr) && count > 0)
        bytes.append(buffer, count);
    CloseHandle(file);
    return bytes;
}

// CREATE_ALWAYS replaces any earlier file of that name. The ASSERT macros in this void helper
// return from the helper only, so the calling test goes on after a failure here.
void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << path;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    // Checks the byte count, since WriteFile may report success after writing fewer bytes than
    // were asked.
    ASSERT_EQ(bytes.size(), written) << path;
}

// Removes the stored web folder ("Path") under PROGRAM_KEY of the current user. If the key cannot
// be opened there is nothing to remove, and nothing is reported.
void DeleteWebPathValue()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, PROGRAM_KEY, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, WEB_PATH_VALUE);
        RegCloseKey(key);
    }
}

// The raw bytes of "Path", or "(none)".
std::string WebPathBytes()
{
    // Returns exactly the byte count the registry reports, so a stored terminator stays in the
    // string, as the check after the site export needs. A value too big for the 600-byte buffer
    // fails the query and also yields "(none)".
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, PROGRAM_KEY, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return "(none)";
    char data[600] = {};
    DWORD size = sizeof data;
    DWORD type = 0;
    LONG result = RegQueryValueExA(key, WEB_PATH_VALUE, nullptr, &type,
                                   reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? std::string(data, size) : "(none)";
}

// Each test gets a real window and a fresh three-student class. The stored "Path" is removed, and
// the view, selection and export globals are reset, so no test sees another test's choices.
class ExportWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CreateWindowUnderTest();
        // Cleared before building the class, so a folder stored by an earlier test cannot be
        // proposed to this one.
        DeleteWebPathValue();
        BuildClass();
        gViewMode = VIEW_GRADEBOOK;
        gSelectedAssignment = -1;
        gSelectedStudent = -1;
        // Export choices and the documents folder are globals that dialogs store into, so they are
        // reset for every test.
        ResetExportSelection();
        gDocumentsFolder[0] = 0;
    }

    void TearDown() override
    {
        // Cleared again at the end, so the test registry value does not outlive the run.
        DeleteWebPathValue();
        gSelectedAssignment = -1;
        WindowTest::TearDown();
    }

    // Three students (one without an ID), three named assignments of quarter 2 and letters.
    static void BuildClass()
    {
        // The quarters layout with current term index 1 puts the work in gAssignments[1]. Score 50
        // + 10a + s is written out in tenths: Lee (s = 1) on Quiz (a = 1) has 61, which the
        // exports show as 6.1.
        ResetToNewClass();
        gClassHeader.lastTermIndex = LAYOUT_QUARTERS;
        SetDefaultTermNames(LAYOUT_QUARTERS);
        gCurrentTerm = 1;
        gClassHeader.displayFlags = DISPLAY_SHOW_LETTERS;
        CopyStringSafe(gClassHeader.subject, "Grade 7 Science");
        CopyStringSafe(gClassFileTitle, "Science 7.tbk");
        const char* const NAMES[] = {"Smith, Anna", "Lee, Sam", "Nobody, Ann"};
        const char* const IDS[] = {"1001", "1003", ""};
        for (int s = 0; s < 3; s++) {
            CopyStringSafe(gStudents[s].name, NAMES[s]);
            CopyStringSafe(gStudents[s].id, IDS[s]);
        }
        const char* const WORK[] = {"HW 1", "Quiz", "Lab"};
        for (int a = 0; a < 3; a++) {
            CopyStringSafe(gAssignments[1][a].name, WORK[a]);
            gAssignments[1][a].category = 0;
            gAssignments[1][a].pointsPossible = 10;
            for (int s = 0; s < 3; s++)
                gScores[s][1][a] = static_cast<ScoreValue>(50 + 10 * a + s);
        }
        // Runs after every score is set, so the exports see the recounted results of these scores.
        RecountScoresAndGrades();
    }

    // The save-file dialog of the export chooses this file of the output folder.
    static void AnswerSaveDialog(const std::string& name)
    {
        // The fake save dialog takes answers from this queue, one per dialog shown, and returns
        // the full path inside the output folder.
        TestUiSeams().fileDialogAnswers.push_back(OutputPath(name));
    }

    void Command(int id) { SendMessageA(window_, WM_COMMAND, id, 0); }
};

// One layout and current term, the title the term-percents box must show, and the boxes that must
// be both disabled and unchecked for that case.
struct LayoutCase {
    int layout;
    int term;
    const char* termPercents;
    std::vector<int> disabled;
};

TEST_F(ExportWindowTest, BoxesAreTitledAndDisabledByTheTermLayout)
{
    // Each row is one layout and term. For example, quarters at term index 2 disable semester
    // percents and year grades, while term index 3 disables only exam grades.
    const LayoutCase CASES[] = {
        {LAYOUT_ONE_TERM, 0, "Term percents",
         {IDC_EXPORT_EXAM_PERCENTS, IDC_EXPORT_EXAM_GRADES, IDC_EXPORT_SEMESTER_PERCENTS,
          IDC_EXPORT_SEMESTER_GRADES, IDC_EXPORT_YEAR_PERCENTS, IDC_EXPORT_YEAR_GRADES}},
        {LAYOUT_SEMESTERS, 1, "Semester percents",
         {IDC_EXPORT_EXAM_PERCENTS, IDC_EXPORT_SEMESTER_PERCENTS, IDC_EXPORT_SEMESTER_GRADES}},
        {LAYOUT_TRIMESTERS, 0, "Trimester percents",
         {IDC_EXPORT_SEMESTER_PERCENTS, IDC_EXPORT_YEAR_PERCENTS}},
        {LAYOUT_QUARTERS, 2, "Quarter percents",
         {IDC_EXPORT_SEMESTER_PERCENTS, IDC_EXPORT_YEAR_GRADES}},
        {LAYOUT_QUARTERS, 3, "Quarter percents", {IDC_EXPORT_EXAM_GRADES}},
        {LAYOUT_SIX_TERMS, 4, "Term percents", {IDC_EXPORT_SEMESTER_GRADES}},
    };
    for (const LayoutCase& c : CASES) {
        SCOPED_TRACE(c.termPercents + std::string(" term ") + std::to_string(c.term));
        gClassHeader.lastTermIndex = static_cast<int16_t>(c.layout);
        gCurrentTerm = static_cast<int16_t>(c.term);
        // Every stored choice is set on first. A box that still shows unchecked therefore proves
        // the dialog turned it off for the layout, not that it loaded a stored false.
        memset(&gExportSelection, 0xFF, sizeof gExportSelection);
        // The script answers the one dialog ExportToText opens. Cancel ends it before any file is
        // asked for.
        RunDialogScript([&] { ExportToText(window_); },
                        {[&](HWND dialog) {
                             EXPECT_EQ(c.termPercents,
                                       WindowText(GetDlgItem(dialog, IDC_EXPORT_TERM_PERCENTS)));
                             for (int id : c.disabled) {
                                 EXPECT_FALSE(IsEnabled(dialog, id)) << id;
                                 EXPECT_FALSE(IsChecked(dialog, id)) << id;
                             }
                             // Term grades stay available and checked in every layout.
                             EXPECT_TRUE(IsEnabled(dialog, IDC_EXPORT_TERM_GRADES));
                             EXPECT_TRUE(IsChecked(dialog, IDC_EXPORT_TERM_GRADES));
                             ClickButton(dialog, IDCANCEL);
                         }});
    }
    // Across all six cancelled dialogs, the save-file dialog was never shown.
    EXPECT_EQ(0, TestUiSeams().fileDialogs);
}

// The boxes to click, whether letter grades are shown, and the refusal text expected when OK is
// pressed.
struct RefusalCase {
    std::vector<int> boxes;
    bool letters;
    const char* message;
};

TEST_F(ExportWindowTest, RefusalsKeepTheDialogOpenWithItsChoices)
{
    const RefusalCase CASES[] = {
        {{IDC_EXPORT_TERM_GRADES}, false,
         "Grades cannot be exported because there are no grades defined."},
        {{IDC_EXPORT_CODES, IDC_EXPORT_POINTS}, true,
         "Cannot export scores or assignments and attendance codes at the same time."},
        {{IDC_EXPORT_EMAILS, IDC_EXPORT_SCORES}, true,
         "Cannot export email addresses and scores or assignments at the same time."},
        {{IDC_EXPORT_EMAILS, IDC_EXPORT_CODES}, true,
         "Cannot export email addresses and attendance codes at the same time."},
        {{}, true, "Cannot export because nothing has been selected."},
    };
    // With every stored choice off, each click below turns its box on. The last case clicks
    // nothing, so it meets the "nothing has been selected" refusal.
    memset(&gExportSelection, 0, sizeof gExportSelection);
    for (const RefusalCase& c : CASES) {
        // Cleared for each case, so messageBoxes holds only this case's refusal.
        TestPlatform().Reset();
        // The first case turns letters off, so asking for term grades finds no grades defined. The
        // other cases keep letters on, so only their box combinations are refused.
        gClassHeader.displayFlags = c.letters ? DISPLAY_SHOW_LETTERS : 0;
        RunDialogScript([&] { ExportToText(window_); },
                        {[&](HWND dialog) {
                             for (int id : c.boxes)
                                 ClickButton(dialog, id);
                             ClickButton(dialog, IDOK);
                             ASSERT_EQ(1u, TestPlatform().messageBoxes.size()) << c.message;
                             EXPECT_EQ(c.message, TestPlatform().messageBoxes[0].text);
                             EXPECT_EQ("Export", TestPlatform().messageBoxes[0].caption);
                             EXPECT_EQ(MSGBOX_ICONSTOP, TestPlatform().messageBoxes[0].flags);
                             // After the refusal the dialog is still open, and the boxes clicked
                             // are still checked.
                             for (int id : c.boxes)
                                 EXPECT_TRUE(IsChecked(dialog, id)) << id;
                             ClickButton(dialog, IDCANCEL);
                         }});
    }
    // All cases end in Cancel, so a refused OK must not have stored any choice: the global stays
    // all zero.
    ExportSelection none = {};
    EXPECT_EQ(0, memcmp(&none, &gExportSelection, sizeof none)) << "nothing stored";
    EXPECT_EQ(0, TestUiSeams().fileDialogs);
}

TEST_F(ExportWindowTest, SelectedColumnLimitsTheCsvFile)
{
    // Assignment index 1 is "Quiz". With it selected, only that column is exported.
    gSelectedAssignment = 1;
    AnswerSaveDialog("limited.csv");
    RunDialogScript([&] { ExportToText(window_); },
                    {[](HWND dialog) {
                         ClickButton(dialog, IDC_EXPORT_ASSIGNMENT_NAMES);
                         ClickButton(dialog, IDC_EXPORT_SCORES);
                         // Format index 2 of the list is the one whose save filter is CSV, as the
                         // filter check below confirms.
                         SendDlgItemMessageA(dialog, IDC_EXPORT_FORMAT, CB_SETCURSEL, 2, 0);
                         ClickButton(dialog, IDOK);
                     }});
    ASSERT_EQ(1u, TestUiSeams().fileDialogCalls.size());
    const FakeUiSeams::FileDialogCall& call = TestUiSeams().fileDialogCalls[0];
    // The proposed name is the class file title "Science 7.tbk" with its extension swapped for
    // ".csv".
    EXPECT_EQ("Science 7.csv", call.file);
    EXPECT_EQ("CSV Files (*.csv)|*.csv|", call.filter);
    EXPECT_EQ(static_cast<DWORD>(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY), call.flags);
    // A header row with an empty first cell, then one row per student. Names holding commas are
    // quoted, and the scores 60, 61 and 62 are written as 6, 6.1 and 6.2.
    EXPECT_EQ(",Quiz\r\n\"Smith, Anna\",6\r\n\"Lee, Sam\",6.1\r\n\"Nobody, Ann\",6.2\r\n",
              ReadFileBytes(OutputPath("limited.csv")));
    EXPECT_EQ(1, gSelectedAssignment) << "the export keeps the selection";
}

TEST_F(ExportWindowTest, TeacherWebFileLeavesOutStudentsWithoutIds)
{
    // No dialog script is needed: this export goes straight to its one message box and the save
    // dialog.
    AnswerSaveDialog("teacherweb.txt");
    ExportToTeacherWeb(window_);
    ASSERT_EQ(1u, TestPlatform().messageBoxes.size());
    EXPECT_EQ("Export to Teacher Web", TestPlatform().messageBoxes[0].caption);
    ASSERT_EQ(1u, TestUiSeams().fileDialogCalls.size());
    // The proposed name is the file title with ".txt".
    EXPECT_EQ("Science 7.txt", TestUiSeams().fileDialogCalls[0].file);
    std::string file = ReadFileBytes(OutputPath("teacherweb.txt"));
    // The header row begins with two tabs, one each for the name and ID columns, before the
    // assignment names.
    EXPECT_NE(std::string::npos, file.find("\t\tHW 1\tQuiz\tLab\r\n")) << file;
    // Lee's row gives name, ID, then HW 1, Quiz and Lab as 5.1, 6.1 and 7.1.
    EXPECT_NE(std::string::npos, file.find("Lee, Sam\t1003\t5.1\t6.1\t7.1\t")) << file;
    // "Nobody, Ann" has an empty ID, so she is left out entirely.
    EXPECT_EQ(std::string::npos, file.find("Nobody")) << file;
    // This export leaves the stored name-then-ID choice of the text export off.
    EXPECT_EQ(0u, gExportSelection.studentIdAfterName);
}

TEST_F(ExportWindowTest, ReportFileIsNamedAfterTheStudent)
{
    // The report is saved from the student scores view, for student 0, "Smith, Anna".
    gViewMode = VIEW_STUDENT_SCORES;
    AnswerSaveDialog("report.html");
    SaveReportAsHtml(window_, 0);
    ASSERT_EQ(1u, TestUiSeams().fileDialogCalls.size());
    // The name is lower-cased and the comma and blank become one hyphen: "Smith, Anna" becomes
    // "smith-anna".
    EXPECT_EQ("smith-anna.html", TestUiSeams().fileDialogCalls[0].file);
    EXPECT_EQ("html files (*.html)|*.html|", TestUiSeams().fileDialogCalls[0].filter);
    EXPECT_NE(std::string::npos, ReadFileBytes(OutputPath("report.html")).find("Smith, Anna"));
}

TEST_F(ExportWindowTest, SinglePageListsStudentsWithIds)
{
    AnswerSaveDialog("single.html");
    RunDialogScript([&] { ExportToWeb(window_); },
                    {[](HWND dialog) {
                         // Site is the preselected choice, so the click switches to the single
                         // page.
                         EXPECT_TRUE(IsChecked(dialog, IDC_WEBSITE_SITE));
                         ClickButton(dialog, IDC_WEBSITE_SINGLE_PAGE);
                         ClickButton(dialog, IDOK);
                     }});
    ASSERT_EQ(1u, TestPlatform().messageBoxes.size());
    EXPECT_EQ("Export to Web", TestPlatform().messageBoxes[0].caption);
    // The name comes from the file title "Science 7", not from the subject "Grade 7 Science":
    // lower-cased, with the blank turned into a hyphen.
    EXPECT_EQ("science-7.html", TestUiSeams().fileDialogCalls.at(0).file);
    std::string page = ReadFileBytes(OutputPath("single.html"));
    // Lee's ID appears on the page. Nobody has no ID and is not listed.
    EXPECT_NE(std::string::npos, page.find("1003")) << page;
    EXPECT_EQ(std::string::npos, page.find("Nobody")) << page;
}

TEST_F(ExportWindowTest, SiteGoesIntoTheBrowsedFolderWhichPathRemembers)
{
    // With this flag set, the folder is chosen through the system folder browser instead of dialog
    // FOLDERS.
    gUseNewFolderBrowser = 1;
    std::string folder = OutputPath("browsed-site");
    CreateDirectoryA(folder.c_str(), nullptr);
    TestUiSeams().folderAnswers.push_back(folder);
    // The two queued answers are used in order by the two message boxes the export shows.
    TestPlatform().QueueAnswer(ANSWER_OK);   // the students without an ID
    TestPlatform().QueueAnswer(ANSWER_NO);   // no names on the pages
    RunDialogScript([&] { ExportToWeb(window_); },
                    {[](HWND dialog) { ClickButton(dialog, IDOK); }});
    ASSERT_EQ(1u, TestUiSeams().folderBrowserCalls.size());
    EXPECT_EQ(static_cast<UINT>(BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE),
              TestUiSeams().folderBrowserCalls[0].flags);
    // The stored value is the folder path plus one NUL, which is the size WebPathBytes returns.
    EXPECT_EQ(folder + std::string(1, '\0'), WebPathBytes()) << "stored with its terminator";
    // The five fixed files of a site, all written into the browsed folder.
    for (const char* name : {"robots.txt", "style.css", "index.htm", "index.html", "default.html"})
        EXPECT_NE("(missing)", ReadFileBytes(folder + "\\" + name)) << name;
    char page[STUDENT_PAGE_NAME_SIZE];
    // The page file name is derived from the salt, the student's name and ID. A return of 0 means
    // a name was made, so the test can find Lee's page.
    ASSERT_EQ(0, MakeStudentPageName(nullptr, gStudentPageSalt, "Lee, Sam", "1003", page,
                                     sizeof page));
    std::string sam = ReadFileBytes(folder + "\\" + page);
    EXPECT_NE(std::string::npos, sam.find("Progress Report")) << sam;
    // Answering No to names leaves the name off the page, though the page is still made.
    EXPECT_EQ(std::string::npos, sam.find("Lee, Sam")) << "names left out as answered";

    // The next export proposes the stored folder.
    TestUiSeams().folderAnswers.push_back("");
    TestPlatform().QueueAnswer(ANSWER_OK);
    TestPlatform().QueueAnswer(ANSWER_NO);
    RunDialogScript([&] { ExportToWeb(window_); },
                    {[](HWND dialog) { ClickButton(dialog, IDOK); }});
    ASSERT_EQ(2u, TestUiSeams().folderBrowserCalls.size());
    // The second browse is opened on the folder that the first export stored in "Path".
    EXPECT_EQ(folder, TestUiSeams().folderBrowserCalls[1].preselected);
}

// A folder the browser chose that holds a page of its own (a web root, Documents): the
// question names what it holds; No leaves the folder byte for byte as it was, nothing of the
// site in it; Yes puts the site there.
TEST_F(ExportWindowTest, FolderWithItsOwnIndexPageIsAskedAboutFirst)
{
    gUseNewFolderBrowser = 1;
    std::string folder = OutputPath("own-web-root");
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string own = "<html><body>The school's own home page</body></html>\r\n";
    const std::string notes = "not part of any web site";
    // Any site files left by an earlier run are removed, so the folder starts with only the two
    // files written next.
    for (const char* name : {"index.html", "robots.txt", "style.css", "index.htm",
                             "default.html"})
        DeleteFileA((folder + "\\" + name).c_str());
    WriteFileBytes(folder + "\\index.html", own);
    WriteFileBytes(folder + "\\notes.txt", notes);
    // Lists every entry the search returns as "name=contents". Comparing two listings shows
    // whether anything was added, removed or changed.
    auto listing = [&] {
        std::string all;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return all;
        do
            all += std::string(found.cFileName) + "=" +
                   ReadFileBytes(folder + "\\" + found.cFileName) + "\n";
        while (FindNextFileA(search, &found));
        FindClose(search);
        return all;
    };
    const std::string before = listing();

    // The same export runs twice: No to the replace question first, then Yes. The question is the
    // third message box, after the two queued answers.
    for (int answer : {ANSWER_NO, ANSWER_YES}) {
        TestPlatform().Reset();
        TestUiSeams().folderAnswers.push_back(folder);
        TestPlatform().QueueAnswer(ANSWER_OK);   // the students without an ID
        TestPlatform().QueueAnswer(ANSWER_NO);   // no names on the pages
        TestPlatform().QueueAnswer(answer);
        RunDialogScript([&] { ExportToWeb(window_); },
                        {[](HWND dialog) { ClickButton(dialog, IDOK); }});
        const auto& boxes = TestPlatform().messageBoxes;
        ASSERT_EQ(3u, boxes.size());
        // Of the five site files, only index.html already exists, so it alone is named.
        EXPECT_EQ("The folder \"" + folder + "\" already holds files that this web site would "
                  "replace: index.html.\r\nDo you want to replace them?",
                  boxes[2].text);
        EXPECT_EQ("Export to Web Site", boxes[2].caption);
        EXPECT_EQ(MSGBOX_YESNO | MSGBOX_ICONEXCLAMATION, boxes[2].flags);
        if (answer == ANSWER_NO) {
            // After No, the listing is identical: nothing was written, replaced or left behind.
            EXPECT_EQ(before, listing());
        }
    }
    // After Yes, the school's index.html is replaced and the rest of the site is written, but
    // notes.txt, which is not a site file, is kept.
    EXPECT_NE(own, ReadFileBytes(folder + "\\index.html"));
    EXPECT_NE("(missing)", ReadFileBytes(folder + "\\index.htm"));
    EXPECT_EQ(notes, ReadFileBytes(folder + "\\notes.txt"));
}

// The warning before the choice names the students whose ID code names no page, beside
// saying that some have no ID.
TEST_F(ExportWindowTest, WarningNamesTheStudentsWhoGetNoPage)
{
    // Lee gets an ID code that names no page, while Nobody still has no ID, so the warning must
    // cover both.
    CopyStringSafe(gStudents[1].id, "\xC9\xC9#");
    // The warning comes before the dialog, so Cancel is enough to see it.
    RunDialogScript([&] { ExportToWeb(window_); },
                    {[](HWND dialog) { ClickButton(dialog, IDCANCEL); }});
    ASSERT_EQ(1u, TestPlatform().messageBoxes.size());
    // The no-ID text, a blank line, then the no-page text, followed by the names of the students
    // without a page, one per line.
    EXPECT_EQ(std::string(NO_ID_FOR_WEB) + "\r\n\r\n" + NO_PAGE_FOR_ID + "\r\nLee, Sam",
              TestPlatform().messageBoxes[0].text);
    EXPECT_EQ("Export to Web", TestPlatform().messageBoxes[0].caption);
    EXPECT_EQ(MSGBOX_ICONINFORMATION, TestPlatform().messageBoxes[0].flags);
}

// A folder typed into dialog FOLDERS in which a student's page would have a longer path than a
// save takes (259 characters less the ".tmp" of the file's twin; a page is named by 64 hex
// digits and ".html") is refused as soon as it is chosen, with the system's message titled
// "Export": the folder is not made and nothing more is asked. A folder a character shorter
// takes the whole site, its pages at the longest path.
TEST_F(ExportWindowTest, AFolderTooLongForTheSitesPagesIsRefusedBeforeAnythingIsMade)
{
    // With this flag clear, the second dialog of the script is FOLDERS.
    gUseNewFolderBrowser = 0;
    const std::string parent = OutputPath("long");
    CreateDirectoryA(parent.c_str(), nullptr);
    // This is 260 - 1 - 4 = 255 characters. The page name is 64 + 5 = 69 characters.
    const size_t longestPath = MAX_PATH - 1 - strlen(".tmp");
    const size_t pageName = 64 + strlen(".html");
    for (bool fits : {false, true}) {
        SCOPED_TRACE(fits ? "at the limit" : "a character past it");
        // When it fits, 255 - 1 - 69 = 185, where the 1 is the backslash before the page. One more
        // character, 186, puts a page path at 256.
        size_t length = longestPath - 1 - pageName + (fits ? 0 : 1);
        // The folder is the parent, a backslash, and enough 'f's to reach the chosen length.
        const std::string folder = parent + "\\" + std::string(length - parent.size() - 1, 'f');
        RemoveScratchFolder(folder);
        DeleteWebPathValue();
        TestPlatform().Reset();
        // An empty system text makes the message fall back to naming the error code, so the text
        // is known exactly.
        TestPlatform().errorTexts[206] = "";
        TestPlatform().QueueAnswer(ANSWER_OK);   // the students without an ID
        TestPlatform().QueueAnswer(ANSWER_NO);   // no names on the pages
        RunDialogScript([&] { ExportToWeb(window_); },
                        {[](HWND dialog) { ClickButton(dialog, IDOK); },
                         [&](HWND dialog) {
                             // The create box starts checked because no "Path" is stored.
                             EXPECT_TRUE(IsChecked(dialog, IDC_FOLDERS_CREATE));
                             TypeInto(dialog, IDC_FOLDERS_PATH, folder.c_str());
                             ClickButton(dialog, IDOK);
                         }});
        const auto& boxes = TestPlatform().messageBoxes;
        if (!fits) {
            ASSERT_EQ(3u, boxes.size());
            EXPECT_EQ("The export could not be written (system error 206).", boxes[2].text);
            EXPECT_EQ("Export", boxes[2].caption);
            EXPECT_EQ(MSGBOX_ICONSTOP, boxes[2].flags);
            // The refusal comes before the folder is made, so nothing exists at that path.
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(folder.c_str()));
            continue;
        }
        // Only the two queued answers were needed. No error or other question came.
        EXPECT_EQ(2u, boxes.size());
        char page[STUDENT_PAGE_NAME_SIZE];
        ASSERT_EQ(0, MakeStudentPageName(nullptr, gStudentPageSalt, "Smith, Anna", "1001", page,
                                         sizeof page));
        const std::string path = folder + "\\" + page;
        // Smith's page sits exactly at the longest path a save allows.
        EXPECT_EQ(longestPath, path.size());
        EXPECT_NE(std::string::npos, ReadFileBytes(path).find("Progress Report"));
        RemoveScratchFolder(folder);
    }
}

TEST_F(ExportWindowTest, FoldersDialogWithAStoredPathAndAFolderThatExists)
{
    gUseNewFolderBrowser = 0;
    std::string parent = OutputPath("folders");
    CreateDirectoryA(parent.c_str(), nullptr);
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, PROGRAM_KEY, 0, nullptr, 0,
                                             KEY_SET_VALUE, nullptr, &key, nullptr));
    // A value stored without its terminator is still read whole.
    RegSetValueExA(key, WEB_PATH_VALUE, 0, REG_SZ, reinterpret_cast<const BYTE*>(parent.c_str()),
                   static_cast<DWORD>(parent.size()));
    RegCloseKey(key);
    std::string site = parent + "\\science-7-web";
    for (int run = 0; run < 2; run++) {
        TestPlatform().Reset();
        // The answers go, in order, to the no-ID notice, the names question, and the folder-exists
        // question. That last one is shown only in the second run, when the folder is already
        // there.
        TestPlatform().QueueAnswer(ANSWER_OK);
        TestPlatform().QueueAnswer(ANSWER_YES);  // names on the pages
        TestPlatform().QueueAnswer(ANSWER_YES);  // the folder exists: use it
        if (run == 1) {
            ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, PROGRAM_KEY, 0, nullptr,
                                                     0, KEY_SET_VALUE, nullptr, &key, nullptr));
            RegSetValueExA(key, WEB_PATH_VALUE, 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(parent.c_str()),
                           static_cast<DWORD>(parent.size() + 1));
            RegCloseKey(key);
        }
        RunDialogScript([&] { ExportToWeb(window_); },
                        {[](HWND dialog) { ClickButton(dialog, IDOK); },
                         [&](HWND dialog) {
                             // With a stored path, the create box starts unchecked.
                             EXPECT_FALSE(IsChecked(dialog, IDC_FOLDERS_CREATE));
                             EXPECT_EQ(parent, WindowText(GetDlgItem(dialog, IDC_FOLDERS_PATH)));
                             // Checking create appends "\science-7-web", built from the file
                             // title, to the folder shown.
                             ClickButton(dialog, IDC_FOLDERS_CREATE);
                             EXPECT_EQ(site, WindowText(GetDlgItem(dialog, IDC_FOLDERS_PATH)));
                             ClickButton(dialog, IDOK);
                         }});
        // The checked create box is stored as the choice.
        EXPECT_EQ(1u, gCreateWebFolder);
        EXPECT_NE("(missing)", ReadFileBytes(site + "\\index.htm"));
        // The first run creates the folder, so only the second run meets it existing and asks a
        // third question.
        size_t boxes = run == 0 ? 2u : 3u;
        ASSERT_EQ(boxes, TestPlatform().messageBoxes.size());
        if (run == 1) {
            // The question names only the last part of the path.
            EXPECT_EQ("The folder \"science-7-web\" already exists. Do you want to save your web "
                      "site in this folder?",
                      TestPlatform().messageBoxes[2].text);
            EXPECT_EQ("Export to Web Site", TestPlatform().messageBoxes[2].caption);
        }
    }
    char page[STUDENT_PAGE_NAME_SIZE];
    ASSERT_EQ(0, MakeStudentPageName(nullptr, gStudentPageSalt, "Smith, Anna", "1001", page,
                                     sizeof page));
    // Names were answered Yes, so Smith's page carries the name.
    EXPECT_NE(std::string::npos, ReadFileBytes(site + "\\" + page).find("Smith, Anna"));
}

}  // namespace
