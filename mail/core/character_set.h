// Named character sets converting between the library's UTF-16 and the bytes of a MIME
// charset, and the registry of the 43 sets the library knows.
#pragma once

#include "mail/core/buffers.h"
#include "mail/core/utf8.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SingleByteTable;

namespace CS {

// Conversions never throw. FromUnicode returns the units converted and ToUnicode the bytes
// converted; a count short of the input means failure, and callers treat it so.
class CharacterSet {
public:
    explicit CharacterSet(const char* name) : name_(name) {}
    CharacterSet(const CharacterSet&) = delete;
    CharacterSet& operator=(const CharacterSet&) = delete;
    virtual ~CharacterSet() {}

    // Appends the bytes of the units to `bytes`.
    virtual std::size_t FromUnicode(const char16_t* units, std::size_t count, std::string& bytes) const = 0;
    // Appends the units of the bytes to `text`.
    virtual std::size_t ToUnicode(const char* bytes, std::size_t length, mbyte_string& text) const = 0;

    // The MIME charset name, written into headers unchanged.
    const std::string& GetName() const { return name_; }

private:
    std::string name_;
};

// Units and bytes below 0x80; stops at the first other one.
class USASCIICharacterSet : public CharacterSet {
public:
    USASCIICharacterSet() : CharacterSet("us-ascii") {}
    std::size_t FromUnicode(const char16_t* units, std::size_t count, std::string& bytes) const override;
    std::size_t ToUnicode(const char* bytes, std::size_t length, mbyte_string& text) const override;
};

// Nameless and outside the registry: a unit's low byte, a byte's own value; never fails.
class USASCII8bitCharacterSet : public CharacterSet {
public:
    USASCII8bitCharacterSet() : CharacterSet("") {}
    std::size_t FromUnicode(const char16_t* units, std::size_t count, std::string& bytes) const override;
    std::size_t ToUnicode(const char* bytes, std::size_t length, mbyte_string& text) const override;
};

// Encodes everything; decodes everything or, on malformed input, nothing.
class UTF_8CharacterSet : public CharacterSet {
public:
    UTF_8CharacterSet() : CharacterSet("utf-8") {}
    std::size_t FromUnicode(const char16_t* units, std::size_t count, std::string& bytes) const override;
    std::size_t ToUnicode(const char* bytes, std::size_t length, mbyte_string& text) const override;
};

// A single-byte set over a table; stops at the first byte or unit without an entry.
class TableBasedCharacterSet : public CharacterSet {
public:
    struct Entry {
        int byte;
        std::uint16_t unicode;
    };

    explicit TableBasedCharacterSet(const SingleByteTable& table);
    std::size_t FromUnicode(const char16_t* units, std::size_t count, std::string& bytes) const override;
    std::size_t ToUnicode(const char* bytes, std::size_t length, mbyte_string& text) const override;

    std::size_t GetEntryCount() const { return entries_.size(); }
    std::size_t GetIdentityLength() const { return identityLength_; }

private:
    std::vector<Entry> entries_;    // defined positions, by byte
    std::size_t identityLength_;    // leading run of entries that map a byte to itself
    std::vector<Entry> byUnicode_;  // the entries after that run, by unicode
};

// Converts through a Windows code page (code_pages.h): all or nothing.
class SystemBasedCharacterSet : public CharacterSet {
public:
    SystemBasedCharacterSet(const char* name, unsigned codePage, unsigned flags)
        : CharacterSet(name), codePage_(codePage), flags_(flags) {}
    std::size_t FromUnicode(const char16_t* units, std::size_t count, std::string& bytes) const override;
    std::size_t ToUnicode(const char* bytes, std::size_t length, mbyte_string& text) const override;

    unsigned GetCodePage() const { return codePage_; }
    unsigned GetFlags() const { return flags_; }

protected:
    // Encodes `encoded`; where the code page cannot report unmapped units, the bytes must
    // decode back to `original`.
    std::size_t Convert(const char16_t* encoded, const char16_t* original, std::size_t count,
                        std::string& bytes) const;

private:
    unsigned codePage_;
    unsigned flags_;
};

// The ISO-2022-JP sets: text keeps code page 932's forms of seven characters, which these
// conversions know in the JIS standard's forms.
class JapaneseBaseCharacterSet : public SystemBasedCharacterSet {
public:
    JapaneseBaseCharacterSet(const char* name, unsigned codePage) : SystemBasedCharacterSet(name, codePage, 0) {}
    std::size_t FromUnicode(const char16_t* units, std::size_t count, std::string& bytes) const override;
    std::size_t ToUnicode(const char* bytes, std::size_t length, mbyte_string& text) const override;
};

} // namespace CS

// The registry: the library's 43 sets in a fixed order, which is also the order of
// preference when choosing a set for outgoing text. Built once, on first use, from any
// thread; immutable afterwards.
class QLCharacterSet {
public:
    static std::size_t GetCharacterSetCount();
    // Throws std::logic_error for an index outside 0..42.
    static const CS::CharacterSet* GetCharacterSetByIndex(std::size_t index);
    // Compared without regard to case; iso-8859-1 when no set has the name.
    static const CS::CharacterSet* GetCharacterSetByName(const char* name);
    static const CS::CharacterSet* GetUSASCIICharacterSet();
    static const CS::CharacterSet* GetISO8859_1CharacterSet();
    static const CS::CharacterSet* GetUSASCII8bitCharacterSet();

    // Converts the text with the first set that represents all of it, appends its bytes and
    // returns the set. Text with kana, or any text on a system whose ANSI or OEM code page
    // is 932, tries us-ascii and then iso-2022-jp first.
    static const CS::CharacterSet* ConvertWithBestCharacterSet(const char16_t* units, std::size_t count,
                                                               std::string& bytes);
    static const CS::CharacterSet* ConvertWithBestCharacterSet(const char16_t* units, std::size_t count,
                                                               std::string& bytes, bool preferJapanese);
};

// Hiragana, katakana or half-width katakana.
bool HasKana(const char16_t* units, std::size_t count);

// Received bytes converted by the set as its ToUnicode converts them, but in utf-8 only
// well-formed UTF-8 converts: an encoded surrogate or a value past U+10FFFF, which the set
// takes, would give a text that cannot be written as UTF-8 again. What does not convert is
// left to ToUnicodeFallback, as other readers of mail replace it.
std::size_t ToUnicodeReceived(const CS::CharacterSet* set, const char* bytes, std::size_t length,
                              mbyte_string& text);
// The text of received bytes that `set` could not convert whole: in utf-8 each ill-formed
// sequence becomes U+FFFD and the rest reads as it should; in any other set every byte
// becomes the unit of its value (the pass-through set). Appends; never fails.
void ToUnicodeFallback(const CS::CharacterSet* set, const char* bytes, std::size_t length, mbyte_string& text);
// Appends the text of received bytes: all of them converted by ToUnicodeReceived, else, when
// lenient, read through ToUnicodeFallback. False (with the text as it was) when the set cannot
// convert them all and leniency is not allowed.
bool ToUnicodeReceivedOrFallback(const CS::CharacterSet* set, const char* bytes, std::size_t length, bool lenient,
                                 mbyte_string& text);
