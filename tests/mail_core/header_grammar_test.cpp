// The RFC 822 header grammar: comments, words and phrases, addresses and groups (with the
// examples of RFC 5322 Appendix A), dates, ids, MIME-Version and parameter lists.
#include "mail/core/header_grammar.h"
#include "tests/mail_api/counted_allocations.h"
#include "tests/mail_api/thread_time.h"
#include "tests/mail_core/nested_groups.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// ---- primitives

TEST(HeaderGrammar, DeeplyNestedCommentsAreCountedNotRecursed)
{
    const std::size_t depth = 200000;
    const std::string text = std::string(depth, '(') + "x" + std::string(depth, ')') + " rest";
    EXPECT_STREQ(SkipCFWS(text.c_str()), "rest");

    std::string inner;
    const char* end = ParseComment(text.c_str(), inner, false);
    EXPECT_STREQ(end, " rest");
    EXPECT_EQ(inner, std::string(depth - 1, '(') + "x" + std::string(depth - 1, ')'));

    // unbalanced: the comment runs to the end of the text
    const std::string open = std::string(depth, '(') + "x)";
    EXPECT_EQ(*SkipCFWS(open.c_str()), '\0');
}

TEST(HeaderGrammar, Comments)
{
    struct Case {
        const char* text;
        bool collectBlanks;
        const char* collected;
        const char* rest;
    } cases[] = {
        {"(a (b) \\) c) x", false, "a (b) ) c", " x"},
        {"  (note) x", true, "  note", " x"},
        {"  (note) x", false, "note", " x"},
        {"  x", true, "", "  x"},       // blanks without a comment are not recognised
        {"(\\", false, "", ""},          // a backslash at the end reads nothing past it
        {"(open", false, "open", ""},    // unterminated: to the end
    };
    for (const Case& c : cases) {
        std::string collected;
        const char* rest = ParseComment(c.text, collected, c.collectBlanks);
        EXPECT_EQ(collected, c.collected) << c.text;
        EXPECT_STREQ(rest, c.rest) << c.text;
    }
    std::string both;
    EXPECT_STREQ(CollectComments("(a) (b)c", both, true), "c");
    EXPECT_EQ(both, "a b");
}

TEST(HeaderGrammar, AtomsWordsAndPhrases)
{
    std::string text;
    EXPECT_STREQ(ParseAtomRun("john.q.public@x", text, true, false, false), "@x");
    EXPECT_EQ(text, "john.q.public");
    text.clear();
    EXPECT_STREQ(ParseAtomRun("a..b", text, true, false, false), ".b");  // no second full stop
    EXPECT_EQ(text, "a.");
    text.clear();
    EXPECT_STREQ(ParseAtomRun(".a", text, true, false, false), ".a");  // no full stop opens a run
    EXPECT_EQ(text, "");
    EXPECT_STREQ(ParseAtomRun(" (c) ab\\ c (d) x", text, false, true, true), "x");
    EXPECT_EQ(text, "ab c");
    text.clear();
    EXPECT_STREQ(ParseAtomRun("a\nb", text, false, false, false), "\nb");  // control characters end atoms
    EXPECT_EQ(text, "a");

    text.clear();
    EXPECT_STREQ(ParseQuotedString(" (c) \"a \\\"b\\\\\" (d) x", text), "x");
    EXPECT_EQ(text, "a \"b\\");
    text.clear();
    EXPECT_STREQ(ParseQuotedString("\"open", text), "\"open");
    EXPECT_EQ(text, "");

    text.clear();
    EXPECT_STREQ(ParseWord("ab\\,c,", text), ",");
    EXPECT_EQ(text, "ab\\,c");  // an atom keeps its backslashes

    struct Case {
        const char* text;
        const char* phrase;
        const char* rest;
    } phrases[] = {
        {"John Q. Public <x>", "John Q. Public", " <x>"},
        {"\"Doe, John\" <x>", "Doe, John", " <x>"},
        {"Pete(A nice \\) chap) <x>", "PeteA nice ) chap ", "<x>"},
        {"Who? <x>", "Who?", " <x>"},
        {"<x>", "", "<x>"},
    };
    for (const auto& c : phrases) {
        std::string phrase;
        EXPECT_STREQ(ParsePhrase(c.text, phrase), c.rest) << c.text;
        EXPECT_EQ(phrase, c.phrase) << c.text;
    }
}

TEST(HeaderGrammar, TokensDigitsAndFieldWords)
{
    EXPECT_STREQ(ScanToken("text/plain"), "/plain");
    EXPECT_STREQ(ScanToken("7bit (x)"), " (x)");
    int value = -1;
    EXPECT_STREQ(ParseDigits("2023x", 4, value), "x");
    EXPECT_EQ(value, 2023);
    EXPECT_STREQ(ParseDigits("20231", 2, value), "231");  // stops after the count
    EXPECT_EQ(value, 20);
    value = -1;
    EXPECT_STREQ(ParseDigits("2x", 2, value), "2x");
    EXPECT_EQ(value, -1);

    std::uint32_t number = 7;
    const char digits[] = "4294967297 9";
    EXPECT_EQ(ParseDecimalDigits(digits, 10, &number), digits + 10);
    EXPECT_EQ(number, 1u);  // wraps modulo 2^32
    EXPECT_EQ(ParseDecimalDigits(digits, 3, &number), digits + 3);
    EXPECT_EQ(number, 429u);
}

TEST(HeaderGrammar, DecimalDigitsWithoutADigit)
{
    const char text[] = "x1";
    std::uint32_t number = 7;
    EXPECT_EQ(ParseDecimalDigits(text, 2, &number), text);
    EXPECT_EQ(number, 0u);
}

TEST(HeaderGrammar, ScannersStayWithinTheText)
{
    // random texts of the grammar's own characters, each in a heap block that ends with its
    // terminator, so that a read past it is caught
    std::mt19937 random(11);
    const char alphabet[] = "()<>[]:;@\\,.\" \t=?/aZ09-_*&";
    for (int round = 0; round < 20000; ++round) {
        const std::size_t length = random() % 24;
        std::unique_ptr<char[]> text(new char[length + 1]);
        for (std::size_t i = 0; i < length; ++i)
            text[i] = alphabet[random() % (sizeof alphabet - 1)];
        text[length] = '\0';
        QLAddressLists lists;
        IsAddressList(text.get(), lists);
        ReadAddressField(text.get(), lists);
        IsMailboxList(text.get(), lists);
        IsMailbox(text.get(), lists);
        IsValidAddrSpec(text.get());
        QLDateTimeFields fields;
        ParseDateTimeFields(text.get(), fields);
        std::tm local;
        ParseReceivedDate(text.get(), local);
        std::string value;
        QLParameterMap parameters;
        ParseContentTypeValue(text.get(), value, parameters);
        ParseValueWithParameters(text.get(), value, parameters);
        ParseAngleBracketId(text.get(), value, true);
        std::string phrase;
        const char* end = ParsePhrase(text.get(), phrase);
        ASSERT_TRUE(end >= text.get() && end <= text.get() + length);
        std::uint32_t number;
        ParseDecimalDigits(text.get(), length, &number);
    }
}

// ---- addresses

struct Expected {
    std::vector<std::string> names;
    std::vector<std::string> addresses;
};

void ExpectLists(const QLAddressLists& lists, const Expected& expected, const std::string& text)
{
    EXPECT_EQ(lists.names, expected.names) << text;
    EXPECT_EQ(lists.addresses, expected.addresses) << text;
}

TEST(HeaderGrammar, AddrSpecs)
{
    struct Case {
        const char* text;
        const char* address;
        const char* comments;
        const char* rest;
    } cases[] = {
        {"jdoe@machine.example", "jdoe@machine.example", "", ""},
        // a quoted local part stays quoted, escapes and all
        {" (c) \"john doe\"@x.test (d) >", "\"john doe\"@x.test", "c d", ">"},
        {"\"a\\\"b>, <c\"@x.test", "\"a\\\"b>, <c\"@x.test", "", ""},
        {"pete(his account)@silly.test(his host)>", "pete@silly.test", "his account his host", ">"},
        {"c@(Chris's host.)public.example,", "c@public.example", "Chris's host.", ","},
        {"a@[192.0.2.1]", "a@[192.0.2.1]", "", ""},
        {"postmaster", "postmaster", "", "postmaster"},  // a bare local part is not consumed
        {"a@", "a", "", "a@"},                            // nor is one without a domain
        // full stops anywhere in a local part, as some carriers hand addresses out
        {"taro..yamada@docomo.ne.jp,", "taro..yamada@docomo.ne.jp", "", ","},
        {".taro.@docomo.ne.jp>", ".taro.@docomo.ne.jp", "", ">"},
        {"a@x..org", "a@x.", "", ".org"},  // but not in a domain
    };
    for (const Case& c : cases) {
        std::string address, comments;
        EXPECT_STREQ(ParseAddrSpec(c.text, address, comments), c.rest) << c.text;
        EXPECT_EQ(address, c.address) << c.text;
        EXPECT_EQ(comments, c.comments) << c.text;
    }
}

TEST(HeaderGrammar, ValidAddrSpecs)
{
    struct Case {
        const char* text;
        bool addrSpec;     // IsValidAddrSpec
        bool mailAddress;  // IsValidMailAddress: with a domain
    } cases[] = {
        {"a@b", true, true},
        {"john.q.public@example.com", true, true},
        {"a+tag@sub.example.org", true, true},
        {"a@[192.0.2.1]", true, true},
        {"a@[x>NOTIFY=NEVER]", true, true},  // dtext; no SMTP path though
        {"\"john smith\"@school.example", true, true},
        {"\"a\\\"b\\\\c\"@x.test", true, true},
        {"\"evil@attacker.example>, <bob\"@school.example", true, true},
        {"\"\"@x.test", true, true},
        // a local part alone names a mailbox of the server itself, but is no mail address
        {"postmaster", true, false},
        {"\"a@b\"", true, false},
        {"", false, false},
        {"a@", false, false},
        {"@b", false, false},
        {"a b@c", false, false},
        {"a@b (c)", false, false},
        {" a@b", false, false},
        {"a@b ", false, false},
        {".a@b", false, false},
        {"a.@b", false, false},
        {"a..b@c", false, false},
        {"a@b..c", false, false},
        {"a\nb@c", false, false},
        {"a@b\r\nBcc: x@y", false, false},
        {"<a@b>", false, false},
        {"a@b,c@d", false, false},
        {"a@b@c", false, false},
        {"\"a\nb\"@c", false, false},
        {"\"a\"b@c", false, false},
        {"\"open@c", false, false},
        {"\"a\\\"@c", false, false},
        {"a@[a\r\nBcc: evil@x.test]", false, false},
        {"a@[x> NOTIFY=NEVER ORCPT=rfc822;b@c]", false, false},
        {"a@[a\\]b]", false, false},
        {"a@[open", false, false},
        {"\xc3\xa9@x.test", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidAddrSpec(c.text), c.addrSpec) << c.text;
        EXPECT_EQ(IsValidMailAddress(c.text), c.mailAddress) << c.text;
    }
    EXPECT_FALSE(IsValidAddrSpec(nullptr));
    EXPECT_FALSE(IsValidMailAddress(nullptr));

    std::string local, domain;
    bool quoted = false;
    ASSERT_TRUE(ParseStrictAddrSpec("\"a\\\"b c\"@[192.0.2.1]", local, quoted, domain));
    EXPECT_EQ(local, "a\"b c");
    EXPECT_TRUE(quoted);
    EXPECT_EQ(domain, "[192.0.2.1]");
}

TEST(HeaderGrammar, MessageIdsAndBoundaries)
{
    for (const char* valid : {"photo@example.test", "part1.06090408.01060107@example.com", "a@[192.0.2.1]",
                              "x!#$%&'*+-/=?^_`{|}~@y"})
        EXPECT_TRUE(IsValidMessageId(valid)) << valid;
    for (const char* invalid : {"", "photo", "@x", "x@", "x>\nBcc: hidden@evil.test\n\nbody@x", "x@y>", "<x@y>",
                                "x y@z", "x@y z", "\"x\"@y", "x@y@z", "x@[a]b", "x..y@z", "x@y\r"})
        EXPECT_FALSE(IsValidMessageId(invalid)) << invalid;
    EXPECT_FALSE(IsValidMessageId(nullptr));

    const std::vector<std::string> boundaries = {"b1", "=_net_velmor_0123", "=?x?q?y?=", "a'()+_,-./:=? z",
                                                 std::string(70, 'b')};
    for (const std::string& valid : boundaries)
        EXPECT_TRUE(IsValidBoundary(valid)) << valid;
    const std::vector<std::string> refused = {"", "ends in a space ", "b o\"und", "back\\slash", "line\nfeed",
                                              "semi;colon", std::string(71, 'b')};
    for (const std::string& invalid : refused)
        EXPECT_FALSE(IsValidBoundary(invalid)) << invalid;
}

TEST(HeaderGrammar, MailboxesOfRfc5322AppendixA)
{
    struct Case {
        const char* text;
        bool (*parse)(const char*, QLAddressLists&);
        bool parses;
        Expected expected;
    } cases[] = {
        // A.1.1
        {"John Doe <jdoe@machine.example>", IsMailboxList, true, {{"John Doe"}, {"jdoe@machine.example"}}},
        {"Mary Smith <mary@example.net>", IsAddressList, true, {{"Mary Smith"}, {"mary@example.net"}}},
        // A.1.2
        {"\"Joe Q. Public\" <john.q.public@example.com>", IsMailbox, true,
         {{"Joe Q. Public"}, {"john.q.public@example.com"}}},
        {"Mary Smith <mary@x.test>, jdoe@example.org, Who? <one@y.test>", IsAddressList, true,
         {{"Mary Smith", "", "Who?"}, {"mary@x.test", "jdoe@example.org", "one@y.test"}}},
        {"<boss@nil.test>, \"Giant; \\\"Big\\\" Box\" <sysservices@example.net>", IsAddressList, true,
         {{"", "Giant; \"Big\" Box"}, {"boss@nil.test", "sysservices@example.net"}}},
        // A.1.3
        {"A Group:Ed Jones <c@a.test>,joe@where.test,John <jdoe@one.test>;", IsAddressList, true,
         {{"Ed Jones", "", "John"}, {"c@a.test", "joe@where.test", "jdoe@one.test"}}},
        {"Undisclosed recipients:;", IsAddressList, true, {{}, {}}},
        // A.5, unfolded
        {"Pete(A nice \\) chap) <pete(his account)@silly.test(his host)>", IsMailboxList, true,
         {{"PeteA nice ) chap"}, {"pete@silly.test"}}},
        {"A Group(Some people) :Chris Jones <c@(Chris's host.)public.example>, joe@example.org, "
         "John <jdoe@one.test> (my dear friend); (the end of the group)",
         IsAddressList, true,
         {{"Chris Jones", "", "John"}, {"c@public.example", "joe@example.org", "jdoe@one.test"}}},
        {"(Empty list)(start)Hidden recipients  :(nobody(that I know))  ;", IsAddressList, true, {{}, {}}},
    };
    for (const Case& c : cases) {
        QLAddressLists lists;
        EXPECT_EQ(c.parse(c.text, lists), c.parses) << c.text;
        ExpectLists(lists, c.expected, c.text);
    }
}

TEST(HeaderGrammar, MailboxForms)
{
    struct Case {
        const char* text;
        Expected expected;
    } cases[] = {
        // a comment after the display name is collected into it
        {"John Doe (work) <jd@x.test>", {{"John Doe work"}, {"jd@x.test"}}},
        // a bare address followed by a comment takes the comment as its display name
        {"jd@x.test (John Doe)", {{"John Doe"}, {"jd@x.test"}}},
        {"\"quoted\"@x.test", {{""}, {"\"quoted\"@x.test"}}},
        {"\"evil@attacker.example>, <bob\"@school.example",
         {{""}, {"\"evil@attacker.example>, <bob\"@school.example"}}},
        {"=?utf-8?q?J=C3=B6rg?= <j@x.test>", {{"=?utf-8?q?J=C3=B6rg?="}, {"j@x.test"}}},
        {"a@x.test; b@x.test,, c@x.test,", {{"", "", ""}, {"a@x.test", "b@x.test", "c@x.test"}}},
    };
    for (const Case& c : cases) {
        QLAddressLists lists;
        EXPECT_TRUE(IsMailboxList(c.text, lists)) << c.text;
        ExpectLists(lists, c.expected, c.text);
    }
}

// A received field's list in which one entry is odd: the strict reading refuses the text as
// no list, and the field's reading keeps the odd entry as written (or leaves out one with a
// line break) and reads every other entry as the grammar says. Full stops anywhere in a local
// part are the grammar's own.
TEST(HeaderGrammar, OneOddEntryOfAReceivedFieldCostsOnlyItself)
{
    struct Case {
        const char* text;
        Expected expected;
    } cases[] = {
        {"Anna <a@x.org>, taro..yamada@docomo.ne.jp, Ben <b@x.org>, Taro <.taro.@docomo.ne.jp>",
         {{"Anna", "", "Ben", "Taro"},
          {"a@x.org", "taro..yamada@docomo.ne.jp", "b@x.org", ".taro.@docomo.ne.jp"}}},
        {"ben@x.org <ben@x.org>, c@x.org", {{"ben@x.org", ""}, {"ben@x.org", "c@x.org"}}},
        {"a@x.org, a@b@c.org, b@x.org (note)", {{"", "", "note"}, {"a@x.org", "a@b@c.org", "b@x.org"}}},
        {"Team: a@x.org, a b@x.org, b@x.org;, c@x.org",
         {{"", "", "", ""}, {"a@x.org", "a b@x.org", "b@x.org", "c@x.org"}}},
        {"a@x.org, <unclosed, b@x.org", {{"", "", ""}, {"a@x.org", "<unclosed", "b@x.org"}}},
        {"Ann <a@x.org> extra, b@x.org", {{"", ""}, {"Ann <a@x.org> extra", "b@x.org"}}},
        {"<a@x.org> <b@x.org>, c@x.org", {{"", ""}, {"<a@x.org> <b@x.org>", "c@x.org"}}},
        {"Dr. J. Smith, M.D. <j@x.org>", {{"", "M.D."}, {"Dr. J. Smith", "j@x.org"}}},
        {"a@x.org, \"open, b@x.org", {{"", ""}, {"a@x.org", "\"open, b@x.org"}}},
        {"a@x.org\r\nBcc: evil@y.org, c@x.org", {{""}, {"c@x.org"}}},
        {"a@x.org;b@x.org ; ;c@x.org", {{"", "", ""}, {"a@x.org", "b@x.org", "c@x.org"}}},
        {"Class:", {{}, {}}},
    };
    for (const Case& c : cases) {
        QLAddressLists strict, lists;
        EXPECT_EQ(IsAddressList(c.text, strict), &c == cases) << c.text;
        ReadAddressField(c.text, lists);
        ExpectLists(lists, c.expected, c.text);
    }
    // a list the grammar takes whole reads alike either way
    for (const char* text : {"Mary Smith <mary@x.test>, jdoe@example.org, Who? <one@y.test>",
                             "A Group:Ed Jones <c@a.test>,joe@where.test,John <jdoe@one.test>;",
                             "Pete(A nice \\) chap) <pete(his account)@silly.test(his host)>", ""}) {
        QLAddressLists strict, lists;
        EXPECT_TRUE(IsAddressList(text, strict)) << text;
        ReadAddressField(text, lists);
        EXPECT_EQ(lists.names, strict.names) << text;
        EXPECT_EQ(lists.addresses, strict.addresses) << text;
    }
}

// In a received field a group ends at its own ";", where the next entry begins with or
// without a "," (a group among a group's members is read as one), and an entry whose angle
// address is well formed is that address, whatever its display text holds. An entry that
// holds a control character and no such address can be no address: it is left out of the
// entries and listed, as written, among the left-out ones.
TEST(HeaderGrammar, GroupsAndControlCharactersCostNoOtherEntry)
{
    struct Case {
        const char* text;
        Expected expected;
        std::vector<std::string> leftOut;
    } cases[] = {
        {"Bob\x01 <bob@school.example>, c@school.example",
         {{"Bob\x01", ""}, {"bob@school.example", "c@school.example"}},
         {}},
        {"\x7f" "Ann\x1b Lee <a@x.org>", {{"\x7f" "Ann\x1b Lee"}, {"a@x.org"}}, {}},
        {"Team: Bob\x01 <b@x.org>; c@x.org", {{"Bob\x01", ""}, {"b@x.org", "c@x.org"}}, {}},
        {"Bob\x01 <>, c@x.org", {{"Bob\x01", ""}, {"", "c@x.org"}}, {}},
        {"bo\x01" "b@school.example, c@x.org", {{""}, {"c@x.org"}}, {"bo\x01" "b@school.example"}},
        {"Bob\x01 <bo\x01" "b@x.org>, c@x.org", {{""}, {"c@x.org"}}, {"Bob\x01 <bo\x01" "b@x.org>"}},
        {"Bob\x01 <\"b\x01\"@x.org>, c@x.org", {{""}, {"c@x.org"}}, {"Bob\x01 <\"b\x01\"@x.org>"}},
        {"Bob <b@x.org>\x01 , c@x.org", {{""}, {"c@x.org"}}, {"Bob <b@x.org>\x01"}},
        {"a@x.org\r\nBcc: evil@y.org, c@x.org", {{""}, {"c@x.org"}}, {"a@x.org\r\nBcc: evil@y.org"}},
        {"Team: a@x.org, b@x.org; c@x.org", {{"", "", ""}, {"a@x.org", "b@x.org", "c@x.org"}}, {}},
        {"Team: a@x.org;c@x.org", {{"", ""}, {"a@x.org", "c@x.org"}}, {}},
        {"Team: a@x.org; Bob <c@x.org>", {{"", "Bob"}, {"a@x.org", "c@x.org"}}, {}},
        {"Team: a@x.org; Other: d@x.org; c@x.org", {{"", "", ""}, {"a@x.org", "d@x.org", "c@x.org"}}, {}},
        {"Team: a@x.org; Bob\x01 <b@x.org>", {{"", "Bob\x01"}, {"a@x.org", "b@x.org"}}, {}},
        {"Team: a@x.org; b c@x.org", {{"", ""}, {"a@x.org", "b c@x.org"}}, {}},
        {"Team:; c@x.org", {{""}, {"c@x.org"}}, {}},
        {"Team: (none) ; c@x.org", {{""}, {"c@x.org"}}, {}},
        {"Team: a@x.org;, c@x.org", {{"", ""}, {"a@x.org", "c@x.org"}}, {}},
        {"A: B: c@x.org; d@x.org", {{"", ""}, {"c@x.org", "d@x.org"}}, {}},
        {"A: B: c@x.org, e@x.org; d@x.org; f@x.org",
         {{"", "", "", ""}, {"c@x.org", "e@x.org", "d@x.org", "f@x.org"}},
         {}},
    };
    for (const Case& c : cases) {
        QLAddressLists lists;
        ReadAddressField(c.text, lists);
        ExpectLists(lists, c.expected, c.text);
        EXPECT_EQ(lists.leftOut, c.leftOut) << c.text;
    }
}

// However deep a sender nests groups in a received field, and however many he leaves open, the
// field is read whole without a call for each group, so nothing in it sets the depth of the
// stack, and in work that follows its length: each shape is read at a size and at twice that
// size, which may cost about twice the bytes allocated, and never more than a few dozen bytes
// for each byte of the field.
TEST(HeaderGrammar, GroupsNestedOrLeftOpenAnyNumberDeepAreReadAsFlatAsTheyAre)
{
    struct Shape {
        const char* repeated;          // written `count` times
        const char* middle;            // then this
        const char* closing;           // then this `count` times
        const char* end;               // then this
        std::size_t count;
        const char* eachAddress;       // read once for each repetition, or null
        std::vector<std::string> last;  // read after those
    } shapes[] = {
        {"a:", "", "", "", 30000, nullptr, {}},
        {"a:b@c.org,", "", "", "", 12000, "b@c.org", {}},
        {"a:", "b@c.org", ";", ", d@e.org", 30000, nullptr, {"b@c.org", "d@e.org"}},
        {"Team (c) :Ann <a@x.org>; B: ", "", "", "c@x.org", 12000, "a@x.org", {"c@x.org"}},
        {"a:", "b@c.org", ";", "", 30000, nullptr, {"b@c.org"}},
    };
    for (const Shape& shape : shapes) {
        std::size_t cost[2] = {0, 0};
        for (const std::size_t times : {std::size_t(1), std::size_t(2)}) {
            const std::size_t count = shape.count * times;
            const std::string text = NestedGroups(shape.repeated, shape.middle, shape.closing, count) + shape.end;
            SCOPED_TRACE(std::string(shape.repeated) + " x " + std::to_string(count));

            Expected expected;
            if (shape.eachAddress != nullptr)
                expected.addresses.assign(count, shape.eachAddress);
            expected.addresses.insert(expected.addresses.end(), shape.last.begin(), shape.last.end());
            expected.names.assign(expected.addresses.size(), "");
            if (std::string(shape.repeated).find("Ann") != std::string::npos)
                for (std::size_t i = 0; i < count; ++i)
                    expected.names[i] = "Ann";

            QLAddressLists lists;
            const std::size_t before = CountedAllocations::Allocated();
            ReadAddressField(text.c_str(), lists);
            cost[times - 1] = CountedAllocations::Allocated() - before;
            EXPECT_LE(cost[times - 1], 64 * text.size());
            ExpectLists(lists, expected, text.substr(0, 60));
            EXPECT_TRUE(lists.leftOut.empty());

            // the grammar's own list takes no group among a group's members
            QLAddressLists strict;
            EXPECT_EQ(IsAddressList(text.c_str(), strict), false);
        }
        EXPECT_LE(cost[1], 3 * cost[0] + 4096) << shape.repeated;
    }
}

// A domain literal of a received field ends at its own "]", which may lie entries on: "\"
// quotes within it, and a "," or ";" in it is its own. A mailbox around it counts when the
// entry ends after it (blanks and comments may follow it, reaching on as far); else the entry
// is kept as written, and so is one whose literal is left open.
TEST(HeaderGrammar, DomainLiteralsOfAReceivedFieldEndAtTheirOwnBracket)
{
    struct Case {
        const char* text;
        Expected expected;
    } cases[] = {
        {"a@[x, b@y.org", {{"", ""}, {"a@[x", "b@y.org"}}},
        {"Ann <a@[x, b@y.org", {{"", ""}, {"Ann <a@[x", "b@y.org"}}},
        {"x <a@[y, b>, c@y.org", {{"", "", ""}, {"x <a@[y", "b>", "c@y.org"}}},
        {"a@[1,2], b@y.org", {{"", ""}, {"a@[1,2]", "b@y.org"}}},
        {"Ann <a@[1;2]>, b@y.org", {{"Ann", ""}, {"a@[1;2]", "b@y.org"}}},
        {"a@[x, b@y.org]", {{""}, {"a@[x, b@y.org]"}}},
        {"Ann <a@[x, Bob <b@y.org>, c@y.org]>", {{"Ann"}, {"a@[x, Bob <b@y.org>, c@y.org]"}}},
        {"a@[x, b@[y, c@y.org] junk, d@y.org", {{"", "", "", ""}, {"a@[x", "b@[y", "c@y.org] junk", "d@y.org"}}},
        {"a@[x\\], b@y.org], c@y.org", {{"", ""}, {"a@[x\\], b@y.org]", "c@y.org"}}},
        {"a@[x\\\\], b@y.org", {{"", ""}, {"a@[x\\\\]", "b@y.org"}}},
        {"Ann <a@[x\\]>, b@y.org", {{"", ""}, {"Ann <a@[x\\]>", "b@y.org"}}},
        {"a@[1,2] (home), b@y.org", {{"home", ""}, {"a@[1,2]", "b@y.org"}}},
        {"a@[\"](x\", b@y.org), c@y.org", {{"x\", b@y.org", ""}, {"a@[\"]", "c@y.org"}}},
        {"<a@[\"]> (x\", y), b@y.org", {{"", ""}, {"a@[\"]", "b@y.org"}}},
        {"<a@[\"](x\", b@y.org", {{"", ""}, {"<a@[\"](x\"", "b@y.org"}}},
    };
    for (const Case& c : cases) {
        QLAddressLists lists;
        ReadAddressField(c.text, lists);
        ExpectLists(lists, c.expected, c.text);
        EXPECT_TRUE(lists.leftOut.empty()) << c.text;
    }
}

// However many entries of a received field reach one domain literal left open, or one that
// closes entries on, and however far the comments after its "]" reach, the field is read in
// time that follows its length: each shape at a size and at four times that size, read as
// the grammar reads it, costs the reading thread no more than ten times what a field of
// plain addresses as long costs, give or take a tick of its clock (reading each entry to the
// far end again cost some hundreds of times as much at the larger size).
TEST(HeaderGrammar, DomainLiteralsLeftOpenOrClosedFarOnCostAFieldItsLength)
{
    struct Shape {
        const char* repeated;            // written `count` times
        const char* middle;              // then this
        const char* closing;             // then this `count` times
        const char* end;                 // then this
        std::size_t count;
        std::vector<std::string> each;  // the addresses read for each repetition
        // what follows the repetitions is read as one more address
    } shapes[] = {
        {"a@[x, ", "", "", "", 15000, {"a@[x"}},
        {"Ann <a@[x, ", "", "", "", 10000, {"Ann <a@[x"}},
        {"a@[x, b@y.org, ", "", "", "", 8000, {"a@[x", "b@y.org"}},
        {"a@[x, ", "]", "", " junk", 15000, {"a@[x"}},
        {"a@[x, ", "]", " (c)", " junk", 6000, {"a@[x"}},
        {"a@[x, ", "]", " ", "junk", 10000, {"a@[x"}},
        {"<a@[\"](x\", ", "", "", "", 4000, {"<a@[\"](x\""}},
        {"a@[\"](x\", ", "", ")", " junk", 4000, {"a@[\"](x\""}},
        {"<a@[\"]> (x\", ", "", ")", "junk", 4000, {"<a@[\"]> (x\""}},
    };
    for (const Shape& shape : shapes) {
        for (const std::size_t times : {std::size_t(1), std::size_t(4)}) {
            const std::size_t count = shape.count * times;
            const std::string text = NestedGroups(shape.repeated, shape.middle, shape.closing, count) + shape.end;
            SCOPED_TRACE(std::string(shape.repeated) + shape.middle + shape.closing + " x " + std::to_string(count));

            Expected expected;
            for (std::size_t i = 0; i < count; ++i)
                expected.addresses.insert(expected.addresses.end(), shape.each.begin(), shape.each.end());
            const std::string rest = text.substr(count * std::strlen(shape.repeated));
            if (!rest.empty())
                expected.addresses.push_back(rest);
            expected.names.assign(expected.addresses.size(), "");
            QLAddressLists lists;
            const double spent = LeastThreadSeconds(times == 1 ? 1 : 2, [&] {
                lists = QLAddressLists();
                ReadAddressField(text.c_str(), lists);
            });
            ExpectLists(lists, expected, text.substr(0, 60));
            EXPECT_TRUE(lists.leftOut.empty());
            if (times == 1)
                continue;

            std::string plain;
            while (plain.size() < text.size())
                plain += "b@y.org, ";
            const double plainSpent = LeastThreadSeconds(2, [&] {
                QLAddressLists entries;
                ReadAddressField(plain.c_str(), entries);
            });
            EXPECT_LE(spent, 10 * (plainSpent + kThreadTimeGrain)) << plainSpent << " s for plain addresses";
        }
    }
}

TEST(HeaderGrammar, GroupsAndMalformedLists)
{
    QLAddressLists lists;
    EXPECT_TRUE(IsAddressList("Team: a@x.test, B <b@x.test>;, c@x.test", lists));
    ExpectLists(lists, {{"", "B", ""}, {"a@x.test", "b@x.test", "c@x.test"}}, "group");

    // groups are address lists only
    lists = QLAddressLists();
    EXPECT_FALSE(IsMailboxList("Team: a@x.test;", lists));

    struct Case {
        const char* text;
        bool (*parse)(const char*, QLAddressLists&);
    } malformed[] = {
        {"Team: a@x.test, b@x.test", IsAddressList},  // no ";"
        {"Team: a@x.test; b@x.test", IsAddressList},  // no "," after the group
        {"A: B: a@x.test;;", IsAddressList},          // a group among a group's members
        {"John", IsMailboxList},                      // a bare word
        {"John Doe <jd@x.test", IsMailbox},           // unterminated angle address
        {"<jd@x.test> trailing", IsMailbox},
        {"Doe, John <jd@x.test>", IsMailboxList},
        {"a@x.test b@x.test", IsAddressList},
        {"\"open <jd@x.test>", IsMailbox},
        {"a@x.test, b@x.test", IsMailbox},  // one mailbox only
    };
    for (const Case& c : malformed) {
        QLAddressLists ignored;
        EXPECT_FALSE(c.parse(c.text, ignored)) << c.text;
    }
}

// ---- dates

QLDateTimeFields Fields(int year, int month, int day, int hour, int minute, int second, int zone)
{
    return QLDateTimeFields{year, month, day, hour, minute, second, zone};
}

void ExpectFields(const char* text, const QLDateTimeFields& expected)
{
    QLDateTimeFields fields;
    ASSERT_TRUE(ParseDateTimeFields(text, fields)) << text;
    EXPECT_EQ(fields.year, expected.year) << text;
    EXPECT_EQ(fields.month, expected.month) << text;
    EXPECT_EQ(fields.day, expected.day) << text;
    EXPECT_EQ(fields.hour, expected.hour) << text;
    EXPECT_EQ(fields.minute, expected.minute) << text;
    EXPECT_EQ(fields.second, expected.second) << text;
    EXPECT_EQ(fields.zoneMinutes, expected.zoneMinutes) << text;
}

TEST(HeaderGrammar, DatesOfRfc5322AppendixA)
{
    ExpectFields("Fri, 21 Nov 1997 09:55:06 -0600", Fields(1997, 10, 21, 9, 55, 6, -360));
    ExpectFields("Tue, 1 Jul 2003 10:52:37 +0200", Fields(2003, 6, 1, 10, 52, 37, 120));
    ExpectFields("Thu, 13 Feb 1969 23:32:54 -0330", Fields(1969, 1, 13, 23, 32, 54, -210));
    // A.5, unfolded
    ExpectFields("Thu,      13        Feb          1969      23:32               -0330 (Newfoundland Time)",
                 Fields(1969, 1, 13, 23, 32, 0, -210));
    // A.6.2 and A.6.3
    ExpectFields("21 Nov 97 09:55:06 GMT", Fields(1997, 10, 21, 9, 55, 6, 0));
    ExpectFields("Fri, 21 Nov 1997 09(comment):   55  :  06 -0600", Fields(1997, 10, 21, 9, 55, 6, -360));
}

TEST(HeaderGrammar, DateForms)
{
    // a zone keeps its minutes
    ExpectFields("Mon, 2 Jan 2006 15:04:05 +0530", Fields(2006, 0, 2, 15, 4, 5, 330));
    ExpectFields("2 Jan 2006 15:04:05 -0430", Fields(2006, 0, 2, 15, 4, 5, -270));
    ExpectFields("2 Jan 49 15:04 UT", Fields(2049, 0, 2, 15, 4, 0, 0));
    ExpectFields("2 Jan 50 15:04 PDT", Fields(1950, 0, 2, 15, 4, 0, -420));
    ExpectFields("2 Jan 106 15:04 EST", Fields(2006, 0, 2, 15, 4, 0, -300));
    ExpectFields("2Jan2006 15:04 cdt", Fields(2006, 0, 2, 15, 4, 0, -300));
    ExpectFields("2 jan 2006 15:04 UTC", Fields(2006, 0, 2, 15, 4, 0, 0));       // "UT" on its own length
    ExpectFields("2 Jan 2006 15:04 ESTERN", Fields(2006, 0, 2, 15, 4, 0, -300));
    ExpectFields("2 Jan 2006 15:04 XYZ", Fields(2006, 0, 2, 15, 4, 0, 0));       // an unknown name is UTC
    ExpectFields("sun, 02 Jan 2006 15:04:05 z", Fields(2006, 0, 2, 15, 4, 5, 0));

    const char* malformed[] = {
        "Mon 2 Jan 2006 15:04 GMT",   // a day name needs its comma
        "2 Jan 2006 5:04 GMT",        // a one-digit hour
        "2 Jan 2006 15:04",           // no zone
        "2 Jan 2006 15:04 +05",       // a numeric zone of four digits only
        "2 Jan 2006 15 GMT",          // no minutes
        "2 Jan 2006 15:04: GMT",      // seconds announced but missing
        "2 Foo 2006 15:04 GMT",
        "Jan 2 2006 15:04 GMT",
        "2 Jan 6 15:04 GMT",
        "",
    };
    for (const char* text : malformed) {
        QLDateTimeFields fields;
        EXPECT_FALSE(ParseDateTimeFields(text, fields)) << text;
    }
}

TEST(HeaderGrammar, UtcSecondsOfDates)
{
    struct Case {
        const char* text;
        std::int64_t seconds;
    } cases[] = {
        {"Thu, 1 Jan 1970 00:00:00 +0000", 0},
        {"Thu, 1 Jan 1970 05:30:00 +0530", 0},
        {"Wed, 31 Dec 1969 20:30:00 -0330", 0},
        {"Tue, 1 Jul 2003 10:52:37 +0200", 1057049557},
        {"Thu, 13 Feb 1969 23:32:54 -0330", -27723426},
        {"Tue, 29 Feb 2000 12:00:00 GMT", 951825600},
    };
    for (const Case& c : cases) {
        QLDateTimeFields fields;
        ASSERT_TRUE(ParseDateTimeFields(c.text, fields)) << c.text;
        EXPECT_EQ(DateTimeToUtcSeconds(fields), c.seconds) << c.text;
    }
}

#ifndef _WIN32
// Runs with the C runtime's zone set to a rule, then puts the old one back.
class ZoneRule {
public:
    explicit ZoneRule(const char* rule)
    {
        const char* old = std::getenv("TZ");
        hadOld_ = old != nullptr;
        if (hadOld_)
            old_ = old;
        setenv("TZ", rule, 1);
        tzset();
    }
    ~ZoneRule()
    {
        if (hadOld_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool hadOld_;
    std::string old_;
};

TEST(HeaderGrammar, LocalTimeUsesTheOffsetInForceAtTheDate)
{
    // New York's rules, written out so that no zone database is needed
    ZoneRule rule("EST5EDT,M3.2.0,M11.1.0");
    struct Case {
        const char* text;
        int year, month, day, hour, minute, isdst, wday, yday;
    } cases[] = {
        {"Sat, 1 Jul 2023 12:00:00 +0000", 2023, 6, 1, 8, 0, 1, 6, 181},
        {"Sun, 1 Jan 2023 12:00:00 +0000", 2023, 0, 1, 7, 0, 0, 0, 0},
        {"Sat, 1 Jul 2023 12:00:00 +0530", 2023, 6, 1, 2, 30, 1, 6, 181},
        // before 1970 the runtime still knows the rule here
        {"Thu, 13 Feb 1969 23:32:54 -0330", 1969, 1, 13, 22, 2, 0, 4, 43},
    };
    for (const Case& c : cases) {
        std::tm local;
        ASSERT_TRUE(ParseDateTime(c.text, local)) << c.text;
        EXPECT_EQ(local.tm_year + 1900, c.year) << c.text;
        EXPECT_EQ(local.tm_mon, c.month) << c.text;
        EXPECT_EQ(local.tm_mday, c.day) << c.text;
        EXPECT_EQ(local.tm_hour, c.hour) << c.text;
        EXPECT_EQ(local.tm_min, c.minute) << c.text;
        EXPECT_EQ(local.tm_isdst, c.isdst) << c.text;
        EXPECT_EQ(local.tm_wday, c.wday) << c.text;
        EXPECT_EQ(local.tm_yday, c.yday) << c.text;
    }
}
#else
TEST(HeaderGrammar, LocalTimeAgreesWithTheSystemZone)
{
    // The system's own conversion of the same instants, summer and winter.
    for (const char* text : {"Tue, 1 Jul 2003 10:52:37 +0200", "Sat, 1 Feb 2003 10:52:37 -0530"}) {
        QLDateTimeFields fields;
        ASSERT_TRUE(ParseDateTimeFields(text, fields));
        const std::int64_t seconds = DateTimeToUtcSeconds(fields);
        ULARGE_INTEGER ticks;
        ticks.QuadPart = static_cast<ULONGLONG>(seconds + 11644473600LL) * 10000000ULL;
        FILETIME utcFile = {ticks.LowPart, ticks.HighPart};
        SYSTEMTIME utc, expected;
        ASSERT_TRUE(FileTimeToSystemTime(&utcFile, &utc));
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &expected));
        std::tm local;
        ASSERT_TRUE(ParseDateTime(text, local)) << text;
        EXPECT_EQ(local.tm_year + 1900, expected.wYear) << text;
        EXPECT_EQ(local.tm_mon + 1, expected.wMonth) << text;
        EXPECT_EQ(local.tm_mday, expected.wDay) << text;
        EXPECT_EQ(local.tm_hour, expected.wHour) << text;
        EXPECT_EQ(local.tm_min, expected.wMinute) << text;
        EXPECT_EQ(local.tm_sec, expected.wSecond) << text;
        EXPECT_EQ(local.tm_wday, expected.wDayOfWeek) << text;
    }
}
#endif

TEST(HeaderGrammar, ReceivedDates)
{
    const char* date = "Tue, 1 Jul 2003 10:52:37 +0200";
    std::tm expected;
    ASSERT_TRUE(ParseDateTime(date, expected));
    const std::string received = std::string("from mail.example.com (mail.example.com [192.0.2.1]) by "
                                             "mx.example.net (Postfix) with ESMTP id 4B2C1 for "
                                             "<jd@example.net>; ") +
                                 date;
    std::tm local;
    ASSERT_TRUE(ParseReceivedDate(received.c_str(), local));
    EXPECT_EQ(std::mktime(&local), std::mktime(&expected));
    EXPECT_FALSE(ParseReceivedDate("from mail.example.com by mx.example.net", local));
    EXPECT_FALSE(ParseReceivedDate("from a; not a date", local));
    // the date follows the last ";"
    ASSERT_TRUE(ParseReceivedDate((std::string("by x; id 1; ") + date).c_str(), local));
    EXPECT_EQ(std::mktime(&local), std::mktime(&expected));
    EXPECT_FALSE(ParseReceivedDate((std::string("by x; ") + date + "; id 1").c_str(), local));
}

// The date of a Received field follows its last ";" outside comments and quoted strings; a
// ";" with nothing after it but blanks, comments and further ";" is passed over. A date
// that stands only in a comment or quoted string is none; a comment or quoted string left
// open to the end is read as text where it took the field's ";" in.
TEST(HeaderGrammar, AReceivedDateFollowsTheFieldsOwnSemicolon)
{
    const std::string tue = "Tue, 5 Mar 2024 10:00:00 +0100", wed = "Wed, 6 Mar 2024 11:00:00 +0100";
    const struct {
        std::string text;
        const std::string* date;
    } cases[] = {
        {"from a by b; " + tue + " (comment; with a semicolon)", &tue},
        {"from a by b; " + tue + " (envelope-from <x@y>; tls)", &tue},
        {"from a by b; " + tue + ";", &tue},
        {"from a by b; " + tue + " ; ;\t", &tue},
        {"from a by b; " + tue + "; (note)", &tue},
        {"from a by b; " + tue + " (queued; " + wed + ")", &tue},
        {"from a by b; " + tue + " (x \\) ; " + wed + ")", &tue},
        {"from a by b; " + tue + " for \"x; " + wed + "\"", &tue},
        {"from a by b; " + tue + " for \"x \\\" ; " + wed + "\"", &tue},
        {"from a (helo x; y) by b with \"id;1\"; " + tue, &tue},
        {"from a by b; (c; d) " + tue, &tue},
        {"from a by b; id 1; " + tue, &tue},
        {"from a by b; " + tue + "; " + wed, &wed},
        {"from a (b by c; " + tue, &tue},
        {"from a \"b by c; " + tue, &tue},
        {"from a by c; " + tue + " (unclosed; x", &tue},
        {"from a by b; " + tue + "; id 1", nullptr},
        {"from a (by b; " + tue + ")", nullptr},
        {"from a \"by b; " + tue + "\"", nullptr},
        {"from a by b " + tue, nullptr},
        {"from a by b;", nullptr},
        {";", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        std::tm local;
        const bool found = ParseReceivedDate(c.text.c_str(), local);
        ASSERT_EQ(found, c.date != nullptr) << c.text;
        if (!found)
            continue;
        std::tm expected;
        ASSERT_TRUE(ParseDateTime(c.date->c_str(), expected));
        EXPECT_EQ(std::mktime(&local), std::mktime(&expected)) << c.text;
    }
}

// The date of a Received field is read in one pass, however the tokens before it are
// written: an unclosed "[" or comment at each of many words is passed once, not once a word
// to the end of the field. Counted where each pass would collect the rest of the field (a
// comment's text); then fields of a megabyte are read whole.
TEST(HeaderGrammar, AReceivedDateIsReadInOnePass)
{
    const std::string date = "Tue, 1 Jul 2003 10:52:37 +0200";
    std::tm expected;
    ASSERT_TRUE(ParseDateTime(date.c_str(), expected));
    for (const char* opening : {"<(a ", "[a ", "(a ", "\"a ", "<a ", "(a; ", "(a;) ", "\"a;\" ", "; "}) {
        for (const std::size_t count : {std::size_t(1) << 12, std::size_t(1) << 18}) {
            std::string text = "from ";
            for (std::size_t i = 0; i < count; ++i)
                text += opening;
            text += "; " + date;
            SCOPED_TRACE(std::string(opening) + " x " + std::to_string(count));
            std::tm local;
            const std::size_t before = CountedAllocations::Allocated();
            ASSERT_TRUE(ParseReceivedDate(text.c_str(), local));
            EXPECT_LE(CountedAllocations::Allocated() - before, text.size());
            EXPECT_EQ(std::mktime(&local), std::mktime(&expected));
        }
    }
}

// ---- field values

TEST(HeaderGrammar, AngleBracketIds)
{
    struct Case {
        const char* text;
        bool optional;
        bool parses;
        const char* id;
    } cases[] = {
        {" (c) <part1.abc@x.test> ", false, true, "part1.abc@x.test"},
        {"part1@x.test", false, false, ""},
        {"part1@x.test", true, true, "part1@x.test"},
        {"<part1@x.test", false, false, ""},
        {"<part1@x.test", true, true, "part1@x.test"},
        {"<>", false, true, ""},
    };
    for (const Case& c : cases) {
        std::string id;
        EXPECT_EQ(ParseAngleBracketId(c.text, id, c.optional), c.parses) << c.text;
        EXPECT_EQ(id, c.id) << c.text;
    }
}

TEST(HeaderGrammar, MimeVersionsAndTokens)
{
    int major = -1, minor = -1;
    EXPECT_TRUE(ParseMimeVersion("1.0", major, minor));
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 0);
    EXPECT_TRUE(ParseMimeVersion(" (produced by x) 1 . (y) 1", major, minor));
    EXPECT_EQ(minor, 1);
    EXPECT_FALSE(ParseMimeVersion("1", major, minor));
    EXPECT_FALSE(ParseMimeVersion("1.", major, minor));
    EXPECT_FALSE(ParseMimeVersion("x.0", major, minor));

    std::string token;
    EXPECT_TRUE(ParseTokenValue(" (c) Base64 (d)", token));
    EXPECT_EQ(token, "Base64");
    EXPECT_FALSE(ParseTokenValue(" ;x", token));
}

TEST(HeaderGrammar, ContentTypes)
{
    std::string type;
    QLParameterMap parameters;
    EXPECT_TRUE(ParseContentTypeValue("text/plain; charset=\"ISO-8859-1\"; format=flowed", type, parameters));
    EXPECT_EQ(type, "text/plain");
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_EQ(parameters["CHARSET"], "ISO-8859-1");
    EXPECT_EQ(parameters["Format"], "flowed");

    parameters.clear();
    EXPECT_TRUE(ParseContentTypeValue(" (c) multipart/mixed (d) ; boundary=\"a b;c\" ; ", type, parameters));
    EXPECT_EQ(type, "multipart/mixed");
    EXPECT_EQ(parameters["boundary"], "a b;c");

    EXPECT_FALSE(ParseContentTypeValue("text", type, parameters));
    EXPECT_FALSE(ParseContentTypeValue("text/plain junk", type, parameters));

    // a malformed parameter list still gives the type, and the parameters read before it
    parameters.clear();
    EXPECT_TRUE(ParseContentTypeValue("text/html; charset=utf-8; broken", type, parameters));
    EXPECT_EQ(type, "text/html");
    EXPECT_EQ(parameters["charset"], "utf-8");

    std::string value;
    parameters.clear();
    EXPECT_TRUE(ParseValueWithParameters("attachment; filename=\"a \\\"b\\\".pdf\"; size=120", value, parameters));
    EXPECT_EQ(value, "attachment");
    EXPECT_EQ(parameters["filename"], "a \"b\".pdf");
    EXPECT_EQ(parameters["size"], "120");
    EXPECT_FALSE(ParseValueWithParameters("; x=1", value, parameters));
}

TEST(HeaderGrammar, ParameterLists)
{
    struct Case {
        const char* text;
        bool parses;
        std::vector<std::pair<std::string, std::string>> parameters;  // in map order
    } cases[] = {
        {"a=1; b=\"2\"", true, {{"a", "1"}, {"b", "2"}}},
        {"a=1;", true, {{"a", "1"}}},
        {"a=1; A=2", true, {{"a", "2"}}},  // a later one of the same name replaces
        // blanks on either side of "=" belong to neither the name nor the value
        {"charset = utf-8", true, {{"charset", "utf-8"}}},
        {"charset =utf-8; format= flowed", true, {{"charset", "utf-8"}, {"format", "flowed"}}},
        {"a\t=\t\"q r\" ; b=2", true, {{"a", "q r"}, {"b", "2"}}},
        {"a= (c) \"q\" (d) ; b=", true, {{"a", "q"}, {"b", ""}}},
        {"a b = 1", true, {{"a b", "1"}}},  // blanks inside a name stay
        {"a", false, {}},
        {"a=1 b=2", false, {{"a", "1"}}},
        {"a=\"open", false, {{"a", ""}}},
    };
    for (const Case& c : cases) {
        QLParameterMap parameters;
        EXPECT_EQ(ParseParameterList(c.text, parameters), c.parses) << c.text;
        std::vector<std::pair<std::string, std::string>> got(parameters.begin(), parameters.end());
        EXPECT_EQ(got, c.parameters) << c.text;
    }
}

// RFC 2231: name* with charset'language' and percent escapes, or pieces name*0, name*1...
TEST(HeaderGrammar, ExtendedParameters)
{
    struct Case {
        const char* text;
        bool found;
        const char* value;
    } const cases[] = {
        {"boundary*=ansi-x3.4-1968''EeQfGwPcQSOJBaQU", true, "EeQfGwPcQSOJBaQU"},
        {"boundary*=\"us-ascii'en'a%20b%3d%3D\"", true, "a b=="},
        {"boundary*=''%zz%4", true, "%zz%4"},           // not an escape: kept
        {"boundary*=no-prefix%41", true, "no-prefixA"},  // without two quotes all is value
        {"boundary*0*=us-ascii''a%41; boundary*1=b%41; boundary*2*=%43", true, "aAb%41C"},
        {"BOUNDARY*1=two; Boundary*0=one", true, "onetwo"},
        {"boundary*0=one; boundary*2=three", true, "one"},  // up to the first piece missing
        {"boundary*1=two", false, ""},
        {"boundary=plain", false, ""},
        {"other*=''x", false, ""},
    };
    for (const Case& c : cases) {
        QLParameterMap parameters;
        ASSERT_TRUE(ParseParameterList(c.text, parameters)) << c.text;
        std::string value = "old";
        EXPECT_EQ(GetExtendedParameter(parameters, "boundary", value), c.found) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

} // namespace
