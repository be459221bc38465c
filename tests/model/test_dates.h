// Dates of the tests' classes, shared by the model, report and window tests.
#pragma once

#include <cstdint>

#include "app/model/calendar.h"
#include "app/model/platform.h"

// The Date1904 of a day at noon.
inline Date1904 Noon(int year, int month, int day)
{
    CalendarTime time = {};
    time.year = static_cast<uint16_t>(year);
    time.month = static_cast<uint16_t>(month);
    time.day = static_cast<uint16_t>(day);
    time.hour = 12;
    Date1904 date;
    return SystemTimeToDate1904(time, &date);
}
