#include "app/layout_win.h"

#include <algorithm>
#include <array>

#include "app/app_state.h"
#include "app/layout.h"
#include "common/window_visibility_win.h"

namespace {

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
// one on the spot (a themed draw, slow under Wine). Undrawn it only updates them; the
// control and the parent's area it left are drawn by the next paint.
void placeScrolling(AppState& state, HWND main, HWND control, const Rect& r) {
    if (!control || placedAlready(state, control, r)) return;
    const bool wasVisible = markedVisible(control);
    RECT before{};
    if (wasVisible) {
        GetWindowRect(control, &before);
        MapWindowPoints(HWND_DESKTOP, main, reinterpret_cast<POINT*>(&before), 2);
    }
    changeUndrawn(control, [&] { MoveWindow(control, r.x, r.y, r.width, r.height, FALSE); });
    if (wasVisible) InvalidateRect(main, &before, TRUE);
}

void placeAndShow(AppState& state, HWND control, const Rect& r, bool shown) {
    if (!shown) {
        if (markedVisible(control)) ShowWindow(control, SW_HIDE);
        return;
    }
    if (markedVisible(control)) return place(state, control, r);
    // Moved and shown in one go: shown first, it would be drawn where it was, then moved.
    state.panelLayout.placed[control] = r;
    SetWindowPos(control, nullptr, r.x, r.y, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// The controls of the duplicate panel that show a keep policy and its marks.
std::array<HWND, 7> policyControls(const MainControls& c) {
    return {c.keepPolicyCombo, c.applyPolicyButton, c.markKeepButton, c.markDeleteButton,
            c.clearManualButton, c.compareButton, c.onlyKeptGroupsCheck};
}

bool allCreated(const std::array<HWND, 7>& controls) {
    return std::all_of(controls.begin(), controls.end(), [](HWND control) { return control != nullptr; });
}

void layoutWith(HWND main, AppState& state, bool groupsVisible, bool policyVisible) {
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

    if (allCreated(policyControls(c))) {
        placeAndShow(state, c.keepPolicyCombo, m.keepPolicy, policyVisible);
        placeAndShow(state, c.applyPolicyButton, m.applyPolicy, policyVisible);
        placeAndShow(state, c.markKeepButton, m.markKeep, policyVisible);
        placeAndShow(state, c.markDeleteButton, m.markDelete, policyVisible);
        placeAndShow(state, c.clearManualButton, m.clearManual, policyVisible);
        placeAndShow(state, c.compareButton, m.compareGroup, policyVisible);
        placeAndShow(state, c.onlyKeptGroupsCheck, m.onlyKeptGroups, policyVisible);
    }
    // The groups list is shown and hidden with its rows (fillDuplicateGroups).
    if (groupsVisible) placeScrolling(state, main, c.dupGroupsList, m.groups);
    place(state, c.previewPanel, m.preview);
}

}  // namespace

void layoutMainWindow(HWND main, AppState& state) {
    const MainControls& c = state.controls;
    layoutWith(main, state, markedVisible(c.dupGroupsList), markedVisible(c.keepPolicyCombo));
}

void layoutForPanel(HWND main, AppState& state, bool policyVisible) {
    const MainControls& c = state.controls;
    const PanelLayout& last = state.panelLayout;
    const bool groupsVisible = markedVisible(c.dupGroupsList);
    if (!last.laidOut) {
        // Until the first layout the controls keep their creation geometry; the first
        // WM_SIZE places them all.
        if (!allCreated(policyControls(c))) return;
        for (HWND control : policyControls(c))
            if (markedVisible(control) != policyVisible) ShowWindow(control, policyVisible ? SW_SHOW : SW_HIDE);
        return;
    }
    if (groupsVisible == last.groupsVisible && policyVisible == last.policyVisible) return;
    layoutWith(main, state, groupsVisible, policyVisible);
}
