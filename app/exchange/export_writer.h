// The one text writer of every export, web page and report e-mail body, with its two
// targets (the export file through a small write buffer, or the in-memory e-mail buffer),
// the delimited-field writer, the two HTML encoders, the e-mail address test and the export
// error box. Plain code, built in both trees; files are reached through export_platform.h.
//
// Every writer returns 0 when all was written and 1 at the first failure; a caller that gets
// 1 stops writing and returns 1 itself. The one message a user sees for a file error is
// shown where the error happens (ShowExportError), never by the callers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "app/exchange/export_platform.h"
#include "app/model/file_save.h"
#include "app/model/platform.h"

const uint32_t EXPORT_WRITE_BUFFER_SIZE = 1024;  // so at most 1,023 pending characters
const uint32_t EMAIL_BUFFER_SIZE = 65536;        // a body of at most 65,535 bytes
const size_t EXPORT_FIELD_SIZE = 256;            // a field of at most 255 characters

// The export file being written: each export writer opens it (OpenExportFile) before its
// first write and finishes it at its end (FinishExportFile). The text goes to the file's twin
// in the same folder, which takes the file's place only once all of it is on the disk, so a
// failed export leaves the old file whole. Not open while no export runs, and after a
// failure has abandoned it: the export then takes nothing more.
extern FileSave gExportFile;

// The text not yet written to gExportFile, zero-terminated.
extern char gExportWriteBuffer[EXPORT_WRITE_BUFFER_SIZE];

// 0 write to the export file; 1 append to the e-mail buffer.
extern uint32_t gEmailBufferMode;

// The body of one report e-mail, kept zero-terminated, and the bytes in it.
extern char gEmailBuffer[EMAIL_BUFFER_SIZE];
extern uint32_t gEmailBufferFill;

// Delimited-text format of the text export: 0 tab-delimited, 1 quote comma format (every
// field quoted), 2 comma-separated (fields quoted where they need it).
const uint32_t TEXT_FORMAT_TAB = 0;
const uint32_t TEXT_FORMAT_QUOTE_COMMA = 1;
const uint32_t TEXT_FORMAT_COMMA = 2;
extern uint32_t gTextExportFormat;

// Set while the TeacherWeb file's choice is in force: that tab-delimited text goes to the
// service, which shows what it reads, not to a spreadsheet, so no field of it is quoted. Every
// choice of a format (SetTextExportFormat, text_export.h) clears it.
extern uint32_t gTabFieldsAsTheyStand;

// Appends a zero-terminated text to the current target. E-mail: the text is appended whole
// or, when it would pass the buffer, refused whole with 1 and no message. File: the pending
// text is written out first when the two together would pass the write buffer; a failed
// write shows the error, abandons the file and returns 1.
int WriteExportText(OwnerWindow window, const char* text);

// Writes each text in turn through WriteExportText; 1 at the first failure.
int WriteTexts(OwnerWindow window, std::initializer_list<const char*> texts);

// One field of a delimited-text export with the quoting of gTextExportFormat. A field of up
// to 255 characters is written whole with its quotes doubled; a longer one is cut there.
// In the comma formats a text that a spreadsheet would run as a formula (one that begins,
// after any blanks, with "=", "+", "-", "@", a tab or a line break and is no plain number
// such as "-5", "-5.5" or "-4.0%") is quoted with a tab before it, so that the spreadsheet
// reads it as text; the text import trims that tab again.
int WriteExportField(OwnerWindow window, const char* text);
// 1 when the field is quoted although the format does not quote every field: in the
// comma-separated format when the text holds a comma, a double quote or a line break, or
// would be run as a formula; in tab-delimited text when it begins with a double quote,
// which a spreadsheet would take for a text qualifier (not in the TeacherWeb file).
int FieldNeedsQuotes(const char* text);
// Copies text into out (size bytes with the terminator), doubling every double quote of a
// field the format may quote (in tab-delimited text, only of one that begins with a double
// quote); in tab-delimited text a tab or line break becomes a blank. Cut to fit, never in
// the middle of a doubled quote.
void DoubleFieldQuotes(const char* text, char* out, size_t size);

// Text with the five characters that HTML gives a meaning (" ' & < >) as entities: safe
// inside an attribute value and in element content.
int WriteHtmlEscaped(OwnerWindow window, const char* text);

// Display text: every character of the entity table as its entity, and web and e-mail
// addresses as links. A link starts at "http://", "https://" or "www." (a link's target is
// always http, https or mailto); its text is escaped inside the href and in the link's text.
int WriteHtmlText(OwnerWindow window, const char* text);

// 1 when the text, read from its first character, begins with something shaped like an
// e-mail address: an "@" not first, a "." after it and one more character, with no white
// space, no ".." and no punctuation before white space or the end on the way.
int LooksLikeMailAddress(const char* text);

// The system's text for the error code in a box titled "Export" with the error icon.
void ShowExportError(OwnerWindow window, uint32_t code);

// Opens path as gExportFile with an empty write buffer; on failure shows the error and
// returns 1.
int OpenExportFile(OwnerWindow window, const char* path);

// The end of every export file: the pending text goes out in one write, the twin is put on
// the disk, closed and moved over the file, and the buffer emptied. A step that fails shows
// the system's text for its error and abandons the export: 1, the old file as it was.
int FinishExportFile(OwnerWindow window);

// A writer that stops on a failure of its own: the twin is closed and deleted, the old file
// stays as it was. Nothing when no export is open.
void AbandonExportFile();
