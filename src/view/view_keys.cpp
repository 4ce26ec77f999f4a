#include "view/view_keys.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "common/erase_positions.h"
#include "common/spare_core.h"
#include "view/text.h"

namespace {

// Entries from which erasing them and erasing their keys go on two cores at once.
constexpr std::size_t kEntriesErasedOnTwoCores = 1 << 16;

constexpr std::size_t kFingerprintSamples = 64;

std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
    hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    return hash;
}

std::uint64_t sampleOf(const MediaEntry& e) {
    std::uint64_t h = mix(e.size, static_cast<std::uint64_t>(e.modified));
    h = mix(h, static_cast<std::uint64_t>(e.kind));
    const std::wstring_view name = e.name();
    h = mix(h, (static_cast<std::uint64_t>(name.size()) << 32) | e.path.size());
    if (!name.empty()) h = mix(h, (std::uint64_t{unitValue(name.front())} << 32) | unitValue(name.back()));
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

void copyFilteredFields(ViewKeyCache& cache, const std::vector<MediaEntry>& entries) {
    cache.modified.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) cache.modified[i] = entries[i].modified;
}

constexpr std::uint32_t kWideName = 0x80000000u;
constexpr std::uint32_t kOffsetMask = ~kWideName;

bool fitsInByte(wchar_t folded) { return unitValue(folded) <= 0xFF; }

void foldNames(ViewKeyCache& cache, const std::vector<MediaEntry>& entries) {
    std::size_t total = 0;
    for (const MediaEntry& e : entries) {
        const std::wstring_view name = e.name();
        const bool wide = !std::all_of(name.begin(), name.end(), [](wchar_t c) { return fitsInByte(foldUnit(c)); });
        total += wide ? name.size() * sizeof(wchar_t) : name.size();
    }
    if (total > kOffsetMask) throw std::length_error("names too long for the view keys");
    cache.foldedNames.resize(total);
    cache.nameOffsets.resize(entries.size() + 1);
    std::uint32_t at = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::wstring_view name = entries[i].name();
        const bool wide = !std::all_of(name.begin(), name.end(), [](wchar_t c) { return fitsInByte(foldUnit(c)); });
        cache.nameOffsets[i] = at | (wide ? kWideName : 0);
        for (const wchar_t c : name) {
            const wchar_t folded = foldUnit(c);
            if (wide) {
                std::memcpy(cache.foldedNames.data() + at, &folded, sizeof folded);
                at += static_cast<std::uint32_t>(sizeof folded);
            } else {
                cache.foldedNames[at++] = static_cast<std::uint8_t>(unitValue(folded));
            }
        }
    }
    cache.nameOffsets[entries.size()] = at;
}

std::size_t storedBytes(const ViewKeyCache& cache, std::size_t i) {
    return (cache.nameOffsets[i + 1] & kOffsetMask) - (cache.nameOffsets[i] & kOffsetMask);
}

// -1, 0 or +1: ordinal comparison of two folded names from unit from on.
int compareFoldedFrom(FoldedNameRef a, FoldedNameRef b, std::size_t from) {
    const std::size_t common = std::min(a.size, b.size);
    for (std::size_t k = from; k < common; ++k) {
        const std::uint32_t x = unitValue(a[k]);
        const std::uint32_t y = unitValue(b[k]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size == b.size) return 0;
    return a.size < b.size ? -1 : 1;
}

// Six folded code units from depth on as two numbers, each unit stored as unit + 1
// in 21 bits and 0 once the name has ended, so that comparing keys compares the names
// over those units. A unit too large for the key (only where wchar_t has 32 bits)
// fills the rest with kEscape, and names with equal escaped keys are compared in full.
constexpr std::size_t kUnitsPerWord = 3;
constexpr std::size_t kUnitsPerKey = 2 * kUnitsPerWord;
constexpr std::uint64_t kEscape = 0x1FFFFF;

struct WindowKey {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    bool operator==(const WindowKey&) const = default;
    bool operator<(const WindowKey& other) const {
        return high != other.high ? high < other.high : low < other.low;
    }
};

WindowKey windowKey(FoldedNameRef name, std::size_t depth) {
    WindowKey key;
    bool escaped = false;
    for (std::size_t k = 0; k < kUnitsPerKey; ++k) {
        std::uint64_t code = 0;
        if (escaped) {
            code = kEscape;
        } else if (depth + k < name.size) {
            code = std::uint64_t{unitValue(name[depth + k])} + 1;
            if (code >= kEscape) {
                code = kEscape;
                escaped = true;
            }
        }
        std::uint64_t& word = k < kUnitsPerWord ? key.high : key.low;
        word = (word << 21) | code;
    }
    return key;
}

struct RankItem {
    WindowKey key;
    std::uint32_t position;
};

// Puts the positions in the order of their folded names by sorting on six units at a
// time: the items are sorted by their key, and each group of equal keys is sorted again
// on the next six units, until the names in a group have ended (they are equal) or a
// group has one name. Groups are finished left to right, so the order is written out
// as it goes.
class NameRanker {
public:
    NameRanker(ViewKeyCache& cache, std::size_t count) : cache_(cache), items_(count) {
        for (std::size_t i = 0; i < count; ++i) items_[i] = {{}, static_cast<std::uint32_t>(i)};
        cache_.byName.clear();
        cache_.byName.reserve(count);
    }

    void run() {
        if (!items_.empty()) pending_.push_back({0, items_.size(), 0, Step::Split});
        while (!pending_.empty()) {
            const Group group = pending_.back();
            pending_.pop_back();
            switch (group.step) {
                case Step::Split: split(group); break;
                case Step::Equal: giveRank(group.begin, group.end); break;
                case Step::Compare: compareInFull(group); break;
            }
        }
    }

private:
    enum class Step { Split, Equal, Compare };
    struct Group {
        std::size_t begin;
        std::size_t end;
        std::size_t depth;
        Step step;
    };

    FoldedNameRef name(std::size_t item) const { return foldedNameOf(cache_, items_[item].position); }

    // The names of items [begin, end) are equal, and come after every name handed out.
    void giveRank(std::size_t begin, std::size_t end) {
        const auto first = items_.begin() + static_cast<std::ptrdiff_t>(begin);
        const auto last = items_.begin() + static_cast<std::ptrdiff_t>(end);
        std::sort(first, last, [](const RankItem& a, const RankItem& b) { return a.position < b.position; });
        for (auto item = first; item != last; ++item)
            cache_.byName.push_back(item->position | (item == first ? 0 : ViewKeyCache::kSameNameAsBefore));
    }

    void split(const Group& g) {
        if (g.end - g.begin == 1) {
            giveRank(g.begin, g.end);
            return;
        }
        for (std::size_t k = g.begin; k < g.end; ++k) items_[k].key = windowKey(name(k), g.depth);
        std::sort(items_.begin() + static_cast<std::ptrdiff_t>(g.begin), items_.begin() + static_cast<std::ptrdiff_t>(g.end),
                  [](const RankItem& a, const RankItem& b) { return a.key < b.key; });
        // Pushed from the right so that the leftmost group is finished first.
        for (std::size_t end = g.end; end > g.begin;) {
            std::size_t begin = end - 1;
            const WindowKey key = items_[begin].key;
            while (begin > g.begin && items_[begin - 1].key == key) --begin;
            const std::uint64_t lastUnit = key.low & kEscape;
            Step step = Step::Split;
            if (end - begin > 1 && lastUnit == kEscape) step = Step::Compare;
            else if (end - begin > 1 && lastUnit == 0) step = Step::Equal;
            pending_.push_back({begin, end, g.depth + kUnitsPerKey, step});
            end = begin;
        }
    }

    void compareInFull(const Group& g) {
        // The names of the group agree on their first units; they are compared from there.
        const std::size_t from = g.depth - kUnitsPerKey;
        auto compare = [&](const RankItem& a, const RankItem& b) {
            return compareFoldedFrom(foldedNameOf(cache_, a.position), foldedNameOf(cache_, b.position), from);
        };
        std::sort(items_.begin() + static_cast<std::ptrdiff_t>(g.begin), items_.begin() + static_cast<std::ptrdiff_t>(g.end),
                  [&](const RankItem& a, const RankItem& b) { return compare(a, b) < 0; });
        std::size_t begin = g.begin;
        for (std::size_t k = g.begin + 1; k <= g.end; ++k) {
            if (k == g.end || compare(items_[k], items_[begin]) != 0) {
                giveRank(begin, k);
                begin = k;
            }
        }
    }

    ViewKeyCache& cache_;
    std::vector<RankItem> items_;
    std::vector<Group> pending_;
};

void rankNames(ViewKeyCache& cache, std::size_t count) { NameRanker(cache, count).run(); }

void rankSizes(ViewKeyCache& cache, const std::vector<MediaEntry>& entries) {
    struct SizeItem {
        std::uint64_t size;
        std::uint32_t position;
    };
    std::vector<SizeItem> items(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) items[i] = {entries[i].size, static_cast<std::uint32_t>(i)};
    std::sort(items.begin(), items.end(), [](const SizeItem& a, const SizeItem& b) { return a.size < b.size; });
    cache.sizeRank.resize(entries.size());
    cache.distinctSizes.clear();
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k == 0 || items[k].size != items[k - 1].size) cache.distinctSizes.push_back(items[k].size);
        cache.sizeRank[items[k].position] = static_cast<std::uint32_t>(cache.distinctSizes.size() - 1);
    }
    cache.distinctSizes.shrink_to_fit();
}

// Last-write times ranked like sizes, so that a sort by date sorts on a 32-bit rank, as
// every other column does.
void rankModified(ViewKeyCache& cache) {
    struct TimeItem {
        std::int64_t modified;
        std::uint32_t position;
    };
    const std::size_t count = cache.modified.size();
    std::vector<TimeItem> items(count);
    for (std::size_t i = 0; i < count; ++i) items[i] = {cache.modified[i], static_cast<std::uint32_t>(i)};
    std::sort(items.begin(), items.end(), [](const TimeItem& a, const TimeItem& b) { return a.modified < b.modified; });
    cache.modifiedRank.resize(count);
    std::uint32_t rank = 0;
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0 && items[k].modified != items[k - 1].modified) ++rank;
        cache.modifiedRank[items[k].position] = rank;
    }
}

// Pairs of folded extension and kind, by extension, then kind. Transparent, so that a
// pair is looked up by a view of the extension without a string of its own.
struct ExtensionKindLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        const int byExtension = compareFolded(a.first, b.first);
        return byExtension != 0 ? byExtension < 0 : a.second < b.second;
    }
};

void rankExtensionKinds(ViewKeyCache& cache, const std::vector<MediaEntry>& entries) {
    // Few distinct pairs: number them as met, then renumber in sorted order.
    std::map<std::pair<std::wstring, MediaKind>, std::uint32_t, ExtensionKindLess> seen;
    std::vector<std::uint8_t>& narrow = cache.extensionKindIndex;
    std::vector<std::uint32_t>& wide = cache.wideExtensionKindIndex;
    narrow.resize(entries.size());
    bool wideIndexes = false;
    std::wstring folded;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        folded.assign(extensionOf(entries[i].path));
        for (wchar_t& c : folded) c = foldUnit(c);
        const std::pair<std::wstring_view, MediaKind> pair(folded, entries[i].kind);
        auto found = seen.find(pair);
        if (found == seen.end())
            found = seen.emplace(std::pair(folded, pair.second), static_cast<std::uint32_t>(seen.size())).first;
        const std::uint32_t id = found->second;
        if (!wideIndexes && id > 0xFF) {
            // More pairs than a byte numbers: the indexes so far move to the wide vector.
            wide.assign(narrow.begin(), narrow.begin() + static_cast<std::ptrdiff_t>(i));
            wide.resize(entries.size());
            narrow = std::vector<std::uint8_t>();
            wideIndexes = true;
        }
        if (wideIndexes) wide[i] = id;
        else narrow[i] = static_cast<std::uint8_t>(id);
    }
    std::vector<std::uint32_t> indexOfId(seen.size());
    cache.extensionKinds.clear();
    cache.extensionKinds.reserve(seen.size());
    const std::wstring* previous = nullptr;
    std::uint32_t rank = 0;
    for (const auto& [pair, id] : seen) {
        if (previous && compareFolded(*previous, pair.first) != 0) ++rank;
        previous = &pair.first;
        indexOfId[id] = static_cast<std::uint32_t>(cache.extensionKinds.size());
        cache.extensionKinds.push_back({rank, pair.second});
    }
    for (std::uint8_t& index : narrow) index = static_cast<std::uint8_t>(indexOfId[index]);
    for (std::uint32_t& index : wide) index = indexOfId[index];
}

bool describes(const ViewKeyCache& cache, const std::vector<MediaEntry>& entries, std::uint64_t fingerprint) {
    return cache.built && cache.entryCount == entries.size() && cache.entryData == entries.data() &&
           cache.fingerprint == fingerprint;
}

// The erased positions taken out of the name order, the others moved down over the gaps.
// A name that followed an equal one keeps its mark only while an equal one stays before it.
void eraseFromNameOrder(std::vector<std::uint32_t>& byName, const std::vector<std::uint64_t>& erased) {
    const ErasedBelow shifts(erased);
    std::size_t out = 0;
    bool equalKept = false;  // an entry of the current run of equal names stayed
    for (const std::uint32_t item : byName) {
        const std::uint32_t position = item & ViewKeyCache::kPositionBits;
        const bool sameAsBefore = (item & ViewKeyCache::kSameNameAsBefore) != 0;
        if (!sameAsBefore) equalKept = false;
        const std::size_t shift = shifts.at(position);
        if (shift == ErasedBelow::kErased) continue;
        const auto moved = static_cast<std::uint32_t>(position - shift);
        byName[out++] = moved | (equalKept ? ViewKeyCache::kSameNameAsBefore : 0);
        equalKept = true;
    }
    byName.resize(out);
}

// The keys of the erased entries taken out in one pass over the keys. Ranks are only
// compared, so the gaps removed ranks leave change no order, and distinctSizes and
// extensionKinds keep what every rank or index still in use stands for.
void eraseKeysAtAll(ViewKeyCache& cache, const std::vector<std::uint64_t>& erased) {
    eraseAtPositions(cache.modified, erased);
    eraseFromNameOrder(cache.byName, erased);
    eraseAtPositions(cache.sizeRank, erased);
    eraseAtPositions(cache.modifiedRank, erased);
    // Only one of the two holds the indexes; the pairs no entry uses any more stay.
    if (!cache.extensionKindIndex.empty()) eraseAtPositions(cache.extensionKindIndex, erased);
    if (!cache.wideExtensionKindIndex.empty()) eraseAtPositions(cache.wideExtensionKindIndex, erased);
    // The names that stay move down over the gaps, a run of names between two erased ones
    // in one move (names lie back to back in position order); each offset keeps its wide
    // mark. Those before the first erased one stay where they are.
    const std::size_t count = cache.entryCount;
    std::size_t kept = static_cast<std::size_t>(erased.front());
    std::uint32_t at = cache.nameOffsets[kept] & kOffsetMask;
    std::size_t next = 0;
    for (std::size_t i = kept; i < count;) {
        if (next < erased.size() && erased[next] == i) {
            ++next;
            ++i;
            continue;
        }
        const std::size_t end = next < erased.size() ? static_cast<std::size_t>(erased[next]) : count;
        const std::uint32_t from = cache.nameOffsets[i] & kOffsetMask;
        const std::uint32_t bytes = (cache.nameOffsets[end] & kOffsetMask) - from;
        std::memmove(cache.foldedNames.data() + at, cache.foldedNames.data() + from, bytes);
        // Offsets are at least from, so taking the shift off leaves the wide mark alone.
        const std::uint32_t shift = from - at;
        for (; i < end; ++i) cache.nameOffsets[kept++] = cache.nameOffsets[i] - shift;
        at += bytes;
    }
    cache.nameOffsets[kept] = at;
    cache.nameOffsets.resize(kept + 1);
    cache.foldedNames.resize(at);
    cache.entryCount = kept;
}

}  // namespace

void resetViewKeyCache(ViewKeyCache& cache) { cache = ViewKeyCache{}; }

std::vector<std::uint32_t> nameRanksOf(const ViewKeyCache& cache) {
    std::vector<std::uint32_t> ranks(cache.byName.size());
    std::uint32_t rank = 0;
    for (std::size_t k = 0; k < cache.byName.size(); ++k) {
        const std::uint32_t item = cache.byName[k];
        if (k > 0 && !(item & ViewKeyCache::kSameNameAsBefore)) ++rank;
        ranks[item & ViewKeyCache::kPositionBits] = rank;
    }
    return ranks;
}

FoldedNameRef foldedNameOf(const ViewKeyCache& cache, std::size_t position) {
    FoldedNameRef name;
    const std::uint32_t start = cache.nameOffsets[position];
    name.bytes = cache.foldedNames.data() + (start & kOffsetMask);
    name.wide = (start & kWideName) != 0;
    const std::size_t bytes = storedBytes(cache, position);
    name.size = name.wide ? bytes / sizeof(wchar_t) : bytes;
    return name;
}

bool viewKeysDescribe(const ViewKeyCache& cache, const std::vector<MediaEntry>& entries) {
    return describes(cache, entries, fingerprintOf(entries));
}

void eraseEntryAndKeys(std::vector<MediaEntry>& entries, ViewKeyCache& cache, std::size_t position) {
    eraseEntriesAndKeys(entries, cache, {position});
}

void eraseEntriesAndKeys(std::vector<MediaEntry>& entries, ViewKeyCache& cache,
                         const std::vector<std::uint64_t>& positions) {
    std::vector<std::uint64_t> erased;
    erased.reserve(positions.size());
    for (std::uint64_t p : positions)
        if (p < entries.size() && (erased.empty() || p > erased.back())) erased.push_back(p);
    if (erased.empty()) return;
    const bool keysFit = describes(cache, entries, fingerprintOf(entries));
    if (!keysFit) {
        eraseAtPositions(entries, erased);
        resetViewKeyCache(cache);
        return;
    }
    // Both close their gaps over every entry behind the first erased one: at a million
    // entries each takes milliseconds, so a large list has them done side by side.
    if (entries.size() >= kEntriesErasedOnTwoCores) {
        runBeside([&] { eraseKeysAtAll(cache, erased); }, [&] { eraseAtPositions(entries, erased); });
    } else {
        eraseAtPositions(entries, erased);
        eraseKeysAtAll(cache, erased);
    }
    cache.entryData = entries.data();
    cache.fingerprint = fingerprintOf(entries);
}

void ensureViewKeys(ViewKeyCache& cache, const std::vector<MediaEntry>& entries) {
    const std::uint64_t fingerprint = fingerprintOf(entries);
    if (describes(cache, entries, fingerprint)) return;
    resetViewKeyCache(cache);
    if (entries.size() > ViewKeyCache::kPositionBits) throw std::length_error("too many entries for the view keys");
    copyFilteredFields(cache, entries);
    foldNames(cache, entries);
    rankNames(cache, entries.size());
    rankSizes(cache, entries);
    rankExtensionKinds(cache, entries);
    rankModified(cache);
    cache.entryCount = entries.size();
    cache.entryData = entries.data();
    cache.fingerprint = fingerprint;
    cache.built = true;
}

std::size_t viewKeyBytes(const ViewKeyCache& cache) {
    const auto bytes = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
    return bytes(cache.modified) + bytes(cache.foldedNames) + bytes(cache.nameOffsets) + bytes(cache.byName) +
           bytes(cache.sizeRank) + bytes(cache.distinctSizes) + bytes(cache.modifiedRank) +
           bytes(cache.extensionKinds) + bytes(cache.extensionKindIndex) + bytes(cache.wideExtensionKindIndex);
}
