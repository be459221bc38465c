/*
 * Adds line framing, read-ahead and cancel handling on top of the subclass's raw ReadBytes,
 * WriteBytes and BytesAvailable. ReadBuffered feeds ReceiveLine from a small read-ahead buffer.
 * CheckCancel turns a cancel into a disconnect and an exception. UninterruptedScope switches those
 * checks off and holds stops until End, which its destructor also calls. QLChannelStream gathers
 * DATA text into pieces before handing them to WriteBytes.
 */
#include "mail/transport/byte_channel.h"

#include "mail/api/quelto_results.h"
#include "mail/core/debug_log.h"
#include "mail/core/streams.h"

#include <cstring>
#include <string>

std::size_t QLByteChannel::ReadBuffered(char* buffer, std::size_t count)
{
    // readPosition_ never passes receiveBuffer_.Length(). Example: count 1 with an empty buffer
    // and 40 bytes available reads 40 ahead, serves one and keeps 39.
    std::size_t done = 0;
    // Serves what was read ahead; a used-up buffer starts over.
    auto takeBuffered = [&]() {
        const std::size_t left = receiveBuffer_.Length() - readPosition_;
        const std::size_t take = count - done < left ? count - done : left;
        std::memcpy(buffer + done, receiveBuffer_.Data() + readPosition_, take);
        readPosition_ += take;
        done += take;
        if (readPosition_ == receiveBuffer_.Length()) {
            receiveBuffer_.Clear();
            readPosition_ = 0;
        }
    };

    takeBuffered();
    if (done < count) {
        const std::size_t available = BytesAvailable();
        if (available != 0) {
            // Reads ahead only what has arrived, at most 256 bytes, so this read never blocks; a
            // short ahead is used up entirely and the rest is read directly below.
            const std::size_t ahead = available < 256 ? available : 256;
            receiveBuffer_.Reserve(ahead);
            ReadBytes(receiveBuffer_.Data(), ahead);
            receiveBuffer_.SetLength(ahead);
            takeBuffered();
        }
    }
    if (done < count)
        ReadBytes(buffer + done, count - done);
    // Always count: ReadBytes either reads all it is asked for or throws.
    return count;
}

std::size_t QLByteChannel::DiscardReadAhead()
{
    const std::size_t unread = receiveBuffer_.Length() - readPosition_;
    receiveBuffer_.Clear();
    readPosition_ = 0;
    return unread;
}

void QLByteChannel::ReceiveLine(basic_buffer<char>& line)
{
    std::size_t length = 0;
    for (;;) {
        char byte;
        ReadBuffered(&byte, 1);
        if (byte == '\n')
            return;
        // A CR is dropped wherever it appears, not only before the LF, and does not count toward
        // the limit.
        if (byte == '\r')
            continue;
        // A line of exactly kMaxLineBytes kept bytes passes; one more disconnects before throwing.
        if (++length > kMaxLineBytes) {
            PrintLog("ReceiveLine - line longer than %u bytes", static_cast<unsigned>(kMaxLineBytes));
            Disconnect();
            throw QLNetException("Line from server is too long", QUEL_ERR_NETWORK);
        }
        if (!line.Append(byte))
            ThrowNetError("Cannot receive data", QUEL_ERR_NETWORK);
    }
}

void QLByteChannel::WriteLine(const char* data, std::size_t length)
{
    // One send: a line end sent on its own would wait (Nagle's algorithm) for the peer to
    // acknowledge the line, which a peer waiting for the whole line delays.
    std::string line;
    line.reserve(length + 2);
    line.append(data, length);
    line += "\r\n";
    WriteBytes(line.data(), line.size());
}

void QLByteChannel::CheckCancel()
{
    if (!cancelChecks_ || callback_ == nullptr || !callback_->IsCancelled())
        return;
    PrintLog("Connection cancelled");
    Disconnect();
    throw QLNetException("Connection cancelled", QUEL_ERR_CANCELLED);
}

void QLByteChannel::ThrowNetError(const char* text, int code)
{
    PrintLog("%s", text);
    throw QLNetException(text, code);
}

UninterruptedScope::UninterruptedScope(QLByteChannel& channel) : channel_(channel)
{
    channel_.SetCancelChecks(false);
    if (QLConnectionCallback* callback = channel_.GetCallback())
        callback->HoldStops(true);
}

UninterruptedScope::~UninterruptedScope()
{
    End();
}

int UninterruptedScope::HeldStop() const
{
    const QLConnectionCallback* callback = channel_.GetCallback();
    return callback != nullptr ? callback->HeldStop() : 0;
}

bool UninterruptedScope::Interrupted() const
{
    QLConnectionCallback* callback = channel_.GetCallback();
    // Asks the callback directly, since CheckCancel stays silent while the scope has checks off.
    return HeldStop() != 0 || (callback != nullptr && callback->IsCancelled());
}

void UninterruptedScope::End()
{
    // Makes End idempotent, so an explicit End followed by the destructor releases the stops only
    // once.
    if (ended_)
        return;
    ended_ = true;
    if (QLConnectionCallback* callback = channel_.GetCallback())
        callback->HoldStops(false);
    channel_.SetCancelChecks(true);
}

bool QLChannelStream::WriteData(const char* bytes, std::size_t count)
{
    if (count == 0)
        return true;
    // Flushing first keeps the byte order: when count alone reaches kPieceBytes, pending is
    // already empty before the direct send. Example: 60000 pending plus 8000 exceeds 65536, so the
    // 60000 go out and the 8000 wait.
    if (pending_.Length() + count > kPieceBytes)
        Flush();
    if (count >= kPieceBytes)
        channel_.WriteBytes(bytes, count);
    else
        pending_.Append(bytes, count);
    // Keeps the last two bytes across calls, so a CR and an LF written separately still make
    // EndedLine true.
    tail_.append(bytes + (count > 2 ? count - 2 : 0), count > 2 ? 2 : count);
    if (tail_.size() > 2)
        tail_.erase(0, tail_.size() - 2);
    return true;
}

void QLChannelStream::Flush()
{
    if (pending_.Empty())
        return;
    // emptied first: a failed send throws, and nothing of it may go out again
    const std::size_t count = pending_.Length();
    pending_.Clear();
    channel_.WriteBytes(pending_.Data(), count);
}
