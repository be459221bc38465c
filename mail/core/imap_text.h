// Text forms of IMAP (RFC 3501): the modified UTF-7 of mailbox names (section 5.1.3), the
// test whether a text may be sent as an atom, and the protocol's numbers.
#pragma once

#include "mail/core/buffers.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Appends the modified UTF-7 form of the units: printable ASCII as itself, "&" as "&-",
// every other run as "&", modified base64 ("," for "/", no padding) and "-". Returns the
// count.
std::size_t EncodeModifiedUTF7(std::string& output, const char16_t* units, std::size_t count);
// Appends the decoded units; returns the bytes decoded, fewer than the length when a
// malformed sequence stopped it (which is logged). A run still open at the end of the
// input is malformed: decoding stops at its "&", and nothing of it is appended.
std::size_t DecodeModifiedUTF7(mbyte_string& output, const char* bytes, std::size_t length);

// Every byte above 0x20 and below 0x80 and none of ( ) { % * \ " ]; the empty text is true.
bool IsImapAtomText(const char* text);

// Reads a run of decimal digits (no sign) as a 32-bit number (RFC 3501 "number"); returns
// the bytes read, 0 when there is no digit or the value does not fit in 32 bits.
std::size_t ParseImapNumber(const char* bytes, std::size_t length, std::uint32_t& value);
