// Files another process holds locked against reading while an analysis runs:
// left out of every group and counted as skipped; the other copies still group.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "common/unique_handle_win.h"
#include "duplicates/duplicate_analysis.h"
#include "duplicates/temp_files.h"

namespace {

constexpr DWORD kWaitLimitMs = 60000;  // only so that a broken helper cannot hang the run

// Events, processes and threads: null on failure, closed with CloseHandle.
struct KernelHandleTraits {
    using Handle = HANDLE;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { CloseHandle(handle); }
};
using KernelHandle = UniqueHandle<KernelHandleTraits>;

std::wstring environmentValue(const wchar_t* name) {
    wchar_t value[2048];
    const DWORD n = GetEnvironmentVariableW(name, value, 2048);
    return n > 0 && n < 2048 ? std::wstring(value, n) : std::wstring();
}

// Whether a byte of the file can be read now.
bool readable(const std::wstring& path) {
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
    char byte = 0;
    DWORD got = 0;
    return file && ReadFile(file.get(), &byte, 1, &got, nullptr) && got == 1;
}

// The helper's side, run in a second process of this executable: opens the
// first file denying every other access, locks all bytes of the second, says
// so, and holds both until told to let go.
TEST(LockingProcess, HoldsFilesLocked) {
    const std::wstring denied = environmentValue(L"ORVANE_LOCK_DENY");
    const std::wstring ranged = environmentValue(L"ORVANE_LOCK_RANGE");
    const std::wstring events = environmentValue(L"ORVANE_LOCK_EVENTS");
    if (denied.empty() || ranged.empty() || events.empty()) GTEST_SKIP() << "runs only as the helper of a test";
    UniqueFileHandle deny(CreateFileW(denied.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    UniqueFileHandle range(CreateFileW(ranged.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(deny);
    ASSERT_TRUE(range);
    OVERLAPPED whole{};
    ASSERT_TRUE(LockFileEx(range.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                           &whole));
    KernelHandle ready(OpenEventW(EVENT_MODIFY_STATE, FALSE, (events + L"-ready").c_str()));
    KernelHandle release(OpenEventW(SYNCHRONIZE, FALSE, (events + L"-release").c_str()));
    ASSERT_TRUE(ready && release);
    SetEvent(ready.get());
    WaitForSingleObject(release.get(), kWaitLimitMs);
    UnlockFileEx(range.get(), 0, MAXDWORD, MAXDWORD, &whole);
}

TEST(LockedByAnotherProcess, LeftOutAndCounted) {
    TempFolder folder;
    const std::string a = randomBytes(200000, 41);
    std::vector<MediaEntry> entries;
    for (int i = 0; i < 4; ++i) entries.push_back(folder.write(L"a" + std::to_wstring(i) + L".jpg", a));

    const std::wstring events = L"orvane-lock-test-" + std::to_wstring(GetCurrentProcessId());
    KernelHandle ready(CreateEventW(nullptr, TRUE, FALSE, (events + L"-ready").c_str()));
    KernelHandle release(CreateEventW(nullptr, TRUE, FALSE, (events + L"-release").c_str()));
    ASSERT_TRUE(ready && release);
    SetEnvironmentVariableW(L"ORVANE_LOCK_DENY", entries[1].path.c_str());
    SetEnvironmentVariableW(L"ORVANE_LOCK_RANGE", entries[2].path.c_str());
    SetEnvironmentVariableW(L"ORVANE_LOCK_EVENTS", events.c_str());
    wchar_t self[MAX_PATH * 4];
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH * 4), 0u);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=LockingProcess.HoldsFilesLocked";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    const BOOL started =
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info);
    for (const wchar_t* name : {L"ORVANE_LOCK_DENY", L"ORVANE_LOCK_RANGE", L"ORVANE_LOCK_EVENTS"})
        SetEnvironmentVariableW(name, nullptr);
    ASSERT_TRUE(started);
    KernelHandle process(info.hProcess);
    KernelHandle thread(info.hThread);
    HANDLE waitFor[2] = {ready.get(), process.get()};
    ASSERT_EQ(WaitForMultipleObjects(2, waitFor, FALSE, kWaitLimitMs), WAIT_OBJECT_0) << "the helper did not lock";

    // Windows refuses to read bytes another process has locked; Wine does not
    // enforce such locks on reading, and there the file is read like any other.
    const bool rangeLockHolds = !readable(entries[2].path);
    const DuplicateResult r = analyzeDuplicates(entries, DuplicateMode::ExactHash, 0);
    SetEvent(release.get());
    WaitForSingleObject(process.get(), kWaitLimitMs);
    DWORD code = 1;
    GetExitCodeProcess(process.get(), &code);
    EXPECT_EQ(code, 0u);

    ASSERT_EQ(r.groups.size(), 1u);
    const std::vector<std::uint64_t> copies = rangeLockHolds ? std::vector<std::uint64_t>{0, 3}
                                                             : std::vector<std::uint64_t>{0, 2, 3};
    EXPECT_EQ(r.groups[0].members, copies);
    EXPECT_EQ(r.skippedFiles, rangeLockHolds ? 2u : 1u);
}

}  // namespace
