// Helpers of the MIME model tests: messages from text, renderings into text.
#pragma once

#include "mail/core/message.h"
#include "mail/core/mime_reader.h"

#include <memory>
#include <string>

// Lines of a test text end in LF; messages end them in CR LF.
inline std::string Crlf(const std::string& text)
{
    // Every LF gets a CR put before it, whatever came before the LF. So "a\nb" gives "a\r\nb", but
    // "a\r\nb" would give "a\r\r\nb", which is why test texts use LF alone.
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

inline std::unique_ptr<QLMessage> ParseBytes(const std::string& bytes, QLMessageFactory& factory)
{
    // The bytes are copied into a new heap buffer, which is passed on by raw pointer with false as
    // the second argument. The returned message is wrapped in a unique_ptr, so the caller's result
    // deletes it.
    auto_buffer<char>* source = new auto_buffer<char>();
    source->Append(bytes.data(), bytes.size());
    return std::unique_ptr<QLMessage>(ParseMessageFromBuffer(source, false, factory));
}

inline std::unique_ptr<QLMessage> ParseBytes(const std::string& bytes)
{
    // The factory is a local here and is destroyed when this call returns.
    QLMessageFactory factory;
    return ParseBytes(bytes, factory);
}

inline std::string Rendered(QLMessage& message, bool forTransport)
{
    // The second argument true makes WriteLine end lines with CR LF, as the stream tests show for
    // QLMemoryStream.
    QLMemoryStream stream(0, true);
    // A failed write gives a marker text instead of partial bytes, so tests can compare against
    // "<write failed>" directly.
    if (!message.Write(stream, forTransport))
        return "<write failed>";
    // TakeBuffer hands the stream's buffer over, and the unique_ptr deletes it after the copy into
    // the string.
    std::unique_ptr<basic_buffer<char>> bytes(stream.TakeBuffer());
    return std::string(bytes->Data(), bytes->Length());
}

inline std::string RenderedPart(QLMessagePart& part, bool forTransport, bool topLevel)
{
    QLMemoryStream stream(0, true);
    if (!part.Write(stream, forTransport, topLevel))
        return "<write failed>";
    std::unique_ptr<basic_buffer<char>> bytes(stream.TakeBuffer());
    return std::string(bytes->Data(), bytes->Length());
}

inline std::string BufferText(const basic_buffer<char>* buffer)
{
    // A null buffer gives "<null>", so a part without a body compares as text in an EXPECT_EQ
    // instead of being dereferenced.
    return buffer != nullptr ? std::string(buffer->Data(), buffer->Length()) : std::string("<null>");
}

inline std::string BodyText(QLMessagePart& part)
{
    return BufferText(part.GetBodyData());
}

// A leaf built in memory with the given header fields ("Name: value" lines) and body.
inline QLMessagePart* MakeLeaf(const std::string& header, const std::string& body)
{
    QLMessagePart* part = new QLMessagePart(false);
    std::size_t start = 0;
    // The header is split at each LF, and each line at its first ": ". For example, "Content-Type:
    // text/plain" sets the field "Content-Type" to "text/plain". Every line needs ": ", and an
    // empty header sets no fields.
    while (start < header.size()) {
        std::size_t end = header.find('\n', start);
        if (end == std::string::npos)
            end = header.size();
        const std::string line = header.substr(start, end - start);
        const std::size_t colon = line.find(": ");
        part->SetField(line.substr(0, colon).c_str(), line.substr(colon + 2));
        start = end + 1;
    }
    // The body is copied into a heap buffer that SetBodyData receives. An empty body still gives a
    // buffer, of length 0, not null.
    auto_buffer<char>* bytes = new auto_buffer<char>();
    bytes->Append(body.data(), body.size());
    part->SetBodyData(bytes);
    return part;
}

// Each byte as the unit of its value.
inline mbyte_string Units(const std::string& text)
{
    mbyte_string units;
    // Bytes are widened one to one with no decoding: "\xc3\xa9" gives two units, 0xC3 and 0xE9,
    // not one.
    for (const unsigned char byte : text)
        units += static_cast<char16_t>(byte);
    return units;
}
