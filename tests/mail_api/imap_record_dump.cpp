/*
 * Turns one IMAP response record into a single line of text for tests to compare. DumpImapRecord
 * checks the record version, then switches on its kind and hands each field to a small formatter.
 * Handle fields are opened through their lock types, or through QuelImapSequenceSetAppendString
 * for sequence sets: handle 0 prints "-", and a handle that does not resolve prints "BAD-HANDLE".
 * Every record text passes through RecordTextUtf8, where null prints "null". Body structures
 * recurse through BodyNode and Envelope, so a message part prints its own envelope and body nested
 * inside its parent.
 */
#include "tests/mail_api/imap_record_dump.h"

#include "mail/api/imap_sequence_set.h"
#include "mail/api/list_objects.h"
#include "mail/core/utf8.h"
#include "mail/transport/imap_response.h"

#include <cstdio>

namespace {

// 16 bytes hold "0x", up to eight hex digits for a 32-bit value, and the terminator.
std::string Hex(unsigned int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

std::string Number(unsigned int value)
{
    // The all-ones 32-bit value prints as -1, not as its large unsigned number.
    return value == UINT32_MAX ? "-1" : std::to_string(value);
}

std::string Quoted(const QuelWChar* text)
{
    // The quotes tell an empty text, "", apart from a missing one, null.
    return text == nullptr ? "null" : '"' + RecordTextUtf8(text) + '"';
}

// "[a,b]", "-" for handle 0.
std::string StringList(unsigned int handle)
{
    if (handle == 0)
        return "-";
    StringListLock list(handle);
    // The lock is false when the handle does not name a live string list.
    if (!list)
        return "BAD-HANDLE";
    std::string text = "[";
    for (std::size_t i = 0; i < list->GetCount(); ++i) {
        if (i != 0)
            text += ',';
        text += RecordTextUtf8(AsRecordText(list->GetString(i)));
    }
    return text + ']';
}

std::string SequenceSet(unsigned int handle)
{
    if (handle == 0)
        return "-";
    std::string text;
    // A result of 0 means the set's text form was appended to the empty string.
    return QuelImapSequenceSetAppendString(handle, text) == 0 ? text : "BAD-HANDLE";
}

std::string CodeBlock(const QuelImapResponseCodeBlock& block)
{
    // The name is printed for every code; after it come only the data words that this code gives
    // meaning to.
    std::string text = "code=" + std::to_string(block.code) + " name=" + Quoted(block.name);
    switch (block.code) {
    case QUEL_IMAP_CODE_UNKNOWN:
        text += " d1=" + Quoted(block.data1.argument);
        break;
    case QUEL_IMAP_CODE_BADCHARSET:
    case QUEL_IMAP_CODE_CAPABILITY:
        // For these two codes, data1 is read as a string-list handle.
        text += " d1=" + StringList(block.data1.names);
        break;
    case QUEL_IMAP_CODE_PERMANENTFLAGS:
        text += " d1=" + Hex(block.data1.flags) + " d2=" + StringList(block.data2);
        break;
    case QUEL_IMAP_CODE_APPENDUID:
        text += " d1=" + std::to_string(block.data1.number) + " d3=" + SequenceSet(block.data3);
        break;
    case QUEL_IMAP_CODE_COPYUID:
        text += " d1=" + std::to_string(block.data1.number) + " d2=" + SequenceSet(block.data2) +
                " d3=" + SequenceSet(block.data3);
        break;
    default:
        text += " d1=" + std::to_string(block.data1.number);
        break;
    }
    // words the code gives no meaning must stay 0
    if (block.code != QUEL_IMAP_CODE_PERMANENTFLAGS && block.code != QUEL_IMAP_CODE_COPYUID && block.data2 != 0)
        text += " d2!=0";
    if (block.code != QUEL_IMAP_CODE_APPENDUID && block.code != QUEL_IMAP_CODE_COPYUID && block.data3 != 0)
        text += " d3!=0";
    return text + " text=" + Quoted(block.text);
}

// Indexed by the status with its tagged bit removed. There are five names, so the caller checks
// status < 5 before looking one up.
const char* const kStatusNames[] = {"OK", "NO", "BAD", "PREAUTH", "BYE"};

std::string Utf8(const mbyte_string& text)
{
    return RecordTextUtf8(AsRecordText(text.c_str()));
}

// "name<address>" entries in brackets, "-" for handle 0.
std::string ContactList(unsigned int handle)
{
    if (handle == 0)
        return "-";
    ContactListLock list(handle);
    if (!list)
        return "BAD-HANDLE";
    std::string text = "[";
    const QLAddress& contacts = list->GetContacts();
    // Names and addresses are parallel arrays sharing index i.
    for (std::size_t i = 0; i < contacts.GetCount(); ++i)
        text += (i != 0 ? "," : "") + Utf8(contacts.GetNames()[i]) + '<' + Utf8(contacts.GetAddresses()[i]) + '>';
    return text + ']';
}

// "value;name=value...", "-" for handle 0.
std::string ContentField(unsigned int handle)
{
    if (handle == 0)
        return "-";
    ContentFieldLock field(handle);
    if (!field)
        return "BAD-HANDLE";
    std::string text = Utf8(field->GetValue());
    for (std::size_t i = 0; i < field->GetParameterCount(); ++i)
        text += ';' + Utf8(field->GetParameterName(i)) + '=' + Utf8(field->GetParameterValue(i));
    return text;
}

std::string Bytes(const char* bytes)
{
    // Without a length, the text ends at the first NUL; Data below takes an explicit length, so
    // embedded NULs are kept.
    return bytes == nullptr ? "null" : '"' + std::string(bytes) + '"';
}

std::string Data(const char* bytes, unsigned int length)
{
    return bytes == nullptr ? "null" : '"' + std::string(bytes, length) + '"';
}

std::string Envelope(const QuelImapEnvelope& envelope)
{
    // The fields print in a fixed order: date, subject, the six address lists, then in-reply-to
    // and message id.
    return "env(" + Quoted(envelope.date) + ' ' + Quoted(envelope.subject) + " from=" + ContactList(envelope.from) +
           " sender=" + ContactList(envelope.sender) + " reply=" + ContactList(envelope.replyTo) +
           " to=" + ContactList(envelope.to) + " cc=" + ContactList(envelope.cc) + " bcc=" + ContactList(envelope.bcc) +
           ' ' + Quoted(envelope.inReplyTo) + ' ' + Quoted(envelope.messageId) + ')';
}

std::string BodyNode(const QuelBodyStructure* node)
{
    if (node == nullptr)
        return "-";
    // Kind 0 lists only its content type and its parts; every other kind also prints its size, id,
    // description and encoding.
    std::string text = "(" + std::to_string(node->kind) + ' ' + ContentField(node->contentType);
    if (node->kind == 0) {
        for (unsigned int i = 0; i < node->data.multipart.count; ++i)
            text += ' ' + BodyNode(node->data.multipart.parts[i]);
    } else {
        text += " size=" + std::to_string(node->size) + " id=" + Quoted(node->contentId) +
                " desc=" + Quoted(node->description) + " enc=" + Quoted(node->encoding);
        // Line counts are printed for kinds 3 and 2 only. Kind 2 also nests a full envelope and
        // its own body, printed through BodyNode again.
        if (node->kind == 3)
            text += " lines=" + std::to_string(node->data.text.lines);
        if (node->kind == 2)
            text += ' ' + Envelope(node->data.message.envelope) + ' ' + BodyNode(node->data.message.body) +
                    " lines=" + std::to_string(node->data.message.lines);
    }
    // The ext(...) group appears only when at least one extension field is set, so a plain part's
    // line stays short.
    if (node->disposition != 0 || node->languages != 0 || node->location != nullptr || node->md5 != nullptr)
        text += " ext(md5=" + Bytes(node->md5) + " disp=" + ContentField(node->disposition) +
                " lang=" + StringList(node->languages) + " loc=" + Bytes(node->location) + ')';
    return text + ')';
}

std::string Fetch(const QuelImapFetchData& fetch)
{
    // Flags and keywords always print. The other items print only when set, so a UID or size of 0,
    // and a null date or data pointer, leave no trace.
    std::string text = "fetch " + std::to_string(fetch.number) + " flags=" + Hex(fetch.flags.flags) + ' ' +
                       StringList(fetch.flags.keywords);
    // The envelope is printed when its date, subject or from list is set; an envelope that holds
    // only other fields is left out.
    if (fetch.envelope.date != nullptr || fetch.envelope.subject != nullptr || fetch.envelope.from != 0)
        text += ' ' + Envelope(fetch.envelope);
    if (fetch.internalDate != nullptr)
        text += " idate=" + Quoted(fetch.internalDate);
    if (fetch.uid != 0)
        text += " uid=" + std::to_string(fetch.uid);
    if (fetch.size != 0)
        text += " size=" + std::to_string(fetch.size);
    if (fetch.rfc822 != nullptr)
        text += " rfc822=" + Data(fetch.rfc822, fetch.rfc822Length);
    if (fetch.header != nullptr)
        text += " header=" + Data(fetch.header, fetch.headerLength);
    if (fetch.text != nullptr)
        text += " text=" + Data(fetch.text, fetch.textLength);
    for (unsigned int i = 0; i < fetch.sectionCount; ++i)
        text += " [" + RecordTextUtf8(fetch.sections[i].section) + "]<" + std::to_string(fetch.sections[i].origin) +
                ">=" + Data(fetch.sections[i].data, fetch.sections[i].length);
    if (fetch.body != nullptr)
        text += " body=" + BodyNode(fetch.body);
    if (fetch.bodyStructure != nullptr)
        text += " bs=" + BodyNode(fetch.bodyStructure);
    return text;
}

} // namespace

std::string RecordTextUtf8(const QuelWChar* text)
{
    if (text == nullptr)
        return "null";
    auto_buffer<char> bytes;
    // The converted bytes are copied by the buffer's Length, not up to a terminator.
    EncodeUTF8(bytes, FromRecordText(text), -1, false);
    return std::string(bytes.Data(), bytes.Length());
}

std::string DumpImapRecord(const QuelImapResponseRecord& record)
{
    // A record of any other version is not read beyond its version number.
    if (record.version != 1)
        return "version " + std::to_string(record.version);
    const auto& data = record.data;
    switch (record.kind) {
    case QUEL_IMAP_UNPARSED:
        return "unparsed";
    case QUEL_IMAP_STATUS: {
        // The tagged bit is removed before the name lookup. A status of 2 with the bit set prints
        // "status BAD tagged".
        const unsigned int status = data.status.status & ~QUEL_IMAP_TAGGED;
        std::string text = "status ";
        // A status of 5 or more prints as its number.
        text += status < 5 ? kStatusNames[status] : std::to_string(status).c_str();
        if ((data.status.status & QUEL_IMAP_TAGGED) != 0)
            text += " tagged";
        return text + ' ' + CodeBlock(data.status.code);
    }
    case QUEL_IMAP_CONTINUATION:
        return "continuation " + CodeBlock(data.continuation.code);
    case QUEL_IMAP_CAPABILITY:
        return "capability " + StringList(data.capability.words);
    case QUEL_IMAP_LIST:
    case QUEL_IMAP_LSUB: {
        // A delimiter of 0 prints as NIL; any other value prints as its single character.
        std::string delimiter = data.list.delimiter == 0 ? "NIL" : std::string(1, static_cast<char>(data.list.delimiter));
        return std::string(record.kind == QUEL_IMAP_LIST ? "list" : "lsub") + " attrs=" + Hex(data.list.attributes) +
               " others=" + StringList(data.list.otherAttributes) + " delim=" + delimiter +
               " mailbox=" + Quoted(data.list.mailbox);
    }
    case QUEL_IMAP_STATUS_ITEMS: {
        const QuelImapStatusItems& items = data.statusItems;
        return "status-items " + Quoted(items.mailbox) + ' ' + Number(items.messages) + ' ' + Number(items.recent) +
               ' ' + Number(items.uidNext) + ' ' + Number(items.uidValidity) + ' ' + Number(items.unseen);
    }
    case QUEL_IMAP_SEARCH:
        return "search " + SequenceSet(data.search.numbers);
    case QUEL_IMAP_FLAGS:
        return "flags " + Hex(data.flags.flags) + ' ' + StringList(data.flags.keywords);
    case QUEL_IMAP_EXISTS:
        return "exists " + std::to_string(data.number.number);
    case QUEL_IMAP_RECENT:
        return "recent " + std::to_string(data.number.number);
    case QUEL_IMAP_EXPUNGE:
        return "expunge " + std::to_string(data.number.number);
    case QUEL_IMAP_FETCH:
        return Fetch(data.fetch);
    default:
        // Kinds without a case print only their number.
        return "kind " + std::to_string(record.kind);
    }
}
