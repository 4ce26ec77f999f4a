#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "duplicates/duplicate_export.h"
#include "duplicates/duplicate_panel.h"
#include "duplicates/keep_marks.h"

namespace {

MediaEntry entry(const std::wstring& path, std::int64_t modified = 0, std::uint64_t size = 10) {
    MediaEntry e;
    e.path = path;
    e.modified = modified;
    e.size = size;
    e.kind = MediaKind::Image;
    return e;
}

// Thirteen entries; group 0 is {3, 8, 12}, group 1 is {1, 2}; row 0 of the
// groups list shows group 0 and row 1 group 1.
class KeepMarks : public ::testing::Test {
protected:
    std::vector<MediaEntry> entries;
    DuplicateState state;

    void SetUp() override {
        for (int i = 0; i < 13; ++i) entries.push_back(entry(L"C:\\p\\f" + std::to_wstring(100 + i) + L".jpg"));
        state.dupResult.groups = {{{3, 8, 12}, 10}, {{1, 2}, 10}};
        state.dupGroupRows = {0, 1};
    }
    void select(int row) {
        state.dupSelectedRow = row;
        refreshGroupMarks(state, entries);
    }
    std::set<std::uint64_t> keeps() const { return {state.keepEntries.begin(), state.keepEntries.end()}; }
    std::set<std::uint64_t> deletes() const { return {state.deleteEntries.begin(), state.deleteEntries.end()}; }
};

TEST(PathLess, CodeUnitOrder) {
    std::vector<MediaEntry> e{entry(L"C:\\B.jpg"), entry(L"C:\\a.jpg"), entry(L"C:\\x\\a.jpg"),
                              entry(L"C:\\x\\a.jpg.bak"), entry(L"C:\\B.jpg")};
    EXPECT_TRUE(pathLess(e, 0, 1));  // 'B' 0x42 before 'a' 0x61
    EXPECT_FALSE(pathLess(e, 1, 0));
    EXPECT_TRUE(pathLess(e, 2, 3));  // a proper prefix sorts first
    EXPECT_FALSE(pathLess(e, 3, 2));
    EXPECT_FALSE(pathLess(e, 0, 4));  // equal paths
    // Outside the entry list: compared as numbers, entries never read.
    EXPECT_TRUE(pathLess(e, 3, 99));
    EXPECT_FALSE(pathLess(e, 99, 3));
    // A first difference at every place of paths of every length up to beyond two words
    // (of either width of wchar_t), and one path the other's start.
    for (std::size_t length = 1; length <= 20; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            std::wstring lower(length, L'm');
            std::wstring higher = lower;
            lower[at] = L'a';
            higher[at] = L'z';
            std::vector<MediaEntry> pair{entry(lower), entry(higher), entry(lower + L'a')};
            EXPECT_TRUE(pathLess(pair, 0, 1)) << length << " " << at;
            EXPECT_FALSE(pathLess(pair, 1, 0)) << length << " " << at;
            EXPECT_TRUE(pathLess(pair, 0, 2)) << length;
            EXPECT_FALSE(pathLess(pair, 2, 0)) << length;
            EXPECT_TRUE(pathLess(pair, 2, 1)) << length << " " << at;
        }
    }
#ifdef _WIN32
    // Code units above 0x7fff are unsigned: U+00E9 after 'z', U+FF21 after both.
    std::vector<MediaEntry> u{entry(L"C:\\\u00e9"), entry(L"C:\\z"), entry(L"C:\\\uff21")};
    EXPECT_TRUE(pathLess(u, 1, 0));
    EXPECT_TRUE(pathLess(u, 0, 2));
#endif
}

TEST_F(KeepMarks, DefaultKeepsFirstMember) {
    select(0);
    EXPECT_EQ(keeps(), (std::set<std::uint64_t>{3}));
    EXPECT_EQ(deletes(), (std::set<std::uint64_t>{8, 12}));
    EXPECT_STREQ(entryActionText(state, 3), L"KEEP");
    EXPECT_STREQ(entryActionText(state, 8), L"DELETE");
    EXPECT_STREQ(entryActionText(state, 1), L"");
    state.dupSelectedRow = -1;
    refreshGroupMarks(state, entries);
    EXPECT_TRUE(state.keepEntries.empty() && state.deleteEntries.empty());
}

TEST_F(KeepMarks, SelectedGroupResolution) {
    state.dupSelectedRow = 1;
    EXPECT_EQ(selectedGroupIndex(state), std::optional<std::uint64_t>(1));
    state.dupSelectedRow = 2;  // past the rows
    EXPECT_FALSE(selectedGroupIndex(state));
    state.dupGroupRows = {0, 5};  // a row naming a group the result does not have
    state.dupSelectedRow = 1;
    EXPECT_FALSE(selectedGroupIndex(state));
}

TEST_F(KeepMarks, AutomaticPolicies) {
    // modified 100, 300, 300: the two newest tie and the smaller path wins.
    entries[3] = entry(L"C:\\p\\m.jpg", 100, 10);
    entries[8] = entry(L"C:\\p\\z.jpg", 300, 10);
    entries[12] = entry(L"C:\\p\\B.jpg", 300, 10);
    select(0);
    struct Case {
        KeepPolicy policy;
        std::uint64_t kept;
    } cases[] = {
        {KeepPolicy::KeepNewest, 12},
        {KeepPolicy::KeepOldest, 3},
        {KeepPolicy::KeepLargest, 12},  // equal sizes: the path decides, as for KeepFirstPath
        {KeepPolicy::KeepSmallest, 12},
        {KeepPolicy::KeepFirstPath, 12},
    };
    for (const Case& c : cases) {
        state.keepPolicy = c.policy;
        EXPECT_FALSE(applyKeepPolicy(state, entries, {}));
        EXPECT_EQ(keeps(), (std::set<std::uint64_t>{c.kept})) << static_cast<int>(c.policy);
        EXPECT_EQ(deletes().size(), 2u);
    }
    entries[8].size = 50;
    state.keepPolicy = KeepPolicy::KeepLargest;
    applyKeepPolicy(state, entries, {});
    EXPECT_EQ(keeps(), (std::set<std::uint64_t>{8}));
    state.keepPolicy = KeepPolicy::KeepSmallest;
    applyKeepPolicy(state, entries, {});
    EXPECT_EQ(keeps(), (std::set<std::uint64_t>{12}));
}

// Keep most pixels weighs width x height from the details store; equal counts go to the
// larger file, then the older, then the first by path. What is no picture, or has no size
// in its details (never read, or its header said nothing), counts 0 pixels.
TEST(KeepMostPixels, ChoiceByPixelCountThenSizeAgeAndPath) {
    struct File {
        const wchar_t* path;
        std::uint64_t size;
        std::int64_t modified;
        std::uint32_t width, height;
        MediaKind kind = MediaKind::Image;
        bool read = true;  // false: nothing in the details store
    };
    const struct Case {
        const char* what;
        std::vector<File> files;
        std::uint64_t kept;
    } cases[] = {
        {"more pixels beat a larger file", {{L"a.jpg", 900, 5, 100, 100}, {L"b.jpg", 100, 5, 200, 100}}, 1},
        {"the product counts, not the longer side", {{L"a.jpg", 10, 5, 4000, 10}, {L"b.jpg", 10, 5, 300, 300}}, 1},
        {"the product in 64 bits", {{L"a.jpg", 10, 5, 65535, 65535}, {L"b.jpg", 10, 5, 65536, 65536}}, 1},
        {"equal pixels turned: the larger file", {{L"a.jpg", 10, 5, 200, 100}, {L"b.jpg", 20, 9, 100, 200}}, 1},
        {"equal pixels and size: the older", {{L"a.jpg", 10, 9, 100, 100}, {L"b.jpg", 10, 3, 100, 100}}, 1},
        {"all equal: the first path", {{L"b.jpg", 10, 5, 100, 100}, {L"a.jpg", 10, 5, 100, 100}}, 1},
        {"a video's frame and a text count 0",
         {{L"a.mp4", 10, 5, 1920, 1080, MediaKind::Video},
          {L"b.jpg", 10, 5, 2, 2},
          {L"c.txt", 90, 5, 0, 0, MediaKind::Other}},
         1},
        {"a picture never read counts 0",
         {{L"a.jpg", 10, 5, 0, 0, MediaKind::Image, false}, {L"b.jpg", 5, 5, 1, 1}}, 1},
        {"no size in the header: 0, then the larger file",
         {{L"a.jpg", 50, 5, 0, 0}, {L"b.jpg", 60, 5, 0, 0, MediaKind::Image, false}, {L"c.jpg", 40, 5, 640, 0}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<MediaEntry> entries;
        DetailsStore details;
        DuplicateState state;
        state.dupResult.groups = {{{}, 10}};
        for (const File& f : c.files) {
            MediaEntry e = entry(f.path, f.modified, f.size);
            e.kind = f.kind;
            MediaDetails d;
            d.width = f.width;
            d.height = f.height;
            if (f.read) details.put(entries.size(), d);
            state.dupResult.groups[0].members.push_back(entries.size());
            entries.push_back(e);
        }
        state.dupGroupRows = {0};
        state.dupSelectedRow = 0;
        state.keepPolicy = KeepPolicy::KeepMostPixels;
        ASSERT_FALSE(applyKeepPolicy(state, entries, {}, details));
        EXPECT_EQ(state.keepEntries, (EntrySet{c.kept}));
        EXPECT_EQ(state.deleteEntries.size(), c.files.size() - 1);
        state.groupMarks.clear();
        ASSERT_FALSE(applyKeepPolicyToAllGroups(state, entries, details));
        EXPECT_EQ(state.keepEntries, (EntrySet{c.kept}));
    }
}

// What the shell reads before Keep most pixels decides: the unread pictures of the
// selected group, or of every group of two or more.
TEST_F(KeepMarks, PicturesWithoutDetails) {
    DetailsStore details;
    details.put(8, MediaDetails{});  // read, its header said nothing: not read again
    entries[1].kind = MediaKind::Video;
    state.dupResult.groups.push_back({{5, 40}, 10});  // a member past the entries
    state.dupResult.groups.push_back({{6}, 10});      // one member: no group to decide
    state.dupGroupRows = {0, 1, 2, 3};
    using Positions = std::vector<std::uint64_t>;
    EXPECT_EQ(picturesWithoutDetails(state, entries, details, false), Positions{});  // nothing selected
    select(0);
    EXPECT_EQ(picturesWithoutDetails(state, entries, details, false), (Positions{3, 12}));
    select(1);
    EXPECT_EQ(picturesWithoutDetails(state, entries, details, false), (Positions{2}));
    EXPECT_EQ(picturesWithoutDetails(state, entries, details, true), (Positions{3, 12, 2, 5}));
}

// A result large enough to be decided on two cores: groups of uneven sizes, the members
// in no order, each group's newest (a tie by path) kept, as on one core.
TEST(KeepPolicyOnManyGroups, EveryGroupKeepsItsOwnChoice) {
    std::vector<MediaEntry> entries;
    DuplicateState state;
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    const std::size_t count = 150000;
    for (std::size_t i = 0; i < count; ++i)
        entries.push_back(entry(L"C:\\d\\" + std::to_wstring(next() % 1000) + L"\\f" + std::to_wstring(i),
                                static_cast<std::int64_t>(next() % 50)));
    std::vector<std::uint64_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = i;
    for (std::size_t i = count - 1; i > 0; --i) std::swap(order[i], order[next() % (i + 1)]);
    for (std::size_t at = 0; at < count;) {
        const std::size_t size = std::min<std::size_t>(1 + next() % 400, count - at);
        state.dupResult.groups.push_back({{order.begin() + static_cast<std::ptrdiff_t>(at),
                                           order.begin() + static_cast<std::ptrdiff_t>(at + size)}, 10});
        at += size;
    }
    state.keepPolicy = KeepPolicy::KeepNewest;
    ASSERT_FALSE(applyKeepPolicyToAllGroups(state, entries));
    for (std::size_t g = 0; g < state.dupResult.groups.size(); ++g) {
        const std::vector<std::uint64_t>& members = state.dupResult.groups[g].members;
        if (members.size() < 2) {
            EXPECT_EQ(state.groupMarks.count(g), 0u);
            continue;
        }
        const std::uint64_t newest = *std::max_element(members.begin(), members.end(), [&](auto a, auto b) {
            if (entries[a].modified != entries[b].modified) return entries[a].modified < entries[b].modified;
            return pathLess(entries, b, a);
        });
        ASSERT_TRUE(state.groupMarks[g].policyApplied) << g;
        EXPECT_EQ(state.groupMarks[g].policyKeep, newest) << g;
    }
}

TEST_F(KeepMarks, PolicySkipsPositionsOutsideTheEntryList) {
    // A result from before a deletion: member 12 no longer exists.
    entries.resize(12);
    entries[3] = entry(L"C:\\p\\b.jpg", 100);
    entries[8] = entry(L"C:\\p\\a.jpg", 100);
    state.keepPolicy = KeepPolicy::KeepNewest;
    select(0);
    EXPECT_FALSE(applyKeepPolicy(state, entries, {}));
    EXPECT_EQ(keeps(), (std::set<std::uint64_t>{8}));
    EXPECT_EQ(selectedListEntries({0, 1, 2}, {3, 12, 8}, entries.size()), (std::vector<std::uint64_t>{3, 8}));
}

TEST_F(KeepMarks, Refusals) {
    struct Case {
        int row;
        KeepPolicy policy;
        std::vector<std::uint64_t> selected;
        bool mark;  // markSelectedFiles instead of applyKeepPolicy
        const wchar_t* text;
        const wchar_t* title;
    } cases[] = {
        {-1, KeepPolicy::KeepNewest, {}, false, L"Select a duplicate group first.", L"Keep policy"},
        {-1, KeepPolicy::Manual, {3}, true, L"Select a duplicate group first.", L"Manual marks"},
        {0, KeepPolicy::Manual, {}, false, L"Manual policy requires selecting one or more files in the file list.",
         L"Keep policy"},
        {0, KeepPolicy::KeepOldest, {3}, true, L"Switch policy to Manual to edit marks.", L"Manual marks"},
        {0, KeepPolicy::Manual, {}, true, L"Select at least one file in the current group.", L"Manual marks"},
        {2, KeepPolicy::KeepNewest, {}, false, L"Selected group must contain at least 2 files.", L"Keep policy"},
    };
    state.dupResult.groups.push_back({{5}, 10});  // a malformed one-member group
    state.dupGroupRows.push_back(2);
    for (const Case& c : cases) {
        select(c.row);
        state.keepPolicy = c.policy;
        const auto before = keeps();
        MaybeMessage m = c.mark ? markSelectedFiles(state, entries, c.selected, true)
                                : applyKeepPolicy(state, entries, c.selected);
        ASSERT_TRUE(m) << c.text;
        EXPECT_EQ(*m, (UserMessage{c.text, c.title, MessageIcon::Information}));
        EXPECT_FALSE(needsListRebuild(m));
        EXPECT_EQ(keeps(), before);
    }
}

TEST_F(KeepMarks, ManualMarksAndSafetyCheck) {
    state.keepPolicy = KeepPolicy::Manual;
    select(0);
    // Marking every member DELETE is refused and leaves the marks as they were.
    MaybeMessage m = markSelectedFiles(state, entries, {3, 8, 12}, false);
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, (UserMessage{L"At least one KEEP file is required in a duplicate group.", L"Safety check",
                               MessageIcon::Warning}));
    EXPECT_TRUE(needsListRebuild(m));
    EXPECT_EQ(keeps(), (std::set<std::uint64_t>{3}));
    EXPECT_TRUE(state.groupMarks[0].manualDelete.empty());
    // The default KEEP file may go once another member is kept by hand.
    EXPECT_FALSE(markSelectedFiles(state, entries, {12, 1}, true));  // 1 is not a member: ignored
    EXPECT_FALSE(markSelectedFiles(state, entries, {3}, false));
    EXPECT_EQ(keeps(), (std::set<std::uint64_t>{12}));
    EXPECT_EQ(deletes(), (std::set<std::uint64_t>{3, 8}));
    EXPECT_FALSE(state.groupMarks[0].manualKeep.count(1));
    // Marks survive selecting another group and coming back.
    select(1);
    EXPECT_EQ(keeps(), (std::set<std::uint64_t>{1}));
    select(0);
    EXPECT_EQ(keeps(), (std::set<std::uint64_t>{12}));
    // "Clear manual" goes back to the default.
    EXPECT_TRUE(clearManualMarks(state, entries));
    EXPECT_EQ(keeps(), (std::set<std::uint64_t>{3}));
    clearAllMarks(state);
    EXPECT_TRUE(state.groupMarks.empty() && state.keepEntries.empty() && state.deleteEntries.empty());
}

TEST_F(KeepMarks, HandMarksOverridePolicies) {
    entries[3].modified = 1;  // the oldest
    entries[8].modified = entries[12].modified = 5;
    DetailsStore details;
    details.put(3, MediaDetails{640, 480});  // the most pixels
    details.put(8, MediaDetails{320, 240});
    for (const KeepPolicy policy : {KeepPolicy::KeepOldest, KeepPolicy::KeepMostPixels}) {
        SCOPED_TRACE(static_cast<int>(policy));
        state.groupMarks.clear();
        select(0);
        // Hand DELETE on the policy's choice wins over it; Apply runs no safety check.
        state.keepPolicy = KeepPolicy::Manual;
        ASSERT_FALSE(markSelectedFiles(state, entries, {8}, true));
        ASSERT_FALSE(markSelectedFiles(state, entries, {3}, false));
        state.keepPolicy = policy;
        EXPECT_FALSE(applyKeepPolicy(state, entries, {}, details));
        EXPECT_EQ(keeps(), (std::set<std::uint64_t>{8}));
        EXPECT_TRUE(state.groupMarks[0].manualDelete.count(3));
        // "Clear manual" returns to the applied policy's choice.
        EXPECT_TRUE(clearManualMarks(state, entries));
        EXPECT_EQ(keeps(), (std::set<std::uint64_t>{3}));
        // Choosing another policy alone changes nothing.
        state.keepPolicy = KeepPolicy::KeepFirstPath;
        refreshGroupMarks(state, entries);
        EXPECT_EQ(keeps(), (std::set<std::uint64_t>{3}));
    }
}

TEST_F(KeepMarks, ManualPolicyReplacesEarlierMarks) {
    state.keepPolicy = KeepPolicy::Manual;
    select(0);
    ASSERT_FALSE(markSelectedFiles(state, entries, {12}, true));
    EXPECT_FALSE(applyKeepPolicy(state, entries, {8, 3}));
    EXPECT_EQ(keeps(), (std::set<std::uint64_t>{3, 8}));
    EXPECT_EQ(deletes(), (std::set<std::uint64_t>{12}));
    // No selected file in the group: every member ends up DELETE.
    EXPECT_FALSE(applyKeepPolicy(state, entries, {1}));
    EXPECT_TRUE(keeps().empty());
    EXPECT_EQ(deletes(), (std::set<std::uint64_t>{3, 8, 12}));
}

TEST_F(KeepMarks, ClearManualWithoutRecordDoesNothing) {
    EXPECT_FALSE(clearManualMarks(state, entries));  // nothing selected
    state.dupSelectedRow = 1;
    EXPECT_FALSE(clearManualMarks(state, entries));  // no record yet
}

// Group 0 has two copies in the keep folder C:\Archive (1 and 3) and two outside it in
// C:\Archive2, a look-alike; every policy on its own keeps a file outside. Group 1 has
// no copy in a keep folder. The oldest file of each group has the most pixels.
class KeepFolderMarks : public ::testing::Test {
protected:
    std::vector<MediaEntry> entries{
        entry(L"C:\\Archive2\\a.jpg", 400, 30),        // 0: newest, largest, first by path
        entry(L"C:\\Archive\\a.jpg", 200, 20),         // 1: kept
        entry(L"C:\\Archive2\\b.jpg", 100, 5),         // 2: oldest, smallest
        entry(L"c:\\archive\\2019\\a.jpg", 300, 20),  // 3: kept
        entry(L"C:\\Other\\c.jpg", 10, 10),            // 4
        entry(L"C:\\Archive2\\c.jpg", 20, 10),         // 5
    };
    DuplicateState state;
    DetailsStore details;

    void SetUp() override {
        state.dupResult.groups = {{{0, 1, 2, 3}, 20}, {{4, 5}, 10}};
        setDuplicateGroupRows(state);
        ASSERT_FALSE(addKeepFolder(state.keepFolders, L"C:\\Archive\\").refused);
        const std::uint32_t sides[][2] = {{100, 100}, {200, 200}, {400, 300}, {200, 200}, {50, 50}, {10, 10}};
        for (std::size_t i = 0; i < entries.size(); ++i) details.put(i, MediaDetails{sides[i][0], sides[i][1]});
    }
    void select(int row) { selectDuplicateGroupRow(state, row, entries); }
    std::set<std::uint64_t> keeps() const { return {state.keepEntries.begin(), state.keepEntries.end()}; }
    std::set<std::uint64_t> deletes() const { return {state.deleteEntries.begin(), state.deleteEntries.end()}; }
    std::wstring actions(std::initializer_list<std::uint64_t> positions) const {
        std::wstring text;
        for (std::uint64_t p : positions) text += std::wstring(entryActionText(state, p)) + L" ";
        return text;
    }
};

TEST_F(KeepFolderMarks, EveryPolicyKeepsTheKeptCopiesAndDeletesTheRest) {
    const struct Case {
        KeepPolicy policy;
        std::vector<std::uint64_t> selected;  // for Manual
        std::uint64_t keptWithoutFolders;     // what the policy keeps on its own
        std::uint64_t otherGroupKeeps;        // group 1, which has no kept copy
    } cases[] = {
        {KeepPolicy::KeepNewest, {}, 0, 5},
        {KeepPolicy::KeepOldest, {}, 2, 4},
        {KeepPolicy::KeepLargest, {}, 0, 5},  // equal sizes in group 1: first by path
        {KeepPolicy::KeepSmallest, {}, 2, 5},
        {KeepPolicy::KeepFirstPath, {}, 0, 5},
        {KeepPolicy::KeepMostPixels, {}, 2, 4},
        {KeepPolicy::Manual, {0}, 0, 5},  // the selection stands for the kept copies only without any
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.policy));
        state.keepPolicy = c.policy;
        state.groupMarks.clear();
        // Without keep folders the policy decides alone.
        DuplicateState plain = state;
        plain.keepFolders = KeepFolders{};
        selectDuplicateGroupRow(plain, 0, entries);
        ASSERT_FALSE(applyKeepPolicy(plain, entries, c.selected, details));
        EXPECT_EQ(std::set<std::uint64_t>(plain.keepEntries.begin(), plain.keepEntries.end()),
                  (std::set<std::uint64_t>{c.keptWithoutFolders}));

        select(0);
        ASSERT_FALSE(applyKeepPolicy(state, entries, c.selected, details));
        EXPECT_EQ(keeps(), (std::set<std::uint64_t>{1, 3}));
        EXPECT_EQ(deletes(), (std::set<std::uint64_t>{0, 2}));
        EXPECT_EQ(actions({0, 1, 2, 3}), L"DELETE KEEP DELETE KEEP ");

        select(1);
        state.keepPolicy = c.policy == KeepPolicy::Manual ? KeepPolicy::KeepNewest : c.policy;
        ASSERT_FALSE(applyKeepPolicy(state, entries, {}, details));
        EXPECT_EQ(keeps(), (std::set<std::uint64_t>{c.otherGroupKeeps}));
    }
    // Manual needs no selection where the group has kept copies; elsewhere it still does.
    state.keepPolicy = KeepPolicy::Manual;
    state.groupMarks.clear();
    select(0);
    EXPECT_FALSE(applyKeepPolicy(state, entries, {}));
    EXPECT_EQ(keeps(), (std::set<std::uint64_t>{1, 3}));
    select(1);
    EXPECT_TRUE(applyKeepPolicy(state, entries, {}));
}

TEST_F(KeepFolderMarks, ApplyToAllGroupsAndTheExportFollowTheKeepFolders) {
    state.keepPolicy = KeepPolicy::KeepOldest;
    ASSERT_FALSE(applyKeepPolicyToAllGroups(state, entries));
    EntrySet keep;
    EntrySet remove;
    decideGroupMarks(state.dupResult.groups[0], &state.groupMarks[0],
                     keptCopiesOf(state.dupResult.groups[0], entries, state.keepFolders), keep, remove);
    EXPECT_EQ(keep, (EntrySet{1, 3}));
    EXPECT_EQ(remove, (EntrySet{0, 2}));
    decideGroupMarks(state.dupResult.groups[1], &state.groupMarks[1],
                     keptCopiesOf(state.dupResult.groups[1], entries, state.keepFolders), keep, remove);
    EXPECT_EQ(keep, (EntrySet{4}));
    const std::string csv = duplicateResultCsv(state, entries);
    EXPECT_NE(csv.find("1,KEEP,20,"), std::string::npos);
    EXPECT_EQ(csv.find("DELETE,20,"), std::string::npos) << csv;  // the kept copies are the only files of 20 bytes
}

TEST_F(KeepFolderMarks, UndecidedGroupsKeepTheirFirstMemberAndTheKeptCopies) {
    select(0);
    EXPECT_EQ(keeps(), (std::set<std::uint64_t>{0, 1, 3}));
    EXPECT_EQ(deletes(), (std::set<std::uint64_t>{2}));
    state.keepFolders = KeepFolders{};
    select(0);
    EXPECT_EQ(keeps(), (std::set<std::uint64_t>{0}));
}

TEST_F(KeepFolderMarks, HandDeleteOfAKeptCopyIsRefusedAndHandKeepAllowed) {
    state.keepPolicy = KeepPolicy::KeepNewest;
    select(0);
    ASSERT_FALSE(applyKeepPolicy(state, entries, {}));
    state.keepPolicy = KeepPolicy::Manual;
    const GroupMarks before = state.groupMarks[0];
    const std::vector<std::uint64_t> selections[] = {{1}, {0, 3}};
    for (const std::vector<std::uint64_t>& selected : selections) {
        const MaybeMessage refused = markSelectedFiles(state, entries, selected, false);
        ASSERT_TRUE(refused);
        EXPECT_EQ(*refused, (UserMessage{L"Files in a keep folder are never marked DELETE.", L"Manual marks",
                                         MessageIcon::Warning}));
        EXPECT_FALSE(needsListRebuild(refused));
        EXPECT_TRUE(state.groupMarks[0].manualDelete.empty());  // not even 0, selected beside 3
        EXPECT_EQ(state.groupMarks[0].manualKeep, before.manualKeep);
        EXPECT_EQ(keeps(), (std::set<std::uint64_t>{1, 3}));
    }
    // KEEP by hand, on a kept copy or beside them; DELETE by hand outside the keep folder.
    EXPECT_FALSE(markSelectedFiles(state, entries, {1}, true));
    EXPECT_FALSE(markSelectedFiles(state, entries, {2}, true));
    EXPECT_EQ(keeps(), (std::set<std::uint64_t>{1, 2, 3}));
    EXPECT_FALSE(markSelectedFiles(state, entries, {2}, false));
    EXPECT_EQ(deletes(), (std::set<std::uint64_t>{0, 2}));
}

TEST_F(KeepFolderMarks, MarksMadeBeforeTheKeepFolderNeverShowAKeptCopyDelete) {
    const KeepFolders folders = state.keepFolders;
    state.keepFolders = KeepFolders{};
    state.keepPolicy = KeepPolicy::Manual;
    select(0);
    ASSERT_FALSE(applyKeepPolicy(state, entries, {0}));  // 1, 2, 3 DELETE by hand
    EXPECT_EQ(deletes(), (std::set<std::uint64_t>{1, 2, 3}));
    state.keepFolders = folders;  // added afterwards, as the dialog does
    select(0);
    EXPECT_EQ(keeps(), (std::set<std::uint64_t>{0, 1, 3}));
    EXPECT_EQ(actions({1, 3}), L"KEEP KEEP ");

    // A Manual apply with the keep folder records the kept copies as kept by hand: they
    // stay kept when the keep folder goes.
    ASSERT_FALSE(applyKeepPolicy(state, entries, {}));
    state.keepFolders = KeepFolders{};
    select(0);
    EXPECT_EQ(keeps(), (std::set<std::uint64_t>{1, 3}));
}

TEST_F(KeepFolderMarks, GroupsWithAKeptCopy) {
    const KeptEntries kept = keptEntriesOf(entries, state.keepFolders, 0);
    EXPECT_TRUE(groupHasKeptCopy(state.dupResult.groups[0], kept));
    EXPECT_FALSE(groupHasKeptCopy(state.dupResult.groups[1], kept));
    EXPECT_FALSE(groupHasKeptCopy(state.dupResult.groups[0], keptEntriesOf(entries, KeepFolders{}, 0)));
    // Members outside the entry list (a result from before a deletion) are read as nothing.
    EXPECT_FALSE(groupHasKeptCopy(DuplicateGroup{{5, 40}, 10}, kept));
    EXPECT_EQ(keptCopiesOf(DuplicateGroup{{3, 40}, 10}, entries, state.keepFolders), (EntrySet{3}));
}

TEST(SelectedListEntries, SkipsRowsOutsideViewAndEntries) {
    const std::vector<std::uint32_t> view{4, 0, 9, 2};
    EXPECT_EQ(selectedListEntries({3, 0, 7, 2}, view, 5), (std::vector<std::uint64_t>{4, 2}));
    EXPECT_TRUE(selectedListEntries({}, view, 5).empty());
}

}  // namespace
