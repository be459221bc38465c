/*
 * Implements the byte channel over a blocking IPv4 socket to loopback. Connect must come before
 * any read or write. Every failure closes the socket, leaving socket_ at -1, and then throws via
 * ThrowNetError, so IsConnected turns false after any error.
 */
#include "bench/socket_channel.h"

#include "mail/api/quelto_results.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

SocketChannel::~SocketChannel()
{
    Disconnect();
}

void SocketChannel::Connect(std::uint16_t port)
{
    socket_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // TCP_NODELAY sends short writes such as SMTP commands at once instead of holding them back
    // for more data.
    const int noDelay = 1;
    if (socket_ >= 0)
        setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    if (socket_ < 0 || connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        Disconnect();
        ThrowNetError("cannot connect", QUEL_ERR_SOCKET);
    }
}

std::size_t SocketChannel::ReadBytes(char* buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t read = recv(socket_, buffer + done, count - done, 0);
        if (read < 0 && errno == EINTR)
            continue;
        // A return of 0 means the peer closed the connection; a negative return other than EINTR
        // is an error.
        if (read <= 0) {
            Disconnect();
            ThrowNetError("connection closed", QUEL_ERR_NETWORK);
        }
        done += static_cast<std::size_t>(read);
    }
    // The loop exits only once count bytes have arrived, so the full count is always what returns.
    return count;
}

std::size_t SocketChannel::BytesAvailable()
{
    int available = 0;
    // Answers 0 on a closed socket or a failed ioctl.
    return socket_ >= 0 && ioctl(socket_, FIONREAD, &available) == 0 ? static_cast<std::size_t>(available) : 0;
}

void SocketChannel::Negotiate()
{
    // Every attempt to start TLS throws.
    ThrowNetError("no TLS here", QUEL_ERR_NETWORK);
}

void SocketChannel::Disconnect()
{
    if (socket_ >= 0)
        close(socket_);
    // Safe to call repeatedly: the socket is closed once and then marked as -1.
    socket_ = -1;
}

void SocketChannel::WriteBytes(const char* data, std::size_t length)
{
    std::size_t done = 0;
    while (done < length) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that would end the process.
        const ssize_t sent = send(socket_, data + done, length - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0) {
            Disconnect();
            ThrowNetError("cannot send", QUEL_ERR_NETWORK);
        }
        done += static_cast<std::size_t>(sent);
    }
}
