/*
 * Sets up the surroundings of a GUI test, drives the window under test by Win32 messages, and
 * reads controls back as plain values. TempTree supplies real files on disk, while SeamRecorder
 * swaps the callbacks in dialogSeam() for ones that record each call and return a preset answer.
 * The input helpers send messages straight to a control or its main window, so their handlers have
 * run by the time the helper returns. Work that finishes later needs pumpUntil or pumpFor, which
 * run the message loop on the test's thread. DialogScript covers modal windows: its thread timer
 * fires inside their own loop while the test is blocked in the call that opened them.
 */
#include "gui_harness.h"

#include <shlobj.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "support/bitmap_read_win.h"

namespace fs = std::filesystem;

namespace gui {

namespace {
// Tells apart several trees of one process; the process id in the folder name tells apart test
// processes running side by side.
std::atomic<int> treeCounter{0};
}

TempTree::TempTree() {
    root_ = fs::temp_directory_path() /
            (L"orvane_gui_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++treeCounter));
    // Process ids are reused, so a folder left by an earlier run may bear the same name.
    fs::remove_all(root_);
    fs::create_directories(root_);
    // canonical() fails on a path that does not exist, so it has to follow create_directories.
    root_ = fs::canonical(root_);
}

TempTree::~TempTree() {
    // With the error_code overload a file still held open leaves the folder behind instead of
    // throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

// The content is nothing but 'x', so two files made with the same size are also byte-for-byte
// equal.
fs::path TempTree::file(const std::wstring& relative, std::size_t bytes) {
    fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    std::string content(bytes, 'x');
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return path;
}

fs::path TempTree::folder(const std::wstring& relative) {
    fs::path path = root_ / relative;
    fs::create_directories(path);
    return path;
}

std::vector<RecordedMenuItem> menuItems(HMENU menu) {
    std::vector<RecordedMenuItem> items;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
        const UINT id = GetMenuItemID(menu, i);
        // GetMenuItemID returns -1 for an item that opens a submenu. It is stored as 0, like a
        // separator, so only the text tells the two apart.
        items.push_back({text, id == static_cast<UINT>(-1) ? 0u : id});
    }
    return items;
}

// saved_ is copied before any callback is replaced, and the destructor puts it back. The callbacks
// capture this, so nested recorders must be destroyed in reverse order of creation.
SeamRecorder::SeamRecorder() : saved_(dialogSeam()) {
    dialogSeam().messageBox = [this](HWND owner, const std::wstring& text, const std::wstring& title, UINT type) {
        boxes.push_back({text, title, type});
        boxOwners.push_back(owner);
        // Runs after the box is recorded, so the callback already finds it in boxes.
        if (whileBoxShown) whileBoxShown();
        // The mask drops the icon and default-button bits: MB_YESNO | MB_ICONWARNING still gets
        // yesNoAnswer. Other button sets get IDOK.
        return (type & MB_TYPEMASK) == MB_YESNO ? yesNoAnswer : IDOK;
    };
    dialogSeam().shellExecute = [this](HWND owner, const std::wstring& verb, const std::wstring& file,
                                       const std::wstring& params) {
        launches.push_back({owner, verb, file, params});
        return launchSucceeds;
    };
    dialogSeam().trackPopupMenu = [this](HWND owner, HMENU menu, UINT flags, POINT at) {
        // The items are read out during the call, so the record stays valid once the menu is
        // destroyed.
        popups.push_back({owner, menuItems(menu), flags, at});
    };
    dialogSeam().pickFolder = [this](HWND) {
        ++folderPicks;
        return nextPickedFolder;
    };
    dialogSeam().pickSaveFile = [this](HWND, const SaveFileRequest& request) {
        saveRequests.push_back(request);
        return nextSavePath;
    };
}

SeamRecorder::~SeamRecorder() { dialogSeam() = saved_; }

// The queue is drained and done() asked before the clock is checked, so even a limit of 0
// dispatches what is waiting and gives the predicate one chance.
bool pumpUntil(const std::function<bool()>& done, DWORD limitMs) {
    const ULONGLONG end = GetTickCount64() + limitMs;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) continue;  // a window destroyed by an earlier test
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        if (GetTickCount64() >= end) return false;
        // Wakes at once for new input, and after 10 ms at the latest, so a condition changed by
        // another thread without a message is noticed too.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void pumpFor(DWORD ms) {
    pumpUntil([] { return false; }, ms);
}

int rowCount(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

std::wstring cellText(HWND list, int row, int columnIndex) {
    wchar_t buffer[1024] = {};
    LVITEMW item{};
    item.iSubItem = columnIndex;
    item.pszText = buffer;
    item.cchTextMax = 1024;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

std::vector<std::wstring> column(HWND list, int columnIndex) {
    std::vector<std::wstring> texts;
    for (int row = 0; row < rowCount(list); ++row) texts.push_back(cellText(list, row, columnIndex));
    return texts;
}

std::wstring statusText(HWND statusBar) {
    // The low word holds the length; the high word holds the drawing style and must be cut off.
    const LRESULT length = LOWORD(SendMessageW(statusBar, SB_GETTEXTLENGTHW, 0, 0));
    // One character more than the length, for the terminator SB_GETTEXTW writes; the resize below
    // drops it.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(statusBar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::wstring windowText(HWND window) {
    wchar_t buffer[1024] = {};
    GetWindowTextW(window, buffer, 1024);
    return buffer;
}

std::wstring treeItemText(HWND tree, HTREEITEM item) {
    wchar_t buffer[1024] = {};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = buffer;
    tv.cchTextMax = 1024;
    TreeView_GetItem(tree, &tv);
    return buffer;
}

std::vector<HTREEITEM> treeChildren(HWND tree, HTREEITEM parent) {
    std::vector<HTREEITEM> children;
    for (HTREEITEM child = TreeView_GetChild(tree, parent); child; child = TreeView_GetNextSibling(tree, child))
        children.push_back(child);
    return children;
}

void chooseComboItem(HWND main, HWND combo, int item) {
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE by itself, so the notification is sent by hand, after
    // the selection it reports.
    SendMessageW(main, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

void clickColumn(HWND main, HWND list, int columnIndex) {
    NMLISTVIEW click{};
    click.hdr.hwndFrom = list;
    click.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
    click.hdr.code = LVN_COLUMNCLICK;
    click.iItem = -1;
    click.iSubItem = columnIndex;
    SendMessageW(main, WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
}

void typeSearch(HWND searchEdit, const std::wstring& text) {
    SendMessageW(searchEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Builds a DROPFILES header followed by the names, each ended by a null, and one more null ending
// the list. For C:\a and C:\b that is 5 + 5 + 1 = 11 characters, 22 bytes after the header.
HDROP makeDrop(const std::vector<std::wstring>& paths) {
    std::wstring names;
    for (const std::wstring& path : paths) names += path + L'\0';
    names += L'\0';
    const std::size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

void selectRows(HWND list, std::initializer_list<int> rows) {
    // Index -1 addresses every row, which clears any earlier selection and focus first.
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (int row : rows) ListView_SetItemState(list, row, LVIS_SELECTED, LVIS_SELECTED);
}

void setKeyDown(int key, bool down) {
    BYTE keys[256] = {};
    // SetKeyboardState replaces the whole table, so the current one is read first to leave the
    // other keys as they are. The high bit, 0x80, means down.
    GetKeyboardState(keys);
    keys[key] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

void sendCommand(HWND main, int id) { SendMessageW(main, WM_COMMAND, MAKEWPARAM(id, 1), 0); }

// IsWindowVisible would also require every parent to be visible, so the style bit is read instead.
bool shown(HWND control) { return (GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) != 0; }

RECT childRect(HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    // The rectangle is mapped as two points, its top left and bottom right corners.
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int fontHeight(HWND control) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    LOGFONTW description{};
    if (!font || !GetObjectW(font, sizeof(description), &description)) return 0;
    // lfHeight is negative when it gives the character height, so -12 is reported as 12.
    return std::abs(description.lfHeight);
}

bool existsLong(const std::wstring& path) {
    return GetFileAttributesW((L"\\\\?\\" + path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool sameFile(const std::wstring& a, const std::wstring& b) {
    auto identity = [](const std::wstring& path) {
        BY_HANDLE_FILE_INFORMATION info{};
        // Access 0 asks only for metadata, and full sharing avoids getting in the way of other
        // open handles.
        HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        // A path that cannot be opened is identified by its own text, so two different missing
        // paths do not count as the same file.
        if (file == INVALID_HANDLE_VALUE) return std::wstring(L"none: ") + path;
        GetFileInformationByHandle(file, &info);
        CloseHandle(file);
        return std::to_wstring(info.dwVolumeSerialNumber) + L":" + std::to_wstring(info.nFileIndexHigh) + L":" +
               std::to_wstring(info.nFileIndexLow);
    };
    return identity(a) == identity(b);
}

std::wstring clipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            // The clipboard owns the memory, so the text is copied before it is closed and the
            // handle is not freed.
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

HWND openWindowOfClass(const wchar_t* className) {
    struct Search {
        const wchar_t* name;
        HWND found;
    } search{className, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM out) -> BOOL {
            // The callback has to be a plain function pointer and cannot capture, so the name and
            // the result travel through the LPARAM. Returning FALSE ends the enumeration at the
            // first match.
            auto* s = reinterpret_cast<Search*>(out);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (std::wstring(name) != s->name) return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

DialogScript::DialogScript(std::wstring className, std::vector<Step> steps)
    : className_(std::move(className)), steps_(std::move(steps)) {
    // A timer procedure receives no user pointer, so tick finds its script through this static.
    // Only one script can therefore be active at a time.
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 20, tick);
}

DialogScript::~DialogScript() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
}

void CALLBACK DialogScript::tick(HWND, UINT, UINT_PTR, DWORD) {
    DialogScript* self = current_;
    if (!self) return;
    HWND dialog = openWindowOfClass(self->className_.c_str());
    if (!self->finished()) {
        // next_ moves on before the step runs: a step that opens a modal loop lets further ticks
        // in, and they must go on to the next step, not repeat this one. For the same reason
        // finished() is already true while the last step runs.
        self->steps_[self->next_++](dialog);
    } else if (dialog && ++self->idleTicks_ > 100) {
        // Only ticks that find the window open after the last step are counted. The 101st closes
        // it, roughly two seconds at 20 ms a tick.
        self->closedByWatchdog = true;
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    }
}

std::vector<std::uint32_t> clientPixels(HWND panel, int& w, int& h) {
    RECT client{};
    GetClientRect(panel, &client);
    w = client.right;
    h = client.bottom;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = photos::blankBitmap(w, h, &bits);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(panel, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // GDI may batch drawing calls, so they are flushed before the bitmap's memory is read
    // directly.
    GdiFlush();
    std::vector<std::uint32_t> pixels(static_cast<std::uint32_t*>(bits), static_cast<std::uint32_t*>(bits) + w * h);
    // The bitmap is taken out of the context before it is deleted, and the pixels were copied
    // above because its memory goes with it.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixels;
}

void writeFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

}  // namespace gui
