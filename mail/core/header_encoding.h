// Header text encoding (RFC 2047): UTF-16 header text to folded encoded words and back,
// display-name quoting, and the names of the predefined header fields of the exported
// message functions.
#pragma once

#include "mail/core/buffers.h"
#include "mail/core/character_set.h"
#include "mail/core/header_grammar.h"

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
// No header line the encoder writes passes this many octets (RFC 5322 section 2.1.1).
const std::size_t kMaxHeaderLineLength = 998;

// How a message maps charset names to character sets, and which set its plain header text
// is read with. Decoding takes one of these rather than a message.
class QLCharacterSetResolver {
public:
    virtual ~QLCharacterSetResolver() {}
    virtual const CS::CharacterSet* FindCharacterSet(const char* name) = 0;
    virtual const CS::CharacterSet* GetCharacterSet() = 0;
};

// The pieces of an encoded word: "=?" charset ["*" language] "?" letter "?" text "?=".
struct EncodedWordParts {
    const char* begin;       // the "=?"
    const char* nameStart;   // the charset's first character
    const char* charsetEnd;  // before the "*" of a language, else the name's end
    const char* nameEnd;     // the "?" after the name
    char letter;             // "B" or "Q"
    const char* start;       // the encoded text
    const char* end;         // the "?=" after it
    const char* after;       // past the "?="
};

// Finds the encoded words of a header value from left to right. Each search starts where the
// one before it stopped, and one that finds no "?" or "?=" that a word would need ends the
// scan (no word can start further on), so the text is passed once however many "=?" in it
// open no word: what the searches looked at stays within a few times the text's length.
class EncodedWordScanner {
public:
    EncodedWordScanner(const char* text, const char* end) : next_(text), end_(end) {}
    // The next word; false when none is left.
    bool Next(EncodedWordParts& word);
    // The word that begins where the scan stands (the text's start, or just past the last
    // word found); false when none does.
    bool WordHere(EncodedWordParts& word);
    // The bytes the searches have looked at so far.
    std::size_t GetExaminedCount() const { return examined_; }

private:
    // What is found where a word may begin. NoneLater: the "?" or the "?=" that a word would
    // need comes nowhere after, so no word begins here or anywhere further on.
    enum class Scan { Found, NotHere, NoneLater };

    const char* Find(const char* from, char c);
    const char* FindPair(const char* from, char first, char second);
    Scan ScanAt(const char* p, EncodedWordParts& word);

    const char* next_;
    const char* end_;
    std::size_t examined_ = 0;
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
// How header text may be written: plain where it needs no encoding, or in encoded words
// whatever it holds (a display name that would need quotes, which must not be folded).
enum class HeaderTextForm { PlainWherePossible, EncodedWords };

// Writes bytes of the set as header text starting at `column`. Us-ascii text that needs no
// encoding is written unchanged, folded once the column has passed `width` with a CR put
// before a space between words (so that unfolding gives back the text); text that needs
// encoding, or has a run too long for a line, is written as encoded words of at most 75
// characters, each of whole characters, folded with CR and a tab before a word whose
// encoded text would pass `width`. No line passes `lineLimit` octets (the first counted
// from `column`), so a caller leaves room for what follows the text on its last line. The
// output is replaced; always true.
bool EncodeHeaderText(const char* bytes, std::size_t length, const CS::CharacterSet* set, std::string& output,
                      std::size_t column, std::size_t width, std::size_t lineLimit = kMaxHeaderLineLength,
                      HeaderTextForm form = HeaderTextForm::PlainWherePossible);
// The same in the first character set that represents the whole text; throws as
// QLCharacterSet::ConvertWithBestCharacterSet does.
bool EncodeHeaderTextW(const char16_t* units, std::size_t count, std::string& output, std::size_t column,
                       std::size_t width, std::size_t lineLimit = kMaxHeaderLineLength,
                       HeaderTextForm form = HeaderTextForm::PlainWherePossible);
// One set for all the texts together, each text encoded at column 0 within the standard
// width and appended.
bool EncodeHeaderTextList(const std::vector<mbyte_string>& texts, std::vector<std::string>& output);
// The text in the best character set, transfer-encoded (code 0 lets the encoder choose);
// the caller owns the result, null on failure.
basic_buffer<char>* EncodeTextWithBestCharacterSet(const char16_t* units, std::size_t count, int transferCode,
                                                   int* chosenCode, std::string& charsetName);

// Units of the character starting at `index`: two for a surrogate pair, else one.
std::size_t CharacterUnits(const char16_t* units, std::size_t count, std::size_t index);

// Splits units into pieces of whole characters, each the longest whose measure(start,
// length) stays within `limit` (a character that passes it alone is a piece of its own), and
// calls emit(start, length) for each in order. The measure must grow with the length.
template <class Measure, class Emit>
void SplitWholeCharacters(const char16_t* units, std::size_t count, std::size_t limit, Measure measure, Emit emit)
{
    if (count == 0)
        return;
    if (measure(0, count) <= limit) {
        emit(0, count);
        return;
    }
    std::vector<std::size_t> starts;  // of each character, then the end
    for (std::size_t i = 0; i < count; i += CharacterUnits(units, count, i))
        starts.push_back(i);
    starts.push_back(count);
    const std::size_t characters = starts.size() - 1;
    for (std::size_t first = 0; first < characters;) {
        auto fits = [&](std::size_t n) { return measure(starts[first], starts[first + n] - starts[first]) <= limit; };
        // `good` characters fit (or are the one a piece must take), `bad` do not: the count
        // doubles until it does not fit, then the gap is halved
        const std::size_t left = characters - first;
        std::size_t good = 1, bad = left + 1;
        for (std::size_t n = 2; n <= left && bad == left + 1; n *= 2)
            (fits(n) ? good : bad) = n;
        if (bad == left + 1 && good < left)
            (fits(left) ? good : bad) = left;
        while (bad - good > 1) {
            const std::size_t middle = good + (bad - good) / 2;
            (fits(middle) ? good : bad) = middle;
        }
        emit(starts[first], starts[first + good] - starts[first]);
        first += good;
    }
}

// Each CR with the blanks after it becomes one space (a line feed after the CR stays).
std::string UnfoldHeaderText(const std::string& raw);

// A parameter value in the form of RFC 2231 (GetExtendedParameter: its bytes and the charset
// it declares) as header text: one encoded word of that charset, read as every header text
// is (a charset no word could name is read as us-ascii).
std::string ExtendedValueAsHeaderText(const std::string& bytes, const std::string& charset);
// A parameter's value as header text: a joined extended value as above, any other as it is.
std::string ParameterValueAsHeaderText(const QLJoinedParameter& parameter);

// Whether a display name must be quoted: all but an empty name and one of atoms joined by
// single spaces once unfolded (IsAtomPhrase: plain words and encoded words).
bool DisplayNameNeedsQuotes(const std::string& name);
// A name that needs no quotes is copied; any other is written unfolded on one line between
// double quotes, with a backslash before each double quote and backslash in it, so that it
// reads back as itself and never as a comment, a group, another address or the end of the
// field.
void QuoteDisplayName(const std::string& name, std::string& output);

// Printable US-ASCII without ":", not empty (RFC 5322 section 2.2).
bool IsValidFieldName(const char* name);
// The predefined fields: 1 From, 2 To, 3 CC, 4 Sender, 5 Reply-To, 6 BCC, 7 Subject,
// 8 MIME-Version, 9 X-Priority; null for another code.
const char* FieldNameByCode(int code);
// The caller's field name through us-ascii when given (it must be a valid field name),
// else the name of the code; 0, or -30 when neither gives a name.
int ResolveMessageFieldName(const char16_t* name, int code, std::string& output);
