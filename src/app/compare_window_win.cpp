/*
 * Runs the Compare window from opening to teardown. openCompareWindow copies the selected group's
 * files into a state object, which the window owns from WM_NCCREATE to WM_NCDESTROY. showPage
 * chooses the files to show and requestPictures sends out a decode job; the results return as
 * posted messages, and onPictureReady takes those that carry the current generation. Resizing
 * moves the captions at once but waits for a timer before decoding again. Marks stay in the main
 * window's state and are read from there whenever captions are written.
 */
#include "app/compare_window_win.h"


#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "app/compare_decode_win.h"
#include "app/compare_layout.h"
#include "app/compare_paint_win.h"
#include "app/compare_window_state_win.h"
#include "app/compare_texts.h"
#include "app/duplicate_panel_win.h"
#include "app/ids.h"
#include "app/startup_win.h"
#include "common/app_messages.h"
#include "common/dpi.h"
#include "common/dpi_win.h"
#include "common/gdi_owner_win.h"
#include "common/message_font_win.h"
#include "common/post_result_win.h"
#include "duplicates/keep_marks.h"
#include "thumbs/thumb_geometry.h"
#include "thumbs/type_icons_win.h"

namespace {

// Sizes at 96 DPI.
constexpr int kStartWidth = 1100;
constexpr int kStartHeight = 680;
// After the window's size changed, the pictures are decoded again for their new cells
// once it has kept its size this long (meanwhile the old ones are stretched).
constexpr UINT_PTR kResizeTimer = 1;
constexpr UINT kResizeDelayMs = 150;

// Handed through CreateWindowExW: the window takes the state at WM_NCCREATE; whatever it
// did not take is freed by the opener.
struct CompareCreation {
    std::unique_ptr<CompareWindowState> state;
};

// The group's index alone proves little, since the entries may have been rearranged while the
// window was open. So each copied file must still be found at its old position with the same path,
// and the position is checked against the size before it is used.
bool groupStillShown(const AppState& state, const CompareWindowState& cs) {
    const std::optional<std::uint64_t> group = selectedGroupIndex(state.dup);
    if (!group || *group != cs.group) return false;
    const std::vector<MediaEntry>& entries = state.catalog.entries;
    return std::all_of(cs.files.begin(), cs.files.end(), [&](const CompareFile& f) {
        return f.position < entries.size() && entries[static_cast<std::size_t>(f.position)].path == f.entry.path;
    });
}

void writeCaptions(const CompareWindowState& cs) {
    const AppState* state = appStateOf(cs.main);
    const std::size_t start = comparePageStart(cs.page);
    const int shown = compareFilesOnPage(cs.files.size(), cs.page);
    // Goes over the caption controls, not the files, so that those left from a fuller page are
    // cleared: going from a page of 4 to a page of 1 hides three.
    for (int i = 0; i < kCompareFilesPerPage; ++i) {
        HWND caption = cs.captions[static_cast<std::size_t>(i)];
        if (!caption) continue;
        if (i >= shown) {
            SetWindowTextW(caption, L"");
            ShowWindow(caption, SW_HIDE);
            continue;
        }
        const CompareFile& f = cs.files[start + static_cast<std::size_t>(i)];
        // Looked up by position at each call, so calling this function again is enough to show a
        // changed mark.
        const wchar_t* mark = state ? entryActionText(state->dup, f.position) : L"";
        SetWindowTextW(caption, compareCaption(f.entry, f.picture, f.width, f.height, mark).c_str());
        ShowWindow(caption, SW_SHOWNA);
    }
}

void placeCaptions(HWND window, const CompareWindowState& cs) {
    const std::vector<CompareCell> cells = cellsOf(window, cs);
    for (std::size_t i = 0; i < cells.size() && i < cs.captions.size(); ++i) {
        const Rect& r = cells[i].caption;
        if (cs.captions[i]) MoveWindow(cs.captions[i], r.x, r.y, r.width, r.height, TRUE);
    }
}

void writeTitle(HWND window, const CompareWindowState& cs) {
    const std::size_t start = comparePageStart(cs.page);
    const std::size_t end = start + static_cast<std::size_t>(compareFilesOnPage(cs.files.size(), cs.page));
    SetWindowTextW(window, compareTitle(static_cast<std::size_t>(cs.groupRow), start, end, cs.files.size()).c_str());
}

// Asks for the pictures of the page whose last decode was for another box: all of them
// in one job, on as many threads as there are cores (at most one per picture). A new
// generation, so that a result still out for an older box is dropped.
void requestPictures(HWND window, CompareWindowState& cs) {
    const std::vector<CompareCell> cells = cellsOf(window, cs);
    auto job = std::make_shared<DecodeJob>();
    job->channel = cs.channel;
    const std::size_t start = comparePageStart(cs.page);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        CompareFile& f = cs.files[start + i];
        const Rect& box = cells[i].picture;
        // A minimised window has empty boxes. Skipping them leaves the asked size as it was, so
        // restoring the window to its old size starts no new decode.
        if (f.picture == ComparePictureState::NotAPicture || box.width <= 0 || box.height <= 0) continue;
        // Compares the size last asked for, not the size last drawn, so a picture still being
        // decoded is not requested twice for the same box.
        if (f.askedWidth == box.width && f.askedHeight == box.height) continue;
        f.askedWidth = box.width;
        f.askedHeight = box.height;
        // The item carries the index in the whole group, not in the page; onPictureReady subtracts
        // the page's start to find the cell.
        job->items.push_back(DecodeItem{start + i, f.entry.path, box.width, box.height});
    }
    // Leaving before the generation advances keeps results that are still out valid.
    if (job->items.empty()) return;
    job->generation = ++cs.generation;
    // Anything asked for before and still out is asked for again here.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        CompareFile& f = cs.files[start + i];
        const bool inJob = std::any_of(job->items.begin(), job->items.end(),
                                       [&](const DecodeItem& item) { return item.file == start + i; });
        // A zero askedWidth means the file has had no usable box since its page came up, so there
        // is no size to decode it for.
        if (!inJob && f.picture == ComparePictureState::Reading && f.askedWidth > 0)
            job->items.push_back(DecodeItem{start + i, f.entry.path, f.askedWidth, f.askedHeight});
    }
    decodeComparePictures(std::move(job));
}

// Shows page `page`: the pictures of other pages are let go, those of this page asked for.
void showPage(HWND window, CompareWindowState& cs, std::size_t page) {
    // The page count is at least one, so the subtraction cannot wrap.
    cs.page = std::min(page, comparePageCount(cs.files.size()) - 1);
    // Needed although requestPictures advances it too: that happens only for a job with items, and
    // a page without pictures has none.
    ++cs.generation;  // whatever is still out for another page is dropped on arrival
    const std::size_t start = comparePageStart(cs.page);
    const std::size_t end = start + static_cast<std::size_t>(compareFilesOnPage(cs.files.size(), cs.page));
    for (std::size_t i = 0; i < cs.files.size(); ++i) {
        CompareFile& f = cs.files[i];
        f.painted = false;
        if (i >= start && i < end) continue;
        f.bitmap.reset();
        f.icon = nullptr;
        f.askedWidth = f.askedHeight = 0;
        // An unreadable file keeps its state here and goes back to Reading when its page is shown
        // again, which gives it another try.
        if (f.picture == ComparePictureState::Shown) f.picture = ComparePictureState::Reading;
    }
    for (std::size_t i = start; i < end; ++i) {
        CompareFile& f = cs.files[i];
        if (f.picture == ComparePictureState::NotAPicture) {
            if (!f.icon) f.icon = shellTypeIcon(extensionOf(f.entry.path));
        } else if (!f.bitmap) {
            f.picture = ComparePictureState::Reading;
            // The advance above has made any decode still out for this file stale. Clearing the
            // asked size makes requestPictures ask again instead of taking the box as already
            // handled.
            f.askedWidth = f.askedHeight = 0;
        }
    }
    // The selection must lie on the page, because Tab works out its place by subtracting the
    // page's start.
    if (cs.selected < start || cs.selected >= end) cs.selected = start;
    writeTitle(window, cs);
    // Captions are moved before they are shown, so none appears at the place it had on another
    // page.
    placeCaptions(window, cs);
    writeCaptions(cs);
    requestPictures(window, cs);
    InvalidateRect(window, nullptr, TRUE);
}

void onPictureReady(HWND window, LPARAM payload) {
    // Ownership is taken before any test, so a stale result is freed with its bitmap on the early
    // return.
    std::unique_ptr<ComparePicture> result = takePostedResult<ComparePicture>(payload);
    CompareWindowState* cs = stateOf(window);
    if (!cs || !result || result->generation != cs->generation || result->file >= cs->files.size()) return;  // stale
    CompareFile& f = cs->files[result->file];
    if (result->bitmap) {
        f.picture = ComparePictureState::Shown;
        f.width = result->width;
        f.height = result->height;
        f.bitmap = std::move(result->bitmap);
        f.drawnForWidth = result->boxWidth;
        f.drawnForHeight = result->boxHeight;
    } else if (!f.bitmap) {
        // Reached only when there is no earlier bitmap. If decoding for a new size fails, the old
        // picture stays and is stretched.
        f.picture = ComparePictureState::Unreadable;
    }
    f.painted = false;
    writeCaptions(*cs);
    const std::vector<CompareCell> cells = cellsOf(window, *cs);
    // An index before the page's start would wrap to a huge value and fail the test below.
    const std::size_t cell = result->file - comparePageStart(cs->page);
    if (cell < cells.size()) {
        const Rect& r = cells[cell].frame;
        const RECT area{r.x, r.y, r.x + r.width, r.y + r.height};
        InvalidateRect(window, &area, TRUE);
    }
}

// ---- Messages ----

int lineHeightOf(HWND window, HFONT font) {
    HDC dc = GetDC(window);
    if (!dc) return 16;
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    // The metrics start at zero, so a failed GetTextMetricsW also ends in the fallback of 16 and
    // the captions keep some height.
    return metrics.tmHeight > 0 ? metrics.tmHeight + metrics.tmExternalLeading : 16;
}

// Font, DPI and line height change together because the cell layout depends on the last two.
// Captions are not moved here; callers place them afterwards.
void takeFont(HWND window, CompareWindowState& cs, int dpi) {
    MessageFont font = createMessageFont(dpi);
    for (HWND caption : cs.captions)
        if (caption) SendMessageW(caption, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    cs.font = std::move(font);  // the old one goes only after every caption let go of it
    cs.dpi = dpi;
    cs.lineHeight = lineHeightOf(window, cs.font.get());
}

LRESULT onNcCreate(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Points at the opener's local CompareCreation, which is valid only while CreateWindowExW
    // runs.
    auto* creation = static_cast<CompareCreation*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    if (creation && creation->state) {
        creation->state->channel->window = window;
        // From here on the window owns the state and the opener's pointer is empty, so the state
        // is freed once, in onNcDestroy.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->state.release()));
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT onCreate(HWND window) {
    CompareWindowState* cs = stateOf(window);
    // Returning -1 from WM_CREATE makes CreateWindowExW destroy the window and return null.
    if (!cs) return -1;
    for (int i = 0; i < kCompareFilesPerPage; ++i) {
        // Created hidden and without a size; showPage places and shows them. A control that could
        // not be created stays null and is skipped wherever the captions are used.
        cs->captions[static_cast<std::size_t>(i)] =
            CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, 0, 0, 0, window,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_COMPARE_CAPTION_FIRST + i)),
                            GetModuleHandleW(nullptr), nullptr);
    }
    // Comes before showPage, whose layout needs the DPI and the line height set here.
    takeFont(window, *cs, windowDpi(window));
    showPage(window, *cs, 0);
    return 0;
}

LRESULT onSize(HWND window) {
    CompareWindowState* cs = stateOf(window);
    if (!cs) return 0;
    placeCaptions(window, *cs);
    InvalidateRect(window, nullptr, TRUE);
    // Setting a timer with the same id restarts it. With size changes at 0, 100 and 200 ms, the
    // pictures are requested once, at about 350 ms.
    SetTimer(window, kResizeTimer, kResizeDelayMs, nullptr);
    return 0;
}

LRESULT onTimer(HWND window, WPARAM id) {
    if (id != kResizeTimer) return 0;
    // A window timer repeats until it is killed, and one request per resize is enough.
    KillTimer(window, kResizeTimer);
    if (CompareWindowState* cs = stateOf(window)) requestPictures(window, *cs);
    return 0;
}

LRESULT onDpiChanged(HWND window, WPARAM wParam, LPARAM lParam) {
    CompareWindowState* cs = stateOf(window);
    if (!cs) return 0;
    // The high word holds the new DPI; zero keeps the current one.
    takeFont(window, *cs, HIWORD(wParam) > 0 ? HIWORD(wParam) : cs->dpi);
    const auto* suggested = reinterpret_cast<const RECT*>(lParam);
    if (suggested)
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    // Done again here because WM_SIZE comes only if the size really changed, while the font and
    // the scaled gaps have changed either way.
    placeCaptions(window, *cs);
    InvalidateRect(window, nullptr, TRUE);
    return 0;
}

void selectFile(HWND window, CompareWindowState& cs, std::size_t file) {
    if (file == cs.selected || file >= cs.files.size()) return;
    cs.selected = file;
    // The old frame has to vanish and the new one appear, possibly in distant cells, so the whole
    // client area is painted again.
    InvalidateRect(window, nullptr, FALSE);
}

// K and D: the selected file marked through the panel's one way of marking. A group no
// longer selected in the panel (or whose files moved) cannot be marked from here: the
// window closes instead.
void markSelected(HWND window, CompareWindowState& cs, bool keep) {
    AppState* state = appStateOf(cs.main);
    if (!state) return;
    if (!groupStillShown(*state, cs)) {
        // This runs onNcDestroy before it returns and frees cs, so nothing may touch cs
        // afterwards.
        DestroyWindow(window);
        return;
    }
    // Files are marked by their position in the entries, not by their index in this window.
    markFiles(cs.main, *state, {cs.files[cs.selected].position}, keep, window);
}

LRESULT onKeyDown(HWND window, WPARAM key) {
    CompareWindowState* cs = stateOf(window);
    if (!cs) return 0;
    const std::size_t start = comparePageStart(cs->page);
    const auto shown = static_cast<std::size_t>(compareFilesOnPage(cs->files.size(), cs->page));
    switch (key) {
    case VK_ESCAPE: DestroyWindow(window); break;
    case VK_RIGHT:
        // Tested here because showPage would clamp to the last page and load it again, dropping
        // decodes that are still out.
        if (cs->page + 1 < comparePageCount(cs->files.size())) showPage(window, *cs, cs->page + 1);
        break;
    case VK_LEFT:
        if (cs->page > 0) showPage(window, *cs, cs->page - 1);
        break;
    case VK_TAB: {
        const bool backwards = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        const std::size_t at = cs->selected - start;
        // Going backwards adds shown - 1 instead of subtracting 1, which would wrap: with 3 files
        // shown, place 0 gives (0 + 2) % 3 = 2. The remainder needs shown to be above zero, which
        // holds because the group is not empty.
        selectFile(window, *cs, start + (backwards ? (at + shown - 1) % shown : (at + 1) % shown));
        break;
    }
    // WM_KEYDOWN delivers virtual-key codes, and those of letters equal the capitals, so K and D
    // work with or without Shift.
    case 'K': markSelected(window, *cs, true); break;
    case 'D': markSelected(window, *cs, false); break;
    default: break;
    }
    return 0;
}

LRESULT onLeftButtonDown(HWND window, LPARAM point) {
    SetFocus(window);
    CompareWindowState* cs = stateOf(window);
    if (!cs) return 0;
    // Mouse coordinates are signed 16-bit values, hence the casts. Clicks on a caption arrive here
    // too, since a static control without SS_NOTIFY lets them through to its parent.
    const int cell = compareCellAt(cellsOf(window, *cs), static_cast<short>(LOWORD(point)),
                                   static_cast<short>(HIWORD(point)));
    if (cell >= 0) selectFile(window, *cs, comparePageStart(cs->page) + static_cast<std::size_t>(cell));
    return 0;
}

// The captions sit on the window's own background.
LRESULT onControlColour(WPARAM dc) {
    SetBkColor(reinterpret_cast<HDC>(dc), GetSysColor(COLOR_WINDOW));
    SetTextColor(reinterpret_cast<HDC>(dc), GetSysColor(COLOR_WINDOWTEXT));
    // System colour brushes belong to the system, so this one needs no deletion.
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

LRESULT onDestroy(HWND window) {
    KillTimer(window, kResizeTimer);
    if (CompareWindowState* cs = stateOf(window)) {
        AppState* state = appStateOf(cs->main);
        // A window that fails during creation has not been entered there yet, so the handle is
        // cleared only if it is this window's.
        if (state && state->compareWindow == window) state->compareWindow = nullptr;
    }
    return 0;
}

// No result is posted after the channel closes; those already queued are freed here.
LRESULT onNcDestroy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Takes ownership back, to free the state on return. The stored pointer is cleared at once, so
    // a message arriving later finds no state.
    std::unique_ptr<CompareWindowState> cs(stateOf(window));
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    // The channel has to close before the queue is emptied; a result posted after the loop would
    // have no one to free it.
    if (cs) closeCompareChannel(*cs->channel);
    MSG msg;
    while (PeekMessageW(&msg, window, WM_APP_COMPARE_PICTURE, WM_APP_COMPARE_PICTURE, PM_REMOVE))
        takePostedResult<ComparePicture>(msg.lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE: return onNcCreate(window, message, wParam, lParam);
    case WM_CREATE: return onCreate(window);
    case WM_SIZE: return onSize(window);
    case WM_TIMER: return onTimer(window, wParam);
    case WM_DPICHANGED: return onDpiChanged(window, wParam, lParam);
    case WM_PAINT: return onComparePaint(window);
    case WM_PRINTCLIENT: return paintCompareWindow(window, reinterpret_cast<HDC>(wParam)), 0;
    case WM_ERASEBKGND: return 1;  // the paint fills the background itself
    case WM_KEYDOWN: return onKeyDown(window, wParam);
    case WM_LBUTTONDOWN: return onLeftButtonDown(window, lParam);
    case WM_CTLCOLORSTATIC: return onControlColour(wParam);
    case WM_APP_COMPARE_PICTURE: return onPictureReady(window, lParam), 0;
    case WM_DESTROY: return onDestroy(window);
    case WM_NCDESTROY: return onNcDestroy(window, message, wParam, lParam);
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

LRESULT CALLBACK CompareWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Nothing may unwind through the platform's callback.
    try {
        return dispatch(window, message, wParam, lParam);
    } catch (...) {
        // Zero also stops creation when the exception came from WM_NCCREATE, whereas WM_CREATE
        // needs -1 for that.
        return message == WM_CREATE ? -1 : 0;
    }
}

void openCompareWindow(HWND main, AppState& state) {
    const std::optional<std::uint64_t> group = selectedGroupIndex(state.dup);
    if (!group) return;
    // Destroying the window runs onDestroy within this call, which sets compareWindow back to
    // null.
    if (state.compareWindow) DestroyWindow(state.compareWindow);

    CompareCreation creation;
    creation.state = std::make_unique<CompareWindowState>();
    CompareWindowState& cs = *creation.state;
    cs.main = main;
    cs.group = *group;
    cs.groupRow = state.dup.dupSelectedRow;
    for (std::uint64_t position : state.dup.dupResult.groups[static_cast<std::size_t>(*group)].members) {
        // A position beyond the entries is skipped, so an index in files need not match the
        // member's index in the group.
        if (position >= state.catalog.entries.size()) continue;
        CompareFile file;
        file.position = position;
        file.entry = state.catalog.entries[static_cast<std::size_t>(position)];
        // Set before the window exists, so the first page never asks to decode these files; images
        // keep the default, Reading.
        if (file.entry.kind != MediaKind::Image) file.picture = ComparePictureState::NotAPicture;
        cs.files.push_back(std::move(file));
    }
    // Painting, paging and Tab rely on at least one file, so an empty list opens no window.
    if (cs.files.empty()) return;
    // WM_NCCREATE and WM_CREATE run inside this call, so the first page is set up before it
    // returns. If the window is not created, cs may already be freed and must not be used.
    // WS_CLIPCHILDREN keeps the background fill from painting over the captions.
    HWND window = CreateWindowExW(0, kCompareClass, L"Compare", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                  CW_USEDEFAULT, CW_USEDEFAULT, scaleForDpi(kStartWidth, state.dpi),
                                  scaleForDpi(kStartHeight, state.dpi), main, nullptr, GetModuleHandleW(nullptr),
                                  &creation);
    if (!window) return;
    state.compareWindow = window;
    ShowWindow(window, SW_SHOWNORMAL);
    SetFocus(window);
}

void followComparedGroup(AppState& state) {
    HWND window = state.compareWindow;
    CompareWindowState* cs = window ? stateOf(window) : nullptr;
    if (!cs) return;
    if (!groupStillShown(state, *cs)) {
        // Posted, so the window is destroyed later from the message loop. A handler of this window
        // that is still running further up the stack keeps its state until it has finished.
        PostMessageW(window, WM_CLOSE, 0, 0);
        return;
    }
    writeCaptions(*cs);
}

// Icons do not count, since only paintPicture sets the flag: a page of three pictures and one
// video reaches at most 3. Turning the page clears its flags, and a new result clears that file's
// flag until the next paint.
int comparePicturesPainted(HWND window) {
    const CompareWindowState* cs = window ? stateOf(window) : nullptr;
    if (!cs) return 0;
    const std::size_t start = comparePageStart(cs->page);
    const int shown = compareFilesOnPage(cs->files.size(), cs->page);
    int painted = 0;
    for (int i = 0; i < shown; ++i) painted += cs->files[start + static_cast<std::size_t>(i)].painted ? 1 : 0;
    return painted;
}

