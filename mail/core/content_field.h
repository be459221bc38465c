// The caller-facing form of a Content-Type or Content-Disposition field: a value ("text/html",
// "attachment") and named parameters, all in UTF-16, converted to and from the 8-bit header
// text. Values and parameter names are RFC 2045 tokens; parameter values travel as RFC 2047
// encoded words between double quotes.
#pragma once

#include "mail/core/buffers.h"
#include "mail/core/character_set.h"
#include "mail/core/header_fields.h"
#include "mail/core/streams.h"

#include <cstddef>
#include <deque>
#include <string>

class QLContent {
public:
    QLContent() {}
    // The value must be empty or a content value (below); otherwise throws as SetValue does.
    explicit QLContent(const char16_t* value);
    QLContent(const QLContent& other) = default;
    QLContent& operator=(const QLContent& other) = default;
    virtual ~QLContent() {}

    const mbyte_string& GetValue() const { return value_; }
    // From US-ASCII; a text that does not convert, or is not a content value, empties the
    // value and throws QLNetException("Incorrectly specified value in content-xxx field", -30).
    void SetValue(const char* text);
    // The same, but a refused text leaves the value as it was.
    void SetValue(const char16_t* text);

    // Appended after the existing parameters, also when one of that name exists. A name that
    // is not a US-ASCII token throws QLNetException("Incorrectly specified parameter name in
    // content-xxx field", -30).
    void AddParameter(const char* name, const char16_t* value);
    std::size_t GetParameterCount() const { return names_.size(); }
    // The index must be below the count. The texts stay where they are while parameters are
    // added.
    const mbyte_string& GetParameterName(std::size_t index) const { return names_[index]; }
    const mbyte_string& GetParameterValue(std::size_t index) const { return values_[index]; }
    // The value of the first parameter whose name equals the given one without regard to
    // case or to the width of its characters; null for a null name or when none matches.
    const char16_t* FindParameterValue(const char16_t* name) const;
    // The name is converted from US-ASCII first; null when it does not convert.
    const char16_t* FindParameterValue(const char* name) const;

    // The value, then for each parameter ";", a fold (CR and a tab), name "=" and the value
    // encoded for a header between double quotes (a valid boundary as it is); a value too
    // long for one line in the pieces of RFC 2231 instead. False when the value is empty or
    // a text cannot be converted.
    bool FormatFieldText(std::string& output) const;

    // Fills the content from a parsed field: the value from the field's property of that
    // name ("mimetype", "content_disposition"), the parameters in the order of the field's
    // parameter map, their values decoded with the character set. Nothing happens without a
    // field; throws std::logic_error for a missing property or set, or for non-ASCII text.
    void BuildData(QLHeaderField* field, const char* propertyName, const CS::CharacterSet* set);

private:
    mbyte_string value_;
    // deques, so that texts handed out stay valid while parameters are added
    std::deque<mbyte_string> names_;
    std::deque<mbyte_string> values_;
};

// A token (RFC 2045 section 5.1), or token "/" token: what a Content-Type or
// Content-Disposition value may be.
bool IsContentValue(const std::string& text);
// A token: what a parameter name may be.
bool IsMimeToken(const std::string& text);
