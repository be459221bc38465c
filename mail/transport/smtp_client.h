// The SMTP client (RFC 5321): greeting, EHLO with HELO as the fall-back, the extensions the
// server announces, TLS (at once on port 465, else STARTTLS), SASL login, the mail
// transaction commands and QUIT, over the line-protocol engine and the connection it owns.
// Connection-level failures are thrown as QLNetException; refused transaction commands are
// returned as false.
#pragma once

#include "mail/transport/line_protocol.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The extensions of SMTP beside the shared capability bits of line_protocol.h.
enum : std::uint32_t {
    SMTP_CAPS_PIPELINING = 0x2,
    SMTP_CAPS_8BITMIME = 0x10000,
    SMTP_CAPS_BINARYMIME = 0x20000,
};

// The client's SMTP state reports (SessionStateCode), start and successful end of each step;
// connect and login are the shared codes of line_protocol.h.
enum SmtpState : int {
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

// The RFC 5321 path of a mail address (RFC 5322 addr-spec, IsValidMailAddress, or a local
// part of atoms with full stops anywhere, ScanDottedAtoms): the domain a name of letters,
// digits and hyphens or an address literal of its grammar, a local part written bare when it
// is a dot-atom and else quoted. False for any other address.
bool MakeSmtpPath(const std::string& address, std::string& path);

class QLSMTPConnection : public QLLineProtocol {
public:
    // A whole reply (all its lines) longer than this fails the connection.
    static constexpr std::size_t kMaxReplyBytes = 64 * 1024;

    // Over the connection (a TLS-capable one when `useTls`).
    QLSMTPConnection(std::unique_ptr<QLByteChannel> connection, bool useTls);

    // The names the next connect greets with (the second may be empty).
    void SetGreetingNames(const std::string& name, const std::string& alternative);

    // Logs in with the first mechanism that works, the chosen one first. Does nothing when
    // the user or the password is empty. On a connection without TLS a password is never
    // sent in the clear unless the caller chose that mechanism (and never on a session that
    // asked for TLS): with SMTP_AUTH_ANY only CRAM-MD5 and NTLM are tried. When no mechanism
    // could be tried at all, the code tells why: QUEL_ERR_TLS_NOT_SUPPORTED (TLS asked for and
    // not active), QUEL_ERR_NOT_SUPPORTED (only plain-text logins offered on a clear connection),
    // QUEL_ERR_LOGIN_NOT_OFFERED (no login offered) or QUEL_ERR_NO_COMMON_LOGIN (only
    // mechanisms this client lacks).
    void Authenticate(int type, const std::string& user, const std::string& password, bool onlyThis);

    // The transaction commands: false when the server refuses. An address that makes no
    // envelope path (MakeSmtpPath) throws QUEL_ERR_INVALID_ARGUMENT before anything is sent.
    bool MailFrom(const std::string& address);
    bool RcptTo(const std::string& address);
    bool Data();
    // Ends the message text written into the stream with "." and waits for the verdict;
    // neither a cancel nor a stop answered to a report can interrupt it. A message text that
    // did not end its last line gets its line end first.
    bool EndData(QLChannelStream& stream);
    // "NOOP" between its state reports: false when the server refuses it.
    bool Noop();
    // "QUIT"; refused or not, the connection is closed afterwards.
    void Quit();

protected:
    void OpenSession(std::uint16_t port) override;

private:
    bool Ehlo(const std::string& name, std::string& reply);
    bool Helo(const std::string& name, std::string& reply);
    void Greet();

    std::string name_;
    std::string alternative_;
};
