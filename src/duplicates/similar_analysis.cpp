#include "duplicates/similar_analysis.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <thread>

#include "common/background_priority.h"
#include "duplicates/close_pairs.h"
#include "duplicates/group_figures.h"

namespace {

// Hashes the pictures on several threads, each taking the next picture as it
// finishes one (decoding times differ by a factor of a hundred between an
// embedded thumbnail and a large PNG).
std::vector<std::optional<TurnHashes>> hashAll(const std::vector<MediaEntry>& entries,
                                               const std::vector<std::uint64_t>& positions,
                                               const SimilarOptions& options) {
    std::vector<std::optional<TurnHashes>> hashes(positions.size());
    if (!options.hashPicture) return hashes;
    std::atomic<std::size_t> next{0};
    // The helpers stand as this thread does: below the window, giving way to it.
    const ThreadStanding standing = currentStanding();
    auto work = [&] {
        takeStanding(standing);
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < positions.size();) {
            giveWayToUserInterface();
            try {
                hashes[i] = options.hashPicture(entries[static_cast<std::size_t>(positions[i])].path);
            } catch (...) {
                hashes[i].reset();  // a picture that breaks the decoder is left out, not the analysis
            }
            if (options.progress) options.progress->picturesHashed.fetch_add(1, std::memory_order_relaxed);
        }
    };
    const std::size_t wanted = std::min<std::size_t>(std::max(1u, options.threads), positions.size());
    const std::size_t extra = wanted > 1 ? wanted - 1 : 0;
    std::vector<std::thread> helpers;
    try {
        for (std::size_t t = 0; t < extra; ++t) helpers.emplace_back(work);
    } catch (...) {
        // Fewer threads than asked for: this one still does the rest.
    }
    work();
    for (std::thread& helper : helpers) helper.join();
    return hashes;
}

}  // namespace

bool takesPartInSimilar(const MediaEntry& entry, std::uint64_t minSize) {
    return entry.kind == MediaKind::Image && entry.size >= minSize;
}

DuplicateResult analyzeSimilarPictures(const std::vector<MediaEntry>& entries, std::uint64_t minSize,
                                       const SimilarOptions& options) {
    std::vector<std::uint64_t> positions;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (takesPartInSimilar(entries[i], minSize)) positions.push_back(i);
    if (options.progress) options.progress->picturesToHash.store(positions.size(), std::memory_order_relaxed);

    DuplicateResult result;
    const std::vector<std::optional<TurnHashes>> hashed = hashAll(entries, positions, options);
    // Each picture's hash as it is, and beside it those of its three turns: a turned
    // copy's hash is near one of them. Only the hashes as they are are compared with
    // one another; the turns are looked up among them.
    std::vector<std::uint64_t> hashes;
    std::vector<std::uint64_t> turns;
    std::vector<std::uint64_t> hashedPositions;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (!hashed[i]) {
            ++result.skippedFiles;
            continue;
        }
        hashes.push_back((*hashed[i])[0]);
        turns.insert(turns.end(), hashed[i]->begin() + 1, hashed[i]->end());
        hashedPositions.push_back(positions[i]);
    }

    // Components come out as the smallest index of each set; indices ascend with
    // positions, so each group's members are already in ascending position order.
    const std::vector<std::uint32_t> component = closeComponents(hashes, kSimilarMaxDistance, turns);
    std::vector<std::size_t> groupOf(hashes.size(), SIZE_MAX);
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        const std::size_t root = component[i];
        if (root == i) continue;
        if (groupOf[root] == SIZE_MAX) {
            groupOf[root] = result.groups.size();
            result.groups.push_back(DuplicateGroup{{hashedPositions[root]}, 0});
        }
        result.groups[groupOf[root]].members.push_back(hashedPositions[i]);
    }
    for (DuplicateGroup& group : result.groups) {
        const GroupFigures figures = figuresOfMembers(
            group.members, [&](std::uint64_t m) { return entries[static_cast<std::size_t>(m)].size; });
        group.fileSize = figures.fileSize;
        result.totalFiles += group.members.size();
        result.reclaimableBytes += figures.reclaimable;
    }
    std::sort(result.groups.begin(), result.groups.end(), [](const DuplicateGroup& a, const DuplicateGroup& b) {
        if (a.fileSize != b.fileSize) return a.fileSize > b.fileSize;
        if (a.members.size() != b.members.size()) return a.members.size() > b.members.size();
        return a.members.front() < b.members.front();
    });
    return result;
}
