/*
 * Writes the upload file into the open export file. It is an uploadfile element with the format,
 * then, for each student with an ID, a report element holding the header, the progress report HTML
 * and the trailer. Writes are chained with ||, so the first failure stops the rest, and a failed
 * file is abandoned rather than finished.
 */
#include "app/exchange/calvex_upload_file.h"

#include <cstring>
#include <string>

#include "app/exchange/export_writer.h"
#include "app/exchange/report_html.h"
#include "app/model/class_tables.h"
#include "app/model/sorting.h"

const char CALVEX_UPLOAD_FORMAT[] = "es_rpt_01";

namespace {

// A field as the class holds it: a full field has no terminator.
template <size_t N>
std::string Field(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

}  // namespace

int WriteCalvexReportHeader(OwnerWindow window, int student)
{
    std::string name = Field(gStudents[student].name);
    // One byte more than the field, since a full name field has no terminator.
    char firstName[sizeof gStudents[student].name + 1];
    char lastName[sizeof gStudents[student].name + 1];
    GetFirstName(name.c_str(), firstName, sizeof firstName);
    GetLastName(name.c_str(), lastName, sizeof lastName);
    // The portal takes the values as they stand: the contents that follow are HTML already.
    return WriteTexts(window, {"<report>\r\n", "<title>Progress Report</title>\r\n",
                               "<classid>", Field(gExportSettings.classId).c_str(),
                               "</classid>\r\n", "\r\n<firstname>", firstName,
                               "</firstname>\r\n", "<lastname>", lastName, "</lastname>\r\n",
                               "<id>", Field(gStudents[student].id).c_str(), "</id>\r\n",
                               "<contents>\r\n\r\n"});
}

int WriteCalvexReportTrailer(OwnerWindow window)
{
    return WriteTexts(window, {"</contents>\r\n", "</report>\r\n"});
}

int WriteCalvexUploadFile(OwnerWindow window)
{
    ExportPlatform& platform = CurrentExportPlatform();
    platform.ShowWaitCursor();
    gIncludeStudentName = 0;
    gExportWriteBuffer[0] = 0;
    int failed = WriteTexts(window, {"<uploadfile>\r\n", "<format>", CALVEX_UPLOAD_FORMAT,
                                     "</format>\r\n\r\n"});
    // The roster ends at the first empty name; students without an ID are skipped below.
    for (int s = 0; !failed && s < MAX_STUDENTS && gStudents[s].name[0] != 0; s++) {
        if (gStudents[s].id[0] == 0)
            continue;
        failed = WriteCalvexReportHeader(window, s) || WriteProgressReportHtml(window, s) ||
                 WriteCalvexReportTrailer(window);
    }
    // The closing tag is written only when everything before it succeeded. The cursor is restored
    // on both paths.
    failed = failed || WriteTexts(window, {"</uploadfile>\r\n"});
    platform.ShowArrowCursor();
    if (failed) {
        AbandonExportFile();
        return 1;
    }
    return FinishExportFile(window);
}
