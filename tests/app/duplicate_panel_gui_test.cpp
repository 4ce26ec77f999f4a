// The duplicate results panel on the real main window: analyses started from the
// menu commands on real files with known copies, the groups list, the file list
// narrowed to duplicates and to one group, the keep-policy controls and the export.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/duplicate_control_win.h"
#include "app/ids.h"
#include "app/layout.h"
#include "common/app_messages.h"
#include "main_window_fixture.h"
#include "support/csv_reader.h"

namespace {

using Texts = std::vector<std::wstring>;
using gui::sendCommand;
namespace fs = std::filesystem;

constexpr std::size_t kTenMb = 10 * 1048576;

bool contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }
bool endsWith(const std::wstring& text, const std::wstring& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::wstring fromUtf8(const std::string& bytes) {
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                                           nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                        length);
    return wide;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A 24-bit bitmap of width x height (black), padded to bytes: files of one padding form
// a group of the size-only analysis whatever their pictures.
void writeBitmap(const fs::path& path, std::uint32_t width, std::uint32_t height, std::size_t bytes) {
    std::string b(std::max<std::size_t>(bytes, 54 + (width * 3 + 3) / 4 * 4 * height), '\0');
    auto le = [&](std::size_t at, std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) b[at + i] = static_cast<char>(value >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    le(2, static_cast<std::uint32_t>(b.size()), 4);
    le(10, 54, 4);  // the pixels' offset
    le(14, 40, 4);  // the info header's size
    le(18, width, 4);
    le(22, height, 4);
    le(26, 1, 2);   // planes
    le(28, 24, 2);  // bits per pixel
    std::ofstream(path, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
}

std::set<std::wstring> folderListing(const fs::path& folder) {
    std::set<std::wstring> names;
    for (const fs::directory_entry& item : fs::directory_iterator(folder)) names.insert(item.path().filename());
    return names;
}

// The root of the window tests plus copies: three files of 10 MB and two of 1000 B.
class DuplicatePanelTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        for (const wchar_t* name : {L"big1.jpg", L"big2.jpg", L"big3.jpg"}) tree.file(name, kTenMb);
        for (const wchar_t* name : {L"small1.png", L"small2.png"}) tree.file(name, 1000);
    }
    void TearDown() override {
        duplicateWorkerStarter() = savedStarter;
        MainWindowTest::TearDown();
    }

    HWND groups() const { return state->controls.dupGroupsList; }
    const MainControls& controls() const { return state->controls; }

    // Runs an analysis through its menu command and waits for its finished message.
    void analyse(int command) {
        const std::size_t boxes = seam.boxes.size();
        sendCommand(window, command);
        ASSERT_TRUE(gui::pumpUntil([&] { return seam.boxes.size() > boxes; }));
        ASSERT_FALSE(state->dup.dupRunning);
    }

    // Workers are not started: the test holds each job and runs it when it likes.
    void holdWorkers() {
        duplicateWorkerStarter() = [this](std::unique_ptr<DuplicateJob> job) {
            heldJobs.push_back(std::move(job));
            return true;
        };
    }
    // Runs a held job to its end (it posts its result) and handles what arrives.
    void deliver(std::size_t job) {
        runDuplicateWorker(std::move(heldJobs.at(job)));
        gui::pumpFor(100);
    }

    // The groups list row selected as a click selects it: the control notifies the
    // old row's deselection and the new row's selection.
    void selectGroupRow(int row) {
        ListView_SetItemState(groups(), row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }

    int fileRow(const std::wstring& name) {
        const Texts names = gui::column(list(), 0);
        const auto found = std::find(names.begin(), names.end(), name);
        return found == names.end() ? -1 : static_cast<int>(found - names.begin());
    }
    std::wstring actionOf(const std::wstring& name) { return gui::cellText(list(), fileRow(name), 4); }
    // The names of a group's members, earliest in the entry list first.
    Texts memberNames(std::size_t group) {
        Texts names;
        for (std::uint64_t m : state->dup.dupResult.groups.at(group).members)
            names.emplace_back(state->catalog.entries.at(m).name());
        return names;
    }
    // Only the given rows of the file list selected, as clicks with Ctrl would leave them.
    void selectFiles(const Texts& names) {
        ListView_SetItemState(list(), -1, 0, LVIS_SELECTED);
        for (const std::wstring& name : names) ListView_SetItemState(list(), fileRow(name), LVIS_SELECTED, LVIS_SELECTED);
    }
    void click(HWND button) {
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
    }
    void expectPanelShown(bool shown) {
        EXPECT_EQ(gui::shown(groups()), shown);
        for (HWND control : {controls().keepPolicyCombo, controls().applyPolicyButton, controls().markKeepButton,
                             controls().markDeleteButton, controls().clearManualButton})
            EXPECT_EQ(gui::shown(control), shown);
    }

    std::vector<std::unique_ptr<DuplicateJob>> heldJobs;
    DuplicateWorkerStarter savedStarter = duplicateWorkerStarter();
};

TEST_F(MainWindowTest, SizeOnlyAnalysisThatFindsNothing) {
    openWindowAndWaitForScan();
    gui::chooseComboItem(window, state->controls.presetCombo, 3);  // Images only
    ASSERT_EQ(gui::rowCount(list()), 1);

    const std::uint64_t started = state->dup.dupGeneration;
    sendCommand(window, IDM_DUP_QUICK);
    EXPECT_EQ(SendMessageW(state->controls.presetCombo, CB_GETCURSEL, 0, 0), 0);  // shows "No preset"
    EXPECT_EQ(state->view.activePreset, QuickPreset::ImagesOnly);                // but the preset still applies
    EXPECT_TRUE(state->dup.dupRunning);
    EXPECT_EQ(state->dup.dupGeneration, started + 1);
    EXPECT_EQ(status(), L"Analyzing duplicates (Size only) ...");
    EXPECT_FALSE(gui::shown(state->controls.busyLabel));  // sizes alone read no file

    ASSERT_TRUE(gui::pumpUntil([&] { return !seam.boxes.empty(); }));
    EXPECT_EQ(seam.boxes[0].text, L"Duplicate analysis (Size only): groups 0, files 0, reclaimable 0 B");
    EXPECT_EQ(seam.boxes[0].title, L"Duplicate analysis finished");
    EXPECT_EQ(seam.boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_FALSE(state->dup.dupRunning);
    EXPECT_FALSE(state->dup.dupFilterActive);
    EXPECT_FALSE(gui::shown(state->controls.dupGroupsList));
    EXPECT_FALSE(gui::shown(state->controls.keepPolicyCombo));
    EXPECT_EQ(gui::rowCount(list()), 1);
    EXPECT_FALSE(contains(status(), L"Duplicates: ON"));

    // Neither "Last result" nor "Export result..." has anything to show.
    for (int command : {IDM_DUP_LAST, IDM_DUP_EXPORT}) {
        seam.boxes.clear();
        sendCommand(window, command);
        ASSERT_EQ(seam.boxes.size(), 1u) << command;
        EXPECT_EQ(seam.boxes[0].text, L"No duplicate result available yet.");
        EXPECT_EQ(seam.boxes[0].title, L"Duplicate analysis");
        EXPECT_EQ(seam.boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    }
    EXPECT_TRUE(seam.saveRequests.empty());

    // A folder without media files: nothing to analyse, nothing starts.
    seam.nextPickedFolder = tree.folder(L"empty").wstring();
    sendCommand(window, IDM_OPEN_FOLDER);
    ASSERT_TRUE(waitForScan());
    const std::uint64_t generation = state->dup.dupGeneration;
    seam.boxes.clear();
    sendCommand(window, IDM_DUP_EXACT);
    ASSERT_EQ(seam.boxes.size(), 1u);
    EXPECT_EQ(seam.boxes[0].text, L"No files to analyze in current folder scope.");
    EXPECT_EQ(seam.boxes[0].title, L"Duplicates");
    EXPECT_EQ(state->dup.dupGeneration, generation);
    EXPECT_FALSE(state->dup.dupRunning);
}

TEST_F(DuplicatePanelTest, TwoGroupsShowThePanelAndOnlyDuplicates) {
    openWindowAndWaitForScan();
    ASSERT_EQ(gui::rowCount(list()), 8);
    analyse(IDM_DUP_EXACT);
    EXPECT_EQ(seam.boxes.back().text, L"Duplicate analysis (Exact hash): groups 2, files 5, reclaimable 20.0 MB");

    EXPECT_EQ(gui::column(groups(), 0), (Texts{L"#1", L"#2"}));
    EXPECT_EQ(gui::column(groups(), 1), (Texts{L"3", L"2"}));
    EXPECT_EQ(gui::column(groups(), 2), (Texts{L"10.0 MB", L"1000 B"}));
    EXPECT_EQ(gui::column(groups(), 3), (Texts{L"20.0 MB", L"1000 B"}));
    expectPanelShown(true);
    EXPECT_TRUE(IsWindowEnabled(controls().keepPolicyCombo));
    for (HWND button : {controls().applyPolicyButton, controls().markKeepButton, controls().markDeleteButton,
                        controls().clearManualButton})
        EXPECT_FALSE(IsWindowEnabled(button));  // no group selected yet

    EXPECT_EQ(gui::column(list(), 0), (Texts{L"big1.jpg", L"big2.jpg", L"big3.jpg", L"small1.png", L"small2.png"}));
    EXPECT_EQ(gui::column(list(), 4), (Texts(5, L"")));
    EXPECT_TRUE(endsWith(status(), L" | Duplicates: ON")) << narrow(status());
    EXPECT_TRUE(contains(status(), L" | Files: 5/8 | "));

    // The panel takes its room below the busy band; the list gives it up.
    RECT outer{0, 0, 1184, 701};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, GetMenu(window) != nullptr);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    gui::pumpFor(50);
    const RECT bar = gui::childRect(controls().statusBar);
    const MainLayout m = computeMainLayout(1184, 701, bar.bottom - bar.top, true, true);
    EXPECT_EQ(m.A, 56);
    EXPECT_EQ(gui::childRect(list()).bottom, 34 + m.L);
    EXPECT_EQ(gui::childRect(groups()).top, m.L + m.A + 62);
    EXPECT_EQ(gui::childRect(groups()).bottom - gui::childRect(groups()).top, m.G);
    EXPECT_EQ(gui::childRect(controls().keepPolicyCombo).top, m.L + 65);
    EXPECT_EQ(gui::childRect(controls().markKeepButton).top, m.L + 93);
    EXPECT_EQ(gui::childRect(controls().previewPanel).top, m.L + m.A + m.G + 62);

    // A search narrows the duplicates further.
    const std::uint64_t before = state->list.renderGeneration;
    gui::typeSearch(state->controls.searchEdit, L"big");
    ASSERT_TRUE(gui::pumpUntil([&] { return state->list.renderGeneration != before; }));
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"big1.jpg", L"big2.jpg", L"big3.jpg"}));
    EXPECT_TRUE(endsWith(status(), L" | Duplicates: ON"));

    // "Clear result": the panel goes and the list has its room back.
    sendCommand(window, IDM_DUP_CLEAR);
    expectPanelShown(false);
    const MainLayout without = computeMainLayout(1184, 701, bar.bottom - bar.top, false, false);
    EXPECT_EQ(gui::childRect(list()).bottom, 34 + without.L);
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"big1.jpg", L"big2.jpg", L"big3.jpg"}));  // the search stays
    EXPECT_FALSE(contains(status(), L"Duplicates: ON"));
}

TEST_F(DuplicatePanelTest, SelectingGroupsNarrowsTheListAndShowsTheirMarks) {
    openWindowAndWaitForScan();
    analyse(IDM_DUP_EXACT);
    const Texts big = memberNames(0);
    const Texts small = memberNames(1);

    selectGroupRow(1);
    EXPECT_EQ(state->dup.dupSelectedRow, 1);
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"small1.png", L"small2.png"}));
    EXPECT_EQ(actionOf(small[0]), L"KEEP");  // the earliest in the entry list
    EXPECT_EQ(actionOf(small[1]), L"DELETE");

    // Moving to another row: two notifications, two rebuilds, the second one wins.
    const std::uint64_t before = state->list.renderGeneration;
    selectGroupRow(0);
    EXPECT_EQ(state->list.renderGeneration, before + 2);
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"big1.jpg", L"big2.jpg", L"big3.jpg"}));
    EXPECT_EQ(actionOf(big[0]), L"KEEP");
    EXPECT_EQ(actionOf(big[1]), L"DELETE");
    EXPECT_EQ(actionOf(big[2]), L"DELETE");

    // The enable table with a group selected, for every policy; choosing one applies nothing.
    for (int item = 0; item <= 6; ++item) {
        gui::chooseComboItem(window, controls().keepPolicyCombo, item);
        EXPECT_EQ(state->dup.keepPolicy, static_cast<KeepPolicy>(item));
        EXPECT_TRUE(IsWindowEnabled(controls().applyPolicyButton)) << item;
        EXPECT_TRUE(IsWindowEnabled(controls().clearManualButton)) << item;
        EXPECT_EQ(IsWindowEnabled(controls().markKeepButton) != 0, item == 5) << item;
        EXPECT_EQ(IsWindowEnabled(controls().markDeleteButton) != 0, item == 5) << item;
        EXPECT_EQ(actionOf(big[0]), L"KEEP") << item;
    }

    // A click on empty space: the row loses its selection and the whole view returns.
    ListView_SetItemState(groups(), -1, 0, LVIS_SELECTED);
    EXPECT_EQ(state->dup.dupSelectedRow, -1);
    EXPECT_EQ(gui::rowCount(list()), 8);
    EXPECT_EQ(gui::column(list(), 4), (Texts(8, L"")));
    EXPECT_FALSE(contains(status(), L"Duplicates: ON"));
    expectPanelShown(true);
    for (HWND button : {controls().applyPolicyButton, controls().markKeepButton, controls().clearManualButton})
        EXPECT_FALSE(IsWindowEnabled(button));

    // "Last result" brings back every duplicate, with no group selected.
    sendCommand(window, IDM_DUP_LAST);
    EXPECT_EQ(gui::rowCount(list()), 5);
    EXPECT_TRUE(endsWith(status(), L" | Duplicates: ON"));
    EXPECT_EQ(ListView_GetSelectedCount(groups()), 0u);
}

TEST_F(DuplicatePanelTest, ManualMarksPolicyAndTheSafetyCheck) {
    openWindowAndWaitForScan();
    analyse(IDM_DUP_EXACT);
    const Texts big = memberNames(0);
    selectGroupRow(0);
    gui::chooseComboItem(window, controls().keepPolicyCombo, 5);  // Manual (multi-select)
    auto actions = [&] { return Texts{actionOf(big[0]), actionOf(big[1]), actionOf(big[2])}; };

    // Every file DELETE would leave the group without a KEEP: refused, marks as they were.
    seam.boxes.clear();
    selectFiles(big);
    click(controls().markDeleteButton);
    ASSERT_EQ(seam.boxes.size(), 1u);
    EXPECT_EQ(seam.boxes[0].text, L"At least one KEEP file is required in a duplicate group.");
    EXPECT_EQ(seam.boxes[0].title, L"Safety check");
    EXPECT_EQ(seam.boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(actions(), (Texts{L"KEEP", L"DELETE", L"DELETE"}));

    // Another file marked KEEP first; then the default KEEP file may go.
    selectFiles({big[1]});
    click(controls().markKeepButton);
    EXPECT_EQ(actions(), (Texts{L"KEEP", L"KEEP", L"DELETE"}));
    selectFiles({big[0]});
    click(controls().markDeleteButton);
    EXPECT_EQ(actions(), (Texts{L"DELETE", L"KEEP", L"DELETE"}));
    EXPECT_EQ(seam.boxes.size(), 1u);

    // "Clear manual" returns to the default; an applied policy changes the column at once.
    click(controls().clearManualButton);
    EXPECT_EQ(actions(), (Texts{L"KEEP", L"DELETE", L"DELETE"}));
    gui::chooseComboItem(window, controls().keepPolicyCombo, 4);  // Keep first (path)
    selectFiles({});
    click(controls().applyPolicyButton);
    EXPECT_EQ(actionOf(L"big1.jpg"), L"KEEP");
    EXPECT_EQ(actionOf(L"big2.jpg"), L"DELETE");
    EXPECT_EQ(actionOf(L"big3.jpg"), L"DELETE");
    EXPECT_EQ(seam.boxes.size(), 1u);

    // Marks stay with their group while another is looked at; "Last result" drops them.
    selectGroupRow(1);
    selectGroupRow(0);
    EXPECT_EQ(actionOf(L"big1.jpg"), L"KEEP");
    EXPECT_EQ(state->dup.groupMarks.count(0), 1u);
    sendCommand(window, IDM_DUP_LAST);  // while a row is selected: refilling the list deselects it
    EXPECT_TRUE(state->dup.groupMarks.empty());
    EXPECT_EQ(ListView_GetSelectedCount(groups()), 0u);
    EXPECT_EQ(gui::rowCount(list()), 5);
    EXPECT_EQ(gui::column(list(), 4), (Texts(5, L"")));
    EXPECT_TRUE(endsWith(status(), L" | Duplicates: ON"));
}

TEST_F(DuplicatePanelTest, ClearResultWhileAnAnalysisRunsShowsItsResultLater) {
    openWindowAndWaitForScan();
    holdWorkers();
    sendCommand(window, IDM_DUP_QUICK);
    deliver(0);
    ASSERT_EQ(seam.boxes.size(), 1u);
    expectPanelShown(true);

    sendCommand(window, IDM_DUP_EXACT);
    EXPECT_TRUE(state->dup.dupRunning);
    expectPanelShown(true);  // the previous result stays usable until the new one arrives
    EXPECT_EQ(gui::rowCount(list()), 5);

    sendCommand(window, IDM_DUP_CLEAR);
    expectPanelShown(false);
    EXPECT_EQ(gui::rowCount(list()), 8);
    EXPECT_FALSE(contains(status(), L"Duplicates: ON"));
    EXPECT_TRUE(state->dup.dupRunning);  // not stopped

    deliver(1);
    ASSERT_EQ(seam.boxes.size(), 2u);
    EXPECT_EQ(seam.boxes[1].text, L"Duplicate analysis (Exact hash): groups 2, files 5, reclaimable 20.0 MB");
    expectPanelShown(true);
    EXPECT_EQ(gui::rowCount(list()), 5);
}

TEST_F(DuplicatePanelTest, OnlyTheNewestAnalysisIsShown) {
    openWindowAndWaitForScan();
    holdWorkers();
    sendCommand(window, IDM_DUP_EXACT);
    sendCommand(window, IDM_DUP_QUICK);
    deliver(0);  // the older analysis finishes last: dropped
    EXPECT_TRUE(seam.boxes.empty());
    EXPECT_TRUE(state->dup.dupRunning);
    expectPanelShown(false);
    EXPECT_EQ(gui::rowCount(list()), 8);

    deliver(1);
    ASSERT_EQ(seam.boxes.size(), 1u);
    EXPECT_EQ(state->dup.dupMode, DuplicateMode::SizeOnly);
    EXPECT_EQ(gui::column(groups(), 0), (Texts{L"#1", L"#2"}));

    // A scan started meanwhile makes a running analysis stale as well, and hides the panel.
    sendCommand(window, IDM_DUP_EXACT);
    sendCommand(window, IDM_REFRESH);
    expectPanelShown(false);
    EXPECT_FALSE(state->dup.dupRunning);
    ASSERT_TRUE(waitForScan());
    deliver(2);
    EXPECT_EQ(seam.boxes.size(), 1u);
    EXPECT_TRUE(state->dup.dupResult.groups.empty());
    EXPECT_EQ(gui::rowCount(list()), 8);
}

TEST_F(DuplicatePanelTest, ANewRootDiscardsTheResultAndItsMarks) {
    openWindowAndWaitForScan();
    analyse(IDM_DUP_QUICK);
    selectGroupRow(0);
    ASSERT_FALSE(state->dup.keepEntries.empty());
    seam.nextPickedFolder = (tree.root() / L"B").wstring();
    sendCommand(window, IDM_OPEN_FOLDER);
    expectPanelShown(false);
    EXPECT_TRUE(state->dup.dupResult.groups.empty());
    EXPECT_TRUE(state->dup.groupMarks.empty());
    EXPECT_TRUE(state->dup.keepEntries.empty());
    EXPECT_EQ(state->dup.dupSelectedRow, -1);
    ASSERT_TRUE(waitForScan());
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"b1.jpg", L"b2.jpg", L"b3.avi"}));
    EXPECT_EQ(gui::column(list(), 4), (Texts(3, L"")));
}

// A file deleted by hand leaves its group, as Reclaim space's files do: the result, its
// marks and the selected group stay; an analysis of the list before the delete is dropped.
TEST_F(DuplicatePanelTest, DeletingAFileKeepsTheResultWithoutIt) {
    openWindowAndWaitForScan();
    holdWorkers();
    sendCommand(window, IDM_DUP_EXACT);
    deliver(0);
    selectGroupRow(0);
    ASSERT_EQ(memberNames(0), (Texts{L"big1.jpg", L"big2.jpg", L"big3.jpg"}));
    gui::chooseComboItem(window, controls().keepPolicyCombo, 4);
    click(controls().applyPolicyButton);
    ASSERT_FALSE(state->dup.groupMarks.empty());
    sendCommand(window, IDM_DUP_QUICK);  // still running when the file goes

    seam.yesNoAnswer = IDYES;
    selectFiles({L"big2.jpg"});
    sendCommand(window, IDM_DELETE);
    EXPECT_FALSE(fs::exists(tree.root() / L"big2.jpg"));
    expectPanelShown(true);
    ASSERT_EQ(state->dup.dupResult.groups.size(), 2u);
    EXPECT_EQ(memberNames(0), (Texts{L"big1.jpg", L"big3.jpg"}));
    EXPECT_EQ(state->dup.dupResult.totalFiles, 4u);
    EXPECT_FALSE(state->dup.groupMarks.empty());
    EXPECT_EQ(state->dup.dupSelectedRow, 0);
    EXPECT_FALSE(state->dup.dupRunning);
    // The list shows the selected group without the deleted file, its marks as they were.
    EXPECT_EQ(gui::rowCount(list()), 2);
    EXPECT_EQ(actionOf(L"big1.jpg"), L"KEEP");
    EXPECT_EQ(actionOf(L"big3.jpg"), L"DELETE");

    // The analysis of the list before the delete would mark the wrong files: dropped.
    const std::size_t boxes = seam.boxes.size();
    deliver(1);
    EXPECT_EQ(seam.boxes.size(), boxes);
    EXPECT_EQ(state->dup.dupResult.groups.size(), 2u);
}

// Keep most pixels, the policy combo's last item, on bitmaps of equal file sizes: the
// pixel counts come from their headers, read when the policy is applied (the wait may
// end in a later message, hence the pumping).
TEST_F(DuplicatePanelTest, KeepMostPixelsKeepsTheLargestPicture) {
    writeBitmap(tree.root() / L"a_wide.bmp", 64, 8, 2000);     // 512 pixels
    writeBitmap(tree.root() / L"b_tall.bmp", 8, 60, 2000);     // 480
    writeBitmap(tree.root() / L"c_square.bmp", 24, 24, 2000);  // 576: the most
    writeBitmap(tree.root() / L"d_small.bmp", 16, 16, 1500);
    writeBitmap(tree.root() / L"e_large.bmp", 20, 20, 1500);
    tree.file(L"f_song.mp3", 1500);  // no picture: 0 pixels
    openWindowAndWaitForScan();
    analyse(IDM_DUP_QUICK);
    auto rowOfGroupWith = [&](const std::wstring& name) {
        for (std::size_t row = 0; row < state->dup.dupGroupRows.size(); ++row)
            for (std::uint64_t m : state->dup.dupResult.groups.at(state->dup.dupGroupRows[row]).members)
                if (state->catalog.entries.at(m).name() == name) return static_cast<int>(row);
        return -1;
    };
    auto actions = [&](const Texts& names) {
        Texts shown;
        for (const std::wstring& name : names) shown.push_back(actionOf(name));
        return shown;
    };
    const Texts squares = {L"a_wide.bmp", L"b_tall.bmp", L"c_square.bmp"};
    const Texts others = {L"d_small.bmp", L"e_large.bmp", L"f_song.mp3"};
    const int squareRow = rowOfGroupWith(squares[0]);
    const int otherRow = rowOfGroupWith(others[0]);
    ASSERT_TRUE(squareRow >= 0 && otherRow >= 0);
    selectGroupRow(squareRow);
    ASSERT_EQ(actionOf(L"c_square.bmp"), L"DELETE");  // not the first member, which the default keeps

    gui::chooseComboItem(window, controls().keepPolicyCombo, 6);
    ASSERT_EQ(state->dup.keepPolicy, KeepPolicy::KeepMostPixels);
    seam.boxes.clear();
    click(controls().applyPolicyButton);
    ASSERT_TRUE(gui::pumpUntil([&] { return actionOf(L"c_square.bmp") == L"KEEP"; }));
    EXPECT_EQ(actions(squares), (Texts{L"DELETE", L"DELETE", L"KEEP"}));
    EXPECT_TRUE(seam.boxes.empty());

    // To every group.
    sendCommand(window, IDM_DUP_APPLY_ALL);
    const std::uint64_t otherGroup = state->dup.dupGroupRows.at(static_cast<std::size_t>(otherRow));
    ASSERT_TRUE(gui::pumpUntil([&] {
        const auto marks = state->dup.groupMarks.find(otherGroup);
        return marks != state->dup.groupMarks.end() && marks->second.policyApplied;
    }));
    selectGroupRow(otherRow);
    EXPECT_EQ(actions(others), (Texts{L"DELETE", L"KEEP", L"DELETE"}));
    selectGroupRow(squareRow);
    EXPECT_EQ(actions(squares), (Texts{L"DELETE", L"DELETE", L"KEEP"}));
    EXPECT_TRUE(seam.boxes.empty());
}

TEST_F(DuplicatePanelTest, ProgressOfAnExactHashAnalysisInTheBusyLabel) {
    openWindowAndWaitForScan();
    holdWorkers();
    sendCommand(window, IDM_DUP_EXACT);
    HWND label = controls().busyLabel;
    ASSERT_TRUE(gui::shown(label));
    EXPECT_EQ(gui::windowText(label).rfind(L"Analyzing duplicates... ", 0), 0u);
    EXPECT_FALSE(contains(gui::windowText(label), L" read"));  // nothing known yet

    // The worker shares the record; the label reads it every other spinner tick.
    ASSERT_EQ(heldJobs.size(), 1u);
    const std::shared_ptr<DuplicateProgress> progress = heldJobs[0]->progress;
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress, state->dup.dupProgress);
    auto tick = [&] { SendMessageW(window, WM_TIMER, TIMER_PROGRESS, 0); };
    state->list.spinnerTick = 1;
    progress->bytesToRead = 4 * 1048576;
    progress->bytesRead = 1048576;
    tick();
    EXPECT_TRUE(endsWith(gui::windowText(label), L"  1.0 MB of 4.0 MB read")) << narrow(gui::windowText(label));
    progress->bytesRead = 3 * 1048576;
    tick();
    EXPECT_TRUE(endsWith(gui::windowText(label), L"  1.0 MB of 4.0 MB read"));
    tick();
    EXPECT_TRUE(endsWith(gui::windowText(label), L"  3.0 MB of 4.0 MB read"));

    // The result arrives: the label goes; the worker's record outlived the window's hold on it.
    deliver(0);
    EXPECT_FALSE(gui::shown(label));
    EXPECT_EQ(state->dup.dupProgress, nullptr);
    EXPECT_EQ(progress.use_count(), 1);
}

TEST_F(DuplicatePanelTest, ExportWritesEveryMemberWithItsDecision) {
    tree.file(L"copy, \u5199\u771f 1.jpg", 777);
    tree.file(L"copy, \u5199\u771f 2.jpg", 777);
    openWindowAndWaitForScan();
    analyse(IDM_DUP_EXACT);
    ASSERT_EQ(state->dup.dupResult.groups.size(), 3u);
    selectGroupRow(0);
    gui::chooseComboItem(window, controls().keepPolicyCombo, 4);  // Keep first (path): big1.jpg
    click(controls().applyPolicyButton);

    const fs::path target = tree.root() / L"result.csv";
    seam.nextSavePath = target.wstring();
    seam.boxes.clear();
    sendCommand(window, IDM_DUP_EXPORT);
    ASSERT_EQ(seam.saveRequests.size(), 1u);
    EXPECT_EQ(seam.saveRequests[0].defaultExtension, L"csv");
    EXPECT_TRUE(seam.boxes.empty());

    const std::string bytes = readFile(target);
    ASSERT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u);
    const std::vector<csv::Record> records = csv::parse(bytes);
    ASSERT_EQ(records.size(), 8u);
    EXPECT_EQ(records[0], (csv::Record{"Group", "Action", "Size", "Modified", "Path"}));
    const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)");
    std::size_t line = 1;
    for (std::size_t g = 0; g < 3; ++g) {
        const DuplicateGroup& group = state->dup.dupResult.groups[g];
        for (std::size_t i = 0; i < group.members.size(); ++i, ++line) {
            const MediaEntry& entry = state->catalog.entries[group.members[i]];
            const csv::Record& r = records.at(line);
            ASSERT_EQ(r.size(), 5u);
            EXPECT_EQ(r[0], std::to_string(g + 1));
            EXPECT_EQ(fromUtf8(r[4]), entry.path);  // comma and Chinese name read back intact
            EXPECT_EQ(r[2], std::to_string(entry.size));
            EXPECT_TRUE(std::regex_match(r[3], iso)) << r[3];
            const bool keep = g == 0 ? entry.name() == L"big1.jpg" : i == 0;  // never-selected groups: the default
            EXPECT_EQ(r[1], keep ? "KEEP" : "DELETE") << narrow(std::wstring(entry.name()));
        }
    }
    EXPECT_EQ(fromUtf8(records[6][4]).find(L"copy, \u5199\u771f "), tree.root().wstring().size() + 1);
}

TEST_F(DuplicatePanelTest, AFailedExportLeavesNoFileUnderTheChosenName) {
    openWindowAndWaitForScan();
    analyse(IDM_DUP_QUICK);
    const fs::path taken = tree.folder(L"taken.csv");  // a folder holds the name: the file cannot take it
    const fs::path missing = tree.root() / L"missing" / L"result.csv";
    const std::set<std::wstring> before = folderListing(tree.root());
    for (const fs::path& target : {taken, missing}) {
        seam.boxes.clear();
        seam.nextSavePath = target.wstring();
        sendCommand(window, IDM_DUP_EXPORT);
        ASSERT_EQ(seam.boxes.size(), 1u) << narrow(target.wstring());
        EXPECT_EQ(seam.boxes[0].title, L"Export result");
        EXPECT_EQ(seam.boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
        EXPECT_EQ(seam.boxes[0].text.rfind(L"Could not save the duplicate result to " + target.wstring() + L".\n\n", 0),
                  0u);
        EXPECT_GT(seam.boxes[0].text.size(), target.wstring().size() + 43);  // the system's reason follows
        EXPECT_EQ(folderListing(tree.root()), before);  // no temporary file left beside it
    }
    EXPECT_TRUE(fs::is_directory(taken));
    EXPECT_TRUE(fs::is_empty(taken));
    EXPECT_FALSE(fs::exists(missing.parent_path()));

    // A file that already holds the name is replaced whole; cancelling writes nothing.
    const fs::path existing = tree.root() / L"old.csv";
    { std::ofstream(existing, std::ios::binary) << "old content"; }
    seam.nextSavePath = existing.wstring();
    sendCommand(window, IDM_DUP_EXPORT);
    EXPECT_EQ(readFile(existing).rfind("\xEF\xBB\xBFGroup,Action,", 0), 0u);
    seam.nextSavePath.reset();
    const std::set<std::wstring> afterExport = folderListing(tree.root());
    sendCommand(window, IDM_DUP_EXPORT);
    EXPECT_EQ(folderListing(tree.root()), afterExport);
}

}  // namespace
