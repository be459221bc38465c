// The school year's days: the terms of a layout laid between the year's first and last day,
// and the day-slot tables when the year's first day moves: non-school days and attendance are
// indexed by days since the first term's start, so a new start shifts them to keep every mark
// on its calendar day.
#pragma once

#include <cstdint>

#include "app/model/class_tables.h"

// The terms of layout (a last term index) laid between first and last (both at noon): the
// first term starts on first, the last ends on last, each term ends the day before the next
// starts, and the terms are of nearly equal length with every later one starting on a Monday.
// A year too short for every term to have two days gets the default dates of the layout.
// Entries after the layout's last term are left as they are.
void SpreadTermDates(int layout, Date1904 first, Date1904 last, TermDates dates[MAX_TERMS]);

// Shifts gNonSchoolDays and every student's gAttendance row from a year starting at oldStart
// to one starting at newStart (both at noon). Slots that the shift frees are cleared (no
// non-school day, no attendance mark); marks shifted past either end of the 360 slots are lost.
void ShiftDaySlotData(Date1904 oldStart, Date1904 newStart);

// The attendance marks that ShiftDaySlotData(oldStart, newStart) would lose.
uint32_t CountAttendanceMarksShiftedOut(Date1904 oldStart, Date1904 newStart);
