/*
 * Builds the three report test classes straight into the global class tables. BuildReportFixture
 * first resets to a new class, then one builder fills the header, terms, categories, assignments,
 * students, scores, attendance, comments and report options through small setters. Only after that
 * does RecountScoresAndGrades derive the dropped scores and grades, so the recount has to come
 * last, and tests that change scores afterwards recount again. Scores, absences and tardies are
 * stored in tenths: a stored 90 on a 10-point assignment shows as 9. ReportFixtureName gives each
 * fixture a label.
 */
#include "tests/exchange/report_fixture.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/reports/report_stats.h"
#include "tests/exchange/exchange_test.h"

namespace {

// Passes the code through int16_t first, so it is cut to 16 bits before it becomes a ScoreValue.
ScoreValue Code(int code)
{
    return static_cast<ScoreValue>(static_cast<int16_t>(code));
}

// Score code for the slot-th special score. Special(5) refers to the slot filled by SetSpecial(5,
// ...) below.
ScoreValue Special(int slot)
{
    return Code(SCORE_CODE_FIRST_SPECIAL + slot);
}

// Zeroes the whole name field before copying, so no bytes of an earlier, longer name remain after
// the terminator.
void SetCategory(int term, int slot, const char* name, uint16_t weight, uint16_t drops = 0)
{
    Category& category = gCategorySets[term].categories[slot];
    memset(category.name, 0, sizeof category.name);
    CopyStringSafe(category.name, name);
    category.weight = weight;
    category.dropCount = drops;
}

// The day is a day-slot index turned into a date by DaySlotDate. The category may be an ordinary
// slot or one of the CATEGORY_ constants.
void SetAssignment(int term, int slot, const char* name, int category, int points, int day)
{
    Assignment& assignment = gAssignments[term][slot];
    CopyStringSafe(assignment.name, name);
    assignment.category = static_cast<uint16_t>(category);
    assignment.pointsPossible = static_cast<uint16_t>(points);
    gAssignmentDates[term][slot] = DaySlotDate(day);
}

void SetStudent(int slot, const char* name, const char* id)
{
    CopyStringSafe(gStudents[slot].name, name);
    CopyStringSafe(gStudents[slot].id, id);
}

// Fills score slots from 0 in list order. Slots past the end of the list keep what the reset left
// there, and E marks a blank inside the list.
void SetScores(int student, int term, std::initializer_list<ScoreValue> scores)
{
    int slot = 0;
    for (ScoreValue score : scores)
        gScores[student][term][slot++] = score;
}

// Term t covers day slots t*days through t*days+days-1. With 4 and 70, term 1 spans slots 70 to
// 139, so the quarters attendance on days 70 to 90 falls in term 1 and day 10 in term 0.
void SetTermDays(int terms, int daysPerTerm)
{
    for (int t = 0; t < terms; t++) {
        gTermDates[t].start = DaySlotDate(t * daysPerTerm);
        gTermDates[t].end = DaySlotDate(t * daysPerTerm + daysPerTerm - 1);
    }
}

// Keeps the high byte of displayFlags and replaces only the low byte, so the flags passed must fit
// in that byte.
void SetDisplayFlags(uint16_t flags)
{
    gClassHeader.displayFlags = static_cast<uint16_t>((gClassHeader.displayFlags & 0xFF00) | flags);
}

void SetSpecial(int slot, const char* text, uint16_t meaning)
{
    memset(gSpecialScores[slot].text, 0, sizeof gSpecialScores[slot].text);
    CopyStringSafe(gSpecialScores[slot].text, text);
    gSpecialScores[slot].meaning = meaning;
}

const ScoreValue E = SCORE_EMPTY;

void BuildQuarters()
{
    gClassHeader.lastTermIndex = LAYOUT_QUARTERS;
    SetDefaultTermNames(LAYOUT_QUARTERS);
    // The quotes in this term name come out as &quot; in the subject line of the HTML tests.
    CopyStringSafe(gTermNames[1], "Q2 \"Fall\"");
    CopyStringSafe(gClassHeader.school, "Lakeside & Hill School");
    CopyStringSafe(gClassHeader.subject, "Grade 7 Science/Biology");
    CopyStringSafe(gClassHeader.teacher, "Ms. O'Neil");
    SetTermDays(4, 70);
    SetDisplayFlags(DISPLAY_SHOW_LETTERS | DISPLAY_SHOW_NAME | DISPLAY_SHOW_ID);
    gClassHeader.finalExamWeight = 200;
    gClassHeader.finalExamMode = FINAL_EXAM_IN_TERM;
    for (int t = 0; t < 4; t++) {
        // Homework drops its lowest score. For ANNA in term 1, the homework scores are 9, blank,
        // 10 and blank, so the 9 on slot 0 is dropped, and the HTML test shows it in parentheses.
        SetCategory(t, 0, "Homework", 30, 1);
        SetCategory(t, 1, "Tests & Quizzes", 50);
        SetCategory(t, 2, "Labs/Projects", 20);
        SetCategory(t, 3, "Participation", WEIGHT_NOT_GRADED);
        SetCategory(t, 9, "", 0);
    }
    // Slot 5's text is a single non-ASCII byte. The score it marks (ANNA, term 1, slot 5) is
    // expected in the HTML as the &radic; entity.
    SetSpecial(5, "\xC3", SPECIAL_FULL_CREDIT);
    SetSpecial(6, "Z", SPECIAL_ZERO_POINTS);
    // Markup in the excused text; the HTML test expects &lt;i&gt;.
    SetSpecial(7, "<i>", SPECIAL_EXCUSED);
    // Footnote 1 contains angle brackets. ANNA's term 1 slot 4 score points at it (see
    // gScoreFootnotes below).
    CopyStringSafe(gFootnotes[1], "Retake <ok>");
    // The attendance code with markup in its text marks ANNA on one day only, which gives the row
    // with a single date.
    CopyStringSafe(gAttendanceCodes[3].text, "<X>");
    gAttendanceCodes[3].kind = ATTENDANCE_ABSENCE;
    gAttendanceCodes[3].amount = 5;

    SetAssignment(0, 0, "Intro HW", 0, 10, 3);
    SetAssignment(0, 1, "Test 1", 1, 50, 20);
    SetAssignment(0, 2, "Final Q1", CATEGORY_FINAL_EXAMS, 50, 60);
    SetAssignment(1, 0, "HW 1: Cells/Tissues", 0, 10, 72);
    SetAssignment(1, 1, "HW 2 <draft>", 0, 10, 75);
    SetAssignment(1, 2, "HW 3", 0, 10, 80);
    SetAssignment(1, 3, "Quiz A & B", 1, 20, 85);
    SetAssignment(1, 4, "Unit Test", 1, 50, 90);
    // The bare host name in this title is expected to become a link in the score row.
    SetAssignment(1, 5, "Lab: see www.lab.example.org", 2, 25, 95);
    // Zero points possible, so a blank here is not counted as missing.
    SetAssignment(1, 6, "Lab 2", 2, 0, 96);
    SetAssignment(1, 7, "Participation", 3, 10, 100);
    SetAssignment(1, 8, "Bonus", CATEGORY_EXTRA_CREDIT, 5, 101);
    SetAssignment(1, 9, "Final", CATEGORY_FINAL_EXAMS, 100, 130);
    // No student has a score in this slot, so a blank here is not missing either.
    SetAssignment(1, 10, "Unscored", 0, 10, 131);

    SetStudent(ANNA, "Smith, Anna", "1001");
    // The apostrophe in the name and the & and / in the ID are checked on the escaped name line.
    SetStudent(KATE, "O'Brien, Kate", "A&B/2");
    SetStudent(SAM, "Lee, Sam", "1003");
    // An empty ID, so this student gets no web page.
    SetStudent(ANN, "Nobody, Ann", "");
    SetScores(ANNA, 0, {80, 450, 400});
    SetScores(KATE, 0, {100, 300});
    SetScores(SAM, 0, {90, 500, 450});
    SetScores(ANNA, 1, {90, E, 100, 185, 420, Special(5), 0, 80, 30, 880, E, E, 50});
    // The pending code on HW 1 and special 6 (zero points) on HW 2 are KATE's only two missing
    // assignments.
    SetScores(KATE, 1, {Code(SCORE_CODE_PENDING), Special(6), 75, Special(7), 500, 200});
    SetScores(SAM, 1, {100, 95, 80, 200, 480, 250, 0, 100, 50, 950});
    // Covers the letter, excused and absent score codes.
    SetScores(ANN, 1,
              {50, Code(SCORE_CODE_FIRST_LETTER + 8), E, Code(SCORE_CODE_EXCUSED),
               Code(SCORE_CODE_ABSENT), 100});
    gScoreFootnotes[ANNA][1][4] = 1;
    gScoreFootnotes[SAM][1][0] = 0;

    // Rows are students and columns are terms, in tenths: ANNA's 20 in term 0 shows as 2.
    const uint16_t ABSENCES[4][4] = {{20, 95, 0, 0}, {0, 0, 0, 0}, {5, 10, 15, 0}, {0, 0, 0, 0}};
    const uint16_t TARDIES[4][4] = {{10, 20, 0, 0}, {0, 0, 0, 0}, {0, 5, 25, 0}, {0, 0, 0, 0}};
    for (int s = 0; s < 4; s++) {
        memcpy(gStudents[s].absences, ABSENCES[s], sizeof ABSENCES[s]);
        memcpy(gStudents[s].tardies, TARDIES[s], sizeof TARDIES[s]);
    }
    // Code 0 goes on eleven day slots. Day 75 is then marked as a day without school and day 10
    // lies in term 0, so nine dates show, which is seven on the first row and two on the wrapped
    // row.
    for (int day : {70, 71, 72, 73, 74, 77, 78, 79, 84, 75, 10})
        gAttendance[ANNA][day] = 0;
    gAttendance[ANNA][76] = 2;
    gAttendance[ANNA][83] = 2;
    gAttendance[ANNA][90] = 3;
    gAttendance[SAM][91] = 2;
    gNonSchoolDays[75] = 1;

    // The comments before and after the term 1 report hold a web address, a mail address, an & and
    // a slash, to exercise the link and escaping rules.
    CopyStringSafe(gGlobalCommentBefore[1],
                   "Reminder: grades are online at www.school.example.org/grades.");
    CopyStringSafe(gGlobalCommentAfter[1],
                   "Questions? Mail teacher@school.example.org or call 555-0100 & ask for "
                   "Room 7/B.");
    // Markup and quotes in a student comment; the HTML test expects them escaped, not rendered.
    CopyStringSafe(gStudentComments[ANNA][1], "Great \"work\" on <b>labs</b> 5/5");
    CopyStringSafe(gStudentComments[SAM][1],
                   "See https://school.example.org/help?x=1&y=\"2\" for help.");
    // Every report section is switched on, so the bodies write each kind of row.
    gReportOptions = REPORT_CATEGORY_SUMMARY | REPORT_ATTENDANCE_TOTALS | REPORT_GRADES_SUMMARY |
                     REPORT_SEMESTER_GRADES | REPORT_YEAR_GRADE | REPORT_STUDENT_COMMENTS;
    // The reports show term 1, the second quarter, whose name contains quotes.
    gCurrentTerm = 1;
    // Order 0 puts the month cell before the day cell. The HTML test switches to 1 to swap them,
    // and to 7 to get no date cells.
    gLongDateOrder = 0;
}

void BuildOneTerm()
{
    gClassHeader.lastTermIndex = LAYOUT_ONE_TERM;
    SetDefaultTermNames(LAYOUT_ONE_TERM);
    CopyStringSafe(gTermNames[0], "Full Year");
    CopyStringSafe(gClassHeader.school, "Hillcrest Academy");
    CopyStringSafe(gClassHeader.subject, "Art");
    CopyStringSafe(gClassHeader.teacher, "Mr. Grey");
    SetTermDays(1, 180);
    SetDisplayFlags(DISPLAY_HIDE_PERCENTS | DISPLAY_SHOW_NAME);
    // With category weighting, the summary's term row holds a centred empty cell instead of
    // points.
    gGradingModes[0] = GRADING_CATEGORY_WEIGHTED;
    SetCategory(0, 0, "Studio", 60);
    SetCategory(0, 1, "Critiques", 40);
    SetCategory(0, 9, "", 0);
    SetAssignment(0, 0, "Sketch 1", 0, 10, 5);
    SetAssignment(0, 1, "Sketch 2", 0, 10, 12);
    SetAssignment(0, 2, "Critique", 1, 20, 20);
    SetAssignment(0, 3, "Museum visit", CATEGORY_EXTRA_CREDIT, 5, 25);
    SetStudent(0, "Garcia, Luis", "2001");
    SetStudent(1, "Chen, Mei", "2002");
    SetScores(0, 0, {80, E, 150, 50});
    SetScores(1, 0, {100, 90, 200, E});
    // In tenths: these show as 3.5 and 1.2 in the small attendance table.
    gStudents[0].absences[0] = 35;
    gStudents[0].tardies[0] = 12;
    gAttendance[0][3] = 0;
    gAttendance[0][4] = 0;
    // Student comments are not asked for and none are set, so no comment table is written.
    gReportOptions = REPORT_ATTENDANCE_TOTALS | REPORT_GRADES_SUMMARY | REPORT_CATEGORY_SUMMARY;
    gCurrentTerm = 0;
    gLongDateOrder = 1;
}

void BuildSixTerms()
{
    gClassHeader.lastTermIndex = LAYOUT_SIX_TERMS;
    SetDefaultTermNames(LAYOUT_SIX_TERMS);
    CopyStringSafe(gClassHeader.school, "Riverside High");
    CopyStringSafe(gClassHeader.subject, "Algebra/Geometry II");
    CopyStringSafe(gClassHeader.teacher, "Dr. Paz");
    SetTermDays(6, 60);
    SetDisplayFlags(DISPLAY_ROUND_PERCENTS | DISPLAY_SHOW_LETTERS | DISPLAY_SHOW_NAME);
    gClassHeader.finalExamWeight = 150;
    // Semester exams. The semester final sits in term 2 on day 175, inside that term's slots 120
    // to 179.
    gClassHeader.finalExamMode = FINAL_EXAM_IN_SEMESTER;
    for (int t = 0; t < 6; t++) {
        SetCategory(t, 0, "Classwork", 50);
        SetCategory(t, 1, "Exams", 50);
        SetCategory(t, 9, "", 0);
    }
    // Only the first three of the six terms get assignments and scores.
    for (int t = 0; t < 3; t++) {
        char name[16];
        snprintf(name, sizeof name, "CW %d", t + 1);
        SetAssignment(t, 0, name, 0, 20, 60 * t + 5);
        snprintf(name, sizeof name, "Exam %d", t + 1);
        SetAssignment(t, 1, name, 1, 50, 60 * t + 30);
    }
    SetAssignment(2, 2, "Semester Final", CATEGORY_FINAL_EXAMS, 100, 175);
    SetStudent(0, "Ito, Ken", "3001");
    SetStudent(1, "Brown, Lia", "3002");
    for (int t = 0; t < 3; t++) {
        SetScores(0, t, {150, static_cast<ScoreValue>(400 + 10 * t)});
        SetScores(1, t, {200, 455});
    }
    // Set after the loop, because the loop's lists fill only slots 0 and 1.
    gScores[0][2][2] = 700;
    gScores[1][2][2] = 955;
    // In tenths. Term 1's 20 absences and 10 tardies show as 2 and 1 in the grades summary row.
    const uint16_t ABSENCES[6] = {10, 20, 5, 0, 0, 0};
    const uint16_t TARDIES[6] = {0, 10, 30, 0, 0, 0};
    memcpy(gStudents[0].absences, ABSENCES, sizeof ABSENCES);
    memcpy(gStudents[0].tardies, TARDIES, sizeof TARDIES);
    gAttendance[1][130] = 2;
    CopyStringSafe(gGlobalCommentAfter[2], "Bring a calculator/ruler.");
    // REPORT_GRADES_SUMMARY is left out, so the grades summary shows only the attendance columns.
    gReportOptions = REPORT_ATTENDANCE_TOTALS | REPORT_SEMESTER_GRADES | REPORT_YEAR_GRADE |
                     REPORT_CATEGORY_SUMMARY;
    gCurrentTerm = 2;
    gLongDateOrder = 2;
}

}  // namespace

void BuildReportFixture(ReportFixture fixture)
{
    // The current term is cleared before the reset; each builder then sets its own.
    gCurrentTerm = 0;
    ResetToNewClass();
    switch (fixture) {
    case FIXTURE_QUARTERS:
        BuildQuarters();
        break;
    case FIXTURE_ONE_TERM:
        BuildOneTerm();
        break;
    // Any value other than the first two, FIXTURE_COUNT included, builds the six-term class.
    default:
        BuildSixTerms();
        break;
    }
    // Must run after the builder, since dropped scores and grades are derived from all the data it
    // set.
    RecountScoresAndGrades();
}

const char* ReportFixtureName(ReportFixture fixture)
{
    // Indexed directly by the enum, so the names must stay in enum order; only the three fixtures
    // have a name.
    static const char* const NAMES[FIXTURE_COUNT] = {"quarters", "one_term", "six_terms"};
    return NAMES[fixture];
}
