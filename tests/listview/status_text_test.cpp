/*
 * Pins down the exact wording of the status and busy texts, and the rules for showing the busy
 * label and the progress bar. The functions under test take a plain struct of inputs, or a few
 * plain values, and return a text or a decision, so a test only sets fields and compares. The
 * status tests start from one sample and change what matters to them. The busy label test instead
 * carries a single struct from check to check, so the order of its lines matters: flags left on
 * from earlier show which activity takes precedence.
 */
#include "listview/status_text.h"

#include <gtest/gtest.h>

namespace {

StatusInputs sampleStatus() {
    StatusInputs in;
    in.scanFolder = L"C:\\Media";
    in.dateLabel = L"All dates";
    in.presetName = L"None";
    in.shownCount = 12;
    in.entryCount = 40;
    // 1.5 * 1073741824, which the texts show as 1.5 GB: a GB here is 1024 * 1024 * 1024 bytes.
    in.shownBytes = 1610612736;
    in.scanDurationMs = 85;
    in.renderDurationMs = 3;
    return in;
}

TEST(MainStatusText, ListsEveryPieceInOrder) {
    // The sample leaves recursiveScan and dupFilterActive at their defaults, which gives the mode
    // "Current folder" and no Duplicates piece at all, rather than one saying OFF.
    EXPECT_EQ(mainStatusText(sampleStatus()),
              L"Folder: C:\\Media | Files: 12/40 | Size: 1.5 GB | Mode: Current folder | Date: All dates"
              L" | Preset: None | Scan: 85 ms | Render: 3 ms");

    StatusInputs in = sampleStatus();
    in.recursiveScan = true;
    in.presetName = L"Large >100MB";
    in.dateLabel = L"Last 7 days";
    in.dupFilterActive = true;
    EXPECT_EQ(mainStatusText(in),
              L"Folder: C:\\Media | Files: 12/40 | Size: 1.5 GB | Mode: Recursive | Date: Last 7 days"
              L" | Preset: Large >100MB | Scan: 85 ms | Render: 3 ms | Duplicates: ON");
}

TEST(MainStatusText, ThumbnailCountsOnlyInIconsViewWithRequests) {
    struct Case {
        bool iconsView;
        std::int64_t requested;
        std::int64_t done;
        bool showsThumbnails;
    };
    // The counts stay in the text when all thumbnails are done (50/50); only a request count of
    // zero or the Details view removes them.
    const Case cases[] = {
        {false, 50, 20, false},  // Details view never shows them, whatever the counters hold
        {true, 0, 0, false},
        {true, 50, 20, true},
        {true, 50, 50, true},
    };
    for (const Case& c : cases) {
        StatusInputs in = sampleStatus();
        in.iconsView = c.iconsView;
        in.thumbsRequested = c.requested;
        in.thumbsDone = c.done;
        in.dupFilterActive = true;
        const std::wstring text = mainStatusText(in);
        // Including the Duplicates piece in the search also fixes the order: the thumbnail counts
        // come directly before it.
        const std::wstring piece =
            L" | Thumbnails: " + std::to_wstring(c.done) + L"/" + std::to_wstring(c.requested) + L" | Duplicates: ON";
        if (c.showsThumbnails)
            EXPECT_NE(text.find(piece), std::wstring::npos) << text;
        else
            EXPECT_EQ(text.find(L"Thumbnails"), std::wstring::npos) << text;
    }
}

TEST(MainStatusText, SaysSoInIconsViewWhenThereAreNoThumbnails) {
    StatusInputs in = sampleStatus();
    in.thumbnailsUnavailable = true;
    in.thumbsRequested = 0;
    EXPECT_EQ(mainStatusText(in).find(L"Thumbnails"), std::wstring::npos);  // Details view: not its business
    in.iconsView = true;
    const std::wstring text = mainStatusText(in);
    // The expected ending is 26 characters long. It closes the text because the duplicates filter
    // is off in the sample.
    EXPECT_EQ(text.substr(text.size() - 26), L" | Thumbnails: unavailable") << text;
}

TEST(StatusTexts, RenderingAndScanning) {
    StatusInputs in = sampleStatus();
    in.renderedCount = 180;
    in.viewRows = 900;
    in.thumbsDone = 7;
    in.thumbsRequested = 640;
    // Unlike mainStatusText, this text shows the thumbnail counts although iconsView is not set.
    EXPECT_EQ(renderingStatusText(in), L"Rendering: 180/900 | Folder: C:\\Media | Thumbnails: 7/640");

    EXPECT_EQ(scanningStatusText(L"D:\\Photos", true), L"Scanning: D:\\Photos (recursive) ...");
    EXPECT_EQ(scanningStatusText(L"D:\\Photos", false), L"Scanning: D:\\Photos ...");
}

TEST(Spinner, TurnsEveryFourTicks) {
    const wchar_t expected[] = {L'|', L'/', L'-', L'\\', L'|', L'/'};
    for (int tick = 0; tick < 6; ++tick) EXPECT_EQ(spinnerChar(tick), expected[tick]) << tick;
    // In C++ -1 % 4 is -1, which is no valid index; the wrapped tick has to land on position 3,
    // the backslash.
    EXPECT_EQ(spinnerChar(-1), L'\\');  // a wrapped counter still picks a valid character
}

TEST(BusyLabel, TextByWhatIsRunning) {
    // Precedence runs from scanning through reclaiming, recycling, reading details and duplicate
    // analysis down to thumbnails. dupRunning stays on through the first five stages, so each of
    // the earlier ones is seen to win over it.
    BusyInputs in;
    in.spinnerTick = 1;
    in.scanInProgress = true;
    in.dupRunning = true;
    EXPECT_EQ(busyLabelText(in), L"Scanning folder... /");
    in.scanInProgress = false;
    in.reclaimRunning = true;  // reclaiming space is what the user waits for first
    in.reclaimTotal = 1271;
    in.reclaimDone = 12;
    EXPECT_EQ(busyLabelText(in), L"Reclaiming space... /  12 of 1271 files");
    EXPECT_TRUE(busyLabelVisible(in));
    in.recycleRunning = true;  // with a move to the Recycle Bin behind it
    in.recycleTotal = 40;
    in.recycleDone = 41;       // never shown beyond the total
    EXPECT_EQ(busyLabelText(in), L"Reclaiming space... /  12 of 1271 files");
    in.reclaimRunning = false;
    EXPECT_EQ(busyLabelText(in), L"Moving to the Recycle Bin... /  40 of 40 files");
    EXPECT_TRUE(busyLabelVisible(in));
    in.recycleRunning = false;
    // Work waiting for details says how many of the files it needs are read.
    in.detailsWaiting = true;
    in.detailsToRead = 40;
    in.detailsRead = 12;
    // This is the one busy text without a spinner character.
    EXPECT_EQ(busyLabelText(in), L"Reading details...  12 of 40");
    EXPECT_TRUE(busyLabelVisible(in));
    in.detailsWaiting = false;
    EXPECT_EQ(busyLabelText(in), L"Analyzing duplicates... /");
    // An analysis that reads files shows how far it is once it knows what it must read.
    in.dupReading = true;
    // With no total known yet there is no progress piece, so "0 of 0" never appears.
    EXPECT_EQ(busyLabelText(in), L"Analyzing duplicates... /");
    // The ull suffix makes the product 64 bits wide; 3 * 1073741824 would overflow a 32-bit int.
    in.dupBytesToRead = 3 * 1073741824ull;
    in.dupBytesRead = 1288490189;  // 1.2 GiB
    EXPECT_EQ(busyLabelText(in), L"Analyzing duplicates... /  1.2 GB of 3.0 GB read");
    in.dupBytesRead = 4 * 1073741824ull;  // never shown beyond the total
    EXPECT_EQ(busyLabelText(in), L"Analyzing duplicates... /  3.0 GB of 3.0 GB read");
    // Similar pictures count pictures, once they know how many.
    in.dupPictures = true;
    // The byte counters still hold 3 GB and 4 GB here, yet they are ignored once pictures are what
    // is counted.
    EXPECT_EQ(busyLabelText(in), L"Analyzing duplicates... /");
    in.dupPicturesToHash = 340;
    in.dupPicturesHashed = 12;
    EXPECT_EQ(busyLabelText(in), L"Analyzing duplicates... /  12 of 340 pictures");
    in.dupPicturesHashed = 341;
    EXPECT_EQ(busyLabelText(in), L"Analyzing duplicates... /  340 of 340 pictures");
    in.dupPictures = false;
    in.dupRunning = false;
    in.dupReading = false;
    in.iconsView = true;
    in.thumbsRequested = 300;
    in.thumbsDone = 12;
    in.spinnerTick = 3;
    EXPECT_EQ(busyLabelText(in), L"Rendering thumbnails... \\  12/300");
    // When the last thumbnail is done the counter goes away but the label text stays.
    in.thumbsDone = 300;
    EXPECT_EQ(busyLabelText(in), L"Rendering thumbnails... \\");
    in.iconsView = false;
    in.thumbsDone = 0;  // Details view ignores the counters
    // With nothing running the thumbnail text is what remains as the fallback, so the text alone
    // does not tell whether the label should show; busyLabelVisible decides that.
    EXPECT_EQ(busyLabelText(in), L"Rendering thumbnails... \\");
}

TEST(BusyIndicators, VisibilityAndProgressBar) {
    struct Case {
        const char* what;
        BusyInputs in;
        bool labelVisible;
        ProgressDecision progress;
    };
    // Thumbnails are pending while thumbsDone is below thumbsRequested. That alone shows the
    // progress bar; the label also needs more than 150 entries or more than 150 rows in the view,
    // and the variants below test each of these limits on its own.
    BusyInputs pending100;
    pending100.iconsView = true;
    pending100.entryCount = 100;
    pending100.viewRows = 100;
    pending100.thumbsRequested = 80;
    pending100.thumbsDone = 10;
    BusyInputs pending151 = pending100;
    pending151.entryCount = 151;
    BusyInputs rows151 = pending100;
    rows151.viewRows = 151;
    BusyInputs exactly150 = pending100;
    exactly150.entryCount = 150;
    exactly150.viewRows = 150;
    // Thumbnails are requested here too, to show that a scan wins: the bar runs as a marquee and
    // does not show 0 of 80.
    BusyInputs scanning;
    scanning.scanInProgress = true;
    scanning.iconsView = true;
    scanning.thumbsRequested = 80;
    BusyInputs cancelled = pending151;  // after cancelling, requested equals done
    cancelled.thumbsDone = 80;
    // The rendering flag brings the label back with no thumbnail pending, but not the bar.
    BusyInputs cancelledRendering = cancelled;
    cancelledRendering.rendering = true;
    BusyInputs dupOnly;
    dupOnly.dupRunning = true;
    dupOnly.entryCount = 5000;
    BusyInputs dupReading = dupOnly;  // an analysis reading files shows its progress, whatever the size
    dupReading.dupReading = true;
    dupReading.entryCount = 3;
    BusyInputs iconsNoRequests;
    iconsNoRequests.iconsView = true;
    iconsNoRequests.entryCount = 5000;
    BusyInputs detailsCounters = pending151;
    detailsCounters.iconsView = false;

    // The expected progress lists visible, marquee, rangeMax and position, so {true, false, 80,
    // 10} is a bar at 10 of 80.
    const Case cases[] = {
        {"100 entries pending", pending100, false, {true, false, 80, 10}},
        {"151 entries pending", pending151, true, {true, false, 80, 10}},
        {"151 rows pending", rows151, true, {true, false, 80, 10}},
        {"150 is not big", exactly150, false, {true, false, 80, 10}},
        {"scan", scanning, true, {true, true, 0, 0}},
        {"cancelled", cancelled, false, {false, false, 0, 0}},
        {"cancelled but rendering", cancelledRendering, true, {false, false, 0, 0}},
        {"duplicate analysis by size alone", dupOnly, false, {false, false, 0, 0}},
        {"duplicate analysis reading files", dupReading, true, {false, false, 0, 0}},
        {"icons view without requests", iconsNoRequests, false, {false, false, 0, 0}},
        {"details view ignores thumbnail counters", detailsCounters, false, {false, false, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(busyLabelVisible(c.in), c.labelVisible) << c.what;
        const ProgressDecision got = decideProgressBar(c.in);
        EXPECT_EQ(got.visible, c.progress.visible) << c.what;
        EXPECT_EQ(got.marquee, c.progress.marquee) << c.what;
        // Range and position mean something only on a visible bar that is not a marquee, so the
        // zeros in the other cases are placeholders and are not compared.
        if (c.progress.visible && !c.progress.marquee) {
            EXPECT_EQ(got.rangeMax, c.progress.rangeMax) << c.what;
            EXPECT_EQ(got.position, c.progress.position) << c.what;
        }
    }
}

}  // namespace
