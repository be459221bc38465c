// Exports of IMAP sessions: create, connect (directly or through a proxy) with STARTTLS, log
// in, the mailbox commands, APPEND, SEARCH, FETCH, STORE, COPY and EXPUNGE by sequence
// sets, NOOP, LOGOUT, and cancel from another thread. Every response reaches the caller's
// result function; texts and sets are turned into command text before the session is
// locked.
#include "mail/api/export_frame.h"
#include "mail/api/imap_request_text.h"
#include "mail/api/imap_sequence_set.h"
#include "mail/api/imap_session.h"
#include "mail/api/message_objects.h"
#include "mail/api/server_address.h"
#include "mail/transport/imap_command_text.h"

#include <string>

namespace {

// Locks the session for the duration of the work. A QLNetException from the work becomes the code
// the session reports, and a bad handle becomes QUEL_ERR_INVALID_ARGUMENT.
template <class Work>
int RunOnSession(QuelOpaqueImapSession session, const char* exportName, Work&& work)
{
    return ReporterFamily([&] { return ImapSessionLock(session); }, exportName, work);
}

// The commands on one mailbox name (never empty).
template <class Command>
int MailboxExport(QuelOpaqueImapSession session, const wchar_t* mailbox, const char* exportName, Command&& command)
{
    // The mailbox is converted before the session is locked, so a bad name fails without waiting
    // on the session.
    std::string encoded;
    if (const int failed = ConvertImapMailboxArgument(mailbox, encoded, false))
        return failed;
    // The UTF-16 name is kept alongside the encoded command text and handed to the session with
    // it.
    const std::u16string name(AsUnits(mailbox));
    return RunOnSession(session, exportName, [&](QuelImapSessionObject& imap) {
        command(imap, encoded, name);
        return QUEL_OK;
    });
}

// SUBSCRIBE, UNSUBSCRIBE and EXAMINE.
int SubscriptionExport(QuelOpaqueImapSession session, const wchar_t* mailbox, const char* exportName,
                       const char* command, int start)
{
    // The command passes its state value and the value after it, in the same way QuelImapCheck
    // does.
    return MailboxExport(session, mailbox, exportName,
                         [&](QuelImapSessionObject& imap, const std::string& encoded, const std::u16string& name) {
                             imap.SubscriptionCommand(command, encoded, name, start, start + 1);
                         });
}

// The text of the caller's set: 0 or QUEL_ERR_INVALID_ARGUMENT.
int SetText(QuelOpaqueImapSequenceSet set, std::string& text)
{
    // Any failure of the set's own append, a bad handle included, becomes
    // QUEL_ERR_INVALID_ARGUMENT, and text is appended to rather than replaced.
    return QuelImapSequenceSetAppendString(set, text) == QUEL_OK ? QUEL_OK : QUEL_ERR_INVALID_ARGUMENT;
}

int ListExport(QuelOpaqueImapSession session, const wchar_t* reference, const wchar_t* pattern, bool lsub)
{
    std::string referenceText, patternText;
    // The reference is converted with true and the pattern with false, the same flag that every
    // mailbox name gets.
    if (const int failed = ConvertImapMailboxArgument(reference, referenceText, true))
        return failed;
    if (const int failed = ConvertImapMailboxArgument(pattern, patternText, false))
        return failed;
    // The export name passed on follows lsub, so a reported exception names the export the caller
    // actually used.
    return RunOnSession(session, lsub ? "QuelImapListSubscribedMailboxes" : "QuelImapListMailboxes",
                        [&](QuelImapSessionObject& imap) {
                            imap.List(referenceText, patternText, lsub);
                            return QUEL_OK;
                        });
}

// The item text of a store record: " +FLAGS.SILENT (...)" and the like, or the caller's.
int StoreItemText(const QuelImapStoreRecord& store, std::string& text)
{
    // Form 1 takes the caller's item text as it stands, converted as ASCII after a leading space.
    if (store.form == 1) {
        text = " ";
        return AppendImapAsciiText(text, FromRecordText(store.item.text), 0) ? QUEL_OK : QUEL_ERR_INVALID_ARGUMENT;
    }
    // The low two bits choose the change: QUEL_IMAP_STORE_ADD gives +FLAGS, QUEL_IMAP_STORE_REMOVE
    // gives -FLAGS, the remaining value gives FLAGS, and 3 is refused.
    const unsigned int change = store.item.mode & 3u;
    // Any form other than 0 or 1, a change of 3, or a missing flag list is refused.
    if (store.form != 0 || change == 3u || store.flags == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    text = change == QUEL_IMAP_STORE_ADD ? " +FLAGS" : change == QUEL_IMAP_STORE_REMOVE ? " -FLAGS" : " FLAGS";
    if ((store.item.mode & QUEL_IMAP_STORE_SILENT) != 0)
        text += ".SILENT";
    // For example, an add with the silent bit becomes " +FLAGS.SILENT (", then whatever
    // BuildImapFlagList appends, then ")".
    text += " (";
    if (!BuildImapFlagList(text, *store.flags))
        return QUEL_ERR_INVALID_ARGUMENT;
    text += ')';
    return QUEL_OK;
}

} // namespace

int QUEL_CALL QuelImapSessionCreate(QuelOpaqueImapSession* session, ImapResultCallback resultCallback,
                                    void* resultContext, UserCallback callback, void* context, int timeoutSeconds,
                                    unsigned int flags)
{
    // Both outputs are checked first, and *session is zeroed so that every failure leaves 0 in it.
    if (session == nullptr || resultCallback == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    *session = 0;
    return CreateFamily([&]() -> int {
        *session = CreateObjectHandle<QuelImapSessionObject>(resultCallback, resultContext, callback, context,
                                                             timeoutSeconds, flags);
        // A 0 handle, which the registry gives when the kind is full, is reported as
        // QUEL_ERR_UNEXPECTED.
        return *session != 0 ? QUEL_OK : QUEL_ERR_UNEXPECTED;
    });
}

int QUEL_CALL QuelImapConnect(QuelOpaqueImapSession session, const wchar_t* host, int port, int)
{
    // Connects with no proxy. The plain export ignores its last argument.
    return QuelImapConnectEx(session, host, port, nullptr, nullptr, 0);
}

int QUEL_CALL QuelImapConnectEx(QuelOpaqueImapSession session, const wchar_t* host, int port,
                                const QuelProxySettings* proxy, const void*, int)
{
    return RunOnSession(session, "QuelImapConnectEx", [&](QuelImapSessionObject& imap) -> int {
        ServerAddress server;
        // The server is resolved with the session held, and any failure code of ResolveServer is
        // returned unchanged.
        if (const int failed = ResolveServer(host, port, proxy, imap, server))
            return failed;
        imap.Connect(*server.resolved, static_cast<std::uint16_t>(port), proxy, server.host);
        return QUEL_OK;
    });
}

int QUEL_CALL QuelImapAuthenticate(QuelOpaqueImapSession session, const wchar_t* user, const wchar_t* password,
                                   int type)
{
    // a missing text is an empty one
    std::string userText, passwordText;
    // A null user or password is sent as empty text. Any unit outside us-ascii is refused before
    // the session is locked.
    if ((user != nullptr && !ConvertIdentifier(user, userText)) ||
        (password != nullptr && !ConvertIdentifier(password, passwordText)))
        return QUEL_ERR_INVALID_ARGUMENT;
    return RunOnSession(session, "QuelImapAuthenticate", [&](QuelImapSessionObject& imap) {
        imap.Authenticate(type, userText, passwordText, false);
        return QUEL_OK;
    });
}

int QUEL_CALL QuelImapSelectMailbox(QuelOpaqueImapSession session, const wchar_t* mailbox)
{
    return MailboxExport(session, mailbox, "QuelImapSelectMailbox",
                         [](QuelImapSessionObject& imap, const std::string& encoded, const std::u16string& name) {
                             imap.Select(encoded, name);
                         });
}

int QUEL_CALL QuelImapExamineMailbox(QuelOpaqueImapSession session, const wchar_t* mailbox)
{
    // EXAMINE goes through the same path as SUBSCRIBE and UNSUBSCRIBE, with its own state.
    return SubscriptionExport(session, mailbox, "QuelImapExamineMailbox", "EXAMINE", IMAP_STATE_EXAMINE);
}

int QUEL_CALL QuelImapCreateMailbox(QuelOpaqueImapSession session, const wchar_t* mailbox)
{
    return MailboxExport(session, mailbox, "QuelImapCreateMailbox",
                         [](QuelImapSessionObject& imap, const std::string& encoded, const std::u16string& name) {
                             imap.Create(encoded, name);
                         });
}

int QUEL_CALL QuelImapDeleteMailbox(QuelOpaqueImapSession session, const wchar_t* mailbox)
{
    return MailboxExport(session, mailbox, "QuelImapDeleteMailbox",
                         [](QuelImapSessionObject& imap, const std::string& encoded, const std::u16string& name) {
                             imap.Delete(encoded, name);
                         });
}

int QUEL_CALL QuelImapSubscribeMailbox(QuelOpaqueImapSession session, const wchar_t* mailbox)
{
    return SubscriptionExport(session, mailbox, "QuelImapSubscribeMailbox", "SUBSCRIBE", IMAP_STATE_SUBSCRIBE);
}

int QUEL_CALL QuelImapUnsubscribeMailbox(QuelOpaqueImapSession session, const wchar_t* mailbox)
{
    return SubscriptionExport(session, mailbox, "QuelImapUnsubscribeMailbox", "UNSUBSCRIBE",
                              IMAP_STATE_UNSUBSCRIBE);
}

int QUEL_CALL QuelImapRenameMailbox(QuelOpaqueImapSession session, const wchar_t* oldName, const wchar_t* newName)
{
    std::string oldText, newText;
    if (const int failed = ConvertImapMailboxArgument(oldName, oldText, false))
        return failed;
    if (const int failed = ConvertImapMailboxArgument(newName, newText, false))
        return failed;
    return RunOnSession(session, "QuelImapRenameMailbox", [&](QuelImapSessionObject& imap) {
        imap.Rename(oldText, newText, AsUnits(oldName), AsUnits(newName));
        return QUEL_OK;
    });
}

int QUEL_CALL QuelImapListMailboxes(QuelOpaqueImapSession session, const wchar_t* reference, const wchar_t* pattern)
{
    return ListExport(session, reference, pattern, false);
}

int QUEL_CALL QuelImapListSubscribedMailboxes(QuelOpaqueImapSession session, const wchar_t* reference,
                                              const wchar_t* pattern)
{
    return ListExport(session, reference, pattern, true);
}

int QUEL_CALL QuelImapMailboxStatus(QuelOpaqueImapSession session, const wchar_t* mailbox, int items)
{
    // At least one of the status item bits must be set, and this is checked before the mailbox is
    // converted.
    if ((items & IMAP_STATUS_ALL_ITEMS) == 0)
        return QUEL_ERR_INVALID_ARGUMENT;
    return MailboxExport(session, mailbox, "QuelImapMailboxStatus",
                         [items](QuelImapSessionObject& imap, const std::string& encoded,
                                 const std::u16string& name) { imap.Status(encoded, name, items); });
}

int QUEL_CALL QuelImapAppendMessage(QuelOpaqueImapSession session, const wchar_t* mailbox, const ImapFlags* flags,
                                   const wchar_t* dateTime, QuelOpaqueMessage message)
{
    std::string encoded, flagList, dateText;
    if (const int failed = ConvertImapMailboxArgument(mailbox, encoded, false))
        return failed;
    // The flag list and date are built only when given. Each one's null pointer is passed to
    // Append as null.
    if (flags != nullptr && !BuildImapFlagList(flagList, *flags))
        return QUEL_ERR_INVALID_ARGUMENT;
    if (dateTime != nullptr && !ConvertIdentifier(dateTime, dateText))
        return QUEL_ERR_INVALID_ARGUMENT;
    const std::u16string name(AsUnits(mailbox));
    return RunOnSession(session, "QuelImapAppendMessage", [&](QuelImapSessionObject& imap) -> int {
        // the session first, then the message
        MessageLock locked = LockMessageHandle(message);
        if (!locked)
            return QUEL_ERR_INVALID_ARGUMENT;
        // The context is zero-initialised, and message points at this call's parameter, which
        // lives as long as the Append call.
        ImapCommandContext context = {};
        context.version = 1;
        context.secondMailbox = AsRecordText(name.c_str());
        context.messageGiven = 1;
        context.message = &message;
        imap.Append(context, encoded, flags != nullptr ? &flagList : nullptr,
                    dateTime != nullptr ? &dateText : nullptr, locked->Model());
        return QUEL_OK;
    });
}

int QUEL_CALL QuelImapCheck(QuelOpaqueImapSession session)
{
    return RunOnSession(session, "QuelImapCheck", [](QuelImapSessionObject& imap) {
        // CHECK runs as a selected-state command with its state and the value after it.
        imap.SelectedStateCommand("CHECK", IMAP_STATE_CHECK, IMAP_STATE_CHECK + 1);
        return QUEL_OK;
    });
}

int QUEL_CALL QuelImapCloseMailbox(QuelOpaqueImapSession session)
{
    return RunOnSession(session, "QuelImapCloseMailbox", [](QuelImapSessionObject& imap) {
        imap.Close();
        return QUEL_OK;
    });
}

int QUEL_CALL QuelImapExpunge(QuelOpaqueImapSession session, QuelOpaqueImapSequenceSet set, int strict)
{
    std::string text;
    // A set of 0 runs the expunge with no set text. A nonzero set that fails to convert is
    // refused.
    if (set != 0 && SetText(set, text) != QUEL_OK)
        return QUEL_ERR_INVALID_ARGUMENT;
    return RunOnSession(session, "QuelImapExpunge", [&](QuelImapSessionObject& imap) {
        imap.Expunge(set != 0 ? &text : nullptr, set, strict != 0);
        return QUEL_OK;
    });
}

int QUEL_CALL QuelImapSearch(QuelOpaqueImapSession session, const QuelImapSearchRecord* search, unsigned int flags)
{
    return RunOnSession(session, "QuelImapSearch", [&](QuelImapSessionObject& imap) -> int {
        // With no record, the search goes out with neither a charset nor criteria.
        if (search == nullptr) {
            imap.Search(nullptr, nullptr, (flags & 1u) != 0);
            return QUEL_OK;
        }
        std::string charset, criteria;
        // -1 means no charset. Any other value must index one of QLCharacterSet's sets, whose name
        // is used.
        if (search->charset != -1) {
            if (search->charset < 0 ||
                static_cast<std::size_t>(search->charset) >= QLCharacterSet::GetCharacterSetCount())
                return QUEL_ERR_INVALID_ARGUMENT;
            charset = QLCharacterSet::GetCharacterSetByIndex(static_cast<std::size_t>(search->charset))->GetName();
        }
        // Form 0 takes the caller's criteria as ASCII text, form 1 builds them from the record,
        // and any other form is refused.
        if (search->form == 0) {
            if (!AppendImapAsciiText(criteria, FromRecordText(search->criteria.text), 0))
                return QUEL_ERR_INVALID_ARGUMENT;
        } else if (search->form == 1) {
            if (const int failed = BuildSearchText(search, criteria))
                return failed;
        } else {
            return QUEL_ERR_INVALID_ARGUMENT;
        }
        // Only bit 0 of flags is read, here and in the fetch, store and copy exports.
        imap.Search(search->charset != -1 ? &charset : nullptr, &criteria, (flags & 1u) != 0);
        return QUEL_OK;
    });
}

int QUEL_CALL QuelImapFetch(QuelOpaqueImapSession session, QuelOpaqueImapSequenceSet set,
                            const ImapFetchItems* items, unsigned int flags)
{
    if (items == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    std::string setText, itemText;
    if (SetText(set, setText) != QUEL_OK)
        return QUEL_ERR_INVALID_ARGUMENT;
    // The item text is built outside the exception frame, so it gets its own guard to keep any
    // exception from leaving the export.
    try {
        if (const int failed = BuildFetchItemsText(items, itemText))
            return failed;
    } catch (...) {
        return QUEL_ERR_UNEXPECTED;
    }
    return RunOnSession(session, "QuelImapFetch", [&](QuelImapSessionObject& imap) {
        imap.Fetch(setText, itemText, (flags & 1u) != 0);
        return QUEL_OK;
    });
}

int QUEL_CALL QuelImapStore(QuelOpaqueImapSession session, QuelOpaqueImapSequenceSet set,
                            const QuelImapStoreRecord* store, unsigned int flags)
{
    if (store == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    std::string setText, itemText;
    if (SetText(set, setText) != QUEL_OK)
        return QUEL_ERR_INVALID_ARGUMENT;
    // StoreItemText runs inside PlainFamily for the same reason, and its QUEL_OK (0) lets the
    // export go on.
    if (const int failed = PlainFamily([&] { return StoreItemText(*store, itemText); }))
        return failed;
    return RunOnSession(session, "QuelImapStore", [&](QuelImapSessionObject& imap) {
        imap.Store(setText, itemText, (flags & 1u) != 0);
        return QUEL_OK;
    });
}

int QUEL_CALL QuelImapCopy(QuelOpaqueImapSession session, QuelOpaqueImapSequenceSet set, const wchar_t* mailbox,
                           unsigned int flags)
{
    // A null mailbox is refused before the set is converted.
    if (mailbox == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    std::string setText, encoded;
    if (SetText(set, setText) != QUEL_OK)
        return QUEL_ERR_INVALID_ARGUMENT;
    if (const int failed = ConvertImapMailboxArgument(mailbox, encoded, false))
        return failed;
    const std::u16string name(AsUnits(mailbox));
    return RunOnSession(session, "QuelImapCopy", [&](QuelImapSessionObject& imap) {
        // The UTF-16 name comes first, then the set text, then the encoded mailbox.
        imap.Copy(name, setText, encoded, (flags & 1u) != 0);
        return QUEL_OK;
    });
}

int QUEL_CALL QuelImapNoop(QuelOpaqueImapSession session)
{
    return RunOnSession(session, "QuelImapNoop", [](QuelImapSessionObject& imap) {
        imap.Noop();
        return QUEL_OK;
    });
}

int QUEL_CALL QuelImapCancel(QuelOpaqueImapSession session)
{
    // Cancel takes only the registry mutex, so it can reach a session while another thread's call
    // holds the session's lock.
    return CancelSession<QuelImapSessionObject>(session, "QuelImapCancel");
}

int QUEL_CALL QuelImapDisconnect(QuelOpaqueImapSession session)
{
    return RunOnSession(session, "QuelImapDisconnect", [](QuelImapSessionObject& imap) {
        // Disconnecting runs the session's Logout.
        imap.Logout();
        return QUEL_OK;
    });
}
