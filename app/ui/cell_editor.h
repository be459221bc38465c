// The in-place cell editor's state: the fields a cell edit can be open on, how an edit ends,
// the one editor, and the date a new assignment starts with. The editor's routines are still
// stand-ins (stand_ins.h).
#pragma once

#include <windows.h>

#include <cstdint>

#include "app/model/class_tables.h"

enum CellEditKind : uint32_t {
    FIELD_STUDENT_ID = 0,
    FIELD_STUDENT_NAME = 1,
    FIELD_ASSIGNMENT_NAME = 2,
    FIELD_CATEGORY_NAME = 3,
    FIELD_POINTS_POSSIBLE = 4,
    FIELD_ASSIGNMENT_DATE = 5,
    FIELD_GRADE_OVERRIDE = 6,
    FIELD_SCORE = 7,
    FIELD_ATTENDANCE_CODE = 8,
    FIELD_SCHOOL_NAME = 9,
    FIELD_SUBJECT = 10,
    FIELD_TEACHER = 11
};

// How an edit ends.
enum EditEndAction : int32_t {
    END_CANCEL = 0,
    END_STORE = 1,
    END_MOVE_DOWN = 2,
    END_MOVE_UP = 3,
    END_MOVE_LEFT = 4,
    END_MOVE_RIGHT = 5,
    END_BEFORE_NEW_EDIT = 6
};

// The one in-place editor. An edit is open exactly while editorWindow is set; row and
// column keep their last values after it ends.
struct CellEditState {
    HWND editorWindow;
    WNDPROC previousProc;
    CellEditKind kind;
    int32_t row;       // student slot; -1 for heading and class-title fields
    int32_t column;    // assignment slot or grid column; -1 for student and title fields
    int32_t width;
    int32_t height;
};
extern CellEditState gCellEdit;

// The date a new assignment gets: today at start-up.
extern Date1904 gNewAssignmentDate;
