// The exported functions of the object, contact-list, string-list and content-field
// families, called as a program calls them: arguments checked before handles, handles of the
// wrong kind or stale, getters that answer null.
#include "mail/api/handles.h"
#include "mail/api/quelto.h"
#include "tests/mail_api/full_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::wstring Text(const wchar_t* text)
{
    // A null result becomes "(null)", which differs from every expected string here, including the
    // empty one, and prints readably in failure messages.
    return text != nullptr ? std::wstring(text) : std::wstring(L"(null)");
}

QuelHandle NewContactList()
{
    QuelOpaqueContactList list = 0;
    // EXPECT rather than ASSERT because the helper returns a value; a failed create leaves 0,
    // which later calls refuse.
    EXPECT_EQ(QuelContactListCreate(&list), QUEL_OK);
    return list;
}

QuelHandle NewStringList()
{
    QuelOpaqueStringList list = 0;
    EXPECT_EQ(QuelStringListCreate(&list), QUEL_OK);
    return list;
}

TEST(ObjectExports, ReferenceCounts)
{
    const QuelHandle list = NewContactList();
    int count = -1;
    // A new object starts with one reference.
    ASSERT_EQ(QuelObjectGetRefCount(list, &count), QUEL_OK);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(QuelObjectAddRef(list), QUEL_OK);
    ASSERT_EQ(QuelObjectGetRefCount(list, &count), QUEL_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(QuelObjectRelease(list), QUEL_OK);
    EXPECT_EQ(QuelObjectRelease(list), QUEL_OK);
    // The second release dropped the count to zero, so the handle is stale and every further call
    // on it is refused.
    EXPECT_EQ(QuelObjectRelease(list), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelObjectGetRefCount(list, &count), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelObjectAddRef(list), QUEL_ERR_INVALID_ARGUMENT);

    // Handle 0 names no object for any of the three calls.
    EXPECT_EQ(QuelObjectAddRef(0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelObjectRelease(0), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelObjectGetRefCount(0, &count), QUEL_ERR_INVALID_ARGUMENT);
    const QuelHandle strings = NewStringList();
    // A null out-pointer is refused even with a live handle.
    EXPECT_EQ(QuelObjectGetRefCount(strings, nullptr), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelObjectRelease(strings), QUEL_OK);
    // kinds nothing is made of
    EXPECT_EQ(QuelObjectAddRef(11u << 24), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelObjectRelease(0xFF000000u), QUEL_ERR_INVALID_ARGUMENT);
    // The message kind in the top byte with zero below it names no live message, so it is refused
    // as well.
    EXPECT_EQ(QuelObjectRelease(QUEL_HANDLE_MESSAGE << 24), QUEL_ERR_INVALID_ARGUMENT);
}

// A freed slot waits behind the others before it is taken again, so lists are made and
// given back until one takes the released list's slot.
TEST(ObjectExports, StaleHandleAfterSlotReuseIsRefused)
{
    const QuelHandle first = NewStringList();
    ASSERT_EQ(QuelObjectRelease(first), QUEL_OK);
    QuelHandle second = NewStringList();
    // made caps the tries at kMaxHandleSlots, so the loop ends even if the first slot never comes
    // back; each pass releases the list just made, which keeps only one alive.
    for (std::size_t made = 1; HandleIndexOf(second) != HandleIndexOf(first) && made < kMaxHandleSlots; ++made) {
        ASSERT_EQ(QuelObjectRelease(second), QUEL_OK);
        second = NewStringList();
    }
    ASSERT_EQ(HandleIndexOf(second), HandleIndexOf(first));
    // Same slot index but a different handle value, so a handle carries more than its slot and the
    // old one can be told apart.
    ASSERT_NE(second, first);
    // The stale handle is refused although its slot now holds a live list.
    EXPECT_EQ(QuelStringListAddString(first, L"lost"), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelObjectRelease(first), QUEL_ERR_INVALID_ARGUMENT);
    int count = -1;
    // The new list is still empty, so the refused call through the stale handle did not reach it.
    ASSERT_EQ(QuelStringListGetCount(second, &count), QUEL_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(QuelObjectRelease(second), QUEL_OK);
}

// A kind holds 262,144 objects alive at once (a FETCH of that many flagged messages keeps a
// string list each); the create past them makes nothing and says so with
// QUEL_ERR_UNEXPECTED, and one object released makes room again.
TEST(ObjectExports, AKindHolds262144ObjectsAtOnce)
{
    const struct {
        const char* what;
        int kind;
        // The lambdas capture nothing, so each converts to this plain function pointer.
        int (*create)(QuelHandle*);
    } kinds[] = {
        {"string lists", QUEL_HANDLE_STRING_LIST, [](QuelHandle* made) { return QuelStringListCreate(made); }},
        {"contact lists", QUEL_HANDLE_CONTACT_LIST, [](QuelHandle* made) { return QuelContactListCreate(made); }},
        {"content fields", QUEL_HANDLE_CONTENT_FIELD,
         [](QuelHandle* made) { return QuelContentFieldCreate(made, L"text/plain"); }},
        {"sequence sets", QUEL_HANDLE_IMAP_SEQUENCE_SET,
         [](QuelHandle* made) { return QuelImapSequenceSetCreate(made); }},
    };
    for (const auto& c : kinds) {
        SCOPED_TRACE(c.what);
        // FillTable creates until the registry counts kMaxLiveHandles, which must be 262,144
        // (2^18) for the next line to pass.
        std::vector<QuelHandle> made = FillTable(c.kind, c.create);
        EXPECT_EQ(GetRegistry(c.kind).CountLive(), 262144u);
        // Preset to 7 so that the check below proves a refused create writes 0.
        QuelHandle more = 7;
        EXPECT_EQ(c.create(&more), QUEL_ERR_UNEXPECTED);
        EXPECT_EQ(more, 0u);
        ASSERT_FALSE(made.empty());
        // One release frees one place, and the create after it succeeds.
        EXPECT_EQ(QuelObjectRelease(made.back()), QUEL_OK);
        made.pop_back();
        EXPECT_EQ(c.create(&more), QUEL_OK);
        made.push_back(more);
        // Releasing everything, the replacement included, brings the count back to zero, so later
        // tests start from an empty table.
        ReleaseAll(made);
        EXPECT_EQ(GetRegistry(c.kind).CountLive(), 0u);
    }
}

TEST(ObjectExports, UserData)
{
    const QuelHandle list = NewStringList();
    // Key 42 holds a copy of 10 bytes for this object.
    ASSERT_EQ(QuelObjectSetUserData(list, 42, "0123456789", 10), QUEL_OK);

    int size = 0;
    // A null buffer asks only for the stored size.
    ASSERT_EQ(QuelObjectGetUserData(list, 42, nullptr, &size), QUEL_OK);
    EXPECT_EQ(size, 10);
    char small[4] = {};
    // size goes in as the buffer's capacity and comes out as the bytes written: 4 of the 10, not
    // the full length.
    size = sizeof small;
    ASSERT_EQ(QuelObjectGetUserData(list, 42, small, &size), QUEL_OK);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(std::string(small, 4), "0123");
    // Zero-filled, so std::string(large) stops right after the 10 copied bytes.
    char large[32] = {};
    size = sizeof large;
    ASSERT_EQ(QuelObjectGetUserData(list, 42, large, &size), QUEL_OK);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(std::string(large), "0123456789");

    // a value of size 0 exists
    ASSERT_EQ(QuelObjectSetUserData(list, -1, "", 0), QUEL_OK);
    // Preset to 99 so that 0 proves the call wrote the size.
    size = 99;
    EXPECT_EQ(QuelObjectGetUserData(list, -1, nullptr, &size), QUEL_OK);
    EXPECT_EQ(size, 0);

    // null data removes; removing an absent key is no error
    EXPECT_EQ(QuelObjectSetUserData(list, 42, nullptr, 0), QUEL_OK);
    // Key 7 was never set.
    EXPECT_EQ(QuelObjectSetUserData(list, 7, nullptr, 0), QUEL_OK);
    // A removed key reads as absent, which is an error.
    EXPECT_EQ(QuelObjectGetUserData(list, 42, nullptr, &size), QUEL_ERR_INVALID_ARGUMENT);

    // negative sizes are refused before anything is read or written
    EXPECT_EQ(QuelObjectSetUserData(list, 1, "abc", -1), QUEL_ERR_INVALID_ARGUMENT);
    size = -5;
    // The buffer is given, so only the negative capacity causes the refusal.
    EXPECT_EQ(QuelObjectGetUserData(list, -1, large, &size), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelObjectGetUserData(list, -1, large, nullptr), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelObjectSetUserData(0, 1, "abc", 3), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelObjectRelease(list), QUEL_OK);
    // The released handle is refused like handle 0.
    EXPECT_EQ(QuelObjectSetUserData(list, 1, "abc", 3), QUEL_ERR_INVALID_ARGUMENT);
}

TEST(ContactListExports, AddsContactsAsPartsAndListsDescribeThem)
{
    const QuelHandle list = NewContactList();
    // A null name with a bare address is accepted.
    EXPECT_EQ(QuelContactListAddContact(list, nullptr, L"teacher@school.example"), QUEL_OK);
    EXPECT_EQ(QuelContactListAddContact(list, L"Ann Lee", L"ann@example.org"), QUEL_OK);
    // With a null address the name is parsed as an address list, adding two contacts; three calls
    // thus make four entries.
    EXPECT_EQ(QuelContactListAddContact(list, L"\"Roe, Bob\" <bob@example.org>, carl@example.net", nullptr), QUEL_OK);

    int count = 0;
    ASSERT_EQ(QuelContactListGetCount(list, &count), QUEL_OK);
    ASSERT_EQ(count, 4);
    // The missing name reads back as an empty string, not null.
    EXPECT_EQ(Text(QuelContactListGetContactName(list, 0)), L"");
    EXPECT_EQ(Text(QuelContactListGetContactAddress(list, 0)), L"teacher@school.example");
    EXPECT_EQ(Text(QuelContactListGetContactName(list, 1)), L"Ann Lee");
    // The quotes around the display name are removed.
    EXPECT_EQ(Text(QuelContactListGetContactName(list, 2)), L"Roe, Bob");
    EXPECT_EQ(Text(QuelContactListGetContactAddress(list, 2)), L"bob@example.org");
    EXPECT_EQ(Text(QuelContactListGetContactAddress(list, 3)), L"carl@example.net");
    // Indexes past the end or below zero give null rather than an error code.
    EXPECT_EQ(QuelContactListGetContactName(list, 4), nullptr);
    EXPECT_EQ(QuelContactListGetContactAddress(list, -1), nullptr);
    EXPECT_EQ(QuelObjectRelease(list), QUEL_OK);
}

TEST(ContactListExports, RefusedContactsLeaveTheListUnchanged)
{
    const QuelHandle list = NewContactList();
    struct Case {
        const wchar_t* name;
        const wchar_t* address;
    };
    const Case refused[] = {
        {nullptr, nullptr},
        {L"", L""},
        {L"Ann", L"ann@exampl\u00e9.org"},        // not US-ASCII
        {L"Ann", L"ann at example.org"},           // not an address
        {L"Ann", L"<ann@example.org>"},            // brackets are not part of it
        {L"Ann", L"ann@example.org\r\nBcc: x@y.z"},  // a header smuggled in
        {L"a@example.org, not an address", nullptr},  // the second entry fails: none is added
        {L"a@example.org, b@exampl\u00e9.org", nullptr},
        {L"   ", nullptr},
    };
    // Each case must be refused; the streamed text names the failing pair.
    for (const Case& c : refused)
        EXPECT_EQ(QuelContactListAddContact(list, c.name, c.address), QUEL_ERR_INVALID_ARGUMENT)
            << Text(c.name) << L" / " << Text(c.address);
    int count = -1;
    ASSERT_EQ(QuelContactListGetCount(list, &count), QUEL_OK);
    // Zero entries means none of the refused calls added anything, not even the lists whose first
    // entry is valid.
    EXPECT_EQ(count, 0);

    // bad lists and arguments
    const QuelHandle strings = NewStringList();
    // A string-list handle passed to contact-list exports is refused.
    EXPECT_EQ(QuelContactListAddContact(strings, nullptr, L"a@example.org"), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelContactListGetCount(strings, &count), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelContactListGetCount(list, nullptr), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelContactListGetContactName(strings, 0), nullptr);
    EXPECT_EQ(QuelContactListCreate(nullptr), QUEL_ERR_INVALID_ARGUMENT);
    // the string list was not touched by the contact-list calls
    ASSERT_EQ(QuelStringListGetCount(strings, &count), QUEL_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(QuelObjectRelease(strings), QUEL_OK);
    EXPECT_EQ(QuelObjectRelease(list), QUEL_OK);
}

TEST(StringListExports, StringsInOrder)
{
    const QuelHandle list = NewStringList();
    // The literal holds a single backslash before Seen.
    EXPECT_EQ(QuelStringListAddString(list, L"\\Seen"), QUEL_OK);
    EXPECT_EQ(QuelStringListAddString(list, L""), QUEL_OK);
    EXPECT_EQ(QuelStringListAddString(list, L"r\u00e9sum\u00e9"), QUEL_OK);
    EXPECT_EQ(QuelStringListAddString(list, nullptr), QUEL_ERR_INVALID_ARGUMENT);
    // Taken before 100 more adds and checked after them, so earlier strings must stay at their
    // addresses as the list grows.
    const wchar_t* first = QuelStringListGetString(list, 0);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(QuelStringListAddString(list, L"more"), QUEL_OK);
    int count = 0;
    ASSERT_EQ(QuelStringListGetCount(list, &count), QUEL_OK);
    EXPECT_EQ(count, 103);
    EXPECT_EQ(Text(first), L"\\Seen");
    EXPECT_EQ(Text(QuelStringListGetString(list, 1)), L"");
    EXPECT_EQ(Text(QuelStringListGetString(list, 2)), L"r\u00e9sum\u00e9");
    // Index count is one past the last string.
    EXPECT_EQ(QuelStringListGetString(list, count), nullptr);
    EXPECT_EQ(QuelStringListGetString(list, -1), nullptr);
    EXPECT_EQ(QuelStringListGetCount(list, nullptr), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelStringListCreate(nullptr), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelObjectRelease(list), QUEL_OK);
    // After release the getter returns null.
    EXPECT_EQ(QuelStringListGetString(list, 0), nullptr);
}

TEST(ContentFieldExports, ValueAndParameters)
{
    QuelOpaqueContentField field = 0;
    // A value without a slash is accepted, while "text/" below is refused.
    ASSERT_EQ(QuelContentFieldCreate(&field, L"attachment"), QUEL_OK);
    EXPECT_EQ(Text(QuelContentFieldGetValue(field)), L"attachment");
    EXPECT_EQ(QuelContentFieldAddParameter(field, L"filename", L"Grades.csv"), QUEL_OK);
    // Adding does not merge names that differ only in case; both are kept in order.
    EXPECT_EQ(QuelContentFieldAddParameter(field, L"FileName", L"second.csv"), QUEL_OK);  // appended anyway
    EXPECT_EQ(QuelContentFieldAddParameter(field, L"title", L"Z\u00fcrich"), QUEL_OK);    // any value
    int count = 0;
    ASSERT_EQ(QuelContentFieldGetParameterCount(field, &count), QUEL_OK);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(Text(QuelContentFieldGetParameterName(field, 1)), L"FileName");
    EXPECT_EQ(Text(QuelContentFieldGetParameterValue(field, 2)), L"Z\u00fcrich");
    EXPECT_EQ(QuelContentFieldGetParameterName(field, 3), nullptr);
    // The largest unsigned value is refused like any other index past the end.
    EXPECT_EQ(QuelContentFieldGetParameterValue(field, 0xFFFFFFFFu), nullptr);
    // the first of that name, without regard to case
    EXPECT_EQ(Text(QuelContentFieldFindParameterValue(field, L"FILENAME")), L"Grades.csv");
    EXPECT_EQ(QuelContentFieldFindParameterValue(field, L"size"), nullptr);
    EXPECT_EQ(QuelContentFieldFindParameterValue(field, nullptr), nullptr);
    EXPECT_EQ(QuelObjectRelease(field), QUEL_OK);
}

TEST(ContentFieldExports, RefusedValuesAndNames)
{
    // Preset to 77; a null value still creates a field, one with no value.
    QuelOpaqueContentField field = 77;
    ASSERT_EQ(QuelContentFieldCreate(&field, nullptr), QUEL_OK);
    EXPECT_EQ(QuelContentFieldGetValue(field), nullptr);  // no value
    // Refused names: non-ASCII, empty, a space, a separator, a line break, and a quote.
    const wchar_t* refusedNames[] = {L"na\u00efve", L"", L"two words", L"semi;colon", L"line\r\nbreak", L"q\"uote"};
    for (const wchar_t* name : refusedNames)
        EXPECT_EQ(QuelContentFieldAddParameter(field, name, L"v"), QUEL_ERR_INVALID_ARGUMENT) << Text(name);
    EXPECT_EQ(QuelContentFieldAddParameter(field, nullptr, L"v"), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelContentFieldAddParameter(field, L"name", nullptr), QUEL_ERR_INVALID_ARGUMENT);
    int count = -1;
    ASSERT_EQ(QuelContentFieldGetParameterCount(field, &count), QUEL_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(QuelContentFieldGetParameterCount(field, nullptr), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelObjectRelease(field), QUEL_OK);

    // Counted before, so the check after the loop proves refused creates leave no live object.
    const std::size_t before = GetRegistry(QUEL_HANDLE_CONTENT_FIELD).CountLive();
    // Refused values: one with a parameter, non-ASCII, an empty subtype, a space, and a line
    // break.
    const wchar_t* refusedValues[] = {L"text/html; charset=utf-8", L"text/h\u00e9", L"text/", L"a b", L"x\r\ny"};
    for (const wchar_t* value : refusedValues) {
        field = 77;
        EXPECT_EQ(QuelContentFieldCreate(&field, value), QUEL_ERR_INVALID_ARGUMENT) << Text(value);
        // A refused create writes 0 over the preset 77.
        EXPECT_EQ(field, 0u);
    }
    EXPECT_EQ(GetRegistry(QUEL_HANDLE_CONTENT_FIELD).CountLive(), before);
    EXPECT_EQ(QuelContentFieldCreate(nullptr, L"text/plain"), QUEL_ERR_INVALID_ARGUMENT);

    // another kind of handle
    const QuelHandle list = NewContactList();
    // A contact-list handle passed to content-field exports is refused, and the getter gives null.
    EXPECT_EQ(QuelContentFieldAddParameter(list, L"name", L"v"), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(QuelContentFieldGetValue(list), nullptr);
    EXPECT_EQ(QuelObjectRelease(list), QUEL_OK);
}

} // namespace
