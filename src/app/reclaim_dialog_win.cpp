#include "app/reclaim_dialog_win.h"

#include <array>
#include <utility>

#include "app/dialog_window_win.h"
#include "app/ids.h"
#include "app/modal_loop_win.h"
#include "app/reclaim_layout.h"
#include "common/dialogs_win.h"
#include "common/dpi_win.h"
#include "common/long_paths.h"
#include "duplicates/move_target.h"

namespace {

// The "Method" list, in the order of ReclaimMethod.
constexpr const wchar_t* kMethodTexts[] = {L"Move to the Recycle Bin", L"Replace with hard links to the kept file",
                                           L"Delete permanently", L"Move to a folder"};
constexpr LRESULT kMoveItem = static_cast<LRESULT>(ReclaimMethod::MoveToFolder);

ReclaimRequest* requestOf(HWND dialog) {
    return reinterpret_cast<ReclaimRequest*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}


// The controls' places in the order they are created, which is also the order of the
// dialog's child windows.
std::array<DialogPlace, 9> controlPlaces(const ReclaimGeometry& g) {
    return {g.summary,    g.methodLabel, g.methodCombo,   g.folderLabel,  g.folderEdit,
            g.browseButton, g.folderNote, g.reclaimButton, g.cancelButton};
}

bool moveChosen(const ReclaimRequest& request) {
    return SendMessageW(request.methodCombo, CB_GETCURSEL, 0, 0) == kMoveItem;
}

MoveTargetCheck checkTarget(const ReclaimRequest& request) {
    return checkMoveTarget(editText(request.folderEdit), request.keepFolders, request.scanned);
}

// The note under the folder says what a folder inside the scanned one means.
void updateFolderNote(const ReclaimRequest& request) {
    const MoveTargetCheck check = checkTarget(request);
    SetWindowTextW(request.folderNote, !check.refused && check.insideScanned ? kMovedFilesFoundAgain : L"");
}

// The folder's row is there only for "Move to a folder".
void showFolderRow(const ReclaimRequest& request) {
    const int show = moveChosen(request) ? SW_SHOW : SW_HIDE;
    for (HWND control : {request.folderLabel, request.folderEdit, request.browseButton, request.folderNote})
        ShowWindow(control, show);
}


LRESULT onCreate(HWND dialog) {
    ReclaimRequest* request = requestOf(dialog);
    const int dpi = request ? windowDpi(dialog) : kBaseDpi;
    const ReclaimGeometry g = reclaimGeometryForDpi(dpi);
    createDialogChild(dialog, L"STATIC", request ? request->summary.c_str() : L"", SS_LEFT, g.summary, IDC_RECLAIM_SUMMARY);
    createDialogChild(dialog, L"STATIC", L"Method:", 0, g.methodLabel, 0);
    HWND combo = createDialogChild(dialog, L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, g.methodCombo,
                             IDC_RECLAIM_METHOD);
    for (const wchar_t* text : kMethodTexts) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    HWND folderLabel = createDialogChild(dialog, L"STATIC", L"Folder:", 0, g.folderLabel, 0);
    HWND folderEdit = createDialogChild(dialog, L"EDIT", L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, g.folderEdit,
                                        IDC_RECLAIM_FOLDER);
    HWND browseButton =
        createDialogChild(dialog, L"BUTTON", L"Browse...", WS_TABSTOP, g.browseButton, IDC_RECLAIM_BROWSE);
    HWND folderNote = createDialogChild(dialog, L"STATIC", L"", SS_LEFT, g.folderNote, IDC_RECLAIM_FOLDER_NOTE);
    createDialogChild(dialog, L"BUTTON", L"Reclaim", WS_TABSTOP | BS_DEFPUSHBUTTON, g.reclaimButton, IDC_RECLAIM_OK);
    createDialogChild(dialog, L"BUTTON", L"Cancel", WS_TABSTOP, g.cancelButton, IDC_RECLAIM_CANCEL);
    if (request) {
        request->methodCombo = combo;
        request->folderLabel = folderLabel;
        request->folderEdit = folderEdit;
        request->browseButton = browseButton;
        request->folderNote = folderNote;
        request->dpi = dpi;
        setDialogFont(dialog, request->font, dpi);
        showFolderRow(*request);
    }
    return 0;
}

LRESULT onDpiChanged(HWND dialog, WPARAM wParam, LPARAM lParam) {
    const auto* suggested = reinterpret_cast<const RECT*>(lParam);
    ReclaimRequest* request = requestOf(dialog);
    if (!request) return 0;
    const int dpi = HIWORD(wParam);
    const auto places = controlPlaces(reclaimGeometryForDpi(dpi > 0 ? dpi : request->dpi));
    followDialogDpi(dialog, dpi, places.data(), places.size(), request->dpi, request->font, suggested);
    return 0;
}

void finish(HWND dialog, ReclaimRequest& request, bool accepted) {
    request.accepted = accepted;
    request.done = true;
    closeOwnedDialog(dialog);
}

// Reclaim: the method chosen; for a move, a folder the rules take and that exists, else
// the dialog says why and stays.
void accept(HWND dialog, ReclaimRequest& request) {
    const LRESULT item = SendMessageW(request.methodCombo, CB_GETCURSEL, 0, 0);
    request.choice.method =
        item >= 0 && item <= kMoveItem ? static_cast<ReclaimMethod>(item) : ReclaimMethod::RecycleBin;
    if (request.choice.method == ReclaimMethod::MoveToFolder) {
        const MoveTargetCheck check = checkTarget(request);
        if (check.refused) return showUserMessage(dialog, *check.refused);
        if (!isExistingFolder(check.path))
            return showUserMessage(dialog, UserMessage{check.path + L" is not a folder.", L"Reclaim space",
                                                       MessageIcon::Warning});
        request.choice.target = check.path;
    }
    finish(dialog, request, true);
}

void browse(HWND dialog, const ReclaimRequest& request) {
    const std::optional<std::wstring> chosen = dialogSeam().pickFolder(dialog);
    if (chosen && !chosen->empty()) SetWindowTextW(request.folderEdit, chosen->c_str());  // the note follows
}

LRESULT onCommand(HWND dialog, WPARAM wParam) {
    ReclaimRequest* request = requestOf(dialog);
    if (!request) return 0;
    switch (LOWORD(wParam)) {
    case IDC_RECLAIM_OK:
    case IDOK: accept(dialog, *request); break;  // Enter presses the default button
    case IDC_RECLAIM_METHOD:
        if (HIWORD(wParam) == CBN_SELCHANGE) showFolderRow(*request);
        break;
    case IDC_RECLAIM_FOLDER:
        if (HIWORD(wParam) == EN_CHANGE) updateFolderNote(*request);
        break;
    case IDC_RECLAIM_BROWSE: browse(dialog, *request); break;
    case IDC_RECLAIM_CANCEL:
    case IDCANCEL: finish(dialog, *request, false); break;  // Escape is Cancel
    default: break;
    }
    return 0;
}

LRESULT onClose(HWND dialog) {
    if (ReclaimRequest* request = requestOf(dialog)) return finish(dialog, *request, false), 0;
    closeOwnedDialog(dialog);
    return 0;
}

// However the window goes (also with its owner), the caller's loop must end, and the
// request, which lives on the caller's side, is no longer referred to.
LRESULT onNcDestroy(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (ReclaimRequest* request = requestOf(dialog)) {
        request->done = true;
        wakeModalLoop(request->owner);
    }
    SetWindowLongPtrW(dialog, GWLP_USERDATA, 0);
    return DefWindowProcW(dialog, message, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK ReclaimDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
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

std::optional<ReclaimChoice> runReclaimDialog(HWND main, int dpi, const std::wstring& summary,
                                              const KeepFolders& keepFolders, const std::wstring& scanned) {
    ReclaimRequest request;
    request.owner = main;
    request.summary = summary;
    request.keepFolders = keepFolders;
    request.scanned = scanned;
    const ReclaimGeometry g = reclaimGeometryForDpi(dpi);
    HWND dialog = createDialogWindow(main, L"Orvane_ReclaimClass", L"Reclaim space", g.outerWidth, g.outerHeight,
                                     &request);
    if (!dialog) return std::nullopt;
    if (request.dpi != dpi) {
        const ReclaimGeometry own = reclaimGeometryForDpi(request.dpi);
        SetWindowPos(dialog, nullptr, 0, 0, own.outerWidth, own.outerHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The main window may have been closed while the dialog was open.
    if (!runOwnedDialog(dialog, main, request.methodCombo, request.done) || !request.accepted) return std::nullopt;
    return std::move(request.choice);
}
