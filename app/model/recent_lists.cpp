/*
 * Keeps two most-recent-first lists in fixed arrays: files opened and assignments used. Adding an
 * entry first removes an equal one, then shifts the array down one place and writes at index 0, so
 * the last entry drops off when the list is full. Counts are not stored in the bytes; they come
 * from the first empty entry, a zero date for files and an empty name for assignments. The
 * decoders copy stored bytes over the current arrays, force each text to end in a zero and
 * recount; assignments carry a 16-bit tag in front.
 */
#include "app/model/recent_lists.h"

#include <cstring>

#include "app/model/calendar.h"
#include "app/model/text_utils.h"

RecentFileList gRecentFiles;
RecentAssignmentList gRecentAssignments;
char gRecentFilesPath[260];
char gRecentAssignmentsPath[260];

namespace {

template <size_t N>
void ForceTerminator(char (&text)[N])
{
    // Only an array with no zero byte at all changes: its last byte becomes the terminator.
    if (memchr(text, 0, N) == nullptr)
        text[N - 1] = 0;
}

void CountRecentFiles()
{
    uint32_t count = 0;
    // Counting stops at the first zero date, so entries after a gap are not counted.
    while (count < MAX_RECENT_FILES && gRecentFiles.entries[count].date != 0)
        count++;
    gRecentFiles.count = count;
}

void CountRecentAssignments()
{
    uint32_t count = 0;
    while (count < MAX_RECENT_ASSIGNMENTS && gRecentAssignments.entries[count].name[0] != 0)
        count++;
    gRecentAssignments.count = count;
}

void RemoveRecentAssignment(uint32_t entry)
{
    RecentAssignment* entries = gRecentAssignments.entries;
    // Later entries move up over the removed one and the freed last name is cleared; callers pass
    // an index below the count.
    memmove(&entries[entry], &entries[entry + 1],
            (MAX_RECENT_ASSIGNMENTS - 1 - entry) * sizeof entries[0]);
    memset(entries[MAX_RECENT_ASSIGNMENTS - 1].name, 0,
           sizeof entries[MAX_RECENT_ASSIGNMENTS - 1].name);
    gRecentAssignments.count--;
}

// Points of any 16-bit value are what an assignment holds; a category outside the set names
// no category. An unused entry (no name) is no assignment at all.
bool IsUsableRecentAssignment(const RecentAssignment& entry)
{
    // Example: a named entry with a category of MAX_CATEGORIES is rejected, while an unnamed one
    // passes whatever its category.
    return entry.name[0] == 0 || entry.category < MAX_CATEGORIES;
}

}  // namespace

void AddRecentFile(const char* path)
{
    // A path already listed is taken out first, so it moves to the front instead of appearing
    // twice.
    for (uint32_t i = 0; i < gRecentFiles.count; i++) {
        if (strcmp(gRecentFiles.entries[i].path, path) == 0) {
            RemoveRecentFile(static_cast<int>(i));
            break;
        }
    }
    RecentFile* entries = gRecentFiles.entries;
    memmove(&entries[1], &entries[0], (MAX_RECENT_FILES - 1) * sizeof entries[0]);
    entries[0].date = GetNow();
    memset(entries[0].path, 0, sizeof entries[0].path);
    CopyStringSafe(entries[0].path, path);
    // The count is capped at MAX_RECENT_FILES.
    if (gRecentFiles.count < MAX_RECENT_FILES)
        gRecentFiles.count++;
}

void RemoveRecentFile(int entry)
{
    // Indexes outside the array are ignored.
    if (entry < 0 || entry >= MAX_RECENT_FILES)
        return;
    RecentFile* entries = gRecentFiles.entries;
    memmove(&entries[entry], &entries[entry + 1],
            (MAX_RECENT_FILES - 1 - entry) * sizeof entries[0]);
    // The freed last slot gets date 0, the empty mark CountRecentFiles stops at.
    entries[MAX_RECENT_FILES - 1].date = 0;
    if (gRecentFiles.count > 0)
        gRecentFiles.count--;
}

void ClearRecentFiles()
{
    for (RecentFile& entry : gRecentFiles.entries)
        entry.date = 0;
    gRecentFiles.count = 0;
}

void SetDefaultRecentAssignments()
{
    Date1904 today = GetToday();
    for (RecentAssignment& entry : gRecentAssignments.entries) {
        entry.date = today;
        memset(entry.name, 0, sizeof entry.name);
        entry.category = 1;
        entry.pointsPossible = 0;
    }
    gRecentAssignments.count = 0;
}

void AddRecentAssignment(int slot)
{
    const int term = gCurrentTerm;
    // Works on the current term only; an out-of-range term or slot, or an unnamed assignment,
    // leaves the list as it is.
    if (!IsTermIndex(term) || slot < 0 || slot >= MAX_ASSIGNMENTS)
        return;
    const Assignment& assignment = gAssignments[term][slot];
    if (assignment.name[0] == 0)
        return;
    for (uint32_t i = 0; i < gRecentAssignments.count; i++) {
        if (strcmp(gRecentAssignments.entries[i].name, assignment.name) == 0) {
            RemoveRecentAssignment(i);
            break;
        }
    }
    RecentAssignment* entries = gRecentAssignments.entries;
    memmove(&entries[1], &entries[0], (MAX_RECENT_ASSIGNMENTS - 1) * sizeof entries[0]);
    entries[0].date = gAssignmentDates[term][slot];
    memset(entries[0].name, 0, sizeof entries[0].name);
    CopyStringSafe(entries[0].name, assignment.name);
    entries[0].category = assignment.category;
    entries[0].pointsPossible = assignment.pointsPossible;
    if (gRecentAssignments.count < MAX_RECENT_ASSIGNMENTS)
        gRecentAssignments.count++;
}

void DecodeRecentFiles(const uint8_t* bytes, size_t size)
{
    if (size > 0)
        memcpy(gRecentFiles.entries, bytes,
               size < RECENT_FILES_FILE_SIZE ? size : RECENT_FILES_FILE_SIZE);
    for (RecentFile& entry : gRecentFiles.entries)
        ForceTerminator(entry.path);
    CountRecentFiles();
}

bool DecodeRecentAssignments(const uint8_t* bytes, size_t size)
{
    uint16_t tag = 0;
    if (size < sizeof tag)
        return false;
    memcpy(&tag, bytes, sizeof tag);
    // A missing or different tag rejects the whole input and leaves the list unchanged.
    if (tag != RECENT_ASSIGNMENTS_TAG)
        return false;
    RecentAssignment entries[MAX_RECENT_ASSIGNMENTS];
    // Starting from the current entries keeps the tail when the stored bytes cover less than the
    // whole array.
    memcpy(entries, gRecentAssignments.entries, sizeof entries);
    size_t stored = size - sizeof tag;
    memcpy(entries, bytes + sizeof tag, stored < sizeof entries ? stored : sizeof entries);
    // A bad entry is left out alone: the ones behind it move up.
    int kept = 0;
    for (RecentAssignment& entry : entries) {
        if (!IsUsableRecentAssignment(entry))
            continue;
        ForceTerminator(entry.name);
        // Rejected entries are skipped and the kept ones close up: a bad entry at index 2 makes
        // index 3 the new index 2.
        gRecentAssignments.entries[kept++] = entry;
    }
    for (int i = kept; i < MAX_RECENT_ASSIGNMENTS; i++)
        memset(gRecentAssignments.entries[i].name, 0, sizeof gRecentAssignments.entries[i].name);
    CountRecentAssignments();
    return true;
}

void EncodeRecentAssignments(uint8_t (&bytes)[RECENT_ASSIGNMENTS_FILE_SIZE])
{
    const uint16_t tag = RECENT_ASSIGNMENTS_TAG;
    memcpy(bytes, &tag, sizeof tag);
    // Writes the tag first, then the whole entry array as it lies in memory.
    memcpy(bytes + sizeof tag, gRecentAssignments.entries, sizeof gRecentAssignments.entries);
}
