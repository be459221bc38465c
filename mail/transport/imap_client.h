// The IMAP4rev1 client (RFC 3501, with UIDPLUS of RFC 4315): tagged commands, every response
// of a command collected as a parsed QLIMAPResponse and handed to the owner's hook, the
// server's capabilities, STARTTLS after the greeting, the ways of logging in, and the
// mailbox and message commands (imap_commands.cpp). Refused commands and connection failures
// are thrown as QLNetException.
#pragma once

#include "mail/transport/imap_object_factory.h"
#include "mail/transport/imap_response.h"
#include "mail/transport/line_protocol.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QLMessage;

// The capabilities of IMAP beside the shared bits of line_protocol.h.
enum : std::uint32_t {
    IMAP_CAPS_LOGINDISABLED = 0x1,
    IMAP_CAPS_CHILDREN = 0x2,
    IMAP_CAPS_MULTIAPPEND = 0x4,
    IMAP_CAPS_LITERAL_PLUS = 0x8,
    IMAP_CAPS_UIDPLUS = 0x1000000,
};

// The client's state reports beside the shared connect and login codes.
enum ImapState : int {
    IMAP_STATE_CREATE = 4,
    IMAP_STATE_DELETE = 6,
    IMAP_STATE_SUBSCRIBE = 8,
    IMAP_STATE_UNSUBSCRIBE = 10,
    IMAP_STATE_RENAME = 12,
    IMAP_STATE_LIST = 14,
    IMAP_STATE_EXAMINE = 16,
    IMAP_STATE_STATUS = 18,
    IMAP_STATE_SELECT = 20,
    IMAP_STATE_CLOSE = 22,
    IMAP_STATE_CHECK = 24,
    IMAP_STATE_APPEND = 26,
    IMAP_STATE_SEARCH = 28,
    IMAP_STATE_FETCH = 30,
    IMAP_STATE_COPY = 32,
    IMAP_STATE_STORE = 34,
    IMAP_STATE_EXPUNGE = 36,
    IMAP_STATE_LOGOUT = 40,
};

// The ways of logging in, by the interface's numbering (QuelAuthType).
enum ImapAuthType : int {
    IMAP_AUTH_ANY = 0,
    IMAP_AUTH_LOGIN = 1,
    IMAP_AUTH_PLAIN = 2,
    IMAP_AUTH_CRAM_MD5 = 3,
    IMAP_AUTH_NTLM = 4,
    IMAP_AUTH_LOGIN_COMMAND = 5,
};

// STATUS items by bit.
enum : int {
    IMAP_STATUS_ALL_ITEMS = 0x1F,
};

class QLIMAPConnection : public QLLineProtocol {
public:
    // The cap on what the responses of one command hold together, counting each response's
    // text, kResponseCostBytes for the object and its record, and kItemCostBytes for each
    // item its parse built (QLIMAPResponse::kMaxResponseItems). A FETCH of the flags of
    // 450,000 messages stays below it, far above any real mailbox; more ends the connection
    // as a protocol error.
    static constexpr std::size_t kMaxCommandResponseBytes = 256u * 1024 * 1024;
    static constexpr std::size_t kResponseCostBytes = 512;
    static constexpr std::size_t kItemCostBytes = 64;

    // Over the connection (a TLS-capable one when `useTls`); the factory makes the records'
    // objects and reads the caller's sets.
    QLIMAPConnection(std::unique_ptr<QLByteChannel> connection, bool useTls, ImapObjectFactory& factory);
    ~QLIMAPConnection() override;

    // Logs in with the first way that works, the chosen one first (the only one with
    // `onlyThis`). Without TLS the LOGIN command, PLAIN and LOGIN run only when chosen, and
    // never on a session that asked for TLS.
    void Authenticate(int type, const std::string& user, const std::string& password, bool onlyThis);

    // Mailbox names come encoded (modified UTF-7) and, for the records, as the caller wrote
    // them.
    void Select(const std::string& mailbox, const std::u16string& name);
    // SUBSCRIBE, UNSUBSCRIBE and EXAMINE (which selects the mailbox read-only).
    void SubscriptionCommand(const char* command, const std::string& mailbox, const std::u16string& name, int start,
                             int end);
    void Close();
    // A command without arguments that needs a selected mailbox (CHECK, EXPUNGE).
    void SelectedStateCommand(const char* command, int start, int end);
    void Create(const std::string& mailbox, const std::u16string& name);
    void Delete(const std::string& mailbox, const std::u16string& name);
    void Rename(const std::string& oldMailbox, const std::string& newMailbox, const std::u16string& oldName,
                const std::u16string& newName);
    void List(const std::string& reference, const std::string& pattern, bool lsub);
    void Status(const std::string& mailbox, const std::u16string& name, int items);
    // The context's words 1 and 2 name the mailboxes the records show (word 1 null: the
    // selected one); the flag list goes inside parentheses, the date-time quoted.
    void Append(const ImapCommandContext& context, const std::string& mailbox, const std::string* flagList,
                const std::string* dateTime, QLMessage& message);
    // Criteria null: ALL. They may hold synchronizing literals ("{n}" CR LF and n bytes).
    void Search(const std::string* charset, const std::string* criteria, bool uid);
    // The item texts begin with a blank.
    void Fetch(const std::string& set, const std::string& items, bool uid);
    void Copy(const std::u16string& name, const std::string& set, const std::string& mailbox, bool uid);
    void Store(const std::string& set, const std::string& items, bool uid);
    // Without a set EXPUNGE; with one UID EXPUNGE, emulated when the server lacks UIDPLUS
    // (unless `strict`).
    void Expunge(const std::string* set, std::uint32_t setHandle, bool strict);
    // LOGOUT, then the connection is closed.
    void Logout();
    // NOOP; a refusal is no failure, but a connection lost on the way (the server closed it,
    // or asked for more and was left) is.
    void Noop();

    // Sends one command (tagged: with the next tag) and collects its responses up to the
    // tagged reply or a continuation request; true for a tagged OK or a continuation
    // request. The text must be one line: else QUEL_ERR_INVALID_ARGUMENT, nothing sent.
    bool SendCommand(const std::string& text, const ImapCommandContext* context, bool clear, bool tagged);
    // The text of the last collected response; empty when there is none.
    std::string LastResponseText() const;
    const std::u16string& GetSelectedMailbox() const { return selected_; }
    // The tag the next tagged command gets.
    std::string NextTag(bool trailingBlank) const;

protected:
    void OpenSession(std::uint16_t port) override;
    // Every collected response of a command, before the client decides whether it
    // succeeded; the context is the command's.
    virtual void OnCommandResponses(const ImapCommandContext& context);
    const std::vector<std::unique_ptr<QLIMAPResponse>>& GetResponses() const { return responses_; }
    // Whether two mailbox names name the selected mailbox alike (DELETE and RENAME follow
    // it); here only the same units do.
    virtual bool SameMailbox(const std::u16string& a, const std::u16string& b) const;

private:
    // Reads the responses of the command just written.
    bool ReadResponses(const ImapCommandContext* context);
    bool CollectResponses(const ImapCommandContext* context);
    void ApplyResponse(const QLIMAPResponse& response);
    // Whether the last collected response asks for more.
    bool LastIsContinuation() const;
    // Sends a command (or the last line of one) that takes no more: true for a tagged OK. A
    // text that ends with a literal marker is refused (QUEL_ERR_INVALID_ARGUMENT, nothing
    // sent); a server that asks for more anyway has taken part of it for a literal and
    // waits for bytes that would be the next command: the connection ends.
    bool SendWhole(const std::string& text, const ImapCommandContext* context, bool tagged = true);
    // The command, then each literal's bytes after the server's go-ahead.
    bool SendWithLiterals(const std::string& text, const ImapCommandContext* context);
    ImapCommandContext MakeContext(const char16_t* mailbox, const char16_t* second) const;
    // A command between its state reports, the end one after the server's answer (ReportDone);
    // refused: "<name> command failed with reply ...".
    void RunMailboxCommand(const char* name, const std::string& text, const ImapCommandContext& context, int start,
                           int end);
    // "<name> command failed with reply ..." with the last response.
    std::string RefusalText(const std::string& name) const;
    [[noreturn]] void ThrowRefused(const std::string& name);
    void RequireSelected(const char* name) const;
    // UID SEARCH DELETED: the deleted messages' UIDs, ascending; false when the server sent
    // no SEARCH response. A SEARCH response that cannot be read is a protocol error
    // (QUEL_ERR_UNEXPECTED): the messages to remove are not known.
    bool SearchDeleted(const ImapCommandContext& context, std::vector<std::uint32_t>& uids);
    // The UIDs that the caller's set holds, or (`held` false) does not hold.
    std::vector<std::uint32_t> UidsBySet(const std::vector<std::uint32_t>& uids, std::uint32_t setHandle, bool held);
    // UID EXPUNGE of the deleted messages that the set holds as this library reads it.
    void ExpungeCheckedUids(std::uint32_t setHandle);
    void EmulateUidExpunge(std::uint32_t setHandle);
    // EXPUNGE with the spared messages' marks taken away for it and put back afterwards.
    void ExpungeSparing(const std::string& spared, const ImapCommandContext& context);

    int LoginCommand(const std::string& user, const std::string& password);
    int Sasl(int type, const std::string& user, const std::string& password);
    // A step of a SASL exchange that the server must answer with exactly one continuation
    // request, whose text is the challenge: QUEL_OK; QUEL_ERR_UNEXPECTED for another number
    // of responses, QUEL_ERR_COMMAND_FAILED for a refusal or another kind. An exchange left
    // open is cancelled.
    int SaslChallenge(const std::string& line, bool tagged, const char* mechanism, std::string& challenge);
    // Ends the exchange the server waits in with "*" (RFC 3501 section 6.2.2) and reads its
    // tagged reply; a server that still asks for more is disconnected.
    void CancelSasl();

    ImapObjectFactory& factory_;
    std::uint32_t tagCounter_ = 0;
    std::vector<std::unique_ptr<QLIMAPResponse>> responses_;
    std::string lastCommand_;
    std::u16string selected_;
    // UID SEARCH's numbers while the EXPUNGE emulation collects them.
    bool collectSearch_ = false;
    bool searchFound_ = false;
    bool searchUnreadable_ = false;
    std::vector<std::uint32_t> searchResult_;
};
