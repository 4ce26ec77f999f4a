#pragma once
// The user-interface thread's messages, handled and timed by the benchmarks of the main
// window: the longest message is what a user would feel as the window not answering.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <string>

#include "common/app_messages.h"
#include "common/background_priority.h"
#include "support/clock_win.h"

// Whether a message is a common control's paint: the list's or its header's, whose time
// is the control's own drawing (ours being the texts it asks for), the message in which
// the main window has the list draw its frame (the scroll bars) after a new count, or the
// pointer leaving a list's frame when the list moved under it (its scroll bars drawn
// again out of their hover state).
inline bool isControlPaint(UINT message, const std::wstring& windowClass) {
    return (message == WM_PAINT && (windowClass == WC_LISTVIEWW || windowClass == WC_HEADERW)) ||
           (message == WM_NCMOUSELEAVE && windowClass == WC_LISTVIEWW) || message == WM_APP_LIST_FRAME;
}

// Every message the user-interface thread handles, timed; the longest is kept, and apart
// from it the longest of the common controls' paints and the longest of the others.
struct MessageClock {
    double longestMs = 0;
    UINT longestMessage = 0;
    std::wstring longestWindowClass;
    HWND longestWindow = nullptr;  // which of the windows of that class
    double longestPaintMs = 0;  // the lists' and headers' paints
    std::wstring longestPaintClass;
    HWND longestPaintWindow = nullptr;
    // Of those, the longest drawing of the file list's frame alone after a new row count
    // (its scroll bars), and the longest of the others.
    double longestFrameMs = 0;
    double longestDrawMs = 0;
    HWND longestDrawWindow = nullptr;
    double longestOtherMs = 0;  // every other message
    UINT longestOtherMessage = 0;
    std::wstring longestOtherClass;
    double totalMs = 0;  // the thread's time in handled messages

    void note(double ms, UINT message, HWND window) {
        totalMs += ms;
        if (ms <= std::min(longestFrameMs, longestDrawMs) && ms <= longestOtherMs) return;
        wchar_t name[64] = L"";
        if (window) GetClassNameW(window, name, 64);
        const std::wstring windowClass = name;
        if (ms > longestMs) {
            longestMs = ms;
            longestMessage = message;
            longestWindowClass = windowClass;
            longestWindow = window;
        }
        if (isControlPaint(message, windowClass)) {
            if (ms > longestPaintMs) {
                longestPaintMs = ms;
                longestPaintClass = windowClass;
                longestPaintWindow = window;
            }
            if (message == WM_APP_LIST_FRAME) {
                longestFrameMs = std::max(longestFrameMs, ms);
            } else if (ms > longestDrawMs) {
                longestDrawMs = ms;
                longestDrawWindow = window;
            }
        } else if (ms > longestOtherMs) {
            longestOtherMs = ms;
            longestOtherMessage = message;
            longestOtherClass = windowClass;
        }
    }
    // Takes in another clock's longest messages.
    void merge(const MessageClock& other) {
        if (other.longestMs > longestMs) {
            longestMs = other.longestMs;
            longestMessage = other.longestMessage;
            longestWindowClass = other.longestWindowClass;
            longestWindow = other.longestWindow;
        }
        if (other.longestPaintMs > longestPaintMs) {
            longestPaintMs = other.longestPaintMs;
            longestPaintClass = other.longestPaintClass;
            longestPaintWindow = other.longestPaintWindow;
        }
        longestFrameMs = std::max(longestFrameMs, other.longestFrameMs);
        if (other.longestDrawMs > longestDrawMs) {
            longestDrawMs = other.longestDrawMs;
            longestDrawWindow = other.longestDrawWindow;
        }
        if (other.longestOtherMs > longestOtherMs) {
            longestOtherMs = other.longestOtherMs;
            longestOtherMessage = other.longestOtherMessage;
            longestOtherClass = other.longestOtherClass;
        }
        totalMs += other.totalMs;
    }
    // Handles queued messages until done() holds or the limit passes.
    bool pumpUntil(const std::function<bool()>& done, double limitMs) {
        const double start = bench::nowMs();
        while (!done()) {
            if (bench::nowMs() - start > limitMs) return false;
            MSG msg;
            if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
                continue;
            }
            const double t0 = bench::nowMs();
            {
                const UserInterfaceMessage handling;  // as the program's own loop does
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            note(bench::nowMs() - t0, msg.message, msg.hwnd);
        }
        return true;
    }
    // Handles what is left in the queue, paints included, until only timers remain: the
    // rows are on screen once the list's paint has been handled, and that paint is one of
    // the timed messages.
    void drain() {
        pumpUntil([] { return HIWORD(GetQueueStatus(QS_ALLINPUT & ~QS_TIMER)) == 0; }, 10000);
    }
    // Handles messages until no window waits to be painted: what is on screen is then
    // drawn, while workers may still be posting results (which drain would wait out).
    void drainPaints() {
        pumpUntil([] { return (HIWORD(GetQueueStatus(QS_PAINT)) & QS_PAINT) == 0; }, 10000);
    }
    // A message sent as a user's action would send it, timed like a queued one.
    LRESULT send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        const double t0 = bench::nowMs();
        LRESULT result = 0;
        {
            const UserInterfaceMessage handling;
            result = SendMessageW(window, message, wParam, lParam);
        }
        note(bench::nowMs() - t0, message, window);
        return result;
    }
};
