// Contact lists: single contacts, whole address-list texts, the refusals that leave a list as
// it was, and contact lists moved into and out of the address fields of a message.
#include "mail/api/quelto_results.h"
#include "mail/core/address.h"
#include "tests/mail_core/mime_test_util.h"

#include <gtest/gtest.h>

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
    const std::unique_ptr<QLMessage> message = Message("To: \"Lee, Ann\" <ann@example.org>, bob@example.org\nCC: <unclosed");
    QLAddress list;
    ASSERT_EQ(list.AddContact(nullptr, u"first@example.org"), QUEL_OK);
    ASSERT_EQ(CopyContactListField(list, *message, ADDRESS_FIELD_TO), QUEL_OK);
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(Name(list, 1), u"Lee, Ann");
    EXPECT_EQ(Address(list, 2), u"bob@example.org");

    EXPECT_EQ(CopyContactListField(list, *message, ADDRESS_FIELD_BCC), QUEL_ERR_MISSING_FIELD);
    EXPECT_EQ(CopyContactListField(list, *message, ADDRESS_FIELD_CC), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(CopyContactListField(list, *message, 9), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(list.GetCount(), 3u);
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
