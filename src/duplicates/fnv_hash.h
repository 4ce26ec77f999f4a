#pragma once
// 64-bit FNV-1a, the content hash of the duplicate analysis. Each byte enters
// zero-extended (0..255), never sign-extended.
#include <cstddef>
#include <cstdint>

constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

// Continues a hash state over n more bytes.
inline std::uint64_t fnv1aUpdate(std::uint64_t hash, const unsigned char* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        hash ^= bytes[i];
        hash *= kFnvPrime;
    }
    return hash;
}

// Continues N independent hash states over n bytes of each of N buffers in one
// loop. One stream's steps wait on each other's multiply; N streams side by
// side keep the multiplier busy, so N files hash in about the time of one.
template <int N>
inline void fnv1aUpdateInterleaved(std::uint64_t* hashes, const unsigned char* const* bytes, std::size_t n) {
    std::uint64_t h[N];
    const unsigned char* p[N];
    for (int k = 0; k < N; ++k) {
        h[k] = hashes[k];
        p[k] = bytes[k];
    }
    for (std::size_t i = 0; i < n; ++i) {
        for (int k = 0; k < N; ++k) {
            h[k] ^= p[k][i];
            h[k] *= kFnvPrime;
        }
    }
    for (int k = 0; k < N; ++k) hashes[k] = h[k];
}
