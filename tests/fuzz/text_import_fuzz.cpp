// The fuzz entry of the text import. The first two bytes are the choices of the Import
// dialog and of the reads, the rest is the file:
//   byte 0  bit 0 IDs, 1 names, 2 comments, 3 e-mail, 4 dates, 5 assignment names,
//           6 categories, 7 points possible
//   byte 1  bit 0 scores, 1 attendance, 2 comma-separated; bits 3 to 5 a number of bytes
//           each read of the file gives at most (0: as many as asked for); bits 6 and 7
//           the quarter shown
// Choices the dialog refuses are not imported. The file is imported into a small class,
// which must then hold only what a class can carry, no student data past the end of its list
// of students, and save to a file that reads back (class_checks.h). Only a file that holds a
// zero byte may be refused, and a refused one leaves the class unmodified.
#include "app/exchange/text_import.h"
#include "app/model/class_file.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "tests/exchange/fake_export_platform.h"
#include "tests/fuzz/class_checks.h"
#include "tests/fuzz/quiet_platform.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char IMPORT_PATH[] = "C:\\Grades\\import.txt";

FakeExportPlatform& Files()
{
    static FakeExportPlatform files;
    static bool installed = false;
    if (!installed) {
        installed = true;
        SetCurrentExportPlatform(&files);
    }
    return files;
}

bool Bit(uint8_t byte, int bit)
{
    return (byte >> bit) & 1;
}

// Four quarters, five students, the first three with IDs, and three assignments in the
// quarter shown.
void PrepareClass(int term)
{
    ResetToNewClass();
    gCurrentTerm = static_cast<int16_t>(term);
    // as the window shows a term
    CopyCategoriesFromPreviousTerm(term);
    const char* const names[] = {"Adams, Ann", "Baker, Bo", "Cruz, Cy", "Diaz, Di", "Eng, Ed"};
    for (int s = 0; s < 5; s++) {
        CopyStringSafe(gStudents[s].name, names[s]);
        if (s < 3)
            snprintf(gStudents[s].id, sizeof gStudents[s].id, "10%d", s);
    }
    const char* const assignments[] = {"Quiz 1", "Essay", "Test 1"};
    for (int a = 0; a < 3; a++) {
        CopyStringSafe(gAssignments[term][a].name, assignments[a]);
        gAssignments[term][a].pointsPossible = static_cast<uint16_t>(10 * (a + 1));
    }
}

void CheckImportedClass()
{
    if (!CheckClassTables())
        abort();
    // no row opens a slot without a name, which would end the list of students and hand
    // its ID and addresses to the next student typed there
    for (int s = CountStudents(); s < MAX_STUDENTS; s++) {
        if (gStudents[s].name[0] != 0 || gStudents[s].id[0] != 0 ||
            gStudentEmails[s].recipients[0] != 0 || gStudentEmails[s].blindCopies[0] != 0)
            abort();
    }
    for (int s = 0; s < MAX_STUDENTS; s++) {
        ExpectStudentTextsTerminated(s);
        for (int t = 0; t < MAX_TERMS; t++) {
            for (ScoreValue score : gScores[s][t]) {
                if (score == SCORE_INVALID)
                    abort();
            }
        }
    }
    for (const Assignment& assignment : gAssignments[CurrentTerm()]) {
        ExpectTerminated(assignment.name);
        if (assignment.pointsPossible > 1000)
            abort();
    }
    for (const Category& category : gCategorySets[CurrentTerm()].categories)
        ExpectTerminated(category.name);
    for (const AttendanceCode& code : gAttendanceCodes)
        ExpectTerminated(code.text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    UseQuietPlatform();
    const uint8_t first = data[0];
    const uint8_t second = data[1];
    const ImportChoices choices = {Bit(first, 0), Bit(first, 1),  Bit(first, 2), Bit(first, 3),
                                   Bit(first, 4), Bit(first, 5),  Bit(first, 6), Bit(first, 7),
                                   Bit(second, 0), Bit(second, 1)};
    if (FindImportConflict(choices) != nullptr)
        return 0;
    gImportStudentIds = choices.studentIds;
    gImportStudentNames = choices.studentNames;
    gImportComments = choices.comments;
    gImportEmail = choices.email;
    gImportDates = choices.dates;
    gImportAssignmentNames = choices.assignmentNames;
    gImportCategories = choices.categories;
    gImportPoints = choices.points;
    gImportScores = choices.scores;
    gImportAttendance = choices.attendance;
    gImportFormat = Bit(second, 2) ? IMPORT_COMMA_SEPARATED : IMPORT_TAB_DELIMITED;

    FakeExportPlatform& files = Files();
    files.Reset();
    files.readChunk = (second >> 3) & 7;
    files.files[IMPORT_PATH].bytes.assign(reinterpret_cast<const char*>(data) + 2, size - 2);
    CopyStringSafe(gImportPath, IMPORT_PATH);

    PrepareClass(second >> 6);
    gClassModified = 0;
    // only a file holding a zero byte may be refused, and then whole
    if (ImportTextFile(nullptr) != 0 &&
        (memchr(data + 2, 0, size - 2) == nullptr || gClassModified != 0))
        abort();
    CheckImportedClass();
    ExpectSavedClassReadsBack();
    return 0;
}
