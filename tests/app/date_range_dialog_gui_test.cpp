// The custom date range dialog, driven through its real window while the main window
// waits in the dialog's own message loop.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/date_range_dialog_win.h"
#include "app/ids.h"
#include "main_window_fixture.h"
#include "view/date_filter.h"

// Found by argument-dependent lookup, so beside LocalDate in the global namespace.
bool operator==(const LocalDate& a, const LocalDate& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// Lets a failed date comparison print both dates. The numbers aren't padded, so 1 July 2024 prints
// as 2024-7-1.
std::ostream& operator<<(std::ostream& out, const LocalDate& d) {
    return out << d.year << "-" << d.month << "-" << d.day;
}

namespace {

// Gives nullptr when no dialog is open, which the tests use to check that it has gone.
HWND openDialog() { return gui::openWindowOfClass(kDateRangeClass); }

// The date range dialog driven by steps, one per timer tick (see gui::DialogScript).
class DialogScript : public gui::DialogScript {
public:
    explicit DialogScript(std::vector<Step> steps) : gui::DialogScript(kDateRangeClass, std::move(steps)) {}
};

// The time fields stay zero; the pickers are used here for their dates.
SYSTEMTIME dateOf(int year, int month, int day) {
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    return t;
}

// If the control is missing, t stays zeroed and the result is 0-0-0, which can't match a real
// date.
LocalDate pickerDate(HWND dialog, int id) {
    SYSTEMTIME t{};
    SendMessageW(GetDlgItem(dialog, id), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t));
    return {t.wYear, t.wMonth, t.wDay};
}

void setPicker(HWND dialog, int id, const SYSTEMTIME& date) {
    SendMessageW(GetDlgItem(dialog, id), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&date));
}

// BM_CLICK is handled before SendMessageW returns, so OK or Cancel may already have closed the
// dialog by then. Steps therefore click last and don't touch the dialog afterwards.
void click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// CB_GETLBTEXT isn't told the buffer's size, so the array must be larger than the longest item
// text. An item that doesn't exist gives an empty string.
std::wstring comboItem(HWND combo, int item) {
    wchar_t text[128] = {};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
    return text;
}

// The dialog runs its own message loop inside the combo box selection, so a test can't act on it
// from the outside. Each test builds its script first, then makes the selection, and checks the
// main window's state once that call has returned.
class DateRangeDialogTest : public MainWindowTest {
protected:
    // Chooses the custom item of the date box; returns when the dialog has finished.
    void chooseCustomRange(DialogScript& script) {
        // Item 4 is the custom range. This call blocks while the script's steps run, and returns
        // when the dialog has closed.
        gui::chooseComboItem(window, state->controls.dateCombo, 4);
        EXPECT_TRUE(script.finished());
        // A script has to close the dialog itself; being closed by the watchdog counts as a
        // failure even if the later checks would pass.
        EXPECT_FALSE(script.closedByWatchdog);
        EXPECT_EQ(openDialog(), nullptr);
    }
    int dateItem() const { return static_cast<int>(SendMessageW(state->controls.dateCombo, CB_GETCURSEL, 0, 0)); }
};

TEST_F(DateRangeDialogTest, FirstUseShowsThirtyDaysBackToTodayAndCancelPutsTheBoxBack) {
    openWindowAndWaitForScan();
    // Cancel must restore this choice. Starting from item 2 rather than the first item tells
    // restoring apart from resetting.
    gui::chooseComboItem(window, state->controls.dateCombo, 2);  // Last 7 days
    // Read after the filter change above, so that its own rebuild isn't counted against the
    // cancelled dialog.
    const std::uint64_t rebuilds = state->list.renderGeneration;
    const std::int64_t start = state->view.customStart;
    EXPECT_EQ(state->view.customEnd - start, kTicks30Days);

    DialogScript script({[&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(gui::windowText(dialog), L"Select date range");
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), window);
        EXPECT_FALSE(IsWindowEnabled(window));
        EXPECT_TRUE(GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
        // Compared with the full mask because WS_CAPTION consists of two bits; a plain nonzero
        // test would pass with just one of them.
        EXPECT_EQ(GetWindowLongPtrW(dialog, GWL_STYLE) & (WS_POPUP | WS_CAPTION | WS_SYSMENU),
                  static_cast<LONG_PTR>(WS_POPUP | WS_CAPTION | WS_SYSMENU));
        RECT outer{};
        GetWindowRect(dialog, &outer);
        EXPECT_EQ(outer.right - outer.left, 235);
        EXPECT_EQ(outer.bottom - outer.top, 165);

        // The entries stand in the order in which the dialog's children are walked below, so the
        // order of the controls is checked too. The labels share id 0 and can't be looked up by
        // id.
        const struct {
            const wchar_t* className;
            int id;
            RECT place;  // left, top, right, bottom in the dialog's client area
            const wchar_t* text;
            LONG_PTR styles;
        } expected[] = {
            {L"Static", 0, {14, 18, 54, 38}, L"From:", 0},
            {L"Static", 0, {14, 54, 54, 74}, L"To:", 0},
            {L"SysDateTimePick32", IDC_RANGE_FROM, {62, 14, 202, 38}, nullptr, WS_TABSTOP},
            {L"SysDateTimePick32", IDC_RANGE_TO, {62, 50, 202, 74}, nullptr, WS_TABSTOP},
            {L"Button", IDC_RANGE_OK, {62, 90, 132, 116}, L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON},
            {L"Button", IDC_RANGE_CANCEL, {136, 90, 206, 116}, L"Cancel", WS_TABSTOP},
        };
        HWND child = GetWindow(dialog, GW_CHILD);
        for (const auto& e : expected) {
            ASSERT_NE(child, nullptr);
            wchar_t name[64] = {};
            GetClassNameW(child, name, 64);
            // Windows class names ignore case, so the comparison does as well.
            EXPECT_EQ(_wcsicmp(name, e.className), 0) << GetDlgCtrlID(child);
            EXPECT_EQ(GetDlgCtrlID(child), e.id);
            const RECT r = gui::childRect(child);
            EXPECT_EQ(r.left, e.place.left);
            EXPECT_EQ(r.top, e.place.top);
            EXPECT_EQ(r.right, e.place.right);
            EXPECT_EQ(r.bottom, e.place.bottom);
            // The pickers have no expected text here, since theirs is a date in the user's
            // regional format.
            if (e.text) {
                EXPECT_EQ(gui::windowText(child), e.text);
            }
            const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
            EXPECT_EQ(style & WS_TABSTOP, e.styles & WS_TABSTOP);
            // Button types are values in the low bits, not separate flags, so the type is masked
            // out before it is compared.
            if (e.styles & BS_DEFPUSHBUTTON) {
                EXPECT_EQ(style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
            }
            // Made without an extended style (the pickers give themselves a sunken edge).
            EXPECT_EQ(GetWindowLongPtrW(child, GWL_EXSTYLE) & ~(WS_EX_NOPARENTNOTIFY | WS_EX_CLIENTEDGE), 0);
            child = GetWindow(child, GW_HWNDNEXT);
        }
        // Nothing follows the last expected control, so an additional child would fail here.
        EXPECT_EQ(child, nullptr);

        EXPECT_EQ(pickerDate(dialog, IDC_RANGE_FROM), ticksToLocalDate(start));
        // To shows today's date, read from the clock, and not the stored customEnd.
        EXPECT_EQ(pickerDate(dialog, IDC_RANGE_TO), ticksToLocalDate(currentTicks1970()));
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_RANGE_FROM));
        click(dialog, IDC_RANGE_CANCEL);
    }});
    chooseCustomRange(script);
    EXPECT_TRUE(IsWindowEnabled(window));
    EXPECT_EQ(dateItem(), 2);
    EXPECT_EQ(state->view.dateFilter, DateFilter::Last7Days);
    // The stored range must survive a cancel, because it is what the pickers show next time.
    EXPECT_EQ(state->view.customStart, start);
    EXPECT_EQ(state->list.renderGeneration, rebuilds);  // not refreshed
}

TEST_F(DateRangeDialogTest, OneDayIsAcceptedAndShownAgainNextTime) {
    openWindowAndWaitForScan();
    const std::uint64_t rebuilds = state->list.renderGeneration;
    DialogScript accept({[&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        // From and To on the same day is the smallest range that is accepted; one day less is
        // refused in a later test.
        setPicker(dialog, IDC_RANGE_FROM, dateOf(2024, 7, 1));
        setPicker(dialog, IDC_RANGE_TO, dateOf(2024, 7, 1));
        click(dialog, IDC_RANGE_OK);
    }});
    chooseCustomRange(accept);
    // The expected ticks come from the program's own conversion, so this checks that the chosen
    // dates arrive, not how a day's limits are calculated.
    const auto [start, end] = customRangeFromDates({2024, 7, 1}, {2024, 7, 1});
    EXPECT_EQ(state->view.customStart, start);
    EXPECT_EQ(state->view.customEnd, end);
    EXPECT_EQ(state->view.dateFilter, DateFilter::Custom);
    EXPECT_EQ(dateItem(), 4);
    // The custom item's own text is replaced by the range, and it stays at index 4.
    EXPECT_EQ(comboItem(state->controls.dateCombo, 4), L"Custom: 2024-07-01 -> 2024-07-01");
    // Accepting must rebuild the list exactly once, although both the filter and the range have
    // changed.
    EXPECT_EQ(state->list.renderGeneration, rebuilds + 1);
    EXPECT_EQ(gui::rowCount(list()), 0);  // the test's files were all written today
    EXPECT_NE(status().find(L" | Date: Custom: 2024-07-01 -> 2024-07-01 | "), std::wstring::npos);

    // The second time the pickers show that day; the title bar's close button is a cancel.
    DialogScript reopen({[&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(pickerDate(dialog, IDC_RANGE_FROM), (LocalDate{2024, 7, 1}));
        EXPECT_EQ(pickerDate(dialog, IDC_RANGE_TO), (LocalDate{2024, 7, 1}));
        // Changes To before closing, so that a close wrongly taken as OK would show up in
        // customEnd.
        setPicker(dialog, IDC_RANGE_TO, dateOf(2024, 8, 1));
        SendMessageW(dialog, WM_CLOSE, 0, 0);
    }});
    chooseCustomRange(reopen);
    EXPECT_EQ(state->view.customEnd, end);
    EXPECT_EQ(dateItem(), 4);
    EXPECT_EQ(state->list.renderGeneration, rebuilds + 1);
}

TEST_F(DateRangeDialogTest, FromAfterToIsRefusedAndTheDialogStaysOpenWithTheValues) {
    openWindowAndWaitForScan();
    DialogScript script({
        [&](HWND dialog) {
            ASSERT_NE(dialog, nullptr);
            // One day the wrong way round, the nearest case to the accepted single day.
            setPicker(dialog, IDC_RANGE_FROM, dateOf(2024, 7, 2));
            setPicker(dialog, IDC_RANGE_TO, dateOf(2024, 7, 1));
            click(dialog, IDC_RANGE_OK);
        },
        [&](HWND dialog) {
            ASSERT_NE(dialog, nullptr);  // still open
            // The warning is recorded by the test's seam. ASSERT guards the indexing of boxes[0]
            // below.
            ASSERT_EQ(seam.boxes.size(), 1u);
            EXPECT_EQ(seam.boxes[0].text, L"'From' date must be before or equal to 'To' date.");
            EXPECT_EQ(seam.boxes[0].title, L"Invalid range");
            EXPECT_EQ(seam.boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
            // The warning belongs to the dialog, not to the main window, which is disabled while
            // the dialog is open.
            EXPECT_EQ(seam.boxOwners[0], dialog);
            EXPECT_EQ(pickerDate(dialog, IDC_RANGE_FROM), (LocalDate{2024, 7, 2}));
            EXPECT_EQ(pickerDate(dialog, IDC_RANGE_TO), (LocalDate{2024, 7, 1}));
            click(dialog, IDC_RANGE_CANCEL);
        },
    });
    chooseCustomRange(script);
    // The refused dates leave no trace: after Cancel the filter is still the first item.
    EXPECT_EQ(state->view.dateFilter, DateFilter::AllDates);
    EXPECT_EQ(dateItem(), 0);
}

TEST_F(DateRangeDialogTest, TabMovesBetweenFromToOkAndCancel) {
    openWindowAndWaitForScan();
    std::vector<int> focused;  // the control id with the focus before each Tab
    auto pressTab = [&](bool shift) {
        // shift is copied because the step runs after pressTab has returned; focused is shared by
        // reference so all steps add to one list.
        return [&, shift](HWND dialog) {
            ASSERT_NE(dialog, nullptr);
            focused.push_back(GetDlgCtrlID(GetFocus()));
            gui::setKeyDown(VK_SHIFT, shift);
            // Posted rather than sent, since a sent message would go straight to the control and
            // bypass the loop that turns Tab into a focus move. The result is seen by the next
            // step.
            PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 1);  // the dialog's loop handles it
        };
    };
    // Four Tabs go From, To, OK, Cancel and wrap round to From. Two Shift+Tabs then go back to
    // Cancel and OK. Each step notes the focus before its key, so the last step is needed to note
    // the seventh entry.
    DialogScript script({
        pressTab(false), pressTab(false), pressTab(false), pressTab(false), pressTab(true), pressTab(true),
        [&](HWND dialog) {
            // Releases Shift so that it doesn't stay down for whatever runs next.
            gui::setKeyDown(VK_SHIFT, false);
            focused.push_back(GetDlgCtrlID(GetFocus()));
            click(dialog, IDC_RANGE_CANCEL);
        },
    });
    chooseCustomRange(script);
    EXPECT_EQ(focused, (std::vector<int>{IDC_RANGE_FROM, IDC_RANGE_TO, IDC_RANGE_OK, IDC_RANGE_CANCEL,
                                         IDC_RANGE_FROM, IDC_RANGE_CANCEL, IDC_RANGE_OK}));
}

// Enter is OK and Escape is Cancel, pressed on the keyboard (the dialog's loop turns the
// key into the command) or sent as the command itself.
TEST_F(DateRangeDialogTest, EnterAcceptsAndEscapeCancels) {
    openWindowAndWaitForScan();
    const struct {
        const char* how;
        bool accept;
        bool keyboard;
    } cases[] = {{"Enter key", true, true}, {"IDOK", true, false}, {"Escape key", false, true}, {"IDCANCEL", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Zero marks a range that has not been accepted; the check at the end of each case relies
        // on it, since the cases share one window.
        state->view.customStart = state->view.customEnd = 0;
        // Back to the first item, so that an accepted case doesn't leave item 4 as the one a
        // cancelled case would restore.
        gui::chooseComboItem(window, state->controls.dateCombo, 0);
        DialogScript script({[&](HWND dialog) {
            ASSERT_NE(dialog, nullptr);
            setPicker(dialog, IDC_RANGE_FROM, dateOf(2024, 7, 1));
            setPicker(dialog, IDC_RANGE_TO, dateOf(2024, 7, 2));
            if (c.keyboard) {
                // The focus is on a picker, not on a button, so Enter must reach OK as the
                // dialog's default button.
                SetFocus(GetDlgItem(dialog, IDC_RANGE_TO));
                PostMessageW(GetFocus(), WM_KEYDOWN, c.accept ? VK_RETURN : VK_ESCAPE, 1);
            } else {
                // Goes directly to the dialog's command handling, without the keyboard step in its
                // loop.
                SendMessageW(dialog, WM_COMMAND, c.accept ? IDOK : IDCANCEL, 0);
            }
        }});
        chooseCustomRange(script);
        EXPECT_EQ(dateItem(), c.accept ? 4 : 0);
        EXPECT_EQ(state->view.customStart != 0, c.accept);
    }
}

// The dialog opens centred on the main window, not in a corner of the screen.
TEST_F(DateRangeDialogTest, OpensCentredOnTheMainWindow) {
    openWindowAndWaitForScan();
    // Away from the screen's corner, so a dialog left at a default position would be noticed. The
    // window's centre is then x = 200 + 450 = 650 and y = 150 + 350 = 500.
    SetWindowPos(window, nullptr, 200, 150, 900, 700, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT main{}, dialogRect{};
    GetWindowRect(window, &main);
    DialogScript script({[&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        GetWindowRect(dialog, &dialogRect);
        click(dialog, IDC_RANGE_CANCEL);
    }});
    chooseCustomRange(script);
    // Two pixels are allowed for the halves lost in whole-number division, as with the dialog's
    // odd width of 235.
    EXPECT_NEAR((dialogRect.left + dialogRect.right) / 2, (main.left + main.right) / 2, 2);
    EXPECT_NEAR((dialogRect.top + dialogRect.bottom) / 2, (main.top + main.bottom) / 2, 2);
}

TEST_F(DateRangeDialogTest, ClosingTheMainWindowWhileTheDialogIsOpenEndsCleanly) {
    openWindowAndWaitForScan();
    DialogScript script({[&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        // Posted so that the dialog's own loop handles it after this step has returned, rather
        // than destroying both windows while the step is still running.
        PostMessageW(window, WM_CLOSE, 0, 0);  // as the taskbar's Close would
    }});
    // The main window is destroyed before this call returns, so the checks after it look only at
    // the script, the handles and the message queue.
    gui::chooseComboItem(window, state->controls.dateCombo, 4);
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(openDialog(), nullptr);
    // The quit message is left for the program's own loop, with exit code 0.
    MSG quit{};
    // Removes the quit message as well as checking it; left in the queue, it would end the next
    // message loop on this thread.
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 0u);
}

// Moved to a display of another DPI while open: the controls, their font and the window
// follow, and the dialog still works.
TEST_F(DateRangeDialogTest, MovingToAnotherDpiScalesTheDialog) {
    openWindowAndWaitForScan();
    int fontBefore = 0;
    DialogScript script({
        [&](HWND dialog) {
            ASSERT_NE(dialog, nullptr);
            fontBefore = gui::fontHeight(GetDlgItem(dialog, IDC_RANGE_FROM));
            // The size is 235 x 165 times 1.5, rounded up: 352.5 to 353 and 247.5 to 248. The
            // dialog is expected to take the suggested size as it is.
            RECT suggested{100, 80, 100 + 353, 80 + 248};
            // Sent, not posted, so the local rectangle still exists while the dialog reads it.
            SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
        },
        [&](HWND dialog) {
            ASSERT_NE(dialog, nullptr);
            RECT outer{};
            GetWindowRect(dialog, &outer);
            EXPECT_EQ(outer.right - outer.left, 353);
            EXPECT_EQ(outer.bottom - outer.top, 248);
            const RECT from = gui::childRect(GetDlgItem(dialog, IDC_RANGE_FROM));
            // The 96-DPI places times 144 / 96 = 1.5: left 62 becomes 93, top 14 becomes 21, width
            // 140 becomes 210 and height 24 becomes 36.
            EXPECT_EQ(from.left, 93);
            EXPECT_EQ(from.top, 21);
            EXPECT_EQ(from.right - from.left, 210);
            EXPECT_EQ(from.bottom - from.top, 36);
            const RECT cancel = gui::childRect(GetDlgItem(dialog, IDC_RANGE_CANCEL));
            EXPECT_EQ(cancel.left, 204);
            EXPECT_EQ(cancel.top, 135);
            // The To label has no id of its own, so it is reached as the second child. Its top of
            // 54 becomes 81.
            const RECT toLabel = gui::childRect(GetWindow(GetWindow(dialog, GW_CHILD), GW_HWNDNEXT));
            EXPECT_EQ(toLabel.top, 81);
            EXPECT_GT(gui::fontHeight(GetDlgItem(dialog, IDC_RANGE_OK)), fontBefore);
            click(dialog, IDC_RANGE_OK);
        },
    });
    chooseCustomRange(script);
    // OK was pressed with the dates the dialog opened with, so this shows that they are a valid
    // range and that the buttons still work after scaling.
    EXPECT_EQ(state->view.dateFilter, DateFilter::Custom);
}

// On a 144-DPI display (only in the run that sets one up, see run_at_dpi.sh) the dialog
// opens at its scaled size with its controls in their scaled places.
class HighDpiDateRangeDialog : public DateRangeDialogTest {
protected:
    void SetUp() override {
        DateRangeDialogTest::SetUp();
        // Skipping in SetUp keeps the test body from running, while TearDown still runs and cleans
        // up what the base SetUp made.
        if (!std::getenv("ORVANE_EXPECT_DPI")) GTEST_SKIP() << "runs in the 144-DPI prefix only (run_at_dpi.sh)";
    }
};

TEST_F(HighDpiDateRangeDialog, OpensScaledForTheDisplay) {
    openWindowAndWaitForScan();
    // Checked first, because the pixel values below hold only at 144 DPI.
    ASSERT_EQ(state->dpi, 144);
    DialogScript script({[&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        RECT outer{};
        GetWindowRect(dialog, &outer);
        EXPECT_EQ(outer.right - outer.left, 353);
        EXPECT_EQ(outer.bottom - outer.top, 248);
        const RECT ok = gui::childRect(GetDlgItem(dialog, IDC_RANGE_OK));
        // OK's place at 96 DPI times 1.5: 62 to 93, 90 to 135, 70 wide to 105 and 26 high to 39.
        // Here the dialog is created at this scale, without a WM_DPICHANGED.
        EXPECT_EQ(ok.left, 93);
        EXPECT_EQ(ok.top, 135);
        EXPECT_EQ(ok.right - ok.left, 105);
        EXPECT_EQ(ok.bottom - ok.top, 39);
        // The dialog's font must match the one the main window uses at this DPI.
        EXPECT_EQ(gui::fontHeight(GetDlgItem(dialog, IDC_RANGE_OK)), gui::fontHeight(state->controls.searchEdit));
        click(dialog, IDC_RANGE_CANCEL);
    }});
    chooseCustomRange(script);
}

}  // namespace
