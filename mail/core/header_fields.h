// Header fields and typed header access: a field keeps its text as it came or was set,
// gives it back folded or unfolded, and parses it at most once, on the first typed request,
// into named properties and a parameter map.
#pragma once

#include "mail/core/buffers.h"
#include "mail/core/header_grammar.h"

#include <map>
#include <string>
#include <vector>

// Property names: the keys of a field's property map.
extern const char* const kPropertyTransferEncoding;  // "content_transfer_encoding"
extern const char* const kPropertyDisposition;       // "content_disposition"
extern const char* const kPropertyContentId;         // "content_id"
extern const char* const kPropertyMimeType;          // "mimetype"
extern const char* const kPropertyAddresses;         // "addresses": the bare addresses
extern const char* const kPropertyAddressTexts;      // "addresstexts": display texts as written
extern const char* const kPropertyLeftOut;           // "leftout": entries that can be no address

class QLHeaderField {
public:
    // Both texts stored unchanged.
    QLHeaderField(const std::string& name, const std::string& value);
    // Splits a header line at its first ":": the name loses trailing blanks, the value
    // leading ones. Without ":" the whole line is the name and the value is empty.
    explicit QLHeaderField(const std::string& line);
    QLHeaderField(const QLHeaderField& other) = default;
    QLHeaderField& operator=(const QLHeaderField&) = delete;

    const std::string& GetName() const { return name_; }
    // Compared without regard to case.
    bool HasName(const char* name) const;

    // Replaces the raw value and forgets everything parsed or decoded from the old one.
    void SetValue(const std::string& value);
    // The raw value, folds included; or, unfolded, each CR and the blanks after it as one
    // space. The reference holds until the value changes.
    const std::string& GetValue(bool unfold);

    // False when the map has no such name.
    bool GetParameter(const char* name, std::string& value) const;
    // The parameters of Content-Type or Content-Disposition, ordered by name without case.
    const QLParameterMap& GetParameters() const { return parameters_; }
    // The list is replaced; false when the map has no such name.
    bool GetProperty(const char* name, std::vector<std::string>& values) const;
    // The first text of a property; false when it is absent or empty.
    bool GetFirstProperty(const char* name, std::string& value) const;

    // Runs the parser of the field's name over the unfolded value, once: the flag is set
    // before parsing, so a field whose parse failed answers every later request with no
    // properties. Content-ID takes brackets as optional when the first request asks so.
    // False when the parse fails or the field has no parser.
    bool Parse(bool contentIdBracketsOptional);
    bool IsParsed() const { return parsed_ != 0; }

    // The value decoded from header encoding, kept by the message that decoded it.
    const mbyte_string& GetDecodedValue() const { return decoded_; }
    void SetDecodedValue(const mbyte_string& decoded) { decoded_ = decoded; }

private:
    bool ParseValue(const char* text, bool contentIdBracketsOptional);
    void StoreAddresses(const QLAddressLists& lists);

    std::string name_;
    std::string raw_;
    std::string unfolded_;
    bool unfoldedValid_ = false;
    QLParameterMap parameters_;
    std::map<std::string, std::vector<std::string>, NoCaseLess> properties_;
    std::uint32_t parsed_ = 0;
    mbyte_string decoded_;
};

// A part's header: its fields in the order of the message and of the writer, owned.
class QLHeader {
public:
    using Fields = std::vector<QLHeaderField*>;
    using iterator = Fields::iterator;
    using const_iterator = Fields::const_iterator;

    QLHeader() {}
    // Takes the field objects over; the list is left holding nulls.
    explicit QLHeader(Fields& fields);
    QLHeader(const QLHeader&) = delete;
    QLHeader& operator=(const QLHeader&) = delete;
    ~QLHeader();

    iterator begin() { return fields_.begin(); }
    iterator end() { return fields_.end(); }
    const_iterator begin() const { return fields_.begin(); }
    const_iterator end() const { return fields_.end(); }
    std::size_t size() const { return fields_.size(); }

    // The first field of that name without regard to case; end() when none.
    iterator FindField(const char* name);
    // Takes ownership.
    void Append(QLHeaderField* field);
    // Deletes the field; returns the position after it.
    iterator Erase(iterator position);
    void Clear();
    // Appends a copy of each field of the other list.
    void AppendCopies(const Fields& fields);

    // Typed requests: the first field of the name, parsed once; false when the field is
    // absent, its parse fails or the property is missing.
    bool GetTransferEncodingName(std::string& name);
    bool GetDispositionValue(std::string& value);
    bool GetDispositionParameter(const char* name, std::string& value);
    bool GetContentIdValue(bool bracketsOptional, std::string& id);
    bool GetMimeType(std::string& type);
    bool GetContentTypeParameter(const char* name, std::string& value);
    // The "boundary" parameter of Content-Type; when the field gives it only in the form
    // of RFC 2231, its decoded value.
    bool GetBoundaryParameter(std::string& boundary);
    // A parameter of the named field given in the form of RFC 2231: its bytes and the
    // charset it declares (GetExtendedParameter); false when the field gives no such form.
    bool GetExtendedParameter(const char* fieldName, const char* name, std::string& value, std::string& charset);
    // fieldName: From, To, CC, BCC, Sender or Reply-To; property: kPropertyAddresses,
    // kPropertyAddressTexts or kPropertyLeftOut.
    bool GetAddressProperty(const char* fieldName, const char* property, std::vector<std::string>& values);
    // Inside multipart/digest a part without Content-Type is message/rfc822 (RFC 2046
    // section 5.1.5): GetMimeType and the requests built on it give that type.
    void SetInDigest(bool inDigest) { inDigest_ = inDigest; }
    // The MIME type equals type "/" subtype, or with a null subtype begins with type "/".
    bool HasContentType(const char* type, const char* subtype);
    bool IsMultipartWithBoundary();
    // No parsable Content-Type, or a multipart one without a boundary.
    bool HasDefaultContentType();
    // MIME-Version 1.0, or else a Content-Type that parses.
    bool IsMimeEntity();

private:
    QLHeaderField* ParsedField(const char* name, bool contentIdBracketsOptional = false);

    Fields fields_;
    bool inDigest_ = false;
};
