#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/model/calendar.h"
#include "app/model/school_year.h"
#include "tests/model/model_test.h"

namespace {

class ShiftDaySlotTest : public ModelTest, public testing::WithParamInterface<int> {};

// The mark of old day slot j: never a cleared value (0 non-school, 0xFF attendance).
uint8_t NonSchoolMark(int j)
{
    return static_cast<uint8_t>(j % 250 + 1);
}

uint8_t AttendanceMark(int j, int student)
{
    return static_cast<uint8_t>((j + student) % 250);
}

const int STUDENTS_CHECKED[] = {0, 117, MAX_STUDENTS - 1};

// k days earlier (positive) or later (negative) start: every mark stays on its calendar day,
// so new slot i holds old slot i - k; slots with no old day are empty.
TEST_P(ShiftDaySlotTest, MarksStayOnTheirCalendarDays)
{
    const int k = GetParam();
    for (int j = 0; j < MAX_SCHOOL_DAYS; j++) {
        gNonSchoolDays[j] = NonSchoolMark(j);
        for (int s : STUDENTS_CHECKED)
            gAttendance[s][j] = AttendanceMark(j, s);
    }
    Date1904 oldStart = Noon(2026, 8, 31);
    Date1904 newStart = Date1904(int64_t(oldStart) - int64_t(k) * SECONDS_PER_DAY);
    ShiftDaySlotData(oldStart, newStart);

    int freed = 0;
    for (int i = 0; i < MAX_SCHOOL_DAYS; i++) {
        int j = i - k;
        bool kept = j >= 0 && j < MAX_SCHOOL_DAYS;
        freed += kept ? 0 : 1;
        ASSERT_EQ(gNonSchoolDays[i], kept ? NonSchoolMark(j) : 0) << "slot " << i;
        for (int s : STUDENTS_CHECKED)
            ASSERT_EQ(gAttendance[s][i], kept ? AttendanceMark(j, s) : ATTENDANCE_NONE)
                << "student " << s << " slot " << i;
    }
    int distance = k < 0 ? -k : k;
    EXPECT_EQ(freed, distance < MAX_SCHOOL_DAYS ? distance : MAX_SCHOOL_DAYS);
}

INSTANTIATE_TEST_SUITE_P(Days, ShiftDaySlotTest,
                         testing::Values(-400, -360, -359, -7, 0, 7, 359, 360));

// What a shift loses: marks before the new first day when the year starts later, marks 360
// or more days after it when it starts earlier; non-school days and empty slots are no marks.
TEST_F(ModelTest, CountsTheAttendanceMarksAShiftLoses)
{
    const Date1904 start = Noon(2026, 8, 31);
    struct Case {
        int days;       // the new start's distance from the old: later when positive
        uint32_t lost;
    };
    // Marks on old slots 0, 2 and 3 (two students) and 357; Labor Day a non-school day.
    const Case cases[] = {{0, 0}, {1, 1}, {3, 2}, {4, 4}, {400, 5},
                          {-2, 0}, {-3, 1}, {-360, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.days) + " days");
        for (int s = 0; s < MAX_STUDENTS; s++)
            memset(gAttendance[s], ATTENDANCE_NONE, MAX_SCHOOL_DAYS);
        memset(gNonSchoolDays, 0, MAX_SCHOOL_DAYS);
        gNonSchoolDays[1] = 1;
        gAttendance[0][0] = 0;
        gAttendance[4][2] = 2;
        gAttendance[4][3] = 0;
        gAttendance[MAX_STUDENTS - 1][3] = 1;
        gAttendance[7][357] = 0;
        Date1904 newStart = Date1904(int64_t(start) + int64_t(c.days) * SECONDS_PER_DAY);
        EXPECT_EQ(CountAttendanceMarksShiftedOut(start, newStart), c.lost);
        // The count is what the shift then clears.
        uint32_t before = 0, after = 0;
        for (int s = 0; s < MAX_STUDENTS; s++) {
            for (int d = 0; d < MAX_SCHOOL_DAYS; d++)
                before += gAttendance[s][d] != ATTENDANCE_NONE;
        }
        ShiftDaySlotData(start, newStart);
        for (int s = 0; s < MAX_STUDENTS; s++) {
            for (int d = 0; d < MAX_SCHOOL_DAYS; d++)
                after += gAttendance[s][d] != ATTENDANCE_NONE;
        }
        EXPECT_EQ(before - after, c.lost);
    }
}

// The terms of a layout between a year's first and last day: nearly equal, each ending the
// day before the next starts, later ones starting on the nearest Monday where the terms are
// long enough; a year too short for the terms takes the layout's default dates.
TEST_F(ModelTest, SpreadsTheTermsOfALayoutBetweenTheFirstAndLastDay)
{
    struct Case {
        const char* what;
        int layout;
        Date1904 first, last;
        std::vector<Date1904> starts;   // the later terms'
    };
    const Case cases[] = {
        // 271 days from Monday 8/31/2026: quarter days 67, 135 and 203 fall on a Friday, a
        // Wednesday and a Monday.
        {"four quarters", LAYOUT_QUARTERS, Noon(2026, 8, 31), Noon(2027, 5, 28),
         {Noon(2026, 11, 9), Noon(2027, 1, 11), Noon(2027, 3, 22)}},
        {"two semesters from a Wednesday", LAYOUT_SEMESTERS, Noon(2026, 8, 19),
         Noon(2027, 6, 11), {Noon(2027, 1, 11)}},
        {"one term", LAYOUT_ONE_TERM, Noon(2026, 8, 19), Noon(2027, 6, 11), {}},
        // 40 days are too few to move a term's start: days 6, 13, 20, 26 and 33.
        {"six short terms", LAYOUT_SIX_TERMS, Noon(2026, 9, 1), Noon(2026, 10, 10),
         {Noon(2026, 9, 7), Noon(2026, 9, 14), Noon(2026, 9, 21), Noon(2026, 9, 27),
          Noon(2026, 10, 4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TermDates dates[MAX_TERMS] = {};
        for (int t = c.layout + 1; t < MAX_TERMS; t++)
            dates[t].start = 77;
        SpreadTermDates(c.layout, c.first, c.last, dates);
        EXPECT_EQ(dates[0].start, c.first);
        EXPECT_EQ(dates[c.layout].end, c.last);
        ASSERT_EQ(c.starts.size(), size_t(c.layout));
        for (int t = 1; t <= c.layout; t++) {
            EXPECT_EQ(dates[t].start, c.starts[t - 1]) << t;
            EXPECT_EQ(dates[t - 1].end, dates[t].start - SECONDS_PER_DAY) << t;
        }
        // Entries after the layout stay as they were.
        for (int t = c.layout + 1; t < MAX_TERMS; t++)
            EXPECT_EQ(dates[t].start, 77u) << t;
    }

    // Eleven days cannot hold six terms of two days each.
    TermDates dates[MAX_TERMS] = {}, defaults[MAX_TERMS] = {};
    SpreadTermDates(LAYOUT_SIX_TERMS, Noon(2026, 9, 1), Noon(2026, 9, 11), dates);
    SetDefaultTermDates(LAYOUT_SIX_TERMS, defaults);
    for (int t = 0; t < MAX_TERMS; t++) {
        EXPECT_EQ(dates[t].start, defaults[t].start) << t;
        EXPECT_EQ(dates[t].end, defaults[t].end) << t;
    }
}

}  // namespace
