// The grade engine: a student's average in a term (total points or category-weighted, after
// dropping each category's worst scores), the attendance deduction and the final exam on top
// of it, and from those the semester and year grades. Grades are in tenths of a percent
// (875 = 87.5 %; extra credit may lift one above 1000), -1 for blank. All arithmetic is
// integer except the search for the scores to drop.
//
// Each student's grade cache holds the term average before the deduction and the exam; it is
// brought up to date by RecomputeAllGrades (the current term) and RecountScoresAndGrades
// (every term) after edits. Overrides, deductions and exams are applied on every read.
#pragma once

#include <cstdint>

#include "app/model/class_tables.h"
#include "app/model/score_text.h"

const int32_t GRADE_NONE = -1;        // a blank grade: nothing to grade
const int32_t EXAM_NONE = -2;         // GetFinalExamPercent: no exam score counts
const int32_t MAX_CACHED_GRADE = 32767;  // the largest average a grade cache holds

// One score of a category in the search for the worst scores to drop.
struct DropCandidate {
    uint32_t assignment;   // slot in the term
    double earned;         // tenths of a point, a whole number
    double possible;       // tenths of a point, a whole number
    double key;            // earned - possible x q for the ratio q being tried
};

// Refreshes the current term's cache of all 250 student slots.
void RecomputeAllGrades();

// Recounts gAssignmentScoreCounts of every slot of every term of the layout, named or not,
// and refreshes every term's cache; the current term is left as it was.
void RecountScoresAndGrades();
// What RecountScoresAndGrades counts for a slot: the used student slots with a score in
// assignment (term, slot).
uint16_t CountAssignmentScores(int term, int slot);

// Refreshes the current term's cache of one student.
void RecomputeStudentAverage(int student);

// Assignments of the current term the student has not done: blank, zero points or pending,
// among the graded assignments anybody has a score in.
int CountMissingAssignments(int student);
// Whether one assignment slot of the current term is among them.
bool IsMissingAssignment(int student, int slot);

// The grades read by the grid, the reports, the exports and the sorts.
int32_t GetTermGrade(int term, int student);
// The same grades before their last rounding, for showing them: their tenths are those of
// the grades above, and a whole percent or letter is rounded once from them. A term grade
// without the exam blended in is the term average as its sums give it, less the deduction.
ExactPercent ExactTermGrade(int term, int student);
ExactPercent ExactSemesterGrade(int semester, int student);
ExactPercent ExactYearGrade(int student);
// What the attendance deduction takes off the student's term grade, in tenths of a percent:
// 0 for a locked grade and for a blank one, which nothing is deducted from.
int32_t GetAttendanceDeduction(int term, int student);
int32_t GetSemesterGrade(int semester, int student);   // semester 0 or 1
int32_t GetYearGrade(int student);

// The averaging steps, each over one term. The two term averages are returned as the cache
// holds them (at most MAX_CACHED_GRADE); the category average is exact. Each sums every
// category of the student in one pass over the term's assignments, leaving out the scores
// already dropped; the category's worst scores are then dropped and recorded.
int32_t ComputePointsAverage(int term, int student);
int32_t ComputeWeightedAverage(int term, int student);
int32_t ComputeCategoryAverage(int term, int student, int category);

// The student's earned and possible tenths in a category of term, over the named
// assignments anybody has a score in, leaving out every score dropped.
void SumCategoryPoints(int term, int student, int category, int32_t* earned,
                       int32_t* possible);

// f(q) of the drop search for a category whose sums are `earned` and `possible`: each
// candidate's key for ratio q, and the margin earned - possible x q that the category keeps
// when the dropCount candidates in the last places of CompareDropKeys order are dropped
// (1 <= dropCount < count). Their indexes go to `last` in that order, the very last one last;
// the candidates are not reordered.
double SumKeptScoreMargins(DropCandidate* candidates, int count, int dropCount, double q,
                           int32_t earned, int32_t possible, int* last);

// Sort order of the drop search: larger key first, equal keys by assignment slot. Negative
// when a comes first, positive when b does.
int CompareDropKeys(const DropCandidate& a, const DropCandidate& b);

// The student's drops in term: records one (its mark in gDroppedScoreMarks, and its slot in
// the first free entry of the Student record's list while one is free), frees them all, and
// tells whether an assignment was dropped.
void AddDroppedScore(int term, int student, int assignment);
void FreeDroppedScores(int term, int student);
bool IsScoreDropped(int term, int student, int assignment);

// The first final-exam assignment of term that anybody has a score in, or -1 (also for a
// term beyond the layout).
int FindFinalExamAssignment(int term);

// The student's final-exam percent in term, or EXAM_NONE; and the same before its rounding.
int32_t GetFinalExamPercent(int term, int student);
ExactPercent ExactFinalExamPercent(int term, int student);

// Whether the final exam counts in term (for the exports' exam columns).
bool FinalExamAppliesToTerm(int term);

// The final-exam mode as a term layout can grade it: the semester grade exists only in four
// quarters and six terms, the year grade in every layout of more than one term; a mode whose
// grade the layout lacks becomes the term grade.
uint16_t FitFinalExamMode(int layout, uint16_t mode);
