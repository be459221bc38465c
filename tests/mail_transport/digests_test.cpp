// MD5, MD4, HMAC-MD5 and DES against their published vectors.
#include "mail/transport/digests.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Bytes(const std::string& hex)
{
    std::string bytes;
    // Each pair of hex digits becomes one byte, for example "0b" becomes 0x0b. An odd trailing
    // digit is dropped because the loop needs i + 1 < size.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

std::string Md5Hex(const std::string& text)
{
    unsigned char digest[kDigestBytes];
    // A one-shot digest, hex-encoded so it can be compared with the vector strings; Md4Hex below
    // does the same for MD4.
    Md5Digest(text.data(), text.size(), digest);
    return HexDigits(digest, sizeof digest);
}

std::string Md4Hex(const std::string& text)
{
    unsigned char digest[kDigestBytes];
    Md4Digest(text.data(), text.size(), digest);
    return HexDigits(digest, sizeof digest);
}

struct DigestVector {
    const char* text;
    const char* md5;  // RFC 1321, appendix A.5
    const char* md4;  // RFC 1320, appendix A.5
};

const DigestVector kDigestVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e", "31d6cfe0d16ae931b73c59d7e0c089c0"},
    {"a", "0cc175b9c0f1b6a831c399e269772661", "bde52cb31de33e46245e05fbdbd6fb24"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72", "a448017aaf21d8525fc10ae87aa6729d"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0", "d9130a8164549fe818874806e1c7014b"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b", "d79e1c308aa5bbcdeea8ed63df412da9"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f",
     "043f8582f241db351ce627e153e7f0e4"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a", "e33b4ddc9c38f2199c3e7b164fcc0536"},
};

TEST(Digests, PublishedVectors)
{
    // Each text is checked against both of its columns, so one table covers both algorithms.
    for (const DigestVector& v : kDigestVectors) {
        EXPECT_EQ(Md5Hex(v.text), v.md5) << '"' << v.text << '"';
        EXPECT_EQ(Md4Hex(v.text), v.md4) << '"' << v.text << '"';
    }
}

// Pieces that straddle the 64-byte blocks and the padding boundary give the same digest
// as one call, and a digest object starts over after Final.
TEST(Digests, PiecewiseUpdatesMatchOneCall)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += static_cast<char>('A' + i % 57);
    // 55 is the longest input whose padding fits in one block (55 + 1 + 8 = 64), and 56 needs a
    // second block. 63, 64 and 65 straddle one block edge, 119 and 120 repeat the padding edge one
    // block later, and 300 spans several blocks.
    for (std::size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 300u}) {
        const std::string whole = text.substr(0, length);
        // Pieces of 1 and 7 bytes cross block edges at odd offsets, while 63 and 64 fall just
        // short of a block edge or exactly on it.
        for (std::size_t piece : {1u, 7u, 63u, 64u}) {
            Md5 md5;
            Md4 md4;
            for (std::size_t at = 0; at < length; at += piece) {
                md5.Update(whole.data() + at, std::min(piece, length - at));
                md4.Update(whole.data() + at, std::min(piece, length - at));
            }
            unsigned char d5[kDigestBytes], d4[kDigestBytes];
            md5.Final(d5);
            md4.Final(d4);
            EXPECT_EQ(HexDigits(d5, sizeof d5), Md5Hex(whole)) << length << " in pieces of " << piece;
            EXPECT_EQ(HexDigits(d4, sizeof d4), Md4Hex(whole)) << length << " in pieces of " << piece;
            md5.Update("abc", 3);
            md5.Final(d5);
            // The expected hex is the "abc" row of the table, so the reused object must give
            // exactly what a fresh one would.
            EXPECT_EQ(HexDigits(d5, sizeof d5), "900150983cd24fb0d6963f7d28e17f72");
        }
    }
}

// RFC 2202, section 2: all seven HMAC-MD5 cases, the 80-byte keys included.
TEST(HmacMd5, Rfc2202Vectors)
{
    struct Case {
        std::string key, data;
        const char* digest;
    };
    std::string counting;
    // counting holds the bytes 0x01 to 0x19, the 25-byte key of the fourth case.
    for (int i = 1; i <= 25; ++i)
        counting += static_cast<char>(i);
    // The fifth case expects the full 128-bit output, not the truncated form its data names; the
    // two 80-byte keys are longer than MD5's 64-byte block.
    const Case cases[] = {
        {std::string(16, '\x0b'), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
        {"Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738"},
        {std::string(16, '\xaa'), std::string(50, '\xdd'), "56be34521d144c88dbb8c733f0e8b3f6"},
        {counting, std::string(50, '\xcd'), "697eaf0aca3a3aea3a75164746ffaa79"},
        {std::string(16, '\x0c'), "Test With Truncation", "56461ef2342edc00f9bab995690efd4c"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "6f630fad67cda0ee1fb1f562db3aa53e"},
    };
    for (const Case& c : cases) {
        unsigned char digest[kDigestBytes];
        HmacMd5(c.key.data(), c.key.size(), c.data.data(), c.data.size(), digest);
        EXPECT_EQ(HexDigits(digest, sizeof digest), c.digest) << c.data;
    }
}

TEST(Des, PublishedBlocks)
{
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {
        // the worked example of the standard's usual walk-through
        {"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
        // MS-NLMP 4.2.2.1.1: the first half of the LM hash of "Password", "PASSWOR" as the key
        {"5020546a34ba3ca4", "4b47532140232425", "e52cac67419a9a22"},
    };
    for (const Case& c : cases) {
        // Decodes the hex into a raw 8-byte key and an 8-byte plaintext block.
        const std::string key = Bytes(c.key), plain = Bytes(c.plain);
        unsigned char cipher[8];
        DesEncryptBlock(reinterpret_cast<const unsigned char*>(key.data()),
                        reinterpret_cast<const unsigned char*>(plain.data()), cipher);
        EXPECT_EQ(HexDigits(cipher, 8), c.cipher) << c.key;
    }
}

// Key bytes differing only in their lowest (parity) bit give the same cipher.
TEST(Des, ParityBitsAreIgnored)
{
    const std::string plain = Bytes("0123456789abcdef");
    // The same key as the first published case. XOR with 1 flips only bit 0 of each byte, for
    // example 0x13 becomes 0x12.
    const unsigned char key[8] = {0x13, 0x34, 0x57, 0x79, 0x9b, 0xbc, 0xdf, 0xf1};
    unsigned char flipped[8];
    for (int i = 0; i < 8; ++i)
        flipped[i] = static_cast<unsigned char>(key[i] ^ 1);
    unsigned char a[8], b[8];
    DesEncryptBlock(key, reinterpret_cast<const unsigned char*>(plain.data()), a);
    DesEncryptBlock(flipped, reinterpret_cast<const unsigned char*>(plain.data()), b);
    EXPECT_EQ(HexDigits(a, 8), HexDigits(b, 8));
}

TEST(Des, KeyFrom56BitsSpreadsSevenBitsPerByte)
{
    // 56 bits, all ones. Each output byte takes 7 of them in its high bits and leaves bit 0 clear,
    // so every byte comes out as 0xfe.
    const std::string bits = Bytes("ffffffffffffff");
    unsigned char key[8];
    DesKeyFrom56Bits(reinterpret_cast<const unsigned char*>(bits.data()), key);
    EXPECT_EQ(HexDigits(key, 8), "fefefefefefefefe");
    // "PASSWOR": the first half of an LM password
    DesKeyFrom56Bits(reinterpret_cast<const unsigned char*>("PASSWOR"), key);
    // The result equals the key of the second DES case, which ties the bit spreading to that
    // published block.
    EXPECT_EQ(HexDigits(key, 8), "5020546a34ba3ca4");
}

} // namespace
