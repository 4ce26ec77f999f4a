#pragma once
// Texts of the status bar and the busy label, and when the busy label and the
// progress bar show. Pure functions over the values they read, so the window code
// only puts the results on screen.
#include <cstdint>
#include <string>

struct StatusInputs {
    std::wstring scanFolder;
    bool recursiveScan = false;
    std::wstring dateLabel;   // the date filter's label
    std::wstring presetName;  // the active preset's status-bar name
    std::uint64_t shownCount = 0;
    std::uint64_t entryCount = 0;
    std::uint64_t shownBytes = 0;
    std::uint64_t scanDurationMs = 0;
    std::uint64_t renderDurationMs = 0;
    bool iconsView = false;
    std::int64_t thumbsRequested = 0;
    std::int64_t thumbsDone = 0;
    bool thumbnailsUnavailable = false;  // the thumbnail worker could not be started
    bool dupFilterActive = false;
    std::uint64_t renderedCount = 0;
    std::uint64_t viewRows = 0;
};

// "Folder: ... | Files: n/m | Size: ... | Mode: ... | Date: ... | Preset: ... | Scan: n ms | Render: n ms"
// plus the thumbnail counts in Icons view (or " | Thumbnails: unavailable" there when the
// thumbnail worker could not start) and the duplicate filter flag when they apply.
std::wstring mainStatusText(const StatusInputs& in);
// "Rendering: n/rows | Folder: ... | Thumbnails: done/requested"
std::wstring renderingStatusText(const StatusInputs& in);
// "Scanning: <folder> (recursive) ..." or "Scanning: <folder> ..."
std::wstring scanningStatusText(const std::wstring& folder, bool recursive);

// The spinner character for a timer tick: '|', '/', '-', '\' in turn.
wchar_t spinnerChar(std::int32_t tick);

struct BusyInputs {
    bool scanInProgress = false;
    bool dupRunning = false;
    bool iconsView = false;
    std::int64_t thumbsDone = 0;
    std::int64_t thumbsRequested = 0;
    bool rendering = false;
    std::uint64_t entryCount = 0;
    std::uint64_t viewRows = 0;
    std::int32_t spinnerTick = 0;
    // An analysis that reads file contents is running; how far it is, as last sampled.
    bool dupReading = false;
    std::uint64_t dupBytesRead = 0;
    std::uint64_t dupBytesToRead = 0;
    // Similar pictures count pictures instead of bytes.
    bool dupPictures = false;
    std::uint64_t dupPicturesHashed = 0;
    std::uint64_t dupPicturesToHash = 0;
    // "Reclaim space" is running; files settled so far and in all.
    bool reclaimRunning = false;
    std::uint64_t reclaimDone = 0;
    std::uint64_t reclaimTotal = 0;
    // Selected files are being moved to the Recycle Bin; files settled so far and in all.
    bool recycleRunning = false;
    std::uint64_t recycleDone = 0;
    std::uint64_t recycleTotal = 0;
    // Work waits for the details of files (a sort by a details column, a keep policy).
    bool detailsWaiting = false;
    std::uint64_t detailsRead = 0;
    std::uint64_t detailsToRead = 0;
};

// "Scanning folder... |", "Reclaiming space... |  12 of 40 files", "Moving to the Recycle Bin... |  12 of 40
// files", "Reading details...  12 of 40", "Analyzing duplicates... |" (with "  1.2 MB of 3.4 MB read"
// once an analysis knows what it must read, "  12 of 340 pictures" for similar pictures), or "Rendering thumbnails... |" (with
// "  done/requested" while thumbnails are outstanding).
std::wstring busyLabelText(const BusyInputs& in);
// Shown while a scan runs, while space is reclaimed or files are moved to the Recycle Bin, while an analysis reads file contents, or while a big
// list (more than 150 entries or rows) is rendered or still waits for thumbnails.
// An analysis by size alone does not show it.
bool busyLabelVisible(const BusyInputs& in);

struct ProgressDecision {
    bool visible = false;
    bool marquee = false;
    std::int64_t rangeMax = 0;
    std::int64_t position = 0;
};

// Marquee while a scan runs; thumbnail progress in Icons view while thumbnails are
// outstanding; hidden otherwise.
ProgressDecision decideProgressBar(const BusyInputs& in);
