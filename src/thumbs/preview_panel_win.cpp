#include "thumbs/preview_panel_win.h"

#include <commctrl.h>

#include <chrono>
#include <memory>

#include "common/gdi_owner_win.h"
#include "common/post_result_win.h"
#include "listview/list_view_win.h"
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
};

void disposeGdipImage(void* image) { DllExports::GdipDisposeImage(static_cast<GpImage*>(image)); }
void deleteBitmap(void* bitmap) { DeleteObject(static_cast<HBITMAP>(bitmap)); }

PreviewState* stateOf(HWND panel) {
    return panel ? reinterpret_cast<PreviewState*>(GetWindowLongPtrW(panel, GWLP_USERDATA)) : nullptr;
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
        decoded = loadPicture(request.path, fitInto(request.width, request.height), picture);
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
    preview.previewImage = OwnedHandle(result.image.release(), disposeGdipImage);
    preview.scaledImage = OwnedHandle(result.scaled.release(), deleteBitmap);
    preview.scaledForWidth = result.width;
    preview.scaledForHeight = result.height;
    preview.fullWidth = result.fullWidth;
    preview.fullHeight = result.fullHeight;
    preview.reduction = result.reduction;
}

void requestDecode(HWND panel, PreviewState& preview, const std::wstring& path);

// Whether the reduced copy shown has fewer pixels than the picture now takes.
bool copyTooSmall(const PreviewState& preview, const FitRect& r) {
    if (preview.reduction <= 1) return false;
    auto* image = static_cast<GpImage*>(preview.previewImage.get());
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
    if (!result->image) {  // did not decode: the panel keeps "Preview" (or the copy it shows)
        if (!preview->previewImage) preview->previewPath.clear();
        return;
    }
    takeResult(*preview, *result);
    InvalidateRect(panel, nullptr, TRUE);
}

void paintPicture(HWND panel, HDC dc, PreviewState& preview, int cw, int ch) {
    auto* image = static_cast<GpImage*>(preview.previewImage.get());
    const FitRect r = fitCentred(preview.fullWidth, preview.fullHeight, cw, ch);
    if (!preview.scaledImage || preview.scaledForWidth != cw || preview.scaledForHeight != ch) {
        // The panel changed size since the picture was drawn for it: draw it again, and
        // when it grew past what the reduced copy holds, decode a larger one meanwhile.
        preview.scaledImage =
            OwnedHandle(drawScaled(image, preview.fullWidth, preview.fullHeight, cw, ch), deleteBitmap);
        preview.scaledForWidth = cw;
        preview.scaledForHeight = ch;
        if (!preview.decoding && copyTooSmall(preview, r)) requestDecode(panel, preview, preview.previewPath);
    }
    if (!preview.scaledImage) return;
    UniqueMemoryDc memory(CreateCompatibleDC(dc));
    if (!memory) return;
    const HGDIOBJ old = SelectObject(memory.get(), preview.scaledImage.get());
    BitBlt(dc, r.x, r.y, r.width, r.height, memory.get(), 0, 0, SRCCOPY);
    SelectObject(memory.get(), old);
}

// The background, then the picture or the word "Preview".
void paintInto(HWND panel, HDC dc) {
    RECT client{};
    GetClientRect(panel, &client);
    FillRect(dc, &client, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    PreviewState* preview = stateOf(panel);
    if (preview && preview->previewImage) {
        const int cw = client.right - client.left, ch = client.bottom - client.top;
        if (cw > 0 && ch > 0) paintPicture(panel, dc, *preview, cw, ch);
    } else {
        DrawTextW(dc, L"Preview", -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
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

void requestDecode(HWND panel, PreviewState& preview, const std::wstring& path) {
    RECT client{};
    GetClientRect(panel, &client);
    PreviewRequest request{preview.previewGeneration, path, client.right - client.left, client.bottom - client.top};
    if (!ensurePreviewWorker(panel, preview)) {
        // No worker: decoded here, as a last resort.
        std::unique_ptr<PreviewResult> result = decodePreview(request, nullptr);
        if (result->image) {
            takeResult(preview, *result);
            InvalidateRect(panel, nullptr, TRUE);
        } else {
            preview.previewPath.clear();
        }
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
    InvalidateRect(previewPanel, nullptr, TRUE);
}

void releasePreviewFile(HWND previewPanel) {
    clearPreview(previewPanel);
    PreviewState* preview = stateOf(previewPanel);
    if (!preview) return;
    std::unique_lock<std::mutex> lock(preview->queue.mutex);
    preview->queue.fileClosed.wait_for(lock, std::chrono::seconds(2), [&] { return !preview->queue.fileOpen; });
}

void loadPreview(HWND previewPanel, HWND fileList, const std::vector<MediaEntry>& entries, const ViewIndex& viewIndex) {
    PreviewState* preview = stateOf(previewPanel);
    if (!preview) return;
    const int row = firstSelectedRow(fileList);
    const MediaEntry* entry = nullptr;
    if (row >= 0 && static_cast<std::size_t>(row) < viewIndex.size() &&
        viewIndex[static_cast<std::size_t>(row)] < entries.size())
        entry = &entries[static_cast<std::size_t>(viewIndex[static_cast<std::size_t>(row)])];
    if (!entry || entry->kind != MediaKind::Image) {
        clearPreview(previewPanel);
        return;
    }
    // The picture already shown, or already on its way: nothing to do (a click on the
    // selected row raises both a click and no change, or a change and a click).
    if (preview->previewPath == entry->path && (preview->previewImage || preview->decoding)) return;
    clearPreview(previewPanel);
    preview->previewPath = entry->path;
    requestDecode(previewPanel, *preview, entry->path);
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
