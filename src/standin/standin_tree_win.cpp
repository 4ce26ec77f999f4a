// TEMPORARY stand-in for the folder tree functions; see standin_tree_win.h.
#include "standin/standin_tree_win.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {
// Returns 0 when the item cannot be read, so callers treat 0 as an item without a path.
LPARAM itemData(HWND tree, HTREEITEM item) {
    TVITEMW tv{};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    if (!TreeView_GetItem(tree, &tv)) return 0;
    return tv.lParam;
}
}  // namespace

// Stops at the first subfolder found; a folder that cannot be opened counts as having none.
bool hasSubfolder(const std::wstring& path) {
    std::error_code ec;
    fs::directory_iterator it(path, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code e;
        if (it->is_directory(e)) return true;
    }
    return false;
}

HTREEITEM insertFolderItem(HWND tree, HTREEITEM parent, const std::wstring& path) {
    // The item owns this copy through its lParam until releaseFolderItems deletes it.
    auto* owned = new std::wstring(path);
    std::wstring text = fs::path(path).filename().wstring();
    if (text.empty()) text = path;
    TVINSERTSTRUCTW ins{};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM;
    ins.item.pszText = text.data();
    ins.item.lParam = reinterpret_cast<LPARAM>(owned);
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
    if (!item) {
        // No item took the string over, so it has to be freed here.
        delete owned;
        return nullptr;
    }
    // An empty child gives the item something to expand. The real subfolders are read only when
    // expandFolderItem finds this placeholder, so inserting a folder looks just one level down.
    if (hasSubfolder(path)) {
        TVINSERTSTRUCTW ph{};
        ph.hParent = item;
        ph.hInsertAfter = TVI_LAST;
        ph.item.mask = TVIF_TEXT | TVIF_PARAM;
        ph.item.pszText = const_cast<wchar_t*>(L"");
        ph.item.lParam = kPlaceholderMarker;
        SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ph));
    }
    return item;
}

void populateFolderChildren(HWND tree, HTREEITEM item, const std::wstring& path) {
    std::error_code ec;
    fs::directory_iterator it(path, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code e;
        if (it->is_directory(e)) insertFolderItem(tree, item, it->path().wstring());
    }
}

void expandFolderItem(HWND tree, HTREEITEM item) {
    HTREEITEM child = TreeView_GetChild(tree, item);
    // Only an item still holding its placeholder is filled, so expanding it a second time adds no
    // duplicates.
    if (!child || itemData(tree, child) != kPlaceholderMarker) return;
    TreeView_DeleteItem(tree, child);
    // The path belongs to the parent item, so it stays valid while the children are inserted.
    if (const std::wstring* path = folderItemPath(tree, item)) populateFolderChildren(tree, item, *path);
}

// Frees the paths of this item, its later siblings and everything below them. The items themselves
// stay, so this has to run while they still exist.
void releaseFolderItems(HWND tree, HTREEITEM item) {
    for (; item; item = TreeView_GetNextSibling(tree, item)) {
        if (HTREEITEM child = TreeView_GetChild(tree, item)) releaseFolderItems(tree, child);
        LPARAM data = itemData(tree, item);
        if (data != 0 && data != kPlaceholderMarker) {
            delete reinterpret_cast<std::wstring*>(data);
            TVITEMW tv{};
            tv.mask = TVIF_PARAM | TVIF_HANDLE;
            tv.hItem = item;
            // Clearing the pointer keeps a second pass from deleting it again and makes
            // folderItemPath return null.
            tv.lParam = 0;
            TreeView_SetItem(tree, &tv);
        }
    }
}

// The pointer is borrowed: it is valid until releaseFolderItems reaches the item.
const std::wstring* folderItemPath(HWND tree, HTREEITEM item) {
    if (!item) return nullptr;
    LPARAM data = itemData(tree, item);
    if (data == 0 || data == kPlaceholderMarker) return nullptr;
    return reinterpret_cast<const std::wstring*>(data);
}
