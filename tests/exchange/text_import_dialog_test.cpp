// File > Import through the real window with the IMPORT dialog driven for real: what it
// shows, its refusals, the open-file dialog it leads to, and the import of the chosen file.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/exchange/text_import.h"
#include "app/model/document_names.h"
#include "app/exchange/text_import_dialog_win32.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"
#include "app/resources/resource.h"
#include "app/ui/cell_editor.h"
#include "app/ui/undo.h"
#include "app/window_base/window_services.h"
#include "tests/exchange/import_classes.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/dialog_driver.h"
#include "tests/ui/fake_ui_seams.h"
#include "tests/ui/window_test.h"

namespace {

const int OPTION_BOXES[] = {IDC_IMPORT_IDS,         IDC_IMPORT_NAMES,
                            IDC_IMPORT_COMMENTS,    IDC_IMPORT_EMAIL,
                            IDC_IMPORT_DATES,       IDC_IMPORT_ASSIGNMENT_NAMES,
                            IDC_IMPORT_CATEGORIES,  IDC_IMPORT_POINTS,
                            IDC_IMPORT_SCORES,      IDC_IMPORT_ATTENDANCE};

class ImportDialogTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CreateWindowUnderTest();
        CopyStringSafe(gStudents[0].id, "1001");
        CopyStringSafe(gStudents[0].name, "Adams, Ann");
        gClassModified = 0;
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        gClassModified = 0;
    }

    void Import() { SendMessageA(window_, WM_COMMAND, IDM_IMPORT, 0); }

    // File > Import of the file at path with only the boxes given checked, in the format
    // given.
    void ImportFile(const std::string& path, std::vector<int> boxes, uint32_t format)
    {
        TestUiSeams().fileDialogAnswers.push_back(path);
        RunDialogScript([&] { Import(); }, {[&boxes, format](HWND dialog) {
                            CheckOnly(dialog, boxes);
                            SendMessageA(GetDlgItem(dialog, IDC_IMPORT_FORMAT), CB_SETCURSEL,
                                         format, 0);
                            ClickButton(dialog, IDOK);
                        }});
    }

    void ImportCommaSeparated(const std::string& path, std::vector<int> boxes)
    {
        ImportFile(path, boxes, IMPORT_COMMA_SEPARATED);
    }

    // Checks exactly the boxes given.
    static void CheckOnly(HWND dialog, std::vector<int> boxes)
    {
        for (int box : OPTION_BOXES) {
            bool wanted = false;
            for (int b : boxes)
                wanted = wanted || b == box;
            if (IsChecked(dialog, box) != wanted)
                ClickButton(dialog, box);
        }
    }

    static std::string WriteImportFile(const char* name, const std::string& bytes)
    {
        char folder[MAX_PATH];
        GetTempPathA(sizeof folder, folder);
        std::string path = std::string(folder) + name;
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                  nullptr);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        return path;
    }
};

// Save As of the class for the import_window_check test, which reads it back with
// tests/tools/classfile.py.
void SaveClassForCheck(HWND window, const char* name)
{
    const std::string saved = std::string(IMPORT_WINDOW_OUTPUT) + "\\" + name;
    TestUiSeams().fileDialogAnswers.push_back(saved);
    SendMessageA(window, WM_COMMAND, IDM_SAVE_AS, 0);
    EXPECT_EQ(std::string(gClassPath), saved);
    EXPECT_EQ(gClassModified, 0u);
}

// The one summary the import showed.
std::string ImportSummary()
{
    const std::vector<FakePlatform::MessageBoxCall>& boxes = TestPlatform().messageBoxes;
    EXPECT_EQ(boxes.size(), 1u);
    if (boxes.empty())
        return "";
    EXPECT_EQ(boxes[0].caption, "Import");
    EXPECT_EQ(boxes[0].flags, MSGBOX_ICONINFORMATION);
    return boxes[0].text;
}

TEST_F(ImportDialogTest, RefusesChoicesThatCannotGoTogether)
{
    struct Case {
        std::vector<int> boxes;
        const char* refusal;
    } const cases[] = {
        {{IDC_IMPORT_ATTENDANCE, IDC_IMPORT_DATES},
         "Cannot import attendance codes and assignments at the same time."},
        {{IDC_IMPORT_ATTENDANCE, IDC_IMPORT_EMAIL, IDC_IMPORT_NAMES},
         "Cannot import email addresses and attendance codes at the same time."},
        {{IDC_IMPORT_EMAIL, IDC_IMPORT_SCORES},
         "Cannot import email addresses and assignments at the same time."},
        {{IDC_IMPORT_SCORES, IDC_IMPORT_NAMES},
         "Scores cannot be imported unless assignments are also imported."},
        {{}, "Cannot import because nothing has been selected."},
    };
    std::vector<DialogStep> steps;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        steps.push_back([&cases, i](HWND dialog) {
            if (i > 0) {
                ASSERT_EQ(TestPlatform().messageBoxes.size(), i);
                const FakePlatform::MessageBoxCall& box = TestPlatform().messageBoxes[i - 1];
                EXPECT_EQ(box.text, cases[i - 1].refusal);
                EXPECT_EQ(box.caption, "Import");
                EXPECT_EQ(box.flags, MSGBOX_ICONSTOP);
                EXPECT_EQ(box.owner, dialog);
            }
            CheckOnly(dialog, cases[i].boxes);
            ClickButton(dialog, IDOK);
        });
    }
    steps.push_back([&](HWND dialog) {
        ASSERT_EQ(TestPlatform().messageBoxes.size(), 5u);
        EXPECT_EQ(TestPlatform().messageBoxes[4].text, cases[4].refusal);
        ClickButton(dialog, IDCANCEL);
    });
    RunDialogScript([&] { Import(); }, steps);
    EXPECT_EQ(TestUiSeams().fileDialogs, 0) << "Cancel ends the command";
    EXPECT_EQ(gImportStudentNames, 1u) << "nothing refused is kept";
    EXPECT_EQ(gImportScores, 0u);
    EXPECT_EQ(gClassModified, 0u);
}

TEST_F(ImportDialogTest, ImportsTheChosenFileWithTheChosenParts)
{
    const std::string path =
        WriteImportFile("tb-import.csv", "1001,\"Adams, Ann\",\"Works hard, asks \"\"why\"\"\"\r\n"
                                   "2001,\"Baker, Ben\",New\r\n");
    char documents[sizeof gDocumentsFolder];
    CopyStringSafe(documents, gDocumentsFolder);
    TestUiSeams().fileDialogAnswers.push_back(path);
    RunDialogScript([&] { Import(); },
                    {[](HWND dialog) {
                        EXPECT_EQ(WindowText(dialog), "Import");
                        for (int box : OPTION_BOXES)
                            EXPECT_EQ(IsChecked(dialog, box), box == IDC_IMPORT_NAMES) << box;
                        HWND format = GetDlgItem(dialog, IDC_IMPORT_FORMAT);
                        ASSERT_EQ(SendMessageA(format, CB_GETCOUNT, 0, 0), 2);
                        EXPECT_EQ(SendMessageA(format, CB_GETCURSEL, 0, 0), 0);
                        EXPECT_EQ(WindowText(format), "Import tab delimited text");
                        char entry[64];
                        SendMessageA(format, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(entry));
                        EXPECT_STREQ(entry, "Import comma separated values");
                        EXPECT_EQ(WindowText(GetDlgItem(dialog, IDOK)), "Import");
                        CheckOnly(dialog, {IDC_IMPORT_IDS, IDC_IMPORT_NAMES, IDC_IMPORT_COMMENTS});
                        SendMessageA(format, CB_SETCURSEL, 1, 0);
                        ClickButton(dialog, IDOK);
                    }});

    ASSERT_EQ(TestUiSeams().fileDialogCalls.size(), 1u);
    const FakeUiSeams::FileDialogCall& call = TestUiSeams().fileDialogCalls[0];
    EXPECT_FALSE(call.save);
    EXPECT_EQ(call.structSize, OLD_OPEN_FILE_NAME_SIZE);
    EXPECT_EQ(call.owner, window_);
    EXPECT_EQ(call.filter, "Text files (*.txt)|*.txt|CSV files (*.csv)|*.csv|All files (*.*)|*.*|");
    EXPECT_EQ(call.flags & OFN_FILEMUSTEXIST, static_cast<DWORD>(OFN_FILEMUSTEXIST));
    EXPECT_EQ(call.defaultExtension, "txt");
    EXPECT_EQ(call.initialFolder, documents);
    EXPECT_EQ(call.fileSize, 256u);
    EXPECT_EQ(call.titleSize, 64u);
    EXPECT_EQ(gImportFileDialog.nFilterIndex, 2u) << "the filter of the chosen format";
    EXPECT_STREQ(gDocumentsFolder, "") << "later dialogs start where this one ended";

    EXPECT_EQ(gImportFormat, IMPORT_COMMA_SEPARATED);
    EXPECT_EQ(gImportComments, 1u);
    ASSERT_EQ(CountStudents(), 2);
    EXPECT_STREQ(gStudentComments[0][gCurrentTerm], "Works hard, asks \"why\"");
    EXPECT_STREQ(gStudents[1].id, "2001");
    EXPECT_STREQ(gStudentComments[1][gCurrentTerm], "New");
    EXPECT_EQ(gClassModified, 1u);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    DeleteFileA(path.c_str());
}

// A quote that is never closed ends with its line: the rows after it are imported each as
// its own student. The class is saved for the import_window_check test.
TEST_F(ImportDialogTest, AStrayQuoteLosesNoRows)
{
    const std::string path = WriteImportFile(
        "tb-stray-quote.csv", "1,\"Smith, Jo,ok\r\n2,Lee,Quiet\r\n3,Kim,Kind\r\n4,Day,Tall\r\n");
    ImportCommaSeparated(path, {IDC_IMPORT_IDS, IDC_IMPORT_NAMES, IDC_IMPORT_COMMENTS});
    DeleteFileA(path.c_str());
    ASSERT_EQ(CountStudents(), 5);
    const char* const imported[4][3] = {{"1", "Smith, Jo,ok", ""},
                                        {"2", "Lee", "Quiet"},
                                        {"3", "Kim", "Kind"},
                                        {"4", "Day", "Tall"}};
    for (int i = 0; i < 4; i++) {
        EXPECT_STREQ(gStudents[i + 1].id, imported[i][0]);
        EXPECT_STREQ(gStudents[i + 1].name, imported[i][1]);
        EXPECT_STREQ(gStudentComments[i + 1][gCurrentTerm], imported[i][2]);
    }
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    SaveClassForCheck(window_, "stray_quote.tbk");
}

// A column of dashes meaning "missing" is no column of scores: each dash is refused as any
// other invalid score, left blank and named in the summary, never full credit. Header dates
// without a year, imported on 14 December into the second quarter, lie in the January to
// come, inside the quarter.
TEST_F(ImportDialogTest, DashesAreRefusedScoresAndDatesLieInTheSchoolYear)
{
    TestPlatform().SetNow(2026, 12, 14);
    SendMessageA(window_, WM_COMMAND, IDM_TERM_1 + 1, 0);
    ASSERT_EQ(gCurrentTerm, 1);
    const std::string path = WriteImportFile("tb-dashes.csv", ",,1/15,1/20\r\n"
                                                              ",,Quiz,Lab\r\n"
                                                              ",,10,10\r\n"
                                                              "1001,\"Adams, Ann\",-,9\r\n"
                                                              "1002,\"Baker, Ben\",-,-\r\n");
    ImportCommaSeparated(path, {IDC_IMPORT_IDS, IDC_IMPORT_NAMES, IDC_IMPORT_DATES,
                                IDC_IMPORT_ASSIGNMENT_NAMES, IDC_IMPORT_POINTS,
                                IDC_IMPORT_SCORES});
    DeleteFileA(path.c_str());
    ASSERT_STREQ(gAssignments[1][0].name, "Quiz");
    ASSERT_STREQ(gAssignments[1][1].name, "Lab");
    EXPECT_EQ(gAssignmentDates[1][0], Noon(2027, 1, 15));
    EXPECT_EQ(gAssignmentDates[1][1], Noon(2027, 1, 20));
    ASSERT_STREQ(gStudents[1].name, "Baker, Ben");
    EXPECT_EQ(gScores[0][1][0], SCORE_EMPTY);
    EXPECT_EQ(gScores[0][1][1], 90);
    EXPECT_EQ(gScores[1][1][0], SCORE_EMPTY);
    EXPECT_EQ(gScores[1][1][1], SCORE_EMPTY);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    EXPECT_EQ(TestPlatform().messageBoxes[0].text,
              "One or more invalid scores were imported. These were\nleft blank.");
}

// A date as the class shows it, for readable failures.
std::string ShownDate(Date1904 date)
{
    char text[32] = "";
    FormatDate(date, text, sizeof text);
    return text;
}

// A date without its year read by each of its readers (the date cell of the gradebook, the
// dates row of an import's header, an imported attendance pair) on the days around 1 July
// and 1 January, in a class of two semesters of the year under way (1 September 2026 to 30
// June 2027) and in one set up for the next (1 September 2027 to 30 June 2028): it lies in
// the class's school year, in the semester holding it, so the cell gives no warning and the
// attendance is kept.
TEST_F(ImportDialogTest, EveryReaderPutsADateWithoutAYearInTheClassSchoolYear)
{
    struct Case {
        int startYear;   // the year of the class's first September
        int todayYear, todayMonth, todayDay;
        const char* text;
        int year, month, day;
    } const cases[] = {
        {2026, 2027, 6, 30, "6/25", 2027, 6, 25},  {2026, 2027, 7, 1, "6/25", 2027, 6, 25},
        {2026, 2027, 6, 15, "12/5", 2026, 12, 5},  {2026, 2027, 7, 1, "9/8", 2026, 9, 8},
        {2026, 2026, 12, 31, "1/15", 2027, 1, 15}, {2026, 2027, 1, 1, "12/5", 2026, 12, 5},
        {2027, 2027, 6, 15, "12/5", 2027, 12, 5},  {2027, 2027, 6, 30, "1/15", 2028, 1, 15},
        {2027, 2027, 7, 1, "6/25", 2028, 6, 25},   {2027, 2026, 12, 31, "9/8", 2027, 9, 8},
        {2027, 2027, 1, 1, "6/25", 2028, 6, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" in the class of " +
                     std::to_string(c.startYear) + ", typed on " + std::to_string(c.todayYear) +
                     "-" + std::to_string(c.todayMonth) + "-" + std::to_string(c.todayDay));
        TestPlatform().SetNow(c.todayYear, c.todayMonth, c.todayDay);
        gClassModified = 0;
        SendMessageA(window_, WM_COMMAND, IDM_NEW, 0);
        CopyStringSafe(gStudents[0].id, "1001");
        CopyStringSafe(gStudents[0].name, "Adams, Ann");
        gClassHeader.lastTermIndex = LAYOUT_SEMESTERS;
        gTermDates[0] = {Noon(c.startYear, 9, 1), Noon(c.startYear + 1, 1, 22)};
        gTermDates[1] = {Noon(c.startYear + 1, 1, 25), Noon(c.startYear + 1, 6, 30)};
        const Date1904 expected = Noon(c.year, c.month, c.day);
        const int term = expected < gTermDates[1].start ? 0 : 1;
        SendMessageA(window_, WM_COMMAND, IDM_TERM_1 + term, 0);
        ASSERT_EQ(gCurrentTerm, term);
        TestPlatform().messageBoxes.clear();

        std::string path = WriteImportFile(
            "tb-yearless-header.csv",
            std::string(",,") + c.text + "\r\n,,Quiz\r\n1001,\"Adams, Ann\"\r\n");
        ImportCommaSeparated(path, {IDC_IMPORT_IDS, IDC_IMPORT_NAMES, IDC_IMPORT_DATES,
                                    IDC_IMPORT_ASSIGNMENT_NAMES});
        DeleteFileA(path.c_str());
        ASSERT_STREQ(gAssignments[term][0].name, "Quiz");
        EXPECT_EQ(ShownDate(gAssignmentDates[term][0]), ShownDate(expected)) << "the header";

        ASSERT_EQ(BeginEditAssignmentDate(window_, 1), 0);
        SetWindowTextA(gCellEdit.editorWindow, c.text);
        ASSERT_EQ(CommitCellEdit(window_, END_STORE), 0);
        EXPECT_EQ(ShownDate(gAssignmentDates[term][1]), ShownDate(expected)) << "the cell";
        EXPECT_TRUE(TestPlatform().messageBoxes.empty()) << "the cell";

        path = WriteImportFile("tb-yearless-attendance.csv",
                               std::string("1001,\"Adams, Ann\",") + c.text + ",Ab\r\n");
        ImportCommaSeparated(path, {IDC_IMPORT_IDS, IDC_IMPORT_NAMES, IDC_IMPORT_ATTENDANCE});
        DeleteFileA(path.c_str());
        const uint32_t day = (expected - gTermDates[0].start) / SECONDS_PER_DAY;
        EXPECT_EQ(gAttendance[0][day], 0) << "the attendance pair";
        int marked = 0;
        for (uint8_t code : gAttendance[0])
            marked += code != 0xFF;
        EXPECT_EQ(marked, 1) << "the attendance pair";
        EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    }
    gClassModified = 0;
}

// An import takes no undo step and leaves none behind: the step taken before it would put
// back the row that the import has just written. The class is saved for the
// import_window_check test.
TEST_F(ImportDialogTest, UndoAfterAnImportPutsNothingBack)
{
    ASSERT_EQ(BeginEditStudentName(window_, 0), 0);
    SetWindowTextA(gCellEdit.editorWindow, "Adams, Annie");
    ASSERT_EQ(CommitCellEdit(window_, END_STORE), 0);
    ASSERT_EQ(gUndo.kind, UNDO_EDIT_STUDENT);

    const std::string path = WriteImportFile(
        "tb-import-undo.csv", "1001,\"Adams, Annie\",Imported note\r\n2001,Baker,Second\r\n");
    ImportCommaSeparated(path, {IDC_IMPORT_IDS, IDC_IMPORT_NAMES, IDC_IMPORT_COMMENTS});
    DeleteFileA(path.c_str());
    ASSERT_STREQ(gStudentComments[0][gCurrentTerm], "Imported note");
    EXPECT_EQ(gUndo.kind, UNDO_NONE);

    SendMessageA(window_, WM_COMMAND, IDM_UNDO, 0);
    EXPECT_STREQ(gStudents[0].name, "Adams, Annie");
    EXPECT_STREQ(gStudentComments[0][gCurrentTerm], "Imported note");
    EXPECT_STREQ(gStudents[1].name, "Baker");
    EXPECT_STREQ(gStudentComments[1][gCurrentTerm], "Second");
    SaveClassForCheck(window_, "undo_after_import.tbk");
}

// A roster row with an ID and no name, between two new students, opens no slot: every
// student stays in the class's list, and the summary names the row left out.
TEST_F(ImportDialogTest, ARowWithoutANameOpensNoSlot)
{
    const std::string path = WriteImportFile("tb-nameless.csv", "2001,\"Dunn, Di\",First\r\n"
                                                                "2002,,No name\r\n"
                                                                "2003,\"Evans, Ed\",Third\r\n");
    ImportCommaSeparated(path, {IDC_IMPORT_IDS, IDC_IMPORT_NAMES, IDC_IMPORT_COMMENTS});
    DeleteFileA(path.c_str());
    ASSERT_EQ(CountStudents(), 3);
    EXPECT_STREQ(gStudents[1].name, "Dunn, Di");
    EXPECT_STREQ(gStudents[2].name, "Evans, Ed");
    EXPECT_STREQ(gStudentComments[2][gCurrentTerm], "Third");
    EXPECT_EQ(ImportSummary(), "These rows match no student and have no name to add one\n"
                               "under, so they were not imported: row 2.\n\n");
    SaveClassForCheck(window_, "nameless_row.tbk");
}

// Rows scoring 9 and 3 for a name two students of the class share go to neither of them;
// two new rows of one name are two students, each with its own score.
TEST_F(ImportDialogTest, AScoreNeverGoesToAnotherStudentOfTheName)
{
    CopyStringSafe(gStudents[1].name, "Smith, John");
    CopyStringSafe(gStudents[2].name, "John Smith");
    const std::string path = WriteImportFile("tb-same-names.csv", ",Quiz\r\n"
                                                                  ",10\r\n"
                                                                  "\"Smith, John\",9\r\n"
                                                                  "\"Smith, John\",3\r\n"
                                                                  "\"Lee, Al\",8\r\n"
                                                                  "\"Lee, Al\",4\r\n");
    ImportCommaSeparated(path, {IDC_IMPORT_NAMES, IDC_IMPORT_ASSIGNMENT_NAMES,
                                IDC_IMPORT_POINTS, IDC_IMPORT_SCORES});
    DeleteFileA(path.c_str());
    ASSERT_EQ(CountStudents(), 5);
    const ScoreValue scores[5] = {SCORE_EMPTY, SCORE_EMPTY, SCORE_EMPTY, 80, 40};
    for (int s = 0; s < 5; s++)
        EXPECT_EQ(gScores[s][gCurrentTerm][0], scores[s]) << s;
    EXPECT_STREQ(gStudents[4].name, "Lee, Al");
    EXPECT_EQ(ImportSummary(),
              "These rows fit more than one student, so they were not\n"
              "imported: rows 3 and 4.\n\n"
              "These rows have the name of a student that an earlier row\n"
              "added, so each was added as a new student: row 6.\n\n");
    SaveClassForCheck(window_, "same_names.tbk");
}

// An import of IDs with addresses whose file holds an ID the class lacks: the row is left
// out, and the student typed next into the first empty row has no ID and no addresses of
// another family.
TEST_F(ImportDialogTest, AnUnknownIdLeavesTheNextRowEmptyForTheStudentTyped)
{
    const std::string path =
        WriteImportFile("tb-ids-email.csv", "1001,ann@example.org,\r\n"
                                            "9999,other@example.org,family@example.org\r\n");
    ImportCommaSeparated(path, {IDC_IMPORT_IDS, IDC_IMPORT_EMAIL});
    DeleteFileA(path.c_str());
    EXPECT_EQ(CountStudents(), 1);
    EXPECT_STREQ(gStudentEmails[0].recipients, "ann@example.org");
    EXPECT_EQ(ImportSummary(), "These rows match no student and have no name to add one\n"
                               "under, so they were not imported: row 2.\n\n");

    ASSERT_EQ(BeginEditStudentName(window_, 1), 0);
    SetWindowTextA(gCellEdit.editorWindow, "Baker, Ben");
    ASSERT_EQ(CommitCellEdit(window_, END_STORE), 0);
    ASSERT_EQ(CountStudents(), 2);
    EXPECT_STREQ(gStudents[1].id, "");
    EXPECT_STREQ(gStudentEmails[1].recipients, "");
    EXPECT_STREQ(gStudentEmails[1].blindCopies, "");
    SaveClassForCheck(window_, "typed_after_ids.tbk");
}

// An attendance file of one row a mark, as attendance programs export it, with a blank line
// and a row with neither ID nor name among its rows: every mark that overwrites no earlier
// row's is imported, for a student of the class and for one the file adds; the empty row and
// the row that would change an earlier row's mark are left out and named, and the rows after
// them are read. The class is saved for the import_window_check test.
TEST_F(ImportDialogTest, AnAttendanceFileOfARowAMarkImportsEveryMark)
{
    const Date1904 start = gTermDates[gCurrentTerm].start;
    auto day = [start](int k) { return ShownDate(start + k * SECONDS_PER_DAY); };
    const std::string path = WriteImportFile(
        "tb-attendance-rows.csv", "1001,\"Adams, Ann\"," + day(0) + ",Ab\r\n"
                                  "\r\n"
                                  "1001,\"Adams, Ann\"," + day(1) + ",T\r\n"
                                  ",," + day(2) + ",Ab\r\n"
                                  "2001,\"Baker, Bo\"," + day(0) + ",Ab\r\n"
                                  "2001,\"Baker, Bo\"," + day(2) + ",Ex\r\n"
                                  "1001,\"Adams, Ann\"," + day(0) + ",T\r\n");
    ImportCommaSeparated(path, {IDC_IMPORT_IDS, IDC_IMPORT_NAMES, IDC_IMPORT_ATTENDANCE});
    DeleteFileA(path.c_str());
    ASSERT_EQ(CountStudents(), 2);
    EXPECT_STREQ(gStudents[1].name, "Baker, Bo");
    const uint32_t first = (start - gTermDates[0].start) / SECONDS_PER_DAY;
    const uint8_t marks[2][4] = {{0, 2, ATTENDANCE_NONE, ATTENDANCE_NONE},
                                 {0, ATTENDANCE_NONE, 1, ATTENDANCE_NONE}};
    for (int s = 0; s < 2; s++) {
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(gAttendance[s][first + k], marks[s][k]) << s << " " << k;
    }
    EXPECT_EQ(ImportSummary(), "These rows have neither an ID nor a name, so they were not\n"
                               "imported: row 4.\n\n"
                               "These rows would overwrite what an earlier row imported for\n"
                               "the same student, so they were not imported: row 7.\n\n");
    SaveClassForCheck(window_, "attendance_rows.tbk");
}

// The program's own tab export of comments alone, and of dates and codes alone, for a class
// whose second student has neither: a line for every student, an empty one for him. Each is
// imported back through File > Import over other comments and without the marks: every
// student gets his own again, those after the empty line too, and nothing is said. The class
// is saved for the import_window_check test.
TEST_F(ImportDialogTest, AnExportInStudentOrderImportsBackOntoEachStudent)
{
    const int term = gCurrentTerm;
    const Date1904 start = gTermDates[term].start;
    const uint32_t first = (start - gTermDates[0].start) / SECONDS_PER_DAY;
    auto day = [start](int k) { return ShownDate(start + k * SECONDS_PER_DAY); };
    const char* const NAMES[] = {"Adams, Ann", "Baker, Bo", "Cole, Cy", "Diaz, Di"};
    const char* const COMMENTS[] = {"Works hard.", "", "Must revise.", "Excellent."};
    for (int s = 0; s < 4; s++) {
        CopyStringSafe(gStudents[s].name, NAMES[s]);
        CopyStringSafe(gStudentComments[s][term], COMMENTS[s]);
        if (s != 1) {
            gAttendance[s][first + s] = 0;
            gAttendance[s][first + s + 1] = 2;
        }
    }
    struct Case {
        const char* file;
        int exportBox;
        int importBox;
        std::string bytes;
    } const cases[] = {
        {"tb-comments-export.txt", IDC_EXPORT_COMMENTS, IDC_IMPORT_COMMENTS,
         "Works hard.\r\n\r\nMust revise.\r\nExcellent.\r\n"},
        {"tb-codes-export.txt", IDC_EXPORT_CODES, IDC_IMPORT_ATTENDANCE,
         day(0) + "\tAb\t" + day(1) + "\tT\r\n\r\n" + day(2) + "\tAb\t" + day(3) + "\tT\r\n" +
             day(3) + "\tAb\t" + day(4) + "\tT\r\n"},
    };
    std::string paths[2];
    for (int i = 0; i < 2; i++) {
        char folder[MAX_PATH];
        GetTempPathA(sizeof folder, folder);
        paths[i] = std::string(folder) + cases[i].file;
        TestUiSeams().fileDialogAnswers.push_back(paths[i]);
        const int box = cases[i].exportBox;
        RunDialogScript([&] { SendMessageA(window_, WM_COMMAND, IDM_EXPORT_TEXT, 0); },
                        {[box](HWND dialog) {
                            const int boxes[] = {IDC_EXPORT_NAMES, IDC_EXPORT_COMMENTS,
                                                 IDC_EXPORT_CODES};
                            for (int b : boxes) {
                                if (IsChecked(dialog, b) != (b == box))
                                    ClickButton(dialog, b);
                            }
                            ClickButton(dialog, IDOK);
                        }});
    }
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    for (int s = 0; s < 4; s++) {
        CopyStringSafe(gStudentComments[s][term], "stale");
        memset(gAttendance[s], ATTENDANCE_NONE, sizeof gAttendance[s]);
    }
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(cases[i].file);
        HANDLE file = CreateFileA(paths[i].c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                  nullptr);
        char bytes[512];
        DWORD read = 0;
        ReadFile(file, bytes, sizeof bytes, &read, nullptr);
        CloseHandle(file);
        EXPECT_EQ(std::string(bytes, read), cases[i].bytes);
        ImportFile(paths[i], {cases[i].importBox}, IMPORT_TAB_DELIMITED);
        DeleteFileA(paths[i].c_str());
    }
    EXPECT_TRUE(TestPlatform().messageBoxes.empty()) << "nothing to say";
    ASSERT_EQ(CountStudents(), 4);
    const uint8_t marks[4][5] = {{0, 2, ATTENDANCE_NONE, ATTENDANCE_NONE, ATTENDANCE_NONE},
                                 {ATTENDANCE_NONE, ATTENDANCE_NONE, ATTENDANCE_NONE,
                                  ATTENDANCE_NONE, ATTENDANCE_NONE},
                                 {ATTENDANCE_NONE, ATTENDANCE_NONE, 0, 2, ATTENDANCE_NONE},
                                 {ATTENDANCE_NONE, ATTENDANCE_NONE, ATTENDANCE_NONE, 0, 2}};
    for (int s = 0; s < 4; s++) {
        EXPECT_STREQ(gStudentComments[s][term], COMMENTS[s]) << s;
        for (int k = 0; k < 5; k++)
            EXPECT_EQ(gAttendance[s][first + k], marks[s][k]) << s << " " << k;
    }
    SaveClassForCheck(window_, "student_order_exports.tbk");
}

// A roster without IDs that lists one new name twice makes one student, and the summary names
// the second row, read as the student of the first. The class is saved for the
// import_window_check test.
TEST_F(ImportDialogTest, ARosterRepeatingANewNameSaysItMadeOneStudent)
{
    const std::string path = WriteImportFile("tb-repeated-name.txt", "Smith, John\r\n"
                                                                     "Lee, Al\r\n"
                                                                     "Smith, John\r\n");
    ImportFile(path, {IDC_IMPORT_NAMES}, IMPORT_TAB_DELIMITED);
    DeleteFileA(path.c_str());
    ASSERT_EQ(CountStudents(), 3);
    EXPECT_STREQ(gStudents[1].name, "Smith, John");
    EXPECT_STREQ(gStudents[2].name, "Lee, Al");
    EXPECT_EQ(ImportSummary(), "These rows name the same student as an earlier row and add\n"
                               "nothing, so they were read as that one student: row 3.\n\n");
    SaveClassForCheck(window_, "repeated_name.tbk");
}

// A blank line where the Points possible row stands, in a file of LF line ends: the import
// reads it as a points row that sets nothing, as it always did, and says so, naming the
// line, so the teacher learns that "Points possible" became a student. The same file without
// the blank line gives the points and no message. Both classes are saved for the
// import_window_check test.
TEST_F(ImportDialogTest, ABlankLineWhereAHeaderRowStandsIsNamed)
{
    const std::string header = "Student\tQuiz A\tQuiz B\n";
    const std::string rest = "Points possible\t10\t20\nEvans, Eve\t9\t18\n";
    const std::vector<int> boxes = {IDC_IMPORT_NAMES, IDC_IMPORT_ASSIGNMENT_NAMES,
                                    IDC_IMPORT_POINTS, IDC_IMPORT_SCORES};
    const std::string path = WriteImportFile("tb-blank-header.txt", header + "\n" + rest);
    ImportFile(path, boxes, IMPORT_TAB_DELIMITED);
    DeleteFileA(path.c_str());
    const int term = gCurrentTerm;
    EXPECT_EQ(ImportSummary(),
              "These header rows are blank, so they were read as header rows\n"
              "that set nothing; a header row below one of them was read as\n"
              "the row after it, a student row after the last: row 2.\n\n");
    ASSERT_EQ(CountStudents(), 3);
    EXPECT_STREQ(gStudents[1].name, "Points possible");
    EXPECT_EQ(gAssignments[term][0].pointsPossible, 0);
    SaveClassForCheck(window_, "blank_header_row.tbk");

    SendMessageA(window_, WM_COMMAND, IDM_NEW, 0);
    CopyStringSafe(gStudents[0].id, "1001");
    CopyStringSafe(gStudents[0].name, "Adams, Ann");
    TestPlatform().messageBoxes.clear();
    const std::string control = WriteImportFile("tb-header-rows.txt", header + rest);
    ImportFile(control, boxes, IMPORT_TAB_DELIMITED);
    DeleteFileA(control.c_str());
    EXPECT_TRUE(TestPlatform().messageBoxes.empty()) << "nothing to say";
    ASSERT_EQ(CountStudents(), 2);
    EXPECT_EQ(gAssignments[gCurrentTerm][1].pointsPossible, 20);
    SaveClassForCheck(window_, "header_rows.tbk");
}

// A roster without IDs that names one student twice, the later row with a comment, and then
// with addresses, reads the rows as that one student and names each later row; two names of
// one family are two students without a word. The class is saved for the
// import_window_check test.
TEST_F(ImportDialogTest, ARepeatedNameThatAddsACommentOrAddressesIsNamed)
{
    const std::string ADDS = "These rows name the same student as an earlier row, so the\n"
                             "comment or addresses they add went to that one student: row 2.\n\n";
    const std::string names = WriteImportFile("tb-two-names.txt", "Smith, Jane\t\r\n"
                                                                  "Smith, John\tKind.\r\n");
    ImportFile(names, {IDC_IMPORT_NAMES, IDC_IMPORT_COMMENTS}, IMPORT_TAB_DELIMITED);
    DeleteFileA(names.c_str());
    EXPECT_TRUE(TestPlatform().messageBoxes.empty()) << "two names, two students";
    ASSERT_EQ(CountStudents(), 3);

    const std::string comment = WriteImportFile("tb-repeated-comment.txt", "Lee, Al\t\r\n"
                                                                          "Lee, Al\tGood.\r\n");
    ImportFile(comment, {IDC_IMPORT_NAMES, IDC_IMPORT_COMMENTS}, IMPORT_TAB_DELIMITED);
    DeleteFileA(comment.c_str());
    EXPECT_EQ(ImportSummary(), ADDS);
    TestPlatform().messageBoxes.clear();

    const std::string addresses = WriteImportFile("tb-repeated-addresses.txt",
                                                  "Lee, Al\ta@x.org\t\r\n"
                                                  "Lee, Al\t\tb@x.org\r\n");
    ImportFile(addresses, {IDC_IMPORT_NAMES, IDC_IMPORT_EMAIL}, IMPORT_TAB_DELIMITED);
    DeleteFileA(addresses.c_str());
    EXPECT_EQ(ImportSummary(), ADDS);
    ASSERT_EQ(CountStudents(), 4);
    EXPECT_STREQ(gStudents[3].name, "Lee, Al");
    SaveClassForCheck(window_, "repeated_name_texts.tbk");
}

// A new category of the file leaves alone an unnamed category that scores are still graded
// under: it takes a free slot, so no student's grade moves, and the summary's weight of 1
// is the new category's. The import takes no undo step: Undo after it changes nothing.
// Both classes are saved for the check, which compares them.
TEST_F(ImportDialogTest, ANewCategoryLeavesTheGradesOfAnUnnamedOneAlone)
{
    const int term = gCurrentTerm;
    SetUpUnnamedCategoryClass(term, true);
    const Category* categories = gCategorySets[term].categories;
    const int32_t before[2] = {GetTermGrade(term, 0), GetTermGrade(term, 1)};
    SaveClassForCheck(window_, "category_before.tbk");

    const std::string path = WriteImportFile("tb-category.csv", "Essay\r\nLabs\r\n");
    ImportCommaSeparated(path, {IDC_IMPORT_ASSIGNMENT_NAMES, IDC_IMPORT_CATEGORIES});
    DeleteFileA(path.c_str());
    EXPECT_EQ(gAssignments[term][4].category, 3);
    EXPECT_STREQ(categories[3].name, "Labs");
    EXPECT_EQ(categories[2].weight, 40);
    EXPECT_EQ(categories[2].dropCount, 1);
    EXPECT_EQ(GetTermGrade(term, 0), before[0]);
    EXPECT_EQ(GetTermGrade(term, 1), before[1]);
    EXPECT_EQ(ImportSummary(), "One or more new categories were imported. These were\n"
                               "added to the class with a category weight of 1.\n\n");

    SendMessageA(window_, WM_COMMAND, IDM_UNDO, 0);
    EXPECT_STREQ(categories[3].name, "Labs");
    EXPECT_STREQ(gAssignments[term][4].name, "Essay");
    EXPECT_EQ(GetTermGrade(term, 0), before[0]);
    SaveClassForCheck(window_, "category_after.tbk");
}

TEST_F(ImportDialogTest, HelpPopsUpForItsControls)
{
    HWND box = nullptr;
    TestUiSeams().helpCalls.clear();   // the window's own start of HTML Help
    RunDialogScript([&] { Import(); },
                    {[&box](HWND dialog) {
                        box = AskHelpOver(dialog, IDC_IMPORT_SCORES);
                        ClickButton(dialog, IDCANCEL);
                    }});
    const auto& calls = TestUiSeams().helpCalls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].caller, box);
    ExpectHelpTopics(calls[0].data, {{141, 420}, {142, 421}, {144, 423}, {143, 422},
                                     {146, 424}, {147, 425}, {148, 426}, {149, 427},
                                     {150, 428}, {152, 429}, {153, 430}, {1, 431}, {2, 432},
                                     {0, 0}});
}

}  // namespace
