// "Reclaim space" and "Apply policy to all groups" on the real main window with real
// files: an exact analysis from the menu, the reclaim dialog driven through its real
// window, the work on its worker, the files on disk afterwards (in the trash folder the
// test made, linked, or gone), the report and the result left on screen.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/ids.h"
#include "app/reclaim_control_win.h"
#include "app/reclaim_dialog_win.h"
#include "common/system_error_win.h"
#include "common/unique_handle_win.h"
#include "main_window_fixture.h"

namespace {

namespace fs = std::filesystem;
using gui::sendCommand;
using gui::writeFile;

bool contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The trash folder of this test run: the Recycle Bin under Wine ($XDG_DATA_HOME/Trash,
// set for the tests by CTest); its Windows path comes in ORVANE_TEST_TRASH.
fs::path trashFolder() {
    const char* folder = std::getenv("ORVANE_TEST_TRASH");
    return folder ? fs::path(folder) : fs::path();
}

std::set<std::wstring> namesIn(const fs::path& folder) {
    std::set<std::wstring> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.insert(it->path().filename().wstring());
    return names;
}

// Root: three copies of one picture (a*.jpg, 6,000 bytes), two of a song (b*.mp3, 3,000
// bytes), and files of their own sizes from the window tests' tree.
class ReclaimTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        trash = trashFolder();
        if (trash.empty()) GTEST_SKIP() << "no trash folder set for this run";
        fs::remove_all(trash);
        fs::create_directories(trash / "files");
        fs::create_directories(trash / "info");
        for (const wchar_t* name : {L"a1.jpg", L"a2.jpg", L"a3.jpg"}) writeFile(tree.root() / name, picture);
        for (const wchar_t* name : {L"b1.mp3", L"b2.mp3"}) writeFile(tree.root() / name, song);
        saved = reclaimWorkerStarter();
    }
    void TearDown() override {
        reclaimWorkerStarter() = saved;
        MainWindowTest::TearDown();
    }

    // Opens the window on the root and runs an exact analysis from the menu.
    void analyse(int command = IDM_DUP_EXACT) {
        openWindowAndWaitForScan();
        const std::size_t boxes = seam.boxes.size();
        sendCommand(window, command);
        ASSERT_TRUE(gui::pumpUntil([&] { return seam.boxes.size() > boxes; }));
        ASSERT_EQ(state->dup.dupResult.groups.size(), 2u);
    }

    // "Reclaim space..." with the given method chosen in the dialog and Reclaim pressed
    // (or Cancel when method is -1); the dialog's summary is kept. Waits for the report.
    void reclaim(int method) {
        const std::size_t boxes = seam.boxes.size();
        gui::DialogScript script(kReclaimClass, {
            [&](HWND dialog) {
                ASSERT_NE(dialog, nullptr);
                summary = gui::windowText(GetDlgItem(dialog, IDC_RECLAIM_SUMMARY));
                dialogTitle = gui::windowText(dialog);
                methods = static_cast<int>(SendMessageW(GetDlgItem(dialog, IDC_RECLAIM_METHOD), CB_GETCOUNT, 0, 0));
                firstChoice = static_cast<int>(SendMessageW(GetDlgItem(dialog, IDC_RECLAIM_METHOD), CB_GETCURSEL, 0, 0));
                mainEnabledDuringDialog = IsWindowEnabled(window) != FALSE;
                if (method >= 0) chooseMethod(dialog, method);
                if (method == 3) SetWindowTextW(GetDlgItem(dialog, IDC_RECLAIM_FOLDER), moveFolder.c_str());
            },
            [&](HWND dialog) {
                ASSERT_NE(dialog, nullptr);
                SendMessageW(GetDlgItem(dialog, method >= 0 ? IDC_RECLAIM_OK : IDC_RECLAIM_CANCEL), BM_CLICK, 0, 0);
            },
        });
        sendCommand(window, IDM_DUP_RECLAIM);
        EXPECT_TRUE(script.finished());
        EXPECT_FALSE(script.closedByWatchdog);
        EXPECT_EQ(gui::openWindowOfClass(kReclaimClass), nullptr);
        EXPECT_TRUE(IsWindowEnabled(window));
        if (method < 0) return;
        ASSERT_TRUE(gui::pumpUntil([&] { return seam.boxes.size() > boxes; }, 30000));
        ASSERT_FALSE(state->dup.reclaim.running);
        report = seam.boxes.back();
    }

    // A method chosen in the dialog's list, as the user's choice notifies the dialog.
    static void chooseMethod(HWND dialog, int method) {
        HWND combo = GetDlgItem(dialog, IDC_RECLAIM_METHOD);
        SendMessageW(combo, CB_SETCURSEL, method, 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_RECLAIM_METHOD, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    }

    // The window opened on the root and every folder below it, and an exact analysis.
    void analyseRecursively() {
        openWindow();
        SendMessageW(state->controls.recursiveCheck, BM_SETCHECK, BST_CHECKED, 0);
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_RECURSIVE, BN_CLICKED),
                     reinterpret_cast<LPARAM>(state->controls.recursiveCheck));
        ASSERT_TRUE(waitForScan());
        const std::size_t boxes = seam.boxes.size();
        sendCommand(window, IDM_DUP_EXACT);
        ASSERT_TRUE(gui::pumpUntil([&] { return seam.boxes.size() > boxes; }));
    }

    // "Keep first (path)" applied to every group: a1.jpg and b1.mp3 are kept, whatever
    // order the folder listed the files in.
    void keepFirstByPath() {
        gui::chooseComboItem(window, state->controls.keepPolicyCombo, 4);
        sendCommand(window, IDM_DUP_APPLY_ALL);
    }
    void touchLater(const wchar_t* name) {
        fs::last_write_time(tree.root() / name, fs::last_write_time(tree.root() / name) + std::chrono::hours(1));
    }

    bool onDisk(const wchar_t* name) const { return fs::exists(tree.root() / name); }
    std::set<std::wstring> entryNames() const {
        std::set<std::wstring> names;
        for (const MediaEntry& e : state->catalog.entries) names.emplace(e.name());
        return names;
    }
    std::uint64_t position(const wchar_t* name) const {
        for (std::size_t i = 0; i < state->catalog.entries.size(); ++i)
            if (state->catalog.entries[i].name() == name) return i;
        return ~0ull;
    }

    const std::string picture = std::string(6000, 'p');
    const std::string song = std::string(3000, 's');
    fs::path trash;
    ReclaimWorkerStarter saved;
    std::wstring summary, dialogTitle;
    int methods = 0, firstChoice = -1;
    bool mainEnabledDuringDialog = true;
    gui::RecordedBox report;
    std::wstring moveFolder;  // typed into the dialog for "Move to a folder"
};

TEST_F(ReclaimTest, RecycleBinTakesTheCopiesAndTheResultKeepsWhatWasLeft) {
    analyse();
    keepFirstByPath();
    // a3.jpg changes after the analysis: same size, other bytes, a later time.
    writeFile(tree.root() / L"a3.jpg", std::string(6000, 'q'));
    touchLater(L"a3.jpg");
    reclaim(0);

    EXPECT_EQ(dialogTitle, L"Reclaim space");
    EXPECT_EQ(summary, L"3 files in 2 groups are marked DELETE (14.6 KB).");
    EXPECT_EQ(methods, 4);
    EXPECT_EQ(firstChoice, 0);
    EXPECT_FALSE(mainEnabledDuringDialog);

    // The kept files stay; the copies are in the trash folder with their .trashinfo.
    EXPECT_TRUE(onDisk(L"a1.jpg"));
    EXPECT_TRUE(onDisk(L"b1.mp3"));
    EXPECT_FALSE(onDisk(L"a2.jpg"));
    EXPECT_FALSE(onDisk(L"b2.mp3"));
    EXPECT_TRUE(onDisk(L"a3.jpg"));
    const std::set<std::wstring> trashed = namesIn(trash / "files");
    EXPECT_EQ(trashed, (std::set<std::wstring>{L"a2.jpg", L"b2.mp3"}));
    EXPECT_EQ(namesIn(trash / "info"), (std::set<std::wstring>{L"a2.jpg.trashinfo", L"b2.mp3.trashinfo"}));
    EXPECT_EQ(readFile(trash / "files" / "a2.jpg"), picture);

    EXPECT_EQ(report.title, L"Reclaim space");
    EXPECT_EQ(report.type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(report.text.rfind(L"Moved 2 files (8.8 KB) to the Recycle Bin.\n\nLeft 1 file:\n", 0), 0u);
    EXPECT_TRUE(contains(report.text, L"\\a3.jpg \u2014 changed since the analysis")) << narrow(report.text);

    // The moved files left the entries and their groups; b's group of one left the
    // result; a's group keeps a1 and a3 with the totals recomputed.
    EXPECT_EQ(entryNames().count(L"a2.jpg"), 0u);
    EXPECT_EQ(entryNames().count(L"b2.mp3"), 0u);
    const DuplicateResult& result = state->dup.dupResult;
    ASSERT_EQ(result.groups.size(), 1u);
    EXPECT_EQ(result.groups[0].members, (std::vector<std::uint64_t>{position(L"a1.jpg"), position(L"a3.jpg")}));
    EXPECT_EQ(result.totalFiles, 2u);
    EXPECT_EQ(result.reclaimableBytes, 6000u);
    EXPECT_EQ(gui::rowCount(state->controls.dupGroupsList), 1);
    EXPECT_EQ(gui::cellText(state->controls.dupGroupsList, 0, 1), L"2");
    // The file list shows the duplicates that are left.
    std::vector<std::wstring> rows = gui::column(list(), 0);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"a1.jpg", L"a3.jpg"}));
}

TEST_F(ReclaimTest, HardLinksMakeEveryCopyTheKeptFile) {
    analyse();
    reclaim(1);
    EXPECT_EQ(report.text, L"Replaced 3 files with hard links (14.6 KB freed).");
    EXPECT_EQ(report.type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    for (const wchar_t* name : {L"a2.jpg", L"a3.jpg"}) {
        EXPECT_TRUE(gui::sameFile((tree.root() / L"a1.jpg").wstring(), (tree.root() / name).wstring())) << narrow(name);
        EXPECT_EQ(readFile(tree.root() / name), picture);
    }
    EXPECT_TRUE(gui::sameFile((tree.root() / L"b1.mp3").wstring(), (tree.root() / L"b2.mp3").wstring()));
    // No temporary name is left behind, nothing went to the trash.
    for (const std::wstring& name : namesIn(tree.root())) EXPECT_FALSE(contains(name, L".tmp")) << narrow(name);
    EXPECT_TRUE(namesIn(trash / "files").empty());
    // The paths stay in the list; their groups count them no more and leave the result.
    EXPECT_EQ(entryNames().count(L"a3.jpg"), 1u);
    EXPECT_TRUE(state->dup.dupResult.groups.empty());
    EXPECT_FALSE(gui::shown(state->controls.dupGroupsList));
}

TEST_F(ReclaimTest, DeletePermanentlyRemovesTheCopies) {
    analyse();
    keepFirstByPath();
    reclaim(2);
    EXPECT_EQ(report.text, L"Deleted 3 files (14.6 KB).");
    EXPECT_FALSE(onDisk(L"a2.jpg"));
    EXPECT_FALSE(onDisk(L"a3.jpg"));
    EXPECT_FALSE(onDisk(L"b2.mp3"));
    EXPECT_TRUE(onDisk(L"a1.jpg"));
    EXPECT_TRUE(onDisk(L"b1.mp3"));
    EXPECT_TRUE(namesIn(trash / "files").empty());
    EXPECT_TRUE(state->dup.dupResult.groups.empty());
}

TEST_F(ReclaimTest, AKeptFileThatWentOrLiesInARecycleBinLeavesItsGroupWhole) {
    // The kept copy of the song sits in a recycle bin folder; Keep first (path) names it
    // ('$' sorts before letters).
    writeFile(tree.root() / L"$RECYCLE.BIN" / L"b0.mp3", song);
    analyseRecursively();
    keepFirstByPath();
    // The picture's kept file is removed before Reclaim.
    fs::remove(tree.root() / L"a1.jpg");
    reclaim(2);

    for (const wchar_t* name : {L"a2.jpg", L"a3.jpg", L"b1.mp3", L"b2.mp3"}) EXPECT_TRUE(onDisk(name)) << narrow(name);
    EXPECT_TRUE(contains(report.text, L"Deleted 0 files (0 B).\n\nLeft 4 files:"));
    EXPECT_TRUE(contains(report.text, L"a2.jpg \u2014 the kept file is gone or changed"));
    EXPECT_TRUE(contains(report.text, L"b1.mp3 \u2014 the kept file is in a Recycle Bin"));
    EXPECT_EQ(state->dup.dupResult.groups.size(), 2u);
}

TEST_F(ReclaimTest, ApplyPolicyToAllGroupsDecidesWhatGoes) {
    // a3 is the newest picture, b1 the newest song.
    const auto set = [&](const wchar_t* name, int hoursAgo) {
        fs::last_write_time(tree.root() / name, fs::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
    };
    set(L"a1.jpg", 5), set(L"a2.jpg", 4), set(L"a3.jpg", 1), set(L"b1.mp3", 1), set(L"b2.mp3", 3);
    analyse();
    gui::chooseComboItem(window, state->controls.keepPolicyCombo, 5);  // Manual is refused
    sendCommand(window, IDM_DUP_APPLY_ALL);
    ASSERT_FALSE(seam.boxes.empty());
    EXPECT_EQ(seam.boxes.back().text, L"Choose a keep policy other than Manual to apply it to all groups.");
    EXPECT_EQ(seam.boxes.back().title, L"Keep policy");
    gui::chooseComboItem(window, state->controls.keepPolicyCombo, 0);  // Keep newest
    sendCommand(window, IDM_DUP_APPLY_ALL);
    reclaim(2);
    EXPECT_EQ(summary, L"3 files in 2 groups are marked DELETE (14.6 KB).");
    EXPECT_TRUE(onDisk(L"a3.jpg"));
    EXPECT_TRUE(onDisk(L"b1.mp3"));
    for (const wchar_t* name : {L"a1.jpg", L"a2.jpg", L"b2.mp3"}) EXPECT_FALSE(onDisk(name)) << narrow(name);
}

TEST_F(ReclaimTest, SizeOnlyIsRefusedAndCancelChangesNothing) {
    analyse(IDM_DUP_QUICK);
    const std::size_t boxes = seam.boxes.size();
    sendCommand(window, IDM_DUP_RECLAIM);
    ASSERT_EQ(seam.boxes.size(), boxes + 1);
    EXPECT_EQ(seam.boxes.back().text,
              L"Size only results do not prove that files are equal. Run an exact analysis first.");
    EXPECT_EQ(seam.boxes.back().title, L"Reclaim space");
    EXPECT_EQ(gui::openWindowOfClass(kReclaimClass), nullptr);

    const std::size_t exact = seam.boxes.size();
    sendCommand(window, IDM_DUP_EXACT);
    ASSERT_TRUE(gui::pumpUntil([&] { return seam.boxes.size() > exact; }));
    bool started = false;
    reclaimWorkerStarter() = [&](std::unique_ptr<ReclaimJob>) { return started = true; };
    reclaim(-1);  // Cancel
    gui::pumpFor(100);
    // Nothing was decided yet: the summary says how the groups will be decided.
    EXPECT_EQ(summary, L"3 files in 2 groups are marked DELETE (14.6 KB).\n"
                       L"In 2 of these groups nothing was decided: their first file is kept.");
    EXPECT_FALSE(started);
    EXPECT_FALSE(state->dup.reclaim.running);
    EXPECT_EQ(seam.boxes.size(), exact + 1);
    for (const wchar_t* name : {L"a1.jpg", L"a2.jpg", L"a3.jpg", L"b1.mp3", L"b2.mp3"}) EXPECT_TRUE(onDisk(name));
}

TEST_F(ReclaimTest, CancelDuringTheWorkStopsBeforeTheNextFile) {
    analyse();
    std::unique_ptr<ReclaimJob> held;
    reclaimWorkerStarter() = [&](std::unique_ptr<ReclaimJob> job) {
        held = std::move(job);
        return true;
    };
    gui::DialogScript script(kReclaimClass, {[](HWND dialog) {
                                                 SendMessageW(GetDlgItem(dialog, IDC_RECLAIM_OK), BM_CLICK, 0, 0);
                                             }});
    sendCommand(window, IDM_DUP_RECLAIM);
    ASSERT_TRUE(held);
    EXPECT_TRUE(state->dup.reclaim.running);
    gui::pumpFor(300);
    EXPECT_TRUE(gui::shown(state->controls.busyLabel));
    EXPECT_TRUE(contains(gui::windowText(state->controls.busyLabel), L"  0 of 3 files"));
    HWND cancel = state->controls.cancelReclaimButton;
    ASSERT_TRUE(gui::shown(cancel));
    EXPECT_EQ(gui::windowText(cancel), L"Cancel");
    SendMessageW(cancel, BM_CLICK, 0, 0);

    const std::size_t boxes = seam.boxes.size();
    runReclaimWorker(std::move(held));
    ASSERT_TRUE(gui::pumpUntil([&] { return seam.boxes.size() > boxes; }));
    EXPECT_EQ(seam.boxes.back().text,
              L"Moved 0 files (0 B) to the Recycle Bin.\n\nCancelled: 3 files were not touched.");
    EXPECT_FALSE(gui::shown(cancel));
    EXPECT_FALSE(state->dup.reclaim.running);
    for (const wchar_t* name : {L"a1.jpg", L"a2.jpg", L"a3.jpg", L"b1.mp3", L"b2.mp3"}) EXPECT_TRUE(onDisk(name));
    EXPECT_EQ(state->dup.dupResult.groups.size(), 2u);
}

TEST_F(ReclaimTest, FilesThatCannotGoStayWithTheirReasons) {
    analyse();
    keepFirstByPath();
    // a2 is held open by a program that shares reading only; the trash folder is gone.
    const std::wstring held = (tree.root() / L"a2.jpg").wstring();
    UniqueFileHandle open(CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(open);
    fs::remove_all(trash);
    reclaim(0);
    open.reset();
    for (const wchar_t* name : {L"a1.jpg", L"a2.jpg", L"a3.jpg", L"b1.mp3", L"b2.mp3"}) EXPECT_TRUE(onDisk(name));
    EXPECT_TRUE(contains(report.text, L"Moved 0 files (0 B) to the Recycle Bin.\n\nLeft 3 files:"));
    EXPECT_TRUE(contains(report.text, L"\\a2.jpg \u2014 " + systemErrorText(ERROR_SHARING_VIOLATION)))
        << narrow(report.text);
    EXPECT_TRUE(contains(report.text, L"a3.jpg \u2014 the Recycle Bin cannot take it"));
    EXPECT_TRUE(contains(report.text, L"b2.mp3 \u2014 the Recycle Bin cannot take it"));
    EXPECT_EQ(state->dup.dupResult.groups.size(), 2u);
}

// Between its checks and its batch going to the shell, a file is held: nobody can write
// to it, so what was proved equal is what is recycled.
TEST_F(ReclaimTest, ACheckedFileIsHeldAgainstWritersUntilTheShellTakesIt) {
    analyse();
    keepFirstByPath();
    std::vector<DWORD> writeErrors;
    reclaimWorkerStarter() = [&](std::unique_ptr<ReclaimJob> job) {
        job->afterCheck = [&](const ReclaimItem& item) {
            UniqueFileHandle writer(CreateFileW(item.file.path.c_str(), GENERIC_WRITE,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                OPEN_EXISTING, 0, nullptr));
            DWORD written = 0;
            const bool wrote = writer && WriteFile(writer.get(), "x", 1, &written, nullptr);
            writeErrors.push_back(wrote ? 0 : GetLastError());
        };
        return saved(std::move(job));
    };
    reclaim(0);
    EXPECT_EQ(writeErrors, (std::vector<DWORD>(3, ERROR_SHARING_VIOLATION)));
    EXPECT_EQ(report.text, L"Moved 3 files (14.6 KB) to the Recycle Bin.");
    EXPECT_EQ(readFile(trash / "files" / "a2.jpg"), picture);
}

// The file was replaced, but its link could not be confirmed (the kept file went right
// after): the report says the file was replaced, not that it changed.
TEST_F(ReclaimTest, AReplacedFileWhoseLinkIsNotConfirmedIsReportedAsReplaced) {
    analyse();
    keepFirstByPath();
    reclaimWorkerStarter() = [&](std::unique_ptr<ReclaimJob> job) {
        job->afterReplace = [](const ReclaimItem& item) {
            if (item.file.path.ends_with(L"a2.jpg")) DeleteFileW(item.kept.path.c_str());
        };
        return saved(std::move(job));
    };
    reclaim(1);
    EXPECT_TRUE(contains(report.text, L"a2.jpg \u2014 replaced with a link to the kept file, but the link could not "
                                      L"be confirmed")) << narrow(report.text);
    EXPECT_TRUE(contains(report.text, L"a3.jpg \u2014 the kept file is gone or changed")) << narrow(report.text);
    EXPECT_EQ(readFile(tree.root() / L"a2.jpg"), picture);
}

// A button "invoked" by an assistive tool arrives as a message sent from another thread:
// the dialog finishes inside the loop's wait for a message, and the loop must still end.
TEST_F(ReclaimTest, ADialogFinishedByASentClickEndsItsLoop) {
    analyse();
    reclaimWorkerStarter() = [](std::unique_ptr<ReclaimJob>) { return false; };
    std::atomic<bool> clicked{false};
    std::atomic<bool> endedAfterClick{false};
    std::thread assistant([&] {
        // The dialog is up and its loop runs once the main window is disabled.
        HWND dialog = nullptr;
        for (int i = 0; i < 1000 && !(dialog && !IsWindowEnabled(window)); ++i) {
            dialog = FindWindowW(kReclaimClass, nullptr);
            Sleep(10);
        }
        if (!dialog) return;
        SendMessageW(GetDlgItem(dialog, IDC_RECLAIM_CANCEL), BM_CLICK, 0, 0);
        clicked = true;
        // The loop ends, and gives the main window back, without any further message.
        for (int i = 0; i < 100 && !IsWindowEnabled(window); ++i) Sleep(10);
        endedAfterClick = IsWindowEnabled(window) != FALSE;
        // Should it not, wake it so the test ends.
        if (!endedAfterClick) PostMessageW(window, WM_NULL, 0, 0);
    });
    sendCommand(window, IDM_DUP_RECLAIM);
    assistant.join();
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(endedAfterClick) << "the loop waited for another message after the dialog had gone";
    EXPECT_TRUE(IsWindowEnabled(window));
}

// Move to a folder: the copies go below a folder beside the scanned one, each in its
// folder below the scanned one. Root: a1-a3.jpg, b1-b2.mp3, x2019\a4.jpg (a copy of the
// picture) and two copies of a 2.5 MiB video, c1-c2.mov.
class MoveToFolderTest : public ReclaimTest {
protected:
    void SetUp() override {
        ReclaimTest::SetUp();
        if (IsSkipped()) return;
        writeFile(tree.root() / L"x2019" / L"a4.jpg", picture);
        for (const wchar_t* name : {L"c1.mov", L"c2.mov"}) writeFile(tree.root() / name, video);
        target = tree.root().wstring() + L"-review";
        fs::remove_all(target);
        fs::create_directories(target);
        moveFolder = target.wstring();
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(target, ignored);
        ReclaimTest::TearDown();
    }

    // Recursive scan, exact analysis, Keep first (path): a1.jpg, b1.mp3 and c1.mov stay.
    void analyseAllAndKeepFirst() {
        analyseRecursively();
        ASSERT_EQ(state->dup.dupResult.groups.size(), 3u);
        keepFirstByPath();
    }

    static std::uint64_t fileIndex(const fs::path& path) {
        UniqueFileHandle file(CreateFileW(path.wstring().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (!file || !GetFileInformationByHandle(file.get(), &info)) return 0;
        return (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    }

    const std::string video = std::string(2621440, 'v');
    fs::path target;
};

TEST_F(MoveToFolderTest, OnOneVolumeEachFileIsRenamedBelowTheTargetAndNoNameIsTaken) {
    writeFile(target / L"a2.jpg", "already here");
    analyseAllAndKeepFirst();
    const std::uint64_t a4 = fileIndex(tree.root() / L"x2019" / L"a4.jpg");
    ASSERT_NE(a4, 0u);
    reclaim(3);

    EXPECT_EQ(report.text, L"Moved 5 files (2.5 MB) to " + target.wstring() + L".") << narrow(report.text);
    for (const wchar_t* name : {L"a2.jpg", L"a3.jpg", L"x2019\\a4.jpg", L"b2.mp3", L"c2.mov"})
        EXPECT_FALSE(onDisk(name)) << narrow(name);
    for (const wchar_t* name : {L"a1.jpg", L"b1.mp3", L"c1.mov"}) EXPECT_TRUE(onDisk(name)) << narrow(name);
    // The name that was taken keeps its file; the moved one is numbered.
    EXPECT_EQ(readFile(target / L"a2.jpg"), "already here");
    EXPECT_EQ(readFile(target / L"a2 (2).jpg"), picture);
    EXPECT_EQ(readFile(target / L"a3.jpg"), picture);
    EXPECT_EQ(readFile(target / L"b2.mp3"), song);
    EXPECT_EQ(readFile(target / L"c2.mov"), video);
    // The folder below the root was made, and the file is the same file, renamed.
    EXPECT_EQ(fileIndex(target / L"x2019" / L"a4.jpg"), a4);
    // The moved files left the entries and the result.
    for (const wchar_t* name : {L"a2.jpg", L"a3.jpg", L"a4.jpg", L"b2.mp3", L"c2.mov"})
        EXPECT_EQ(entryNames().count(name), 0u) << narrow(name);
    EXPECT_TRUE(state->dup.dupResult.groups.empty());
}

// As between two volumes: each file is copied and compared, then deleted; the video's copy
// fails after its first megabyte, as on a volume that refuses writes, and the video stays.
TEST_F(MoveToFolderTest, ACopyIsProvedBeforeTheFileGoesAndAFailedOneLeavesItWhole) {
    analyseAllAndKeepFirst();
    const auto a3Time = fs::last_write_time(tree.root() / L"a3.jpg");
    reclaimWorkerStarter() = [this](std::unique_ptr<ReclaimJob> job) {
        job->moveOptions.alwaysCopy = true;
        job->moveOptions.failWritesAfter = std::uint64_t{1} << 20;
        return saved(std::move(job));
    };
    reclaim(3);

    EXPECT_EQ(report.type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(report.text.rfind(L"Moved 4 files (20.5 KB) to " + target.wstring() + L".\n\nLeft 1 file:\n", 0), 0u)
        << narrow(report.text);
    EXPECT_TRUE(contains(report.text, L"c2.mov \u2014 " + systemErrorText(ERROR_WRITE_FAULT))) << narrow(report.text);
    EXPECT_TRUE(onDisk(L"c2.mov"));
    EXPECT_EQ(readFile(tree.root() / L"c2.mov"), video);
    EXPECT_FALSE(fs::exists(target / L"c2.mov"));  // no partial copy
    // The copies are whole and keep the files' times.
    EXPECT_FALSE(onDisk(L"a3.jpg"));
    EXPECT_EQ(readFile(target / L"a3.jpg"), picture);
    EXPECT_EQ(fs::last_write_time(target / L"a3.jpg"), a3Time);
    EXPECT_EQ(readFile(target / L"x2019" / L"a4.jpg"), picture);
    EXPECT_EQ(entryNames().count(L"c2.mov"), 1u);
    ASSERT_EQ(state->dup.dupResult.groups.size(), 1u);
}

// The dialog's folder: a keep folder is refused, a folder that is not there is refused,
// and one inside the scanned folder is taken with a word on what that means.
TEST_F(MoveToFolderTest, TheDialogRefusesAKeepFolderAndSaysWhatAFolderInsideTheRootMeans) {
    analyseAllAndKeepFirst();
    fs::create_directories(tree.root() / L"Review");
    ASSERT_FALSE(addKeepFolder(state->dup.keepFolders, target.wstring()).refused);
    const std::wstring keepTarget = (target / L"Inside").wstring();
    fs::create_directories(keepTarget);
    std::wstring note, noteInside;
    bool rowHiddenFirst = false, rowShownForMove = false;
    std::vector<std::wstring> refusals;
    const auto folderEdit = [](HWND dialog) { return GetDlgItem(dialog, IDC_RECLAIM_FOLDER); };
    const auto press = [&](HWND dialog) {
        const std::size_t boxes = seam.boxes.size();
        SendMessageW(GetDlgItem(dialog, IDC_RECLAIM_OK), BM_CLICK, 0, 0);
        if (seam.boxes.size() > boxes) refusals.push_back(seam.boxes.back().text);
    };
    bool started = false;
    reclaimWorkerStarter() = [&](std::unique_ptr<ReclaimJob> job) {
        started = true;
        EXPECT_EQ(job->moveTarget, (tree.root() / L"Review").wstring());
        return saved(std::move(job));
    };
    gui::DialogScript script(kReclaimClass, {
        [&](HWND dialog) {
            rowHiddenFirst = !gui::shown(folderEdit(dialog)) && !gui::shown(GetDlgItem(dialog, IDC_RECLAIM_BROWSE));
            chooseMethod(dialog, 3);
            rowShownForMove = gui::shown(folderEdit(dialog)) && gui::shown(GetDlgItem(dialog, IDC_RECLAIM_BROWSE));
            SetWindowTextW(folderEdit(dialog), keepTarget.c_str());
            note = gui::windowText(GetDlgItem(dialog, IDC_RECLAIM_FOLDER_NOTE));
            press(dialog);
            SetWindowTextW(folderEdit(dialog), (tree.root() / L"Missing").wstring().c_str());
            press(dialog);
        },
        [&](HWND dialog) {
            // Browse fills in the folder picked.
            seam.nextPickedFolder = (tree.root() / L"Review").wstring();
            SendMessageW(GetDlgItem(dialog, IDC_RECLAIM_BROWSE), BM_CLICK, 0, 0);
            noteInside = gui::windowText(GetDlgItem(dialog, IDC_RECLAIM_FOLDER_NOTE));
            press(dialog);
        },
    });
    const std::size_t boxes = seam.boxes.size();
    sendCommand(window, IDM_DUP_RECLAIM);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(rowHiddenFirst);
    EXPECT_TRUE(rowShownForMove);
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_EQ(refusals[0], L"Files cannot be moved into a keep folder: " + keepTarget + L" is inside the keep folder " +
                               target.wstring() + L".");
    EXPECT_EQ(refusals[1], (tree.root() / L"Missing").wstring() + L" is not a folder.");
    // The note speaks only of a folder inside the scanned one.
    EXPECT_EQ(note, L"");
    EXPECT_EQ(noteInside, L"The moved files lie inside the scanned folder: the next analysis finds them again.");
    ASSERT_TRUE(gui::pumpUntil([&] { return seam.boxes.size() > boxes + 2 && !state->dup.reclaim.running; }, 30000));
    EXPECT_TRUE(started);
    EXPECT_EQ(readFile(tree.root() / L"Review" / L"a2.jpg"), picture);
}

}  // namespace
