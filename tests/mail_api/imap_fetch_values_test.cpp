// FETCH records through the IMAP exports, from a scripted server on loopback: one value that
// the library's checks refuse (an envelope address no contact list would take, a content
// value or parameter name that is no token) beside ordinary ones costs that value alone;
// the record keeps its UID, flags, the other addresses and parts, and its message data.
#include "mail/api/quelto.h"
#include "tests/mail_api/kept_handles.h"
#include "tests/mail_transport/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// UTF-8 of the units below 0x800, which is all these tests need.
std::string Utf8(const wchar_t* text)
{
    // A null pointer prints as the word "null", so the part cases, which carry no envelope, expect
    // "id=null".
    if (text == nullptr)
        return "null";
    std::string bytes;
    // The loop stops at the terminating 0 unit, so the caller's text must be terminated.
    for (; *text != 0; ++text) {
        const unsigned unit = static_cast<unsigned>(*text);
        // A unit below 0x80 is one byte. Any other unit becomes two bytes: 0xC0 joined with the
        // bits above the low six, then 0x80 joined with the low six. For example, 0xE9 gives
        // 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
        if (unit < 0x80) {
            bytes += static_cast<char>(unit);
        } else {
            bytes += static_cast<char>(0xC0 | (unit >> 6));
            bytes += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return bytes;
}

// Writes name<address> entries joined by commas; a name the server sent as NIL shows as nothing
// before the "<".
std::string Contacts(QuelHandle list)
{
    int count = 0;
    // When the count cannot be read, the result is "-", which the part cases expect for from and
    // to.
    if (QuelContactListGetCount(list, &count) != QUEL_OK)
        return "-";
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i != 0 ? "," : "") + Utf8(QuelContactListGetContactName(list, i)) + "<" +
                Utf8(QuelContactListGetContactAddress(list, i)) + ">";
    return text;
}

// "value;name=value..."
std::string Field(QuelHandle field)
{
    std::string text = Utf8(QuelContentFieldGetValue(field));
    int count = 0;
    // The result of the count call is not checked: if it fails, count stays 0 and only the value
    // is written.
    QuelContentFieldGetParameterCount(field, &count);
    for (unsigned i = 0; i < static_cast<unsigned>(count); ++i)
        text += ";" + Utf8(QuelContentFieldGetParameterName(field, i)) + "=" +
                Utf8(QuelContentFieldGetParameterValue(field, i));
    return text;
}

// Kind 0 nodes recurse into their parts, so a multipart prints as nested parentheses. A
// disposition follows its content type after " @", as in case 10's "(text/html;charset=utf-8
// @attachment;filename=r.html)".
std::string Parts(const QuelBodyStructure* node)
{
    std::string text = "(" + Field(node->contentType);
    if (node->disposition != 0)
        text += " @" + Field(node->disposition);
    for (unsigned i = 0; node->kind == 0 && i < node->data.multipart.count; ++i)
        text += " " + Parts(node->data.multipart.parts[i]);
    return text + ")";
}

// Collects what OnResponse saw, in the order the records arrived; the test compares them by index
// against its cases.
struct Records {
    std::vector<std::string> fetches;
    // what a message's To field made of the first FETCH record's list gives
    int copiedTo = 0;
};

// Each FETCH record as the caller reads it while it lives.
int QUEL_CALL OnResponse(QuelHandle, const ImapCommandContext*, const QuelImapResponseRecord* record, void* context)
{
    // The context is the Records passed to QuelImapSessionCreate, so it must outlive the session's
    // calls.
    Records& records = *static_cast<Records*>(context);
    // Greeting, capability, EXISTS and status records are skipped; only FETCH records are
    // collected.
    if (record->kind != QUEL_IMAP_FETCH)
        return 0;
    const QuelImapFetchData& fetch = record->data.fetch;
    // The records that carried FLAGS (\Seen) expect flags=8, and the part records, which sent no
    // FLAGS, expect 0.
    std::string text = std::to_string(fetch.number) + " uid=" + std::to_string(fetch.uid) +
                       " flags=" + std::to_string(fetch.flags.flags) + " from=" + Contacts(fetch.envelope.from) +
                       " to=" + Contacts(fetch.envelope.to) + " id=" + Utf8(fetch.envelope.messageId);
    if (fetch.bodyStructure != nullptr)
        text += " bs=" + Parts(fetch.bodyStructure);
    // Each section's bytes are copied by their length, so the literal "hello" and the quoted "hi"
    // both print as sent.
    for (unsigned i = 0; i < fetch.sectionCount; ++i)
        text += " data=" + std::string(fetch.sections[i].data, fetch.sections[i].length);
    // This runs only for the first record, because the push below comes after the check. It builds
    // a small message and tries to set its To field from this record's To list; the result code is
    // what the test checks afterwards.
    if (records.fetches.empty()) {
        const std::string reply = "Subject: re\r\n\r\nbody\r\n";
        QuelOpaqueMessage message = 0;
        if (QuelMessageCreateFromData(&message, reply.data(), static_cast<int>(reply.size())) == QUEL_OK)
            records.copiedTo = QuelMessageSetContactList(message, fetch.envelope.to, QUEL_FIELD_TO);
        // The release runs whether or not the message was created.
        QuelObjectRelease(message);
    }
    // Pushed last, so that fetches.empty() above is true only while the first record is being
    // handled.
    records.fetches.push_back(text);
    return 0;
}

// A server that logs in, selects and answers FETCH with the lines given, each tagged reply
// after the untagged lines of its command.
void Serve(ScriptedPeer& peer, const std::string& fetched)
{
    // The greeting goes out before any command is read.
    peer.Send("* OK ready\r\n");
    std::string line;
    while (peer.ReadLine(line)) {
        // The tag is the text before the first space, and the command is the next word. "A1 SELECT
        // INBOX" gives "A1" and "SELECT". For "A2 LOGOUT" there is no second space, find returns
        // npos, and substr takes the rest of the line, "LOGOUT".
        const std::string tag = line.substr(0, line.find(' '));
        const std::string command = line.substr(tag.size() + 1, line.find(' ', tag.size() + 1) - tag.size() - 1);
        // Commands not named here, such as the login, get a bare tagged OK.
        if (command == "CAPABILITY")
            peer.Send("* CAPABILITY IMAP4rev1\r\n" + tag + " OK done\r\n");
        else if (command == "SELECT")
            peer.Send("* 9 EXISTS\r\n" + tag + " OK [READ-WRITE] done\r\n");
        else if (command == "FETCH")
            peer.Send(fetched + tag + " OK done\r\n");
        else if (command == "LOGOUT")
            peer.Send("* BYE bye\r\n" + tag + " OK done\r\n");
        else
            peer.Send(tag + " OK done\r\n");
    }
}

// The fixture adds nothing of its own; the test calls Keep on each handle it creates.
class ImapFetchValues : public KeptHandles {};

TEST_F(ImapFetchValues, OneOddValueCostsOnlyItselfAndTheRecordKeepsTheRest)
{
    // an envelope of ordinary addresses beside one odd To address, and message data
    auto address = [](int n, const std::string& odd) {
        return "* " + std::to_string(n) + " FETCH (UID " + std::to_string(100 + n) +
               " FLAGS (\\Seen) ENVELOPE (NIL \"s\" ((\"Ann\" NIL \"ann\" \"school.example\")) NIL NIL "
               "((NIL NIL \"ben\" \"school.example\")" +
               odd + ") NIL NIL NIL \"<m" + std::to_string(n) + "@school.example>\") BODY[] {5}\r\nhello)\r\n";
    };
    // a multipart of an ordinary part beside one odd part
    auto part = [](int n, const std::string& odd) {
        // Message n gets UID 100+n and a BODYSTRUCTURE: a multipart of subtype "mixed" made of an
        // ordinary text/plain part and the odd part. Its BODY[] is the quoted "hi".
        return "* " + std::to_string(n) + " FETCH (UID " + std::to_string(100 + n) +
               " BODYSTRUCTURE ((\"text\" \"plain\" (\"charset\" \"us-ascii\") NIL NIL \"7bit\" 2 1)" + odd +
               " \"mixed\") BODY[] \"hi\")\r\n";
    };
    // In the address cases, the odd address stays in the To list as the server sent it. In the
    // part cases, only the refused value drops out: the subtype "X-FOO/BAR" or the empty subtype
    // leaves just the type, and the parameters named with a space go while the others stay.
    const struct {
        std::string line;
        std::string record;
    } cases[] = {
        {address(1, "(\"J\xc3\xb6rg\" NIL \"j\xc3\xb6rg\" \"school.example\")"),
         "1 uid=101 flags=8 from=Ann<ann@school.example> to=<ben@school.example>,"
         "J\xc3\x83\xc2\xb6rg<j\xc3\x83\xc2\xb6rg@school.example> id=<m1@school.example> data=hello"},
        {address(2, "(NIL NIL \"ann..lee\" \"school.example\")"),
         "2 uid=102 flags=8 from=Ann<ann@school.example> to=<ben@school.example>,<ann..lee@school.example> "
         "id=<m2@school.example> data=hello"},
        {address(3, "(NIL NIL \"lee.\" \"school.example\")"),
         "3 uid=103 flags=8 from=Ann<ann@school.example> to=<ben@school.example>,<lee.@school.example> "
         "id=<m3@school.example> data=hello"},
        {address(4, "(NIL NIL \"undisclosed\" \".MISSING-HOST-NAME.\")"),
         "4 uid=104 flags=8 from=Ann<ann@school.example> to=<ben@school.example>,"
         "<undisclosed@.MISSING-HOST-NAME.> id=<m4@school.example> data=hello"},
        {address(5, "(\"Nobody\" NIL \"\" \"school.example\")"),
         "5 uid=105 flags=8 from=Ann<ann@school.example> to=<ben@school.example>,Nobody<@school.example> "
         "id=<m5@school.example> data=hello"},
        {address(6, "(NIL NIL \"lee\" \"\")"),
         "6 uid=106 flags=8 from=Ann<ann@school.example> to=<ben@school.example>,<lee@> id=<m6@school.example> "
         "data=hello"},
        {address(7, "(NIL NIL \"ann lee\" \"school.example\")"),
         "7 uid=107 flags=8 from=Ann<ann@school.example> to=<ben@school.example>,<ann lee@school.example> "
         "id=<m7@school.example> data=hello"},
        {part(8, "(\"application\" \"X-FOO/BAR\" (\"name\" \"a.bin\") NIL NIL \"base64\" 4)"),
         "8 uid=108 flags=0 from=- to=- id=null bs=(multipart/mixed (text/plain;charset=us-ascii) "
         "(application;name=a.bin)) data=hi"},
        {part(9, "(\"text\" \"\" (\"charset\" \"utf-8\") NIL NIL \"7bit\" 3 1)"),
         "9 uid=109 flags=0 from=- to=- id=null bs=(multipart/mixed (text/plain;charset=us-ascii) "
         "(text;charset=utf-8)) data=hi"},
        {part(10, "(\"text\" \"html\" (\"a b\" \"1\" \"charset\" \"utf-8\") NIL NIL \"7bit\" 3 1 NIL "
                  "(\"attachment\" (\"file name\" \"x\" \"filename\" \"r.html\")) NIL)"),
         "10 uid=110 flags=0 from=- to=- id=null bs=(multipart/mixed (text/plain;charset=us-ascii) "
         "(text/html;charset=utf-8 @attachment;filename=r.html)) data=hi"},
    };
    // All ten lines go out as one FETCH reply, before its tagged OK.
    std::string fetched;
    for (const auto& each : cases)
        fetched += each.line;
    // The server lambda captures fetched by reference, so fetched is built completely before the
    // server starts.
    ScriptedServer server([&](ScriptedPeer& peer) { Serve(peer, fetched); });

    Records records;
    QuelOpaqueImapSession session = 0;
    ASSERT_EQ(QuelImapSessionCreate(&session, OnResponse, &records, nullptr, nullptr, 10, 0), QUEL_OK);
    Keep(session);
    ASSERT_EQ(QuelImapConnect(session, L"127.0.0.1", server.Port(), 0), QUEL_OK);
    ASSERT_EQ(QuelImapAuthenticate(session, L"u", L"p", QUEL_AUTH_IMAP_LOGIN_COMMAND), QUEL_OK);
    ASSERT_EQ(QuelImapSelectMailbox(session, L"INBOX"), QUEL_OK);
    QuelOpaqueImapSequenceSet set = 0;
    ASSERT_EQ(QuelImapSequenceSetCreate(&set), QUEL_OK);
    Keep(set);
    // The range 1 to 10 asks for exactly the ten scripted messages.
    ASSERT_EQ(QuelImapSequenceSetAddRange(set, 1, 10), QUEL_OK);
    ImapFetchItems items = {1, QUEL_IMAP_FETCH_RAW, {0}, nullptr};
    // Raw item text, passed on as written, asking for every item the scripted lines answer.
    items.data.text = L"(UID FLAGS ENVELOPE BODYSTRUCTURE BODY[])";
    // EXPECT rather than ASSERT, so the record checks below still run and show which record
    // differs.
    EXPECT_EQ(QuelImapFetch(session, set, &items, 0), QUEL_OK);
    // The count must equal the number of cases: an odd value must not cost its whole record.
    ASSERT_EQ(records.fetches.size(), sizeof cases / sizeof cases[0]);
    for (std::size_t i = 0; i < records.fetches.size(); ++i)
        EXPECT_EQ(records.fetches[i], cases[i].record);
    // an address kept as the server sent it is never written into a message unchecked
    EXPECT_EQ(records.copiedTo, QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelImapDisconnect(session), QUEL_OK);
}

} // namespace
