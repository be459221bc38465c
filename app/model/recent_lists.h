// The two lists kept across runs: the recent class files at the foot of the File menu and
// the recent assignments offered when naming an assignment slot. This half is plain code:
// the lists, their changes and the bytes of their files; recent_lists_win32.h reads and
// writes the files in the program's folder under the user's application-data folder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/model/class_tables.h"

const int MAX_RECENT_FILES = 8;
const int MAX_RECENT_ASSIGNMENTS = 16;
const uint16_t RECENT_ASSIGNMENTS_TAG = 18;
const uint16_t MAX_POINTS_POSSIBLE = 1000;   // the most points the points editor takes

// RecentFile, 264 bytes:
//   +0    date  Date1904   last open or save of the path; 0 for an unused entry
//   +4    path  char[260]
struct RecentFile {
    Date1904 date;
    char path[260];
};
static_assert(sizeof(RecentFile) == 264, "RecentFile entry");
static_assert(offsetof(RecentFile, path) == 4, "RecentFile");

// Newest first; count is the index of the first entry whose date is 0, or 8. The "Recent
// Files" file is the 8 entries as they lie in memory (2,112 bytes, no header).
struct RecentFileList {
    RecentFile entries[MAX_RECENT_FILES];
    uint32_t count;
};
const size_t RECENT_FILES_FILE_SIZE = sizeof(RecentFile) * MAX_RECENT_FILES;

// RecentAssignment, 56 bytes:
//   +0    date            Date1904   the assignment's date
//   +4    name            char[48]   empty for an unused entry
//   +52   category        u16        category index 0-11
//   +54   pointsPossible  u16        whole points
struct RecentAssignment {
    Date1904 date;
    char name[48];
    uint16_t category;
    uint16_t pointsPossible;
};
static_assert(sizeof(RecentAssignment) == 56, "RecentAssignment entry");
static_assert(offsetof(RecentAssignment, name) == 4, "RecentAssignment");
static_assert(offsetof(RecentAssignment, category) == 52, "RecentAssignment");
static_assert(offsetof(RecentAssignment, pointsPossible) == 54, "RecentAssignment");

// Newest first; count is the index of the first entry with an empty name, or 16. The
// "Recent Assignments" file is the u16 tag 18 and the 16 entries (898 bytes).
struct RecentAssignmentList {
    RecentAssignment entries[MAX_RECENT_ASSIGNMENTS];
    uint32_t count;
};
const size_t RECENT_ASSIGNMENTS_FILE_SIZE = 2 + sizeof(RecentAssignment) * MAX_RECENT_ASSIGNMENTS;

extern RecentFileList gRecentFiles;
extern RecentAssignmentList gRecentAssignments;

// The two files' paths, built once at load; empty when there is no application-data folder,
// and then saving does nothing.
extern char gRecentFilesPath[260];
extern char gRecentAssignmentsPath[260];

// Puts the path first with the current time; an entry with the same path (byte for byte)
// moves up instead of being repeated.
void AddRecentFile(const char* path);
void RemoveRecentFile(int entry);
// Every entry unused; the paths stay until overwritten.
void ClearRecentFiles();

// 16 entries of today's date, no name, category 1 and no points; count 0.
void SetDefaultRecentAssignments();
// Puts assignment slot of the current term first; an unnamed slot is ignored.
void AddRecentAssignment(int slot);

// The "Recent Files" file's bytes (size of them) into the list: every path forced to end
// inside its field, then counted.
void DecodeRecentFiles(const uint8_t* bytes, size_t size);

// The "Recent Assignments" file's bytes into the list, when they start with the tag (otherwise
// false and the list is left as it was). An entry whose category is no category slot is left
// out and the entries behind it move up; points are taken as stored.
bool DecodeRecentAssignments(const uint8_t* bytes, size_t size);

// The "Recent Assignments" file image: tag and entries.
void EncodeRecentAssignments(uint8_t (&bytes)[RECENT_ASSIGNMENTS_FILE_SIZE]);
