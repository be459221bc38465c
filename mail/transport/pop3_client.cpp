/*
 * The POP3 client over the line-protocol engine, which reads replies through kPop3Grammar's parse
 * and refusal functions. OpenSession reads the greeting, keeps its APOP timestamp, runs CAPA, and
 * switches to TLS with STLS when TLS is wanted on a port other than 995, then runs CAPA again.
 * Authenticate gives RunLogin an ordered list of ways, each gated by the capabilities or the
 * timestamp. Uidl fills the cache's working list with numbers and ids, and List then sets sizes
 * only for numbers Uidl listed, so Uidl must run first. Retrieve streams a message's lines, and
 * Delete, Noop and Quit run through the engine's command helpers.
 */
#include "mail/transport/pop3_client.h"

#include "mail/api/quelto_results.h"
#include "mail/core/ascii.h"
#include "mail/core/debug_log.h"
#include "mail/transport/sasl.h"

#include <unordered_set>

namespace {

// Returns a kind, a reply code and a count, where 4 and 2 are the lengths of "+OK " and "+ ".
ReplyLine ParsePop3Line(const std::string& line, int expected)
{
    const bool continuation = expected == POP3_CONTINUE;
    // With POP3_OK expected, the reply "OK" is 2 bytes, below 3, so it is SHORT with POP3_ERR.
    if (line.size() < (continuation ? 2u : 3u)) {
        PrintLog("Strange server reply: %s", line.c_str());
        return {ReplyLine::SHORT, POP3_ERR, 0};
    }
    if (continuation)
        return line.compare(0, 2, "+ ") == 0 ? ReplyLine{ReplyLine::LAST, POP3_CONTINUE, 2}
                                             : ReplyLine{ReplyLine::LAST, POP3_ERR, 0};
    // The check ignores case, so "+ok" also counts as POP3_OK; "-ERR" and any other text count as
    // POP3_ERR.
    return StartsWithNoCase(line.c_str(), "+OK") ? ReplyLine{ReplyLine::LAST, POP3_OK, 4}
                                         : ReplyLine{ReplyLine::LAST, POP3_ERR, 0};
}

struct ResponseCode {
    const char* name;
    int responseClass;
};

// Codes are compared without case and only up to a "/".
const ResponseCode kResponseCodes[] = {
    {"AUTH", POP3_CLASS_AUTH},
    {"LOGIN-DELAY", POP3_CLASS_LOGIN_DELAY},
    {"IN-USE", POP3_CLASS_IN_USE},
    {"SYS", POP3_CLASS_SYS},
};

// The session hears the text after "-ERR" and the class of its response code (RFC 2449):
// a known code is dropped from the text, an unknown one kept.
int Pop3Refusal(const std::string& line, const ReplyLine&, std::uint32_t capabilities, std::string& text)
{
    PrintLog("Command failed: %s", line.c_str());
    text = line;
    if (StartsWithNoCase(text.c_str(), "-ERR")) {
        text.erase(0, 4);
        if (!text.empty() && text[0] == ' ')
            text.erase(0, 1);
    }
    // If CAPA failed or the server did not announce RESP-CODES, the bracket is not read and the
    // text keeps it.
    if ((capabilities & CAPS_KNOWN) == 0 || (capabilities & POP3_CAPS_RESP_CODES) == 0)
        return POP3_CLASS_UNKNOWN;
    // The code must start right after "-ERR ". For "-ERR [IN-USE] busy", close is 12, the code is
    // "IN-USE" and the text becomes "busy"; "-ERR  [SYS]" with two blanks gives NONE.
    const std::size_t close = line.size() > 5 && line[5] == '[' ? line.find(']', 6) : std::string::npos;
    if (close == std::string::npos)
        return POP3_CLASS_NONE;
    std::string code = line.substr(6, close - 6);
    // For a code like "SYS/TEMP" only "SYS" is compared; with no "/", the whole code is kept.
    code = code.substr(0, code.find('/'));
    for (const ResponseCode& known : kResponseCodes) {
        if (EqualsNoCase(code.c_str(), known.name)) {
            // A known code leaves only the text after "]", with blanks skipped; it is empty when
            // nothing follows.
            const std::size_t start = line.find_first_not_of(' ', close + 1);
            text = start == std::string::npos ? std::string() : line.substr(start);
            return known.responseClass;
        }
    }
    // An unknown code keeps its bracket in the text.
    return POP3_CLASS_OTHER;
}

// The engine reads 995 as the implicit-TLS port, which OpenSession checks.
const ReplyGrammar kPop3Grammar = {
    "POP3", 995, QLPOPConnection::kMaxReplyBytes, ParsePop3Line, Pop3Refusal, "%s command failed with reply '%s'",
    "AUTH", POP3_CONTINUE, POP3_OK, 2, POP3_OK,
};

// These are CAPA keywords and the capability bit each gives to ApplyCapabilityLine.
const CapabilityKeyword kCapaKeywords[] = {
    {"USER", false, POP3_CAPS_USER},
    {"STLS", false, CAPS_STARTTLS},
    {"PIPELINING", false, POP3_CAPS_PIPELINING},
    {"RESP-CODES", false, POP3_CAPS_RESP_CODES},
    {"AUTH-RESP-CODE", false, POP3_CAPS_AUTH_RESP_CODE},
    {"SASL", true, 0},
};

// A decimal number at `position` (leading blanks skipped), moved past it; false when there
// is none. Values beyond 32 bits saturate.
bool ReadNumber(const std::string& line, std::size_t& position, std::uint32_t& value)
{
    // For "  12 345" at position 0, this reads 12 and leaves position at 4, on the blank before
    // 345.
    position = line.find_first_not_of(' ', position);
    if (position == std::string::npos || line[position] < '0' || line[position] > '9')
        return false;
    std::uint64_t number = 0;
    for (; position < line.size() && line[position] >= '0' && line[position] <= '9'; ++position) {
        number = number * 10 + static_cast<unsigned>(line[position] - '0');
        // Capping at 2^32 keeps number*10+9 far inside 64 bits, so "99999999999" yields 0xFFFFFFFF
        // rather than wrapping.
        if (number > 0xFFFFFFFFu)
            number = 0x100000000u;
    }
    value = number > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(number);
    return true;
}

} // namespace

QLPOPConnection::QLPOPConnection(std::unique_ptr<QLByteChannel> connection, bool useTls)
    : QLLineProtocol(kPop3Grammar, std::move(connection), useTls)
{
}

// ---- connecting

void QLPOPConnection::OpenSession(std::uint16_t port)
{
    // These are cleared so that a reconnect keeps neither the last user nor the last greeting's
    // timestamp.
    user_.clear();
    timestamp_.clear();
    std::string reply;
    if (!ReadReply(POP3_OK, reply)) {
        PrintLog("Server rejects pop connection: %s", reply.c_str());
        throw QLNetException("Server rejects pop connection: " + reply, QUEL_ERR_SERVER_REJECTED);
    }
    // The timestamp runs from the first "<" through the next ">": "+OK ready <1.2@h>" gives
    // "<1.2@h>". Without a ">" it stays empty, and APOP is then refused.
    const std::size_t open = reply.find('<');
    const std::size_t close = open == std::string::npos ? std::string::npos : reply.find('>', open);
    if (close != std::string::npos)
        timestamp_ = reply.substr(open, close - open + 1);
    Capa();
    // There is nothing more to do when TLS is not wanted, or when it is already running on port
    // 995.
    if (!UsesTls() || port == kPop3Grammar.implicitTlsPort)
        return;
    // Only a known list without STLS fails early; if CAPA was refused, STLS is still tried.
    if ((GetCapabilities() & CAPS_KNOWN) != 0 && (GetCapabilities() & CAPS_STARTTLS) == 0) {
        PrintLog("POP server doesn't support SSL");
        throw QLNetException("POP server doesn't support SSL", QUEL_ERR_NOT_SUPPORTED);
    }
    if (!UpgradeToTls("STLS", POP3_OK, reply)) {
        PrintLog("STLS command failed: '%s'", reply.c_str());
        throw QLNetException("STLS command failed: " + reply, QUEL_ERR_TLS_NOT_SUPPORTED);
    }
    // The capabilities are learned again over the encrypted session.
    Capa();
}

void QLPOPConnection::Capa()
{
    // A refusal leaves CAPS_KNOWN unset, so every later check treats each way as possibly offered.
    if (!SendCommand("CAPA", POP3_OK))
        return;
    AddCapabilities(CAPS_KNOWN);
    // a capability list is a reply like any other, under the same cap
    ReadBody("CAPA", kMaxReplyBytes, kLineCostBytes, [this](const std::string& line) {
        ApplyCapabilityLine(kCapaKeywords, sizeof kCapaKeywords / sizeof kCapaKeywords[0], line);
    });
}

// ---- login

int QLPOPConnection::UserPass(const std::string& user, const std::string& password)
{
    // As in OpenSession, only a known list lacking USER refuses.
    if ((GetCapabilities() & CAPS_KNOWN) != 0 && (GetCapabilities() & POP3_CAPS_USER) == 0) {
        PrintLog("USER/PASS authentication is not supported by server");
        return QUEL_ERR_NOT_SUPPORTED;
    }
    // A CR or LF in either value would end the command early and start another.
    if (!IsSingleLine(user) || !IsSingleLine(password)) {
        PrintLog("User name or password holds a line break: USER/PASS not sent");
        return QUEL_ERR_INVALID_ARGUMENT;
    }
    if (!SendCommand("USER " + user, POP3_OK)) {
        PrintLog("Server rejects password authentication for user '%s'", user.c_str());
        return QUEL_ERR_COMMAND_FAILED;
    }
    return SendCommand("PASS " + password, POP3_OK, nullptr, "PASS") ? QUEL_OK : QUEL_ERR_COMMAND_FAILED;
}

int QLPOPConnection::Apop(const std::string& user, const std::string& password)
{
    if (timestamp_.empty()) {
        PrintLog("APOP command is not supported by server");
        return QUEL_ERR_NOT_SUPPORTED;
    }
    // Only the password's digest is sent, so only the user name is checked.
    if (!IsSingleLine(user)) {
        PrintLog("User name holds a line break: APOP not sent");
        return QUEL_ERR_INVALID_ARGUMENT;
    }
    return SendCommand("APOP " + user + " " + ApopDigest(timestamp_, password), POP3_OK, nullptr, "APOP")
               ? QUEL_OK
               : QUEL_ERR_COMMAND_FAILED;
}

void QLPOPConnection::Authenticate(int type, const std::string& user, const std::string& password, bool onlyThis)
{
    const std::uint32_t caps = GetCapabilities();
    // offers returns true for every bit while the list is unknown.
    const bool known = (caps & CAPS_KNOWN) != 0;
    auto offers = [&](std::uint32_t bit) { return !known || (caps & bit) != 0; };
    auto sasl = [&](SaslMechanism mechanism) {
        return std::function<int()>([this, mechanism, &user, &password] { return RunSasl(mechanism, user, password); });
    };
    // The ways are tried in this order. The true second field marks the three ways the header
    // allows without TLS only when chosen. APOP is offered only when the greeting had a timestamp.
    RunLogin({{POP3_AUTH_USER_PASS, true, offers(POP3_CAPS_USER), [&] { return UserPass(user, password); }},
              {POP3_AUTH_PLAIN, true, offers(CAPS_PLAIN), sasl(SASL_PLAIN)},
              {POP3_AUTH_LOGIN, true, offers(CAPS_LOGIN), sasl(SASL_LOGIN)},
              {POP3_AUTH_APOP, false, !timestamp_.empty(), [&] { return Apop(user, password); }},
              {POP3_AUTH_CRAM_MD5, false, offers(CAPS_CRAM_MD5), sasl(SASL_CRAM_MD5)},
              {POP3_AUTH_NTLM, false, offers(CAPS_NTLM), sasl(SASL_NTLM)}},
             type, onlyThis, user, QUEL_ERR_POP3_CONNECTION_DROPPED);
    // This is set only once RunLogin has returned.
    user_ = user;
}

// ---- the mailbox

void QLPOPConnection::Uidl(QLPop3Cache& list)
{
    ReportState(POP3_STATE_UIDL);
    std::string reply;
    if (!SendCommand("UIDL", POP3_OK, &reply))
        throw QLNetException("UIDL command failed with reply " + reply, QUEL_ERR_POP3_UIDL_FAILED);
    // a number names one message: listed twice, either entry could be the one acted on
    std::unordered_set<std::uint32_t> listed;
    ReadBody("UIDL", kMaxListingBytes, kLineCostBytes, [&](const std::string& line) {
        std::size_t position = 0;
        std::uint32_t number = 0;
        // A line must be a number, a blank, then an id: "3 abc" gives 3 and "abc". If no blank
        // follows the id, find returns npos and substr takes the rest of the line.
        if (ReadNumber(line, position, number) && position < line.size() && line[position] == ' ') {
            const std::size_t start = line.find_first_not_of(' ', position);
            if (start != std::string::npos) {
                // A repeated number ends the listing with an exception.
                if (!listed.insert(number).second) {
                    PrintLog("UIDL listing names message %u twice", number);
                    throw QLNetException("UIDL listing names a message twice", QUEL_ERR_NETWORK);
                }
                // the whole id: a cut one could equal another's
                list.AddMessage(number, line.substr(start, line.find(' ', start) - start), 0);
                return;
            }
        }
        // A malformed line is only logged, so its message is missing from the working list.
        PrintLog("Problem with unique id line '%s'", line.c_str());
    });
    // LIST is still to come and UIDL changed nothing: a stop here still stops the listing
    ReportState(POP3_STATE_UIDL_DONE);
}

std::uint64_t QLPOPConnection::List(QLPop3Cache& list)
{
    ReportState(POP3_STATE_LIST);
    std::string reply;
    if (!SendCommand("LIST", POP3_OK, &reply))
        throw QLNetException("LIST command failed with reply " + reply, QUEL_ERR_POP3_LIST_FAILED);
    std::uint64_t total = 0;
    ReadBody("LIST", kMaxListingBytes, kLineCostBytes, [&](const std::string& line) {
        std::size_t position = 0;
        std::uint32_t number = 0, size = 0;
        // For "1 120", size 120 is added to the total. A number that UIDL did not list fails
        // SetMessageSize and its size is not counted. The 64-bit total cannot overflow on 32-bit
        // sizes.
        if (ReadNumber(line, position, number) && ReadNumber(line, position, size) &&
            list.SetMessageSize(number, size)) {
            total += size;
            return;
        }
        PrintLog("Problem with message %u, server reply '%s'", number, line.c_str());
    });
    ReportDone(POP3_STATE_LIST_DONE);
    return total;
}

void QLPOPConnection::Retrieve(unsigned number, QLStream& output, bool headersOnly)
{
    ReportState(POP3_STATE_RETRIEVE);
    // "TOP n 0" asks for the headers with zero body lines.
    const std::string command =
        headersOnly ? "TOP " + std::to_string(number) + " 0" : "RETR " + std::to_string(number);
    std::string reply;
    if (!SendCommand(command, POP3_OK, &reply))
        throw QLNetException("RETR or TOP command failed with reply " + reply, QUEL_ERR_POP3_RETR_FAILED);
    PrintLog("Receiving message data");
    ReadBody(headersOnly ? "TOP" : "RETR", kMaxMessageBytes, kLineEndBytes, [&](const std::string& line) {
        // A failed write throws and leaves the rest of the message unread.
        if (!output.WriteLine(line.data(), line.size()))
            throw QLNetException("Cannot store message data", QUEL_ERR_STREAM);
    });
    PrintLog("Message received");
    ReportDone(POP3_STATE_RETRIEVE_DONE);
}

void QLPOPConnection::Delete(unsigned number)
{
    std::string reply;
    // RunCommand takes the state codes to report around DELE.
    if (!RunCommand("DELE " + std::to_string(number), POP3_OK, POP3_STATE_DELETE, POP3_STATE_DELETE_DONE, &reply))
        throw QLNetException("DELE command failed with reply " + reply, QUEL_ERR_POP3_DELE_FAILED);
}

bool QLPOPConnection::Noop()
{
    // Unlike Delete, a refusal here returns false instead of throwing.
    return RunCommand("NOOP", POP3_OK, POP3_STATE_NOOP, POP3_STATE_NOOP_DONE);
}

void QLPOPConnection::Quit()
{
    RunQuit(POP3_OK, QUEL_ERR_POP3_QUIT_FAILED, POP3_STATE_QUIT, POP3_STATE_QUIT_DONE);
}
