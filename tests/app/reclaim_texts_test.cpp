/*
 * Pins the exact wording of the reclaim texts: grouped counts, the summary of a plan before it
 * runs, and the report afterwards. Expected strings are compared whole, so a change in
 * punctuation, line breaks or plural forms fails here.
 */
#include "app/reclaim_texts.h"

#include <gtest/gtest.h>

namespace {

// 999 and 1000 sit on either side of the first separator, and 1234567 needs two.
TEST(ReclaimTexts, CountsWithThousandsSeparators) {
    const struct {
        std::uint64_t count;
        const wchar_t* text;
    } cases[] = {{0, L"0"}, {7, L"7"}, {999, L"999"}, {1000, L"1,000"}, {1271, L"1,271"}, {1234567, L"1,234,567"}};
    for (const auto& c : cases) EXPECT_EQ(countText(c.count), c.text) << c.count;
}

TEST(ReclaimTexts, SummaryOfThePlan) {
    ReclaimPlan plan;
    // Default-made items are enough, since the file count in the text follows from how many there
    // are.
    plan.items.resize(1271);
    plan.groups = 792;
    plan.bytes = 988908339;  // 943.1 MiB
    plan.undecidedGroups = 790;
    EXPECT_EQ(reclaimSummaryText(plan),
              L"1,271 files in 792 groups are marked DELETE (943.1 MB).\n"
              L"In 790 of these groups nothing was decided: their first file is kept.");
    // With no undecided groups the second sentence goes, and counts of one switch to "file",
    // "group" and "is".
    plan.undecidedGroups = 0;
    plan.items.resize(1);
    plan.groups = 1;
    plan.bytes = 10;
    EXPECT_EQ(reclaimSummaryText(plan), L"1 file in 1 group is marked DELETE (10 B).");
}

TEST(ReclaimTexts, ReportSaysWhatWasConfirmedAndWhatWasLeft) {
    // An empty left list and a zero last count add no further paragraphs.
    EXPECT_EQ(reclaimReportText(ReclaimMethod::RecycleBin, 1271, 988908339, {}, 0),
              L"Moved 1,271 files (943.1 MB) to the Recycle Bin.");
    EXPECT_EQ(reclaimReportText(ReclaimMethod::HardLink, 1271, 988908339, {}, 0),
              L"Replaced 1,271 files with hard links (943.1 MB freed).");
    EXPECT_EQ(reclaimReportText(ReclaimMethod::DeletePermanently, 1271, 988908339, {}, 0),
              L"Deleted 1,271 files (943.1 MB).");
    EXPECT_EQ(reclaimReportText(ReclaimMethod::MoveToFolder, 1271, 988908339, {}, 0, L"C:\\Review"),
              L"Moved 1,271 files (943.1 MB) to C:\\Review.");

    std::vector<LeftFile> left;
    // Two more than the ten the report lists by name, so it ends with 12 - 10 = 2 more.
    for (int i = 0; i < 12; ++i) left.push_back({L"C:\\a\\" + std::to_wstring(i) + L".jpg", L"changed since the analysis"});
    const std::wstring text = reclaimReportText(ReclaimMethod::DeletePermanently, 3, 30, left, 0);
    std::wstring expected = L"Deleted 3 files (30 B).\n\nLeft 12 files:";
    for (int i = 0; i < 10; ++i)
        expected += L"\nC:\\a\\" + std::to_wstring(i) + L".jpg \u2014 changed since the analysis";
    expected += L"\n\u2026 and 2 more.";
    EXPECT_EQ(text, expected);

    // Zero files moved is still reported, and the final 5 adds the cancelled paragraph.
    left.resize(1);
    EXPECT_EQ(reclaimReportText(ReclaimMethod::RecycleBin, 0, 0, left, 5),
              L"Moved 0 files (0 B) to the Recycle Bin.\n\nLeft 1 file:\nC:\\a\\0.jpg \u2014 changed since the "
              L"analysis\n\nCancelled: 5 files were not touched.");
}

}  // namespace
