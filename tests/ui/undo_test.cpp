// Undo and redo through the Edit menu's command on the real window: for every kind of step,
// the change as its command makes it, then Undo gives back every class table byte for byte,
// Redo the changed class, and so on back and forth. Kinds whose commands take the window's
// selection and the clipboard (edit_commands_test.cpp runs those commands) or are not in the
// program yet are made here as those commands make them, through the snapshot routines.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "app/model/calendar.h"
#include "app/model/class_password.h"
#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"
#include "app/reports/page_setup.h"
#include "app/resources/resource.h"
#include "app/ui/cell_editor.h"
#include "app/ui/clipboard.h"
#include "app/ui/grid_layout.h"
#include "app/ui/main_window.h"
#include "app/ui/seating_chart.h"
#include "app/ui/selection.h"
#include "app/ui/undo.h"
#include "tests/model/class_pattern.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/class_fixture.h"
#include "tests/ui/dialog_driver.h"
#include "tests/ui/window_test.h"

namespace {

const int TERM = 1;           // the current term of the fixture class
const int STUDENTS = 8;       // slots 0 to 7
const int ASSIGNMENTS = 6;    // slots 0 to 5 of every term

// Everything a class keeps of one student, as the clipboard and drag moves carry it.
struct StudentData {
    Student record;
    StudentEmail email;
    // One byte per school day slot. The options case shifts these 7 slots toward day 0.
    uint8_t attendance[MAX_SCHOOL_DAYS];
    ScoreValue scores[MAX_TERMS][MAX_ASSIGNMENTS];
    // Copied from gScoreFootnotes, one mark per term and assignment.
    uint8_t marks[MAX_TERMS][MAX_ASSIGNMENTS];
    char comments[MAX_TERMS][256];
};

// Copies slot s out of each per-student table. The sizes of the arrays in StudentData set how many
// bytes each memcpy takes.
StudentData TakeStudent(int s)
{
    StudentData d;
    d.record = gStudents[s];
    d.email = gStudentEmails[s];
    memcpy(d.attendance, gAttendance[s], sizeof d.attendance);
    memcpy(d.scores, gScores[s], sizeof d.scores);
    memcpy(d.marks, gScoreFootnotes[s], sizeof d.marks);
    memcpy(d.comments, gStudentComments[s], sizeof d.comments);
    return d;
}

// Overwrites slot s in place and shifts no other student. The paste case makes room first with
// InsertStudentSlot.
void PutStudent(int s, const StudentData& d)
{
    gStudents[s] = d.record;
    gStudentEmails[s] = d.email;
    memcpy(gAttendance[s], d.attendance, sizeof d.attendance);
    memcpy(gScores[s], d.scores, sizeof d.scores);
    memcpy(gScoreFootnotes[s], d.marks, sizeof d.marks);
    memcpy(gStudentComments[s], d.comments, sizeof d.comments);
}

// The seat of an unpacked student: its old seat when that is free, else the first empty one.
void SeatUnpackedStudent(int s, int row, int column)
{
    // A row of -1 means the student had no seat, and then the column is not looked at. A taken or
    // unavailable old seat falls back to the first empty one.
    if (row >= 0 && gSeatingChart.seat[row][column] == SEAT_EMPTY)
        gSeatingChart.seat[row][column] = static_cast<int16_t>(s);
    else
        SeatInFirstEmptySeat(s);
}

// One assignment of the current term with its column of scores and marks.
struct AssignmentData {
    Assignment record;
    Date1904 date;
    ScoreValue scores[MAX_STUDENTS];
    uint8_t marks[MAX_STUDENTS];
};

// Reads the term in gCurrentTerm at the time of the call, so the same slot number gives a
// different assignment in another term.
AssignmentData TakeAssignment(int a)
{
    AssignmentData d;
    d.record = gAssignments[gCurrentTerm][a];
    d.date = gAssignmentDates[gCurrentTerm][a];
    for (int s = 0; s < MAX_STUDENTS; s++) {
        d.scores[s] = gScores[s][gCurrentTerm][a];
        d.marks[s] = gScoreFootnotes[s][gCurrentTerm][a];
    }
    return d;
}

// Overwrites the column of every student slot, including slots past the student count.
void PutAssignment(int a, const AssignmentData& d)
{
    gAssignments[gCurrentTerm][a] = d.record;
    gAssignmentDates[gCurrentTerm][a] = d.date;
    for (int s = 0; s < MAX_STUDENTS; s++) {
        gScores[s][gCurrentTerm][a] = d.scores[s];
        gScoreFootnotes[s][gCurrentTerm][a] = d.marks[s];
    }
}

// A class with something in every table a step can touch: students with IDs, scores in
// several terms, attendance, footnote marks, overrides, comments and addresses, seated in a
// chart with an unavailable seat; assignments with dates in every term.
void FillFixtureClass()
{
    // Every case starts from this same class, so the reset clears whatever the previous case left
    // in the tables.
    ResetToNewClass();
    gCurrentTerm = TERM;
    CopyCategoriesFromPreviousTerm(TERM);
    CopyStringSafe(gClassHeader.school, "Hillcrest Middle");
    gClassHeader.finalExamWeight = 100;
    gEmailSettings.port = 587;
    CopyStringSafe(gEmailSettings.server, "mail.hillcrest.example");
    // The bound is inclusive, so terms 0 through LAYOUT_QUARTERS all get assignments.
    for (int t = 0; t <= LAYOUT_QUARTERS; t++) {
        for (int a = 0; a < ASSIGNMENTS; a++) {
            snprintf(gAssignments[t][a].name, sizeof gAssignments[t][a].name, "Quiz %d.%d", t + 1,
                     a + 1);
            gAssignments[t][a].category = static_cast<uint16_t>(a % 2);
            gAssignments[t][a].pointsPossible = static_cast<uint16_t>(10 + a);
            // Dates are spaced three days apart, starting one day after the term starts. For
            // example, a = 2 gives the start plus 7 days of 86400 seconds.
            gAssignmentDates[t][a] = gTermDates[t].start + 86400u * (3 * a + 1);
        }
        snprintf(gGlobalCommentBefore[t], 256, "Before %d", t);
        snprintf(gGlobalCommentAfter[t], 256, "After %d", t);
    }
    for (int s = 0; s < STUDENTS; s++) {
        snprintf(gStudents[s].id, sizeof gStudents[s].id, "ID-%03d", 100 + s);
        snprintf(gStudents[s].name, sizeof gStudents[s].name, "Pupil%c, Kim", 'A' + s);
        for (int t = 0; t <= LAYOUT_QUARTERS; t++) {
            for (int a = 0; a < ASSIGNMENTS; a++)
                gScores[s][t][a] = static_cast<ScoreValue>(10 * ((s * 7 + a * 3 + t) % 12));
            snprintf(gStudentComments[s][t], 256, "Comment %d/%d", s, t);
        }
        // The last assignment of the current term is left empty, so the fill-down case has scores
        // to write into.
        gScores[s][TERM][5] = SCORE_EMPTY;
        gScoreFootnotes[s][TERM][s % ASSIGNMENTS] = static_cast<uint8_t>(s % 3);
        // The step grows with the student, so the students' patterns differ. For s = 1, days 0, 4,
        // 8 and 12 get 0, 1, 2 and 0.
        for (int d = 0; d < 40; d += 3 + s)
            gAttendance[s][d] = static_cast<uint8_t>(d % 3);
        snprintf(gStudentEmails[s].recipients, 256, "parent%d@example.org", s);
        snprintf(gStudentEmails[s].blindCopies, 256, "office%d@example.org", s);
    }
    gStudents[4].gradeOverride[TERM] = 915;
    gSeatingChart.seat[5][1] = SEAT_UNAVAILABLE;
    // The students are seated first, after the unavailable seat is marked, so no one is put there.
    UpdateSeatsForStudents();
    // Seats that are not simply in order, so that a wrong seat shows.
    std::swap(gSeatingChart.seat[5][0], gSeatingChart.seat[4][3]);
    // The derived totals are brought in line with the tables, so the snapshot taken before a
    // change is already consistent.
    RecountScoresAndGrades();
    ComputeAttendanceTotals();
}

// The name labels failures through SCOPED_TRACE. The kind and menu text are what the step must
// leave in gUndo and on the Edit menu. The change makes the step, its snapshot included.
struct UndoCase {
    const char* name;
    UndoKind kind;
    const char* menuText;
    std::function<void()> change;
};

// The changes of the steps, each as its command makes it (snapshot, change, the command's own
// follow-up of the seats).
const UndoCase UNDO_CASES[] = {
    {"edit begun, nothing changed", UNDO_EDIT_IN_PROGRESS, "Undo editing",
     [] { SaveUndoEditBegun(); }},
    {"student edited", UNDO_EDIT_STUDENT, "Undo editing",
     [] {
         // The snapshot is taken before any change, so the step holds the student as it was.
         SaveUndoStudent(UNDO_EDIT_STUDENT, 3);
         CopyStringSafe(gStudents[3].id, "NEW-ID");
         CopyStringSafe(gStudents[3].name, "Renamed, Pat");
         gScores[3][TERM][1] = 95;
         gScores[3][0][2] = SCORE_EMPTY;
         gAttendance[3][12] = 2;
         gScoreFootnotes[3][TERM][4] = 6;
         gStudents[3].gradeOverride[TERM] = 800;
         CopyStringSafe(gStudentComments[3][TERM], "Changed");
     }},
    {"assignment edited", UNDO_EDIT_ASSIGNMENT, "Undo editing",
     [] {
         SaveUndoAssignment(UNDO_EDIT_ASSIGNMENT, 2);
         CopyStringSafe(gAssignments[TERM][2].name, "Unit test");
         gAssignments[TERM][2].category = 9;
         gAssignments[TERM][2].pointsPossible = 40;
         gAssignmentDates[TERM][2] += 5 * 86400;
         // The points possible go from the fixture's 12 (10 + 2) to 40, and the column's scores
         // are rescaled along with them.
         ScaleAssignmentScores(TERM, 2, 12, 40);
     }},
    {"school renamed", UNDO_EDIT_CLASS_INFO, "Undo editing",
     [] {
         SaveUndoClassHeader(UNDO_EDIT_CLASS_INFO);
         // The snapshot includes the whole header, so Undo must give back the school name.
         CopyStringSafe(gClassHeader.school, "Lakeside High");
     }},
    {"options applied", UNDO_OPTIONS, "Undo options",
     [] {
         SaveUndoOptions();
         CopyStringSafe(gTermNames[0], "Fall");
         // The year starts 7 days later: every day-slot table moves 7 slots toward day 0.
         for (int t = 0; t < MAX_TERMS; t++)
             gTermDates[t].start += 7 * 86400;
         // The 7 slots freed at the end are then zeroed, so no stale day is left there.
         memmove(gNonSchoolDays, gNonSchoolDays + 7, MAX_SCHOOL_DAYS - 7);
         memset(gNonSchoolDays + MAX_SCHOOL_DAYS - 7, 0, 7);
         gNonSchoolDays[20] = 1;
         for (int s = 0; s < MAX_STUDENTS; s++) {
             memmove(gAttendance[s], gAttendance[s] + 7, MAX_SCHOOL_DAYS - 7);
             // Attendance days freed by the shift get the "none" code instead of a copy of old
             // data.
             memset(gAttendance[s] + MAX_SCHOOL_DAYS - 7, ATTENDANCE_NONE, 7);
         }
         gSchoolWeek[5] = 1;
         gCategorySets[TERM].categories[0].weight = 70;
         gGradingModes[TERM] = GRADING_CATEGORY_WEIGHTED;
         gClassHeader.finalExamWeight = 250;
         gClassHeader.displayFlags ^= DISPLAY_ROUND_PERCENTS;
         CopyStringSafe(gGradeLetters[0], "E");
         gGradeCutoffs[0] = 550;
         CopyStringSafe(gAttendanceCodes[3].text, "L");
         gAttendanceOptions.flags = 1;
         gAttendanceOptions.allowance = 2;
         CopyStringSafe(gSpecialScores[3].text, "Lt");
         gSpecialScores[3].meaning = SPECIAL_ZERO_POINTS;
         // Flips one bit, so a second flip would give the old options back.
         gReportOptions ^= 0x0800;
         gPageSettings.scale = 90;
         // gReportScale is not in the class snapshot, which is why the test compares it on its
         // own.
         gReportScale = 90;
     }},
    {"password set", UNDO_PASSWORD, "Undo password",
     [] {
         SaveUndoClassHeader(UNDO_PASSWORD);
         HashPassword("secret", gClassHeader.passwordHash);
     }},
    {"row cut", UNDO_CUT_STUDENT, "Undo cut",
     [] {
         SaveUndoStudent(UNDO_CUT_STUDENT, 2);
         DeleteStudentSlot(2);
         // Cutting a row also re-seats the students; the next case cuts without that follow-up.
         UpdateSeatsForStudents();
     }},
    {"name cleared and the row removed", UNDO_CUT_STUDENT, "Undo cut",
     [] {
         SaveUndoStudent(UNDO_CUT_STUDENT, 6);
         DeleteStudentSlot(6);
     }},
    {"row copied by dragging", UNDO_COPY_STUDENT, "Undo copy",
     [] { MoveStudentRow(1, 5, true); }},
    {"row moved by dragging", UNDO_MOVE_STUDENT, "Undo move",
     [] { MoveStudentRow(2, 6, false); }},
    {"row pasted", UNDO_PASTE_STUDENT, "Undo paste",
     [] {
         // The pasted row starts as a copy of student 0 with a new name and address.
         StudentData pasted = TakeStudent(0);
         CopyStringSafe(pasted.record.name, "Newcomer, Ash");
         CopyStringSafe(pasted.email.recipients, "ash@example.org");
         InsertStudentSlot(3);
         PutStudent(3, pasted);
         // Tries the old seat at row 5, column 2 before falling back to the first empty seat.
         SeatUnpackedStudent(3, 5, 2);
         UpdateSeatsForStudents();
         // Unlike the other steps, the snapshot is taken after the insert, of the row as pasted.
         // Undo must still give back the class as it was before the paste.
         SaveUndoStudent(UNDO_PASTE_STUDENT, 3);
     }},
    {"row deleted", UNDO_DELETE_STUDENT, "Undo delete",
     [] {
         // A deleted row is emptied in place: the slot is removed, then a blank one is inserted at
         // the same place, so the later students keep their slot numbers.
         SaveUndoStudent(UNDO_DELETE_STUDENT, 3);
         DeleteStudentSlot(3);
         InsertStudentSlot(3);
         UpdateSeatsForStudents();
     }},
    {"column cut", UNDO_CUT_ASSIGNMENT, "Undo cut",
     [] {
         SaveUndoAssignment(UNDO_CUT_ASSIGNMENT, 1);
         DeleteAssignmentSlot(1);
     }},
    {"column copied by dragging", UNDO_COPY_ASSIGNMENT, "Undo copy",
     [] { MoveAssignmentColumn(0, 4, true); }},
    {"column moved by dragging", UNDO_MOVE_ASSIGNMENT, "Undo move",
     [] { MoveAssignmentColumn(4, 1, false); }},
    {"column pasted", UNDO_PASTE_ASSIGNMENT, "Undo paste",
     [] {
         AssignmentData pasted = TakeAssignment(3);
         CopyStringSafe(pasted.record.name, "Pasted quiz");
         pasted.scores[7] = 33;
         InsertAssignmentSlot(2);
         PutAssignment(2, pasted);
         // Recorded after the change, like the row paste, of the column as pasted.
         SaveUndoAssignment(UNDO_PASTE_ASSIGNMENT, 2);
     }},
    {"column deleted", UNDO_DELETE_ASSIGNMENT, "Undo delete",
     [] {
         SaveUndoAssignment(UNDO_DELETE_ASSIGNMENT, 3);
         DeleteAssignmentSlot(3);
         // As with rows, the column's slot is left blank in place rather than closed up.
         InsertAssignmentSlot(3);
     }},
    {"scores filled down", UNDO_FILL_DOWN, "Undo fill down",
     [] {
         SaveUndoAssignment(UNDO_FILL_DOWN, 5);
         // Students 0 and 1 keep their scores; slots 2 to 7 go from empty to 70.
         for (int s = 2; s < STUDENTS; s++)
             gScores[s][TERM][5] = 70;
     }},
    {"scores filled across", UNDO_FILL_ACROSS, "Undo fill across",
     [] {
         SaveUndoStudent(UNDO_FILL_ACROSS, 4);
         for (int a = 1; a < ASSIGNMENTS; a++)
             gScores[4][TERM][a] = 100;
     }},
    {"attendance codes filled across", UNDO_FILL_ACROSS, "Undo fill across",
     [] {
         SaveUndoStudent(UNDO_FILL_ACROSS, 5);
         // Overwrites the first 60 day slots, well past the fixture's 40.
         for (int d = 0; d < 60; d++)
             gAttendance[5][d] = 1;
     }},
    {"e-mail settings and addresses", UNDO_EDIT_EMAIL, "Undo edit email",
     [] {
         SaveUndoEmailSettings();
         // The port is stored as a signed value, and the step must give back 587.
         gEmailSettings.port = -465;
         CopyStringSafe(gEmailSettings.server, "smtp.other.example");
         CopyStringSafe(gEmailSettings.teacherAddress, "teacher@other.example");
         CopyStringSafe(gStudentEmails[2].recipients, "changed@example.org");
         gStudentEmails[6].blindCopies[0] = 0;
     }},
    {"footnotes", UNDO_FOOTNOTES, "Undo footnotes",
     [] {
         SaveUndoFootnotes();
         CopyStringSafe(gFootnotes[0], "Very late");
         CopyStringSafe(gFootnotes[5], "Redo");
     }},
    {"global comments copied to later terms", UNDO_GLOBAL_COMMENTS, "Undo comments",
     [] {
         // The one snapshot of the global comments must cover every term the copy reaches, from
         // the current term to the last.
         SaveUndoGlobalComments();
         for (int t = TERM; t <= LAYOUT_QUARTERS; t++) {
             CopyStringSafe(gGlobalCommentBefore[t], "Well done this term.");
             CopyStringSafe(gGlobalCommentAfter[t], "See you soon.");
         }
     }},
    {"student comments", UNDO_STUDENT_COMMENTS, "Undo comments",
     [] {
         SaveUndoStudentComments();
         CopyStringSafe(gStudentComments[0][TERM], "Great progress");
         CopyStringSafe(gStudentComments[7][0], "Needs practice");
         // Empties the text by its first byte alone, so the rest of the buffer still holds old
         // bytes.
         gStudentComments[3][2][0] = 0;
     }},
    {"seats assigned", UNDO_SEATING, "Undo seating",
     [] {
         SaveUndoSeating();
         gSeatingChart.rows = 4;
         gSeatingChart.columns = 3;
         gAssignSeats = 1;
         gSeatsAlphabetical = 1;
         gSeatsRandom = 0;
         // Re-arranges all students into the new 4 by 3 chart, alphabetically, as the Assign Seats
         // dialog does on OK.
         ArrangeSeats();
     }},
    {"assignment curved", UNDO_CURVE, "Undo curve",
     [] {
         SaveUndoAssignment(UNDO_CURVE, 0);
         // Each score of the column is raised by 15.
         for (int s = 0; s < STUDENTS; s++)
             gScores[s][TERM][0] = static_cast<ScoreValue>(gScores[s][TERM][0] + 15);
     }},
    {"attendance filled down", UNDO_FILL_DOWN_ATTENDANCE, "Undo fill down",
     [] {
         // Records only day 9's column of attendance.
         SaveUndoAttendanceColumn(UNDO_FILL_DOWN_ATTENDANCE, 9);
         for (int s = 1; s < STUDENTS; s++)
             gAttendance[s][9] = 0;
     }},
};

class UndoTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CreateWindowUnderTest();
    }

    // These values are globals outside the class tables, so they are put back here rather than
    // left to carry into the next test.
    void TearDown() override
    {
        gReportScale = 100;
        gSelectedStudent = gSelectedAssignment = -1;
        WindowTest::TearDown();
    }

    // The same command undoes and, once undone, redoes the step.
    void Undo() { SendMessageA(window_, WM_COMMAND, IDM_UNDO, 0); }

    // The 32-byte buffer holds the longest menu text a step has.
    static std::string MenuText()
    {
        char text[32];
        GetUndoMenuText(text);
        return text;
    }

    // The change made as its command makes it, with the recount every command ends with.
    void MakeChange(const UndoCase& c)
    {
        // The step's own change runs first. The modified flag and the recounts then follow, as
        // every command ends with them, so the snapshot after the change holds consistent derived
        // totals.
        c.change();
        gClassModified = 1;
        RecountScoresAndGrades();
        ComputeAttendanceTotals();
    }
};

TEST_F(UndoTest, UndoGivesBackEveryTableAndRedoTheChangeForEveryKind)
{
    // Indexed by kind, so that after the loop every kind can be checked for a case.
    bool kindSeen[UNDO_KIND_COUNT] = {};
    for (const UndoCase& c : UNDO_CASES) {
        SCOPED_TRACE(c.name);
        FillFixtureClass();
        // Clears the previous case's step, so that the kind checked below can only come from this
        // change.
        ClearUndo();
        const ClassSnapshot before = TakeClassSnapshot();
        const uint32_t reportScaleBefore = gReportScale;
        MakeChange(c);
        const ClassSnapshot after = TakeClassSnapshot();
        const uint32_t reportScaleAfter = gReportScale;
        // The edit-begun step changes no table, so only this case may leave the snapshots equal.
        if (c.kind != UNDO_EDIT_IN_PROGRESS) {
            ASSERT_NE(DescribeDifference(before, after), "") << "the change changed nothing";
        }
        ASSERT_EQ(gUndo.kind, c.kind);
        kindSeen[c.kind] = true;

        std::string undoText = c.menuText;
        // Drops "Un" from the undo text and adds "Re". For example, "Undo editing" gives "Redo
        // editing".
        std::string redoText = "Re" + undoText.substr(2);
        EXPECT_EQ(MenuText(), undoText);
        // Two rounds show that the step survives being undone and redone more than once.
        for (int round = 0; round < 2; round++) {
            gClassModified = 0;
            Undo();
            EXPECT_EQ(DescribeDifference(before, TakeClassSnapshot()), "") << "undo " << round;
            EXPECT_EQ(gReportScale, reportScaleBefore);
            EXPECT_EQ(MenuText(), redoText);
            // Undo and Redo both mark the class modified again, after the flag was cleared.
            EXPECT_EQ(gClassModified, 1u);

            gClassModified = 0;
            Undo();
            EXPECT_EQ(DescribeDifference(after, TakeClassSnapshot()), "") << "redo " << round;
            EXPECT_EQ(gReportScale, reportScaleAfter);
            EXPECT_EQ(MenuText(), undoText);
            EXPECT_EQ(gClassModified, 1u);
        }
        EXPECT_EQ(gUndo.kind, c.kind);
    }
    // Every kind from UNDO_EDIT_IN_PROGRESS up to the count must have a case in the table.
    for (int kind = UNDO_EDIT_IN_PROGRESS; kind < static_cast<int>(UNDO_KIND_COUNT); kind++)
        EXPECT_TRUE(kindSeen[kind]) << "kind " << kind << " has no case";
}

// The seats of a row emptied in place: the later students, now past the student count,
// keep their seats; Undo seats the deleted student again as before.
TEST_F(UndoTest, UndoingADeletedRowSeatsEveryStudentAsBefore)
{
    FillFixtureClass();
    const SeatingChart before = gSeatingChart;
    // Slot 2 is emptied in place, as in the row-deleted case.
    SaveUndoStudent(UNDO_DELETE_STUDENT, 2);
    DeleteStudentSlot(2);
    InsertStudentSlot(2);
    UpdateSeatsForStudents();
    int row, column;
    FindSeatOfStudent(2, &row, &column);
    EXPECT_EQ(row, -1) << "the deleted student's seat is empty";
    for (int s = 3; s < STUDENTS; s++) {
        FindSeatOfStudent(s, &row, &column);
        EXPECT_GE(row, 0) << "the later students keep their seats: " << s;
    }

    Undo();
    EXPECT_EQ(memcmp(&gSeatingChart, &before, sizeof before), 0);
    for (int s = 0; s < STUDENTS; s++) {
        FindSeatOfStudent(s, &row, &column);
        EXPECT_GE(row, 0) << s;
    }
}

// A moved row comes back with its old seat, and the selection is dropped.
TEST_F(UndoTest, UndoingAMovedRowGivesBackItsSeat)
{
    FillFixtureClass();
    int row, column;
    FindSeatOfStudent(2, &row, &column);
    ASSERT_GE(row, 0);
    // Index 9 is the row-move case. The assert guards against a reordered table.
    const UndoCase& move = UNDO_CASES[9];
    ASSERT_EQ(move.kind, UNDO_MOVE_STUDENT);
    move.change();
    // A selection is set so that the test can see whether Undo drops it.
    gSelectedStudent = 6;
    Undo();
    // Slot 2 was named "Pupil" plus 'A' + 2 by the fixture.
    EXPECT_STREQ(gStudents[2].name, "PupilC, Kim");
    EXPECT_EQ(gSeatingChart.seat[row][column], 2);
    EXPECT_EQ(gSelectedStudent, -1);
}

TEST_F(UndoTest, NothingToUndoGraysTheItemAndChangesNothing)
{
    FillFixtureClass();
    // Copy of a row takes the step "none".
    SaveUndoStudent(UNDO_NONE, 2);
    EXPECT_EQ(MenuText(), "Can't Undo");
    // Index 1 of the menu bar is the Edit menu.
    HMENU edit = GetSubMenu(GetMenu(window_), 1);
    // The window refreshes the Undo item's text and gray state when the menu is about to open.
    SendMessageA(window_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), 1);
    char text[64] = {};
    GetMenuStringA(edit, IDM_UNDO, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Can't Undo\tCtrl+Z");
    EXPECT_TRUE(GetMenuState(edit, IDM_UNDO, MF_BYCOMMAND) & MF_GRAYED);

    // A stale shortcut changes nothing.
    gClassModified = 0;
    const ClassSnapshot before = TakeClassSnapshot();
    Undo();
    EXPECT_EQ(DescribeDifference(before, TakeClassSnapshot()), "");
    EXPECT_EQ(gClassModified, 0u);
    EXPECT_EQ(MenuText(), "Can't Undo");

    // A step names itself on the menu, which is enabled then.
    SaveUndoFootnotes();
    SendMessageA(window_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), 1);
    GetMenuStringA(edit, IDM_UNDO, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Undo footnotes\tCtrl+Z");
    EXPECT_FALSE(GetMenuState(edit, IDM_UNDO, MF_BYCOMMAND) & MF_GRAYED);
}

// Undo and Redo of the report scale lay the report page out again at the scale they give
// back: the page on screen and the scroll range are what a fresh layout makes of it.
TEST_F(UndoTest, UndoingAScaleChangeLaysTheReportPageOutAgain)
{
    OpenFixtureClass(window_, ALGEBRA_CLASS);
    ShowReportView(window_, VIEW_CLASS_GRADES);
    ASSERT_EQ(gReportScale, 100u);
    const int fullSize = gGridLayout.pageHeight;
    RunDialogScript([this] { SendMessageA(window_, WM_COMMAND, IDM_REPORT_OPTIONS, 0); },
                    {[](HWND dialog) {
                        TypeInto(dialog, IDC_REPORT_SCALE, "50");
                        ClickButton(dialog, IDOK);
                    }});
    ASSERT_EQ(gReportScale, 50u);
    // At a scale of 50, the page takes twice the height it takes at 100.
    ASSERT_EQ(gGridLayout.pageHeight, fullSize * 2);

    // Lays the page out again and compares. If Undo had already laid it out, a fresh layout
    // changes neither the page height nor the scroll values shown.
    auto expectFreshLayout = [this](int pageHeight) {
        EXPECT_EQ(gGridLayout.pageHeight, pageHeight);
        ScrollState shown = gScrollState;
        UpdateViewLayout(window_);
        UpdateScrollBars(window_);
        EXPECT_EQ(gGridLayout.pageHeight, pageHeight);
        EXPECT_EQ(shown.largestFirstRow, gScrollState.largestFirstRow);
        EXPECT_EQ(shown.verticalStep, gScrollState.verticalStep);
    };
    Undo();
    EXPECT_EQ(gReportScale, 100u);
    expectFreshLayout(fullSize);
    Undo();
    EXPECT_EQ(gReportScale, 50u);
    expectFreshLayout(fullSize * 2);
    // Puts the view back to the gradebook so that the report view does not carry over.
    gViewMode = VIEW_GRADEBOOK;
}

// An assignment step is never applied to another term's slot.
TEST_F(UndoTest, AStepOfAnotherTermIsNotApplied)
{
    FillFixtureClass();
    SaveUndoAssignment(UNDO_EDIT_ASSIGNMENT, 2);
    CopyStringSafe(gAssignments[TERM][2].name, "Changed");
    // The step was recorded in TERM, so with the next term current Undo changes nothing and drops
    // the step.
    gCurrentTerm = TERM + 1;
    const ClassSnapshot before = TakeClassSnapshot();
    Undo();
    EXPECT_EQ(DescribeDifference(before, TakeClassSnapshot()), "");
    EXPECT_EQ(gUndo.kind, UNDO_NONE);
    gCurrentTerm = TERM;
}

// With a cell edit open, Undo is the edit control's own typing undo; the step stays.
TEST_F(UndoTest, WithAnEditOpenUndoGoesToTheEditControl)
{
    FillFixtureClass();
    SaveUndoStudent(UNDO_EDIT_STUDENT, 1);
    CopyStringSafe(gStudents[1].id, "TYPED");
    // A plain edit control registered as the open cell editor, so the window treats a cell edit as
    // open.
    HWND editor = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, window_,
                                  nullptr, gAppInstance, nullptr);
    for (const char* c = "85"; *c != 0; c++)
        SendMessageA(editor, WM_CHAR, static_cast<unsigned char>(*c), 1);
    gCellEdit.editorWindow = editor;

    // The typed "85" is undone inside the control. The class step is untouched and still points
    // the undo way.
    Undo();
    char text[16] = {};
    GetWindowTextA(editor, text, sizeof text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(gUndo.kind, UNDO_EDIT_STUDENT);
    EXPECT_EQ(gUndo.redo, 0u);
    EXPECT_STREQ(gStudents[1].id, "TYPED");

    // The cell-edit state is cleared before the window is destroyed, so no handle to a destroyed
    // window is left behind.
    gCellEdit = CellEditState{};
    DestroyWindow(editor);
}

// Undo after Save As keeps the copy's own identity and saved date.
TEST_F(UndoTest, UndoingAHeaderEditKeepsTheFileIdentity)
{
    FillFixtureClass();
    SaveUndoClassHeader(UNDO_EDIT_CLASS_INFO);
    CopyStringSafe(gClassHeader.subject, "Algebra");
    // The file identity is changed after the snapshot, as Save As would change it, so Undo must
    // keep it and not restore it.
    gClassHeader.classUniqueId = 0xC0FFEE;
    gClassHeader.lastSaved = 0x12345;
    Undo();
    EXPECT_STRNE(gClassHeader.subject, "Algebra");
    EXPECT_EQ(gClassHeader.classUniqueId, 0xC0FFEEu);
    EXPECT_EQ(gClassHeader.lastSaved, 0x12345u);
    Undo();
    EXPECT_STREQ(gClassHeader.subject, "Algebra");
    EXPECT_EQ(gClassHeader.classUniqueId, 0xC0FFEEu);
}

}  // namespace
