#pragma once
// The one way a worker hands a heap result to a window: ownership passes to the
// message when the post succeeds; when it fails (the window is gone) the payload
// is freed here. The handler side takes ownership first with takePostedResult,
// then decides whether the result is stale.
#include <windows.h>

#include <memory>

template <class T>
bool postResult(HWND window, UINT message, std::unique_ptr<T> payload) {
    if (!payload) return false;
    if (PostMessageW(window, message, 0, reinterpret_cast<LPARAM>(payload.get()))) {
        payload.release();  // now owned by the message
        return true;
    }
    return false;  // payload freed on return
}

template <class T>
std::unique_ptr<T> takePostedResult(LPARAM lParam) {
    return std::unique_ptr<T>(reinterpret_cast<T*>(lParam));
}
