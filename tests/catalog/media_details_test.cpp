// The header readers on small files built here: the cases real writers seldom make
// (the movie box far behind the media data, 64-bit sizes, unknown sizes, turned tracks,
// top-down bitmaps), and every file cut short or with a byte changed, where each field
// must be either unknown or right and nothing may be read outside the bytes given.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalog/exif_tags.h"
#include "media_file_reading.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the characters without a terminating zero; a format that wants one gets it from the
// caller.
void put(Bytes& b, const std::string& text) { b.insert(b.end(), text.begin(), text.end()); }
// Appends the low n bytes of v, highest first: 300 in two bytes becomes 01 2C. Higher bits are
// dropped.
void be(Bytes& b, std::uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// The same with the lowest byte first: 300 becomes 2C 01.
void le(Bytes& b, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// --- MP4 ---
Bytes box(const char* type, const Bytes& payload) {
    Bytes b;
    // The size counts the eight bytes of size and type too, so an empty box has size 8.
    be(b, payload.size() + 8, 4);
    put(b, type);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}
// Movie header in version 1, which stores the times and the duration in 64 bits while the
// timescale stays at 32. The leading 1 is the version, followed by three flag bytes.
Bytes mvhdV1(std::uint64_t created, std::uint32_t timescale, std::uint64_t duration) {
    Bytes p{1, 0, 0, 0};
    be(p, created, 8);
    be(p, created, 8);
    be(p, timescale, 4);
    be(p, duration, 8);
    // The remaining fixed fields of the box, left at zero.
    p.resize(p.size() + 80, 0);
    return box("mvhd", p);
}
Bytes tkhdV0(std::uint32_t width, std::uint32_t height, bool turned) {
    // Version and flags, then five 32-bit fields for times, track id and duration, then 16 bytes
    // up to the matrix.
    Bytes p(4 + 20 + 16, 0);
    const std::uint32_t one = 0x10000, minusOne = 0xFFFF0000;
    // Numbers in 16.16 fixed point, so 0x10000 is 1 and 0xFFFF0000 is -1. The turned matrix is a
    // quarter turn, which makes the upright picture swap its stored width and height.
    const std::uint32_t matrix[9] = {turned ? 0 : one, turned ? one : 0, 0, turned ? minusOne : 0, turned ? 0 : one, 0,
                                     0, 0, 0x40000000};
    for (std::uint32_t m : matrix) be(p, m, 4);
    // Also 16.16: 1920 is written as 0x07800000.
    be(p, std::uint64_t{width} << 16, 4);
    be(p, std::uint64_t{height} << 16, 4);
    return box("tkhd", p);
}
Bytes trak(const char* handler, const Bytes& tkhd) {
    // Version with flags and one unused field come first, so the handler type lies at offset 8 of
    // the payload.
    Bytes hdlr{0, 0, 0, 0, 0, 0, 0, 0};
    put(hdlr, handler);
    hdlr.resize(hdlr.size() + 12, 0);
    return box("trak", cat({tkhd, box("mdia", box("hdlr", hdlr))}));
}
const std::uint64_t kSeconds2020 = 3'660'681'600ull;  // 2020-01-01 since 1904-01-01
// The sound track comes first and has no picture size, so a reader that simply took the first
// track would report 0 × 0. The duration is 4200 units at 600 a second, thus 7 seconds.
Bytes movie(bool turned) {
    return box("moov", cat({mvhdV1(kSeconds2020, 600, 600ull * 7), trak("soun", tkhdV0(0, 0, false)),
                            trak("vide", tkhdV0(1920, 1080, turned))}));
}

TEST(Mp4Header, MovieBoxBehindLargeMediaDataIsAskedForAndRead) {
    Bytes mdat(8, 0);
    mdat[3] = 1;  // 64-bit size follows
    std::memcpy(mdat.data() + 4, "mdat", 4);
    const std::uint64_t mdatSize = 300'000;
    // This size counts the whole box, including the 16 bytes of the header, which is why the box
    // is then filled up to exactly mdatSize.
    be(mdat, mdatSize, 8);
    mdat.resize(mdatSize, 0);
    for (bool turned : {false, true}) {
        const Bytes file = cat({box("ftyp", {'i', 's', 'o', 'm', 0, 0, 0, 0}), mdat, movie(turned)});
        int reads = 0;
        const MediaDetails d = readMediaDetailsFrom(file.size(), MediaKind::Video, mediatest::readerOf(file, &reads));
        EXPECT_EQ(d.width, turned ? 1080u : 1920u);
        EXPECT_EQ(d.height, turned ? 1920u : 1080u);
        EXPECT_EQ(d.lengthMs, 7000u);
        EXPECT_EQ(d.taken, ticksFromCivil(2020, 1, 1, 0, 0, 0));
        // Movie times are kept in UTC, unlike the Exif dates of the pictures.
        EXPECT_FALSE(d.takenIsWallClock);
        EXPECT_EQ(reads, 2);  // the head, then the movie box
    }
}

TEST(Mp4Header, LyingAndEndlessSizesGiveNothing) {
    const Bytes ftyp = box("ftyp", {'i', 's', 'o', 'm', 0, 0, 0, 0});
    Bytes longMoov = movie(false);
    // The box is 408 bytes long (0x198), so raising the low byte makes it claim 448 without a
    // carry.
    longMoov[3] += 40;  // claims more than the file holds
    Bytes endless = box("mdat", Bytes(100, 0));
    // The box has 108 bytes, so its size fits in the low byte and clearing that makes the whole
    // field 0.
    endless[3] = 0;  // size 0: to the end of the file, so no movie box can follow
    Bytes tiny = movie(false);
    // A reader that moved on by this size would land inside the same header; it has to give up
    // instead.
    tiny[0] = tiny[1] = tiny[2] = 0;
    tiny[3] = 4;  // smaller than its own header
    const Bytes files[] = {cat({ftyp, longMoov}), cat({ftyp, endless, movie(false)}), cat({ftyp, tiny})};
    for (const Bytes& file : files)
        EXPECT_TRUE(readMediaDetailsFrom(file.size(), MediaKind::Video, mediatest::readerOf(file)).empty())
            << &file - files;
}

// --- Matroska ---
Bytes element(std::uint32_t id, const Bytes& payload, bool unknownSize = false) {
    Bytes b;
    // An id is written without leading zero bytes: 0x83 takes one byte, 0x2AD7B1 three and
    // 0x1549A966 four.
    for (int shift = 24; shift >= 0; shift -= 8)
        if ((id >> shift) || shift == 0) b.push_back(static_cast<std::uint8_t>(id >> shift));
    // 0xFF is a one-byte size with all value bits set, which Matroska defines as unknown. The
    // other branch sets bit 56, so the first byte is 0x01 and announces a size field of eight
    // bytes.
    if (unknownSize) b.push_back(0xFF);
    else be(b, payload.size() | (std::uint64_t{1} << 56), 8);  // an 8-byte size
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}
Bytes uintElement(std::uint32_t id, std::uint64_t v, int n) {
    Bytes p;
    be(p, v, n);
    return element(id, p);
}
// The duration may be stored as a 4-byte or an 8-byte float; both forms carry the same value and
// must give the same length.
Bytes matroska(bool floatDuration) {
    Bytes duration;
    if (floatDuration) {
        const float f = 2500.0f;  // ticks of the scale below: 2.5 s * 2
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        be(duration, bits, 4);
    } else {
        const double f = 2500.0;
        std::uint64_t bits;
        std::memcpy(&bits, &f, 8);
        be(duration, bits, 8);
    }
    // One tick is 2,000,000 ns, so 2500 ticks make 5 seconds. The date counts nanoseconds from the
    // start of 2001; one day's worth gives 2 January 2001.
    const Bytes info = element(0x1549A966, cat({uintElement(0x2AD7B1, 2'000'000, 3), element(0x4489, duration),
                                                 uintElement(0x4461, 86'400ull * 1'000'000'000, 8)}));
    // The audio track (type 2) is put before the video track (type 1), so the reader has to check
    // the type before it takes a size.
    const Bytes audio = element(0xAE, uintElement(0x83, 2, 1));
    const Bytes video = element(0xAE, cat({uintElement(0x83, 1, 1),
                                           element(0xE0, cat({uintElement(0xB0, 640, 2), uintElement(0xBA, 360, 2)}))}));
    const Bytes tracks = element(0x1654AE6B, cat({audio, video}));
    // Cluster and segment both have an unknown size, as in a live recording. The reader must find
    // info and tracks without knowing where the segment ends.
    const Bytes cluster = element(0x1F43B675, Bytes(5000, 0), true);
    return cat({element(0x1A45DFA3, uintElement(0x4282, 'w', 1)), element(0x18538067, cat({info, tracks, cluster}), true)});
}

TEST(MatroskaHeader, InfoAndFirstVideoTrackInAnUnknownSizeSegment) {
    for (bool floatDuration : {true, false}) {
        const Bytes file = matroska(floatDuration);
        const MediaDetails d = readMediaDetailsFrom(file.size(), MediaKind::Video, mediatest::readerOf(file));
        EXPECT_EQ(d.width, 640u);
        EXPECT_EQ(d.height, 360u);
        EXPECT_EQ(d.lengthMs, 5000u);
        EXPECT_EQ(d.taken, ticksFromCivil(2001, 1, 2, 0, 0, 0));
    }
}

// --- AVI, WAV, BMP ---
Bytes riff(const char* form, const Bytes& body) {
    Bytes b;
    put(b, "RIFF");
    // Counts the form name and the body, but not the eight bytes of "RIFF" and this field.
    le(b, body.size() + 4, 4);
    put(b, form);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}
Bytes chunk(const char* id, const Bytes& body) {
    Bytes b;
    put(b, id);
    // The true length, without the padding byte added below. A reader has to add it itself: the
    // 33-byte LIST of the WAV file takes 34 bytes after its header.
    le(b, body.size(), 4);
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
    return b;
}
Bytes aviFile() {
    Bytes avih;
    // The first value is 40,000 microseconds a frame and the fifth 250 frames, which alone would
    // give 10 seconds; the last two are width and height.
    for (std::uint32_t v : {40000u, 0u, 0u, 0u, 250u, 0u, 1u, 0u, 720u, 576u}) le(avih, v, 4);
    avih.resize(56, 0);
    Bytes hdrl;
    put(hdrl, "hdrl");
    hdrl = cat({hdrl, chunk("avih", avih)});
    Bytes odml;
    put(odml, "odml");
    Bytes dmlh;
    // The count of all frames, 500 at 40 ms, gives the expected 20,000 ms. It must win over the
    // 250 of the main header.
    le(dmlh, 500, 4);
    odml = cat({odml, chunk("dmlh", dmlh)});
    Bytes movi;
    put(movi, "movi");
    return riff("AVI ", cat({chunk("LIST", hdrl), chunk("LIST", odml), chunk("LIST", movi)}));
}
Bytes wavFile(std::uint32_t dataSizeField) {
    Bytes fmt;
    // Pairs of 16-bit fields are packed into one value, low half first: PCM with 2 channels, 8000
    // samples a second, 32,000 bytes a second, 4 bytes a block with 16 bits a sample.
    for (std::uint32_t v : {1u | (2u << 16), 8000u, 32000u, 4u | (16u << 16)}) le(fmt, v, 4);
    Bytes data;
    put(data, "data");
    // The caller chooses what the field claims. With 0xFFFFFFFF the length has to come from the
    // 16,000 bytes that are there: 16,000 / 32,000 = 0.5 seconds.
    le(data, dataSizeField, 4);
    data.resize(data.size() + 16000, 0);  // half a second
    return riff("WAVE", cat({chunk("fmt ", fmt), chunk("LIST", Bytes(33, 'x')), data}));
}
Bytes bmpFile(std::int32_t height) {
    Bytes b{'B', 'M'};
    le(b, 54, 4);
    le(b, 0, 4);
    le(b, 54, 4);
    le(b, 40, 4);
    le(b, 123, 4);
    // The cast keeps the bit pattern, so -45 arrives in the file as a negative height. That marks
    // a top-down bitmap, whose height is reported as 45.
    le(b, static_cast<std::uint32_t>(height), 4);
    b.resize(54, 0);
    return b;
}

TEST(RiffAndBitmapHeaders, LengthAndSize) {
    struct Case {
        const char* what;
        Bytes file;
        std::uint32_t width, height, lengthMs;
    };
    const Case cases[] = {
        {"AVI: the OpenDML frame count wins", aviFile(), 720, 576, 20000},
        {"WAV", wavFile(16000), 0, 0, 500},
        {"WAV with an unwritten data size", wavFile(0xFFFFFFFF), 0, 0, 500},
        {"bitmap bottom-up", bmpFile(45), 123, 45, 0},
        {"bitmap top-down", bmpFile(-45), 123, 45, 0},
    };
    for (const Case& c : cases) {
        // Nothing about the format is passed in: the kind is Other, so the reader must recognise
        // the file by its bytes.
        const MediaDetails d = readMediaDetailsFrom(c.file.size(), MediaKind::Other, mediatest::readerOf(c.file));
        EXPECT_EQ(d.width, c.width) << c.what;
        EXPECT_EQ(d.height, c.height) << c.what;
        EXPECT_EQ(d.lengthMs, c.lengthMs) << c.what;
    }
}

// --- MP3 and ID3v2 covers ---
// MPEG-1 layer III, 128 kbit/s, 44.1 kHz, stereo: 417 bytes a frame, 1152 samples.
Bytes mp3Frames(int count, bool xing) {
    Bytes out;
    for (int i = 0; i < count; ++i) {
        Bytes f{0xFF, 0xFB, 0x90, 0x00};
        f.resize(417, 0);
        // In a stereo MPEG-1 frame the Xing tag follows the 4-byte header and 32 bytes of side
        // information, thus offset 36. Its flags and the frame count are big-endian.
        if (i == 0 && xing) {
            std::memcpy(f.data() + 36, "Xing", 4);
            f[36 + 7] = 1;  // frame count present
            const std::uint32_t frames = 1000;  // claims far more than the file holds
            for (int k = 0; k < 4; ++k) f[36 + 8 + k] = static_cast<std::uint8_t>(frames >> (24 - 8 * k));
        }
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}
Bytes id3Tag(int version, std::uint8_t flags, const Bytes& frames) {
    Bytes t{'I', 'D', '3', static_cast<std::uint8_t>(version), 0, flags};
    const std::size_t n = frames.size();
    // The size excludes the 10-byte tag header and has seven bits to a byte, so that no byte
    // reaches 0x80: 300 becomes 00 00 02 2C.
    for (int shift = 21; shift >= 0; shift -= 7) t.push_back(static_cast<std::uint8_t>((n >> shift) & 0x7F));
    t.insert(t.end(), frames.begin(), frames.end());
    return t;
}
Bytes id3Frame(int version, const char* id, const Bytes& body, std::uint8_t formatFlags = 0) {
    Bytes f;
    put(f, id);
    // Version 2.4 writes frame sizes with seven bits to a byte, 2.3 as a plain number: 300 is 00
    // 00 02 2C in the one and 00 00 01 2C in the other. The two agree below 128, so only longer
    // frames show a mix-up.
    if (version == 4)
        for (int shift = 21; shift >= 0; shift -= 7) f.push_back(static_cast<std::uint8_t>((body.size() >> shift) & 0x7F));
    else be(f, body.size(), 4);
    f.push_back(0);
    f.push_back(formatFlags);
    f.insert(f.end(), body.begin(), body.end());
    return f;
}
const Bytes kJpegBytes{0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 0xFF, 0xD9};
const Bytes kPngBytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
// The description is passed with its own terminator, as one or two zeros are needed depending on
// the encoding, and one case leaves it out on purpose.
Bytes apic(int encoding, const char* mime, int type, const Bytes& description, const Bytes& data) {
    Bytes b{static_cast<std::uint8_t>(encoding)};
    put(b, mime);
    b.push_back(0);
    b.push_back(static_cast<std::uint8_t>(type));
    return cat({b, description, data});
}

TEST(Mp3Header, LengthFromXingOrFromTheFramesAfterAnyTag) {
    // The 70,000 zeros are padding inside the tag and counted in its size, so the reader must jump
    // by the size to reach the first frame.
    const Bytes tag = id3Tag(3, 0, cat({id3Frame(3, "TIT2", {0, 'x'}), Bytes(70'000, 0)}));  // beyond the head
    struct Case {
        const char* what;
        Bytes file;
        std::uint32_t lengthMs;
    };
    const Case cases[] = {
        {"frames walked to the end", mp3Frames(100, false), 2612},
        {"Xing frame count", mp3Frames(100, true), 26122},
        {"behind a long tag", cat({tag, mp3Frames(100, false)}), 2612},
        {"more frames than the head holds", mp3Frames(1000, false), 26122},
    };
    // The small head forces further reads where the normal one may suffice; both must agree. 100
    // frames × 1152 samples / 44,100 Hz make 2612 ms, and the tolerance of 30 ms is a little more
    // than one frame of 26 ms.
    for (const Case& c : cases)
        for (std::size_t head : {std::size_t{1000}, kDetailsHeadBytes})
            EXPECT_NEAR(mediatest::detailsWithHead(c.file, head, MediaKind::Audio).lengthMs, c.lengthMs, 30.0)
                << c.what << " head " << head;
}

TEST(Id3Cover, FrontCoverTextEncodingsAndUnsynchronisation) {
    // The bytes at index 3 and 4 are both zero but belong to two different units. A search that
    // does not step in pairs would end the description there and start the picture at 'b'.
    const Bytes utf16Description{0xFF, 0xFE, 'a', 0, 0, 'b', 0, 0};  // a zero byte inside a UTF-16 unit
    const Bytes backCover = id3Frame(3, "APIC", apic(0, "image/png", 4, {'b', 'a', 'c', 'k', 0}, kPngBytes));
    const Bytes front = id3Frame(3, "APIC", apic(1, "image/jpeg", 3, utf16Description, kJpegBytes));
    const Bytes audio = mp3Frames(3, false);
    struct Case {
        const char* what;
        Bytes file;
        bool found;
        Bytes picture;
        int type;
        bool unsynchronised;
    };
    // Version 2.2 has a three-letter picture format instead of a MIME type, then the type and here
    // an empty UTF-16 description of two zeros. Its frame header is a three-letter id with a
    // 3-byte size and no flags.
    Bytes v22{1, 'P', 'N', 'G', 0, 0, 0};
    v22 = cat({v22, kPngBytes});
    Bytes picFrame{'P', 'I', 'C'};
    be(picFrame, v22.size(), 3);
    const Case cases[] = {
        {"2.3: the front cover of two", cat({id3Tag(3, 0, cat({backCover, front})), audio}), true, kJpegBytes, 3, false},
        {"2.3: the only one, a back cover", cat({id3Tag(3, 0, backCover), audio}), true, kPngBytes, 4, false},
        {"2.4 with an unsynchronised frame",
         cat({id3Tag(4, 0, id3Frame(4, "APIC", apic(3, "image/jpeg", 3, {'x', 0}, kJpegBytes), 0x02)), audio}), true,
         kJpegBytes, 3, true},
        {"2.2 PIC", cat({id3Tag(2, 0, cat({picFrame, v22})), audio}), true, kPngBytes, 0, false},
        {"2.3 unsynchronised as a whole", cat({id3Tag(3, 0x80, front), audio}), false, {}, 0, false},
        {"no picture", cat({id3Tag(3, 0, id3Frame(3, "TIT2", {0, 'x'})), audio}), false, {}, 0, false},
        {"description without its end", cat({id3Tag(3, 0, id3Frame(3, "APIC", apic(1, "", 3, {'a', 0, 'b'}, {}))), audio}),
         false, {}, 0, false},
    };
    for (const Case& c : cases) {
        const auto cover = findAudioCoverFrom(c.file.size(), mediatest::readerOf(c.file));
        ASSERT_EQ(cover.has_value(), c.found) << c.what;
        if (!cover) continue;
        // Checked before the iterators are formed, which would otherwise point past the end of the
        // file.
        ASSERT_LE(cover->offset + cover->length, c.file.size()) << c.what;
        Bytes found(c.file.begin() + static_cast<std::ptrdiff_t>(cover->offset),
                    c.file.begin() + static_cast<std::ptrdiff_t>(cover->offset + cover->length));
        EXPECT_EQ(cover->unsynchronised, c.unsynchronised) << c.what;
        // Offset and length describe the bytes as stored, so the caller has to undo the stuffing
        // after copying them out.
        if (cover->unsynchronised) undoUnsynchronisation(found);
        EXPECT_EQ(found, c.picture) << c.what;
        EXPECT_EQ(cover->pictureType, c.type) << c.what;
    }
    // One zero is dropped after each 0xFF: FF 00 E0 becomes FF E0, and FF 00 00 becomes FF 00,
    // where the second zero is data. The last 0xFF has nothing behind it, so the function must not
    // look further.
    Bytes unsynced{0xFF, 0x00, 0xE0, 0x01, 0xFF, 0x00, 0x00, 0xFF};
    undoUnsynchronisation(unsynced);
    EXPECT_EQ(unsynced, (Bytes{0xFF, 0xE0, 0x01, 0xFF, 0x00, 0xFF}));
}

// --- Pictures ---
// A TIFF structure: IFD0 with the Orientation and a pointer to the Exif directory, which
// holds DateTimeOriginal.
Bytes tiff(bool little, std::uint32_t orientation, const std::string& date) {
    auto n = [&](Bytes& b, std::uint64_t v, int size) { little ? le(b, v, size) : be(b, v, size); };
    Bytes t{little ? std::uint8_t{'I'} : std::uint8_t{'M'}, little ? std::uint8_t{'I'} : std::uint8_t{'M'}};
    n(t, 42, 2);
    n(t, 8, 4);
    // Offsets count from the start of the TIFF structure. The first directory has a 2-byte count,
    // two entries of 12 bytes and a 4-byte link, so the Exif directory begins at 8 + 2 + 24 + 4 =
    // 38 and the text at 38 + 2 + 12 + 4 = 56.
    const std::uint32_t exif = 8 + 2 + 24 + 4, text = exif + 2 + 12 + 4;
    n(t, 2, 2);
    // A 16-bit value sits in the first half of the 4-byte value field in either byte order, so the
    // padding follows it.
    n(t, 0x112, 2), n(t, 3, 2), n(t, 1, 4), n(t, orientation, 2), n(t, 0, 2);
    n(t, 0x8769, 2), n(t, 4, 2), n(t, 1, 4), n(t, exif, 4);
    n(t, 0, 4);
    n(t, 1, 2);
    // The count includes the terminating zero. A text of 20 bytes does not fit in the value field,
    // which therefore holds its offset.
    n(t, 0x9003, 2), n(t, 2, 2), n(t, date.size() + 1, 4), n(t, text, 4);
    n(t, 0, 4);
    put(t, date);
    t.push_back(0);
    return t;
}
Bytes jpegSegment(std::uint8_t marker, const Bytes& payload) {
    Bytes s{0xFF, marker};
    // The length includes its own two bytes, but not the marker.
    be(s, payload.size() + 2, 2);
    return cat({s, payload});
}
// A JPEG whose frame header lies behind two large metadata segments, beyond the head.
Bytes jpegFile(bool little, std::size_t filler = 60000) {
    Bytes exif;
    // The explicit length keeps the two zeros, which a plain literal would lose.
    put(exif, std::string("Exif\0\0", 6));
    Bytes frame{8};
    be(frame, 300, 2);  // height
    be(frame, 400, 2);  // width
    frame.insert(frame.end(), {1, 1, 0x11, 0});
    // A segment's 16-bit length cannot cover the distance wanted, hence two fillers. Orientation 6
    // is a quarter turn, so the stored 400 × 300 is reported as 300 wide and 400 high.
    return cat({{0xFF, 0xD8}, jpegSegment(0xE1, cat({exif, tiff(little, 6, "2020:02:03 04:05:06")})),
                jpegSegment(0xE2, Bytes(filler, 7)), jpegSegment(0xE2, Bytes(filler, 7)), jpegSegment(0xC0, frame),
                {0xFF, 0xDA}});
}
Bytes pngChunk(const char* type, const Bytes& data) {
    Bytes c;
    be(c, data.size(), 4);
    put(c, type);
    // The checksum is left at zero, so these files are readable only as long as the reader does
    // not verify it.
    return cat({c, data, {0, 0, 0, 0}});
}
Bytes pngFile(std::size_t filler = 70000) {
    Bytes ihdr;
    be(ihdr, 40, 4);
    be(ihdr, 30, 4);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    // Orientation 8 is a quarter turn as well: 40 × 30 becomes 30 × 40.
    return cat({{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, pngChunk("IHDR", ihdr), pngChunk("tEXt", Bytes(filler, 'a')),
                pngChunk("eXIf", tiff(false, 8, "2021:01:01 00:00:00")), pngChunk("IDAT", Bytes(10, 0))});
}
// A WebP with its EXIF chunk behind the image data, beyond the head.
Bytes webpFile(std::size_t filler = 70001) {
    // The flag 0x08 announces an EXIF chunk. The canvas sides are stored less one, so 99 and 49
    // stand for 100 × 50, which orientation 5 turns into 50 × 100.
    Bytes vp8x{0x08, 0, 0, 0};
    le(vp8x, 99, 3);
    le(vp8x, 49, 3);
    Bytes vp8{0x10, 0x02, 0x00, 0x9D, 0x01, 0x2A};
    le(vp8, 100, 2);
    le(vp8, 50, 2);
    // Both filler sizes in use are odd, so the chunk gets a padding byte and a reader that ignores
    // it misses the EXIF chunk by one.
    vp8.resize(filler, 0);
    return riff("WEBP", cat({chunk("VP8X", vp8x), chunk("VP8 ", vp8), chunk("EXIF", tiff(true, 5, "2022:12:31 23:59:59"))}));
}

TEST(PictureHeader, UprightSizeAndDateBehindLargeMetadata) {
    struct Case {
        const char* what;
        Bytes file;
        std::uint32_t width, height;
        std::int64_t taken;
    };
    const Case cases[] = {
        {"JPEG, little-endian Exif", jpegFile(true), 300, 400, ticksFromCivil(2020, 2, 3, 4, 5, 6)},
        {"JPEG, big-endian Exif", jpegFile(false), 300, 400, ticksFromCivil(2020, 2, 3, 4, 5, 6)},
        {"PNG with eXIf", pngFile(), 30, 40, ticksFromCivil(2021, 1, 1, 0, 0, 0)},
        {"WebP with EXIF at the end", webpFile(), 50, 100, ticksFromCivil(2022, 12, 31, 23, 59, 59)},
    };
    for (const Case& c : cases) {
        const MediaDetails d = readMediaDetailsFrom(c.file.size(), MediaKind::Image, mediatest::readerOf(c.file));
        EXPECT_EQ(d.width, c.width) << c.what;
        EXPECT_EQ(d.height, c.height) << c.what;
        EXPECT_EQ(d.taken, c.taken) << c.what;
        EXPECT_TRUE(d.takenIsWallClock) << c.what;
        EXPECT_EQ(d.lengthMs, 0u) << c.what;
    }
}

// --- Exif dates ---
TEST(ExifDates, WallClockTextOrNothing) {
    struct Case {
        const char* text;
        std::int64_t ticks;
    };
    // A result of 0 means that no date could be read; missing seconds count as 0.
    const Case cases[] = {
        {"2023:08:09 10:11:12", ticksFromCivil(2023, 8, 9, 10, 11, 12)},
        {"2023-08-09 10:11:12", ticksFromCivil(2023, 8, 9, 10, 11, 12)},
        {"2023:08:09 10:11", ticksFromCivil(2023, 8, 9, 10, 11, 0)},
        {"0000:00:00 00:00:00", 0},
        {"    :  :     :  :  ", 0},
        {"2023:13:09 10:11:12", 0},
        {"2023:08:09 25:11:12", 0},
        {"2023:08", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(parseExifDateTime(c.text, std::strlen(c.text)), c.ticks) << c.text;
    // Ticks are units of 100 ns since the start of 1601, so one second is ten million.
    EXPECT_EQ(ticksFromCivil(1601, 1, 1, 0, 0, 1), 10'000'000);
    EXPECT_EQ(ticksFromCivil(1970, 1, 1, 0, 0, 0), 116'444'736'000'000'000);
}

// --- Every format cut short and changed byte by byte ---
TEST(MediaDetails, CutOrDamagedFilesGiveUnknownOrRightFields) {
    const Bytes mp4 = cat({box("ftyp", {'i', 's', 'o', 'm', 0, 0, 0, 0}), movie(true)});
    // The pictures without their large filler, so that a cut at every byte stays quick.
    const Bytes files[] = {mp4, matroska(true), aviFile(), wavFile(16000), bmpFile(-45), jpegFile(false, 9), pngFile(9),
                           webpFile(11),
                           mp3Frames(4, true), cat({id3Tag(4, 0, id3Frame(4, "APIC", apic(0, "image/png", 3, {0}, kPngBytes))),
                                                  mp3Frames(2, false)})};
    for (const Bytes& file : files) {
        const MediaDetails whole = readMediaDetailsFrom(file.size(), MediaKind::Audio, mediatest::readerOf(file));
        // An empty result here would make every comparison below pass without testing anything.
        ASSERT_FALSE(whole.empty());
        // PNG and WebP keep their Exif block behind the picture's size: cut before it, the
        // stored sides are all there is to tell, unturned.
        const bool orientationAtEnd = (file[0] == 'R' && file[8] == 'W') || file[0] == 0x89;
        // A field of 0 counts as unknown and passes. The length is not compared, since a file cut
        // short can truly hold less: a WAV with half its samples plays half as long.
        auto check = [&](const MediaDetails& d, const std::string& what) {
            const bool unturned = orientationAtEnd && d.width == whole.height && d.height == whole.width;
            if (d.width && !unturned) {
                EXPECT_EQ(d.width, whole.width) << what;
            }
            if (d.height && !unturned) {
                EXPECT_EQ(d.height, whole.height) << what;
            }
            if (d.taken) {
                EXPECT_EQ(d.taken, whole.taken) << what;
            }
        };
        // Begins with an empty file and ends one byte short of the whole.
        for (std::size_t cut = 0; cut < file.size(); ++cut) {
            const Bytes part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
            check(readMediaDetailsFrom(part.size(), MediaKind::Audio, mediatest::readerOf(part)),
                  "cut at " + std::to_string(cut));
            // Run for its reads alone; the result is not examined.
            findAudioCoverFrom(part.size(), mediatest::readerOf(part));
        }
        // Three values for each position: all bits clear, all bits set and only the top bit set,
        // which turns sizes into zero or into huge numbers. The limit of 600 keeps the run short
        // and still covers the leading headers.
        for (std::size_t at = 0; at < file.size() && at < 600; ++at)
            for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0x80}}) {
                Bytes damaged = file;
                damaged[at] = value;
                // The fields are not compared here, because the changed byte may itself belong to
                // a size or a date.
                readMediaDetailsFrom(damaged.size(), MediaKind::Audio, mediatest::readerOf(damaged));  // no fault
                findAudioCoverFrom(damaged.size(), mediatest::readerOf(damaged));
            }
    }
}

}  // namespace
