// The POP3 received-history file: the lines of other accounts and of other programs' making
// (CR or CR LF ends, colons in ids, times past 2038), the selection of new messages, marks
// (each its line alone, on a full disk, cut off), the sub-list of old ones, resets, rewrites
// that fail or are cut off, and writers at once.
#include "mail/transport/pop3_history.h"
#include "mail/api/quelto_results.h"
#include "tests/common/fresh_temp_folder.h"
#include "tests/common/save_cut.h"
#include "tests/mail_core/forwarding_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;

const std::int64_t kDay = 86400;

class HistoryFile {
public:
    HistoryFile()
    {
        folder_ = FreshTempFolder("quelto-history");
        path_ = folder_ / "quelto.3.uidl";
    }
    ~HistoryFile()
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    const fs::path& Path() const { return path_; }
    void Write(const std::string& bytes) const
    {
        std::ofstream file(path_, std::ios::binary);
        file << bytes;
    }
    std::string Read() const
    {
        std::ifstream file(path_, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }
    bool Exists() const { return fs::exists(path_); }
    // The names of the files in the file's folder.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    fs::path folder_;
    fs::path path_;
};

// A list over the file, filled as UIDL and LIST would fill it.
class Cache : public QLPop3Cache {
public:
    Cache(const HistoryFile& file, const std::vector<std::string>& uids) : path_(file.Path().u16string())
    {
        unsigned number = 0;
        for (const std::string& uid : uids) {
            ++number;
            AddMessage(number, uid, 100 * number);
        }
    }
    bool GetHistoryFilePath(bool temporary, mbyte_string& path) override
    {
        path = temporary ? path_ + u".temp" : path_;
        return true;
    }

    std::vector<std::string> Uids(bool full = false) const
    {
        std::vector<std::string> uids;
        for (const Pop3MessageInfo& info : full ? GetFullList() : GetWorkingList())
            uids.push_back(info.uid);
        return uids;
    }

private:
    mbyte_string path_;
};

std::string Line(const std::string& key, std::int64_t time, const std::string& uid, const char* end = "\r")
{
    return key + ":" + std::to_string(time) + ":" + uid + end;
}

const std::string kAccount = "ann@pop.example.test";

// The built-in platform, counting what is written, on a disk that holds only `room` more
// bytes (a write beyond it puts down what fits and fails), and where files may be opened
// to write only while `opensToWrite`. Installed while it lives.
class MeteredPlatform : public ForwardingPlatform {
public:
    MeteredPlatform() : ForwardingPlatform(GetBuiltInPlatform()) {}

    std::FILE* OpenFile(const char16_t* path, const char* mode) override
    {
        return opensToWrite || std::strpbrk(mode, "wa+") == nullptr ? inner_.OpenFile(path, mode) : nullptr;
    }
    bool WriteToFile(std::FILE* file, const void* bytes, std::size_t count) override
    {
        const std::size_t fits = std::min(count, room);
        written += fits;
        room -= fits;
        return inner_.WriteToFile(file, bytes, fits) && fits == count;
    }
    bool MoveFileReplacing(const char16_t* from, const char16_t* to) override
    {
        ++moves;
        return inner_.MoveFileReplacing(from, to);
    }

    bool opensToWrite = true;
    std::size_t room = SIZE_MAX;
    std::size_t written = 0;
    int moves = 0;
};

TEST(Pop3History, NewMessagesAreThoseTheAccountNeverReceivedAndOtherLinesStay)
{
    HistoryFile file;
    const std::int64_t now = QLPop3Cache::Now();
    const std::string others = Line("bob@pop.example.test", now, "a") + "no colon at all\r" +
                               Line("ann@other.example.test", now, "b:c");
    // CR and CR LF ends, colons inside an id, a time after 2038, a message gone from the server
    file.Write(Line(kAccount, now - kDay, "id:1", "\r\n") + others + Line(kAccount, 2200000000LL, "id-2") +
               Line(kAccount, now, "gone"));
    Cache cache(file, {"id:1", "id-2", "id-3", "b:c"});
    ASSERT_EQ(cache.SelectNewMessages("pop.example.test", "ann"), QUEL_OK);
    EXPECT_EQ(cache.GetState(), QLPop3Cache::STATE_NEW_SELECTED);
    EXPECT_EQ(cache.Uids(), (std::vector<std::string>{"id-3", "b:c"}));
    EXPECT_EQ(cache.Uids(true).size(), 4u);
    // the gone message's line is dropped; every other line is kept as it was, CR-ended
    EXPECT_EQ(file.Read(), Line(kAccount, now - kDay, "id:1") + others + Line(kAccount, 2200000000LL, "id-2"));

    // marks go to the end of the file with the whole time; a position outside the list is refused
    EXPECT_EQ(cache.MarkMessageReceived(0, "pop.example.test", "ann"), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(cache.MarkMessageReceived(3, "pop.example.test", "ann"), QUEL_ERR_INVALID_ARGUMENT);
    ASSERT_EQ(cache.MarkMessageReceived(1, "pop.example.test", "ann"), QUEL_OK);
    const std::string text = file.Read();
    const std::string mark = text.substr(text.rfind(kAccount));
    EXPECT_EQ(mark.substr(mark.rfind(':')), ":id-3\r");
    EXPECT_GE(std::stoll(mark.substr(kAccount.size() + 1)), now);

    // a new session: only the unmarked one is new; for another account all are
    Cache next(file, {"id:1", "id-2", "id-3", "b:c"});
    ASSERT_EQ(next.SelectNewMessages("pop.example.test", "ann"), QUEL_OK);
    EXPECT_EQ(next.Uids(), (std::vector<std::string>{"b:c"}));
    Cache stranger(file, {"id:1", "id-2"});
    ASSERT_EQ(stranger.SelectNewMessages("pop.example.test", "zoe"), QUEL_OK);
    EXPECT_EQ(stranger.Uids().size(), 2u);
}

TEST(Pop3History, TheSubListHoldsWhatWasReceivedLongEnoughAgo)
{
    HistoryFile file;
    const std::int64_t now = QLPop3Cache::Now();
    file.Write(Line(kAccount, now - 40 * kDay, "old") + Line(kAccount, now - 2 * kDay, "recent") +
               Line(kAccount, 2200000000LL, "future") + Line("bob@pop.example.test", now - 90 * kDay, "new"));
    Cache cache(file, {"old", "recent", "future", "new"});
    ASSERT_EQ(cache.SelectNewMessages("pop.example.test", "ann"), QUEL_OK);
    EXPECT_EQ(cache.Uids(), (std::vector<std::string>{"new"}));

    ASSERT_EQ(cache.EvaluateSubList("pop.example.test", "ann", 30), QUEL_OK);
    EXPECT_EQ(cache.GetState(), QLPop3Cache::STATE_SUBLIST);
    EXPECT_EQ(cache.Uids(), (std::vector<std::string>{"old"}));
    EXPECT_EQ(cache.GetWorkingList()[0].received, now - 40 * kDay);
    // a time past 2038 is read whole: that mail is not old
    ASSERT_EQ(cache.EvaluateSubList("pop.example.test", "ann", 0), QUEL_OK);
    EXPECT_EQ(cache.Uids(), (std::vector<std::string>{"old", "recent"}));

    // new messages again from the sub-list: the full list and the history stay whole
    const std::string before = file.Read();
    ASSERT_EQ(cache.SelectNewMessages("pop.example.test", "ann"), QUEL_OK);
    EXPECT_EQ(cache.Uids(), (std::vector<std::string>{"new"}));
    EXPECT_EQ(cache.Uids(true).size(), 4u);
    EXPECT_EQ(file.Read(), before);
    ASSERT_EQ(cache.EvaluateSubList("pop.example.test", "ann", 30), QUEL_OK);
    EXPECT_EQ(cache.Uids(), (std::vector<std::string>{"old"}));
}

TEST(Pop3History, AMissingFileMakesEveryMessageNewAndNoneOld)
{
    HistoryFile file;
    Cache cache(file, {"a", "b"});
    ASSERT_EQ(cache.SelectNewMessages("h", "u"), QUEL_OK);
    EXPECT_EQ(cache.Uids().size(), 2u);
    EXPECT_FALSE(file.Exists());
    ASSERT_EQ(cache.EvaluateSubList("h", "u", 0), QUEL_OK);
    EXPECT_TRUE(cache.Uids().empty());
    EXPECT_EQ(cache.GetState(), QLPop3Cache::STATE_SUBLIST);
    std::string bytes = "x";
    EXPECT_EQ(cache.ReadHistory(bytes), QUEL_OK);
    EXPECT_TRUE(bytes.empty());
}

TEST(Pop3History, ResetForgetsOneAccountOrEverything)
{
    HistoryFile file;
    const std::string bob = Line("bob@h", 5, "x");
    file.Write(Line("ann@h", 5, "a") + bob + Line("ann@h", 6, "b"));
    Cache cache(file, {});
    ASSERT_EQ(cache.ResetHistory("h", "ann"), QUEL_OK);
    EXPECT_EQ(file.Read(), bob);
    ASSERT_EQ(cache.ResetHistory("", ""), QUEL_OK);
    EXPECT_FALSE(file.Exists());
}

// Accounts whose keys a split at the first colon would misread: a user name with a colon, and
// a key that, with its colon, begins another account's key. Each account's lines are its
// own: a message marked once is not new in the next session, the file does not grow from
// one session to the next, and a reset of one account takes its lines only. A key with a
// colon is written with its colons as U+A789, so its reset takes all its lines; a key without
// one keeps, as ever, its line of an id that a longer key could claim: "7:u3" received at the
// time t reads as the id "u3" received at the time 7 by the same user on the host "h:t", as an
// earlier version wrote it.
TEST(Pop3History, EachAccountReadsItsOwnLinesWhateverItsUserName)
{
    const std::vector<std::string> users = {"ann", "recent:alice", "recent", "ann@h:7", "ann@h:-"};
    const std::vector<std::string> uids = {"u1", "u2:x", "7:u3"};
    auto plain = [](const std::string& user) { return user.find(':') == std::string::npos; };
    HistoryFile file;
    for (const std::string& user : users) {
        Cache cache(file, uids);
        ASSERT_EQ(cache.SelectNewMessages("h", user), QUEL_OK) << user;
        EXPECT_EQ(cache.Uids(), uids) << user;
        for (std::size_t i = 1; i <= uids.size(); ++i)
            ASSERT_EQ(cache.MarkMessageReceived(i, "h", user), QUEL_OK) << user;
    }
    const std::string marked = file.Read();
    for (int session = 0; session < 2; ++session) {
        for (const std::string& user : users) {
            Cache cache(file, uids);
            ASSERT_EQ(cache.SelectNewMessages("h", user), QUEL_OK) << user;
            EXPECT_TRUE(cache.Uids().empty()) << user << " sees " << cache.Uids().size() << " as new";
            ASSERT_EQ(cache.EvaluateSubList("h", user, 0), QUEL_OK) << user;
            EXPECT_EQ(cache.Uids(), uids) << user;
        }
        EXPECT_EQ(file.Read(), marked);
    }
    // a reset takes the account's lines and no other
    for (std::size_t reset = 0; reset < users.size(); ++reset) {
        Cache cache(file, {});
        ASSERT_EQ(cache.ResetHistory("h", users[reset]), QUEL_OK) << users[reset];
        for (std::size_t i = 0; i < users.size(); ++i) {
            Cache check(file, uids);
            ASSERT_EQ(check.SelectNewMessages("h", users[i]), QUEL_OK) << users[i];
            const std::vector<std::string> fresh = plain(users[i]) ? std::vector<std::string>{"u1", "u2:x"} : uids;
            EXPECT_EQ(check.Uids(), i <= reset ? fresh : std::vector<std::string>())
                << users[i] << " after the reset of " << users[reset];
        }
    }
    // left: the line of "7:u3" of each account without a colon
    const std::string left = file.Read();
    std::size_t at = 0;
    for (const std::string& user : users) {
        if (!plain(user))
            continue;
        const std::size_t end = left.find('\r', at);
        ASSERT_NE(end, std::string::npos) << user;
        const std::string line = left.substr(at, end - at);
        EXPECT_EQ(line.compare(0, user.size() + 3, user + "@h:"), 0) << line;
        EXPECT_EQ(line.substr(line.size() - 5), ":7:u3") << line;
        at = end + 1;
    }
    EXPECT_EQ(at, left.size()) << left;
}

// Lines as earlier versions wrote them, colons and all. A line that reads as a line of the
// session's account and as well as another account's (a user name holding "@host:<digits>:",
// a host that begins another, as an IPv6 address or a host text with a port does, which a
// connect to a prepared address or through a proxy keeps) is never dropped by a selection,
// and the other account still finds it; the session's own lines that read as no other
// account's are dropped as ever. A reset keeps such a line when a longer key reads it, and
// drops it when only a shorter key does: that key would read a piece of the session's own key
// (1 of "ann@h:1:b", 5 of "fe80::1:5") as the time of a mark.
TEST(Pop3History, ASessionNeverDropsALineItCannotTellIsItsOwn)
{
    const std::int64_t now = QLPop3Cache::Now();
    struct Account {
        std::string host, user;
        std::string Key() const { return user + "@" + host; }
    };
    struct Case {
        const char* what;
        Account session, other;
        std::int64_t otherTime;
        std::string otherUid;
        bool ownLinesReadAlone;  // the session's own lines read as no other account's
        bool otherKeptByReset;
    } const cases[] = {
        {"a user name holding the host, a time and a colon", {"h", "ann"}, {"h", "ann@h:1:b"}, now, "x", true, true},
        {"the account whose name begins the other's", {"h", "ann@h:1:b"}, {"h", "ann"}, 1, "b@h:5:z", false, false},
        // "u@fe80:" is a key too, whose line the time 1 would begin
        {"an IPv6 host that begins another", {"fe80::1", "u"}, {"fe80::1:5", "u"}, now, "x", false, true},
        {"the IPv6 host that another begins", {"fe80::1:5", "u"}, {"fe80::1", "u"}, 5, "7:y", false, false},
        {"a user name holding an IPv6 host with its zone", {"fe80::1%2", "u"}, {"fe80::1%2", "u@fe80::1%2:3:v"}, now,
         "x", true, true},
        {"a user name that is a mail address", {"pop.school.example", "ann@school.example"},
         {"pop.school.example", "ann@school.example@pop.school.example:2:b"}, now, "x", true, true},
        {"a host text with a port", {"h", "ann"}, {"h:995", "ann"}, now, "x", true, true},
        {"a user name holding the host and a time, on a host in brackets", {"h", "ann"}, {"[::1]", "ann@h:5:x"},
         now, "y", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HistoryFile file;
        const std::string other = Line(c.other.Key(), c.otherTime, c.otherUid);
        const std::string kept = Line(c.session.Key(), now, "kept");
        const std::string gone = Line(c.session.Key(), now, "gone");
        file.Write(other + gone + kept);
        Cache cache(file, {"kept", "new"});
        ASSERT_EQ(cache.SelectNewMessages(c.session.host, c.session.user), QUEL_OK);
        EXPECT_EQ(cache.Uids(), std::vector<std::string>{"new"});
        EXPECT_EQ(file.Read(), other + (c.ownLinesReadAlone ? "" : gone) + kept);

        Cache owner(file, {c.otherUid});
        ASSERT_EQ(owner.SelectNewMessages(c.other.host, c.other.user), QUEL_OK);
        EXPECT_TRUE(owner.Uids().empty()) << "the other account lost its line";

        ASSERT_EQ(cache.ResetHistory(c.session.host, c.session.user), QUEL_OK);
        EXPECT_EQ(file.Read(), c.otherKeptByReset ? other : "");
    }
}

// Accounts whose user name or host holds a colon (an IPv6 host, a host with its port, a user
// name holding another account's key and a time, on a host in brackets) and an ordinary one
// beside them, in one file that an earlier version began (each colon account's "u0", as it
// wrote it). Each session finds its account's marks, those of the earlier version too; a
// reset makes all its account's messages new again and leaves every other account's lines.
// A key with a colon is written with U+A789 for it, so a split at the line's first colon
// reads the key; a key without one is written as ever.
TEST(Pop3History, AResetForgetsEveryLineOfItsAccountWhateverItsKeyHolds)
{
    struct Account {
        std::string host, user, written;
        std::string Plain() const { return user + "@" + host; }
    };
    const std::string colon = "\xEA\x9E\x89";
    const std::vector<Account> accounts = {
        {"1::2", "ann", "ann@1" + colon + colon + "2"},
        {"h:995", "ann", "ann@h" + colon + "995"},
        {"[::1]", "ann@h:5:x", "ann@h" + colon + "5" + colon + "x@[" + colon + colon + "1]"},
        {"h", "ann", "ann@h"},
    };
    const std::vector<std::string> uids = {"u0", "u1", "u:2"};
    HistoryFile file;
    auto newUids = [&](const Account& account) {
        Cache cache(file, uids);
        EXPECT_EQ(cache.SelectNewMessages(account.host, account.user), QUEL_OK) << account.Plain();
        return cache.Uids();
    };
    std::string older;
    for (const Account& account : accounts)
        if (account.written != account.Plain())
            older += Line(account.Plain(), QLPop3Cache::Now() - kDay, "u0");
    file.Write(older);
    for (const Account& account : accounts) {
        Cache cache(file, uids);
        ASSERT_EQ(cache.SelectNewMessages(account.host, account.user), QUEL_OK) << account.Plain();
        const std::vector<std::string> unmarked = {"u1", "u:2"};
        EXPECT_EQ(cache.Uids(), account.written != account.Plain() ? unmarked : uids) << account.Plain();
        for (std::size_t i = 1; i <= cache.Uids().size(); ++i)
            ASSERT_EQ(cache.MarkMessageReceived(i, account.host, account.user), QUEL_OK) << account.Plain();
    }
    // the marks of this version: the key up to the first colon, then the time and the id
    const std::string marked = file.Read();
    ASSERT_EQ(marked.compare(0, older.size(), older), 0);
    std::vector<std::string> keys;
    for (std::size_t at = older.size(), end; (end = marked.find('\r', at)) != std::string::npos; at = end + 1) {
        const std::string line = marked.substr(at, end - at);
        const std::size_t first = line.find(':'), second = line.find(':', first + 1);
        keys.push_back(line.substr(0, first));
        ASSERT_NE(second, std::string::npos) << line;
        EXPECT_GE(std::stoll(line.substr(first + 1, second - first - 1)), QLPop3Cache::Now() - kDay) << line;
    }
    const std::vector<std::string> written = {accounts[0].written, accounts[0].written, accounts[1].written,
                                              accounts[1].written, accounts[2].written, accounts[2].written,
                                              accounts[3].written, accounts[3].written, accounts[3].written};
    EXPECT_EQ(keys, written);

    for (const Account& reset : accounts) {
        SCOPED_TRACE("the reset of " + reset.Plain());
        Cache cache(file, {});
        ASSERT_EQ(cache.ResetHistory(reset.host, reset.user), QUEL_OK);
        for (const Account& account : accounts)
            EXPECT_EQ(newUids(account), &account == &reset ? uids : std::vector<std::string>()) << account.Plain();
        // received again
        Cache again(file, uids);
        ASSERT_EQ(again.SelectNewMessages(reset.host, reset.user), QUEL_OK);
        for (std::size_t i = 1; i <= uids.size(); ++i)
            ASSERT_EQ(again.MarkMessageReceived(i, reset.host, reset.user), QUEL_OK);
    }
}

// A mark whose line cannot be written leaves the message as not received; resetting every
// account reports a history file that stays where it is.
TEST(Pop3History, AFailedMarkOrResetIsReported)
{
    HistoryFile file;
    file.Write(Line(kAccount, 5, "old"));
    Cache cache(file, {"a", "b"});
    ASSERT_EQ(cache.SelectNewMessages("pop.example.test", "ann"), QUEL_OK);
    {
        MeteredPlatform platform;
        platform.opensToWrite = false;
        EXPECT_EQ(cache.MarkMessageReceived(1, "pop.example.test", "ann"), QUEL_ERR_FILE);
    }
    EXPECT_EQ(cache.GetWorkingList()[0].received, 0);
    ASSERT_EQ(cache.MarkMessageReceived(2, "pop.example.test", "ann"), QUEL_OK);
    EXPECT_GE(cache.GetWorkingList()[1].received, QLPop3Cache::Now() - 60);

    // a folder in the file's place cannot be deleted as a file
    HistoryFile folder;
    fs::create_directories(folder.Path() / "inside");
    Cache everything(folder, {});
    EXPECT_EQ(everything.ResetHistory("", ""), QUEL_ERR_STREAM);
    EXPECT_TRUE(fs::exists(folder.Path()));
    fs::remove_all(folder.Path());
    EXPECT_EQ(everything.ResetHistory("", ""), QUEL_OK);  // nothing there: nothing to forget

#ifdef _WIN32
    // the file held open by a program that does not let it be deleted
    HANDLE held = CreateFileW(file.Path().wstring().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Cache blocked(file, {});
    EXPECT_EQ(blocked.ResetHistory("", ""), QUEL_ERR_STREAM);
    CloseHandle(held);
    EXPECT_TRUE(file.Exists());
    EXPECT_EQ(blocked.ResetHistory("", ""), QUEL_OK);
    EXPECT_FALSE(file.Exists());
#endif
}

TEST(Pop3History, ARewriteThatFailsLeavesTheFileAsItWas)
{
    HistoryFile file;
    const std::string bytes = Line(kAccount, 5, "gone") + Line("bob@h", 5, "x");
    file.Write(bytes);
    // a folder where the twin must be written
    fs::create_directory(file.Path().string() + ".temp");
    Cache cache(file, {"a"});
    EXPECT_NE(cache.SelectNewMessages("pop.example.test", "ann"), QUEL_OK);
    EXPECT_EQ(cache.GetState(), QLPop3Cache::STATE_NONE);
    EXPECT_TRUE(cache.Uids().empty());
    EXPECT_EQ(file.Read(), bytes);
    EXPECT_NE(cache.ResetHistory("pop.example.test", "ann"), QUEL_OK);
    EXPECT_EQ(file.Read(), bytes);
    fs::remove(file.Path().string() + ".temp");

#ifdef _WIN32
    // the file held open by another program that does not let it be replaced
    HANDLE held = CreateFileW(file.Path().wstring().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Cache blocked(file, {"a"});
    EXPECT_EQ(blocked.SelectNewMessages("pop.example.test", "ann"), QUEL_ERR_STREAM);
    CloseHandle(held);
    EXPECT_EQ(file.Read(), bytes);
    EXPECT_FALSE(fs::exists(file.Path().string() + ".temp"));
#endif
}

// The built-in platform with the steps that change the disk cut off by a SaveCut: opening a
// file to write, writing, flushing, moving and deleting. A file opened to write is not
// buffered, so that what a cut leaves on the disk is all there is. Installed while it lives.
class CuttingPlatform : public ForwardingPlatform {
public:
    explicit CuttingPlatform(SaveCut& cut) : ForwardingPlatform(GetBuiltInPlatform()), cut_(cut) {}

    std::FILE* OpenFile(const char16_t* path, const char* mode) override
    {
        const bool writes = std::strpbrk(mode, "wa+") != nullptr;
        if (writes && cut_.Step() != SaveCut::GO_AHEAD)
            return nullptr;
        std::FILE* file = inner_.OpenFile(path, mode);
        if (file != nullptr && writes)
            std::setvbuf(file, nullptr, _IONBF, 0);
        return file;
    }
    bool WriteToFile(std::FILE* file, const void* bytes, std::size_t count) override
    {
        const SaveCut::Outcome outcome = cut_.Step();
        if (outcome == SaveCut::CUT_HERE)
            inner_.WriteToFile(file, bytes, count / 2);
        return outcome == SaveCut::GO_AHEAD && inner_.WriteToFile(file, bytes, count);
    }
    bool FlushToDisk(std::FILE* file) override { return cut_.Step() == SaveCut::GO_AHEAD && inner_.FlushToDisk(file); }
    bool MoveFileReplacing(const char16_t* from, const char16_t* to) override
    {
        return cut_.Step() == SaveCut::GO_AHEAD && inner_.MoveFileReplacing(from, to);
    }
    bool RemoveFile(const char16_t* path) override
    {
        return cut_.Step() == SaveCut::GO_AHEAD && inner_.RemoveFile(path);
    }
    bool TruncateFile(const char16_t* path, std::uint64_t length) override
    {
        return cut_.Step() == SaveCut::GO_AHEAD && inner_.TruncateFile(path, length);
    }

private:
    SaveCut& cut_;
};

// The old text and one more line of the account for the uid, stamped with any time.
bool IsOldWithMark(const std::string& text, const std::string& old, const std::string& uid)
{
    if (text.compare(0, old.size(), old) != 0)
        return false;
    const std::string line = text.substr(old.size());
    const std::string start = kAccount + ":";
    const std::string end = ":" + uid + "\r";
    if (line.size() <= start.size() + end.size() || line.compare(0, start.size(), start) != 0 ||
        line.compare(line.size() - end.size(), end.size(), end) != 0)
        return false;
    const std::string time = line.substr(start.size(), line.size() - start.size() - end.size());
    return time.find_first_not_of("0123456789") == std::string::npos;
}

// The messages of the account that a history of these bytes holds as new (read from a copy).
std::vector<std::string> NewMessagesIn(const std::string& bytes, const std::vector<std::string>& uids)
{
    HistoryFile copy;
    copy.Write(bytes);
    Cache reader(copy, uids);
    EXPECT_EQ(reader.SelectNewMessages("pop.example.test", "ann"), QUEL_OK);
    return reader.Uids();
}

// The old text, or the old text and the start of a line without its CR: a mark cut off.
bool ReadsAsOld(const std::string& text, const std::string& old)
{
    return text.compare(0, old.size(), old) == 0 && text.find_first_of("\r\n", old.size()) == std::string::npos;
}

// Each change of the history cut off at any step that changes the disk (the program killed
// there) fails and leaves the old history whole, never a mix: the old file, or for a mark the
// old file and the start of its line, which reads as nothing. The next change writes the new
// file and leaves no twin behind.
TEST(Pop3History, AChangeCutOffAtAnyStepLeavesTheOldFileOrTheNew)
{
    const std::string old = Line(kAccount, 5, "kept") + Line("bob@h", 6, "x") + Line(kAccount, 7, "gone");
    struct Case {
        const char* name;
        std::function<int(Cache&)> change;
        std::function<bool(const std::string&)> isNew;
    } cases[] = {
        {"new messages drop a gone line",
         [](Cache& cache) { return cache.SelectNewMessages("pop.example.test", "ann"); },
         [](const std::string& text) { return text == Line(kAccount, 5, "kept") + Line("bob@h", 6, "x"); }},
        {"a mark adds a line", [](Cache& cache) { return cache.MarkMessageReceived(2, "pop.example.test", "ann"); },
         [&](const std::string& text) { return IsOldWithMark(text, old, "fresh"); }},
        {"a reset drops the account", [](Cache& cache) { return cache.ResetHistory("pop.example.test", "ann"); },
         [](const std::string& text) { return text == Line("bob@h", 6, "x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryFile file;
        SaveCut cut;
        CuttingPlatform platform(cut);
        auto prepare = [&] { file.Write(old); };
        auto save = [&] {
            Cache cache(file, {"kept", "fresh"});
            return c.change(cache) == QUEL_OK;
        };
        auto check = [&](bool wasCut) {
            const std::string left = file.Read();
            EXPECT_TRUE(c.isNew(left) || (wasCut && ReadsAsOld(left, old))) << left;
            if (wasCut && !c.isNew(left)) {
                // what is left reads as the old history: the message marked is still new
                EXPECT_EQ(NewMessagesIn(left, {"kept", "fresh"}), std::vector<std::string>{"fresh"});
                ASSERT_TRUE(save());
                EXPECT_TRUE(c.isNew(file.Read())) << file.Read();
            }
            EXPECT_EQ(file.Names(), std::vector<std::string>{"quelto.3.uidl"});
        };
        CutAtEveryStep(cut, prepare, save, check);
    }
}

// A reset of every account takes a twin left by a change that was cut off along with the file.
TEST(Pop3History, AResetOfEverythingTakesALeftTwinAlong)
{
    HistoryFile file;
    file.Write(Line(kAccount, 5, "a"));
    std::ofstream(file.Path().string() + ".temp") << "half a line";
    Cache cache(file, {});
    ASSERT_EQ(cache.ResetHistory("", ""), QUEL_OK);
    EXPECT_TRUE(file.Names().empty());
}

// Marks of two accounts made while a third list rewrites the file: no mark is lost and no
// line runs into another.
TEST(Pop3History, MarksMadeWhileOthersMarkAndRewriteAreNotLost)
{
    HistoryFile file;
    const int marks = 150;
    std::vector<std::string> uids;
    for (int i = 0; i < marks; ++i)
        uids.push_back("m" + std::to_string(i));
    Cache marker(file, uids);
    ASSERT_EQ(marker.SelectNewMessages("h", "ann"), QUEL_OK);
    Cache second(file, uids);
    ASSERT_EQ(second.SelectNewMessages("h", "cy"), QUEL_OK);
    std::thread rewriter([&] {
        for (int i = 0; i < 60; ++i) {
            Cache other(file, {"x"});
            EXPECT_EQ(other.SelectNewMessages("h", "bob"), QUEL_OK);
        }
    });
    std::thread secondMarker([&] {
        for (int i = 1; i <= marks; ++i)
            EXPECT_EQ(second.MarkMessageReceived(static_cast<std::size_t>(i), "h", "cy"), QUEL_OK);
    });
    for (int i = 1; i <= marks; ++i)
        EXPECT_EQ(marker.MarkMessageReceived(static_cast<std::size_t>(i), "h", "ann"), QUEL_OK);
    rewriter.join();
    secondMarker.join();
    for (const char* user : {"ann", "cy"}) {
        Cache check(file, uids);
        ASSERT_EQ(check.SelectNewMessages("h", user), QUEL_OK);
        EXPECT_TRUE(check.Uids().empty()) << check.Uids().size() << " marks of " << user << " lost";
    }
    const std::string text = file.Read();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 2 * marks);
}

// A mark writes its line and nothing more, beside a file of one line as beside one of
// 20,000: its cost does not grow with the history.
TEST(Pop3History, AMarkWritesItsLineAloneWhateverTheSizeOfTheFile)
{
    for (const int lines : {1, 20000}) {
        SCOPED_TRACE(std::to_string(lines) + " lines");
        HistoryFile file;
        std::string old;
        for (int i = 0; i < lines; ++i)
            old += Line("bob@pop.example.test", 1700000000 + i, "message-" + std::to_string(i));
        file.Write(old);
        Cache cache(file, {"fresh"});
        ASSERT_EQ(cache.SelectNewMessages("pop.example.test", "ann"), QUEL_OK);
        MeteredPlatform platform;
        ASSERT_EQ(cache.MarkMessageReceived(1, "pop.example.test", "ann"), QUEL_OK);
        const std::string text = file.Read();
        EXPECT_TRUE(IsOldWithMark(text, old, "fresh"));
        EXPECT_EQ(platform.written, text.size() - old.size());
        EXPECT_EQ(platform.moves, 0);
    }
}

// A disk that fills while a mark is written: the mark fails, the file is as it was and the
// message is still to receive; with room again the mark is made.
TEST(Pop3History, AMarkOnAFullDiskLeavesTheFileAsItWas)
{
    HistoryFile file;
    const std::string old = Line(kAccount, 5, "kept") + Line("bob@h", 6, "x");
    file.Write(old);
    Cache cache(file, {"kept", "fresh"});
    ASSERT_EQ(cache.SelectNewMessages("pop.example.test", "ann"), QUEL_OK);
    {
        MeteredPlatform platform;
        platform.room = 10;
        EXPECT_EQ(cache.MarkMessageReceived(1, "pop.example.test", "ann"), QUEL_ERR_STREAM);
    }
    EXPECT_EQ(file.Read(), old);
    EXPECT_EQ(cache.GetWorkingList()[0].received, 0);
    ASSERT_EQ(cache.MarkMessageReceived(1, "pop.example.test", "ann"), QUEL_OK);
    EXPECT_TRUE(IsOldWithMark(file.Read(), old, "fresh"));
}

// The start of a line without its CR, left by a mark cut off: no reader takes it, though
// its id, cut short, is another message's; the next mark cuts it away, and a new selection
// drops it. A last line of another writer's, which holds a line break of its own, is a
// line, and the next mark goes after its end.
TEST(Pop3History, AMarkCutOffIsReadAsNothingAndTheNextMarkCutsItAway)
{
    const std::string old = Line(kAccount, 5, "kept") + Line("bob@h", 6, "x", "\r\n");
    const std::string cut = kAccount + ":1700000000:fr";
    for (const std::string& last : {std::string(), cut}) {
        SCOPED_TRACE(last.empty() ? "whole" : "cut off");
        HistoryFile file;
        file.Write(old);
        Cache cache(file, {"kept", "fr", "fresh"});
        ASSERT_EQ(cache.SelectNewMessages("pop.example.test", "ann"), QUEL_OK);
        EXPECT_EQ(cache.Uids(), (std::vector<std::string>{"fr", "fresh"}));
        file.Write(old + last);
        EXPECT_EQ(NewMessagesIn(old + last, {"kept", "fr", "fresh"}), (std::vector<std::string>{"fr", "fresh"}));
        ASSERT_EQ(cache.MarkMessageReceived(2, "pop.example.test", "ann"), QUEL_OK);
        EXPECT_TRUE(IsOldWithMark(file.Read(), old, "fresh")) << file.Read();

        file.Write(old + last);
        Cache next(file, {"kept", "fr", "fresh"});
        ASSERT_EQ(next.SelectNewMessages("pop.example.test", "ann"), QUEL_OK);
        EXPECT_EQ(next.Uids(), (std::vector<std::string>{"fr", "fresh"}));
        EXPECT_EQ(file.Read(), Line(kAccount, 5, "kept") + Line("bob@h", 6, "x"));
    }

    HistoryFile foreign;
    const std::string lines = Line(kAccount, 5, "kept") + "bob@h:6:x\nmore";
    foreign.Write(lines);
    Cache cache(foreign, {"kept", "fresh"});
    ASSERT_EQ(cache.SelectNewMessages("pop.example.test", "ann"), QUEL_OK);
    EXPECT_EQ(foreign.Read(), lines + "\r");
    foreign.Write(lines);
    ASSERT_EQ(cache.MarkMessageReceived(1, "pop.example.test", "ann"), QUEL_OK);
    EXPECT_TRUE(IsOldWithMark(foreign.Read(), lines + "\r", "fresh")) << foreign.Read();
}

} // namespace
