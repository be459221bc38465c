// The IMAP exports against dovecot, with every response recorded as the result function
// received it: mailboxes with "&" and "Ä" in their names, STATUS, APPEND with flags and a
// date, a SEARCH tree with a literal, FETCH, COPY, STORE and UID EXPUNGE, a refused command
// and a command without a selected mailbox; UID EXPUNGE of an open range, APPEND and COPY
// without room for their UID sets, and caller texts ending with a literal marker; then the
// instance on 127.0.0.2, which refuses logins in the clear and lacks UIDPLUS, over STARTTLS
// with the emulation of UID EXPUNGE, stopped or cancelled at each of its reports; a stop at each report of connect, UID COPY, UID STORE,
// EXPUNGE, UID EXPUNGE and APPEND; a session through the SOCKS5 peer; and the expunge of a
// set through a relay that ends dovecot's SEARCH lines with a blank.
// The account's maildir (dovecot's own storage, read through Z:) confirms each state.
#include "mail/api/quelto.h"
#include "tests/mail_api/full_tables.h"
#include "tests/mail_api/kept_handles.h"
#include "tests/mail_api/report_stopper.h"
#include "tests/mail_transport/test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

const unsigned kUid = 1;

std::string Narrow(const QuelWChar* text)
{
    std::string bytes;
    for (; text != nullptr && *text != 0; ++text)
        bytes += *text < 0x80 ? static_cast<char>(*text) : '?';
    return bytes;
}

std::string SetText(unsigned set)
{
    if (set == 0)
        return "";
    unsigned low = 0, high = 0;
    std::string text;
    if (QuelImapSequenceSetGetBounds(set, &low, &high) != QUEL_OK)
        return "(bad set)";
    for (unsigned n = low;;) {
        text += (text.empty() ? "" : ",") + std::to_string(n);
        unsigned next = 0;
        if (QuelImapSequenceSetGetNextNumber(set, n, &next, 0) != QUEL_OK)
            break;
        n = next;
    }
    return text;
}

std::string Text(const wchar_t* text)
{
    return text == nullptr ? "null" : Narrow(text);
}

// "type(child,child)" of a body-structure tree, with the disposition after "@".
std::string Tree(const QuelBodyStructure* node)
{
    std::string text = Text(QuelContentFieldGetValue(node->contentType));
    if (node->disposition != 0)
        text += "@" + Text(QuelContentFieldGetValue(node->disposition));
    if (node->kind == 0) {
        text += '(';
        for (unsigned i = 0; i < node->data.multipart.count; ++i)
            text += (i != 0 ? "," : "") + Tree(node->data.multipart.parts[i]);
        text += ')';
    }
    return text;
}

// What the result function saw of one response, copied while the record lived.
struct Seen {
    int kind;
    std::string raw;
    unsigned status;
    int code;
    std::wstring contextMailbox;
    std::wstring contextSecond;
    std::wstring mailbox;   // LIST, LSUB, STATUS
    std::string detail;     // STATUS values, SEARCH numbers, APPENDUID and COPYUID sets
};

struct Recorder {
    std::vector<Seen> seen;
    std::vector<int> states;
    QuelHandle session = 0;
    int reentered = QUEL_OK;
    bool reenter = false;
};

int QUEL_CALL OnResponse(QuelHandle session, const ImapCommandContext* context, const QuelImapResponseRecord* record,
                         void* data)
{
    Recorder& recorder = *static_cast<Recorder*>(data);
    Seen seen = {record->kind, std::string(record->raw, record->rawLength), 0, 0, L"", L"", L"", ""};
    if (context->mailbox != nullptr)
        seen.contextMailbox = context->mailbox;
    if (context->secondMailbox != nullptr)
        seen.contextSecond = context->secondMailbox;
    switch (record->kind) {
    case QUEL_IMAP_STATUS:
        seen.status = record->data.status.status;
        seen.code = record->data.status.code.code;
        if (seen.code == QUEL_IMAP_CODE_APPENDUID)
            seen.detail = SetText(record->data.status.code.data3);
        if (seen.code == QUEL_IMAP_CODE_COPYUID)
            seen.detail = SetText(record->data.status.code.data2) + ">" + SetText(record->data.status.code.data3);
        break;
    case QUEL_IMAP_LIST:
    case QUEL_IMAP_LSUB:
        seen.mailbox = record->data.list.mailbox;
        break;
    case QUEL_IMAP_STATUS_ITEMS: {
        const QuelImapStatusItems& items = record->data.statusItems;
        seen.mailbox = items.mailbox;
        for (unsigned value : {items.messages, items.recent, items.uidNext, items.uidValidity, items.unseen})
            seen.detail += (seen.detail.empty() ? "" : " ") + (value == UINT32_MAX ? "-" : std::to_string(value));
        break;
    }
    case QUEL_IMAP_SEARCH:
        seen.detail = SetText(record->data.search.numbers);
        break;
    case QUEL_IMAP_FETCH: {
        const QuelImapFetchData& fetch = record->data.fetch;
        const QuelImapEnvelope& envelope = fetch.envelope;
        int to = 0;
        QuelContactListGetCount(envelope.to, &to);
        seen.detail = Text(envelope.subject) + "|" + Text(QuelContactListGetContactName(envelope.from, 0)) + "<" +
                      Text(QuelContactListGetContactAddress(envelope.from, 0)) + ">|to " + std::to_string(to) + "|" +
                      Text(envelope.messageId) + "|";
        if (fetch.bodyStructure != nullptr)
            seen.detail += Tree(fetch.bodyStructure);
        for (unsigned i = 0; i < fetch.sectionCount; ++i)
            seen.detail += "|" + Narrow(fetch.sections[i].section) + "<" + std::to_string(fetch.sections[i].origin) +
                           ">" + std::string(fetch.sections[i].data, fetch.sections[i].length);
        break;
    }
    default:
        break;
    }
    recorder.seen.push_back(seen);
    if (recorder.reenter) {
        recorder.reenter = false;
        recorder.reentered = QuelImapNoop(session);
    }
    return 0;
}

int QUEL_CALL OnProgress(QuelHandle, const ProgressRecord* progress, void* data)
{
    if (progress->kind == 0)
        static_cast<Recorder*>(data)->states.push_back(static_cast<int>(progress->value));
    return 0;
}

// The files of a maildir folder ("" for INBOX), new and current.
std::vector<std::string> FolderFiles(const std::string& folder)
{
    std::string root = "Z:" + PeerFact("pop3_maildir");
    root = root.substr(0, root.find_last_of("/\\") + 1) + PeerFact("mail_user");
    const std::string path = root + (folder.empty() ? "" : "\\." + folder);
    std::vector<std::string> files;
    for (const char* sub : {"\\new", "\\cur"}) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((path + sub + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            continue;
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                files.push_back(found.cFileName);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    return files;
}

bool FolderExists(const std::string& folder)
{
    std::string root = "Z:" + PeerFact("pop3_maildir");
    root = root.substr(0, root.find_last_of("/\\") + 1) + PeerFact("mail_user");
    const DWORD attributes = GetFileAttributesA((root + "\\." + folder).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A maildir file's flags: the letters after ":2,".
std::string FlagsOf(const std::string& file)
{
    const std::size_t mark = file.find(":2,");
    return mark == std::string::npos ? "" : file.substr(mark + 3);
}

const char kNested[] =
    "From: Anna Lehrer <anna@example.test>\r\n"
    "To: Klasse 7b: ben@example.test, cara@example.test;\r\n"
    "Subject: Zeugnis 7b\r\n"
    "Message-ID: <zeugnis-7b@example.test>\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"outer\"\r\n"
    "\r\n"
    "--outer\r\n"
    "Content-Type: multipart/alternative; boundary=\"inner\"\r\n"
    "\r\n"
    "--inner\r\n"
    "Content-Type: text/plain; charset=us-ascii\r\n"
    "\r\n"
    "Noten der Klasse\r\n"
    "--inner\r\n"
    "Content-Type: text/html; charset=us-ascii\r\n"
    "\r\n"
    "<p>Noten der Klasse</p>\r\n"
    "--inner--\r\n"
    "--outer\r\n"
    "Content-Type: application/octet-stream; name=\"noten.csv\"\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "Content-Disposition: attachment; filename=\"noten.csv\"\r\n"
    "\r\n"
    "TmFtZSwgTm90ZQ0K\r\n"
    "--outer--\r\n";

class ImapSession : public KeptHandles {
protected:
    QuelHandle NewSession(unsigned flags)
    {
        QuelOpaqueImapSession session = 0;
        EXPECT_EQ(QuelImapSessionCreate(&session, OnResponse, &recorder, OnProgress, &recorder, 20, flags), QUEL_OK);
        EXPECT_EQ(session >> 24, static_cast<unsigned>(QUEL_HANDLE_IMAP_SESSION));
        recorder.session = session;
        return Keep(session);
    }
    QuelHandle Set(std::initializer_list<unsigned> numbers)
    {
        QuelOpaqueImapSequenceSet set = 0;
        EXPECT_EQ(QuelImapSequenceSetCreate(&set), QUEL_OK);
        for (unsigned n : numbers)
            EXPECT_EQ(QuelImapSequenceSetAddNumber(set, n), QUEL_OK);
        return Keep(set);
    }
    QuelHandle Message(const std::string& text)
    {
        QuelOpaqueMessage message = 0;
        EXPECT_EQ(QuelMessageCreateFromData(&message, text.data(), static_cast<int>(text.size())), QUEL_OK);
        return Keep(message);
    }
    // A new mailbox of seven messages (UIDs 1 to 7), selected, with the UIDs of the set (if
    // any) marked deleted.
    void SevenMessagesSelected(QuelHandle session, const wchar_t* box, QuelHandle deletedUids)
    {
        QuelImapDeleteMailbox(session, box);
        ASSERT_EQ(QuelImapCreateMailbox(session, box), QUEL_OK);
        for (int i = 1; i <= 7; ++i)
            ASSERT_EQ(QuelImapAppendMessage(session, box, nullptr, nullptr,
                                            Message("Subject: message " + std::to_string(i) + "\r\n\r\nbody\r\n")),
                      QUEL_OK);
        ASSERT_EQ(QuelImapSelectMailbox(session, box), QUEL_OK);
        if (deletedUids == 0)
            return;
        const ImapFlags deleted = {QUEL_IMAP_FLAG_DELETED, 0};
        const QuelImapStoreRecord mark = {1, 0, {QUEL_IMAP_STORE_ADD | QUEL_IMAP_STORE_SILENT}, &deleted};
        ASSERT_EQ(QuelImapStore(session, deletedUids, &mark, kUid), QUEL_OK);
    }
    // The responses seen since the mark, and the mark moved past them.
    std::vector<Seen> Since()
    {
        std::vector<Seen> seen(recorder.seen.begin() + static_cast<std::ptrdiff_t>(mark_), recorder.seen.end());
        mark_ = recorder.seen.size();
        return seen;
    }
    static const Seen* Find(const std::vector<Seen>& seen, int kind, int code = -1)
    {
        for (const Seen& each : seen)
            if (each.kind == kind && (code == -1 || each.code == code))
                return &each;
        return nullptr;
    }

    // The UIDs that a SEARCH of the selected mailbox finds ("(none)" without a SEARCH
    // response); all of them without criteria.
    std::string FoundUids(QuelHandle session, const wchar_t* criteria)
    {
        Since();
        const QuelImapSearchRecord search = {1, -1, 0, {criteria}, nullptr};
        EXPECT_EQ(QuelImapSearch(session, criteria != nullptr ? &search : nullptr, kUid), QUEL_OK);
        const std::vector<Seen> seen = Since();
        const Seen* found = Find(seen, QUEL_IMAP_SEARCH);
        return found != nullptr ? found->detail : std::string("(none)");
    }

    Recorder recorder;
    std::size_t mark_ = 0;
    const std::wstring user_ = Widen(PeerFact("mail_user"));
    const std::wstring password_ = Widen(PeerFact("mail_password"));
};

TEST_F(ImapSession, MailboxesMessagesAndTheirRecords)
{
    const QuelHandle session = NewSession(kTls);
    ASSERT_EQ(QuelImapConnect(session, L"127.0.0.1", PeerPort("imap_port"), 0), QUEL_OK);
    ASSERT_EQ(QuelImapAuthenticate(session, user_.c_str(), password_.c_str(), QUEL_AUTH_ANY), QUEL_OK);
    EXPECT_EQ(std::vector<int>(recorder.states.begin(), recorder.states.begin() + 4), (std::vector<int>{0, 1, 2, 3}));
    Since();

    // CREATE, LIST and RENAME of names with "&" and "Ä", as dovecot stores them
    const wchar_t* made = L"Klasse & \u00c4";
    const wchar_t* renamed = L"Noten \u00c4 & 7b";
    QuelImapDeleteMailbox(session, renamed);  // a run before may have left it
    Since();
    ASSERT_EQ(QuelImapCreateMailbox(session, made), QUEL_OK);
    EXPECT_TRUE(FolderExists("Klasse &- &AMQ-"));
    EXPECT_EQ(Since().back().contextSecond, made);
    ASSERT_EQ(QuelImapListMailboxes(session, L"", L"*"), QUEL_OK);
    std::vector<Seen> seen = Since();
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(),
                            [&](const Seen& s) { return s.kind == QUEL_IMAP_LIST && s.mailbox == made; }));
    EXPECT_NE(seen.front().raw.find("LIST"), std::string::npos);
    ASSERT_EQ(QuelImapRenameMailbox(session, made, renamed), QUEL_OK);
    EXPECT_FALSE(FolderExists("Klasse &- &AMQ-"));
    EXPECT_TRUE(FolderExists("Noten &AMQ- &- 7b"));

    // SUBSCRIBE and LSUB
    ASSERT_EQ(QuelImapSubscribeMailbox(session, renamed), QUEL_OK);
    Since();
    ASSERT_EQ(QuelImapListSubscribedMailboxes(session, L"", L"Noten*"), QUEL_OK);
    seen = Since();
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(),
                            [&](const Seen& s) { return s.kind == QUEL_IMAP_LSUB && s.mailbox == renamed; }));
    ASSERT_EQ(QuelImapUnsubscribeMailbox(session, renamed), QUEL_OK);

    // APPEND with flags, a keyword and a date: APPENDUID names the new UID
    QuelOpaqueStringList keywords = 0;
    ASSERT_EQ(QuelStringListCreate(&keywords), QUEL_OK);
    Keep(keywords);
    ASSERT_EQ(QuelStringListAddString(keywords, L"Zeugnis"), QUEL_OK);
    const ImapFlags flags = {QUEL_IMAP_FLAG_SEEN, keywords};
    Since();
    ASSERT_EQ(QuelImapAppendMessage(session, renamed, &flags, L"01-Feb-2026 10:00:00 +0100", Message(kNested)),
              QUEL_OK);
    seen = Since();
    const Seen* appended = Find(seen, QUEL_IMAP_STATUS, QUEL_IMAP_CODE_APPENDUID);
    ASSERT_NE(appended, nullptr) << seen.back().raw;
    EXPECT_EQ(appended->contextSecond, renamed);
    const unsigned uid = static_cast<unsigned>(std::stoul(appended->detail));
    std::vector<std::string> files = FolderFiles("Noten &AMQ- &- 7b");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(FlagsOf(files[0]).find('S'), std::string::npos) << files[0];

    // STATUS of all five items
    ASSERT_EQ(QuelImapMailboxStatus(session, renamed, 0x1F), QUEL_OK);
    seen = Since();
    const Seen* status = Find(seen, QUEL_IMAP_STATUS_ITEMS);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->mailbox, renamed);
    EXPECT_EQ(status->detail.find('-'), std::string::npos) << status->detail;
    EXPECT_EQ(status->detail.substr(0, 2), "1 ");
    EXPECT_EQ(QuelImapMailboxStatus(session, renamed, 0x20), QUEL_ERR_INVALID_ARGUMENT);

    // without a selected mailbox: -50, nothing sent
    const QuelHandle one = Set({uid});
    const ImapFetchItems flagsOnly = {1, QUEL_IMAP_FETCH_FAST, {0}, nullptr};
    EXPECT_EQ(QuelImapFetch(session, one, &flagsOnly, kUid), QUEL_ERR_NOT_SELECTED);
    EXPECT_EQ(QuelImapCheck(session), QUEL_ERR_NOT_SELECTED);
    EXPECT_TRUE(Since().empty());

    // a refused command: its tagged NO reaches the result function before the export fails
    EXPECT_EQ(QuelImapSelectMailbox(session, L"no such mailbox"), QUEL_ERR_COMMAND_FAILED);
    seen = Since();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().status, QUEL_IMAP_NO | QUEL_IMAP_TAGGED);

    ASSERT_EQ(QuelImapSelectMailbox(session, renamed), QUEL_OK);
    EXPECT_EQ(Since().back().contextMailbox, renamed);

    // a SEARCH tree: (OR SUBJECT <literal> SUBJECT "Zeugnis") NOT DELETED
    ImapSearchCriterion subjects[2] = {};
    subjects[0].type = QUEL_SEARCH_SUBJECT;
    subjects[0].argument1.text = L"two\r\nlines";
    subjects[1].type = QUEL_SEARCH_SUBJECT;
    subjects[1].argument1.text = L"Zeugnis";
    ImapSearchCriterion notDeleted = {};
    notDeleted.type = QUEL_SEARCH_DELETED;
    ImapSearchCriterion group[2] = {};
    group[0].type = QUEL_SEARCH_OR;
    group[0].argument1.keys = subjects;
    group[1].type = QUEL_SEARCH_NOT;
    group[1].argument1.keys = &notDeleted;
    ImapSearchCriterion tree = {};
    tree.type = QUEL_SEARCH_GROUP;
    tree.argument1.count = 2;
    tree.argument2.keys = group;
    QuelImapSearchRecord search = {1, -1, 1, {}, &tree};
    search.criteria.count = 1;
    ASSERT_EQ(QuelImapSearch(session, &search, kUid), QUEL_OK);
    seen = Since();
    const Seen* found = Find(seen, QUEL_IMAP_SEARCH);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->detail, std::to_string(uid));

    // FETCH of the envelope, the body structure of the nested multipart and the header
    ImapFetchItem fetchItems[3] = {};
    fetchItems[0].id = QUEL_FETCH_ENVELOPE;
    fetchItems[1].id = QUEL_FETCH_BODYSTRUCTURE;
    fetchItems[2].id = QUEL_FETCH_BODY_PEEK_SECTION;
    fetchItems[2].section = L"HEADER";
    fetchItems[2].partial = L"0.1024";
    ImapFetchItems fetchList = {1, QUEL_IMAP_FETCH_LIST, {3}, fetchItems};
    ASSERT_EQ(QuelImapFetch(session, one, &fetchList, kUid), QUEL_OK);
    seen = Since();
    const Seen* fetched = Find(seen, QUEL_IMAP_FETCH);
    ASSERT_NE(fetched, nullptr) << seen.front().raw;
    const std::string header(kNested, static_cast<std::size_t>(std::strstr(kNested, "\r\n\r\n") + 4 - kNested));
    EXPECT_EQ(fetched->detail, "Zeugnis 7b|Anna Lehrer<anna@example.test>|to 2|<zeugnis-7b@example.test>|"
                               "multipart/mixed(multipart/alternative(text/plain,text/html),"
                               "application/octet-stream@attachment)|HEADER<0>" + header);

    // UID COPY to INBOX: COPYUID names the source and the copy
    const std::size_t inboxBefore = FolderFiles("").size();
    ASSERT_EQ(QuelImapCopy(session, one, L"INBOX", kUid), QUEL_OK);
    seen = Since();
    const Seen* copied = Find(seen, QUEL_IMAP_STATUS, QUEL_IMAP_CODE_COPYUID);
    ASSERT_NE(copied, nullptr) << seen.back().raw;
    EXPECT_EQ(copied->detail.substr(0, copied->detail.find('>')), std::to_string(uid));
    EXPECT_EQ(copied->contextSecond, L"INBOX");
    EXPECT_EQ(FolderFiles("").size(), inboxBefore + 1);

    // UID STORE +FLAGS.SILENT: no FETCH back, the flag in the maildir
    const ImapFlags flagged = {QUEL_IMAP_FLAG_FLAGGED | QUEL_IMAP_FLAG_DELETED, 0};
    QuelImapStoreRecord store = {1, 0, {QUEL_IMAP_STORE_ADD | QUEL_IMAP_STORE_SILENT}, &flagged};
    ASSERT_EQ(QuelImapStore(session, one, &store, kUid), QUEL_OK);
    seen = Since();
    EXPECT_EQ(Find(seen, QUEL_IMAP_FETCH), nullptr);
    EXPECT_NE(seen.back().raw.find("OK"), std::string::npos);
    files = FolderFiles("Noten &AMQ- &- 7b");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(FlagsOf(files[0]).find('F'), std::string::npos) << files[0];
    store.item.mode = 3;
    EXPECT_EQ(QuelImapStore(session, one, &store, kUid), QUEL_ERR_INVALID_ARGUMENT);

    // the result function may not call back into its session
    recorder.reenter = true;
    ASSERT_EQ(QuelImapCheck(session), QUEL_OK);
    EXPECT_EQ(recorder.reentered, QUEL_ERR_INVALID_ARGUMENT);

    // UID EXPUNGE (dovecot announces UIDPLUS once logged in)
    recorder.states.clear();
    ASSERT_EQ(QuelImapExpunge(session, one, 1), QUEL_OK);
    EXPECT_EQ(recorder.states, (std::vector<int>{36, 37}));
    seen = Since();
    const Seen* expunged = Find(seen, QUEL_IMAP_EXPUNGE);
    ASSERT_NE(expunged, nullptr);
    EXPECT_TRUE(FolderFiles("Noten &AMQ- &- 7b").empty());

    ASSERT_EQ(QuelImapCloseMailbox(session), QUEL_OK);
    ASSERT_EQ(QuelImapDeleteMailbox(session, renamed), QUEL_OK);
    EXPECT_FALSE(FolderExists("Noten &AMQ- &- 7b"));
    EXPECT_EQ(QuelImapNoop(session), QUEL_OK);
    EXPECT_EQ(QuelImapDisconnect(session), QUEL_OK);
}

TEST_F(ImapSession, ThroughASocks5ProxyWithStartTls)
{
    const Socks5Peer socks;
    const QuelHandle session = NewSession(kTls);
    ASSERT_EQ(QuelImapConnectEx(session, L"127.0.0.1", PeerPort("imap_port"), &socks.settings, nullptr, 0), QUEL_OK);
    ASSERT_EQ(QuelImapAuthenticate(session, user_.c_str(), password_.c_str(), QUEL_AUTH_PLAIN), QUEL_OK);
    Since();
    ASSERT_EQ(QuelImapExamineMailbox(session, L"INBOX"), QUEL_OK);
    const std::vector<Seen> seen = Since();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().code, QUEL_IMAP_CODE_READ_ONLY);
    EXPECT_EQ(seen.back().contextMailbox, L"INBOX");
    EXPECT_EQ(QuelImapDisconnect(session), QUEL_OK);
}

TEST_F(ImapSession, ArgumentsRefusedBeforeAnythingIsSent)
{
    QuelOpaqueImapSession none = 0;
    EXPECT_EQ(QuelImapSessionCreate(&none, nullptr, nullptr, nullptr, nullptr, 20, 0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(none, 0u);
    const QuelHandle session = NewSession(0);
    EXPECT_EQ(QuelImapConnect(session, L"127.0.0.1", 70000, 0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelImapConnect(session, L"127.0.0.1", -143, 0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelImapListMailboxes(session, L"", L""), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelImapSelectMailbox(session, nullptr), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelImapAuthenticate(session, L"\u00e4", L"p", 0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelImapFetch(session, 0, nullptr, 0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelImapSelectMailbox(0x06FFFFFF, L"INBOX"), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_TRUE(recorder.seen.empty());
}

// To the server "*" is the largest UID in use: 9:* with 7 the largest would be 7:9 and remove
// UID 7. The library reads 9:* as every UID from 9 up, and the server gets what it reads.
TEST_F(ImapSession, AnOpenRangeExpungesOnlyTheUidsItHoldsOnAUidplusServer)
{
    const QuelHandle session = NewSession(0);
    ASSERT_EQ(QuelImapConnect(session, L"127.0.0.1", PeerPort("imap_port"), 0), QUEL_OK);
    ASSERT_EQ(QuelImapAuthenticate(session, user_.c_str(), password_.c_str(), QUEL_AUTH_ANY), QUEL_OK);
    const wchar_t* box = L"Open range";
    ASSERT_NO_FATAL_FAILURE(SevenMessagesSelected(session, box, Set({3, 7})));
    auto uids = [&] {
        Since();
        EXPECT_EQ(QuelImapSearch(session, nullptr, kUid), QUEL_OK);
        const std::vector<Seen> seen = Since();
        const Seen* found = Find(seen, QUEL_IMAP_SEARCH);
        return found != nullptr ? found->detail : std::string("(none)");
    };
    auto from = [&](unsigned low) {
        const QuelHandle set = Set({});
        EXPECT_EQ(QuelImapSequenceSetAddRange(set, low, 0), QUEL_OK);
        return set;
    };

    recorder.states.clear();
    ASSERT_EQ(QuelImapExpunge(session, from(9), 0), QUEL_OK);
    EXPECT_EQ(recorder.states, (std::vector<int>{36, 37}));
    EXPECT_EQ(uids(), "1,2,3,4,5,6,7");
    ASSERT_EQ(QuelImapExpunge(session, from(5), 0), QUEL_OK);
    EXPECT_EQ(uids(), "1,2,3,4,5,6");

    ASSERT_EQ(QuelImapCloseMailbox(session), QUEL_OK);
    ASSERT_EQ(QuelImapDeleteMailbox(session, box), QUEL_OK);
    EXPECT_EQ(QuelImapDisconnect(session), QUEL_OK);
}

// The UID sets of APPENDUID and COPYUID that find no room among the library's sets are no
// reason to report a message stored or copied as refused, which a caller would store or copy
// again: the calls succeed with the codes left unparsed, each message is there once, and the
// session goes on.
TEST_F(ImapSession, AppendAndCopyStandWithoutRoomForTheirUidSets)
{
    const QuelHandle session = NewSession(0);
    ASSERT_EQ(QuelImapConnect(session, L"127.0.0.1", PeerPort("imap_port"), 0), QUEL_OK);
    ASSERT_EQ(QuelImapAuthenticate(session, user_.c_str(), password_.c_str(), QUEL_AUTH_ANY), QUEL_OK);
    const wchar_t* box = L"No room";
    const wchar_t* copies = L"No room copies";
    for (const wchar_t* name : {box, copies}) {
        QuelImapDeleteMailbox(session, name);
        ASSERT_EQ(QuelImapCreateMailbox(session, name), QUEL_OK);
    }
    ASSERT_EQ(QuelImapSelectMailbox(session, box), QUEL_OK);
    const QuelHandle first = Set({1});
    const QuelHandle message = Message("Subject: stored once\r\n\r\nbody\r\n");
    const std::vector<QuelHandle> full =
        FillTable(QUEL_HANDLE_IMAP_SEQUENCE_SET, [](QuelHandle* set) { return QuelImapSequenceSetCreate(set); });
    Since();
    EXPECT_EQ(QuelImapAppendMessage(session, box, nullptr, nullptr, message), QUEL_OK);
    std::vector<Seen> seen = Since();
    const Seen* appended = Find(seen, QUEL_IMAP_STATUS, QUEL_IMAP_CODE_UNKNOWN);
    ASSERT_NE(appended, nullptr) << seen.back().raw;
    EXPECT_NE(appended->raw.find("[APPENDUID "), std::string::npos) << appended->raw;
    EXPECT_EQ(FolderFiles("No room").size(), 1u);

    EXPECT_EQ(QuelImapCopy(session, first, copies, kUid), QUEL_OK);
    seen = Since();
    const Seen* copied = Find(seen, QUEL_IMAP_STATUS, QUEL_IMAP_CODE_UNKNOWN);
    ASSERT_NE(copied, nullptr) << seen.back().raw;
    EXPECT_NE(copied->raw.find("[COPYUID "), std::string::npos) << copied->raw;
    EXPECT_EQ(FolderFiles("No room copies").size(), 1u);
    ReleaseAll(full);

    EXPECT_EQ(QuelImapCheck(session), QUEL_OK);
    ASSERT_EQ(QuelImapCloseMailbox(session), QUEL_OK);
    for (const wchar_t* name : {box, copies})
        EXPECT_EQ(QuelImapDeleteMailbox(session, name), QUEL_OK);
    EXPECT_EQ(QuelImapDisconnect(session), QUEL_OK);
}

// A text that ends with a literal marker would make the server wait for the literal and read
// the next command as its bytes: refused, nothing sent, and the session goes on.
TEST_F(ImapSession, CallerTextsThatEndWithALiteralMarkerAreRefused)
{
    const QuelHandle session = NewSession(0);
    ASSERT_EQ(QuelImapConnect(session, L"127.0.0.1", PeerPort("imap_port"), 0), QUEL_OK);
    ASSERT_EQ(QuelImapAuthenticate(session, user_.c_str(), password_.c_str(), QUEL_AUTH_ANY), QUEL_OK);
    ASSERT_EQ(QuelImapSelectMailbox(session, L"INBOX"), QUEL_OK);
    const QuelHandle first = Set({1});
    ImapSearchCriterion since = {};
    since.type = QUEL_SEARCH_SINCE;
    since.argument1.text = L"{5}";
    QuelImapSearchRecord byDate = {1, -1, 1, {}, &since};
    byDate.criteria.count = 1;
    const struct {
        const char* what;
        std::function<int()> run;
    } cases[] = {
        {"STORE item text", [&] {
             QuelImapStoreRecord raw = {1, 1, {0}, nullptr};
             raw.item.text = L"FLAGS {5}";
             return QuelImapStore(session, first, &raw, 0);
         }},
        {"raw FETCH text", [&] {
             ImapFetchItems raw = {1, QUEL_IMAP_FETCH_RAW, {0}, nullptr};
             raw.data.text = L"BODY[] {12}";
             return QuelImapFetch(session, first, &raw, 0);
         }},
        {"SEARCH criteria text", [&] {
             const QuelImapSearchRecord search = {1, -1, 0, {L"SUBJECT {3}"}, nullptr};
             return QuelImapSearch(session, &search, 0);
         }},
        {"a SEARCH date", [&] { return QuelImapSearch(session, &byDate, 0); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        Since();
        EXPECT_EQ(each.run(), QUEL_ERR_INVALID_ARGUMENT);
        EXPECT_TRUE(Since().empty());
        EXPECT_EQ(QuelImapCheck(session), QUEL_OK);
    }
    EXPECT_EQ(QuelImapDisconnect(session), QUEL_OK);
}

// Once armed, answers one state report (counted from 0) with a stop, or asks for a cancel there.
struct Interrupter {
    std::size_t at = 0;
    bool cancel = false;
    QuelHandle session = 0;
    bool armed = false;
    std::vector<int> states;
};

int QUEL_CALL Interrupt(QuelHandle, const ProgressRecord* progress, void* data)
{
    Interrupter& interrupter = *static_cast<Interrupter*>(data);
    if (progress->kind != 0 || !interrupter.armed)
        return 0;
    interrupter.states.push_back(static_cast<int>(progress->value));
    if (interrupter.states.size() != interrupter.at + 1)
        return 0;
    if (!interrupter.cancel)
        return 42;
    EXPECT_EQ(QuelImapCancel(interrupter.session), QUEL_OK);
    return 0;
}

// Without UIDPLUS, UID EXPUNGE of a set takes the marks of the other deleted messages away
// for the EXPUNGE and puts them back afterwards. A stop or a cancel at any report of it
// leaves those messages marked as before: one that comes before the EXPUNGE is sent stops it
// (the call fails, nothing is removed), one that comes later is too late (the call
// succeeds, the set's message is gone).
TEST_F(ImapSession, AStopOrCancelAtAnyReportOfTheExpungeEmulationLeavesTheOtherMarksInPlace)
{
    const std::wstring strict = Widen(PeerFact("strict_address"));
    const std::uint16_t port = PeerPort("strict_imap_port");
    const wchar_t* box = L"Interrupted";
    auto loggedIn = [&](QuelHandle session) {
        EXPECT_EQ(QuelImapConnect(session, strict.c_str(), port, 0), QUEL_OK);
        EXPECT_EQ(QuelImapAuthenticate(session, user_.c_str(), password_.c_str(), QUEL_AUTH_IMAP_LOGIN_COMMAND),
                  QUEL_OK);
    };
    const QuelHandle checker = NewSession(kTls);
    loggedIn(checker);
    // the reports: 36, then 34 and 35 around the unmark, 36 and 37 around the EXPUNGE, 34 and
    // 35 around the re-mark; the EXPUNGE is sent after the fourth
    const std::vector<int> all = {36, 34, 35, 36, 37, 34, 35};
    for (std::size_t at = 0; at < all.size(); ++at) {
        for (const bool cancel : {false, true}) {
            SCOPED_TRACE(std::to_string(at) + (cancel ? ", cancel" : ", stop"));
            Interrupter interrupter;
            interrupter.at = at;
            interrupter.cancel = cancel;
            QuelOpaqueImapSession session = 0;
            ASSERT_EQ(QuelImapSessionCreate(&session, OnResponse, &recorder, Interrupt, &interrupter, 20, kTls),
                      QUEL_OK);
            interrupter.session = session;
            loggedIn(session);
            ASSERT_NO_FATAL_FAILURE(SevenMessagesSelected(session, box, Set({3, 5, 7})));
            interrupter.armed = true;
            const int result = QuelImapExpunge(session, Set({5}), 0);
            interrupter.armed = false;
            const bool inTime = at < 4;
            EXPECT_EQ(result, !inTime ? QUEL_OK : cancel ? QUEL_ERR_CANCELLED : 42);
            if (!inTime) {
                EXPECT_EQ(interrupter.states, all);
            }
            EXPECT_EQ(QuelObjectRelease(session), QUEL_OK);

            // read-only, so that its CLOSE removes nothing
            ASSERT_EQ(QuelImapExamineMailbox(checker, box), QUEL_OK);
            EXPECT_EQ(FoundUids(checker, L"DELETED"), inTime ? "3,5,7" : "3,7");
            EXPECT_EQ(FoundUids(checker, nullptr), inTime ? "1,2,3,4,5,6,7" : "1,2,3,4,6,7");
            ASSERT_EQ(QuelImapCloseMailbox(checker), QUEL_OK);
        }
    }
    ASSERT_EQ(QuelImapDeleteMailbox(checker, box), QUEL_OK);
    EXPECT_EQ(QuelImapDisconnect(checker), QUEL_OK);
}

// A stop answered at any report of a call against dovecot: before the server has answered
// the call it stops the call, and the mailbox is as before; at the call's end report it is
// too late, and the call returns the server's success. Connect, UID COPY, UID STORE,
// EXPUNGE, UID EXPUNGE and APPEND, whose stop at the report of its message's bytes leaves
// the command unended: nothing is stored.
TEST_F(ImapSession, AStopAtAnyReportFailsOnlyWorkTheServerHasNotDone)
{
    const wchar_t* box = L"Stops";
    const wchar_t* copies = L"Stops copy";
    const ImapFlags deleted = {QUEL_IMAP_FLAG_DELETED, 0};
    const QuelImapStoreRecord markDeleted = {1, 0, {QUEL_IMAP_STORE_ADD | QUEL_IMAP_STORE_SILENT}, &deleted};
    const ImapFlags flagged = {QUEL_IMAP_FLAG_FLAGGED, 0};
    const QuelImapStoreRecord markFlagged = {1, 0, {QUEL_IMAP_STORE_ADD | QUEL_IMAP_STORE_SILENT}, &flagged};
    auto messages = [&] { return FolderFiles("Stops").size(); };
    const struct {
        const char* what;
        int endState;
        bool markFirstDeleted;
        std::function<int(QuelHandle)> call;
        // what the maildir shows of the call's work
        std::function<bool()> done;
    } cases[] = {
        {"UID COPY", 33, false, [&](QuelHandle session) { return QuelImapCopy(session, Set({1}), copies, kUid); },
         [&] { return FolderFiles("Stops copy").size() == 1; }},
        {"UID STORE", 35, false, [&](QuelHandle session) { return QuelImapStore(session, Set({1}), &markFlagged, kUid); },
         [&] {
             const std::vector<std::string> files = FolderFiles("Stops");
             return files.size() == 1 && FlagsOf(files[0]).find('F') != std::string::npos;
         }},
        {"EXPUNGE", 37, true, [&](QuelHandle session) { return QuelImapExpunge(session, 0, 0); },
         [&] { return messages() == 0; }},
        {"UID EXPUNGE", 37, true, [&](QuelHandle session) { return QuelImapExpunge(session, Set({1}), 1); },
         [&] { return messages() == 0; }},
        {"APPEND", 27, false,
         [&](QuelHandle session) { return QuelImapAppendMessage(session, box, nullptr, nullptr, Message(kNested)); },
         [&] { return messages() == 2; }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        ReportStopper stopper;
        StopAtEveryReport(stopper, each.endState, [&] {
            QuelOpaqueImapSession session = 0;
            EXPECT_EQ(QuelImapSessionCreate(&session, OnResponse, &recorder, StopAtReport, &stopper, 20, 0), QUEL_OK);
            EXPECT_EQ(QuelImapConnect(session, L"127.0.0.1", PeerPort("imap_port"), 0), QUEL_OK);
            EXPECT_EQ(QuelImapAuthenticate(session, user_.c_str(), password_.c_str(), QUEL_AUTH_ANY), QUEL_OK);
            for (const wchar_t* name : {box, copies}) {
                QuelImapDeleteMailbox(session, name);
                EXPECT_EQ(QuelImapCreateMailbox(session, name), QUEL_OK);
            }
            EXPECT_EQ(QuelImapAppendMessage(session, box, nullptr, nullptr, Message("Subject: one\r\n\r\nbody\r\n")),
                      QUEL_OK);
            EXPECT_EQ(QuelImapSelectMailbox(session, box), QUEL_OK);
            if (each.markFirstDeleted) {
                EXPECT_EQ(QuelImapStore(session, Set({1}), &markDeleted, kUid), QUEL_OK);
            }
            EXPECT_FALSE(each.done());
            const int result = stopper.Run([&] { return each.call(session); });
            EXPECT_EQ(each.done(), result == QUEL_OK) << "result " << result;
            EXPECT_EQ(QuelObjectRelease(session), QUEL_OK);
            return result;
        });
    }

    // connected, or nothing left open: a connect stopped in time leaves the session free to
    // connect again, one stopped too late leaves it connected (a second connect is refused)
    // and able to log in
    ReportStopper stopper;
    StopAtEveryReport(stopper, 1, [&] {
        QuelOpaqueImapSession session = 0;
        EXPECT_EQ(QuelImapSessionCreate(&session, OnResponse, &recorder, StopAtReport, &stopper, 20, kTls), QUEL_OK);
        const int result =
            stopper.Run([&] { return QuelImapConnect(session, L"localhost", PeerPort("imap_port"), 0); });
        EXPECT_EQ(QuelImapConnect(session, L"localhost", PeerPort("imap_port"), 0),
                  result == QUEL_OK ? QUEL_ERR_CONNECT_FAILED : QUEL_OK);
        EXPECT_EQ(QuelImapAuthenticate(session, user_.c_str(), password_.c_str(), QUEL_AUTH_ANY), QUEL_OK);
        EXPECT_EQ(QuelImapDisconnect(session), QUEL_OK);
        EXPECT_EQ(QuelObjectRelease(session), QUEL_OK);
        return result;
    });

    const QuelHandle cleaner = NewSession(0);
    ASSERT_EQ(QuelImapConnect(cleaner, L"127.0.0.1", PeerPort("imap_port"), 0), QUEL_OK);
    ASSERT_EQ(QuelImapAuthenticate(cleaner, user_.c_str(), password_.c_str(), QUEL_AUTH_ANY), QUEL_OK);
    EXPECT_EQ(QuelImapDeleteMailbox(cleaner, box), QUEL_OK);
    EXPECT_EQ(QuelImapDeleteMailbox(cleaner, copies), QUEL_OK);
    EXPECT_EQ(QuelImapDisconnect(cleaner), QUEL_OK);
}

TEST_F(ImapSession, StrictInstanceOverStartTlsWithTheExpungeEmulation)
{
    const std::wstring strict = Widen(PeerFact("strict_address"));
    // in the clear the LOGIN command is refused by the server
    const QuelHandle plain = NewSession(0);
    ASSERT_EQ(QuelImapConnect(plain, strict.c_str(), PeerPort("strict_imap_port"), 0), QUEL_OK);
    EXPECT_NE(QuelImapAuthenticate(plain, user_.c_str(), password_.c_str(), QUEL_AUTH_IMAP_LOGIN_COMMAND), QUEL_OK);

    const QuelHandle session = NewSession(kTls);
    ASSERT_EQ(QuelImapConnect(session, strict.c_str(), PeerPort("strict_imap_port"), 0), QUEL_OK);
    ASSERT_EQ(QuelImapAuthenticate(session, user_.c_str(), password_.c_str(), QUEL_AUTH_IMAP_LOGIN_COMMAND),
              QUEL_OK);

    const wchar_t* box = L"Emulation";
    ASSERT_NO_FATAL_FAILURE(SevenMessagesSelected(session, box, Set({3, 5, 7})));

    EXPECT_EQ(QuelImapExpunge(session, Set({5}), 1), QUEL_ERR_NOT_SUPPORTED);
    recorder.states.clear();
    Since();
    ASSERT_EQ(QuelImapExpunge(session, Set({5}), 0), QUEL_OK);
    EXPECT_EQ(recorder.states, (std::vector<int>{36, 34, 35, 36, 37, 34, 35}));
    std::vector<std::string> sent;
    for (const Seen& s : Since())
        if (s.kind == QUEL_IMAP_STATUS && (s.status & QUEL_IMAP_TAGGED) != 0)
            sent.push_back(s.raw.substr(0, s.raw.find(' ')));
    EXPECT_EQ(sent.size(), 4u);

    // 5 is gone; 3 and 7 keep their mark
    const QuelImapSearchRecord deletedOnes = {1, -1, 0, {L"DELETED"}, nullptr};
    ASSERT_EQ(QuelImapSearch(session, &deletedOnes, kUid), QUEL_OK);
    std::vector<Seen> seen = Since();
    const Seen* found = Find(seen, QUEL_IMAP_SEARCH);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->detail, "3,7");
    ASSERT_EQ(QuelImapSearch(session, nullptr, kUid), QUEL_OK);
    seen = Since();
    found = Find(seen, QUEL_IMAP_SEARCH);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->detail, "1,2,3,4,6,7");

    ASSERT_EQ(QuelImapCloseMailbox(session), QUEL_OK);
    ASSERT_EQ(QuelImapDeleteMailbox(session, box), QUEL_OK);
    EXPECT_EQ(QuelImapDisconnect(session), QUEL_OK);
}

// Between a session and the dovecot peer, a server as some providers run them: every SEARCH
// line ends with a blank, also "* SEARCH " when nothing matches, and, when asked, UIDPLUS is
// offered nowhere. It passes on one command line (or the line after a continuation request)
// at a time and the server's lines up to the tagged reply or the next continuation request,
// so commands that carry literals of the client's do not pass through it.
class BlankEndedSearchRelay {
public:
    explicit BlankEndedSearchRelay(bool offerUidplus)
        : server_([offerUidplus, port = PeerPort("imap_port")](ScriptedPeer& client) {
              Relay(client, port, offerUidplus);
          })
    {
    }
    std::uint16_t Port() const { return server_.Port(); }

private:
    static std::string AsSent(std::string line, bool offerUidplus)
    {
        for (std::size_t at; !offerUidplus && (at = line.find(" UIDPLUS")) != std::string::npos;)
            line.erase(at, 8);
        if (line.compare(0, 8, "* SEARCH") == 0)
            line += ' ';
        return line + "\r\n";
    }
    static void Relay(ScriptedPeer& client, std::uint16_t port, bool offerUidplus)
    {
        SOCKET toServer = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        const sockaddr_in address = LoopbackAddress(port);
        if (toServer == INVALID_SOCKET ||
            connect(toServer, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ADD_FAILURE() << "the relay cannot reach dovecot";
            closesocket(toServer);
            return;
        }
        const std::atomic<bool> serving{false};
        ScriptedPeer server(toServer, serving);
        std::string line, tag;
        bool passed = server.ReadLine(line) && client.Send(AsSent(line, offerUidplus));
        bool continued = false;
        while (passed && client.ReadLine(line)) {
            if (!continued)
                tag = line.substr(0, line.find(' ') + 1);
            passed = server.Send(line + "\r\n");
            while (passed && (passed = server.ReadLine(line) && client.Send(AsSent(line, offerUidplus)))) {
                continued = line.compare(0, 1, "+") == 0;
                if (continued || line.compare(0, tag.size(), tag) == 0)
                    break;
            }
        }
        server.Close();
    }

    ScriptedServer server_;
};

// The expunge of a set behind the relay: the deleted messages come from SEARCH lines that end
// with a blank, with numbers or none. Without UIDPLUS the emulation removes exactly the set's
// deleted messages and leaves the others marked; with it, UID EXPUNGE of an open set does;
// and one that finds none of the set's removes nothing. The mailbox is made and checked by a
// session of its own, straight to dovecot.
TEST_F(ImapSession, TheExpungeOfASetServesAServerThatEndsSearchLinesWithABlank)
{
    const QuelHandle checker = NewSession(0);
    ASSERT_EQ(QuelImapConnect(checker, L"127.0.0.1", PeerPort("imap_port"), 0), QUEL_OK);
    ASSERT_EQ(QuelImapAuthenticate(checker, user_.c_str(), password_.c_str(), QUEL_AUTH_ANY), QUEL_OK);
    const wchar_t* box = L"Blank ended";
    const struct {
        const char* what;
        bool uidplus;
        std::vector<unsigned> marked;  // marked deleted first
        unsigned low, high;            // the set; a high of 0 is "*"
        const char* search;            // the SEARCH line the session received
        const char* deleted;           // afterwards
        const char* left;
    } cases[] = {
        {"emulated", false, {3, 5, 7}, 5, 5, "* SEARCH 3 5 7 ", "3,7", "1,2,3,4,6,7"},
        {"emulated, an open set", false, {3, 5, 7}, 5, 0, "* SEARCH 3 5 7 ", "3", "1,2,3,4,6"},
        {"emulated, none of the set's deleted", false, {3, 7}, 5, 5, "* SEARCH 3 7 ", "3,7", "1,2,3,4,5,6,7"},
        {"emulated, none deleted", false, {}, 5, 5, "* SEARCH ", "", "1,2,3,4,5,6,7"},
        {"UIDPLUS, an open set", true, {3, 5, 7}, 5, 0, "* SEARCH 3 5 7 ", "3", "1,2,3,4,6"},
        {"UIDPLUS, an open set, none of the set's deleted", true, {3}, 5, 0, "* SEARCH 3 ", "3", "1,2,3,4,5,6,7"},
        {"UIDPLUS, an open set, none deleted", true, {}, 9, 0, "* SEARCH ", "", "1,2,3,4,5,6,7"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        QuelHandle marked = 0;
        if (!each.marked.empty()) {
            marked = Set({});
            for (unsigned uid : each.marked)
                ASSERT_EQ(QuelImapSequenceSetAddNumber(marked, uid), QUEL_OK);
        }
        ASSERT_NO_FATAL_FAILURE(SevenMessagesSelected(checker, box, marked));
        // leaves the mailbox without removing anything
        ASSERT_EQ(QuelImapExamineMailbox(checker, L"INBOX"), QUEL_OK);

        const BlankEndedSearchRelay relay(each.uidplus);
        const QuelHandle session = NewSession(0);
        ASSERT_EQ(QuelImapConnect(session, L"127.0.0.1", relay.Port(), 0), QUEL_OK);
        ASSERT_EQ(QuelImapAuthenticate(session, user_.c_str(), password_.c_str(), QUEL_AUTH_IMAP_LOGIN_COMMAND),
                  QUEL_OK);
        ASSERT_EQ(QuelImapSelectMailbox(session, box), QUEL_OK);
        const QuelHandle set = Set({});
        ASSERT_EQ(QuelImapSequenceSetAddRange(set, each.low, each.high), QUEL_OK);
        // the relay offers UIDPLUS or not
        EXPECT_EQ(QuelImapExpunge(session, Set({6}), 1), each.uidplus ? QUEL_OK : QUEL_ERR_NOT_SUPPORTED);
        Since();
        EXPECT_EQ(QuelImapExpunge(session, set, 0), QUEL_OK);
        const std::vector<Seen> seen = Since();
        const Seen* search = Find(seen, QUEL_IMAP_SEARCH);
        ASSERT_NE(search, nullptr);
        EXPECT_EQ(search->raw, each.search);
        EXPECT_EQ(QuelImapDisconnect(session), QUEL_OK);

        // read-only, so that its CLOSE removes nothing
        ASSERT_EQ(QuelImapExamineMailbox(checker, box), QUEL_OK);
        EXPECT_EQ(FoundUids(checker, L"DELETED"), each.deleted);
        EXPECT_EQ(FoundUids(checker, nullptr), each.left);
        ASSERT_EQ(QuelImapCloseMailbox(checker), QUEL_OK);
    }
    ASSERT_EQ(QuelImapDeleteMailbox(checker, box), QUEL_OK);
    EXPECT_EQ(QuelImapDisconnect(checker), QUEL_OK);
}

} // namespace
