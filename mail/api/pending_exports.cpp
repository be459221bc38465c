// The exports whose families are not built yet: each answers QUEL_ERR_UNEXPECTED, so a
// caller sees a failure rather than a missing entry point.
#include "mail/api/quelto.h"

// ---- IMAP

int QUEL_CALL QuelImapSessionCreate(QuelOpaqueImapSession*, ImapResultCallback, void*, UserCallback, void*, int, unsigned int)
{
    // Unlike QuelPop3SessionCreate, which sets *session to 0 first, nothing is written here, so
    // the caller's handle variable keeps whatever value it held before the call.
    return QUEL_ERR_UNEXPECTED;
}

// This does not forward to QuelImapConnectEx the way QuelPop3Connect forwards to its Ex form, so
// each of the two answers on its own.
int QUEL_CALL QuelImapConnect(QuelOpaqueImapSession, const wchar_t*, int, int)
{
    return QUEL_ERR_UNEXPECTED;
}

int QUEL_CALL QuelImapConnectEx(QuelOpaqueImapSession, const wchar_t*, int, const QuelProxySettings*, const void*, int)
{
    return QUEL_ERR_UNEXPECTED;
}

// No argument is read, so null or non-ASCII texts get the same result as valid ones.
int QUEL_CALL QuelImapAuthenticate(QuelOpaqueImapSession, const wchar_t*, const wchar_t*, int)
{
    return QUEL_ERR_UNEXPECTED;
}

int QUEL_CALL QuelImapSelectMailbox(QuelOpaqueImapSession, const wchar_t*)
{
    return QUEL_ERR_UNEXPECTED;
}

int QUEL_CALL QuelImapExamineMailbox(QuelOpaqueImapSession, const wchar_t*)
{
    return QUEL_ERR_UNEXPECTED;
}

int QUEL_CALL QuelImapCreateMailbox(QuelOpaqueImapSession, const wchar_t*)
{
    return QUEL_ERR_UNEXPECTED;
}

int QUEL_CALL QuelImapDeleteMailbox(QuelOpaqueImapSession, const wchar_t*)
{
    return QUEL_ERR_UNEXPECTED;
}

int QUEL_CALL QuelImapSubscribeMailbox(QuelOpaqueImapSession, const wchar_t*)
{
    return QUEL_ERR_UNEXPECTED;
}

int QUEL_CALL QuelImapUnsubscribeMailbox(QuelOpaqueImapSession, const wchar_t*)
{
    return QUEL_ERR_UNEXPECTED;
}

int QUEL_CALL QuelImapRenameMailbox(QuelOpaqueImapSession, const wchar_t*, const wchar_t*)
{
    return QUEL_ERR_UNEXPECTED;
}

int QUEL_CALL QuelImapListMailboxes(QuelOpaqueImapSession, const wchar_t*, const wchar_t*)
{
    return QUEL_ERR_UNEXPECTED;
}

int QUEL_CALL QuelImapListSubscribedMailboxes(QuelOpaqueImapSession, const wchar_t*, const wchar_t*)
{
    return QUEL_ERR_UNEXPECTED;
}

int QUEL_CALL QuelImapMailboxStatus(QuelOpaqueImapSession, const wchar_t*, int)
{
    return QUEL_ERR_UNEXPECTED;
}

// The message handle is not looked up and gains no reference, so its count stays as the caller
// left it.
int QUEL_CALL QuelImapAppendMessage(QuelOpaqueImapSession, const wchar_t*, const ImapFlags*, const wchar_t*, QuelOpaqueMessage)
{
    return QUEL_ERR_UNEXPECTED;
}

int QUEL_CALL QuelImapCheck(QuelOpaqueImapSession)
{
    return QUEL_ERR_UNEXPECTED;
}

int QUEL_CALL QuelImapCloseMailbox(QuelOpaqueImapSession)
{
    return QUEL_ERR_UNEXPECTED;
}

// The sequence-set handle is neither read nor released, and the caller still owns it.
int QUEL_CALL QuelImapExpunge(QuelOpaqueImapSession, QuelOpaqueImapSequenceSet, int)
{
    return QUEL_ERR_UNEXPECTED;
}

int QUEL_CALL QuelImapSearch(QuelOpaqueImapSession, const QuelImapSearchRecord*, unsigned int)
{
    return QUEL_ERR_UNEXPECTED;
}

int QUEL_CALL QuelImapFetch(QuelOpaqueImapSession, QuelOpaqueImapSequenceSet, const ImapFetchItems*, unsigned int)
{
    return QUEL_ERR_UNEXPECTED;
}

int QUEL_CALL QuelImapStore(QuelOpaqueImapSession, QuelOpaqueImapSequenceSet, const QuelImapStoreRecord*, unsigned int)
{
    return QUEL_ERR_UNEXPECTED;
}

int QUEL_CALL QuelImapCopy(QuelOpaqueImapSession, QuelOpaqueImapSequenceSet, const wchar_t*, unsigned int)
{
    return QUEL_ERR_UNEXPECTED;
}

// A refusal from QuelPop3Noop comes back as QUEL_ERR_COMMAND_FAILED, but this always returns
// QUEL_ERR_UNEXPECTED instead.
int QUEL_CALL QuelImapNoop(QuelOpaqueImapSession)
{
    return QUEL_ERR_UNEXPECTED;
}

// No handle is looked up here, unlike the CancelSession path of QuelPop3Cancel, so a released or
// made-up handle gets this same result.
int QUEL_CALL QuelImapCancel(QuelOpaqueImapSession)
{
    return QUEL_ERR_UNEXPECTED;
}

int QUEL_CALL QuelImapDisconnect(QuelOpaqueImapSession)
{
    // Nothing in this file makes a kind-6 object, so there is never a session here to close.
    return QUEL_ERR_UNEXPECTED;
}
