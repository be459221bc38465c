/*
 * Decides what the Class Grades table shows and computes its values. BuildGradeColumnSet fills the
 * shared gGradeColumns from the layout, the report options and the current term. ListGradeColumns
 * turns that set into ordered columns, and GradeColumnValue and GradeColumnAverage read each
 * column's value per student and its mean. ListAttendanceSummaryColumns reuses the set with the
 * exam columns switched off, and that flag stays off in gGradeColumns until the next build. The
 * letter breakdown keeps its counters in gGradeBreakdown, which CountClassGradeBreakdown clears
 * and refills for the current term.
 */
#include "app/reports/class_grades_table.h"

#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"
#include "app/reports/report_stats.h"

GradeColumnSet gGradeColumns;
uint32_t gGradeBreakdown[MAX_LETTER_GRADES];

namespace {

const uint16_t CUTOFF_UNSET = 65535;
// Full credit, counted as 100.0 percent in tenths.
const int32_t FULL_CREDIT_GRADE = 1000;

// The second semester is the one of the current term: terms 2 and 3 of four quarters, 3 to
// 5 of six terms.
bool InSecondSemester()
{
    int term = CurrentTerm();
    return (gGradeColumns.layout == LAYOUT_QUARTERS && term >= 2) ||
           (gGradeColumns.layout == LAYOUT_SIX_TERMS && term >= 3);
}

// The term whose final exam is the semester's exam.
int SemesterExamTerm()
{
    bool second = InSecondSemester();
    // Each semester's exam is the exam of its last term. Quarters 0–1 and 2–3 end in 1 and 3, and
    // six terms 0–2 and 3–5 end in 2 and 5.
    if (gGradeColumns.layout == LAYOUT_QUARTERS)
        return second ? 3 : 1;
    return second ? 5 : 2;
}

bool ExamCountsIn(uint16_t mode)
{
    // An exam column appears only when the exam has weight and counts in the place asked for.
    return gClassHeader.finalExamWeight > 0 && gClassHeader.finalExamMode == mode;
}

}  // namespace

void BuildGradeColumnSet()
{
    GradeColumnSet& set = gGradeColumns;
    int layout = LastTermIndex();
    int term = CurrentTerm();
    set.layout = layout;
    set.showSemester = (gReportOptions & REPORT_SEMESTER_GRADES) != 0 &&
                       (layout == LAYOUT_QUARTERS || layout == LAYOUT_SIX_TERMS);
    set.showYear = (gReportOptions & REPORT_YEAR_GRADE) != 0 && layout != LAYOUT_ONE_TERM;
    set.showFinalExam = true;
    // Without the all-terms option only the current term is shown.
    set.firstTerm = set.lastTerm = term;
    if (!(gReportOptions & REPORT_ALL_TERM_GRADES))
        return;
    switch (layout) {
    case LAYOUT_ONE_TERM:
    case LAYOUT_SEMESTERS:
    case LAYOUT_TRIMESTERS:
        // The last term index is layout, so terms 0 to layout are all of the class's terms.
        set.firstTerm = 0;
        set.lastTerm = layout;
        break;
    case LAYOUT_QUARTERS:
        if (!set.showSemester) {
            set.firstTerm = 0;
            set.lastTerm = 3;
        } else {
            // With semesters shown, only the current semester's two quarters are listed: term 2 or
            // 3 gives terms 2 and 3.
            set.firstTerm = term >= 2 ? 2 : 0;
            set.lastTerm = set.firstTerm + 1;
        }
        break;
    case LAYOUT_SIX_TERMS:
        // Six terms show only the current semester's three terms, whether or not the semester
        // column is shown.
        set.firstTerm = term >= 3 ? 3 : 0;
        set.lastTerm = set.firstTerm + 2;
        break;
    default:
        break;
    }
}

int ListGradeColumns(GradeColumn columns[MAX_GRADE_COLUMNS])
{
    const GradeColumnSet& set = gGradeColumns;
    int count = 0;
    for (int t = set.firstTerm; t <= set.lastTerm; t++)
        columns[count++] = {GRADE_COLUMN_TERM, t, gTermNames[t]};
    if (set.showSemester) {
        if (set.showFinalExam && ExamCountsIn(FINAL_EXAM_IN_SEMESTER))
            columns[count++] = {GRADE_COLUMN_SEMESTER_EXAM, SemesterExamTerm(), "Final Exam"};
        bool second = InSecondSemester();
        // The semester column's index is the semester number, 0 or 1, not a term.
        columns[count++] = {GRADE_COLUMN_SEMESTER, second ? 1 : 0,
                            second ? "2nd Semester" : "1st Semester"};
    }
    if (set.showYear) {
        if (set.showFinalExam && ExamCountsIn(FINAL_EXAM_IN_YEAR))
            columns[count++] = {GRADE_COLUMN_YEAR_EXAM, LastTermIndex(), "Final Exam"};
        columns[count++] = {GRADE_COLUMN_YEAR, 0, "Year"};
    }
    return count;
}

int ListAttendanceSummaryColumns(GradeColumn columns[MAX_GRADE_COLUMNS])
{
    BuildGradeColumnSet();
    // This flag stays off in gGradeColumns until BuildGradeColumnSet runs again and turns it back
    // on.
    gGradeColumns.showFinalExam = false;
    return ListGradeColumns(columns);
}

bool ShowsPointsColumns()
{
    const GradeColumnSet& set = gGradeColumns;
    // Reads gGradeColumns, so the answer holds only after BuildGradeColumnSet has run.
    return set.firstTerm == set.lastTerm && !set.showSemester && !set.showYear &&
           gGradingModes[set.firstTerm] == GRADING_TOTAL_POINTS;
}

ExactPercent GradeColumnValue(const GradeColumn& column, int student)
{
    switch (column.kind) {
    case GRADE_COLUMN_TERM:
        return ExactTermGrade(column.index, student);
    case GRADE_COLUMN_SEMESTER_EXAM:
    case GRADE_COLUMN_YEAR_EXAM:
        return ExactFinalExamPercent(column.index, student);
    case GRADE_COLUMN_SEMESTER:
        return ExactSemesterGrade(column.index, student);
    case GRADE_COLUMN_YEAR:
        return ExactYearGrade(student);
    }
    return GRADE_NONE;
}

ExactPercent GradeColumnAverage(const GradeColumn& column)
{
    return AverageOverStudents(
        [&column](int s) { return PercentTenths(GradeColumnValue(column, s)); });
}

ExactPercent AverageOverStudents(const std::function<int32_t(int student)>& valueOf)
{
    int students = CountStudents();
    uint64_t sum = 0;
    uint64_t count = 0;
    for (int s = 0; s < students; s++) {
        int32_t value = valueOf(s);
        // Negative values mean no grade and are left out of both the sum and the count: 905, -1
        // and 870 give 1775 over 2.
        if (value >= 0) {
            sum += static_cast<uint64_t>(value);
            count++;
        }
    }
    if (count == 0)
        return GRADE_NONE;
    // The fraction is left unreduced so it is rounded once when shown: 1775/2 tenths is 88.75
    // percent.
    return ExactPercent(int64_t(sum), int64_t(count));
}

void AverageTermPoints(int32_t* earned, int32_t* possible)
{
    *earned = *possible = 0;
    int students = CountStudents();
    if (students == 0)
        return;
    int64_t earnedSum = 0;
    int64_t possibleSum = 0;
    // Every student counts in the mean, whether or not they have points.
    for (int s = 0; s < students; s++) {
        int32_t e, p;
        SumStudentTermPoints(s, &e, &p);
        earnedSum += e;
        possibleSum += p;
    }
    // Points are never negative; a sum that is stays out of the unsigned division.
    *earned = static_cast<int32_t>(DivideRounded(uint64_t(earnedSum > 0 ? earnedSum : 0),
                                                 uint64_t(students)));
    *possible = static_cast<int32_t>(
        DivideRounded(uint64_t(possibleSum > 0 ? possibleSum : 0), uint64_t(students)));
}

void AddToGradeBreakdown(const ExactPercent& exact)
{
    int32_t grade = PercentTenths(exact);
    // Negative codes not listed here are not skipped; being below every set cutoff, they count
    // under the lowest letter.
    if (grade == -1 || grade == -2 || grade == -4 || grade == -6)
        return;
    if (grade == -7)
        grade = FULL_CREDIT_GRADE;
    // With whole percents shown, the grade is counted under the letter shown beside the
    // whole percent, which is rounded once from the exact grade.
    else if ((gClassHeader.displayFlags & DISPLAY_ROUND_PERCENTS) && grade >= 0)
        grade = WholePercent(exact) * 10;
    // The highest set cutoff the grade reaches picks counter i + 1. With cutoff 11 at 900, a grade
    // of 905 counts in counter 12; when no cutoff is reached, counter 0 is used.
    for (int i = MAX_GRADE_CUTOFFS - 1; i >= 0; i--) {
        if (gGradeCutoffs[i] != CUTOFF_UNSET && grade >= gGradeCutoffs[i]) {
            gGradeBreakdown[i + 1]++;
            return;
        }
    }
    gGradeBreakdown[0]++;
}

void CountClassGradeBreakdown()
{
    // Cleared first, so repeated paints never add to the previous count.
    for (uint32_t& counter : gGradeBreakdown)
        counter = 0;
    int term = CurrentTerm();
    int students = CountStudents();
    for (int s = 0; s < students; s++)
        AddToGradeBreakdown(ExactTermGrade(term, s));
}
