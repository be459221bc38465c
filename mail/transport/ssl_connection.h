// A connection that speaks plain TCP until Negotiate, then TLS over the same non-blocking
// socket, with the same time-out, cancel checks and progress reports. The server must prove
// itself: its chain is checked against the Windows root store and its certificate against
// the host name (or address) the session connects to.
#pragma once

#include "mail/transport/connection.h"

struct ssl_ctx_st;
struct ssl_st;

class QLSSLConnection : public QLConnection {
public:
    QLSSLConnection(std::int64_t timeoutSeconds, QLConnectionCallback* callback);

    std::size_t ReadBytes(char* buffer, std::size_t count) override;
    std::size_t BytesAvailable() override;
    ~QLSSLConnection() override;
    void Negotiate() override;
    // Closes the socket and drops the TLS session; the context stays for the next connect.
    void Disconnect() override;
    void WriteBytes(const char* data, std::size_t length) override;

    // Turns the result of a TLS call into a byte count, or 0 after waiting for the socket
    // when the call must be repeated; throws on every other outcome.
    int HandleOperationResult(const char* operation, int result);

protected:
    bool PeerHasClosed(bool readable) override;

private:
    void FreeSession();
    [[noreturn]] void Fail(const char* operation, const char* text, int code);

    ssl_ctx_st* context_;
    ssl_st* session_ = nullptr;
    bool rootsLoaded_ = false;
};
