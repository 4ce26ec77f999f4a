#include "app/date_range_dialog_win.h"

#include <commctrl.h>

#include <array>
#include <utility>

#include "app/app_state.h"
#include "app/date_range_layout.h"
#include "app/dialog_window_win.h"
#include "app/ids.h"
#include "app/modal_loop_win.h"
#include "app/refresh_view_win.h"
#include "app/view_controls_win.h"
#include "common/dialogs_win.h"
#include "common/dpi_win.h"
#include "view/date_filter.h"

namespace {

constexpr int kCustomRangeItem = 4;

DateRangeRequest* requestOf(HWND dialog) {
    return reinterpret_cast<DateRangeRequest*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}


void setPickerDate(HWND picker, const SYSTEMTIME& date) {
    SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&date));
}

SYSTEMTIME pickerDate(HWND picker) {
    SYSTEMTIME date{};
    SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&date));
    return date;
}

// The picker's value as a file time; 0 when it does not convert.
unsigned long long fileTimeOf(const SYSTEMTIME& date) {
    FILETIME time{};
    if (!SystemTimeToFileTime(&date, &time)) return 0;
    return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// The controls' places in the order they are created, which is also the order of the
// dialog's child windows.
std::array<DialogPlace, 6> controlPlaces(const DateRangeGeometry& g) {
    return {g.fromLabel, g.toLabel, g.fromPicker, g.toPicker, g.okButton, g.cancelButton};
}


LRESULT onCreate(HWND dialog) {
    DateRangeRequest* request = requestOf(dialog);
    const int dpi = request ? windowDpi(dialog) : kBaseDpi;
    const DateRangeGeometry g = dateRangeGeometryForDpi(dpi);
    createDialogChild(dialog, L"STATIC", L"From:", 0, g.fromLabel, 0);
    createDialogChild(dialog, L"STATIC", L"To:", 0, g.toLabel, 0);
    HWND from = createDialogChild(dialog, DATETIMEPICK_CLASSW, L"", WS_TABSTOP | DTS_SHORTDATEFORMAT, g.fromPicker,
                            IDC_RANGE_FROM);
    HWND to = createDialogChild(dialog, DATETIMEPICK_CLASSW, L"", WS_TABSTOP, g.toPicker, IDC_RANGE_TO);
    createDialogChild(dialog, L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, g.okButton, IDC_RANGE_OK);
    createDialogChild(dialog, L"BUTTON", L"Cancel", WS_TABSTOP, g.cancelButton, IDC_RANGE_CANCEL);
    if (request) {
        request->fromPicker = from;
        request->toPicker = to;
        request->dpi = dpi;
        setDialogFont(dialog, request->font, dpi);
        setPickerDate(from, request->from);
        setPickerDate(to, request->to);
    }
    return 0;
}

// Moved to a display of another DPI: the controls and the font follow, and the window
// takes the rectangle the system suggests.
LRESULT onDpiChanged(HWND dialog, WPARAM wParam, LPARAM lParam) {
    const auto* suggested = reinterpret_cast<const RECT*>(lParam);
    DateRangeRequest* request = requestOf(dialog);
    if (!request) return 0;
    const int dpi = HIWORD(wParam);
    const auto places = controlPlaces(dateRangeGeometryForDpi(dpi > 0 ? dpi : request->dpi));
    followDialogDpi(dialog, dpi, places.data(), places.size(), request->dpi, request->font, suggested);
    return 0;
}

// OK: From after To is refused with the dialog left open; otherwise both dates go back.
void onOk(HWND dialog, DateRangeRequest& request) {
    const SYSTEMTIME from = pickerDate(request.fromPicker);
    const SYSTEMTIME to = pickerDate(request.toPicker);
    if (fileTimeOf(from) > fileTimeOf(to)) {
        showMessageBox(dialog, L"'From' date must be before or equal to 'To' date.", L"Invalid range",
                       MB_OK | MB_ICONWARNING);
        return;
    }
    request.accepted = true;
    request.done = true;
    request.from = from;
    request.to = to;
    closeOwnedDialog(dialog);
}

LRESULT onCommand(HWND dialog, WPARAM wParam) {
    DateRangeRequest* request = requestOf(dialog);
    if (!request) return 0;
    switch (LOWORD(wParam)) {
    case IDC_RANGE_OK:
    case IDOK: onOk(dialog, *request); break;  // Enter presses OK
    case IDC_RANGE_CANCEL:
    case IDCANCEL:  // Escape is Cancel
        request->done = true;
        closeOwnedDialog(dialog);
        break;
    default: break;
    }
    return 0;
}

LRESULT onClose(HWND dialog) {
    if (DateRangeRequest* request = requestOf(dialog)) {
        request->accepted = false;
        request->done = true;
    }
    closeOwnedDialog(dialog);
    return 0;
}

// However the window goes (also with its owner), the caller's loop must end, and the
// request, which lives on the caller's side, is no longer referred to.
LRESULT onNcDestroy(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (DateRangeRequest* request = requestOf(dialog)) {
        request->done = true;
        wakeModalLoop(request->owner);
    }
    SetWindowLongPtrW(dialog, GWLP_USERDATA, 0);
    return DefWindowProcW(dialog, message, wParam, lParam);
}

SYSTEMTIME dateOf(std::int64_t ticks1970) {
    const LocalDate date = ticksToLocalDate(ticks1970);
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(date.year);
    time.wMonth = static_cast<WORD>(date.month);
    time.wDay = static_cast<WORD>(date.day);
    return time;
}

void selectDateItem(AppState& state, int item) {
    SendMessageW(state.controls.dateCombo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
}

void acceptRange(HWND main, AppState& state, const DateRangeRequest& request) {
    const LocalDate from{request.from.wYear, request.from.wMonth, request.from.wDay};
    const LocalDate to{request.to.wYear, request.to.wMonth, request.to.wDay};
    const auto [start, end] = customRangeFromDates(from, to);
    state.view.customStart = start;
    state.view.customEnd = end;
    state.view.dateFilter = DateFilter::Custom;
    updateCustomRangeItem(state);
    selectDateItem(state, kCustomRangeItem);
    requestNewView(main, state);
}

}  // namespace

LRESULT CALLBACK DateRangeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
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

void runDateRangeDialog(AppState& state, HWND main) {
    DateRangeRequest request;
    request.owner = main;
    request.from = dateOf(state.view.customStart);
    request.to = dateOf(state.view.customEnd);
    const DateRangeGeometry g = dateRangeGeometryForDpi(state.dpi);
    HWND dialog = createDialogWindow(main, L"Orvane_DateRangeClass", L"Select date range", g.outerWidth,
                                     g.outerHeight, &request);
    if (dialog) {
        // Opened on a display of another DPI than the main window's: sized for its own.
        if (request.dpi != state.dpi) {
            const DateRangeGeometry own = dateRangeGeometryForDpi(request.dpi);
            SetWindowPos(dialog, nullptr, 0, 0, own.outerWidth, own.outerHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // The main window may have been closed while the dialog was open: then the state is gone.
        if (!runOwnedDialog(dialog, main, request.fromPicker, request.done)) return;
    }
    if (request.accepted) {
        acceptRange(main, state, request);
    } else {
        const auto filter = static_cast<std::int32_t>(state.view.dateFilter);
        selectDateItem(state, filter >= 0 && filter <= kCustomRangeItem ? filter : 0);
    }
}
