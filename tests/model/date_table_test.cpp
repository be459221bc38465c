// Date conversions and ParseDate against Python's datetime, for every day the 32-bit seconds
// can hold and for the day numbers around them that are no date.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/model/calendar.h"
#include "app/model/text_utils.h"
#include "tests/model/date_table.h"
#include "tests/model/model_test.h"

namespace {

// The largest count a 32-bit Date1904 can hold. Days whose noon lies past it have no date here.
const int64_t LAST_DATE1904 = 0xFFFFFFFFLL;

// Collects mismatches, reporting the first few in full.
class Mismatches {
public:
    void Add(const std::string& what)
    {
        // Every mismatch is counted, but only the first 20 become failures. A broken conversion
        // over tens of thousands of days then shows a few samples, while the final count check
        // still fails.
        if (count_++ < 20)
            ADD_FAILURE() << what;
    }
    int count() const { return count_; }

private:
    int count_ = 0;
};

// An unpadded label for failure messages. 32 bytes hold any uint16 year with its month and day.
std::string DayName(const DateCase& c)
{
    char text[32];
    snprintf(text, sizeof text, "%d-%d-%d", c.year, c.month, c.day);
    return text;
}

Date1904 ExpectedNoon(const DateCase& c)
{
    // What the conversions should give: the table's noon when it is in 0..2^32-1, and 0 for days
    // that do not exist or lie past the range. Since noon of the first day is 43200, 0 stands for
    // "no date" in every test here.
    return (c.noon >= 0 && c.noon <= LAST_DATE1904) ? static_cast<Date1904>(c.noon) : 0;
}

TEST(DateTableTest, CoversEveryDayOfThe32BitRange)
{
    size_t days = 0;
    // A day counts when its start, noon less 43200 seconds, is still in range. This takes in the
    // last day, whose noon lies past the limit.
    for (size_t i = 0; i < kDateCaseCount; i++)
        days += kDateCases[i].noon >= 0 && kDateCases[i].noon - 43200 <= LAST_DATE1904;
    // 1904-01-01 to 2040-02-06: 49,711 days.
    EXPECT_EQ(days, 49711u);
}

TEST_F(ModelTest, NoonOfEveryDayConvertsBothWays)
{
    Mismatches mismatches;
    for (size_t i = 0; i < kDateCaseCount; i++) {
        const DateCase& c = kDateCases[i];
        CalendarTime time = {};
        time.year = c.year;
        time.month = c.month;
        time.day = c.day;
        time.hour = 12;
        time.dayOfWeek = 6;   // ignored by the conversion
        // `out` starts at 1, so a path that returns without writing it is caught, even where 0 is
        // expected.
        Date1904 out = 1;
        Date1904 date = SystemTimeToDate1904(time, &out);
        if (date != ExpectedNoon(c) || out != date)
            mismatches.Add(DayName(c) + " at noon gave " + std::to_string(date));
        // Days with no date have nothing to convert back.
        if (ExpectedNoon(c) == 0)
            continue;
        CalendarTime back;
        // Converting back must give noon exactly, with zero minutes, seconds and milliseconds, and
        // the table's weekday, which the forward conversion was fed wrongly.
        Date1904ToSystemTime(date, &back);
        if (back.year != c.year || back.month != c.month || back.day != c.day ||
            back.hour != 12 || back.minute != 0 || back.second != 0 ||
            back.milliseconds != 0 || back.dayOfWeek != c.weekday)
            mismatches.Add(DayName(c) + " came back as " + DateText(date) + " weekday " +
                           std::to_string(back.dayOfWeek));
    }
    EXPECT_EQ(mismatches.count(), 0);
}

TEST_F(ModelTest, ParseDateOfEveryDayInEveryOrder)
{
    // Typed in a year where no four-digit year is changed.
    TestPlatform().SetNow(2026, 10, 14);
    Mismatches mismatches;
    for (uint32_t order = 0; order < 3; order++) {
        // Orders 0, 1 and 2 get month/day/year, day.month.year and year-month-day text, each
        // written with the separator its branch uses.
        gDateOrder = order;
        for (size_t i = 0; i < kDateCaseCount; i++) {
            const DateCase& c = kDateCases[i];
            char text[32];
            if (order == 0)
                snprintf(text, sizeof text, "%d/%d/%d", c.month, c.day, c.year);
            else if (order == 1)
                snprintf(text, sizeof text, "%d.%d.%d", c.day, c.month, c.year);
            else
                snprintf(text, sizeof text, "%d-%d-%d", c.year, c.month, c.day);
            Date1904 date;
            // ParseDate's return value is the date itself. It must be 0 for text that names no
            // day, or a day out of range.
            if (ParseDate(text, &date) != ExpectedNoon(c))
                mismatches.Add(std::string("\"") + text + "\" in order " +
                               std::to_string(order) + " gave " + DateText(date));
        }
    }
    EXPECT_EQ(mismatches.count(), 0);
}

TEST_F(ModelTest, FormatDateOfEveryDayParsesBack)
{
    TestPlatform().SetNow(2026, 10, 14);
    const char* separators[3] = {"/", ".", "-"};
    Mismatches mismatches;
    for (uint32_t order = 0; order < 3; order++) {
        gDateOrder = order;
        // Each order uses its own separator, so the formatted text can be compared with a
        // hand-built one.
        CopyStringSafe(gDateSeparator, separators[order]);
        for (size_t i = 0; i < kDateCaseCount; i++) {
            const DateCase& c = kDateCases[i];
            Date1904 noon = ExpectedNoon(c);
            if (noon == 0)
                continue;
            char expected[32], text[32];
            // The rows are indexed by gDateOrder and hold the fields in the order that text prints
            // them, unpadded.
            int parts[3][3] = {{c.month, c.day, c.year}, {c.day, c.month, c.year},
                               {c.year, c.month, c.day}};
            const int* p = parts[order];
            snprintf(expected, sizeof expected, "%d%s%d%s%d", p[0], separators[order], p[1],
                     separators[order], p[2]);
            FormatDate(noon, text, sizeof text);
            Date1904 parsed;
            // Both must hold: the exact text, and a parse of it that returns the same noon.
            if (std::string(text) != expected || ParseDate(text, &parsed) != noon)
                mismatches.Add(DayName(c) + " formatted as \"" + text + "\"");
        }
    }
    EXPECT_EQ(mismatches.count(), 0);
}

TEST(DateConversionTest, TimesOfDayTruncateToSeconds)
{
    Mismatches mismatches;
    for (size_t i = 0; i < kTimeCaseCount; i++) {
        const TimeCase& c = kTimeCases[i];
        // The initializer's third field (0 here) is the day of week. Milliseconds of 999 on every
        // case show that they are dropped, not rounded up to the next second.
        CalendarTime time = {c.year, c.month, 0, c.day, c.hour, c.minute, c.second, 999};
        Date1904 date;
        // Table times outside the 32-bit range carry -1 and must give 0.
        Date1904 expected = c.seconds >= 0 ? static_cast<Date1904>(c.seconds) : 0;
        if (SystemTimeToDate1904(time, &date) != expected)
            mismatches.Add(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                           std::to_string(c.day) + " " + std::to_string(c.hour) + ":" +
                           std::to_string(c.minute) + ":" + std::to_string(c.second) +
                           " gave " + std::to_string(date));
    }
    EXPECT_EQ(mismatches.count(), 0);
}

TEST(DateConversionTest, SecondsToCalendarFields)
{
    Mismatches mismatches;
    for (size_t i = 0; i < kSecondsCaseCount; i++) {
        const SecondsCase& c = kSecondsCases[i];
        CalendarTime time;
        // Every table count must give the full calendar fields, the weekday included, with
        // milliseconds 0.
        Date1904ToSystemTime(c.seconds, &time);
        if (time.year != c.year || time.month != c.month || time.day != c.day ||
            time.hour != c.hour || time.minute != c.minute || time.second != c.second ||
            time.dayOfWeek != c.weekday || time.milliseconds != 0)
            mismatches.Add(std::to_string(c.seconds) + " gave " + DateText(c.seconds));
    }
    EXPECT_EQ(mismatches.count(), 0);
}

TEST(DateConversionTest, FieldsThatAreNoTimeGiveZero)
{
    struct Case {
        uint16_t year, month, day, hour, minute, second, milliseconds;
    } cases[] = {
        {2004, 2, 30, 12, 0, 0, 0}, {2004, 1, 1, 24, 0, 0, 0}, {2004, 1, 1, 12, 60, 0, 0},
        {2004, 1, 1, 12, 0, 60, 0}, {2004, 1, 1, 12, 0, 0, 1000}, {2004, 0, 1, 12, 0, 0, 0},
        {65535, 12, 31, 23, 59, 59, 999},
    };
    for (const Case& c : cases) {
        CalendarTime time = {c.year, c.month, 0, c.day, c.hour, c.minute, c.second,
                             c.milliseconds};
        // The 7 shows that a refused time also writes 0 to the out value.
        Date1904 date = 7;
        EXPECT_EQ(SystemTimeToDate1904(time, &date), 0u) << c.year << "-" << c.month << "-"
                                                          << c.day << " " << c.hour;
        EXPECT_EQ(date, 0u);
    }
}

}  // namespace
