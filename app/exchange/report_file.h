// Complete HTML 4.01 documents around the report bodies: the standalone report file that a
// student report view saves, and one student's page of an exported web site, named by
// MakeStudentPageName. Plain code over the export writer, built in both trees.
#pragma once

#include <cstddef>

#include "app/model/platform.h"

const size_t EXPORT_PATH_SIZE = 260;
const size_t EXPORT_FILE_TITLE_SIZE = 64;

// The path of the export file to write (the report file), or any path in the web site's
// folder (the student pages keep its drive and folder).
extern char gExportPath[EXPORT_PATH_SIZE];
// The file-name part of gExportPath, set by WriteReportHtmlFile.
extern char gExportFileTitle[EXPORT_FILE_TITLE_SIZE];

// The style block of a report document's head (the report file and the report e-mail).
extern const char REPORT_EMBEDDED_STYLE[];
// The head's link to a web site's style.css.
extern const char STYLE_SHEET_LINK[];

// An HTML document's start up to the body (title and style are written as they are), and
// its end, which also closes the export file. 0 written, 1 failed.
int WriteDocumentStart(OwnerWindow window, const char* title, const char* style);
int WriteDocumentEnd(OwnerWindow window);

// The body of the student's report of a view: Student Scores, Student Summary, Student
// Attendance or Missing Assignments; any other view writes nothing. 0 written, 1 failed.
int WriteStudentReportBody(OwnerWindow window, int student, int view);

// Saves the report of the current view (Student Scores, Student Summary, Student Attendance
// or Missing Assignments; any other view gives an empty body) for the student to
// gExportPath, with the student's name line and an embedded style. 0 written; 1 after a
// failure, already shown.
int WriteReportHtmlFile(OwnerWindow window, int student);

// Writes the student's page of the web site: the progress report under the site's style
// sheet. A student whose ID code gives no page name (empty, or without a letter or digit)
// gets no page: 0, nothing written. 1 failed (shown), with the arrow cursor back.
int WriteStudentWebPage(OwnerWindow window, int student);

// Opens gExportFile on the student's page file in gExportPath's folder, drawing the
// export's page salt first when none is drawn yet. 0 open; 1 failed (shown), or silently
// for a student who gets no page (callers check that first).
int CreateStudentPageFile(OwnerWindow window, int student);
