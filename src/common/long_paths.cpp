/*
 * Decides by text alone, without asking the file system, whether a path survives the classic rules
 * and how its prefixed form reads. Both public functions walk the parts between backslashes;
 * extendedLengthPath adds a prefix only after hasOnlyPlainParts has accepted the path.
 */
#include "common/long_paths.h"

#include <string_view>

namespace {

bool isDriveAbsolute(const std::wstring& p) {
    return p.size() >= 3 && ((p[0] >= L'A' && p[0] <= L'Z') || (p[0] >= L'a' && p[0] <= L'z')) && p[1] == L':' &&
           p[2] == L'\\';
}

bool isNetworkPath(const std::wstring& p) {
    return p.size() > 2 && p[0] == L'\\' && p[1] == L'\\' && p[2] != L'?' && p[2] != L'.';
}

// The prefixed form skips the platform's normalisation, so the path must already be normal.
bool hasOnlyPlainParts(const std::wstring& p) {
    if (p.find(L'/') != std::wstring::npos) return false;
    std::size_t start = 0;
    // With <= a trailing backslash gives one last, empty part, which passes.
    while (start <= p.size()) {
        std::size_t end = p.find(L'\\', start);
        if (end == std::wstring::npos) end = p.size();
        const std::wstring_view part(p.data() + start, end - start);
        if (part == L"." || part == L"..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

bool classicFormKeepsPath(const std::wstring& path) {
    // The limit itself is too long: 259 characters pass, 260 do not.
    if (path.size() >= kClassicPathLimit) return false;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find(L'\\', start);
        if (end == std::wstring::npos) end = path.size();
        const std::wstring_view part(path.data() + start, end - start);
        // "." and ".." end in a dot but are directory steps, so they pass; "C:\a.\b" fails on its
        // part "a.".
        if (!part.empty() && part != L"." && part != L".." && (part.back() == L'.' || part.back() == L' '))
            return false;
        start = end + 1;
    }
    return true;
}

std::wstring extendedLengthPath(const std::wstring& path) {
    if (!hasOnlyPlainParts(path)) return path;
    if (isDriveAbsolute(path)) return L"\\\\?\\" + path;
    // substr(2) drops the two leading backslashes, which the UNC prefix replaces.
    if (isNetworkPath(path)) return L"\\\\?\\UNC\\" + path.substr(2);
    return path;
}
