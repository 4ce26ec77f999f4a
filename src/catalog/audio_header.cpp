#include "catalog/audio_header.h"

#include <cstring>

namespace {

using namespace bytes;

constexpr int kMaxTags = 16;
constexpr int kMaxBlocks = 1024;
constexpr std::size_t kSearchBytes = 16 * 1024;  // junk allowed before a song's first frame

// One frame header of MPEG audio or ADTS.
struct Frame {
    std::uint32_t length = 0;      // bytes, header included
    std::uint32_t samples = 0;     // per channel
    std::uint32_t sampleRate = 0;
    std::uint32_t bitrate = 0;     // bits per second; 0 for ADTS
    bool adts = false;
    int version = 0;               // MPEG audio: 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    bool mono = false;
};

constexpr std::uint16_t kBitrates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2 layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2 layers II, III
};
constexpr std::uint32_t kAdtsRates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                          22050, 16000, 12000, 11025, 8000,  7350};

std::optional<Frame> mpegFrame(const std::uint8_t* p, std::size_t size) {
    if (size < 4 || p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return std::nullopt;
    const int version = (p[1] >> 3) & 3, layer = (p[1] >> 1) & 3;  // layer: 3 = I, 2 = II, 1 = III
    const int bitrateIndex = p[2] >> 4, rateIndex = (p[2] >> 2) & 3, padding = (p[2] >> 1) & 1;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return std::nullopt;
    static constexpr std::uint32_t kRates[3] = {44100, 48000, 32000};
    Frame f;
    f.version = version;
    f.sampleRate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    const int table = version == 3 ? 3 - layer : layer == 3 ? 3 : 4;
    f.bitrate = kBitrates[table][bitrateIndex] * 1000u;
    f.mono = (p[3] >> 6) == 3;
    if (layer == 3) {
        f.samples = 384;
        f.length = (12 * f.bitrate / f.sampleRate + padding) * 4;
    } else {
        f.samples = layer == 1 && version != 3 ? 576 : 1152;
        f.length = f.samples / 8 * f.bitrate / f.sampleRate + padding;
    }
    if (f.length < 4) return std::nullopt;
    return f;
}

std::optional<Frame> adtsFrame(const std::uint8_t* p, std::size_t size) {
    if (size < 7 || p[0] != 0xFF || (p[1] & 0xF6) != 0xF0) return std::nullopt;  // sync, layer 0
    const std::uint32_t rateIndex = (p[2] >> 2) & 0x0F;
    if (rateIndex >= 13) return std::nullopt;
    Frame f;
    f.adts = true;
    f.sampleRate = kAdtsRates[rateIndex];
    f.length = ((p[3] & 3u) << 11) | (std::uint32_t{p[4]} << 3) | (p[5] >> 5);
    f.samples = 1024 * ((p[6] & 3u) + 1);
    if (f.length < 7) return std::nullopt;
    return f;
}

std::optional<Frame> frameAt(const std::uint8_t* p, std::size_t size) {
    if (auto f = adtsFrame(p, size)) return f;
    return mpegFrame(p, size);
}

bool sameStream(const Frame& a, const Frame& b) {
    return a.adts == b.adts && a.version == b.version && a.sampleRate == b.sampleRate;
}

std::uint32_t clampMs(std::uint64_t ms) { return ms > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(ms); }

// The frame count of a Xing/Info or VBRI header in the first frame; nothing without one.
std::optional<std::uint32_t> vbrFrames(const std::uint8_t* p, std::size_t size, const Frame& f) {
    const std::size_t sideInfo = f.version == 3 ? (f.mono ? 17 : 32) : (f.mono ? 9 : 17);
    const std::size_t xing = 4 + sideInfo;
    if (xing + 12 <= size && xing + 12 <= f.length && (tagIs(p + xing, "Xing") || tagIs(p + xing, "Info"))) {
        if (be32(p + xing + 4) & 1) return be32(p + xing + 8);
        return std::nullopt;
    }
    if (36 + 18 <= size && 36 + 18 <= f.length && tagIs(p + 36, "VBRI")) return be32(p + 36 + 14);
    return std::nullopt;
}

}  // namespace

std::uint64_t id3v2TagsSize(const FileBytes& bytes) {
    std::uint64_t pos = 0;
    for (int i = 0; i < kMaxTags; ++i) {
        const std::uint8_t* p = bytes.at(pos, 10);
        if (!p || p[0] != 'I' || p[1] != 'D' || p[2] != '3' || p[3] == 0xFF || p[4] == 0xFF) break;
        if ((p[6] | p[7] | p[8] | p[9]) & 0x80) break;  // not syncsafe
        pos += 10 + std::uint64_t{syncsafe32(p + 6)} + ((p[5] & 0x10) ? 10 : 0);  // footer
    }
    return pos;
}

bool isFlac(const std::uint8_t* at, std::size_t size) { return size >= 4 && tagIs(at, "fLaC"); }
bool isWav(const std::uint8_t* head, std::size_t size) {
    return size >= 12 && tagIs(head, "RIFF") && tagIs(head + 8, "WAVE");
}
bool isMpegAudioFrame(const std::uint8_t* p, std::size_t size) { return mpegFrame(p, size).has_value(); }
bool isAdtsFrame(const std::uint8_t* p, std::size_t size) { return adtsFrame(p, size).has_value(); }

MediaDetails readFlacDetails(const FileBytes& bytes, std::uint64_t start, std::optional<FileRange>& wants) {
    MediaDetails details;
    // STREAMINFO is always the first block.
    const std::uint8_t* p = bytes.at(start, 4 + 4 + 34);
    if (!p) {
        wants = windowAt(start, kDetailsHeadBytes, bytes.fileSize);
        return details;
    }
    if (!isFlac(p, 4) || (p[4] & 0x7F) != 0 || be24(p + 5) < 34) return details;
    const std::uint8_t* info = p + 8;
    const std::uint32_t rate = (std::uint32_t{info[10]} << 12) | (std::uint32_t{info[11]} << 4) | (info[12] >> 4);
    const std::uint64_t samples = (std::uint64_t{info[13] & 0x0Fu} << 32) | be32(info + 14);
    if (rate != 0 && samples != 0) details.lengthMs = clampMs(samples * 1000 / rate);
    return details;
}

MediaDetails readWavDetails(const FileBytes& bytes, std::optional<FileRange>& wants) {
    MediaDetails details;
    std::uint32_t byteRate = 0;
    std::uint64_t pos = 12;
    for (int i = 0; i < kMaxBlocks && pos + 8 <= bytes.fileSize; ++i) {
        const std::uint8_t* p = bytes.at(pos, 8);
        if (!p) {
            wants = windowAt(pos, kDetailsHeadBytes, bytes.fileSize);
            break;
        }
        const std::uint64_t size = le32(p + 4);
        if (tagIs(p, "fmt ") && size >= 16) {
            if (const std::uint8_t* fmt = bytes.at(pos + 8, 16)) byteRate = le32(fmt + 8);
        } else if (tagIs(p, "data")) {
            // A writer that could not go back sets the size to 0 or all ones: the rest of the file.
            const std::uint64_t left = bytes.fileSize - pos - 8;
            const std::uint64_t data = size == 0 || size == 0xFFFFFFFFu || size > left ? left : size;
            if (byteRate != 0) details.lengthMs = clampMs(data * 1000 / byteRate);
            break;
        }
        pos += 8 + size + (size & 1);
    }
    return details;
}

MediaDetails readFramedAudioDetails(const FileBytes& bytes, std::uint64_t start, bool search,
                                    std::optional<FileRange>& wants) {
    MediaDetails details;
    std::size_t held = 0;
    const std::uint8_t* p = bytes.from(start, held);
    const std::uint64_t rest = start < bytes.fileSize ? bytes.fileSize - start : 0;
    if (!p || held < (rest < kDetailsHeadBytes / 4 ? rest : kDetailsHeadBytes / 4)) {
        // The frames begin beyond what was read (a long tag): read from there.
        wants = windowAt(start, kDetailsHeadBytes, bytes.fileSize);
        return details;
    }
    // The first frame: one whose successor (when held) is a frame of the same stream.
    std::size_t first = 0;
    std::optional<Frame> frame;
    const std::size_t searchEnd = search ? (held < kSearchBytes ? held : kSearchBytes) : 1;
    for (; first < searchEnd; ++first) {
        frame = frameAt(p + first, held - first);
        if (!frame) continue;
        const std::uint64_t next = std::uint64_t{first} + frame->length;
        if (next + 4 > held) break;  // cannot check the next one: take it
        const auto following = frameAt(p + next, held - next);
        if (following && sameStream(*frame, *following)) break;
        frame.reset();
    }
    if (!frame) return details;
    const std::uint64_t audioStart = start + first;
    const std::uint64_t audioBytes = bytes.fileSize - audioStart;
    if (!frame->adts)
        if (const auto frames = vbrFrames(p + first, held - first, *frame)) {
            details.lengthMs = clampMs(std::uint64_t{*frames} * frame->samples * 1000 / frame->sampleRate);
            return details;
        }
    // Walk the frames held; if they reach the end of the file the count is exact, else the
    // bytes per frame so far give the count of the rest.
    std::uint64_t pos = first, frames = 0, samples = 0;
    while (pos + 4 <= held) {
        const auto f = frameAt(p + pos, held - pos);
        if (!f || !sameStream(*frame, *f)) break;
        pos += f->length;
        ++frames;
        samples += f->samples;
    }
    if (frames == 0) return details;
    const std::uint64_t walked = pos - first;
    if (start + pos >= bytes.fileSize || walked >= audioBytes) {
        details.lengthMs = clampMs(samples * 1000 / frame->sampleRate);
    } else {
        // samples * audioBytes / walked, without overflow for any 64-bit size.
        const double total = static_cast<double>(samples) * static_cast<double>(audioBytes) / static_cast<double>(walked);
        const double ms = total * 1000.0 / frame->sampleRate;
        details.lengthMs = ms >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(ms);
    }
    return details;
}
