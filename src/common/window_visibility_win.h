#pragma once
// A control's own visibility, and changes made to it without drawing on the spot.
#include <windows.h>

// Whether the control itself is marked visible (its WS_VISIBLE style), whether or not the
// window it sits in is shown yet.
inline bool markedVisible(HWND control) {
    return control && (GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

// Runs change with a visible control marked not visible meanwhile (what the default
// WM_SETREDRAW does, without the control's own handling of it): what the change would draw
// on the spot (scroll bars, themed and slow under Wine; a header shown or hidden) is not
// drawn, and the whole control, frame and children included, is drawn by its next paint.
// A hidden control is changed as it is.
template <class Change>
void changeUndrawn(HWND control, Change change) {
    const bool visible = markedVisible(control);
    if (visible) DefWindowProcW(control, WM_SETREDRAW, FALSE, 0);
    change();
    if (!visible) return;
    DefWindowProcW(control, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}
