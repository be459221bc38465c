/*
 * Creates, releases and fills the list-kind objects. Each create goes through CreateObjectHandle
 * for its type, and each release gives one reference back to its kind's registry, the int forms
 * turning a failed release into QUEL_ERR_INVALID_ARGUMENT. MakeStringListHandle builds a filled
 * string list from 8-bit strings and releases the new handle on any failure, so no half-filled
 * list is left.
 */
#include "mail/api/list_objects.h"

#include "mail/core/character_set.h"

QuelContentFieldObject::QuelContentFieldObject(QuelHandle handle, QLHeaderField* field, const char* kindName,
                                               const CS::CharacterSet* set)
    : QuelObjectBase(handle)
{
    // Parsing is done by the inherited BuildData, so anything it throws leaves the constructor.
    BuildData(field, kindName, set);
}

QuelHandle CreateContactListHandle()
{
    return CreateObjectHandle<QuelContactListObject>();
}

QuelHandle CreateStringListHandle()
{
    return CreateObjectHandle<QuelStringListObject>();
}

QuelHandle CreateContentFieldHandle(const char16_t* value)
{
    return CreateObjectHandle<QuelContentFieldObject>(value);
}

QuelHandle CreateContentFieldHandleFromField(QLHeaderField* field, const char* kindName, const CS::CharacterSet* set)
{
    return CreateObjectHandle<QuelContentFieldObject>(field, kindName, set);
}

bool TryReleaseContactList(QuelHandle handle)
{
    return GetRegistry(QUEL_HANDLE_CONTACT_LIST).Release(handle);
}

bool TryReleaseStringList(QuelHandle handle)
{
    return GetRegistry(QUEL_HANDLE_STRING_LIST).Release(handle);
}

bool TryReleaseContentField(QuelHandle handle)
{
    return GetRegistry(QUEL_HANDLE_CONTENT_FIELD).Release(handle);
}

int ReleaseContactListHandle(QuelHandle handle)
{
    return TryReleaseContactList(handle) ? QUEL_OK : QUEL_ERR_INVALID_ARGUMENT;
}

int ReleaseStringListHandle(QuelHandle handle)
{
    return TryReleaseStringList(handle) ? QUEL_OK : QUEL_ERR_INVALID_ARGUMENT;
}

int ReleaseContentFieldHandle(QuelHandle handle)
{
    return TryReleaseContentField(handle) ? QUEL_OK : QUEL_ERR_INVALID_ARGUMENT;
}

int MakeStringListHandle(QuelHandle& handle, const std::vector<std::string>& strings)
{
    handle = 0;
    if (strings.empty())
        return QUEL_OK;
    const QuelHandle list = CreateStringListHandle();
    if (list == 0)
        return QUEL_ERR_UNEXPECTED;
    bool filled = false;
    try {
        // The new handle is locked like any other and can fail to lock if another thread released
        // it first; the filled flag records whether the loop ran.
        StringListLock locked(list);
        if (locked) {
            for (const std::string& text : strings) {
                mbyte_string units;
                // Each byte becomes one unit, so n bytes give n units.
                QLCharacterSet::GetUSASCII8bitCharacterSet()->ToUnicode(text.data(), text.size(), units);
                locked->AddString(units.c_str());
            }
            filled = true;
        }
    } catch (...) {
        // The half-filled list is released before the exception passes on to the caller.
        TryReleaseStringList(list);
        throw;
    }
    if (!filled) {
        // another thread released the new list through a guessed handle
        TryReleaseStringList(list);
        return QUEL_ERR_INVALID_ARGUMENT;
    }
    handle = list;
    return QUEL_OK;
}
