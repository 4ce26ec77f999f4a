/*
 * Paints the page shown straight from the window's state: background first, then a picture, an
 * icon or nothing in each cell, and the selection frame last. The cells are computed again from
 * the client area at every paint, so a resize needs no stored layout. Captions are child windows
 * and are not drawn here. Drawing a bitmap also sets the file's painted flag, which
 * comparePicturesPainted counts.
 */
#include "app/compare_paint_win.h"

#include <algorithm>

#include "app/compare_window_state_win.h"
#include "common/dpi_win.h"
#include "thumbs/thumb_geometry.h"

std::vector<CompareCell> cellsOf(HWND window, const CompareWindowState& cs) {
    RECT client{};
    GetClientRect(window, &client);
    return computeCompareLayout(client.right - client.left, client.bottom - client.top,
                                compareFilesOnPage(cs.files.size(), cs.page), cs.lineHeight, cs.dpi);
}

namespace {

// Sizes at 96 DPI.
constexpr int kSelectionFrame = 3;
constexpr int kIconSize = 48;

void paintPicture(HDC dc, CompareFile& f, const Rect& box) {
    if (!f.bitmap) return;
    // The result is relative to the box, so the box's origin is added when drawing.
    const FitRect r = fitCentred(f.width, f.height, box.width, box.height);
    if (r.width <= 0 || r.height <= 0) return;
    UniqueMemoryDc memory(CreateCompatibleDC(dc));
    if (!memory) return;
    BITMAP bm{};
    GetObjectW(f.bitmap.get(), sizeof bm, &bm);
    // The old object goes back in before the memory DC is deleted, since a bitmap still selected
    // into a DC cannot be deleted or selected into another.
    const HGDIOBJ old = SelectObject(memory.get(), f.bitmap.get());
    if (bm.bmWidth == r.width && bm.bmHeight == r.height) {
        BitBlt(dc, box.x + r.x, box.y + r.y, r.width, r.height, memory.get(), 0, 0, SRCCOPY);
    } else {
        // Drawn for another size of the cell: stretched until the new one arrives.
        SetStretchBltMode(dc, HALFTONE);
        // HALFTONE stretching needs the brush origin set again after the mode is chosen, or its
        // brushes may be misaligned.
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchBlt(dc, box.x + r.x, box.y + r.y, r.width, r.height, memory.get(), 0, 0, bm.bmWidth, bm.bmHeight,
                   SRCCOPY);
    }
    SelectObject(memory.get(), old);
    f.painted = true;
}

void paintIcon(HDC dc, const CompareFile& f, const Rect& box, int dpi) {
    const int size = std::min({scaleForDpi(kIconSize, dpi), box.width, box.height});
    if (size <= 0) return;
    // An unreadable picture ends up with the system's application icon, because showPage fetches
    // type icons just for files that are no pictures.
    HICON icon = f.icon ? f.icon : LoadIconW(nullptr, IDI_APPLICATION);
    DrawIconEx(dc, box.x + (box.width - size) / 2, box.y + (box.height - size) / 2, icon, size, size, 0, nullptr,
               DI_NORMAL);
}

void paintFrame(HDC dc, const Rect& r, int thickness) {
    const HBRUSH brush = GetSysColorBrush(COLOR_HIGHLIGHT);
    const RECT edges[] = {{r.x, r.y, r.x + r.width, r.y + thickness},
                          {r.x, r.y + r.height - thickness, r.x + r.width, r.y + r.height},
                          {r.x, r.y, r.x + thickness, r.y + r.height},
                          {r.x + r.width - thickness, r.y, r.x + r.width, r.y + r.height}};
    for (const RECT& edge : edges) FillRect(dc, &edge, brush);
}

}  // namespace

void paintCompareWindow(HWND window, HDC dc) {
    CompareWindowState* cs = stateOf(window);
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    if (!cs) return;
    const std::vector<CompareCell> cells = cellsOf(window, *cs);
    const std::size_t start = comparePageStart(cs->page);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // In range because a window is not opened on an empty list and showPage clamps the page;
        // for zero files the layout would still return one cell.
        CompareFile& f = cs->files[start + i];
        if (f.picture == ComparePictureState::Shown) paintPicture(dc, f, cells[i].picture);
        else if (f.picture != ComparePictureState::Reading) paintIcon(dc, f, cells[i].picture, cs->dpi);
        if (start + i == cs->selected) paintFrame(dc, cells[i].frame, scaleForDpi(kSelectionFrame, cs->dpi));
    }
}

LRESULT onComparePaint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    paintCompareWindow(window, dc);
    EndPaint(window, &ps);
    return 0;
}

