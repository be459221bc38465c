// Exports on a handle of any kind: references and user data.
#include "mail/api/export_frame.h"
#include "mail/api/object_base.h"

#include <algorithm>
#include <cstring>

int QUEL_CALL QuelObjectAddRef(QuelHandle object)
{
    // Handle 0 is refused before any registry is consulted.
    if (object == 0)
        return QUEL_ERR_INVALID_ARGUMENT;
    return PlainFamily([&]() -> int {
        HandleLock locked = LockAnyHandle(object);
        if (!locked)
            return QUEL_ERR_INVALID_ARGUMENT;
        // The reference is added while the lookup's lock is held, so the object found is the one
        // counted.
        locked.GetObject()->AddRef();
        return QUEL_OK;
    });
}

int QUEL_CALL QuelObjectRelease(QuelHandle object)
{
    // The kind check and the result code both come from ReleaseHandle.
    return PlainFamily([&]() -> int { return ReleaseHandle(object); });
}

int QUEL_CALL QuelObjectGetRefCount(QuelHandle object, int* count)
{
    if (count == nullptr || object == 0)
        return QUEL_ERR_INVALID_ARGUMENT;
    return PlainFamily([&]() -> int {
        HandleLock locked = LockAnyHandle(object);
        if (!locked)
            return QUEL_ERR_INVALID_ARGUMENT;
        *count = locked.GetObject()->GetRefCount();
        return QUEL_OK;
    });
}

int QUEL_CALL QuelObjectGetUserData(QuelHandle object, int key, void* buffer, int* size)
{
    // A null buffer asks only for the stored size, so *size is read as a capacity only when a
    // buffer is given.
    if (size == nullptr || object == 0 || (buffer != nullptr && *size < 0))
        return QUEL_ERR_INVALID_ARGUMENT;
    return PlainFamily([&]() -> int {
        HandleLock locked = LockAnyHandle(object);
        if (!locked)
            return QUEL_ERR_INVALID_ARGUMENT;
        const std::vector<unsigned char>* stored = locked.GetObject()->FindUserData(key);
        // An absent key is an error, not a size of 0.
        if (stored == nullptr)
            return QUEL_ERR_INVALID_ARGUMENT;
        if (buffer == nullptr) {
            *size = static_cast<int>(stored->size());
            return QUEL_OK;
        }
        // The copy is cut to the caller's capacity and *size reports the bytes copied: a 10-byte
        // blob read into room for 4 copies 4 bytes and sets *size to 4, with no error for the cut.
        const std::size_t count = std::min(stored->size(), static_cast<std::size_t>(*size));
        if (count != 0)
            std::memcpy(buffer, stored->data(), count);
        *size = static_cast<int>(count);
        return QUEL_OK;
    });
}

int QUEL_CALL QuelObjectSetUserData(QuelHandle object, int key, const void* data, int size)
{
    // A null data pointer means removal, so size is checked only when data is given.
    if (object == 0 || (data != nullptr && size < 0))
        return QUEL_ERR_INVALID_ARGUMENT;
    return PlainFamily([&]() -> int {
        HandleLock locked = LockAnyHandle(object);
        if (!locked)
            return QUEL_ERR_INVALID_ARGUMENT;
        if (data != nullptr)
            locked.GetObject()->SetUserData(key, data, static_cast<std::size_t>(size));
        else
            locked.GetObject()->RemoveUserData(key);
        return QUEL_OK;
    });
}
