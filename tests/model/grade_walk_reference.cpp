/*
 * Recomputes every term average the slow, readable way, so the engine's one-pass recount has
 * something to be checked against. RecountByCategoryWalks first rewrites each slot's score count
 * from the scores alone, then clears each student's dropped list and marks and asks a Walk for the
 * average. Walk sums each category with its own pass over all slots. Drop then searches for the
 * scores to drop, records them with AddDroppedScore, and removes them from the sums. The counts
 * and the cleared lists must be in place before any Walk runs, because Counts and IsScoreDropped
 * read them.
 */
#include "tests/model/grade_walk_reference.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"

namespace {

// The students of the class with a score in the slot, counted here from the scores alone:
// whatever count the slot kept from an assignment that stood there before plays no part.
int ScoredBy(int term, int slot)
{
    int scored = 0;
    // The loop stops at the first empty name, so students after it add nothing to any count,
    // though they still get averages.
    for (int s = 0; s < MAX_STUDENTS && gStudents[s].name[0] != 0; s++)
        scored += gScores[s][term][slot] != SCORE_EMPTY;
    return scored;
}

struct Walk {
    int term;
    int student;

    // By the counts RecountByCategoryWalks took with ScoredBy.
    bool Counts(int slot) const
    {
        // A slot takes part only if it has a name and at least one student scored it.
        return gAssignmentScoreCounts[term][slot] > 0 && gAssignments[term][slot].name[0] != 0;
    }

    // Points possible are scaled by ten to match the effective scores, so 10 points becomes 100.
    int32_t Points(int slot) const { return int32_t(gAssignments[term][slot].pointsPossible) * 10; }

    int32_t Effective(int slot) const
    {
        return GetEffectiveScore(gScores[student][term][slot], term, slot);
    }

    // The category's sums over every slot, without the slots already dropped.
    void Sum(int category, int32_t* earned, int32_t* possible) const
    {
        *earned = *possible = 0;
        for (int slot = 0; slot < MAX_ASSIGNMENTS; slot++) {
            if (gAssignments[term][slot].category != category || !Counts(slot) ||
                IsScoreDropped(term, student, slot))
                continue;
            int32_t effective = Effective(slot);
            // A real score adds to both sums. A zero-points result adds only to possible, and adds
            // nothing in extra credit. Every other negative result is skipped.
            if (effective >= 0) {
                *earned += effective;
                *possible += Points(slot);
            } else if (effective == EFFECTIVE_ZERO_POINTS && category != CATEGORY_EXTRA_CREDIT) {
                *possible += Points(slot);
            }
        }
    }

    struct Candidate {
        int slot;
        int32_t earned;
        int32_t possible;
        // The margin earned - possible * q, where q is the trial ratio.
        double key;
    };

    // Sorts the candidates by their margins at q, larger first and equal ones by slot, and
    // sums all but the last dropCount.
    static double KeptMargins(std::vector<Candidate>& candidates, size_t dropCount, double q)
    {
        for (Candidate& c : candidates)
            c.key = c.earned - c.possible * q;
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            return a.key != b.key ? a.key > b.key : a.slot < b.slot;
        });
        double sum = 0;
        // Keeps the first size - dropCount candidates in sorted order; the last dropCount, with
        // the smallest margins, are the ones dropped.
        for (size_t i = 0; i + dropCount < candidates.size(); i++)
            sum += candidates[i].key;
        return sum;
    }

    void Drop(int category, int32_t* earned, int32_t* possible) const
    {
        size_t dropCount = gCategorySets[term].categories[category].dropCount;
        if (dropCount == 0)
            return;
        std::vector<Candidate> candidates;
        // The category totals left after taking out every droppable candidate.
        double fixedEarned = *earned, fixedPossible = *possible;
        for (int slot = 0; slot < MAX_ASSIGNMENTS; slot++) {
            if (gAssignments[term][slot].category != category || !Counts(slot) ||
                IsScoreDropped(term, student, slot) || gScores[student][term][slot] == SCORE_EMPTY)
                continue;
            int32_t effective = Effective(slot);
            // A candidate must be droppable: no lower effective codes, no zero-points scores in
            // extra credit, and no slot worth zero points.
            if (effective < EFFECTIVE_ZERO_POINTS ||
                (effective == EFFECTIVE_ZERO_POINTS && category == CATEGORY_EXTRA_CREDIT) ||
                Points(slot) == 0)
                continue;
            candidates.push_back({slot, std::max(effective, 0), Points(slot), 0});
            fixedEarned -= candidates.back().earned;
            fixedPossible -= candidates.back().possible;
        }
        // At least one candidate is always kept. With 2 candidates and a drop count of 3, min(3, 2
        // - 1) gives 1 drop; with a single candidate nothing is dropped.
        dropCount = std::min(dropCount, candidates.size() - std::min<size_t>(candidates.size(), 1));
        if (dropCount == 0)
            return;
        // The search starts at the ratio before any drop, or at 0 when nothing is possible.
        double q = *possible > 0 ? double(*earned) / double(*possible) : 0.0;
        // This finds the q where fixed plus kept margins reach zero, using a forward-difference
        // slope over a step of 0.00001. It stops after 8 steps, when f0 is near zero, when the
        // slope is flat, or when the next q is not finite.
        for (int step = 0; step < 8; step++) {
            double f0 = fixedEarned - fixedPossible * q + KeptMargins(candidates, dropCount, q);
            double f1 = fixedEarned - fixedPossible * (q + 0.00001) +
                        KeptMargins(candidates, dropCount, q + 0.00001);
            if (std::fabs(f0) <= 0.000001 || f1 == f0)
                break;
            double next = q - f0 / ((f1 - f0) * 99999.99999999999);
            if (!std::isfinite(next))
                break;
            q = next;
        }
        // Drops the tail of the sort done at the last ratio probed.
        for (size_t i = candidates.size() - dropCount; i < candidates.size(); i++) {
            AddDroppedScore(term, student, candidates[i].slot);
            *earned -= candidates[i].earned;
            *possible -= candidates[i].possible;
        }
    }

    int32_t CategoryPercent(int category) const
    {
        int32_t earned, possible;
        Sum(category, &earned, &possible);
        Drop(category, &earned, &possible);
        // -1 marks a category with nothing possible, and that category is left out of the average.
        return possible > 0 ? int32_t(RatioPerMille(uint64_t(earned), uint64_t(possible))) : -1;
    }

    int64_t Average() const
    {
        const CategorySet& set = gCategorySets[term];
        // Weights are read as int16_t, so only weights from 1 to 32767 count. Extra credit adds to
        // the numerator alone: weights 50 and 50 at 900 and 800 give 850, and extra credit of 1000
        // at weight 10 raises that to 95000 / 100 = 950.
        if (gGradingModes[term] == GRADING_CATEGORY_WEIGHTED) {
            int64_t numerator = 0, denominator = 0;
            for (int c = 0; c < CATEGORY_FINAL_EXAMS; c++) {
                int32_t percent = CategoryPercent(c);
                int64_t weight = int16_t(set.categories[c].weight);
                if (weight > 0 && percent >= 0) {
                    numerator += percent * weight;
                    denominator += weight;
                }
            }
            int32_t extra = CategoryPercent(CATEGORY_EXTRA_CREDIT);
            int64_t extraWeight = int16_t(set.categories[CATEGORY_EXTRA_CREDIT].weight);
            if (extraWeight > 0 && extra >= 0)
                numerator += extra * extraWeight;
            if (denominator == 0)
                return -1;
            return int64_t(DivideRounded(uint64_t(numerator), uint64_t(denominator)));
        }
        // In points mode, categories marked not graded are skipped. Extra credit adds earned
        // points without possible points and is never dropped.
        int64_t earned = 0, possible = 0;
        for (int c = 0; c < CATEGORY_FINAL_EXAMS; c++) {
            if (set.categories[c].weight == WEIGHT_NOT_GRADED)
                continue;
            int32_t e, p;
            Sum(c, &e, &p);
            Drop(c, &e, &p);
            earned += e;
            possible += p;
        }
        int32_t extraEarned, extraPossible;
        Sum(CATEGORY_EXTRA_CREDIT, &extraEarned, &extraPossible);
        if (possible <= 0)
            return -1;
        return int64_t(RatioPerMille(uint64_t(earned + extraEarned), uint64_t(possible)));
    }
};

}  // namespace

void RecountByCategoryWalks(int studentSlots)
{
    for (int t = 0; t <= gClassHeader.lastTermIndex; t++) {
        // Counts are written before any walk, because Walk::Counts reads them.
        for (int a = 0; a < MAX_ASSIGNMENTS; a++)
            gAssignmentScoreCounts[t][a] = static_cast<uint16_t>(ScoredBy(t, a));
        for (int s = 0; s < studentSlots; s++) {
            // The list and marks are cleared first, because Sum and Drop skip any slot already
            // marked dropped.
            for (uint16_t& entry : gStudents[s].droppedScores[t])
                entry = DROPPED_FREE;
            memset(gDroppedScoreMarks[s][t], 0, sizeof gDroppedScoreMarks[s][t]);
            int64_t average = Walk{t, s}.Average();
            // the cache holds 0 to 32767, or the blank marker
            gStudents[s].gradeCache[t] =
                uint16_t(average < 0 ? GRADE_BLANK : std::min<int64_t>(average, 32767));
        }
    }
}
