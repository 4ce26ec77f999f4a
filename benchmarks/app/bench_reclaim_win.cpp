// "Reclaim space" on the real main window, on a scratch copy of the files of the duplicate
// data set's groups made for each run: a recursive scan, an exact analysis, then Reclaim
// with hard links, with the Recycle Bin and into a folder beside the scanned one, timed
// from the dialog's Reclaim button to the report, with the longest message the
// user-interface thread handled meanwhile. The floor
// is what no implementation can skip, on another fresh copy: reading both files of every
// pair that must be proved equal, and a bare loop of the same file operations.
#include "bench_reclaim_win.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/ids.h"
#include "app/reclaim_dialog_win.h"
#include "app/startup_win.h"
#include "common/dialogs_win.h"
#include "common/unique_handle_win.h"
#include "message_clock_win.h"
#include "support/bench.h"

namespace {

namespace fs = std::filesystem;
using bench::nowMs;

using Groups = std::vector<std::vector<std::wstring>>;  // paths relative to the data set

std::wstring widen(const std::string& text) { return fs::path(text).wstring(); }

// The generator's list: absolute Unix paths, one per line, groups separated by a blank
// line. Kept relative to the data set's root.
Groups readGroups(const std::string& listPath, const std::string& unixRoot) {
    Groups groups(1);
    std::ifstream in(fs::path(widen(listPath)));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) {
            if (!groups.back().empty()) groups.emplace_back();
            continue;
        }
        if (line.rfind(unixRoot, 0) != 0) continue;
        std::string relative = line.substr(unixRoot.size());
        std::replace(relative.begin(), relative.end(), '/', '\\');
        groups.back().push_back(widen(relative));
    }
    if (groups.back().empty()) groups.pop_back();
    return groups;
}

// A fresh copy of every grouped file under root, folders as in the data set, written
// through to the disk: otherwise whichever run comes first shares the disk with the
// write-back of a gigabyte of copies.
bool copyGroups(const Groups& groups, const std::wstring& data, const std::wstring& root) {
    std::error_code ec;
    fs::remove_all(root, ec);
    for (const auto& group : groups) {
        for (const std::wstring& relative : group) {
            const fs::path target = fs::path(root + relative);
            fs::create_directories(target.parent_path(), ec);
            if (!CopyFileW((data + relative).c_str(), target.c_str(), FALSE)) return false;
            UniqueFileHandle copy(CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!copy || !FlushFileBuffers(copy.get())) return false;
        }
    }
    return true;
}

bool readWhole(const std::wstring& path, std::vector<char>& buffer) {
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return false;
    DWORD got = 0;
    do {
        if (!ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) return false;
    } while (got > 0);
    return true;
}

// The shell's delete with undo for a batch of files, with nothing around it.
void recycleBare(const std::vector<std::wstring>& paths) {
    std::wstring list;
    for (const std::wstring& path : paths) {
        list += path;
        list.push_back(L'\0');
    }
    list.push_back(L'\0');
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = list.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    SHFileOperationW(&operation);
}

enum class Operation { Recycle, HardLink, Move };

// A file moved below target under its path below root, folders made as needed: the bare
// form of "Move to a folder" on one volume.
void moveBare(const std::wstring& root, const std::wstring& relative, const std::wstring& target) {
    const fs::path destination = fs::path(target + relative);
    std::error_code ec;
    fs::create_directories(destination.parent_path(), ec);
    MoveFileExW((root + relative).c_str(), destination.c_str(), 0);
}

struct FloorTime {
    double ms = 0;            // reads and operations
    double operationsMs = 0;  // the operations alone
};

// The floor on a fresh copy: both files of each pair read, then the bare operation.
FloorTime floorMs(const Groups& groups, const std::wstring& root, Operation operation, const std::wstring& target) {
    std::vector<char> buffer(1 << 20);
    std::vector<std::wstring> batch;
    FloorTime time;
    const double t0 = nowMs();
    int counter = 0;
    for (const auto& group : groups) {
        const std::wstring kept = root + group.front();
        for (std::size_t i = 1; i < group.size(); ++i) {
            const std::wstring copy = root + group[i];
            readWhole(copy, buffer);
            readWhole(kept, buffer);
            const double o0 = nowMs();
            if (operation == Operation::HardLink) {
                const std::wstring link = fs::path(copy).parent_path().wstring() + L"\\~floor-" +
                                          std::to_wstring(counter++) + L".tmp";
                CreateHardLinkW(link.c_str(), kept.c_str(), nullptr);
                MoveFileExW(link.c_str(), copy.c_str(), MOVEFILE_REPLACE_EXISTING);
            } else if (operation == Operation::Move) {
                moveBare(root, group[i], target);
            } else {
                batch.push_back(copy);
            }
            if (batch.size() == 64) {
                recycleBare(batch);
                batch.clear();
            }
            time.operationsMs += nowMs() - o0;
        }
    }
    const double o0 = nowMs();
    if (!batch.empty()) recycleBare(batch);
    time.operationsMs += nowMs() - o0;
    time.ms = nowMs() - t0;
    return time;
}

struct Timing {
    double ms = -1;
    double longestMs = 0;
    std::wstring report;
};

HWND reclaimDialog() { return FindWindowW(kReclaimClass, nullptr); }

double clickAt = 0;
int chosenMethod = 0;
std::wstring moveTarget;  // typed into the dialog for "Move to a folder"

// Inside the dialog's own loop: the method chosen, then Reclaim pressed as a user would.
void CALLBACK pressReclaim(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = reclaimDialog();
    if (!dialog) return;
    KillTimer(nullptr, timer);
    HWND combo = GetDlgItem(dialog, IDC_RECLAIM_METHOD);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(chosenMethod), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_RECLAIM_METHOD, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    SetWindowTextW(GetDlgItem(dialog, IDC_RECLAIM_FOLDER), moveTarget.c_str());
    clickAt = nowMs();
    SendMessageW(GetDlgItem(dialog, IDC_RECLAIM_OK), BM_CLICK, 0, 0);
}

Timing reclaimInWindow(HINSTANCE instance, const std::wstring& root, int method, std::size_t& groupCount) {
    Timing timing;
    if (!SetCurrentDirectoryW(root.c_str())) return timing;
    double boxAt = 0;
    std::wstring boxText;
    const DialogSeam saved = dialogSeam();
    dialogSeam().messageBox = [&](HWND, const std::wstring& text, const std::wstring&, UINT) {
        boxAt = nowMs();
        boxText = text;
        return IDOK;
    };
    HWND window = createMainWindow(instance);
    AppState* state = window ? appStateOf(window) : nullptr;
    MessageClock clock;
    if (state) {
        clock.pumpUntil([&] { return !state->catalog.scanInProgress; }, 60000);
        SendMessageW(state->controls.recursiveCheck, BM_SETCHECK, BST_CHECKED, 0);
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_RECURSIVE, BN_CLICKED),
                     reinterpret_cast<LPARAM>(state->controls.recursiveCheck));
        clock.pumpUntil([&] { return !state->catalog.scanInProgress; }, 120000);
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDM_DUP_EXACT, 0), 0);
        clock.pumpUntil([&] { return boxAt != 0; }, 600000);
        clock.drain();
        groupCount = state->dup.dupResult.groups.size();

        boxAt = 0;
        clickAt = 0;
        chosenMethod = method;
        SetTimer(nullptr, 0, 10, pressReclaim);
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDM_DUP_RECLAIM, 0), 0);  // returns when the dialog is done
        clock = MessageClock{};
        if (clickAt != 0 && clock.pumpUntil([&] { return boxAt != 0; }, 1800000)) {
            timing.ms = boxAt - clickAt;
            clock.drain();
            timing.longestMs = clock.longestMs;
            timing.report = boxText;
        }
        std::printf("reclaim (method %d): %zu groups, longest message %.2f ms (0x%04x to %ls)\n", method, groupCount,
                    clock.longestMs, clock.longestMessage, clock.longestWindowClass.c_str());
    }
    if (window) DestroyWindow(window);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    dialogSeam() = saved;
    return timing;
}

}  // namespace

int benchReclaim(HINSTANCE instance) {
    const std::string data = bench::envOr("ORVANE_BENCH_DUPDATA", "");
    const std::string list = bench::envOr("ORVANE_BENCH_DUPGROUPS", "");
    const std::string unixRoot = bench::envOr("ORVANE_BENCH_DUPDATA_UNIX", "");
    const std::string scratch = bench::envOr("ORVANE_BENCH_SCRATCH", "");
    if (data.empty() || list.empty() || unixRoot.empty() || scratch.empty()) {
        std::printf("reclaim cases skipped: the duplicate data set is not given\n");
        return 0;
    }
    const Groups groups = readGroups(list, unixRoot);
    const std::wstring dataRoot = widen(data);
    const std::wstring scratchRoot = widen(scratch);
    if (groups.empty()) {
        std::fprintf(stderr, "no duplicate groups read from %s\n", list.c_str());
        return 1;
    }
    std::size_t files = 0;
    for (const auto& g : groups) files += g.size() - 1;
    std::printf("reclaim: %zu groups, %zu files to reclaim\n", groups.size(), files);

    double longest = 0;
    int rc = 0;
    const struct {
        const char* name;
        int method;
        Operation operation;
    } cases[] = {{"reclaim-hardlink", 1, Operation::HardLink},
                 {"reclaim-recycle", 0, Operation::Recycle},
                 {"reclaim-move", 3, Operation::Move}};
    for (const auto& c : cases) {
        const std::wstring ours = scratchRoot + L"\\ours";
        const std::wstring floor = scratchRoot + L"\\floor";
        // Move to a folder: a folder beside the scanned one, on the same volume.
        moveTarget = scratchRoot + L"\\moved";
        const std::wstring floorTarget = scratchRoot + L"\\moved-floor";
        std::error_code ec;
        fs::remove_all(fs::path(moveTarget), ec);
        fs::remove_all(fs::path(floorTarget), ec);
        fs::create_directories(fs::path(moveTarget), ec);
        if (!copyGroups(groups, dataRoot, ours) || !copyGroups(groups, dataRoot, floor)) {
            std::fprintf(stderr, "cannot copy the data set to %s\n", scratch.c_str());
            return 1;
        }
        std::size_t found = 0;
        const Timing timing = reclaimInWindow(instance, ours + L"\\", c.method, found);
        SetCurrentDirectoryW(scratchRoot.c_str());
        const FloorTime floorTime = floorMs(groups, floor, c.operation, floorTarget);
        std::printf("%s floor: %.1f ms, of which the bare operations %.1f ms\n", c.name, floorTime.ms,
                    floorTime.operationsMs);
        if (timing.ms < 0) {
            std::fprintf(stderr, "%s did not finish\n", c.name);
            rc = 1;
            continue;
        }
        std::printf("%s: %ls\n", c.name, timing.report.substr(0, timing.report.find(L'\n')).c_str());
        bench::printBench(c.name, timing.ms, floorTime.ms, "ms");
        longest = std::max(longest, timing.longestMs);
    }
    std::error_code ec;
    fs::remove_all(fs::path(scratchRoot), ec);
    bench::printBench("ui-reclaim", std::max(longest, 0.01), 50.0, "ms");
    return rc;
}
