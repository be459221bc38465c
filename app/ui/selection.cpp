/*
 * Holds the grid's selection and drag state and the two clipboard format ids, and clears the
 * selection with a repaint.
 */
#include "app/ui/selection.h"

#include "app/ui/grid_paint.h"

int32_t gSelectedStudent = -1;
int32_t gSelectedAssignment = -1;
int32_t gDropTargetRow = -1;
int32_t gDropTargetColumn = -1;
UINT gStudentClipboardFormat;
UINT gAssignmentClipboardFormat;

void RegisterClipboardFormats()
{
    gStudentClipboardFormat = RegisterClipboardFormatA("Tallowbrook Student");
    gAssignmentClipboardFormat = RegisterClipboardFormatA("Tallowbrook Assignment");
}

void ClearRowColumnSelection(HWND window)
{
    // Each index is reset before its row or column is invalidated, so the repaint draws it
    // unselected.
    if (gSelectedStudent >= 0) {
        int row = gSelectedStudent;
        gSelectedStudent = -1;
        InvalidateGridRow(window, row);
    }
    if (gSelectedAssignment >= 0) {
        int column = gSelectedAssignment;
        gSelectedAssignment = -1;
        InvalidateGridColumn(window, column);
    }
}
