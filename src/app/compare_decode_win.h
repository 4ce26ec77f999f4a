#pragma once
// The Compare window's pictures, decoded off the user-interface thread: a page's pictures
// at once, on as many threads as there are cores (at most one per picture), each fitted
// into its cell and posted to the window as it is done.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/gdi_owner_win.h"

// The road from the decoding threads to one window. Once the window goes it is closed,
// under its mutex, so no result is posted after the window dropped what was queued.
struct CompareChannel {
    std::mutex mutex;
    HWND window = nullptr;
    bool open = true;
};

// One picture a page needs.
struct DecodeItem {
    std::size_t file = 0;
    std::wstring path;
    int boxWidth = 0;
    int boxHeight = 0;
};

// A page's pictures, shared by its threads: each takes the next item until none is left.
struct DecodeJob {
    std::shared_ptr<CompareChannel> channel;
    std::uint64_t generation = 0;
    std::vector<DecodeItem> items;
    std::atomic<std::size_t> next{0};
};

// What a thread hands the window for one file (WM_APP_COMPARE_PICTURE): the picture drawn
// fitted into the box, and its upright size. No bitmap when the file did not decode.
struct ComparePicture {
    std::uint64_t generation = 0;
    std::size_t file = 0;
    UniqueGdiObject<HBITMAP> bitmap;
    int boxWidth = 0;
    int boxHeight = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Starts the job's threads; every item gets a result, an empty one when anything went
// wrong. With no thread to be had, the job runs here.
void decodeComparePictures(std::shared_ptr<DecodeJob> job);

// The window is going: nothing more is posted to it.
void closeCompareChannel(CompareChannel& channel);

// At the main window's end: waits (two seconds at most) until no Compare window's
// decoding thread is at work, so the picture libraries are not stopped under one.
void waitForCompareDecodes();
