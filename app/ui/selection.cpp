#include "app/ui/selection.h"

int32_t gSelectedStudent = -1;
int32_t gSelectedAssignment = -1;
int32_t gDropTargetRow = -1;
int32_t gDropTargetColumn = -1;
UINT gStudentClipboardFormat;
UINT gAssignmentClipboardFormat;
