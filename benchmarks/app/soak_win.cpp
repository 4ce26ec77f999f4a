// The soak run: starts the real program in a folder and drives it from outside, as a
// user would, with random actions for a number of minutes: folders in the tree, the
// "Recursive" box, the type, date and preset boxes, sorting by the column headers,
// searches, the view mode, duplicate analyses, groups, keep policies and marks, keys in
// the list and the context menu's commands other than Delete. Dialogs that come up are
// answered. A minute of the same comes first as a warm-up. Afterwards it brings the
// window back to where it started and checks that the window still answers, that memory
// and handle counts did not grow, and that the program ends with exit code 0 when closed.
//   orvane_soak PROGRAM FOLDER MINUTES [SEED]
// Prints its figures (to the file ORVANE_SOAK_REPORT names, if set) and ends with 0 when
// every check holds.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/ids.h"

namespace {

using Clock = std::chrono::steady_clock;

std::wstring widen(const char* text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(length, 1)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize(wide.size() - 1);
    return wide;
}

// What the process holds, as far as the system reports it.
struct Figures {
    std::uint64_t workingSet = 0;
    std::uint64_t committed = 0;
    long kernelHandles = -1;  // -1: not reported here
    long threads = -1;
    long windows = 0;
    long gdiObjects = 0;   // reported as 0 by Wine
    long userObjects = 0;  // reported as 0 by Wine
};

// Kernel handles of a process from the system's handle table (Wine keeps one too).
long kernelHandlesOf(DWORD processId) {
    struct Entry {
        ULONG ownerPid;
        BYTE objectType;
        BYTE flags;
        USHORT handle;
        PVOID object;
        ACCESS_MASK access;
    };
    using Query = LONG(WINAPI*)(int, void*, ULONG, ULONG*);
    static const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) return -1;
    std::vector<unsigned char> buffer(1 << 20);
    for (int attempt = 0; attempt < 6; ++attempt) {
        ULONG needed = 0;
        const LONG status = query(16 /* SystemHandleInformation */, buffer.data(), static_cast<ULONG>(buffer.size()),
                                  &needed);
        if (status == static_cast<LONG>(0xC0000004)) {  // too small
            buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed + 4096));
            continue;
        }
        if (status < 0) return -1;
        const ULONG count = *reinterpret_cast<ULONG*>(buffer.data());
        const auto* entries = reinterpret_cast<const Entry*>(buffer.data() + sizeof(ULONG_PTR));
        long mine = 0;
        for (ULONG i = 0; i < count; ++i) mine += entries[i].ownerPid == processId;
        return mine;
    }
    return -1;
}

long threadsOf(DWORD processId) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    long count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == processId;
    CloseHandle(snapshot);
    return count;
}

struct WindowSearch {
    DWORD processId;
    std::vector<HWND> found;
};

// Top-level windows of the process.
std::vector<HWND> topWindowsOf(DWORD processId) {
    WindowSearch search{processId, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<WindowSearch*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->processId) s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

long windowsOf(DWORD processId) {
    long count = 0;
    for (HWND top : topWindowsOf(processId)) {
        ++count;
        EnumChildWindows(
            top, [](HWND, LPARAM n) { return ++*reinterpret_cast<long*>(n), TRUE; }, reinterpret_cast<LPARAM>(&count));
    }
    return count;
}

Figures figuresOf(HANDLE process, DWORD processId) {
    Figures f;
    PROCESS_MEMORY_COUNTERS counters{};
    if (GetProcessMemoryInfo(process, &counters, sizeof counters)) {
        f.workingSet = counters.WorkingSetSize;
        f.committed = counters.PagefileUsage;
    }
    f.kernelHandles = kernelHandlesOf(processId);
    f.threads = threadsOf(processId);
    f.windows = windowsOf(processId);
    f.gdiObjects = static_cast<long>(GetGuiResources(process, GR_GDIOBJECTS));
    f.userObjects = static_cast<long>(GetGuiResources(process, GR_USEROBJECTS));
    return f;
}

void printFigures(const char* when, const Figures& f) {
    std::printf("%s: working set %.1f MB, committed %.1f MB, kernel handles %ld, threads %ld, windows %ld, "
                "GDI objects %ld, user objects %ld\n",
                when, static_cast<double>(f.workingSet) / 1048576.0, static_cast<double>(f.committed) / 1048576.0,
                f.kernelHandles, f.threads, f.windows, f.gdiObjects, f.userObjects);
}

class Soak {
public:
    using Action = std::pair<const char*, std::function<void()>>;

    Soak(HANDLE process, DWORD processId, HWND main, unsigned seed)
        : process_(process), processId_(processId), main_(main), random_(seed) {
        tree_ = GetDlgItem(main, IDC_TREE);
        list_ = GetDlgItem(main, IDC_LIST);
        search_ = GetDlgItem(main, IDC_SEARCH);
        typeBox_ = GetDlgItem(main, IDC_TYPE_FILTER);
        dateBox_ = GetDlgItem(main, IDC_DATE_FILTER);
        presetBox_ = GetDlgItem(main, IDC_PRESET);
        viewBox_ = GetDlgItem(main, IDC_VIEW_MODE);
        recursive_ = GetDlgItem(main, IDC_RECURSIVE);
        groups_ = GetDlgItem(main, IDC_DUP_GROUPS);
        policyBox_ = GetDlgItem(main, IDC_KEEP_POLICY);
        status_ = FindWindowExW(main, nullptr, STATUSCLASSNAMEW, nullptr);
    }

    bool controlsFound() const { return tree_ && list_ && search_ && typeBox_ && status_; }

    std::wstring status() const {
        wchar_t text[1024] = {};
        SendMessageTimeoutW(status_, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 10000,
                            nullptr);
        return text;
    }

    // Whether the window handles a message within the time.
    bool answers(UINT timeoutMs = 10000) const {
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &result) != 0;
    }

    // Waits until no scan runs and the program waits for input.
    bool settle(DWORD limitMs = 600000) {
        const ULONGLONG end = GetTickCount64() + limitMs;
        while (GetTickCount64() < end) {
            answerDialogs();
            if (status().rfind(L"Scanning: ", 0) != 0 && WaitForInputIdle(process_, 1000) == 0) {
                Sleep(500);  // results of workers still on their way
                if (status().rfind(L"Scanning: ", 0) != 0) return true;
            }
            Sleep(100);
        }
        return false;
    }

    // The window as it started: the root folder, flat, no filters, no analysis.
    void goHome() {
        answerDialogs();
        if (SendMessageW(recursive_, BM_GETCHECK, 0, 0) == BST_CHECKED) SendMessageW(recursive_, BM_CLICK, 0, 0);
        choose(typeBox_, 0);
        choose(presetBox_, 0);
        choose(dateBox_, 0);
        choose(viewBox_, 0);
        SendMessageW(search_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
        command(IDM_DUP_CLEAR);
        answerDialogs();
        HTREEITEM root = treeItem(nullptr, TVGN_ROOT);
        SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, 0);  // then the root again: one fresh scan of it
        SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
    }

    // Every action once, in order, then random ones until the time is up.
    void run(Clock::time_point until) {
        const std::vector<Action> list = actions();
        for (std::size_t i = 0; i < list.size() && Clock::now() < until; ++i) step(list[i]);
        while (Clock::now() < until && !hung_) step(list[static_cast<std::size_t>(pick(static_cast<int>(list.size())))]);
    }

    void resetCounts() {
        count_ = 0;
        dialogsAnswered_ = 0;
        done_.clear();
    }

    // What a user does, each entry as likely as the others (some twice).
    std::vector<Action> actions() {
        return {
            {"select a folder", [&] { selectFolder(); }},
            {"select a folder", [&] { selectFolder(); }},
            {"toggle Recursive", [&] { SendMessageW(recursive_, BM_CLICK, 0, 0); }},
            {"type filter", [&] { choose(typeBox_, pick(5)); }},
            {"date filter", [&] { choose(dateBox_, pick(5)); }},  // item 4 opens the range dialog
            {"preset", [&] { choose(presetBox_, pick(static_cast<int>(itemsOf(presetBox_)))); }},
            {"sort by a column", [&] { clickHeader(pick(5)); }},
            {"sort by a column", [&] { clickHeader(pick(5)); }},
            {"search", [&] { typeSearch(); }},
            {"search", [&] { typeSearch(); }},
            {"view mode", [&] { choose(viewBox_, pick(2)); }},
            {"duplicate analysis", [&] { command(IDM_DUP_QUICK + pick(4)); }},
            {"clear duplicates", [&] { command(IDM_DUP_CLEAR); }},
            {"top 200", [&] { command(IDM_TOP200); }},
            {"group selection", [&] { key(groups_, pickKey()); }},
            {"group selection", [&] { key(groups_, pickKey()); }},
            {"keep policy", [&] {
                 choose(policyBox_, pick(std::max(1, static_cast<int>(itemsOf(policyBox_)))));
                 clickButton(IDC_APPLY_POLICY);
             }},
            {"mark", [&] { clickButton(IDC_MARK_KEEP + pick(3)); }},
            {"list keys", [&] { key(list_, pickKey()); }},
            {"list keys", [&] { key(list_, pickKey()); }},
            {"copy path", [&] { command(IDM_COPY_PATH); }},
            {"open", [&] { command(IDM_OPEN); }},
            {"show in folder", [&] { command(IDM_SHOW_IN_FOLDER); }},
            {"refresh", [&] { command(pick(2) ? IDM_REFRESH : IDM_REFRESH_CONTEXT); }},
            {"resize", [&] { resize(); }},
        };
    }

    void step(const Action& action) {
        action.second();
        ++done_[action.first];
        Sleep(static_cast<DWORD>(20 + pick(280)));
        if (++count_ % 10 == 0) {
            answerDialogs();
            closeForeignWindows();
            if (!answers()) {
                std::printf("the window did not answer within 10 s after %ld actions\n", count_);
                hung_ = true;
            }
        }
    }

    void printActions(const char* phase) const {
        std::printf("%s actions: %ld in all;", phase, count_);
        for (const auto& [name, n] : done_) std::printf(" %s %ld,", name.c_str(), n);
        std::printf(" dialogs answered %ld\n", dialogsAnswered_);
    }
    bool hung() const { return hung_; }

    // Message boxes and the date range dialog of the program: answered as a user would
    // (OK, or closing the dialog).
    void answerDialogs() {
        for (HWND window : topWindowsOf(processId_)) {
            if (window == main_ || !IsWindowVisible(window)) continue;
            wchar_t className[64] = {};
            GetClassNameW(window, className, 64);
            const std::wstring name = className;
            if (name == L"#32770") {
                PostMessageW(window, WM_COMMAND, IDOK, 0);
                PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
                ++dialogsAnswered_;
            } else if (name == L"Orvane_DateRangeClass") {
                PostMessageW(window, WM_CLOSE, 0, 0);
                ++dialogsAnswered_;
            }
        }
    }

private:
    int pick(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(random_); }
    WPARAM pickKey() {
        static const WPARAM keys[] = {VK_DOWN, VK_DOWN, VK_DOWN, VK_UP, VK_NEXT, VK_PRIOR, VK_HOME, VK_END};
        return keys[pick(static_cast<int>(std::size(keys)))];
    }

    LRESULT itemsOf(HWND combo) const { return combo ? SendMessageW(combo, CB_GETCOUNT, 0, 0) : 0; }

    // A combo box choice as the user makes it: the selection, then its notification.
    void choose(HWND combo, int item) {
        if (!combo) return;
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
        PostMessageW(main_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    }

    void command(int id) { PostMessageW(main_, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    void clickButton(int id) {
        if (HWND button = GetDlgItem(main_, id)) PostMessageW(button, BM_CLICK, 0, 0);
    }

    void key(HWND window, WPARAM virtualKey) {
        if (!window) return;
        PostMessageW(window, WM_KEYDOWN, virtualKey, 1);
        PostMessageW(window, WM_KEYUP, virtualKey, 0xC0000001);
    }

    HTREEITEM treeItem(HTREEITEM item, WPARAM relation) {
        return reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
    }

    // Down the tree from the root, expanding on the way, to a random depth and sibling.
    void selectFolder() {
        HTREEITEM item = treeItem(nullptr, TVGN_ROOT);
        const int depth = pick(4);
        for (int level = 0; level < depth && item; ++level) {
            SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
            std::vector<HTREEITEM> children;
            for (HTREEITEM child = treeItem(item, TVGN_CHILD); child; child = treeItem(child, TVGN_NEXT))
                children.push_back(child);
            if (children.empty()) break;
            item = children[static_cast<std::size_t>(pick(static_cast<int>(children.size())))];
        }
        if (item) PostMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    }

    // A click on a column header, at the middle of the column.
    void clickHeader(int column) {
        HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
        if (!header || !IsWindowVisible(header)) return;
        int x = 0;
        for (int i = 0; i < column; ++i) x += static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, i, 0));
        x += static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, column, 0)) / 2;
        RECT r{};
        GetClientRect(header, &r);
        const LPARAM at = MAKELPARAM(x, (r.bottom - r.top) / 2);
        PostMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(header, WM_LBUTTONUP, 0, at);
    }

    void typeSearch() {
        static const wchar_t* const texts[] = {L"", L"img", L"IMG_0", L"1", L"clip", L"screen", L"\u00e9", L"zzz", L" ",
                                               L"photos 2010", L".jpg"};
        const wchar_t* text = texts[pick(static_cast<int>(std::size(texts)))];
        SendMessageW(search_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }

    void resize() {
        const int width = 900 + pick(700);
        const int height = 600 + pick(400);
        SetWindowPos(main_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Windows that the program's shell commands opened in other programs (a file viewer,
    // a folder window): closed again, so that they do not pile up.
    void closeForeignWindows() {
        EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto* self = reinterpret_cast<Soak*>(data);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner != self->processId_ && owner != GetCurrentProcessId() && IsWindowVisible(window)) {
                    wchar_t className[64] = {};
                    GetClassNameW(window, className, 64);
                    const std::wstring name = className;
                    if (name != L"Shell_TrayWnd" && name != L"Progman" && name != L"#32769")
                        PostMessageW(window, WM_CLOSE, 0, 0);
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(this));
    }

    HANDLE process_;
    DWORD processId_;
    HWND main_;
    std::mt19937 random_;
    HWND tree_ = nullptr, list_ = nullptr, search_ = nullptr, typeBox_ = nullptr, dateBox_ = nullptr,
         presetBox_ = nullptr, viewBox_ = nullptr, recursive_ = nullptr, groups_ = nullptr, policyBox_ = nullptr,
         status_ = nullptr;
    long count_ = 0;
    long dialogsAnswered_ = 0;
    bool hung_ = false;
    std::map<std::string, long> done_;
};

HWND mainWindowOf(DWORD processId) {
    for (HWND window : topWindowsOf(processId)) {
        wchar_t className[64] = {};
        GetClassNameW(window, className, 64);
        if (std::wstring(className) == L"Orvane_MainWindowClass") return window;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: orvane_soak PROGRAM FOLDER MINUTES [SEED]\n");
        return 2;
    }
    const std::wstring program = widen(argv[1]);
    const std::wstring folder = widen(argv[2]);
    const double minutes = std::atof(argv[3]);
    const unsigned seed = argc > 4 ? static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)) : 20240601u;
    // The report goes to a file when asked: started on a desktop of its own, the driver
    // has no console to print to.
    if (const char* report = std::getenv("ORVANE_SOAK_REPORT"); report && *report) {
        if (!std::freopen(report, "w", stdout)) return 2;
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    }
    std::printf("soak: %s in %s for %.1f minutes, seed %u\n", argv[1], argv[2], minutes, seed);

    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &process)) {
        std::printf("FAIL: the program did not start (error %lu)\n", GetLastError());
        return 1;
    }
    HWND main = nullptr;
    for (int i = 0; i < 600 && !(main = mainWindowOf(process.dwProcessId)); ++i) Sleep(100);
    if (!main) {
        std::printf("FAIL: no main window\n");
        TerminateProcess(process.hProcess, 1);
        return 1;
    }
    WaitForInputIdle(process.hProcess, 60000);
    Soak soak(process.hProcess, process.dwProcessId, main, seed);
    if (!soak.controlsFound()) {
        std::printf("FAIL: the main window's controls were not found\n");
        TerminateProcess(process.hProcess, 1);
        return 1;
    }

    bool ok = true;
    auto check = [&](bool holds, const char* what) {
        std::printf("%s: %s\n", holds ? "ok" : "FAIL", what);
        ok = ok && holds;
    };

    // A warm-up first: every action once and a minute of random ones, so that what the
    // program (and the system under it) sets up on first use is not counted as growth.
    // Then home, so that the first figures are taken in the same state as the last ones.
    soak.settle();
    soak.run(Clock::now() + std::chrono::seconds(60));
    soak.printActions("warm-up");
    soak.resetCounts();
    soak.goHome();
    soak.settle();
    Sleep(2000);
    const Figures before = figuresOf(process.hProcess, process.dwProcessId);
    printFigures("before", before);

    // The soak itself, back home every two minutes for a look at the figures: a leak shows
    // as a rise from look to look, a cost set up once as one step.
    const auto start = Clock::now();
    const auto end = start + std::chrono::milliseconds(static_cast<long long>(minutes * 60000.0));
    for (int look = 1; Clock::now() < end && !soak.hung(); ++look) {
        soak.run(std::min(end, Clock::now() + std::chrono::minutes(2)));
        if (Clock::now() >= end || soak.hung()) break;
        soak.goHome();
        soak.settle();
        printFigures(("after " + std::to_string(look * 2) + " minutes").c_str(),
                     figuresOf(process.hProcess, process.dwProcessId));
    }
    const double ranMinutes = std::chrono::duration<double>(Clock::now() - start).count() / 60.0;
    soak.printActions("soak");
    std::printf("ran %.1f minutes\n", ranMinutes);
    check(!soak.hung(), "the window answered throughout");

    soak.goHome();
    check(soak.settle(), "the window settled back at the root folder");
    check(soak.answers(), "the window still answers");
    Sleep(2000);  // workers of the last actions end
    soak.answerDialogs();
    const Figures after = figuresOf(process.hProcess, process.dwProcessId);
    printFigures("after", after);
    check(after.workingSet <= before.workingSet + before.workingSet / 10, "working set within 10 % of before");
    check(after.committed <= before.committed + before.committed / 10, "committed memory within 10 % of before");
    check(after.kernelHandles <= before.kernelHandles + 2, "kernel handles did not grow");
    check(after.threads <= before.threads, "threads did not grow");
    check(after.windows == before.windows, "the same windows as before");
    check(after.gdiObjects <= before.gdiObjects && after.userObjects <= before.userObjects,
          "GDI and user objects did not grow (where the system reports them)");

    const ULONGLONG closing = GetTickCount64();
    PostMessageW(main, WM_CLOSE, 0, 0);
    const bool ended = WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0;
    const ULONGLONG closeMs = GetTickCount64() - closing;
    DWORD exitCode = STILL_ACTIVE;
    GetExitCodeProcess(process.hProcess, &exitCode);
    std::printf("closed: the process ended %s %llu ms after the close, exit code %ld\n", ended ? "" : "NOT within",
                closeMs, static_cast<long>(exitCode));
    check(ended && exitCode == 0, "the program ended with exit code 0");
    if (!ended) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::printf("soak %s\n", ok ? "passed" : "FAILED");
    return ok ? 0 : 1;
}
