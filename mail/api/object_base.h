// The bases of every object behind a handle: reference counting, user data, the object's
// own handle and the conversion of a caught exception into a result code.
#pragma once

#include "mail/api/handles.h"
#include "mail/core/ref_counted.h"
#include "mail/core/streams.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class QuelCommonObject : public Emberwick_::RefCountedObj {
public:
    // Small blobs of caller data under integer keys, each an exact copy.
    void SetUserData(std::int32_t key, const void* data, std::size_t size);
    void RemoveUserData(std::int32_t key);
    // Null when the key is absent.
    const std::vector<unsigned char>* FindUserData(std::int32_t key) const;

    // The log entry of every wrapper: it would write through a log target (an object of
    // kind 11), which nothing creates, so it writes nothing and returns
    // QUEL_ERR_INVALID_ARGUMENT.
    int PrintLogVa(const char* format, va_list arguments);

    // The result of an export whose work threw: the exception's code, or QUEL_ERR_NETWORK
    // when it carries none. Sessions log and fold their protocols' own codes.
    virtual int ReportException(const QLNetException& exception, const char* exportName);

    // Whether an owner (a message or a multipart) holds the object: its owner's reference
    // is then not the caller's to give back.
    virtual bool IsAttachedToOwner() const { return false; }

private:
    std::map<std::int32_t, std::vector<unsigned char>> userData_;
};

// One instance per handle kind; the object frees its registry slot when it is destroyed
// without the release path.
template <int Kind>
class QuelObjectBase : public QuelCommonObject {
public:
    static constexpr int kKind = Kind;

    explicit QuelObjectBase(QuelHandle handle) : handle_(handle) {}
    ~QuelObjectBase() override { ForgetHandle(handle_, this); }

    QuelHandle GetHandle() const { return handle_; }

private:
    QuelHandle handle_;
};

// Frees the slot of the handle when it still names the object; never throws.
void ForgetHandle(QuelHandle handle, const QuelCommonObject* object);

// The locked lookup of one kind, typed: empty for a bad handle.
template <class Wrapper>
class LockedObject {
public:
    // Holds nothing.
    LockedObject() : object_(nullptr) {}
    explicit LockedObject(QuelHandle handle)
        : lock_(GetRegistry(Wrapper::kKind).Lock(handle)), object_(static_cast<Wrapper*>(lock_.GetObject()))
    {
    }

    explicit operator bool() const { return object_ != nullptr; }
    Wrapper* operator->() const { return object_; }
    Wrapper* Get() const { return object_; }
    // Leaves the object's lock; the lookup reads as failed from then on.
    void Clear()
    {
        lock_.Release();
        object_ = nullptr;
    }

private:
    HandleLock lock_;
    Wrapper* object_;
};

// The create operation of a kind: 0 when no slot was free.
template <class Wrapper, class... Args>
QuelHandle CreateObjectHandle(const Args&... args)
{
    return GetRegistry(Wrapper::kKind).Create(
        [&](QuelHandle handle) -> QuelCommonObject* { return new Wrapper(handle, args...); });
}

// The result form of the release path: 0, or QUEL_ERR_INVALID_ARGUMENT.
int ReleaseHandle(QuelHandle handle);

// The locked lookup of a handle of any kind that objects are made of (1 to 10).
HandleLock LockAnyHandle(QuelHandle handle);
