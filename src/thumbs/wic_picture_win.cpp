#include "thumbs/wic_picture_win.h"

#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <vector>

#include "common/com_owner_win.h"
#include "thumbs/box_reduce.h"
#include "thumbs/thumb_geometry.h"

bool decodeReducedPicture(const std::wstring& path, int size, Picture& out) {
    UniqueCom<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.put()))))
        return false;
    UniqueCom<IWICBitmapDecoder> decoder;
    UniqueCom<IWICBitmapFrameDecode> frame;
    UniqueCom<IWICFormatConverter> converter;
    if (FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                  decoder.put())) ||
        FAILED(decoder->GetFrame(0, frame.put())) || FAILED(factory->CreateFormatConverter(converter.put())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom)))
        return false;
    UINT width = 0, height = 0;
    if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 || width > 0x10000000u / 4 ||
        height > 0x7FFFFFFFu)
        return false;
    const FitRect drawn = fitCentred(width, height, size, size);
    if (drawn.width <= 0 || drawn.height <= 0 || static_cast<UINT>(drawn.width) > width ||
        static_cast<UINT>(drawn.height) > height)
        return false;
    const UINT factor = std::max<UINT>(
        1, std::min(width / (2 * static_cast<UINT>(drawn.width)), height / (2 * static_cast<UINT>(drawn.height))));
    startBoxReduction(width, height, static_cast<int>(factor), out);
    const UINT stride = width * 4;
    std::vector<std::uint8_t> band(static_cast<std::size_t>(stride) * factor);
    for (int b = 0; b < out.height; ++b) {
        const UINT top = static_cast<UINT>(b) * factor, rows = std::min(factor, height - top);
        const WICRect rect{0, static_cast<INT>(top), static_cast<INT>(width), static_cast<INT>(rows)};
        if (FAILED(converter->CopyPixels(&rect, stride, stride * rows, band.data()))) return false;
        addBoxReductionBand(band.data(), stride, static_cast<int>(rows), b, out);
    }
    return true;
}
