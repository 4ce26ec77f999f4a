// Similar pictures under Windows (Wine here):
// - similar-photos: the whole analysis of the photo set (the thumbnail benchmark's
//   camera-sized JPEGs and PNGs) against the literal way, every picture decoded in full
//   by GDI+ and then hashed the same way; both on two threads; pictures per second.
// - keep-most-pixels on pictures of the photo set with copies (bench_keep_pixels_win.cpp).
// - similar-recall and similar-precision on a generated set: 100 originals, each with a
//   half-size copy, a quality-40 copy, a PNG, a copy 8 % brighter, copies turned by 90,
//   180 and 270 degrees in their pixels and copies stored turned with an Exif
//   Orientation that turns them back (6, 3 and 8) (the true pairs are the pairs within
//   one such family), and as pictures that must stay apart a mirrored copy and a 60 %
//   centre crop of each original and 100 unrelated pictures. Prints the distances of
//   each kind of copy to its original and of unrelated pictures, hash against hash and
//   in the closest turn, which is what the distance limit was chosen from, and the
//   recall and precision without the turns.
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
#include "support/exif_segment.h"
#include "support/photo_files_win.h"
#include "support/picture_scene.h"
#include "duplicates/grey_square.h"
#include "duplicates/picture_file_hash_win.h"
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

std::optional<TurnHashes> hashByFullDecode(const std::wstring& path) {
    Picture picture;
    GreySquare grey;
    if (!makeSmallPictureFullDecode(path, kHashSide, picture) || !greySquareOf(picture, grey)) return std::nullopt;
    return perceptualHashTurns(grey);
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
    benchKeepMostPixels(entries, fs::path(root) / "keep-pixels");
}

// The quality set: what each file is.
enum Kind {
    Original, Half, Quality40, Png, Brighter, Turned90, Turned180, Turned270, Tagged6, Tagged3, Tagged8,
    Mirrored, Cropped, Unrelated, kKinds
};
const char* const kKindNames[kKinds] = {"original", "half", "q40", "png", "bright8", "turn90", "turn180",
                                        "turn270", "tag6", "tag3", "tag8", "mirror", "crop60", "unrelated"};
constexpr int kFamilies = 100, kUnrelated = 100, kWidth = 800, kHeight = 600;

bool isCopy(Kind kind) { return kind != Mirrored && kind != Cropped && kind != Unrelated; }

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

// The pixels turned clockwise by quarters x 90 degrees.
photos::Pixels turnedPixels(const photos::Pixels& p, int quarters) {
    photos::Pixels out = p;
    for (int q = 0; q < quarters; ++q) {
        const photos::Pixels from = out;
        std::swap(out.width, out.height);
        // Pixel (x, y) goes to (height - 1 - y, x).
        for (int y = 0; y < from.height; ++y)
            for (int x = 0; x < from.width; ++x)
                std::copy_n(&from.bgra[(static_cast<std::size_t>(y) * from.width + x) * 4], 4,
                            &out.bgra[(static_cast<std::size_t>(x) * out.width + (from.height - 1 - y)) * 4]);
    }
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

// What a camera held sideways writes: the picture stored turned, and an Exif
// Orientation that turns it back upright (6: show it turned a quarter clockwise, so
// it is stored turned three quarters; 3: a half; 8: a quarter anticlockwise).
std::vector<std::uint8_t> storedTurned(const photos::Pixels& upright, int orientation) {
    const int quarters = orientation == 6 ? 3 : orientation == 3 ? 2 : 1;
    return photos::withSegment(photos::encodeJpeg(turnedPixels(upright, quarters), 90),
                               photos::exifSegmentWith({}, true, static_cast<std::uint32_t>(orientation)));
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
        std::map<Kind, fs::path> path;
        for (int k = Half; k < Unrelated; ++k) path[Kind(k)] = add(f, Kind(k), k == Png ? L".png" : L".jpg");
        if (made) continue;
        const photos::Pixels original = pixelsOf(
            scene::drawRgb(scene::Scene(1000 + f), kWidth, kHeight, {}, {}, 6, 1000 + f), kWidth, kHeight);
        write(first, photos::encodeJpeg(original, 90));
        write(path[Half], photos::encodeJpeg(photos::scaledDown(original, kWidth / 2, kHeight / 2), 90));
        write(path[Quality40], photos::encodeJpeg(original, 40));
        write(path[Png], photos::encodePng(original));
        write(path[Brighter], photos::encodeJpeg(brighter(original, 1.08), 90));
        write(path[Turned90], photos::encodeJpeg(turnedPixels(original, 1), 90));
        write(path[Turned180], photos::encodeJpeg(turnedPixels(original, 2), 90));
        write(path[Turned270], photos::encodeJpeg(turnedPixels(original, 3), 90));
        write(path[Tagged6], storedTurned(original, 6));
        write(path[Tagged3], storedTurned(original, 3));
        write(path[Tagged8], storedTurned(original, 8));
        write(path[Mirrored], photos::encodeJpeg(mirroredPixels(original), 90));
        write(path[Cropped], photos::encodeJpeg(centreCrop(original, 0.6), 90));
    }
    if (!made) photos::writeBytes(folder / L"complete", {'1'});
    return files;
}

// The fewest bits between one picture's hash as it is and the other's in any turn,
// either way round: what the analysis compares.
int turnDistance(const TurnHashes& a, const TurnHashes& b) {
    int best = 64;
    for (std::size_t k = 0; k < 4; ++k) best = std::min({best, hashDistance(a[0], b[k]), hashDistance(b[0], a[k])});
    return best;
}

// Distances of each kind of copy (and the mirror and the crop) to its original, and of
// every pair of pictures of different scenes, measured by distance(a, b).
template <class Distance>
void printDistances(const char* title, const std::vector<QualityFile>& files,
                    const std::vector<std::size_t>& hashedFile, const std::vector<TurnHashes>& hashes,
                    Distance distance) {
    std::map<int, std::size_t> originalOf;
    for (std::size_t k = 0; k < hashes.size(); ++k)
        if (files[hashedFile[k]].kind == Original) originalOf[files[hashedFile[k]].family] = k;
    std::vector<std::vector<long long>> histogram(kKinds, std::vector<long long>(65, 0));
    for (std::size_t k = 0; k < hashes.size(); ++k) {
        const QualityFile& f = files[hashedFile[k]];
        if (f.kind != Original && f.kind != Unrelated && originalOf.count(f.family))
            ++histogram[f.kind][distance(hashes[k], hashes[originalOf[f.family]])];
    }
    for (std::size_t a = 0; a < hashes.size(); ++a)
        for (std::size_t b = a + 1; b < hashes.size(); ++b)
            if (files[hashedFile[a]].family != files[hashedFile[b]].family)
                ++histogram[Unrelated][distance(hashes[a], hashes[b])];
    std::printf("similar-quality: %s\n  bits", title);
    for (int k = Half; k < kKinds; ++k) std::printf(" %*s", k == Unrelated ? 9 : 7, kKindNames[k]);
    std::printf("\n");
    for (int d = 0; d <= 64; ++d) {
        long long any = 0;
        for (int k = Half; k < kKinds; ++k) any += histogram[k][d];
        if (any == 0) continue;
        std::printf("  %4d", d);
        for (int k = Half; k < kKinds; ++k) std::printf(" %*lld", k == Unrelated ? 9 : 7, histogram[k][d]);
        std::printf("%s\n", d == kSimilarMaxDistance ? "   <- limit" : "");
    }
}

struct Quality {
    std::uint64_t truePairs = 0, predicted = 0, right = 0;
    double recall() const { return truePairs ? static_cast<double>(right) / truePairs : 0; }
    double precision() const { return predicted ? static_cast<double>(right) / predicted : 1; }
};

// Recall and precision of the true pairs, from the groups the analysis builds.
Quality qualityOf(const std::vector<QualityFile>& files, const std::vector<std::size_t>& hashedFile,
                  const std::vector<std::uint32_t>& component) {
    Quality q;
    for (std::size_t a = 0; a < component.size(); ++a)
        for (std::size_t b = a + 1; b < component.size(); ++b) {
            const QualityFile& fa = files[hashedFile[a]];
            const QualityFile& fb = files[hashedFile[b]];
            const bool truth = fa.family == fb.family && isCopy(fa.kind) && isCopy(fb.kind);
            const bool grouped = component[a] == component[b];
            q.truePairs += truth;
            q.predicted += grouped;
            q.right += truth && grouped;
        }
    return q;
}

void benchQuality() {
    const fs::path folder = fs::temp_directory_path() / L"orvane-similar-quality-v2";
    const std::vector<QualityFile> files = qualitySet(folder);
    std::vector<TurnHashes> hashes;
    std::vector<std::size_t> hashedFile;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (const std::optional<TurnHashes> h = hashPictureFile(files[i].path.wstring())) {
            hashes.push_back(*h);
            hashedFile.push_back(i);
        }
    if (hashes.size() != files.size())
        std::printf("similar-quality: %zu of %zu files could not be hashed\n", files.size() - hashes.size(), files.size());

    const auto asItIs = [](const TurnHashes& a, const TurnHashes& b) { return hashDistance(a[0], b[0]); };
    printDistances("distances to the original (copies, mirror, crop) and between different scenes, hash against hash",
                   files, hashedFile, hashes, asItIs);
    printDistances("the same in the closest turn (one's hash against the other's turned, either way round)", files,
                   hashedFile, hashes, turnDistance);

    std::vector<std::uint64_t> upright, turns;
    for (const TurnHashes& h : hashes) {
        upright.push_back(h[0]);
        turns.insert(turns.end(), h.begin() + 1, h.end());
    }
    const Quality without = qualityOf(files, hashedFile, closeComponents(upright, kSimilarMaxDistance));
    const Quality with = qualityOf(files, hashedFile, closeComponents(upright, kSimilarMaxDistance, turns));
    std::printf("similar-quality: %zu pictures, %llu true pairs; without turns %llu pairs grouped, %llu of them true "
                "(recall %.3f, precision %.3f); with turns %llu grouped, %llu true\n",
                hashes.size(), static_cast<unsigned long long>(with.truePairs),
                static_cast<unsigned long long>(without.predicted), static_cast<unsigned long long>(without.right),
                without.recall(), without.precision(), static_cast<unsigned long long>(with.predicted),
                static_cast<unsigned long long>(with.right));
    // What another limit would give, with the turns.
    std::printf("similar-quality: limit  recall  precision\n");
    for (int limit = 4; limit <= 12; limit += 2) {
        const Quality q = qualityOf(files, hashedFile, closeComponents(upright, limit, turns));
        std::printf("  %5d  %6.3f  %9.3f%s\n", limit, q.recall(), q.precision(),
                    limit == kSimilarMaxDistance ? "   <- limit" : "");
    }
    std::printf("BENCH similar-recall ours=%.3f baseline=0.95 ratio=%.3f\n", with.recall(), with.recall() / 0.95);
    std::printf("BENCH similar-precision ours=%.3f baseline=0.99 ratio=%.3f\n", with.precision(), with.precision() / 0.99);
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
