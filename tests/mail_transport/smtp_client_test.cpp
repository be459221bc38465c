// The SMTP client over scripted servers, in both trees: the extensions of a many-line EHLO
// reply, the fall-back to HELO, the order of the logins against what is offered, and replies
// too short or not SMTP at all.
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

TEST_F(SmtpTest, AShortLineIsARefusalAndALineThatIsNotSmtpEndsTheConnection)
{
    QLSMTPConnection& smtp = Open({"250 OK\r\n", "25\r\n", "2x0 what\r\n"});
    EXPECT_FALSE(smtp.SendCommand("NOOP", 250));
    EXPECT_EQ(ThrownCode([&] { smtp.SendCommand("NOOP", 250); }), QUEL_ERR_NETWORK);
    EXPECT_FALSE(channel_->connected);
    EXPECT_EQ(ThrownCode([&] { smtp.SendCommand("NOOP\r\nRSET", 250); }), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(Commands().size(), 3u);
}

} // namespace
