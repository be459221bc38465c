// The right-click menus of the views, chosen by the view and the spot: on a report page the
// printing, export and e-mail of the report of the student or assignment shown there and the
// jumps to another one's pages; in the gradebook a score's footnote, or an empty column
// filled from the recent assignments; in the seating chart today's attendance of the seated
// student, or the hiding, showing and blocking of seats. Each menu is shown at the click and
// destroyed after the choice; x and y are the click in client coordinates.
#pragma once

#include <windows.h>

// WM_RBUTTONDOWN of the main window.
void HandleRightButtonDown(HWND window, LPARAM point, WPARAM keys);

// Student Scores, Student Summary and Student Attendance (views 7 to 9).
void ShowStudentReportMenu(HWND window, int x, int y);
// Missing Assignments with one student per page (view 11).
void ShowMissingAssignmentsMenu(HWND window, int x, int y);
// Assignment Scores (view 10).
void ShowAssignmentScoresMenu(HWND window, int x, int y);
// A seat of the chart: today's attendance of its student, or the seat's availability.
void ShowSeatMenu(HWND window, int x, int y, int seatRow, int seatColumn);
void ShowSeatAvailabilityMenu(HWND window, int x, int y, int seatRow, int seatColumn);
// A score's footnote mark.
void ShowScoreCellMenu(HWND window, int x, int y, int row, int column);
// An assignment column's heading: the recent assignments to give it.
void ShowRecentAssignmentsMenu(HWND window, int x, int y, int column);
// Scrolls a report view so that page (0-based) is at the top of the window.
void JumpToReportPage(HWND window, int page);
