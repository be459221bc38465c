/*
 * Implements the byte streams over a stdio file, over memory the stream owns, over memory the
 * caller keeps, and a counting sink. The base class builds line reading and writing on ReadData,
 * WriteData and Unget. Its in-place accessors return false, so callers such as LineReader and
 * Base64EncodeStream fall back to copying reads. Memory streams read from a position that writes
 * never move, because writes append at the end. TakeBuffer and SetBuffer pass ownership of the
 * whole buffer out and in.
 */
#include "mail/core/streams.h"

#include "mail/core/platform.h"

#include <cstring>

// Gathers bytes until a CR, or a LF under CRorLF. A read that delivers nothing ends the line with
// what was gathered, so the last line needs no line end. After a CR one more byte is read: a LF
// joins the line end, and anything else is put back with Unget. Example: "ab\rcd" gives "ab" and
// leaves the stream before 'c'.
bool QLStream::ReadLine(basic_buffer<char>& line, LineBreaks breaks)
{
    line.Clear();
    for (;;) {
        char byte;
        std::size_t count = 1;
        if (!ReadData(&byte, count))
            return false;
        if (count == 0 || (byte == '\n' && breaks == LineBreaks::CRorLF))
            return true;
        if (byte == '\r')
            break;
        if (!line.Append(byte))
            return false;
    }
    char next;
    std::size_t count = 1;
    // A CR at the very end of the data still ends the line; a failed read here counts as success
    // only at end of stream.
    if (!ReadData(&next, count) || count == 0)
        return IsEof();
    if (next == '\n')
        return true;
    return Unget();
}

bool QLStream::GetLineInPlace(const char*& bytes, std::size_t& length)
{
    return QLStream::GetLineInPlace(bytes, length, LineBreaks::CR);
}

// Streams that hold no memory hand out nothing, and the false result makes callers such as
// LineReader fall back to ReadLine.
bool QLStream::GetLineInPlace(const char*& bytes, std::size_t& length, LineBreaks)
{
    bytes = nullptr;
    length = 0;
    return false;
}

bool QLStream::WriteLine(const char* bytes, std::size_t length)
{
    // A null pointer writes the line end alone, as for an empty line.
    if (bytes != nullptr && !WriteData(bytes, length))
        return false;
    // The two-byte literal is cut to its CR when the stream ends lines with CR only.
    return WriteData("\r\n", crlf_ ? 2 : 1);
}

bool QLStream::Write(const char* bytes, std::size_t count)
{
    return WriteData(bytes, count);
}

bool QLStream::Read(char* destination, std::size_t& count)
{
    return ReadData(destination, count);
}

// False tells the caller to copy with Read instead.
bool QLStream::GetBytesInPlace(const char*& bytes, std::size_t& count)
{
    bytes = nullptr;
    count = 0;
    return false;
}

void QLStream::Reserve(std::size_t) {}

// ---- QLFileStream

QLFileStream::~QLFileStream()
{
    Close();
}

bool QLFileStream::Open(const char16_t* path, const char* mode)
{
    // An open file is never replaced; it must be closed first.
    if (file_ != nullptr)
        return false;
    file_ = GetPlatform().OpenFile(path, mode);
    return file_ != nullptr;
}

bool QLFileStream::Close()
{
    if (file_ == nullptr)
        return false;
    // The handle is dropped even when fclose fails, so a second Close reports false instead of
    // closing twice.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed;
}

// Needs an open file; on success the file is left at its start.
bool QLFileStream::SizeFromStart(long& size)
{
    if (std::fseek(file_, 0, SEEK_END) != 0)
        return false;
    size = std::ftell(file_);
    return size >= 0 && std::fseek(file_, 0, SEEK_SET) == 0;
}

bool QLFileStream::ReadAllInto(basic_buffer<char>& buffer)
{
    buffer.Clear();
    long size = 0;
    if (file_ == nullptr || !SizeFromStart(size))
        return false;
    buffer.Reserve(static_cast<std::size_t>(size));
    // a buffer that cannot hold the file reports it instead of keeping part of it
    if (buffer.Capacity() < static_cast<std::size_t>(size))
        return false;
    // fread may deliver fewer bytes than the size. The buffer keeps what came, and only a stream
    // error fails the call.
    const std::size_t read = std::fread(buffer.Data(), 1, static_cast<std::size_t>(size), file_);
    buffer.SetLength(read);
    return std::ferror(file_) == 0;
}

bool QLFileStream::ReadData(char* destination, std::size_t& count)
{
    if (file_ == nullptr)
        return false;
    const std::size_t wanted = count;
    // A short read succeeds only at end of file, and count then holds what was delivered, possibly
    // zero.
    count = std::fread(destination, 1, wanted, file_);
    if (count == wanted)
        return true;
    return IsEof();
}

bool QLFileStream::WriteData(const char* bytes, std::size_t count)
{
    if (file_ == nullptr)
        return false;
    return std::fwrite(bytes, 1, count, file_) == count;
}

bool QLFileStream::Unget()
{
    return file_ != nullptr && std::fseek(file_, -1, SEEK_CUR) == 0;
}

bool QLFileStream::IsEof()
{
    return file_ == nullptr || std::feof(file_) != 0;
}

basic_buffer<char>* QLFileStream::TakeBuffer()
{
    // Holds the whole file from its start, whatever the read position was. The new buffer is
    // deleted when reading fails and otherwise belongs to the caller.
    auto_buffer<char>* buffer = new auto_buffer<char>();
    if (!ReadAllInto(*buffer)) {
        delete buffer;
        return nullptr;
    }
    return buffer;
}

bool QLFileStream::SetBuffer(basic_buffer<char>* buffer)
{
    // Writes the buffer over the file from its start. It deletes the buffer only when every byte
    // was written; on failure the caller still owns it.
    if (file_ == nullptr || std::fseek(file_, 0, SEEK_SET) != 0)
        return false;
    if (std::fwrite(buffer->Data(), 1, buffer->Length(), file_) != buffer->Length())
        return false;
    delete buffer;
    return true;
}

std::size_t QLFileStream::GetSize()
{
    if (file_ == nullptr)
        return 0;
    // The read position is restored after measuring. Any failure returns 0, the same as an empty
    // file.
    const long position = std::ftell(file_);
    if (position < 0 || std::fseek(file_, 0, SEEK_END) != 0)
        return 0;
    const long size = std::ftell(file_);
    if (std::fseek(file_, position, SEEK_SET) != 0 || size < 0)
        return 0;
    return static_cast<std::size_t>(size);
}

bool QLFileStream::Rewind()
{
    return file_ != nullptr && std::fseek(file_, 0, SEEK_SET) == 0;
}

std::size_t QLFileStream::GetPosition()
{
    if (file_ == nullptr)
        return 0;
    const long position = std::ftell(file_);
    return position < 0 ? 0 : static_cast<std::size_t>(position);
}

// ---- QLMemoryStream

QLMemoryStream::QLMemoryStream(std::size_t initialCapacity, bool crlf)
    : QLStream(crlf), buffer_(new auto_buffer<char>())
{
    buffer_->Reserve(initialCapacity);
}

QLMemoryStream::~QLMemoryStream()
{
    delete buffer_;
}

bool QLMemoryStream::ReadData(char* destination, std::size_t& count)
{
    if (buffer_ == nullptr)
        return false;
    // Clamped to the bytes after the position. At the end the call still succeeds with count 0,
    // which is how ReadLine sees the end of the data.
    const std::size_t left = position_ < buffer_->Length() ? buffer_->Length() - position_ : 0;
    if (count > left)
        count = left;
    if (count != 0)
        std::memcpy(destination, buffer_->Data() + position_, count);
    position_ += count;
    return true;
}

bool QLMemoryStream::WriteData(const char* bytes, std::size_t count)
{
    // Appends at the end of the buffer and leaves the read position where it is.
    return buffer_ != nullptr && buffer_->Append(bytes, count);
}

bool QLMemoryStream::Unget()
{
    if (position_ == 0)
        return false;
    --position_;
    return true;
}

bool QLMemoryStream::ReadLine(basic_buffer<char>& line, LineBreaks breaks)
{
    line.Clear();
    const char* bytes;
    std::size_t length;
    // Always uses this class's in-place search, then copies the line once.
    return QLMemoryStream::GetLineInPlace(bytes, length, breaks) && line.Append(bytes, length);
}

bool QLMemoryStream::GetLineInPlace(const char*& bytes, std::size_t& length)
{
    return GetLineInPlace(bytes, length, LineBreaks::CR);
}

// Two searches with memchr over a window: the LF search first, then the CR search up to the
// LF found (mail saved on another system has no CR at all); the window doubles while it holds
// neither.
std::size_t FindCROrLF(const char* data, std::size_t at, std::size_t end, std::size_t* searched)
{
    // Example with the first LF at 50 and no CR before it: the first window spans 0 to 128, the CR
    // search spans 0 to 50, and 50 comes back. A window with neither byte starts the next one at
    // its stop, twice as wide: 128, then 256, then 512 bytes.
    for (std::size_t window = kLineBreakWindow; at < end; window *= 2) {
        const std::size_t stop = end - at > window ? at + window : end;
        const void* lf = std::memchr(data + at, '\n', stop - at);
        // Stopping the CR search at the LF makes the earlier of the two bytes win.
        const std::size_t limit = lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : stop;
        const void* cr = std::memchr(data + at, '\r', limit - at);
        // Each search adds the bytes it went over, including the byte it found.
        if (searched != nullptr)
            *searched += (lf != nullptr ? limit + 1 - at : stop - at) +
                         (cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - data) + 1 - at
                                        : limit - at);
        if (cr != nullptr)
            return static_cast<std::size_t>(static_cast<const char*>(cr) - data);
        if (lf != nullptr)
            return limit;
        at = stop;
    }
    return end;
}

bool QLMemoryStream::GetLineInPlace(const char*& bytes, std::size_t& length, LineBreaks breaks)
{
    bytes = nullptr;
    length = 0;
    if (buffer_ == nullptr)
        return false;
    const char* data = buffer_->Data();
    const std::size_t end = buffer_->Length();
    // A position past the data is clamped, yielding an empty line at the end.
    std::size_t at = position_ < end ? position_ : end;
    bytes = data + at;
    if (breaks == LineBreaks::CR) {
        const void* cr = std::memchr(bytes, '\r', end - at);
        at = cr == nullptr ? end : static_cast<std::size_t>(static_cast<const char*>(cr) - data);
    } else {
        at = FindCROrLF(data, at, end);
    }
    length = at - (bytes - data);
    // The byte found is consumed, and a LF right after a CR goes with it. Example: "ab\r\ncd" from
    // 0 gives length 2 and moves the position to 4. Under CRorLF, "ab\ncd" moves it to 3, because
    // only a CR takes a following LF with it.
    if (at < end && data[at++] == '\r' && at < end && data[at] == '\n')
        ++at;
    position_ = at;
    // Returns true even at the end of the data, with an empty line; callers stop on IsEof.
    return true;
}

// Results are ignored. A stream without in-place access stays at its start, and a memory stream
// shorter than the position ends at its end.
void SeekInPlace(QLStream& stream, std::size_t position)
{
    const char* skipped;
    std::size_t count = position;
    stream.Rewind();
    stream.GetBytesInPlace(skipped, count);
}

bool QLMemoryStream::GetBytesInPlace(const char*& bytes, std::size_t& count)
{
    bytes = nullptr;
    if (buffer_ == nullptr) {
        count = 0;
        return false;
    }
    // The bytes stay in the buffer while the position moves past them, clamped as in ReadData.
    const std::size_t left = position_ < buffer_->Length() ? buffer_->Length() - position_ : 0;
    if (count > left)
        count = left;
    bytes = buffer_->Data() + position_;
    position_ += count;
    return true;
}

bool QLMemoryStream::IsEof()
{
    return buffer_ == nullptr || position_ >= buffer_->Length();
}

basic_buffer<char>* QLMemoryStream::TakeBuffer()
{
    // After this the stream has no buffer: reads and writes fail, IsEof is true and GetSize is 0
    // until SetBuffer supplies one.
    basic_buffer<char>* buffer = buffer_;
    buffer_ = nullptr;
    position_ = 0;
    return buffer;
}

bool QLMemoryStream::SetBuffer(basic_buffer<char>* buffer)
{
    // Handing back the current buffer keeps it, and null leaves the stream without one.
    if (buffer != buffer_)
        delete buffer_;
    buffer_ = buffer;
    position_ = 0;
    return true;
}

void QLMemoryStream::Reserve(std::size_t count)
{
    // Only grows; a smaller count never shrinks the buffer.
    if (buffer_ != nullptr && count > buffer_->Capacity())
        buffer_->Reserve(count);
}

std::size_t QLMemoryStream::GetSize()
{
    return buffer_ != nullptr ? buffer_->Length() : 0;
}

bool QLMemoryStream::Rewind()
{
    position_ = 0;
    return true;
}

std::size_t QLMemoryStream::GetPosition()
{
    return position_;
}

// ---- QLExternalBufferStream

QLExternalBufferStream::QLExternalBufferStream(const char* bytes, std::size_t length) : QLMemoryStream(0, false)
{
    // never written through: WriteData is refused, and the buffer is full from the start
    SetBuffer(new static_buffer<char>(const_cast<char*>(bytes), length, length));
}

bool QLExternalBufferStream::WriteData(const char*, std::size_t)
{
    return false;
}

// ---- QLNullStream

bool QLNullStream::ReadData(char*, std::size_t& count)
{
    // Nothing to read. IsEof also stays true, so loops that test it never start.
    count = 0;
    return false;
}

bool QLNullStream::WriteData(const char*, std::size_t count)
{
    // The bytes are dropped and only their number is kept for GetSize.
    count_ += count;
    return true;
}

bool QLNullStream::Unget()
{
    return false;
}

bool QLNullStream::IsEof()
{
    return true;
}

basic_buffer<char>* QLNullStream::TakeBuffer()
{
    return nullptr;
}

bool QLNullStream::SetBuffer(basic_buffer<char>*)
{
    return false;
}

std::size_t QLNullStream::GetSize()
{
    return count_;
}

bool QLNullStream::Rewind()
{
    // Starts a new measurement.
    count_ = 0;
    return true;
}

std::size_t QLNullStream::GetPosition()
{
    return 0;
}
