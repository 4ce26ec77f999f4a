/*
 * Runs makeMediaEntry over a table of directory items to settle which become a media entry, of
 * which kind, and whether size and time come from the listing or from the target. A callback plays
 * the part of the disk query: it checks that it is asked about the right path, counts the calls
 * and answers with fixed facts. The counts matter as much as the results, because an item that can
 * be decided from the listing must not cause a query.
 */
#include "catalog/make_media_entry.h"

#include <gtest/gtest.h>

namespace {

// Size and time differ in both fields between the two, so the entry shows which source was used.
constexpr ItemFacts kListed{1234, 132000000000000000LL};
constexpr ItemFacts kTarget{99, 131000000000000000LL};

struct ItemCase {
    const wchar_t* name;
    ItemType type;
    bool listedFacts;              // the listing delivered size and time
    bool queryFinds;               // the target query finds a regular file
    bool accepted;
    MediaKind kind;
    bool fromTarget;               // size and time come from the query
};

TEST(MakeMediaEntry, DecidesByTypeNameAndTarget) {
    const ItemCase cases[] = {
        {L"PHOTO.JPG", ItemType::File, true, true, true, MediaKind::Image, false},
        {L"clip.MKV", ItemType::File, true, true, true, MediaKind::Video, false},
        {L"song.Flac", ItemType::File, true, true, true, MediaKind::Audio, false},
        {L"notes.txt", ItemType::File, true, true, false, MediaKind::Other, false},
        {L".jpg", ItemType::File, true, true, false, MediaKind::Other, false},
        {L"movie.", ItemType::File, true, true, false, MediaKind::Other, false},
        {L".hidden.png", ItemType::File, true, true, true, MediaKind::Image, false},
        {L"Pictures.jpg", ItemType::Directory, false, true, false, MediaKind::Other, false},
        {L"pipe.mp3", ItemType::Other, false, true, false, MediaKind::Other, false},
        // A listing without sizes (or a file gone before it could be examined).
        {L"bare.png", ItemType::File, false, true, true, MediaKind::Image, true},
        {L"vanished.png", ItemType::File, false, false, false, MediaKind::Other, false},
        // Links: the link's own name decides, the target gives type, size and time.
        {L"link.png", ItemType::Link, false, true, true, MediaKind::Image, true},
        {L"link.png", ItemType::Link, true, true, true, MediaKind::Image, true},
        {L"link.bin", ItemType::Link, false, true, false, MediaKind::Other, false},
        {L"broken.jpg", ItemType::Link, false, false, false, MediaKind::Other, false},
    };
    // A row's number in a failure message is its index in the table, starting at 0.
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        const std::wstring path = std::wstring(L"C:\\f\\") + c.name;
        // The name is a view into path behind the five characters of "C:\f\", so path must outlive
        // the item.
        DirectoryItem item{path, std::wstring_view(path).substr(5), c.type, std::nullopt};
        if (c.listedFacts) item.facts = kListed;
        int queries = 0;
        const TargetQuery query = [&](const DirectoryItem& asked) -> std::optional<ItemFacts> {
            ++queries;
            EXPECT_EQ(asked.path, path);
            if (!c.queryFinds) return std::nullopt;
            return kTarget;
        };
        const std::optional<MediaEntry> entry = makeMediaEntry(item, query);
        ASSERT_EQ(entry.has_value(), c.accepted);
        // Rejected rows end here; their number of queries is not checked.
        if (!entry) continue;
        EXPECT_EQ(entry->path, path);
        EXPECT_EQ(entry->name(), c.name);
        EXPECT_EQ(entry->kind, c.kind);
        const ItemFacts expected = c.fromTarget ? kTarget : kListed;
        EXPECT_EQ(entry->size, expected.size);
        EXPECT_EQ(entry->modified, expected.modified);
        // Exactly one query when the target supplies the facts, none when the listing already did.
        // The link with listed facts still needs one, as those describe the link.
        EXPECT_EQ(queries, c.fromTarget ? 1 : 0);
    }
}

TEST(MakeMediaEntry, AsksNothingForNamesThatCannotQualify) {
    const std::wstring path = L"/f/readme.txt";
    // A link without facts is the case that would normally need the query; the extension .txt
    // settles it beforehand. The view skips the three characters of "/f/".
    const DirectoryItem item{path, std::wstring_view(path).substr(3), ItemType::Link, std::nullopt};
    int queries = 0;
    const TargetQuery query = [&](const DirectoryItem&) -> std::optional<ItemFacts> {
        ++queries;
        return kTarget;
    };
    EXPECT_FALSE(makeMediaEntry(item, query));
    EXPECT_EQ(queries, 0);
}

}  // namespace
