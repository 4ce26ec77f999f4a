#pragma once
// Start-up and the message loop, in pieces that the GUI tests reuse.
#include <windows.h>

#include <cstdint>

struct AppState;

// Exit codes of the entry point.
constexpr int kExitNormal = 0;
constexpr int kExitMainClass = -1;
constexpr int kExitMainWindow = -2;
constexpr int kExitPreviewClass = -3;
constexpr int kExitDateRangeClass = -4;
constexpr int kExitReclaimClass = -5;
constexpr int kExitKeepFoldersClass = -6;
constexpr int kExitCompareClass = -7;
constexpr int kExitGdiplus = -10;
constexpr int kExitCom = -11;

// What shutdown needs from start-up.
struct StartedLibraries {
    std::uintptr_t gdiplusToken = 0;
    bool gdiplusStarted = false;
    bool uninitializeCom = false;
    bool uninitializeOle = false;  // OLE (drag and drop of files out of the list)
};

// The message box text of a start-up exit code ("Could not ...").
const wchar_t* startupErrorText(int exitCode);

// Common controls, COM (single-threaded apartment), OLE where it starts, GDI+. Returns 0, or the exit
// code after undoing what had started; the caller tells the user.
int startLibraries(StartedLibraries& started);
// GDI+ shutdown, then OLE and COM.
void stopLibraries(StartedLibraries& started);

// Registers the main, preview panel and date range classes in this order. On a
// failure sets exitCode; classes registered before stay registered.
bool registerWindowClasses(HINSTANCE instance, int& exitCode);

// Creates the main window (1200 x 760 at 96 DPI, scaled for the display's DPI; not yet
// shown); runs its creation work.
HWND createMainWindow(HINSTANCE instance);

// Ctrl+F, F5, Ctrl+O. May be null.
HACCEL createAccelerators();

// The message loop; returns the wParam of the last message retrieved.
int runMessageLoop(HWND mainWindow, HACCEL accelerators);

// The whole program: start-up, loop, shutdown. Returns the exit code.
int runOrvane(HINSTANCE instance, int showCommand);

// The state record of the main window; null before creation and after destruction.
AppState* appStateOf(HWND mainWindow);
