#pragma once
// Control, command and timer identifiers of the main window.

// Child controls.
constexpr int IDC_TREE = 1001;
constexpr int IDC_LIST = 1002;
constexpr int IDC_SEARCH = 1003;
constexpr int IDC_TYPE_FILTER = 1004;
constexpr int IDC_PROGRESS = 1005;
constexpr int IDC_RECURSIVE = 1006;
constexpr int IDC_DATE_FILTER = 1007;
constexpr int IDC_PRESET = 1008;
constexpr int IDC_VIEW_MODE = 1009;
constexpr int IDC_CANCEL_THUMBS = 1010;
constexpr int IDC_BUSY_LABEL = 1011;
constexpr int IDC_DUP_GROUPS = 1012;
constexpr int IDC_KEEP_POLICY = 1013;
constexpr int IDC_APPLY_POLICY = 1014;
constexpr int IDC_MARK_KEEP = 1015;
constexpr int IDC_MARK_DELETE = 1016;
constexpr int IDC_CLEAR_MANUAL = 1017;
constexpr int IDC_CANCEL_RECLAIM = 1018;  // "Cancel" on the busy label while space is reclaimed or details are awaited
constexpr int IDC_COMPARE_GROUP = 1019;   // "Compare...", after "Clear manual"
constexpr int IDC_ONLY_KEPT_GROUPS = 1020;  // "Only groups with a kept copy", beside "Apply policy"

// Commands of the accelerators and the File and View menus.
constexpr int IDM_SEARCH = 40001;
constexpr int IDM_REFRESH = 40002;
constexpr int IDM_OPEN_FOLDER = 40003;

// Context menu of the file list.
constexpr int IDM_OPEN = 40101;
constexpr int IDM_SHOW_IN_FOLDER = 40102;
constexpr int IDM_COPY_PATH = 40103;
constexpr int IDM_DELETE = 40104;
constexpr int IDM_REFRESH_CONTEXT = 40105;
constexpr int IDM_RECYCLE = 40106;     // "Move to Recycle Bin", after "Delete"
constexpr int IDM_PROPERTIES = 40107;  // "Properties", the last item

// Tools menu.
constexpr int IDM_DUP_QUICK = 41001;
constexpr int IDM_DUP_EXACT = 41002;
constexpr int IDM_DUP_EXACT_NAME = 41003;
constexpr int IDM_DUP_LAST = 41004;
constexpr int IDM_DUP_CLEAR = 41005;
constexpr int IDM_TOP200 = 41006;
constexpr int IDM_DUP_EXPORT = 41007;  // "E&xport result..." in the Duplicate analysis submenu
constexpr int IDM_DUP_APPLY_ALL = 41008;  // "Apply policy to &all groups"
constexpr int IDM_DUP_RECLAIM = 41009;    // "&Reclaim space..."
constexpr int IDM_DUP_SIMILAR = 41010;  // "Similar &pictures", after "Exact + &name/ext"
constexpr int IDM_DUP_KEEP_FOLDERS = 41011;  // "&Keep folders...", the submenu's last item

// Help menu.
constexpr int IDM_ABOUT = 42001;

// Controls of the date range dialog.
constexpr int IDC_RANGE_FROM = 5001;
constexpr int IDC_RANGE_TO = 5002;
constexpr int IDC_RANGE_OK = 5003;
constexpr int IDC_RANGE_CANCEL = 5004;

// Controls of the reclaim dialog.
constexpr int IDC_RECLAIM_SUMMARY = 5101;
constexpr int IDC_RECLAIM_METHOD = 5102;
constexpr int IDC_RECLAIM_OK = 5103;
constexpr int IDC_RECLAIM_CANCEL = 5104;
constexpr int IDC_RECLAIM_FOLDER = 5105;         // the folder of "Move to a folder"
constexpr int IDC_RECLAIM_BROWSE = 5106;         // its "Browse..."
constexpr int IDC_RECLAIM_FOLDER_NOTE = 5107;    // what a folder inside the scanned one means

// Controls of the keep folders dialog.
constexpr int IDC_KEEP_LIST = 5201;
constexpr int IDC_KEEP_PATH = 5202;
constexpr int IDC_KEEP_ADD = 5203;
constexpr int IDC_KEEP_BROWSE = 5204;
constexpr int IDC_KEEP_REMOVE = 5205;
constexpr int IDC_KEEP_CLOSE = 5206;

// The Compare window: the caption under each of its four cells, left to right.
constexpr int IDC_COMPARE_CAPTION_FIRST = 5301;

// Timers of the main window.
constexpr unsigned TIMER_SEARCH = 1;    // one-shot debounce of the search box
constexpr unsigned TIMER_PROGRESS = 2;  // spinner of the busy label
constexpr unsigned TIMER_THUMB_DISPLAYS = 3;  // one-shot: the thumbnail counters reach the displays
constexpr unsigned TIMER_THUMB_REDRAW = 4;    // one-shot: rows given thumbnails are drawn again
constexpr unsigned TIMER_VIEW_WORKER = 5;     // one-shot: a view's worker starts after the paints
constexpr unsigned kSearchDelayMs = 220;
constexpr unsigned kProgressPeriodMs = 120;
constexpr unsigned kThumbDisplaysDelayMs = 100;
constexpr unsigned kThumbRedrawDelayMs = 30;

// Text of the search box, in UTF-16 units, that the search keeps.
constexpr int kSearchTextMax = 511;
