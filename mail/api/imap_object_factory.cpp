#include "mail/api/imap_object_factory.h"

#include "mail/api/imap_sequence_set.h"
#include "mail/api/list_objects.h"

namespace {

// An object made but not filled is given back, so a failed fill leaves no handle alive; the
// fill's lock has been left by then (the throw unwound it).
void ReleaseUnfilled(QuelHandle handle)
{
    if (handle != 0)
        ReleaseHandle(handle);
}

} // namespace

int QuelImapObjectFactory::MakeStringList(const std::vector<std::string>& strings, std::uint32_t& handle)
{
    try {
        return MakeStringListHandle(handle, strings);
    } catch (...) {
        handle = 0;
        return QUEL_ERR_UNEXPECTED;
    }
}

int QuelImapObjectFactory::MakeSequenceSetFromText(const char* text, std::size_t length, std::uint32_t& handle)
{
    return CreateSequenceSetHandleFromText(text, length, &handle);
}

int QuelImapObjectFactory::MakeSequenceSetFromNumbers(const std::vector<std::uint32_t>& numbers,
                                                      std::uint32_t& handle)
{
    return ::MakeSequenceSetFromNumbers(numbers, handle);
}

int QuelImapObjectFactory::MakeContactList(const std::vector<std::pair<mbyte_string, mbyte_string>>& contacts,
                                           std::uint32_t& handle)
{
    handle = 0;
    QuelHandle list = 0;
    try {
        list = CreateContactListHandle();
        if (list == 0)
            return QUEL_ERR_UNEXPECTED;
        ContactListLock locked(list);
        for (const auto& contact : contacts) {
            const int result = locked->GetContacts().AddContact(contact.first.c_str(), contact.second.c_str());
            if (result != QUEL_OK) {
                locked.Clear();
                ReleaseHandle(list);
                return result;
            }
        }
        handle = list;
        return QUEL_OK;
    } catch (...) {
        ReleaseUnfilled(list);
        return QUEL_ERR_UNEXPECTED;
    }
}

int QuelImapObjectFactory::MakeContentField(const mbyte_string& value,
                                            const std::vector<std::pair<std::string, mbyte_string>>& parameters,
                                            std::uint32_t& handle)
{
    handle = 0;
    QuelHandle field = 0;
    try {
        field = CreateContentFieldHandle(value.c_str());
        if (field == 0)
            return QUEL_ERR_UNEXPECTED;
        ContentFieldLock locked(field);
        // a parameter name that is no token (a server may send any bytes) throws
        for (const auto& parameter : parameters)
            locked->AddParameter(parameter.first.c_str(), parameter.second.c_str());
        handle = field;
        return QUEL_OK;
    } catch (...) {
        ReleaseUnfilled(field);
        return QUEL_ERR_UNEXPECTED;
    }
}

int QuelImapObjectFactory::SequenceSetTextOfNumbers(const std::vector<std::uint32_t>& numbers, std::string& text)
{
    QuelHandle set = 0;
    if (const int failed = ::MakeSequenceSetFromNumbers(numbers, set))
        return failed;
    const int result = QuelImapSequenceSetAppendString(set, text);
    ReleaseSequenceSetHandle(set);
    return result;
}

int QuelImapObjectFactory::SequenceSetContains(std::uint32_t handle, std::uint32_t number, bool& contained)
{
    SequenceSetLock set(handle);
    if (!set)
        return QUEL_ERR_INVALID_ARGUMENT;
    contained = set->Contains(number);
    return QUEL_OK;
}

void QuelImapObjectFactory::Release(std::uint32_t handle)
{
    try {
        ReleaseHandle(handle);
    } catch (...) {
        // the library is being unloaded: its registries and objects are gone
    }
}

ImapObjectFactory& GetImapObjectFactory()
{
    static QuelImapObjectFactory factory;
    return factory;
}
