// The Dimensions, Length and Taken columns: what they show for files as encoders and
// cameras make them, their sorts in both directions, the rows in sight read first, and
// the wait with its busy label and Cancel when a sort needs details not read yet.
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/details_wait_win.h"
#include "main_window_fixture.h"
#include "support/scoped_time_zone.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::wstring>;

constexpr int kDimensions = 6, kLength = 7, kTaken = 8;

fs::path samplesFolder() {
    const char* value = std::getenv("ORVANE_MEDIA_SAMPLES");
    return value ? fs::path(value) : fs::path();
}

// A bitmap's header alone: what the list reads of it.
std::string bitmapHeader(std::uint32_t width, std::uint32_t height) {
    std::string b = "BM";
    auto le32 = [&b](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    le32(54), le32(0), le32(54), le32(40), le32(width), le32(height);
    b.resize(54, '\0');
    return b;
}

class DetailsColumnsTest : public MainWindowTest {
protected:
    std::wstring cell(const std::wstring& name, int column) { return gui::cellText(list(), rowOf(name), column); }
    std::size_t detailsRead() const { return state->catalog.details.get().readCount(); }
};

}  // namespace

TEST_F(DetailsColumnsTest, ShowWhatTheHeadersSayAndSortBothWaysWithEmptyValuesLast) {
    const fs::path samples = samplesFolder();
    if (samples.empty() || !fs::is_directory(samples)) GTEST_SKIP() << "ORVANE_MEDIA_SAMPLES not set";
    const ScopedTimeZone zone(kBerlin);  // the video's UTC time is shown in local time; Exif times as written
    for (const wchar_t* name : {L"photo-turned.jpg", L"photo.png", L"photo.bmp", L"clip.mp4", L"song-cbr.mp3"})
        fs::copy_file(samples / name, tree.root() / name);
    openWindowAndWaitForScan();
    EXPECT_EQ(gui::cellText(list(), 0, kDimensions).size(), 0u) << "nothing is shown before it is read";
    ASSERT_TRUE(gui::pumpUntil([&] { return detailsRead() == 8; }));

    const std::map<std::wstring, Texts> expected = {
        // Orientation 6: stored 400 x 300, shown upright.
        {L"photo-turned.jpg", {L"300 \u00D7 400", L"", L"2019-12-31 23:59"}},
        {L"photo.png", {L"300 \u00D7 400", L"", L"2015-01-02 03:04"}},
        {L"photo.bmp", {L"400 \u00D7 300", L"", L""}},
        {L"clip.mp4", {L"320 \u00D7 240", L"0:03", L"2021-05-06 09:08"}},  // 07:08 UTC in Berlin's summer
        {L"song-cbr.mp3", {L"", L"0:03", L""}},
        {L"alpha.jpg", {L"", L"", L""}},  // not a real picture: empty, no fault
    };
    for (const auto& [name, texts] : expected)
        EXPECT_EQ((Texts{cell(name, kDimensions), cell(name, kLength), cell(name, kTaken)}), texts) << name;

    const struct {
        int column;
        Texts names;  // after one click, then reversed with empty values still last after a second
    } sorts[] = {
        {kTaken, {L"photo.png", L"photo-turned.jpg", L"clip.mp4"}},
        {kDimensions, {L"clip.mp4", L"photo-turned.jpg", L"photo.bmp", L"photo.png"}},
    };
    for (const auto& sort : sorts) {
        gui::clickColumn(window, list(), sort.column);
        ASSERT_TRUE(gui::pumpUntil([&] { return !state->viewBuild.pending && !waitingForDetails(*state); }));
        Texts names = gui::column(list(), 0);
        ASSERT_EQ(names.size(), 8u);
        EXPECT_EQ(Texts(names.begin(), names.begin() + sort.names.size()), sort.names) << sort.column;
        const Texts emptyOnes(names.begin() + sort.names.size(), names.end());
        gui::clickColumn(window, list(), sort.column);
        ASSERT_TRUE(gui::pumpUntil([&] { return !state->viewBuild.pending && !waitingForDetails(*state); }));
        names = gui::column(list(), 0);
        // Equal pixel counts go by name in the sort's direction like every column's ties.
        const Texts reversed(sort.names.rbegin(), sort.names.rend());
        EXPECT_EQ(Texts(names.begin(), names.begin() + sort.names.size()), reversed) << sort.column;
        EXPECT_EQ(Texts(names.begin() + sort.names.size(), names.end()), emptyOnes) << "by name, last both ways";
    }
}

TEST_F(DetailsColumnsTest, RowsInSightAreReadFirstAndASortWaitsWithItsLabelAndCancel) {
    constexpr int kFiles = 3000;
    for (int i = 0; i < kFiles; ++i) {
        wchar_t name[32];
        swprintf(name, 32, L"pic%04d.bmp", i);
        gui::writeFile(tree.root() / name, bitmapHeader(1000 + i, 10));
    }
    openWindowAndWaitForScan();
    const int rows = gui::rowCount(list());
    ASSERT_GE(rows, kFiles);
    // The rows in sight at the start are read first.
    const int first = rowOf(L"pic0000.bmp");
    ASSERT_TRUE(gui::pumpUntil([&] { return !gui::cellText(list(), first, kDimensions).empty(); }));
    // Straight to the end of the list: its rows are read next, long before the middle's.
    ListView_EnsureVisible(list(), rows - 1, FALSE);
    SendMessageW(window, WM_VSCROLL, SB_ENDSCROLL, 0);
    ASSERT_TRUE(gui::pumpUntil([&] { return !gui::cellText(list(), rows - 1, kDimensions).empty(); }));
    EXPECT_EQ(gui::cellText(list(), rows - 1, kDimensions), L"3999 \u00D7 10");
    EXPECT_LT(detailsRead(), static_cast<std::size_t>(kFiles) / 2);

    // A sort by Dimensions waits for the rest, saying how far it is.
    gui::clickColumn(window, list(), kDimensions);
    ASSERT_TRUE(waitingForDetails(*state));
    HWND label = state->controls.busyLabel;
    HWND cancel = state->controls.cancelReclaimButton;
    EXPECT_TRUE(gui::shown(label));
    EXPECT_EQ(gui::windowText(label).rfind(L"Reading details...  ", 0), 0u) << gui::windowText(label);
    EXPECT_NE(gui::windowText(label).find(L" of "), std::wstring::npos);
    ASSERT_TRUE(gui::shown(cancel));
    SendMessageW(cancel, BM_CLICK, 0, 0);
    EXPECT_FALSE(waitingForDetails(*state));
    EXPECT_FALSE(gui::shown(label));
    EXPECT_FALSE(gui::shown(cancel));
    // Cancelled: sorted by what was read; the files not read come last, by name.
    ASSERT_TRUE(gui::pumpUntil([&] { return !state->viewBuild.pending; }));
    EXPECT_EQ(state->view.sortColumn, SortColumn::Dimensions);
    EXPECT_EQ(gui::cellText(list(), 0, 0), L"pic0000.bmp");  // in sight at the start: read, and the smallest
    // The bottom rows read at the start have the largest values; the empty ones follow
    // them by name (those read since fill in where they stand).
    const int largest = rowOf(L"pic2999.bmp");
    EXPECT_LT(largest, rows - 4);
    EXPECT_EQ(gui::cellText(list(), largest + 1, 0), L"alpha.jpg");

    // Clicked again: descending once every file is read.
    gui::clickColumn(window, list(), kDimensions);
    ASSERT_TRUE(gui::pumpUntil([&] { return !waitingForDetails(*state) && !state->viewBuild.pending; }, 60000));
    EXPECT_EQ(detailsRead(), static_cast<std::size_t>(rows));
    EXPECT_EQ(gui::cellText(list(), 0, 0), L"pic2999.bmp");
    EXPECT_EQ(gui::cellText(list(), kFiles - 1, 0), L"pic0000.bmp");
    EXPECT_EQ(gui::cellText(list(), kFiles - 1, kDimensions), L"1000 \u00D7 10");
}
