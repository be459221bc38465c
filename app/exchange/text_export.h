// The class as delimited text (Export to Text and the TeacherWeb file) or as one HTML page of
// grades by student ID (the single-page web export): one writer under the export switches.
// Plain code over the export writer, built in both trees.
//
// Every field of a text row goes through WriteExportField, so a comma, quote, tab or line
// break that a teacher typed never splits a row; in the HTML page every text is escaped.
#pragma once

#include <cstdint>

#include "app/model/platform.h"

// The switches of the Export to Text dialog, one per check box; kept for the run, never
// saved with the class. studentIdAfterName has no box: only the TeacherWeb export sets it.
struct ExportSelection {
    uint32_t school;
    uint32_t subject;
    uint32_t term;
    uint32_t teacher;
    uint32_t studentNames;
    uint32_t studentIds;
    uint32_t comments;
    uint32_t emailAddresses;
    uint32_t assignmentDates;
    uint32_t assignmentNames;
    uint32_t categories;
    uint32_t pointsPossible;
    uint32_t scores;
    uint32_t examPercents;
    uint32_t examGrades;
    uint32_t termPercents;
    uint32_t termGrades;
    uint32_t semesterPercents;
    uint32_t semesterGrades;
    uint32_t yearPercents;
    uint32_t yearGrades;
    uint32_t tardies;
    uint32_t absences;
    uint32_t datesAndCodes;
    uint32_t studentIdAfterName;
};
extern ExportSelection gExportSelection;

// Non-zero: WriteClassTextExport writes the HTML page instead of delimited text.
extern uint32_t gHtmlExportMode;
// The separator of the text export: a tab for format 0, a comma for formats 1 and 2.
extern char gExportSeparator[2];
// Within the student row being written, whether a field was written already.
extern uint32_t gExportFieldWritten;

// The start-up choice: names only, tab-delimited text, not HTML.
void ResetExportSelection();

// Sets gTextExportFormat and the separator that goes with it, with the quoting that format
// has for a spreadsheet (gTabFieldsAsTheyStand cleared).
void SetTextExportFormat(uint32_t format);

// The TeacherWeb file's fixed choice (tab-delimited text: names, the four assignment rows,
// scores, term percent and grade), its fields written as they stand for the service (no
// quoting); studentIdAfterName is left to the command.
void SetTeacherWebSelection();

// The Export to Web dialog's choice: the single page of grades by ID, or the web site.
void SetWebExportSelection(bool singlePage);

// The dialog's refusals, checked in this order on a selection as its boxes stand; null when
// the selection can be exported.
extern const char NO_GRADES_DEFINED[];
extern const char SCORES_AND_CODES[];
extern const char EMAILS_AND_SCORES[];
extern const char EMAILS_AND_CODES[];
extern const char NOTHING_SELECTED[];
const char* RefuseExportSelection(const ExportSelection& selection);

// Writes the export to gExportPath under the switches. selectedColumn is the grid's selected
// column (-1 for none): in the gradebook view that assignment alone is exported, in the
// attendance view that day alone. 0 written; 1 after a failure, already shown.
int WriteClassTextExport(OwnerWindow window, int selectedColumn);

// The rows of the export; each 0 written, 1 failed.
int WriteAssignmentDateRow(OwnerWindow window, int selectedColumn);
int WriteAssignmentNameRow(OwnerWindow window, int selectedColumn);
int WriteCategoryRow(OwnerWindow window, int selectedColumn);
int WritePointsPossibleRow(OwnerWindow window, int selectedColumn);
int WriteGradeHeaderRow(OwnerWindow window);
int WriteStudentExportRow(OwnerWindow window, int student, int selectedColumn);

// The semester whose grades the export writes for the current term: 1 in the second half of
// four quarters or six terms, else 0.
int ExportSemester();

// True when a student with a name has no ID code (such students get no row in the HTML page
// and the TeacherWeb file, and no web page).
bool AnyStudentWithoutId();
