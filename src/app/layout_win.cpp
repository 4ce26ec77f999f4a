#include "app/layout_win.h"

#include "app/app_state.h"
#include "app/layout.h"

namespace {

// The control's own visibility, whether or not the main window is shown yet.
bool visible(HWND control) { return control && (GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE); }

// Where the last layout put each control: a control whose place is unchanged is not
// moved again, which would still cost it a round of size messages and a repaint.
bool placedAlready(AppState& state, HWND control, const Rect& r) {
    auto [at, added] = state.panelLayout.placed.try_emplace(control, r);
    if (added) return false;
    if (at->second == r) return true;
    at->second = r;
    return false;
}

void place(AppState& state, HWND control, const Rect& r) {
    if (!control || placedAlready(state, control, r)) return;
    MoveWindow(control, r.x, r.y, r.width, r.height, TRUE);
}

// A list or tree that changes size updates its scroll bars, and the system draws each
// one on the spot (a themed draw, slow under Wine). Marked not visible meanwhile (what
// the default WM_SETREDRAW does, without the control's own handling of it) it only
// updates them; the control, its frame included, and the parent's area it left are
// then invalidated and drawn by the next paint.
void placeScrolling(AppState& state, HWND main, HWND control, const Rect& r) {
    if (!control || placedAlready(state, control, r)) return;
    if (!visible(control)) {
        MoveWindow(control, r.x, r.y, r.width, r.height, FALSE);
        return;
    }
    RECT before{};
    GetWindowRect(control, &before);
    MapWindowPoints(HWND_DESKTOP, main, reinterpret_cast<POINT*>(&before), 2);
    DefWindowProcW(control, WM_SETREDRAW, FALSE, 0);
    MoveWindow(control, r.x, r.y, r.width, r.height, FALSE);
    DefWindowProcW(control, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    InvalidateRect(main, &before, TRUE);
}

void placeAndShow(AppState& state, HWND control, const Rect& r, bool shown) {
    if (shown) place(state, control, r);
    ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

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
    state.panelLayout.laidOut = true;
    state.panelLayout.groupsVisible = groupsVisible;
    state.panelLayout.policyVisible = policyVisible;
    const MainLayout m =
        computeMainLayout(client.right - client.left, client.bottom - client.top, statusHeight, groupsVisible,
                          policyVisible, state.dpi);

    place(state, c.searchEdit, m.search);
    place(state, c.presetCombo, m.preset);
    place(state, c.viewModeCombo, m.viewMode);
    place(state, c.recursiveCheck, m.recursive);
    place(state, c.cancelThumbsButton, m.cancelThumbs);
    place(state, c.progressBar, m.progress);
    place(state, c.dateCombo, m.date);
    place(state, c.typeCombo, m.type);
    placeScrolling(state, main, c.treeView, m.tree);
    placeScrolling(state, main, c.fileList, m.list);
    place(state, c.busyLabel, m.busy);  // the band stays reserved while the label is hidden
    place(state, c.cancelReclaimButton, m.cancelReclaim);

    if (c.keepPolicyCombo && c.applyPolicyButton && c.markKeepButton && c.markDeleteButton && c.clearManualButton &&
        c.onlyKeptGroupsCheck && c.compareButton) {
        placeAndShow(state, c.keepPolicyCombo, m.keepPolicy, policyVisible);
        placeAndShow(state, c.applyPolicyButton, m.applyPolicy, policyVisible);
        placeAndShow(state, c.markKeepButton, m.markKeep, policyVisible);
        placeAndShow(state, c.markDeleteButton, m.markDelete, policyVisible);
        placeAndShow(state, c.clearManualButton, m.clearManual, policyVisible);
        placeAndShow(state, c.compareButton, m.compareGroup, policyVisible);
        placeAndShow(state, c.onlyKeptGroupsCheck, m.onlyKeptGroups, policyVisible);
    }
    if (c.dupGroupsList) {
        if (groupsVisible) placeScrolling(state, main, c.dupGroupsList, m.groups);
        ShowWindow(c.dupGroupsList, groupsVisible ? SW_SHOW : SW_HIDE);
    }
    place(state, c.previewPanel, m.preview);
}

void layoutAfterPanelChange(HWND main, AppState& state) {
    const PanelLayout& last = state.panelLayout;
    // Until the first layout the controls keep their creation geometry; the first
    // WM_SIZE places them all.
    if (!last.laidOut) return;
    const MainControls& c = state.controls;
    if (visible(c.dupGroupsList) == last.groupsVisible && visible(c.keepPolicyCombo) == last.policyVisible) return;
    layoutMainWindow(main, state);
}
