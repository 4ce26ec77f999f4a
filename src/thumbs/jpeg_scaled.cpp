#include "thumbs/jpeg_scaled.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <vector>

#include <jpeglib.h>

namespace {

constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 30;        // a gigapixel: not ours to try
constexpr std::uint64_t kMaxOutputPixels = std::uint64_t{1} << 27;  // 384 MiB of RGB at most
constexpr long kMaxWorkingMemory = 512L * 1024 * 1024;              // beyond it the decoder gives up

// libjpeg reports errors by calling error_exit, which must not return: it jumps back
// into decodeInto. Warnings (damaged data it would paper over) jump back as well.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jumpBack(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1); }

void onMessage(j_common_ptr info, int level) {
    if (level < 0) jumpBack(info);  // a warning: the data is damaged
}

void quiet(j_common_ptr) {}

// The decompressor's memory, given back however the decode ends: also when an allocation
// of ours throws. (Destroying one that was never created does nothing.)
class DecompressOwner {
public:
    explicit DecompressOwner(jpeg_decompress_struct& info) : info_(info) {}
    DecompressOwner(const DecompressOwner&) = delete;
    DecompressOwner& operator=(const DecompressOwner&) = delete;
    ~DecompressOwner() { jpeg_destroy_decompress(&info_); }

private:
    jpeg_decompress_struct& info_;
};

// The decode itself. Only plain data lives in this frame, so the jump back from an
// error skips no destructor; the vectors belong to the caller.
bool decodeInto(jpeg_decompress_struct& info, ErrorJump& errors, const std::uint8_t* data, std::size_t size,
                int reduction, Picture& out, std::vector<JSAMPROW>& rows) {
    if (setjmp(errors.jump)) return false;
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kMaxWorkingMemory;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    if (info.image_width == 0 || info.image_height == 0 ||
        std::uint64_t{info.image_width} * info.image_height > kMaxPixels)
        return false;
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) return false;
    info.out_color_space = JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned int>(reduction);
    // At an eighth each pixel stands for a whole block: plain replication of the colour
    // is as good as interpolating it, and cheaper.
    if (reduction == 8) info.do_fancy_upsampling = FALSE;
    jpeg_calc_output_dimensions(&info);
    if (info.output_components != 3 ||
        std::uint64_t{info.output_width} * info.output_height > kMaxOutputPixels)
        return false;
    out.fullWidth = info.image_width;
    out.fullHeight = info.image_height;
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.reduction = reduction;
    const std::size_t stride = static_cast<std::size_t>(out.width) * 3;
    out.rgb.resize(stride * static_cast<std::size_t>(out.height));
    jpeg_start_decompress(&info);
    rows.resize(static_cast<std::size_t>(info.rec_outbuf_height > 0 ? info.rec_outbuf_height : 1));
    while (info.output_scanline < info.output_height) {
        const JDIMENSION first = info.output_scanline;
        const JDIMENSION left = info.output_height - first;
        const JDIMENSION wanted = std::min<JDIMENSION>(left, static_cast<JDIMENSION>(rows.size()));
        for (JDIMENSION i = 0; i < wanted; ++i) rows[i] = out.rgb.data() + (first + i) * stride;
        if (jpeg_read_scanlines(&info, rows.data(), wanted) == 0) return false;
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

int jpegReductionFor(std::uint32_t fullWidth, std::uint32_t fullHeight, int drawnWidth, int drawnHeight) {
    for (int reduction : {8, 4, 2})
        if (fullWidth / reduction >= static_cast<std::uint32_t>(std::max(drawnWidth, 0)) &&
            fullHeight / reduction >= static_cast<std::uint32_t>(std::max(drawnHeight, 0)))
            return reduction;
    return 1;
}

bool decodeJpegScaled(const std::uint8_t* data, std::size_t size, int reduction, Picture& out) {
    if (!data || size < 4 || (reduction != 1 && reduction != 2 && reduction != 4 && reduction != 8)) return false;
    if (size > 0xFFFFFFFFu) return false;  // the source takes an unsigned long
    jpeg_decompress_struct info{};
    ErrorJump errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jumpBack;
    errors.manager.emit_message = onMessage;
    errors.manager.output_message = quiet;
    const DecompressOwner owner(info);
    std::vector<JSAMPROW> rows;
    Picture picture;
    if (!decodeInto(info, errors, data, size, reduction, picture, rows)) return false;
    out = std::move(picture);
    return true;
}
