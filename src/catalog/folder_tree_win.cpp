#include "catalog/folder_tree_win.h"

#include <cstdint>

#include "catalog/catalog_counters.h"
#include "catalog/folder_tree.h"
#include "catalog/scan_win.h"
#include "common/unique_handle_win.h"

namespace {

// Items hasSubfolder reads before it stops looking. A folder with more items than this
// and no folder among them gets an expand button anyway; expanding it lists everything
// once and takes the button away when no folder turns up. Without the bound, every
// folder of a level holding hundreds of thousands of files would be listed to its end
// just to draw a button, on the user-interface thread.
constexpr std::size_t kSubfolderLookLimit = 256;

bool isDotOrDotDot(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

// The type of a link's target: opening it without FILE_FLAG_OPEN_REPARSE_POINT follows
// the link, so a dangling link or one to a file is not a folder.
bool linkTargetIsDirectory(const std::wstring& extendedPath) {
    UniqueFileHandle target(CreateFileW(extendedPath.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!target) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(target.get(), &info)) return false;
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Whether a listed item is a folder once links are followed. Junctions and symbolic links
// (and reparse points of unknown kind, as Wine lists its Unix links) are checked at their
// target; other reparse points (cloud placeholders, deduplicated folders) are the folders
// they say they are.
bool isFolder(const WIN32_FIND_DATAW& found, const std::wstring& folderPrefix) {
    const DWORD attributes = found.dwFileAttributes;
    const DWORD tag = found.dwReserved0;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && (tag == 0 || IsReparseTagNameSurrogate(tag)))
        return linkTargetIsDirectory(folderPrefix + found.cFileName);
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

enum class Listing { Complete, Stopped, CutShort };

// Calls onFolder(name) for every subfolder of path in listing order until it returns
// false (Stopped) or itemLimit items were read (CutShort). A folder that cannot be
// opened lists nothing; an error part-way ends the listing.
template <typename OnFolder>
Listing forEachSubfolder(const std::wstring& path, OnFolder onFolder, std::size_t itemLimit = SIZE_MAX) {
    // Extended-length form ending in a backslash: long paths and names ending in dots or
    // blanks reach the file system unchanged.
    const std::wstring folderPrefix = longPathPrefix(path);
    if (folderPrefix.empty()) return Listing::Complete;
    const std::wstring pattern = folderPrefix + L'*';
    WIN32_FIND_DATAW found{};
    UniqueFindHandle find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchLimitToDirectories,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!find) return Listing::Complete;
    std::size_t read = 0;
    do {
        if (read++ == itemLimit) return Listing::CutShort;
        if (CatalogCounters* counters = catalogCounters()) ++counters->folderTreeItemsListed;
        if (isDotOrDotDot(found.cFileName) || !isFolder(found, folderPrefix)) continue;
        if (!onFolder(std::wstring(found.cFileName))) return Listing::Stopped;
    } while (FindNextFileW(find.get(), &found));
    return Listing::Complete;
}

LPARAM itemData(HWND tree, HTREEITEM item) {
    TVITEMW query{};
    query.mask = TVIF_PARAM | TVIF_HANDLE;
    query.hItem = item;
    if (!TreeView_GetItem(tree, &query)) return 0;
    return query.lParam;
}

bool ownsPath(LPARAM data) { return data != 0 && data != kPlaceholderMarker; }

void insertPlaceholder(HWND tree, HTREEITEM parent) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<wchar_t*>(L"");
    insert.item.lParam = kPlaceholderMarker;
    TreeView_InsertItem(tree, &insert);
}

void releaseItem(HWND tree, HTREEITEM item) {
    const LPARAM data = itemData(tree, item);
    if (!ownsPath(data)) return;
    delete reinterpret_cast<std::wstring*>(data);
    if (CatalogCounters* counters = catalogCounters()) --counters->liveFolderItemPaths;
    TVITEMW cleared{};
    cleared.mask = TVIF_PARAM | TVIF_HANDLE;
    cleared.hItem = item;
    cleared.lParam = 0;
    TreeView_SetItem(tree, &cleared);
}

}  // namespace

HTREEITEM insertFolderItem(HWND tree, HTREEITEM parent, const std::wstring& path) {
    auto owned = new std::wstring(path);
    std::wstring text = folderItemText(path);
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = text.data();
    insert.item.lParam = reinterpret_cast<LPARAM>(owned);
    HTREEITEM item = TreeView_InsertItem(tree, &insert);
    if (!item) {
        delete owned;
        return nullptr;
    }
    if (CatalogCounters* counters = catalogCounters()) ++counters->liveFolderItemPaths;
    if (hasSubfolder(path)) insertPlaceholder(tree, item);
    return item;
}

bool hasSubfolder(const std::wstring& path) {
    const Listing listing = forEachSubfolder(path, [](const std::wstring&) { return false; }, kSubfolderLookLimit);
    return listing != Listing::Complete;  // found one, or too many items to tell
}

void populateFolderChildren(HWND tree, HTREEITEM item, const std::wstring& path) {
    forEachSubfolder(path, [&](const std::wstring& name) {
        insertFolderItem(tree, item, joinFolderPath(path, name));
        return true;
    });
}

void expandFolderItem(HWND tree, HTREEITEM item) {
    HTREEITEM child = TreeView_GetChild(tree, item);
    if (!child || itemData(tree, child) != kPlaceholderMarker) return;
    TreeView_DeleteItem(tree, child);
    if (const std::wstring* path = folderItemPath(tree, item)) populateFolderChildren(tree, item, *path);
}

void releaseFolderItems(HWND tree, HTREEITEM item) {
    if (!item) return;
    // Pre-order walk without recursion, so a very deep tree cannot exhaust the stack.
    const HTREEITEM levelParent = TreeView_GetParent(tree, item);
    HTREEITEM current = item;
    while (current) {
        releaseItem(tree, current);
        if (HTREEITEM child = TreeView_GetChild(tree, current)) {
            current = child;
            continue;
        }
        // No children: the next sibling, or the next sibling of the nearest ancestor
        // below the starting level.
        for (;;) {
            if (HTREEITEM next = TreeView_GetNextSibling(tree, current)) {
                current = next;
                break;
            }
            HTREEITEM parent = TreeView_GetParent(tree, current);
            if (parent == levelParent) {
                current = nullptr;
                break;
            }
            current = parent;
        }
    }
}

const std::wstring* folderItemPath(HWND tree, HTREEITEM item) {
    if (!item) return nullptr;
    const LPARAM data = itemData(tree, item);
    return ownsPath(data) ? reinterpret_cast<const std::wstring*>(data) : nullptr;
}
