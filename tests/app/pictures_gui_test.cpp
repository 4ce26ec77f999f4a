// Pictures as they are in the real main window: a video's cell never shows another file's
// picture, a photo stored turned is shown upright in the Icons view and the preview, songs
// show their covers, and the preview's caption says what the file is.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "app/refresh_view_win.h"
#include "catalog/exif_tags.h"
#include "common/gdi_owner_win.h"
#include "listview/format_size.h"
#include "main_window_fixture.h"
#include "support/bitmap_read_win.h"
#include "support/exif_segment.h"
#include "support/photo_files_win.h"
#include "support/song_files.h"
#include "thumbs/thumb_pipeline_win.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kRed = 0xDC1E1E, kBlue = 0x1E28DC, kGreen = 0x1EB43C;

// For failure messages: each character cut to a byte.
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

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
    std::wstring pathOf(const std::wstring& name) const { return (tree.root() / name).wstring(); }
    // The preview panel's client area made 800 x 140 pixels.
    HWND sizedPreviewPanel() {
        HWND panel = state->controls.previewPanel;
        // The client edge takes 2 pixels a side.
        SetWindowPos(panel, nullptr, 0, 0, 800 + 4, 140 + 4, SWP_NOMOVE | SWP_NOZORDER);
        return panel;
    }
    void selectOnly(const std::wstring& name) {
        ListView_SetItemState(list(), -1, 0, LVIS_SELECTED);
        ListView_SetItemState(list(), rowOf(name), LVIS_SELECTED, LVIS_SELECTED);
    }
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

// A COLORREF (0x00BBGGRR) as 0x00RRGGBB.
std::uint32_t rgbOf(COLORREF colour) { return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF); }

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
    ASSERT_TRUE(gui::pumpUntil([&] { return static_cast<bool>(state->preview.previewImage); }));
    EXPECT_EQ(state->preview.fullWidth, 320u);
    EXPECT_EQ(state->preview.fullHeight, 480u);
    int w = 0, h = 0;
    const std::vector<std::uint32_t> pixels = gui::clientPixels(panel, w, h);
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 140);
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * w + x] & 0xFFFFFF; };
    const std::uint32_t face = GetSysColor(COLOR_BTNFACE);
    const std::uint32_t faceRgb = rgbOf(face);
    // 320 x 480 in 800 x the room the caption's line leaves: two thirds of the room wide,
    // centred (a landscape would be three halves of it wide).
    const int room = state->preview.scaledForHeight;
    ASSERT_GT(room, 100);
    EXPECT_EQ(at(400 - room / 3 - 8, room / 2), faceRgb);
    EXPECT_EQ(at(400 + room / 3 + 8, room / 2), faceRgb);
    EXPECT_TRUE(closeTo(at(399, room / 7), kRed)) << std::hex << at(399, room / 7);
    EXPECT_TRUE(closeTo(at(399, room * 6 / 7), kBlue)) << std::hex << at(399, room * 6 / 7);
}

// Songs made here: an MP3 with an ID3v2.3 tag around a red JPEG, one with an ID3v2.4 tag
// around a green PNG in an unsynchronised frame, a FLAC with a blue JPEG in a PICTURE
// block, and an MP3 without a cover (beside the fixture's beta.mp3, which has no tag).
class SongCoversTest : public PicturesTest {
protected:
    void writeSongs() {
        writeFile(L"v3.mp3", songs::mp3WithCover(3, solidPicture(kRed, false), "image/jpeg"));
        writeFile(L"v4.mp3", songs::mp3WithCover(4, solidPicture(kGreen, true), "image/png", true));
        writeFile(L"song.flac", songs::flacWithCover(solidPicture(kBlue, false), "image/jpeg", 5));
        writeFile(L"plain.mp3", songs::mp3WithoutCover());
    }
};

TEST_F(SongCoversTest, SongsShowTheirCoversAndASongWithoutOneKeepsItsTypeIconAskedForOnce) {
    writeSongs();
    // Productions counted by path, around the real producer.
    struct Counts {
        std::mutex mutex;
        std::map<std::wstring, int> byPath;
    };
    auto counts = std::make_shared<Counts>();
    const ThumbProducer saved = thumbProducer();
    thumbProducer() = [saved, counts](const ThumbRequest& request) {
        {
            std::lock_guard<std::mutex> lock(counts->mutex);
            ++counts->byPath[request.path];
        }
        return saved(request);
    };
    auto produced = [&](const wchar_t* name) {
        std::lock_guard<std::mutex> lock(counts->mutex);
        return counts->byPath[pathOf(name)];
    };
    openWindowAndWaitForScan();
    switchToIconsAndWaitForThumbnails();

    const std::pair<const wchar_t*, std::uint32_t> covers[] = {
        {L"v3.mp3", kRed}, {L"v4.mp3", kGreen}, {L"song.flac", kBlue}};
    for (const auto& [name, colour] : covers) {
        const int image = rowImage(rowOf(name));
        ASSERT_EQ(state->thumbs.cache.slotByPath.count(pathOf(name)), 1u) << narrow(name);
        EXPECT_EQ(image, state->thumbs.cache.slotByPath.at(pathOf(name)));
        // 200 x 150 fitted into 64 x 64: the cover fills the middle, letterboxed above and below.
        EXPECT_TRUE(closeTo(imagePixel(image, 32, 32), colour))
            << narrow(name) << std::hex << " " << imagePixel(image, 32, 32);
        EXPECT_EQ(imagePixel(image, 32, 2), 0xF5F5F5u) << narrow(name);
    }
    for (const wchar_t* name : {L"plain.mp3", L"beta.mp3"}) {
        const int image = rowImage(rowOf(name));  // the first row shown of a type adds its icon
        EXPECT_EQ(image, typeIconSlot(L".mp3")) << narrow(name);
        EXPECT_EQ(state->thumbs.cache.cachedThumbs.count(pathOf(name)), 0u) << narrow(name);
    }
    EXPECT_EQ(state->thumbs.thumbsDone, state->thumbs.thumbsRequested);
    // The rows asked for again, as a scroll or the render pass does: a song without a
    // cover is not read again in this view.
    for (int i = 0; i < 3; ++i) {
        requestVisibleThumbnails(window, *state);
        gui::pumpFor(50);
    }
    EXPECT_EQ(queuedThumbRequests(state->thumbs.queue), 0u);
    EXPECT_EQ(produced(L"plain.mp3"), 1);
    EXPECT_EQ(produced(L"v3.mp3"), 1);
    DestroyWindow(window);  // the workers are joined before the producer is put back
    gui::pumpFor(20);
    thumbProducer() = saved;
}

TEST_F(SongCoversTest, ThePreviewShowsASongsCoverWithItsCaptionAndClearingTakesBoth) {
    writeSongs();
    openWindowAndWaitForScan();
    HWND panel = sizedPreviewPanel();
    const PreviewState& preview = state->preview;
    selectOnly(L"song.flac");
    ASSERT_TRUE(gui::pumpUntil([&] { return static_cast<bool>(preview.previewImage) && !preview.caption.empty(); }));
    EXPECT_EQ(preview.fullWidth, 200u);
    EXPECT_EQ(preview.fullHeight, 150u);
    const std::wstring bytes = formatSize(fs::file_size(tree.root() / L"song.flac"));
    EXPECT_EQ(preview.caption, L"song.flac  \u00B7  0:05  \u00B7  " + bytes);
    int w = 0, h = 0;
    const std::vector<std::uint32_t> pixels = gui::clientPixels(panel, w, h);
    const int room = preview.scaledForHeight;
    EXPECT_TRUE(closeTo(pixels[static_cast<std::size_t>(room / 2) * w + 400] & 0xFFFFFF, kBlue));

    // The cover of an ID3v2.4 tag, stored unsynchronised.
    selectOnly(L"v4.mp3");
    ASSERT_TRUE(gui::pumpUntil([&] { return static_cast<bool>(preview.previewImage); }));
    EXPECT_EQ(preview.previewPath, pathOf(L"v4.mp3"));

    // No cover: "Preview" in the picture's room, the caption still says what the file is.
    selectOnly(L"plain.mp3");
    ASSERT_TRUE(gui::pumpUntil([&] { return !preview.decoding; }));
    EXPECT_FALSE(preview.previewImage);
    EXPECT_EQ(preview.caption.rfind(L"plain.mp3  \u00B7  ", 0), 0u) << narrow(preview.caption);

    // A video is not previewed: picture and caption go.
    selectOnly(L"gamma.MP4");
    EXPECT_FALSE(preview.previewImage);
    EXPECT_TRUE(preview.caption.empty());
}

TEST_F(PicturesTest, TheCaptionUnderThePreviewGivesNameSizeTakenAndBytes) {
    const photos::Pixels pixels = photos::makePixels(320, 240, [](int, int) { return kRed; });
    const std::vector<std::uint8_t> photo =
        photos::withSegment(photos::encodeJpeg(pixels, 90), photos::exifDateSegment("2023:07:14 18:05:42"));
    writeFile(L"photo.jpg", photo);
    openWindowAndWaitForScan();
    HWND panel = sizedPreviewPanel();
    const PreviewState& preview = state->preview;
    const std::wstring bytes = formatSize(photo.size());

    selectOnly(L"photo.jpg");
    ASSERT_TRUE(gui::pumpUntil([&] { return static_cast<bool>(preview.previewImage) && !preview.caption.empty(); }));
    EXPECT_EQ(preview.caption, L"photo.jpg  \u00B7  320 \u00D7 240  \u00B7  2023-07-14 18:05  \u00B7  " + bytes);
    // Drawn under the picture: the picture's room ends where the caption's band begins,
    // whose margin is bare and whose line holds the text.
    int w = 0, h = 0;
    const std::vector<std::uint32_t> shown = gui::clientPixels(panel, w, h);
    auto at = [&](int x, int y) { return shown[static_cast<std::size_t>(y) * w + x] & 0xFFFFFF; };
    const std::uint32_t face = rgbOf(GetSysColor(COLOR_BTNFACE));
    const int room = preview.scaledForHeight;
    ASSERT_GT(room, 100);
    ASSERT_LT(room, h);
    EXPECT_TRUE(closeTo(at(400, room - 1), kRed));
    int text = 0;
    for (int x = 0; x < w; ++x) {
        EXPECT_EQ(at(x, room), face) << x;
        for (int y = room + 1; y < h; ++y) text += at(x, y) != face;
    }
    EXPECT_GT(text, 50);

    // Details read already are taken as they are, at once.
    selectOnly(L"gamma.MP4");
    EXPECT_TRUE(preview.caption.empty());
    std::uint64_t position = 0;
    while (state->catalog.entries[position].path != pathOf(L"photo.jpg")) ++position;
    state->catalog.details.edit().put(position, MediaDetails{1234, 567, 0, true, ticksFromCivil(2001, 2, 3, 4, 5, 6)});
    selectOnly(L"photo.jpg");
    EXPECT_EQ(preview.caption, L"photo.jpg  \u00B7  1234 \u00D7 567  \u00B7  2001-02-03 04:05  \u00B7  " + bytes);
}

}  // namespace
