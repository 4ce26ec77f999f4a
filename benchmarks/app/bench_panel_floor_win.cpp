// The duplicate panel's lists on a bare owner. When a result arrives the file list is
// narrowed and the groups list appears; later steps give both lists their rows anew. The
// same controls, with ours' styles, columns, font, places and row counts, on an owner that
// answers every row with a fixed text, take the control's own time for those paints: the
// floor a paint of ours is held to (1.25 times it, when it is over a frame).
#include "bench_panel_floor_win.h"

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <vector>

#include "bare_owner_win.h"
#include "support/clock_win.h"

namespace {

LRESULT CALLBACK bareOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == LVN_GETDISPINFOW) {
        LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(lParam)->item;
        if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0)
            lstrcpynW(item.pszText, L"IMG_000000.jpg", item.cchTextMax);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A list like ours: its styles, extended styles, font and columns.
HWND copyOfList(HWND ours, HWND owner, const RECT& place, bool visible) {
    const LONG_PTR style = GetWindowLongPtrW(ours, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_VISIBLE | WS_TABSTOP);
    const LONG_PTR exStyle = GetWindowLongPtrW(ours, GWL_EXSTYLE);
    HWND list = CreateWindowExW(static_cast<DWORD>(exStyle), WC_LISTVIEWW, L"",
                                static_cast<DWORD>(style) | WS_CHILD | (visible ? WS_VISIBLE : 0), place.left,
                                place.top, place.right - place.left, place.bottom - place.top, owner, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    SendMessageW(list, WM_SETFONT, SendMessageW(ours, WM_GETFONT, 0, 0), FALSE);
    ListView_SetExtendedListViewStyle(list, ListView_GetExtendedListViewStyle(ours));
    HWND header = ListView_GetHeader(ours);
    const int columns = header ? Header_GetItemCount(header) : 0;
    for (int i = 0; i < columns; ++i) {
        wchar_t text[128] = L"";
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.pszText = text;
        column.cchTextMax = 128;
        if (!ListView_GetColumn(ours, i, &column)) continue;
        column.iSubItem = i;
        ListView_InsertColumn(list, i, &column);
    }
    return list;
}

// Handles messages until nothing waits to be painted; returns the longest paint of each
// of the windows asked about (their headers' paints counting as theirs).
std::map<HWND, double> paintsOf(const std::vector<HWND>& lists) {
    std::map<HWND, double> longest;
    const double start = bench::nowMs();
    while ((HIWORD(GetQueueStatus(QS_ALLINPUT & ~QS_TIMER)) != 0) && bench::nowMs() - start < 10000) {
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) continue;
        const double t0 = bench::nowMs();
        DispatchMessageW(&msg);
        const double ms = bench::nowMs() - t0;
        if (msg.message != WM_PAINT) continue;
        for (HWND list : lists)
            if (msg.hwnd == list || msg.hwnd == ListView_GetHeader(list))
                longest[list] = std::max(longest[list], ms);
    }
    return longest;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void moveTo(HWND window, const RECT& r, BOOL repaint) {
    MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
}

}  // namespace

RECT placeInClient(HWND main, HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(HWND_DESKTOP, main, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

PanelPaintFloor barePanelPaints(HWND main, HWND fileList, HWND groupsList, const PanelScene& scene) {
    RECT client{};
    GetClientRect(main, &client);
    MapWindowPoints(main, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    HWND owner = createBareOwner(L"OrvaneBenchBarePanelOwner", bareOwnerProc, client);
    HWND files = copyOfList(fileList, owner, scene.fileBefore, true);
    HWND groups = copyOfList(groupsList, owner, scene.groups, scene.groupsShownBefore);
    ListView_SetItemCountEx(files, scene.fileRows, 0);
    ListView_SetItemCountEx(groups, scene.groupRows, 0);
    paintsOf({files, groups});

    std::vector<double> fileShown, groupsShown, fileRefilled, groupsRefilled, fileFrame;
    // A new row count set with the list's drawing off, then its frame (the scroll bars)
    // drawn on its own, as the main window has it done after a new count.
    auto countThenFrame = [&](int rows) {
        DefWindowProcW(files, WM_SETREDRAW, FALSE, 0);
        ListView_SetItemCountEx(files, rows, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
        DefWindowProcW(files, WM_SETREDRAW, TRUE, 0);
        const double t0 = bench::nowMs();
        RedrawWindow(files, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASENOW | RDW_NOCHILDREN);
        const double ms = bench::nowMs() - t0;
        paintsOf({files, groups});
        return ms;
    };
    for (int round = 0; round < 5; ++round) {
        // The panel appears: the file list narrowed, the groups list shown. The plain list
        // draws its new scroll bars inside the move, so the move counts with its paint.
        double t0 = bench::nowMs();
        moveTo(files, scene.fileAfter, TRUE);
        const double movedMs = bench::nowMs() - t0;
        t0 = bench::nowMs();
        ShowWindow(groups, SW_SHOW);
        const double showMs = bench::nowMs() - t0;
        std::map<HWND, double> painted = paintsOf({files, groups});
        fileShown.push_back(movedMs + painted[files]);
        groupsShown.push_back(showMs + painted[groups]);
        // Both lists given their rows anew, as after a new filter or a refill.
        ListView_SetItemCountEx(groups, 0, 0);
        ListView_SetItemCountEx(groups, scene.groupRows, 0);
        ListView_SetItemCountEx(files, scene.fileRows, 0);
        InvalidateRect(files, nullptr, TRUE);
        painted = paintsOf({files, groups});
        fileRefilled.push_back(painted[files]);
        groupsRefilled.push_back(painted[groups]);
        fileFrame.push_back(countThenFrame(std::max(1, scene.fileRows / 2)));
        countThenFrame(scene.fileRows);
        // As before the panel.
        if (!scene.groupsShownBefore) ShowWindow(groups, SW_HIDE);
        moveTo(files, scene.fileBefore, TRUE);
        paintsOf({files, groups});
    }
    DestroyWindow(owner);
    paintsOf({});
    return {median(fileShown), median(groupsShown), median(fileRefilled), median(groupsRefilled), median(fileFrame)};
}
