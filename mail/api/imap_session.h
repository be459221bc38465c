// The object behind an IMAP session handle (kind 6): at once the callback of its connection,
// the IMAP client, and a handle-bearing object. Every response of every command reaches the
// caller's result function as a record, with the command's context.
#pragma once

#include "mail/api/object_base.h"
#include "mail/api/session_callback.h"
#include "mail/transport/imap_client.h"

#include <cstdint>
#include <string>

class QuelImapSessionObject : public QuelConnectionCallback,
                              public QLIMAPConnection,
                              public QuelObjectBase<QUEL_HANDLE_IMAP_SESSION> {
public:
    QuelImapSessionObject(QuelHandle handle, ImapResultCallback resultCallback, void* resultContext,
                          UserCallback callback, void* context, int timeoutSeconds, unsigned int flags);
    ~QuelImapSessionObject() override;

    // QLConnectionCallback: bytes of APPEND's message sent, of message data received.
    void OnBytesSent(std::size_t count) override;
    void OnBytesReceived(std::size_t count) override;
    void SetTransferSize(std::size_t total) override;
    void CompleteSend() override;
    void CompleteReceive() override;

    int ReportException(const QLNetException& exception, const char* exportName) override;

protected:
    QuelHandle GetSessionHandle() const override { return GetHandle(); }
    void OnCommandResponses(const ImapCommandContext& context) override;
    // The user's locale decides, width ignored.
    bool SameMailbox(const std::u16string& a, const std::u16string& b) const override;

private:
    ImapResultCallback resultCallback_;
    void* resultContext_;
    std::uint32_t bytesSent_ = 0;
    std::uint32_t bytesReceived_ = 0;
};

// The session flags of QuelImapSessionCreate.
enum : unsigned int {
    IMAP_SESSION_TLS = 1,
};

using ImapSessionLock = LockedObject<QuelImapSessionObject>;

// A mailbox name for the wire: modified UTF-7 (RFC 3501 section 5.1.3). 0,
// QUEL_ERR_INVALID_ARGUMENT for a null name or an empty one where none is allowed,
// QUEL_ERR_UNEXPECTED when the encoding fails.
int ConvertImapMailboxArgument(const wchar_t* name, std::string& bytes, bool emptyAllowed);
// Appends the flag names of the bits, then the keywords of the list, separated by blanks;
// false for a bad list handle or a keyword that is not an atom.
bool BuildImapFlagList(std::string& out, const ImapFlags& flags);
