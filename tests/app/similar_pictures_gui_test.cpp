// Similar pictures on the real main window: real pictures written by the platform's
// encoders (an original with a half-size copy, a quality-40 copy, a PNG and a copy
// 8 % brighter, beside a mirror image, a centre crop and an unrelated picture), the
// analysis started from its menu command, its finished message, the groups list, the
// keep policies on the group, the export, the busy label and a stale result.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/duplicate_control_win.h"
#include "app/ids.h"
#include "app/reclaim_control_win.h"
#include "app/reclaim_dialog_win.h"
#include "listview/format_size.h"
#include "main_window_fixture.h"
#include "support/csv_reader.h"
#include "support/photo_files_win.h"
#include "support/picture_scene.h"

namespace {

using Texts = std::vector<std::wstring>;
using gui::sendCommand;
namespace fs = std::filesystem;

photos::Pixels scenePixels(unsigned seed, int width, int height, const scene::Where& where = {},
                           const scene::Value& value = {}) {
    const std::vector<std::uint8_t> rgb = scene::drawRgb(scene::Scene(seed), width, height, where, value, 5, seed);
    return photos::makePixels(width, height, [&](int x, int y) {
        const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
    });
}

// The root of the window tests (its alpha.jpg holds no picture) plus the pictures.
class SimilarPicturesTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        const photos::Pixels original = scenePixels(3, 640, 480);
        write(L"original.jpg", photos::encodeJpeg(original, 90));
        write(L"half.jpg", photos::encodeJpeg(photos::scaledDown(original, 320, 240), 90));
        write(L"quality40.jpg", photos::encodeJpeg(original, 40));
        write(L"converted.png", photos::encodePng(original));
        write(L"brighter.jpg",
              photos::encodeJpeg(scenePixels(3, 640, 480, {}, [](double v) { return v * 1.08; }), 90));
        write(L"mirrored.jpg", photos::encodeJpeg(scenePixels(3, 640, 480, scene::mirrored()), 90));
        write(L"cropped.jpg", photos::encodeJpeg(scenePixels(3, 384, 288, scene::centreCrop(0.6)), 90));
        write(L"unrelated.jpg", photos::encodeJpeg(scenePixels(11, 640, 480), 90));
    }
    void TearDown() override {
        duplicateWorkerStarter() = savedStarter;
        MainWindowTest::TearDown();
    }
    void write(const wchar_t* name, const std::vector<std::uint8_t>& bytes) {
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(photos::writeBytes(tree.root() / name, bytes));
    }
    std::uint64_t sizeOf(const wchar_t* name) { return fs::file_size(tree.root() / name); }

    HWND groups() const { return state->controls.dupGroupsList; }
    int fileRow(const std::wstring& name) {
        const Texts names = gui::column(list(), 0);
        const auto found = std::find(names.begin(), names.end(), name);
        return found == names.end() ? -1 : static_cast<int>(found - names.begin());
    }
    std::wstring actionOf(const std::wstring& name) { return gui::cellText(list(), fileRow(name), 4); }

    std::vector<std::unique_ptr<DuplicateJob>> heldJobs;
    DuplicateWorkerStarter savedStarter = duplicateWorkerStarter();
};

const Texts kCopies = {L"brighter.jpg", L"converted.png", L"half.jpg", L"original.jpg", L"quality40.jpg"};

TEST_F(SimilarPicturesTest, CopiesOfOnePhotoFormOneGroupThroughThePanel) {
    openWindowAndWaitForScan();
    const std::uint64_t generation = state->dup.dupGeneration;
    sendCommand(window, IDM_DUP_SIMILAR);
    EXPECT_EQ(state->dup.dupMode, DuplicateMode::SimilarPictures);
    EXPECT_EQ(state->dup.dupGeneration, generation + 1);
    EXPECT_EQ(status(), L"Analyzing duplicates (Similar pictures) ...");
    ASSERT_TRUE(gui::pumpUntil([&] { return !seam.boxes.empty(); }, 30000));

    // The group's file size is its largest file; the reclaimable bytes all the others.
    std::uint64_t total = 0, largest = 0;
    for (const std::wstring& name : kCopies) total += sizeOf(name.c_str()), largest = std::max(largest, sizeOf(name.c_str()));
    ASSERT_EQ(seam.boxes.size(), 1u);
    EXPECT_EQ(seam.boxes[0].title, L"Duplicate analysis finished");
    EXPECT_EQ(seam.boxes[0].text, L"Duplicate analysis (Similar pictures): groups 1, files 5, reclaimable " +
                                      formatSize(total - largest) +
                                      L"\n\n1 picture was left out because it could not be read or decoded.");
    EXPECT_FALSE(state->dup.dupRunning);
    EXPECT_EQ(gui::column(groups(), 0), (Texts{L"#1"}));
    EXPECT_EQ(gui::column(groups(), 1), (Texts{L"5"}));
    EXPECT_EQ(gui::column(groups(), 2), (Texts{formatSize(largest)}));
    EXPECT_EQ(gui::column(groups(), 3), (Texts{formatSize(total - largest)}));
    Texts shown = gui::column(list(), 0);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, kCopies);  // the mirror image, the crop and the unrelated picture stay out

    // Keep largest keeps the largest copy, whichever it is; the others are DELETE.
    ListView_SetItemState(groups(), 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    gui::chooseComboItem(window, state->controls.keepPolicyCombo, 2);
    HWND apply = state->controls.applyPolicyButton;
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(apply), BN_CLICKED), reinterpret_cast<LPARAM>(apply));
    for (const std::wstring& name : kCopies)
        EXPECT_EQ(actionOf(name), sizeOf(name.c_str()) == largest ? L"KEEP" : L"DELETE") << name.c_str();

    // The export lists the five with the same decisions.
    const fs::path target = tree.root() / L"similar.csv";
    seam.nextSavePath = target.wstring();
    sendCommand(window, IDM_DUP_EXPORT);
    std::ifstream in(target, std::ios::binary);
    const std::vector<csv::Record> records =
        csv::parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    ASSERT_EQ(records.size(), 6u);
    int keeps = 0;
    for (std::size_t i = 1; i < records.size(); ++i) {
        EXPECT_EQ(records[i][0], "1");
        keeps += records[i][1] == "KEEP";
        EXPECT_EQ(records[i][1] == "KEEP", records[i][2] == std::to_string(largest));
    }
    EXPECT_EQ(keeps, 1);
}

TEST_F(SimilarPicturesTest, PicturesCountedInTheBusyLabelAndAStaleResultDropped) {
    openWindowAndWaitForScan();
    duplicateWorkerStarter() = [this](std::unique_ptr<DuplicateJob> job) {
        heldJobs.push_back(std::move(job));
        return true;
    };
    sendCommand(window, IDM_DUP_SIMILAR);
    ASSERT_EQ(heldJobs.size(), 1u);
    ASSERT_TRUE(heldJobs[0]->hashPicture);

    HWND label = state->controls.busyLabel;
    ASSERT_TRUE(gui::shown(label));
    const std::shared_ptr<DuplicateProgress> progress = heldJobs[0]->progress;
    progress->picturesToHash = 9;
    progress->picturesHashed = 4;
    state->list.spinnerTick = 1;
    SendMessageW(window, WM_TIMER, TIMER_PROGRESS, 0);
    const std::wstring text = gui::windowText(label);
    EXPECT_EQ(text.rfind(L"Analyzing duplicates... ", 0), 0u);
    const std::wstring tail = L"  4 of 9 pictures";
    EXPECT_TRUE(text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
        << std::string(text.begin(), text.end());

    // A scan started meanwhile: the analysis's result is dropped when it arrives.
    sendCommand(window, IDM_REFRESH);
    ASSERT_TRUE(waitForScan());
    runDuplicateWorker(std::move(heldJobs[0]));
    gui::pumpFor(200);
    EXPECT_TRUE(seam.boxes.empty());
    EXPECT_TRUE(state->dup.dupResult.groups.empty());
    EXPECT_FALSE(gui::shown(groups()));
}

// "Reclaim space" on a group of similar pictures: they are not equal files, so hard
// links are refused; the Recycle Bin takes the DELETE files that are as the analysis saw
// them (size and last-write time, no byte comparison) and leaves one that changed.
TEST_F(SimilarPicturesTest, ReclaimSpaceChecksSizeAndTimeAndRefusesHardLinks) {
    const char* trashVariable = std::getenv("ORVANE_TEST_TRASH");
    if (!trashVariable) GTEST_SKIP() << "no trash folder set for this run";
    const fs::path trash = trashVariable;
    fs::remove_all(trash);
    fs::create_directories(trash / "files");
    fs::create_directories(trash / "info");
    openWindowAndWaitForScan();
    sendCommand(window, IDM_DUP_SIMILAR);
    ASSERT_TRUE(gui::pumpUntil([&] { return !seam.boxes.empty(); }, 30000));
    ASSERT_EQ(state->dup.dupResult.groups.size(), 1u);
    gui::chooseComboItem(window, state->controls.keepPolicyCombo, 2);  // Keep largest
    sendCommand(window, IDM_DUP_APPLY_ALL);
    std::wstring kept;
    std::uint64_t largest = 0;
    for (const std::wstring& name : kCopies)
        if (sizeOf(name.c_str()) > largest) largest = sizeOf(name.c_str()), kept = name;

    auto reclaim = [&](int method) {
        const std::size_t boxes = seam.boxes.size();
        gui::DialogScript script(kReclaimClass, {
            [&](HWND dialog) {
                ASSERT_NE(dialog, nullptr);
                SendMessageW(GetDlgItem(dialog, IDC_RECLAIM_METHOD), CB_SETCURSEL, method, 0);
            },
            [&](HWND dialog) {
                ASSERT_NE(dialog, nullptr);
                SendMessageW(GetDlgItem(dialog, IDC_RECLAIM_OK), BM_CLICK, 0, 0);
            },
        });
        sendCommand(window, IDM_DUP_RECLAIM);
        EXPECT_TRUE(script.finished());
        ASSERT_TRUE(gui::pumpUntil([&] { return seam.boxes.size() > boxes && !state->dup.reclaim.running; }, 30000));
    };

    reclaim(1);  // Replace with hard links
    EXPECT_EQ(seam.boxes.back().text, L"Similar pictures are not equal files: hard links need equal files.");
    EXPECT_EQ(seam.boxes.back().title, L"Reclaim space");
    for (const std::wstring& name : kCopies) EXPECT_TRUE(fs::exists(tree.root() / name)) << name.c_str();
    EXPECT_EQ(state->dup.dupResult.groups.size(), 1u);

    // One DELETE picture is written again after the analysis: it stays.
    const std::wstring changed = kept == L"half.jpg" ? L"quality40.jpg" : L"half.jpg";
    fs::last_write_time(tree.root() / changed, fs::last_write_time(tree.root() / changed) + std::chrono::hours(1));
    reclaim(0);  // Recycle Bin
    const gui::RecordedBox report = seam.boxes.back();
    EXPECT_EQ(report.text.rfind(L"Moved 3 files (", 0), 0u) << std::string(report.text.begin(), report.text.end());
    EXPECT_NE(report.text.find(changed + L" \u2014 changed since the analysis"), std::wstring::npos);
    std::set<std::wstring> expectedTrash;
    for (const std::wstring& name : kCopies) {
        const bool stays = name == kept || name == changed;
        EXPECT_EQ(fs::exists(tree.root() / name), stays) << name.c_str();
        if (!stays) expectedTrash.insert(name);
    }
    std::set<std::wstring> trashed;
    for (const fs::directory_entry& item : fs::directory_iterator(trash / "files")) trashed.insert(item.path().filename());
    EXPECT_EQ(trashed, expectedTrash);
    // The group keeps the two that are left, sized by the larger of them.
    ASSERT_EQ(state->dup.dupResult.groups.size(), 1u);
    EXPECT_EQ(state->dup.dupResult.groups[0].fileSize, largest);
    EXPECT_EQ(state->dup.dupResult.reclaimableBytes, sizeOf(changed.c_str()));
}

}  // namespace
