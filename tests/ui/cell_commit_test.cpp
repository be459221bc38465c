// What a typed cell text does when its edit ends, driven through the real editor: the value
// stored, every message with its caption and icon, refusals that leave the editor open, the
// edit that opens next, the moves at the grid's edges, the final-exam warning, and the undo
// step and derived counts each commit leaves.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/platform.h"
#include "app/model/text_utils.h"
#include "app/resources/resource.h"
#include "app/ui/cell_commit.h"
#include "app/ui/cell_editor.h"
#include "app/ui/grid_layout.h"
#include "app/ui/keyboard.h"
#include "app/ui/main_window.h"
#include "app/ui/seating_chart.h"
#include "app/ui/undo.h"
#include "tests/common/class_fill.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/cell_edit_fixture.h"
#include "tests/ui/class_fixture.h"

namespace {

// Each flag set pairs the buttons with the icon. A recorded box with the right text but another
// icon or button set fails the case.
const unsigned STOP = MSGBOX_OK | MSGBOX_ICONSTOP;
const unsigned WARNING = MSGBOX_OK | MSGBOX_ICONEXCLAMATION;
const unsigned YES_NO_WARNING = MSGBOX_YESNO | MSGBOX_ICONEXCLAMATION;
const unsigned YES_NO_QUESTION = MSGBOX_YESNO | MSGBOX_ICONQUESTION;
const unsigned YES_NO_INFORMATION = MSGBOX_YESNO | MSGBOX_ICONINFORMATION;

// These are the exact message texts, and Run compares them character for character. The "\r\n",
// the lone "\n", the space before a line break and the trailing space in NOT_COUNTED are all part
// of what is checked.
const char SCORE_REFUSED[] =
    "Scores must be decimal numbers between 0 and 1000, decimal percents, letter grades, or "
    "ratios. \r\nEnter \"Exc\" to excuse this assignment or \"Inc\" to mark it incomplete.";
const char TWICE_THE_POINTS[] =
    "This score is more than twice the points possible for this assignment. Are you sure "
    "this is correct?";
const char UNLOCK[] =
    "The grade for this student is locked and will not change to\nreflect this new score. Do "
    "you want to unlock this grade?";
const char PERCENT_REFUSED[] = "Percents must be decimal numbers between 0 and 100.";
const char POINTS_REFUSED[] = "Points possible must be a whole number between 0 and 1000.";
const char EXTRA_CREDIT_ZERO[] =
    "The points possible for an extra credit assignment should not be 0. Use the actual "
    "points possible for the assignment.";
const char SCALE[] =
    "You have changed the points possible for this assignment.\nDo you want to scale "
    "assignment scores by the same amount?";
const char NOT_COUNTED[] = "Final exams currently do not contribute to any grade. ";

// One expected message box: its text, its caption and its MSGBOX_ flag bits. The owner is not kept
// here because Run requires every box to be owned by the fixture window.
struct Box {
    std::string text;
    std::string caption;
    unsigned flags;
};

// Row and column stay -1 for the coordinates a kind does not use. Student fields leave the column
// at -1, assignment headings leave the row, and the class header fields leave both.
struct Field {
    CellEditKind kind;
    int row = -1;
    int column = -1;
};

// Builds the text OpenField() is compared with, using FieldAt on all three members. A Field meant
// to match the open edit must carry the same -1 placeholders the helpers below set.
std::string Describe(const Field& f)
{
    return FieldAt(f.kind, f.row, f.column);
}

// Opens the editor through the BeginEdit entry for the field's kind, passing only the coordinates
// that kind takes. It hands back that call's result unchanged.
int Open(HWND window, const Field& f)
{
    switch (f.kind) {
    case FIELD_STUDENT_ID: return BeginEditStudentId(window, f.row);
    case FIELD_STUDENT_NAME: return BeginEditStudentName(window, f.row);
    case FIELD_GRADE_OVERRIDE: return BeginEditGradeOverride(window, f.row);
    case FIELD_ASSIGNMENT_DATE: return BeginEditAssignmentDate(window, f.column);
    case FIELD_ASSIGNMENT_NAME: return BeginEditAssignmentName(window, f.column);
    case FIELD_CATEGORY_NAME: return BeginEditCategoryName(window, f.column);
    case FIELD_POINTS_POSSIBLE: return BeginEditPointsPossible(window, f.column);
    case FIELD_SCORE: return BeginEditScore(window, f.row, f.column);
    case FIELD_ATTENDANCE_CODE: return BeginEditAttendanceCode(window, f.row, f.column);
    case FIELD_SCHOOL_NAME: return BeginEditSchoolName(window);
    case FIELD_SUBJECT: return BeginEditSubject(window);
    // Any kind not listed above, FIELD_TEACHER among them, opens the teacher field.
    default: return BeginEditTeacher(window);
    }
}

// Shorthands that set the kind and the coordinates it uses. For example, Score(0, 4) is the score
// cell at row 0, column 4, and Date(3) is the date heading of column 3 with row -1.
Field Id(int row) { return {FIELD_STUDENT_ID, row, -1}; }
Field Name(int row) { return {FIELD_STUDENT_NAME, row, -1}; }
Field Override(int row) { return {FIELD_GRADE_OVERRIDE, row, -1}; }
Field Date(int column) { return {FIELD_ASSIGNMENT_DATE, -1, column}; }
Field Title(int column) { return {FIELD_ASSIGNMENT_NAME, -1, column}; }
Field Category(int column) { return {FIELD_CATEGORY_NAME, -1, column}; }
Field Points(int column) { return {FIELD_POINTS_POSSIBLE, -1, column}; }
Field Score(int row, int column) { return {FIELD_SCORE, row, column}; }
Field Code(int row, int column) { return {FIELD_ATTENDANCE_CODE, row, column}; }
// The header fields name only their kind; row and column keep their -1 defaults.
const Field SCHOOL = {FIELD_SCHOOL_NAME};
const Field SUBJECT = {FIELD_SUBJECT};
const Field TEACHER = {FIELD_TEACHER};
// The expected next field when an edit ends and no editor is left open.
const std::string NONE = "none";

// Names the field expected to be open after a commit. It gives the same text as Describe, so the
// case tables can read as the move they expect.
std::string Next(const Field& f)
{
    return Describe(f);
}

// What a case reads back from the tables.
typedef std::function<std::string()> Reading;

// Each reading is a lambda evaluated after the edit ends, so it sees the stored value then, not
// the value when the case table is built. Every reading looks at term 0.
Reading StoredScore(int row, int column)
{
    return [=] { return std::to_string(gScores[row][0][column]); };
}

// The override as stored for term 0. In these cases -1 means no override, and the locked student
// holds 925.
Reading StoredOverride(int row)
{
    return [=] { return std::to_string(gStudents[row].gradeOverride[0]); };
}

// The lambda keeps a pointer taken when the case table is built, so it reads whatever that slot
// holds after the commit. When a row or column is removed, the slot holds the next entry instead.
// That is why clearing student 1 and answering Yes reads "Chen, Wei".
Reading StoredText(const char* field)
{
    return [=] { return std::string(field); };
}

// Formats the stored date of the column with FormatDate, so a case can compare it with the text as
// typed, like "8/24/2026".
Reading StoredDate(int column)
{
    return [=] {
        char text[32] = "";
        FormatDate(gAssignmentDates[0][column], text, sizeof text);
        return std::string(text);
    };
}

// Points possible, then the score of student 1.
Reading StoredPointsAndScore(int column)
{
    // Both values go into one string, so a single comparison shows whether scaling changed the
    // score along with the points. "20 150" means 7.5 became 15.0; "20 75" means the score was
    // left alone.
    return [=] {
        return std::to_string(gAssignments[0][column].pointsPossible) + " " +
               std::to_string(gScores[1][0][column]);
    };
}

// The category index, then that category's name and weight.
Reading StoredCategory(int column)
{
    // Gives the slot the column's assignment is in, then that slot's name and weight. A case thus
    // sees both which slot was chosen and what it holds, e.g. "2 Labs 1" for a new category put in
    // slot 2 with weight 1.
    return [=] {
        int c = gAssignments[0][column].category;
        const struct Category& category = gCategorySets[0].categories[c];
        return std::to_string(c) + " " + category.name + " " + std::to_string(category.weight);
    };
}

// One commit case: the field opened, the text typed and how the edit ends, plus the answers for
// the questions and every box expected. It also holds a reading with its expected value and
// whether the commit is refused. The refused cases leave `next` empty, since Run does not look at
// it then.
struct CommitCase {
    const char* what;
    Field open;
    const char* text;
    Ending ending;
    // The answers are consumed one per question box, in the order the boxes come up. OK-only boxes
    // take none, so the "unable to add" case queues one answer for two boxes.
    std::vector<int> answers;
    std::vector<Box> boxes;
    Reading stored;
    std::string expected;
    bool refused;
    std::string next;   // the field open afterwards, or NONE
    // Runs after Reopen and before the answers are queued and the edit opened, so it changes the
    // freshly opened class the case works on.
    std::function<void()> setup = nullptr;
};

// Builds on CellEditTest's window, editor helpers and test platform, adding a per-case reset and
// runner.
class CellCommitTest : public CellEditTest {
protected:
    // Gives the grid column the attendance view shows a day in. The tables themselves are indexed
    // by day: gAttendance[0][3] is what is read for the cell at DayColumn(3).
    int DayColumn(int day) const { return static_cast<int>(gDayColumnOfDay[day]); }

    // Returns the fixture to the saved class between cases. It cancels any open edit first so no
    // pending text is committed into the reopened class. It then reopens the class, shows the
    // view, empties the undo step, clears the modified flag and resets the test platform. That way
    // the boxes and modifications checked belong to this case alone.
    void Reopen(ViewMode view)
    {
        CommitCellEdit(window_, END_CANCEL);
        OpenFixtureClass(window_, ALGEBRA_CLASS);
        ShowView(view);
        ClearUndo();
        gClassModified = 0;
        TestPlatform().Reset();
    }

    // Drives one case end to end and checks it. SCOPED_TRACE adds the case's description to every
    // failure reported inside.
    void Run(const CommitCase& c, ViewMode view)
    {
        SCOPED_TRACE(c.what);
        Reopen(view);
        if (c.setup)
            c.setup();
        // The answers are queued before the edit opens, because the questions come up during End
        // and cannot be answered afterwards.
        for (int answer : c.answers)
            TestPlatform().QueueAnswer(answer);
        Open(window_, c.open);
        // A wrong opening stops the case here, since everything after it would check a different
        // field.
        ASSERT_EQ(OpenField(), Describe(c.open));
        SetEditorText(c.text);
        // The commit, any questions and any move it makes all happen inside this call.
        End(c.ending);

        // Read after End, so the value reflects the commit, the answers given and any refusal.
        EXPECT_EQ(c.stored(), c.expected);
        const auto& boxes = TestPlatform().messageBoxes;
        // The count is asserted first so the loop below indexes both lists only within their
        // common size.
        ASSERT_EQ(boxes.size(), c.boxes.size());
        for (size_t i = 0; i < boxes.size(); i++) {
            EXPECT_EQ(boxes[i].text, c.boxes[i].text);
            EXPECT_EQ(boxes[i].caption, c.boxes[i].caption);
            EXPECT_EQ(boxes[i].flags, c.boxes[i].flags);
            EXPECT_EQ(boxes[i].owner, window_);
        }
        // A refusal leaves the editor open on the same field, with the typed text intact and
        // wholly selected and the focus in the editor. The class stays unmodified, so the user can
        // retype at once.
        if (c.refused) {
            ASSERT_EQ(OpenField(), Describe(c.open));
            EXPECT_EQ(EditorText(), c.text);
            EXPECT_EQ(SelectionStart(), 0u);
            EXPECT_EQ(SelectionEnd(), strlen(c.text));
            EXPECT_EQ(GetFocus(), Editor());
            EXPECT_EQ(gClassModified, 0u);
            // The command that ended it would stop.
            EXPECT_EQ(CommitCellEdit(window_, END_STORE), 1);
        } else {
            // When the commit was not refused, the expected next field is open. The focus is in
            // its editor when one opened, otherwise back on the main window.
            EXPECT_EQ(OpenField(), c.next);
            if (Editor() != nullptr)
                EXPECT_EQ(GetFocus(), Editor());
            else
                EXPECT_EQ(GetFocus(), window_);
        }
        // Closes any edit still open without storing it.
        CommitCellEdit(window_, END_CANCEL);
    }
};

// Each case starts from the saved class in the gradebook view. Column 0 has 20 points possible: 45
// is asked about as more than twice the points, 40 is not. Scores are kept in tenths of a point,
// as 7.5 becoming 15.0 reads 150. So 85% is 17.0, stored as 170; 7/10 is 14.0, stored as 140; and
// -3 points off is 20 - 3 = 17.0, stored as 170.
TEST_F(CellCommitTest, GradebookFieldsStoreRefuseAndMoveOn)
{
    // Builds the question asked before a cleared name removes a student or an assignment. The
    // caption comes from the first letter of `what`: "student" gives "Student", anything else
    // gives "Assignment".
    auto removal = [](const char* what, const char* name) {
        return Box{std::string("Do you want to completely remove the ") + what + " \"" + name +
                       "\" from the gradebook?",
                   what[0] == 's' ? "Student" : "Assignment", YES_NO_QUESTION};
    };
    // The question asked when a typed category name matches no category. Letter case matters, so
    // "tests" is asked about although "Tests" exists.
    auto category = [](const char* name) {
        return Box{std::string("\"") + name +
                       "\" is not an assignment category. Add it to gradebook options?",
                   "Assignment", YES_NO_WARNING};
    };
    // Returns a setup that sets student 2's score in column 3 to `tenths` and recomputes grades.
    // By the case descriptions, 290 makes the computed grade 85.0 %, so typing 85 stores no
    // override (-1). With 289 it is 84.9 %, so typing 85% stores 850.
    auto gradeOf = [](int tenths) {
        return [tenths] {
            gScores[2][0][3] = static_cast<ScoreValue>(tenths);
            RecomputeAllGrades();
        };
    };
    // Removal shifts the next entry into the slot: clearing student 1 with Yes leaves "Chen, Wei"
    // there, and clearing Homework 2 leaves "Chapter 2 Test". With No, the student keeps name and
    // scores. The assignment keeps its scores while its name stays empty, which is the "|95" read.
    const CommitCase cases[] = {
        {"a new ID; Enter: the next row's ID", Id(0), "A-17", ENTER, {}, {},
         StoredText(gStudents[0].id), "A-17", false, Next(Id(1))},
        {"an ID; Tab: the row's name", Id(4), "1005", TAB, {}, {}, StoredText(gStudents[4].id),
         "1005", false, Next(Name(4))},
        {"an ID; Shift+Tab: nothing", Id(4), "X", SHIFT_TAB, {}, {},
         StoredText(gStudents[4].id), "X", false, NONE},
        {"a name; Tab: the row's first score", Name(0), "Alvarez, Maria J.", TAB, {}, {},
         StoredText(gStudents[0].name), "Alvarez, Maria J.", false, Next(Score(0, 0))},
        {"a name cleared, No: the student keeps it", Name(1), "", ENTER, {ANSWER_NO},
         {removal("student", "Brennan, Liam")},
         [] { return std::string(gStudents[1].name) + "|" + std::to_string(gScores[1][0][0]); },
         "Brennan, Liam|150", false, NONE},
        {"a name cleared, Yes: the row is removed", Name(1), "", ENTER, {ANSWER_YES},
         {removal("student", "Brennan, Liam")}, StoredText(gStudents[1].name), "Chen, Wei",
         false, NONE},
        {"85 over a computed 85.0 %: no override", Override(2), "85", ENTER, {}, {},
         StoredOverride(2), "-1", false, Next(Override(3)), gradeOf(290)},
        {"85% over a computed 84.9 %: an override", Override(2), "85%", ENTER, {}, {},
         StoredOverride(2), "850", false, Next(Override(3)), gradeOf(289)},
        {"-- unlocks a grade", Override(ALGEBRA_LOCKED_STUDENT), "--", ENTER, {}, {},
         StoredOverride(ALGEBRA_LOCKED_STUDENT), "-1", false, Next(Override(4))},
        {"an empty override unlocks; Up: the row above", Override(ALGEBRA_LOCKED_STUDENT), "",
         UP, {}, {}, StoredOverride(ALGEBRA_LOCKED_STUDENT), "-1", false, Next(Override(2))},
        {"an override past 100 % is refused", Override(ALGEBRA_LOCKED_STUDENT), "100.1", ENTER,
         {}, {{PERCENT_REFUSED, "Grade", STOP}}, StoredOverride(ALGEBRA_LOCKED_STUDENT), "925",
         true, ""},
        {"a date seven days before the term: no warning", Date(0), "8/24/2026", ENTER, {}, {},
         StoredDate(0), "8/24/2026", false, Next(Title(0))},
        {"a date eight days before the term: stored with a warning", Date(0), "8/23/2026",
         ENTER, {},
         {{"8/23/2026 is not in 1st Quarter. 1st Quarter starts on 8/31/2026 and ends on "
           "10/30/2026. To enter an assignment into another term in the school year, first "
           "choose that term from the Gradebook menu.",
           "Assignment", WARNING}},
         StoredDate(0), "8/23/2026", false, Next(Title(0))},
        {"a date that does not exist is refused", Date(0), "2/30/2026", TAB, {},
         {{"This is not a valid date. Enter a date like 10/14/2026,\r\nor use the esc key to "
           "cancel editing.",
           "Assignment", STOP}},
         StoredDate(0), "9/4/2026", true, ""},
        {"an assignment renamed; Enter: its category", Title(2), "Homework 2b", ENTER, {}, {},
         StoredText(gAssignments[0][2].name), "Homework 2b", false, Next(Category(2))},
        {"an assignment name cleared, No: the column keeps its scores", Title(2), "", ENTER,
         {ANSWER_NO}, {removal("assignment", "Homework 2")},
         [] { return std::string(gAssignments[0][2].name) + "|" + std::to_string(gScores[0][0][2]); },
         "|95", false, NONE},
        {"an assignment name cleared, Yes: the column is removed", Title(2), "", ENTER,
         {ANSWER_YES}, {removal("assignment", "Homework 2")},
         StoredText(gAssignments[0][2].name), "Chapter 2 Test", false, NONE},
        {"points 10 to 20, scaled: 7.5 becomes 15.0", Points(1), "20", ENTER, {ANSWER_YES},
         {{SCALE, "Scale assignment scores?", YES_NO_INFORMATION}}, StoredPointsAndScore(1),
         "20 150", false, Next(Score(0, 1)), [] { gScores[1][0][1] = 75; }},
        {"points 10 to 20, not scaled", Points(1), "20", ENTER, {ANSWER_NO},
         {{SCALE, "Scale assignment scores?", YES_NO_INFORMATION}}, StoredPointsAndScore(1),
         "20 75", false, Next(Score(0, 1)), [] { gScores[1][0][1] = 75; }},
        {"0 points in Extra Credit are refused", Points(1), "0", ENTER, {},
         {{EXTRA_CREDIT_ZERO, "Assignment", STOP}}, StoredPointsAndScore(1), "10 80", true, "",
         [] { gAssignments[0][1].category = CATEGORY_EXTRA_CREDIT; }},
        {"0 points elsewhere are stored; Tab: the next points", Points(1), "0", TAB, {}, {},
         StoredPointsAndScore(1), "0 80", false, Next(Points(2))},
        {"points past 1000 are refused", Points(1), "1001", ENTER, {},
         {{POINTS_REFUSED, "Assignment", STOP}}, StoredPointsAndScore(1), "10 80", true, ""},
        {"a new category, Yes: the first free slot", Category(0), "Labs", ENTER, {ANSWER_YES},
         {category("Labs")}, StoredCategory(0), "2 Labs 1", false, Next(Points(0))},
        {"a new category, No: refused without another word", Category(0), "Labs", ENTER,
         {ANSWER_NO}, {category("Labs")}, StoredCategory(0), "0 Tests 50", true, ""},
        {"another letter case is another category", Category(0), "tests", ENTER, {ANSWER_NO},
         {category("tests")}, StoredCategory(0), "0 Tests 50", true, ""},
        {"a new category with slots 0 to 9 taken: unable to add", Category(0), "Labs", ENTER,
         {ANSWER_YES},
         {category("Labs"),
          {"Unable to add new assignment category \"Labs\" to gradebook options. \nAlready "
           "have maximum number of assignment categories.",
           "Assignment", STOP}},
         StoredCategory(0), "0 Tests 50", true, "",
         [] {
             // Names slots 2 through 8 so the new category finds no slot to take. snprintf writes
             // at most 22 bytes there, the terminator included.
             for (int c = 2; c < 9; c++)
                 snprintf(gCategorySets[0].categories[c].name, 22, "Set %d", c);
         }},
        {"a blank category is refused", Category(0), "", ENTER, {},
         {{"Assignment categories cannot be left blank.", "Assignment category", STOP}},
         StoredCategory(0), "0 Tests 50", true, ""},
        {"Final Exams: stored with the warning; Tab: the next category", Category(0),
         "Final Exams", TAB, {}, {{NOT_COUNTED, "Final Exams", WARNING}}, StoredCategory(0),
         "10 Final Exams 0", false, Next(Category(1))},
        {"more than twice the points, No: refused", Score(0, 0), "45", ENTER, {ANSWER_NO},
         {{TWICE_THE_POINTS, "Score", YES_NO_WARNING}}, StoredScore(0, 0), "180", true, ""},
        {"more than twice the points, Yes: stored", Score(0, 0), "45", ENTER, {ANSWER_YES},
         {{TWICE_THE_POINTS, "Score", YES_NO_WARNING}}, StoredScore(0, 0), "450", false,
         Next(Score(1, 0))},
        {"twice the points exactly: no question", Score(0, 0), "40", ENTER, {}, {},
         StoredScore(0, 0), "400", false, Next(Score(1, 0))},
        {"a percent; Tab: the next assignment", Score(0, 0), "85%", TAB, {}, {},
         StoredScore(0, 0), "170", false, Next(Score(0, 1))},
        {"points off; Shift+Tab at the first assignment: the same cell", Score(0, 0), "-3",
         SHIFT_TAB, {}, {}, StoredScore(0, 0), "170", false, Next(Score(0, 0))},
        {"a letter grade is stored as points", Score(0, 0), "B", ENTER, {}, {},
         StoredScore(0, 0), "170", false, Next(Score(1, 0))},
        {"a ratio", Score(0, 0), "7/10", ENTER, {}, {}, StoredScore(0, 0), "140", false,
         Next(Score(1, 0))},
        {"a special score", Score(0, 0), "Exc", ENTER, {}, {}, StoredScore(0, 0), "65516",
         false, Next(Score(1, 0))},
        {"an empty score", Score(0, 0), "", ENTER, {}, {}, StoredScore(0, 0), "65535", false,
         Next(Score(1, 0))},
        {"a score text nothing reads is refused", Score(0, 0), "12x", ENTER, {},
         {{SCORE_REFUSED, "Score", STOP}}, StoredScore(0, 0), "180", true, ""},
        {"Esc keeps the score", Score(0, 0), "5", ESC, {}, {}, StoredScore(0, 0), "180", false,
         NONE},
        {"a locked grade is asked about on an unchanged score", Score(ALGEBRA_LOCKED_STUDENT, 0),
         "12", ENTER, {ANSWER_NO}, {{UNLOCK, "Unlock grade?", YES_NO_INFORMATION}},
         [] { return std::to_string(gScores[3][0][0]) + " " + std::to_string(gStudents[3].gradeOverride[0]); },
         "120 925", false, Next(Score(4, 0))},
        {"and on a changed one; Yes unlocks", Score(ALGEBRA_LOCKED_STUDENT, 0), "13", ENTER,
         {ANSWER_YES}, {{UNLOCK, "Unlock grade?", YES_NO_INFORMATION}},
         [] { return std::to_string(gScores[3][0][0]) + " " + std::to_string(gStudents[3].gradeOverride[0]); },
         "130 -1", false, Next(Score(4, 0))},
        {"an unchanged \"exc\" keeps its code", Score(1, 4), "exc", ENTER, {}, {},
         StoredScore(1, 4), "65534", false, Next(Score(2, 4))},
        {"an unchanged letter keeps its code", Score(4, 6), "A", ENTER, {}, {},
         StoredScore(4, 6), "65507", false, Next(Score(5, 6))},
        {"the school; Enter: the subject", SCHOOL, "Lakeside High", ENTER, {}, {},
         StoredText(gClassHeader.school), "Lakeside High", false, Next(SUBJECT)},
        {"the subject; Up: the school", SUBJECT, "Geometry", UP, {}, {},
         StoredText(gClassHeader.subject), "Geometry", false, Next(SCHOOL)},
        {"the teacher; Enter: nothing", TEACHER, "Mr. Reyes", ENTER, {}, {},
         StoredText(gClassHeader.teacher), "Mr. Reyes", false, NONE},
    };
    // Every case runs in the gradebook view, each from a freshly reopened class.
    for (const CommitCase& c : cases)
        Run(c, VIEW_GRADEBOOK);
}

// Attendance codes: the code stored by its index and the student's totals counted again.
TEST_F(CellCommitTest, AttendanceCodesStoreRefuseAndMoveOn)
{
    // The view is shown before DayColumn reads gDayColumnOfDay. Run reopens the class and shows
    // the view again for each case.
    ShowView(VIEW_ATTENDANCE);
    // `b` is a grid column, while the reading below indexes gAttendance by day 3, so the cell
    // edited and the value read are the same day.
    const int b = DayColumn(3);   // student 0 has "Ab" there
    // Gives the code index stored on day 3, then student 0's absence and tardy totals for term 0.
    // In the saved class these read "0 10 10".
    auto codeAndTotals = [] {
        return std::to_string(gAttendance[0][3]) + " " + std::to_string(gStudents[0].absences[0]) +
               " " + std::to_string(gStudents[0].tardies[0]);
    };
    // The recount shows in the numbers. T in place of Ab stores index 2, the absence total falls
    // from 10 to 0 and the tardy total rises from 10 to 20. An empty text stores 255 and leaves
    // "255 0 10".
    const CommitCase cases[] = {
        {"T replaces Ab; Enter: the next row", Code(0, b), "T", ENTER, {}, {}, codeAndTotals,
         "2 0 20", false, Next(Code(1, b))},
        {"empty: present; Tab: the next day", Code(0, b), "", TAB, {}, {}, codeAndTotals,
         "255 0 10", false, Next(Code(0, b + 1))},
        {"an unknown code is refused", Code(0, b), "Zz", ENTER, {},
         {{"\"Zz\" is not an attendance code.", "Attendance", STOP}}, codeAndTotals, "0 10 10",
         true, ""},
        {"Esc keeps the code", Code(0, b), "T", ESC, {}, {}, codeAndTotals, "0 10 10", false,
         NONE},
    };
    for (const CommitCase& c : cases)
        Run(c, VIEW_ATTENDANCE);
}

// A move case: an edit is opened and ended with the text it opened with, and only the field open
// afterwards is checked.
struct MoveCase {
    const char* what;
    Field open;
    Ending ending;
    std::string next;
    std::function<void()> setup = nullptr;
};

// Its Run takes a MoveCase and hides the base class's Run for CommitCase within this fixture.
class CellMoveTest : public CellCommitTest {
protected:
    // Like the commit Run, but without typing and without queued answers. The edit ends with its
    // own text, and any message box fails the case.
    void Run(const MoveCase& c, ViewMode view)
    {
        SCOPED_TRACE(c.what);
        Reopen(view);
        if (c.setup)
            c.setup();
        Open(window_, c.open);
        ASSERT_EQ(OpenField(), Describe(c.open));
        // Ends the edit with its unchanged text, then makes the move under test.
        End(c.ending);
        EXPECT_EQ(OpenField(), c.next);
        EXPECT_TRUE(TestPlatform().messageBoxes.empty());
        CommitCellEdit(window_, END_CANCEL);
    }
};

// Setup for each case at the last row, so moves are checked there with every student slot added.
void NameEveryStudent()
{
    AddStudents(MAX_STUDENTS);
}

// Names columns 148 and 149. Moves from 148 can then reach 149, and the cases at 149 show where
// the grid ends: Tab from a date or points heading ends the edit, while Tab from a score stays.
void NameLastAssignments()
{
    CopyStringSafe(gAssignments[0][148].name, "Review");
    CopyStringSafe(gAssignments[0][149].name, "Final Review");
}

// Replaces only the ID and name show bits with `shown` and keeps every other display flag.
// ShowFlags(DISPLAY_SHOW_ID) shows IDs and hides names; passing both bits shows both.
void ShowFlags(uint16_t shown)
{
    // The cast is needed because ~ and | promote the uint16_t operands to int.
    gClassHeader.displayFlags = static_cast<uint16_t>(
        (gClassHeader.displayFlags & ~(DISPLAY_SHOW_ID | DISPLAY_SHOW_NAME)) | shown);
}

// At an edge, heading, ID and name edits end (NONE), while grade and score cells stay on the same
// cell ("again"). An unnamed column ends a heading's Tab, but a score's Tab passes over it.
TEST_F(CellMoveTest, MovesStopAtTheEdgesOfTheGradebook)
{
    // The last student row; the cases at it use NameEveryStudent as setup.
    const int last = MAX_STUDENTS - 1;
    // Used as a column index: Tab from the score at column 4 lands here, passing the unnamed
    // column.
    const int after = ALGEBRA_UNNAMED_SLOT + 1;   // the named slot after the hole
    const MoveCase cases[] = {
        {"ID, Enter at the last row", Id(last), ENTER, NONE, NameEveryStudent},
        {"ID, Shift+Enter at the last row", Id(last), SHIFT_ENTER, Next(Id(last - 1)),
         NameEveryStudent},
        {"ID, Up at the first row", Id(0), UP, NONE},
        {"ID, Tab with names hidden", Id(2), TAB, Next(Score(2, 0)),
         [] { ShowFlags(DISPLAY_SHOW_ID); }},
        {"ID, Tab with names hidden and no first assignment", Id(2), TAB, NONE,
         [] {
             ShowFlags(DISPLAY_SHOW_ID);
             gAssignments[0][0].name[0] = 0;
         }},
        {"name, Shift+Tab with IDs shown", Name(2), SHIFT_TAB, Next(Id(2)),
         [] { ShowFlags(DISPLAY_SHOW_ID | DISPLAY_SHOW_NAME); }},
        {"name, Shift+Tab with IDs hidden", Name(2), SHIFT_TAB, NONE},
        {"name, Down into the empty slot", Name(ALGEBRA_STUDENTS - 1), DOWN,
         Next(Name(ALGEBRA_STUDENTS))},
        {"name, Enter at the last row", Name(last), ENTER, NONE, NameEveryStudent},
        {"grade, Enter before an empty slot: again", Override(ALGEBRA_STUDENTS - 1), ENTER,
         Next(Override(ALGEBRA_STUDENTS - 1))},
        {"grade, Enter at the last row: again", Override(last), ENTER, Next(Override(last)),
         NameEveryStudent},
        {"grade, Up at the first row: again", Override(0), UP, Next(Override(0))},
        {"grade, Tab: nothing", Override(0), TAB, NONE},
        {"date, Shift+Enter: nothing", Date(0), SHIFT_ENTER, NONE},
        {"date, Shift+Tab at column 0", Date(0), SHIFT_TAB, NONE},
        {"date, Tab before an unnamed column", Date(4), TAB, NONE},
        {"date, Shift+Tab after an unnamed column", Date(after), SHIFT_TAB, NONE},
        {"date, Tab from 148", Date(148), TAB, Next(Date(149)), NameLastAssignments},
        {"date, Tab from 149", Date(149), TAB, NONE, NameLastAssignments},
        {"name, Up: the date", Title(3), UP, Next(Date(3))},
        {"name, Shift+Tab: the name before", Title(3), SHIFT_TAB, Next(Title(2))},
        {"category, Up: the name", Category(3), UP, Next(Title(3))},
        {"category, Tab before an unnamed column", Category(4), TAB, NONE},
        {"points, Up: the category", Points(3), UP, Next(Category(3))},
        {"points, Enter without a first student", Points(3), ENTER, NONE,
         [] { gStudents[0].name[0] = 0; }},
        {"points, Tab from 149", Points(149), TAB, NONE, NameLastAssignments},
        {"score, Enter before an empty slot: again", Score(ALGEBRA_STUDENTS - 1, 0), ENTER,
         Next(Score(ALGEBRA_STUDENTS - 1, 0))},
        {"score, Enter at the last row: again", Score(last, 0), ENTER, Next(Score(last, 0)),
         NameEveryStudent},
        {"score, Up at the first row: again", Score(0, 0), UP, Next(Score(0, 0))},
        {"score, Tab over an unnamed column", Score(0, 4), TAB, Next(Score(0, after))},
        {"score, Shift+Tab over an unnamed column", Score(0, after), SHIFT_TAB,
         Next(Score(0, 4))},
        {"score, Tab at the last named column: again", Score(0, after), TAB,
         Next(Score(0, after))},
        {"score, Tab from 148", Score(0, 148), TAB, Next(Score(0, 149)), NameLastAssignments},
        {"score, Tab from 149: again", Score(0, 149), TAB, Next(Score(0, 149)),
         NameLastAssignments},
        {"school, Up: nothing", SCHOOL, UP, NONE},
        {"subject, Enter: the teacher", SUBJECT, ENTER, Next(TEACHER)},
        {"teacher, Up: the subject", TEACHER, UP, Next(SUBJECT)},
    };
    // Each case reopens the class, so a setup such as NameEveryStudent or ShowFlags lasts only for
    // its own case.
    for (const MoveCase& c : cases)
        Run(c, VIEW_GRADEBOOK);
}

TEST_F(CellMoveTest, MovesStopAtTheEdgesOfTheAttendanceGrid)
{
    // The view is shown before gLastColumn is read below. These cases use raw grid columns, not
    // DayColumn.
    ShowView(VIEW_ATTENDANCE);
    // The last attendance column. Tab there stays on it, and Tab from the column before reaches
    // it.
    const int last = static_cast<int>(gLastColumn);
    const int b = 3;
    const MoveCase cases[] = {
        {"name, Tab: the row's first day", Name(2), TAB, Next(Code(2, 0))},
        {"ID, Tab with names hidden: the row's first day", Id(2), TAB, Next(Code(2, 0)),
         [] { ShowFlags(DISPLAY_SHOW_ID); }},
        {"code, Enter before an empty slot: again", Code(ALGEBRA_STUDENTS - 1, b), ENTER,
         Next(Code(ALGEBRA_STUDENTS - 1, b))},
        {"code, Up at the first row: again", Code(0, b), UP, Next(Code(0, b))},
        {"code, Shift+Tab on the first day: again", Code(0, 0), SHIFT_TAB, Next(Code(0, 0))},
        {"code, Shift+Tab: the day before", Code(0, b), SHIFT_TAB, Next(Code(0, b - 1))},
        {"code, Tab on the last day: again", Code(0, last), TAB, Next(Code(0, last))},
        {"code, Tab before the last day", Code(0, last - 1), TAB, Next(Code(0, last))},
    };
    for (const MoveCase& c : cases)
        Run(c, VIEW_ATTENDANCE);
}

// Shift for Shift+Enter is what the keyboard says when Enter is pressed: a Shift let go while
// a refusal's message was up never turns later Enters into moves up.
TEST_F(CellCommitTest, ShiftIsReadWhenEnterIsPressed)
{
    // Opens the score at row 2, column 0. Enter moves down from there, and Shift+Enter moves up.
    BeginEditScore(window_, 2, 0);
    // Holds Shift in the keyboard state the editor reads, and the key-down below makes gShiftDown
    // record it as well.
    SetShiftState(true);
    SendMessageA(Editor(), WM_KEYDOWN, VK_SHIFT, 1);
    EXPECT_EQ(gShiftDown, 1u);
    SetEditorText("12x");
    // "12x" is refused, so the editor stays on row 2 while the refusal's box comes up.
    Press(VK_RETURN);
    ASSERT_EQ(OpenField(), FieldAt(FIELD_SCORE, 2, 0));
    SetShiftState(false);   // let go while the message was up: the key-up went elsewhere
    SetEditorText("12");
    // Enter moves down to row 3. Shift is read from the keyboard at the press, not from the
    // gShiftDown left by the key-down.
    Press(VK_RETURN);
    EXPECT_EQ(OpenField(), FieldAt(FIELD_SCORE, 3, 0));

    // With Shift held again, Enter acts as Shift+Enter and moves up from row 3 to row 2.
    SetShiftState(true);
    Press(VK_RETURN);
    EXPECT_EQ(OpenField(), FieldAt(FIELD_SCORE, 2, 0));
    // The lParam 0xC0000001 marks the release of a key that was down, with a repeat count of 1.
    // The key-up clears gShiftDown.
    SendMessageA(Editor(), WM_KEYUP, VK_SHIFT, 0xC0000001);
    EXPECT_EQ(gShiftDown, 0u);
}

// The final-exam warning over every layout, exam mode and term.
TEST_F(CellCommitTest, FinalExamWarningFollowsTheLayoutModeAndTerm)
{
    // In one warning rule, the layout is the last term index, so layout 3 means terms 0 to 3, and
    // mode is the exam mode. The message comes for every term of that layout except the quiet
    // ones.
    struct Rule {
        int layout, mode;
        // The terms are zero-based, so in layout 1 the quiet term 1 is the "2nd semester" the
        // message names.
        std::set<int> quietTerms;   // terms the exam belongs in
        const char* message;
    };
    const Rule rules[] = {
        {1, 3, {1},
         "Final exams currently contribute to the year grade. The exam should be given 2nd "
         "semester. This exam will not contribute to any grade."},
        {2, 3, {2},
         "Final exams currently contribute to the year grade. The exam should be given 3rd "
         "trimester. This exam will not contribute to any grade."},
        {3, 3, {1, 3},
         "Final exams currently contribute to the year grade. The mid-term exam should be "
         "given 2nd quarter and the final exam should be given 4th quarter. This exam will not "
         "contribute to any grade."},
        {5, 3, {2, 5},
         "Final exams currently contribute to the year grade. The mid-term exam should be "
         "given 3rd term and the final exam should be given 6th term. This exam will not "
         "contribute to any grade."},
        {3, 2, {1, 3},
         "Final exams currently contribute to the semester grade. Exams should be given 2nd or "
         "4th quarter. This exam will not contribute to any grade."},
        {5, 2, {2, 5},
         "Final exams currently contribute to the semester grade. Exams should be given 3rd or "
         "6th term. This exam will not contribute to any grade."},
    };
    // Walks every combination: weights 0 and 200, layouts 0, 1, 2, 3 and 5, modes 1 to 3, and each
    // term of the layout. That is 2 × (1+2+3+4+6) × 3 = 96 calls.
    for (int weight : {0, 200}) {
        for (int layout : {0, 1, 2, 3, 5}) {
            for (int mode = 1; mode <= 3; mode++) {
                for (int term = 0; term <= layout; term++) {
                    const std::string what = "weight " + std::to_string(weight) + " layout " +
                                             std::to_string(layout) + " mode " +
                                             std::to_string(mode) + " term " +
                                             std::to_string(term);
                    std::string expected;
                    // With weight 0, the "do not contribute" warning is expected for every layout,
                    // mode and term.
                    if (weight == 0) {
                        expected = NOT_COUNTED;
                    } else {
                        // Otherwise a box comes only from a rule matching layout and mode whose
                        // quiet terms lack the current term. Without a matching rule, such as
                        // layout 0 or layout 2 with mode 2, no box is expected. For example,
                        // layout 3, mode 2, term 2 expects the semester message, and terms 1 and 3
                        // expect none.
                        for (const Rule& rule : rules) {
                            if (rule.layout == layout && rule.mode == mode &&
                                rule.quietTerms.count(term) == 0)
                                expected = rule.message;
                        }
                    }
                    // The header and current term are set directly and the warning is called
                    // alone, without a commit, so only WarnFinalExamTerm's choice is checked.
                    gClassHeader.finalExamWeight = static_cast<uint16_t>(weight);
                    gClassHeader.lastTermIndex = static_cast<int16_t>(layout);
                    gClassHeader.finalExamMode = static_cast<uint16_t>(mode);
                    gCurrentTerm = static_cast<int16_t>(term);
                    // Cleared for each combination, so the size check counts only this call's
                    // boxes.
                    TestPlatform().messageBoxes.clear();
                    WarnFinalExamTerm(window_);
                    const auto& boxes = TestPlatform().messageBoxes;
                    // An empty expectation means no box at all; the size, text, caption and flags
                    // are checked only when one is expected.
                    if (expected.empty()) {
                        EXPECT_TRUE(boxes.empty()) << what;
                        continue;
                    }
                    ASSERT_EQ(boxes.size(), 1u) << what;
                    EXPECT_EQ(boxes[0].text, expected) << what;
                    EXPECT_EQ(boxes[0].caption, "Final Exams") << what;
                    EXPECT_EQ(boxes[0].flags, WARNING) << what;
                }
            }
        }
    }
}

// Category slot 2 of the first quarter as a class file may hold it: no name, yet weighted 40
// with one score dropped and assignment column in it; the quarter graded by category
// weights.
void PutInUnnamedCategory(int column)
{
    struct Category& unnamed = gCategorySets[0].categories[2];
    // memset empties the name along with every other member, so the slot is unnamed yet carries
    // one drop and a weight, as set next.
    memset(&unnamed, 0, sizeof unnamed);
    unnamed.dropCount = 1;
    unnamed.weight = 40;
    gAssignments[0][column].category = 2;
    // Term 0 is graded by category weights, so the unnamed slot's weight and drop take part in the
    // grades.
    gGradingModes[0] = GRADING_CATEGORY_WEIGHTED;
    // Brings the counts and caches in line with the changed tables, so later snapshots and
    // fresh-count checks start from a consistent state.
    RecountScoresAndGrades();
}

// Every class table as bytes, to compare before a change and after its undo (the score
// counts are a cache, compared with a fresh recount instead).
std::vector<uint8_t> ClassBytes()
{
    std::vector<uint8_t> bytes;
    // A generic lambda, so each table is appended with its own full sizeof, arrays as whole arrays
    // rather than as pointers.
    auto add = [&bytes](const auto& table) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&table);
        bytes.insert(bytes.end(), p, p + sizeof table);
    };
    // The order is fixed, so an offset from FirstDifference falls in the same table in both
    // snapshots.
    add(gClassHeader);
    add(gStudents);
    add(gAssignments);
    add(gAssignmentDates);
    add(gScores);
    add(gScoreFootnotes);
    add(gAttendance);
    add(gCategorySets);
    add(gGradingModes);
    add(gStudentComments);
    add(gStudentEmails);
    add(gSeatingChart);
    add(gAttendanceCodes);
    add(gSpecialScores);
    add(gTermDates);
    return bytes;
}

// Returns the index of the first differing byte. With equal contents it is the size, and when one
// snapshot is a prefix of the other it is the shorter size.
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        i++;
    return i;
}

// The derived state a commit leaves equals what a fresh recount gives: score counts, grade
// caches and dropped lists, and attendance totals.
void ExpectFreshCounts(const std::string& what)
{
    // The cached counts and students are copied before the recount overwrites them. The recount
    // then leaves fresh values in place for whatever follows.
    std::vector<uint16_t> counts(&gAssignmentScoreCounts[0][0],
                                 &gAssignmentScoreCounts[0][0] + MAX_TERMS * MAX_ASSIGNMENTS);
    // Whole Student records are copied, though only the grade caches, dropped lists and attendance
    // totals are compared below.
    std::vector<Student> students(gStudents, gStudents + MAX_STUDENTS);
    RecountScoresAndGrades();
    ComputeAttendanceTotals();
    // Compares all MAX_TERMS × MAX_ASSIGNMENTS counts, not only term 0's.
    EXPECT_TRUE(std::equal(counts.begin(), counts.end(), &gAssignmentScoreCounts[0][0]))
        << what;
    for (int s = 0; s < MAX_STUDENTS; s++) {
        EXPECT_EQ(memcmp(students[s].gradeCache, gStudents[s].gradeCache,
                         sizeof students[s].gradeCache),
                  0)
            << what << ": grades of slot " << s;
        EXPECT_EQ(memcmp(students[s].droppedScores, gStudents[s].droppedScores,
                         sizeof students[s].droppedScores),
                  0)
            << what << ": dropped scores of slot " << s;
        EXPECT_EQ(memcmp(students[s].absences, gStudents[s].absences,
                         sizeof students[s].absences),
                  0)
            << what << ": absences of slot " << s;
        EXPECT_EQ(memcmp(students[s].tardies, gStudents[s].tardies, sizeof students[s].tardies),
                  0)
            << what << ": tardies of slot " << s;
    }
}

// After a commit of each kind the Edit menu names the step; Undo gives back every table byte
// for byte, and the counts and caches the commit left equal a fresh recount.
TEST_F(CellCommitTest, EachCommitIsUndoneByteForByte)
{
    // An undo case: the edit, the answers, the Undo item text expected after the commit, the view,
    // and an optional setup run after Reopen.
    struct Case {
        const char* what;
        Field open;
        const char* text;
        std::vector<int> answers;
        const char* menu;   // the Undo item after the commit
        ViewMode view;
        std::function<void()> setup = nullptr;
    };
    // "Can't Undo" marks a text equal to what was stored, where no step is made. Unchanged grades
    // and scores still make an "Undo editing" step.
    const Case cases[] = {
        {"an ID", Id(2), "B-2", {}, "Undo editing", VIEW_GRADEBOOK},
        {"an unchanged ID", Id(2), "1003", {}, "Can't Undo", VIEW_GRADEBOOK},
        {"a renamed student", Name(2), "Chen, Wei Li", {}, "Undo editing", VIEW_GRADEBOOK},
        {"a student removed", Name(2), "", {ANSWER_YES}, "Undo cut", VIEW_GRADEBOOK},
        {"a grade override", Override(2), "77", {}, "Undo editing", VIEW_GRADEBOOK},
        {"an unchanged grade", Override(2), "100.0%", {}, "Undo editing", VIEW_GRADEBOOK},
        {"a date", Date(2), "9/12/2026", {}, "Undo editing", VIEW_GRADEBOOK},
        {"an assignment name", Title(2), "Homework Two", {}, "Undo editing", VIEW_GRADEBOOK},
        {"an unchanged assignment name", Title(2), "Homework 2", {}, "Can't Undo",
         VIEW_GRADEBOOK},
        {"an assignment removed", Title(2), "", {ANSWER_YES}, "Undo cut", VIEW_GRADEBOOK},
        {"a category", Category(2), "Tests", {}, "Undo editing", VIEW_GRADEBOOK},
        {"a new category in a free slot", Category(2), "Labs", {ANSWER_YES}, "Undo editing",
         VIEW_GRADEBOOK},
        {"the assignment's own category without a name named", Category(2), "Labs",
         {ANSWER_YES}, "Undo editing", VIEW_GRADEBOOK, [] { PutInUnnamedCategory(2); }},
        {"a category without a name that others are in named", Category(0), "Labs",
         {ANSWER_YES}, "Undo editing", VIEW_GRADEBOOK, [] { PutInUnnamedCategory(2); }},
        {"points scaled", Points(2), "20", {ANSWER_YES}, "Undo editing", VIEW_GRADEBOOK},
        {"a score", Score(2, 2), "7", {}, "Undo editing", VIEW_GRADEBOOK},
        {"an unchanged score", Score(2, 2), "10", {}, "Undo editing", VIEW_GRADEBOOK},
        {"the one score of a column cleared", Score(0, 4), "", {}, "Undo editing",
         VIEW_GRADEBOOK,
         [] {
             for (int s = 1; s < MAX_STUDENTS; s++)
                 gScores[s][0][4] = SCORE_EMPTY;
             RecountScoresAndGrades();
         }},
        {"an unlock on an unchanged score", Score(ALGEBRA_LOCKED_STUDENT, 0), "12",
         {ANSWER_YES}, "Undo editing", VIEW_GRADEBOOK},
        {"a school", SCHOOL, "Lakeside", {}, "Undo editing", VIEW_GRADEBOOK},
        {"an unchanged teacher", TEACHER, "Ms. Okafor", {}, "Can't Undo", VIEW_GRADEBOOK},
        {"an attendance code", Code(2, 3), "T", {}, "Undo editing", VIEW_ATTENDANCE},
    };
    // Each case reopens the class, so the undo step checked is this case's own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reopen(c.view);
        if (c.setup)
            c.setup();
        // The snapshot is taken after setup, so the undo is compared with the state the edit
        // started from.
        const std::vector<uint8_t> before = ClassBytes();
        for (int answer : c.answers)
            TestPlatform().QueueAnswer(answer);
        Open(window_, c.open);
        ASSERT_EQ(OpenField(), Describe(c.open));
        SetEditorText(c.text);
        // END_STORE gives 0 for a commit that was not refused, and the editor is closed
        // afterwards.
        EXPECT_EQ(CommitCellEdit(window_, END_STORE), 0);
        EXPECT_EQ(Editor(), nullptr);
        // The Undo item's text is followed by a tab and its shortcut.
        EXPECT_EQ(UndoMenuText(), std::string(c.menu) + "\tCtrl+Z");
        ExpectFreshCounts(c.what);
        // With no undo step the class must stay unmodified, and there is nothing to undo.
        if (strcmp(c.menu, "Can't Undo") == 0) {
            EXPECT_EQ(gClassModified, 0u);
            continue;
        }
        // Unchanged texts that still made a step leave the tables and the modified flag alone. The
        // unlock case is excluded because answering Yes changes the override.
        bool unchanged = strstr(c.what, "unchanged") != nullptr &&
                         strstr(c.what, "unlock") == nullptr;
        EXPECT_EQ(gClassModified, unchanged ? 0u : 1u);
        // After the commit, the tables differ from the snapshot exactly when the text was a
        // change.
        EXPECT_EQ(ClassBytes() == before, unchanged);
        // Sends the same command the Edit menu's Undo item sends.
        SendMessageA(window_, WM_COMMAND, IDM_UNDO, 0);
        const std::vector<uint8_t> undone = ClassBytes();
        EXPECT_TRUE(undone == before) << "first difference at byte "
                                      << FirstDifference(undone, before);
        // c.menu + 2 skips "Un", so "Undo editing" becomes "Redo editing\tCtrl+Z" and "Undo cut"
        // becomes "Redo cut\tCtrl+Z"; after an undo the same item offers the redo.
        std::string redo = std::string("Re") + (c.menu + 2) + "\tCtrl+Z";
        EXPECT_EQ(UndoMenuText(), redo);
    }
}

// Scores of a student after the first empty slot are not counted: clearing the one score of
// such a student leaves the count at 0, never wrapped.
TEST_F(CellCommitTest, ScoresAfterTheEmptySlotAreNotCounted)
{
    // Empties column 1 for every student except ALGEBRA_DROPPED_SLOT, so that slot's score is the
    // only one left, and it lies past the first empty slot.
    for (int s = 0; s < MAX_STUDENTS; s++) {
        if (s != ALGEBRA_DROPPED_SLOT)
            gScores[s][0][1] = SCORE_EMPTY;
    }
    RecountScoresAndGrades();
    // The recount already gives 0, since the one remaining score is past the empty slot.
    ASSERT_EQ(gAssignmentScoreCounts[0][1], 0);
    BeginEditScore(window_, ALGEBRA_DROPPED_SLOT, 1);
    // The slot's score is still shown, as 7, although it is not counted.
    ASSERT_EQ(EditorText(), "7");
    SetEditorText("");
    // Clearing an uncounted score must not subtract 1 from a count of 0, which in the 16-bit
    // unsigned count would wrap to 65535.
    CommitCellEdit(window_, END_STORE);
    EXPECT_EQ(gAssignmentScoreCounts[0][1], 0);
    BeginEditScore(window_, ALGEBRA_DROPPED_SLOT, 1);
    SetEditorText("8");
    CommitCellEdit(window_, END_STORE);
    // Scoring it again also leaves the count at 0.
    EXPECT_EQ(gAssignmentScoreCounts[0][1], 0);
    ExpectFreshCounts("a score after the empty slot");

    // The first counted score of a column counts every blank of it as zero for everybody.
    int32_t before = GetTermGrade(0, 0);
    // Student 1 lies before the empty slot, so the column's count goes from 0 to 1. The column now
    // counts, and its blanks count as zeros, which lowers the grade GetTermGrade(0, 0) gives.
    BeginEditScore(window_, 1, 1);
    SetEditorText("10");
    CommitCellEdit(window_, END_STORE);
    EXPECT_EQ(gAssignmentScoreCounts[0][1], 1);
    EXPECT_LT(GetTermGrade(0, 0), before);
    ExpectFreshCounts("the first score of a column");
}

// A name given to the empty slot moves the end of the counted students: counts and grades
// follow at once, and a new student gets a seat. A name cleared and not removed stays, and
// so do the counts.
TEST_F(CellCommitTest, NamingTheEmptySlotCountsTheStudentsAfterIt)
{
    // Same start as the test above: only ALGEBRA_DROPPED_SLOT has a score in column 1, and it is
    // not counted.
    for (int s = 0; s < MAX_STUDENTS; s++) {
        if (s != ALGEBRA_DROPPED_SLOT)
            gScores[s][0][1] = SCORE_EMPTY;
    }
    RecountScoresAndGrades();
    BeginEditStudentName(window_, ALGEBRA_STUDENTS);
    SetEditorText("Lin, Mei");
    CommitCellEdit(window_, END_STORE);
    // The count changes at the commit itself, with no recount called here: the score at
    // ALGEBRA_DROPPED_SLOT now counts.
    EXPECT_EQ(gAssignmentScoreCounts[0][1], 1);
    // The new student has no scores, and the expected grade is 0.
    EXPECT_EQ(GetTermGrade(0, ALGEBRA_STUDENTS), 0);
    int row = -1, column = -1;
    FindSeatOfStudent(ALGEBRA_STUDENTS, &row, &column);
    EXPECT_NE(row, -1);
    ExpectFreshCounts("a new student");

    // No to the removal question keeps the student's name and the column's count.
    TestPlatform().QueueAnswer(ANSWER_NO);
    BeginEditStudentName(window_, ALGEBRA_STUDENTS);
    SetEditorText("");
    CommitCellEdit(window_, END_STORE);
    EXPECT_STREQ(gStudents[ALGEBRA_STUDENTS].name, "Lin, Mei");
    EXPECT_EQ(gAssignmentScoreCounts[0][1], 1);
    ExpectFreshCounts("a name cleared and kept");
}

// A name typed in a column heading goes to the first category without one. When assignments
// already count under it (the edited one's own, or others, as a class file may hold), it
// keeps the weight and drops they count with; a free slot starts at weight 1 without drops.
// Either way the class is modified, the grades are those of the categories now, and Undo
// takes the name back with the assignment's category.
TEST_F(CellCommitTest, ACategoryNamedFromTheGridKeepsTheOneInUse)
{
    // Each case ends with the category named in slot 2. The drops and weight show whether the
    // slot's old values were kept (1 and 40, from PutInUnnamedCategory) or reset (0 and 1).
    struct Case {
        const char* what;
        int column;   // the heading typed into
        bool unnamedInUse;
        bool scored;   // column 2, in the unnamed category when it is in use
        int slot, drops, weight;   // the category named, as it ends
    } cases[] = {
        {"the assignment's own category", 2, true, true, 2, 1, 40},
        {"a category other assignments are in", 0, true, true, 2, 1, 40},
        {"a free slot", 0, false, true, 2, 0, 1},
        // no grade counts with what a removed category left in the slot
        {"the own category of a column nobody has scored", 2, true, false, 2, 0, 1},
        {"a category only an unscored column is in", 0, true, false, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reopen(VIEW_GRADEBOOK);
        // The unscored cases clear column 2 for every student first, so no score sits in the
        // unnamed category.
        if (!c.scored) {
            for (int s = 0; s < MAX_STUDENTS; s++)
                gScores[s][0][2] = SCORE_EMPTY;
        }
        if (c.unnamedInUse)
            PutInUnnamedCategory(2);
        // Kept to check that Undo restores the assignment's category as well as the name.
        int before = gAssignments[0][c.column].category;
        // The Yes answers the question whether to add "Labs" to the gradebook options.
        TestPlatform().QueueAnswer(ANSWER_YES);
        BeginEditCategoryName(window_, c.column);
        SetEditorText("Labs");
        ASSERT_EQ(CommitCellEdit(window_, END_STORE), 0);
        const struct Category& named = gCategorySets[0].categories[c.slot];
        EXPECT_STREQ(named.name, "Labs");
        EXPECT_EQ(named.dropCount, c.drops);
        EXPECT_EQ(named.weight, c.weight);
        EXPECT_EQ(gAssignments[0][c.column].category, c.slot);
        EXPECT_EQ(gClassModified, 1u);
        ExpectFreshCounts(c.what);

        // Undo takes back the name and the assignment's category. The second IDM_UNDO acts as
        // redo, the item's Redo text after an undo, and puts both back with the weight the commit
        // chose.
        SendMessageA(window_, WM_COMMAND, IDM_UNDO, 0);
        EXPECT_STREQ(named.name, "");
        EXPECT_EQ(gAssignments[0][c.column].category, before);
        ExpectFreshCounts(c.what);
        SendMessageA(window_, WM_COMMAND, IDM_UNDO, 0);
        EXPECT_STREQ(named.name, "Labs");
        EXPECT_EQ(named.weight, c.weight);
        EXPECT_EQ(gAssignments[0][c.column].category, c.slot);
    }
}

// A student sits in one seat. A name cleared and not removed (No to the removal) stays with
// its seat; renamed, the student keeps that seat and takes no other, so that in a chart with a
// seat for each student the next new student still finds one.
TEST_F(CellCommitTest, ANameTypedAgainKeepsItsOneSeat)
{
    auto seatsOf = [](int student) {
        int count = 0;
        for (const auto& row : gSeatingChart.seat) {
            for (int16_t seat : row)
                count += seat == student ? 1 : 0;
        }
        return count;
    };
    // A 3 × 4 chart, 12 seats, all emptied before UpdateSeatsForStudents places the students.
    gSeatingChart.rows = 3;
    gSeatingChart.columns = 4;
    for (auto& row : gSeatingChart.seat) {
        for (int16_t& seat : row)
            seat = SEAT_EMPTY;
    }
    UpdateSeatsForStudents();   // the 11 students and one empty seat
    const int student = 4;
    int row, column;
    FindSeatOfStudent(student, &row, &column);
    ASSERT_NE(row, -1);

    // No to the removal: the name remains, and the same seat must still hold the student.
    TestPlatform().QueueAnswer(ANSWER_NO);
    BeginEditStudentName(window_, student);
    SetEditorText("");
    CommitCellEdit(window_, END_STORE);
    ASSERT_STREQ(gStudents[student].name, "Edwards, Jamal");
    EXPECT_EQ(gSeatingChart.seat[row][column], student);

    // Renamed, the student still has exactly one seat, and it is the same one.
    BeginEditStudentName(window_, student);
    SetEditorText("Dubois, Camille");
    CommitCellEdit(window_, END_STORE);
    EXPECT_EQ(seatsOf(student), 1);
    EXPECT_EQ(gSeatingChart.seat[row][column], student);

    // The new student in the empty slot must find the one seat left, which holds only if the
    // rename took no second seat.
    BeginEditStudentName(window_, ALGEBRA_STUDENTS);
    SetEditorText("Lin, Mei");
    CommitCellEdit(window_, END_STORE);
    EXPECT_EQ(seatsOf(ALGEBRA_STUDENTS), 1);
    // Every student from 0 to ALGEBRA_STUDENTS has exactly one seat, so the 12 seats are used one
    // each.
    for (int s = 0; s <= ALGEBRA_STUDENTS; s++)
        EXPECT_EQ(seatsOf(s), 1) << s;
}

// Attendance totals a file stores need not add up to the codes: a new code counts the
// student's days again instead of adding to a total that would wrap.
TEST_F(CellCommitTest, AttendanceTotalsAreCountedAgainNotAdjusted)
{
    ShowView(VIEW_ATTENDANCE);
    // Zeroes every stored total, so the totals no longer match the codes; subtracting from them
    // would wrap.
    for (int s = 0; s < MAX_STUDENTS; s++) {
        for (int t = 0; t < MAX_TERMS; t++)
            gStudents[s].absences[t] = gStudents[s].tardies[t] = 0;
    }
    // Student 0 holds "Ab" on day 3, and the editor opens on that day's grid column.
    BeginEditAttendanceCode(window_, 0, DayColumn(3));
    ASSERT_EQ(EditorText(), "Ab");
    SetEditorText("");
    CommitCellEdit(window_, END_STORE);
    // Counted again from student 0's codes: no absence is left, and the tardy total of 10 comes
    // from the codes, not from the zeroed total.
    EXPECT_EQ(gStudents[0].absences[0], 0);
    EXPECT_EQ(gStudents[0].tardies[0], 10);
    EXPECT_EQ(gStudents[1].absences[0], 0);   // other students keep what the file says

    // Student 2 gets T on day 15, and both totals then come from recounting that student's codes.
    BeginEditAttendanceCode(window_, 2, DayColumn(15));
    SetEditorText("T");
    CommitCellEdit(window_, END_STORE);
    EXPECT_EQ(gStudents[2].absences[0], 10);
    EXPECT_EQ(gStudents[2].tardies[0], 10);

    // A code whose kind is neither absence nor tardy changes no totals.
    gAttendanceCodes[3] = AttendanceCode{"Fld", 0, 3, 10};
    // Day 16 gets code slot 3, just set to "Fld". Absences fall from 10 to 0, so day 16 held the
    // absence counted before, while tardies stay at 10.
    BeginEditAttendanceCode(window_, 2, DayColumn(16));
    SetEditorText("Fld");
    CommitCellEdit(window_, END_STORE);
    // The table stores the code's index, 3, indexed by day.
    EXPECT_EQ(gAttendance[2][16], 3);
    EXPECT_EQ(gStudents[2].absences[0], 0);
    EXPECT_EQ(gStudents[2].tardies[0], 10);
}

// Yes to the unlock question after an unchanged score is a change: the class is modified,
// and Undo locks the grade again.
TEST_F(CellCommitTest, UnlockingAfterAnUnchangedScoreIsSavedAndUndoable)
{
    gClassModified = 0;
    TestPlatform().QueueAnswer(ANSWER_YES);
    // Opened and stored with no text typed, so the score text is unchanged. The queued Yes answers
    // the unlock question.
    BeginEditScore(window_, ALGEBRA_LOCKED_STUDENT, 0);
    CommitCellEdit(window_, END_STORE);
    EXPECT_EQ(gStudents[ALGEBRA_LOCKED_STUDENT].gradeOverride[0], -1);
    EXPECT_EQ(gClassModified, 1u);
    // The undo step is a student edit, so Undo brings back the override as well, 925.
    EXPECT_EQ(gUndo.kind, UNDO_EDIT_STUDENT);
    SendMessageA(window_, WM_COMMAND, IDM_UNDO, 0);
    EXPECT_EQ(gStudents[ALGEBRA_LOCKED_STUDENT].gradeOverride[0], 925);
}

// An override shown rounded or hidden by the display flags is kept when its text comes back
// unchanged: walking down the grades with Enter locks nobody.
TEST_F(CellCommitTest, UnchangedGradeTextsLockNothing)
{
    // Flags are tested one at a time. Each is cleared at the end of its pass, so the second pass
    // sees only its own flag.
    for (uint16_t flag : {DISPLAY_ROUND_PERCENTS, DISPLAY_HIDE_PERCENTS}) {
        gClassHeader.displayFlags |= flag;
        gClassModified = 0;
        // From row 0, ALGEBRA_STUDENTS - 1 presses of Enter store each row's grade text unchanged
        // and move down one row each.
        BeginEditGradeOverride(window_, 0);
        for (int s = 0; s < ALGEBRA_STUDENTS - 1; s++)
            Press(VK_RETURN);
        // The walk ends on the last student row, whose edit is then cancelled rather than stored.
        ASSERT_EQ(OpenField(), FieldAt(FIELD_GRADE_OVERRIDE, ALGEBRA_STUDENTS - 1, -1));
        CommitCellEdit(window_, END_CANCEL);
        for (int s = 0; s < ALGEBRA_STUDENTS; s++)
            EXPECT_EQ(gStudents[s].gradeOverride[0], s == ALGEBRA_LOCKED_STUDENT ? 925 : -1)
                << "flag " << flag << " slot " << s;
        // No override was stored, so the class stays unmodified.
        EXPECT_EQ(gClassModified, 0u);
        gClassHeader.displayFlags &= static_cast<uint16_t>(~flag);
    }
}

}  // namespace
