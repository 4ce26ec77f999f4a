// keep-most-pixels: "Keep most pixels" applied to every group of a similar-pictures
// result of the photo set's camera JPEGs. The set's pictures are unrelated to one another
// (its own result has a group or two), so the first kCopied of them get a half-size copy
// and a quality-40 copy each, written once beside the set, as a collection with its
// exports would have them. Ours reads the size of every member from its header through
// readFileDetails, as the program fills its details store, then applies the policy; the
// literal way decodes every member in full with GDI+ to learn its size, then applies the
// same policy. One thread each, page cache warm (the analysis has just read the files).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/file_details.h"
#include "duplicates/keep_marks.h"
#include "duplicates/similar_analysis.h"
#include "similar/bench_similar.h"
#include "support/bench.h"
#include "support/photo_files_win.h"
#include "thumbs/gdiplus_owner_win.h"
#include "duplicates/picture_file_hash_win.h"
#include "thumbs/small_picture_win.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kCopied = 24;

// The whole picture decoded (its pixels locked) for its width and height; the pixels
// into out when given. Nothing when GDI+ cannot decode it.
MediaDetails decodeInFull(const std::wstring& path, photos::Pixels* out = nullptr) {
    MediaDetails size;
    Gdiplus::Bitmap bitmap(path.c_str());
    if (bitmap.GetLastStatus() != Gdiplus::Ok) return size;
    Gdiplus::Rect all(0, 0, static_cast<INT>(bitmap.GetWidth()), static_cast<INT>(bitmap.GetHeight()));
    Gdiplus::BitmapData data{};
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) return size;
    size.width = data.Width;
    size.height = data.Height;
    if (out) {
        out->width = static_cast<int>(data.Width);
        out->height = static_cast<int>(data.Height);
        const std::size_t row = static_cast<std::size_t>(data.Width) * 4;
        out->bgra.resize(row * data.Height);
        for (UINT y = 0; y < data.Height; ++y)
            std::memcpy(&out->bgra[row * y], static_cast<const std::uint8_t*>(data.Scan0) + y * data.Stride, row);
    }
    bitmap.UnlockBits(&data);
    return size;
}

MediaEntry pictureEntry(const fs::path& path) {
    MediaEntry e;
    e.path = path.wstring();
    std::error_code ec;
    e.size = fs::file_size(path, ec);
    e.kind = MediaKind::Image;
    return e;
}

// The first kCopied camera JPEGs of the set, each followed by its two copies (written
// into folder unless there already).
std::vector<MediaEntry> photosWithCopies(const std::vector<MediaEntry>& photoSet, const fs::path& folder) {
    std::vector<MediaEntry> entries;
    fs::create_directories(folder);
    for (const MediaEntry& photo : photoSet) {
        if (entries.size() == 3 * kCopied) break;
        const fs::path original = photo.path.str();
        if (original.filename().wstring().rfind(L"jpg_", 0) != 0) continue;  // the broken files and the PNGs
        const fs::path half = folder / (original.stem().wstring() + L"_half.jpg");
        const fs::path q40 = folder / (original.stem().wstring() + L"_q40.jpg");
        if (!fs::exists(half) || !fs::exists(q40)) {
            photos::Pixels pixels;
            if (decodeInFull(original.wstring(), &pixels).width == 0) continue;
            photos::writeBytes(q40, photos::encodeJpeg(pixels, 40));
            const photos::Pixels halved = photos::scaledDown(pixels, pixels.width / 2, pixels.height / 2);
            photos::writeBytes(half, photos::encodeJpeg(halved, 90));
        }
        for (const fs::path& path : {original, half, q40}) entries.push_back(pictureEntry(path));
    }
    return entries;
}

// Keep most pixels over every group of result, each picture's size from sizeOf.
template <class SizeOf>
DuplicateState keepMostPixels(const std::vector<MediaEntry>& entries, const DuplicateResult& result, SizeOf sizeOf) {
    DuplicateState state;
    state.dupResult = result;
    state.keepPolicy = KeepPolicy::KeepMostPixels;
    DetailsStore details;
    for (const std::uint64_t p : picturesWithoutDetails(state, entries, details, true))
        details.put(p, sizeOf(entries[static_cast<std::size_t>(p)]));
    applyKeepPolicyToAllGroups(state, entries, details);
    return state;
}

}  // namespace

void benchKeepMostPixels(const std::vector<MediaEntry>& photoSet, const fs::path& work) {
    const std::vector<MediaEntry> entries = photosWithCopies(photoSet, work);
    const DuplicateResult result = analyzeSimilarPictures(entries, 0, SimilarOptions{2, hashPictureFile, nullptr});
    std::size_t members = 0;
    for (const DuplicateGroup& g : result.groups) members += g.members.size();
    if (members == 0) {
        std::printf("keep-most-pixels: no similar pictures among %zu, skipped\n", entries.size());
        return;
    }
    DuplicateState ours, literal;
    const double oursMs = bench::medianMs(5, [&] {
        ours = keepMostPixels(entries, result, [](const MediaEntry& e) { return readFileDetails(e.path, e.kind); });
    });
    const double literalMs = bench::medianMs(1, [&] {
        literal = keepMostPixels(entries, result, [](const MediaEntry& e) { return decodeInFull(e.path); });
    });
    std::size_t same = 0, originals = 0;
    for (std::size_t g = 0; g < result.groups.size(); ++g) {
        const std::optional<std::uint64_t> kept = ours.groupMarks[g].policyKeep;
        same += kept == literal.groupMarks[g].policyKeep;
        originals += kept && *kept % 3 == 0;  // the original: as many pixels as its quality-40 copy, more bytes
    }
    std::printf("keep-most-pixels: %zu groups, %zu pictures; ours %.1f ms, literal %.0f ms; the same file kept in "
                "%zu groups, the original in %zu\n",
                result.groups.size(), members, oursMs, literalMs, same, originals);
    bench::printBench("keep-most-pixels", oursMs, literalMs, "ms");
}
