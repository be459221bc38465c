// The library's debug log: the printf-style entry PrintLog, called from every layer, and the
// size-capped, line-oriented log file it writes through when one is attached.
#pragma once

#include "mail/core/paths.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>

#if defined(__GNUC__)
#define QL_PRINTF_FORMAT(f, a) __attribute__((format(gnu_printf, f, a)))
#else
#define QL_PRINTF_FORMAT(f, a)
#endif

// Results of the log file's operations.
enum LogResult : int {
    LOG_OK = 0,
    LOG_RESET = -1,     // success after the file was recreated or an open file replaced
    LOG_NOT_OPEN = -2,  // no file open, or the file could not be opened
    LOG_FAILED = -3,
};

// One message per line, lines separated by CR LF; CR and LF inside a message are stored as
// the texts "\r" and "\n". When the text grows past the cap the oldest whole lines are
// dropped: first logically (the kept text starts later in the file), and physically, by
// moving the kept text to the start, once the excess reaches half the cap and on close.
// Every stream error ends in a reset: the file is recreated empty. Not thread-safe.
class QLLogFile {
public:
    QLLogFile() {}
    QLLogFile(const QLLogFile&) = delete;
    QLLogFile& operator=(const QLLogFile&) = delete;
    ~QLLogFile();

    // Opens (or, with `create`, creates afresh) the file, closing an open one first. A file
    // already longer than the cap is compacted and truncated first.
    int Open(const ParsedPath& path, int capacity, bool create);
    int Write(const char* bytes, std::size_t length);
    // Formats into a bounded 512-byte buffer (longer output is cut) and writes the text.
    int PrintVa(const char* format, va_list arguments) QL_PRINTF_FORMAT(2, 0);
    // Compacts, closes and truncates the file to the kept text.
    int Close();
    // Recreates the file empty.
    int Reset();
    // False when the stream cannot be flushed.
    bool Flush();

    bool IsOpen() const { return file_ != nullptr; }
    int GetCapacity() const { return capacity_; }

    // A requested cap: up to 65,535 bytes gives 64 KB, above 1 GB gives 1 GB, others are
    // rounded up to a multiple of 512.
    static int AdjustCapacity(int requested);

private:
    enum Operation { OP_NONE = 0, OP_READ = 1, OP_WRITE = 2 };

    bool OpenStream(bool create);
    bool SeekFor(Operation operation, long offset);
    bool Compact(bool forced);
    bool DropOldestLines();
    bool ReadLine(long& offset);
    bool MoveKeptText();
    int ResetAfterFailure();

    ParsedPath path_;
    std::FILE* file_ = nullptr;
    int capacity_ = 0;
    long keptStart_ = 0;  // offset of the first line still part of the log
    long position_ = 0;   // offset of the stream as the log last left it
    long end_ = 0;        // end of the logged text
    Operation lastOperation_ = OP_NONE;
};

// Writes through the library-wide log when one is attached, then flushes it (resetting it
// when the flush fails); returns 0 when none is attached. Never fails.
int PrintLog(const char* format, ...) QL_PRINTF_FORMAT(1, 2);
// Attaches the library-wide log (null detaches); the caller keeps it alive meanwhile. The
// library itself attaches none.
void AttachLibraryLog(QLLogFile* log);
