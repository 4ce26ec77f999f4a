#include "app/keep_folders_dialog_win.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "app/app_state.h"
#include "app/dialog_window_win.h"
#include "app/duplicate_panel_win.h"
#include "app/ids.h"
#include "app/keep_folder_texts.h"
#include "app/keep_folders_layout.h"
#include "app/modal_loop_win.h"
#include "common/dialogs_win.h"
#include "common/dpi_win.h"
#include "common/long_paths.h"
#include "duplicates/keep_folders.h"

namespace {

KeepFoldersRequest* requestOf(HWND dialog) {
    return reinterpret_cast<KeepFoldersRequest*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

// The controls' places in the order they are created, which is also the order of the
// dialog's child windows.
std::array<DialogPlace, 7> controlPlaces(const KeepFoldersGeometry& g) {
    return {g.caption, g.list, g.removeButton, g.pathEdit, g.addButton, g.browseButton, g.closeButton};
}

// The list shows the folders as they were given, in the order they were added.
void fillList(const KeepFoldersRequest& request) {
    SendMessageW(request.list, LB_RESETCONTENT, 0, 0);
    for (const KeepFolder& folder : request.state->dup.keepFolders.folders)
        SendMessageW(request.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(folder.path.c_str()));
}

// Adds the path if the rules take it and it names an existing folder; otherwise says why
// not and changes nothing. The rules go first: they tell an empty or partial path and a
// folder listed already better than "not a folder" would.
void addFolder(HWND dialog, KeepFoldersRequest& request, const std::wstring& text) {
    KeepFolders folders = request.state->dup.keepFolders;
    const KeepFolderAdded added = addKeepFolder(folders, text);
    if (added.refused) return showUserMessage(dialog, *added.refused);
    const std::wstring& path = folders.folders.back().path;
    if (!isExistingFolder(path)) return showUserMessage(dialog, notAFolderMessage(path));
    request.state->dup.keepFolders = std::move(folders);
    fillList(request);  // the folders inside the new one left the set
    SetWindowTextW(request.pathEdit, L"");
    followKeepFolders(request.owner, *request.state);
}

void removeSelected(KeepFoldersRequest& request) {
    const LRESULT selected = SendMessageW(request.list, LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR || !removeKeepFolder(request.state->dup.keepFolders, static_cast<std::size_t>(selected)))
        return;
    fillList(request);
    const auto count = static_cast<LRESULT>(request.state->dup.keepFolders.folders.size());
    if (count > 0) SendMessageW(request.list, LB_SETCURSEL, static_cast<WPARAM>(selected < count ? selected : count - 1), 0);
    followKeepFolders(request.owner, *request.state);
}

// Browse: the folder picked goes into the edit and is added at once.
void browse(HWND dialog, KeepFoldersRequest& request) {
    const std::optional<std::wstring> chosen = dialogSeam().pickFolder(dialog);
    if (!chosen || chosen->empty()) return;
    SetWindowTextW(request.pathEdit, chosen->c_str());
    addFolder(dialog, request, *chosen);
}

LRESULT onCreate(HWND dialog) {
    KeepFoldersRequest* request = requestOf(dialog);
    const int dpi = request ? windowDpi(dialog) : kBaseDpi;
    const KeepFoldersGeometry g = keepFoldersGeometryForDpi(dpi);
    createDialogChild(dialog, L"STATIC", L"Files below these folders are always kept:", 0, g.caption, 0);
    HWND list = createDialogChild(dialog, L"LISTBOX", L"", WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY |
                                                              LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS,
                                  g.list, IDC_KEEP_LIST);
    createDialogChild(dialog, L"BUTTON", L"Remove", WS_TABSTOP, g.removeButton, IDC_KEEP_REMOVE);
    HWND edit = createDialogChild(dialog, L"EDIT", L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, g.pathEdit,
                                  IDC_KEEP_PATH);
    createDialogChild(dialog, L"BUTTON", L"Add", WS_TABSTOP, g.addButton, IDC_KEEP_ADD);
    createDialogChild(dialog, L"BUTTON", L"Browse...", WS_TABSTOP, g.browseButton, IDC_KEEP_BROWSE);
    createDialogChild(dialog, L"BUTTON", L"Close", WS_TABSTOP, g.closeButton, IDC_KEEP_CLOSE);
    if (request) {
        request->list = list;
        request->pathEdit = edit;
        request->dpi = dpi;
        setDialogFont(dialog, request->font, dpi);
        if (request->state) fillList(*request);
    }
    return 0;
}

LRESULT onDpiChanged(HWND dialog, WPARAM wParam, LPARAM lParam) {
    const auto* suggested = reinterpret_cast<const RECT*>(lParam);
    KeepFoldersRequest* request = requestOf(dialog);
    if (!request) return 0;
    const int dpi = HIWORD(wParam);
    const auto places = controlPlaces(keepFoldersGeometryForDpi(dpi > 0 ? dpi : request->dpi));
    followDialogDpi(dialog, dpi, places.data(), places.size(), request->dpi, request->font, suggested);
    return 0;
}

void finish(HWND dialog, KeepFoldersRequest& request) {
    request.done = true;
    closeOwnedDialog(dialog);
}

LRESULT onCommand(HWND dialog, WPARAM wParam) {
    KeepFoldersRequest* request = requestOf(dialog);
    if (!request || !request->state) return 0;
    switch (LOWORD(wParam)) {
    case IDC_KEEP_ADD: addFolder(dialog, *request, editText(request->pathEdit)); break;
    case IDOK:  // Enter: Add while the path is being typed; elsewhere it does nothing
        if (GetFocus() == request->pathEdit) addFolder(dialog, *request, editText(request->pathEdit));
        break;
    case IDC_KEEP_BROWSE: browse(dialog, *request); break;
    case IDC_KEEP_REMOVE: removeSelected(*request); break;
    case IDC_KEEP_CLOSE:
    case IDCANCEL: finish(dialog, *request); break;  // Escape is Close
    default: break;
    }
    return 0;
}

LRESULT onClose(HWND dialog) {
    if (KeepFoldersRequest* request = requestOf(dialog)) return finish(dialog, *request), 0;
    closeOwnedDialog(dialog);
    return 0;
}

// However the window goes (also with its owner), the caller's loop must end, and the
// request, which lives on the caller's side, is no longer referred to.
LRESULT onNcDestroy(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (KeepFoldersRequest* request = requestOf(dialog)) {
        request->done = true;
        wakeModalLoop(request->owner);
    }
    SetWindowLongPtrW(dialog, GWLP_USERDATA, 0);
    return DefWindowProcW(dialog, message, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK KeepFoldersDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE: return keepCreateParam(dialog, message, wParam, lParam);
    case WM_CREATE: return onCreate(dialog);
    case WM_COMMAND: return onCommand(dialog, wParam);
    case WM_CLOSE: return onClose(dialog);
    case WM_DPICHANGED: return onDpiChanged(dialog, wParam, lParam);
    case WM_NCDESTROY: return onNcDestroy(dialog, message, wParam, lParam);
    default: return DefWindowProcW(dialog, message, wParam, lParam);
    }
}

void runKeepFoldersDialog(HWND main, AppState& state) {
    KeepFoldersRequest request;
    request.owner = main;
    request.state = &state;
    const KeepFoldersGeometry g = keepFoldersGeometryForDpi(state.dpi);
    HWND dialog = createDialogWindow(main, L"Orvane_KeepFoldersClass", L"Keep folders", g.outerWidth, g.outerHeight,
                                     &request);
    if (!dialog) return;
    if (request.dpi != state.dpi) {
        const KeepFoldersGeometry own = keepFoldersGeometryForDpi(request.dpi);
        SetWindowPos(dialog, nullptr, 0, 0, own.outerWidth, own.outerHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The main window may have been closed while the dialog was open: then the state is gone.
    // Each change reached the panel while the dialog was open (followKeepFolders).
    runOwnedDialog(dialog, main, request.pathEdit, request.done);
}
