/*
 * Implements MD5 and MD4 on one shared framing class, HMAC-MD5 on top of MD5, a hexadecimal
 * encoder and single-block DES encryption. MessageDigest4x32 gathers input into 64-byte blocks,
 * turns each full block into sixteen little-endian words and hands them to the subclass's
 * Compress, which runs RunSteps over the shared four-word state. Final feeds its padding and bit
 * length back through Update, so the last one or two blocks take the same path as the data. It
 * then writes the state out and resets, so the object can start a new message. HmacMd5 runs MD5
 * twice, with the key block masked by two different pads; the DES functions are separate from the
 * digests and keep no state between calls.
 */
#include "mail/transport/digests.h"

#include <cstring>

namespace {

// Only valid for bits 1 to 31, because bits 0 would shift the value right by 32, which is
// undefined for a 32-bit type; every shift table in this file holds values from 3 to 23.
std::uint32_t RotateLeft(std::uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}

// Byte 0 is the least significant, so the bytes 01 02 03 04 load as 0x04030201; both digests read
// their message words in this order.
std::uint32_t LoadLittleEndian32(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The inverse of LoadLittleEndian32: the low byte is written first, which is how the digest
// registers are output.
void StoreLittleEndian32(std::uint32_t value, unsigned char* bytes)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The step loop MD5 and MD4 share: each step's value, step(i, a, b, c, d), becomes the new b
// while the other registers move along one; the registers are then added to the state.
template <class Step>
void RunSteps(std::uint32_t state[4], int steps, Step step)
{
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < steps; ++i) {
        // The step value is computed from the registers as they stood before this step; the
        // rotation below then renames them.
        const std::uint32_t next = step(i, a, b, c, d);
        // After step 0, a holds the old d, d the old c, c the old b, and b the new value. The next
        // step therefore works on the registers in the order d, a, b, c of the original names, as
        // the RFCs write their steps.
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // The registers are added to the block's input state rather than replacing it; the unsigned
    // additions wrap modulo 2^32.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

// ---- MD5 and MD4 framing

void MessageDigest4x32::Reset()
{
    // These are the standard initial registers that MD5 and MD4 share. Reset runs from the
    // constructor and again at the end of Final.
    state_[0] = 0x67452301;
    state_[1] = 0xefcdab89;
    state_[2] = 0x98badcfe;
    state_[3] = 0x10325476;
    length_ = 0;
}

// This is only called when buffer_ holds exactly 64 bytes.
void MessageDigest4x32::CompressBuffered()
{
    std::uint32_t block[16];
    for (int i = 0; i < 16; ++i)
        block[i] = LoadLittleEndian32(buffer_ + 4 * i);
    Compress(block);
}

void MessageDigest4x32::Update(const void* data, std::size_t length)
{
    const unsigned char* in = static_cast<const unsigned char*>(data);
    while (length != 0) {
        // length_ counts every byte fed in so far, so its remainder modulo 64 is how much of
        // buffer_ is already filled.
        const std::size_t used = static_cast<std::size_t>(length_ % 64);
        // take fills the buffer at most to the end of the block. With 10 bytes buffered and 100
        // arriving, 54 are copied and the block is compressed; the next pass starts with used 0
        // and copies the remaining 46. An empty input does nothing.
        const std::size_t take = length < 64 - used ? length : 64 - used;
        std::memcpy(buffer_ + used, in, take);
        length_ += take;
        in += take;
        length -= take;
        // Full blocks are also copied through buffer_ before they are compressed, so the input
        // itself needs no alignment.
        if (used + take == 64)
            CompressBuffered();
    }
}

void MessageDigest4x32::Final(unsigned char digest[kDigestBytes])
{
    // The bit count is taken before padding, because the padding calls to Update below also
    // advance length_.
    const std::uint64_t bits = length_ * 8;
    // This is one 0x80 byte followed by zeros. No call ever takes more than 64 bytes of it, since
    // the largest pad is 120 - 56.
    static const unsigned char kPadding[64] = {0x80};
    const std::size_t used = static_cast<std::size_t>(length_ % 64);
    // The padding brings the message to 56 modulo 64, so that the 8-byte length ends a block. With
    // 20 bytes used, 36 bytes are padded; with 60 used, 60 are padded, reaching 56 in the next
    // block. With 56 used, a whole 64-byte block is added, and at least one pad byte always goes
    // in.
    Update(kPadding, used < 56 ? 56 - used : 120 - used);
    unsigned char tail[8];
    // The bit count is appended low byte first. After this Update, length_ is a multiple of 64 and
    // the last block has been compressed.
    for (int i = 0; i < 8; ++i)
        tail[i] = static_cast<unsigned char>(bits >> (8 * i));
    Update(tail, 8);
    for (int i = 0; i < 4; ++i)
        StoreLittleEndian32(state_[i], digest + 4 * i);
    // The object starts again from the initial registers with length 0, ready for a new message.
    Reset();
}

// ---- MD5 (RFC 1321, section 3.4)

void Md5::Compress(const std::uint32_t x[16])
{
    static const std::uint32_t kSine[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    // There is one row of left rotations per round, and the column is chosen by the step number
    // modulo 4.
    static const int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

    RunSteps(state_, 64, [x](int i, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        const int round = i / 16;
        std::uint32_t f;
        int k;
        // Round r covers steps 16r to 16r+15, and each round has its own mixing function and its
        // own order for reading the message words.
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            k = i;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            // Step 16 reads word 1 and step 17 reads word 6, since (5*17+1) mod 16 = 6.
            k = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            // Step 32 reads word 5, since (3*32+5) mod 16 = 5.
            k = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            // Step 48 reads word 0 and step 49 reads word 7.
            k = (7 * i) % 16;
            break;
        }
        // Unlike MD4, the step value adds b to the rotated sum.
        return b + RotateLeft(a + f + kSine[i] + x[k], kShift[round][i % 4]);
    });
}

// ---- MD4 (RFC 1320, section 3.4)

void Md4::Compress(const std::uint32_t x[16])
{
    static const int kShift[3][4] = {{3, 7, 11, 19}, {3, 5, 9, 13}, {3, 9, 11, 15}};
    static const int kRound3Order[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    // One constant is added per round, and round 1 adds nothing.
    static const std::uint32_t kAdd[3] = {0, 0x5a827999, 0x6ed9eba1};

    // There are 48 steps in three rounds, with no b added after the rotation.
    RunSteps(state_, 48, [x](int i, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        const int round = i / 16;
        std::uint32_t f;
        int k;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            k = i;
            break;
        case 1:
            // This is the bitwise majority of b, c and d: each result bit is set where at least
            // two of the three are set.
            f = (b & c) | (b & d) | (c & d);
            // Round 2 reads the words column by column: step 16 reads word 0, step 17 word 4 and
            // step 20 word 1.
            k = (i % 4) * 4 + (i % 16) / 4;
            break;
        default:
            f = b ^ c ^ d;
            k = kRound3Order[i % 16];
            break;
        }
        return RotateLeft(a + f + x[k] + kAdd[round], kShift[round][i % 4]);
    });
}

// Each call uses a fresh digest object on the stack, so concurrent callers share no state.
void Md5Digest(const void* data, std::size_t length, unsigned char digest[kDigestBytes])
{
    Md5 md5;
    md5.Update(data, length);
    md5.Final(digest);
}

void Md4Digest(const void* data, std::size_t length, unsigned char digest[kDigestBytes])
{
    Md4 md4;
    md4.Update(data, length);
    md4.Final(digest);
}

// ---- HMAC-MD5 (RFC 2104)

namespace {

// MD5 of the key block XORed with `pad`, followed by the data: H(K XOR pad, data).
void Md5WithPaddedKey(const unsigned char block[64], unsigned char pad, const void* data, std::size_t length,
                      unsigned char digest[kDigestBytes])
{
    // The pad is applied to a copy, so the caller's block stays unmasked for the second call.
    unsigned char padded[64];
    for (int i = 0; i < 64; ++i)
        padded[i] = static_cast<unsigned char>(block[i] ^ pad);
    Md5 md5;
    md5.Update(padded, sizeof padded);
    md5.Update(data, length);
    md5.Final(digest);
}

} // namespace

void HmacMd5(const void* key, std::size_t keyLength, const void* text, std::size_t textLength,
             unsigned char digest[kDigestBytes])
{
    // The block starts zero-filled, so a key shorter than 64 bytes is padded on the right with
    // zeros. A longer key becomes its 16-byte MD5 followed by 48 zeros, and a key of exactly 64
    // bytes is copied unchanged.
    unsigned char block[64] = {};
    if (keyLength > sizeof block)
        Md5Digest(key, keyLength, block);
    else if (keyLength != 0)
        std::memcpy(block, key, keyLength);

    unsigned char innerDigest[kDigestBytes];
    // The inner hash covers the text; the outer hash covers only the 16-byte inner digest, with
    // the other pad.
    Md5WithPaddedKey(block, 0x36, text, textLength, innerDigest);
    Md5WithPaddedKey(block, 0x5c, innerDigest, sizeof innerDigest, digest);
}

std::string HexDigits(const unsigned char* bytes, std::size_t length)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * length);
    for (std::size_t i = 0; i < length; ++i) {
        // The high nibble comes first, so 0xa5 becomes "a5". A length of 0 gives an empty string.
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0f];
    }
    return text;
}

// ---- DES (FIPS 46). Tables number bits from 1, the most significant bit of the input.

namespace {

const unsigned char kInitialPermutation[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4, 62, 54, 46, 38, 30, 22, 14, 6,
    64, 56, 48, 40, 32, 24, 16, 8, 57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
const unsigned char kFinalPermutation[64] = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31, 38, 6, 46, 14, 54, 22, 62, 30,
    37, 5, 45, 13, 53, 21, 61, 29, 36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};
const unsigned char kExpansion[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                                      12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                                      22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
const unsigned char kRoundPermutation[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                             2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
const unsigned char kKeyChoice1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                                       10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                                       63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                                       14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
const unsigned char kKeyChoice2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                                       26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                                       51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
const unsigned char kKeyShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
const unsigned char kSBoxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,  0, 15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5,  3,  8,  4,  1,  14, 8,  13, 6, 2, 11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2,  4,  9,  1,  7,  5,  11, 3,  14, 10, 0, 6,  13},
    {15, 1,  8,  14, 6,  11, 3, 4,  9,  7,  2,  13, 12, 0,  5, 10, 3, 13, 4,  7, 15, 2,
     8,  14, 12, 0,  1,  10, 6, 9,  11, 5,  0,  14, 7,  11, 10, 4, 13, 1, 5,  8, 12, 6,
     9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4,  2,  11, 6,  7,  12, 0, 5,  14, 9},
    {10, 0,  9,  14, 6,  3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,  13, 7,  0,  9,  3, 4,
     6,  10, 2,  8,  5,  14, 12, 11, 15, 1,  13, 6,  4,  9,  8,  15, 3,  0,  11, 1,  2, 12,
     5,  10, 14, 7,  1,  10, 13, 0,  6,  9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3,  0, 6,  9,  10, 1,  2,  8,  5,  11, 12, 4,  15, 13, 8,  11, 5,  6, 15,
     0,  3,  4,  7,  2, 12, 1,  10, 14, 9,  10, 6,  9,  0,  12, 11, 7,  13, 15, 1,  3, 14,
     5,  2,  8,  4,  3, 15, 0,  6,  10, 1,  13, 8,  9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6, 8,  5,  3,  15, 13, 0,  14, 9,  14, 11, 2,  12, 4, 7,
     13, 1,  5,  0,  15, 10, 3,  9, 8,  6,  4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0,  14, 11, 8,  12, 7, 1,  14, 2,  13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11, 10, 15, 4,  2,  7, 12,
     9,  5,  6,  1,  13, 14, 0,  11, 3,  8,  9,  14, 15, 5,  2,  8,  12, 3,  7,  0,  4, 10,
     1,  13, 11, 6,  4,  3,  2,  12, 9,  5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0,  8,  13, 3,  12, 9,  7,  5,  10, 6,  1,  13, 0,  11, 7,  4, 9,
     1,  10, 14, 3,  5,  12, 2,  15, 8,  6,  1,  4,  11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
     0,  5,  9,  2,  6,  11, 13, 8,  1,  4,  10, 7,  9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2,  8, 4,  6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,  1, 15, 13, 8,  10, 3,
     7,  4,  12, 5, 6,  11, 0,  14, 9,  2,  7,  11, 4,  1,  9,  12, 14, 2, 0,  6,  10, 13,
     15, 3,  5,  8, 2,  1,  14, 7,  4,  10, 8,  13, 15, 12, 9,  0,  3,  5, 6,  11}};

// Picks `count` bits of the `width`-bit input in the order the table gives.
std::uint64_t Permute(std::uint64_t input, int width, const unsigned char* table, int count)
{
    // Table entries count from 1 at the most significant of the width bits, so entry e reads bit
    // (width - e) from the low end; with width 32, entry 1 is bit 31. Each picked bit is shifted
    // in from the right, so table[0] ends up as the most significant of the count output bits.
    std::uint64_t output = 0;
    for (int i = 0; i < count; ++i)
        output = (output << 1) | ((input >> (width - table[i])) & 1);
    return output;
}

std::uint32_t RoundFunction(std::uint32_t right, std::uint64_t subkey)
{
    // The 32-bit half is expanded to 48 bits, with some bits repeated, and then combined with the
    // 48-bit subkey.
    const std::uint64_t mixed = Permute(right, 32, kExpansion, 48) ^ subkey;
    std::uint32_t substituted = 0;
    for (int box = 0; box < 8; ++box) {
        // Box 0 takes the top six bits (47 to 42) and box 7 the lowest six.
        const unsigned six = static_cast<unsigned>(mixed >> (42 - 6 * box)) & 0x3f;
        // The outer two of the six bits choose the row and the inner four the column: 0b100101
        // gives row 3, column 2, which is entry 50 of the box.
        const unsigned row = ((six & 0x20) >> 4) | (six & 1);
        const unsigned column = (six >> 1) & 0x0f;
        // Each box yields 4 bits, so the eight boxes fill 32 bits with box 0 in the highest
        // nibble.
        substituted = (substituted << 4) | kSBoxes[box][row * 16 + column];
    }
    return static_cast<std::uint32_t>(Permute(substituted, 32, kRoundPermutation, 32));
}

std::uint64_t LoadBigEndian64(const unsigned char* bytes)
{
    // The load is big-endian: byte 0 becomes bits 63 to 56, matching the tables' numbering, where
    // bit 1 is the most significant.
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

} // namespace

void DesEncryptBlock(const unsigned char key[8], const unsigned char plain[8], unsigned char cipher[8])
{
    // The key permutation leaves out the lowest bit of every key byte, so the parity bits never
    // reach the key schedule. The 56 bits that remain split into two 28-bit halves.
    const std::uint64_t chosen = Permute(LoadBigEndian64(key), 64, kKeyChoice1, 56);
    std::uint32_t c = static_cast<std::uint32_t>(chosen >> 28) & 0x0fffffff;
    std::uint32_t d = static_cast<std::uint32_t>(chosen) & 0x0fffffff;

    const std::uint64_t permuted = Permute(LoadBigEndian64(plain), 64, kInitialPermutation, 64);
    std::uint32_t left = static_cast<std::uint32_t>(permuted >> 32);
    std::uint32_t right = static_cast<std::uint32_t>(permuted);
    for (int round = 0; round < 16; ++round) {
        // Each half rotates left within 28 bits, once or twice per round. The shifts in kKeyShifts
        // add up to 28, so the halves return to their start after round 16.
        for (int s = 0; s < kKeyShifts[round]; ++s) {
            c = ((c << 1) | (c >> 27)) & 0x0fffffff;
            d = ((d << 1) | (d >> 27)) & 0x0fffffff;
        }
        // 48 of the 56 bits become this round's subkey. The whole schedule is derived again on
        // every call, since nothing is cached.
        const std::uint64_t subkey = Permute(static_cast<std::uint64_t>(c) << 28 | d, 56, kKeyChoice2, 48);
        // This is one Feistel round: the new right half is the old left half combined with the
        // round function of the old right half.
        const std::uint32_t next = left ^ RoundFunction(right, subkey);
        left = right;
        right = next;
    }
    // the halves swap once more before the final permutation
    const std::uint64_t output =
        Permute(static_cast<std::uint64_t>(right) << 32 | left, 64, kFinalPermutation, 64);
    // The result is stored big-endian, with bits 63 to 56 going into cipher[0].
    for (int i = 0; i < 8; ++i)
        cipher[i] = static_cast<unsigned char>(output >> (56 - 8 * i));
}

void DesKeyFrom56Bits(const unsigned char bits[7], unsigned char key[8])
{
    // Key bit n of the 56, counting 0 as the top bit of bits[0], ends up in key byte n/7 at bit 7
    // - n%7. For example, key[1] gets the last bit of bits[0] followed by the top six bits of
    // bits[1].
    key[0] = bits[0];
    for (int i = 1; i < 7; ++i)
        key[i] = static_cast<unsigned char>((bits[i - 1] << (8 - i)) | (bits[i] >> i));
    key[7] = static_cast<unsigned char>(bits[6] << 1);
    // the parity bits stay clear
    for (int i = 0; i < 8; ++i)
        key[i] &= 0xfe;
}
