// A scripted platform for the model tests: a pinned clock, set locale texts, message boxes
// that record what was asked and give scripted answers, scripted error texts, and the
// process's own file calls for saving, which a SaveCut can cut off.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/model/platform.h"
#include "tests/common/save_cut.h"

class FakePlatform : public Platform {
public:
    struct MessageBoxCall {
        OwnerWindow owner;
        std::string text;
        std::string caption;
        unsigned flags;
    };

    // The clock stands still at this local time; the day of week is worked out here.
    void SetNow(int year, int month, int day, int hour = 9, int minute = 30, int second = 15);

    // Locale texts; a null text makes the locale give none for that item.
    void SetLocale(const char* shortOrder, const char* longOrder, const char* separator);

    // Answers for the next message boxes, in order; ANSWER_OK once they run out.
    void QueueAnswer(int answer);

    // Back to 2026-10-14 09:30:15, month/day/year with "/", no boxes asked, queued or watched, no
    // error texts, collation or program path scripted, saves not cut.
    void Reset();

    void GetLocalClock(CalendarTime* time) override;
    bool GetLocaleDateText(LocaleDateItem item, char* text, size_t size) override;
    // With a scripted collation, the texts listed in it sort in its order, before all others,
    // which sort as the base platform's; else the collation of the process's own platform
    // (StartupPlatform()): the system's in the Windows tree.
    int CollateNoCase(const char* a, const char* b) override;
    int ShowMessageBox(OwnerWindow owner, const char* text, const char* caption,
                       unsigned flags) override;
    // A scripted text (an empty one: the system has none for that code), else the text of
    // the process's own platform (StartupPlatform()), so that the Windows tree shows the
    // system's real texts; the host tree has none.
    bool GetErrorText(uint32_t code, char* text, size_t size) override;
    // The scripted `programPath` when one is set, else the process's own platform's answer.
    uint32_t GetProgramPath(char* path, size_t size) override;

    // The saving calls go to the process's own platform (StartupPlatform()) unless `saveCut`
    // cuts them off; a cut step fails with CUT_SAVE_ERROR. The host tree has no files to
    // save: NOT_SUPPORTED_ERROR.
    uint32_t CreateFileForSaving(const char* path, SaveFileHandle* file) override;
    uint32_t WriteSavedBytes(SaveFileHandle file, const void* bytes, uint32_t count) override;
    uint32_t FlushSavedFile(SaveFileHandle file) override;
    uint32_t CloseSavedFile(SaveFileHandle file) override;
    uint32_t MoveFileOver(const char* from, const char* to) override;
    uint32_t RemoveSavedFile(const char* path) override;

    static const uint32_t CUT_SAVE_ERROR = 29;   // the system's ERROR_WRITE_FAULT

    std::map<uint32_t, std::string> errorTexts;
    std::string programPath;
    std::vector<std::string> collation;
    SaveCut saveCut;

    std::vector<MessageBoxCall> messageBoxes;
    // Called at each message box once it is recorded, as if the box were up.
    std::function<void(const MessageBoxCall&)> whileBoxIsUp;
    int clockReads = 0;

private:
    CalendarTime now_ = {};
    std::string locale_[3];
    bool hasLocale_[3] = {};
    std::deque<int> answers_;
};

// The fake the test program installed for the whole run, and the platform that was in force
// before it (the process's default).
FakePlatform& TestPlatform();
Platform* StartupPlatform();
