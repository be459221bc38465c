/*
 * Converts between UTF-16 and numbered code pages, using the system's conversion whenever the
 * system has the page. Otherwise the library's own layer converts EUC, ISO-2022-JP, ISO-2022-KR,
 * ISO-2022-CN and HZ. That layer rests on three 94x94 tables, each read once from a system code
 * page (936, 949 or 932) and cached in a function-local static. The answers to whether the system
 * has a page are cached too, under a mutex. Each encoder writes '?' for a unit its set lacks and
 * raises a flag that CodePageFromUnicode hands back through usedDefault. Each decoder writes
 * U+FFFD for what it cannot read and never fails.
 */
#include "mail/core/code_pages.h"

#include "mail/core/platform.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace {

const char16_t kReplacement = 0xFFFD;
const char kEscape = 0x1B;
const char kShiftOut = 0x0E;
const char kShiftIn = 0x0F;

// Whether the system converts the page itself, asked once per page: the question can cost
// the system a search for conversion tables it does not have.
bool SystemHas(unsigned codePage)
{
    // Both statics are shared by every caller, so the lock serialises access to the cache.
    static std::mutex mutex;
    static std::map<unsigned, bool> answers;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = answers.find(codePage);
    if (found == answers.end())
        found = answers.emplace(codePage, GetPlatform().IsValidCodePage(codePage)).first;
    return found->second;
}

bool IsHalfWidthKana(char16_t unit)
{
    // The range holds 63 units, U+FF61 to U+FF9F. EUC-JP adds 0xA1 to the offset (giving
    // 0xA1-0xDF) and ISO-2022-JP kana mode adds 0x21 (giving 0x21-0x5F), which are the ranges the
    // decoders accept.
    return unit >= 0xFF61 && unit <= 0xFF9F;
}

bool IsPrivateUse(char16_t unit)
{
    return unit >= 0xE000 && unit <= 0xF8FF;
}

unsigned char Byte(const char* bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

bool InRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

// A 94x94 double-byte character set (rows and cells 1 to 94, kept 0-based), read once from
// a code page of the system. Codes the system leaves undefined or gives to private use
// (the vendors' user-defined areas) stay empty.
class DoubleByteSet {
public:
    static const int kSide = 94;

    // codeOf(row, cell, code) gives the code page's bytes; outside(row, cell) leaves out the
    // codes that the code page adds to the set.
    template <class CodeOf, class Outside>
    DoubleByteSet(unsigned codePage, CodeOf codeOf, Outside outside)
    {
        // Every slot starts as 0, which Decode treats as an empty code; the early return below
        // leaves the set all empty and unavailable.
        std::fill(units_, units_ + kSide * kSide, char16_t(0));
        if (!SystemHas(codePage))
            return;
        QLPlatform& platform = GetPlatform();
        for (int row = 0; row < kSide; ++row) {
            for (int cell = 0; cell < kSide; ++cell) {
                if (outside(row, cell))
                    continue;
                char code[2];
                codeOf(row, cell, code);
                mbyte_string unit;
                // A code is kept only if it decodes to exactly one unit that is neither U+FFFD nor
                // in the private use area.
                if (!platform.MultiByteToUnicode(codePage, code, 2, true, unit) || unit.size() != 1 ||
                    unit[0] == kReplacement || IsPrivateUse(unit[0]))
                    continue;
                units_[row * kSide + cell] = unit[0];
                // The index fits an unsigned short, since the largest is 94 * 94 - 1 = 8835.
                reverse_.emplace_back(unit[0], static_cast<unsigned short>(row * kSide + cell));
            }
        }
        // a character with several codes takes its first one (the system's own preference)
        std::stable_sort(reverse_.begin(), reverse_.end(),
                         [](const Entry& a, const Entry& b) { return a.first < b.first; });
        // The stable sort leaves equal units in row-major order, and std::unique keeps the first
        // of each run, so the lowest index wins.
        reverse_.erase(std::unique(reverse_.begin(), reverse_.end(),
                                   [](const Entry& a, const Entry& b) { return a.first == b.first; }),
                       reverse_.end());
    }

    // An empty reverse table means the system page was missing or gave nothing; the own layer then
    // refuses the page.
    bool Available() const { return !reverse_.empty(); }

    // 0 when the code is empty.
    char16_t Decode(int row, int cell) const { return units_[row * kSide + cell]; }

    // row * 94 + cell, or -1.
    int Encode(char16_t unit) const
    {
        // lower_bound works because reverse_ is sorted by unit with no duplicates after the erase
        // above.
        auto found = std::lower_bound(reverse_.begin(), reverse_.end(), unit,
                                      [](const Entry& entry, char16_t value) { return entry.first < value; });
        return found != reverse_.end() && found->first == unit ? found->second : -1;
    }

private:
    using Entry = std::pair<char16_t, unsigned short>;

    char16_t units_[kSide * kSide];
    std::vector<Entry> reverse_;
};

void EucCode(int row, int cell, char code[2])
{
    // Row 0, cell 0 gives A1 A1, and row 93, cell 93 gives FE FE.
    code[0] = static_cast<char>(0xA1 + row);
    code[1] = static_cast<char>(0xA1 + cell);
}

// JIS row and cell to Shift_JIS, the form of code page 932.
void ShiftJisCode(int row, int cell, char code[2])
{
    const int j1 = row + 0x21;
    const int j2 = cell + 0x21;
    // For row 0, cell 0: j1 = j2 = 0x21, so the lead byte is (0x22 >> 1) + 0x70 = 0x81, and
    // because j1 is odd the trail byte is 0x21 + 0x1F = 0x40, giving 81 40. Row 1 (j1 = 0x22,
    // even) gives 81 9F for cell 0.
    code[0] = static_cast<char>(((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0));
    code[1] = static_cast<char>(j2 + ((j1 & 1) != 0 ? (j2 <= 0x5F ? 0x1F : 0x20) : 0x7E));
}

bool Nothing(int, int)
{
    return false;
}

// The characters GBK adds inside the GB2312 grid: small roman numerals (A2A1-A2AA),
// vertical forms (A6E0-A6F5) and phonetic letters (A8BB-A8C0).
bool GbkAddition(int row, int cell)
{
    // The code is rebuilt in its EUC form to compare against the listed ranges; for example, row
    // 1, cell 0 gives 0xA2A1.
    const int code = (0xA1 + row) << 8 | (0xA1 + cell);
    return (code >= 0xA2A1 && code <= 0xA2AA) || (code >= 0xA6E0 && code <= 0xA6F5) ||
           (code >= 0xA8BB && code <= 0xA8C0);
}

const DoubleByteSet& Gb2312()
{
    // The set is read from page 936 but without the GBK additions, so it keeps only GB2312's own
    // codes.
    static const DoubleByteSet set(936, EucCode, GbkAddition);
    return set;
}

const DoubleByteSet& Ksc5601()
{
    static const DoubleByteSet set(949, EucCode, Nothing);
    return set;
}

const DoubleByteSet& Jis0208()
{
    static const DoubleByteSet set(932, ShiftJisCode, Nothing);
    return set;
}

// Appends a double-byte code, 0x80 added for the 8-bit (EUC) forms.
void AppendPair(std::string& bytes, int index, int offset)
{
    // Index 0 gives A1 A1 with offset 0xA1 and 21 21 with offset 0x21.
    bytes += static_cast<char>(offset + index / DoubleByteSet::kSide);
    bytes += static_cast<char>(offset + index % DoubleByteSet::kSide);
}

// Decodes the pair at `at` (either form) through the set; U+FFFD when empty or malformed.
char16_t DecodePair(const DoubleByteSet& set, const char* bytes, std::size_t length, std::size_t at, int offset)
{
    // A pair cut off by the end of the input decodes as U+FFFD.
    if (at + 1 >= length)
        return kReplacement;
    const int row = Byte(bytes, at) - offset;
    const int cell = Byte(bytes, at + 1) - offset;
    // Bytes outside the 94 positions of either form are rejected before the table is indexed.
    if (row < 0 || row >= DoubleByteSet::kSide || cell < 0 || cell >= DoubleByteSet::kSide)
        return kReplacement;
    const char16_t unit = set.Decode(row, cell);
    return unit != 0 ? unit : kReplacement;
}

void Unmappable(std::string& bytes, bool& defaulted)
{
    // The '?' keeps the output one byte per unconvertible unit, and `defaulted` tells the caller a
    // substitute was written.
    bytes += '?';
    defaulted = true;
}

// ---- EUC forms: GB2312 (20936), EUC-KR (51949), EUC-JP (51932)

void EncodeEuc(const DoubleByteSet& set, bool japanese, const char16_t* units, std::size_t count,
               std::string& bytes, bool& defaulted)
{
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t unit = units[i];
        int index;
        if (unit < 0x80) {
            bytes += static_cast<char>(unit);
        } else if (japanese && IsHalfWidthKana(unit)) {
            // Half-width katakana take the single-shift prefix 0x8E: U+FF61 becomes 8E A1.
            bytes += static_cast<char>(0x8E);
            bytes += static_cast<char>(0xA1 + (unit - 0xFF61));
        } else if ((index = set.Encode(unit)) >= 0) {
            AppendPair(bytes, index, 0xA1);
        } else {
            Unmappable(bytes, defaulted);
        }
    }
}

void DecodeEuc(const DoubleByteSet& set, bool japanese, const char* bytes, std::size_t length, mbyte_string& text)
{
    // The index advances by the length of each sequence read, 1 to 3 bytes.
    for (std::size_t i = 0; i < length;) {
        const unsigned char lead = Byte(bytes, i);
        if (lead < 0x80) {
            text += static_cast<char16_t>(lead);
            i += 1;
        } else if (japanese && lead == 0x8E && i + 1 < length && InRange(Byte(bytes, i + 1), 0xA1, 0xDF)) {
            text += static_cast<char16_t>(0xFF61 + (Byte(bytes, i + 1) - 0xA1));
            i += 2;
        } else if (japanese && lead == 0x8F && i + 2 < length) {
            // JIS X 0212 is not in code page 932
            text += kReplacement;
            // A three-byte 0x8F sequence is consumed whole and stands for one U+FFFD.
            i += 3;
        } else if (InRange(lead, 0xA1, 0xFE) && i + 1 < length && InRange(Byte(bytes, i + 1), 0xA1, 0xFE)) {
            text += DecodePair(set, bytes, length, i, 0xA1);
            i += 2;
        } else {
            // A lone lead byte, a bad trail or any other high byte costs one byte and one U+FFFD,
            // so decoding resumes at the next byte.
            text += kReplacement;
            i += 1;
        }
    }
}

// ---- ISO-2022-JP (50220, 50221), RFC 1468

// JIS codes that the Windows conversion gives the JIS standard's characters rather than
// code page 932's (the Japanese character sets map them back after decoding).
const std::pair<char16_t, int> kJisStandardForms[] = {
    {0x00A2, 0 * 94 + 80}, {0x00A3, 0 * 94 + 81}, {0x00AC, 1 * 94 + 43},
    {0x2016, 0 * 94 + 33}, {0x2212, 0 * 94 + 60}, {0x301C, 0 * 94 + 32},
};

int JisIndex(char16_t unit)
{
    // These six units have their codes looked up here before Jis0208 is searched; that table is
    // read from page 932 and holds that page's forms.
    for (const auto& form : kJisStandardForms)
        if (form.first == unit)
            return form.second;
    return Jis0208().Encode(unit);
}

// The two Unknown modes track sets designated in the input that this layer does not convert, so
// their characters become U+FFFD.
enum class Iso2022Mode { Ascii, Double, Kana, Unknown94, Unknown94x94 };

void EncodeIso2022Jp(bool halfWidthKana, const char16_t* units, std::size_t count, std::string& bytes,
                     bool& defaulted)
{
    Iso2022Mode mode = Iso2022Mode::Ascii;
    // The escape is written only when the mode changes, so a run of characters from one set
    // carries a single escape. For example, "a", a kanji, "b" gives a, ESC $ B, the pair, ESC ( B,
    // b.
    auto enter = [&](Iso2022Mode wanted, const char* escape) {
        if (mode != wanted) {
            bytes += escape;
            mode = wanted;
        }
    };
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t unit = units[i];
        int index;
        if (unit < 0x80) {
            enter(Iso2022Mode::Ascii, "\x1b(B");
            bytes += static_cast<char>(unit);
        } else if (halfWidthKana && IsHalfWidthKana(unit)) {
            enter(Iso2022Mode::Kana, "\x1b(I");
            bytes += static_cast<char>(0x21 + (unit - 0xFF61));
        } else if ((index = JisIndex(unit)) >= 0) {
            enter(Iso2022Mode::Double, "\x1b$B");
            AppendPair(bytes, index, 0x21);
        } else {
            enter(Iso2022Mode::Ascii, "\x1b(B");
            // The '?' is written in ASCII mode, so it reads back as '?'.
            Unmappable(bytes, defaulted);
        }
    }
    // The text always ends in ASCII, as RFC 1468 asks.
    enter(Iso2022Mode::Ascii, "\x1b(B");
}

// Length of the ISO 2022 escape sequence at `at` (intermediate bytes 0x20-0x2F, then one
// final byte), or 0 when it is cut short.
std::size_t EscapeLength(const char* bytes, std::size_t length, std::size_t at)
{
    std::size_t end = at + 1;
    while (end < length && InRange(Byte(bytes, end), 0x20, 0x2F))
        ++end;
    // ESC ( B gives 3: the '(' is an intermediate byte and 'B' is the final byte. A text ending
    // right after "ESC (" gives 0.
    return end < length ? end + 1 - at : 0;
}

bool EscapeIs(const char* bytes, std::size_t at, std::size_t escapeLength, const char* sequence)
{
    // The length test comes first, so std::equal reads only the bytes EscapeLength already found
    // inside the input.
    return std::char_traits<char>::length(sequence) == escapeLength &&
           std::equal(sequence, sequence + escapeLength, bytes + at);
}

// The framing every ISO 2022 form here shares: an escape sequence at `at` goes to
// designate(at, escapeLength), which returns any bytes it takes beyond the sequence; SO and
// SI shift; C0 controls, space and DEL stand for themselves; any other byte goes to
// character(at, byte, shifted), which returns the bytes it took. An escape sequence cut
// short ends the text with U+FFFD.
template <class Designate, class Character>
void DecodeIso2022(const char* bytes, std::size_t length, mbyte_string& text, Designate designate,
                   Character character)
{
    bool shifted = false;
    for (std::size_t i = 0; i < length;) {
        const unsigned char byte = Byte(bytes, i);
        if (byte == kEscape) {
            const std::size_t escape = EscapeLength(bytes, length, i);
            if (escape == 0) {
                text += kReplacement;
                // The rest of the input cannot be framed, so decoding stops after one U+FFFD.
                break;
            }
            // The index moves past the escape and any bytes designate took beyond it.
            i += designate(i, escape) + escape;
        } else if (byte == kShiftOut || byte == kShiftIn) {
            shifted = byte == kShiftOut;
            i += 1;
        } else if (byte <= 0x20 || byte == 0x7F) {
            text += static_cast<char16_t>(byte);
            i += 1;
        } else {
            // A pair cut short at the end still advances by 2; the loop's i < length test then
            // ends it.
            i += character(i, byte, shifted);
        }
    }
}

void DecodeIso2022Jp(const char* bytes, std::size_t length, mbyte_string& text)
{
    Iso2022Mode mode = Iso2022Mode::Ascii;
    auto designate = [&](std::size_t at, std::size_t escape) -> std::size_t {
        // ESC ( J is read as ASCII too, so its few differing characters are taken as their ASCII
        // forms.
        if (EscapeIs(bytes, at, escape, "\x1b(B") || EscapeIs(bytes, at, escape, "\x1b(J"))
            mode = Iso2022Mode::Ascii;
        else if (EscapeIs(bytes, at, escape, "\x1b(I"))
            mode = Iso2022Mode::Kana;
        else if (EscapeIs(bytes, at, escape, "\x1b$B") || EscapeIs(bytes, at, escape, "\x1b$@"))
            mode = Iso2022Mode::Double;
        else if (Byte(bytes, at + 1) == '$')
            mode = Iso2022Mode::Unknown94x94;
        else if (Byte(bytes, at + 1) == '(')
            mode = Iso2022Mode::Unknown94;
        else
            text += kReplacement;
        // No ISO-2022-JP designation takes bytes beyond the escape itself.
        return 0;
    };
    auto character = [&](std::size_t at, unsigned char byte, bool shifted) -> std::size_t {
        if (shifted || mode == Iso2022Mode::Kana) {
            // SO and kana mode both read 0x21-0x5F as half-width katakana; 0x21 gives U+FF61.
            text += InRange(byte, 0x21, 0x5F) ? static_cast<char16_t>(0xFF61 + (byte - 0x21)) : kReplacement;
            return 1;
        }
        if (mode == Iso2022Mode::Double) {
            text += DecodePair(Jis0208(), bytes, length, at, 0x21);
            return 2;
        }
        if (mode == Iso2022Mode::Unknown94x94) {
            text += kReplacement;
            return 2;
        }
        // An unknown single-byte set turns every graphic byte into U+FFFD, and 8-bit bytes outside
        // A1-DF do the same in any mode.
        if (mode == Iso2022Mode::Unknown94 || byte >= 0x80) {
            // 8-bit bytes A1-DF are taken as half-width katakana, as code page 932 has them
            text += InRange(byte, 0xA1, 0xDF) && mode != Iso2022Mode::Unknown94
                        ? static_cast<char16_t>(0xFF61 + (byte - 0xA1))
                        : kReplacement;
            return 1;
        }
        text += static_cast<char16_t>(byte);
        return 1;
    };
    DecodeIso2022(bytes, length, text, designate, character);
}

// ---- ISO-2022-KR (50225, RFC 1557) and ISO-2022-CN (50227, 50229, RFC 1922)

// Both shift the double-byte set in with SO and out with SI; ISO-2022-KR designates it
// once before its first use, ISO-2022-CN on every line that uses it.
void EncodeShifted(const DoubleByteSet& set, const char* designation, bool perLine, const char16_t* units,
                   std::size_t count, std::string& bytes, bool& defaulted)
{
    bool designated = false;
    bool shifted = false;
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t unit = units[i];
        // ASCII is never looked up, so it is always written as itself outside the shift.
        const int index = unit < 0x80 ? -1 : set.Encode(unit);
        if (index >= 0) {
            // The designation is written before the SO that first brings the set into use.
            if (!designated)
                bytes += designation;
            designated = true;
            if (!shifted)
                bytes += kShiftOut;
            shifted = true;
            AppendPair(bytes, index, 0x21);
            continue;
        }
        // SI is written before any unit that is not in the set, including '?', so those bytes read
        // as ASCII.
        if (shifted)
            bytes += kShiftIn;
        shifted = false;
        if (unit >= 0x80) {
            Unmappable(bytes, defaulted);
            continue;
        }
        bytes += static_cast<char>(unit);
        // For ISO-2022-CN, a CR or LF clears the designation, so the next line that uses the set
        // designates it again.
        if (perLine && (unit == '\r' || unit == '\n'))
            designated = false;
    }
    // The text never ends shifted.
    if (shifted)
        bytes += kShiftIn;
}

void DecodeShifted(const DoubleByteSet& set, const char* designation, const char* bytes, std::size_t length,
                   mbyte_string& text)
{
    // what SO shifts in: nothing yet, our set, or a set this layer does not convert
    Iso2022Mode designated = Iso2022Mode::Ascii;
    auto designate = [&](std::size_t at, std::size_t escape) -> std::size_t {
        if (EscapeIs(bytes, at, escape, designation)) {
            designated = Iso2022Mode::Double;
        } else if (EscapeIs(bytes, at, escape, "\x1bN") || EscapeIs(bytes, at, escape, "\x1bO")) {
            // a single shift to a set this layer does not convert: one character
            text += kReplacement;
            // The 2 skips the two bytes after the escape, one double-byte character; the loop adds
            // the escape's own 2 bytes.
            return 2;
        } else if (Byte(bytes, at + 1) == '$' && escape == 4 && Byte(bytes, at + 2) == ')') {
            designated = Iso2022Mode::Unknown94x94;
        }
        return 0;
    };
    auto character = [&](std::size_t at, unsigned char byte, bool shifted) -> std::size_t {
        if (shifted) {
            // A shifted pair always consumes 2 bytes, even when it decodes to U+FFFD.
            text += designated == Iso2022Mode::Double ? DecodePair(set, bytes, length, at, 0x21) : kReplacement;
            return 2;
        }
        text += byte < 0x80 ? static_cast<char16_t>(byte) : kReplacement;
        return 1;
    };
    DecodeIso2022(bytes, length, text, designate, character);
}

// ---- HZ (52936, RFC 1843)

void EncodeHz(const char16_t* units, std::size_t count, std::string& bytes, bool& defaulted)
{
    bool inGb = false;
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t unit = units[i];
        const int index = unit < 0x80 ? -1 : Gb2312().Encode(unit);
        if (index >= 0) {
            // Each run of GB2312 characters is wrapped in ~{ ... ~}.
            if (!inGb)
                bytes += "~{";
            inGb = true;
            AppendPair(bytes, index, 0x21);
            continue;
        }
        if (inGb)
            bytes += "~}";
        inGb = false;
        if (unit >= 0x80)
            Unmappable(bytes, defaulted);
        else if (unit == '~')
            bytes += "~~";
        else
            bytes += static_cast<char>(unit);
    }
    // The text never ends in GB mode.
    if (inGb)
        bytes += "~}";
}

void DecodeHz(const char* bytes, std::size_t length, mbyte_string& text)
{
    bool inGb = false;
    for (std::size_t i = 0; i < length;) {
        const unsigned char byte = Byte(bytes, i);
        // At the end of the input `next` is 0, which matches none of the tilde sequences.
        const unsigned char next = i + 1 < length ? Byte(bytes, i + 1) : 0;
        if (byte == '~' && next == '{') {
            inGb = true;
            i += 2;
        } else if (byte == '~' && next == '}') {
            inGb = false;
            i += 2;
        } else if (byte == '~' && next == '\n') {
            // A '~' before a line break joins the lines; both bytes are dropped, and ~ CR LF drops
            // all three.
            i += 2;
        } else if (byte == '~' && next == '\r' && i + 2 < length && Byte(bytes, i + 2) == '\n') {
            i += 3;
        } else if (byte == '~' && next == '~' && !inGb) {
            text += u'~';
            i += 2;
        } else if (byte == '\r' || byte == '\n') {
            // a line never continues in GB mode
            inGb = false;
            text += static_cast<char16_t>(byte);
            i += 1;
        } else if (inGb && InRange(byte, 0x21, 0x7E)) {
            // In GB mode two bytes form one pair; DecodePair gives U+FFFD when the second byte is
            // missing or out of range.
            text += DecodePair(Gb2312(), bytes, length, i, 0x21);
            i += 2;
        } else {
            // A high byte, or a control byte inside GB mode, becomes U+FFFD and costs one byte.
            text += byte < 0x80 && !inGb ? static_cast<char16_t>(byte) : kReplacement;
            i += 1;
        }
    }
}

// ---- the pages of the library's own layer

enum class OwnPage { None, Gb2312, EucKr, EucJp, Iso2022Jp, Iso2022JpKana, Iso2022Kr, Iso2022Cn, Hz };

OwnPage FindOwnPage(unsigned codePage)
{
    // Only these eight pages have an own-layer fallback; every other page needs the system.
    switch (codePage) {
    case 20936: return OwnPage::Gb2312;
    case 51949: return OwnPage::EucKr;
    case 51932: return OwnPage::EucJp;
    case 50220: return OwnPage::Iso2022Jp;
    case 50221: return OwnPage::Iso2022JpKana;
    case 50225: return OwnPage::Iso2022Kr;
    case 50227:
    case 50229: return OwnPage::Iso2022Cn;
    case 52936: return OwnPage::Hz;
    default: return OwnPage::None;
    }
}

const DoubleByteSet* BaseSet(OwnPage page)
{
    switch (page) {
    case OwnPage::Gb2312:
    case OwnPage::Iso2022Cn:
    // GB2312, ISO-2022-CN and HZ all encode through the same 94x94 table.
    case OwnPage::Hz: return &Gb2312();
    case OwnPage::EucKr:
    case OwnPage::Iso2022Kr: return &Ksc5601();
    case OwnPage::EucJp:
    case OwnPage::Iso2022Jp:
    case OwnPage::Iso2022JpKana: return &Jis0208();
    case OwnPage::None: break;
    }
    return nullptr;
}

// Both escapes have the four-byte "ESC $ )" form that DecodeShifted also checks for other sets;
// each is paired with the set it designates in the calls below.
const char kKoreanDesignation[] = "\x1b$)C";
const char kChineseDesignation[] = "\x1b$)A";

} // namespace

bool IsCodePageAvailable(unsigned codePage)
{
    // The system's conversion always takes precedence over the own layer.
    if (SystemHas(codePage))
        return true;
    const DoubleByteSet* set = BaseSet(FindOwnPage(codePage));
    // An own page counts as available only when its table was actually read from the system.
    return set != nullptr && set->Available();
}

bool CodePageToUnicode(unsigned codePage, const char* bytes, std::size_t length, mbyte_string& text)
{
    if (SystemHas(codePage))
        return GetPlatform().MultiByteToUnicode(codePage, bytes, length, false, text);
    const OwnPage page = FindOwnPage(codePage);
    const DoubleByteSet* set = BaseSet(page);
    // An own page refuses empty input and a missing table; past that check, its decoders never
    // fail.
    if (length == 0 || set == nullptr || !set->Available())
        return false;
    switch (page) {
    case OwnPage::Gb2312:
    case OwnPage::EucKr: DecodeEuc(*set, false, bytes, length, text); break;
    case OwnPage::EucJp: DecodeEuc(*set, true, bytes, length, text); break;
    case OwnPage::Iso2022Jp:
    case OwnPage::Iso2022JpKana: DecodeIso2022Jp(bytes, length, text); break;
    case OwnPage::Iso2022Kr: DecodeShifted(*set, kKoreanDesignation, bytes, length, text); break;
    case OwnPage::Iso2022Cn: DecodeShifted(*set, kChineseDesignation, bytes, length, text); break;
    case OwnPage::Hz: DecodeHz(bytes, length, text); break;
    case OwnPage::None: return false;
    }
    return true;
}

bool CodePageFromUnicode(unsigned codePage, unsigned flags, const char16_t* units, std::size_t count,
                         std::string& bytes, bool* usedDefault)
{
    // The caller's usedDefault pointer is passed to the system unchanged.
    if (SystemHas(codePage))
        return GetPlatform().UnicodeToMultiByte(codePage, flags, units, count, bytes, usedDefault);
    const OwnPage page = FindOwnPage(codePage);
    const DoubleByteSet* set = BaseSet(page);
    // As with decoding, empty input or a missing table gives false before any bytes are written.
    if (count == 0 || set == nullptr || !set->Available())
        return false;
    bool defaulted = false;
    switch (page) {
    case OwnPage::Gb2312:
    case OwnPage::EucKr: EncodeEuc(*set, false, units, count, bytes, defaulted); break;
    case OwnPage::EucJp: EncodeEuc(*set, true, units, count, bytes, defaulted); break;
    case OwnPage::Iso2022Jp: EncodeIso2022Jp(false, units, count, bytes, defaulted); break;
    case OwnPage::Iso2022JpKana: EncodeIso2022Jp(true, units, count, bytes, defaulted); break;
    case OwnPage::Iso2022Kr: EncodeShifted(*set, kKoreanDesignation, false, units, count, bytes, defaulted); break;
    case OwnPage::Iso2022Cn: EncodeShifted(*set, kChineseDesignation, true, units, count, bytes, defaulted); break;
    case OwnPage::Hz: EncodeHz(units, count, bytes, defaulted); break;
    case OwnPage::None: return false;
    }
    // usedDefault is written only when the caller gave one, after all units have been encoded.
    if (usedDefault != nullptr)
        *usedDefault = defaulted;
    return true;
}
