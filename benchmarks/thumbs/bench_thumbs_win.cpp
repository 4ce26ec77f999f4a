// Thumbnails of a folder of camera-sized photos: our producer against the plain one
// (the whole file decoded by GDI+, then scaled), file by file in the same run.
// ORVANE_BENCH_PHOTOS is the folder gen_photos wrote. Besides, a 12-megapixel WebP
// (written there once, into webp/): our producer against libwebp's full decode reduced
// by box means.
#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <webp/decode.h>

#include "common/gdi_owner_win.h"
#include "support/bench.h"
#include "support/clock_win.h"
#include "support/picture_scene.h"
#include "support/webp_writer.h"
#include "bench_oriented_win.h"
#include "thumbs/box_reduce.h"
#include "thumbs/gdiplus_owner_win.h"
#include "thumbs/thumb_geometry.h"
#include "thumbs/thumb_pixels.h"
#include "thumbs/thumb_producers_win.h"

namespace fs = std::filesystem;

namespace {

using bench::nowMs;

// Groups files by the name prefixes that the photo generator writes. No prefix in the list begins
// another, so their order does not matter.
std::string categoryOf(const fs::path& file) {
    const std::string name = file.filename().string();
    for (const char* prefix : {"jpg_exif", "jpg_plain", "png", "broken"})
        if (name.rfind(prefix, 0) == 0) return prefix;
    return "other";
}

// Times are sums in milliseconds and are divided by files only when printed. A file whose
// thumbnail failed still counts in files and in the times, but not in the made counters.
struct Totals {
    int files = 0;
    int oursMade = 0;
    int plainMade = 0;
    double oursMs = 0;
    double plainMs = 0;
};

// Reads every file once, so that both producers find them in the page cache.
void warm(const std::vector<fs::path>& files) {
    std::vector<char> buffer(1 << 20);
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        // The last, short block makes read fail although it delivered bytes, so gcount keeps the
        // loop going for it. A file of 2.5 MiB takes two full blocks, one half block and then an
        // empty read that ends the loop.
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        }
    }
}

// A file that cannot be opened gives an empty vector, with no error raised.
std::vector<std::uint8_t> readWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A photo-like 4000 x 3000 lossy WebP, written the first time.
fs::path webpPhoto(const fs::path& root) {
    const fs::path file = root / "webp" / "photo-4000x3000.webp";
    // An existing file is reused whatever it holds, so after a change to the scene or the encoder
    // settings it has to be deleted to take effect.
    if (fs::exists(file)) return file;
    constexpr int kWidth = 4000, kHeight = 3000;
    const std::vector<std::uint8_t> rgb = scene::drawRgb(scene::Scene(12), kWidth, kHeight, {}, {}, 6);
    testwebp::Pixels pixels{kWidth, kHeight, std::vector<std::uint8_t>(static_cast<std::size_t>(kWidth) * kHeight * 4)};
    // Widens three bytes per pixel to four. Alpha is set to 255 throughout, so the picture is
    // fully opaque.
    for (std::size_t i = 0, n = static_cast<std::size_t>(kWidth) * kHeight; i < n; ++i) {
        std::copy_n(&rgb[i * 3], 3, &pixels.rgba[i * 4]);
        pixels.rgba[i * 4 + 3] = 255;
    }
    const std::vector<std::uint8_t> bytes = testwebp::encodeWebp(pixels, testwebp::Compression::Lossy, 85);
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return file;
}

// The plain route for a WebP: the whole picture decoded, reduced by box means to twice
// the thumbnail's pixels (what a full decode of other formats is reduced to), then fitted.
std::vector<std::uint8_t> webpThumbnailFullDecode(const fs::path& file, int size) {
    const std::vector<std::uint8_t> bytes = readWhole(file);
    int width = 0, height = 0;
    std::uint8_t* bgra = WebPDecodeBGRA(bytes.data(), bytes.size(), &width, &height);
    // An empty result is how benchWebp learns that this route failed.
    if (!bgra) return {};
    const FitRect fit = fitCentred(width, height, size, size);
    // The largest whole factor that still leaves at least twice the fitted size on both sides. For
    // a fit of 64 x 48, 4000/128 and 3000/96 both give 31. The inner max avoids dividing by zero
    // for very thin pictures, the outer one keeps small pictures at factor 1.
    const int factor = std::max(1, std::min(width / std::max(1, 2 * fit.width), height / std::max(1, 2 * fit.height)));
    Picture picture;
    startBoxReduction(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), factor, picture);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int band = 0; band < picture.height; ++band) {
        // The last band can be shorter than the others: with factor 31 and 3000 rows, band 96
        // starts at row 2976 and has 24 rows left.
        const int top = band * factor, rows = std::min(factor, height - top);
        addBoxReductionBand(bgra + static_cast<std::size_t>(top) * stride, stride, rows, band, picture);
    }
    // The pixels were allocated by libwebp and must go back through its own free function, after
    // the last band has been read.
    WebPFree(bgra);
    return thumbnailPixels(picture, size);
}

void benchWebp(const fs::path& root) {
    const fs::path file = webpPhoto(root);
    warm({file});
    // Overwritten on each run, so the check below sees the route of the last one.
    ThumbRoute route = ThumbRoute::None;
    bool made = true;
    const double ours = bench::medianMs(7, [&] {
        UniqueGdiObject<HBITMAP> thumb(makeImageThumbnail(file.wstring(), 64, &route));
        // Once false it stays false, so one failure in any run is reported.
        made = made && thumb;
    });
    const double plain = bench::medianMs(7, [&] { made = made && !webpThumbnailFullDecode(file, 64).empty(); });
    // These are warnings only; the BENCH line is printed in either case.
    if (!made)
        std::printf("webp: a thumbnail was not made\n");
    else if (route != ThumbRoute::ScaledWebp)
        std::printf("webp: our thumbnail was not made by the scaled WebP decode\n");
    bench::printBench("thumbs-webp-per-image", ours, plain, "ms");
}

}  // namespace

// Returns 2 when the photo folder is not named or is empty, and 1 when GDI+ does not start. COM
// and GDI+ come up before the first thumbnail and go down in reverse order after the last.
int main() {
    const std::string root = bench::envOr("ORVANE_BENCH_PHOTOS", "");
    if (root.empty()) {
        std::fprintf(stderr, "ORVANE_BENCH_PHOTOS is not set\n");
        return 2;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(root) / "photos")) files.push_back(entry.path());
    // Directory order is not specified; sorting gives each run the same sequence of files.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "no photos in %s\n", root.c_str());
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 1;
    warm(files);

    std::map<std::string, Totals> byCategory;
    std::map<ThumbRoute, int> routes;
    Totals all;
    for (const fs::path& file : files) {
        // The first file of a category creates its entry with zeros. References into a std::map
        // stay valid when other entries are added.
        Totals& t = byCategory[categoryOf(file)];
        ThumbRoute route = ThumbRoute::None;
        const double t0 = nowMs();
        UniqueGdiObject<HBITMAP> ours(makeImageThumbnail(file.wstring(), 64, &route));
        // One reading ends our interval and starts the plain one, so nothing between them goes
        // uncounted. Both bitmaps are destroyed after t2, outside both intervals.
        const double t1 = nowMs();
        UniqueGdiObject<HBITMAP> plain(makeImageThumbnailFullDecode(file.wstring(), 64));
        const double t2 = nowMs();
        ++routes[route];
        // The same figures go into the category and into the overall totals, which keeps the two
        // in step.
        for (Totals* total : {&t, &all}) {
            ++total->files;
            total->oursMade += ours ? 1 : 0;
            total->plainMade += plain ? 1 : 0;
            total->oursMs += t1 - t0;
            total->plainMs += t2 - t1;
        }
    }

    // An entry exists only because a file was counted in it, so t.files is at least 1 here.
    for (const auto& [name, t] : byCategory)
        std::printf("%-10s %4d files: ours %8.1f ms each (%d made), plain %8.1f ms each (%d made)\n", name.c_str(),
                    t.files, t.oursMs / t.files, t.oursMade, t.plainMs / t.files, t.plainMade);
    // Looking up a route that was never taken inserts it with 0, which is the number to print.
    std::printf("routes: Exif thumbnail %d, scaled JPEG %d, full decode %d, none %d\n", routes[ThumbRoute::ExifThumbnail],
                routes[ThumbRoute::ScaledJpeg], routes[ThumbRoute::FullDecode], routes[ThumbRoute::None]);
    // Milliseconds are turned into seconds first: 400 files in 20000 ms make 20 thumbs/s.
    const double oursRate = all.files / (all.oursMs / 1000.0), plainRate = all.files / (all.plainMs / 1000.0);
    bench::printBench("thumbs-photos", oursRate, plainRate, "thumbs/s");
    // This lookup may create an empty entry when the set has no such files, hence the check before
    // dividing.
    const Totals& plainJpegs = byCategory["jpg_plain"];
    if (plainJpegs.files > 0)
        bench::printBench("thumbs-jpeg-no-exif-per-image", plainJpegs.oursMs / plainJpegs.files,
                          plainJpegs.plainMs / plainJpegs.files, "ms");

    // Runs while GDI+ is still up, on the same sorted list; files that are not .jpg or are named
    // as broken are skipped there.
    benchOrientedThumbnails(files, fs::path(root) / "oriented");

    benchWebp(root);

    Gdiplus::GdiplusShutdown(token);
    CoUninitialize();
    return 0;
}
