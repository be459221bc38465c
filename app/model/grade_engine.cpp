#include "app/model/grade_engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "app/model/score_text.h"
#include "app/model/text_utils.h"

namespace {

// The drop search: at most this many Newton steps, stopping once f(q) is this close to 0;
// the derivative is taken numerically over a step of DROP_SEARCH_STEP.
const int DROP_SEARCH_ITERATIONS = 8;
const double DROP_SEARCH_TOLERANCE = 0.000001;
const double DROP_SEARCH_STEP = 0.00001;
const double DROP_SEARCH_STEP_INVERSE = 99999.99999999999;

// Weights and deductions are thousandths of the grade and tenths of a percent per absence;
// values read from a file are held to that range.
const int64_t MAX_FRACTION = 1000;

bool HasSemesterSplit(int layout)
{
    return layout == LAYOUT_QUARTERS || layout == LAYOUT_SIX_TERMS;
}

int64_t ClampFraction(int64_t value)
{
    return std::min(std::max(value, int64_t(0)), MAX_FRACTION);
}

const Category& CategoryOf(int term, int category)
{
    assert(IsTermIndex(term) && category >= 0 && category < MAX_CATEGORIES);
    return gCategorySets[term].categories[category];
}

// The signed weight of a category: 0xFFFF (not graded) and other values with the top bit
// set read as negative and so never count.
int64_t CategoryWeight(int term, int category)
{
    return static_cast<int16_t>(CategoryOf(term, category).weight);
}

// An assignment that takes part in grading: named, and somebody has a score in it.
bool IsScoredAssignment(int term, int slot)
{
    return gAssignmentScoreCounts[term][slot] > 0 && gAssignments[term][slot].name[0] != 0;
}

int32_t PossibleTenths(int term, int slot)
{
    return int32_t(gAssignments[term][slot].pointsPossible) * 10;
}

int32_t EffectiveScoreOf(int term, int student, int slot)
{
    return GetEffectiveScore(gScores[student][term][slot], term, slot);
}

// Excused, pending and undefined codes take no part in a sum.
bool IsUngradedEffective(int32_t effective)
{
    return effective < EFFECTIVE_ZERO_POINTS;
}

int32_t RatioOrBlank(int64_t earned, int64_t possible)
{
    if (possible <= 0)
        return GRADE_NONE;
    return static_cast<int32_t>(RatioPerMille(uint64_t(earned), uint64_t(possible)));
}

// The term average as the i16 cache holds it: never the blank or stale marker.
int32_t ClampCachedGrade(int64_t grade)
{
    if (grade < 0)
        return GRADE_NONE;
    return static_cast<int32_t>(std::min(grade, int64_t(MAX_CACHED_GRADE)));
}

void FreeDroppedList(int term, int student)
{
    for (int i = 0; i < MAX_DROPPED_SCORES; i++)
        gStudents[student].droppedScores[term][i] = DROPPED_FREE;
}

void RefreshTermAverage(int term, int student)
{
    FreeDroppedList(term, student);
    int32_t average = gGradingModes[term] == GRADING_CATEGORY_WEIGHTED
                          ? ComputeWeightedAverage(term, student)
                          : ComputePointsAverage(term, student);
    gStudents[student].gradeCache[term] = static_cast<uint16_t>(average);
}

void RecomputeTermGrades(int term)
{
    for (int s = 0; s < MAX_STUDENTS; s++)
        RefreshTermAverage(term, s);
}

// Blends the final exam into a grade: (1000 - w) x grade + w x exam, in thousandths.
int32_t BlendFinalExam(int64_t grade, int64_t exam)
{
    int64_t weight = ClampFraction(gClassHeader.finalExamWeight);
    return static_cast<int32_t>(
        DivideRounded(uint64_t((MAX_FRACTION - weight) * grade + weight * exam), 1000));
}

int64_t AttendanceDeduction(int term, int student)
{
    const AttendanceOptions& options = gAttendanceOptions;
    if (!(options.flags & 1))
        return 0;
    int64_t absences = gStudents[student].absences[term];
    int64_t tardiesPerAbsence = options.flags >> 8;
    if (tardiesPerAbsence != 0)
        absences += gStudents[student].tardies[term] / (tardiesPerAbsence * 10) * 10;
    int64_t counted = std::max(absences - int64_t(options.allowance) * 10, int64_t(0));
    return counted * ClampFraction(options.deduction) / 10;
}

// The rounded mean of the grades of terms first..last that are not blank; -1 when all are.
int32_t MeanTermGrade(int first, int last, int student)
{
    int64_t sum = 0;
    int64_t count = 0;
    for (int t = first; t <= last; t++) {
        int32_t grade = GetTermGrade(t, student);
        if (grade >= 0) {
            sum += grade;
            count++;
        }
    }
    if (count == 0)
        return GRADE_NONE;
    return static_cast<int32_t>(DivideRounded(uint64_t(sum), uint64_t(count)));
}

void AddExamScores(int term, int student, int64_t* earned, int64_t* possible)
{
    for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
        if (gAssignments[term][a].category != CATEGORY_FINAL_EXAMS ||
            !IsScoredAssignment(term, a))
            continue;
        int32_t points = PossibleTenths(term, a);
        int32_t effective = EffectiveScoreOf(term, student, a);
        if (points == 0 || IsUngradedEffective(effective))
            continue;
        if (effective != EFFECTIVE_ZERO_POINTS)
            *earned += effective;
        *possible += points;
    }
}

// Gathers the scores of a category that may be dropped: those the sums counted, except
// blanks (a blank counts as zero but is never dropped).
int GatherDropCandidates(int term, int student, int category, DropCandidate* candidates)
{
    int count = 0;
    for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
        if (gAssignments[term][a].category != category || !IsScoredAssignment(term, a) ||
            gScores[student][term][a] == SCORE_EMPTY || IsScoreDropped(term, student, a))
            continue;
        int32_t effective = EffectiveScoreOf(term, student, a);
        if (IsUngradedEffective(effective))
            continue;
        // A zero-points code adds nothing to Extra Credit, so there is nothing to take off.
        if (effective == EFFECTIVE_ZERO_POINTS && category == CATEGORY_EXTRA_CREDIT)
            continue;
        DropCandidate& candidate = candidates[count++];
        candidate.assignment = static_cast<uint32_t>(a);
        candidate.earned = effective == EFFECTIVE_ZERO_POINTS ? 0 : effective;
        candidate.possible = PossibleTenths(term, a);
        candidate.key = 0;
    }
    return count;
}

}  // namespace

void RecomputeAllGrades()
{
    RecomputeTermGrades(CurrentTerm());
}

uint16_t CountAssignmentScores(int term, int slot)
{
    int students = CountStudents();
    uint16_t count = 0;
    for (int s = 0; s < students; s++) {
        if (gScores[s][term][slot] != SCORE_EMPTY)
            count++;
    }
    return count;
}

void RecountScoresAndGrades()
{
    for (int t = 0; t <= LastTermIndex(); t++) {
        for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
            if (gAssignments[t][a].name[0] != 0)
                gAssignmentScoreCounts[t][a] = CountAssignmentScores(t, a);
        }
        RecomputeTermGrades(t);
    }
}

void RecomputeStudentAverage(int student)
{
    assert(student >= 0 && student < MAX_STUDENTS);
    RefreshTermAverage(CurrentTerm(), student);
}

bool IsMissingAssignment(int student, int slot)
{
    assert(student >= 0 && student < MAX_STUDENTS && slot >= 0 && slot < MAX_ASSIGNMENTS);
    int term = CurrentTerm();
    const Assignment& assignment = gAssignments[term][slot];
    if (!IsScoredAssignment(term, slot) || assignment.pointsPossible == 0 ||
        assignment.category >= CATEGORY_FINAL_EXAMS ||
        CategoryOf(term, assignment.category).weight == WEIGHT_NOT_GRADED)
        return false;
    int32_t effective = EffectiveScoreOf(term, student, slot);
    return effective == EFFECTIVE_ZERO_POINTS || effective == EFFECTIVE_PENDING;
}

int CountMissingAssignments(int student)
{
    int missing = 0;
    for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
        if (IsMissingAssignment(student, a))
            missing++;
    }
    return missing;
}

int32_t GetTermGrade(int term, int student)
{
    if (!IsTermIndex(term) || student < 0 || student >= CountStudents())
        return GRADE_NONE;
    int16_t locked = gStudents[student].gradeOverride[term];
    if (locked != GRADE_OVERRIDE_NONE)
        return locked;
    int32_t exam = GetFinalExamPercent(term, student);
    if (gStudents[student].gradeCache[term] == GRADE_STALE)
        RefreshTermAverage(term, student);
    int64_t grade = static_cast<int16_t>(gStudents[student].gradeCache[term]);
    if (grade < 0)
        return GRADE_NONE;
    int64_t deduction = AttendanceDeduction(term, student);
    if (gClassHeader.finalExamMode == FINAL_EXAM_IN_TERM && exam != EXAM_NONE)
        grade = BlendFinalExam(grade, exam);
    return static_cast<int32_t>(std::max(grade - deduction, int64_t(0)));
}

int32_t GetAttendanceDeduction(int term, int student)
{
    if (GetTermGrade(term, student) < 0 ||
        gStudents[student].gradeOverride[term] != GRADE_OVERRIDE_NONE)
        return 0;
    // Absences and tardies are 16-bit counts: the deduction stays far inside 32 bits.
    return static_cast<int32_t>(AttendanceDeduction(term, student));
}

int32_t GetSemesterGrade(int semester, int student)
{
    int layout = LastTermIndex();
    if (semester != 0 && semester != 1)
        return GRADE_NONE;
    if (layout == LAYOUT_SEMESTERS)
        return GetTermGrade(semester, student);
    // One term and three trimesters have no semester split: their semesters stay blank.
    if (!HasSemesterSplit(layout))
        return GRADE_NONE;
    int termsPerSemester = layout == LAYOUT_QUARTERS ? 2 : 3;
    int first = semester * termsPerSemester;
    int last = first + termsPerSemester - 1;
    int32_t grade = MeanTermGrade(first, last, student);
    if (grade < 0)
        return GRADE_NONE;
    int32_t exam = GetFinalExamPercent(last, student);
    if (gClassHeader.finalExamMode == FINAL_EXAM_IN_SEMESTER && exam != EXAM_NONE)
        grade = BlendFinalExam(grade, exam);
    return grade;
}

int32_t GetYearGrade(int student)
{
    int layout = LastTermIndex();
    int32_t grade;
    if (gClassHeader.finalExamMode == FINAL_EXAM_IN_SEMESTER &&
        gClassHeader.finalExamWeight > 0 && HasSemesterSplit(layout)) {
        int32_t first = GetSemesterGrade(0, student);
        int32_t second = GetSemesterGrade(1, student);
        if (first < 0)
            grade = second < 0 ? GRADE_NONE : second;
        else if (second < 0)
            grade = first;
        else
            grade = static_cast<int32_t>(DivideRounded(uint64_t(first) + uint64_t(second), 2));
    } else {
        grade = MeanTermGrade(0, layout, student);
    }
    if (grade < 0)
        return GRADE_NONE;
    int32_t exam = GetFinalExamPercent(layout, student);
    if (gClassHeader.finalExamMode == FINAL_EXAM_IN_YEAR && exam != EXAM_NONE)
        grade = BlendFinalExam(grade, exam);
    return grade;
}

int32_t ComputePointsAverage(int term, int student)
{
    int64_t earned = 0;
    int64_t possible = 0;
    for (int c = 0; c < CATEGORY_FINAL_EXAMS; c++) {
        if (CategoryOf(term, c).weight == WEIGHT_NOT_GRADED)
            continue;
        int32_t categoryEarned, categoryPossible;
        SumCategoryPoints(term, student, c, &categoryEarned, &categoryPossible);
        DropWorstScores(term, student, c, &categoryEarned, &categoryPossible);
        earned += categoryEarned;
        possible += categoryPossible;
    }
    // Extra credit adds to what was earned only, and none of it is dropped.
    int32_t extraEarned, extraPossible;
    SumCategoryPoints(term, student, CATEGORY_EXTRA_CREDIT, &extraEarned, &extraPossible);
    if (possible <= 0)
        return GRADE_NONE;
    return ClampCachedGrade(
        int64_t(RatioPerMille(uint64_t(earned + extraEarned), uint64_t(possible))));
}

int32_t ComputeWeightedAverage(int term, int student)
{
    int64_t numerator = 0;
    int64_t denominator = 0;
    for (int c = 0; c < CATEGORY_FINAL_EXAMS; c++) {
        // Every category is averaged, so that its drops are recorded even where it does not
        // count.
        int32_t percent = ComputeCategoryAverage(term, student, c);
        int64_t weight = CategoryWeight(term, c);
        if (weight > 0 && percent != GRADE_NONE) {
            numerator += int64_t(percent) * weight;
            denominator += weight;
        }
    }
    int32_t extraPercent = ComputeCategoryAverage(term, student, CATEGORY_EXTRA_CREDIT);
    int64_t extraWeight = CategoryWeight(term, CATEGORY_EXTRA_CREDIT);
    if (extraWeight > 0 && extraPercent != GRADE_NONE)
        numerator += int64_t(extraPercent) * extraWeight;
    if (denominator == 0)
        return GRADE_NONE;
    return ClampCachedGrade(
        int64_t(DivideRounded(uint64_t(numerator), uint64_t(denominator))));
}

int32_t ComputeCategoryAverage(int term, int student, int category)
{
    int32_t earned, possible;
    SumCategoryPoints(term, student, category, &earned, &possible);
    DropWorstScores(term, student, category, &earned, &possible);
    return RatioOrBlank(earned, possible);
}

void SumCategoryPoints(int term, int student, int category, int32_t* earned,
                       int32_t* possible)
{
    assert(IsTermIndex(term) && student >= 0 && student < MAX_STUDENTS);
    *earned = 0;
    *possible = 0;
    for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
        if (gAssignments[term][a].category != category || !IsScoredAssignment(term, a) ||
            IsScoreDropped(term, student, a))
            continue;
        int32_t points = PossibleTenths(term, a);
        int32_t effective = EffectiveScoreOf(term, student, a);
        if (effective == EFFECTIVE_ZERO_POINTS) {
            // A blank counts as zero once anybody has a score; in Extra Credit it costs
            // nothing.
            if (category != CATEGORY_EXTRA_CREDIT)
                *possible += points;
        } else if (!IsUngradedEffective(effective)) {
            *earned += effective;
            *possible += points;
        }
    }
}

void DropWorstScores(int term, int student, int category, int32_t* earned, int32_t* possible)
{
    int dropCount = CategoryOf(term, category).dropCount;
    if (dropCount == 0)
        return;
    DropCandidate candidates[MAX_ASSIGNMENTS];
    int count = GatherDropCandidates(term, student, category, candidates);
    if (dropCount >= count)
        dropCount = count - 1;
    if (dropCount < 1)
        return;

    // The scores that stay whatever is dropped (blanks, which count as zero) belong to the
    // ratio the kept scores reach, so their margin is part of f: without it a blank's points
    // possible would be left out of the search and a worse choice could win.
    double fixedEarned = *earned;
    double fixedPossible = *possible;
    for (int i = 0; i < count; i++) {
        fixedEarned -= candidates[i].earned;
        fixedPossible -= candidates[i].possible;
    }

    // Newton's method on f(q), the best sum of kept margins at ratio q, from the ratio of the
    // whole category. With nothing possible there is no ratio to start from; f is then flat,
    // which also ends the search.
    double q = *possible > 0 ? double(*earned) / double(*possible) : 0.0;
    for (int i = 0; i < DROP_SEARCH_ITERATIONS; i++) {
        double q1 = q + DROP_SEARCH_STEP;
        double f0 = (fixedEarned - fixedPossible * q) +
                    SumKeptScoreMargins(candidates, count, dropCount, q);
        double f1 = (fixedEarned - fixedPossible * q1) +
                    SumKeptScoreMargins(candidates, count, dropCount, q1);
        if (f0 >= -DROP_SEARCH_TOLERANCE && f0 <= DROP_SEARCH_TOLERANCE)
            break;
        double slope = (f1 - f0) * DROP_SEARCH_STEP_INVERSE;
        if (slope == 0)
            break;
        double next = q - f0 / slope;
        if (!std::isfinite(next))
            break;
        q = next;
    }

    // The order left by the last evaluation, at q plus the step, decides.
    for (int i = count - dropCount; i < count; i++) {
        AddDroppedScore(term, student, static_cast<int>(candidates[i].assignment));
        *earned -= candidates[i].earned;
        *possible -= candidates[i].possible;
    }
}

double SumKeptScoreMargins(DropCandidate* candidates, int count, int dropCount, double q)
{
    for (int i = 0; i < count; i++)
        candidates[i].key = candidates[i].earned - candidates[i].possible * q;
    std::sort(candidates, candidates + count,
              [](const DropCandidate& a, const DropCandidate& b) {
                  return CompareDropKeys(a, b) < 0;
              });
    double sum = 0;
    for (int i = 0; i < count - dropCount; i++)
        sum += candidates[i].key;
    return sum;
}

int CompareDropKeys(const DropCandidate& a, const DropCandidate& b)
{
    if (a.key != b.key)
        return a.key > b.key ? -1 : 1;
    if (a.assignment != b.assignment)
        return a.assignment < b.assignment ? -1 : 1;
    return 0;
}

void AddDroppedScore(int term, int student, int assignment)
{
    uint16_t* list = gStudents[student].droppedScores[term];
    for (int i = 0; i < MAX_DROPPED_SCORES; i++) {
        if (list[i] == DROPPED_FREE) {
            list[i] = static_cast<uint16_t>(assignment);
            return;
        }
    }
}

bool IsScoreDropped(int term, int student, int assignment)
{
    const uint16_t* list = gStudents[student].droppedScores[term];
    for (int i = 0; i < MAX_DROPPED_SCORES; i++) {
        if (list[i] == assignment)
            return true;
    }
    return false;
}

int FindFinalExamAssignment(int term)
{
    if (term < 0 || term > LastTermIndex())
        return -1;
    for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
        if (gAssignments[term][a].category == CATEGORY_FINAL_EXAMS && IsScoredAssignment(term, a))
            return a;
    }
    return -1;
}

int32_t GetFinalExamPercent(int term, int student)
{
    int64_t earned = 0;
    int64_t possible = 0;
    if (FindFinalExamAssignment(term) >= 0)
        AddExamScores(term, student, &earned, &possible);
    // A year exam split over two semesters: the first semester's exam counts in the year's.
    int layout = LastTermIndex();
    if (gClassHeader.finalExamMode == FINAL_EXAM_IN_YEAR && term == layout &&
        HasSemesterSplit(layout) && FindFinalExamAssignment(term / 2) >= 0)
        AddExamScores(term / 2, student, &earned, &possible);
    if (possible == 0)
        return EXAM_NONE;
    return RatioOrBlank(earned, possible);
}

bool FinalExamAppliesToTerm(int term)
{
    if (gClassHeader.finalExamWeight == 0 || FindFinalExamAssignment(term) < 0)
        return false;
    int layout = LastTermIndex();
    switch (gClassHeader.finalExamMode) {
    case FINAL_EXAM_IN_TERM:
        return true;
    case FINAL_EXAM_IN_YEAR:
        return term == layout;
    case FINAL_EXAM_IN_SEMESTER:
        if (layout == LAYOUT_QUARTERS)
            return term == 1 || term == 3;
        if (layout == LAYOUT_SIX_TERMS)
            return term == 2 || term == 5;
        return false;
    }
    return false;
}
