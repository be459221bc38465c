// The plain connection against scripted servers on loopback: connects that fail, wait or are
// cancelled, line reading across segments, closed and silent peers, long lines, stalled writes.
#include "mail/transport/connection.h"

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

// A server that says nothing and waits for the client to leave.
void Silent(ScriptedPeer& peer)
{
    // The peer returns only once the client closes its end, so the server stays connected but
    // quiet for as long as the test runs.
    peer.WaitForClose();
}

TEST(ConnectionConnect, RefusedConnectFailsAtOnce)
{
    RecordingCallback callback;
    QLConnection connection(20, &callback);
    const std::uint16_t port = ClosedPort();
    const auto start = Clock::now();
    std::string message;
    // A refused connect must fail with the socket code and message well inside the 20-second
    // time-out given to the connection.
    EXPECT_EQ(CodeOf([&] { connection.ConnectToAddress(LoopbackAddress(port)); }, &message), QUEL_ERR_SOCKET);
    EXPECT_EQ(message, "connect failed");
    // Connect takes a resolved entry instead of a sockaddr, and it must report the same code and
    // message as ConnectToAddress for the same port.
    ResolvedAddress resolved("127.0.0.1", port);
    EXPECT_EQ(CodeOf([&] { connection.Connect(resolved.First()); }, &message), QUEL_ERR_SOCKET);
    EXPECT_EQ(message, "connect failed");
    // long before the 20-second time-out
    EXPECT_LT(SecondsSince(start), 5.0);
    // A failed connect keeps no socket and reports not connected, so a later connect starts from
    // the same state as a new object.
    EXPECT_EQ(connection.GetSocket(), INVALID_SOCKET);
    EXPECT_FALSE(connection.IsConnected());
    // each attempt announced the connection first
    const std::vector<QLConnection*> changes = callback.Changes();
    ASSERT_EQ(changes.size(), 2u);
    // Two attempts give two reported changes, and the first one names this connection object.
    EXPECT_EQ(changes[0], &connection);
}

TEST(ConnectionConnect, UnansweredConnectTimesOut)
{
    UnansweredListener listener;
    QLConnection connection(2, nullptr);
    const auto start = Clock::now();
    std::string message;
    // The connection gets a 2-second time-out, so at least 1.5 seconds must pass before the
    // time-out error; the lower bound allows for timer slack.
    EXPECT_EQ(CodeOf([&] { connection.ConnectToAddress(listener.Address()); }, &message), QUEL_ERR_TIMEOUT);
    EXPECT_EQ(message, "connect - select() timed out");
    EXPECT_GE(SecondsSince(start), 1.5);
    EXPECT_EQ(connection.GetSocket(), INVALID_SOCKET);
}

// Both connects give way to a cancel within about a second: by address and by resolved entry.
TEST(ConnectionConnect, CancelEndsAnUnansweredConnect)
{
    UnansweredListener listener;
    for (bool byEntry : {false, true}) {
        RecordingCallback callback;
        QLConnection connection(60, &callback);
        // The cancel is raised 300 ms in, far below the 60-second time-out, so only the cancel can
        // end the wait inside the 3-second bound checked below.
        callback.CancelAfter(300ms);
        const auto start = Clock::now();
        std::string message;
        const int code = CodeOf(
            [&] {
                if (byEntry) {
                    const sockaddr_in address = listener.Address();
                    // ntohs turns the listener's network-order port back into a host-order number
                    // for ResolvedAddress.
                    ResolvedAddress resolved("127.0.0.1", ntohs(address.sin_port));
                    connection.Connect(resolved.First());
                } else {
                    connection.ConnectToAddress(listener.Address());
                }
            },
            &message);
        EXPECT_EQ(code, QUEL_ERR_CANCELLED) << (byEntry ? "Connect" : "ConnectToAddress");
        EXPECT_EQ(message, "Connection cancelled");
        EXPECT_LT(SecondsSince(start), 3.0);
        EXPECT_EQ(connection.GetSocket(), INVALID_SOCKET);
        // After a cancel, the last change the callback saw is null, so the callback learns that
        // the connection was dropped.
        EXPECT_EQ(callback.Changes().back(), nullptr);
    }
}

TEST(ConnectionConnect, SecondConnectWhileConnectedFails)
{
    // The server echoes exactly one line, so the reply after the refused second connect shows that
    // the first connection still carries traffic both ways.
    ScriptedServer server([](ScriptedPeer& peer) {
        std::string line;
        if (peer.ReadLine(line))
            peer.Send("ECHO " + line + "\r\n");
        peer.WaitForClose();
    });
    QLConnection connection(10, nullptr);
    connection.ConnectToAddress(server.Address());
    std::string message;
    // Connecting an already connected object fails with its own code and message, which differ
    // from the socket failure of a refused port.
    EXPECT_EQ(CodeOf([&] { connection.ConnectToAddress(server.Address()); }, &message), QUEL_ERR_CONNECT_FAILED);
    EXPECT_EQ(message, "Connection is already established");
    // the first connection is untouched
    connection.WriteLine("still here", 10);
    EXPECT_EQ(ReceiveText(connection), "ECHO still here");
}

TEST(ConnectionConnect, ConnectsAgainAfterDisconnect)
{
    // One object is used against two servers on different ports, so Disconnect must leave it able
    // to connect again.
    QLConnection connection(10, nullptr);
    for (int round = 0; round < 2; ++round) {
        ScriptedServer server([](ScriptedPeer& peer) {
            peer.Send("220 round\r\n");
            peer.WaitForClose();
        });
        connection.ConnectToAddress(server.Address());
        EXPECT_EQ(ReceiveText(connection), "220 round");
        connection.Disconnect();
        EXPECT_EQ(connection.GetSocket(), INVALID_SOCKET);
    }
}

TEST(ConnectionRead, LinesSplitAcrossSegments)
{
    // The pieces cut lines in the middle, including one CR LF split across two sends, and the 100
    // ms pauses keep them in separate segments. The reader must join "220 hel" with "lo" and pair
    // the CR ending one piece with the LF that opens the next.
    const std::string sent[] = {"220 hel", "lo\r\n250-nex", "t\r\n", "250 la", "st\r", "\nLEN 5\r\nabcdeTAIL\r\nbare\rcr\n"};
    ScriptedServer server([&](ScriptedPeer& peer) {
        for (const std::string& piece : sent) {
            peer.Send(piece);
            peer.Pause(100ms);
        }
        peer.WaitForClose();
    });
    RecordingCallback callback;
    QLConnection connection(10, &callback);
    connection.ConnectToAddress(server.Address());
    EXPECT_EQ(ReceiveText(connection), "220 hello");
    EXPECT_EQ(ReceiveText(connection), "250-next");
    EXPECT_EQ(ReceiveText(connection), "250 last");
    // "LEN 5" announces the five raw bytes "abcde", which arrive in the same segment as the
    // following line "TAIL".
    EXPECT_EQ(ReceiveText(connection), "LEN 5");
    // a counted read takes exactly its bytes, the rest stays for the next line
    char body[5];
    EXPECT_EQ(connection.ReadBuffered(body, 5), 5u);
    EXPECT_EQ(std::string(body, 5), "abcde");
    EXPECT_EQ(ReceiveText(connection), "TAIL");
    // a CR on its own is dropped
    EXPECT_EQ(ReceiveText(connection), "barecr");
    std::size_t total = 0;
    for (const std::string& piece : sent)
        total += piece.size();
    // The callback counts raw bytes off the socket, CR and LF included, so it must match the
    // summed piece sizes (7+11+3+6+3+27 = 57) and not the text of the returned lines.
    EXPECT_EQ(callback.received.load(), total);
}

TEST(ConnectionRead, WriteLineEndsWithCrLfAndCountsBytes)
{
    ScriptedServer server([](ScriptedPeer& peer) {
        std::string got;
        // The server reads exactly 13 bytes, the 11 of the command plus CR LF, and answers 250
        // only if they match byte for byte.
        peer.Read(13, got);
        peer.Send(got == "EHLO school\r\n" ? "250 exact\r\n" : "500 other bytes\r\n");
        peer.WaitForClose();
    });
    RecordingCallback callback;
    QLConnection connection(10, &callback);
    connection.ConnectToAddress(server.Address());
    connection.WriteLine("EHLO school", 11);
    EXPECT_EQ(ReceiveText(connection), "250 exact");
    // The sent count includes the appended terminator: 11 bytes of text plus 2 gives 13.
    EXPECT_EQ(callback.sent.load(), 13u);
}

// Commands and message pieces are whole sends: none of them may wait for the server to
// acknowledge the one before.
TEST(ConnectionConnect, ShortSendsAreNotHeldBack)
{
    ScriptedServer server(Silent);
    QLConnection connection(10, nullptr);
    connection.ConnectToAddress(server.Address());
    BOOL noDelay = FALSE;
    int size = sizeof noDelay;
    // A nonzero TCP_NODELAY value on the connected socket means Nagle's algorithm is off, so small
    // writes go out at once.
    ASSERT_EQ(getsockopt(connection.GetSocket(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char*>(&noDelay), &size),
              0);
    EXPECT_TRUE(noDelay);
}

TEST(ConnectionRead, SilentServerTimesOutAndStaysConnected)
{
    ScriptedServer server(Silent);
    QLConnection connection(1, nullptr);
    connection.ConnectToAddress(server.Address());
    std::string message;
    // With a 1-second time-out against a server that never sends, the read ends with the time-out
    // code.
    EXPECT_EQ(CodeOf([&] { ReceiveText(connection); }, &message), QUEL_ERR_TIMEOUT);
    EXPECT_EQ(message, "ReadBytes - select() timed out");
    // Unlike a cancel or a peer close, a read time-out leaves the socket open and the object still
    // connected.
    EXPECT_NE(connection.GetSocket(), INVALID_SOCKET);
    EXPECT_TRUE(connection.IsConnected());
}

TEST(ConnectionRead, EarlyCloseDisconnects)
{
    // The server sends a line with no CR LF and then returns, closing its end, so the reader
    // reaches end of stream before the line is complete.
    ScriptedServer server([](ScriptedPeer& peer) { peer.Send("220 partial"); });
    RecordingCallback callback;
    QLConnection connection(10, &callback);
    connection.ConnectToAddress(server.Address());
    std::string message;
    EXPECT_EQ(CodeOf([&] { ReceiveText(connection); }, &message), QUEL_ERR_NETWORK);
    EXPECT_EQ(message, "ReadBytes - read zero bytes!!!");
    EXPECT_EQ(connection.GetSocket(), INVALID_SOCKET);
    EXPECT_FALSE(connection.IsConnected());
    EXPECT_EQ(callback.Changes().back(), nullptr);
    // no socket now
    char byte;
    // Once the close has dropped the socket, reads and writes both fail with the not-connected
    // code.
    EXPECT_EQ(CodeOf([&] { connection.ReadBytes(&byte, 1); }, &message), QUEL_ERR_NOT_CONNECTED);
    EXPECT_EQ(CodeOf([&] { connection.WriteBytes("x", 1); }, &message), QUEL_ERR_NOT_CONNECTED);
}

// A server that answers and hangs up is seen as gone, not as one that refused politely.
TEST(ConnectionRead, IsConnectedSeesThePeerClose)
{
    ScriptedServer server([](ScriptedPeer& peer) {
        peer.Send("535 go away\r\n");
        std::string line;
        peer.ReadLine(line);
    });
    QLConnection connection(10, nullptr);
    connection.ConnectToAddress(server.Address());
    EXPECT_EQ(ReceiveText(connection), "535 go away");
    EXPECT_TRUE(connection.IsConnected());
    connection.WriteLine("QUIT", 4);
    const auto start = Clock::now();
    // The peer's close comes asynchronously after it reads QUIT, so the check is polled every 20
    // ms for up to 5 seconds. IsConnected must notice the close without the caller reading.
    while (connection.IsConnected() && SecondsSince(start) < 5)
        std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(connection.IsConnected());
}

TEST(ConnectionRead, CancelFromAnotherThreadEndsAWait)
{
    ScriptedServer server(Silent);
    RecordingCallback callback;
    QLConnection connection(60, &callback);
    connection.ConnectToAddress(server.Address());
    // The cancel comes during a read from a silent server with a 60-second time-out. Unlike the
    // time-out case, the cancel closes the socket and reports a null change.
    callback.CancelAfter(300ms);
    const auto start = Clock::now();
    std::string message;
    EXPECT_EQ(CodeOf([&] { ReceiveText(connection); }, &message), QUEL_ERR_CANCELLED);
    EXPECT_EQ(message, "Connection cancelled");
    EXPECT_LT(SecondsSince(start), 3.0);
    EXPECT_EQ(connection.GetSocket(), INVALID_SOCKET);
    EXPECT_EQ(callback.Changes().back(), nullptr);
}

TEST(ConnectionRead, LinesUpToTheLimitPassLongerOnesFail)
{
    const std::string limit(QLConnection::kMaxLineBytes, 'x');
    ScriptedServer server([&](ScriptedPeer& peer) {
        // A line of exactly kMaxLineBytes before its CR LF is accepted. The second line has one
        // byte more and no terminator, so it must be rejected by its length, because waiting would
        // only end in the 10-second time-out.
        peer.Send(limit + "\r\n" + limit + "y");
        peer.WaitForClose();
    });
    RecordingCallback callback;
    QLConnection connection(10, &callback);
    connection.ConnectToAddress(server.Address());
    EXPECT_EQ(ReceiveText(connection).size(), QLConnection::kMaxLineBytes);
    std::string message;
    EXPECT_EQ(CodeOf([&] { ReceiveText(connection); }, &message), QUEL_ERR_NETWORK);
    EXPECT_EQ(message, "Line from server is too long");
    // A line that is too long also drops the connection.
    EXPECT_EQ(connection.GetSocket(), INVALID_SOCKET);
}

// A peer that reads nothing fills the socket buffers: the write waits, and that wait ends
// with the time-out or a cancel like every other.
TEST(ConnectionWrite, StalledWriteTimesOutOrIsCancelled)
{
    // 32 MiB is meant to be far more than the loopback socket buffers hold while the peer sleeps
    // without reading, so the write blocks partway through.
    const std::string data(32 * 1024 * 1024, 'd');
    for (bool cancel : {false, true}) {
        ScriptedServer server([](ScriptedPeer& peer) { peer.Pause(30s); });
        RecordingCallback callback;
        // The time-out round uses 1 second. The cancel round uses 60 seconds, so only the cancel
        // can end it within the 5-second bound.
        QLConnection connection(cancel ? 60 : 1, &callback);
        connection.ConnectToAddress(server.Address());
        if (cancel)
            callback.CancelAfter(500ms);
        const auto start = Clock::now();
        std::string message;
        const int code = CodeOf([&] { connection.WriteBytes(data.data(), data.size()); }, &message);
        EXPECT_EQ(code, cancel ? QUEL_ERR_CANCELLED : QUEL_ERR_TIMEOUT);
        EXPECT_EQ(message, cancel ? "Connection cancelled" : "WriteBytes - select() timed out");
        EXPECT_LT(SecondsSince(start), 5.0);
        // Some bytes went out but not all of them, which shows the wait happened in the middle of
        // the write and not before it.
        EXPECT_GT(callback.sent.load(), 0u);
        EXPECT_LT(callback.sent.load(), data.size());
    }
}

TEST(ConnectionState, PlainConnectionCannotNegotiate)
{
    QLConnection connection(10, nullptr);
    std::string message;
    // On a plain connection, Negotiate is expected to report code 0 together with the
    // internal-error message checked below.
    EXPECT_EQ(CodeOf([&] { connection.Negotiate(); }, &message), 0);
    EXPECT_EQ(message, "internal error: Negotiate is not available for pure tcp connections");
}

TEST(ConnectionState, DisconnectWhenClosedStillReportsNull)
{
    RecordingCallback callback;
    QLConnection connection(10, &callback);
    // Disconnect on an object that never connected still notifies the callback exactly once, with
    // null.
    connection.Disconnect();
    ASSERT_EQ(callback.Changes().size(), 1u);
    EXPECT_EQ(callback.Changes()[0], nullptr);
}

TEST(ConnectionState, CancelChecksCanBeSwitchedOff)
{
    ScriptedServer server([](ScriptedPeer& peer) {
        peer.Send("250 done\r\n");
        peer.WaitForClose();
    });
    RecordingCallback callback;
    QLConnection connection(10, &callback);
    connection.ConnectToAddress(server.Address());
    // The cancel flag is already set when the read starts. With checks off, the read still returns
    // the line; once checks are back on, an explicit CheckCancel reports the pending cancel.
    callback.cancel = true;
    connection.SetCancelChecks(false);
    EXPECT_EQ(ReceiveText(connection), "250 done");
    connection.SetCancelChecks(true);
    EXPECT_EQ(CodeOf([&] { connection.CheckCancel(); }), QUEL_ERR_CANCELLED);
}

} // namespace
