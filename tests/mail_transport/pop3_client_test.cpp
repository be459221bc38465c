// The POP3 client over scripted servers: what no real server will send on request (a greeting
// refused or never sent, response codes, dot-stuffed lines, a 4 GB size, bytes after the STLS go-ahead, a refused STLS, a
// body that stops midway or never ends, 75 MB of base64) and what the client must not send (a password in the
// clear unless chosen, or at all when TLS was asked for; a line break inside a command).
#include "mail/transport/imap_response.h"
#include "mail/transport/pop3_client.h"
#include "mail/api/quelto_results.h"

#include "tests/mail_transport/base64_lines.h"
#include "tests/mail_transport/scripted_channel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const char kGreeting[] = "+OK POP3 server ready <1896.697170952@dbc.mtview.ca.us>\r\n";
const char kCapaNone[] = "-ERR no CAPA here\r\n";

class Pop3Test : public testing::Test {
protected:
    // A client opened over the script: greeting and CAPA are the first two answers'.
    QLPOPConnection& Open(const std::string& greeting, std::vector<std::string> answers, bool tls = false,
                          std::uint16_t port = 110)
    {
        auto channel = std::unique_ptr<ScriptedChannel>(new ScriptedChannel(greeting, std::move(answers), &reports));
        channel_ = channel.get();
        client_.reset(new QLPOPConnection(std::move(channel), tls));
        client_->StartSession(port);
        return *client_;
    }
    ScriptedChannel& Channel() { return *channel_; }

    // A list whose history file does not exist: every message is new.
    class List : public QLPop3Cache {
    public:
        bool GetHistoryFilePath(bool, mbyte_string& path) override
        {
            path = u"/nonexistent-folder-of-the-pop3-test/history";
            return true;
        }
    };

    ClientReports reports;
    std::unique_ptr<QLPOPConnection> client_;
    ScriptedChannel* channel_ = nullptr;
};

// A connect that fails leaves nothing open: the session can connect again.
TEST_F(Pop3Test, AGreetingRefusedOrNeverSentLeavesTheConnectionClosed)
{
    EXPECT_EQ(ThrownCode([&] { Open("-ERR go away\r\n", {kCapaNone}); }), QUEL_ERR_SERVER_REJECTED);
    EXPECT_FALSE(Channel().connected);
    EXPECT_EQ(ThrownCode([&] { Open("", {kCapaNone}); }), QUEL_ERR_TIMEOUT);
    EXPECT_FALSE(Channel().connected);
    EXPECT_TRUE(Channel().commands.empty());
}

TEST_F(Pop3Test, ErrorRepliesReportTheClassOfTheirResponseCode)
{
    QLPOPConnection& pop3 = Open(kGreeting, {"+OK\r\nRESP-CODES\r\nUSER\r\n.\r\n", "-ERR [IN-USE] Mailbox locked\r\n",
                                             "-ERR [SOMETHING/ELSE] odd\r\n", "-ERR [SYS/TEMP] busy\r\n",
                                             "-ERR no code\r\n"});
    EXPECT_EQ(pop3.GetTimestamp(), "<1896.697170952@dbc.mtview.ca.us>");
    EXPECT_FALSE(pop3.SendCommand("USER ann", POP3_OK));
    EXPECT_FALSE(pop3.SendCommand("USER bob", POP3_OK));
    EXPECT_FALSE(pop3.SendCommand("USER cid", POP3_OK));
    EXPECT_FALSE(pop3.SendCommand("USER dan", POP3_OK));
    const std::vector<std::pair<std::string, int>> expected = {{"Mailbox locked", POP3_CLASS_IN_USE},
                                                               {"[SOMETHING/ELSE] odd", POP3_CLASS_OTHER},
                                                               {"busy", POP3_CLASS_SYS},
                                                               {"no code", POP3_CLASS_NONE}};
    EXPECT_EQ(reports.replies, expected);

    // without RESP-CODES announced there is no class
    reports.replies.clear();
    QLPOPConnection& plain = Open(kGreeting, {kCapaNone, "-ERR [IN-USE] locked\r\n"});
    EXPECT_FALSE(plain.SendCommand("USER ann", POP3_OK));
    EXPECT_EQ(reports.replies.back(), std::make_pair(std::string("[IN-USE] locked"), int(POP3_CLASS_UNKNOWN)));
}

TEST_F(Pop3Test, ListingTakesWholeIdsSaturatedSizesAndUndoesDotStuffing)
{
    const std::string longId(300, 'u');
    QLPOPConnection& pop3 =
        Open(kGreeting, {kCapaNone, "+OK\r\n1 id:with:colons\r\n2 " + longId + "\r\n3   spaced\r\n.\r\n",
                         "+OK 3 messages\r\n1 120\r\n2 4294967296\r\n3 99999999999999999999\r\n9 5\r\n.\r\n",
                         "+OK message follows\r\nSubject: dots\r\n\r\n..leading dot\r\n...\r\n.\r\n"});
    List list;
    pop3.Uidl(list);
    EXPECT_EQ(pop3.List(list), std::uint64_t(120) + 2 * std::uint64_t(0xFFFFFFFFu));
    ASSERT_EQ(list.GetWorkingList().size(), 3u);
    EXPECT_EQ(list.GetWorkingList()[0].uid, "id:with:colons");
    EXPECT_EQ(list.GetWorkingList()[1].uid, longId);
    EXPECT_EQ(list.GetWorkingList()[2].uid, "spaced");
    EXPECT_EQ(list.GetWorkingList()[1].size, 0xFFFFFFFFu);
    EXPECT_EQ(list.GetWorkingList()[2].size, 0xFFFFFFFFu);

    QLMemoryStream message(0, true);
    pop3.Retrieve(1, message, false);
    const basic_buffer<char>* bytes = message.TakeBuffer();
    EXPECT_EQ(std::string(bytes->Data(), bytes->Length()), "Subject: dots\r\n\r\n.leading dot\r\n..\r\n");
    delete bytes;
    EXPECT_EQ(Channel().commands, (std::vector<std::string>{"CAPA", "UIDL", "LIST", "RETR 1"}));
    EXPECT_EQ(reports.states, (std::vector<int>{1, 6, 7, 4, 5, 8, 9}));
}

TEST_F(Pop3Test, BytesAfterTheStlsGoAheadFailTheConnection)
{
    auto channel = std::unique_ptr<ScriptedChannel>(
        new ScriptedChannel(kGreeting, {"+OK\r\nSTLS\r\n.\r\n", "+OK go ahead\r\n+OK forged\r\n"}, &reports));
    ScriptedChannel& script = *channel;
    QLPOPConnection pop3(std::move(channel), true);
    EXPECT_EQ(ThrownCode([&] { pop3.StartSession(110); }), QUEL_ERR_NETWORK);
    EXPECT_EQ(script.negotiations, 0);
    EXPECT_FALSE(script.connected);

    // a server that does not announce STLS is not asked
    auto quiet = std::unique_ptr<ScriptedChannel>(new ScriptedChannel(kGreeting, {"+OK\r\nUSER\r\n.\r\n"}));
    ScriptedChannel& asked = *quiet;
    QLPOPConnection noTls(std::move(quiet), true);
    EXPECT_EQ(ThrownCode([&] { noTls.StartSession(110); }), QUEL_ERR_NOT_SUPPORTED);
    EXPECT_EQ(asked.commands, (std::vector<std::string>{"CAPA"}));
}

TEST_F(Pop3Test, AFailedUpgradeClosesTheSessionAndNoLoginIsSent)
{
    const std::string capa = "+OK\r\nUSER\r\nSTLS\r\nSASL PLAIN LOGIN CRAM-MD5 NTLM\r\n.\r\n";
    CheckFailedUpgrades<QLPOPConnection>(
        kGreeting, 110,
        {{"STLS refused", {capa, "-ERR TLS support isn't enabled.\r\n"}, false, QUEL_ERR_TLS_NOT_SUPPORTED,
          {"CAPA", "STLS"}},
         {"STLS refused by a server without CAPA", {kCapaNone, "-ERR unknown command\r\n"}, false,
          QUEL_ERR_TLS_NOT_SUPPORTED, {"CAPA", "STLS"}},
         {"STLS not announced", {"+OK\r\nUSER\r\nSASL PLAIN LOGIN CRAM-MD5 NTLM\r\n.\r\n"}, false,
          QUEL_ERR_NOT_SUPPORTED, {"CAPA"}},
         {"handshake timed out", {capa, "+OK Begin TLS\r\n"}, true, QUEL_ERR_TIMEOUT, {"CAPA", "STLS"}}},
        POP3_AUTH_NTLM, {POP3_AUTH_USER_PASS, POP3_AUTH_PLAIN, POP3_AUTH_LOGIN},
        [](std::unique_ptr<ScriptedChannel> channel) {
            return std::unique_ptr<QLPOPConnection>(new QLPOPConnection(std::move(channel), true));
        });
}

TEST_F(Pop3Test, AUidlListingThatNamesAMessageTwiceIsAProtocolError)
{
    QLPOPConnection& pop3 = Open(kGreeting, {kCapaNone, "+OK\r\n1 first\r\n2 second\r\n1 again\r\n.\r\n"});
    List list;
    EXPECT_EQ(ThrownCode([&] { pop3.Uidl(list); }), QUEL_ERR_NETWORK);
    EXPECT_FALSE(Channel().connected);
}

TEST_F(Pop3Test, ListingsAndMessagesWithoutEndFailAtTheirCap)
{
    auto same = [](std::string line) { return [line](std::size_t) { return line; }; };
    const struct {
        const char* what;
        const char* reply;  // the answer to the command, then the lines without end
        std::function<std::string(std::size_t)> line;  // the n-th of them, all of one length
        std::size_t cap;
        std::size_t lineCost;  // what a line counts beside its text
        std::function<void(QLPOPConnection&, List&)> run;
    } cases[] = {
        {"CAPA", "+OK\r\n", same("X-FILLER\r\n"), QLPOPConnection::kMaxReplyBytes, QLLineProtocol::kLineCostBytes,
         [](QLPOPConnection& pop3, List&) { pop3.Capa(); }},
        // every message once: a number listed twice would end it sooner
        {"UIDL", "+OK\r\n",
         [](std::size_t n) {
             std::string number = std::to_string(n);
             return number.insert(0, 8 - number.size(), '0') + " " + std::string(64, 'u') + "\r\n";
         },
         QLPOPConnection::kMaxListingBytes, QLLineProtocol::kLineCostBytes,
         [](QLPOPConnection& pop3, List& list) { pop3.Uidl(list); }},
        {"LIST", "+OK\r\n", same("1 120\r\n"), QLPOPConnection::kMaxListingBytes, QLLineProtocol::kLineCostBytes,
         [](QLPOPConnection& pop3, List& list) { pop3.List(list); }},
        // a message counts the bytes it holds, its line ends with them: POP3 takes what IMAP
        // takes in one response, 128 MB of base64
        {"RETR", "+OK message follows\r\n", Base64Line, QLIMAPResponse::kMaxResponseBytes, 2,
         [](QLPOPConnection& pop3, List&) {
             QLNullStream discarded;
             pop3.Retrieve(1, discarded, false);
         }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        QLPOPConnection& pop3 = Open(kGreeting, {kCapaNone, each.reply});
        Channel().endlessLine = each.line;
        List list;
        EXPECT_EQ(ThrownCode([&] { each.run(pop3, list); }), QUEL_ERR_NETWORK);
        EXPECT_FALSE(Channel().connected);
        // the client took every line within the cap, and stopped at the one past it
        const std::size_t line = each.line(1).size();
        const std::size_t lines = each.cap / (line - 2 + each.lineCost) + 1;
        EXPECT_GE(Channel().served, lines * line);
        EXPECT_LE(Channel().served, lines * line + 4096);
        EXPECT_LT(list.GetWorkingList().size(), lines);
    }
}

// A message that IMAP takes, POP3 takes whole: 75 MB of base64.
TEST_F(Pop3Test, ALargeBase64MessageComesWhole)
{
    const std::string header = "Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    const std::size_t lines = 75u * 1024 * 1024 / 78;
    QLPOPConnection& pop3 = Open(kGreeting, {kCapaNone, "+OK message follows\r\n" + header});
    Channel().endlessLine = [lines](std::size_t n) { return n <= lines ? Base64Line(n) : std::string(".\r\n"); };
    QLMemoryStream message(0, true);
    pop3.Retrieve(1, message, false);
    EXPECT_TRUE(Channel().connected);
    std::unique_ptr<const basic_buffer<char>> bytes(message.TakeBuffer());
    ASSERT_EQ(bytes->Length(), header.size() + lines * 78);
    EXPECT_EQ(std::string(bytes->Data(), header.size()), header);
    std::size_t wrong = 0;
    for (std::size_t n = 1; n <= lines; ++n)
        wrong += Base64Line(n).compare(0, 78, bytes->Data() + header.size() + (n - 1) * 78, 78) != 0;
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(reports.states.back(), POP3_STATE_RETRIEVE_DONE);
}

TEST_F(Pop3Test, ABodyLeftMidwayClosesTheConnectionAndTheNextCommandFailsUnsent)
{
    QLPOPConnection& pop3 = Open(kGreeting, {kCapaNone, "+OK message follows\r\nSubject: half\r\n"});
    QLMemoryStream message(0, true);
    EXPECT_EQ(ThrownCode([&] { pop3.Retrieve(1, message, true); }), QUEL_ERR_TIMEOUT);
    EXPECT_FALSE(Channel().connected);
    EXPECT_EQ(ThrownCode([&] { pop3.Delete(1); }), QUEL_ERR_NOT_CONNECTED);
    EXPECT_EQ(Channel().commands, (std::vector<std::string>{"CAPA", "TOP 1 0"}));
}

TEST_F(Pop3Test, LoginsKeepPasswordsOffAClearConnectionAndLineBreaksOutOfCommands)
{
    // any way: APOP, the one that sends no password; PLAIN and USER are withheld
    QLPOPConnection& pop3 = Open(kGreeting, {"+OK\r\nUSER\r\nSASL PLAIN\r\n.\r\n", "+OK welcome\r\n"});
    pop3.Authenticate(POP3_AUTH_ANY, "mrose", "tanstaaf", false);
    EXPECT_EQ(Channel().commands.back(), "APOP mrose c4c9334bac560ecc979e58001b3e22fb");
    EXPECT_EQ(pop3.GetUser(), "mrose");

    // no timestamp and only clear-text ways offered: nothing is sent
    QLPOPConnection& clear = Open("+OK ready\r\n", {"+OK\r\nUSER\r\nSASL PLAIN LOGIN\r\n.\r\n"});
    EXPECT_EQ(ThrownCode([&] { clear.Authenticate(POP3_AUTH_ANY, "ann", "secret", false); }), QUEL_ERR_NOT_SUPPORTED);
    // none offered at all, or none this client speaks
    QLPOPConnection& none = Open("+OK ready\r\n", {"+OK\r\nSASL\r\n.\r\n"});
    EXPECT_EQ(ThrownCode([&] { none.Authenticate(POP3_AUTH_ANY, "ann", "secret", false); }), QUEL_ERR_LOGIN_NOT_OFFERED);
    QLPOPConnection& foreign = Open("+OK ready\r\n", {"+OK\r\nSASL GSSAPI\r\n.\r\n"});
    EXPECT_EQ(ThrownCode([&] { foreign.Authenticate(POP3_AUTH_ANY, "ann", "secret", false); }),
              QUEL_ERR_NO_COMMON_LOGIN);
    EXPECT_EQ(Channel().commands, (std::vector<std::string>{"CAPA"}));

    // chosen, USER/PASS goes; a user name with a line break does not
    QLPOPConnection& chosen = Open("+OK ready\r\n", {kCapaNone, "+OK\r\n", "+OK in\r\n"});
    EXPECT_EQ(ThrownCode([&] { chosen.Authenticate(POP3_AUTH_USER_PASS, "ann\r\nDELE 1", "pw", true); }),
              QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(Channel().commands, (std::vector<std::string>{"CAPA"}));
    chosen.Authenticate(POP3_AUTH_USER_PASS, "ann", "pw", true);
    EXPECT_EQ(Channel().commands, (std::vector<std::string>{"CAPA", "USER ann", "PASS pw"}));
}

TEST_F(Pop3Test, ARefusedLoginStepMovesOnAndAClosedConnectionEndsTheLogin)
{
    // SASL PLAIN refused, then LOGIN over TLS succeeds
    QLPOPConnection& pop3 = Open(kGreeting,
                                 {"+OK\r\nSASL PLAIN LOGIN\r\n.\r\n", "+ \r\n", "-ERR [AUTH] no\r\n", "+ VXNlcm5hbWU6\r\n",
                                  "+ UGFzc3dvcmQ6\r\n", "+OK in\r\n"},
                                 true, 995);
    EXPECT_EQ(Channel().negotiations, 1);
    pop3.Authenticate(POP3_AUTH_PLAIN, "ann", "pw", false);
    EXPECT_EQ(Channel().commands[1], "AUTH PLAIN");
    EXPECT_EQ(Channel().commands[3], "AUTH LOGIN");
    EXPECT_EQ(reports.states.back(), 3);

    // a server that closes after refusing the user ends the login there
    QLPOPConnection& closing = Open(kGreeting, {kCapaNone, "-ERR bye\r\n"}, true, 995);
    Channel().closeAtEnd = true;
    EXPECT_EQ(ThrownCode([&] { closing.Authenticate(POP3_AUTH_APOP, "ann", "pw", false); }),
              QUEL_ERR_POP3_CONNECTION_DROPPED);
    EXPECT_EQ(Channel().commands.size(), 2u);
}

} // namespace
