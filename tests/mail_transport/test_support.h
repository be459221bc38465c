// What the Windows connection tests share: a recording callback, scripted servers on
// loopback, a listener that never answers, and the real peers that the test fixture started.
#pragma once

#include "mail/transport/connection.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Records what a connection reports; any thread may ask for a cancel.
class RecordingCallback : public QLConnectionCallback {
public:
    bool IsCancelled() override { return cancel.load(); }
    void OnBytesSent(std::size_t count) override { sent += count; }
    void OnBytesReceived(std::size_t count) override { received += count; }
    void OnConnectionChanged(QLConnection* connection) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        changes_.push_back(connection);
    }

    std::vector<QLConnection*> Changes()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return changes_;
    }
    // Sets the cancel flag after the delay, from another thread.
    void CancelAfter(std::chrono::milliseconds delay);

    std::atomic<bool> cancel{false};
    std::atomic<std::size_t> sent{0};
    std::atomic<std::size_t> received{0};

    ~RecordingCallback() override;

private:
    std::mutex mutex_;
    std::vector<QLConnection*> changes_;
    std::thread canceller_;
};

// The server side of one accepted connection, as a script sees it. Every call gives up when
// the client closes or the server is being torn down.
class ScriptedPeer {
public:
    ScriptedPeer(SOCKET socket, const std::atomic<bool>& stopping) : socket_(socket), stopping_(stopping) {}

    bool Send(const std::string& bytes);
    // A line without its CR LF; false at the end of the connection.
    bool ReadLine(std::string& line);
    bool Read(std::size_t count, std::string& bytes);
    // Until the client closes.
    void WaitForClose();
    void Pause(std::chrono::milliseconds delay);
    // Closes at once; the destructor closes too.
    void Close();

private:
    // Waits until the socket is readable; false when stopping.
    bool WaitReadable();
    // Appends what arrived to the pending bytes; false at the end of the connection.
    bool Fill();

    SOCKET socket_;
    const std::atomic<bool>& stopping_;
    std::string pending_;
};

// A server on 127.0.0.1 that accepts one connection and runs a script over it on its own
// thread; the destructor waits for the script to end.
class ScriptedServer {
public:
    using Script = std::function<void(ScriptedPeer&)>;
    explicit ScriptedServer(Script script);
    ~ScriptedServer();

    std::uint16_t Port() const { return port_; }
    sockaddr_in Address() const;

private:
    SOCKET listener_;
    std::uint16_t port_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// A listener whose backlog is full, so a connect to it stays unanswered.
class UnansweredListener {
public:
    UnansweredListener();
    ~UnansweredListener();
    sockaddr_in Address() const;

private:
    SOCKET listener_;
    std::vector<SOCKET> fillers_;
};

// The addresses getaddrinfo gives for the name, IPv4 only.
class ResolvedAddress {
public:
    ResolvedAddress(const char* host, std::uint16_t port);
    ~ResolvedAddress();
    const addrinfo& First() const { return *list_; }

private:
    addrinfo* list_ = nullptr;
};

sockaddr_in LoopbackAddress(std::uint16_t port);
// A dotted IPv4 address and a port.
sockaddr_in AddressOf(const std::string& dotted, std::uint16_t port);
// A loopback port that nothing listens on.
std::uint16_t ClosedPort();

// Runs the call; returns the code of the QLNetException it throws (and its text), or fails
// the test and returns 1 when it throws none.
int CodeOf(const std::function<void()>& call, std::string* message = nullptr);
std::string ReceiveText(QLConnection& connection);
double SecondsSince(std::chrono::steady_clock::time_point start);

// The facts the peer fixture wrote (ports, accounts). A missing file fails the test that asks:
// the fixture must have started the peers.
std::string PeerFact(const std::string& name);
std::uint16_t PeerPort(const std::string& name);

// The session flag that asks for TLS, as a caller of the library passes it.
constexpr unsigned kTls = 1;

// An ASCII text as the library's wide strings take it.
inline std::wstring Widen(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// The settings of the SOCKS5 peer with the account its fixture made; they point into the
// object, which therefore stays where it is made.
struct Socks5Peer {
    Socks5Peer() : user(Widen(PeerFact("socks_user"))), password(Widen(PeerFact("socks_password")))
    {
        settings = {L"127.0.0.1", PeerPort("socks_port"), user.c_str(), password.c_str(), PROXY_SOCKS5};
    }
    Socks5Peer(const Socks5Peer&) = delete;
    Socks5Peer& operator=(const Socks5Peer&) = delete;

    std::wstring user, password;
    QuelProxySettings settings;
};
