/*
 * Builds the user's sentences purely from the counts and byte totals passed in, keeping no state
 * between calls. The summary and the report share one digit-grouping helper, and singular wording
 * is chosen only for exactly 1, so zero reads "0 files".
 */
#include "app/reclaim_texts.h"

#include "listview/format_size.h"

namespace {

std::wstring files(std::uint64_t count) { return countText(count) + (count == 1 ? L" file" : L" files"); }

}  // namespace

std::wstring countText(std::uint64_t count) {
    const std::wstring digits = std::to_wstring(count);
    std::wstring text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in when the digits left, this one included, are a multiple of three: "1271"
        // at i = 1 has 4 - 1 = 3 left, giving "1,271". Without i > 0, "127" would become ",127".
        if (i > 0 && (digits.size() - i) % 3 == 0) text += L',';
        text += digits[i];
    }
    return text;
}

std::wstring reclaimSummaryText(const ReclaimPlan& plan) {
    const std::uint64_t count = plan.items.size();
    std::wstring text = files(count) + L" in " + countText(plan.groups) + (plan.groups == 1 ? L" group" : L" groups") +
                        (count == 1 ? L" is" : L" are") + L" marked DELETE (" + formatSize(plan.bytes) + L").";
    if (plan.undecidedGroups > 0) {
        text += L"\nIn " + countText(plan.undecidedGroups) +
                (plan.undecidedGroups == 1 ? L" of these groups nothing was decided: its first file is kept."
                                           : L" of these groups nothing was decided: their first file is kept.");
    }
    return text;
}

std::wstring reclaimReportText(ReclaimMethod method, std::uint64_t doneFiles, std::uint64_t doneBytes,
                               const std::vector<LeftFile>& left, std::uint64_t notReached,
                               const std::wstring& target) {
    std::wstring text;
    switch (method) {
    case ReclaimMethod::HardLink:
        text = L"Replaced " + files(doneFiles) + L" with hard links (" + formatSize(doneBytes) + L" freed).";
        break;
    case ReclaimMethod::DeletePermanently:
        text = L"Deleted " + files(doneFiles) + L" (" + formatSize(doneBytes) + L").";
        break;
    case ReclaimMethod::MoveToFolder:
        text = L"Moved " + files(doneFiles) + L" (" + formatSize(doneBytes) + L") to " + target + L".";
        break;
    // A method with no case above is reported as a move to the Recycle Bin, so a new ReclaimMethod
    // needs its own case.
    default:
        text = L"Moved " + files(doneFiles) + L" (" + formatSize(doneBytes) + L") to the Recycle Bin.";
        break;
    }
    if (!left.empty()) {
        text += L"\n\nLeft " + files(left.size()) + L":" + leftFilesLines(left);
    }
    // Depends on the count alone: a cancel that left no file unreached goes unmentioned.
    if (notReached > 0)
        text += L"\n\nCancelled: " + files(notReached) + (notReached == 1 ? L" was" : L" were") + L" not touched.";
    return text;
}
