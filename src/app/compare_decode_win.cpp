#include "app/compare_decode_win.h"

#include <objbase.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <thread>
#include <utility>

#include "app/compare_layout.h"
#include "common/app_messages.h"
#include "common/post_result_win.h"
#include "thumbs/picture_source_win.h"
#include "thumbs/thumb_geometry.h"
#include "thumbs/thumb_pixels.h"

namespace {

// Decoding threads at work, over every Compare window; deliberately never freed, so a
// thread finishing at the program's exit finds it still there.
struct DecodeCount {
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
};
DecodeCount& decodeCount() {
    static DecodeCount* count = new DecodeCount;
    return *count;
}

// The picture area-averaged into its place in the box, as a bitmap of that size: a third
// of what the bicubic drawing of the preview costs for the few pixels a cell shows.
UniqueGdiObject<HBITMAP> fittedBitmap(const Picture& picture, int boxWidth, int boxHeight) {
    const FitRect r = fitCentred(picture.fullWidth, picture.fullHeight, boxWidth, boxHeight);
    if (r.width <= 0 || r.height <= 0) return UniqueGdiObject<HBITMAP>();
    const std::vector<std::uint8_t> pixels = areaAveragedPixels(picture, r.width, r.height);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = r.width;
    info.bmiHeader.biHeight = -r.height;  // rows top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueGdiObject<HBITMAP> bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return UniqueGdiObject<HBITMAP>();
    std::memcpy(bits, pixels.data(), pixels.size());
    return bitmap;
}

std::unique_ptr<ComparePicture> decodeItem(const DecodeItem& item, std::uint64_t generation) {
    auto result = std::make_unique<ComparePicture>();
    result->generation = generation;
    result->file = item.file;
    result->boxWidth = item.boxWidth;
    result->boxHeight = item.boxHeight;
    Picture picture;
    if (!loadPicture(item.path, fitInto(item.boxWidth, item.boxHeight), picture)) return result;
    result->bitmap = fittedBitmap(picture, item.boxWidth, item.boxHeight);
    if (result->bitmap) {
        result->width = picture.fullWidth;
        result->height = picture.fullHeight;
    }
    return result;
}

void post(const DecodeJob& job, std::unique_ptr<ComparePicture> result) {
    std::lock_guard<std::mutex> lock(job.channel->mutex);
    if (job.channel->open) postResult(job.channel->window, WM_APP_COMPARE_PICTURE, std::move(result));
}

// Every item taken gets a result, an empty one when anything went wrong.
void runDecodeThread(std::shared_ptr<DecodeJob> job) {
    // The multithreaded apartment: the imaging component works in it, and unlike a
    // single-threaded one it makes no hidden window for a thread that lives for one page.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (;;) {
        const std::size_t at = job->next.fetch_add(1);
        if (at >= job->items.size()) break;
        try {
            post(*job, decodeItem(job->items[at], job->generation));
        } catch (...) {
            try {
                auto empty = std::make_unique<ComparePicture>();
                empty->generation = job->generation;
                empty->file = job->items[at].file;
                post(*job, std::move(empty));
            } catch (...) {
            }
        }
    }
    if (SUCCEEDED(com)) CoUninitialize();
}

// False when no thread could be started.
bool startDecodeThread(std::shared_ptr<DecodeJob> job) {
    DecodeCount& count = decodeCount();
    {
        std::lock_guard<std::mutex> lock(count.mutex);
        ++count.running;
    }
    try {
        std::thread([job = std::move(job)]() mutable {
        try {
            runDecodeThread(std::move(job));
        } catch (...) {
        }
            DecodeCount& done = decodeCount();
            {
                std::lock_guard<std::mutex> lock(done.mutex);
                --done.running;
            }
            done.idle.notify_all();
        }).detach();
        return true;
    } catch (...) {
        std::lock_guard<std::mutex> lock(count.mutex);
        --count.running;
        return false;
    }
}

}  // namespace

void decodeComparePictures(std::shared_ptr<DecodeJob> job) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min<std::size_t>({job->items.size(), cores, kCompareFilesPerPage});
    std::size_t started = 0;
    while (started < threads && startDecodeThread(job)) ++started;
    // No thread at all: decoded here, as a last resort; the results arrive as posted ones.
    if (started == 0) runDecodeThread(job);
}

void closeCompareChannel(CompareChannel& channel) {
    std::lock_guard<std::mutex> lock(channel.mutex);
    channel.open = false;
}

void waitForCompareDecodes() {
    DecodeCount& count = decodeCount();
    std::unique_lock<std::mutex> lock(count.mutex);
    count.idle.wait_for(lock, std::chrono::seconds(2), [&] { return count.running == 0; });
}
