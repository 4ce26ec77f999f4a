/*
 * Makes, scales and encodes pictures in memory with GDI+, and writes finished bytes to disk. The
 * public encoders differ only in the MIME type, parameters and pixel format they pass to encode,
 * which finds the codec and saves through a memory stream. GDI+ bitmaps here are laid directly
 * over the Pixels buffers, so those must outlive the bitmaps and hold width * 4 bytes for each
 * row.
 */
#include "support/photo_files_win.h"

#include <windows.h>
#include <objbase.h>
#include <shlwapi.h>

#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <cstring>
#include <fstream>

namespace photos {

namespace {

using namespace Gdiplus;

// Looks for an exact MIME type match among the installed encoders; clsid is left untouched when
// the result is false.
bool encoderFor(const wchar_t* mime, CLSID& clsid) {
    UINT count = 0, bytes = 0;
    if (GetImageEncodersSize(&count, &bytes) != Ok || bytes == 0) return false;
    // Sized by bytes, not by count: the strings that the MimeType pointers refer to lie in this
    // same buffer, behind the array.
    std::vector<std::uint8_t> buffer(bytes);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
    if (GetImageEncoders(count, bytes, codecs) != Ok) return false;
    for (UINT i = 0; i < count; ++i)
        if (std::wcscmp(codecs[i].MimeType, mime) == 0) {
            clsid = codecs[i].Clsid;
            return true;
        }
    return false;
}

std::vector<std::uint8_t> encode(const Pixels& pixels, const wchar_t* mime, const EncoderParameters* parameters,
                                 PixelFormat format = PixelFormat32bppRGB) {
    CLSID clsid{};
    if (!encoderFor(mime, clsid)) return {};
    // The pixels are handed over as a 32-bit bitmap, opaque unless asked otherwise.
    Bitmap bitmap(pixels.width, pixels.height, pixels.width * 4, format, const_cast<BYTE*>(pixels.bgra.data()));
    IStream* stream = SHCreateMemStream(nullptr, 0);
    if (!stream) return {};
    std::vector<std::uint8_t> bytes;
    if (bitmap.Save(stream, &clsid, parameters) == Ok) {
        STATSTG stat{};
        // STATFLAG_NONAME leaves out the stream's name, which the caller would otherwise have to
        // free.
        stream->Stat(&stat, STATFLAG_NONAME);
        bytes.resize(static_cast<std::size_t>(stat.cbSize.QuadPart));
        LARGE_INTEGER zero{};
        // Saving moves the stream position, so it goes back to the start before reading.
        stream->Seek(zero, STREAM_SEEK_SET, nullptr);
        ULONG read = 0;
        stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
        // Keeps just the bytes that were really read.
        bytes.resize(read);
    }
    stream->Release();
    return bytes;
}

}  // namespace

// Calls colour once for each pixel, row by row from the top left, so a function that keeps state
// gives repeatable results.
Pixels makePixels(int width, int height, const std::function<std::uint32_t(int, int)>& colour) {
    Pixels p;
    p.width = width;
    p.height = height;
    p.bgra.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::uint8_t* out = p.bgra.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, out += 4) {
            // 0x112233 is stored as 33 22 11 FF; the top eight bits of the colour are ignored.
            const std::uint32_t c = colour(x, y);
            out[0] = static_cast<std::uint8_t>(c);
            out[1] = static_cast<std::uint8_t>(c >> 8);
            out[2] = static_cast<std::uint8_t>(c >> 16);
            out[3] = 0xFF;
        }
    return p;
}

std::vector<std::uint8_t> encodeJpeg(const Pixels& pixels, int quality) {
    EncoderParameters parameters{};
    // The parameter holds a pointer to this variable, so it has to live until encode returns.
    // ULONG is the 32-bit type that EncoderParameterValueTypeLong calls for.
    ULONG value = static_cast<ULONG>(quality);
    parameters.Count = 1;
    parameters.Parameter[0].Guid = EncoderQuality;
    parameters.Parameter[0].Type = EncoderParameterValueTypeLong;
    parameters.Parameter[0].NumberOfValues = 1;
    parameters.Parameter[0].Value = &value;
    return encode(pixels, L"image/jpeg", &parameters);
}

std::vector<std::uint8_t> encodePng(const Pixels& pixels) { return encode(pixels, L"image/png", nullptr); }

// The ARGB format makes GDI+ read the fourth byte as alpha, which the default format ignores.
std::vector<std::uint8_t> encodePngWithAlpha(const Pixels& pixels) {
    return encode(pixels, L"image/png", nullptr, PixelFormat32bppARGB);
}

Pixels scaledDown(const Pixels& pixels, int width, int height) {
    Pixels out;
    out.width = width;
    out.height = height;
    out.bgra.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0xFF);
    Bitmap source(pixels.width, pixels.height, pixels.width * 4, PixelFormat32bppRGB,
                  const_cast<BYTE*>(pixels.bgra.data()));
    Bitmap target(width, height, width * 4, PixelFormat32bppRGB, out.bgra.data());
    {
        // The inner block destroys the Graphics, and so finishes its drawing, before the loop
        // below touches the same buffer.
        Graphics g(&target);
        g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
        g.SetPixelOffsetMode(PixelOffsetModeHighQuality);
        g.DrawImage(&source, 0, 0, width, height);
    }
    // The fourth byte has no meaning in the 32bppRGB format, so it is set to opaque again whatever
    // the drawing left there.
    for (std::size_t i = 3; i < out.bgra.size(); i += 4) out.bgra[i] = 0xFF;
    return out;
}

// Replaces an existing file. If the path cannot be opened, the write does nothing and the result
// is false.
bool writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace photos
