// Re-ordering the class in place: students by ID, name or current grade, and the current
// term's assignments by date, name or category. Every table is indexed by slot, so a sort
// swaps whole slots across every parallel table. Also the name forms used for sorting and
// reports: a student name in last-name-first form, its first name and its last name.
#pragma once

#include <cstddef>

// Room for a name form: at most 32 characters and the terminator.
const size_t NAME_FORM_SIZE = 33;

// Stable bubble sorts over the used student slots; each marks the class modified when it
// moves anything. A student carries its grade caches and dropped lists along.
void SortStudentsById();
void SortStudentsByName();
void SortStudentsByGrade();

// Stable bubble sorts over the current term's slots up to the highest named one; each ends
// with RecountScoresAndGrades, since assignment slots changed.
void SortAssignmentsByDate();
void SortAssignmentsByName();
void SortAssignmentsByCategory();

// Swap slots i and i + 1 (a and a + 1) when they are out of order, setting *swapped.
void CompareSwapStudentsById(int i, bool* swapped);
void CompareSwapStudentsByName(int i, bool* swapped);
void CompareSwapStudentsByGrade(int i, bool* swapped);
void CompareSwapAssignmentsByDate(int a, bool* swapped);
void CompareSwapAssignmentsByName(int a, bool* swapped);
void CompareSwapAssignmentsByCategory(int a, bool* swapped);

// "Mary Ann Smith" becomes "Smith, Mary Ann"; a name with a comma or without a blank stays
// as it is. text holds size bytes with the terminator; NAME_FORM_SIZE holds any form.
void ToLastFirstName(const char* name, char* text, size_t size);
// The text after the comma of the last-name-first form, blanks skipped; the whole form when
// there is nothing after a comma or no comma.
void GetFirstName(const char* name, char* text, size_t size);
// The text before the comma of the last-name-first form; the whole form without a comma.
void GetLastName(const char* name, char* text, size_t size);
