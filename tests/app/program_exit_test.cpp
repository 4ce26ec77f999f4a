// The real program, started as its own process: closing its window while the
// first scan runs ends it at once with exit code 0.
#include <gtest/gtest.h>

#include <string>

#include "gui_harness.h"

namespace {

// The build passes the executable's path; under Wine a Unix path is reached through drive Z:.
std::wstring programPath() {
    std::wstring path = ORVANE_EXE_PATH;
    if (!path.empty() && path[0] == L'/') path = L"Z:" + path;
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return path;
}

struct FoundWindow {
    DWORD processId;
    HWND window;
};

HWND mainWindowOf(DWORD processId) {
    FoundWindow found{processId, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* f = reinterpret_cast<FoundWindow*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t className[64] = {};
            GetClassNameW(window, className, 64);
            if (owner == f->processId && std::wstring(className) == L"Orvane_MainWindowClass") {
                f->window = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.window;
}

TEST(Program, ClosingWhileTheFirstScanRunsExitsWithZero) {
    gui::TempTree tree;
    for (int file = 0; file < 800; ++file) tree.file(L"photo" + std::to_wstring(file) + L".png", 1);

    std::wstring command = L"\"" + programPath() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               tree.root().wstring().c_str(), &startup, &process))
        << GetLastError();
    HWND window = nullptr;
    EXPECT_TRUE(gui::pumpUntil([&] { return (window = mainWindowOf(process.dwProcessId)) != nullptr; }, 20000));
    if (window) PostMessageW(window, WM_CLOSE, 0, 0);

    EXPECT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    if (exitCode == STILL_ACTIVE) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

}  // namespace
