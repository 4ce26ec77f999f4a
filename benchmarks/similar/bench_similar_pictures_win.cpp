// Similar pictures under Windows (Wine here):
// - similar-photos: the whole analysis of the photo set (the thumbnail benchmark's
//   camera-sized JPEGs and PNGs) against the literal way, every picture decoded in full
//   by GDI+ and then hashed the same way; both on two threads; pictures per second.
// - similar-recall and similar-precision on a generated set: 100 originals, each with a
//   half-size copy, a quality-40 copy, a PNG and a copy 8 % brighter (the true pairs are
//   the pairs within one such family), and as pictures that must stay apart a mirrored
//   copy and a 60 % centre crop of each original and 100 unrelated pictures. Prints the
//   distances of each kind of copy to its original and of unrelated pictures, which is
//   what the distance limit was chosen from.
#include <windows.h>
#include <objbase.h>

#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "duplicates/close_pairs.h"
#include "duplicates/picture_hash.h"
#include "duplicates/similar_analysis.h"
#include "similar/bench_similar.h"
#include "support/bench.h"
#include "support/photo_files_win.h"
#include "support/picture_scene.h"
#include "thumbs/grey_square.h"
#include "thumbs/small_picture_win.h"

namespace fs = std::filesystem;

namespace {

std::vector<MediaEntry> picturesIn(const fs::path& folder) {
    std::vector<MediaEntry> entries;
    std::error_code ec;
    for (const fs::directory_entry& item : fs::directory_iterator(folder, ec)) {
        std::wstring ext = item.path().extension().wstring();
        for (wchar_t& c : ext) c = static_cast<wchar_t>(towlower(c));
        if (ext != L".jpg" && ext != L".jpeg" && ext != L".png" && ext != L".bmp") continue;
        MediaEntry e;
        e.path = item.path().wstring();
        e.size = item.file_size(ec);
        e.kind = MediaKind::Image;
        entries.push_back(std::move(e));
    }
    std::sort(entries.begin(), entries.end(), [](const MediaEntry& a, const MediaEntry& b) { return a.path < b.path; });
    return entries;
}

std::optional<std::uint64_t> hashByFullDecode(const std::wstring& path) {
    Picture picture;
    GreySquare grey;
    if (!makeSmallPictureFullDecode(path, kHashSide, picture) || !greySquareOf(picture, grey)) return std::nullopt;
    return perceptualHash(grey);
}

void benchPhotoSet() {
    const std::string root = bench::envOr("ORVANE_BENCH_PHOTOS", "");
    if (root.empty()) {
        std::printf("similar-photos: ORVANE_BENCH_PHOTOS not set, skipped\n");
        return;
    }
    const std::vector<MediaEntry> entries = picturesIn(fs::path(root) / "photos");
    if (entries.empty()) {
        std::printf("similar-photos: no pictures in %s, skipped\n", root.c_str());
        return;
    }
    for (const MediaEntry& e : entries) hashPictureFile(e.path);  // the page cache warm for both
    DuplicateResult ours, literal;
    const double oursMs = bench::medianMs(1, [&] {
        ours = analyzeSimilarPictures(entries, 0, SimilarOptions{2, hashPictureFile, nullptr});
    });
    const double literalMs = bench::medianMs(1, [&] {
        literal = analyzeSimilarPictures(entries, 0, SimilarOptions{2, hashByFullDecode, nullptr});
    });
    std::printf("similar-photos: %zu pictures, ours %.0f ms (%zu groups, %llu left out), literal %.0f ms "
                "(%zu groups, %llu left out)\n",
                entries.size(), oursMs, ours.groups.size(), static_cast<unsigned long long>(ours.skippedFiles),
                literalMs, literal.groups.size(), static_cast<unsigned long long>(literal.skippedFiles));
    const double n = static_cast<double>(entries.size());
    bench::printBench("similar-photos", n * 1000 / oursMs, n * 1000 / literalMs, "pictures/s");
}

// The quality set: what each file is.
enum Kind { Original, Half, Quality40, Png, Brighter, Mirrored, Cropped, Unrelated, kKinds };
const char* const kKindNames[kKinds] = {"original", "half", "q40", "png", "bright8", "mirror", "crop60", "unrelated"};
constexpr int kFamilies = 100, kUnrelated = 100, kWidth = 800, kHeight = 600;

struct QualityFile {
    fs::path path;
    int family;  // the scene it shows; each unrelated picture a family of its own
    Kind kind;
};

photos::Pixels pixelsOf(const std::vector<std::uint8_t>& rgb, int width, int height) {
    return photos::makePixels(width, height, [&](int x, int y) {
        const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
    });
}

photos::Pixels brighter(const photos::Pixels& p, double factor) {
    photos::Pixels out = p;
    for (std::size_t i = 0; i < out.bgra.size(); ++i)
        if (i % 4 != 3) out.bgra[i] = static_cast<std::uint8_t>(std::min(255.0, out.bgra[i] * factor + 0.5));
    return out;
}

photos::Pixels mirroredPixels(const photos::Pixels& p) {
    photos::Pixels out = p;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            std::copy_n(&p.bgra[(static_cast<std::size_t>(y) * p.width + (p.width - 1 - x)) * 4], 4,
                        &out.bgra[(static_cast<std::size_t>(y) * p.width + x) * 4]);
    return out;
}

photos::Pixels centreCrop(const photos::Pixels& p, double fraction) {
    const int w = static_cast<int>(p.width * fraction), h = static_cast<int>(p.height * fraction);
    const int x0 = (p.width - w) / 2, y0 = (p.height - h) / 2;
    photos::Pixels out;
    out.width = w;
    out.height = h;
    out.bgra.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        std::copy_n(&p.bgra[(static_cast<std::size_t>(y0 + y) * p.width + x0) * 4], static_cast<std::size_t>(w) * 4,
                    &out.bgra[static_cast<std::size_t>(y) * w * 4]);
    return out;
}

// Writes the set once into folder (a marker file says it is complete).
std::vector<QualityFile> qualitySet(const fs::path& folder) {
    std::vector<QualityFile> files;
    auto add = [&](int family, Kind kind, const wchar_t* ext) {
        wchar_t name[64];
        std::swprintf(name, 64, L"%03d_%hs%ls", family, kKindNames[kind], ext);
        files.push_back({folder / name, family, kind});
        return files.back().path;
    };
    const bool made = fs::exists(folder / L"complete");
    fs::create_directories(folder);
    auto write = [&](const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        if (!made) photos::writeBytes(path, bytes);
    };
    for (int f = 0; f < kFamilies + kUnrelated; ++f) {
        const bool unrelated = f >= kFamilies;
        const fs::path first = add(f, unrelated ? Unrelated : Original, L".jpg");
        if (unrelated) {
            if (!made)
                write(first, photos::encodeJpeg(pixelsOf(scene::drawRgb(scene::Scene(5000 + f), kWidth, kHeight, {}, {},
                                                                        6, 5000 + f), kWidth, kHeight), 90));
            continue;
        }
        const fs::path half = add(f, Half, L".jpg"), q40 = add(f, Quality40, L".jpg"), png = add(f, Png, L".png"),
                       bright = add(f, Brighter, L".jpg"), mirror = add(f, Mirrored, L".jpg"),
                       crop = add(f, Cropped, L".jpg");
        if (made) continue;
        const photos::Pixels original = pixelsOf(
            scene::drawRgb(scene::Scene(1000 + f), kWidth, kHeight, {}, {}, 6, 1000 + f), kWidth, kHeight);
        write(first, photos::encodeJpeg(original, 90));
        write(half, photos::encodeJpeg(photos::scaledDown(original, kWidth / 2, kHeight / 2), 90));
        write(q40, photos::encodeJpeg(original, 40));
        write(png, photos::encodePng(original));
        write(bright, photos::encodeJpeg(brighter(original, 1.08), 90));
        write(mirror, photos::encodeJpeg(mirroredPixels(original), 90));
        write(crop, photos::encodeJpeg(centreCrop(original, 0.6), 90));
    }
    if (!made) photos::writeBytes(folder / L"complete", {'1'});
    return files;
}

void benchQuality() {
    const fs::path folder = fs::temp_directory_path() / L"orvane-similar-quality-v1";
    const std::vector<QualityFile> files = qualitySet(folder);
    std::vector<std::uint64_t> hashes;
    std::vector<std::size_t> hashedFile;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (const std::optional<std::uint64_t> h = hashPictureFile(files[i].path.wstring())) {
            hashes.push_back(*h);
            hashedFile.push_back(i);
        }
    if (hashes.size() != files.size())
        std::printf("similar-quality: %zu of %zu files could not be hashed\n", files.size() - hashes.size(), files.size());

    // Distances: each kind of copy (and the mirror and the crop) to its original, and
    // every pair of pictures of different scenes.
    std::map<int, std::uint64_t> originalOf;
    for (std::size_t k = 0; k < hashes.size(); ++k)
        if (files[hashedFile[k]].kind == Original) originalOf[files[hashedFile[k]].family] = hashes[k];
    std::vector<std::vector<int>> histogram(kKinds, std::vector<int>(65, 0));
    for (std::size_t k = 0; k < hashes.size(); ++k) {
        const QualityFile& f = files[hashedFile[k]];
        if (f.kind != Original && f.kind != Unrelated && originalOf.count(f.family))
            ++histogram[f.kind][hashDistance(hashes[k], originalOf[f.family])];
    }
    for (std::size_t a = 0; a < hashes.size(); ++a)
        for (std::size_t b = a + 1; b < hashes.size(); ++b)
            if (files[hashedFile[a]].family != files[hashedFile[b]].family)
                ++histogram[Unrelated][hashDistance(hashes[a], hashes[b])];
    std::printf("similar-quality: distances to the original (copies, mirror, crop) and between different scenes\n");
    std::printf("  bits    half     q40     png bright8  mirror  crop60 unrelated\n");
    for (int d = 0; d <= 64; ++d) {
        int any = 0;
        for (int k = Half; k < kKinds; ++k) any += histogram[k][d];
        if (any == 0) continue;
        std::printf("  %4d", d);
        for (int k = Half; k < kKinds; ++k) std::printf(" %7d", histogram[k][d]);
        std::printf("%s\n", d == kSimilarMaxDistance ? "   <- limit" : "");
    }

    // Recall and precision of the true pairs, from the groups the analysis builds.
    const std::vector<std::uint32_t> component = closeComponents(hashes, kSimilarMaxDistance);
    auto isCopy = [](Kind kind) { return kind == Original || kind == Half || kind == Quality40 || kind == Png || kind == Brighter; };
    std::uint64_t truePairs = 0, predicted = 0, right = 0;
    for (std::size_t a = 0; a < hashes.size(); ++a)
        for (std::size_t b = a + 1; b < hashes.size(); ++b) {
            const QualityFile& fa = files[hashedFile[a]];
            const QualityFile& fb = files[hashedFile[b]];
            const bool truth = fa.family == fb.family && isCopy(fa.kind) && isCopy(fb.kind);
            const bool grouped = component[a] == component[b];
            truePairs += truth;
            predicted += grouped;
            right += truth && grouped;
        }
    const double recall = truePairs ? static_cast<double>(right) / truePairs : 0;
    const double precision = predicted ? static_cast<double>(right) / predicted : 1;
    std::printf("similar-quality: %zu pictures, %llu true pairs, %llu pairs grouped, %llu of them true\n",
                hashes.size(), static_cast<unsigned long long>(truePairs), static_cast<unsigned long long>(predicted),
                static_cast<unsigned long long>(right));
    std::printf("BENCH similar-recall ours=%.3f baseline=0.95 ratio=%.3f\n", recall, recall / 0.95);
    std::printf("BENCH similar-precision ours=%.3f baseline=0.99 ratio=%.3f\n", precision, precision / 0.99);
    std::fflush(stdout);
}

}  // namespace

void benchSimilarPictures() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) {
        std::printf("similar: GDI+ did not start\n");
        return;
    }
    benchQuality();
    benchPhotoSet();
    Gdiplus::GdiplusShutdown(token);
    CoUninitialize();
}
