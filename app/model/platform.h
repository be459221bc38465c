// The one interface through which the class model reaches the machine: the local clock,
// the user's date settings and collation, message boxes, the system's texts for error codes
// and the files the program saves. The Windows tree installs the Win32
// implementation by default; tests install a scripted fake.
#pragma once

#include <cstddef>
#include <cstdint>

// Calendar fields of a local time, in the order and meaning of the system's SYSTEMTIME:
// month 1-12, day of week Sunday 0 to Saturday 6, day 1-31.
struct CalendarTime {
    uint16_t year;
    uint16_t month;
    uint16_t dayOfWeek;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t milliseconds;
};
static_assert(sizeof(CalendarTime) == 16, "CalendarTime mirrors SYSTEMTIME");

// The locale texts the calendar reads: the short and long date order ("0" month first,
// "1" day first, "2" year first) and the date separator.
enum LocaleDateItem {
    LOCALE_SHORT_DATE_ORDER,
    LOCALE_LONG_DATE_ORDER,
    LOCALE_DATE_SEPARATOR
};

// Owner of a message box: the window handle, opaque to portable code; null for none.
typedef void* OwnerWindow;

// A file open for saving: the system's handle, opaque to portable code.
typedef void* SaveFileHandle;
// The system's error codes for a path too long for it (ERROR_FILENAME_EXCED_RANGE) and for
// a call the platform does not support (ERROR_NOT_SUPPORTED).
const uint32_t PATH_TOO_LONG_ERROR = 206;
const uint32_t NOT_SUPPORTED_ERROR = 50;

// Message box styles and answers, with the values of the system's MB_ and ID constants.
const unsigned MSGBOX_OK = 0x0;
const unsigned MSGBOX_OKCANCEL = 0x1;
const unsigned MSGBOX_YESNOCANCEL = 0x3;
const unsigned MSGBOX_YESNO = 0x4;
const unsigned MSGBOX_ICONSTOP = 0x10;
const unsigned MSGBOX_ICONQUESTION = 0x20;
const unsigned MSGBOX_ICONEXCLAMATION = 0x30;
const unsigned MSGBOX_ICONINFORMATION = 0x40;
const int ANSWER_OK = 1;
const int ANSWER_CANCEL = 2;
const int ANSWER_YES = 6;
const int ANSWER_NO = 7;

// The file calls a save goes through (file_save.h). Each returns 0 or the system's error code
// of its failure; files that cannot be saved answer NOT_SUPPORTED_ERROR.
class SaveFileSystem {
public:
    virtual ~SaveFileSystem() = default;

    // Creates the file for writing, emptying one already there; no sharing, written through.
    virtual uint32_t CreateFileForSaving(const char*, SaveFileHandle*)
    {
        return NOT_SUPPORTED_ERROR;
    }
    // Writes all count bytes; a short write counts as a full disk.
    virtual uint32_t WriteSavedBytes(SaveFileHandle, const void*, uint32_t)
    {
        return NOT_SUPPORTED_ERROR;
    }
    // Returns once every byte written is on the disk.
    virtual uint32_t FlushSavedFile(SaveFileHandle) { return NOT_SUPPORTED_ERROR; }
    virtual uint32_t CloseSavedFile(SaveFileHandle) { return NOT_SUPPORTED_ERROR; }
    // Puts the file `from` in the place of `to` in one step, an existing `to` included, and
    // returns once the move is on the disk.
    virtual uint32_t MoveFileOver(const char*, const char*) { return NOT_SUPPORTED_ERROR; }
    virtual uint32_t RemoveSavedFile(const char*) { return NOT_SUPPORTED_ERROR; }
};

// The files the class model saves are its platform's own.
class Platform : public SaveFileSystem {
public:
    // The local wall-clock time, day of week included.
    virtual void GetLocalClock(CalendarTime* time) = 0;

    // Copies one locale text into text (size bytes with the terminator). False when the
    // locale gives none or it does not fit; text is then left empty.
    virtual bool GetLocaleDateText(LocaleDateItem item, char* text, size_t size) = 0;

    // -1, 0 or 1 as text a sorts before, with or after text b in the user's locale, case
    // ignored (texts in the system's code page). A platform without a collation of its own
    // compares the lower-cased bytes, as CompareNoCase does.
    virtual int CollateNoCase(const char* a, const char* b);

    // Shows a modal message box and returns the answer (ANSWER_...).
    virtual int ShowMessageBox(OwnerWindow owner, const char* text, const char* caption,
                               unsigned flags) = 0;

    // The system's text for an error code into text (size bytes with the terminator); false,
    // with text empty, when the system has none.
    virtual bool GetErrorText(uint32_t code, char* text, size_t size) = 0;

    // The full path of the running program into path (size bytes with the terminator): 0, or
    // the system's error code with path empty, PATH_TOO_LONG_ERROR when it does not fit. A
    // platform without programs of its own answers NOT_SUPPORTED_ERROR.
    virtual uint32_t GetProgramPath(char* path, size_t size);
};

// The implementation in force for the process.
Platform& CurrentPlatform();

// Installs platform as the one in force and returns the one it replaces.
Platform* SetCurrentPlatform(Platform* platform);
