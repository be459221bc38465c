// The MIME reader: the bytes of a whole message into a message object, the header block
// into header fields, a MIME entity into a tree of parts, anything else into a text
// message. Bodies are not copied: every part's raw body is a window onto the source bytes,
// which the message owns. Malformed input never throws; the reader makes what it can.
#pragma once

#include "mail/core/buffers.h"
#include "mail/core/message.h"
#include "mail/core/message_part.h"
#include "mail/core/streams.h"

#include <cstddef>
#include <string>

// Header fields read from a message until a part takes them over; deletes what is left.
struct QLOwnedFields {
    QLHeader::Fields fields;

    QLOwnedFields() {}
    QLOwnedFields(const QLOwnedFields&) = delete;
    QLOwnedFields& operator=(const QLOwnedFields&) = delete;
    ~QLOwnedFields();
};

// A delimiter line of a multipart (RFC 2046 section 5.1.1) as FindBoundaryLine found it.
struct QLBoundaryLine {
    bool found = false;     // a delimiter line was found
    bool closing = false;   // it is the close delimiter ("--" boundary "--")
    std::size_t start = 0;  // stream position where the line begins
    std::size_t end = 0;    // stream position after its line end
};

// Lines end at CR LF, at a CR alone or at a LF alone, as mail saved on any system ends them.
// Takes the source buffer over: it ends up owned by the message, or is deleted when no
// message results. Continuation lines of the header are joined with a CR unless `fold`. A
// message of more than kMaxMessageParts parts, or of multiparts nested more than
// kMaxMultipartDepth deep, is refused whole; `failure`, when given, tells why no message
// resulted.
QLMessage* ParseMessageFromBuffer(basic_buffer<char>* source, bool fold, QLMessageFactory& factory,
                                  QLReadFailure* failure = nullptr);
// One header block from the stream's position, which is left after the empty line that
// ends it (or at the end). A read failure drops the field being gathered.
void ReadHeaderBlock(QLStream& stream, bool fold, QLHeader::Fields& fields);
// A leaf over all the bytes, or, when the fields describe a multipart with a boundary, a
// multipart split at its delimiter lines. Multiparts whose delimiter lines an enclosing
// multipart would take for its own are leaves. Null when the factory cannot make the part or
// any of its sub-parts, or when they pass the bounds above (`failure` tells which). The part
// takes the field objects.
QLMessagePart* CreatePartFromHeader(const char* bytes, std::size_t length, QLHeader::Fields& fields, bool fold,
                                    QLMessageFactory& factory, QLReadFailure& failure);
// Reads lines from the position of a stream over memory up to and including the first
// delimiter line of the boundary: "--" and the boundary, alone or followed by two characters
// ("--" closes), and then any spaces and tabs.
// True when an opening delimiter was found and something follows it.
bool FindBoundaryLine(QLStream& stream, const std::string& boundary, QLBoundaryLine& line);
