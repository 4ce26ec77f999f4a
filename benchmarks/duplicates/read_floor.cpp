/*
 * Turns pairs of entry position and byte count into a list of paths, longest first, then replays
 * that list on several threads that draw from one shared index.
 */
#include "read_floor.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "common/file_reader.h"
#include "duplicates/hash_engine.h"

std::vector<FloorRead> floorReads(const std::vector<MediaEntry>& entries,
                                  const std::vector<std::pair<std::uint64_t, std::uint64_t>>& fileReads) {
    std::vector<FloorRead> reads;
    reads.reserve(fileReads.size());
    // Each position indexes entries unchecked, so entries must be the list the positions were
    // counted in.
    for (const auto& [position, bytes] : fileReads) reads.push_back({entries[position].path, bytes});
    // Starting the longest reads first keeps a big file from running on alone at the end.
    std::stable_sort(reads.begin(), reads.end(), [](const FloorRead& a, const FloorRead& b) { return a.bytes > b.bytes; });
    return reads;
}

std::uint64_t readFloor(const std::vector<FloorRead>& reads, unsigned threads) {
    std::atomic<std::size_t> next{0};
    std::atomic<std::uint64_t> total{0};
    auto body = [&] {
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[kHashBlock]);
        std::uint64_t done = 0;
        for (std::size_t i = next.fetch_add(1); i < reads.size(); i = next.fetch_add(1)) {
            FileReader reader(reads[i].path);
            for (std::uint64_t at = 0; at < reads[i].bytes && reader.isOpen();) {
                // The last block is cut to what remains: 100 KiB is asked for as 64, then 36.
                const std::int64_t got = reader.read(
                    at, buffer.get(), static_cast<std::size_t>(std::min<std::uint64_t>(reads[i].bytes - at, kHashBlock)));
                // A file that ends early or fails keeps the bytes already counted.
                if (got <= 0) break;
                at += static_cast<std::uint64_t>(got);
                done += static_cast<std::uint64_t>(got);
            }
        }
        total += done;
    };
    std::vector<std::thread> helpers;
    // The calling thread works too, so 4 threads means 3 helpers, and 0 or 1 means none.
    for (unsigned t = 1; t < std::max(threads, 1u); ++t) helpers.emplace_back(body);
    body();
    for (std::thread& helper : helpers) helper.join();
    return total.load();
}
