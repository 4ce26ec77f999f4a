#include "duplicates/keep_folders.h"

#include <algorithm>

#include "view/text.h"

namespace {

constexpr const wchar_t* kKeepFoldersTitle = L"Keep folders";

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool isLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// Whether text starts with prefix: separators either way, A-Z in either case.
bool startsWithFolded(std::wstring_view text, std::wstring_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (isSeparator(text[i]) && isSeparator(prefix[i])) continue;
        if (foldUnit(text[i]) != foldUnit(prefix[i])) return false;
    }
    return true;
}

// "C:\" (or "C:/"): a drive letter with its root.
bool startsWithDriveRoot(std::wstring_view path) {
    return path.size() >= 3 && isLetter(path[0]) && path[1] == L':' && isSeparator(path[2]);
}

// The first part of text (up to a separator) and what follows that separator.
std::wstring_view firstPart(std::wstring_view text, std::wstring_view& after) {
    std::size_t end = 0;
    while (end < text.size() && !isSeparator(text[end])) ++end;
    after = end < text.size() ? text.substr(end + 1) : std::wstring_view();
    return text.substr(0, end);
}

// "server\share" and what follows: the root of a network path. False without both names.
bool shareRoot(std::wstring_view text, std::wstring& root, std::wstring_view& rest) {
    std::wstring_view afterServer;
    const std::wstring_view server = firstPart(text, afterServer);
    const std::wstring_view share = firstPart(afterServer, rest);
    if (server.empty() || share.empty()) return false;
    root = L"\\\\";
    root.append(server);
    root += L'\\';
    root.append(share);
    return true;
}

// A drive path with nothing to resolve: single separators, no "." or ".." part, no
// trailing separator. Its key (pathKey) is the path itself, folded, '/' read as '\'; the
// paths a scan joins are all of this form.
bool isPlainDrivePath(std::wstring_view path) {
    if (!startsWithDriveRoot(path)) return false;
    std::size_t partStart = 3;
    for (std::size_t i = 3; i <= path.size(); ++i) {
        if (i < path.size() && !isSeparator(path[i])) continue;
        const std::wstring_view part = path.substr(partStart, i - partStart);
        if (part.empty() || part == L"." || part == L"..") return false;
        partStart = i + 1;
    }
    return true;
}

// isBelowKey for a plain drive path, compared in place rather than through its key.
bool plainPathIsBelow(std::wstring_view path, const std::wstring& folderKey) {
    const std::size_t n = folderKey.size();
    if (n == 0 || path.size() <= n || !isSeparator(path[n])) return false;
    for (std::size_t i = 0; i < n; ++i)
        if ((isSeparator(path[i]) ? L'\\' : foldUnit(path[i])) != folderKey[i]) return false;
    return true;
}

UserMessage refusal(std::wstring text) {
    return UserMessage{std::move(text), kKeepFoldersTitle, MessageIcon::Information};
}

}  // namespace

std::wstring_view givenPath(std::wstring_view text) {
    const auto trimmed = [](std::wstring_view t) {
        auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
        while (!t.empty() && blank(t.front())) t.remove_prefix(1);
        while (!t.empty() && blank(t.back())) t.remove_suffix(1);
        return t;
    };
    std::wstring_view given = trimmed(text);
    if (given.size() >= 2 && given.front() == L'"' && given.back() == L'"') given = trimmed(given.substr(1, given.size() - 2));
    return given;
}

bool isBelowKey(const std::wstring& key, const std::wstring& folderKey) {
    return !folderKey.empty() && key.size() > folderKey.size() && key[folderKey.size()] == L'\\' &&
           key.compare(0, folderKey.size(), folderKey) == 0;
}

std::wstring pathKey(std::wstring_view path) {
    std::wstring root;
    std::wstring_view rest;
    if (startsWithFolded(path, L"\\\\?\\UNC\\") || startsWithFolded(path, L"\\\\.\\UNC\\")) {
        if (!shareRoot(path.substr(8), root, rest)) return {};
    } else if (startsWithFolded(path, L"\\\\?\\") || startsWithFolded(path, L"\\\\.\\")) {
        const std::wstring_view local = path.substr(4);
        if (startsWithDriveRoot(local)) {
            root.assign(local.substr(0, 2));
            rest = local.substr(3);
        } else {
            // A volume by its name (\\?\Volume{...}\): the name is the root. "\\?\C:" without
            // its separator is the volume itself, not its root folder.
            const std::wstring_view volume = firstPart(local, rest);
            if (volume.empty() || (volume.size() == 2 && volume[1] == L':')) return {};
            root = L"\\\\?\\";
            root.append(volume);
        }
    } else if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        if (!shareRoot(path.substr(2), root, rest)) return {};
    } else if (startsWithDriveRoot(path)) {
        root.assign(path.substr(0, 2));
        rest = path.substr(3);
    } else {
        return {};  // relative, or a drive letter without its root ("C:x" is relative)
    }

    // The parts below the root: empty ones (repeated or trailing separators) and "." name
    // nothing; ".." goes up one, never above the root, as the system resolves it.
    std::wstring key = std::move(root);
    std::vector<std::size_t> partStarts;
    while (!rest.empty()) {
        std::wstring_view after;
        const std::wstring_view part = firstPart(rest, after);
        rest = after;
        if (part.empty() || part == L".") continue;
        if (part == L"..") {
            if (!partStarts.empty()) {
                key.resize(partStarts.back());
                partStarts.pop_back();
            }
            continue;
        }
        partStarts.push_back(key.size());
        key += L'\\';
        key.append(part);
    }
    for (wchar_t& c : key) c = foldUnit(c);
    return key;
}

bool isBelowKeepFolder(const KeepFolders& keep, std::wstring_view filePath) {
    if (keep.folders.empty()) return false;
    // Without a string of its own: a million files are checked when a filter needs them.
    if (isPlainDrivePath(filePath))
        return std::any_of(keep.folders.begin(), keep.folders.end(),
                           [&](const KeepFolder& folder) { return plainPathIsBelow(filePath, folder.key); });
    const std::wstring key = pathKey(filePath);
    if (key.empty()) return false;
    return std::any_of(keep.folders.begin(), keep.folders.end(),
                       [&](const KeepFolder& folder) { return isBelowKey(key, folder.key); });
}

const KeepFolder* keepFolderHolding(const KeepFolders& keep, std::wstring_view folderPath) {
    const std::wstring key = pathKey(folderPath);
    if (key.empty()) return nullptr;
    for (const KeepFolder& folder : keep.folders)
        if (key == folder.key || isBelowKey(key, folder.key)) return &folder;
    return nullptr;
}

KeepFolderAdded addKeepFolder(KeepFolders& keep, std::wstring_view path) {
    KeepFolderAdded outcome;
    const std::wstring_view given = givenPath(path);
    if (given.empty()) {
        outcome.refused = refusal(L"Type the path of a folder to keep.");
        return outcome;
    }
    std::wstring key = pathKey(given);
    if (key.empty()) {
        outcome.refused = refusal(L"Give the full path of a folder, such as C:\\Photos or \\\\server\\share\\Photos.");
        return outcome;
    }
    for (const KeepFolder& folder : keep.folders) {
        if (key == folder.key) {
            outcome.refused = refusal(folder.path + L" is a keep folder already.");
            return outcome;
        }
        if (isBelowKey(key, folder.key)) {
            outcome.refused =
                refusal(std::wstring(given) + L" is inside " + folder.path + L", which is a keep folder already.");
            return outcome;
        }
    }
    // Folders inside the new one would add nothing to it.
    std::vector<KeepFolder>& folders = keep.folders;
    for (const KeepFolder& folder : folders)
        if (isBelowKey(folder.key, key)) outcome.dropped.push_back(folder.path);
    folders.erase(std::remove_if(folders.begin(), folders.end(),
                                 [&](const KeepFolder& folder) { return isBelowKey(folder.key, key); }),
                  folders.end());
    folders.push_back(KeepFolder{std::wstring(given), std::move(key)});
    return outcome;
}

bool removeKeepFolder(KeepFolders& keep, std::size_t index) {
    if (index >= keep.folders.size()) return false;
    keep.folders.erase(keep.folders.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}
