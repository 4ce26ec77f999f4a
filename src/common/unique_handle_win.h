#pragma once
// Move-only owners of kernel handles that are closed by different functions.
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <utility>

// Each kind of owner counts the handles it holds, so that a test can tell whether a
// sequence of actions gave back everything it took, where the platform does not report
// its own object counts (Wine reports none).
template <typename Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) { counted(handle_, +1); }
    ~UniqueHandle() { reset(); }

    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, Traits::invalid())) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != Traits::invalid(); }
    Handle release() {
        counted(handle_, -1);
        return std::exchange(handle_, Traits::invalid());
    }
    void reset(Handle handle = Traits::invalid()) {
        if (handle_ != Traits::invalid()) {
            Traits::close(handle_);
            counted(handle_, -1);
        }
        handle_ = handle;
        counted(handle_, +1);
    }

    // Handles of this kind held by owners right now, in every thread.
    static std::ptrdiff_t live() { return live_.load(std::memory_order_relaxed); }

private:
    static void counted(Handle handle, std::ptrdiff_t change) {
        if (handle != Traits::invalid()) live_.fetch_add(change, std::memory_order_relaxed);
    }

    Handle handle_ = Traits::invalid();
    static inline std::atomic<std::ptrdiff_t> live_{0};
};

// FindFirstFileExW: INVALID_HANDLE_VALUE on failure, closed with FindClose.
struct FindHandleTraits {
    using Handle = HANDLE;
    static Handle invalid() { return INVALID_HANDLE_VALUE; }
    static void close(Handle handle) { FindClose(handle); }
};

// CreateFileW: INVALID_HANDLE_VALUE on failure, closed with CloseHandle.
struct FileHandleTraits {
    using Handle = HANDLE;
    static Handle invalid() { return INVALID_HANDLE_VALUE; }
    static void close(Handle handle) { CloseHandle(handle); }
};

// CreateMenu / CreatePopupMenu: null on failure, destroyed with DestroyMenu (a menu
// attached to a window or to another menu belongs to it instead: release it then).
struct MenuHandleTraits {
    using Handle = HMENU;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { DestroyMenu(handle); }
};

using UniqueFindHandle = UniqueHandle<FindHandleTraits>;
using UniqueFileHandle = UniqueHandle<FileHandleTraits>;
using UniqueMenu = UniqueHandle<MenuHandleTraits>;
