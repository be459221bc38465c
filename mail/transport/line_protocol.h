// The engine that SMTP and POP3 (and IMAP's reply lines) share: commands written as single
// lines, replies read line by line as a small per-protocol grammar tells (status, code,
// continuation), multi-line bodies ended by ".", the server's capabilities with its login
// mechanisms, the upgrade to TLS, the SASL conversations and the order in which logins are
// tried, and the state reports to the session. It runs over any byte channel; only the
// connect itself needs the socket connection (line_protocol_win32.cpp).
#pragma once

#include "mail/transport/byte_channel.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct sockaddr_in;
struct addrinfo;
struct QuelProxySettings;

// The capability bits every protocol shares (QLServerCapabilities); each protocol adds its
// own. Bits are only ever added, until TLS starts and they are learnt again.
enum : std::uint32_t {
    CAPS_KNOWN = 0x80000000u,
    CAPS_NTLM = 0x10,
    CAPS_CRAM_MD5 = 0x20,
    CAPS_DIGEST_MD5 = 0x40,  // recorded, never used
    CAPS_LOGIN = 0x80,
    CAPS_PLAIN = 0x100,
    CAPS_STARTTLS = 0x1000,
};

// The state codes of connect and login, the same in every protocol.
enum : int {
    STATE_CONNECT = 0,
    STATE_CONNECTED = 1,
    STATE_AUTHENTICATE = 2,
    STATE_AUTHENTICATED = 3,
};

// One line of a reply, as the grammar reads it.
struct ReplyLine {
    enum Kind { SHORT, MALFORMED, CONTINUES, LAST };
    Kind kind;
    int code;               // the protocol's code of the line
    std::size_t textStart;  // where the text after the status begins
};

// What tells one protocol's replies apart.
struct ReplyGrammar {
    const char* name;  // in log lines and errors: "SMTP", "POP3"
    std::uint16_t implicitTlsPort;  // 0: the protocol has none
    std::size_t maxReplyBytes;  // a whole reply, all its lines
    // The kind and code of a line read while the code `expected` is awaited.
    ReplyLine (*parseLine)(const std::string& line, int expected);
    // The text and code that the session hears of a refused reply's last line.
    int (*refusal)(const std::string& line, const ReplyLine& status, std::uint32_t capabilities, std::string& text);
    // How a refused command is logged: the command, then the reply.
    const char* refusedLog;
    // The SASL exchanges: the command word, the code that asks for more, the code of
    // success, where the challenge starts in the line asking for more, and the code of the
    // answer to an exchange given up with "*".
    const char* saslCommand;
    int saslContinue;
    int saslSuccess;
    std::size_t challengeStart;
    int saslCancelled;
};

// A capability keyword of EHLO or CAPA: every entry whose keyword begins the line (without
// regard to case) applies.
struct CapabilityKeyword {
    const char* keyword;
    bool mechanisms;  // the rest of the line names login mechanisms
    std::uint32_t bit;
};

// A command line must stay one line: a CR, LF or NUL in it (or in a user name or password
// put into it) would let the text after it pass for a command of its own.
bool IsSingleLine(const std::string& text);

enum SaslMechanism { SASL_PLAIN, SASL_LOGIN, SASL_CRAM_MD5, SASL_NTLM };

// One way of logging in, as RunLogin tries them.
struct LoginStep {
    int type;        // the interface's number for it
    bool clearText;  // the password itself crosses the connection
    bool offered;    // the server announced it, or what it offers is not known
    // 0, QUEL_ERR_NOT_SUPPORTED (nothing was sent) or another failure
    std::function<int()> run;
};

class QLLineProtocol {
public:
    // What a line of a multi-line listing costs beside its bytes, in the caps on bodies: a
    // listing line becomes an entry of the caller's list, which outweighs a short line.
    static constexpr std::size_t kLineCostBytes = 64;

    // The grammar outlives the object; the channel is owned.
    QLLineProtocol(const ReplyGrammar& grammar, std::unique_ptr<QLByteChannel> channel, bool useTls);
    QLLineProtocol(const QLLineProtocol&) = delete;
    QLLineProtocol& operator=(const QLLineProtocol&) = delete;
    virtual ~QLLineProtocol();

    // Connects the socket connection to a prepared address (no proxy), or to one resolved
    // entry (of the proxy when one is given) for the host and port, then starts TLS at once
    // on the grammar's TLS port and opens the protocol's session. TLS checks the server's
    // certificate against the host, else (an empty one) the address. Each connect takes its
    // way anew: no proxy or name of an earlier one stays. A connect while connected is
    // refused before it changes anything of the live session. Windows tree only.
    void ConnectToAddress(const sockaddr_in& address, const std::string& host);
    void Connect(const addrinfo& entry, std::uint16_t port, const QuelProxySettings* proxy, const std::string& host);
    // The start of a session's connect, before the server's name is looked up: a connect
    // while connected is refused here (QUEL_ERR_CONNECT_FAILED), and a cancel asked before
    // now is forgotten. A cancel asked from here on ends the connect (ConnectToAddress and
    // Connect check for one before they open the socket). Windows tree only.
    void BeginConnect();
    // The rest of a connect, on a channel already open to the port: TLS at once on the
    // grammar's TLS port, then the protocol's greeting, capabilities and STARTTLS. When any
    // of it fails the connection is closed, so the session can connect again; once all of it
    // is through, the session is connected, even to a stop answered to its last report.
    void StartSession(std::uint16_t port);

    // Sends one command line (no CR, LF or NUL in it: QUEL_ERR_INVALID_ARGUMENT, nothing
    // sent) and reads the whole reply; true when its code is the expected one. A refused
    // command is logged as `logAs` when given (a line that carries credentials), else as sent.
    bool SendCommand(const std::string& command, int expected, std::string* reply = nullptr,
                     const char* logAs = nullptr);

    std::uint32_t GetCapabilities() const { return capabilities_; }
    bool IsTlsActive() const { return tlsActive_; }
    QLByteChannel& GetConnection() { return *channel_; }
    // The state report of every protocol operation, to the session when there is one.
    void ReportState(int state);
    // The report that follows the server's answer to an operation's last command: what the
    // server did is done, so a stop answered here comes too late and the operation's result
    // is the server's. Not inside an UninterruptedScope, whose hold it would end.
    void ReportDone(int state);

protected:
    using LineHandler = std::function<void(int code, const std::string& text)>;

    // The protocol's part of a connect, after TLS at once: greeting, capabilities, STARTTLS.
    virtual void OpenSession(std::uint16_t port) = 0;
    // Every whole reply, its lines joined by LF, and its last code.
    virtual void OnReply(int expected, int code, const std::string& reply);

    // Writes the command line after the one-line check and the cancel check.
    void WriteCommand(const std::string& command);
    // Reads one whole reply into `reply` (its lines joined by LF); the handler sees each line's
    // code and text. False for another code, or a line too short for the grammar. The session
    // hears of a refusal once the reply is whole, so a stop answered there leaves the
    // connection open.
    bool ReadReply(int expected, std::string& reply, const LineHandler& handler = LineHandler());
    // The lines of a multi-line body up to the line ".", each with a leading "." of dot-
    // stuffing undone. A body of more than `maxBytes`, each line counted as its bytes and
    // `lineCost`, is a protocol error, logged with the command's name.
    // A reply or body left midway (a time-out, a cancel, a stop by the session, a failed
    // handler, a body over its cap) closes the connection: what the server sends of it later
    // would pass for the next command's reply.
    void ReadBody(const char* command, std::size_t maxBytes, std::size_t lineCost,
                  const std::function<void(const std::string& line)>& handler);

    // Sends the upgrade command; false, with the reply, when the server refuses it. Bytes
    // that came after the go-ahead fail the connection; the capabilities are learnt anew.
    bool UpgradeToTls(const char* command, int expected, std::string& reply);
    // The part of the upgrade after the server's go-ahead to `command`.
    void StartTlsAfterGoAhead(const char* command);
    // Applies every matching keyword to one capability line, and sets CAPS_KNOWN.
    void ApplyCapabilityLine(const CapabilityKeyword* table, std::size_t count, const std::string& line);
    void AddCapabilities(std::uint32_t bits) { capabilities_ |= bits; }
    bool UsesTls() const { return useTls_; }

    // One SASL login: 0, QUEL_ERR_NOT_SUPPORTED when the known capabilities lack the
    // mechanism (nothing sent), QUEL_ERR_COMMAND_FAILED when the server refuses. Every line of
    // the exchange is logged by the command word alone.
    int RunSasl(SaslMechanism mechanism, const std::string& user, const std::string& password);
    // Tries the steps in their order (the chosen type first, the only one with `onlyThis`)
    // until one succeeds, between the state reports of login. Without TLS a clear-text step
    // runs only when chosen, and never when the session asked for TLS. Throws:
    // QUEL_ERR_INVALID_ARGUMENT for a type no step has, `droppedCode` when the server closes
    // the connection after a refusal, and when no step could be tried at all
    // QUEL_ERR_TLS_NOT_SUPPORTED (TLS asked for, not active, clear-text logins withheld),
    // QUEL_ERR_NOT_SUPPORTED (only clear-text logins offered and withheld),
    // QUEL_ERR_LOGIN_NOT_OFFERED or QUEL_ERR_NO_COMMON_LOGIN; else `droppedCode` (or the last
    // step's result with `onlyThis` or `lastResultOnRefusal`) for a refused user.
    void RunLogin(std::vector<LoginStep> steps, int type, bool onlyThis, const std::string& user, int droppedCode,
                  bool lastResultOnRefusal = false);

    // A command between the start and end reports of its operation: false, with only the
    // start reported, when the server refuses it. The end report comes after the server's
    // answer (ReportDone).
    bool RunCommand(const std::string& command, int expected, int startState, int endState,
                    std::string* reply = nullptr);
    // "QUIT" between its reports; refused or not, the connection is closed afterwards (the
    // session is over either way), and a refusal is thrown with `refusedCode`.
    void RunQuit(int expected, int refusedCode, int startState, int endState);

    // Deletes the connection while the object is whole, so that its last report does not
    // reach a half-destroyed callback. Called by the destructor of the owner of the callback.
    void CloseConnection() { channel_.reset(); }

private:
    // A refused reply as the session hears of it.
    struct Refusal {
        bool heard = false;
        std::string text;
        int code = 0;
    };
    bool ReadWholeReply(int expected, std::string& reply, const LineHandler& handler, Refusal& refusal);
    // Closes a connection whose reply was left midway.
    void Abandon();
    void ParseMechanisms(const std::string& text);

    const ReplyGrammar& grammar_;
    std::unique_ptr<QLByteChannel> channel_;
    bool useTls_;
    bool tlsActive_ = false;
    std::uint32_t capabilities_ = 0;
    // Whether the server named any login mechanism, known to this client or not.
    bool mechanismsAnnounced_ = false;
};
