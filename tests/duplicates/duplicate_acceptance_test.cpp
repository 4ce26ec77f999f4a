#include <gtest/gtest.h>

#include "duplicates/duplicate_acceptance.h"

namespace {

DuplicateResult resultWith(std::uint64_t fileSize) {
    DuplicateResult r;
    r.groups.push_back({{0, 1}, fileSize});
    r.totalFiles = 2;
    r.reclaimableBytes = fileSize;
    return r;
}

TEST(AcceptDuplicateResult, OnlyTheNewestAnalysisCounts) {
    DuplicateState state;
    // Two analyses started; the first finishes last.
    state.dupGeneration = 2;
    state.dupRunning = true;
    state.dupMode = DuplicateMode::ExactHash;
    state.groupMarks[0].policyApplied = true;
    state.keepEntries.insert(0);

    EXPECT_FALSE(acceptDuplicateResult(state, 1, DuplicateMode::SizeOnly, resultWith(5)));
    EXPECT_TRUE(state.dupRunning);
    EXPECT_EQ(state.dupMode, DuplicateMode::ExactHash);
    EXPECT_TRUE(state.dupResult.groups.empty());
    EXPECT_EQ(state.groupMarks.size(), 1u);

    EXPECT_TRUE(acceptDuplicateResult(state, 2, DuplicateMode::ExactHashNameExt, resultWith(7)));
    EXPECT_FALSE(state.dupRunning);
    EXPECT_EQ(state.dupMode, DuplicateMode::ExactHashNameExt);
    ASSERT_EQ(state.dupResult.groups.size(), 1u);
    EXPECT_EQ(state.dupResult.reclaimableBytes, 7u);
    EXPECT_TRUE(state.groupMarks.empty());
    EXPECT_TRUE(state.keepEntries.empty());

    // A scan start advances the generation: the result then arriving is stale.
    ++state.dupGeneration;
    EXPECT_FALSE(acceptDuplicateResult(state, 2, DuplicateMode::SizeOnly, resultWith(9)));
    EXPECT_EQ(state.dupResult.reclaimableBytes, 7u);
}

}  // namespace
