/*
 * Starts the folder scan worker on a small scratch tree and checks what comes back to the window
 * that asked. In every test but the last, a request is handed to startScanWorker and the test
 * thread then pumps a message-only window until the result arrives, with ownership passing through
 * the message's LPARAM. Faults, delays and a newer generation come in through scan hooks shared by
 * the whole process, which the fixture resets after each test. The last test calls runScanWorker
 * directly for a destroyed window and compares the number of live heap blocks.
 */
#include "catalog/scan_worker_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "catalog/scan_fixture.h"
#include "catalog/scan_test_hooks.h"
#include "common/app_messages.h"
#include "common/post_result_win.h"

// Counts live heap blocks, so a test can see whether a result was freed.
namespace {
// Atomic because the workers' threads allocate and free through the same operators as the test
// thread.
std::atomic<long long> liveBlocks{0};
}
// A size of zero is raised to one because malloc(0) may return null, which would look like running
// out of memory. The count goes up only once a block exists.
void* operator new(std::size_t size) {
    void* block = std::malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    ++liveBlocks;
    return block;
}
// Deleting null is allowed and was never counted up, so it must return before the count goes down.
void operator delete(void* block) noexcept {
    if (!block) return;
    --liveBlocks;
    std::free(block);
}
// The compiler may choose this form when it knows the size; forwarding keeps each block counted
// down once.
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace {

using scantest::ScratchTree;

// A message-only window: the worker posts to it, the test thread pumps it.
class MessageWindow {
public:
    // The window belongs to the thread that creates it, so only that thread can pump its messages
    // or destroy it.
    MessageWindow()
        : window_(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {}
    ~MessageWindow() { destroy(); }
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;
    HWND get() const { return window_; }
    // Clearing the handle lets a test destroy the window early without the destructor destroying
    // it a second time.
    void destroy() {
        if (window_) DestroyWindow(window_);
        window_ = nullptr;
    }

private:
    HWND window_;
};

// Pumps the window's queue until a scan result arrives or the time is up.
std::unique_ptr<ScanResult> waitForScanDone(HWND window, ULONGLONG timeoutMs = 10000) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    MSG msg;
    while (GetTickCount64() < deadline) {
        // The filter removes only the scan message; anything else posted to the window stays in
        // the queue.
        if (PeekMessageW(&msg, window, WM_APP_SCAN_DONE, WM_APP_SCAN_DONE, PM_REMOVE)) {
            EXPECT_EQ(msg.wParam, 0u);
            return takePostedResult<ScanResult>(msg.lParam);
        }
        // Sleeps until something is posted, but at most 20 ms, so the deadline is checked again
        // even when nothing comes.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_POSTMESSAGE);
    }
    return nullptr;
}

// Fills only what every scan here needs; tests that want a preparation or a newest generation set
// those on the returned request.
std::unique_ptr<ScanRequest> requestFor(HWND window, const std::wstring& folder, std::uint64_t generation,
                                        bool recursive) {
    auto request = std::make_unique<ScanRequest>();
    request->window = window;
    request->folder = folder;
    request->generation = generation;
    request->recursive = recursive;
    return request;
}

class ScanWorkerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(window.get(), nullptr);
        // One file at the top and one in a subfolder: a recursive scan finds two entries, a flat
        // one finds one.
        tree.makeFile(L"a.jpg", 1);
        tree.makeDir(L"sub");
        tree.makeFile(L"sub/b.png", 2);
    }
    // Hooks may hold references to a test's local variables, so none may stay behind for the next
    // test.
    void TearDown() override { scanTestHooks() = ScanTestHooks{}; }
    ScratchTree tree;
    MessageWindow window;
};

TEST_F(ScanWorkerTest, ReturnsAtOnceAndDeliversTheResultByMessage) {
    // The worker is held inside the walk until the caller has its answer back.
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> entered{false};
    const std::wstring root = tree.root();
    scanTestHooks().folderFault = [&](std::wstring_view folder) {
        // Both scans start at the root, so both stop here; the subfolder of the recursive one
        // passes straight through.
        if (folder == root) {
            entered = true;
            WaitForSingleObject(release, 10000);
        }
        return FolderFault{};
    };
    ASSERT_TRUE(startScanWorker(requestFor(window.get(), root, 7, true)));
    ASSERT_TRUE(startScanWorker(requestFor(window.get(), root, 8, false)));
    EXPECT_EQ(waitForScanDone(window.get(), 200), nullptr);  // nothing yet: both are held
    // The event is manual-reset, so this single call lets both workers go, even one that reaches
    // its wait later.
    SetEvent(release);

    std::unique_ptr<ScanResult> first = waitForScanDone(window.get());
    std::unique_ptr<ScanResult> second = waitForScanDone(window.get());
    CloseHandle(release);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(entered);
    if (first->generation == 8) std::swap(first, second);  // the two may finish in either order
    EXPECT_EQ(first->generation, 7u);
    EXPECT_EQ(first->folder, root);
    EXPECT_EQ(first->entries.size(), 2u);
    EXPECT_EQ(second->generation, 8u);
    ASSERT_EQ(second->entries.size(), 1u);
    EXPECT_EQ(second->entries[0].path, tree.at(L"a.jpg"));
}

TEST_F(ScanWorkerTest, PostsAnEmptyResultAfterAFailure) {
    // The hook throws inside the walk. The worker has to catch it, since an exception leaving a
    // thread's function ends the process.
    scanTestHooks().folderFault = [](std::wstring_view) -> FolderFault { throw std::runtime_error("injected"); };
    ASSERT_TRUE(startScanWorker(requestFor(window.get(), tree.root(), 3, true)));
    std::unique_ptr<ScanResult> result = waitForScanDone(window.get());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->generation, 3u);
    EXPECT_EQ(result->folder, tree.root());
    EXPECT_TRUE(result->entries.empty());
}

TEST_F(ScanWorkerTest, PreparesOnTheWorkerAndKeepsTheEntriesWhenPreparingFails) {
    const DWORD caller = GetCurrentThreadId();
    auto request = requestFor(window.get(), tree.root(), 5, true);
    request->prepare = [caller](ScanResult& result) {
        EXPECT_NE(GetCurrentThreadId(), caller);
        // Stored as a std::size_t, and std::any_cast below must name exactly that type or it
        // throws.
        result.prepared = result.entries.size();
    };
    ASSERT_TRUE(startScanWorker(std::move(request)));
    std::unique_ptr<ScanResult> prepared = waitForScanDone(window.get());
    ASSERT_TRUE(prepared);
    ASSERT_TRUE(prepared->prepared.has_value());
    EXPECT_EQ(std::any_cast<std::size_t>(prepared->prepared), 2u);

    request = requestFor(window.get(), tree.root(), 6, true);
    request->prepare = [](ScanResult& result) {
        // Set before the throw, so the check below proves that a half-made preparation is cleared,
        // not merely that none was made.
        result.prepared = 1;
        throw std::runtime_error("injected");
    };
    ASSERT_TRUE(startScanWorker(std::move(request)));
    std::unique_ptr<ScanResult> failed = waitForScanDone(window.get());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->entries.size(), 2u);  // the listing still counts
    EXPECT_FALSE(failed->prepared.has_value());
}

// A newer scan started meanwhile: the worker stops, skips the preparation and still
// posts its (empty) result, so whoever waits for it is never left waiting.
TEST_F(ScanWorkerTest, StopsWhenANewerScanStartsAndStillPosts) {
    // Starts equal to the request's own generation, so the scan is current until the hook raises
    // the number to 12 during the walk.
    auto newest = std::make_shared<std::atomic<std::uint64_t>>(11);
    scanTestHooks().folderFault = [&](std::wstring_view) {
        *newest = 12;
        return FolderFault{};
    };
    bool prepared = false;
    auto request = requestFor(window.get(), tree.root(), 11, true);
    request->newestGeneration = newest;
    request->prepare = [&](ScanResult&) { prepared = true; };
    ASSERT_TRUE(startScanWorker(std::move(request)));
    std::unique_ptr<ScanResult> result = waitForScanDone(window.get());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->generation, 11u);
    EXPECT_TRUE(result->entries.empty());
    EXPECT_FALSE(prepared);
}

TEST_F(ScanWorkerTest, PostsAnEmptyResultForAMissingFolder) {
    ASSERT_TRUE(startScanWorker(requestFor(window.get(), tree.at(L"missing"), 4, false)));
    std::unique_ptr<ScanResult> result = waitForScanDone(window.get());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->generation, 4u);
    EXPECT_TRUE(result->entries.empty());
}

TEST_F(ScanWorkerTest, FreesTheResultWhenTheWindowIsGone) {
    // Copied first, because destroy() sets the window's own handle to null.
    const HWND gone = window.get();
    window.destroy();
    runScanWorker(requestFor(gone, tree.root(), 1, true));  // settles first-use allocations
    const long long before = liveBlocks;
    runScanWorker(requestFor(gone, tree.root(), 2, true));
    // An equal count means that the request, the entries and the undeliverable result were all
    // freed by the time the call returned.
    EXPECT_EQ(liveBlocks, before);
    MSG msg;
    // A null window here covers every window of this thread and its thread messages, so a result
    // left in the queue would be found.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_APP_SCAN_DONE, WM_APP_SCAN_DONE, PM_REMOVE));
}

}  // namespace
