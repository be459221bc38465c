// What a teacher does off the main roads, on the real window: a column cut before a new one
// is named, scores and dates typed in odd ways, a chart shrunk around a cut row, names with
// accents sorted, whole percents shown, a column of many points cut and pasted, an old class
// opened; and the roads that take students out of the class or put them in (rows deleted,
// pasted and dragged, names cleared and typed, a file with an empty slot opened, a full
// class's last seat). The classes are saved to class_output, where the
// ui_edited_classes_check test (tests/tools/check_edited_classes.py) reads them with the
// independent reader and compares their grades with the independent grade reference.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/model/calendar.h"
#include "app/model/class_file.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/resources/resource.h"
#include "app/ui/cell_editor.h"
#include "app/ui/grid_layout.h"
#include "app/ui/grid_paint.h"
#include "app/ui/selection.h"
#include "tests/common/class_fill.h"
#include "tests/model/class_pattern.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/class_fixture.h"
#include "tests/ui/dialog_driver.h"
#include "tests/ui/fake_ui_seams.h"
#include "tests/ui/grid_geometry.h"
#include "tests/ui/paint_recording.h"
#include "tests/reports/report_view_fixture.h"
#include "tests/ui/pointer_fixture.h"

namespace {

const char SCORE_MESSAGE[] =
    "Scores must be decimal numbers between 0 and 1000, decimal percents, letter grades, or "
    "ratios. \r\nEnter \"Exc\" to excuse this assignment or \"Inc\" to mark it incomplete.";

class ClassEditsTest : public PointerTest {
protected:
    std::vector<FakePlatform::MessageBoxCall>& Messages() { return TestPlatform().messageBoxes; }

    // File > Save As to class_output.
    void SaveAs(const char* name)
    {
        const std::string path = OutputPath(name);
        DeleteFileA(path.c_str());
        TestUiSeams().fileDialogAnswers.push_back(path);
        Command(IDM_SAVE_AS);
        ASSERT_EQ(gClassModified, 0u);
        ASSERT_EQ(std::string(gClassPath), path);
    }

    // File > Open of a class file.
    void Open(const std::string& path)
    {
        TestUiSeams().fileDialogAnswers.push_back(path);
        Command(IDM_OPEN);
        ASSERT_EQ(gClassModified, 0u);
    }

    // A class set up in the tables is saved and opened again, as a teacher opens a file.
    void SaveAndOpen(const char* name)
    {
        SaveAs(name);
        Open(OutputPath(name));
    }

    // A new class of three students (and the new class's Tests and Homework) with the
    // first-quarter assignments given, every student's score in each the same.
    void NewClassWith(const std::vector<const char*>& names, uint16_t category, uint16_t points,
                      ScoreValue score)
    {
        Command(IDM_NEW);
        ASSERT_EQ(gStudents[0].name[0], 0);
        AddStudents(3);
        for (size_t a = 0; a < names.size(); a++) {
            Assignment& assignment = gAssignments[0][a];
            CopyStringSafe(assignment.name, names[a]);
            assignment.category = category;
            assignment.pointsPossible = points;
            gAssignmentDates[0][a] = Noon(2026, 9, 14) + Date1904(a) * SECONDS_PER_DAY;
            for (int s = 0; s < 3; s++)
                gScores[s][0][a] = score;
        }
        gCurrentTerm = 0;
    }

    // The grade column of the gradebook as the window paints it: the texts of each row's
    // grade cell, percent and letter.
    std::vector<std::string> GradeCells(int rows)
    {
        RECT client;
        GetClientRect(window_, &client);
        PaintRecording drawn = RecordPaint([&](HDC dc) {
            PaintGrid(dc, client, 0, 0, static_cast<int>(gLastRow),
                      static_cast<int>(gLastColumn));
        });
        GridGeometry g = CurrentGrid();
        std::vector<std::string> cells;
        for (int row = 0; row < rows; row++) {
            RECT cell = {g.L + g.W - gGridLayout.gradePartWidth, g.RowTop(row), g.L + g.W,
                         g.RowTop(row) + g.R};
            std::string text;
            for (const RecordedText* t : drawn.TextsIn(cell))
                text += (text.empty() ? "" : " ") + t->text;
            cells.push_back(text);
        }
        return cells;
    }
};

// Five homeworks at 9 of 10 points; the second is cut and a 10-point quiz named in the first
// empty column. Nobody has a quiz score yet, so every grade stays 90.0 % with nothing missing:
// the quiz's column may not keep the score count of the homework that stood there.
TEST_F(ClassEditsTest, ACutColumnLeavesNoScoresBehindForTheNextAssignment)
{
    NewClassWith({"Homework 1", "Homework 2", "Homework 3", "Homework 4", "Homework 5"}, 1, 10,
                 90);
    SaveAndOpen("five_homeworks.tbk");
    for (int s = 0; s < 3; s++)
        ASSERT_EQ(GetTermGrade(0, s), 900);

    SelectColumn(1);
    Command(IDM_CUT);
    ASSERT_STREQ(gAssignments[0][1].name, "Homework 3");
    ASSERT_EQ(gAssignments[0][4].name[0], 0);
    ASSERT_EQ(BeginEditAssignmentName(window_, 4), 0);
    Type("Quiz");
    End(ENTER);
    SetEditorText("Tests");
    End(ENTER);
    SetEditorText("10");
    End(ENTER);
    End(ESC);
    ASSERT_STREQ(gAssignments[0][4].name, "Quiz");
    ASSERT_EQ(gAssignments[0][4].pointsPossible, 10);

    for (int s = 0; s < 3; s++) {
        EXPECT_EQ(GetTermGrade(0, s), 900) << s;
        EXPECT_EQ(CountMissingAssignments(s), 0) << s;
    }
    EXPECT_EQ(GradeCells(3), (std::vector<std::string>(3, "90.0% A-")));
    SaveAs("cut_and_quiz.tbk");
}

// A score needs a digit: a dash typed for "missing", a lone sign, mark or slash is refused
// with the score message, the editor staying open on it, and the cell keeps its score.
TEST_F(ClassEditsTest, AScoreWithoutADigitIsRefused)
{
    const ScoreValue kept = gScores[0][0][1];
    for (const char* typed : {"-", "%", "-%", ".", ",", "/5", "/", " - "}) {
        SCOPED_TRACE(std::string("typed \"") + typed + "\"");
        Messages().clear();
        ASSERT_EQ(BeginEditScore(window_, 0, 1), 0);
        SetEditorText(typed);
        End(ENTER);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].text, SCORE_MESSAGE);
        EXPECT_EQ(Messages()[0].caption, "Score");
        EXPECT_NE(Editor(), nullptr);
        End(ESC);
        EXPECT_EQ(gScores[0][0][1], kept);
    }
    // A number after the sign still takes points off: 3 of Homework 1's 10.
    Messages().clear();
    ASSERT_EQ(BeginEditScore(window_, 0, 1), 0);
    SetEditorText("-3");
    End(ENTER);
    End(ESC);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(gScores[0][0][1], 70);
}

// On 14 December, during the second quarter (2 November to 8 January), a date typed without
// its year for a new assignment is 5 January of the year to come, inside the quarter: no
// warning that it lies outside the term.
TEST_F(ClassEditsTest, ADateTypedWithoutItsYearLiesInTheSchoolYear)
{
    TestPlatform().SetNow(2026, 12, 14);
    Command(IDM_TERM_1 + 1);
    ASSERT_EQ(gCurrentTerm, 1);
    ASSERT_EQ(gAssignments[1][0].name[0], 0);
    ASSERT_EQ(BeginEditAssignmentDate(window_, 0), 0);
    SetEditorText("1/5");
    End(ENTER);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(gAssignmentDates[1][0], Noon(2027, 1, 5));
    Type("Winter Quiz");
    End(ENTER);
    End(ESC);
    ASSERT_STREQ(gAssignments[1][0].name, "Winter Quiz");
    SaveAs("winter_quiz.tbk");
}

// Assign Seats makes the chart 3 rows by 6 without seating anybody anew: Kowalski's seat in
// the fourth row is kept, unseen. A row cut above her renumbers that seat too, so when the
// chart grows back to 4 rows it still seats her, and only her, nobody twice; nor does seating
// everybody anew in a smaller chart leave anybody a second seat past it.
TEST_F(ClassEditsTest, SeatsPastTheChartInUseKeepTheirStudentsThroughACut)
{
    ASSERT_EQ(gSeatingChart.seat[3][0], 10);   // Kowalski, Nina
    auto assignSeats = [this](const char* rows, const char* columns, bool seatAnew) {
        RunDialogScript([this] { Command(IDM_ASSIGN_SEATS); },
                        {[rows, columns, seatAnew](HWND dialog) {
                            if (!seatAnew)
                                ClickButton(dialog, IDC_SEATING_ASSIGN);
                            ASSERT_EQ(IsChecked(dialog, IDC_SEATING_ASSIGN), seatAnew);
                            TypeInto(dialog, IDC_SEATING_ROWS, rows);
                            TypeInto(dialog, IDC_SEATING_COLUMNS, columns);
                            ClickButton(dialog, IDOK);
                        }});
    };
    auto expectEverybodyOnce = [] {
        for (int s = 0; s < CountStudents(); s++) {
            int seats = 0;
            for (const auto& row : gSeatingChart.seat) {
                for (int16_t seat : row)
                    seats += seat == s;
            }
            EXPECT_EQ(seats, 1) << gStudents[s].name;
        }
    };
    assignSeats("3", "6", false);
    ASSERT_EQ(gSeatingChart.rows, 3);

    SelectRow(2);   // Chen, Wei
    Command(IDM_CUT);
    ASSERT_STREQ(gStudents[9].name, "Kowalski, Nina");
    assignSeats("4", "6", false);
    ASSERT_EQ(gSeatingChart.rows, 4);
    EXPECT_EQ(gSeatingChart.seat[3][0], 9);
    expectEverybodyOnce();
    SaveAs("seats_after_cut.tbk");

    assignSeats("2", "6", true);
    assignSeats("4", "6", false);
    expectEverybodyOnce();
}

// Gradebook > Sort Students by Name puts the names in the user's collation: an accented
// name beside its plain letters, not after Z as the bytes of code page 1252 would.
TEST_F(ClassEditsTest, SortByNamePutsAccentedNamesBesideTheirLetters)
{
    ASSERT_EQ(GetACP(), 1252u) << "the names below are written in code page 1252";
    Command(IDM_NEW);
    const char* const names[] = {"Adams, Lee", "Olsen, Kim", "Zeller, Ada", "\xC1vila, Rosa",
                                 "\xD6zt\xFCrk, Deniz", "\xE1lvarez, Juan"};
    for (int s = 0; s < 6; s++)
        CopyStringSafe(gStudents[s].name, names[s]);
    UpdateViewLayout(window_);
    Command(IDM_SORT_STUDENTS_BY_NAME);
    EXPECT_EQ(StudentNames(6),
              (std::vector<std::string>{"Adams, Lee", "\xE1lvarez, Juan", "\xC1vila, Rosa",
                                        "Olsen, Kim", "\xD6zt\xFCrk, Deniz", "Zeller, Ada"}));
}

// With percents shown whole, each grade and its letter are rounded once from the exact
// grade: 172.9 of 200 points is 86.45 %, shown 86 % and B (86.5 % in tenths rounds to 87 %
// and B+). What the grade column shows goes to whole_percents.shown for the reference.
TEST_F(ClassEditsTest, WholePercentsAndTheirLettersAreRoundedOnce)
{
    NewClassWith({"Unit Test"}, 0, 200, 0);
    const ScoreValue scores[3] = {1729, 1730, 1728};   // 86.45 %, 86.5 %, 86.4 %
    for (int s = 0; s < 3; s++)
        gScores[s][0][0] = scores[s];
    gClassHeader.displayFlags |= DISPLAY_ROUND_PERCENTS | DISPLAY_SHOW_LETTERS;
    SaveAndOpen("unit_test.tbk");
    ASSERT_EQ(GetTermGrade(0, 0), 865);

    const std::vector<std::string> shown = GradeCells(3);
    EXPECT_EQ(shown, (std::vector<std::string>{"86% B", "87% B+", "86% B"}));
    FILE* file = fopen(OutputPath("whole_percents.shown").c_str(), "w");
    ASSERT_NE(file, nullptr);
    for (const std::string& cell : shown)
        fprintf(file, "%s\n", cell.c_str());
    fclose(file);
    SaveAs("whole_percents.tbk");
}

// A class file may hold more points possible than the points field takes: such a column is
// cut and pasted back whole, with its points and every score.
TEST_F(ClassEditsTest, AColumnOfManyPointsIsCutAndPastedWhole)
{
    gAssignments[0][3].pointsPossible = 1500;
    gScores[0][0][3] = 13000;
    SaveAndOpen("many_points.tbk");
    ASSERT_EQ(gAssignments[0][3].pointsPossible, 1500);
    const std::string name = gAssignments[0][3].name;
    std::vector<ScoreValue> column;
    for (int s = 0; s < MAX_STUDENTS; s++)
        column.push_back(gScores[s][0][3]);

    SelectColumn(3);
    Command(IDM_CUT);
    ASSERT_NE(std::string(gAssignments[0][3].name), name);
    SelectColumn(3);
    Command(IDM_PASTE);
    EXPECT_EQ(std::string(gAssignments[0][3].name), name);
    EXPECT_EQ(gAssignments[0][3].pointsPossible, 1500);
    for (int s = 0; s < MAX_STUDENTS; s++)
        EXPECT_EQ(gScores[s][0][3], column[s]) << s;
}

// A version-15 class (no assignment dates of its own) with a Monday-to-Friday week, opened
// while another class shows its first term: every assignment falls on its own term's class
// days, by the weekdays of the file's year start (a Monday), in order.
TEST_F(ClassEditsTest, AnOldClassGetsTheClassDaysOfEachAssignmentsOwnTerm)
{
    ASSERT_EQ(gCurrentTerm, 0);
    TestUiSeams().fileDialogAnswers.push_back(CLASS_FIXTURE_DIR "/weekdays_v15_le.tbk");
    Command(IDM_OPEN);
    ASSERT_GE(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0].caption, "Open");   // the converted-class notice
    // The file's slot 4 keeps a student without a name: he is kept, under the stand-in name.
    EXPECT_EQ(Messages()[1].caption, "Open");
    EXPECT_EQ(std::string(gStudents[4].name).rfind("(unnamed), ID ", 0), 0u) << gStudents[4].name;
    EXPECT_EQ(gClassModified, 1u);
    for (int t = 0; t <= LastTermIndex(); t++) {
        for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
            if (gAssignments[t][a].name[0] == 0)
                continue;
            Date1904 date = gAssignmentDates[t][a];
            EXPECT_LT(MondayFirstWeekday(date), 5) << t << "/" << a;
            EXPECT_GE(date, gTermDates[t].start) << t << "/" << a;
            EXPECT_LE(date, gTermDates[t].end) << t << "/" << a;
        }
    }
    SaveAs("old_class_dates.tbk");
}

// ---- The class's students: no student ever follows an empty row ----

// The report fixtures' class of 30 students (tests/tools/report_fixtures.py).
const std::string CLASS_OF_30 = std::string(REPORT_FIXTURE_DIR "\\") + PROGRESS_FIXTURE + ".tbk";

class ClassStudentsTest : public ClassEditsTest {
protected:
    std::vector<std::string> MessageTexts()
    {
        std::vector<std::string> texts;
        for (const auto& message : Messages())
            texts.push_back(message.text);
        return texts;
    }

    // Whether a named student follows an empty slot anywhere in the table.
    static bool AnyStudentAfterAnEmptySlot()
    {
        for (int s = CountStudents(); s < MAX_STUDENTS; s++) {
            if (gStudents[s].name[0] != 0)
                return true;
        }
        return false;
    }

    static std::vector<uint16_t> TermGrades(int count)
    {
        std::vector<uint16_t> grades;
        for (int s = 0; s < count; s++)
            grades.push_back(gStudents[s].gradeCache[gCurrentTerm]);
        return grades;
    }

    // Every text the Class Grades view draws on its pages.
    std::vector<std::string> ClassGradesTexts()
    {
        Command(IDM_VIEW_CLASS_GRADES);
        std::vector<std::string> texts;
        for (int page = 0; page <= GetLastReportPage(); page++) {
            for (const RecordedText& text : RecordReportPage(page).texts)
                texts.push_back(text.text);
        }
        Command(IDM_VIEW_GRADEBOOK);
        return texts;
    }

    // Export to Text of the names and the term's percents, tab-delimited, into class_output.
    void ExportNamesAndPercents(const char* name)
    {
        const std::string path = OutputPath(name);
        DeleteFileA(path.c_str());
        TestUiSeams().fileDialogAnswers.push_back(path);
        RunDialogScript([this] { Command(IDM_EXPORT_TEXT); },
                        {[](HWND dialog) {
                            for (int id : {IDC_EXPORT_NAMES, IDC_EXPORT_TERM_PERCENTS}) {
                                if (!IsChecked(dialog, id))
                                    ClickButton(dialog, id);
                            }
                            ChooseListEntry(dialog, IDC_EXPORT_FORMAT, 0);
                            ClickButton(dialog, IDOK);
                        }});
        ASSERT_EQ(GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES, true) << path;
    }
};

// Row 5 of a class of 30 taken out by a click on its number and Del, or Edit > Delete: the 25
// students below it move up with their grades, and every one of the 29 is counted, in the
// grid's grade column as painted, in Class Grades and in Export to Text; Undo brings the
// student back to row 5 and Redo takes him out again. Save As and the export go to
// class_output, where the ui_edited_classes_check test reads them: the 29 in order, each
// grade the reference's, in the class and in the exported text read as a spreadsheet reads
// it.
TEST_F(ClassStudentsTest, ADeletedRowTakesOutOnlyItsStudent)
{
    struct Road {
        const char* what;
        bool menu;
        const char* file;
        const char* exported;
    };
    const Road roads[] = {
        {"the Del key", false, "deleted_row_key.tbk", "deleted_row_key.txt"},
        {"Edit > Delete", true, "deleted_row_menu.tbk", "deleted_row_menu.txt"},
    };
    const int deleted = 4;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        Open(CLASS_OF_30);
        ASSERT_EQ(CountStudents(), PROGRESS_STUDENTS);
        std::vector<std::string> names = StudentNames(PROGRESS_STUDENTS);
        std::vector<uint16_t> grades = TermGrades(PROGRESS_STUDENTS);
        std::vector<std::string> cells = GradeCells(PROGRESS_STUDENTS);
        ASSERT_EQ(std::count(cells.begin(), cells.end(), ""), 0);
        const std::string gone = names[deleted];
        names.erase(names.begin() + deleted);
        grades.erase(grades.begin() + deleted);
        cells.erase(cells.begin() + deleted);
        const ClassSnapshot before = TakeClassSnapshot();

        SelectRow(deleted);
        if (road.menu)
            Command(IDM_DELETE);
        else
            SendMessageA(window_, WM_KEYDOWN, VK_DELETE, 1);
        EXPECT_EQ(CountStudents(), PROGRESS_STUDENTS - 1);
        EXPECT_FALSE(AnyStudentAfterAnEmptySlot());
        EXPECT_EQ(StudentNames(PROGRESS_STUDENTS - 1), names);
        EXPECT_EQ(TermGrades(PROGRESS_STUDENTS - 1), grades);
        EXPECT_EQ(GradeCells(PROGRESS_STUDENTS - 1), cells);
        EXPECT_EQ(gSelectedStudent, -1);
        EXPECT_EQ(UndoMenuText(), "Undo delete\tCtrl+Z");
        const ClassSnapshot after = TakeClassSnapshot();

        Command(IDM_UNDO);
        EXPECT_EQ(DescribeDifference(before, TakeClassSnapshot()), "") << "Undo";
        EXPECT_EQ(gStudents[deleted].name, gone);
        Command(IDM_UNDO);
        EXPECT_EQ(DescribeDifference(after, TakeClassSnapshot()), "") << "Redo";
        EXPECT_EQ(GradeCells(PROGRESS_STUDENTS - 1), cells) << "Redo";

        std::vector<std::string> shown = ClassGradesTexts();
        for (const std::string& name : names)
            EXPECT_EQ(std::count(shown.begin(), shown.end(), name), 1) << name;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), gone), 0);
        ExportNamesAndPercents(road.exported);
        SaveAs(road.file);
    }
}

// A class file holding an empty slot before a named one (the fixture's slot 11, before Quinn
// in slot 12) opens through File > Open with every student counted: Quinn moves up to slot 11
// with his scores and gets a grade. The class is as the file holds it, not modified.
TEST_F(ClassStudentsTest, AFileWithAnEmptySlotOpensWithEveryStudentCounted)
{
    ASSERT_STREQ(gStudents[ALGEBRA_DROPPED_SLOT].name, "Quinn, Harper");
    const ScoreValue quiz = gScores[ALGEBRA_DROPPED_SLOT][0][0];
    Open(FIXTURE_DIR "\\" + std::string(ALGEBRA_CLASS));
    EXPECT_EQ(CountStudents(), ALGEBRA_STUDENTS + 1);
    EXPECT_FALSE(AnyStudentAfterAnEmptySlot());
    EXPECT_STREQ(gStudents[ALGEBRA_STUDENTS].name, "Quinn, Harper");
    EXPECT_EQ(gScores[ALGEBRA_STUDENTS][0][0], quiz);
    EXPECT_NE(gStudents[ALGEBRA_STUDENTS].gradeCache[0], GRADE_BLANK);
    EXPECT_EQ(gClassModified, 0u);
    std::vector<std::string> shown = ClassGradesTexts();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Quinn, Harper"), 1);
}

// What a class holds of one student but his name, as bytes: the record, every score and
// footnote mark, the attendance row, the comments and the addresses.
std::vector<uint8_t> StudentDataOf(int slot)
{
    Student student = gStudents[slot];
    memset(student.name, 0, sizeof student.name);
    std::vector<uint8_t> bytes;
    auto add = [&bytes](const void* row, size_t size) {
        const uint8_t* p = static_cast<const uint8_t*>(row);
        bytes.insert(bytes.end(), p, p + size);
    };
    add(student.id, sizeof student.id);
    add(student.gradeOverride, sizeof student.gradeOverride);
    add(student.absences, sizeof student.absences);
    add(student.tardies, sizeof student.tardies);
    add(gScores[slot], sizeof gScores[slot]);
    add(gScoreFootnotes[slot], sizeof gScoreFootnotes[slot]);
    add(gAttendance[slot], sizeof gAttendance[slot]);
    add(gStudentComments[slot], sizeof gStudentComments[slot]);
    add(&gStudentEmails[slot], sizeof gStudentEmails[slot]);
    return bytes;
}

// A class file that holds two students without a name between named ones, as a program that
// keeps a student whose name was cleared writes it, and the fixture's empty slot before
// Quinn, opened through File > Open: each of the two is a student under the stand-in name,
// Fischer's with her ID, with every score, mark, comment, address and locked grade, counted,
// graded as before and shown in Class Grades; the empty slot closes up. The teacher is told
// once; the file is left as it was and the class is modified, so the names go into the file
// only when the teacher saves. Saved and opened again, the class is as it was saved, without
// a word. The saved class goes to class_output as unnamed_students.tbk, where the
// ui_edited_classes_check test reads it.
TEST_F(ClassStudentsTest, StudentsWithoutANameInAFileKeepTheirDataThroughOpenAndSave)
{
    const int fischer = ALGEBRA_NAMELESS_WITH_ID, ivanova = ALGEBRA_NAMELESS_WITHOUT_ID;
    // The students as they are to be found, by slot, the empty slot 11 left out: names, data
    // and the first quarter's grades that the fixture gives them.
    std::vector<int> slots;
    for (int s = 0; s <= ALGEBRA_DROPPED_SLOT; s++) {
        if (s != ALGEBRA_STUDENTS)
            slots.push_back(s);
    }
    std::vector<int> grades;
    OpenFixtureClass(window_, ALGEBRA_CLASS);
    ASSERT_EQ(SettleStudentSlots(), 0);   // as opening it closes the empty slot up
    RecountScoresAndGrades();
    for (size_t k = 0; k < slots.size(); k++)
        grades.push_back(GetTermGrade(0, static_cast<int>(k)));
    ASSERT_NE(grades[fischer], -1);
    ASSERT_NE(grades[ivanova], -1);
    const std::string written = OutputPath("unnamed_written.tbk");
    WriteAlgebraWithNamelessStudents(window_, written.c_str());
    ASSERT_EQ(CountStudents(), fischer);
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> data;
    for (int s : slots) {
        names.push_back(s == fischer   ? "(unnamed), ID 1006"
                        : s == ivanova ? "(unnamed)"
                                       : gStudents[s].name);
        data.push_back(StudentDataOf(s));
    }
    const std::vector<uint8_t> file = ReadFileBytes(written);
    auto expectEveryStudent = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(CountStudents(), static_cast<int>(names.size()));
        EXPECT_EQ(StudentNames(CountStudents()), names);
        for (int s = 0; s < CountStudents(); s++) {
            EXPECT_TRUE(StudentDataOf(s) == data[s]) << names[s];
            EXPECT_EQ(GetTermGrade(0, s), grades[s]) << names[s];
        }
        std::vector<std::string> shown = ClassGradesTexts();
        for (const char* name : {"(unnamed), ID 1006", "(unnamed)"})
            EXPECT_EQ(std::count(shown.begin(), shown.end(), name), 1) << name;
    };

    Messages().clear();
    TestUiSeams().fileDialogAnswers.push_back(written);
    Command(IDM_OPEN);
    ASSERT_EQ(std::string(gClassPath), written);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text,
              "2 students in this class have scores or other data but no name. Each is listed "
              "as \"(unnamed)\", followed by the student's ID when there is one, so that nothing "
              "is lost. Type their names in the gradebook; the names are written to the class "
              "file when you save the class.");
    EXPECT_EQ(Messages()[0].caption, "Open");
    EXPECT_EQ(Messages()[0].flags, MSGBOX_ICONINFORMATION);
    EXPECT_EQ(gClassModified, 1u);
    EXPECT_FALSE(AnyStudentAfterAnEmptySlot());
    expectEveryStudent("opened");
    EXPECT_TRUE(ReadFileBytes(written) == file) << "nothing written before the save";

    SaveAs("unnamed_students.tbk");
    Messages().clear();
    Open(OutputPath("unnamed_students.tbk"));
    EXPECT_TRUE(Messages().empty());
    expectEveryStudent("saved and opened again");
}

// Every road that puts a row among the students puts it no further down than the first
// empty row, and an empty row never comes in among them: a row pasted, dragged or copied onto
// an empty row further down, a name clicked further down, an empty row dragged or pasted in.
// The algebra class opened through File > Open has its 12 students in slots 0 to 11.
TEST_F(ClassStudentsTest, NoRoadPutsAStudentAfterAnEmptyRow)
{
    const int students = ALGEBRA_STUDENTS + 1;
    const int further = 20;   // an empty row further down
    struct Road {
        const char* what;
        std::function<void()> run;
        std::vector<int> order;   // the slots afterwards, as numbered before (-1: a new name)
        int selected;             // the row selected afterwards
    };
    auto drag = [this](int from, int to, bool copy) {
        return [=] {
            POINT press = RowNumberPoint(from);
            Step(press.x, RowNumberPoint(to).y);
            PressLeft(press.x, press.y, copy ? MK_CONTROL : 0);
        };
    };
    auto paste = [this](int copied, int command, int onto) {
        return [=] {
            SelectRow(copied);
            Command(command);
            SelectRow(onto);
            Command(IDM_PASTE);
        };
    };
    std::vector<int> all;
    for (int s = 0; s < students; s++)
        all.push_back(s);
    std::vector<int> moved = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 2};
    std::vector<int> copied = all;
    copied.push_back(2);
    std::vector<int> typed = all;
    typed.push_back(-1);
    const Road roads[] = {
        {"a copied row pasted further down", paste(2, IDM_COPY, further), copied, students},
        {"a cut row pasted further down", paste(2, IDM_CUT, further), moved, students - 1},
        {"a row dragged further down", drag(2, further, false), moved, students - 1},
        {"a row copied by dragging further down", drag(2, further, true), copied, students},
        {"an empty row dragged among the students", drag(further, 3, false), all, further},
        {"an empty row's record pasted among the students", paste(further, IDM_COPY, 3), all,
         students},
        {"a name typed further down",
         [this] {
             GridGeometry g = CurrentGrid();
             PressLeft(g.L + 12 * g.a, g.RowTop(further) + g.R / 2);
             ASSERT_EQ(OpenField(), FieldAt(FIELD_STUDENT_NAME, students, -1));
             Type("Novak, Ivo");
             End(ENTER);
             End(ESC);
         },
         typed, -1},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        gClassModified = 0;
        Open(FIXTURE_DIR "\\" + std::string(ALGEBRA_CLASS));
        ASSERT_EQ(CountStudents(), students);
        std::vector<std::string> names = StudentNames(students);
        road.run();
        std::vector<std::string> expected;
        for (int slot : road.order)
            expected.push_back(slot < 0 ? "Novak, Ivo" : names[slot]);
        EXPECT_EQ(CountStudents(), static_cast<int>(expected.size()));
        EXPECT_EQ(StudentNames(static_cast<int>(expected.size())), expected);
        EXPECT_FALSE(AnyStudentAfterAnEmptySlot());
        EXPECT_EQ(gSelectedStudent, road.selected);
        ClearRowColumnSelection(window_);
    }
}

// A student whose name is cleared and who is then not removed keeps his name: the class is
// as it was, not modified, with nothing to undo. Cleared at the end of the list or before
// other students alike.
TEST_F(ClassStudentsTest, AStudentNotRemovedKeepsHisName)
{
    for (int row : {1, ALGEBRA_STUDENTS}) {
        SCOPED_TRACE("row " + std::to_string(row));
        Open(FIXTURE_DIR "\\" + std::string(ALGEBRA_CLASS));
        Messages().clear();
        const ClassSnapshot before = TakeClassSnapshot();
        const std::string name = gStudents[row].name;
        ASSERT_EQ(BeginEditStudentName(window_, row), 0);
        SetEditorText("");
        TestPlatform().QueueAnswer(ANSWER_NO);
        End(ENTER);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].text,
                  "Do you want to completely remove the student \"" + name +
                      "\" from the gradebook?");
        EXPECT_EQ(DescribeDifference(before, TakeClassSnapshot()), "");
        EXPECT_EQ(gClassModified, 0u);
        EXPECT_EQ(UndoMenuText(), "Can't Undo\tCtrl+Z");
        EXPECT_EQ(CountStudents(), ALGEBRA_STUDENTS + 1);
    }
}

// A row cut and pasted back into its class is the same student moved, as a row dragged is:
// his locked grade goes with him, through Undo and Redo. A copy pasted, or the row pasted
// into another class, is a new student there and starts without one. The class with the row
// pasted back goes to class_output for the ui_edited_classes_check test.
TEST_F(ClassStudentsTest, ARowCutAndPastedBackKeepsItsLockedGrade)
{
    const int locked = ALGEBRA_LOCKED_STUDENT, onto = 6;
    Open(FIXTURE_DIR "\\" + std::string(ALGEBRA_CLASS));
    const std::string name = gStudents[locked].name;
    ASSERT_EQ(gStudents[locked].gradeOverride[0], 925);

    SelectRow(locked);
    Command(IDM_CUT);
    SelectRow(onto);
    Command(IDM_PASTE);
    ASSERT_EQ(gStudents[onto].name, name);
    EXPECT_EQ(gStudents[onto].gradeOverride[0], 925);
    EXPECT_EQ(GetTermGrade(0, onto), 925);
    Command(IDM_UNDO);
    ASSERT_NE(gStudents[onto].name, name);
    Command(IDM_UNDO);
    ASSERT_EQ(gStudents[onto].name, name);
    EXPECT_EQ(gStudents[onto].gradeOverride[0], 925);
    SaveAs("pasted_back_lock.tbk");

    // Copied and pasted: the copy has no lock, the student keeps his.
    SelectRow(onto);
    Command(IDM_COPY);
    SelectRow(1);
    Command(IDM_PASTE);
    ASSERT_EQ(gStudents[1].name, name);
    EXPECT_EQ(gStudents[1].gradeOverride[0], GRADE_OVERRIDE_NONE);
    EXPECT_EQ(gStudents[onto + 1].gradeOverride[0], 925);

    // Cut, then pasted into a new class.
    SelectRow(onto + 1);
    Command(IDM_CUT);
    TestPlatform().QueueAnswer(ANSWER_NO);   // the question to save the changes
    Command(IDM_NEW);
    AddStudents(2);
    SelectRow(1);
    Command(IDM_PASTE);
    ASSERT_EQ(gStudents[1].name, name);
    EXPECT_EQ(gStudents[1].gradeOverride[0], GRADE_OVERRIDE_NONE);
}

// A class file may keep a seat for the empty slot past 249 students (Open takes any seat of
// slots 0 to 249), here in a row past the chart's 13. A row pasted pushes that slot off the
// table: its seat is emptied, never made a seat of slot 250, so the class saves and opens
// again.
TEST_F(ClassStudentsTest, TheSeatOfASlotPushedOffTheTableGoesWithIt)
{
    Command(IDM_NEW);
    AddStudents(MAX_STUDENTS - 1);
    gSeatingChart.rows = 13;
    gSeatingChart.columns = 20;
    gSeatingChart.seat[19][0] = MAX_STUDENTS - 1;
    gClassModified = 1;
    SaveAndOpen("last_seat.tbk");
    ASSERT_EQ(CountStudents(), MAX_STUDENTS - 1);
    ASSERT_EQ(gSeatingChart.seat[19][0], MAX_STUDENTS - 1);

    SelectRow(0);
    Command(IDM_COPY);
    Command(IDM_PASTE);
    ASSERT_EQ(CountStudents(), MAX_STUDENTS);
    EXPECT_EQ(gSeatingChart.seat[19][0], SEAT_EMPTY);
    Messages().clear();
    SaveAndOpen("last_seat_pasted.tbk");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(CountStudents(), MAX_STUDENTS);
}

// The road of a full class of 250: the last student's seat dragged to one of the chart's last
// seven rows, the chart shrunk to 13 rows (the seat kept past them), the student's name
// cleared, then a row pasted, Save and Open. Answered No, the student keeps his name and the
// paste is refused for him; answered Yes, he is removed with his seat and the paste takes his
// place. Either way the class saves and opens again.
TEST_F(ClassStudentsTest, AFullClassRoadSavesAClassThatOpens)
{
    auto assignSeats = [this](const char* rows, bool seatAnew) {
        RunDialogScript([this] { Command(IDM_ASSIGN_SEATS); },
                        {[rows, seatAnew](HWND dialog) {
                            if (IsChecked(dialog, IDC_SEATING_ASSIGN) != seatAnew)
                                ClickButton(dialog, IDC_SEATING_ASSIGN);
                            TypeInto(dialog, IDC_SEATING_ROWS, rows);
                            TypeInto(dialog, IDC_SEATING_COLUMNS, "20");
                            ClickButton(dialog, IDOK);
                        }});
        // What the dialog's end left queued, before a drag takes the mouse.
        PumpMessages();
    };
    const int last = MAX_STUDENTS - 1;
    for (int answer : {ANSWER_NO, ANSWER_YES}) {
        SCOPED_TRACE(answer == ANSWER_NO ? "No" : "Yes");
        Command(IDM_NEW);
        AddStudents(MAX_STUDENTS);
        assignSeats("20", true);
        int row, column;
        FindSeatOfStudent(last, &row, &column);
        ASSERT_GE(row, 0);
        // The chart scrolled by its bars to show the seat away from the top and left edges,
        // where a drag scrolls on; it goes to the lowest row shown, one of the last seven,
        // which the chart then leaves out.
        ShowView(VIEW_SEATING_CHART);
        auto scroll = [this](UINT message, int position, int largest) {
            int first = std::max(0, std::min(position - 1, largest));
            for (int step = 0; step < first; step++)
                SendMessageA(window_, message, SB_LINEDOWN, 0);   // SB_LINERIGHT too
        };
        scroll(WM_HSCROLL, column, gScrollState.largestFirstColumn);
        scroll(WM_VSCROLL, row, gScrollState.largestFirstRow);
        const int lowest =
            std::min(MAX_SEAT_ROWS - 1, gScrollState.firstRow + gScrollState.rowsThatFit - 1);
        ASSERT_GE(lowest, 13);
        POINT to = SeatPoint(lowest, column);
        Step(to.x, to.y);
        POINT from = SeatPoint(row, column);
        PressLeft(from.x, from.y);
        ASSERT_EQ(gSeatingChart.seat[lowest][column], last);
        assignSeats("13", false);
        ASSERT_EQ(gSeatingChart.rows, 13);
        ShowView(VIEW_GRADEBOOK);

        const std::string name = gStudents[last].name;
        Messages().clear();
        ASSERT_EQ(BeginEditStudentName(window_, last), 0);
        SetEditorText("");
        TestPlatform().QueueAnswer(answer);
        End(ENTER);
        SendMessageA(window_, WM_KEYDOWN, VK_HOME, 1);
        SelectRow(0);
        Command(IDM_COPY);
        Command(IDM_PASTE);
        if (answer == ANSWER_NO) {
            EXPECT_EQ(gStudents[last].name, name);
            ASSERT_EQ(Messages().size(), 2u);
            EXPECT_EQ(Messages()[1].text, "\"" + name + "\" must be moved from the last row "
                                                          "before pasting.");
        } else {
            EXPECT_STREQ(gStudents[last].name, "Student, Number 249");
            EXPECT_EQ(Messages().size(), 1u);
        }
        for (const auto& seats : gSeatingChart.seat) {
            for (int16_t seat : seats)
                ASSERT_LT(seat, MAX_STUDENTS);
        }
        Messages().clear();
        SaveAndOpen("full_class_road.tbk");
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(CountStudents(), MAX_STUDENTS);
    }
}

// A class whose tables hold what Open refuses (here a seat of slot 250) is never saved over
// its file, by File > Save, by Save As onto a new file, or by Yes to the question to save
// before New: each time the teacher is told, the file keeps the class it held, no new file is
// made, and the class stays open, modified, under its own name. Put right, it saves and opens.
TEST_F(ClassStudentsTest, AClassThatOpenWouldRefuseIsNotSavedOverItsFile)
{
    Messages().clear();
    Open(CLASS_OF_30);
    // What opening the class says (the offer of today's term), and nothing more.
    const std::vector<std::string> opening = MessageTexts();
    SaveAs("refused_save.tbk");
    const std::string path = gClassPath;
    const std::vector<uint8_t> kept = ReadFileBytes(path);
    const std::string other = OutputPath("refused_save_as.tbk");
    DeleteFileA(other.c_str());
    gSeatingChart.seat[19][19] = MAX_STUDENTS;
    gClassModified = 1;

    struct Road {
        const char* what;
        std::function<void()> run;
        size_t messages;   // the refusal last
    };
    const Road roads[] = {
        {"File > Save", [this] { Command(IDM_SAVE); }, 1},
        {"Save As onto a new file",
         [this, &other] {
             TestUiSeams().fileDialogAnswers.push_back(other);
             Command(IDM_SAVE_AS);
         },
         1},
        {"Yes to saving before New",
         [this] {
             TestPlatform().QueueAnswer(ANSWER_YES);
             Command(IDM_NEW);
         },
         2},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        Messages().clear();
        road.run();
        ASSERT_EQ(Messages().size(), road.messages);
        EXPECT_EQ(Messages().back().text, SAVE_REFUSED_MESSAGE);
        EXPECT_EQ(Messages().back().caption, "Save Failed");
        EXPECT_TRUE(ReadFileBytes(path) == kept);
        EXPECT_EQ(GetFileAttributesA(other.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(std::string(gClassPath), path);
        EXPECT_EQ(gClassModified, 1u);
        EXPECT_EQ(CountStudents(), PROGRESS_STUDENTS);
        EXPECT_EQ(gSeatingChart.seat[19][19], MAX_STUDENTS);
    }

    gSeatingChart.seat[19][19] = SEAT_EMPTY;
    Messages().clear();
    Command(IDM_SAVE);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(gClassModified, 0u);
    Open(path);
    EXPECT_EQ(MessageTexts(), opening);
    EXPECT_EQ(CountStudents(), PROGRESS_STUDENTS);
}

}  // namespace
