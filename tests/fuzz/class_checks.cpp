/*
 * Runs the checks declared in class_checks.h over the class tables left by a reader. Encode is
 * shared by the round trip, which writes the class, resets to a new class, decodes the bytes and
 * writes again. The other checks read the tables in place.
 */
#include "tests/fuzz/class_checks.h"

#include "app/model/calendar.h"
#include "app/model/class_file.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "tests/model/class_file_sink.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Writes the current class tables into memory and aborts if writing fails, so no comparison is
// made against a partial file.
std::vector<uint8_t> Encode()
{
    ClassFileSinkToMemory sink;
    if (!EncodeClassFile(&sink))
        abort();
    return sink.data;
}

}  // namespace

void ExpectStudentTextsTerminated(int s)
{
    ExpectTerminated(gStudents[s].id);
    ExpectTerminated(gStudents[s].name);
    ExpectTerminated(gStudentEmails[s].recipients);
    ExpectTerminated(gStudentEmails[s].blindCopies);
    for (int t = 0; t < MAX_TERMS; t++)
        ExpectTerminated(gStudentComments[s][t]);
}

void UseClassAsShown()
{
    RecountScoresAndGrades();
    ComputeAttendanceTotals();
    TallyAttendanceCodes();
    gYearStartWeekday = MondayFirstWeekday(gTermDates[0].start);
    BuildTermDayColumns();
    for (int s = 0; s < MAX_STUDENTS; s++) {
        // The bound is inclusive, so the last term in use is graded too.
        for (int t = 0; t <= LastTermIndex(); t++)
            GetTermGrade(t, s);
        GetSemesterGrade(0, s);
        GetSemesterGrade(1, s);
        GetYearGrade(s);
        CountMissingAssignments(s);
    }
}

void ExpectSavedClassReadsBack()
{
    const std::vector<uint8_t> written = Encode();
    // Decoding starts from a new class, so nothing of the class just written survives except what
    // the bytes carry.
    ResetToNewClass();
    if (DecodeClassFile(nullptr, written.data(), written.size()) != 0 || Encode() != written)
        abort();
}
