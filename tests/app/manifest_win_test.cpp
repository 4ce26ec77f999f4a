// The executable's manifest, checked from inside a process that carries it.
#include <windows.h>
#include <commctrl.h>

#include <cwctype>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string embeddedManifest() {
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    if (!resource) return {};
    HGLOBAL loaded = LoadResource(nullptr, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return {};
    return std::string(static_cast<const char*>(bytes), SizeofResource(nullptr, resource));
}

TEST(Manifest, SelectsCommonControlsSix) {
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_WIN95_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&init));
    // Version 6 is loaded from the side-by-side store, never from the system folder.
    // (Its version number is not checked: some implementations report 5.x for both.)
    HMODULE controls = GetModuleHandleW(L"comctl32.dll");
    ASSERT_NE(controls, nullptr);
    wchar_t path[MAX_PATH * 2] = {};
    ASSERT_GT(GetModuleFileNameW(controls, path, MAX_PATH * 2), 0u);
    std::wstring lower = path;
    for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
    EXPECT_NE(lower.find(L"\\winsxs\\"), std::wstring::npos) << path;
    EXPECT_NE(lower.find(L"microsoft.windows.common-controls"), std::wstring::npos) << path;

    // The cue banner is a version 6 feature.
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_OVERLAPPED, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(SendMessageW(edit, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(L"Search files by name...")));
    DestroyWindow(edit);
}

TEST(Manifest, MakesTheProcessPerMonitorDpiAware) {
    // Per monitor v2 on Windows 10 1703 and later; per monitor (v1) where v2 is unknown.
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()), DPI_AWARENESS_PER_MONITOR_AWARE);
}

TEST(Manifest, DeclaresLongPathsAndWindowsTen) {
    const std::string manifest = embeddedManifest();
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
                            "</longPathAware>"),
              std::string::npos);
    EXPECT_NE(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), std::string::npos);
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
}

}  // namespace
