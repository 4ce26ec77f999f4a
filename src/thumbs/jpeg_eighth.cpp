/*
 * Decodes a sequential Huffman-coded JPEG straight to an eighth of its size: each 8 x 8 block
 * gives one pixel value through its DC coefficient, so no inverse transform is needed.
 * decodeJpegEighth runs three steps in a fixed order. readHeaders gathers tables, frame and scan
 * layout, decodeScan reads the coded data and stores the DC values, and convert turns these into
 * RGB. The steps share one Decoder, which borrows the caller's bytes. If either of the first two
 * fails, out stays untouched.
 */
#include "thumbs/jpeg_eighth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 30;  // a gigapixel: beyond that, not ours to try
// Bounds the header walk for data made of endless tiny segments.
constexpr int kMaxSegments = 4096;
// Each fast table has 512 entries; codes of 10 to 16 bits take the slow path.
constexpr int kFastBits = 9;

std::uint32_t be16(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }

// One DC or AC code table. Short codes need a single lookup and longer ones a comparison per
// length; both paths get their symbols from values, which lists them in code order.
struct HuffmanTable {
    bool defined = false;
    // Fast path: the symbol and code length of every code of up to kFastBits bits,
    // indexed by the next kFastBits bits of the stream (length 0: longer code).
    std::array<std::uint8_t, 1 << kFastBits> fastSymbol{};
    std::array<std::uint8_t, 1 << kFastBits> fastLength{};
    // Slow path, by code length: largest code (-1 none), first code, index of its symbol.
    std::array<std::int32_t, 17> maxCode{};
    std::array<std::int32_t, 17> minCode{};
    std::array<std::int32_t, 17> valueIndex{};
    std::array<std::uint8_t, 256> values{};
};

// Builds the canonical codes from the counts per length; false for a table whose
// counts do not fit in their lengths.
bool buildTable(const std::uint8_t* counts, const std::uint8_t* symbols, int total, HuffmanTable& t) {
    // Starting afresh leaves no entries of a table defined earlier under the same id, and defined
    // stays false if the counts are refused.
    t = HuffmanTable{};
    std::copy(symbols, symbols + total, t.values.begin());
    std::int32_t code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        const int n = counts[length - 1];
        // A code c of this length has its symbol at valueIndex + c - minCode, so these values must
        // be taken before the loop moves index and code on.
        t.valueIndex[length] = index;
        t.minCode[length] = code;
        t.maxCode[length] = n ? code + n - 1 : -1;
        for (int i = 0; i < n; ++i, ++index, ++code) {
            // Only 2^length codes of a length exist: three codes of length 1 would need code 2 and
            // are refused. Checking first also keeps the fill below inside the fast tables.
            if (code >= (1 << length)) return false;
            if (length <= kFastBits) {
                const int shift = kFastBits - length;
                // A short code owns every 9-bit pattern that begins with it. Code 010 of length 3
                // has shift 6, so it fills entries 128 to 191.
                for (int fill = code << shift, end = (code + 1) << shift; fill < end; ++fill) {
                    t.fastSymbol[static_cast<std::size_t>(fill)] = t.values[static_cast<std::size_t>(index)];
                    t.fastLength[static_cast<std::size_t>(fill)] = static_cast<std::uint8_t>(length);
                }
            }
        }
        // The next length goes on from the following code with a zero appended: if 00 is the only
        // 2-bit code, the 3-bit codes start at 010.
        code <<= 1;
    }
    t.defined = true;
    return true;
}

// Reads entropy-coded bits, undoing byte stuffing. At a marker, or at the end of the
// data, it supplies zero bits so that look-ahead works; consuming any of those means
// the data was cut or damaged.
class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t size, std::size_t pos) : data_(data), size_(size), pos_(pos) {}

    // Shows the next 16 bits without using them up. fill leaves at least 49 bits, so the shift
    // cannot go negative.
    std::uint32_t peek16() {
        fill();
        return static_cast<std::uint32_t>(acc_ >> (bits_ - 16)) & 0xFFFF;
    }
    void consume(int n) {
        bits_ -= n;
        // Padding lies below the real bits, so holding fewer bits than padBits_ means some of it
        // was used. With 20 bits held, 16 of them padding, a 6-bit code leaves 14 and sets
        // broken_, which stays set from then on.
        if (bits_ < padBits_) broken_ = true;
    }
    std::int32_t receive(int n) {  // n extra bits, 0..16
        if (n == 0) return 0;
        fill();
        const std::int32_t v = static_cast<std::int32_t>((acc_ >> (bits_ - n)) & ((1u << n) - 1));
        consume(n);
        return v;
    }
    // At a restart interval: drops the bits left in the current byte and steps over the
    // restart marker; false when the next marker is not one.
    bool restart() {
        // fill never reads past a marker, so the buffered bits all come from before the restart
        // marker and can be dropped. padBits_ has to go with them, or fresh data would be counted
        // as padding.
        acc_ = 0;
        bits_ = 0;
        padBits_ = 0;
        while (pos_ + 1 < size_ && !(data_[pos_] == 0xFF && data_[pos_ + 1] != 0x00 && data_[pos_ + 1] != 0xFF)) ++pos_;
        // The eight restart markers are 0xD0 to 0xD7; any other marker, or the end of the data,
        // fails.
        if (pos_ + 1 >= size_ || data_[pos_ + 1] < 0xD0 || data_[pos_ + 1] > 0xD7) return false;
        pos_ += 2;
        // Lets fill read data again after the marker.
        atMarker_ = false;
        return true;
    }
    bool broken() const { return broken_; }

private:
    void fill() {
        // A byte is added while 48 bits or fewer are held, so the loop ends with 49 to 56 bits,
        // enough for a full 16-bit code or value.
        while (bits_ <= 48) {
            std::uint32_t byte = 0;
            if (!atMarker_ && pos_ < size_) {
                byte = data_[pos_];
                if (byte == 0xFF) {
                    if (pos_ + 1 < size_ && data_[pos_ + 1] == 0x00) {
                        // Inside coded data, FF 00 stands for a single data byte FF; the 00 is
                        // skipped.
                        pos_ += 2;
                    } else {
                        // pos_ stays on the marker, so that restart can find it.
                        atMarker_ = true;  // a marker (or the data ends inside one): pad from here
                        byte = 0;
                    }
                } else {
                    ++pos_;
                }
            } else {
                atMarker_ = true;
            }
            // From the marker on, each byte added is padding, and consume needs to know how much
            // there is.
            if (atMarker_) padBits_ += 8;
            acc_ = (acc_ << 8) | byte;
            bits_ += 8;
        }
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_;
    std::uint64_t acc_ = 0;
    int bits_ = 0;
    int padBits_ = 0;  // zero bits at the low end of acc_ that are not data
    bool atMarker_ = false;
    bool broken_ = false;
};

// Returns the next symbol and uses up its code, or -1 when no code matches. Symbols are bytes, so
// -1 cannot be mistaken for one.
int decodeSymbol(BitReader& in, const HuffmanTable& t) {
    const std::uint32_t bits = in.peek16();
    const std::uint32_t fast = bits >> (16 - kFastBits);
    // A length of 0 means that no code of up to 9 bits matches.
    if (const int length = t.fastLength[fast]) {
        in.consume(length);
        return t.fastSymbol[fast];
    }
    for (int length = kFastBits + 1; length <= 16; ++length) {
        const std::int32_t code = static_cast<std::int32_t>(bits >> (16 - length));
        // A length without codes has maxCode -1, which no code can be below or equal to, so it is
        // passed over.
        if (code <= t.maxCode[length]) {
            in.consume(length);
            const std::int32_t index = t.valueIndex[length] + code - t.minCode[length];
            return index >= 0 && index < 256 ? t.values[static_cast<std::size_t>(index)] : -1;
        }
    }
    return -1;  // no such code
}

// Turns n extra bits into a signed value, for n of at least 1; the lower half of the range stands
// for negatives. With n = 3, 5 stays 5 while 2 becomes 2 - 8 + 1 = -5.
std::int32_t extend(std::int32_t v, int n) { return v < (1 << (n - 1)) ? v - (1 << n) + 1 : v; }

struct Component {
    int id = 0;
    // Sampling factors: how many blocks across and down the component has in one MCU.
    int h = 1, v = 1;
    int quantTable = 0;
    int dcTable = 0, acTable = 0;
    int blocksWide = 0, blocksHigh = 0;  // in whole MCUs
    // DC of the block decoded before this one; the stream stores only differences from it.
    std::int32_t predictor = 0;
    std::vector<std::int16_t> dc;  // quantised DC of every block, row by row
};

// Holds everything the steps pass on to each other. It is good for one picture, since the frame,
// components and scan order are not reset.
struct Decoder {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    // Only the DC entry of each quantisation table is kept, as the other coefficients are thrown
    // away.
    std::array<std::int32_t, 4> quantDc{};
    std::array<bool, 4> quantDefined{};
    std::array<HuffmanTable, 4> dcTables;
    std::array<HuffmanTable, 4> acTables;
    std::vector<Component> components;
    std::uint32_t width = 0, height = 0;
    int hMax = 1, vMax = 1;
    std::uint32_t restartInterval = 0;
    bool frameSeen = false;
    bool adobeRgb = false;  // an Adobe segment says the three components are not YCbCr
    std::size_t scanStart = 0;
    std::vector<int> scanOrder;  // components of the scan, by index

    bool readQuantTables(const std::uint8_t* p, std::size_t n) {
        while (n > 0) {
            const int precision = p[0] >> 4, id = p[0] & 15;
            const std::size_t entry = precision ? 2 : 1;
            // A table is one byte of precision and id followed by 64 entries, 65 or 129 bytes in
            // all. The id has to fit the four slots.
            if (id > 3 || precision > 1 || n < 1 + 64 * entry) return false;
            // Tables are stored in zigzag order, which starts with the DC entry.
            quantDc[static_cast<std::size_t>(id)] = precision ? static_cast<std::int32_t>(be16(p + 1)) : p[1];
            quantDefined[static_cast<std::size_t>(id)] = true;
            p += 1 + 64 * entry;
            n -= 1 + 64 * entry;
        }
        return true;
    }

    bool readHuffmanTables(const std::uint8_t* p, std::size_t n) {
        while (n > 0) {
            if (n < 17) return false;
            const int tableClass = p[0] >> 4, id = p[0] & 15;
            if (tableClass > 1 || id > 3) return false;
            int total = 0;
            for (int i = 1; i <= 16; ++i) total += p[i];
            // buildTable copies total symbols into an array of 256, so both the sum and the bytes
            // left must be checked before the call.
            if (total > 256 || n < 17 + static_cast<std::size_t>(total)) return false;
            HuffmanTable& t = (tableClass == 0 ? dcTables : acTables)[static_cast<std::size_t>(id)];
            if (!buildTable(p + 1, p + 17, total, t)) return false;
            p += 17 + total;
            n -= 17 + static_cast<std::size_t>(total);
        }
        return true;
    }

    bool readFrame(const std::uint8_t* p, std::size_t n) {
        // A second frame header and sample depths other than 8 bits are refused.
        if (frameSeen || n < 6 || p[0] != 8) return false;
        height = be16(p + 1);
        width = be16(p + 3);
        const int count = p[5];
        if (width == 0 || height == 0 || (count != 1 && count != 3) || n < 6 + 3 * static_cast<std::size_t>(count))
            return false;
        if (std::uint64_t{width} * height > kMaxPixels) return false;
        for (int i = 0; i < count; ++i) {
            Component c;
            c.id = p[6 + 3 * i];
            // Both factors share a byte: 0x21 means 2 across and 1 down.
            c.h = p[7 + 3 * i] >> 4;
            c.v = p[7 + 3 * i] & 15;
            c.quantTable = p[8 + 3 * i];
            // The ranges matter later: hMax and vMax are divisors, and quantTable indexes an array
            // of four.
            if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4 || c.quantTable > 3) return false;
            hMax = std::max(hMax, c.h);
            vMax = std::max(vMax, c.v);
            components.push_back(c);
        }
        frameSeen = true;
        return true;
    }

    bool readScanHeader(const std::uint8_t* p, std::size_t n) {
        if (!frameSeen || n < 1) return false;
        const int count = p[0];
        // The header holds a count, two bytes per component and three closing bytes.
        if (n < 1 + 2 * static_cast<std::size_t>(count) + 3) return false;
        // One scan with every component: the sequential files this decoder is for.
        if (count != static_cast<int>(components.size())) return false;
        for (int i = 0; i < count; ++i) {
            const int id = p[1 + 2 * i];
            auto it = std::find_if(components.begin(), components.end(), [&](const Component& c) { return c.id == id; });
            if (it == components.end()) return false;
            const int index = static_cast<int>(it - components.begin());
            // A component named twice would leave another one without data.
            if (std::find(scanOrder.begin(), scanOrder.end(), index) != scanOrder.end()) return false;
            it->dcTable = p[2 + 2 * i] >> 4;
            it->acTable = p[2 + 2 * i] & 15;
            if (it->dcTable > 3 || it->acTable > 3) return false;
            // The walk stops at the scan, so every table it uses must have been read by now;
            // decodeBlock relies on this.
            if (!dcTables[static_cast<std::size_t>(it->dcTable)].defined ||
                !acTables[static_cast<std::size_t>(it->acTable)].defined ||
                !quantDefined[static_cast<std::size_t>(it->quantTable)])
                return false;
            scanOrder.push_back(index);
        }
        const std::uint8_t* tail = p + 1 + 2 * count;
        return tail[0] == 0 && tail[1] == 63 && tail[2] == 0;  // whole spectrum, no approximation
    }

    // Walks the headers up to the scan; false for anything this decoder does not take.
    bool readHeaders() {
        // A JPEG starts with the marker FF D8.
        if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
        std::size_t pos = 2;
        for (int segment = 0; segment < kMaxSegments; ++segment) {
            while (pos + 1 < size && data[pos] == 0xFF && data[pos + 1] == 0xFF) ++pos;
            if (pos + 4 > size || data[pos] != 0xFF) return false;
            const int marker = data[pos + 1];
            pos += 2;
            // These markers stand alone, with no length field to read.
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
            if (marker == 0xD8 || marker == 0xD9 || marker == 0x00) return false;
            const std::size_t length = be16(data + pos);
            // The length counts its own two bytes. This check keeps p and n inside the data, which
            // the segment readers depend on.
            if (length < 2 || length > size - pos) return false;
            const std::uint8_t* p = data + pos + 2;
            const std::size_t n = length - 2;
            pos += length;
            switch (marker) {
            case 0xDB: if (!readQuantTables(p, n)) return false; break;
            case 0xC4: if (!readHuffmanTables(p, n)) return false; break;
            case 0xC0: case 0xC1: if (!readFrame(p, n)) return false; break;
            case 0xDD:
                if (n < 2) return false;
                restartInterval = be16(p);
                break;
            case 0xEE:  // Adobe: transform 0 means the three components are stored as they are
                if (n >= 12 && std::equal(p, p + 5, "Adobe")) adobeRgb = p[11] == 0;
                break;
            case 0xDA:
                if (!readScanHeader(p, n)) return false;
                // The coded data begins right after the scan header.
                scanStart = pos;
                return true;
            default:
                // Progressive, lossless, hierarchical and arithmetic-coded frames are not ours.
                if (marker >= 0xC2 && marker <= 0xCF && marker != 0xC4 && marker != 0xCC) return false;
                break;  // application data, comments and the like
            }
        }
        return false;
    }

    // Stores the block's DC at index at. The AC symbols still have to be decoded, because only
    // they show where the next block begins.
    bool decodeBlock(BitReader& in, Component& c, std::size_t at) {
        const int category = decodeSymbol(in, dcTables[static_cast<std::size_t>(c.dcTable)]);
        if (category < 0 || category > 11) return false;
        // The category says how many bits the difference has. With predictor 20, category 3 and
        // bits 010, the difference is -5 and the new DC is 15.
        if (category > 0) c.predictor += extend(in.receive(category), category);
        // Keeps the running sum within the 16 bits it is stored in.
        if (c.predictor < -32768 || c.predictor > 32767) return false;
        c.dc[at] = static_cast<std::int16_t>(c.predictor);
        const HuffmanTable& ac = acTables[static_cast<std::size_t>(c.acTable)];
        for (int k = 1; k < 64;) {
            const int rs = decodeSymbol(in, ac);
            if (rs < 0) return false;
            const int run = rs >> 4, bits = rs & 15;
            if (bits == 0) {
                if (run != 15) break;  // end of block
                // Run 15 with no bits stands for sixteen zero coefficients.
                k += 16;
                continue;
            }
            // The bits must still be taken from the stream, or the next code would be read from
            // the wrong place.
            in.receive(bits);  // the coefficient itself is not needed
            // Steps over the zeros of the run and the coefficient after them.
            k += run + 1;
        }
        // Checked once per block, so data that ends early fails here at the latest.
        return !in.broken();
    }

    bool decodeScan() {
        // An MCU spans 8 * hMax pixels, and partial ones count as whole: width 100 with hMax 2
        // gives (100 + 15) / 16 = 7.
        const std::uint64_t mcusWide = (width + 8u * hMax - 1) / (8u * hMax);
        const std::uint64_t mcusHigh = (height + 8u * vMax - 1) / (8u * vMax);
        const bool single = components.size() == 1;
        // A lone component is coded block by block, not in MCUs of its sampling factors.
        const std::uint64_t unitsWide = single ? (width + 7) / 8 : mcusWide;
        const std::uint64_t unitsHigh = single ? (height + 7) / 8 : mcusHigh;
        std::uint64_t blocks = 0;
        for (Component& c : components) {
            const int h = single ? 1 : c.h, v = single ? 1 : c.v;
            // For those 7 MCUs, a component with h = 2 has 14 blocks in a row and one with h = 1
            // has 7.
            c.blocksWide = static_cast<int>(unitsWide * static_cast<std::uint64_t>(h));
            c.blocksHigh = static_cast<int>(unitsHigh * static_cast<std::uint64_t>(v));
            blocks += static_cast<std::uint64_t>(c.blocksWide) * static_cast<std::uint64_t>(c.blocksHigh);
        }
        // Every block takes at least two bits, so the data bounds what is worth allocating.
        if (blocks > 4 * static_cast<std::uint64_t>(size - scanStart) + 64) return false;
        for (Component& c : components)
            c.dc.assign(static_cast<std::size_t>(c.blocksWide) * static_cast<std::size_t>(c.blocksHigh), 0);

        BitReader in(data, size, scanStart);
        const std::uint64_t units = unitsWide * unitsHigh;
        for (std::uint64_t unit = 0; unit < units; ++unit) {
            if (restartInterval && unit > 0 && unit % restartInterval == 0) {
                if (!in.restart()) return false;
                // DC prediction starts again from 0 after each restart marker.
                for (Component& c : components) c.predictor = 0;
            }
            const std::uint64_t ux = unit % unitsWide, uy = unit / unitsWide;
            // Blocks are interleaved in the order the scan header lists the components, which can
            // differ from the frame's order.
            for (int index : scanOrder) {
                Component& c = components[static_cast<std::size_t>(index)];
                const int h = single ? 1 : c.h, v = single ? 1 : c.v;
                for (int by = 0; by < v; ++by)
                    for (int bx = 0; bx < h; ++bx) {
                        // Blocks arrive MCU by MCU but are stored row by row. In MCU column 3 with
                        // h = 2, bx = 1 lands in block column 3 * 2 + 1 = 7.
                        const std::uint64_t row = uy * static_cast<std::uint64_t>(v) + static_cast<std::uint64_t>(by);
                        const std::uint64_t col = ux * static_cast<std::uint64_t>(h) + static_cast<std::uint64_t>(bx);
                        const std::size_t at = static_cast<std::size_t>(row * static_cast<std::uint64_t>(c.blocksWide) + col);
                        if (!decodeBlock(in, c, at)) return false;
                    }
            }
        }
        return true;
    }

    // The mean sample of an 8 x 8 block from its quantised DC coefficient.
    double blockMean(const Component& c, int x, int y) const {
        const bool single = components.size() == 1;
        // A lone component covers the picture at full resolution whatever its factors say, so the
        // ratio is set to 1.
        const int h = single ? hMax : c.h, v = single ? vMax : c.v;
        // A component with h = 1 under hMax 2 has one block for every two output pixels, so x = 5
        // reads block 2. The min keeps the index inside the row.
        const int col = std::min(c.blocksWide - 1, x * h / hMax);
        const int row = std::min(c.blocksHigh - 1, y * v / vMax);
        const std::int32_t q = quantDc[static_cast<std::size_t>(c.quantTable)];
        // The DC is eight times the block's mean, and samples are stored shifted down by 128: DC
        // 10 with table entry 16 gives 160 / 8 + 128 = 148.
        return c.dc[static_cast<std::size_t>(row) * static_cast<std::size_t>(c.blocksWide) + static_cast<std::size_t>(col)] *
                   static_cast<double>(q) / 8.0 +
               128.0;
    }

    void convert(Picture& out) const {
        out.fullWidth = width;
        out.fullHeight = height;
        // Rounded up, so a partial block at the edge keeps its pixel: width 100 gives 13.
        out.width = static_cast<int>((width + 7) / 8);
        out.height = static_cast<int>((height + 7) / 8);
        out.reduction = 8;
        out.rgb.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 3, 0);
        // Rounds and then limits to 0..255, since dequantised values and the colour conversion can
        // go beyond a byte.
        auto clamp = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
        std::uint8_t* p = out.rgb.data();
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x, p += 3) {
                if (components.size() == 1) {
                    // Greyscale has a single component, so its value serves for all three
                    // channels.
                    p[0] = p[1] = p[2] = clamp(blockMean(components[0], x, y));
                    continue;
                }
                const double a = blockMean(components[0], x, y);
                const double b = blockMean(components[1], x, y);
                const double c = blockMean(components[2], x, y);
                if (adobeRgb) {
                    p[0] = clamp(a), p[1] = clamp(b), p[2] = clamp(c);
                } else {  // JFIF YCbCr
                    // Chroma is centred on 128: with a = 100 and c = 138, red is 100 + 14.02,
                    // rounded to 114.
                    p[0] = clamp(a + 1.402 * (c - 128.0));
                    p[1] = clamp(a - 0.344136 * (b - 128.0) - 0.714136 * (c - 128.0));
                    p[2] = clamp(a + 1.772 * (b - 128.0));
                }
            }
    }
};

}  // namespace

bool decodeJpegEighth(const std::uint8_t* data, std::size_t size, Picture& out) {
    Decoder d;
    d.data = data;
    d.size = size;
    // decodeScan needs the tables and scanStart from readHeaders, so the order is fixed and a
    // failure in the first skips the second.
    if (!d.readHeaders() || !d.decodeScan()) return false;
    d.convert(out);
    return true;
}
