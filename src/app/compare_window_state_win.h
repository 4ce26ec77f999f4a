#pragma once
// What a Compare window holds: the group's files with their pictures, the page shown and
// the selection. Shared by the window's messages and its painting.
#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/compare_decode_win.h"
#include "app/compare_layout.h"
#include "app/compare_texts.h"
#include "catalog/media_entry.h"
#include "common/dpi.h"
#include "common/gdi_owner_win.h"
#include "common/message_font_win.h"

struct CompareFile {
    std::uint64_t position = 0;  // in the entries, when the window opened
    MediaEntry entry;            // its own copy: the entries may change under the window
    ComparePictureState picture = ComparePictureState::Reading;
    std::uint32_t width = 0;     // upright, once decoded
    std::uint32_t height = 0;
    UniqueGdiObject<HBITMAP> bitmap;
    int drawnForWidth = 0;       // the box the bitmap was fitted into
    int drawnForHeight = 0;
    int askedWidth = 0;          // the box of the last decode asked for
    int askedHeight = 0;
    HICON icon = nullptr;  // the shell's icon of its type, for a file that is no picture (shared)
    bool painted = false;
};

struct CompareWindowState {
    HWND main = nullptr;
    std::uint64_t group = 0;
    std::int32_t groupRow = 0;
    std::vector<CompareFile> files;
    std::size_t page = 0;
    std::size_t selected = 0;  // index in files, always on the page shown
    std::uint64_t generation = 0;  // advanced by every page shown and every new decode
    std::shared_ptr<CompareChannel> channel = std::make_shared<CompareChannel>();
    std::array<HWND, kCompareFilesPerPage> captions{};
    int dpi = kBaseDpi;
    int lineHeight = 16;
    MessageFont font;
};

// The state of a Compare window; null before WM_NCCREATE and after WM_NCDESTROY.
inline CompareWindowState* stateOf(HWND window) {
    return reinterpret_cast<CompareWindowState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The cells of the page shown, for the window's client area.
std::vector<CompareCell> cellsOf(HWND window, const CompareWindowState& cs);
