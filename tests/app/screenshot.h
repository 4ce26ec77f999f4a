#pragma once
// Screenshots of a test's window, saved for a person to look at.
#include <windows.h>

#include <string>

namespace gui {

// Where a screenshot of that name goes: the folder ORVANE_SCREENSHOT_DIR names (created
// when missing), or empty when it names none.
std::wstring screenshotPath(const std::wstring& name);

// What the window shows on the screen now, frame included, as a PNG file. GDI+ must be
// started. False when it could not be written.
bool saveWindowScreenshot(HWND window, const std::wstring& path);

}  // namespace gui
