/*
 * Implements the session object: the constructor builds a connection, with TLS when
 * IMAP_SESSION_TLS is set, and gives it with the IMAP object factory to the client base, and the
 * destructor closes it. After a command, each collected response goes to the caller's result
 * callback with the command's context. Byte counts from the connection feed progress, sent bytes
 * as PROGRESS_BYTES and received as PROGRESS_SERVER_REPLY. The free helpers prepare export
 * arguments: mailbox names in modified UTF-7 and flag lists.
 */
#include "mail/api/imap_session.h"

#include "mail/api/export_frame.h"
#include "mail/api/imap_object_factory.h"
#include "mail/api/list_objects.h"
#include "mail/api/quelto_results.h"
#include "mail/core/debug_log.h"
#include "mail/core/file_utils.h"
#include "mail/core/imap_text.h"
#include "mail/transport/connection.h"
#include "mail/transport/imap_command_text.h"

// The timeout passes through uint32 before widening, so a negative int becomes a large count, not
// a negative one: -1 becomes 4294967295.
QuelImapSessionObject::QuelImapSessionObject(QuelHandle handle, ImapResultCallback resultCallback,
                                             void* resultContext, UserCallback callback, void* context,
                                             int timeoutSeconds, unsigned int flags)
    : QuelConnectionCallback(callback, context),
      QLIMAPConnection(MakeConnection(static_cast<std::int64_t>(static_cast<std::uint32_t>(timeoutSeconds)), this,
                                      (flags & IMAP_SESSION_TLS) != 0),
                       (flags & IMAP_SESSION_TLS) != 0, GetImapObjectFactory()),
      QuelObjectBase(handle),
      resultCallback_(resultCallback),
      resultContext_(resultContext)
{
}

QuelImapSessionObject::~QuelImapSessionObject()
{
    // the connection's last report (its disconnect) must reach a whole callback
    CloseConnection();
}

void QuelImapSessionObject::OnCommandResponses(const ImapCommandContext& context)
{
    for (const auto& response : GetResponses()) {
        // The raw text is refreshed before the record is handed out, so the callback sees the
        // response's current text.
        response->RefreshRawText();
        resultCallback_(GetHandle(), &context, &response->GetRecord(), resultContext_);
    }
}

bool QuelImapSessionObject::SameMailbox(const std::u16string& a, const std::u16string& b) const
{
    bool equalIgnoringWidth = false;
    // Names match when the locale comparison gives 0, or when the out flag says they differ only
    // in width.
    return CompareStringsLocale(a, b, &equalIgnoringWidth) == 0 || equalIgnoringWidth;
}

// ---- progress

void QuelImapSessionObject::OnBytesSent(std::size_t count)
{
    CountBytes(bytesSent_, count, PROGRESS_BYTES);
}

void QuelImapSessionObject::OnBytesReceived(std::size_t count)
{
    CountBytes(bytesReceived_, count, PROGRESS_SERVER_REPLY);
}

void QuelImapSessionObject::SetTransferSize(std::size_t total)
{
    // A new transfer restarts the sent count against the total and zeroes the received count.
    StartTransfer(bytesSent_, total);
    bytesReceived_ = 0;
}

void QuelImapSessionObject::CompleteSend()
{
    CompleteBytes(bytesSent_, PROGRESS_BYTES);
}

void QuelImapSessionObject::CompleteReceive()
{
    CompleteBytes(bytesReceived_, PROGRESS_SERVER_REPLY);
}

int QuelImapSessionObject::ReportException(const QLNetException& exception, const char* exportName)
{
    PrintLog("Network exception caught in %s: %s", exportName, exception.what());
    // An exception carrying QUEL_OK still gives a failure: QUEL_ERR_NETWORK is returned instead.
    return exception.GetCode() != QUEL_OK ? exception.GetCode() : QUEL_ERR_NETWORK;
}

// ---- texts of the exports

int ConvertImapMailboxArgument(const wchar_t* name, std::string& bytes, bool emptyAllowed)
{
    if (name == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    const std::u16string units(AsUnits(name));
    if (units.empty() && !emptyAllowed)
        return QUEL_ERR_INVALID_ARGUMENT;
    try {
        bytes.clear();
        // The encoder returns how many units it consumed; fewer than the whole name counts as a
        // failure.
        if (EncodeModifiedUTF7(bytes, units.data(), units.size()) != units.size())
            return QUEL_ERR_UNEXPECTED;
    } catch (...) {
        return QUEL_ERR_UNEXPECTED;
    }
    return QUEL_OK;
}

bool BuildImapFlagList(std::string& out, const ImapFlags& flags)
{
    // Bit n of flags.flags picks kNames[n], only the low five bits: flags 0b01001 gives `\answered
    // \seen`.
    static const char* const kNames[] = {"\\answered", "\\flagged", "\\deleted", "\\seen", "\\draft"};
    // Built locally and appended to out only at the end, so a bad keyword leaves out unchanged.
    std::string list;
    for (int bit = 0; bit < 5; ++bit) {
        if ((flags.flags & (1u << bit)) == 0)
            continue;
        if (!list.empty())
            list += ' ';
        list += kNames[bit];
    }
    // A keywords handle of 0 means no keywords; any other must lock as a string list.
    if (flags.keywords != 0) {
        StringListLock keywords(flags.keywords);
        if (!keywords)
            return false;
        for (std::size_t i = 0; i < keywords->GetCount(); ++i) {
            std::string keyword;
            // an atom only: a blank, parenthesis or line break would change the command
            if (!AppendImapAsciiText(keyword, keywords->GetString(i), IMAP_TEXT_ATOM))
                return false;
            if (!list.empty())
                list += ' ';
            list += keyword;
        }
    }
    out += list;
    return true;
}
