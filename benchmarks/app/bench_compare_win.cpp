// "Compare..." on a group of four 12-megapixel JPEGs (four copies of a 4000 x 3000 photo of
// the thumbnail benchmark's set, an exact result): from Enter in the groups list until the
// window has painted all four pictures, the median of five openings (each closed with
// Escape), against 150 ms. Also where the time goes: the window's creation (Enter handled),
// the decodes arriving, the paint; and the longest message meanwhile.
#include "bench_compare_win.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "app/compare_window_win.h"
#include "app/ids.h"
#include "app/startup_win.h"
#include "common/dialogs_win.h"
#include "message_clock_win.h"
#include "support/bench.h"
#include "thumbs/picture_source_win.h"
#include "thumbs/thumb_geometry.h"
#include "thumbs/thumb_pixels.h"

namespace {

namespace fs = std::filesystem;
using bench::nowMs;

// The first plain 4000 x 3000 JPEG of the set, copied four times into a folder of its own.
bool makeFolder(const fs::path& photos, const fs::path& folder) {
    std::error_code ec;
    fs::path source;
    // A missing or unreadable set leaves ec set or the iterator at its end, so the loop stops
    // without throwing and the empty source below reports the failure.
    for (fs::directory_iterator it(photos / L"icons1800", ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().wstring().find(L"jpg_plain") != std::wstring::npos) {
            source = it->path();
            break;
        }
    }
    if (source.empty()) return false;
    fs::create_directories(folder, ec);
    for (int i = 1; i <= 4; ++i) {
        const fs::path copy = folder / (L"photo_" + std::to_wstring(i) + L".jpg");
        // Copies left by an earlier run are kept, so only the first run pays for the copying. When
        // one exists, ec still holds the result of create_directories, and the check below covers
        // both calls.
        if (!fs::exists(copy)) fs::copy_file(source, copy, ec);
        if (ec) return false;
    }
    return true;
}

}  // namespace

// Runs in three stages: the four copies are scanned and analysed into one group, the Compare
// window is opened and closed five times on that group, and one picture is then decoded and drawn
// without any window, to show what share of the opening is plain picture work. A set that isn't
// given counts as a skip and returns 0; a setup or run that fails returns 1.
int benchCompare(HINSTANCE instance) {
    const std::string photos = bench::envOr("ORVANE_BENCH_PHOTOS", "");
    if (photos.empty()) {
        std::printf("compare-open skipped: ORVANE_BENCH_PHOTOS is not set\n");
        return 0;
    }
    const fs::path folder = fs::path(photos) / L"compare4";
    // The folder becomes the current directory before the main window is made, because nothing
    // else tells the window what to scan.
    if (!makeFolder(fs::path(photos), folder) || !SetCurrentDirectoryW(folder.wstring().c_str())) {
        std::fprintf(stderr, "cannot make the folder of four photos\n");
        return 1;
    }
    StartedLibraries libraries;
    int exitCode = startLibraries(libraries);
    if (exitCode != 0 || !registerWindowClasses(instance, exitCode)) return 1;
    HWND window = createMainWindow(instance);
    if (!window) return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    AppState* state = appStateOf(window);
    const DialogSeam saved = dialogSeam();
    bool finished = false;
    // A real message box would wait for a user. This one answers OK at once, and its call is the
    // sign that the analysis has ended.
    dialogSeam().messageBox = [&](HWND, const std::wstring&, const std::wstring&, UINT) {
        finished = true;
        return IDOK;
    };
    MessageClock clock;
    clock.pumpUntil([&] { return !state->catalog.scanInProgress; }, 60000);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDM_DUP_EXACT, 0), 0);
    // The copies are byte for byte the same, so anything but one group of four means the scan or
    // the analysis went wrong, and the timings would be of something else.
    if (!clock.pumpUntil([&] { return finished; }, 60000) || state->dup.dupResult.groups.size() != 1 ||
        state->dup.dupResult.groups[0].members.size() != 4) {
        std::fprintf(stderr, "the four photos did not make one group\n");
        return 1;
    }
    HWND groups = state->controls.dupGroupsList;
    // Enter acts on the list's current row, so row 0 is both selected and focused. Draining
    // afterwards keeps the work of that selection out of the first run.
    ListView_SetItemState(groups, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    clock.drain();

    std::vector<double> totals, created, arrived;
    double longest = 0;
    for (int run = 0; run < 5; ++run) {
        // A new clock for each run, so that longestMs covers this opening alone and not the scan
        // or the runs before.
        clock = MessageClock{};
        const double t0 = nowMs();
        clock.send(groups, WM_KEYDOWN, VK_RETURN, 0);  // the window is made and shown here
        const double madeMs = nowMs() - t0;
        HWND compare = state->compareWindow;
        double arrivedMs = 0;
        // Zero means not arrived yet; the first poll that finds a caption past "Reading picture"
        // sets the time, and later polls leave it alone.
        double arrivals[4] = {};  // when each cell's picture came, by its caption
        auto captionsRead = [&] {
            bool all = true;
            for (int cell = 0; cell < 4; ++cell) {
                wchar_t text[512] = {};
                GetWindowTextW(GetDlgItem(compare, IDC_COMPARE_CAPTION_FIRST + cell), text, 512);
                if (std::wstring(text).find(L"Reading picture") != std::wstring::npos) all = false;
                else if (arrivals[cell] == 0) arrivals[cell] = nowMs() - t0;
            }
            return all;
        };
        // The captions are polled from the wait's own condition, so an arrival is only as exact as
        // the polling. The wait itself ends on painted pictures, not on captions, and a null
        // compare window fails the run at once.
        const bool drawn = compare && clock.pumpUntil([&] {
            if (arrivedMs == 0 && captionsRead()) arrivedMs = nowMs() - t0;
            return comparePicturesPainted(compare) == 4;
        }, 30000);
        // The decodes may finish in any order. Sorted, the times read as first to last picture and
        // no longer tell which cell each belongs to.
        std::sort(std::begin(arrivals), std::end(arrivals));
        const double totalMs = nowMs() - t0;
        if (!drawn) {
            std::fprintf(stderr, "run %d: the four pictures were not drawn\n", run + 1);
            return 1;
        }
        std::printf("run %d: %.1f ms (window made %.1f ms, pictures arrived %.0f, %.0f, %.0f, %.0f ms); longest message "
                    "%.1f ms (0x%04x to %ls)\n",
                    run + 1, totalMs, madeMs, arrivals[0], arrivals[1], arrivals[2], arrivals[3], clock.longestMs,
                    clock.longestMessage,
                    clock.longestWindowClass.c_str());
        totals.push_back(totalMs);
        created.push_back(madeMs);
        arrived.push_back(arrivedMs);
        longest = std::max(longest, clock.longestMs);
        // Escape closes the window, and the drain handles what the closing leaves in the queue, so
        // the next opening doesn't pay for it.
        SendMessageW(compare, WM_KEYDOWN, VK_ESCAPE, 0);
        clock.drain();
    }
    // Takes its vector by value, so sorting leaves the caller's order as it was. Of five values it
    // picks index 2, of three index 1.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    // One picture alone, on this thread, for a cell of about the window's first size: the
    // decode, then the drawing for the cell.
    std::vector<double> decodes, draws;
    for (int run = 0; run < 3; ++run) {
        const double d0 = nowMs();
        Picture picture;
        ThumbRoute route = ThumbRoute::None;
        // The decoder is told the cell's size, so the picture it returns may be smaller than the
        // photo; fullWidth and fullHeight keep the photo's own size for the fit below.
        loadPicture((folder / L"photo_1.jpg").wstring(), fitInto(244, 440), picture, &route);
        const double d1 = nowMs();
        const FitRect fit = fitCentred(picture.fullWidth, picture.fullHeight, 244, 440);
        const std::vector<std::uint8_t> pixels = areaAveragedPixels(picture, fit.width, fit.height);
        draws.push_back(nowMs() - d1);
        decodes.push_back(d1 - d0);
        if (run == 0)
            std::printf("one picture alone: route %d, %dx%d decoded of %ux%u\n", static_cast<int>(route), picture.width,
                        picture.height, picture.fullWidth, picture.fullHeight);
    }
    std::printf("one picture alone on this thread: decode %.1f ms, drawn for its cell %.1f ms (%u cores)\n",
                median(decodes), median(draws), std::thread::hardware_concurrency());
    // Each median is taken on its own, so the three may come from different runs and needn't add
    // up. The longest message is the worst of all five runs.
    std::printf("compare-open: median %.1f ms; window made %.1f ms, pictures arrived %.1f ms; longest message %.1f ms\n",
                median(totals), median(created), median(arrived), longest);
    bench::printBench("compare-open", median(totals), 150.0, "ms");
    // The replaced box refers to the local finished, so the saved one goes back before the window
    // is destroyed and this function returns.
    dialogSeam() = saved;
    DestroyWindow(window);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    // The libraries are stopped only after the message loop has ended, when the window's last
    // messages have been handled.
    stopLibraries(libraries);
    return 0;
}
