// TLS against real servers: openssl s_server with a certificate from the test CA that the
// fixture trusted in this Wine prefix, one from a CA nobody trusts, and a line server that
// greets in plain text before STARTTLS. Scripted servers stand in for peers that stall.
#include "mail/transport/ssl_connection.h"

#include "mail/api/quelto_results.h"
#include "mail/core/streams.h"
#include "tests/mail_transport/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// s_server -rev answers each line reversed.
TEST(TlsConnection, TrustedServerByAddress)
{
    RecordingCallback callback;
    QLSSLConnection connection(10, &callback);
    connection.ConnectToAddress(LoopbackAddress(PeerPort("tls_port")));
    connection.Negotiate();
    connection.WriteLine("hello", 5);
    EXPECT_EQ(ReceiveText(connection), "olleh");
    EXPECT_EQ(callback.sent.load(), 7u);
    EXPECT_EQ(callback.received.load(), 6u);
    EXPECT_TRUE(connection.IsConnected());
}

TEST(TlsConnection, TrustedServerByHostName)
{
    QLSSLConnection connection(10, nullptr);
    ResolvedAddress resolved("localhost", PeerPort("tls_port"));
    connection.SetServerName("localhost");
    connection.Connect(resolved.First());
    connection.Negotiate();
    connection.WriteLine("by name", 7);
    EXPECT_EQ(ReceiveText(connection), "eman yb");
}

TEST(TlsConnection, WrongHostNameFails)
{
    RecordingCallback callback;
    QLSSLConnection connection(10, &callback);
    connection.SetServerName("mail.example.test");
    connection.ConnectToAddress(LoopbackAddress(PeerPort("tls_port")));
    std::string message;
    EXPECT_EQ(CodeOf([&] { connection.Negotiate(); }, &message), QUEL_ERR_NETWORK);
    EXPECT_EQ(message, "SSL certificate verification failed: hostname mismatch");
    EXPECT_EQ(connection.GetSocket(), INVALID_SOCKET);
    EXPECT_EQ(callback.Changes().back(), nullptr);
}

TEST(TlsConnection, UnknownCertificateAuthorityFails)
{
    QLSSLConnection connection(10, nullptr);
    connection.ConnectToAddress(LoopbackAddress(PeerPort("tls_untrusted_port")));
    std::string message;
    EXPECT_EQ(CodeOf([&] { connection.Negotiate(); }, &message), QUEL_ERR_NETWORK);
    EXPECT_EQ(message, "SSL certificate verification failed: unable to get local issuer certificate");
    EXPECT_EQ(connection.GetSocket(), INVALID_SOCKET);
}

TEST(TlsConnection, StalledHandshakeTimesOut)
{
    ScriptedServer server([](ScriptedPeer& peer) { peer.WaitForClose(); });
    QLSSLConnection connection(2, nullptr);
    connection.ConnectToAddress(server.Address());
    const auto start = Clock::now();
    std::string message;
    EXPECT_EQ(CodeOf([&] { connection.Negotiate(); }, &message), QUEL_ERR_TIMEOUT);
    EXPECT_EQ(message, "HandleOperationResult - select() timed out");
    EXPECT_GE(SecondsSince(start), 1.5);
    EXPECT_LT(SecondsSince(start), 6.0);
}

TEST(TlsConnection, CancelEndsAStalledHandshake)
{
    ScriptedServer server([](ScriptedPeer& peer) { peer.WaitForClose(); });
    RecordingCallback callback;
    QLSSLConnection connection(60, &callback);
    connection.ConnectToAddress(server.Address());
    callback.CancelAfter(300ms);
    const auto start = Clock::now();
    EXPECT_EQ(CodeOf([&] { connection.Negotiate(); }), QUEL_ERR_CANCELLED);
    EXPECT_LT(SecondsSince(start), 3.0);
    EXPECT_EQ(connection.GetSocket(), INVALID_SOCKET);
}

// A peer that is not TLS at all is a protocol error, not a wait.
TEST(TlsConnection, PlainTextPeerIsAProtocolError)
{
    ScriptedServer server([](ScriptedPeer& peer) {
        peer.Send("220 this is not TLS\r\n");
        peer.WaitForClose();
    });
    QLSSLConnection connection(10, nullptr);
    connection.ConnectToAddress(server.Address());
    std::string message;
    EXPECT_EQ(CodeOf([&] { connection.Negotiate(); }, &message), QUEL_ERR_NETWORK);
    EXPECT_EQ(message, "SSL_ERROR_SSL occured");
    EXPECT_EQ(connection.GetSocket(), INVALID_SOCKET);
}

// s_server -rev ends the session with a close-notify on "CLOSE".
TEST(TlsConnection, ServerClosingTheSessionDuringARead)
{
    QLSSLConnection connection(10, nullptr);
    connection.ConnectToAddress(LoopbackAddress(PeerPort("tls_port")));
    connection.Negotiate();
    connection.WriteLine("CLOSE", 5);
    std::string message;
    int code = 0;
    // s_server may say goodbye before it closes
    for (int i = 0; i < 3 && code == 0; ++i) {
        try {
            ReceiveText(connection);
        } catch (const QLNetException& e) {
            code = e.GetCode();
            message = e.what();
        }
    }
    EXPECT_EQ(code, QUEL_ERR_NETWORK);
    EXPECT_EQ(message, "SSL connection reset");
    EXPECT_EQ(connection.GetSocket(), INVALID_SOCKET);
}

// The STARTTLS path: plain greeting and command, then TLS on the same socket.
TEST(TlsConnection, StartTlsAfterAPlainGreeting)
{
    RecordingCallback callback;
    QLSSLConnection connection(10, &callback);
    connection.SetServerName("localhost");
    connection.ConnectToAddress(LoopbackAddress(PeerPort("starttls_port")));
    EXPECT_EQ(ReceiveText(connection), "220 plain greeting");
    connection.WriteLine("STARTTLS", 8);
    EXPECT_EQ(ReceiveText(connection), "220 go ahead");
    connection.Negotiate();
    connection.WriteLine("hi", 2);
    EXPECT_EQ(ReceiveText(connection), "ECHO hi");
    // a long line arrives in many records; read-ahead serves it from what TLS decrypted
    connection.WriteLine("SEND 100000", 11);
    EXPECT_EQ(ReceiveText(connection), std::string(100000, 'x'));
    connection.WriteLine("after", 5);
    EXPECT_EQ(ReceiveText(connection), "ECHO after");
    // a close-notify from the server is seen as a closed connection
    connection.WriteLine("QUIT", 4);
    EXPECT_EQ(ReceiveText(connection), "221 bye");
    const auto start = Clock::now();
    while (connection.IsConnected() && SecondsSince(start) < 5)
        std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(connection.IsConnected());
}

// Plain text that follows the go-ahead is dropped, not read as if the server had said it
// inside the TLS session.
TEST(TlsConnection, PlainTextAfterTheGoAheadIsDiscarded)
{
    QLSSLConnection connection(10, nullptr);
    connection.SetServerName("localhost");
    connection.ConnectToAddress(LoopbackAddress(PeerPort("starttls_port")));
    EXPECT_EQ(ReceiveText(connection), "220 plain greeting");
    connection.WriteLine("STARTTLS INJECT", 15);
    EXPECT_EQ(ReceiveText(connection), "220 go ahead");
    connection.Negotiate();
    connection.WriteLine("hi", 2);
    EXPECT_EQ(ReceiveText(connection), "ECHO hi");
}

TEST(TlsConnection, PeerDroppingWithoutCloseNotify)
{
    QLSSLConnection connection(10, nullptr);
    connection.SetServerName("localhost");
    connection.ConnectToAddress(LoopbackAddress(PeerPort("starttls_port")));
    ReceiveText(connection);
    connection.WriteLine("STARTTLS", 8);
    ReceiveText(connection);
    connection.Negotiate();
    connection.WriteLine("DROP", 4);
    std::string message;
    EXPECT_EQ(CodeOf([&] { ReceiveText(connection); }, &message), QUEL_ERR_NETWORK);
    EXPECT_EQ(message, "SSL connection reset");
    EXPECT_EQ(connection.GetSocket(), INVALID_SOCKET);
}

TEST(TlsConnection, ThroughAnHttpProxy)
{
    QLSSLConnection connection(10, nullptr);
    const std::uint16_t proxyPort = PeerPort("http_proxy_port");
    connection.EnableProxy(QuelProxySettings{L"127.0.0.1", proxyPort, nullptr, nullptr, PROXY_HTTP_CONNECT},
                           "localhost", PeerPort("tls_port"));
    ResolvedAddress proxy("127.0.0.1", proxyPort);
    connection.Connect(proxy.First());
    connection.Negotiate();
    connection.WriteLine("proxied", 7);
    EXPECT_EQ(ReceiveText(connection), "deixorp");
}

// The name a certificate must carry: the one the session gives, else the destination
// given to the proxy, else the address connected to.
class IdentityProbe : public QLConnection {
public:
    IdentityProbe() : QLConnection(5, nullptr) {}
    using QLConnection::GetServerIdentity;
};

TEST(TlsConnection, IdentityToCheck)
{
    ScriptedServer server([](ScriptedPeer& peer) { peer.WaitForClose(); });
    IdentityProbe direct;
    EXPECT_EQ(direct.GetServerIdentity(), "");
    direct.ConnectToAddress(server.Address());
    EXPECT_EQ(direct.GetServerIdentity(), "127.0.0.1");
    direct.SetServerName("mail.example.test");
    EXPECT_EQ(direct.GetServerIdentity(), "mail.example.test");

    IdentityProbe proxied;
    proxied.EnableProxy(QuelProxySettings{L"proxy.example.test", 8080, nullptr, nullptr, PROXY_HTTP_CONNECT},
                        "smtp.example.test", 465);
    EXPECT_EQ(proxied.GetServerIdentity(), "smtp.example.test");
    proxied.SetServerName("other.example.test");
    EXPECT_EQ(proxied.GetServerIdentity(), "other.example.test");
}

// The context outlives a disconnect: the same object negotiates again.
TEST(TlsConnection, NegotiatesAgainAfterDisconnect)
{
    QLSSLConnection connection(10, nullptr);
    for (int round = 0; round < 2; ++round) {
        connection.ConnectToAddress(LoopbackAddress(PeerPort("tls_port")));
        connection.Negotiate();
        connection.WriteLine("abc", 3);
        EXPECT_EQ(ReceiveText(connection), "cba") << "round " << round;
        connection.Disconnect();
    }
}

} // namespace
