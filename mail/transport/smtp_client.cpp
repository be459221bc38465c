#include "mail/transport/smtp_client.h"

#include "mail/api/quelto_results.h"
#include "mail/core/ascii.h"
#include "mail/core/debug_log.h"
#include "mail/core/header_grammar.h"
#include "mail/core/streams.h"

#include <vector>

namespace {

// "ddd", "ddd text" or "ddd-text"; anything else is not SMTP, a line too short for a code
// too: what the server sends after it would answer the next command.
ReplyLine ParseSmtpLine(const std::string& line, int)
{
    if (line.size() < 3 || !IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[2]) ||
        (line.size() > 3 && line[3] != ' ' && line[3] != '-'))
        return {ReplyLine::MALFORMED, 0, 0};
    const int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    return {line.size() > 3 && line[3] == '-' ? ReplyLine::CONTINUES : ReplyLine::LAST, code, 4};
}

// The session hears the text after the code, and the code.
int SmtpRefusal(const std::string& line, const ReplyLine& status, std::uint32_t, std::string& text)
{
    text = line.size() > status.textStart ? line.substr(status.textStart) : std::string();
    return status.code;
}

const ReplyGrammar kSmtpGrammar = {
    "SMTP", 465, QLSMTPConnection::kMaxReplyBytes, ParseSmtpLine, SmtpRefusal, "%s command failed with reply %s",
    "AUTH", 334, 235, 4, 501,
};

const CapabilityKeyword kEhloKeywords[] = {
    {"STARTTLS", false, CAPS_STARTTLS},
    {"PIPELINING", false, SMTP_CAPS_PIPELINING},
    {"8BITMIME", false, SMTP_CAPS_8BITMIME},
    {"BINARYMIME", false, SMTP_CAPS_BINARYMIME},
    {"AUTH", true, 0},
};

// ---- envelope paths (RFC 5321 section 4.1.2)

bool IsLetDig(char c)
{
    return IsLetter(c) || IsDigit(c);
}

// Ldh-str: letters, digits and hyphens, beginning and ending with a letter or a digit.
bool IsLdhLabel(const std::string& text)
{
    if (text.empty() || !IsLetDig(text.front()) || !IsLetDig(text.back()))
        return false;
    for (const char c : text)
        if (!IsLetDig(c) && c != '-')
            return false;
    return true;
}

// Pieces of the text between separators; empty pieces included.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        pieces.push_back(text.substr(start, at - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

bool IsIPv4Literal(const std::string& text)
{
    const std::vector<std::string> parts = Split(text, '.');
    if (parts.size() != 4)
        return false;
    for (const std::string& part : parts) {
        if (part.empty() || part.size() > 3)
            return false;
        int value = 0;
        for (const char c : part) {
            if (!IsDigit(c))
                return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255)
            return false;
    }
    return true;
}

// Groups of 1 to 4 hex digits separated by ":"; the empty text is no group.
bool CountHexGroups(const std::string& text, std::size_t& count)
{
    count = 0;
    if (text.empty())
        return true;
    for (const std::string& group : Split(text, ':')) {
        if (group.empty() || group.size() > 4)
            return false;
        for (const char c : group)
            if (HexValue(c) < 0)
                return false;
        ++count;
    }
    return true;
}

// IPv6-addr: eight groups, or at most six around one "::"; an IPv4 address may stand for
// the last two.
bool IsIPv6Literal(std::string text)
{
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return false;
    if (text.find('.', colon) != std::string::npos) {
        if (!IsIPv4Literal(text.substr(colon + 1)))
            return false;
        text = text.substr(0, colon + 1) + "0:0";
    }
    const std::size_t gap = text.find("::");
    std::size_t before = 0, after = 0;
    if (gap == std::string::npos)
        return CountHexGroups(text, before) && before == 8;
    return text.find("::", gap + 1) == std::string::npos && CountHexGroups(text.substr(0, gap), before) &&
           CountHexGroups(text.substr(gap + 2), after) && before + after <= 6;
}

// address-literal: "[" IPv4 / "IPv6:" IPv6 / tag ":" dcontent "]".
bool IsAddressLiteral(const std::string& literal)
{
    if (literal.size() < 2 || literal.front() != '[' || literal.back() != ']')
        return false;
    const std::string inner = literal.substr(1, literal.size() - 2);
    if (IsIPv4Literal(inner))
        return true;
    const std::size_t colon = inner.find(':');
    if (colon == std::string::npos || !IsLdhLabel(inner.substr(0, colon)))
        return false;
    if (EqualsNoCase(inner.substr(0, colon).c_str(), "IPv6"))
        return IsIPv6Literal(inner.substr(colon + 1));
    if (colon + 1 == inner.size())
        return false;
    for (std::size_t i = colon + 1; i < inner.size(); ++i) {
        const char c = inner[i];
        if (!((c >= 33 && c <= 90) || (c >= 94 && c <= 126)))
            return false;
    }
    return true;
}

bool IsSmtpDomain(const std::string& domain)
{
    if (domain.front() == '[')
        return IsAddressLiteral(domain);
    for (const std::string& label : Split(domain, '.'))
        if (!IsLdhLabel(label))
            return false;
    return true;
}

// The path between "<" and ">" of MAIL FROM or RCPT TO; throws when there is none.
std::string EnvelopePath(const std::string& address)
{
    std::string path;
    if (!MakeSmtpPath(address, path))
        throw QLNetException("Invalid envelope address", QUEL_ERR_INVALID_ARGUMENT);
    return path;
}

} // namespace

bool MakeSmtpPath(const std::string& address, std::string& path)
{
    std::string local, domain;
    bool quoted = false;
    if (!ParseStrictAddrSpec(address.c_str(), local, quoted, domain)) {
        // A local part with full stops doubled or at either end, which the header reader
        // takes: as it is no dot-atom it goes out quoted, naming the same mailbox.
        const std::size_t at = static_cast<std::size_t>(ScanDottedAtoms(address.c_str()) - address.c_str());
        if (at == 0 || at == address.size() || address[at] != '@')
            return false;
        local = address.substr(0, at);
        domain = address.substr(at + 1);
    }
    if (domain.empty() || !IsSmtpDomain(domain))
        return false;
    path.clear();
    const char* end = ScanDotAtomText(local.c_str());
    if (end != local.c_str() && *end == '\0') {
        path = local;
    } else {
        // Quoted-string of RFC 5321: printable text and spaces, "\" before a quote or a
        // backslash
        path = '"';
        for (const char c : local) {
            if (c < 0x20 || c > 0x7E)
                return false;
            if (c == '"' || c == '\\')
                path += '\\';
            path += c;
        }
        path += '"';
    }
    path += '@';
    path += domain;
    return true;
}

QLSMTPConnection::QLSMTPConnection(std::unique_ptr<QLByteChannel> connection, bool useTls)
    : QLLineProtocol(kSmtpGrammar, std::move(connection), useTls)
{
}

void QLSMTPConnection::SetGreetingNames(const std::string& name, const std::string& alternative)
{
    name_ = name;
    alternative_ = alternative;
}

// ---- greeting and extensions

bool QLSMTPConnection::Ehlo(const std::string& name, std::string& reply)
{
    WriteCommand("EHLO " + name);
    return ReadReply(250, reply, [this](int code, const std::string& text) {
        if (code == 250)
            ApplyCapabilityLine(kEhloKeywords, sizeof kEhloKeywords / sizeof kEhloKeywords[0], text);
    });
}

bool QLSMTPConnection::Helo(const std::string& name, std::string& reply)
{
    return SendCommand("HELO " + name, 250, &reply);
}

void QLSMTPConnection::Greet()
{
    std::vector<std::string> names{name_};
    if (!alternative_.empty())
        names.push_back(alternative_);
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

void QLSMTPConnection::OpenSession(std::uint16_t port)
{
    std::string reply;
    if (!ReadReply(220, reply)) {
        PrintLog("Server rejects smtp connection: %s", reply.c_str());
        throw QLNetException("Server rejects smtp connection: " + reply, QUEL_ERR_SERVER_REJECTED);
    }
    Greet();
    if (UsesTls() && port != kSmtpGrammar.implicitTlsPort) {
        if (!UpgradeToTls("STARTTLS", 220, reply)) {
            PrintLog("SMTP server doesn't support SSL: %s", reply.c_str());
            throw QLNetException("SMTP server doesn't support SSL: " + reply, QUEL_ERR_TLS_NOT_SUPPORTED);
        }
        Greet();
    }
}

// ---- login

void QLSMTPConnection::Authenticate(int type, const std::string& user, const std::string& password, bool onlyThis)
{
    if (user.empty() || password.empty()) {
        PrintLog("Authentication info is not specified");
        return;
    }
    const std::uint32_t caps = GetCapabilities();
    const bool known = (caps & CAPS_KNOWN) != 0;
    auto sasl = [&](SaslMechanism mechanism) {
        return std::function<int()>([this, mechanism, &user, &password] { return RunSasl(mechanism, user, password); });
    };
    RunLogin({{SMTP_AUTH_PLAIN, true, !known || (caps & CAPS_PLAIN) != 0, sasl(SASL_PLAIN)},
              {SMTP_AUTH_LOGIN, true, !known || (caps & CAPS_LOGIN) != 0, sasl(SASL_LOGIN)},
              {SMTP_AUTH_CRAM_MD5, false, !known || (caps & CAPS_CRAM_MD5) != 0, sasl(SASL_CRAM_MD5)},
              {SMTP_AUTH_NTLM, false, !known || (caps & CAPS_NTLM) != 0, sasl(SASL_NTLM)}},
             type, onlyThis, user, QUEL_ERR_CONNECTION_DROPPED);
}

// ---- the mail transaction

bool QLSMTPConnection::MailFrom(const std::string& address)
{
    PrintLog("Sender: %s", address.c_str());
    return SendCommand("MAIL FROM:<" + EnvelopePath(address) + ">", 250);
}

bool QLSMTPConnection::RcptTo(const std::string& address)
{
    PrintLog("Recipient: %s", address.c_str());
    return SendCommand("RCPT TO:<" + EnvelopePath(address) + ">", 250);
}

bool QLSMTPConnection::Data()
{
    return SendCommand("DATA", 354);
}

bool QLSMTPConnection::EndData(QLChannelStream& stream)
{
    UninterruptedScope uninterrupted(GetConnection());
    // The end of data is CR LF "." CR LF, nothing shorter. It goes out with the last piece
    // of the text: sent on its own it would wait (Nagle's algorithm) for the server to
    // acknowledge that piece, which the server delays while it waits for the end.
    if (!stream.EndedLine())
        stream.Write("\r\n", 2);
    stream.Write(".\r\n", 3);
    stream.Flush();
    std::string reply;
    if (ReadReply(250, reply))
        return true;
    PrintLog(kSmtpGrammar.refusedLog, ".", reply.c_str());
    return false;
}

bool QLSMTPConnection::Noop()
{
    return RunCommand("NOOP", 250, SMTP_STATE_NOOP, SMTP_STATE_NOOP_DONE);
}

void QLSMTPConnection::Quit()
{
    RunQuit(221, QUEL_ERR_SMTP_QUIT_FAILED, SMTP_STATE_QUIT, SMTP_STATE_QUIT_DONE);
}
