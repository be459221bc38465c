#include "mail/core/address.h"

#include "mail/api/quelto_results.h"
#include "mail/core/ascii.h"
#include "mail/core/character_set.h"
#include "mail/core/debug_log.h"
#include "mail/core/header_encoding.h"
#include "mail/core/header_fields.h"
#include "mail/core/header_grammar.h"
#include "mail/core/message.h"
#include "mail/core/utf8.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Above this many entries a combined address text is dumped to the log.
const std::size_t kLargeContactSet = 100;
const std::size_t kLogSlice = 500;

using Contact = std::pair<mbyte_string, mbyte_string>;

// An RFC 822 addr-spec (local part "@" domain) in US-ASCII: the one check every address
// passes on its way in.
int CheckAddress(const mbyte_string& address)
{
    std::string bytes;
    if (QLCharacterSet::GetUSASCIICharacterSet()->FromUnicode(address.data(), address.size(), bytes) !=
        address.size()) {
        PrintLog("E-mail address contains non-ascii characters");
        return QUEL_ERR_INVALID_ARGUMENT;
    }
    if (!IsValidMailAddress(bytes.c_str())) {
        PrintLog("Invalid e-mail address: %s", bytes.c_str());
        return QUEL_ERR_INVALID_ARGUMENT;
    }
    return QUEL_OK;
}

void DumpLargeContactSet(const std::string& text)
{
    PrintLog("Large contact field set. Dumping for debugging...");
    for (std::size_t start = 0; start < text.size(); start += kLogSlice) {
        const std::string slice = text.substr(start, kLogSlice);
        if (start + kLogSlice < text.size())
            PrintLog("%s>>", slice.c_str());
        else
            PrintLog("%s", slice.c_str());
    }
}

// The entries of a mailbox-list text, each checked; nothing is collected unless all pass.
int ParseContactList(const mbyte_string& combined, std::vector<Contact>& contacts)
{
    auto_buffer<char, 256> utf8;
    EncodeUTF8(utf8, combined.data(), static_cast<std::ptrdiff_t>(combined.size()), false);
    const std::string text(utf8.Data(), utf8.Length());

    QLAddressLists lists;
    if (!IsMailboxList(text.c_str(), lists) || lists.addresses.empty()) {
        PrintLog("Cannot parse contact field: %s", text.c_str());
        return QUEL_ERR_INVALID_ARGUMENT;
    }
    if (lists.addresses.size() > kLargeContactSet)
        DumpLargeContactSet(text);

    for (std::size_t i = 0; i < lists.addresses.size(); ++i) {
        auto_buffer<char16_t, 64> name;
        try {
            DecodeUTF8(name, lists.names[i].data(), static_cast<std::ptrdiff_t>(lists.names[i].size()), false);
        } catch (const std::invalid_argument&) {
            PrintLog("Cannot convert display string to utf-16: %s", lists.names[i].c_str());
            return QUEL_ERR_INVALID_ARGUMENT;
        }
        const std::string& bytes = lists.addresses[i];
        mbyte_string address;
        if (QLCharacterSet::GetUSASCIICharacterSet()->ToUnicode(bytes.data(), bytes.size(), address) !=
            bytes.size()) {
            PrintLog("Cannot convert address to utf-16: %s", bytes.c_str());
            return QUEL_ERR_INVALID_ARGUMENT;
        }
        const int result = CheckAddress(address);
        if (result != QUEL_OK)
            return result;
        contacts.emplace_back(mbyte_string(name.Data(), name.Length()), address);
    }
    return QUEL_OK;
}

// Every line of the folded text fits within a line of 998 octets, the first behind `column`.
bool LinesFit(const std::string& text, std::size_t column)
{
    for (std::size_t start = 0;;) {
        const std::size_t fold = text.find('\r', start);
        const std::size_t end = fold == std::string::npos ? text.size() : fold;
        if ((start == 0 ? column : 0) + end - start > kMaxHeaderLineLength)
            return false;
        if (fold == std::string::npos)
            return true;
        start = fold + 1;
    }
}

// One entry of an address field: the display text (quoted when it must be), a space,
// "<" address ">", and the comma before the next entry when there is one.
std::string FieldEntry(const std::string& text, const std::string& address, bool more)
{
    std::string entry;
    QuoteDisplayName(text, entry);
    if (!text.empty())
        entry += ' ';
    entry += '<' + address + '>';
    if (more)
        entry += ',';
    return entry;
}

// A display text too long for the line it shares with the entry's address (a run with no
// blank to fold at, or a received one), read as the message reads it and encoded again
// behind `column`, with room on its lines for `tail` octets after it and for the quotes and
// backslashes it may take. A name that needs quotes is never folded, so one that does not
// fit its line goes in encoded words.
bool RefoldDisplayText(QLMessage& message, const std::string& text, std::size_t column, std::size_t tail,
                       std::string& output)
{
    mbyte_string units;
    if (!message.DecodeHeaderText(UnfoldHeaderText(text).c_str(), true, units))
        return false;
    const std::size_t reserve = tail + 2 + static_cast<std::size_t>(std::count(units.begin(), units.end(), u'\\'));
    const std::size_t lineLimit = reserve < kMaxHeaderLineLength ? kMaxHeaderLineLength - reserve : 0;
    if (!message.EncodeHeaderText(units, output, column, kHeaderLineWidth, lineLimit))
        return false;
    return !DisplayNameNeedsQuotes(output) ||
           message.EncodeHeaderText(units, output, column, kHeaderLineWidth, lineLimit, HeaderTextForm::EncodedWords);
}

} // namespace

int QLAddress::AddContact(const char16_t* name, const char16_t* address)
{
    const mbyte_string nameText(name != nullptr ? name : u"");
    const mbyte_string addressText(address != nullptr ? address : u"");

    std::vector<Contact> contacts;
    if (!addressText.empty()) {
        const int result = CheckAddress(addressText);
        if (result != QUEL_OK)
            return result;
        contacts.emplace_back(nameText, addressText);
    } else if (!nameText.empty()) {
        // A refused entry leaves the list as it was, so a caller never has to guess which
        // entries of a refused text were added.
        const int result = ParseContactList(nameText, contacts);
        if (result != QUEL_OK)
            return result;
    } else {
        PrintLog("Address and name strings are both empty");
        return QUEL_ERR_INVALID_ARGUMENT;
    }

    for (const Contact& contact : contacts) {
        names_.push_back(contact.first);
        addresses_.push_back(contact.second);
    }
    return QUEL_OK;
}

const char16_t* QLAddress::GetName(std::size_t index) const
{
    return index < names_.size() ? names_[index].c_str() : nullptr;
}

const char16_t* QLAddress::GetAddress(std::size_t index) const
{
    return index < addresses_.size() ? addresses_[index].c_str() : nullptr;
}

void QLAddress::AppendParsed(const mbyte_string& name, const mbyte_string& address)
{
    names_.push_back(name);
    addresses_.push_back(address);
}

void QLAddress::Clear()
{
    names_.clear();
    addresses_.clear();
}

// ---- address fields of a message

bool QLAddressHelperBase::GetParsedLists(QLMessage& message, std::vector<std::string>& texts,
                                         std::vector<std::string>& addresses)
{
    QLMessagePart* root = message.GetRootPart();
    return root != nullptr &&
           root->GetHeader().GetAddressProperty(GetFieldName(), kPropertyAddressTexts, texts) &&
           root->GetHeader().GetAddressProperty(GetFieldName(), kPropertyAddresses, addresses);
}

bool QLAddressHelperBase::ReadContacts(QLMessage& message, bool lenient, std::vector<mbyte_string>& names,
                                       std::vector<mbyte_string>& addresses)
{
    std::vector<std::string> texts, bare;
    if (!GetParsedLists(message, texts, bare) || !DecodeHeaderTextList(&message, texts, lenient, names))
        return false;
    // An address is plain text: what reads as an encoded word inside one is part of the
    // address, and decoded it could name other mailboxes.
    const CS::CharacterSet* set = message.GetCharacterSet();
    for (const std::string& address : bare) {
        mbyte_string units;
        if (set->ToUnicode(address.data(), address.size(), units) != address.size()) {
            if (!lenient)
                return false;
            units.clear();
            QLCharacterSet::GetUSASCII8bitCharacterSet()->ToUnicode(address.data(), address.size(), units);
        }
        addresses.push_back(units);
    }
    return true;
}

bool QLAddressHelperBase::SetFromContacts(QLMessage& message, const std::vector<mbyte_string>& names,
                                          const std::vector<mbyte_string>& addresses)
{
    std::vector<std::string> texts, asciiAddresses;
    try {
        if (!EncodeHeaderTextList(names, texts))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    // addresses are written as they are, never encoded; WriteField checks them
    const CS::CharacterSet* ascii = QLCharacterSet::GetUSASCIICharacterSet();
    for (const mbyte_string& address : addresses) {
        std::string bytes;
        if (ascii->FromUnicode(address.data(), address.size(), bytes) != address.size())
            return false;
        asciiAddresses.push_back(bytes);
    }
    return WriteField(message, texts, asciiAddresses);
}

bool QLAddressHelperBase::WriteField(QLMessage& message, const std::vector<std::string>& texts,
                                     const std::vector<std::string>& addresses)
{
    QLMessagePart* root = message.GetRootPart();
    if (root == nullptr || texts.size() != addresses.size())
        return false;
    // an address is put between "<" and ">" as it is: one that is not a single mail address
    // would end the entry early and add others to the field
    for (const std::string& address : addresses)
        if (!IsValidMailAddress(address.c_str()))
            return false;
    // No line passes 998 octets: each entry after the first has a line of its own behind the
    // fold's tab, and a display text is encoded again when it leaves no room for the rest, or
    // when it holds a control character (one read from a received field), which quotes would
    // carry into the header as it is.
    const std::size_t nameColumn = std::strlen(GetFieldName()) + 2;
    std::string value;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const bool more = i + 1 < texts.size();
        const std::size_t column = i == 0 ? nameColumn : 1;
        std::string entry = FieldEntry(texts[i], addresses[i], more);
        if (!LinesFit(entry, column) || HoldsControl(UnfoldHeaderText(texts[i]))) {
            const std::size_t tail = addresses[i].size() + (more ? 4 : 3);  // " <", ">" and ","
            std::string refolded;
            if (!RefoldDisplayText(message, texts[i], column, tail, refolded))
                return false;
            entry = FieldEntry(refolded, addresses[i], more);
            if (!LinesFit(entry, column))
                return false;
        }
        if (i != 0)
            value += "\r\t";
        value += entry;
    }
    root->SetField(GetFieldName(), value);
    return true;
}

bool QLAddressHelperBase::AppendAddress(QLMessage& message, const char* text, const CS::CharacterSet* set,
                                        const std::string& address)
{
    std::vector<std::string> texts, addresses;
    if (!GetParsedLists(message, texts, addresses)) {
        texts.clear();
        addresses.clear();
    }
    std::string encoded;
    const std::size_t length = text != nullptr ? std::char_traits<char>::length(text) : 0;
    if (set == nullptr || !EncodeHeaderText(text != nullptr ? text : "", length, set, encoded, 0, kHeaderLineWidth))
        return false;
    texts.push_back(encoded);
    addresses.push_back(address);
    return WriteField(message, texts, addresses);
}

bool QLAddressHelperBase::AppendAddress(QLMessage& message, const mbyte_string& text, const std::string& address)
{
    std::vector<std::string> texts, addresses;
    if (!GetParsedLists(message, texts, addresses)) {
        texts.clear();
        addresses.clear();
    }
    std::string encoded;
    if (!message.EncodeHeaderText(text, encoded, 0, kHeaderLineWidth))
        return false;
    texts.push_back(encoded);
    addresses.push_back(address);
    return WriteField(message, texts, addresses);
}

template <int Type>
const char* QLAddressHelper<Type>::GetFieldName() const
{
    return FieldNameByCode(Type);
}

std::unique_ptr<QLAddressHelperBase> CreateAddressHelper(int type)
{
    switch (type) {
    case ADDRESS_FIELD_FROM:
        return std::unique_ptr<QLAddressHelperBase>(new QLAddressHelper<ADDRESS_FIELD_FROM>);
    case ADDRESS_FIELD_TO:
        return std::unique_ptr<QLAddressHelperBase>(new QLAddressHelper<ADDRESS_FIELD_TO>);
    case ADDRESS_FIELD_CC:
        return std::unique_ptr<QLAddressHelperBase>(new QLAddressHelper<ADDRESS_FIELD_CC>);
    case ADDRESS_FIELD_SENDER:
        return std::unique_ptr<QLAddressHelperBase>(new QLAddressHelper<ADDRESS_FIELD_SENDER>);
    case ADDRESS_FIELD_REPLY_TO:
        return std::unique_ptr<QLAddressHelperBase>(new QLAddressHelper<ADDRESS_FIELD_REPLY_TO>);
    case ADDRESS_FIELD_BCC:
        return std::unique_ptr<QLAddressHelperBase>(new QLAddressHelper<ADDRESS_FIELD_BCC>);
    default:
        return nullptr;
    }
}

int SetContactListField(const QLAddress& list, QLMessage& message, int type)
{
    const std::unique_ptr<QLAddressHelperBase> helper = CreateAddressHelper(type);
    if (helper == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    const std::vector<mbyte_string> names(list.GetNames().begin(), list.GetNames().end());
    const std::vector<mbyte_string> addresses(list.GetAddresses().begin(), list.GetAddresses().end());
    return helper->SetFromContacts(message, names, addresses) ? QUEL_OK : QUEL_ERR_INVALID_ARGUMENT;
}

int CopyContactListField(QLAddress& list, QLMessage& message, int type)
{
    const bool strict = (type & ADDRESS_FIELD_STRICT) != 0;
    const std::unique_ptr<QLAddressHelperBase> helper = CreateAddressHelper(type & ~ADDRESS_FIELD_STRICT);
    if (helper == nullptr)
        return QUEL_ERR_INVALID_ARGUMENT;
    QLMessagePart* root = message.GetRootPart();
    if (root == nullptr)
        return QUEL_ERR_MISSING_FIELD;
    const auto field = root->GetHeader().FindField(helper->GetFieldName());
    if (field == root->GetHeader().end())
        return QUEL_ERR_MISSING_FIELD;
    std::vector<mbyte_string> names, addresses;
    if (!helper->ReadContacts(message, !strict, names, addresses) || names.size() != addresses.size()) {
        PrintLog("Cannot parse field %s: %s", helper->GetFieldName(), (*field)->GetValue(true).c_str());
        return QUEL_ERR_INVALID_ARGUMENT;
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        list.AppendParsed(names[i], addresses[i]);
    return QUEL_OK;
}
