/*
 * Builds client answers for the SASL mechanisms PLAIN, LOGIN, CRAM-MD5 and NTLM, and the APOP
 * digest, all but APOP as Base64 text. NTLM runs in two steps: SaslNtlmNegotiate sends a type 1
 * message, and the server's Base64 type 2 message goes to SaslNtlmResponse, which parses it and
 * answers with type 3. NTLM messages are built as byte strings: a zero-filled header of fixed size
 * begins with the signature and type. Its security buffers (length, maximum length, offset) are
 * then filled as each payload is appended after the header.
 */
#include "mail/transport/sasl.h"

#include "mail/core/buffers.h"
#include "mail/core/transfer_encoding.h"
#include "mail/transport/digests.h"

#include <cstring>

namespace {

std::string Base64(const std::string& bytes)
{
    auto_buffer<char, 256> encoded;
    Base64Encode(encoded, bytes.data(), bytes.size());
    return std::string(encoded.Data(), encoded.Length());
}

std::string DecodeBase64(const std::string& text)
{
    auto_buffer<char, 256> decoded;
    Base64Decode(decoded, text.data(), text.size());
    return std::string(decoded.Data(), decoded.Length());
}

// The text up to its first NUL.
std::string UpToNul(const std::string& text)
{
    // When there is no NUL, npos keeps the whole text. For example "abc\0def" gives "abc".
    return text.substr(0, text.find('\0'));
}

// User names of the form user@domain name the user and the domain.
void SplitAtSign(const std::string& user, std::string& name, std::string& domain)
{
    // "bob@corp" gives name "bob" and domain "corp". Without '@' the name is the whole text and
    // the domain is empty.
    const std::size_t at = user.find('@');
    name = user.substr(0, at);
    domain = at == std::string::npos ? std::string() : user.substr(at + 1);
}

void PutLittleEndian16(std::string& message, std::size_t offset, std::size_t value)
{
    message[offset] = static_cast<char>(value & 0xff);
    message[offset + 1] = static_cast<char>((value >> 8) & 0xff);
}

void PutLittleEndian32(std::string& message, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        message[offset + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Reads from the highest byte down. For example 02 00 00 00 at offset 8 gives 2.
std::uint32_t GetLittleEndian(const std::string& message, std::size_t offset, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(message[offset + i]);
    return value;
}

// Appends the bytes and points the security buffer at `header` to them.
void AppendField(std::string& message, std::size_t header, const std::string& bytes)
{
    // Length and maximum length are both the payload size. The offset is the message size before
    // the append, so the buffer points at the bytes added next.
    PutLittleEndian16(message, header, bytes.size());
    PutLittleEndian16(message, header + 2, bytes.size());
    PutLittleEndian32(message, header + 4, static_cast<std::uint32_t>(message.size()));
    message += bytes;
}

std::string MessageStart(std::size_t headerBytes, std::uint32_t type)
{
    // The zero fill keeps unset header fields at 0 and makes room for AppendField to write its
    // security buffers.
    std::string message(headerBytes, '\0');
    message.replace(0, sizeof Ntlm::kSignature, Ntlm::kSignature, sizeof Ntlm::kSignature);
    PutLittleEndian32(message, 8, type);
    return message;
}

// Each byte widened to a UTF-16LE unit, at most kMaxNameCharacters of them.
std::string WidenName(const std::string& name)
{
    std::string wide;
    for (std::size_t i = 0; i < name.size() && i < Ntlm::kMaxNameCharacters; ++i) {
        // Bytes are not converted, only followed by a zero byte. For example "bob" gives 62 00 6F
        // 00 62 00.
        wide += name[i];
        wide += '\0';
    }
    return wide;
}

// Three DES encryptions of the challenge under the 16-byte hash padded to 21 bytes.
void ChallengeResponse(const unsigned char hash[16], const unsigned char challenge[8], unsigned char response[24])
{
    // 21 bytes are three 7-byte (56-bit) slices. Each becomes a DES key, and each key encrypts the
    // 8-byte challenge into one third of the 24-byte response.
    unsigned char keyBits[21] = {};
    std::memcpy(keyBits, hash, 16);
    for (int i = 0; i < 3; ++i) {
        unsigned char key[8];
        DesKeyFrom56Bits(keyBits + 7 * i, key);
        DesEncryptBlock(key, challenge, response + 8 * i);
    }
}

// The fields of a server's type 2 message that the response needs.
struct NtlmChallenge {
    std::uint32_t flags;
    unsigned char nonce[8];
    std::string targetName;  // narrow
};

bool ParseNtlmChallenge(const std::string& message, NtlmChallenge& challenge)
{
    // The message must be long enough for the fixed fields, start with the signature, and carry
    // type 2 at offset 8.
    if (message.size() < Ntlm::kChallengeMinimumBytes ||
        message.compare(0, sizeof Ntlm::kSignature, Ntlm::kSignature, sizeof Ntlm::kSignature) != 0 ||
        GetLittleEndian(message, 8, 4) != 2)
        return false;
    const std::uint64_t nameLength = GetLittleEndian(message, Ntlm::kChallengeTargetNameOffset, 2);
    const std::uint64_t nameOffset = GetLittleEndian(message, Ntlm::kChallengeTargetNameOffset + 4, 4);
    // Both values are widened to 64 bits, so an offset near 2^32 plus a length cannot wrap past
    // the size check.
    if (nameLength != 0 && nameOffset + nameLength > message.size())
        return false;

    challenge.flags = GetLittleEndian(message, Ntlm::kChallengeFlagsOffset, 4);
    std::memcpy(challenge.nonce, message.data() + Ntlm::kChallengeNonceOffset, 8);
    challenge.targetName.clear();
    if (nameLength != 0 && nameOffset >= Ntlm::kChallengeTargetNameMinimumOffset) {
        // UTF-16 read as ASCII: each unit's low byte
        for (std::uint64_t i = 0; i + 1 < nameLength; i += 2)
            challenge.targetName += static_cast<char>(message[static_cast<std::size_t>(nameOffset + i)] & 0x7f);
    }
    return true;
}

} // namespace

bool SaslPlainResponse(const std::string& user, const std::string& password, std::string& response)
{
    std::string text;
    // Empty authorization identity, then NUL, user, NUL, password: "\0bob\0secret" before Base64.
    text += '\0';
    text += user;
    text += '\0';
    text += password;
    response = Base64(text);
    return true;
}

bool SaslLoginResponses(const std::string& user, const std::string& password, std::string& userLine,
                        std::string& passwordLine)
{
    // Two separate lines answer the server's two prompts in order: user first, then password.
    userLine = Base64(user);
    passwordLine = Base64(password);
    return true;
}

bool SaslCramMd5Response(const std::string& user, const std::string& password, const std::string& challenge,
                         std::string& response)
{
    // The challenge text and the password key are both cut at their first NUL before HMAC-MD5. The
    // answer is Base64 of the user, a space, and the digest in hex.
    const std::string text = UpToNul(DecodeBase64(challenge));
    const std::string key = UpToNul(password);
    unsigned char digest[kDigestBytes];
    HmacMd5(key.data(), key.size(), text.data(), text.size(), digest);
    response = Base64(user + " " + HexDigits(digest, sizeof digest));
    return true;
}

bool SaslNtlmNegotiate(const std::string& user, std::string& message)
{
    std::string name, domain;
    SplitAtSign(user, name, domain);
    std::string bytes = MessageStart(Ntlm::kNegotiateHeaderBytes, 1);
    PutLittleEndian32(bytes, Ntlm::kNegotiateFlagsOffset, Ntlm::kNegotiateFlags);
    // Name and domain go into type 1 as narrow bytes, each cut to kMaxNameCharacters.
    AppendField(bytes, Ntlm::kNegotiateFirstNameOffset, name.substr(0, Ntlm::kMaxNameCharacters));
    AppendField(bytes, Ntlm::kNegotiateSecondNameOffset, domain.substr(0, Ntlm::kMaxNameCharacters));
    message = Base64(bytes);
    return true;
}

namespace Ntlm {

void LmResponse(const std::string& password, const unsigned char challenge[8], unsigned char response[24])
{
    unsigned char upper[14] = {};
    // Only a to z are uppercased. The password is cut or zero-padded to 14 bytes, and each 7-byte
    // half keys DES over the fixed 8-byte text to give 8 bytes of the 16-byte hash.
    for (std::size_t i = 0; i < password.size() && i < sizeof upper; ++i) {
        const char c = password[i];
        upper[i] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    static const unsigned char kMagic[8] = {'K', 'G', 'S', '!', '@', '#', '$', '%'};
    unsigned char hash[16];
    for (int half = 0; half < 2; ++half) {
        unsigned char key[8];
        DesKeyFrom56Bits(upper + 7 * half, key);
        DesEncryptBlock(key, kMagic, hash + 8 * half);
    }
    ChallengeResponse(hash, challenge, response);
}

void NtResponse(const std::string& password, const unsigned char challenge[8], unsigned char response[24])
{
    std::string wide;
    // Widened byte by byte to UTF-16LE and cut at kMaxPasswordBytes characters before MD4 gives
    // the 16-byte hash.
    for (std::size_t i = 0; i < password.size() && i < kMaxPasswordBytes; ++i) {
        wide += password[i];
        wide += '\0';
    }
    unsigned char hash[kDigestBytes];
    Md4Digest(wide.data(), wide.size(), hash);
    ChallengeResponse(hash, challenge, response);
}

} // namespace Ntlm

bool SaslNtlmResponse(const std::string& user, const std::string& password, const std::string& challenge,
                      std::string& message)
{
    NtlmChallenge parsed;
    // A challenge that fails to parse returns false, and the message is left unchanged.
    if (!ParseNtlmChallenge(DecodeBase64(challenge), parsed))
        return false;
    std::string name, domain;
    SplitAtSign(user, name, domain);
    // A domain written after '@' wins. Otherwise the server's target name from type 2 is used.
    if (user.find('@') == std::string::npos)
        domain = parsed.targetName;

    unsigned char lm[24], nt[24];
    Ntlm::LmResponse(password, parsed.nonce, lm);
    Ntlm::NtResponse(password, parsed.nonce, nt);

    std::string bytes = MessageStart(Ntlm::kAuthHeaderBytes, 3);
    // Payloads follow the header in the order of these calls. The workstation field also carries
    // the user name, and the session key is empty.
    AppendField(bytes, Ntlm::kAuthDomainOffset, WidenName(domain));
    AppendField(bytes, Ntlm::kAuthUserOffset, WidenName(name));
    AppendField(bytes, Ntlm::kAuthWorkstationOffset, WidenName(name));
    AppendField(bytes, Ntlm::kAuthLmResponseOffset, std::string(reinterpret_cast<char*>(lm), sizeof lm));
    AppendField(bytes, Ntlm::kAuthNtResponseOffset, std::string(reinterpret_cast<char*>(nt), sizeof nt));
    AppendField(bytes, Ntlm::kAuthSessionKeyOffset, std::string());
    // Only the server's flags that are also in kEchoedFlags are sent back.
    PutLittleEndian32(bytes, Ntlm::kAuthFlagsOffset, parsed.flags & Ntlm::kEchoedFlags);
    message = Base64(bytes);
    return true;
}

std::string ApopDigest(const std::string& timestamp, const std::string& password)
{
    // MD5 over the server's timestamp followed directly by the password, returned as hex, for the
    // POP3 APOP command.
    Md5 md5;
    md5.Update(timestamp.data(), timestamp.size());
    md5.Update(password.data(), password.size());
    unsigned char digest[kDigestBytes];
    md5.Final(digest);
    return HexDigits(digest, sizeof digest);
}
