// Date tables computed by Python's datetime at build time (tests/tools/make_date_table.py).
#pragma once

#include <cstddef>
#include <cstdint>

// A (year, month, day) triple, real or not: noon is the seconds from 1904-01-01 00:00 to
// that day at 12:00 (possibly past the 32-bit range), -1 when there is no such day; weekday
// Sunday 0, -1 when there is no such day.
struct DateCase {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    int64_t noon;
    int8_t weekday;
};

// A local time with its seconds since 1904-01-01 00:00; -1 outside 0..2^32-1.
struct TimeCase {
    uint16_t year, month, day, hour, minute, second;
    int64_t seconds;
};

// A 32-bit second count and the calendar fields it stands for (weekday Sunday 0).
struct SecondsCase {
    uint32_t seconds;
    uint16_t year, month, day, hour, minute, second, weekday;
};

extern const DateCase kDateCases[];
extern const size_t kDateCaseCount;
extern const TimeCase kTimeCases[];
extern const size_t kTimeCaseCount;
extern const SecondsCase kSecondsCases[];
extern const size_t kSecondsCaseCount;
