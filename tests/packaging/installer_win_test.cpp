// The installer as a user runs it, silently: it installs Orvane for this user without
// administrator rights, Orvane starts from its Start menu shortcut and shows its window,
// and the uninstaller registered in the list of installed programs takes everything away.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "orvane_version.h"
#include "support/program_process_win.h"

namespace fs = std::filesystem;

namespace {

const wchar_t* const kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvane";
const wchar_t* const kUninstallList = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

std::wstring installerPath() { return testsupport::windowsPath(ORVANE_SETUP_PATH); }

std::wstring knownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) result = path;
    CoTaskMemFree(path);
    return result;
}

fs::path userPrograms() { return fs::path(knownFolder(FOLDERID_LocalAppData)) / L"Programs"; }
fs::path installFolder() { return userPrograms() / L"Orvane"; }
fs::path startMenuShortcut() { return fs::path(knownFolder(FOLDERID_Programs)) / L"Orvane.lnk"; }

bool present(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// Every file and folder below root, as paths relative to it.
std::set<std::wstring> listing(const fs::path& root) {
    std::set<std::wstring> names;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        names.insert(fs::relative(it->path(), root, ec).wstring());
    return names;
}

std::set<std::wstring> uninstallEntries() {
    std::set<std::wstring> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallList, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.insert(name);
    }
    RegCloseKey(key);
    return names;
}

// A string value of the installed program's entry; empty when there is none.
std::wstring entryValue(const wchar_t* name) {
    wchar_t buffer[1024] = {};
    DWORD size = sizeof(buffer);
    if (RegGetValueW(HKEY_CURRENT_USER, kUninstallKey, name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return {};
    return buffer;
}

bool entryExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// Runs a command line to its end; the exit code, or -1 when it could not start or did not
// end within the limit.
long long run(std::wstring commandLine, const std::wstring& folder = L"", DWORD limitMs = 120000) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process))
        return -1;
    long long code = -1;
    if (WaitForSingleObject(process.hProcess, limitMs) == WAIT_OBJECT_0) {
        DWORD exitCode = 0;
        GetExitCodeProcess(process.hProcess, &exitCode);
        code = exitCode;
    } else {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

// Waits, checking every 100 ms, until done holds or the limit passes.
bool waitFor(const std::function<bool()>& done, DWORD limitMs) {
    const ULONGLONG end = GetTickCount64() + limitMs;
    while (!done()) {
        if (GetTickCount64() >= end) return false;
        Sleep(100);
    }
    return true;
}

// The NSIS uninstaller hands its work to a copy of itself and returns at once: the
// uninstall is over when the folder and the list entry are gone.
bool uninstallAndWait(const std::wstring& quietCommand) {
    if (run(quietCommand) != 0) return false;
    return waitFor([] { return !present(installFolder()) && !entryExists(); }, 60000);
}

struct Shortcut {
    std::wstring target, arguments, folder;
};

Shortcut readShortcut(const fs::path& path) {
    Shortcut result;
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link)))) return result;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_PPV_ARGS(&file)))) {
        if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
            wchar_t text[MAX_PATH * 2] = {};
            if (SUCCEEDED(link->GetPath(text, MAX_PATH * 2, nullptr, SLGP_RAWPATH))) result.target = text;
            text[0] = 0;
            if (SUCCEEDED(link->GetArguments(text, MAX_PATH * 2))) result.arguments = text;
            text[0] = 0;
            if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH * 2))) result.folder = text;
        }
        file->Release();
    }
    link->Release();
    return result;
}

using testsupport::mainWindowOf;

// Starts what the shortcut names, in its working folder, as the shell does; waits for the
// main window, closes it the normal way and returns the exit code (-1: no window seen).
long long startAndClose(const Shortcut& shortcut, std::wstring* title) {
    std::wstring command = L"\"" + shortcut.target + L"\"";
    if (!shortcut.arguments.empty()) command += L" " + shortcut.arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        shortcut.folder.empty() ? nullptr : shortcut.folder.c_str(), &startup, &process))
        return -1;
    HWND window = nullptr;
    waitFor([&] { return (window = mainWindowOf(process.dwProcessId)) != nullptr; }, 30000);
    long long code = -1;
    if (window) {
        wchar_t text[64] = {};
        GetWindowTextW(window, text, 64);
        *title = text;
        PostMessageW(window, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0) {
            DWORD exitCode = 0;
            GetExitCodeProcess(process.hProcess, &exitCode);
            code = exitCode;
        }
    }
    if (code == -1) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

class Installer : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        // What an interrupted earlier run left behind goes first.
        if (entryExists()) uninstallAndWait(entryValue(L"QuietUninstallString"));
        ASSERT_FALSE(present(installFolder())) << "Orvane is installed already and would not uninstall";
    }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(Installer, InstallsForTheUserStartsAndUninstallsWithoutTrace) {
    const std::set<std::wstring> programsBefore = listing(userPrograms());
    const std::set<std::wstring> startMenuBefore = listing(knownFolder(FOLDERID_Programs));
    const std::set<std::wstring> entriesBefore = uninstallEntries();

    ASSERT_EQ(run(L"\"" + installerPath() + L"\" /S"), 0);

    // The program, its readme and licences, and the uninstaller, in the user's programs folder.
    const fs::path folder = installFolder();
    for (const wchar_t* name : {L"Orvane.exe", L"README.txt", L"LICENSE.txt", L"libjpeg-turbo-LICENSE.txt",
                                L"libjpeg-turbo-README-IJG.txt", L"libwebp-COPYING.txt", L"libwebp-PATENTS.txt",
                                L"Uninstall.exe"})
        EXPECT_TRUE(present(folder / name)) << fs::path(name).string();

    // Registered in the list of installed programs, for this user.
    const std::string version = ORVANE_VERSION;
    EXPECT_EQ(entryValue(L"DisplayName"), L"Orvane");
    EXPECT_EQ(entryValue(L"DisplayVersion"), std::wstring(version.begin(), version.end()));
    EXPECT_FALSE(entryValue(L"Publisher").empty());
    EXPECT_EQ(fs::path(entryValue(L"InstallLocation")), folder);
    EXPECT_EQ(entryValue(L"UninstallString"), L"\"" + (folder / L"Uninstall.exe").wstring() + L"\"");
    EXPECT_EQ(entryValue(L"DisplayIcon"), (folder / L"Orvane.exe").wstring() + L",0");
    const std::wstring quiet = entryValue(L"QuietUninstallString");
    EXPECT_EQ(quiet, L"\"" + (folder / L"Uninstall.exe").wstring() + L"\" /S");

    // The Start menu shortcut starts the installed program in the user's own folder.
    ASSERT_TRUE(present(startMenuShortcut()));
    const Shortcut shortcut = readShortcut(startMenuShortcut());
    EXPECT_EQ(fs::path(shortcut.target), folder / L"Orvane.exe");
    EXPECT_EQ(fs::path(shortcut.folder), fs::path(knownFolder(FOLDERID_Profile)));
    std::wstring title;
    EXPECT_EQ(startAndClose(shortcut, &title), 0) << "the installed Orvane showed its window and closed";
    EXPECT_EQ(title, L"Orvane");

    // The registered uninstaller, silently: nothing of Orvane is left.
    ASSERT_FALSE(quiet.empty());
    EXPECT_TRUE(uninstallAndWait(quiet));
    EXPECT_FALSE(present(folder));
    EXPECT_FALSE(present(startMenuShortcut()));
    EXPECT_FALSE(entryExists());
    EXPECT_EQ(listing(userPrograms()), programsBefore);
    EXPECT_EQ(listing(knownFolder(FOLDERID_Programs)), startMenuBefore);
    EXPECT_EQ(uninstallEntries(), entriesBefore);
}

}  // namespace
