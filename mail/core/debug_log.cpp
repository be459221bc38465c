/*
 * Keeps a size-capped text log file in which each entry is one line and entries are separated by
 * CR LF. Write appends at the end, then Compact drops whole oldest lines from the front once the
 * file passes its capacity. At first Compact only moves keptStart_ past those lines; the kept text
 * is copied to the front of the file only when the overflow grows large, or on Close, which then
 * truncates the file to the kept length. position_ and lastOperation_ follow the stdio stream so
 * that a seek always separates reads from writes, and a failed step reopens the file empty.
 * PrintLog sends output to a process-wide log, set by AttachLibraryLog, under a mutex.
 */
#include "mail/core/debug_log.h"

#include "mail/core/platform.h"

#include <atomic>
#include <mutex>

namespace {

// Capacities are clamped to these bounds and rounded up to a multiple of the step; for example,
// 70000 becomes (70000 + 511) / 512 * 512 = 70144.
const int kMinCapacity = 65536;
const int kMaxCapacity = 1073741824;
const int kCapacityStep = 512;
// A formatted message longer than 511 characters is cut there.
const std::size_t kMessageBufferBytes = 512;
const std::size_t kMoveChunkBytes = 512;

// Read once without the lock, so PrintLog returns cheaply when no log is attached.
std::atomic<QLLogFile*> gLibraryLog{nullptr};
// PrintLog is called from every thread; the log itself has no lock.
std::mutex gLibraryLogMutex;

} // namespace

int QLLogFile::AdjustCapacity(int requested)
{
    if (requested < kMinCapacity)
        return kMinCapacity;
    if (requested > kMaxCapacity)
        return kMaxCapacity;
    return (requested + kCapacityStep - 1) / kCapacityStep * kCapacityStep;
}

QLLogFile::~QLLogFile()
{
    if (file_ != nullptr)
        Close();
}

bool QLLogFile::OpenStream(bool create)
{
    char16_t path[kMaxPathUnits];
    if (!path_.GetPathW(path))
        return false;
    // With create the file is emptied or made; without it an existing file is kept and a missing
    // one fails.
    file_ = GetPlatform().OpenFile(path, create ? "w+bc" : "r+bc");
    keptStart_ = 0;
    position_ = 0;
    end_ = 0;
    lastOperation_ = OP_NONE;
    if (file_ == nullptr)
        return false;
    // The length found by seeking to the end becomes both end_ and the position, so new entries
    // follow the existing text.
    if (std::fseek(file_, 0, SEEK_END) != 0 || (end_ = std::ftell(file_)) < 0) {
        std::fclose(file_);
        file_ = nullptr;
        end_ = 0;
        return false;
    }
    position_ = end_;
    return true;
}

int QLLogFile::Open(const ParsedPath& path, int capacity, bool create)
{
    const bool wasOpen = file_ != nullptr;
    if (wasOpen)
        Close();
    path_ = path;
    capacity_ = AdjustCapacity(capacity);
    if (!OpenStream(create)) {
        path_.Clear();
        return LOG_NOT_OPEN;
    }
    if (end_ > capacity_) {
        // an old file over the cap is cut down to it first
        const ParsedPath kept = path_;
        const int closed = Close();
        path_ = kept;
        // When Close could not compact and truncate, the file is reopened with create, which
        // empties it.
        if (!OpenStream(closed != LOG_OK)) {
            path_.Clear();
            return LOG_NOT_OPEN;
        }
    }
    return wasOpen ? LOG_RESET : LOG_OK;
}

// Reading after writing, and writing after reading, always go through a seek, and a
// flush after writing.
bool QLLogFile::SeekFor(Operation operation, long offset)
{
    if (lastOperation_ == OP_WRITE && std::fflush(file_) != 0)
        return false;
    if (std::fseek(file_, offset, SEEK_SET) != 0)
        return false;
    lastOperation_ = operation;
    position_ = offset;
    return true;
}

int QLLogFile::ResetAfterFailure()
{
    std::fclose(file_);
    file_ = nullptr;
    return OpenStream(true) ? LOG_RESET : LOG_FAILED;
}

int QLLogFile::Write(const char* bytes, std::size_t length)
{
    if (file_ == nullptr)
        return LOG_NOT_OPEN;
    std::string text;
    text.reserve(length);
    // Escaping CR and LF keeps each entry on one line, so a raw CR in the file only ever begins a
    // separator, which ReadLine relies on.
    for (std::size_t i = 0; i < length; ++i) {
        if (bytes[i] == '\r')
            text += "\\r";
        else if (bytes[i] == '\n')
            text += "\\n";
        else
            text += bytes[i];
    }

    // A seek is needed only after a read, as Compact does, or when the stream is not at the end.
    if ((lastOperation_ != OP_WRITE || position_ != end_) && !SeekFor(OP_WRITE, end_))
        return ResetAfterFailure();
    // The separator goes before every entry but the first, so the file never ends with a line
    // break.
    if (end_ != 0 && std::fwrite("\r\n", 1, 2, file_) != 2)
        return ResetAfterFailure();
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        return ResetAfterFailure();
    const long end = std::ftell(file_);
    if (end < 0)
        return ResetAfterFailure();
    end_ = end;
    position_ = end;
    if (end_ > 0 && Compact(false))
        return LOG_OK;
    return ResetAfterFailure();
}

int QLLogFile::PrintVa(const char* format, va_list arguments)
{
    if (file_ == nullptr)
        return LOG_NOT_OPEN;
    char buffer[kMessageBufferBytes] = {};
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    // terminated whatever the runtime's formatter did with a long text
    buffer[sizeof buffer - 1] = '\0';
    return Write(buffer, std::char_traits<char>::length(buffer));
}

bool QLLogFile::Flush()
{
    return file_ != nullptr && std::fflush(file_) == 0;
}

bool QLLogFile::Compact(bool forced)
{
    if (end_ > capacity_) {
        if (!DropOldestLines())
            return false;
        // With a capacity of 65536, lines are only marked as dropped until end_ reaches 98304;
        // from then on the kept text is moved to the front.
        if (end_ - capacity_ >= capacity_ / 2)
            forced = true;
    } else if (keptStart_ == 0) {
        return true;
    }
    return forced ? MoveKeptText() : true;
}

// Past one line and its CR LF (a CR must be followed by LF); the last line ends at the end
// of the text.
bool QLLogFile::ReadLine(long& offset)
{
    while (offset < end_) {
        const int c = std::fgetc(file_);
        if (c == EOF)
            return false;
        ++offset;
        if (c == '\r') {
            if (offset >= end_ || std::fgetc(file_) != '\n')
                return false;
            ++offset;
            break;
        }
    }
    position_ = offset;
    return true;
}

bool QLLogFile::DropOldestLines()
{
    const long excess = (end_ - keptStart_) - capacity_;
    if (excess <= 0)
        return true;
    if (!SeekFor(OP_READ, keptStart_))
        return false;
    long offset = keptStart_;
    // Only whole lines are skipped, so at least excess bytes go and the kept text may end below
    // the capacity.
    while (offset - keptStart_ < excess)
        if (!ReadLine(offset))
            return false;
    keptStart_ = offset;
    return true;
}

bool QLLogFile::MoveKeptText()
{
    char chunk[kMoveChunkBytes];
    long source = keptStart_;
    long destination = 0;
    // The destination never passes the source, so each chunk is read before anything overwrites
    // it.
    while (source < end_) {
        const std::size_t count =
            end_ - source < static_cast<long>(sizeof chunk) ? static_cast<std::size_t>(end_ - source) : sizeof chunk;
        if (!SeekFor(OP_READ, source) || std::fread(chunk, 1, count, file_) != count)
            return false;
        if (!SeekFor(OP_WRITE, destination) || std::fwrite(chunk, 1, count, file_) != count ||
            std::fflush(file_) != 0)
            return false;
        source += static_cast<long>(count);
        destination += static_cast<long>(count);
    }
    // Bytes past the new end_ stay in the file until Close truncates it.
    end_ -= keptStart_;
    position_ = destination;
    keptStart_ = 0;
    return true;
}

int QLLogFile::Close()
{
    if (file_ == nullptr)
        return LOG_NOT_OPEN;
    // The file is cut to end_ only when the move succeeded; otherwise the stale tail and the
    // failure remain.
    bool done = Compact(true);
    std::fclose(file_);
    file_ = nullptr;
    char16_t path[kMaxPathUnits];
    if (done)
        done = path_.GetPathW(path) && GetPlatform().TruncateFile(path, static_cast<std::uint64_t>(end_));
    path_.Clear();
    return done ? LOG_OK : LOG_FAILED;
}

int QLLogFile::Reset()
{
    if (file_ == nullptr)
        return LOG_FAILED;
    std::fclose(file_);
    file_ = nullptr;
    return OpenStream(true) ? LOG_RESET : LOG_FAILED;
}

int PrintLog(const char* format, ...)
{
    if (gLibraryLog.load() == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(gLibraryLogMutex);
    // Loaded again under the lock because AttachLibraryLog may have replaced the log in between.
    QLLogFile* log = gLibraryLog.load();
    if (log == nullptr)
        return 0;
    va_list arguments;
    va_start(arguments, format);
    const int result = log->PrintVa(format, arguments);
    va_end(arguments);
    // A failed flush empties the log through Reset, while the print's own result is still
    // returned.
    if (!log->Flush())
        log->Reset();
    return result;
}

void AttachLibraryLog(QLLogFile* log)
{
    std::lock_guard<std::mutex> lock(gLibraryLogMutex);
    // Storing under the lock means that once this returns, no PrintLog is still writing to the
    // previous log.
    gLibraryLog.store(log);
}
