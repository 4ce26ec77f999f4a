#pragma once
// A literal, unoptimised implementation of the duplicate analysis, step by
// step as the product's behaviour is defined: used by the tests to check the
// fast engine and by the benchmark as the size-stage baseline.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalog/media_entry.h"
#include "duplicates/duplicate_analysis.h"
#include "duplicates/duplicate_state.h"
#include "duplicates/native_path.h"

namespace reference {

// FNV-1a over a stream read in 64 KiB blocks while the stream is good.
inline std::uint64_t literalHashFileContent(const std::wstring& path) {
    std::ifstream in(nativePath(path), std::ios::binary);
    if (!in.is_open()) return 0;
    std::vector<char> buffer(0x10000);
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    while (in.good()) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::streamsize got = in.gcount();
        for (std::streamsize i = 0; i < got; ++i) {
            hash ^= static_cast<unsigned char>(buffer[static_cast<std::size_t>(i)]);
            hash *= 0x100000001b3ULL;
        }
    }
    return hash;
}

// Groups in the defined order; equal keys ordered by first member, as the engine does.
inline void orderGroups(DuplicateResult& result) {
    std::sort(result.groups.begin(), result.groups.end(), [](const DuplicateGroup& a, const DuplicateGroup& b) {
        if (a.fileSize != b.fileSize) return a.fileSize > b.fileSize;
        if (a.members.size() != b.members.size()) return a.members.size() > b.members.size();
        return a.members.front() < b.members.front();
    });
    result.totalFiles = 0;
    result.reclaimableBytes = 0;
    for (const DuplicateGroup& g : result.groups) {
        result.totalFiles += g.members.size();
        result.reclaimableBytes += (g.members.size() - 1) * g.fileSize;
    }
}

// The size stage: a hash map from size to positions, bucket count reserved for every entry.
inline std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> literalSizeLists(
    const std::vector<MediaEntry>& entries, std::uint64_t minSize) {
    std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> bySize;
    bySize.reserve(entries.size());
    for (std::uint64_t i = 0; i < entries.size(); ++i)
        if (entries[i].size >= minSize) bySize[entries[i].size].push_back(i);
    return bySize;
}

template <class HashFn>
void groupByHash(const std::vector<MediaEntry>& entries, const std::vector<std::uint64_t>& list, HashFn&& hashFn,
                 DuplicateResult& result) {
    std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> byHash;
    byHash.reserve(list.size());
    for (std::uint64_t p : list) {
        const std::uint64_t h = hashFn(entries[p].path);
        if (h != 0)
            byHash[h].push_back(p);
        else
            ++result.skippedFiles;
    }
    for (auto& [h, members] : byHash)
        if (members.size() >= 2) result.groups.push_back({members, entries[members.front()].size});
}

template <class HashFn>
DuplicateResult literalAnalyze(const std::vector<MediaEntry>& entries, DuplicateMode mode, std::uint64_t minSize,
                               HashFn&& hashFn) {
    DuplicateResult result;
    for (auto& [size, list] : literalSizeLists(entries, minSize)) {
        if (list.size() < 2) continue;
        if (mode == DuplicateMode::SizeOnly) {
            result.groups.push_back({list, entries[list.front()].size});
        } else if (mode == DuplicateMode::ExactHash) {
            groupByHash(entries, list, hashFn, result);
        } else {
            std::unordered_map<std::wstring, std::vector<std::uint64_t>> byKey;
            byKey.reserve(list.size());
            for (std::uint64_t p : list) byKey[nameExtKey(entries[p])].push_back(p);
            for (auto& [key, keyList] : byKey)
                if (keyList.size() >= 2) groupByHash(entries, keyList, hashFn, result);
        }
    }
    orderGroups(result);
    return result;
}

inline DuplicateResult literalAnalyze(const std::vector<MediaEntry>& entries, DuplicateMode mode,
                                      std::uint64_t minSize) {
    return literalAnalyze(entries, mode, minSize, literalHashFileContent);
}

// The literal algorithm with the one rule added to it since: a file whose size
// is no longer the one the scan recorded is left out like one that cannot be read.
inline DuplicateResult literalAnalyzeSizeChecked(const std::vector<MediaEntry>& entries, DuplicateMode mode,
                                                 std::uint64_t minSize) {
    std::unordered_map<std::wstring, std::uint64_t> recorded;
    for (const MediaEntry& e : entries) recorded[e.path] = e.size;
    return literalAnalyze(entries, mode, minSize, [&](const std::wstring& path) -> std::uint64_t {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(nativePath(path), error);
        if (error || size != recorded[path]) return 0;
        return literalHashFileContent(path);
    });
}

}  // namespace reference
