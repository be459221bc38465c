#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "tests/model/model_test.h"

namespace {

std::string Format(Date1904 date)
{
    char text[32];
    FormatDate(date, text, sizeof text);
    return text;
}

TEST_F(ModelTest, ReadLocaleDateSettings)
{
    TestPlatform().SetLocale("1", "2", ".");
    ReadLocaleDateSettings();
    EXPECT_EQ(gDateOrder, 1u);
    EXPECT_EQ(gLongDateOrder, 2u);
    EXPECT_STREQ(gDateSeparator, ".");

    // Only the first character of an order counts.
    TestPlatform().SetLocale("2xx", "0", " - ");
    ReadLocaleDateSettings();
    EXPECT_EQ(gDateOrder, 2u);
    EXPECT_EQ(gLongDateOrder, 0u);
    EXPECT_STREQ(gDateSeparator, " - ");
}

TEST_F(ModelTest, LocaleSettingsThatCannotBeReadKeepTheirValues)
{
    TestPlatform().SetLocale(nullptr, nullptr, "abcd");   // a separator of 4 does not fit
    gDateOrder = 1;
    gLongDateOrder = 2;
    ReadLocaleDateSettings();
    EXPECT_EQ(gDateOrder, 1u);
    EXPECT_EQ(gLongDateOrder, 2u);
    EXPECT_STREQ(gDateSeparator, "/");
}

TEST_F(ModelTest, TodayAndNowFromTheLocalClock)
{
    CalendarTime noon;
    GetLocalDateAtNoon(&noon);
    EXPECT_EQ(noon.year, 2026);
    EXPECT_EQ(noon.month, 10);
    EXPECT_EQ(noon.day, 14);
    EXPECT_EQ(noon.dayOfWeek, 3);
    EXPECT_EQ(noon.hour, 12);
    EXPECT_EQ(noon.minute, 0);
    EXPECT_EQ(noon.second, 0);
    EXPECT_EQ(noon.milliseconds, 0);
    EXPECT_EQ(DateText(GetToday()), "2026-10-14 12:00:00");
    EXPECT_EQ(DateText(GetNow()), "2026-10-14 09:30:15");
}

TEST_F(ModelTest, FormatDateInEachOrder)
{
    struct Case {
        uint32_t order;
        const char* separator;
        const char* expected;
    } cases[] = {
        {0, "/", "12/5/2004"},
        {1, ".", "5.12.2004"},
        {2, "-", "2004-12-5"},
        {0, " / ", "12 / 5 / 2004"},
        {3, "/", "untouched"},
        {48, "/", "untouched"},
    };
    for (const Case& c : cases) {
        gDateOrder = c.order;
        CopyStringSafe(gDateSeparator, c.separator);
        char text[32] = "untouched";
        FormatDate(Noon(2004, 12, 5), text, sizeof text);
        EXPECT_STREQ(text, c.expected) << "order " << c.order;
    }
}

TEST_F(ModelTest, FormatDateStaysInsideItsBuffer)
{
    struct {
        char text[6];
        char guard[4];
    } out;
    memset(out.guard, 'G', sizeof out.guard);
    FormatDate(Noon(2004, 12, 25), out.text, sizeof out.text);
    EXPECT_STREQ(out.text, "12/25");
    EXPECT_EQ(memcmp(out.guard, "GGGG", 4), 0);
}

TEST_F(ModelTest, FormatMonthDayPutsTheDayFirstOnlyForDayFirstOrder)
{
    const char* expected[3] = {"12/5", "5/12", "12/5"};
    for (uint32_t order = 0; order < 3; order++) {
        gDateOrder = order;
        char text[16];
        FormatMonthDay(Noon(2004, 12, 5), text, sizeof text);
        EXPECT_STREQ(text, expected[order]) << "order " << order;
    }
}

TEST_F(ModelTest, FormatLongDateInEachOrder)
{
    CalendarTime time;
    Date1904ToSystemTime(Noon(2004, 1, 5), &time);
    const char* expected[4] = {"January 5, 2004", "5 January 2004", "2004 January 5",
                               "untouched"};
    for (uint32_t order = 0; order < 4; order++) {
        gLongDateOrder = order;
        char text[32] = "untouched";
        FormatLongDate(time, text, sizeof text);
        EXPECT_STREQ(text, expected[order]) << "order " << order;
    }
    gLongDateOrder = 0;
    Date1904ToSystemTime(Noon(2027, 9, 30), &time);
    char text[32];
    FormatLongDate(time, text, sizeof text);
    EXPECT_STREQ(text, "September 30, 2027");
}

TEST(CalendarNamesTest, EnglishMonthAndWeekdayNames)
{
    EXPECT_STREQ(gMonthNames[0], "January");
    EXPECT_STREQ(gMonthNames[11], "December");
    EXPECT_STREQ(gWeekdayNames[0], "Sunday");
    EXPECT_STREQ(gWeekdayNames[6], "Saturday");
}

struct ParseCase {
    int todayYear, todayMonth;
    uint32_t order;
    const char* text;
    int year, month, day;   // 0 when the text is no date
};

// The class is the fixture's new class of 2026-27 (8 September to 11 June); a date without
// a year lies in it (the table below tries that rule over the calendar).
TEST_F(ModelTest, ParseDateEdgeCases)
{
    const ParseCase cases[] = {
        {2026, 10, 0, "2/29/2003", 0, 0, 0},
        {2026, 10, 0, "2/29/2004", 2004, 2, 29},
        {2026, 12, 0, "1/15/2026", 2026, 1, 15},   // a typed year stands
        {2026, 10, 0, "12/5/0", 2026, 12, 5},  // a zero year is no year
        {2026, 10, 0, "12/5/04", 2004, 12, 5},
        {2026, 10, 0, "1/5/99", 2099, 1, 5},
        {2026, 10, 0, "1/5/100", 0, 0, 0},     // three digits are the year 100: out of range
        {2026, 10, 0, "12.5.2004", 2004, 12, 5},
        {2026, 10, 0, "12-5-2004", 2004, 12, 5},
        {2026, 10, 0, "12/5-2004", 2004, 12, 5},
        {2026, 10, 0, "012/005/2004", 2004, 12, 5},
        {2026, 10, 0, "12/5/2004x", 0, 0, 0},
        {2026, 10, 0, "12/5/2004/", 0, 0, 0},
        {2026, 10, 0, "12/5x", 0, 0, 0},
        {2026, 10, 0, "12/5/", 0, 0, 0},
        {2026, 10, 0, "12/5 2004", 0, 0, 0},
        {2026, 10, 0, "12 5 2004", 0, 0, 0},
        {2026, 10, 0, "13/1/2004", 0, 0, 0},
        {2026, 10, 0, "0/1/2004", 0, 0, 0},
        {2026, 10, 0, "1/0/2004", 0, 0, 0},
        {2026, 10, 0, "1/32/2004", 0, 0, 0},
        {2026, 10, 0, "4/31/2004", 0, 0, 0},
        {2026, 10, 0, "12//2004", 0, 0, 0},
        {2026, 10, 0, "5", 0, 0, 0},
        {2026, 10, 0, "5/", 0, 0, 0},
        {2026, 10, 0, "", 0, 0, 0},
        {2026, 10, 0, "/5/2004", 0, 0, 0},
        {2026, 10, 0, " 12/5/2004", 0, 0, 0},
        {2026, 10, 0, "1/1/1903", 0, 0, 0},
        {2026, 10, 0, "1/1/1904", 1904, 1, 1},
        {2026, 10, 0, "2/5/2040", 2040, 2, 5},
        {2026, 10, 0, "2/6/2040", 0, 0, 0},    // noon of that day is past the 32-bit seconds
        {2026, 10, 0, "1/1/65540", 0, 0, 0},
        {2026, 10, 0, "99999999999999999999/1/2004", 0, 0, 0},
        {2026, 10, 0, "1/1/99999999999999999999", 0, 0, 0},
        {2026, 10, 1, "5/12/2004", 2004, 12, 5},
        {2026, 10, 1, "5/12", 2026, 12, 5},
        {2026, 12, 1, "15/1", 2027, 1, 15},
        {2026, 10, 1, "12/5/2004", 2004, 5, 12},
        {2026, 10, 1, "31/4/2004", 0, 0, 0},
        {2026, 10, 2, "2004/12/5", 2004, 12, 5},
        {2026, 10, 2, "04/12/5", 2004, 12, 5},
        {2026, 10, 2, "12/5", 2026, 12, 5},    // two numbers are month and day
        {2026, 11, 2, "3/1", 2027, 3, 1},
        {2026, 10, 2, "2004/2/30", 0, 0, 0},
        {2026, 10, 3, "12/5/2004", 0, 0, 0},   // no such order
    };
    for (const ParseCase& c : cases) {
        TestPlatform().SetNow(c.todayYear, c.todayMonth, 15);
        gDateOrder = c.order;
        Date1904 out = 12345;
        Date1904 result = ParseDate(c.text, &out);
        Date1904 expected = c.year ? Noon(c.year, c.month, c.day) : 0;
        EXPECT_EQ(result, out);
        EXPECT_EQ(DateText(result), DateText(expected))
            << "\"" << c.text << "\" in order " << c.order << ", typed in " << c.todayYear
            << "-" << c.todayMonth;
        EXPECT_EQ(result, expected) << "\"" << c.text << "\"";
    }
}

// The school years a date without a year is read in.
enum SchoolYearKind {
    YEAR_2026_27,      // the four quarters of 8 September 2026 to 11 June 2027
    YEAR_2027_28,      // set up ahead: 7 September 2027 to 9 June 2028
    NEW_CLASS,         // a class made on the day the date is typed
    TERMS_NOT_SET,     // every term date 0
    GAP_OF_88_DAYS,    // 8 September 2027 to 12 June 2028: 26 July lies 44 days from both
    YEAR_2019_20,      // wholly past: 3 September 2019 to 12 June 2020
    YEAR_2031_32,      // wholly ahead: 2 September 2031 to 11 June 2032
};

struct YearlessCase {
    SchoolYearKind schoolYear;
    int todayYear, todayMonth, todayDay;
    const char* text;
    int year, month, day;   // 0 when the text is no date
};

void SetSchoolYear(SchoolYearKind kind)
{
    struct Span {
        SchoolYearKind kind;
        int startYear, startMonth, startDay, endYear, endMonth, endDay;
    };
    const Span spans[] = {
        {YEAR_2026_27, 2026, 9, 8, 2027, 6, 11},  {YEAR_2027_28, 2027, 9, 7, 2028, 6, 9},
        {GAP_OF_88_DAYS, 2027, 9, 8, 2028, 6, 12}, {YEAR_2019_20, 2019, 9, 3, 2020, 6, 12},
        {YEAR_2031_32, 2031, 9, 2, 2032, 6, 11},
    };
    ResetToNewClass();
    if (kind == TERMS_NOT_SET)
        memset(gTermDates, 0, sizeof gTermDates);
    for (const Span& span : spans) {
        if (span.kind != kind)
            continue;
        gTermDates[0].start = Noon(span.startYear, span.startMonth, span.startDay);
        gTermDates[gClassHeader.lastTermIndex].end =
            Noon(span.endYear, span.endMonth, span.endDay);
    }
}

// Each text read by parse on its day in its school year gives the date of its row.
template <size_t N>
void ExpectYearlessDates(const YearlessCase (&cases)[N],
                         Date1904 (*parse)(const char* text, Date1904* date))
{
    for (const YearlessCase& c : cases) {
        TestPlatform().SetNow(c.todayYear, c.todayMonth, c.todayDay);
        SetSchoolYear(c.schoolYear);
        Date1904 date;
        Date1904 expected = c.year ? Noon(c.year, c.month, c.day) : 0;
        EXPECT_EQ(DateText(parse(c.text, &date)), DateText(expected))
            << "\"" << c.text << "\" in school year " << c.schoolYear << ", typed on "
            << c.todayYear << "-" << c.todayMonth << "-" << c.todayDay;
        EXPECT_EQ(date, expected);
    }
}

// A date typed without its year takes the year that puts it inside the class's school year
// (its first term's start to its last term's end), else nearest to it; the day it is typed
// counts only between two years equally near. The days around 1 July and 1 January move
// nothing, for a class of the year under way and one set up for the next; a class without
// terms reads dates as a new class made that day, whose default terms start in September
// from July on and the September before until then.
TEST_F(ModelTest, ADateWithoutAYearLiesInTheClassSchoolYear)
{
    const YearlessCase cases[] = {
        // A teacher finishing last week's grades on either side of 1 July.
        {YEAR_2026_27, 2027, 6, 30, "6/25", 2027, 6, 25},
        {YEAR_2026_27, 2027, 7, 1, "6/25", 2027, 6, 25},
        {YEAR_2026_27, 2027, 7, 1, "6/30", 2027, 6, 30},   // past the end: 19 days, not 70
        {YEAR_2026_27, 2027, 6, 30, "9/8", 2026, 9, 8},
        {YEAR_2026_27, 2027, 7, 1, "9/8", 2026, 9, 8},
        {YEAR_2026_27, 2027, 6, 15, "9/8", 2026, 9, 8},
        {YEAR_2026_27, 2027, 6, 15, "12/5", 2026, 12, 5},
        // On either side of 1 January.
        {YEAR_2026_27, 2026, 12, 31, "1/15", 2027, 1, 15},
        {YEAR_2026_27, 2027, 1, 1, "1/15", 2027, 1, 15},
        {YEAR_2026_27, 2026, 12, 31, "12/5", 2026, 12, 5},
        {YEAR_2026_27, 2027, 1, 1, "12/5", 2026, 12, 5},
        {YEAR_2026_27, 2027, 3, 15, "12/5", 2026, 12, 5},
        // Typed before the school year begins.
        {YEAR_2026_27, 2026, 6, 30, "12/5", 2026, 12, 5},
        {YEAR_2026_27, 2026, 7, 1, "6/25", 2027, 6, 25},
        // February 29 of a school year whose February has none is no date.
        {YEAR_2026_27, 2027, 3, 15, "2/29", 0, 0, 0},
        {YEAR_2027_28, 2027, 6, 15, "2/29", 2028, 2, 29},
        // A class set up for the next year reads its dates there all through June.
        {YEAR_2027_28, 2027, 6, 15, "12/5", 2027, 12, 5},
        {YEAR_2027_28, 2027, 6, 30, "9/8", 2027, 9, 8},
        {YEAR_2027_28, 2027, 6, 30, "1/15", 2028, 1, 15},
        {YEAR_2027_28, 2027, 7, 1, "6/25", 2028, 6, 25},
        {YEAR_2027_28, 2026, 12, 31, "1/15", 2028, 1, 15},
        {YEAR_2027_28, 2027, 1, 1, "12/5", 2027, 12, 5},
        // A new class, and one without terms, read as the year a class made that day has.
        {NEW_CLASS, 2027, 6, 30, "6/25", 2027, 6, 25},
        {NEW_CLASS, 2027, 6, 30, "9/8", 2026, 9, 8},
        {NEW_CLASS, 2027, 7, 1, "9/8", 2027, 9, 8},
        {NEW_CLASS, 2027, 7, 1, "6/25", 2028, 6, 25},
        {NEW_CLASS, 2026, 12, 31, "1/15", 2027, 1, 15},
        {NEW_CLASS, 2027, 1, 1, "12/5", 2026, 12, 5},
        {TERMS_NOT_SET, 2027, 6, 30, "6/25", 2027, 6, 25},
        {TERMS_NOT_SET, 2027, 6, 30, "12/5", 2026, 12, 5},
        {TERMS_NOT_SET, 2027, 7, 1, "12/5", 2027, 12, 5},
        {TERMS_NOT_SET, 2027, 7, 1, "6/25", 2028, 6, 25},
        {TERMS_NOT_SET, 2026, 12, 31, "1/15", 2027, 1, 15},
        {TERMS_NOT_SET, 2027, 1, 1, "1/15", 2027, 1, 15},
        // Two years equally near: the one nearer today, and of two as near today the later.
        {GAP_OF_88_DAYS, 2027, 8, 1, "7/26", 2027, 7, 26},
        {GAP_OF_88_DAYS, 2028, 6, 20, "7/26", 2028, 7, 26},
        {GAP_OF_88_DAYS, 2028, 1, 25, "7/26", 2028, 7, 26},   // 183 days from both
        {GAP_OF_88_DAYS, 2028, 1, 25, "7/25", 2028, 7, 25},   // 43 days after, 45 before
        // A school year wholly past or ahead is what counts, not today.
        {YEAR_2019_20, 2027, 3, 15, "12/5", 2019, 12, 5},
        {YEAR_2019_20, 2027, 3, 15, "7/15", 2020, 7, 15},     // 33 days after, 50 before
        {YEAR_2019_20, 2027, 3, 15, "8/1", 2019, 8, 1},       // 33 days before, 50 after
        {YEAR_2031_32, 2027, 3, 15, "12/5", 2031, 12, 5},
        {YEAR_2031_32, 2027, 3, 15, "7/20", 2032, 7, 20},     // 39 days after, 44 before
        {YEAR_2031_32, 2027, 3, 15, "7/23", 2031, 7, 23},     // 41 days before, 42 after
    };
    ExpectYearlessDates(cases, ParseDate);

    // The day-first and year-first orders choose the year alike.
    TestPlatform().SetNow(2027, 7, 1);
    SetSchoolYear(YEAR_2026_27);
    Date1904 date;
    gDateOrder = 1;
    EXPECT_EQ(DateText(ParseDate("25/6", &date)), DateText(Noon(2027, 6, 25)));
    gDateOrder = 2;
    EXPECT_EQ(DateText(ParseDate("12/5", &date)), DateText(Noon(2026, 12, 5)));
}

// Term dates are typed where the class's school year is set, so a term date without its year
// lies in the school year a new class made that day would have, whatever year the class
// held: a class of last year carried into the new one in August takes the coming September.
TEST_F(ModelTest, ATermDateWithoutAYearLiesInTheSchoolYearOfANewClass)
{
    const YearlessCase cases[] = {
        {YEAR_2019_20, 2026, 8, 10, "9/7", 2026, 9, 7},
        {YEAR_2019_20, 2026, 8, 10, "6/10", 2027, 6, 10},
        {YEAR_2026_27, 2027, 6, 30, "9/7", 2026, 9, 7},
        {YEAR_2026_27, 2027, 7, 1, "9/7", 2027, 9, 7},
        {YEAR_2026_27, 2027, 7, 1, "6/10", 2028, 6, 10},
        {YEAR_2027_28, 2026, 12, 31, "1/22", 2027, 1, 22},
        {YEAR_2027_28, 2027, 1, 1, "11/6", 2026, 11, 6},
        {YEAR_2031_32, 2027, 3, 15, "4/12", 2027, 4, 12},
        {TERMS_NOT_SET, 2027, 3, 15, "2/29", 0, 0, 0},
    };
    ExpectYearlessDates(cases, ParseTermDate);
    // A date with its year is read as it stands.
    TestPlatform().SetNow(2026, 8, 10);
    SetSchoolYear(YEAR_2019_20);
    Date1904 date;
    EXPECT_EQ(DateText(ParseTermDate("9/3/2019", &date)), DateText(Noon(2019, 9, 3)));
}

TEST_F(ModelTest, ParsedDatesFormatBack)
{
    TestPlatform().SetNow(2026, 10, 15);
    const char* separators[3] = {"/", ".", "-"};
    for (uint32_t order = 0; order < 3; order++) {
        gDateOrder = order;
        CopyStringSafe(gDateSeparator, separators[order]);
        Date1904 date = Noon(2027, 2, 28);
        Date1904 parsed;
        EXPECT_EQ(ParseDate(Format(date).c_str(), &parsed), date) << Format(date);
    }
}

struct TermDateCase {
    int layout;
    int todayYear, todayMonth;
    int terms;
    int dates[6][6];   // start year, month, day, end year, month, day
};

TEST_F(ModelTest, DefaultTermDatesOfEachLayout)
{
    const TermDateCase cases[] = {
        {3, 2026, 10, 4,
         {{2026, 9, 8, 2026, 11, 6},
          {2026, 11, 9, 2027, 1, 22},
          {2027, 1, 25, 2027, 4, 9},
          {2027, 4, 12, 2027, 6, 11}}},
        {1, 2026, 10, 2, {{2026, 9, 8, 2027, 1, 22}, {2027, 1, 25, 2027, 6, 11}}},
        {2, 2026, 10, 3,
         {{2026, 9, 8, 2026, 11, 27}, {2026, 11, 30, 2027, 3, 5}, {2027, 3, 8, 2027, 6, 11}}},
        {5, 2026, 10, 6,
         {{2026, 9, 8, 2026, 10, 16},
          {2026, 10, 19, 2026, 11, 27},
          {2026, 11, 30, 2027, 1, 22},
          {2027, 1, 25, 2027, 3, 5},
          {2027, 3, 8, 2027, 4, 30},
          {2027, 5, 3, 2027, 6, 11}}},
        // One term: laid out as two halves; set up from February to July it takes the second.
        {0, 2026, 10, 2, {{2026, 9, 8, 2027, 1, 22}, {2027, 1, 25, 2027, 6, 11}}},
        {0, 2027, 1, 2, {{2026, 9, 8, 2027, 1, 22}, {2027, 1, 25, 2027, 6, 11}}},
        {0, 2027, 3, 2, {{2027, 1, 25, 2027, 6, 11}, {2027, 1, 25, 2027, 6, 11}}},
        {0, 2026, 7, 2, {{2027, 1, 25, 2027, 6, 11}, {2027, 1, 25, 2027, 6, 11}}},
        // The year starts in the current calendar year from July on.
        {3, 2027, 6, 4,
         {{2026, 9, 8, 2026, 11, 6},
          {2026, 11, 9, 2027, 1, 22},
          {2027, 1, 25, 2027, 4, 9},
          {2027, 4, 12, 2027, 6, 11}}},
    };
    for (const TermDateCase& c : cases) {
        TestPlatform().SetNow(c.todayYear, c.todayMonth, 20);
        TermDates dates[6];
        memset(dates, 0x77, sizeof dates);
        SetDefaultTermDates(c.layout, dates);
        for (int t = 0; t < c.terms; t++) {
            const int* d = c.dates[t];
            SCOPED_TRACE("layout " + std::to_string(c.layout) + " term " + std::to_string(t) +
                         " set up in " + std::to_string(c.todayYear) + "-" +
                         std::to_string(c.todayMonth));
            EXPECT_EQ(DateText(dates[t].start), DateText(Noon(d[0], d[1], d[2])));
            EXPECT_EQ(DateText(dates[t].end), DateText(Noon(d[3], d[4], d[5])));
        }
        for (int t = c.terms; t < 6; t++)
            EXPECT_EQ(dates[t].start, 0x77777777u) << "term past the layout is left alone";
    }
}

TEST_F(ModelTest, DefaultYearStartIsTheTuesdayAfterLaborDay)
{
    struct Case {
        int todayYear, todayMonth;
        int startYear, startMonth, startDay;
    } cases[] = {
        {2025, 8, 2025, 9, 2}, {2026, 1, 2025, 9, 2}, {2026, 7, 2026, 9, 8},
        {2027, 9, 2027, 9, 7}, {2029, 6, 2028, 9, 5}, {2032, 12, 2032, 9, 7},
    };
    for (const Case& c : cases) {
        TestPlatform().SetNow(c.todayYear, c.todayMonth, 1);
        TermDates dates[6];
        SetDefaultTermDates(LAYOUT_QUARTERS, dates);
        EXPECT_EQ(DateText(dates[0].start), DateText(Noon(c.startYear, c.startMonth, c.startDay)))
            << "set up in " << c.todayYear << "-" << c.todayMonth;
    }
    // Every year the 32-bit dates hold: a Tuesday, the day after the first Monday.
    for (int year = 1904; year <= 2038; year++) {
        TestPlatform().SetNow(year, 10, 1);
        TermDates dates[6];
        SetDefaultTermDates(LAYOUT_QUARTERS, dates);
        CalendarTime start;
        Date1904ToSystemTime(dates[0].start, &start);
        EXPECT_EQ(start.dayOfWeek, 2) << year;
        EXPECT_EQ(start.month, 9) << year;
        EXPECT_TRUE(start.day >= 2 && start.day <= 8) << year;
        EXPECT_EQ(start.hour, 12) << year;
    }
}

// Four quarters from Tuesday 2026-09-08 (day slot 0), Monday to Friday, first quarter current.
class DayColumnTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        gYearStartWeekday = 1;
    }
};

TEST_F(DayColumnTest, WeekdaysOfTheTermAreColumns)
{
    BuildTermDayColumns();
    ASSERT_EQ(gDayColumnCount, 44u);
    const uint32_t first[10] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 13};
    for (int c = 0; c < 10; c++)
        EXPECT_EQ(gDayColumns[c], first[c]) << "column " << c;
    EXPECT_EQ(gDayColumns[43], 59u);   // Friday 2026-11-06
    EXPECT_EQ(gDayColumnOfDay[3], 3u);
    EXPECT_EQ(gDayColumnOfDay[4], 4u);   // Saturday: the next shown column
    EXPECT_EQ(gDayColumnOfDay[5], 4u);
    EXPECT_EQ(gDayColumnOfDay[6], 4u);
}

TEST_F(DayColumnTest, NonSchoolDaysStayUnlessHidden)
{
    gNonSchoolDays[6] = 1;   // Monday 2026-09-14
    gNonSchoolDays[7] = 2;   // non-zero, but only 1 hides a column
    BuildTermDayColumns();
    EXPECT_EQ(gDayColumnCount, 44u);
    EXPECT_EQ(gDayColumns[4], 6u);

    gClassHeader.displayFlags |= DISPLAY_HIDE_NONCLASS_DAYS;
    BuildTermDayColumns();
    EXPECT_EQ(gDayColumnCount, 43u);
    EXPECT_EQ(gDayColumns[3], 3u);
    EXPECT_EQ(gDayColumns[4], 7u);
    EXPECT_EQ(gDayColumnOfDay[6], 4u);   // the hidden day points at the next shown column
    EXPECT_EQ(gDayColumnOfDay[7], 4u);
    EXPECT_EQ(gDayColumnOfDay[8], 5u);
}

TEST_F(DayColumnTest, LaterTermStartsAtItsOwnDaySlot)
{
    gCurrentTerm = 1;   // Monday 2026-11-09 to Friday 2027-01-22
    BuildTermDayColumns();
    EXPECT_EQ(gDayColumns[0], 62u);
    EXPECT_EQ(gDayColumnCount, 55u);
    EXPECT_EQ(gDayColumns[54], 136u);
}

TEST_F(DayColumnTest, TermsOutsideTheYearStayInsideTheDayTables)
{
    gCurrentTerm = 1;
    gTermDates[1].end = gTermDates[0].start + 500 * SECONDS_PER_DAY;
    BuildTermDayColumns();
    ASSERT_GT(gDayColumnCount, 0u);
    EXPECT_LE(gDayColumnCount, 360u);
    EXPECT_LE(gDayColumns[gDayColumnCount - 1], 359u);

    gTermDates[1].start = gTermDates[0].start - 10 * SECONDS_PER_DAY;
    gTermDates[1].end = gTermDates[0].start + 10 * SECONDS_PER_DAY;
    BuildTermDayColumns();
    EXPECT_EQ(gDayColumnCount, 0u);

    // A term ending before the year starts has no days, not the rest of the year.
    for (Date1904 end : {gTermDates[0].start - SECONDS_PER_DAY, Date1904(0)}) {
        gTermDates[1].start = gTermDates[0].start + 200 * SECONDS_PER_DAY;
        gTermDates[1].end = end;
        BuildTermDayColumns();
        EXPECT_EQ(gDayColumnCount, 0u);
        uint32_t first, last;
        EXPECT_FALSE(GetTermDaySlots(1, &first, &last));
    }
}

TEST_F(DayColumnTest, WeekAndMonthBoundaries)
{
    BuildTermDayColumns();
    EXPECT_FALSE(IsWeekBoundary(0));
    EXPECT_TRUE(IsWeekBoundary(3));    // Friday 09-11 | Monday 09-14
    EXPECT_FALSE(IsWeekBoundary(4));
    EXPECT_TRUE(IsWeekBoundary(8));
    EXPECT_FALSE(IsMonthBoundary(3));
    EXPECT_FALSE(IsMonthBoundary(15));
    EXPECT_TRUE(IsMonthBoundary(16));  // Wednesday 09-30 | Thursday 10-01
    EXPECT_FALSE(IsWeekBoundary(gDayColumnCount - 1));
    EXPECT_FALSE(IsMonthBoundary(gDayColumnCount - 1));
}

TEST_F(DayColumnTest, OneDayWeeksSeparateAtMonthChanges)
{
    const uint8_t wednesdays[7] = {0, 0, 1, 0, 0, 0, 0};
    memcpy(gSchoolWeek, wednesdays, 7);
    BuildTermDayColumns();
    ASSERT_EQ(gDayColumns[3], 22u);    // Wednesday 09-30
    ASSERT_EQ(gDayColumns[4], 29u);    // Wednesday 10-07
    EXPECT_EQ(CountClassDaysPerWeek(), 1);
    EXPECT_FALSE(IsWeekBoundary(0));
    EXPECT_FALSE(IsWeekBoundary(2));
    EXPECT_TRUE(IsWeekBoundary(3));
}

TEST_F(ModelTest, ClassDaysOfTheFirstAndLastWeek)
{
    struct Case {
        uint8_t week[7];
        int startDay, endDay;   // days of September 2026: the 7th is a Monday
        int before, toEnd;
    } cases[] = {
        {{1, 1, 1, 1, 1, 0, 0}, 8, 11, 1, 5},    // Tuesday start, Friday end
        {{1, 1, 1, 1, 1, 0, 0}, 7, 9, 0, 3},     // Monday start, Wednesday end
        {{1, 1, 1, 1, 1, 0, 0}, 12, 13, 0, 0},   // Saturday start (past Friday), Sunday end
        {{1, 1, 1, 1, 1, 0, 0}, 13, 12, 0, 5},   // Sunday start, Saturday end
        {{1, 0, 1, 0, 1, 0, 0}, 10, 10, 2, 2},   // Monday, Wednesday, Friday; Thursday
        {{1, 1, 1, 1, 1, 1, 1}, 12, 13, 5, 0},   // Sunday counts nothing at the end
    };
    for (const Case& c : cases) {
        memcpy(gSchoolWeek, c.week, 7);
        gTermDates[0].start = Noon(2026, 9, c.startDay);
        gTermDates[0].end = Noon(2026, 9, c.endDay);
        EXPECT_EQ(CountClassDaysBeforeTermStart(), c.before) << "start " << c.startDay;
        EXPECT_EQ(CountClassDaysToTermEnd(), c.toEnd) << "end " << c.endDay;
    }
    memcpy(gSchoolWeek, cases[4].week, 7);
    EXPECT_EQ(CountClassDaysPerWeek(), 3);
}

TEST_F(ModelTest, FindTermOfToday)
{
    struct Case {
        int year, month, day, term;
    } cases[] = {
        {2026, 11, 6, 0}, {2026, 11, 7, 1}, {2026, 11, 9, 1}, {2027, 6, 11, 3},
        {2027, 6, 12, 0}, {2026, 8, 1, 0},
    };
    for (const Case& c : cases) {
        TestPlatform().SetNow(c.year, c.month, c.day);
        EXPECT_EQ(FindTermOfToday(), c.term) << c.year << "-" << c.month << "-" << c.day;
    }
    gClassHeader.lastTermIndex = 1;   // terms past the layout are not looked at
    TestPlatform().SetNow(2027, 2, 1);
    EXPECT_EQ(FindTermOfToday(), 0);
}

// Student 0's attendance in the first two quarters (day slot 0 is Tuesday 2026-09-08).
class AttendanceTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        gYearStartWeekday = 0;   // stale on purpose: totals take weekdays from the dates
        struct Mark {
            int student, slot;
            uint8_t code;
        } marks[] = {
            {0, 0, 0},      // Tuesday, "Ab"
            {0, 1, 0},      // Wednesday, "Ab"
            {0, 2, 2},      // Thursday, "T"
            {0, 3, 1},      // Friday, "Ex" (0 absences)
            {0, 4, 0},      // Saturday: not a class day
            {0, 6, 0},      // Monday, a non-school day (flag 1)
            {0, 7, 0},      // Tuesday, flag 2: still a school day
            {0, 8, 5},      // a code whose text is empty
            {0, 9, 0x7F},   // a code past the table, as only a damaged file holds
            {0, 61, 0},     // Sunday between the first and second quarter
            {0, 62, 0},     // Monday, second quarter
            {1, 0, 2}, {1, 1, 2}, {1, 2, 2},
        };
        for (const Mark& m : marks)
            gAttendance[m.student][m.slot] = m.code;
        gNonSchoolDays[6] = 1;
        gNonSchoolDays[7] = 2;
        gAttendanceCodes[2].amount = 5;
        gStudents[0].absences[0] = 999;
        gStudents[0].absences[5] = 77;   // past the layout: left alone
    }
};

TEST_F(AttendanceTest, TotalsCountClassDaysWithNamedCodes)
{
    ComputeAttendanceTotals();
    EXPECT_EQ(gStudents[0].absences[0], 30);
    EXPECT_EQ(gStudents[0].tardies[0], 5);
    EXPECT_EQ(gStudents[0].absences[1], 10);
    EXPECT_EQ(gStudents[0].tardies[1], 0);
    EXPECT_EQ(gStudents[0].absences[2], 0);
    EXPECT_EQ(gStudents[0].absences[5], 77);
    EXPECT_EQ(gStudents[1].tardies[0], 15);
    EXPECT_EQ(gStudents[1].absences[0], 0);
    EXPECT_EQ(gStudents[2].absences[0], 0);
}

TEST_F(AttendanceTest, TalliesCountEveryMarkedSchoolDay)
{
    gAttendanceTallies[0][0][3] = 9;
    gAttendanceTallies[0][5][0] = 7;
    TallyAttendanceCodes();
    const uint32_t term0[8] = {4, 1, 1, 0, 0, 1, 0, 0};   // Saturday and the empty code count
    for (int code = 0; code < 8; code++)
        EXPECT_EQ(gAttendanceTallies[0][0][code], term0[code]) << "code " << code;
    EXPECT_EQ(gAttendanceTallies[0][1][0], 1u);
    EXPECT_EQ(gAttendanceTallies[1][0][2], 3u);
    EXPECT_EQ(gAttendanceTallies[0][5][0], 7u);
}

TEST_F(AttendanceTest, TermsReachingPastTheYearAreCut)
{
    gTermDates[3].end = gTermDates[0].start + 400 * SECONDS_PER_DAY;
    gAttendance[0][359] = 0;   // Thursday 2027-09-02
    ComputeAttendanceTotals();
    TallyAttendanceCodes();
    EXPECT_EQ(gStudents[0].absences[3], 10);
    EXPECT_EQ(gAttendanceTallies[0][3][0], 1u);
}

}  // namespace
