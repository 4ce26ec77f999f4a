/*
 * Builds the main window's child controls in one pass and stores their handles in state.controls.
 * createMainControls makes them through createControl and then checks all the handles together, so
 * the steps after the check can use them without testing for null. Only then are the top strip's
 * boxes filled and the shared font applied. The duplicate group list and the keep policy box are
 * set up as soon as they are made, before that check, so each has its own null test.
 */
#include "app/controls_win.h"

#include <commctrl.h>

#include <memory>

#include "app/app_state.h"
#include "app/ids.h"
#include "app/view_controls_win.h"

namespace {

// Filled with brace lists in field order, so a new field in the middle would shift the values of
// every createControl call.
struct ControlDefinition {
    DWORD exStyle;
    const wchar_t* className;
    const wchar_t* text;
    DWORD style;  // besides WS_CHILD
    int x, y, width, height;
    // 0 for the status bar and the preview panel, which are reached by handle.
    int id;
};

// Returns null on failure and leaves the handling to the caller. creationParameter reaches the new
// window as lpCreateParams in its creation messages.
HWND createControl(HWND parent, const ControlDefinition& c, void* creationParameter = nullptr) {
    // For a child window the menu argument carries the control's id, hence the cast of c.id to
    // HMENU.
    return CreateWindowExW(c.exStyle, c.className, c.text, WS_CHILD | c.style, c.x, c.y, c.width, c.height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)),
                           reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)),
                           creationParameter);
}

// Appends, so a second call on the same box would add to the items already there. The boxes made
// here lack CBS_SORT, so an item's index is its place in the list.
void addItems(HWND combo, std::initializer_list<const wchar_t*> items) {
    for (const wchar_t* item : items) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
}

// CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so setting the first choice does not look
// like a choice by the user.
void selectFirst(HWND combo) { SendMessageW(combo, CB_SETCURSEL, 0, 0); }

void setupGroupsList(HWND list) {
    // Extended list styles cannot be given to CreateWindowExW and need this message. A mask of 0
    // in wParam makes it set all of them, not just some.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    const wchar_t* titles[] = {L"Group", L"Files", L"File size", L"Reclaimable"};
    const int widths[] = {90, 70, 120, 140};
    // The bound covers both arrays: a fifth column needs a title, a width and a 5 here.
    for (int i = 0; i < 4; ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.cx = widths[i];
        // The field is not const because the same structure also serves for reading a column;
        // inserting only reads the text.
        column.pszText = const_cast<wchar_t*>(titles[i]);
        column.iSubItem = i;
        SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
}

// The four boxes of the top strip, filled after every control exists, in this order.
void fillTopStrip(AppState& state) {
    MainControls& c = state.controls;
    addItems(c.typeCombo, {L"All types", L"Images", L"Videos", L"Audio", L"Other"});
    selectFirst(c.typeCombo);
    addItems(c.presetCombo, {L"No preset", L"Recent (48h)", L"Large > 100MB", L"Images only", L"Videos only"});
    selectFirst(c.presetCombo);
    addItems(c.viewModeCombo, {L"Details", L"Icons"});
    selectFirst(c.viewModeCombo);
    // The order must match the numbers of DateFilter: the date range dialog casts the filter to an
    // item index, and expects the custom item at index 4.
    addItems(c.dateCombo, {L"All dates", L"Today", L"Last 7 days", L"Last 30 days", L"Custom range..."});
    // Needs the items in place, and comes before the selection, as in acceptRange.
    updateCustomRangeItem(state);
    selectFirst(c.dateCombo);
    // TRUE keeps the hint visible while the empty box has the focus, until something is typed.
    SendMessageW(c.searchEdit, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(L"Search files by name..."));
}

}  // namespace

// On failure the controls already made remain children of main and are destroyed with it; their
// handles stay in state.controls.
bool createMainControls(HWND main, AppState& state) {
    MainControls& c = state.controls;
    const DWORD tab = WS_TABSTOP;
    const DWORD visible = WS_VISIBLE | WS_TABSTOP;
    // A drop-down list lets the user choose but not type. The height of 300 given to these boxes
    // includes the opened list, not just the closed box.
    const DWORD combo = visible | CBS_DROPDOWNLIST;

    c.treeView = createControl(main, {WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                                      visible | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 0, 0, 300, 600,
                                      IDC_TREE});
    // With LVS_OWNERDATA the list holds only a row count and asks its parent for the text of the
    // rows it draws.
    c.fileList = createControl(main, {WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                      visible | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA, 300, 0, 800, 600,
                                      IDC_LIST});
    // No size is needed: a status bar places itself along the parent's bottom edge when it handles
    // WM_SIZE.
    c.statusBar = createControl(main, {0, STATUSCLASSNAMEW, L"", WS_VISIBLE, 0, 0, 0, 0, 0});
    c.searchEdit = createControl(main, {WS_EX_CLIENTEDGE, L"EDIT", L"", visible | ES_AUTOHSCROLL, 10, 6, 500, 22,
                                        IDC_SEARCH});
    c.presetCombo = createControl(main, {0, L"ComboBox", L"", combo, 200, 6, 155, 300, IDC_PRESET});
    c.viewModeCombo = createControl(main, {0, L"ComboBox", L"", combo, 360, 6, 95, 300, IDC_VIEW_MODE});
    c.typeCombo = createControl(main, {0, L"ComboBox", L"", combo, 520, 6, 170, 300, IDC_TYPE_FILTER});
    c.dateCombo = createControl(main, {0, L"ComboBox", L"", combo, 360, 6, 150, 300, IDC_DATE_FILTER});
    c.recursiveCheck = createControl(main, {0, L"BUTTON", L"Recursive", visible | BS_AUTOCHECKBOX, 600, 8, 95, 20,
                                            IDC_RECURSIVE});
    // Lacks WS_VISIBLE, so it starts hidden, and it takes no tab stop as it accepts no input.
    c.progressBar = createControl(main, {0, PROGRESS_CLASSW, L"", PBS_MARQUEE, 700, 7, 150, 20, IDC_PROGRESS});
    c.cancelThumbsButton = createControl(main, {0, L"BUTTON", L"Cancel thumbs", tab | BS_PUSHBUTTON, 0, 0, 100, 22,
                                                IDC_CANCEL_THUMBS});
    // The panel's window class must be registered before this call, or the handle is null and the
    // whole creation fails.
    c.previewPanel = createControl(
        main, {WS_EX_CLIENTEDGE, L"Orvane_PreviewPanelClass", L"", WS_VISIBLE, 300, 500, 800, 140, 0}, &state.preview);
    // SS_CENTERIMAGE centres the single line of text vertically, SS_CENTER horizontally.
    c.busyLabel = createControl(main, {WS_EX_CLIENTEDGE, L"STATIC", L"", SS_CENTER | SS_CENTERIMAGE, 0, 0, 200, 34,
                                       IDC_BUSY_LABEL});
    // Owner data: a result of thousands of groups is a row count, not thousands of inserts.
    c.dupGroupsList = createControl(main, {WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                           LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDATA, 0, 0,
                                           200, 120, IDC_DUP_GROUPS});
    if (c.dupGroupsList) setupGroupsList(c.dupGroupsList);
    c.keepPolicyCombo = createControl(main, {0, L"ComboBox", L"", tab | CBS_DROPDOWNLIST, 0, 0, 180, 300,
                                             IDC_KEEP_POLICY});
    if (c.keepPolicyCombo) {
        addItems(c.keepPolicyCombo, {L"Keep newest", L"Keep oldest", L"Keep largest", L"Keep smallest",
                                     L"Keep first (path)", L"Manual (multi-select)", L"Keep most pixels"});
        selectFirst(c.keepPolicyCombo);
    }
    c.applyPolicyButton = createControl(main, {0, L"BUTTON", L"Apply policy", tab, 0, 0, 108, 24, IDC_APPLY_POLICY});
    c.markKeepButton = createControl(main, {0, L"BUTTON", L"Mark selected KEEP", tab, 0, 0, 132, 24, IDC_MARK_KEEP});
    c.markDeleteButton =
        createControl(main, {0, L"BUTTON", L"Mark selected DELETE", tab, 0, 0, 136, 24, IDC_MARK_DELETE});
    c.clearManualButton = createControl(main, {0, L"BUTTON", L"Clear manual", tab, 0, 0, 108, 24, IDC_CLEAR_MANUAL});
    c.compareButton = createControl(main, {0, L"BUTTON", L"Compare...", tab, 0, 0, 96, 24, IDC_COMPARE_GROUP});
    c.cancelReclaimButton = createControl(main, {0, L"BUTTON", L"Cancel", tab, 0, 0, 80, 22, IDC_CANCEL_RECLAIM});
    c.onlyKeptGroupsCheck = createControl(
        main, {0, L"BUTTON", L"Only groups with a kept copy", tab | BS_AUTOCHECKBOX, 0, 0, 200, 20, IDC_ONLY_KEPT_GROUPS});

    // A control added above must be listed here too, or its failure goes unnoticed.
    const HWND all[] = {c.treeView,      c.fileList,          c.statusBar,      c.searchEdit,       c.presetCombo,
                        c.viewModeCombo, c.typeCombo,         c.dateCombo,      c.recursiveCheck,   c.progressBar,
                        c.cancelThumbsButton, c.previewPanel, c.busyLabel,      c.dupGroupsList,    c.keepPolicyCombo,
                        c.applyPolicyButton,  c.markKeepButton, c.markDeleteButton, c.clearManualButton,
                        c.cancelReclaimButton, c.onlyKeptGroupsCheck, c.compareButton};
    for (HWND control : all)
        if (!control) return false;

    // Created without WS_VISIBLE, so hidden already; the five panel buttons start disabled.
    for (HWND button : {c.applyPolicyButton, c.markKeepButton, c.markDeleteButton, c.clearManualButton, c.compareButton})
        EnableWindow(button, FALSE);

    fillTopStrip(state);
    // state.messageFont owns the font and has to keep it while the controls draw with it, since a
    // control given a font does not take it over. This comes last so that every child exists when
    // the font is handed out.
    state.messageFont = createMessageFont(state.dpi);
    applyFontToChildren(main, state.messageFont.get());
    return true;
}
