// The fuzz entry of the header grammar and of encoded words: any bytes as one unfolded
// header value (up to its first NUL, as values are kept), through every scanner and field
// parser a message's fields go through, and decoded as header text strictly and leniently.
// Every scanner must stop inside the text it was given.
#include "mail/core/character_set.h"
#include "mail/core/header_encoding.h"
#include "mail/core/header_grammar.h"
#include "tests/mail_core/iconv_platform.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

const char* gStart = nullptr;
const char* gEnd = nullptr;

const char* Inside(const char* position)
{
    if (position < gStart || position > gEnd)
        std::abort();
    return position;
}

void Scan(const char* p)
{
    std::string text, other;
    Inside(SkipBlanks(p));
    Inside(SkipCFWS(p));
    Inside(ParseComment(p, text, true));
    Inside(CollectComments(p, text, false));
    Inside(ParseAtomRun(p, text, true, true, true));
    Inside(ParseAtomRun(p, text, false, false, false));
    Inside(ParseQuotedString(p, text));
    Inside(ParseWord(p, text));
    Inside(ParsePhrase(p, text));
    Inside(SkipPhrase(p));
    Inside(ScanToken(p));
    Inside(ParseDomain(p, text));
    Inside(ParseAddrSpec(p, text, other));
    Inside(ParseAngleAddr(p, text));
    QLAddressLists lists;
    Inside(ReadMailbox(p, lists));
    Inside(ReadMailboxList(p, lists));
    Inside(ParseGroup(p, lists));
    Inside(ParseAddressList(p, lists));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static IconvPlatform platform;
    SetPlatform(&platform);
    const std::string value(reinterpret_cast<const char*>(data), size);
    const char* text = value.c_str();
    gStart = text;
    gEnd = text + std::strlen(text);
    // every position of the text, so that each scanner also starts in the middle of things
    for (const char* p = text; p <= gEnd && p < text + 64; ++p)
        Scan(p);
    if (gEnd - text > 64)
        Scan(text + 64);

    QLAddressLists lists;
    IsMailbox(text, lists);
    IsMailboxList(text, lists);
    IsAddressList(text, lists);
    ReadAddressField(text, lists);
    IsValidAddrSpec(text);
    std::tm local = {};
    ParseDateTime(text, local);
    ParseReceivedDate(text, local);
    QLDateTimeFields fields;
    if (ParseDateTimeFields(text, fields))
        DateTimeToUtcSeconds(fields);
    std::string id, type;
    ParseAngleBracketId(text, id, true);
    ParseAngleBracketId(text, id, false);
    int major = 0, minor = 0;
    ParseMimeVersion(text, major, minor);
    ParseTokenValue(text, type);
    QLParameterMap parameters;
    ParseContentTypeValue(text, type, parameters);
    ParseValueWithParameters(text, type, parameters);
    ParseParameterList(text, parameters);
    std::uint32_t number = 0;
    Inside(ParseDecimalDigits(text, gEnd - text, &number));
    int digits = 0;
    Inside(ParseDigits(text, 2, digits));

    // a display name, written as the address fields write it, reads back as itself and as
    // the name of the one address that follows it
    std::string quoted;
    QuoteDisplayName(value, quoted);
    if (!value.empty() && value.find('\0') == std::string::npos) {
        QLAddressLists written;
        if (!IsAddressList(UnfoldHeaderText(quoted + " <a@b>, <c@d>").c_str(), written) ||
            written.names.size() != 2 || written.names[0] != UnfoldHeaderText(value) ||
            written.addresses[0] != "a@b" || written.addresses[1] != "c@d")
            std::abort();
    }
    mbyte_string decoded;
    for (const bool lenient : {true, false}) {
        DecodeHeaderText(nullptr, text, QLCharacterSet::GetISO8859_1CharacterSet(), lenient, decoded);
        DecodeHeaderText(nullptr, text, QLCharacterSet::GetUSASCIICharacterSet(), lenient, decoded);
    }
    std::string charset, language;
    char letter = 0;
    const char* start = nullptr;
    const char* end = nullptr;
    if (ParseEncodedWord(text, charset, language, letter, start, end) != nullptr) {
        Inside(start);
        Inside(end);
        mbyte_string word;
        DecodeEncodedWord(nullptr, text, true, word);
        DecodeEncodedWord(nullptr, text, false, word);
    }
    return 0;
}
