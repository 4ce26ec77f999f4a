#pragma once
// Which members of the selected duplicate group are shown as KEEP and which as
// DELETE: the keep policies, marks set by hand, the keep folders and the safety
// check that refuses to leave a group without a file to keep. The marks are
// advisory; nothing here deletes anything.
//
// A file below a keep folder (DuplicateState::keepFolders) is KEEP whatever the
// marks say, and cannot be marked DELETE by hand. In a group with such a file
// ("kept copies"), an applied policy (any of them) keeps the kept copies and marks
// every other file DELETE; hand KEEP marks still win over that. The keep folders
// are applied whenever marks are decided, not stored in them: adding or removing
// one changes what every group shows at once.
//
// The operations return the message the shell must show, if any. After
// applyKeepPolicy, markSelectedFiles and clearManualMarks the shell rebuilds
// the file list when needsListRebuild / the returned flag says so.
#include <cstdint>
#include <optional>
#include <vector>

#include "catalog/details_store.h"
#include "catalog/media_entry.h"
#include "common/user_message.h"
#include "duplicates/duplicate_state.h"

// True when a sorts before b: paths compared by code unit as unsigned values, a
// proper prefix first. Positions outside the entry list compare as numbers.
bool pathLess(const std::vector<MediaEntry>& entries, std::uint64_t a, std::uint64_t b);

// The group index of the selected row of the groups list, when it names a group of the result.
std::optional<std::uint64_t> selectedGroupIndex(const DuplicateState& state);

// The members of a group that lie below a keep folder (members outside the entry list
// are none of them).
EntrySet keptCopiesOf(const DuplicateGroup& group, const std::vector<MediaEntry>& entries, const KeepFolders& keep);

// "Apply policy". A message means it was refused and nothing changed; no message
// means marks changed and the file list must be rebuilt. Manual keeps the selected
// files, or, in a group with kept copies, the kept copies (no selection needed).
// Keep most pixels takes the pixel counts from details (what the pictures' headers
// said, by position); a member that is no picture, or whose details are not read or
// have no size, counts 0 pixels. The other policies do not look at details.
MaybeMessage applyKeepPolicy(DuplicateState& state, const std::vector<MediaEntry>& entries,
                             const std::vector<std::uint64_t>& selectedEntries,
                             const DetailsStore& details = DetailsStore{});

// "Apply policy to all groups": the chosen automatic policy applied to every group of
// at least two members, as "Apply policy" applies it to the selected one (hand marks
// still win). Refused, changing nothing, while Manual is chosen.
MaybeMessage applyKeepPolicyToAllGroups(DuplicateState& state, const std::vector<MediaEntry>& entries,
                                        const DetailsStore& details = DetailsStore{});

// The pictures Keep most pixels would weigh whose details are not read yet: the
// members of kind Image of the selected group, or (allGroups) of every group "Apply
// policy to all groups" decides. What the shell reads before it applies the policy.
std::vector<std::uint64_t> picturesWithoutDetails(const DuplicateState& state, const std::vector<MediaEntry>& entries,
                                                  const DetailsStore& details, bool allGroups);

// "Mark selected KEEP" (keep true) / "Mark selected DELETE". Refusals change
// nothing (among them DELETE for a file below a keep folder); the safety-check
// warning comes after the change was undone. Rebuild the list as needsListRebuild says.
MaybeMessage markSelectedFiles(DuplicateState& state, const std::vector<MediaEntry>& entries,
                               const std::vector<std::uint64_t>& selectedEntries, bool keep);

// Whether the file list must be rebuilt after applyKeepPolicy or markSelectedFiles
// returned this: after a change, and after the safety check (which restored the marks).
bool needsListRebuild(const MaybeMessage& outcome);

// "Clear manual": true when marks were cleared and the file list must be rebuilt.
bool clearManualMarks(DuplicateState& state, const std::vector<MediaEntry>& entries);

// The members of a group that its marks (null: none yet) show as KEEP and as
// DELETE: the kept copies over hand DELETE over hand KEEP over the applied policy
// over the default, which keeps the first member. With kept copies, the applied
// policy keeps them all instead of its own choice; the default keeps them besides
// the first member.
void decideGroupMarks(const DuplicateGroup& group, const GroupMarks* marks, const EntrySet& keptCopies,
                      EntrySet& keep, EntrySet& remove);

// Recomputes keepEntries and deleteEntries for the selected group.
void refreshGroupMarks(DuplicateState& state, const std::vector<MediaEntry>& entries);
// The same, given the selected group's kept copies (keptCopiesOf).
void refreshGroupMarks(DuplicateState& state, const EntrySet& keptCopies);

// Forgets every mark of the result.
void clearAllMarks(DuplicateState& state);

// "KEEP", "DELETE" or "" for the Action column.
const wchar_t* entryActionText(const DuplicateState& state, std::uint64_t position);

// The entry positions of the selected rows (ascending row order) of the file
// list; rows or positions outside the view or the entry list are skipped.
std::vector<std::uint64_t> selectedListEntries(const std::vector<std::uint64_t>& selectedRows,
                                               const std::vector<std::uint32_t>& viewIndex, std::size_t entryCount);
