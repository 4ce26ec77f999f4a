// What the shell and the system read from Orvane.exe itself: its icon at every size,
// its version block, and the manifest's DPI awareness and version.
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvane_version.h"
#include "support/program_process_win.h"

namespace {

std::wstring programPath() { return testsupport::windowsPath(ORVANE_EXE_PATH); }

// Lets unique_ptr unload the module when a test ends, also when an ASSERT returns early. It is not
// called for a null handle, so a failed load needs no extra check.
struct ModuleDeleter {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using LoadedModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleDeleter>;

// Maps the program as data, so its resources can be read without running any of its code. The
// result is null when loading fails, and GetLastError then has the reason.
LoadedModule loadResourcesOf(const std::wstring& path) {
    return LoadedModule(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

// The pointer leads into the mapped module: it must not be freed and is valid only while the
// module stays loaded. When the resource is not found the result is null and size is left
// untouched.
const BYTE* resourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type, DWORD* size) {
    HRSRC found = FindResourceW(module, name, type);
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(module, found);
    *size = SizeofResource(module, found);
    return loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
}

#pragma pack(push, 2)
// One directory entry as stored in the icon group, 14 bytes long. Without the packing of 2 the
// compiler would pad it to 16, and both the size check and the step from entry to entry would be
// off.
struct GroupIconEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST(Executable, CarriesItsIconAtEverySize) {
    LoadedModule exe = loadResourcesOf(programPath());
    ASSERT_TRUE(exe) << GetLastError();
    DWORD size = 0;
    const BYTE* group = resourceBytes(exe.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14), &size);  // RT_GROUP_ICON
    ASSERT_NE(group, nullptr) << "icon group 1";
    ASSERT_GE(size, 6u);
    // The header is three WORDs, with the count in the third. Six icons therefore make 6 + 6 * 14
    // = 90 bytes.
    const WORD count = reinterpret_cast<const WORD*>(group)[2];
    ASSERT_EQ(size, 6u + count * sizeof(GroupIconEntry));
    std::vector<int> sizes;
    for (WORD i = 0; i < count; ++i) {
        GroupIconEntry entry;
        std::memcpy(&entry, group + 6 + i * sizeof(GroupIconEntry), sizeof(entry));
        // A byte cannot hold 256, so the format stores that width as 0.
        sizes.push_back(entry.width ? entry.width : 256);
        EXPECT_EQ(entry.bitCount, 32) << "full colour with alpha";
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 256}));

    // Each size is found as itself and decodes to an icon of that size.
    for (int want : sizes) {
        // The lookup returns the id of a single image, which is the name of the RT_ICON resource
        // fetched next.
        const int id = LookupIconIdFromDirectoryEx(const_cast<BYTE*>(group), TRUE, want, want, LR_DEFAULTCOLOR);
        ASSERT_NE(id, 0) << want;
        DWORD imageSize = 0;
        const BYTE* image = resourceBytes(exe.get(), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3), &imageSize);  // RT_ICON
        ASSERT_NE(image, nullptr) << want;
        HICON icon = CreateIconFromResourceEx(const_cast<BYTE*>(image), imageSize, TRUE, 0x00030000, want, want,
                                              LR_DEFAULTCOLOR);
        ASSERT_NE(icon, nullptr) << want;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP colour{};
        GetObjectW(info.hbmColor, sizeof(colour), &colour);
        EXPECT_EQ(colour.bmWidth, want);
        EXPECT_EQ(colour.bmHeight, want);
        // GetIconInfo hands out bitmaps of its own, which the caller must delete besides
        // destroying the icon.
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

// The key in the path names the string table by language and code page, US English and Unicode. A
// missing string gives an empty result, so the comparison fails instead of reading through null.
std::wstring versionString(const std::vector<BYTE>& block, const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || !value) return {};
    return static_cast<const wchar_t*>(value);
}

TEST(Executable, VersionBlockCarriesTheBuildsVersion) {
    const std::wstring path = programPath();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u) << GetLastError();
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

    // This will point into the block, so the vector has to outlive it.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_NE(fixed, nullptr);
    // MAKELONG takes the low word first, hence minor before major: 1.2 would give 0x00010002.
    const DWORD high = MAKELONG(ORVANE_VERSION_MINOR, ORVANE_VERSION_MAJOR);
    const DWORD low = MAKELONG(ORVANE_VERSION_TWEAK, ORVANE_VERSION_PATCH);
    EXPECT_EQ(fixed->dwFileVersionMS, high);
    EXPECT_EQ(fixed->dwFileVersionLS, low);
    EXPECT_EQ(fixed->dwProductVersionMS, high);
    EXPECT_EQ(fixed->dwProductVersionLS, low);

    const std::string quad = ORVANE_VERSION_QUAD, shortForm = ORVANE_VERSION;
    EXPECT_EQ(versionString(block, L"FileVersion"), std::wstring(quad.begin(), quad.end()));
    EXPECT_EQ(versionString(block, L"ProductVersion"), std::wstring(shortForm.begin(), shortForm.end()));
    EXPECT_EQ(versionString(block, L"ProductName"), L"Orvane");
    EXPECT_EQ(versionString(block, L"OriginalFilename"), L"Orvane.exe");
}

// The text is built from the resource's size because the bytes need not end in a null. It is a
// copy and does not depend on the module staying loaded.
std::string manifestOf(HMODULE module) {
    DWORD size = 0;
    const BYTE* bytes = resourceBytes(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24), &size);  // RT_MANIFEST
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), size) : std::string();
}

TEST(Executable, ManifestDeclaresPerMonitorDpiAndTheVersion) {
    LoadedModule exe = loadResourcesOf(programPath());
    ASSERT_TRUE(exe);
    const std::string manifest = manifestOf(exe.get());
    ASSERT_FALSE(manifest.empty());
    // The search is on plain text, so name and version must stand side by side in this order and
    // spacing.
    EXPECT_NE(manifest.find(std::string("name=\"Orvane\" version=\"") + ORVANE_VERSION_QUAD + "\""),
              std::string::npos);
    // Windows 10 reads dpiAwareness and takes its first known value; 8.1 and older read dpiAware.
    EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos);
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos);
}

}  // namespace
