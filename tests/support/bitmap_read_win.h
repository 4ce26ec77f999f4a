#pragma once
// A bitmap's pixels read back for checks: top-down 32-bit rows, whatever the bitmap's
// own format, and a blank top-down 32-bit bitmap to draw into.
#include <windows.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/gdi_owner_win.h"

namespace photos {

inline BITMAPINFO topDown32Info(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The bitmap's pixels, top-down, blue-green-red-alpha.
struct BitmapPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgra;
    std::array<int, 3> rgb(int x, int y) const {
        const std::uint8_t* p = &bgra[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[2], p[1], p[0]};
    }
};

inline BitmapPixels readBitmap(HBITMAP bitmap) {
    BitmapPixels r;
    BITMAP desc{};
    if (!GetObjectW(bitmap, sizeof(desc), &desc)) return r;
    r.width = desc.bmWidth;
    r.height = std::abs(desc.bmHeight);
    BITMAPINFO info = topDown32Info(r.width, r.height);
    r.bgra.resize(static_cast<std::size_t>(r.width) * r.height * 4);
    UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    GetDIBits(dc.get(), bitmap, 0, static_cast<UINT>(r.height), r.bgra.data(), &info, DIB_RGB_COLORS);
    return r;
}

// A width x height 32-bit section; bits receives its pixels.
inline HBITMAP blankBitmap(int width, int height, void** bits) {
    BITMAPINFO info = topDown32Info(width, height);
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace photos
