// Header text encoding (RFC 2047): UTF-16 header text to folded encoded words and back,
// display-name quoting, and the names of the predefined header fields of the exported
// message functions.
#pragma once

#include "mail/core/buffers.h"
#include "mail/core/character_set.h"

#include <cstddef>
#include <string>
#include <vector>

// Encoded-word encodings.
enum : int {
    ENCODED_WORD_B = 1,  // base64
    ENCODED_WORD_Q = 2,  // the Q form of quoted-printable
};

// Width of the address and list encoders' lines; folds write CR and a tab.
const std::size_t kHeaderLineWidth = 76;
// Passed as the width where the caller sets no limit.
const std::size_t kNoLineWidthLimit = static_cast<std::size_t>(-1);
// No header line the encoder writes passes this many octets (RFC 5322 section 2.1.1),
// except a run of plain text with no blank to fold at.
const std::size_t kMaxHeaderLineLength = 998;

// How a message maps charset names to character sets, and which set its plain header text
// is read with. Decoding takes one of these rather than a message.
class QLCharacterSetResolver {
public:
    virtual ~QLCharacterSetResolver() {}
    virtual const CS::CharacterSet* FindCharacterSet(const char* name) = 0;
    virtual const CS::CharacterSet* GetCharacterSet() = 0;
};

// Recognises "=?" charset ["*" language] "?" letter "?" text "?=" at the start of the
// text; the letter comes back upper-case, start and end delimit the encoded text. Null
// when there is no encoded word.
const char* ParseEncodedWord(const char* text, std::string& charset, std::string& language, char& letter,
                             const char*& start, const char*& end);
// Decodes one encoded word and appends its text; the charset is looked up through the
// resolver when one is given, else in the registry (iso-8859-1 for an unknown name). A B
// word's last group counts without its padding. Bytes the charset cannot convert are read
// through ToUnicodeFallback when lenient, and make the call fail (null) otherwise.
const char* DecodeEncodedWord(QLCharacterSetResolver* resolver, const char* text, bool lenient,
                              mbyte_string& output);
// Decodes a header value: encoded words, and the plain runs between them through `set`.
// Blanks between two encoded words, and after the last one, are dropped. The output is
// cleared first; false (strict only) when a run or an encoded word cannot be converted.
bool DecodeHeaderText(QLCharacterSetResolver* resolver, const char* text, const CS::CharacterSet* set,
                      bool lenient, mbyte_string& output);
// Decodes each text with the resolver's character set (iso-8859-1 without a resolver) and
// appends the results; false at the first failure.
bool DecodeHeaderTextList(QLCharacterSetResolver* resolver, const std::vector<std::string>& texts, bool lenient,
                          std::vector<mbyte_string>& output);

// Q when the Q form of all the bytes is no longer than their base64 form, else B.
int ChooseEncodedWordEncoding(const char* bytes, std::size_t length);
// Converts the units with the set and appends the encoded text of the given encoding;
// false for another code or when the set cannot convert every unit.
bool EncodeEncodedWordText(const char16_t* units, std::size_t count, int code, const CS::CharacterSet* set,
                           basic_buffer<char>& buffer);
// Appends "=?" name "?" letter "?" text "?=".
void WriteEncodedWord(const CS::CharacterSet* set, int code, std::string& output, const char* text,
                      std::size_t length);
// Writes bytes of the set as header text starting at `column`: unchanged when us-ascii text
// needs no encoding, else as encoded words; folded with CR and a tab before a word that
// would pass `width`. An encoded word that would not fit within kMaxHeaderLineLength is
// split into several on character boundaries. The output is replaced; always true.
bool EncodeHeaderText(const char* bytes, std::size_t length, const CS::CharacterSet* set, std::string& output,
                      std::size_t column, std::size_t width);
// The same in the first character set that represents the whole text; throws as
// QLCharacterSet::ConvertWithBestCharacterSet does.
bool EncodeHeaderTextW(const char16_t* units, std::size_t count, std::string& output, std::size_t column,
                       std::size_t width);
// One set for all the texts together, each text encoded at column 0 within the standard
// width and appended.
bool EncodeHeaderTextList(const std::vector<mbyte_string>& texts, std::vector<std::string>& output);
// The text in the best character set, transfer-encoded (code 0 lets the encoder choose);
// the caller owns the result, null on failure.
basic_buffer<char>* EncodeTextWithBestCharacterSet(const char16_t* units, std::size_t count, int transferCode,
                                                   int* chosenCode, std::string& charsetName);

// Each CR with the blanks after it becomes one space (a line feed after the CR stays).
std::string UnfoldHeaderText(const std::string& raw);

// An empty name, or one that reads whole as a phrase, is copied; any other name is written
// between double quotes with a backslash before each double quote and backslash in it.
void QuoteDisplayName(const std::string& name, std::string& output);

// Printable US-ASCII without ":", not empty (RFC 5322 section 2.2).
bool IsValidFieldName(const char* name);
// The predefined fields: 1 From, 2 To, 3 CC, 4 Sender, 5 Reply-To, 6 BCC, 7 Subject,
// 8 MIME-Version, 9 X-Priority; null for another code.
const char* FieldNameByCode(int code);
// The caller's field name through us-ascii when given (it must be a valid field name),
// else the name of the code; 0, or -30 when neither gives a name.
int ResolveMessageFieldName(const char16_t* name, int code, std::string& output);
