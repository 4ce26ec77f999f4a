/*
 * Turns raw RGBA pixels into WebP bytes along three routes: the one-call encoder for stills, the
 * animation encoder for whole-canvas frames, and the muxer for frames at given places or an added
 * chunk. The placed-frame route encodes each frame as a still first and then wraps it. Buffers
 * that libwebp allocates are copied into vectors and released here, so callers never own library
 * memory. Any refusal ends in an exception, and the owning wrappers free the encoder or muxer on
 * the way out.
 */
#include "support/webp_writer.h"

#include <memory>
#include <stdexcept>
#include <string>

#include <webp/encode.h>
#include <webp/mux.h>

namespace testwebp {

namespace {

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("webp writer: " + what); }

struct MuxDeleter {
    void operator()(WebPMux* mux) const { WebPMuxDelete(mux); }
};
using MuxOwner = std::unique_ptr<WebPMux, MuxDeleter>;

struct AnimEncoderDeleter {
    void operator()(WebPAnimEncoder* encoder) const { WebPAnimEncoderDelete(encoder); }
};

// A picture in the encoder's own form, freed with it.
class EncoderPicture {
public:
    // Importing copies the pixels into libwebp's own buffer, so the source need not outlive this
    // object. use_argb has to be set before the import: otherwise the pixels would be converted to
    // YUV, which loses colour even for a lossless encode.
    explicit EncoderPicture(const Pixels& pixels) {
        if (!WebPPictureInit(&picture_)) fail("WebPPictureInit");
        picture_.use_argb = 1;
        picture_.width = pixels.width;
        picture_.height = pixels.height;
        if (!WebPPictureImportRGBA(&picture_, pixels.rgba.data(), pixels.width * 4)) fail("WebPPictureImportRGBA");
    }
    ~EncoderPicture() { WebPPictureFree(&picture_); }
    // A copy would hold the same buffers and free them twice.
    EncoderPicture(const EncoderPicture&) = delete;
    EncoderPicture& operator=(const EncoderPicture&) = delete;
    WebPPicture* get() { return &picture_; }

private:
    WebPPicture picture_{};
};

// The bytes of a WebPData that libwebp allocated, which it then frees.
std::vector<std::uint8_t> takeData(WebPData& data) {
    // The copy must come before the clear, which frees the buffer and empties the struct.
    std::vector<std::uint8_t> bytes(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    return bytes;
}

std::vector<std::uint8_t> assemble(WebPMux* mux) {
    WebPData data;
    WebPDataInit(&data);
    if (WebPMuxAssemble(mux, &data) != WEBP_MUX_OK) fail("WebPMuxAssemble");
    return takeData(data);
}

void checkPixels(const Pixels& p) {
    // The sign tests come first, so a negative side never reaches the unsigned product. A 2 x 3
    // picture needs exactly 24 bytes; the encoders read by width and height alone and would run
    // past a shorter buffer.
    if (p.width <= 0 || p.height <= 0 || p.rgba.size() != static_cast<std::size_t>(p.width) * p.height * 4)
        fail("pixels do not match their size");
}

}  // namespace

std::vector<std::uint8_t> encodeWebp(const Pixels& picture, Compression compression, float quality) {
    checkPixels(picture);
    std::uint8_t* output = nullptr;
    const int stride = picture.width * 4;
    const std::size_t size =
        compression == Compression::Lossless
            ? WebPEncodeLosslessRGBA(picture.rgba.data(), picture.width, picture.height, stride, &output)
            : WebPEncodeRGBA(picture.rgba.data(), picture.width, picture.height, stride, quality, &output);
    // The encoders report failure as size 0; the output buffer belongs to the caller and goes back
    // through WebPFree.
    if (size == 0 || !output) fail("encoding failed");
    std::vector<std::uint8_t> bytes(output, output + size);
    WebPFree(output);
    return bytes;
}

std::vector<std::uint8_t> encodeAnimatedWebp(const std::vector<Pixels>& frames, Compression compression, int frameMs,
                                             float quality) {
    // Has to precede every use of frames[0], whose size becomes the canvas size.
    if (frames.empty()) fail("no frames");
    for (const Pixels& f : frames) {
        checkPixels(f);
        if (f.width != frames[0].width || f.height != frames[0].height) fail("frames differ in size");
    }
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) fail("WebPAnimEncoderOptionsInit");
    // Zero loops means repeat forever.
    options.anim_params.loop_count = 0;
    std::unique_ptr<WebPAnimEncoder, AnimEncoderDeleter> encoder(
        WebPAnimEncoderNew(frames[0].width, frames[0].height, &options));
    if (!encoder) fail("WebPAnimEncoderNew");
    WebPConfig config;
    if (!WebPConfigInit(&config)) fail("WebPConfigInit");
    config.lossless = compression == Compression::Lossless ? 1 : 0;
    // For lossless encoding libwebp reads quality as compression effort, not as loss, so the
    // caller's value is left out and a fixed one used.
    config.quality = compression == Compression::Lossless ? 75 : quality;
    int timestamp = 0;
    for (const Pixels& f : frames) {
        EncoderPicture picture(f);
        // The timestamp is when a frame starts. Three frames of 100 ms start at 0, 100 and 200.
        if (!WebPAnimEncoderAdd(encoder.get(), picture.get(), timestamp, &config))
            fail(std::string("WebPAnimEncoderAdd: ") + WebPAnimEncoderGetError(encoder.get()));
        timestamp += frameMs;
    }
    // The null picture ends the stream and gives the last frame its duration: with the three
    // frames above it arrives at 300, so the last one also lasts 100 ms.
    if (!WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr)) fail("WebPAnimEncoderAdd (end)");
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(encoder.get(), &data)) fail("WebPAnimEncoderAssemble");
    return takeData(data);
}

std::vector<std::uint8_t> encodePlacedFrames(int canvasWidth, int canvasHeight, const std::vector<PlacedFrame>& frames,
                                             Compression compression, float quality) {
    MuxOwner mux(WebPMuxNew());
    if (!mux) fail("WebPMuxNew");
    for (const PlacedFrame& f : frames) {
        const std::vector<std::uint8_t> still = encodeWebp(f.pixels, compression, quality);
        WebPMuxFrameInfo info{};
        info.bitstream = {still.data(), still.size()};
        info.x_offset = f.x;
        info.y_offset = f.y;
        info.duration = 100;
        info.id = WEBP_CHUNK_ANMF;
        info.dispose_method = WEBP_MUX_DISPOSE_NONE;
        // With no disposal and no blending, a frame replaces its own rectangle, transparent pixels
        // included, and leaves the rest of the canvas as the earlier frames drew it.
        info.blend_method = WEBP_MUX_NO_BLEND;
        // The final 1 makes the muxer copy the bitstream, which is needed because still is
        // destroyed at the end of each pass.
        if (WebPMuxPushFrame(mux.get(), &info, 1) != WEBP_MUX_OK) fail("WebPMuxPushFrame");
    }
    const WebPMuxAnimParams params{0xFFFFFFFFu, 0};
    if (WebPMuxSetAnimationParams(mux.get(), &params) != WEBP_MUX_OK) fail("WebPMuxSetAnimationParams");
    // Set explicitly, since the muxer would otherwise derive the canvas from the extent of the
    // frames.
    if (WebPMuxSetCanvasSize(mux.get(), canvasWidth, canvasHeight) != WEBP_MUX_OK) fail("WebPMuxSetCanvasSize");
    return assemble(mux.get());
}

std::vector<std::uint8_t> withExifChunk(const std::vector<std::uint8_t>& webp, const std::vector<std::uint8_t>& exif) {
    const WebPData file{webp.data(), webp.size()};
    MuxOwner mux(WebPMuxCreate(&file, 1));
    if (!mux) fail("WebPMuxCreate");
    const WebPData chunk{exif.data(), exif.size()};
    // Replaces an EXIF chunk the file already has rather than adding a second one.
    if (WebPMuxSetChunk(mux.get(), "EXIF", &chunk, 1) != WEBP_MUX_OK) fail("WebPMuxSetChunk");
    return assemble(mux.get());
}

}  // namespace testwebp
