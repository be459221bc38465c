// AppleDouble (RFC 1740): the header of the application/applefile part of a
// multipart/appledouble, which holds a Macintosh file's resource fork and name.
#pragma once

#include "mail/core/buffers.h"
#include "mail/core/streams.h"

// Reads the header from the input's position and writes the resource fork to the output;
// the file's name, when the header holds one, comes back byte by byte. The input's bytes
// are taken over (TakeBuffer) and deleted. False for a header that is not AppleDouble
// version 2 or older, has no resource fork, or names bytes outside the data.
bool ReadAppleDoubleHeader(QLStream& input, QLStream& output, mbyte_string& name);
