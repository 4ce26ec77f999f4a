#pragma once
// The main window's one state record, composed of the records each subsystem owns.
// Created by the main window's creation work and freed by its destruction work.
#include <windows.h>

#include <unordered_map>

#include "app/app_icon_win.h"
#include "app/details_reading_win.h"
#include "app/layout.h"
#include "catalog/catalog_state.h"
#include "common/file_work.h"
#include "common/message_font_win.h"
#include "duplicates/duplicate_state.h"
#include "listview/list_state.h"
#include "thumbs/preview_state_win.h"
#include "thumbs/thumb_state.h"
#include "view/view_index.h"
#include "view/view_job.h"

// Handles of the main window's child controls; null until the controls are created.
struct MainControls {
    HWND treeView = nullptr;
    HWND fileList = nullptr;
    HWND statusBar = nullptr;
    HWND searchEdit = nullptr;
    HWND presetCombo = nullptr;
    HWND viewModeCombo = nullptr;
    HWND cancelThumbsButton = nullptr;
    HWND busyLabel = nullptr;
    HWND dupGroupsList = nullptr;
    HWND keepPolicyCombo = nullptr;
    HWND applyPolicyButton = nullptr;
    HWND markKeepButton = nullptr;
    HWND markDeleteButton = nullptr;
    HWND clearManualButton = nullptr;
    HWND compareButton = nullptr;        // "Compare..."
    HWND onlyKeptGroupsCheck = nullptr;  // "Only groups with a kept copy"
    HWND cancelReclaimButton = nullptr;  // the busy band's Cancel: reclaim, recycle, details wait
    HWND typeCombo = nullptr;
    HWND dateCombo = nullptr;
    HWND progressBar = nullptr;
    HWND recursiveCheck = nullptr;
    HWND previewPanel = nullptr;
};

// What the last layout did: the visibility of the duplicate panel it gave room to,
// and where it put each control.
struct PanelLayout {
    bool laidOut = false;  // false until the first layout
    bool groupsVisible = false;
    bool policyVisible = false;
    std::unordered_map<HWND, Rect> placed;
};

struct AppState {
    HWND window = nullptr;  // the main window that owns this record
    MainControls controls;
    ViewSettings view;      // search, filters, sort, preset, custom range
    CatalogState catalog;   // scan folder, generation, entries
    ViewIndex viewIndex;    // positions in entries that the list shows
    ViewBuildState viewBuild;  // keys of entries (reset whenever entries are replaced), view builds
    DetailsReading details;    // the details worker and what waits for it
    ListState list;
    ThumbState thumbs;
    PreviewState preview;   // the preview panel's picture and its decoding worker
    DuplicateState dup;
    FileWork recycle;       // selected files on their way to the Recycle Bin
    PanelLayout panelLayout;
    MessageFont messageFont;  // font of every child control; outlives them (freed with the state)
    int dpi = 96;             // the DPI the layout, the fonts and the columns are made for
    WindowIcons icons;        // the window's own icons, sized for dpi
    HWND focusBeforeDeactivation = nullptr;  // given back when the window is activated again
    HWND compareWindow = nullptr;  // the open Compare window (compare_window_win.h), if any
    // While a click or key changes the selection of many rows (list_selection_win.h), and
    // whether the preview is to follow at its end.
    bool selectionBatch = false;
    bool previewFollowPending = false;
};

inline bool iconView(const AppState& state) { return state.list.viewMode == ViewMode::Icons; }
