#include "mail/core/header_grammar.h"

#include "mail/core/ascii.h"
#include "mail/core/debug_log.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

const char* const kDayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct ZoneName {
    const char* name;
    int hours;
};
const ZoneName kZoneNames[] = {{"UT", 0},   {"GMT", 0},  {"EST", -5}, {"EDT", -4}, {"CST", -6},
                               {"CDT", -5}, {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7}};

bool IsAtext(char c)
{
    return IsLetter(c) || IsDigit(c) || (c != '\0' && std::strchr("!#$%&'*+-/=?^_`{|}~", c) != nullptr);
}

// Printable US-ASCII, space or tab.
bool IsTextOrBlank(char c)
{
    return (c >= 0x20 && c <= 0x7E) || c == '\t';
}

// p is at an opening quote: a quoted string of printable text and blanks, "\" quoting one
// of them, with nothing folded or commented. Appends the contents without quotes and escapes;
// p when there is no such string.
const char* ScanStrictQuotedString(const char* p, std::string& contents)
{
    std::string text;
    for (const char* q = p + 1;; ++q) {
        char c = *q;
        if (c == '"') {
            contents += text;
            return q + 1;
        }
        if (c == '\\')
            c = *++q;
        if (!IsTextOrBlank(c))
            return p;
        text += c;
    }
}

// p is at "[": "[" dtext... "]" (RFC 5322 section 3.4.1, without folding or quoting); p when
// there is none.
const char* ScanDomainLiteral(const char* p)
{
    const char* q = p + 1;
    while ((*q >= 33 && *q <= 90) || (*q >= 94 && *q <= 126))
        ++q;
    return *q == ']' ? q + 1 : p;
}

// A dot-atom, or a domain literal of dtext; p when there is neither.
const char* ScanStrictDomain(const char* p)
{
    return *p == '[' ? ScanDomainLiteral(p) : ScanDotAtomText(p);
}

// Index of the three-letter name at p, or -1.
int MatchName3(const char* p, const char* const* names, int count)
{
    for (int i = 0; i < count; ++i)
        if (StartsWithNoCase(p, names[i]))
            return i;
    return -1;
}

// p is at "(". Depth is counted, so nesting costs no stack. Appends the inner text when
// asked; returns after the closing ")" or at the end of the text.
const char* ScanComment(const char* p, std::string* text)
{
    std::size_t depth = 0;
    while (*p != '\0') {
        const char c = *p++;
        if (c == '\\') {
            if (*p == '\0')
                break;
            if (text != nullptr)
                *text += *p;
            ++p;
            continue;
        }
        if (c == '(') {
            if (depth++ > 0 && text != nullptr)
                *text += c;
            continue;
        }
        if (c == ')') {
            if (--depth == 0)
                return p;
            if (text != nullptr)
                *text += c;
            continue;
        }
        if (text != nullptr)
            *text += c;
    }
    return p;
}

// p is at the opening quote; appends the contents without quotes and backslashes and
// returns after the closing quote, or p when the string is unterminated.
const char* ScanQuotedString(const char* p, std::string& text)
{
    std::string contents;
    const char* q = p + 1;
    while (*q != '\0' && *q != '"') {
        if (*q == '\\') {
            if (q[1] == '\0')
                return p;
            ++q;
        }
        contents += *q++;
    }
    if (*q != '"')
        return p;
    text += contents;
    return q + 1;
}

bool EndsWord(char c)
{
    return c == '\0' || IsHeaderBlank(c) || IsRfc822Special(c) || IsAsciiControl(c);
}

// Past blanks and comments around an address, collecting the comments' text; the texts
// of successive comments are joined with a space.
const char* SkipAndCollectComments(const char* p, std::string& comments)
{
    const char* q = SkipBlanks(p);
    while (*q == '(') {
        if (!comments.empty() && comments.back() != ' ')
            comments += ' ';
        q = SkipBlanks(ScanComment(q, &comments));
    }
    return q;
}

void TrimTrailingBlanks(std::string& text)
{
    while (!text.empty() && IsHeaderBlank(text.back()))
        text.pop_back();
}

bool AtEnd(const char* p)
{
    return *SkipCFWS(p) == '\0';
}

const char* ReadGroup(const char* p, QLAddressLists& lists);

// How far the lists went, for a reading that gives up to take back what it added.
struct ListsMark {
    std::size_t entries;
    std::size_t leftOut;
};

ListsMark Mark(const QLAddressLists& lists)
{
    return ListsMark{lists.addresses.size(), lists.leftOut.size()};
}

void TakeBack(QLAddressLists& lists, const ListsMark& mark)
{
    lists.names.resize(mark.entries);
    lists.addresses.resize(mark.entries);
    lists.leftOut.resize(mark.leftOut);
}

// A mailbox, or when groups are allowed a group or a mailbox.
const char* ReadListElement(const char* p, QLAddressLists& lists, bool allowGroups)
{
    if (allowGroups) {
        const char* q = ReadGroup(p, lists);
        if (q != p)
            return q;
    }
    return ReadMailbox(p, lists);
}

bool EndsEntry(char c)
{
    return c == '\0' || c == ',' || c == ';';
}

// p is just after the "[" of a domain literal: its closing "]" ("\" quoting), or the end of the
// text when it has none.
const char* LiteralClose(const char* p)
{
    while (*p != '\0' && *p != ']') {
        if (*p == '\\' && p[1] != '\0')
            ++p;
        ++p;
    }
    return p;
}

// One character of a comment's text: the change it makes to the depth of nesting; "\" quotes
// the character after it.
int DepthStep(char c, bool& quoted)
{
    if (quoted) {
        quoted = false;
        return 0;
    }
    if (c == '\\') {
        quoted = true;
        return 0;
    }
    return c == '(' ? 1 : c == ')' ? -1 : 0;
}

// The depth of nesting of comments through a whole text, kept a block at a time, so that a
// comment's end is found in steps bounded by the block's length however far off it lies. A
// comment that opens at "(" closes at the first ")" after it that takes the depth below its
// depth there; and from any "(" on, "\" quotes the same characters as from the start of the
// text, so one depth serves every comment.
class CommentDepths {
public:
    explicit CommentDepths(const char* text);
    // `open` is at "(": after the ")" that closes its comment, or the end of the text.
    const char* CommentEnd(const char* open) const;

private:
    static constexpr std::size_t kBlock = 256;
    struct Block {
        std::ptrdiff_t depthBefore;  // the depth before its first character
        std::ptrdiff_t lowest;       // the lowest depth after any of its characters
        std::size_t nextLower;       // the first later block that goes lower, or the count
        bool quotedFirst;            // a "\" before it quotes its first character
    };

    const char* text_;
    std::size_t length_;
    std::vector<Block> blocks_;
};

CommentDepths::CommentDepths(const char* text) : text_(text), length_(std::strlen(text))
{
    blocks_.resize((length_ + kBlock - 1) / kBlock);
    std::ptrdiff_t depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        Block& block = blocks_[i];
        block.depthBefore = depth;
        block.quotedFirst = quoted;
        block.lowest = depth + 1;
        for (std::size_t x = i * kBlock; x < length_ && x < (i + 1) * kBlock; ++x) {
            depth += DepthStep(text[x], quoted);
            block.lowest = std::min(block.lowest, depth);
        }
    }
    for (std::size_t i = blocks_.size(); i-- > 0;) {
        std::size_t next = i + 1;
        while (next < blocks_.size() && blocks_[next].lowest >= blocks_[i].lowest)
            next = blocks_[next].nextLower;
        blocks_[i].nextLower = next;
    }
}

const char* CommentDepths::CommentEnd(const char* open) const
{
    const std::size_t at = static_cast<std::size_t>(open - text_);
    std::size_t index = at / kBlock;
    std::ptrdiff_t depth = blocks_[index].depthBefore;
    bool quoted = blocks_[index].quotedFirst;
    for (std::size_t x = index * kBlock; x <= at; ++x)
        depth += DepthStep(text_[x], quoted);
    const std::ptrdiff_t closed = depth - 1;
    // on through the rest of its block; past every later block that never goes as low (each
    // block passed over by a jump goes no lower than the one jumped from, and each jump goes
    // lower, so there are at most about as many as the block has characters); then through the
    // block where it closes, if any
    std::size_t x = at + 1;
    for (;;) {
        for (; x < length_ && x < (index + 1) * kBlock; ++x)
            if ((depth += DepthStep(text_[x], quoted)) == closed)
                return text_ + x + 1;
        index = index + 1;
        while (index < blocks_.size() && blocks_[index].lowest > closed)
            index = blocks_[index].nextLower;
        if (index >= blocks_.size())
            return text_ + length_;
        x = index * kBlock;
        depth = blocks_[index].depthBefore;
        quoted = blocks_[index].quotedFirst;
    }
}

// What the reading of one received field keeps of its text, so that no entry reads out again
// what an earlier one read beyond its own end (see ReadFieldEntry).
class FieldScan {
public:
    explicit FieldScan(const char* text) : text_(text) {}
    // As LiteralClose. A literal that starts within the one read last ends where that one does:
    // both scans meet at the later start, which follows a "[" and so is no quoted half of a "\"
    // pair, and go on alike from there.
    const char* LiteralClose(const char* p);
    // Past the blanks and comments after the "]" at `close`.
    const char* AfterLiteral(const char* close);
    // Past the ">" at AfterLiteral(close) and the blanks and comments after it.
    const char* AfterAngle(const char* close);

private:
    // As SkipCFWS, with each comment's end looked up.
    const char* SkipCFWS(const char* p);

    const char* text_;
    const char* literalStart_ = nullptr;  // the last literal scanned
    const char* literalClose_ = nullptr;
    const char* tailClose_ = nullptr;  // the "]" whose tail is known
    const char* afterLiteral_ = nullptr;
    const char* afterAngle_ = nullptr;  // null until asked
    std::unique_ptr<CommentDepths> depths_;
};

const char* FieldScan::LiteralClose(const char* p)
{
    if (literalStart_ == nullptr || p < literalStart_ || p > literalClose_) {
        literalStart_ = p;
        literalClose_ = ::LiteralClose(p);
    }
    return literalClose_;
}

const char* FieldScan::AfterLiteral(const char* close)
{
    if (close != tailClose_) {
        tailClose_ = close;
        afterLiteral_ = SkipCFWS(close + 1);
        afterAngle_ = nullptr;
    }
    return afterLiteral_;
}

const char* FieldScan::AfterAngle(const char* close)
{
    const char* angle = AfterLiteral(close);
    if (afterAngle_ == nullptr)
        afterAngle_ = SkipCFWS(angle + 1);
    return afterAngle_;
}

const char* FieldScan::SkipCFWS(const char* p)
{
    for (;;) {
        p = SkipBlanks(p);
        if (*p != '(')
            return p;
        if (depths_ == nullptr)
            depths_.reset(new CommentDepths(text_));
        p = depths_->CommentEnd(p);
    }
}

// Where a received field's reading must find an entry's end after an address's domain literal
// for the address to count: past blanks and comments (a bare address), or past those, ">" and
// blanks and comments again (an angle address); there the entry's "," or ";" or the end of the
// text, or for an angle address exactly `at` when given. A literal after which it is not is
// taken as not recognised, which counts the address out as surely: an addr-spec whose domain
// is not recognised is not consumed, so a bare mailbox makes no progress, and an angle address
// is not recognised, after which the bare reading from the entry's start stops short of its
// "<" (the phrase before it would have ended at an "@"). So the text after the "]" is measured
// once, not read out again by each entry that reaches it.
struct EntryEnd {
    FieldScan* field;
    bool angle;
    const char* at;

    bool After(const char* close) const
    {
        if (!angle)
            return EndsEntry(*field->AfterLiteral(close));
        if (*field->AfterLiteral(close) != '>')
            return false;
        const char* end = field->AfterAngle(close);
        return at != nullptr ? end == at : EndsEntry(*end);
    }
};

const char* ReadMailbox(const char* p, QLAddressLists& lists, FieldScan* field);
const char* ParseAngleAddr(const char* p, std::string& address, FieldScan* field, const char* at);

// What ScanEntry finds of an entry at its own level.
struct EntryScan {
    const char* end = nullptr;    // the "," or ";" that ends it, or the end of the text
    const char* angle = nullptr;  // its one "<"; null when it has none or several
    bool control = false;         // it holds a control character other than a tab
};

// p is at an entry of a list. A quoted string or a comment left open runs to the end of the
// text, as the grammar reads them.
EntryScan ScanEntry(const char* p)
{
    EntryScan scan;
    int angles = 0;
    const char* start = p;
    while (!EndsEntry(*p)) {
        if (*p == '"') {
            std::string ignored;
            const char* q = ScanQuotedString(p, ignored);
            p = q != p ? q : p + std::strlen(p);
        } else if (*p == '(') {
            p = ScanComment(p, nullptr);
        } else {
            if (*p == '<' && angles++ == 0)
                scan.angle = p;
            if (*p == '\\' && p[1] != '\0')
                ++p;
            ++p;
        }
    }
    if (angles > 1)
        scan.angle = nullptr;
    scan.end = p;
    scan.control = HoldsControl(start, p);
    return scan;
}

// An entry the grammar cannot take: one that ends in its one angle address, well formed, is
// that address, with the text before it as its display text, whatever that holds (a name
// written bare that needed quotes or holds a control character, an address written as a
// name); any other is kept as an address as it stands, with no display text, which every
// road that writes or sends an address checks. One that holds a control character (a line
// break among them) and no such angle address can be no address and is left out, noted in
// the lists' left-out entries. Returns the entry's end.
const char* ReadOddEntry(const char* p, QLAddressLists& lists, FieldScan& field)
{
    const EntryScan scan = ScanEntry(p);
    std::string text(p, scan.end);
    TrimTrailingBlanks(text);
    std::string name, address;
    if (scan.angle != nullptr && ParseAngleAddr(scan.angle, address, &field, scan.end) == scan.end &&
        !HoldsControl(address)) {
        name.assign(p, scan.angle);
    } else if (scan.control) {
        PrintLog("Address list entry left out: %s", text.c_str());
        lists.leftOut.push_back(text);
        return scan.end;
    } else {
        address = text;
    }
    TrimTrailingBlanks(name);
    PrintLog("Address list entry kept as written: %s", text.c_str());
    lists.names.push_back(name);
    lists.addresses.push_back(address);
    return scan.end;
}

// p is at an entry of a received field, after blanks and comments: a mailbox when that is
// the whole entry, else the entry as written. Returns at the "," or ";" that ends it, or at
// the end of the text.
// Only a domain literal takes the reading of an entry past the end ScanEntry finds for it: "["
// is nothing special there, nor within a literal a quote or "(", so a literal may close entries
// on, and the comments after it may reach further still. Read out again for every entry that
// reaches it, such text would cost a field time in proportion to the square of its length;
// `field` keeps what was found of it instead (see FieldScan and EntryEnd).
const char* ReadFieldEntry(const char* p, QLAddressLists& lists, FieldScan& field)
{
    const ListsMark mark = Mark(lists);
    const char* end = ReadMailbox(p, lists, &field);
    if (end != p) {
        end = SkipCFWS(end);
        if (EndsEntry(*end))
            return end;
    }
    // what the mailbox read of the entry, if anything, is not the entry
    TakeBack(lists, mark);
    return ReadOddEntry(p, lists, field);
}

// Elements separated by any of `separators`; empty entries are passed over; the list ends at
// an entry it cannot take. Returns the position after the last element or separator consumed.
const char* ReadElements(const char* p, const char* separators, QLAddressLists& lists, bool allowGroups)
{
    const char* end = p;
    const char* q = SkipCFWS(p);
    for (;;) {
        const char* r = ReadListElement(q, lists, allowGroups);
        if (r != q) {
            end = r;
            q = SkipCFWS(r);
        }
        if (*q == '\0' || std::strchr(separators, *q) == nullptr)
            break;
        end = ++q;
        q = SkipCFWS(q);
    }
    return end;
}

// A local part of atoms and full stops, these anywhere: doubled or at either end, as some
// mobile carriers hand addresses out and other readers take them.
const char* ParseLocalPart(const char* p, std::string& local)
{
    for (;;) {
        if (*p == '.') {
            local += *p++;
            continue;
        }
        const char* q = ParseAtomRun(p, local, false, false, true);
        if (q == p)
            return p;
        p = q;
    }
}

// The name of a group and its ":": the position after the ":", or null when there is none.
const char* SkipGroupName(const char* p)
{
    const char* start = SkipCFWS(p);
    const char* q = SkipPhrase(start);
    if (q == start)
        return nullptr;
    q = SkipCFWS(q);
    return *q == ':' ? q + 1 : nullptr;
}

// A group ended by its ";"; its members are mailboxes, so no group reads another.
const char* ReadGroup(const char* p, QLAddressLists& lists)
{
    const char* members = SkipGroupName(p);
    if (members == nullptr)
        return p;
    const ListsMark mark = Mark(lists);
    const char* q = SkipCFWS(ReadElements(members, ",", lists, false));
    if (*q != ';') {
        TakeBack(lists, mark);
        return p;
    }
    return SkipCFWS(q + 1);
}

std::int64_t DaysFromCivil(std::int64_t year, int month, int day)
{
    // month 1-12; proleptic Gregorian calendar
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Breaks seconds since 1970 down as they are, without any zone.
void BreakDownSeconds(std::int64_t seconds, std::tm& out)
{
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2);

    out = std::tm();
    out.tm_sec = static_cast<int>(rest % 60);
    out.tm_min = static_cast<int>(rest / 60 % 60);
    out.tm_hour = static_cast<int>(rest / 3600);
    out.tm_mday = day;
    out.tm_mon = month - 1;
    out.tm_year = static_cast<int>(year - 1900);
    out.tm_wday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    out.tm_yday = static_cast<int>(days - DaysFromCivil(year, 1, 1));
    out.tm_isdst = -1;
}

bool RuntimeLocalTime(std::int64_t seconds, std::tm& out)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    if (static_cast<std::int64_t>(t) != seconds)
        return false;
#ifdef _WIN32
    return localtime_s(&out, &t) == 0;
#else
    return localtime_r(&t, &out) != nullptr;
#endif
}

} // namespace

bool NoCaseLess::operator()(const std::string& a, const std::string& b) const
{
    // as zero-terminated strings: a name ends at its first zero byte
    const char* x = a.c_str();
    const char* y = b.c_str();
    for (; *x != '\0' && AsciiLower(*x) == AsciiLower(*y); ++x, ++y) {
    }
    return static_cast<unsigned char>(AsciiLower(*x)) < static_cast<unsigned char>(AsciiLower(*y));
}

bool IsHeaderBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsRfc822Special(char c)
{
    return c != '\0' && std::strchr("()<>[]:;@\\,.\"", c) != nullptr;
}

bool IsMimeTSpecial(char c)
{
    return c != '\0' && std::strchr("()<>@,;:\\\"/[]?=", c) != nullptr;
}

// ---- primitives

const char* SkipBlanks(const char* p)
{
    while (IsHeaderBlank(*p))
        ++p;
    return p;
}

const char* SkipBlanks(const char* p, std::string& blanks)
{
    while (IsHeaderBlank(*p))
        blanks += *p++;
    return p;
}

const char* SkipCFWS(const char* p)
{
    for (;;) {
        p = SkipBlanks(p);
        if (*p != '(')
            return p;
        p = ScanComment(p, nullptr);
    }
}

const char* ParseComment(const char* p, std::string& text, bool collectBlanks)
{
    std::string blanks;
    const char* q = SkipBlanks(p, blanks);
    if (*q != '(')
        return p;
    if (collectBlanks)
        text += blanks;
    return ScanComment(q, &text);
}

const char* CollectComments(const char* p, std::string& text, bool collectBlanks)
{
    for (;;) {
        const char* q = ParseComment(p, text, collectBlanks);
        if (q == p)
            return p;
        p = q;
    }
}

const char* ParseAtomRun(const char* p, std::string& text, bool allowDots, bool skipCFWS, bool allowBackslash)
{
    const char* q = skipCFWS ? SkipCFWS(p) : p;
    const char* start = q;
    bool lastWasDot = true;  // no full stop opens a run
    std::string run;
    while (*q != '\0') {
        const char c = *q;
        if (c == '\\' && allowBackslash) {
            if (q[1] == '\0')
                break;
            run += q[1];
            q += 2;
            lastWasDot = false;
            continue;
        }
        if (c == '.' && allowDots) {
            if (lastWasDot)
                break;
            run += c;
            ++q;
            lastWasDot = true;
            continue;
        }
        if (EndsWord(c))
            break;
        run += c;
        ++q;
        lastWasDot = false;
    }
    if (q == start)
        return p;
    text += run;
    return skipCFWS ? SkipCFWS(q) : q;
}

const char* ParseQuotedString(const char* p, std::string& text)
{
    const char* q = SkipCFWS(p);
    if (*q != '"')
        return p;
    const char* r = ScanQuotedString(q, text);
    if (r == q)
        return p;
    return SkipCFWS(r);
}

const char* ParseWord(const char* p, std::string& text)
{
    if (*p == '"')
        return ScanQuotedString(p, text);
    const char* q = p;
    while (!EndsWord(*q) || (*q == '\\' && q[1] != '\0')) {
        if (*q == '\\')
            ++q;
        ++q;
    }
    text.append(p, q);
    return q;
}

const char* ParsePhrase(const char* p, std::string& text)
{
    const char* q = p;
    std::string collected;
    for (;;) {
        // blanks and comments up to the next word or full stop
        std::string gap;
        bool hasComment = false;
        const char* r = q;
        for (;;) {
            r = SkipBlanks(r, gap);
            if (*r != '(')
                break;
            r = ScanComment(r, &gap);
            hasComment = true;
        }
        std::string word;
        const char* w = ParseWord(r, word);
        if (w != r) {
            collected += gap + word;
            q = w;
        } else if (*r == '.') {
            collected += gap + '.';
            q = r + 1;
        } else {
            // trailing comments belong to the phrase, trailing blanks alone do not
            if (hasComment) {
                collected += gap;
                q = r;
            }
            break;
        }
    }
    if (q == p)
        return p;
    text += collected;
    return q;
}

const char* SkipPhrase(const char* p)
{
    std::string ignored;
    return ParsePhrase(p, ignored);
}

const char* ScanToken(const char* p)
{
    while (*p != '\0' && !IsMimeTSpecial(*p) && !IsHeaderBlank(*p) && !IsAsciiControl(*p))
        ++p;
    return p;
}

const char* ParseDigits(const char* p, int count, int& value)
{
    int result = 0;
    for (int i = 0; i < count; ++i) {
        if (!IsDigit(p[i]))
            return p;
        result = result * 10 + (p[i] - '0');
    }
    value = result;
    return p + count;
}

const char* ParseDecimalDigits(const char* bytes, std::size_t length, std::uint32_t* value)
{
    std::uint32_t result = 0;
    std::size_t i = 0;
    for (; i < length && IsDigit(bytes[i]); ++i)
        result = result * 10u + static_cast<std::uint32_t>(bytes[i] - '0');
    *value = result;
    return bytes + i;
}

// ---- addresses

namespace {

// `entry`, when given, is where a received field's reading needs the entry to end after a
// domain literal; a literal after which it does not is not recognised (see EntryEnd).
const char* ParseDomain(const char* p, std::string& domain, const EntryEnd* entry)
{
    if (*p != '[')
        return ParseAtomRun(p, domain, true, false, false);
    const char* close = entry != nullptr ? entry->field->LiteralClose(p + 1) : LiteralClose(p + 1);
    if (*close != ']' || (entry != nullptr && !entry->After(close)))
        return p;
    domain.append(p, close + 1);
    return close + 1;
}

const char* ParseAddrSpec(const char* p, std::string& address, std::string& comments, const EntryEnd* entry)
{
    const char* start = SkipAndCollectComments(p, comments);
    std::string local;
    const char* q = start;
    if (*start == '"') {
        // kept quoted, escapes and all: its contents may hold "@", "<", "," or blanks, which
        // written bare would make other addresses
        std::string contents;
        q = ScanQuotedString(start, contents);
        local.assign(start, q);
    } else {
        q = ParseLocalPart(start, local);
    }
    if (local.empty())
        return start;
    address += local;
    std::string innerComments = comments;
    const char* at = SkipAndCollectComments(q, innerComments);
    if (*at != '@')
        return start;
    const char* domainStart = SkipAndCollectComments(at + 1, innerComments);
    std::string domain;
    const char* end = ParseDomain(domainStart, domain, entry);
    if (end == domainStart)
        return start;
    address += '@';
    address += domain;
    comments = innerComments;
    return SkipAndCollectComments(end, comments);
}

// `field`, when given, reads an entry of a received field that must end at `at`, or when that
// is null at any entry's end (see EntryEnd).
const char* ParseAngleAddr(const char* p, std::string& address, FieldScan* field, const char* at)
{
    const char* q = SkipCFWS(p);
    if (*q != '<')
        return p;
    std::string inner, comments;
    const EntryEnd entry{field, true, at};
    const char* r = SkipCFWS(ParseAddrSpec(q + 1, inner, comments, field != nullptr ? &entry : nullptr));
    if (*r != '>')
        return p;
    address += inner;
    return SkipCFWS(r + 1);
}

// `field`, when given, reads an entry of a received field (see EntryEnd).
const char* ReadMailbox(const char* p, QLAddressLists& lists, FieldScan* field)
{
    std::string name, address;
    const char* q = CollectComments(SkipBlanks(p), name, true);
    const char* phraseStart = q;
    q = ParsePhrase(q, name);
    // blanks at the end of a quoted string are the name's own; others come from between a
    // comment and the address
    bool quotedEnd = q != phraseStart && q[-1] == '"';
    const char* end = ParseAngleAddr(q, address, field, nullptr);
    if (end == q) {
        name.clear();
        address.clear();
        const EntryEnd entry{field, false, nullptr};
        end = ParseAddrSpec(p, address, name, field != nullptr ? &entry : nullptr);
        quotedEnd = false;
    }
    if (address.empty())
        return p;
    if (!quotedEnd)
        TrimTrailingBlanks(name);
    lists.names.push_back(name);
    lists.addresses.push_back(address);
    return end;
}

} // namespace

const char* ParseDomain(const char* p, std::string& domain)
{
    return ParseDomain(p, domain, nullptr);
}

const char* ParseAddrSpec(const char* p, std::string& address, std::string& comments)
{
    return ParseAddrSpec(p, address, comments, nullptr);
}

const char* ScanDotAtomText(const char* p)
{
    const char* q = p;
    for (;;) {
        const char* atom = q;
        while (IsAtext(*q))
            ++q;
        if (q == atom)
            return p;
        if (*q != '.' || !IsAtext(q[1]))
            return q;
        ++q;
    }
}

const char* ScanDottedAtoms(const char* p)
{
    const char* q = p;
    bool atom = false;
    for (; IsAtext(*q) || *q == '.'; ++q)
        atom = atom || *q != '.';
    return atom ? q : p;
}

bool ParseStrictAddrSpec(const char* text, std::string& local, bool& quoted, std::string& domain)
{
    local.clear();
    domain.clear();
    if (text == nullptr)
        return false;
    const char* p = text;
    quoted = *p == '"';
    if (quoted) {
        const char* q = ScanStrictQuotedString(p, local);
        if (q == p)
            return false;
        p = q;
    } else {
        const char* q = ScanDotAtomText(p);
        if (q == p)
            return false;
        local.assign(p, q);
        p = q;
    }
    if (*p == '\0')
        return true;
    if (*p != '@')
        return false;
    const char* start = p + 1;
    const char* end = ScanStrictDomain(start);
    if (end == start || *end != '\0')
        return false;
    domain.assign(start, end);
    return true;
}

bool IsValidAddrSpec(const char* text)
{
    std::string local, domain;
    bool quoted = false;
    return ParseStrictAddrSpec(text, local, quoted, domain);
}

bool IsValidMailAddress(const char* text)
{
    std::string local, domain;
    bool quoted = false;
    return ParseStrictAddrSpec(text, local, quoted, domain) && !domain.empty() &&
           std::strlen(text) <= kMaxMailAddressLength;
}

bool IsAtomPhrase(const char* text)
{
    for (;;) {
        if (!IsAtext(*text))
            return false;
        while (IsAtext(*text))
            ++text;
        if (*text == '\0')
            return true;
        if (*text++ != ' ')
            return false;
    }
}

bool IsValidMessageId(const char* text)
{
    if (text == nullptr)
        return false;
    const char* at = ScanDotAtomText(text);
    if (at == text || *at != '@')
        return false;
    const char* end = ScanStrictDomain(at + 1);
    return end != at + 1 && *end == '\0';
}

bool IsValidBoundary(const std::string& boundary)
{
    static const char kOthers[] = "'()+_,-./:=? ";
    if (boundary.empty() || boundary.size() > 70 || boundary.back() == ' ')
        return false;
    for (const char c : boundary)
        if (!IsLetter(c) && !IsDigit(c) && (c == '\0' || std::strchr(kOthers, c) == nullptr))
            return false;
    return true;
}

const char* ParseAngleAddr(const char* p, std::string& address)
{
    return ParseAngleAddr(p, address, nullptr, nullptr);
}

const char* ReadMailbox(const char* p, QLAddressLists& lists)
{
    return ReadMailbox(p, lists, nullptr);
}

const char* ReadMailboxList(const char* p, QLAddressLists& lists)
{
    return ReadElements(p, ",;", lists, false);
}

const char* ParseGroup(const char* p, QLAddressLists& lists)
{
    return ReadGroup(p, lists);
}

const char* ParseAddressList(const char* p, QLAddressLists& lists)
{
    return ReadElements(p, ",", lists, true);
}

void ReadAddressField(const char* text, QLAddressLists& lists)
{
    // A group's name is dropped and its members join the lists as any other entries, and a
    // group ends at its own ";" or at the end of the text, where the next entry begins as it
    // would after a separator. So the field is one run of entries, separators and group
    // names, read in this one loop however deep a sender nests the groups.
    FieldScan field(text);
    const char* p = SkipCFWS(text);
    while (*p != '\0') {
        if (*p == ',' || *p == ';') {
            p = SkipCFWS(p + 1);
        } else if (const char* members = SkipGroupName(p)) {
            p = SkipCFWS(members);
        } else {
            p = ReadFieldEntry(p, lists, field);
        }
    }
}

bool IsMailbox(const char* text, QLAddressLists& lists)
{
    const char* end = ReadMailbox(text, lists);
    return end != text && AtEnd(end);
}

bool IsMailboxList(const char* text, QLAddressLists& lists)
{
    return AtEnd(ReadMailboxList(text, lists));
}

bool IsAddressList(const char* text, QLAddressLists& lists)
{
    return AtEnd(ParseAddressList(text, lists));
}

// ---- field values

bool ParseDateTimeFields(const char* text, QLDateTimeFields& fields)
{
    QLDateTimeFields result = QLDateTimeFields();
    const char* p = SkipCFWS(text);
    if (MatchName3(p, kDayNames, 7) >= 0) {
        p = SkipCFWS(p + 3);
        if (*p != ',')
            return false;
        ++p;
    }
    p = SkipCFWS(p);
    const char* q = ParseDigits(p, 2, result.day);
    if (q == p)
        q = ParseDigits(p, 1, result.day);
    if (q == p)
        return false;
    p = SkipCFWS(q);
    result.month = MatchName3(p, kMonthNames, 12);
    if (result.month < 0)
        return false;
    p = SkipCFWS(p + 3);
    if ((q = ParseDigits(p, 4, result.year)) == p) {
        if ((q = ParseDigits(p, 3, result.year)) != p) {
            result.year += 1900;
        } else if ((q = ParseDigits(p, 2, result.year)) != p) {
            result.year += result.year >= 50 ? 1900 : 2000;
        } else {
            return false;
        }
    }
    p = SkipCFWS(q);
    if ((q = ParseDigits(p, 2, result.hour)) == p)
        return false;
    p = SkipCFWS(q);
    if (*p != ':')
        return false;
    p = SkipCFWS(p + 1);
    if ((q = ParseDigits(p, 2, result.minute)) == p)
        return false;
    p = SkipCFWS(q);
    if (*p == ':') {
        p = SkipCFWS(p + 1);
        if ((q = ParseDigits(p, 2, result.second)) == p)
            return false;
        p = SkipCFWS(q);
    }
    if (*p == '+' || *p == '-') {
        int hhmm = 0;
        if (ParseDigits(p + 1, 4, hhmm) == p + 1)
            return false;
        result.zoneMinutes = (*p == '-' ? -1 : 1) * (hhmm / 100 * 60 + hhmm % 100);
    } else {
        bool named = false;
        for (const ZoneName& zone : kZoneNames)
            if (StartsWithNoCase(p, zone.name)) {
                result.zoneMinutes = zone.hours * 60;
                named = true;
                break;
            }
        if (!named && !IsLetter(*p))
            return false;
    }
    fields = result;
    return true;
}

std::int64_t DateTimeToUtcSeconds(const QLDateTimeFields& fields)
{
    const std::int64_t days = DaysFromCivil(fields.year, fields.month + 1, fields.day);
    return days * 86400 + fields.hour * 3600 + fields.minute * 60 + fields.second -
           static_cast<std::int64_t>(fields.zoneMinutes) * 60;
}

bool UtcSecondsToLocalTime(std::int64_t seconds, std::tm& local)
{
    // The runtime knows the zone's rules over its own range only (from 1970 on Windows);
    // outside it the offset of the nearest instant it knows stands in.
    const std::int64_t kLastKnown = 32503680000 - 86400 * 2;  // 2999-12-30
    const std::int64_t kLast32Bit = 0x7FFFFFFF - 86400;
    const std::int64_t candidates[] = {seconds, seconds < 0 ? 0 : kLastKnown, seconds < 0 ? 0 : kLast32Bit};
    std::int64_t probe = 0;
    std::tm probed;
    bool known = false;
    for (std::int64_t candidate : candidates)
        if (!known && RuntimeLocalTime(candidate, probed)) {
            probe = candidate;
            known = true;
        }
    if (!known)
        return false;
    const std::int64_t offset = DaysFromCivil(probed.tm_year + 1900LL, probed.tm_mon + 1, probed.tm_mday) * 86400 +
                                probed.tm_hour * 3600 + probed.tm_min * 60 + probed.tm_sec - probe;
    BreakDownSeconds(seconds + offset, local);
    local.tm_isdst = probed.tm_isdst;
    return true;
}

bool ParseDateTime(const char* text, std::tm& local)
{
    QLDateTimeFields fields;
    return ParseDateTimeFields(text, fields) && UtcSecondsToLocalTime(DateTimeToUtcSeconds(fields), local);
}

namespace {

// The ";" before which a date may stand: a ";" counts once something other than blanks and
// further ";" follows it.
class LastSemicolon {
public:
    void See(const char* p, bool something)
    {
        if (*p == ';') {
            pending_ = p;
        } else if (pending_ != nullptr && something) {
            found_ = pending_;
            pending_ = nullptr;
        }
    }
    const char* Found() const { return found_; }

private:
    const char* pending_ = nullptr;
    const char* found_ = nullptr;
};

} // namespace

bool ParseReceivedDate(const char* text, std::tm& local)
{
    // A date-time holds no ";". The tokens before it are left unread: the field is passed
    // once, read as the grammar reads it (comments and quoted strings hide a ";", and count as
    // nothing after one, a quoted string as something) and as plain text, for the case where
    // a comment or quoted string left open took the field's ";" in.
    LastSemicolon outside, plain;
    const char* opening = nullptr;  // of the comment or quoted string the scan is in
    std::size_t depth = 0;          // of nested comments; 0 in a quoted string
    bool escaped = false;
    for (const char* p = text; *p != '\0'; ++p) {
        plain.See(p, !IsHeaderBlank(*p));
        if (escaped) {
            escaped = false;
        } else if (opening != nullptr) {
            if (*p == '\\')
                escaped = true;
            else if (depth == 0 ? *p == '"' : (*p == ')' && --depth == 0))
                opening = nullptr;
            else if (depth != 0 && *p == '(')
                ++depth;
        } else if (*p == '(' || *p == '"') {
            outside.See(p, *p == '"');
            opening = p;
            depth = *p == '(' ? 1 : 0;
        } else {
            outside.See(p, !IsHeaderBlank(*p));
        }
    }
    const char* open = nullptr;
    if (opening != nullptr && plain.Found() != nullptr && plain.Found() > opening)
        open = plain.Found();
    for (const char* semicolon : {outside.Found(), open})
        if (semicolon != nullptr && ParseDateTime(semicolon + 1, local))
            return true;
    return false;
}

bool ParseAngleBracketId(const char* text, std::string& id, bool bracketsOptional)
{
    const char* p = SkipCFWS(text);
    if (*p == '<')
        ++p;
    else if (!bracketsOptional)
        return false;
    const char* end = std::strchr(p, '>');
    if (end == nullptr) {
        if (!bracketsOptional)
            return false;
        end = p + std::strlen(p);
    }
    id.assign(p, end);
    return true;
}

bool ParseMimeVersion(const char* text, int& major, int& minor)
{
    const char* p = SkipCFWS(text);
    if (!IsDigit(*p))
        return false;
    const int first = *p - '0';
    p = SkipCFWS(p + 1);
    if (*p != '.')
        return false;
    p = SkipCFWS(p + 1);
    if (!IsDigit(*p))
        return false;
    major = first;
    minor = *p - '0';
    return true;
}

bool ParseTokenValue(const char* text, std::string& value)
{
    const char* p = SkipCFWS(text);
    const char* end = ScanToken(p);
    if (end == p)
        return false;
    value.assign(p, end);
    return true;
}

namespace {

// After the value: the end, or ";" and a parameter list.
bool ParseParameterTail(const char* p, QLParameterMap& parameters)
{
    p = SkipCFWS(p);
    if (*p == '\0')
        return true;
    if (*p != ';')
        return false;
    if (!ParseParameterList(p + 1, parameters))
        PrintLog("Cannot parse parameters list:'%s'", p + 1);
    return true;
}

} // namespace

bool ParseContentTypeValue(const char* text, std::string& type, QLParameterMap& parameters)
{
    const char* p = SkipCFWS(text);
    const char* slash = std::strchr(p, '/');
    if (slash == nullptr)
        return false;
    const char* end = ScanToken(slash + 1);
    type.assign(p, end);
    return ParseParameterTail(end, parameters);
}

bool ParseValueWithParameters(const char* text, std::string& value, QLParameterMap& parameters)
{
    const char* p = SkipCFWS(text);
    const char* end = ScanToken(p);
    if (end == p)
        return false;
    value.assign(p, end);
    return ParseParameterTail(end, parameters);
}

bool ParseParameterList(const char* text, QLParameterMap& parameters)
{
    const char* p = text;
    for (;;) {
        p = SkipCFWS(p);
        const char* equals = std::strchr(p, '=');
        if (equals == nullptr)
            return false;
        // blanks around "=" are the writer's layout, not part of the name or the value
        std::string name(p, equals);
        TrimTrailingBlanks(name);
        std::string value;
        const char* v = SkipCFWS(equals + 1);
        const char* q = ParseQuotedString(v, value);
        if (q == v) {
            q = ScanToken(v);
            value.assign(v, q);
        }
        parameters[name] = value;
        q = SkipCFWS(q);
        if (*q == '\0')
            return true;
        if (*q != ';')
            return false;
        ++q;
        if (*SkipCFWS(q) == '\0')
            return true;
        p = q;
    }
}

namespace {

// What a parameter's name makes it in the form of RFC 2231 (sections 3 and 4): the whole
// value "base*", a piece "base*N" or "base*N*" (escaped), or a plain parameter "base". A name
// of a piece whose number no join can reach (a leading zero, or not below the count of the
// parameters) is a stray piece of its base.
struct ParameterName {
    enum Kind { Plain, Whole, Piece, Stray };
    Kind kind = Plain;
    std::string base;
    std::size_t number = 0;
    bool escaped = false;
};

ParameterName ClassifyParameterName(const std::string& name, std::size_t count)
{
    ParameterName result;
    result.base = name;
    const bool starred = !name.empty() && name.back() == '*';
    if (starred)
        result.base.pop_back();
    const std::size_t star = result.base.rfind('*');
    const std::size_t digits = star == std::string::npos ? 0 : result.base.size() - star - 1;
    if (digits == 0 || result.base.find_first_not_of("0123456789", star + 1) != std::string::npos) {
        result.kind = starred ? ParameterName::Whole : ParameterName::Plain;
        if (!starred)
            result.base = name;
        return result;
    }
    const bool leadingZero = digits > 1 && result.base[star + 1] == '0';
    std::size_t number = 0;
    for (std::size_t i = star + 1; i < result.base.size() && number <= count; ++i)
        number = number * 10 + static_cast<std::size_t>(result.base[i] - '0');
    result.base.resize(star);
    result.kind = leadingZero || number >= count ? ParameterName::Stray : ParameterName::Piece;
    result.number = number;
    result.escaped = starred;
    return result;
}

// Appends a piece of an extended value: an escaped one with its escapes undone, the first
// after its charset'language' prefix (all of it without two quotes), whose charset it gives.
void AppendExtendedPiece(const std::string& text, bool escaped, bool first, QLJoinedParameter& joined)
{
    if (!escaped) {
        joined.value += text;
        return;
    }
    std::size_t start = 0;
    if (first) {
        const std::size_t quote = text.find('\'');
        const std::size_t second = quote == std::string::npos ? quote : text.find('\'', quote + 1);
        if (second != std::string::npos) {
            joined.charset.assign(text, 0, quote);
            start = second + 1;
        }
    }
    AppendPercentDecoded(text, start, joined.value);
}

} // namespace

std::vector<QLJoinedParameter>
JoinExtendedParameters(const std::vector<std::pair<std::string, std::string>>& parameters)
{
    // Each parameter is classified and filed under its base once, and each base is joined
    // once: the join takes time in proportion to n log n, however many pieces or names the
    // field holds.
    struct Piece {
        std::size_t number;
        bool escaped;
        std::size_t position;
    };
    struct Group {
        const std::string* whole = nullptr;
        std::vector<Piece> pieces;
        enum { Unjoined, Joined, NotExtended, Emitted } state = Unjoined;
        QLJoinedParameter joined;
    };
    const std::size_t count = parameters.size();
    std::map<std::string, Group, NoCaseLess> groups;
    std::vector<Group*> groupOf;
    groupOf.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const ParameterName name = ClassifyParameterName(parameters[i].first, count);
        Group& group = groups[name.base];
        groupOf.push_back(&group);
        if (name.kind == ParameterName::Whole)
            group.whole = &parameters[i].second;  // a later one replaces an earlier one
        else if (name.kind == ParameterName::Piece)
            group.pieces.push_back({name.number, name.escaped, i});
        if (group.joined.name.empty())
            group.joined.name = name.base;
    }

    // A base's extended form: the whole value, else its pieces from number 0 up to the first
    // one missing, an escaped piece before a plain one of the same number and a later one
    // before an earlier one.
    const auto join = [&](Group& group) {
        QLJoinedParameter& joined = group.joined;
        if (group.whole != nullptr) {
            AppendExtendedPiece(*group.whole, true, true, joined);
            return true;
        }
        std::sort(group.pieces.begin(), group.pieces.end(), [](const Piece& a, const Piece& b) {
            if (a.number != b.number)
                return a.number < b.number;
            if (a.escaped != b.escaped)
                return a.escaped;
            return a.position > b.position;
        });
        std::size_t next = 0;
        for (const Piece& piece : group.pieces) {
            if (piece.number > next)
                break;
            if (piece.number == next) {
                AppendExtendedPiece(parameters[piece.position].second, piece.escaped, next == 0, joined);
                ++next;
            }
        }
        return next != 0;
    };

    std::vector<QLJoinedParameter> result;
    for (std::size_t i = 0; i < count; ++i) {
        Group& group = *groupOf[i];
        if (group.state == Group::Unjoined)
            group.state = join(group) ? Group::Joined : Group::NotExtended;
        if (group.state == Group::NotExtended) {
            result.push_back({parameters[i].first, parameters[i].second, false, std::string()});
        } else if (group.state == Group::Joined) {
            // in the place of the base's first parameter: its first piece, a plain value of
            // the same name or a stray piece, none of which is read besides it
            group.joined.extended = true;
            result.push_back(std::move(group.joined));
            group.state = Group::Emitted;
        }
    }
    return result;
}

bool GetExtendedParameter(const QLParameterMap& parameters, const std::string& name, std::string& value,
                          std::string* charset)
{
    value.clear();
    if (charset != nullptr)
        charset->clear();
    for (QLJoinedParameter& parameter : JoinExtendedParameters({parameters.begin(), parameters.end()})) {
        if (parameter.extended && EqualsNoCase(parameter.name.c_str(), name.c_str())) {
            value = std::move(parameter.value);
            if (charset != nullptr)
                *charset = std::move(parameter.charset);
            return true;
        }
    }
    return false;
}
