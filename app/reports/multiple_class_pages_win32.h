// The multiple-class report (view 12) page by page from the merged records (Windows tree
// only): for each merged student a page of his grades, attendance and missing assignments,
// then, as the report's switches ask, a page of his scored assignments and one of the
// subjects' comments, all of the report's term.
#pragma once

#include <windows.h>

// Page page: merged student page / CountMergedStudentPages, and his page of that number.
// Nothing without merged students.
void PaintMultipleClassReportPage(HDC dc, const RECT& clip, int page, int left, int top);
