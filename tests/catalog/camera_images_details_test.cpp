// The header readers over the real files of many cameras and writers that Debian's
// libimage-exiftool-perl source package carries (ORVANE_CAMERA_IMAGES), compared with
// what exiftool reports for them (ORVANE_MEDIA_SAMPLES/camera-images.csv, written by
// scripts/lib/media_samples.sh): the upright size, the length and the Exif date.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "catalog/exif_tags.h"
#include "media_file_reading.h"
#include "support/csv_reader.h"

namespace fs = std::filesystem;

namespace {

std::string textOf(const fs::path& path) {
    const std::vector<std::uint8_t> b = mediatest::fileBytes(path);
    return {b.begin(), b.end()};
}

// A type in neither list counts as an image, so a new video or audio type has to be added here:
// otherwise its length is not compared and its date is.
MediaKind kindOf(const std::string& fileType) {
    for (const char* video : {"MP4", "MOV", "MKV", "WEBM", "AVI"})
        if (fileType == video) return MediaKind::Video;
    for (const char* audio : {"MP3", "WAV", "FLAC", "AAC", "M4A"})
        if (fileType == audio) return MediaKind::Audio;
    return MediaKind::Image;
}

TEST(CameraImagesDetails, AgreeWithExiftool) {
    const char* images = std::getenv("ORVANE_CAMERA_IMAGES");
    const char* samples = std::getenv("ORVANE_MEDIA_SAMPLES");
    // Without the samples folder the path stays empty, since building a path from a null pointer
    // is undefined.
    const fs::path csvPath = samples ? fs::path(samples) / "camera-images.csv" : fs::path();
    if (!images || !samples || !fs::is_regular_file(csvPath))
        GTEST_SKIP() << "ORVANE_CAMERA_IMAGES or ORVANE_MEDIA_SAMPLES/camera-images.csv missing (scripts/test makes them)";
    const std::vector<csv::Record> rows = csv::parse(textOf(csvPath));
    // The first row holds the column names. Stopping here on an empty table keeps rows[0] below
    // within bounds.
    ASSERT_GT(rows.size(), 1u);
    std::map<std::string, std::size_t> column;
    for (std::size_t i = 0; i < rows[0].size(); ++i) column[rows[0][i]] = i;
    // Columns are found by name, so their order in the table is free. An absent column or a short
    // row reads as empty text, which the number conversions below turn into 0.
    auto field = [&](const csv::Record& r, const char* name) {
        const auto it = column.find(name);
        return it != column.end() && it->second < r.size() ? r[it->second] : std::string();
    };
    int compared = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const csv::Record& r = rows[i];
        const std::string name = field(r, "SourceFile"), type = field(r, "FileType");
        SCOPED_TRACE(name + " (" + type + ")");
        const std::vector<std::uint8_t> data = mediatest::fileBytes(fs::path(images) / name);
        const MediaKind kind = kindOf(type);
        const MediaDetails d = readMediaDetailsFrom(data.size(), kind, mediatest::readerOf(data));
        ++compared;
        std::uint32_t width = static_cast<std::uint32_t>(std::atol(field(r, "ImageWidth").c_str()));
        std::uint32_t height = static_cast<std::uint32_t>(std::atol(field(r, "ImageHeight").c_str()));
        // Exif orientations 5 to 8 include a quarter turn: 4000 x 3000 stored with orientation 6
        // is expected as 3000 x 4000. No orientation reads as 0 and swaps nothing.
        if (std::atoi(field(r, "Orientation").c_str()) >= 5) std::swap(width, height);
        if (kind != MediaKind::Audio) {
            EXPECT_EQ(d.width, width);
            EXPECT_EQ(d.height, height);
        }
        const std::string duration = field(r, "Duration");
        if (kind != MediaKind::Image && !duration.empty()) {
            const double ms = std::atof(duration.c_str()) * 1000;
            // The tolerance is 50 ms plus 2 %: a 10 s clip may differ by 250 ms.
            EXPECT_NEAR(d.lengthMs, ms, 50 + ms / 50);
        }
        if (kind == MediaKind::Image) {
            // The first date present wins, in this order; a later one is used only when those
            // before it are empty.
            std::string date = field(r, "DateTimeOriginal");
            if (date.empty()) date = field(r, "CreateDate");
            if (date.empty()) date = field(r, "ModifyDate");
            EXPECT_EQ(d.taken, parseExifDateTime(date.c_str(), date.size()));
            EXPECT_EQ(d.takenIsWallClock, d.taken != 0);
        }
    }
    // A table whose rows were all passed over must not count as agreement.
    EXPECT_GT(compared, 0);
}

}  // namespace
