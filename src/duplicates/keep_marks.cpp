/*
 * Decides which files of a duplicate group are marked KEEP and which DELETE. Policies and hand
 * edits are recorded per group in state.groupMarks, under the group's index in dupResult;
 * refreshGroupMarks then works out state.keepEntries and state.deleteEntries for the selected
 * group from that record, and entryActionText reads those two sets. A change to a record therefore
 * shows only after a refresh. Files are named by their position in the entry vector, and a result
 * can be older than that vector, so positions are checked against its size before an entry is
 * read.
 */
#include "duplicates/keep_marks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "common/spare_core.h"

namespace {

constexpr const wchar_t* kKeepPolicyTitle = L"Keep policy";
constexpr const wchar_t* kManualMarksTitle = L"Manual marks";
// needsListRebuild recognises a mark that was taken back by this title, so no other message may
// carry it.
constexpr const wchar_t* kSafetyCheckTitle = L"Safety check";
constexpr const wchar_t* kSelectGroupFirst = L"Select a duplicate group first.";
constexpr const wchar_t* kKeptNeverDeleted = L"Files in a keep folder are never marked DELETE.";
// Members of a result below which a policy is applied to every group on one core: the
// comparisons are over before handing half of them over would pay.
constexpr std::size_t kMembersWorthTwoCores = 100000;

UserMessage information(const wchar_t* text, const wchar_t* title) {
    return UserMessage{text, title, MessageIcon::Information};
}

// Groups are small: a walk of the member vector is all a membership test needs.
bool isMember(const DuplicateGroup& group, std::uint64_t position) {
    return std::find(group.members.begin(), group.members.end(), position) != group.members.end();
}

// Width x height as the header said: the upright size has the same product. A file
// that is no picture may still have a size in its details (a video's frame): it counts 0.
std::uint64_t pixelCount(const std::vector<MediaEntry>& entries, const DetailsStore& details, std::uint64_t m) {
    if (entries[m].kind != MediaKind::Image) return 0;
    const MediaDetails d = details.at(m);
    // Multiplied in 64 bits: 70000 x 70000 is 4,900,000,000, more than 32 bits hold.
    return std::uint64_t{d.width} * d.height;
}

// Whether candidate m replaces the current choice c under an automatic policy.
bool winsUnderPolicy(KeepPolicy policy, const std::vector<MediaEntry>& entries, const DetailsStore& details,
                     std::uint64_t m, std::uint64_t c) {
    const MediaEntry& em = entries[m];
    const MediaEntry& ec = entries[c];
    // A case returns only when the two files differ in what it compares; equal ones fall through
    // to the path order, so the choice does not depend on the order of the members. A policy
    // without a case goes by path alone.
    switch (policy) {
        case KeepPolicy::KeepNewest:
            if (em.modified != ec.modified) return em.modified > ec.modified;
            break;
        case KeepPolicy::KeepOldest:
            if (em.modified != ec.modified) return em.modified < ec.modified;
            break;
        case KeepPolicy::KeepLargest:
            if (em.size != ec.size) return em.size > ec.size;
            break;
        case KeepPolicy::KeepSmallest:
            if (em.size != ec.size) return em.size < ec.size;
            break;
        case KeepPolicy::KeepMostPixels: {
            // Equal pixels: the larger file has lost less to compression, the older one is
            // likelier the original.
            const std::uint64_t pm = pixelCount(entries, details, m);
            const std::uint64_t pc = pixelCount(entries, details, c);
            // 4000 x 3000 (12,000,000) beats 1920 x 1080 (2,073,600) even when its file is the
            // smaller one.
            if (pm != pc) return pm > pc;
            if (em.size != ec.size) return em.size > ec.size;
            if (em.modified != ec.modified) return em.modified < ec.modified;
            break;
        }
        default: break;
    }
    return pathLess(entries, m, c);
}

// One pass that holds the best member so far. With KeepNewest and times 5, 9, 9 the second member
// replaces the first, and the third replaces the second only if its path sorts before it. Empty
// when no member has an entry any more.
std::optional<std::uint64_t> policyChoice(KeepPolicy policy, const std::vector<MediaEntry>& entries,
                                          const DetailsStore& details, const DuplicateGroup& group) {
    std::optional<std::uint64_t> choice;
    for (std::uint64_t m : group.members) {
        if (m >= entries.size()) continue;  // from a result computed before a deletion
        if (!choice || winsUnderPolicy(policy, entries, details, m, *choice)) choice = m;
    }
    return choice;
}

// Appends without clearing, so one vector can collect the pictures of many groups.
void addPicturesWithoutDetails(const DuplicateGroup& group, const std::vector<MediaEntry>& entries,
                               const DetailsStore& details, std::vector<std::uint64_t>& positions) {
    for (std::uint64_t m : group.members)
        if (m < entries.size() && entries[m].kind == MediaKind::Image && !details.isRead(m)) positions.push_back(m);
}

// The kept copies, when the group has any, stand for the selection: the marks then
// record them as kept by hand, so they stay kept should their keep folder go later.
void applyManualPolicy(GroupMarks& marks, const DuplicateGroup& group,
                       const std::vector<std::uint64_t>& selectedEntries, const EntrySet& keptCopies) {
    marks.manualKeep.clear();
    marks.manualDelete.clear();
    // Every member starts as DELETE and keepByHand moves the chosen ones over, so what was not
    // chosen ends as DELETE. Members 3, 7, 9 with 7 and 20 selected: 20 is not in the group and is
    // passed over, 7 is kept, 3 and 9 are marked for deletion.
    marks.manualDelete.insert(group.members.begin(), group.members.end());
    std::optional<std::uint64_t> firstKept;
    auto keepByHand = [&](std::uint64_t p) {
        marks.manualKeep.insert(p);
        marks.manualDelete.erase(p);
        // The first one becomes policyKeep: in member order for kept copies, in the order of the
        // selection otherwise.
        if (!firstKept) firstKept = p;
    };
    if (!keptCopies.empty()) {
        for (std::uint64_t m : group.members)
            if (keptCopies.count(m)) keepByHand(m);
    } else {
        for (std::uint64_t p : selectedEntries)
            if (isMember(group, p)) keepByHand(p);
    }
    marks.policyApplied = true;
    marks.policyKeep = firstKept;
}

}  // namespace

// A strict order by code unit, with no case folding. A position without an entry has no path to
// compare, so such a pair is ordered by number.
bool pathLess(const std::vector<MediaEntry>& entries, std::uint64_t a, std::uint64_t b) {
    if (a >= entries.size() || b >= entries.size()) return a < b;
    using Unit = std::make_unsigned_t<wchar_t>;
    const std::wstring_view x = entries[a].path;
    const std::wstring_view y = entries[b].path;
    const std::size_t common = std::min(x.size(), y.size());
    // Paths compared here are mostly copies in folders of one tree, equal for dozens of
    // units: the equal start is skipped eight bytes at a time (under a keep policy every
    // member of every group with equal times comes here), the first difference found unit
    // by unit.
    constexpr std::size_t kUnitsPerWord = sizeof(std::uint64_t) / sizeof(wchar_t);
    std::size_t i = 0;
    for (; i + kUnitsPerWord <= common; i += kUnitsPerWord) {
        // memcpy because the paths need not be aligned for 64-bit reads. With two-byte units and
        // 11 in common, the words at 0 and 4 are compared here and units 8 to 10 below.
        std::uint64_t wx = 0, wy = 0;
        std::memcpy(&wx, x.data() + i, sizeof wx);
        std::memcpy(&wy, y.data() + i, sizeof wy);
        // Unequal words only tell that a difference lies within them: compared as numbers they
        // would follow the machine's byte order, not the order of the units. i stays at the start
        // of the word for the loop below.
        if (wx != wy) break;
    }
    for (; i < common; ++i) {
        // Unsigned, as wchar_t is signed on some platforms and high units would sort first there.
        const Unit ux = static_cast<Unit>(x[i]);
        const Unit uy = static_cast<Unit>(y[i]);
        if (ux != uy) return ux < uy;
    }
    // Equal as far as the shorter one goes: a path sorts before those it is the beginning of.
    return x.size() < y.size();
}

// Turns the selected row of the group list into an index into dupResult.groups, the key of
// groupMarks. With dupGroupRows 4, 0, 2, row 1 is group 0. Empty for a negative row, or when the
// row or its group lies beyond the present list or result.
std::optional<std::uint64_t> selectedGroupIndex(const DuplicateState& state) {
    if (state.dupSelectedRow < 0) return std::nullopt;
    const auto row = static_cast<std::uint64_t>(state.dupSelectedRow);
    if (row >= state.dupGroupRows.size()) return std::nullopt;
    const std::uint64_t group = state.dupGroupRows[row];
    if (group >= state.dupResult.groups.size()) return std::nullopt;
    return group;
}

EntrySet keptCopiesOf(const DuplicateGroup& group, const std::vector<MediaEntry>& entries, const KeepFolders& keep) {
    EntrySet kept;
    if (keep.folders.empty()) return kept;
    for (std::uint64_t m : group.members)
        if (m < entries.size() && isBelowKeepFolder(keep, entries[static_cast<std::size_t>(m)].path)) kept.insert(m);
    return kept;
}

MaybeMessage applyKeepPolicy(DuplicateState& state, const std::vector<MediaEntry>& entries,
                             const std::vector<std::uint64_t>& selectedEntries, const DetailsStore& details) {
    const std::optional<std::uint64_t> g = selectedGroupIndex(state);
    if (!g) return information(kSelectGroupFirst, kKeepPolicyTitle);
    const DuplicateGroup& group = state.dupResult.groups[*g];
    if (group.members.size() < 2)
        return information(L"Selected group must contain at least 2 files.", kKeepPolicyTitle);
    // Worked out once and handed on to the refresh below, so that the members' paths are not
    // compared with the keep folders twice.
    const EntrySet kept = keptCopiesOf(group, entries, state.keepFolders);
    // Kept copies can stand in for a selection, so Manual is refused only when both are missing.
    if (state.keepPolicy == KeepPolicy::Manual && selectedEntries.empty() && kept.empty())
        return information(L"Manual policy requires selecting one or more files in the file list.", kKeepPolicyTitle);

    // Looking the group up creates its record, so this comes after the refusals: a refused call
    // leaves the marks as they were.
    GroupMarks& marks = state.groupMarks[*g];
    if (state.keepPolicy == KeepPolicy::Manual) {
        applyManualPolicy(marks, group, selectedEntries, kept);
    } else {
        // Hand marks stay and keep overriding the policy's choice. The choice is the
        // policy's own; kept copies replace it when the marks are decided.
        marks.policyApplied = true;
        marks.policyKeep = policyChoice(state.keepPolicy, entries, details, group);
    }
    refreshGroupMarks(state, kept);
    return std::nullopt;
}

MaybeMessage applyKeepPolicyToAllGroups(DuplicateState& state, const std::vector<MediaEntry>& entries,
                                        const DetailsStore& details) {
    if (state.keepPolicy == KeepPolicy::Manual)
        return information(L"Choose a keep policy other than Manual to apply it to all groups.", kKeepPolicyTitle);
    const std::vector<DuplicateGroup>& groups = state.dupResult.groups;
    // A million members are a dozen milliseconds of comparisons: when there are that many,
    // the groups are split in two of about equal members, one half on the other core.
    std::size_t members = 0;
    for (const DuplicateGroup& group : groups) members += group.members.size();
    // Takes whole groups until the first half has at least half the members. Groups of 60000,
    // 30000 and 30000: the half is 60000, reached after the first group, so split is 1. Below the
    // threshold split stays 0 and the first half is empty.
    std::size_t split = 0;
    if (members >= kMembersWorthTwoCores)
        for (std::size_t firstHalf = 0; split < groups.size() && firstHalf < members / 2; ++split)
            firstHalf += groups[split].members.size();
    // One slot per group, made beforehand: each half writes only the slots of its own groups and
    // needs no lock. The shared groupMarks is not touched until the loop below.
    std::vector<std::optional<std::uint64_t>> choices(groups.size());
    inTwoHalves(split, groups.size(), [&](std::size_t from, std::size_t to) {
        for (std::size_t g = from; g < to; ++g)
            if (groups[g].members.size() >= 2) choices[g] = policyChoice(state.keepPolicy, entries, details, groups[g]);
    });
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (groups[g].members.size() < 2) continue;
        // Only the policy's fields are set; hand marks made earlier stay and still override the
        // choice.
        GroupMarks& marks = state.groupMarks[g];
        marks.policyApplied = true;
        marks.policyKeep = choices[g];
    }
    // Just the selected group's sets are worked out here. The other groups keep their choice in
    // groupMarks until they are selected and refreshed.
    refreshGroupMarks(state, entries);
    return std::nullopt;
}

// The positions of pictures whose details are not read yet, in the selected group or in all groups
// of two or more. KeepMostPixels takes its sizes from those details. Empty when one group is asked
// for and none is selected.
std::vector<std::uint64_t> picturesWithoutDetails(const DuplicateState& state, const std::vector<MediaEntry>& entries,
                                                  const DetailsStore& details, bool allGroups) {
    std::vector<std::uint64_t> positions;
    if (!allGroups) {
        if (const std::optional<std::uint64_t> g = selectedGroupIndex(state))
            addPicturesWithoutDetails(state.dupResult.groups[*g], entries, details, positions);
        return positions;
    }
    for (const DuplicateGroup& group : state.dupResult.groups)
        if (group.members.size() >= 2) addPicturesWithoutDetails(group, entries, details, positions);
    return positions;
}

MaybeMessage markSelectedFiles(DuplicateState& state, const std::vector<MediaEntry>& entries,
                               const std::vector<std::uint64_t>& selectedEntries, bool keep) {
    const std::optional<std::uint64_t> g = selectedGroupIndex(state);
    if (!g) return information(kSelectGroupFirst, kManualMarksTitle);
    if (state.keepPolicy != KeepPolicy::Manual)
        return information(L"Switch policy to Manual to edit marks.", kManualMarksTitle);
    if (selectedEntries.empty()) return information(L"Select at least one file in the current group.", kManualMarksTitle);

    const DuplicateGroup& group = state.dupResult.groups[*g];
    const EntrySet kept = keptCopiesOf(group, entries, state.keepFolders);
    // Checked before anything changes: a single kept copy in the selection refuses the whole call,
    // not just that file.
    if (!keep && std::any_of(selectedEntries.begin(), selectedEntries.end(),
                             [&](std::uint64_t p) { return kept.count(p) != 0; }))
        return UserMessage{kKeptNeverDeleted, kManualMarksTitle, MessageIcon::Warning};
    GroupMarks& marks = state.groupMarks[*g];
    // Saved for the undo below, as whether a KEEP remains is known only after the new marks have
    // been decided.
    const EntrySet savedKeep = marks.manualKeep;
    const EntrySet savedDelete = marks.manualDelete;
    for (std::uint64_t p : selectedEntries) {
        if (!isMember(group, p)) continue;
        if (keep) {
            // Inserting in one set and erasing from the other keeps a file from being marked both
            // ways by hand.
            marks.manualKeep.insert(p);
            marks.manualDelete.erase(p);
        } else {
            marks.manualDelete.insert(p);
            marks.manualKeep.erase(p);
        }
    }
    refreshGroupMarks(state, kept);

    // Tests the decided marks, not the hand marks, since the remaining KEEP may come from the
    // policy or a keep folder. Members 1 and 2 with 1 kept by default: marking 1 DELETE leaves no
    // KEEP, so the saved marks return.
    const bool keepsOne = std::any_of(group.members.begin(), group.members.end(),
                                      [&](std::uint64_t m) { return state.keepEntries.count(m) != 0; });
    if (keepsOne) return std::nullopt;
    GroupMarks& restored = state.groupMarks[*g];
    restored.manualKeep = savedKeep;
    restored.manualDelete = savedDelete;
    refreshGroupMarks(state, kept);
    return UserMessage{L"At least one KEEP file is required in a duplicate group.", kSafetyCheckTitle,
                       MessageIcon::Warning};
}

// True after success, and also after the safety refusal, which comes once the marks have been
// recomputed and put back. The other refusals return before any mark changes.
bool needsListRebuild(const MaybeMessage& outcome) { return !outcome || outcome->title == kSafetyCheckTitle; }

// Drops the hand marks only: an applied policy and its choice stay and decide the group again.
// Returns false when no group is selected or it has no record.
bool clearManualMarks(DuplicateState& state, const std::vector<MediaEntry>& entries) {
    const std::optional<std::uint64_t> g = selectedGroupIndex(state);
    if (!g) return false;
    auto found = state.groupMarks.find(*g);
    if (found == state.groupMarks.end()) return false;
    found->second.manualKeep.clear();
    found->second.manualDelete.clear();
    refreshGroupMarks(state, entries);
    return true;
}

// Puts every member in exactly one of keep and remove; marks may be null. Members 4, 6, 8 with
// policyKeep 6 and kept copy 8: with the policy applied, 8 is kept and 4 and 6 removed; without
// it, the first member 4 is kept along with 8 and only 6 is removed.
void decideGroupMarks(const DuplicateGroup& group, const GroupMarks* marks, const EntrySet& keptCopies,
                      EntrySet& keep, EntrySet& remove) {
    keep.clear();
    remove.clear();
    if (group.members.empty()) return;
    auto isKeptCopy = [&](std::uint64_t m) { return keptCopies.count(m) != 0; };
    const bool policyApplied = marks && marks->policyApplied;
    if (policyApplied && std::any_of(group.members.begin(), group.members.end(), isKeptCopy)) {
        // The kept copies are the reference: every other file is a copy of them.
        for (std::uint64_t m : group.members) (isKeptCopy(m) ? keep : remove).insert(m);
    } else {
        std::uint64_t base = group.members.front();
        // A choice that is not a member of this group is passed over, and the first member stays
        // the base.
        if (policyApplied && marks->policyKeep && isMember(group, *marks->policyKeep)) base = *marks->policyKeep;
        for (std::uint64_t m : group.members) (m == base || isKeptCopy(m) ? keep : remove).insert(m);
    }
    if (!marks) return;
    // Hand KEEP overrides the policy; hand DELETE overrides everything but a keep folder.
    for (std::uint64_t p : marks->manualKeep) {
        if (!isMember(group, p)) continue;
        remove.erase(p);
        keep.insert(p);
    }
    for (std::uint64_t p : marks->manualDelete) {
        if (!isMember(group, p) || isKeptCopy(p)) continue;
        // This can take the last file out of keep; markSelectedFiles looks for that after its
        // refresh.
        keep.erase(p);
        remove.insert(p);
    }
}

void refreshGroupMarks(DuplicateState& state, const std::vector<MediaEntry>& entries) {
    const std::optional<std::uint64_t> g = selectedGroupIndex(state);
    refreshGroupMarks(state, g ? keptCopiesOf(state.dupResult.groups[*g], entries, state.keepFolders) : EntrySet{});
}

// keptCopies must belong to the selected group and must not be one of the state's own two sets,
// which are emptied before it is read. With no group selected both sets stay empty.
void refreshGroupMarks(DuplicateState& state, const EntrySet& keptCopies) {
    state.keepEntries.clear();
    state.deleteEntries.clear();
    const std::optional<std::uint64_t> g = selectedGroupIndex(state);
    if (!g) return;
    const DuplicateGroup& group = state.dupResult.groups[*g];
    if (group.members.empty()) return;
    // The lookup creates a record for a group that has none yet.
    decideGroupMarks(group, &state.groupMarks[*g], keptCopies, state.keepEntries, state.deleteEntries);
}

// The records hold group indices and entry positions, which mean something only for the result and
// entries they were made with.
void clearAllMarks(DuplicateState& state) {
    state.keepEntries.clear();
    state.deleteEntries.clear();
    state.groupMarks.clear();
}

// Empty for a file outside the selected group, as the two sets cover that group alone.
const wchar_t* entryActionText(const DuplicateState& state, std::uint64_t position) {
    if (state.keepEntries.count(position)) return L"KEEP";
    if (state.deleteEntries.count(position)) return L"DELETE";
    return L"";
}

// Turns selected rows of the file list into entry positions, in list order whatever order they
// were selected in. With viewIndex 5, 2, 9, rows 2 and 0 give 5, then 9. Rows beyond the list and
// positions beyond the entries are left out.
std::vector<std::uint64_t> selectedListEntries(const std::vector<std::uint64_t>& selectedRows,
                                               const std::vector<std::uint32_t>& viewIndex, std::size_t entryCount) {
    std::vector<std::uint64_t> rows = selectedRows;
    std::sort(rows.begin(), rows.end());
    std::vector<std::uint64_t> positions;
    positions.reserve(rows.size());
    for (std::uint64_t r : rows)
        if (r < viewIndex.size() && viewIndex[r] < entryCount) positions.push_back(viewIndex[r]);
    return positions;
}
