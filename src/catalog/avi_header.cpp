/*
 * Recognises AVI files by their RIFF head and works out the playing length and frame size from the
 * headers held. readAviDetails starts behind the 12-byte RIFF header, and walk fills one AviHeader
 * that its nested calls share. A header that is not found leaves its fields 0, which gives a
 * length of 0.
 */
#include "catalog/avi_header.h"

namespace {

using namespace bytes;

constexpr int kMaxChunks = 4096;

struct AviHeader {
    std::uint32_t microsecondsPerFrame = 0;
    std::uint64_t frames = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Walks the chunks of a list's contents [pos, end) within the head, looking into the
// header list (hdrl) and the OpenDML list (odml) one level down.
void walk(const FileBytes& bytes, std::uint64_t pos, std::uint64_t end, int depth, AviHeader& header) {
    for (int i = 0; i < kMaxChunks && pos + 8 <= end; ++i) {
        // Twelve bytes are asked for because a LIST has its type behind the 8-byte tag and size.
        const std::uint8_t* p = bytes.at(pos, 12);
        if (!p) return;
        const std::uint64_t size = le32(p + 4);
        if (tagIs(p, "LIST") && depth == 0 && size >= 4 && (tagIs(p + 8, "hdrl") || tagIs(p + 8, "odml"))) {
            walk(bytes, pos + 12, pos + 8 + size < end ? pos + 8 + size : end, depth + 1, header);
        } else if (tagIs(p, "LIST") && tagIs(p + 8, "movi")) {
            return;  // the media data: the headers are behind us
        } else if (tagIs(p, "avih") && size >= 40) {
            if (const std::uint8_t* h = bytes.at(pos + 8, 40)) {
                header.microsecondsPerFrame = le32(h);
                // The larger count wins, so avih and dmlh may come in either order.
                if (header.frames < le32(h + 16)) header.frames = le32(h + 16);
                header.width = le32(h + 32);
                header.height = le32(h + 36);
            }
        } else if (tagIs(p, "dmlh") && size >= 4) {
            if (const std::uint8_t* h = bytes.at(pos + 8, 4))
                if (header.frames < le32(h)) header.frames = le32(h);
        }
        // Chunks are padded to an even size: one of 5 bytes moves pos by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
}

}  // namespace

bool isAvi(const std::uint8_t* head, std::size_t size) {
    return size >= 12 && tagIs(head, "RIFF") && tagIs(head + 8, "AVI ");
}

MediaDetails readAviDetails(const FileBytes& bytes) {
    MediaDetails details;
    AviHeader header;
    walk(bytes, 12, bytes.headSize, 0, header);
    // 250 frames of 40000 microseconds give 10000 ms.
    const std::uint64_t ms = header.frames * header.microsecondsPerFrame / 1000;  // both below 2^32: no overflow
    details.lengthMs = ms > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(ms);
    if (header.width && header.height && header.width < 65536 && header.height < 65536) {
        details.width = header.width;
        details.height = header.height;
    }
    return details;
}
