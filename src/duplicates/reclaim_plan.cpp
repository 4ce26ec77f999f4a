/*
 * Turns the groups of a duplicate result and their marks into a flat list of removals, each paired
 * with a surviving member of the same group. It works from memory alone: positions index the entry
 * list, and path, size and time are copied into the items. The path checks further down take one
 * finished item at a time, so they can be repeated after planning.
 */
#include "duplicates/reclaim_plan.h"

#include "duplicates/keep_marks.h"

namespace {

PlannedFile plannedFile(const std::vector<MediaEntry>& entries, std::uint64_t position) {
    // The index is not checked here: callers must first make sure that position is below
    // entries.size().
    const MediaEntry& entry = entries[static_cast<std::size_t>(position)];
    return PlannedFile{position, entry.path, entry.size, entry.modified};
}

bool decidedByHand(const GroupMarks* marks) {
    // An applied policy counts as a decision too; null or wholly empty marks do not.
    return marks && (marks->policyApplied || !marks->manualKeep.empty() || !marks->manualDelete.empty());
}

bool sameFolded(std::wstring_view part, std::wstring_view name) {
    if (part.size() != name.size()) return false;
    for (std::size_t i = 0; i < part.size(); ++i) {
        wchar_t c = part[i];
        // Only part is folded, and only a to z, so name must be given in upper case.
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
        if (c != name[i]) return false;
    }
    return true;
}

}  // namespace

ReclaimPlan planReclaim(const DuplicateState& state, const std::vector<MediaEntry>& entries) {
    ReclaimPlan plan;
    EntrySet keep;
    EntrySet remove;
    const std::vector<DuplicateGroup>& groups = state.dupResult.groups;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const DuplicateGroup& group = groups[g];
        if (group.members.size() < 2) continue;
        const auto found = state.groupMarks.find(g);
        const GroupMarks* marks = found == state.groupMarks.end() ? nullptr : &found->second;
        const EntrySet keptCopies = keptCopiesOf(group, entries, state.keepFolders);
        decideGroupMarks(group, marks, keptCopies, keep, remove);

        const std::uint64_t* kept = nullptr;
        for (const std::uint64_t& m : group.members) {
            // The bounds test comes first because kept later indexes entries. With members 4, 7, 9
            // and both 7 and 9 in keep, 7 is chosen.
            if (m < entries.size() && keep.count(m)) {
                kept = &m;
                break;
            }
        }
        if (!kept) continue;  // never leave a group without the file it keeps

        bool any = false;
        for (std::uint64_t m : group.members) {
            // decideGroupMarks never marks a kept copy DELETE; the plan does not rely on it.
            if (m >= entries.size() || !remove.count(m) || keptCopies.count(m)) continue;
            ReclaimItem item;
            item.file = plannedFile(entries, m);
            item.kept = plannedFile(entries, *kept);
            item.group = g;
            plan.bytes += item.file.size;
            plan.items.push_back(std::move(item));
            any = true;
        }
        if (!any) continue;
        ++plan.groups;
        if (!decidedByHand(marks)) ++plan.undecidedGroups;
    }
    return plan;
}

const wchar_t* reasonToLeaveByPath(const ReclaimItem& item, const KeepFolders& keep) {
    if (isBelowKeepFolder(keep, item.file.path)) return kReasonInKeepFolder;
    if (isInRecycleBinFolder(item.kept.path)) return kReasonKeptInRecycleBin;
    return nullptr;
}

bool isInRecycleBinFolder(std::wstring_view path) {
    // Every part but the last, which names the file itself.
    std::size_t start = 0;
    // A part is tested only once a separator ends it: C:\Recycler\a.jpg matches at its second
    // part, D:\RECYCLER does not.
    for (std::size_t end; (end = path.find_first_of(L"\\/", start)) != std::wstring_view::npos; start = end + 1) {
        const std::wstring_view part = path.substr(start, end - start);
        if (sameFolded(part, L"$RECYCLE.BIN") || sameFolded(part, L"RECYCLER")) return true;
    }
    return false;
}
