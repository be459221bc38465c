/*
 * Sorts students and the current term's assignments in place with a bubble sort whose passes call
 * one compare-and-swap function per adjacent pair of slots. Each compare-and-swap decides order
 * through BelongsAfter (empty text last), a date rule or the term grade. On disorder it exchanges
 * the two slots across every parallel table and sets both the pass's flag and gClassModified.
 * Student sorts cover CountStudents() slots; assignment sorts cover the current term up to its
 * highest named slot and then recount. ToLastFirstName builds the form the name sort compares,
 * which GetFirstName and GetLastName split at its comma.
 */
#include "app/model/sorting.h"

#include <cassert>
#include <cstring>
#include <utility>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"

namespace {

// The longest name form: copying stops after this many characters.
const size_t NAME_FORM_LENGTH = NAME_FORM_SIZE - 1;

// Passes over the pairs (k, k + 1) of slots 0..count-1 until one swaps nothing.
void BubbleSort(int count, void (*compareSwap)(int, bool*))
{
    // swapped starts true so that the first pass always runs. A pass with no swap proves every
    // adjacent pair in order and ends the loop. Only strictly out-of-order pairs swap, so equal
    // keys keep their order.
    bool swapped = true;
    while (swapped) {
        swapped = false;
        // k + 1 < count keeps both slots of a pair inside the range; a count of 0 or 1 makes no
        // comparison.
        for (int k = 0; k + 1 < count; k++)
            compareSwap(k, &swapped);
    }
}

// Scans down for the highest named slot and returns one past it: with slots 0, 1 and 5 named, 6.
// Unnamed slots below that take part in the sort, those above stay put; 0 when no slot is named.
int AssignmentSortRange()
{
    int term = CurrentTerm();
    for (int a = MAX_ASSIGNMENTS - 1; a >= 0; a--) {
        if (gAssignments[term][a].name[0] != 0)
            return a + 1;
    }
    return 0;
}

// Whether text a belongs after text b, an empty text sorting after any other.
bool BelongsAfter(const char* a, const char* b, int (*compare)(const char*, const char*))
{
    // An empty a goes after a non-empty b, but two empty texts count as in order, so they never
    // swap back and forth.
    if (a[0] == 0)
        return b[0] != 0;
    if (b[0] == 0)
        return false;
    return compare(a, b) > 0;
}

void MarkSwapped(bool* swapped)
{
    *swapped = true;
    // Set only on a swap, so a sort that moved nothing leaves the class unmodified.
    gClassModified = 1;
}

// Every seat of the chart, also those past the size in use: they keep their students for
// when the chart grows again.
void SwapSeats(int i, int j)
{
    // The else keeps a seat just changed from i to j from being changed straight back to i.
    for (auto& row : gSeatingChart.seat) {
        for (int16_t& seat : row) {
            if (seat == i)
                seat = static_cast<int16_t>(j);
            else if (seat == j)
                seat = static_cast<int16_t>(i);
        }
    }
}

// Exchanges two students in every per-student table; the grade caches and dropped lists
// travel in the Student record with their drop marks, and the attendance tallies go along so
// that they stay matched to their students until the next tally.
void SwapStudents(int i, int j)
{
    std::swap(gStudents[i], gStudents[j]);
    std::swap(gDroppedScoreMarks[i], gDroppedScoreMarks[j]);
    std::swap(gScores[i], gScores[j]);
    std::swap(gScoreFootnotes[i], gScoreFootnotes[j]);
    std::swap(gAttendance[i], gAttendance[j]);
    std::swap(gStudentComments[i], gStudentComments[j]);
    std::swap(gStudentEmails[i], gStudentEmails[j]);
    std::swap(gAttendanceTallies[i], gAttendanceTallies[j]);
    // Seats hold student slot numbers, so the chart follows the swap; otherwise each student would
    // sit in the other's seat.
    SwapSeats(i, j);
}

void SwapAssignments(int a, int b)
{
    int term = CurrentTerm();
    std::swap(gAssignments[term][a], gAssignments[term][b]);
    std::swap(gAssignmentDates[term][a], gAssignmentDates[term][b]);
    std::swap(gAssignmentScoreCounts[term][a], gAssignmentScoreCounts[term][b]);
    // Scores and footnotes are indexed student first, so every student slot, named or not, has its
    // two columns exchanged.
    for (int s = 0; s < MAX_STUDENTS; s++) {
        std::swap(gScores[s][term][a], gScores[s][term][b]);
        std::swap(gScoreFootnotes[s][term][a], gScoreFootnotes[s][term][b]);
    }
}

void SwapStudentsIf(bool outOfOrder, int i, bool* swapped)
{
    if (!outOfOrder)
        return;
    SwapStudents(i, i + 1);
    MarkSwapped(swapped);
}

void SwapAssignmentsIf(bool outOfOrder, int a, bool* swapped)
{
    if (!outOfOrder)
        return;
    SwapAssignments(a, a + 1);
    MarkSwapped(swapped);
}

int CompareBytes(const char* a, const char* b)
{
    // Byte order, so IDs compare exactly, case and locale playing no part.
    return strcmp(a, b);
}

// An unnamed slot's date counts as 0.
Date1904 AssignmentDate(int term, int slot)
{
    // Returning 0 for an unnamed slot puts it with the undated ones, whatever date its table still
    // holds.
    return gAssignments[term][slot].name[0] != 0 ? gAssignmentDates[term][slot] : 0;
}

const char* AssignmentCategoryName(int term, int slot)
{
    uint16_t category = gAssignments[term][slot].category;
    // A category index outside the table gives the empty name, which BelongsAfter sorts last.
    return category < MAX_CATEGORIES ? gCategorySets[term].categories[category].name : "";
}

// Appends up to count characters of source to the form being built, stopping at its end.
void AppendToForm(char* form, size_t* used, const char* source, size_t count)
{
    // Stops at count, at the source's terminator, or at 32 characters, so the form's 33 bytes
    // always keep room for the terminator.
    for (size_t i = 0; i < count && source[i] != 0 && *used < NAME_FORM_LENGTH; i++)
        form[(*used)++] = source[i];
    form[*used] = 0;
}

}  // namespace

void SortStudentsById()
{
    BubbleSort(CountStudents(), CompareSwapStudentsById);
}

void SortStudentsByName()
{
    BubbleSort(CountStudents(), CompareSwapStudentsByName);
}

void SortStudentsByGrade()
{
    BubbleSort(CountStudents(), CompareSwapStudentsByGrade);
}

void SortAssignmentsByDate()
{
    BubbleSort(AssignmentSortRange(), CompareSwapAssignmentsByDate);
    RecountScoresAndGrades();
}

void SortAssignmentsByName()
{
    BubbleSort(AssignmentSortRange(), CompareSwapAssignmentsByName);
    RecountScoresAndGrades();
}

void SortAssignmentsByCategory()
{
    BubbleSort(AssignmentSortRange(), CompareSwapAssignmentsByCategory);
    RecountScoresAndGrades();
}

void CompareSwapStudentsById(int i, bool* swapped)
{
    // The pair must lie inside the table; BubbleSort only passes k with k + 1 below its count.
    assert(i >= 0 && i + 1 < MAX_STUDENTS);
    SwapStudentsIf(BelongsAfter(gStudents[i].id, gStudents[i + 1].id, CompareBytes), i,
                   swapped);
}

void CompareSwapStudentsByName(int i, bool* swapped)
{
    assert(i >= 0 && i + 1 < MAX_STUDENTS);
    // Names compare in last-name-first form, so "Mary Ann Smith" sorts as "Smith, Mary Ann",
    // ordered by the locale with case ignored.
    char first[NAME_FORM_SIZE], second[NAME_FORM_SIZE];
    ToLastFirstName(gStudents[i].name, first, sizeof first);
    ToLastFirstName(gStudents[i + 1].name, second, sizeof second);
    SwapStudentsIf(BelongsAfter(first, second, CollateNoCase), i, swapped);
}

void CompareSwapStudentsByGrade(int i, bool* swapped)
{
    assert(i >= 0 && i + 1 < MAX_STUDENTS);
    int term = CurrentTerm();
    // A lower grade belongs after a higher one, giving highest grade first; equal grades never
    // swap.
    SwapStudentsIf(GetTermGrade(term, i) < GetTermGrade(term, i + 1), i, swapped);
}

void CompareSwapAssignmentsByDate(int a, bool* swapped)
{
    assert(a >= 0 && a + 1 < MAX_ASSIGNMENTS);
    int term = CurrentTerm();
    Date1904 first = AssignmentDate(term, a);
    Date1904 second = AssignmentDate(term, a + 1);
    // A slot without a date sorts after every dated one.
    bool outOfOrder = first == 0 ? second != 0 : second != 0 && first > second;
    SwapAssignmentsIf(outOfOrder, a, swapped);
}

void CompareSwapAssignmentsByName(int a, bool* swapped)
{
    assert(a >= 0 && a + 1 < MAX_ASSIGNMENTS);
    int term = CurrentTerm();
    SwapAssignmentsIf(
        BelongsAfter(gAssignments[term][a].name, gAssignments[term][a + 1].name, CollateNoCase),
        a, swapped);
}

void CompareSwapAssignmentsByCategory(int a, bool* swapped)
{
    assert(a >= 0 && a + 1 < MAX_ASSIGNMENTS);
    int term = CurrentTerm();
    // Assignments are ordered by their category's name, not by its index.
    SwapAssignmentsIf(BelongsAfter(AssignmentCategoryName(term, a),
                                   AssignmentCategoryName(term, a + 1), CollateNoCase),
                      a, swapped);
}

void ToLastFirstName(const char* name, char* text, size_t size)
{
    // The last blank splits the name, so every word before it, middle names included, ends up
    // after the comma.
    const char* lastBlank = strrchr(name, ' ');
    // An empty name, one already holding a comma, or a single word is copied unchanged, cut to
    // size.
    if (name[0] == 0 || strchr(name, ',') != nullptr || lastBlank == nullptr) {
        CopyStringSafe(text, size, name);
        return;
    }
    char form[NAME_FORM_SIZE];
    size_t used = 0;
    form[0] = 0;
    // Trace "Mary Ann Smith": the last blank is at index 8, so the form gets "Smith", then ", ",
    // then the first 8 characters "Mary Ann".
    AppendToForm(form, &used, lastBlank + 1, NAME_FORM_LENGTH);
    AppendToForm(form, &used, ", ", 2);
    AppendToForm(form, &used, name, static_cast<size_t>(lastBlank - name));
    // The form is built in its own 33-byte buffer and then copied, so a smaller text gets a cut
    // copy.
    CopyStringSafe(text, size, form);
}

void GetFirstName(const char* name, char* text, size_t size)
{
    char form[NAME_FORM_SIZE];
    ToLastFirstName(name, form, sizeof form);
    const char* comma = strchr(form, ',');
    // "Smith, Mary Ann" gives "Mary Ann" after the skipped blank; "Cher" has no comma and gives
    // "Cher".
    const char* first = comma != nullptr ? comma + 1 : form;
    while (*first == ' ')
        first++;
    // A form ending in its comma, such as "Smith,", has nothing after it and is returned whole.
    CopyStringSafe(text, size, comma != nullptr && *first != 0 ? first : form);
}

void GetLastName(const char* name, char* text, size_t size)
{
    char form[NAME_FORM_SIZE];
    ToLastFirstName(name, form, sizeof form);
    char* comma = strchr(form, ',');
    // Cutting at the first comma leaves the last name: "Smith, Mary Ann" gives "Smith", and a
    // single word stays whole.
    if (comma != nullptr)
        *comma = 0;
    CopyStringSafe(text, size, form);
}
