// The login conversations of the line protocols: the SASL exchanges over the builders of
// sasl.cpp, and the order in which a client tries its ways of logging in.
#include "mail/transport/line_protocol.h"

#include "mail/api/quelto_results.h"
#include "mail/core/debug_log.h"
#include "mail/core/streams.h"
#include "mail/transport/sasl.h"

#include <algorithm>

namespace {

// Pairs the mechanism name sent after the SASL command with the capability bit that says the
// server offers it.
struct MechanismInfo {
    const char* name;
    std::uint32_t bit;
};

// Indexed directly by the SaslMechanism value, so the entries must stay in that enum's order.
const MechanismInfo kSasl[] = {
    {"PLAIN", CAPS_PLAIN},
    {"LOGIN", CAPS_LOGIN},
    {"CRAM-MD5", CAPS_CRAM_MD5},
    {"NTLM", CAPS_NTLM},
};

} // namespace

int QLLineProtocol::RunSasl(SaslMechanism mechanism, const std::string& user, const std::string& password)
{
    const MechanismInfo& info = kSasl[mechanism];
    // The mechanism is refused only when the server's capabilities are known; with none known
    // every mechanism is tried.
    if ((capabilities_ & CAPS_KNOWN) != 0 && (capabilities_ & info.bit) == 0) {
        PrintLog("%s authentication is not supported by server", info.name);
        return QUEL_ERR_NOT_SUPPORTED;
    }
    // every line of the exchange may carry credentials, encoded or not
    const char* logAs = grammar_.saslCommand;
    auto step = [&](const std::string& line, int expected, std::string* reply = nullptr) {
        return SendCommand(line, expected, reply, logAs);
    };
    const std::string start = std::string(grammar_.saslCommand) + " " + info.name;
    // A reply no longer than the grammar's challenge prefix yields an empty challenge, which the
    // builders then judge.
    auto challengeOf = [&](const std::string& reply) {
        return reply.size() > grammar_.challengeStart ? reply.substr(grammar_.challengeStart) : std::string();
    };
    bool accepted = false;
    switch (mechanism) {
    case SASL_PLAIN: {
        std::string response;
        // The && chain short-circuits: a builder that fails sends nothing, and the first refused
        // step ends the exchange.
        accepted = SaslPlainResponse(user, password, response) && step(start, grammar_.saslContinue) &&
                   step(response, grammar_.saslSuccess);
        break;
    }
    case SASL_LOGIN: {
        std::string userLine, passwordLine;
        accepted = SaslLoginResponses(user, password, userLine, passwordLine) &&
                   step(start, grammar_.saslContinue) && step(userLine, grammar_.saslContinue) &&
                   step(passwordLine, grammar_.saslSuccess);
        break;
    }
    case SASL_CRAM_MD5: {
        std::string reply, response;
        accepted = step(start, grammar_.saslContinue, &reply) &&
                   SaslCramMd5Response(user, password, challengeOf(reply), response) &&
                   step(response, grammar_.saslSuccess);
        break;
    }
    case SASL_NTLM: {
        std::string negotiate, reply, response;
        // The negotiate message goes out as an initial response on the command line itself, saving
        // one round trip.
        if (!SaslNtlmNegotiate(user, negotiate) || !step(start + " " + negotiate, grammar_.saslContinue, &reply))
            break;
        if (!SaslNtlmResponse(user, password, challengeOf(reply), response)) {
            // the exchange must still be ended: "*" cancels it
            step("*", grammar_.saslCancelled);
            break;
        }
        accepted = step(response, grammar_.saslSuccess);
        break;
    }
    }
    // Builder failures and refused steps both come back as QUEL_ERR_COMMAND_FAILED; only the
    // capability check above yields QUEL_ERR_NOT_SUPPORTED.
    return accepted ? QUEL_OK : QUEL_ERR_COMMAND_FAILED;
}

// Steps are taken by value because they are reordered; type 0 means any mechanism.
void QLLineProtocol::RunLogin(std::vector<LoginStep> steps, int type, bool onlyThis, const std::string& user,
                              int droppedCode, bool lastResultOnRefusal)
{
    const auto chosen = std::find_if(steps.begin(), steps.end(), [&](const LoginStep& s) { return s.type == type; });
    if (type != 0 && chosen == steps.end()) {
        PrintLog("Unknown authentication type: %d", type);
        throw QLNetException("Unknown authentication type", QUEL_ERR_INVALID_ARGUMENT);
    }
    ReportState(STATE_AUTHENTICATE);
    // Moves the chosen step to the front and keeps the others in order: with PLAIN, LOGIN,
    // CRAM-MD5, NTLM and CRAM-MD5 chosen, the order becomes CRAM-MD5, PLAIN, LOGIN, NTLM.
    if (type != 0)
        std::rotate(steps.begin(), chosen, chosen + 1);
    else
        onlyThis = false;

    int result = QUEL_ERR_NOT_SUPPORTED;
    bool tried = false;
    bool withheld = false;  // a login the server may take was not tried, to keep the password
    for (const LoginStep& step : steps) {
        // A password crosses an unencrypted connection only when the caller chose that, and
        // never on a session that asked for TLS.
        if (step.clearText && !tlsActive_ && (useTls_ || step.type != type)) {
            // A skipped step counts as withheld only if the server offers it or the caller chose
            // it, so skipping mechanisms nobody wanted raises no TLS or clear-text error.
            withheld = withheld || step.offered || step.type == type;
        } else {
            result = step.run();
            if (result == QUEL_OK) {
                ReportDone(STATE_AUTHENTICATED);
                return;
            }
            // QUEL_ERR_NOT_SUPPORTED means nothing reached the server, so such a step does not
            // count as tried.
            tried = tried || result != QUEL_ERR_NOT_SUPPORTED;
            // Checked after every failed attempt: a server that drops the connection ends the loop
            // with droppedCode instead of letting the next step run on a closed channel.
            if (!channel_->IsConnected()) {
                PrintLog("Server drops connection for user %s", user.c_str());
                throw QLNetException("Server drops connection for user " + user, droppedCode);
            }
        }
        // With onlyThis set, only the first step runs, which after the rotation is the chosen one.
        if (onlyThis)
            break;
    }
    // Checked first: a session that asked for TLS hears that reason before the weaker clear-text
    // one below.
    if (!tried && useTls_ && !tlsActive_ && withheld) {
        PrintLog("Password not sent: the session asked for TLS and the connection is not encrypted");
        throw QLNetException("Password not sent: the session asked for TLS and the connection is not encrypted",
                             QUEL_ERR_TLS_NOT_SUPPORTED);
    }
    // Nothing reached the server: the caller learns why no login could be tried.
    if (!tried && !onlyThis) {
        if (withheld) {
            PrintLog("Server offers no login that keeps the password off an unencrypted connection");
            throw QLNetException("Password not sent: the connection is not encrypted and the server offers only "
                                 "plain-text logins",
                                 QUEL_ERR_NOT_SUPPORTED);
        }
        // Reached only when the server announced no mechanisms and no step is marked offered.
        if (!mechanismsAnnounced_ && std::none_of(steps.begin(), steps.end(), [](const LoginStep& s) {
                return s.offered;
            })) {
            PrintLog("Server offers no login");
            throw QLNetException("Server offers no login", QUEL_ERR_LOGIN_NOT_OFFERED);
        }
        PrintLog("Server offers no login mechanism that this client supports");
        throw QLNetException("Server offers no login mechanism that this client supports", QUEL_ERR_NO_COMMON_LOGIN);
    }
    PrintLog("Server rejects user '%s'", user.c_str());
    // The last step's own result is reported only for a single chosen mechanism or when the caller
    // asks for it; otherwise droppedCode.
    throw QLNetException("Server rejects user " + user, onlyThis || lastResultOnRefusal ? result : droppedCode);
}
