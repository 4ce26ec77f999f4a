#pragma once
// Where every child control of the main window goes for a given client size.
// Pure arithmetic, so the numbers can be checked without a window.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

inline bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

struct MainLayout {
    // Top strip.
    Rect search, preset, viewMode, recursive, cancelThumbs, progress, date, type;
    // Left column and right column, top to bottom.
    Rect tree, list, busy;
    Rect cancelReclaim;  // at the right end of the busy band, over the label
    Rect keepPolicy, applyPolicy, markKeep, markDelete, clearManual;
    Rect compareGroup;    // "Compare...", after "Clear manual"
    Rect onlyKeptGroups;  // the kept-copy filter's check box, after "Apply policy"
    Rect groups, preview;
    // The intermediate values: work-area height H, tree width T, right column width R,
    // action band A, groups height G, list height L (in the display's pixels). They may
    // be negative for a window lower than its fixed bands; rectangle sizes never are.
    int H = 0, T = 0, R = 0, A = 0, G = 0, L = 0;
};

// groupsVisible / policyVisible: whether the duplicate groups list and the keep-policy
// controls are currently shown; the layout reserves their bands only then.
// dpi: the DPI the window is shown at. Every fixed size and distance is given for 96 DPI
// and scaled by dpi / 96 (see common/dpi.h); the client size and the status bar's height
// are already in the display's pixels. At 96 the layout is exactly the unscaled one.
MainLayout computeMainLayout(int clientWidth, int clientHeight, int statusBarHeight, bool groupsVisible,
                             bool policyVisible, int dpi = 96);
