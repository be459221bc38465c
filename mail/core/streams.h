// The byte streams every rendered, measured, parsed or stored byte passes through, and the
// library's exception type.
#pragma once

#include "mail/core/buffers.h"

#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>

// Carries a message and a mail result code up to the exported functions.
class QLNetException : public std::runtime_error {
public:
    QLNetException(const char* message, int code) : std::runtime_error(message), code_(code) {}
    QLNetException(const std::string& message, int code) : std::runtime_error(message), code_(code) {}
    QLNetException(const QLNetException& other) = default;

    int GetCode() const { return code_; }

private:
    int code_;
};

// Where lines end. `CR`: at a CR, which takes a LF right after it into the line end; a bare LF
// is a byte of the line. `CRorLF`: where mail saved on any system ends them, at CR LF, at a CR
// alone or at a LF alone.
enum class LineBreaks { CR, CRorLF };

// Operations report failure by a false result (or a null buffer) and never throw, except
// that a connection stream lets its connection's exception through.
class QLStream {
public:
    explicit QLStream(bool crlf) : crlf_(crlf) {}
    QLStream(const QLStream&) = delete;
    QLStream& operator=(const QLStream&) = delete;

    // count in: room at destination; out: bytes delivered.
    virtual bool ReadData(char* destination, std::size_t& count) = 0;
    virtual bool WriteData(const char* bytes, std::size_t count) = 0;
    // Steps the read position back one byte.
    virtual bool Unget() = 0;
    virtual ~QLStream() {}

    // The next line without its line end; false when a read fails.
    virtual bool ReadLine(basic_buffer<char>& line, LineBreaks breaks = LineBreaks::CR);
    // Streams over memory hand out the next line, ended at CR, without copying it; the stream
    // is left after the line end.
    virtual bool GetLineInPlace(const char*& bytes, std::size_t& length);
    // The same with the lines ending where `breaks` tells.
    virtual bool GetLineInPlace(const char*& bytes, std::size_t& length, LineBreaks breaks);
    // Writes the bytes (when given) and the stream's line end: CR, then LF when the CRLF flag is set.
    virtual bool WriteLine(const char* bytes, std::size_t length);
    virtual bool Write(const char* bytes, std::size_t count);
    virtual bool Read(char* destination, std::size_t& count);
    virtual bool GetBytesInPlace(const char*& bytes, std::size_t& count);
    virtual bool IsEof() = 0;
    // The caller owns the result.
    virtual basic_buffer<char>* TakeBuffer() = 0;
    // The stream takes the buffer when it succeeds.
    virtual bool SetBuffer(basic_buffer<char>* buffer) = 0;
    // A capacity hint.
    virtual void Reserve(std::size_t count);
    virtual std::size_t GetSize() = 0;
    virtual bool Rewind() = 0;
    virtual std::size_t GetPosition() = 0;

    bool GetCRLF() const { return crlf_; }

protected:
    bool crlf_;
};

class QLFileStream : public QLStream {
public:
    explicit QLFileStream(bool crlf) : QLStream(crlf) {}
    ~QLFileStream() override;

    // mode as for fopen ("rb", "ab", "w+"); false when a file is already open.
    bool Open(const char16_t* path, const char* mode);
    bool Close();
    // Empties the buffer and reads the whole file into it.
    bool ReadAllInto(basic_buffer<char>& buffer);

    bool ReadData(char* destination, std::size_t& count) override;
    bool WriteData(const char* bytes, std::size_t count) override;
    bool Unget() override;
    bool IsEof() override;
    basic_buffer<char>* TakeBuffer() override;
    bool SetBuffer(basic_buffer<char>* buffer) override;
    std::size_t GetSize() override;
    bool Rewind() override;
    std::size_t GetPosition() override;

private:
    bool SizeFromStart(long& size);

    std::FILE* file_ = nullptr;
};

class QLMemoryStream : public QLStream {
public:
    QLMemoryStream(std::size_t initialCapacity, bool crlf);
    ~QLMemoryStream() override;

    bool ReadData(char* destination, std::size_t& count) override;
    bool WriteData(const char* bytes, std::size_t count) override;
    bool Unget() override;
    // The line found in place, copied: what the base reads byte by byte.
    bool ReadLine(basic_buffer<char>& line, LineBreaks breaks = LineBreaks::CR) override;
    bool GetLineInPlace(const char*& bytes, std::size_t& length) override;
    bool GetLineInPlace(const char*& bytes, std::size_t& length, LineBreaks breaks) override;
    bool GetBytesInPlace(const char*& bytes, std::size_t& count) override;
    bool IsEof() override;
    basic_buffer<char>* TakeBuffer() override;
    bool SetBuffer(basic_buffer<char>* buffer) override;
    void Reserve(std::size_t count) override;
    std::size_t GetSize() override;
    bool Rewind() override;
    std::size_t GetPosition() override;

private:
    basic_buffer<char>* buffer_;
    std::size_t position_ = 0;
};

// Puts a stream over memory at the position.
void SeekInPlace(QLStream& stream, std::size_t position);

// The first window FindCROrLF searches.
const std::size_t kLineBreakWindow = 128;
// Where the line that starts at `at` ends under LineBreaks::CRorLF: its first CR or LF, or
// `end`. The searches go at most a window past the line end, so that text without one of
// the two bytes is never searched to its end for each of its lines; `searched`, when given,
// grows by the bytes they went over.
std::size_t FindCROrLF(const char* data, std::size_t at, std::size_t end, std::size_t* searched = nullptr);

// Reads memory the caller keeps, without copying it; refuses every write.
class QLExternalBufferStream : public QLMemoryStream {
public:
    QLExternalBufferStream(const char* bytes, std::size_t length);

    bool WriteData(const char* bytes, std::size_t count) override;
};

// Counts what is written: rendering into it measures.
class QLNullStream : public QLStream {
public:
    QLNullStream() : QLStream(true) {}

    bool ReadData(char* destination, std::size_t& count) override;
    bool WriteData(const char* bytes, std::size_t count) override;
    bool Unget() override;
    bool IsEof() override;
    basic_buffer<char>* TakeBuffer() override;
    bool SetBuffer(basic_buffer<char>* buffer) override;
    std::size_t GetSize() override;
    bool Rewind() override;
    std::size_t GetPosition() override;

private:
    std::size_t count_ = 0;
};
