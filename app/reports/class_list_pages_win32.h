// What the pages of the class-list reports share (Windows tree only): the students a page
// lists below the class-list heading, and the table rows of those students one line apart,
// or "No students" in a class without any.
#pragma once

#include <windows.h>

#include <functional>

#include "app/model/view_mode.h"
#include "app/reports/report_pages.h"

// Page page of a class-list view (taken modulo its page count): the heading at the content
// origin, then, when the page lists students or the class has none, table with the page's
// students and columns (LocateClassListPage) and its top left, tableLines below the content
// top. Returns where the page stands in the report.
ClassListPage PaintClassListPage(
    HDC dc, const RECT& clip, int page, int left, int top, ViewMode view, int tableLines,
    const std::function<void(const ClassListPage& shown, int x, int y)>& table);

// The rows of the students numbered first to last (as far as there are students), each
// painted by paintRow one line below the other from rowTop; "No students" in the first row
// when there are none. Returns the y of the rule that goes a descent below the last row.
int PaintClassListRows(HDC dc, const RECT& clip, int first, int last, int x, int rowTop,
                       const std::function<void(int student, int y)>& paintRow);
