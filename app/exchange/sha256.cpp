/*
 * Computes SHA-256 in steps. Sha256Init loads the starting state, and Sha256Update buffers input
 * in 64-byte blocks, compressing each full block into the state. Sha256Final pads the last block
 * with the message length in bits and writes the 32-byte digest big-endian. The calls must come in
 * the order Init, any number of Updates, then one Final, since Final changes the buffered block
 * and the state. Sha256Digest runs all three over one buffer.
 */
#include "app/exchange/sha256.h"

#include <cstring>

namespace {

// One constant is added in each round of Compress, indexed by the round number.
const uint32_t ROUND_CONSTANTS[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

const uint32_t INITIAL_STATE[8] = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

uint32_t RotateRight(uint32_t value, int count)
{
    // Every call passes a count from 2 to 25, so neither shift reaches 32.
    return (value >> count) | (value << (32 - count));
}

void Compress(uint32_t state[8], const uint8_t block[SHA256_BLOCK_SIZE])
{
    uint32_t w[64];
    for (int i = 0; i < 16; i++) {
        // Message words are read big-endian: bytes 00 01 02 03 give 0x00010203.
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 |
               uint32_t(block[4 * i + 2]) << 8 | uint32_t(block[4 * i + 3]);
    }
    // Expands the 16 block words to 64, each new word built from four earlier ones.
    for (int i = 16; i < 64; i++) {
        uint32_t s0 = RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
        uint32_t s1 = RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    // All additions wrap modulo 2^32 through uint32_t, as the algorithm requires.
    for (int i = 0; i < 64; i++) {
        uint32_t s1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
        uint32_t choose = (e & f) ^ (~e & g);
        uint32_t t1 = h + s1 + choose + ROUND_CONSTANTS[i] + w[i];
        uint32_t s0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
        uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        uint32_t t2 = s0 + majority;
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // The block's result is added to the incoming state rather than replacing it, so each block
    // chains onto the ones before.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

}  // namespace

void Sha256Init(Sha256* hash)
{
    memcpy(hash->state, INITIAL_STATE, sizeof INITIAL_STATE);
    hash->length = 0;
    hash->fill = 0;
}

void Sha256Update(Sha256* hash, const void* bytes, size_t count)
{
    const uint8_t* input = static_cast<const uint8_t*>(bytes);
    // Counts bytes for the length field that Sha256Final writes.
    hash->length += count;
    while (count > 0) {
        // take is at most the room left in block: with fill 60 and count 10, 4 bytes complete and
        // compress the block and 6 begin the next.
        size_t take = SHA256_BLOCK_SIZE - hash->fill;
        if (take > count)
            take = count;
        memcpy(hash->block + hash->fill, input, take);
        hash->fill += take;
        input += take;
        count -= take;
        if (hash->fill == SHA256_BLOCK_SIZE) {
            Compress(hash->state, hash->block);
            hash->fill = 0;
        }
    }
}

void Sha256Final(Sha256* hash, uint8_t digest[SHA256_DIGEST_SIZE])
{
    uint64_t bits = hash->length * 8;
    // The padding: one bit, zeros up to 56 bytes into a block, then the length in bits.
    hash->block[hash->fill++] = 0x80;
    // If the 0x80 leaves fewer than 8 bytes, the length no longer fits, so this block is
    // zero-filled and compressed and the length goes in a fresh one: a 55-byte message pads into
    // one block, a 56-byte one into two.
    if (hash->fill > SHA256_BLOCK_SIZE - 8) {
        memset(hash->block + hash->fill, 0, SHA256_BLOCK_SIZE - hash->fill);
        Compress(hash->state, hash->block);
        hash->fill = 0;
    }
    memset(hash->block + hash->fill, 0, SHA256_BLOCK_SIZE - 8 - hash->fill);
    // The bit length goes big-endian into the last 8 bytes.
    for (int i = 0; i < 8; i++)
        hash->block[SHA256_BLOCK_SIZE - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
    Compress(hash->state, hash->block);
    // Each of the eight state words is written big-endian.
    for (int i = 0; i < 8; i++) {
        digest[4 * i] = static_cast<uint8_t>(hash->state[i] >> 24);
        digest[4 * i + 1] = static_cast<uint8_t>(hash->state[i] >> 16);
        digest[4 * i + 2] = static_cast<uint8_t>(hash->state[i] >> 8);
        digest[4 * i + 3] = static_cast<uint8_t>(hash->state[i]);
    }
}

void Sha256Digest(const void* bytes, size_t count, uint8_t digest[SHA256_DIGEST_SIZE])
{
    Sha256 hash;
    Sha256Init(&hash);
    Sha256Update(&hash, bytes, count);
    Sha256Final(&hash, digest);
}
