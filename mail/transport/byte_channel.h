// The byte stream a protocol client speaks over, without the machine: reads and writes of
// exact counts, TLS on request, the end of the connection, and on top of them the read-ahead
// buffer for server lines, the cancel checks and the progress callback. The Windows tree's
// socket connection is one; tests drive the protocols over scripted ones.
#pragma once

#include "mail/core/buffers.h"
#include "mail/core/streams.h"
#include "mail/transport/connection_callback.h"

#include <cstddef>
#include <string>

class QLByteChannel {
public:
    // A server line longer than this fails the connection.
    static constexpr std::size_t kMaxLineBytes = 1024 * 1024;

    // The callback is not owned and may be null.
    explicit QLByteChannel(QLConnectionCallback* callback) : callback_(callback) {}
    QLByteChannel(const QLByteChannel&) = delete;
    QLByteChannel& operator=(const QLByteChannel&) = delete;

    // Reads exactly `count` bytes; returns `count`.
    virtual std::size_t ReadBytes(char* buffer, std::size_t count) = 0;
    // Bytes that a read can take without waiting.
    virtual std::size_t BytesAvailable() = 0;
    virtual ~QLByteChannel() {}
    // Starts TLS on the open connection.
    virtual void Negotiate() = 0;
    // Ends the connection (when open) and reports a null connection to the callback.
    virtual void Disconnect() = 0;
    virtual void WriteBytes(const char* data, std::size_t length) = 0;
    // False once the connection is closed or the peer has closed its side.
    virtual bool IsConnected() = 0;

    // Reads `count` bytes, taking what was read ahead first; never waits for more bytes
    // than the peer has sent unless `count` needs them.
    std::size_t ReadBuffered(char* buffer, std::size_t count);
    // Appends one line without its CR and LF.
    void ReceiveLine(basic_buffer<char>& line);
    // The data, then CR LF.
    void WriteLine(const char* data, std::size_t length);

    // Whether bytes read ahead are waiting to be served.
    bool HasReadAhead() const { return readPosition_ < receiveBuffer_.Length(); }
    // Throws "Connection cancelled" (disconnecting first) when the session asked for it.
    void CheckCancel();
    // Work that must not be left half done turns them off (UninterruptedScope); they are on
    // by default.
    void SetCancelChecks(bool on) { cancelChecks_ = on; }

    // Logs the text and throws it with the code.
    [[noreturn]] void ThrowNetError(const char* text, int code);

    QLConnectionCallback* GetCallback() const { return callback_; }

protected:
    // Drops bytes read ahead; returns how many there were.
    std::size_t DiscardReadAhead();

private:
    auto_buffer<char, 256> receiveBuffer_;
    std::size_t readPosition_ = 0;
    QLConnectionCallback* callback_;
    bool cancelChecks_ = true;
};

// Work that must not be left half done (the end of an SMTP message, the marks an EXPUNGE
// takes away for a moment): while the scope lasts no cancel check ends it and a stop
// answered to a progress report is held (QLConnectionCallback::HoldStops). Its owner asks
// whether either came meanwhile, and decides whether it still comes in time.
class UninterruptedScope {
public:
    explicit UninterruptedScope(QLByteChannel& channel);
    ~UninterruptedScope();
    UninterruptedScope(const UninterruptedScope&) = delete;
    UninterruptedScope& operator=(const UninterruptedScope&) = delete;

    // The first stop answered meanwhile; 0 for none.
    int HeldStop() const;
    // A stop was answered or a cancel asked for.
    bool Interrupted() const;
    // Cancel checks and stops as they were before; the held stop stays readable.
    void End();

private:
    QLByteChannel& channel_;
    bool ended_ = false;
};

// The message text on its way into DATA. The writer hands it over a line at a time: the
// stream gathers the lines and passes them to the channel in pieces of kPieceBytes, so that
// a message costs a few sends instead of two for every line; Flush sends the rest. It
// remembers whether the text ended its last line, so that the end of data is always
// CR LF "." CR LF.
class QLChannelStream : public QLStream {
public:
    static constexpr std::size_t kPieceBytes = 64 * 1024;

    explicit QLChannelStream(QLByteChannel& channel) : QLStream(true), channel_(channel)
    {
        pending_.Reserve(kPieceBytes);
    }

    bool ReadData(char*, std::size_t&) override { return false; }
    bool WriteData(const char* bytes, std::size_t count) override;
    bool Unget() override { return false; }
    bool IsEof() override { return false; }
    basic_buffer<char>* TakeBuffer() override { return nullptr; }
    bool SetBuffer(basic_buffer<char>*) override { return false; }
    void Reserve(std::size_t) override {}
    std::size_t GetSize() override { return 0; }
    bool Rewind() override { return false; }
    std::size_t GetPosition() override { return 0; }

    // Sends what is gathered; the end of data must wait for it.
    void Flush();
    // Nothing written, or the last bytes were CR LF.
    bool EndedLine() const { return tail_.empty() || tail_ == "\r\n"; }

private:
    QLByteChannel& channel_;
    auto_buffer<char> pending_;
    std::string tail_;
};
