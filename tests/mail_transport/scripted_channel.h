// A byte channel whose server is a script: the greeting at once, then one scripted answer
// for each command line the client writes. Reads past the script's end time out, as a
// silent server does, unless the server then sends one pattern without end; a closed
// channel takes no more writes.
#pragma once

#include "mail/api/quelto_results.h"
#include "mail/core/streams.h"
#include "mail/transport/byte_channel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ScriptedChannel : public QLByteChannel {
public:
    // `answers[i]` follows the client's i-th command line.
    ScriptedChannel(const std::string& greeting, std::vector<std::string> answers,
                    QLConnectionCallback* callback = nullptr)
        : QLByteChannel(callback), input_(greeting), answers_(answers.begin(), answers.end())
    {
    }

    std::size_t ReadBytes(char* buffer, std::size_t count) override
    {
        if (!connected)
            throw QLNetException("ReadBytesFromSocket - socket is not created", QUEL_ERR_NOT_CONNECTED);
        while (input_.size() < count && Endless())
            input_ += NextEndless();
        if (input_.size() < count)
            throw QLNetException("ReadBytes - select() timed out", QUEL_ERR_TIMEOUT);
        std::memcpy(buffer, input_.data(), count);
        input_.erase(0, count);
        served += count;
        if (GetCallback() != nullptr)
            GetCallback()->OnBytesReceived(count);
        return count;
    }
    std::size_t BytesAvailable() override
    {
        if (input_.empty() && Endless())
            input_ += NextEndless();
        return input_.size();
    }
    void Negotiate() override
    {
        if (negotiationFails)
            throw QLNetException("HandleOperationResult - select() timed out", QUEL_ERR_TIMEOUT);
        ++negotiations;
    }
    void Disconnect() override
    {
        connected = false;
        DiscardReadAhead();
        if (GetCallback() != nullptr)
            GetCallback()->OnConnectionChanged(nullptr);
    }
    void WriteBytes(const char* data, std::size_t length) override
    {
        if (!connected)
            throw QLNetException("WriteBytes - socket is not created", QUEL_ERR_NOT_CONNECTED);
        written.append(data, length);
        for (std::size_t end; (end = written.find("\r\n", scanned_)) != std::string::npos;) {
            commands.push_back(written.substr(scanned_, end - scanned_));
            scanned_ = end + 2;
            if (!answers_.empty()) {
                input_ += answers_.front();
                answers_.pop_front();
            }
        }
    }
    // With closeAtEnd, the server closes once its last answer is read.
    bool IsConnected() override { return connected && !(closeAtEnd && answers_.empty() && input_.empty()); }

    std::string written;
    std::vector<std::string> commands;
    bool connected = true;
    bool closeAtEnd = false;
    int negotiations = 0;
    // A TLS handshake that times out (which leaves the socket open).
    bool negotiationFails = false;
    // Sent again and again once every scripted answer is out; or, when set, the lines that
    // endlessLine makes of their number (from 1), so that they can differ.
    std::string endless;
    std::function<std::string(std::size_t)> endlessLine;
    // The bytes the client has read.
    std::size_t served = 0;

private:
    bool Endless() const { return (!endless.empty() || endlessLine) && answers_.empty(); }
    std::string NextEndless() { return endlessLine ? endlessLine(++endlessSent_) : endless; }

    std::string input_;
    std::deque<std::string> answers_;
    std::size_t scanned_ = 0;
    std::size_t endlessSent_ = 0;
};

// The code of the QLNetException the call throws; QUEL_OK when it throws none.
inline int ThrownCode(const std::function<void()>& call)
{
    try {
        call();
    } catch (const QLNetException& e) {
        return e.GetCode();
    }
    return QUEL_OK;
}

// Records the state codes and the refused replies that a client reports. It can play a
// session's owner who, at one state report (interruptAt, counted from 0), stops the
// operation with kStop or asks for a cancel; stops are held while the client asks, as a
// session holds them, and a disconnect clears the cancel.
class ClientReports : public QLConnectionCallback {
public:
    static constexpr int kStop = 42;

    bool IsCancelled() override { return cancelled; }
    void OnBytesSent(std::size_t) override {}
    void OnBytesReceived(std::size_t) override {}
    void OnStateChanged(int state) override
    {
        states.push_back(state);
        if (states.size() != interruptAt + 1)
            return;
        if (cancelAtInterrupt)
            cancelled = true;
        else if (!holding_)
            throw QLNetException("User callback returned an error", kStop);
        else if (held_ == 0)
            held_ = kStop;
    }
    void OnServerReply(const char* text, int code) override { replies.emplace_back(text, code); }
    void OnConnectionChanged(QLConnection*) override { cancelled = false; }
    void HoldStops(bool hold) override
    {
        if (hold)
            held_ = 0;
        holding_ = hold;
    }
    int HeldStop() const override { return held_; }

    std::vector<int> states;
    std::vector<std::pair<std::string, int>> replies;
    std::size_t interruptAt = SIZE_MAX;
    bool cancelAtInterrupt = false;
    bool cancelled = false;

private:
    bool holding_ = false;
    int held_ = 0;
};

// A connect of a session that asked for TLS, scripted so that the upgrade fails.
struct FailedUpgrade {
    const char* what;
    std::vector<std::string> answers;  // one for each command from the first on
    bool handshakeFails;
    int expected;                       // the connect's code
    std::vector<std::string> commands;  // all that the server gets
};

// For each case: the connect fails with its code and leaves the channel closed, and then no
// login type from 0 to `lastType` sends anything. `make` builds the client (asking for TLS)
// over the channel; `clearText` are the types that send the password as it is.
template <class Client>
void CheckFailedUpgrades(const std::string& greeting, std::uint16_t port, const std::vector<FailedUpgrade>& cases,
                         int lastType, const std::vector<int>& clearText,
                         const std::function<std::unique_ptr<Client>(std::unique_ptr<ScriptedChannel>)>& make)
{
    for (const FailedUpgrade& each : cases) {
        SCOPED_TRACE(each.what);
        auto channel = std::unique_ptr<ScriptedChannel>(new ScriptedChannel(greeting, each.answers));
        ScriptedChannel& script = *channel;
        script.negotiationFails = each.handshakeFails;
        std::unique_ptr<Client> client = make(std::move(channel));
        EXPECT_EQ(ThrownCode([&] { client->StartSession(port); }), each.expected);
        EXPECT_FALSE(script.connected);
        for (int type = 0; type <= lastType; ++type)
            EXPECT_NE(ThrownCode([&] { client->Authenticate(type, "ann", "s3cret", false); }), QUEL_OK) << type;
        EXPECT_EQ(script.commands, each.commands);
    }

    // The login guard on its own: while TLS is not up, a session that asked for it sends no
    // clear-text login, even one chosen alone.
    auto channel = std::unique_ptr<ScriptedChannel>(new ScriptedChannel(greeting, {}));
    ScriptedChannel& script = *channel;
    std::unique_ptr<Client> client = make(std::move(channel));
    for (int type : clearText)
        EXPECT_EQ(ThrownCode([&] { client->Authenticate(type, "ann", "s3cret", true); }), QUEL_ERR_TLS_NOT_SUPPORTED)
            << type;
    EXPECT_TRUE(script.written.empty()) << script.written;
}
