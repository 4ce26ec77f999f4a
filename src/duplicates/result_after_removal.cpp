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

    DuplicateResult result;
    result.skippedFiles = state.dupResult.skippedFiles;
    std::unordered_map<std::uint64_t, GroupMarks> marks;
    std::optional<std::uint64_t> selectedAfter;
    EntrySet selectedKeptCopies;  // at their positions after the removal
    const ErasedBelow shifts(erased);  // every member of a large result is looked up
    for (std::size_t g = 0; g < state.dupResult.groups.size(); ++g) {
        const DuplicateGroup& before = state.dupResult.groups[g];
        DuplicateGroup after;
        std::vector<std::uint64_t> kept;  // the members that stay, at their positions before
        for (std::uint64_t m : before.members) {
            const std::size_t shift = shifts.at(m);
            if (shift == ErasedBelow::kErased || contains(unlinked, m)) continue;
            kept.push_back(m);
            after.members.push_back(m - shift);
        }
        if (after.members.size() < 2) continue;
        // Similar pictures' sizes differ: their figures come from the entries they were.
        const GroupFigures figures = figuresOfMembers(kept, [&](std::uint64_t m) {
            if (!sizesDiffer) return before.fileSize;
            return m < entriesBefore->size() ? (*entriesBefore)[static_cast<std::size_t>(m)].size : 0;
        });
        after.fileSize = figures.fileSize;
        const std::uint64_t index = result.groups.size();
        if (const auto found = state.groupMarks.find(g); found != state.groupMarks.end())
            marks[index] = remappedMarks(found->second, erased, unlinked);
        if (selectedBefore && *selectedBefore == g) {
            selectedAfter = index;
            if (entriesBefore)
                for (std::uint64_t m : keptCopiesOf(before, *entriesBefore, state.keepFolders))
                    if (!contains(erased, m) && !contains(unlinked, m))
                        selectedKeptCopies.insert(positionAfterErase(erased, m));
        }
        result.totalFiles += after.members.size();
        result.reclaimableBytes += figures.reclaimable;
        result.groups.push_back(std::move(after));
    }

    state.dupResult = std::move(result);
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
