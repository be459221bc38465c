// IMAP commands written raw to the dovecot peer over a connection, every response read back
// with the response reader and the library's own objects: the decoded mailbox names of
// LIST, SELECT's codes, STATUS, the UID sets of APPEND and COPY, a UID SEARCH, and a
// message fetched whole, literal and all. The fixture made the mailbox "Noten Ä" and saved
// the seeded message into INBOX.
#include "mail/api/imap_object_factory.h"
#include "mail/api/imap_sequence_set.h"
#include "mail/api/list_objects.h"
#include "mail/transport/connection.h"
#include "mail/transport/imap_response.h"
#include "tests/mail_transport/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Responses = std::vector<std::unique_ptr<QLIMAPResponse>>;

// The mailbox the fixture made, as IMAP names it (modified UTF-7) and as the records give it.
const char kMailboxOnTheWire[] = "\"Noten &AMQ-\"";
const char16_t kMailbox[] = u"Noten \u00c4";

std::string FileBytes(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class DovecotSession {
public:
    DovecotSession() : connection_(30, nullptr)
    {
        connection_.ConnectToAddress(LoopbackAddress(PeerPort("imap_port")));
        greeting_.reset(QLIMAPResponse::Read("", connection_, GetImapObjectFactory()));
    }
    ~DovecotSession() { connection_.Disconnect(); }

    const QLIMAPResponse& Greeting() const { return *greeting_; }

    // Sends the command with the next tag; reads up to the tagged reply or a continuation
    // request.
    Responses Command(const std::string& command)
    {
        char tag[16];
        std::snprintf(tag, sizeof tag, "t%03d", ++tagCount_);
        tag_ = tag;
        const std::string line = tag_ + ' ' + command;
        connection_.WriteLine(line.data(), line.size());
        return ReadResponses();
    }

    // Sends bytes after a continuation request.
    Responses Continue(const std::string& bytes)
    {
        connection_.WriteLine(bytes.data(), bytes.size());
        return ReadResponses();
    }

private:
    Responses ReadResponses()
    {
        Responses responses;
        for (;;) {
            responses.emplace_back(QLIMAPResponse::Read(tag_.c_str(), connection_, GetImapObjectFactory()));
            const QLIMAPResponse& last = *responses.back();
            if (last.GetTextLength() == 0 || last.GetText()[0] != '*')
                return responses;
        }
    }

    QLConnection connection_;
    std::unique_ptr<QLIMAPResponse> greeting_;
    int tagCount_ = 0;
    std::string tag_;
};

// The tagged reply: OK, or the test fails.
const QuelImapResponseRecord& TaggedOk(const Responses& responses)
{
    const QLIMAPResponse& last = *responses.back();
    EXPECT_EQ(last.GetKind(), QUEL_IMAP_STATUS) << std::string(last.GetText(), last.GetTextLength());
    EXPECT_EQ(last.GetStatus(), QUEL_IMAP_OK | QUEL_IMAP_TAGGED);
    return last.GetRecord();
}

// The untagged status records with that response code.
const QuelImapResponseCodeBlock* FindCode(const Responses& responses, int code)
{
    for (const auto& response : responses) {
        const QuelImapResponseRecord& record = response->GetRecord();
        if (record.kind == QUEL_IMAP_STATUS && record.data.status.code.code == code)
            return &record.data.status.code;
    }
    return nullptr;
}

const QuelImapResponseRecord* FindKind(const Responses& responses, int kind)
{
    for (const auto& response : responses)
        if (response->GetKind() == kind)
            return &response->GetRecord();
    return nullptr;
}

std::u16string Units(const QuelWChar* text)
{
    return text == nullptr ? u"(null)" : std::u16string(FromRecordText(text));
}

std::string SetText(QuelHandle set)
{
    std::string text;
    return QuelImapSequenceSetAppendString(set, text) == QUEL_OK ? text : "(no set)";
}

TEST(ImapDovecot, CommandsAndTheirRecords)
{
    DovecotSession session;
    const QuelImapResponseRecord& greeting = session.Greeting().GetRecord();
    ASSERT_EQ(greeting.kind, QUEL_IMAP_STATUS);
    EXPECT_EQ(greeting.data.status.status, static_cast<unsigned int>(QUEL_IMAP_OK));
    EXPECT_EQ(greeting.data.status.code.code, QUEL_IMAP_CODE_CAPABILITY);
    {
        StringListLock capabilities(greeting.data.status.code.data1.names);
        ASSERT_TRUE(capabilities);
        EXPECT_EQ(std::u16string(capabilities->GetString(0)), u"IMAP4rev1");
    }

    TaggedOk(session.Command("LOGIN " + PeerFact("mail_user") + ' ' + PeerFact("mail_password")));

    // LIST: the mailbox names decoded
    const Responses list = session.Command("LIST \"\" \"*\"");
    TaggedOk(list);
    bool sawMailbox = false;
    bool sawInbox = false;
    for (const auto& response : list) {
        if (response->GetKind() != QUEL_IMAP_LIST)
            continue;
        const auto& entry = response->GetRecord().data.list;
        EXPECT_EQ(entry.delimiter, '.');
        sawMailbox = sawMailbox || Units(entry.mailbox) == kMailbox;
        sawInbox = sawInbox || Units(entry.mailbox) == u"INBOX";
    }
    EXPECT_TRUE(sawMailbox);
    EXPECT_TRUE(sawInbox);

    // SELECT: flags, permanent flags with \*, UIDVALIDITY, and READ-WRITE on the tagged reply
    const Responses select = session.Command("SELECT INBOX");
    const QuelImapResponseRecord& selected = TaggedOk(select);
    EXPECT_EQ(selected.data.status.code.code, QUEL_IMAP_CODE_READ_WRITE);
    const QuelImapResponseRecord* flags = FindKind(select, QUEL_IMAP_FLAGS);
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(flags->data.flags.flags, 0x1Fu);
    const QuelImapResponseCodeBlock* permanent = FindCode(select, QUEL_IMAP_CODE_PERMANENTFLAGS);
    ASSERT_NE(permanent, nullptr);
    EXPECT_EQ(permanent->data1.flags, 0x3Fu);
    const QuelImapResponseCodeBlock* validity = FindCode(select, QUEL_IMAP_CODE_UIDVALIDITY);
    ASSERT_NE(validity, nullptr);
    const unsigned int inboxValidity = validity->data1.number;
    EXPECT_NE(inboxValidity, 0u);
    ASSERT_NE(FindCode(select, QUEL_IMAP_CODE_UIDNEXT), nullptr);
    const QuelImapResponseRecord* exists = FindKind(select, QUEL_IMAP_EXISTS);
    ASSERT_NE(exists, nullptr);
    EXPECT_GE(exists->data.number.number, 1u);

    // STATUS of the other mailbox, three of the five items
    const Responses status = session.Command(std::string("STATUS ") + kMailboxOnTheWire + " (MESSAGES UIDNEXT UIDVALIDITY)");
    TaggedOk(status);
    const QuelImapResponseRecord* items = FindKind(status, QUEL_IMAP_STATUS_ITEMS);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(Units(items->data.statusItems.mailbox), kMailbox);
    EXPECT_NE(items->data.statusItems.uidNext, UINT32_MAX);
    EXPECT_EQ(items->data.statusItems.recent, UINT32_MAX);
    EXPECT_EQ(items->data.statusItems.unseen, UINT32_MAX);
    const unsigned int mailboxValidity = items->data.statusItems.uidValidity;

    // APPEND: a continuation request, then APPENDUID with the new UID
    const std::string message = "Subject: appended\r\n\r\nfrom the test\r\n";
    const Responses ready = session.Command("APPEND INBOX {" + std::to_string(message.size()) + "}");
    ASSERT_EQ(ready.back()->GetKind(), QUEL_IMAP_CONTINUATION);
    const Responses appended = session.Continue(message);
    const QuelImapResponseCodeBlock& appendUid = TaggedOk(appended).data.status.code;
    ASSERT_EQ(appendUid.code, QUEL_IMAP_CODE_APPENDUID);
    EXPECT_EQ(appendUid.data1.number, inboxValidity);
    const std::string uid = SetText(appendUid.data3);
    EXPECT_EQ(uid.find_first_not_of("0123456789"), std::string::npos) << uid;

    // UID COPY: COPYUID with the source and the new UID
    const Responses copied = session.Command("UID COPY " + uid + ' ' + kMailboxOnTheWire);
    const QuelImapResponseCodeBlock& copyUid = TaggedOk(copied).data.status.code;
    ASSERT_EQ(copyUid.code, QUEL_IMAP_CODE_COPYUID);
    EXPECT_EQ(copyUid.data1.number, mailboxValidity);
    EXPECT_EQ(SetText(copyUid.data2), uid);
    EXPECT_NE(SetText(copyUid.data3), "(no set)");

    // UID SEARCH: the appended message and the seeded one
    const Responses search = session.Command("UID SEARCH ALL");
    TaggedOk(search);
    const QuelImapResponseRecord* found = FindKind(search, QUEL_IMAP_SEARCH);
    ASSERT_NE(found, nullptr);
    SequenceSetLock numbers(found->data.search.numbers);
    ASSERT_TRUE(numbers);
    EXPECT_TRUE(numbers->Contains(static_cast<std::uint32_t>(std::stoul(uid))));
    EXPECT_TRUE(numbers->Contains(1));
    numbers.Clear();

    // FETCH: the seeded message, byte for byte, out of the response's literal
    const Responses fetched = session.Command("FETCH 1 BODY[]");
    TaggedOk(fetched);
    std::string text;
    for (const auto& response : fetched) {
        if (std::string(response->GetText(), response->GetTextLength()).rfind("* 1 FETCH ", 0) == 0)
            text.assign(response->GetText(), response->GetTextLength());
    }
    const std::size_t marker = text.find("BODY[] {");
    ASSERT_NE(marker, std::string::npos) << text;
    const std::size_t close = text.find("}\r\n", marker);
    ASSERT_NE(close, std::string::npos);
    const std::size_t length = std::stoul(text.substr(marker + 8, close - marker - 8));
    const std::string seeded = FileBytes(IMAP_SEEDED_MESSAGE);
    EXPECT_EQ(text.substr(close + 3, length), seeded);
    EXPECT_EQ(text.substr(close + 3 + length), ")");

    TaggedOk(session.Command("LOGOUT"));
}

} // namespace
