// The real program, started as its own process: closing its window while work is under
// way (a scan, a duplicate analysis, a thumbnail backlog, the date range dialog) ends it
// with exit code 0.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cstring>
#include <functional>
#include <string>

#include "app/ids.h"
#include "gui_harness.h"
#include "support/photo_files_win.h"
#include "support/program_process_win.h"

namespace {

using testsupport::mainWindowOf;

std::wstring programPath() { return testsupport::windowsPath(ORVANE_EXE_PATH); }

std::wstring statusOf(HWND window) {
    HWND bar = FindWindowExW(window, nullptr, STATUSCLASSNAMEW, nullptr);
    wchar_t text[512] = {};
    if (bar) SendMessageTimeoutW(bar, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, nullptr);
    return text;
}

bool startsWith(const std::wstring& text, const std::wstring& start) { return text.rfind(start, 0) == 0; }

// A visible window the main window owns (a dialog it opened), or null.
HWND ownedWindowOf(HWND main) {
    struct Search {
        HWND main;
        HWND found;
    } search{main, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (GetWindow(window, GW_OWNER) != s->main || !IsWindowVisible(window)) return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Files of the same size and content whose exact comparison takes seconds: sparse, so
// no disk is filled, yet every byte is read.
void makeLargeEqualFiles(const std::filesystem::path& folder) {
    for (const wchar_t* name : {L"one.mp4", L"two.mp4", L"three.mp4"}) {
        const std::filesystem::path path = folder / name;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER end;
        end.QuadPart = 1LL << 30;
        EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file));
        CloseHandle(file);
    }
}

// Hundreds of copies of one picture large enough that decoding and scaling it takes a
// while, so that thumbnails are still being made when the window closes. Its rows are
// each of one colour, so the files stay small.
void makeManyPictures(const std::filesystem::path& folder) {
    const photos::Pixels pixels =
        photos::makePixels(1600, 1200, [](int, int y) { return static_cast<std::uint32_t>(y * 255 / 1200) << 8; });
    const std::filesystem::path first = folder / L"photo0.png";
    ASSERT_TRUE(photos::writeBytes(first, photos::encodePng(pixels)));
    for (int file = 1; file < 600; ++file)
        ASSERT_TRUE(CopyFileW(first.c_str(), (folder / (L"photo" + std::to_wstring(file) + L".png")).c_str(), FALSE));
}

// Thumbnails the status bar counts as asked for and not yet made (" | Thumbnails: done/asked").
int thumbnailsOutstanding(const std::wstring& status) {
    const std::wstring label = L" | Thumbnails: ";
    const std::size_t at = status.find(label);
    if (at == std::wstring::npos) return 0;
    int done = 0, asked = 0;
    if (std::swscanf(status.c_str() + at + label.size(), L"%d/%d", &done, &asked) != 2) return 0;
    return asked - done;
}

struct CloseCase {
    const char* during;
    // Fills the folder the program starts in; returns it.
    std::function<std::wstring(gui::TempTree&)> folder;
    // Starts the work in the running program; the close follows once busy() holds.
    std::function<void(HWND)> start;
    std::function<bool(HWND)> busy;
};

const CloseCase kCloseCases[] = {
    {"a scan",
     [](gui::TempTree& tree) {
         // A folder of 10,000 files when the build made one, so that the scan is still running.
         if (const char* made = std::getenv("ORVANE_TEST_RAPID_FOLDERS"); made && *made)
             return std::wstring(made, made + std::strlen(made)) + L"\\c";
         for (int file = 0; file < 800; ++file) tree.file(L"photo" + std::to_wstring(file) + L".png", 1);
         return tree.root().wstring();
     },
     [](HWND window) { PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDM_REFRESH, 1), 0); },
     [](HWND window) { return startsWith(statusOf(window), L"Scanning: "); }},
    {"a duplicate analysis",
     [](gui::TempTree& tree) {
         makeLargeEqualFiles(tree.root());
         return tree.root().wstring();
     },
     [](HWND window) { PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDM_DUP_EXACT, 0), 0); },
     [](HWND window) { return startsWith(statusOf(window), L"Analyzing duplicates"); }},
    {"a thumbnail backlog of hundreds",
     [](gui::TempTree& tree) {
         makeManyPictures(tree.root());
         return tree.root().wstring();
     },
     [](HWND window) {
         HWND mode = GetDlgItem(window, IDC_VIEW_MODE);
         SendMessageW(mode, CB_SETCURSEL, 1, 0);  // "Icons"
         SendMessageTimeoutW(window, WM_COMMAND, MAKEWPARAM(IDC_VIEW_MODE, CBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(mode), SMTO_ABORTIFHUNG, 5000, nullptr);
         // Once the first screen's thumbnails are asked for, the user pages down to the end:
         // every page asks for its own, so hundreds wait for the worker.
         gui::pumpUntil(
             [&] {
                 const std::wstring status = statusOf(window);
                 return thumbnailsOutstanding(status) > 0 && !startsWith(status, L"Rendering: ");
             },
             20000);
         HWND list = GetDlgItem(window, IDC_LIST);
         for (int page = 0; page < 30; ++page)
             SendMessageTimeoutW(list, WM_VSCROLL, SB_PAGEDOWN, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
     },
     [](HWND window) { return thumbnailsOutstanding(statusOf(window)) >= 200; }},
    {"the date range dialog",
     [](gui::TempTree& tree) {
         tree.file(L"photo.png", 1);
         return tree.root().wstring();
     },
     [](HWND window) {
         HWND dates = GetDlgItem(window, IDC_DATE_FILTER);
         SendMessageW(dates, CB_SETCURSEL, 4, 0);  // "Custom range..."
         PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_DATE_FILTER, CBN_SELCHANGE), reinterpret_cast<LPARAM>(dates));
     },
     [](HWND window) { return ownedWindowOf(window) != nullptr; }},
};

TEST(Program, ClosingWhileWorkIsUnderWayExitsWithZero) {
    for (const CloseCase& c : kCloseCases) {
        SCOPED_TRACE(c.during);
        gui::TempTree tree;
        const std::wstring folder = c.folder(tree);
        std::wstring command = L"\"" + programPath() + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                                   &startup, &process))
            << GetLastError();
        HWND window = nullptr;
        EXPECT_TRUE(gui::pumpUntil([&] { return (window = mainWindowOf(process.dwProcessId)) != nullptr; }, 20000));
        // Once the program waits for input (showing the window first takes seconds here)
        // and the first scan is over, the work starts, and the window is closed while it runs.
        WaitForInputIdle(process.hProcess, 20000);
        bool busy = false;
        if (window) {
            gui::pumpUntil([&] { return !startsWith(statusOf(window), L"Scanning: "); }, 20000);
            c.start(window);
            busy = gui::pumpUntil([&] { return c.busy(window); }, 20000);
        }
        const ULONGLONG closing = GetTickCount64();
        if (window) PostMessageW(window, WM_CLOSE, 0, 0);

        EXPECT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
        // How long it took is for the record, not a check: the machine's load decides much
        // of it, and on a display without a window manager Wine waits two seconds for one
        // to acknowledge that the shown window went away.
        std::printf("closed %s %s; the process ended %llu ms after the close\n", busy ? "during" : "after", c.during,
                    GetTickCount64() - closing);
        DWORD exitCode = 1;
        GetExitCodeProcess(process.hProcess, &exitCode);
        EXPECT_EQ(exitCode, 0u);
        if (exitCode == STILL_ACTIVE) TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

}  // namespace
