// Gradebook Options, Scores page (SCORES: the eight special scores a teacher types in score
// cells and what each counts as) and Attendance page (ATTENDANCE: the eight attendance codes
// and how attendance enters the grade).
#pragma once

#include <windows.h>

INT_PTR CALLBACK ScoresDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AttendanceDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
