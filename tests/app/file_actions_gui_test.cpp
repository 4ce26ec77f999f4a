// Open, show in folder, copy path and delete on real files, through the main window.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/file_actions.h"
#include "app/ids.h"
#include "common/app_messages.h"
#include "common/post_result_win.h"
#include "duplicates/duplicate_worker_win.h"
#include "main_window_fixture.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::wstring>;
using gui::sendCommand;

int rowNamed(HWND list, const std::wstring& name) {
    const Texts names = gui::column(list, 0);
    for (std::size_t row = 0; row < names.size(); ++row)
        if (names[row] == name) return static_cast<int>(row);
    return -1;
}

// The system's text for an error code, as FormatMessage gives it, without the line break.
std::wstring systemText(DWORD error) {
    wchar_t buffer[512] = {};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, buffer, 512,
                   nullptr);
    std::wstring text = buffer;
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    return text;
}

// Every view row names an entry that is still there and shows it.
void expectRowsInStep(const AppState& state) {
    for (std::size_t row = 0; row < state.viewIndex.size(); ++row) {
        ASSERT_LT(state.viewIndex[row], state.catalog.entries.size());
        EXPECT_EQ(gui::cellText(state.controls.fileList, static_cast<int>(row), 0),
                  state.catalog.entries[state.viewIndex[row]].name());
    }
}

TEST_F(MainWindowTest, EveryActionUsesTheLowestSelectedRow) {
    openWindowAndWaitForScan();
    gui::selectRows(list(), {2, 0, 1});
    const std::wstring alpha = (tree.root() / L"alpha.jpg").wstring();
    sendCommand(window, IDM_OPEN);
    sendCommand(window, IDM_SHOW_IN_FOLDER);
    ASSERT_EQ(seam.launches.size(), 2u);
    EXPECT_EQ(seam.launches[0].file, alpha);
    EXPECT_EQ(seam.launches[1].params, L"/select,\"" + alpha + L"\"");
    sendCommand(window, IDM_DELETE);
    ASSERT_EQ(seam.boxes.size(), 1u);
    EXPECT_EQ(seam.boxes[0].text, L"Delete file?\nalpha.jpg");
    EXPECT_EQ(seam.boxes[0].title, L"Confirm delete");
    EXPECT_EQ(seam.boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
    EXPECT_EQ(seam.boxOwners[0], window);
}

TEST_F(MainWindowTest, WithNothingSelectedNoActionDoesOrShowsAnything) {
    openWindowAndWaitForScan();
    gui::selectRows(list(), {});
    for (int command : {IDM_OPEN, IDM_SHOW_IN_FOLDER, IDM_COPY_PATH, IDM_DELETE}) sendCommand(window, command);
    EXPECT_TRUE(seam.boxes.empty());
    EXPECT_TRUE(seam.launches.empty());
    EXPECT_EQ(gui::rowCount(list()), 3);
}

TEST_F(MainWindowTest, FailedLaunchesSayWhichActionFailed) {
    openWindowAndWaitForScan();
    seam.launchSucceeds = false;
    gui::selectRows(list(), {1});
    sendCommand(window, IDM_OPEN);
    sendCommand(window, IDM_SHOW_IN_FOLDER);
    ASSERT_EQ(seam.boxes.size(), 2u);
    EXPECT_EQ(seam.boxes[0].text, L"Could not open selected file.");
    EXPECT_EQ(seam.boxes[0].title, L"Open error");
    EXPECT_EQ(seam.boxOwners[0], nullptr);
    EXPECT_EQ(seam.boxes[1].text, L"Could not show file in folder.");
    EXPECT_EQ(seam.boxes[1].title, L"Open error");
    EXPECT_EQ(seam.boxOwners[1], window);
    for (const gui::RecordedBox& box : seam.boxes)
        EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
}

TEST_F(MainWindowTest, CopyPathPutsExactlyThePathOnTheClipboard) {
    tree.file(L"with space, and \u00E9\u4E2D.png", 5);
    openWindowAndWaitForScan();
    const std::wstring path = (tree.root() / L"with space, and \u00E9\u4E2D.png").wstring();
    gui::selectRows(list(), {rowNamed(list(), L"with space, and \u00E9\u4E2D.png")});
    sendCommand(window, IDM_COPY_PATH);

    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(data, nullptr);
    const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
    const std::size_t units = GlobalSize(data) / sizeof(wchar_t);
    ASSERT_GE(units, path.size() + 1);
    EXPECT_EQ(std::wstring(text, path.size()), path);
    EXPECT_EQ(text[path.size()], L'\0');  // the path and its terminator, nothing before it
    GlobalUnlock(data);
    CloseClipboard();
    EXPECT_TRUE(seam.boxes.empty());
}

TEST_F(MainWindowTest, DeleteConfirmedRemovesTheFileAndItsRowAndNoKeepsBoth) {
    openWindowAndWaitForScan();
    const fs::path beta = tree.root() / L"beta.mp3";
    gui::selectRows(list(), {1});
    seam.yesNoAnswer = IDNO;
    sendCommand(window, IDM_DELETE);
    EXPECT_TRUE(fs::exists(beta));
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"alpha.jpg", L"beta.mp3", L"gamma.MP4"}));

    seam.yesNoAnswer = IDYES;
    sendCommand(window, IDM_DELETE);
    EXPECT_FALSE(fs::exists(beta));
    EXPECT_EQ(seam.boxes.size(), 2u);  // the two questions, no error
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"alpha.jpg", L"gamma.MP4"}));
    EXPECT_EQ(state->catalog.entries.size(), 2u);
    EXPECT_NE(status().find(L" | Files: 2/2 | "), std::wstring::npos);
    expectRowsInStep(*state);
    EXPECT_TRUE(fs::exists(tree.root() / L"alpha.jpg"));
    EXPECT_TRUE(fs::exists(tree.root() / L"gamma.MP4"));
}

TEST_F(MainWindowTest, DeletingThePreviewedImageReleasesThePreviewFirst) {
    // A 1 x 1 bitmap the preview can decode (and would hold open).
    const unsigned char bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                                 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 255, 0};
    const fs::path image = tree.file(L"dot.bmp", 0);
    {
        FILE* out = _wfopen(image.c_str(), L"wb");
        ASSERT_NE(out, nullptr);
        fwrite(bmp, 1, sizeof(bmp), out);
        fclose(out);
    }
    openWindowAndWaitForScan();
    const int row = rowNamed(list(), L"dot.bmp");
    ASSERT_GE(row, 0);
    gui::selectRows(list(), {row});  // the selection change previews it
    NMHDR click{list(), IDC_LIST, static_cast<UINT>(NM_CLICK)};
    SendMessageW(window, WM_NOTIFY, IDC_LIST, reinterpret_cast<LPARAM>(&click));
    ASSERT_TRUE(gui::pumpUntil([&] { return static_cast<bool>(state->preview.previewImage); }));  // shown
    seam.yesNoAnswer = IDYES;
    sendCommand(window, IDM_DELETE);
    EXPECT_FALSE(fs::exists(image));
    EXPECT_EQ(seam.boxes.size(), 1u);
    EXPECT_EQ(rowNamed(list(), L"dot.bmp"), -1);
    EXPECT_FALSE(state->preview.previewImage);
}

TEST_F(MainWindowTest, AFileThatCannotBeDeletedStaysWithTheSystemsReason) {
    openWindowAndWaitForScan();
    const fs::path beta = tree.root() / L"beta.mp3";
    const fs::path gamma = tree.root() / L"gamma.MP4";
    const fs::path alpha = tree.root() / L"alpha.jpg";
    seam.yesNoAnswer = IDYES;

    struct Case {
        const char* name;
        fs::path file;
        std::function<void()> prepare;
        std::function<void()> undo;
        std::wstring text;
    };
    HANDLE held = INVALID_HANDLE_VALUE;
    const Case cases[] = {
        // Held open by another program that shares reading but not deleting.
        {"held open", beta,
         [&] {
             held = CreateFileW(beta.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
             ASSERT_NE(held, INVALID_HANDLE_VALUE);
         },
         [&] { CloseHandle(held); }, deleteFailureText(systemText(ERROR_SHARING_VIOLATION))},
        {"read-only", gamma, [&] { SetFileAttributesW(gamma.c_str(), FILE_ATTRIBUTE_READONLY); },
         [&] { SetFileAttributesW(gamma.c_str(), FILE_ATTRIBUTE_NORMAL); },
         deleteFailureText(systemText(ERROR_ACCESS_DENIED))},
        // Removed outside the program since the scan: nobody removed it here, no reason.
        {"vanished", alpha, [&] { fs::remove(alpha); }, [] {}, L"Could not delete selected file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seam.boxes.clear();
        c.prepare();
        const ViewIndex viewBefore = state->viewIndex;
        const std::uint64_t rebuildsBefore = state->list.renderGeneration;
        gui::selectRows(list(), {rowNamed(list(), c.file.filename().wstring())});
        sendCommand(window, IDM_DELETE);
        c.undo();
        ASSERT_EQ(seam.boxes.size(), 2u);
        EXPECT_EQ(seam.boxes[1].text, c.text);
        EXPECT_EQ(seam.boxes[1].title, L"Delete error");
        EXPECT_EQ(seam.boxes[1].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
        EXPECT_EQ(seam.boxOwners[1], window);
        EXPECT_EQ(state->catalog.entries.size(), 3u);
        EXPECT_EQ(state->viewIndex, viewBefore);
        EXPECT_EQ(state->list.renderGeneration, rebuildsBefore);
        EXPECT_EQ(gui::rowCount(list()), 3);
    }
    EXPECT_NE(systemText(ERROR_SHARING_VIOLATION), L"");
    EXPECT_TRUE(fs::exists(beta));
    EXPECT_TRUE(fs::exists(gamma));
}

// After a delete every later view names the right files: sorting and searching go by
// the entries as they are now, not by keys of the list before.
TEST_F(MainWindowTest, AfterADeleteSortingAndSearchingShowTheRightNames) {
    openWindowAndWaitForScan();
    SendMessageW(state->controls.recursiveCheck, BM_CLICK, 0, 0);
    ASSERT_TRUE(waitForScan());
    ASSERT_EQ(gui::column(list(), 0),
              (Texts{L"a1.png", L"a2.wav", L"alpha.jpg", L"b1.jpg", L"b2.jpg", L"b3.avi", L"beta.mp3", L"gamma.MP4"}));
    seam.yesNoAnswer = IDYES;
    gui::selectRows(list(), {2});  // alpha.jpg
    sendCommand(window, IDM_DELETE);
    EXPECT_EQ(gui::column(list(), 0),
              (Texts{L"a1.png", L"a2.wav", L"b1.jpg", L"b2.jpg", L"b3.avi", L"beta.mp3", L"gamma.MP4"}));
    expectRowsInStep(*state);

    gui::clickColumn(window, list(), 3);  // size: 10, 20, 30, 100, 200, 2048, 5000
    EXPECT_EQ(gui::column(list(), 0),
              (Texts{L"b1.jpg", L"b2.jpg", L"b3.avi", L"a1.png", L"a2.wav", L"beta.mp3", L"gamma.MP4"}));
    gui::clickColumn(window, list(), 1);  // type: Audio, Image, Video
    EXPECT_EQ(gui::column(list(), 0),
              (Texts{L"a2.wav", L"beta.mp3", L"a1.png", L"b1.jpg", L"b2.jpg", L"b3.avi", L"gamma.MP4"}));
    gui::clickColumn(window, list(), 2);  // extension
    EXPECT_EQ(gui::column(list(), 0),
              (Texts{L"b3.avi", L"b1.jpg", L"b2.jpg", L"beta.mp3", L"gamma.MP4", L"a1.png", L"a2.wav"}));
    gui::typeSearch(state->controls.searchEdit, L"b");
    ASSERT_TRUE(gui::pumpUntil([&] { return gui::rowCount(list()) == 4; }));
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"b3.avi", L"b1.jpg", L"b2.jpg", L"beta.mp3"}));
    expectRowsInStep(*state);

    // The last row goes too: the list is one row shorter.
    gui::selectRows(list(), {3});
    sendCommand(window, IDM_DELETE);
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"b3.avi", L"b1.jpg", L"b2.jpg"}));
    EXPECT_FALSE(fs::exists(tree.root() / L"beta.mp3"));
    expectRowsInStep(*state);
}

// The deleted copy leaves its group of two, which leaves the result; an analysis result
// still on its way names positions of the list before the delete and is dropped.
TEST_F(MainWindowTest, DeleteEndsAGroupOfTwoAndDropsAnAnalysisResultStillOnItsWay) {
    tree.file(L"alpha copy.jpg", 300);  // same content as alpha.jpg
    openWindowAndWaitForScan();
    sendCommand(window, IDM_DUP_EXACT);
    ASSERT_TRUE(gui::pumpUntil([&] { return !state->dup.dupRunning; }));
    ASSERT_EQ(state->dup.dupResult.groups.size(), 1u);
    ASSERT_TRUE(state->dup.dupFilterActive);
    ASSERT_EQ(gui::column(list(), 0), (Texts{L"alpha copy.jpg", L"alpha.jpg"}));
    state->dup.groupMarks[0].policyApplied = true;

    // A second analysis finishes, but its result is still queued when the file goes:
    // its groups name positions of the list before the delete.
    sendCommand(window, IDM_DUP_QUICK);
    auto late = std::make_unique<DuplicateDone>();
    late->generation = state->dup.dupGeneration;
    late->mode = DuplicateMode::SizeOnly;
    late->result.groups = {{{1, 2}, 300}};
    late->result.totalFiles = 2;
    ASSERT_TRUE(postResult(window, WM_APP_DUPLICATES_DONE, std::move(late)));

    seam.boxes.clear();
    seam.yesNoAnswer = IDYES;
    gui::selectRows(list(), {0});
    const std::uint64_t thumbsBefore = state->thumbs.thumbGeneration;
    sendCommand(window, IDM_DELETE);  // "alpha copy.jpg"
    EXPECT_GT(state->thumbs.thumbGeneration, thumbsBefore);  // a thumbnail on its way is dropped too
    EXPECT_FALSE(fs::exists(tree.root() / L"alpha copy.jpg"));
    gui::pumpFor(300);  // the queued result and the running analysis's arrive now

    const DuplicateState& dup = state->dup;
    EXPECT_TRUE(dup.dupResult.groups.empty());
    EXPECT_FALSE(dup.dupFilterActive);
    EXPECT_TRUE(dup.dupFilterEntries.empty());
    EXPECT_TRUE(dup.groupMarks.empty());
    EXPECT_TRUE(dup.keepEntries.empty());
    EXPECT_TRUE(dup.deleteEntries.empty());
    EXPECT_FALSE(dup.dupRunning);
    EXPECT_FALSE(gui::shown(state->controls.dupGroupsList));
    EXPECT_FALSE(gui::shown(state->controls.keepPolicyCombo));
    EXPECT_EQ(seam.boxes.size(), 1u);  // the question only: no analysis was shown
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"alpha.jpg", L"beta.mp3", L"gamma.MP4"}));
    EXPECT_EQ(gui::column(list(), 4), (Texts{L"", L"", L""}));
}

// A file whose full path is longer than 260 characters, made through the \\?\ form.
std::wstring makeDeepFile(const fs::path& root, std::vector<std::wstring>& folders) {
    std::wstring path = root.wstring();
    for (wchar_t letter : {L'p', L'q', L'r', L's'}) {
        path += L"\\" + std::wstring(70, letter);
        folders.push_back(path);
        EXPECT_TRUE(CreateDirectoryW((L"\\\\?\\" + path).c_str(), nullptr)) << GetLastError();
    }
    path += L"\\deep photo.jpg";
    HANDLE file = CreateFileW((L"\\\\?\\" + path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "jpg", 3, &written, nullptr);
    CloseHandle(file);
    return path;
}

TEST_F(MainWindowTest, OpenShowAndDeleteWorkOnPathsLongerThan260Characters) {
    std::vector<std::wstring> folders;
    const std::wstring deep = makeDeepFile(tree.root(), folders);
    ASSERT_GT(deep.size(), 300u);
    openWindowAndWaitForScan();
    SendMessageW(state->controls.recursiveCheck, BM_CLICK, 0, 0);
    ASSERT_TRUE(waitForScan());
    const int row = rowNamed(list(), L"deep photo.jpg");
    ASSERT_GE(row, 0);
    ASSERT_EQ(state->catalog.entries[state->viewIndex[row]].path, deep);

    gui::selectRows(list(), {row});
    sendCommand(window, IDM_OPEN);
    sendCommand(window, IDM_SHOW_IN_FOLDER);
    ASSERT_EQ(seam.launches.size(), 2u);
    // The shell is given a form of the path it can take that names the same file.
    const std::wstring opened = seam.launches[0].file;
    EXPECT_LT(opened.size(), 260u);
    EXPECT_TRUE(gui::sameFile(opened, L"\\\\?\\" + deep)) << opened;
    EXPECT_EQ(seam.launches[1].params, L"/select,\"" + opened + L"\"");

    seam.yesNoAnswer = IDYES;
    sendCommand(window, IDM_DELETE);
    EXPECT_EQ(seam.boxes.size(), 1u);  // the question, no error
    EXPECT_FALSE(gui::existsLong(deep));
    EXPECT_EQ(rowNamed(list(), L"deep photo.jpg"), -1);
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) RemoveDirectoryW((L"\\\\?\\" + *it).c_str());
}

// The question runs a message loop of its own, in which the window can be closed (the
// taskbar's Close): the answer then deletes nothing and touches nothing of the freed state.
TEST_F(MainWindowTest, AWindowClosedWhileTheDeleteQuestionIsOpenDeletesNothing) {
    openWindowAndWaitForScan();
    gui::selectRows(list(), {0});
    seam.yesNoAnswer = IDYES;
    seam.whileBoxShown = [&] { DestroyWindow(window); };
    sendCommand(window, IDM_DELETE);
    seam.whileBoxShown = nullptr;
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(fs::exists(tree.root() / L"alpha.jpg"));
    EXPECT_EQ(seam.boxes.size(), 1u);
}

}  // namespace
