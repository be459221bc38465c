// The object behind an SMTP session handle (kind 3): at once the callback of its connection,
// the SMTP client, and a handle-bearing object. It drives the send of one message and turns
// what its client reports into the caller's progress records.
#pragma once

#include "mail/api/object_base.h"
#include "mail/api/session_callback.h"
#include "mail/core/message.h"
#include "mail/transport/connection.h"
#include "mail/transport/smtp_client.h"

#include <cstdint>
#include <memory>
#include <string>

class QuelSMTPSessionObject : public QuelConnectionCallback,
                              public QLSMTPConnection,
                              public QuelObjectBase<QUEL_HANDLE_SMTP_SESSION> {
public:
    QuelSMTPSessionObject(QuelHandle handle, UserCallback callback, void* context, int timeoutSeconds,
                          unsigned int flags);
    ~QuelSMTPSessionObject() override;

    // Sends the message from the Sender field's address, else the first From address, to
    // every address of its To, CC and BCC fields. A recipient the server refuses, or one that
    // no envelope path can hold (which the server never hears), is added to the string list
    // `refused` when one is given (0: the send fails with QUEL_ERR_COMMAND_FAILED); the others
    // still get the message. 0 or a result code; connection failures are thrown.
    int SendMessage(QLMessage& message, QuelHandle refused);

    // The last whole reply of the server (lines joined by LF) and its code.
    const std::string& GetLastReply() const { return lastReply_; }
    int GetLastReplyCode() const { return lastReplyCode_; }

    // QLConnectionCallback
    void OnBytesSent(std::size_t count) override;
    void OnBytesReceived(std::size_t) override {}
    void SetTransferSize(std::size_t total) override;
    void CompleteSend() override;

    // Logs, and folds the SMTP client's own codes into QUEL_ERR_COMMAND_FAILED.
    int ReportException(const QLNetException& exception, const char* exportName) override;

protected:
    QuelHandle GetSessionHandle() const override { return GetHandle(); }
    // Keeps every reply as the last one.
    void OnReply(int expected, int code, const std::string& reply) override;

private:
    std::uint32_t bytesSent_ = 0;
    std::string lastReply_;
    int lastReplyCode_ = 0;
};

// The session flags of QuelSmtpSessionCreate.
enum : unsigned int {
    SMTP_SESSION_TLS = 1,
};

using SmtpSessionLock = LockedObject<QuelSMTPSessionObject>;
inline SmtpSessionLock LockSmtpSessionHandle(QuelHandle handle) { return SmtpSessionLock(handle); }
QuelHandle CreateSmtpSessionHandle(UserCallback callback, void* context, int timeoutSeconds, unsigned int flags);
