#include "app/model/calendar.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "app/model/text_utils.h"

uint32_t gDateOrder;
uint32_t gLongDateOrder;
char gDateSeparator[4] = "/";
uint32_t gYearStartWeekday;
uint32_t gDayColumns[MAX_SCHOOL_DAYS];
uint32_t gDayColumnCount;
uint32_t gDayColumnOfDay[MAX_SCHOOL_DAYS];
uint32_t gAttendanceTallies[MAX_STUDENTS][MAX_TERMS][MAX_ATTENDANCE_CODES];

const char gMonthNames[12][32] = {"January", "February", "March",     "April",
                                  "May",     "June",     "July",      "August",
                                  "September", "October", "November", "December"};
const char gWeekdayNames[7][32] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                   "Thursday", "Friday", "Saturday"};

namespace {

const uint32_t SECONDS_PER_HOUR = 3600;
const int64_t LAST_DATE1904 = 0xFFFFFFFFLL;

// Default school year: 252 days of terms, two-week breaks, terms ending on a Friday.
const uint32_t SCHOOL_YEAR_SECONDS = 252 * SECONDS_PER_DAY;
const uint32_t BREAK_SECONDS = 14 * SECONDS_PER_DAY;
const uint32_t TERM_END_BEFORE_NEXT = 3 * SECONDS_PER_DAY;

// Numbers typed into a date stop growing here: far past any day, month or year, and far
// from overflowing.
const uint32_t NUMBER_CAP = 1000000;

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (month == 2 && IsLeapYear(year)) ? 29 : DAYS[month - 1];
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (month 1-12).
constexpr int64_t DaysFromCivil(int64_t year, int month, int day)
{
    year -= month <= 2;
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    int64_t yearOfEra = year - era * 400;
    int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The date of a day number from 1970-01-01 (inverse of DaysFromCivil).
void CivilFromDays(int64_t days, int* year, int* month, int* day)
{
    days += 719468;
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t dayOfEra = days - era * 146097;
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    *day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    *month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    *year = static_cast<int>(yearOfEra + era * 400 + (*month <= 2));
}

constexpr int64_t EPOCH_1904_DAYS = DaysFromCivil(1904, 1, 1);
const int EPOCH_1904_WEEKDAY = 5;   // 1904-01-01 was a Friday

bool IsValidTime(const CalendarTime& time)
{
    return time.month >= 1 && time.month <= 12 && time.day >= 1 &&
           time.day <= DaysInMonth(time.year, time.month) && time.hour < 24 &&
           time.minute < 60 && time.second < 60 && time.milliseconds < 1000;
}

// Weekday of a date, Monday 0 to Sunday 6.
int WeekdayFromMonday(Date1904 date)
{
    CalendarTime time;
    Date1904ToSystemTime(date, &time);
    return (time.dayOfWeek + 6) % 7;
}

Date1904 DateOfDaySlot(uint32_t slot)
{
    return gTermDates[0].start + slot * SECONDS_PER_DAY;
}

// Whether a day counts for attendance totals: a school day whose weekday is a class day.
bool IsClassDay(uint32_t slot)
{
    return gNonSchoolDays[slot] != 1 && gSchoolWeek[WeekdayFromMonday(DateOfDaySlot(slot))];
}

bool BreakFollowsTerm(int layout, int term)
{
    switch (layout) {
    case LAYOUT_ONE_TERM:
    case LAYOUT_SEMESTERS:
        return true;
    case LAYOUT_TRIMESTERS:
    case LAYOUT_QUARTERS:
        return term == 1 || term == 2;
    case LAYOUT_SIX_TERMS:
        return term == 2 || term == 4;
    default:
        return false;
    }
}

bool IsDateSeparator(char c)
{
    return c == '/' || c == '-' || c == '.';
}

// Reads decimal digits at text[*pos] on; false when there are none.
bool ReadNumber(const char* text, size_t* pos, uint32_t* number)
{
    size_t start = *pos;
    uint32_t value = 0;
    while (IsDigitChar(static_cast<unsigned char>(text[*pos]))) {
        if (value < NUMBER_CAP)
            value = value * 10 + static_cast<uint32_t>(text[*pos] - '0');
        (*pos)++;
    }
    *number = value;
    return *pos > start;
}

// A school year as days since 1904-01-01, first and last day included.
struct SchoolYearDays {
    int64_t first;
    int64_t last;
};

int64_t DayOf(Date1904 date)
{
    return date / SECONDS_PER_DAY;
}

// The school year a new class made today has, with the terms of the given layout.
SchoolYearDays DefaultSchoolYear(int lastTerm)
{
    TermDates dates[MAX_TERMS] = {};
    SetDefaultTermDates(lastTerm, dates);
    return {DayOf(dates[0].start), DayOf(dates[lastTerm].end)};
}

// The school year of the open class: its first term's start to its last term's end. A class
// whose terms are not set has the school year a new class made today would have.
SchoolYearDays ClassSchoolYear()
{
    int lastTerm = gClassHeader.lastTermIndex;
    Date1904 start = gTermDates[0].start;
    Date1904 end = gTermDates[lastTerm].end;
    if (start == 0 || end < start)
        return DefaultSchoolYear(lastTerm);
    return {DayOf(start), DayOf(end)};
}

// Term dates are typed where the class's school year is set: what it held before (last
// year's, when a class is carried into a new year) is no guide, the year a new class made
// today would have is. The whole of it, whatever the layout: a class of one term may run
// through the year, though a new one is given only half of it.
SchoolYearDays TermDateSchoolYear()
{
    return DefaultSchoolYear(LAYOUT_SEMESTERS);
}

// The year of a month and day typed without one: the year that puts the date inside the
// class's school year, else the one that puts it nearest to it; of two years equally near,
// the one nearer today, and of those the later. A day the month lacks in a year (February 29)
// counts as the day after the month's end, so the year is chosen as for its neighbours and the
// date is then refused where that year lacks it.
int YearOfMonthDay(uint32_t month, uint32_t day, const SchoolYearDays& school)
{
    int64_t today = DayOf(GetToday());
    int firstYear, lastYear, unusedMonth, unusedDay;
    CivilFromDays(EPOCH_1904_DAYS + school.first, &firstYear, &unusedMonth, &unusedDay);
    CivilFromDays(EPOCH_1904_DAYS + school.last, &lastYear, &unusedMonth, &unusedDay);
    int best = firstYear;
    int64_t bestDistance = INT64_MAX, bestFromToday = INT64_MAX;
    for (int year = firstYear - 1; year <= lastYear + 1; year++) {
        int64_t date = DaysFromCivil(year, static_cast<int>(month), static_cast<int>(day)) -
                       EPOCH_1904_DAYS;
        int64_t distance = date < school.first  ? school.first - date
                           : date > school.last ? date - school.last
                                                : 0;
        int64_t fromToday = date < today ? today - date : date - today;
        if (distance < bestDistance ||
            (distance == bestDistance && fromToday <= bestFromToday)) {
            best = year;
            bestDistance = distance;
            bestFromToday = fromToday;
        }
    }
    return best;
}

// The steps of ParseDate; 0 for text that is no date. A date without a year takes the year
// that puts it in or nearest to the school year schoolYear gives.
Date1904 ParseDateText(const char* text, SchoolYearDays (*schoolYear)())
{
    size_t pos = 0;
    uint32_t first;
    if (!ReadNumber(text, &pos, &first))
        return 0;
    // One number alone is no date.
    if (text[pos] == 0 || text[pos + 1] == 0 || !IsDateSeparator(text[pos]))
        return 0;
    pos++;
    uint32_t second;
    ReadNumber(text, &pos, &second);
    uint32_t third = 0;
    if (text[pos] != 0 && text[pos + 1] != 0) {
        if (!IsDateSeparator(text[pos]))
            return 0;
        pos++;
        ReadNumber(text, &pos, &third);
    }

    uint32_t year, month, day;
    switch (gDateOrder) {
    case 0:
        month = first, day = second, year = third;
        break;
    case 1:
        day = first, month = second, year = third;
        break;
    case 2:
        if (third != 0)
            year = first, month = second, day = third;
        else
            month = first, day = second, year = 0;
        break;
    default:
        return 0;
    }

    if (day < 1 || day > 31 || month < 1 || month > 12)
        return 0;
    CalendarTime today;
    GetLocalDateAtNoon(&today);
    if (year == 0)
        year = static_cast<uint32_t>(YearOfMonthDay(month, day, schoolYear()));
    else if (year < 100)
        year += today.year / 100 * 100;
    if (year > 0xFFFF)
        return 0;

    CalendarTime typed = {};
    typed.year = static_cast<uint16_t>(year);
    typed.month = static_cast<uint16_t>(month);
    typed.day = static_cast<uint16_t>(day);
    typed.hour = 12;
    Date1904 date;
    SystemTimeToDate1904(typed, &date);
    CalendarTime back;
    Date1904ToSystemTime(date, &back);
    if (back.year != year || back.month != month || back.day != day)
        return 0;
    if (text[pos] != 0)
        return 0;
    return date;
}

}  // namespace

bool GetTermDaySlots(int term, uint32_t* first, uint32_t* last)
{
    // Term dates come from class files too, so a term reaching past the year must not index
    // past the day tables, and one ending before the year starts has no days.
    Date1904 yearStart = gTermDates[0].start;
    if (gTermDates[term].end < yearStart) {
        *first = *last = 0;
        return false;
    }
    *first = (gTermDates[term].start - yearStart) / SECONDS_PER_DAY;
    *last = (gTermDates[term].end - yearStart) / SECONDS_PER_DAY;
    if (*last >= MAX_SCHOOL_DAYS)
        *last = MAX_SCHOOL_DAYS - 1;
    return *first <= *last;
}

void ReadLocaleDateSettings()
{
    Platform& platform = CurrentPlatform();
    char text[8];
    if (platform.GetLocaleDateText(LOCALE_SHORT_DATE_ORDER, text, sizeof text) && text[0] != 0)
        gDateOrder = static_cast<uint32_t>(text[0] - '0');
    if (platform.GetLocaleDateText(LOCALE_LONG_DATE_ORDER, text, sizeof text) && text[0] != 0)
        gLongDateOrder = static_cast<uint32_t>(text[0] - '0');
    char separator[sizeof gDateSeparator];
    if (platform.GetLocaleDateText(LOCALE_DATE_SEPARATOR, separator, sizeof separator))
        CopyStringSafe(gDateSeparator, separator);
}

void GetLocalDateAtNoon(CalendarTime* time)
{
    CurrentPlatform().GetLocalClock(time);
    time->hour = 12;
    time->minute = 0;
    time->second = 0;
    time->milliseconds = 0;
}

int MondayFirstWeekday(Date1904 date)
{
    CalendarTime time;
    Date1904ToSystemTime(date, &time);
    return time.dayOfWeek == 0 ? 6 : time.dayOfWeek - 1;
}

Date1904 SystemTimeToDate1904(const CalendarTime& time, Date1904* date)
{
    *date = 0;
    if (!IsValidTime(time))
        return 0;
    int64_t days = DaysFromCivil(time.year, time.month, time.day) - EPOCH_1904_DAYS;
    int64_t seconds = days * SECONDS_PER_DAY + time.hour * int64_t(SECONDS_PER_HOUR) +
                      time.minute * 60 + time.second;
    if (seconds < 0 || seconds > LAST_DATE1904)
        return 0;
    *date = static_cast<Date1904>(seconds);
    return *date;
}

void Date1904ToSystemTime(Date1904 date, CalendarTime* time)
{
    uint32_t days = date / SECONDS_PER_DAY;
    uint32_t seconds = date % SECONDS_PER_DAY;
    int year, month, day;
    CivilFromDays(EPOCH_1904_DAYS + days, &year, &month, &day);
    time->year = static_cast<uint16_t>(year);
    time->month = static_cast<uint16_t>(month);
    time->day = static_cast<uint16_t>(day);
    time->dayOfWeek = static_cast<uint16_t>((days + EPOCH_1904_WEEKDAY) % 7);
    time->hour = static_cast<uint16_t>(seconds / SECONDS_PER_HOUR);
    time->minute = static_cast<uint16_t>(seconds % SECONDS_PER_HOUR / 60);
    time->second = static_cast<uint16_t>(seconds % 60);
    time->milliseconds = 0;
}

Date1904 GetToday()
{
    CalendarTime today;
    GetLocalDateAtNoon(&today);
    Date1904 date;
    return SystemTimeToDate1904(today, &date);
}

Date1904 GetNow()
{
    CalendarTime now;
    CurrentPlatform().GetLocalClock(&now);
    Date1904 date;
    return SystemTimeToDate1904(now, &date);
}

void FormatDate(Date1904 date, char* text, size_t size)
{
    CalendarTime time;
    Date1904ToSystemTime(date, &time);
    const char* sep = gDateSeparator;
    switch (gDateOrder) {
    case 0:
        snprintf(text, size, "%i%s%i%s%i", time.month, sep, time.day, sep, time.year);
        break;
    case 1:
        snprintf(text, size, "%i%s%i%s%i", time.day, sep, time.month, sep, time.year);
        break;
    case 2:
        snprintf(text, size, "%i%s%i%s%i", time.year, sep, time.month, sep, time.day);
        break;
    default:
        break;
    }
}

void FormatMonthDay(Date1904 date, char* text, size_t size)
{
    CalendarTime time;
    Date1904ToSystemTime(date, &time);
    if (gDateOrder == 1)
        snprintf(text, size, "%i%s%i", time.day, gDateSeparator, time.month);
    else
        snprintf(text, size, "%i%s%i", time.month, gDateSeparator, time.day);
}

void FormatLongDate(const CalendarTime& time, char* text, size_t size)
{
    if (time.month < 1 || time.month > 12)
        return;
    const char* month = gMonthNames[time.month - 1];
    switch (gLongDateOrder) {
    case 0:
        snprintf(text, size, "%s %i, %i", month, time.day, time.year);
        break;
    case 1:
        snprintf(text, size, "%i %s %i", time.day, month, time.year);
        break;
    case 2:
        snprintf(text, size, "%i %s %i", time.year, month, time.day);
        break;
    default:
        break;
    }
}

Date1904 ParseDate(const char* text, Date1904* date)
{
    *date = ParseDateText(text, ClassSchoolYear);
    return *date;
}

Date1904 ParseTermDate(const char* text, Date1904* date)
{
    *date = ParseDateText(text, TermDateSchoolYear);
    return *date;
}

void SetDefaultTermDates(int layout, TermDates dates[MAX_TERMS])
{
    assert(IsTermIndex(layout));
    CalendarTime today;
    GetLocalDateAtNoon(&today);

    // The school year starts on the Tuesday after the first Monday of September.
    CalendarTime september = {};
    september.year = static_cast<uint16_t>(today.month >= 7 ? today.year : today.year - 1);
    september.month = 9;
    september.day = 1;
    september.hour = 12;
    Date1904 firstOfSeptember;
    SystemTimeToDate1904(september, &firstOfSeptember);
    Date1904ToSystemTime(firstOfSeptember, &september);
    int startDay = 10 - september.dayOfWeek;
    if (startDay > 8)
        startDay -= 7;
    Date1904 yearStart = firstOfSeptember + (startDay - 1) * SECONDS_PER_DAY;

    // One term is laid out as two halves of the year.
    int terms = layout == LAYOUT_ONE_TERM ? 2 : layout + 1;
    uint32_t termLength = SCHOOL_YEAR_SECONDS / terms;
    Date1904 cursor = yearStart - SECONDS_PER_DAY;
    for (int t = 0; t < terms; t++) {
        dates[t].start = cursor;
        cursor += termLength;
        if (BreakFollowsTerm(layout, t))
            cursor += BREAK_SECONDS;
        dates[t].end = cursor - TERM_END_BEFORE_NEXT;
    }
    dates[0].start += SECONDS_PER_DAY;

    // A one-term class set up in spring covers the second half of the year.
    if (layout == LAYOUT_ONE_TERM && today.month >= 2 && today.month <= 7)
        dates[0] = dates[1];
}

void BuildTermDayColumns()
{
    gDayColumnCount = 0;
    uint32_t first, last;
    if (!GetTermDaySlots(CurrentTerm(), &first, &last))
        return;
    bool hideNonSchoolDays = (gClassHeader.displayFlags & DISPLAY_HIDE_NONCLASS_DAYS) != 0;
    uint32_t column = 0;
    for (uint32_t d = first; d <= last; d++) {
        gDayColumnOfDay[d] = column;
        bool hidden = hideNonSchoolDays && gNonSchoolDays[d] == 1;
        if (!hidden && gSchoolWeek[(d + gYearStartWeekday) % 7])
            gDayColumns[column++] = d;
    }
    gDayColumnCount = column;
}

bool IsWeekBoundary(uint32_t column)
{
    if (CountClassDaysPerWeek() == 1)
        return IsMonthBoundary(column);
    if (column + 1 >= gDayColumnCount)
        return false;
    return (gDayColumns[column] + gYearStartWeekday) / 7 !=
           (gDayColumns[column + 1] + gYearStartWeekday) / 7;
}

bool IsMonthBoundary(uint32_t column)
{
    if (column + 1 >= gDayColumnCount)
        return false;
    CalendarTime left, right;
    Date1904ToSystemTime(DateOfDaySlot(gDayColumns[column]), &left);
    Date1904ToSystemTime(DateOfDaySlot(gDayColumns[column + 1]), &right);
    return left.month != right.month;
}

int CountClassDaysPerWeek()
{
    int count = 0;
    for (int i = 0; i < 7; i++) {
        if (gSchoolWeek[i])
            count++;
    }
    return count;
}

int CountClassDaysBeforeTermStart()
{
    CalendarTime start;
    Date1904ToSystemTime(gTermDates[CurrentTerm()].start, &start);
    int weekday = start.dayOfWeek - 1;   // Monday 0, Sunday -1
    int lastClassDay = -1;
    for (int i = 0; i < 7; i++) {
        if (gSchoolWeek[i])
            lastClassDay = i;
    }
    if (weekday > lastClassDay || weekday < 1)
        return 0;
    int count = 0;
    for (int i = 0; i < weekday; i++) {
        if (gSchoolWeek[i])
            count++;
    }
    return count;
}

int CountClassDaysToTermEnd()
{
    CalendarTime end;
    Date1904ToSystemTime(gTermDates[CurrentTerm()].end, &end);
    int weekday = end.dayOfWeek - 1;   // Monday 0, Sunday -1
    int count = 0;
    for (int i = 0; i <= weekday; i++) {
        if (gSchoolWeek[i])
            count++;
    }
    return count;
}

int FindTermHoldingToday()
{
    Date1904 today = GetToday();
    int lastTerm = LastTermIndex();
    for (int t = 0; t <= lastTerm; t++) {
        if (today <= uint64_t(gTermDates[t].end) + SECONDS_PER_DAY - 1)
            return t;
    }
    return -1;
}

int FindTermOfToday()
{
    return MaxInt(FindTermHoldingToday(), 0);
}

namespace {

// The days of a term that count for attendance: its day slots that are class days.
struct TermClassDays {
    uint32_t first = 0, last = 0;
    bool hasDays = false;
    bool counts[MAX_SCHOOL_DAYS] = {};

    explicit TermClassDays(int term)
    {
        hasDays = GetTermDaySlots(term, &first, &last);
        for (uint32_t d = first; hasDays && d <= last; d++)
            counts[d] = IsClassDay(d);
    }
};

void StoreAttendanceTotals(int student, int term, const TermClassDays& days)
{
    int absences = 0, tardies = 0;
    for (uint32_t d = days.first; days.hasDays && d <= days.last; d++) {
        uint8_t code = gAttendance[student][d];
        // 0xFF is no code; other values past the table come only from a damaged file.
        if (!days.counts[d] || code >= MAX_ATTENDANCE_CODES)
            continue;
        const AttendanceCode& entry = gAttendanceCodes[code];
        if (entry.text[0] == 0)
            continue;
        if (entry.kind == ATTENDANCE_ABSENCE)
            absences += entry.amount;
        else if (entry.kind == ATTENDANCE_TARDY)
            tardies += entry.amount;
    }
    gStudents[student].absences[term] = static_cast<uint16_t>(absences);
    gStudents[student].tardies[term] = static_cast<uint16_t>(tardies);
}

}  // namespace

void ComputeAttendanceTotals()
{
    int lastTerm = LastTermIndex();
    for (int t = 0; t <= lastTerm; t++) {
        TermClassDays days(t);
        for (int s = 0; s < MAX_STUDENTS; s++)
            StoreAttendanceTotals(s, t, days);
    }
}

void ComputeStudentAttendanceTotals(int student, int term)
{
    assert(student >= 0 && student < MAX_STUDENTS && IsTermIndex(term));
    StoreAttendanceTotals(student, term, TermClassDays(term));
}

void TallyAttendanceCodes()
{
    int lastTerm = LastTermIndex();
    for (int s = 0; s < MAX_STUDENTS; s++) {
        for (int t = 0; t <= lastTerm; t++)
            memset(gAttendanceTallies[s][t], 0, sizeof gAttendanceTallies[s][t]);
    }
    for (int t = 0; t <= lastTerm; t++) {
        uint32_t first, last;
        if (!GetTermDaySlots(t, &first, &last))
            continue;
        for (int s = 0; s < MAX_STUDENTS; s++) {
            for (uint32_t d = first; d <= last; d++) {
                uint8_t code = gAttendance[s][d];
                if (gNonSchoolDays[d] != 1 && code < MAX_ATTENDANCE_CODES)
                    gAttendanceTallies[s][t][code]++;
            }
        }
    }
}
