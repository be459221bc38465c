/*
 * Builds complete HTML 4.01 documents around the report bodies that report_html writes through the
 * export writer. WriteDocumentStart and WriteDocumentEnd frame a body, and WriteDocumentEnd also
 * finishes the export file, so the file must be opened before the start is written and the end
 * must come last. WriteReportHtmlFile opens gExportPath and writes the current view's report with
 * the student's name line. WriteStudentWebPage and CreateStudentPageFile put a student's page in
 * gExportPath's folder, under a name that MakeStudentPageName makes from the page salt, the
 * student's name and the student's ID. Each function returns 0 when written and 1 after a failure.
 */
#include "app/exchange/report_file.h"

#include <cassert>
#include <cstdint>
#include <cstring>

#include "app/exchange/export_platform.h"
#include "app/exchange/export_writer.h"
#include "app/exchange/page_names.h"
#include "app/exchange/report_html.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"

char gExportPath[EXPORT_PATH_SIZE];
char gExportFileTitle[EXPORT_FILE_TITLE_SIZE];

const char STYLE_SHEET_LINK[] = "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">";

const char REPORT_EMBEDDED_STYLE[] =
    "<style type=\"text/css\">\r\n"
    "   body {font-family: \"Verdana\", \"Arial\", \"Helvetica\", sans-serif; "
    "font-size: small}\r\n"
    "   th   {color: #000000; background-color:#EEEEEE}\r\n"
    "</style>";

namespace {

// The system's code for a file name that is too long.
const uint32_t ERROR_NAME_TOO_LONG = 206;

const char DOCUMENT_TYPE[] = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                             "\"http://www.w3.org/TR/html4/loose.dtd\">\r\n\r\n";
// Declares the document's bytes as ISO-8859-1 and asks search engines neither to index the page
// nor to follow its links.
const char META_TAGS[] =
    "<meta name=\"robots\" content=\"noindex,nofollow\">\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\r\n\r\n";

// Where the file name starts in a path: after its last folder separator or drive colon.
size_t FileNameStart(const char* path)
{
    // The result is the length of the drive and folder prefix, separator included: "C:\dir\a.htm"
    // gives 7, the index of "a". A path with no separator gives 0, so the whole path is the name.
    size_t start = 0;
    for (size_t i = 0; path[i] != 0; i++) {
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':')
            start = i + 1;
    }
    return start;
}

// The title reads "Progress Report (" followed by the date and ")". The || chain stops at the
// first failure, so WriteDocumentEnd, which also finishes the export file, runs only when the
// start and the body were written.
int WriteReportDocument(OwnerWindow window, int student, const char* date)
{
    char title[96];
    CopyStringSafe(title, "Progress Report (");
    AppendStringSafe(title, date);
    AppendStringSafe(title, ")");
    return WriteDocumentStart(window, title, REPORT_EMBEDDED_STYLE) ||
           WriteStudentReportBody(window, student, gViewMode) || WriteDocumentEnd(window);
}

// The page name of a student, empty for one without a page. 1 when it failed (shown).
int StudentPageName(OwnerWindow window, int student, char* pageName, size_t size)
{
    // Uses whatever gStudentPageSalt holds, so each caller draws a salt first when it is still
    // empty.
    return MakeStudentPageName(window, gStudentPageSalt, gStudents[student].name,
                               gStudents[student].id, pageName, size);
}

}  // namespace

int WriteDocumentStart(OwnerWindow window, const char* title, const char* style)
{
    return WriteTexts(window, {DOCUMENT_TYPE, "<html>\r\n", "<head>\r\n\r\n", "<title>\r\n", title,
                               "\r\n</title>\r\n\r\n", META_TAGS, style, "\r\n\r\n</head>\r\n\r\n",
                               "<body bgcolor=white>\r\n\r\n"});
}

int WriteDocumentEnd(OwnerWindow window)
{
    // Because of the ||, FinishExportFile is skipped when the closing tags cannot be written.
    return WriteTexts(window, {"</body>\r\n\r\n", "</html>\r\n\r\n"}) || FinishExportFile(window);
}


int WriteStudentReportBody(OwnerWindow window, int student, int view)
{
    switch (view) {
    case VIEW_STUDENT_SCORES:
        return WriteProgressReportHtml(window, student);
    case VIEW_STUDENT_SUMMARY:
        return WriteProgressSummaryHtml(window, student);
    case VIEW_STUDENT_ATTENDANCE:
        return WriteAttendanceReportHtml(window, student);
    case VIEW_MISSING_ASSIGNMENTS:
        return WriteMissingAssignmentsHtml(window, student);
    default:
        return 0;
    }
}

int WriteReportHtmlFile(OwnerWindow window, int student)
{
    assert(student >= 0 && student < MAX_STUDENTS);
    CalendarTime today;
    GetLocalDateAtNoon(&today);
    char date[64] = "";
    FormatLongDate(today, date, sizeof date);
    // Copies the file-name part before the file is opened: "C:\dir\a.htm" gives "a.htm".
    CopyStringSafe(gExportFileTitle, gExportPath + FileNameStart(gExportPath));
    if (OpenExportFile(window, gExportPath))
        return 1;
    // Set only for this one document, so the heading gets the name line. It is reset even after a
    // failure, so later writes leave the name out.
    gIncludeStudentName = 1;
    int failed = WriteReportDocument(window, student, date);
    gIncludeStudentName = 0;
    return failed;
}

int WriteStudentWebPage(OwnerWindow window, int student)
{
    assert(student >= 0 && student < MAX_STUDENTS);
    // A student without an ID code gets no page, and this is not a failure.
    if (gStudents[student].id[0] == 0)
        return 0;
    char pageName[STUDENT_PAGE_NAME_SIZE];
    // The salt is drawn only when none exists yet, and the || makes sure the page name is computed
    // only once a salt is there.
    if ((gStudentPageSalt[0] == 0 && NewStudentPageSalt(window)) ||
        StudentPageName(window, student, pageName, sizeof pageName)) {
        CurrentExportPlatform().ShowArrowCursor();
        return 1;
    }
    // An empty page name means no page for this student, which counts as success.
    if (pageName[0] == 0)
        return 0;
    // CreateStudentPageFile computes the page name again before opening the file. WriteDocumentEnd
    // closes the file at the end of the chain.
    if (CreateStudentPageFile(window, student) ||
        WriteDocumentStart(window, "Progress Report", STYLE_SHEET_LINK) ||
        WriteProgressReportHtml(window, student) || WriteDocumentEnd(window)) {
        CurrentExportPlatform().ShowArrowCursor();
        return 1;
    }
    return 0;
}

int CreateStudentPageFile(OwnerWindow window, int student)
{
    assert(student >= 0 && student < MAX_STUDENTS);
    if (gStudentPageSalt[0] == 0 && NewStudentPageSalt(window))
        return 1;
    char pageName[STUDENT_PAGE_NAME_SIZE];
    // An empty name returns 1 here without any message.
    if (StudentPageName(window, student, pageName, sizeof pageName) || pageName[0] == 0)
        return 1;
    char path[EXPORT_PATH_SIZE];
    size_t folder = FileNameStart(gExportPath);
    // The test is >= because the terminating zero also needs a byte: a 250-byte folder prefix with
    // a 9-character name uses 259 bytes plus the zero, which exactly fills the 260 bytes.
    if (folder + strlen(pageName) >= sizeof path) {
        ShowExportError(window, ERROR_NAME_TOO_LONG);
        return 1;
    }
    // Copies the drive and folder prefix, then the page name together with its terminator, so the
    // path always ends properly.
    memcpy(path, gExportPath, folder);
    memcpy(path + folder, pageName, strlen(pageName) + 1);
    return OpenExportFile(window, path);
}
