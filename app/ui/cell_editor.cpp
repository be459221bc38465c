#include "app/ui/cell_editor.h"

CellEditState gCellEdit;
Date1904 gNewAssignmentDate;
