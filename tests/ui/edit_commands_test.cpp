// Cut, Copy, Paste, Delete, Fill Down and Fill Across from the Edit menu on the real window
// with tests/fixtures/algebra_period2.tbk, the rows and columns selected by clicks and
// carried over the real clipboard: the rows and columns each command leaves against the
// expected order, Undo back to the class byte for byte, the messages, and the fills' edges.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/platform.h"
#include "app/model/text_utils.h"
#include "app/model/transfer_records.h"
#include "app/resources/resource.h"
#include "app/ui/clipboard.h"
#include "app/ui/seating_chart.h"
#include "app/ui/selection.h"
#include "app/ui/undo.h"
#include "tests/model/class_pattern.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/class_fixture.h"
#include "tests/ui/pointer_fixture.h"

namespace {

const int EMPTY = -1;   // an empty slot in an expected order

class EditCommandsTest : public PointerTest {
protected:
    // What slots 0 to count - 1 held before the command, in the order given (EMPTY: a slot
    // left empty).
    std::vector<std::string> Order(const std::vector<std::string>& before,
                                   const std::vector<int>& slots)
    {
        std::vector<std::string> names;
        for (int slot : slots)
            names.push_back(slot == EMPTY ? "" : before[slot]);
        return names;
    }

    // The class tables. An unnamed slot keeps the score count it last had (the grade engine
    // reads the counts of named slots only): those counts are left out of the comparison.
    ClassSnapshot Snapshot()
    {
        for (int t = 0; t < MAX_TERMS; t++) {
            for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
                if (gAssignments[t][a].name[0] == 0)
                    gAssignmentScoreCounts[t][a] = 0;
            }
        }
        return TakeClassSnapshot();
    }

    void ExpectUnchanged(const ClassSnapshot& before, const std::string& what)
    {
        EXPECT_EQ(DescribeDifference(before, Snapshot()), "") << what;
    }

    std::vector<FakePlatform::MessageBoxCall>& Messages() { return TestPlatform().messageBoxes; }
};

struct TransferCase {
    const char* what;
    bool row;           // a row, else a column of the gradebook
    int copiedFirst;    // the slot copied before the command, or -1
    int selected;
    int command;
    std::vector<int> order;   // the slots afterwards, as they were numbered before
    const char* undoText;
};

// The selected row's or column's record as the buffer holds it.
std::vector<uint8_t> PackedRecord(bool row, int slot)
{
    const uint8_t* bytes;
    size_t size;
    if (row) {
        PackStudentRecord(slot);
        bytes = reinterpret_cast<const uint8_t*>(&gStudentTransfer);
        size = sizeof gStudentTransfer;
    } else {
        PackAssignmentRecord(slot);
        bytes = reinterpret_cast<const uint8_t*>(&gAssignmentTransfer);
        size = sizeof gAssignmentTransfer;
    }
    return std::vector<uint8_t>(bytes, bytes + size);
}

TEST_F(EditCommandsTest, TransfersLeaveRowsAndColumnsInTheirExpectedOrderAndUndoGivesThemBack)
{
    const TransferCase cases[] = {
        {"cut row 3", true, -1, 3, IDM_CUT, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
         "Undo cut"},
        {"copy row 3", true, -1, 3, IDM_COPY, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         "Can't Undo"},
        {"paste row 7 onto row 3", true, 7, 3, IDM_PASTE,
         {0, 1, 2, 7, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "Undo paste"},
        {"delete row 3", true, -1, 3, IDM_DELETE, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
         "Undo delete"},
        {"cut column 2", false, -1, 2, IDM_CUT, {0, 1, 3, 4, 5, 6, 7}, "Undo cut"},
        {"copy column 2", false, -1, 2, IDM_COPY, {0, 1, 2, 3, 4, 5, 6}, "Can't Undo"},
        {"paste column 3 onto column 1", false, 3, 1, IDM_PASTE, {0, 3, 1, 2, 3, 4, 5, 6},
         "Undo paste"},
        {"delete column 4", false, -1, 4, IDM_DELETE, {0, 1, 2, 3, EMPTY, 5, 6, 7},
         "Undo delete"},
    };
    for (const TransferCase& c : cases) {
        SCOPED_TRACE(c.what);
        OpenFixtureClass(window_, ALGEBRA_CLASS);
        Messages().clear();
        auto select = [&](int slot) { c.row ? SelectRow(slot) : SelectColumn(slot); };
        auto names = [&](int count) {
            return c.row ? StudentNames(count) : AssignmentNames(count);
        };
        if (c.copiedFirst >= 0) {
            select(c.copiedFirst);
            Command(IDM_COPY);
        }
        ClassSnapshot before = Snapshot();
        std::vector<std::string> slots = names(14);
        std::vector<uint8_t> selected = PackedRecord(c.row, c.selected);
        select(c.selected);
        Command(c.command);

        EXPECT_EQ(names(static_cast<int>(c.order.size())), Order(slots, c.order));
        EXPECT_EQ(UndoMenuText(), std::string(c.undoText) + "\tCtrl+Z");
        EXPECT_TRUE(Messages().empty());
        if (c.command == IDM_CUT || c.command == IDM_COPY) {
            ASSERT_TRUE(c.row ? GetStudentFromClipboard(window_)
                              : GetAssignmentFromClipboard(window_));
            const void* taken = c.row ? static_cast<const void*>(&gStudentTransfer)
                                      : static_cast<const void*>(&gAssignmentTransfer);
            EXPECT_EQ(memcmp(taken, selected.data(), selected.size()), 0);
        }
        if (c.command == IDM_COPY) {
            ExpectUnchanged(before, "after the copy");
            EXPECT_EQ(gClassModified, 0u);
            continue;
        }
        EXPECT_EQ(gClassModified, 1u);
        // The scores of the column now in the selected slot count for the grades.
        if (!c.row) {
            EXPECT_EQ(gAssignmentScoreCounts[0][c.selected], CountAssignmentScores(0, c.selected));
        }
        ClassSnapshot after = Snapshot();
        Command(IDM_UNDO);
        ExpectUnchanged(before, "after Undo");
        Command(IDM_UNDO);
        ExpectUnchanged(after, "after Redo");
    }
}

// Delete takes the row out as Cut does: that student's seat is emptied and every student
// after him keeps his seat under his new slot, through Undo and Redo too. Save As writes the
// class for the ui_kept_classes_check test, which reads its rows and seats back with the
// independent reader.
TEST_F(EditCommandsTest, ADeletedRowTakesItsSeatAndTheOthersKeepTheirs)
{
    const int deleted = 2;
    const SeatingChart before = gSeatingChart;
    SeatingChart expected = before;
    for (auto& row : expected.seat) {
        for (int16_t& seat : row) {
            if (seat == deleted)
                seat = SEAT_EMPTY;
            else if (seat > deleted)
                seat--;
        }
    }
    const std::string next = gStudents[deleted + 1].name;

    SelectRow(deleted);
    SendMessageA(window_, WM_KEYDOWN, VK_DELETE, 1);
    ASSERT_EQ(gStudents[deleted].name, next);
    EXPECT_EQ(memcmp(&gSeatingChart, &expected, sizeof expected), 0);
    Command(IDM_UNDO);
    EXPECT_EQ(memcmp(&gSeatingChart, &before, sizeof before), 0);
    Command(IDM_UNDO);
    EXPECT_EQ(memcmp(&gSeatingChart, &expected, sizeof expected), 0);

    const std::string output = OutputPath("deleted_student.tbk");
    DeleteFileA(output.c_str());
    TestUiSeams().fileDialogAnswers.push_back(output);
    Command(IDM_SAVE_AS);
    EXPECT_EQ(gClassModified, 0u);
}

TEST_F(EditCommandsTest, PasteWarnsOnceAboutScoresThatDoNotFitTheClass)
{
    struct Case {
        ScoreValue score;   // student 7's score in the 10-point Homework 1
        bool warns;
    };
    const Case cases[] = {
        {40, true},    // 4.0: less than half
        {210, true},   // 21.0: more than twice
        {50, false},
        {200, false},
        {static_cast<ScoreValue>(-2), false},    // excused
        {static_cast<ScoreValue>(-20), false},   // a special score
        {static_cast<ScoreValue>(-29), false},   // a letter grade
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        OpenFixtureClass(window_, ALGEBRA_CLASS);
        Messages().clear();
        gScores[7][0][1] = c.score;
        // With a misfit a second one, which warns no second time.
        gScores[7][0][2] = c.warns ? 5 : 100;
        SelectRow(7);
        Command(IDM_COPY);
        SelectRow(3);
        Command(IDM_PASTE);
        EXPECT_STREQ(gStudents[3].name, "Haddad, Omar");
        if (!c.warns) {
            EXPECT_TRUE(Messages().empty());
            continue;
        }
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].text, "This student has scores which do not appear to match one "
                                      "or more assignments in this class.");
        EXPECT_EQ(Messages()[0].caption, "Paste");
        EXPECT_EQ(Messages()[0].flags, MSGBOX_ICONEXCLAMATION);
    }

    // A column whose scores stand in rows without a student warns once: in a row whose name
    // was cleared inside the list the score stays, as the class file keeps that row; past the
    // last student it goes (the test below follows it).
    for (int unnamed : {5, 12}) {
        SCOPED_TRACE(unnamed);
        OpenFixtureClass(window_, ALGEBRA_CLASS);
        Messages().clear();
        SelectColumn(0);
        Command(IDM_COPY);
        ASSERT_GE(static_cast<int16_t>(gScores[unnamed][0][0]), 0);
        gStudents[unnamed].name[0] = 0;
        SelectColumn(5);
        Command(IDM_PASTE);
        EXPECT_STREQ(gAssignments[0][5].name, "Chapter 1 Quiz");
        EXPECT_EQ(gScores[unnamed][0][5], unnamed == 5 ? gScores[unnamed][0][0] : SCORE_EMPTY);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].text,
                  "This assignment has more scores than the number of students in this class.");
        EXPECT_EQ(Messages()[0].caption, "Paste");
    }
}

// The rows past the class's last student hold nothing of the pasted column (score or
// footnote mark).
void ExpectNothingPastTheStudents(int column)
{
    int students = 0;
    for (int s = 0; s < MAX_STUDENTS; s++) {
        if (gStudents[s].name[0] != 0)
            students = s + 1;
    }
    for (int s = students; s < MAX_STUDENTS; s++) {
        EXPECT_EQ(gScores[s][0][column], SCORE_EMPTY) << "row " << s << ", column " << column;
        EXPECT_EQ(gScoreFootnotes[s][0][column], FOOTNOTE_NONE) << "row " << s;
    }
}

// Chapter 1 Quiz copied while the class has 13 students, pasted after the last one was
// deleted: the quiz's score of the deleted row does not stay past the 12 students, so neither
// Undo and Redo of the paste, nor a copy of the column dragged, nor a student pasted above
// gives it back, and a student then typed in (his name clicked in the deleted row goes into
// the first empty one) starts without a quiz score he was never given. Save As writes the
// class for the ui_kept_classes_check test, which reads it back with the independent reader.
TEST_F(EditCommandsTest, APastedColumnLeavesNoScoresPastTheLastStudent)
{
    const int quiz = 0, pasted = 5, deleted = 12;
    ASSERT_EQ(gScores[deleted][0][quiz], 130);
    SelectColumn(quiz);
    Command(IDM_COPY);
    SelectRow(deleted);
    Command(IDM_DELETE);
    ASSERT_EQ(gStudents[deleted].name[0], 0);
    Messages().clear();
    SelectColumn(pasted);
    Command(IDM_PASTE);
    ASSERT_STREQ(gAssignments[0][pasted].name, "Chapter 1 Quiz");
    EXPECT_EQ(Messages().size(), 1u);   // the column came from a larger class
    for (int s = 0; s < deleted; s++)
        EXPECT_EQ(gScores[s][0][pasted], gScores[s][0][quiz]) << s;
    ExpectNothingPastTheStudents(pasted);
    EXPECT_EQ(gAssignmentScoreCounts[0][pasted], gAssignmentScoreCounts[0][quiz]);

    Command(IDM_UNDO);
    ASSERT_STREQ(gAssignments[0][pasted].name, "");
    Command(IDM_UNDO);
    ASSERT_STREQ(gAssignments[0][pasted].name, "Chapter 1 Quiz");
    ExpectNothingPastTheStudents(pasted);

    // A copy of the pasted column dragged onto column 2, then undone.
    const std::string homework2 = gAssignments[0][2].name;
    POINT press = ColumnNumberPoint(pasted);
    Step(CurrentGrid().ColumnLeft(2) + CurrentGrid().K / 2, press.y);
    PressLeft(press.x, press.y, MK_CONTROL);
    ASSERT_STREQ(gAssignments[0][2].name, "Chapter 1 Quiz");
    ExpectNothingPastTheStudents(2);
    Command(IDM_UNDO);
    ASSERT_EQ(gAssignments[0][2].name, homework2);

    // A student pasted above everybody moves every row down one, then is undone.
    const std::string lastStudent = gStudents[deleted - 1].name;
    SelectRow(0);
    Command(IDM_COPY);
    Command(IDM_PASTE);
    ASSERT_EQ(gStudents[deleted].name, lastStudent);
    ExpectNothingPastTheStudents(pasted);
    Command(IDM_UNDO);
    ASSERT_STREQ(gStudents[deleted].name, "");
    ClearRowColumnSelection(window_);

    const int typed = ALGEBRA_STUDENTS;
    ASSERT_EQ(BeginEditStudentName(window_, deleted), 0);
    ASSERT_EQ(OpenField(), FieldAt(FIELD_STUDENT_NAME, typed, -1));
    SetEditorText("Quinn, Avery");
    End(ENTER);
    End(ESC);
    ASSERT_STREQ(gStudents[typed].name, "Quinn, Avery");
    EXPECT_EQ(gScores[typed][0][pasted], SCORE_EMPTY);
    EXPECT_EQ(gScoreFootnotes[typed][0][pasted], FOOTNOTE_NONE);
    EXPECT_EQ(gAssignmentScoreCounts[0][pasted], gAssignmentScoreCounts[0][quiz]);

    const std::string output = OutputPath("pasted_column.tbk");
    DeleteFileA(output.c_str());
    TestUiSeams().fileDialogAnswers.push_back(output);
    Command(IDM_SAVE_AS);
    EXPECT_EQ(gClassModified, 0u);
}

TEST_F(EditCommandsTest, PasteIntoAFullTableNamesWhoMustMoveAndChangesNothing)
{
    SelectRow(7);
    Command(IDM_COPY);
    CopyStringSafe(gStudents[MAX_STUDENTS - 1].name, "Zeller, Ida");
    ClassSnapshot before = Snapshot();
    SelectRow(3);
    Command(IDM_PASTE);
    ExpectUnchanged(before, "row paste");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text,
              "\"Zeller, Ida\" must be moved from the last row before pasting.");
    EXPECT_EQ(Messages()[0].caption, "Paste");
    EXPECT_EQ(Messages()[0].flags, MSGBOX_ICONSTOP);

    Messages().clear();
    SelectColumn(0);
    Command(IDM_COPY);
    CopyStringSafe(gAssignments[0][MAX_ASSIGNMENTS - 1].name, "Final Review");
    before = Snapshot();
    SelectColumn(2);
    Command(IDM_PASTE);
    ExpectUnchanged(before, "column paste");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text,
              "\"Final Review\" must be moved from the last column before pasting.");
}

// In the attendance grid a selected column is a day: the commands leave it alone, and Del
// deletes no assignment of that number.
TEST_F(EditCommandsTest, ASelectedDayIsNoAssignmentToCutCopyPasteOrDelete)
{
    SelectColumn(1);
    Command(IDM_COPY);
    ShowView(VIEW_ATTENDANCE);
    ClassSnapshot before = Snapshot();
    POINT p = ColumnNumberPoint(4);
    PressLeft(p.x, p.y);
    ASSERT_EQ(gSelectedAssignment, 4);
    for (int command : {IDM_CUT, IDM_COPY, IDM_PASTE, IDM_DELETE}) {
        Command(command);
        ExpectUnchanged(before, "command " + std::to_string(command));
    }
    SendMessageA(window_, WM_KEYDOWN, VK_DELETE, 1);
    ExpectUnchanged(before, "Del");
    gSelectedAssignment = 200;
    SendMessageA(window_, WM_KEYDOWN, VK_DELETE, 1);
    ExpectUnchanged(before, "Del on day column 200");
    EXPECT_EQ(UndoMenuText(), "Can't Undo\tCtrl+Z");
    ASSERT_TRUE(GetAssignmentFromClipboard(window_));
    EXPECT_STREQ(gAssignmentTransfer.name, "Homework 1");
}

TEST_F(EditCommandsTest, ACutColumnClearsTheSelectionSoTheRowStays)
{
    SelectRow(3);
    gSelectedAssignment = 2;
    Command(IDM_CUT);
    EXPECT_STREQ(gAssignments[0][2].name, "Chapter 2 Test");
    EXPECT_STREQ(gStudents[3].name, "Dubois, Camille");
    EXPECT_EQ(gSelectedStudent, -1);
    EXPECT_EQ(gSelectedAssignment, -1);
}

// Another program holds the clipboard open: a cut that cannot place its record cuts nothing,
// and a paste pastes nothing.
TEST_F(EditCommandsTest, ABusyClipboardCutsAndPastesNothing)
{
    SelectRow(7);
    Command(IDM_COPY);
    ClassSnapshot before = Snapshot();
    HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        bool open = OpenClipboard(nullptr);
        SetEvent(opened);
        WaitForSingleObject(done, INFINITE);
        if (open)
            CloseClipboard();
    });
    WaitForSingleObject(opened, INFINITE);
    for (int command : {IDM_CUT, IDM_PASTE}) {
        SelectRow(3);
        Command(command);
        SelectColumn(2);
        Command(command);
        ExpectUnchanged(before, "command " + std::to_string(command));
    }
    EXPECT_EQ(UndoMenuText(), "Can't Undo\tCtrl+Z");
    EXPECT_EQ(gClassModified, 0u);
    SetEvent(done);
    holder.join();
    CloseHandle(opened);
    CloseHandle(done);

    SelectRow(3);
    Command(IDM_CUT);
    EXPECT_STREQ(gStudents[3].name, "Edwards, Jamal");
}

// The text on the desktop's clipboard, and text put there as another program puts it.
std::string ClipboardText()
{
    std::string text;
    if (!OpenClipboard(nullptr))
        return "(clipboard busy)";
    HANDLE data = GetClipboardData(CF_TEXT);
    if (data != nullptr) {
        text = static_cast<const char*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void PutClipboardText(const char* text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
    memcpy(GlobalLock(data), text, strlen(text) + 1);
    GlobalUnlock(data);
    SetClipboardData(CF_TEXT, data);
    CloseClipboard();
}

// With a cell edit open the four commands work on the editor's text and selection, over the
// real clipboard, within the field's length; the class takes the text only when the edit is
// committed.
TEST_F(EditCommandsTest, WithAnEditOpenTheCommandsWorkOnTheEditorsText)
{
    ClassSnapshot before = Snapshot();
    PutClipboardText("from elsewhere");
    BeginEditStudentName(window_, 2);
    ASSERT_EQ(EditorText(), "Chen, Wei");
    SendMessageA(Editor(), EM_SETSEL, 0, 4);
    Command(IDM_COPY);
    EXPECT_EQ(ClipboardText(), "Chen");
    EXPECT_EQ(EditorText(), "Chen, Wei");
    Command(IDM_CUT);
    EXPECT_EQ(EditorText(), ", Wei");
    EXPECT_EQ(ClipboardText(), "Chen");
    SendMessageA(Editor(), EM_SETSEL, 5, 5);
    Command(IDM_PASTE);
    EXPECT_EQ(EditorText(), ", WeiChen");
    SendMessageA(Editor(), EM_SETSEL, 0, 2);
    Command(IDM_DELETE);
    EXPECT_EQ(EditorText(), "WeiChen");
    EXPECT_EQ(ClipboardText(), "Chen");
    ExpectUnchanged(before, "while the edit is open");
    EXPECT_EQ(gClassModified, 0u);
    EXPECT_EQ(UndoMenuText(), "Undo editing\tCtrl+Z");
    EXPECT_EQ(CommitCellEdit(window_, END_STORE), 0);
    EXPECT_STREQ(gStudents[2].name, "WeiChen");
    EXPECT_EQ(gClassModified, 1u);

    // A pasted text longer than the field keeps the field's characters.
    PutClipboardText("12345678901234567890");
    BeginEditStudentId(window_, 2);
    Command(IDM_PASTE);
    EXPECT_EQ(EditorText(), "123456789012345");
    EXPECT_EQ(CommitCellEdit(window_, END_STORE), 0);
    EXPECT_STREQ(gStudents[2].id, "123456789012345");
}

class FillTest : public EditCommandsTest {
protected:
    // The first quarter's scores of a column for slots 0 to 12.
    std::vector<ScoreValue> Column(int column)
    {
        std::vector<ScoreValue> scores;
        for (int s = 0; s <= 12; s++)
            scores.push_back(gScores[s][0][column]);
        return scores;
    }
};

TEST_F(FillTest, FillDownAsksOnceAndStopsAtTheFirstUnnamedRow)
{
    struct Case {
        int answer;
        std::vector<ScoreValue> expected;   // Homework 3 of slots 0 to 12
    };
    const ScoreValue E = SCORE_EMPTY;
    const ScoreValue X = static_cast<ScoreValue>(-2);   // excused
    const Case cases[] = {
        // From row 2 (10.0): only the empty cell of row 7 without replacing.
        {ANSWER_NO, {100, X, 100, 70, 90, 80, 100, 100, 100, 60, 90, E, E}},
        {ANSWER_YES, {100, X, 100, 100, 100, 100, 100, 100, 100, 100, 100, E, E}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        OpenFixtureClass(window_, ALGEBRA_CLASS);
        Messages().clear();
        ClassSnapshot before = Snapshot();
        TestPlatform().QueueAnswer(c.answer);
        BeginEditScore(window_, 2, 4);
        Command(IDM_FILL_DOWN);
        EXPECT_EQ(Editor(), nullptr);
        EXPECT_EQ(Column(4), c.expected);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].text,
                  "There are one or more scores in this column that will be replaced by this "
                  "Fill Down.\r\nReplace existing scores in this column?");
        EXPECT_EQ(Messages()[0].caption, "Fill Down");
        EXPECT_EQ(Messages()[0].flags, MSGBOX_YESNO | MSGBOX_ICONEXCLAMATION);
        EXPECT_EQ(gClassModified, 1u);
        EXPECT_EQ(UndoMenuText(), "Undo fill down\tCtrl+Z");
        Command(IDM_UNDO);
        ExpectUnchanged(before, "after Undo");
    }
}

TEST_F(FillTest, FillDownFromTheLastRowChangesNothingButMarksTheClass)
{
    CopyStringSafe(gStudents[MAX_STUDENTS - 1].name, "Zeller, Ida");
    gScores[MAX_STUDENTS - 1][0][0] = 150;
    RecountScoresAndGrades();
    ClassSnapshot before = Snapshot();
    BeginEditScore(window_, MAX_STUDENTS - 1, 0);
    Command(IDM_FILL_DOWN);
    ExpectUnchanged(before, "fill down from row 250");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(gClassModified, 1u);
}

TEST_F(FillTest, FillAcrossPassesOverUnnamedColumnsAndCanClearARow)
{
    // Student 7 has no Homework 3; a score sits in the unnamed column 5.
    gScores[7][0][5] = 55;
    TestPlatform().QueueAnswer(ANSWER_YES);
    BeginEditScore(window_, 7, 4);
    Command(IDM_FILL_ACROSS);
    EXPECT_EQ(gScores[7][0][6], SCORE_EMPTY);
    EXPECT_EQ(gScores[7][0][5], 55);
    EXPECT_EQ(gScores[7][0][3], 360);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text,
              "There are one or more scores in this row that will be replaced by this Fill "
              "Across.\r\nReplace existing scores in this row?");
    EXPECT_EQ(Messages()[0].caption, "Fill Across");
    EXPECT_EQ(UndoMenuText(), "Undo fill across\tCtrl+Z");

    // From the first column without replacing: only the empty named cells.
    Messages().clear();
    TestPlatform().QueueAnswer(ANSWER_NO);
    BeginEditScore(window_, 7, 0);
    Command(IDM_FILL_ACROSS);
    EXPECT_EQ(gScores[7][0][6], 140);
    EXPECT_EQ(gScores[7][0][4], 140);
    EXPECT_EQ(gScores[7][0][1], 70);
    EXPECT_EQ(gScores[7][0][5], 55);
}

// A fill needs an edit open on a score or an attendance code: the row and column a closed
// edit left behind, or another field, fill nothing.
TEST_F(FillTest, NoFillWithoutAnOpenScoreOrCodeEdit)
{
    BeginEditScore(window_, 2, 4);
    CommitCellEdit(window_, END_CANCEL);
    ClassSnapshot before = Snapshot();
    for (int command : {IDM_FILL_DOWN, IDM_FILL_ACROSS})
        Command(command);
    BeginEditStudentName(window_, 2);
    for (int command : {IDM_FILL_DOWN, IDM_FILL_ACROSS})
        Command(command);
    CommitCellEdit(window_, END_CANCEL);
    ExpectUnchanged(before, "no fill");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(gClassModified, 0u);
}

// A fill ends the open edit first: a text the edit refuses stops the fill before anything is
// stored or any undo step taken, and the editor stays open on its cell with the text.
TEST_F(FillTest, ARefusedEditStopsTheFillBeforeAnythingIsStored)
{
    const int DAY = 3;
    struct Case {
        const char* what;
        bool attendance;
        const char* text;
        int command;
        int answer;          // to the edit's question, 0 when it asks none
        const char* caption;
        const char* message;   // how the refusal begins
    } const cases[] = {
        {"no score", false, "lots", IDM_FILL_DOWN, 0, "Score", "Scores must be decimal numbers"},
        {"no score, across", false, "lots", IDM_FILL_ACROSS, 0, "Score",
         "Scores must be decimal numbers"},
        {"more than twice the points, No", false, "99", IDM_FILL_DOWN, ANSWER_NO, "Score",
         "This score is more than twice the points possible"},
        {"no code", true, "Zz", IDM_FILL_DOWN, 0, "Attendance",
         "\"Zz\" is not an attendance code."},
        {"no code, across", true, "Zz", IDM_FILL_ACROSS, 0, "Attendance",
         "\"Zz\" is not an attendance code."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenFixtureClass(window_, ALGEBRA_CLASS);
        ShowView(c.attendance ? VIEW_ATTENDANCE : VIEW_GRADEBOOK);
        Messages().clear();
        ClassSnapshot before = Snapshot();
        int column = c.attendance ? static_cast<int>(gDayColumnOfDay[DAY]) : 4;
        if (c.attendance)
            BeginEditAttendanceCode(window_, 2, column);
        else
            BeginEditScore(window_, 2, column);
        SetEditorText(c.text);
        if (c.answer != 0)
            TestPlatform().QueueAnswer(c.answer);
        Command(c.command);

        ASSERT_EQ(Messages().size(), 1u) << "the refusal, and no fill question";
        EXPECT_EQ(Messages()[0].caption, c.caption);
        EXPECT_EQ(Messages()[0].text.rfind(c.message, 0), 0u) << Messages()[0].text;
        ExpectUnchanged(before, "after the refused fill");
        EXPECT_EQ(gClassModified, 0u);
        EXPECT_EQ(UndoMenuText(), "Undo editing\tCtrl+Z") << "the edit's step, not the fill's";
        EXPECT_EQ(OpenField(), FieldAt(c.attendance ? FIELD_ATTENDANCE_CODE : FIELD_SCORE, 2,
                                       column));
        EXPECT_EQ(EditorText(), c.text);
        CommitCellEdit(window_, END_CANCEL);
    }
}

// Monday 0 to Sunday 6 of a day slot of the fixture's year, which starts on a Monday.
int FixtureWeekday(int day)
{
    return day % 7;
}

TEST_F(FillTest, AttendanceFillAcrossSkipsDaysWithoutClass)
{
    const int FROM = 22;           // student 5's tardy
    const int LAST = 60;           // the first quarter's last day, a Friday
    const uint8_t TARDY = 2;
    struct Case {
        bool weekendCode;           // a code already on Saturday, day 26
        int answer;
    };
    for (const Case& c : {Case{false, ANSWER_OK}, Case{true, ANSWER_NO}}) {
        SCOPED_TRACE(c.weekendCode);
        OpenFixtureClass(window_, ALGEBRA_CLASS);
        ShowView(VIEW_ATTENDANCE);
        Messages().clear();
        if (c.weekendCode)
            gAttendance[5][26] = 0;
        TestPlatform().QueueAnswer(c.answer);
        BeginEditAttendanceCode(window_, 5, static_cast<int>(gDayColumnOfDay[FROM]));
        Command(IDM_FILL_ACROSS);
        EXPECT_EQ(Messages().size(), c.weekendCode ? 1u : 0u);
        if (c.weekendCode) {
            EXPECT_EQ(Messages()[0].caption, "Fill Across");
        }
        int classDays = 0;
        for (int e = FROM + 1; e <= LAST + 5; e++) {
            uint8_t expected = ATTENDANCE_NONE;
            if (e <= LAST && FixtureWeekday(e) < 5) {
                expected = TARDY;
                classDays++;
            }
            if (c.weekendCode && e == 26)
                expected = 0;
            EXPECT_EQ(gAttendance[5][e], expected) << "day " << e;
        }
        EXPECT_EQ(classDays, 28);
        EXPECT_EQ(gStudents[5].tardies[0], 10 * (1 + classDays));
        EXPECT_EQ(UndoMenuText(), "Undo fill across\tCtrl+Z");
    }
}

TEST_F(FillTest, AttendanceFillDownStopsAtTheFirstUnnamedRow)
{
    ShowView(VIEW_ATTENDANCE);
    ClassSnapshot before = Snapshot();
    BeginEditAttendanceCode(window_, 0, static_cast<int>(gDayColumnOfDay[3]));
    Command(IDM_FILL_DOWN);
    for (int s = 1; s <= 10; s++)
        EXPECT_EQ(gAttendance[s][3], 0) << s;
    EXPECT_EQ(gAttendance[12][3], ATTENDANCE_NONE);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(gStudents[1].absences[0], 10u);
    EXPECT_EQ(UndoMenuText(), "Undo fill down\tCtrl+Z");
    Command(IDM_UNDO);
    ExpectUnchanged(before, "after Undo");

    // A code below asks; No fills only the days without one.
    Messages().clear();
    gAttendance[4][3] = 2;
    TestPlatform().QueueAnswer(ANSWER_NO);
    BeginEditAttendanceCode(window_, 0, static_cast<int>(gDayColumnOfDay[3]));
    Command(IDM_FILL_DOWN);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text,
              "There are one or more attendance codes in this column that will be replaced by "
              "this Fill Down.\r\nReplace existing attendance codes in this column?");
    EXPECT_EQ(gAttendance[4][3], 2);
    EXPECT_EQ(gAttendance[5][3], 0);
}

}  // namespace
