/*
 * Moves whole student and assignment records between the transfer buffers and the system
 * clipboard, and carries out the grid's drags through the same buffers. A copy puts the buffer
 * into a new global block on the clipboard. A paste hands the clipboard block's bytes to a take
 * routine, which checks them and fills the buffer. A dragged row or column is packed from its slot
 * into the buffer and its slot removed, unless it is copied. A fresh slot is then inserted at the
 * target and the buffer unpacked into it, and the totals that depend on it are recomputed.
 */
#include "app/ui/clipboard.h"

#include <cstring>

#include "app/model/calendar.h"
#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"
#include "app/model/transfer_records.h"
#include "app/ui/seating_chart.h"
#include "app/ui/selection.h"
#include "app/ui/undo.h"

namespace {

bool PutOnClipboard(HWND window, UINT format, const void* record, size_t size)
{
    // GMEM_MOVEABLE suits the clipboard, which owns the block once SetClipboardData succeeds; each
    // earlier failure returns the block to the heap here.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    if (block == nullptr)
        return false;
    void* bytes = GlobalLock(block);
    if (bytes == nullptr) {
        GlobalFree(block);
        return false;
    }
    // The record is copied in before the clipboard is opened, so the clipboard is held only for
    // the hand-over.
    memcpy(bytes, record, size);
    GlobalUnlock(block);
    // A block the clipboard did not take is still the program's.
    if (!OpenClipboard(window)) {
        GlobalFree(block);
        return false;
    }
    // Emptying makes this window the clipboard's owner and drops whatever was placed there before,
    // in every format.
    EmptyClipboard();
    bool placed = SetClipboardData(format, block) != nullptr;
    CloseClipboard();
    if (!placed)
        GlobalFree(block);
    return placed;
}

// The block's bytes go to take only as far as the block reaches: a block from another
// program may be shorter than the record.
bool GetFromClipboard(HWND window, UINT format, bool (*take)(const uint8_t*, size_t))
{
    if (!OpenClipboard(window))
        return false;
    bool taken = false;
    HANDLE block = GetClipboardData(format);
    if (block != nullptr) {
        const uint8_t* bytes = static_cast<const uint8_t*>(GlobalLock(block));
        if (bytes != nullptr) {
            // GlobalSize may report more than was asked for, so take receives an upper bound
            // rather than the record's exact length.
            taken = take(bytes, GlobalSize(block));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return taken;
}

}  // namespace

bool PutStudentOnClipboard(HWND window)
{
    return PutOnClipboard(window, gStudentClipboardFormat, &gStudentTransfer,
                          sizeof gStudentTransfer);
}

bool PutAssignmentOnClipboard(HWND window)
{
    return PutOnClipboard(window, gAssignmentClipboardFormat, &gAssignmentTransfer,
                          sizeof gAssignmentTransfer);
}

bool GetStudentFromClipboard(HWND window)
{
    return GetFromClipboard(window, gStudentClipboardFormat, TakeStudentRecord);
}

bool GetAssignmentFromClipboard(HWND window)
{
    return GetFromClipboard(window, gAssignmentClipboardFormat, TakeAssignmentRecord);
}

void MoveStudentRow(int from, int to, bool copy)
{
    SaveUndoMove(copy ? UNDO_COPY_STUDENT : UNDO_MOVE_STUDENT, from, to);
    PackStudentRecord(from);
    // The record leaves out what only this class knows of the student (the locked grades
    // among it); a student moved inside the class keeps all of it.
    const Student moved = gStudents[from];
    if (!copy)
        DeleteStudentSlot(from);
    InsertStudentSlot(to);
    UnpackStudentRecord(to);
    if (!copy)
        gStudents[to] = moved;
    // Seats and attendance totals follow the changed slots; only slot to's average is recomputed.
    UpdateSeatsForStudents();
    ComputeAttendanceTotals();
    RecomputeStudentAverage(to);
    gClassModified = 1;
}

int StudentDropSlot(int from, int to, bool copy)
{
    if (gStudents[from].name[0] == 0)
        return from;
    int students = CountStudents();
    // Example: with 5 students, moving slot 1 onto slot 9 gives end 4, the last place of the list
    // without him; copying it gives 5, one past the current end.
    int end = !copy && from < students ? students - 1 : students;
    return MinInt(to, end);
}

void MoveAssignmentColumn(int from, int to, bool copy)
{
    SaveUndoMove(copy ? UNDO_COPY_ASSIGNMENT : UNDO_MOVE_ASSIGNMENT, from, to);
    PackAssignmentRecord(from);
    if (!copy)
        DeleteAssignmentSlot(from);
    InsertAssignmentSlot(to);
    UnpackAssignmentRecord(to);
    gClassModified = 1;
    // Every student's grades are recomputed, not only those touched by the moved column.
    RecomputeAllGrades();
}

void SwapSeats(int row1, int column1, int row2, int column2)
{
    int16_t& first = gSeatingChart.seat[row1][column1];
    int16_t& second = gSeatingChart.seat[row2][column2];
    int16_t held = second;
    // Only the target seat's state is checked; whatever seat 1 holds moves onto seat 2.
    if (held == SEAT_HIDDEN || held == SEAT_UNAVAILABLE)
        return;
    second = first;
    first = held;
    gClassModified = 1;
}
