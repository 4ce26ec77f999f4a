#pragma once
// Finding groups of copies among the entries of a scan: by size alone, by size
// and exact content hash, or by size, name and content hash. Portable; may run
// on any thread and touches nothing but its arguments and the files it reads.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "catalog/media_entry.h"
#include "duplicates/duplicate_progress.h"
#include "duplicates/duplicate_state.h"
#include "common/file_reader.h"
#include "duplicates/hash_engine.h"
#include "duplicates/similar_analysis.h"

struct AnalysisOptions {
    unsigned hashThreads = 2;
    unsigned readers = kReadersInFlight;  // exact modes: threads reading files at once (at least hashThreads)
    OpenByteSource open;  // empty: the real file system (tests replace it)
    DuplicateProgress* progress = nullptr;  // optional; updated while files are read (see its header)
    PictureHasher hashPicture;  // similar pictures only: how a picture file becomes its hash
};

struct AnalysisStats {
    std::uint64_t bytesRead = 0;
    std::uint64_t bytesHashed = 0;
    // (entry position, bytes read from the file) of every file read: what the
    // benchmark's plain-read baseline reads.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> fileReads;
};

// The groups of copies among entries of at least minSize bytes: largest file
// size first, then most members; members in ascending position. In the hash
// modes two files share a group only when their whole contents are equal: read
// side by side and compared byte for byte, or, where more files share a size
// than can be read side by side, by their 64-bit FNV-1a values. Files that
// cannot be read, or whose size is no longer the one the scan recorded, are
// left out and counted in skippedFiles. Several names (hard links) of one file
// are that one file: only the first of them is taken. SimilarPictures is
// analyzeSimilarPictures with the options' hasher and threads.
DuplicateResult analyzeDuplicates(const std::vector<MediaEntry>& entries, DuplicateMode mode, std::uint64_t minSize);
DuplicateResult analyzeDuplicates(const std::vector<MediaEntry>& entries, DuplicateMode mode, std::uint64_t minSize,
                                  const AnalysisOptions& options, AnalysisStats* stats);

// 64-bit FNV-1a of the file's whole content; 0 when it cannot be opened or a
// read fails part-way (0 means "no hash": such files are never grouped).
std::uint64_t hashFileContent(const std::wstring& path);

// name + "|" + extension lower-cased: equal exactly when the names are equal code unit for code unit.
std::wstring nameExtKey(const MediaEntry& entry);

// "Size only", "Exact hash", "Exact hash + name/ext", "Similar pictures"; "Size only" for any other value.
const wchar_t* duplicateModeText(DuplicateMode mode);
