// The school year's day-slot tables when the year's first day moves: non-school days and
// attendance are indexed by days since the first term's start, so a new start shifts them to
// keep every mark on its calendar day.
#pragma once

#include "app/model/class_tables.h"

// Shifts gNonSchoolDays and every student's gAttendance row from a year starting at oldStart
// to one starting at newStart (both at noon). Slots that the shift frees are cleared (no
// non-school day, no attendance mark); marks shifted past either end of the 360 slots are lost.
void ShiftDaySlotData(Date1904 oldStart, Date1904 newStart);
