#include "app/keep_folders_dialog_win.h"

#include <optional>
#include <string>
#include <utility>

#include "app/app_state.h"
#include "app/dialog_window_win.h"
#include "app/duplicate_panel_win.h"
#include "app/ids.h"
#include "app/keep_folder_texts.h"
#include "app/keep_folders_layout.h"
#include "common/dialogs_win.h"
#include "duplicates/keep_folders.h"

namespace {

constexpr DialogControl kControls[kKeepControls] = {
    {L"STATIC", L"Files below these folders are always kept:", 0, 0},
    {L"LISTBOX", L"", WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS,
     IDC_KEEP_LIST},
    {L"BUTTON", L"Remove", WS_TABSTOP, IDC_KEEP_REMOVE},
    {L"EDIT", L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, IDC_KEEP_PATH},
    {L"BUTTON", L"Add", WS_TABSTOP, IDC_KEEP_ADD},
    {L"BUTTON", L"Browse...", WS_TABSTOP, IDC_KEEP_BROWSE},
    {L"BUTTON", L"Close", WS_TABSTOP, IDC_KEEP_CLOSE},
};

// What the dialog works with besides its window.
struct KeepFoldersDialog {
    DialogRequest request;
    AppState& state;

    HWND list() const { return request.made[kKeepList]; }
    HWND pathEdit() const { return request.made[kKeepPath]; }
};

// The list shows the folders as they were given, in the order they were added.
void fillList(const KeepFoldersDialog& d) {
    SendMessageW(d.list(), LB_RESETCONTENT, 0, 0);
    for (const KeepFolder& folder : d.state.dup.keepFolders.folders)
        SendMessageW(d.list(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(folder.path.c_str()));
}

// Adds the path if the rules take it and it names an existing folder; otherwise says why
// not and changes nothing. The rules go first: they tell an empty or partial path and a
// folder listed already better than "not a folder" would.
void addFolder(HWND dialog, KeepFoldersDialog& d, const std::wstring& text) {
    KeepFolders folders = d.state.dup.keepFolders;
    const KeepFolderAdded added = addKeepFolder(folders, text);
    if (added.refused) return showUserMessage(dialog, *added.refused);
    const std::wstring& path = folders.folders.back().path;
    if (!isExistingFolder(path)) return showUserMessage(dialog, notAFolderMessage(path));
    d.state.dup.keepFolders = std::move(folders);
    fillList(d);  // the folders inside the new one left the set
    SetWindowTextW(d.pathEdit(), L"");
    followKeepFolders(d.request.owner, d.state);
}

void removeSelected(KeepFoldersDialog& d) {
    const LRESULT selected = SendMessageW(d.list(), LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR || !removeKeepFolder(d.state.dup.keepFolders, static_cast<std::size_t>(selected))) return;
    fillList(d);
    const auto count = static_cast<LRESULT>(d.state.dup.keepFolders.folders.size());
    if (count > 0) SendMessageW(d.list(), LB_SETCURSEL, static_cast<WPARAM>(selected < count ? selected : count - 1), 0);
    followKeepFolders(d.request.owner, d.state);
}

// Browse: the folder picked goes into the edit and is added at once.
void browse(HWND dialog, KeepFoldersDialog& d) {
    const std::optional<std::wstring> chosen = dialogSeam().pickFolder(dialog);
    if (!chosen || chosen->empty()) return;
    SetWindowTextW(d.pathEdit(), chosen->c_str());
    addFolder(dialog, d, *chosen);
}

void onCommand(HWND dialog, KeepFoldersDialog& d, int id) {
    switch (id) {
    case IDC_KEEP_ADD: addFolder(dialog, d, editText(d.pathEdit())); break;
    case IDOK:  // Enter: Add while the path is being typed; elsewhere it does nothing
        if (GetFocus() == d.pathEdit()) addFolder(dialog, d, editText(d.pathEdit()));
        break;
    case IDC_KEEP_BROWSE: browse(dialog, d); break;
    case IDC_KEEP_REMOVE: removeSelected(d); break;
    default: break;
    }
}

}  // namespace

void runKeepFoldersDialog(HWND main, AppState& state) {
    KeepFoldersDialog d{{}, state};
    DialogRequest& request = d.request;
    request.owner = main;
    request.className = kKeepFoldersClass;
    request.title = L"Keep folders";
    request.controls = kControls;
    request.layout = kKeepFoldersLayout;
    request.firstFocus = kKeepPath;
    request.cancelId = IDC_KEEP_CLOSE;  // Escape is Close
    request.dpi = state.dpi;
    request.onCreate = [&d](HWND) { fillList(d); };
    request.onCommand = [&d](HWND dialog, int id, int) { onCommand(dialog, d, id); };
    // Each change reached the panel while the dialog was open (followKeepFolders); the
    // main window may have been closed meanwhile, and the state with it.
    runDialog(request);
}
