// The SMTP exports against what a real MTA will not do on request: the aiosmtpd servers of
// the peer fixture (refused recipients, a refused greeting, a silent server, a close in the
// middle of DATA, an answer slow enough to cancel, a send stopped by its progress function),
// exim reached through a proxy, directly and at a prepared address, scripted servers for
// replies that no server should send (data injected after STARTTLS, malformed and endless
// replies) and for what the client must not send (a password in the clear, a command with a
// line break), and the recording server for the envelope paths made from addresses (a
// recipient that makes none refused, a local part that is no dot-atom quoted, one sender for
// several authors) and for what the server got of a send stopped at its first or last bytes
// report.
#include "mail/api/quelto.h"
#include "mail/core/debug_log.h"
#include "mail/core/transfer_encoding.h"
#include "tests/mail_api/kept_handles.h"
#include "tests/mail_api/watchdog.h"
#include "tests/mail_core/temp_folder.h"
#include "tests/mail_transport/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::wstring UserName()
{
    return Widen(PeerFact("mail_user"));
}

std::wstring Password()
{
    return Widen(PeerFact("mail_password"));
}

QuelHandle NewSession(int timeoutSeconds = 30, unsigned flags = 0, UserCallback callback = nullptr,
                      void* context = nullptr)
{
    QuelOpaqueSmtpSession session = 0;
    EXPECT_EQ(QuelSmtpSessionCreate(&session, callback, context, timeoutSeconds, flags), QUEL_OK);
    EXPECT_NE(session, 0u);
    return session;
}

// A one-part HTML message from the teacher to the recipients (an address list text each).
QuelHandle NewMessage(const wchar_t* to, const wchar_t* cc = nullptr, const wchar_t* bcc = nullptr,
                      std::size_t bodyBytes = 0)
{
    std::string html = "<p>Grades</p>\r\n";
    while (html.size() < bodyBytes)
        html += "<p>" + std::string(70, 'x') + "</p>\r\n";
    QuelPartDescription description = {};
    description.kind = QUEL_PART_HTML;
    description.content.html.text = html.c_str();
    description.content.html.length = static_cast<int>(html.size());
    QuelOpaqueMessagePart part = 0;
    EXPECT_EQ(QuelMessagePartCreate(&part, &description, 0), QUEL_OK);
    QuelOpaqueMessage message = 0;
    EXPECT_EQ(QuelMessageCreate(&message, part), QUEL_OK);
    EXPECT_EQ(QuelObjectRelease(part), QUEL_OK);
    EXPECT_EQ(QuelMessageSetField(message, nullptr, L"teacher@example.test", QUEL_FIELD_FROM), QUEL_OK);
    EXPECT_EQ(QuelMessageSetField(message, nullptr, L"Grades", QUEL_FIELD_SUBJECT), QUEL_OK);
    const std::pair<const wchar_t*, QuelFieldId> fields[] = {{to, QUEL_FIELD_TO}, {cc, QUEL_FIELD_CC},
                                                             {bcc, QUEL_FIELD_BCC}};
    for (const auto& field : fields) {
        if (field.first != nullptr) {
            EXPECT_EQ(QuelMessageSetField(message, nullptr, field.first, field.second), QUEL_OK);
        }
    }
    return message;
}

std::vector<std::wstring> Strings(QuelHandle list)
{
    int count = 0;
    EXPECT_EQ(QuelStringListGetCount(list, &count), QUEL_OK);
    std::vector<std::wstring> strings;
    for (int i = 0; i < count; ++i)
        strings.push_back(QuelStringListGetString(list, i));
    return strings;
}

// The envelope files aiosmtpd wrote, all of them joined.
std::string Envelopes()
{
    std::string joined;
    const std::string folder = "Z:" + PeerFact("smtp_outbox");
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*.json").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return joined;
    do {
        std::ifstream file(folder + "\\" + found.cFileName);
        std::stringstream text;
        text << file.rdbuf();
        joined += text.str() + "\n";
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return joined;
}

class AiosmtpdTest : public KeptHandles {
protected:
    // A session logged in over STARTTLS.
    QuelHandle LoggedIn(UserCallback callback = nullptr, void* context = nullptr)
    {
        const QuelHandle session = Keep(NewSession(30, kTls, callback, context));
        EXPECT_EQ(QuelSmtpConnect(session, L"localhost", PeerPort("smtp_port"), 0), QUEL_OK);
        EXPECT_EQ(QuelSmtpAuthenticate(session, UserName().c_str(), Password().c_str(), QUEL_AUTH_ANY), QUEL_OK);
        return session;
    }

    // What the recording server hears of a reply whose To list is the received message's,
    // copied (the list is kept in *copied for the caller to read).
    std::string HeardOfAReplyTo(const std::string& received, QuelOpaqueContactList* copied = nullptr);
};

TEST_F(AiosmtpdTest, RefusedRecipientsAreReportedByTheExSendAndTheOthersGetTheMessage)
{
    const QuelHandle session = LoggedIn();
    const QuelHandle message = Keep(NewMessage(L"ann@example.test, refused.one@example.test",
                                               L"refused.two@example.org", L"bob@example.test"));
    QuelOpaqueStringList refused = 0;
    ASSERT_EQ(QuelStringListCreate(&refused), QUEL_OK);
    Keep(refused);
    ASSERT_EQ(QuelSmtpSendMessageEx(session, message, &refused), QUEL_OK);
    EXPECT_EQ(Strings(refused), (std::vector<std::wstring>{L"refused.one@example.test", L"refused.two@example.org"}));
    const std::string envelopes = Envelopes();
    EXPECT_NE(envelopes.find("\"rcpt_tos\": [\"ann@example.test\", \"bob@example.test\"]"), std::string::npos)
        << envelopes;
    EXPECT_NE(envelopes.find("\"tls\": true"), std::string::npos);
    EXPECT_NE(envelopes.find("\"auth\": \"tbmail\""), std::string::npos);

    // the plain send skips them silently; without a list the send stops before DATA, and the
    // session is still good for the next message
    EXPECT_EQ(QuelSmtpSendMessage(session, message), QUEL_OK);
    EXPECT_EQ(QuelSmtpSendMessageEx(session, message, nullptr), QUEL_ERR_COMMAND_FAILED);
    const QuelHandle good = Keep(NewMessage(L"carol@example.test"));
    EXPECT_EQ(QuelSmtpSendMessageEx(session, good, nullptr), QUEL_OK);

    // every recipient refused: DATA is still asked for, and refused
    const QuelHandle hopeless = Keep(NewMessage(L"refused.three@example.test"));
    EXPECT_EQ(QuelSmtpSendMessageEx(session, hopeless, &refused), QUEL_ERR_COMMAND_FAILED);
    EXPECT_EQ(Strings(refused).size(), 3u);
    EXPECT_EQ(QuelSmtpSendMessage(session, good), QUEL_OK);

    // no sender, no recipient, a refused list that is no string list
    const QuelHandle nobody = Keep(NewMessage(nullptr));
    EXPECT_EQ(QuelSmtpSendMessage(session, nobody), QUEL_ERR_NO_RECIPIENTS);
    ASSERT_EQ(QuelMessageSetField(good, nullptr, L"", QUEL_FIELD_FROM), QUEL_OK);
    EXPECT_EQ(QuelSmtpSendMessage(session, good), QUEL_ERR_MISSING_FIELD);
    QuelOpaqueStringList notAList = message;
    EXPECT_EQ(QuelSmtpSendMessageEx(session, message, &notAList), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelSmtpSendMessage(session, refused), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelSmtpDisconnect(session), QUEL_OK);
}

TEST_F(AiosmtpdTest, RefusedGreetingSilentServerAndCloseInTheMiddleOfData)
{
    const QuelHandle session = Keep(NewSession(2));
    EXPECT_EQ(QuelSmtpConnect(session, L"127.0.0.1", PeerPort("smtp_refusing_port"), 0), QUEL_ERR_SERVER_REJECTED);
    char reply[128];
    unsigned size = sizeof reply;
    int code = 0;
    ASSERT_EQ(QuelSmtpGetLastServerResponse(session, reply, &size, &code), QUEL_OK);
    EXPECT_EQ(code, 554);
    EXPECT_STREQ(reply, "554 5.3.2 No service for you");

    const QuelHandle silent = Keep(NewSession(2));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(QuelSmtpConnect(silent, L"127.0.0.1", PeerPort("smtp_silent_port"), 0), QUEL_ERR_TIMEOUT);
    EXPECT_LT(SecondsSince(start), 10.0);

    const QuelHandle midData = Keep(NewSession(10));
    ASSERT_EQ(QuelSmtpConnect(midData, L"127.0.0.1", PeerPort("smtp_middata_port"), 0), QUEL_OK);
    const QuelHandle big = Keep(NewMessage(L"ann@example.test", nullptr, nullptr, 4 * 1024 * 1024));
    EXPECT_EQ(QuelSmtpSendMessage(midData, big), QUEL_ERR_NETWORK);
    // the connection is gone, not left in the middle of a message
    EXPECT_EQ(QuelSmtpNoop(midData), QUEL_ERR_NOT_CONNECTED);
}

TEST_F(AiosmtpdTest, OfTwoRecipientsTheRefusedOneIsReportedAndTheOtherGetsTheMessage)
{
    const QuelHandle session = LoggedIn();
    const QuelHandle message = Keep(NewMessage(L"dana@example.test, refused.eve@example.test"));
    QuelOpaqueStringList refused = 0;
    ASSERT_EQ(QuelStringListCreate(&refused), QUEL_OK);
    Keep(refused);
    const std::size_t before = Envelopes().size();
    ASSERT_EQ(QuelSmtpSendMessageEx(session, message, &refused), QUEL_OK);
    EXPECT_EQ(Strings(refused), (std::vector<std::wstring>{L"refused.eve@example.test"}));
    const std::string envelopes = Envelopes().substr(before);
    EXPECT_NE(envelopes.find("\"rcpt_tos\": [\"dana@example.test\"]"), std::string::npos) << envelopes;
    // the plain send keeps its documented result: the refusal is no failure
    EXPECT_EQ(QuelSmtpSendMessage(session, message), QUEL_OK);
    EXPECT_EQ(QuelSmtpDisconnect(session), QUEL_OK);
}

// What the recording server heard from its clients so far.
std::string Recorded()
{
    const std::string path = "Z:" + PeerFact("smtp_recorded_log");
    const std::string bytes = ReadWholeFile(mbyte_string(path.begin(), path.end()));
    return bytes == "(missing)" ? std::string() : bytes;
}

// The lines of `bytes` that begin with `command`.
std::vector<std::string> CommandLines(const std::string& bytes, const std::string& command)
{
    std::vector<std::string> lines;
    std::istringstream text(bytes);
    for (std::string line; std::getline(text, line);)
        if (line.compare(0, command.size(), command) == 0)
            lines.push_back(line.substr(0, line.find_last_not_of('\r') + 1));
    return lines;
}

QuelHandle ParsedMessage(const std::string& bytes)
{
    QuelOpaqueMessage message = 0;
    EXPECT_EQ(QuelMessageCreateFromData(&message, bytes.data(), static_cast<int>(bytes.size())), QUEL_OK);
    return message;
}

// A session with the server that records what it hears (no TLS, no login).
QuelHandle RecordedSession()
{
    const QuelHandle session = NewSession(10);
    EXPECT_EQ(QuelSmtpConnect(session, L"127.0.0.1", PeerPort("smtp_recorded_port"), 0), QUEL_OK);
    return session;
}

std::string AiosmtpdTest::HeardOfAReplyTo(const std::string& received, QuelOpaqueContactList* copied)
{
    const QuelHandle original = Keep(ParsedMessage(received));
    QuelOpaqueContactList list = 0;
    EXPECT_EQ(QuelMessageCopyContactList(original, &list, QUEL_FIELD_TO), QUEL_OK);
    Keep(list);
    if (copied != nullptr)
        *copied = list;
    const QuelHandle reply = Keep(NewMessage(nullptr));
    EXPECT_EQ(QuelMessageSetContactList(reply, list, QUEL_FIELD_TO), QUEL_OK);
    const QuelHandle session = Keep(RecordedSession());
    const std::size_t before = Recorded().size();
    EXPECT_EQ(QuelSmtpSendMessage(session, reply), QUEL_OK);
    EXPECT_EQ(QuelSmtpDisconnect(session), QUEL_OK);
    return Recorded().substr(before);
}

// The To list of a received message, copied and set on a reply, names the same mailboxes
// when the reply is sent: a quoted local part stays one address, and what reads as an
// encoded word inside an address is part of it.
TEST_F(AiosmtpdTest, ContactsCopiedFromAReceivedMessageAreTheRecipientsOfTheReply)
{
    const std::string heard =
        HeardOfAReplyTo("From: Parent <parent@school.example>\r\n"
                        "To: \"evil@attacker.example>, <bob\"@school.example,\r\n"
                        " =?utf-8?Q?evil=40attacker=2Eexample=3E=2C_=3Cbob?=@school.example,\r\n"
                        " \"john smith\"@school.example\r\n"
                        "Subject: Question\r\n\r\nbody\r\n");
    EXPECT_EQ(CommandLines(heard, "RCPT TO:"),
              (std::vector<std::string>{"RCPT TO:<\"evil@attacker.example>, <bob\"@school.example>",
                                        "RCPT TO:<=?utf-8?Q?evil=40attacker=2Eexample=3E=2C_=3Cbob?=@school.example>",
                                        "RCPT TO:<\"john smith\"@school.example>"}))
        << heard;
}

// Display names copied from a received message and set on a reply add no recipient: written
// bare, the "(" of Ann's name would open a comment that the ")" in Bob's closes, and the reply
// would go to what lay between them, neither to Ann nor to Bob. The reply as the server took
// it reads back with the same names.
TEST_F(AiosmtpdTest, DisplayNamesCopiedIntoAReplyAddNoRecipient)
{
    QuelOpaqueContactList list = 0;
    const std::string heard = HeardOfAReplyTo(
        "From: Parent <parent@school.example>\r\n"
        "To: \"(\" <ann@school.example>, \"x) , evil@attacker.example, (y\" <bob@school.example>\r\n"
        "Subject: Question\r\n\r\nbody\r\n",
        &list);
    ASSERT_NE(list, 0u);
    const std::vector<std::wstring> names{L"(", L"x) , evil@attacker.example, (y"};
    ASSERT_EQ(std::wstring(QuelContactListGetContactName(list, 0)), names[0]);
    ASSERT_EQ(std::wstring(QuelContactListGetContactName(list, 1)), names[1]);
    EXPECT_EQ(CommandLines(heard, "RCPT TO:"),
              (std::vector<std::string>{"RCPT TO:<ann@school.example>", "RCPT TO:<bob@school.example>"}))
        << heard;

    const std::size_t data = heard.find("DATA\r\n");
    const std::size_t end = heard.find("\r\n.\r\n", data);
    ASSERT_TRUE(data != std::string::npos && end != std::string::npos) << heard;
    const QuelHandle received = Keep(ParsedMessage(heard.substr(data + 6, end + 2 - data - 6)));
    QuelOpaqueContactList back = 0;
    ASSERT_EQ(QuelMessageCopyContactList(received, &back, QUEL_FIELD_TO), QUEL_OK);
    Keep(back);
    int count = 0;
    ASSERT_EQ(QuelContactListGetCount(back, &count), QUEL_OK);
    ASSERT_EQ(count, 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(std::wstring(QuelContactListGetContactName(back, i)), names[static_cast<std::size_t>(i)]);
    EXPECT_EQ(std::wstring(QuelContactListGetContactAddress(back, 1)), L"bob@school.example");
}

// MAIL FROM and RCPT TO carry a path made from a checked address. A recipient that makes
// none (a domain no SMTP envelope can name, though a contact list takes it, or a domain
// literal that hides options or a line break) is a refused recipient that the server never
// hears: it goes to the refused list, and the others get the message.
TEST_F(AiosmtpdTest, ARecipientNoEnvelopeCanHoldIsRefusedAndTheOthersGetTheMessage)
{
    const std::string run = std::to_string(GetTickCount());
    const struct {
        std::string good;
        std::string odd;
        std::string message;
    } cases[] = {
        {"a." + run + "@school.example", "parent@school_district.example",
         "To: a." + run + "@school.example, parent@school_district.example\r\n"},
        {"b." + run + "@school.example", "parent@my-school-.org",
         "To: parent@my-school-.org\r\nCC: b." + run + "@school.example\r\n"},
        {"c." + run + "@school.example", "a@[x> NOTIFY=NEVER ORCPT=rfc822;b@c]",
         "To: c." + run + "@school.example\r\nBCC: a@[x> NOTIFY=NEVER ORCPT=rfc822;b@c]\r\n"},
        {"d." + run + "@school.example", "x@[a Bcc: evil@x.test]",
         "To: x@[a\r\n Bcc: evil@x.test], d." + run + "@school.example\r\n"},
    };
    const QuelHandle session = Keep(RecordedSession());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.odd);
        const QuelHandle message =
            Keep(ParsedMessage("From: teacher@school.example\r\n" + c.message + "\r\nbody\r\n"));
        QuelOpaqueStringList refused = 0;
        ASSERT_EQ(QuelStringListCreate(&refused), QUEL_OK);
        Keep(refused);
        const std::size_t before = Recorded().size();
        EXPECT_EQ(QuelSmtpSendMessageEx(session, message, &refused), QUEL_OK);
        EXPECT_EQ(Strings(refused), std::vector<std::wstring>{Widen(c.odd)});
        const std::string heard = Recorded().substr(before);
        EXPECT_EQ(CommandLines(heard, "RCPT"), std::vector<std::string>{"RCPT TO:<" + c.good + ">"}) << heard;
        EXPECT_NE(Envelopes().find("\"rcpt_tos\": [\"" + c.good + "\"]"), std::string::npos);
    }

    // The program's road: a contact list takes both addresses, the plain send skips the odd
    // one silently, and without a refused list it fails the send, which the server drops.
    QuelOpaqueContactList list = 0;
    ASSERT_EQ(QuelContactListCreate(&list), QUEL_OK);
    Keep(list);
    const std::string good = "e." + run + "@school.example";
    ASSERT_EQ(QuelContactListAddContact(list, nullptr, Widen(good).c_str()), QUEL_OK);
    ASSERT_EQ(QuelContactListAddContact(list, nullptr, L"parent@school_district.example"), QUEL_OK);
    const QuelHandle listed = Keep(NewMessage(nullptr));
    ASSERT_EQ(QuelMessageSetContactList(listed, list, QUEL_FIELD_TO), QUEL_OK);
    std::size_t before = Recorded().size();
    EXPECT_EQ(QuelSmtpSendMessageEx(session, listed, nullptr), QUEL_ERR_COMMAND_FAILED);
    EXPECT_EQ(CommandLines(Recorded().substr(before), "DATA"), std::vector<std::string>{});
    EXPECT_EQ(Envelopes().find("\"" + good + "\""), std::string::npos);
    EXPECT_EQ(QuelSmtpSendMessage(session, listed), QUEL_OK);
    EXPECT_NE(Envelopes().find("\"rcpt_tos\": [\"" + good + "\"]"), std::string::npos);

    // with no other recipient, DATA finds none and the server's refusal is the send's
    const QuelHandle alone =
        Keep(ParsedMessage("From: teacher@school.example\r\nTo: parent@my-school-.org\r\n\r\nbody\r\n"));
    QuelOpaqueStringList refused = 0;
    ASSERT_EQ(QuelStringListCreate(&refused), QUEL_OK);
    Keep(refused);
    before = Recorded().size();
    EXPECT_EQ(QuelSmtpSendMessageEx(session, alone, &refused), QUEL_ERR_COMMAND_FAILED);
    EXPECT_EQ(Strings(refused), std::vector<std::wstring>{L"parent@my-school-.org"});
    EXPECT_TRUE(CommandLines(Recorded().substr(before), "RCPT").empty());

    // A sender that makes no path has no transaction to be refused in: nothing is sent.
    before = Recorded().size();
    const QuelHandle oddSender =
        Keep(ParsedMessage("From: a@[x> NOTIFY=NEVER]\r\nTo: ok@school.example\r\n\r\nbody\r\n"));
    EXPECT_EQ(QuelSmtpSendMessage(session, oddSender), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelSmtpNoop(session), QUEL_OK);
    const std::string heard = Recorded().substr(before);
    EXPECT_TRUE(CommandLines(heard, "MAIL").empty()) << heard;
    EXPECT_TRUE(CommandLines(heard, "RCPT").empty()) << heard;

    // nor can a contact list hold an address with a line break or a hidden option
    for (const wchar_t* address : {L"x@[a\r\nBcc: evil@x.test]", L"a@[x> NOTIFY=NEVER ORCPT=rfc822;b@c]"})
        EXPECT_EQ(QuelContactListAddContact(list, nullptr, address), QUEL_ERR_INVALID_ARGUMENT);

    // address literals of RFC 5321 and a quoted sender go through as they are
    const QuelHandle literals = Keep(ParsedMessage("From: \"teacher one\"@school.example\r\n"
                                                   "To: to@[192.0.2.1], \"an\\\"n\"@[IPv6:::1]\r\n\r\nbody\r\n"));
    const std::size_t middle = Recorded().size();
    EXPECT_EQ(QuelSmtpSendMessage(session, literals), QUEL_OK);
    EXPECT_EQ(QuelSmtpDisconnect(session), QUEL_OK);
    const std::string sent = Recorded().substr(middle);
    EXPECT_EQ(CommandLines(sent, "MAIL FROM:"), std::vector<std::string>{"MAIL FROM:<\"teacher one\"@school.example>"});
    EXPECT_EQ(CommandLines(sent, "RCPT TO:"),
              (std::vector<std::string>{"RCPT TO:<to@[192.0.2.1]>", "RCPT TO:<\"an\\\"n\"@[IPv6:::1]>"}));
}

// A received message whose To field holds one odd entry beside good ones goes to every
// recipient of that field and of its CC field: an address whose local part is no dot-atom
// goes out quoted, a display name with a control character costs its address nothing, a
// group's ";" ends it with or without a "," after it, an entry no envelope can hold (one with
// a control character and no address among them) costs its own delivery only (a refused
// recipient the caller hears of), and never is a recipient dropped while the send reports
// success.
TEST_F(AiosmtpdTest, AnOddEntryOfTheToFieldCostsOnlyItsOwnDelivery)
{
    const std::string run = std::to_string(GetTickCount());
    const std::string anna = "anna." + run + "@school.example", ben = "ben." + run + "@school.example",
                      cc = "cc." + run + "@school.example", dave = "dave." + run + "@school.example";
    const std::string control = "bo\x01" "b." + run + "@school.example";
    const struct {
        std::string to;
        std::vector<std::string> recipients;
        std::vector<std::wstring> refused;
    } cases[] = {
        {"Anna <" + anna + ">, taro..yamada@docomo.ne.jp, Ben <" + ben + ">",
         {anna, "\"taro..yamada\"@docomo.ne.jp", ben, cc}, {}},
        {ben + " <" + ben + ">", {ben, cc}, {}},
        {"Anna <" + anna + "> (our class), <unclosed", {anna, cc}, {L"<unclosed"}},
        {"Bob\x01 <" + anna + ">", {anna, cc}, {}},
        {"Team: " + anna + ", Ben <" + ben + ">; Dave <" + dave + ">", {anna, ben, dave, cc}, {}},
        {"Team: " + anna + ";" + ben + ", Class:; " + dave, {anna, ben, dave, cc}, {}},
        {"A: B: " + anna + "; " + ben + "; " + dave, {anna, ben, dave, cc}, {}},
        {control + ", Ben\x1b <" + ben + ">", {ben, cc}, {Widen(control)}},
    };
    const QuelHandle session = Keep(RecordedSession());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        const QuelHandle message =
            Keep(ParsedMessage("From: teacher@school.example\r\nTo: " + c.to + "\r\nCC: " + cc + "\r\n\r\nbody\r\n"));
        QuelOpaqueStringList refused = 0;
        ASSERT_EQ(QuelStringListCreate(&refused), QUEL_OK);
        Keep(refused);
        const std::size_t before = Recorded().size();
        EXPECT_EQ(QuelSmtpSendMessageEx(session, message, &refused), QUEL_OK);
        EXPECT_EQ(Strings(refused), c.refused);
        std::vector<std::string> expected;
        for (const std::string& recipient : c.recipients)
            expected.push_back("RCPT TO:<" + recipient + ">");
        const std::string heard = Recorded().substr(before);
        EXPECT_EQ(CommandLines(heard, "RCPT"), expected) << heard;
        EXPECT_EQ(CommandLines(heard, "DATA"), std::vector<std::string>{"DATA"}) << heard;
    }

    // An entry that can be no address fails a send that has no refused list to name it in,
    // before the server hears of the message; with no other recipient the server's refusal
    // of DATA is the send's.
    const QuelHandle leftOut =
        Keep(ParsedMessage("From: teacher@school.example\r\nTo: " + control + "\r\nCC: " + cc + "\r\n\r\nbody\r\n"));
    std::size_t before = Recorded().size();
    EXPECT_EQ(QuelSmtpSendMessageEx(session, leftOut, nullptr), QUEL_ERR_COMMAND_FAILED);
    EXPECT_EQ(CommandLines(Recorded().substr(before), "DATA"), std::vector<std::string>{});
    const QuelHandle alone =
        Keep(ParsedMessage("From: teacher@school.example\r\nTo: " + control + "\r\n\r\nbody\r\n"));
    QuelOpaqueStringList refused = 0;
    ASSERT_EQ(QuelStringListCreate(&refused), QUEL_OK);
    Keep(refused);
    before = Recorded().size();
    EXPECT_EQ(QuelSmtpSendMessageEx(session, alone, &refused), QUEL_ERR_COMMAND_FAILED);
    EXPECT_EQ(Strings(refused), std::vector<std::wstring>{Widen(control)});
    EXPECT_TRUE(CommandLines(Recorded().substr(before), "RCPT").empty());
    EXPECT_EQ(QuelSmtpDisconnect(session), QUEL_OK);
}

// Display names with a control character, copied from a received message into a reply, reach
// no header line of the reply: they go out in encoded words and read back as they were, and
// the reply goes to their addresses.
TEST_F(AiosmtpdTest, ControlCharactersOfCopiedNamesGoOutEncoded)
{
    QuelOpaqueContactList list = 0;
    const std::string heard =
        HeardOfAReplyTo("From: Parent <parent@school.example>\r\n"
                        "To: Bob\x01 <bob@school.example>, \"Ann\x1b\x7f\" <ann@school.example>\r\n"
                        "Subject: Question\r\n\r\nbody\r\n",
                        &list);
    ASSERT_NE(list, 0u);
    EXPECT_EQ(CommandLines(heard, "RCPT TO:"),
              (std::vector<std::string>{"RCPT TO:<bob@school.example>", "RCPT TO:<ann@school.example>"}))
        << heard;
    const std::size_t data = heard.find("DATA\r\n");
    const std::size_t end = heard.find("\r\n\r\n", data);
    ASSERT_TRUE(data != std::string::npos && end != std::string::npos) << heard;
    const std::string header = heard.substr(data + 6, end + 2 - data - 6);
    for (const char c : header)
        EXPECT_TRUE(c == '\r' || c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7F)) << int(c) << " in\n" << header;
    const QuelHandle received = Keep(ParsedMessage(header + "\r\nbody\r\n"));
    QuelOpaqueContactList back = 0;
    ASSERT_EQ(QuelMessageCopyContactList(received, &back, QUEL_FIELD_TO), QUEL_OK);
    Keep(back);
    for (const QuelOpaqueContactList names : {list, back}) {
        int count = 0;
        ASSERT_EQ(QuelContactListGetCount(names, &count), QUEL_OK);
        ASSERT_EQ(count, 2);
    }
    const std::wstring names[] = {L"Bob\x01", L"Ann\x1b\x7f"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(std::wstring(QuelContactListGetContactName(list, i)), names[i]);
        EXPECT_EQ(std::wstring(QuelContactListGetContactName(back, i)), names[i]);
    }
}

// An address the header reader takes whose local part is no dot-atom (full stops doubled or
// at either end, as some mobile carriers hand addresses out) goes out as a quoted string, and
// the server delivers to the mailbox it names: a message from such a sender and one in reply
// to it are sent. A local part that is a dot-atom goes out unchanged.
TEST_F(AiosmtpdTest, ALocalPartThatIsNoDotAtomGoesOutQuotedToTheSameMailbox)
{
    const std::string run = std::to_string(GetTickCount());
    const struct {
        std::string address;
        std::string path;
    } cases[] = {
        {"taro.." + run + "@docomo.ne.jp", "\"taro.." + run + "\"@docomo.ne.jp"},
        {"." + run + "@docomo.ne.jp", "\"." + run + "\"@docomo.ne.jp"},
        {"taro" + run + ".@docomo.ne.jp", "\"taro" + run + ".\"@docomo.ne.jp"},
        {"taro." + run + "@docomo.ne.jp", "taro." + run + "@docomo.ne.jp"},
    };
    const QuelHandle session = Keep(RecordedSession());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        for (const std::string& header : {"From: " + c.address + "\r\nTo: teacher@school.example\r\n",
                                          "From: teacher@school.example\r\nTo: " + c.address + "\r\n"}) {
            const QuelHandle message = Keep(ParsedMessage(header + "Subject: Question\r\n\r\nbody\r\n"));
            QuelOpaqueStringList refused = 0;
            ASSERT_EQ(QuelStringListCreate(&refused), QUEL_OK);
            Keep(refused);
            const std::size_t before = Recorded().size();
            EXPECT_EQ(QuelSmtpSendMessageEx(session, message, &refused), QUEL_OK);
            EXPECT_EQ(Strings(refused), std::vector<std::wstring>{});
            const std::string heard = Recorded().substr(before);
            const bool fromIt = header.compare(6, c.address.size(), c.address) == 0;
            const std::string sender = fromIt ? c.path : "teacher@school.example";
            const std::string recipient = fromIt ? "teacher@school.example" : c.path;
            EXPECT_EQ(CommandLines(heard, "MAIL"), std::vector<std::string>{"MAIL FROM:<" + sender + ">"}) << heard;
            EXPECT_EQ(CommandLines(heard, "RCPT"), std::vector<std::string>{"RCPT TO:<" + recipient + ">"}) << heard;
            const std::string envelope = Envelopes();
            const std::string mailbox = "\"" + c.address + "\"";
            EXPECT_NE(envelope.find(fromIt ? "\"mail_from\": " + mailbox : "\"rcpt_tos\": [" + mailbox + "]"),
                      std::string::npos);
        }
    }
    EXPECT_EQ(QuelSmtpDisconnect(session), QUEL_OK);
}

// A transaction has one sender: a message with two authors goes out from the Sender field's
// address, else from the first author's, in one MAIL FROM that the server takes.
TEST_F(AiosmtpdTest, OneMailFromCarriesTheSenderElseTheFirstAuthor)
{
    const std::string run = std::to_string(GetTickCount());
    const struct {
        const char* fields;
        const char* mailFrom;
    } cases[] = {
        {"From: first@school.example, second@school.example\r\n", "first@school.example"},
        {"From: Ann <first@school.example>,\r\n Bob <second@school.example>\r\n"
         "Sender: Office <office@school.example>\r\n",
         "office@school.example"},
        {"Sender: office@school.example\r\nFrom: first@school.example\r\n", "office@school.example"},
        {"From: first@school.example\r\n", "first@school.example"},
    };
    const QuelHandle session = Keep(RecordedSession());
    for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(cases[i].fields);
        const std::string to = "authors" + std::to_string(i) + "." + run + "@school.example";
        const QuelHandle message = Keep(ParsedMessage(cases[i].fields + ("To: " + to + "\r\n\r\nbody\r\n")));
        const std::size_t before = Recorded().size();
        EXPECT_EQ(QuelSmtpSendMessage(session, message), QUEL_OK);
        EXPECT_EQ(CommandLines(Recorded().substr(before), "MAIL"),
                  std::vector<std::string>{std::string("MAIL FROM:<") + cases[i].mailFrom + ">"});
        EXPECT_NE(Envelopes().find(std::string("\"mail_from\": \"") + cases[i].mailFrom + "\", \"rcpt_tos\": [\"" +
                                   to + "\"]"),
                  std::string::npos);
    }
    EXPECT_EQ(QuelSmtpDisconnect(session), QUEL_OK);
}

// What a login on a connection without TLS gives against each set of offered mechanisms,
// when the caller leaves the choice to the library (or names one).
TEST_F(AiosmtpdTest, ALoginOnAClearConnectionTellsWhyNothingCouldBeTried)
{
    const struct {
        const char* peer;
        QuelAuthType type;
        int expected;
    } cases[] = {
        {"smtp_offers_none_port", QUEL_AUTH_ANY, QUEL_ERR_LOGIN_NOT_OFFERED},
        {"smtp_offers_plain_port", QUEL_AUTH_ANY, QUEL_ERR_NOT_SUPPORTED},
        {"smtp_offers_login_port", QUEL_AUTH_ANY, QUEL_ERR_NOT_SUPPORTED},
        {"smtp_offers_digest_port", QUEL_AUTH_ANY, QUEL_ERR_NO_COMMON_LOGIN},
        {"smtp_offers_cram_port", QUEL_AUTH_ANY, QUEL_OK},
        // the caller's own choice does send the password
        {"smtp_offers_plain_port", QUEL_AUTH_PLAIN, QUEL_OK},
        {"smtp_offers_digest_port", QUEL_AUTH_PLAIN, QUEL_ERR_NO_COMMON_LOGIN},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.peer);
        const QuelHandle session = Keep(NewSession(10));
        ASSERT_EQ(QuelSmtpConnect(session, L"127.0.0.1", PeerPort(each.peer), 0), QUEL_OK);
        EXPECT_EQ(QuelSmtpAuthenticate(session, UserName().c_str(), Password().c_str(), each.type), each.expected);
        // the session is still good
        EXPECT_EQ(QuelSmtpNoop(session), QUEL_OK);
        EXPECT_EQ(QuelSmtpDisconnect(session), QUEL_OK);
    }
    // a wrong password is a refusal, not one of the verdicts above
    const QuelHandle session = Keep(NewSession(10));
    ASSERT_EQ(QuelSmtpConnect(session, L"127.0.0.1", PeerPort("smtp_offers_cram_port"), 0), QUEL_OK);
    EXPECT_EQ(QuelSmtpAuthenticate(session, UserName().c_str(), L"wrong", QUEL_AUTH_ANY), QUEL_ERR_COMMAND_FAILED);
}

std::string Base64(const std::string& bytes)
{
    auto_buffer<char, 64> encoded;
    Base64Encode(encoded, bytes.data(), bytes.size());
    return std::string(encoded.Data(), encoded.Length());
}

TEST_F(AiosmtpdTest, CredentialsOfAFailedLoginNeverReachTheDebugLog)
{
    TempFolder folder;
    const mbyte_string path = folder.File(u"quelto.log");
    ParsedPath parsed;
    ASSERT_TRUE(parsed.SetFromWidePath(path.c_str()));
    QLLogFile log;
    ASSERT_EQ(log.Open(parsed, 0, true), LOG_OK);
    AttachLibraryLog(&log);
    const std::string user = PeerFact("mail_user");
    const std::string password = "Wr0ng-but-secret";
    for (QuelAuthType type : {QUEL_AUTH_PLAIN, QUEL_AUTH_LOGIN, QUEL_AUTH_CRAM_MD5}) {
        const QuelHandle session = Keep(NewSession(30, kTls));
        ASSERT_EQ(QuelSmtpConnect(session, L"localhost", PeerPort("smtp_port"), 0), QUEL_OK);
        EXPECT_EQ(QuelSmtpAuthenticate(session, Widen(user).c_str(), Widen(password).c_str(), type),
                  QUEL_ERR_COMMAND_FAILED);
    }
    AttachLibraryLog(nullptr);
    log.Close();
    const std::string text = ReadWholeFile(path);
    // the refusals were logged, by their command word
    EXPECT_NE(text.find("AUTH command failed"), std::string::npos) << text;
    for (const std::string& secret : {password, Base64(password), Base64(std::string(1, '\0') + user + '\0' + password)})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in\n" << text;
}

struct CancelProbe {
    std::vector<int> states;
};

int QUEL_CALL RecordStates(QuelHandle, const ProgressRecord* record, void* context)
{
    if (record->kind == 0)
        static_cast<CancelProbe*>(context)->states.push_back(record->value);
    return 0;
}

TEST_F(AiosmtpdTest, CancelFromAnotherThreadStopsTheSendWithinASecondOrTwo)
{
    Watchdog watchdog("the cancelled send", std::chrono::seconds(60));
    CancelProbe probe;
    const QuelHandle session = LoggedIn(RecordStates, &probe);
    const QuelHandle slow = Keep(NewMessage(L"slow.reader@example.test"));
    std::thread canceller([session] {
        std::this_thread::sleep_for(700ms);
        EXPECT_EQ(QuelSmtpCancel(session), QUEL_OK);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(QuelSmtpSendMessage(session, slow), QUEL_ERR_CANCELLED);
    const double seconds = SecondsSince(start);
    canceller.join();
    EXPECT_LT(seconds, 5.0);
    // the send stopped while waiting for RCPT's answer: no DATA
    EXPECT_EQ(probe.states.back(), 6);

    // one cancel stops one operation: the session connects again
    EXPECT_EQ(QuelSmtpConnect(session, L"localhost", PeerPort("smtp_port"), 0), QUEL_OK);
    EXPECT_EQ(QuelSmtpNoop(session), QUEL_OK);
    EXPECT_EQ(QuelSmtpDisconnect(session), QUEL_OK);

    EXPECT_EQ(QuelSmtpCancel(0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelSmtpCancel(slow), QUEL_ERR_INVALID_ARGUMENT);
}

struct Stopper {
    int stopAtState;
    int answer;
    int calls = 0;
};

int QUEL_CALL StopAtState(QuelHandle, const ProgressRecord* record, void* context)
{
    Stopper* stopper = static_cast<Stopper*>(context);
    ++stopper->calls;
    return record->kind == 0 && record->value == stopper->stopAtState ? stopper->answer : 0;
}

TEST_F(AiosmtpdTest, AProgressFunctionThatAnswersNonZeroStopsTheCallWithItsAnswer)
{
    Stopper stopper{4, 5};
    const QuelHandle session = LoggedIn(StopAtState, &stopper);
    const QuelHandle message = Keep(NewMessage(L"ann@example.test"));
    const std::size_t before = Envelopes().size();
    EXPECT_EQ(QuelSmtpSendMessage(session, message), 5);
    // the SMTP client's own codes come back folded
    stopper.answer = QUEL_ERR_CONNECTION_DROPPED;
    EXPECT_EQ(QuelSmtpSendMessage(session, message), QUEL_ERR_COMMAND_FAILED);
    EXPECT_EQ(Envelopes().size(), before);
    stopper.stopAtState = -1;
    EXPECT_EQ(QuelSmtpSendMessage(session, message), QUEL_OK);
    EXPECT_GT(Envelopes().size(), before);
}

// Every progress record; the first bytes report is answered 11, which stops the send.
struct ByteStopper {
    std::vector<ProgressRecord> records;
};

int QUEL_CALL StopAtFirstBytes(QuelHandle, const ProgressRecord* record, void* context)
{
    static_cast<ByteStopper*>(context)->records.push_back(*record);
    return record->kind == 1 ? 11 : 0;
}

TEST_F(AiosmtpdTest, AStopInTheMiddleOfTheMessageIsTheLastReportAndTellsThePartSent)
{
    ByteStopper stopper;
    const QuelHandle session = LoggedIn(StopAtFirstBytes, &stopper);
    const QuelHandle message = Keep(NewMessage(L"ann@example.test", nullptr, nullptr, 300000));
    const std::size_t before = Envelopes().size();
    EXPECT_EQ(QuelSmtpSendMessage(session, message), 11);
    ASSERT_FALSE(stopper.records.empty());
    const ProgressRecord& last = stopper.records.back();
    EXPECT_EQ(last.kind, 1);
    EXPECT_GT(last.value, 0);
    EXPECT_LT(last.value, last.value2);
    EXPECT_EQ(Envelopes().size(), before);
}

// Stops the send at the first bytes report, or at the last (the one that gives the total).
struct ReportStopper {
    enum Which { None, First, Last } which;
    bool stopped = false;
};

int QUEL_CALL StopAtBytesReport(QuelHandle, const ProgressRecord* record, void* context)
{
    ReportStopper* stopper = static_cast<ReportStopper*>(context);
    if (record->kind != 1 || stopper->stopped || stopper->which == ReportStopper::None)
        return 0;
    if (stopper->which == ReportStopper::Last && record->value != record->value2)
        return 0;
    stopper->stopped = true;
    return 11;
}

// A stop answered to any bytes report, the last one too, comes before the end of data goes
// out: the server never gets the end, drops the text, and the send fails. So a send fails
// only for a message the server did not take, as the recording server's record and its
// envelopes show: a message under one piece (whose one report is both the first and the
// last) as well as one of several pieces.
TEST_F(AiosmtpdTest, AStopAtAnyBytesReportFailsOnlyASendTheServerDidNotTake)
{
    const struct {
        const char* what;
        std::size_t bytes;
        ReportStopper::Which which;
        int expected;
    } cases[] = {
        {"2 KB, no stop", 2 * 1024, ReportStopper::None, QUEL_OK},
        {"2 KB, stop at the first report", 2 * 1024, ReportStopper::First, 11},
        {"2 KB, stop at the last report", 2 * 1024, ReportStopper::Last, 11},
        {"300 KB, stop at the first report", 300 * 1024, ReportStopper::First, 11},
        {"300 KB, stop at the last report", 300 * 1024, ReportStopper::Last, 11},
        {"300 KB, no stop", 300 * 1024, ReportStopper::None, QUEL_OK},
    };
    const std::size_t count = sizeof cases / sizeof cases[0];
    const std::string run = std::to_string(GetTickCount());
    const std::size_t before = Recorded().size();
    std::vector<std::string> recipients;
    std::vector<int> results;
    for (std::size_t i = 0; i < count; ++i) {
        ReportStopper stopper{cases[i].which};
        const QuelHandle session = Keep(NewSession(10, 0, StopAtBytesReport, &stopper));
        ASSERT_EQ(QuelSmtpConnect(session, L"127.0.0.1", PeerPort("smtp_recorded_port"), 0), QUEL_OK);
        recipients.push_back("stop" + std::to_string(i) + "." + run + "@example.test");
        const QuelHandle message = Keep(NewMessage(Widen(recipients.back()).c_str(), nullptr, nullptr, cases[i].bytes));
        results.push_back(QuelSmtpSendMessage(session, message));
        EXPECT_EQ(stopper.stopped, cases[i].which != ReportStopper::None) << cases[i].what;
    }
    // once a whole send is through, the server has dealt with all it got before it
    const QuelHandle fence = Keep(RecordedSession());
    EXPECT_EQ(QuelSmtpSendMessage(fence, Keep(NewMessage(L"fence@example.test"))), QUEL_OK);
    const std::string heard = Recorded().substr(before);
    const std::string envelopes = Envelopes();
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(results[i], cases[i].expected);
        const std::size_t rcpt = heard.find("RCPT TO:<" + recipients[i] + ">");
        ASSERT_NE(rcpt, std::string::npos) << heard.size();
        const std::size_t next = heard.find("MAIL FROM:", rcpt);
        const std::string exchange = heard.substr(rcpt, next == std::string::npos ? std::string::npos : next - rcpt);
        const bool ended = exchange.find("\r\n.\r\n") != std::string::npos;
        const bool delivered = envelopes.find("\"" + recipients[i] + "\"") != std::string::npos;
        EXPECT_EQ(ended, results[i] == QUEL_OK);
        EXPECT_EQ(delivered, results[i] == QUEL_OK);
    }
}

// A stop answered once the server has taken the message is too late to fail the send.
TEST_F(AiosmtpdTest, AStopAnsweredAfterTheServerTookTheMessageDoesNotFailTheSend)
{
    Stopper stopper{9, 5};
    const QuelHandle stopping = Keep(NewSession(10, 0, StopAtState, &stopper));
    ASSERT_EQ(QuelSmtpConnect(stopping, L"127.0.0.1", PeerPort("smtp_recorded_port"), 0), QUEL_OK);
    const std::string to = "taken." + std::to_string(GetTickCount()) + "@example.test";
    EXPECT_EQ(QuelSmtpSendMessage(stopping, Keep(NewMessage(Widen(to).c_str()))), QUEL_OK);
    EXPECT_NE(Envelopes().find("\"" + to + "\""), std::string::npos);
    // the session goes on
    EXPECT_EQ(QuelSmtpNoop(stopping), QUEL_OK);
    EXPECT_EQ(QuelSmtpDisconnect(stopping), QUEL_OK);
}

// One session connected again and again, with TLS: through a SOCKS5 proxy, then directly, then
// to a prepared address that the certificate does not name, with the host name given beside
// it. Nothing of one connect's way carries over to the next.
TEST(SmtpExim, EachConnectTakesItsOwnWayAndChecksTheNameItWasGiven)
{
    const Socks5Peer socks;
    const std::uint16_t port = PeerPort("exim_port");
    const sockaddr_in unnamed = AddressOf(PeerFact("unnamed_address"), port);
    const QuelConnectTarget target = {&unnamed, "client.example.test", nullptr};
    const QuelHandle session = NewSession(30, kTls);
    ASSERT_EQ(QuelSmtpConnectEx(session, L"localhost", port, &socks.settings, nullptr, 0), QUEL_OK);
    EXPECT_EQ(QuelSmtpDisconnect(session), QUEL_OK);
    ASSERT_EQ(QuelSmtpConnectEx(session, L"localhost", port, nullptr, nullptr, 0), QUEL_OK);
    EXPECT_EQ(QuelSmtpDisconnect(session), QUEL_OK);
    ASSERT_EQ(QuelSmtpConnectEx(session, L"localhost", port, nullptr, &target, 0), QUEL_OK);
    EXPECT_EQ(QuelSmtpNoop(session), QUEL_OK);
    EXPECT_EQ(QuelSmtpDisconnect(session), QUEL_OK);
    // the address as the name to check: the certificate does not carry it
    const std::wstring address = Widen(PeerFact("unnamed_address"));
    EXPECT_EQ(QuelSmtpConnectEx(session, address.c_str(), port, nullptr, &target, 0), QUEL_ERR_NETWORK);
    EXPECT_EQ(QuelObjectRelease(session), QUEL_OK);
}

// ---- scripted servers

// The greeting and an EHLO reply with these extension lines.
void Greet(ScriptedPeer& peer, const std::string& extensions)
{
    std::string line;
    peer.Send("220 scripted ESMTP\r\n");
    ASSERT_TRUE(peer.ReadLine(line));
    ASSERT_EQ(line.substr(0, 5), "EHLO ");
    peer.Send("250-scripted\r\n" + extensions);
}

QuelHandle ConnectedTo(const ScriptedServer& server, unsigned flags = 0)
{
    const QuelHandle session = NewSession(10, flags);
    EXPECT_EQ(QuelSmtpConnect(session, L"127.0.0.1", server.Port(), 0), QUEL_OK);
    return session;
}

TEST(SmtpScripted, RepliesInjectedAfterTheStartTlsGoAheadFailTheConnection)
{
    std::string afterGoAhead;
    {
    ScriptedServer server([&](ScriptedPeer& peer) {
        Greet(peer, "250 STARTTLS\r\n");
        std::string line;
        ASSERT_TRUE(peer.ReadLine(line));
        EXPECT_EQ(line, "STARTTLS");
        // the go-ahead and a forged reply in one segment, before any TLS
        peer.Send("220 go ahead\r\n250-forged\r\n250 AUTH PLAIN\r\n");
        peer.ReadLine(afterGoAhead);
    });
    const QuelHandle session = NewSession(10, kTls);
    EXPECT_EQ(QuelSmtpConnect(session, L"127.0.0.1", server.Port(), 0), QUEL_ERR_NETWORK);
    EXPECT_EQ(QuelSmtpNoop(session), QUEL_ERR_NOT_CONNECTED);
    EXPECT_EQ(QuelObjectRelease(session), QUEL_OK);
    }
    // the client closed without starting TLS over the forged words
    EXPECT_TRUE(afterGoAhead.empty());
}

TEST(SmtpScripted, APasswordDoesNotCrossAPlainConnectionUnlessTheCallerChoseThatLogin)
{
    std::vector<std::string> commands;
    {
    ScriptedServer server([&](ScriptedPeer& peer) {
        Greet(peer, "250 AUTH PLAIN LOGIN\r\n");
        std::string line;
        while (peer.ReadLine(line)) {
            commands.push_back(line);
            if (line == "AUTH PLAIN")
                peer.Send("334 \r\n");
            else if (line == "QUIT")
                peer.Send("221 bye\r\n");
            else
                peer.Send("235 welcome\r\n");
        }
    });
    const QuelHandle session = ConnectedTo(server);
    EXPECT_EQ(QuelSmtpAuthenticate(session, L"ann", L"secret", QUEL_AUTH_ANY), QUEL_ERR_NOT_SUPPORTED);
    EXPECT_EQ(QuelSmtpAuthenticate(session, L"ann", L"secret", QUEL_AUTH_PLAIN), QUEL_OK);
    EXPECT_EQ(QuelSmtpDisconnect(session), QUEL_OK);
    EXPECT_EQ(QuelObjectRelease(session), QUEL_OK);
    }  // the script has ended
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0], "AUTH PLAIN");  // nothing was sent for the first login
    EXPECT_EQ(commands.back(), "QUIT");
}

TEST(SmtpScripted, MalformedAndOversizedRepliesFailTheConnection)
{
    ScriptedServer malformed([](ScriptedPeer& peer) {
        peer.Send("2x0 hello\r\n");
        peer.WaitForClose();
    });
    const QuelHandle first = NewSession(10);
    EXPECT_EQ(QuelSmtpConnect(first, L"127.0.0.1", malformed.Port(), 0), QUEL_ERR_NETWORK);
    EXPECT_EQ(QuelObjectRelease(first), QUEL_OK);

    ScriptedServer endless([](ScriptedPeer& peer) {
        std::string lines;
        for (int i = 0; i < 80; ++i)
            lines += "250-" + std::string(1000, 'x') + "\r\n";
        Greet(peer, lines + "250 OK\r\n");
        peer.WaitForClose();
    });
    const QuelHandle second = NewSession(10);
    EXPECT_EQ(QuelSmtpConnect(second, L"127.0.0.1", endless.Port(), 0), QUEL_ERR_NETWORK);
    EXPECT_EQ(QuelObjectRelease(second), QUEL_OK);
}

TEST(SmtpScripted, ARefusedQuitStillClosesTheConnectionAndLineBreaksNeverReachTheServer)
{
    std::vector<std::string> commands;
    {
    ScriptedServer server([&](ScriptedPeer& peer) {
        Greet(peer, "250 OK\r\n");
        std::string line;
        while (peer.ReadLine(line)) {
            commands.push_back(line);
            peer.Send(line == "QUIT" ? "500 not now\r\n" : "250 fine\r\n");
        }
    });
    const QuelHandle session = ConnectedTo(server);
    EXPECT_EQ(QuelSmtpSendCommand(session, "NOOP\r\nRSET", 250), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelSmtpSendCommand(session, std::string("NOOP\0X", 6).c_str(), 250), QUEL_OK);
    EXPECT_EQ(QuelSmtpSendCommand(session, "NOOP", 251), QUEL_ERR_COMMAND_FAILED);
    unsigned size = 0;
    int code = 0;
    ASSERT_EQ(QuelSmtpGetLastServerResponse(session, nullptr, &size, &code), QUEL_OK);
    EXPECT_EQ(size, sizeof "250 fine");
    EXPECT_EQ(code, 250);
    EXPECT_EQ(QuelSmtpDisconnect(session), QUEL_ERR_COMMAND_FAILED);
    EXPECT_EQ(QuelSmtpNoop(session), QUEL_ERR_NOT_CONNECTED);
    EXPECT_EQ(QuelObjectRelease(session), QUEL_OK);
    }  // the script has ended
    EXPECT_EQ(commands, (std::vector<std::string>{"NOOP", "NOOP", "QUIT"}));
}

TEST(SmtpScripted, ARefusedNoopIsTheServersFailure)
{
    ScriptedServer server([](ScriptedPeer& peer) {
        Greet(peer, "250 OK\r\n");
        std::string line;
        int noops = 0;
        while (peer.ReadLine(line))
            peer.Send(line != "NOOP" ? "221 bye\r\n" : ++noops == 1 ? "421 closing soon\r\n" : "250 fine\r\n");
    });
    CancelProbe probe;
    const QuelHandle session = NewSession(10, 0, RecordStates, &probe);
    ASSERT_EQ(QuelSmtpConnect(session, L"127.0.0.1", server.Port(), 0), QUEL_OK);
    probe.states.clear();
    EXPECT_EQ(QuelSmtpNoop(session), QUEL_ERR_COMMAND_FAILED);
    // a failed operation reports its start only
    EXPECT_EQ(probe.states, (std::vector<int>{10}));
    EXPECT_EQ(QuelSmtpNoop(session), QUEL_OK);
    EXPECT_EQ(probe.states, (std::vector<int>{10, 10, 11}));
    EXPECT_EQ(QuelSmtpDisconnect(session), QUEL_OK);
    EXPECT_EQ(QuelObjectRelease(session), QUEL_OK);
}

TEST(SmtpExports, ArgumentsAndHandlesAreCheckedFirst)
{
    QuelOpaqueSmtpSession session = 0;
    EXPECT_EQ(QuelSmtpSessionCreate(nullptr, nullptr, nullptr, 30, 0), QUEL_ERR_INVALID_ARGUMENT);
    ASSERT_EQ(QuelSmtpSessionCreate(&session, nullptr, nullptr, 30, 0), QUEL_OK);
    EXPECT_EQ(session >> 24, static_cast<unsigned>(QUEL_HANDLE_SMTP_SESSION));
    EXPECT_EQ(QuelSmtpConnect(session, nullptr, 25, 0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelSmtpConnect(session, L"h\x00f6st.example", 25, 0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelSmtpConnect(session, L"no-such-host.invalid", 25, 0), QUEL_ERR_HOST_NOT_FOUND);
    EXPECT_EQ(QuelSmtpConnect(session, L"127.0.0.1", ClosedPort(), 0), QUEL_ERR_SOCKET);
    EXPECT_EQ(QuelSmtpAuthenticate(session, L"", L"", QUEL_AUTH_ANY), QUEL_OK);
    EXPECT_EQ(QuelSmtpAuthenticate(session, L"\x00e4", L"x", QUEL_AUTH_ANY), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelSmtpNoop(session), QUEL_ERR_NOT_CONNECTED);
    EXPECT_EQ(QuelSmtpSendCommand(session, nullptr, 250), QUEL_ERR_INVALID_ARGUMENT);
    unsigned size = 0;
    char buffer[4];
    EXPECT_EQ(QuelSmtpGetLastServerResponse(session, buffer, &size, nullptr), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelSmtpGetLastServerResponse(session, nullptr, nullptr, nullptr), QUEL_ERR_INVALID_ARGUMENT);
    ASSERT_EQ(QuelSmtpGetLastServerResponse(session, nullptr, &size, nullptr), QUEL_OK);
    EXPECT_EQ(size, 1u);
    // a handle of another kind is no session
    QuelOpaqueStringList list = 0;
    ASSERT_EQ(QuelStringListCreate(&list), QUEL_OK);
    EXPECT_EQ(QuelSmtpNoop(list), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelSmtpDisconnect(list), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelObjectRelease(list), QUEL_OK);
    EXPECT_EQ(QuelObjectRelease(session), QUEL_OK);
    EXPECT_EQ(QuelSmtpNoop(session), QUEL_ERR_INVALID_ARGUMENT);
}

} // namespace
