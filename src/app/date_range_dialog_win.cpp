#include "app/date_range_dialog_win.h"

// The date range dialog fills this in; until then its class has only default handling.
LRESULT CALLBACK DateRangeDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

// The date range dialog fills this in; until then it is always cancelled.
bool openDateRangeDialog(HWND, AppState&) { return false; }
