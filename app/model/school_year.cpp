#include "app/model/school_year.h"

#include <cstdint>
#include <cstring>

#include "app/model/calendar.h"

namespace {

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

}  // namespace

void ShiftDaySlotData(Date1904 oldStart, Date1904 newStart)
{
    int64_t days = (int64_t(oldStart) - int64_t(newStart)) / SECONDS_PER_DAY;
    if (days == 0)
        return;
    ShiftRow(gNonSchoolDays, days, 0);
    for (int s = 0; s < MAX_STUDENTS; s++)
        ShiftRow(gAttendance[s], days, ATTENDANCE_NONE);
}
