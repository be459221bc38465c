/*
 * Writes one-line commands and reads whole replies over the owned byte channel, with the
 * per-protocol ReplyGrammar deciding each line's kind and code. It also reads dot-ended bodies,
 * collects capability and login-mechanism bits, upgrades to TLS, and runs the connect, command and
 * QUIT sequences between their state reports. A reply or body left midway by an exception closes
 * the channel, so later server bytes cannot pass for the next reply. Capability bits only
 * accumulate until a new session or a TLS start clears them.
 */
#include "mail/transport/line_protocol.h"

#include "mail/api/quelto_results.h"
#include "mail/core/ascii.h"
#include "mail/core/debug_log.h"
#include "mail/core/streams.h"

#include <cstring>

namespace {

// A SASL mechanism word the client knows, and the capability bit a server line naming it sets.
struct MechanismName {
    const char* name;
    std::uint32_t bit;
};

// Compared whole and without regard to case.
const MechanismName kMechanisms[] = {
    {"NTLM", CAPS_NTLM},   {"CRAM-MD5", CAPS_CRAM_MD5},     {"LOGIN", CAPS_LOGIN},
    {"PLAIN", CAPS_PLAIN}, {"DIGEST-MD5", CAPS_DIGEST_MD5},
};

} // namespace

bool IsSingleLine(const std::string& text)
{
    // The length 3 keeps the NUL in the set; built from the literal alone, the string would stop
    // at the NUL and hold only CR and LF.
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

QLLineProtocol::QLLineProtocol(const ReplyGrammar& grammar, std::unique_ptr<QLByteChannel> channel, bool useTls)
    : grammar_(grammar), channel_(std::move(channel)), useTls_(useTls)
{
}

QLLineProtocol::~QLLineProtocol() {}

void QLLineProtocol::OnReply(int, int, const std::string&) {}

void QLLineProtocol::ReportState(int state)
{
    // With no callback set, state changes go unreported.
    if (QLConnectionCallback* callback = channel_->GetCallback())
        callback->OnStateChanged(state);
}

void QLLineProtocol::ReportDone(int state)
{
    // A stop asked while the report runs is held by the scope; the server has already acted, so a
    // held stop is only logged and the result stands.
    UninterruptedScope late(*channel_);
    ReportState(state);
    if (late.HeldStop() != 0)
        PrintLog("A stop answered after the server's answer comes too late");
}

// ---- commands and replies

void QLLineProtocol::WriteCommand(const std::string& command)
{
    // Checked before the cancel check and the write, so a refused command sends nothing.
    if (!IsSingleLine(command)) {
        PrintLog("%s command refused: it holds a line break or NUL", grammar_.name);
        throw QLNetException(std::string(grammar_.name) + " command must be one line", QUEL_ERR_INVALID_ARGUMENT);
    }
    channel_->CheckCancel();
    channel_->WriteLine(command.data(), command.size());
}

bool QLLineProtocol::SendCommand(const std::string& command, int expected, std::string* reply, const char* logAs)
{
    std::string local;
    // A caller that wants no reply still needs a buffer for the refusal log line.
    std::string& text = reply != nullptr ? *reply : local;
    WriteCommand(command);
    if (ReadReply(expected, text))
        return true;
    // logAs keeps a line carrying credentials out of the log; refusedLog takes the command, then
    // the reply.
    PrintLog(grammar_.refusedLog, logAs != nullptr ? logAs : command.c_str(), text.c_str());
    return false;
}

bool QLLineProtocol::ReadReply(int expected, std::string& reply, const LineHandler& handler)
{
    Refusal refusal;
    bool accepted;
    try {
        accepted = ReadWholeReply(expected, reply, handler, refusal);
    } catch (...) {
        // Any exception leaves the reply partly read, so the connection is closed before it is
        // rethrown.
        Abandon();
        throw;
    }
    // The reply is whole, so the connection is in step with the server: a stop answered to
    // the report of its refusal leaves it open, as a stop at any report between commands does.
    if (refusal.heard && channel_->GetCallback() != nullptr)
        channel_->GetCallback()->OnServerReply(refusal.text.c_str(), refusal.code);
    return accepted;
}

void QLLineProtocol::Abandon()
{
    if (channel_ != nullptr)
        channel_->Disconnect();
}

bool QLLineProtocol::ReadWholeReply(int expected, std::string& reply, const LineHandler& handler,
                                    Refusal& refusal)
{
    // Cleared so that a reused string holds only this reply.
    reply.clear();
    auto_buffer<char, 256> line;
    for (;;) {
        line.Clear();
        channel_->ReceiveLine(line);
        const std::string text(line.Data(), line.Length());
        const ReplyLine status = grammar_.parseLine(text, expected);
        if (status.kind == ReplyLine::MALFORMED) {
            PrintLog("Malformed reply line from %s server: %s", grammar_.name, text.c_str());
            channel_->Disconnect();
            throw QLNetException(std::string("Malformed reply from ") + grammar_.name + " server", QUEL_ERR_NETWORK);
        }
        // Lines are joined by LF: "250-A" then "250 B" give "250-A\n250 B".
        if (!reply.empty())
            reply += '\n';
        reply += text;
        // The cap covers the joined reply, LF separators included; the connection is closed
        // because the rest of the reply stays unread.
        if (reply.size() > grammar_.maxReplyBytes) {
            PrintLog("Reply from %s server is longer than %u bytes", grammar_.name,
                     static_cast<unsigned>(grammar_.maxReplyBytes));
            channel_->Disconnect();
            throw QLNetException(std::string("Reply from ") + grammar_.name + " server is too long", QUEL_ERR_NETWORK);
        }
        // A SHORT line ends the reply as refused with code 0 and sets no Refusal, so the session
        // hears no server reply.
        if (status.kind == ReplyLine::SHORT) {
            OnReply(expected, 0, reply);
            return false;
        }
        // The text is empty when the status reaches the end of the line.
        const std::string rest = text.size() > status.textStart ? text.substr(status.textStart) : std::string();
        if (handler)
            handler(status.code, rest);
        // Continuation lines go to the handler too, then the loop reads on; only the last line's
        // code decides.
        if (status.kind == ReplyLine::CONTINUES)
            continue;
        if (status.code != expected) {
            refusal.heard = true;
            // The grammar turns the last line into the text and code the session hears once the
            // reply is whole.
            refusal.code = grammar_.refusal(text, status, capabilities_, refusal.text);
        }
        OnReply(expected, status.code, reply);
        return status.code == expected;
    }
}

void QLLineProtocol::ReadBody(const char* command, std::size_t maxBytes, std::size_t lineCost,
                              const std::function<void(const std::string& line)>& handler)
{
    try {
        auto_buffer<char, 256> line;
        std::size_t received = 0;
        for (;;) {
            line.Clear();
            channel_->ReceiveLine(line);
            // A lone "." ends the body and is not counted against the cap.
            if (line.Length() == 1 && line.Data()[0] == '.')
                return;
            // With lineCost 64 and maxBytes 1024, sixteen empty lines reach exactly 1024 and pass;
            // the seventeenth makes 1088 and throws, which the catch below turns into a
            // disconnect.
            received += line.Length() + lineCost;
            if (received > maxBytes) {
                PrintLog("%s reply from %s server is longer than %u bytes", command, grammar_.name,
                         static_cast<unsigned>(maxBytes));
                throw QLNetException(std::string(command) + " reply from " + grammar_.name + " server is too long",
                                     QUEL_ERR_NETWORK);
            }
            // Dot-stuffing undone: "..end" reaches the handler as ".end".
            const std::size_t skip = line.Length() > 1 && line.Data()[0] == '.' ? 1 : 0;
            handler(std::string(line.Data() + skip, line.Length() - skip));
        }
    } catch (...) {
        Abandon();
        throw;
    }
}

// ---- capabilities and TLS

void QLLineProtocol::ApplyCapabilityLine(const CapabilityKeyword* table, std::size_t count, const std::string& line)
{
    // Set even when no keyword matches, so any capability line marks the capabilities as learnt.
    capabilities_ |= CAPS_KNOWN;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t length = std::strlen(table[i].keyword);
        // A prefix match: every entry whose keyword begins the line applies, not only the first.
        if (line.size() < length || !EqualsNoCase(line.substr(0, length).c_str(), table[i].keyword))
            continue;
        capabilities_ |= table[i].bit;
        if (table[i].mechanisms)
            ParseMechanisms(line);
    }
}

void QLLineProtocol::ParseMechanisms(const std::string& text)
{
    // Mechanisms follow the first blank; a line with no blank names none.
    std::size_t start = text.find(' ');
    if (start == std::string::npos)
        return;
    while (start < text.size()) {
        ++start;
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        // Any non-empty word counts as announced, known here or not: "AUTH PLAIN XOAUTH2" sets
        // CAPS_PLAIN and the flag. Runs of blanks give empty words, which are skipped.
        if (!word.empty())
            mechanismsAnnounced_ = true;
        for (const MechanismName& mechanism : kMechanisms)
            if (EqualsNoCase(word.c_str(), mechanism.name))
                capabilities_ |= mechanism.bit;
        start = end;
    }
}

bool QLLineProtocol::UpgradeToTls(const char* command, int expected, std::string& reply)
{
    // A refused upgrade leaves the channel in the clear and the capabilities as they were.
    if (!SendCommand(command, expected, &reply))
        return false;
    StartTlsAfterGoAhead(command);
    return true;
}

void QLLineProtocol::StartTlsAfterGoAhead(const char* command)
{
    // Whatever came after the go-ahead was sent in the clear, where anybody on the way could
    // have put it: taken for the TLS server's words it would forge them.
    if (channel_->HasReadAhead()) {
        PrintLog("%s server sent data after its %s reply", grammar_.name, command);
        channel_->Disconnect();
        throw QLNetException(std::string(grammar_.name) + " server sent data after its " + command + " reply",
                             QUEL_ERR_NETWORK);
    }
    channel_->Negotiate();
    tlsActive_ = true;
    PrintLog("TLS started");
    // what the server announced before TLS proves nothing: learn it again
    capabilities_ = 0;
    mechanismsAnnounced_ = false;
}

void QLLineProtocol::StartSession(std::uint16_t port)
{
    // Cleared so that nothing learnt in an earlier session survives.
    capabilities_ = 0;
    mechanismsAnnounced_ = false;
    try {
        // TLS at once only when the session asked for it, the grammar has such a port and the
        // connect uses it.
        if (useTls_ && grammar_.implicitTlsPort != 0 && port == grammar_.implicitTlsPort) {
            channel_->Negotiate();
            tlsActive_ = true;
        }
        OpenSession(port);
    } catch (...) {
        // A connect that fails ends here, whatever the step: a greeting refused or never
        // sent, a refused EHLO or CAPABILITY, a session that asked for TLS and did not get it
        // (whose next command, a login above all, would cross in the clear). Left open, the
        // connection would refuse the session's next connect.
        channel_->Disconnect();
        throw;
    }
    // Outside the try, so a stop answered to this report leaves the connected session open.
    ReportDone(STATE_CONNECTED);
}

// ---- operations every protocol has

bool QLLineProtocol::RunCommand(const std::string& command, int expected, int startState, int endState,
                                std::string* reply)
{
    // On refusal only this start report is made; the end report follows an accepted reply.
    ReportState(startState);
    if (!SendCommand(command, expected, reply))
        return false;
    ReportDone(endState);
    return true;
}

void QLLineProtocol::RunQuit(int expected, int refusedCode, int startState, int endState)
{
    ReportState(startState);
    std::string reply;
    bool accepted = false;
    try {
        accepted = SendCommand("QUIT", expected, &reply);
    } catch (...) {
        // Closed on every path: here before rethrowing, below after any reply, so the refusal is
        // thrown on a closed connection.
        channel_->Disconnect();
        throw;
    }
    channel_->Disconnect();
    if (!accepted)
        throw QLNetException("QUIT command failed with reply " + reply, refusedCode);
    ReportDone(endState);
}
