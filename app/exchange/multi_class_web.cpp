/*
 * Keeps the class folders and student pages of one multi-class site export in file-scope lists,
 * then builds each merged student's index page from them. An export calls ResetClassWebFolders
 * first, then for each class NextClassWebFolder before its pages are written and
 * RecordClassWebPages after. The index steps come last: per student, BeginWebIndex, one
 * AddWebIndexEntry per subject, then WriteWebIndexPage, so every entry is matched against pages
 * already recorded. The index entries live in globals that BeginWebIndex clears, so only one
 * student's index is built at a time.
 */
#include "app/exchange/multi_class_web.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/exchange/export_writer.h"
#include "app/exchange/page_names.h"
#include "app/exchange/report_html.h"
#include "app/exchange/web_site.h"
#include "app/model/class_tables.h"
#include "app/model/score_text.h"
#include "app/model/sorting.h"
#include "app/model/text_utils.h"

// Gates BeginWebIndex, AddWebIndexEntry, WriteWebIndexPage and WriteMergedStudentWebPages; each of
// them returns at once while it is 0.
uint32_t gMultiClassWebExport;
char gWebSiteRootPath[EXPORT_PATH_SIZE];
char gWebIndexStudentId[16];
char gWebIndexStudentName[32];
WebIndexEntry gWebIndexEntries[MAX_REPORT_SUBJECTS];
uint32_t gWebIndexEntryCount;

namespace {

// The system's code for a path that is too long.
const uint32_t ERROR_NAME_TOO_LONG = 206;

// A student page written in a class folder; used once it is linked from an index.
struct ClassWebPage {
    char nameForm[NAME_FORM_SIZE];   // how the report merges students
    char id[16];
    char subject[64];
    char teacher[32];
    char link[WEB_INDEX_LINK_SIZE];
    // Set once an index entry takes this page, so a second entry of the same subject and teacher
    // goes on to the next matching page instead of the same one.
    bool linked;
};

// Folder names already handed out in this export, in order; FolderTaken searches it from the
// front.
std::vector<std::string> gClassWebFolders;
// Every student page recorded by RecordClassWebPages across all classes, in class order;
// FindEntryPage walks it from the front, so earlier classes are matched first.
std::vector<ClassWebPage> gClassWebPages;

bool FolderTaken(const char* folder)
{
    for (const std::string& taken : gClassWebFolders) {
        if (taken == folder)
            return true;
    }
    return false;
}

// Links the entry to the first page not yet linked of that student, by name and ID, in a
// class of that subject and teacher; classes of one subject are merged, and written, in the
// same order. Another student of the same name has another ID: his page is never linked.
// False when the site holds no such page.
bool FindEntryPage(WebIndexEntry* entry)
{
    char nameForm[NAME_FORM_SIZE];
    // The index name is brought to the same form RecordClassWebPages stores for each page, and the
    // comparison below ignores case.
    ToLastFirstName(gWebIndexStudentName, nameForm, sizeof nameForm);
    // Emptied first, so an entry that finds no page keeps no link from the slot's earlier use.
    entry->link[0] = 0;
    for (ClassWebPage& page : gClassWebPages) {
        if (!page.linked && CompareNoCase(page.nameForm, nameForm) == 0 &&
            strcmp(page.id, gWebIndexStudentId) == 0 &&
            strcmp(page.subject, entry->subject) == 0 &&
            strcmp(page.teacher, entry->teacher) == 0) {
            // With two Math classes of one teacher recorded as math/… and math-2/…, the first Math
            // entry takes the math page; the second finds it linked and takes the math-2 page.
            page.linked = true;
            CopyStringSafe(entry->link, page.link);
            return true;
        }
    }
    return false;
}

}  // namespace

// Must run before the first class of an export, or folder names would be numbered past those of
// the earlier export and its pages could be linked.
void ResetClassWebFolders()
{
    gClassWebFolders.clear();
    gClassWebPages.clear();
}

void NextClassWebFolder(char* folder, size_t size)
{
    char base[CLASS_WEB_FOLDER_SIZE];
    // A subject "Math 7" gives the base "math-7" after MakeFileName; an empty subject gives
    // "class".
    CopyStringSafe(base, gClassHeader.subject[0] != 0 ? gClassHeader.subject : "class");
    MakeFileName(base);
    snprintf(folder, size, "%s", base);
    // Tries base, then base-2, base-3, ...; a second "Math 7" class gets "math-7-2". The name is
    // claimed at once, so the next call sees it taken.
    for (int number = 2; FolderTaken(folder); number++)
        snprintf(folder, size, "%s-%i", base, number);
    gClassWebFolders.emplace_back(folder);
}

int RecordClassWebPages(OwnerWindow window, const char* folder)
{
    // Used slots are taken to run from 0 up to the first slot with an empty name.
    for (int slot = 0; slot < MAX_STUDENTS && gStudents[slot].name[0] != 0; slot++) {
        char pageName[STUDENT_PAGE_NAME_SIZE];
        // The name is computed again with the export's salt; it must equal the name the page was
        // written under, or the link would miss the file.
        if (MakeStudentPageName(window, gStudentPageSalt, gStudents[slot].name,
                                gStudents[slot].id, pageName, sizeof pageName))
            return 1;
        // No salt or no ID key means the student got no page, so nothing is recorded for him.
        if (pageName[0] == 0)
            continue;
        ClassWebPage page = {};
        ToLastFirstName(gStudents[slot].name, page.nameForm, sizeof page.nameForm);
        CopyStringSafe(page.id, gStudents[slot].id);
        CopyStringSafe(page.subject, gClassHeader.subject);
        CopyStringSafe(page.teacher, gClassHeader.teacher);
        // Relative to the site root, where the index pages sit: for example "math-7/" followed by
        // the 64 hex digits and ".html".
        snprintf(page.link, sizeof page.link, "%s/%s", folder, pageName);
        gClassWebPages.push_back(page);
    }
    return 0;
}

void BeginWebIndex(const char* name, const char* id)
{
    if (!gMultiClassWebExport)
        return;
    CopyStringSafe(gWebIndexStudentName, name);
    CopyStringSafe(gWebIndexStudentId, id);
    // Only the count is cleared; the next student's entries overwrite the slots.
    gWebIndexEntryCount = 0;
}

void AddWebIndexEntry(const char* subject, const char* teacher, const ExactPercent& grade,
                      const char* letter)
{
    // Subjects past MAX_REPORT_SUBJECTS are dropped without notice.
    if (!gMultiClassWebExport || gWebIndexEntryCount >= uint32_t(MAX_REPORT_SUBJECTS))
        return;
    // The next free slot is filled before the page is looked for; if none is found, the count
    // stays and the next call reuses the slot.
    WebIndexEntry& entry = gWebIndexEntries[gWebIndexEntryCount];
    CopyStringSafe(entry.subject, subject);
    CopyStringSafe(entry.teacher, teacher);
    entry.grade = grade;
    CopyStringSafe(entry.letter, letter);
    // A class the export passed over has no page of him to link: it is not listed.
    if (FindEntryPage(&entry))
        gWebIndexEntryCount++;
}

int WriteWebIndexHeadingRow(OwnerWindow window, int term)
{
    // The || chain stops at the first write that fails and returns 1.
    return WriteTexts(window, {"<tr><th width=180 align=left><b>\r\n", "Subject\r\n", "</b>\r\n",
                               "</th>\r\n\r\n", "<th colspan=2 align=left><b>\r\n"}) ||
           WriteHtmlEscaped(window, gTermNames[term]) ||
           WriteTexts(window, {"\r\n</b>\r\n", "</th></tr>\r\n\r\n"});
}

int WriteWebIndexRows(OwnerWindow window)
{
    // One row per linked entry, in the order added: subject as the link, percent right-aligned,
    // then the letter.
    for (uint32_t i = 0; i < gWebIndexEntryCount; i++) {
        const WebIndexEntry& entry = gWebIndexEntries[i];
        char percent[SCORE_TEXT_SIZE];
        FormatPercentText(entry.grade, percent, sizeof percent);
        // The link holds only file-name characters, "/" and the page's hex digits.
        if (WriteTexts(window, {"<tr><td width=180>\r\n", "<a href=\"", entry.link, "\">\r\n"}) ||
            WriteHtmlEscaped(window, entry.subject) ||
            WriteExportText(window, "\r\n</a>\r\n") ||
            WriteTexts(window, {"</td>\r\n", "<td width=60 align=right>\r\n", percent,
                                "\r\n\r\n", "</td>\r\n", "<td width=60>\r\n"}) ||
            WriteHtmlEscaped(window, entry.letter) ||
            WriteExportText(window, "\r\n</td></tr>\r\n"))
            return 1;
    }
    return 0;
}

int WriteWebIndexPage(OwnerWindow window, int term)
{
    char pageName[STUDENT_PAGE_NAME_SIZE];
    if (!gMultiClassWebExport)
        return 0;
    // Uses the same naming as the class pages, with the merged student's name and ID, so the
    // student's login finds the index in the root.
    if (MakeStudentPageName(window, gStudentPageSalt, gWebIndexStudentName, gWebIndexStudentId,
                            pageName, sizeof pageName))
        return 1;
    // No salt or no ID key gives no name; 0 lets the caller go on to the next student.
    if (pageName[0] == 0)
        return 0;
    char path[EXPORT_PATH_SIZE];
    int length = snprintf(path, sizeof path, "%s%s", gWebSiteRootPath, pageName);
    // snprintf returns the length it would have written; a length at or past the buffer means the
    // path was cut, so the page is refused rather than written under a shortened name.
    if (length < 0 || static_cast<size_t>(length) >= sizeof path) {
        ShowExportError(window, ERROR_NAME_TOO_LONG);
        return 1;
    }
    char date[64];
    char title[96];
    TodayText(date, sizeof date);
    snprintf(title, sizeof title, "Progress Report (%s)", date);
    // Each writer returns nonzero on failure; the first one stops the page, and the rest is not
    // written.
    if (OpenExportFile(window, path) || WriteDocumentStart(window, title, STYLE_SHEET_LINK) ||
        WriteExportText(window, "<h2 align=left>\r\n") ||
        WriteHtmlEscaped(window, gClassHeader.school) ||
        WriteTexts(window, {"\r\n</h2>\r\n\r\n", "<table cellspacing=0>\r\n",
                            "<tr><td height=30></td></tr>\r\n"}))
        return 1;
    // The student's name row is written only when gIncludeStudentName is set.
    if (gIncludeStudentName &&
        (WriteExportText(window, "<tr><td colspan=6><b>\r\n") ||
         WriteHtmlEscaped(window, gWebIndexStudentName) ||
         WriteExportText(window, "\r\n</b></td></tr>\r\n")))
        return 1;
    return WriteTexts(window, {"</table>\r\n\r\n", "<table cellspacing=0>\r\n",
                               "<tr><td height=20></td></tr>\r\n", "</table>\r\n\r\n",
                               "<table cellspacing=0>\r\n\r\n"}) ||
           WriteWebIndexHeadingRow(window, term) || WriteWebIndexRows(window) ||
           WriteExportText(window, "</table>\r\n\r\n") || WriteDocumentEnd(window);
}

int RefuseMergedPageNameClash(OwnerWindow window)
{
    // Two merged students on one index page would each see the other's links.
    std::vector<std::string> keys(gMergedStudentCount);
    for (size_t m = 0; m < keys.size(); m++)
        keys[m] = StudentPageKey(gMergedStudents[m].name, gMergedStudents[m].id);
    // FindSharedPageKey sets both or neither, so testing first alone is enough.
    int first = -1;
    int second = -1;
    FindSharedPageKey(keys, &first, &second);
    if (first < 0)
        return 0;
    ShowPageNameClash(window, gMergedStudents[first].name, gMergedStudents[second].name);
    return 1;
}

void WriteMergedStudentWebPages(OwnerWindow window, int term)
{
    if (!gMultiClassWebExport)
        return;
    for (int m = 0; m < gMergedStudentCount; m++) {
        const MergedStudent& student = gMergedStudents[m];
        BeginWebIndex(student.name, student.id);
        for (uint32_t s = 0; s < student.subjectCount; s++) {
            const SubjectEntry& subject = student.subjects[s];
            // A class that lists the student without this ID may mean somebody else of the
            // name: its grades stay off the page.
            if (strcmp(subject.id, student.id) != 0)
                continue;
            AddWebIndexEntry(subject.subject, subject.teacher, subject.termGrade[term],
                             subject.termLetter[term]);
        }
        // A failed page stops the run, so students after it get no index page; the failure was
        // already shown.
        if (WriteWebIndexPage(window, term))
            return;
    }
}
