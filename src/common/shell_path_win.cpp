/*
 * Returns a path unchanged if its classic form keeps it, else tries its short form, and falls back
 * to the extended form.
 */
#include "common/shell_path_win.h"

#include <windows.h>

#include "common/long_paths.h"

namespace {

std::wstring withoutExtendedPrefix(const std::wstring& path) {
    // Tested first, as the shorter prefix matches too: \\?\UNC\srv\x becomes \\srv\x.
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + path.substr(8);
    if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
    return path;
}

}  // namespace

std::wstring shellPath(const std::wstring& path) {
    if (classicFormKeepsPath(path)) return path;
    const std::wstring extended = extendedLengthPath(path);
    const DWORD needed = GetShortPathNameW(extended.c_str(), nullptr, 0);
    if (needed > 0) {
        std::wstring shortPath(needed, L'\0');
        const DWORD written = GetShortPathNameW(extended.c_str(), shortPath.data(), needed);
        // Success gives the length without the NUL, so below needed; a larger value means the
        // buffer was too small.
        if (written > 0 && written < needed) {
            shortPath.resize(written);
            shortPath = withoutExtendedPrefix(shortPath);
            if (classicFormKeepsPath(shortPath)) return shortPath;
        }
    }
    return extended;
}
