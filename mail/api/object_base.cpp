/*
 * Implements the shared parts of every handle object: user data kept as exact byte copies in a map
 * keyed by integer, the fixed results of logging and of a caught network exception, and the
 * registry calls behind forgetting, releasing and locking a handle of any kind. ReleaseHandle and
 * LockAnyHandle check the kind carried in the handle before they reach a registry, so a handle of
 * an unknown kind fails without touching one.
 */
#include "mail/api/object_base.h"

void QuelCommonObject::SetUserData(std::int32_t key, const void* data, std::size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // operator[] makes the entry when the key is new, and assign replaces an existing blob whole,
    // so a shorter value leaves none of the old bytes behind.
    userData_[key].assign(bytes, bytes + size);
}

void QuelCommonObject::RemoveUserData(std::int32_t key)
{
    userData_.erase(key);
}

const std::vector<unsigned char>* QuelCommonObject::FindUserData(std::int32_t key) const
{
    const auto found = userData_.find(key);
    return found != userData_.end() ? &found->second : nullptr;
}

int QuelCommonObject::PrintLogVa(const char*, va_list)
{
    // no log target is ever created, so there is nothing to write through
    return QUEL_ERR_INVALID_ARGUMENT;
}

int QuelCommonObject::ReportException(const QLNetException& exception, const char*)
{
    // A code of 0 would read as success to the caller, so it becomes QUEL_ERR_NETWORK.
    return exception.GetCode() != 0 ? exception.GetCode() : QUEL_ERR_NETWORK;
}

void ForgetHandle(QuelHandle handle, const QuelCommonObject* object)
{
    try {
        GetRegistry(HandleKindOf(handle)).Forget(handle, object);
    } catch (...) {
        // the library is being unloaded: there is no slot left to free
    }
}

int ReleaseHandle(QuelHandle handle)
{
    const int kind = HandleKindOf(handle);
    // Only kinds from messages through IMAP sequence sets have registries; any other kind is
    // refused here rather than passed to GetRegistry.
    if (kind < QUEL_HANDLE_MESSAGE || kind > QUEL_HANDLE_IMAP_SEQUENCE_SET)
        return QUEL_ERR_INVALID_ARGUMENT;
    return GetRegistry(kind).Release(handle) ? QUEL_OK : QUEL_ERR_INVALID_ARGUMENT;
}

HandleLock LockAnyHandle(QuelHandle handle)
{
    const int kind = HandleKindOf(handle);
    if (kind < QUEL_HANDLE_MESSAGE || kind > QUEL_HANDLE_IMAP_SEQUENCE_SET)
        return HandleLock();
    return GetRegistry(kind).Lock(handle);
}
