// Thumbnails of a folder of camera-sized photos: our producer against the plain one
// (the whole file decoded by GDI+, then scaled), file by file in the same run.
// ORVANE_BENCH_PHOTOS is the folder gen_photos wrote.
#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/gdi_owner_win.h"
#include "support/bench.h"
#include "support/clock_win.h"
#include "thumbs/thumb_producers_win.h"

namespace fs = std::filesystem;

namespace {

using bench::nowMs;

std::string categoryOf(const fs::path& file) {
    const std::string name = file.filename().string();
    for (const char* prefix : {"jpg_exif", "jpg_plain", "png", "broken"})
        if (name.rfind(prefix, 0) == 0) return prefix;
    return "other";
}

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
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        }
    }
}

}  // namespace

int main() {
    const std::string root = bench::envOr("ORVANE_BENCH_PHOTOS", "");
    if (root.empty()) {
        std::fprintf(stderr, "ORVANE_BENCH_PHOTOS is not set\n");
        return 2;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(root) / "photos")) files.push_back(entry.path());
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
        Totals& t = byCategory[categoryOf(file)];
        ThumbRoute route = ThumbRoute::None;
        const double t0 = nowMs();
        UniqueGdiObject<HBITMAP> ours(makeImageThumbnail(file.wstring(), 64, &route));
        const double t1 = nowMs();
        UniqueGdiObject<HBITMAP> plain(makeImageThumbnailFullDecode(file.wstring(), 64));
        const double t2 = nowMs();
        ++routes[route];
        for (Totals* total : {&t, &all}) {
            ++total->files;
            total->oursMade += ours ? 1 : 0;
            total->plainMade += plain ? 1 : 0;
            total->oursMs += t1 - t0;
            total->plainMs += t2 - t1;
        }
    }

    for (const auto& [name, t] : byCategory)
        std::printf("%-10s %4d files: ours %8.1f ms each (%d made), plain %8.1f ms each (%d made)\n", name.c_str(),
                    t.files, t.oursMs / t.files, t.oursMade, t.plainMs / t.files, t.plainMade);
    std::printf("routes: Exif thumbnail %d, scaled JPEG %d, full decode %d, none %d\n", routes[ThumbRoute::ExifThumbnail],
                routes[ThumbRoute::ScaledJpeg], routes[ThumbRoute::FullDecode], routes[ThumbRoute::None]);
    const double oursRate = all.files / (all.oursMs / 1000.0), plainRate = all.files / (all.plainMs / 1000.0);
    bench::printBench("thumbs-photos", oursRate, plainRate, "thumbs/s");
    const Totals& plainJpegs = byCategory["jpg_plain"];
    if (plainJpegs.files > 0)
        bench::printBench("thumbs-jpeg-no-exif-per-image", plainJpegs.oursMs / plainJpegs.files,
                          plainJpegs.plainMs / plainJpegs.files, "ms");

    Gdiplus::GdiplusShutdown(token);
    CoUninitialize();
    return 0;
}
