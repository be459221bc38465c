/*
 * Computes one student's figures for the current term and year: category percents, term point
 * totals, attendance sums per semester and per year, whether any student comment exists, and page
 * counts. SemesterTerms maps a semester onto a range of terms, and SumTerms adds up per-term
 * attendance over that range. Every figure is read fresh from the class tables on each call, and
 * nothing is cached between calls.
 */
#include "app/reports/report_stats.h"


#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"
#include "app/reports/student_report_layout.h"

namespace {

// The first and last term of a semester, false when the layout has no semester split.
bool SemesterTerms(int semester, int* first, int* last)
{
    int layout = LastTermIndex();
    // Only semesters 0 and 1 exist; any other value makes every semester figure 0 through the
    // false return.
    if (semester < 0 || semester > 1)
        return false;
    int size;
    // Each semester is an equal half of the terms. With six terms, semester 1 gets size 3, so
    // first = 3 and last = 5. With quarters, semester 1 gets terms 2 to 3.
    if (layout == LAYOUT_QUARTERS)
        size = 2;
    else if (layout == LAYOUT_SIX_TERMS)
        size = 3;
    else
        return false;
    *first = semester * size;
    *last = *first + size - 1;
    return true;
}

// Adds the 16-bit per-term values into a 32-bit sum. The range is inclusive at both ends, so last
// must be a valid index of perTerm.
int32_t SumTerms(const uint16_t* perTerm, int first, int last)
{
    int32_t sum = 0;
    for (int t = first; t <= last; t++)
        sum += perTerm[t];
    return sum;
}

}  // namespace

ExactPercent GetCategoryPercent(int student, int category)
{
    int32_t earned, possible;
    SumCategoryPoints(CurrentTerm(), student, category, &earned, &possible);
    // Nothing possible (0 or negative) yields GRADE_NONE instead of a division by zero.
    if (possible <= 0)
        return GRADE_NONE;
    // A negative earned total is raised to 0 first, so the percent never drops below zero.
    return ExactRatioPercent(MaxInt(earned, 0), possible);
}

void SumStudentTermPoints(int student, int32_t* earned, int32_t* possible)
{
    int term = CurrentTerm();
    *earned = 0;
    *possible = 0;
    // Only categories indexed below CATEGORY_FINAL_EXAMS are counted, and those marked
    // WEIGHT_NOT_GRADED are skipped.
    for (int c = 0; c < CATEGORY_FINAL_EXAMS; c++) {
        if (gCategorySets[term].categories[c].weight == WEIGHT_NOT_GRADED)
            continue;
        int32_t categoryEarned, categoryPossible;
        SumCategoryPoints(term, student, c, &categoryEarned, &categoryPossible);
        *earned += categoryEarned;
        *possible += categoryPossible;
    }
    // Extra Credit adds to earned only. For example, 80 of 100 in the graded categories plus 5
    // extra gives 85 of 100.
    int32_t extraEarned, extraPossible;
    SumCategoryPoints(term, student, CATEGORY_EXTRA_CREDIT, &extraEarned, &extraPossible);
    *earned += extraEarned;
}

int32_t GetSemesterAbsences(int semester, int student)
{
    int first, last;
    // A layout without a semester split reports 0 absences instead of failing.
    if (!SemesterTerms(semester, &first, &last))
        return 0;
    return SumTerms(gStudents[student].absences, first, last);
}

int32_t GetSemesterTardies(int semester, int student)
{
    int first, last;
    if (!SemesterTerms(semester, &first, &last))
        return 0;
    return SumTerms(gStudents[student].tardies, first, last);
}

int32_t GetYearAbsences(int student)
{
    // LastTermIndex() serves as the last term's index, so the year covers terms 0 through it
    // inclusive.
    return SumTerms(gStudents[student].absences, 0, LastTermIndex());
}

int32_t GetYearTardies(int student)
{
    return SumTerms(gStudents[student].tardies, 0, LastTermIndex());
}

bool AnyStudentComments()
{
    // With the comments option off, this answers false without looking at any comment.
    if (!(gReportOptions & REPORT_STUDENT_COMMENTS))
        return false;
    int term = CurrentTerm();
    // A slot counts as holding a comment when its first character is non-zero, whether or not that
    // student is in use.
    for (int s = 0; s < MAX_STUDENTS; s++) {
        if (gStudentComments[s][term][0] != 0)
            return true;
    }
    return false;
}

int CountStudentScoresPages(int linesPerPage)
{
    // Builds the whole page plan and keeps only its page count; the same holds for the attendance
    // count below.
    return PlanStudentScoresPages(linesPerPage).pages;
}

int CountStudentAttendancePages(const ReportPageMetrics& m, int student)
{
    return PlanStudentAttendancePages(m, student).pages;
}
