// Texts that go into IMAP commands (RFC 3501 section 4): quoted strings, and caller texts
// that must be us-ascii.
#pragma once

#include <string>

// Flags of AppendImapAsciiText.
enum ImapAsciiTextFlags {
    IMAP_TEXT_MAY_BE_EMPTY = 1,
    IMAP_TEXT_ATOM = 2,  // the text must be an atom (IsImapAtomText)
};

// Appends the text as a quoted string: in double quotes, with a backslash before each
// double quote and backslash. False, appending nothing, when a byte is 0x80 or above, CR
// or LF: such a text can only go as a literal.
bool QuoteImapString(const std::string& text, std::string& out);
// Appends the UTF-16 text converted to us-ascii. False, appending nothing, for a null
// text, an empty one without IMAP_TEXT_MAY_BE_EMPTY, a unit that does not convert, or
// (IMAP_TEXT_ATOM) a text that is not an atom.
bool AppendImapAsciiText(std::string& out, const char16_t* text, int flags);
// Whether the command line ends with a literal marker, "{n}" or the non-synchronizing
// "{n+}" (RFC 7888): a server takes the bytes after the line end for the literal.
bool EndsWithLiteralMarker(const std::string& line);
