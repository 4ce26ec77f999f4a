#include "common/long_path.h"

#include <algorithm>

namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool isDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

}  // namespace

std::wstring extendedLengthPath(const std::wstring& absolutePath) {
    const std::wstring& p = absolutePath;
    // "\\?\..." and "\\.\..." are already past the normal path rules.
    if (p.size() >= 4 && isSeparator(p[0]) && isSeparator(p[1]) && (p[2] == L'?' || p[2] == L'.') &&
        isSeparator(p[3]))
        return p;

    std::wstring result;
    if (p.size() >= 3 && isDriveLetter(p[0]) && p[1] == L':' && isSeparator(p[2])) {
        result = L"\\\\?\\" + p;
    } else if (p.size() >= 3 && isSeparator(p[0]) && isSeparator(p[1]) && !isSeparator(p[2])) {
        result = L"\\\\?\\UNC\\" + p.substr(2);
    } else {
        return p;
    }
    // The extended form takes the path literally, so separators must be backslashes.
    std::replace(result.begin() + 4, result.end(), L'/', L'\\');
    return result;
}
