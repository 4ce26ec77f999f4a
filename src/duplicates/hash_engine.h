#pragma once
// The reading machinery behind the exact-hash stages.
//
// Work comes as tasks: each task is a handful of files of one size bucket that
// start at the same offset and are read side by side one block at a time.
// After each block the files of a task fall into classes of files whose bytes
// so far are equal. A task that holds every file that could match (a whole
// task) decides by those byte comparisons alone: it hashes nothing, reads the
// last block of its files right after the first, and stops reading a file as
// soon as no other file shares its class. A task that holds
// only part of its candidates (a large bucket split up) also folds each class's
// bytes into a 64-bit FNV-1a state, once per class, so that files of different
// tasks can be matched by that state afterwards.
//
// Every file is read to exactly the size the scan recorded: a file whose size
// differs when it is opened, that ends early, or that has more bytes after that
// size is reported as changed and matches nothing.
//
// Work runs on several threads, each reading its own files: a disk that is not
// in the page cache answers faster with several requests in hand, and each
// thread has one in flight. Each thread runs one whole task at a time (its
// blocks are compared while they are still in the cache); the hashing threads
// also interleave up to four hashed tasks (independent FNV streams keep the
// multiplier busy), the further readers take one task at a time. Tasks start in
// the order of their first file in the scan, which is the order of the folder
// walk: files close in the walk are usually close on the disk.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "catalog/pooled_path.h"
#include "common/file_reader.h"
#include "duplicates/duplicate_progress.h"

// What happened to one file.
enum class HashOutcome : std::uint8_t {
    Pending,     // not read yet
    Complete,    // read to its end; see HashFile::compared for what state means
    Stopped,     // reached the task's byte limit; state is the hash of what was read
    Dropped,     // no other file shared its bytes any more; not read further
    Unreadable,  // could not be opened, or a read failed; never grouped
    Changed,     // its size is not the recorded one any more; never grouped
    Link,        // another name of a file an earlier name of which is in the task
};

struct HashFile {
    const PooledPath* path = nullptr;
    std::uint64_t size = 0;    // recorded by the scan: exactly this many bytes are read
    std::uint64_t state = 0;   // out: FNV-1a state after the bytes read, or (compared) the class
    std::uint64_t read = 0;    // out: bytes read from the file
    HashOutcome outcome = HashOutcome::Pending;
    bool compared = false;     // out: state is the index of the first file of its class of equal files
    bool linked = false;       // out: the file has several names; identity tells which file it is
    FileIdentity identity;
};

struct HashTask {
    std::vector<std::uint32_t> files;  // indices into the file array, ascending entry positions
    std::uint64_t offset = 0;          // every file starts here...
    std::uint64_t startState = 0;      // ...with this state (hashed tasks)
    std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();  // bytes to read per file at most
    bool whole = false;                // holds every file that could match: compare, hash nothing
    std::uint64_t walkOrder = 0;       // scheduling: the scan position of its first file
};

// Threads reading at once: measured on a cold disk, eight threads finish the
// data set about a quarter sooner than two, and more than eight gain nothing
// clear; with the files in the page cache the extra threads cost nothing measurable.
constexpr unsigned kReadersInFlight = 8;

struct HashEngineOptions {
    unsigned threads = 2;                   // hashing threads, each interleaving several hashed tasks
    unsigned readers = kReadersInFlight;    // threads in all (at least `threads`), each with one read in flight
    OpenByteSource open;                    // empty: the real file system
    DuplicateProgress* progress = nullptr;  // optional; bytesRead grows, bytesToRead shrinks by bytes not needed
};

// Most files one task reads side by side (open handles and buffers per task).
constexpr std::size_t kMaxTaskFiles = 16;
// Bytes read from each file per step. The buffers held at once are at most
// kMaxTaskFiles blocks per task: four tasks on each hashing thread and one on
// each further reader (2 x 4 + 6 tasks of 1 MiB, 14 MiB, with the defaults).
constexpr std::size_t kHashBlock = 65536;

struct HashEngineCounts {
    std::uint64_t bytesRead = 0;
    std::uint64_t bytesHashed = 0;  // what went through FNV-1a: nothing for files compared side by side
};

// Runs every task; fills the files' state and outcome and adds to the counts.
// Throws when a worker thread failed (the caller reports an empty result).
void runHashTasks(std::vector<HashTask>& tasks, std::vector<HashFile>& files, const HashEngineOptions& options,
                  HashEngineCounts& counts);
