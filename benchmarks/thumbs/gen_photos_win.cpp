// Writes the photo set the thumbnail benchmarks run on, with the platform's own JPEG
// and PNG encoders, reproducibly from a seed:
//   photos/     JPEGs of 4000 x 3000 (smooth gradients, shapes and sensor-like noise),
//               every other one carrying a 160 x 120 Exif thumbnail as cameras write it;
//               PNGs of 1920 x 1080; a few broken files.
//   icons1800/  1,800 names for those files (hard links), for the Icons view.
// Usage: gen_photos OUTDIR [--seed N] [--jpegs N] [--pngs N]
#include <windows.h>
#include <objbase.h>

#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/exif_segment.h"
#include "support/photo_files_win.h"

namespace fs = std::filesystem;

namespace {

// A small, fast generator: the same seed gives the same files everywhere.
struct Random {
    // Xorshift state: a state of zero would produce zeros for ever, so the constructor adds 1 and
    // seed 0 starts at state 1.
    std::uint64_t state;
    explicit Random(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // Returns bits 16 to 47 of the state and leaves out the lowest ones.
        return static_cast<std::uint32_t>(state >> 16);
    }
    // Both ends are included: range(3, 8) is 3 plus a remainder of 0 to 5. hi must not be below
    // lo.
    int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo + 1)); }
};

// Noise can push a channel past either end; without the clamp, 260 would wrap to 4 and show as a
// dark speck.
std::uint8_t clamp8(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// Gradients between two random colours, a few soft discs, and noise of a few levels.
photos::Pixels photoLike(int w, int h, Random& random) {
    photos::Pixels p;
    p.width = w;
    p.height = h;
    p.bgra.resize(static_cast<std::size_t>(w) * h * 4);
    // Colours are kept in red, green, blue order here and reversed when the pixels are written.
    int from[3], to[3];
    for (int k = 0; k < 3; ++k) from[k] = random.range(0, 255), to[k] = random.range(0, 255);
    struct Disc {
        int x, y, r, colour[3];
    };
    std::vector<Disc> discs(static_cast<std::size_t>(random.range(3, 8)));
    for (Disc& d : discs) {
        // The radius follows the height: 150 to 750 pixels for a picture 3000 high. Centres may
        // lie on the edge, so a disc can be cut off.
        d.x = random.range(0, w), d.y = random.range(0, h), d.r = random.range(h / 20, h / 4);
        for (int& c : d.colour) c = random.range(0, 255);
    }
    const int noise = random.range(6, 14);
    std::uint8_t* out = p.bgra.data();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, out += 4) {
            // Position along the diagonal, from 0 at the top left. In a 4000 x 3000 picture the
            // last pixel gives 6998 * 256 / 7000 = 255, so the end colour is approached but not
            // passed.
            const int t = (x + y) * 256 / (w + h);
            int c[3];
            for (int k = 0; k < 3; ++k) c[k] = from[k] + (to[k] - from[k]) * t / 256;
            for (const Disc& d : discs) {
                const long long dx = x - d.x, dy = y - d.y;
                // Averaging instead of replacing lets the gradient show through. Where discs
                // overlap, the later one in the list weighs more.
                if (dx * dx + dy * dy < static_cast<long long>(d.r) * d.r)
                    for (int k = 0; k < 3; ++k) c[k] = (c[k] + d.colour[k]) / 2;
            }
            // One draw per pixel serves all three channels through different shifts, which is
            // cheaper than three draws. With noise 6, a remainder of 0 to 12 less 6 gives -6 to 6.
            const std::uint32_t n = random.next();
            out[0] = clamp8(c[2] + static_cast<int>(n % (2 * noise + 1)) - noise);
            out[1] = clamp8(c[1] + static_cast<int>((n >> 8) % (2 * noise + 1)) - noise);
            out[2] = clamp8(c[0] + static_cast<int>((n >> 16) % (2 * noise + 1)) - noise);
            out[3] = 0xFF;
        }
    return p;
}

// The mean of each cell: what a camera's thumbnail shows.
photos::Pixels boxScaled(const photos::Pixels& p, int w, int h) {
    photos::Pixels out;
    out.width = w;
    out.height = h;
    out.bgra.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each cell ends where the next begins, so no source pixel is skipped or counted
            // twice. From 4000 to 160 wide, cell 1 covers columns 25 to 49. The source must be at
            // least w x h, or a cell could be empty and n zero.
            const int x0 = x * p.width / w, x1 = (x + 1) * p.width / w;
            const int y0 = y * p.height / h, y1 = (y + 1) * p.height / h;
            long long sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int k = 0; k < 3; ++k) sum[k] += p.bgra[(static_cast<std::size_t>(sy) * p.width + sx) * 4 + k];
            const long long n = static_cast<long long>(x1 - x0) * (y1 - y0);
            std::uint8_t* o = &out.bgra[(static_cast<std::size_t>(y) * w + x) * 4];
            for (int k = 0; k < 3; ++k) o[k] = static_cast<std::uint8_t>(sum[k] / n);
            o[3] = 0xFF;
        }
    return out;
}

// Empty data is treated as a failure, so a picture that came back without bytes stops the run
// instead of leaving an empty file in the set.
bool write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty() || !photos::writeBytes(path, bytes)) {
        std::fprintf(stderr, "could not write %ls\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen_photos OUTDIR [--seed N] [--jpegs N] [--pngs N]\n");
        return 2;
    }
    const fs::path out = argv[1];
    std::uint64_t seed = 1;
    int jpegs = 300, pngs = 100;
    // Options are read as name and value pairs. Unknown names are skipped with their value, and a
    // last name without a value is ignored.
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::wstring option = argv[i];
        const long value = std::wcstol(argv[i + 1], nullptr, 10);
        if (option == L"--seed") seed = static_cast<std::uint64_t>(value);
        else if (option == L"--jpegs") jpegs = static_cast<int>(value);
        else if (option == L"--pngs") pngs = static_cast<int>(value);
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 1;

    const fs::path photosDir = out / L"photos", iconsDir = out / L"icons1800";
    fs::create_directories(photosDir);
    fs::create_directories(iconsDir);
    // One generator feeds all pictures in turn, so the content of each depends on everything drawn
    // before it: another --jpegs count also changes the PNGs and the broken files.
    Random random(seed);
    std::vector<fs::path> made;
    for (int i = 0; i < jpegs; ++i) {
        const bool exif = i % 2 == 0;
        wchar_t name[64];
        // The thumbnail benchmark sorts its results by these prefixes, so a change here must be
        // made there too.
        std::swprintf(name, 64, L"%ls_%04d.jpg", exif ? L"jpg_exif" : L"jpg_plain", i);
        const photos::Pixels picture = photoLike(4000, 3000, random);
        std::vector<std::uint8_t> bytes = photos::encodeJpeg(picture, 90);
        if (exif) {
            const std::vector<std::uint8_t> thumb = photos::encodeJpeg(boxScaled(picture, 160, 120), 90);
            // Only even i get here, so the flag alternates between the Exif files: true for 0, 4
            // and 8, false for 2 and 6.
            bytes = photos::withSegment(bytes, photos::exifSegmentWith(thumb, i % 4 == 0));
        }
        if (!write(photosDir / name, bytes)) return 1;
        made.push_back(photosDir / name);
        if (i % 25 == 24) std::printf("%d JPEGs\n", i + 1), std::fflush(stdout);
    }
    for (int i = 0; i < pngs; ++i) {
        wchar_t name[64];
        std::swprintf(name, 64, L"png_%04d.png", i);
        if (!write(photosDir / name, photos::encodePng(photoLike(1920, 1080, random)))) return 1;
        made.push_back(photosDir / name);
    }
    // Broken files: a JPEG cut short, noise named as pictures, an empty file.
    std::vector<std::uint8_t> cut = photos::encodeJpeg(photoLike(1600, 1200, random), 90);
    // Keeps the first third of a real JPEG, so the data starts properly and then runs out.
    cut.resize(cut.size() / 3);
    std::vector<std::uint8_t> noise(200000);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random.next());
    if (!write(photosDir / L"broken_cut.jpg", cut) || !write(photosDir / L"broken_noise.jpg", noise) ||
        !write(photosDir / L"broken_noise.png", noise))
        return 1;
    // Goes past the local write helper, which would refuse empty data.
    photos::writeBytes(photosDir / L"broken_empty.jpg", {});
    for (const wchar_t* broken : {L"broken_cut.jpg", L"broken_noise.jpg", L"broken_noise.png", L"broken_empty.jpg"})
        made.push_back(photosDir / broken);

    for (int i = 0; i < 1800; ++i) {
        // Wraps round the list: with the default 404 files, name 404 points at the first file
        // again. The list cannot be empty, since the four broken files are in it whatever the
        // options say.
        const fs::path& target = made[static_cast<std::size_t>(i) % made.size()];
        wchar_t prefix[16];
        // The running number keeps names apart when several point at the same file.
        std::swprintf(prefix, 16, L"i%04d_", i);
        const fs::path link = iconsDir / (prefix + target.filename().wstring());
        std::error_code ec;
        // A link left from an earlier run would make create_hard_link fail. The error of the
        // removal itself is not looked at, because the next call sets ec anew.
        fs::remove(link, ec);
        fs::create_hard_link(target, link, ec);
        // Some file systems have no hard links; a copy serves there, and ec then tells whether the
        // copy worked.
        if (ec) fs::copy_file(target, link, ec);
        if (ec) {
            std::fprintf(stderr, "could not link %ls\n", link.c_str());
            return 1;
        }
    }
    std::printf("%zu files in %ls, 1800 names in %ls\n", made.size(), photosDir.c_str(), iconsDir.c_str());
    Gdiplus::GdiplusShutdown(token);
    CoUninitialize();
    return 0;
}
