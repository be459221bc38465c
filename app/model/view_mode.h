// The view the main window shows. It lives with the class model because opening and
// starting classes resets it, and the class file reader keeps quiet while the multiple-class
// report loads many classes in a row.
#pragma once

#include <cstdint>

enum ViewMode : int32_t {
    VIEW_GRADEBOOK = 0,
    VIEW_ATTENDANCE = 1,
    VIEW_SEATING_CHART = 2,
    VIEW_CLASS_GRADES = 3,
    VIEW_CLASS_SUMMARY = 4,
    VIEW_ATTENDANCE_TOTALS = 5,
    VIEW_ATTENDANCE_SUMMARY = 6,
    VIEW_STUDENT_SCORES = 7,
    VIEW_STUDENT_SUMMARY = 8,
    VIEW_STUDENT_ATTENDANCE = 9,
    VIEW_ASSIGNMENT_SCORES = 10,
    VIEW_MISSING_ASSIGNMENTS = 11,
    VIEW_MULTIPLE_CLASS_REPORT = 12
};

extern ViewMode gViewMode;

// Views 3 to 12 show report pages.
inline bool IsReportView(ViewMode view)
{
    return view >= VIEW_CLASS_GRADES && view <= VIEW_MULTIPLE_CLASS_REPORT;
}
