#pragma once
// The reading and hashing machinery behind the exact-hash stages.
//
// Work comes as tasks: each task is a handful of files of one size bucket
// that start at the same offset with the same FNV-1a state, and are read
// side by side one block at a time. Files whose blocks are byte-for-byte equal
// keep one shared state, so a block is hashed once however many copies have
// it. A task may stop reading a file as soon as no other file of the task
// shares its state: such a file cannot end up equal to another.
//
// Several tasks run interleaved on each thread (independent FNV streams keep
// the multiplier busy), on up to two threads.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "duplicates/file_reader.h"

// What happened to one file.
enum class HashOutcome : std::uint8_t {
    Pending,     // not read yet
    Complete,    // read to its end; state is its content hash
    Stopped,     // reached the task's byte limit; state is the hash of what was read
    Dropped,     // no other file shared its state any more; not read further
    Unreadable,  // could not be opened or a read failed; never grouped
};

struct HashFile {
    const std::wstring* path = nullptr;
    std::uint64_t state = 0;  // out: FNV-1a state after the bytes read
    HashOutcome outcome = HashOutcome::Pending;
};

struct HashTask {
    std::vector<std::uint32_t> files;  // indices into the file array
    std::uint64_t offset = 0;          // every file starts here...
    std::uint64_t startState = 0;      // ...with this state
    std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();  // bytes to read per file at most
    bool dropUnmatched = false;        // the task holds every file that could match; stop lone ones
    std::uint64_t expectedBytes = 0;   // scheduling: the longest first
};

struct HashEngineOptions {
    unsigned threads = 2;
    OpenByteSource open;  // empty: the real file system
};

// Most files one task reads side by side (open handles and buffers per task).
constexpr std::size_t kMaxTaskFiles = 16;
// Bytes read from each file per step.
constexpr std::size_t kHashBlock = 65536;

struct HashEngineCounts {
    std::uint64_t bytesRead = 0;
    std::uint64_t bytesHashed = 0;  // less than read when copies shared their blocks' hashing
};

// Runs every task; fills the files' state and outcome and adds to the counts.
// Throws when a worker thread failed (the caller reports an empty result).
void runHashTasks(std::vector<HashTask>& tasks, std::vector<HashFile>& files, const HashEngineOptions& options,
                  HashEngineCounts& counts);
