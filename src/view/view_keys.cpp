#include "view/view_keys.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>

#include "view/text.h"

namespace {

constexpr std::size_t kFingerprintSamples = 64;

std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
    hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    return hash;
}

std::uint64_t sampleOf(const MediaEntry& e) {
    std::uint64_t h = mix(e.size, static_cast<std::uint64_t>(e.modified));
    h = mix(h, static_cast<std::uint64_t>(e.kind));
    h = mix(h, (static_cast<std::uint64_t>(e.name.size()) << 32) | e.path.size());
    if (!e.name.empty()) h = mix(h, (std::uint64_t{unitValue(e.name.front())} << 32) | unitValue(e.name.back()));
    return h;
}

// A few entries spread over the vector: enough to notice entries replaced without a reset.
std::uint64_t fingerprintOf(const std::vector<MediaEntry>& entries) {
    std::uint64_t hash = entries.size();
    if (entries.empty()) return hash;
    const std::size_t step = std::max<std::size_t>(1, entries.size() / kFingerprintSamples);
    for (std::size_t i = 0; i < entries.size(); i += step) hash = mix(hash, sampleOf(entries[i]));
    return mix(hash, sampleOf(entries.back()));
}

void foldNames(ViewKeyCache& cache, const std::vector<MediaEntry>& entries) {
    std::size_t total = 0;
    for (const MediaEntry& e : entries) total += e.name.size();
    cache.foldedNames.resize(total);
    cache.nameOffsets.resize(entries.size() + 1);
    std::size_t at = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        cache.nameOffsets[i] = at;
        for (wchar_t c : entries[i].name) cache.foldedNames[at++] = foldUnit(c);
    }
    cache.nameOffsets[entries.size()] = at;
}

std::wstring_view foldedName(const ViewKeyCache& cache, std::size_t i) {
    return {cache.foldedNames.data() + cache.nameOffsets[i], cache.nameOffsets[i + 1] - cache.nameOffsets[i]};
}

// The first four code units as one number that never orders two names against their
// comparison: names shorter than four units are padded with 0, and from a unit that
// does not fit 16 bits on the key holds 0xFFFF, so equal keys leave the decision to
// the full comparison.
std::uint64_t prefixKey(std::wstring_view name) {
    std::uint64_t key = 0;
    bool saturated = false;
    for (std::size_t k = 0; k < 4; ++k) {
        std::uint32_t unit = 0;
        if (saturated) {
            unit = 0xFFFF;
        } else if (k < name.size()) {
            unit = unitValue(name[k]);
            if (unit >= 0xFFFF) {
                unit = 0xFFFF;
                saturated = true;
            }
        }
        key = (key << 16) | unit;
    }
    return key;
}

struct RankItem {
    std::uint64_t key;
    std::uint32_t position;
};

void rankNames(ViewKeyCache& cache, std::size_t count) {
    std::vector<RankItem> items(count);
    for (std::size_t i = 0; i < count; ++i) items[i] = {prefixKey(foldedName(cache, i)), static_cast<std::uint32_t>(i)};
    std::sort(items.begin(), items.end(), [&](const RankItem& a, const RankItem& b) {
        if (a.key != b.key) return a.key < b.key;
        return compareFolded(foldedName(cache, a.position), foldedName(cache, b.position)) < 0;
    });
    cache.nameRank.resize(count);
    std::uint32_t rank = 0;
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0 && (items[k].key != items[k - 1].key ||
                      compareFolded(foldedName(cache, items[k].position), foldedName(cache, items[k - 1].position)) != 0))
            ++rank;
        cache.nameRank[items[k].position] = rank;
    }
}

void rankSizes(ViewKeyCache& cache, const std::vector<MediaEntry>& entries) {
    struct SizeItem {
        std::uint64_t size;
        std::uint32_t position;
    };
    std::vector<SizeItem> items(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) items[i] = {entries[i].size, static_cast<std::uint32_t>(i)};
    std::sort(items.begin(), items.end(), [](const SizeItem& a, const SizeItem& b) { return a.size < b.size; });
    cache.sizeRank.resize(entries.size());
    std::uint32_t rank = 0;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k > 0 && items[k].size != items[k - 1].size) ++rank;
        cache.sizeRank[items[k].position] = rank;
    }
    cache.distinctSizes = items.empty() ? 0 : rank + 1;
}

struct FoldedLess {
    using is_transparent = void;
    bool operator()(std::wstring_view a, std::wstring_view b) const { return compareFolded(a, b) < 0; }
};

void rankExtensions(ViewKeyCache& cache, const std::vector<MediaEntry>& entries) {
    // Few distinct extensions: number them as met, then renumber in sorted order.
    std::map<std::wstring, std::uint32_t, FoldedLess> seen;
    std::wstring folded;
    cache.extensionRank.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::wstring_view extension = extensionOf(entries[i].path);
        folded.assign(extension);
        for (wchar_t& c : folded) c = foldUnit(c);
        auto found = seen.find(std::wstring_view(folded));
        if (found == seen.end())
            found = seen.emplace(folded, static_cast<std::uint32_t>(seen.size())).first;
        cache.extensionRank[i] = found->second;
    }
    std::vector<std::uint32_t> rankOfId(seen.size());
    std::uint32_t rank = 0;
    for (const auto& [text, id] : seen) rankOfId[id] = rank++;
    for (std::uint32_t& r : cache.extensionRank) r = rankOfId[r];
}

}  // namespace

void resetViewKeyCache(ViewKeyCache& cache) { cache = ViewKeyCache{}; }

void ensureViewKeys(ViewKeyCache& cache, const std::vector<MediaEntry>& entries) {
    const std::uint64_t fingerprint = fingerprintOf(entries);
    if (cache.built && cache.entryCount == entries.size() && cache.entryData == entries.data() &&
        cache.fingerprint == fingerprint)
        return;
    resetViewKeyCache(cache);
    foldNames(cache, entries);
    rankNames(cache, entries.size());
    rankSizes(cache, entries);
    rankExtensions(cache, entries);
    cache.entryCount = entries.size();
    cache.entryData = entries.data();
    cache.fingerprint = fingerprint;
    cache.built = true;
}
