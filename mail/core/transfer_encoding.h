// MIME content-transfer-encodings (RFC 2045) and the byte codecs under RFC 2047 encoded
// words: base64, quoted-printable and Q, the 7bit test, and uuencoded blocks. Each codec
// has a block form that appends to a buffer and a stream pump (output first, input second)
// that is true when the whole input was converted. No codec throws.
#pragma once

#include "mail/core/buffers.h"
#include "mail/core/streams.h"

#include <cstddef>
#include <string>

enum : int {
    TRANSFER_ENCODING_CHOOSE = 0,  // let the encoder choose
    TRANSFER_ENCODING_BASE64 = 1,
    TRANSFER_ENCODING_QUOTED_PRINTABLE = 2,
    TRANSFER_ENCODING_7BIT = 3,
    TRANSFER_ENCODING_OTHER = 4,
};

// Quoted-printable flags.
enum : int {
    QP_Q_MODE = 1,        // RFC 2047 "Q"
    QP_ESCAPE_QUOTE = 2,  // escape the double quote as well
};

// Encoded lines, and the line the 7bit test allows, stay below this width.
const std::size_t kEncodedLineWidth = 76;

// "base64", "quoted-printable" and "7bit"; null for any other code.
const char* TransferEncodingName(int code);
// Compared without regard to case; TRANSFER_ENCODING_OTHER for any other name.
int TransferEncodingFromName(const char* name);

// The value of a base64 digit (RFC 4648 section 4): A-Z, a-z, 0-9, '+' and `lastDigit`,
// which is '/' in base64 and ',' in IMAP's modified base64 (RFC 3501 section 5.1.3); -1 for
// any other character.
int Base64DigitValue(unsigned char c, char lastDigit = '/');

// Appends the padded base64 form, without line breaks; returns the bytes in the final
// partial group (0, 1 or 2).
int Base64Encode(basic_buffer<char>& buffer, const void* data, std::size_t length);
// Appends the decoded bytes, skipping characters outside the alphabet and stopping after
// the padded group; returns the characters of an incomplete group left at the end.
int Base64Decode(basic_buffer<char>& buffer, const char* text, std::size_t length);
// The same for the text of an encoded word, whose last group may lack its padding: its
// digits still give their bytes (two digits one byte, three two), as readers take them.
void Base64DecodeUnpadded(basic_buffer<char>& buffer, const char* text, std::size_t length);

// Appends one byte's form (with a null buffer only measures); returns its length, 1 or 3.
int QuotedPrintableEncodeByte(unsigned char byte, int flags, basic_buffer<char>* buffer);
// Encodes bytes while their forms fit in limit - 1 characters (at least one byte is taken);
// returns the bytes encoded. A limit of all ones means no limit.
std::size_t QuotedPrintableEncode(basic_buffer<char>& buffer, const void* data, std::size_t length, int flags,
                                  std::size_t limit);
void QuotedPrintableDecode(basic_buffer<char>& buffer, const char* text, std::size_t length, bool qMode);

bool DecodeUuencodeLine(const char* line, basic_buffer<char>& buffer, std::size_t length);
// "begin <octal mode> <name>"; the mode is its permission bits (the last four digits).
bool ParseUuencodeBegin(const char* line, std::size_t length, int& mode, std::string& name);

bool Base64EncodeStream(QLStream& output, QLStream& input);
bool Base64DecodeStream(QLStream& output, QLStream& input);
bool QuotedPrintableEncodeStream(QLStream& output, QLStream& input);
bool QuotedPrintableDecodeStream(QLStream& output, QLStream& input);
// Copies lines that need no encoding: false at a line of 76 bytes or more, a byte of 0x80
// or above, a NUL, or a CR or LF that is not part of a CR LF line end.
bool Copy7bitStream(QLStream& output, QLStream& input);
// Decodes the lines of a uuencoded block up to its "end" line.
bool UudecodeStream(QLStream& output, QLStream& input);

// Codes 1 and 2 force that encoding; code 0 chooses 7bit, quoted-printable or base64 and
// needs `chosen` and a memory stream as output. `chosen`, when given, first receives `code`.
bool EncodeStreamWithTransferEncoding(QLStream& input, QLStream& output, int code, int* chosen);

// The encoded bytes, lines ending in CR; the caller owns the result; null on failure.
basic_buffer<char>* EncodeDataWithTransferEncoding(const char* data, std::size_t length, int code, int* chosen);
// Decodes "quoted-printable" or "base64" (null for any other name); the hard line breaks of
// quoted-printable become CR LF, the line break they stand for (RFC 2045 section 6.7), in
// attachments as in texts. The caller owns the result.
basic_buffer<char>* DecodeDataWithTransferEncoding(const char* data, std::size_t length, const char* name);
