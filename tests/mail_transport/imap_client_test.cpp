// The IMAP client over scripted servers: what no real server sends on request (greetings
// that refuse, bytes after the STARTTLS go-ahead, a refused STARTTLS, a BYE in mid-command, a
// reply with another tag, SASL exchanges left open, a command's responses without end, a
// refused literal, an unexpected continuation request, an EXPUNGE refused inside the
// emulation of UID EXPUNGE, SEARCH responses that end in blanks or cannot be read,
// capabilities in the login's answer, UID sets without room) and what the client must not
// send (credentials unquoted or in the clear, line breaks outside literals, texts ending
// with a literal marker, commands without a selected mailbox, a "*" that the server reads
// otherwise).
#include "mail/transport/imap_client.h"
#include "mail/api/quelto_results.h"

#include "tests/mail_transport/scripted_channel.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "tests/mail_transport/captured_log.h"
#endif

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Makes no objects; its sets are "contains 5 only" and the plain list of numbers. Its contact
// lists and the sets it makes fail with contactLists and sequenceSets when those are set, as
// when the library is out of room.
class FakeFactory : public ImapObjectFactory {
public:
    int contactLists = QUEL_OK;
    int sequenceSets = QUEL_OK;

    int MakeStringList(const std::vector<std::string>&, std::uint32_t& handle) override
    {
        handle = 0;
        return QUEL_OK;
    }
    int MakeSequenceSetFromText(const char*, std::size_t, std::uint32_t& handle) override
    {
        handle = 0;
        return sequenceSets;
    }
    int MakeSequenceSetFromNumbers(const std::vector<std::uint32_t>&, std::uint32_t& handle) override
    {
        handle = 0;
        return sequenceSets;
    }
    int MakeContactList(const std::vector<std::pair<mbyte_string, mbyte_string>>&, std::uint32_t& handle) override
    {
        handle = 0;
        return contactLists;
    }
    int MakeContentField(const mbyte_string&, const std::vector<std::pair<std::string, mbyte_string>>&,
                         std::uint32_t& handle) override
    {
        handle = 0;
        return QUEL_OK;
    }
    int SequenceSetTextOfNumbers(const std::vector<std::uint32_t>& numbers, std::string& text) override
    {
        for (const std::uint32_t n : numbers)
            text += (text.empty() ? "" : ",") + std::to_string(n);
        return QUEL_OK;
    }
    int SequenceSetContains(std::uint32_t, std::uint32_t number, bool& contained) override
    {
        contained = number == 5;
        return QUEL_OK;
    }
    void Release(std::uint32_t) override {}
};

// Records the status lines each command's hook sees, their kinds and the codes of status
// responses.
class Client : public QLIMAPConnection {
public:
    using QLIMAPConnection::QLIMAPConnection;
    std::vector<std::string> seen;
    std::vector<int> kinds;
    std::vector<int> codes;

protected:
    void OnCommandResponses(const ImapCommandContext&) override
    {
        for (const auto& response : GetResponses()) {
            seen.emplace_back(response->GetText(), response->GetTextLength());
            kinds.push_back(response->GetKind());
            const QuelImapResponseRecord& record = response->GetRecord();
            codes.push_back(record.kind == QUEL_IMAP_STATUS ? record.data.status.code.code : QUEL_IMAP_CODE_NONE);
        }
    }
};

const char kGreeting[] = "* OK ready\r\n";
const char kCaps[] = "* CAPABILITY IMAP4rev1 AUTH=PLAIN\r\n0001 OK done\r\n";

class ImapClientTest : public testing::Test {
protected:
    Client& Open(const std::string& greeting, std::vector<std::string> answers, bool tls = false)
    {
        auto channel = std::unique_ptr<ScriptedChannel>(new ScriptedChannel(greeting, std::move(answers), &reports));
        channel_ = channel.get();
        client_.reset(new Client(std::move(channel), tls, factory_));
        client_->StartSession(143);
        return *client_;
    }
    // Opened, logged in with the LOGIN command and INBOX selected (tags 0001 to 0003).
    Client& Selected(std::vector<std::string> answers)
    {
        answers.insert(answers.begin(), {kCaps, "0002 OK in\r\n", "* 3 EXISTS\r\n0003 OK [READ-WRITE] sel\r\n"});
        Client& client = Open(kGreeting, std::move(answers));
        client.Authenticate(IMAP_AUTH_LOGIN_COMMAND, "u", "p", false);
        client.Select("INBOX", u"INBOX");
        return client;
    }
    ScriptedChannel& Channel() { return *channel_; }

    ClientReports reports;
    FakeFactory factory_;
    std::unique_ptr<Client> client_;
    ScriptedChannel* channel_ = nullptr;
};

TEST_F(ImapClientTest, GreetingsThatRefuseOrPreauthenticate)
{
    // a connect that fails leaves nothing open: the session can connect again
    const struct {
        const char* greeting;
        int expected;
    } failed[] = {
        {"* BYE go away\r\n", QUEL_ERR_SERVER_REJECTED},
        {"0001 OK tagged\r\n", QUEL_ERR_SERVER_REJECTED},
        {"", QUEL_ERR_TIMEOUT},  // a greeting that never comes
    };
    for (const auto& each : failed) {
        EXPECT_EQ(ThrownCode([&] { Open(each.greeting, {kCaps}); }), each.expected) << each.greeting;
        EXPECT_FALSE(Channel().connected) << each.greeting;
        EXPECT_TRUE(Channel().commands.empty()) << each.greeting;
    }
    EXPECT_EQ(ThrownCode([&] { Open(kGreeting, {"0001 NO capabilities\r\n"}); }), QUEL_ERR_COMMAND_FAILED);
    EXPECT_FALSE(Channel().connected);
    Client& preauth = Open("* PREAUTH welcome\r\n", {kCaps});
    EXPECT_EQ(Channel().commands, std::vector<std::string>{"0001 CAPABILITY"});
    EXPECT_NE(preauth.GetCapabilities() & CAPS_PLAIN, 0u);
}

TEST_F(ImapClientTest, StartTlsLearnsTheCapabilitiesAgainAndRefusesReadAhead)
{
    // before TLS: LOGINDISABLED and no AUTH=PLAIN; after it, both change
    Client& client = Open(kGreeting, {"* CAPABILITY IMAP4rev1 STARTTLS LOGINDISABLED\r\n0001 OK done\r\n",
                                      "0002 OK Begin TLS\r\n",
                                      "* CAPABILITY IMAP4rev1 AUTH=PLAIN\r\n0003 OK done\r\n", "0004 OK in\r\n"},
                          true);
    EXPECT_EQ(Channel().negotiations, 1);
    EXPECT_EQ(client.GetCapabilities() & IMAP_CAPS_LOGINDISABLED, 0u);
    client.Authenticate(IMAP_AUTH_LOGIN_COMMAND, "u", "p", false);
    EXPECT_EQ(Channel().commands.back(), "0004 LOGIN \"u\" \"p\"");

    EXPECT_EQ(ThrownCode([&] {
                  Open(kGreeting, {"* CAPABILITY IMAP4rev1 STARTTLS\r\n0001 OK done\r\n", "0002 OK go\r\n* forged\r\n"},
                       true);
              }),
              QUEL_ERR_NETWORK);
    EXPECT_EQ(Channel().negotiations, 0);
    EXPECT_FALSE(Channel().connected);
    EXPECT_EQ(ThrownCode([&] { Open(kGreeting, {"* CAPABILITY IMAP4rev1\r\n0001 OK done\r\n", "0002 BAD no\r\n"}, true); }),
              QUEL_ERR_TLS_NOT_SUPPORTED);
}

TEST_F(ImapClientTest, AFailedUpgradeClosesTheSessionAndNoLoginIsSent)
{
    const std::string caps = "* CAPABILITY IMAP4rev1 AUTH=PLAIN AUTH=LOGIN AUTH=CRAM-MD5 AUTH=NTLM\r\n0001 OK done\r\n";
    const std::vector<std::string> sent = {"0001 CAPABILITY", "0002 STARTTLS"};
    CheckFailedUpgrades<Client>(
        kGreeting, 143,
        {{"STARTTLS refused", {caps, "0002 BAD TLS support isn't enabled.\r\n"}, false, QUEL_ERR_TLS_NOT_SUPPORTED, sent},
         {"STARTTLS answered by a request for more", {caps, "+ \r\n"}, false, QUEL_ERR_TLS_NOT_SUPPORTED, sent},
         {"handshake timed out", {caps, "0002 OK Begin TLS\r\n"}, true, QUEL_ERR_TIMEOUT, sent}},
        IMAP_AUTH_LOGIN_COMMAND, {IMAP_AUTH_LOGIN_COMMAND, IMAP_AUTH_PLAIN, IMAP_AUTH_LOGIN},
        [this](std::unique_ptr<ScriptedChannel> channel) {
            return std::unique_ptr<Client>(new Client(std::move(channel), true, factory_));
        });
}

// A type 2 message without a target name, the challenge "01234567".
const char kNtlmChallenge[] = "+ TlRMTVNTUAACAAAAAAAAADAAAAABggAAMDEyMzQ1NjcAAAAAAAAAAAAAAAAAAAAA\r\n";
const char kSaslCaps[] = "* CAPABILITY IMAP4rev1 AUTH=PLAIN AUTH=CRAM-MD5 AUTH=NTLM\r\n0001 OK done\r\n";

TEST_F(ImapClientTest, AnExchangeLeftOpenIsCancelledAndItsTaggedReplyRead)
{
    const struct {
        const char* what;
        int type;
        std::vector<std::string> answers;  // after CAPABILITY; then a NOOP is answered
        int expected;
        std::size_t sent;  // lines of the exchange, the cancel included
        bool cancelled;    // the last of them is "*"
        const char* log;
    } cases[] = {
        {"CRAM-MD5 challenged by two responses", IMAP_AUTH_CRAM_MD5,
         {"* OK noise\r\n+ PDEyMzQ+\r\n", "0002 BAD cancelled\r\n"}, QUEL_ERR_UNEXPECTED, 2, true,
         "Strange number of server responses for CRAM-MD5 authentication"},
        {"CRAM-MD5 accepted without a challenge", IMAP_AUTH_CRAM_MD5, {"0002 OK what\r\n"}, QUEL_ERR_COMMAND_FAILED, 1,
         false, "Non-continue server response for CRAM-MD5 authentication"},
        {"CRAM-MD5 asked for more after the response", IMAP_AUTH_CRAM_MD5,
         {"+ PDEyMzQ+\r\n", "+ more\r\n", "0002 BAD cancelled\r\n"}, QUEL_ERR_COMMAND_FAILED, 3, true,
         "Server asks for more after the last CRAM-MD5 response"},
        {"NTLM challenged by two responses", IMAP_AUTH_NTLM,
         {"+ \r\n", std::string("* OK noise\r\n") + kNtlmChallenge, "0002 BAD cancelled\r\n"}, QUEL_ERR_UNEXPECTED,
         3, true, "Strange number of server responses for NTLM authentication"},
        {"NTLM accepted after the negotiate message", IMAP_AUTH_NTLM, {"+ \r\n", "0002 OK what\r\n"},
         QUEL_ERR_COMMAND_FAILED, 2, false, "Non-continue server response for NTLM authentication"},
        {"NTLM asked for more after the response", IMAP_AUTH_NTLM,
         {"+ \r\n", kNtlmChallenge, "+ more\r\n", "0002 BAD cancelled\r\n"}, QUEL_ERR_COMMAND_FAILED, 4,
         true, "Server asks for more after the last NTLM response"},
        {"PLAIN asked for more after the response", IMAP_AUTH_PLAIN, {"+ \r\n", "+ more\r\n", "0002 BAD no\r\n"},
         QUEL_ERR_COMMAND_FAILED, 3, true, "Server asks for more after the last PLAIN response"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
#ifdef _WIN32
        CapturedLog log;
#endif
        std::vector<std::string> answers = {kSaslCaps};
        answers.insert(answers.end(), each.answers.begin(), each.answers.end());
        answers.push_back("0003 OK done\r\n");
        Client& client = Open(kGreeting, answers);
        EXPECT_EQ(ThrownCode([&] { client.Authenticate(each.type, "u", "p", true); }), each.expected);
        const std::vector<std::string>& sent = Channel().commands;
        ASSERT_EQ(sent.size(), 1 + each.sent);
        EXPECT_EQ(sent.back() == "*", each.cancelled) << sent.back();
        // the exchange is over: the next command gets the next tag and its own reply
        client.Noop();
        EXPECT_EQ(Channel().commands.back(), "0003 NOOP");
        EXPECT_TRUE(Channel().connected);
        EXPECT_EQ(client.seen.back(), "0003 OK done");
#ifdef _WIN32
        EXPECT_NE(log.Text().find(each.log), std::string::npos) << log.Text();
#endif
    }

    // with no way chosen, the next mechanism follows the cancelled one
    Client& client = Open(kGreeting, {kSaslCaps, "* OK noise\r\n+ PDEyMzQ+\r\n", "0002 BAD cancelled\r\n", "+ \r\n",
                                      kNtlmChallenge, "0003 OK in\r\n"});
    client.Authenticate(IMAP_AUTH_ANY, "u", "p", false);
    ASSERT_EQ(Channel().commands.size(), 6u);
    EXPECT_EQ(Channel().commands[1], "0002 AUTHENTICATE CRAM-MD5");
    EXPECT_EQ(Channel().commands[2], "*");
    EXPECT_EQ(Channel().commands[3], "0003 AUTHENTICATE NTLM");
    EXPECT_EQ(reports.states.back(), STATE_AUTHENTICATED);

    // a server that goes on asking after the cancel is left: the login ends there
    Client& stubborn = Open(kGreeting, {kSaslCaps, "* OK noise\r\n+ PDEyMzQ+\r\n", "+ still\r\n"});
    EXPECT_EQ(ThrownCode([&] { stubborn.Authenticate(IMAP_AUTH_ANY, "u", "p", false); }),
              QUEL_ERR_CONNECTION_DROPPED);
    EXPECT_FALSE(Channel().connected);
}

TEST_F(ImapClientTest, ResponsesWithoutEndFailTheCommandAtTheCap)
{
    Client& client = Selected({"* 1 FETCH (FLAGS (\\Seen))\r\n"});
    Channel().endless = "* 1 EXISTS\r\n";
    EXPECT_EQ(ThrownCode([&] { client.Fetch("1:*", " FLAGS", false); }), QUEL_ERR_NETWORK);
    EXPECT_FALSE(Channel().connected);
    // the client stopped reading at the cap: each response counts its text and its cost
    const std::size_t line = std::string("* 1 EXISTS\r\n").size();
    const std::size_t responses = QLIMAPConnection::kMaxCommandResponseBytes /
                                  (line - 2 + QLIMAPConnection::kResponseCostBytes);
    EXPECT_LE(Channel().served, responses * line + 4096);
    EXPECT_GE(Channel().served, responses * line - 4096);
}

// What a response builds counts, not only its bytes: each short word of a CAPABILITY line
// becomes an entry of a list that outweighs it many times. One response may build so much
// and no more, and a command's responses count what they built towards its cap.
TEST_F(ImapClientTest, WhatResponsesBuildIsBoundedForEachResponseAndEachCommand)
{
    auto capability = [](std::size_t words) {
        std::string line = "* CAPABILITY";
        for (std::size_t i = 0; i < words; ++i)
            line += " a";
        return line + "\r\n";
    };
    const std::size_t most = QLIMAPResponse::kMaxResponseItems;
    Client& client = Selected({capability(most) + "0004 OK done\r\n", capability(most + 1) + "0005 OK done\r\n"});
    client.Noop();
    EXPECT_TRUE(Channel().connected);
    EXPECT_EQ(ThrownCode([&] { client.Noop(); }), QUEL_ERR_NETWORK);
    EXPECT_FALSE(Channel().connected);

    // each response well under that, without end
    const std::size_t words = 100000;
    Client& many = Selected({});
    Channel().endless = capability(words);
    EXPECT_EQ(ThrownCode([&] { many.Noop(); }), QUEL_ERR_NETWORK);
    EXPECT_FALSE(Channel().connected);
    const std::size_t line = Channel().endless.size();
    const std::size_t responses =
        QLIMAPConnection::kMaxCommandResponseBytes / (line - 2 + QLIMAPConnection::kResponseCostBytes +
                                                      words * QLIMAPConnection::kItemCostBytes);
    EXPECT_LE(Channel().served, (responses + 1) * line + 4096);
    EXPECT_GE(Channel().served, responses * line);
}

// A record left out would be a message or a search's result that the caller never hears of
// while the command reports success: one the library cannot build fails the command instead,
// with the library's result.
TEST_F(ImapClientTest, ARecordThatCannotBeBuiltFailsTheCommand)
{
    const struct {
        const char* what;
        std::string answer;
        int FakeFactory::*fails;
        std::function<void(Client&)> run;
        int kind;           // of the record built
        std::size_t atEnd;  // its place among the command's responses, counted from the last
    } cases[] = {
        {"FETCH",
         "* 1 FETCH (UID 7 ENVELOPE (NIL \"s\" ((NIL NIL \"ann\" \"school.example\")) NIL NIL NIL NIL NIL NIL "
         "NIL))\r\n0004 OK done\r\n",
         &FakeFactory::contactLists, [](Client& client) { client.Fetch("1", " (UID ENVELOPE)", false); },
         QUEL_IMAP_FETCH, 1},
        {"UID SEARCH", "* SEARCH 2 5\r\n0004 OK done\r\n", &FakeFactory::sequenceSets,
         [](Client& client) { client.Search(nullptr, nullptr, true); }, QUEL_IMAP_SEARCH, 1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        factory_.*each.fails = QUEL_OK;
        Client& built = Selected({each.answer});
        each.run(built);
        ASSERT_GT(built.kinds.size(), each.atEnd);
        EXPECT_EQ(built.kinds[built.kinds.size() - 1 - each.atEnd], each.kind);

        Client& failed = Selected({each.answer});
        factory_.*each.fails = QUEL_ERR_UNEXPECTED;
        EXPECT_EQ(ThrownCode([&] { each.run(failed); }), QUEL_ERR_UNEXPECTED);
        // the rest of the answer was not read: the connection ends
        EXPECT_FALSE(Channel().connected);
    }
    factory_.contactLists = factory_.sequenceSets = QUEL_OK;
}

// The UIDs of copies or appended messages that find no room are no reason to report work the
// server has done as refused, which a caller would do again: the tagged OK stands, its code
// left unparsed, and the connection stays.
TEST_F(ImapClientTest, UidSetsWithoutRoomLeaveTheServersAnswerStanding)
{
    factory_.sequenceSets = QUEL_ERR_UNEXPECTED;
    Client& client = Selected({"0004 OK [COPYUID 7 2 1] copied\r\n", "0005 OK done\r\n"});
    client.Copy(u"Archive", "2", "Archive", true);
    ASSERT_FALSE(client.kinds.empty());
    EXPECT_EQ(client.kinds.back(), QUEL_IMAP_STATUS);
    EXPECT_EQ(client.codes.back(), QUEL_IMAP_CODE_UNKNOWN);
    EXPECT_TRUE(Channel().connected);
    client.Noop();
    EXPECT_EQ(Channel().commands.back(), "0005 NOOP");
    factory_.sequenceSets = QUEL_OK;
}

TEST_F(ImapClientTest, LoginQuotesItsTextsAndWithholdsPasswordsInTheClear)
{
    Client& client = Open(kGreeting, {kCaps, "0002 OK in\r\n"});
    client.Authenticate(IMAP_AUTH_LOGIN_COMMAND, "a user", "pa\"ss\\word", false);
    EXPECT_EQ(Channel().commands.back(), "0002 LOGIN \"a user\" \"pa\\\"ss\\\\word\"");

    // a password that cannot be quoted: LOGIN is not sent, the next way still runs
    Client& other = Open(kGreeting, {"* CAPABILITY IMAP4rev1 AUTH=CRAM-MD5\r\n0001 OK done\r\n", "+ PDEyMzQ+\r\n",
                                     "0002 OK in\r\n"});
    other.Authenticate(IMAP_AUTH_LOGIN_COMMAND, "u", "line\r\nbreak", false);
    ASSERT_EQ(Channel().commands.size(), 3u);
    EXPECT_EQ(Channel().commands[1], "0002 AUTHENTICATE CRAM-MD5");
    EXPECT_EQ(Channel().commands[2].find("LOGIN"), std::string::npos);

    // without TLS and without a chosen way, no password crosses in the clear
    Client& plain = Open(kGreeting, {kCaps});
    EXPECT_EQ(ThrownCode([&] { plain.Authenticate(IMAP_AUTH_ANY, "u", "p", false); }), QUEL_ERR_NOT_SUPPORTED);
    EXPECT_EQ(Channel().commands.size(), 1u);
}

TEST_F(ImapClientTest, RefusedLoginThrowsTheLastResult)
{
    Client& client = Open(kGreeting, {kCaps, "0002 NO bad\r\n"});
    EXPECT_EQ(ThrownCode([&] { client.Authenticate(IMAP_AUTH_LOGIN_COMMAND, "u", "p", true); }),
              QUEL_ERR_COMMAND_FAILED);
    EXPECT_EQ(ThrownCode([&] { client.Authenticate(9, "u", "p", false); }), QUEL_ERR_INVALID_ARGUMENT);
}

TEST_F(ImapClientTest, SelectedStateCommandsWithoutAMailboxSendNothing)
{
    Client& client = Open(kGreeting, {kCaps});
    const std::size_t sent = Channel().commands.size();
    EXPECT_EQ(ThrownCode([&] { client.Fetch("1", " FLAGS", false); }), QUEL_ERR_NOT_SELECTED);
    EXPECT_EQ(ThrownCode([&] { client.Store("1", " +FLAGS (\\seen)", false); }), QUEL_ERR_NOT_SELECTED);
    EXPECT_EQ(ThrownCode([&] { client.Copy(u"x", "1", "x", false); }), QUEL_ERR_NOT_SELECTED);
    EXPECT_EQ(ThrownCode([&] { client.Search(nullptr, nullptr, false); }), QUEL_ERR_NOT_SELECTED);
    EXPECT_EQ(ThrownCode([&] { client.SelectedStateCommand("CHECK", 24, 25); }), QUEL_ERR_NOT_SELECTED);
    EXPECT_EQ(ThrownCode([&] { client.Expunge(nullptr, 0, false); }), QUEL_ERR_NOT_SELECTED);
    EXPECT_EQ(Channel().commands.size(), sent);
}

TEST_F(ImapClientTest, LineBreaksOutsideLiteralsAreRefusedBeforeSending)
{
    Client& client = Selected({});
    const std::size_t sent = Channel().commands.size();
    const std::string store = " FLAGS (\\seen)\r\nDELETE INBOX";
    EXPECT_EQ(ThrownCode([&] { client.Store("1", store, false); }), QUEL_ERR_INVALID_ARGUMENT);
    struct Case {
        const char* criteria;
        const char* why;
    } cases[] = {
        {" SUBJECT x\r\nDELETE INBOX", "a line break without a literal marker"},
        {" SUBJECT {5}\r\nabc", "a literal cut short"},
        {" SUBJECT {x}\r\nabc", "a length that is no number"},
        {" SUBJECT 5}\r\nabcde", "no opening brace"},
        {" SUBJECT {3}\nabc", "a bare LF"},
        {" SUBJECT {3}\r\nabc\r\n", "a line break after the literal"},
    };
    for (const Case& each : cases) {
        const std::string criteria = each.criteria;
        EXPECT_EQ(ThrownCode([&] { client.Search(nullptr, &criteria, false); }), QUEL_ERR_INVALID_ARGUMENT)
            << each.why;
    }
    EXPECT_EQ(Channel().commands.size(), sent);
    EXPECT_TRUE(Channel().connected);
}

// A line that ends with a literal marker makes the server wait for the literal's bytes, and
// the next command would be read as them: such a text is refused before anything is sent.
TEST_F(ImapClientTest, CallerTextsThatEndWithALiteralMarkerAreRefusedBeforeSending)
{
    Client& client = Selected({"0004 OK stored\r\n"});
    const std::size_t sent = Channel().commands.size();
    const struct {
        const char* what;
        std::function<void()> run;
    } cases[] = {
        {"FETCH items", [&] { client.Fetch("1", " BODY[] {5}", false); }},
        {"STORE items", [&] { client.Store("1", " FLAGS {12}", true); }},
        {"a non-synchronizing literal", [&] { client.Store("1", " FLAGS {5+}", false); }},
        {"SEARCH criteria", [&] {
             const std::string criteria = " SINCE {11}";
             client.Search(nullptr, &criteria, false);
         }},
        {"SEARCH criteria after a literal", [&] {
             const std::string criteria = " SUBJECT {3}\r\nabc SINCE {11}";
             client.Search(nullptr, &criteria, false);
         }},
    };
    for (const auto& each : cases)
        EXPECT_EQ(ThrownCode(each.run), QUEL_ERR_INVALID_ARGUMENT) << each.what;
    EXPECT_EQ(Channel().commands.size(), sent);
    EXPECT_TRUE(Channel().connected);
    // a marker inside the line is no literal
    client.Store("1", " FLAGS ({5} x)", false);
    EXPECT_EQ(Channel().commands.back(), "0004 STORE 1 FLAGS ({5} x)");
}

// A server that asks for more of a command that has no more has taken part of it for a
// literal: it waits for bytes, and the next command would be read as them.
TEST_F(ImapClientTest, AnUnexpectedContinuationRequestEndsTheConnection)
{
    const struct {
        const char* what;
        std::function<void(Client&)> run;
        int expected;
    } cases[] = {
        {"FETCH", [](Client& client) { client.Fetch("1", " FLAGS", false); }, QUEL_ERR_COMMAND_FAILED},
        {"NOOP", [](Client& client) { client.Noop(); }, QUEL_ERR_COMMAND_FAILED},
        {"the last line of a SEARCH", [](Client& client) {
             const std::string criteria = " SUBJECT {3}\r\nabc";
             client.Search(nullptr, &criteria, false);
         }, QUEL_ERR_COMMAND_FAILED},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        Client& client = Selected({"+ go on\r\n", "+ more\r\n"});
        EXPECT_EQ(ThrownCode([&] { each.run(client); }), each.expected);
        EXPECT_FALSE(Channel().connected);
        EXPECT_EQ(ThrownCode([&] { client.SelectedStateCommand("CHECK", 24, 25); }), QUEL_ERR_NOT_CONNECTED);
    }
}

TEST_F(ImapClientTest, SearchLiteralsWaitForTheGoAhead)
{
    Client& client = Selected({"+ go\r\n", "* SEARCH 2\r\n0004 OK done\r\n", "0005 NO [BADCHARSET] no literal\r\n"});
    const std::string criteria = "OR SUBJECT {5}\r\nNoten FROM x";
    client.Search(nullptr, &criteria, true);
    const std::vector<std::string> expected = {"0004 UID SEARCH OR SUBJECT {5}", "Noten FROM x"};
    EXPECT_EQ(std::vector<std::string>(Channel().commands.end() - 2, Channel().commands.end()), expected);

    // refused at the marker: the literal's bytes are never sent
    const std::string refused = "SUBJECT {11}\r\nDELETE INBO";
    EXPECT_EQ(ThrownCode([&] { client.Search(nullptr, &refused, false); }), QUEL_ERR_COMMAND_FAILED);
    EXPECT_EQ(Channel().commands.back(), "0005 SEARCH SUBJECT {11}");
    EXPECT_EQ(Channel().written.find("DELETE"), std::string::npos);
}

TEST_F(ImapClientTest, RepliesStayMatchedToTheirCommands)
{
    // another command's tag: the true reply is still to come
    Client& foreign = Selected({"0003 OK late\r\n"});
    EXPECT_EQ(ThrownCode([&] { foreign.Noop(); }), QUEL_ERR_NETWORK);
    EXPECT_FALSE(Channel().connected);

    // BYE in mid-command with the connection closed: the command ends at once, and so does
    // the session's side of the connection, so that the session may connect again
    Client& bye = Selected({"* BYE shutting down\r\n"});
    Channel().closeAtEnd = true;
    EXPECT_EQ(ThrownCode([&] { bye.Fetch("1", " FLAGS", false); }), QUEL_ERR_COMMAND_FAILED);
    EXPECT_EQ(bye.seen.back(), "* BYE shutting down");
    EXPECT_FALSE(Channel().connected);

    // a reply that never comes: timed out, and closed so that it cannot answer the next one
    Client& silent = Selected({});
    EXPECT_EQ(ThrownCode([&] { silent.Noop(); }), QUEL_ERR_TIMEOUT);
    EXPECT_FALSE(Channel().connected);
}

TEST_F(ImapClientTest, TagsGrowPastFourDigits)
{
    Client& client = Open(kGreeting, {kCaps});
    EXPECT_EQ(client.NextTag(false), "0002");
    // step the counter to ffff through NOOPs answered in turn
    std::vector<std::string> answers = {kCaps};
    char line[32];
    for (unsigned tag = 2; tag <= 0x10000; ++tag) {
        std::snprintf(line, sizeof line, "%04x OK done\r\n", tag);
        answers.push_back(line);
    }
    Client& many = Open(kGreeting, answers);
    for (unsigned tag = 2; tag <= 0x10000; ++tag)
        many.Noop();
    EXPECT_EQ(Channel().commands[0xfffe], "ffff NOOP");
    EXPECT_EQ(Channel().commands.back(), "10000 NOOP");
    EXPECT_TRUE(Channel().connected);
}

TEST_F(ImapClientTest, UidExpungeEmulationRestoresTheMarksWhenExpungeIsRefused)
{
    Client& client = Selected({"* SEARCH 3 5 7\r\n0004 OK done\r\n", "0005 OK done\r\n", "0006 NO [ALERT] cannot expunge\r\n",
                               "0007 OK done\r\n"});
    reports.states.clear();
    const std::string set = "5";
    EXPECT_EQ(ThrownCode([&] { client.Expunge(&set, 1, false); }), QUEL_ERR_COMMAND_FAILED);
    const std::vector<std::string> expected = {"0004 UID SEARCH DELETED", "0005 UID STORE 3,7 -FLAGS.SILENT (\\deleted)",
                                               "0006 EXPUNGE", "0007 UID STORE 3,7 +FLAGS.SILENT (\\deleted)"};
    EXPECT_EQ(std::vector<std::string>(Channel().commands.end() - 4, Channel().commands.end()), expected);
    // the marks come back as a STORE of their own, between its reports
    EXPECT_EQ(reports.states, (std::vector<int>{36, 34, 35, 36, 34, 35}));

    // strict: refused without UIDPLUS, nothing sent
    const std::size_t sent = Channel().commands.size();
    EXPECT_EQ(ThrownCode([&] { client.Expunge(&set, 1, true); }), QUEL_ERR_NOT_SUPPORTED);
    EXPECT_EQ(Channel().commands.size(), sent);
}

// The deleted messages are known only from the SEARCH response. Some servers end it with a
// blank, also when it lists nothing: the expunge of a set goes on as after the ordinary form,
// with or without UIDPLUS. One that cannot be read (a word that is not a number) fails it and
// nothing more is sent. A server that sends no SEARCH response at all has none deleted.
TEST_F(ImapClientTest, TheExpungeOfASetReadsSearchResponsesEndingInBlanksAndFailsOnUnreadableOnes)
{
    const char uidplus[] = "* CAPABILITY IMAP4rev1 UIDPLUS\r\n0001 OK done\r\n";
    const std::vector<std::string> spare = {"0005 UID STORE 3,7 -FLAGS.SILENT (\\deleted)", "0006 EXPUNGE",
                                            "0007 UID STORE 3,7 +FLAGS.SILENT (\\deleted)"};
    const std::vector<std::string> ok = {"0005 OK done\r\n", "0006 OK done\r\n", "0007 OK done\r\n"};
    const struct {
        const char* what;
        const char* caps;
        const char* set;
        const char* search;
        int expected;
        std::vector<std::string> after;  // sent after the SEARCH
    } cases[] = {
        {"emulated", kCaps, "5", "* SEARCH 3 5 7\r\n", QUEL_OK, spare},
        {"emulated, a blank at the end", kCaps, "5", "* SEARCH 3 5 7 \r\n", QUEL_OK, spare},
        {"emulated, blanks at the end", kCaps, "5", "* SEARCH 3 5 7   \r\n", QUEL_OK, spare},
        {"emulated, only the set deleted, a blank at the end", kCaps, "5", "* SEARCH 5 \r\n", QUEL_OK,
         {"0005 EXPUNGE"}},
        {"emulated, none deleted", kCaps, "5", "* SEARCH\r\n", QUEL_OK, {"0005 EXPUNGE"}},
        {"emulated, none deleted, a blank at the end", kCaps, "5", "* SEARCH \r\n", QUEL_OK, {"0005 EXPUNGE"}},
        {"an open set on a UIDPLUS server", uidplus, "2:*", "* SEARCH 3 5 7\r\n", QUEL_OK, {"0005 UID EXPUNGE 5"}},
        {"an open set on a UIDPLUS server, a blank at the end", uidplus, "2:*", "* SEARCH 3 5 7 \r\n", QUEL_OK,
         {"0005 UID EXPUNGE 5"}},
        {"an open set on a UIDPLUS server, none deleted, a blank at the end", uidplus, "2:*", "* SEARCH \r\n",
         QUEL_OK, {}},
        {"emulated, a word for a number", kCaps, "5", "* SEARCH 3 five\r\n", QUEL_ERR_UNEXPECTED, {}},
        {"emulated, a word for a number, a blank at the end", kCaps, "5", "* SEARCH 3 five \r\n",
         QUEL_ERR_UNEXPECTED, {}},
        {"an open set on a UIDPLUS server, a word for a number", uidplus, "2:*", "* SEARCH 3 5x \r\n",
         QUEL_ERR_UNEXPECTED, {}},
        {"emulated, no SEARCH response", kCaps, "5", "", QUEL_OK, {}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        std::vector<std::string> answers = {each.caps, "0002 OK in\r\n", "* 7 EXISTS\r\n0003 OK [READ-WRITE] sel\r\n",
                                            std::string(each.search) + "0004 OK done\r\n"};
        answers.insert(answers.end(), ok.begin(), ok.begin() + static_cast<std::ptrdiff_t>(each.after.size()));
        Client& client = Open(kGreeting, answers);
        client.Authenticate(IMAP_AUTH_LOGIN_COMMAND, "u", "p", false);
        client.Select("INBOX", u"INBOX");
        const std::string set = each.set;
        EXPECT_EQ(ThrownCode([&] { client.Expunge(&set, 1, false); }), each.expected);
        std::vector<std::string> sent = {"0004 UID SEARCH DELETED"};
        sent.insert(sent.end(), each.after.begin(), each.after.end());
        EXPECT_EQ(std::vector<std::string>(Channel().commands.begin() + 3, Channel().commands.end()), sent);
        EXPECT_TRUE(Channel().connected);
    }
}

// A server may announce more once the user is logged in, in the code of its answer to the
// login (RFC 3501 section 7.1): UIDPLUS there makes UID EXPUNGE a command of its own.
TEST_F(ImapClientTest, CapabilitiesInTheLoginAnswerAreLearnt)
{
    Client& client = Open(kGreeting, {kCaps, "0002 OK [CAPABILITY IMAP4rev1 UIDPLUS] in\r\n",
                                      "* 7 EXISTS\r\n0003 OK [READ-WRITE] sel\r\n", "0004 OK done\r\n"});
    EXPECT_EQ(client.GetCapabilities() & IMAP_CAPS_UIDPLUS, 0u);
    client.Authenticate(IMAP_AUTH_LOGIN_COMMAND, "u", "p", false);
    EXPECT_NE(client.GetCapabilities() & IMAP_CAPS_UIDPLUS, 0u);
    // what was known stays
    EXPECT_NE(client.GetCapabilities() & CAPS_PLAIN, 0u);
    client.Select("INBOX", u"INBOX");
    const std::string set = "5";
    client.Expunge(&set, 1, true);
    EXPECT_EQ(Channel().commands.back(), "0004 UID EXPUNGE 5");
}

// Between the STORE that takes the spared messages' marks away and the one that puts them
// back, no stop or cancel ends the emulation. One that comes before the EXPUNGE is sent is
// in time: the marks come back and nothing is removed. One that comes later is too late:
// the EXPUNGE's result stands.
TEST_F(ImapClientTest, AStopOrCancelInTheExpungeOfASetNeverLeavesTheSparedMessagesUnmarked)
{
    const std::string search = "0004 UID SEARCH DELETED", unmark = "0005 UID STORE 3,7 -FLAGS.SILENT (\\deleted)";
    const struct {
        std::size_t at;  // the report: 36, 34, 35 around the unmark, 36, 37, then 34, 35 around the re-mark
        bool expunged;
        int stopped;     // the result of a stop there
        int cancelled;   // and of a cancel
    } cases[] = {
        {0, false, ClientReports::kStop, QUEL_ERR_CANCELLED}, {1, false, ClientReports::kStop, QUEL_ERR_CANCELLED},
        {2, false, ClientReports::kStop, QUEL_ERR_CANCELLED}, {3, false, ClientReports::kStop, QUEL_ERR_CANCELLED},
        {4, true, QUEL_OK, QUEL_OK},                          {5, true, QUEL_OK, QUEL_OK},
        {6, true, QUEL_OK, QUEL_OK},
    };
    for (const auto& each : cases) {
        for (const bool cancel : {false, true}) {
            SCOPED_TRACE(std::to_string(each.at) + (cancel ? " cancel" : " stop"));
            reports.interruptAt = SIZE_MAX;
            reports.cancelled = false;
            std::vector<std::string> answers = {"* SEARCH 3 5 7\r\n0004 OK done\r\n", "0005 OK done\r\n",
                                                "0006 OK done\r\n"};
            if (each.expunged)
                answers.push_back("0007 OK done\r\n");
            Client& client = Selected(answers);
            const std::size_t before = Channel().commands.size();
            reports.states.clear();
            reports.interruptAt = each.at;
            reports.cancelAtInterrupt = cancel;
            const std::string set = "5";
            EXPECT_EQ(ThrownCode([&] { client.Expunge(&set, 1, false); }), cancel ? each.cancelled : each.stopped);
            const std::vector<std::string> sent(Channel().commands.begin() + static_cast<std::ptrdiff_t>(before),
                                                Channel().commands.end());
            std::vector<std::string> expected;
            if (each.at >= 1)
                expected.push_back(search);
            if (each.at >= 2) {
                expected.push_back(unmark);
                if (each.expunged)
                    expected.push_back("0006 EXPUNGE");
                expected.push_back((each.expunged ? "0007" : "0006") + std::string(" UID STORE 3,7 +FLAGS.SILENT (\\deleted)"));
            }
            EXPECT_EQ(sent, expected);
            // a cancel in time ends the connection; a stop, or a cancel too late, leaves it
            EXPECT_EQ(Channel().connected, !cancel || each.expunged);
        }
    }
}

// To a server "*" is the largest UID in use, here every UID from the low end up: a set with
// "*" goes to UID EXPUNGE as the deleted UIDs it holds here (the fake set holds 5 alone).
TEST_F(ImapClientTest, UidExpungeSendsAnOpenSetAsTheUidsItHolds)
{
    const char caps[] = "* CAPABILITY IMAP4rev1 UIDPLUS\r\n0001 OK done\r\n";
    const struct {
        const char* set;
        std::vector<std::string> answers;
        std::vector<std::string> sent;
        std::vector<int> states;
    } cases[] = {
        {"9:*", {"* SEARCH 3 5 7\r\n0004 OK done\r\n", "* 2 EXPUNGE\r\n0005 OK done\r\n"},
         {"0004 UID SEARCH DELETED", "0005 UID EXPUNGE 5"}, {36, 37}},
        {"9:*", {"* SEARCH 3 7\r\n0004 OK done\r\n"}, {"0004 UID SEARCH DELETED"}, {36, 37}},
        {"9:12", {"0004 OK done\r\n"}, {"0004 UID EXPUNGE 9:12"}, {36, 37}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.set);
        std::vector<std::string> answers = {caps, "0002 OK in\r\n", "* 7 EXISTS\r\n0003 OK [READ-WRITE] sel\r\n"};
        answers.insert(answers.end(), each.answers.begin(), each.answers.end());
        Client& client = Open(kGreeting, answers);
        client.Authenticate(IMAP_AUTH_LOGIN_COMMAND, "u", "p", false);
        client.Select("INBOX", u"INBOX");
        reports.states.clear();
        const std::string set = each.set;
        client.Expunge(&set, 1, true);
        EXPECT_EQ(std::vector<std::string>(Channel().commands.begin() + 3, Channel().commands.end()), each.sent);
        EXPECT_EQ(reports.states, each.states);
    }
}

} // namespace
