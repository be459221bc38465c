/*
 * Serves a scripted test platform from stored state: a fixed clock and locale texts, message boxes
 * that are recorded and answered from a queue, and error texts, collation and a program path that
 * fall back to the startup platform when none is scripted. Every saving call except closing first
 * takes one step of `saveCut` and then goes to the startup platform, so a test can make any chosen
 * step of a save fail. Reset puts every scripted piece back between tests.
 */
#include "tests/model/fake_platform.h"

#include <cstring>

namespace {

// Day of week (Sunday 0) by Sakamoto's method, kept apart from the code under test.
int DayOfWeek(int year, int month, int day)
{
    static const int OFFSETS[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as part of the year before, so the leap day added by year/4 -
    // year/100 + year/400 lands after February.
    if (month < 3)
        year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + OFFSETS[month - 1] + day) % 7;
}

}  // namespace

void FakePlatform::SetNow(int year, int month, int day, int hour, int minute, int second)
{
    now_.year = static_cast<uint16_t>(year);
    now_.month = static_cast<uint16_t>(month);
    now_.day = static_cast<uint16_t>(day);
    now_.dayOfWeek = static_cast<uint16_t>(DayOfWeek(year, month, day));
    now_.hour = static_cast<uint16_t>(hour);
    now_.minute = static_cast<uint16_t>(minute);
    now_.second = static_cast<uint16_t>(second);
    // Milliseconds are pinned at 250 whatever time is set.
    now_.milliseconds = 250;
}

void FakePlatform::SetLocale(const char* shortOrder, const char* longOrder,
                             const char* separator)
{
    const char* texts[3] = {shortOrder, longOrder, separator};
    for (int i = 0; i < 3; i++) {
        // A null text is kept apart from an empty one, so an item can be absent as well as blank.
        hasLocale_[i] = texts[i] != nullptr;
        locale_[i] = texts[i] ? texts[i] : "";
    }
}

void FakePlatform::QueueAnswer(int answer)
{
    // Answers are used first in, first out by ShowMessageBox.
    answers_.push_back(answer);
}

void FakePlatform::Reset()
{
    SetNow(2026, 10, 14);
    SetLocale("0", "0", "/");
    answers_.clear();
    messageBoxes.clear();
    whileBoxIsUp = nullptr;
    clockReads = 0;
    errorTexts.clear();
    collation.clear();
    programPath.clear();
    // Clears any cut left by an earlier test, so saves go through again.
    saveCut.Uncut();
}

void FakePlatform::GetLocalClock(CalendarTime* time)
{
    // Each read is counted, so a test can check how often the model asked for the time.
    clockReads++;
    *time = now_;
}

bool FakePlatform::GetLocaleDateText(LocaleDateItem item, char* text, size_t size)
{
    if (size == 0)
        return false;
    // The buffer is emptied before either failure, so a false return leaves "". The value must fit
    // with its terminator, with no cutting: a separator of "/" needs a size of 2. `item` indexes
    // the texts in SetLocale's order.
    text[0] = 0;
    const std::string& value = locale_[item];
    if (!hasLocale_[item] || value.size() + 1 > size)
        return false;
    memcpy(text, value.c_str(), value.size() + 1);
    return true;
}

int FakePlatform::CollateNoCase(const char* a, const char* b)
{
    if (collation.empty()) {
        Platform* system = StartupPlatform();
        // With no scripted collation, the startup platform decides, or the base Platform when
        // there is none.
        return system != nullptr ? system->CollateNoCase(a, b) : Platform::CollateNoCase(a, b);
    }
    auto place = [this](const char* text) {
        size_t i = 0;
        // Texts are found by exact, case-sensitive match. An unlisted text gets the place one past
        // the end, so listed texts sort first. With {"b", "a"}, "b" before "a" gives -1, and "a"
        // against "z" also gives -1.
        while (i < collation.size() && collation[i] != text)
            i++;
        return i;
    };
    size_t placeA = place(a), placeB = place(b);
    if (placeA != placeB)
        return placeA < placeB ? -1 : 1;
    // Two unlisted texts fall to the base collation. A text compared with itself in the list gives
    // 0.
    return placeA == collation.size() ? Platform::CollateNoCase(a, b) : 0;
}

int FakePlatform::ShowMessageBox(OwnerWindow owner, const char* text, const char* caption,
                                 unsigned flags)
{
    // The call is recorded before the hook runs, so the hook receives it through back(), and the
    // answer is taken only after the hook returns.
    messageBoxes.push_back({owner, text, caption, flags});
    if (whileBoxIsUp)
        whileBoxIsUp(messageBoxes.back());
    if (answers_.empty())
        return ANSWER_OK;
    int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

bool FakePlatform::GetErrorText(uint32_t code, char* text, size_t size)
{
    auto found = errorTexts.find(code);
    // A scripted code wins even when its text is empty. That case returns false with "" to act as
    // a code the system has no text for.
    if (found == errorTexts.end()) {
        Platform* system = StartupPlatform();
        return system != nullptr && system->GetErrorText(code, text, size);
    }
    if (size == 0)
        return false;
    text[0] = 0;
    if (found->second.empty() || found->second.size() + 1 > size)
        return false;
    memcpy(text, found->second.c_str(), found->second.size() + 1);
    return true;
}

uint32_t FakePlatform::GetProgramPath(char* path, size_t size)
{
    if (programPath.empty()) {
        Platform* system = StartupPlatform();
        return system != nullptr ? system->GetProgramPath(path, size)
                                 : Platform::GetProgramPath(path, size);
    }
    if (size > 0)
        path[0] = 0;
    // A path that does not fit returns PATH_TOO_LONG_ERROR and leaves the buffer empty, if there
    // is one. 0 means success.
    if (programPath.size() + 1 > size)
        return PATH_TOO_LONG_ERROR;
    memcpy(path, programPath.c_str(), programPath.size() + 1);
    return 0;
}

uint32_t FakePlatform::CreateFileForSaving(const char* path, SaveFileHandle* file)
{
    // The cut is checked before any file is touched, so a cut create leaves nothing on disk.
    if (saveCut.Step() != SaveCut::GO_AHEAD)
        return CUT_SAVE_ERROR;
    Platform* system = StartupPlatform();
    return system != nullptr ? system->CreateFileForSaving(path, file) : NOT_SUPPORTED_ERROR;
}

uint32_t FakePlatform::WriteSavedBytes(SaveFileHandle file, const void* bytes, uint32_t count)
{
    // The step is taken before the system check, so the same save uses up the same steps in both
    // trees.
    SaveCut::Outcome outcome = saveCut.Step();
    Platform* system = StartupPlatform();
    if (system == nullptr)
        return outcome == SaveCut::GO_AHEAD ? NOT_SUPPORTED_ERROR : CUT_SAVE_ERROR;
    if (outcome == SaveCut::CUT_HERE)
        system->WriteSavedBytes(file, bytes, count / 2);
    if (outcome != SaveCut::GO_AHEAD)
        return CUT_SAVE_ERROR;
    return system->WriteSavedBytes(file, bytes, count);
}

uint32_t FakePlatform::FlushSavedFile(SaveFileHandle file)
{
    // Flushing, moving over and removing each take one step, like creating and writing.
    if (saveCut.Step() != SaveCut::GO_AHEAD)
        return CUT_SAVE_ERROR;
    Platform* system = StartupPlatform();
    return system != nullptr ? system->FlushSavedFile(file) : NOT_SUPPORTED_ERROR;
}

// Closing writes nothing more: a killed program's files are closed all the same.
uint32_t FakePlatform::CloseSavedFile(SaveFileHandle file)
{
    Platform* system = StartupPlatform();
    return system != nullptr ? system->CloseSavedFile(file) : NOT_SUPPORTED_ERROR;
}

uint32_t FakePlatform::MoveFileOver(const char* from, const char* to)
{
    if (saveCut.Step() != SaveCut::GO_AHEAD)
        return CUT_SAVE_ERROR;
    Platform* system = StartupPlatform();
    return system != nullptr ? system->MoveFileOver(from, to) : NOT_SUPPORTED_ERROR;
}

uint32_t FakePlatform::RemoveSavedFile(const char* path)
{
    if (saveCut.Step() != SaveCut::GO_AHEAD)
        return CUT_SAVE_ERROR;
    Platform* system = StartupPlatform();
    return system != nullptr ? system->RemoveSavedFile(path) : NOT_SUPPORTED_ERROR;
}
