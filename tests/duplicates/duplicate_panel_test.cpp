/*
 * Checks the state changes behind the duplicate group list by building a DuplicateState by hand,
 * calling the panel functions on it and comparing the fields they leave. A row number is an index
 * into dupGroupRows, and the value stored there is a position in dupResult.groups, so the rows
 * must be filled before a row can be selected. Selecting a row then narrows the file filter to
 * that group and derives its keep and delete marks. Further tests cover the position set that
 * holds filtered entries, the figures of one group, and narrowing the rows to groups with a copy
 * in a keep folder.
 */
#include "duplicates/duplicate_panel.h"

#include <gtest/gtest.h>

#include <set>

#include "duplicates/keep_marks.h"

namespace {

// PositionSet hands out its positions in the order of insertion, so results are put in order
// before comparing and the tests do not depend on that order.
template <class Set>
std::set<std::uint64_t> sorted(const Set& set) {
    return {set.begin(), set.end()};
}

// Entry i gets the name f<i>.jpg and a modification time of 0, so entries made with equal sizes
// differ only in their path.
std::vector<MediaEntry> entriesOfSizes(const std::vector<std::uint64_t>& sizes) {
    std::vector<MediaEntry> entries;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        entries.push_back({L"C:\\m\\f" + std::to_wstring(i) + L".jpg", sizes[i], 0, MediaKind::Image});
    return entries;
}

// Group 0 {3, 8, 12}, a degenerate group 1 {5} the list must not show, group 2 {1, 2}.
DuplicateState stateWithResult() {
    DuplicateState state;
    state.dupResult.groups = {{{3, 8, 12}, 10}, {{5}, 10}, {{1, 2}, 7}};
    // The total counts the lone member of group 1 too: 3 + 1 + 2 = 6.
    state.dupResult.totalFiles = 6;
    return state;
}

TEST(DuplicatePanel, RowsAndTheAllDuplicatesFilter) {
    DuplicateState state = stateWithResult();
    // A stale selection is planted first, so the -1 expected below proves that rebuilding the rows
    // drops it.
    state.dupSelectedRow = 1;
    setDuplicateGroupRows(state);
    // Rows store group positions: group 1 has one member and is skipped, so row 1 leads to group
    // 2.
    EXPECT_EQ(state.dupGroupRows, (std::vector<std::uint64_t>{0, 2}));
    EXPECT_EQ(state.dupSelectedRow, -1);

    showAllDuplicateFiles(state);
    EXPECT_TRUE(state.dupFilterActive);
    // The filter is built from the groups of the result and not from the rows, which is why entry
    // 5 of the unlisted group 1 appears here.
    EXPECT_EQ(sorted(state.dupFilterEntries), (std::set<std::uint64_t>{1, 2, 3, 5, 8, 12}));

    // A result without groups leaves the filter off: the list shows the whole view.
    state.dupResult = DuplicateResult{};
    showAllDuplicateFiles(state);
    EXPECT_FALSE(state.dupFilterActive);
    EXPECT_TRUE(state.dupFilterEntries.empty());
}

TEST(DuplicatePanel, SelectingAndDeselectingARow) {
    // Thirteen entries make position 12, the highest member in the result, a valid one.
    const std::vector<MediaEntry> entries = entriesOfSizes(std::vector<std::uint64_t>(13, 10));
    DuplicateState state = stateWithResult();
    setDuplicateGroupRows(state);
    showAllDuplicateFiles(state);

    selectDuplicateGroupRow(state, 1, entries);  // row 1 shows group 2
    EXPECT_EQ(state.dupSelectedRow, 1);
    EXPECT_TRUE(state.dupFilterActive);
    EXPECT_EQ(sorted(state.dupFilterEntries), (std::set<std::uint64_t>{1, 2}));
    // With no marks and no policy on the group, the first member listed is kept and the rest are
    // to be deleted: {1, 2} gives keep 1, delete 2.
    EXPECT_EQ(sorted(state.keepEntries), (std::set<std::uint64_t>{1}));
    EXPECT_EQ(sorted(state.deleteEntries), (std::set<std::uint64_t>{2}));

    // Marks set on a group survive moving to another group and back.
    state.groupMarks[2].manualDelete = {1};
    // Marks are keyed by the group's position, 2, and not by its row, 1. They reverse the default
    // choice, so the later check can tell them from it.
    state.groupMarks[2].manualKeep = {2};
    // Deselecting empties only the marks on show. The choices in groupMarks stay, and selecting
    // the group again derives the shown marks from them.
    deselectDuplicateGroupRow(state);
    EXPECT_EQ(state.dupSelectedRow, -1);
    EXPECT_FALSE(state.dupFilterActive);
    EXPECT_TRUE(state.dupFilterEntries.empty());
    EXPECT_TRUE(state.keepEntries.empty());
    EXPECT_TRUE(state.deleteEntries.empty());
    selectDuplicateGroupRow(state, 0, entries);
    EXPECT_EQ(sorted(state.dupFilterEntries), (std::set<std::uint64_t>{3, 8, 12}));
    selectDuplicateGroupRow(state, 1, entries);
    EXPECT_EQ(sorted(state.keepEntries), (std::set<std::uint64_t>{2}));
    EXPECT_EQ(sorted(state.deleteEntries), (std::set<std::uint64_t>{1}));

    // Rows that name no group count as no selection.
    for (std::int64_t row : {-1, 2, 99}) {
        // Group 2 is still selected when the loop begins, so the first pass also shows that an
        // invalid row clears an earlier selection. The list has two rows, which makes 2 the first
        // index past its end.
        selectDuplicateGroupRow(state, row, entries);
        EXPECT_EQ(state.dupSelectedRow, -1) << row;
        EXPECT_FALSE(state.dupFilterActive) << row;
        EXPECT_TRUE(state.keepEntries.empty()) << row;
    }
    state.dupGroupRows = {7};  // a row pointing past the result's groups
    // Row 0 exists here, but it names group 7 of a result with three groups, so the group position
    // needs its own range check besides that of the row.
    selectDuplicateGroupRow(state, 0, entries);
    EXPECT_EQ(state.dupSelectedRow, -1);
}

TEST(DuplicatePanel, ResetForgetsTheResultButNotARunningAnalysis) {
    const std::vector<MediaEntry> entries = entriesOfSizes(std::vector<std::uint64_t>(13, 10));
    DuplicateState state = stateWithResult();
    setDuplicateGroupRows(state);
    selectDuplicateGroupRow(state, 0, entries);
    state.groupMarks[0].policyApplied = true;
    // The fields of a running analysis are set by hand and no thread is started. Resetting must
    // leave them alone, because the result of that analysis is still to come.
    state.dupRunning = true;
    state.dupGeneration = 4;
    state.dupProgress = std::make_shared<DuplicateProgress>();
    ASSERT_FALSE(addKeepFolder(state.keepFolders, L"C:\\Archive").refused);

    resetDuplicateState(state);
    EXPECT_TRUE(state.dupResult.groups.empty());
    EXPECT_EQ(state.dupResult.totalFiles, 0u);
    EXPECT_TRUE(state.dupGroupRows.empty());
    EXPECT_EQ(state.dupSelectedRow, -1);
    EXPECT_FALSE(state.dupFilterActive);
    EXPECT_TRUE(state.dupFilterEntries.empty());
    EXPECT_TRUE(state.groupMarks.empty());
    EXPECT_TRUE(state.keepEntries.empty());
    EXPECT_EQ(state.keepFolders.folders.size(), 1u);  // kept for the whole session
    EXPECT_TRUE(state.dupRunning);
    EXPECT_EQ(state.dupGeneration, 4u);
    EXPECT_NE(state.dupProgress, nullptr);

    // Abandoning raises the generation from 4 to 5, so a result that still arrives with 4 no
    // longer matches, and it lets go of the state's share of the progress object.
    abandonDuplicateAnalysis(state);
    EXPECT_FALSE(state.dupRunning);
    EXPECT_EQ(state.dupGeneration, 5u);
    EXPECT_EQ(state.dupProgress, nullptr);
}

TEST(DuplicatePanel, ControlsFollowGroupsSelectionAndPolicy) {
    struct Case {
        bool groups;
        std::int32_t selectedRow;
        KeepPolicy policy;
        DuplicateControls expected;  // visible, apply, mark, clear, compare
    };
    // The result has groups in each case; the first field only says whether the rows were filled.
    // Marking needs a valid row and the Manual policy, while apply, clear and compare need just
    // the valid row.
    const Case cases[] = {
        {false, -1, KeepPolicy::Manual, {false, false, false, false, false}},
        {true, -1, KeepPolicy::KeepNewest, {true, false, false, false, false}},
        {true, -1, KeepPolicy::Manual, {true, false, false, false, false}},
        {true, 0, KeepPolicy::KeepNewest, {true, true, false, true, true}},
        {true, 1, KeepPolicy::KeepOldest, {true, true, false, true, true}},
        {true, 1, KeepPolicy::KeepLargest, {true, true, false, true, true}},
        {true, 1, KeepPolicy::KeepSmallest, {true, true, false, true, true}},
        {true, 1, KeepPolicy::KeepFirstPath, {true, true, false, true, true}},
        {true, 1, KeepPolicy::KeepMostPixels, {true, true, false, true, true}},
        {true, 1, KeepPolicy::Manual, {true, true, true, true, true}},
        {true, 2, KeepPolicy::Manual, {true, false, false, false, false}},  // past the last row
    };
    for (const Case& c : cases) {
        DuplicateState state = stateWithResult();
        if (c.groups) setDuplicateGroupRows(state);
        // The row is written directly because selectDuplicateGroupRow would turn 2 into -1, and
        // the range check of decideDuplicateControls itself would go untested.
        state.dupSelectedRow = c.selectedRow;
        state.keepPolicy = c.policy;
        const DuplicateControls d = decideDuplicateControls(state);
        // Plain auto stores a copy of the message. A reference would dangle, since the streamed
        // temporary ends with this statement.
        const auto label = testing::Message() << "row " << c.selectedRow << " policy " << static_cast<int>(c.policy);
        EXPECT_EQ(d.visible, c.expected.visible) << label;
        EXPECT_EQ(d.applyEnabled, c.expected.applyEnabled) << label;
        EXPECT_EQ(d.markEnabled, c.expected.markEnabled) << label;
        EXPECT_EQ(d.clearEnabled, c.expected.clearEnabled) << label;
        EXPECT_EQ(d.compareEnabled, c.expected.compareEnabled) << label;
    }
}

TEST(DuplicatePanel, PositionSetAnswersMembershipAndKeepsEachPositionOnce) {
    PositionSet set;
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(set.count(0), 0u);
    const std::vector<std::uint64_t> added = {12, 3, 8, 3, 0};
    set.insert(added.begin(), added.end());
    // The second 3 is ignored and the first keeps its place, so the order is that of first
    // insertion.
    EXPECT_EQ(set.positions(), (std::vector<std::uint64_t>{12, 3, 8, 0}));
    EXPECT_EQ(set.size(), 4u);
    for (std::uint64_t p : {0, 3, 8, 12}) EXPECT_EQ(set.count(p), 1u) << p;
    // The probes are gaps between members (1 and 11), the position just past the highest member
    // (13) and one far beyond it.
    for (std::uint64_t p : {1, 11, 13, 1000000}) EXPECT_EQ(set.count(p), 0u) << p;
    set.clear();
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(set.count(12), 0u);
}

// A view job holds the positions while the window goes on changing the set, and a copy
// of the set changes apart from the original: neither sees the other's change.
TEST(DuplicatePanel, PositionSetSharesItsPositionsUntilChanged) {
    PositionSet set;
    set.insert(5);
    set.insert(2);
    const std::shared_ptr<const std::vector<std::uint64_t>> held = set.sharedPositions();
    PositionSet copy = set;
    // At this point held, set and copy may all share one vector, so each insert has to move its
    // own set to a separate vector before adding to it.
    set.insert(9);
    copy.insert(1);
    EXPECT_EQ(*held, (std::vector<std::uint64_t>{5, 2}));
    EXPECT_EQ(set.positions(), (std::vector<std::uint64_t>{5, 2, 9}));
    EXPECT_EQ(copy.positions(), (std::vector<std::uint64_t>{5, 2, 1}));
    EXPECT_EQ(copy.count(9), 0u);
    // Clearing must let go of the shared vector instead of emptying it, or the positions in held
    // would vanish.
    set.clear();
    EXPECT_EQ(*held, (std::vector<std::uint64_t>{5, 2}));
    EXPECT_TRUE(set.empty());
    set.insert(7);
    EXPECT_EQ(*held, (std::vector<std::uint64_t>{5, 2}));
    EXPECT_EQ(set.positions(), (std::vector<std::uint64_t>{7}));
}

// Items 0 to 6 are the valid choices, and the indexes tried on either side of that range fall back
// to KeepNewest.
TEST(DuplicatePanel, KeepPolicyOfComboItem) {
    EXPECT_EQ(keepPolicyOfItem(0), KeepPolicy::KeepNewest);
    EXPECT_EQ(keepPolicyOfItem(3), KeepPolicy::KeepSmallest);
    EXPECT_EQ(keepPolicyOfItem(5), KeepPolicy::Manual);
    EXPECT_EQ(keepPolicyOfItem(-1), KeepPolicy::KeepNewest);  // CB_ERR: nothing selected
    EXPECT_EQ(keepPolicyOfItem(6), KeepPolicy::KeepMostPixels);  // the last item
    EXPECT_EQ(keepPolicyOfItem(7), KeepPolicy::KeepNewest);
}

TEST(DuplicatePanel, GroupFiguresFromTheCurrentEntries) {
    constexpr std::uint64_t kTenMb = 10 * 1048576;
    const std::vector<MediaEntry> entries = entriesOfSizes({kTenMb, 5, kTenMb, kTenMb, 0, 0, 300, 200});
    struct Case {
        DuplicateGroup group;
        std::uint64_t fileSize;
        std::uint64_t reclaimable;
    };
    // The reclaimable size is what the members found in the list occupy, less one file of the
    // group's size: 3 × 10 MB - 10 MB = 20 MB, and 300 + 200 - 300 = 200. When no member is found
    // it stays 0 and must not wrap below zero.
    const Case cases[] = {
        {{{0, 2, 3}, kTenMb}, kTenMb, 2 * kTenMb},
        {{{4, 5}, 0}, 0, 0},                // empty files reclaim nothing
        {{{6, 7}, 0}, 300, 200},            // size 0 recorded: the largest member's size instead
        {{{0, 2, 40}, kTenMb}, kTenMb, kTenMb},  // a member past the entry list is left out
        {{{40, 41}, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        const GroupFigures f = groupFigures(c.group, entries);
        EXPECT_EQ(f.fileSize, c.fileSize) << c.group.members.front();
        EXPECT_EQ(f.reclaimable, c.reclaimable) << c.group.members.front();
    }
}

}  // namespace

namespace {

// Entries 0 to 12 in C:\m, but 8 and 2 in C:\Archive: group 0 {3, 8, 12} and group 2
// {1, 2} have a kept copy once C:\Archive is a keep folder.
std::vector<MediaEntry> entriesWithArchive() {
    // Sizes are all equal, so only the paths decide what counts as kept. Entry 2 lies one level
    // deeper to show that a keep folder covers its subfolders.
    std::vector<MediaEntry> entries = entriesOfSizes(std::vector<std::uint64_t>(13, 10));
    entries[8].path = L"C:\\Archive\\f8.jpg";
    entries[2].path = L"C:\\Archive\\sub\\f2.jpg";
    return entries;
}

TEST(DuplicatePanel, OnlyGroupsWithAKeptCopyNarrowTheRowsAndTheDuplicatesShown) {
    std::vector<MediaEntry> entries = entriesWithArchive();
    DuplicateState state = stateWithResult();
    state.dupResult.groups.push_back({{4, 6}, 10});  // group 3: no kept copy
    ASSERT_FALSE(addKeepFolder(state.keepFolders, L"C:\\Archive").refused);
    struct Case {
        const char* name;
        bool only;
        bool narrowed;  // the file list showed the duplicates
        std::vector<std::uint64_t> rows;
        std::set<std::uint64_t> shown;
    };
    const Case cases[] = {
        {"filter off", false, true, {0, 2, 3}, {1, 2, 3, 4, 5, 6, 8, 12}},  // all duplicates, as before
        {"filter on", true, true, {0, 2}, {1, 2, 3, 8, 12}},
        {"filter on, whole view", true, false, {0, 2}, {}},
    };
    for (const Case& c : cases) {
        state.onlyGroupsWithKeptCopy = c.only;
        // Each case rebuilds the rows, because keepRowsWithKeptCopy removes rows in place and the
        // next case needs the full list.
        setDuplicateGroupRows(state);
        if (c.narrowed) showAllDuplicateFiles(state);
        else deselectDuplicateGroupRow(state);
        // This must follow setDuplicateGroupRows, which resets the selection to -1. Row 0 then
        // survives with the filter off and is dropped with it on, where row numbers may have
        // shifted.
        state.dupSelectedRow = 0;
        // The flags are computed before the narrowing, which reads them from the state and gets no
        // entries itself.
        state.keptEntries = keptEntriesOf(entries, state.keepFolders, 1);
        keepRowsWithKeptCopy(state);
        EXPECT_EQ(state.dupGroupRows, c.rows) << c.name;
        // With the filter on, the shown files come from the remaining rows: 4 and 6 go with group
        // 3, and 5 goes because group 1 has no row.
        EXPECT_EQ(sorted(state.dupFilterEntries), c.shown) << c.name;
        EXPECT_EQ(state.dupFilterActive, c.narrowed) << c.name;
        EXPECT_EQ(state.dupSelectedRow, c.only ? -1 : 0) << c.name;
    }

    // No group has a kept copy: no row, yet the controls stay so the filter can go off.
    entries[8].path = L"C:\\Archive2\\f8.jpg";
    // Both kept copies are gone now. C:\Archive2 merely begins with the name of the keep folder,
    // so a plain prefix comparison would wrongly count entry 8 as kept.
    entries[2].path = L"C:\\m\\f2.jpg";
    state.onlyGroupsWithKeptCopy = true;
    setDuplicateGroupRows(state);
    showAllDuplicateFiles(state);
    // The paths changed, so the flags are computed anew and stamped with the next version, 2.
    state.keptEntries = keptEntriesOf(entries, state.keepFolders, 2);
    keepRowsWithKeptCopy(state);
    EXPECT_TRUE(state.dupGroupRows.empty());
    // showAllDuplicateFiles had switched the file filter on; with no row left it goes off again
    // and does not leave an empty list.
    EXPECT_FALSE(state.dupFilterActive);
    EXPECT_TRUE(decideDuplicateControls(state).visible);
    state.onlyGroupsWithKeptCopy = false;
    // The rows are still empty, so the option alone was keeping the controls visible.
    EXPECT_FALSE(decideDuplicateControls(state).visible);
}

}  // namespace
