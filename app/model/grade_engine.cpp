#include "app/model/grade_engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <iterator>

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

// The tenths of a term average as the i16 cache holds them: never the blank or stale marker.
int32_t ClampCachedGrade(const ExactPercent& average)
{
    if (average.numerator < 0)
        return GRADE_NONE;
    uint64_t tenths = DivideRounded(uint64_t(average.numerator), uint64_t(average.denominator));
    return static_cast<int32_t>(std::min(tenths, uint64_t(MAX_CACHED_GRADE)));
}

// The order of the drop search: larger key first, equal keys by assignment slot.
bool ComesBefore(const DropCandidate& a, const DropCandidate& b)
{
    return a.key > b.key || (a.key == b.key && a.assignment < b.assignment);
}

// The assignments of one term that take part in grading (named, and somebody has a score in
// them), each category's together in slot order, with their points possible: gathered once
// for all the students whose averages a recount refreshes.
struct GradedAssignments {
    int term;
    int first[MAX_CATEGORIES + 1];     // category c's are first[c] to first[c + 1] - 1
    uint8_t slot[MAX_ASSIGNMENTS];
    int32_t possible[MAX_ASSIGNMENTS];   // tenths
};

// One student's sums of every category of a term, and the candidates to drop of the
// categories that drop scores.
struct CategorySums {
    int32_t earned[MAX_CATEGORIES];
    int32_t possible[MAX_CATEGORIES];
    int candidateCount[MAX_CATEGORIES];
    DropCandidate candidates[MAX_ASSIGNMENTS];   // category c's from GradedAssignments::first[c]
};

// The graded assignments of term, leaving out the slots marked dropped when drop marks are
// given.
void GatherGradedAssignments(int term, const uint8_t* droppedMarks, GradedAssignments* graded)
{
    bool counted[MAX_ASSIGNMENTS];
    int next[MAX_CATEGORIES + 1] = {};
    for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
        counted[a] = IsScoredAssignment(term, a) &&
                     gAssignments[term][a].category < MAX_CATEGORIES &&
                     (droppedMarks == nullptr || droppedMarks[a] == 0);
        if (counted[a])
            next[gAssignments[term][a].category + 1]++;
    }
    graded->term = term;
    for (int c = 0; c < MAX_CATEGORIES; c++)
        next[c + 1] += next[c];
    memcpy(graded->first, next, sizeof graded->first);
    for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
        if (!counted[a])
            continue;
        int i = next[gAssignments[term][a].category]++;
        graded->slot[i] = static_cast<uint8_t>(a);
        graded->possible[i] = PossibleTenths(term, a);
    }
}

// Sums one category of the student over its graded assignments; with Gather it also lists
// the candidates to drop: the scores the sums counted, except blanks (a blank counts as zero
// but is never dropped), zero-points codes in Extra Credit, which add nothing to take off,
// and scores of assignments worth no points, whose dropping can never raise the ratio.
template <bool Gather>
void SumCategory(const GradedAssignments& graded, const ScoreValue* scores, int category,
                 CategorySums* sums)
{
    const int end = graded.first[category + 1];
    DropCandidate* candidates = sums->candidates + graded.first[category];
    int32_t earned = 0;
    int32_t possible = 0;
    int count = 0;
    for (int i = graded.first[category]; i < end; i++) {
        const int slot = graded.slot[i];
        const int32_t points = graded.possible[i];
        const ScoreValue stored = scores[slot];
        // a number of tenths is its own value: only codes need the lookup
        int32_t effective = static_cast<int16_t>(stored);
        if (effective < 0)
            effective = GetEffectiveScore(stored, graded.term, slot);
        if (effective >= 0) {
            earned += effective;
            possible += points;
        } else if (effective == EFFECTIVE_ZERO_POINTS && category != CATEGORY_EXTRA_CREDIT) {
            // A blank counts as zero once anybody has a score; in Extra Credit it costs
            // nothing.
            possible += points;
            if (stored == SCORE_EMPTY)
                continue;
            effective = 0;
        } else {
            continue;
        }
        if (Gather && points > 0) {
            DropCandidate& candidate = candidates[count++];
            candidate.assignment = static_cast<uint32_t>(slot);
            candidate.earned = effective;
            candidate.possible = points;
        }
    }
    sums->earned[category] = earned;
    sums->possible[category] = possible;
    sums->candidateCount[category] = count;
}

// Sums every category of the student in one pass over the graded assignments.
void SumStudentCategories(const GradedAssignments& graded, int student, CategorySums* sums)
{
    const ScoreValue* scores = gScores[student][graded.term];
    for (int c = 0; c < MAX_CATEGORIES; c++) {
        if (CategoryOf(graded.term, c).dropCount > 0)
            SumCategory<true>(graded, scores, c, sums);
        else
            SumCategory<false>(graded, scores, c, sums);
    }
}

// Drops the category's worst scores from its sums and records them in the student's dropped
// list.
void DropCategoryScores(const GradedAssignments& graded, int student, int category,
                        CategorySums* sums, int32_t* earned, int32_t* possible)
{
    DropCandidate* candidates = sums->candidates + graded.first[category];
    const int count = sums->candidateCount[category];
    int dropCount = CategoryOf(graded.term, category).dropCount;
    if (dropCount >= count)
        dropCount = count - 1;
    if (dropCount < 1)
        return;

    // Newton's method on f(q), the best margin of the kept scores at ratio q, from the ratio
    // of the whole category. With nothing possible there is no ratio to start from; f is then
    // flat, which also ends the search.
    int last[MAX_ASSIGNMENTS];
    double q = *possible > 0 ? double(*earned) / double(*possible) : 0.0;
    for (int i = 0; i < DROP_SEARCH_ITERATIONS; i++) {
        double q1 = q + DROP_SEARCH_STEP;
        double f0 =
            SumKeptScoreMargins(candidates, count, dropCount, q, *earned, *possible, last);
        double f1 =
            SumKeptScoreMargins(candidates, count, dropCount, q1, *earned, *possible, last);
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

    // The order of the last evaluation, at q plus the step, decides.
    for (int i = 0; i < dropCount; i++) {
        const DropCandidate& dropped = candidates[last[i]];
        AddDroppedScore(graded.term, student, static_cast<int>(dropped.assignment));
        *earned -= static_cast<int32_t>(dropped.earned);
        *possible -= static_cast<int32_t>(dropped.possible);
    }
}

int32_t CategoryAverage(const GradedAssignments& graded, int student, int category,
                        CategorySums* sums)
{
    int32_t earned = sums->earned[category];
    int32_t possible = sums->possible[category];
    DropCategoryScores(graded, student, category, sums, &earned, &possible);
    return RatioOrBlank(earned, possible);
}

// The two term averages before their rounding: the cache holds their tenths.
ExactPercent PointsAverage(const GradedAssignments& graded, int student, CategorySums* sums)
{
    int64_t earned = 0;
    int64_t possible = 0;
    for (int c = 0; c < CATEGORY_FINAL_EXAMS; c++) {
        if (CategoryOf(graded.term, c).weight == WEIGHT_NOT_GRADED)
            continue;
        int32_t categoryEarned = sums->earned[c];
        int32_t categoryPossible = sums->possible[c];
        DropCategoryScores(graded, student, c, sums, &categoryEarned, &categoryPossible);
        earned += categoryEarned;
        possible += categoryPossible;
    }
    // Extra credit adds to what was earned only, and none of it is dropped.
    if (possible <= 0)
        return GRADE_NONE;
    return ExactRatioPercent(earned + sums->earned[CATEGORY_EXTRA_CREDIT], possible);
}

ExactPercent WeightedAverage(const GradedAssignments& graded, int student, CategorySums* sums)
{
    int64_t numerator = 0;
    int64_t denominator = 0;
    for (int c = 0; c < CATEGORY_FINAL_EXAMS; c++) {
        // Every category is averaged, so that its drops are recorded even where it does not
        // count.
        int32_t percent = CategoryAverage(graded, student, c, sums);
        int64_t weight = CategoryWeight(graded.term, c);
        if (weight > 0 && percent != GRADE_NONE) {
            numerator += int64_t(percent) * weight;
            denominator += weight;
        }
    }
    int32_t extraPercent = CategoryAverage(graded, student, CATEGORY_EXTRA_CREDIT, sums);
    int64_t extraWeight = CategoryWeight(graded.term, CATEGORY_EXTRA_CREDIT);
    if (extraWeight > 0 && extraPercent != GRADE_NONE)
        numerator += int64_t(extraPercent) * extraWeight;
    if (denominator == 0)
        return GRADE_NONE;
    return ExactPercent(numerator, denominator);
}

ExactPercent TermAverage(const GradedAssignments& graded, int student, CategorySums* sums)
{
    return gGradingModes[graded.term] == GRADING_CATEGORY_WEIGHTED
               ? WeightedAverage(graded, student, sums)
               : PointsAverage(graded, student, sums);
}

void RefreshTermAverage(const GradedAssignments& graded, int student, CategorySums* sums)
{
    FreeDroppedScores(graded.term, student);
    SumStudentCategories(graded, student, sums);
    int32_t average = ClampCachedGrade(TermAverage(graded, student, sums));
    gStudents[student].gradeCache[graded.term] = static_cast<uint16_t>(average);
}

// One student in one term: the graded assignments and the student's sums over them.
struct StudentTerm {
    GradedAssignments graded;
    CategorySums sums;

    // The scores already dropped are left out.
    StudentTerm(int term, int student)
    {
        assert(IsTermIndex(term) && student >= 0 && student < MAX_STUDENTS);
        GatherGradedAssignments(term, gDroppedScoreMarks[student][term], &graded);
        SumStudentCategories(graded, student, &sums);
    }
};

// The cached term average as its averaging reached it, from the sums of the scores it kept:
// the drops it recorded are out of them already, and none is searched again. A cache that
// these sums do not give back (one held to the cache's range) stands as it is.
ExactPercent CachedTermAverage(int term, int student, int32_t cached)
{
    StudentTerm one(term, student);
    std::fill(std::begin(one.sums.candidateCount), std::end(one.sums.candidateCount), 0);
    ExactPercent average = TermAverage(one.graded, student, &one.sums);
    if (average.numerator < 0 || ClampCachedGrade(average) != cached)
        return cached;
    return average;
}

void RefreshTermAverage(int term, int student)
{
    GradedAssignments graded;
    GatherGradedAssignments(term, nullptr, &graded);
    CategorySums sums;
    RefreshTermAverage(graded, student, &sums);
}

void RecomputeTermGrades(int term)
{
    GradedAssignments graded;
    GatherGradedAssignments(term, nullptr, &graded);
    CategorySums sums;
    for (int s = 0; s < MAX_STUDENTS; s++)
        RefreshTermAverage(graded, s, &sums);
}

// Blends the final exam into a grade: (1000 - w) x grade + w x exam, in thousandths.
ExactPercent BlendFinalExam(int64_t grade, int64_t exam)
{
    int64_t weight = ClampFraction(gClassHeader.finalExamWeight);
    return ExactPercent((MAX_FRACTION - weight) * grade + weight * exam, MAX_FRACTION);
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

// The mean of the grades of terms first..last that are not blank; -1 when all are.
ExactPercent MeanTermGrade(int first, int last, int student)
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
    return ExactPercent(sum, count);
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
    const int students = CountStudents();
    for (int t = 0; t <= LastTermIndex(); t++) {
        // student by student, along the rows of the score table
        uint16_t counts[MAX_ASSIGNMENTS] = {};
        for (int s = 0; s < students; s++) {
            for (int a = 0; a < MAX_ASSIGNMENTS; a++)
                counts[a] = static_cast<uint16_t>(counts[a] + (gScores[s][t][a] != SCORE_EMPTY));
        }
        // Unnamed slots are counted too: a count kept from an assignment that stood there
        // would grade the next one named in the slot.
        memcpy(gAssignmentScoreCounts[t], counts, sizeof counts);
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

namespace {

// A grade less the attendance deduction, never below 0.
ExactPercent Deducted(const ExactPercent& grade, int64_t deduction)
{
    int64_t numerator = grade.numerator - deduction * grade.denominator;
    return numerator < 0 ? ExactPercent(0) : ExactPercent(numerator, grade.denominator);
}

// The grades before their last rounding (the Get...Grade functions give their tenths). The
// term average enters by its exact value only when `exact` asks for it: its cached tenths
// are all that the grades' tenths need.
ExactPercent TermGrade(int term, int student, bool exact)
{
    if (!IsTermIndex(term) || student < 0 || student >= CountStudents())
        return GRADE_NONE;
    int16_t locked = gStudents[student].gradeOverride[term];
    if (locked != GRADE_OVERRIDE_NONE)
        return int32_t(locked);
    int32_t exam = GetFinalExamPercent(term, student);
    if (gStudents[student].gradeCache[term] == GRADE_STALE)
        RefreshTermAverage(term, student);
    int32_t grade = static_cast<int16_t>(gStudents[student].gradeCache[term]);
    if (grade < 0)
        return GRADE_NONE;
    int64_t deduction = AttendanceDeduction(term, student);
    if (gClassHeader.finalExamMode == FINAL_EXAM_IN_TERM && exam != EXAM_NONE)
        return Deducted(BlendFinalExam(grade, exam), deduction);
    return Deducted(exact ? CachedTermAverage(term, student, grade) : grade, deduction);
}

ExactPercent SemesterGrade(int semester, int student, bool exact)
{
    int layout = LastTermIndex();
    if (semester != 0 && semester != 1)
        return GRADE_NONE;
    if (layout == LAYOUT_SEMESTERS)
        return TermGrade(semester, student, exact);
    // One term and three trimesters have no semester split: their semesters stay blank.
    if (!HasSemesterSplit(layout))
        return GRADE_NONE;
    int termsPerSemester = layout == LAYOUT_QUARTERS ? 2 : 3;
    int first = semester * termsPerSemester;
    int last = first + termsPerSemester - 1;
    ExactPercent grade = MeanTermGrade(first, last, student);
    if (grade.numerator < 0)
        return GRADE_NONE;
    int32_t exam = GetFinalExamPercent(last, student);
    if (gClassHeader.finalExamMode == FINAL_EXAM_IN_SEMESTER && exam != EXAM_NONE)
        return BlendFinalExam(PercentTenths(grade), exam);
    return grade;
}

ExactPercent YearGrade(int student, bool exact)
{
    int layout = LastTermIndex();
    ExactPercent grade = GRADE_NONE;
    if (gClassHeader.finalExamMode == FINAL_EXAM_IN_SEMESTER &&
        gClassHeader.finalExamWeight > 0 && HasSemesterSplit(layout)) {
        ExactPercent first = SemesterGrade(0, student, exact);
        ExactPercent second = SemesterGrade(1, student, exact);
        if (first.numerator < 0)
            grade = second;
        else if (second.numerator < 0)
            grade = first;
        else
            grade = ExactPercent(int64_t(PercentTenths(first)) + PercentTenths(second), 2);
    } else {
        grade = MeanTermGrade(0, layout, student);
    }
    if (grade.numerator < 0)
        return GRADE_NONE;
    int32_t exam = GetFinalExamPercent(layout, student);
    if (gClassHeader.finalExamMode == FINAL_EXAM_IN_YEAR && exam != EXAM_NONE)
        return BlendFinalExam(PercentTenths(grade), exam);
    return grade;
}

}  // namespace

int32_t GetTermGrade(int term, int student)
{
    return PercentTenths(TermGrade(term, student, false));
}

ExactPercent ExactTermGrade(int term, int student)
{
    return TermGrade(term, student, true);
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
    return PercentTenths(SemesterGrade(semester, student, false));
}

ExactPercent ExactSemesterGrade(int semester, int student)
{
    return SemesterGrade(semester, student, true);
}

int32_t GetYearGrade(int student)
{
    return PercentTenths(YearGrade(student, false));
}

ExactPercent ExactYearGrade(int student)
{
    return YearGrade(student, true);
}

int32_t ComputePointsAverage(int term, int student)
{
    StudentTerm one(term, student);
    return ClampCachedGrade(PointsAverage(one.graded, student, &one.sums));
}

int32_t ComputeWeightedAverage(int term, int student)
{
    StudentTerm one(term, student);
    return ClampCachedGrade(WeightedAverage(one.graded, student, &one.sums));
}

int32_t ComputeCategoryAverage(int term, int student, int category)
{
    assert(category >= 0 && category < MAX_CATEGORIES);
    StudentTerm one(term, student);
    return CategoryAverage(one.graded, student, category, &one.sums);
}

void SumCategoryPoints(int term, int student, int category, int32_t* earned,
                       int32_t* possible)
{
    assert(category >= 0 && category < MAX_CATEGORIES);
    StudentTerm one(term, student);
    *earned = one.sums.earned[category];
    *possible = one.sums.possible[category];
}

double SumKeptScoreMargins(DropCandidate* candidates, int count, int dropCount, double q,
                           int32_t earned, int32_t possible, int* last)
{
    assert(dropCount >= 1 && dropCount < count);
    // One pass keys every candidate and keeps in `last` those in the last dropCount places
    // among the candidates seen so far, in order; once it is full, the first of them is the
    // bar a later candidate must not pass to join them.
    for (int i = 0; i < dropCount; i++) {
        DropCandidate& candidate = candidates[i];
        candidate.key = candidate.earned - candidate.possible * q;
        int j = i;
        for (; j > 0 && ComesBefore(candidate, candidates[last[j - 1]]); j--)
            last[j] = last[j - 1];
        last[j] = i;
    }
    // The bar is kept at hand: every candidate is weighed against it, few pass it.
    double barKey = candidates[last[0]].key;
    uint32_t barSlot = candidates[last[0]].assignment;
    DropCandidate* const end = candidates + count;
    for (DropCandidate* candidate = candidates + dropCount; candidate < end; candidate++) {
        const double key = candidate->earned - candidate->possible * q;
        candidate->key = key;
        if (key > barKey || (key == barKey && candidate->assignment < barSlot))
            continue;
        int j = 0;
        for (; j + 1 < dropCount && ComesBefore(candidates[last[j + 1]], *candidate); j++)
            last[j] = last[j + 1];
        last[j] = static_cast<int>(candidate - candidates);
        barKey = candidates[last[0]].key;
        barSlot = candidates[last[0]].assignment;
    }
    // The margin of what is kept, from its sums, which are whole numbers: where nothing kept
    // has points possible, f comes out the same at q and at q plus the step, flat, to the bit.
    for (int j = 0; j < dropCount; j++) {
        earned -= static_cast<int32_t>(candidates[last[j]].earned);
        possible -= static_cast<int32_t>(candidates[last[j]].possible);
    }
    return earned - possible * q;
}

int CompareDropKeys(const DropCandidate& a, const DropCandidate& b)
{
    if (ComesBefore(a, b))
        return -1;
    return ComesBefore(b, a) ? 1 : 0;
}

void AddDroppedScore(int term, int student, int assignment)
{
    assert(assignment >= 0 && assignment < MAX_ASSIGNMENTS);
    gDroppedScoreMarks[student][term][assignment] = 1;
    uint16_t* list = gStudents[student].droppedScores[term];
    for (int i = 0; i < MAX_DROPPED_SCORES; i++) {
        if (list[i] == DROPPED_FREE) {
            list[i] = static_cast<uint16_t>(assignment);
            return;
        }
    }
}

void FreeDroppedScores(int term, int student)
{
    for (int i = 0; i < MAX_DROPPED_SCORES; i++)
        gStudents[student].droppedScores[term][i] = DROPPED_FREE;
    memset(gDroppedScoreMarks[student][term], 0, sizeof gDroppedScoreMarks[student][term]);
}

bool IsScoreDropped(int term, int student, int assignment)
{
    return assignment >= 0 && assignment < MAX_ASSIGNMENTS &&
           gDroppedScoreMarks[student][term][assignment] != 0;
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

ExactPercent ExactFinalExamPercent(int term, int student)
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
    return ExactRatioPercent(earned, possible);
}

int32_t GetFinalExamPercent(int term, int student)
{
    return PercentTenths(ExactFinalExamPercent(term, student));
}

uint16_t FitFinalExamMode(int layout, uint16_t mode)
{
    bool semesters = layout == LAYOUT_QUARTERS || layout == LAYOUT_SIX_TERMS;
    if (mode == FINAL_EXAM_IN_SEMESTER && !semesters)
        return FINAL_EXAM_IN_TERM;
    if (mode == FINAL_EXAM_IN_YEAR && layout == LAYOUT_ONE_TERM)
        return FINAL_EXAM_IN_TERM;
    return mode;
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
