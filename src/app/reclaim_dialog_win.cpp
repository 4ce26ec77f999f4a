#include "app/reclaim_dialog_win.h"

#include <array>
#include <utility>

#include "app/dialog_window_win.h"
#include "app/ids.h"
#include "app/modal_loop_win.h"
#include "app/reclaim_layout.h"
#include "common/dpi_win.h"

namespace {

// The "Method" list, in the order of ReclaimMethod.
constexpr const wchar_t* kMethodTexts[] = {L"Move to the Recycle Bin", L"Replace with hard links to the kept file",
                                           L"Delete permanently"};

ReclaimRequest* requestOf(HWND dialog) {
    return reinterpret_cast<ReclaimRequest*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}


// The controls' places in the order they are created, which is also the order of the
// dialog's child windows.
std::array<DialogPlace, 5> controlPlaces(const ReclaimGeometry& g) {
    return {g.summary, g.methodLabel, g.methodCombo, g.reclaimButton, g.cancelButton};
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
    createDialogChild(dialog, L"BUTTON", L"Reclaim", WS_TABSTOP | BS_DEFPUSHBUTTON, g.reclaimButton, IDC_RECLAIM_OK);
    createDialogChild(dialog, L"BUTTON", L"Cancel", WS_TABSTOP, g.cancelButton, IDC_RECLAIM_CANCEL);
    if (request) {
        request->methodCombo = combo;
        request->dpi = dpi;
        setDialogFont(dialog, request->font, dpi);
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
    if (accepted) {
        const LRESULT item = SendMessageW(request.methodCombo, CB_GETCURSEL, 0, 0);
        request.method = item >= 0 && item <= 2 ? static_cast<ReclaimMethod>(item) : ReclaimMethod::RecycleBin;
    }
    request.done = true;
    closeOwnedDialog(dialog);
}

LRESULT onCommand(HWND dialog, WPARAM wParam) {
    ReclaimRequest* request = requestOf(dialog);
    if (!request) return 0;
    switch (LOWORD(wParam)) {
    case IDC_RECLAIM_OK:
    case IDOK: finish(dialog, *request, true); break;  // Enter presses the default button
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

std::optional<ReclaimMethod> runReclaimDialog(HWND main, int dpi, const std::wstring& summary) {
    ReclaimRequest request;
    request.owner = main;
    request.summary = summary;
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
    return request.method;
}
