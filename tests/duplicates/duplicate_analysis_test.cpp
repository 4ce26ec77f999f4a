#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <memory>
#include <random>
#include <thread>

#include "common/background_priority.h"
#include "duplicates/duplicate_analysis.h"
#include "duplicates/fnv_hash.h"
#include "duplicates/group_members.h"
#include "duplicates/reference_analysis.h"
#include "duplicates/synthetic_files.h"
#include "duplicates/temp_files.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// (hashing threads, readers): one thread alone, the hashing threads alone, and
// the default of further readers beside them.
constexpr std::pair<unsigned, unsigned> kThreadings[] = {{1, 1}, {2, 2}, {2, kReadersInFlight}};

MediaEntry sized(std::uint64_t size, const std::wstring& name = L"x.jpg") {
    MediaEntry e;
    e.path = L"C:\\nowhere\\" + name;
    e.size = size;
    e.kind = MediaKind::Image;
    return e;
}

TEST(HashFileContent, KnownValuesAndFailures) {
    TempFolder folder;
    EXPECT_EQ(hashFileContent(folder.write(L"abc.jpg", "abc").path), 0xe71fa2190541574bULL);
    EXPECT_EQ(hashFileContent(folder.write(L"empty.jpg", "").path), kFnvOffsetBasis);
    // Bytes of 0x80 and above enter as 128..255, never sign-extended.
    const std::string high = "\x80\xff\xfe";
    std::uint64_t expected = kFnvOffsetBasis;
    for (unsigned char c : high) expected = (expected ^ c) * kFnvPrime;
    EXPECT_EQ(hashFileContent(folder.write(L"high.jpg", high).path), expected);
    // Longer than one read block: the same value as the literal stream loop.
    const MediaEntry big = folder.write(L"big.jpg", randomBytes(200000, 7));
    EXPECT_EQ(hashFileContent(big.path), reference::literalHashFileContent(big.path));
    EXPECT_EQ(hashFileContent(folder.entryFor(L"missing.jpg", 0).path), 0u);
}

TEST(DuplicateModeText, Texts) {
    EXPECT_STREQ(duplicateModeText(DuplicateMode::SizeOnly), L"Size only");
    EXPECT_STREQ(duplicateModeText(DuplicateMode::ExactHash), L"Exact hash");
    EXPECT_STREQ(duplicateModeText(DuplicateMode::ExactHashNameExt), L"Exact hash + name/ext");
    EXPECT_STREQ(duplicateModeText(static_cast<DuplicateMode>(7)), L"Size only");
}

TEST(NameExtKey, KeepsNameCaseAndLowersExtension) {
    MediaEntry e = sized(1, L"Beach.JPG");
    e.path = L"C:\\photos\\Beach.JPG";
    EXPECT_EQ(nameExtKey(e), L"Beach.JPG|.jpg");
    MediaEntry noExt = sized(1, L"README");
    noExt.path = L"C:\\README";
    EXPECT_EQ(nameExtKey(noExt), L"README|");
}

TEST(SizeOnly, GroupsOrderAndTotals) {
    // Sizes 5, 7, 5, 9, 7, 5: the size-7 pair first, then the three of size 5.
    std::vector<MediaEntry> entries{sized(5), sized(7), sized(5), sized(9), sized(7), sized(5)};
    DuplicateResult r = analyzeDuplicates(entries, DuplicateMode::SizeOnly, 0);
    EXPECT_EQ(membersOf(r), (Members{{1, 4}, {0, 2, 5}}));
    EXPECT_EQ(r.groups[0].fileSize, 7u);
    EXPECT_EQ(r.groups[1].fileSize, 5u);
    EXPECT_EQ(r.totalFiles, 5u);
    EXPECT_EQ(r.reclaimableBytes, 17u);

    // minSize leaves out smaller files; no file is opened (these paths do not exist).
    r = analyzeDuplicates(entries, DuplicateMode::SizeOnly, 6);
    EXPECT_EQ(membersOf(r), (Members{{1, 4}}));
    EXPECT_TRUE(analyzeDuplicates({}, DuplicateMode::SizeOnly, 0).groups.empty());
    // Sizes above 2^32 and 2^63 sort as unsigned values.
    std::vector<std::uint64_t> sizes{1ull << 40, 3, 1ull << 63, 3, 1ull << 40, 1ull << 63, 1ull << 63};
    std::vector<MediaEntry> big;
    for (auto s : sizes) big.push_back(sized(s));
    r = analyzeDuplicates(big, DuplicateMode::SizeOnly, 0);
    EXPECT_EQ(membersOf(r), (Members{{2, 5, 6}, {0, 4}, {1, 3}}));
}

class ExactHash : public ::testing::Test {
protected:
    TempFolder folder;
    std::vector<MediaEntry> entries;
    void add(const std::wstring& name, const std::string& bytes) { entries.push_back(folder.write(name, bytes)); }
    DuplicateResult run(DuplicateMode mode, std::uint64_t minSize = 0) {
        return analyzeDuplicates(entries, mode, minSize);
    }
};

TEST_F(ExactHash, GroupsEqualContentOnly) {
    const std::string a = randomBytes(70000, 1), b = randomBytes(70000, 2);
    add(L"a1.jpg", a);                  // 0
    add(L"b1.jpg", b);                  // 1
    add(L"sub/\u00e9t\u00e9 \u65e5.jpg", a);  // 2: non-ASCII name
    add(L"e1.jpg", "");                 // 3
    add(L"a3.jpg", a);                  // 4
    add(L"e2.jpg", "");                 // 5
    add(L"b2.png", b);                  // 6
    std::string lastByte = a;
    lastByte.back() ^= 1;
    add(L"alast.jpg", lastByte);        // 7: same size, differs in the last byte only
    DuplicateResult r = run(DuplicateMode::ExactHash);
    // Empty files group too and reclaim nothing.
    EXPECT_EQ(membersOf(r), (Members{{0, 2, 4}, {1, 6}, {3, 5}}));
    EXPECT_EQ(r.groups[2].fileSize, 0u);
    EXPECT_EQ(r.totalFiles, 7u);
    EXPECT_EQ(r.reclaimableBytes, 3u * 70000);
    // SizeOnly puts every 70000-byte file in one group.
    EXPECT_EQ(membersOf(run(DuplicateMode::SizeOnly)), (Members{{0, 1, 2, 4, 6, 7}, {3, 5}}));
}

TEST_F(ExactHash, NameModeNeedsIdenticalNames) {
    const std::string a = randomBytes(1000, 3);
    add(L"one/Beach.JPG", a);  // 0
    add(L"two/beach.jpg", a);  // 1: differs only in letter case
    add(L"three/Beach.JPG", a);  // 2
    add(L"x/a.jpg", a);        // 3
    add(L"y/b.jpg", a);        // 4
    add(L"p/e.jpg", "");       // 5
    add(L"q/e.jpg", "");       // 6
    EXPECT_EQ(membersOf(run(DuplicateMode::ExactHashNameExt)), (Members{{0, 2}, {5, 6}}));
    EXPECT_EQ(membersOf(run(DuplicateMode::ExactHash)), (Members{{0, 1, 2, 3, 4}, {5, 6}}));
}

TEST(ExactHashMinSize, LeavesOutSmallerCopies) {
    // Copies just below and at 100 MiB, made up in memory.
    SyntheticFolder folder;
    std::vector<MediaEntry> entries;
    for (std::uint64_t size : {104857599ull, 104857599ull, 104857600ull, 104857600ull})
        entries.push_back(folder.add(L"c" + std::to_wstring(entries.size()) + L".mp4", {size, "copy"}));
    for (DuplicateMode mode : {DuplicateMode::SizeOnly, DuplicateMode::ExactHash}) {
        DuplicateResult r = analyzeDuplicates(entries, mode, 104857600, folder.options(), nullptr);
        EXPECT_EQ(membersOf(r), (Members{{2, 3}}));
        EXPECT_EQ(r.reclaimableBytes, 104857600u);
    }
    EXPECT_EQ(membersOf(analyzeDuplicates(entries, DuplicateMode::ExactHash, 0, folder.options(), nullptr)),
              (Members{{2, 3}, {0, 1}}));
}

TEST_F(ExactHash, FilesDifferingOnlyInTheirLastByteAroundOneBlock) {
    // Sizes at a block boundary and one byte either side: the last byte lies at
    // the end of a block, alone in a block, or in a block with others.
    for (std::size_t size : {std::size_t{65535}, std::size_t{65536}, std::size_t{65537}}) {
        SCOPED_TRACE(size);
        entries.clear();
        const std::string a = randomBytes(size, static_cast<std::uint32_t>(size));
        std::string last = a;
        last.back() ^= 0x01;
        add(L"a1-" + std::to_wstring(size) + L".jpg", a);
        add(L"last-" + std::to_wstring(size) + L".jpg", last);
        add(L"a2-" + std::to_wstring(size) + L".jpg", a);
        add(L"last2-" + std::to_wstring(size) + L".jpg", last);
        EXPECT_EQ(membersOf(run(DuplicateMode::ExactHash)), (Members{{0, 2}, {1, 3}}));
        entries.pop_back();  // one file that differs from the pair only in its last byte
        const DuplicateResult r = run(DuplicateMode::ExactHash);
        EXPECT_EQ(membersOf(r), (Members{{0, 2}}));
        EXPECT_EQ(r.skippedFiles, 0u);
    }
}

TEST_F(ExactHash, BucketLargerThanOneTask) {
    // 34 files of one size: more than are read side by side, with more copies of
    // one content than one task holds, files that part from those copies at
    // the first byte, at the block boundary or in the last byte, and files that
    // vanished or grew since the scan.
    const std::size_t size = 2 * 65536 + 1;
    const std::string a = randomBytes(size, 21), b = randomBytes(size, 22);
    auto flipped = [&](std::size_t at, char bit) {
        std::string s = a;
        s[at] ^= bit;
        return s;
    };
    std::vector<std::pair<char, std::string>> kinds;  // label, content ('v' vanished, 'g' grew)
    for (int i = 0; i < 20; ++i) kinds.push_back({'A', a});
    for (int i = 0; i < 5; ++i) kinds.push_back({'B', b});
    for (int i = 0; i < 2; ++i) kinds.push_back({'C', flipped(size - 1, 1)});
    for (int i = 0; i < 2; ++i) kinds.push_back({'F', flipped(0, 2)});
    kinds.push_back({'D', flipped(65536, 1)});
    kinds.push_back({'E', flipped(0, 1)});
    kinds.push_back({'G', flipped(65535, 1)});
    kinds.push_back({'v', a});
    kinds.push_back({'g', a});
    std::shuffle(kinds.begin(), kinds.end(), std::mt19937(5));
    std::map<char, std::vector<std::uint64_t>> positions;
    for (const auto& [label, bytes] : kinds) {
        const std::wstring name = L"f" + std::to_wstring(entries.size()) + L".jpg";
        positions[label].push_back(entries.size());
        if (label == 'v') {
            entries.push_back(folder.entryFor(name, size));
        } else if (label == 'g') {
            add(name, bytes + "more");
            entries.back().size = size;
        } else {
            add(name, bytes);
        }
    }
    // Two groups of two files tie: the one with the first file listed first comes first.
    Members expected{positions['A'], positions['B'], positions['C'], positions['F']};
    if (positions['F'].front() < positions['C'].front()) std::swap(expected[2], expected[3]);
    for (auto [threads, readers] : kThreadings) {
        AnalysisOptions options;
        options.hashThreads = threads;
        options.readers = readers;
        const DuplicateResult r = analyzeDuplicates(entries, DuplicateMode::ExactHash, 0, options, nullptr);
        EXPECT_EQ(membersOf(r), expected);
        EXPECT_EQ(r.skippedFiles, 2u);
        EXPECT_EQ(r.reclaimableBytes, (19u + 4u + 1u + 1u) * size);
        EXPECT_EQ(membersOf(r), membersOf(reference::literalAnalyzeSizeChecked(entries, DuplicateMode::ExactHash, 0)));
    }
}

#ifdef _WIN32
TEST_F(ExactHash, FileLockedAgainstReadingIsLeftOut) {
    const std::string a = randomBytes(90000, 5);
    add(L"a1.jpg", a);
    add(L"a2.jpg", a);
    add(L"a3.jpg", a);
    HANDLE locked = CreateFileW(entries[1].path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    EXPECT_EQ(hashFileContent(entries[1].path), 0u);
    const DuplicateResult r = run(DuplicateMode::ExactHash);
    EXPECT_EQ(membersOf(r), (Members{{0, 2}}));
    EXPECT_EQ(r.skippedFiles, 1u);
    CloseHandle(locked);
}

TEST_F(ExactHash, ReadsWithoutBlockingOthers) {
    // A program that holds the file open for writing does not stop the analysis,
    // and the analysis does not stop it from deleting the file.
    const std::string a = randomBytes(5000, 6);
    add(L"w1.jpg", a);
    add(L"w2.jpg", a);
    HANDLE writer = CreateFileW(entries[0].path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(membersOf(run(DuplicateMode::ExactHash)), (Members{{0, 1}}));
    CloseHandle(writer);
}

TEST(FileReaderWin, OthersMayStillWriteAndDelete) {
    TempFolder folder;
    const MediaEntry e = folder.write(L"shared.jpg", "abc");
    FileReader reader(e.path);
    ASSERT_TRUE(reader.isOpen());
    HANDLE writer = CreateFileW(e.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(writer, INVALID_HANDLE_VALUE);
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    EXPECT_TRUE(DeleteFileW(e.path.c_str()));
}

TEST(HashFileContentWin, LongPath) {
    TempFolder folder;
    std::wstring deep;
    for (int i = 0; i < 14; ++i) deep += L"folder-name-of-twenty\\";
    std::filesystem::create_directories(std::filesystem::path(L"\\\\?\\" + (folder.root() / deep).wstring()));
    const std::wstring path = (folder.root() / deep / L"abc.jpg").wstring();
    ASSERT_GT(path.size(), 260u);
    HANDLE out = CreateFileW((L"\\\\?\\" + path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(out, "abc", 3, &written, nullptr);
    CloseHandle(out);
    EXPECT_EQ(hashFileContent(path), 0xe71fa2190541574bULL);
}
#endif

// Reads real files but fails reading chosen ones after a number of bytes.
struct FailingSource : ByteSource {
    std::unique_ptr<ByteSource> inner;
    std::uint64_t failAt;
    std::int64_t read(std::uint64_t offset, void* buffer, std::size_t size) override {
        if (offset >= failAt) return -1;
        size = static_cast<std::size_t>(std::min<std::uint64_t>(size, failAt - offset));
        return inner->read(offset, buffer, size);
    }
};

AnalysisOptions failingReads(std::map<std::wstring, std::uint64_t> failAt, unsigned threads = 2) {
    AnalysisOptions options;
    options.hashThreads = threads;
    options.open = [failAt](const std::wstring& path) -> std::unique_ptr<ByteSource> {
        std::unique_ptr<ByteSource> real = openFileSource(path);
        auto found = failAt.find(path);
        if (!real || found == failAt.end()) return real;
        auto failing = std::make_unique<FailingSource>();
        failing->inner = std::move(real);
        failing->failAt = found->second;
        return failing;
    };
    return options;
}

TEST_F(ExactHash, ReadErrorsKeepAFileOutOfEveryGroup) {
    const std::string a = randomBytes(300000, 8);
    add(L"a1.jpg", a);  // 0
    add(L"a2.jpg", a);  // 1: fails mid-file
    add(L"a3.jpg", a);  // 2
    add(L"a4.jpg", a);  // 3: fails at the same place
    add(L"b1.jpg", randomBytes(4096, 9));  // 4: fails on the first read
    add(L"b2.jpg", randomBytes(4096, 10)); // 5: fails on the first read
    auto options = failingReads({{entries[1].path, 150000}, {entries[3].path, 150000},
                                 {entries[4].path, 0}, {entries[5].path, 0}});
    // Files only partly read are never taken for copies, not even of each other:
    // their bytes past the failure are unknown.
    AnalysisStats stats;
    DuplicateResult r = analyzeDuplicates(entries, DuplicateMode::ExactHash, 0, options, &stats);
    EXPECT_EQ(membersOf(r), (Members{{0, 2}}));
    EXPECT_EQ(r.skippedFiles, 4u);
    EXPECT_LE(stats.bytesRead, 4u * a.size());
}

TEST_F(ExactHash, ReadsLittleBeyondWhatDuplicatesNeed) {
    const std::string a = randomBytes(1000000, 11);
    std::string firstByte = a, lastByte = a;
    firstByte[0] ^= 1;
    lastByte.back() ^= 1;
    add(L"a1.jpg", a);
    add(L"a2.jpg", a);
    add(L"f.jpg", firstByte);
    add(L"l.jpg", lastByte);
    add(L"u1.jpg", randomBytes(2000000, 12));
    add(L"u2.jpg", randomBytes(2000000, 13));
    AnalysisStats stats;
    AnalysisOptions options;
    DuplicateResult r = analyzeDuplicates(entries, DuplicateMode::ExactHash, 0, options, &stats);
    EXPECT_EQ(membersOf(r), (Members{{0, 1}}));
    // a1 and a2 in full, the first block of f, the first and the last block of
    // l, and the first block of each unique file.
    EXPECT_EQ(stats.bytesRead, 2u * a.size() + 5u * 65536);
}

// The engine against the literal algorithm on files built to hit its edges:
// block boundaries, files that end inside the first block, buckets too large
// to read side by side (with more copies of one content than one task holds),
// files that changed size since the scan, vanished files.
TEST(ExactHashRandomized, MatchesLiteralAlgorithm) {
    TempFolder folder;
    std::mt19937 rng(20240611);
    const std::vector<std::size_t> sizes{0, 1, 2, 100, 65535, 65536, 65537, 131072, 131073, 300001};
    std::vector<std::string> bases;
    for (std::size_t i = 0; i < sizes.size(); ++i) bases.push_back(randomBytes(sizes[i], 100 + i));
    std::vector<MediaEntry> entries;
    for (int n = 0; n < 260; ++n) {
        const std::size_t which = rng() % sizes.size();
        // Sizes 65536 and 131073 get many files so that their buckets are read
        // in two steps: the first block of every file, then the files it left together.
        const std::size_t k = n < 40 ? 5 : n < 100 ? 8 : which;
        std::string bytes = bases[k];
        const int variant = static_cast<int>(rng() % 6);
        if (!bytes.empty() && variant == 1) bytes[0] ^= 0x80;
        if (!bytes.empty() && variant == 2) bytes.back() ^= 0x01;
        if (!bytes.empty() && variant == 3) bytes[bytes.size() / 2] ^= 0x10;
        std::wstring name = L"d" + std::to_wstring(n % 7) + L"/f" + std::to_wstring(n % 5) + L".jpg";
        name = L"n" + std::to_wstring(n) + L"/" + name;
        MediaEntry e;
        if (variant == 4 && rng() % 3 == 0) {
            e = folder.entryFor(name, bytes.size());  // vanished
        } else if (variant == 4) {
            e = folder.write(name, bytes + "grown");  // grew since the scan
            e.size = bytes.size();
        } else {
            e = folder.write(name, bytes);
        }
        entries.push_back(e);
    }
    for (DuplicateMode mode : {DuplicateMode::SizeOnly, DuplicateMode::ExactHash, DuplicateMode::ExactHashNameExt}) {
        const DuplicateResult expected = reference::literalAnalyzeSizeChecked(entries, mode, 0);
        ASSERT_FALSE(expected.groups.empty());
        for (auto [threads, readers] : kThreadings) {
            AnalysisOptions options;
            options.hashThreads = threads;
            options.readers = readers;
            const DuplicateResult got = analyzeDuplicates(entries, mode, 0, options, nullptr);
            EXPECT_EQ(membersOf(got), membersOf(expected)) << "mode " << static_cast<int>(mode);
            EXPECT_EQ(got.totalFiles, expected.totalFiles);
            EXPECT_EQ(got.reclaimableBytes, expected.reclaimableBytes);
            EXPECT_EQ(got.skippedFiles, expected.skippedFiles);
            for (std::size_t g = 0; g < got.groups.size() && g < expected.groups.size(); ++g)
                EXPECT_EQ(got.groups[g].fileSize, expected.groups[g].fileSize);
        }
        const DuplicateResult minSized = analyzeDuplicates(entries, mode, 65537);
        EXPECT_EQ(membersOf(minSized), membersOf(reference::literalAnalyzeSizeChecked(entries, mode, 65537)));
    }
}

// Reads that wait for one another: each read holds on until `wanted` reads are
// in flight at once (or a second has passed, after which nobody waits any more).
struct ReadsInFlight {
    std::mutex lock;
    std::condition_variable changed;
    int inFlight = 0;
    int most = 0;
    int wanted = 0;
    bool reached = false;
    int readsNotBelow = 0;  // reads on a thread that does not stand below the window
};

struct WaitingSource : ByteSource {
    std::unique_ptr<ByteSource> inner;
    ReadsInFlight* shared = nullptr;
    std::int64_t read(std::uint64_t offset, void* buffer, std::size_t size) override {
        {
            std::unique_lock<std::mutex> hold(shared->lock);
            shared->most = std::max(shared->most, ++shared->inFlight);
            if (!belowUserInterface()) ++shared->readsNotBelow;
            if (shared->inFlight >= shared->wanted) shared->reached = true;
            shared->changed.notify_all();
            if (!shared->changed.wait_for(hold, std::chrono::seconds(1), [&] { return shared->reached; }))
                shared->reached = true;  // not coming: stop waiting
        }
        const std::int64_t got = inner->read(offset, buffer, size);
        std::lock_guard<std::mutex> hold(shared->lock);
        --shared->inFlight;
        return got;
    }
    bool facts(FileFacts& out) override { return inner->facts(out); }
    bool identity(FileIdentity& out) override { return inner->identity(out); }
};

TEST_F(ExactHash, ReadersKeepSeveralReadsInFlightStandingAsTheWorker) {
    // A cold disk answers sooner with several requests in hand: twelve pairs of
    // files are read by as many threads at once as there are readers. Each of them
    // stands as the worker that runs the analysis does, below the window.
    Members expected;
    for (int pair = 0; pair < 12; ++pair) {
        const std::string bytes = randomBytes(1000 + pair, 40 + pair);
        expected.push_back({entries.size(), entries.size() + 1});
        add(L"p" + std::to_wstring(pair) + L"a.jpg", bytes);
        add(L"p" + std::to_wstring(pair) + L"b.jpg", bytes);
    }
    std::reverse(expected.begin(), expected.end());  // larger files first
    ReadsInFlight shared;
    shared.wanted = static_cast<int>(kReadersInFlight);
    AnalysisOptions options;
    options.open = [&shared](const std::wstring& path) -> std::unique_ptr<ByteSource> {
        std::unique_ptr<ByteSource> real = openFileSource(path);
        if (!real) return real;
        auto waiting = std::make_unique<WaitingSource>();
        waiting->inner = std::move(real);
        waiting->shared = &shared;
        return waiting;
    };
    DuplicateResult r;
    std::thread worker([&] {
        runBelowUserInterface();
        r = analyzeDuplicates(entries, DuplicateMode::ExactHash, 0, options, nullptr);
    });
    worker.join();
    EXPECT_EQ(membersOf(r), expected);
    EXPECT_EQ(shared.most, static_cast<int>(kReadersInFlight));
    EXPECT_EQ(shared.readsNotBelow, 0);
}

TEST(ExactHashFailure, EngineFailureReachesTheCaller) {
    TempFolder folder;
    std::vector<MediaEntry> entries{folder.write(L"a.jpg", "x"), folder.write(L"b.jpg", "x")};
    AnalysisOptions options;
    options.open = [](const std::wstring&) -> std::unique_ptr<ByteSource> { throw std::bad_alloc(); };
    EXPECT_THROW(analyzeDuplicates(entries, DuplicateMode::ExactHash, 0, options, nullptr), std::bad_alloc);
}

}  // namespace
