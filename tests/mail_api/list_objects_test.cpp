// The list objects behind their handles, through the library's own registries: creation,
// typed lookups, user data, release, and string lists made from 8-bit texts.
#include "mail/api/list_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ListObjects, EachKindLivesInItsOwnRegistry)
{
    // HandleKindOf reads back the kind each create gave its handle. The typed Lock calls below
    // give an empty lock for a handle of another kind.
    const QuelHandle contacts = CreateContactListHandle();
    const QuelHandle strings = CreateStringListHandle();
    const QuelHandle field = CreateContentFieldHandle(u"text/plain");
    EXPECT_EQ(HandleKindOf(contacts), QUEL_HANDLE_CONTACT_LIST);
    EXPECT_EQ(HandleKindOf(strings), QUEL_HANDLE_STRING_LIST);
    EXPECT_EQ(HandleKindOf(field), QUEL_HANDLE_CONTENT_FIELD);

    // a lookup of another kind finds nothing
    EXPECT_FALSE(LockContactListHandle(strings));
    EXPECT_FALSE(LockStringListHandle(field));
    EXPECT_FALSE(LockContentFieldHandle(contacts));
    {
        // The block ends the lock before the field's handle is released below. The lock tests true
        // only when the lookup found a content field.
        ContentFieldLock content = LockContentFieldHandle(field);
        ASSERT_TRUE(content);
        EXPECT_EQ(content->GetValue(), u"text/plain");
        EXPECT_EQ(content->GetHandle(), field);
    }

    EXPECT_EQ(ReleaseContactListHandle(contacts), QUEL_OK);
    EXPECT_EQ(ReleaseStringListHandle(strings), QUEL_OK);
    EXPECT_EQ(ReleaseContentFieldHandle(field), QUEL_OK);
    // A second release of the same handle gives QUEL_ERR_INVALID_ARGUMENT, and so does a release
    // through another kind's registry.
    EXPECT_EQ(ReleaseContentFieldHandle(field), QUEL_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(ReleaseStringListHandle(contacts), QUEL_ERR_INVALID_ARGUMENT);
}

TEST(ListObjects, ContentFieldWithABadValueIsNotMade)
{
    // The live count is compared before and after, so a create that throws must leave no entry
    // behind in the content-field registry.
    const std::size_t before = GetRegistry(QUEL_HANDLE_CONTENT_FIELD).CountLive();
    try {
        // A value with a ";" parameter makes the create throw QLNetException with
        // QUEL_ERR_INVALID_ARGUMENT. FAIL is reached only if nothing is thrown.
        CreateContentFieldHandle(u"text/plain; charset=x");
        FAIL() << "a value with a parameter in it was taken";
    } catch (const QLNetException& exception) {
        EXPECT_EQ(exception.GetCode(), QUEL_ERR_INVALID_ARGUMENT);
    }
    EXPECT_EQ(GetRegistry(QUEL_HANDLE_CONTENT_FIELD).CountLive(), before);
}

TEST(ListObjects, ContentFieldFromAParsedField)
{
    QLHeaderField header("Content-Type: text/plain; name=\"=?utf-8?B?w6kudHh0?=\"; charset=us-ascii");
    const QuelHandle field =
        CreateContentFieldHandleFromField(&header, "mimetype", QLCharacterSet::GetISO8859_1CharacterSet());
    ContentFieldLock content = LockContentFieldHandle(field);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->GetValue(), u"text/plain");
    ASSERT_EQ(content->GetParameterCount(), 2u);
    EXPECT_EQ(content->GetParameterName(0), u"charset");  // the map's order
    EXPECT_EQ(content->GetParameterValue(1), u"\u00e9.txt");
    // Assigning an empty lock drops the held one, so the lock is gone before the handle is
    // released.
    content = ContentFieldLock(0);
    EXPECT_EQ(ReleaseContentFieldHandle(field), QUEL_OK);
}

TEST(ListObjects, UserDataIsCopiedAndFreedWithTheObject)
{
    const QuelHandle list = CreateStringListHandle();
    {
        StringListLock strings = LockStringListHandle(list);
        // SetUserData copies the ten bytes: changing bytes[0] afterwards leaves the data stored
        // under -7 unchanged. Keys may be negative, and a size of 0 still stores an entry, found
        // but empty.
        char bytes[] = "0123456789";
        strings->SetUserData(-7, bytes, 10);
        bytes[0] = 'X';
        strings->SetUserData(3, bytes, 0);
        ASSERT_NE(strings->FindUserData(-7), nullptr);
        EXPECT_EQ(std::string(strings->FindUserData(-7)->begin(), strings->FindUserData(-7)->end()), "0123456789");
        ASSERT_NE(strings->FindUserData(3), nullptr);
        EXPECT_TRUE(strings->FindUserData(3)->empty());
        strings->SetUserData(-7, "ab", 2);  // replaces
        EXPECT_EQ(strings->FindUserData(-7)->size(), 2u);
        strings->RemoveUserData(3);
        strings->RemoveUserData(4);  // absent: nothing happens
        EXPECT_EQ(strings->FindUserData(3), nullptr);
    }
    EXPECT_EQ(ReleaseStringListHandle(list), QUEL_OK);
}

TEST(ListObjects, TextsHandedOutStayValidWhileTheListGrows)
{
    const QuelHandle list = CreateStringListHandle();
    const QuelHandle contacts = CreateContactListHandle();
    {
        StringListLock strings = LockStringListHandle(list);
        strings->AddString(u"first");
        // This pointer is kept across 1000 more additions. The test passes only if growing the
        // list leaves earlier texts where they were.
        const char16_t* first = strings->GetString(0);
        for (int i = 0; i < 1000; ++i)
            strings->AddString(u"x");
        EXPECT_EQ(mbyte_string(first), u"first");

        ContactListLock contactList = LockContactListHandle(contacts);
        ASSERT_EQ(contactList->GetContacts().AddContact(u"A", u"a@example.org"), QUEL_OK);
        // This checks the same for contact names. AddContact also takes a null name, as in the
        // loop below.
        const char16_t* name = contactList->GetContacts().GetName(0);
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(contactList->GetContacts().AddContact(nullptr, u"b@example.org"), QUEL_OK);
        EXPECT_EQ(mbyte_string(name), u"A");
    }
    EXPECT_EQ(ReleaseStringListHandle(list), QUEL_OK);
    EXPECT_EQ(ReleaseContactListHandle(contacts), QUEL_OK);
}

TEST(MakeStringListHandle, WidensEachByteAndMakesNothingForNoStrings)
{
    // The handle starts nonzero, so the check shows that an empty set of strings writes 0 and
    // makes no list.
    QuelHandle handle = 12345;
    EXPECT_EQ(MakeStringListHandle(handle, {}), QUEL_OK);
    EXPECT_EQ(handle, 0u);

    ASSERT_EQ(MakeStringListHandle(handle, {"\\Seen", "caf\xe9"}), QUEL_OK);
    StringListLock strings = LockStringListHandle(handle);
    ASSERT_TRUE(strings);
    ASSERT_EQ(strings->GetCount(), 2u);
    EXPECT_EQ(mbyte_string(strings->GetString(0)), u"\\Seen");
    EXPECT_EQ(mbyte_string(strings->GetString(1)), u"caf\u00e9");
    // With the lock held the count still reads 1, so the list holds one reference while locked.
    EXPECT_EQ(strings->GetRefCount(), 1);
    strings = StringListLock(0);
    EXPECT_EQ(ReleaseStringListHandle(handle), QUEL_OK);
}

TEST(QuelCommonObject, ReportsAnExceptionsCodeOrANetworkError)
{
    const QuelHandle list = CreateContactListHandle();
    {
        ContactListLock contacts = LockContactListHandle(list);
        // An exception's own nonzero code is returned as it is. A code of 0 is reported as
        // QUEL_ERR_NETWORK instead.
        EXPECT_EQ(contacts->ReportException(QLNetException("refused", QUEL_ERR_COMMAND_FAILED), "Test"),
                  QUEL_ERR_COMMAND_FAILED);
        EXPECT_EQ(contacts->ReportException(QLNetException("no code", 0), "Test"), QUEL_ERR_NETWORK);
        // PrintLogVa refuses this zero-initialized va_list, and the list's release afterwards
        // still succeeds.
        va_list none{};
        EXPECT_EQ(contacts->PrintLogVa("nothing", none), QUEL_ERR_INVALID_ARGUMENT);
    }
    EXPECT_EQ(ReleaseContactListHandle(list), QUEL_OK);
}

} // namespace
