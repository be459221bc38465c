// The list of messages on a POP3 server (from UIDL and LIST) with the history of which of
// them were already received, per account, kept across sessions in one text file: it picks
// the new messages, stamps a message as received, picks the messages received at least a
// number of days ago, and forgets an account.
//
// The file holds one line per received message: the account's key, ":", the time received
// in seconds since 1970 (decimal, 64-bit), ":", the unique id; each line ends with a CR.
// Lines of every account share the file; readers take CR, CR LF, and a bare LF inside a line
// as data. The key is user "@" host with each colon written as U+A789 (a colon in looks, in
// UTF-8, which no user name or host text holds: the exports take us-ascii only), so the first
// colon of a line ends its key and no key begins another's; the key of a user and host
// without a colon is written as ever. Earlier versions wrote every key plain, colons and all,
// and an account reads its lines of that form too. Unique ids may hold colons: a line is an
// account's when it begins with that account's key and ":", and a time follows. A line of a
// plain key may read as well as another account's (a user name or host holding ":" and
// digits, a host that begins another, an id holding ":" and digits): no selection drops it,
// nor a reset when a longer key can read it (a shorter key would take a piece of this one for
// the time of a mark). A change that drops lines writes the whole text to the ".temp" twin
// first, which is put on the disk and then replaces the file in one step, so that a change
// cut off anywhere leaves the old file whole. A mark adds its line at the end and puts it on
// the disk: a mark cut off leaves the start of a line without its CR, which no reader takes
// and the next mark cuts away. Every change is made under a lock named after the file that
// all processes share.
#pragma once

#include "mail/core/buffers.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Pop3MessageInfo {
    std::string uid;
    unsigned number = 0;
    std::uint32_t size = 0;     // from LIST; 0 until then
    std::int64_t received = 0;  // seconds since 1970; 0: not recorded as received
};

class QLPop3Cache {
public:
    enum State : int {
        STATE_NONE = 0,
        STATE_NEW_SELECTED = 1,  // the working list holds the messages never received
        STATE_SUBLIST = 2,       // the working list holds those received long enough ago
    };

    QLPop3Cache() {}
    QLPop3Cache(const QLPop3Cache&) = delete;
    QLPop3Cache& operator=(const QLPop3Cache&) = delete;

    // The history file, or its ".temp" twin; false when there is none.
    virtual bool GetHistoryFilePath(bool temporary, mbyte_string& path) = 0;
    virtual ~QLPop3Cache() {}

    // Appends to the working list (not received).
    void AddMessage(unsigned number, const std::string& uid, std::uint32_t size);
    // The size of the working list's message with that number; false when there is none.
    bool SetMessageSize(unsigned number, std::uint32_t size);
    // Both lists empty, state none.
    void Clear();

    // The results below: 0, QUEL_ERR_INVALID_ARGUMENT (a bad position), QUEL_ERR_FILE (no
    // path, or the file cannot be opened or created), QUEL_ERR_STREAM (a read or write failed).
    // A missing history file is no error: every message is new, none is old.

    // Keeps every message of the server as the full list and narrows the working list to
    // the messages the history does not record; the history drops the account's lines of
    // messages no longer on the server. From a sub-list it starts again from the full list.
    // A failure empties both lists (state none) and leaves the file as it was.
    int SelectNewMessages(const std::string& host, const std::string& user);
    // Adds the line of the message at the 1-based position of the working list at the end of
    // the history and, once it is on the disk, stamps the message as received now. Only the
    // line is written, whatever the size of the file.
    int MarkMessageReceived(std::size_t position, const std::string& host, const std::string& user);
    // The working list becomes the messages of the full list that the history records as
    // received at least `days` days ago, with their times.
    int EvaluateSubList(const std::string& host, const std::string& user, int days);
    // Drops every line of the account, but for a line of a plain key that a longer key reads
    // as well; with both texts empty, the whole file (a file that stays where it is, held
    // open or undeletable, is QUEL_ERR_STREAM).
    int ResetHistory(const std::string& host, const std::string& user);
    // The whole history file; empty when there is none.
    int ReadHistory(std::string& bytes);

    const std::vector<Pop3MessageInfo>& GetWorkingList() const { return working_; }
    const std::vector<Pop3MessageInfo>& GetFullList() const { return full_; }
    int GetState() const { return state_; }

    // Seconds since 1970.
    static std::int64_t Now();

private:
    enum class Rewrite { Select, Reset };
    int RewriteHistory(Rewrite mode, const std::string& key);

    std::vector<Pop3MessageInfo> working_;
    std::vector<Pop3MessageInfo> full_;
    int state_ = STATE_NONE;
};
