// A byte channel over a POSIX TCP socket for the SMTP benchmark, made like the Windows
// tree's connection: every write is one send(), TCP_NODELAY, reads of exact counts,
// FIONREAD for the bytes waiting. No TLS.
#pragma once

#include "mail/transport/byte_channel.h"

#include <cstdint>
#include <string>

class SocketChannel : public QLByteChannel {
public:
    SocketChannel() : QLByteChannel(nullptr) {}
    ~SocketChannel() override;

    // Connects to 127.0.0.1 at the port; throws QLNetException on failure.
    void Connect(std::uint16_t port);

    std::size_t ReadBytes(char* buffer, std::size_t count) override;
    std::size_t BytesAvailable() override;
    void Negotiate() override;
    void Disconnect() override;
    void WriteBytes(const char* data, std::size_t length) override;
    bool IsConnected() override { return socket_ >= 0; }

private:
    int socket_ = -1;
};
