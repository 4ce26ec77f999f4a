// The menu bar, the routing of every command, the file list's context menu and keys,
// and Tab between the main window's controls.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/duplicate_control_win.h"
#include "app/duplicate_panel_win.h"
#include "app/ids.h"
#include "app/keyboard_focus_win.h"
#include "duplicates/keep_marks.h"
#include "main_window_fixture.h"

namespace {

using Items = std::vector<gui::RecordedMenuItem>;
using Texts = std::vector<std::wstring>;
using gui::sendCommand;

// How a separator appears among the recorded items of a menu: no text and command 0. A heading
// that opens a submenu has command 0 too, so only the text tells the two apart.
const gui::RecordedMenuItem kSeparator{L"", 0};

// Starts from -1 so that row 0 is examined as well; each search resumes after the row just found
// and ends at a negative answer. The rows come back ascending whatever order they were selected
// in: selecting {2, 1} yields {1, 2}.
std::vector<int> selectedRows(HWND list) {
    std::vector<int> rows;
    for (int row = ListView_GetNextItem(list, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(list, row, LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}

// The screen point of a row's bounds corner (bottom-left, or a point inside it).
POINT rowPoint(HWND list, int row, bool inside) {
    RECT bounds{};
    // LVM_GETITEMRECT reads from left which rectangle is wanted, then overwrites the whole
    // structure with the answer, so this has to be set before the message is sent.
    bounds.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds));
    // The bottom of a rectangle is exclusive: the outside point is on the first pixel line below
    // the row. The offsets of 5 and 2 keep the inside point off the row's edges.
    POINT at = inside ? POINT{bounds.left + 5, bounds.top + 2} : POINT{bounds.left, bounds.bottom};
    // The list answers in its own client coordinates, while WM_CONTEXTMENU and the popup position
    // use screen coordinates.
    ClientToScreen(list, &at);
    return at;
}

// Packs the point as WM_CONTEXTMENU carries it, 16 bits per coordinate. A negative one survives
// when read back as signed: -3 travels as 0xFFFD. The point (-1, -1) would not do as a mouse
// position, since it stands for the keyboard.
LPARAM pointParam(POINT at) { return MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)); }

// Reads the texts and commands back from the window's real menu, so a change of wording, shortcut
// text, order or command id must be made here too.
TEST_F(MainWindowTest, MenuBarHasEveryMenuWithItsTextsAndCommands) {
    openWindow();
    HMENU bar = GetMenu(window);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(gui::menuItems(bar), (Items{{L"&File", 0}, {L"&View", 0}, {L"&Tools", 0}, {L"&Help", 0}}));
    // Exit carries the system command SC_CLOSE rather than an IDM_ id of its own; the next test
    // follows what that command does.
    EXPECT_EQ(gui::menuItems(GetSubMenu(bar, 0)), (Items{{L"&Open folder...\tCtrl+O", IDM_OPEN_FOLDER},
                                                         {L"&Refresh\tF5", IDM_REFRESH},
                                                         kSeparator,
                                                         {L"E&xit", SC_CLOSE}}));
    EXPECT_EQ(gui::menuItems(GetSubMenu(bar, 1)), (Items{{L"&Search\tCtrl+F", IDM_SEARCH}}));
    HMENU tools = GetSubMenu(bar, 2);
    EXPECT_EQ(gui::menuItems(tools), (Items{{L"&Duplicate analysis", 0}, {L"Top 200 &largest", IDM_TOP200}}));
    EXPECT_EQ(gui::menuItems(GetSubMenu(tools, 0)), (Items{{L"&Quick (size only)", IDM_DUP_QUICK},
                                                           {L"&Exact (hash)", IDM_DUP_EXACT},
                                                           {L"Exact + &name/ext", IDM_DUP_EXACT_NAME},
                                                           {L"Similar &pictures", IDM_DUP_SIMILAR},
                                                           kSeparator,
                                                           {L"&Last result", IDM_DUP_LAST},
                                                           {L"&Clear result", IDM_DUP_CLEAR},
                                                           {L"E&xport result...", IDM_DUP_EXPORT},
                                                           {L"Apply policy to &all groups", IDM_DUP_APPLY_ALL},
                                                           {L"&Reclaim space...", IDM_DUP_RECLAIM},
                                                           {L"&Keep folders...", IDM_DUP_KEEP_FOLDERS}}));
    EXPECT_EQ(gui::menuItems(GetSubMenu(bar, 3)), (Items{{L"&About", IDM_ABOUT}}));
    // Plain items: none greyed out or ticked.
    MENUITEMINFOW info{};
    // Windows tells the version of the structure by its size and refuses the call when cbSize is
    // not set.
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE;
    // TRUE makes the 0 a position instead of a command id, so this reads the first item of the
    // File menu as a sample for the others.
    ASSERT_TRUE(GetMenuItemInfoW(GetSubMenu(bar, 0), 0, TRUE, &info));
    EXPECT_EQ(info.fState & (MFS_GRAYED | MFS_CHECKED), 0u);
}

TEST_F(MainWindowTest, ExitClosesTheWindowLikeItsCloseButtonWithExitCodeZero) {
    openWindowAndWaitForScan();
    sendCommand(window, SC_CLOSE);
    EXPECT_TRUE(IsWindow(window));  // posted, as the close button does
    // The close request is still in the queue after the command returns, so the window only goes
    // once messages are run. The loop's return value is the exit code of the program.
    EXPECT_EQ(runMessageLoop(window, nullptr), 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(seam.boxes.empty());  // no question asked
}

// One row per command: what it needs, and what shows that its handler ran.
struct CommandCase {
    // Shown by SCOPED_TRACE with a failure, as the cases share one loop and the line number alone
    // would not tell them apart.
    const char* name;
    int id;
    // The high word of WM_COMMAND's wParam: 0 as from a menu, 1 as from a keyboard shortcut,
    // otherwise the notification code of the control named by id.
    int code;
    // Runs before the recorded boxes and launches are cleared, so what it sets off itself is not
    // counted for the command.
    std::function<void()> prepare;
    // Runs as soon as the command's handler has returned. A check of work that goes on in the
    // background has to wait for its end itself, or the next case would start in the middle of it.
    std::function<void()> check;
};

// A duplicate result of one group holding the entries of rows 0 and 1, that group
// selected in the panel, the policy Manual.
void selectGroupOfFirstTwoRows(AppState& state) {
    // Needs at least two rows in the view, as viewIndex[0] and viewIndex[1] are read without a
    // check.
    DuplicateState& dup = state.dup;
    // Groups hold positions of entries, not rows, and viewIndex turns one into the other. The
    // smaller position is put first: if rows 0 and 1 showed entries 2 and 0, the group would be
    // {0, 2}.
    dup.dupResult.groups = {{{std::min(state.viewIndex[0], state.viewIndex[1]),
                              std::max(state.viewIndex[0], state.viewIndex[1])},
                             300}};
    // Row 0 of the panel shows group 0, and the next line selects that row; both are indexes, one
    // into the groups and one into the panel's rows.
    dup.dupGroupRows = {0};
    dup.dupSelectedRow = 0;
    dup.keepPolicy = KeepPolicy::Manual;
    // Comes last, after the group, the selected row and the policy are in place; the mark cases
    // then read groupMarks[0].
    refreshGroupMarks(dup, state.catalog.entries);
}

// Sends each command of a table to one window and checks a trace its handler leaves. The window
// and its state are shared by the whole table, so the order of the cases matters: some undo their
// own changes, others build on what an earlier case left behind.
TEST_F(MainWindowTest, EveryCommandReachesItsHandler) {
    openWindowAndWaitForScan();
    const std::wstring alpha = (tree.root() / L"alpha.jpg").wstring();
    AppState& s = *state;
    // Set by a case's prepare and read by its check through count, so a check sees how far a
    // generation moved rather than its absolute value, which depends on the cases before. With 4
    // before and 5 after, count gives 1.
    std::uint64_t before = 0;
    auto count = [&](std::uint64_t now) { return now - before; };
    // Gives an empty title when no box was recorded, so that a missing box fails the comparison
    // instead of calling back() on an empty vector.
    auto lastBox = [&] { return seam.boxes.empty() ? std::wstring() : seam.boxes.back().title; };
    // The result of an analysis arrives as the window's messages are pumped. A failed ASSERT in
    // here leaves only this lambda, so the check that called it goes on.
    auto waitForAnalysis = [&] { ASSERT_TRUE(gui::pumpUntil([&] { return !s.dup.dupRunning; })); };
    // Makes the check for one analysis command. Mode and text are captured by value because they
    // are parameters, gone by the time the check runs; the rest are locals of the test, which
    // outlive the table.
    auto analysis = [&](DuplicateMode mode, const wchar_t* text) {
        return [&, mode, text] {
            EXPECT_EQ(count(s.dup.dupGeneration), 1u);
            EXPECT_EQ(s.dup.dupMode, mode);
            // Must be read before messages are pumped below, while the analysis is still shown as
            // under way.
            EXPECT_EQ(status(), std::wstring(L"Analyzing duplicates (") + text + L") ...");
            // The prepare step chose item 3 of the box, images only. Starting an analysis puts the
            // box back to item 0, while the preset in the state stays as it was.
            EXPECT_EQ(SendMessageW(s.controls.presetCombo, CB_GETCURSEL, 0, 0), 0);
            EXPECT_EQ(s.view.activePreset, QuickPreset::ImagesOnly);  // only the box was set
            // Also keeps the analyses apart: the next case starts one of its own. The closing box
            // is recorded by the time the wait ends.
            waitForAnalysis();
            EXPECT_EQ(lastBox(), L"Duplicate analysis finished");
        };
    };
    // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the filter can change only through the
    // WM_COMMAND the loop sends. Captured by value, as the returned function outlives the
    // parameters.
    auto choose = [&](HWND combo, int item) { return [=] { SendMessageW(combo, CB_SETCURSEL, item, 0); }; };

    // Built after the window is open, because choose copies the control handles while the table is
    // being made.
    const CommandCase cases[] = {
        {"search", IDM_SEARCH, 1,
         [&] {
             gui::typeSearch(s.controls.searchEdit, L"alp");
             // Leaves the caret after the first letter with nothing selected, so the selection
             // from 0 to 3 found afterwards can only come from the command.
             SendMessageW(s.controls.searchEdit, EM_SETSEL, 1, 1);
         },
         [&] {
             // Start values that the expected answer does not contain, so a message that wrote
             // nothing would fail the checks.
             DWORD from = 9, to = 9;
             SendMessageW(s.controls.searchEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                          reinterpret_cast<LPARAM>(&to));
             EXPECT_EQ(from, 0u);
             EXPECT_EQ(to, 3u);
             // Empties the search again and lets the window follow, as later cases select row 0
             // and expect alpha.jpg there.
             gui::typeSearch(s.controls.searchEdit, L"");
             gui::pumpFor(300);
         }},
        {"refresh", IDM_REFRESH, 1, [&] { before = s.catalog.scanGeneration; },
         [&] {
             EXPECT_EQ(count(s.catalog.scanGeneration), 1u);
             // The rows must be back before the next case starts; the commands further on work on
             // the selected row.
             EXPECT_TRUE(waitForScan());
         }},
        {"context refresh", IDM_REFRESH_CONTEXT, 0, [&] { before = s.catalog.scanGeneration; },
         [&] {
             EXPECT_EQ(count(s.catalog.scanGeneration), 1u);
             EXPECT_TRUE(waitForScan());
         }},
        {"open folder", IDM_OPEN_FOLDER, 1, [&] { before = static_cast<std::uint64_t>(seam.folderPicks); },
         [&] { EXPECT_EQ(count(static_cast<std::uint64_t>(seam.folderPicks)), 1u); }},
        {"open", IDM_OPEN, 0, [&] { gui::selectRows(list(), {0}); },
         [&] {
             ASSERT_EQ(seam.launches.size(), 1u);
             // Opening a file passes no owner window, while showing it in its folder below passes
             // the main window.
             EXPECT_EQ(seam.launches[0].owner, nullptr);
             EXPECT_EQ(seam.launches[0].verb, L"open");
             EXPECT_EQ(seam.launches[0].file, alpha);
             EXPECT_EQ(seam.launches[0].params, L"");
         }},
        {"show in folder", IDM_SHOW_IN_FOLDER, 0, [&] { gui::selectRows(list(), {0}); },
         [&] {
             ASSERT_EQ(seam.launches.size(), 1u);
             EXPECT_EQ(seam.launches[0].owner, window);
             EXPECT_EQ(seam.launches[0].verb, L"open");
             EXPECT_EQ(seam.launches[0].file, L"explorer.exe");
             // The quotes keep a path with spaces or commas together as one argument of /select.
             EXPECT_EQ(seam.launches[0].params, L"/select,\"" + alpha + L"\"");
         }},
        {"copy path", IDM_COPY_PATH, 0, [&] { gui::selectRows(list(), {0}); },
         [&] { EXPECT_EQ(gui::clipboardText(), alpha); }},
        {"delete", IDM_DELETE, 0, [&] { gui::selectRows(list(), {0}); },
         [&] {
             EXPECT_EQ(lastBox(), L"Confirm delete");  // answered No
             EXPECT_TRUE(std::filesystem::exists(alpha));
         }},
        {"quick analysis", IDM_DUP_QUICK, 0,
         [&] { gui::chooseComboItem(window, s.controls.presetCombo, 3), before = s.dup.dupGeneration; },
         analysis(DuplicateMode::SizeOnly, L"Size only")},
        {"exact analysis", IDM_DUP_EXACT, 0,
         [&] { gui::chooseComboItem(window, s.controls.presetCombo, 3), before = s.dup.dupGeneration; },
         analysis(DuplicateMode::ExactHash, L"Exact hash")},
        {"exact and name analysis", IDM_DUP_EXACT_NAME, 0,
         [&] { gui::chooseComboItem(window, s.controls.presetCombo, 3), before = s.dup.dupGeneration; },
         analysis(DuplicateMode::ExactHashNameExt, L"Exact hash + name/ext")},
        {"similar pictures analysis", IDM_DUP_SIMILAR, 0,
         [&] { gui::chooseComboItem(window, s.controls.presetCombo, 3), before = s.dup.dupGeneration; },
         analysis(DuplicateMode::SimilarPictures, L"Similar pictures")},
        {"last result", IDM_DUP_LAST, 0, [] {},
         [&] {
             // Four analyses have finished by now and the answer is still that there is no result.
             // This case and the three after it must stay ahead of mark keep, which puts a group
             // into the state by hand.
             ASSERT_EQ(seam.boxes.size(), 1u);
             EXPECT_EQ(seam.boxes[0].text, L"No duplicate result available yet.");
             EXPECT_EQ(seam.boxes[0].title, L"Duplicate analysis");
         }},
        {"export result", IDM_DUP_EXPORT, 0, [] {},
         [&] {
             ASSERT_EQ(seam.boxes.size(), 1u);
             EXPECT_EQ(seam.boxes[0].text, L"No duplicate result available yet.");
             // The command gives up before asking where to save, so no file dialog is recorded.
             EXPECT_TRUE(seam.saveRequests.empty());
         }},
        {"apply policy to all groups", IDM_DUP_APPLY_ALL, 0, [] {},
         [&] {
             ASSERT_EQ(seam.boxes.size(), 1u);
             EXPECT_EQ(seam.boxes[0].text, L"No duplicate result available yet.");
             EXPECT_EQ(seam.boxes[0].title, L"Duplicate analysis");
         }},
        {"reclaim space", IDM_DUP_RECLAIM, 0, [] {},
         [&] {
             ASSERT_EQ(seam.boxes.size(), 1u);
             EXPECT_EQ(seam.boxes[0].text, L"No duplicate result available yet.");
             EXPECT_FALSE(s.dup.reclaim.running);
         }},
        {"clear result", IDM_DUP_CLEAR, 0, [&] { before = s.list.renderGeneration; },
         [&] { EXPECT_EQ(count(s.list.renderGeneration), 1u); }},
        {"top 200", IDM_TOP200, 0, [] {}, [&] { EXPECT_EQ(s.view.activePreset, QuickPreset::Top200Largest); }},
        {"about", IDM_ABOUT, 0, [] {},
         [&] {
             ASSERT_EQ(seam.boxes.size(), 1u);
             EXPECT_EQ(seam.boxes[0].title, L"About Orvane");
             // A search backwards from position 0 can match only at the start, so this tests the
             // beginning of the text and leaves the rest free to change.
             EXPECT_EQ(seam.boxes[0].text.rfind(L"Orvane v0.2 alpha\n\n", 0), 0u);
             // The type also holds the bits for the buttons; the mask leaves the icon alone for
             // the comparison.
             EXPECT_EQ(seam.boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
             EXPECT_EQ(seam.boxOwners[0], window);
         }},
        {"search box", IDC_SEARCH, EN_CHANGE,
         [&] {
             SetWindowTextW(s.controls.searchEdit, L"gam");  // notifies by itself: forgotten again
             // Without this the text would already be in the state, and the check would pass even
             // if the command below did nothing.
             s.view.searchText.clear();
         },
         [&] {
             EXPECT_EQ(s.view.searchText, L"gam");
             // The search text is stored while the command is handled, but the shorter list may
             // come later, so it is waited for.
             ASSERT_TRUE(gui::pumpUntil([&] { return gui::rowCount(list()) == 1; }));
             gui::typeSearch(s.controls.searchEdit, L"");
             gui::pumpFor(300);
         }},
        {"type box", IDC_TYPE_FILTER, CBN_SELCHANGE, choose(s.controls.typeCombo, 2),
         [&] { EXPECT_EQ(s.view.typeFilter, TypeFilter::Videos); }},
        {"preset box", IDC_PRESET, CBN_SELCHANGE, choose(s.controls.presetCombo, 4),
         [&] { EXPECT_EQ(s.view.activePreset, QuickPreset::VideosOnly); }},
        {"view mode box", IDC_VIEW_MODE, CBN_SELCHANGE, choose(s.controls.viewModeCombo, 1),
         [&] { EXPECT_EQ(s.list.viewMode, ViewMode::Icons); }},
        {"date box", IDC_DATE_FILTER, CBN_SELCHANGE, choose(s.controls.dateCombo, 2),
         [&] { EXPECT_EQ(s.view.dateFilter, DateFilter::Last7Days); }},
        {"keep policy box", IDC_KEEP_POLICY, CBN_SELCHANGE, choose(s.controls.keepPolicyCombo, 5),
         [&] { EXPECT_EQ(s.dup.keepPolicy, KeepPolicy::Manual); }},
        {"apply policy", IDC_APPLY_POLICY, BN_CLICKED, [] {},
         [&] {
             ASSERT_EQ(seam.boxes.size(), 1u);
             // Holds because no group is selected yet; the first one comes with the next case.
             EXPECT_EQ(seam.boxes[0].text, L"Select a duplicate group first.");
             EXPECT_EQ(seam.boxes[0].title, L"Keep policy");
         }},
        {"mark keep", IDC_MARK_KEEP, BN_CLICKED,
         [&] {
             // The cases above left type, preset and date filters narrowed. The first preset is
             // chosen before the group is made, which needs two rows in the view.
             gui::chooseComboItem(window, s.controls.presetCombo, 0);
             selectGroupOfFirstTwoRows(s);
             // After the group is made, so that the command finds row 1 selected and marks that
             // entry alone.
             gui::selectRows(list(), {1});
         },
         [&] {
             EXPECT_TRUE(seam.boxes.empty());
             EXPECT_EQ(s.dup.groupMarks[0].manualKeep, EntrySet{s.viewIndex[1]});
         }},
        {"mark delete", IDC_MARK_DELETE, BN_CLICKED,
         [&] {
             selectGroupOfFirstTwoRows(s);
             gui::selectRows(list(), {0});
         },
         [&] { EXPECT_EQ(s.dup.groupMarks[0].manualDelete.count(s.viewIndex[0]), 1u); }},
        {"clear manual", IDC_CLEAR_MANUAL, BN_CLICKED, [&] { before = s.list.renderGeneration; },
         [&] {
             // Works on the group that the mark delete case left selected, so this case cannot be
             // moved away from it.
             EXPECT_TRUE(s.dup.groupMarks[0].manualKeep.empty());
             EXPECT_EQ(count(s.list.renderGeneration), 1u);
             // Drops the group made by hand, so that the rescan of the next case does not meet
             // positions of the old entries.
             resetDuplicateResult(window, s);
         }},
        {"recursive box", IDC_RECURSIVE, BN_CLICKED,
         [&] {
             // BM_SETCHECK does not notify the parent, so no scan starts here. The handler finds
             // the box ticked when the command arrives.
             SendMessageW(s.controls.recursiveCheck, BM_SETCHECK, BST_CHECKED, 0);
             before = s.catalog.scanGeneration;
         },
         [&] {
             EXPECT_TRUE(s.catalog.recursiveScan);
             EXPECT_EQ(count(s.catalog.scanGeneration), 1u);
             EXPECT_TRUE(waitForScan());
         }},
        {"cancel thumbs", IDC_CANCEL_THUMBS, BN_CLICKED, [&] { before = s.thumbs.thumbGeneration; },
         [&] { EXPECT_EQ(count(s.thumbs.thumbGeneration), 1u); }},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        // Cleared between prepare and the command: checks such as one box or one launch count only
        // what the command itself caused.
        seam.boxes.clear();
        seam.boxOwners.clear();
        seam.launches.clear();
        // SendMessage returns after the handler has finished, so a check may look at the state at
        // once.
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(c.id, c.code), 0);
        c.check();
    }
}

TEST_F(MainWindowTest, AControlNotificationOtherThanTheHandledOneChangesNothing) {
    openWindowAndWaitForScan();
    // The boxes are changed without a notification and then send a code that has no handler. Were
    // the code ignored, the command id alone would apply the new choice or start a scan.
    SendMessageW(state->controls.typeCombo, CB_SETCURSEL, 2, 0);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_TYPE_FILTER, CBN_DROPDOWN), 0);
    SendMessageW(state->controls.recursiveCheck, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_RECURSIVE, BN_SETFOCUS), 0);
    EXPECT_EQ(state->view.typeFilter, TypeFilter::AllTypes);
    EXPECT_FALSE(state->catalog.recursiveScan);
    // The one scan is that of opening the window.
    EXPECT_EQ(state->catalog.scanGeneration, 1u);
}

TEST_F(MainWindowTest, RightClickOnARowMakesItTheOnlySelectedRowBelowTheRowsKeepsTheSelection) {
    openWindowAndWaitForScan();
    gui::selectRows(list(), {1, 2});
    const POINT onRow0 = rowPoint(list(), 0, true);
    // The wParam names the window that was clicked; the handler uses it to tell the list from
    // other controls.
    SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list()), pointParam(onRow0));
    EXPECT_EQ(selectedRows(list()), (std::vector<int>{0}));
    EXPECT_EQ(ListView_GetNextItem(list(), -1, LVNI_FOCUSED), 0);
    ASSERT_EQ(seam.popups.size(), 1u);
    const gui::RecordedPopup& menu = seam.popups[0];
    EXPECT_EQ(menu.owner, window);
    EXPECT_EQ(menu.at.x, onRow0.x);
    EXPECT_EQ(menu.at.y, onRow0.y);
    EXPECT_EQ(menu.flags, static_cast<UINT>(TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN));
    EXPECT_EQ(menu.items, (Items{{L"Open", IDM_OPEN},
                                 {L"Show in folder", IDM_SHOW_IN_FOLDER},
                                 {L"Copy path", IDM_COPY_PATH},
                                 kSeparator,
                                 {L"Delete", IDM_DELETE},
                                 {L"Move to Recycle Bin", IDM_RECYCLE},
                                 kSeparator,
                                 {L"Refresh", IDM_REFRESH_CONTEXT},
                                 kSeparator,
                                 {L"Properties", IDM_PROPERTIES}}));

    // The right click above reduced the selection to row 0, so two rows are selected afresh.
    gui::selectRows(list(), {1, 2});
    POINT below = rowPoint(list(), 2, false);
    // Row 2 is the last of the three, so 40 pixels below its bottom edge there is no row to hit.
    below.y += 40;
    SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list()), pointParam(below));
    EXPECT_EQ(selectedRows(list()), (std::vector<int>{1, 2}));
    ASSERT_EQ(seam.popups.size(), 2u);
    EXPECT_EQ(seam.popups[1].at.y, below.y);

    // Another window's context menu is not the list's.
    SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(state->controls.treeView), pointParam(onRow0));
    // Still the two popups from before: the click on the tree, though at a point over row 0 of the
    // list, opened none.
    EXPECT_EQ(seam.popups.size(), 2u);
}

TEST_F(MainWindowTest, KeyboardContextMenuOpensUnderTheFirstSelectedRowElseAtTheMouse) {
    openWindowAndWaitForScan();
    // Both halves 0xFFFF, that is (-1, -1), is how Windows marks a context menu asked for from the
    // keyboard, which has no mouse position.
    const LPARAM fromKeyboard = MAKELPARAM(0xFFFF, 0xFFFF);
    // Selected in the order 2, 1 to show that the menu goes under the topmost selected row, not
    // the one chosen first.
    gui::selectRows(list(), {2, 1});
    SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list()), fromKeyboard);
    ASSERT_EQ(seam.popups.size(), 1u);
    const POINT underRow1 = rowPoint(list(), 1, false);
    EXPECT_EQ(seam.popups[0].at.x, underRow1.x);
    EXPECT_EQ(seam.popups[0].at.y, underRow1.y);
    EXPECT_EQ(selectedRows(list()), (std::vector<int>{1, 2}));

    gui::selectRows(list(), {});
    SetCursorPos(321, 123);
    POINT cursor{};
    // Read back rather than taken as 321, 123, since the system may keep the cursor within other
    // bounds.
    GetCursorPos(&cursor);
    SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list()), fromKeyboard);
    ASSERT_EQ(seam.popups.size(), 2u);
    EXPECT_EQ(seam.popups[1].at.x, cursor.x);
    EXPECT_EQ(seam.popups[1].at.y, cursor.y);
}

TEST_F(MainWindowTest, EnterOpensAndDeleteAsksWithOrWithoutControlAndNothingWithoutASelection) {
    openWindowAndWaitForScan();
    const std::wstring alpha = (tree.root() / L"alpha.jpg").wstring();
    const struct {
        WPARAM key;
        bool control;
        bool selected;
        // How many launches and boxes the key press should record. Ctrl makes no difference, a
        // missing selection leaves both at 0, and X stands for a key that does nothing.
        std::size_t launches;
        std::size_t boxes;
    } cases[] = {
        {VK_RETURN, false, true, 1, 0}, {VK_RETURN, true, true, 1, 0}, {VK_RETURN, false, false, 0, 0},
        {VK_DELETE, false, true, 0, 1}, {VK_DELETE, true, true, 0, 1}, {VK_DELETE, false, false, 0, 0},
        {'X', false, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << (c.control ? " with Ctrl" : "")
                                        << (c.selected ? "" : " without selection"));
        seam.launches.clear();
        seam.boxes.clear();
        if (c.selected) gui::selectRows(list(), {0});
        else gui::selectRows(list(), {});
        // WM_KEYDOWN does not say whether Ctrl is held, so the key state is set around the message
        // and released afterwards, or the next case would inherit it.
        gui::setKeyDown(VK_CONTROL, c.control);
        SendMessageW(list(), WM_KEYDOWN, c.key, 0);  // the list tells its parent with LVN_KEYDOWN
        gui::setKeyDown(VK_CONTROL, false);
        EXPECT_EQ(seam.launches.size(), c.launches);
        EXPECT_EQ(seam.boxes.size(), c.boxes);
        // Runs over nothing when no launch was expected; the counts above make sure an expected
        // one is there to be compared.
        for (const gui::RecordedLaunch& launch : seam.launches) EXPECT_EQ(launch.file, alpha);
        for (const gui::RecordedBox& box : seam.boxes) EXPECT_EQ(box.text, L"Delete file?\nalpha.jpg");
    }
    EXPECT_TRUE(std::filesystem::exists(alpha));
    EXPECT_EQ(gui::rowCount(list()), 3);
}

// What the message loop does with a Tab key press in the control that has the focus.
void pressTab(HWND main, bool shift) {
    // Like Ctrl above, Shift is not part of the message and has to be held in the key state while
    // it is translated.
    gui::setKeyDown(VK_SHIFT, shift);
    MSG msg{GetFocus(), WM_KEYDOWN, VK_TAB, 1, GetTickCount(), {0, 0}};
    // True means the key was used up and the message is not to be passed on to the control.
    EXPECT_TRUE(translateTabKey(main, appStateOf(main), msg));
    gui::setKeyDown(VK_SHIFT, false);
}

TEST_F(MainWindowTest, TabAndShiftTabMoveTheFocusThroughTheControlsShown) {
    openWindowAndWaitForScan(true);
    const MainControls& c = state->controls;
    // The order of the Tab key. The file list comes last, so starting there makes the first Tab go
    // round to the search box.
    const std::vector<HWND> forward = {c.searchEdit, c.presetCombo, c.viewModeCombo, c.recursiveCheck,
                                       c.dateCombo,  c.typeCombo,   c.treeView,      c.fileList};
    SetFocus(c.fileList);
    for (HWND expected : forward) {
        pressTab(window, false);
        EXPECT_EQ(GetFocus(), expected);
    }
    // The focus is on the file list, the last of the eight, so the way back begins one before it:
    // seven steps end at the search box.
    for (auto it = forward.rbegin() + 1; it != forward.rend(); ++it) {
        pressTab(window, true);
        EXPECT_EQ(GetFocus(), *it);
    }
    pressTab(window, true);  // from the first control back round to the last
    EXPECT_EQ(GetFocus(), c.fileList);

    // An edit reached by Tab has its text selected, as in a dialog.
    gui::typeSearch(c.searchEdit, L"abc");
    SetFocus(c.typeCombo);
    // Three steps: from the type box to the tree, to the file list, and round to the search box.
    for (int i = 0; i < 3; ++i) pressTab(window, false);
    EXPECT_EQ(GetFocus(), c.searchEdit);
    DWORD from = 9, to = 9;
    SendMessageW(c.searchEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 3u);

    // With the duplicate panel shown, its enabled controls follow the file list.
    state->dup.dupGroupRows = {0};
    state->dup.dupResult.groups = {{{0, 1}, 1}};
    // Enables or disables the panel's controls from the group set just above, which has to be in
    // the state first.
    updateDuplicateControls(window, *state);
    ShowWindow(c.dupGroupsList, SW_SHOW);
    SetFocus(c.fileList);
    pressTab(window, false);
    EXPECT_EQ(GetFocus(), c.keepPolicyCombo);
    pressTab(window, false);  // the kept-copy filter's check box, usable without a group selected
    EXPECT_EQ(GetFocus(), c.onlyKeptGroupsCheck);
    pressTab(window, false);  // the buttons are disabled with no group selected
    EXPECT_EQ(GetFocus(), c.dupGroupsList);
    pressTab(window, false);
    EXPECT_EQ(GetFocus(), c.searchEdit);

    // Other keys stay with the controls: Enter still reaches the file list.
    MSG enter{c.fileList, WM_KEYDOWN, VK_RETURN, 1, GetTickCount(), {0, 0}};
    // False leaves the message to the loop, which passes it on in the usual way.
    EXPECT_FALSE(translateTabKey(window, state, enter));
}

TEST_F(MainWindowTest, TheFocusedControlGetsTheFocusBackWhenTheWindowIsActivatedAgain) {
    openWindowAndWaitForScan(true);
    SetFocus(state->controls.typeCombo);
    SendMessageW(window, WM_ACTIVATE, WA_INACTIVE, 0);
    // Takes the focus away from the type box, so that finding it there at the end shows it was
    // given back and not merely kept.
    SetFocus(window);
    SendMessageW(window, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(GetFocus(), state->controls.typeCombo);
}

// Sends the paths as a drop from the shell does, with the drop handle in wParam. The handler has
// finished on return, so boxes and the scan generation can be read at once.
void drop(HWND window, const std::vector<std::wstring>& paths) {
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(gui::makeDrop(paths)), 0);
}

// Links made on the Unix side (Wine cannot make them): links\dirlink.jpg points to the
// folder links\folder, links\broken.jpg to nothing.
TEST_F(MainWindowTest, ALinkToAFolderCountsAsAFolderWhenDropped) {
    const char* links = std::getenv("ORVANE_TEST_UNIX_LINKS");
    // An unset and an empty variable both skip the test, before a window is opened.
    if (!links || !*links) GTEST_SKIP() << "no tree of Unix links was prepared (only under Wine)";
    const std::filesystem::path root = std::filesystem::path(links) / "links";
    openWindowAndWaitForScan();

    // A link whose target does not exist and a path that does not exist: both must be refused, in
    // one message for the whole drop.
    drop(window, {(root / L"broken.jpg").wstring(), (tree.root() / L"gone").wstring()});
    ASSERT_EQ(seam.boxes.size(), 1u);  // neither is a folder
    EXPECT_EQ(seam.boxes[0].text, L"Dropped items do not contain a folder. Please drop a folder.");
    EXPECT_EQ(seam.boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(seam.boxOwners[0], window);
    EXPECT_EQ(state->catalog.scanGeneration, 1u);

    // The picture comes first, so the handler must look past it to find the folder among the
    // dropped paths.
    drop(window, {(root / L"photo.png").wstring(), (root / L"dirlink.jpg").wstring()});
    // Still the one box of the first drop; a drop with a folder in it gives no warning about its
    // other items.
    EXPECT_EQ(seam.boxes.size(), 1u);
    EXPECT_EQ(state->catalog.scanGeneration, 2u);
    // The tree is named after the link, not after the folder it points to.
    EXPECT_EQ(gui::treeItemText(state->controls.treeView, TreeView_GetRoot(state->controls.treeView)),
              L"dirlink.jpg");
    ASSERT_TRUE(waitForScan());
    // The file is inside the target folder, so the scan went through the link.
    EXPECT_EQ(gui::column(list(), 0), (Texts{L"inside.jpg"}));
}

}  // namespace
