#pragma once
// The duplicate finder's records and its part of the application state.
// Entries are referred to by their position in the entry vector.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "duplicates/duplicate_progress.h"
#include "duplicates/keep_folders.h"
#include "duplicates/kept_entries.h"
#include "common/file_work.h"

enum class DuplicateMode : std::int32_t {
    SizeOnly = 0, ExactHash = 1, ExactHashNameExt = 2,
    SimilarPictures = 3  // image entries grouped by perceptual hash (similar_analysis.h)
};

// The numbers are the items of the policy combo (keepPolicyOfItem).
enum class KeepPolicy : std::int32_t {
    KeepNewest = 0, KeepOldest = 1, KeepLargest = 2, KeepSmallest = 3, KeepFirstPath = 4, Manual = 5,
    KeepMostPixels = 6  // width x height from the picture's header (the details store)
};

using EntrySet = std::unordered_set<std::uint64_t>;

// A set of entry positions for the duplicate filter: a flag per position answers
// membership (once per view row) and the positions themselves are kept for walking.
// Filling it with tens of thousands of files costs no allocation per position. The
// positions are shared with the view jobs that read them on another thread, rather than
// copied for each (a million of them on the window's thread); a change to a shared set
// copies them first.
class PositionSet {
public:
    bool empty() const { return positions().empty(); }
    std::size_t size() const { return positions().size(); }
    std::size_t count(std::uint64_t position) const {
        return position < flags_.size() && flags_[static_cast<std::size_t>(position)] ? 1 : 0;
    }
    // Keeps the room of positions no one else holds, for the refill that follows.
    void clear() {
        if (positions_ && positions_.use_count() == 1)
            positions_->clear();
        else
            positions_.reset();
        flags_.clear();
    }
    void reserve(std::size_t count) { own().reserve(count); }
    void insert(std::uint64_t position) { insert(&position, &position + 1); }
    template <class Iterator>
    void insert(Iterator first, Iterator last) {
        if (first == last) return;
        std::vector<std::uint64_t>& positions = own();  // once, not once a position
        for (; first != last; ++first) {
            const auto at = static_cast<std::size_t>(*first);
            if (at >= flags_.size()) flags_.resize(at + 1, 0);
            if (flags_[at]) continue;
            flags_[at] = 1;
            positions.push_back(*first);
        }
    }
    // In the order they were added.
    const std::vector<std::uint64_t>& positions() const {
        static const std::vector<std::uint64_t> none;
        return positions_ ? *positions_ : none;
    }
    // The same vector, shared: it never changes while another holder has it.
    std::shared_ptr<const std::vector<std::uint64_t>> sharedPositions() const { return positions_; }
    std::vector<std::uint64_t>::const_iterator begin() const { return positions().begin(); }
    std::vector<std::uint64_t>::const_iterator end() const { return positions().end(); }

private:
    std::vector<std::uint64_t>& own() {
        if (!positions_ || positions_.use_count() > 1)
            positions_ = std::make_shared<std::vector<std::uint64_t>>(positions());
        return *positions_;
    }

    std::shared_ptr<std::vector<std::uint64_t>> positions_;
    std::vector<std::uint8_t> flags_;  // indexed by position
};

struct DuplicateGroup {
    std::vector<std::uint64_t> members;  // ascending positions, at least 2
    std::uint64_t fileSize = 0;          // every member's size; the largest one's for similar pictures
};

struct DuplicateResult {
    std::vector<DuplicateGroup> groups;  // largest file size first, then most members
    std::uint64_t totalFiles = 0;
    std::uint64_t reclaimableBytes = 0;
    // Files left out of every group although their size matched another's: they
    // could not be read, or changed while they were being read. For similar
    // pictures: the pictures that could not be decoded.
    std::uint64_t skippedFiles = 0;
};

// Decisions stored for one group of the current result.
struct GroupMarks {
    bool policyApplied = false;
    std::optional<std::uint64_t> policyKeep;  // meaningful when policyApplied
    EntrySet manualKeep;
    EntrySet manualDelete;
};

struct DuplicateState {
    std::uint64_t dupGeneration = 0;  // analyses started; also advanced by scan start and window destruction
    bool dupRunning = false;
    // How far the running analysis is: shared with its worker, so it outlives
    // whichever of the two lets go of it first. Null when no analysis runs.
    std::shared_ptr<DuplicateProgress> dupProgress;
    bool dupFilterActive = false;  // the file list is narrowed to dupFilterEntries
    DuplicateMode dupMode = DuplicateMode::SizeOnly;
    DuplicateResult dupResult;
    PositionSet dupFilterEntries;
    std::vector<std::uint64_t> dupGroupRows;  // group index shown in each row of the groups list
    std::int32_t dupSelectedRow = -1;
    KeepPolicy keepPolicy = KeepPolicy::KeepNewest;
    EntrySet keepEntries;    // members of the selected group shown as KEEP
    EntrySet deleteEntries;  // members of the selected group shown as DELETE
    std::unordered_map<std::uint64_t, GroupMarks> groupMarks;  // by group index
    // "Keep folders": their files are always KEEP, over every mark. They last as long as
    // the program runs, through new analyses and scans; nothing that resets the result
    // touches them.
    KeepFolders keepFolders;
    // "Only groups with a kept copy": the groups list shows only the groups with a member
    // below a keep folder.
    bool onlyGroupsWithKeptCopy = false;
    // Which entries lie below the keep folders, for that filter; worked out on a worker
    // over many entries. keptEntriesAwaited: the groups list waits for them to be refilled.
    KeptEntries keptEntries;
    std::uint64_t keptEntriesGeneration = 0;  // requests made; a result of another one is dropped
    bool keptEntriesAwaited = false;
    // Set while the groups list is refilled: the selection changes it reports
    // meanwhile are the refill's, not the user's.
    bool refillingGroups = false;
    std::wstring groupsDisplayText;  // text handed to the groups list by its last display request
    FileWork reclaim;  // "Reclaim space" on its worker
};
