// The fuzz entry of the clipboard records: any bytes taken as a student block and as an
// assignment block, as a paste takes them from the clipboard. What is taken is pasted into a
// small class, which must then hold only what a class can carry; anything else aborts.
#include "app/model/transfer_records.h"
#include "tests/fuzz/class_checks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const int PASTE_ROW = 3;
const int PASTE_COLUMN = 2;

void ExpectCodeIndex(uint8_t value)
{
    if (value >= 8 && value != 0xFF)
        abort();
}

// A 6 by 6 chart with a few seated students, made once.
void PrepareClass()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    gSeatingChart.rows = 6;
    gSeatingChart.columns = 6;
    for (auto& row : gSeatingChart.seat) {
        for (int16_t& seat : row)
            seat = SEAT_EMPTY;
    }
    for (int s = 0; s < 8; s++) {
        strcpy(gStudents[s].name, "Student, Some");
        gSeatingChart.seat[s / 6][s % 6] = static_cast<int16_t>(s);
    }
}

void CheckPastedStudent(int s)
{
    ExpectStudentTextsTerminated(s);
    for (int t = 0; t < MAX_TERMS; t++) {
        for (uint8_t mark : gScoreFootnotes[s][t])
            ExpectCodeIndex(mark);
    }
    for (uint8_t code : gAttendance[s])
        ExpectCodeIndex(code);
    int seats = 0;
    for (const auto& row : gSeatingChart.seat) {
        for (int16_t seat : row) {
            if (seat < SEAT_HIDDEN || seat >= MAX_STUDENTS)
                abort();
            seats += seat == s;
        }
    }
    if (seats > 1)
        abort();
}

void CheckPastedAssignment(int a)
{
    const Assignment& assignment = gAssignments[CurrentTerm()][a];
    ExpectTerminated(assignment.name);
    if (assignment.category >= MAX_CATEGORIES)
        abort();
    for (int s = 0; s < MAX_STUDENTS; s++)
        ExpectCodeIndex(gScoreFootnotes[s][CurrentTerm()][a]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PrepareClass();
    if (TakeStudentRecord(data, size)) {
        // As a paste does: a fresh slot opened for the student, closed again afterwards.
        InsertStudentSlot(PASTE_ROW);
        UnpackStudentRecord(PASTE_ROW);
        CheckPastedStudent(PASTE_ROW);
        DeleteStudentSlot(PASTE_ROW);
    }
    if (TakeAssignmentRecord(data, size)) {
        UnpackAssignmentRecord(PASTE_COLUMN);
        CheckPastedAssignment(PASTE_COLUMN);
    }
    return 0;
}
