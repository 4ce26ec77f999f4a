#pragma once
// The texts of "Reclaim space": the dialog's summary and the report at the end.
#include <cstdint>
#include <string>
#include <vector>

#include "app/left_files.h"
#include "duplicates/reclaim_plan.h"

// A count with a comma between each group of three digits: 1,271.
std::wstring countText(std::uint64_t count);

// "1,271 files in 792 groups are marked DELETE (943.1 MB)." and, on a second line when
// some groups had no decision of their own, "In 790 of these groups nothing was decided:
// their first file is kept."
std::wstring reclaimSummaryText(const ReclaimPlan& plan);

// "Moved 1,271 files (943.1 MB) to the Recycle Bin.", "Replaced 1,271 files with hard
// links (943.1 MB freed).", "Deleted 1,271 files (943.1 MB)." or "Moved 1,271 files
// (943.1 MB) to C:\Review." (the target folder), counting only what was
// confirmed done; then, when files were left, "\n\nLeft N files:" and their lines (leftFilesLines); and when the
// work was cancelled, how many files it did not reach.
std::wstring reclaimReportText(ReclaimMethod method, std::uint64_t doneFiles, std::uint64_t doneBytes,
                               const std::vector<LeftFile>& left, std::uint64_t notReached,
                               const std::wstring& target = {});
