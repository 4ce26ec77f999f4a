/*
 * Runs the duplicate worker against a real window and takes its results back from the message
 * queue of the test's thread. A job carries the window, a generation, the mode and shared entries,
 * and the worker answers with a posted message whose lParam hands over a DuplicateDone. The
 * generation travels with the result, so acceptDuplicateResult can tell a superseded analysis from
 * the current one.
 */
#include <gtest/gtest.h>

#include "common/app_messages.h"
#include "common/post_result_win.h"
#include "duplicates/duplicate_acceptance.h"
#include "duplicates/duplicate_worker_win.h"

namespace {

// A message-only window to receive the worker's result.
struct MessageWindow {
    // STATIC is a system window class, so nothing has to be registered first. The handle is null
    // if creation fails, which the tests check before using it.
    HWND hwnd = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ~MessageWindow() {
        if (hwnd) DestroyWindow(hwnd);
    }
};

// Must run on the thread that created the window, since PeekMessageW sees only that thread's
// messages. It polls every 5 ms and returns null after 20 seconds, so a lost result fails the test
// instead of hanging it.
std::unique_ptr<DuplicateDone> waitForResult(HWND window) {
    MSG msg;
    const ULONGLONG deadline = GetTickCount64() + 20000;
    while (GetTickCount64() < deadline) {
        // The message is removed as it is read, so the payload behind lParam is taken over just
        // once.
        if (PeekMessageW(&msg, window, WM_APP_DUPLICATES_DONE, WM_APP_DUPLICATES_DONE, PM_REMOVE))
            return takePostedResult<DuplicateDone>(msg.lParam);
        Sleep(5);
    }
    return nullptr;
}

// The entries share one path that need not exist, because SizeOnly compares sizes and opens no
// file.
std::unique_ptr<DuplicateJob> jobFor(HWND window, std::uint64_t generation, std::vector<std::uint64_t> sizes) {
    auto job = std::make_unique<DuplicateJob>();
    job->window = window;
    job->generation = generation;
    job->mode = DuplicateMode::SizeOnly;
    std::vector<MediaEntry> entries;
    for (std::uint64_t s : sizes) {
        MediaEntry e;
        e.path = L"C:\\x.jpg";
        e.size = s;
        entries.push_back(e);
    }
    job->entries = std::make_shared<const std::vector<MediaEntry>>(std::move(entries));
    return job;
}

TEST(DuplicateWorker, PostsResultsAndOnlyTheNewestIsAccepted) {
    MessageWindow window;
    ASSERT_TRUE(window.hwnd);
    DuplicateState state;
    state.dupGeneration = 1;
    state.dupRunning = true;
    ASSERT_TRUE(startDuplicateWorker(jobFor(window.hwnd, 1, {4, 4, 6})));
    // A second analysis starts before the first result is handled.
    state.dupGeneration = 2;
    ASSERT_TRUE(startDuplicateWorker(jobFor(window.hwnd, 2, {8, 8, 8})));
    int accepted = 0;
    // The two workers may post in either order, so both results are taken. Generation 1 is refused
    // whether it comes first or last, since the state already stands at 2.
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<DuplicateDone> done = waitForResult(window.hwnd);
        ASSERT_TRUE(done);
        if (acceptDuplicateResult(state, done->generation, done->mode, std::move(done->result))) ++accepted;
    }
    EXPECT_EQ(accepted, 1);
    EXPECT_FALSE(state.dupRunning);
    ASSERT_EQ(state.dupResult.groups.size(), 1u);
    // Three members prove that the second job won; sizes 4, 4, 6 of the first would have given {0,
    // 1}.
    EXPECT_EQ(state.dupResult.groups[0].members, (std::vector<std::uint64_t>{0, 1, 2}));
}

// Asked for them, the worker brings the kept-copy flags of the entries it analysed,
// stamped with the version and keep folders it was given; otherwise none.
TEST(DuplicateWorker, BringsTheKeptCopyFlagsWhenAskedForThem) {
    MessageWindow window;
    ASSERT_TRUE(window.hwnd);
    KeepFolders keep;
    ASSERT_FALSE(addKeepFolder(keep, L"C:\\Keep").refused);
    for (const bool asked : {true, false}) {
        std::unique_ptr<DuplicateJob> job = jobFor(window.hwnd, 1, {4, 4, 6});
        // The job's entries are const, so a changed copy replaces them.
        auto entries = std::make_shared<std::vector<MediaEntry>>(*job->entries);
        (*entries)[1].path = L"C:\\Keep\\y.jpg";
        job->entries = entries;
        if (asked) {
            job->keptCopiesFor = keep;
            job->entriesVersion = 7;
        }
        runDuplicateWorker(std::move(job));
        const std::unique_ptr<DuplicateDone> done = waitForResult(window.hwnd);
        ASSERT_TRUE(done);
        EXPECT_EQ(keptEntriesFit(done->kept, keep, 7), asked);
        EXPECT_EQ(isKeptEntry(done->kept, 1), asked);
        EXPECT_FALSE(isKeptEntry(done->kept, 0));
    }
}

TEST(DuplicateWorker, ResultForAVanishedWindowIsFreed) {
    // The post fails; the worker frees the payload itself (checked by leak tools, and it must not crash).
    MessageWindow window;
    HWND gone = window.hwnd;
    DestroyWindow(window.hwnd);
    // Clearing the handle keeps the destructor from destroying the window a second time.
    window.hwnd = nullptr;
    runDuplicateWorker(jobFor(gone, 1, {1, 1}));
    runDuplicateWorker(nullptr);
    SUCCEED();
}

}  // namespace
