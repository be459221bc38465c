// MIME types of files and extensions of MIME types: the system's associations first, a
// built-in table of extensions as the fallback, "application/octet-stream" last.
#pragma once

#include <string>

// Never fails; the result is never empty.
void GetMimeTypeForFile(const char16_t* path, std::string& type);
// The extension registered for the type, with its leading full stop; ".dat" when there is
// none, and for any text that is not a MIME type.
void GetExtensionForMimeType(const char* type, std::string& extension);
// type "/" subtype; the type and "/" alone when the subtype is null.
void JoinMimeType(const char* type, const char* subtype, std::string& output);
// token "/" token (RFC 2045 section 5.1), the form a MIME type must have before it names a
// registry key or goes into a header.
bool IsMimeTypeName(const std::string& text);
