// The POP3 and message-info list exports against dovecot: logins of every kind (over STLS,
// TLS at once on port 995, through a SOCKS5 proxy, the instance that refuses plain text
// before STLS, a prepared address that the certificate does not name), the mailbox as lists
// with a received history, retrieval, deletion and QUIT, a retrieval stopped midway, a stop
// at each report of DELE and QUIT, numbers of an earlier connection; a scripted mailbox for
// the history of several accounts, failures of the history and of a message, and a stop at
// each report of every call; and the list exports' own checks.
#include "mail/api/quelto.h"
#include "tests/mail_api/full_tables.h"
#include "tests/mail_api/kept_handles.h"
#include "tests/mail_api/report_stopper.h"
#include "tests/mail_api/watchdog.h"
#include "tests/mail_core/temp_folder.h"
#include "tests/mail_transport/base64_lines.h"
#include "tests/mail_transport/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Maildir()
{
    return "Z:" + PeerFact("pop3_maildir");
}

// The files of the account's maildir, new and current.
std::vector<std::string> MaildirFiles()
{
    std::vector<std::string> files;
    for (const char* sub : {"\\new", "\\cur"}) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((Maildir() + sub + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            continue;
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                files.push_back(Maildir() + sub + "\\" + found.cFileName);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    return files;
}

// The message as a maildir delivery: written under tmp, then moved into new.
void Deliver(const std::string& name, const std::string& message)
{
    const std::string temporary = Maildir() + "\\tmp\\" + name;
    {
        std::ofstream file(temporary, std::ios::binary);
        file << message;
    }
    ASSERT_TRUE(MoveFileA(temporary.c_str(), (Maildir() + "\\new\\" + name).c_str())) << name;
}

std::string Message(int n, std::size_t bodyLines = 2)
{
    std::string text = "From: sender@example.test\r\nTo: tbpop@example.test\r\nSubject: message " +
                       std::to_string(n) + "\r\n\r\n";
    for (std::size_t i = 0; i < bodyLines; ++i)
        text += "line " + std::to_string(i) + " of message " + std::to_string(n) + "\r\n";
    return text;
}

// An empty mailbox with these messages, in this order.
void Seed(const std::vector<std::string>& messages)
{
    for (const std::string& file : MaildirFiles())
        DeleteFileA(file.c_str());
    int n = 0;
    for (const std::string& message : messages)
        Deliver(std::to_string(1700000000 + n++) + ".seed" + std::to_string(GetTickCount()) + ".test", message);
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class Pop3Dovecot : public KeptHandles {
protected:
    QuelHandle NewSession(unsigned flags = 0, UserCallback callback = nullptr, void* context = nullptr)
    {
        QuelOpaquePop3Session session = 0;
        EXPECT_EQ(QuelPop3SessionCreate(&session, callback, context, 20, flags), QUEL_OK);
        EXPECT_EQ(session >> 24, static_cast<unsigned>(QUEL_HANDLE_POP3_SESSION));
        return Keep(session);
    }
    // Connected and logged in by APOP without TLS.
    QuelHandle LoggedIn(UserCallback callback = nullptr, void* context = nullptr)
    {
        const QuelHandle session = NewSession(0, callback, context);
        EXPECT_EQ(QuelPop3Connect(session, L"127.0.0.1", PeerPort("pop3_port"), 0), QUEL_OK);
        EXPECT_EQ(QuelPop3Authenticate(session, user_.c_str(), password_.c_str(), QUEL_POP3_AUTH_ANY), QUEL_OK);
        return session;
    }
    QuelHandle NewList(const mbyte_string& path)
    {
        QuelOpaquePop3MessageInfoList list = 0;
        EXPECT_EQ(QuelPop3MessageInfoListCreateFromFile(&list, Wide(path)), QUEL_OK);
        return Keep(list);
    }

    const std::wstring user_ = Widen(PeerFact("pop3_user"));
    const std::wstring password_ = Widen(PeerFact("pop3_password"));
};

int Count(QuelHandle list, int kind)
{
    int count = -1;
    const int result = QuelPop3MessageInfoListGetCount(list, &count, kind);
    return result == QUEL_OK ? count : result;
}

std::vector<unsigned> Numbers(QuelHandle list, int kind)
{
    std::vector<unsigned> numbers;
    for (int i = 0; i < Count(list, kind); ++i) {
        QuelPop3MessageInfo info = {};
        EXPECT_EQ(QuelPop3MessageInfoListGetInfo(list, static_cast<unsigned>(i), &info, kind), QUEL_OK);
        numbers.push_back(info.number);
    }
    return numbers;
}

std::wstring Subject(QuelHandle message)
{
    void* value = nullptr;
    EXPECT_EQ(QuelMessageGetFieldByName(message, nullptr, &value, QUEL_FIELD_SUBJECT), QUEL_OK);
    return value != nullptr ? static_cast<const wchar_t*>(value) : L"";
}

TEST_F(Pop3Dovecot, EveryKindOfLogin)
{
    const Socks5Peer socks;
    const std::wstring strict = Widen(PeerFact("strict_address"));
    const std::wstring fixed = Widen(PeerFact("pop3s_fixed_address"));
    const struct {
        const char* what;
        const wchar_t* host;
        int port;
        unsigned flags;
        const QuelProxySettings* proxy;
        int type;
        int expected;
    } cases[] = {
        {"USER/PASS after STLS", L"localhost", PeerPort("pop3_port"), kTls, nullptr, QUEL_POP3_AUTH_USER_PASS, QUEL_OK},
        {"APOP in plain", L"127.0.0.1", PeerPort("pop3_port"), 0, nullptr, QUEL_POP3_AUTH_APOP, QUEL_OK},
        {"CRAM-MD5 in plain", L"127.0.0.1", PeerPort("pop3_port"), 0, nullptr, QUEL_POP3_AUTH_CRAM_MD5, QUEL_OK},
        {"PLAIN over TLS on 995", fixed.c_str(), PeerPort("pop3s_fixed_port"), kTls, nullptr, QUEL_POP3_AUTH_PLAIN,
         QUEL_OK},
        {"any way through SOCKS5", L"127.0.0.1", PeerPort("pop3_port"), 0, &socks.settings, QUEL_POP3_AUTH_ANY, QUEL_OK},
        {"USER/PASS after STLS where plain text is refused", strict.c_str(), PeerPort("strict_pop3_port"), kTls,
         nullptr, QUEL_POP3_AUTH_USER_PASS, QUEL_OK},
        // before STLS that instance offers no login at all: nothing is tried, chosen or not
        {"any way in plain where plain text is refused", strict.c_str(), PeerPort("strict_pop3_port"), 0, nullptr,
         QUEL_POP3_AUTH_ANY, QUEL_ERR_LOGIN_NOT_OFFERED},
        {"USER/PASS in plain where plain text is refused", strict.c_str(), PeerPort("strict_pop3_port"), 0, nullptr,
         QUEL_POP3_AUTH_USER_PASS, QUEL_ERR_LOGIN_NOT_OFFERED},
        {"a wrong password", L"127.0.0.1", PeerPort("pop3_port"), 0, nullptr, QUEL_POP3_AUTH_ANY, -1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        const QuelHandle session = NewSession(each.flags);
        ASSERT_EQ(QuelPop3ConnectEx(session, each.host, each.port, each.proxy, nullptr, 0), QUEL_OK);
        if (each.expected == -1) {
            EXPECT_EQ(QuelPop3Authenticate(session, user_.c_str(), L"wrong", each.type), QUEL_ERR_COMMAND_FAILED);
            continue;
        }
        EXPECT_EQ(QuelPop3Authenticate(session, user_.c_str(), password_.c_str(), each.type), each.expected);
        if (each.expected == QUEL_OK) {
            EXPECT_EQ(QuelPop3Noop(session), QUEL_OK);
            EXPECT_EQ(QuelPop3Disconnect(session), QUEL_OK);
        }
    }
    // the way chosen for a clear connection is the one that keeps the password off it
    const std::string log = ReadText("Z:" + PeerFact("dovecot_log"));
    EXPECT_NE(log.find("user=<" + PeerFact("pop3_user") + ">, method=APOP"), std::string::npos) << log;
}

TEST_F(Pop3Dovecot, NewMessagesRetrievedMarkedAndDeletedAcrossSessions)
{
    Watchdog watchdog("the mailbox session", std::chrono::seconds(120));
    Seed({Message(1), Message(2, 40), Message(3)});
    TempFolder folder;
    const mbyte_string history = folder.File(u"quelto.3.uidl");  // not there yet
    const QuelHandle list = NewList(history);
    EXPECT_EQ(Count(list, QUEL_POP3_LIST_NEW), QUEL_ERR_MESSAGE_INFO_LIST);

    const QuelHandle session = LoggedIn();
    ASSERT_EQ(QuelPop3RetrieveMessageList(session, list), QUEL_OK);
    EXPECT_EQ(Numbers(list, QUEL_POP3_LIST_NEW), (std::vector<unsigned>{1, 2, 3}));
    EXPECT_EQ(Count(list, QUEL_POP3_LIST_ALL), 3);
    EXPECT_EQ(Count(list, QUEL_POP3_LIST_SUBLIST), QUEL_ERR_MESSAGE_INFO_LIST);
    // LIST's sizes are the messages' bytes
    QuelPop3MessageInfo info = {};
    ASSERT_EQ(QuelPop3MessageInfoListGetInfo(list, 1, &info, QUEL_POP3_LIST_NEW), QUEL_OK);
    EXPECT_EQ(info.size, Message(2, 40).size());
    EXPECT_EQ(info.received, 0u);
    EXPECT_NE(std::string(info.uid), "");

    for (int number : {1, 2}) {
        QuelOpaqueMessage message = 0;
        ASSERT_EQ(QuelPop3RetrieveMessage(session, &message, number, 0), QUEL_OK);
        Keep(message);
        EXPECT_EQ(Subject(message), L"message " + std::to_wstring(number));
        const char* data = nullptr;
        int header = 0, total = 0;
        ASSERT_EQ(QuelMessageGetData(message, &data, &header, &total), QUEL_OK);
        EXPECT_NE(std::string(data, total).find("line 1 of message " + std::to_string(number)), std::string::npos);
        EXPECT_EQ(QuelPop3MessageInfoMarkMessageReceived(list, number, 1), QUEL_OK);
    }
    // TOP: the header only
    QuelOpaqueMessage top = 0;
    ASSERT_EQ(QuelPop3RetrieveMessage(session, &top, 3, 1), QUEL_OK);
    Keep(top);
    const char* data = nullptr;
    int header = 0, total = 0;
    ASSERT_EQ(QuelMessageGetData(top, &data, &header, &total), QUEL_OK);
    EXPECT_EQ(std::string(data, total).find("line 0"), std::string::npos);
    EXPECT_EQ(Subject(top), L"message 3");
    // numbers outside the list are refused before anything is sent
    QuelOpaqueMessage none = 0;
    EXPECT_EQ(QuelPop3RetrieveMessage(session, &none, 0, 0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelPop3RetrieveMessage(session, &none, 4, 0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelPop3DeleteMessage(session, 4), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelPop3MessageInfoMarkMessageReceived(list, 7, 1), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelPop3MessageInfoMarkMessageReceived(list, 0, 0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelPop3Reset(session), QUEL_OK);
    EXPECT_EQ(QuelPop3Disconnect(session), QUEL_OK);

    // a new session sees only the third as new; the 0-day sub-list holds the two
    const QuelHandle next = LoggedIn();
    const QuelHandle again = NewList(history);
    ASSERT_EQ(QuelPop3RetrieveMessageList(next, again), QUEL_OK);
    EXPECT_EQ(Numbers(again, QUEL_POP3_LIST_NEW), (std::vector<unsigned>{3}));
    EXPECT_EQ(QuelPop3MessageInfoListEvaluateSubList(again, 30, 1), QUEL_OK);
    EXPECT_EQ(Count(again, QUEL_POP3_LIST_SUBLIST), 0);
    EXPECT_EQ(QuelPop3MessageInfoListEvaluateSubList(again, 30, 1), QUEL_ERR_MESSAGE_INFO_LIST);
    // back to the new messages: the full list and the history's lines of mail still there stay
    EXPECT_EQ(QuelPop3MessageInfoListEvaluateSubList(again, 0, 0), QUEL_OK);
    EXPECT_EQ(Count(again, QUEL_POP3_LIST_ALL), 3);
    ASSERT_EQ(QuelPop3MessageInfoListEvaluateSubList(again, 0, 1), QUEL_OK);
    const std::vector<unsigned> old = Numbers(again, QUEL_POP3_LIST_SUBLIST);
    EXPECT_EQ(old, (std::vector<unsigned>{1, 2}));
    ASSERT_EQ(QuelPop3MessageInfoListGetInfo(again, 0, &info, QUEL_POP3_LIST_SUBLIST), QUEL_OK);
    EXPECT_NE(info.received, 0u);
    for (unsigned number : old)
        EXPECT_EQ(QuelPop3DeleteMessage(next, static_cast<int>(number)), QUEL_OK);
    EXPECT_EQ(QuelPop3Disconnect(next), QUEL_OK);
    EXPECT_EQ(MaildirFiles().size(), 1u);
}

// Every progress record; the first bytes report is answered 7, which stops the call.
struct Reports {
    std::vector<ProgressRecord> records;
    bool stopOnBytes = true;
};

int QUEL_CALL StopOnBytes(QuelHandle, const ProgressRecord* record, void* context)
{
    Reports& reports = *static_cast<Reports*>(context);
    reports.records.push_back(*record);
    return record->kind == 1 && reports.stopOnBytes ? 7 : 0;
}

TEST_F(Pop3Dovecot, ARetrievalStoppedMidwayClosesTheConnection)
{
    Seed({Message(1, 20000)});
    TempFolder folder;
    Reports reports;
    const QuelHandle session = LoggedIn(StopOnBytes, &reports);
    const QuelHandle list = NewList(folder.File(u"history"));
    ASSERT_EQ(QuelPop3RetrieveMessageList(session, list), QUEL_OK);
    reports.records.clear();
    QuelOpaqueMessage message = 0;
    EXPECT_EQ(QuelPop3RetrieveMessage(session, &message, 1, 0), 7);
    EXPECT_EQ(message, 0u);
    // the stop is the last the progress function hears, and it heard part of the message
    ASSERT_FALSE(reports.records.empty());
    const ProgressRecord& last = reports.records.back();
    EXPECT_EQ(last.kind, 1);
    EXPECT_LT(last.value, last.value2);
    EXPECT_EQ(last.value2, static_cast<std::intptr_t>(Message(1, 20000).size()));
    // the rest of the message must not pass for DELE's answer: DELE is not sent
    EXPECT_EQ(QuelPop3DeleteMessage(session, 1), QUEL_ERR_NOT_CONNECTED);
    EXPECT_EQ(MaildirFiles().size(), 1u);
}

// A message that IMAP takes, POP3 takes: 75 MB of base64 is retrieved, read and marked.
TEST_F(Pop3Dovecot, ALargeBase64MessageIsRetrievedWhole)
{
    const std::size_t lines = 75u * 1024 * 1024 / 78;
    std::string message = "From: sender@example.test\r\nTo: tbpop@example.test\r\nSubject: large\r\n"
                          "MIME-Version: 1.0\r\nContent-Type: application/octet-stream\r\n"
                          "Content-Transfer-Encoding: base64\r\n\r\n";
    message.reserve(message.size() + lines * 78);
    for (std::size_t n = 1; n <= lines; ++n)
        message += Base64Line(n);
    Seed({message});
    message.clear();
    message.shrink_to_fit();
    TempFolder folder;
    const QuelHandle session = LoggedIn();
    const QuelHandle list = NewList(folder.File(u"history"));
    ASSERT_EQ(QuelPop3RetrieveMessageList(session, list), QUEL_OK);
    QuelOpaqueMessage retrieved = 0;
    ASSERT_EQ(QuelPop3RetrieveMessage(session, &retrieved, 1, 0), QUEL_OK);
    Keep(retrieved);
    EXPECT_EQ(Subject(retrieved), L"large");
    QuelOpaqueMessagePart root = 0;
    ASSERT_EQ(QuelMessageGetRootPart(retrieved, &root), QUEL_OK);
    QuelPartData data = {};
    ASSERT_EQ(QuelMessagePartGetData(root, &data, 0), QUEL_OK);
    EXPECT_EQ(data.kind, QUEL_PART_DATA_OTHER);
    EXPECT_EQ(static_cast<std::size_t>(data.extent.length), lines * 57);
    EXPECT_EQ(QuelPop3MessageInfoMarkMessageReceived(list, 1, 1), QUEL_OK);
    EXPECT_EQ(QuelPop3Disconnect(session), QUEL_OK);
}

// Message numbers hold within one connection (RFC 1939): after a reconnect the same number
// may name another message, so the last listing names nothing until a new one.
TEST_F(Pop3Dovecot, MessageNumbersOfAnEarlierConnectionNameNothing)
{
    Seed({Message(1), Message(2), Message(3)});
    TempFolder folder;
    const QuelHandle session = LoggedIn();
    ASSERT_EQ(QuelPop3RetrieveMessageList(session, NewList(folder.File(u"history"))), QUEL_OK);
    EXPECT_EQ(QuelPop3Disconnect(session), QUEL_OK);
    ASSERT_EQ(QuelPop3Connect(session, L"127.0.0.1", PeerPort("pop3_port"), 0), QUEL_OK);
    ASSERT_EQ(QuelPop3Authenticate(session, user_.c_str(), password_.c_str(), QUEL_POP3_AUTH_ANY), QUEL_OK);
    QuelOpaqueMessage message = 0;
    EXPECT_EQ(QuelPop3DeleteMessage(session, 1), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelPop3RetrieveMessage(session, &message, 2, 0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(message, 0u);
    // a listing of this connection names them again
    ASSERT_EQ(QuelPop3RetrieveMessageList(session, NewList(folder.File(u"history"))), QUEL_OK);
    EXPECT_EQ(QuelPop3DeleteMessage(session, 1), QUEL_OK);
    EXPECT_EQ(QuelPop3Disconnect(session), QUEL_OK);
    EXPECT_EQ(MaildirFiles().size(), 2u);
}

// A prepared address is not what the certificate names: the host given beside it is.
TEST_F(Pop3Dovecot, APreparedAddressIsCheckedAgainstTheHostNameGiven)
{
    Seed({Message(1)});
    const sockaddr_in unnamed = AddressOf(PeerFact("unnamed_address"), PeerPort("pop3_port"));
    const QuelHandle session = NewSession(kTls);
    ASSERT_EQ(QuelPop3ConnectEx(session, L"localhost", 0, nullptr, &unnamed, 0), QUEL_OK);
    EXPECT_EQ(QuelPop3Authenticate(session, user_.c_str(), password_.c_str(), QUEL_POP3_AUTH_USER_PASS), QUEL_OK);
    EXPECT_EQ(QuelPop3Disconnect(session), QUEL_OK);
    // the address as the name to check: the certificate does not carry it
    const std::wstring address = Widen(PeerFact("unnamed_address"));
    EXPECT_EQ(QuelPop3ConnectEx(session, address.c_str(), 0, nullptr, &unnamed, 0), QUEL_ERR_NETWORK);
}

// A POP3 server of one connection that lets any user in by APOP or AUTH PLAIN and holds one
// mailbox: the messages under their unique ids, each as its bytes (not dot-stuffed: no line
// begins with "."). With a journal it writes down each command it carries out, before its
// answer.
void ServeMailbox(ScriptedPeer& peer, const std::vector<std::pair<std::string, std::string>>& mailbox,
                  ServerJournal* journal = nullptr)
{
    peer.Send("+OK scripted <1.2@scripted.test>\r\n");
    std::string line;
    while (peer.ReadLine(line)) {
        // the message a command names by its first argument, or none
        const std::size_t blank = line.find(' ');
        const std::size_t number =
            blank == std::string::npos ? 0 : static_cast<std::size_t>(std::strtoul(line.c_str() + blank + 1, nullptr, 10));
        const bool named = number >= 1 && number <= mailbox.size();
        std::string answer;
        if (line.compare(0, 5, "APOP ") == 0) {
            answer = "+OK\r\n";
        } else if (line == "AUTH PLAIN") {
            std::string response;
            if (!peer.Send("+ \r\n") || !peer.ReadLine(response))
                return;
            answer = "+OK\r\n";
        } else if (line == "UIDL" || line == "LIST") {
            answer = "+OK\r\n";
            for (std::size_t i = 0; i < mailbox.size(); ++i)
                answer += std::to_string(i + 1) + " " +
                          (line == "UIDL" ? mailbox[i].first : std::to_string(mailbox[i].second.size())) + "\r\n";
            answer += ".\r\n";
        } else if (line.compare(0, 5, "RETR ") == 0 && named) {
            answer = "+OK\r\n" + mailbox[number - 1].second + ".\r\n";
        } else if (line.compare(0, 4, "TOP ") == 0 && named) {
            const std::string& message = mailbox[number - 1].second;
            answer = "+OK\r\n" + message.substr(0, message.find("\r\n\r\n") + 2) + ".\r\n";
        } else if ((line.compare(0, 5, "DELE ") == 0 && named) || line == "NOOP") {
            answer = "+OK\r\n";
        } else if (line == "QUIT") {
            if (journal != nullptr)
                journal->Add(line);
            peer.Send("+OK bye\r\n");
            peer.WaitForClose();
            return;
        } else {
            peer.Send("-ERR\r\n");
            continue;
        }
        if (journal != nullptr)
            journal->Add(line.compare(0, 5, "APOP ") == 0 ? "APOP" : line);
        peer.Send(answer);
    }
}

// One session of the user with a scripted mailbox: connected (by the look-up of 127.0.0.1,
// or to the server's address prepared, with that host text), logged in, its message list
// read into a list over the history file, then `work` (session, list), then QUIT.
void MailboxSession(const std::wstring& user, const mbyte_string& history,
                    const std::vector<std::pair<std::string, std::string>>& mailbox,
                    const std::function<void(QuelHandle, QuelHandle)>& work, const wchar_t* preparedHost = nullptr)
{
    ScriptedServer server([&](ScriptedPeer& peer) { ServeMailbox(peer, mailbox); });
    QuelOpaquePop3Session session = 0;
    ASSERT_EQ(QuelPop3SessionCreate(&session, nullptr, nullptr, 10, 0), QUEL_OK);
    QuelOpaquePop3MessageInfoList list = 0;
    ASSERT_EQ(QuelPop3MessageInfoListCreateFromFile(&list, Wide(history)), QUEL_OK);
    const sockaddr_in address = server.Address();
    EXPECT_EQ(preparedHost != nullptr ? QuelPop3ConnectEx(session, preparedHost, 0, nullptr, &address, 0)
                                      : QuelPop3Connect(session, L"127.0.0.1", server.Port(), 0),
              QUEL_OK);
    EXPECT_EQ(QuelPop3Authenticate(session, user.c_str(), L"secret", QUEL_POP3_AUTH_APOP), QUEL_OK);
    EXPECT_EQ(QuelPop3RetrieveMessageList(session, list), QUEL_OK);
    work(session, list);
    EXPECT_EQ(QuelPop3Disconnect(session), QUEL_OK);
    EXPECT_EQ(QuelObjectRelease(list), QUEL_OK);
    EXPECT_EQ(QuelObjectRelease(session), QUEL_OK);
}

// Accounts whose history lines a split at the first colon misreads: a user name with a colon,
// and one whose key, with its colon, begins another account's ("ann@127.0.0.1" and
// "ann@127.0.0.1:7@127.0.0.1"). Through whole sessions, one history file for all: what a
// session received is not new in the next, the file does not grow from session to session,
// and a reset of one account makes only its messages new again.
TEST(Pop3Scripted, EachAccountKeepsItsOwnHistory)
{
    Watchdog watchdog("the sessions of three accounts", std::chrono::seconds(120));
    TempFolder folder;
    const mbyte_string history = folder.File(u"quelto.3.uidl");
    const std::vector<std::pair<std::string, std::string>> mailbox = {{"u1", Message(1)}, {"u:2", Message(2)}};
    const std::vector<std::wstring> users = {L"ann", L"recent:alice", L"ann@127.0.0.1:7"};
    for (const std::wstring& user : users) {
        SCOPED_TRACE(std::string(user.begin(), user.end()));
        MailboxSession(user, history, mailbox, [&](QuelHandle session, QuelHandle list) {
            ASSERT_EQ(Count(list, QUEL_POP3_LIST_NEW), 2);
            for (int number : {1, 2}) {
                QuelOpaqueMessage message = 0;
                ASSERT_EQ(QuelPop3RetrieveMessage(session, &message, number, 0), QUEL_OK);
                EXPECT_EQ(Subject(message), L"message " + std::to_wstring(number));
                EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
                EXPECT_EQ(QuelPop3MessageInfoMarkMessageReceived(list, number, 1), QUEL_OK);
            }
        });
    }
    const std::string marked = ReadWholeFile(history);
    for (int round = 0; round < 2; ++round) {
        for (const std::wstring& user : users) {
            SCOPED_TRACE(std::string(user.begin(), user.end()));
            MailboxSession(user, history, mailbox,
                           [&](QuelHandle, QuelHandle list) { EXPECT_EQ(Count(list, QUEL_POP3_LIST_NEW), 0); });
        }
        EXPECT_EQ(ReadWholeFile(history), marked);
    }

    QuelOpaquePop3MessageInfoList list = 0;
    ASSERT_EQ(QuelPop3MessageInfoListCreateFromFile(&list, Wide(history)), QUEL_OK);
    EXPECT_EQ(QuelPop3MessageInfoListResetHistory(list, L"recent:alice", L"127.0.0.1"), QUEL_OK);
    EXPECT_EQ(QuelObjectRelease(list), QUEL_OK);
    for (const std::wstring& user : users) {
        SCOPED_TRACE(std::string(user.begin(), user.end()));
        MailboxSession(user, history, mailbox, [&](QuelHandle, QuelHandle list) {
            EXPECT_EQ(Count(list, QUEL_POP3_LIST_NEW), user == L"recent:alice" ? 2 : 0);
        });
    }
}

// Accounts whose keys in the received history hold a colon (an IPv6 host, a host with its
// port, a user name holding another account's key and a time, at a host in brackets), each
// connected to a prepared address, and an ordinary one beside them, in a file that an earlier
// version began with its marks of u1 for the accounts with a colon, which still count. After
// the reset of one account its next session finds every message new and retrieves it again;
// the other accounts' sessions find none.
TEST(Pop3Scripted, AResetMakesEveryMessageOfItsAccountNewWhateverItsHost)
{
    Watchdog watchdog("the sessions of four accounts", std::chrono::seconds(180));
    TempFolder folder;
    const mbyte_string history = folder.File(u"quelto.3.uidl");
    const std::vector<std::pair<std::string, std::string>> mailbox = {{"u1", Message(1)}, {"u:2", Message(2)}};
    const struct Account {
        std::wstring host, user;
        bool colon;
    } accounts[] = {
        {L"1::2", L"ann", true},
        {L"h:995", L"ann", true},
        {L"[::1]", L"ann@h:5:x", true},
        {L"h", L"ann", false},
    };
    std::string older;
    for (const Account& account : accounts)
        if (account.colon)
            older += std::string(account.user.begin(), account.user.end()) + "@" +
                     std::string(account.host.begin(), account.host.end()) + ":1700000000:u1\r";
    std::FILE* file = _wfopen(Wide(history), L"wb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fwrite(older.data(), 1, older.size(), file), older.size());
    std::fclose(file);
    const std::vector<unsigned> both = {1, 2}, second = {2}, none;
    // the new messages, retrieved and marked received
    auto receive = [&](QuelHandle session, QuelHandle list) {
        for (const unsigned number : Numbers(list, QUEL_POP3_LIST_NEW)) {
            QuelOpaqueMessage message = 0;
            ASSERT_EQ(QuelPop3RetrieveMessage(session, &message, static_cast<int>(number), 0), QUEL_OK);
            EXPECT_EQ(Subject(message), L"message " + std::to_wstring(number));
            EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
            EXPECT_EQ(QuelPop3MessageInfoMarkMessageReceived(list, static_cast<int>(number), 1), QUEL_OK);
        }
    };
    for (const Account& account : accounts) {
        SCOPED_TRACE(std::string(account.host.begin(), account.host.end()));
        MailboxSession(account.user, history, mailbox, [&](QuelHandle session, QuelHandle list) {
            EXPECT_EQ(Numbers(list, QUEL_POP3_LIST_NEW), account.colon ? second : both);
            receive(session, list);
        }, account.host.c_str());
    }
    for (const Account& reset : accounts) {
        SCOPED_TRACE("the reset of " + std::string(reset.host.begin(), reset.host.end()));
        QuelOpaquePop3MessageInfoList list = 0;
        ASSERT_EQ(QuelPop3MessageInfoListCreateFromFile(&list, Wide(history)), QUEL_OK);
        EXPECT_EQ(QuelPop3MessageInfoListResetHistory(list, reset.user.c_str(), reset.host.c_str()), QUEL_OK);
        EXPECT_EQ(QuelObjectRelease(list), QUEL_OK);
        for (const Account& account : accounts) {
            SCOPED_TRACE(std::string(account.host.begin(), account.host.end()));
            MailboxSession(account.user, history, mailbox, [&](QuelHandle session, QuelHandle list) {
                EXPECT_EQ(Numbers(list, QUEL_POP3_LIST_NEW), &account == &reset ? both : none);
                receive(session, list);
            }, account.host.c_str());
        }
    }
}

// A connect refused because the session is connected leaves the session's host, whichever
// way it named another: what the session marks received is recorded for the server it is
// connected to.
TEST(Pop3Scripted, ARefusedConnectLeavesTheHostOfTheHistory)
{
    TempFolder folder;
    const mbyte_string history = folder.File(u"quelto.3.uidl");
    const std::vector<std::pair<std::string, std::string>> mailbox = {{"u1", Message(1)}};
    ScriptedServer server([&](ScriptedPeer& peer) { ServeMailbox(peer, mailbox); });
    const Socks5Peer socks;
    const sockaddr_in address = LoopbackAddress(server.Port());
    QuelOpaquePop3Session session = 0;
    ASSERT_EQ(QuelPop3SessionCreate(&session, nullptr, nullptr, 10, 0), QUEL_OK);
    ASSERT_EQ(QuelPop3Connect(session, L"127.0.0.1", server.Port(), 0), QUEL_OK);
    EXPECT_EQ(QuelPop3ConnectEx(session, L"localhost", server.Port(), nullptr, nullptr, 0), QUEL_ERR_CONNECT_FAILED);
    EXPECT_EQ(QuelPop3ConnectEx(session, L"localhost", server.Port(), &socks.settings, nullptr, 0),
              QUEL_ERR_CONNECT_FAILED);
    EXPECT_EQ(QuelPop3ConnectEx(session, L"localhost", 0, nullptr, &address, 0), QUEL_ERR_CONNECT_FAILED);
    EXPECT_EQ(QuelPop3Authenticate(session, L"ann", L"secret", QUEL_POP3_AUTH_APOP), QUEL_OK);
    QuelOpaquePop3MessageInfoList list = 0;
    ASSERT_EQ(QuelPop3MessageInfoListCreateFromFile(&list, Wide(history)), QUEL_OK);
    EXPECT_EQ(QuelPop3RetrieveMessageList(session, list), QUEL_OK);
    EXPECT_EQ(QuelPop3MessageInfoMarkMessageReceived(list, 1, 1), QUEL_OK);
    EXPECT_EQ(QuelPop3Disconnect(session), QUEL_OK);
    EXPECT_EQ(QuelObjectRelease(list), QUEL_OK);
    EXPECT_EQ(QuelObjectRelease(session), QUEL_OK);
    const std::string written = ReadWholeFile(history);
    EXPECT_EQ(written.compare(0, 14, "ann@127.0.0.1:"), 0) << written;
    EXPECT_EQ(written.find("localhost"), std::string::npos) << written;
}

// The host text and the user name make the account's key of the received history, whose
// lines end with a CR. A host text with a control character, or a user name with a line
// break, is refused before anything is sent, whichever way the connect goes and whatever the
// login (PLAIN carries the name encoded), so no such text writes a line of its own into the
// file: here a mark of u1 as another account's. A host with a port, a name or an address makes
// an ordinary key (the port's colon written as U+A789), whose mark adds one line.
TEST(Pop3Scripted, NoHostOrUserNameWritesALineOfItsOwnIntoTheHistory)
{
    TempFolder folder;
    const mbyte_string history = folder.File(u"quelto.3.uidl");
    const std::string seeded = "ben@127.0.0.1:5:u7\r";
    const std::vector<std::pair<std::string, std::string>> mailbox = {{"u1", Message(1)}};
    const struct {
        std::wstring host;
        std::wstring user;
        bool prepared;  // connected to a prepared address, else through the look-up
        bool accepted;
    } cases[] = {
        {L"127.0.0.1", L"ann", false, true},
        {L"127.0.0.1", L"ann", true, true},
        {L"127.0.0.1:1995", L"ann", true, true},
        {L"mail.school.example", L"ann", true, true},
        {L"127.0.0.1:0:x\rben@127.0.0.1", L"ann", true, false},
        {L"127.0.0.1:0:x\rben@127.0.0.1", L"ann", false, false},
        {L"127.0.0.1:0:x\nben@127.0.0.1", L"ann", true, false},
        {L"127.0.0.1\t", L"ann", true, false},
        {L"127.0.0.1\x7f", L"ann", true, false},
        {L"127.0.0.1", L"ben@127.0.0.1:0:u1\rann", true, false},
        {L"127.0.0.1", L"ben@127.0.0.1:0:u1\nann", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.host.begin(), c.host.end()) + " " + std::string(c.user.begin(), c.user.end()));
        std::FILE* file = _wfopen(Wide(history), L"wb");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(std::fwrite(seeded.data(), 1, seeded.size(), file), seeded.size());
        std::fclose(file);
        ServerJournal journal;
        ScriptedServer server([&](ScriptedPeer& peer) { ServeMailbox(peer, mailbox, &journal); });
        const sockaddr_in address = server.Address();
        QuelOpaquePop3Session session = 0;
        ASSERT_EQ(QuelPop3SessionCreate(&session, nullptr, nullptr, 10, 0), QUEL_OK);
        int result = QuelPop3ConnectEx(session, c.host.c_str(), server.Port(), nullptr,
                                       c.prepared ? &address : nullptr, 0);
        if (result == QUEL_OK)
            result = QuelPop3Authenticate(session, c.user.c_str(), L"secret", QUEL_POP3_AUTH_PLAIN);
        EXPECT_EQ(result, c.accepted ? QUEL_OK : QUEL_ERR_INVALID_ARGUMENT);
        if (result == QUEL_OK) {
            QuelOpaquePop3MessageInfoList list = 0;
            ASSERT_EQ(QuelPop3MessageInfoListCreateFromFile(&list, Wide(history)), QUEL_OK);
            EXPECT_EQ(QuelPop3RetrieveMessageList(session, list), QUEL_OK);
            EXPECT_EQ(QuelPop3MessageInfoMarkMessageReceived(list, 1, 1), QUEL_OK);
            EXPECT_EQ(QuelPop3Disconnect(session), QUEL_OK);
            EXPECT_EQ(QuelObjectRelease(list), QUEL_OK);
        }
        EXPECT_EQ(QuelObjectRelease(session), QUEL_OK);
        EXPECT_EQ(journal.Count("AUTH PLAIN"), c.accepted ? 1u : 0u);

        const std::string written = ReadWholeFile(history);
        if (!c.accepted) {
            EXPECT_EQ(written, seeded);
            continue;
        }
        ASSERT_EQ(written.compare(0, seeded.size(), seeded), 0) << written;
        const std::string line = written.substr(seeded.size());
        std::string key = "ann@";
        for (const wchar_t unit : c.host)
            key += unit == L':' ? std::string("\xEA\x9E\x89") : std::string(1, static_cast<char>(unit));
        key += ":";
        EXPECT_EQ(line.compare(0, key.size(), key), 0) << line;
        EXPECT_EQ(line.find('\r'), line.size() - 1) << line;
        EXPECT_EQ(line.substr(line.size() - 4), ":u1\r") << line;
    }
}

// A mark whose line cannot be written leaves the message as not received, and resetting the
// whole history reports a file that another program holds open; a retrieved message past
// what the library reads is refused with its own code and the session goes on.
TEST(Pop3Scripted, FailuresOfTheHistoryAndOfAMessageAreReported)
{
    TempFolder folder;
    const mbyte_string history = folder.File(u"quelto.3.uidl");
    std::string tooMany = "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n";
    for (std::size_t i = 0; i < 5000; ++i)
        tooMany += "--b\r\n\r\npart\r\n";
    tooMany += "--b--\r\n";
    MailboxSession(L"ann", history, {{"u1", Message(1)}, {"u2", tooMany}, {"u3", Message(3)}},
                   [&](QuelHandle session, QuelHandle list) {
        QuelOpaqueMessage message = 0;
        EXPECT_EQ(QuelPop3RetrieveMessage(session, &message, 2, 0), QUEL_ERR_MESSAGE_TOO_COMPLEX);
        EXPECT_EQ(message, 0u);
        ASSERT_EQ(QuelPop3RetrieveMessage(session, &message, 3, 0), QUEL_OK);
        EXPECT_EQ(Subject(message), L"message 3");
        EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);

        // the history cannot be written: another program holds it open and lets nobody write
        HANDLE reader = CreateFileW(Wide(history), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(reader, INVALID_HANDLE_VALUE);
        EXPECT_EQ(QuelPop3MessageInfoMarkMessageReceived(list, 1, 1), QUEL_ERR_FILE);
        QuelPop3MessageInfo info = {};
        ASSERT_EQ(QuelPop3MessageInfoListGetInfo(list, 0, &info, QUEL_POP3_LIST_NEW), QUEL_OK);
        EXPECT_EQ(info.received, 0u);
        CloseHandle(reader);
        EXPECT_EQ(QuelPop3MessageInfoMarkMessageReceived(list, 1, 1), QUEL_OK);
        ASSERT_EQ(QuelPop3MessageInfoListGetInfo(list, 0, &info, QUEL_POP3_LIST_NEW), QUEL_OK);
        EXPECT_NE(info.received, 0u);
    });

    QuelOpaquePop3MessageInfoList list = 0;
    ASSERT_EQ(QuelPop3MessageInfoListCreateFromFile(&list, Wide(history)), QUEL_OK);
    HANDLE held = CreateFileW(Wide(history), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(QuelPop3MessageInfoListResetHistory(list, L"", L""), QUEL_ERR_STREAM);
    CloseHandle(held);
    EXPECT_TRUE(FileExists(history));
    EXPECT_EQ(QuelPop3MessageInfoListResetHistory(list, L"", L""), QUEL_OK);
    EXPECT_FALSE(FileExists(history));
    EXPECT_EQ(QuelObjectRelease(list), QUEL_OK);
}

// How far a session goes before the call.
enum Stage { NOT_CONNECTED, CONNECTED, LOGGED_IN, LISTED };

// A stop answered at any report of a call: before the server has answered the call's last
// command it ends the call, and the server carried out nothing of it; at the call's end
// report (the second state of its pair) or later it comes too late, and the call returns
// the server's answer. The listing's UIDL end report comes before LIST and still stops it;
// a retrieval's reports of its bytes come before its end, and a headers-only retrieval's
// last report, of the bytes it lacked, after it.
TEST(Pop3Scripted, AStopFailsOnlyWorkTheServerHasNotDone)
{
    TempFolder folder;
    const mbyte_string history = folder.File(u"quelto.3.uidl");
    const std::vector<std::pair<std::string, std::string>> mailbox = {{"u1", Message(1)}, {"u2", Message(2, 40)}};
    const ServeScript serve = [&](ScriptedPeer& peer, ServerJournal& journal) { ServeMailbox(peer, mailbox, &journal); };
    const auto connect = [](QuelHandle session, std::uint16_t port) {
        return QuelPop3Connect(session, L"127.0.0.1", port, 0);
    };
    // one list for every attempt: each listing fills it anew
    QuelOpaquePop3MessageInfoList list = 0;
    ASSERT_EQ(QuelPop3MessageInfoListCreateFromFile(&list, Wide(history)), QUEL_OK);
    QuelOpaqueMessage message = 0;
    auto retrieved = [&](QuelHandle, int result) {
        EXPECT_EQ(message != 0, result == QUEL_OK);
        if (message != 0) {
            EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
        }
        message = 0;
    };
    const std::vector<ScriptedCall> calls = {
        {"connect", NOT_CONNECTED, 1, nullptr, connect,
         [&](QuelHandle session, int result) {
             CheckConnectedAsItsResultSays(session, result, serve, connect, QuelPop3Noop);
         }},
        {"APOP", CONNECTED, 3, "APOP",
         [](QuelHandle session, std::uint16_t) {
             return QuelPop3Authenticate(session, L"ann", L"secret", QUEL_POP3_AUTH_APOP);
         },
         nullptr},
        {"message list", LOGGED_IN, 5, "LIST",
         [&](QuelHandle session, std::uint16_t) { return QuelPop3RetrieveMessageList(session, list); }, nullptr},
        {"RETR", LISTED, 9, nullptr,
         [&](QuelHandle session, std::uint16_t) { return QuelPop3RetrieveMessage(session, &message, 2, 0); },
         retrieved},
        {"TOP", LISTED, 9, nullptr,
         [&](QuelHandle session, std::uint16_t) { return QuelPop3RetrieveMessage(session, &message, 2, 1); },
         retrieved},
        {"DELE", LISTED, 11, "DELE 1",
         [](QuelHandle session, std::uint16_t) { return QuelPop3DeleteMessage(session, 1); }, nullptr},
        {"NOOP", LOGGED_IN, 13, "NOOP", [](QuelHandle session, std::uint16_t) { return QuelPop3Noop(session); },
         nullptr},
        {"QUIT", LISTED, 15, "QUIT", [](QuelHandle session, std::uint16_t) { return QuelPop3Disconnect(session); },
         [](QuelHandle session, int result) {
             EXPECT_EQ(QuelPop3Noop(session), result == QUEL_OK ? QUEL_ERR_NOT_CONNECTED : QUEL_OK);
         }},
    };
    StopEachScriptedCall(calls, serve, [&](ReportStopper& stopper, int stage, std::uint16_t port) {
        QuelOpaquePop3Session session = 0;
        EXPECT_EQ(QuelPop3SessionCreate(&session, StopAtReport, &stopper, 10, 0), QUEL_OK);
        if (stage >= CONNECTED) {
            EXPECT_EQ(connect(session, port), QUEL_OK);
        }
        if (stage >= LOGGED_IN) {
            EXPECT_EQ(QuelPop3Authenticate(session, L"ann", L"secret", QUEL_POP3_AUTH_APOP), QUEL_OK);
        }
        if (stage >= LISTED) {
            EXPECT_EQ(QuelPop3RetrieveMessageList(session, list), QUEL_OK);
        }
        return session;
    });
    EXPECT_EQ(QuelObjectRelease(list), QUEL_OK);
}

// Against dovecot, read back from the maildir: a DELE stopped in time leaves the message
// after QUIT, one stopped at its end report marked it and QUIT removes it; a QUIT (after a
// DELE) stopped in time leaves the message, one stopped at its end report removed it.
TEST_F(Pop3Dovecot, AStopAtAnyReportOfDeleOrQuitFailsOnlyWorkTheServerHasNotDone)
{
    TempFolder folder;
    const mbyte_string history = folder.File(u"history");
    const struct {
        const char* what;
        int endState;
        bool quitStopped;  // the stop is at QUIT's reports, else at DELE's
    } cases[] = {{"DELE", 11, false}, {"QUIT", 15, true}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        ReportStopper stopper;
        StopAtEveryReport(stopper, each.endState, [&] {
            Seed({Message(1)});
            QuelOpaquePop3Session session = 0;
            EXPECT_EQ(QuelPop3SessionCreate(&session, StopAtReport, &stopper, 20, 0), QUEL_OK);
            QuelOpaquePop3MessageInfoList list = 0;
            EXPECT_EQ(QuelPop3MessageInfoListCreateFromFile(&list, Wide(history)), QUEL_OK);
            EXPECT_EQ(QuelPop3Connect(session, L"127.0.0.1", PeerPort("pop3_port"), 0), QUEL_OK);
            EXPECT_EQ(QuelPop3Authenticate(session, user_.c_str(), password_.c_str(), QUEL_POP3_AUTH_ANY), QUEL_OK);
            EXPECT_EQ(QuelPop3RetrieveMessageList(session, list), QUEL_OK);
            int result;
            if (each.quitStopped) {
                EXPECT_EQ(QuelPop3DeleteMessage(session, 1), QUEL_OK);
                result = stopper.Run([&] { return QuelPop3Disconnect(session); });
            } else {
                result = stopper.Run([&] { return QuelPop3DeleteMessage(session, 1); });
                EXPECT_EQ(QuelPop3Disconnect(session), QUEL_OK);
            }
            // a session stopped before its QUIT goes without it: the mark is not carried out
            EXPECT_EQ(QuelObjectRelease(session), QUEL_OK);
            EXPECT_EQ(QuelObjectRelease(list), QUEL_OK);
            EXPECT_EQ(MaildirFiles().size(), result == QUEL_OK ? 0u : 1u) << "result " << result;
            return result;
        });
    }
}

// A retrieved message that finds no room among the part handles is no bad message: the
// retrieval fails as unexpected, as a message read from memory does, and leaves nothing
// behind; once there is room the same message is read.
TEST(Pop3Scripted, AMessageWithNoRoomForItsPartsIsUnexpected)
{
    TempFolder folder;
    MailboxSession(L"ann", folder.File(u"quelto.3.uidl"), {{"u1", Message(1)}}, [&](QuelHandle session, QuelHandle) {
        std::vector<QuelHandle> messages = FillPartTable();
        const std::size_t alive = GetRegistry(QUEL_HANDLE_MESSAGE).CountLive();
        QuelOpaqueMessage message = 0;
        EXPECT_EQ(QuelPop3RetrieveMessage(session, &message, 1, 0), QUEL_ERR_UNEXPECTED);
        EXPECT_EQ(message, 0u);
        EXPECT_EQ(GetRegistry(QUEL_HANDLE_MESSAGE).CountLive(), alive);
        EXPECT_EQ(QuelObjectRelease(messages.back()), QUEL_OK);
        messages.pop_back();
        ASSERT_EQ(QuelPop3RetrieveMessage(session, &message, 1, 0), QUEL_OK);
        EXPECT_EQ(Subject(message), L"message 1");
        EXPECT_EQ(QuelObjectRelease(message), QUEL_OK);
        ReleaseAll(messages);
    });
}

TEST(Pop3MessageInfoList, TheListExportsCheckTheirArguments)
{
    TempFolder folder;
    QuelOpaquePop3MessageInfoList list = 0;
    EXPECT_EQ(QuelPop3MessageInfoListCreateFromFile(nullptr, L"C:\\x"), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelPop3MessageInfoListCreateFromFile(&list, nullptr), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelPop3MessageInfoListCreateFromFile(&list, L"relative.uidl"), QUEL_ERR_INVALID_ARGUMENT);
    const std::wstring tooLong = L"C:\\" + std::wstring(300, L'x');
    EXPECT_EQ(QuelPop3MessageInfoListCreateFromFile(&list, tooLong.c_str()), QUEL_ERR_INVALID_ARGUMENT);
    // a full path in other letter case is one
    mbyte_string upper = folder.File(u"HISTORY.UIDL");
    for (char16_t& unit : upper)
        unit = unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 32) : unit;
    ASSERT_EQ(QuelPop3MessageInfoListCreateFromFile(&list, Wide(upper)), QUEL_OK);
    EXPECT_EQ(list >> 24, static_cast<unsigned>(QUEL_HANDLE_POP3_MESSAGE_INFO_LIST));
    EXPECT_EQ(Count(list, QUEL_POP3_LIST_ALL), QUEL_ERR_MESSAGE_INFO_LIST);
    EXPECT_EQ(Count(list, 3), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelPop3MessageInfoListEvaluateSubList(list, 0, 1), QUEL_ERR_MESSAGE_INFO_LIST);
    EXPECT_EQ(QuelPop3MessageInfoListEvaluateSubList(list, 0, 2), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelPop3MessageInfoMarkMessageReceived(list, 1, 0), QUEL_ERR_MESSAGE_INFO_LIST);
    const char* bytes = nullptr;
    int size = -1;
    ASSERT_EQ(QuelPop3MessageInfoListGetHistoryData(list, &bytes, &size), QUEL_OK);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(QuelObjectRelease(list), QUEL_OK);

    // history bytes of the caller's, kept in a temporary file until the list goes
    const std::string history = "ann@h:5:a\rbob@h:6:b\nc\r";
    EXPECT_EQ(QuelPop3MessageInfoListCreateFromData(&list, history.data(), -1), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelPop3MessageInfoListCreateFromData(&list, nullptr, 0), QUEL_ERR_INVALID_ARGUMENT);
    ASSERT_EQ(QuelPop3MessageInfoListCreateFromData(&list, history.data(), static_cast<int>(history.size())),
              QUEL_OK);
    ASSERT_EQ(QuelPop3MessageInfoListGetHistoryData(list, &bytes, &size), QUEL_OK);
    EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(size)), history);
    // a name that does not convert resets nothing; a missing host resets everything
    EXPECT_EQ(QuelPop3MessageInfoListResetHistory(list, L"\x00e4nn", L"h"), QUEL_ERR_INVALID_ARGUMENT);
    ASSERT_EQ(QuelPop3MessageInfoListGetHistoryData(list, &bytes, &size), QUEL_OK);
    EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(size)), history);
    EXPECT_EQ(QuelPop3MessageInfoListResetHistory(list, L"ann", L"h"), QUEL_OK);
    ASSERT_EQ(QuelPop3MessageInfoListGetHistoryData(list, &bytes, &size), QUEL_OK);
    EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(size)), "bob@h:6:b\nc\r");
    EXPECT_EQ(QuelPop3MessageInfoListResetHistory(list, L"ann", nullptr), QUEL_OK);
    ASSERT_EQ(QuelPop3MessageInfoListGetHistoryData(list, &bytes, &size), QUEL_OK);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(QuelObjectRelease(list), QUEL_OK);
    EXPECT_EQ(QuelPop3MessageInfoListGetCount(list, &size, 0), QUEL_ERR_INVALID_ARGUMENT);

    // POP3 sessions: handles, ports and cancel
    QuelOpaquePop3Session session = 0;
    EXPECT_EQ(QuelPop3SessionCreate(nullptr, nullptr, nullptr, 5, 0), QUEL_ERR_INVALID_ARGUMENT);
    ASSERT_EQ(QuelPop3SessionCreate(&session, nullptr, nullptr, 5, 0), QUEL_OK);
    EXPECT_EQ(QuelPop3Connect(session, L"127.0.0.1", 70000, 0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelPop3Connect(session, L"127.0.0.1", -1, 0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelPop3Connect(session, L"h\x00f6st", 110, 0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelPop3Connect(session, L"127.0.0.1", ClosedPort(), 0), QUEL_ERR_SOCKET);
    EXPECT_EQ(QuelPop3Noop(session), QUEL_ERR_NOT_CONNECTED);
    EXPECT_EQ(QuelPop3Cancel(session), QUEL_OK);
    EXPECT_EQ(QuelPop3Cancel(list), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelPop3Reset(list), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelPop3RetrieveMessageList(session, session), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelObjectRelease(session), QUEL_OK);
    EXPECT_EQ(QuelPop3Reset(session), QUEL_ERR_INVALID_ARGUMENT);
}

} // namespace
