// Import of delimited text into the open class: the reader of tab-delimited and
// comma-separated files, the header rows that make new assignments of the current term, and
// the student rows with IDs, names, comments, scores, e-mail addresses or attendance. Plain
// code over the file's bytes, read through the export platform; the dialog and the command
// are in text_import_dialog_win32.cpp.
//
// The file: lines end at CR, LF, CR LF or LF CR, so that a blank line is a line whatever the
// file's line ends. First the chosen header rows in the order dates, names, categories, points
// possible, each with one ignored field per chosen student column and then one field per new
// assignment; then one row per student: ID, name, comment, one score per new assignment,
// recipients, blind copies, then pairs of attendance date and code, each only when chosen.
// A file is read as UTF-8 when it starts with the UTF-8 byte-order mark, or has no mark and
// every byte above 0x7F in it belongs to well-formed UTF-8; as UTF-16 when it starts with
// that mark in either byte order, or has no mark and its zero bytes are the high bytes of
// UTF-16 units in one byte order; otherwise in the class's code page. Any other file that
// holds a zero byte is no text and is refused. Fields of UTF-8 and UTF-16 files are converted
// to the class's code page. Where the rows name their students by ID or name, blank lines
// among them are passed over; where they go to the students in order, every line, blank or
// not, is the next student's row. A row that names a student is never matched by guess, a
// later row for a student an earlier row imported is taken only where it overwrites nothing
// that row stored, and the summary names by its line in the file each row left out and each
// that adds nothing to the student an earlier row imported.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/model/platform.h"

// The import options (1 = chosen), kept for the run; the dialog shows and sets them.
extern uint32_t gImportStudentIds;
extern uint32_t gImportStudentNames;
extern uint32_t gImportComments;
extern uint32_t gImportEmail;
extern uint32_t gImportDates;
extern uint32_t gImportAssignmentNames;
extern uint32_t gImportCategories;
extern uint32_t gImportPoints;
extern uint32_t gImportScores;
extern uint32_t gImportAttendance;
extern uint32_t gImportFormat;

const uint32_t IMPORT_TAB_DELIMITED = 0;
const uint32_t IMPORT_COMMA_SEPARATED = 1;

// The file the next import reads.
extern char gImportPath[260];

// A field as the class keeps it: at most 255 characters and the terminator.
const size_t IMPORT_FIELD_SIZE = 256;

// The options of a new run: names only, tab-delimited.
void SetImportDefaults();

// The options as the dialog's check boxes hold them, before they are taken.
struct ImportChoices {
    bool studentIds;
    bool studentNames;
    bool comments;
    bool email;
    bool dates;
    bool assignmentNames;
    bool categories;
    bool points;
    bool scores;
    bool attendance;
};

// Null when the choices can be imported together, else the text that refuses them.
const char* FindImportConflict(const ImportChoices& choices);

// The import driver: reads gImportPath into the class, marks it modified and shows what had
// to be adjusted. 1, after the message that says why, when the file cannot be opened or is
// no text file; the class is left as it was.
int ImportTextFile(OwnerWindow window);

// The two passes over the file; new assignments take the slots after lastAssignment, and
// rows without IDs or names the student slots after lastStudent.
void ReadImportHeaderRows(OwnerWindow window, int lastAssignment);
void ReadImportStudentRows(OwnerWindow window, int lastAssignment, int lastStudent);

// The first student of the class that an ID and a name fit (either may be empty, and both
// must fit when both are given), with the number of students they fit in *matches: -1 when
// none, -3 when both are empty.
int FindImportStudent(const char* id, const char* name, int* matches);

// A category or attendance code of the file that the class lacks (*index LOOKUP_NOT_FOUND)
// takes a free slot, or falls back to slot 0 when there is none; any other index is kept. A
// category slot without a name is free only when no scores are graded under it.
void AddImportedCategory(const char* text, int* index);
void AddImportedAttendanceCode(const char* text, int* index);

// Puts an address list in its stored form, in place; 1 when every address in it passes.
int CheckImportedEmailList(char* text);

// One field of gImportFormat into field (IMPORT_FIELD_SIZE bytes): trimmed, converted from
// a UTF-8 or UTF-16 file, cut to 255 characters.
void ReadImportField(OwnerWindow window, char* field);
// Consumes the rest of the line and its line end.
void SkipImportLine(OwnerWindow window);
// The next character of the file into the current character: a byte of the file, or of the
// UTF-8 form of a UTF-16 file; a control byte other than a tab or a line end is read as a
// blank.
void NextImportChar(OwnerWindow window);

void ShowImportSummary(OwnerWindow window);
void ShowImportFileError(OwnerWindow window, uint32_t code);
