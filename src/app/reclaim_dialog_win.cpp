#include "app/reclaim_dialog_win.h"

#include <utility>

#include "app/dialog_window_win.h"
#include "app/ids.h"
#include "app/reclaim_layout.h"
#include "common/dialogs_win.h"
#include "duplicates/move_target.h"

namespace {

constexpr DialogControl kControls[kReclaimControls] = {
    {L"STATIC", L"", SS_LEFT, IDC_RECLAIM_SUMMARY},
    {L"STATIC", L"Method:", 0, 0},
    {L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, IDC_RECLAIM_METHOD},
    {L"STATIC", L"Folder:", 0, 0},
    {L"EDIT", L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, IDC_RECLAIM_FOLDER},
    {L"BUTTON", L"Browse...", WS_TABSTOP, IDC_RECLAIM_BROWSE},
    {L"STATIC", L"", SS_LEFT, IDC_RECLAIM_FOLDER_NOTE},
    {L"BUTTON", L"Reclaim", WS_TABSTOP | BS_DEFPUSHBUTTON, IDC_RECLAIM_OK},
    {L"BUTTON", L"Cancel", WS_TABSTOP, IDC_RECLAIM_CANCEL},
};

// The "Method" list, in the order of ReclaimMethod.
constexpr const wchar_t* kMethodTexts[] = {L"Move to the Recycle Bin", L"Replace with hard links to the kept file",
                                           L"Delete permanently", L"Move to a folder"};
constexpr LRESULT kMoveItem = static_cast<LRESULT>(ReclaimMethod::MoveToFolder);

// What the dialog works with besides its window. Copies: the dialog's loop may let the
// state change or go.
struct Reclaim {
    DialogRequest request;
    std::wstring summary;
    KeepFolders keepFolders;  // no move goes into one
    std::wstring scanned;
    ReclaimChoice choice;

    HWND control(std::size_t index) const { return request.made[index]; }
    ReclaimMethod method() const {
        const LRESULT item = SendMessageW(control(kReclaimMethod), CB_GETCURSEL, 0, 0);
        return item >= 0 && item <= kMoveItem ? static_cast<ReclaimMethod>(item) : ReclaimMethod::RecycleBin;
    }
    MoveTargetCheck checkTarget() const {
        return checkMoveTarget(editText(control(kReclaimFolder)), keepFolders, scanned);
    }
};

// The note under the folder says what a folder inside the scanned one means.
void updateFolderNote(const Reclaim& r) {
    const MoveTargetCheck check = r.checkTarget();
    SetWindowTextW(r.control(kReclaimFolderNote), !check.refused && check.insideScanned ? kMovedFilesFoundAgain : L"");
}

// The folder's row is there only for "Move to a folder".
void showFolderRow(const Reclaim& r) {
    const int show = r.method() == ReclaimMethod::MoveToFolder ? SW_SHOW : SW_HIDE;
    for (std::size_t i : {kReclaimFolderLabel, kReclaimFolder, kReclaimBrowse, kReclaimFolderNote})
        ShowWindow(r.control(i), show);
}

void onCreate(const Reclaim& r) {
    SetWindowTextW(r.control(kReclaimSummary), r.summary.c_str());
    HWND combo = r.control(kReclaimMethod);
    for (const wchar_t* text : kMethodTexts) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    showFolderRow(r);
}

// Reclaim: the method chosen; for a move, a folder the rules take and that exists, else
// the dialog says why and stays.
void accept(HWND dialog, Reclaim& r) {
    r.choice.method = r.method();
    if (r.choice.method == ReclaimMethod::MoveToFolder) {
        const MoveTargetCheck check = r.checkTarget();
        if (check.refused) return showUserMessage(dialog, *check.refused);
        if (!isExistingFolder(check.path))
            return showUserMessage(dialog, UserMessage{check.path + L" is not a folder.", L"Reclaim space",
                                                       MessageIcon::Warning});
        r.choice.target = check.path;
    }
    endDialog(dialog, true);
}

void onCommand(HWND dialog, Reclaim& r, int id, int code) {
    switch (id) {
    case IDC_RECLAIM_OK: accept(dialog, r); break;
    case IDC_RECLAIM_METHOD:
        if (code == CBN_SELCHANGE) showFolderRow(r);
        break;
    case IDC_RECLAIM_FOLDER:
        if (code == EN_CHANGE) updateFolderNote(r);
        break;
    case IDC_RECLAIM_BROWSE:
        if (const std::optional<std::wstring> chosen = dialogSeam().pickFolder(dialog); chosen && !chosen->empty())
            SetWindowTextW(r.control(kReclaimFolder), chosen->c_str());  // the note follows
        break;
    default: break;
    }
}

}  // namespace

std::optional<ReclaimChoice> runReclaimDialog(HWND main, int dpi, const std::wstring& summary,
                                              const KeepFolders& keepFolders, const std::wstring& scanned) {
    Reclaim r{{}, summary, keepFolders, scanned, {}};
    DialogRequest& request = r.request;
    request.owner = main;
    request.className = kReclaimClass;
    request.title = L"Reclaim space";
    request.controls = kControls;
    request.layout = kReclaimLayout;
    request.firstFocus = kReclaimMethod;
    request.defaultId = IDC_RECLAIM_OK;
    request.cancelId = IDC_RECLAIM_CANCEL;
    request.dpi = dpi;
    request.onCreate = [&r](HWND) { onCreate(r); };
    request.onCommand = [&r](HWND dialog, int id, int code) { onCommand(dialog, r, id, code); };
    // The main window may have been closed while the dialog was open.
    if (!runDialog(request) || !request.accepted) return std::nullopt;
    return std::move(r.choice);
}
