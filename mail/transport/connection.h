// The mail library's TCP connection: a non-blocking Winsock socket whose every wait is bounded
// by the session's time-out and gives way to a cancel request within about a second, with a
// small read-ahead buffer for reading server lines. Every failure is a QLNetException carrying
// a code of quelto_results.h.
#pragma once

#include "mail/api/quelto_proxy.h"
#include "mail/core/buffers.h"
#include "mail/transport/connection_callback.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstddef>
#include <cstdint>
#include <string>

class QLConnection {
public:
    // A server line longer than this fails the connection.
    static constexpr std::size_t kMaxLineBytes = 1024 * 1024;

    // The callback is not owned and may be null.
    QLConnection(std::int64_t timeoutSeconds, QLConnectionCallback* callback);
    QLConnection(const QLConnection&) = delete;
    QLConnection& operator=(const QLConnection&) = delete;

    // Reads exactly `count` bytes; returns `count`.
    virtual std::size_t ReadBytes(char* buffer, std::size_t count);
    // Bytes that a read can take without waiting.
    virtual std::size_t BytesAvailable();
    virtual ~QLConnection();
    // Starts TLS on the connected socket; the plain connection cannot.
    virtual void Negotiate();
    // Closes the socket (when open) and reports a null connection to the callback.
    virtual void Disconnect();
    virtual void WriteBytes(const char* data, std::size_t length);

    // Connects to a prepared IPv4 address: no resolution, no proxy.
    void ConnectToAddress(const sockaddr_in& address);
    // Connects to one resolved address, then runs the proxy handshake when a proxy is set.
    void Connect(const addrinfo& entry);

    // Reads `count` bytes, taking what was read ahead first; never waits for more bytes
    // than the peer has sent unless `count` needs them.
    std::size_t ReadBuffered(char* buffer, std::size_t count);
    // Appends one line without its CR and LF.
    void ReceiveLine(basic_buffer<char>& line);
    // The data, then CR LF.
    void WriteLine(const char* data, std::size_t length);

    // False once the socket is closed or the peer has closed its side.
    bool IsConnected();
    // Whether bytes read ahead are waiting to be served.
    bool HasReadAhead() const { return readPosition_ < receiveBuffer_.Length(); }
    // Throws "Connection cancelled" (disconnecting first) when the session asked for it.
    void CheckCancel();
    // The end of an SMTP message must not be interrupted; the checks are on by default.
    void SetCancelChecks(bool on) { cancelChecks_ = on; }

    // Logs the text and throws it with the code.
    [[noreturn]] void ThrowNetError(const char* text, int code);

    // Records the proxy and the real destination (proxy_handshake.cpp); a type of 0 leaves
    // the connection direct.
    void EnableProxy(const QuelProxySettings& settings, const std::string& host, std::uint16_t port);
    void ConnectThroughProxy();

    // The host name the server's TLS certificate must carry. Without one, the destination
    // given to the proxy is checked, else the address connected to.
    void SetServerName(const std::string& name) { serverName_ = name; }

    QLConnectionCallback* GetCallback() const { return callback_; }
    std::int64_t GetTimeout() const { return timeout_; }
    SOCKET GetSocket() const { return socket_; }

protected:
    enum class WaitFor { Read, Write, Connect };
    enum class WaitResult { Ready, Failed, TimedOut, ConnectFailed };
    // Waits up to the time-out in steps of one second, checking for a cancel before each.
    WaitResult WaitForSocket(WaitFor what);

    // The name or address text that the server's certificate must match.
    std::string GetServerIdentity() const;
    // Drops bytes read ahead; returns how many there were.
    std::size_t DiscardReadAhead();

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
    // Reads `count` proxy reply bytes into `reply`.
    void ReadProxyReply(unsigned char* reply, std::size_t count);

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
    auto_buffer<char, 256> receiveBuffer_;
    std::size_t readPosition_ = 0;
    QLConnectionCallback* callback_;
    bool cancelChecks_ = true;
};
