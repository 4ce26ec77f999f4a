/*
 * Turns what the user does in the filter and sort controls into changes of state.view, then has
 * the list view rebuilt from it. The type, preset and date handlers ask for the new view at once,
 * while typing in the search box first waits on a timer. Custom date ranges are left to the
 * dialog, and a sort by a details column may first read those details.
 */
#include "app/view_controls_win.h"

#include "app/app_state.h"
#include "app/date_range_dialog_win.h"
#include "app/details_wait_win.h"
#include "app/ids.h"
#include "app/refresh_view_win.h"
#include "listview/list_cells.h"
#include "view/date_filter.h"
#include "view/presets.h"

namespace {

constexpr int kCustomRangeItem = 4;

// Item number of a filter value in its box: 0 to 4, anything else 0.
int boxItem(std::int32_t value) { return value >= 0 && value <= 4 ? value : 0; }

// CB_GETCURSEL gives -1 when nothing is selected; the range checks of the handlers turn that into
// their "no filter" value.
int selectedItem(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); }

// CB_SETCURSEL sends no CBN_SELCHANGE, so setting a box from code does not run its change handler
// again.
void selectItem(HWND combo, int item) { SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0); }

void selectCurrentDateItem(AppState& state) {
    selectItem(state.controls.dateCombo, boxItem(static_cast<std::int32_t>(state.view.dateFilter)));
}

}  // namespace

void applyPresetToControls(AppState& state, QuickPreset preset) {
    applyQuickPreset(state.view, preset, currentTicks1970());
    if (preset == QuickPreset::Recent48h) updateCustomRangeItem(state);
    selectItem(state.controls.typeCombo, boxItem(static_cast<std::int32_t>(state.view.typeFilter)));
    selectCurrentDateItem(state);
}

void updateCustomRangeItem(AppState& state) {
    HWND box = state.controls.dateCombo;
    if (!box) return;
    // Read before the item is replaced, since deleting the selected item leaves the box without a
    // selection.
    const int selected = selectedItem(box);
    const std::wstring label = customRangeLabel(state.view.customStart, state.view.customEnd);
    // A combo box has no message that changes an item's text, so the item is deleted and inserted
    // again at the same index.
    SendMessageW(box, CB_DELETESTRING, kCustomRangeItem, 0);
    SendMessageW(box, CB_INSERTSTRING, kCustomRangeItem, reinterpret_cast<LPARAM>(label.c_str()));
    if (selected == kCustomRangeItem) selectItem(box, kCustomRangeItem);  // deleting the item cleared it
}

void onSearchChanged(HWND main, AppState& state) {
    wchar_t buffer[kSearchTextMax + 1] = {};
    GetWindowTextW(state.controls.searchEdit, buffer, kSearchTextMax + 1);
    state.view.searchText = buffer;
    // Each change starts the wait anew, so the view is built once, kSearchDelayMs after the last
    // keystroke.
    KillTimer(main, TIMER_SEARCH);
    SetTimer(main, TIMER_SEARCH, kSearchDelayMs, nullptr);
}

void onSearchTimer(HWND main, AppState& state) {
    // A window timer repeats until it is killed.
    KillTimer(main, TIMER_SEARCH);
    requestNewView(main, state);
}

void focusSearchBox(AppState& state) {
    SetFocus(state.controls.searchEdit);
    // 0 to -1 selects the whole text, so that typing replaces the old search.
    SendMessageW(state.controls.searchEdit, EM_SETSEL, 0, -1);
}

void onTypeChanged(HWND main, AppState& state) {
    const int item = selectedItem(state.controls.typeCombo);
    state.view.typeFilter = item >= 1 && item <= 4 ? static_cast<TypeFilter>(item) : TypeFilter::AllTypes;
    requestNewView(main, state);
}

void onPresetChanged(HWND main, AppState& state) {
    const int item = selectedItem(state.controls.presetCombo);
    applyPresetToControls(state, item >= 1 && item <= 6 ? static_cast<QuickPreset>(item) : QuickPreset::None);
    requestNewView(main, state);
}

void onDateChanged(HWND main, AppState& state) {
    const int item = selectedItem(state.controls.dateCombo);
    if (item == kCustomRangeItem) {
        // Sets the range and refreshes, or puts the box back; the window may even be
        // gone when it returns, so nothing follows it here.
        runDateRangeDialog(state, main);
        return;
    }
    state.view.dateFilter = item >= 1 && item <= 3 ? static_cast<DateFilter>(item) : DateFilter::AllDates;
    requestNewView(main, state);
}

void onColumnClicked(HWND main, AppState& state, int column) {
    const SortColumn clicked = sortColumnForHeader(column);
    // A second click on the sorted column reverses it; another column starts ascending.
    if (clicked == state.view.sortColumn) {
        state.view.sortAscending = !state.view.sortAscending;
    } else {
        state.view.sortColumn = clicked;
        state.view.sortAscending = true;
    }
    // During a scan the details are not waited for, and the view is requested directly.
    if (!sortsByDetails(clicked) || state.catalog.scanInProgress) return requestNewView(main, state);
    // The view's details are read first, so that the sort sees them; after Cancel it
    // sorts what was read, the rest counting as empty.
    showCurrentSortArrow(state);
    readDetailsThen(main, state, state.viewIndex,
                    [](HWND window, AppState& s, bool) { requestNewView(window, s); });
}

void onTop200(HWND main, AppState& state) {
    applyPresetToControls(state, QuickPreset::Top200Largest);
    // The preset box goes back to its first item, whatever preset was chosen there before.
    selectItem(state.controls.presetCombo, 0);
    refreshView(main, state);  // also while a scan runs
}
