// Exports of contact lists, string lists and content fields.
#include "mail/api/export_frame.h"
#include "mail/api/list_objects.h"

namespace {

// Creates through the create operation; a create that made no object is a failure.
int StoreNewHandle(QuelHandle handle, QuelHandle* out)
{
    *out = handle;
    // The out value gets the handle either way, so a create that made nothing still leaves 0.
    return handle != 0 ? QUEL_OK : QUEL_ERR_UNEXPECTED;
}

} // namespace

// ---- contact lists

int QUEL_CALL QuelContactListCreate(QuelOpaqueContactList* list)
{
    if (list == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    *list = 0;
    // The out value was zeroed first, so the caller sees 0 even when the create throws.
    return CreateFamily([&]() -> int { return StoreNewHandle(CreateContactListHandle(), list); });
}

int QUEL_CALL QuelContactListAddContact(QuelOpaqueContactList list, const wchar_t* name, const wchar_t* address)
{
    return PlainFamily([&]() -> int {
        // A handle that does not lock as a contact list gives QUEL_ERR_INVALID_ARGUMENT; the lock
        // is held for the whole add.
        ContactListLock contacts = LockContactListHandle(list);
        if (!contacts)
            return QUEL_ERR_INVALID_ARGUMENT;
        // The add's own result code is the export's result.
        return contacts->GetContacts().AddContact(AsUnits(name), AsUnits(address));
    });
}

int QUEL_CALL QuelContactListGetCount(QuelOpaqueContactList list, int* count)
{
    if (count == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    return PlainFamily([&]() -> int {
        ContactListLock contacts = LockContactListHandle(list);
        if (!contacts)
            return QUEL_ERR_INVALID_ARGUMENT;
        *count = static_cast<int>(contacts->GetContacts().GetCount());
        return QUEL_OK;
    });
}

const wchar_t* QUEL_CALL QuelContactListGetContactName(QuelOpaqueContactList list, int index)
{
    return TextGetter([&]() -> const char16_t* {
        ContactListLock contacts = LockContactListHandle(list);
        // A negative index is refused here, before the cast to size_t would turn it into a huge
        // one; indices past the end are left to GetName.
        if (!contacts || index < 0)
            return nullptr;
        return contacts->GetContacts().GetName(static_cast<std::size_t>(index));
    });
}

const wchar_t* QUEL_CALL QuelContactListGetContactAddress(QuelOpaqueContactList list, int index)
{
    return TextGetter([&]() -> const char16_t* {
        ContactListLock contacts = LockContactListHandle(list);
        // Same index rule as the name getter: negatives stop here, the upper bound is checked by
        // GetAddress.
        if (!contacts || index < 0)
            return nullptr;
        return contacts->GetContacts().GetAddress(static_cast<std::size_t>(index));
    });
}

// ---- string lists

int QUEL_CALL QuelStringListCreate(QuelOpaqueStringList* list)
{
    if (list == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    *list = 0;
    return CreateFamily([&]() -> int { return StoreNewHandle(CreateStringListHandle(), list); });
}

int QUEL_CALL QuelStringListAddString(QuelOpaqueStringList list, const wchar_t* text)
{
    // A null text is refused before the handle is looked up.
    if (text == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    return PlainFamily([&]() -> int {
        StringListLock strings = LockStringListHandle(list);
        if (!strings)
            return QUEL_ERR_INVALID_ARGUMENT;
        strings->AddString(AsUnits(text));
        return QUEL_OK;
    });
}

int QUEL_CALL QuelStringListGetCount(QuelOpaqueStringList list, int* count)
{
    if (count == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    return PlainFamily([&]() -> int {
        StringListLock strings = LockStringListHandle(list);
        if (!strings)
            return QUEL_ERR_INVALID_ARGUMENT;
        *count = static_cast<int>(strings->GetCount());
        return QUEL_OK;
    });
}

const wchar_t* QUEL_CALL QuelStringListGetString(QuelOpaqueStringList list, int index)
{
    return TextGetter([&]() -> const char16_t* {
        StringListLock strings = LockStringListHandle(list);
        // Negative indices are refused before the cast; the upper bound is left to GetString.
        if (!strings || index < 0)
            return nullptr;
        return strings->GetString(static_cast<std::size_t>(index));
    });
}

// ---- content fields

int QUEL_CALL QuelContentFieldCreate(QuelOpaqueContentField* field, const wchar_t* value)
{
    if (field == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    *field = 0;
    // The constructor throws QLNetException for a value that is not a content value; the throw
    // then leaves through CreateFamily with the out value still 0.
    return CreateFamily([&]() -> int { return StoreNewHandle(CreateContentFieldHandle(AsUnits(value)), field); });
}

const wchar_t* QUEL_CALL QuelContentFieldGetValue(QuelOpaqueContentField field)
{
    return TextGetter([&]() -> const char16_t* {
        ContentFieldLock content = LockContentFieldHandle(field);
        // An empty value reads as null, the same answer as a bad handle.
        if (!content || content->GetValue().empty())
            return nullptr;
        return content->GetValue().c_str();
    });
}

int QUEL_CALL QuelContentFieldGetParameterCount(QuelOpaqueContentField field, int* count)
{
    if (count == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    return PlainFamily([&]() -> int {
        ContentFieldLock content = LockContentFieldHandle(field);
        if (!content)
            return QUEL_ERR_INVALID_ARGUMENT;
        *count = static_cast<int>(content->GetParameterCount());
        return QUEL_OK;
    });
}

const wchar_t* QUEL_CALL QuelContentFieldGetParameterName(QuelOpaqueContentField field, unsigned int index)
{
    return TextGetter([&]() -> const char16_t* {
        ContentFieldLock content = LockContentFieldHandle(field);
        // The index is unsigned, so only the upper bound against the parameter count needs
        // checking.
        if (!content || index >= content->GetParameterCount())
            return nullptr;
        return content->GetParameterName(index).c_str();
    });
}

const wchar_t* QUEL_CALL QuelContentFieldGetParameterValue(QuelOpaqueContentField field, unsigned int index)
{
    return TextGetter([&]() -> const char16_t* {
        ContentFieldLock content = LockContentFieldHandle(field);
        if (!content || index >= content->GetParameterCount())
            return nullptr;
        return content->GetParameterValue(index).c_str();
    });
}

const wchar_t* QUEL_CALL QuelContentFieldFindParameterValue(QuelOpaqueContentField field, const wchar_t* name)
{
    return TextGetter([&]() -> const char16_t* {
        ContentFieldLock content = LockContentFieldHandle(field);
        if (!content)
            return nullptr;
        // A null answer can come from a bad handle or from the lookup itself.
        return content->FindParameterValue(AsUnits(name));
    });
}

int QUEL_CALL QuelContentFieldAddParameter(QuelOpaqueContentField field, const wchar_t* name, const wchar_t* value)
{
    if (name == nullptr || value == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    return PlainFamily([&]() -> int {
        ContentFieldLock content = LockContentFieldHandle(field);
        if (!content)
            return QUEL_ERR_INVALID_ARGUMENT;
        std::string bytes;
        // The name must convert to bytes and be a MIME token, with no blanks, controls or special
        // characters, since it becomes a parameter name in the header.
        if (!ConvertIdentifier(name, bytes) || !IsMimeToken(bytes))
            return QUEL_ERR_INVALID_ARGUMENT;
        // The checked byte form of the name is stored; the value goes in as UTF-16 units.
        content->AddParameter(bytes.c_str(), AsUnits(value));
        return QUEL_OK;
    });
}
