// Exports of POP3 sessions: create, connect (directly, through a proxy or to a prepared
// address), log in, list the mailbox into a message-info list, retrieve messages or their
// headers as message handles, delete, NOOP, QUIT, and cancel from another thread.
#include "mail/api/export_frame.h"
#include "mail/api/pop3_session.h"
#include "mail/api/server_address.h"

#include <algorithm>
#include <string>

namespace {

template <class Work>
int RunOnSession(QuelOpaquePop3Session session, const char* exportName, Work&& work)
{
    return ReporterFamily([&] { return Pop3SessionLock(session); }, exportName, work);
}

// The user name and the host text make the account's key in the received history, whose
// lines end with a CR. No host name holds a control character and no user name a line break
// (USER could not carry one, though a SASL login could): such text would write lines of its
// own into the file, marks of other accounts among them.
bool IsHostName(const std::string& text)
{
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

} // namespace

int QUEL_CALL QuelPop3SessionCreate(QuelOpaquePop3Session* session, UserCallback callback, void* context,
                                    int timeoutSeconds, unsigned int flags)
{
    if (session == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    *session = 0;
    return PlainFamily([&]() -> int {
        *session = CreateObjectHandle<QuelPOP3SessionObject>(callback, context, timeoutSeconds, flags);
        // a create that made nothing is no success
        return *session != 0 ? QUEL_OK : QUEL_ERR_UNEXPECTED;
    });
}

int QUEL_CALL QuelPop3Connect(QuelOpaquePop3Session session, const wchar_t* host, int port, int reserved)
{
    return QuelPop3ConnectEx(session, host, port, nullptr, nullptr, reserved);
}

int QUEL_CALL QuelPop3ConnectEx(QuelOpaquePop3Session session, const wchar_t* host, int port,
                                const QuelProxySettings* proxy, const struct sockaddr_in* address, int)
{
    return RunOnSession(session, "QuelPop3ConnectEx", [&](QuelPOP3SessionObject& pop3) -> int {
        std::string hostText;
        if (!ConvertHost(host, hostText) || !IsHostName(hostText))
            return QUEL_ERR_INVALID_ARGUMENT;
        if (address != nullptr) {
            pop3.BeginConnect();
            pop3.ConnectToAddress(*address, hostText);
            pop3.SetHost(hostText);
            return QUEL_OK;
        }
        ServerAddress server;
        if (const int failed = ResolveServer(host, port, proxy, pop3, server))
            return failed;
        // the history of a connected session names its server: a refused connect keeps it
        pop3.Connect(*server.resolved, static_cast<std::uint16_t>(port), proxy, server.host);
        pop3.SetHost(server.host);
        return QUEL_OK;
    });
}

int QUEL_CALL QuelPop3Authenticate(QuelOpaquePop3Session session, const wchar_t* user, const wchar_t* password,
                                   int type)
{
    return RunOnSession(session, "QuelPop3Authenticate", [&](QuelPOP3SessionObject& pop3) -> int {
        // a missing text is an empty one
        std::string userText, passwordText;
        if ((user != nullptr && (!ConvertIdentifier(user, userText) || !IsSingleLine(userText))) ||
            (password != nullptr && !ConvertIdentifier(password, passwordText)))
            return QUEL_ERR_INVALID_ARGUMENT;
        pop3.Authenticate(type, userText, passwordText, false);
        return QUEL_OK;
    });
}

int QUEL_CALL QuelPop3RetrieveMessageList(QuelOpaquePop3Session session, QuelOpaquePop3MessageInfoList list)
{
    return RunOnSession(session, "QuelPop3RetrieveMessageList", [&](QuelPOP3SessionObject& pop3) -> int {
        // the session first, then the list
        MessageListLock locked(list);
        if (!locked)
            return QUEL_ERR_INVALID_ARGUMENT;
        return pop3.RetrieveMessageList(*locked.Get());
    });
}

int QUEL_CALL QuelPop3RetrieveMessage(QuelOpaquePop3Session session, QuelOpaqueMessage* message, int number,
                                      int headersOnly)
{
    if (message == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    return RunOnSession(session, "QuelPop3RetrieveMessage", [&](QuelPOP3SessionObject& pop3) -> int {
        QuelHandle made = 0;
        const int result = pop3.RetrieveMessage(number, headersOnly == 1, made);
        if (result == QUEL_OK)
            *message = made;
        return result;
    });
}

int QUEL_CALL QuelPop3DeleteMessage(QuelOpaquePop3Session session, int number)
{
    return RunOnSession(session, "QuelPop3DeleteMessage",
                        [&](QuelPOP3SessionObject& pop3) { return pop3.DeleteMessage(number); });
}

int QUEL_CALL QuelPop3Reset(QuelOpaquePop3Session session)
{
    return RunOnSession(session, "QuelPop3Reset", [](QuelPOP3SessionObject&) { return QUEL_OK; });
}

int QUEL_CALL QuelPop3Noop(QuelOpaquePop3Session session)
{
    return RunOnSession(session, "QuelPop3Noop", [](QuelPOP3SessionObject& pop3) {
        return pop3.Noop() ? QUEL_OK : QUEL_ERR_COMMAND_FAILED;
    });
}

int QUEL_CALL QuelPop3Cancel(QuelOpaquePop3Session session)
{
    return CancelSession<QuelPOP3SessionObject>(session, "QuelPop3Cancel");
}

int QUEL_CALL QuelPop3Disconnect(QuelOpaquePop3Session session)
{
    return RunOnSession(session, "QuelPop3Disconnect", [](QuelPOP3SessionObject& pop3) {
        pop3.Quit();
        return QUEL_OK;
    });
}
