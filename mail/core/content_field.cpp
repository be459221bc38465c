#include "mail/core/content_field.h"

#include "mail/api/quelto_results.h"
#include "mail/core/ascii.h"
#include "mail/core/header_encoding.h"
#include "mail/core/header_grammar.h"

#include <stdexcept>

namespace {

const char* const kBadValue = "Incorrectly specified value in content-xxx field";
const char* const kBadParameterName = "Incorrectly specified parameter name in content-xxx field";

// False when a unit is not US-ASCII.
bool ToAscii(const char16_t* units, std::size_t count, std::string& bytes)
{
    bytes.clear();
    return QLCharacterSet::GetUSASCIICharacterSet()->FromUnicode(units, count, bytes) == count;
}

bool ToAscii(const mbyte_string& text, std::string& bytes)
{
    return ToAscii(text.data(), text.size(), bytes);
}

// Full-width forms of ASCII (U+FF01 to U+FF5E) fold to ASCII, and letters to lower case: the
// comparison the system makes when told to ignore case and width, for the names a content
// field can hold.
char16_t FoldUnit(char16_t unit)
{
    if (unit >= 0xFF01 && unit <= 0xFF5E)
        unit = static_cast<char16_t>(unit - 0xFF01 + 0x21);
    if (unit >= u'A' && unit <= u'Z')
        unit = static_cast<char16_t>(unit + (u'a' - u'A'));
    return unit;
}

bool EqualsFolded(const mbyte_string& a, const char16_t* b)
{
    std::size_t i = 0;
    for (; i < a.size(); ++i)
        if (b[i] == 0 || FoldUnit(a[i]) != FoldUnit(b[i]))
            return false;
    return b[i] == 0;
}

// Inside a quoted string a backslash quotes the next character (RFC 822 quoted-pair), so a
// backslash of the value itself is doubled.
void AppendQuotedContent(const std::string& text, std::string& output)
{
    for (char c : text) {
        if (c == '\\')
            output += '\\';
        output += c;
    }
}

// RFC 2231 attribute-char: what an extended value carries as it is; all else is escaped.
bool IsAttributeChar(char c)
{
    return c > 0x20 && c < 0x7F && c != '*' && c != '\'' && c != '%' && !IsMimeTSpecial(c);
}

// RFC 2231 sections 3 and 4: name*0*=charset''%XX...;<fold>name*1*=%XX... in the best
// character set, each piece of whole characters on a line of its own.
void AppendExtendedParameter(const std::string& name, const mbyte_string& value, std::string& output)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string ignored;
    const CS::CharacterSet* set = QLCharacterSet::ConvertWithBestCharacterSet(value.data(), value.size(), ignored);
    std::size_t index = 0;
    auto head = [&] {
        return name + "*" + std::to_string(index) + "*=" + (index == 0 ? set->GetName() + "''" : std::string());
    };
    auto escaped = [&](std::size_t start, std::size_t count) {
        std::string bytes, text;
        set->FromUnicode(value.data() + start, count, bytes);
        for (const char c : bytes) {
            if (IsAttributeChar(c)) {
                text += c;
            } else {
                text += '%';
                text += kHex[static_cast<unsigned char>(c) >> 4];
                text += kHex[c & 0x0F];
            }
        }
        return text;
    };
    SplitWholeCharacters(
        value.data(), value.size(), kHeaderLineWidth,
        // the tab of the fold, the piece and the ";" after it
        [&](std::size_t start, std::size_t count) { return 1 + head().size() + escaped(start, count).size() + 1; },
        [&](std::size_t start, std::size_t count) {
            if (index != 0)
                output += ";\r\t";
            output += head() + escaped(start, count);
            ++index;
        });
}

// name="value". A boundary is written as it is: it is the delimiter text itself, and
// encoded it would no longer match the delimiter lines. Other values are encoded for a
// header; one too long for a line of its own goes in RFC 2231 pieces.
void AppendParameter(const std::string& name, const mbyte_string& value, std::string& output)
{
    std::string text;
    const bool boundary = EqualsNoCase(name.c_str(), "boundary") && ToAscii(value, text) && IsValidBoundary(text);
    if (!boundary)
        EncodeHeaderTextW(value.data(), value.size(), text, 0, kNoLineWidthLimit);
    std::string quoted = name + "=\"";
    AppendQuotedContent(text, quoted);
    quoted += '"';
    // the tab of the fold before it and the ";" that may follow
    if (text.find('\r') == std::string::npos && 1 + quoted.size() + 1 <= kMaxHeaderLineLength)
        output += quoted;
    else
        AppendExtendedParameter(name, value, output);
}

} // namespace

bool IsMimeToken(const std::string& text)
{
    return !text.empty() && text.find('\0') == std::string::npos && *ScanToken(text.c_str()) == '\0';
}

bool IsContentValue(const std::string& text)
{
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos)
        return IsMimeToken(text);
    return IsMimeToken(text.substr(0, slash)) && IsMimeToken(text.substr(slash + 1));
}

QLContent::QLContent(const char16_t* value)
{
    if (value != nullptr && *value != 0)
        SetValue(value);
}

void QLContent::SetValue(const char* text)
{
    const std::string bytes(text != nullptr ? text : "");
    mbyte_string units;
    if (QLCharacterSet::GetUSASCIICharacterSet()->ToUnicode(bytes.data(), bytes.size(), units) != bytes.size() ||
        (!bytes.empty() && !IsContentValue(bytes))) {
        value_.clear();
        throw QLNetException(kBadValue, QUEL_ERR_INVALID_ARGUMENT);
    }
    value_ = units;
}

void QLContent::SetValue(const char16_t* text)
{
    const mbyte_string units(text != nullptr ? text : u"");
    std::string bytes;
    if (!ToAscii(units, bytes) || (!bytes.empty() && !IsContentValue(bytes)))
        throw QLNetException(kBadValue, QUEL_ERR_INVALID_ARGUMENT);
    value_ = units;
}

void QLContent::AddParameter(const char* name, const char16_t* value)
{
    const std::string bytes(name != nullptr ? name : "");
    mbyte_string units;
    if (QLCharacterSet::GetUSASCIICharacterSet()->ToUnicode(bytes.data(), bytes.size(), units) != bytes.size() ||
        !IsMimeToken(bytes))
        throw QLNetException(kBadParameterName, QUEL_ERR_INVALID_ARGUMENT);
    names_.push_back(units);
    values_.push_back(value != nullptr ? value : u"");
}

const char16_t* QLContent::FindParameterValue(const char16_t* name) const
{
    if (name == nullptr)
        return nullptr;
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (EqualsFolded(names_[i], name))
            return values_[i].c_str();
    return nullptr;
}

const char16_t* QLContent::FindParameterValue(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const std::string bytes(name);
    mbyte_string units;
    if (QLCharacterSet::GetUSASCIICharacterSet()->ToUnicode(bytes.data(), bytes.size(), units) != bytes.size())
        return nullptr;
    return FindParameterValue(units.c_str());
}

bool QLContent::FormatFieldText(std::string& output) const
{
    output.clear();
    if (value_.empty() || !ToAscii(value_, output))
        return false;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        std::string name;
        if (!ToAscii(names_[i], name))
            return false;
        output += ";\r\t";
        try {
            AppendParameter(name, values_[i], output);
        } catch (const std::exception&) {
            return false;
        }
    }
    return true;
}

void QLContent::BuildData(QLHeaderField* field, const char* propertyName, const CS::CharacterSet* set)
{
    if (field == nullptr)
        return;
    if (set == nullptr || propertyName == nullptr)
        throw std::logic_error("inCharset == NULL in QLContent::BuildData");
    value_.clear();
    names_.clear();
    values_.clear();

    std::string value;
    field->Parse(false);
    if (!field->GetFirstProperty(propertyName, value) || value.empty())
        throw std::logic_error("missing value of content field");
    const CS::CharacterSet* ascii = QLCharacterSet::GetUSASCIICharacterSet();
    if (ascii->ToUnicode(value.data(), value.size(), value_) != value.size()) {
        value_.clear();
        throw std::logic_error("non-ascii value of content field");
    }
    const QLParameterMap& parameters = field->GetParameters();
    for (const QLJoinedParameter& parameter : JoinExtendedParameters({parameters.begin(), parameters.end()})) {
        mbyte_string name;
        if (ascii->ToUnicode(parameter.name.data(), parameter.name.size(), name) != parameter.name.size())
            throw std::logic_error("non-ascii parameter name in content field");
        mbyte_string decoded;
        DecodeHeaderText(nullptr, ParameterValueAsHeaderText(parameter).c_str(), set, true, decoded);
        names_.push_back(name);
        values_.push_back(decoded);
    }
}
