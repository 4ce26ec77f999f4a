#include "thumbs/webp_picture.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#include <webp/decode.h>
#include <webp/demux.h>

#include "thumbs/exif_orientation.h"
#include "thumbs/thumb_pixels.h"

namespace {

constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 30;        // a gigapixel canvas: not ours to try
constexpr std::uint64_t kMaxOutputPixels = std::uint64_t{1} << 27;  // 384 MiB of RGB at most

// Owns a demuxer over the caller's bytes, which must outlive it. The partial one reads
// what a prefix of the file holds; the whole one refuses a file that is cut short.
class Demuxer {
public:
    Demuxer(const std::uint8_t* data, std::size_t size, bool partial) {
        const WebPData bytes{data, size};
        demuxer_ = partial ? WebPDemuxPartial(&bytes, nullptr) : WebPDemux(&bytes);
    }
    ~Demuxer() { WebPDemuxDelete(demuxer_); }
    Demuxer(const Demuxer&) = delete;
    Demuxer& operator=(const Demuxer&) = delete;
    const WebPDemuxer* get() const { return demuxer_; }

private:
    WebPDemuxer* demuxer_ = nullptr;
};

// The first frame of a demuxed file (the picture itself when it is no animation).
class FirstFrame {
public:
    explicit FirstFrame(const WebPDemuxer* demuxer) { found_ = WebPDemuxGetFrame(demuxer, 1, &iterator_) != 0; }
    ~FirstFrame() {
        if (found_) WebPDemuxReleaseIterator(&iterator_);
    }
    FirstFrame(const FirstFrame&) = delete;
    FirstFrame& operator=(const FirstFrame&) = delete;
    const WebPIterator* get() const { return found_ ? &iterator_ : nullptr; }

private:
    WebPIterator iterator_{};
    bool found_ = false;
};

// The EXIF chunk's orientation. The chunk should hold a bare TIFF structure, but some
// writers copy the JPEG block whole, with its "Exif\0\0" in front.
int orientationOf(const WebPDemuxer* demuxer) {
    WebPChunkIterator chunk{};
    if (!WebPDemuxGetChunk(demuxer, "EXIF", 1, &chunk)) return 1;
    const std::uint8_t* tiff = chunk.chunk.bytes;
    std::size_t size = chunk.chunk.size;
    static constexpr std::uint8_t kJpegPrefix[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (size >= sizeof kJpegPrefix && std::memcmp(tiff, kJpegPrefix, sizeof kJpegPrefix) == 0) {
        tiff += sizeof kJpegPrefix;
        size -= sizeof kJpegPrefix;
    }
    const int orientation = exifOrientation(tiff, size);
    WebPDemuxReleaseChunkIterator(&chunk);
    return orientation;
}

// Where the frame lands on the reduced canvas: the reduced cells its pixels touch.
struct Placement {
    int left, top, width, height;
};

Placement placementOf(const WebPIterator& frame, std::uint32_t reduction, int canvasWidth, int canvasHeight) {
    const auto reduced = [reduction](std::uint64_t v, bool up) {
        return static_cast<int>(up ? (v + reduction - 1) / reduction : v / reduction);
    };
    const std::uint64_t x = static_cast<std::uint64_t>(frame.x_offset), y = static_cast<std::uint64_t>(frame.y_offset);
    const int left = reduced(x, false), top = reduced(y, false);
    const int right = std::min(canvasWidth, reduced(x + static_cast<std::uint64_t>(frame.width), true));
    const int bottom = std::min(canvasHeight, reduced(y + static_cast<std::uint64_t>(frame.height), true));
    return {left, top, right - left, bottom - top};
}

// Decodes the frame's bitstream into `pixels` at the placement's size, in the given
// layout; libwebp scales each row as it decodes it.
bool decodeFrame(const WebPIterator& frame, const Placement& at, WEBP_CSP_MODE mode, std::uint8_t* pixels,
                 std::size_t stride, std::size_t bytes) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return false;
    config.options.use_threads = 0;  // callers already run on worker threads
    if (at.width != frame.width || at.height != frame.height) {
        config.options.use_scaling = 1;
        config.options.scaled_width = at.width;
        config.options.scaled_height = at.height;
    }
    config.output.colorspace = mode;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels;
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = bytes;
    const VP8StatusCode status = WebPDecode(frame.fragment.bytes, frame.fragment.size, &config);
    WebPFreeDecBuffer(&config.output);
    return status == VP8_STATUS_OK;
}

bool decodeInto(const std::uint8_t* data, std::size_t size, int reduction, Picture& out) {
    const Demuxer demuxer(data, size, false);
    if (!demuxer.get()) return false;
    const std::uint32_t canvasWidth = WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_WIDTH);
    const std::uint32_t canvasHeight = WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_HEIGHT);
    if (canvasWidth == 0 || canvasHeight == 0 || std::uint64_t{canvasWidth} * canvasHeight > kMaxPixels) return false;
    const auto r = static_cast<std::uint32_t>(reduction);
    const std::uint64_t width = (std::uint64_t{canvasWidth} + r - 1) / r;
    const std::uint64_t height = (std::uint64_t{canvasHeight} + r - 1) / r;
    if (width * height > kMaxOutputPixels) return false;

    const FirstFrame first(demuxer.get());
    const WebPIterator* frame = first.get();
    if (!frame || !frame->complete || frame->width <= 0 || frame->height <= 0 || frame->x_offset < 0 ||
        frame->y_offset < 0)
        return false;
    const Placement at = placementOf(*frame, r, static_cast<int>(width), static_cast<int>(height));
    if (at.width <= 0 || at.height <= 0) return false;

    out.fullWidth = canvasWidth;
    out.fullHeight = canvasHeight;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.reduction = reduction;
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    const bool coversCanvas = at.left == 0 && at.top == 0 && at.width == out.width && at.height == out.height;
    if (coversCanvas && !frame->has_alpha) {
        // Opaque and the whole canvas: straight into the result.
        out.rgb.resize(stride * static_cast<std::size_t>(height));
        return decodeFrame(*frame, at, MODE_RGB, out.rgb.data(), stride, out.rgb.size());
    }

    // Premultiplied, laid over the background with the rounding of the box reduction
    // that other formats go through, so that both give the same colours.
    const std::size_t frameStride = static_cast<std::size_t>(at.width) * 4;
    std::vector<std::uint8_t> rgba(frameStride * static_cast<std::size_t>(at.height));
    if (!decodeFrame(*frame, at, MODE_rgbA, rgba.data(), frameStride, rgba.size())) return false;
    const std::uint8_t back[3] = {(kThumbBackground >> 16) & 0xFF, (kThumbBackground >> 8) & 0xFF,
                                  kThumbBackground & 0xFF};
    out.rgb.resize(stride * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < out.rgb.size(); i += 3) std::memcpy(&out.rgb[i], back, 3);
    for (int y = 0; y < at.height; ++y) {
        const std::uint8_t* px = rgba.data() + static_cast<std::size_t>(y) * frameStride;
        std::uint8_t* dst = out.rgb.data() + static_cast<std::size_t>(at.top + y) * stride +
                            static_cast<std::size_t>(at.left) * 3;
        for (int x = 0; x < at.width; ++x, px += 4, dst += 3) {
            const unsigned clear = 255u - px[3];
            for (int k = 0; k < 3; ++k)
                dst[k] = static_cast<std::uint8_t>(std::min(255u, px[k] + (back[k] * clear + 127) / 255));
        }
    }
    return true;
}

}  // namespace

std::optional<WebpInfo> readWebpInfo(const std::uint8_t* data, std::size_t size) {
    if (!data || size < 12) return std::nullopt;
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, size, &features) != VP8_STATUS_OK) return std::nullopt;
    if (features.width <= 0 || features.height <= 0) return std::nullopt;
    WebpInfo info;
    info.width = static_cast<std::uint32_t>(features.width);
    info.height = static_cast<std::uint32_t>(features.height);
    info.hasAlpha = features.has_alpha != 0;
    info.animated = features.has_animation != 0;
    const Demuxer demuxer(data, size, true);
    if (demuxer.get()) info.orientation = orientationOf(demuxer.get());
    return info;
}

int webpReductionFor(std::uint32_t fullWidth, std::uint32_t fullHeight, int drawnWidth, int drawnHeight) {
    const std::uint32_t byWidth = fullWidth / static_cast<std::uint32_t>(std::max(drawnWidth, 1));
    const std::uint32_t byHeight = fullHeight / static_cast<std::uint32_t>(std::max(drawnHeight, 1));
    const std::uint32_t factor = std::min(byWidth, byHeight);
    if (factor <= 1) return 1;
    return static_cast<int>(std::min<std::uint32_t>(factor, 1u << 30));
}

bool decodeWebpScaled(const std::uint8_t* data, std::size_t size, int reduction, Picture& out) {
    if (!data || size < 12 || reduction < 1) return false;
    try {
        Picture picture;
        if (!decodeInto(data, size, reduction, picture)) return false;
        out = std::move(picture);
        return true;
    } catch (const std::exception&) {  // memory for the pixels
        return false;
    }
}
