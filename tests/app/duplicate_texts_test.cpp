/*
 * Pins the exact wording of the duplicate analysis texts: the status at the start, the summary at
 * the end and the four cells of a group row. The first test carries one result through its summary
 * checks and changes it between them, so the order of those steps matters. The second builds a
 * small entry list that its groups index into.
 */
#include "app/duplicate_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(DuplicateTexts, StartAndFinishedMessages) {
    EXPECT_EQ(duplicateStartStatusText(DuplicateMode::ExactHash), L"Analyzing duplicates (Exact hash) ...");
    EXPECT_EQ(duplicateStartStatusText(DuplicateMode::ExactHashNameExt),
              L"Analyzing duplicates (Exact hash + name/ext) ...");

    DuplicateResult result;
    EXPECT_EQ(duplicateFinishedText(DuplicateMode::SizeOnly, result),
              L"Duplicate analysis (Size only): groups 0, files 0, reclaimable 0 B");
    // Empty groups will do, because the summary shows only how many there are.
    result.groups.resize(3);
    result.totalFiles = 7;
    result.reclaimableBytes = 1610612736 / 1024;  // 1.5 MB
    const std::wstring base = L"Duplicate analysis (Exact hash): groups 3, files 7, reclaimable 1.5 MB";
    EXPECT_EQ(duplicateFinishedText(DuplicateMode::ExactHash, result), base);

    // Files left out get a paragraph of their own; the first line stays as it is.
    result.skippedFiles = 1;
    EXPECT_EQ(duplicateFinishedText(DuplicateMode::ExactHash, result),
              base + L"\n\n1 file was left out because it could not be read or changed while it was read.");
    result.skippedFiles = 12;
    EXPECT_EQ(duplicateFinishedText(DuplicateMode::ExactHash, result),
              base + L"\n\n12 files were left out because they could not be read or changed while they were read.");

    // Similar pictures: the pictures that could not be decoded.
    const std::wstring similar = L"Duplicate analysis (Similar pictures): groups 3, files 7, reclaimable 1.5 MB";
    // The count of 12 carries over from the check above, so only the mode changes the wording.
    EXPECT_EQ(duplicateFinishedText(DuplicateMode::SimilarPictures, result),
              similar + L"\n\n12 pictures were left out because they could not be read or decoded.");
    result.skippedFiles = 1;
    EXPECT_EQ(duplicateFinishedText(DuplicateMode::SimilarPictures, result),
              similar + L"\n\n1 picture was left out because it could not be read or decoded.");
    result.skippedFiles = 0;
    EXPECT_EQ(duplicateFinishedText(DuplicateMode::SimilarPictures, result), similar);
    EXPECT_EQ(duplicateStartStatusText(DuplicateMode::SimilarPictures), L"Analyzing duplicates (Similar pictures) ...");
}

TEST(DuplicateTexts, GroupRowCells) {
    constexpr std::uint64_t kTenMb = 10 * 1048576;
    std::vector<MediaEntry> entries(4);
    for (MediaEntry& e : entries) e.size = kTenMb;
    entries[3].size = 2048;
    using Cells = std::array<std::wstring, 4>;
    // Index 0 shows as #1, and keeping one of three equal files frees 2 x 10 MB.
    EXPECT_EQ(groupRowTexts(0, {{0, 1, 2}, kTenMb}, entries), (Cells{L"#1", L"3", L"10.0 MB", L"20.0 MB"}));
    // The group's own value is 0 here, yet 10.0 MB is expected, the size of entry 2; what can be
    // freed is entry 3, 2048 bytes.
    EXPECT_EQ(groupRowTexts(11, {{2, 3}, 0}, entries), (Cells{L"#12", L"2", L"10.0 MB", L"2.0 KB"}));
}

}  // namespace
