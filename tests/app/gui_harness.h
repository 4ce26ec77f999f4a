#pragma once
// Drives the real main window the way a user's actions do, and reads back what
// the window shows.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "common/dialogs_win.h"

namespace gui {

// A folder of files made for one test, removed again at the end.
class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;
    // Creates the file (and its folders) with the given number of bytes.
    std::filesystem::path file(const std::wstring& relative, std::size_t bytes);
    std::filesystem::path folder(const std::wstring& relative);
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

// Every message box and folder pick, recorded instead of shown.
struct RecordedBox {
    std::wstring text;
    std::wstring title;
    UINT type = 0;
};

// A shell launch (ShellExecuteW) recorded instead of made.
struct RecordedLaunch {
    HWND owner = nullptr;
    std::wstring verb;
    std::wstring file;
    std::wstring params;
};

// A popup menu as it was about to be shown: its items (text and command; a separator
// has an empty text and command 0), flags and screen point.
struct RecordedMenuItem {
    std::wstring text;
    UINT command = 0;
    bool operator==(const RecordedMenuItem&) const = default;
};
struct RecordedPopup {
    HWND owner = nullptr;
    std::vector<RecordedMenuItem> items;
    UINT flags = 0;
    POINT at{};
};

// The items of a menu; a submenu's item has its text and command 0.
std::vector<RecordedMenuItem> menuItems(HMENU menu);

class SeamRecorder {
public:
    SeamRecorder();
    ~SeamRecorder();
    SeamRecorder(const SeamRecorder&) = delete;
    SeamRecorder& operator=(const SeamRecorder&) = delete;
    std::vector<RecordedBox> boxes;
    std::vector<HWND> boxOwners;                   // the owner of each recorded box
    int yesNoAnswer = IDNO;                        // what a Yes/No question is answered
    std::function<void()> whileBoxShown;           // runs while a box is "open"
    std::optional<std::wstring> nextPickedFolder;  // what the folder picker returns
    int folderPicks = 0;
    std::vector<RecordedLaunch> launches;
    bool launchSucceeds = true;
    std::vector<RecordedPopup> popups;
    std::optional<std::wstring> nextSavePath;  // what the save dialog returns
    std::vector<SaveFileRequest> saveRequests;

private:
    DialogSeam saved_;
};

// Dispatches messages until the predicate holds or the time limit passes.
bool pumpUntil(const std::function<bool()>& done, DWORD limitMs = 10000);
// Dispatches whatever arrives during the given time.
void pumpFor(DWORD ms);

int rowCount(HWND list);
std::wstring cellText(HWND list, int row, int column);
std::vector<std::wstring> column(HWND list, int column);
std::wstring statusText(HWND statusBar);
std::wstring windowText(HWND window);
std::wstring treeItemText(HWND tree, HTREEITEM item);
std::vector<HTREEITEM> treeChildren(HWND tree, HTREEITEM parent);

// A combo box selection made by the user: the new selection, then its notification.
void chooseComboItem(HWND mainWindow, HWND combo, int item);
// A click on a column header of the file list, as the control reports it.
void clickColumn(HWND mainWindow, HWND list, int column);
// Typing in the search box: the text changes and the edit notifies its parent.
void typeSearch(HWND searchEdit, const std::wstring& text);
// What the shell hands a window when files are dropped on it (freed by DragFinish).
HDROP makeDrop(const std::vector<std::wstring>& paths);
// Makes exactly these rows of a list selected (none focused).
void selectRows(HWND list, std::initializer_list<int> rows);
// Marks a key (VK_CONTROL, VK_SHIFT, ...) held down or released for GetKeyState on this thread.
void setKeyDown(int key, bool down);
// A command from the keyboard accelerators or the menu.
void sendCommand(HWND mainWindow, int id);

// Whether a file is there, asked through the \\?\ form (names ending in dots or blanks).
bool existsLong(const std::wstring& path);
// Whether two paths name the same file: same volume, same file index.
bool sameFile(const std::wstring& a, const std::wstring& b);

// The control's own visibility (the main window of most tests is never shown).
bool shown(HWND control);

// Position of a child window in its parent's client coordinates.
RECT childRect(HWND child);

// The height, in pixels, of the font the control draws with; 0 when it has none.
int fontHeight(HWND control);

// A window's client area as it paints it (WM_PRINTCLIENT), read back: rows top down,
// 0x00RRGGBB each; width and height receive its size.
std::vector<std::uint32_t> clientPixels(HWND window, int& width, int& height);

// Writes the file (its folders made first) with exactly this content.
void writeFile(const std::filesystem::path& path, const std::string& content);

// The clipboard's Unicode text; empty when it holds none.
std::wstring clipboardText();

// The first window of this thread of the given class; null when there is none.
HWND openWindowOfClass(const wchar_t* className);

// Steps for a modal window of the program, run one per tick of a thread timer, that is
// inside whatever message loop runs, usually the window's own. Each gets the open window
// of the class (null when there is none). Should the window still be open long after
// the last step, it is closed, so no test hangs.
class DialogScript {
public:
    using Step = std::function<void(HWND dialog)>;
    DialogScript(std::wstring className, std::vector<Step> steps);
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    bool finished() const { return next_ == steps_.size(); }
    bool closedByWatchdog = false;

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD);

    static inline DialogScript* current_ = nullptr;
    std::wstring className_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int idleTicks_ = 0;
    UINT_PTR timer_ = 0;
};

}  // namespace gui
