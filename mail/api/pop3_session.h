// The object behind a POP3 session handle (kind 4): at once the callback of its connection,
// the POP3 client, and a handle-bearing object. It keeps the message sizes of the last
// message list, fills message-info lists and makes message handles of what it retrieves.
#pragma once

#include "mail/api/message_list.h"
#include "mail/api/object_base.h"
#include "mail/api/session_callback.h"
#include "mail/transport/connection.h"
#include "mail/transport/pop3_client.h"

#include <cstdint>
#include <map>
#include <memory>

class QuelPOP3SessionObject : public QuelConnectionCallback,
                              public QLPOPConnection,
                              public QuelObjectBase<QUEL_HANDLE_POP3_SESSION> {
public:
    QuelPOP3SessionObject(QuelHandle handle, UserCallback callback, void* context, int timeoutSeconds,
                          unsigned int flags);
    ~QuelPOP3SessionObject() override;

    // UIDL and LIST into the list, then its new messages selected against its history; the
    // message sizes are kept for the retrievals that follow. 0 or the history's file error.
    int RetrieveMessageList(QuelMessageList& list);
    // RETR (TOP with `headersOnly`) of a message of the last list, parsed into a new message
    // handle: QUEL_ERR_INVALID_ARGUMENT for a number outside that list, QUEL_ERR_UNEXPECTED
    // when nothing parses.
    int RetrieveMessage(int number, bool headersOnly, QuelHandle& message);
    // DELE of a message of the last list; QUEL_ERR_INVALID_ARGUMENT (nothing sent) otherwise.
    int DeleteMessage(int number);

    // QLConnectionCallback
    void OnBytesSent(std::size_t) override {}
    void OnBytesReceived(std::size_t count) override;
    void SetTransferSize(std::size_t total) override;
    void CompleteReceive() override;
    // A new connection: message numbers hold within one connection only (RFC 1939), so
    // those of the last message list name nothing here.
    void OnConnectionChanged(QLConnection* connection) override;

    // Logs, and folds the POP3 client's own codes into QUEL_ERR_COMMAND_FAILED.
    int ReportException(const QLNetException& exception, const char* exportName) override;

protected:
    QuelHandle GetSessionHandle() const override { return GetHandle(); }

private:
    bool IsListed(int number) const { return number >= 1 && sizes_.count(static_cast<unsigned>(number)) != 0; }

    std::uint32_t bytesReceived_ = 0;
    // The size of each message of the last message list of this connection, by its number;
    // numbers keep their meaning until the next list, deletions notwithstanding.
    std::map<unsigned, std::uint32_t> sizes_;
};

// The session flags of QuelPop3SessionCreate.
enum : unsigned int {
    POP3_SESSION_TLS = 1,
};

using Pop3SessionLock = LockedObject<QuelPOP3SessionObject>;
