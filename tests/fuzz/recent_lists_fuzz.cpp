// The fuzz entry of the two "Recent" files: any bytes read as the "Recent Files" file and as
// the "Recent Assignments" file, as the program reads them at start-up (at most a file's
// size of them). Each list must then be counted right and hold only terminated texts, a
// refused "Recent Assignments" file must leave that list as it was, and an accepted one only
// entries a new assignment can take. Anything else aborts.
#include "app/model/class_tables.h"
#include "app/model/recent_lists.h"
#include "tests/fuzz/class_checks.h"
#include "tests/fuzz/quiet_platform.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void CheckRecentFiles()
{
    uint32_t count = 0;
    while (count < MAX_RECENT_FILES && gRecentFiles.entries[count].date != 0)
        count++;
    if (gRecentFiles.count != count)
        abort();
    for (const RecentFile& entry : gRecentFiles.entries)
        ExpectTerminated(entry.path);
}

void CheckRecentAssignments()
{
    uint32_t count = 0;
    while (count < MAX_RECENT_ASSIGNMENTS && gRecentAssignments.entries[count].name[0] != 0)
        count++;
    if (gRecentAssignments.count != count)
        abort();
    for (const RecentAssignment& entry : gRecentAssignments.entries) {
        ExpectTerminated(entry.name);
        // a named entry names a category; points are any that an assignment holds
        if (entry.name[0] != 0 && entry.category >= MAX_CATEGORIES)
            abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UseQuietPlatform();
    memset(&gRecentFiles, 0, sizeof gRecentFiles);
    DecodeRecentFiles(data, size < RECENT_FILES_FILE_SIZE ? size : RECENT_FILES_FILE_SIZE);
    CheckRecentFiles();

    SetDefaultRecentAssignments();
    const RecentAssignmentList defaults = gRecentAssignments;
    const size_t assignmentBytes =
        size < RECENT_ASSIGNMENTS_FILE_SIZE ? size : RECENT_ASSIGNMENTS_FILE_SIZE;
    if (!DecodeRecentAssignments(data, assignmentBytes) &&
        memcmp(&defaults, &gRecentAssignments, sizeof defaults) != 0)
        abort();
    CheckRecentAssignments();
    return 0;
}
