#pragma once
// "Reclaim space": which files of a duplicate result go and which file of their
// group each one is proved against before it goes. Portable; the checks on disk
// and the file operations are the reclaim worker's.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/media_entry.h"
#include "duplicates/duplicate_state.h"

// The items of the reclaim dialog's "Method" list.
enum class ReclaimMethod : std::int32_t { RecycleBin = 0, HardLink = 1, DeletePermanently = 2, MoveToFolder = 3 };

// Why a file marked DELETE was left where it was (besides the system's own reasons).
inline constexpr const wchar_t* kReasonChanged = L"changed since the analysis";
inline constexpr const wchar_t* kReasonNotEqual = L"no longer equal to the kept file";
inline constexpr const wchar_t* kReasonKeptChanged = L"the kept file is gone or changed";
inline constexpr const wchar_t* kReasonKeptInRecycleBin = L"the kept file is in a Recycle Bin";
inline constexpr const wchar_t* kReasonOtherVolume = L"on another volume than the kept file";
inline constexpr const wchar_t* kReasonInKeepFolder = L"in a keep folder";
inline constexpr const wchar_t* kReasonReplacedUnconfirmed =
    L"replaced with a link to the kept file, but the link could not be confirmed";
// Move to a folder.
inline constexpr const wchar_t* kReasonTargetInKeepFolder = L"its new place lies in a keep folder";
inline constexpr const wchar_t* kReasonInTargetAlready = L"it lies in the folder to move to already";
inline constexpr const wchar_t* kReasonCopyDiffers = L"the copy differs from the file";
inline constexpr const wchar_t* kReasonNoFreeName = L"every name for it in the folder is taken";

// A file as the analysis saw it: it may go only while it still is that file.
struct PlannedFile {
    std::uint64_t position = 0;  // in the entry list the plan was made from
    std::wstring path;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // last write, 100-ns ticks since 1601 UTC
};

// One file marked DELETE and the file its group keeps.
struct ReclaimItem {
    PlannedFile file;
    PlannedFile kept;
    std::uint64_t group = 0;  // index in the result
};

struct ReclaimPlan {
    // Group after group in the result's order, each group's files in member order.
    std::vector<ReclaimItem> items;
    std::uint64_t groups = 0;           // groups with at least one file marked DELETE
    std::uint64_t bytes = 0;            // the sizes of the files marked DELETE
    std::uint64_t undecidedGroups = 0;  // of those, groups without a decision of their own
};

// Every group of at least two members contributes the members its marks decide DELETE
// (hand DELETE over hand KEEP over the applied policy over the default, which keeps the
// first member: the rows the CSV export writes as DELETE), each paired with the group's
// first member decided KEEP. A group without any KEEP member contributes nothing. A file
// below a keep folder is never in the plan.
ReclaimPlan planReclaim(const DuplicateState& state, const std::vector<MediaEntry>& entries);

// Whether a path lies inside a recycle bin folder: one of its parts is "$RECYCLE.BIN" or
// "RECYCLER", in any letter case. A copy kept there is no copy kept.
bool isInRecycleBinFolder(std::wstring_view path);

// The checks made right before a file is touched that need only the paths: why the file
// must stay (it lies below a keep folder, whatever its mark said when the plan was made;
// its kept file lies in a recycle bin folder), or null when the checks on disk come next.
const wchar_t* reasonToLeaveByPath(const ReclaimItem& item, const KeepFolders& keep);
