// The IMAP response parser with the library's own string lists and sequence sets: a table
// of responses and the records they give, read as the caller reads them; the objects a
// record holds and their end; the accessors the client uses; and the literal markers the
// reader looks for.
#include "mail/api/imap_object_factory.h"
#include "mail/api/imap_sequence_set.h"
#include "mail/transport/imap_response.h"
#include "tests/mail_api/imap_record_dump.h"
#include "tests/mail_api/imap_response_cases.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<QLIMAPResponse> Parsed(const std::string& text, const char* tag = "0001")
{
    std::unique_ptr<QLIMAPResponse> response(new QLIMAPResponse(GetImapObjectFactory()));
    response->SetText(text.data(), text.size());
    response->Parse(tag);
    return response;
}

std::size_t LiveObjects()
{
    return GetRegistry(QUEL_HANDLE_STRING_LIST).CountLive() + GetRegistry(QUEL_HANDLE_IMAP_SEQUENCE_SET).CountLive();
}

TEST(ImapResponse, TableOfResponses)
{
    for (const ImapResponseCase& c : ImapResponseCases()) {
        SCOPED_TRACE(c.text);
        const auto response = Parsed(c.text, c.tag);
        const QuelImapResponseRecord& record = response->GetRecord();
        EXPECT_EQ(DumpImapRecord(record), c.dump);
        // the raw text is the response's own, parsed or not
        EXPECT_EQ(record.raw, response->GetText());
        EXPECT_EQ(std::string(record.raw, record.rawLength), c.text);
    }
}

TEST(ImapResponse, TheRecordsObjectsEndWithTheResponse)
{
    const std::size_t before = LiveObjects();
    {
        std::vector<std::unique_ptr<QLIMAPResponse>> responses;
        for (const ImapResponseCase& c : ImapResponseCases())
            responses.push_back(Parsed(c.text, c.tag));
        EXPECT_GT(LiveObjects(), before);
    }
    EXPECT_EQ(LiveObjects(), before);
}

TEST(ImapResponse, ObjectsOfALineThatFailsLaterEndToo)
{
    // the source UIDs are made before the destination UIDs fail
    const std::size_t before = LiveObjects();
    EXPECT_EQ(DumpImapRecord(Parsed("0001 OK [COPYUID 1 304 0] x")->GetRecord()), "unparsed");
    EXPECT_EQ(LiveObjects(), before);
}

TEST(ImapResponse, ABodyParameterNameThatIsNoTokenLeavesNoFieldBehind)
{
    // the body's content field is made, then refused for the parameter name
    const std::size_t before = GetRegistry(QUEL_HANDLE_CONTENT_FIELD).CountLive();
    for (const char* text : {"* 5 FETCH (BODYSTRUCTURE (\"text\" \"plain\" (\"bo\x9d\" \"b1\") NIL NIL \"7bit\" 10 1))",
                             "* 5 FETCH (BODY ((\"text\" \"plain\" NIL NIL NIL \"7bit\" 10 1)"
                             "(\"text\" \"html\" (\"a b\" \"1\") NIL NIL \"7bit\" 10 1) \"mixed\"))"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DumpImapRecord(Parsed(text)->GetRecord()), "unparsed");
        EXPECT_EQ(GetRegistry(QUEL_HANDLE_CONTENT_FIELD).CountLive(), before);
    }
}

TEST(ImapResponse, AKeptHandleOutlivesTheResponse)
{
    QuelHandle set = 0;
    {
        const auto response = Parsed("* SEARCH 2 84 882");
        set = response->GetRecord().data.search.numbers;
        ASSERT_NE(set, 0u);
        SequenceSetLock locked(set);
        ASSERT_TRUE(locked);
        locked->AddRef();
    }
    std::string text;
    EXPECT_EQ(QuelImapSequenceSetAppendString(set, text), QUEL_OK);
    EXPECT_EQ(text, "2,84,882");
    EXPECT_EQ(ReleaseSequenceSetHandle(set), QUEL_OK);
}

TEST(ImapResponse, StatusAndContinuationText)
{
    const auto no = Parsed("0001 NO [TRYCREATE] no such mailbox");
    EXPECT_EQ(no->GetKind(), QUEL_IMAP_STATUS);
    EXPECT_EQ(no->GetStatus(), 0x80000001u);
    std::string challenge = "unchanged";
    EXPECT_FALSE(no->ContinuationText(challenge));
    EXPECT_EQ(challenge, "unchanged");

    const auto go = Parsed("+ PDE4OTYuNjk3MTcwOTUy\xe9");
    EXPECT_EQ(go->GetKind(), QUEL_IMAP_CONTINUATION);
    ASSERT_TRUE(go->ContinuationText(challenge));
    EXPECT_EQ(challenge, "PDE4OTYuNjk3MTcwOTUy\xe9");
    // texts are widened byte for byte
    EXPECT_EQ(go->GetRecord().data.continuation.code.text[20], static_cast<QuelWChar>(0xE9));
}

TEST(ImapResponse, AnEmptyLineStaysUnparsed)
{
    const auto response = Parsed("");
    EXPECT_EQ(response->GetKind(), QUEL_IMAP_UNPARSED);
    EXPECT_EQ(response->GetRecord().version, 1);
    EXPECT_EQ(response->GetRecord().rawLength, 0u);
}

TEST(ImapResponse, LiteralMarkersAtTheEndOfALine)
{
    struct MarkerCase {
        std::string text;
        bool found;
        std::uint64_t count;
        std::size_t start;
    };
    const MarkerCase cases[] = {
        {"* 1 FETCH (BODY[] {26}", true, 26, 18},
        {"{0}", true, 0, 0},
        {"a {18446744073709551615}", true, UINT64_MAX, 2},
        {"a {99999999999999999999999}", true, UINT64_MAX, 2},
        {"a {12} ", false, 0, 0},
        {"a {}", false, 0, 0},
        {"a 12}", false, 0, 0},
        {"a {1x}", false, 0, 0},
        {"}", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::uint64_t count = 0;
        std::size_t start = 0;
        ASSERT_EQ(QLIMAPResponse::EndsWithLiteralMarker(c.text.data(), c.text.size(), count, start), c.found);
        if (c.found) {
            EXPECT_EQ(count, c.count);
            EXPECT_EQ(start, c.start);
        }
    }

    struct ItemCase {
        const char* text;
        bool message;
    };
    const ItemCase items[] = {
        {"* 1 FETCH (RFC822 {10}", true},
        {"* 1 FETCH (UID 5 rfc822.header {10}", true},
        {"* 1 FETCH (RFC822.TEXT {10}", true},
        {"* 1 FETCH (BODY[] {10}", false},
        {"* 1 FETCH (BODY[TEXT] {10}", false},
        {"* 1 FETCH (RFC822.SIZE {10}", false},
        {"0001 RFC822 {10}", false},
    };
    for (const ItemCase& c : items) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        EXPECT_EQ(QLIMAPResponse::IsMessageDataLiteral(text.data(), text.rfind('{')), c.message);
    }
}

} // namespace
