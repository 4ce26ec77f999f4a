#pragma once
// Finding every pair of 64-bit hashes that differ in at most a few bits, without
// comparing all pairs: multi-index hashing. The hash is cut into m blocks; when two
// hashes differ in at most T bits, one of their blocks differs in at most T / m of
// them (pigeonhole). m is chosen so that this is at most 2, and two blocks at most 2
// bits apart meet halfway: each hash is filed under its block's key and under the key
// with any one bit flipped, and two hashes filed under one key are candidates. The
// candidates are checked on their whole 64 bits. Filing takes time linear in the
// number of hashes; keys of about log2(n) bits keep the candidates few. Portable;
// touches nothing but its arguments. Fewer than 2^32 / 32 hashes.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Calls found(i, j), i < j, for every pair of hashes at most maxDistance bits apart;
// a pair may be reported more than once.
void forEachClosePair(const std::vector<std::uint64_t>& hashes, int maxDistance,
                      const std::function<void(std::uint32_t, std::uint32_t)>& found);

// Calls found(i, p) for every hash i and probe p at most maxDistance bits apart; the
// probes are looked up among the hashes, never compared with one another. A pair may
// be reported more than once.
void forEachCloseProbe(const std::vector<std::uint64_t>& hashes, const std::vector<std::uint64_t>& probes,
                       int maxDistance, const std::function<void(std::uint32_t, std::uint32_t)>& found);

// Every such pair once, ascending.
std::vector<std::pair<std::uint32_t, std::uint32_t>> closePairs(const std::vector<std::uint64_t>& hashes,
                                                                 int maxDistance);

// The connected sets of close hashes: for each hash the smallest index of its set.
// variants, when given, holds for every hash the same number k of other hashes of the
// same thing (a picture turned), hash i's at [i * k, i * k + k): hashes i and j are then
// also close when one of them is at most maxDistance bits from a variant of the other.
std::vector<std::uint32_t> closeComponents(const std::vector<std::uint64_t>& hashes, int maxDistance,
                                           const std::vector<std::uint64_t>& variants = {});
