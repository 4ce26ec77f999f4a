// Files larger than 4 GiB: no size or offset may be cut to 32 bits anywhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "duplicates/duplicate_analysis.h"
#include "duplicates/group_members.h"
#include "duplicates/synthetic_files.h"
#include "duplicates/temp_files.h"

namespace {

constexpr std::uint64_t kBeyond4GiB = (1ull << 32) + 3;

TEST(LargeFiles, ComparedToTheirEnd) {
    // Made up in memory. The small file's size is the large size cut to 32 bits.
    // big2 differs from the others only in the byte before their last block (the
    // last block is read early): the difference is found after 4 GiB read in order.
    SyntheticFolder folder;
    std::vector<MediaEntry> entries{
        folder.add(L"big1.mp4", {kBeyond4GiB, "end"}),
        folder.add(L"small.mp4", {3, "end"}),
        folder.add(L"big2.mp4", {kBeyond4GiB, "X" + std::string(65533, '\0') + "end"}),
        folder.add(L"big3.mp4", {kBeyond4GiB, "end"}),
        folder.add(L"small2.mp4", {3, "end"}),
    };
    AnalysisStats stats;
    const DuplicateResult exact = analyzeDuplicates(entries, DuplicateMode::ExactHash, 0, folder.options(), &stats);
    EXPECT_EQ(membersOf(exact), (Members{{0, 3}, {1, 4}}));
    EXPECT_EQ(exact.reclaimableBytes, kBeyond4GiB + 3);
    EXPECT_EQ(exact.skippedFiles, 0u);
    EXPECT_EQ(stats.bytesRead, 3 * kBeyond4GiB + 6);
    EXPECT_EQ(membersOf(analyzeDuplicates(entries, DuplicateMode::SizeOnly, 0)), (Members{{0, 2, 3}, {1, 4}}));
}

// Sparse files on disk, so that nothing large is written.
class SparseFiles : public ::testing::Test {
protected:
    TempFolder folder;

    // A file of `size` bytes, empty but for `head` at its start and `tail` at its end.
    MediaEntry sparse(const std::wstring& name, std::uint64_t size, const std::string& head, const std::string& tail) {
        MediaEntry e = folder.write(name, head);
        const std::filesystem::path path = nativePath(e.path);
        std::error_code error;
        std::filesystem::resize_file(path, size, error);
        EXPECT_FALSE(error) << error.message();
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(size - tail.size()));
        out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
        out.close();
        EXPECT_TRUE(out.good());
        e.size = size;
        return e;
    }
};

TEST_F(SparseFiles, ReaderSeesTheWholeSize) {
    const MediaEntry e = sparse(L"big.mp4", kBeyond4GiB, "head", "end");
    FileReader reader(e.path);
    ASSERT_TRUE(reader.isOpen());
    FileFacts facts;
    ASSERT_TRUE(reader.facts(facts));
    EXPECT_EQ(facts.size, kBeyond4GiB);
    char tail[8] = {};
    EXPECT_EQ(reader.read(kBeyond4GiB - 3, tail, sizeof tail), 3);
    EXPECT_EQ(std::string(tail, 3), "end");
    EXPECT_EQ(reader.read(kBeyond4GiB, tail, sizeof tail), 0);
    EXPECT_EQ(reader.read(kBeyond4GiB + 100, tail, sizeof tail), 0);
    EXPECT_EQ(reader.read(0, tail, 4), 4);
    EXPECT_EQ(std::string(tail, 4), "head");
}

TEST_F(SparseFiles, AnalysedBySize) {
    // a and b differ in their first byte: one block of each is read. a and c
    // share their first block and differ only in their last bytes, beyond
    // 4 GiB: their last blocks are read next, and nothing in between. Their
    // sizes are found unchanged since the scan.
    std::vector<MediaEntry> entries{sparse(L"a.mp4", kBeyond4GiB, "A", "end"),
                                    sparse(L"b.mp4", kBeyond4GiB, "B", "end"),
                                    sparse(L"c.mp4", kBeyond4GiB, "A", "END"), folder.write(L"d.mp4", "end")};
    AnalysisStats stats;
    const DuplicateResult exact = analyzeDuplicates(entries, DuplicateMode::ExactHash, 0, AnalysisOptions{}, &stats);
    EXPECT_TRUE(exact.groups.empty());
    EXPECT_EQ(exact.skippedFiles, 0u);
    EXPECT_EQ(stats.bytesRead, 5u * 65536);
    const DuplicateResult sizes = analyzeDuplicates(entries, DuplicateMode::SizeOnly, 0);
    EXPECT_EQ(membersOf(sizes), (Members{{0, 1, 2}}));
    EXPECT_EQ(sizes.reclaimableBytes, 2 * kBeyond4GiB);
}

}  // namespace
