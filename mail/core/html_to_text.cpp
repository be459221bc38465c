/*
 * Reduces HTML to plain UTF-16 text in one pass over the bytes. `run` marks the start of text not
 * yet converted. That text goes through ConvertText when a tag opens, when an entity starts, and
 * at the end. Inside a tag nothing is kept. In a "<!" declaration, dash pairs are counted so that
 * a ">" between "--" pairs does not end it. DecodeHtmlEntity reads the characters after each "&"
 * and returns one unit, or "&" itself when they name nothing.
 */
#include "mail/core/html_to_text.h"

#include "mail/core/ascii.h"

#include <cstring>

namespace {

struct Entity {
    const char* name;
    char16_t unit;
};

// Checked before the Latin-1 names, so these four resolve here.
const Entity kMarkupEntities[] = {{"lt", u'<'}, {"gt", u'>'}, {"amp", u'&'}, {"quot", u'"'}};

// U+00A0 to U+00FF in code order.
const char* const kLatin1EntityNames[] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
    "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
    "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
    "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
    "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
    "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
    "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
// FindEntity relies on this count: a name's index i gives code 0xA0 + i.
static_assert(sizeof kLatin1EntityNames / sizeof kLatin1EntityNames[0] == 96, "one name per code U+00A0-U+00FF");

// The characters an entity run may hold. The run stops at the first other byte, such as ";" or a
// blank.
bool IsEntityCharacter(char c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '#';
}

// Lookup is exact and case-sensitive. For example "copy" is index 9 and gives 0xA9, "Auml" (index
// 36) gives 0xC4, and "auml" (index 68) gives 0xE4.
bool FindEntity(const std::string& name, char16_t& unit)
{
    for (const Entity& entity : kMarkupEntities)
        if (name == entity.name) {
            unit = entity.unit;
            return true;
        }
    for (std::size_t i = 0; i < 96; ++i)
        if (name == kLatin1EntityNames[i]) {
            unit = static_cast<char16_t>(0xA0 + i);
            return true;
        }
    return false;
}

// "#" alone and "#x41" fail here. "#x41" then also fails FindEntity, so it gives "&".
bool IsDecimalReference(const std::string& run)
{
    if (run.size() < 2 || run[0] != '#')
        return false;
    for (std::size_t i = 1; i < run.size(); ++i)
        if (!IsDigit(run[i]))
            return false;
    return true;
}

// Bytes the set cannot convert are read as received text is (ToUnicodeFallback) rather than
// being lost.
void ConvertText(const CS::CharacterSet* set, const char* bytes, std::size_t length, mbyte_string& output)
{
    // Text between two adjacent tags or entities is empty and is skipped.
    if (length == 0)
        return;
    // ToUnicodeReceived reports how many bytes it converted, and only the remainder goes to the
    // fallback.
    const std::size_t converted = ToUnicodeReceived(set, bytes, length, output);
    if (converted < length)
        ToUnicodeFallback(set, bytes + converted, length - converted, output);
}

} // namespace

char16_t DecodeHtmlEntity(const char*& position, const char* end)
{
    const char* start = position;
    const char* q = start;
    while (q < end && IsEntityCharacter(*q))
        ++q;
    // "&" followed by a blank, by punctuation or by the end gives "&" with the position unmoved.
    if (q == start)
        return u'&';
    const std::string run(start, q);
    char16_t unit = 0;
    if (IsDecimalReference(run)) {
        unsigned value = 0;
        for (std::size_t i = 1; i < run.size(); ++i)
            value = (value * 10 + static_cast<unsigned>(run[i] - '0')) & 0xFFFF;
        unit = static_cast<char16_t>(value);
    } else if (!FindEntity(run, unit)) {
        return u'&';
    }
    // The ";" is optional, so "&amp " decodes too. "&ampx" does not, because the run is "ampx".
    position = q < end && *q == ';' ? q + 1 : q;
    return unit;
}

void HtmlToText(const char* html, std::size_t length, const CS::CharacterSet* set, mbyte_string& output)
{
    const char* p = html;
    const char* const end = html + length;
    const char* run = p;
    bool inTag = false;
    bool declaration = false;  // "<!": a declaration or comment
    bool inDashes = false;     // between "--" pairs of a declaration, where ">" ends nothing
    bool dash = false;         // the last character of the declaration was an unpaired "-"
    while (p < end) {
        const char c = *p;
        // Inside a tag `run` keeps pace with `p`, so no byte of the tag is ever converted.
        if (inTag) {
            // Every second consecutive "-" toggles inDashes. In "<!-- a > b -->" the first pair
            // opens the dashed section, so the ">" after "a" ends nothing, and the closing pair
            // lets the final ">" end the tag.
            if (declaration && c == '-') {
                if (dash)
                    inDashes = !inDashes;
                dash = !dash;
            } else {
                dash = false;
                if (c == '>' && !(declaration && inDashes))
                    inTag = false;
            }
            run = ++p;
            continue;
        }
        if (c == '<') {
            // Flushes the text before the tag.
            ConvertText(set, run, p - run, output);
            inTag = true;
            declaration = end - p > 1 && p[1] == '!';
            inDashes = false;
            dash = false;
            // Consuming the "!" with the "<" means a "-" right after "<!" starts counting dashes
            // at the third character.
            p += end - p > 1 ? 2 : 1;  // the character after "<" belongs to the tag
            run = p;
            continue;
        }
        if (c == '&') {
            ConvertText(set, run, p - run, output);
            ++p;
            // DecodeHtmlEntity leaves `p` past the entity, or just after the "&" when nothing
            // matched. Either way the next run starts there.
            output += DecodeHtmlEntity(p, end);
            run = p;
            continue;
        }
        ++p;
    }
    // Text after a tag that never closes is dropped with the tag.
    if (!inTag)
        ConvertText(set, run, end - run, output);
}
