/*
 * Gives the main window the keyboard behaviour a dialog would have: Tab and Shift+Tab move through
 * a fixed order of controls, and the focus comes back to where it was when the window is activated
 * again. Both paths use controlHolding to get from the focused window to the main window's direct
 * child, and takesFocus to pass over controls that cannot be used now. The focus is remembered in
 * state.focusBeforeDeactivation between the two activation messages.
 */
#include "app/keyboard_focus_win.h"

#include <algorithm>

#include "app/app_state.h"

namespace {

bool takesFocus(HWND control) {
    // Tests the control's own style bit; IsWindowVisible would also fail while a parent is hidden.
    return control && (GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(control);
}

// The main window's control that holds window, itself or as a parent of it.
HWND controlHolding(HWND main, HWND window) {
    // Climbs until the parent is main, so the edit inside a combo box yields the combo box. The
    // main window itself, or null, yields null.
    while (window && GetParent(window) != main) {
        if (window == main) return nullptr;
        window = GetParent(window);
    }
    return window;
}

HWND nextInOrder(const std::vector<HWND>& order, HWND current, bool backwards) {
    const std::size_t count = order.size();
    if (count == 0) return nullptr;
    const auto found = std::find(order.begin(), order.end(), current);
    // From outside the order, Tab starts at the first control and Shift+Tab at the last.
    std::size_t at = found != order.end() ? static_cast<std::size_t>(found - order.begin())
                                          : (backwards ? 0 : count - 1);
    // Steps before it tests: of 4 controls, a forward start at 3 tries 0 first and a backward
    // start at 0 tries 3. Adding count keeps the unsigned subtraction from wrapping. The last step
    // returns to the current control, which keeps the focus if no other can take it.
    for (std::size_t step = 0; step < count; ++step) {
        at = backwards ? (at + count - 1) % count : (at + 1) % count;
        if (takesFocus(order[at])) return order[at];
    }
    return nullptr;
}

void focusControl(HWND control) {
    SetFocus(control);
    // As in a dialog: an edit reached by Tab has its whole text selected.
    if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
}

}  // namespace

std::vector<HWND> tabOrder(const AppState& state) {
    // Hidden, disabled or null controls may stay in the list, because nextInOrder skips them.
    const MainControls& c = state.controls;
    return {c.searchEdit,      c.presetCombo,       c.viewModeCombo,  c.recursiveCheck,   c.cancelThumbsButton,
            c.dateCombo,       c.typeCombo,         c.treeView,       c.fileList,         c.cancelReclaimButton,
            c.keepPolicyCombo,
            c.applyPolicyButton, c.onlyKeptGroupsCheck, c.markKeepButton,  c.markDeleteButton, c.clearManualButton,
            c.compareButton,
            c.dupGroupsList};
}

bool translateTabKey(HWND main, AppState* state, const MSG& msg) {
    if (!state || msg.message != WM_KEYDOWN || msg.wParam != VK_TAB) return false;
    if ((GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000)) return false;
    if (msg.hwnd != main && !IsChild(main, msg.hwnd)) return false;
    // A control that uses Tab itself keeps it.
    if (msg.hwnd != main &&
        (SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)) & DLGC_WANTTAB))
        return false;
    const bool backwards = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    HWND next = nextInOrder(tabOrder(*state), controlHolding(main, msg.hwnd), backwards);
    if (next) focusControl(next);
    // The key counts as handled even when no control could take the focus.
    return true;
}

bool onMainWindowActivate(HWND main, AppState& state, WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(main, focus)) state.focusBeforeDeactivation = focus;
        return false;
    }
    if (HIWORD(wParam) != 0) return false;  // minimised
    HWND saved = state.focusBeforeDeactivation;
    // The saved window may have been destroyed, hidden or disabled meanwhile. The check is on the
    // control holding it, but the focus goes back to the exact inner window.
    if (!saved || !IsWindow(saved) || !IsChild(main, saved) || !takesFocus(controlHolding(main, saved))) return false;
    SetFocus(saved);
    return true;
}
