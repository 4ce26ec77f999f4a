/*
 * Finds groups of duplicate files among the scanned entries. Files are ordered by size, and each
 * run of equal sizes either becomes a group at once or goes on, split by name key in the name
 * mode, as a bucket whose files are read. Reading fills an outcome and a state into one shared
 * file array, first for all buckets and then again for the large ones, and the final matching
 * turns equal files of a bucket into groups. Sorting and totals come last, once every group is
 * there. Similar pictures take a separate route from the start. Files are known throughout by
 * their position in the entries.
 */
#include "duplicates/duplicate_analysis.h"

#include <algorithm>
#include <cwctype>
#include <limits>
#include <memory>
#include <utility>

#include "duplicates/fnv_hash.h"
#include "duplicates/group_figures.h"
#include "duplicates/hash_engine.h"
#include "duplicates/size_stage.h"

namespace {

// Positions of files that may be copies of one another: one size (and one
// name key in the name mode), ascending positions, at least two.
using Bucket = std::vector<std::uint64_t>;

void addGroup(DuplicateResult& result, std::vector<std::uint64_t> members, std::uint64_t fileSize) {
    result.groups.push_back(DuplicateGroup{std::move(members), fileSize});
}

void finishResult(DuplicateResult& result) {
    // Ties on both keys are ordered by first member so that a result never
    // depends on thread timing.
    std::sort(result.groups.begin(), result.groups.end(), [](const DuplicateGroup& a, const DuplicateGroup& b) {
        // Largest files first, then the groups with most members. The last comparison reads the
        // first member, so a group must not be empty; the callers add groups of two or more.
        if (a.fileSize != b.fileSize) return a.fileSize > b.fileSize;
        if (a.members.size() != b.members.size()) return a.members.size() > b.members.size();
        return a.members.front() < b.members.front();
    });
    result.totalFiles = 0;
    result.reclaimableBytes = 0;
    for (const DuplicateGroup& group : result.groups) {
        result.totalFiles += group.members.size();
        result.reclaimableBytes += figuresOfMembers(group.members, [&](std::uint64_t) { return group.fileSize; }).reclaimable;
    }
}

// Calls fn(first, last) for every run of two or more equal sizes.
template <class Fn>
void forEachSizeRun(const std::vector<SizedPosition>& ordered, Fn&& fn) {
    // Equal sizes must already stand side by side. Sizes 9, 9, 5, 3, 3 give fn(0, 2) and fn(3, 5);
    // the lone 5 is passed over.
    for (std::size_t first = 0; first < ordered.size();) {
        std::size_t last = first + 1;
        while (last < ordered.size() && ordered[last].size == ordered[first].size) ++last;
        if (last - first >= 2) fn(first, last);
        first = last;
    }
}

// Splits one size run by name key; keeps the key lists of two or more.
void splitByNameKey(const std::vector<MediaEntry>& entries, const std::vector<SizedPosition>& ordered,
                    std::size_t first, std::size_t last, std::vector<Bucket>& buckets) {
    // Sorting the pairs brings equal keys together and leaves each key's positions ascending, as a
    // bucket requires. The keys are built once here rather than in every comparison of the sort.
    std::vector<std::pair<std::wstring, std::uint64_t>> keyed;
    keyed.reserve(last - first);
    for (std::size_t i = first; i < last; ++i)
        keyed.emplace_back(nameExtKey(entries[ordered[i].position]), ordered[i].position);
    std::sort(keyed.begin(), keyed.end());  // by key, then ascending position
    for (std::size_t a = 0; a < keyed.size();) {
        std::size_t b = a + 1;
        while (b < keyed.size() && keyed[b].first == keyed[a].first) ++b;
        if (b - a >= 2) {
            Bucket bucket;
            for (std::size_t i = a; i < b; ++i) bucket.push_back(keyed[i].second);
            buckets.push_back(std::move(bucket));
        }
        a = b;
    }
}

// Adds tasks reading files [begin, end) of the file array from offset with state;
// split into several hashed tasks when there are too many files to read side by
// side. A task holding all of them compares them directly.
// positionOf gives each file's scan position, which orders the tasks.
void addTasks(std::vector<HashTask>& tasks, std::uint32_t begin, std::uint32_t end,
              const std::vector<std::uint32_t>& fileOrder, const std::vector<std::uint64_t>& positionOf,
              std::uint64_t offset, std::uint64_t state, std::uint64_t limit) {
    // Direct comparison needs all candidates in one task: equal files that fell into different
    // tasks would never meet, so a split set relies on hashes, which can be matched across tasks.
    // A read that stops at a limit is hashed too, since its state is what the next round sorts by.
    const bool whole = end - begin <= kMaxTaskFiles && limit == std::numeric_limits<std::uint64_t>::max();
    // With 2 * kMaxTaskFiles + 1 files this makes three tasks, the last holding a single file.
    // That file must still be read, for its hash may equal one from another task.
    for (std::uint32_t chunk = begin; chunk < end; chunk += kMaxTaskFiles) {
        HashTask task;
        // Starts at the largest value so that the first file lowers it; it ends as the smallest
        // scan position among the task's files.
        task.walkOrder = std::numeric_limits<std::uint64_t>::max();
        for (std::uint32_t i = chunk; i < std::min<std::uint32_t>(end, chunk + kMaxTaskFiles); ++i) {
            task.files.push_back(fileOrder[i]);
            task.walkOrder = std::min(task.walkOrder, positionOf[fileOrder[i]]);
        }
        task.offset = offset;
        task.startState = state;
        task.limit = limit;
        task.whole = whole;
        tasks.push_back(std::move(task));
    }
}

// One file's place in the final matching: files of one key in one bucket are copies.
struct Matched {
    bool compared;        // key is the first file of a class of byte-equal files, not a hash
    std::uint64_t key;
    std::uint64_t position;
    std::uint32_t file;
    friend bool operator<(const Matched& a, const Matched& b) {
        // Keeps the two kinds of key apart: a class named by file 7 and a hash that happens to be
        // 7 must not fall into one run.
        if (a.compared != b.compared) return a.compared < b.compared;
        if (a.key != b.key) return a.key < b.key;
        // Position comes last, so the members of a run, and later of its group, are in ascending
        // order.
        return a.position < b.position;
    }
};

// Members of one matched run, with every further name of a file already in it left out.
std::vector<std::uint64_t> distinctFiles(const std::vector<HashFile>& files, const std::vector<Matched>& run,
                                         std::size_t a, std::size_t e) {
    // Links to one file are not copies of it. After sorting by identity and then position, the
    // first name of each file stays and the later ones go: with positions 4, 9 and 12, where 4 and
    // 12 are one file, 12 is dropped and 4 and 9 remain. The result can be down to a single
    // member, which the caller must check for.
    std::vector<std::pair<FileIdentity, std::uint64_t>> linked;
    for (std::size_t i = a; i < e; ++i)
        if (files[run[i].file].linked) linked.emplace_back(files[run[i].file].identity, run[i].position);
    std::sort(linked.begin(), linked.end());
    std::vector<std::uint64_t> further;  // positions of second and later names
    for (std::size_t i = 1; i < linked.size(); ++i)
        if (linked[i].first == linked[i - 1].first) further.push_back(linked[i].second);
    std::sort(further.begin(), further.end());
    std::vector<std::uint64_t> members;
    for (std::size_t i = a; i < e; ++i)
        if (!std::binary_search(further.begin(), further.end(), run[i].position)) members.push_back(run[i].position);
    return members;
}

// Reads the buckets' files and turns files of equal content into groups.
void hashBuckets(const std::vector<MediaEntry>& entries, const std::vector<Bucket>& buckets,
                 const AnalysisOptions& options, DuplicateResult& result, AnalysisStats* stats) {
    // All buckets' files lie in one array, bucket after bucket. Sizes 2 and 3 give bucketStart 0,
    // 2, 5; the closing entry lets bucket b be read as [bucketStart[b], bucketStart[b + 1]) for
    // the last one too.
    std::vector<HashFile> files;
    std::vector<std::uint64_t> positionOf;
    std::vector<std::uint32_t> bucketStart;
    std::uint64_t toRead = 0;
    for (const Bucket& bucket : buckets) {
        bucketStart.push_back(static_cast<std::uint32_t>(files.size()));
        for (std::uint64_t position : bucket) {
            HashFile file;
            // Points into entries, which must therefore stay unchanged until both rounds of
            // reading are over.
            file.path = &entries[position].path;
            file.size = entries[position].size;
            files.push_back(file);
            positionOf.push_back(position);
            toRead += file.size;
        }
    }
    bucketStart.push_back(static_cast<std::uint32_t>(files.size()));
    // Counts every file in full; what the second round turns out not to need is taken off again
    // below.
    if (options.progress) options.progress->bytesToRead.store(toRead, std::memory_order_relaxed);
    // addTasks reaches files through an order array. The first round takes them as they stand, so
    // its order maps each index to itself; the second passes the sorted list of stopped files
    // instead.
    std::vector<std::uint32_t> identity(files.size());
    for (std::uint32_t i = 0; i < identity.size(); ++i) identity[i] = i;

    // Small buckets are read whole, side by side. Large ones first read one
    // block of every file; then only files sharing that block's state go on,
    // from where they stopped.
    HashEngineOptions engine{options.hashThreads, options.readers, options.open, options.progress};
    std::vector<HashTask> tasks;
    std::vector<std::size_t> large;
    for (std::size_t b = 0; b < buckets.size(); ++b) {
        if (buckets[b].size() <= kMaxTaskFiles) {
            addTasks(tasks, bucketStart[b], bucketStart[b + 1], identity, positionOf, 0, kFnvOffsetBasis,
                     std::numeric_limits<std::uint64_t>::max());
        } else {
            large.push_back(b);
            addTasks(tasks, bucketStart[b], bucketStart[b + 1], identity, positionOf, 0, kFnvOffsetBasis, kHashBlock);
        }
    }
    HashEngineCounts counts;
    runHashTasks(tasks, files, engine, counts);

    // The first round's tasks must go, or they would be run a second time.
    tasks.clear();
    for (std::size_t b : large) {
        std::vector<std::uint32_t> stopped;
        // Only files that stopped at the block limit have more to read. The others keep their
        // outcome, and the final matching deals with it.
        for (std::uint32_t i = bucketStart[b]; i < bucketStart[b + 1]; ++i)
            if (files[i].outcome == HashOutcome::Stopped) stopped.push_back(i);
        // Stable, so files of equal state keep their order in the bucket.
        std::stable_sort(stopped.begin(), stopped.end(),
                         [&](std::uint32_t x, std::uint32_t y) { return files[x].state < files[y].state; });
        for (std::size_t a = 0; a < stopped.size();) {
            std::size_t e = a + 1;
            while (e < stopped.size() && files[stopped[e]].state == files[stopped[a]].state) ++e;
            if (e - a >= 2) {
                // Here a and e index stopped, not files. The whole run shares one state, so any
                // member's can serve as the start for the bytes after the first block.
                addTasks(tasks, static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(e), stopped, positionOf,
                         kHashBlock, files[stopped[a]].state, std::numeric_limits<std::uint64_t>::max());
            } else {
                // No other file of the bucket shares this one's first block, so it cannot have a
                // copy. Dropped keeps it out of the matching without counting it as skipped.
                HashFile& lone = files[stopped[a]];
                lone.outcome = HashOutcome::Dropped;
                if (options.progress && lone.read < lone.size)
                    options.progress->bytesToRead.fetch_sub(lone.size - lone.read, std::memory_order_relaxed);
            }
            a = e;
        }
    }
    runHashTasks(tasks, files, engine, counts);
    if (stats) {
        stats->bytesRead += counts.bytesRead;
        stats->bytesHashed += counts.bytesHashed;
    }

    std::vector<Matched> matched;
    for (std::size_t b = 0; b < buckets.size(); ++b) {
        // Matching starts afresh for each bucket, so equal keys in different buckets, where size
        // or name key differs, do not join.
        matched.clear();
        for (std::uint32_t i = bucketStart[b]; i < bucketStart[b + 1]; ++i) {
            const HashFile& file = files[i];
            const std::uint64_t position = buckets[b][i - bucketStart[b]];
            if (stats && file.read > 0) stats->fileReads.emplace_back(position, file.read);
            if (file.outcome == HashOutcome::Unreadable || file.outcome == HashOutcome::Changed) ++result.skippedFiles;
            // A hash of 0 is the "cannot be hashed" value and never groups.
            if (file.outcome == HashOutcome::Complete && (file.compared || file.state != 0))
                matched.push_back({file.compared, file.state, position, i});
        }
        std::sort(matched.begin(), matched.end());
        for (std::size_t a = 0; a < matched.size();) {
            std::size_t e = a + 1;
            while (e < matched.size() && matched[e].compared == matched[a].compared && matched[e].key == matched[a].key)
                ++e;
            if (e - a >= 2) {
                std::vector<std::uint64_t> members = distinctFiles(files, matched, a, e);
                // A run made up of several names of one file shrinks to one member and gives no
                // group. The size is taken through the run, since members has been moved from.
                if (members.size() >= 2) addGroup(result, std::move(members), entries[matched[a].position].size);
            }
            a = e;
        }
    }
}

}  // namespace

DuplicateResult analyzeDuplicates(const std::vector<MediaEntry>& entries, DuplicateMode mode, std::uint64_t minSize) {
    return analyzeDuplicates(entries, mode, minSize, AnalysisOptions{}, nullptr);
}

DuplicateResult analyzeDuplicates(const std::vector<MediaEntry>& entries, DuplicateMode mode, std::uint64_t minSize,
                                  const AnalysisOptions& options, AnalysisStats* stats) {
    // Pictures that look alike need not have equal sizes, so this mode bypasses the size runs
    // below, and stats is left untouched.
    if (mode == DuplicateMode::SimilarPictures)
        return analyzeSimilarPictures(entries, minSize,
                                      SimilarOptions{options.hashThreads, options.hashPicture, options.progress});
    DuplicateResult result;
    const std::vector<SizedPosition> ordered = orderBySizeDescending(entries, minSize);

    if (mode == DuplicateMode::ExactHash || mode == DuplicateMode::ExactHashNameExt) {
        std::vector<Bucket> buckets;
        forEachSizeRun(ordered, [&](std::size_t first, std::size_t last) {
            if (mode == DuplicateMode::ExactHashNameExt) {
                splitByNameKey(entries, ordered, first, last, buckets);
                return;
            }
            Bucket bucket;
            bucket.reserve(last - first);
            for (std::size_t i = first; i < last; ++i) bucket.push_back(ordered[i].position);
            buckets.push_back(std::move(bucket));
        });
        hashBuckets(entries, buckets, options, result, stats);
    } else {
        // Equal size is the whole test here: no file is opened, so links to one file are not told
        // apart and nothing is counted as skipped.
        forEachSizeRun(ordered, [&](std::size_t first, std::size_t last) {
            std::vector<std::uint64_t> members;
            members.reserve(last - first);
            for (std::size_t i = first; i < last; ++i) members.push_back(ordered[i].position);
            addGroup(result, std::move(members), ordered[first].size);
        });
    }
    finishResult(result);
    return result;
}

// Returns 0 when the file cannot be opened or a read fails. An empty file is no failure: it gives
// kFnvOffsetBasis.
std::uint64_t hashFileContent(const std::wstring& path) {
    std::unique_ptr<ByteSource> source = openFileSource(path);
    if (!source) return 0;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[kHashBlock]);
    std::uint64_t hash = kFnvOffsetBasis;
    // Ends through the returns inside: a read of 0 bytes marks the end of the file. A short read
    // is fine, as the offset moves on by what was really read.
    for (std::uint64_t offset = 0;;) {
        std::int64_t got = source->read(offset, buffer.get(), kHashBlock);
        if (got < 0) return 0;
        if (got == 0) return hash;
        hash = fnv1aUpdate(hash, buffer.get(), static_cast<std::size_t>(got));
        offset += static_cast<std::uint64_t>(got);
    }
}

std::wstring nameExtKey(const MediaEntry& entry) {
    std::wstring extension = entryExtension(entry);
    // Only the extension is folded: name "Photo" with extension "JPG" gives "Photo|jpg", while the
    // name "photo" gives a different key.
    for (wchar_t& c : extension) c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
    std::wstring key;
    const std::wstring_view name = entry.name();
    key.reserve(name.size() + 1 + extension.size());
    key += name;
    // Without a separator, name "ab" with extension "c" and name "a" with extension "bc" would
    // give the same key.
    key += L'|';
    key += extension;
    return key;
}

const wchar_t* duplicateModeText(DuplicateMode mode) {
    switch (mode) {
        case DuplicateMode::ExactHash: return L"Exact hash";
        case DuplicateMode::ExactHashNameExt: return L"Exact hash + name/ext";
        case DuplicateMode::SimilarPictures: return L"Similar pictures";
        // Also catches any value without a case of its own, so the caller gets a text and not
        // null.
        default: return L"Size only";
    }
}
