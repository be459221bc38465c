/*
 * Puts two students and four ten-point assignments in categories 0, 1, 2 and 2 into the given
 * term, clears slot 2's name while giving it weight 40 and one drop, then recounts so the grades
 * follow the stored scores.
 */
#include "tests/exchange/import_classes.h"

#include <cstdint>

#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"

void SetUpUnnamedCategoryClass(int term, bool labsScored)
{
    CopyStringSafe(gStudents[0].name, "Adams, Ann");
    CopyStringSafe(gStudents[1].name, "Baker, Ben");
    gGradingModes[term] = 1;
    Category& unnamed = gCategorySets[term].categories[2];
    unnamed.name[0] = 0;
    unnamed.weight = 40;
    unnamed.dropCount = 1;
    const char* const names[] = {"Test 1", "HW 1", "Lab 1", "Lab 2"};
    const int categoryOf[] = {0, 1, 2, 2};
    const ScoreValue scores[2][4] = {{90, 50, 100, 20}, {60, 100, 40, 80}};
    for (int a = 0; a < 4; a++) {
        Assignment& assignment = gAssignments[term][a];
        CopyStringSafe(assignment.name, names[a]);
        assignment.category = static_cast<uint16_t>(categoryOf[a]);
        assignment.pointsPossible = 10;
        // Both lab assignments sit in category 2, so each lab score becomes SCORE_EMPTY unless
        // labsScored is set; the first student keeps lab scores 100 and 20 only then.
        for (int s = 0; s < 2; s++)
            gScores[s][term][a] = categoryOf[a] == 2 && !labsScored ? SCORE_EMPTY : scores[s][a];
    }
    RecountScoresAndGrades();
}
