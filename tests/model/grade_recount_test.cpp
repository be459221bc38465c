// The grade engine's recount (every category of a student summed in one pass, the scores to
// drop found without sorting) against the plain walks of grade_walk_reference.h, on
// generated classes: both must leave the same score counts, cached averages and dropped
// lists, to the bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/model/grade_engine.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "tests/model/grade_walk_reference.h"
#include "tests/model/model_test.h"

namespace {

const int LAYOUTS[] = {LAYOUT_ONE_TERM, LAYOUT_SEMESTERS, LAYOUT_TRIMESTERS, LAYOUT_QUARTERS,
                       LAYOUT_SIX_TERMS};

// What a recount leaves that the two must agree on.
struct RecountResult {
    std::vector<uint16_t> counts;
    std::vector<uint16_t> caches;
    std::vector<uint16_t> dropped;
    std::vector<uint16_t> marks;

    // The counts, and the averages and lists of student slots 0 to studentSlots - 1.
    static RecountResult Take(int studentSlots)
    {
        RecountResult result;
        const uint16_t* counts = &gAssignmentScoreCounts[0][0];
        result.counts.assign(counts, counts + MAX_TERMS * MAX_ASSIGNMENTS);
        for (int s = 0; s < studentSlots; s++) {
            const Student& student = gStudents[s];
            const uint16_t* caches = student.gradeCache;
            result.caches.insert(result.caches.end(), caches, caches + MAX_TERMS);
            const uint16_t* entries = &student.droppedScores[0][0];
            result.dropped.insert(result.dropped.end(), entries,
                                  entries + MAX_TERMS * MAX_DROPPED_SCORES);
            const uint8_t* marks = &gDroppedScoreMarks[s][0][0];
            result.marks.insert(result.marks.end(), marks, marks + MAX_TERMS * MAX_ASSIGNMENTS);
        }
        return result;
    }
};

// Random classes of every layout, grading mode and final-exam mode, with drops, extra
// credit, overrides, the attendance deduction, and every kind of stored score.
class ClassGenerator {
public:
    explicit ClassGenerator(uint32_t seed) : random_(seed) {}

    // Returns the student slots that hold anything: the class and one slot past it.
    int Fill()
    {
        const int layout = LAYOUTS[Below(5)];
        gClassHeader.lastTermIndex = static_cast<int16_t>(layout);
        gClassHeader.finalExamMode = static_cast<uint16_t>(1 + Below(3));
        gClassHeader.finalExamWeight = static_cast<uint16_t>(Chance(30) ? 0 : Below(1200));
        gAttendanceOptions.flags = static_cast<uint16_t>(Below(2) | (Below(4) << 8));
        gAttendanceOptions.allowance = static_cast<int16_t>(Below(4));
        gAttendanceOptions.deduction = static_cast<int16_t>(Below(60));
        // special scores of every meaning, some emptied: those are no definition
        for (int i = 0; i < MAX_SPECIAL_SCORES; i++) {
            SpecialScore& special = gSpecialScores[i];
            if (Chance(20))
                special.text[0] = 0;
            else
                snprintf(special.text, sizeof special.text, "S%d", i);
            special.meaning = static_cast<uint16_t>(1 + Below(5));
        }
        if (Chance(30))
            gGradeLetters[Below(MAX_LETTER_GRADES)][0] = 0;

        const bool big = Chance(2);
        const int students = big ? MAX_STUDENTS : 1 + Below(30);
        for (int s = 0; s < students; s++) {
            snprintf(gStudents[s].name, sizeof gStudents[s].name, "Student %d", s);
            for (int t = 0; t < MAX_TERMS; t++) {
                gStudents[s].gradeOverride[t] = static_cast<int16_t>(Chance(10) ? Below(1100) : -1);
                gStudents[s].absences[t] = static_cast<uint16_t>(Below(60));
                gStudents[s].tardies[t] = static_cast<uint16_t>(Below(90));
            }
        }
        // a student after the first empty name still gets averages, but adds to no count
        if (students > 2 && Chance(20))
            gStudents[Below(students - 1)].name[0] = 0;

        for (int t = 0; t <= layout; t++) {
            gGradingModes[t] = static_cast<uint16_t>(Below(2));
            FillCategories(t);
            const int assignments = big ? MAX_ASSIGNMENTS : Below(50);
            for (int i = 0; i < assignments; i++)
                FillAssignment(t, Below(MAX_ASSIGNMENTS), students);
        }
        return std::min(students + 1, MAX_STUDENTS);
    }

private:
    int Below(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }

    void FillCategories(int term)
    {
        for (int c = 0; c < MAX_CATEGORIES; c++) {
            Category& category = gCategorySets[term].categories[c];
            if (c < CATEGORY_FINAL_EXAMS && Chance(50))
                snprintf(category.name, sizeof category.name, "Category %d", c);
            int roll = Below(10);
            category.dropCount =
                static_cast<uint16_t>(roll < 5 ? 0 : roll < 9 ? Below(4) : 10 + Below(10));
            roll = Below(10);
            category.weight =
                static_cast<uint16_t>(roll == 0 ? WEIGHT_NOT_GRADED : roll == 1 ? 0 : Below(100));
        }
    }

    void FillAssignment(int term, int slot, int students)
    {
        Assignment& assignment = gAssignments[term][slot];
        snprintf(assignment.name, sizeof assignment.name, "Work %d", slot);
        // mostly the teacher's categories, some exams and extra credit
        assignment.category = static_cast<uint16_t>(Chance(85) ? Below(5) : Below(MAX_CATEGORIES));
        int roll = Below(20);
        assignment.pointsPossible =
            static_cast<uint16_t>(roll == 0 ? 0 : roll == 1 ? 1000 + Below(3000) : 1 + Below(100));
        // now and then an assignment nobody has scored
        const bool scored = !Chance(10);
        // and one student slot past the class, which no count or read may see
        for (int s = 0; s < std::min(students + 1, MAX_STUDENTS); s++)
            gScores[s][term][slot] = scored ? RandomScore(assignment.pointsPossible) : SCORE_EMPTY;
    }

    ScoreValue RandomScore(int points)
    {
        int roll = Below(100);
        int code;
        if (roll < 55)
            code = Below(points * 10 + 1);
        else if (roll < 60)
            code = points * 10 + Below(50);    // above the points possible
        else if (roll < 70)
            code = SCORE_CODE_EMPTY;
        else if (roll < 74)
            code = 0;
        else if (roll < 77)
            code = SCORE_CODE_EXCUSED;
        else if (roll < 79)
            code = SCORE_CODE_ABSENT;
        else if (roll < 82)
            code = SCORE_CODE_PENDING;
        else if (roll < 86)
            code = SCORE_CODE_FULL_CREDIT;
        else if (roll < 94)
            code = SCORE_CODE_FIRST_SPECIAL + Below(MAX_SPECIAL_SCORES);
        else if (roll < 98)
            code = SCORE_CODE_FIRST_LETTER + Below(MAX_LETTER_GRADES);
        else
            code = -5;    // no such code
        return static_cast<ScoreValue>(code);
    }

    std::mt19937 random_;
};

int CountDiffering(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b)
{
    int differing = 0;
    for (size_t i = 0; i < a.size(); i++)
        differing += a[i] != b[i];
    return differing;
}

class GradeRecountTest : public ModelTest {};

TEST_F(GradeRecountTest, GeneratedClassesGradeAsThePlainWalks)
{
    int drops = 0;
    int averages = 0;
    for (uint32_t seed = 1; seed <= 300; seed++) {
        SCOPED_TRACE("class " + std::to_string(seed));
        gCurrentTerm = 0;
        ResetToNewClass();
        // the slots past these are all alike, empty, and take the walks long
        const int slots = ClassGenerator(seed).Fill();

        RecountScoresAndGrades();
        const RecountResult engine = RecountResult::Take(slots);
        // caches and lists of another kind, so that the walks must write every one again
        for (int s = 0; s < slots; s++) {
            Student& student = gStudents[s];
            for (int t = 0; t <= gClassHeader.lastTermIndex; t++) {
                student.gradeCache[t] = 0x1212;
                memset(student.droppedScores[t], 0x01, sizeof student.droppedScores[t]);
                memset(gDroppedScoreMarks[s][t], 1, sizeof gDroppedScoreMarks[s][t]);
            }
        }
        RecountByCategoryWalks(slots);
        const RecountResult walks = RecountResult::Take(slots);

        EXPECT_EQ(CountDiffering(engine.counts, walks.counts), 0);
        EXPECT_EQ(CountDiffering(engine.caches, walks.caches), 0);
        EXPECT_EQ(CountDiffering(engine.dropped, walks.dropped), 0);
        EXPECT_EQ(CountDiffering(engine.marks, walks.marks), 0);

        // The same averages when a stale cache is refreshed on read, one student at a time
        // (a locked grade is read without it).
        for (int t = 0; t <= gClassHeader.lastTermIndex; t++) {
            for (int s = 0; s < CountStudents(); s++) {
                if (gStudents[s].gradeOverride[t] != GRADE_OVERRIDE_NONE)
                    continue;
                gStudents[s].gradeCache[t] = GRADE_STALE;
                GetTermGrade(t, s);
            }
        }
        const RecountResult refreshed = RecountResult::Take(slots);
        EXPECT_EQ(CountDiffering(refreshed.caches, walks.caches), 0);
        EXPECT_EQ(CountDiffering(refreshed.dropped, walks.dropped), 0);
        EXPECT_EQ(CountDiffering(refreshed.marks, walks.marks), 0);
        if (HasFailure())
            break;

        for (size_t i = 0; i < walks.dropped.size(); i++)
            drops += walks.dropped[i] != DROPPED_FREE;
        for (size_t i = 0; i < walks.caches.size(); i++)
            averages += walks.caches[i] != GRADE_BLANK && walks.caches[i] != 0x1212;
    }
    // the classes are no empty shells
    EXPECT_GT(drops, 20000);
    EXPECT_GT(averages, 8000);
}

// The classes reached as a teacher reaches them by Cut of an assignment and a new one named in
// the slot the cut emptied: the engine's counts must follow the columns, or the new
// assignment, still without scores, would be graded by the count of the one that stood there.
TEST_F(GradeRecountTest, ACutAndANewAssignmentGradeAsThePlainWalks)
{
    int cuts = 0;
    for (uint32_t seed = 1; seed <= 150; seed++) {
        SCOPED_TRACE("class " + std::to_string(seed));
        gCurrentTerm = 0;
        ResetToNewClass();
        const int slots = ClassGenerator(seed).Fill();
        RecountScoresAndGrades();

        // Cut the first named assignment of the first term, as Cut ends: with a recount.
        int named[MAX_ASSIGNMENTS];
        int count = 0;
        for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
            if (gAssignments[0][a].name[0] != 0)
                named[count++] = a;
        }
        if (count == 0)
            continue;
        DeleteAssignmentSlot(named[0]);
        RecountScoresAndGrades();
        // The new assignment, named in the slot the last named one left, with no scores yet:
        // its name, category and points are committed and the term regraded.
        const int fresh = named[count - 1];
        ASSERT_EQ(gAssignments[0][fresh].name[0], 0);
        CopyStringSafe(gAssignments[0][fresh].name, "New quiz");
        gAssignments[0][fresh].category = 0;
        gAssignments[0][fresh].pointsPossible = 10;
        RecomputeAllGrades();
        const RecountResult engine = RecountResult::Take(slots);

        RecountByCategoryWalks(slots);
        const RecountResult walks = RecountResult::Take(slots);
        EXPECT_EQ(CountDiffering(engine.counts, walks.counts), 0);
        EXPECT_EQ(CountDiffering(engine.caches, walks.caches), 0);
        EXPECT_EQ(CountDiffering(engine.marks, walks.marks), 0);
        if (HasFailure())
            break;
        cuts++;
    }
    EXPECT_GT(cuts, 100);
}

}  // namespace
