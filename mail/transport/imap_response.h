// One IMAP server response (RFC 3501 section 7): its whole text, the line with every
// literal inside it, and the caller-visible record (quelto_imap.h) it parses into. A line
// the parser does not understand is not an error: it is logged and keeps kind 0, with its
// raw text.
#pragma once

#include "mail/core/buffers.h"
#include "mail/core/debug_log.h"
#include "mail/transport/imap_object_factory.h"
#include "mail/api/quelto_imap.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

class QLByteChannel;

static_assert(sizeof(QuelWChar) == sizeof(char16_t), "record texts are UTF-16");

// The library's UTF-16 text as the records' text type, and back.
inline const QuelWChar* AsRecordText(const char16_t* text)
{
    return reinterpret_cast<const QuelWChar*>(text);
}

inline const char16_t* FromRecordText(const QuelWChar* text)
{
    return reinterpret_cast<const char16_t*>(text);
}

class QLIMAPResponse {
public:
    // The cap on one response, its lines and literals together: a server's literal length
    // is never trusted for more.
    static constexpr std::size_t kMaxResponseBytes = 128u * 1024 * 1024;
    // The cap on the items the parse of one response builds for its record: entries of its
    // lists (words, keywords, attributes, languages), numbers of a SEARCH or a UID set,
    // addresses, body parts and their parameters and dispositions, body sections. Each costs
    // far more than the few bytes of text it is made of, so each is counted as the parse
    // collects it: the parse stops at the cap, holding no more than the cap's worth, and the
    // response is refused (QUEL_ERR_NETWORK) and the connection ends.
    static constexpr std::size_t kMaxResponseItems = 256u * 1024;

    // The factory makes the string lists and sequence sets of the record; the response owns
    // one reference of each and gives it back when it is destroyed.
    explicit QLIMAPResponse(ImapObjectFactory& factory);
    QLIMAPResponse(const QLIMAPResponse&) = delete;
    QLIMAPResponse& operator=(const QLIMAPResponse&) = delete;
    virtual ~QLIMAPResponse();

    // Reads one response from the connection (the first line, then for each literal its
    // bytes by count and the rest of the line) and parses it with the command's tag; an
    // empty line gives kind 0. A literal or response above kMaxResponseBytes disconnects
    // and throws QUEL_ERR_NETWORK, as does a record above kMaxResponseItems, and a record
    // that cannot be built throws its failure (Parse); socket failures throw from the
    // connection.
    static QLIMAPResponse* Read(const char* tag, QLByteChannel& connection, ImapObjectFactory& factory);

    // Sets the text as the reader keeps it: the line without CR LF, and for each literal
    // "{n}", CR LF and the n bytes, then the rest of the line.
    void SetText(const char* bytes, std::size_t length);
    // Parses the text into the record; kind 0 when the parser does not understand it. A
    // record of more than kMaxResponseItems items throws QUEL_ERR_NETWORK; a record whose
    // objects the factory cannot make (the library is out of room) throws the factory's
    // result, so that no command reports success without it. The UID sets of APPENDUID and
    // COPYUID are the exception: they tell of work the server has done, so the status line
    // stands and its code is left unparsed (QUEL_IMAP_CODE_UNKNOWN, with its argument).
    void Parse(const char* tag);

    // Points the record's words 1 and 2 at the text.
    void RefreshRawText();
    const QuelImapResponseRecord& GetRecord() const { return record_; }
    int GetKind() const { return record_.kind; }
    // The QuelImapStatus (+ QUEL_IMAP_TAGGED) of a status response.
    unsigned int GetStatus() const { return record_.data.status.status; }
    const char* GetText() const { return text_.Data(); }
    std::size_t GetTextLength() const { return text_.Length(); }
    // The text of a continuation request as sent (a SASL challenge); false for any other
    // kind.
    bool ContinuationText(std::string& text) const;
    // The words of a status response's CAPABILITY code; false for any other response.
    bool GetCodeCapabilities(std::vector<std::string>& words) const;
    // How many items the record holds (kMaxResponseItems); 0 when the line stayed unparsed.
    std::size_t GetBuiltItems() const { return builtItems_; }

    // The length n of a literal marker "{n}" that ends the text, and where the marker
    // starts; false when the text does not end with one. A length beyond 64 bits reads as
    // the largest value.
    static bool EndsWithLiteralMarker(const char* text, std::size_t length, std::uint64_t& count,
                                      std::size_t& markerStart);
    // Whether the literal whose marker starts there carries RFC822, RFC822.HEADER or
    // RFC822.TEXT of a FETCH response: those report their bytes as a transfer.
    static bool IsMessageDataLiteral(const char* text, std::size_t markerStart);

private:
    // A bracketed response code as the parser found it.
    struct ResponseCode {
        int code = QUEL_IMAP_CODE_NONE;
        std::string name;
        std::string argument;
        std::uint32_t number = 0;
        std::uint32_t flags = 0;
        std::uint32_t handle1 = 0;  // names, keywords or the source UIDs
        std::uint32_t handle2 = 0;  // the appended or destination UIDs
        std::string text;
    };

    // Which names a flag list knows, in bit order.
    enum class FlagTable { Flags, PermanentFlags };
    struct FlagList {
        std::uint32_t bits = 0;
        std::vector<std::string> keywords;
    };

    // ---- parsing (imap_parser.cpp)
    void ParseUntagged();
    void ParseStatusLine(std::size_t position, bool tagged);
    void ParseContinuation();
    bool ParseResponseCode(std::size_t position, bool continuation, ResponseCode& code);
    bool ParseResponseCodeData(bool continuation, ResponseCode& code);
    // The UID set after a blank at the position: 0; QUEL_ERR_UNEXPECTED when the factory
    // has no room for it; another failure (logged) for text that is no set.
    int ParseUidSet(const std::string& argument, std::size_t& position, std::uint32_t& handle);
    void ParseCapability(std::size_t position);
    void ParseList(std::size_t position, int kind);
    void ParseStatusItems(std::size_t position);
    void ParseSearch(std::size_t position);
    void ParseFlags(std::size_t position);
    void ParseNumbered(std::size_t position);
    // The length of "(" ... ")" at the bytes, calling `add` for each blank-separated piece
    // inside (each counted as an item); 0 (logged) when there is no list.
    template <class Add>
    std::size_t ParseParenthesisedList(const char* bytes, std::size_t length, Add&& add);
    std::size_t ParseFlagList(const char* bytes, std::size_t length, FlagTable table, FlagList& list);
    // The non-empty pieces of the bytes between blanks, each counted as an item.
    std::vector<std::string> SplitBlankList(const char* bytes, std::size_t length);
    // Token readers over the text: each returns the bytes consumed, 0 for failure.
    std::size_t ReadString(std::size_t position, std::string& value);
    std::size_t ReadMailboxName(std::size_t position, mbyte_string& name);
    // The message, then the whole response, to the debug log.
    void LogParseError(const char* format, ...) QL_PRINTF_FORMAT(2, 3);

    // ---- FETCH (imap_fetch_parser.cpp): the items after "FETCH", into the record
    void ParseFetch(std::size_t position, std::uint32_t number);

    // ---- records (imap_response.cpp); each sets the kind only when it succeeds
    int MakeStatusRecord(unsigned int status, const ResponseCode& code);
    int MakeContinuationRecord(const ResponseCode& code);
    int MakeCapabilityRecord(const std::vector<std::string>& words);
    int MakeListRecord(int kind, std::uint32_t attributes, const std::vector<std::string>& others, int delimiter,
                       const mbyte_string& mailbox);
    int MakeStatusItemsRecord(const mbyte_string& mailbox, const std::uint32_t (&values)[5]);
    int MakeSearchRecord(const std::vector<std::uint32_t>& numbers);
    int MakeFlagsRecord(const FlagList& list);
    int MakeNumberRecord(int kind, std::uint32_t number);
    void FillCodeBlock(const ResponseCode& code, QuelImapResponseCodeBlock& block);

    // Counts items about to be kept; past kMaxResponseItems the response is refused.
    void Build(std::size_t items);
    // Texts and handles of the record, owned here.
    const QuelWChar* KeepText(mbyte_string text);
    // Widened byte for byte.
    const QuelWChar* KeepBytes(const std::string& bytes);
    std::uint32_t KeepHandle(std::uint32_t handle);
    int KeepStringList(const std::vector<std::string>& strings, std::uint32_t& handle);
    // The result of the factory's make of one of the record's objects. One it could not make
    // (QUEL_ERR_UNEXPECTED: no room left among the handles of its kind) fails the response:
    // this throws it. Any other failure, of server text that makes no such object, is
    // returned for the parse to refuse.
    int Made(int result);

    ImapObjectFactory& factory_;
    auto_buffer<char, 32> text_;
    QuelImapResponseRecord record_;
    std::string continuationText_;
    std::vector<std::string> codeCapabilities_;
    // Lists never move what they hold, and cost nothing while empty: a command may collect
    // many responses, most of which use none of these.
    std::list<mbyte_string> texts_;
    std::vector<std::uint32_t> handles_;
    // FETCH's body-structure nodes, their part lists, body sections and byte texts
    std::list<QuelBodyStructure> nodes_;
    std::list<std::vector<const QuelBodyStructure*>> partLists_;
    std::vector<QuelBodySectionData> sections_;
    std::list<std::string> bytes_;
    std::size_t builtItems_ = 0;
};
