/*
 * Runs an IMAP session on top of the shared line protocol: the greeting, capabilities, optional
 * STARTTLS, and login by LOGIN or one of four SASL mechanisms. Every command goes through
 * SendCommand, which writes one tagged or untagged line and then reads replies through
 * CollectResponses. That reads until a continuation, a line carrying a tag, or a closing BYE,
 * applies each reply to the capability bits and search results, and passes them to
 * OnCommandResponses. responses_ keeps the replies of the latest command. The tag counter advances
 * once per tagged command, so the tag being waited for is the one just sent. An exception while
 * writing or reading drops the connection, because a half-finished exchange would answer the next
 * command.
 */
#include "mail/transport/imap_client.h"

#include "mail/api/quelto_results.h"
#include "mail/core/ascii.h"
#include "mail/core/debug_log.h"
#include "mail/core/streams.h"
#include "mail/transport/imap_command_text.h"
#include "mail/transport/imap_tokens.h"
#include "mail/transport/sasl.h"

#include <cstdio>
#include <cstring>

namespace {

// IMAP reads its responses itself; the engine gives it the connect, TLS and the login order.
const ReplyGrammar kImapGrammar = {
    "IMAP", 0, 0, nullptr, nullptr, "%s command failed with reply '%s'", "AUTHENTICATE", 0, 0, 0, 0,
};

// Pairs one capability word with the bit that ApplyResponse sets in the session's capabilities
// when the server lists that word.
struct CapabilityWord {
    const char* word;
    std::uint32_t bit;
};

// Matched whole, without regard to case.
const CapabilityWord kCapabilities[] = {
    {"LOGINDISABLED", IMAP_CAPS_LOGINDISABLED},
    {"STARTTLS", CAPS_STARTTLS},
    {"CHILDREN", IMAP_CAPS_CHILDREN},
    {"MULTIAPPEND", IMAP_CAPS_MULTIAPPEND},
    {"LITERAL+", IMAP_CAPS_LITERAL_PLUS},
    {"UIDPLUS", IMAP_CAPS_UIDPLUS},
    {"AUTH=NTLM", CAPS_NTLM},
    {"AUTH=CRAM-MD5", CAPS_CRAM_MD5},
    {"AUTH=LOGIN", CAPS_LOGIN},
    {"AUTH=PLAIN", CAPS_PLAIN},
    {"AUTH=DIGEST-MD5", CAPS_DIGEST_MD5},
};

// The words after the first two ("*" and the data name) of an untagged response.
std::vector<std::string> DataWords(const char* text, std::size_t length)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    // The first two blank-separated words are skipped. A line of two words or fewer, such as "*
    // SEARCH", yields an empty list.
    for (int skipped = 0; skipped < 2 && start < length; ++skipped) {
        const char* blank = static_cast<const char*>(std::memchr(text + start, ' ', length - start));
        start = blank == nullptr ? length : static_cast<std::size_t>(blank - text) + 1;
    }
    while (start < length) {
        const char* blank = static_cast<const char*>(std::memchr(text + start, ' ', length - start));
        const std::size_t end = blank == nullptr ? length : static_cast<std::size_t>(blank - text);
        // Runs of blanks produce no empty words. "* CAPABILITY IMAP4rev1  STARTTLS" gives
        // {IMAP4rev1, STARTTLS}.
        if (end > start)
            words.emplace_back(text + start, end - start);
        start = end + 1;
    }
    return words;
}

} // namespace

QLIMAPConnection::QLIMAPConnection(std::unique_ptr<QLByteChannel> connection, bool useTls,
                                   ImapObjectFactory& factory)
    : QLLineProtocol(kImapGrammar, std::move(connection), useTls), factory_(factory)
{
}

QLIMAPConnection::~QLIMAPConnection() {}

// This hook does nothing by default. It is called once for every batch of replies read for a
// command, after they have been applied.
void QLIMAPConnection::OnCommandResponses(const ImapCommandContext&) {}

// This previews the tag the next tagged command will get, without advancing the counter. The tag
// is four or more lower-case hex digits: a tagCounter_ of 9 gives "000a".
std::string QLIMAPConnection::NextTag(bool trailingBlank) const
{
    char tag[16];
    std::snprintf(tag, sizeof tag, trailingBlank ? "%04x " : "%04x", static_cast<unsigned>(tagCounter_ + 1));
    return tag;
}

// Fields that are not set stay zero or null, and a null mailbox stays null instead of being
// converted.
ImapCommandContext QLIMAPConnection::MakeContext(const char16_t* mailbox, const char16_t* second) const
{
    ImapCommandContext context = {};
    context.version = 1;
    context.mailbox = mailbox != nullptr ? AsRecordText(mailbox) : nullptr;
    context.secondMailbox = second != nullptr ? AsRecordText(second) : nullptr;
    return context;
}

std::string QLIMAPConnection::LastResponseText() const
{
    // The result is empty when no reply has been read since the last clear.
    if (responses_.empty())
        return std::string();
    const QLIMAPResponse& last = *responses_.back();
    return std::string(last.GetText(), last.GetTextLength());
}

// ---- commands and their responses

bool QLIMAPConnection::SendCommand(const std::string& text, const ImapCommandContext* context, bool clear,
                                   bool tagged)
{
    // A line break inside would end the command early and send the rest to the server as a
    // separate line.
    if (!IsSingleLine(text)) {
        PrintLog("IMAP command refused: it holds a line break or NUL");
        throw QLNetException("IMAP command must be one line", QUEL_ERR_INVALID_ARGUMENT);
    }
    if (clear)
        responses_.clear();
    GetConnection().CheckCancel();
    std::string line;
    // Only tagged commands take a new tag and replace lastCommand_. Untagged lines, such as the
    // SASL lines here, continue the last tagged command, so CollectResponses still waits for its
    // tag.
    if (tagged) {
        line = NextTag(true);
        ++tagCounter_;
        lastCommand_ = text;
    }
    line += text;
    try {
        GetConnection().WriteLine(line.data(), line.size());
    } catch (...) {
        // part of a command may have gone out: what follows would not match it
        GetConnection().Disconnect();
        throw;
    }
    if (ReadResponses(context))
        return true;
    PrintLog("%s command failed with reply '%s'",
             lastCommand_.compare(0, 5, "LOGIN") == 0 ? "LOGIN XXXX XXXX" : lastCommand_.c_str(),
             LastResponseText().c_str());
    return false;
}

bool QLIMAPConnection::ReadResponses(const ImapCommandContext* context)
{
    try {
        return CollectResponses(context);
    } catch (...) {
        // A reply left midway (a time-out, a cancel, a stop, a literal over the cap) would
        // answer the next command: the connection ends here.
        GetConnection().Disconnect();
        throw;
    }
}

bool QLIMAPConnection::CollectResponses(const ImapCommandContext* context)
{
    char tag[16];
    std::snprintf(tag, sizeof tag, "%04x", static_cast<unsigned>(tagCounter_));
    const std::size_t tagLength = std::strlen(tag);
    const std::size_t first = responses_.size();
    bool foreign = false;
    std::size_t held = 0;
    for (;;) {
        responses_.emplace_back(QLIMAPResponse::Read(tag, GetConnection(), factory_));
        const QLIMAPResponse& response = *responses_.back();
        const char* text = response.GetText();
        const std::size_t length = response.GetTextLength();
        // Each reply is charged its text length plus a fixed cost per reply and per built item.
        // Many small replies therefore count against the cap as well as a few large ones.
        held += length + kResponseCostBytes + response.GetBuiltItems() * kItemCostBytes;
        if (held > kMaxCommandResponseBytes) {
            // Only this command's replies are dropped before the throw, and none of them have been
            // applied yet. ReadResponses then ends the connection.
            responses_.erase(responses_.begin() + static_cast<std::ptrdiff_t>(first), responses_.end());
            PrintLog("IMAP server sent more than %u bytes of responses to one command",
                     static_cast<unsigned>(kMaxCommandResponseBytes));
            throw QLNetException("IMAP server sent too many responses to one command", QUEL_ERR_NETWORK);
        }
        // A continuation ends the read, because the server is now waiting for the client's next
        // line.
        if (length > 0 && text[0] == '+')
            break;
        if (length > 0 && text[0] == '*') {
            // A server that said BYE and closed sends nothing more; what it sent before
            // closing is still read. Its end is the session's: the next connect starts anew.
            if (response.GetKind() == QUEL_IMAP_STATUS && response.GetStatus() == QUEL_IMAP_BYE &&
                !GetConnection().HasReadAhead() && GetConnection().BytesAvailable() == 0 &&
                !GetConnection().IsConnected()) {
                GetConnection().Disconnect();
                break;
            }
            continue;
        }
        // Any other line ends the read. It is foreign unless its first tagLength characters equal
        // the tag, ignoring case, and are followed by a blank. With tag "000a", "000A OK" matches,
        // while "000ab OK" and "000b OK" do not.
        foreign = length <= tagLength || text[tagLength] != ' ' ||
                  !EqualsNoCase(std::string(text, tagLength).c_str(), tag);
        break;
    }
    // Replies are applied only after the read has ended, so a read that hits the cap applies none
    // of them.
    for (std::size_t i = first; i < responses_.size(); ++i)
        ApplyResponse(*responses_[i]);
    // Without a context from the caller, the hook gets one naming the selected mailbox, or none.
    const ImapCommandContext own = MakeContext(selected_.empty() ? nullptr : selected_.c_str(), nullptr);
    OnCommandResponses(context != nullptr ? *context : own);
    if (foreign) {
        // the tagged reply of this command is still to come and would answer the next one
        PrintLog("IMAP server answered with another tag: %s", LastResponseText().c_str());
        throw QLNetException("IMAP server answered with another tag", QUEL_ERR_NETWORK);
    }
    const QLIMAPResponse& last = *responses_.back();
    // The command succeeds on a continuation or on a tagged OK. A read ended by BYE, or by a
    // tagged NO or BAD, returns false.
    return last.GetKind() == QUEL_IMAP_CONTINUATION ||
           (last.GetKind() == QUEL_IMAP_STATUS && last.GetStatus() == (QUEL_IMAP_OK | QUEL_IMAP_TAGGED));
}

void QLIMAPConnection::ApplyResponse(const QLIMAPResponse& response)
{
    // the CAPABILITY data, or the code a status line carries, as a login's reply does (RFC
    // 3501 section 7.1): after a login the server may have more to offer
    std::vector<std::string> capabilities;
    if (response.GetKind() == QUEL_IMAP_CAPABILITY)
        capabilities = DataWords(response.GetText(), response.GetTextLength());
    // CAPS_KNOWN records that the server has listed its capabilities; the login code checks it
    // before treating a missing bit as a refusal. This function only ever adds bits.
    if (response.GetKind() == QUEL_IMAP_CAPABILITY || response.GetCodeCapabilities(capabilities)) {
        AddCapabilities(CAPS_KNOWN);
        for (const std::string& word : capabilities)
            for (const CapabilityWord& entry : kCapabilities)
                if (EqualsNoCase(word.c_str(), entry.word))
                    AddCapabilities(entry.bit);
    } else if (response.GetKind() == QUEL_IMAP_SEARCH && collectSearch_) {
        // Each SEARCH reply replaces the list from the one before. A word that is not a number is
        // stored as 0 by strtoul.
        searchFound_ = true;
        searchResult_.clear();
        for (const std::string& word : DataWords(response.GetText(), response.GetTextLength()))
            searchResult_.push_back(static_cast<std::uint32_t>(std::strtoul(word.c_str(), nullptr, 10)));
    } else if (response.GetKind() == QUEL_IMAP_UNPARSED && collectSearch_ &&
               HasPrefixNoCase(response.GetText(), response.GetTextLength(), "* search")) {
        // A search reply that could not be parsed is flagged, so it is not mistaken for an empty
        // result.
        searchUnreadable_ = true;
    }
}

bool QLIMAPConnection::LastIsContinuation() const
{
    return !responses_.empty() && responses_.back()->GetKind() == QUEL_IMAP_CONTINUATION;
}

bool QLIMAPConnection::SendWhole(const std::string& text, const ImapCommandContext* context, bool tagged)
{
    // The server would answer a literal marker with a continuation and wait for the literal's
    // bytes, which this call never sends.
    if (EndsWithLiteralMarker(text)) {
        PrintLog("IMAP command refused: it ends with a literal marker");
        throw QLNetException("IMAP command ends with a literal marker", QUEL_ERR_INVALID_ARGUMENT);
    }
    if (!SendCommand(text, context, true, tagged))
        return false;
    if (!LastIsContinuation())
        return true;
    // The server is waiting for bytes that will never come; the connection is dropped so that the
    // next command is not read as those bytes.
    PrintLog("IMAP server asks for more of a command that has no more: %s", LastResponseText().c_str());
    GetConnection().Disconnect();
    return false;
}

// ---- connecting

void QLIMAPConnection::OpenSession(std::uint16_t)
{
    responses_.clear();
    selected_.clear();
    // The greeting carries no tag, so it is read with an empty one.
    responses_.emplace_back(QLIMAPResponse::Read("", GetConnection(), factory_));
    const QLIMAPResponse& greeting = *responses_.back();
    const std::string line = LastResponseText();
    // Only an OK or PREAUTH greeting lets the session go on.
    if (greeting.GetKind() != QUEL_IMAP_STATUS ||
        (greeting.GetStatus() != QUEL_IMAP_OK && greeting.GetStatus() != QUEL_IMAP_PREAUTH)) {
        PrintLog("Server rejects imap connection: %s", line.c_str());
        throw QLNetException("Server rejects imap connection: " + line, QUEL_ERR_SERVER_REJECTED);
    }
    auto askCapabilities = [this] {
        if (!SendWhole("CAPABILITY", nullptr)) {
            PrintLog("Cannot retrieve imap capabilities!!!");
            throw QLNetException("Cannot retrieve imap capabilities!!!", QUEL_ERR_COMMAND_FAILED);
        }
    };
    askCapabilities();
    if (!UsesTls())
        return;
    // STARTTLS is sent even when CAPABILITY did not list it. A refusal fails the connect instead
    // of carrying on without TLS.
    if (!SendWhole("STARTTLS", nullptr)) {
        const std::string text = LastResponseText();
        PrintLog("IMAP server doesn't support SSL '%s'", text.c_str());
        throw QLNetException("IMAP server doesn't support SSL: " + text, QUEL_ERR_TLS_NOT_SUPPORTED);
    }
    StartTlsAfterGoAhead("STARTTLS");
    // what the server said before TLS proves nothing (RFC 3501 section 6.2.1)
    askCapabilities();
}

// ---- login

int QLIMAPConnection::LoginCommand(const std::string& user, const std::string& password)
{
    const std::uint32_t caps = GetCapabilities();
    // The LOGIN command is refused only when the server has listed its capabilities and
    // LOGINDISABLED is among them.
    if ((caps & CAPS_KNOWN) != 0 && (caps & IMAP_CAPS_LOGINDISABLED) != 0) {
        PrintLog("LOGIN command is disabled");
        return QUEL_ERR_NOT_SUPPORTED;
    }
    // quoted, so that a blank, a quote or a backslash stays inside its argument
    std::string command = "LOGIN ";
    // The comma expression appends the blank only after the user has been quoted. If the user
    // cannot be quoted, the password is never appended.
    if (!QuoteImapString(user, command) || !(command += ' ', QuoteImapString(password, command))) {
        PrintLog("User name or password cannot be quoted: LOGIN not sent");
        return QUEL_ERR_UNEXPECTED;
    }
    return SendWhole(command, nullptr) ? QUEL_OK : QUEL_ERR_COMMAND_FAILED;
}

int QLIMAPConnection::Sasl(int type, const std::string& user, const std::string& password)
{
    struct Mechanism {
        int type;
        const char* name;
        std::uint32_t bit;
    };
    static const Mechanism kMechanisms[] = {
        {IMAP_AUTH_PLAIN, "PLAIN", CAPS_PLAIN},
        {IMAP_AUTH_LOGIN, "LOGIN", CAPS_LOGIN},
        {IMAP_AUTH_CRAM_MD5, "CRAM-MD5", CAPS_CRAM_MD5},
        {IMAP_AUTH_NTLM, "NTLM", CAPS_NTLM},
    };
    const Mechanism* mechanism = kMechanisms;
    // Callers pass only the four types listed; Authenticate hands over exactly these.
    while (mechanism->type != type)
        ++mechanism;
    const std::uint32_t caps = GetCapabilities();
    // Before the capabilities are known, any mechanism is tried.
    if ((caps & CAPS_KNOWN) != 0 && (caps & mechanism->bit) == 0) {
        PrintLog("%s authentication is not supported by server", mechanism->name);
        return QUEL_ERR_NOT_SUPPORTED;
    }
    // A prompt the server must answer with "+" (its text is not read): anything else has
    // ended the exchange.
    auto prompted = [this](const std::string& line, bool tagged) {
        return SendCommand(line, nullptr, true, tagged) && LastIsContinuation();
    };
    // The last line: the tagged OK logs in. A server that asks for more is refused, and the
    // exchange it waits in is cancelled.
    auto last = [&](const std::string& line) {
        if (!SendCommand(line, nullptr, true, false))
            return QUEL_ERR_COMMAND_FAILED;
        if (!LastIsContinuation())
            return QUEL_OK;
        PrintLog("Server asks for more after the last %s response", mechanism->name);
        CancelSasl();
        return QUEL_ERR_COMMAND_FAILED;
    };
    const std::string start = std::string("AUTHENTICATE ") + mechanism->name;
    switch (type) {
    case IMAP_AUTH_PLAIN: {
        std::string response;
        if (!SaslPlainResponse(user, password, response)) {
            PrintLog("Plain failed: %s", user.c_str());
            return QUEL_ERR_UNEXPECTED;
        }
        // PLAIN sends no initial response: AUTHENTICATE is sent first, and the encoded credentials
        // follow the server's "+".
        return prompted(start, true) ? last(response) : QUEL_ERR_COMMAND_FAILED;
    }
    case IMAP_AUTH_LOGIN: {
        std::string userLine, passwordLine;
        if (!SaslLoginResponses(user, password, userLine, passwordLine)) {
            PrintLog("Login failed: %s", user.c_str());
            return QUEL_ERR_UNEXPECTED;
        }
        // LOGIN takes three lines, and the first two must each be answered with a continuation.
        return prompted(start, true) && prompted(userLine, false) ? last(passwordLine) : QUEL_ERR_COMMAND_FAILED;
    }
    case IMAP_AUTH_CRAM_MD5: {
        std::string challenge, response;
        // The CRAM-MD5 challenge is the text of the server's continuation.
        if (const int failed = SaslChallenge(start, true, mechanism->name, challenge))
            return failed;
        if (!SaslCramMd5Response(user, password, challenge, response)) {
            PrintLog("CramMD5 failed: %s", challenge.c_str());
            // The exchange is still open, so it is cancelled before returning.
            CancelSasl();
            return QUEL_ERR_UNEXPECTED;
        }
        return last(response);
    }
    default: {
        std::string negotiate, greeting, challenge, response;
        // The negotiate message is built before anything is sent, so a failure here leaves the
        // connection untouched.
        if (!SaslNtlmNegotiate(user, negotiate))
            return QUEL_ERR_COMMAND_FAILED;
        if (const int failed = SaslChallenge(start, true, mechanism->name, greeting))
            return failed;
        if (const int failed = SaslChallenge(negotiate, false, mechanism->name, challenge))
            return failed;
        if (!SaslNtlmResponse(user, password, challenge, response)) {
            CancelSasl();
            return QUEL_ERR_UNEXPECTED;
        }
        return last(response);
    }
    }
}

int QLIMAPConnection::SaslChallenge(const std::string& line, bool tagged, const char* mechanism,
                                    std::string& challenge)
{
    if (!SendCommand(line, nullptr, true, tagged))
        return QUEL_ERR_COMMAND_FAILED;
    const bool open = LastIsContinuation();
    int result;
    // responses_ was cleared by the send, so any untagged data arriving along with the
    // continuation makes the count differ from 1 and is refused.
    if (responses_.size() != 1) {
        PrintLog("Strange number of server responses for %s authentication", mechanism);
        result = QUEL_ERR_UNEXPECTED;
    } else if (!open) {
        PrintLog("Non-continue server response for %s authentication", mechanism);
        result = QUEL_ERR_COMMAND_FAILED;
    } else {
        responses_.back()->ContinuationText(challenge);
        return QUEL_OK;
    }
    // The exchange is cancelled only if the server is still waiting in it.
    if (open)
        CancelSasl();
    return result;
}

void QLIMAPConnection::CancelSasl()
{
    // A line holding only "*" asks the server to abandon the exchange. The result is not checked:
    // only whether the server still waits matters.
    SendCommand("*", nullptr, true, false);
    if (LastIsContinuation()) {
        // still waiting for more: what the next command sends would be read as SASL data
        PrintLog("IMAP server does not end the cancelled authentication exchange");
        GetConnection().Disconnect();
    }
}

void QLIMAPConnection::Authenticate(int type, const std::string& user, const std::string& password, bool onlyThis)
{
    const std::uint32_t caps = GetCapabilities();
    const bool known = (caps & CAPS_KNOWN) != 0;
    // Before the server has listed its capabilities, every method counts as offered; after that,
    // only the advertised ones do, and the LOGIN command only while it is not disabled.
    auto offers = [&](std::uint32_t bit) { return !known || (caps & bit) != 0; };
    auto sasl = [&](int mechanism) {
        // Each std::function holds references to user and password, which are this call's
        // parameters. The functions are valid only while RunLogin runs inside this call.
        return std::function<int()>([this, mechanism, &user, &password] { return Sasl(mechanism, user, password); });
    };
    RunLogin({{IMAP_AUTH_LOGIN_COMMAND, true, !known || (caps & IMAP_CAPS_LOGINDISABLED) == 0,
               [&] { return LoginCommand(user, password); }},
              {IMAP_AUTH_PLAIN, true, offers(CAPS_PLAIN), sasl(IMAP_AUTH_PLAIN)},
              {IMAP_AUTH_LOGIN, true, offers(CAPS_LOGIN), sasl(IMAP_AUTH_LOGIN)},
              {IMAP_AUTH_CRAM_MD5, false, offers(CAPS_CRAM_MD5), sasl(IMAP_AUTH_CRAM_MD5)},
              {IMAP_AUTH_NTLM, false, offers(CAPS_NTLM), sasl(IMAP_AUTH_NTLM)}},
             type, onlyThis, user, QUEL_ERR_CONNECTION_DROPPED, true);
}
