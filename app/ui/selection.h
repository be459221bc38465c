// The selection of the grids and the drop target of a drag, and the clipboard formats of
// copied rows and columns. The mouse and clipboard routines that change them are still
// stand-ins (stand_ins.h).
#pragma once

#include <windows.h>

#include <cstdint>

// The selected student row and assignment column; -1 for none.
extern int32_t gSelectedStudent;
extern int32_t gSelectedAssignment;
extern int32_t gDropTargetRow;
extern int32_t gDropTargetColumn;

extern UINT gStudentClipboardFormat;
extern UINT gAssignmentClipboardFormat;
