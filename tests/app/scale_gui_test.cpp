// The main window under load and faults: views built on the worker, quick successive
// folder selections, folders that are slow or refuse access, odd names and huge sizes,
// and closing the window while work is under way.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/ids.h"
#include "app/refresh_view_win.h"
#include "app/scan_control_win.h"
#include "catalog/catalog_counters.h"
#include "catalog/scan_test_hooks.h"
#include "common/gdi_owner_win.h"
#include "main_window_fixture.h"
#include "view/text.h"
#include "view/view_worker_win.h"

namespace {

using Texts = std::vector<std::wstring>;
using gui::sendCommand;

bool contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }
int runningScanWorkers() { return catalogCounters()->runningScanWorkers.load(); }

// Every test leaves the scan seam and the view threshold as it found them.
class ScaleTest : public MainWindowTest {
protected:
    void SetUp() override {
        // Scans of earlier tests may still be on their way out.
        gui::pumpUntil([] { return runningScanWorkers() == 0; }, 30000);
        MainWindowTest::SetUp();
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        // Workers still inside a seam must be done before the seam goes.
        gui::pumpUntil([] { return runningScanWorkers() == 0; }, 30000);
        scanTestHooks() = ScanTestHooks{};
        viewWorkerThreshold() = kViewWorkerThreshold;
    }

    bool waitForView() {
        return gui::pumpUntil([this] { return !state->catalog.scanInProgress && !state->viewBuild.pending; });
    }

    // Does what the user does, then waits until a new view is on the list.
    template <class Action>
    bool newViewAfter(Action action) {
        const std::uint64_t shown = state->list.renderGeneration;
        action();
        return gui::pumpUntil([&] { return state->list.renderGeneration != shown && !state->viewBuild.pending; });
    }

    HTREEITEM childNamed(const std::wstring& name) {
        HWND treeView = state->controls.treeView;
        for (HTREEITEM child : gui::treeChildren(treeView, TreeView_GetRoot(treeView)))
            if (gui::treeItemText(treeView, child) == name) return child;
        return nullptr;
    }
};

// Over the worker threshold, a rebuild leaves the list as it is until the view arrives,
// the newest request wins, and the rows and texts are those of a rebuild in place.
TEST_F(ScaleTest, ViewsBuiltOnTheWorkerShowWhatARebuildInPlaceShows) {
    openWindowAndWaitForScan();
    SendMessageW(state->controls.recursiveCheck, BM_CLICK, 0, 0);
    ASSERT_TRUE(waitForView());
    ASSERT_EQ(gui::rowCount(list()), 8);

    // The same steps, once in place and once on the worker: the same rows and status.
    auto steps = [&](bool onWorker) {
        viewWorkerThreshold() = onWorker ? 0 : kViewWorkerThreshold;
        std::vector<Texts> seen;
        auto record = [&](auto action) {
            EXPECT_TRUE(newViewAfter(action));
            seen.push_back(gui::column(list(), 0));
            seen.push_back({status().substr(0, status().find(L" | Scan: "))});
        };
        record([&] { gui::chooseComboItem(window, state->controls.typeCombo, 1); });
        record([&] {
            gui::clickColumn(window, list(), 3);
            gui::clickColumn(window, list(), 3);
        });
        record([&] { gui::typeSearch(state->controls.searchEdit, L"1"); });
        record([&] {
            gui::typeSearch(state->controls.searchEdit, L"");
            gui::chooseComboItem(window, state->controls.typeCombo, 0);
            gui::clickColumn(window, list(), 0);
        });
        return seen;
    };
    const std::vector<Texts> inPlace = steps(false);
    const std::vector<Texts> onWorker = steps(true);
    EXPECT_EQ(onWorker, inPlace);
    EXPECT_EQ(inPlace[0], (Texts{L"a1.png", L"alpha.jpg", L"b1.jpg", L"b2.jpg"}));

    // While a build runs the list keeps its rows; two requests in a row show once, the last.
    viewWorkerThreshold() = 0;
    const std::wstring statusBefore = status();
    const std::uint64_t shownBefore = state->list.renderGeneration;
    gui::chooseComboItem(window, state->controls.typeCombo, 2);
    EXPECT_TRUE(state->viewBuild.pending);
    EXPECT_EQ(gui::rowCount(list()), 8);
    EXPECT_EQ(status(), statusBefore);
    gui::clickColumn(window, list(), 3);
    ASSERT_TRUE(waitForView());
    gui::pumpFor(100);  // the first build's result, whenever it arrives, is dropped
    EXPECT_EQ(state->list.renderGeneration, shownBefore + 1);
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"b3.avi", L"gamma.MP4"}));
    EXPECT_TRUE(contains(status(), L" | Files: 2/8 | ")) << statusForMessage();

    // No worker to be had: the view is built in place.
    const ViewWorkerStarter saved = viewWorkerStarter();
    viewWorkerStarter() = [](std::unique_ptr<ViewRequest>) { return false; };
    gui::chooseComboItem(window, state->controls.typeCombo, 3);
    viewWorkerStarter() = saved;
    EXPECT_FALSE(state->viewBuild.pending);
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"a2.wav", L"beta.mp3"}));
}

// A scan shows its rows with the filters of the moment it is accepted, even when they
// changed while it ran (the view prepared with the old ones is not used).
TEST_F(ScaleTest, AScanShowsTheFiltersOfTheMomentItIsAccepted) {
    openWindowAndWaitForScan();
    for (const std::size_t threshold : {kViewWorkerThreshold, std::size_t{0}}) {
        viewWorkerThreshold() = threshold;
        HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        scanTestHooks().folderFault = [release](std::wstring_view) {
            WaitForSingleObject(release, 20000);
            return FolderFault{};
        };
        gui::sendCommand(window, IDM_REFRESH);
        gui::chooseComboItem(window, state->controls.typeCombo, 1);
        gui::clickColumn(window, list(), 3);
        SetEvent(release);
        ASSERT_TRUE(waitForView());
        scanTestHooks() = ScanTestHooks{};
        CloseHandle(release);
        EXPECT_EQ(gui::column(list(), 0), (Texts{L"alpha.jpg"})) << threshold;

        gui::chooseComboItem(window, state->controls.typeCombo, 0);  // back to all types, by name
        gui::clickColumn(window, list(), 0);
        ASSERT_TRUE(waitForView());
    }
}

// A build for the worker waits for the lists' pending paints, which would share the cores
// with it: one replaced meanwhile never starts, and the last one asked for is shown. With
// nothing to paint the worker starts at once.
TEST_F(ScaleTest, AViewsWorkerStartsOnceTheListsArePainted) {
    openWindowAndWaitForScan(true);  // a hidden window has nothing to paint
    viewWorkerThreshold() = 0;
    struct StarterBack {
        ViewWorkerStarter saved = viewWorkerStarter();
        ~StarterBack() { viewWorkerStarter() = saved; }
    } starterBack;
    std::vector<std::uint64_t> started;
    viewWorkerStarter() = [&](std::unique_ptr<ViewRequest> request) {
        started.push_back(request->generation);
        return starterBack.saved(std::move(request));
    };
    gui::pumpFor(100);  // the window painted
    gui::clickColumn(window, list(), 3);  // by size: the header's arrow waits to be painted
    EXPECT_TRUE(state->viewBuild.pending);
    EXPECT_TRUE(started.empty());
    gui::clickColumn(window, list(), 3);  // by size, largest first
    EXPECT_TRUE(started.empty());
    ASSERT_TRUE(waitForView());
    EXPECT_EQ(started, std::vector<std::uint64_t>{state->viewBuild.generation});
    ASSERT_GE(state->viewIndex.size(), 2u);
    for (std::size_t row = 1; row < state->viewIndex.size(); ++row)
        EXPECT_GE(state->catalog.entries[state->viewIndex[row - 1]].size,
                  state->catalog.entries[state->viewIndex[row]].size) << row;

    gui::pumpFor(100);  // the new rows painted
    gui::chooseComboItem(window, state->controls.typeCombo, 1);
    EXPECT_EQ(started.size(), 2u);
    ASSERT_TRUE(waitForView());
}

// A delete while a view is on its way from the worker: the rows shown meanwhile still
// name their files, the view built from the entries before the delete is never shown,
// and the rows that follow are those of the current settings.
TEST_F(ScaleTest, ADeleteWhileAViewIsOnItsWayShowsOnlyRowsOfTheEntriesLeft) {
    openWindowAndWaitForScan();
    SendMessageW(state->controls.recursiveCheck, BM_CLICK, 0, 0);
    ASSERT_TRUE(waitForView());
    viewWorkerThreshold() = 0;
    std::vector<std::unique_ptr<ViewRequest>> held;
    const ViewWorkerStarter saved = viewWorkerStarter();
    viewWorkerStarter() = [&](std::unique_ptr<ViewRequest> request) {
        held.push_back(std::move(request));
        return true;
    };
    gui::clickColumn(window, list(), 3);  // by size: the view is held on its way
    ASSERT_TRUE(state->viewBuild.pending);
    ASSERT_EQ(gui::column(list(), 0),
              (Texts{L"a1.png", L"a2.wav", L"alpha.jpg", L"b1.jpg", L"b2.jpg", L"b3.avi", L"beta.mp3", L"gamma.MP4"}));

    seam.yesNoAnswer = IDYES;
    gui::selectRows(list(), {2});  // alpha.jpg
    sendCommand(window, IDM_DELETE);
    viewWorkerStarter() = saved;
    EXPECT_FALSE(std::filesystem::exists(tree.root() / L"alpha.jpg"));
    EXPECT_EQ(gui::column(list(), 0),
              (Texts{L"a1.png", L"a2.wav", L"b1.jpg", L"b2.jpg", L"b3.avi", L"beta.mp3", L"gamma.MP4"}));
    ASSERT_EQ(held.size(), 2u);  // the sort, and the rebuild after the delete
    for (std::unique_ptr<ViewRequest>& request : held) runViewWorker(std::move(request));  // the old one first
    ASSERT_TRUE(waitForView());
    gui::pumpFor(100);
    const Texts bySize = {L"b1.jpg", L"b2.jpg", L"b3.avi", L"a1.png", L"a2.wav", L"beta.mp3", L"gamma.MP4"};
    EXPECT_EQ(gui::column(list(), 0), bySize);

    // Later views on the worker read the keys of the entries left.
    EXPECT_TRUE(newViewAfter([&] { gui::typeSearch(state->controls.searchEdit, L"b"); }));
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"b1.jpg", L"b2.jpg", L"b3.avi", L"beta.mp3"}));
    EXPECT_TRUE(newViewAfter([&] { gui::clickColumn(window, list(), 0); }));
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"b1.jpg", L"b2.jpg", L"b3.avi", L"beta.mp3"}));
    EXPECT_TRUE(newViewAfter([&] { gui::clickColumn(window, list(), 0); }));
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"beta.mp3", L"b3.avi", L"b2.jpg", L"b1.jpg"}));
}

// Folders whose names end in a dot or a blank (only the \\?\ form makes them) beside
// one named the same without it: copying and deleting reach the file the row names,
// never its twin.
TEST_F(ScaleTest, FilesInFoldersEndingInDotsOrBlanksAreNeverMistakenForTheirTwins) {
    const std::vector<std::wstring> folders = {L"twin.", L"twin ", L"twin"};
    std::vector<std::wstring> paths;
    // The temporary tree is removed through the classic form, which cannot reach these.
    struct RemovedLong {
        const std::vector<std::wstring>& paths;
        ~RemovedLong() {
            for (const std::wstring& path : paths) {
                DeleteFileW((L"\\\\?\\" + path).c_str());
                RemoveDirectoryW((L"\\\\?\\" + path.substr(0, path.rfind(L'\\'))).c_str());
            }
        }
    } removed{paths};
    for (std::size_t k = 0; k < folders.size(); ++k) {
        const std::wstring folder = (tree.root() / folders[k]).wstring();
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr)) << GetLastError();
        paths.push_back(folder + L"\\photo.jpg");
        HANDLE file = CreateFileW((L"\\\\?\\" + paths.back()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0,
                                  nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        const std::string content(k + 1, 'x');  // each its own size
        DWORD written = 0;
        WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
        CloseHandle(file);
    }
    openWindowAndWaitForScan();
    SendMessageW(state->controls.recursiveCheck, BM_CLICK, 0, 0);
    ASSERT_TRUE(waitForView());
    EXPECT_TRUE(newViewAfter([&] { gui::typeSearch(state->controls.searchEdit, L"photo"); }));
    ASSERT_EQ(gui::column(list(), 0), (Texts{L"photo.jpg", L"photo.jpg", L"photo.jpg"}));

    auto longForm = [](const std::wstring& path) {
        return path.rfind(L"\\\\?\\", 0) == 0 ? path : L"\\\\?\\" + path;
    };
    auto rowOfPath = [&](const std::wstring& path) {
        for (std::size_t row = 0; row < state->viewIndex.size(); ++row)
            if (state->catalog.entries[state->viewIndex[row]].path == path) return static_cast<int>(row);
        return -1;
    };
    seam.yesNoAnswer = IDYES;
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(folders[k]);
        const int row = rowOfPath(paths[k]);
        ASSERT_GE(row, 0);
        gui::selectRows(list(), {row});
        sendCommand(window, IDM_COPY_PATH);
        ASSERT_TRUE(OpenClipboard(nullptr));
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(GlobalLock(data))), paths[k]);
        GlobalUnlock(data);
        CloseClipboard();
        sendCommand(window, IDM_OPEN);
        ASSERT_FALSE(seam.launches.empty());
        // What the shell is handed reaches the file as the system reads it (no dot or blank dropped).
        const std::wstring opened = seam.launches.back().file;
        EXPECT_TRUE(gui::sameFile(longForm(paths[k]), opened)) << opened;
        sendCommand(window, IDM_DELETE);
        EXPECT_FALSE(gui::existsLong(paths[k]));
        EXPECT_TRUE(gui::existsLong(paths[2])) << "the twin without the dot or blank was deleted";
    }
    EXPECT_EQ(gui::rowCount(list()), 1);
    EXPECT_EQ(state->catalog.entries[state->viewIndex[0]].path, paths[2]);
}

// Folders of 1,000 to 10,000 files (made before the tests run).
std::wstring rapidFolders() {
    const char* made = std::getenv("ORVANE_TEST_RAPID_FOLDERS");
    return made && *made ? std::wstring(made, made + std::strlen(made)) : std::wstring();
}

std::uint64_t workingSet() {
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.WorkingSetSize;
}

// GDI and user objects: what the system reports (nothing under Wine), the program's own
// owners of GDI objects, and the main window's child windows.
std::vector<long long> guiObjects(HWND window) {
    int children = 0;
    EnumChildWindows(
        window, [](HWND, LPARAM count) { return ++*reinterpret_cast<int*>(count), TRUE; },
        reinterpret_cast<LPARAM>(&children));
    return {GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS),
            liveGdiOwners(), children};
}

// A hundred selections at ten a second, then a hundred as fast as the tree takes them:
// each round ends showing only the last folder; scans made obsolete stop early, so memory
// comes back to where it was and no object is left over.
TEST_F(ScaleTest, AHundredQuickSelectionsEndOnTheLastFolderAndGiveEverythingBack) {
    const std::wstring folders = rapidFolders();
    if (folders.empty()) GTEST_SKIP() << "no folders of thousands of files were prepared (needs Python)";
    std::filesystem::current_path(folders);
    openWindowAndWaitForScan();
    const std::vector<std::wstring> names = {L"a", L"b", L"c", L"d"};
    const std::vector<int> mediaFiles = {750, 3000, 7500, 1875};  // three in four files of each
    std::vector<HTREEITEM> items;
    for (const std::wstring& name : names) items.push_back(childNamed(name));
    ASSERT_EQ(std::count(items.begin(), items.end(), nullptr), 0);

    // Each folder once, then the level memory and objects must come back to.
    for (HTREEITEM item : items) {
        TreeView_SelectItem(state->controls.treeView, item);
        ASSERT_TRUE(waitForView());
    }
    gui::pumpUntil([] { return runningScanWorkers() == 0; });
    const std::uint64_t memoryBefore = workingSet();
    const std::vector<long long> objectsBefore = guiObjects(window);

    for (int round = 0; round < 2; ++round) {
        for (int selection = 0; selection < 100; ++selection) {
            TreeView_SelectItem(state->controls.treeView, items[static_cast<std::size_t>((selection * 3 + round) % 4)]);
            gui::pumpFor(round == 0 ? 100 : 0);  // ten a second, then as fast as the tree takes them
        }
        const std::size_t last = static_cast<std::size_t>((99 * 3 + round) % 4);
        ASSERT_TRUE(waitForView());
        EXPECT_EQ(state->catalog.scanFolder, folders + L"\\" + names[last]);
        EXPECT_EQ(gui::rowCount(list()), mediaFiles[last]);
        EXPECT_EQ(state->catalog.entries.size(), static_cast<std::size_t>(mediaFiles[last]));
        for (const MediaEntry& e : state->catalog.entries) {
            ASSERT_EQ(e.path.rfind(folders + L"\\" + names[last] + L"\\", 0), 0u) << "an entry of another folder";
        }
        ASSERT_TRUE(gui::pumpUntil([] { return runningScanWorkers() == 0; }, 60000));
    }
    // The same folder as before the rounds, so the same entries are held.
    TreeView_SelectItem(state->controls.treeView, items.back());
    ASSERT_TRUE(waitForView());
    gui::pumpFor(200);
    const std::uint64_t memoryAfter = workingSet();
    EXPECT_LE(memoryAfter, memoryBefore + memoryBefore / 10)
        << "working set " << memoryBefore / 1024 << " KB before, " << memoryAfter / 1024 << " KB after";
    EXPECT_EQ(guiObjects(window), objectsBefore);
}

// A folder that refuses access counts as empty and a slow one is waited for, all on the
// worker: the window goes on answering, and a selection made meanwhile stops the slow
// scan at its next folder.
TEST_F(ScaleTest, SlowAndRefusedFoldersNeitherFreezeNorStopTheScan) {
    tree.file(L"A\\slow\\s1.jpg", 1);
    tree.file(L"A\\slow\\after\\s2.jpg", 1);
    tree.file(L"A\\zlast\\z.jpg", 1);
    openWindowAndWaitForScan();
    const std::wstring locked = (tree.root() / L"B").wstring();
    const std::wstring slow = (tree.root() / L"A" / L"slow").wstring();
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> waiting{false};
    std::atomic<int> openedAfterRelease{0};
    scanTestHooks().folderFault = [&](std::wstring_view folder) {
        if (folder == locked) return FolderFault{OpenStatus::AccessDenied, std::nullopt};
        if (WaitForSingleObject(release, 0) == WAIT_OBJECT_0) {
            ++openedAfterRelease;
        } else if (folder == slow) {
            waiting = true;
            WaitForSingleObject(release, 20000);  // a network folder taking its time
        }
        return FolderFault{};
    };
    SendMessageW(state->controls.recursiveCheck, BM_CLICK, 0, 0);
    ASSERT_TRUE(gui::pumpUntil([&] { return waiting.load(); }));
    // The window answers while the worker waits: filters are taken, the status says scanning.
    gui::chooseComboItem(window, state->controls.typeCombo, 1);
    EXPECT_TRUE(state->catalog.scanInProgress);
    EXPECT_TRUE(contains(status(), L"Scanning: "));
    SetEvent(release);
    ASSERT_TRUE(waitForView());
    std::set<std::wstring> names;
    for (const std::wstring& name : gui::column(list(), 0)) names.insert(name);
    EXPECT_EQ(names, (std::set<std::wstring>{L"alpha.jpg", L"a1.png", L"s1.jpg", L"s2.jpg", L"z.jpg"}));
    EXPECT_TRUE(seam.boxes.empty());

    // Another slow listing, and the user moves on before it ends: once released, the old
    // scan opens no further folder, and only the new folder is shown.
    ResetEvent(release);
    waiting = false;
    gui::sendCommand(window, IDM_REFRESH);
    ASSERT_TRUE(gui::pumpUntil([&] { return waiting.load(); }));
    TreeView_SelectItem(state->controls.treeView, childNamed(L"B"));
    ASSERT_TRUE(waitForView());  // the refused folder: empty, and shown while the old scan still waits
    openedAfterRelease = 0;
    SetEvent(release);
    ASSERT_TRUE(gui::pumpUntil([] { return runningScanWorkers() == 0; }));
    EXPECT_EQ(openedAfterRelease, 0);
    EXPECT_EQ(state->catalog.scanFolder, locked);
    EXPECT_EQ(gui::rowCount(list()), 0);
    EXPECT_TRUE(seam.boxes.empty());
    CloseHandle(release);
}

// Names of every character class: shown as they are, sorted by code unit, found by search.
TEST_F(ScaleTest, NamesOfEveryCharacterClassAreShownSortedAndFound) {
    const Texts names = {L"-dash.jpg",           L"100%.png",        L"a;b.mp3",         L"Tom & Jerry.mp4",
                         L"it's.jpg",            L"\u200Fmark.jpg",  L"e\u0301.png",     L"\u00E9.png",
                         L"smile \U0001F600.mp4", L"\u05E9\u05DC\u05D5\u05DD.wav", L"  blanks.jpg"};
    for (const std::wstring& name : names) tree.file(L"odd\\" + name, 3);
    openWindowAndWaitForScan();
    TreeView_SelectItem(state->controls.treeView, childNamed(L"odd"));
    ASSERT_TRUE(waitForScan());
    Texts expected = names;
    std::sort(expected.begin(), expected.end(),
              [](const std::wstring& a, const std::wstring& b) { return compareNoCase(a, b) < 0; });
    EXPECT_EQ(gui::column(list(), 0), expected);

    struct Search {
        std::wstring text;
        Texts rows;
    };
    const Search searches[] = {
        {L"\U0001F600", {L"smile \U0001F600.mp4"}},
        {L"e\u0301", {L"e\u0301.png"}},  // the combining form only, not the precomposed one
        {L"&", {L"Tom & Jerry.mp4"}},
        {L"%", {L"100%.png"}},
        {L"\u200F", {L"\u200Fmark.jpg"}},
        {L"'", {L"it's.jpg"}},
        {L"  b", {L"  blanks.jpg"}},
    };
    for (const Search& s : searches) {
        EXPECT_TRUE(newViewAfter([&] { gui::typeSearch(state->controls.searchEdit, s.text); }));
        EXPECT_EQ(gui::column(list(), 0), s.rows);
    }
}

// Files beyond 4 GiB (sparse: no disk is filled) are sized, sorted and filtered right.
TEST_F(ScaleTest, FilesBeyondFourGibibytes) {
    const struct {
        const wchar_t* name;
        std::uint64_t size;
    } files[] = {{L"five.mp4", 5ull << 30}, {L"four.mp4", 4ull << 30}, {L"justbelow.mp4", (4ull << 30) - 1},
                 {L"small.mp4", 100}, {L"sixteen.mkv", 16ull << 30}};
    for (const auto& f : files) {
        const std::filesystem::path path = tree.folder(L"huge") / f.name;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(f.size);
        EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file));
        CloseHandle(file);
    }
    openWindowAndWaitForScan();
    TreeView_SelectItem(state->controls.treeView, childNamed(L"huge"));
    ASSERT_TRUE(waitForScan());
    gui::clickColumn(window, list(), 3);
    gui::clickColumn(window, list(), 3);  // size, largest first
    EXPECT_EQ(gui::column(list(), 0),
              (Texts{L"sixteen.mkv", L"five.mp4", L"four.mp4", L"justbelow.mp4", L"small.mp4"}));
    EXPECT_EQ(gui::column(list(), 3), (Texts{L"16.0 GB", L"5.0 GB", L"4.0 GB", L"4.0 GB", L"100 B"}));
    EXPECT_TRUE(contains(status(), L" | Size: 29.0 GB | ")) << statusForMessage();
    gui::chooseComboItem(window, state->controls.presetCombo, 2);  // Large > 100MB
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"five.mp4", L"four.mp4", L"justbelow.mp4", L"sixteen.mkv"}));
}

// Closing while a scan waits on a slow folder: the window goes at once, the loop ends
// with 0, and the scan, no longer the newest, gives up at its next folder.
TEST_F(ScaleTest, ClosingDuringASlowScanDoesNotWaitForIt) {
    tree.file(L"A\\deeper\\x.jpg", 1);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> waiting{false};
    std::atomic<int> openedAfterClose{0};
    std::atomic<bool> closed{false};
    const std::wstring slow = (tree.root() / L"A").wstring();
    scanTestHooks().folderFault = [&](std::wstring_view folder) {
        if (closed) ++openedAfterClose;
        if (folder == slow) {
            waiting = true;
            WaitForSingleObject(release, 20000);
        }
        return FolderFault{};
    };
    openWindowAndWaitForScan();
    ASSERT_TRUE(gui::pumpUntil([] { return runningScanWorkers() == 0; }));
    SendMessageW(state->controls.recursiveCheck, BM_CLICK, 0, 0);
    ASSERT_TRUE(gui::pumpUntil([&] { return waiting.load(); }));
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(runMessageLoop(window, nullptr), 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(runningScanWorkers(), 1) << "the slow scan is still out there: nothing waited for it";
    closed = true;
    SetEvent(release);
    EXPECT_TRUE(gui::pumpUntil([] { return runningScanWorkers() == 0; }));
    EXPECT_EQ(openedAfterClose, 0);
    CloseHandle(release);
}

}  // namespace
