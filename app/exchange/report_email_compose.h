// What the report e-mail composes before anything reaches the mail library: the four report
// kinds and their texts, each student's message body in the e-mail buffer, the subject, the
// failure message, the UTF-16 form of the texts the library takes, and the addresses of a
// stored address field. Plain code, built in both trees; the session itself and the commands
// are in report_email_send_win32.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/model/platform.h"

// One kind of report e-mail: the student report view it mails (7, 8, 9 or 11), the piece of
// the confirmation text, the confirmation box's title and the subject's prefix.
struct ReportEmailKind {
    int32_t view;
    const char* confirmationPiece;
    const char* confirmationTitle;
    const char* subjectPrefix;
};

// The kind that mails the view's report; null for any other view.
const ReportEmailKind* FindReportEmailKind(int view);

// Whether a stored recipients or blind-copies field holds an address: a character other than
// the blanks and controls that separate them.
bool HoldsEmailAddress(const char* field);

// Whether the student has an address in either field. A field of separators alone (what an
// imported "," or ";" leaves) holds none.
bool HasEmailAddress(int student);

// Whether the student gets no message of the kind and counts as done: no address, or, for
// Missing Assignments without the all-students report option, no missing assignment.
bool IsReportEmailSkipped(int student, int view);

// Whether the kind would mail the student, but the address fields hold text without an
// address: the run skips the student as one with no address and names it at the end.
bool IsReportDueWithoutAddress(int student, int view);

// The character set of the body's bytes: the class's texts as typed, in code page 1252. The
// body's head declares it, and so does the part that carries the body.
const char REPORT_EMAIL_CHARSET[] = "windows-1252";

// Empties the e-mail buffer and composes the student's message body in it: an HTML document
// around the view's report body. 0 written; 1 when it did not fit the buffer.
int WriteReportEmailBody(OwnerWindow window, int student, int view);

// The kind's subject prefix, the student's first name, a blank and the last name.
void MakeReportSubject(const ReportEmailKind& kind, int student, char* subject, size_t size);

// The student's first name, a blank and the last name.
void MakeStudentFirstLastName(int student, char* name, size_t size);

// "An error was reported while " + action + ": " + the reason for the mail result code.
void MakeEmailErrorText(const char* action, int code, char* text, size_t size);

// What follows the failure message of a whole-class run that stopped at a student: that
// student and those after got nothing, and how many reports went out before, so that the
// teacher knows who has been mailed.
std::string MakeStoppedRunText(const char* studentName, int sent);

// Every text handed to the mail library is widened into UTF-16 buffers of this many units.
const size_t EMAIL_TEXT_UNITS = 256;

// A code page 1252 text widened to zero-terminated UTF-16, each byte to the character it
// stands for in that code page; cut to size units with the terminator.
void WidenCodePage1252(const char* text, char16_t* wide, size_t size);

// The same for a text bound for a header field (a name, the subject, an address): control
// characters are dropped, so that no line break or other control reaches a header.
void WidenHeaderText(const char* text, char16_t* wide, size_t size);

// The addresses of a stored recipients or blind-copies field in order: the runs of characters
// between blanks (control characters separate as blanks do).
std::vector<std::string> SplitAddressField(const char* field);

// An address as the mail library gives it back (US-ASCII in UTF-16), in 8 bits; a character
// outside US-ASCII shows as "?".
std::string NarrowAddress(const char16_t* address);

// A student of a run whose addresses could not all be used: those the mail library took for
// no e-mail address at all, and those refused for sending (by the server, or by the mail
// library as no address an SMTP envelope can hold); neither list for fields that hold no
// address. Sent: the report reached the others.
struct UnusedAddresses {
    int student;
    bool sent;
    std::vector<std::string> invalid;
    std::vector<std::string> refused;
};

// The one message at the end of a run that names these students, each with the addresses.
std::string MakeUnusedAddressesText(const std::vector<UnusedAddresses>& students);
