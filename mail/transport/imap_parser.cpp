// The IMAP response parser (RFC 3501 sections 7 and 9): status lines and their response
// codes, continuation requests and the untagged data of every kind but FETCH. It works on
// the whole text of one response, literals included.
#include "mail/transport/imap_response.h"
#include "mail/transport/imap_tokens.h"

#include "mail/core/ascii.h"
#include "mail/core/imap_text.h"
#include "mail/api/quelto_results.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

const std::size_t kNotFound = static_cast<std::size_t>(-1);

// Calls `piece` (bytes, length) for each non-empty run of the bytes between blanks, in place.
template <class Piece>
void ForEachBlankPiece(const char* bytes, std::size_t length, Piece&& piece)
{
    for (std::size_t start = 0; start < length;) {
        const void* blank = std::memchr(bytes + start, ' ', length - start);
        const std::size_t end =
            blank != nullptr ? static_cast<std::size_t>(static_cast<const char*>(blank) - bytes) : length;
        if (end > start)
            piece(bytes + start, end - start);
        start = end + 1;
    }
}

// The flag names of each table, in bit order.
const char* const kFlagNames[] = {"\\answered", "\\flagged", "\\deleted", "\\seen", "\\draft", "\\*"};

const char* const kStatusWords[] = {"ok", "no", "bad", "preauth", "bye"};
const std::size_t kTaggedStatusWords = 3;

struct CodeName {
    const char* name;
    int code;
};

const CodeName kCodeNames[] = {
    {"alert", QUEL_IMAP_CODE_ALERT},
    {"badcharset", QUEL_IMAP_CODE_BADCHARSET},
    {"capability", QUEL_IMAP_CODE_CAPABILITY},
    {"parse", QUEL_IMAP_CODE_PARSE},
    {"permanentflags", QUEL_IMAP_CODE_PERMANENTFLAGS},
    {"read-only", QUEL_IMAP_CODE_READ_ONLY},
    {"read-write", QUEL_IMAP_CODE_READ_WRITE},
    {"trycreate", QUEL_IMAP_CODE_TRYCREATE},
    {"uidnext", QUEL_IMAP_CODE_UIDNEXT},
    {"uidvalidity", QUEL_IMAP_CODE_UIDVALIDITY},
    {"unseen", QUEL_IMAP_CODE_UNSEEN},
    {"appenduid", QUEL_IMAP_CODE_APPENDUID},
    {"copyuid", QUEL_IMAP_CODE_COPYUID},
};

int ParseResponseCodeName(const std::string& name)
{
    if (name.empty())
        return QUEL_IMAP_CODE_NONE;
    for (const CodeName& entry : kCodeNames)
        if (IsWordNoCase(name, entry.name))
            return entry.code;
    return QUEL_IMAP_CODE_UNKNOWN;
}

struct DataWord {
    const char* word;
    int kind;
};

// Untagged data recognised by the word after "* ", compared as a prefix, in this order.
const DataWord kUntaggedWords[] = {
    {"capability", QUEL_IMAP_CAPABILITY},
    {"list", QUEL_IMAP_LIST},
    {"lsub", QUEL_IMAP_LSUB},
    {"status", QUEL_IMAP_STATUS_ITEMS},
    {"search", QUEL_IMAP_SEARCH},
    {"flags", QUEL_IMAP_FLAGS},
};

// The words after "* " and a number.
const DataWord kNumberedWords[] = {
    {"exists", QUEL_IMAP_EXISTS},
    {"recent", QUEL_IMAP_RECENT},
    {"expunge", QUEL_IMAP_EXPUNGE},
    {"fetch", QUEL_IMAP_FETCH},
};

struct MailboxAttribute {
    const char* name;
    std::uint32_t bits;
    std::uint32_t mask;  // the bits the attribute replaces
};

const MailboxAttribute kMailboxAttributes[] = {
    {"\\noselect", QUEL_IMAP_MAILBOX_NOSELECT, 0x3},
    {"\\marked", QUEL_IMAP_MAILBOX_MARKED, 0x3},
    {"\\unmarked", QUEL_IMAP_MAILBOX_UNMARKED, 0x3},
    {"\\noinferiors", QUEL_IMAP_MAILBOX_NOINFERIORS, QUEL_IMAP_MAILBOX_NOINFERIORS},
    {"\\haschildren", QUEL_IMAP_MAILBOX_HASCHILDREN, QUEL_IMAP_MAILBOX_HASCHILDREN},
    {"\\hasnochildren", QUEL_IMAP_MAILBOX_HASNOCHILDREN, QUEL_IMAP_MAILBOX_HASNOCHILDREN},
};

const char* const kStatusItemNames[] = {"messages", "recent", "uidnext", "uidvalidity", "unseen"};

} // namespace

// ---- the literal markers the reader looks for

bool QLIMAPResponse::EndsWithLiteralMarker(const char* text, std::size_t length, std::uint64_t& count,
                                           std::size_t& markerStart)
{
    // Finds a trailing "{digits}" marker. For "A{12}" (length 5), start walks back from 4 past '2'
    // and '1' to 2. It stops at text[1] == '{', so count becomes 12 and markerStart becomes 1. An
    // empty digit run ("{}"), digits at the very start, or any character other than '{' before the
    // digits means there is no marker.
    if (length < 3 || text[length - 1] != '}')
        return false;
    std::size_t start = length - 1;
    while (start > 0 && IsDigit(text[start - 1]))
        --start;
    if (start == length - 1 || start == 0 || text[start - 1] != '{')
        return false;
    count = 0;
    for (std::size_t i = start; i < length - 1; ++i) {
        const std::uint64_t digit = static_cast<std::uint64_t>(text[i] - '0');
        // A digit run too long for 64 bits does not wrap. The count saturates at UINT64_MAX and
        // reading stops, so the caller sees a count it cannot satisfy rather than a small, wrong
        // one.
        if (count > (UINT64_MAX - digit) / 10) {
            count = UINT64_MAX;
            break;
        }
        count = count * 10 + digit;
    }
    // markerStart is the index of the '{', so text[0, markerStart) is the line before the literal.
    markerStart = start - 1;
    return true;
}

bool QLIMAPResponse::IsMessageDataLiteral(const char* text, std::size_t markerStart)
{
    static const char* const kItems[] = {"rfc822 ", "rfc822.header ", "rfc822.text "};
    // Only untagged lines ("* ...") qualify. The item name, with its trailing blank, must end
    // exactly where the '{' begins. For example, "* 3 FETCH (RFC822 {12}" matches "rfc822 "
    // whatever its case. A literal after any other item, such as a BODY section, is not counted
    // here.
    if (markerStart < 2 || text[0] != '*' || text[1] != ' ')
        return false;
    for (const char* item : kItems) {
        const std::size_t itemLength = std::strlen(item);
        // markerStart >= itemLength keeps the backward slice inside the text, so a short line
        // cannot read before text[0].
        if (markerStart >= itemLength && HasPrefixNoCase(text + markerStart - itemLength, itemLength, item))
            return true;
    }
    return false;
}

// ---- dispatch

void QLIMAPResponse::Parse(const char* tag)
{
    RefreshRawText();
    const char* text = text_.Data();
    const std::size_t length = text_.Length();
    if (length == 0)
        return;
    // The first byte selects the grammar: '*' for untagged data, '+' for a continuation request.
    // Anything else must be the tag of the command in progress.
    if (text[0] == '*') {
        ParseUntagged();
    } else if (text[0] == '+') {
        ParseContinuation();
    } else {
        const std::size_t tagLength = std::strlen(tag);
        // The tag matches only if the line is longer than the tag and has a blank right after it.
        // Letters are compared case-insensitively. With tag "a1", "A1 OK done" is tagged, but "a12
        // OK" and "a1" alone are not.
        bool tagged = length > tagLength && text[tagLength] == ' ';
        for (std::size_t i = 0; tagged && i < tagLength; ++i)
            tagged = AsciiLower(text[i]) == AsciiLower(tag[i]);
        if (tagged)
            ParseStatusLine(tagLength + 1, true);
        else
            LogParseError("Unexpected symbol after tag in line (ignored)");
    }
    // Every failed path returns without setting the kind. Here the payload is zeroed and the item
    // count reset, so a rejected line leaves nothing half-filled for the caller.
    if (record_.kind == QUEL_IMAP_UNPARSED) {
        std::memset(&record_.data, 0, sizeof record_.data);
        // what the parse collected is gone with it
        builtItems_ = 0;
    }
}

void QLIMAPResponse::ParseUntagged()
{
    const char* text = text_.Data();
    const std::size_t length = text_.Length();
    if (length < 2 || text[1] != ' ') {
        LogParseError("Unexpected symbol after tag in line (ignored)");
        return;
    }
    // Status words are tried before the data words, and all matching is by prefix. So any line
    // whose word starts with "ok", "no", "bad", "preauth" or "bye" is handed to ParseStatusLine.
    // That parser then requires a blank after the word.
    for (const char* word : kStatusWords) {
        if (HasPrefixNoCase(text + 2, length - 2, word)) {
            ParseStatusLine(2, false);
            return;
        }
    }
    for (const DataWord& entry : kUntaggedWords) {
        if (!HasPrefixNoCase(text + 2, length - 2, entry.word))
            continue;
        const std::size_t after = 2 + std::strlen(entry.word);
        switch (entry.kind) {
        case QUEL_IMAP_CAPABILITY:
            ParseCapability(after);
            break;
        case QUEL_IMAP_LIST:
        case QUEL_IMAP_LSUB:
            ParseList(after, entry.kind);
            break;
        case QUEL_IMAP_STATUS_ITEMS:
            ParseStatusItems(after);
            break;
        case QUEL_IMAP_SEARCH:
            ParseSearch(after);
            break;
        default:
            ParseFlags(after);
            break;
        }
        return;
    }
    // A line matching no word is read as "* <number> <word>", the form of EXISTS, RECENT, EXPUNGE
    // and FETCH.
    ParseNumbered(2);
}

void QLIMAPResponse::ParseNumbered(std::size_t position)
{
    const char* text = text_.Data();
    const std::size_t length = text_.Length();
    std::uint32_t number;
    const std::size_t digits = ParseImapNumber(text + position, length - position, number);
    position += digits;
    // The number must have at least one digit and be followed by a blank. For "* 23 EXISTS",
    // position moves from 2 to 4, and the word is read from 5.
    if (digits == 0 || position >= length || text[position] != ' ') {
        LogParseError("Unexpected symbol after number in line (ignored)");
        return;
    }
    ++position;
    // A word missing from kNumberedWords ends the parse with no record and no log, so Parse clears
    // the payload afterwards.
    for (const DataWord& entry : kNumberedWords) {
        if (!HasPrefixNoCase(text + position, length - position, entry.word))
            continue;
        if (entry.kind == QUEL_IMAP_FETCH)
            ParseFetch(position + std::strlen(entry.word), number);
        else
            MakeNumberRecord(entry.kind, number);
        return;
    }
}

// ---- status lines, continuation requests and response codes

void QLIMAPResponse::ParseStatusLine(std::size_t position, bool tagged)
{
    const char* text = text_.Data();
    const std::size_t length = text_.Length();
    // A tagged line accepts only OK, NO or BAD, the first three words. An untagged line also
    // accepts PREAUTH and BYE.
    const std::size_t words = tagged ? kTaggedStatusWords : sizeof kStatusWords / sizeof kStatusWords[0];
    std::size_t status = 0;
    while (status < words && !HasPrefixNoCase(text + position, length - position, kStatusWords[status]))
        ++status;
    if (status == words) {
        LogParseError("Unrecognized status response line (ignored)");
        return;
    }
    position += std::strlen(kStatusWords[status]);
    // The word must be followed by a blank, so a bare "* OK" is rejected, and so is a longer word
    // that merely starts with a status word.
    if (position >= length || text[position] != ' ') {
        LogParseError("Unexpected symbol after status response in line (ignored)");
        return;
    }
    ResponseCode code;
    if (!ParseResponseCode(position + 1, false, code))
        return;
    // The status is the index in kStatusWords, with the tagged bit added. For example, "a1 NO ..."
    // gives 1 | QUEL_IMAP_TAGGED.
    MakeStatusRecord(static_cast<unsigned int>(status) | (tagged ? QUEL_IMAP_TAGGED : 0u), code);
}

void QLIMAPResponse::ParseContinuation()
{
    const char* text = text_.Data();
    const std::size_t length = text_.Length();
    // Both "+" alone and "+ text" are accepted. The text starts at 1 or 2 respectively, so a bare
    // "+" gets an empty text. "+x" is refused.
    if (length > 1 && text[1] != ' ') {
        LogParseError("Unexpected symbol after tag in line (ignored)");
        return;
    }
    ResponseCode code;
    if (ParseResponseCode(length > 1 ? 2 : 1, true, code))
        MakeContinuationRecord(code);
}

bool QLIMAPResponse::ParseResponseCode(std::size_t position, bool continuation, ResponseCode& code)
{
    const std::string rest(text_.Data() + position, text_.Length() - position);
    std::size_t textStart = 0;
    // A code exists only if the rest opens with '['. The code ends at the first ']'. The inside
    // splits at its first blank into name and argument. For "[UIDNEXT 4392] Predicted", the name
    // is "UIDNEXT", the argument "4392" and the text "Predicted". With no bracket, the whole rest
    // is text and the name stays empty (CODE_NONE).
    const std::size_t close = rest.empty() || rest[0] != '[' ? std::string::npos : rest.find(']');
    if (close != std::string::npos) {
        const std::string inside = rest.substr(1, close - 1);
        const std::size_t blank = inside.find(' ');
        code.name = inside.substr(0, blank);
        if (blank != std::string::npos)
            code.argument = inside.substr(blank + 1);
        // One blank after ']' is skipped, and only one. "[ALERT]" at the very end gives an empty
        // text.
        textStart = close + 1 < rest.size() && rest[close + 1] == ' ' ? close + 2 : close + 1;
    }
    code.text = rest.substr(textStart);
    code.code = ParseResponseCodeName(code.name);
    return ParseResponseCodeData(continuation, code);
}

bool QLIMAPResponse::ParseResponseCodeData(bool continuation, ResponseCode& code)
{
    const std::string& argument = code.argument;
    const std::size_t digits = ParseImapNumber(argument.data(), argument.size(), code.number);
    // The range check depends on the code constants from UIDNEXT to COPYUID lying together. A
    // numbered code whose argument starts with a digit but yields no digits is treated as out of
    // range, as the log says, and the whole line fails.
    const bool numbered = code.code >= QUEL_IMAP_CODE_UIDNEXT && code.code <= QUEL_IMAP_CODE_COPYUID;
    if (numbered && digits == 0 && !argument.empty() && IsDigit(argument[0])) {
        LogParseError("Number out of range in response code");
        return false;
    }
    // PERMANENTFLAGS is read with the six-name table, so "\*" becomes a bit. Unknown flags become
    // a kept string list in handle1. An empty or malformed list fails the line.
    if (code.code == QUEL_IMAP_CODE_PERMANENTFLAGS) {
        FlagList flags;
        if (ParseFlagList(argument.data(), argument.size(), FlagTable::PermanentFlags, flags) == 0 ||
            KeepStringList(flags.keywords, code.handle1) != QUEL_OK) {
            LogParseError("Cannot parse flags list in status response");
            return false;
        }
        code.flags = flags.bits;
        return true;
    }
    // a continuation request carries only the numbers of UIDNEXT, UIDVALIDITY and UNSEEN
    if (continuation) {
        // The continuation path returns before the switch. No charset, capability or UID-set lists
        // are built for a continuation request, and any number parsed for a later code is cleared.
        if (code.code > QUEL_IMAP_CODE_UNSEEN)
            code.number = 0;
        return true;
    }
    switch (code.code) {
    case QUEL_IMAP_CODE_BADCHARSET: {
        // the list of character sets is optional (RFC 3501 section 7.1)
        if (argument.empty())
            return true;
        std::vector<std::string> names;
        const auto add = [&](const std::string& name) { names.push_back(name); };
        if (ParseParenthesisedList(argument.data(), argument.size(), add) == 0 ||
            KeepStringList(names, code.handle1) != QUEL_OK) {
            LogParseError("Cannot parse charset list in status response");
            return false;
        }
        return true;
    }
    case QUEL_IMAP_CODE_CAPABILITY:
        // The words are also kept in codeCapabilities_, so GetCodeCapabilities can return them as
        // strings after the record is made.
        codeCapabilities_ = SplitBlankList(argument.data(), argument.size());
        if (KeepStringList(codeCapabilities_, code.handle1) != QUEL_OK) {
            LogParseError("Cannot parse capabilities list in status response");
            return false;
        }
        return true;
    case QUEL_IMAP_CODE_APPENDUID:
    case QUEL_IMAP_CODE_COPYUID: {
        // RFC 4315: the UIDVALIDITY, then (COPYUID) the source UIDs, then the new UIDs
        if (digits == 0) {
            LogParseError("Cannot extract UIDValidity from UIDPLUS response");
            return false;
        }
        std::size_t position = digits;
        int result = QUEL_OK;
        if (code.code == QUEL_IMAP_CODE_COPYUID)
            result = ParseUidSet(argument, position, code.handle1);
        if (result == QUEL_OK)
            result = ParseUidSet(argument, position, code.handle2);
        // Only QUEL_ERR_UNEXPECTED from building a set takes the fallback below. Any other failure
        // fails the whole line.
        if (result != QUEL_ERR_UNEXPECTED)
            return result == QUEL_OK;
        // The server has stored or copied the messages: a failed command would be tried again
        // and store them twice. The code alone goes without its sets, as a code left unread,
        // with its argument as sent.
        PrintLog("No room for the UID sets of %s: the code is left unparsed", code.name.c_str());
        // As CODE_UNKNOWN, FillCodeBlock stores the code's raw argument text instead of the two
        // set handles. Handles already kept by KeepHandle are still released by the destructor.
        code.code = QUEL_IMAP_CODE_UNKNOWN;
        code.handle1 = code.handle2 = 0;
        return true;
    }
    default:
        return true;
    }
}

int QLIMAPResponse::ParseUidSet(const std::string& argument, std::size_t& position, std::uint32_t& handle)
{
    // Each set must be preceded by exactly one blank. The set then runs to the next blank or the
    // argument's end, and position is left there for the following set.
    if (position >= argument.size() || argument[position] != ' ') {
        LogParseError("Unexpected symbol before sequence set, %s", argument.c_str());
        return QUEL_ERR_INVALID_ARGUMENT;
    }
    ++position;
    std::size_t end = argument.find(' ', position);
    if (end == std::string::npos)
        end = argument.size();
    // The items are counted before the set is built: one more than the number of commas.
    // "304,319:320" counts as 2 toward the response limit, and Build throws if that limit is
    // passed.
    Build(1 + static_cast<std::size_t>(std::count(argument.begin() + static_cast<std::ptrdiff_t>(position),
                                                  argument.begin() + static_cast<std::ptrdiff_t>(end), ',')));
    const int result = factory_.MakeSequenceSetFromText(argument.data() + position, end - position, handle);
    // This factory call is not wrapped in Made, so QUEL_ERR_UNEXPECTED comes back as a value
    // rather than an exception. That is what lets APPENDUID and COPYUID fall back to an unknown
    // code.
    if (result == QUEL_ERR_UNEXPECTED)
        return result;
    if (result != QUEL_OK) {
        LogParseError("Cannot extract source sequence set");
        return result;
    }
    KeepHandle(handle);
    position = end;
    return QUEL_OK;
}

// ---- untagged data

void QLIMAPResponse::ParseCapability(std::size_t position)
{
    const char* text = text_.Data();
    const std::size_t length = text_.Length();
    if (position >= length || text[position] != ' ') {
        LogParseError("Unexpected symbol in CAPABILITY response");
        return;
    }
    // Everything after "CAPABILITY " is split at blanks. Repeated or trailing blanks produce no
    // empty words.
    MakeCapabilityRecord(SplitBlankList(text + position + 1, length - position - 1));
}

void QLIMAPResponse::ParseList(std::size_t position, int kind)
{
    const char* text = text_.Data();
    const std::size_t length = text_.Length();
    if (position >= length || text[position] != ' ') {
        LogParseError("Unexpected symbol in LIST response");
        return;
    }
    ++position;
    std::uint32_t attributes = 0;
    std::vector<std::string> others;
    const auto addAttribute = [&](const std::string& name) {
        for (const MailboxAttribute& entry : kMailboxAttributes) {
            if (IsWordNoCase(name, entry.name)) {
                // Each known attribute first clears its mask and then sets its bits. \Noselect,
                // \Marked and \Unmarked share mask 0x3, so a later one among them clears bits 0x3
                // set by an earlier one. Unknown attributes are kept as strings in the order they
                // appear.
                attributes = (attributes & ~entry.mask) | entry.bits;
                return;
            }
        }
        others.push_back(name);
    };
    const std::size_t listLength = ParseParenthesisedList(text + position, length - position, addAttribute);
    if (listLength == 0) {
        LogParseError("Cannot parse attributes list in LIST response");
        return;
    }
    position += listLength;
    if (position >= length || text[position] != ' ') {
        LogParseError("Unexpected symbol after attributes in LIST response");
        return;
    }
    ++position;
    // The delimiter is a quoted string of exactly one byte, stored as its unsigned value, or NIL,
    // stored as 0. NIL takes its three letters.
    int delimiter = 0;
    std::string quoted;
    const std::size_t quotedLength = ParseQuotedString(text + position, length - position, quoted);
    if (quotedLength != 0) {
        if (quoted.size() != 1) {
            LogParseError("Delimiter char has unexpected length in LIST response");
            return;
        }
        delimiter = static_cast<unsigned char>(quoted[0]);
        position += quotedLength;
    } else if (ParseNil(text + position, length - position)) {
        position += 3;
    } else {
        LogParseError("Cannot extract delimiter char from LIST response");
        return;
    }
    if (position >= length || text[position] != ' ') {
        LogParseError("Unexpected symbol after delimiter in LIST response");
        return;
    }
    mbyte_string mailbox;
    // The mailbox may be quoted, a literal or an atom. It must also decode fully from modified
    // UTF-7, or the line fails.
    if (ReadMailboxName(position + 1, mailbox) == 0) {
        LogParseError("Cannot extract mailbox name in LIST response");
        return;
    }
    MakeListRecord(kind, attributes, others, delimiter, mailbox);
}

void QLIMAPResponse::ParseStatusItems(std::size_t position)
{
    const char* text = text_.Data();
    const std::size_t length = text_.Length();
    if (position >= length || text[position] != ' ') {
        LogParseError("Unexpected symbol in STATUS response");
        return;
    }
    mbyte_string mailbox;
    const std::size_t nameLength = ReadMailboxName(position + 1, mailbox);
    if (nameLength == 0) {
        LogParseError("Cannot extract mailbox name in STATUS response");
        return;
    }
    position += 1 + nameLength;
    if (position >= length || text[position] != ' ') {
        LogParseError("Unexpected symbol in STATUS response");
        return;
    }
    ++position;
    const std::string list(text + position, length - position);
    if (list.size() <= 1) {
        LogParseError("Attributes list is too short in STATUS response: %s", list.c_str());
        return;
    }
    if (list[0] != '(') {
        LogParseError("'(' symbol expected in STATUS response: %s", list.c_str());
        return;
    }
    const std::size_t close = list.find(')');
    if (close == std::string::npos) {
        LogParseError("')' symbol expected in STATUS response: %s", list.c_str());
        return;
    }
    // Items the server did not report stay UINT32_MAX, which lets a caller tell them from a real
    // 0.
    std::uint32_t values[5] = {UINT32_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX};
    std::size_t i = 1;
    // For "(MESSAGES 231 UIDNEXT 44292)", the first pass reads name "MESSAGES", 3 digits, and end
    // 13 at a blank, so i becomes 14. The second pass ends exactly at the ')'. Only the first ')'
    // closes the list, and anything after it is ignored.
    while (i < close) {
        std::size_t nameEnd = list.find(' ', i);
        if (nameEnd == std::string::npos || nameEnd > close)
            nameEnd = close;
        const std::string name = list.substr(i, nameEnd - i);
        std::uint32_t number = 0;
        const std::size_t digits =
            nameEnd < close ? ParseImapNumber(list.data() + nameEnd + 1, close - nameEnd - 1, number) : 0;
        const std::size_t end = nameEnd + 1 + digits;
        // Each name needs a number followed by a blank or by the closing ')'. A name without a
        // value fails the whole line.
        if (digits == 0 || (end != close && list[end] != ' ')) {
            LogParseError("Unexpected symbol after number in STATUS response: \"%s\"", list.c_str());
            return;
        }
        std::size_t item = 0;
        while (item < 5 && !IsWordNoCase(name, kStatusItemNames[item]))
            ++item;
        // An unknown item name is logged but not fatal; its number is read and dropped.
        if (item < 5)
            values[item] = number;
        else
            LogParseError("Unknown attribute in STATUS response: %s", name.c_str());
        i = end == close ? close : end + 1;
    }
    MakeStatusItemsRecord(mailbox, values);
}

void QLIMAPResponse::ParseSearch(std::size_t position)
{
    const char* text = text_.Data();
    const std::size_t length = text_.Length();
    std::vector<std::uint32_t> numbers;
    // An empty "* SEARCH" still gives a record with an empty set. Each number must come after at
    // least one blank, and is counted against the item limit before it is stored.
    while (position < length) {
        if (text[position] != ' ') {
            LogParseError("Unexpected symbol in SEARCH response");
            return;
        }
        // Some servers end every SEARCH line with a blank, even one that lists nothing: a run
        // of blanks separates as one blank does, and blanks at the end are passed over.
        while (position < length && text[position] == ' ')
            ++position;
        if (position == length)
            break;
        std::uint32_t number;
        const std::size_t digits = ParseImapNumber(text + position, length - position, number);
        if (digits == 0) {
            LogParseError("Message number expected in SEARCH response");
            return;
        }
        Build(1);
        numbers.push_back(number);
        position += digits;
    }
    MakeSearchRecord(numbers);
}

void QLIMAPResponse::ParseFlags(std::size_t position)
{
    const char* text = text_.Data();
    const std::size_t length = text_.Length();
    if (position >= length || text[position] != ' ') {
        LogParseError("Unexpected symbol in FLAGS response");
        return;
    }
    FlagList flags;
    // FLAGS uses the five-name table, so "\*" here lands among the keywords.
    if (ParseFlagList(text + position + 1, length - position - 1, FlagTable::Flags, flags) == 0) {
        LogParseError("Cannot parse flags list in FLAGS response");
        return;
    }
    MakeFlagsRecord(flags);
}

// ---- lists and tokens

std::vector<std::string> QLIMAPResponse::SplitBlankList(const char* bytes, std::size_t length)
{
    std::vector<std::string> pieces;
    // Each kept piece counts as one item toward the response limit.
    ForEachBlankPiece(bytes, length, [&](const char* piece, std::size_t pieceLength) {
        Build(1);
        pieces.emplace_back(piece, pieceLength);
    });
    return pieces;
}

template <class Add>
std::size_t QLIMAPResponse::ParseParenthesisedList(const char* bytes, std::size_t length, Add&& add)
{
    // A list needs at least "(" plus one more byte. "()" is valid and gives no pieces. On failure
    // 0 is returned, which every caller treats as failure. The log says LIST whichever response is
    // being read.
    if (length <= 1 || bytes[0] != '(') {
        LogParseError("'(' symbol expected in LIST response: %.*s", static_cast<int>(length), bytes);
        return 0;
    }
    const void* close = std::memchr(bytes, ')', length);
    if (close == nullptr) {
        LogParseError("')' symbol expected in LIST response: %.*s", static_cast<int>(length), bytes);
        return 0;
    }
    // The first ')' closes the list, and inside is the byte count between the parentheses. For
    // "(\Noselect)", close is at 10, inside is 9 and the return is 11, both parentheses included.
    const std::size_t inside = static_cast<std::size_t>(static_cast<const char*>(close) - bytes) - 1;
    ForEachBlankPiece(bytes + 1, inside, [&](const char* piece, std::size_t pieceLength) {
        Build(1);
        add(std::string(piece, pieceLength));
    });
    return inside + 2;
}

std::size_t QLIMAPResponse::ParseFlagList(const char* bytes, std::size_t length, FlagTable table, FlagList& list)
{
    // \* is a flag of PERMANENTFLAGS only; FLAGS data keeps it as a keyword
    const std::size_t names = table == FlagTable::PermanentFlags ? 6 : 5;
    return ParseParenthesisedList(bytes, length, [&](const std::string& piece) {
        // A flag's bit is its index in kFlagNames: \Answered is 1, \Seen is 8, \* is 32. Names are
        // matched without case, and anything else is kept verbatim as a keyword.
        for (std::size_t bit = 0; bit < names; ++bit) {
            if (IsWordNoCase(piece, kFlagNames[bit])) {
                list.bits |= 1u << bit;
                return;
            }
        }
        list.keywords.push_back(piece);
    });
}

std::size_t QLIMAPResponse::ReadString(std::size_t position, std::string& value)
{
    const char* bytes = text_.Data() + position;
    const std::size_t length = text_.Length() - position;
    // Quoted strings are tried first, then literals, then a bare atom. The return is the number of
    // text bytes consumed, and 0 only when the atom is empty.
    if (const std::size_t quoted = ParseQuotedString(bytes, length, value))
        return quoted;
    std::uint32_t count;
    if (const std::size_t marker = ParseLiteralHeader(bytes, length, count)) {
        // The literal's data starts two bytes past its header, past the line break that ends the
        // header line, and takes exactly count bytes.
        value.assign(bytes + marker + 2, count);
        return marker + 2 + count;
    }
    std::size_t end = 0;
    while (end < length && bytes[end] != ' ' && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    value.assign(bytes, end);
    return end;
}

std::size_t QLIMAPResponse::ReadMailboxName(std::size_t position, mbyte_string& name)
{
    std::string bytes;
    const std::size_t consumed = ReadString(position, bytes);
    if (consumed == 0)
        return 0;
    name.clear();
    // A name that does not decode to its last byte is rejected as a whole, not cut short.
    if (DecodeModifiedUTF7(name, bytes.data(), bytes.size()) != bytes.size())
        return 0;
    return consumed;
}

void QLIMAPResponse::LogParseError(const char* format, ...)
{
    // Messages longer than the 511 bytes of the buffer are truncated by vsnprintf. The full
    // response text is then logged between markers, whatever its length.
    char message[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    PrintLog("%s", message);
    PrintLog("Response Start==========");
    PrintLog("%.*s", static_cast<int>(text_.Length()), text_.Data());
    PrintLog("Response End==========");
}
