#include "mail/api/imap_object_factory.h"

#include "mail/api/imap_sequence_set.h"
#include "mail/api/list_objects.h"
#include "mail/core/debug_log.h"
#include "mail/core/streams.h"

namespace {

// An object made but not filled is given back, so a failed fill leaves no handle alive; the
// fill's lock has been left by then (the throw unwound it).
void ReleaseUnfilled(QuelHandle handle)
{
    if (handle != 0)
        ReleaseHandle(handle);
}

// False, with the content as it was, when the content refuses the value.
bool TrySetValue(QLContent& content, const mbyte_string& value)
{
    try {
        content.SetValue(value.c_str());
        return true;
    } catch (const QLNetException&) {
        return false;
    }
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

// A server's addresses are kept as it sent them, as a message's own address fields are read:
// one the checks of AddContact refuse (a UTF-8 local part, two dots in a row, an empty
// mailbox) still names who sent or got the message, and every road that writes an address
// into a message or an envelope checks it there.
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
        for (const auto& contact : contacts)
            locked->GetContacts().AppendParsed(contact.first, contact.second);
        handle = list;
        return QUEL_OK;
    } catch (...) {
        ReleaseUnfilled(list);
        return QUEL_ERR_UNEXPECTED;
    }
}

// A value or parameter name that a content field refuses is left out and the rest kept, as a
// part's own fields are written only from what the field holds: a subtype that is no token
// leaves the type alone, and a parameter whose name is no token is not added.
int QuelImapObjectFactory::MakeContentField(const mbyte_string& value,
                                            const std::vector<std::pair<std::string, mbyte_string>>& parameters,
                                            std::uint32_t& handle)
{
    handle = 0;
    QuelHandle field = 0;
    try {
        field = CreateContentFieldHandle(u"");
        if (field == 0)
            return QUEL_ERR_UNEXPECTED;
        ContentFieldLock locked(field);
        if (!TrySetValue(*locked.Get(), value)) {
            const std::size_t slash = value.find(u'/');
            if (slash == mbyte_string::npos || !TrySetValue(*locked.Get(), value.substr(0, slash)))
                PrintLog("Content field value left out of an IMAP record");
        }
        for (const auto& parameter : parameters) {
            try {
                locked->AddParameter(parameter.first.c_str(), parameter.second.c_str());
            } catch (const QLNetException&) {
                PrintLog("Content field parameter left out of an IMAP record: %s", parameter.first.c_str());
            }
        }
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
