/*
 * Implements the character sets declared in character_set.h and the registry that holds them.
 * Three kinds of set convert by their own rules: us-ascii, the pass-through set and the
 * single-byte tables. The utf-8 set goes through the UTF-8 codec. The code-page sets go through
 * code_pages.h; where a page cannot flag unmapped units, they check the result by decoding it
 * back. The ISO-2022-JP sets also swap six characters between two forms around that call. The
 * registry is a function-local static built on first use, and the received-text helpers choose
 * between a strict conversion and a fallback reading.
 */
#include "mail/core/character_set.h"

#include "mail/core/ascii.h"
#include "mail/core/charset_tables.h"
#include "mail/core/code_pages.h"
#include "mail/core/debug_log.h"
#include "mail/core/platform.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace CS {

// ---- us-ascii and the pass-through set

std::size_t USASCIICharacterSet::FromUnicode(const char16_t* units, std::size_t count, std::string& bytes) const
{
    std::size_t i = 0;
    for (; i < count && units[i] < 0x80; ++i)
        bytes += static_cast<char>(units[i]);
    return i;
}

std::size_t USASCIICharacterSet::ToUnicode(const char* bytes, std::size_t length, mbyte_string& text) const
{
    std::size_t i = 0;
    // The byte is compared as unsigned char, so bytes 0x80-0xFF, which are negative as plain char,
    // end the loop instead of slipping through.
    for (; i < length && static_cast<unsigned char>(bytes[i]) < 0x80; ++i)
        text += static_cast<char16_t>(bytes[i]);
    return i;
}

std::size_t USASCII8bitCharacterSet::FromUnicode(const char16_t* units, std::size_t count,
                                                 std::string& bytes) const
{
    // Only the low byte is kept: U+0141 becomes 0x41. No unit can fail, so the whole count is
    // always returned.
    for (std::size_t i = 0; i < count; ++i)
        bytes += static_cast<char>(units[i] & 0xFF);
    return count;
}

std::size_t USASCII8bitCharacterSet::ToUnicode(const char* bytes, std::size_t length, mbyte_string& text) const
{
    // The unsigned char cast comes first, so byte 0xE9 becomes U+00E9 rather than a sign-extended
    // unit.
    for (std::size_t i = 0; i < length; ++i)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
    return length;
}

// ---- utf-8

std::size_t UTF_8CharacterSet::FromUnicode(const char16_t* units, std::size_t count, std::string& bytes) const
{
    string_buffer<std::string> buffer(bytes);
    EncodeUTF8(buffer, units, static_cast<std::ptrdiff_t>(count), true);
    // Every unit is reported converted; the utf-8 set is the one the best-set search can always
    // end on.
    return count;
}

std::size_t UTF_8CharacterSet::ToUnicode(const char* bytes, std::size_t length, mbyte_string& text) const
{
    // DecodeUTF8 reports malformed input by throwing std::invalid_argument, which is turned into a
    // count of 0.
    try {
        string_buffer<mbyte_string> buffer(text);
        DecodeUTF8(buffer, bytes, static_cast<std::ptrdiff_t>(length), true);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    return length;
}

// ---- single-byte tables

TableBasedCharacterSet::TableBasedCharacterSet(const SingleByteTable& table) : CharacterSet(table.name)
{
    // The first 128 entries map each byte to itself, so every table agrees with ASCII below 0x80.
    for (int byte = 0; byte < 0x80; ++byte)
        entries_.push_back({byte, static_cast<std::uint16_t>(byte)});
    // Unmapped high bytes get no entry, so entries_ stays in byte order with gaps; the binary
    // search in ToUnicode relies on that order.
    for (int byte = 0x80; byte < 0x100; ++byte)
        if (table.high[byte - 0x80] != kUnmapped)
            entries_.push_back({byte, table.high[byte - 0x80]});
    // The run counts leading entries whose byte, position and unit all agree, so it is at least
    // 128. It grows while the table maps 0x80, 0x81 and so on to themselves, and it ends at the
    // first unmapped byte because later positions no longer match their byte. A table mapping
    // every high byte to its own value gives 256 and an empty byUnicode_.
    identityLength_ = 0;
    while (identityLength_ < entries_.size() && entries_[identityLength_].byte == static_cast<int>(identityLength_) &&
           entries_[identityLength_].unicode == identityLength_)
        ++identityLength_;
    // Units inside the identity run are converted by comparison alone, so only the entries after
    // it need a search by unit.
    byUnicode_.assign(entries_.begin() + identityLength_, entries_.end());
    // A stable sort keeps entries that share a unit in byte order, so lower_bound in FromUnicode
    // finds the lowest byte for that unit.
    std::stable_sort(byUnicode_.begin(), byUnicode_.end(),
                     [](const Entry& a, const Entry& b) { return a.unicode < b.unicode; });
}

std::size_t TableBasedCharacterSet::FromUnicode(const char16_t* units, std::size_t count, std::string& bytes) const
{
    std::size_t i = 0;
    for (; i < count; ++i) {
        const char16_t unit = units[i];
        // This fast path is exact because every unit below identityLength_ maps to the byte of the
        // same value.
        if (unit < identityLength_) {
            bytes += static_cast<char>(unit);
            continue;
        }
        auto found = std::lower_bound(byUnicode_.begin(), byUnicode_.end(), unit,
                                      [](const Entry& entry, char16_t value) { return entry.unicode < value; });
        // A unit with no entry stops the conversion, and i, the index of that unit, is returned as
        // the short count.
        if (found == byUnicode_.end() || found->unicode != unit)
            break;
        bytes += static_cast<char>(found->byte);
    }
    return i;
}

std::size_t TableBasedCharacterSet::ToUnicode(const char* bytes, std::size_t length, mbyte_string& text) const
{
    std::size_t i = 0;
    for (; i < length; ++i) {
        const int byte = static_cast<unsigned char>(bytes[i]);
        if (static_cast<std::size_t>(byte) < identityLength_) {
            text += static_cast<char16_t>(byte);
            continue;
        }
        // The search skips the identity run, since any byte still unmatched lies past it.
        auto found = std::lower_bound(entries_.begin() + identityLength_, entries_.end(), byte,
                                      [](const Entry& entry, int value) { return entry.byte < value; });
        if (found == entries_.end() || found->byte != byte)
            break;
        text += static_cast<char16_t>(found->unicode);
    }
    return i;
}

// ---- code-page sets

namespace {

// Code pages whose conversion cannot report a unit without a code.
bool TakesUsedDefaultFlag(unsigned codePage)
{
    return !((codePage >= 50220 && codePage <= 50229) || codePage == 52936 || codePage == 54936 ||
             (codePage >= 57002 && codePage <= 57011));
}

} // namespace

std::size_t SystemBasedCharacterSet::FromUnicode(const char16_t* units, std::size_t count, std::string& bytes) const
{
    return Convert(units, units, count, bytes);
}

std::size_t SystemBasedCharacterSet::Convert(const char16_t* encoded, const char16_t* original, std::size_t count,
                                             std::string& bytes) const
{
    // The system is asked to flag substituted units only when the set has flags and the page
    // accepts the flag. In the registry that means the five sets created with 0x400; the ISO-2022
    // and HZ sets have flags 0 and fall to the round-trip check.
    const bool reportsDefault = flags_ != 0 && TakesUsedDefaultFlag(codePage_);
    std::string converted;
    bool usedDefault = false;
    // A failed conversion, or any unit that took the default character, gives 0 and appends
    // nothing.
    if (!CodePageFromUnicode(codePage_, flags_, encoded, count, converted, reportsDefault ? &usedDefault : nullptr) ||
        usedDefault)
        return 0;
    // ToUnicode is virtual, so a Japanese set decodes through its own override, which maps the JIS
    // forms back. The comparison with `original` therefore catches any unit replaced by a
    // substitute. For example, a unit encoded as '?' decodes as '?' and differs from the input.
    if (!reportsDefault) {
        mbyte_string back;
        if (ToUnicode(converted.data(), converted.size(), back) != converted.size() ||
            back.compare(0, back.size(), original, count) != 0)
            return 0;
    }
    // Bytes are appended only after every check passes, so a failure leaves the caller's string as
    // it was.
    bytes += converted;
    return count;
}

std::size_t SystemBasedCharacterSet::ToUnicode(const char* bytes, std::size_t length, mbyte_string& text) const
{
    // GB2312 text is read as GBK, its superset
    const unsigned codePage = codePage_ == 20936 ? 936 : codePage_;
    // The result is all or nothing: the full length or 0.
    return CodePageToUnicode(codePage, bytes, length, text) ? length : 0;
}

namespace {

// Code page 932's forms of these characters, and the JIS standard's forms that the
// ISO-2022-JP conversions know them by. The backslash is none of them: ISO-2022-JP's ASCII
// set holds it as itself (RFC 1468), and JIS's reverse solidus is U+FF3C both ways.
const char16_t kJapaneseFixUp[][2] = {
    {0xFFE0, 0x00A2}, {0xFFE1, 0x00A3}, {0xFFE2, 0x00AC}, {0x2225, 0x2016}, {0xFF0D, 0x2212}, {0xFF5E, 0x301C},
};

// Column 0 holds the code page 932 form and column 1 the JIS form; units not in the table come
// back unchanged. For example, FixUp(0xFF5E, 0, 1) gives 0x301C.
char16_t FixUp(char16_t unit, int from, int to)
{
    for (const auto& pair : kJapaneseFixUp)
        if (pair[from] == unit)
            return pair[to];
    return unit;
}

} // namespace

std::size_t JapaneseBaseCharacterSet::FromUnicode(const char16_t* units, std::size_t count,
                                                  std::string& bytes) const
{
    // A translated copy is made so that Convert encodes the JIS forms while the round-trip
    // comparison still uses the caller's units.
    auto_buffer<char16_t, 256> standard;
    standard.Reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        standard.Append(FixUp(units[i], 0, 1));
    return Convert(standard.Data(), units, count, bytes);
}

std::size_t JapaneseBaseCharacterSet::ToUnicode(const char* bytes, std::size_t length, mbyte_string& text) const
{
    // Only the units appended by this call are mapped back; text already in the string is left
    // untouched.
    const std::size_t start = text.size();
    const std::size_t converted = SystemBasedCharacterSet::ToUnicode(bytes, length, text);
    for (std::size_t i = start; i < text.size(); ++i)
        text[i] = FixUp(text[i], 1, 0);
    return converted;
}

} // namespace CS

// ---- the registry

namespace {

// 43 is 1 us-ascii, 26 tables, 14 code-page sets, utf-8 and the last table. It must match the
// number of sets the constructor adds.
const std::size_t kCharacterSetCount = 43;
// Index 0 is us-ascii; the table order then puts koi8-r at 1, koi8-u at 2 and iso-8859-1 at 3.
const std::size_t kIso8859_1Index = 3;
// The 26 tables after us-ascii fill indices 1 to 26, so big5 is at 27, ks_c_5601-1987 at 28,
// gb2312 at 29 and iso-2022-jp at 30.
const std::size_t kIso2022JpIndex = 30;

struct Registry {
    Registry()
    {
        // The order of these calls fixes each set's index, and so also the order of preference in
        // ConvertWithBestCharacterSet.
        sets.emplace_back(new CS::USASCIICharacterSet());
        // koi8-r, koi8-u, iso-8859-*, windows-125*; x-mac-roman-latin1 comes last
        for (std::size_t i = 0; i + 1 < kSingleByteTableCount; ++i)
            sets.emplace_back(new CS::TableBasedCharacterSet(kSingleByteTables[i]));
        const unsigned kNoBestFit = 0x400;  // WC_NO_BEST_FIT_CHARS
        sets.emplace_back(new CS::SystemBasedCharacterSet("big5", 950, kNoBestFit));
        sets.emplace_back(new CS::SystemBasedCharacterSet("ks_c_5601-1987", 949, kNoBestFit));
        sets.emplace_back(new CS::SystemBasedCharacterSet("gb2312", 20936, kNoBestFit));
        sets.emplace_back(new CS::JapaneseBaseCharacterSet("iso-2022-jp", 50220));
        sets.emplace_back(new CS::JapaneseBaseCharacterSet("iso-2022-jp-2", 50220));
        sets.emplace_back(new CS::JapaneseBaseCharacterSet("iso-2022-jp-1", 50220));
        sets.emplace_back(new CS::JapaneseBaseCharacterSet("iso-2022-jp-3", 50220));
        sets.emplace_back(new CS::JapaneseBaseCharacterSet("csISO2022JP", 50221));
        sets.emplace_back(new CS::SystemBasedCharacterSet("euc-jp", 51932, kNoBestFit));
        sets.emplace_back(new CS::SystemBasedCharacterSet("iso-2022-cn", 50227, 0));
        sets.emplace_back(new CS::SystemBasedCharacterSet("iso-2022-cn-ext", 50229, 0));
        sets.emplace_back(new CS::SystemBasedCharacterSet("hz-gb-2312", 52936, 0));
        sets.emplace_back(new CS::SystemBasedCharacterSet("iso-2022-kr", 50225, 0));
        sets.emplace_back(new CS::SystemBasedCharacterSet("euc-kr", 51949, kNoBestFit));
        sets.emplace_back(new CS::UTF_8CharacterSet());
        // The table skipped by the loop above is added last, after utf-8, at index 42.
        sets.emplace_back(new CS::TableBasedCharacterSet(kSingleByteTables[kSingleByteTableCount - 1]));
    }

    std::vector<std::unique_ptr<CS::CharacterSet>> sets;
    // The pass-through set lives outside `sets`, so no index or name search ever returns it.
    CS::USASCII8bitCharacterSet passThrough;
};

const Registry& GetRegistry()
{
    // A function-local static is initialised once even when first reached from several threads at
    // the same time.
    static const Registry registry;
    return registry;
}

// Whether the system is Japanese, noted once per process.
bool JapaneseSystem()
{
    // The lambda runs only on the first call, so the code pages are read and logged once per
    // process.
    static const bool japanese = [] {
        QLPlatform& platform = GetPlatform();
        const unsigned oem = platform.GetOemCodePage();
        const unsigned ansi = platform.GetAnsiCodePage();
        PrintLog("OEM code page: %i", static_cast<int>(oem));
        PrintLog("ANSI code page: %i", static_cast<int>(ansi));
        const bool enabled = oem == 932 || ansi == 932;
        PrintLog("ISO-2022-JP is %s", enabled ? "enabled" : "disabled");
        return enabled;
    }();
    return japanese;
}

} // namespace

std::size_t QLCharacterSet::GetCharacterSetCount()
{
    return kCharacterSetCount;
}

const CS::CharacterSet* QLCharacterSet::GetCharacterSetByIndex(std::size_t index)
{
    if (index >= kCharacterSetCount)
        throw std::logic_error("Incorrect index in QLCharacterSet::GetCharacterSetByIndex");
    return GetRegistry().sets[index].get();
}

const CS::CharacterSet* QLCharacterSet::GetCharacterSetByName(const char* name)
{
    // The search is linear and returns the first set whose name matches.
    for (const auto& set : GetRegistry().sets)
        if (EqualsNoCase(set->GetName().c_str(), name))
            return set.get();
    // Any name that no set has falls back to iso-8859-1 rather than to a null result.
    return GetISO8859_1CharacterSet();
}

const CS::CharacterSet* QLCharacterSet::GetUSASCIICharacterSet()
{
    return GetRegistry().sets[0].get();
}

const CS::CharacterSet* QLCharacterSet::GetISO8859_1CharacterSet()
{
    return GetRegistry().sets[kIso8859_1Index].get();
}

const CS::CharacterSet* QLCharacterSet::GetUSASCII8bitCharacterSet()
{
    return &GetRegistry().passThrough;
}

const CS::CharacterSet* QLCharacterSet::ConvertWithBestCharacterSet(const char16_t* units, std::size_t count,
                                                                    std::string& bytes)
{
    return ConvertWithBestCharacterSet(units, count, bytes, JapaneseSystem());
}

const CS::CharacterSet* QLCharacterSet::ConvertWithBestCharacterSet(const char16_t* units, std::size_t count,
                                                                    std::string& bytes, bool preferJapanese)
{
    const std::size_t start = bytes.size();
    // The guard keeps count * 6 from overflowing. For example, 1000 units reserve room for start +
    // 6000 bytes.
    if (count < bytes.max_size() / 8)
        bytes.reserve(start + count * 6);
    // every attempt starts from what the caller's string held
    auto converts = [&](std::size_t index) {
        // Each attempt first cuts the string back to the caller's length, dropping the bytes of a
        // failed try.
        bytes.resize(start);
        return GetCharacterSetByIndex(index)->FromUnicode(units, count, bytes) == count;
    };
    if (preferJapanese || HasKana(units, count)) {
        if (converts(0))
            return GetCharacterSetByIndex(0);
        if (converts(kIso2022JpIndex))
            return GetCharacterSetByIndex(kIso2022JpIndex);
    }
    // The pass runs in index order, and utf-8 at index 41 returns count for any input, so the loop
    // ends there at the latest.
    for (std::size_t index = 0; index < kCharacterSetCount; ++index)
        if (converts(index))
            return GetCharacterSetByIndex(index);
    // The caller's string is restored before the error is logged and thrown.
    bytes.resize(start);
    const char* error = "Internal error in QLCharacterSet::ConvertWithBestCharacterSet";
    PrintLog("%s", error);
    throw std::runtime_error(error);
}

bool HasKana(const char16_t* units, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t unit = units[i];
        if ((unit >= 0x3041 && unit <= 0x309E) || (unit >= 0x30A1 && unit <= 0x30FE) ||
            (unit >= 0xFF66 && unit <= 0xFF9D))
            return true;
    }
    return false;
}

std::size_t ToUnicodeReceived(const CS::CharacterSet* set, const char* bytes, std::size_t length,
                              mbyte_string& text)
{
    // The dynamic_cast picks out the utf-8 set; every other set decodes with its own ToUnicode.
    if (dynamic_cast<const CS::UTF_8CharacterSet*>(set) == nullptr)
        return set->ToUnicode(bytes, length, text);
    try {
        string_buffer<mbyte_string> buffer(text);
        DecodeUTF8WellFormed(buffer, bytes, length);
    } catch (const std::invalid_argument&) {
        // Ill-formed input surfaces as std::invalid_argument and is reported as 0 bytes converted.
        return 0;
    }
    return length;
}

void ToUnicodeFallback(const CS::CharacterSet* set, const char* bytes, std::size_t length, mbyte_string& text)
{
    if (dynamic_cast<const CS::UTF_8CharacterSet*>(set) == nullptr) {
        QLCharacterSet::GetUSASCII8bitCharacterSet()->ToUnicode(bytes, length, text);
        return;
    }
    auto_buffer<char16_t, 256> units;
    // The decoded units are collected in a buffer and then appended in one step.
    DecodeUTF8Replacing(units, bytes, length);
    text.append(units.Data(), units.Length());
}

bool ToUnicodeReceivedOrFallback(const CS::CharacterSet* set, const char* bytes, std::size_t length, bool lenient,
                                 mbyte_string& text)
{
    const std::size_t start = text.size();
    // Only a count equal to length counts as success.
    if (ToUnicodeReceived(set, bytes, length, text) == length)
        return true;
    // Any partial text from the failed attempt is removed before the fallback reads the bytes
    // again from the start.
    text.resize(start);
    if (!lenient)
        return false;
    ToUnicodeFallback(set, bytes, length, text);
    return true;
}
