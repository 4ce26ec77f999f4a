/*
 * Names the file for a test's screenshot and copies a window's rectangle from the screen through a
 * memory bitmap into a PNG.
 */
#include "screenshot.h"

#include <objbase.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include "common/gdi_owner_win.h"
#include "support/program_process_win.h"

namespace gui {

std::wstring screenshotPath(const std::wstring& name) {
    const char* folder = std::getenv("ORVANE_SCREENSHOT_DIR");
    if (!folder || !*folder) return {};
    const std::wstring path = testsupport::windowsPath(std::wstring(folder, folder + std::strlen(folder)));
    // With an error code passed in, a folder that cannot be created throws nothing; the path is
    // still returned.
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return path + L"\\" + name;
}

bool saveWindowScreenshot(HWND window, const std::wstring& path) {
    RECT r{};
    if (!GetWindowRect(window, &r)) return false;
    // The right and bottom edges are exclusive: left 100 and right 900 give a width of 800.
    const int width = r.right - r.left, height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    if (!screen) return false;
    UniqueGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen, width, height));
    UniqueMemoryDc memory(CreateCompatibleDC(screen));
    bool copied = false;
    if (bitmap && memory) {
        HGDIOBJ previous = SelectObject(memory.get(), bitmap.get());
        // The source is the screen, so anything covering the window is copied too.
        copied = BitBlt(memory.get(), 0, 0, width, height, screen, r.left, r.top, SRCCOPY) != FALSE;
        // GDI+ must not be given a bitmap that is still selected into a device context.
        SelectObject(memory.get(), previous);
    }
    ReleaseDC(nullptr, screen);
    if (!copied) return false;

    const CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    Gdiplus::Bitmap image(bitmap.get(), nullptr);
    return image.GetLastStatus() == Gdiplus::Ok && image.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
}

}  // namespace gui
