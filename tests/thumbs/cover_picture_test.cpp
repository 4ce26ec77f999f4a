// A song's cover from its file to its pixels: found and read through a byte source as the
// file reader serves it, unsynchronisation undone, then decoded by the picture source's
// JPEG route. A missing, cut or damaged cover gives nothing, never a made-up picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "catalog/file_details.h"
#include "support/song_files.h"
#include "thumbs/jpeg_writer.h"
#include "thumbs/picture_source.h"

namespace {

using songs::Bytes;

// A file's bytes served from memory; every read fails when asked to.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(const Bytes& bytes, bool failing = false) : bytes_(bytes), failing_(failing) {}
    std::int64_t read(std::uint64_t offset, void* buffer, std::size_t size) override {
        if (failing_) return -1;
        if (offset >= bytes_.size()) return 0;
        const std::size_t n = std::min<std::uint64_t>(size, bytes_.size() - offset);
        std::memcpy(buffer, bytes_.data() + offset, n);
        return static_cast<std::int64_t>(n);
    }
    bool facts(FileFacts& out) override {
        out.size = bytes_.size();
        return true;
    }

private:
    const Bytes& bytes_;
    bool failing_;
};

// A grey 48 x 32 picture of level 200 with random detail in every block: its coded data
// holds 0xFF bytes followed by zeros, which unsynchronisation changes.
Bytes greyJpeg() {
    testjpeg::Options options;
    options.width = 48;
    options.height = 32;
    options.components = {{1, 1}};
    options.randomAc = true;
    return testjpeg::writeJpeg(options, [](int, int, int) { return 200; }).bytes;
}

// The cover decoded at an eighth, where each pixel is its block's mean: 200 throughout.
bool decodesGrey(const Bytes& cover) {
    if (pictureFormatOf(cover.data(), cover.size()) != PictureFormat::Jpeg) return false;
    const JpegLayout layout = readJpegLayout(cover.data(), cover.size());
    Picture picture;
    if (!pictureFromJpeg(cover.data(), cover.size(), layout, fitInto(6, 4), picture)) return false;
    EXPECT_EQ(picture.fullWidth, 48u);
    EXPECT_EQ(picture.width, 6);
    EXPECT_EQ(picture.height, 4);
    for (std::uint8_t level : picture.rgb) EXPECT_NEAR(level, 200, 2);
    return true;
}

TEST(CoverPicture, ReadFromTheSongAndDecodedOnlyWhenWhole) {
    const Bytes jpeg = greyJpeg();
    ASSERT_NE(songs::unsynchronised(jpeg), jpeg);  // the unsynchronised case changes bytes
    Bytes cut(jpeg.begin(), jpeg.end() - 40);
    Bytes scrambled = jpeg;
    for (std::size_t i = 0; i < 40; ++i) scrambled[jpeg.size() / 2 + i] = 0xFF;
    const Bytes whole = songs::mp3WithCover(3, jpeg, "image/jpeg");
    const Bytes songCutInItsCover(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 3));
    struct Case {
        const char* what;
        Bytes file;
        Bytes cover;  // the bytes read; empty: none
        bool decodes;
        bool failingReads = false;
    };
    const Case cases[] = {
        {"ID3v2.3", whole, jpeg, true},
        {"ID3v2.4", songs::mp3WithCover(4, jpeg, "image/jpeg"), jpeg, true},
        {"ID3v2.4, frame unsynchronised", songs::mp3WithCover(4, jpeg, "image/jpeg", true), jpeg, true},
        {"FLAC PICTURE block", songs::flacWithCover(jpeg, "image/jpeg", 5), jpeg, true},
        {"no cover", songs::mp3WithoutCover(), {}, false},
        {"a cover cut short", songs::mp3WithCover(3, cut, "image/jpeg"), cut, false},
        {"a cover with damaged data", songs::mp3WithCover(4, scrambled, "image/jpeg"), scrambled, false},
        {"the song cut inside its cover", songCutInItsCover, {}, false},
        {"a file that cannot be read", whole, {}, false, true},
    };
    for (const Case& c : cases) {
        MemorySource source(c.file, c.failingReads);
        const Bytes cover = readFileCover(source);
        EXPECT_EQ(cover, c.cover) << c.what;
        EXPECT_EQ(decodesGrey(cover), c.decodes) << c.what;
    }
}

}  // namespace
