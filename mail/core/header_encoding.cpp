#include "mail/core/header_encoding.h"

#include "mail/core/ascii.h"
#include "mail/core/header_grammar.h"
#include "mail/core/transfer_encoding.h"

#include <cstring>

namespace {

// RFC 2047 section 2: the longest encoded word.
const std::size_t kMaxEncodedWordLength = 75;

const int kQFlags = QP_Q_MODE | QP_ESCAPE_QUOTE;

const char* const kFieldNames[] = {"From", "To", "CC", "Sender", "Reply-To", "BCC", "Subject", "MIME-Version",
                                   "X-Priority"};

bool IsBlankUnit(char16_t unit)
{
    return unit == u' ' || unit == u'\t';
}

bool OnlyBlanks(const char* begin, const char* end)
{
    for (; begin != end; ++begin)
        if (!IsHeaderBlank(*begin))
            return false;
    return true;
}

// Lays header text out on folded lines: plain pieces, or encoded words.
class HeaderLineWriter {
public:
    HeaderLineWriter(std::string& output, const CS::CharacterSet* set, const CS::CharacterSet* codec, int code,
                     std::size_t column, std::size_t width, std::size_t lineLimit)
        : output_(output), set_(set), codec_(codec), code_(code), column_(column), lineLength_(column),
          width_(width), lineLimit_(lineLimit)
    {
    }

    // A piece after the first begins with the space it may be folded before: the fold
    // goes in front of that space, which then begins the next line, so that unfolding
    // (taking out the line break alone) gives back the text.
    void WritePlain(const char16_t* units, std::size_t count)
    {
        if (!fresh_ && (column_ > width_ || lineLength_ + count > lineLimit_)) {
            output_ += '\r';
            column_ = 0;
            lineLength_ = 0;
        }
        for (std::size_t i = 0; i < count; ++i)
            output_ += static_cast<char>(units[i]);
        column_ += count;
        lineLength_ += count;
        fresh_ = false;
    }

    // As many encoded words as it takes to keep each within 75 characters, each of whole
    // characters converted on its own (stateful sets such as ISO-2022-JP return to ASCII
    // at the end of each).
    void WriteEncoded(const char16_t* units, std::size_t count)
    {
        SplitWholeCharacters(
            units, count, kMaxEncodedWordLength,
            [&](std::size_t start, std::size_t length) { return WordLength(Encode(units + start, length)); },
            [&](std::size_t start, std::size_t length) { WriteWord(Encode(units + start, length)); });
    }

private:
    std::size_t Encode(const char16_t* units, std::size_t count)
    {
        encoded_.Clear();
        EncodeEncodedWordText(units, count, code_, codec_, encoded_);
        return encoded_.Length();
    }

    std::size_t WordLength(std::size_t textLength) const { return set_->GetName().size() + 7 + textLength; }

    // Writes the word held in encoded_. Blanks between encoded words are no part of the
    // text, so the fold between them is CR and a tab.
    void WriteWord(std::size_t length)
    {
        const std::size_t word = WordLength(length);
        if (!fresh_ && (column_ + length > width_ || lineLength_ + 1 + word > lineLimit_)) {
            output_ += "\r\t";
            column_ = 0;
            lineLength_ = 1;
        } else if (wroteWord_) {
            output_ += ' ';
            ++lineLength_;
        }
        WriteEncodedWord(set_, code_, output_, encoded_.Data(), length);
        column_ += length;
        lineLength_ += word;
        fresh_ = false;
        wroteWord_ = true;
    }

    std::string& output_;
    const CS::CharacterSet* set_;    // names the words
    const CS::CharacterSet* codec_;  // converts their text
    int code_;
    std::size_t column_;      // counts the encoded text only, as the folding rule does
    std::size_t lineLength_;  // the octets really on the line
    std::size_t width_;
    std::size_t lineLimit_;
    bool fresh_ = true;
    bool wroteWord_ = false;
    auto_buffer<char, 256> encoded_;
};

// Where plain text may be folded: before a space that follows something and is followed by
// something other than a blank (folding before a tab, or before one of several blanks, would
// not read back the same once the library's own unfolding joins the lines with one space).
std::vector<std::size_t> PlainPieceStarts(const mbyte_string& units)
{
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 1; i + 1 < units.size(); ++i)
        if (units[i] == u' ' && !IsBlankUnit(units[i + 1]))
            starts.push_back(i);
    return starts;
}

// Every piece fits on a line of its own (the first behind `column`).
bool PlainPiecesFit(const std::vector<std::size_t>& starts, std::size_t count, std::size_t column,
                    std::size_t lineLimit)
{
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : count;
        if ((i == 0 ? column : 0) + end - starts[i] > lineLimit)
            return false;
    }
    return true;
}

// Decodes the word's text and appends it; false when its charset cannot convert it and the
// decoding is strict.
bool DecodeWord(QLCharacterSetResolver* resolver, const EncodedWordParts& word, bool lenient,
                mbyte_string& output)
{
    auto_buffer<char, 256> bytes;
    if (word.letter == 'Q')
        QuotedPrintableDecode(bytes, word.start, word.end - word.start, true);
    else
        Base64DecodeUnpadded(bytes, word.start, word.end - word.start);
    const std::string charset(word.nameStart, word.charsetEnd);
    const CS::CharacterSet* set = resolver != nullptr ? resolver->FindCharacterSet(charset.c_str())
                                                      : QLCharacterSet::GetCharacterSetByName(charset.c_str());
    return ToUnicodeReceivedOrFallback(set, bytes.Data(), bytes.Length(), lenient, output);
}

} // namespace

// ---- finding encoded words

const char* EncodedWordScanner::Find(const char* from, char c)
{
    if (from >= end_)
        return nullptr;
    const char* hit = static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(end_ - from)));
    examined_ += static_cast<std::size_t>((hit != nullptr ? hit + 1 : end_) - from);
    return hit;
}

// The first `first` followed by `second` at or after `from`, or null.
const char* EncodedWordScanner::FindPair(const char* from, char first, char second)
{
    for (const char* hit = Find(from, first); hit != nullptr && end_ - hit >= 2; hit = Find(hit + 1, first)) {
        ++examined_;
        if (hit[1] == second)
            return hit;
    }
    return nullptr;
}

EncodedWordScanner::Scan EncodedWordScanner::ScanAt(const char* p, EncodedWordParts& word)
{
    word.begin = p;
    word.nameStart = p + 2;
    word.nameEnd = Find(word.nameStart, '?');
    if (word.nameEnd == nullptr)
        return Scan::NoneLater;
    const char c = end_ - word.nameEnd >= 3 ? word.nameEnd[1] : '\0';
    if ((c != 'B' && c != 'Q' && c != 'b' && c != 'q') || word.nameEnd[2] != '?')
        return Scan::NotHere;
    const std::size_t nameLength = static_cast<std::size_t>(word.nameEnd - word.nameStart);
    const char* star = static_cast<const char*>(std::memchr(word.nameStart, '*', nameLength));
    examined_ += nameLength;
    word.charsetEnd = star != nullptr ? star : word.nameEnd;
    word.letter = static_cast<char>(c == 'b' || c == 'B' ? 'B' : 'Q');
    word.start = word.nameEnd + 3;
    word.end = FindPair(word.start, '?', '=');
    if (word.end == nullptr)
        return Scan::NoneLater;
    word.after = word.end + 2;
    return Scan::Found;
}

bool EncodedWordScanner::Next(EncodedWordParts& word)
{
    for (const char* p = FindPair(next_, '=', '?'); p != nullptr; p = FindPair(p + 2, '=', '?')) {
        const Scan scan = ScanAt(p, word);
        if (scan == Scan::NoneLater)
            break;
        if (scan == Scan::Found) {
            next_ = word.after;
            return true;
        }
    }
    next_ = end_;
    return false;
}

bool EncodedWordScanner::WordHere(EncodedWordParts& word)
{
    if (end_ - next_ < 2 || next_[0] != '=' || next_[1] != '?' || ScanAt(next_, word) != Scan::Found)
        return false;
    next_ = word.after;
    return true;
}

const char* ParseEncodedWord(const char* text, std::string& charset, std::string& language, char& letter,
                             const char*& start, const char*& end)
{
    EncodedWordParts word;
    EncodedWordScanner scanner(text, text + std::strlen(text));
    if (!scanner.WordHere(word))
        return nullptr;
    charset.assign(word.nameStart, word.charsetEnd);
    language.assign(word.charsetEnd == word.nameEnd ? word.nameEnd : word.charsetEnd + 1, word.nameEnd);
    letter = word.letter;
    start = word.start;
    end = word.end;
    return word.after;
}

const char* DecodeEncodedWord(QLCharacterSetResolver* resolver, const char* text, bool lenient,
                              mbyte_string& output)
{
    EncodedWordParts word;
    EncodedWordScanner scanner(text, text + std::strlen(text));
    return scanner.WordHere(word) && DecodeWord(resolver, word, lenient, output) ? word.after : nullptr;
}

bool DecodeHeaderText(QLCharacterSetResolver* resolver, const char* text, const CS::CharacterSet* set,
                      bool lenient, mbyte_string& output)
{
    output.clear();
    const char* const end = text + std::strlen(text);
    const char* runStart = text;
    bool afterWord = false;
    EncodedWordScanner scanner(text, end);
    EncodedWordParts word;
    while (scanner.Next(word)) {
        mbyte_string decoded;
        // strict decoding fails on a word it cannot read, as on plain text
        if (!DecodeWord(resolver, word, lenient, decoded))
            return false;
        if (!(afterWord && OnlyBlanks(runStart, word.begin)) &&
            !ToUnicodeReceivedOrFallback(set, runStart, word.begin - runStart, lenient, output))
            return false;
        output += decoded;
        afterWord = true;
        runStart = word.after;
    }
    if (afterWord && OnlyBlanks(runStart, end))
        return true;
    return ToUnicodeReceivedOrFallback(set, runStart, end - runStart, lenient, output);
}

bool DecodeHeaderTextList(QLCharacterSetResolver* resolver, const std::vector<std::string>& texts, bool lenient,
                          std::vector<mbyte_string>& output)
{
    const CS::CharacterSet* set =
        resolver != nullptr ? resolver->GetCharacterSet() : QLCharacterSet::GetISO8859_1CharacterSet();
    for (const std::string& text : texts) {
        mbyte_string decoded;
        if (!DecodeHeaderText(resolver, text.c_str(), set, lenient, decoded))
            return false;
        output.push_back(decoded);
    }
    return true;
}

int ChooseEncodedWordEncoding(const char* bytes, std::size_t length)
{
    auto_buffer<char, 256> q;
    const std::size_t base64Length = (length + 2) / 3 * 4;
    return QuotedPrintableEncode(q, bytes, length, kQFlags, base64Length) == length ? ENCODED_WORD_Q
                                                                                      : ENCODED_WORD_B;
}

bool EncodeEncodedWordText(const char16_t* units, std::size_t count, int code, const CS::CharacterSet* set,
                           basic_buffer<char>& buffer)
{
    if (code != ENCODED_WORD_Q && code != ENCODED_WORD_B)
        return false;
    std::string bytes;
    if (set->FromUnicode(units, count, bytes) != count)
        return false;
    if (code == ENCODED_WORD_Q)
        QuotedPrintableEncode(buffer, bytes.data(), bytes.size(), kQFlags, static_cast<std::size_t>(-1));
    else
        Base64Encode(buffer, bytes.data(), bytes.size());
    return true;
}

void WriteEncodedWord(const CS::CharacterSet* set, int code, std::string& output, const char* text,
                      std::size_t length)
{
    output += "=?";
    output += set->GetName();
    output += code == ENCODED_WORD_Q ? "?Q?" : "?B?";
    output.append(text, length);
    output += "?=";
}

std::size_t CharacterUnits(const char16_t* units, std::size_t count, std::size_t index)
{
    if (index + 1 < count && units[index] >= 0xD800 && units[index] <= 0xDBFF && units[index + 1] >= 0xDC00 &&
        units[index + 1] <= 0xDFFF)
        return 2;
    return 1;
}

bool EncodeHeaderText(const char* bytes, std::size_t length, const CS::CharacterSet* set, std::string& output,
                      std::size_t column, std::size_t width, std::size_t lineLimit, HeaderTextForm form)
{
    output.clear();
    const int code = ChooseEncodedWordEncoding(bytes, length);

    bool encode = form == HeaderTextForm::EncodedWords || set != QLCharacterSet::GetUSASCIICharacterSet();
    const std::string text(bytes, length);
    // a control character (a line break among them) no header line may carry as it is
    if (!encode && (HoldsControl(text) || text.find('"') != std::string::npos))
        encode = true;
    if (!encode) {
        // text that would read back as something else (it holds what looks like an
        // encoded word) is encoded itself
        mbyte_string decoded, widened;
        DecodeHeaderText(nullptr, text.c_str(), QLCharacterSet::GetISO8859_1CharacterSet(), true, decoded);
        QLCharacterSet::GetUSASCII8bitCharacterSet()->ToUnicode(bytes, length, widened);
        encode = decoded != widened;
    }

    // Bytes the set cannot read, or cannot write again, are carried through unchanged under
    // its name.
    const CS::CharacterSet* codec = set;
    mbyte_string units;
    std::string again;
    if (set->ToUnicode(bytes, length, units) != length ||
        set->FromUnicode(units.data(), units.size(), again) != units.size()) {
        codec = QLCharacterSet::GetUSASCII8bitCharacterSet();
        units.clear();
        codec->ToUnicode(bytes, length, units);
        encode = true;
    }

    // plain text with a run too long for any line (RFC 5322 section 2.1.1) goes in encoded
    // words, which can be split
    const std::vector<std::size_t> starts = encode ? std::vector<std::size_t>() : PlainPieceStarts(units);
    if (!encode && !PlainPiecesFit(starts, units.size(), column, lineLimit))
        encode = true;

    HeaderLineWriter writer(output, set, codec, code, column, width, lineLimit);
    const std::size_t count = units.size();
    if (!encode) {
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : count;
            writer.WritePlain(units.data() + starts[i], end - starts[i]);
        }
        return true;
    }
    for (std::size_t i = 0; i < count;) {
        // leading blanks, a run of other units, and one following blank
        const std::size_t start = i;
        while (i < count && IsBlankUnit(units[i]))
            ++i;
        while (i < count && !IsBlankUnit(units[i]))
            ++i;
        if (i < count)
            ++i;
        writer.WriteEncoded(units.data() + start, i - start);
    }
    return true;
}

bool EncodeHeaderTextW(const char16_t* units, std::size_t count, std::string& output, std::size_t column,
                       std::size_t width, std::size_t lineLimit, HeaderTextForm form)
{
    std::string bytes;
    const CS::CharacterSet* set = QLCharacterSet::ConvertWithBestCharacterSet(units, count, bytes);
    return EncodeHeaderText(bytes.data(), bytes.size(), set, output, column, width, lineLimit, form);
}

bool EncodeHeaderTextList(const std::vector<mbyte_string>& texts, std::vector<std::string>& output)
{
    mbyte_string all;
    for (const mbyte_string& text : texts)
        all += text;
    std::string ignored;
    const CS::CharacterSet* set = QLCharacterSet::ConvertWithBestCharacterSet(all.data(), all.size(), ignored);
    for (const mbyte_string& text : texts) {
        std::string bytes, encoded;
        if (set->FromUnicode(text.data(), text.size(), bytes) != text.size())
            return false;
        EncodeHeaderText(bytes.data(), bytes.size(), set, encoded, 0, kHeaderLineWidth);
        output.push_back(encoded);
    }
    return true;
}

basic_buffer<char>* EncodeTextWithBestCharacterSet(const char16_t* units, std::size_t count, int transferCode,
                                                   int* chosenCode, std::string& charsetName)
{
    std::string bytes;
    const CS::CharacterSet* set = QLCharacterSet::ConvertWithBestCharacterSet(units, count, bytes);
    charsetName = set->GetName();
    return EncodeDataWithTransferEncoding(bytes.data(), bytes.size(), transferCode, chosenCode);
}

std::string UnfoldHeaderText(const std::string& raw)
{
    std::string text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size();) {
        if (raw[i] != '\r') {
            text += raw[i++];
            continue;
        }
        text += ' ';
        ++i;
        while (i < raw.size() && IsHeaderBlank(raw[i]))
            ++i;
    }
    return text;
}

bool DisplayNameNeedsQuotes(const std::string& name)
{
    // The name is read back unfolded, so a fold between encoded words counts as a blank. A
    // phrase of any other form is not safe bare, even where the grammar reads it whole: an
    // unclosed "(" is a comment to the end of the field, which takes in the entries after
    // it, and a ")" in the next one's name closes it.
    const std::string unfolded = UnfoldHeaderText(name);
    return !name.empty() && (unfolded.find('\0') != std::string::npos || !IsAtomPhrase(unfolded.c_str()));
}

std::string ExtendedValueAsHeaderText(const std::string& bytes, const std::string& charset)
{
    const bool named = !charset.empty() && *ScanToken(charset.c_str()) == '\0';
    auto_buffer<char> encoded;
    Base64Encode(encoded, bytes.data(), bytes.size());
    return "=?" + (named ? charset : std::string("us-ascii")) + "?B?" + std::string(encoded.Data(), encoded.Length()) +
           "?=";
}

std::string ParameterValueAsHeaderText(const QLJoinedParameter& parameter)
{
    return parameter.extended ? ExtendedValueAsHeaderText(parameter.value, parameter.charset) : parameter.value;
}

void QuoteDisplayName(const std::string& name, std::string& output)
{
    if (!DisplayNameNeedsQuotes(name)) {
        output += name;
        return;
    }
    // never folded: some readers end a quoted string at a line break and take what follows
    // it for addresses of its own
    output += '"';
    for (char c : UnfoldHeaderText(name)) {
        if (c == '"' || c == '\\')
            output += '\\';
        output += c;
    }
    output += '"';
}

bool IsValidFieldName(const char* name)
{
    if (name == nullptr || *name == '\0')
        return false;
    for (; *name != '\0'; ++name) {
        const unsigned char c = static_cast<unsigned char>(*name);
        if (c < 0x21 || c > 0x7E || c == ':')
            return false;
    }
    return true;
}

const char* FieldNameByCode(int code)
{
    if (code < 1 || code > static_cast<int>(sizeof kFieldNames / sizeof kFieldNames[0]))
        return nullptr;
    return kFieldNames[code - 1];
}

int ResolveMessageFieldName(const char16_t* name, int code, std::string& output)
{
    const int kInvalidArgument = -30;
    if (name == nullptr) {
        const char* known = FieldNameByCode(code);
        if (known == nullptr)
            return kInvalidArgument;
        output = known;
        return 0;
    }
    const std::size_t count = std::char_traits<char16_t>::length(name);
    std::string bytes;
    if (QLCharacterSet::GetUSASCIICharacterSet()->FromUnicode(name, count, bytes) != count ||
        !IsValidFieldName(bytes.c_str()))
        return kInvalidArgument;
    output = bytes;
    return 0;
}
