/*
 * Brings the process up, runs its message loop and takes it down again. runOrvane drives the
 * order: libraries first, then the window classes, then the main window, because each step relies
 * on the one before it. StartedLibraries carries what really started from startLibraries to
 * stopLibraries, so shutdown undoes exactly that much. A failing step yields an exit code, which
 * startupErrorText turns into the message box text.
 */
#include "app/startup_win.h"

#include <objbase.h>
#include <ole2.h>
#include <commctrl.h>

#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include "app/app_icon_win.h"
#include "app/compare_window_win.h"
#include "app/date_range_dialog_win.h"
#include "app/dialog_window_win.h"
#include "app/ids.h"
#include "app/keep_folders_dialog_win.h"
#include "app/keyboard_focus_win.h"
#include "app/main_window_win.h"
#include "app/reclaim_dialog_win.h"
#include "common/background_priority.h"
#include "common/dialogs_win.h"
#include "common/dpi.h"
#include "common/dpi_win.h"
#include "thumbs/preview_panel_win.h"

namespace {

const wchar_t* const kMainClass = L"Orvane_MainWindowClass";
const wchar_t* const kPreviewClass = L"Orvane_PreviewPanelClass";

void showStartupError(int exitCode) {
    showMessageBox(nullptr, startupErrorText(exitCode), L"Error", MB_OK | MB_ICONERROR);
}

// The window's start size at 96 DPI, outer edges included.
constexpr int kStartWidth = 1200;
constexpr int kStartHeight = 760;

// An icon that fails to load leaves its handle null and does not stop the registration; only
// RegisterClassExW decides the result, for instance when the name is already registered.
bool registerClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure, int colour, bool withIcon) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour stands in for a brush handle only as its index plus one, since index 0 would
    // otherwise read as no brush: COLOR_WINDOW, 5, is passed as 6. Such a brush is not freed.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(colour + 1));
    wc.lpszClassName = name;
    if (withIcon) {
        // The system's standard sizes, shared and never freed; the window replaces them
        // with icons for its own DPI once it exists.
        wc.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kAppIconId), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_SHARED));
        wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kAppIconId), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                   LR_SHARED));
    }
    return RegisterClassExW(&wc) != 0;
}

}  // namespace

// The texts are literals, so callers must not free them. Each failure code that startLibraries or
// registerWindowClasses can give has its case here, and a new one needs its own.
const wchar_t* startupErrorText(int exitCode) {
    switch (exitCode) {
    case kExitMainClass: return L"Could not register window class.";
    case kExitMainWindow: return L"Could not create main window.";
    case kExitPreviewClass: return L"Could not register preview class.";
    case kExitDateRangeClass: return L"Could not register date range class.";
    case kExitReclaimClass: return L"Could not register reclaim class.";
    case kExitKeepFoldersClass: return L"Could not register keep folders class.";
    case kExitCompareClass: return L"Could not register compare class.";
    case kExitGdiplus: return L"Could not initialize GDI+.";
    case kExitCom: return L"Could not initialize COM.";
    default: return L"";
    }
}

int startLibraries(StartedLibraries& started) {
    INITCOMMONCONTROLSEX icc{};
    icc.dwSize = sizeof(icc);
    icc.dwICC = ICC_WIN95_CLASSES | ICC_DATE_CLASSES;
    InitCommonControlsEx(&icc);

    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // S_FALSE means COM was already initialized on this thread, yet the call still counts and must
    // be balanced by CoUninitialize. RPC_E_CHANGED_MODE means the thread already has another
    // apartment type: start-up goes on, but nothing was counted, so the flag stays false.
    if (com == S_OK || com == S_FALSE) {
        started.uninitializeCom = true;
    } else if (com != RPC_E_CHANGED_MODE) {
        return kExitCom;
    }
    // Dragging files out needs OLE on this thread; without it the program runs all the
    // same, and a drag simply does not start.
    const HRESULT ole = OleInitialize(nullptr);
    started.uninitializeOle = ole == S_OK || ole == S_FALSE;

    Gdiplus::GdiplusStartupInput input;  // version 1, no callback, nothing suppressed
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) {
        // Undone in reverse order of starting. Clearing the flags keeps a later stopLibraries from
        // uninitializing a second time.
        if (started.uninitializeOle) OleUninitialize();
        if (started.uninitializeCom) CoUninitialize();
        started.uninitializeOle = false;
        started.uninitializeCom = false;
        return kExitGdiplus;
    }
    started.gdiplusToken = token;
    started.gdiplusStarted = true;
    return kExitNormal;
}

// Each flag is cleared once its library is down, so calling this again, or after a partial start,
// does nothing for what is not running.
void stopLibraries(StartedLibraries& started) {
    if (started.gdiplusStarted) Gdiplus::GdiplusShutdown(static_cast<ULONG_PTR>(started.gdiplusToken));
    started.gdiplusStarted = false;
    if (started.uninitializeOle) OleUninitialize();
    started.uninitializeOle = false;
    if (started.uninitializeCom) CoUninitialize();
    started.uninitializeCom = false;
}

bool registerWindowClasses(HINSTANCE instance, int& exitCode) {
    struct ClassToRegister {
        const wchar_t* name;
        WNDPROC procedure;
        int colour;
        int failureCode;
        bool withIcon;
    };
    // The order decides which failure is reported, as the loop below stops at the first class that
    // cannot be registered.
    const ClassToRegister classes[] = {
        {kMainClass, MainWindowProc, COLOR_WINDOW, kExitMainClass, true},
        {kPreviewClass, PreviewPanelProc, COLOR_BTNFACE, kExitPreviewClass, false},
        {kDateRangeClass, DialogWindowProc, COLOR_WINDOW, kExitDateRangeClass, false},
        {kReclaimClass, DialogWindowProc, COLOR_BTNFACE, kExitReclaimClass, false},
        {kKeepFoldersClass, DialogWindowProc, COLOR_BTNFACE, kExitKeepFoldersClass, false},
        {kCompareClass, CompareWindowProc, COLOR_WINDOW, kExitCompareClass, false},
    };
    for (const ClassToRegister& c : classes) {
        if (!registerClass(instance, c.name, c.procedure, c.colour, c.withIcon)) {
            exitCode = c.failureCode;
            return false;
        }
    }
    return true;
}

HWND createMainWindow(HINSTANCE instance) {
    // Where the window will show is not known before it exists: start at the system DPI,
    // then correct the size if it came up on a display with another one.
    const int assumed = systemDpi();
    HWND window = CreateWindowExW(0, kMainClass, L"Orvane", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                  scaleForDpi(kStartWidth, assumed), scaleForDpi(kStartHeight, assumed), nullptr,
                                  nullptr, instance, nullptr);
    if (window) {
        // With an assumed 96 DPI and a display at 144, the window is created at 1200 x 760 and
        // then resized to 1800 x 1140. Its position is kept.
        if (const int dpi = windowDpi(window); dpi != assumed) {
            SetWindowPos(window, nullptr, 0, 0, scaleForDpi(kStartWidth, dpi), scaleForDpi(kStartHeight, dpi),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return window;
}

HACCEL createAccelerators() {
    ACCEL table[] = {
        {FVIRTKEY | FCONTROL, 'F', static_cast<WORD>(IDM_SEARCH)},
        {FVIRTKEY, VK_F5, static_cast<WORD>(IDM_REFRESH)},
        {FVIRTKEY | FCONTROL, 'O', static_cast<WORD>(IDM_OPEN_FOLDER)},
    };
    // The count must match the rows of the table; a row added without raising it is ignored.
    return CreateAcceleratorTableW(table, 3);
}

int runMessageLoop(HWND mainWindow, HACCEL accelerators) {
    MSG msg{};
    // GetMessageW returns 0 for WM_QUIT and -1 on an error, so testing for more than 0 ends the
    // loop in both cases.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Lives for one pass, also when a continue ends it early, so the time spent waiting in
        // GetMessageW is not covered.
        const UserInterfaceMessage handling;  // background work gives way meanwhile
        // Shortcuts come before everything else, so they work whichever child control has the
        // focus. A message used here or by the Tab handling is not dispatched again.
        if (accelerators && TranslateAcceleratorW(mainWindow, accelerators, &msg)) continue;
        if (translateTabKey(mainWindow, appStateOf(mainWindow), msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

int runOrvane(HINSTANCE instance, int showCommand) {
    // Each failure is told once, after what had started is shut down again.
    StartedLibraries started;
    // No stopLibraries on this path, unlike the failures below: startLibraries has already undone
    // its own part.
    if (int code = startLibraries(started); code != kExitNormal) {
        showStartupError(code);
        return code;
    }
    int exitCode = kExitNormal;
    if (!registerWindowClasses(instance, exitCode)) {
        stopLibraries(started);
        showStartupError(exitCode);
        return exitCode;
    }
    HWND mainWindow = createMainWindow(instance);
    if (!mainWindow) {
        stopLibraries(started);
        showStartupError(kExitMainWindow);
        return kExitMainWindow;
    }
    HACCEL accelerators = createAccelerators();  // null: no shortcuts, which is no error
    ShowWindow(mainWindow, showCommand);
    UpdateWindow(mainWindow);

    exitCode = runMessageLoop(mainWindow, accelerators);

    if (accelerators) DestroyAcceleratorTable(accelerators);
    stopLibraries(started);
    return exitCode;
}

// Reads the pointer kept in the window's user data without taking ownership. The message loop asks
// for it anew with each message, so it does not hold on to a pointer the window has since dropped.
AppState* appStateOf(HWND mainWindow) {
    return reinterpret_cast<AppState*>(GetWindowLongPtrW(mainWindow, GWLP_USERDATA));
}
