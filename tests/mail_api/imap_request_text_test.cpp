// FETCH item text and SEARCH criteria text from the caller's records: one table each, with
// literals, refused texts and the nesting limit.
#include "mail/api/imap_request_text.h"
#include "mail/api/imap_sequence_set.h"
#include "mail/transport/imap_command_text.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// Record texts that live as long as the test.
class Texts {
public:
    // Each call copies the units into a new vector ending in 0. A deque keeps earlier elements in
    // place when more are added, so every pointer handed out stays valid for the life of the Texts
    // object.
    const QuelWChar* operator()(const char16_t* text)
    {
        const std::u16string units(text);
        texts_.emplace_back(units.begin(), units.end());
        texts_.back().push_back(0);
        return texts_.back().data();
    }

private:
    std::deque<std::vector<QuelWChar>> texts_;
};

// What the helpers return in place of text when a build is refused.
const char* const kRefused = "(refused)";

std::string FetchText(const ImapFetchItems& items)
{
    // The prefix lets the refused branch check that a failing build left the text untouched.
    std::string text = "FETCH 1";
    const int result = BuildFetchItemsText(&items, text);
    if (result != QUEL_OK) {
        EXPECT_EQ(text, "FETCH 1") << "a refused build appends nothing";
        return kRefused;
    }
    // Drops the seven characters of "FETCH 1", keeping what the build appended, such as " (UID
    // FLAGS)".
    return text.substr(7);
}

ImapFetchItems List(const std::vector<ImapFetchItem>& items)
{
    ImapFetchItems record{};
    record.type = QUEL_IMAP_FETCH_LIST;
    record.data.count = static_cast<unsigned int>(items.size());
    // The record borrows the vector's storage, so it is valid only while the caller's vector
    // lives.
    record.items = items.data();
    return record;
}

TEST(ImapRequestText, FetchItems)
{
    Texts w;
    struct FetchCase {
        const char* name;
        std::vector<ImapFetchItem> items;
        const char* text;
    };
    // Plain item ids 0 to 9 map to the words in the order shown in "every plain item". A list of
    // one item is still parenthesised, and an empty list appends nothing but succeeds. An empty or
    // non-ASCII section or partial, or one holding a line break, refuses the whole list, as does
    // id 12.
    const FetchCase cases[] = {
        {"UID and FLAGS", {{QUEL_FETCH_UID, nullptr, nullptr}, {QUEL_FETCH_FLAGS, nullptr, nullptr}}, " (UID FLAGS)"},
        {"one item is parenthesised too", {{QUEL_FETCH_RFC822_SIZE, nullptr, nullptr}}, " (RFC822.SIZE)"},
        {"every plain item",
         {{0, nullptr, nullptr},
          {1, nullptr, nullptr},
          {2, nullptr, nullptr},
          {3, nullptr, nullptr},
          {4, nullptr, nullptr},
          {5, nullptr, nullptr},
          {6, nullptr, nullptr},
          {7, nullptr, nullptr},
          {8, nullptr, nullptr},
          {9, nullptr, nullptr}},
         " (ENVELOPE FLAGS INTERNALDATE RFC822 RFC822.HEADER RFC822.SIZE RFC822.TEXT BODY BODYSTRUCTURE UID)"},
        {"a peek at the header's first bytes",
         {{QUEL_FETCH_BODY_PEEK_SECTION, w(u"HEADER"), w(u"0.1024")}},
         " (BODY.PEEK[HEADER]<0.1024>)"},
        {"the whole body without a section", {{QUEL_FETCH_BODY_PEEK_SECTION, nullptr, nullptr}}, " (BODY.PEEK[])"},
        {"a section and a flag",
         {{QUEL_FETCH_BODY_SECTION, w(u"HEADER.FIELDS (SUBJECT FROM)"), nullptr}, {1, nullptr, nullptr}},
         " (BODY[HEADER.FIELDS (SUBJECT FROM)] FLAGS)"},
        {"no items", {}, ""},
        {"an empty section", {{QUEL_FETCH_BODY_SECTION, w(u""), nullptr}}, kRefused},
        {"an empty partial", {{QUEL_FETCH_BODY_SECTION, nullptr, w(u"")}}, kRefused},
        {"a section that is not us-ascii", {{QUEL_FETCH_BODY_SECTION, w(u"TEXT\u00e9"), nullptr}}, kRefused},
        {"a section with a line break", {{QUEL_FETCH_BODY_SECTION, w(u"TEXT]\r\n0002 LOGOUT"), nullptr}}, kRefused},
        {"a partial with a line feed", {{QUEL_FETCH_BODY_SECTION, nullptr, w(u"0\n")}}, kRefused},
        {"an id above 11", {{1, nullptr, nullptr}, {12, nullptr, nullptr}}, kRefused},
    };
    for (const FetchCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FetchText(List(c.items)), c.text);
    }

    struct RecordCase {
        int type;
        const QuelWChar* raw;
        const char* text;
    };
    // Raw text is appended as given, after a space unless it already begins with one: " UID" stays
    // " UID". Empty, null, non-ASCII or line-breaking raw text is refused, and so are the types 5
    // and -1.
    const RecordCase records[] = {
        {QUEL_IMAP_FETCH_ALL, nullptr, " ALL"},
        {QUEL_IMAP_FETCH_FULL, nullptr, " FULL"},
        {QUEL_IMAP_FETCH_FAST, nullptr, " FAST"},
        {QUEL_IMAP_FETCH_RAW, w(u"(FLAGS X-GM-LABELS)"), " (FLAGS X-GM-LABELS)"},
        {QUEL_IMAP_FETCH_RAW, w(u" UID"), " UID"},
        {QUEL_IMAP_FETCH_RAW, w(u""), kRefused},
        {QUEL_IMAP_FETCH_RAW, nullptr, kRefused},
        {QUEL_IMAP_FETCH_RAW, w(u"FLAGS\r\n0002 DELETE INBOX"), kRefused},
        {QUEL_IMAP_FETCH_RAW, w(u"FLAGS \u00e9"), kRefused},
        {5, nullptr, kRefused},
        {-1, nullptr, kRefused},
    };
    for (const RecordCase& c : records) {
        SCOPED_TRACE(c.type);
        ImapFetchItems items{};
        items.type = c.type;
        items.data.text = c.raw;
        EXPECT_EQ(FetchText(items), c.text);
    }
    std::string text;
    // A null record is refused, and so is a count of 2 with no item array.
    EXPECT_EQ(BuildFetchItemsText(nullptr, text), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(AppendFetchItemList(2, nullptr, text), QUEL_ERR_INVALID_ARGUMENT);
}

ImapSearchCriterion Key(unsigned int type)
{
    // Zero-initialised, so every argument the type does not use is 0 or null.
    ImapSearchCriterion key{};
    key.type = type;
    return key;
}

ImapSearchCriterion TextKey(unsigned int type, const QuelWChar* text, const QuelWChar* value = nullptr)
{
    ImapSearchCriterion key = Key(type);
    key.argument1.text = text;
    // A second argument is read only by keys that take two, such as HEADER; the others leave it
    // null.
    key.argument2.value = value;
    return key;
}

ImapSearchCriterion SetKey(unsigned int type, QuelHandle set)
{
    ImapSearchCriterion key = Key(type);
    key.argument1.set = set;
    return key;
}

ImapSearchCriterion SizeKey(unsigned int type, int size)
{
    ImapSearchCriterion key = Key(type);
    key.argument1.size = size;
    return key;
}

ImapSearchCriterion Nested(unsigned int type, const ImapSearchCriterion* keys)
{
    ImapSearchCriterion key = Key(type);
    // NOT and OR read their keys from argument1; Group below keeps its count there and its keys in
    // argument2.
    key.argument1.keys = keys;
    return key;
}

ImapSearchCriterion Group(const std::vector<ImapSearchCriterion>& keys)
{
    ImapSearchCriterion key = Key(QUEL_SEARCH_GROUP);
    key.argument1.count = static_cast<unsigned int>(keys.size());
    key.argument2.keys = keys.data();
    return key;
}

std::string SearchText(const std::vector<ImapSearchCriterion>& keys)
{
    QuelImapSearchRecord search{};
    // The charset -1 and form 1 are the values under which the cases below build; form 0 is
    // refused further down.
    search.charset = -1;
    search.form = 1;
    search.criteria.count = static_cast<unsigned int>(keys.size());
    search.keys = keys.data();
    std::string text = "SEARCH";
    const int result = BuildSearchText(&search, text);
    if (result != QUEL_OK) {
        EXPECT_EQ(text, "SEARCH") << "a refused build appends nothing";
        return kRefused;
    }
    // Drops the six characters of "SEARCH", keeping what the build appended.
    return text.substr(6);
}

TEST(ImapRequestText, SearchCriteria)
{
    Texts w;
    QuelHandle set = 0;
    // The set is built from the three characters of "5:9".
    ASSERT_EQ(CreateSequenceSetHandleFromText("5:9", 3, &set), QUEL_OK);
    QuelHandle empty = 0;
    // Both of these sets are created without error, yet each is refused as a search argument:
    // emptySet in "an empty set", empty in "no set".
    ASSERT_EQ(MakeSequenceSetFromNumbers({}, empty), QUEL_OK);
    QuelHandle emptySet = 0;
    ASSERT_EQ(CreateSequenceSetHandleFromText("", 0, &emptySet), QUEL_OK);

    // The nested keys point into these arrays and into seenAndFlagged, so they must outlive the
    // cases that use them.
    const std::vector<ImapSearchCriterion> seenAndFlagged = {Key(QUEL_SEARCH_SEEN), Key(QUEL_SEARCH_FLAGGED)};
    const ImapSearchCriterion notGroup[] = {Group(seenAndFlagged)};
    const ImapSearchCriterion fromOrTo[] = {TextKey(QUEL_SEARCH_FROM, w(u"smith")), TextKey(QUEL_SEARCH_TO, w(u"jones"))};
    const ImapSearchCriterion badPair[] = {Key(QUEL_SEARCH_SEEN), Key(37)};

    struct SearchCase {
        const char* name;
        std::vector<ImapSearchCriterion> keys;
        const char* text;
    };
    // Text keys are always quoted. A text holding LF or CR LF becomes a literal, counted in bytes:
    // "two\nlines" is 9 and "a\r\nb" is 4. Dates and keywords go out bare, and sizes as signed
    // decimals, so -1 passes through. An empty group gives " ()" while no keys give nothing. One
    // refused key anywhere, even inside OR, refuses the whole search.
    const SearchCase cases[] = {
        {"flags and a UID set", {Key(QUEL_SEARCH_SEEN), SetKey(QUEL_SEARCH_UID, set)}, " SEEN UID 5:9"},
        {"every key without arguments",
         {Key(0), Key(1), Key(2), Key(3), Key(4), Key(5), Key(6), Key(7), Key(8), Key(9), Key(10), Key(11), Key(12),
          Key(13)},
         " ALL ANSWERED DELETED DRAFT FLAGGED NEW OLD RECENT SEEN UNANSWERED UNDELETED UNDRAFT UNFLAGGED UNSEEN"},
        {"message numbers", {SetKey(QUEL_SEARCH_SEQUENCE_SET, set)}, " 5:9"},
        {"dates as written",
         {TextKey(QUEL_SEARCH_BEFORE, w(u"1-Feb-1994")), TextKey(QUEL_SEARCH_ON, w(u"2-Feb-1994")),
          TextKey(QUEL_SEARCH_SINCE, w(u"3-Feb-1994")), TextKey(QUEL_SEARCH_SENTBEFORE, w(u"4-Feb-1994")),
          TextKey(QUEL_SEARCH_SENTON, w(u"5-Feb-1994")), TextKey(QUEL_SEARCH_SENTSINCE, w(u"6-Feb-1994"))},
         " BEFORE 1-Feb-1994 ON 2-Feb-1994 SINCE 3-Feb-1994 SENTBEFORE 4-Feb-1994 SENTON 5-Feb-1994 SENTSINCE "
         "6-Feb-1994"},
        {"a plain word is quoted", {TextKey(QUEL_SEARCH_SUBJECT, w(u"Noten"))}, " SUBJECT \"Noten\""},
        {"quotes and backslashes are escaped",
         {TextKey(QUEL_SEARCH_BODY, w(u"say \"a\\b\""))},
         " BODY \"say \\\"a\\\\b\\\"\""},
        {"a line feed makes a literal", {TextKey(QUEL_SEARCH_SUBJECT, w(u"two\nlines"))}, " SUBJECT {9}\r\ntwo\nlines"},
        {"a CR LF makes a literal", {TextKey(QUEL_SEARCH_TEXT, w(u"a\r\nb")), Key(QUEL_SEARCH_SEEN)},
         " TEXT {4}\r\na\r\nb SEEN"},
        {"every string key",
         {TextKey(QUEL_SEARCH_BCC, w(u"a")), TextKey(QUEL_SEARCH_CC, w(u"b")), TextKey(QUEL_SEARCH_TO, w(u"c")),
          TextKey(QUEL_SEARCH_FROM, w(u"d")), TextKey(QUEL_SEARCH_TEXT, w(u"e"))},
         " BCC \"a\" CC \"b\" TO \"c\" FROM \"d\" TEXT \"e\""},
        {"keywords are atoms",
         {TextKey(QUEL_SEARCH_KEYWORD, w(u"$Forwarded")), TextKey(QUEL_SEARCH_UNKEYWORD, w(u"Junk"))},
         " KEYWORD $Forwarded UNKEYWORD Junk"},
        {"a header with a value", {TextKey(QUEL_SEARCH_HEADER, w(u"X-Class"), w(u"Algebra 2"))},
         " HEADER \"X-Class\" \"Algebra 2\""},
        {"a header with an empty value", {TextKey(QUEL_SEARCH_HEADER, w(u"X-Class"), w(u""))},
         " HEADER \"X-Class\" \"\""},
        {"sizes", {SizeKey(QUEL_SEARCH_LARGER, 10000), SizeKey(QUEL_SEARCH_SMALLER, -1)}, " LARGER 10000 SMALLER -1"},
        {"NOT a group", {Nested(QUEL_SEARCH_NOT, notGroup)}, " NOT (SEEN FLAGGED)"},
        {"OR of two", {Nested(QUEL_SEARCH_OR, fromOrTo)}, " OR FROM \"smith\" TO \"jones\""},
        {"an empty group", {Group({})}, " ()"},
        {"no keys", {}, ""},
        // refusals
        {"a key type of 37", {Key(QUEL_SEARCH_SEEN), Key(37)}, kRefused},
        {"a subject that is not us-ascii", {TextKey(QUEL_SEARCH_SUBJECT, w(u"Pr\u00fcfung"))}, kRefused},
        {"an empty subject", {TextKey(QUEL_SEARCH_SUBJECT, w(u""))}, kRefused},
        {"a null subject", {TextKey(QUEL_SEARCH_SUBJECT, nullptr)}, kRefused},
        {"an empty date", {TextKey(QUEL_SEARCH_SINCE, w(u""))}, kRefused},
        {"a date with a line break", {TextKey(QUEL_SEARCH_SINCE, w(u"1-Feb-1994\r\n0002 LOGOUT"))}, kRefused},
        {"a keyword that is not an atom", {TextKey(QUEL_SEARCH_KEYWORD, w(u"two words"))}, kRefused},
        {"an empty header name", {TextKey(QUEL_SEARCH_HEADER, w(u""), w(u"x"))}, kRefused},
        {"a header without a value", {TextKey(QUEL_SEARCH_HEADER, w(u"X-Class"), nullptr)}, kRefused},
        {"an empty set", {SetKey(QUEL_SEARCH_UID, emptySet)}, kRefused},
        {"no set", {SetKey(QUEL_SEARCH_UID, empty)}, kRefused},
        {"NOT without its key", {Nested(QUEL_SEARCH_NOT, nullptr)}, kRefused},
        {"OR without its keys", {Nested(QUEL_SEARCH_OR, nullptr)}, kRefused},
        {"a refused key inside OR", {Nested(QUEL_SEARCH_OR, badPair)}, kRefused},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SearchText(c.keys), c.text);
    }

    // a group of keys it does not have
    ImapSearchCriterion missing = Key(QUEL_SEARCH_GROUP);
    // The count says 3, but argument2 holds no keys, so the group is refused.
    missing.argument1.count = 3;
    EXPECT_EQ(SearchText({missing}), kRefused);
    // other forms, and no record
    QuelImapSearchRecord raw{};
    raw.form = 0;
    std::string text;
    EXPECT_EQ(BuildSearchText(&raw, text), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(BuildSearchText(nullptr, text), QUEL_ERR_INVALID_ARGUMENT);
    // Neither refused call appended anything to the text.
    EXPECT_TRUE(text.empty());

    ReleaseSequenceSetHandle(set);
    ReleaseSequenceSetHandle(emptySet);
}

// A chain of NOT keys, `depth` deep, around SEEN.
std::vector<ImapSearchCriterion> NotChain(int depth)
{
    // The last entry is SEEN, and each earlier one is a NOT pointing at the next. Depth 2 gives
    // [NOT, NOT, SEEN], which builds " NOT NOT SEEN". The pointers lead into the vector's own
    // storage, so the chain must not be resized.
    std::vector<ImapSearchCriterion> chain(static_cast<std::size_t>(depth) + 1);
    chain[static_cast<std::size_t>(depth)] = Key(QUEL_SEARCH_SEEN);
    for (int i = depth - 1; i >= 0; --i)
        chain[static_cast<std::size_t>(i)] = Nested(QUEL_SEARCH_NOT, &chain[static_cast<std::size_t>(i) + 1]);
    return chain;
}

TEST(ImapRequestText, NestingIsLimited)
{
    std::string expected;
    for (int i = 0; i < kMaxSearchKeyDepth; ++i)
        expected += " NOT";
    expected += " SEEN";
    const std::vector<ImapSearchCriterion> deepest = NotChain(kMaxSearchKeyDepth);
    std::string text;
    // Exactly kMaxSearchKeyDepth NOT keys around SEEN are accepted.
    EXPECT_EQ(BuildSearchCriteriaText(1, deepest.data(), text), QUEL_OK);
    EXPECT_EQ(text, expected);

    // one more level, and a tree whose end is its own start
    const std::vector<ImapSearchCriterion> tooDeep = NotChain(kMaxSearchKeyDepth + 1);
    text.clear();
    EXPECT_EQ(BuildSearchCriteriaText(1, tooDeep.data(), text), QUEL_ERR_INVALID_ARGUMENT);
    ImapSearchCriterion loop = Key(QUEL_SEARCH_NOT);
    // A NOT that points at itself is refused like the chain that is one level too deep, and
    // nothing is appended.
    loop.argument1.keys = &loop;
    EXPECT_EQ(BuildSearchCriteriaText(1, &loop, text), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_TRUE(text.empty());
}

TEST(ImapRequestText, QuotedAndAsciiTexts)
{
    std::string out;
    // Quotes and backslashes get a backslash each, and the whole text is wrapped in quotes.
    EXPECT_TRUE(QuoteImapString("a \"b\" \\c", out));
    EXPECT_EQ(out, "\"a \\\"b\\\" \\\\c\"");
    for (const char* refused : {"a\rb", "a\nb", "caf\xc3\xa9"}) {
        std::string unchanged = "x";
        // A CR, an LF or a non-ASCII byte makes the call fail and leaves the output as it was.
        EXPECT_FALSE(QuoteImapString(refused, unchanged)) << refused;
        EXPECT_EQ(unchanged, "x");
    }
    EXPECT_TRUE(QuoteImapString("", out));
    // Only the last two characters are checked: the quoted empty text is appended after what out
    // already held.
    EXPECT_EQ(out.substr(out.size() - 2), "\"\"");

    struct AsciiCase {
        const char16_t* text;
        int flags;
        const char* result;  // null: refused
    };
    // IMAP_TEXT_MAY_BE_EMPTY allows an empty text but not a null one. IMAP_TEXT_ATOM refuses a
    // space and "(", while without it spaces pass. A refused text leaves the ">" alone.
    const AsciiCase cases[] = {
        {u"INBOX", 0, "INBOX"},
        {u"", 0, nullptr},
        {u"", IMAP_TEXT_MAY_BE_EMPTY, ""},
        {nullptr, IMAP_TEXT_MAY_BE_EMPTY, nullptr},
        {u"Pr\u00fcfung", 0, nullptr},
        {u"$Label1", IMAP_TEXT_ATOM, "$Label1"},
        {u"two words", IMAP_TEXT_ATOM, nullptr},
        {u"a(b", IMAP_TEXT_ATOM, nullptr},
        {u"two words", 0, "two words"},
    };
    for (const AsciiCase& c : cases) {
        std::string text = ">";
        const bool taken = AppendImapAsciiText(text, c.text, c.flags);
        EXPECT_EQ(taken, c.result != nullptr);
        EXPECT_EQ(text, c.result != nullptr ? std::string(">") + c.result : ">");
    }
}

} // namespace
