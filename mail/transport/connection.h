// The mail library's TCP connection: a non-blocking Winsock socket whose every wait is bounded
// by the session's time-out and gives way to a cancel request within about a second, with a
// small read-ahead buffer for reading server lines. Every failure is a QLNetException carrying
// a code of quelto_results.h.
#pragma once

#include "mail/api/quelto_proxy.h"
#include "mail/transport/byte_channel.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class QLConnection : public QLByteChannel {
public:
    // The callback is not owned and may be null.
    QLConnection(std::int64_t timeoutSeconds, QLConnectionCallback* callback);

    std::size_t ReadBytes(char* buffer, std::size_t count) override;
    std::size_t BytesAvailable() override;
    ~QLConnection() override;
    // The plain connection cannot start TLS.
    void Negotiate() override;
    // Closes the socket (when open) and reports a null connection to the callback.
    void Disconnect() override;
    void WriteBytes(const char* data, std::size_t length) override;
    bool IsConnected() override;

    // Throws "Connection is already established" while the socket is open. Whoever sets up
    // a connect asks first, so that a refused connect changes nothing of the live one.
    void RefuseWhileConnected();
    // Connects to a prepared IPv4 address: no resolution, no proxy.
    void ConnectToAddress(const sockaddr_in& address);
    // Connects to one resolved address, then runs the proxy handshake when a proxy is set;
    // a failed handshake closes the connection.
    void Connect(const addrinfo& entry);

    // Records the proxy and the real destination (proxy_handshake.cpp); a type of 0 leaves
    // the connection direct.
    void EnableProxy(const QuelProxySettings& settings, const std::string& host, std::uint16_t port);
    // Makes the next connect direct: the proxy of an earlier one must not carry it.
    void ClearProxy();
    void ConnectThroughProxy();

    // The host name the server's TLS certificate must carry. Without one, the destination
    // given to the proxy is checked, else the address connected to.
    void SetServerName(const std::string& name) { serverName_ = name; }

    std::int64_t GetTimeout() const { return timeout_; }
    SOCKET GetSocket() const { return socket_; }

protected:
    enum class WaitFor { Read, Write, Connect };
    enum class WaitResult { Ready, Failed, TimedOut, ConnectFailed };
    // Waits up to the time-out in steps of one second, checking for a cancel before each.
    WaitResult WaitForSocket(WaitFor what);

    // The name or address text that the server's certificate must match.
    std::string GetServerIdentity() const;

    // Whether the peer has closed the connection; `readable` tells whether bytes or the
    // close itself are waiting on the socket.
    virtual bool PeerHasClosed(bool readable);

private:
    struct TransferTexts;
    static const TransferTexts kReading;
    static const TransferTexts kWriting;
    // The loop of ReadBytes and WriteBytes: `step` (bytes done, bytes left) makes one recv or
    // send; a call that would block waits for the socket within the time-out.
    template <class Step>
    void Transfer(const TransferTexts& texts, std::size_t count, Step step);
    void OpenSocket(int family, int type, int protocol, const sockaddr* address, int length);
    void HttpProxyHandshake();
    void Socks4Handshake();
    void Socks5Handshake();

    int proxyType_ = PROXY_NONE;
    std::string proxyServer_;
    std::string destinationHost_;
    std::uint16_t destinationPort_ = 0;
    std::string proxyAccount_;
    std::string proxyPassword_;
    int proxyPort_ = 0;
    std::string serverName_;

    SOCKET socket_ = INVALID_SOCKET;
    std::int64_t timeout_;
};

// A new connection of the session: TLS-capable (ssl_connection.h) when asked for.
std::unique_ptr<QLConnection> MakeConnection(std::int64_t timeoutSeconds, QLConnectionCallback* callback,
                                             bool useTls);
