// The user's view of a large folder, measured on the real main window under Wine:
// how long from the start of a recursive scan (100,000 files, or a million with
// ORVANE_BENCH_LABEL=-1m) until the list shows its rows, what the process holds per
// entry afterwards, how long each rebuild after typing in the search box, a filter
// change or a sort takes, and the longest time the user-interface thread spent on one
// message meanwhile, the controls' paints included; then clicks in the view, beside the
// same list control with a bare owner (bench_clicks_win.cpp).
// With ORVANE_BENCH_PHOTOS (the photo set of the thumbnail benchmark): the Icons view
// over 1,800 photos: the first screen of thumbnails, the whole view's, the list scrolled
// meanwhile, and a click on a 4000 x 3000 photo until its preview is painted.
// Then, in a process of its own (so that nothing measured before weighs on it), a hundred
// quick selections in the folder tree: the memory after them against that after the
// first scan; in another, "Compare..." on four 12-megapixel photos (bench_compare_win.cpp);
// and in another, "Reclaim space" on scratch copies of the duplicate data set's groups
// (bench_reclaim_win.cpp).
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <psapi.h>

#include "app/app_state.h"
#include "app/details_reading_win.h"
#include "app/details_wait_win.h"
#include "app/duplicate_panel_win.h"
#include "app/ids.h"
#include "app/refresh_view_win.h"
#include "app/scan_control_win.h"
#include "app/startup_win.h"
#include "catalog/catalog_counters.h"
#include "catalog/folder_tree_win.h"
#include "catalog/pooled_path.h"
#include "common/dialogs_win.h"
#include "duplicates/duplicate_panel.h"
#include "listview/list_view_win.h"
#include "support/bench.h"
#include "support/clock_win.h"
#include "support/exif_segment.h"
#include "support/photo_files_win.h"
#include "bench_clicks_win.h"
#include "bench_compare_win.h"
#include "bench_panel_floor_win.h"
#include "bench_reclaim_win.h"
#include "message_clock_win.h"
#include "thumbs/gdiplus_owner_win.h"
#include "thumbs/thumb_geometry.h"
#include "thumbs/thumb_pipeline_win.h"
#include "thumbs/thumb_producers_win.h"
#include "view/view_keys.h"

namespace {

using bench::nowMs;

constexpr int kTakenColumn = 8;

// A click on a header of the file list, as the control reports it.
void clickColumnOf(HWND window, AppState& state, MessageClock& clock, int column) {
    NMLISTVIEW click{};
    click.hdr.hwndFrom = state.controls.fileList;
    click.hdr.idFrom = IDC_LIST;
    click.hdr.code = LVN_COLUMNCLICK;
    click.iItem = -1;
    click.iSubItem = column;
    clock.send(window, WM_NOTIFY, IDC_LIST, reinterpret_cast<LPARAM>(&click));
}

int listRows(const AppState& state) {
    return static_cast<int>(SendMessageW(state.controls.fileList, LVM_GETITEMCOUNT, 0, 0));
}

bool scanShown(const AppState& state) {
    return !state.catalog.scanInProgress && listRows(state) == static_cast<int>(state.viewIndex.size()) &&
           !state.viewIndex.empty();
}

// What the process holds, as the platform reports it.
struct MemoryReading {
    std::uint64_t workingSet = 0;
    std::uint64_t peakWorkingSet = 0;
    std::uint64_t privateBytes = 0;  // zero where the platform does not report them (Wine)
};

MemoryReading memoryNow() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    return {counters.WorkingSetSize, counters.PeakWorkingSetSize, counters.PrivateUsage};
}

double megabytes(std::uint64_t bytes) { return static_cast<double>(bytes) / 1048576.0; }

// The naive way to list the same tree: the standard library's recursive iterator with a
// size and time query per file, as a reference for what the user would wait without the
// platform listing.
double plainLibraryScanMs(const std::wstring& root, std::size_t& files) {
    const double t0 = nowMs();
    files = 0;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        (void)it->file_size(ec);
        (void)it->last_write_time(ec);
        ++files;
    }
    return nowMs() - t0;
}

const MediaEntry* entryOfRow(const AppState& state, std::uint64_t row) {
    if (row >= state.viewIndex.size()) return nullptr;
    const std::uint64_t position = state.viewIndex[static_cast<std::size_t>(row)];
    return position < state.catalog.entries.size() ? &state.catalog.entries[static_cast<std::size_t>(position)] : nullptr;
}

// Every row in sight shows its thumbnail (broken files never get one): each has its
// slot, and none waits to be drawn.
bool thumbnailsInSight(AppState& state) {
    if (state.list.rendering || state.thumbs.redrawFirst >= 0) return false;
    const VisibleWindow sight = listVisibleWindow(state.controls.fileList, true);
    const std::uint64_t end = std::min<std::uint64_t>(sight.end, state.viewIndex.size());
    for (std::uint64_t row = sight.start; row < end; ++row) {
        const MediaEntry* entry = entryOfRow(state, row);
        if (entry && entry->name().find(L"broken") == std::wstring::npos &&
            state.thumbs.cache.slotByPath.count(entry->path) == 0)
            return false;
    }
    return true;
}

// What the preview cost on the user-interface thread when it decoded there: the whole
// file loaded by GDI+ and drawn at the panel's size.
double inlinePreviewMs(const std::wstring& path, int width, int height) {
    const double t0 = nowMs();
    Gdiplus::GpImage* raw = nullptr;
    if (Gdiplus::DllExports::GdipLoadImageFromFile(path.c_str(), &raw) != Gdiplus::Ok) return 0;
    UniqueGdipImage image(raw);
    UINT w = 0, h = 0;
    Gdiplus::DllExports::GdipGetImageWidth(raw, &w);
    Gdiplus::DllExports::GdipGetImageHeight(raw, &h);
    const FitRect r = fitCentred(w, h, width, height);
    Gdiplus::GpBitmap* target = nullptr;
    Gdiplus::DllExports::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &target);
    UniqueGdipImage owned(target);
    Gdiplus::GpGraphics* g = nullptr;
    Gdiplus::DllExports::GdipGetImageGraphicsContext(target, &g);
    UniqueGdipGraphics graphics(g);
    Gdiplus::DllExports::GdipSetInterpolationMode(g, Gdiplus::InterpolationModeHighQualityBicubic);
    Gdiplus::DllExports::GdipDrawImageRectI(g, raw, r.x, r.y, r.width, r.height);
    return nowMs() - t0;
}

// A click on the row until its preview is painted: BENCH previewName against 150 ms, and
// the longest message meanwhile as BENCH messageName.
void timePreview(AppState& state, std::uint64_t row, MessageClock& clock, const char* previewName,
                 const char* messageName) {
    ListView_SetItemState(state.controls.fileList, -1, 0, LVIS_SELECTED);
    clock.drain();
    clock = MessageClock{};
    const double c0 = nowMs();
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    clock.send(state.controls.fileList, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    const bool previewed = clock.pumpUntil([&] { return static_cast<bool>(state.preview.previewImage); }, 60000);
    UpdateWindow(state.controls.previewPanel);  // the picture painted
    clock.drain();
    const double previewMs = nowMs() - c0;
    RECT panel{};
    GetClientRect(state.controls.previewPanel, &panel);
    const double inlineMs = inlinePreviewMs(entryOfRow(state, row)->path, panel.right, panel.bottom);
    std::printf("%s: preview %s after %.0f ms (%ux%u); decoded on the user-interface thread it would hold it %.0f ms\n",
                previewName, previewed ? "shown" : "NOT shown", previewMs, state.preview.fullWidth,
                state.preview.fullHeight, inlineMs);
    bench::printBench(previewName, previewMs, 150.0, "ms");
    std::printf("longest message from the click to the preview: %.2f ms (message 0x%04x to %ls)\n", clock.longestMs,
                clock.longestMessage, clock.longestWindowClass.c_str());
    bench::printBench(messageName, std::max(clock.longestMs, 0.01), 50.0, "ms");
}

void benchIconsAndPreview(HWND window, AppState& state, const std::filesystem::path& photos, MessageClock& clock) {
    const std::wstring folder = (photos / L"icons1800").wstring();
    if (!setRootFolder(window, state, folder) ||
        !clock.pumpUntil([&] { return scanShown(state) && state.viewIndex.size() == 1800; }, 120000)) {
        std::fprintf(stderr, "the photo folder did not show its 1,800 rows\n");
        return;
    }
    clock.drain();

    // Icons view: from the switch until every thumbnail in sight shows, then page by
    // page down the list, each page until its thumbnails show.
    clock = MessageClock{};
    const double t0 = nowMs();
    SendMessageW(state.controls.viewModeCombo, CB_SETCURSEL, 1, 0);
    clock.send(window, WM_COMMAND, MAKEWPARAM(IDC_VIEW_MODE, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(state.controls.viewModeCombo));
    const bool firstScreen = clock.pumpUntil([&] { return thumbnailsInSight(state); }, 120000);
    // Painted, without waiting for the rest of the view the workers go on with.
    clock.drainPaints();
    const double firstScreenMs = nowMs() - t0;
    const VisibleWindow sight = listVisibleWindow(state.controls.fileList, true);
    std::printf("Icons view: %s; the first screen of thumbnails (%llu rows in sight) after %.0f ms, %.0f ms of "
                "it in the window's messages\n",
                firstScreen ? "shown" : "NOT shown", static_cast<unsigned long long>(sight.end - sight.start),
                firstScreenMs, clock.totalMs);
    bench::printBench("thumbs-first-screen", firstScreenMs, 500.0, "ms");

    // Then the rest of the view, without a scroll: until every row has its thumbnail or
    // its failure, against the plain producer making them one after the other on one
    // thread (timed on a sample of the rows, as it would take minutes for all of them).
    const bool wholeView = clock.pumpUntil(
        [&] { return !state.list.rendering && state.thumbs.thumbsDone >= state.thumbs.thumbsRequested; }, 600000);
    clock.drain();
    const double wholeViewMs = nowMs() - t0;
    constexpr std::uint64_t kSample = 40;
    double sampleMs = 0;
    std::uint64_t sampled = 0;
    for (std::uint64_t r = 0; r < state.viewIndex.size() && sampled < kSample; r += state.viewIndex.size() / kSample, ++sampled) {
        const double s0 = nowMs();
        UniqueGdiObject<HBITMAP> plain(makeImageThumbnailFullDecode(entryOfRow(state, r)->path, THUMB_SIZE));
        sampleMs += nowMs() - s0;
    }
    const double plainWholeMs = sampled ? sampleMs / static_cast<double>(sampled) * state.viewIndex.size() : 0;
    std::printf("whole view %s: %d/%d thumbnails after %.0f ms; the plain producer, one by one: %.0f ms each (%llu sampled)\n",
                wholeView ? "done" : "NOT done", state.thumbs.thumbsDone, state.thumbs.thumbsRequested, wholeViewMs,
                sampled ? sampleMs / static_cast<double>(sampled) : 0.0, static_cast<unsigned long long>(sampled));
    bench::printBench("thumbs-whole-view", wholeViewMs, plainWholeMs, "ms");
    int pages = 0;
    for (; pages < 8; ++pages) {
        clock.send(state.controls.fileList, WM_VSCROLL, SB_PAGEDOWN, 0);
        if (!clock.pumpUntil([&] { return thumbnailsInSight(state); }, 120000)) break;
        clock.drain();
    }
    std::printf("scrolled %d pages; longest message %.2f ms (message 0x%04x to %ls); thumbnails made %d\n", pages,
                clock.longestMs, clock.longestMessage, clock.longestWindowClass.c_str(), state.thumbs.thumbsDone);
    bench::printBench("ui-icons", std::max(clock.longestMs, 0.01), 50.0, "ms");

    // A click on a 4000 x 3000 photo without an embedded thumbnail.
    std::uint64_t row = 0;
    for (; row < state.viewIndex.size(); ++row) {
        const MediaEntry* entry = entryOfRow(state, row);
        if (entry && entry->name().find(L"jpg_plain") != std::wstring::npos) break;
    }
    if (row == state.viewIndex.size()) return;
    const std::wstring plainPhoto = entryOfRow(state, row)->path;
    timePreview(state, row, clock, "preview-shown", "ui-preview");

    // The same photo as a phone stores a portrait: its pixels turned, Orientation 6.
    const std::filesystem::path turnedFolder = photos / L"preview-oriented";
    std::filesystem::create_directories(turnedFolder);
    const std::filesystem::path turned = turnedFolder / L"turned.jpg";
    if (!std::filesystem::exists(turned)) {
        std::ifstream in(std::filesystem::path(plainPhoto), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ::photos::writeBytes(turned, ::photos::withOrientation(bytes, 6));
    }
    if (!setRootFolder(window, state, turnedFolder.wstring()) ||
        !clock.pumpUntil([&] { return scanShown(state) && state.viewIndex.size() == 1; }, 60000)) {
        std::fprintf(stderr, "the turned photo's folder did not show its row\n");
        return;
    }
    clock.drain();
    timePreview(state, 0, clock, "preview-shown-oriented", "ui-preview-oriented");
}

// The folder right below the scanned one that holds the first group's first file: a keep
// folder that holds part of the copies, as an archive beside an import does.
std::wstring topFolderOfFirstGroup(const AppState& state) {
    const DuplicateResult& result = state.dup.dupResult;
    if (result.groups.empty() || result.groups[0].members.empty()) return {};
    const std::uint64_t first = result.groups[0].members[0];
    if (first >= state.catalog.entries.size()) return {};
    std::wstring root = state.catalog.scanFolder;
    while (!root.empty() && (root.back() == L'\\' || root.back() == L'/')) root.pop_back();
    const std::wstring& path = state.catalog.entries[static_cast<std::size_t>(first)].path;
    const std::size_t end = path.find(L'\\', root.size() + 1);
    return end == std::wstring::npos ? std::wstring() : path.substr(0, end);
}

// A figure of messages each held to its own baseline: a message other than a list's paint
// to the frame, the longest paint of a list (its header's, and the file list's frame,
// included) to the frame or 1.25 times the same list's paint on a bare owner in the same
// kind of step, whichever is more. The worst of them against its baseline is the figure.
struct HeldFigure {
    double ms = 0.01;
    double baseline = 16;
    void consider(double took, double limit) {
        if (took / limit > ms / baseline) {
            ms = took;
            baseline = limit;
        }
    }
};

bool shownNow(HWND control) { return (GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) != 0; }

// The floors of one kind of step: the bare file list's paint and the bare groups list's,
// and the bare file list's frame drawn alone after a new row count.
struct ListFloors {
    double fileMs = 0;
    double groupsMs = 0;
    double frameMs = 0;
};

// The lists' refill on a bare owner as they stand now (places and row counts), taken right
// after a step of ours, so that a slow spell of the machine falls on both.
ListFloors refilledFloorsNow(HWND window, const AppState& state) {
    PanelScene scene;
    scene.fileBefore = scene.fileAfter = placeInClient(window, state.controls.fileList);
    scene.groups = placeInClient(window, state.controls.dupGroupsList);
    scene.groupsShownBefore = shownNow(state.controls.dupGroupsList);
    scene.fileRows = listRows(state);
    scene.groupRows = static_cast<int>(SendMessageW(state.controls.dupGroupsList, LVM_GETITEMCOUNT, 0, 0));
    const PanelPaintFloor bare =
        barePanelPaints(window, state.controls.fileList, state.controls.dupGroupsList, scene);
    MessageClock settle;
    settle.drain();  // our window, uncovered again
    return {bare.fileRefilledMs, bare.groupsRefilledMs, bare.fileFrameMs};
}

void takeStep(HeldFigure& figure, const MessageClock& clock, const AppState& state, double frameMs,
              const ListFloors& floors) {
    figure.consider(clock.longestOtherMs, frameMs);
    figure.consider(clock.longestFrameMs, std::max(frameMs, 1.25 * floors.frameMs));
    HWND painted = clock.longestDrawWindow;
    HWND groups = state.controls.dupGroupsList;
    const bool ofGroups = painted && (painted == groups || GetParent(painted) == groups);
    figure.consider(clock.longestDrawMs, std::max(frameMs, 1.25 * (ofGroups ? floors.groupsMs : floors.fileMs)));
}

// Keep folders over the same result: one is added (the panel decides the selected group
// again), a policy is applied to every group, and the groups list is narrowed to the
// groups with a kept copy and widened again. Every step gives the lists their rows anew.
template <typename StepInto>
void benchKeepFolders(HWND window, AppState& state, MessageClock& clock, StepInto& stepInto,
                      const std::string& label) {
    const std::wstring folder = topFolderOfFirstGroup(state);
    if (folder.empty() || addKeepFolder(state.dup.keepFolders, folder).refused) {
        std::fprintf(stderr, "no keep folder for the result\n");
        return;
    }
    HeldFigure figure;
    auto step = [&](const char* what, const std::function<void()>& action) { stepInto(figure, what, action); };
    HWND groups = state.controls.dupGroupsList;
    LVITEMW item{};
    item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
    step("keep folder added", [&] {
        clock.send(groups, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
        followKeepFolders(window, state);
    });
    step("keep newest applied to all groups", [&] {
        SendMessageW(state.controls.keepPolicyCombo, CB_SETCURSEL, 0, 0);
        clock.send(window, WM_COMMAND, MAKEWPARAM(IDC_KEEP_POLICY, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(state.controls.keepPolicyCombo));
        clock.send(window, WM_COMMAND, MAKEWPARAM(IDM_DUP_APPLY_ALL, 0), 0);
    });
    auto tick = [&](bool on) {
        SendMessageW(state.controls.onlyKeptGroupsCheck, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
        clock.send(window, WM_COMMAND, MAKEWPARAM(IDC_ONLY_KEPT_GROUPS, BN_CLICKED),
                   reinterpret_cast<LPARAM>(state.controls.onlyKeptGroupsCheck));
    };
    step("only groups with a kept copy", [&] { tick(true); });
    const int keptGroups = static_cast<int>(SendMessageW(groups, LVM_GETITEMCOUNT, 0, 0));
    step("every group again", [&] { tick(false); });
    std::printf("keep folder %ls: %d of %zu groups have a kept copy\n", folder.c_str(), keptGroups,
                state.dup.dupResult.groups.size());
    state.dup.keepFolders = KeepFolders{};
    bench::printBench(("ui-keep-folders" + label).c_str(), figure.ms, figure.baseline, "ms");
}

// Which of the two lists had the longest message, when one of them had it.
const char* whichList(const AppState& state, const MessageClock& clock) {
    if (clock.longestWindow == state.controls.fileList) return ", the file list";
    if (clock.longestWindow == state.controls.dupGroupsList) return ", the groups list";
    return "";
}

// A duplicate result of thousands of groups reaching the window: from the analysis's
// message to the groups list and the file list narrowed to every duplicate, then
// selecting a group, moving to another one and leaving the selection. The finished
// message is answered at once, as a user's OK. The lists' paints are held to the same
// lists' on a bare owner (bench_panel_floor_win.cpp).
void benchDuplicatePanel(HWND window, AppState& state, const std::string& label, double frameMs) {
    SendMessageW(state.controls.typeCombo, CB_SETCURSEL, 0, 0);  // all types again
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_TYPE_FILTER, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(state.controls.typeCombo));
    MessageClock clock;
    // A view worker's rows have arrived, and no groups list waits for the kept copies' worker.
    auto viewShown = [&] { return !state.viewBuild.pending && !state.dup.keptEntriesAwaited; };
    clock.pumpUntil(viewShown, 120000);
    clock.drain();
    PanelScene scene;
    scene.fileBefore = placeInClient(window, state.controls.fileList);
    scene.groupsShownBefore = shownNow(state.controls.dupGroupsList);

    double okAt = 0;
    const DialogSeam saved = dialogSeam();
    dialogSeam().messageBox = [&](HWND, const std::wstring&, const std::wstring&, UINT) {
        okAt = nowMs();
        return IDOK;
    };
    const double startMs = [&] {
        const double t0 = nowMs();
        clock.send(window, WM_COMMAND, MAKEWPARAM(IDM_DUP_QUICK, 0), 0);
        return nowMs() - t0;
    }();
    clock = MessageClock{};  // the sequence starts with the result's arrival
    if (!clock.pumpUntil([&] { return okAt != 0; }, 600000)) {
        std::fprintf(stderr, "the duplicate analysis did not finish\n");
        dialogSeam() = saved;
        return;
    }
    clock.pumpUntil(viewShown, 120000);
    clock.drain();
    const double shownAfterOkMs = nowMs() - okAt;
    const int groupRows = static_cast<int>(SendMessageW(state.controls.dupGroupsList, LVM_GETITEMCOUNT, 0, 0));
    std::printf("duplicate result: %d groups, %d rows of duplicates; start %.2f ms, shown %.2f ms after OK, "
                "longest message %.2f ms (0x%04x to %ls%s), longest paint %.2f ms, longest other %.2f ms\n",
                groupRows, listRows(state), startMs, shownAfterOkMs, clock.longestMs, clock.longestMessage,
                clock.longestWindowClass.c_str(), whichList(state, clock), clock.longestPaintMs,
                clock.longestOtherMs);

    scene.fileAfter = placeInClient(window, state.controls.fileList);
    scene.groups = placeInClient(window, state.controls.dupGroupsList);
    scene.fileRows = listRows(state);
    scene.groupRows = groupRows;
    const PanelPaintFloor bare =
        barePanelPaints(window, state.controls.fileList, state.controls.dupGroupsList, scene);
    std::printf("the same lists on a bare owner: the file list narrowed for the panel %.2f ms, given its rows "
                "%.2f ms, its frame after a new row count %.2f ms; the groups list shown %.2f ms, given its rows "
                "%.2f ms\n",
                bare.fileShownMs, bare.fileRefilledMs, bare.fileFrameMs, bare.groupsShownMs, bare.groupsRefilledMs);
    const ListFloors shown{bare.fileShownMs, bare.groupsShownMs, bare.fileFrameMs};
    HeldFigure figure;
    takeStep(figure, clock, state, frameMs, shown);
    MessageClock settle;
    settle.drain();  // our window, uncovered again

    auto timed = [&](const char* what, const std::function<void()>& action) {
        clock = MessageClock{};
        const double t0 = nowMs();
        action();
        clock.pumpUntil(viewShown, 120000);
        clock.drain();
        std::printf("%s: %d rows, %.2f ms, longest message %.2f ms (0x%04x to %ls%s), longest paint %.2f ms, "
                    "longest other %.2f ms (0x%04x)\n",
                    what, listRows(state), nowMs() - t0, clock.longestMs, clock.longestMessage,
                    clock.longestWindowClass.c_str(), whichList(state, clock), clock.longestPaintMs,
                    clock.longestOtherMs, clock.longestOtherMessage);
    };
    HWND groups = state.controls.dupGroupsList;
    auto selectRow = [&](int row) {
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = row >= 0 ? item.stateMask : 0;
        clock.send(groups, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    };
    // Each step's paints held to the bare lists' refill taken right after it.
    auto stepInto = [&](HeldFigure& into, const char* what, const std::function<void()>& action) {
        timed(what, action);
        const ListFloors floors = refilledFloorsNow(window, state);
        std::printf("  the same lists on a bare owner, given their rows: the file list %.2f ms, the groups list "
                    "%.2f ms; the file list's frame after a new row count %.2f ms\n",
                    floors.fileMs, floors.groupsMs, floors.frameMs);
        takeStep(into, clock, state, frameMs, floors);
    };
    auto step = [&](const char* what, const std::function<void()>& action) { stepInto(figure, what, action); };
    step("select group #1", [&] { selectRow(0); });
    step("move to group #2", [&] { selectRow(1); });
    step("no group selected", [&] { selectRow(-1); });
    step("last result", [&] { clock.send(window, WM_COMMAND, MAKEWPARAM(IDM_DUP_LAST, 0), 0); });
    bench::printBench(("ui-dup-panel" + label).c_str(), figure.ms, figure.baseline, "ms");
    benchKeepFolders(window, state, clock, stepInto, label);
    dialogSeam() = saved;
}

// The entries' details moved count positions on, for entries put before them.
void shiftDetails(AppState& state, std::size_t count) {
    const DetailsStore& before = state.catalog.details.get();
    DetailsStore shifted;
    const std::size_t entries = state.catalog.entries.size();
    for (std::size_t p = 0; p < entries; ++p)
        if (before.isRead(p)) shifted.put(p + count, before.at(p));
    state.catalog.details.edit() = std::move(shifted);
}

// Files of their own, outside the shared data (which must stay as it is), named
// <prefix><process>_<k>.jpg in the temporary folder, join the entries of the scanned tree,
// after them or, atStart, before them (so that a delete moves every entry behind it), and
// the view is rebuilt with them. Empty when a file could not be made.
std::vector<std::wstring> addOwnFiles(HWND window, AppState& state, const wchar_t* prefix, int count, bool atStart) {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    std::vector<std::wstring> paths;
    for (int k = 0; k < count; ++k) {
        const std::wstring name =
            prefix + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(k) + L".jpg";
        const std::wstring path = std::wstring(folder) + name;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            std::fprintf(stderr, "cannot make the files to delete\n");
            for (const std::wstring& made : paths) DeleteFileW(made.c_str());
            return {};
        }
        CloseHandle(file);
        paths.push_back(path);
    }
    if (atStart) shiftDetails(state, paths.size());
    for (const std::wstring& path : paths) {
        std::vector<MediaEntry>& entries = state.catalog.entries.edit();
        entries.insert(atStart ? entries.begin() : entries.end(), MediaEntry{path, 0, 0, MediaKind::Image});
    }
    // Sorting by name rebuilds the view with the new entries (and their keys) in it.
    NMLISTVIEW click{};
    click.hdr.hwndFrom = state.controls.fileList;
    click.hdr.idFrom = IDC_LIST;
    click.hdr.code = LVN_COLUMNCLICK;
    click.iItem = -1;
    click.iSubItem = 0;
    const std::uint64_t shown = state.list.renderGeneration;
    SendMessageW(window, WM_NOTIFY, IDC_LIST, reinterpret_cast<LPARAM>(&click));
    MessageClock setup;
    setup.pumpUntil([&] { return state.list.renderGeneration != shown; }, 120000);  // a view worker's rows
    setup.drain();
    return paths;
}

// Files of their own (addOwnFiles) are each selected and deleted with the confirmation
// answered Yes, timed from the Yes to the list painted again. Returns the median of the
// deletes, or -1 when a file could not be made or was not deleted; clock keeps the
// longest message of all of them.
double timeDeletes(HWND window, AppState& state, MessageClock& clock, int count, bool atStart = false) {
    const std::vector<std::wstring> paths = addOwnFiles(window, state, L"orvane_bench_delete_", count, atStart);
    if (paths.empty()) return -1;

    double yesAt = 0;
    const DialogSeam saved = dialogSeam();
    dialogSeam().messageBox = [&](HWND, const std::wstring&, const std::wstring&, UINT type) {
        yesAt = nowMs();
        return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    };
    std::vector<double> times;
    bool allDeleted = true;
    for (const std::wstring& path : paths) {
        std::size_t position = 0;
        while (position < state.catalog.entries.size() && state.catalog.entries[position].path != path) ++position;
        const int row = static_cast<int>(rowOfPosition(state.viewIndex, position));
        MessageClock setup;
        ListView_SetItemState(state.controls.fileList, -1, 0, LVIS_SELECTED);
        ListView_SetItemState(state.controls.fileList, row, LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(state.controls.fileList, row, FALSE);
        // The user sees the row selected before pressing Delete: by then its preview has
        // been read (a delete of a file the preview still reads waits for it to be closed).
        setup.pumpUntil([&] { return !state.preview.decoding; }, 10000);
        setup.drain();

        const std::size_t before = state.catalog.entries.size();
        clock.send(window, WM_COMMAND, MAKEWPARAM(IDM_DELETE, 0), 0);
        clock.drain();
        times.push_back(nowMs() - yesAt);
        const bool deleted = state.catalog.entries.size() == before - 1 &&
                             GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
        std::printf("deleted row %d of %zu: %s, %.2f ms\n", row, state.viewIndex.size() + 1, deleted ? "yes" : "no",
                    times.back());
        if (!deleted) DeleteFileW(path.c_str());
        allDeleted = allDeleted && deleted;
    }
    dialogSeam() = saved;
    if (!allDeleted) return -1;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Files of their own (addOwnFiles) selected at once and moved to the Recycle Bin with the
// question answered Yes: clock keeps the messages from the Yes until the last of their
// rows left the list. Returns the time that took, or -1 when a file could not be made or
// is still there.
double timeRecycleSelection(HWND window, AppState& state, MessageClock& clock, int count,
                            const std::function<void()>& afterAdding = {}) {
    const std::vector<std::wstring> paths = addOwnFiles(window, state, L"orvane_bench_recycle_", count, false);
    if (paths.empty()) return -1;
    if (afterAdding) afterAdding();
    // Their rows found in one walk of the entries and one of the rows.
    const std::set<std::wstring> ours(paths.begin(), paths.end());
    std::vector<bool> isOurs(state.catalog.entries.size());
    for (std::size_t p = 0; p < state.catalog.entries.size(); ++p) isOurs[p] = ours.count(state.catalog.entries[p].path) > 0;
    MessageClock setup;
    HWND list = state.controls.fileList;
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
    for (std::size_t row = 0; row < state.viewIndex.size(); ++row)
        if (isOurs[static_cast<std::size_t>(state.viewIndex[row])])
            ListView_SetItemState(list, static_cast<int>(row), LVIS_SELECTED, LVIS_SELECTED);
    setup.pumpUntil([&] { return !state.preview.decoding; }, 10000);
    setup.drain();

    double yesAt = 0;
    const DialogSeam saved = dialogSeam();
    dialogSeam().messageBox = [&](HWND, const std::wstring&, const std::wstring&, UINT type) {
        yesAt = nowMs();
        return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    };
    const std::size_t before = state.catalog.entries.size();
    clock.send(window, WM_COMMAND, MAKEWPARAM(IDM_RECYCLE, 0), 0);
    clock.pumpUntil([&] { return state.catalog.entries.size() + paths.size() <= before && !state.recycle.running; },
                    600000);
    clock.drain();
    const double ms = nowMs() - yesAt;
    dialogSeam() = saved;
    bool allGone = state.catalog.entries.size() + paths.size() == before;
    for (const std::wstring& path : paths) {
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        allGone = false;
        DeleteFileW(path.c_str());
    }
    std::printf("moved %zu selected files to the Recycle Bin: %s, %.1f ms\n", paths.size(), allGone ? "yes" : "no", ms);
    return allGone ? ms : -1;
}

// Many selected files to the Recycle Bin: the window answers within a frame while they
// go. False when they did not all go.
bool benchRecycleSelection(HWND window, AppState& state, MessageClock& clock, const std::string& label,
                           double frameMs) {
    const int count = 500;
    const double ms = timeRecycleSelection(window, state, clock, count);
    if (ms < 0) return false;
    std::printf("longest message while %d files went to the Recycle Bin (%.0f ms): %.2f ms (message 0x%04x to %ls); "
                "apart from the lists' and headers' paints %.2f ms (message 0x%04x to %ls)\n",
                count, ms, clock.longestMs, clock.longestMessage, clock.longestWindowClass.c_str(),
                clock.longestOtherMs, clock.longestOtherMessage, clock.longestOtherClass.c_str());
    bench::printBench(("ui-recycle-selection" + label).c_str(), std::max(clock.longestOtherMs, 0.01), frameMs, "ms");
    return true;
}

// Many selected files to the Recycle Bin while a duplicate result of the whole tree is
// shown, no group selected (the list shows every duplicate): the result, the groups list
// and the marks follow the removal, as at a reclaim's end.
void benchRecycleWithResult(HWND window, AppState& state, const std::string& label, double frameMs) {
    if (state.dup.dupResult.groups.empty()) return;
    // The files of our own (at the end of the entries) join the result as one more group:
    // the list, narrowed to the result's files, shows them, and they leave with it.
    auto ourGroup = [&] {
        const std::size_t entries = state.catalog.entries.size();
        DuplicateGroup group;
        for (std::size_t p = 0; p < entries; ++p)
            if (state.catalog.entries[p].name().rfind(L"orvane_bench_recycle_", 0) == 0) group.members.push_back(p);
        state.dup.dupResult.totalFiles += group.members.size();
        state.dup.dupResult.groups.push_back(std::move(group));
        showAllDuplicateFiles(state.dup);
        fillDuplicateGroups(window, state);
        refreshView(window, state);
        MessageClock setup;
        setup.pumpUntil([&] { return !state.viewBuild.pending && !state.dup.keptEntriesAwaited; }, 120000);
        setup.drain();
    };
    MessageClock clock;
    const std::size_t groups = state.dup.dupResult.groups.size() + 1;
    const int count = 500;
    const double ms = timeRecycleSelection(window, state, clock, count, ourGroup);
    if (ms < 0) return;
    std::printf("longest message while %d files went to the Recycle Bin beside a result of %zu groups (%zu after; "
                "%.0f ms): %.2f ms (message 0x%04x to %ls); apart from the lists' and headers' paints %.2f ms "
                "(message 0x%04x to %ls)\n",
                count, groups, state.dup.dupResult.groups.size(), ms, clock.longestMs, clock.longestMessage,
                clock.longestWindowClass.c_str(), clock.longestOtherMs, clock.longestOtherMessage,
                clock.longestOtherClass.c_str());
    bench::printBench(("ui-recycle-with-result" + label).c_str(), std::max(clock.longestOtherMs, 0.01), frameMs,
                      "ms");
}

// The tree item of the folder named name among item's children (the level filled first).
HTREEITEM childFolder(HWND tree, HTREEITEM item, const std::wstring& name) {
    TreeView_Expand(tree, item, TVE_EXPAND);
    for (HTREEITEM child = TreeView_GetChild(tree, item); child; child = TreeView_GetNextSibling(tree, child)) {
        const std::wstring* path = folderItemPath(tree, child);
        if (path && std::filesystem::path(*path).filename() == name) return child;
    }
    return nullptr;
}

// A hundred selections in the folder tree within ten seconds, "Recursive" ticked, among
// folders of about 10,000 files (the years) and about 1,000 (one event of a year), the
// last one the folder scanned first. Once the list shows that folder alone, the process's
// memory is set beside its level after the first scan.
int benchRapidSelection(HWND window, AppState& state) {
    HWND tree = state.controls.treeView;
    const HTREEITEM root = TreeView_GetRoot(tree);
    std::vector<HTREEITEM> folders;
    for (int year = 2010; year < 2015; ++year)
        folders.push_back(childFolder(tree, root, L"Photos " + std::to_wstring(year)));
    for (int year = 2015; year < 2020; ++year)
        folders.push_back(childFolder(tree, childFolder(tree, root, L"Photos " + std::to_wstring(year)), L"Event_00"));
    if (std::count(folders.begin(), folders.end(), nullptr) != 0) {
        std::fprintf(stderr, "the tree does not hold the year and event folders\n");
        return 1;
    }
    MessageClock clock;
    auto lastScanShown = [&](HTREEITEM item) {
        const std::wstring* folder = folderItemPath(tree, item);
        return folder && scanShown(state) && !state.viewBuild.pending && state.catalog.scanFolder == *folder &&
               catalogCounters()->runningScanWorkers == 0;
    };

    // The first scan: the first folder selected, then "Recursive" ticked.
    TreeView_SelectItem(tree, folders[0]);
    clock.pumpUntil([&] { return lastScanShown(folders[0]); }, 120000);
    SendMessageW(state.controls.recursiveCheck, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_RECURSIVE, BN_CLICKED),
                 reinterpret_cast<LPARAM>(state.controls.recursiveCheck));
    if (!clock.pumpUntil([&] { return state.catalog.recursiveScan && lastScanShown(folders[0]); }, 120000)) {
        std::fprintf(stderr, "the first recursive scan did not show\n");
        return 1;
    }
    clock.drain();
    const std::size_t firstRows = state.viewIndex.size();
    const MemoryReading first = memoryNow();

    // A selection every 95 ms, the messages handled in between; the last is the first folder.
    const double t0 = nowMs();
    for (int selection = 0; selection < 100; ++selection) {
        TreeView_SelectItem(tree, folders[static_cast<std::size_t>((selection + 1) % 10)]);
        clock.pumpUntil([&] { return nowMs() - t0 >= 95.0 * (selection + 1); }, 10000);
    }
    const double selectionsMs = nowMs() - t0;
    const bool shown = clock.pumpUntil([&] { return lastScanShown(folders[0]); }, 600000);
    clock.drain();
    const double settledMs = nowMs() - t0;

    const std::wstring prefix = *folderItemPath(tree, folders[0]) + L"\\";
    bool onlyLastFolder = shown && state.viewIndex.size() == firstRows;
    for (const MediaEntry& entry : state.catalog.entries)
        onlyLastFolder = onlyLastFolder && entry.path.rfind(prefix, 0) == 0;
    const MemoryReading after = memoryNow();
    std::printf("rapid selection: 100 selections in %.0f ms, the last scan shown %.0f ms after the first; the list "
                "shows %zu rows (%zu after the first scan), %s\n",
                selectionsMs, settledMs, state.viewIndex.size(), firstRows,
                onlyLastFolder ? "only the last folder's" : "NOT only the last folder's");
    std::printf("memory: working set %.1f MB after the first scan, %.1f MB after the selections (peak %.1f MB)\n",
                megabytes(first.workingSet), megabytes(after.workingSet), megabytes(after.peakWorkingSet));
    if (first.privateBytes != 0)
        std::printf("private bytes: %.1f MB after the first scan, %.1f MB after the selections\n",
                    megabytes(first.privateBytes), megabytes(after.privateBytes));
    bench::printBench("ui-rapid-selection-memory", megabytes(after.workingSet), megabytes(first.workingSet), "MB");
    return onlyLastFolder ? 0 : 1;
}

// Runs this program again with the argument, its output going where ours goes.
int runSelf(const wchar_t* argument) {
    std::fflush(stdout);
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(exe) + L"\" " + argument;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    for (HANDLE handle : {startup.hStdOutput, startup.hStdError})
        SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "cannot start %ls\n", command.c_str());
        return 1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(exitCode);
}

}  // namespace

int main(int argc, char** argv) {
    const bool rapidSelection = argc > 1 && std::string(argv[1]) == "--rapid-selection";
    if (argc > 1 && std::string(argv[1]) == "--compare") return benchCompare(GetModuleHandleW(nullptr));
    if (argc > 1 && std::string(argv[1]) == "--reclaim") {
        StartedLibraries libraries;
        int exitCode = startLibraries(libraries);
        if (exitCode != 0 || !registerWindowClasses(GetModuleHandleW(nullptr), exitCode)) return 1;
        const int result = benchReclaim(GetModuleHandleW(nullptr));
        stopLibraries(libraries);
        return result;
    }
    const std::string treeUtf8 = bench::envOr("ORVANE_BENCH_TREE", "");
    if (treeUtf8.empty()) {
        std::fprintf(stderr, "ORVANE_BENCH_TREE is not set\n");
        return 2;
    }
    // "-1m" for the million-file tree: its cases are named apart, and the scan is set beside
    // the bare listing (the library's iterator would take many minutes there).
    const std::string label = bench::envOr("ORVANE_BENCH_LABEL", "");
    const bool million = label == "-1m";
    auto name = [&](const char* base) { return std::string(base) + label; };
    // A million rows are held to one frame per message and 100 ms per refresh; the
    // 100,000-row cases keep their 50 ms.
    const double frameMs = million ? 16.0 : 50.0;
    const double refreshMs = million ? 100.0 : 50.0;
    const std::wstring tree = std::filesystem::path(treeUtf8).wstring();
    if (!SetCurrentDirectoryW(tree.c_str())) {
        std::fprintf(stderr, "cannot enter %s\n", treeUtf8.c_str());
        return 2;
    }

    // The scans still running are counted, so that a case waits for the last one.
    static CatalogCounters counters;
    catalogCounters() = &counters;
    StartedLibraries libraries;
    int exitCode = startLibraries(libraries);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (exitCode != 0 || !registerWindowClasses(instance, exitCode)) {
        std::fprintf(stderr, "start-up failed: %d\n", exitCode);
        return 1;
    }
    HWND window = createMainWindow(instance);
    if (!window) return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    AppState* state = appStateOf(window);

    MessageClock clock;
    // The first, flat scan of the root (it holds folders only).
    clock.pumpUntil([&] { return !state->catalog.scanInProgress; }, 60000);
    clock.drain();
    if (rapidSelection) {
        const int result = benchRapidSelection(window, *state);
        DestroyWindow(window);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
        stopLibraries(libraries);
        return result;
    }
    clock = MessageClock{};
    const std::uint64_t memoryBefore = memoryNow().workingSet;

    // Tick "Recursive": the selected root is scanned again with every folder below it.
    const double scanStart = nowMs();
    SendMessageW(state->controls.recursiveCheck, BM_SETCHECK, BST_CHECKED, 0);
    clock.send(window, WM_COMMAND, MAKEWPARAM(IDC_RECURSIVE, BN_CLICKED),
               reinterpret_cast<LPARAM>(state->controls.recursiveCheck));
    const bool scanned = clock.pumpUntil([&] { return scanShown(*state); }, 1800000);
    clock.drain();  // the rows on screen
    const double scanToRowsMs = nowMs() - scanStart;
    const double scanLongest = clock.longestMs;
    MessageClock worst;  // the longest messages of the scan, the refreshes and the deletes
    worst.merge(clock);
    const std::size_t rows = state->viewIndex.size();
    if (!scanned) {
        std::fprintf(stderr, "the recursive scan did not finish\n");
        return 1;
    }

    // ORVANE_BENCH_APP_ONLY=clicks, =refreshes, =deletes, =recycle, =duplicates, =details or =icons
    // (with ORVANE_BENCH_PHOTOS): only those cases after the scan, a quick look at them.
    const std::string only = bench::envOr("ORVANE_BENCH_APP_ONLY", "");
    // The full run reads every detail before the refreshes; a quick look reads none, but
    // for ORVANE_BENCH_APP_ONLY=details, which runs the details case alone.
    if (!only.empty() && only != "details") stopDetailsReading(*state);
    if (only == "clicks" || only == "deletes" || only == "recycle" || only == "duplicates" || only == "icons") {
        if (only == "clicks") benchClicks(window, *state, label);
        const std::string photos = bench::envOr("ORVANE_BENCH_PHOTOS", "");
        if (only == "icons" && !photos.empty())
            benchIconsAndPreview(window, *state, std::filesystem::path(photos), clock);
        if (only == "deletes") {
            clock = MessageClock{};
            const double deleteMs = timeDeletes(window, *state, clock, 5);
            std::printf("deletes: median %.2f ms, longest message %.2f ms (message 0x%04x to %ls)\n", deleteMs,
                        clock.longestMs, clock.longestMessage, clock.longestWindowClass.c_str());
            clock = MessageClock{};
            const double atStartMs = timeDeletes(window, *state, clock, 5, true);
            std::printf("deletes before every other entry: median %.2f ms, longest message %.2f ms (message "
                        "0x%04x to %ls)\n",
                        atStartMs, clock.longestMs, clock.longestMessage, clock.longestWindowClass.c_str());
        }
        if (only == "recycle") {
            clock = MessageClock{};  // the scan's messages are not the recycle's
            benchRecycleSelection(window, *state, clock, label, frameMs);
        }
        if (only == "duplicates") {
            benchDuplicatePanel(window, *state, label, frameMs);
            benchRecycleWithResult(window, *state, label, frameMs);
        }
        DestroyWindow(window);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
        stopLibraries(libraries);
        return 0;
    }

    // The details of the view stream in while the list is sorted by Taken: the click waits
    // for every file's details (the busy label counting them), then sorts. Timed from the
    // click to the sorted rows; the longest message meanwhile is what the user feels, held
    // (once the clicks have measured the bare list) to a frame, or a paint of the list to
    // 1.25 times the bare list's paint.
    MessageClock detailsClock;
    if (only.empty() || only == "details") {
        clock = MessageClock{};
        const double start = nowMs();
        clickColumnOf(window, *state, clock, kTakenColumn);
        const bool sorted = clock.pumpUntil(
            [&] { return !waitingForDetails(*state) && !state->viewBuild.pending; }, 1800000);
        clock.drain();
        const std::size_t read = state->catalog.details.get().readCount();
        std::printf("details: %zu of %zu entries read, sorted by Taken %.0f ms after the click%s; longest message "
                    "%.2f ms (message 0x%04x to %ls)\n",
                    read, state->catalog.entries.size(), nowMs() - start, sorted ? "" : " (NOT FINISHED)",
                    clock.longestMs, clock.longestMessage, clock.longestWindowClass.c_str());
        detailsClock = clock;
        clickColumnOf(window, *state, clock, 0);  // back to the name order the cases below start from
        clock.pumpUntil([&] { return !state->viewBuild.pending; }, 120000);
        clock.drain();
    }
    if (only == "details") {
        std::printf("details: longest paint %.2f ms, longest other message %.2f ms (0x%04x to %ls)\n",
                    detailsClock.longestPaintMs, detailsClock.longestOtherMs, detailsClock.longestOtherMessage,
                    detailsClock.longestOtherClass.c_str());
        DestroyWindow(window);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
        stopLibraries(libraries);
        return 0;
    }

    // Memory once the scan is shown and every detail read: what the process grew by, per
    // entry, against what the entries' own strings and numbers take (UTF-16 path and name,
    // 8-byte size and time, 4-byte kind). The target is 1.2 times that.
    const std::vector<MediaEntry>& entries = state->catalog.entries;
    const std::uint64_t memoryAfter = memoryNow().workingSet;
    double minimum = 0;
    for (const MediaEntry& e : entries)
        minimum += static_cast<double>((e.path.size() + e.name().size()) * sizeof(wchar_t) + 20);
    const double count = static_cast<double>(entries.size());
    const double grownPerEntry = static_cast<double>(memoryAfter - memoryBefore) / count;
    std::printf("memory: working set %.1f MB before the scan, %.1f MB after it; %zu entries, "
                "%.1f bytes per entry grown, %.1f bytes per entry of the whole process, %.1f bytes per entry "
                "their strings and numbers need (%.2fx)\n",
                static_cast<double>(memoryBefore) / 1048576.0, static_cast<double>(memoryAfter) / 1048576.0,
                entries.size(), grownPerEntry, static_cast<double>(memoryAfter) / count, minimum / count,
                grownPerEntry / (minimum / count));
    bench::printBench(name("app-memory-per-entry"), grownPerEntry, 1.2 * minimum / count, "B");
    {
        // Where it goes: bytes asked for per entry by the list, the blocks that hold the
        // paths (every path in the process, the entries' being nearly all), the view's keys
        // and the rows (the heap's own overhead per block comes on top).
        const double held = static_cast<double>(sizeof(MediaEntry) * entries.capacity());
        const double paths = static_cast<double>(pooledPathBytes());
        const double keys = state->viewBuild.keys ? static_cast<double>(viewKeyBytes(*state->viewBuild.keys)) : 0.0;
        const double rows = static_cast<double>(state->viewIndex.capacity() * sizeof(state->viewIndex[0]));
        const double details = static_cast<double>(state->catalog.details.get().bytesHeld());
        std::printf("memory asked for per entry: list %.1f B, paths (pooled) %.1f B, view keys %.1f B, rows %.1f B, "
                    "details %.1f B\n",
                    held / count, paths / count, keys / count, rows / count, details / count);
    }

    std::size_t listedFiles = 0;
    double baselineMs = 0;
    if (million) {
        const double t0 = nowMs();
        listedFiles = bench::rawListing(treeUtf8);
        baselineMs = nowMs() - t0;
    } else {
        baselineMs = plainLibraryScanMs(tree, listedFiles);
    }
    std::printf("recursive scan: %zu media rows shown (%zu files listed by the %s)\n", rows, listedFiles,
                million ? "bare FindFirstFileExW listing" : "plain library scan");
    bench::printBench(name("app-scan-to-rows"), scanToRowsMs, baselineMs, "ms");
    std::printf("longest message during the scan: %.2f ms (message 0x%04x to %ls)\n", scanLongest,
                clock.longestMessage, clock.longestWindowClass.c_str());

    // Refreshes after filter changes, each timed from the user's action to the list's new
    // row count, the view worker's time included. The list's paint that follows is a
    // message of its own, held with the other paints below; the time to the painted rows
    // is printed beside.
    clock = MessageClock{};
    double refreshEndMs = 0;  // when the last timed refresh set its rows
    auto timedRefresh = [&](const char* what, const std::function<void()>& action) {
        const std::uint64_t before = state->list.renderGeneration;
        MessageClock outer = std::move(clock);
        clock = MessageClock{};
        const double t0 = nowMs();
        action();
        const double actedMs = nowMs() - t0;
        clock.pumpUntil([&] { return state->list.renderGeneration != before; }, 120000);
        refreshEndMs = nowMs();
        const double rowsMs = refreshEndMs - t0;
        clock.drain();
        std::printf("%s: %d rows (the action %.1f ms, the new rows set after %.1f ms, painted after %.1f ms; longest "
                    "paint %.1f ms to %ls, longest other message %.1f ms, 0x%04x to %ls)\n",
                    what, listRows(*state), actedMs, rowsMs, nowMs() - t0, clock.longestPaintMs,
                    clock.longestPaintClass.c_str(), clock.longestOtherMs, clock.longestOtherMessage,
                    clock.longestOtherClass.c_str());
        outer.merge(clock);
        clock = std::move(outer);
        return rowsMs;
    };
    auto clickColumn = [&](int column) { clickColumnOf(window, *state, clock, column); };

    // Search: typed key by key into the box, a little faster than the 220 ms pause; the view
    // is rebuilt once the pause after the last key ends. Timed from the end of that pause
    // (the last key's time plus the pause) to the new rows: the typing itself is the user's.
    double lastKeyMs = 0;
    timedRefresh("search typed \"img_01\"", [&] {
        SetFocus(state->controls.searchEdit);
        for (const wchar_t c : std::wstring(L"img_01")) {
            clock.send(state->controls.searchEdit, WM_CHAR, c, 0);
            lastKeyMs = nowMs();
            clock.pumpUntil([start = nowMs()] { return nowMs() - start > 60; }, 1000);
        }
    });
    const double searchMs = refreshEndMs - lastKeyMs - kSearchDelayMs;
    bench::printBench(name("app-refresh-search"), std::max(searchMs, 0.01), refreshMs, "ms");

    auto chooseType = [&](int item) {
        SendMessageW(state->controls.typeCombo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
        clock.send(window, WM_COMMAND, MAKEWPARAM(IDC_TYPE_FILTER, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(state->controls.typeCombo));
    };
    const double typeMs = timedRefresh("type Images", [&] { chooseType(1); });
    bench::printBench(name("app-refresh-type"), typeMs, refreshMs, "ms");

    // Clearing the search shows every image again.
    const double clearMs = timedRefresh("search cleared", [&] { SetWindowTextW(state->controls.searchEdit, L""); }) -
                           kSearchDelayMs;
    bench::printBench(name("app-refresh-search-cleared"), std::max(clearMs, 0.01), refreshMs, "ms");

    const double allTypesMs = timedRefresh("type All types", [&] { chooseType(0); });
    bench::printBench(name("app-refresh-all-types"), allTypesMs, refreshMs, "ms");

    // Every sort: each column, then the same column again (descending).
    const struct {
        int column;
        const char* what;
    } sorts[] = {{1, "sort-type"},     {1, "sort-type-descending"},     {2, "sort-extension"},
                 {2, "sort-extension-descending"}, {3, "sort-size"},    {3, "sort-size-descending"},
                 {5, "sort-modified"}, {5, "sort-modified-descending"}, {0, "sort-name"},
                 {0, "sort-name-descending"}};
    for (const auto& sort : sorts) {
        const double ms = timedRefresh(sort.what, [&] { clickColumn(sort.column); });
        bench::printBench(name((std::string("app-refresh-") + sort.what).c_str()), ms, refreshMs, "ms");
    }

    // A date filter and back, then a preset and back (a preset also puts the sort back to
    // names).
    auto chooseItem = [&](HWND combo, int id, int item) {
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
        clock.send(window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    };
    const struct {
        HWND combo;
        int id;
        int item;
        const char* what;
    } choices[] = {{state->controls.dateCombo, IDC_DATE_FILTER, 3, "date-last-30-days"},
                   {state->controls.dateCombo, IDC_DATE_FILTER, 0, "date-all"},
                   {state->controls.presetCombo, IDC_PRESET, 3, "preset-images"},
                   {state->controls.presetCombo, IDC_PRESET, 0, "preset-none"}};
    for (const auto& choice : choices) {
        const double ms = timedRefresh(choice.what, [&] { chooseItem(choice.combo, choice.id, choice.item); });
        bench::printBench(name((std::string("app-refresh-") + choice.what).c_str()), ms, refreshMs, "ms");
    }

    worst.merge(clock);
    std::printf("longest message during the refreshes: %.2f ms (message 0x%04x to %ls)\n", clock.longestMs,
                clock.longestMessage, clock.longestWindowClass.c_str());
    if (only == "refreshes") {
        DestroyWindow(window);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
        stopLibraries(libraries);
        return 0;
    }

    // Deleting one file of the view: from the confirmation's Yes to the list painted again
    // (the median of five deletes).
    clock = MessageClock{};
    const double deleteMs = timeDeletes(window, *state, clock, 5);
    if (deleteMs < 0) return 1;
    bench::printBench(million ? "ui-delete-1m" : "ui-delete-100k", std::max(deleteMs, 0.01), 50.0, "ms");
    // The same before every other entry: each delete moves every entry, key and detail.
    const double deleteAtStartMs = timeDeletes(window, *state, clock, 5, true);
    if (deleteAtStartMs < 0) return 1;
    bench::printBench(name("ui-delete-at-start"), std::max(deleteAtStartMs, 0.01), 50.0, "ms");
    std::printf("longest message during the deletes: %.2f ms (message 0x%04x to %ls)\n", clock.longestMs,
                clock.longestMessage, clock.longestWindowClass.c_str());
    worst.merge(clock);

    clock = MessageClock{};
    if (!benchRecycleSelection(window, *state, clock, label, frameMs)) return 1;
    worst.merge(clock);

    // The list's own paint at this size, beside the bare list's: the floor of the paints.
    const ClickFigures clicks = benchClicks(window, *state, label);
    // The longest message apart from the lists' and headers' paints is held to the frame;
    // the longest of those paints to the frame, or 1.25 times the bare list's paint when
    // that takes longer.
    std::printf("longest message (scan, refreshes, deletes): %.2f ms (message 0x%04x to %ls); apart from the "
                "lists' and headers' paints %.2f ms (message 0x%04x to %ls); the longest of those paints %.2f ms "
                "(%ls), the bare list's paint %.2f ms\n",
                worst.longestMs, worst.longestMessage, worst.longestWindowClass.c_str(), worst.longestOtherMs,
                worst.longestOtherMessage, worst.longestOtherClass.c_str(), worst.longestPaintMs,
                worst.longestPaintClass.c_str(), clicks.bareListPaintMs);
    bench::printBench(name("ui-longest-message"), std::max(worst.longestOtherMs, 0.01), frameMs, "ms");
    bench::printBench(name("ui-longest-paint"), std::max(worst.longestPaintMs, 0.01),
                      std::max(frameMs, 1.25 * clicks.bareListPaintMs), "ms");
    {
        HeldFigure details;
        details.consider(detailsClock.longestOtherMs, frameMs);
        details.consider(detailsClock.longestPaintMs, std::max(frameMs, 1.25 * clicks.bareListPaintMs));
        bench::printBench(name("ui-details"), details.ms, details.baseline, "ms");
    }
    benchDuplicatePanel(window, *state, label, frameMs);
    benchRecycleWithResult(window, *state, label, frameMs);
    const std::string photos = bench::envOr("ORVANE_BENCH_PHOTOS", "");
    if (!photos.empty()) benchIconsAndPreview(window, *state, std::filesystem::path(photos), clock);

    DestroyWindow(window);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    stopLibraries(libraries);
    // The quick selections need the 100,000-file tree's folders of 1,000 and 10,000 files.
    if (million) return 0;
    const int selections = runSelf(L"--rapid-selection");
    const int compare = runSelf(L"--compare");
    return runSelf(L"--reclaim") != 0 || compare != 0 ? 1 : selections;
}
