// The IMAP response parser with the library's own objects: a table of responses and the
// records they give, read as the caller reads them; the objects a record holds and their
// end; a record whose objects find no room, and the UID sets that stand without it; what a
// response over the item bound costs at its peak; the accessors the client uses; and the
// literal markers the reader looks for.
#include "mail/api/imap_object_factory.h"
#include "mail/api/imap_sequence_set.h"
#include "mail/api/list_objects.h"
#include "mail/transport/imap_response.h"
#include "tests/mail_api/counted_allocations.h"
#include "tests/mail_api/imap_record_dump.h"
#include "tests/mail_api/imap_response_cases.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

std::unique_ptr<QLIMAPResponse> Parsed(const std::string& text, const char* tag = "0001")
{
    std::unique_ptr<QLIMAPResponse> response(new QLIMAPResponse(GetImapObjectFactory()));
    response->SetText(text.data(), text.size());
    response->Parse(tag);
    return response;
}

// Every kind of object a record holds.
std::size_t LiveObjects()
{
    std::size_t live = 0;
    for (const int kind : {QUEL_HANDLE_STRING_LIST, QUEL_HANDLE_IMAP_SEQUENCE_SET, QUEL_HANDLE_CONTACT_LIST,
                           QUEL_HANDLE_CONTENT_FIELD})
        live += GetRegistry(kind).CountLive();
    return live;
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

// A record whose objects find no room among their kind's handles fails its response, and so
// its command, which never reports success without the record: whatever the record, a status
// code's lists, a SEARCH, a word or flag list, or a FETCH with its keywords, languages,
// address lists and body fields. With room for one object fewer than the record needs the
// response fails and leaves none of them behind; with room for all it is read.
TEST(ImapResponse, ARecordWithNoRoomForItsObjectsFailsItsResponse)
{
    const struct {
        int kind;
        QuelHandle (*create)();
        std::vector<std::pair<std::size_t, std::string>> responses;  // objects needed, text
    } kinds[] = {
        {QUEL_HANDLE_IMAP_SEQUENCE_SET,
         [] { return CreateObjectHandle<QuelImapSequenceSetObject>(); },
         {{1, "* SEARCH 2 84 882"}}},
        {QUEL_HANDLE_STRING_LIST,
         CreateStringListHandle,
         {{1, "* CAPABILITY IMAP4rev1 UIDPLUS"},
          {1, "0001 OK [CAPABILITY IMAP4rev1 UIDPLUS] in"},
          {1, "0001 NO [BADCHARSET (UTF-8 US-ASCII)] no"},
          {1, R"(* OK [PERMANENTFLAGS (\Seen \* $Junk)] kept)"},
          {1, R"(* FLAGS (\Seen $Junk))"},
          {1, R"(* LIST (\Noselect \Archive) "/" foo)"},
          {1, R"(* 1 FETCH (FLAGS (\Seen $Junk)))"},
          {1, R"(* 1 FETCH (BODYSTRUCTURE ("text" "plain" NIL NIL NIL "7bit" 3 1 NIL NIL ("en" "de"))))"}}},
        {QUEL_HANDLE_CONTACT_LIST,
         CreateContactListHandle,
         {{2, R"(* 1 FETCH (ENVELOPE (NIL "s" (("Ann" NIL "ann" "school.example")) NIL NIL )"
              R"(((NIL NIL "ben" "school.example")) NIL NIL NIL NIL)))"}}},
        {QUEL_HANDLE_CONTENT_FIELD,
         [] { return CreateContentFieldHandle(u""); },
         {{3, R"(* 1 FETCH (BODY (("text" "plain" NIL NIL NIL "7bit" 3 1)("text" "html" NIL NIL NIL "7bit" 3 1) )"
              R"("alternative")))"},
          {2, R"(* 1 FETCH (BODYSTRUCTURE ("text" "plain" NIL NIL NIL "7bit" 3 1 NIL ("inline" NIL) NIL)))"}}},
    };
    for (const auto& each : kinds) {
        HandleRegistry& registry = GetRegistry(each.kind);
        std::vector<QuelHandle> alive;
        const auto make = [&](std::size_t objects) {
            for (std::size_t i = 0; i < objects; ++i) {
                alive.push_back(each.create());
                ASSERT_NE(alive.back(), 0u);
            }
        };
        const auto makeRoom = [&](std::size_t objects) {
            for (std::size_t i = 0; i < objects; ++i) {
                ASSERT_EQ(ReleaseHandle(alive.back()), QUEL_OK);
                alive.pop_back();
            }
        };
        make(kMaxLiveHandles - registry.CountLive());
        for (const auto& response : each.responses) {
            SCOPED_TRACE(response.second);
            makeRoom(response.first - 1);
            const std::size_t live = registry.CountLive();
            {
                QLIMAPResponse refused(GetImapObjectFactory());
                refused.SetText(response.second.data(), response.second.size());
                try {
                    refused.Parse("0001");
                    ADD_FAILURE() << "parsed as " << DumpImapRecord(refused.GetRecord());
                } catch (const QLNetException& e) {
                    EXPECT_EQ(e.GetCode(), QUEL_ERR_UNEXPECTED);
                }
            }
            EXPECT_EQ(registry.CountLive(), live);
            makeRoom(1);
            EXPECT_NE(Parsed(response.second)->GetKind(), QUEL_IMAP_UNPARSED);
            make(response.first);
        }
        makeRoom(alive.size());
    }
}

// The UID sets of APPENDUID and COPYUID tell of work the server has done: without room for
// them the status line is read all the same, its code left unparsed with its argument, and
// whatever was made of it ends with the response.
TEST(ImapResponse, UidSetsWithoutRoomLeaveTheirCodeUnparsed)
{
    const struct {
        const char* text;
        std::size_t room;
        const char* dump;
    } cases[] = {
        {"0001 OK [APPENDUID 38505 3955] appended", 0,
         R"(status OK tagged code=1 name="APPENDUID" d1="38505 3955" text="appended")"},
        {"0001 OK [COPYUID 38505 304,319:320 3956:3958] copied", 0,
         R"(status OK tagged code=1 name="COPYUID" d1="38505 304,319:320 3956:3958" text="copied")"},
        {"0001 OK [COPYUID 38505 304,319:320 3956:3958] copied", 1,
         R"(status OK tagged code=1 name="COPYUID" d1="38505 304,319:320 3956:3958" text="copied")"},
        {"0001 OK [COPYUID 38505 304,319:320 3956:3958] copied", 2,
         R"(status OK tagged code=14 name="COPYUID" d1=38505 d2=304,319:320 d3=3956:3958 text="copied")"},
    };
    HandleRegistry& registry = GetRegistry(QUEL_HANDLE_IMAP_SEQUENCE_SET);
    std::vector<QuelHandle> alive;
    const auto make = [&](std::size_t objects) {
        for (std::size_t i = 0; i < objects; ++i) {
            alive.push_back(CreateObjectHandle<QuelImapSequenceSetObject>());
            ASSERT_NE(alive.back(), 0u);
        }
    };
    make(kMaxLiveHandles - registry.CountLive());
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.text) + ", room for " + std::to_string(each.room));
        for (std::size_t i = 0; i < each.room; ++i) {
            ASSERT_EQ(ReleaseHandle(alive.back()), QUEL_OK);
            alive.pop_back();
        }
        const std::size_t live = registry.CountLive();
        EXPECT_EQ(DumpImapRecord(Parsed(each.text)->GetRecord()), each.dump);
        EXPECT_EQ(registry.CountLive(), live);
        make(each.room);
    }
    for (const QuelHandle handle : alive)
        EXPECT_EQ(ReleaseHandle(handle), QUEL_OK);
}

TEST(ImapResponse, ObjectsOfALineThatFailsLaterEndToo)
{
    // the source UIDs are made before the destination UIDs fail
    const std::size_t before = LiveObjects();
    EXPECT_EQ(DumpImapRecord(Parsed("0001 OK [COPYUID 1 304 0] x")->GetRecord()), "unparsed");
    EXPECT_EQ(LiveObjects(), before);
}

// "head" + n times "item" + "tail".
std::string Repeated(const std::string& head, const std::string& item, std::size_t n, const std::string& tail)
{
    std::string text = head;
    text.reserve(head.size() + item.size() * n + tail.size());
    for (std::size_t i = 0; i < n; ++i)
        text += item;
    return text + tail;
}

// The most the parse of the text held at once beyond what was held before it; the parse
// must refuse the response as too large.
std::size_t PeakOfRefusedParse(const std::string& text)
{
    QLIMAPResponse response(GetImapObjectFactory());
    response.SetText(text.data(), text.size());
    const std::size_t before = CountedAllocations::Held();
    CountedAllocations::ResetPeak();
    try {
        response.Parse("0001");
        ADD_FAILURE() << "a response over the item bound is refused";
    } catch (const QLNetException& e) {
        EXPECT_EQ(e.GetCode(), QUEL_ERR_NETWORK);
    }
    return CountedAllocations::Peak() - before;
}

// Each item costs more than its text: the parse counts items as it collects them and stops at
// the bound, so a response four times over it costs no more at its peak than one twice over.
TEST(ImapResponse, AResponseOverTheItemBoundCostsNoMoreThanTheBoundsWorth)
{
    const struct {
        const char* what;
        std::function<std::string(std::size_t)> text;  // of that many items
    } cases[] = {
        {"body parts",
         [](std::size_t n) {
             return Repeated("* 1 FETCH (BODYSTRUCTURE (", R"(("a" "b" NIL NIL NIL "c" 1))", n, " \"mixed\"))");
         }},
        {"addresses",
         [](std::size_t n) {
             return Repeated("* 1 FETCH (ENVELOPE (NIL NIL NIL NIL NIL (", R"((NIL NIL "a" "b"))", n,
                             ") NIL NIL NIL NIL))");
         }},
        {"body parameters",
         [](std::size_t n) {
             return Repeated(R"(* 1 FETCH (BODY ("a" "b" ()", R"("n" "v" )", n, R"("n" "v") NIL NIL "c" 1)))");
         }},
        {"FETCH keywords", [](std::size_t n) { return Repeated("* 1 FETCH (FLAGS (k", " k", n, "))"); }},
        {"sections", [](std::size_t n) { return Repeated("* 1 FETCH (UID 1", " BODY[] NIL", n, ")"); }},
        {"SEARCH numbers", [](std::size_t n) { return Repeated("* SEARCH", " 1", n, ""); }},
        {"CAPABILITY words", [](std::size_t n) { return Repeated("* CAPABILITY", " a", n, ""); }},
        {"FLAGS keywords", [](std::size_t n) { return Repeated("* FLAGS (k", " k", n, ")"); }},
    };
    const std::size_t bound = QLIMAPResponse::kMaxResponseItems;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        const std::size_t twice = PeakOfRefusedParse(each.text(2 * bound));
        const std::size_t fourTimes = PeakOfRefusedParse(each.text(4 * bound));
        // the count sees the parse: each item kept costs a byte at least
        EXPECT_GT(twice, bound);
        EXPECT_LE(fourTimes, twice + 64 * 1024);
    }
}

// Each item counts once: a response of as many items as the bound is read whole, one more
// is refused.
TEST(ImapResponse, AResponseOfTheBoundsItemsIsRead)
{
    const struct {
        const char* what;
        std::function<std::string(std::size_t)> text;  // of that many items
    } cases[] = {
        {"addresses",
         [](std::size_t n) {
             return Repeated("* 1 FETCH (ENVELOPE (NIL NIL NIL NIL NIL (", R"((NIL NIL "a" "b"))", n,
                             ") NIL NIL NIL NIL))");
         }},
        // the body is an item too
        {"body parameters",
         [](std::size_t n) {
             return Repeated(R"(* 1 FETCH (BODY ("a" "b" ("n" "v")", R"( "n" "v")", n - 2, R"() NIL NIL "c" 1)))");
         }},
        {"FETCH keywords", [](std::size_t n) { return Repeated("* 1 FETCH (FLAGS (k", " k", n - 1, "))"); }},
        {"sections", [](std::size_t n) { return Repeated("* 1 FETCH (UID 1", " BODY[] NIL", n, ")"); }},
        {"SEARCH numbers", [](std::size_t n) { return Repeated("* SEARCH", " 1", n, ""); }},
        {"FLAGS keywords", [](std::size_t n) { return Repeated("* FLAGS (k", " k", n - 1, ")"); }},
    };
    const std::size_t bound = QLIMAPResponse::kMaxResponseItems;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        const auto read = Parsed(each.text(bound));
        EXPECT_NE(read->GetKind(), QUEL_IMAP_UNPARSED);
        EXPECT_EQ(read->GetBuiltItems(), bound);
        const std::string over = each.text(bound + 1);
        QLIMAPResponse refused(GetImapObjectFactory());
        refused.SetText(over.data(), over.size());
        EXPECT_THROW(refused.Parse("0001"), QLNetException);
    }
}

// A file name a server sends in the pieces of RFC 2231 is found under its own name, joined
// and decoded; a long one in many pieces is joined once, its bytes handed out in proportion
// to the response.
TEST(ImapResponse, AFileNameInPiecesIsFoundUnderItsName)
{
    for (const std::size_t count : {std::size_t(2), std::size_t(4000)}) {
        std::string text = "* 1 FETCH (BODYSTRUCTURE (\"application\" \"pdf\" NIL NIL NIL \"base64\" 100 NIL "
                           "(\"attachment\" (";
        mbyte_string joined;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string number = std::to_string(i);
            text += i == 0 ? "\"filename*0*\" \"utf-8''" : " \"filename*" + number + "*\" \"";
            text += "%C3%A9" + number + '"';
            joined += u"\u00e9" + mbyte_string(number.begin(), number.end());
        }
        text += ")) NIL NIL))";
        SCOPED_TRACE(std::to_string(count) + " pieces");
        const std::size_t before = CountedAllocations::Allocated();
        const auto response = Parsed(text);
        EXPECT_LE(CountedAllocations::Allocated() - before, 64 * text.size());
        ASSERT_EQ(response->GetKind(), QUEL_IMAP_FETCH);
        const QuelBodyStructure* node = response->GetRecord().data.fetch.bodyStructure;
        ASSERT_NE(node, nullptr);
        ContentFieldLock disposition(node->disposition);
        ASSERT_TRUE(disposition);
        EXPECT_EQ(disposition->GetParameterCount(), 1u);
        const char16_t* name = disposition->FindParameterValue("filename");
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(name == joined);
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

TEST(ImapResponse, TheCapabilitiesOfAStatusCode)
{
    const struct {
        const char* text;
        bool found;
        std::vector<std::string> words;
    } cases[] = {
        {"0001 OK [CAPABILITY IMAP4rev1 UIDPLUS  IDLE] Logged in", true, {"IMAP4rev1", "UIDPLUS", "IDLE"}},
        {"* OK [CAPABILITY IMAP4rev1 STARTTLS] ready", true, {"IMAP4rev1", "STARTTLS"}},
        {"0001 OK [CAPABILITY] in", true, {}},
        {"* CAPABILITY IMAP4rev1 UIDPLUS", false, {}},
        {"0001 NO [TRYCREATE] no such mailbox", false, {}},
        {"+ [CAPABILITY IMAP4rev1] go", false, {}},
        {"0002 OK [CAPABILITY IMAP4rev1] another tag", false, {}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.text);
        std::vector<std::string> words = {"unchanged"};
        EXPECT_EQ(Parsed(each.text)->GetCodeCapabilities(words), each.found);
        EXPECT_EQ(words, each.found ? each.words : std::vector<std::string>{"unchanged"});
    }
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
