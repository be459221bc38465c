// The SMTP client over scripted servers, in both trees: the extensions of a many-line EHLO
// reply, the fall-back to HELO, the order of the logins against what is offered, a failed
// STARTTLS, replies too short or not SMTP at all, connects that fail, and how the message
// text and the end of data are sent.
#include "mail/transport/smtp_client.h"
#include "mail/api/quelto_results.h"

#include "tests/mail_transport/scripted_channel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class SmtpTest : public testing::Test {
protected:
    // A client greeted by the script, whose answers follow each command from EHLO on.
    QLSMTPConnection& Open(std::vector<std::string> answers, bool tls = false)
    {
        auto channel = std::unique_ptr<ScriptedChannel>(new ScriptedChannel("220 scripted\r\n", std::move(answers)));
        channel_ = channel.get();
        client_.reset(new QLSMTPConnection(std::move(channel), tls));
        client_->SetGreetingNames("client.test", "");
        client_->StartSession(tls ? 465 : 25);
        return *client_;
    }
    std::vector<std::string>& Commands() { return channel_->commands; }

    std::unique_ptr<QLSMTPConnection> client_;
    ScriptedChannel* channel_ = nullptr;
};

TEST_F(SmtpTest, EveryLineOfTheEhloReplyAddsItsExtensions)
{
    QLSMTPConnection& smtp = Open({"250-scripted\r\n250-AUTH LOGIN PLAIN\r\n250-AUTH=CRAM-MD5\r\n250 STARTTLS\r\n",
                                   "250-first\r\n250 second\r\n"});
    EXPECT_EQ(smtp.GetCapabilities(), CAPS_KNOWN | CAPS_LOGIN | CAPS_PLAIN | CAPS_STARTTLS);
    std::string reply;
    EXPECT_TRUE(smtp.SendCommand("NOOP", 250, &reply));
    EXPECT_EQ(reply, "250-first\n250 second");
}

TEST_F(SmtpTest, AServerThatRefusesEhloIsGreetedWithHeloAndEveryLoginIsTried)
{
    QLSMTPConnection& smtp = Open({"502 no\r\n", "250 hello\r\n", "504 no CRAM\r\n", "504 no NTLM\r\n"});
    EXPECT_EQ(smtp.GetCapabilities(), 0u);
    EXPECT_EQ(ThrownCode([&] { smtp.Authenticate(SMTP_AUTH_ANY, "ann", "pw", false); }), QUEL_ERR_CONNECTION_DROPPED);
    // without TLS the clear-text logins are left out
    EXPECT_EQ(Commands()[2], "AUTH CRAM-MD5");
    EXPECT_EQ(Commands()[3].substr(0, 10), "AUTH NTLM ");
}

TEST_F(SmtpTest, OnlyWhatTheServerOffersIsTried)
{
    QLSMTPConnection& smtp = Open({"250-scripted\r\n250 AUTH CRAM-MD5\r\n", "334 PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2U+\r\n",
                                   "235 in\r\n"});
    EXPECT_EQ(ThrownCode([&] { smtp.Authenticate(SMTP_AUTH_PLAIN, "ann", "pw", true); }), QUEL_ERR_NOT_SUPPORTED);
    EXPECT_EQ(Commands().size(), 1u);
    smtp.Authenticate(SMTP_AUTH_ANY, "ann", "pw", false);
    EXPECT_EQ(Commands()[1], "AUTH CRAM-MD5");
    EXPECT_EQ(Commands().size(), 3u);
    // over TLS a chosen PLAIN that is offered goes at once
    QLSMTPConnection& tls = Open({"250-scripted\r\n250 AUTH PLAIN\r\n", "334 \r\n", "235 in\r\n"}, true);
    tls.Authenticate(SMTP_AUTH_ANY, "a", "b", false);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"EHLO client.test", "AUTH PLAIN", "AGEAYg=="}));
}

TEST_F(SmtpTest, AFailedUpgradeClosesTheSessionAndNoLoginIsSent)
{
    const std::string ehlo = "250-scripted\r\n250 AUTH PLAIN LOGIN CRAM-MD5 NTLM\r\n";
    const std::vector<std::string> sent = {"EHLO client.test", "STARTTLS"};
    CheckFailedUpgrades<QLSMTPConnection>(
        "220 scripted\r\n", 25,
        {{"STARTTLS refused", {ehlo, "454 4.7.0 TLS not available\r\n"}, false, QUEL_ERR_TLS_NOT_SUPPORTED, sent},
         {"handshake timed out", {ehlo, "220 go ahead\r\n"}, true, QUEL_ERR_TIMEOUT, sent}},
        SMTP_AUTH_NTLM, {SMTP_AUTH_PLAIN, SMTP_AUTH_LOGIN}, [](std::unique_ptr<ScriptedChannel> channel) {
            std::unique_ptr<QLSMTPConnection> smtp(new QLSMTPConnection(std::move(channel), true));
            smtp->SetGreetingNames("client.test", "");
            return smtp;
        });
}

// A line too short for a code, or not SMTP at all, ends the connection: the rest of the
// reply, left unread, would answer the next command and every reply after would answer the
// command before it.
TEST_F(SmtpTest, ALineTooShortForACodeOrNotSmtpEndsTheConnection)
{
    for (const char* reply : {"25\r\n250 ok\r\n", "\r\n250 ok\r\n", "250-first\r\n2\r\n250 last\r\n",
                              "2x0 what\r\n250 ok\r\n"}) {
        SCOPED_TRACE(reply);
        QLSMTPConnection& smtp = Open({"250 OK\r\n", reply, "250 next\r\n"});
        EXPECT_EQ(ThrownCode([&] { smtp.SendCommand("NOOP", 250); }), QUEL_ERR_NETWORK);
        EXPECT_FALSE(channel_->connected);
        EXPECT_EQ(ThrownCode([&] { smtp.SendCommand("RSET", 250); }), QUEL_ERR_NOT_CONNECTED);
        EXPECT_EQ(Commands().size(), 2u);
    }
    QLSMTPConnection& smtp = Open({"250 OK\r\n"});
    EXPECT_EQ(ThrownCode([&] { smtp.SendCommand("NOOP\r\nRSET", 250); }), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(Commands().size(), 1u);
}

// A connect that fails at any step closes what it opened, so the session can connect again.
TEST(SmtpConnect, AConnectThatFailsLeavesTheConnectionClosed)
{
    const struct {
        const char* what;
        const char* greeting;
        std::vector<std::string> answers;
        int expected;
    } cases[] = {
        {"greeting refused", "554 5.3.2 No service for you\r\n", {}, QUEL_ERR_SERVER_REJECTED},
        {"greeting never sent", "", {}, QUEL_ERR_TIMEOUT},
        {"EHLO and HELO refused", "220 hi\r\n", {"502 no\r\n", "502 no\r\n"}, QUEL_ERR_HELO_REJECTED},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        auto owned = std::unique_ptr<ScriptedChannel>(new ScriptedChannel(each.greeting, each.answers));
        ScriptedChannel& channel = *owned;
        QLSMTPConnection smtp(std::move(owned), false);
        smtp.SetGreetingNames("client.test", "");
        EXPECT_EQ(ThrownCode([&] { smtp.StartSession(25); }), each.expected);
        EXPECT_FALSE(channel.connected);
    }
}

// A scripted channel that also keeps each write, as the socket would see its sends.
class SendRecordingChannel : public ScriptedChannel {
public:
    using ScriptedChannel::ScriptedChannel;
    void WriteBytes(const char* data, std::size_t length) override
    {
        sends.emplace_back(data, length);
        ScriptedChannel::WriteBytes(data, length);
    }
    std::vector<std::string> sends;
};

// Sends `text` as a message's text after DATA: the sends that carried it and the end of
// data, and whether the server's verdict was read.
std::vector<std::string> SendText(const std::string& text, bool& accepted)
{
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2)
        ++lines;
    // the script answers every line: EHLO, DATA, each line of the text (nothing), "."
    std::vector<std::string> answers = {"250 scripted\r\n", "354 go ahead\r\n"};
    const bool ended = text.empty() || (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0);
    answers.insert(answers.end(), lines + (ended ? 0 : 1), "");
    answers.push_back("250 queued\r\n");
    auto owned = std::unique_ptr<SendRecordingChannel>(new SendRecordingChannel("220 scripted\r\n", answers));
    SendRecordingChannel& channel = *owned;
    QLSMTPConnection smtp(std::move(owned), false);
    smtp.SetGreetingNames("client.test", "");
    smtp.StartSession(25);
    EXPECT_TRUE(smtp.Data());
    const std::size_t before = channel.sends.size();
    QLChannelStream stream(smtp.GetConnection());
    // as the message writer hands it over: a line's bytes, then its line end
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        stream.Write(text.data() + at, stop - at);
        if (end != std::string::npos)
            stream.Write("\r\n", 2);
        at = end == std::string::npos ? text.size() : end + 2;
    }
    accepted = smtp.EndData(stream);
    EXPECT_EQ(channel.sends.front(), "EHLO client.test\r\n");  // a command line is one send
    return std::vector<std::string>(channel.sends.begin() + static_cast<std::ptrdiff_t>(before), channel.sends.end());
}

// An envelope path is made from a checked address, never pasted from one: nothing of it can
// add options to the command or end its line.
TEST(SmtpEnvelope, PathsOfMailAddresses)
{
    struct Case {
        const char* address;
        const char* path;  // null: refused
    } const cases[] = {
        {"ann@school.example", "ann@school.example"},
        {"a.b+tag@sub-1.school.example", "a.b+tag@sub-1.school.example"},
        {"!#$%&'*+-/=?^_`{|}~@x", "!#$%&'*+-/=?^_`{|}~@x"},
        // a quoted local part is written bare when it can be, else quoted again
        {"\"ann\"@school.example", "ann@school.example"},
        {"\"john smith\"@school.example", "\"john smith\"@school.example"},
        {"\"evil@attacker.example>, <bob\"@school.example", "\"evil@attacker.example>, <bob\"@school.example"},
        {"\"a\\\"b\\\\c\"@x", "\"a\\\"b\\\\c\"@x"},
        {"\"\\a\"@x", "a@x"},
        {"\"\"@x", "\"\"@x"},
        {"\"tab\there\"@x", nullptr},
        // full stops doubled or at either end of a local part, as some mobile carriers hand
        // addresses out: no dot-atom, so quoted; the domain is checked all the same
        {"taro..yamada@docomo.ne.jp", "\"taro..yamada\"@docomo.ne.jp"},
        {".taro@docomo.ne.jp", "\".taro\"@docomo.ne.jp"},
        {"taro.@docomo.ne.jp", "\"taro.\"@docomo.ne.jp"},
        {"a..b+c@[192.0.2.1]", "\"a..b+c\"@[192.0.2.1]"},
        {"..@x", nullptr},
        {"taro..yamada", nullptr},
        {"taro..yamada@", nullptr},
        {"taro..yamada@school_x.example", nullptr},
        {"taro..yamada@x> NOTIFY=NEVER", nullptr},
        {"taro..yamada@x\r\nRSET", nullptr},
        {"taro..ya\x01mada@x", nullptr},
        {"taro..ya mada@x", nullptr},
        {"taro..\"yamada\"@x", nullptr},
        // address literals of RFC 5321 only
        {"a@[192.0.2.1]", "a@[192.0.2.1]"},
        {"a@[IPv6:2001:db8::1]", "a@[IPv6:2001:db8::1]"},
        {"a@[IPv6:::1]", "a@[IPv6:::1]"},
        {"a@[IPv6:1:2:3:4:5:6:7:8]", "a@[IPv6:1:2:3:4:5:6:7:8]"},
        {"a@[IPv6:::ffff:192.0.2.1]", "a@[IPv6:::ffff:192.0.2.1]"},
        {"a@[x-tag:any=content]", "a@[x-tag:any=content]"},
        {"a@[x>NOTIFY=NEVER]", nullptr},
        {"a@[x> NOTIFY=NEVER ORCPT=rfc822;b@c]", nullptr},
        {"a@[a\r\nBcc: evil@x]", nullptr},
        {"a@[192.0.2.256]", nullptr},
        {"a@[192.0.2]", nullptr},
        {"a@[IPv6:1:2:3:4:5:6:7]", nullptr},
        {"a@[IPv6:1::2::3]", nullptr},
        {"a@[IPv6:1:2:3:4:5:6:7::]", nullptr},
        {"a@[IPv6:12345::1]", nullptr},
        {"a@[IPv6:tag:anything]", nullptr},
        {"a@[tag:]", nullptr},
        {"a@[-tag:x]", nullptr},
        // domains of letters, digits and hyphens
        {"a@-school.example", nullptr},
        {"a@school-.example", nullptr},
        {"a@school_x.example", nullptr},
        {"a@school.example> NOTIFY=NEVER", nullptr},
        {"a@b ORCPT=rfc822;c@d", nullptr},
        {"postmaster", nullptr},
        {"", nullptr},
        {"a@b\r\nRSET", nullptr},
    };
    for (const Case& c : cases) {
        std::string path = "untouched";
        EXPECT_EQ(MakeSmtpPath(c.address, path), c.path != nullptr) << c.address;
        if (c.path != nullptr) {
            EXPECT_EQ(path, c.path) << c.address;
        }
    }
}

TEST_F(SmtpTest, AnAddressThatMakesNoPathIsRefusedBeforeItIsSent)
{
    QLSMTPConnection& smtp = Open({"250 scripted\r\n", "250 sender ok\r\n", "250 recipient ok\r\n"});
    EXPECT_EQ(ThrownCode([&] { smtp.MailFrom("a@[x> NOTIFY=NEVER]"); }), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(ThrownCode([&] { smtp.RcptTo("b@c> NOTIFY=NEVER"); }), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_TRUE(smtp.MailFrom("\"teacher one\"@school.example"));
    EXPECT_TRUE(smtp.RcptTo("\"ann\"@school.example"));
    EXPECT_EQ(Commands(), (std::vector<std::string>{"EHLO client.test", "MAIL FROM:<\"teacher one\"@school.example>",
                                                   "RCPT TO:<ann@school.example>"}));
}

std::string Joined(const std::vector<std::string>& pieces)
{
    std::string all;
    for (const std::string& piece : pieces)
        all += piece;
    return all;
}

// The text goes out in pieces of the stream's size, not a send for every line, and the end
// of data travels with the last piece rather than on its own, where it would wait for the
// server to acknowledge that piece.
TEST(SmtpData, TheTextGoesInLargePiecesAndTheEndOfDataWithTheLast)
{
    std::string text;
    for (int i = 0; text.size() < 2 * QLChannelStream::kPieceBytes + 1000; ++i)
        text += "<tr><td>assignment " + std::to_string(i) + "</td><td>87.5</td></tr>\r\n";
    bool accepted = false;
    const std::vector<std::string> sends = SendText(text, accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(Joined(sends), text + ".\r\n");
    ASSERT_EQ(sends.size(), 3u);
    for (const std::string& piece : sends)
        EXPECT_LE(piece.size(), QLChannelStream::kPieceBytes);
    EXPECT_GT(sends.back().size(), 3u);
}

TEST(SmtpData, TheEndOfDataAlwaysFollowsALineEnd)
{
    struct Case {
        const char* text;
        const char* sent;
    };
    const Case cases[] = {
        {"no line end", "no line end\r\n.\r\n"},
        {"ended\r\n", "ended\r\n.\r\n"},
        {"", ".\r\n"},
        {"first\r\nlast", "first\r\nlast\r\n.\r\n"},
    };
    for (const Case& c : cases) {
        bool accepted = false;
        const std::vector<std::string> sends = SendText(c.text, accepted);
        EXPECT_TRUE(accepted) << c.text;
        EXPECT_EQ(sends, std::vector<std::string>{c.sent}) << c.text;
    }
}

} // namespace
