// Clicks in a large view as the user makes them: a click on a row, Shift+click of a range
// (100,000 rows, or half the view when it is smaller), Ctrl+A, a click on one row while
// every row is selected, and Delete's question on the range. Each is timed as the longest
// message the user-interface thread handled for it, paints included.
// The same clicks go to a bare list: the same control with the same styles, columns and
// row count, whose owner answers each row with a fixed text and does nothing else; once
// as it comes, and once with its per-row redraws switched off around each click and key
// as the program does. The lesser of the two is the control's own work; a case whose
// time there is over a frame is held to 1.25 times that time instead of the frame.
#include "bench_clicks_win.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/app_state.h"
#include "app/ids.h"
#include "common/dialogs_win.h"
#include "listview/list_cells.h"
#include "listview/list_view_win.h"
#include "bare_owner_win.h"
#include "support/bench.h"

namespace {

constexpr double kFrameMs = 16.0;
constexpr int kFirstRow = 1000;

void setKeyDown(int key, bool down) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[key] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

int selectedCount(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0)); }

// The left button pressed and released on the row's name, Shift held or not.
void clickRow(HWND list, int row, bool shift, MessageClock& clock) {
    RECT r{};
    r.left = LVIR_LABEL;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM(r.left + 8, (r.top + r.bottom) / 2);
    setKeyDown(VK_SHIFT, shift);
    const WPARAM keys = shift ? MK_SHIFT : 0;
    clock.send(list, WM_LBUTTONDOWN, keys | MK_LBUTTON, at);
    clock.send(list, WM_LBUTTONUP, keys, at);
    setKeyDown(VK_SHIFT, false);
}

void showRow(HWND list, int row) {
    ListView_EnsureVisible(list, row, FALSE);
    MessageClock settle;
    settle.drain();
}

struct ClickCase {
    explicit ClickCase(const char* caseName) : name(caseName) {}
    const char* name;
    double ms = 0;
    UINT message = 0;
    std::wstring windowClass;
    bool ok = true;
    int selected = 0;
};

struct ClickRun {
    ClickCase click{"ui-click"};
    ClickCase shiftClick{"ui-shift-click"};
    ClickCase selectAll{"ui-select-all"};
    ClickCase clickSelected{"ui-click-selected"};
};

// One case: the action, then every message it left, timed.
void timeCase(ClickCase& c, HWND list, const std::function<void(MessageClock&)>& action,
              const std::function<bool()>& check) {
    MessageClock clock;
    clock.drain();
    clock = MessageClock{};
    action(clock);
    clock.drain();
    c.ms = clock.longestMs;
    c.message = clock.longestMessage;
    c.windowClass = clock.longestWindowClass;
    c.ok = check();
    c.selected = selectedCount(list);
}

// The list painted anew from its first row, as a sort leaves it: a new sort arrow, a new
// row count (the scroll bars set again), everything invalidated, frame included, and the
// paints handled. The longest message among them (the count, the list's paint, its
// header's). The i-th of a series: the arrow and the count change every time.
double listPaintMs(HWND list, int rows, int i) {
    MessageClock clock;
    showSortArrow(list, 0, i % 2 == 0);
    clock.send(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(rows - i % 2), LVSICF_NOSCROLL);
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    clock.drainPaints();
    return clock.longestMs;
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The clicks on list, whose owner selects every row on Ctrl+A. afterRange runs with the
// range selected (Delete's question on ours).
ClickRun runClicks(HWND list, int rows, int range, const std::function<void()>& afterRange) {
    ClickRun run;
    const int last = kFirstRow + range - 1;
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    showRow(list, kFirstRow);
    timeCase(run.click, list, [&](MessageClock& clock) { clickRow(list, kFirstRow, false, clock); },
             [&] { return selectedCount(list) == 1; });
    showRow(list, last);
    timeCase(run.shiftClick, list, [&](MessageClock& clock) { clickRow(list, last, true, clock); },
             [&] { return selectedCount(list) == range; });
    if (afterRange) afterRange();
    timeCase(run.selectAll, list,
             [&](MessageClock& clock) {
                 setKeyDown(VK_CONTROL, true);
                 clock.send(list, WM_KEYDOWN, 'A', 0);  // the list tells its owner with LVN_KEYDOWN
                 setKeyDown(VK_CONTROL, false);
             },
             [&] { return selectedCount(list) == rows; });
    showRow(list, last);
    timeCase(run.clickSelected, list, [&](MessageClock& clock) { clickRow(list, last, false, clock); },
             [&] { return selectedCount(list) == 1; });
    return run;
}

// Whether the bare list runs its clicks and keys with its per-row redraws off.
bool bareQuiet = false;

void selectAllBare(HWND list) {
    ListView_SetItemState(list, -1, LVIS_SELECTED, LVIS_SELECTED);
    ListView_SetItemState(list, 0, LVIS_FOCUSED, LVIS_FOCUSED);
}

LRESULT CALLBACK quietBareListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_KEYDOWN) {
        LRESULT result = 0;
        changeWithoutRowRedraws(list, [&] { result = DefSubclassProc(list, message, wParam, lParam); });
        return result;
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

// The bare owner: a fixed text for every row, every row selected on Ctrl+A.
LRESULT CALLBACK bareOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == LVN_GETDISPINFOW) {
            LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(lParam)->item;
            if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0)
                lstrcpynW(item.pszText, L"IMG_000000.jpg", item.cchTextMax);
        } else if (header->code == LVN_KEYDOWN && reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == 'A' &&
                   (GetKeyState(VK_CONTROL) & 0x8000)) {
            HWND list = header->hwndFrom;
            if (bareQuiet)
                changeWithoutRowRedraws(list, [list] { selectAllBare(list); });
            else
                selectAllBare(list);
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The bare list over ours, the same size, font and row count, in an owner of its own
// (returned in owner, whose destruction takes the list with it).
HWND createBareList(HWND ours, int rows, HWND& owner) {
    RECT r{};
    GetWindowRect(ours, &r);
    owner = createBareOwner(L"OrvaneBenchBareListOwner", bareOwnerProc, r);
    HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA, 0, 0,
                                r.right - r.left, r.bottom - r.top, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(list, WM_SETFONT, SendMessageW(ours, WM_GETFONT, 0, 0), FALSE);
    setupListColumns(list);
    ListView_SetItemCountEx(list, rows, 0);
    return list;
}

// Our list and the bare one painted anew by turns, five times each, the median of each:
// taken side by side, a slow spell of the machine falls on both alike. The bare owner
// lies over our list; it is hidden while ours is painted.
struct PairedPaints {
    double oursMs = 0;
    double bareMs = 0;
};
PairedPaints pairedListPaints(HWND ours, int rows) {
    bareQuiet = false;
    HWND owner = nullptr;
    HWND bare = createBareList(ours, rows, owner);
    showRow(ours, 0);
    showRow(bare, 0);
    std::vector<double> ourTimes, bareTimes;
    MessageClock settle;
    for (int i = 0; i < 5; ++i) {
        ShowWindow(owner, SW_HIDE);
        settle.drain();
        ourTimes.push_back(listPaintMs(ours, rows, i));
        ShowWindow(owner, SW_SHOWNA);
        settle.drain();
        bareTimes.push_back(listPaintMs(bare, rows, i));
    }
    DestroyWindow(owner);
    ListView_SetItemCountEx(ours, rows, LVSICF_NOSCROLL);
    settle.drain();
    return PairedPaints{median(ourTimes), median(bareTimes)};
}

// The clicks on the bare list.
ClickRun runBareClicks(HWND ours, int rows, int range, bool quiet) {
    bareQuiet = quiet;
    HWND owner = nullptr;
    HWND list = createBareList(ours, rows, owner);
    if (quiet) SetWindowSubclass(list, quietBareListProc, 1, 0);
    SetFocus(list);
    MessageClock settle;
    settle.drain();
    ClickRun run = runClicks(list, rows, range, nullptr);
    if (quiet) RemoveWindowSubclass(list, quietBareListProc, 1);
    DestroyWindow(owner);
    settle.drain();
    return run;
}

// Prints one case of ours beside the bare list's, as it comes and quiet, and returns ours.
double report(const ClickCase& ours, const ClickCase& bare, const ClickCase& quiet, const std::string& label) {
    // The control's own work: the least it took, with its redraws on or off.
    const double baseline = std::max(kFrameMs, 1.25 * std::min(bare.ms, quiet.ms));
    std::printf("%s%s: ours %.2f ms (message 0x%04x to %ls)%s; the bare list %.2f ms%s, with its per-row redraws "
                "off %.2f ms%s\n",
                ours.name, label.c_str(), ours.ms, ours.message, ours.windowClass.c_str(),
                ours.ok ? "" : " (WRONG SELECTION)", bare.ms, bare.ok ? "" : " (WRONG SELECTION)", quiet.ms,
                quiet.ok ? "" : " (WRONG SELECTION)");
    if (!ours.ok || !bare.ok || !quiet.ok)
        std::printf("  selected afterwards: ours %d rows, the bare list %d and %d rows\n", ours.selected,
                    bare.selected, quiet.selected);
    bench::printBench((ours.name + label).c_str(), std::max(ours.ms, 0.01), baseline, "ms");
    return ours.ms;
}

}  // namespace

ClickFigures benchClicks(HWND window, AppState& state, const std::string& label) {
    HWND list = state.controls.fileList;
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    const int range = std::min(100000, (rows - kFirstRow) / 2);
    if (range < 2) {
        std::fprintf(stderr, "the view is too small for the clicks\n");
        return {};
    }
    std::printf("clicks: %d rows, a range of %d\n", rows, range);
    const PairedPaints paints = pairedListPaints(list, rows);
    const ClickRun bare = runBareClicks(list, rows, range, false);
    const ClickRun quiet = runBareClicks(list, rows, range, true);

    // Delete's question over the range, and Move to Recycle Bin's, which names every
    // selected file: from the command to the question (answered No).
    const struct {
        int command;
        const char* name;
    } questions[] = {{IDM_DELETE, "ui-delete-question"}, {IDM_RECYCLE, "ui-recycle-question"}};
    ClickCase asked[2] = {ClickCase(questions[0].name), ClickCase(questions[1].name)};
    double toQuestion[2] = {0, 0};
    SetFocus(list);
    const ClickRun ours = runClicks(list, rows, range, [&] {
        for (int q = 0; q < 2; ++q) {
            double askedAt = 0;
            const DialogSeam saved = dialogSeam();
            dialogSeam().messageBox = [&](HWND, const std::wstring&, const std::wstring&, UINT) {
                askedAt = bench::nowMs();
                return IDNO;
            };
            timeCase(asked[q], list,
                     [&](MessageClock& clock) {
                         const double t0 = bench::nowMs();
                         clock.send(window, WM_COMMAND, MAKEWPARAM(questions[q].command, 0), 0);
                         toQuestion[q] = askedAt - t0;
                     },
                     [&] { return askedAt != 0 && selectedCount(list) == range; });
            dialogSeam() = saved;
        }
    });
    showSortArrow(list, headerColumnOfSort(state.view.sortColumn), state.view.sortAscending);  // as it was
    for (int q = 0; q < 2; ++q) {
        std::printf("%s%s: the question %.2f ms after the command, longest message %.2f ms%s\n", asked[q].name,
                    label.c_str(), toQuestion[q], asked[q].ms, asked[q].ok ? "" : " (NOT ASKED)");
        bench::printBench((asked[q].name + label).c_str(), std::max(toQuestion[q], 0.01), kFrameMs, "ms");
    }
    ClickFigures figures;
    figures.longestMs = std::max({report(ours.click, bare.click, quiet.click, label),
                                  report(ours.shiftClick, bare.shiftClick, quiet.shiftClick, label),
                                  report(ours.selectAll, bare.selectAll, quiet.selectAll, label),
                                  report(ours.clickSelected, bare.clickSelected, quiet.clickSelected, label)});
    // The paint's floor: the bare list's, with its redraws as they come.
    figures.listPaintMs = paints.oursMs;
    figures.bareListPaintMs = paints.bareMs;
    std::printf("ui-list-paint%s: the list painted anew after a sort, ours %.2f ms, the bare list %.2f ms (by "
                "turns, the median of five each)\n",
                label.c_str(), paints.oursMs, paints.bareMs);
    bench::printBench(("ui-list-paint" + label).c_str(), std::max(paints.oursMs, 0.01),
                      std::max(kFrameMs, 1.25 * paints.bareMs), "ms");
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
    MessageClock settle;
    settle.drain();
    return figures;
}
