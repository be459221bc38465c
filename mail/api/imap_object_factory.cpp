#include "mail/api/imap_object_factory.h"

#include "mail/api/imap_sequence_set.h"
#include "mail/api/list_objects.h"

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
