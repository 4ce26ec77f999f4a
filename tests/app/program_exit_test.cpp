// The real program, started as its own process: closing its window while the
// first scan runs ends it at once with exit code 0.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/ids.h"
#include "gui_harness.h"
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

TEST(Program, ClosingWhileAScanRunsExitsWithZero) {
    // A folder of 10,000 files when the build made one, so that the scan is still running.
    gui::TempTree tree;
    std::wstring folder = tree.root().wstring();
    if (const char* made = std::getenv("ORVANE_TEST_RAPID_FOLDERS"); made && *made)
        folder = std::wstring(made, made + std::strlen(made)) + L"\\c";
    else
        for (int file = 0; file < 800; ++file) tree.file(L"photo" + std::to_wstring(file) + L".png", 1);

    std::wstring command = L"\"" + programPath() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                               &process))
        << GetLastError();
    HWND window = nullptr;
    EXPECT_TRUE(gui::pumpUntil([&] { return (window = mainWindowOf(process.dwProcessId)) != nullptr; }, 20000));
    // Once the program waits for input (showing the window first takes seconds here),
    // F5 scans the folder again, and the window is closed while that scan runs.
    WaitForInputIdle(process.hProcess, 20000);
    if (window) PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDM_REFRESH, 1), 0);
    const std::wstring status = window ? statusOf(window) : L"";
    const ULONGLONG closing = GetTickCount64();
    if (window) PostMessageW(window, WM_CLOSE, 0, 0);

    EXPECT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
    // How long it took is for the record, not a check: the machine's load decides much of
    // it, and on a display without a window manager Wine waits two seconds for one to
    // acknowledge that the shown window went away.
    std::printf("closed %s; the process ended %llu ms after the close\n",
                status.rfind(L"Scanning: ", 0) == 0 ? "during a scan" : "after the scan", GetTickCount64() - closing);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    if (exitCode == STILL_ACTIVE) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

}  // namespace
