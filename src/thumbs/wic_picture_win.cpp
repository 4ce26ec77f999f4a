/*
 * Decodes a picture's first frame through the Windows Imaging Component and shrinks it while it is
 * read. Both public overloads make a factory and a decoder, from a path or from bytes in memory,
 * and hand them to decodeFirstFrame, which converts the frame to one pixel layout and feeds it to
 * the box reduction band by band. A failure part way through returns false with out already partly
 * filled.
 */
#include "thumbs/wic_picture_win.h"

#include <windows.h>
#include <propidl.h>
#include <wincodec.h>

#include <algorithm>
#include <vector>

#include "common/com_owner_win.h"
#include "thumbs/box_reduce.h"

namespace {

// The orientation the component reads from the frame's metadata (JPEG and TIFF Exif,
// and what else it knows); 1 when it has none or cannot say.
int frameOrientation(IWICBitmapFrameDecode* frame) {
    UniqueCom<IWICMetadataQueryReader> reader;
    if (FAILED(frame->GetMetadataQueryReader(reader.put())) || !reader) return 1;
    PROPVARIANT value;
    PropVariantInit(&value);
    int orientation = 1;
    // Only an unsigned 16-bit value from 1 to 8 is taken; another type, or a value such as 0 or 9,
    // leaves the 1 set above.
    if (SUCCEEDED(reader->GetMetadataByName(L"System.Photo.Orientation", &value)) && value.vt == VT_UI2 &&
        value.uiVal >= 1 && value.uiVal <= 8)
        orientation = value.uiVal;
    PropVariantClear(&value);
    return orientation;
}

// The decoder's first frame, reduced as chosen.
bool decodeFirstFrame(IWICImagingFactory* factory, IWICBitmapDecoder* decoder, const ReductionChoice& reduction,
                      Picture& out, int& orientation) {
    UniqueCom<IWICBitmapFrameDecode> frame;
    UniqueCom<IWICFormatConverter> converter;
    // Whatever the file stores, the converter delivers four bytes per pixel, which the stride
    // below counts on.
    if (FAILED(decoder->GetFrame(0, frame.put())) || FAILED(factory->CreateFormatConverter(converter.put())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom)))
        return false;
    UINT width = 0, height = 0;
    // The width limit of 67,108,864 keeps width * 4 within a UINT, and the height limit lets row
    // numbers fit the signed fields of WICRect.
    if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 || width > 0x10000000u / 4 ||
        height > 0x7FFFFFFFu)
        return false;
    orientation = frameOrientation(frame.get());
    // A choice of 0 or less becomes 1, since a factor of 0 would give bands without rows.
    const UINT factor = static_cast<UINT>(std::max(1, reduction(width, height, orientation)));
    startBoxReduction(width, height, static_cast<int>(factor), out);
    const UINT stride = width * 4;
    // One buffer of factor full rows serves every band, so each band must be added to out before
    // the next is copied.
    std::vector<std::uint8_t> band(static_cast<std::size_t>(stride) * factor);
    for (int b = 0; b < out.height; ++b) {
        // The last band may be short: a height of 10 with a factor of 4 gives bands at rows 0, 4
        // and 8 with 4, 4 and 2 rows.
        const UINT top = static_cast<UINT>(b) * factor, rows = std::min(factor, height - top);
        const WICRect rect{0, static_cast<INT>(top), static_cast<INT>(width), static_cast<INT>(rows)};
        if (FAILED(converter->CopyPixels(&rect, stride, stride * rows, band.data()))) return false;
        addBoxReductionBand(band.data(), stride, static_cast<int>(rows), b, out);
    }
    return true;
}

bool createFactory(UniqueCom<IWICImagingFactory>& factory) {
    return SUCCEEDED(
        CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.put())));
}

}  // namespace

bool decodePlatformPicture(const std::wstring& path, const ReductionChoice& reduction, Picture& out, int& orientation) {
    orientation = 1;
    UniqueCom<IWICImagingFactory> factory;
    UniqueCom<IWICBitmapDecoder> decoder;
    if (!createFactory(factory) ||
        FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                  decoder.put())))
        return false;
    return decodeFirstFrame(factory.get(), decoder.get(), reduction, out, orientation);
}

bool decodePlatformPicture(const std::uint8_t* data, std::size_t size, const ReductionChoice& reduction, Picture& out,
                           int& orientation) {
    orientation = 1;
    // The stream takes its length as a 32-bit DWORD, so a larger size is refused here instead of
    // being cut by the cast below.
    if (!data || size == 0 || size > 0xFFFFFFFFu) return false;
    UniqueCom<IWICImagingFactory> factory;
    UniqueCom<IWICStream> stream;
    UniqueCom<IWICBitmapDecoder> decoder;
    // The stream reads the caller's bytes in place; they outlive the decoder.
    if (!createFactory(factory) || FAILED(factory->CreateStream(stream.put())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size))) ||
        FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.put())))
        return false;
    return decodeFirstFrame(factory.get(), decoder.get(), reduction, out, orientation);
}
