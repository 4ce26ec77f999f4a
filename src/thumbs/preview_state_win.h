#pragma once
// The preview panel's part of the application state. The picture is decoded on a
// worker of its own that takes only the latest request, so the user-interface thread
// never waits for a decode; each result carries the generation it was asked under and
// is dropped when the generation has moved on.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <windows.h>

#include "catalog/media_details.h"
#include "catalog/media_entry.h"
#include "common/gdi_owner_win.h"
#include "thumbs/gdiplus_owner_win.h"

struct PreviewRequest {
    std::uint64_t generation = 0;
    std::wstring path;
    MediaKind kind = MediaKind::Image;  // a song shows the cover embedded in it
    bool readDetails = false;           // the caption waits for the file's details
    int width = 0;  // the picture's room in the panel when asked
    int height = 0;
};

// Shared between the user-interface thread and the preview worker, under mutex.
struct PreviewQueue {
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<PreviewRequest> next;  // only the latest request waits
    bool stop = false;
    bool fileOpen = false;               // the worker holds a file open (reading it)
    std::condition_variable fileClosed;  // told when fileOpen goes back to false
};

struct PreviewState {
    std::wstring previewPath;               // path of the image shown; empty when none
    UniqueGdipImage previewImage;           // the decoded picture, held in memory
    std::uint32_t fullWidth = 0;            // the picture's own size; previewImage may be a
    std::uint32_t fullHeight = 0;           // reduced copy of it (a JPEG decoded at a scale)
    int reduction = 1;                      // picture pixels per previewImage pixel
    MediaKind previewKind = MediaKind::Image;  // of the file at previewPath
    UniqueGdiObject<HBITMAP> scaledImage;   // the picture as last drawn
    int scaledForWidth = 0;                 // the picture's room scaledImage was drawn for
    int scaledForHeight = 0;
    std::wstring caption;                   // the line under the picture; empty when none
    // Makes the caption from the details the worker reads with the picture, when they
    // were not known as the preview was asked for; empty once used.
    std::function<std::wstring(const MediaDetails&)> captionOf;
    HFONT font = nullptr;                   // the controls' font as WM_SETFONT gave it; not owned
    std::uint64_t previewGeneration = 0;    // advanced by every load and clear
    bool decoding = false;                  // a request of the current generation is out
    std::thread worker;                     // started with the first preview, joined at the end
    PreviewQueue queue;
};
