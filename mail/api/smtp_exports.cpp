// Exports of SMTP sessions: create, connect (directly, through a proxy or to a prepared
// address), log in, send messages, raw commands, NOOP, QUIT, cancel from another thread, and
// the server's last reply.
#include "mail/api/export_frame.h"
#include "mail/api/list_objects.h"
#include "mail/api/message_objects.h"
#include "mail/api/server_address.h"
#include "mail/api/smtp_session.h"
#include "mail/core/debug_log.h"

#include <cstring>
#include <string>

namespace {

// The two names the session greets the server with: this machine's host name and its
// address literal.
struct LocalHostNames {
    // The host name, or localhost.localdomain when gethostname fails or returns an empty or
    // all-space name.
    std::string name;
    std::string literal;

    LocalHostNames()
    {
        char host[256];
        if (gethostname(host, sizeof host) != 0) {
            name = "localhost.localdomain";
            return;
        }
        // A name that fills the buffer may come back unterminated, so the last byte is forced to
        // end it.
        host[sizeof host - 1] = '\0';
        name = host;
        addrinfo hints = {};
        hints.ai_family = AF_INET;
        addrinfo* found = nullptr;
        char address[NI_MAXHOST];
        // Only the first entry of the list is used; NI_NUMERICHOST gives its dotted form, not a
        // name.
        if (getaddrinfo(host, nullptr, &hints, &found) == 0 && found != nullptr &&
            getnameinfo(found->ai_addr, static_cast<int>(found->ai_addrlen), address, sizeof address, nullptr, 0,
                        NI_NUMERICHOST) == 0)
            literal = std::string("[") + address + "]";
        // The list is freed whether or not getnameinfo succeeded.
        if (found != nullptr)
            freeaddrinfo(found);
        if (name.find_first_not_of(' ') == std::string::npos) {
            PrintLog("Host name is empty or contains only space characters!!!");
            name = "localhost.localdomain";
        }
    }
};

// A narrow text of the caller's record; null counts as empty.
std::string TextOrEmpty(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

int Connect(QuelSMTPSessionObject& session, const wchar_t* host, int port, const QuelProxySettings* proxy,
            const QuelConnectTarget* target)
{
    // A prepared target skips resolution and the proxy, and the port is not used; the host text
    // only goes to the protocol.
    if (target != nullptr) {
        std::string hostText;
        if (!ConvertHost(host, hostText) || target->address == nullptr)
            return QUEL_ERR_INVALID_ARGUMENT;
        // Begun here because ResolveServer, which otherwise begins the connect, is not called on
        // this path; null greeting names become empty strings.
        session.BeginConnect();
        session.SetGreetingNames(TextOrEmpty(target->localName), TextOrEmpty(target->alternativeName));
        session.ConnectToAddress(*target->address, hostText);
        return QUEL_OK;
    }
    ServerAddress server;
    // ResolveServer has already begun the connect, so a cancel during the look-up stops it.
    if (const int failed = ResolveServer(host, port, proxy, session, server))
        return failed;
    const LocalHostNames names;
    session.SetGreetingNames(names.name, names.literal);
    // The caller's port is passed even when the address is the proxy's; ResolveServer checked it
    // is 0 to 65535, so the 16-bit cast keeps it.
    session.Connect(*server.resolved, static_cast<std::uint16_t>(port), proxy, server.host);
    return QUEL_OK;
}

// Sends with the string list that takes the refused recipients (0: none).
int Send(QuelSMTPSessionObject& session, QuelOpaqueMessage message, QuelHandle refused)
{
    // An invalid message handle fails before the server is asked anything.
    MessageLock locked = LockMessageHandle(message);
    if (!locked)
        return QUEL_ERR_INVALID_ARGUMENT;
    return session.SendMessage(locked->Model(), refused);
}

} // namespace

int QUEL_CALL QuelSmtpSessionCreate(QuelOpaqueSmtpSession* session, UserCallback callback, void* context,
                                    int timeoutSeconds, unsigned int flags)
{
    // Zeroed first, so a create that fails or throws leaves the caller a zero handle.
    if (session == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    *session = 0;
    return PlainFamily([&]() -> int {
        *session = CreateSmtpSessionHandle(callback, context, timeoutSeconds, flags);
        // a create that made nothing is no success
        return *session != 0 ? QUEL_OK : QUEL_ERR_UNEXPECTED;
    });
}

int QUEL_CALL QuelSmtpConnect(QuelOpaqueSmtpSession session, const wchar_t* host, int port, int reserved)
{
    // No proxy and no prepared target: a plain connect.
    return QuelSmtpConnectEx(session, host, port, nullptr, nullptr, reserved);
}

int QUEL_CALL QuelSmtpConnectEx(QuelOpaqueSmtpSession session, const wchar_t* host, int port,
                                const QuelProxySettings* proxy, const QuelConnectTarget* target, int)
{
    return ReporterFamily([&] { return LockSmtpSessionHandle(session); }, "QuelSmtpConnectEx",
                          [&](QuelSMTPSessionObject& smtp) { return Connect(smtp, host, port, proxy, target); });
}

int QUEL_CALL QuelSmtpAuthenticate(QuelOpaqueSmtpSession session, const wchar_t* user, const wchar_t* password,
                                   QuelAuthType type)
{
    return ReporterFamily([&] { return LockSmtpSessionHandle(session); }, "QuelSmtpAuthenticate",
                          [&](QuelSMTPSessionObject& smtp) -> int {
                              // a missing text is an empty one: no login is attempted
                              std::string userText, passwordText;
                              // A null text stays empty, but a given text that does not convert
                              // fails before the server is contacted.
                              if ((user != nullptr && !ConvertIdentifier(user, userText)) ||
                                  (password != nullptr && !ConvertIdentifier(password, passwordText)))
                                  return QUEL_ERR_INVALID_ARGUMENT;
                              smtp.Authenticate(static_cast<int>(type), userText, passwordText, false);
                              return QUEL_OK;
                          });
}

int QUEL_CALL QuelSmtpSendMessage(QuelOpaqueSmtpSession session, QuelOpaqueMessage message)
{
    return ReporterFamily([&] { return LockSmtpSessionHandle(session); }, "QuelSmtpSendMessage",
                          [&](QuelSMTPSessionObject& smtp) -> int {
                              // refused recipients are skipped: the others still get the message
                              QuelOpaqueStringList refused = 0;
                              // A throwaway list takes the refusals, so a refused recipient is
                              // skipped instead of failing the send.
                              if (const int failed = QuelStringListCreate(&refused))
                                  return failed;
                              // Frees the list on every exit, a thrown one included.
                              struct Release {
                                  QuelHandle list;
                                  ~Release() { QuelObjectRelease(list); }
                              } release{refused};
                              return Send(smtp, message, refused);
                          });
}

int QUEL_CALL QuelSmtpSendMessageEx(QuelOpaqueSmtpSession session, QuelOpaqueMessage message,
                                    QuelOpaqueStringList* refused)
{
    return ReporterFamily([&] { return LockSmtpSessionHandle(session); }, "QuelSmtpSendMessageEx",
                          [&](QuelSMTPSessionObject& smtp) -> int {
                              // refusals must have somewhere to go before the server is asked
                              if (refused != nullptr && !LockStringListHandle(*refused))
                                  return QUEL_ERR_INVALID_ARGUMENT;
                              return Send(smtp, message, refused != nullptr ? *refused : 0);
                          });
}

int QUEL_CALL QuelSmtpSendCommand(QuelOpaqueSmtpSession session, const char* command, int expectedCode)
{
    // Checked before the session handle is locked.
    if (command == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    return ReporterFamily([&] { return LockSmtpSessionHandle(session); }, "QuelSmtpSendCommand",
                          [&](QuelSMTPSessionObject& smtp) -> int {
                              // A reply other than the expected code comes back as false here.
                              return smtp.SendCommand(command, expectedCode) ? QUEL_OK : QUEL_ERR_COMMAND_FAILED;
                          });
}

int QUEL_CALL QuelSmtpNoop(QuelOpaqueSmtpSession session)
{
    return ReporterFamily([&] { return LockSmtpSessionHandle(session); }, "QuelSmtpNoop",
                          [&](QuelSMTPSessionObject& smtp) -> int {
                              return smtp.Noop() ? QUEL_OK : QUEL_ERR_COMMAND_FAILED;
                          });
}

int QUEL_CALL QuelSmtpDisconnect(QuelOpaqueSmtpSession session)
{
    return ReporterFamily([&] { return LockSmtpSessionHandle(session); }, "QuelSmtpDisconnect",
                          [&](QuelSMTPSessionObject& smtp) -> int {
                              smtp.Quit();
                              return QUEL_OK;
                          });
}

int QUEL_CALL QuelSmtpCancel(QuelOpaqueSmtpSession session)
{
    return CancelSession<QuelSMTPSessionObject>(session, "QuelSmtpCancel");
}

int QUEL_CALL QuelSmtpGetLastServerResponse(QuelOpaqueSmtpSession session, char* buffer, unsigned int* size,
                                            int* code)
{
    // A null size, or a buffer with no room, is refused; a null buffer asks only for the size
    // needed.
    if (size == nullptr || (buffer != nullptr && *size == 0))
        return QUEL_ERR_INVALID_ARGUMENT;
    return PlainFamily([&]() -> int {
        SmtpSessionLock smtp = LockSmtpSessionHandle(session);
        if (!smtp)
            return QUEL_ERR_INVALID_ARGUMENT;
        const std::string& reply = smtp->GetLastReply();
        // Counts the terminator too: reply 250 OK needs 7 bytes; with size 4 the caller gets 250
        // and size 4, with size 10 the whole reply and size 7.
        const std::size_t needed = reply.size() + 1;
        if (buffer == nullptr) {
            *size = static_cast<unsigned int>(needed);
        } else {
            const std::size_t n = needed < *size ? needed : *size;
            std::memcpy(buffer, reply.data(), n - 1);
            buffer[n - 1] = '\0';
            *size = static_cast<unsigned int>(n);
        }
        // The reply code is written only when the caller asks for it.
        if (code != nullptr)
            *code = smtp->GetLastReplyCode();
        return QUEL_OK;
    });
}
