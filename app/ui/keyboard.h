// Keys that reach the main window while no cell editor has the focus: leaving the selection,
// scrolling, deleting the selected row or column, and opening the next empty place to type.
#pragma once

#include <windows.h>

#include <cstdint>

void HandleKeyDown(HWND window, WPARAM key);
void HandleKeyUp(HWND window, WPARAM key);

// Enter: a new assignment in the gradebook, today's attendance in the attendance grid; with
// Shift held, a new student in either.
void JumpToNextEntry(HWND window);
void EditFirstEmptyStudent(HWND window);
void EditFirstEmptyAssignment(HWND window);
void EditTodaysAttendance(HWND window);
void DeleteSelectionKey(HWND window);

// 1 from a Shift key-down to its key-up in the main window.
extern uint32_t gShiftDown;

// Whether Shift is down now. Read from the key state, not from gShiftDown: a Shift released
// while a dialog or another window had the focus never brings its key-up here.
bool IsShiftHeld();
