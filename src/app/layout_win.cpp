#include "app/layout_win.h"

#include "app/app_state.h"
#include "app/layout.h"

namespace {

void place(HWND control, const Rect& r) {
    if (control) MoveWindow(control, r.x, r.y, r.width, r.height, TRUE);
}

void placeAndShow(HWND control, const Rect& r, bool shown) {
    if (shown) place(control, r);
    ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

// The control's own visibility, whether or not the main window is shown yet.
bool visible(HWND control) { return control && (GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE); }

}  // namespace

void layoutMainWindow(HWND main, AppState& state) {
    MainControls& c = state.controls;
    RECT client{};
    GetClientRect(main, &client);
    int statusHeight = 0;
    if (c.statusBar) {
        SendMessageW(c.statusBar, WM_SIZE, SIZE_RESTORED, 0);
        RECT bar{};
        GetWindowRect(c.statusBar, &bar);
        statusHeight = bar.bottom - bar.top;
    }
    const bool groupsVisible = visible(c.dupGroupsList);
    const bool policyVisible = visible(c.keepPolicyCombo);
    const MainLayout m =
        computeMainLayout(client.right - client.left, client.bottom - client.top, statusHeight, groupsVisible,
                          policyVisible, state.dpi);

    place(c.searchEdit, m.search);
    place(c.presetCombo, m.preset);
    place(c.viewModeCombo, m.viewMode);
    place(c.recursiveCheck, m.recursive);
    place(c.cancelThumbsButton, m.cancelThumbs);
    place(c.progressBar, m.progress);
    place(c.dateCombo, m.date);
    place(c.typeCombo, m.type);
    place(c.treeView, m.tree);
    place(c.fileList, m.list);
    place(c.busyLabel, m.busy);  // the band stays reserved while the label is hidden

    if (c.keepPolicyCombo && c.applyPolicyButton && c.markKeepButton && c.markDeleteButton && c.clearManualButton) {
        placeAndShow(c.keepPolicyCombo, m.keepPolicy, policyVisible);
        placeAndShow(c.applyPolicyButton, m.applyPolicy, policyVisible);
        placeAndShow(c.markKeepButton, m.markKeep, policyVisible);
        placeAndShow(c.markDeleteButton, m.markDelete, policyVisible);
        placeAndShow(c.clearManualButton, m.clearManual, policyVisible);
    }
    if (c.dupGroupsList) placeAndShow(c.dupGroupsList, m.groups, groupsVisible);
    place(c.previewPanel, m.preview);
}
