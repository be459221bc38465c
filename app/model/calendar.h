// Dates of a class: Date1904 and its conversions, date text in the user's order, the default
// term dates, the day columns of the attendance grid and the attendance totals and tallies.
// A day slot of the school year is (date - first term's start) / 86,400, slots 0 to 359.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/model/class_tables.h"
#include "app/model/platform.h"

const uint32_t SECONDS_PER_DAY = 86400;

// The user's date settings: short and long date order (0 month/day/year, 1 day/month/year,
// 2 year/month/day) and the date separator ("/" until the locale is read).
extern uint32_t gDateOrder;
extern uint32_t gLongDateOrder;
extern char gDateSeparator[4];

// Weekday of day slot 0, Monday 0 to Sunday 6; day slot d falls on (d + it) mod 7.
extern uint32_t gYearStartWeekday;

// The attendance grid's columns for the current term: the day slot of each column
// (gDayColumnCount of them), and for each day slot of the term the column where it stands,
// or for a day not shown the next shown column.
extern uint32_t gDayColumns[MAX_SCHOOL_DAYS];
extern uint32_t gDayColumnCount;
extern uint32_t gDayColumnOfDay[MAX_SCHOOL_DAYS];

// Per student, term and attendance code the number of days marked with that code.
extern uint32_t gAttendanceTallies[MAX_STUDENTS][MAX_TERMS][MAX_ATTENDANCE_CODES];

// English month names (January first) and weekday names (Sunday first).
extern const char gMonthNames[12][32];
extern const char gWeekdayNames[7][32];

void ReadLocaleDateSettings();

void GetLocalDateAtNoon(CalendarTime* time);

// The Date1904 of the calendar fields (day of week and milliseconds ignored), stored in
// *date and returned; 0 for fields that are no real time or lie outside the 32-bit range.
Date1904 SystemTimeToDate1904(const CalendarTime& time, Date1904* date);

// Calendar fields of a Date1904, day of week included (milliseconds 0).
void Date1904ToSystemTime(Date1904 date, CalendarTime* time);
// The weekday of a date as the school week counts it, Monday 0 to Sunday 6.
int MondayFirstWeekday(Date1904 date);

Date1904 GetToday();   // today at noon
Date1904 GetNow();     // the local time as it stands

// Date text in the user's orders; text holds size bytes with the terminator. An order other
// than 0, 1 or 2 leaves the text untouched.
void FormatDate(Date1904 date, char* text, size_t size);
void FormatMonthDay(Date1904 date, char* text, size_t size);
void FormatLongDate(const CalendarTime& time, char* text, size_t size);

// Typed date text to a Date1904 at noon, stored in *date and returned; 0 when the text is no
// date. A date typed without a year lies in the open class's school year, or nearest to it.
Date1904 ParseDate(const char* text, Date1904* date);
// ParseDate for the term dates of the School Year page: a date typed without a year lies in
// the school year a new class made today would have, or nearest to it.
Date1904 ParseTermDate(const char* text, Date1904* date);

// The default dates of the terms of a layout (last term index), from today's date.
void SetDefaultTermDates(int layout, TermDates dates[MAX_TERMS]);

void BuildTermDayColumns();
bool IsWeekBoundary(uint32_t column);
bool IsMonthBoundary(uint32_t column);
int CountClassDaysPerWeek();
int CountClassDaysBeforeTermStart();
int CountClassDaysToTermEnd();
// The first term that ends today or later: 0 when today is past every term, and -1 then from
// FindTermHoldingToday.
int FindTermOfToday();
int FindTermHoldingToday();

// The day slots a term covers (unsigned, as day slots are), cut to the school year's slots;
// false when none.
bool GetTermDaySlots(int term, uint32_t* first, uint32_t* last);

void ComputeAttendanceTotals();
// The same for one student in one term.
void ComputeStudentAttendanceTotals(int student, int term);
void TallyAttendanceCodes();
