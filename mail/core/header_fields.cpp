/*
 * Parses header fields lazily into named properties and parameters, and keeps them in a header
 * that owns its fields. QLHeaderField holds the raw value, caches an unfolded copy, and parses
 * once, picking a grammar by field name; its results go into properties_ under the keys below.
 * SetValue drops every cache. QLHeader finds the first field of a name without regard to case, and
 * deletes the fields it holds in Erase, Clear and its destructor. Its getters go through
 * ParsedField and then read one property or parameter.
 */
#include "mail/core/header_fields.h"

#include "mail/core/ascii.h"
#include "mail/core/header_encoding.h"

// Keys of the properties_ map: ParseValue writes them, and GetProperty and GetFirstProperty read
// them by the same pointers' text.
const char* const kPropertyTransferEncoding = "content_transfer_encoding";
const char* const kPropertyDisposition = "content_disposition";
const char* const kPropertyContentId = "content_id";
const char* const kPropertyMimeType = "mimetype";
const char* const kPropertyAddresses = "addresses";
const char* const kPropertyAddressTexts = "addresstexts";
const char* const kPropertyLeftOut = "leftout";

// ---- QLHeaderField

QLHeaderField::QLHeaderField(const std::string& name, const std::string& value) : name_(name), raw_(value) {}

// Splits at the first colon and trims blanks on both sides of it, so "Subject :  Hi" gives name
// "Subject" and value "Hi". Without a colon the whole line is the name and the value stays empty.
QLHeaderField::QLHeaderField(const std::string& line)
{
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) {
        name_ = line;
        return;
    }
    std::size_t nameEnd = colon;
    while (nameEnd > 0 && IsHeaderBlank(line[nameEnd - 1]))
        --nameEnd;
    name_ = line.substr(0, nameEnd);
    std::size_t valueStart = colon + 1;
    while (valueStart < line.size() && IsHeaderBlank(line[valueStart]))
        ++valueStart;
    raw_ = line.substr(valueStart);
}

bool QLHeaderField::HasName(const char* name) const
{
    return EqualsNoCase(name_.c_str(), name);
}

// Everything derived from the old value is cleared, so the next GetValue(true) unfolds again and
// the next Parse runs the grammar again.
void QLHeaderField::SetValue(const std::string& value)
{
    raw_ = value;
    unfolded_.clear();
    unfoldedValid_ = false;
    parameters_.clear();
    properties_.clear();
    parsed_ = 0;
    decoded_.clear();
}

// The unfolded copy is made on first request and kept until SetValue; both branches return a
// reference to a member of this field.
const std::string& QLHeaderField::GetValue(bool unfold)
{
    if (!unfold)
        return raw_;
    if (!unfoldedValid_) {
        unfolded_ = UnfoldHeaderText(raw_);
        unfoldedValid_ = true;
    }
    return unfolded_;
}

bool QLHeaderField::GetParameter(const char* name, std::string& value) const
{
    const auto found = parameters_.find(name);
    if (found == parameters_.end())
        return false;
    value = found->second;
    return true;
}

bool QLHeaderField::GetProperty(const char* name, std::vector<std::string>& values) const
{
    const auto found = properties_.find(name);
    if (found == properties_.end())
        return false;
    values = found->second;
    return true;
}

bool QLHeaderField::GetFirstProperty(const char* name, std::string& value) const
{
    const auto found = properties_.find(name);
    if (found == properties_.end() || found->second.empty())
        return false;
    value = found->second.front();
    return true;
}

// parsed_ is set before parsing, so the grammar runs at most once per value;
// contentIdBracketsOptional only counts on that first run.
bool QLHeaderField::Parse(bool contentIdBracketsOptional)
{
    if (parsed_ != 0)
        return true;
    parsed_ = 1;
    return ParseValue(GetValue(true).c_str(), contentIdBracketsOptional);
}

// The grammar is chosen by the field's name, case-insensitively. The four Content fields each
// store one property value, and Disposition and Type also fill parameters_. A field with any other
// name that is not an address field fails.
bool QLHeaderField::ParseValue(const char* text, bool contentIdBracketsOptional)
{
    std::string value;
    if (HasName("Content-Transfer-Encoding")) {
        if (!ParseTokenValue(text, value))
            return false;
        properties_[kPropertyTransferEncoding] = {value};
        return true;
    }
    if (HasName("Content-Disposition")) {
        if (!ParseValueWithParameters(text, value, parameters_))
            return false;
        properties_[kPropertyDisposition] = {value};
        return true;
    }
    if (HasName("Content-ID")) {
        if (!ParseAngleBracketId(text, value, contentIdBracketsOptional))
            return false;
        properties_[kPropertyContentId] = {value};
        return true;
    }
    if (HasName("Content-Type")) {
        if (!ParseContentTypeValue(text, value, parameters_))
            return false;
        properties_[kPropertyMimeType] = {value};
        return true;
    }
    // One odd entry of a list costs only itself; the Sender field is one mailbox, and one
    // that cannot be read leaves a send to the From field's author.
    QLAddressLists lists;
    // List fields are stored whatever they hold, with unreadable entries kept under
    // kPropertyLeftOut. Sender succeeds only when its whole value is one mailbox; any other name
    // fails here.
    if (HasName("From") || HasName("To") || HasName("CC") || HasName("BCC") || HasName("Reply-To"))
        ReadAddressField(text, lists);
    else if (!HasName("Sender") || !IsMailbox(text, lists))
        return false;
    StoreAddresses(lists);
    return true;
}

// The three address properties are always written together, so the positions of addresses and
// names correspond as ReadAddressField built them.
void QLHeaderField::StoreAddresses(const QLAddressLists& lists)
{
    properties_[kPropertyAddresses] = lists.addresses;
    properties_[kPropertyAddressTexts] = lists.names;
    properties_[kPropertyLeftOut] = lists.leftOut;
}

// ---- QLHeader

QLHeader::QLHeader(Fields& fields)
{
    // Null entries are dropped, and every slot of the caller's vector is set to null, leaving the
    // header as the only holder of each pointer.
    for (QLHeaderField*& field : fields) {
        if (field != nullptr)
            fields_.push_back(field);
        field = nullptr;
    }
}

QLHeader::~QLHeader()
{
    Clear();
}

// Returns the first field with that name, so a repeated field's later copies are never found here.
QLHeader::iterator QLHeader::FindField(const char* name)
{
    for (auto it = fields_.begin(); it != fields_.end(); ++it)
        if ((*it)->HasName(name))
            return it;
    return fields_.end();
}

// The header takes ownership: the field is deleted by Erase, Clear or the destructor.
void QLHeader::Append(QLHeaderField* field)
{
    fields_.push_back(field);
}

QLHeader::iterator QLHeader::Erase(iterator position)
{
    // The field is deleted before its slot is removed; the returned iterator points to the next
    // field.
    delete *position;
    return fields_.erase(position);
}

void QLHeader::Clear()
{
    for (QLHeaderField* field : fields_)
        delete field;
    fields_.clear();
}

// Each non-null field is copied, so the caller keeps ownership of its own fields.
void QLHeader::AppendCopies(const Fields& fields)
{
    fields_.reserve(fields_.size() + fields.size());
    for (const QLHeaderField* field : fields)
        if (field != nullptr)
            fields_.push_back(new QLHeaderField(*field));
}

// Null both when the field is absent and when its value fails the grammar, so callers cannot tell
// the two apart.
QLHeaderField* QLHeader::ParsedField(const char* name, bool contentIdBracketsOptional)
{
    const auto found = FindField(name);
    if (found == fields_.end() || !(*found)->Parse(contentIdBracketsOptional))
        return nullptr;
    return *found;
}

bool QLHeader::GetTransferEncodingName(std::string& name)
{
    QLHeaderField* field = ParsedField("Content-Transfer-Encoding");
    return field != nullptr && field->GetFirstProperty(kPropertyTransferEncoding, name);
}

bool QLHeader::GetDispositionValue(std::string& value)
{
    QLHeaderField* field = ParsedField("Content-Disposition");
    return field != nullptr && field->GetFirstProperty(kPropertyDisposition, value);
}

bool QLHeader::GetDispositionParameter(const char* name, std::string& value)
{
    QLHeaderField* field = ParsedField("Content-Disposition");
    return field != nullptr && field->GetParameter(name, value);
}

bool QLHeader::GetContentIdValue(bool bracketsOptional, std::string& id)
{
    QLHeaderField* field = ParsedField("Content-ID", bracketsOptional);
    return field != nullptr && field->GetFirstProperty(kPropertyContentId, id);
}

bool QLHeader::GetMimeType(std::string& type)
{
    // A digest part with no Content-Type field at all defaults to message/rfc822; a field that is
    // present but unreadable gets no default.
    if (inDigest_ && FindField("Content-Type") == fields_.end()) {
        type = "message/rfc822";
        return true;
    }
    QLHeaderField* field = ParsedField("Content-Type");
    return field != nullptr && field->GetFirstProperty(kPropertyMimeType, type);
}

bool QLHeader::GetContentTypeParameter(const char* name, std::string& value)
{
    QLHeaderField* field = ParsedField("Content-Type");
    return field != nullptr && field->GetParameter(name, value);
}

bool QLHeader::GetBoundaryParameter(std::string& boundary)
{
    QLHeaderField* field = ParsedField("Content-Type");
    if (field == nullptr)
        return false;
    // The plain parameter is tried first, then the extended RFC 2231 form.
    return field->GetParameter("boundary", boundary) ||
           ::GetExtendedParameter(field->GetParameters(), "boundary", boundary);
}

bool QLHeader::GetExtendedParameter(const char* fieldName, const char* name, std::string& value,
                                    std::string& charset)
{
    QLHeaderField* field = ParsedField(fieldName);
    return field != nullptr && ::GetExtendedParameter(field->GetParameters(), name, value, &charset);
}

bool QLHeader::GetAddressProperty(const char* fieldName, const char* property, std::vector<std::string>& values)
{
    QLHeaderField* field = ParsedField(fieldName);
    return field != nullptr && field->GetProperty(property, values);
}

bool QLHeader::HasContentType(const char* type, const char* subtype)
{
    std::string mimeType;
    if (!GetMimeType(mimeType))
        return false;
    // With no subtype, "multipart/mixed" matches "multipart" by the prefix "multipart/". With a
    // subtype the whole type must match, ignoring case.
    const std::string prefix = std::string(type) + "/";
    if (subtype == nullptr)
        return StartsWithNoCase(mimeType.c_str(), prefix.c_str());
    return EqualsNoCase(mimeType.c_str(), (prefix + subtype).c_str());
}

bool QLHeader::IsMultipartWithBoundary()
{
    std::string boundary;
    // A multipart type counts only with a non-empty boundary.
    return HasContentType("multipart", nullptr) && GetBoundaryParameter(boundary) && !boundary.empty();
}

bool QLHeader::HasDefaultContentType()
{
    std::string mimeType;
    // True when no type can be read, or when a multipart type lacks a usable boundary, so such a
    // part is read with the default type.
    if (!GetMimeType(mimeType))
        return true;
    return HasContentType("multipart", nullptr) && !IsMultipartWithBoundary();
}

bool QLHeader::IsMimeEntity()
{
    const auto version = FindField("MIME-Version");
    int major = 0;
    int minor = 0;
    // Only MIME-Version 1.0 passes here: "1.1" fails and falls through to the type check. Any
    // readable type, the digest default included, also marks the part as MIME.
    if (version != fields_.end() && ParseMimeVersion((*version)->GetValue(true).c_str(), major, minor) &&
        major == 1 && minor == 0)
        return true;
    std::string mimeType;
    return GetMimeType(mimeType);
}
