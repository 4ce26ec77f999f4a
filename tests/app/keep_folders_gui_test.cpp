// Keep folders on the real main window with real files: the dialog driven through its
// real window, a policy applied over an exact result with copies in Archive\ and Import\,
// the hand mark refused, the groups list narrowed to the groups with a kept copy, and
// Reclaim's own check leaving a file below a keep folder.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/duplicate_panel_win.h"
#include "app/ids.h"
#include "app/keep_folders_dialog_win.h"
#include "app/reclaim_control_win.h"
#include "app/reclaim_dialog_win.h"
#include "app/refresh_view_win.h"
#include "main_window_fixture.h"

namespace {

namespace fs = std::filesystem;
using gui::sendCommand;
using gui::writeFile;
using Texts = std::vector<std::wstring>;

bool contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

Texts listBoxTexts(HWND list) {
    Texts texts;
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::wstring text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
        texts.push_back(text);
    }
    return texts;
}

void click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
void typePath(HWND dialog, const std::wstring& path) { SetWindowTextW(GetDlgItem(dialog, IDC_KEEP_PATH), path.c_str()); }

// set\Archive holds the originals, set\Import the copies of a phone: a picture (two
// copies), a song (one copy), and two equal clips with no copy in Archive. The Import
// copies are newer than the Archive files, so "Keep newest" alone would keep them. The
// clips' group is the first row, so the rows with a kept copy are not the first rows.
class KeepFoldersTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        set = tree.folder(L"set");
        archive = tree.folder(L"set\\Archive");
        import = tree.folder(L"set\\Import");
        writeFile(archive / L"pic.jpg", picture);
        writeFile(import / L"pic_i1.jpg", picture);
        writeFile(import / L"pic_i2.jpg", picture);
        writeFile(archive / L"song.mp3", song);
        writeFile(import / L"song_i.mp3", song);
        writeFile(import / L"clip_1.wav", clip);
        writeFile(import / L"clip_2.wav", clip);
        const auto at = [&](const fs::path& file, int hoursAgo) {
            fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
        };
        at(archive / L"pic.jpg", 30), at(import / L"pic_i1.jpg", 2), at(import / L"pic_i2.jpg", 3);
        at(archive / L"song.mp3", 30), at(import / L"song_i.mp3", 2);
        at(import / L"clip_1.wav", 5), at(import / L"clip_2.wav", 1);
        savedReclaim = reclaimWorkerStarter();
    }
    void TearDown() override {
        reclaimWorkerStarter() = savedReclaim;
        MainWindowTest::TearDown();
    }

    // The window on set\, scanned with its subfolders, and an exact analysis of it.
    void openSetAndAnalyse() {
        openWindowAndWaitForScan();
        SendMessageW(state->controls.recursiveCheck, BM_SETCHECK, BST_CHECKED, 0);
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_RECURSIVE, BN_CLICKED),
                     reinterpret_cast<LPARAM>(state->controls.recursiveCheck));
        ASSERT_TRUE(waitForScan());
        seam.nextPickedFolder = set.wstring();
        sendCommand(window, IDM_OPEN_FOLDER);
        ASSERT_TRUE(waitForScan());
        analyse();
    }
    void analyse() {
        const std::size_t boxes = seam.boxes.size();
        sendCommand(window, IDM_DUP_EXACT);
        ASSERT_TRUE(gui::pumpUntil([&] { return seam.boxes.size() > boxes; }));
        ASSERT_EQ(state->dup.dupResult.groups.size(), 3u);
    }

    // Keep folders... with the given steps run in the open dialog, then Close.
    void inKeepFoldersDialog(std::vector<gui::DialogScript::Step> steps) {
        steps.push_back([](HWND dialog) {
            ASSERT_NE(dialog, nullptr);
            click(dialog, IDC_KEEP_CLOSE);
        });
        gui::DialogScript script(kKeepFoldersClass, std::move(steps));
        sendCommand(window, IDM_DUP_KEEP_FOLDERS);
        EXPECT_TRUE(script.finished());
        EXPECT_FALSE(script.closedByWatchdog);
        EXPECT_EQ(gui::openWindowOfClass(kKeepFoldersClass), nullptr);
        EXPECT_TRUE(IsWindowEnabled(window));
    }
    void keepArchive() {
        inKeepFoldersDialog({[&](HWND dialog) {
            ASSERT_NE(dialog, nullptr);
            typePath(dialog, archive.wstring());
            click(dialog, IDC_KEEP_ADD);
        }});
        ASSERT_EQ(state->dup.keepFolders.folders.size(), 1u);
    }

    HWND groups() const { return state->controls.dupGroupsList; }
    void selectGroupRow(int row) {
        ListView_SetItemState(groups(), row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    void clickMain(HWND control) {
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED),
                     reinterpret_cast<LPARAM>(control));
    }
    int fileRow(const std::wstring& name) {
        const Texts names = gui::column(list(), 0);
        const auto found = std::find(names.begin(), names.end(), name);
        return found == names.end() ? -1 : static_cast<int>(found - names.begin());
    }
    // Every file of the result and the mark the file list shows for it, group by group.
    std::map<std::wstring, std::wstring> allMarks() {
        std::map<std::wstring, std::wstring> marks;
        for (int row = 0; row < gui::rowCount(groups()); ++row) {
            selectGroupRow(row);
            for (int file = 0; file < gui::rowCount(list()); ++file)
                marks[gui::cellText(list(), file, 0)] = gui::cellText(list(), file, 4);
        }
        return marks;
    }
    int groupRowOf(const std::wstring& name) {
        for (int row = 0; row < gui::rowCount(groups()); ++row) {
            selectGroupRow(row);
            if (fileRow(name) >= 0) return row;
        }
        return -1;
    }
    void onlyGroupsWithKeptCopy(bool only) {
        SendMessageW(state->controls.onlyKeptGroupsCheck, BM_SETCHECK, only ? BST_CHECKED : BST_UNCHECKED, 0);
        clickMain(state->controls.onlyKeptGroupsCheck);
    }
    Texts sortedFileNames() {
        Texts names = gui::column(list(), 0);
        std::sort(names.begin(), names.end());
        return names;
    }

    const std::string picture = std::string(6000, 'p');
    const std::string song = std::string(3000, 's');
    const std::string clip = std::string(8000, 'w');  // the largest: its group comes first
    fs::path set, archive, import;
    ReclaimWorkerStarter savedReclaim;
};

TEST_F(KeepFoldersTest, TheDialogAddsRefusesAndRemovesFolders) {
    openWindowAndWaitForScan();
    const std::wstring archivePath = archive.wstring();
    const std::wstring importPath = import.wstring();
    const std::wstring missing = (set / L"Missing").wstring();
    const std::wstring inside = tree.folder(L"set\\Archive\\2019").wstring();
    seam.nextPickedFolder = importPath;
    std::wstring title;
    bool mainEnabled = true;
    inKeepFoldersDialog({
        [&](HWND dialog) {
            ASSERT_NE(dialog, nullptr);
            title = gui::windowText(dialog);
            mainEnabled = IsWindowEnabled(window) != FALSE;
            EXPECT_TRUE(listBoxTexts(GetDlgItem(dialog, IDC_KEEP_LIST)).empty());
            typePath(dialog, L"  \"" + archivePath + L"\"  ");  // blanks and quotes as pasted
            click(dialog, IDC_KEEP_ADD);
            EXPECT_EQ(listBoxTexts(GetDlgItem(dialog, IDC_KEEP_LIST)), Texts{archivePath});
            EXPECT_EQ(gui::windowText(GetDlgItem(dialog, IDC_KEEP_PATH)), L"");
        },
        [&](HWND dialog) {
            // Refused, each with its message and nothing changed: a path that is no folder
            // (missing, or a file), a folder inside one listed, the same folder again.
            const struct {
                std::wstring path, message;
            } refusals[] = {
                {missing, missing + L" is not a folder."},
                {(import / L"pic_i1.jpg").wstring(), (import / L"pic_i1.jpg").wstring() + L" is not a folder."},
                {inside, inside + L" is inside " + archivePath + L", which is a keep folder already."},
                {archivePath + L"\\", archivePath + L" is a keep folder already."},
            };
            for (const auto& r : refusals) {
                seam.boxes.clear();
                typePath(dialog, r.path);
                click(dialog, IDC_KEEP_ADD);
                ASSERT_EQ(seam.boxes.size(), 1u) << narrow(r.path);
                EXPECT_EQ(seam.boxes[0].text, r.message);
                EXPECT_EQ(seam.boxes[0].title, L"Keep folders");
                EXPECT_EQ(seam.boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
                EXPECT_EQ(seam.boxOwners[0], dialog);
                EXPECT_EQ(listBoxTexts(GetDlgItem(dialog, IDC_KEEP_LIST)), Texts{archivePath});
            }
            seam.boxes.clear();
        },
        [&](HWND dialog) {
            // Browse...: the folder picked is added at once.
            const int picks = seam.folderPicks;
            click(dialog, IDC_KEEP_BROWSE);
            EXPECT_EQ(seam.folderPicks, picks + 1);
            EXPECT_EQ(listBoxTexts(GetDlgItem(dialog, IDC_KEEP_LIST)), (Texts{archivePath, importPath}));
            EXPECT_TRUE(seam.boxes.empty());
        },
        [&](HWND dialog) {
            // Remove takes the selected folder; without a selection it does nothing.
            SendMessageW(GetDlgItem(dialog, IDC_KEEP_LIST), LB_SETCURSEL, 0, 0);
            click(dialog, IDC_KEEP_REMOVE);
            EXPECT_EQ(listBoxTexts(GetDlgItem(dialog, IDC_KEEP_LIST)), Texts{importPath});
            SendMessageW(GetDlgItem(dialog, IDC_KEEP_LIST), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            click(dialog, IDC_KEEP_REMOVE);
            EXPECT_EQ(listBoxTexts(GetDlgItem(dialog, IDC_KEEP_LIST)), Texts{importPath});
        },
        [&](HWND dialog) {
            // Enter in the edit adds; the folder holding a listed one takes its place.
            typePath(dialog, set.wstring());
            SetFocus(GetDlgItem(dialog, IDC_KEEP_PATH));
            PostMessageW(GetDlgItem(dialog, IDC_KEEP_PATH), WM_KEYDOWN, VK_RETURN, 1);
        },
        [&](HWND dialog) {
            EXPECT_EQ(listBoxTexts(GetDlgItem(dialog, IDC_KEEP_LIST)), Texts{set.wstring()});
            EXPECT_TRUE(seam.boxes.empty());
        },
    });
    EXPECT_EQ(title, L"Keep folders");
    EXPECT_FALSE(mainEnabled);
    ASSERT_EQ(state->dup.keepFolders.folders.size(), 1u);
    EXPECT_EQ(state->dup.keepFolders.folders[0].path, set.wstring());

    // Escape closes it; the set is there again when it opens next.
    Texts shown;
    gui::DialogScript script(kKeepFoldersClass, {[&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        shown = listBoxTexts(GetDlgItem(dialog, IDC_KEEP_LIST));
        PostMessageW(GetDlgItem(dialog, IDC_KEEP_PATH), WM_KEYDOWN, VK_ESCAPE, 1);
    }});
    sendCommand(window, IDM_DUP_KEEP_FOLDERS);
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(script.closedByWatchdog);
    EXPECT_EQ(gui::openWindowOfClass(kKeepFoldersClass), nullptr);
    EXPECT_EQ(shown, Texts{set.wstring()});
}

TEST_F(KeepFoldersTest, APolicyKeepsTheArchiveCopiesAndMarksEveryImportCopy) {
    openSetAndAnalyse();
    gui::chooseComboItem(window, state->controls.keepPolicyCombo, 0);  // Keep newest
    sendCommand(window, IDM_DUP_APPLY_ALL);
    using Marks = std::map<std::wstring, std::wstring>;
    const Marks byPolicy = {{L"pic.jpg", L"DELETE"},    {L"pic_i1.jpg", L"KEEP"}, {L"pic_i2.jpg", L"DELETE"},
                            {L"song.mp3", L"DELETE"},   {L"song_i.mp3", L"KEEP"}, {L"clip_1.wav", L"DELETE"},
                            {L"clip_2.wav", L"KEEP"}};
    EXPECT_EQ(allMarks(), byPolicy);

    // Archive becomes a keep folder while a group is selected: the marks follow at once.
    selectGroupRow(groupRowOf(L"pic.jpg"));
    keepArchive();
    EXPECT_EQ(gui::cellText(list(), fileRow(L"pic.jpg"), 4), L"KEEP");
    EXPECT_EQ(gui::cellText(list(), fileRow(L"pic_i1.jpg"), 4), L"DELETE");
    const Marks kept = {{L"pic.jpg", L"KEEP"},      {L"pic_i1.jpg", L"DELETE"}, {L"pic_i2.jpg", L"DELETE"},
                        {L"song.mp3", L"KEEP"},     {L"song_i.mp3", L"DELETE"}, {L"clip_1.wav", L"DELETE"},
                        {L"clip_2.wav", L"KEEP"}};
    EXPECT_EQ(allMarks(), kept);

    // A hand DELETE of a file in the keep folder is refused with its message.
    selectGroupRow(groupRowOf(L"pic.jpg"));
    gui::chooseComboItem(window, state->controls.keepPolicyCombo, 5);  // Manual (multi-select)
    ListView_SetItemState(list(), -1, 0, LVIS_SELECTED);
    ListView_SetItemState(list(), fileRow(L"pic.jpg"), LVIS_SELECTED, LVIS_SELECTED);
    seam.boxes.clear();
    clickMain(state->controls.markDeleteButton);
    ASSERT_EQ(seam.boxes.size(), 1u);
    EXPECT_EQ(seam.boxes[0].text, L"Files in a keep folder are never marked DELETE.");
    EXPECT_EQ(seam.boxes[0].title, L"Manual marks");
    EXPECT_EQ(seam.boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(gui::cellText(list(), fileRow(L"pic.jpg"), 4), L"KEEP");

    // Only the groups with a kept copy: with no row selected the file list shows their files.
    sendCommand(window, IDM_DUP_LAST);
    ASSERT_EQ(gui::rowCount(groups()), 3);
    onlyGroupsWithKeptCopy(true);
    EXPECT_EQ(gui::rowCount(groups()), 2);
    EXPECT_EQ(sortedFileNames(), (Texts{L"pic.jpg", L"pic_i1.jpg", L"pic_i2.jpg", L"song.mp3", L"song_i.mp3"}));
    EXPECT_TRUE(contains(status(), L"Duplicates: ON")) << statusForMessage();
    EXPECT_TRUE(contains(status(), L" | Files: 5/7 | ")) << statusForMessage();
    EXPECT_TRUE(gui::shown(state->controls.onlyKeptGroupsCheck));
    selectGroupRow(groupRowOf(L"song.mp3"));
    EXPECT_EQ(sortedFileNames(), (Texts{L"song.mp3", L"song_i.mp3"}));

    // The keep folders and the filter outlive a new scan, a new root and a new analysis;
    // the refilled list is filtered again.
    sendCommand(window, IDM_REFRESH);
    ASSERT_TRUE(waitForScan());
    seam.nextPickedFolder = set.wstring();  // a new root, the same folder
    sendCommand(window, IDM_OPEN_FOLDER);
    ASSERT_TRUE(waitForScan());
    analyse();
    EXPECT_EQ(state->dup.keepFolders.folders.size(), 1u);
    EXPECT_EQ(gui::rowCount(groups()), 2);
    EXPECT_EQ(sortedFileNames(), (Texts{L"pic.jpg", L"pic_i1.jpg", L"pic_i2.jpg", L"song.mp3", L"song_i.mp3"}));

    // Without keep folders no group has a kept copy: the list is empty but the check box
    // stays, and clearing it brings every group back.
    inKeepFoldersDialog({[&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        SendMessageW(GetDlgItem(dialog, IDC_KEEP_LIST), LB_SETCURSEL, 0, 0);
        click(dialog, IDC_KEEP_REMOVE);
        EXPECT_EQ(gui::rowCount(groups()), 0);  // the panel followed while the dialog was open
    }});
    EXPECT_TRUE(state->dup.keepFolders.folders.empty());
    EXPECT_TRUE(gui::shown(state->controls.onlyKeptGroupsCheck));
    onlyGroupsWithKeptCopy(false);
    EXPECT_EQ(gui::rowCount(groups()), 3);
    EXPECT_EQ(gui::rowCount(list()), 7);
}

TEST_F(KeepFoldersTest, ReclaimLeavesAFileBelowAKeepFolderWhateverThePlanSays) {
    openSetAndAnalyse();
    keepArchive();
    gui::chooseComboItem(window, state->controls.keepPolicyCombo, 0);  // Keep newest
    sendCommand(window, IDM_DUP_APPLY_ALL);
    // Only the groups with a kept copy are listed, the picture's selected.
    onlyGroupsWithKeptCopy(true);
    selectGroupRow(groupRowOf(L"pic.jpg"));
    // A picture copy and a clip change after the analysis: they stay, and so do their
    // groups, the clips' before the picture's in the result.
    for (const auto& [file, bytes] : {std::pair{import / L"pic_i2.jpg", std::size_t{6000}},
                                      std::pair{import / L"clip_1.wav", std::size_t{8000}}}) {
        writeFile(file, std::string(bytes, 'c'));
        fs::last_write_time(file, fs::file_time_type::clock::now());
    }

    // The job gets one item more, made by hand: the Archive picture marked to go, with an
    // Import copy as its kept file. The worker's own check must leave it.
    std::size_t planned = 0;
    reclaimWorkerStarter() = [&](std::unique_ptr<ReclaimJob> job) {
        planned = job->items.size();
        for (const ReclaimItem& item : job->items) EXPECT_FALSE(contains(item.file.path, L"\\Archive\\"));
        const auto keptInArchive = std::find_if(job->items.begin(), job->items.end(), [](const ReclaimItem& item) {
            return contains(item.kept.path, L"\\Archive\\");
        });
        EXPECT_NE(keptInArchive, job->items.end());
        if (keptInArchive == job->items.end()) return false;
        ReclaimItem extra = *keptInArchive;
        std::swap(extra.file, extra.kept);
        job->items.insert(job->items.begin(), extra);
        return savedReclaim(std::move(job));
    };
    const std::size_t boxes = seam.boxes.size();
    gui::DialogScript script(kReclaimClass, {[&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        SendMessageW(GetDlgItem(dialog, IDC_RECLAIM_METHOD), CB_SETCURSEL, 2, 0);  // Delete permanently
        SendMessageW(GetDlgItem(dialog, IDC_RECLAIM_OK), BM_CLICK, 0, 0);
    }});
    sendCommand(window, IDM_DUP_RECLAIM);
    EXPECT_TRUE(script.finished());
    ASSERT_TRUE(gui::pumpUntil([&] { return seam.boxes.size() > boxes && !state->dup.reclaim.running; }, 30000));
    const std::wstring report = seam.boxes.back().text;

    EXPECT_EQ(planned, 4u);  // pic_i1, pic_i2, song_i and clip_1
    EXPECT_TRUE(fs::exists(archive / L"pic.jpg"));
    EXPECT_TRUE(fs::exists(archive / L"song.mp3"));
    for (const wchar_t* name : {L"pic_i2.jpg", L"clip_1.wav", L"clip_2.wav"})
        EXPECT_TRUE(fs::exists(import / name)) << narrow(name);
    for (const wchar_t* name : {L"pic_i1.jpg", L"song_i.mp3"}) EXPECT_FALSE(fs::exists(import / name)) << narrow(name);
    EXPECT_TRUE(contains(report, L"Deleted 2 files")) << narrow(report);
    EXPECT_TRUE(contains(report, L"\\pic.jpg \u2014 in a keep folder")) << narrow(report);

    // The clips' group and the picture's are left; only the picture's is listed, and it
    // is still the selected one.
    ASSERT_EQ(state->dup.dupResult.groups.size(), 2u);
    EXPECT_EQ(gui::rowCount(groups()), 1);
    EXPECT_EQ(state->dup.dupSelectedRow, 0);
    EXPECT_EQ(ListView_GetNextItem(groups(), -1, LVNI_SELECTED), 0);
    EXPECT_EQ(sortedFileNames(), (Texts{L"pic.jpg", L"pic_i2.jpg"}));
}

// Over many entries the flags of the files below the keep folders are worked out on a
// worker: the groups list is narrowed when they arrive, flags asked for before the keep
// folders changed are dropped, and a worker that cannot start leaves the work to the window.
TEST_F(KeepFoldersTest, TheKeptCopyFilterWaitsForItsWorkerOverManyFiles) {
    openSetAndAnalyse();
    keepArchive();
    const KeptEntriesWorkerStarter savedStarter = keptEntriesWorkerStarter();
    const std::size_t savedThreshold = viewWorkerThreshold();
    viewWorkerThreshold() = 0;
    std::vector<std::unique_ptr<KeptEntriesJob>> jobs;
    keptEntriesWorkerStarter() = [&](std::unique_ptr<KeptEntriesJob> job) {
        jobs.push_back(std::move(job));
        return true;
    };
    auto runJob = [&](std::size_t i) {
        runKeptEntriesWorker(std::move(jobs.at(i)));
        gui::pumpFor(50);
    };

    onlyGroupsWithKeptCopy(true);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(gui::rowCount(groups()), 3) << "the rows wait for the worker";
    runJob(0);
    EXPECT_EQ(gui::rowCount(groups()), 2);
    ASSERT_TRUE(gui::pumpUntil([&] { return !state->viewBuild.pending; }));
    EXPECT_EQ(sortedFileNames(), (Texts{L"pic.jpg", L"pic_i1.jpg", L"pic_i2.jpg", L"song.mp3", L"song_i.mp3"}));

    // Import becomes a keep folder too, and Archive goes, while the first flags are on their way.
    ASSERT_FALSE(addKeepFolder(state->dup.keepFolders, import.wstring()).refused);
    followKeepFolders(window, *state);
    ASSERT_TRUE(removeKeepFolder(state->dup.keepFolders, 0));
    followKeepFolders(window, *state);
    ASSERT_EQ(jobs.size(), 3u);
    runJob(1);
    EXPECT_EQ(gui::rowCount(groups()), 2) << "flags for keep folders no longer listed";
    runJob(2);
    EXPECT_EQ(gui::rowCount(groups()), 3) << "every group has a copy in Import";

    // No worker: the window works them out itself.
    keptEntriesWorkerStarter() = [](std::unique_ptr<KeptEntriesJob>) { return false; };
    state->dup.keepFolders = KeepFolders{};
    ASSERT_FALSE(addKeepFolder(state->dup.keepFolders, archive.wstring()).refused);
    followKeepFolders(window, *state);
    EXPECT_EQ(gui::rowCount(groups()), 2);

    keptEntriesWorkerStarter() = savedStarter;
    viewWorkerThreshold() = savedThreshold;
}

}  // namespace
