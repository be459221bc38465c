// SHA-256 (FIPS 180-4) over bytes, for the names of the students' web pages.
#pragma once

#include <cstddef>
#include <cstdint>

const size_t SHA256_DIGEST_SIZE = 32;
const size_t SHA256_BLOCK_SIZE = 64;

struct Sha256 {
    uint32_t state[8];
    uint64_t length;                   // bytes hashed so far
    uint8_t block[SHA256_BLOCK_SIZE];  // the part of a block not yet compressed
    size_t fill;
};

void Sha256Init(Sha256* hash);
void Sha256Update(Sha256* hash, const void* bytes, size_t count);
void Sha256Final(Sha256* hash, uint8_t digest[SHA256_DIGEST_SIZE]);

// The digest of one run of bytes.
void Sha256Digest(const void* bytes, size_t count, uint8_t digest[SHA256_DIGEST_SIZE]);
