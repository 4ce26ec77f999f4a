// TEMPORARY stand-in for the layout arithmetic; see standin_layout.h.
#include "standin/standin_layout.h"

#include <algorithm>

MainLayout computeMainLayout(std::int32_t W, std::int32_t C, std::int32_t S, bool groupsVisible,
                             bool policyVisible) {
    MainLayout m;
    // H is what remains between the 34-pixel top strip and the status bar. A client area of 1200 x
    // 800 with a status bar of 22 gives H 744, T 360 and R 840.
    const std::int32_t H = C - S - 34;
    const std::int32_t T = std::max(260, W * 30 / 100);
    const std::int32_t R = W - T;
    const std::int32_t A = policyVisible ? 56 : 0;
    const std::int32_t G = groupsVisible ? std::max(96, H * 18 / 100) : 0;
    // The list gets what the preview's share, policy band, groups and 28-pixel busy line leave:
    // 744 - 223 - 56 - 133 - 28 = 304 with both panels visible. When the floor of 120 applies, the
    // preview gives up the difference.
    const std::int32_t L = std::max(120, H - std::max(170, H * 30 / 100) - A - G - 28);
    m.search = {10, 6, std::max(120, W - 978), 22};
    m.preset = {W - 958, 6, 155, 300};
    m.viewMode = {W - 795, 6, 95, 300};
    m.recursive = {W - 692, 8, 95, 20};
    m.cancelThumbs = {W - 589, 6, 110, 22};
    m.progress = {W - 471, 7, 150, 20};
    m.date = {W - 313, 6, 145, 300};
    m.type = {W - 160, 6, 150, 300};
    m.tree = {0, 34, T, H};
    m.list = {T, 34, R, L};
    m.busy = {T, L + 34, R, 28};
    // The policy controls get places even when policyVisible is false; no band is reserved then,
    // so they overlap what lies below.
    m.keepPolicy = {T + 8, L + 65, 180, 320};
    m.applyPolicy = {T + 196, L + 65, 108, 24};
    m.markKeep = {T + 8, L + 93, 132, 24};
    m.markDelete = {T + 148, L + 93, 136, 24};
    m.clearManual = {T + 292, L + 93, 108, 24};
    m.groups = {T, L + A + 62, R, G};
    m.preview = {T, L + A + G + 62, R, H - L - A - G - 28};
    return m;
}
