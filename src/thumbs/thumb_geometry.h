#pragma once
// Where a picture of w x h pixels is drawn inside a box, aspect ratio kept, centred:
// scale = min(boxW / w, boxH / h) in double precision, not capped at 1 (small pictures
// are enlarged); the drawn size truncated toward zero; the offsets by integer division.
// Thumbnails (a square of THUMB_SIZE) and the preview panel (its client area) both use it.
#include <cstdint>

struct FitRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

inline bool operator==(const FitRect& a, const FitRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Requires w, h, boxW and boxH above 0; otherwise an empty rectangle at (0, 0).
FitRect fitCentred(std::int64_t w, std::int64_t h, int boxW, int boxH);
