/*
 * Before each test, resets the scripted platform, dates to order 0 with a slash, term 0 and a new
 * class; DateText prints a Date1904 through CalendarTime.
 */
#include "tests/model/model_test.h"

#include <cstdio>

#include "app/model/text_utils.h"

void ModelTest::SetUp()
{
    TestPlatform().Reset();
    gDateOrder = 0;
    gLongDateOrder = 0;
    CopyStringSafe(gDateSeparator, "/");
    gCurrentTerm = 0;
    ResetToNewClass();
}

std::string DateText(Date1904 date)
{
    CalendarTime time;
    Date1904ToSystemTime(date, &time);
    char text[48];
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month,
             time.day, time.hour, time.minute, time.second);
    return text;
}
