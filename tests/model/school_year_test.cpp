#include <gtest/gtest.h>

#include <cstdint>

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

}  // namespace
