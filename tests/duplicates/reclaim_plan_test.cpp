// Which files "Reclaim space" acts on, and the duplicate result kept on screen after
// files went.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "duplicates/duplicate_export.h"
#include "duplicates/keep_marks.h"
#include "duplicates/reclaim_plan.h"
#include "duplicates/result_after_removal.h"

namespace {

// File names run from f100 upwards, so with the twelve entries of the fixture they all have the
// same length and sort in the order of their positions.
MediaEntry entry(int i, std::int64_t modified = 0, std::uint64_t size = 10) {
    MediaEntry e;
    e.path = L"C:\\p\\f" + std::to_wstring(100 + i) + L".jpg";
    e.modified = modified;
    e.size = size;
    e.kind = MediaKind::Image;
    return e;
}

std::vector<std::uint64_t> planned(const ReclaimPlan& plan) {
    std::vector<std::uint64_t> out;
    for (const ReclaimItem& item : plan.items) out.push_back(item.file.position);
    return out;
}

// Runs parallel to planned(): element n is the file that stays for the n-th planned file, so a
// kept file appears once for each copy that goes.
std::vector<std::uint64_t> keptFor(const ReclaimPlan& plan) {
    std::vector<std::uint64_t> out;
    for (const ReclaimItem& item : plan.items) out.push_back(item.kept.position);
    return out;
}

// The rows the CSV export writes as DELETE, in its order: what the plan must act on.
std::vector<std::wstring> exportedDeletes(const DuplicateState& state, const std::vector<MediaEntry>& entries) {
    const std::string csv = duplicateResultCsv(state, entries);
    std::vector<std::wstring> paths;
    std::size_t at = 0;
    while ((at = csv.find(",DELETE,", at)) != std::string::npos) {
        // ",DELETE," is 8 characters long, so at + 8 is the start of the next field. The two
        // searches step over two fields, and the path is what follows up to the line end. This
        // holds for paths without commas or quotes, as the test paths are.
        const std::size_t path = csv.find(',', csv.find(',', at + 8) + 1) + 1;
        const std::size_t end = csv.find("\r\n", path);
        const std::string text = csv.substr(path, end - path);
        // Widens byte by byte, which is right only for ASCII paths.
        paths.emplace_back(text.begin(), text.end());
        at = end;
    }
    return paths;
}

// Twelve entries; groups {3, 8, 11} (size 10) and {1, 2} (size 10) and {5, 6} (size 10).
class ReclaimPlanTest : public ::testing::Test {
protected:
    std::vector<MediaEntry> entries;
    DuplicateState state;

    void SetUp() override {
        // Times rise with the position, so the newest member of a group is its last one: 11, 2 and
        // 6.
        for (int i = 0; i < 12; ++i) entries.push_back(entry(i, 100 + i));
        state.dupResult.groups = {{{3, 8, 11}, 10}, {{1, 2}, 10}, {{5, 6}, 10}};
        state.dupResult.totalFiles = 7;
        // Each row of the groups list holds an index into dupResult.groups, not an entry position.
        state.dupGroupRows = {0, 1, 2};
    }
};

TEST_F(ReclaimPlanTest, ActsOnExactlyTheRowsTheExportMarksDelete) {
    struct Case {
        const char* what;
        // Changes a fresh copy of the fixture's state; the lambdas capture nothing, so they
        // convert to this plain function pointer.
        void (*decide)(DuplicateState&, const std::vector<MediaEntry>&);
        std::vector<std::uint64_t> files;
        std::vector<std::uint64_t> kept;
        std::uint64_t undecided;
        bool asExported;  // a group without a KEEP file is the one difference
    };
    const Case cases[] = {
        {"nothing decided: each group keeps its first member",
         [](DuplicateState&, const std::vector<MediaEntry>&) {}, {8, 11, 2, 6}, {3, 3, 1, 5}, 3, true},
        {"keep newest applied to all groups",
         [](DuplicateState& s, const std::vector<MediaEntry>& e) {
             s.keepPolicy = KeepPolicy::KeepNewest;
             // Inside the lambda a failed ASSERT returns from the lambda only, and the case still
             // goes on to its checks.
             ASSERT_FALSE(applyKeepPolicyToAllGroups(s, e));
         },
         {3, 8, 1, 5}, {11, 11, 2, 6}, 0, true},
        {"a hand KEEP beside the default keeps both; the first KEEP member is the kept file",
         [](DuplicateState& s, const std::vector<MediaEntry>&) { s.groupMarks[0].manualKeep = {11}; },
         {8, 2, 6}, {3, 1, 5}, 2, true},
        {"a hand DELETE on the policy's choice: the group keeps no file and is left whole",
         [](DuplicateState& s, const std::vector<MediaEntry>&) {
             // The policy keeps 2 and so gives up 1, while the hand mark gives up 2 as well. With
             // no member left to keep, group {1, 2} adds nothing to the plan, and only 8, 11 and 6
             // remain.
             s.groupMarks[1].policyApplied = true;
             s.groupMarks[1].policyKeep = 2;
             s.groupMarks[1].manualDelete = {2};
         },
         {8, 11, 6}, {3, 3, 5}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DuplicateState s = state;
        c.decide(s, entries);
        const ReclaimPlan plan = planReclaim(s, entries);
        EXPECT_EQ(planned(plan), c.files);
        EXPECT_EQ(keptFor(plan), c.kept);
        EXPECT_EQ(plan.undecidedGroups, c.undecided);
        // Every entry has size 10, so the first case with its four files must come to 40 bytes.
        EXPECT_EQ(plan.bytes, 10 * c.files.size());
        std::vector<std::wstring> paths;
        for (const ReclaimItem& item : plan.items) paths.push_back(item.file.path);
        if (c.asExported) {
            // Compares the order as well as the set of paths.
            EXPECT_EQ(paths, exportedDeletes(s, entries));
        }
    }
}

TEST_F(ReclaimPlanTest, CarriesWhatTheAnalysisSawAndSkipsGroupsOfOne) {
    state.dupResult.groups.push_back({{7}, 10});  // not a row of the groups list either
    const ReclaimPlan plan = planReclaim(state, entries);
    ASSERT_EQ(plan.items.size(), 4u);
    EXPECT_EQ(plan.groups, 3u);
    const ReclaimItem& first = plan.items.front();
    EXPECT_EQ(first.file.path, entries[8].path);
    // The time set for position 8 in SetUp, 100 + 8. The plan carries path, time and size itself,
    // so they can be read from an item without the entries.
    EXPECT_EQ(first.file.modified, 108);
    EXPECT_EQ(first.kept.path, entries[3].path);
    EXPECT_EQ(first.kept.size, 10u);
    EXPECT_EQ(first.group, 0u);
}

TEST(ApplyPolicyToAllGroups, ManualIsRefusedAndChangesNothing) {
    std::vector<MediaEntry> entries{entry(0), entry(1)};
    DuplicateState state;
    state.dupResult.groups = {{{0, 1}, 10}};
    state.keepPolicy = KeepPolicy::Manual;
    const MaybeMessage refused = applyKeepPolicyToAllGroups(state, entries);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text, L"Choose a keep policy other than Manual to apply it to all groups.");
    EXPECT_EQ(refused->title, L"Keep policy");
    // A refusal must come before any mark is written; even an empty mark for group 0 would show
    // here.
    EXPECT_TRUE(state.groupMarks.empty());
}

TEST(RecycleBinFolder, OnlyFolderPartsCountInAnyCase) {
    const struct {
        const wchar_t* path;
        bool inside;
    } cases[] = {
        {L"C:\\$RECYCLE.BIN\\S-1-5-21\\$RABC.jpg", true},
        {L"D:\\$Recycle.Bin\\a.jpg", true},
        {L"E:\\RECYCLER\\a.jpg", true},
        {L"E:\\photos\\recycler\\a.jpg", true},
        {L"C:\\photos\\a.jpg", false},
        {L"C:\\photos\\RECYCLER", false},          // a file of that name is not a folder of it
        {L"C:\\photos\\RECYCLER.old\\a.jpg", false},
        {L"C:\\my$RECYCLE.BIN\\a.jpg", false},
    };
    for (const auto& c : cases) {
        const std::wstring path = c.path;
        EXPECT_EQ(isInRecycleBinFolder(path), c.inside) << std::string(path.begin(), path.end());
    }
}

std::vector<std::vector<std::uint64_t>> membersOf(const DuplicateState& s) {
    std::vector<std::vector<std::uint64_t>> out;
    for (const DuplicateGroup& g : s.dupResult.groups) out.push_back(g.members);
    return out;
}

TEST_F(ReclaimPlanTest, ResultAfterRemovalKeepsGroupsMarksAndSelection) {
    // Group 2 ({5, 6}) is selected and has a hand mark; group 0 has the policy.
    state.groupMarks[0].policyApplied = true;
    state.groupMarks[0].policyKeep = 11;
    state.groupMarks[2].manualDelete = {6};
    state.dupSelectedRow = 2;
    // Has to follow the marks and the selected row set above, since keepEntries and deleteEntries
    // are worked out from them.
    refreshGroupMarks(state, entries);
    state.dupFilterActive = true;

    // 8 (group 0) and 2 (group 1) are erased; 3 stays but was linked to its group's kept file.
    const std::int64_t row = removeFilesFromResult(state, {2, 8}, {3});

    // Group 0 keeps only 11 (now 9): a group of one leaves. Group 1 keeps only 1. Group 2
    // is {5, 6} -> {4, 5} and is the only group left.
    EXPECT_EQ(membersOf(state), (std::vector<std::vector<std::uint64_t>>{{4, 5}}));
    EXPECT_EQ(state.dupResult.totalFiles, 2u);
    // A group frees the size of all its members but one: here 10 * (2 - 1).
    EXPECT_EQ(state.dupResult.reclaimableBytes, 10u);
    EXPECT_EQ(state.dupGroupRows, (std::vector<std::uint64_t>{0}));
    // The selected group was row 2 and is row 0 now that both groups before it have left; the
    // returned row and the stored one must agree.
    EXPECT_EQ(row, 0);
    EXPECT_EQ(state.dupSelectedRow, 0);
    // The hand mark moved from key 2 to key 0 and the policy mark of the old group 0 is gone. The
    // count comes first because operator[] in the next check would create a missing mark.
    ASSERT_EQ(state.groupMarks.count(0), 1u);
    EXPECT_EQ(state.groupMarks[0].manualDelete, (EntrySet{5}));
    // No policy was applied to this group, so its first member is kept by default: entry 5, now at
    // 4.
    EXPECT_EQ(state.keepEntries, (EntrySet{4}));
    EXPECT_EQ(state.deleteEntries, (EntrySet{5}));
    EXPECT_TRUE(state.dupFilterActive);
    EXPECT_EQ(std::set<std::uint64_t>(state.dupFilterEntries.begin(), state.dupFilterEntries.end()),
              (std::set<std::uint64_t>{4, 5}));
}

TEST_F(ReclaimPlanTest, ResultAfterRemovalShowsAllDuplicatesWhenTheSelectedGroupWent) {
    // With four members the group outlives the loss of 9: {3, 8, 11} becomes {2, 7, 9}, as 1 was
    // erased before all of them and 9 before the last.
    state.dupResult.groups[0].members = {3, 8, 9, 11};
    state.dupSelectedRow = 1;  // group {1, 2}
    refreshGroupMarks(state, entries);
    state.dupFilterActive = true;
    const std::int64_t row = removeFilesFromResult(state, {1, 9}, {});
    EXPECT_EQ(row, -1);
    EXPECT_EQ(state.dupSelectedRow, -1);
    EXPECT_EQ(membersOf(state), (std::vector<std::vector<std::uint64_t>>{{2, 7, 9}, {4, 5}}));
    EXPECT_EQ(state.dupResult.totalFiles, 5u);
    // 10 * (3 - 1) for the first group and 10 * (2 - 1) for the second.
    EXPECT_EQ(state.dupResult.reclaimableBytes, 30u);
    EXPECT_TRUE(state.keepEntries.empty());
    // With no group selected the filter stays on and covers the members of every remaining group.
    // Compared as sets, so that the order does not matter.
    EXPECT_EQ(std::set<std::uint64_t>(state.dupFilterEntries.begin(), state.dupFilterEntries.end()),
              (std::set<std::uint64_t>{2, 7, 9, 4, 5}));
}

// A large result worked on in place: groups of uneven sizes, members spread over the
// entries, every tenth position erased and a few unlinked. Each group comes out as its
// members worked out one by one, groups of fewer than two go (the groups after them move
// down), and the marks of a late group follow it to its new index.
TEST(ResultAfterRemovalOfManyGroups, EveryGroupAsWorkedOutAlone) {
    DuplicateState state;
    std::uint32_t seed = 777;
    // A generator with a fixed seed that wraps at 32 bits, so every run and every standard library
    // gives the same groups.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    const std::size_t count = 160000;
    std::vector<std::uint64_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = i;
    // Shuffles from the back, swapping each place with one at or before it; every position still
    // occurs exactly once, so no entry lands in two groups.
    for (std::size_t i = count - 1; i > 0; --i) std::swap(order[i], order[next() % (i + 1)]);
    for (std::size_t at = 0; at < count;) {
        // Sizes run from 1 to 300, and the last group takes no more than what is left, so the
        // groups use up all positions.
        const std::size_t size = std::min<std::size_t>(1 + next() % 300, count - at);
        std::vector<std::uint64_t> members(order.begin() + static_cast<std::ptrdiff_t>(at),
                                           order.begin() + static_cast<std::ptrdiff_t>(at + size));
        // Members stand in ascending order in a group. Moving positions down after an erase keeps
        // that order, so the expected lists can be compared directly.
        std::sort(members.begin(), members.end());
        state.dupResult.groups.push_back({members, 7});
        at += size;
    }
    // Third from the end, so that groups which leave before it change its index.
    const std::size_t marked = state.dupResult.groups.size() - 3;
    state.groupMarks[marked].policyApplied = true;
    std::vector<std::uint64_t> erased, unlinked;
    // Erased positions end in 5 and unlinked ones in 3, so none is in both lists. Both lists are
    // built ascending, as binary_search needs.
    for (std::uint64_t p = 5; p < count; p += 10) erased.push_back(p);
    for (std::uint64_t p = 3; p < count; p += 1000) unlinked.push_back(p);

    std::vector<std::vector<std::uint64_t>> expected;
    std::uint64_t files = 0;
    std::optional<std::uint64_t> markedAfter;
    for (std::size_t g = 0; g < state.dupResult.groups.size(); ++g) {
        std::vector<std::uint64_t> after;
        for (std::uint64_t m : state.dupResult.groups[g].members)
            if (!std::binary_search(erased.begin(), erased.end(), m) &&
                !std::binary_search(unlinked.begin(), unlinked.end(), m))
                after.push_back(positionAfterErase(erased, m));
        if (after.size() < 2) continue;
        // The size before the push is the index this group will have once the smaller ones are
        // gone.
        if (g == marked) markedAfter = expected.size();
        files += after.size();
        expected.push_back(std::move(after));
    }
    // Makes sure the marked group survives in the expected result; otherwise the last check would
    // have no index to look at.
    ASSERT_TRUE(markedAfter);

    // The call changes the groups in place, which is why the expected lists were built before it.
    removeFilesFromResult(state, erased, unlinked);
    EXPECT_EQ(membersOf(state), expected);
    EXPECT_EQ(state.dupResult.totalFiles, files);
    // One member of each group stays, so the files less the number of groups are what can be
    // freed, at 7 bytes each.
    EXPECT_EQ(state.dupResult.reclaimableBytes, 7 * (files - expected.size()));
    ASSERT_EQ(state.groupMarks.size(), 1u);
    EXPECT_TRUE(state.groupMarks[*markedAfter].policyApplied);
}

// Files 1 and 3 lie in the keep folder C:\Archive; 0 and 2 do not.
class KeepFolderReclaim : public ::testing::Test {
protected:
    std::vector<MediaEntry> entries;
    DuplicateState state;

    void SetUp() override {
        const wchar_t* paths[] = {L"C:\\Import\\a.jpg", L"C:\\Archive\\a.jpg", L"C:\\Import\\b.jpg",
                                  L"C:\\ARCHIVE\\x\\a.jpg"};
        for (int i = 0; i < 4; ++i) {
            entries.push_back(entry(i, 100 + i));
            entries.back().path = paths[i];
        }
        state.dupResult.groups = {{{0, 1, 2, 3}, 10}};
        state.dupGroupRows = {0};
        // Added in lower case with a forward slash, so entries 1 and 3 are found only if folders
        // compare as paths and not as text.
        ASSERT_FALSE(addKeepFolder(state.keepFolders, L"c:/archive").refused);
    }
};

TEST_F(KeepFolderReclaim, APlanNeverHoldsAFileBelowAKeepFolder) {
    // The marks are written as policy applied, the policy's choice, hand KEEP and hand DELETE.
    // Entries 1 and 3 must never be among the files, whatever these say. A kept copy also takes
    // the place of the policy's choice or the default where nothing else is kept by hand.
    const struct Case {
        const char* what;
        GroupMarks marks;
        std::vector<std::uint64_t> files;
        // The first member that stays, in group order: 0 where it is kept itself, otherwise 1, the
        // first copy in the keep folder.
        std::uint64_t kept;
    } cases[] = {
        {"nothing decided: the first member and the kept copies stay", {}, {2}, 0},
        {"a policy applied: only the kept copies stay", {true, 3, {}, {}}, {0, 2}, 1},
        {"hand DELETE on the kept copies, made before the keep folder was added", {true, 0, {0}, {1, 2, 3}}, {2}, 0},
        {"every member DELETE by hand", {true, std::nullopt, {}, {0, 1, 2, 3}}, {0, 2}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DuplicateState s = state;
        s.groupMarks[0] = c.marks;
        const ReclaimPlan plan = planReclaim(s, entries);
        EXPECT_EQ(planned(plan), c.files);
        EXPECT_EQ(keptFor(plan), std::vector<std::uint64_t>(c.files.size(), c.kept));
        std::vector<std::wstring> paths;
        for (const ReclaimItem& item : plan.items) paths.push_back(item.file.path);
        EXPECT_EQ(paths, exportedDeletes(s, entries));
    }
}

TEST_F(KeepFolderReclaim, TheCheckBeforeEachFileLeavesAFileBelowAKeepFolder) {
    // A plan made by hand, as if its marks had said DELETE for files in the keep folder.
    const auto item = [](const wchar_t* file, const wchar_t* kept) {
        // Sets nothing but the two paths, since the check has to decide from them alone.
        ReclaimItem i;
        i.file.path = file;
        i.kept.path = kept;
        return i;
    };
    // The third file meets both reasons, and the keep folder is the one reported. The last two are
    // left to go: Archive2 is another folder, and the path C:\Archive is the keep folder's own and
    // not below it.
    const struct {
        ReclaimItem item;
        const wchar_t* reason;
    } cases[] = {
        {item(L"C:\\Archive\\a.jpg", L"C:\\Import\\a.jpg"), kReasonInKeepFolder},
        {item(L"\\\\?\\C:\\archive\\deep\\a.jpg", L"C:\\Import\\a.jpg"), kReasonInKeepFolder},
        {item(L"C:\\Archive\\a.jpg", L"C:\\$RECYCLE.BIN\\a.jpg"), kReasonInKeepFolder},
        {item(L"C:\\Import\\a.jpg", L"C:\\$RECYCLE.BIN\\a.jpg"), kReasonKeptInRecycleBin},
        {item(L"C:\\Archive2\\a.jpg", L"C:\\Archive\\a.jpg"), nullptr},
        {item(L"C:\\Archive", L"C:\\Import\\Archive"), nullptr},
    };
    for (const auto& c : cases) {
        const std::wstring path = c.item.file.path;
        const wchar_t* reason = reasonToLeaveByPath(c.item, state.keepFolders);
        // Turns null into empty text on both sides, so the reasons are compared by their wording
        // and not by pointer.
        EXPECT_EQ(reason ? std::wstring(reason) : L"", c.reason ? std::wstring(c.reason) : L"")
            << std::string(path.begin(), path.end());
    }
}

TEST_F(KeepFolderReclaim, ResultAfterRemovalStillShowsTheKeptCopiesKept) {
    state.groupMarks[0].policyApplied = true;
    state.groupMarks[0].policyKeep = 0;
    state.dupSelectedRow = 0;
    refreshGroupMarks(state, entries);
    // The policy chose 0, yet only the copies in the keep folder are kept, which leaves 0 to go.
    ASSERT_EQ(state.keepEntries, (EntrySet{1, 3}));
    // 2 went: the group is {0, 1, 3} -> {0, 1, 2}, its kept copies now 1 and 2.
    EXPECT_EQ(removeFilesFromResult(state, {2}, {}, &entries), 0);
    // The entries passed to the call still hold all four files, so paths are looked up by the
    // positions from before the erase.
    EXPECT_EQ(state.keepEntries, (EntrySet{1, 2}));
    EXPECT_EQ(state.deleteEntries, (EntrySet{0}));
}

TEST(PositionAfterErase, MovesPastEveryErasedPositionBefore) {
    // Each position drops by the number of erased ones below it: 3 has only 2 below it and becomes
    // 2, while 7 has all three and becomes 4.
    const std::vector<std::uint64_t> erased{2, 5, 6};
    EXPECT_EQ(positionAfterErase(erased, 0), 0u);
    EXPECT_EQ(positionAfterErase(erased, 3), 2u);
    EXPECT_EQ(positionAfterErase(erased, 7), 4u);
    EXPECT_EQ(positionAfterErase({}, 7), 7u);
}

}  // namespace
