#include "app/model/school_year.h"

#include <cstdint>
#include <cstring>

#include "app/model/calendar.h"

namespace {

// A term boundary is moved to the nearest Monday only where every term is long enough for
// that not to take a term below two days.
const int64_t SHORTEST_SNAPPED_TERM = 8;

// Days a year moves by, from oldStart to newStart: negative when it now starts later.
int64_t ShiftDays(Date1904 oldStart, Date1904 newStart)
{
    return (int64_t(oldStart) - int64_t(newStart)) / SECONDS_PER_DAY;
}

// The slots of a shift by days that lose their data: [*first, *last) of the old slots.
void SlotsShiftedOut(int64_t days, int* first, int* last)
{
    int64_t distance = days < 0 ? -days : days;
    int lost = distance >= MAX_SCHOOL_DAYS ? MAX_SCHOOL_DAYS : static_cast<int>(distance);
    *first = days < 0 ? 0 : MAX_SCHOOL_DAYS - lost;
    *last = *first + lost;
}

// One day-slot row moved by days slots: toward slot 0 when days is negative (the year starts
// later), away from it when positive; the freed slots get empty.
void ShiftRow(uint8_t* row, int64_t days, uint8_t empty)
{
    int64_t distance = days < 0 ? -days : days;
    if (distance >= MAX_SCHOOL_DAYS) {
        memset(row, empty, MAX_SCHOOL_DAYS);
        return;
    }
    size_t moved = static_cast<size_t>(MAX_SCHOOL_DAYS - distance);
    size_t freed = static_cast<size_t>(distance);
    if (days < 0) {
        memmove(row, row + freed, moved);
        memset(row + moved, empty, freed);
    } else if (days > 0) {
        memmove(row + freed, row, moved);
        memset(row, empty, freed);
    }
}

// The Monday nearest a day (a Friday to Sunday goes forward, a Tuesday to Thursday back).
Date1904 NearestMonday(Date1904 day)
{
    int weekday = MondayFirstWeekday(day);
    if (weekday <= 3)
        return day - Date1904(weekday) * SECONDS_PER_DAY;
    return day + Date1904(7 - weekday) * SECONDS_PER_DAY;
}

}  // namespace

void SpreadTermDates(int layout, Date1904 first, Date1904 last, TermDates dates[MAX_TERMS])
{
    int terms = layout + 1;
    int64_t days = last >= first ? int64_t(last - first) / SECONDS_PER_DAY + 1 : 0;
    if (days < 2 * terms) {
        TermDates defaults[MAX_TERMS] = {};
        SetDefaultTermDates(layout, defaults);
        for (int t = 0; t < terms; t++)
            dates[t] = defaults[t];
        return;
    }
    bool snap = days >= SHORTEST_SNAPPED_TERM * terms;
    dates[0].start = first;
    for (int t = 1; t < terms; t++) {
        Date1904 start = first + Date1904(days * t / terms) * SECONDS_PER_DAY;
        dates[t].start = snap ? NearestMonday(start) : start;
        dates[t - 1].end = dates[t].start - SECONDS_PER_DAY;
    }
    dates[terms - 1].end = last;
}

void ShiftDaySlotData(Date1904 oldStart, Date1904 newStart)
{
    int64_t days = ShiftDays(oldStart, newStart);
    if (days == 0)
        return;
    ShiftRow(gNonSchoolDays, days, 0);
    for (int s = 0; s < MAX_STUDENTS; s++)
        ShiftRow(gAttendance[s], days, ATTENDANCE_NONE);
}

uint32_t CountAttendanceMarksShiftedOut(Date1904 oldStart, Date1904 newStart)
{
    int first, last;
    SlotsShiftedOut(ShiftDays(oldStart, newStart), &first, &last);
    uint32_t marks = 0;
    for (int s = 0; s < MAX_STUDENTS; s++) {
        for (int d = first; d < last; d++)
            marks += gAttendance[s][d] != ATTENDANCE_NONE ? 1 : 0;
    }
    return marks;
}
