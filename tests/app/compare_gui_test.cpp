// The Compare window on the real main window over an exact result of real pictures:
// opened by Enter in the groups list and by "Compare...", its captions against the file
// list's own texts, the upright size of a picture stored turned, a clip shown by its
// details, marking from the window with the panel's rules, paging through a group of six,
// following the panel, and closing while pictures are still being decoded.
#include <algorithm>
#include <string>
#include <vector>

#include "app/compare_decode_win.h"
#include "app/compare_window_win.h"
#include "app/ids.h"
#include "common/gdi_owner_win.h"
#include "duplicates/keep_marks.h"
#include "main_window_fixture.h"
#include "support/exif_segment.h"
#include "support/photo_files_win.h"

namespace {

using Texts = std::vector<std::wstring>;
using gui::sendCommand;

photos::Pixels pattern(int width, int height, std::uint32_t seed) {
    return photos::makePixels(width, height, [&](int x, int y) {
        return static_cast<std::uint32_t>((x * 255 / width) ^ seed) << 16 | static_cast<std::uint32_t>(y * 255 / height)
                                                                                 << 8 |
               (seed * 37 & 0xFF);
    });
}

Texts lines(const std::wstring& text) {
    Texts out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(L"\r\n", from);
        out.push_back(text.substr(from, at == std::wstring::npos ? std::wstring::npos : at - from));
        if (at == std::wstring::npos) return out;
        from = at + 2;
    }
}

// Wide: two copies of a 640 x 480 photo. Turned: three copies of a picture stored 320 x 200
// with Orientation 6 (upright 200 x 320). Many: six copies of a small picture. Clips: two
// equal files named as videos.
class CompareTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        const std::vector<std::uint8_t> wide = photos::encodeJpeg(pattern(640, 480, 1), 90);
        const std::vector<std::uint8_t> turned = photos::withOrientation(photos::encodeJpeg(pattern(320, 200, 2), 90), 6);
        const std::vector<std::uint8_t> small = photos::encodeJpeg(pattern(96, 64, 3), 90);
        for (const wchar_t* name : {L"wide_1.jpg", L"wide_2.jpg"}) write(name, wide);
        for (const wchar_t* name : {L"turned_1.jpg", L"turned_2.jpg", L"turned_3.jpg"}) write(name, turned);
        for (int i = 1; i <= 6; ++i) write(L"many_" + std::to_wstring(i) + L".jpg", small);
        for (const wchar_t* name : {L"clip_1.mp4", L"clip_2.mp4"}) gui::writeFile(tree.root() / name, std::string(4000, 'v'));
    }
    void TearDown() override {
        waitForCompareDecodes();
        MainWindowTest::TearDown();
    }
    void write(const std::wstring& name, const std::vector<std::uint8_t>& bytes) {
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(photos::writeBytes(tree.root() / name, bytes));
    }

    void openAndAnalyse() {
        openWindowAndWaitForScan();
        sendCommand(window, IDM_DUP_EXACT);
        ASSERT_TRUE(gui::pumpUntil([&] { return !seam.boxes.empty(); }));
        seam.boxes.clear();
        seam.boxOwners.clear();
        ASSERT_EQ(state->dup.dupResult.groups.size(), 4u);
    }
    HWND groups() const { return state->controls.dupGroupsList; }
    // Selects the groups list's row whose group holds the file of this name.
    void selectGroupOf(const std::wstring& name) {
        const DuplicateState& dup = state->dup;
        for (std::size_t row = 0; row < dup.dupGroupRows.size(); ++row) {
            for (std::uint64_t m : dup.dupResult.groups[static_cast<std::size_t>(dup.dupGroupRows[row])].members) {
                if (state->catalog.entries[static_cast<std::size_t>(m)].name() != name) continue;
                ListView_SetItemState(groups(), static_cast<int>(row), LVIS_SELECTED | LVIS_FOCUSED,
                                      LVIS_SELECTED | LVIS_FOCUSED);
                return;
            }
        }
        ADD_FAILURE() << "no group holds the file";
    }
    // Enter in the groups list, as the key reaches the focused list.
    HWND pressEnterInGroups() {
        SendMessageW(groups(), WM_KEYDOWN, VK_RETURN, 0);
        return gui::openWindowOfClass(kCompareClass);
    }
    static void press(HWND compare, WPARAM key) { SendMessageW(compare, WM_KEYDOWN, key, 0); }
    static HWND caption(HWND compare, int cell) { return GetDlgItem(compare, IDC_COMPARE_CAPTION_FIRST + cell); }
    static Texts captionLines(HWND compare, int cell) { return lines(gui::windowText(caption(compare, cell))); }
    // The captions shown, one per cell.
    static int cellsShown(HWND compare) {
        int shown = 0;
        for (int cell = 0; cell < 4; ++cell) shown += gui::shown(caption(compare, cell)) ? 1 : 0;
        return shown;
    }
    static bool picturesSettled(HWND compare, int pictures) {
        for (int cell = 0; cell < cellsShown(compare); ++cell)
            if (captionLines(compare, cell).at(2) == L"Reading picture...") return false;
        return comparePicturesPainted(compare) == pictures;
    }
    // A click in the middle of a cell's caption (inside the cell).
    static void clickCell(HWND compare, int cell) {
        const RECT r = gui::childRect(caption(compare, cell));
        SendMessageW(compare, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        SendMessageW(compare, WM_LBUTTONUP, 0, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    std::wstring actionOf(const std::wstring& name) { return gui::cellText(list(), rowOf(name), 4); }
    void chooseManual() { gui::chooseComboItem(window, state->controls.keepPolicyCombo, 5); }
};

struct CaptionCase {
    const wchar_t* file;  // one file of the group
    int files;
    int pictures;          // painted
    const wchar_t* what;   // the third caption line of every cell
};

TEST_F(CompareTest, EnterOpensTheGroupWithTheListsTextsAndUprightSizes) {
    openAndAnalyse();
    const CaptionCase cases[] = {
        {L"wide_1.jpg", 2, 2, L"640 \u00D7 480"},
        {L"turned_1.jpg", 3, 3, L"200 \u00D7 320"},  // stored 320 x 200, turned by its Exif orientation
        {L"clip_1.mp4", 2, 0, L"Video"},            // no picture: its details beside the shell's icon
    };
    for (const CaptionCase& c : cases) {
        SCOPED_TRACE(std::string(c.file, c.file + wcslen(c.file)));
        selectGroupOf(c.file);
        HWND compare = pressEnterInGroups();
        ASSERT_NE(compare, nullptr);
        EXPECT_EQ(state->compareWindow, compare);
        EXPECT_EQ(GetWindow(compare, GW_OWNER), window);
        EXPECT_TRUE(GetWindowLongPtrW(compare, GWL_STYLE) & WS_THICKFRAME);  // resizable
        EXPECT_EQ(gui::windowText(compare).rfind(L"Compare \u2013 group ", 0), 0u);
        ASSERT_EQ(cellsShown(compare), c.files);
        ASSERT_TRUE(gui::pumpUntil([&] { return picturesSettled(compare, c.pictures); }));
        // Each caption says what the file list says of the file: name, size, time, mark.
        for (int cell = 0; cell < c.files; ++cell) {
            const Texts caption = captionLines(compare, cell);
            ASSERT_EQ(caption.size(), 6u);
            const int row = rowOf(caption[0]);
            ASSERT_GE(row, 0);
            EXPECT_EQ(caption[1], tree.root().wstring());
            EXPECT_EQ(caption[2], c.what);
            EXPECT_EQ(caption[3], gui::cellText(list(), row, 3));
            EXPECT_EQ(caption[4], gui::cellText(list(), row, 5));
            EXPECT_EQ(caption[5], gui::cellText(list(), row, 4));
            EXPECT_FALSE(caption[5].empty());
        }
        press(compare, VK_ESCAPE);
        EXPECT_FALSE(IsWindow(compare));
        EXPECT_EQ(state->compareWindow, nullptr);
    }
}

TEST_F(CompareTest, KAndDMarkTheSelectedFileWithThePanelsRules) {
    openAndAnalyse();
    HWND compareButton = state->controls.compareButton;
    EXPECT_FALSE(IsWindowEnabled(compareButton));  // no group selected yet
    selectGroupOf(L"turned_1.jpg");
    ASSERT_TRUE(IsWindowEnabled(compareButton));
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_COMPARE_GROUP, BN_CLICKED), reinterpret_cast<LPARAM>(compareButton));
    HWND compare = gui::openWindowOfClass(kCompareClass);
    ASSERT_NE(compare, nullptr);
    ASSERT_TRUE(gui::pumpUntil([&] { return picturesSettled(compare, 3); }));
    auto nameIn = [&](int cell) { return captionLines(compare, cell)[0]; };
    auto markIn = [&](int cell) { return captionLines(compare, cell)[5]; };

    // Outside Manual the window refuses as the buttons do, over itself.
    clickCell(compare, 1);
    press(compare, 'D');
    ASSERT_EQ(seam.boxes.size(), 1u);
    EXPECT_EQ(seam.boxes[0].text, L"Switch policy to Manual to edit marks.");
    EXPECT_EQ(seam.boxOwners[0], compare);

    chooseManual();
    press(compare, 'D');  // the second file, clicked
    EXPECT_EQ(markIn(1), L"DELETE");
    EXPECT_EQ(actionOf(nameIn(1)), L"DELETE");
    gui::setKeyDown(VK_SHIFT, false);
    press(compare, VK_TAB);  // the third
    press(compare, 'D');
    EXPECT_EQ(markIn(2), L"DELETE");
    EXPECT_EQ(actionOf(nameIn(2)), L"DELETE");
    EXPECT_EQ(markIn(0), L"KEEP");

    // The last KEEP: refused with the panel's own warning, the marks as they were.
    gui::setKeyDown(VK_SHIFT, true);
    press(compare, VK_TAB);
    press(compare, VK_TAB);  // back to the first
    gui::setKeyDown(VK_SHIFT, false);
    press(compare, 'D');
    ASSERT_EQ(seam.boxes.size(), 2u);
    EXPECT_EQ(seam.boxOwners[1], compare);
    EXPECT_EQ(markIn(0), L"KEEP");
    EXPECT_EQ(actionOf(nameIn(0)), L"KEEP");
    gui::selectRows(list(), {rowOf(nameIn(0))});
    HWND markDelete = state->controls.markDeleteButton;
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_MARK_DELETE, BN_CLICKED), reinterpret_cast<LPARAM>(markDelete));
    ASSERT_EQ(seam.boxes.size(), 3u);
    EXPECT_EQ(seam.boxes[1].text, seam.boxes[2].text);
    EXPECT_EQ(seam.boxes[1].title, seam.boxes[2].title);
    EXPECT_EQ(seam.boxes[1].title, L"Safety check");

    // K keeps the clicked file again; the panel's "Clear manual" reaches the window too.
    clickCell(compare, 2);
    press(compare, 'K');
    EXPECT_EQ(markIn(2), L"KEEP");
    EXPECT_EQ(actionOf(nameIn(2)), L"KEEP");
    HWND clear = state->controls.clearManualButton;
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_CLEAR_MANUAL, BN_CLICKED), reinterpret_cast<LPARAM>(clear));
    EXPECT_EQ(markIn(1), actionOf(nameIn(1)));
    EXPECT_EQ(markIn(2), actionOf(nameIn(2)));

    // Another group selected in the panel: the window, which shows the old one, goes.
    selectGroupOf(L"wide_1.jpg");
    gui::pumpFor(50);
    EXPECT_FALSE(IsWindow(compare));
    EXPECT_EQ(state->compareWindow, nullptr);
}

TEST_F(CompareTest, LeftAndRightPageThroughAGroupOfSix) {
    openAndAnalyse();
    selectGroupOf(L"many_1.jpg");
    HWND compare = pressEnterInGroups();
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(gui::windowText(compare).find(L"(files 1\u20134 of 6)") != std::wstring::npos, true);
    EXPECT_EQ(cellsShown(compare), 4);
    ASSERT_TRUE(gui::pumpUntil([&] { return picturesSettled(compare, 4); }));
    Texts firstPage;
    for (int cell = 0; cell < 4; ++cell) firstPage.push_back(captionLines(compare, cell)[0]);

    press(compare, VK_RIGHT);
    EXPECT_EQ(cellsShown(compare), 2);
    EXPECT_NE(gui::windowText(compare).find(L"(files 5\u20136 of 6)"), std::wstring::npos);
    ASSERT_TRUE(gui::pumpUntil([&] { return picturesSettled(compare, 2); }));
    Texts all = firstPage;
    for (int cell = 0; cell < 2; ++cell) all.push_back(captionLines(compare, cell)[0]);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (Texts{L"many_1.jpg", L"many_2.jpg", L"many_3.jpg", L"many_4.jpg", L"many_5.jpg", L"many_6.jpg"}));

    press(compare, VK_RIGHT);  // the last page stays
    EXPECT_EQ(cellsShown(compare), 2);
    press(compare, VK_LEFT);
    EXPECT_EQ(cellsShown(compare), 4);
    EXPECT_EQ(captionLines(compare, 0)[0], firstPage[0]);
    ASSERT_TRUE(gui::pumpUntil([&] { return picturesSettled(compare, 4); }));
    press(compare, VK_ESCAPE);
    EXPECT_FALSE(IsWindow(compare));
}

TEST_F(CompareTest, ClosingWhileDecodingLeavesNothingBehind) {
    openAndAnalyse();
    selectGroupOf(L"many_1.jpg");
    const std::ptrdiff_t before = liveGdiOwners();
    for (const bool pageChange : {false, true}) {
        HWND compare = pressEnterInGroups();
        ASSERT_NE(compare, nullptr);
        if (pageChange) press(compare, VK_RIGHT);  // with the first page's decodes out
        press(compare, VK_ESCAPE);                // closed before a single result arrived
        EXPECT_FALSE(IsWindow(compare));
    }
    // Enter twice: the second window replaces the first.
    HWND first = pressEnterInGroups();
    HWND second = pressEnterInGroups();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(second));
    DestroyWindow(second);
    waitForCompareDecodes();
    gui::pumpFor(100);
    EXPECT_EQ(liveGdiOwners(), before);  // every decoded picture freed, posted or not
}

}  // namespace
