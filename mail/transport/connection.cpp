/*
 * Implements the Winsock connection. OpenSocket creates a non-blocking socket and completes the
 * connect by polling, and Connect adds the proxy handshake. ReadBytes and WriteBytes share one
 * loop, Transfer, steered by a table of texts for each direction. Every wait goes through
 * WaitForSocket, which polls select one second at a time, checks for a cancel before each poll and
 * gives up after timeout_ polls. Many failures call Disconnect before throwing. Disconnect clears
 * the socket and the read-ahead and reports a null connection to the callback.
 */
#include "mail/transport/connection.h"

#include "mail/api/quelto_results.h"
#include "mail/core/ascii.h"
#include "mail/core/debug_log.h"
#include "mail/core/streams.h"

QLConnection::QLConnection(std::int64_t timeoutSeconds, QLConnectionCallback* callback)
    : QLByteChannel(callback), timeout_(timeoutSeconds)
{
}

QLConnection::~QLConnection()
{
    // Destroying a connection therefore reports a null connection to the callback, even when
    // nothing was open.
    QLConnection::Disconnect();
}

void QLConnection::ConnectToAddress(const sockaddr_in& address)
{
    OpenSocket(AF_INET, SOCK_STREAM, IPPROTO_TCP, reinterpret_cast<const sockaddr*>(&address),
               static_cast<int>(sizeof address));
}

void QLConnection::Connect(const addrinfo& entry)
{
    OpenSocket(entry.ai_family, entry.ai_socktype, entry.ai_protocol, entry.ai_addr,
               static_cast<int>(entry.ai_addrlen));
    if (proxyType_ == PROXY_NONE)
        return;
    try {
        ConnectThroughProxy();
    } catch (...) {
        // a proxy that refused leaves nothing open: the session may connect again
        Disconnect();
        throw;
    }
}

void QLConnection::RefuseWhileConnected()
{
    if (socket_ != INVALID_SOCKET)
        ThrowNetError("Connection is already established", QUEL_ERR_CONNECT_FAILED);
}

void QLConnection::OpenSocket(int family, int type, int protocol, const sockaddr* address, int length)
{
    RefuseWhileConnected();
    if (QLConnectionCallback* callback = GetCallback())
        callback->OnConnectionChanged(this);

    const SOCKET s = socket(family, type, protocol);
    if (s == INVALID_SOCKET) {
        PrintLog("Could not create socket");
        throw QLNetException("could not create socket", QUEL_ERR_SOCKET);
    }
    // With the socket non-blocking, connect, recv and send return at once, and every wait runs
    // through WaitForSocket, where a cancel is noticed.
    u_long nonBlocking = 1;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
        closesocket(s);
        PrintLog("Could not make socket non-blocking");
        throw QLNetException("could not make socket non-blocking", QUEL_ERR_SOCKET);
    }
    // The protocols write whole commands and gather message text into large pieces, so
    // nothing is gained by holding back a short send until the last one is acknowledged
    // (Nagle's algorithm), and a short last piece of a message would wait for the server's
    // delayed acknowledgement each time. Best effort: a socket that refuses still works.
    const BOOL noDelay = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
    // Stored before connect, so a cancel during the wait, whose Disconnect closes socket_, leaves
    // INVALID_SOCKET for the catch below.
    socket_ = s;

    try {
        if (connect(s, address, length) != 0) {
            const int error = WSAGetLastError();
            // A non-blocking connect normally reports WSAEWOULDBLOCK; only other errors fail at
            // once.
            if (error != WSAEWOULDBLOCK && error != WSAEINPROGRESS) {
                PrintLog("Connection failed with error: %d", error);
                throw QLNetException("Connection failed", QUEL_ERR_SOCKET);
            }
            const WaitResult wait = WaitForSocket(WaitFor::Connect);
            if (wait == WaitResult::Failed) {
                PrintLog("Connect - select() failed");
                throw QLNetException("connect - select() failed", QUEL_ERR_SOCKET);
            }
            if (wait == WaitResult::TimedOut) {
                PrintLog("Connect - select() timed out");
                throw QLNetException("connect - select() timed out", QUEL_ERR_TIMEOUT);
            }
            // A writable socket means the attempt ended, not that it succeeded; SO_ERROR holds the
            // outcome.
            int socketError = 0;
            int size = static_cast<int>(sizeof socketError);
            if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&socketError), &size) != 0) {
                PrintLog("Connect - getsockopt() failed");
                throw QLNetException("connect - getsockopt() failed", QUEL_ERR_SOCKET);
            }
            // Windows reports a refused connect in the exception set, with its error here
            if (socketError != 0 || wait == WaitResult::ConnectFailed) {
                PrintLog("Connect failed with error: %d", socketError);
                throw QLNetException("connect failed", QUEL_ERR_SOCKET);
            }
        }
    } catch (...) {
        // a cancel has closed it already
        if (socket_ != INVALID_SOCKET) {
            closesocket(socket_);
            socket_ = INVALID_SOCKET;
        }
        throw;
    }
    PrintLog("Connected");
}

QLConnection::WaitResult QLConnection::WaitForSocket(WaitFor what)
{
    for (std::int64_t step = 1;; ++step) {
        // Counts one-second polls, not elapsed time. Example: a timeout_ of 30 allows 30 polls
        // before TimedOut; a timeout_ of 0 or less returns TimedOut at once, with no cancel check
        // or poll.
        if (timeout_ < step)
            return WaitResult::TimedOut;
        CheckCancel();
        fd_set readSet, writeSet, exceptSet;
        FD_ZERO(&readSet);
        FD_ZERO(&writeSet);
        FD_ZERO(&exceptSet);
        if (what == WaitFor::Read)
            FD_SET(socket_, &readSet);
        else
            FD_SET(socket_, &writeSet);
        if (what == WaitFor::Connect)
            FD_SET(socket_, &exceptSet);
        // Rebuilt each round because select may change the timeval; Winsock ignores select's first
        // argument.
        timeval oneSecond = {1, 0};
        const int ready = select(0, &readSet, &writeSet, &exceptSet, &oneSecond);
        if (ready == SOCKET_ERROR)
            return WaitResult::Failed;
        if (ready > 0)
            return FD_ISSET(socket_, &exceptSet) ? WaitResult::ConnectFailed : WaitResult::Ready;
    }
}

// What tells a read from a write in the loop they share: the wait, the progress report and
// the texts of each failure.
struct QLConnection::TransferTexts {
    WaitFor wait;
    // Called with each call's byte count: OnBytesReceived or OnBytesSent.
    void (QLConnectionCallback::*report)(std::size_t count);
    const char* noSocketLog;
    const char* noSocket;
    const char* failedLog;  // with the socket error
    const char* failed;
    const char* selectFailedLog;  // with the socket error
    const char* selectFailed;
    const char* timedOut;
    const char* zeroLog;  // with the socket error
    // Null: a call that moved nothing is tried again. Else the peer has closed.
    const char* zero;
};

const QLConnection::TransferTexts QLConnection::kReading = {
    WaitFor::Read,
    &QLConnectionCallback::OnBytesReceived,
    "ReadBytesFromSocket - establish connection before trying to read something",
    "ReadBytesFromSocket - socket is not created",
    "ReadBytes - cannot read data from socket. Error code: %d",
    "ReadBytes - cannot read data from socket",
    "ReadBytes - select() failed. Error code %d",
    "ReadBytes - select() failed",
    "ReadBytes - select() timed out",
    "ReadBytes - read zero bytes!!! Error code: %d",
    "ReadBytes - read zero bytes!!!",
};

const QLConnection::TransferTexts QLConnection::kWriting = {
    WaitFor::Write,
    &QLConnectionCallback::OnBytesSent,
    "WriteBytes - establish connection before trying to write something",
    "WriteBytes - socket is not created",
    "WriteBytes - cannot write data to socket. Error code: %d",
    "WriteBytes - cannot write data to socket",
    "WriteBytes - select() failed. Error code: %d",
    "WriteBytes - select() failed",
    "WriteBytes - select() timed out",
    "WriteBytes - written zero bytes!!! Error code: %d",
    nullptr,
};

template <class Step>
void QLConnection::Transfer(const TransferTexts& texts, std::size_t count, Step step)
{
    // No socket throws without calling Disconnect.
    if (socket_ == INVALID_SOCKET) {
        PrintLog("%s", texts.noSocketLog);
        throw QLNetException(texts.noSocket, QUEL_ERR_NOT_CONNECTED);
    }
    std::size_t done = 0;
    while (done < count) {
        CheckCancel();
        // Asks for all that is left each round, so a partial recv or send simply loops; ClampToInt
        // turns the rest into the int length that recv and send take.
        const int moved = step(done, ClampToInt(count - done));
        if (moved == SOCKET_ERROR) {
            const int error = WSAGetLastError();
            // Only a would-block is waited out; any other error disconnects and throws.
            if (error != WSAEWOULDBLOCK) {
                PrintLog(texts.failedLog, error);
                Disconnect();
                throw QLNetException(texts.failed, QUEL_ERR_NETWORK);
            }
            const WaitResult wait = WaitForSocket(texts.wait);
            if (wait == WaitResult::Failed) {
                PrintLog(texts.selectFailedLog, WSAGetLastError());
                Disconnect();
                throw QLNetException(texts.selectFailed, QUEL_ERR_NETWORK);
            }
            // A time-out throws without disconnecting, unlike the failures around it.
            if (wait == WaitResult::TimedOut)
                ThrowNetError(texts.timedOut, QUEL_ERR_TIMEOUT);
            // After the wait the same step is tried again; nothing has been counted yet.
            continue;
        }
        if (moved == 0) {
            PrintLog(texts.zeroLog, WSAGetLastError());
            // For writing, zero bytes moved is retried; for reading, a zero recv means the peer
            // closed its side.
            if (texts.zero == nullptr)
                continue;
            Disconnect();
            throw QLNetException(texts.zero, QUEL_ERR_NETWORK);
        }
        done += static_cast<std::size_t>(moved);
        // Reports each piece as it moves. Example: reading 1000 bytes as 600, a would-block wait,
        // then 400 reports 600 and then 400.
        if (QLConnectionCallback* callback = GetCallback())
            (callback->*texts.report)(static_cast<std::size_t>(moved));
    }
}

std::size_t QLConnection::ReadBytes(char* buffer, std::size_t count)
{
    Transfer(kReading, count, [&](std::size_t done, int length) { return recv(socket_, buffer + done, length, 0); });
    // Transfer throws unless all count bytes arrived, so count is the result.
    return count;
}

void QLConnection::WriteBytes(const char* data, std::size_t length)
{
    Transfer(kWriting, length, [&](std::size_t done, int rest) { return send(socket_, data + done, rest, 0); });
}

std::size_t QLConnection::BytesAvailable()
{
    u_long available = 0;
    // Also zero with no socket or a failed query, and ReadBuffered then reads nothing ahead.
    if (socket_ == INVALID_SOCKET || ioctlsocket(socket_, FIONREAD, &available) != 0)
        return 0;
    return available;
}

void QLConnection::Negotiate()
{
    throw QLNetException("internal error: Negotiate is not available for pure tcp connections", 0);
}

void QLConnection::Disconnect()
{
    if (socket_ != INVALID_SOCKET) {
        if (shutdown(socket_, SD_BOTH) != 0)
            PrintLog("Shutdown failed error %d", WSAGetLastError());
        if (closesocket(socket_) != 0)
            PrintLog("Closesocket failed with error %d", WSAGetLastError());
        socket_ = INVALID_SOCKET;
        // Bytes read ahead from the closed socket must not be served to a later connection.
        DiscardReadAhead();
        PrintLog("Disconnected");
    } else {
        PrintLog("Disconnected. Not connected");
    }
    // Reported in both branches, so the callback hears of a null connection even when none was
    // open.
    if (QLConnectionCallback* callback = GetCallback())
        callback->OnConnectionChanged(nullptr);
}

bool QLConnection::IsConnected()
{
    if (socket_ == INVALID_SOCKET)
        return false;
    fd_set readSet;
    FD_ZERO(&readSet);
    FD_SET(socket_, &readSet);
    // A one-microsecond limit, so this select only polls and does not wait.
    timeval instant = {0, 1};
    const int ready = select(0, &readSet, nullptr, nullptr, &instant);
    if (ready == SOCKET_ERROR)
        return false;
    return !PeerHasClosed(ready > 0);
}

bool QLConnection::PeerHasClosed(bool readable)
{
    if (!readable)
        return false;
    char byte;
    // MSG_PEEK leaves a waiting byte in place for the next read.
    const int peeked = recv(socket_, &byte, 1, MSG_PEEK);
    if (peeked > 0)
        return false;
    // Zero is the peer's orderly close; any error other than would-block also counts as closed.
    return peeked == 0 || WSAGetLastError() != WSAEWOULDBLOCK;
}

std::string QLConnection::GetServerIdentity() const
{
    if (!serverName_.empty())
        return serverName_;
    // Through a proxy, the peer is the proxy, so the destination handed to it is the name to
    // check.
    if (proxyType_ != PROXY_NONE)
        return destinationHost_;
    sockaddr_storage peer;
    int size = static_cast<int>(sizeof peer);
    char text[NI_MAXHOST];
    // Gives the peer's numeric address, or an empty string when there is no socket or either call
    // fails.
    if (socket_ == INVALID_SOCKET || getpeername(socket_, reinterpret_cast<sockaddr*>(&peer), &size) != 0 ||
        getnameinfo(reinterpret_cast<sockaddr*>(&peer), size, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0)
        return std::string();
    return text;
}
