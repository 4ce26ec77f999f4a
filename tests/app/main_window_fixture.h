#pragma once
// A main window created through the program's own start-up code, with the
// current directory set to a folder of media files made by the test.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/startup_win.h"
#include "catalog/catalog_counters.h"
#include "gui_harness.h"
#include "thumbs/thumb_pipeline_win.h"

class MainWindowTest : public testing::Test {
protected:
    // root: alpha.jpg (300 B), beta.mp3 (2048 B), gamma.MP4 (5000 B), notes.txt;
    // A: a1.png, a2.wav; B: b1.jpg, b2.jpg, b3.avi.
    void SetUp() override {
        tree.file(L"alpha.jpg", 300);
        tree.file(L"beta.mp3", 2048);
        tree.file(L"gamma.MP4", 5000);
        tree.file(L"notes.txt", 10);
        tree.file(L"A\\a1.png", 100);
        tree.file(L"A\\a2.wav", 200);
        tree.file(L"B\\b1.jpg", 10);
        tree.file(L"B\\b2.jpg", 20);
        tree.file(L"B\\b3.avi", 30);
        savedDirectory = std::filesystem::current_path();
        std::filesystem::current_path(tree.root());
    }

    void TearDown() override {
        if (window && IsWindow(window)) DestroyWindow(window);
        gui::pumpFor(20);
        // Every folder path the tree owned was freed, however often the root changed.
        EXPECT_EQ(catalogCounters()->liveFolderItemPaths, 0u);
        std::filesystem::current_path(savedDirectory);
    }

    // Showing costs seconds under Wine without a window manager, so only the
    // tests that need a shown window (keyboard focus) show it.
    void openWindow(bool shown = false) {
        window = createMainWindow(GetModuleHandleW(nullptr));
        ASSERT_NE(window, nullptr);
        if (shown) ShowWindow(window, SW_SHOWNORMAL);
        UpdateWindow(window);
        state = appStateOf(window);
        ASSERT_NE(state, nullptr);
    }

    bool waitForScan() {
        return gui::pumpUntil([this] { return !state->catalog.scanInProgress; });
    }

    void openWindowAndWaitForScan(bool shown = false) {
        openWindow(shown);
        ASSERT_TRUE(waitForScan());
    }

    HWND list() const { return state->controls.fileList; }
    // The file list's row showing the file of this name; -1 when none does.
    int rowOf(const std::wstring& name) const {
        for (int row = 0; row < gui::rowCount(list()); ++row)
            if (gui::cellText(list(), row, 0) == name) return row;
        return -1;
    }
    // The image-list index a row of the file list shows.
    // The image-list slot of the icon rows of this file type show (".mp3"); -1 before one
    // was shown.
    int typeIconSlot(const std::wstring& extension) const {
        const auto found = state->thumbs.typeIconSlots.find(extension);
        return found == state->thumbs.typeIconSlots.end() ? -1 : found->second;
    }
    int rowImage(int row) const {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        SendMessageW(list(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        return item.iImage;
    }
    // Nothing rendering, every thumbnail asked for delivered, none queued.
    bool thumbnailsSettled() const {
        return !state->list.rendering && state->thumbs.thumbsDone >= state->thumbs.thumbsRequested &&
               queuedThumbRequests(state->thumbs.queue) == 0;
    }
    std::wstring status() const { return gui::statusText(state->controls.statusBar); }
    // The status text for a failure's message, each character cut to a byte: one reading,
    // so that the range does not run between two different strings.
    std::string statusForMessage() const {
        const std::wstring text = status();
        return std::string(text.begin(), text.end());
    }

    gui::TempTree tree;
    gui::SeamRecorder seam;
    std::filesystem::path savedDirectory;
    HWND window = nullptr;
    AppState* state = nullptr;
};
