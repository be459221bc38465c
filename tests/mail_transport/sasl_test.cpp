// The login texts of PLAIN, LOGIN, CRAM-MD5, NTLM and APOP against the RFCs' and MS-NLMP's
// examples, and the NTLM messages taken apart field by field.
#include "mail/transport/sasl.h"

#include "mail/core/buffers.h"
#include "mail/core/transfer_encoding.h"
#include "mail/transport/digests.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Encodes raw bytes as base64 through an auto_buffer, the way the challenges below are handed to
// the code under test as a server would send them.
std::string Base64(const std::string& bytes)
{
    auto_buffer<char, 256> text;
    Base64Encode(text, bytes.data(), bytes.size());
    return std::string(text.Data(), text.Length());
}

// Decodes the client's base64 answers back to raw bytes, so that the tests can look at the NTLM
// messages and PLAIN strings byte by byte.
std::string Unbase64(const std::string& text)
{
    auto_buffer<char, 256> bytes;
    Base64Decode(bytes, text.data(), text.size());
    return std::string(bytes.Data(), bytes.Length());
}

// Writes the bytes as two hex digits each, the form the RFC and MS-NLMP vectors are compared in.
std::string Hex(const std::string& bytes)
{
    return HexDigits(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Reads two hex digits at a time, so "0123456789abcdef" gives the 8 bytes 0x01 0x23 ... 0xef; a
// lone trailing digit is dropped because the loop needs both digits present.
std::string Bytes(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// Gives little-endian UTF-16 for ASCII text, the only text these tests pass: each character is
// followed by a zero byte, so "User" becomes 8 bytes.
std::string Utf16(const std::string& text)
{
    std::string wide;
    for (char c : text) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

// Reads a little-endian integer of `bytes` bytes by starting at the highest byte and shifting each
// lower byte in, so bytes 30 00 read as 48; at() throws if the field runs past the end.
std::uint32_t Get(const std::string& message, std::size_t offset, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(message.at(offset + i));
    return value;
}

// Writes the value low byte first, the inverse of Get, so Put(m, 12, 0x0102, 2) stores 02 01.
void Put(std::string& message, std::size_t offset, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        message.at(offset + i) = static_cast<char>(value >> (8 * i));
}

// The bytes a security buffer points at; fails the test when they lie outside the message
// or the maximum length differs from the length.
std::string Field(const std::string& message, std::size_t header)
{
    // A security buffer is 2 bytes of length, 2 bytes of maximum length and a 4-byte offset from
    // the start of the message.
    const std::uint32_t length = Get(message, header, 2);
    const std::uint32_t maximum = Get(message, header + 2, 2);
    const std::uint32_t offset = Get(message, header + 4, 4);
    EXPECT_EQ(length, maximum) << "security buffer at " << header;
    // Checking the offset first and then comparing the length with the room left means offset plus
    // length is never computed, so a huge offset cannot wrap around and pass.
    if (offset > message.size() || length > message.size() - offset) {
        ADD_FAILURE() << "security buffer at " << header << " points outside the message";
        return std::string();
    }
    return message.substr(offset, length);
}

// A type 2 message in the full 48-byte form with the target name right after the header.
std::string ChallengeMessage(const std::string& targetName, std::uint32_t flags, const std::string& nonce)
{
    // The fixed part holds the signature at 0, type 2 at 8, the target name buffer at 12, flags at
    // 20, the 8-byte challenge at 24 and zeroed context and target information up to byte 48.
    std::string message(48, '\0');
    message.replace(0, 8, std::string("NTLMSSP\0", 8));
    Put(message, 8, 2, 4);
    const std::string name = Utf16(targetName);
    Put(message, 12, static_cast<std::uint32_t>(name.size()), 2);
    Put(message, 14, static_cast<std::uint32_t>(name.size()), 2);
    Put(message, 16, 48, 4);
    Put(message, 20, flags, 4);
    // The nonce must be 8 bytes; replace swaps 8 bytes for the nonce's own length, so any other
    // size would move the name away from offset 48.
    message.replace(24, 8, nonce);
    // The name follows at offset 48, which is the offset written into its buffer above.
    return message + name;
}

// The 8-byte server challenge of the MS-NLMP examples.
const std::string kNonce = Bytes("0123456789abcdef");

// The parts of a type 3 message, each checked to lie inside it.
struct Authenticate {
    // Each field holds the bytes exactly as they appear in the message, so names are still UTF-16
    // here.
    std::string domain, user, workstation, lm, nt, sessionKey;
    std::uint32_t flags;
};

Authenticate TakeApart(const std::string& base64)
{
    const std::string message = Unbase64(base64);
    // Value-initializing the struct leaves every string empty and flags at zero if the early
    // return is taken.
    Authenticate parts{};
    // A message shorter than the header would make Get read past the end and throw from at(), so
    // the test fails here instead.
    if (message.size() < Ntlm::kAuthHeaderBytes) {
        ADD_FAILURE() << "type 3 message of " << message.size() << " bytes";
        return parts;
    }
    EXPECT_EQ(message.substr(0, 8), std::string("NTLMSSP\0", 8));
    EXPECT_EQ(Get(message, 8, 4), 3u);
    parts.lm = Field(message, Ntlm::kAuthLmResponseOffset);
    parts.nt = Field(message, Ntlm::kAuthNtResponseOffset);
    parts.domain = Field(message, Ntlm::kAuthDomainOffset);
    parts.user = Field(message, Ntlm::kAuthUserOffset);
    parts.workstation = Field(message, Ntlm::kAuthWorkstationOffset);
    parts.sessionKey = Field(message, Ntlm::kAuthSessionKeyOffset);
    parts.flags = Get(message, Ntlm::kAuthFlagsOffset, 4);
    // data in the order domain, user, workstation, LM, NT, ending where the message ends
    EXPECT_EQ(Get(message, Ntlm::kAuthDomainOffset + 4, 4), Ntlm::kAuthHeaderBytes);
    // The payloads must fill the message with no gap, overlap or extra bytes; the empty session
    // key adds nothing to the sum.
    EXPECT_EQ(Ntlm::kAuthHeaderBytes + parts.domain.size() + parts.user.size() + parts.workstation.size() +
                  parts.lm.size() + parts.nt.size(),
              message.size());
    // The empty session key buffer still has to point at the very end of the message.
    EXPECT_EQ(Get(message, Ntlm::kAuthSessionKeyOffset + 4, 4), message.size());
    return parts;
}

TEST(SaslPlain, Rfc4616Examples)
{
    std::string response;
    // The RFC 4616 example, checked against its base64 text.
    ASSERT_TRUE(SaslPlainResponse("tim", "tanstaaftanstaaf", response));
    EXPECT_EQ(response, "AHRpbQB0YW5zdGFhZnRhbnN0YWFm");
    // one-letter user and password: exactly NUL, user, NUL, password
    ASSERT_TRUE(SaslPlainResponse("a", "b", response));
    EXPECT_EQ(Unbase64(response), std::string("\0a\0b", 4));
}

TEST(SaslLogin, UserThenPasswordLines)
{
    std::string user, password;
    ASSERT_TRUE(SaslLoginResponses("tim", "tanstaaftanstaaf", user, password));
    EXPECT_EQ(user, "dGlt");
    EXPECT_EQ(password, "dGFgk8VlBCX5JW6ceCQkCe==");
    // An empty password gives an empty line rather than base64 of some filler.
    ASSERT_TRUE(SaslLoginResponses("tim", "", user, password));
    EXPECT_EQ(password, "");
}

TEST(SaslCramMd5, Rfc2195Example)
{
    std::string response;
    ASSERT_TRUE(SaslCramMd5Response("tim", "tanstaaftanstaaf",
                                    "PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+", response));
    // After decoding, the response is the user, a space and the HMAC-MD5 of the challenge in
    // lower-case hex.
    EXPECT_EQ(response, "dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw");
    EXPECT_EQ(Unbase64(response), "tim b913a602c7eda7a495b4e6e7334d3890");
}

TEST(SaslCramMd5, ChallengeEndsAtItsFirstNul)
{
    std::string whole, cut;
    // The two challenges differ only after the NUL; equal responses show the challenge is cut at
    // its first NUL before it is hashed.
    ASSERT_TRUE(SaslCramMd5Response("tim", "secret", Base64("<1.2@host>"), whole));
    ASSERT_TRUE(SaslCramMd5Response("tim", "secret", Base64(std::string("<1.2@host>\0trailing", 19)), cut));
    EXPECT_EQ(cut, whole);
}

TEST(Apop, Rfc1939Example)
{
    // The RFC 1939 example: MD5 of the greeting's timestamp followed by the password, in hex.
    EXPECT_EQ(ApopDigest("<1896.697170952@dbc.mtview.ca.us>", "tanstaaf"), "c4c9334bac560ecc979e58001b3e22fb");
}

TEST(NtlmNegotiate, SplitsTheUserAtTheFirstAt)
{
    std::string base64;
    // The name is split at its first '@' only, so "alice" goes in the first name buffer and
    // everything after it, second '@' included, goes in the second.
    ASSERT_TRUE(SaslNtlmNegotiate("alice@school.example@x", base64));
    const std::string message = Unbase64(base64);
    ASSERT_GE(message.size(), Ntlm::kNegotiateHeaderBytes);
    EXPECT_EQ(message.substr(0, 8), std::string("NTLMSSP\0", 8));
    EXPECT_EQ(Get(message, 8, 4), 1u);
    EXPECT_EQ(Get(message, Ntlm::kNegotiateFlagsOffset, 4), 0xB207u);
    // The first name's data starts right after the 32-byte header.
    EXPECT_EQ(Get(message, Ntlm::kNegotiateFirstNameOffset + 4, 4), 32u);
    EXPECT_EQ(Field(message, Ntlm::kNegotiateFirstNameOffset), "alice");
    EXPECT_EQ(Field(message, Ntlm::kNegotiateSecondNameOffset), "school.example@x");
    // 53 bytes: the 32-byte header, then "alice" and "school.example@x" as one byte per character,
    // with no padding between them.
    EXPECT_EQ(message.size(), 32u + 5 + 16);

    ASSERT_TRUE(SaslNtlmNegotiate("bob", base64));
    const std::string plain = Unbase64(base64);
    EXPECT_EQ(Field(plain, Ntlm::kNegotiateFirstNameOffset), "bob");
    EXPECT_EQ(Field(plain, Ntlm::kNegotiateSecondNameOffset), "");
    // 35 bytes: the header plus "bob", and the second name buffer is empty.
    EXPECT_EQ(plain.size(), 35u);
}

// MS-NLMP 4.2.2: user "User", domain "Domain", password "Password", server challenge
// 0123456789abcdef, flags 0xe2028233; the LMv1 and NTLMv1 responses are given there.
TEST(NtlmResponse, MsNlmpVersion1Vectors)
{
    std::string base64;
    // The client sends this back in the same base64 form in which the challenge arrived.
    ASSERT_TRUE(SaslNtlmResponse("User", "Password", Base64(ChallengeMessage("Domain", 0xe2028233, kNonce)), base64));
    const Authenticate parts = TakeApart(base64);
    EXPECT_EQ(Hex(parts.lm), "98def7b87f88aa5dafe2df779688a172def11c7d5ccdef13");
    EXPECT_EQ(Hex(parts.nt), "67c43011f30298a2ad35ece64f16331c44bdbed927841f94");
    EXPECT_EQ(parts.domain, Utf16("Domain"));
    EXPECT_EQ(parts.user, Utf16("User"));
    // The workstation field carries the user name too.
    EXPECT_EQ(parts.workstation, Utf16("User"));
    EXPECT_EQ(parts.sessionKey, "");
    // key exchange, sealing, signing, 128 and 56 bits, version: offered, not implemented
    EXPECT_EQ(parts.flags, 0x00008201u);
}

TEST(NtlmResponse, DomainFromTheUserNameWinsOverTheTargetName)
{
    std::string base64;
    // The target name says "OTHER", but the domain after the '@' is the one sent.
    ASSERT_TRUE(SaslNtlmResponse("User@Domain", "Password", Base64(ChallengeMessage("OTHER", 0x8201, kNonce)),
                                 base64));
    const Authenticate parts = TakeApart(base64);
    EXPECT_EQ(parts.domain, Utf16("Domain"));
    EXPECT_EQ(parts.user, Utf16("User"));
    EXPECT_EQ(parts.workstation, Utf16("User"));
    // The NT response is the 4.2.2 one, since it depends only on the password and the challenge,
    // not on the names.
    EXPECT_EQ(Hex(parts.nt), "67c43011f30298a2ad35ece64f16331c44bdbed927841f94");
}

TEST(NtlmResponse, LongNamesAreCutTo160Characters)
{
    const std::string longName(200, 'u');
    std::string base64;
    // The user has 200 characters and the domain 170; each is cut to 160 characters, which is 320
    // bytes in UTF-16.
    ASSERT_TRUE(SaslNtlmResponse(longName + "@" + std::string(170, 'd'), "pw",
                                 Base64(ChallengeMessage("", 0, kNonce)), base64));
    const Authenticate parts = TakeApart(base64);
    EXPECT_EQ(parts.user, Utf16(std::string(160, 'u')));
    EXPECT_EQ(parts.workstation, Utf16(std::string(160, 'u')));
    EXPECT_EQ(parts.domain, Utf16(std::string(160, 'd')));
}

TEST(NtlmResponse, PasswordsAreUpperCasedForLmAndCutAt14)
{
    // LM and NT responses are 24 bytes each.
    unsigned char lower[24], upper[24], longer[24], nt1[24], nt2[24];
    const unsigned char* nonce = reinterpret_cast<const unsigned char*>(kNonce.data());
    Ntlm::LmResponse("password", nonce, lower);
    Ntlm::LmResponse("PASSWORD", nonce, upper);
    EXPECT_EQ(HexDigits(lower, 24), HexDigits(upper, 24));
    // Upper-casing and cutting at 14 characters turns "abcdefghijklmnXYZ" into "ABCDEFGHIJKLMN",
    // so both calls must give the same response.
    Ntlm::LmResponse("abcdefghijklmnXYZ", nonce, longer);
    Ntlm::LmResponse("ABCDEFGHIJKLMN", nonce, upper);
    EXPECT_EQ(HexDigits(longer, 24), HexDigits(upper, 24));
    // the NT response keeps case
    Ntlm::NtResponse("password", nonce, nt1);
    Ntlm::NtResponse("PASSWORD", nonce, nt2);
    EXPECT_NE(HexDigits(nt1, 24), HexDigits(nt2, 24));
}

TEST(NtlmResponse, ShortChallengeWithoutTargetName)
{
    // the 32-byte form: no target name, no context, no target information
    std::string message = ChallengeMessage("", 0x201, kNonce).substr(0, 32);
    // The target name buffer's offset is cleared, since a zero-length name has no data to point
    // at.
    Put(message, 16, 0, 4);
    std::string base64;
    ASSERT_TRUE(SaslNtlmResponse("User", "Password", Base64(message), base64));
    const Authenticate parts = TakeApart(base64);
    EXPECT_EQ(parts.domain, "");
    EXPECT_EQ(Hex(parts.nt), "67c43011f30298a2ad35ece64f16331c44bdbed927841f94");
}

TEST(NtlmResponse, TargetNameInsideTheHeaderIsNotUsed)
{
    // a name said to start at offset 32 overlaps the full form's header
    std::string message = ChallengeMessage("Domain", 0x201, kNonce);
    // With length 12 ("Domain" in UTF-16) and offset 32, the name would cover bytes 32 to 43,
    // inside the zeroed header; it is ignored and the response is still made, not refused.
    Put(message, 16, 32, 4);
    std::string base64;
    ASSERT_TRUE(SaslNtlmResponse("User", "Password", Base64(message), base64));
    EXPECT_EQ(TakeApart(base64).domain, "");
}

TEST(NtlmResponse, MalformedChallengesAreRefused)
{
    // 60 bytes: the 48-byte header plus the 12-byte target name.
    const std::string good = ChallengeMessage("Domain", 0x201, kNonce);
    struct Case {
        const char* what;
        std::string message;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", ""});
    // One byte short of the 32-byte form.
    cases.push_back({"31 bytes", good.substr(0, 31)});
    std::string signature = good;
    signature[4] = 'X';
    cases.push_back({"wrong signature", signature});
    std::string type3 = good;
    Put(type3, 8, 3, 4);
    cases.push_back({"type 3", type3});
    std::string type1 = good;
    Put(type1, 8, 1, 4);
    cases.push_back({"type 1", type1});
    std::string pastEnd = good;
    // The length becomes 60 - 48 + 2 = 14, one UTF-16 unit past the 12 name bytes that are there.
    Put(pastEnd, 12, static_cast<std::uint32_t>(good.size() - 48 + 2), 2);
    cases.push_back({"target name one unit past the end", pastEnd});
    std::string wrapping = good;
    // 0xfffffff8 plus the length 12 comes to 4 in 32-bit arithmetic, so a bounds check done by
    // adding the two would wrongly pass.
    Put(wrapping, 16, 0xfffffff8u, 4);
    cases.push_back({"offset that wraps around", wrapping});
    std::string beyond = good;
    Put(beyond, 16, 5000, 4);
    cases.push_back({"offset beyond the message", beyond});

    for (const Case& c : cases) {
        // The sentinel shows that a refused challenge leaves the output string untouched.
        std::string response = "unchanged";
        EXPECT_FALSE(SaslNtlmResponse("User", "Password", Base64(c.message), response)) << c.what;
        EXPECT_EQ(response, "unchanged") << c.what;
    }
    // text that is not base64 at all decodes to nothing
    std::string response;
    EXPECT_FALSE(SaslNtlmResponse("User", "Password", "!!!! ????", response));
    // and the good one passes
    EXPECT_TRUE(SaslNtlmResponse("User", "Password", Base64(good), response));
}

} // namespace
