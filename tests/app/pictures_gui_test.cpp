// Pictures as they are in the real main window: a video's cell never shows another file's
// picture, and a photo stored turned is shown upright in the Icons view and the preview.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <set>

#include "common/gdi_owner_win.h"
#include "main_window_fixture.h"
#include "support/bitmap_read_win.h"
#include "support/exif_segment.h"
#include "support/photo_files_win.h"
#include "thumbs/thumb_pipeline_win.h"

namespace {

constexpr std::uint32_t kRed = 0xDC1E1E, kBlue = 0x1E28DC;

class PicturesTest : public MainWindowTest {
protected:
    void writeFile(const std::wstring& name, const std::vector<std::uint8_t>& bytes) {
        ASSERT_TRUE(photos::writeBytes(tree.root() / name, bytes));
    }
    void switchToIconsAndWaitForThumbnails() {
        gui::chooseComboItem(window, state->controls.viewModeCombo, 1);
        ASSERT_TRUE(gui::pumpUntil([&] { return thumbnailsSettled(); }));
        gui::pumpFor(100);  // the rows given thumbnails are drawn together a little later
    }
    HIMAGELIST imageList() const { return static_cast<HIMAGELIST>(state->thumbs.imageList.get()); }
    // The image as the list draws it, 0x00RRGGBB at (x, y) of its 64 x 64 cell.
    std::uint32_t imagePixel(int image, int x, int y) {
        void* bits = nullptr;
        UniqueGdiObject<HBITMAP> canvas(photos::blankBitmap(64, 64, &bits));
        std::fill_n(static_cast<std::uint32_t*>(bits), 64 * 64, 0x00FFFFFFu);
        UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
        const HGDIOBJ old = SelectObject(dc.get(), canvas.get());
        ImageList_Draw(imageList(), image, dc.get(), 0, 0, ILD_NORMAL);
        GdiFlush();
        SelectObject(dc.get(), old);
        return static_cast<std::uint32_t*>(bits)[y * 64 + x] & 0xFFFFFF;
    }
};

bool closeTo(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 30) return false;
    return true;
}

std::vector<std::uint8_t> solidPicture(std::uint32_t colour, bool png) {
    const photos::Pixels pixels = photos::makePixels(200, 150, [&](int, int) { return colour; });
    return png ? photos::encodePng(pixels) : photos::encodeJpeg(pixels, 90);
}

TEST_F(PicturesTest, AVideoWithoutAShellPictureNeverShowsAnotherFilesPicture) {
    // Named so that the video comes first and the pictures' thumbnails follow it.
    writeFile(L"a_clip.mp4", std::vector<std::uint8_t>(4096, 0));
    writeFile(L"b_pic.png", solidPicture(kRed, true));
    writeFile(L"c_pic.jpg", solidPicture(kBlue, false));
    openWindowAndWaitForScan();
    switchToIconsAndWaitForThumbnails();

    const int clip = rowImage(rowOf(L"a_clip.mp4")), red = rowImage(rowOf(L"b_pic.png")),
              blue = rowImage(rowOf(L"c_pic.jpg"));
    EXPECT_TRUE(closeTo(imagePixel(red, 32, 32), kRed));
    EXPECT_TRUE(closeTo(imagePixel(blue, 32, 32), kBlue));
    EXPECT_NE(clip, red);
    EXPECT_NE(clip, blue);
    for (int x : {8, 32, 56})
        for (int y : {8, 32, 56}) {
            EXPECT_FALSE(closeTo(imagePixel(clip, x, y), kRed)) << x << "," << y;
            EXPECT_FALSE(closeTo(imagePixel(clip, x, y), kBlue)) << x << "," << y;
        }
    // Every slot handed out holds an image of its own.
    const int images = ImageList_GetImageCount(imageList());
    std::set<int> slots;
    for (const auto& [path, slot] : state->thumbs.cache.slotByPath) {
        EXPECT_LT(slot, images);
        EXPECT_TRUE(slots.insert(slot).second) << slot;
    }
    // The system's four icons, the shell's icon of each type shown, the thumbnails.
    std::set<int> icons;
    for (const auto& [extension, slot] : state->thumbs.typeIconSlots)
        if (slot >= 4) icons.insert(slot);
    EXPECT_EQ(images, 4 + static_cast<int>(icons.size() + slots.size()));
}

TEST_F(PicturesTest, AVideoTheShellHasNothingForKeepsTheVideoIcon) {
    // Neither a thumbnail nor an icon from the shell: the production gives no bitmap.
    const ThumbProducer saved = thumbProducer();
    thumbProducer() = [saved](const ThumbRequest& request) {
        return request.kind == MediaKind::Video ? HBITMAP{} : saved(request);
    };
    openWindowAndWaitForScan();
    switchToIconsAndWaitForThumbnails();
    const int video = rowImage(rowOf(L"gamma.MP4"));
    EXPECT_EQ(video, typeIconSlot(L".mp4"));
    EXPECT_EQ(state->thumbs.thumbsDone, state->thumbs.thumbsRequested);  // counted as done
    DestroyWindow(window);  // the workers are joined before the producer is put back
    gui::pumpFor(20);
    thumbProducer() = saved;
}

TEST_F(PicturesTest, APhotoStoredTurnedIsShownUprightInTheIconsViewAndThePreview) {
    // A portrait taken upright by a phone: 480 x 320 pixels stored as the sensor saw them,
    // Orientation 6 (turn a quarter clockwise). Upright it is 320 x 480, red at its top,
    // blue at its bottom: stored, red is the left third and blue the right.
    const photos::Pixels stored = photos::makePixels(480, 320, [](int x, int) {
        return x < 160 ? kRed : x >= 320 ? kBlue : 0x808080u;
    });
    writeFile(L"portrait.jpg",
              photos::withSegment(photos::encodeJpeg(stored, 90), photos::exifSegmentWith({}, true, 6)));
    openWindowAndWaitForScan();

    switchToIconsAndWaitForThumbnails();
    const int image = rowImage(rowOf(L"portrait.jpg"));
    // 320 x 480 in 64 x 64: 42 x 64 at (11, 0), letterboxed left and right.
    EXPECT_EQ(imagePixel(image, 4, 32), 0xF5F5F5u);
    EXPECT_EQ(imagePixel(image, 59, 32), 0xF5F5F5u);
    EXPECT_TRUE(closeTo(imagePixel(image, 32, 8), kRed)) << std::hex << imagePixel(image, 32, 8);
    EXPECT_TRUE(closeTo(imagePixel(image, 32, 56), kBlue)) << std::hex << imagePixel(image, 32, 56);

    HWND panel = state->controls.previewPanel;
    SetWindowPos(panel, nullptr, 0, 0, 800 + 4, 140 + 4, SWP_NOMOVE | SWP_NOZORDER);  // the client edge takes 2 a side
    ListView_SetItemState(list(), rowOf(L"portrait.jpg"), LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(gui::pumpUntil([&] { return state->preview.previewImage != nullptr; }));
    EXPECT_EQ(state->preview.fullWidth, 320u);
    EXPECT_EQ(state->preview.fullHeight, 480u);
    int w = 0, h = 0;
    const std::vector<std::uint32_t> pixels = gui::clientPixels(panel, w, h);
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 140);
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * w + x] & 0xFFFFFF; };
    const std::uint32_t face = GetSysColor(COLOR_BTNFACE);
    const std::uint32_t faceRgb = ((face & 0xFF) << 16) | (face & 0xFF00) | ((face >> 16) & 0xFF);
    // 320 x 480 in 800 x 140: drawn 93 x 140 at (353, 0); a landscape would reach 295.
    EXPECT_EQ(at(340, 70), faceRgb);
    EXPECT_EQ(at(460, 70), faceRgb);
    EXPECT_TRUE(closeTo(at(399, 20), kRed)) << std::hex << at(399, 20);
    EXPECT_TRUE(closeTo(at(399, 120), kBlue)) << std::hex << at(399, 120);
}

}  // namespace
