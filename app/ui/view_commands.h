// The menu commands that re-order the class, fill in student IDs, change what the grid shows,
// switch the current term, the view and the zoom, and open the user's guide. Each begins as
// every command does: the selection cleared and the open cell edit ended, stopping there when
// its text is refused.
#pragma once

#include <windows.h>

// Edit > Sort: the class re-ordered in place. A sort cannot be undone: the undo step is
// emptied.
void SortStudentsById(HWND window);
void SortStudentsByName(HWND window);
void SortStudentsByGrade(HWND window);
void SortAssignmentsByDate(HWND window);
void SortAssignmentsByName(HWND window);
void SortAssignmentsByCategory(HWND window);

// Edit > Generate Random IDs, after the teacher's confirmation.
void GenerateRandomIds(HWND window);

// Gradebook > Show ID, Show Name, Show Name and ID, and Hide (Show) Non-Class Days.
void ShowIdColumn(HWND window);
void ShowNameColumn(HWND window);
void ShowNameAndIdColumns(HWND window);
void ToggleHideNonClassDays(HWND window);

// Gradebook > the terms (0 to 5). In the multiple-class report only the term that report
// shows changes.
void SelectTerm(HWND window, int term);
// The last term the term commands reach: in the multiple-class report that of the report's
// term layout, which the class it read last may not have; elsewhere the class's.
int LastSelectableTerm();

// Reports > the views (0 to 11).
void SetViewMode(HWND window, int view);

// Reports > Zoom: ZOOM_SMALL, ZOOM_MEDIUM or ZOOM_LARGE.
void SetZoomLevel(HWND window, int zoom);

// Help > Users Guide: "Users Guide.pdf" beside the program, opened by the shell.
void OpenUsersGuide(HWND window);

// After a class is opened and after Gradebook Options changed the term layout: offers to move
// to the term that holds today, when there is one and it is not the current term.
void OfferMoveToTodaysTerm(HWND window);
