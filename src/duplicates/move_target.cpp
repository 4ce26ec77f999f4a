/*
 * Decides whether a chosen folder may take moved files, and what relative path and name a file
 * gets there. Paths are compared by their keys, but the returned text is cut from the path as
 * written, so its letter case survives. A refusal is returned as a message, while a target inside
 * the scanned folder is only flagged.
 */
#include "duplicates/move_target.h"

#include <vector>

namespace {

constexpr const wchar_t* kMoveTitle = L"Reclaim space";

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The named parts of a path in order: no empty ones, no ".".
std::vector<std::wstring_view> namedParts(std::wstring_view path) {
    std::vector<std::wstring_view> parts;
    std::size_t start = 0;
    // Runs one step past the end so that a last part without a separator after it is still
    // collected.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !isSeparator(path[i])) continue;
        const std::wstring_view part = path.substr(start, i - start);
        if (!part.empty() && part != L".") parts.push_back(part);
        start = i + 1;
    }
    return parts;
}

std::size_t keyParts(const std::wstring& key) {
    std::size_t count = 0;
    for (wchar_t c : key) count += c == L'\\';
    return count;
}

UserMessage refusal(std::wstring text) { return UserMessage{std::move(text), kMoveTitle, MessageIcon::Warning}; }

}  // namespace

const wchar_t* const kMovedFilesFoundAgain =
    L"The moved files lie inside the scanned folder: the next analysis finds them again.";

std::wstring pathBelowRoot(std::wstring_view filePath, std::wstring_view root) {
    const std::vector<std::wstring_view> parts = namedParts(filePath);
    const std::wstring fileKey = pathKey(filePath);
    const std::wstring rootKey = pathKey(root);
    // The key counts the parts below the file's root, each after a separator; the tail
    // below the scanned folder is the file's last parts, as they are written.
    std::size_t tail = 1;
    // For C:\Root\2019\a.jpg below c:\root the keys hold 3 and 1 separators, so tail is 2 and the
    // last two parts, 2019 and a.jpg, are kept.
    if (isBelowKey(fileKey, rootKey)) tail = keyParts(fileKey) - keyParts(rootKey);
    // The bound on tail keeps the unsigned subtraction below from wrapping. A path without named
    // parts comes back whole.
    if (tail == 0 || tail > parts.size() || parts.empty()) {
        return parts.empty() ? std::wstring(filePath) : std::wstring(parts.back());
    }
    std::wstring below;
    for (std::size_t i = parts.size() - tail; i < parts.size(); ++i) {
        if (!below.empty()) below += L'\\';
        below.append(parts[i]);
    }
    return below;
}

std::wstring numberedName(std::wstring_view fileName, unsigned n) {
    if (n <= 1) return std::wstring(fileName);
    const std::size_t dot = fileName.find_last_of(L'.');
    // The last dot splits the name, so "a.tar.gz" with n = 2 gives "a.tar (2).gz". A dot in first
    // place starts no extension.
    const std::size_t stemEnd = dot == std::wstring_view::npos || dot == 0 ? fileName.size() : dot;
    std::wstring name(fileName.substr(0, stemEnd));
    name += L" (" + std::to_wstring(n) + L")";
    name.append(fileName.substr(stemEnd));
    return name;
}

MoveTargetCheck checkMoveTarget(std::wstring_view target, const KeepFolders& keep, std::wstring_view scanned) {
    MoveTargetCheck check;
    const std::wstring_view given = givenPath(target);
    check.path.assign(given);
    if (given.empty()) {
        check.refused = refusal(L"Choose the folder to move the files to.");
        return check;
    }
    const std::wstring key = pathKey(given);
    if (key.empty()) {
        check.refused = refusal(L"Give the full path of a folder, such as C:\\Review or \\\\server\\share\\Review.");
        return check;
    }
    // The folder found may be the target itself or one above it; comparing keys picks the wording.
    if (const KeepFolder* folder = keepFolderHolding(keep, given)) {
        check.refused = refusal(L"Files cannot be moved into a keep folder: " + check.path + L" is " +
                                (pathKey(folder->path) == key ? std::wstring(L"a keep folder.")
                                                              : L"inside the keep folder " + folder->path + L"."));
        return check;
    }
    // An empty key, as when nothing is scanned, leaves the flag false.
    const std::wstring scannedKey = pathKey(scanned);
    check.insideScanned = !scannedKey.empty() && (key == scannedKey || isBelowKey(key, scannedKey));
    return check;
}
