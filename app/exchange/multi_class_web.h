// The web site of the multiple-class report: a class folder per class, each a whole
// single-class site under the root's page salt, and in the root one index page per merged
// student linking to that student's page in each class. Plain code over the export writer,
// built in both trees; choosing the root and reading the classes are the Windows tree's.
//
// Each class gets a folder of its own, named by its subject in file-name form ("class" when
// the subject is empty) with "-2", "-3", ... appended to a name already taken in this
// export, and the pages really written there are remembered, so that an index link opens
// the page of that student in that class; a subject without such a page (its class passed
// over) is not listed. An index page shows only the subjects whose class lists the student
// with the index's own ID, and links only pages of that ID.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/exchange/report_file.h"
#include "app/model/platform.h"
#include "app/reports/multiple_class_report.h"

const size_t CLASS_WEB_FOLDER_SIZE = 72;   // a subject in file-name form and "-100"
const size_t WEB_INDEX_LINK_SIZE = CLASS_WEB_FOLDER_SIZE + 80;

struct WebIndexEntry {
    char subject[64];
    char teacher[32];
    ExactPercent grade;               // before its last rounding, -1 blank
    char letter[8];
    char link[WEB_INDEX_LINK_SIZE];   // class folder, "/", page name
};

// A multi-class export is in progress; the class-folder and index steps do nothing while 0.
extern uint32_t gMultiClassWebExport;
// The site's root folder, ending in "\".
extern char gWebSiteRootPath[EXPORT_PATH_SIZE];

extern char gWebIndexStudentId[16];
extern char gWebIndexStudentName[32];
extern WebIndexEntry gWebIndexEntries[MAX_REPORT_SUBJECTS];
extern uint32_t gWebIndexEntryCount;

// Forgets the class folders and pages of an earlier export.
void ResetClassWebFolders();

// The folder name of the class in the tables, taken for it in this export.
void NextClassWebFolder(char* folder, size_t size);

// Remembers the pages just written for the class in the tables, in its folder. 0 done, 1
// when a page name failed (shown).
int RecordClassWebPages(OwnerWindow window, const char* folder);

void BeginWebIndex(const char* name, const char* id);
// Adds the subject when the site holds the student's page in a class of it.
void AddWebIndexEntry(const char* subject, const char* teacher, const ExactPercent& grade,
                      const char* letter);
// The index page of the student begun, into the root; nothing for an empty ID. 0 written or
// nothing to write, 1 failed (shown).
int WriteWebIndexPage(OwnerWindow window, int term);
int WriteWebIndexHeadingRow(OwnerWindow window, int term);
int WriteWebIndexRows(OwnerWindow window);

// Refuses the export, with a message naming both, when two merged students' index pages
// would have one name; found on the page keys, before the site has a salt. 0 none would; 1
// refused.
int RefuseMergedPageNameClash(OwnerWindow window);

// The index pages of every merged student with term's grades in the classes that list him
// with his ID and whose page of him the site holds.
void WriteMergedStudentWebPages(OwnerWindow window, int term);
