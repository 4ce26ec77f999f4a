/*
 * Makes small pictures by two routes, the shared picture source or a full GDI+ decode, both asking
 * for the size that atLeast(minSide) describes.
 */
#include "thumbs/small_picture_win.h"

#include "thumbs/gdiplus_picture_win.h"
#include "thumbs/picture_source_win.h"

bool makeSmallPicture(const std::wstring& path, int minSide, Picture& out, ThumbRoute* route) {
    return loadPicture(path, atLeast(minSide), out, route);
}

bool makeSmallPictureFullDecode(const std::wstring& path, int minSide, Picture& out) {
    out = Picture{};
    const PictureAsk ask = atLeast(minSide);
    const ReductionChoice reduction = [&](std::uint32_t w, std::uint32_t h, int) {
        return fullDecodeReduction(ask, w, h, 1);
    };
    if (decodeGdiplusPicture(path, reduction, out)) return true;
    // So a failed decode leaves out empty.
    out = Picture{};
    return false;
}

