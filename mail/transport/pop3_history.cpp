#include "mail/transport/pop3_history.h"

#include "mail/api/quelto_results.h"
#include "mail/core/debug_log.h"
#include "mail/core/platform.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

const std::int64_t kSecondsPerDay = 86400;

// The position after the time at `at` (a signed decimal) and the ":" that ends it, read into
// `time`; npos when no such time stands there.
std::size_t ParseTimeAt(const std::string& line, std::size_t at, std::int64_t& time)
{
    std::size_t i = at;
    const bool negative = i < line.size() && line[i] == '-';
    if (negative)
        ++i;
    const std::size_t digits = i;
    std::uint64_t value = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        if (value < (std::uint64_t(1) << 59))
            value = value * 10 + static_cast<unsigned>(line[i] - '0');
    if (i == digits || i >= line.size() || line[i] != ':')
        return std::string::npos;
    time = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
    return i + 1;
}

// A colon of a user name or a host text, as an account's key holds it in the file: U+A789
// MODIFIER LETTER COLON in UTF-8, a colon in looks, which no user name or host text holds
// (both are us-ascii).
const char kKeyColon[] = "\xEA\x9E\x89";

// The key the account's lines are written with: user "@" host, each colon as kKeyColon, so
// that the first colon of a line ends its key and no other account's key begins it. A key
// without a colon is the plain one, as it always was.
std::string WrittenKey(const std::string& plain)
{
    std::string key;
    for (const char c : plain) {
        if (c == ':')
            key += kKeyColon;
        else
            key += c;
    }
    return key;
}

// A line of the account's: its key, ":", the time received as a signed decimal, ":", the
// unique id (which may hold colons of its own). A user name may hold colons too, so a line
// belongs to an account only when it begins with that account's key and ":" and a time
// follows: "recent:alice@h:..." is not a line of "recent@h", nor "ann@h:x@h:..." one of
// "ann@h".
bool ParseAccountLine(const std::string& line, const std::string& key, std::int64_t& time, std::string& uid)
{
    if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 || line[key.size()] != ':')
        return false;
    const std::size_t after = ParseTimeAt(line, key.size() + 1, time);
    if (after == std::string::npos)
        return false;
    uid = line.substr(after);
    return true;
}

// Whether the line reads as well as a line of an account other than the key's, whose key ends
// at a colon from `from` on. A session's host is any text its caller gave (a prepared address
// or a proxy takes any) and a user name may hold "@", ":" and digits, so another key is any
// text before a colon that holds an "@" and is followed by a time: it may stand where this
// key's time and id stand, or end where this key's time stands.
bool MayBeAnotherAccounts(const std::string& line, const std::string& key, std::size_t from = 0)
{
    for (std::size_t colon = line.find(':', from); colon != std::string::npos; colon = line.find(':', colon + 1)) {
        std::int64_t time;
        if (colon != key.size() && line.rfind('@', colon) != std::string::npos &&
            ParseTimeAt(line, colon + 1, time) != std::string::npos)
            return true;
    }
    return false;
}

// How a line is the account's: not at all; by the key its lines are written with, which
// holds a kKeyColon that no other account's key holds; or by the plain key, which is the
// written one for a key without a colon and the one earlier versions wrote for every key:
// another account's key may read such a line too.
enum class Claim { None, Written, Plain };

Claim ClaimOf(const std::string& line, const std::string& written, const std::string& plain, std::int64_t& time,
              std::string& uid)
{
    if (ParseAccountLine(line, written, time, uid))
        return written == plain ? Claim::Plain : Claim::Written;
    if (written != plain && ParseAccountLine(line, plain, time, uid))
        return Claim::Plain;
    return Claim::None;
}

// Whether the bytes after a file's last line end are the start of a mark that was cut off
// (the program killed, the disk full), which no reader takes: its id may be cut short into
// another message's. A mark holds no line break; text of another writer's that does is read
// as a line, as ever.
bool IsCutOff(const std::string& tail)
{
    return !tail.empty() && tail.find('\n') == std::string::npos;
}

// The lines of the file: each ends with a CR, which a LF may follow.
std::vector<std::string> SplitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\r', start)) != std::string::npos;) {
        if (end > start)
            lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
        if (start < bytes.size() && bytes[start] == '\n')
            ++start;
    }
    if (start < bytes.size() && !IsCutOff(bytes.substr(start)))
        lines.push_back(bytes.substr(start));
    return lines;
}

std::string FormatLine(const std::string& key, std::int64_t time, const std::string& uid)
{
    return key + ":" + std::to_string(time) + ":" + uid + "\r";
}

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileClose>;

enum class ReadResult { Read, Missing, OpenFailed, ReadFailed };

ReadResult ReadWholeFile(const mbyte_string& path, std::string& bytes)
{
    bytes.clear();
    errno = 0;
    File file(GetPlatform().OpenFile(path.c_str(), "rb"));
    if (file == nullptr)
        return errno == ENOENT ? ReadResult::Missing : ReadResult::OpenFailed;
    char chunk[4096];
    std::size_t count;
    while ((count = std::fread(chunk, 1, sizeof chunk, file.get())) != 0)
        bytes.append(chunk, count);
    return std::ferror(file.get()) ? ReadResult::ReadFailed : ReadResult::Read;
}

// Where a new line goes: after the file's whole lines, before a mark cut off (`keep` the
// length up to there, below the file's `size`), or after another writer's last line, which
// then needs its line end (`ended` false). Only the file's last line is read.
ReadResult FindLineStart(const mbyte_string& path, std::uint64_t& size, std::uint64_t& keep, bool& ended)
{
    size = keep = 0;
    ended = true;
    errno = 0;
    File file(GetPlatform().OpenFile(path.c_str(), "rb"));
    if (file == nullptr)
        return errno == ENOENT ? ReadResult::Missing : ReadResult::OpenFailed;
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return ReadResult::ReadFailed;
    const long length = std::ftell(file.get());
    if (length < 0)
        return ReadResult::ReadFailed;
    size = static_cast<std::uint64_t>(length);
    // the text after the last CR, read backwards a piece at a time
    std::string tail;
    for (long start = length; start > 0;) {
        char piece[256];
        const long count = std::min<long>(start, static_cast<long>(sizeof piece));
        start -= count;
        if (std::fseek(file.get(), start, SEEK_SET) != 0 ||
            std::fread(piece, 1, static_cast<std::size_t>(count), file.get()) != static_cast<std::size_t>(count))
            return ReadResult::ReadFailed;
        const char* end = piece + count;
        const char* cr = end;
        while (cr > piece && cr[-1] != '\r')
            --cr;
        tail.insert(0, cr, static_cast<std::size_t>(end - cr));
        if (cr > piece)
            break;
    }
    // the LF of a CR LF belongs to the line before
    const bool afterCr = tail.size() < size;
    const std::size_t skip = afterCr && !tail.empty() && tail[0] == '\n' ? 1 : 0;
    keep = size;
    if (IsCutOff(tail.substr(skip)))
        keep -= tail.size() - skip;
    else
        ended = tail.size() == skip;
    return ReadResult::Read;
}

// Every change of one history file, in this process and in others, under one lock.
std::unique_ptr<QLNamedLock> LockHistory(const mbyte_string& path)
{
    mbyte_string name = u"quelto.history:";
    for (char16_t unit : path)
        name += unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
    return GetPlatform().LockNamed(name);
}

// The result of a read for the callers that treat a missing file as an empty one.
int ReadFailure(ReadResult result)
{
    return result == ReadResult::OpenFailed ? QUEL_ERR_FILE : QUEL_ERR_STREAM;
}

// Opens the file in the mode, writes the bytes and puts them on the disk: 0; QUEL_ERR_FILE,
// logged as `openFailure`, when the file cannot be opened; QUEL_ERR_STREAM when a write fails.
int WriteToDisk(const mbyte_string& path, const char* mode, const std::string& bytes, const char* openFailure)
{
    File file(GetPlatform().OpenFile(path.c_str(), mode));
    if (file == nullptr) {
        PrintLog("%s", openFailure);
        return QUEL_ERR_FILE;
    }
    const bool written = GetPlatform().WriteToFile(file.get(), bytes.data(), bytes.size()) &&
                         GetPlatform().FlushToDisk(file.get());
    const bool closed = std::fclose(file.release()) == 0;
    return written && closed ? QUEL_OK : QUEL_ERR_STREAM;
}

// The twin takes the new text, is put on the disk and then takes the file's place in one
// step, so that whatever stops the change (a full disk, the program killed) the file is the
// old one or the new one, whole. A twin left by a change that was cut off is emptied here
// and moved away with the next change.
int ReplaceHistory(const mbyte_string& path, const mbyte_string& twin, const std::string& bytes,
                   const char* failure)
{
    const int written = WriteToDisk(twin, "wb", bytes, "Cannot open temporary messages history file");
    if (written == QUEL_ERR_FILE)
        return written;
    if (written != QUEL_OK || !GetPlatform().MoveFileReplacing(twin.c_str(), path.c_str())) {
        PrintLog("%s", failure);
        GetPlatform().RemoveFile(twin.c_str());
        return QUEL_ERR_STREAM;
    }
    return QUEL_OK;
}

// The history file and its twin; QUEL_ERR_FILE, logged, when either has no path.
int GetHistoryPaths(QLPop3Cache& cache, mbyte_string& path, mbyte_string& twin)
{
    if (!cache.GetHistoryFilePath(false, path)) {
        PrintLog("Cannot find path of messages history file");
        return QUEL_ERR_FILE;
    }
    if (!cache.GetHistoryFilePath(true, twin)) {
        PrintLog("Cannot find path of temporary messages history file");
        return QUEL_ERR_FILE;
    }
    return QUEL_OK;
}

} // namespace

std::int64_t QLPop3Cache::Now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void QLPop3Cache::AddMessage(unsigned number, const std::string& uid, std::uint32_t size)
{
    Pop3MessageInfo info;
    info.uid = uid;
    info.number = number;
    info.size = size;
    working_.push_back(info);
}

bool QLPop3Cache::SetMessageSize(unsigned number, std::uint32_t size)
{
    // servers list their messages in order, numbered from 1: look there first, so a long
    // listing costs one step a line, not a search
    if (number >= 1 && number <= working_.size() && working_[number - 1].number == number) {
        working_[number - 1].size = size;
        return true;
    }
    for (Pop3MessageInfo& info : working_) {
        if (info.number == number) {
            info.size = size;
            return true;
        }
    }
    return false;
}

void QLPop3Cache::Clear()
{
    working_.clear();
    full_.clear();
    state_ = STATE_NONE;
}

int QLPop3Cache::SelectNewMessages(const std::string& host, const std::string& user)
{
    // a sub-list is not what the server holds: start from every message again
    if (state_ == STATE_SUBLIST)
        working_ = full_;
    for (Pop3MessageInfo& info : working_)
        info.received = 0;
    full_ = working_;
    const int result = RewriteHistory(Rewrite::Select, user + "@" + host);
    if (result != QUEL_OK) {
        Clear();
        return result;
    }
    state_ = STATE_NEW_SELECTED;
    return QUEL_OK;
}

int QLPop3Cache::RewriteHistory(Rewrite mode, const std::string& key)
{
    mbyte_string path, twin;
    const int paths = GetHistoryPaths(*this, path, twin);
    if (paths != QUEL_OK)
        return paths;
    const std::unique_ptr<QLNamedLock> lock = LockHistory(path);
    std::string old;
    const ReadResult read = ReadWholeFile(path, old);
    if (read == ReadResult::Missing) {
        PrintLog("Message history file not found (ok)");
        return QUEL_OK;
    }
    if (read != ReadResult::Read) {
        PrintLog("Cannot read messages history file");
        return ReadFailure(read);
    }

    PrintLog("Number of messages on server: %d", static_cast<int>(working_.size()));
    const std::string written = WrittenKey(key);
    std::vector<Pop3MessageInfo> remaining = working_;
    std::string kept;
    int processed = 0, deleted = 0;
    for (const std::string& line : SplitLines(old)) {
        std::int64_t time;
        std::string uid;
        const Claim claim = ClaimOf(line, written, key, time, uid);
        if (claim == Claim::None) {
            kept += line + "\r";
            continue;
        }
        ++processed;
        const auto found = std::find_if(remaining.begin(), remaining.end(),
                                        [&](const Pop3MessageInfo& info) { return info.uid == uid; });
        if (mode == Rewrite::Select && found != remaining.end()) {
            // received before: still on the server, so the line stays
            kept += line + "\r";
            remaining.erase(found);
        } else if (claim == Claim::Plain &&
                   MayBeAnotherAccounts(line, key, mode == Rewrite::Select ? 0 : key.size() + 1)) {
            // A line the account cannot tell is its own may be another account's. A reset is
            // asked to forget the account, so only a longer key holds a line back there: a
            // shorter one, a host without its port say, would read a piece of this key as the
            // time of a mark, and no mark is made at such a time.
            kept += line + "\r";
        } else {
            ++deleted;
        }
    }

    const int replaced = ReplaceHistory(path, twin, kept, "Cannot replace messages history file");
    if (replaced != QUEL_OK)
        return replaced;
    if (mode == Rewrite::Select)
        working_ = remaining;
    PrintLog("Proccessed local records: %d", processed);
    PrintLog("Deleted local records: %d", deleted);
    PrintLog("Records to be downloaded: %d", static_cast<int>(working_.size()));
    return QUEL_OK;
}

int QLPop3Cache::MarkMessageReceived(std::size_t position, const std::string& host, const std::string& user)
{
    if (position < 1 || position > working_.size())
        return QUEL_ERR_INVALID_ARGUMENT;
    Pop3MessageInfo& info = working_[position - 1];
    mbyte_string path;
    if (!GetHistoryFilePath(false, path)) {
        PrintLog("Cannot find path of messages history file");
        return QUEL_ERR_FILE;
    }
    const std::unique_ptr<QLNamedLock> lock = LockHistory(path);
    // One line goes at the end, whatever the file's size. A mark cut off, by this mark or an
    // earlier one, is cut away first; another writer's last line gets its line end.
    std::uint64_t size, keep;
    bool ended;
    const ReadResult read = FindLineStart(path, size, keep, ended);
    if (read != ReadResult::Read && read != ReadResult::Missing)
        return ReadFailure(read);
    if (keep < size && !GetPlatform().TruncateFile(path.c_str(), keep)) {
        PrintLog("Cannot cut a mark cut off from messages history file");
        return QUEL_ERR_STREAM;
    }
    const std::int64_t now = Now();
    const std::string line = (ended ? "" : "\r") + FormatLine(WrittenKey(user + "@" + host), now, info.uid);
    const int written = WriteToDisk(path, "ab", line, "Cannot open messages history file");
    if (written == QUEL_ERR_STREAM) {
        // what reached the disk is a mark cut off: taken back, or cut away by the next mark
        PrintLog("Disk error ocurred while writing UILD");
        GetPlatform().TruncateFile(path.c_str(), keep);
    }
    if (written != QUEL_OK)
        return written;
    // received only once the history says so: a failed write leaves the message to receive
    info.received = now;
    return QUEL_OK;
}

int QLPop3Cache::EvaluateSubList(const std::string& host, const std::string& user, int days)
{
    working_ = full_;
    const std::int64_t limit = static_cast<std::int64_t>(days) * kSecondsPerDay;
    const std::int64_t now = Now();
    mbyte_string path;
    if (!GetHistoryFilePath(false, path))
        return QUEL_ERR_FILE;
    std::string bytes;
    ReadResult read;
    {
        const std::unique_ptr<QLNamedLock> lock = LockHistory(path);
        read = ReadWholeFile(path, bytes);
    }
    if (read == ReadResult::Missing) {
        working_.clear();
        state_ = STATE_SUBLIST;
        return QUEL_OK;
    }
    if (read != ReadResult::Read) {
        Clear();
        return QUEL_ERR_STREAM;
    }
    const std::string key = user + "@" + host;
    const std::string written = WrittenKey(key);
    for (const std::string& line : SplitLines(bytes)) {
        std::int64_t time;
        std::string uid;
        if (ClaimOf(line, written, key, time, uid) == Claim::None)
            continue;
        const auto found = std::find_if(working_.begin(), working_.end(),
                                        [&](const Pop3MessageInfo& info) { return info.uid == uid; });
        if (found == working_.end())
            continue;
        if (now - time >= limit)
            found->received = time;
        else
            working_.erase(found);
    }
    working_.erase(std::remove_if(working_.begin(), working_.end(),
                                  [](const Pop3MessageInfo& info) { return info.received == 0; }),
                   working_.end());
    state_ = STATE_SUBLIST;
    return QUEL_OK;
}

int QLPop3Cache::ResetHistory(const std::string& host, const std::string& user)
{
    if (!host.empty() || !user.empty())
        return RewriteHistory(Rewrite::Reset, user + "@" + host);
    mbyte_string path;
    if (!GetHistoryFilePath(false, path)) {
        PrintLog("Cannot get history file path");
        return QUEL_ERR_FILE;
    }
    const std::unique_ptr<QLNamedLock> lock = LockHistory(path);
    // with the twin of a change that was cut off, when there is one
    mbyte_string twin;
    if (GetHistoryFilePath(true, twin))
        GetPlatform().RemoveFile(twin.c_str());
    if (GetPlatform().RemoveFile(path.c_str()))
        return QUEL_OK;
    // a file that is not there is forgotten already; one that stays (held open by another
    // program, in a folder that may not be changed) still holds every account
    std::string left;
    if (ReadWholeFile(path, left) == ReadResult::Missing)
        return QUEL_OK;
    PrintLog("Cannot delete messages history file");
    return QUEL_ERR_STREAM;
}

int QLPop3Cache::ReadHistory(std::string& bytes)
{
    mbyte_string path;
    if (!GetHistoryFilePath(false, path))
        return QUEL_ERR_FILE;
    const std::unique_ptr<QLNamedLock> lock = LockHistory(path);
    const ReadResult read = ReadWholeFile(path, bytes);
    return read == ReadResult::Read || read == ReadResult::Missing ? QUEL_OK : QUEL_ERR_STREAM;
}
