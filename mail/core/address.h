// Contact lists: the display names and e-mail addresses that callers of the library hand in
// and get back for the six address fields of a message, and the helpers that move them into
// a message's root part as folded, header-encoded fields and read them back, decoded.
#pragma once

#include "mail/core/buffers.h"
#include "mail/core/character_set.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class QLMessage;

class QLAddress {
public:
    // Result 0, or -30 with nothing added; each refusal is logged:
    // - with an address: it must be US-ASCII and a valid RFC 822 address; the pair is
    //   appended as given;
    // - with an empty address: the name holds a whole mailbox list, and each of its entries
    //   is checked as above and appended in order;
    // - both empty: refused.
    // Null texts count as empty.
    int AddContact(const char16_t* name, const char16_t* address);

    std::size_t GetCount() const { return names_.size(); }
    // Null when the index is not below the count. The texts stay where they are while
    // contacts are added.
    const char16_t* GetName(std::size_t index) const;
    const char16_t* GetAddress(std::size_t index) const;
    const std::deque<mbyte_string>& GetNames() const { return names_; }
    const std::deque<mbyte_string>& GetAddresses() const { return addresses_; }
    // Appends a pair read from a message's header, as it was read.
    void AppendParsed(const mbyte_string& name, const mbyte_string& address);
    void Clear();

private:
    // deques, so that texts handed out stay valid while contacts are added
    std::deque<mbyte_string> names_;
    std::deque<mbyte_string> addresses_;  // entry for entry beside the names
};

// The address fields of the library's field codes.
enum AddressFieldType : int {
    ADDRESS_FIELD_FROM = 1,
    ADDRESS_FIELD_TO = 2,
    ADDRESS_FIELD_CC = 3,
    ADDRESS_FIELD_SENDER = 4,
    ADDRESS_FIELD_REPLY_TO = 5,
    ADDRESS_FIELD_BCC = 6,
    // A flag of CopyContactListField's type: text the message's character set cannot
    // convert fails the read instead of being taken byte by byte.
    ADDRESS_FIELD_STRICT = 0x08000000,
};

// Moves contacts between a contact list and one address field of a message's root part.
class QLAddressHelperBase {
public:
    virtual ~QLAddressHelperBase() {}

    // The field's display texts, decoded from header encoding with the message's character
    // set, and its addresses read as plain text with that set (never as encoded words);
    // false when the field cannot be read or a text decoded.
    virtual bool ReadContacts(QLMessage& message, bool lenient, std::vector<mbyte_string>& names,
                              std::vector<mbyte_string>& addresses);
    // The field's display texts (as written) and bare addresses; true when both are read.
    virtual bool GetParsedLists(QLMessage& message, std::vector<std::string>& texts,
                                std::vector<std::string>& addresses);
    // Encodes the names (one character set for all) and writes the field; false when an
    // address is not US-ASCII.
    virtual bool SetFromContacts(QLMessage& message, const std::vector<mbyte_string>& names,
                                 const std::vector<mbyte_string>& addresses);
    // Joins the entries, `text <address>`, with a comma and a fold between them, and sets
    // the field (an empty list removes it). A display text is quoted when it must be, and
    // encoded again when it leaves no room on its line for the rest of its entry, so that no
    // line passes 998 octets. False, with the field untouched, when the lists differ in
    // length or an address is not a mail address (IsValidMailAddress).
    virtual bool WriteField(QLMessage& message, const std::vector<std::string>& texts,
                            const std::vector<std::string>& addresses);
    // Appends one entry to what the field holds (an unreadable field counts as empty).
    virtual bool AppendAddress(QLMessage& message, const char* text, const CS::CharacterSet* set,
                               const std::string& address);
    virtual bool AppendAddress(QLMessage& message, const mbyte_string& text, const std::string& address);
    virtual const char* GetFieldName() const = 0;
};

template <int Type>
class QLAddressHelper : public QLAddressHelperBase {
public:
    const char* GetFieldName() const override;
};

// The helper of an address field type (1 to 6); none for another type.
std::unique_ptr<QLAddressHelperBase> CreateAddressHelper(int type);
// 0, or -30 when the type has no helper or the field cannot be set.
int SetContactListField(const QLAddress& list, QLMessage& message, int type);
// Appends the field's contacts to the list: 0; -35 when the root part has no such field;
// -30 when the type has no helper or the field cannot be read (logged), the list then
// unchanged. Lenient unless the type carries ADDRESS_FIELD_STRICT.
int CopyContactListField(QLAddress& list, QLMessage& message, int type);
