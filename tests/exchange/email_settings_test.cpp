// The checks of the e-mail settings: the SMTP server's name, and the students' address lists
// in the form they are checked and stored.
#include <cstring>
#include <string>

#include "app/exchange/email_settings.h"
#include "tests/exchange/exchange_test.h"

namespace {

class EmailSettingsTest : public ExchangeTest {};

TEST_F(EmailSettingsTest, ServerNameNeedsADotAndNoBlankOrPort)
{
    struct Case {
        const char* server;
        bool accepted;
    };
    const Case cases[] = {
        {"localhost", true},        {"mail.school.edu", true}, {"127.0.0.1", true},
        {"Localhost", false},       {"mailhost", false},       {"", false},
        {"mail school.edu", false}, {"mail.school.edu:25", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.accepted, IsAcceptedServerName(c.server)) << c.server;
}

// NormalizeAddressList rewrites the text in place, so the text is first copied into a 256-byte
// buffer; each test text must therefore stay under 256 characters with its terminator.
std::string Normalized(const char* text)
{
    char list[256];
    strcpy(list, text);
    NormalizeAddressList(list);
    return list;
}

TEST_F(EmailSettingsTest, ListsAreStoredWithBlanksBetweenAddresses)
{
    EXPECT_EQ("a@x.org b@y.org c@z.org", Normalized("  a@x.org,b@y.org;c@z.org\t"));
    // Each separator becomes exactly one blank and runs of separators are not merged, so ", "
    // turns into two blanks.
    EXPECT_EQ("a@x.org  b@y.org", Normalized("a@x.org, b@y.org"));
    // A list of nothing but blanks and tabs normalizes to the empty string.
    EXPECT_EQ("", Normalized(" \t "));
}

TEST_F(EmailSettingsTest, EveryAddressOfAListIsChecked)
{
    struct Case {
        const char* list;
        bool accepted;
    };
    const Case cases[] = {
        {"", true},
        {"a@x.org", true},
        {"a@x.org, b@y.org; c@z.org", true},
        {"a@x.org  b@y.org", true},
        {"a@x.org,", true},
        {"a@x.org bob", false},
        {"bob a@x.org", false},
        {"a@x.org b@y", false},
        {"@x.org", false},
        {"a@x..org", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.accepted, IsAddressListAccepted(Normalized(c.list).c_str())) << c.list;
}

}  // namespace
