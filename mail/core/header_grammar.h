// The RFC 822 header grammar with the MIME additions of RFC 2045: a hand-written scanner over
// zero-terminated 8-bit header values (unfolded). Every scanner takes a position and returns
// the position after what it recognised; the position it was given means nothing was.
// Scanners that collect text append to the caller's string and never clear it, and never
// allocate except for the strings they fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Orders names without regard to ASCII case.
struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// Parameter name -> value, names without regard to case; a later parameter of the same
// name replaces the earlier value.
using QLParameterMap = std::map<std::string, std::string, NoCaseLess>;

bool IsHeaderBlank(char c);
// The 13 specials of RFC 822.
bool IsRfc822Special(char c);
// The 15 tspecials of RFC 2045.
bool IsMimeTSpecial(char c);

// ---- primitives

const char* SkipBlanks(const char* p);
// Appends the blanks it passes.
const char* SkipBlanks(const char* p, std::string& blanks);
// Past any mix of blanks and comments. Comments nest to any depth (counted, not recursed);
// "\" quotes the next character; an unterminated comment runs to the end of the text.
const char* SkipCFWS(const char* p);
// Past leading blanks (appended unless collectBlanks is false) and one comment, appending
// the comment's inner text: nested parentheses kept, the outer ones and backslashes left
// out. Without a comment after the blanks, nothing is recognised.
const char* ParseComment(const char* p, std::string& text, bool collectBlanks);
// ParseComment while a comment follows.
const char* CollectComments(const char* p, std::string& text, bool collectBlanks);
// Characters up to a special, a blank or a control character. With allowDots a full stop
// is taken when the character before it in the run was not one; with allowBackslash "\"
// takes the next character literally (appended without the backslash); with skipCFWS
// blanks and comments are skipped before and after the run.
const char* ParseAtomRun(const char* p, std::string& text, bool allowDots, bool skipCFWS, bool allowBackslash);
// After blanks and comments, a double-quoted string with "\" quoting; appends its contents
// without the quotes and backslashes and returns the position after it and after any
// following blanks and comments. An unterminated string is not recognised.
const char* ParseQuotedString(const char* p, std::string& text);
// A quoted string (its contents appended), or else a run of characters that are neither
// specials nor blanks, "\" quoting, appended unchanged.
const char* ParseWord(const char* p, std::string& text);
// Words, full stops between them (appended as "."), and the comments and blanks between
// them (appended), as long as anything is recognised.
const char* ParsePhrase(const char* p, std::string& text);
const char* SkipPhrase(const char* p);
// Past characters that are neither tspecials, blanks nor control characters.
const char* ScanToken(const char* p);
// Exactly `count` decimal digits (stops after them even if more follow); fewer is not
// recognised.
const char* ParseDigits(const char* p, int count, int& value);
// A run of decimal digits within `length` bytes; the value wraps modulo 2^32. Without a
// digit the value is 0 and the start is returned.
const char* ParseDecimalDigits(const char* bytes, std::size_t length, std::uint32_t* value);

// ---- addresses

// A domain literal "[...]" with "\" quoting (appended as written, brackets included; an
// unterminated one is not recognised), else a dotted atom run.
const char* ParseDomain(const char* p, std::string& domain);
// Blanks and comments (collected into `comments`), the local part (a quoted string, kept as
// written with its quotes and escapes, or atoms and full stops, these anywhere, as some
// carriers hand addresses out), and when "@" and a domain
// follow, "@", the domain and the blanks and comments after it. Without "@" and a domain the local part is
// still appended to `address`, but the position returned is the one after the leading
// blanks and comments: the local part is not consumed.
const char* ParseAddrSpec(const char* p, std::string& address, std::string& comments);
// RFC 5322 dot-atom-text: atoms of atext joined by single full stops; p when there is none.
const char* ScanDotAtomText(const char* p);
// Atoms of atext with full stops anywhere among them, doubled or at either end (the unquoted
// local parts some mobile carriers hand out, which ParseAddrSpec reads); p when there is no
// atom.
const char* ScanDottedAtoms(const char* p);
// The whole text is an RFC 5322 addr-spec written without comments, folding or obsolete
// forms: a local part (a dot-atom, or a quoted string of printable text and blanks), and
// "@" with a domain (a dot-atom, or a domain literal of dtext) or nothing (a bare local
// part). `local` gets the local part's contents (a quoted one without its quotes and
// escapes), `domain` the domain as written, empty without one.
bool ParseStrictAddrSpec(const char* text, std::string& local, bool& quoted, std::string& domain);
// ParseStrictAddrSpec accepts it (a bare local part counts).
bool IsValidAddrSpec(const char* text);
// The longest address mail can go to: RFC 5321 section 4.5.3.1.3 bounds a path, the address
// between "<" and ">", to 256 octets.
const std::size_t kMaxMailAddressLength = 254;
// ParseStrictAddrSpec accepts it with a domain, within kMaxMailAddressLength: an address mail
// can go to.
bool IsValidMailAddress(const char* text);
// Atoms of RFC 5322 atext joined by single spaces, and nothing else: the one form of a
// phrase that every reader takes as the text it is, adding nothing to it.
bool IsAtomPhrase(const char* text);
// An RFC 5322 msg-id between its angle brackets: a dot-atom, "@", and a dot-atom or a domain
// literal of dtext.
bool IsValidMessageId(const char* text);
// A multipart boundary of RFC 2046 section 5.1.1: 1 to 70 of its characters, not ending in a
// space.
bool IsValidBoundary(const std::string& boundary);
// After blanks and comments, "<", a bare address, ">", then blanks and comments.
const char* ParseAngleAddr(const char* p, std::string& address);

// The address scanners append to two parallel lists: the display texts as written (still in
// header encoding; quoted strings without their quotes) and the bare addresses. The entries
// of a received field that can be no address go to a third list, as written.
struct QLAddressLists {
    std::vector<std::string> names;
    std::vector<std::string> addresses;
    std::vector<std::string> leftOut;
};

// Comments and a phrase as the display name, then an angle address; without one, from the
// start again, a bare address whose comments become the display name. An address is
// appended whenever its text is not empty (a bare local part without "@" counts, though it
// is not consumed), with the name stripped of trailing blanks (but for those of a quoted
// string that ends it, which are the name's own).
const char* ReadMailbox(const char* p, QLAddressLists& lists);
// Mailboxes separated by "," or ";"; empty entries are passed over.
const char* ReadMailboxList(const char* p, QLAddressLists& lists);
// A phrase, ":", a mailbox list (possibly empty, separated by ","), ";". The group's name
// is dropped and its members are appended; without the ":" or the ";" nothing is.
const char* ParseGroup(const char* p, QLAddressLists& lists);
// Groups and mailboxes separated by ",".
const char* ParseAddressList(const char* p, QLAddressLists& lists);
// Parse with the matching scanner; true only when it stopped at the end of the text (the
// lists may hold entries also when false).
bool IsMailbox(const char* text, QLAddressLists& lists);
bool IsMailboxList(const char* text, QLAddressLists& lists);
bool IsAddressList(const char* text, QLAddressLists& lists);
// Reads the whole of a received message's address field (From, To, CC, BCC, Reply-To) so
// that an entry the grammar cannot take costs only itself. Such an entry, up to the "," or
// ";" that ends it, is kept as written: when it ends in its one angle address and that holds
// no control character, as that address with the text before it as its display text
// (whatever that holds), else as an address as it stands with no display text; one that
// holds a control character other than a tab and no such address is left out of the entries
// and put, as written, among the left-out ones. Entries are separated by ";" as by ","; groups
// are read in any field, the next entry beginning after a group's ";", and one whose ";" is
// missing at the end of the text ends there; a group among a group's members is read as one,
// however deep they nest, without a call for each. The field is read in time that follows its
// length, however many of its entries reach one domain literal left open or closed far on.
void ReadAddressField(const char* text, QLAddressLists& lists);

// ---- field values

// The fields of an RFC 822 date-time as written, and the zone's offset east of UTC.
struct QLDateTimeFields {
    int year;         // full year
    int month;        // 0-11
    int day;          // as written
    int hour;
    int minute;
    int second;       // 0 when the seconds are left out
    int zoneMinutes;  // "+0530" is 330, "-0330" is -210; 0 for an unknown zone name
};

// [day-name ","] day month year hh ":" mm [":" ss] zone. Two-digit years of 50 and more
// are 19xx, the others 20xx; three-digit years add 1900. The zone is "+" or "-" and four
// digits (hours and minutes), a name of the table (UT, GMT, EST ... PDT, compared on the
// name's own length), or any other run of letters (offset 0); a date without one fails.
bool ParseDateTimeFields(const char* text, QLDateTimeFields& fields);
// Seconds since 1970-01-01 00:00 UTC of the written time in its zone.
std::int64_t DateTimeToUtcSeconds(const QLDateTimeFields& fields);
// The instant in local time, with the offset and daylight flag in force at that instant.
bool UtcSecondsToLocalTime(std::int64_t seconds, std::tm& local);
// A date-time converted into local time.
bool ParseDateTime(const char* text, std::tm& local);
// The date-time of a Received field (RFC 5322 section 3.6.7): after its last ";" outside
// comments and quoted strings, a ";" with nothing but blanks, comments and further ";" after
// it passed over; the tokens before it are not read. A comment or quoted string left open to
// the end of the field may hold the ";": when no date follows the ";" found outside, the last
// ";" after the opening, the field read there as plain text. One pass; false when neither
// gives a date.
bool ParseReceivedDate(const char* text, std::tm& local);
// After blanks and comments, the text between "<" and the next ">". With bracketsOptional
// a missing "<" takes the id from its first character and a missing ">" to the end.
bool ParseAngleBracketId(const char* text, std::string& id, bool bracketsOptional);
// One digit, ".", one digit, with blanks and comments around each.
bool ParseMimeVersion(const char* text, int& major, int& minor);
// After blanks and comments, a non-empty token.
bool ParseTokenValue(const char* text, std::string& value);
// The text up to the end of the token after its first "/" is the type; then the value may
// end or go on with ";" and parameters. A parameter list that does not parse is logged and
// still gives true, keeping the parameters read before the fault.
bool ParseContentTypeValue(const char* text, std::string& type, QLParameterMap& parameters);
// The same with a plain token in place of type "/" subtype (Content-Disposition).
bool ParseValueWithParameters(const char* text, std::string& value, QLParameterMap& parameters);
// name "=" (quoted string | token), separated by ";". A name is everything up to the next
// "=" but the blanks before it; blanks and comments after the "=" are skipped. A trailing ";"
// is allowed.
bool ParseParameterList(const char* text, QLParameterMap& parameters);
// A parameter as a reader takes it: a value given in the form of RFC 2231 (name "*" with a
// charset'language' prefix and percent escapes, or pieces name "*0", name "*1"... of which
// those whose name ends in "*" are escaped, the first of them with the prefix) joined into one
// parameter of the name before the "*", its bytes taken as they are.
struct QLJoinedParameter {
    std::string name;
    std::string value;
    bool extended = false;  // given in the form of RFC 2231
    std::string charset;    // the prefix's charset; empty without one
};
// The parameters in their order, each name's extended form (the whole value, else its pieces
// from 0 up to the first one missing) joined in the place of that name's first parameter and
// standing for every other parameter of the name (a plain value, pieces out of reach); names
// compared without regard to case. Time in proportion to n log n.
std::vector<QLJoinedParameter>
JoinExtendedParameters(const std::vector<std::pair<std::string, std::string>>& parameters);
// The joined value of the parameter `name` in the form of RFC 2231, and when asked the
// charset its prefix declares; false when the name has no such form.
bool GetExtendedParameter(const QLParameterMap& parameters, const std::string& name, std::string& value,
                          std::string* charset = nullptr);
