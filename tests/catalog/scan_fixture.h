#pragma once
// A scratch folder tree for scan tests, created through the same path rules the scan
// uses (long and odd names included) and removed afterwards.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/media_entry.h"

namespace scantest {

// A fresh empty folder below the system's temporary folder; removed by the destructor.
class ScratchTree {
public:
    ScratchTree();
    ~ScratchTree();
    ScratchTree(const ScratchTree&) = delete;
    ScratchTree& operator=(const ScratchTree&) = delete;

    const std::wstring& root() const { return root_; }
    // root joined with a relative path written with '/' separators.
    std::wstring at(const std::wstring& relative) const;

    void makeDir(const std::wstring& relative) const;
    void makeFile(const std::wstring& relative, std::size_t size) const;
    // A file of the given size whose content was never written: the file system keeps it
    // sparse, so sizes beyond 4 GiB cost no disk.
    void makeSparseFile(const std::wstring& relative, std::uint64_t size) const;
    // Sets the last-write time to unixSeconds + nanos (exact on both platforms' clocks).
    void setModified(const std::wstring& relative, std::int64_t unixSeconds, std::int64_t nanos) const;
    // A symbolic link at relative pointing at target (relative to the link's folder).
    // False when this system does not let the test create one.
    bool makeLink(const std::wstring& relative, const std::wstring& target, bool toFolder) const;
    void remove(const std::wstring& relative) const;

private:
    std::wstring root_;
};

// Names of entries, in order.
std::vector<std::wstring> namesOf(const std::vector<MediaEntry>& entries);

// A folder of 200,000 empty files, three in four named IMG_nnnnnn.jpg and the rest
// notes_nnnnnn.txt, with one subfolder "sub" holding IMG_000000.jpg. Made once per build
// tree before the tests run (ORVANE_TEST_BIG_FOLDER, the folder that holds "big");
// otherwise made here, once per process.
constexpr std::size_t kBigFolderFiles = 200000;
std::wstring bigFolder();

}  // namespace scantest
