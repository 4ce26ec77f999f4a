#include "app/file_actions.h"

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

std::wstring deleteConfirmationText(const std::wstring& name) { return L"Delete file?\n" + name; }

std::wstring deleteFailureText(const std::wstring& reason) {
    std::wstring text = L"Could not delete selected file.";
    if (!reason.empty()) text += L"\n\nReason: " + reason;
    return text;
}

std::wstring showInFolderParameters(const std::wstring& path) { return L"/select,\"" + path + L"\""; }

std::wstring extendedLengthPath(const std::wstring& path) {
    if (!hasOnlyPlainParts(path)) return path;
    if (isDriveAbsolute(path)) return L"\\\\?\\" + path;
    if (isNetworkPath(path)) return L"\\\\?\\UNC\\" + path.substr(2);
    return path;
}
