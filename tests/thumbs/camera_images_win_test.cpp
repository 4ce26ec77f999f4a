// The picture readers over real files from many makers of cameras and phones (the test
// images Debian's libimage-exiftool-perl source package carries; scripts/test fetches
// them into a cache and names the folder in ORVANE_CAMERA_IMAGES), whole and cut short:
// nothing crashes or hangs, every thumbnail (a picture's, or the cover a song carries) is
// made or left to the placeholder, a photo
// that says it is turned comes out turned, and the similar-pictures analysis finishes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "catalog/scan.h"
#include "common/gdi_owner_win.h"
#include "duplicates/similar_analysis.h"
#include "support/temp_photo_folder_win.h"
#include "thumbs/exif_orientation.h"
#include "thumbs/jpeg_layout.h"
#include "thumbs/picture_source_win.h"
#include "duplicates/picture_file_hash_win.h"
#include "thumbs/small_picture_win.h"
#include "thumbs/thumb_producers_win.h"

namespace fs = std::filesystem;

namespace {

// The folder as Wine sees a Unix path (its Z: drive); a Windows path as it is.
fs::path cameraImages() {
    const char* value = std::getenv("ORVANE_CAMERA_IMAGES");
    if (!value || !*value) return {};
    std::string path = value;
    if (path[0] == '/') {
        for (char& c : path)
            if (c == '/') c = '\\';
        path = "Z:" + path;
    }
    return fs::path(path);
}

std::vector<std::uint8_t> readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CameraImages, EveryFileWholeOrCutShortGivesAThumbnailOrNoneAndTurnedPhotosStandUpright) {
    const fs::path source = cameraImages();
    if (source.empty() || !fs::is_directory(source)) GTEST_SKIP() << "ORVANE_CAMERA_IMAGES not set or missing";
    photos::TempPhotoFolder folder(L"orvane_cameras_");
    int files = 0, turned = 0, made = 0, covers = 0;
    for (const auto& item : fs::directory_iterator(source)) {
        if (!item.is_regular_file()) continue;
        const std::vector<std::uint8_t> bytes = readAll(item.path());
        if (bytes.empty()) continue;
        ++files;
        const std::wstring name = item.path().filename().wstring();
        // Whole, and cut at half and at nine tenths: what a copy broken off leaves.
        const std::pair<const wchar_t*, std::size_t> cuts[] = {
            {L"", bytes.size()}, {L"half_", bytes.size() / 2}, {L"most_", bytes.size() * 9 / 10}};
        for (const auto& [prefix, length] : cuts) {
            SCOPED_TRACE(std::string(name.begin(), name.end()) + " cut to " + std::to_string(length));
            const fs::path file = folder.write(prefix + name, {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)});
            UniqueGdiObject<HBITMAP> thumbnail(makeImageThumbnail(file.wstring(), 64));
            if (thumbnail) {
                ++made;
                BITMAP desc{};
                ASSERT_TRUE(GetObjectW(thumbnail.get(), sizeof(desc), &desc));
                EXPECT_EQ(desc.bmWidth, 64);
                EXPECT_EQ(std::abs(desc.bmHeight), 64);
            }
            // Every file down the cover's road too: the songs among them carry covers.
            if (UniqueGdiObject<HBITMAP> cover(makeCoverThumbnail(file.wstring(), 64)); cover) ++covers;
            Picture preview;
            const bool previewed = loadPicture(file.wstring(), fitInto(800, 600), preview);
            if (previewed) {
                ASSERT_GT(preview.width, 0);
                ASSERT_EQ(preview.rgb.size(), static_cast<std::size_t>(preview.width) * preview.height * 3);
            }
            // A whole JPEG whose Exif block turns it a quarter: shown with its sides swapped.
            const JpegLayout layout = readJpegLayout(bytes.data(), bytes.size());
            if (length == bytes.size() && previewed && layout.frameFound && layout.width != layout.height &&
                orientationSwapsSides(layout.orientation)) {
                ++turned;
                EXPECT_EQ(preview.fullWidth > preview.fullHeight, layout.height > layout.width)
                    << "stored " << layout.width << "x" << layout.height << " orientation " << layout.orientation
                    << ", shown " << preview.fullWidth << "x" << preview.fullHeight;
            }
        }
    }
    ASSERT_GT(files, 20);
    std::printf("camera images: %d files, %d thumbnails made of %d tries, %d turned photos, %d song covers\n", files,
                made, files * 3, turned, covers);

    const std::vector<MediaEntry> entries = scanFolderFlat(folder.root().wstring());
    ASSERT_FALSE(entries.empty());
    const DuplicateResult result = analyzeSimilarPictures(entries, 0, SimilarOptions{2, hashPictureFile, nullptr});
    std::size_t grouped = 0;
    for (const DuplicateGroup& group : result.groups) grouped += group.members.size();
    EXPECT_LE(grouped + result.skippedFiles, entries.size());
}

}  // namespace
