/*
 * Supplies a fixed platform: a still clock, one-character locale date texts, message boxes
 * answered OK unseen, no error texts, and a password prompt that always accepts. UseQuietPlatform
 * installs it once, then reads the locale date settings from it.
 */
#include "tests/fuzz/quiet_platform.h"

#include "app/model/calendar.h"
#include "app/model/class_password.h"
#include "app/model/platform.h"

namespace {

class QuietPlatform : public Platform {
public:
    void GetLocalClock(CalendarTime* time) override
    {
        // Wednesday, 14 October 2026, 09:30:15
        *time = {2026, 10, 3, 14, 9, 30, 15, 0};
    }
    bool GetLocaleDateText(LocaleDateItem item, char* text, size_t size) override
    {
        // Every item but the separator reads as "0"; the character and its terminator need at
        // least 2 bytes.
        const char* value = item == LOCALE_DATE_SEPARATOR ? "/" : "0";
        if (size < 2)
            return false;
        text[0] = value[0];
        text[1] = 0;
        return true;
    }
    int ShowMessageBox(OwnerWindow, const char*, const char*, unsigned) override
    {
        return ANSWER_OK;
    }
    bool GetErrorText(uint32_t, char* text, size_t size) override
    {
        if (size > 0)
            text[0] = 0;
        return false;
    }
};

int AcceptPassword(OwnerWindow)
{
    return 1;
}

}  // namespace

void UseQuietPlatform()
{
    static QuietPlatform platform;
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    SetCurrentPlatform(&platform);
    // Must follow SetCurrentPlatform so the settings come from this platform.
    ReadLocaleDateSettings();
    gPasswordPrompt = AcceptPassword;
}
