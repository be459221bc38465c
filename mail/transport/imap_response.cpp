// The response object and the records it hands to the caller.
#include "mail/transport/imap_response.h"

#include "mail/core/character_set.h"
#include "mail/core/streams.h"
#include "mail/api/quelto_results.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

// The caller's layout where a word is 32 bits (the i686 library): sizes, and the words the
// callers read by position.
namespace {
// The layout checks below apply only to builds with 4-byte pointers; other builds skip them.
constexpr bool kWordsAre32Bits = sizeof(void*) == 4;
constexpr std::size_t Word(std::size_t n)
{
    return n * 4;
}
} // namespace
// Callers read these records by fixed word positions. Any change to field order or size in these
// types must keep every one of these sizes and offsets on 32-bit builds.
static_assert(!kWordsAre32Bits || sizeof(QuelImapResponseRecord) == 120, "a response record is 30 words");
static_assert(!kWordsAre32Bits || sizeof(QuelBodySectionData) == 16, "a body section is 4 words");
static_assert(!kWordsAre32Bits || sizeof(QuelImapResponseCodeBlock) == Word(6), "a response code is 6 words");
static_assert(!kWordsAre32Bits || sizeof(QuelImapEnvelope) == Word(10), "an envelope is 10 words");
static_assert(!kWordsAre32Bits || sizeof(QuelImapFetchData) == Word(26), "a FETCH payload is 26 words");
static_assert(!kWordsAre32Bits || sizeof(ImapCommandContext) == Word(5), "a command context is 5 words");
static_assert(!kWordsAre32Bits || offsetof(QuelImapResponseRecord, kind) == Word(3), "the kind is word 3");
static_assert(!kWordsAre32Bits || offsetof(QuelImapResponseRecord, data) == Word(4), "the payload is word 4");
static_assert(!kWordsAre32Bits || offsetof(QuelImapResponseRecord, data.status.code.text) == Word(10),
              "a status text is payload word 6");
static_assert(!kWordsAre32Bits || offsetof(QuelImapResponseRecord, data.list.mailbox) == Word(7),
              "a LIST mailbox is payload word 3");
static_assert(!kWordsAre32Bits || offsetof(QuelImapResponseRecord, data.statusItems.unseen) == Word(9),
              "UNSEEN is payload word 5");
static_assert(!kWordsAre32Bits || offsetof(QuelImapResponseRecord, data.fetch.internalDate) == Word(17),
              "INTERNALDATE is payload word 13");
static_assert(!kWordsAre32Bits || offsetof(QuelImapResponseRecord, data.fetch.bodyStructure) == Word(29),
              "BODYSTRUCTURE is payload word 25");
static_assert(!kWordsAre32Bits || offsetof(QuelBodyStructure, data) == Word(10), "a node's kind data is word 10");
static_assert(!kWordsAre32Bits || offsetof(QuelBodyStructure, data.message.body) == Word(21),
              "an enclosed message's body is word 21");

QLIMAPResponse::QLIMAPResponse(ImapObjectFactory& factory) : factory_(factory)
{
    // Everything in the record starts zeroed, including kind, payload and raw text, except the
    // version, which is set to 1.
    std::memset(&record_, 0, sizeof record_);
    record_.version = 1;
}

QLIMAPResponse::~QLIMAPResponse()
{
    // Every nonzero handle kept while building records is released here, including sets kept for a
    // code later downgraded to unknown.
    for (const std::uint32_t handle : handles_)
        factory_.Release(handle);
}

void QLIMAPResponse::SetText(const char* bytes, std::size_t length)
{
    text_.Clear();
    // Failure to store the text becomes an exception, leaving the buffer cleared.
    if (!text_.Append(bytes, length))
        throw std::bad_alloc();
    RefreshRawText();
}

void QLIMAPResponse::RefreshRawText()
{
    // The raw pointer is taken again from the buffer. Parse calls this too, so record_.raw always
    // points at the current text.
    record_.raw = text_.Data();
    record_.rawLength = static_cast<unsigned int>(text_.Length());
}

bool QLIMAPResponse::ContinuationText(std::string& text) const
{
    // The text is available only when the parsed line was a continuation request; otherwise the
    // argument is left untouched.
    if (record_.kind != QUEL_IMAP_CONTINUATION)
        return false;
    text = continuationText_;
    return true;
}

bool QLIMAPResponse::GetCodeCapabilities(std::vector<std::string>& words) const
{
    if (record_.kind != QUEL_IMAP_STATUS || record_.data.status.code.code != QUEL_IMAP_CODE_CAPABILITY)
        return false;
    words = codeCapabilities_;
    return true;
}

// ---- what the record owns

void QLIMAPResponse::Build(std::size_t items)
{
    // The count adds up over a whole parse: list words, search numbers and set items. Crossing
    // kMaxResponseItems throws. Parse resets the count only when the line ends unparsed.
    builtItems_ += items;
    if (builtItems_ <= kMaxResponseItems)
        return;
    PrintLog("IMAP response builds more than %u items", static_cast<unsigned>(kMaxResponseItems));
    throw QLNetException("IMAP response holds too many items", QUEL_ERR_NETWORK);
}

const QuelWChar* QLIMAPResponse::KeepText(mbyte_string text)
{
    texts_.push_back(std::move(text));
    // The returned pointer refers to the copy kept in texts_, so it belongs to this response.
    return AsRecordText(texts_.back().c_str());
}

const QuelWChar* QLIMAPResponse::KeepBytes(const std::string& bytes)
{
    mbyte_string units;
    // Code names, arguments and texts are widened byte by byte through the 8-bit US-ASCII
    // character set before being kept.
    QLCharacterSet::GetUSASCII8bitCharacterSet()->ToUnicode(bytes.data(), bytes.size(), units);
    return KeepText(std::move(units));
}

std::uint32_t QLIMAPResponse::KeepHandle(std::uint32_t handle)
{
    // Handle 0 is returned as is and never queued for release.
    if (handle != 0)
        handles_.push_back(handle);
    return handle;
}

int QLIMAPResponse::KeepStringList(const std::vector<std::string>& strings, std::uint32_t& handle)
{
    // The factory result goes through Made, so QUEL_ERR_UNEXPECTED throws; other errors are
    // returned with nothing kept.
    const int result = Made(factory_.MakeStringList(strings, handle));
    if (result == QUEL_OK)
        KeepHandle(handle);
    return result;
}

int QLIMAPResponse::Made(int result)
{
    // Only QUEL_ERR_UNEXPECTED turns into an exception. Every other result, success included, is
    // passed back to the caller.
    if (result != QUEL_ERR_UNEXPECTED)
        return result;
    PrintLog("Internal error: cannot build the record of an IMAP response");
    throw QLNetException("Cannot build the record of an IMAP response", result);
}

// ---- records

void QLIMAPResponse::FillCodeBlock(const ResponseCode& code, QuelImapResponseCodeBlock& block)
{
    // The code number, name and text are always filled. The payload words depend on the code:
    // UNKNOWN keeps the raw argument, list codes keep a handle, numbered codes keep the number,
    // and the UIDPLUS codes add their set handles in data2 and data3.
    block.code = code.code;
    block.name = KeepBytes(code.name);
    switch (code.code) {
    case QUEL_IMAP_CODE_UNKNOWN:
        block.data1.argument = KeepBytes(code.argument);
        break;
    case QUEL_IMAP_CODE_BADCHARSET:
    case QUEL_IMAP_CODE_CAPABILITY:
        block.data1.names = code.handle1;
        break;
    case QUEL_IMAP_CODE_PERMANENTFLAGS:
        block.data1.flags = code.flags;
        block.data2 = code.handle1;
        break;
    case QUEL_IMAP_CODE_UIDNEXT:
    case QUEL_IMAP_CODE_UIDVALIDITY:
    case QUEL_IMAP_CODE_UNSEEN:
        block.data1.number = code.number;
        break;
    case QUEL_IMAP_CODE_APPENDUID:
        block.data1.number = code.number;
        block.data3 = code.handle2;
        break;
    case QUEL_IMAP_CODE_COPYUID:
        block.data1.number = code.number;
        block.data2 = code.handle1;
        block.data3 = code.handle2;
        break;
    default:
        break;
    }
    block.text = KeepBytes(code.text);
}

int QLIMAPResponse::MakeStatusRecord(unsigned int status, const ResponseCode& code)
{
    record_.data.status.status = status;
    FillCodeBlock(code, record_.data.status.code);
    // The kind is set last, so any exception thrown while keeping texts leaves the record kind
    // unchanged.
    record_.kind = QUEL_IMAP_STATUS;
    return QUEL_OK;
}

int QLIMAPResponse::MakeContinuationRecord(const ResponseCode& code)
{
    FillCodeBlock(code, record_.data.continuation.code);
    // The text is also kept as bytes for ContinuationText, apart from the widened copy in the code
    // block.
    continuationText_ = code.text;
    record_.kind = QUEL_IMAP_CONTINUATION;
    return QUEL_OK;
}

int QLIMAPResponse::MakeCapabilityRecord(const std::vector<std::string>& words)
{
    // The kind is set only when the list was kept, so a failed list leaves the line unparsed.
    const int result = KeepStringList(words, record_.data.capability.words);
    if (result == QUEL_OK)
        record_.kind = QUEL_IMAP_CAPABILITY;
    return result;
}

int QLIMAPResponse::MakeListRecord(int kind, std::uint32_t attributes, const std::vector<std::string>& others,
                                   int delimiter, const mbyte_string& mailbox)
{
    const int result = KeepStringList(others, record_.data.list.otherAttributes);
    if (result != QUEL_OK)
        return result;
    record_.data.list.attributes = attributes;
    record_.data.list.delimiter = delimiter;
    record_.data.list.mailbox = KeepText(mailbox);
    record_.kind = kind;
    return QUEL_OK;
}

int QLIMAPResponse::MakeStatusItemsRecord(const mbyte_string& mailbox, const std::uint32_t (&values)[5])
{
    QuelImapStatusItems& items = record_.data.statusItems;
    items.mailbox = KeepText(mailbox);
    items.messages = values[0];
    items.recent = values[1];
    items.uidNext = values[2];
    items.uidValidity = values[3];
    items.unseen = values[4];
    record_.kind = QUEL_IMAP_STATUS_ITEMS;
    return QUEL_OK;
}

int QLIMAPResponse::MakeSearchRecord(const std::vector<std::uint32_t>& numbers)
{
    std::uint32_t set = 0;
    // An empty SEARCH still asks the factory for a set, built from no numbers.
    const int result = Made(factory_.MakeSequenceSetFromNumbers(numbers, set));
    if (result != QUEL_OK)
        return result;
    record_.data.search.numbers = KeepHandle(set);
    record_.kind = QUEL_IMAP_SEARCH;
    return QUEL_OK;
}

int QLIMAPResponse::MakeFlagsRecord(const FlagList& list)
{
    const int result = KeepStringList(list.keywords, record_.data.flags.keywords);
    if (result != QUEL_OK)
        return result;
    record_.data.flags.flags = list.bits;
    record_.kind = QUEL_IMAP_FLAGS;
    return QUEL_OK;
}

int QLIMAPResponse::MakeNumberRecord(int kind, std::uint32_t number)
{
    // Only EXISTS, RECENT and EXPUNGE take a bare number record; any other kind is logged and
    // refused with no record set.
    if (kind != QUEL_IMAP_EXISTS && kind != QUEL_IMAP_RECENT && kind != QUEL_IMAP_EXPUNGE) {
        PrintLog("Internal error: incorrect number response type");
        return QUEL_ERR_UNEXPECTED;
    }
    record_.data.number.number = number;
    record_.kind = kind;
    return QUEL_OK;
}
