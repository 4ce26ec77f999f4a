#include "catalog/folder_tree.h"

namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

std::wstring folderItemText(const std::wstring& path) {
    std::size_t start = 0;
    for (std::size_t i = path.size(); i > 0; --i) {
        if (isSeparator(path[i - 1])) {
            start = i;
            break;
        }
    }
    // A drive-relative "C:name" names "name"; a bare "C:" has no last component.
    if (start == 0 && path.size() >= 2 && path[1] == L':') start = 2;
    // "\\server" is the root name of a share, not a folder name.
    if (start == 2 && path.size() > 2 && isSeparator(path[0]) && isSeparator(path[1])) return path;
    if (start >= path.size()) return path;
    return path.substr(start);
}

std::wstring joinFolderPath(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty()) return name;
    std::wstring joined = folder;
    if (!isSeparator(joined.back())) joined += L'\\';
    joined += name;
    return joined;
}
