// Globally unique identifiers and their text, used where the library needs a unique name
// (multipart boundaries).
#pragma once

#include <string>

// A new GUID from the system; false when none can be made.
bool CreateGuid(unsigned char (&guid)[16]);
// Appends the 16 bytes in their storage order as upper-case hexadecimal pairs, grouped 4, 2,
// 2, 2 and 6 bytes with "." between the groups (36 characters); always true.
bool GuidToText(const unsigned char (&guid)[16], std::string& output);
