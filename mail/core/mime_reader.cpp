#include "mail/core/mime_reader.h"

#include "mail/core/debug_log.h"
#include "mail/core/text_message.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Asks a typed question of header fields that no part holds yet.
bool DescribesMimeEntity(const QLHeader::Fields& fields)
{
    QLHeader probe;
    probe.AppendCopies(fields);
    return probe.IsMimeEntity();
}

// The boundary of fields that describe a multipart with one.
bool DescribesMultipart(const QLHeader::Fields& fields, std::string& boundary)
{
    QLHeader probe;
    probe.AppendCopies(fields);
    return probe.IsMultipartWithBoundary() && probe.GetBoundaryParameter(boundary);
}

void AppendField(std::string& text, QLHeader::Fields& fields)
{
    if (text.empty())
        return;
    fields.push_back(new QLHeaderField(text));
    text.clear();
}

// Length of the line break that ends the bytes (CR LF, a CR alone or a LF alone), 0 when
// none does.
std::size_t TrailingBreak(const char* bytes, std::size_t length)
{
    if (length >= 2 && bytes[length - 2] == '\r' && bytes[length - 1] == '\n')
        return 2;
    return length >= 1 && (bytes[length - 1] == '\r' || bytes[length - 1] == '\n') ? 1 : 0;
}

// "--" and the boundary, alone or followed by two characters ("--" makes it closing), and
// then any spaces and tabs that a transport added (RFC 2046 section 5.1.1).
bool IsDelimiterLine(const char* line, std::size_t length, const std::string& boundary, bool& closing)
{
    const std::size_t n = boundary.size();
    while (length > n + 2 && IsHeaderBlank(line[length - 1]))
        --length;
    if ((length != n + 2 && length != n + 4) || line[0] != '-' || line[1] != '-' ||
        std::memcmp(line + 2, boundary.data(), n) != 0)
        return false;
    closing = length == n + 4 && line[n + 2] == '-' && line[n + 3] == '-';
    return true;
}

// A multipart whose delimiter lines an enclosing multipart would take for its own cannot
// be taken apart: its enclosing multipart has already cut it at the first of them.
bool ClashesWithEnclosing(const std::string& boundary, const std::vector<std::string>& enclosing)
{
    const std::string opening = "--" + boundary;
    const std::string closing = opening + "--";
    bool closes;
    for (const std::string& outer : enclosing)
        if (IsDelimiterLine(opening.data(), opening.size(), outer, closes) ||
            IsDelimiterLine(closing.data(), closing.size(), outer, closes))
            return true;
    return false;
}

// The length of the sub-part that starts at the bytes: up to the line break before the
// next delimiter line, or all of them when none follows. `empty` tells that a delimiter
// line comes right at the start, so that there is no sub-part at all.
std::size_t FindSubPartEnd(const char* bytes, std::size_t length, const std::string& boundary, bool& empty)
{
    QLExternalBufferStream stream(bytes, length);
    QLBoundaryLine next;
    FindBoundaryLine(stream, boundary, next);
    empty = next.found && next.start == 0;
    if (!next.found)
        return length;
    // the line break before a delimiter belongs to the delimiter (RFC 2046 section 5.1.1)
    return next.start - TrailingBreak(bytes, next.start);
}

// One parse: what it makes its parts with, and how much it has made.
struct Reading {
    QLMessageFactory& factory;
    bool fold;
    std::vector<std::string> enclosing;  // the boundaries of the multiparts around, innermost last
    std::size_t parts = 0;
    QLReadFailure failure = QLReadFailure::None;

    Reading(QLMessageFactory& f, bool foldLines) : factory(f), fold(foldLines) {}

    // The part made, or null with the failure noted.
    template <class Part>
    Part* Made(Part* part)
    {
        if (part == nullptr && failure == QLReadFailure::None)
            failure = QLReadFailure::Failed;
        return part;
    }
    std::nullptr_t Refuse()
    {
        failure = QLReadFailure::TooComplex;
        return nullptr;
    }
};

QLMessagePart* ReadPart(const char* bytes, std::size_t length, QLHeader::Fields& fields, Reading& reading);

// One sub-part: its header block, then its body.
QLMessagePart* ReadSubPart(const char* bytes, std::size_t length, Reading& reading)
{
    QLExternalBufferStream stream(bytes, length);
    QLOwnedFields fields;
    ReadHeaderBlock(stream, reading.fold, fields.fields);
    const std::size_t headerLength = stream.GetPosition();
    return ReadPart(bytes + headerLength, length - headerLength, fields.fields, reading);
}

QLMessagePart* ReadPart(const char* bytes, std::size_t length, QLHeader::Fields& fields, Reading& reading)
{
    if (++reading.parts > kMaxMessageParts) {
        PrintLog("Message has more than %u parts", static_cast<unsigned>(kMaxMessageParts));
        return reading.Refuse();
    }
    std::string boundary;
    if (!DescribesMultipart(fields, boundary) || ClashesWithEnclosing(boundary, reading.enclosing))
        return reading.Made(reading.factory.CreatePart(fields, bytes, length));
    if (reading.enclosing.size() >= static_cast<std::size_t>(kMaxMultipartDepth)) {
        PrintLog("Message has multiparts nested more than %d deep", kMaxMultipartDepth);
        return reading.Refuse();
    }

    QLMessageCompositePart* created = reading.Made(reading.factory.CreateCompositePart(fields, bytes, length));
    if (created == nullptr)
        return nullptr;
    QLPartPtr holder(created);
    reading.enclosing.push_back(boundary);
    QLExternalBufferStream stream(bytes, length);
    std::size_t cursor = 0;
    for (;;) {
        QLBoundaryLine delimiter;
        const bool opens = FindBoundaryLine(stream, boundary, delimiter);
        cursor = stream.GetPosition();
        if (!opens)
            break;
        bool empty = false;
        const std::size_t partLength = FindSubPartEnd(bytes + cursor, length - cursor, boundary, empty);
        // a delimiter right after a delimiter encloses no part at all
        if (!empty) {
            // a part that cannot be made fails the whole message: it is read whole or not at all
            QLMessagePart* part = ReadSubPart(bytes + cursor, partLength, reading);
            if (part == nullptr)
                return nullptr;
            created->AddSubPart(part, false);
        }
        cursor += partLength;
        // on from the end of that sub-part: its delimiter line comes next
        SeekInPlace(stream, cursor);
    }
    reading.enclosing.pop_back();
    created->SetBodyData(new static_buffer<char>(const_cast<char*>(bytes), cursor, cursor));
    return holder.release();
}

} // namespace

QLOwnedFields::~QLOwnedFields()
{
    for (QLHeaderField* field : fields)
        delete field;
}

void ReadHeaderBlock(QLStream& stream, bool fold, QLHeader::Fields& fields)
{
    auto_buffer<char, 256> line;
    std::string gathered;
    while (!stream.IsEof()) {
        if (!stream.ReadLine(line, LineBreaks::CRorLF)) {
            gathered.clear();
            break;
        }
        if (line.Empty())
            break;
        if (line.Data()[0] == ' ' || line.Data()[0] == '\t') {
            if (!fold)
                gathered += '\r';
            gathered.append(line.Data(), line.Length());
            continue;
        }
        AppendField(gathered, fields);
        gathered.assign(line.Data(), line.Length());
    }
    AppendField(gathered, fields);
}

bool FindBoundaryLine(QLStream& stream, const std::string& boundary, QLBoundaryLine& found)
{
    found = QLBoundaryLine();
    while (!stream.IsEof()) {
        const std::size_t start = stream.GetPosition();
        const char* line;
        std::size_t length;
        if (!stream.GetLineInPlace(line, length, LineBreaks::CRorLF))
            return false;
        if (!IsDelimiterLine(line, length, boundary, found.closing))
            continue;
        found.found = true;
        found.start = start;
        found.end = stream.GetPosition();
        return !found.closing && !stream.IsEof();
    }
    return false;
}

QLMessagePart* CreatePartFromHeader(const char* bytes, std::size_t length, QLHeader::Fields& fields, bool fold,
                                    QLMessageFactory& factory, QLReadFailure& failure)
{
    Reading reading(factory, fold);
    QLMessagePart* part = ReadPart(bytes, length, fields, reading);
    failure = reading.failure;
    return part;
}

QLMessage* ParseMessageFromBuffer(basic_buffer<char>* source, bool fold, QLMessageFactory& factory,
                                  QLReadFailure* failure)
{
    QLReadFailure ignored;
    QLReadFailure& why = failure != nullptr ? *failure : ignored;
    why = QLReadFailure::Failed;
    if (source == nullptr)
        return nullptr;
    std::unique_ptr<basic_buffer<char>> owned(source);
    QLExternalBufferStream stream(source->Data(), source->Length());
    QLOwnedFields fields;
    ReadHeaderBlock(stream, fold, fields.fields);
    const std::size_t headerLength = stream.GetPosition();

    if (!DescribesMimeEntity(fields.fields))
        return BuildTextMessage(fields.fields, owned.release(), headerLength, factory, why);

    QLPartPtr root(CreatePartFromHeader(source->Data() + headerLength, source->Length() - headerLength,
                                        fields.fields, fold, factory, why));
    if (root == nullptr)
        return nullptr;
    why = QLReadFailure::Failed;
    QLMessage* message = factory.CreateMessage(source, root.get());
    if (message == nullptr)
        return nullptr;
    owned.release();
    root.release();
    why = QLReadFailure::None;
    return message;
}
