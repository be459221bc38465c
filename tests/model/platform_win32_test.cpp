// The Win32 platform of the Windows tree: the real clock, locale, message box and error texts.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/model/calendar.h"
#include "app/model/platform_win32.h"
#include "tests/model/fake_platform.h"

namespace {

TEST(Win32PlatformTest, IsTheDefaultOfTheWindowsTree)
{
    ASSERT_NE(Win32Platform(), nullptr);
    EXPECT_EQ(StartupPlatform(), Win32Platform());
    EXPECT_EQ(&CurrentPlatform(), &TestPlatform());
}

TEST(Win32PlatformTest, LocalClockIsARealTimeWithItsWeekday)
{
    CalendarTime now;
    Win32Platform()->GetLocalClock(&now);
    EXPECT_GE(now.year, 2020);
    EXPECT_LE(now.year, 2039);
    Date1904 date;
    ASSERT_NE(SystemTimeToDate1904(now, &date), 0u)
        << now.year << "-" << now.month << "-" << now.day << " " << now.hour << ":"
        << now.minute << ":" << now.second << "." << now.milliseconds;
    // The system's weekday agrees with the one worked out from the date.
    CalendarTime back;
    Date1904ToSystemTime(date, &back);
    EXPECT_EQ(back.dayOfWeek, now.dayOfWeek);

    CalendarTime later;
    Win32Platform()->GetLocalClock(&later);
    Date1904 laterDate;
    SystemTimeToDate1904(later, &laterDate);
    EXPECT_GE(laterDate, date);
    EXPECT_LE(laterDate - date, 60u);
}

TEST(Win32PlatformTest, LocaleGivesDateOrdersAndASeparator)
{
    char text[8];
    ASSERT_TRUE(Win32Platform()->GetLocaleDateText(LOCALE_SHORT_DATE_ORDER, text, sizeof text));
    EXPECT_TRUE(text[0] >= '0' && text[0] <= '2') << text;
    ASSERT_TRUE(Win32Platform()->GetLocaleDateText(LOCALE_LONG_DATE_ORDER, text, sizeof text));
    EXPECT_TRUE(text[0] >= '0' && text[0] <= '2') << text;
    char separator[4];
    ASSERT_TRUE(Win32Platform()->GetLocaleDateText(LOCALE_DATE_SEPARATOR, separator, 4));
    EXPECT_GT(strlen(separator), 0u);
    // A buffer too small for the text is refused and left empty.
    char tiny[1] = {'x'};
    EXPECT_FALSE(Win32Platform()->GetLocaleDateText(LOCALE_DATE_SEPARATOR, tiny, 1));
    EXPECT_EQ(tiny[0], 0);

    Platform* fake = SetCurrentPlatform(Win32Platform());
    gDateOrder = 9;
    gLongDateOrder = 9;
    ReadLocaleDateSettings();
    SetCurrentPlatform(fake);
    EXPECT_LE(gDateOrder, 2u);
    EXPECT_LE(gLongDateOrder, 2u);
    EXPECT_STREQ(gDateSeparator, separator);
    gDateOrder = 0;
    gLongDateOrder = 0;
    strcpy(gDateSeparator, "/");
}

// Names in the system's code page go in the user's collation, case ignored: an accented
// name beside its plain letters, not after Z as their bytes would put it.
TEST(Win32PlatformTest, CollationPutsAccentedNamesBesideTheirLetters)
{
    ASSERT_EQ(GetACP(), 1252u) << "the names below are written in code page 1252";
    std::vector<std::string> names = {"Adams", "Olsen", "Zeller", "\xC1vila", "\xD6zt\xFCrk",
                                      "\xE1lvarez", "avila"};
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return Win32Platform()->CollateNoCase(a.c_str(), b.c_str()) < 0;
    });
    EXPECT_EQ(names, (std::vector<std::string>{"Adams", "\xE1lvarez", "avila", "\xC1vila",
                                               "Olsen", "\xD6zt\xFCrk", "Zeller"}));
    EXPECT_EQ(Win32Platform()->CollateNoCase("Olsen", "OLSEN"), 0);
    EXPECT_EQ(Win32Platform()->CollateNoCase("Olsen", "Zeller"), -1);
    EXPECT_EQ(Win32Platform()->CollateNoCase("Zeller", "Olsen"), 1);
}

TEST(Win32PlatformTest, ErrorTextsAreTheSystemsOwn)
{
    char text[256];
    EXPECT_TRUE(Win32Platform()->GetErrorText(ERROR_FILE_NOT_FOUND, text, sizeof text));
    EXPECT_GT(strlen(text), 5u);
    // A code the system has no text for, and a buffer too small for the text: refused, empty.
    text[0] = 'x';
    EXPECT_FALSE(Win32Platform()->GetErrorText(0x20000000 | 1234, text, sizeof text));
    EXPECT_EQ(text[0], 0);
    char tiny[2] = {'x', 'x'};
    EXPECT_FALSE(Win32Platform()->GetErrorText(ERROR_FILE_NOT_FOUND, tiny, sizeof tiny));
    EXPECT_EQ(tiny[0], 0);
}

TEST(Win32PlatformTest, ProgramPathIsTheRunningProgramsWhenItFits)
{
    char module[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, module, sizeof module);
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));
    char path[MAX_PATH];
    EXPECT_EQ(Win32Platform()->GetProgramPath(path, sizeof path), 0u);
    EXPECT_STREQ(path, module);
    // Room for the path and its terminator, and one byte less: a path cut short is refused.
    EXPECT_EQ(Win32Platform()->GetProgramPath(path, length + 1), 0u);
    EXPECT_STREQ(path, module);
    EXPECT_EQ(Win32Platform()->GetProgramPath(path, length), PATH_TOO_LONG_ERROR);
    EXPECT_STREQ(path, "");
}

TEST(Win32PlatformTest, MessageBoxShowsTextAndReturnsTheAnswer)
{
    const char* caption = "Tallowbrook model test";
    std::atomic<bool> found(false);
    std::string shownText;
    // Another thread plays the user: it finds the box, reads it and presses Cancel.
    std::thread user([&] {
        for (int i = 0; i < 400 && !found; i++) {
            HWND box = FindWindowA("#32770", caption);
            if (box != nullptr) {
                char text[256] = "";
                GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
                shownText = text;
                found = true;
                PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    int answer = Win32Platform()->ShowMessageBox(nullptr, "Save changes to this class?", caption,
                                                 MSGBOX_OKCANCEL | MSGBOX_ICONQUESTION);
    user.join();
    EXPECT_TRUE(found);
    EXPECT_EQ(shownText, "Save changes to this class?");
    EXPECT_EQ(answer, ANSWER_CANCEL);
}

}  // namespace
