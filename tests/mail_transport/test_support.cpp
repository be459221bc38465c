/*
 * Gives the Windows socket tests their loopback servers and helpers. A ScriptedServer accepts one
 * connection on its own thread and hands a ScriptedPeer to the script; the peer keeps unread bytes
 * in pending_ and waits in short polls, so the stopping flag that the server's destructor raises
 * ends every wait. UnansweredListener keeps a listener's accept queue full so that later connects
 * stay pending. The free functions build IPv4 addresses, find an unused port, turn a thrown
 * QLNetException into its code, and read the peer fixture's key=value file.
 */
#include "tests/mail_transport/test_support.h"

#include "mail/core/streams.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

namespace {

// Every wait polls in steps of this length, so a raised stopping flag is seen within about 20 ms.
const std::chrono::milliseconds kPollStep(20);

// Resetting to INVALID_SOCKET makes a second close a no-op, as when Close is called and the
// destructor closes again.
void CloseSocket(SOCKET& s)
{
    if (s != INVALID_SOCKET) {
        closesocket(s);
        s = INVALID_SOCKET;
    }
}

// Reads back the port that the system chose for a bind to port 0, in host byte order.
std::uint16_t BoundPort(SOCKET s)
{
    sockaddr_in address{};
    int size = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

// A listening socket on a free loopback port.
SOCKET Listen(int backlog)
{
    // Port 0 lets the system pick a free loopback port, and BoundPort then reads which one it
    // chose.
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const sockaddr_in address = LoopbackAddress(0);
    if (s == INVALID_SOCKET || bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(s, backlog) != 0)
        throw std::runtime_error("cannot listen on loopback");
    return s;
}

bool Readable(SOCKET s, std::chrono::milliseconds wait)
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    // The wait is given in microseconds, so the 20 ms step becomes {0, 20000}; Winsock ignores
    // select's first argument.
    timeval tv = {0, static_cast<long>(wait.count() * 1000)};
    return select(0, &set, nullptr, nullptr, &tv) > 0;
}

} // namespace

// ---- RecordingCallback

void RecordingCallback::CancelAfter(std::chrono::milliseconds delay)
{
    // The thread uses this, so the destructor joins it before the flag it sets goes away.
    canceller_ = std::thread([this, delay] {
        std::this_thread::sleep_for(delay);
        cancel = true;
    });
}

RecordingCallback::~RecordingCallback()
{
    if (canceller_.joinable())
        canceller_.join();
}

// ---- ScriptedPeer

bool ScriptedPeer::WaitReadable()
{
    while (!stopping_) {
        if (Readable(socket_, kPollStep))
            return true;
    }
    return false;
}

bool ScriptedPeer::Send(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // send may take only part of the bytes; the loop resends from done, and a result of 0 or
        // less ends it.
        const int sent = send(socket_, bytes.data() + done, static_cast<int>(bytes.size() - done), 0);
        if (sent <= 0)
            return false;
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

bool ScriptedPeer::Fill()
{
    char block[4096];
    if (!WaitReadable())
        return false;
    // A result of 0 means the client closed.
    const int received = recv(socket_, block, sizeof block, 0);
    if (received <= 0)
        return false;
    pending_.append(block, static_cast<std::size_t>(received));
    return true;
}

bool ScriptedPeer::Read(std::size_t count, std::string& bytes)
{
    // Bytes beyond count stay in pending_, so later Read and ReadLine calls can be mixed freely.
    while (pending_.size() < count) {
        if (!Fill())
            return false;
    }
    bytes = pending_.substr(0, count);
    pending_.erase(0, count);
    return true;
}

bool ScriptedPeer::ReadLine(std::string& line)
{
    std::size_t end;
    while ((end = pending_.find("\r\n")) == std::string::npos) {
        if (!Fill())
            return false;
    }
    line = pending_.substr(0, end);
    // Erasing end + 2 also drops the CR LF: from "220 hi\r\nX" the line is "220 hi" and "X" stays
    // pending.
    pending_.erase(0, end + 2);
    return true;
}

void ScriptedPeer::WaitForClose()
{
    char block[4096];
    // Drains and drops the data until the client closes, a receive fails, or the server stops.
    while (WaitReadable() && recv(socket_, block, sizeof block, 0) > 0) {
    }
}

void ScriptedPeer::Pause(std::chrono::milliseconds delay)
{
    const auto end = std::chrono::steady_clock::now() + delay;
    // Sleeps in steps no longer than kPollStep, so stopping ends the pause early.
    while (!stopping_ && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::min(kPollStep, delay));
}

void ScriptedPeer::Close()
{
    CloseSocket(socket_);
}

// ---- ScriptedServer

ScriptedServer::ScriptedServer(Script script) : listener_(Listen(1)), port_(BoundPort(listener_))
{
    // The thread polls instead of blocking in accept, so the destructor can stop it even when no
    // client ever connects.
    thread_ = std::thread([this, script] {
        while (!stopping_ && !Readable(listener_, kPollStep)) {
        }
        if (stopping_)
            return;
        // Only one connection is accepted; later connects wait in the queue unanswered.
        SOCKET client = accept(listener_, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            return;
        ScriptedPeer peer(client, stopping_);
        script(peer);
        peer.Close();
    });
}

ScriptedServer::~ScriptedServer()
{
    // The flag is raised before the join so that the script's waits return; the listener is closed
    // afterwards because the thread still uses it.
    stopping_ = true;
    thread_.join();
    CloseSocket(listener_);
}

sockaddr_in ScriptedServer::Address() const
{
    return LoopbackAddress(port_);
}

// ---- UnansweredListener

UnansweredListener::UnansweredListener() : listener_(Listen(1))
{
    // Connections fill the accept queue until one stays pending: from then on the system
    // drops every new connection request to this port.
    const sockaddr_in address = Address();
    // Up to 64 non-blocking connects are made; one that is not writable within 300 ms is taken as
    // pending. The fillers stay open until the destructor runs so that the queue stays full.
    for (int i = 0; i < 64; ++i) {
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        u_long nonBlocking = 1;
        ioctlsocket(s, FIONBIO, &nonBlocking);
        connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        fillers_.push_back(s);
        fd_set set;
        FD_ZERO(&set);
        FD_SET(s, &set);
        timeval tv = {0, 300000};
        if (select(0, nullptr, &set, nullptr, &tv) == 0)
            return;
    }
    throw std::runtime_error("cannot fill the accept queue of a loopback listener");
}

UnansweredListener::~UnansweredListener()
{
    for (SOCKET& s : fillers_)
        CloseSocket(s);
    CloseSocket(listener_);
}

sockaddr_in UnansweredListener::Address() const
{
    return LoopbackAddress(BoundPort(listener_));
}

// ---- helpers

ResolvedAddress::ResolvedAddress(const char* host, std::uint16_t port)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    const std::string service = std::to_string(port);
    // Asks only for IPv4 TCP results and throws when the name does not resolve.
    if (getaddrinfo(host, service.c_str(), &hints, &list_) != 0 || list_ == nullptr)
        throw std::runtime_error(std::string("cannot resolve ") + host);
}

ResolvedAddress::~ResolvedAddress()
{
    if (list_ != nullptr)
        freeaddrinfo(list_);
}

sockaddr_in LoopbackAddress(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

sockaddr_in AddressOf(const std::string& dotted, std::uint16_t port)
{
    sockaddr_in address = LoopbackAddress(port);
    address.sin_addr.s_addr = inet_addr(dotted.c_str());
    if (address.sin_addr.s_addr == INADDR_NONE)
        throw std::runtime_error("not an IPv4 address: " + dotted);
    return address;
}

std::uint16_t ClosedPort()
{
    // The port was free when it was bound; once the socket is closed, nothing listens on it.
    SOCKET s = Listen(1);
    const std::uint16_t port = BoundPort(s);
    CloseSocket(s);
    return port;
}

int CodeOf(const std::function<void()>& call, std::string* message)
{
    // Only QLNetException is caught; any other exception passes on to the test.
    try {
        call();
    } catch (const QLNetException& e) {
        if (message != nullptr)
            *message = e.what();
        return e.GetCode();
    }
    ADD_FAILURE() << "no QLNetException was thrown";
    return 1;
}

std::string ReceiveText(QLConnection& connection)
{
    auto_buffer<char, 256> line;
    connection.ReceiveLine(line);
    return std::string(line.Data(), line.Length());
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string PeerFact(const std::string& name)
{
    // The static is built once, on the first call. Lines without '=' are skipped, and a later
    // duplicate key replaces an earlier one: "smtp_port=2525" maps "smtp_port" to "2525". A
    // missing file gives an empty map, so every lookup throws.
    static const std::map<std::string, std::string> facts = [] {
        std::map<std::string, std::string> read;
        std::ifstream file(MAIL_PEERS_FILE);
        std::string line;
        while (std::getline(file, line)) {
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos)
                read[line.substr(0, equals)] = line.substr(equals + 1);
        }
        return read;
    }();
    const auto found = facts.find(name);
    if (found == facts.end())
        throw std::runtime_error("no '" + name + "' in " MAIL_PEERS_FILE
                                 ": the peers are started by the test fixture (tests/tools/mail_peers/peers)");
    return found->second;
}

std::uint16_t PeerPort(const std::string& name)
{
    // std::stoi throws std::invalid_argument when the fact does not start with a number.
    return static_cast<std::uint16_t>(std::stoi(PeerFact(name)));
}
