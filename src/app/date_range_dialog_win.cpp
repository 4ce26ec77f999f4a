/*
 * Lets the user pick the first and last day of a custom range and turns them into the view's date
 * filter. runDateRangeDialog fills a DialogRequest whose callbacks set and read the two pickers,
 * and runDialog blocks until the dialog ends. The dates travel through two local variables, so the
 * view's state changes only after OK, in acceptRange.
 */
#include "app/date_range_dialog_win.h"

#include <commctrl.h>

#include "app/app_state.h"
#include "app/date_range_layout.h"
#include "app/dialog_window_win.h"
#include "app/ids.h"
#include "app/refresh_view_win.h"
#include "app/view_controls_win.h"
#include "common/dialogs_win.h"
#include "view/date_filter.h"

namespace {

// Zero-based index of "Custom range..." in the date box, after four fixed choices at 0 to 3.
constexpr int kCustomRangeItem = 4;

// Must keep the order of DateRangeControl: runDialog pairs entry i with place i of the layout and
// stores its handle in made[i]. DTS_SHORTDATEFORMAT is zero, so both pickers show the same format.
constexpr DialogControl kControls[kRangeControls] = {
    {L"STATIC", L"From:", 0, 0},
    {L"STATIC", L"To:", 0, 0},
    {DATETIMEPICK_CLASSW, L"", WS_TABSTOP | DTS_SHORTDATEFORMAT, IDC_RANGE_FROM},
    {DATETIMEPICK_CLASSW, L"", WS_TABSTOP, IDC_RANGE_TO},
    {L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDC_RANGE_OK},
    {L"BUTTON", L"Cancel", WS_TABSTOP, IDC_RANGE_CANCEL},
};

void setPickerDate(HWND picker, const SYSTEMTIME& date) {
    SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&date));
}

// The pickers lack DTS_SHOWNONE, so they cannot be left without a date.
SYSTEMTIME pickerDate(HWND picker) {
    SYSTEMTIME date{};
    SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&date));
    return date;
}

// The picker's value as a file time; 0 when it does not convert.
unsigned long long fileTimeOf(const SYSTEMTIME& date) {
    FILETIME time{};
    if (!SystemTimeToFileTime(&date, &time)) return 0;
    // The high half counts in steps of 2^32: high 1 and low 5 give 4294967301, so joined values
    // compare in time order.
    return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Only the day is filled in; the time of day stays at midnight.
SYSTEMTIME dateOf(std::int64_t ticks1970) {
    const LocalDate date = ticksToLocalDate(ticks1970);
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(date.year);
    time.wMonth = static_cast<WORD>(date.month);
    time.wDay = static_cast<WORD>(date.day);
    return time;
}

// Sends no CBN_SELCHANGE, so selecting the custom item here does not act as the user choosing it
// again.
void selectDateItem(AppState& state, int item) {
    SendMessageW(state.controls.dateCombo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
}

// The range and filter are stored before requestNewView, so that the new view is asked for with
// them in place.
void acceptRange(HWND main, AppState& state, const SYSTEMTIME& first, const SYSTEMTIME& last) {
    const LocalDate from{first.wYear, first.wMonth, first.wDay};
    const LocalDate to{last.wYear, last.wMonth, last.wDay};
    const auto [start, end] = customRangeFromDates(from, to);
    state.view.customStart = start;
    state.view.customEnd = end;
    state.view.dateFilter = DateFilter::Custom;
    updateCustomRangeItem(state);
    selectDateItem(state, kCustomRangeItem);
    requestNewView(main, state);
}

}  // namespace

void runDateRangeDialog(AppState& state, HWND main) {
    SYSTEMTIME from = dateOf(state.view.customStart);  // out: the From picker's value
    SYSTEMTIME to = dateOf(state.view.customEnd);
    DialogRequest request;
    request.owner = main;
    request.className = kDateRangeClass;
    request.title = L"Select date range";
    request.controls = kControls;
    request.layout = kDateRangeLayout;
    request.firstFocus = kRangeFromPicker;
    request.defaultId = IDC_RANGE_OK;
    request.cancelId = IDC_RANGE_CANCEL;
    request.dpi = state.dpi;
    // Runs inside runDialog's window creation, once request.made holds the pickers.
    request.onCreate = [&](HWND) {
        setPickerDate(request.made[kRangeFromPicker], from);
        setPickerDate(request.made[kRangeToPicker], to);
    };
    // OK: From after To is refused with the dialog left open; otherwise both dates go back.
    request.onCommand = [&](HWND dialog, int id, int) {
        // Cancel and Escape are handled before this callback, and Enter arrives as IDC_RANGE_OK;
        // other controls' notifications end here.
        if (id != IDC_RANGE_OK) return;
        const SYSTEMTIME first = pickerDate(request.made[kRangeFromPicker]);
        const SYSTEMTIME last = pickerDate(request.made[kRangeToPicker]);
        // Equal dates pass, which gives a range of one day.
        if (fileTimeOf(first) > fileTimeOf(last)) {
            showMessageBox(dialog, L"'From' date must be before or equal to 'To' date.", L"Invalid range",
                           MB_OK | MB_ICONWARNING);
            return;
        }
        // Copied before endDialog, which destroys the pickers.
        from = first;
        to = last;
        endDialog(dialog, true);
    };
    // The main window may have been closed while the dialog was open: then the state is gone.
    if (!runDialog(request)) return;
    if (request.accepted) {
        acceptRange(main, state, from, to);
    } else {
        // The box still shows the custom item although the filter never changed: filter 2 puts it
        // back on "Last 7 days", and a number outside 0 to 4 on "All dates".
        const auto filter = static_cast<std::int32_t>(state.view.dateFilter);
        selectDateItem(state, filter >= 0 && filter <= kCustomRangeItem ? filter : 0);
    }
}
