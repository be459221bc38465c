// The texts that the SMTP, POP3 and IMAP clients send to log in: the SASL mechanisms PLAIN,
// LOGIN, CRAM-MD5 and NTLM (version 1), and the APOP digest of POP3. User names and
// passwords are byte strings already converted by the caller; every result is the line to
// send, without its line end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// RFC 4616: base64 of NUL, user, NUL, password (no authorisation identity).
bool SaslPlainResponse(const std::string& user, const std::string& password, std::string& response);

// The two lines of LOGIN: base64 of the user name, then of the password.
bool SaslLoginResponses(const std::string& user, const std::string& password, std::string& userLine,
                        std::string& passwordLine);

// RFC 2195: base64 of user, a blank and the hexadecimal HMAC-MD5 of the server's decoded
// challenge keyed with the password. Challenge and password end at their first NUL.
bool SaslCramMd5Response(const std::string& user, const std::string& password, const std::string& challenge,
                         std::string& response);

// NTLM type 1 (negotiate) message, base64. The names are the user name up to its first '@'
// and the text after it.
bool SaslNtlmNegotiate(const std::string& user, std::string& message);

// NTLM type 3 (authenticate) message with the LM and NT version 1 responses to the server's
// base64 type 2 message. False, with nothing to send, when the type 2 message is not one
// (signature, type, a length or offset outside the message).
bool SaslNtlmResponse(const std::string& user, const std::string& password, const std::string& challenge,
                      std::string& message);

// RFC 1939: the 32 lower-case hexadecimal digits of MD5 over the greeting's timestamp (with
// its angle brackets) followed by the password.
std::string ApopDigest(const std::string& timestamp, const std::string& password);

// The NTLM message layouts, shared with the tests that take the messages apart.
namespace Ntlm {

// Every message: "NTLMSSP" and a NUL, then the message type (32-bit).
const char kSignature[8] = {'N', 'T', 'L', 'M', 'S', 'S', 'P', '\0'};

// Negotiate (type 1): signature, type 1, flags, two security buffers (length 16-bit,
// maximum length 16-bit, offset 32-bit from the message start), then their bytes.
const std::size_t kNegotiateFlagsOffset = 12;
const std::size_t kNegotiateFirstNameOffset = 16;
const std::size_t kNegotiateSecondNameOffset = 24;
const std::size_t kNegotiateHeaderBytes = 32;
const std::uint32_t kNegotiateFlags = 0x0000B207;

// Challenge (type 2), the fields read from the server's message:
//  12  target name security buffer (UTF-16)
//  20  flags, 32-bit
//  24  the server's 8-byte challenge
const std::size_t kChallengeTargetNameOffset = 12;
const std::size_t kChallengeFlagsOffset = 20;
const std::size_t kChallengeNonceOffset = 24;
const std::size_t kChallengeMinimumBytes = 32;
// A target name that starts inside the 48-byte header of the full form is not used.
const std::size_t kChallengeTargetNameMinimumOffset = 48;

// Authenticate (type 3): signature, type 3, six security buffers, flags, then the data in
// the order domain, user, workstation, LM response, NT response; the session key is empty.
const std::size_t kAuthLmResponseOffset = 12;
const std::size_t kAuthNtResponseOffset = 20;
const std::size_t kAuthDomainOffset = 28;
const std::size_t kAuthUserOffset = 36;
const std::size_t kAuthWorkstationOffset = 44;
const std::size_t kAuthSessionKeyOffset = 52;
const std::size_t kAuthFlagsOffset = 60;
const std::size_t kAuthHeaderBytes = 64;
// Names are cut to this many characters (two bytes each in the message).
const std::size_t kMaxNameCharacters = 160;
const std::size_t kMaxPasswordBytes = 128;

// The flags of the server's type 2 message that this client implements and echoes:
// UNICODE, REQUEST_TARGET, NTLM and ALWAYS_SIGN. Session security, key exchange and
// extended session security are not implemented, so a server offering them is not told yes.
const std::uint32_t kEchoedFlags = 0x00000001 | 0x00000004 | 0x00000200 | 0x00008000;

// The 24-byte LM and NT version 1 responses to a challenge (MS-NLMP 3.3.1).
void LmResponse(const std::string& password, const unsigned char challenge[8], unsigned char response[24]);
void NtResponse(const std::string& password, const unsigned char challenge[8], unsigned char response[24]);

} // namespace Ntlm
