// FETCH responses (RFC 3501 section 7.4.2): flags, envelopes with their address lists, body
// structures with and without extension data, message data and body sections. The text is
// parsed into plain values first, each item counted as it is collected, then the record is
// built from them; a grammar error leaves the whole line unparsed. Message data stays in the
// response's text, never copied, but for a quoted string with escapes, which is kept
// unescaped.
#include "mail/transport/imap_response.h"
#include "mail/transport/imap_tokens.h"

#include "mail/api/quelto_results.h"
#include "mail/core/character_set.h"
#include "mail/core/header_encoding.h"
#include "mail/core/header_grammar.h"

#include <cstring>
#include <functional>
#include <memory>
#include <utility>

namespace {

// Body structures nest at most this deep: a deeper one is refused, not followed.
const int kMaxBodyDepth = 64;

// A string or NIL.
struct NString {
    // True for NIL, and then value is empty; ReadNString sets it false before it tries the string
    // forms.
    bool nil = true;
    std::string value;
};

struct Envelope {
    // Set only once an ENVELOPE item is read, so ParseFetch fills the record's envelope only for a
    // response that carried one.
    bool present = false;
    // These four are handed out as widened bytes, not decoded, unlike the display names in the
    // address lists.
    NString date, subject, inReplyTo, messageId;
    // From, Sender, Reply-To, To, Cc, Bcc: (name, route, mailbox, host) each
    std::vector<NString> lists[6];
};

using Parameters = std::vector<std::pair<std::string, std::string>>;

struct Body {
    // ParseBody and ParseSinglePart choose it: a '(' right after the opening one gives 0, text of
    // any subtype gives 3, only message/rfc822 gives 2, and everything else stays 1.
    int kind = 1;  // 0 multipart, 1 basic, 2 message/rfc822, 3 text
    std::string type, subtype;
    Parameters parameters;
    NString id, description, encoding;
    // size is read for every single part; lines is read only for kinds 3 and 2 and stays 0
    // otherwise.
    std::uint32_t size = 0, lines = 0;
    // message/rfc822 only: most parts have none, and a part costs what it holds
    std::unique_ptr<Envelope> envelope;
    // The enclosed message's own structure, parsed one nesting level deeper than this part.
    std::unique_ptr<Body> message;
    // Children of a multipart in the order the server sent them; each is counted through item_
    // when it is made.
    std::vector<std::unique_ptr<Body>> parts;
    // extension data
    NString md5, disposition, location;
    // Filled only when extension data is parsed, which happens only for BODYSTRUCTURE.
    Parameters dispositionParameters;
    // NIL entries are kept and counted here and dropped only when the record is built.
    std::vector<NString> languages;
};

// Message data: where its bytes lie in the text, or (a quoted string with escapes) the bytes
// unescaped.
struct Section {
    std::string name;
    // The number in '<n>' after the section's ']', or 0 when there is none.
    std::uint32_t origin = 0;
    // Offsets into the response text; when unescaped is set, length is the size of bytes instead.
    std::size_t start = 0, length = 0;
    // Stays true until ParseMessageData reads the item, so an item the response lacks is handed
    // out as a null pointer with length 0.
    bool nil = true;
    bool unescaped = false;
    // Holds data only when unescaped is set; otherwise it is cleared so the text stays the only
    // copy.
    std::string bytes;
};

struct FetchItems {
    // Set by any FLAGS item, even an empty '()'.
    bool hasFlags = false;
    // One bit per system flag in kNames order: \Answered 1, \Flagged 2, \Deleted 4, \Seen 8,
    // \Draft 16, \Recent 32.
    std::uint32_t flags = 0;
    std::vector<std::string> keywords;
    Envelope envelope;
    NString internalDate;
    // Both stay 0 when their item is absent.
    std::uint32_t uid = 0, size = 0;
    Section rfc822, header, text;
    std::vector<Section> sections;
    // Null unless BODY or BODYSTRUCTURE was read; a repeated item replaces the earlier tree.
    std::unique_ptr<Body> body, bodyStructure;
};

// A recursive-descent reader over one response text. pos_ advances as each rule matches, a rule
// returns false on a mismatch, and Fail records only the first reason. The parser owns nothing, so
// text_ and item_ must outlive it.
class FetchParser {
public:
    // `item` is told of each item before it is kept (keywords, addresses, body parts and
    // their parameters, dispositions and languages, sections), and may stop the parse by
    // throwing.
    FetchParser(const char* text, std::size_t length, const std::function<void()>& item)
        : text_(text), length_(length), item_(item)
    {
    }

    // The items from `position` (after "FETCH"); false, with the reason, on a grammar error.
    bool Parse(std::size_t position, FetchItems& items);
    // Null until a rule fails.
    const char* Error() const { return error_; }

private:
    // Keeps only the first reason, so an inner message survives the outer calls that wrap it. For
    // example, when the subtype's ReadString fails, '(media-subtype)' is recorded, and the later
    // Fail calls in ParseBody and Parse change nothing. It always returns false, so callers can
    // return its result directly.
    bool Fail(const char* error)
    {
        if (error_ == nullptr)
            error_ = error;
        return false;
    }
    // False at the end of the text, so every check stops there and never reads past length_.
    bool At(char c) const { return pos_ < length_ && text_[pos_] == c; }
    bool Expect(char c, const char* error)
    {
        if (!At(c))
            return Fail(error);
        ++pos_;
        return true;
    }
    // ParseImapNumber reports how many digits it consumed; zero means no number is here and leaves
    // pos_ where it was.
    bool ReadNumber(std::uint32_t& value)
    {
        const std::size_t digits = ParseImapNumber(text_ + pos_, length_ - pos_, value);
        pos_ += digits;
        return digits != 0;
    }
    // A quoted string, a literal or NIL.
    bool ReadNString(NString& value);
    // NIL counts as failure here; this is used where the grammar requires a real string.
    bool ReadString(std::string& value)
    {
        NString read;
        if (!ReadNString(read) || read.nil)
            return false;
        value = std::move(read.value);
        return true;
    }
    // Calls item_ before allocating, so a part is counted first and a throwing item_ stops the
    // parse before the tree grows.
    std::unique_ptr<Body> NewBody()
    {
        item_();
        return std::unique_ptr<Body>(new Body);
    }
    bool ParseFlags(FetchItems& items);
    bool ParseEnvelope(Envelope& envelope);
    bool ParseAddressList(std::vector<NString>& list);
    bool ParseBody(Body& body, bool extensions, int depth);
    bool ParseSinglePart(Body& body, bool extensions, int depth);
    bool ParseParameters(Parameters& parameters);
    bool ParseDispositionGroup(Body& body);
    bool SkipExtension(int depth);
    bool ParseSection(FetchItems& items);
    bool ParseMessageData(Section& section);

    const char* text_;
    std::size_t length_;
    // Held by reference: the function given to the constructor must live as long as the parser
    // does.
    const std::function<void()>& item_;
    std::size_t pos_ = 0;
    const char* error_ = nullptr;
};

// Tries a quoted string, then a literal, then NIL. Unlike ParseMessageData, it copies a literal's
// bytes into value. On failure pos_ is left unchanged and false is returned.
bool FetchParser::ReadNString(NString& value)
{
    const char* bytes = text_ + pos_;
    const std::size_t length = length_ - pos_;
    value.nil = false;
    if (const std::size_t quoted = ParseQuotedString(bytes, length, value.value)) {
        pos_ += quoted;
        return true;
    }
    std::uint32_t count;
    if (const std::size_t marker = ParseLiteralHeader(bytes, length, count)) {
        // The literal's bytes begin two bytes past what ParseLiteralHeader consumed, and count of
        // them are taken.
        value.value.assign(bytes + marker + 2, count);
        pos_ += marker + 2 + count;
        return true;
    }
    if (ParseNil(bytes, length)) {
        value.nil = true;
        value.value.clear();
        pos_ += 3;
        return true;
    }
    return false;
}

// Reads 'SP (' and then items separated by single spaces up to ')'. Each prefix includes its
// separator, so 'BODY[' and 'BODY ' are told apart by their fifth byte, and pos_ moves by exactly
// that prefix's length. An unknown item, or one whose reader fails, ends the parse.
bool FetchParser::Parse(std::size_t position, FetchItems& items)
{
    pos_ = position;
    if (!Expect(' ', "'(' expected in FETCH response") || !Expect('(', "'(' expected in FETCH response"))
        return false;
    for (;;) {
        const char* bytes = text_ + pos_;
        const std::size_t length = length_ - pos_;
        bool read = false;
        if (HasPrefixNoCase(bytes, length, "flags ")) {
            pos_ += 6;
            read = ParseFlags(items);
        } else if (HasPrefixNoCase(bytes, length, "envelope ")) {
            pos_ += 9;
            read = ParseEnvelope(items.envelope);
        } else if (HasPrefixNoCase(bytes, length, "internaldate ")) {
            pos_ += 13;
            // INTERNALDATE is accepted only as a quoted string, not as a literal or NIL.
            read = At('"') && ReadNString(items.internalDate);
        } else if (HasPrefixNoCase(bytes, length, "body ")) {
            pos_ += 5;
            // NewBody counts the root before ParseBody counts its children.
            items.body = NewBody();
            read = ParseBody(*items.body, false, 0);
        } else if (HasPrefixNoCase(bytes, length, "bodystructure ")) {
            pos_ += 14;
            items.bodyStructure = NewBody();
            read = ParseBody(*items.bodyStructure, true, 0);
        } else if (HasPrefixNoCase(bytes, length, "rfc822.size ")) {
            pos_ += 12;
            read = ReadNumber(items.size);
        } else if (HasPrefixNoCase(bytes, length, "uid ")) {
            pos_ += 4;
            read = ReadNumber(items.uid);
        } else if (HasPrefixNoCase(bytes, length, "body[")) {
            pos_ += 5;
            read = ParseSection(items);
        } else if (HasPrefixNoCase(bytes, length, "rfc822.header ")) {
            pos_ += 14;
            read = ParseMessageData(items.header);
        } else if (HasPrefixNoCase(bytes, length, "rfc822.text ")) {
            pos_ += 12;
            read = ParseMessageData(items.text);
        } else if (HasPrefixNoCase(bytes, length, "rfc822 ")) {
            pos_ += 7;
            read = ParseMessageData(items.rfc822);
        } else {
            return Fail("Cannot parse FETCH response");
        }
        if (!read)
            return Fail("Cannot parse FETCH response");
        if (At(')'))
            return pos_ + 1 == length_ || Fail("')' expected in FETCH response");
        if (!Expect(' ', "')' expected in FETCH response"))
            return false;
    }
}

// Each flag runs up to the next space or ')'. A system flag sets its bit, and any other word is
// counted and kept as a keyword. A repeated FLAGS item adds to the bits and keywords already read.
bool FetchParser::ParseFlags(FetchItems& items)
{
    if (!Expect('(', "Cannot parse flags list in FETCH response"))
        return false;
    static const char* const kNames[] = {"\\answered", "\\flagged", "\\deleted", "\\seen", "\\draft", "\\recent"};
    items.hasFlags = true;
    while (!At(')')) {
        std::size_t end = pos_;
        while (end < length_ && text_[end] != ' ' && text_[end] != ')')
            ++end;
        // Fails on reaching the end of the text before ')' and on an empty word, as with two
        // spaces in a row or '( )'.
        if (end == length_ || end == pos_)
            return Fail("Cannot parse flags list in FETCH response");
        const std::string flag(text_ + pos_, end - pos_);
        std::size_t bit = 0;
        // For example, '\Seen' matches kNames[3], which gives bit 3, so flags |= 8.
        while (bit < 6 && !IsWordNoCase(flag, kNames[bit]))
            ++bit;
        if (bit < 6) {
            items.flags |= 1u << bit;
        } else {
            item_();
            items.keywords.push_back(flag);
        }
        pos_ = end;
        if (At(' '))
            ++pos_;
    }
    ++pos_;
    return true;
}

// Reads the fields in RFC 3501 envelope order, each separated by one space: date, subject, the six
// address lists from From to Bcc, in-reply-to and message-id.
bool FetchParser::ParseEnvelope(Envelope& envelope)
{
    if (!Expect('(', "'(' symbol expected in envelope"))
        return false;
    envelope.present = true;
    if (!ReadNString(envelope.date) || !Expect(' ', "' ' symbol expected in envelope") ||
        !ReadNString(envelope.subject) || !Expect(' ', "' ' symbol expected in envelope"))
        return false;
    for (std::vector<NString>& list : envelope.lists)
        if (!ParseAddressList(list) || !Expect(' ', "' ' symbol expected in envelope"))
            return false;
    return ReadNString(envelope.inReplyTo) && Expect(' ', "' ' symbol expected in envelope") &&
           ReadNString(envelope.messageId) && Expect(')', "')' symbol expected after envelope");
}

// NIL and '()' both leave the list empty. Otherwise addresses follow back to back, each adding
// exactly four NStrings, so after a successful parse the size is a multiple of four and ParseFetch
// walks the list in steps of four.
bool FetchParser::ParseAddressList(std::vector<NString>& list)
{
    if (ParseNil(text_ + pos_, length_ - pos_)) {
        pos_ += 3;
        return true;
    }
    if (!Expect('(', "'(' symbol expected in address list"))
        return false;
    while (At('(')) {
        ++pos_;
        // Counted once per address, before its four fields are read.
        item_();
        for (int field = 0; field < 4; ++field) {
            NString value;
            if ((field > 0 && !Expect(' ', "' ' symbol expected in envelope")) || !ReadNString(value))
                return false;
            list.push_back(std::move(value));
        }
        if (!Expect(')', "')' symbol expected in address"))
            return false;
    }
    return Expect(')', "')' symbol expected in address list");
}

// Accepts NIL or a parenthesized run of name/value string pairs, and takes '()' as empty. Neither
// name nor value may be NIL, and each pair is counted before it is kept.
bool FetchParser::ParseParameters(Parameters& parameters)
{
    if (ParseNil(text_ + pos_, length_ - pos_)) {
        pos_ += 3;
        return true;
    }
    if (!Expect('(', "'(' symbol expected in body fields parameters"))
        return false;
    while (!At(')')) {
        std::string name, value;
        if (!ReadString(name) || !Expect(' ', "' ' symbol expected in body fields") || !ReadString(value))
            return Fail("Incorrect number of strings in body fields");
        item_();
        parameters.emplace_back(std::move(name), std::move(value));
        if (At(' '))
            ++pos_;
        else if (!At(')'))
            return Fail("')' symbol expected in body fields");
    }
    ++pos_;
    return true;
}

// A '(' right after the opening one marks a multipart: its children follow back to back with no
// separator, then a space and the subtype. Depth grows by one per nested part or enclosed message,
// and depth kMaxBodyDepth fails, so levels 0 to 63 are accepted.
bool FetchParser::ParseBody(Body& body, bool extensions, int depth)
{
    if (depth >= kMaxBodyDepth)
        return Fail("Body structure is nested too deeply");
    if (!Expect('(', "'(' symbol expected in body structure"))
        return false;
    if (At('(')) {
        body.kind = 0;
        while (At('(')) {
            body.parts.push_back(NewBody());
            if (!ParseBody(*body.parts.back(), extensions, depth + 1))
                return Fail("Cannot parse mulipart body structure");
        }
        if (!Expect(' ', "' ' symbol expected in body structure"))
            return false;
        body.type = "multipart";
        if (!ReadString(body.subtype))
            return Fail("Cannot parse mulipart body structure (subtype)");
        // Multipart extension data is the parameters, then the disposition group when another
        // space follows.
        if (extensions && At(' ')) {
            ++pos_;
            if (!ParseParameters(body.parameters))
                return Fail("Cannot parse body structure extension (content-type params)");
            if (At(' ') && !ParseDispositionGroup(body))
                return Fail("Cannot parse body structure common extension");
        }
    } else if (!ParseSinglePart(body, extensions, depth)) {
        return Fail("Cannot parse part body structure");
    }
    return Expect(')', "')' symbol expected after body structure");
}

// Reads type, subtype, parameters, id, description, encoding and size. Then come the line count
// for text, or envelope, body and lines for message/rfc822, and finally md5 and the disposition
// group when extensions are requested. The encoding may not be NIL.
bool FetchParser::ParseSinglePart(Body& body, bool extensions, int depth)
{
    if (!ReadString(body.type))
        return Fail("Cannot parse body structure (media-type)");
    if (!Expect(' ', "Cannot parse body structure (media-type)") || !ReadString(body.subtype))
        return Fail("Cannot parse body structure (media-subtype)");
    // Any subtype of text gives kind 3, while message gives kind 2 only with rfc822, so
    // message/partial stays basic.
    if (IsWordNoCase(body.type, "text"))
        body.kind = 3;
    else if (IsWordNoCase(body.type, "message") && IsWordNoCase(body.subtype, "rfc822"))
        body.kind = 2;
    if (!Expect(' ', "Cannot parse body structure (media-subtype)") || !ParseParameters(body.parameters) ||
        !Expect(' ', "' ' symbol expected in body fields after Content-Type parameters") ||
        !ReadNString(body.id) || !Expect(' ', "Cannot parse Content-ID in body fields") ||
        !ReadNString(body.description) || !Expect(' ', "Cannot parse desc in body fields") ||
        !ReadNString(body.encoding) || body.encoding.nil ||
        !Expect(' ', "Cannot parse transfer-encoding in body fields") || !ReadNumber(body.size))
        return Fail("Cannot parse body structure (body fields)");
    if (body.kind == 3 &&
        (!Expect(' ', "' ' symbol expected in body structure after media-type") || !ReadNumber(body.lines)))
        return Fail("Number of lines expected in text body");
    if (body.kind == 2) {
        // Allocated only for message/rfc822 parts.
        body.envelope.reset(new Envelope);
        if (!Expect(' ', "Cannot parse envelope for message/rfc822 part") || !ParseEnvelope(*body.envelope))
            return Fail("Cannot parse envelope for message/rfc822 part");
        body.message = NewBody();
        if (!Expect(' ', "Cannot parse body structure for message/rfc822 part") ||
            !ParseBody(*body.message, extensions, depth + 1))
            return Fail("Cannot parse body structure for message/rfc822 part");
        if (!Expect(' ', "' ' symbol expected in message/rfc822 part after body structure") ||
            !ReadNumber(body.lines))
            return Fail("Number of lines expected in message body structure");
    }
    // With extensions false, as for BODY, a trailing space is left in place and the ')' check in
    // ParseBody rejects it.
    if (extensions && At(' ')) {
        ++pos_;
        if (!ReadNString(body.md5))
            return Fail("Cannot parse body structure extension (Content-MD5)");
        if (At(' ') && !ParseDispositionGroup(body))
            return Fail("Cannot parse part body extensions");
    }
    return true;
}

// After the blank that precedes it: disposition, then language and location when present,
// then any further extension values (RFC 3501 "body-extension"), which are skipped.
bool FetchParser::ParseDispositionGroup(Body& body)
{
    // Skips the space the caller saw with At. Each later field is read only when a space follows
    // the one before it, so the group may end after the disposition, after the languages or after
    // the location.
    ++pos_;
    if (ParseNil(text_ + pos_, length_ - pos_)) {
        pos_ += 3;
    } else {
        if (!Expect('(', "'(' symbol expected in body structure extension after Content-MD5"))
            return false;
        // Counted once for the disposition, before its parameters are counted one by one.
        item_();
        body.disposition.nil = false;
        if (!ReadString(body.disposition.value))
            return Fail("Cannot parse body structure extension (content-disposition)");
        if (!Expect(' ', "Cannot parse body structure extension (content-disposition params)") ||
            !ParseParameters(body.dispositionParameters))
            return Fail("Cannot parse body structure extension (content-disposition params)");
        if (!Expect(')', "')' symbol expected in body structure extension after Content-Disposition"))
            return false;
    }
    if (!At(' '))
        return true;
    ++pos_;
    // Languages come either as a parenthesized list or as a single NString; each one, NIL
    // included, is counted and kept.
    if (At('(')) {
        ++pos_;
        while (!At(')')) {
            NString language;
            if (!ReadNString(language))
                return Fail("Cannot parse body structure extension (languages)");
            item_();
            body.languages.push_back(std::move(language));
            if (At(' '))
                ++pos_;
            else if (!At(')'))
                return Fail("' ' symbol expected in body structure extension after languange");
        }
        ++pos_;
    } else {
        NString language;
        if (!ReadNString(language))
            return Fail("Cannot parse language in body structure");
        item_();
        body.languages.push_back(std::move(language));
    }
    if (!At(' '))
        return true;
    ++pos_;
    if (!ReadNString(body.location))
        return Fail("Cannot parse body structure extension (Content-Location)");
    // Any further extension values are read and dropped.
    while (At(' ')) {
        ++pos_;
        if (!SkipExtension(0))
            return Fail("Cannot parse body structure extension (body-extensions)");
    }
    return true;
}

// Consumes one body-extension: a number, an NString, or a parenthesized list of at least one
// extension, separated by spaces. The depth starts at 0 for each top value, so an element inside
// 64 nested lists fails.
bool FetchParser::SkipExtension(int depth)
{
    if (depth >= kMaxBodyDepth)
        return false;
    std::uint32_t number;
    // The number is tried first, so a run of digits is taken as a number and not as a string.
    if (ReadNumber(number))
        return true;
    if (!At('(')) {
        NString value;
        return ReadNString(value);
    }
    ++pos_;
    for (;;) {
        if (!SkipExtension(depth + 1))
            return false;
        if (At(')')) {
            ++pos_;
            return true;
        }
        if (!Expect(' ', "Cannot parse body structure extension (body-extensions)"))
            return false;
    }
}

bool FetchParser::ParseSection(FetchItems& items)
{
    Section section;
    // searched in place: the rest of the text may hold a literal of many megabytes
    const void* close = std::memchr(text_ + pos_, ']', length_ - pos_);
    if (close == nullptr)
        return Fail("Cannot parse BODY[] attribute");
    const std::size_t nameLength = static_cast<const char*>(close) - (text_ + pos_);
    section.name.assign(text_ + pos_, nameLength);
    pos_ += nameLength + 1;
    if (At('<')) {
        ++pos_;
        if (!ReadNumber(section.origin))
            return Fail("Cannot parse origin in BODY[] attribute");
        if (!Expect('>', "'>' expected after BODY[] origin in FETCH response"))
            return false;
    }
    if (!Expect(' ', "' ' expected after BODY[] in FETCH response") || !ParseMessageData(section))
        return false;
    item_();
    items.sections.push_back(std::move(section));
    return true;
}

// Read in place: a literal's bytes, or a quoted string without escapes, stay where they are
// in the text; only a quoted string with escapes is kept as its unescaped bytes.
bool FetchParser::ParseMessageData(Section& section)
{
    const char* bytes = text_ + pos_;
    const std::size_t length = length_ - pos_;
    section.nil = false;
    std::uint32_t count;
    // For a literal, start is the offset of its first byte, two past the header that
    // ParseLiteralHeader consumed, and pos_ skips count bytes beyond that.
    if (const std::size_t marker = ParseLiteralHeader(bytes, length, count)) {
        section.start = pos_ + marker + 2;
        section.length = count;
        pos_ += marker + 2 + count;
        return true;
    }
    if (const std::size_t quoted = ParseQuotedString(bytes, length, section.bytes)) {
        // without escapes the value is the text between the quotes
        section.unescaped = section.bytes.size() + 2 != quoted;
        section.start = pos_ + 1;
        section.length = section.bytes.size();
        if (!section.unescaped)
            section.bytes.clear();
        pos_ += quoted;
        return true;
    }
    if (ParseNil(bytes, length)) {
        // NIL sets nil back to true and leaves start and length at 0.
        section.nil = true;
        pos_ += 3;
        return true;
    }
    return false;
}

// A header text as the records give it: RFC 2047 words decoded.
mbyte_string DecodedText(const std::string& bytes)
{
    mbyte_string text;
    // When DecodeHeaderText reports failure, the raw bytes are taken one char per unit instead, so
    // the value is never dropped.
    if (!DecodeHeaderText(nullptr, bytes.c_str(), QLCharacterSet::GetUSASCII8bitCharacterSet(), true, text))
        text.assign(bytes.begin(), bytes.end());
    return text;
}

// Bytes widened one for one, as a message's own address fields are read: what reads as an
// encoded word inside an address is part of it, and decoded it could name another mailbox
// or hold a line break.
mbyte_string WidenedBytes(const std::string& bytes)
{
    mbyte_string units;
    QLCharacterSet::GetUSASCII8bitCharacterSet()->ToUnicode(bytes.data(), bytes.size(), units);
    return units;
}

// Parameters as a part's own fields give them: a value in the pieces of RFC 2231 joined and
// decoded under its own name.
std::vector<std::pair<std::string, mbyte_string>> Decoded(const Parameters& parameters)
{
    std::vector<std::pair<std::string, mbyte_string>> decoded;
    for (const QLJoinedParameter& parameter : JoinExtendedParameters(parameters))
        decoded.emplace_back(parameter.name, DecodedText(ParameterValueAsHeaderText(parameter)));
    return decoded;
}

} // namespace

// Parses first, counting each item through Build(1), then builds the record from the plain values.
// A grammar error is logged and returns before record_ is touched. Message data read in place is
// pointed at inside text_ rather than copied.
void QLIMAPResponse::ParseFetch(std::size_t position, std::uint32_t number)
{
    FetchItems items;
    // The parser's item_ hook, called once for each counted keyword, address, part, parameter,
    // disposition, language and section.
    const std::function<void()> item = [this] { Build(1); };
    FetchParser parser(text_.Data(), text_.Length(), item);
    if (!parser.Parse(position, items)) {
        LogParseError("%s", parser.Error() != nullptr ? parser.Error() : "Cannot parse FETCH response");
        return;
    }
    // The factory keeps every value a server sends, so all it fails to make is for want of
    // room, which fails the command rather than let it report success without this message's
    // record (Made).
    QuelImapFetchData& fetch = record_.data.fetch;
    fetch.number = number;
    fetch.flags.flags = items.flags;
    KeepStringList(items.keywords, fetch.flags.keywords);

    // an address list: only the addresses with both mailbox and host (group markers are not)
    auto contacts = [&](const std::vector<NString>& list, unsigned int& handle) {
        std::vector<std::pair<mbyte_string, mbyte_string>> pairs;
        // Steps through (name, route, mailbox, host) groups: with 8 entries, i takes 0 and then 4.
        // Only the name is decoded; the address is mailbox '@' host, widened byte for byte.
        for (std::size_t i = 0; i + 3 < list.size(); i += 4)
            if (!list[i + 2].nil && !list[i + 3].nil)
                pairs.emplace_back(DecodedText(list[i].value),
                                   WidenedBytes(list[i + 2].value + "@" + list[i + 3].value));
        std::uint32_t made = 0;
        if (!pairs.empty())
            Made(factory_.MakeContactList(pairs, made));
        // made stays 0 when no address qualifies, so an empty or NIL list is kept as handle 0
        // without calling the factory.
        handle = KeepHandle(made);
    };
    auto text = [&](const NString& value) -> const QuelWChar* {
        return value.nil ? nullptr : KeepText(DecodedText(value.value));
    };
    // the caller decodes these with the library's header functions, as it needs them
    auto widenedBytes = [&](const NString& value) -> const QuelWChar* {
        return value.nil ? nullptr : KeepBytes(value.value);
    };
    auto envelope = [&](const Envelope& from, QuelImapEnvelope& to) {
        to.date = widenedBytes(from.date);
        to.subject = widenedBytes(from.subject);
        unsigned int* lists[] = {&to.from, &to.sender, &to.replyTo, &to.to, &to.cc, &to.bcc};
        for (int i = 0; i < 6; ++i)
            contacts(from.lists[i], *lists[i]);
        to.inReplyTo = widenedBytes(from.inReplyTo);
        to.messageId = widenedBytes(from.messageId);
    };
    if (items.envelope.present)
        envelope(items.envelope, fetch.envelope);
    // The date is kept as its raw bytes, without header decoding.
    if (!items.internalDate.nil)
        fetch.internalDate = KeepBytes(items.internalDate.value);
    fetch.uid = items.uid;
    fetch.size = items.size;
    // Gives a null pointer for an absent or NIL item. Escaped quoted data is copied into bytes_
    // and pointed at there; all other data points into text_ at the offset ParseMessageData
    // recorded.
    auto data = [&](const Section& section, const char*& bytes, unsigned int& length) {
        if (section.nil) {
            bytes = nullptr;
        } else if (section.unescaped) {
            bytes_.push_back(section.bytes);
            bytes = bytes_.back().data();
        } else {
            bytes = text_.Data() + section.start;
        }
        length = static_cast<unsigned int>(section.length);
    };
    data(items.rfc822, fetch.rfc822, fetch.rfc822Length);
    data(items.header, fetch.header, fetch.headerLength);
    data(items.text, fetch.text, fetch.textLength);
    // Each BODY[...] item becomes one entry, in the order the response gave them.
    for (const Section& section : items.sections) {
        QuelBodySectionData entry = {};
        entry.section = KeepBytes(section.name);
        entry.origin = section.origin;
        data(section, entry.data, entry.length);
        sections_.push_back(entry);
    }
    fetch.sectionCount = static_cast<unsigned int>(sections_.size());
    fetch.sections = sections_.empty() ? nullptr : sections_.data();

    std::function<const QuelBodyStructure*(const Body&, bool)> build;
    // Makes one node per Body and returns it, building children and enclosed messages by
    // recursion. With extensions false, as for BODY, disposition, languages, location and md5 stay
    // zero from the memset.
    build = [&](const Body& body, bool extensions) -> const QuelBodyStructure* {
        nodes_.emplace_back();
        QuelBodyStructure& node = nodes_.back();
        std::memset(&node, 0, sizeof node);
        node.kind = body.kind;
        std::uint32_t field = 0;
        // Type and subtype are joined and decoded as one content field; for example, 'text' and
        // 'plain' give 'text/plain'.
        Made(factory_.MakeContentField(DecodedText(body.type + "/" + body.subtype), Decoded(body.parameters), field));
        node.contentType = KeepHandle(field);
        if (body.kind == 0) {
            // the list of lists keeps this one where it is while the children add their own
            partLists_.emplace_back();
            std::vector<const QuelBodyStructure*>& parts = partLists_.back();
            for (const auto& part : body.parts)
                parts.push_back(build(*part, extensions));
            node.data.multipart.count = static_cast<unsigned int>(parts.size());
            node.data.multipart.parts = parts.data();
        } else {
            node.size = body.size;
            if (!body.id.nil) {
                std::string id;
                // When ParseAngleBracketId accepts the id, its output replaces the raw value;
                // otherwise the value is kept as sent.
                node.contentId = text(NString{false, ParseAngleBracketId(body.id.value.c_str(), id, true)
                                                         ? id
                                                         : body.id.value});
            }
            node.description = text(body.description);
            node.encoding = text(body.encoding);
            node.data.text.lines = body.lines;
            if (body.kind == 2) {
                envelope(*body.envelope, node.data.message.envelope);
                node.data.message.lines = body.lines;
                node.data.message.body = build(*body.message, extensions);
            }
        }
        if (extensions) {
            if (!body.disposition.nil) {
                std::uint32_t disposition = 0;
                Made(factory_.MakeContentField(DecodedText(body.disposition.value),
                                               Decoded(body.dispositionParameters), disposition));
                node.disposition = KeepHandle(disposition);
            }
            // NIL languages are dropped here, although the parser kept and counted them.
            std::vector<std::string> languages;
            for (const NString& language : body.languages)
                if (!language.nil)
                    languages.push_back(language.value);
            KeepStringList(languages, node.languages);
            // location and md5 are copied raw into bytes_ and handed out as C strings.
            auto bytes = [&](const NString& value) -> const char* {
                if (value.nil)
                    return nullptr;
                bytes_.push_back(value.value);
                return bytes_.back().c_str();
            };
            node.location = bytes(body.location);
            node.md5 = bytes(body.md5);
        }
        return &node;
    };
    // BODY is built without extension data and BODYSTRUCTURE with it, matching how each was
    // parsed.
    if (items.body != nullptr)
        fetch.body = build(*items.body, false);
    if (items.bodyStructure != nullptr)
        fetch.bodyStructure = build(*items.bodyStructure, true);
    // Set last, after every value has been kept.
    record_.kind = QUEL_IMAP_FETCH;
}
