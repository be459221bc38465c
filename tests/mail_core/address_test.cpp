// Contact lists: single contacts, whole address-list texts, the refusals that leave a list as
// it was, and contact lists moved into and out of the address fields of a message.
#include "mail/api/quelto_results.h"
#include "mail/core/address.h"
#include "mail/core/ascii.h"
#include "tests/mail_core/mime_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

mbyte_string Name(const QLAddress& list, std::size_t index)
{
    const char16_t* text = list.GetName(index);
    return text != nullptr ? text : u"(null)";
}

mbyte_string Address(const QLAddress& list, std::size_t index)
{
    const char16_t* text = list.GetAddress(index);
    return text != nullptr ? text : u"(null)";
}

TEST(QLAddress, AddsAContactAsGiven)
{
    QLAddress list;
    EXPECT_EQ(list.AddContact(u"Lee, Ann (Grade 5)", u"ann.lee@school.example"), QUEL_OK);
    EXPECT_EQ(list.AddContact(nullptr, u"x+tag@[192.0.2.1]"), QUEL_OK);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(Name(list, 0), u"Lee, Ann (Grade 5)");
    EXPECT_EQ(Address(list, 0), u"ann.lee@school.example");
    EXPECT_EQ(Name(list, 1), u"");
    EXPECT_EQ(Address(list, 1), u"x+tag@[192.0.2.1]");
    EXPECT_EQ(list.GetName(2), nullptr);
    EXPECT_EQ(list.GetAddress(2), nullptr);
}

TEST(QLAddress, RefusesAddressesThatAreNotPlainAddrSpecs)
{
    const char16_t* refused[] = {
        u"ann@exampl\u00e9.org",            // not US-ASCII
        u"ann",                              // no domain
        u"ann@",                             // empty domain
        u"@example.org",                     // no local part
        u"ann lee@example.org",              // a blank
        u"<ann@example.org>",                // brackets
        u"ann@example.org (Ann)",            // a comment
        u"ann@example.org\r\nBcc: x@y.org",  // a header smuggled in
        u"a@b.org, c@d.org",                 // two addresses
    };
    QLAddress list;
    for (const char16_t* address : refused)
        EXPECT_EQ(list.AddContact(u"Ann", address), QUEL_ERR_INVALID_ARGUMENT)
            << std::string(address, address + std::char_traits<char16_t>::length(address));
    EXPECT_EQ(list.GetCount(), 0u);
}

// An address of `length` octets, local part and domain within their own limits.
std::string AddressOfLength(std::size_t length)
{
    std::string address = std::string(64, 'p') + "@school";
    while (address.size() < length) {
        address += '.';
        address += std::string(std::min<std::size_t>(63, length - address.size()), 'x');
    }
    return address;
}

// RFC 5321 bounds a path, the address between "<" and ">", to 256 octets: a longer address
// is refused, given alone or in a list, and the list stays as it was.
TEST(QLAddress, AnAddressIsAtMost254Octets)
{
    const std::string longest = AddressOfLength(254), tooLong = AddressOfLength(255);
    ASSERT_EQ(longest.size(), 254u);
    ASSERT_EQ(tooLong.size(), 255u);
    QLAddress list;
    ASSERT_EQ(list.AddContact(u"Ann", Units(longest).c_str()), QUEL_OK);
    EXPECT_EQ(list.AddContact(u"Bob", Units(tooLong).c_str()), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(list.AddContact(Units("a@school.example, Bob <" + tooLong + ">").c_str(), nullptr),
              QUEL_ERR_INVALID_ARGUMENT);
    ASSERT_EQ(list.AddContact(Units("Bob <" + longest + ">").c_str(), nullptr), QUEL_OK);
    EXPECT_EQ(list.GetCount(), 2u);
}

TEST(QLAddress, ANameAloneIsAWholeMailboxList)
{
    QLAddress list;
    ASSERT_EQ(list.AddContact(u"\"Roe, Bob\" <bob@example.org>, Zo\u00eb Chen <zoe@example.org>, carl@example.net",
                              u""),
              QUEL_OK);
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(Name(list, 0), u"Roe, Bob");
    EXPECT_EQ(Address(list, 0), u"bob@example.org");
    EXPECT_EQ(Name(list, 1), u"Zo\u00eb Chen");
    EXPECT_EQ(Address(list, 1), u"zoe@example.org");
    EXPECT_EQ(Name(list, 2), u"");
    EXPECT_EQ(Address(list, 2), u"carl@example.net");
}

// A text with one bad entry adds none of its entries, so the caller's list is either
// extended by the whole text or left as it was.
TEST(QLAddress, AListWithABadEntryAddsNothing)
{
    QLAddress list;
    ASSERT_EQ(list.AddContact(nullptr, u"first@example.org"), QUEL_OK);
    const char16_t* refused[] = {
        u"a@example.org, not an address",
        u"a@example.org, b@ex\u00e4mple.org",
        u"a@example.org; b@example.org; group: c@example.org;",
        u"   ",
        u",,",
    };
    for (const char16_t* text : refused)
        EXPECT_EQ(list.AddContact(text, nullptr), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.AddContact(nullptr, nullptr), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(list.AddContact(u"", u""), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(list.GetCount(), 1u);
}

TEST(QLAddress, LargeListsAreAddedWhole)
{
    mbyte_string text;
    for (int i = 0; i < 150; ++i) {
        if (i != 0)
            text += u", ";
        const std::string entry = "Student " + std::to_string(i) + " <s" + std::to_string(i) + "@school.example>";
        text += mbyte_string(entry.begin(), entry.end());
    }
    QLAddress list;
    ASSERT_EQ(list.AddContact(text.c_str(), nullptr), QUEL_OK);
    ASSERT_EQ(list.GetCount(), 150u);
    EXPECT_EQ(Name(list, 149), u"Student 149");
    EXPECT_EQ(Address(list, 149), u"s149@school.example");
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
}

// The header block of a message as written for storage (BCC kept).
std::string HeaderOf(QLMessage& message)
{
    const std::string text = Rendered(message, false);
    return text.substr(0, text.find("\r\n\r\n") + 2);
}

std::unique_ptr<QLMessage> Message(const std::string& header)
{
    return ParseBytes(Crlf("MIME-Version: 1.0\n" + header + "\n\nbody\n"));
}

TEST(AddressFields, ContactsAreWrittenFoldedAndQuoted)
{
    QLAddress list;
    ASSERT_EQ(list.AddContact(nullptr, u"a@example.org"), QUEL_OK);
    ASSERT_EQ(list.AddContact(u"Roe, Bob", u"bob@example.org"), QUEL_OK);
    ASSERT_EQ(list.AddContact(u"Ann Lee", u"ann@example.org"), QUEL_OK);
    const std::unique_ptr<QLMessage> message = Message("Subject: s");
    ASSERT_EQ(SetContactListField(list, *message, ADDRESS_FIELD_TO), QUEL_OK);
    EXPECT_NE(HeaderOf(*message).find("\r\nTo: <a@example.org>,\r\n\t\"Roe, Bob\" <bob@example.org>,\r\n"
                                      "\tAnn Lee <ann@example.org>\r\n"),
              std::string::npos)
        << HeaderOf(*message);

    // an empty list removes the field
    ASSERT_EQ(SetContactListField(QLAddress(), *message, ADDRESS_FIELD_TO), QUEL_OK);
    EXPECT_EQ(HeaderOf(*message).find("To:"), std::string::npos);
    EXPECT_EQ(SetContactListField(list, *message, 7), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(SetContactListField(list, *message, 0), QUEL_ERR_INVALID_ARGUMENT);
}

TEST(AddressFields, NamesRoundTripThroughHeaderEncoding)
{
    QLAddress list;
    ASSERT_EQ(list.AddContact(u"Zo\u00eb Chen", u"zoe@example.org"), QUEL_OK);
    ASSERT_EQ(list.AddContact(u"\u65e5\u672c \u592a\u90ce", u"taro@example.jp"), QUEL_OK);
    ASSERT_EQ(list.AddContact(u"Hacker\r\nBcc: all@example.org", u"h@example.org"), QUEL_OK);
    const std::unique_ptr<QLMessage> message = Message("Subject: s");
    for (int type = ADDRESS_FIELD_FROM; type <= ADDRESS_FIELD_BCC; ++type)
        ASSERT_EQ(SetContactListField(list, *message, type), QUEL_OK) << type;

    // no line of the header starts a field the caller did not set
    const std::string header = HeaderOf(*message);
    EXPECT_EQ(header.find("\r\nBcc: all"), std::string::npos) << header;
    EXPECT_EQ(header.find("\nBcc: all"), std::string::npos) << header;

    // read back from the written text, as a receiver would
    const std::unique_ptr<QLMessage> received = ParseBytes(Rendered(*message, false));
    ASSERT_NE(received, nullptr);
    for (int type = ADDRESS_FIELD_FROM; type <= ADDRESS_FIELD_BCC; ++type) {
        if (type == ADDRESS_FIELD_SENDER)
            continue;  // one mailbox only: three do not read back
        QLAddress back;
        ASSERT_EQ(CopyContactListField(back, *received, type), QUEL_OK) << type;
        ASSERT_EQ(back.GetCount(), 3u) << type;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(Name(back, i), Name(list, i)) << type;
            EXPECT_EQ(Address(back, i), Address(list, i)) << type;
        }
    }
}

TEST(AddressFields, CopyAppendsOrReportsWhatIsMissing)
{
    const std::unique_ptr<QLMessage> message =
        Message("To: \"Lee, Ann\" <ann@example.org>, bob@example.org\nSender: <unclosed\nCC: <unclosed");
    QLAddress list;
    ASSERT_EQ(list.AddContact(nullptr, u"first@example.org"), QUEL_OK);
    ASSERT_EQ(CopyContactListField(list, *message, ADDRESS_FIELD_TO), QUEL_OK);
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(Name(list, 1), u"Lee, Ann");
    EXPECT_EQ(Address(list, 2), u"bob@example.org");

    EXPECT_EQ(CopyContactListField(list, *message, ADDRESS_FIELD_BCC), QUEL_ERR_MISSING_FIELD);
    EXPECT_EQ(CopyContactListField(list, *message, ADDRESS_FIELD_SENDER), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(CopyContactListField(list, *message, 9), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(list.GetCount(), 3u);
    // a list's entry the grammar cannot take is kept as written
    ASSERT_EQ(CopyContactListField(list, *message, ADDRESS_FIELD_CC), QUEL_OK);
    ASSERT_EQ(list.GetCount(), 4u);
    EXPECT_EQ(Address(list, 3), u"<unclosed");
}

TEST(AddressFields, StrictReadingRefusesTextTheCharsetCannotRead)
{
    const std::unique_ptr<QLMessage> message =
        Message("Content-Type: text/plain; charset=us-ascii\nFrom: J\xe9r\xf4me <j@example.org>");
    QLAddress strict;
    EXPECT_EQ(CopyContactListField(strict, *message, ADDRESS_FIELD_FROM | ADDRESS_FIELD_STRICT),
              QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(strict.GetCount(), 0u);
    QLAddress lenient;
    ASSERT_EQ(CopyContactListField(lenient, *message, ADDRESS_FIELD_FROM), QUEL_OK);
    EXPECT_EQ(Name(lenient, 0), u"J\u00e9r\u00f4me");  // byte by byte
}

// A contact list copied from a received message and written into another names the same
// mailboxes: a quoted local part stays quoted, and what reads as an encoded word inside an
// address is part of it.
TEST(AddressFields, CopiedAddressesAreWrittenBackAsTheSameMailboxes)
{
    const char* const addresses[] = {
        "\"evil@attacker.example>, <bob\"@school.example",
        "=?utf-8?Q?evil=40attacker=2Eexample=3E=2C_=3Cbob?=@school.example",
        "\"john smith\"@school.example",
        "\"a\\\"b\"@school.example",
    };
    std::string field = "To: ";
    for (const char* address : addresses)
        field += std::string(field.size() > 4 ? ",\n " : "") + address;
    const std::unique_ptr<QLMessage> received = Message(field);
    QLAddress list;
    ASSERT_EQ(CopyContactListField(list, *received, ADDRESS_FIELD_TO), QUEL_OK);
    ASSERT_EQ(list.GetCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(Address(list, i), Units(addresses[i]));

    const std::unique_ptr<QLMessage> reply = Message("Subject: Re");
    ASSERT_EQ(SetContactListField(list, *reply, ADDRESS_FIELD_TO), QUEL_OK);
    const std::string header = HeaderOf(*reply);
    EXPECT_NE(header.find("To: <\"evil@attacker.example>, <bob\"@school.example>,\r\n\t<=?utf-8?Q?"), std::string::npos)
        << header;
    std::vector<std::string> written;
    ASSERT_TRUE(ParseBytes(Rendered(*reply, false))->GetToAddresses(written));
    EXPECT_EQ(written, std::vector<std::string>(std::begin(addresses), std::end(addresses)));

    // the same addresses given by a caller
    QLAddress given;
    for (const char* address : addresses)
        EXPECT_EQ(given.AddContact(nullptr, Units(address).c_str()), QUEL_OK) << address;
}

// Whatever the lenient reading of a received field takes for an address, only a mail
// address is written into a field; anything else leaves the field as it was.
TEST(AddressFields, OnlyMailAddressesAreWrittenIntoAField)
{
    const char* const fields[] = {
        "To: a@[x> NOTIFY=NEVER ORCPT=rfc822;b@c]",
        "To: x@[a\n Bcc: evil@example.org]",
        "To: evil\\@attacker.example\\>\\,\\<bob@school.example",
        "To: \"open@school.example",
        "To: postmaster",
    };
    for (const char* field : fields) {
        SCOPED_TRACE(field);
        const std::unique_ptr<QLMessage> received = Message(field);
        QLAddress list;
        if (CopyContactListField(list, *received, ADDRESS_FIELD_TO) != QUEL_OK)
            continue;
        const std::unique_ptr<QLMessage> reply = Message("To: kept@example.org");
        EXPECT_EQ(SetContactListField(list, *reply, ADDRESS_FIELD_TO), QUEL_ERR_INVALID_ARGUMENT);
        std::vector<std::string> kept;
        ASSERT_TRUE(reply->GetToAddresses(kept));
        EXPECT_EQ(kept, std::vector<std::string>{"kept@example.org"});
    }
    QLAddressHelper<ADDRESS_FIELD_CC> helper;
    const std::unique_ptr<QLMessage> message = Message("Subject: s");
    EXPECT_FALSE(helper.AppendAddress(*message, u"Ann", "ann@example.org>, <eve@example.org"));
    EXPECT_TRUE(helper.AppendAddress(*message, u"Ann", "ann@example.org"));
}

// The lines of the header block, without their line ends.
std::vector<std::string> HeaderLines(QLMessage& message)
{
    std::vector<std::string> lines;
    const std::string header = HeaderOf(message);
    for (std::size_t start = 0; start < header.size();) {
        const std::size_t end = header.find("\r\n", start);
        lines.push_back(header.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// No line of the header block holds a control character other than a tab.
void ExpectNoControlInHeader(QLMessage& message)
{
    for (const std::string& line : HeaderLines(message))
        EXPECT_FALSE(HoldsControl(line)) << line;
}

// Display names that bare would read as something else (a comment, a quoted string, a
// group, another address, the end of the entry) are written so that each reads back as
// itself among the others, and the field holds exactly the addresses set. A name holding a
// control character is written in encoded words, so the header carries none.
TEST(AddressFields, HostileDisplayNamesReadBackAsThemselves)
{
    const mbyte_string names[] = {
        u"(",
        u"x) , evil@attacker.example, (y",
        u"(unclosed",
        u"closed)",
        u"Ann (teacher)",
        u"\"unbalanced",
        u"a \"b\" c",
        u"back\\slash",
        u"ends with \\",
        u"Smith, Mary",
        u"semi; colon",
        u"Ann <evil@attacker.example>",
        u"<evil@attacker.example>",
        u"undisclosed-recipients:;",
        u"Group: evil@attacker.example;",
        u"=?utf-8?q?evil=40attacker.example?=",
        u"=?utf-8?B?ZXZpbEBhdHRhY2tlci5leGFtcGxl?= <evil@attacker.example>",
        u"John Q. Public",
        u"J\u00f6rg (M\u00fcller), \"Lehrer\"",
        u"\u65e5\u672c \u592a\u90ce",
        u"two  blanks",
        u" leading and trailing ",
        u"[192.0.2.1]",
        u"@",
        u"Bob\u0001",
        u"line\nbreak",
        u"Ann\u001b[31m Lee",
        u"del\u007f",
    };
    QLAddress list;
    for (const mbyte_string& name : names)
        ASSERT_EQ(list.AddContact(name.c_str(), Units("n" + std::to_string(list.GetCount()) + "@school.example").c_str()),
                  QUEL_OK);
    const std::unique_ptr<QLMessage> message = Message("Subject: s");
    for (const int type : {ADDRESS_FIELD_TO, ADDRESS_FIELD_FROM}) {
        ASSERT_EQ(SetContactListField(list, *message, type), QUEL_OK);
        ExpectNoControlInHeader(*message);
        const std::unique_ptr<QLMessage> received = ParseBytes(Rendered(*message, true));
        QLAddress back;
        ASSERT_EQ(CopyContactListField(back, *received, type), QUEL_OK) << HeaderOf(*message);
        ASSERT_EQ(back.GetCount(), list.GetCount()) << HeaderOf(*message);
        for (std::size_t i = 0; i < list.GetCount(); ++i) {
            EXPECT_EQ(Name(back, i), Name(list, i)) << HeaderOf(*message);
            EXPECT_EQ(Address(back, i), Address(list, i));
        }
    }

    // a received field whose names, copied into a reply as they were read, would make one
    // comment of Ann's entry and Bob's, and an address of what lies between them
    const std::unique_ptr<QLMessage> received =
        Message("To: \"(\" <ann@school.example>, \"x) , evil@attacker.example, (y\" <bob@school.example>");
    QLAddress copied;
    ASSERT_EQ(CopyContactListField(copied, *received, ADDRESS_FIELD_TO), QUEL_OK);
    const std::unique_ptr<QLMessage> reply = Message("Subject: Re");
    ASSERT_EQ(SetContactListField(copied, *reply, ADDRESS_FIELD_TO), QUEL_OK);
    std::vector<std::string> recipients;
    ASSERT_TRUE(ParseBytes(Rendered(*reply, true))->GetToAddresses(recipients));
    EXPECT_EQ(recipients, (std::vector<std::string>{"ann@school.example", "bob@school.example"}))
        << HeaderOf(*reply);
}

// Display names read from a received field that hold a control character (written bare or
// quoted) reach no header the library writes: a reply given the copied list, or the field
// with an address appended, carries them in encoded words, and they read back as they were.
TEST(AddressFields, ControlCharactersOfReceivedNamesAreWrittenEncoded)
{
    const std::unique_ptr<QLMessage> received =
        Message("To: Bob\x01 <bob@school.example>, \"Ann\x1b\" <ann@school.example>, Cy <cy@school.example>");
    QLAddress copied;
    ASSERT_EQ(CopyContactListField(copied, *received, ADDRESS_FIELD_TO), QUEL_OK);
    ASSERT_EQ(copied.GetCount(), 3u);
    const mbyte_string names[] = {u"Bob\u0001", u"Ann\u001b", u"Cy"};
    const std::unique_ptr<QLMessage> reply = Message("Subject: Re");
    ASSERT_EQ(SetContactListField(copied, *reply, ADDRESS_FIELD_TO), QUEL_OK);
    QLAddressHelper<ADDRESS_FIELD_TO> helper;
    ASSERT_TRUE(helper.AppendAddress(*received, u"New", "new@school.example"));
    for (QLMessage* written : {reply.get(), received.get()}) {
        ExpectNoControlInHeader(*written);
        QLAddress back;
        ASSERT_EQ(CopyContactListField(back, *ParseBytes(Rendered(*written, true)), ADDRESS_FIELD_TO), QUEL_OK);
        ASSERT_GE(back.GetCount(), 3u) << HeaderOf(*written);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(Name(back, i), names[i]) << HeaderOf(*written);
            EXPECT_EQ(Address(back, i), Address(copied, i));
        }
    }
}

// No line of an address field passes 998 octets, and every text reads back exactly: a name
// with no blank to fold at is encoded again with room for what shares its lines (the field's
// name, its quotes, the longest address, the comma), entries are folded between addresses,
// and a long name of a received field is laid out anew when the field is written again.
TEST(AddressFields, NoLineOfAFieldPasses998Octets)
{
    const std::string address = AddressOfLength(254);
    mbyte_string spaced;
    while (spaced.size() < 990)
        spaced += u"word ";
    spaced.resize(990);
    const mbyte_string names[] = {
        mbyte_string(990, u'a'),
        spaced,
        mbyte_string(990, u'\u00e9'),
        mbyte_string(400, u'\\') + u"," + mbyte_string(589, u'b'),
        u"Smith, " + mbyte_string(983, u'c'),
        mbyte_string(998, u'd'),
    };
    // each name behind the field's name and again behind a fold, in the fields of the
    // shortest and the longest name by turns
    for (std::size_t n = 0; n < sizeof names / sizeof names[0]; ++n) {
        const mbyte_string& name = names[n];
        const int type = n % 2 == 0 ? ADDRESS_FIELD_TO : ADDRESS_FIELD_REPLY_TO;
        SCOPED_TRACE(n);
        QLAddress list;
        ASSERT_EQ(list.AddContact(name.c_str(), Units(address).c_str()), QUEL_OK);
        ASSERT_EQ(list.AddContact(name.c_str(), Units(address).c_str()), QUEL_OK);
        ASSERT_EQ(list.AddContact(nullptr, Units(address).c_str()), QUEL_OK);
        const std::unique_ptr<QLMessage> message = Message("Subject: s");
        ASSERT_EQ(SetContactListField(list, *message, type), QUEL_OK);
        for (const std::string& line : HeaderLines(*message))
            EXPECT_LE(line.size(), 998u) << line.substr(0, 40);
        const std::unique_ptr<QLMessage> received = ParseBytes(Rendered(*message, true));
        QLAddress back;
        ASSERT_EQ(CopyContactListField(back, *received, type), QUEL_OK);
        ASSERT_EQ(back.GetCount(), list.GetCount());
        for (std::size_t i = 0; i < list.GetCount(); ++i) {
            EXPECT_EQ(Name(back, i), Name(list, i)) << i;
            EXPECT_EQ(Address(back, i), Address(list, i)) << i;
        }
    }

    // a received name on a line of its own, and one in a quoted string, each given a line
    // with its address when an entry is added
    const std::string plain(990, 'r'), quoted = std::string(900, 'q') + ", " + std::string(90, 'q');
    const std::unique_ptr<QLMessage> message =
        Message("CC: " + plain + "\n <" + address + ">,\n \"" + quoted + "\"\n <ann@school.example>");
    QLAddressHelper<ADDRESS_FIELD_CC> helper;
    ASSERT_TRUE(helper.AppendAddress(*message, u"New", "new@school.example"));
    for (const std::string& line : HeaderLines(*message))
        EXPECT_LE(line.size(), 998u) << line.substr(0, 40);
    QLAddress back;
    ASSERT_EQ(CopyContactListField(back, *ParseBytes(Rendered(*message, true)), ADDRESS_FIELD_CC), QUEL_OK);
    ASSERT_EQ(back.GetCount(), 3u);
    EXPECT_EQ(Name(back, 0), Units(plain));
    EXPECT_EQ(Address(back, 0), Units(address));
    EXPECT_EQ(Name(back, 1), Units(quoted));
    EXPECT_EQ(Name(back, 2), u"New");
}

// Whether a line of the header ends inside a quoted string ("\" quoting the next character).
bool BreaksInsideQuotes(const std::string& header)
{
    bool quoted = false;
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (quoted && header[i] == '\\')
            ++i;
        else if (header[i] == '"')
            quoted = !quoted;
        else if (quoted && (header[i] == '\r' || header[i] == '\n'))
            return true;
    }
    return false;
}

// A quoted display name is never folded: readers that end the quoted string at the line
// break (Python's getaddresses among them) would read the rest of the name as addresses of
// its own and lose the real one. A quoted name keeps its line; one too long for it goes in
// encoded words, which fold between words.
TEST(AddressFields, AQuotedDisplayNameIsNeverFolded)
{
    mbyte_string johns = u"Smith, John";
    for (int i = 0; i < 14; ++i)
        johns += u" John";
    mbyte_string lees = u"Lee, ";
    for (int i = 0; i < 70; ++i)
        lees += u"Ann ";
    const mbyte_string names[] = {
        johns + u" , evil@attacker.example, x x",
        lees,
        u"Smith, " + mbyte_string(880, u'c') + u" (last)",
        u"Smith, " + mbyte_string(983, u'c'),
        mbyte_string(400, u'\\') + u"," + mbyte_string(589, u'b'),
        u"J\u00f6rg (M\u00fcller), \"Lehrer\" " + mbyte_string(120, u'j'),
    };
    const std::string longest = AddressOfLength(254);
    for (const mbyte_string& name : names) {
        SCOPED_TRACE(std::string(name.begin(), name.begin() + 20));
        // the name first in the field and again behind a fold, beside short and long addresses
        QLAddress list;
        ASSERT_EQ(list.AddContact(name.c_str(), u"x@school.example"), QUEL_OK);
        ASSERT_EQ(list.AddContact(u"Ann", u"ann@school.example"), QUEL_OK);
        ASSERT_EQ(list.AddContact(name.c_str(), Units(longest).c_str()), QUEL_OK);
        const std::unique_ptr<QLMessage> message = Message("Subject: s");
        ASSERT_EQ(SetContactListField(list, *message, ADDRESS_FIELD_TO), QUEL_OK);
        const std::string header = HeaderOf(*message);
        EXPECT_FALSE(BreaksInsideQuotes(header)) << header;
        for (const std::string& line : HeaderLines(*message))
            EXPECT_LE(line.size(), 998u) << line.substr(0, 40);

        const std::unique_ptr<QLMessage> received = ParseBytes(Rendered(*message, true));
        std::vector<std::string> recipients;
        ASSERT_TRUE(received->GetToAddresses(recipients));
        EXPECT_EQ(recipients, (std::vector<std::string>{"x@school.example", "ann@school.example", longest}));
        QLAddress back;
        ASSERT_EQ(CopyContactListField(back, *received, ADDRESS_FIELD_TO), QUEL_OK);
        ASSERT_EQ(back.GetCount(), 3u);
        EXPECT_EQ(Name(back, 0), name);
        EXPECT_EQ(Name(back, 1), u"Ann");
        EXPECT_EQ(Name(back, 2), name);

        // an entry appended to the field lays the received names out by the same rule
        QLAddressHelper<ADDRESS_FIELD_TO> helper;
        ASSERT_TRUE(helper.AppendAddress(*received, u"New", "new@school.example"));
        EXPECT_FALSE(BreaksInsideQuotes(HeaderOf(*received))) << HeaderOf(*received);
        QLAddress appended;
        ASSERT_EQ(CopyContactListField(appended, *ParseBytes(Rendered(*received, true)), ADDRESS_FIELD_TO), QUEL_OK);
        ASSERT_EQ(appended.GetCount(), 4u);
        EXPECT_EQ(Name(appended, 0), name);
        EXPECT_EQ(Name(appended, 2), name);
        EXPECT_EQ(Address(appended, 3), u"new@school.example");
    }
}

// An address too long for a path is never written into a field: the field stays as it was.
TEST(AddressFields, AnAddressTooLongForAPathLeavesTheFieldAsItWas)
{
    const std::unique_ptr<QLMessage> received = Message("To: Ann <" + AddressOfLength(255) + ">");
    QLAddress list;
    ASSERT_EQ(CopyContactListField(list, *received, ADDRESS_FIELD_TO), QUEL_OK);
    const std::unique_ptr<QLMessage> reply = Message("To: kept@school.example");
    EXPECT_EQ(SetContactListField(list, *reply, ADDRESS_FIELD_TO), QUEL_ERR_INVALID_ARGUMENT);
    std::vector<std::string> kept;
    ASSERT_TRUE(reply->GetToAddresses(kept));
    EXPECT_EQ(kept, std::vector<std::string>{"kept@school.example"});
    QLAddressHelper<ADDRESS_FIELD_TO> helper;
    EXPECT_FALSE(helper.AppendAddress(*reply, u"Ann", AddressOfLength(255)));
    EXPECT_TRUE(helper.AppendAddress(*reply, u"Ann", AddressOfLength(254)));
}

TEST(AddressFields, AppendAddressKeepsWhatTheFieldHolds)
{
    const std::unique_ptr<QLMessage> message = Message("Reply-To: office@school.example");
    QLAddressHelper<ADDRESS_FIELD_REPLY_TO> helper;
    ASSERT_TRUE(helper.AppendAddress(*message, u"Zo\u00eb", "zoe@example.org"));
    ASSERT_TRUE(helper.AppendAddress(*message, "Plain Name", QLCharacterSet::GetUSASCIICharacterSet(), "p@example.org"));
    QLAddress back;
    ASSERT_EQ(CopyContactListField(back, *message, ADDRESS_FIELD_REPLY_TO), QUEL_OK);
    ASSERT_EQ(back.GetCount(), 3u);
    EXPECT_EQ(Address(back, 0), u"office@school.example");
    EXPECT_EQ(Name(back, 1), u"Zo\u00eb");
    EXPECT_EQ(Name(back, 2), u"Plain Name");

    // lists of different lengths leave the field alone
    EXPECT_FALSE(helper.WriteField(*message, {"a"}, {}));
    QLAddress again;
    ASSERT_EQ(CopyContactListField(again, *message, ADDRESS_FIELD_REPLY_TO), QUEL_OK);
    EXPECT_EQ(again.GetCount(), 3u);
    EXPECT_STREQ(helper.GetFieldName(), "Reply-To");
    EXPECT_EQ(CreateAddressHelper(7), nullptr);
}

} // namespace
