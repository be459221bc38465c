// The MIME writer: parts render themselves as header lines, body lines and delimiters, the
// form in which a message is sent, appended and measured.
#include "mail/core/debug_log.h"
#include "mail/core/header_grammar.h"
#include "mail/core/message_part.h"

#include <algorithm>
#include <cstring>

namespace {

const char kPreamble[] = "This is a multi-part message in MIME format.";

// Calls write(bytes, length, ended) for each line: lines end at CR with an optional LF,
// and also at a bare LF when bareLF is set; `ended` is false only for a last line without
// a line end.
template <class Write>
bool ForEachLine(const char* bytes, std::size_t length, bool bareLF, Write write)
{
    std::size_t start = 0;
    while (start < length) {
        std::size_t end = start;
        while (end < length && bytes[end] != '\r' && !(bareLF && bytes[end] == '\n'))
            ++end;
        if (end == length)
            return write(bytes + start, length - start, false);
        if (!write(bytes + start, end - start, true))
            return false;
        start = end + 1;
        if (bytes[end] == '\r' && start < length && bytes[start] == '\n')
            ++start;
    }
    return true;
}

// SMTP transparency (RFC 5321 section 4.5.2): no line of ours may read as the end of DATA.
bool WriteDotStuffing(QLStream& stream, const char* bytes, std::size_t length, bool forTransport)
{
    return !forTransport || length == 0 || bytes[0] != '.' || stream.WriteData(".", 1);
}

bool WriteDelimiter(QLStream& stream, const std::string& boundary, bool closing)
{
    std::string line = "--" + boundary;
    if (closing)
        line += "--";
    return stream.WriteLine(nullptr, 0) && stream.WriteLine(line.data(), line.size());
}

} // namespace

bool WriteTextLines(QLStream& stream, const char* bytes, std::size_t length, bool forTransport)
{
    return ForEachLine(bytes, length, forTransport, [&](const char* line, std::size_t size, bool ended) {
        if (!WriteDotStuffing(stream, line, size, forTransport))
            return false;
        return ended ? stream.WriteLine(line, size) : stream.WriteData(line, size);
    });
}

bool QLMessagePartBase::WriteHeader(QLStream& stream, bool forTransport)
{
    for (QLHeaderField* field : header_) {
        if (forTransport && field->HasName("BCC"))
            continue;
        // a header line without a colon was taken whole as a name: its trailing blanks
        // would read back as part of the colon's separator, not of the name
        const std::string& name = field->GetName();
        std::size_t nameLength = name.size();
        while (nameLength > 0 && IsHeaderBlank(name[nameLength - 1]))
            --nameLength;
        const std::string text = name.substr(0, nameLength) + ": " + field->GetValue(false);
        bool first = true;
        // every line after the first continues the field: a break inside a value that is
        // not followed by a blank must not start a field of its own, nor end the header.
        // A bare LF breaks the line in every form, as readers take it for a line end. A
        // continuation of nothing but blanks is left out: a relay that strips trailing
        // blanks would make it the empty line that ends the header.
        const bool written = ForEachLine(text.data(), text.size(), true,
                                         [&](const char* line, std::size_t size, bool) {
            if (!first && std::find_if_not(line, line + size, IsHeaderBlank) == line + size)
                return true;
            const bool continues = !first && !IsHeaderBlank(line[0]);
            first = false;
            if (continues)
                return stream.WriteData(" ", 1) && stream.WriteLine(line, size);
            return WriteDotStuffing(stream, line, size, forTransport) && stream.WriteLine(line, size);
        });
        if (!written)
            return false;
    }
    return stream.WriteLine(nullptr, 0);
}

bool QLMessagePart::WriteLeaf(QLStream& stream, bool forTransport)
{
    if (!WriteHeader(stream, forTransport))
        return false;
    if (body_ == nullptr)
        return true;
    return WriteTextLines(stream, body_->Data(), body_->Length(), forTransport);
}

bool QLMessageCompositePart::Write(QLStream& stream, bool forTransport, bool topLevel, int depth)
{
    if (depth >= kMaxMultipartDepth) {
        // too deep to be taken apart: written as it came, when it came from a message
        if (body_ == nullptr) {
            PrintLog("Multipart nested too deeply to be written");
            return false;
        }
        return WriteLeaf(stream, forTransport);
    }
    if (!WriteHeader(stream, forTransport))
        return false;
    if (topLevel && !stream.WriteLine(kPreamble, std::strlen(kPreamble)))
        return false;
    const std::string& boundary = GetBoundary();
    const std::string opening = "--" + boundary;
    if (!stream.WriteLine(nullptr, 0) || !stream.WriteLine(opening.data(), opening.size()))
        return false;
    for (std::size_t i = 0; i < subParts_.size(); ++i) {
        if (!subParts_[i]->Write(stream, forTransport, false, depth + 1))
            return false;
        if (!WriteDelimiter(stream, boundary, i + 1 == subParts_.size()))
            return false;
    }
    return true;
}
