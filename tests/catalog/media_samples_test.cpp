// The header readers over real files made by Debian's ffmpeg, ImageMagick and exiftool
// (scripts/lib/media_samples.sh makes them and names the folder in ORVANE_MEDIA_SAMPLES):
// each read with the usual head and with a head of 1 KiB, which makes the readers ask for
// the rest (the movie box at an MP4's end, the frames after a song's tag).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "catalog/exif_tags.h"
#include "media_file_reading.h"

namespace fs = std::filesystem;

namespace {

// An unset variable gives an empty path, because a path must not be built from the null that
// getenv then returns. REQUIRE_SAMPLES looks for that empty path.
fs::path samplesFolder() {
    const char* value = std::getenv("ORVANE_MEDIA_SAMPLES");
    return value ? fs::path(value) : fs::path();
}

// This has to be a macro, since GTEST_SKIP returns from the function it stands in and must
// therefore expand in the test body. It also declares the folder variable in that body, and the
// caller's semicolon ends the skip statement.
#define REQUIRE_SAMPLES(folder)                                                                          \
    const fs::path folder = samplesFolder();                                                             \
    if (folder.empty() || !fs::is_directory(folder))                                                     \
    GTEST_SKIP() << "ORVANE_MEDIA_SAMPLES not set or missing (scripts/lib/media_samples.sh makes them)"

// What one file must read as. The size is the one after turning: clip-turned.mp4 expects 240 by
// 320 where the other clips expect 320 by 240.
struct Sample {
    const char* name;
    MediaKind hint;
    std::uint32_t width, height;
    std::uint32_t lengthMs;  // 0: none expected
    std::int64_t taken;      // 0: none expected
    bool wallClock;
};

// Defined ahead of kSamples because the table copies its value, and objects in one file are
// initialised in the order they are defined.
const std::int64_t kVideoTime = ticksFromCivil(2021, 5, 6, 7, 8, 9);
constexpr auto V = MediaKind::Video, A = MediaKind::Audio, I = MediaKind::Image;

// Songs expect a size of 0 by 0 even when they carry a cover, so a reader that reports the cover's
// size as the song's fails here. In the same way photos expect a length of 0. The wall clock flag
// is set just for the photos that have a date; the dated clips leave it false.
const Sample kSamples[] = {
    {"clip.mp4", V, 320, 240, 3000, kVideoTime, false},
    {"clip-faststart.mp4", V, 320, 240, 3000, 0, false},
    {"clip.mov", V, 320, 240, 3000, kVideoTime, false},
    {"clip-faststart.mov", V, 320, 240, 3000, 0, false},
    {"clip-turned.mp4", V, 240, 320, 3000, 0, false},
    {"clip.mkv", V, 320, 240, 3000, kVideoTime, false},
    {"clip.webm", V, 320, 240, 3000, 0, false},
    {"clip.avi", V, 320, 240, 3000, 0, false},
    {"song-cbr.mp3", A, 0, 0, 3000, 0, false},
    {"song-vbr.mp3", A, 0, 0, 3000, 0, false},
    {"song-vbr-noxing.mp3", A, 0, 0, 3000, 0, false},
    {"song-cover-v3.mp3", A, 0, 0, 3000, 0, false},
    {"song-cover-v4.mp3", A, 0, 0, 3000, 0, false},
    {"song.flac", A, 0, 0, 3000, 0, false},
    {"song-cover.flac", A, 0, 0, 3000, 0, false},
    {"song.wav", A, 0, 0, 3000, 0, false},
    {"song.aac", A, 0, 0, 3000, 0, false},
    {"song-cover.m4a", A, 0, 0, 3000, 0, false},
    {"photo-plain.jpg", I, 400, 300, 0, 0, false},
    {"photo-turned.jpg", I, 300, 400, 0, ticksFromCivil(2019, 12, 31, 23, 59, 58), true},
    {"photo-digitized.jpg", I, 400, 300, 0, ticksFromCivil(2018, 2, 3, 4, 5, 6), true},
    {"photo-ifd0date.jpg", I, 400, 300, 0, ticksFromCivil(2017, 3, 4, 5, 6, 7), true},
    {"photo-bigendian.jpg", I, 300, 400, 0, ticksFromCivil(2016, 7, 8, 9, 10, 11), true},
    {"photo.png", I, 300, 400, 0, ticksFromCivil(2015, 1, 2, 3, 4, 5), true},
    {"photo-lossy.webp", I, 400, 300, 0, 0, false},
    {"photo-lossless.webp", I, 400, 300, 0, 0, false},
    {"photo.bmp", I, 400, 300, 0, 0, false},
};

TEST(MediaSamples, SizeLengthAndDateAsMadeWithAnyHeadSize) {
    REQUIRE_SAMPLES(folder);
    for (const Sample& s : kSamples) {
        const std::vector<std::uint8_t> data = mediatest::fileBytes(folder / s.name);
        // fileBytes returns no bytes for a file it cannot open, so a missing sample stops the test
        // here by name instead of failing each comparison below.
        ASSERT_FALSE(data.empty()) << s.name;
        const MediaDetails full = readMediaDetailsFrom(data.size(), s.hint, mediatest::readerOf(data));
        for (std::size_t head : {std::size_t{1024}, kDetailsHeadBytes}) {
            // The two head sizes take different routes. The usual one uses the result of
            // readMediaDetailsFrom, while 1024 goes through readWithHead, which serves the ranges
            // asked for one at a time for at most kDetailsMaxSteps further steps.
            const MediaDetails d = head == kDetailsHeadBytes ? full : mediatest::detailsWithHead(data, head, s.hint);
            SCOPED_TRACE(std::string(s.name) + " head " + std::to_string(head));
            EXPECT_EQ(d.width, s.width);
            EXPECT_EQ(d.height, s.height);
            // Encoders add a few frames of delay and padding to songs.
            if (s.lengthMs) EXPECT_NEAR(d.lengthMs, s.lengthMs, 120.0);
            else EXPECT_EQ(d.lengthMs, 0u);
            EXPECT_EQ(d.taken, s.taken);
            EXPECT_EQ(d.takenIsWallClock, s.wallClock);
        }
    }
}

// A cover is reported as a place in the file, so the bytes at that place must equal the picture
// file itself.
TEST(MediaSamples, CoversLieWhereTheirBytesAre) {
    REQUIRE_SAMPLES(folder);
    const std::vector<std::uint8_t> jpeg = mediatest::fileBytes(folder / "cover.jpg");
    const std::vector<std::uint8_t> png = mediatest::fileBytes(folder / "cover.png");
    struct Case {
        const char* name;
        const std::vector<std::uint8_t>* cover;  // null: the song has none
        CoverFormat format;
    };
    const Case cases[] = {
        {"song-cover-v3.mp3", &jpeg, CoverFormat::Jpeg}, {"song-cover-v4.mp3", &png, CoverFormat::Png},
        {"song-cover.flac", &jpeg, CoverFormat::Jpeg},   {"song-cover.m4a", &jpeg, CoverFormat::Jpeg},
        {"song-cbr.mp3", nullptr, CoverFormat::Unknown}, {"song.flac", nullptr, CoverFormat::Unknown},
        {"song-nocover.m4a", nullptr, CoverFormat::Unknown}, {"clip.mp4", nullptr, CoverFormat::Unknown},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> data = mediatest::fileBytes(folder / c.name);
        // With a head of 64 bytes nearly the whole file lies beyond it, so findAudioCover has to
        // ask for further ranges through wants.
        for (std::size_t head : {std::size_t{64}, kDetailsHeadBytes}) {
            SCOPED_TRACE(std::string(c.name) + " head " + std::to_string(head));
            const auto cover = head == kDetailsHeadBytes ? findAudioCoverFrom(data.size(), mediatest::readerOf(data))
                                                         : mediatest::coverWithHead(data, head);
            // A mismatch ends the test here, so an empty result on the next line is one the table
            // expects, and the later uses of cover have a value.
            ASSERT_EQ(cover.has_value(), c.cover != nullptr);
            if (!cover) continue;
            EXPECT_EQ(cover->format, c.format);
            // Unsynchronised ID3 data has extra zero bytes after 0xFF, so the direct byte
            // comparison below holds only for a cover stored without it.
            EXPECT_FALSE(cover->unsynchronised);
            // This must stop the test before the copy, whose iterators would otherwise pass the
            // end of data: offset 900 with length 200 in a file of 1000 bytes gives 1100.
            ASSERT_LE(cover->offset + cover->length, data.size());
            const std::vector<std::uint8_t> found(data.begin() + static_cast<std::ptrdiff_t>(cover->offset),
                                                  data.begin() + static_cast<std::ptrdiff_t>(cover->offset + cover->length));
            EXPECT_EQ(found, *c.cover);
        }
    }
}

}  // namespace
