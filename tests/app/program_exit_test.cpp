// The real program, started as its own process: closing its window while the
// first scan runs ends it at once with exit code 0.
#include <gtest/gtest.h>

#include <string>

#include "gui_harness.h"
#include "support/program_process_win.h"

namespace {

using testsupport::mainWindowOf;

std::wstring programPath() { return testsupport::windowsPath(ORVANE_EXE_PATH); }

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
