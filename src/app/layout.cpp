#include "app/layout.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kTopStrip = 34;   // height of the filter strip above the tree and the list
constexpr int kBusyBand = 28;   // the busy label's band under the list
constexpr int kActionBand = 56; // keep-policy combo plus one row of buttons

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
                             bool policyVisible) {
    const int W = clientWidth;
    MainLayout m;
    m.H = clientHeight - statusBarHeight - kTopStrip;
    m.T = std::max(260, percentOf(W, 30));
    m.R = W - m.T;
    m.A = policyVisible ? kActionBand : 0;
    m.G = groupsVisible ? std::max(96, percentOf(m.H, 18)) : 0;
    m.L = std::max(120, m.H - std::max(170, percentOf(m.H, 30)) - m.A - m.G - kBusyBand);
    const int T = m.T, R = m.R, L = m.L, A = m.A, G = m.G, H = m.H;

    // The strip is anchored to the right edge; the search edit takes what is left.
    m.search = place(10, 6, std::max(120, W - 978), 22);
    m.preset = place(W - 958, 6, 155, 300);
    m.viewMode = place(W - 795, 6, 95, 300);
    m.recursive = place(W - 692, 8, 95, 20);
    m.cancelThumbs = place(W - 589, 6, 110, 22);
    m.progress = place(W - 471, 7, 150, 20);
    m.date = place(W - 313, 6, 145, 300);
    m.type = place(W - 160, 6, 150, 300);

    m.tree = place(0, kTopStrip, T, H);
    m.list = place(T, kTopStrip, R, L);
    m.busy = place(T, L + kTopStrip, R, kBusyBand);

    m.keepPolicy = place(T + 8, L + 65, 180, 320);
    m.applyPolicy = place(T + 196, L + 65, 108, 24);
    m.markKeep = place(T + 8, L + 93, 132, 24);
    m.markDelete = place(T + 148, L + 93, 136, 24);
    m.clearManual = place(T + 292, L + 93, 108, 24);

    m.groups = place(T, L + A + 62, R, G);
    m.preview = place(T, L + A + G + 62, R, H - L - A - G - kBusyBand);
    return m;
}
