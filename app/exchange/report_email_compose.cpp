/*
 * Builds the texts of the report e-mails. It picks the report kind for a view and decides, from a
 * student's address fields and missing assignments, whether he is mailed. It composes the HTML
 * body in the e-mail buffer, plus the subject and the error and end-of-run messages. Texts are
 * held in code page 1252 and widened to UTF-16 through one mapping, which also decides which bytes
 * are controls, so address splitting and header cleaning agree on what separates or is dropped.
 */
#include "app/exchange/report_email_compose.h"

#include <cstdio>

#include "app/exchange/export_writer.h"
#include "app/exchange/report_file.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/sorting.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/reports/report_stats.h"
#include "mail/api/quelto.h"

namespace {

// Searched by FindReportEmailKind; a view not listed here cannot be mailed.
const ReportEmailKind KINDS[] = {
    {VIEW_STUDENT_SCORES, "a progress report ", "Email Progress Reports", "Progress report for "},
    {VIEW_STUDENT_SUMMARY, "a progress summary ", "Email Progress Summaries",
     "Progress summary for "},
    {VIEW_STUDENT_ATTENDANCE, "an attendance report ", "Email Attendance Reports",
     "Attendance report for "},
    {VIEW_MISSING_ASSIGNMENTS, "a missing assignments report ",
     "Email Missing Assignments Reports", "Missing assignments for "},
};

// Code page 1252 from 0x80 to 0x9F; the five bytes it leaves undefined keep their own value,
// as the system's conversion does. Every other byte is the character of the same value.
const char16_t CP1252_HIGH_CONTROLS[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Bytes below 0x80 and from 0xA0 up stand for the Unicode character of the same value, so only
// 0x80 to 0x9F needs the table.
char16_t CodePage1252Character(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return CP1252_HIGH_CONTROLS[byte - 0x80];
    return byte;
}

bool IsControlCharacter(char16_t c)
{
    // C0 controls, DEL and the C1 range. Table bytes that keep their own value fall in C1 and
    // count as controls; the others in 0x80 to 0x9F map above 0x9F and do not.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

void Widen(const char* text, char16_t* wide, size_t size, bool dropControls)
{
    if (size == 0)
        return;
    size_t n = 0;
    // Leaves room for the terminator: with size 256, at most 255 units are written and the rest of
    // the text is cut. A dropped control takes no unit.
    for (const char* p = text; *p != 0 && n + 1 < size; p++) {
        char16_t c = CodePage1252Character(static_cast<unsigned char>(*p));
        if (dropControls && IsControlCharacter(c))
            continue;
        wide[n++] = c;
    }
    wide[n] = 0;
}

bool IsAddressSeparator(unsigned char c)
{
    // A tab or line break between two addresses splits them as a blank would.
    return c == ' ' || IsControlCharacter(CodePage1252Character(c));
}

// Missing Assignments without the all-students report option goes only to students with a
// missing assignment; every other kind to every student.
bool IsReportOfKindDue(int student, int view)
{
    bool allStudents = (gReportOptions & REPORT_ALL_MISSING_STUDENTS) != 0;
    return view != VIEW_MISSING_ASSIGNMENTS || allStudents || CountMissingAssignments(student) != 0;
}

const char* EmailErrorReason(int code)
{
    // Codes without a case give null, and MakeEmailErrorText writes the number instead.
    switch (code) {
    case QUEL_ERR_SOCKET:
    case QUEL_ERR_SERVER_REJECTED:
        return "the connection failed.";
    case QUEL_ERR_NETWORK:
        return "the connection reset.";
    case QUEL_ERR_COMMAND_FAILED:
        return "the command was rejected by the server.";
    // The mail library keeps the password off a connection that is not encrypted when the
    // server offers only logins that would send it as it is.
    case QUEL_ERR_NOT_SUPPORTED:
        return "the server needs a secure connection for a login. Check \"SMTP server "
               "requires TLS or SSL secure connection\" in Edit Email Server.";
    // A user name is set, and the server offers no login at all: many offer theirs only on a
    // secure connection.
    case QUEL_ERR_LOGIN_NOT_OFFERED:
        return "the server offers no login on this connection. Leave the SMTP username blank "
               "in Edit Email Server, or check \"SMTP server requires TLS or SSL secure "
               "connection\".";
    case QUEL_ERR_NO_COMMON_LOGIN:
        return "the server offers no login method that this program supports.";
    case QUEL_ERR_NO_RECIPIENTS:
        return "there is no recipient field.";
    case QUEL_ERR_TIMEOUT:
        return "the connection timed out.";
    case QUEL_ERR_HOST_NOT_FOUND:
        return "the server address is invalid.";
    default:
        return nullptr;
    }
}

}  // namespace

const ReportEmailKind* FindReportEmailKind(int view)
{
    for (const ReportEmailKind& kind : KINDS) {
        if (kind.view == view)
            return &kind;
    }
    return nullptr;
}

bool HoldsEmailAddress(const char* field)
{
    // Looks only for one character that is not a separator; whether the text is a usable address
    // is not checked here. " \t" holds none, " a" holds one.
    for (const char* p = field; *p != 0; p++) {
        if (!IsAddressSeparator(static_cast<unsigned char>(*p)))
            return true;
    }
    return false;
}

bool HasEmailAddress(int student)
{
    return HoldsEmailAddress(gStudentEmails[student].recipients) ||
           HoldsEmailAddress(gStudentEmails[student].blindCopies);
}

bool IsReportEmailSkipped(int student, int view)
{
    return !HasEmailAddress(student) || !IsReportOfKindDue(student, view);
}

bool IsReportDueWithoutAddress(int student, int view)
{
    const StudentEmail& email = gStudentEmails[student];
    // True when a field is not empty yet holds only separators, such as recipients " \r\n". The
    // student is then skipped like one with no address, but can still be named.
    return (email.recipients[0] != 0 || email.blindCopies[0] != 0) && !HasEmailAddress(student) &&
           IsReportOfKindDue(student, view);
}

int WriteReportEmailBody(OwnerWindow window, int student, int view)
{
    // Resets the buffer so each student's body starts empty instead of following the previous one.
    gEmailBuffer[0] = 0;
    gEmailBufferFill = 0;
    // Returns 1 at the first write that does not fit; the rest of the document is not written.
    return WriteTexts(window, {"\r\n", "<html>\r\n", "<head>\r\n\r\n",
                               "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=",
                               REPORT_EMAIL_CHARSET, "\">\r\n\r\n", REPORT_EMBEDDED_STYLE,
                               "\r\n\r\n</head>\r\n\r\n", "<body bgcolor=white>\r\n\r\n"}) ||
           WriteStudentReportBody(window, student, view) ||
           WriteTexts(window, {"</body>\r\n\r\n", "</html>\r\n\r\n"});
}

void MakeStudentFirstLastName(int student, char* name, size_t size)
{
    // Each part's buffer is as large as the whole stored name, so neither part can be longer.
    char first[sizeof gStudents[0].name];
    char last[sizeof gStudents[0].name];
    GetFirstName(gStudents[student].name, first, sizeof first);
    GetLastName(gStudents[student].name, last, sizeof last);
    snprintf(name, size, "%s %s", first, last);
}

void MakeReportSubject(const ReportEmailKind& kind, int student, char* subject, size_t size)
{
    // Twice the name size holds both parts, each at most one less than that size, plus the blank
    // and the terminator.
    char name[2 * sizeof gStudents[0].name];
    MakeStudentFirstLastName(student, name, sizeof name);
    snprintf(subject, size, "%s%s", kind.subjectPrefix, name);
}

void MakeEmailErrorText(const char* action, int code, char* text, size_t size)
{
    const char* reason = EmailErrorReason(code);
    // Action "sending" with a timeout gives "An error was reported while sending: the connection
    // timed out."; an unknown code 42 gives "…: error number 42".
    if (reason != nullptr)
        snprintf(text, size, "An error was reported while %s: %s", action, reason);
    else
        snprintf(text, size, "An error was reported while %s: error number %i", action, code);
}

std::string MakeStoppedRunText(const char* studentName, int sent)
{
    // For "Ann Lee" with sent 3: "Sending stopped at Ann Lee. 3 reports had been sent; Ann Lee and
    // the students after Ann Lee in the class have not been mailed." The leading blank line sets
    // it apart from the failure message.
    std::string count = sent == 0   ? std::string("No report had been sent")
                        : sent == 1 ? std::string("1 report had been sent")
                                    : std::to_string(sent) + " reports had been sent";
    return std::string("\n\nSending stopped at ") + studentName + ". " + count + "; " +
           studentName + " and the students after " + studentName +
           " in the class have not been mailed.";
}

void WidenCodePage1252(const char* text, char16_t* wide, size_t size)
{
    Widen(text, wide, size, false);
}

void WidenHeaderText(const char* text, char16_t* wide, size_t size)
{
    Widen(text, wide, size, true);
}

std::vector<std::string> SplitAddressField(const char* field)
{
    std::vector<std::string> addresses;
    const char* p = field;
    while (*p != 0) {
        // Skips separators, then takes the run up to the next one: " a@x\tb@y " gives "a@x" and
        // "b@y". The p > start test keeps trailing separators from adding an empty address.
        while (*p != 0 && IsAddressSeparator(static_cast<unsigned char>(*p)))
            p++;
        const char* start = p;
        while (*p != 0 && !IsAddressSeparator(static_cast<unsigned char>(*p)))
            p++;
        if (p > start)
            addresses.emplace_back(start, p);
    }
    return addresses;
}

std::string NarrowAddress(const char16_t* address)
{
    std::string narrow;
    for (const char16_t* p = address; *p != 0; p++)
        narrow += *p < 0x80 ? static_cast<char>(*p) : '?';
    return narrow;
}

std::string MakeUnusedAddressesText(const std::vector<UnusedAddresses>& students)
{
    std::string text = "Some email addresses were refused, are not valid email addresses, or are "
                       "missing. Students marked \"not sent\" did not get their report.\n";
    for (const UnusedAddresses& unused : students) {
        char name[2 * sizeof gStudents[0].name];
        MakeStudentFirstLastName(unused.student, name, sizeof name);
        text += std::string("\n") + name + (unused.sent ? ": " : " (not sent): ");
        // Reset for each student, so his list starts without a comma; refused addresses come
        // before the invalid ones.
        const char* separator = "";
        auto list = [&](const std::vector<std::string>& addresses, const char* verdict) {
            for (const std::string& address : addresses) {
                text += separator + address + verdict;
                separator = ", ";
            }
        };
        list(unused.refused, " refused");
        list(unused.invalid, " not valid");
        // Both lists empty means the student's fields held no address at all.
        if (unused.refused.empty() && unused.invalid.empty())
            text += "no email address";
    }
    return text;
}
