// The digests and the cipher under the authentication mechanisms, written out here so the
// mechanisms need no outside cryptographic library: MD5 (RFC 1321), MD4 (RFC 1320),
// HMAC-MD5 (RFC 2104) and the DES block cipher (FIPS 46).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

const std::size_t kDigestBytes = 16;

// The two digests share their framing (64-byte blocks, length in bits little-endian at the
// end); only the compression function differs.
class MessageDigest4x32 {
public:
    MessageDigest4x32(const MessageDigest4x32&) = delete;
    MessageDigest4x32& operator=(const MessageDigest4x32&) = delete;

    void Update(const void* data, std::size_t length);
    // Pads, writes the 16-byte digest and starts over.
    void Final(unsigned char digest[kDigestBytes]);

protected:
    MessageDigest4x32() { Reset(); }
    virtual ~MessageDigest4x32() {}
    virtual void Compress(const std::uint32_t block[16]) = 0;

    std::uint32_t state_[4];

private:
    void Reset();
    void CompressBuffered();

    unsigned char buffer_[64];
    std::uint64_t length_;  // bytes so far
};

class Md5 : public MessageDigest4x32 {
protected:
    void Compress(const std::uint32_t block[16]) override;
};

class Md4 : public MessageDigest4x32 {
protected:
    void Compress(const std::uint32_t block[16]) override;
};

void Md5Digest(const void* data, std::size_t length, unsigned char digest[kDigestBytes]);
void Md4Digest(const void* data, std::size_t length, unsigned char digest[kDigestBytes]);

// RFC 2104 over MD5; a key longer than the 64-byte block is replaced by its MD5.
void HmacMd5(const void* key, std::size_t keyLength, const void* text, std::size_t textLength,
             unsigned char digest[kDigestBytes]);

// Lower-case hexadecimal digits, two per byte.
std::string HexDigits(const unsigned char* bytes, std::size_t length);

// DES (FIPS 46) encryption of one 8-byte block; the lowest bit of each key byte is parity
// and is ignored.
void DesEncryptBlock(const unsigned char key[8], const unsigned char plain[8], unsigned char cipher[8]);
// Spreads 56 key bits over eight bytes, seven bits per byte in the high bits; the parity
// bits are left 0.
void DesKeyFrom56Bits(const unsigned char bits[7], unsigned char key[8]);
