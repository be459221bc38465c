#include "mail/api/smtp_session.h"

#include "mail/api/list_objects.h"
#include "mail/api/quelto_results.h"
#include "mail/core/debug_log.h"

#include <memory>
#include <vector>

namespace {

// The SMTP client's own codes, which a session export returns as QUEL_ERR_COMMAND_FAILED.
const int kSmtpCodesLow = -19;
const int kSmtpCodesHigh = -11;

} // namespace

QuelSMTPSessionObject::QuelSMTPSessionObject(QuelHandle handle, UserCallback callback, void* context,
                                             int timeoutSeconds, unsigned int flags)
    : QuelConnectionCallback(callback, context),
      QLSMTPConnection(MakeConnection(static_cast<std::int64_t>(static_cast<std::uint32_t>(timeoutSeconds)), this,
                                      (flags & SMTP_SESSION_TLS) != 0),
                       (flags & SMTP_SESSION_TLS) != 0),
      QuelObjectBase(handle)
{
}

QuelSMTPSessionObject::~QuelSMTPSessionObject()
{
    // the connection's last report (its disconnect) must reach a whole callback
    CloseConnection();
}

// ---- progress

void QuelSMTPSessionObject::OnBytesSent(std::size_t count)
{
    CountBytes(bytesSent_, count, PROGRESS_BYTES);
}

void QuelSMTPSessionObject::SetTransferSize(std::size_t total)
{
    StartTransfer(bytesSent_, total);
}

void QuelSMTPSessionObject::CompleteSend()
{
    CompleteBytes(bytesSent_, PROGRESS_BYTES);
}

void QuelSMTPSessionObject::OnReply(int, int code, const std::string& reply)
{
    lastReply_ = reply;
    lastReplyCode_ = code;
}

int QuelSMTPSessionObject::ReportException(const QLNetException& exception, const char* exportName)
{
    PrintLog("Network exception caught in %s: %s", exportName, exception.what());
    return FoldSessionResult(exception.GetCode(), kSmtpCodesLow, kSmtpCodesHigh);
}

// ---- sending

int QuelSMTPSessionObject::SendMessage(QLMessage& message, QuelHandle refused)
{
    std::vector<std::string> from, sender;
    if (!message.GetFromAddresses(from) || from.empty())
        return QUEL_ERR_MISSING_FIELD;
    // A transaction has one reverse path: the agent that sends is the Sender field's, else
    // the first author's (RFC 5322 section 3.6.2).
    const std::string& reversePath =
        message.GetSenderAddresses(sender) && !sender.empty() ? sender.front() : from.front();
    // Each field is read whole, an entry the grammar cannot take costing only itself (kept as
    // written, it is refused below as a recipient), so no field here is lost to one odd entry.
    // An entry left out of its field holds a control character, which no envelope path can
    // carry: it is refused below too, never skipped unheard of.
    std::vector<std::string> recipients, more;
    message.GetToAddresses(recipients);
    message.GetCcAddresses(more);
    recipients.insert(recipients.end(), more.begin(), more.end());
    message.GetBccAddresses(more);
    recipients.insert(recipients.end(), more.begin(), more.end());
    message.GetLeftOutRecipients(more);
    recipients.insert(recipients.end(), more.begin(), more.end());
    // known before the server is asked anything, so no transaction is left open for it
    if (recipients.empty())
        return QUEL_ERR_NO_RECIPIENTS;
    std::string path;
    if (!MakeSmtpPath(reversePath, path))
        return QUEL_ERR_INVALID_ARGUMENT;

    OnStateChanged(SMTP_STATE_MAIL_FROM);
    if (!MailFrom(reversePath))
        return QUEL_ERR_COMMAND_FAILED;
    // A transaction the server has started and this send gives up must be reset, or the
    // next send on the session would be refused as a nested one: also when a stop answered
    // to a report gives it up. A connection that failed has no transaction left to reset.
    auto abandon = [this](int result) {
        SendCommand("RSET", 250);
        return result;
    };
    try {
        OnStateChanged(SMTP_STATE_MAIL_FROM_DONE);
        OnStateChanged(SMTP_STATE_RCPT_TO);
        for (const std::string& recipient : recipients) {
            // An address that no envelope can hold is refused here, and the server never
            // hears it: one such address costs its own delivery, not the others'.
            if (!MakeSmtpPath(recipient, path))
                PrintLog("Recipient is no envelope address: %s", recipient.c_str());
            else if (RcptTo(recipient))
                continue;
            if (refused == 0)
                return abandon(QUEL_ERR_COMMAND_FAILED);
            StringListLock list = LockStringListHandle(refused);
            if (!list)
                return abandon(QUEL_ERR_INVALID_ARGUMENT);
            mbyte_string text;
            QLCharacterSet::GetUSASCII8bitCharacterSet()->ToUnicode(recipient.data(), recipient.size(), text);
            list->AddString(text.c_str());
        }
        OnStateChanged(SMTP_STATE_RCPT_TO_DONE);
        OnStateChanged(SMTP_STATE_DATA);
        if (!Data())
            return abandon(QUEL_ERR_COMMAND_FAILED);
    } catch (...) {
        if (GetConnection().IsConnected())
            abandon(QUEL_OK);
        throw;
    }

    QLChannelStream stream(GetConnection());
    bool accepted = false;
    try {
        {
            TransferProgressScope scope(this, message.GetSize(), true);
            if (!message.Write(stream, true))
                throw QLNetException("Cannot generate message source", QUEL_ERR_NETWORK);
            // The text's last piece leaves together with the end of data, so its report comes
            // first: a stop answered to any report, the last one too, is still in time, and
            // the server, which never gets the end, discards the text.
            scope.Complete();
        }
        GetConnection().CheckCancel();
        // once the end is out, only the server's verdict tells the result
        accepted = EndData(stream);
    } catch (...) {
        // Half a message may be on its way and only the end of data can end it: whatever the
        // session sent next would become part of the message. The connection goes instead.
        GetConnection().Disconnect();
        throw;
    }
    if (!accepted)
        return QUEL_ERR_COMMAND_FAILED;
    // the server has taken the message: a stop comes too late to fail the send
    ReportDone(SMTP_STATE_DATA_ACCEPTED);
    return QUEL_OK;
}

QuelHandle CreateSmtpSessionHandle(UserCallback callback, void* context, int timeoutSeconds, unsigned int flags)
{
    return GetRegistry(QUEL_HANDLE_SMTP_SESSION).Create([&](QuelHandle handle) -> QuelCommonObject* {
        return new QuelSMTPSessionObject(handle, callback, context, timeoutSeconds, flags);
    });
}
