// The POP3 client (RFC 1939, with CAPA, STLS and SASL of RFC 2449, 2595 and 5034): greeting,
// capabilities, TLS (at once on port 995, else STLS), login in a fixed order of ways, UIDL and
// LIST into a message list with history, RETR or TOP into a stream, DELE, NOOP and QUIT,
// over the line-protocol engine and the connection it owns. Connection-level and command
// failures are thrown as QLNetException.
#pragma once

#include "mail/core/streams.h"
#include "mail/transport/line_protocol.h"
#include "mail/transport/pop3_history.h"

#include <cstdint>
#include <memory>
#include <string>

// The capabilities of POP3 beside the shared bits of line_protocol.h (CAPS_STARTTLS stands
// for STLS).
enum : std::uint32_t {
    POP3_CAPS_USER = 0x1,
    POP3_CAPS_PIPELINING = 0x2,
    POP3_CAPS_RESP_CODES = 0x4,
    POP3_CAPS_AUTH_RESP_CODE = 0x8,
};

// The client's POP3 state reports beside the shared connect and login codes.
enum Pop3State : int {
    POP3_STATE_LIST = 4,
    POP3_STATE_LIST_DONE = 5,
    POP3_STATE_UIDL = 6,
    POP3_STATE_UIDL_DONE = 7,
    POP3_STATE_RETRIEVE = 8,
    POP3_STATE_RETRIEVE_DONE = 9,
    POP3_STATE_DELETE = 10,
    POP3_STATE_DELETE_DONE = 11,
    POP3_STATE_NOOP = 12,
    POP3_STATE_NOOP_DONE = 13,
    POP3_STATE_QUIT = 14,
    POP3_STATE_QUIT_DONE = 15,
};

// The ways of logging in, by the interface's numbering (QuelPop3AuthType).
enum Pop3AuthType : int {
    POP3_AUTH_ANY = 0,
    POP3_AUTH_USER_PASS = 1,
    POP3_AUTH_APOP = 2,
    POP3_AUTH_LOGIN = 3,
    POP3_AUTH_PLAIN = 4,
    POP3_AUTH_CRAM_MD5 = 5,
    POP3_AUTH_NTLM = 6,
};

// The reply codes of the engine's POP3 grammar.
enum Pop3Reply : int {
    POP3_ERR = 0,       // "-ERR", or anything else
    POP3_OK = 1,        // "+OK"
    POP3_CONTINUE = 2,  // "+ ", inside a SASL exchange
};

// The class of an error reply's response code, as the session reports it.
enum Pop3ResponseClass : int {
    POP3_CLASS_UNKNOWN = 0,  // the server did not announce RESP-CODES
    POP3_CLASS_NONE = 1,     // announced, but the reply has no code
    POP3_CLASS_OTHER = 2,
    POP3_CLASS_LOGIN_DELAY = 3,
    POP3_CLASS_IN_USE = 4,
    POP3_CLASS_SYS = 5,
    POP3_CLASS_AUTH = 6,
};

class QLPOPConnection : public QLLineProtocol {
public:
    // The cap on a reply, the lines of a CAPA reply with their costs among them.
    static constexpr std::size_t kMaxReplyBytes = 64 * 1024;
    // The cap on a UIDL or LIST listing, each line counted with its cost (line_protocol.h).
    // A message takes one line of each, up to some 80 bytes (a unique id has at most 70
    // characters, RFC 1939): room for 450,000 messages and more, far above any real
    // mailbox. A longer listing ends the connection as a protocol error.
    static constexpr std::size_t kMaxListingBytes = 64u * 1024 * 1024;
    // The cap on a message that RETR or TOP brings, counted as the bytes it holds, each line
    // with its CR LF (kLineEndBytes), as the IMAP client counts a response with its literals:
    // the IMAP client's cap, above what mail servers commonly take (25 to 50 MB) and within
    // what the 32-bit library can hold while it reads the message into memory and parses it.
    // A longer message ends the connection as a protocol error.
    static constexpr std::size_t kMaxMessageBytes = 128u * 1024 * 1024;
    static constexpr std::size_t kLineEndBytes = 2;

    // Over the connection (a TLS-capable one when `useTls`).
    QLPOPConnection(std::unique_ptr<QLByteChannel> connection, bool useTls);

    // The host name of the account, for the history; set by the session at each connect.
    void SetHost(const std::string& host) { host_ = host; }
    const std::string& GetHost() const { return host_; }
    // The user of the last successful login.
    const std::string& GetUser() const { return user_; }
    // The greeting's "<...>" timestamp, empty when it has none.
    const std::string& GetTimestamp() const { return timestamp_; }

    // Learns the capabilities; a refusal leaves them unknown.
    void Capa();
    // Logs in with the first way that works, the chosen one first (the only one with
    // `onlyThis`). Without TLS, USER/PASS, PLAIN and LOGIN run only when chosen (never on a
    // session that asked for TLS); when no way could be tried the result tells why, as for
    // SMTP (line_protocol.h).
    void Authenticate(int type, const std::string& user, const std::string& password, bool onlyThis);
    // UIDL into the list's working list, then LIST for the sizes; returns the total size.
    // A UIDL listing that names a message twice is a protocol error: it ends the connection.
    void Uidl(QLPop3Cache& list);
    std::uint64_t List(QLPop3Cache& list);
    // RETR, or TOP with no body lines, into the stream line by line.
    void Retrieve(unsigned number, QLStream& output, bool headersOnly);
    void Delete(unsigned number);
    // False when the server refuses it.
    bool Noop();
    // "QUIT"; refused or not, the connection is closed afterwards.
    void Quit();

protected:
    void OpenSession(std::uint16_t port) override;

private:
    int UserPass(const std::string& user, const std::string& password);
    int Apop(const std::string& user, const std::string& password);

    std::string timestamp_;
    std::string user_;
    std::string host_;
};
