/*
 * Generates random student IDs. MakeIdPattern chooses a pattern from slot 0's ID, and
 * DrawIdFromPattern fills each ASCII digit and letter of it from the caller's random function.
 * GenerateStudentIds draws one ID for each named slot in order, drawing again while an earlier
 * named slot holds the same one. Characters other than ASCII letters and digits pass through
 * unchanged, so separators keep their places.
 */
#include "app/model/student_ids.h"

#include <cstring>

#include "app/model/class_tables.h"
#include "app/model/text_utils.h"

namespace {

// Four digits give 10,000 possible IDs.
const char SHORT_PATTERN_IDS[] = "9999";
// A pattern needs this many random places; with fewer, "9999" is the pattern.
const int MIN_RANDOM_PLACES = 4;

bool IsCapital(unsigned char c)
{
    return c >= 'A' && c <= 'Z';
}

bool IsSmallLetter(unsigned char c)
{
    return c >= 'a' && c <= 'z';
}

bool IsRandomPlace(unsigned char c)
{
    return IsDigitChar(c) || IsCapital(c) || IsSmallLetter(c);
}

// Whether a named slot before slot already holds id.
bool IdTakenBefore(int slot, const char* id)
{
    for (int s = 0; s < slot; s++) {
        if (gStudents[s].name[0] != 0 && strcmp(gStudents[s].id, id) == 0)
            return true;
    }
    return false;
}

}  // namespace

void MakeIdPattern(const char* id, char pattern[STUDENT_ID_SIZE])
{
    int places = 0;
    // Counts the ASCII digits and letters: "A-12" has three, so its pattern becomes "9999".
    for (const char* c = id; *c != 0; c++) {
        if (IsRandomPlace(static_cast<unsigned char>(*c)))
            places++;
    }
    CopyStringSafe(pattern, STUDENT_ID_SIZE, places < MIN_RANDOM_PLACES ? SHORT_PATTERN_IDS : id);
}

void DrawIdFromPattern(const char* pattern, char id[STUDENT_ID_SIZE], int (*random)())
{
    size_t i = 0;
    // Stops one byte short of STUDENT_ID_SIZE so the terminator fits; a longer pattern is cut.
    for (; i + 1 < STUDENT_ID_SIZE && pattern[i] != 0; i++) {
        unsigned char c = static_cast<unsigned char>(pattern[i]);
        if (IsDigitChar(c))
            c = static_cast<unsigned char>('0' + random() % 10);
        else if (IsCapital(c))
            c = static_cast<unsigned char>('A' + random() % 26);
        else if (IsSmallLetter(c))
            c = static_cast<unsigned char>('a' + random() % 26);
        id[i] = static_cast<char>(c);
    }
    id[i] = 0;
}

void GenerateStudentIds(int (*random)())
{
    char pattern[STUDENT_ID_SIZE];
    // The pattern is taken before the loop, because slot 0, when named, gets a new ID too.
    MakeIdPattern(gStudents[0].id, pattern);
    for (int s = 0; s < MAX_STUDENTS; s++) {
        if (gStudents[s].name[0] == 0)
            continue;
        // Each named slot is checked against every earlier named slot, so all named slots end with
        // distinct IDs.
        do
            DrawIdFromPattern(pattern, gStudents[s].id, random);
        while (IdTakenBefore(s, gStudents[s].id));
    }
}
