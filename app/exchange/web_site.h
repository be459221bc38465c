// The student web site of one class: robots.txt, style.css, the login page (as index.htm,
// index.html and default.html) and one progress-report page per student with an ID code,
// written into one folder. Plain code over the export writer, built in both trees.
//
// The login page carries the export's page salt and computes a student's page name in its
// script exactly as MakeStudentPageName does (page_names.h), in plain JavaScript, since a
// site served over plain http has no crypto API in the browser. A folder that already holds
// our login page keeps its salt, so a new export replaces the pages instead of leaving the
// old ones behind under names nobody is given any more.
#pragma once

#include <cstddef>
#include <string>

#include "app/model/platform.h"

extern const char ROBOTS_TEXT[];
extern const char STYLE_SHEET_TEXT[];

extern const char WEB_EXPORT_TITLE[];
extern const char WEB_SITE_TITLE[];
extern const char PAGE_NAME_CLASH_MESSAGE[];   // printf form: the two students' names
extern const char NO_ID_FOR_WEB[];
extern const char NO_PAGE_FOR_ID[];
extern const char NO_ID_IN_CLASSES_FOR_WEB[];
extern const char NO_PAGE_FOR_ID_IN_CLASSES[];

// The login page for the salt, into out (size bytes); false when it does not fit.
bool MakeLoginPage(const char* salt, char* out, size_t size);

// The salt a login page was made with, into salt (PAGE_SALT_SIZE bytes); false when the text
// is no login page of ours.
bool FindLoginPageSalt(const char* page, size_t length, char* salt);

// path = folder (ending in a separator) + name + "." + extension; false when it would not
// fit in size bytes.
bool MakeFolderFilePath(const char* folder, const char* name, const char* extension, char* path,
                        size_t size);

// Each writes one fixed file into gExportPath's folder; non-zero when written, 0 after a
// failure, already shown.
int WriteWebSiteRobotsFile(OwnerWindow window, const char* name, const char* extension);
int WriteWebSiteStyleSheet(OwnerWindow window, const char* name, const char* extension);
int WriteWebSiteLoginPage(OwnerWindow window, const char* name, const char* extension);

// Takes the salt of the login page already in gExportPath's folder, or draws a new one.
// 0 to go on; 1 stopped (shown).
int TakeWebSiteSalt(OwnerWindow window);

// Before a site goes into gExportPath's folder: when that folder holds any of the site's
// fixed files and its index.htm is no login page of ours (a web root, Documents), asks
// whether to replace them. 0 to go on (nothing there, our own site, or Yes); 1 when the
// answer was No and nothing may be written.
int ConfirmWebSiteFolder(OwnerWindow window);

// The students of a web site who get no page: whether any has no ID, and those whose ID
// code gives no page name, named one a line (the first ten; the others counted).
struct StudentsWithoutPage {
    bool withoutId = false;
    std::string named;
    int count = 0;
};

// Adds the students of the class in the tables; a class label (the multiple-class site's
// subject) follows each name in brackets when not empty.
void AddStudentsWithoutPage(StudentsWithoutPage* found, const char* classLabel);

// The warning before a web site is exported about the students who get no page: those
// without an ID, and, named one a line, those whose ID code gives no page name; spoken of
// the report's classes when severalClasses. Empty when every student gets a page.
std::string StudentsWithoutPageWarning(const StudentsWithoutPage& found, bool severalClasses);
// The same for the class in the tables alone.
std::string StudentsWithoutPageWarning();

// The message (stop icon, titled "Export to Web") that two students' pages would have one
// name, naming both.
void ShowPageNameClash(OwnerWindow window, const char* first, const char* second);

// Refuses, with that message, the class in the tables when two of its students' pages would
// have one name. 0 none would; 1 refused.
int RefuseStudentPageNameClash(OwnerWindow window);

// Takes the folder's salt (a class folder of a multi-class site keeps the root's); then
// refuses a class in which two students' pages would have one name. 0 to go on; 1 stopped
// (shown).
int PrepareWebSiteSalt(OwnerWindow window);

// robots.txt, style.css and the three login pages into gExportPath's folder. 0 written; 1
// stopped at the first failure (shown).
int WriteWebSiteFixedFiles(OwnerWindow window);

// The whole site into gExportPath's folder (gExportPath is the folder followed by a
// separator): the salt, the fixed files and the student pages. 0 written; 1 stopped at the
// first failure (shown), with the arrow cursor back.
int WriteWebSiteFiles(OwnerWindow window);
