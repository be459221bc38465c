// The term averages computed the plain way the grading rules read, kept as the reference
// that the grade engine's one-pass recount is compared with: each category summed by its
// own walk over all the term's assignment slots, and the search for the scores to drop
// sorting every candidate at every step.
#pragma once

// Counts the scores of every slot of every term of the layout into gAssignmentScoreCounts,
// by its own count of the scores (the walks read no count the slots kept), and refreshes the
// cached averages, dropped lists and drop marks of student slots 0 to studentSlots - 1, as
// RecountScoresAndGrades does for all of them.
void RecountByCategoryWalks(int studentSlots);
