#include "thumbs/preview_panel_win.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "catalog/file_details.h"
#include "common/dpi.h"
#include "common/dpi_win.h"
#include "common/gdi_owner_win.h"
#include "common/post_result_win.h"
#include "thumbs/gdiplus_owner_win.h"
#include "thumbs/gdiplus_picture_win.h"
#include "thumbs/picture_source_win.h"
#include "thumbs/thumb_geometry.h"

namespace {

using namespace Gdiplus;

// What the worker hands the panel; whatever is not taken over is freed with it.
struct PreviewResult {
    std::uint64_t generation = 0;
    std::wstring path;
    UniqueGdipImage image;
    UniqueGdiObject<HBITMAP> scaled;
    int width = 0;
    int height = 0;
    std::uint32_t fullWidth = 0;  // the picture's own size (image may be reduced)
    std::uint32_t fullHeight = 0;
    int reduction = 1;
    std::optional<MediaDetails> details;  // read when the request asked for them
};

// Above and below the caption's line, at 96 DPI.
constexpr int kCaptionMargin = 4;


PreviewState* stateOf(HWND panel) {
    return panel ? reinterpret_cast<PreviewState*>(GetWindowLongPtrW(panel, GWLP_USERDATA)) : nullptr;
}

// The panel's client area split in two: the picture's room, and the band of the caption's
// line below it (a line of the controls' font with a margin above and below, for the
// panel's DPI). The band is kept whatever the caption says, so a caption arriving after
// the picture never makes the picture's room change.
struct PanelAreas {
    RECT picture{};
    RECT caption{};
};

PanelAreas panelAreas(HWND panel, const PreviewState& preview) {
    RECT client{};
    GetClientRect(panel, &client);
    int line = 16;
    if (HDC dc = GetDC(panel)) {
        const HGDIOBJ old = preview.font ? SelectObject(dc, preview.font) : nullptr;
        TEXTMETRICW metrics{};
        if (GetTextMetricsW(dc, &metrics) && metrics.tmHeight > 0) line = metrics.tmHeight;
        if (old) SelectObject(dc, old);
        ReleaseDC(panel, dc);
    }
    const int band = std::min<int>(line + 2 * scaleForDpi(kCaptionMargin, windowDpi(panel)), client.bottom);
    PanelAreas areas{client, client};
    areas.picture.bottom = client.bottom - band;
    areas.caption.top = areas.picture.bottom;
    return areas;
}

// The picture drawn at the size it takes in a client area of cw x ch, high-quality
// bicubic, as a bitmap; null when nothing would show. Its place and size follow from
// the picture's own size (fullW x fullH), whatever the size of the copy decoded.
HBITMAP drawScaled(GpImage* image, std::uint32_t fullW, std::uint32_t fullH, int cw, int ch) {
    const FitRect r = fitCentred(fullW, fullH, cw, ch);
    if (r.width <= 0 || r.height <= 0) return nullptr;
    GpBitmap* rawTarget = nullptr;
    DllExports::GdipCreateBitmapFromScan0(r.width, r.height, 0, PixelFormat32bppARGB, nullptr, &rawTarget);
    UniqueGdipImage target(rawTarget);
    if (!target) return nullptr;
    GpGraphics* rawGraphics = nullptr;
    DllExports::GdipGetImageGraphicsContext(target.get(), &rawGraphics);
    UniqueGdipGraphics graphics(rawGraphics);
    if (!graphics) return nullptr;
    DllExports::GdipSetInterpolationMode(graphics.get(), InterpolationModeHighQualityBicubic);
    DllExports::GdipSetPixelOffsetMode(graphics.get(), PixelOffsetModeHighQuality);
    DllExports::GdipDrawImageRectI(graphics.get(), image, 0, 0, r.width, r.height);
    graphics.reset();
    HBITMAP bitmap = nullptr;
    if (DllExports::GdipCreateHBITMAPFromBitmap(static_cast<GpBitmap*>(target.get()), &bitmap, 0xFF000000) != Ok)
        return nullptr;
    return bitmap;
}

// Marks the worker as holding a file open for as long as it lives (queue may be null).
class FileOpenMark {
public:
    explicit FileOpenMark(PreviewQueue* queue) : queue_(queue) {
        if (!queue_) return;
        std::lock_guard<std::mutex> lock(queue_->mutex);
        queue_->fileOpen = true;
    }
    ~FileOpenMark() {
        if (!queue_) return;
        {
            std::lock_guard<std::mutex> lock(queue_->mutex);
            queue_->fileOpen = false;
        }
        queue_->fileClosed.notify_all();
    }
    FileOpenMark(const FileOpenMark&) = delete;
    FileOpenMark& operator=(const FileOpenMark&) = delete;

private:
    PreviewQueue* queue_;
};

// Decodes the picture, upright and with the pixels the panel's size needs (the file is
// closed again before the worker draws it), and draws it for that size. An empty
// result when it does not decode.
std::unique_ptr<PreviewResult> decodePreview(const PreviewRequest& request, PreviewQueue* queue) {
    auto result = std::make_unique<PreviewResult>();
    result->generation = request.generation;
    result->path = request.path;
    result->width = request.width;
    result->height = request.height;
    Picture picture;
    bool decoded = false;
    {
        const FileOpenMark reading(queue);
        if (request.readDetails) result->details = readFileDetails(request.path, request.kind);
        const PictureAsk ask = fitInto(request.width, request.height);
        decoded = request.kind == MediaKind::Audio ? loadCoverPicture(request.path, ask, picture)
                                                   : loadPicture(request.path, ask, picture);
    }
    if (!decoded) return result;
    result->image = imageFromPicture(picture);
    if (!result->image) return result;
    result->fullWidth = picture.fullWidth;
    result->fullHeight = picture.fullHeight;
    result->reduction = picture.reduction;
    result->scaled = UniqueGdiObject<HBITMAP>(
        drawScaled(result->image.get(), result->fullWidth, result->fullHeight, request.width, request.height));
    return result;
}

void runPreviewWorker(HWND panel, PreviewQueue* queue) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    for (;;) {
        PreviewRequest request;
        {
            std::unique_lock<std::mutex> lock(queue->mutex);
            queue->wake.wait(lock, [&] { return queue->stop || queue->next.has_value(); });
            if (queue->stop) break;
            request = std::move(*queue->next);
            queue->next.reset();
        }
        std::unique_ptr<PreviewResult> result;
        try {
            result = decodePreview(request, queue);
        } catch (...) {
            result = std::make_unique<PreviewResult>();  // delivered empty: the panel stays "Preview"
            result->generation = request.generation;
        }
        postResult(panel, WM_PREVIEW_READY, std::move(result));
    }
    if (SUCCEEDED(com)) CoUninitialize();
}

// Starts the worker the first time it is needed; false when no thread could be started.
bool ensurePreviewWorker(HWND panel, PreviewState& preview) {
    if (preview.worker.joinable()) return true;
    try {
        preview.worker = std::thread(runPreviewWorker, panel, &preview.queue);
        return true;
    } catch (...) {
        return false;
    }
}

void takeResult(PreviewState& preview, PreviewResult& result) {
    preview.previewPath = result.path;
    preview.previewImage = std::move(result.image);
    preview.scaledImage = std::move(result.scaled);
    preview.scaledForWidth = result.width;
    preview.scaledForHeight = result.height;
    preview.fullWidth = result.fullWidth;
    preview.fullHeight = result.fullHeight;
    preview.reduction = result.reduction;
}

// The caption from the details the worker read, when the preview waited for them.
bool takeDetails(PreviewState& preview, const PreviewResult& result) {
    if (!result.details || !preview.captionOf) return false;
    preview.caption = preview.captionOf(*result.details);
    preview.captionOf = nullptr;
    return true;
}

void requestDecode(HWND panel, PreviewState& preview, bool readDetails);

// Whether the reduced copy shown has fewer pixels than the picture now takes.
bool copyTooSmall(const PreviewState& preview, const FitRect& r) {
    if (preview.reduction <= 1) return false;
    GpImage* image = preview.previewImage.get();
    UINT w = 0, h = 0;
    DllExports::GdipGetImageWidth(image, &w);
    DllExports::GdipGetImageHeight(image, &h);
    return static_cast<std::int64_t>(w) < r.width || static_cast<std::int64_t>(h) < r.height;
}

void onPreviewReady(HWND panel, LPARAM payload) {
    std::unique_ptr<PreviewResult> result = takePostedResult<PreviewResult>(payload);
    PreviewState* preview = stateOf(panel);
    if (!preview || !result || result->generation != preview->previewGeneration) return;  // stale
    preview->decoding = false;
    const bool captioned = takeDetails(*preview, *result);
    if (!result->image) {  // did not decode: the panel keeps "Preview" (or the copy it shows)
        if (!preview->previewImage) preview->previewPath.clear();
        if (captioned) InvalidateRect(panel, nullptr, TRUE);
        return;
    }
    takeResult(*preview, *result);
    InvalidateRect(panel, nullptr, TRUE);
}

void paintPicture(HWND panel, HDC dc, PreviewState& preview, const RECT& area) {
    const int cw = area.right - area.left, ch = area.bottom - area.top;
    if (cw <= 0 || ch <= 0) return;
    GpImage* image = preview.previewImage.get();
    const FitRect r = fitCentred(preview.fullWidth, preview.fullHeight, cw, ch);
    if (!preview.scaledImage || preview.scaledForWidth != cw || preview.scaledForHeight != ch) {
        // The panel changed size since the picture was drawn for it: draw it again, and
        // when it grew past what the reduced copy holds, decode a larger one meanwhile.
        preview.scaledImage =
            UniqueGdiObject<HBITMAP>(drawScaled(image, preview.fullWidth, preview.fullHeight, cw, ch));
        preview.scaledForWidth = cw;
        preview.scaledForHeight = ch;
        if (!preview.decoding && copyTooSmall(preview, r)) requestDecode(panel, preview, false);
    }
    if (!preview.scaledImage) return;
    UniqueMemoryDc memory(CreateCompatibleDC(dc));
    if (!memory) return;
    const HGDIOBJ old = SelectObject(memory.get(), preview.scaledImage.get());
    BitBlt(dc, area.left + r.x, area.top + r.y, r.width, r.height, memory.get(), 0, 0, SRCCOPY);
    SelectObject(memory.get(), old);
}

// The background, then the picture (or the word "Preview" in its room) with the caption
// under it, or only the word "Preview".
void paintInto(HWND panel, HDC dc) {
    RECT client{};
    GetClientRect(panel, &client);
    FillRect(dc, &client, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    PreviewState* preview = stateOf(panel);
    const HGDIOBJ oldFont = preview && preview->font ? SelectObject(dc, preview->font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    if (preview && (preview->previewImage || !preview->caption.empty())) {
        PanelAreas areas = panelAreas(panel, *preview);
        if (preview->previewImage) paintPicture(panel, dc, *preview, areas.picture);
        else DrawTextW(dc, L"Preview", -1, &areas.picture, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        const int margin = scaleForDpi(kCaptionMargin, windowDpi(panel));
        InflateRect(&areas.caption, -margin, 0);
        DrawTextW(dc, preview->caption.c_str(), static_cast<int>(preview->caption.size()), &areas.caption,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    } else {
        DrawTextW(dc, L"Preview", -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (oldFont) SelectObject(dc, oldFont);
}

LRESULT onPaint(HWND panel) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(panel, &ps);
    paintInto(panel, dc);
    EndPaint(panel, &ps);
    return 0;
}

void dropPicture(PreviewState& preview) {
    preview.previewImage.reset();
    preview.scaledImage.reset();
    preview.scaledForWidth = preview.scaledForHeight = 0;
    preview.fullWidth = preview.fullHeight = 0;
    preview.reduction = 1;
    preview.previewPath.clear();
}

void requestDecode(HWND panel, PreviewState& preview, bool readDetails) {
    const RECT room = panelAreas(panel, preview).picture;
    PreviewRequest request{preview.previewGeneration, preview.previewPath, preview.previewKind, readDetails,
                           room.right - room.left, room.bottom - room.top};
    if (!ensurePreviewWorker(panel, preview)) {
        // No worker: decoded here, as a last resort.
        std::unique_ptr<PreviewResult> result = decodePreview(request, nullptr);
        takeDetails(preview, *result);
        if (result->image) takeResult(preview, *result);
        else preview.previewPath.clear();
        InvalidateRect(panel, nullptr, TRUE);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(preview.queue.mutex);
        preview.queue.next = std::move(request);  // an older request still waiting is dropped
    }
    preview.queue.wake.notify_one();
    preview.decoding = true;
}

}  // namespace

LRESULT CALLBACK PreviewPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return TRUE;
    }
    case WM_PAINT: return onPaint(window);
    case WM_SETFONT:
        if (PreviewState* preview = stateOf(window)) {
            preview->font = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case WM_GETFONT: {
        const PreviewState* preview = stateOf(window);
        return preview ? reinterpret_cast<LRESULT>(preview->font) : 0;
    }
    case WM_PRINTCLIENT: return paintInto(window, reinterpret_cast<HDC>(wParam)), 0;
    case WM_PREVIEW_READY: return onPreviewReady(window, lParam), 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

void clearPreview(HWND previewPanel) {
    PreviewState* preview = stateOf(previewPanel);
    if (!preview) return;
    ++preview->previewGeneration;  // a decode still out for the old preview is dropped on arrival
    preview->decoding = false;
    {
        std::lock_guard<std::mutex> lock(preview->queue.mutex);
        preview->queue.next.reset();
    }
    dropPicture(*preview);
    preview->caption.clear();
    preview->captionOf = nullptr;
    InvalidateRect(previewPanel, nullptr, TRUE);
}

void releasePreviewFile(HWND previewPanel) {
    clearPreview(previewPanel);
    PreviewState* preview = stateOf(previewPanel);
    if (!preview) return;
    std::unique_lock<std::mutex> lock(preview->queue.mutex);
    preview->queue.fileClosed.wait_for(lock, std::chrono::seconds(2), [&] { return !preview->queue.fileOpen; });
}

void loadPreview(HWND previewPanel, const MediaEntry* entry, const std::optional<MediaDetails>& details,
                 const PreviewCaption& captionOf) {
    PreviewState* preview = stateOf(previewPanel);
    if (!preview) return;
    if (!entry || (entry->kind != MediaKind::Image && entry->kind != MediaKind::Audio)) {
        clearPreview(previewPanel);
        return;
    }
    // The picture already shown, or already on its way: nothing to do (a click on the
    // selected row raises both a click and no change, or a change and a click).
    if (preview->previewPath == entry->path && (preview->previewImage || preview->decoding)) return;
    clearPreview(previewPanel);
    preview->previewPath = entry->path;
    preview->previewKind = entry->kind;
    if (details && captionOf) preview->caption = captionOf(*details);
    else preview->captionOf = captionOf;
    requestDecode(previewPanel, *preview, !details && captionOf);
}

void stopPreviewWorker(HWND previewPanel, PreviewState& preview) {
    {
        std::lock_guard<std::mutex> lock(preview.queue.mutex);
        preview.queue.stop = true;
        preview.queue.next.reset();
    }
    preview.queue.wake.notify_all();
    if (preview.worker.joinable()) preview.worker.join();
    ++preview.previewGeneration;
    if (!previewPanel) return;
    MSG msg;
    while (PeekMessageW(&msg, previewPanel, WM_PREVIEW_READY, WM_PREVIEW_READY, PM_REMOVE))
        takePostedResult<PreviewResult>(msg.lParam);
    SetWindowLongPtrW(previewPanel, GWLP_USERDATA, 0);
}
