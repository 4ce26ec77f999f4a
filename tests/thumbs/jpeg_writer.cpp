/*
 * Builds a complete JPEG in memory, block by block, without any forward transform: each block's
 * mean level is turned straight into its quantised DC coefficient. The header segments go out
 * first, then the same Huffman tables that were written there are expanded into codes for the
 * scan. Coded symbols pass through a bit writer that appends to the same byte vector as the
 * markers, so it has to be flushed before a marker is added directly. The DC values are also
 * recorded per component, giving a test the exact numbers a reader should recover.
 */
#include "thumbs/jpeg_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace testjpeg {

namespace {

// Entry i counts the codes that are i + 1 bits long. The counts add up to the length of the
// matching value array, 12 for DC and 162 for AC.
const std::uint8_t kDcLumaBits[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
const std::uint8_t kDcChromaBits[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
const std::uint8_t kDcValues[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const std::uint8_t kAcLumaBits[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
// Each AC symbol packs a run of zero coefficients in the high four bits and the bit size of the
// next value in the low four.
const std::uint8_t kAcLumaValues[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
    0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72,
    0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
    0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3,
    0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
    0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
    0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
const std::uint8_t kAcChromaBits[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
const std::uint8_t kAcChromaValues[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22,
    0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1,
    0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36,
    0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
    0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
    0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a,
    0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba,
    0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda,
    0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

struct Code {
    std::uint16_t bits = 0;
    // Zero marks a symbol that the table does not contain.
    int length = 0;
};

// Assigns canonical codes: consecutive within a length, then doubled for the next. With
// kDcLumaBits, value 0 gets 00, values 1 to 5 get 010 to 110, and value 6 gets 1110.
std::array<Code, 256> codesOf(const std::uint8_t* counts, const std::uint8_t* values) {
    std::array<Code, 256> codes{};
    int code = 0, index = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < counts[length - 1]; ++i) codes[values[index++]] = {static_cast<std::uint16_t>(code++), length};
        code <<= 1;
    }
    return codes;
}

class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    // Sends the low `length` bits, highest first; bits above them are ignored and a length of 0
    // writes nothing.
    void put(std::uint32_t bits, int length) {
        for (int i = length - 1; i >= 0; --i) {
            acc_ = (acc_ << 1) | ((bits >> i) & 1);
            if (++count_ == 8) emit();
        }
    }
    void code(const Code& c) {
        if (c.length == 0) throw std::logic_error("symbol missing from the table");
        put(c.bits, c.length);
    }
    // Adds at most seven bits and does nothing on a byte boundary, because emit() resets count_
    // and so ends the loop.
    void flush() {
        while (count_ != 0) put(1, 1);  // pad with one bits
    }

private:
    void emit() {
        out_.push_back(static_cast<std::uint8_t>(acc_));
        // Inside scan data an FF byte must be followed by 00, or a reader would take it for the
        // start of a marker.
        if ((acc_ & 0xFF) == 0xFF) out_.push_back(0);
        acc_ = 0;
        count_ = 0;
    }
    std::vector<std::uint8_t>& out_;
    std::uint32_t acc_ = 0;
    int count_ = 0;
};

// Number of bits in the magnitude: 0 for 0, 3 for both 5 and -5.
int category(int v) {
    int n = 0;
    for (int a = std::abs(v); a; a >>= 1) ++n;
    return n;
}

// Negative values are sent as the low n bits of v - 1, so the leading bit tells the sign: with n =
// 3, 5 becomes 101 and -5 becomes 010.
void putValue(BitWriter& w, int v, int n) {
    if (n) w.put(static_cast<std::uint32_t>(v < 0 ? v - 1 : v) & ((1u << n) - 1), n);
}

void segment(std::vector<std::uint8_t>& out, int marker, const std::vector<std::uint8_t>& payload) {
    out.push_back(0xFF);
    out.push_back(static_cast<std::uint8_t>(marker));
    // The length field counts its own two bytes but not the marker, which limits a payload to
    // 65533 bytes.
    const std::size_t length = payload.size() + 2;
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(length));
    out.insert(out.end(), payload.begin(), payload.end());
}

void huffmanSegment(std::vector<std::uint8_t>& out, int tableClassAndId, const std::uint8_t* counts,
                    const std::uint8_t* values) {
    std::vector<std::uint8_t> p{static_cast<std::uint8_t>(tableClassAndId)};
    int total = 0;
    for (int i = 0; i < 16; ++i) p.push_back(counts[i]), total += counts[i];
    // The counts alone say how many values follow, so the array must hold at least their sum.
    p.insert(p.end(), values, values + total);
    segment(out, 0xC4, p);
}

}  // namespace

Written writeJpeg(const Options& o, const LevelFunction& level) {
    Written w;
    std::vector<std::uint8_t>& out = w.bytes;
    out = {0xFF, 0xD8};
    out.insert(out.end(), o.exifSegment.begin(), o.exifSegment.end());
    const int count = static_cast<int>(o.components.size());
    for (int table = 0; table < 2; ++table) {
        // dcQuant must fit in one byte and not be zero, as levels are divided by it below. The AC
        // entries run from 17 to 79.
        std::vector<std::uint8_t> p{static_cast<std::uint8_t>(table), static_cast<std::uint8_t>(o.dcQuant)};
        for (int i = 1; i < 64; ++i) p.push_back(static_cast<std::uint8_t>(16 + i));
        segment(out, 0xDB, p);
    }
    std::vector<std::uint8_t> frame{8, static_cast<std::uint8_t>(o.height >> 8), static_cast<std::uint8_t>(o.height),
                                    static_cast<std::uint8_t>(o.width >> 8), static_cast<std::uint8_t>(o.width),
                                    static_cast<std::uint8_t>(count)};
    int hMax = 1, vMax = 1;
    for (int c = 0; c < count; ++c) {
        frame.push_back(static_cast<std::uint8_t>(c + 1));
        frame.push_back(static_cast<std::uint8_t>((o.components[c].h << 4) | o.components[c].v));
        frame.push_back(c == 0 ? 0 : 1);
        hMax = std::max(hMax, o.components[c].h);
        vMax = std::max(vMax, o.components[c].v);
    }
    segment(out, 0xC0, frame);
    huffmanSegment(out, 0x00, kDcLumaBits, kDcValues);
    huffmanSegment(out, 0x10, kAcLumaBits, kAcLumaValues);
    huffmanSegment(out, 0x01, kDcChromaBits, kDcValues);
    huffmanSegment(out, 0x11, kAcChromaBits, kAcChromaValues);
    if (o.restartInterval)
        segment(out, 0xDD, {static_cast<std::uint8_t>(o.restartInterval >> 8), static_cast<std::uint8_t>(o.restartInterval)});
    std::vector<std::uint8_t> scan{static_cast<std::uint8_t>(count)};
    for (int c = 0; c < count; ++c) {
        scan.push_back(static_cast<std::uint8_t>(c + 1));
        // Table numbers for DC and AC in one byte; they must agree with the code tables picked per
        // component in the block loop.
        scan.push_back(c == 0 ? 0x00 : 0x11);
    }
    scan.insert(scan.end(), {0, 63, 0});
    segment(out, 0xDA, scan);

    const auto dcLuma = codesOf(kDcLumaBits, kDcValues), dcChroma = codesOf(kDcChromaBits, kDcValues);
    const auto acLuma = codesOf(kAcLumaBits, kAcLumaValues), acChroma = codesOf(kAcChromaBits, kAcChromaValues);
    // A scan with one component is not interleaved: its unit is a single block, whatever sampling
    // factors the frame declares.
    const bool single = count == 1;
    // Rounds up to whole units. A width of 100 with hMax 2 gives 7 units, so 14 blocks across for
    // h = 2 and 7 for h = 1; a single component needs 13.
    const int unitsWide = single ? (o.width + 7) / 8 : (o.width + 8 * hMax - 1) / (8 * hMax);
    const int unitsHigh = single ? (o.height + 7) / 8 : (o.height + 8 * vMax - 1) / (8 * vMax);
    w.dc.resize(static_cast<std::size_t>(count));
    for (int c = 0; c < count; ++c) {
        const int h = single ? 1 : o.components[c].h, v = single ? 1 : o.components[c].v;
        w.blocksWide.push_back(unitsWide * h);
        // Includes the padding blocks beyond the picture's edge, for which level is called too.
        w.dc[c].assign(static_cast<std::size_t>(unitsWide * h * unitsHigh * v), 0);
    }
    std::mt19937 rng(o.seed);
    BitWriter bits(out);
    std::vector<int> predictor(static_cast<std::size_t>(count), 0);
    int restartNumber = 0;
    for (int unit = 0; unit < unitsWide * unitsHigh; ++unit) {
        if (o.restartInterval && unit > 0 && unit % o.restartInterval == 0) {
            // The marker must start on a byte boundary, and it goes straight to out so that no 00
            // is stuffed after its FF.
            bits.flush();
            out.push_back(0xFF);
            out.push_back(static_cast<std::uint8_t>(0xD0 + (restartNumber++ & 7)));
            // A reader restarts DC prediction from zero at each restart marker, so the next
            // differences must be taken from zero as well.
            std::fill(predictor.begin(), predictor.end(), 0);
        }
        const int ux = unit % unitsWide, uy = unit / unitsWide;
        for (int c = 0; c < count; ++c) {
            const int h = single ? 1 : o.components[c].h, v = single ? 1 : o.components[c].v;
            for (int by = 0; by < v; ++by)
                for (int bx = 0; bx < h; ++bx) {
                    const int x = ux * h + bx, y = uy * v + by;
                    // The DC coefficient of an 8 x 8 block is eight times its mean after the shift
                    // by 128. Level 200 with dcQuant 8 gives 72. Even with dcQuant 1, levels 0 to
                    // 255 keep differences within 2040, which is category 11, the last in the DC
                    // tables.
                    const int dc = static_cast<int>(std::lround((level(c, x, y) - 128) * 8.0 / o.dcQuant));
                    w.dc[c][static_cast<std::size_t>(y * w.blocksWide[c] + x)] = dc;
                    const int diff = dc - predictor[c];
                    predictor[c] = dc;
                    const int n = category(diff);
                    bits.code((c == 0 ? dcLuma : dcChroma)[n]);
                    putValue(bits, diff, n);
                    const auto& ac = c == 0 ? acLuma : acChroma;
                    int last = 0;
                    if (o.randomAc) {
                        for (int k = 1; k < 64; ++k) {
                            // About one coefficient in three is non-zero; the same seed and
                            // options repeat the same choices.
                            if (rng() % 3 != 0) continue;
                            int value = static_cast<int>(rng() % 2001) - 1000;  // categories up to 10
                            // A zero has size 0, which has no run/size symbol of its own here.
                            if (value == 0) value = 1;
                            // Zeros skipped since the last coded coefficient. With last = 0 and k
                            // = 20 the run is 19: one F0 symbol covers 16 of them and 3 remain for
                            // the symbol below.
                            int run = k - last - 1;
                            while (run > 15) bits.code(ac[0xF0]), run -= 16;
                            const int size = category(value);
                            bits.code(ac[(run << 4) | size]);
                            putValue(bits, value, size);
                            last = k;
                        }
                    }
                    // End of block stands for the remaining zeros. It is left out when coefficient
                    // 63 was coded, since the reader then already knows the block is full.
                    if (last < 63) bits.code(ac[0x00]);
                }
        }
    }
    bits.flush();
    out.push_back(0xFF);
    out.push_back(0xD9);
    return w;
}

}  // namespace testjpeg
