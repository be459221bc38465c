// Exports of messages: made around a part or parsed from memory, their header fields and
// address fields, their rendering and their date.
#include "mail/api/export_frame.h"
#include "mail/api/list_objects.h"
#include "mail/api/message_objects.h"
#include "mail/core/address.h"
#include "mail/core/header_encoding.h"

#include <cstring>
#include <ctime>
#include <memory>

namespace {

// The caller's field name (US-ASCII) or the name of the id.
int ResolveName(const wchar_t* name, QuelFieldId id, std::string& resolved)
{
    // Returns nonzero to refuse, and callers hand that code straight back; `resolved` is only used
    // when the result is zero.
    return ResolveMessageFieldName(AsUnits(name), static_cast<int>(id), resolved);
}

bool IsAddressField(QuelFieldId id)
{
    // Relies on the ids from QUEL_FIELD_FROM to QUEL_FIELD_BCC being consecutive, so any id in
    // that range is treated as an address field.
    return id >= QUEL_FIELD_FROM && id <= QUEL_FIELD_BCC;
}

} // namespace

int QUEL_CALL QuelMessageCreate(QuelOpaqueMessage* message, QuelOpaqueMessagePart root)
{
    if (message == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    return PlainFamily([&]() -> int {
        // The part's lock is held to the end of the lambda, so the attached check and the new
        // message taking the part happen under one lock.
        PartLock part = LockMessagePartHandle(root);
        // a part belongs to one owner at most
        if (!part || part->IsAttachedToOwner())
            return QUEL_ERR_INVALID_ARGUMENT;
        const QuelHandle handle = CreateMessageHandle(part->AsAnyPart());
        *message = handle;
        return handle != 0 ? QUEL_OK : QUEL_ERR_UNEXPECTED;
    });
}

int QUEL_CALL QuelMessageCreateFromData(QuelOpaqueMessage* message, const char* data, int size)
{
    if (message == nullptr || data == nullptr || size < 0)
        return QUEL_ERR_INVALID_ARGUMENT;
    return PlainFamily([&]() -> int {
        // The unique_ptr frees the buffer if Reserve or Append throws or Append fails. After
        // release hands the buffer to ParseMessageHandle, nothing here frees it.
        std::unique_ptr<auto_buffer<char>> source(new auto_buffer<char>());
        source->Reserve(static_cast<std::size_t>(size));
        if (!source->Append(data, static_cast<std::size_t>(size)))
            return QUEL_ERR_UNEXPECTED;
        return ParseMessageHandle(source.release(), *message);
    });
}

int QUEL_CALL QuelMessageGetRootPart(QuelOpaqueMessage message, QuelOpaqueMessagePart* root)
{
    if (message == 0 || root == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    return PartTreeFamily([&]() -> int {
        MessageLock locked = LockMessageHandle(message);
        if (!locked)
            return QUEL_ERR_INVALID_ARGUMENT;
        // A root that is not a handle-backed wrapper gives handle 0, which is reported as
        // unexpected rather than as an invalid argument.
        const QuelHandle handle = PartHandleOf(locked->Model().GetRootPart());
        if (handle == 0)
            return QUEL_ERR_UNEXPECTED;
        *root = handle;
        return QUEL_OK;
    });
}

int QUEL_CALL QuelMessageSetField(QuelOpaqueMessage message, const wchar_t* name, const wchar_t* value,
                                  QuelFieldId id)
{
    return PlainFamily([&]() -> int {
        MessageLock locked = LockMessageHandle(message);
        if (!locked)
            return QUEL_ERR_INVALID_ARGUMENT;
        std::string resolved;
        if (const int refused = ResolveName(name, id, resolved))
            return refused;
        // A null value is taken as empty text.
        const mbyte_string text = value != nullptr ? mbyte_string(AsUnits(value)) : mbyte_string();
        // The message is marked changed before the set is tried, so the mark also stays after a
        // refused value.
        locked->MarkChanged();
        QLMessage& target = locked->Model();
        // Other fields, and an address field given empty text, are set as plain text; a false from
        // SetField becomes QUEL_ERR_INVALID_ARGUMENT.
        if (!IsAddressField(id) || text.empty())
            return target.SetField(resolved.c_str(), text) ? QUEL_OK : QUEL_ERR_INVALID_ARGUMENT;
        // an address field takes the text as an address list, each entry checked
        QLAddress contacts;
        // A nonzero result from AddContact is returned as it is, and this call sets no field.
        if (const int refused = contacts.AddContact(text.c_str(), nullptr))
            return refused;
        return SetContactListField(contacts, target, static_cast<int>(id));
    });
}

int QUEL_CALL QuelMessageGetFieldByName(QuelOpaqueMessage message, const wchar_t* name, void** value,
                                        QuelFieldId id)
{
    if (value == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    return PlainFamily([&]() -> int {
        MessageLock locked = LockMessageHandle(message);
        if (!locked)
            return QUEL_ERR_INVALID_ARGUMENT;
        std::string resolved;
        if (const int refused = ResolveName(name, id, resolved))
            return refused;
        QLMessage& source = locked->Model();
        QLMessagePart* root = source.GetRootPart();
        // With no root part there is no header, so the field is reported missing rather than the
        // message being refused.
        if (root == nullptr)
            return QUEL_ERR_MISSING_FIELD;
        const QLHeader::iterator field = root->GetHeader().FindField(resolved.c_str());
        if (field == root->GetHeader().end())
            return QUEL_ERR_MISSING_FIELD;
        // A field that is found but yields no decoded text still returns QUEL_OK, with *value
        // null.
        const mbyte_string* decoded = source.GetDecodedFieldValue(**field, true);
        *value = decoded != nullptr ? const_cast<wchar_t*>(AsWide(decoded->c_str())) : nullptr;
        return QUEL_OK;
    });
}

int QUEL_CALL QuelMessageSetContactList(QuelOpaqueMessage message, QuelOpaqueContactList list, QuelFieldId id)
{
    return PlainFamily([&]() -> int {
        // The contact list is locked before the message.
        ContactListLock contacts = LockContactListHandle(list);
        if (!contacts)
            return QUEL_ERR_INVALID_ARGUMENT;
        MessageLock locked = LockMessageHandle(message);
        if (!locked)
            return QUEL_ERR_INVALID_ARGUMENT;
        locked->MarkChanged();
        return SetContactListField(contacts->GetContacts(), locked->Model(), static_cast<int>(id));
    });
}

int QUEL_CALL QuelMessageCopyContactList(QuelOpaqueMessage message, QuelOpaqueContactList* list, QuelFieldId id)
{
    if (list == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    *list = 0;
    return PlainFamily([&]() -> int {
        MessageLock locked = LockMessageHandle(message);
        if (!locked)
            return QUEL_ERR_INVALID_ARGUMENT;
        QuelOpaqueContactList made = 0;
        if (const int failed = QuelContactListCreate(&made))
            return failed;
        int result = QUEL_ERR_INVALID_ARGUMENT;
        {
            ContactListLock contacts = LockContactListHandle(made);
            if (contacts)
                result = CopyContactListField(contacts->GetContacts(), locked->Model(), static_cast<int>(id));
        }
        if (result != QUEL_OK) {
            // A list created here whose copy failed is released again, and the caller never sees
            // its handle.
            TryReleaseContactList(made);
            return result;
        }
        *list = made;
        return QUEL_OK;
    });
}

int QUEL_CALL QuelMessageGetData(QuelOpaqueMessage message, const char** data, int* headerSize, int* totalSize)
{
    // Any one of the three outputs is enough; only the case where all three are null is refused.
    if (data == nullptr && headerSize == nullptr && totalSize == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    return PlainFamily([&]() -> int {
        MessageLock locked = LockMessageHandle(message);
        if (!locked)
            return QUEL_ERR_INVALID_ARGUMENT;
        std::size_t header = 0;
        // Renders anew on every call and replaces the previous rendering, so a *data from an
        // earlier call no longer points at live bytes.
        if (!locked->Render(header))
            return QUEL_ERR_STREAM;
        const basic_buffer<char>* rendering = locked->GetRendering();
        if (data != nullptr)
            *data = rendering->Data();
        if (headerSize != nullptr)
            *headerSize = static_cast<int>(header);
        if (totalSize != nullptr)
            *totalSize = static_cast<int>(rendering->Length());
        return QUEL_OK;
    });
}

int QUEL_CALL QuelMessageGetReceivedDateTime(QuelOpaqueMessage message, struct tm* time)
{
    if (time == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    return PlainFamily([&]() -> int {
        MessageLock locked = LockMessageHandle(message);
        if (!locked)
            return QUEL_ERR_INVALID_ARGUMENT;
        std::tm received = {};
        // received starts zeroed, so any fields the model leaves unset read as zero.
        if (locked->Model().GetReceivedDateTime(received)) {
            *time = received;
            return QUEL_OK;
        }
        // a message that never travelled was received now
        const std::time_t now = std::time(nullptr);
        // localtime returns a pointer into storage the C library shares, so the struct is copied
        // out at once.
        const std::tm* local = std::localtime(&now);
        if (local == nullptr)
            return QUEL_ERR_UNEXPECTED;
        *time = *local;
        return QUEL_OK;
    });
}

int QUEL_CALL QuelMessageCopyFields(void)
{
    return QUEL_OK;
}
