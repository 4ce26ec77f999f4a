#include "duplicates/result_after_removal.h"

#include <algorithm>
#include <optional>

#include "common/erase_positions.h"
#include "duplicates/duplicate_panel.h"
#include "duplicates/keep_marks.h"

namespace {

bool contains(const std::vector<std::uint64_t>& sorted, std::uint64_t position) {
    return std::binary_search(sorted.begin(), sorted.end(), position);
}

EntrySet remapped(const EntrySet& positions, const std::vector<std::uint64_t>& erased,
                  const std::vector<std::uint64_t>& unlinked) {
    EntrySet out;
    for (std::uint64_t p : positions)
        if (!contains(erased, p) && !contains(unlinked, p)) out.insert(positionAfterErase(erased, p));
    return out;
}

GroupMarks remappedMarks(const GroupMarks& marks, const std::vector<std::uint64_t>& erased,
                         const std::vector<std::uint64_t>& unlinked) {
    GroupMarks out;
    out.policyApplied = marks.policyApplied;
    if (marks.policyKeep && !contains(erased, *marks.policyKeep) && !contains(unlinked, *marks.policyKeep))
        out.policyKeep = positionAfterErase(erased, *marks.policyKeep);
    out.manualKeep = remapped(marks.manualKeep, erased, unlinked);
    out.manualDelete = remapped(marks.manualDelete, erased, unlinked);
    return out;
}

}  // namespace

std::uint64_t positionAfterErase(const std::vector<std::uint64_t>& erased, std::uint64_t position) {
    const auto before = std::lower_bound(erased.begin(), erased.end(), position) - erased.begin();
    return position - static_cast<std::uint64_t>(before);
}

std::int64_t removeFilesFromResult(DuplicateState& state, const std::vector<std::uint64_t>& erased,
                                   const std::vector<std::uint64_t>& unlinked,
                                   const std::vector<MediaEntry>* entriesBefore) {
    const bool sizesDiffer = entriesBefore && state.dupMode == DuplicateMode::SimilarPictures;
    const std::optional<std::uint64_t> selectedBefore = selectedGroupIndex(state);
    const bool narrowed = state.dupFilterActive;

    // The groups are worked on in place, their members moved down within their own lists:
    // new lists for every group of a result of 700,000 members took 140 ms of the window's
    // thread under Wine, most of it allocations as each list grew.
    DuplicateResult& result = state.dupResult;
    std::unordered_map<std::uint64_t, GroupMarks> marks;
    std::optional<std::uint64_t> selectedAfter;
    EntrySet selectedKeptCopies;  // at their positions after the removal
    const ErasedBelow shifts(erased);  // every member of a large result is looked up
    std::vector<std::uint64_t> kept;  // one group's members that stay, at their positions before
    std::size_t groupsLeft = 0;
    try {
        result.totalFiles = 0;
        result.reclaimableBytes = 0;
        for (std::size_t g = 0; g < result.groups.size(); ++g) {
            DuplicateGroup& group = result.groups[g];
            const bool selected = selectedBefore && *selectedBefore == g;
            if (selected && entriesBefore)  // from the members as they were
                for (std::uint64_t m : keptCopiesOf(group, *entriesBefore, state.keepFolders))
                    if (const std::size_t shift = shifts.at(m); shift != ErasedBelow::kErased && !contains(unlinked, m))
                        selectedKeptCopies.insert(m - shift);
            kept.clear();
            std::size_t stay = 0;
            for (const std::uint64_t m : group.members) {
                const std::size_t shift = shifts.at(m);
                if (shift == ErasedBelow::kErased || contains(unlinked, m)) continue;
                kept.push_back(m);
                group.members[stay++] = m - shift;
            }
            group.members.resize(stay);
            if (stay < 2) continue;
            // Similar pictures' sizes differ: their figures come from the entries they were.
            const std::uint64_t sizeBefore = group.fileSize;
            const GroupFigures figures = figuresOfMembers(kept, [&](std::uint64_t m) {
                if (!sizesDiffer) return sizeBefore;
                return m < entriesBefore->size() ? (*entriesBefore)[static_cast<std::size_t>(m)].size : 0;
            });
            group.fileSize = figures.fileSize;
            const std::uint64_t index = groupsLeft;
            if (const auto found = state.groupMarks.find(g); found != state.groupMarks.end())
                marks[index] = remappedMarks(found->second, erased, unlinked);
            if (selected) selectedAfter = index;
            result.totalFiles += group.members.size();
            result.reclaimableBytes += figures.reclaimable;
            if (groupsLeft != g) result.groups[groupsLeft] = std::move(group);
            ++groupsLeft;
        }
    } catch (...) {
        // Half the groups moved on: the result no longer names its files, and goes.
        resetDuplicateState(state);
        throw;
    }
    result.groups.resize(groupsLeft);
    state.groupMarks = std::move(marks);
    setDuplicateGroupRows(state);  // no row selected
    std::int64_t row = -1;
    if (selectedAfter) {
        const auto at = std::find(state.dupGroupRows.begin(), state.dupGroupRows.end(), *selectedAfter);
        if (at != state.dupGroupRows.end()) row = at - state.dupGroupRows.begin();
    }
    if (row >= 0) {
        selectDuplicateGroupRow(state, row, selectedKeptCopies);
    } else {
        state.keepEntries.clear();
        state.deleteEntries.clear();
        if (narrowed)
            showAllDuplicateFiles(state);
        else
            state.dupFilterEntries.clear();
    }
    return row;
}
