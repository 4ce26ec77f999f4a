// The Icons view, the thumbnail pipeline and the preview panel on the real main window.
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "app/ids.h"
#include "app/refresh_view_win.h"
#include "catalog/scan.h"
#include "common/post_result_win.h"
#include "common/app_messages.h"
#include "listview/list_view_win.h"
#include "main_window_fixture.h"
#include "support/bitmap_read_win.h"
#include "support/photo_files_win.h"
#include "thumbs/preview_panel_win.h"
#include "thumbs/thumb_pipeline_win.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// A 64 x 64 bitmap standing in for a produced thumbnail.
HBITMAP solidBitmap() {
    void* bits = nullptr;
    return photos::blankBitmap(64, 64, &bits);
}

bool deleted(HBITMAP bitmap) { return GetObjectType(bitmap) == 0; }

// Replaces the worker's producer for one test: every production is recorded, can be
// held at a gate, and makes a plain bitmap (or what `real` gives).
class ProducerProbe {
public:
    explicit ProducerProbe(bool real = false) : saved_(thumbProducer()) {
        thumbProducer() = [this, real, original = saved_](const ThumbRequest& request) {
            {
                std::unique_lock<std::mutex> lock(m_);
                paths_.push_back(request.path);
                cv_.notify_all();
                cv_.wait(lock, [&] { return !held_; });
            }
            if (delayMs_ > 0) Sleep(static_cast<DWORD>(delayMs_));
            if (failing(request.path)) return HBITMAP{};
            HBITMAP bitmap = real ? original(request) : solidBitmap();
            std::lock_guard<std::mutex> lock(m_);
            if (bitmap) made_.push_back(bitmap);
            return bitmap;
        };
    }
    ~ProducerProbe() {
        release();
        thumbProducer() = saved_;
    }
    void hold() {
        std::lock_guard<std::mutex> lock(m_);
        held_ = true;
    }
    void release() {
        std::lock_guard<std::mutex> lock(m_);
        held_ = false;
        cv_.notify_all();
    }
    void delay(int ms) { delayMs_ = ms; }
    // Paths containing this text give no bitmap.
    void failFor(const std::wstring& part) {
        std::lock_guard<std::mutex> lock(m_);
        failPart_ = part;
    }
    // Pumps the window's messages until n productions have begun.
    bool waitForStarted(std::size_t n) { return gui::pumpUntil([&] { return started() >= n; }); }
    std::size_t started() {
        std::lock_guard<std::mutex> lock(m_);
        return paths_.size();
    }
    std::vector<HBITMAP> made() {
        std::lock_guard<std::mutex> lock(m_);
        return made_;
    }

private:
    ThumbProducer saved_;
    std::mutex m_;
    std::condition_variable cv_;
    bool held_ = false;
    std::atomic<int> delayMs_{0};
    std::vector<std::wstring> paths_;
    std::vector<HBITMAP> made_;
    std::wstring failPart_;
    bool failing(const std::wstring& path) {
        std::lock_guard<std::mutex> lock(m_);
        return !failPart_.empty() && path.find(failPart_) != std::wstring::npos;
    }
};

class ThumbnailsTest : public MainWindowTest {
protected:
    // The worker keeps calling the producer until the window is gone, so the probe is
    // installed before the window opens and removed only after it closed.
    ProducerProbe& installProbe(bool real = false) {
        probeOwner = std::make_unique<ProducerProbe>(real);
        return *probeOwner;
    }
    void TearDown() override {
        if (probeOwner) probeOwner->release();
        MainWindowTest::TearDown();
        probeOwner.reset();
    }

    // The image row's file made a real picture.
    void writePicture(const std::wstring& relative, int w, int h) {
        const photos::Pixels pixels = photos::makePixels(w, h, [&](int x, int y) {
            return (static_cast<std::uint32_t>(x * 255 / w) << 16) | (static_cast<std::uint32_t>(y * 255 / h) << 8) | 0x40;
        });
        ASSERT_TRUE(photos::writeBytes(tree.root() / relative, photos::encodeJpeg(pixels, 90)));
    }

    void switchToIcons() { gui::chooseComboItem(window, state->controls.viewModeCombo, 1); }

    // The workers busy with the first view's three files: as many as there are workers.
    std::size_t busyWorkers() const { return std::min<std::size_t>(state->thumbs.thumbWorkers.size(), 3); }

    std::vector<ThumbRequest> queuedRequests() {
        std::lock_guard<std::mutex> lock(state->thumbs.queue.thumbMutex);
        return {state->thumbs.queue.thumbQueue.begin(), state->thumbs.queue.thumbQueue.end()};
    }

    std::unique_ptr<ProducerProbe> probeOwner;
};

TEST_F(ThumbnailsTest, IconsViewShowsProducedThumbnailsAndTheDefaultIconsOtherwise) {
    writePicture(L"alpha.jpg", 640, 480);
    installProbe(true);
    openWindowAndWaitForScan();
    EXPECT_FALSE(gui::shown(state->controls.cancelThumbsButton));
    switchToIcons();
    EXPECT_EQ(GetWindowLongPtrW(list(), GWL_STYLE) & LVS_TYPEMASK, LVS_ICON);
    // alpha.jpg, gamma.MP4 and beta.mp3 (for a cover it turns out not to have) are asked for.
    EXPECT_EQ(state->thumbs.thumbsRequested, 3);
    EXPECT_TRUE(gui::shown(state->controls.cancelThumbsButton));
    ASSERT_TRUE(gui::pumpUntil([&] { return state->thumbs.cache.slotByPath.count((tree.root() / L"alpha.jpg").wstring()) != 0; }));

    const int alpha = rowOf(L"alpha.jpg");
    const int slot = state->thumbs.cache.slotByPath.at((tree.root() / L"alpha.jpg").wstring());
    EXPECT_GE(slot, 4);  // after the four default icons
    EXPECT_EQ(rowImage(alpha), slot);
    // Drawn by the image list onto white, the thumbnail is opaque: its letterbox keeps the
    // thumbnail background's grey.
    {
        HBITMAP canvas = solidBitmap();
        DIBSECTION section{};
        ASSERT_EQ(GetObjectW(canvas, sizeof(section), &section), static_cast<int>(sizeof(section)));
        auto* const pixels = static_cast<std::uint32_t*>(section.dsBm.bmBits);
        std::fill_n(pixels, 64 * 64, 0x00FFFFFFu);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, canvas);
        EXPECT_TRUE(ImageList_Draw(static_cast<HIMAGELIST>(state->thumbs.imageList.get()), slot, dc, 0, 0, ILD_NORMAL));
        GdiFlush();
        EXPECT_EQ(pixels[0] & 0xFFFFFFu, 0xF5F5F5u);  // the top letterbox row
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(canvas);
    }
    // A song without a cover shows the shell's icon for its type, not the system's warning sign.
    ASSERT_TRUE(gui::pumpUntil([&] { return thumbnailsSettled(); }));
    const int song = rowImage(rowOf(L"beta.mp3"));
    EXPECT_EQ(song, typeIconSlot(L".mp3"));
    EXPECT_NE(song, state->thumbs.iconAudio);
    EXPECT_GE(state->thumbs.thumbsDone, 1);
    // The status bar follows the count within a tenth of a second.
    ASSERT_TRUE(gui::pumpUntil([&] { return !state->thumbs.displaysPending; }));
    const std::wstring shown = status();
    EXPECT_TRUE(contains(shown, L" | Thumbnails: " + std::to_wstring(state->thumbs.thumbsDone) + L"/3"))
        << std::string(shown.begin(), shown.end());

    // Back in Details view: no thumbnail counts, no button.
    gui::chooseComboItem(window, state->controls.viewModeCombo, 0);
    EXPECT_FALSE(contains(status(), L"Thumbnails"));
    EXPECT_FALSE(gui::shown(state->controls.cancelThumbsButton));
    EXPECT_EQ(state->thumbs.thumbsRequested, 0);
}

TEST_F(ThumbnailsTest, ARefreshDuringAProductionDropsItsResultAndDeletesItsBitmap) {
    ProducerProbe& probe = installProbe();
    probe.hold();
    openWindowAndWaitForScan();
    switchToIcons();
    const std::size_t busy = busyWorkers();
    ASSERT_TRUE(probe.waitForStarted(busy));
    gui::clickColumn(window, list(), 3);  // a new view while the workers are busy
    probe.release();
    ASSERT_TRUE(gui::pumpUntil([&] { return probe.started() >= busy + 3 && thumbnailsSettled(); }));
    gui::pumpFor(100);
    const std::vector<HBITMAP> made = probe.made();
    ASSERT_EQ(made.size(), busy + 3);  // the stale ones, and every row of the new view
    EXPECT_EQ(static_cast<std::size_t>(std::count_if(made.begin(), made.end(), deleted)), busy);
    EXPECT_EQ(state->thumbs.thumbsDone, 3);
    EXPECT_EQ(state->thumbs.cache.cachedThumbs.size(), 3u);
}

TEST_F(ThumbnailsTest, CancelThumbsEmptiesTheQueueAndEvensTheCounts) {
    ProducerProbe& probe = installProbe();
    probe.hold();
    openWindowAndWaitForScan();
    switchToIcons();
    const std::size_t busy = busyWorkers();
    ASSERT_TRUE(probe.waitForStarted(busy));
    gui::pumpFor(50);
    EXPECT_EQ(queuedThumbRequests(state->thumbs.queue), 3u - busy);
    EXPECT_TRUE(gui::shown(state->controls.cancelThumbsButton));
    EXPECT_TRUE(gui::shown(state->controls.progressBar));

    const std::uint64_t generation = state->thumbs.thumbGeneration;
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_CANCEL_THUMBS, BN_CLICKED),
                 reinterpret_cast<LPARAM>(state->controls.cancelThumbsButton));
    EXPECT_EQ(state->thumbs.thumbGeneration, generation + 1);
    EXPECT_EQ(queuedThumbRequests(state->thumbs.queue), 0u);
    EXPECT_EQ(state->thumbs.thumbsRequested, state->thumbs.thumbsDone);
    EXPECT_FALSE(gui::shown(state->controls.cancelThumbsButton));
    EXPECT_FALSE(gui::shown(state->controls.progressBar));

    probe.release();  // the productions under way finish and are dropped as stale
    ASSERT_TRUE(gui::pumpUntil([&] {
        const std::vector<HBITMAP> made = probe.made();
        return made.size() == busy && std::all_of(made.begin(), made.end(), deleted);
    }));
    EXPECT_EQ(state->thumbs.thumbsDone, 0);
    EXPECT_TRUE(state->thumbs.cache.cachedThumbs.empty());
}

TEST_F(ThumbnailsTest, ClosingWithHundredsQueuedStopsAfterTheFileInProduction) {
    ProducerProbe& probe = installProbe();
    probe.delay(20);
    openWindowAndWaitForScan();
    MediaEntry entry{(tree.root() / L"x.jpg").wstring(), 1, 0, MediaKind::Image};
    for (int i = 0; i < 400; ++i) {
        entry.path = (tree.root() / (L"x" + std::to_wstring(i) + L".jpg")).wstring();
        requestThumbnail(state->thumbs, static_cast<std::uint64_t>(i), entry);
    }
    ASSERT_TRUE(probe.waitForStarted(1));
    const std::size_t workers = state->thumbs.thumbWorkers.size();
    const std::size_t before = probe.started();
    DestroyWindow(window);
    EXPECT_LE(probe.started(), before + workers);  // each finishes at most the file it is producing
    EXPECT_FALSE(IsWindow(window));
    for (HBITMAP bitmap : probe.made()) EXPECT_TRUE(deleted(bitmap));  // posted ones freed with the window
}

TEST_F(ThumbnailsTest, ARescanGetsCachedThumbnailsBackWithoutProducingThemAgain) {
    ProducerProbe& probe = installProbe();
    openWindowAndWaitForScan();
    switchToIcons();
    ASSERT_TRUE(gui::pumpUntil([&] { return state->thumbs.thumbsDone == 3 && thumbnailsSettled(); }))
        << state->thumbs.thumbsDone << "/" << state->thumbs.thumbsRequested << " rendering " << state->list.rendering
        << " queued " << queuedThumbRequests(state->thumbs.queue) << " produced " << probe.started();
    const std::size_t produced = probe.started();
    EXPECT_EQ(produced, 3u);

    gui::sendCommand(window, IDM_REFRESH);  // the same folder again: a new image list
    EXPECT_TRUE(state->thumbs.cache.slotByPath.empty());
    ASSERT_TRUE(waitForScan());
    gui::pumpFor(200);
    EXPECT_EQ(state->thumbs.thumbsRequested, 0);  // nothing is missing
    EXPECT_EQ(probe.started(), produced);
    const int alpha = rowOf(L"alpha.jpg");
    EXPECT_EQ(rowImage(alpha), state->thumbs.cache.slotByPath.at((tree.root() / L"alpha.jpg").wstring()));
}

TEST_F(ThumbnailsTest, NoBitmapOutlivesAHundredRefreshesOrTheWindow) {
    ProducerProbe& probe = installProbe();
    openWindowAndWaitForScan();
    switchToIcons();
    for (int i = 0; i < 100; ++i) {
        gui::clickColumn(window, list(), i % 4);
        gui::pumpFor(i % 10 == 0 ? 30 : 1);
    }
    ASSERT_TRUE(gui::pumpUntil([&] { return thumbnailsSettled(); }));
    gui::pumpFor(100);
    std::size_t alive = 0;
    for (HBITMAP bitmap : probe.made()) {
        bool cached = false;
        for (const auto& [path, thumb] : state->thumbs.cache.cachedThumbs) cached |= thumb.bitmap.get() == bitmap;
        if (!deleted(bitmap)) {
            ++alive;
            EXPECT_TRUE(cached) << "a bitmap neither cached nor deleted";
        }
    }
    EXPECT_EQ(alive, state->thumbs.cache.cachedThumbs.size());
    DestroyWindow(window);
    for (HBITMAP bitmap : probe.made()) EXPECT_TRUE(deleted(bitmap));
}

TEST_F(ThumbnailsTest, WithoutAWorkerTheIconsViewShowsDefaultIconsAndSaysSo) {
    const ThumbWorkerStarter saved = thumbWorkerStarter();
    thumbWorkerStarter() = [](ThumbState&, HWND) { return false; };
    openWindowAndWaitForScan();
    thumbWorkerStarter() = saved;
    switchToIcons();
    EXPECT_EQ(state->thumbs.thumbsRequested, 0);
    EXPECT_FALSE(state->list.rendering);
    EXPECT_TRUE(contains(status(), L" | Thumbnails: unavailable")) << statusForMessage();
    const int picture = rowImage(rowOf(L"alpha.jpg")), video = rowImage(rowOf(L"gamma.MP4"));
    EXPECT_EQ(picture, typeIconSlot(L".jpg"));
    EXPECT_EQ(video, typeIconSlot(L".mp4"));
    EXPECT_FALSE(gui::shown(state->controls.cancelThumbsButton));
    EXPECT_FALSE(gui::shown(state->controls.progressBar));
}

// A scan result of count image entries (the files need not exist).
void deliverImages(HWND window, AppState& state, std::size_t count) {
    auto result = std::make_unique<ScanResult>();
    result->generation = state.catalog.scanGeneration;
    result->folder = state.catalog.scanFolder;
    for (std::size_t i = 0; i < count; ++i) {
        const std::wstring name = L"img" + std::to_wstring(100000 + i) + L".jpg";
        result->entries.push_back({state.catalog.scanFolder + L"\\" + name, 1000 + i, 0, MediaKind::Image});
    }
    ASSERT_TRUE(postResult(window, WM_APP_SCAN_DONE, std::move(result)));
    ASSERT_TRUE(gui::pumpUntil([&] { return state.catalog.entries.size() == count; }));
}

TEST_F(ThumbnailsTest, RowsInSightAreAskedForFirstThenTheRestNearestFirstEachOnce) {
    ProducerProbe& probe = installProbe();
    probe.hold();
    openWindowAndWaitForScan();
    switchToIcons();
    ASSERT_TRUE(probe.waitForStarted(busyWorkers()));  // the workers are held by files of the first view
    deliverImages(window, *state, 1800);
    ASSERT_EQ(state->list.viewMode, ViewMode::Icons);
    EXPECT_EQ(state->thumbs.thumbsRequested, 1800);
    ASSERT_TRUE(gui::pumpUntil([&] { return !state->list.rendering; }));
    EXPECT_EQ(state->list.renderedCount, 1800u);
    EXPECT_TRUE(std::all_of(state->list.renderedFlags.begin(), state->list.renderedFlags.end(),
                            [](std::uint8_t f) { return f == 1; }));
    const VisibleWindow sight = listVisibleWindow(list(), true);
    const std::size_t inSight = static_cast<std::size_t>(sight.end - sight.start);
    ASSERT_LT(inSight, 200u);
    // Every row once: those in sight at the front, then the others from the nearest on.
    std::vector<ThumbRequest> queued = queuedRequests();
    ASSERT_EQ(queued.size(), 1800u);
    std::vector<std::int32_t> rows;
    for (const ThumbRequest& r : queued) rows.push_back(static_cast<std::int32_t>(rowOfPosition(state->viewIndex, r.entryIndex)));
    std::vector<std::int32_t> front(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(inSight));
    std::sort(front.begin(), front.end());
    for (std::size_t i = 0; i < inSight; ++i) {
        EXPECT_EQ(front[i], static_cast<std::int32_t>(sight.start + i));
        EXPECT_FALSE(queued[i].background);
    }
    for (std::size_t i = inSight; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i], static_cast<std::int32_t>(i)) << "request " << i;
        ASSERT_TRUE(queued[i].background);
    }

    // The grid the window is computed from is the control's own: a row of the icon view
    // holds client width / spacing items.
    RECT client{};
    GetClientRect(list(), &client);
    const int perRow = std::max(1, static_cast<int>(client.right) / kIconSpacing.x);
    POINT first{}, lastOfRow{}, nextRow{};
    ListView_GetItemPosition(list(), 0, &first);
    ListView_GetItemPosition(list(), perRow - 1, &lastOfRow);
    ListView_GetItemPosition(list(), perRow, &nextRow);
    EXPECT_EQ(lastOfRow.y, first.y);
    EXPECT_EQ(nextRow.y, first.y + kIconSpacing.y);
    // Scrolled down three rows, the window starts three rows further.
    ListView_Scroll(list(), 0, 3 * kIconSpacing.y);
    const VisibleWindow below = listVisibleWindow(list(), true);
    EXPECT_EQ(below.start, static_cast<std::uint64_t>(3 * perRow));
    // The rows that came into sight go ahead of everything else; nothing is queued twice.
    requestVisibleThumbnails(window, *state);
    queued = queuedRequests();
    ASSERT_EQ(queued.size(), 1800u);
    const std::size_t arrived = static_cast<std::size_t>(below.end - sight.end);
    std::vector<std::int32_t> moved;
    for (std::size_t i = 0; i < arrived; ++i) {
        moved.push_back(static_cast<std::int32_t>(rowOfPosition(state->viewIndex, queued[i].entryIndex)));
        EXPECT_FALSE(queued[i].background);
    }
    std::sort(moved.begin(), moved.end());
    for (std::size_t i = 0; i < arrived; ++i) EXPECT_EQ(moved[i], static_cast<std::int32_t>(sight.end + i));

    // "Cancel thumbs" stops it: a later end of the pass asks for the rows in sight only.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_CANCEL_THUMBS, BN_CLICKED),
                 reinterpret_cast<LPARAM>(state->controls.cancelThumbsButton));
    EXPECT_EQ(queuedThumbRequests(state->thumbs.queue), 0u);
    PostMessageW(window, WM_APP_RENDER_STEP, static_cast<WPARAM>(state->list.renderGeneration), 0);
    gui::pumpFor(100);
    EXPECT_LE(queuedThumbRequests(state->thumbs.queue), static_cast<std::size_t>(below.end - below.start));
}

// With the rows in sight done, the workers go on through the whole view: the counter
// reaches its total (failures count as done), and the progress indicators go by themselves.
TEST_F(ThumbnailsTest, EveryRowOfTheViewGetsItsThumbnailOrItsFailureAndTheIndicatorsGo) {
    ProducerProbe& probe = installProbe();
    probe.failFor(L"img10001");  // ten files give no thumbnail
    openWindowAndWaitForScan();
    switchToIcons();
    deliverImages(window, *state, 400);
    ASSERT_EQ(state->list.viewMode, ViewMode::Icons);
    EXPECT_EQ(state->thumbs.thumbsRequested, 400);
    ASSERT_TRUE(gui::pumpUntil([&] { return state->thumbs.thumbsDone == 400 && thumbnailsSettled(); }))
        << state->thumbs.thumbsDone << "/" << state->thumbs.thumbsRequested;
    gui::pumpFor(100);
    EXPECT_EQ(state->thumbs.thumbsDone, 400);
    EXPECT_EQ(state->thumbs.cache.cachedThumbs.size(), 390u);
    EXPECT_FALSE(gui::shown(state->controls.cancelThumbsButton));
    EXPECT_FALSE(gui::shown(state->controls.progressBar));
    EXPECT_TRUE(contains(status(), L" | Thumbnails: 400/400")) << statusForMessage();
    // A scroll finds its thumbnails made: nothing more is asked for, failures included.
    const std::size_t produced = probe.started();
    ListView_Scroll(list(), 0, 20 * kIconSpacing.y);
    requestVisibleThumbnails(window, *state);
    gui::pumpFor(100);
    EXPECT_EQ(probe.started(), produced);
    EXPECT_EQ(queuedThumbRequests(state->thumbs.queue), 0u);
}

// Clicks that change the selection of many rows at once (a Shift+click range, a click on
// one row while every row is selected) select what was clicked, and the preview follows
// the lowest selected row once the change is through.
TEST_F(ThumbnailsTest, ClicksOverManyRowsSelectWhatWasClickedAndThePreviewFollows) {
    auto nameOf = [](int i) {
        wchar_t name[16];
        swprintf(name, 16, L"pic%03d.jpg", i);
        return std::wstring(name);
    };
    for (int i = 0; i < 300; ++i) writePicture(nameOf(i), 8, 8);
    openWindowAndWaitForScan();
    const PreviewState& preview = state->preview;
    auto click = [&](int row, bool shift) {
        ListView_EnsureVisible(list(), row, FALSE);
        RECT r{};
        r.left = LVIR_LABEL;
        SendMessageW(list(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        const LPARAM at = MAKELPARAM(r.left + 4, (r.top + r.bottom) / 2);
        const WPARAM keys = shift ? MK_SHIFT : 0;
        gui::setKeyDown(VK_SHIFT, shift);
        SendMessageW(list(), WM_LBUTTONDOWN, keys | MK_LBUTTON, at);
        SendMessageW(list(), WM_LBUTTONUP, keys, at);
        gui::setKeyDown(VK_SHIFT, false);
    };
    auto previewed = [&](int i) {
        const std::wstring path = (tree.root() / nameOf(i)).wstring();
        return gui::pumpUntil([&] { return preview.previewPath == path && static_cast<bool>(preview.previewImage); });
    };
    const int first = rowOf(nameOf(10)), last = rowOf(nameOf(250)), middle = rowOf(nameOf(150));
    click(first, false);
    EXPECT_EQ(ListView_GetSelectedCount(list()), 1u);
    EXPECT_TRUE(previewed(10));
    click(last, true);
    EXPECT_EQ(ListView_GetSelectedCount(list()), static_cast<UINT>(last - first + 1));
    EXPECT_TRUE(previewed(10));  // still the lowest selected row

    gui::setKeyDown(VK_CONTROL, true);
    SendMessageW(list(), WM_KEYDOWN, 'A', 0);
    gui::setKeyDown(VK_CONTROL, false);
    EXPECT_EQ(ListView_GetSelectedCount(list()), static_cast<UINT>(gui::rowCount(list())));
    click(middle, false);
    EXPECT_EQ(ListView_GetSelectedCount(list()), 1u);
    EXPECT_EQ(ListView_GetNextItem(list(), -1, LVNI_SELECTED), middle);
    EXPECT_TRUE(previewed(150));
}

TEST_F(ThumbnailsTest, TheLowestSelectedImageIsPreviewedAndAnythingElseShowsPreview) {
    writePicture(L"alpha.jpg", 400, 300);
    openWindowAndWaitForScan();
    const PreviewState& preview = state->preview;
    const std::wstring alphaPath = (tree.root() / L"alpha.jpg").wstring();
    const int alpha = rowOf(L"alpha.jpg"), beta = rowOf(L"beta.mp3"), gamma = rowOf(L"gamma.MP4");
    ASSERT_LT(alpha, beta);

    ListView_SetItemState(list(), gamma, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(preview.previewPath.empty());  // a video: "Preview"
    ListView_SetItemState(list(), alpha, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(gui::pumpUntil([&] { return static_cast<bool>(preview.previewImage); }));
    EXPECT_EQ(preview.previewPath, alphaPath);

    ListView_SetItemState(list(), alpha, 0, LVIS_SELECTED);  // gamma decides now: a video
    EXPECT_TRUE(preview.previewPath.empty());
    EXPECT_FALSE(preview.previewImage);

    // A file that vanished after the scan: "Preview", once the decode has given up.
    ListView_SetItemState(list(), -1, 0, LVIS_SELECTED);
    ASSERT_TRUE(DeleteFileW(alphaPath.c_str()));
    ListView_SetItemState(list(), alpha, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(gui::pumpUntil([&] { return !preview.decoding; }));
    EXPECT_TRUE(preview.previewPath.empty());
    EXPECT_FALSE(preview.previewImage);
}

TEST_F(ThumbnailsTest, ThePreviewIsScaledToFitTheClientAreaAndCentred) {
    writePicture(L"alpha.jpg", 4000, 3000);
    openWindowAndWaitForScan();
    HWND panel = state->controls.previewPanel;
    SetWindowPos(panel, nullptr, 0, 0, 800 + 4, 140 + 4, SWP_NOMOVE | SWP_NOZORDER);  // the client edge takes 2 a side
    RECT client{};
    GetClientRect(panel, &client);
    ASSERT_EQ(client.right, 800);
    ASSERT_EQ(client.bottom, 140);
    ListView_SetItemState(list(), rowOf(L"alpha.jpg"), LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(gui::pumpUntil([&] { return static_cast<bool>(state->preview.previewImage); }));
    int w = 0, h = 0;
    const std::vector<std::uint32_t> pixels = gui::clientPixels(panel, w, h);
    const std::uint32_t face = GetSysColor(COLOR_BTNFACE);
    const std::uint32_t faceBgr = ((face & 0xFF) << 16) | (face & 0xFF00) | ((face >> 16) & 0xFF);
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * w + x] & 0xFFFFFF; };
    // The picture's room is the width and what the caption's line leaves of the height.
    const int room = state->preview.scaledForHeight;
    EXPECT_EQ(state->preview.scaledForWidth, 800);
    ASSERT_GT(room, 100);
    ASSERT_LT(room, 140);
    // 4000 x 3000 in 800 x room: drawn room * 4 / 3 wide, centred, from the top.
    const int left = (800 - room * 4 / 3) / 2, right = 800 - left, middle = room / 2;
    EXPECT_EQ(at(left - 2, middle), faceBgr);
    EXPECT_NE(at(left + 1, middle), faceBgr);
    EXPECT_NE(at(right - 2, middle), faceBgr);
    EXPECT_EQ(at(right + 1, middle), faceBgr);
    EXPECT_NE(at(400, 0), faceBgr);
    EXPECT_NE(at(400, room - 1), faceBgr);
    // Decoded at an eighth (500 x 375 covers the room), placed by the picture's own size.
    EXPECT_EQ(state->preview.reduction, 8);
    EXPECT_EQ(state->preview.fullWidth, 4000u);
    EXPECT_EQ(state->preview.fullHeight, 3000u);

    // A panel that outgrows the copy gets a larger one: 800 x 600 needs a quarter.
    SetWindowPos(panel, nullptr, 0, 0, 800 + 4, 600 + 4, SWP_NOMOVE | SWP_NOZORDER);
    int w2 = 0, h2 = 0;
    gui::clientPixels(panel, w2, h2);  // painted at the new size: the smaller copy, enlarged, meanwhile
    ASSERT_TRUE(gui::pumpUntil([&] { return state->preview.reduction == 4 && static_cast<bool>(state->preview.previewImage); }))
        << state->preview.scaledForWidth << "x" << state->preview.scaledForHeight << " decoding " << state->preview.decoding
        << " reduction " << state->preview.reduction;
    const std::vector<std::uint32_t> larger = gui::clientPixels(panel, w2, h2);
    ASSERT_EQ(w2, 800);
    ASSERT_EQ(h2, 600);
    EXPECT_NE(larger[static_cast<std::size_t>(300) * w2 + 400] & 0xFFFFFF, faceBgr);

    // Deleting the previewed file: released first, then removed.
    clearPreview(panel);
    EXPECT_FALSE(state->preview.previewImage);
    EXPECT_TRUE(DeleteFileW((tree.root() / L"alpha.jpg").c_str()));
}

}  // namespace
