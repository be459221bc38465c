#include "mail/api/pop3_session.h"

#include "mail/api/quelto_results.h"
#include "mail/api/message_objects.h"
#include "mail/core/debug_log.h"

namespace {

// The POP3 client's own codes, which a session export returns as QUEL_ERR_COMMAND_FAILED.
const int kPop3CodesLow = -26;
const int kPop3CodesHigh = -20;

// A retrieval's buffer starts at most this large: the size comes from the server.
const std::uint32_t kMaxInitialCapacity = 1024 * 1024;

} // namespace

QuelPOP3SessionObject::QuelPOP3SessionObject(QuelHandle handle, UserCallback callback, void* context,
                                             int timeoutSeconds, unsigned int flags)
    : QuelConnectionCallback(callback, context),
      QLPOPConnection(MakeConnection(static_cast<std::int64_t>(static_cast<std::uint32_t>(timeoutSeconds)), this,
                                     (flags & POP3_SESSION_TLS) != 0),
                      (flags & POP3_SESSION_TLS) != 0),
      QuelObjectBase(handle)
{
}

QuelPOP3SessionObject::~QuelPOP3SessionObject()
{
    // the connection's last report (its disconnect) must reach a whole callback
    CloseConnection();
}

// ---- progress

void QuelPOP3SessionObject::OnBytesReceived(std::size_t count)
{
    CountBytes(bytesReceived_, count, PROGRESS_BYTES);
}

void QuelPOP3SessionObject::SetTransferSize(std::size_t total)
{
    StartTransfer(bytesReceived_, total);
}

void QuelPOP3SessionObject::CompleteReceive()
{
    CompleteBytes(bytesReceived_, PROGRESS_BYTES);
}

void QuelPOP3SessionObject::OnConnectionChanged(QLConnection* connection)
{
    QuelConnectionCallback::OnConnectionChanged(connection);
    if (connection != nullptr)
        sizes_.clear();
}

int QuelPOP3SessionObject::ReportException(const QLNetException& exception, const char* exportName)
{
    PrintLog("Network exception caught in %s: %s", exportName, exception.what());
    return FoldSessionResult(exception.GetCode(), kPop3CodesLow, kPop3CodesHigh);
}

// ---- the mailbox

int QuelPOP3SessionObject::RetrieveMessageList(QuelMessageList& list)
{
    list.Clear();
    Uidl(list);
    List(list);
    list.SetAccount(GetUser(), GetHost());
    const int result = list.SelectNewMessages(GetHost(), GetUser());
    if (result != QUEL_OK)
        return result;
    sizes_.clear();
    for (const Pop3MessageInfo& info : list.GetFullList())
        sizes_[info.number] = info.size;
    return QUEL_OK;
}

int QuelPOP3SessionObject::RetrieveMessage(int number, bool headersOnly, QuelHandle& message)
{
    if (!IsListed(number))
        return QUEL_ERR_INVALID_ARGUMENT;
    const std::uint32_t size = sizes_[static_cast<unsigned>(number)];
    QLMemoryStream stream(size < kMaxInitialCapacity ? size : kMaxInitialCapacity, true);
    {
        TransferProgressScope scope(this, size, false);
        Retrieve(static_cast<unsigned>(number), stream, headersOnly);
        // the message is in: a stop answered to the report of what it lacked comes too late
        UninterruptedScope late(GetConnection());
        scope.Complete();
    }
    return ParseMessageHandle(stream.TakeBuffer(), message);
}

int QuelPOP3SessionObject::DeleteMessage(int number)
{
    if (!IsListed(number))
        return QUEL_ERR_INVALID_ARGUMENT;
    Delete(static_cast<unsigned>(number));
    return QUEL_OK;
}
