#include "duplicates/hash_engine.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "common/background_priority.h"
#include "duplicates/fnv_hash.h"
#include "duplicates/same_bytes.h"

namespace {

// Tasks interleaved on one thread: four FNV streams keep one core's multiplier
// busy. Whole tasks hash nothing and run one at a time per thread, so that the
// blocks they compare are still in the cache; only hashed tasks fill the other slots.
constexpr int kSlotsPerThread = 4;

// One stretch of bytes to fold into one state.
struct HashJob {
    std::uint64_t* state;
    const unsigned char* bytes;
    std::size_t length;
};

// Hashes every job, up to four of them side by side in one loop; a job that
// ends makes room for the next, so the streams stay interleaved.
void hashJobs(std::vector<HashJob>& jobs, std::uint64_t& bytesHashed) {
    for (const HashJob& job : jobs) bytesHashed += job.length;
    HashJob* active[4];
    int count = 0;
    std::size_t next = 0;
    for (;;) {
        while (count < 4 && next < jobs.size()) {
            if (jobs[next].length > 0) active[count++] = &jobs[next];
            ++next;
        }
        if (count == 0) return;
        std::size_t step = active[0]->length;
        for (int k = 1; k < count; ++k) step = std::min(step, active[k]->length);
        std::uint64_t h[4];
        const unsigned char* p[4];
        for (int k = 0; k < count; ++k) {
            h[k] = *active[k]->state;
            p[k] = active[k]->bytes;
        }
        switch (count) {
            case 4: fnv1aUpdateInterleaved<4>(h, p, step); break;
            case 3: fnv1aUpdateInterleaved<3>(h, p, step); break;
            case 2: fnv1aUpdateInterleaved<2>(h, p, step); break;
            default: h[0] = fnv1aUpdate(h[0], p[0], step); break;
        }
        int kept = 0;
        for (int k = 0; k < count; ++k) {
            HashJob* job = active[k];
            *job->state = h[k];
            job->bytes += step;
            job->length -= step;
            if (job->length > 0) active[kept++] = job;
        }
        count = kept;
    }
}

// Reads until at least `want` bytes are in the buffer, asking for up to `ask`
// (want or want + 1); stops early at the end of the file or when a read fails.
// Returns the bytes delivered. Asks at least once, so that an empty read still
// finds out whether the file has a byte more.
std::size_t readFull(ByteSource& source, std::uint64_t offset, unsigned char* buffer, std::size_t want,
                     std::size_t ask, bool& failed) {
    std::size_t got = 0;
    failed = false;
    do {
        const std::int64_t n = source.read(offset + got, buffer + got, ask - got);
        if (n < 0 || static_cast<std::uint64_t>(n) > ask - got) {
            failed = true;
            break;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    } while (got < want);
    return got;
}

// One file of the task a slot is running.
struct OpenFile {
    std::uint32_t file = 0;
    std::unique_ptr<ByteSource> source;
    unsigned char* buffer = nullptr;
    std::size_t length = 0;  // bytes of the current block
    std::uint64_t pos = 0;   // where the next block starts
    std::uint64_t stop = 0;  // where reading in order ends: the size, or the start of a last block read early
    std::uint64_t done = 0;  // bytes of the file read (or read by an earlier task) so far
    bool tailRead = false;   // the last block was read early
    bool atEnd = false;
    bool active = true;      // still being read
    std::size_t group = 0;   // files in one group have read equal bytes
};

// A group as one block splits it: the group it came from and its first file.
struct SplitGroup {
    std::size_t before;
    std::size_t leader;  // index into the slot's open files
};

struct Slot {
    HashTask* task = nullptr;
    std::vector<OpenFile> open;
    std::vector<std::uint64_t> groupStates;   // hashed tasks: each group's FNV-1a state
    std::vector<std::size_t> groupLeaders;    // each group's first file (index into open)
    std::vector<std::unique_ptr<unsigned char[]>> buffers;  // reused from task to task
    std::uint64_t remaining = 0;
    // Scratch of every step, kept so that a step allocates nothing.
    std::vector<SplitGroup> split;
    std::vector<std::uint64_t> nextStates;
    std::vector<std::size_t> readers;
};

// Tasks of one kind, taken by the threads in turn.
struct TaskQueue {
    std::vector<std::size_t> order;  // task indices, longest first
    std::atomic<std::size_t> next{0};
};

struct EngineRun {
    std::vector<HashTask>& tasks;
    std::vector<HashFile>& files;
    const OpenByteSource& openSource;
    DuplicateProgress* progress;
    TaskQueue whole;
    TaskQueue hashed;
    std::atomic<std::uint64_t> bytesRead{0};
    std::atomic<std::uint64_t> bytesHashed{0};
};

// Bytes of a file that will not be read after all leave the amount still to read.
void releaseUnread(EngineRun& run, const HashFile& file, std::uint64_t done) {
    if (run.progress && done < file.size)
        run.progress->bytesToRead.fetch_sub(file.size - done, std::memory_order_relaxed);
}

void finishFile(EngineRun& run, Slot& slot, OpenFile& f, HashOutcome outcome) {
    HashFile& file = run.files[f.file];
    // A file read no further because it matches nothing else may have changed
    // meanwhile: its size tells, and then it counts among the changed files.
    FileFacts facts;
    if (outcome == HashOutcome::Dropped && f.source->facts(facts) && facts.size != file.size)
        outcome = HashOutcome::Changed;
    file.outcome = outcome;
    file.read = f.done;
    file.state = 0;
    if (outcome == HashOutcome::Complete && slot.task->whole) {
        file.compared = true;
        file.state = slot.open[slot.groupLeaders[f.group]].file;
    } else if (outcome == HashOutcome::Complete || outcome == HashOutcome::Stopped) {
        file.state = slot.groupStates[f.group];
    } else {
        releaseUnread(run, file, f.done);
    }
    f.active = false;
    f.source.reset();
}

void endTask(Slot& slot) {
    slot.task = nullptr;
    slot.open.clear();
}

std::size_t activeCount(const Slot& slot) {
    return static_cast<std::size_t>(std::count_if(slot.open.begin(), slot.open.end(),
                                                  [](const OpenFile& f) { return f.active; }));
}

// In a whole task a file alone in its group is read no further: nothing else
// can still be equal to it. (A hashed task reads on: files of other tasks may
// still match it.)
void settleGroups(EngineRun& run, Slot& slot) {
    if (slot.task->whole) {
        std::vector<std::size_t>& readers = slot.readers;
        readers.assign(slot.groupLeaders.size(), 0);
        for (const OpenFile& f : slot.open)
            if (f.active) ++readers[f.group];
        for (OpenFile& f : slot.open)
            if (f.active && readers[f.group] < 2) finishFile(run, slot, f, HashOutcome::Dropped);
    }
    if (activeCount(slot) == 0) endTask(slot);
}

// Opens one file of a task. A file is left out when it cannot be opened, when
// its size is not the recorded one, or when it is another name of a file the
// task already holds.
void openTaskFile(EngineRun& run, Slot& slot, std::uint32_t fileIndex) {
    HashFile& file = run.files[fileIndex];
    const HashTask& task = *slot.task;
    auto leaveOut = [&](HashOutcome outcome) {
        file.outcome = outcome;
        file.state = 0;
        file.read = task.offset;
        releaseUnread(run, file, task.offset);
    };
    std::unique_ptr<ByteSource> source = run.openSource ? run.openSource(*file.path) : openFileSource(*file.path);
    if (!source) return leaveOut(HashOutcome::Unreadable);
    FileFacts facts;
    if (source->facts(facts)) {
        if (facts.size != file.size) return leaveOut(HashOutcome::Changed);
        if (facts.links > 1 && source->identity(file.identity)) {
            file.linked = true;
            for (const OpenFile& other : slot.open) {
                const HashFile& held = run.files[other.file];
                if (other.active && held.linked && held.identity == file.identity) return leaveOut(HashOutcome::Link);
            }
        }
    }
    const std::size_t slotIndex = slot.open.size();
    if (slot.buffers.size() <= slotIndex) slot.buffers.emplace_back(new unsigned char[kHashBlock + 1]);
    OpenFile f;
    f.file = fileIndex;
    f.source = std::move(source);
    f.buffer = slot.buffers[slotIndex].get();
    f.pos = task.offset;
    f.stop = file.size;
    f.done = task.offset;
    slot.open.push_back(std::move(f));
}

// Takes tasks from the queue until one has a file to read; false when none are left.
bool startTask(Slot& slot, EngineRun& run, TaskQueue& queue) {
    for (;;) {
        std::size_t index = queue.next.fetch_add(1);
        if (index >= queue.order.size()) return false;
        HashTask& task = run.tasks[queue.order[index]];
        slot.task = &task;
        slot.open.clear();
        slot.groupStates.assign(1, task.startState);
        slot.groupLeaders.assign(1, 0);
        slot.remaining = task.limit;
        for (std::uint32_t fileIndex : task.files) openTaskFile(run, slot, fileIndex);
        if (slot.open.empty()) {
            endTask(slot);
            continue;
        }
        settleGroups(run, slot);
        if (slot.task) return true;
    }
}

// Reads the last block of a file of a whole task, right after its first: files
// of one size that differ often differ at their end (tags, trailers), and then
// the rest need not be read. Asks for one byte more, to see whether it has grown.
void readTail(EngineRun& run, Slot& slot, OpenFile& f, std::uint64_t& bytesRead) {
    const std::uint64_t tail = f.stop - kHashBlock;
    bool failed = false;
    const std::size_t got = readFull(*f.source, tail, f.buffer, kHashBlock, kHashBlock + 1, failed);
    f.length = std::min(got, kHashBlock);
    f.done += f.length;
    bytesRead += f.length;
    if (failed) return finishFile(run, slot, f, HashOutcome::Unreadable);
    if (got != kHashBlock) return finishFile(run, slot, f, HashOutcome::Changed);
    f.stop = tail;
    f.tailRead = true;
}

// Reads the next block of one file. The block that reaches the recorded size
// asks for one byte more: a file that delivers it has grown, and one whose read
// falls short of that size has shrunk (a file read to its end delivers no more
// than it holds, so the short read of the last block is its end). A file whose
// last block was read early has its size checked once the rest is read.
void readBlock(EngineRun& run, Slot& slot, OpenFile& f, std::uint64_t& bytesRead) {
    if (slot.task->whole && !f.tailRead && f.pos > 0 && f.stop - f.pos > kHashBlock)
        return readTail(run, slot, f, bytesRead);
    const HashFile& file = run.files[f.file];
    const std::uint64_t left = f.stop - f.pos;
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>({kHashBlock, slot.remaining, left}));
    const bool last = want == left;
    bool failed = false;
    const std::size_t got = readFull(*f.source, f.pos, f.buffer, want, last && !f.tailRead ? want + 1 : want, failed);
    f.length = std::min(got, want);
    f.pos += f.length;
    f.done += f.length;
    bytesRead += f.length;
    // A file that could not be read to its end is never taken for a copy: its
    // content past the failure is unknown.
    if (failed) return finishFile(run, slot, f, HashOutcome::Unreadable);
    if (got != want) return finishFile(run, slot, f, HashOutcome::Changed);
    FileFacts facts;
    if (last && f.tailRead && f.source->facts(facts) && facts.size != file.size)
        return finishFile(run, slot, f, HashOutcome::Changed);
    f.atEnd = last;
}

// Reads the next block of every active file and splits the groups by the bytes
// read; a hashed task queues one hash job per group.
void readStep(EngineRun& run, Slot& slot, std::vector<HashJob>& jobs, std::uint64_t& bytesRead) {
    std::vector<SplitGroup>& split = slot.split;
    split.clear();
    // Each block is compared as soon as it is read, while it is still in the cache.
    for (std::size_t i = 0; i < slot.open.size(); ++i) {
        OpenFile& f = slot.open[i];
        if (!f.active) continue;
        readBlock(run, slot, f, bytesRead);
        if (!f.active) continue;
        std::size_t found = split.size();
        for (std::size_t g = 0; g < split.size(); ++g) {
            const OpenFile& leader = slot.open[split[g].leader];
            if (split[g].before == f.group && leader.length == f.length &&
                sameBytes(leader.buffer, f.buffer, f.length)) {
                found = g;
                break;
            }
        }
        if (found == split.size()) split.push_back({f.group, i});
        f.group = found;
    }
    slot.remaining -= std::min<std::uint64_t>(kHashBlock, slot.remaining);
    slot.groupLeaders.resize(split.size());
    for (std::size_t g = 0; g < split.size(); ++g) slot.groupLeaders[g] = split[g].leader;
    if (slot.task->whole) return;

    // Files already finished keep their recorded state; only active files use groups from here on.
    std::vector<std::uint64_t>& states = slot.nextStates;
    states.resize(split.size());
    for (std::size_t g = 0; g < split.size(); ++g) states[g] = slot.groupStates[split[g].before];
    slot.groupStates.swap(states);
    for (std::size_t g = 0; g < split.size(); ++g) {
        const OpenFile& leader = slot.open[split[g].leader];
        if (leader.length > 0) jobs.push_back({&slot.groupStates[g], leader.buffer, leader.length});
    }
}

void afterStep(EngineRun& run, Slot& slot) {
    for (OpenFile& f : slot.open)
        if (f.active && f.atEnd) finishFile(run, slot, f, HashOutcome::Complete);
    if (slot.remaining == 0)
        for (OpenFile& f : slot.open)
            if (f.active) finishFile(run, slot, f, HashOutcome::Stopped);
    if (activeCount(slot) == 0) {
        endTask(slot);
        return;
    }
    settleGroups(run, slot);
}

void workerLoop(EngineRun& run, int slotCount) {
    Slot slots[kSlotsPerThread];
    std::vector<HashJob> jobs;
    std::uint64_t bytesRead = 0;
    std::uint64_t bytesHashed = 0;
    bool wholeLeft = true;
    bool hashedLeft = true;
    for (;;) {
        giveWayToUserInterface();  // between steps of a block per file
        jobs.clear();
        bool busy = false;
        const std::uint64_t readBefore = bytesRead;
        for (int s = 0; s < slotCount; ++s) {
            Slot& slot = slots[s];
            if (!slot.task && wholeLeft && s == 0) wholeLeft = startTask(slot, run, run.whole);
            if (!slot.task && hashedLeft) hashedLeft = startTask(slot, run, run.hashed);
            if (!slot.task) continue;
            busy = true;
            readStep(run, slot, jobs, bytesRead);
        }
        if (!busy) break;
        if (run.progress && bytesRead != readBefore)
            run.progress->bytesRead.fetch_add(bytesRead - readBefore, std::memory_order_relaxed);
        hashJobs(jobs, bytesHashed);
        for (Slot& slot : slots)
            if (slot.task) afterStep(run, slot);
    }
    run.bytesRead += bytesRead;
    run.bytesHashed += bytesHashed;
}

}  // namespace

void runHashTasks(std::vector<HashTask>& tasks, std::vector<HashFile>& files, const HashEngineOptions& options,
                  HashEngineCounts& counts) {
    if (tasks.empty()) return;
    EngineRun run{tasks, files, options.open, options.progress, {}, {}, {}, {}};
    for (std::size_t i = 0; i < tasks.size(); ++i) (tasks[i].whole ? run.whole : run.hashed).order.push_back(i);
    // In the order of the folder walk, so that the disk moves on rather than back and forth.
    for (TaskQueue* queue : {&run.whole, &run.hashed})
        std::stable_sort(queue->order.begin(), queue->order.end(), [&](std::size_t a, std::size_t b) {
            return tasks[a].walkOrder < tasks[b].walkOrder;
        });

    std::mutex failureLock;
    std::exception_ptr failure;
    // The helpers stand as this thread does: below the window, giving way to it.
    const ThreadStanding standing = currentStanding();
    auto body = [&](int slotCount) {
        takeStanding(standing);
        try {
            workerLoop(run, slotCount);
        } catch (...) {
            std::lock_guard<std::mutex> lock(failureLock);
            if (!failure) failure = std::current_exception();
        }
    };
    const unsigned hashing = std::max(options.threads, 1u);
    const std::size_t wanted = std::min<std::size_t>(std::max(options.readers, hashing), tasks.size());
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < wanted; ++i) {
        try {
            helpers.emplace_back(body, i < hashing ? kSlotsPerThread : 1);
        } catch (...) {
            break;  // no thread to spare: those running do the rest
        }
    }
    body(kSlotsPerThread);
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
    counts.bytesRead += run.bytesRead.load();
    counts.bytesHashed += run.bytesHashed.load();
}
