// A session whose connect failed connects again, in every protocol: a proxy that refuses
// the destination (dante for SOCKS5, tinyproxy for HTTP CONNECT), a proxy whose reply never
// ends, a server that refuses its greeting or never sends one, a cancel asked while the
// server's name is looked up. Each failure leaves the session's connection closed, and a
// direct connect of the same session then succeeds.
#include "mail/api/quelto.h"
#include "mail/api/server_address.h"
#include "mail/transport/proxy_replies.h"
#include "tests/mail_transport/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

enum Protocol { SMTP, POP3, IMAP };

const char* NameOf(Protocol protocol)
{
    return protocol == SMTP ? "SMTP" : protocol == POP3 ? "POP3" : "IMAP";
}

int QUEL_CALL IgnoreResponse(QuelHandle, const ImapCommandContext*, const QuelImapResponseRecord*, void*)
{
    return 0;
}

// The exports of one protocol's session.
struct SessionKind {
    Protocol protocol;
    std::function<int(QuelHandle*, int)> create;
    std::function<int(QuelHandle, const wchar_t*, int, const QuelProxySettings*)> connect;
    // the protocol's QUIT or LOGOUT, which the server accepts before any login
    std::function<int(QuelHandle)> disconnect;
    std::function<int(QuelHandle)> cancel;
    const char* port;  // of the real server, reached directly
    // what the protocol's server says to refuse the connection
    const char* refusal;
};

const SessionKind kKinds[] = {
    {SMTP, [](QuelHandle* session, int timeout) { return QuelSmtpSessionCreate(session, nullptr, nullptr, timeout, 0); },
     [](QuelHandle session, const wchar_t* host, int port, const QuelProxySettings* proxy) {
         return QuelSmtpConnectEx(session, host, port, proxy, nullptr, 0);
     },
     QuelSmtpDisconnect, QuelSmtpCancel, "smtp_recorded_port", "554 5.3.2 No service for you\r\n"},
    {POP3, [](QuelHandle* session, int timeout) { return QuelPop3SessionCreate(session, nullptr, nullptr, timeout, 0); },
     [](QuelHandle session, const wchar_t* host, int port, const QuelProxySettings* proxy) {
         return QuelPop3ConnectEx(session, host, port, proxy, nullptr, 0);
     },
     QuelPop3Disconnect, QuelPop3Cancel, "notls_pop3_port", "-ERR no service for you\r\n"},
    {IMAP,
     [](QuelHandle* session, int timeout) {
         return QuelImapSessionCreate(session, IgnoreResponse, nullptr, nullptr, nullptr, timeout, 0);
     },
     [](QuelHandle session, const wchar_t* host, int port, const QuelProxySettings* proxy) {
         return QuelImapConnectEx(session, host, port, proxy, nullptr, 0);
     },
     QuelImapDisconnect, QuelImapCancel, "notls_imap_port", "* BYE no service for you\r\n"},
};

// A scripted HTTP proxy that grants the tunnel and then never ends its header.
void EndlessProxyReply(ScriptedPeer& peer)
{
    std::string line;
    while (peer.ReadLine(line) && !line.empty()) {
    }
    std::string reply = "HTTP/1.1 200 Connection established\r\n";
    for (std::size_t i = 0; i <= kMaxHttpConnectHeaderLines; ++i)
        reply += "X-Filler: " + std::to_string(i) + "\r\n";
    peer.Send(reply);
    peer.WaitForClose();
}

TEST(FailedConnect, TheSameSessionConnectsAgainDirectly)
{
    const Socks5Peer socks;
    const QuelProxySettings http = {L"127.0.0.1", PeerPort("http_proxy_port"), L"", L"", PROXY_HTTP_CONNECT};
    const std::uint16_t closed = ClosedPort();
    for (const SessionKind& kind : kKinds) {
        // What fails the first connect: a proxy (the settings) or a server (the script), and
        // the connect's code.
        const struct {
            const char* what;
            const QuelProxySettings* proxy;
            ScriptedServer::Script script;
            int expected;
        } failures[] = {
            {"SOCKS5 proxy refusing the destination", &socks.settings, nullptr, QUEL_ERR_SOCKET},
            {"HTTP proxy refusing the destination", &http, nullptr, QUEL_ERR_SOCKET},
            {"HTTP proxy reply without end", nullptr, EndlessProxyReply, QUEL_ERR_SOCKET},
            {"greeting refused", nullptr,
             [&](ScriptedPeer& peer) {
                 peer.Send(kind.refusal);
                 peer.WaitForClose();
             },
             QUEL_ERR_SERVER_REJECTED},
            {"greeting never sent", nullptr, [](ScriptedPeer& peer) { peer.WaitForClose(); }, QUEL_ERR_TIMEOUT},
        };
        for (const auto& failure : failures) {
            SCOPED_TRACE(std::string(NameOf(kind.protocol)) + ", " + failure.what);
            // made before the session, gone after it: its script ends once the client has closed
            std::unique_ptr<ScriptedServer> server;
            if (failure.script)
                server.reset(new ScriptedServer(failure.script));
            QuelHandle session = 0;
            ASSERT_EQ(kind.create(&session, 1), QUEL_OK);
            if (server == nullptr) {
                EXPECT_EQ(kind.connect(session, L"127.0.0.1", closed, failure.proxy), failure.expected);
            } else if (failure.expected == QUEL_ERR_SOCKET) {
                const QuelProxySettings scripted = {L"127.0.0.1", server->Port(), L"", L"", PROXY_HTTP_CONNECT};
                EXPECT_EQ(kind.connect(session, L"127.0.0.1", PeerPort(kind.port), &scripted), failure.expected);
            } else {
                EXPECT_EQ(kind.connect(session, L"127.0.0.1", server->Port(), nullptr), failure.expected);
            }
            EXPECT_EQ(kind.connect(session, L"127.0.0.1", PeerPort(kind.port), nullptr), QUEL_OK);
            EXPECT_EQ(kind.disconnect(session), QUEL_OK);
            EXPECT_EQ(QuelObjectRelease(session), QUEL_OK);
        }
    }
}

// The session and the cancel export that the look-up below asks; the number of look-ups.
QuelHandle gLookingUp = 0;
std::function<int(QuelHandle)> gCancel;
int gLookUps = 0;

// A look-up during which the caller asks for a cancel, as from another thread while the
// resolver waits for an answer.
int WSAAPI CancellingLookUp(const char* node, const char* service, const addrinfo* hints, addrinfo** found)
{
    ++gLookUps;
    EXPECT_EQ(gCancel(gLookingUp), QUEL_OK);
    return getaddrinfo(node, service, hints, found);
}

// A cancel asked while the server's name is looked up ends the connect, which opens no
// connection; one cancel stops one connect, and one asked before the connect does not stop it.
TEST(FailedConnect, ACancelAskedDuringTheLookUpEndsTheConnect)
{
    for (const SessionKind& kind : kKinds) {
        SCOPED_TRACE(NameOf(kind.protocol));
        QuelHandle session = 0;
        ASSERT_EQ(kind.create(&session, 20), QUEL_OK);
        gLookingUp = session;
        gCancel = kind.cancel;
        gLookUps = 0;
        SetAddressLookUp(CancellingLookUp);
        EXPECT_EQ(kind.connect(session, L"127.0.0.1", PeerPort(kind.port), nullptr), QUEL_ERR_CANCELLED);
        SetAddressLookUp(nullptr);
        EXPECT_EQ(gLookUps, 1);
        EXPECT_EQ(kind.disconnect(session), QUEL_ERR_NOT_CONNECTED);
        EXPECT_EQ(kind.connect(session, L"127.0.0.1", PeerPort(kind.port), nullptr), QUEL_OK);
        EXPECT_EQ(kind.disconnect(session), QUEL_OK);
        EXPECT_EQ(kind.cancel(session), QUEL_OK);
        EXPECT_EQ(kind.connect(session, L"127.0.0.1", PeerPort(kind.port), nullptr), QUEL_OK);
        EXPECT_EQ(kind.disconnect(session), QUEL_OK);
        EXPECT_EQ(QuelObjectRelease(session), QUEL_OK);
    }
}

} // namespace
