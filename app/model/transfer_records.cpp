#include "app/model/transfer_records.h"

#include <cstring>

StudentTransferRecord gStudentTransfer;
AssignmentTransferRecord gAssignmentTransfer;

namespace {

// The row cut last: its record, the class it was cut from and the student as that class
// kept it.
struct CutStudent {
    bool kept;
    uint32_t classGeneration;
    StudentTransferRecord record;
    Student student;
};
CutStudent gCutStudent;

// Copies a text field up to its terminator, cut to the destination's field.
template <size_t N, size_t M>
void CopyText(char (&to)[N], const char (&from)[M])
{
    size_t length = strnlen(from, M);
    if (length > N - 1)
        length = N - 1;
    memcpy(to, from, length);
    to[length] = 0;
}

// A text that fills its field without a terminator is cut to the field.
template <size_t N>
void TerminateText(char (&text)[N])
{
    text[N - 1] = 0;
}

// Footnote marks and attendance codes index tables of eight entries; 0xFF is none.
static_assert(MAX_FOOTNOTES == MAX_ATTENDANCE_CODES, "one bound for both indexes");

bool IsCodeIndex(uint8_t value)
{
    return value < MAX_FOOTNOTES || value == 0xFF;
}

template <size_t N>
bool AllCodeIndexes(const uint8_t (&values)[N])
{
    for (uint8_t value : values) {
        if (!IsCodeIndex(value))
            return false;
    }
    return true;
}

// Whether a record holds anything of a student but his name, as StudentSlotHoldsData asks
// of a slot; its texts are terminated first.
bool RecordHoldsData(const StudentTransferRecord& r)
{
    if (r.id[0] != 0 || r.recipients[0] != 0 || r.blindCopies[0] != 0)
        return true;
    for (int t = 0; t < MAX_TERMS; t++) {
        if (r.comments[t][0] != 0)
            return true;
        for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
            if (static_cast<ScoreValue>(r.scores[t][a]) != SCORE_EMPTY ||
                r.footnoteMarks[t][a] != FOOTNOTE_NONE)
                return true;
        }
    }
    for (uint8_t code : r.attendance) {
        if (code != ATTENDANCE_NONE)
            return true;
    }
    return false;
}

// The record's seat when it lies in the chart and nobody sits there; any negative row or
// column names no seat.
bool TakeRecordSeat(int s)
{
    int row = gStudentTransfer.seatRow;
    int column = gStudentTransfer.seatColumn;
    if (row < 0 || column < 0 || row >= SeatRowsInUse() || column >= SeatColumnsInUse())
        return false;
    int16_t& seat = gSeatingChart.seat[row][column];
    if (seat != SEAT_EMPTY)
        return false;
    seat = static_cast<int16_t>(s);
    return true;
}

}  // namespace

void PackStudentRecord(int s)
{
    StudentTransferRecord& r = gStudentTransfer;
    memset(&r, 0, sizeof r);
    CopyText(r.id, gStudents[s].id);
    CopyText(r.name, gStudents[s].name);
    CopyText(r.recipients, gStudentEmails[s].recipients);
    CopyText(r.blindCopies, gStudentEmails[s].blindCopies);
    for (int t = 0; t < MAX_TERMS; t++) {
        CopyText(r.comments[t], gStudentComments[s][t]);
        for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
            r.footnoteMarks[t][a] = gScoreFootnotes[s][t][a];
            r.scores[t][a] = static_cast<int16_t>(gScores[s][t][a]);
        }
    }
    int row, column;
    FindSeatOfStudent(s, &row, &column);
    r.seatRow = row;
    r.seatColumn = column;
    memcpy(r.attendance, gAttendance[s], sizeof r.attendance);
}

void UnpackStudentRecord(int s)
{
    const StudentTransferRecord& r = gStudentTransfer;
    ClearStudentSlot(s);
    CopyText(gStudents[s].id, r.id);
    CopyText(gStudents[s].name, r.name);
    CopyText(gStudentEmails[s].recipients, r.recipients);
    CopyText(gStudentEmails[s].blindCopies, r.blindCopies);
    for (int t = 0; t < MAX_TERMS; t++) {
        CopyText(gStudentComments[s][t], r.comments[t]);
        for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
            gScoreFootnotes[s][t][a] = r.footnoteMarks[t][a];
            gScores[s][t][a] = static_cast<ScoreValue>(r.scores[t][a]);
        }
    }
    memcpy(gAttendance[s], r.attendance, sizeof r.attendance);
    if (!TakeRecordSeat(s))
        SeatInFirstEmptySeat(s);
}

void KeepCutStudent(int s)
{
    gCutStudent.kept = true;
    gCutStudent.classGeneration = gClassGeneration;
    gCutStudent.record = gStudentTransfer;
    gCutStudent.student = gStudents[s];
}

void ForgetCutStudent()
{
    gCutStudent.kept = false;
}

void GiveBackCutStudent(int s)
{
    const CutStudent& cut = gCutStudent;
    if (!cut.kept || cut.classGeneration != gClassGeneration ||
        memcmp(&cut.record, &gStudentTransfer, sizeof cut.record) != 0)
        return;
    // Caches and totals come with it; the recount after the paste computes them again.
    gStudents[s] = cut.student;
}

void PackAssignmentRecord(int a)
{
    AssignmentTransferRecord& r = gAssignmentTransfer;
    int t = CurrentTerm();
    const Assignment& assignment = gAssignments[t][a];
    memset(&r, 0, sizeof r);
    CopyText(r.name, assignment.name);
    r.category = assignment.category;
    r.pointsPossible = assignment.pointsPossible;
    for (int s = 0; s < MAX_STUDENTS; s++) {
        r.scores[s] = static_cast<int16_t>(gScores[s][t][a]);
        r.footnoteMarks[s] = gScoreFootnotes[s][t][a];
    }
    r.date = gAssignmentDates[t][a];
}

void UnpackAssignmentRecord(int a)
{
    const AssignmentTransferRecord& r = gAssignmentTransfer;
    int t = CurrentTerm();
    Assignment& assignment = gAssignments[t][a];
    CopyText(assignment.name, r.name);
    assignment.category = static_cast<uint16_t>(r.category);
    assignment.pointsPossible = static_cast<uint16_t>(r.pointsPossible);
    gAssignmentDates[t][a] = r.date;
    for (int s = 0; s < MAX_STUDENTS; s++) {
        gScores[s][t][a] = static_cast<ScoreValue>(r.scores[s]);
        gScoreFootnotes[s][t][a] = r.footnoteMarks[s];
    }
}

bool TakeStudentRecord(const uint8_t* block, size_t size)
{
    StudentTransferRecord r;
    if (block == nullptr || size < sizeof r)
        return false;
    memcpy(&r, block, sizeof r);
    for (const auto& marks : r.footnoteMarks) {
        if (!AllCodeIndexes(marks))
            return false;
    }
    if (!AllCodeIndexes(r.attendance))
        return false;
    TerminateText(r.id);
    TerminateText(r.name);
    TerminateText(r.recipients);
    TerminateText(r.blindCopies);
    for (auto& comment : r.comments)
        TerminateText(comment);
    // A program that keeps a student whose name was cleared puts him there without one: he is
    // pasted as a student, under the stand-in name, not past the class's list, which no file
    // keeps.
    if (r.name[0] == 0 && RecordHoldsData(r))
        MakeStandInName(r.id, r.name);
    gStudentTransfer = r;
    return true;
}

bool TakeAssignmentRecord(const uint8_t* block, size_t size)
{
    AssignmentTransferRecord r;
    if (block == nullptr || size < sizeof r)
        return false;
    memcpy(&r, block, sizeof r);
    if (r.category < 0 || r.category >= MAX_CATEGORIES || r.pointsPossible < 0 ||
        r.pointsPossible > MAX_TRANSFER_POINTS || !AllCodeIndexes(r.footnoteMarks))
        return false;
    TerminateText(r.name);
    gAssignmentTransfer = r;
    return true;
}
