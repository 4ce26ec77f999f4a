#include "app/layout.h"

#include <algorithm>
#include <cstdint>

#include "common/dpi.h"

namespace {

// Sizes at 96 DPI. The top strip is laid out from the right edge: each control's width,
// and the gaps between them.
constexpr int kTopStrip = 34;    // height of the filter strip above the tree and the list
constexpr int kBusyBand = 28;    // the busy label's band under the list
constexpr int kActionBand = 56;  // keep-policy combo plus one row of buttons
constexpr int kEdgeGap = 10;     // strip to the window's left and right edges, search edit to the preset combo
constexpr int kGap = 8;          // between neighbouring controls

// percent of value, truncated toward zero; widened so a huge size cannot overflow.
int percentOf(int value, int percent) {
    return static_cast<int>(static_cast<std::int64_t>(value) * percent / 100);
}

// A rectangle whose size is clamped at zero: what is left for a control can be nothing,
// never less.
Rect place(int x, int y, int width, int height) {
    return Rect{x, y, std::max(0, width), std::max(0, height)};
}

}  // namespace

MainLayout computeMainLayout(int clientWidth, int clientHeight, int statusBarHeight, bool groupsVisible,
                             bool policyVisible, int dpi) {
    const auto s = [dpi](int pixelsAt96) { return scaleForDpi(pixelsAt96, dpi); };
    const int W = clientWidth;
    const int top = s(kTopStrip), busy = s(kBusyBand), gap = s(kGap), edge = s(kEdgeGap);
    MainLayout m;
    m.H = clientHeight - statusBarHeight - top;
    m.T = std::max(s(260), percentOf(W, 30));
    m.R = W - m.T;
    m.A = policyVisible ? s(kActionBand) : 0;
    m.G = groupsVisible ? std::max(s(96), percentOf(m.H, 18)) : 0;
    m.L = std::max(s(120), m.H - std::max(s(170), percentOf(m.H, 30)) - m.A - m.G - busy);
    const int T = m.T, R = m.R, L = m.L, A = m.A, G = m.G, H = m.H;

    // The strip is anchored to the right edge, right to left; the search edit takes what
    // is left (at 96 DPI: type at W - 160, date W - 313, progress W - 471, cancel W - 589,
    // recursive W - 692, view mode W - 795, preset W - 958, search width W - 978).
    const int comboDrop = s(300);  // a combo box's height is that of its dropped-down list
    m.type = place(W - edge - s(150), s(6), s(150), comboDrop);
    m.date = place(m.type.x - gap - s(145), s(6), s(145), comboDrop);
    m.progress = place(m.date.x - gap - s(150), s(7), s(150), s(20));
    m.cancelThumbs = place(m.progress.x - gap - s(110), s(6), s(110), s(22));
    m.recursive = place(m.cancelThumbs.x - gap - s(95), s(8), s(95), s(20));
    m.viewMode = place(m.recursive.x - gap - s(95), s(6), s(95), comboDrop);
    m.preset = place(m.viewMode.x - gap - s(155), s(6), s(155), comboDrop);
    m.search = place(edge, s(6), std::max(s(120), m.preset.x - edge - edge), s(22));

    m.tree = place(0, top, T, H);
    m.list = place(T, top, R, L);
    m.busy = place(T, L + top, R, busy);
    m.cancelReclaim = place(T + R - gap - s(80), L + top + s(3), s(80), busy - s(6));

    // The action band under the busy band: the combo, Apply and the kept-copy filter, then a
    // row of four buttons.
    const int band = L + top + busy;
    const int firstRow = band + s(3), secondRow = band + s(31), buttonHeight = s(24);
    m.keepPolicy = place(T + gap, firstRow, s(180), s(320));
    m.applyPolicy = place(m.keepPolicy.x + m.keepPolicy.width + gap, firstRow, s(108), buttonHeight);
    m.markKeep = place(T + gap, secondRow, s(132), buttonHeight);
    m.markDelete = place(m.markKeep.x + m.markKeep.width + gap, secondRow, s(136), buttonHeight);
    m.clearManual = place(m.markDelete.x + m.markDelete.width + gap, secondRow, s(108), buttonHeight);
    m.compareGroup = place(m.clearManual.x + m.clearManual.width + gap, secondRow, s(96), buttonHeight);
    m.onlyKeptGroups = place(m.applyPolicy.x + m.applyPolicy.width + 2 * gap, firstRow + s(2), s(200), s(20));

    m.groups = place(T, band + A, R, G);
    m.preview = place(T, band + A + G, R, H - L - A - G - busy);
    return m;
}
