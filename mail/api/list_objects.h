// The three small kinds that carry values into and out of messages and sessions: contact
// lists (kind 7), content fields (kind 8) and string lists (kind 9).
#pragma once

#include "mail/api/object_base.h"
#include "mail/core/address.h"
#include "mail/core/content_field.h"
#include "mail/core/strings_list.h"

#include <string>
#include <vector>

class QuelContactListObject : public QuelObjectBase<QUEL_HANDLE_CONTACT_LIST> {
public:
    explicit QuelContactListObject(QuelHandle handle) : QuelObjectBase(handle) {}

    QLAddress& GetContacts() { return contacts_; }

private:
    QLAddress contacts_;
};

class QuelStringListObject : public QLStringsList, public QuelObjectBase<QUEL_HANDLE_STRING_LIST> {
public:
    explicit QuelStringListObject(QuelHandle handle) : QuelObjectBase(handle) {}
};

class QuelContentFieldObject : public QLContent, public QuelObjectBase<QUEL_HANDLE_CONTENT_FIELD> {
public:
    // A field with that value (null or empty: none) and no parameters; throws QLNetException
    // for a value that is not a content value.
    QuelContentFieldObject(QuelHandle handle, const char16_t* value) : QLContent(value), QuelObjectBase(handle) {}
    // A field parsed from a part's header field (QLContent::BuildData).
    QuelContentFieldObject(QuelHandle handle, QLHeaderField* field, const char* kindName,
                           const CS::CharacterSet* set);
};

// Create operations: the handle, or 0 when no object was made.
QuelHandle CreateContactListHandle();
QuelHandle CreateStringListHandle();
QuelHandle CreateContentFieldHandle(const char16_t* value);
QuelHandle CreateContentFieldHandleFromField(QLHeaderField* field, const char* kindName, const CS::CharacterSet* set);

// Locked lookups.
using ContactListLock = LockedObject<QuelContactListObject>;
using StringListLock = LockedObject<QuelStringListObject>;
using ContentFieldLock = LockedObject<QuelContentFieldObject>;
inline ContactListLock LockContactListHandle(QuelHandle handle) { return ContactListLock(handle); }
inline StringListLock LockStringListHandle(QuelHandle handle) { return StringListLock(handle); }
inline ContentFieldLock LockContentFieldHandle(QuelHandle handle) { return ContentFieldLock(handle); }

// Release paths: true, or the result form 0, when a reference was given back.
bool TryReleaseContactList(QuelHandle handle);
bool TryReleaseStringList(QuelHandle handle);
bool TryReleaseContentField(QuelHandle handle);
int ReleaseContactListHandle(QuelHandle handle);
int ReleaseStringListHandle(QuelHandle handle);
int ReleaseContentFieldHandle(QuelHandle handle);

// A string list of the 8-bit strings, each widened byte for byte. An empty list makes no
// handle and gives 0; a failure releases the new list and leaves the handle 0.
int MakeStringListHandle(QuelHandle& handle, const std::vector<std::string>& strings);
