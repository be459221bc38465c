// The SMTP client (RFC 5321): greeting, EHLO with HELO as the fall-back, the extensions the
// server announces, TLS (at once on port 465, else STARTTLS), SASL login, the mail
// transaction commands and QUIT, over one connection that it owns. Connection-level
// failures are thrown as QLNetException; refused transaction commands are returned as false.
#pragma once

#include "mail/api/quelto_proxy.h"
#include "mail/core/buffers.h"
#include "mail/transport/connection.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// What an EHLO reply announced; 0 until an EHLO is accepted.
enum QLServerCapabilities : std::uint32_t {
    SMTP_CAPS_KNOWN = 0x80000000u,
    SMTP_CAPS_PIPELINING = 0x2,
    SMTP_CAPS_NTLM = 0x10,
    SMTP_CAPS_CRAM_MD5 = 0x20,
    SMTP_CAPS_DIGEST_MD5 = 0x40,  // recorded, never used
    SMTP_CAPS_LOGIN = 0x80,
    SMTP_CAPS_PLAIN = 0x100,
    SMTP_CAPS_STARTTLS = 0x1000,
    SMTP_CAPS_8BITMIME = 0x10000,
    SMTP_CAPS_BINARYMIME = 0x20000,
};

// The client's SMTP state reports (SessionStateCode), start and successful end of each step.
enum SmtpState : int {
    SMTP_STATE_CONNECT = 0,
    SMTP_STATE_CONNECTED = 1,
    SMTP_STATE_AUTHENTICATE = 2,
    SMTP_STATE_AUTHENTICATED = 3,
    SMTP_STATE_MAIL_FROM = 4,
    SMTP_STATE_MAIL_FROM_DONE = 5,
    SMTP_STATE_RCPT_TO = 6,
    SMTP_STATE_RCPT_TO_DONE = 7,
    SMTP_STATE_DATA = 8,
    SMTP_STATE_DATA_ACCEPTED = 9,
    SMTP_STATE_NOOP = 10,
    SMTP_STATE_NOOP_DONE = 11,
    SMTP_STATE_QUIT = 12,
    SMTP_STATE_QUIT_DONE = 13,
};

// The login mechanisms by the interface's numbering (QuelAuthType).
enum SmtpAuthType : int {
    SMTP_AUTH_ANY = 0,
    SMTP_AUTH_LOGIN = 1,
    SMTP_AUTH_PLAIN = 2,
    SMTP_AUTH_CRAM_MD5 = 3,
    SMTP_AUTH_NTLM = 4,
};

class QLSMTPConnection {
public:
    // A whole reply (all its lines) longer than this fails the connection.
    static constexpr std::size_t kMaxReplyBytes = 64 * 1024;

    // The callback is not owned; it receives the state reports and refused replies.
    QLSMTPConnection(std::int64_t timeoutSeconds, QLConnectionCallback* callback, bool useTls);
    QLSMTPConnection(const QLSMTPConnection&) = delete;
    QLSMTPConnection& operator=(const QLSMTPConnection&) = delete;
    virtual ~QLSMTPConnection();

    // Connects to a prepared address and greets with the two names (the second may be
    // empty). TLS sessions check the server's certificate against the address.
    void ConnectToAddress(const sockaddr_in& address, const std::string& name, const std::string& alternative);
    // Connects to one resolved entry (of the proxy when one is given) for the host and
    // port, runs the proxy handshake, then greets as above. TLS sessions check the server's
    // certificate against the host.
    void Connect(const addrinfo& entry, std::uint16_t port, const std::string& name, const std::string& alternative,
                 const QuelProxySettings* proxy, const std::string& host);

    // Logs in with the first mechanism that works, the chosen one first. Does nothing when
    // the user or the password is empty. On a connection without TLS a password is never
    // sent in the clear unless the caller chose that mechanism: with SMTP_AUTH_ANY only
    // CRAM-MD5 and NTLM are tried. When no mechanism could be tried at all, the code tells
    // why: QUEL_ERR_NOT_SUPPORTED (only plain-text logins offered on a clear connection),
    // QUEL_ERR_LOGIN_NOT_OFFERED (no login offered) or QUEL_ERR_NO_COMMON_LOGIN (only
    // mechanisms this client lacks).
    void Authenticate(int type, const std::string& user, const std::string& password, bool onlyThis);

    // The transaction commands: false when the server refuses.
    bool MailFrom(const std::string& address);
    bool RcptTo(const std::string& address);
    bool Data();
    // Ends the message text with "." and waits for the verdict; a cancel cannot interrupt
    // it. A message text that did not end its last line gets its line end first.
    bool EndData(bool textEndedLine);
    // "QUIT"; refused or not, the connection is closed afterwards.
    void Quit();

    // Sends one command line (no CR, LF or NUL in it: QUEL_ERR_INVALID_ARGUMENT) and reads
    // the whole reply; true when its code is the expected one. A refused command is logged
    // as `logAs` when given (a line that carries credentials), else as it was sent.
    bool SendCommand(const std::string& command, int expected, std::string* reply = nullptr,
                     const char* logAs = nullptr);

    std::uint32_t GetCapabilities() const { return capabilities_; }
    bool IsTlsActive() const { return tlsActive_; }
    QLConnection& GetConnection() { return *connection_; }

protected:
    // Every whole reply, its lines joined by LF, and its last code; the session keeps it.
    virtual void OnReply(int expected, int code, const std::string& reply);
    // Deletes the connection while the object is whole, so that its last report does not
    // reach a half-destroyed callback. Called by the destructor of the owner of the callback.
    void CloseConnection();

private:
    using LineHandler = void (QLSMTPConnection::*)(int expected, int code, const std::string& text);

    // Reads one whole reply; false for a code other than the expected one, or a line too
    // short to hold a code.
    bool ReadReply(int expected, LineHandler handler, std::string& reply);
    bool Ehlo(const std::string& name, std::string& reply);
    bool Helo(const std::string& name, std::string& reply);
    void Greet(const std::string& name, const std::string& alternative);
    // Steps 3 to 7 of a connect: TLS at once on 465, greeting, EHLO, STARTTLS.
    void OpenSession(std::uint16_t port, const std::string& name, const std::string& alternative);
    void StartTls();
    void ParseEhloLine(int expected, int code, const std::string& text);
    void ParseAuthMechanisms(const std::string& text);

    int AuthPlain(const std::string& user, const std::string& password);
    int AuthLogin(const std::string& user, const std::string& password);
    int AuthCramMd5(const std::string& user, const std::string& password);
    int AuthNtlm(const std::string& user, const std::string& password);
    // -8 with a log line when the server's known capabilities lack the mechanism.
    int CheckMechanism(std::uint32_t bit, const char* name);

    std::unique_ptr<QLConnection> connection_;
    bool useTls_;
    bool tlsActive_ = false;
    std::uint32_t capabilities_ = 0;
    // Whether an EHLO reply named any login mechanism, known to this client or not.
    bool mechanismsAnnounced_ = false;
};
