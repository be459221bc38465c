#include "mail/transport/smtp_client.h"

#include "mail/api/quelto_results.h"
#include "mail/core/ascii.h"
#include "mail/core/debug_log.h"
#include "mail/core/streams.h"
#include "mail/transport/sasl.h"
#include "mail/transport/ssl_connection.h"

#include <cstring>
#include <vector>

namespace {

const std::uint16_t kImplicitTlsPort = 465;

struct EhloKeyword {
    const char* keyword;
    bool authList;  // the rest of the line names the login mechanisms
    std::uint32_t bit;
};

// Every entry whose keyword begins the line applies.
const EhloKeyword kEhloKeywords[] = {
    {"STARTTLS", false, SMTP_CAPS_STARTTLS},
    {"PIPELINING", false, SMTP_CAPS_PIPELINING},
    {"8BITMIME", false, SMTP_CAPS_8BITMIME},
    {"BINARYMIME", false, SMTP_CAPS_BINARYMIME},
    {"AUTH", true, 0},
};

struct AuthMechanism {
    const char* name;
    std::uint32_t bit;
};

const AuthMechanism kAuthMechanisms[] = {
    {"NTLM", SMTP_CAPS_NTLM},   {"CRAM-MD5", SMTP_CAPS_CRAM_MD5},     {"LOGIN", SMTP_CAPS_LOGIN},
    {"PLAIN", SMTP_CAPS_PLAIN}, {"DIGEST-MD5", SMTP_CAPS_DIGEST_MD5},
};

// How every line of a login exchange is logged: its lines carry credentials, encoded or not.
const char kAuth[] = "AUTH";

// A command line must stay one line: a CR, LF or NUL in it would let the text after it pass
// for a command of its own.
bool IsSingleLine(const std::string& command)
{
    return command.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

// Keeps the connection's cancel checks off for one scope.
class ConnectionCancelGuard {
public:
    explicit ConnectionCancelGuard(QLConnection& connection) : connection_(connection)
    {
        connection_.SetCancelChecks(false);
    }
    ~ConnectionCancelGuard() { connection_.SetCancelChecks(true); }
    ConnectionCancelGuard(const ConnectionCancelGuard&) = delete;
    ConnectionCancelGuard& operator=(const ConnectionCancelGuard&) = delete;

private:
    QLConnection& connection_;
};

} // namespace

QLSMTPConnection::QLSMTPConnection(std::int64_t timeoutSeconds, QLConnectionCallback* callback, bool useTls)
    : connection_(useTls ? new QLSSLConnection(timeoutSeconds, callback) : new QLConnection(timeoutSeconds, callback)),
      useTls_(useTls)
{
}

QLSMTPConnection::~QLSMTPConnection() {}

void QLSMTPConnection::CloseConnection()
{
    connection_.reset();
}

void QLSMTPConnection::OnReply(int, int, const std::string&) {}

// ---- replies and commands

bool QLSMTPConnection::ReadReply(int expected, LineHandler handler, std::string& reply)
{
    reply.clear();
    auto_buffer<char, 256> line;
    for (;;) {
        line.Clear();
        connection_->ReceiveLine(line);
        const std::string text(line.Data(), line.Length());
        if (text.size() < 3) {
            OnReply(expected, 0, reply);
            return false;
        }
        // "ddd", "ddd text" or "ddd-text": anything else is not SMTP
        if (!IsDigit(text[0]) || !IsDigit(text[1]) || !IsDigit(text[2]) ||
            (text.size() > 3 && text[3] != ' ' && text[3] != '-')) {
            PrintLog("Malformed reply line from SMTP server: %s", text.c_str());
            connection_->Disconnect();
            throw QLNetException("Malformed reply from SMTP server", QUEL_ERR_NETWORK);
        }
        const bool continues = text.size() > 3 && text[3] == '-';
        if (!reply.empty())
            reply += '\n';
        reply += text;
        if (reply.size() > kMaxReplyBytes) {
            PrintLog("Reply from SMTP server is longer than %u bytes", static_cast<unsigned>(kMaxReplyBytes));
            connection_->Disconnect();
            throw QLNetException("Reply from SMTP server is too long", QUEL_ERR_NETWORK);
        }
        const int code = (text[0] - '0') * 100 + (text[1] - '0') * 10 + (text[2] - '0');
        const std::string rest = text.size() > 4 ? text.substr(4) : std::string();
        if (handler != nullptr)
            (this->*handler)(expected, code, rest);
        if (continues)
            continue;
        QLConnectionCallback* callback = connection_->GetCallback();
        if (callback != nullptr && code != expected)
            callback->OnServerReply(rest.c_str(), code);
        OnReply(expected, code, reply);
        return code == expected;
    }
}

bool QLSMTPConnection::SendCommand(const std::string& command, int expected, std::string* reply, const char* logAs)
{
    if (!IsSingleLine(command)) {
        PrintLog("SMTP command refused: it holds a line break or NUL");
        throw QLNetException("SMTP command must be one line", QUEL_ERR_INVALID_ARGUMENT);
    }
    std::string local;
    std::string& text = reply != nullptr ? *reply : local;
    connection_->CheckCancel();
    connection_->WriteLine(command.data(), command.size());
    if (ReadReply(expected, nullptr, text))
        return true;
    PrintLog("%s command failed with reply %s", logAs != nullptr ? logAs : command.c_str(), text.c_str());
    return false;
}

// ---- greeting and extensions

void QLSMTPConnection::ParseEhloLine(int expected, int code, const std::string& text)
{
    if (code != expected)
        return;
    capabilities_ |= SMTP_CAPS_KNOWN;
    for (const EhloKeyword& entry : kEhloKeywords) {
        const std::size_t length = std::strlen(entry.keyword);
        if (text.size() < length || !EqualsNoCase(text.substr(0, length).c_str(), entry.keyword))
            continue;
        capabilities_ |= entry.bit;
        if (entry.authList)
            ParseAuthMechanisms(text);
    }
}

void QLSMTPConnection::ParseAuthMechanisms(const std::string& text)
{
    std::size_t start = text.find(' ');
    if (start == std::string::npos)
        return;
    while (start < text.size()) {
        ++start;
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        if (!word.empty())
            mechanismsAnnounced_ = true;
        for (const AuthMechanism& mechanism : kAuthMechanisms)
            if (EqualsNoCase(word.c_str(), mechanism.name))
                capabilities_ |= mechanism.bit;
        start = end;
    }
}

bool QLSMTPConnection::Ehlo(const std::string& name, std::string& reply)
{
    connection_->CheckCancel();
    const std::string command = "EHLO " + name;
    if (!IsSingleLine(command))
        throw QLNetException("SMTP command must be one line", QUEL_ERR_INVALID_ARGUMENT);
    connection_->WriteLine(command.data(), command.size());
    return ReadReply(250, &QLSMTPConnection::ParseEhloLine, reply);
}

bool QLSMTPConnection::Helo(const std::string& name, std::string& reply)
{
    return SendCommand("HELO " + name, 250, &reply);
}

void QLSMTPConnection::Greet(const std::string& name, const std::string& alternative)
{
    std::vector<std::string> names{name};
    if (!alternative.empty())
        names.push_back(alternative);
    std::string reply;
    for (const std::string& each : names) {
        if (Ehlo(each, reply))
            return;
        PrintLog("Server rejects EHLO command: %s", reply.c_str());
    }
    for (const std::string& each : names) {
        if (Helo(each, reply))
            return;
        PrintLog("Server rejects HELO command: %s", reply.c_str());
    }
    throw QLNetException("Server rejects smtp connection: " + reply, QUEL_ERR_HELO_REJECTED);
}

// ---- connecting

void QLSMTPConnection::ConnectToAddress(const sockaddr_in& address, const std::string& name,
                                        const std::string& alternative)
{
    if (QLConnectionCallback* callback = connection_->GetCallback())
        callback->OnStateChanged(SMTP_STATE_CONNECT);
    tlsActive_ = false;
    connection_->SetServerName(std::string());
    connection_->ConnectToAddress(address);
    OpenSession(ntohs(address.sin_port), name, alternative);
}

void QLSMTPConnection::Connect(const addrinfo& entry, std::uint16_t port, const std::string& name,
                               const std::string& alternative, const QuelProxySettings* proxy,
                               const std::string& host)
{
    if (QLConnectionCallback* callback = connection_->GetCallback())
        callback->OnStateChanged(SMTP_STATE_CONNECT);
    tlsActive_ = false;
    if (proxy != nullptr)
        connection_->EnableProxy(*proxy, host, port);
    // the certificate must name the host the caller asked for
    connection_->SetServerName(host);
    connection_->Connect(entry);
    OpenSession(port, name, alternative);
}

void QLSMTPConnection::OpenSession(std::uint16_t port, const std::string& name, const std::string& alternative)
{
    capabilities_ = 0;
    mechanismsAnnounced_ = false;
    if (useTls_ && port == kImplicitTlsPort) {
        connection_->Negotiate();
        tlsActive_ = true;
    }
    std::string reply;
    if (!ReadReply(220, nullptr, reply)) {
        PrintLog("Server rejects smtp connection: %s", reply.c_str());
        throw QLNetException("Server rejects smtp connection: " + reply, QUEL_ERR_SERVER_REJECTED);
    }
    Greet(name, alternative);
    if (useTls_ && port != kImplicitTlsPort) {
        StartTls();
        Greet(name, alternative);
    }
    if (QLConnectionCallback* callback = connection_->GetCallback())
        callback->OnStateChanged(SMTP_STATE_CONNECTED);
}

void QLSMTPConnection::StartTls()
{
    std::string reply;
    if (!SendCommand("STARTTLS", 220, &reply)) {
        PrintLog("SMTP server doesn't support SSL: %s", reply.c_str());
        throw QLNetException("SMTP server doesn't support SSL: " + reply, QUEL_ERR_TLS_NOT_SUPPORTED);
    }
    // Whatever came after the go-ahead was sent in the clear, where anybody on the way could
    // have put it: taken for the TLS server's words it would forge them.
    if (connection_->HasReadAhead()) {
        PrintLog("SMTP server sent data after its STARTTLS reply");
        connection_->Disconnect();
        throw QLNetException("SMTP server sent data after its STARTTLS reply", QUEL_ERR_NETWORK);
    }
    connection_->Negotiate();
    tlsActive_ = true;
    PrintLog("TLS started");
    // what the server announced before TLS proves nothing: learn it again
    capabilities_ = 0;
    mechanismsAnnounced_ = false;
}

// ---- login

int QLSMTPConnection::CheckMechanism(std::uint32_t bit, const char* name)
{
    if ((capabilities_ & SMTP_CAPS_KNOWN) == 0 || (capabilities_ & bit) != 0)
        return QUEL_OK;
    PrintLog("%s authentication is not supported by server", name);
    return QUEL_ERR_NOT_SUPPORTED;
}

int QLSMTPConnection::AuthPlain(const std::string& user, const std::string& password)
{
    if (const int refused = CheckMechanism(SMTP_CAPS_PLAIN, "PLAIN"))
        return refused;
    std::string response;
    if (!SaslPlainResponse(user, password, response))
        return QUEL_ERR_COMMAND_FAILED;
    if (!SendCommand("AUTH PLAIN", 334, nullptr, kAuth) || !SendCommand(response, 235, nullptr, kAuth))
        return QUEL_ERR_COMMAND_FAILED;
    return QUEL_OK;
}

int QLSMTPConnection::AuthLogin(const std::string& user, const std::string& password)
{
    if (const int refused = CheckMechanism(SMTP_CAPS_LOGIN, "LOGIN"))
        return refused;
    std::string userLine, passwordLine;
    if (!SaslLoginResponses(user, password, userLine, passwordLine))
        return QUEL_ERR_COMMAND_FAILED;
    if (!SendCommand("AUTH LOGIN", 334, nullptr, kAuth) || !SendCommand(userLine, 334, nullptr, kAuth) ||
        !SendCommand(passwordLine, 235, nullptr, kAuth))
        return QUEL_ERR_COMMAND_FAILED;
    return QUEL_OK;
}

int QLSMTPConnection::AuthCramMd5(const std::string& user, const std::string& password)
{
    if (const int refused = CheckMechanism(SMTP_CAPS_CRAM_MD5, "CRAM-MD5"))
        return refused;
    std::string reply;
    if (!SendCommand("AUTH CRAM-MD5", 334, &reply, kAuth))
        return QUEL_ERR_COMMAND_FAILED;
    std::string response;
    if (!SaslCramMd5Response(user, password, reply.size() > 4 ? reply.substr(4) : std::string(), response) ||
        !SendCommand(response, 235, nullptr, kAuth))
        return QUEL_ERR_COMMAND_FAILED;
    return QUEL_OK;
}

int QLSMTPConnection::AuthNtlm(const std::string& user, const std::string& password)
{
    if (const int refused = CheckMechanism(SMTP_CAPS_NTLM, "NTLM"))
        return refused;
    std::string negotiate;
    if (!SaslNtlmNegotiate(user, negotiate))
        return QUEL_ERR_COMMAND_FAILED;
    std::string reply;
    if (!SendCommand("AUTH NTLM " + negotiate, 334, &reply, kAuth))
        return QUEL_ERR_COMMAND_FAILED;
    std::string response;
    if (!SaslNtlmResponse(user, password, reply.size() > 4 ? reply.substr(4) : std::string(), response)) {
        // the exchange must still be ended: "*" cancels it (RFC 4954)
        SendCommand("*", 501, nullptr, kAuth);
        return QUEL_ERR_COMMAND_FAILED;
    }
    return SendCommand(response, 235, nullptr, kAuth) ? QUEL_OK : QUEL_ERR_COMMAND_FAILED;
}

void QLSMTPConnection::Authenticate(int type, const std::string& user, const std::string& password, bool onlyThis)
{
    if (user.empty() || password.empty()) {
        PrintLog("Authentication info is not specified");
        return;
    }
    if (type < SMTP_AUTH_ANY || type > SMTP_AUTH_NTLM) {
        PrintLog("Unknown authentication type: %d", type);
        throw QLNetException("Unknown authentication type", QUEL_ERR_INVALID_ARGUMENT);
    }
    if (QLConnectionCallback* callback = connection_->GetCallback())
        callback->OnStateChanged(SMTP_STATE_AUTHENTICATE);

    struct Step {
        int type;
        std::uint32_t bit;
        bool clearText;  // the password itself crosses the connection
        int (QLSMTPConnection::*run)(const std::string&, const std::string&);
    };
    std::vector<Step> steps = {
        {SMTP_AUTH_PLAIN, SMTP_CAPS_PLAIN, true, &QLSMTPConnection::AuthPlain},
        {SMTP_AUTH_LOGIN, SMTP_CAPS_LOGIN, true, &QLSMTPConnection::AuthLogin},
        {SMTP_AUTH_CRAM_MD5, SMTP_CAPS_CRAM_MD5, false, &QLSMTPConnection::AuthCramMd5},
        {SMTP_AUTH_NTLM, SMTP_CAPS_NTLM, false, &QLSMTPConnection::AuthNtlm},
    };
    if (type != SMTP_AUTH_ANY) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (steps[i].type == type) {
                const Step chosen = steps[i];
                steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(i));
                steps.insert(steps.begin(), chosen);
                break;
            }
        }
    } else {
        onlyThis = false;
    }

    const bool known = (capabilities_ & SMTP_CAPS_KNOWN) != 0;
    int result = QUEL_ERR_NOT_SUPPORTED;
    bool tried = false;
    bool withheld = false;  // a login the server may take was not tried, to keep the password
    for (const Step& step : steps) {
        // a password crosses an unencrypted connection only when the caller chose that
        if (step.clearText && !tlsActive_ && step.type != type) {
            withheld = withheld || !known || (capabilities_ & step.bit) != 0;
            continue;
        }
        result = (this->*step.run)(user, password);
        if (result == QUEL_OK) {
            if (QLConnectionCallback* callback = connection_->GetCallback())
                callback->OnStateChanged(SMTP_STATE_AUTHENTICATED);
            return;
        }
        tried = tried || result != QUEL_ERR_NOT_SUPPORTED;
        if (!connection_->IsConnected()) {
            PrintLog("Server drops connection for user %s", user.c_str());
            throw QLNetException("Server drops connection for user " + user, QUEL_ERR_CONNECTION_DROPPED);
        }
        if (onlyThis)
            break;
    }
    // Nothing reached the server: the caller learns why no login could be tried.
    if (!tried && !onlyThis) {
        if (withheld) {
            PrintLog("Server offers no login that keeps the password off an unencrypted connection");
            throw QLNetException("Password not sent: the connection is not encrypted and the server offers only "
                                 "plain-text logins",
                                 QUEL_ERR_NOT_SUPPORTED);
        }
        if (!mechanismsAnnounced_) {
            PrintLog("Server offers no login");
            throw QLNetException("Server offers no login", QUEL_ERR_LOGIN_NOT_OFFERED);
        }
        PrintLog("Server offers no login mechanism that this client supports");
        throw QLNetException("Server offers no login mechanism that this client supports", QUEL_ERR_NO_COMMON_LOGIN);
    }
    PrintLog("Server rejects user '%s'", user.c_str());
    throw QLNetException("Server rejects user " + user, onlyThis ? result : QUEL_ERR_CONNECTION_DROPPED);
}

// ---- the mail transaction

bool QLSMTPConnection::MailFrom(const std::string& address)
{
    PrintLog("Sender: %s", address.c_str());
    return SendCommand("MAIL FROM:<" + address + ">", 250);
}

bool QLSMTPConnection::RcptTo(const std::string& address)
{
    PrintLog("Recipient: %s", address.c_str());
    return SendCommand("RCPT TO:<" + address + ">", 250);
}

bool QLSMTPConnection::Data()
{
    return SendCommand("DATA", 354);
}

bool QLSMTPConnection::EndData(bool textEndedLine)
{
    ConnectionCancelGuard noCancel(*connection_);
    // the end of data is CR LF "." CR LF, nothing shorter
    if (!textEndedLine)
        connection_->WriteBytes("\r\n", 2);
    return SendCommand(".", 250);
}

void QLSMTPConnection::Quit()
{
    if (QLConnectionCallback* callback = connection_->GetCallback())
        callback->OnStateChanged(SMTP_STATE_QUIT);
    std::string reply;
    bool accepted = false;
    try {
        accepted = SendCommand("QUIT", 221, &reply);
    } catch (...) {
        connection_->Disconnect();
        throw;
    }
    // the session is over either way: a refused QUIT must not leave the connection open
    connection_->Disconnect();
    if (!accepted)
        throw QLNetException("QUIT command failed with reply " + reply, QUEL_ERR_SMTP_QUIT_FAILED);
    if (QLConnectionCallback* callback = connection_->GetCallback())
        callback->OnStateChanged(SMTP_STATE_QUIT_DONE);
}
