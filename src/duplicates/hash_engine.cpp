#include "duplicates/hash_engine.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "duplicates/fnv_hash.h"

namespace {

// Tasks interleaved on one thread: four FNV streams keep one core's multiplier busy.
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

// Fills the buffer unless the file ends or a read fails first.
std::size_t readFull(ByteSource& source, unsigned char* buffer, std::size_t want, bool& atEnd, bool& failed) {
    std::size_t got = 0;
    atEnd = false;
    failed = false;
    while (got < want) {
        std::int64_t n = source.read(buffer + got, want - got);
        if (n < 0 || static_cast<std::uint64_t>(n) > want - got) {
            failed = true;
            break;
        }
        if (n == 0) {
            atEnd = true;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return got;
}

// One file of the task a slot is running.
struct OpenFile {
    std::uint32_t file = 0;
    std::unique_ptr<ByteSource> source;
    unsigned char* buffer = nullptr;
    std::size_t length = 0;  // bytes of the current block
    bool atEnd = false;
    bool active = true;      // still being read
    std::size_t group = 0;   // files in one group have read equal bytes and share a state
};

struct Slot {
    HashTask* task = nullptr;
    std::vector<OpenFile> open;
    std::vector<std::uint64_t> groupStates;
    std::vector<std::unique_ptr<unsigned char[]>> buffers;  // reused from task to task
    std::uint64_t remaining = 0;
};

struct EngineRun {
    std::vector<HashTask>& tasks;
    std::vector<HashFile>& files;
    const OpenByteSource& openSource;
    std::vector<std::size_t> order;  // task indices, longest first
    std::atomic<std::size_t> next{0};
    std::atomic<std::uint64_t> bytesRead{0};
    std::atomic<std::uint64_t> bytesHashed{0};
};

void finishFile(Slot& slot, OpenFile& f, HashFile& file, HashOutcome outcome) {
    file.state = outcome == HashOutcome::Unreadable ? 0 : slot.groupStates[f.group];
    file.outcome = outcome;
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

// Files of equal state are one group; a file alone in its group, when the task
// holds every file that could match it, is read no further.
void settleGroups(Slot& slot, std::vector<HashFile>& files) {
    // Different bytes can still give equal states: merge such groups so that the
    // decision rests on the hash values, as the grouping by hash does.
    std::vector<std::size_t> canonical(slot.groupStates.size());
    for (std::size_t g = 0; g < canonical.size(); ++g) {
        canonical[g] = g;
        for (std::size_t e = 0; e < g; ++e)
            if (slot.groupStates[e] == slot.groupStates[g]) {
                canonical[g] = canonical[e];
                break;
            }
    }
    std::vector<std::size_t> readers(slot.groupStates.size(), 0);
    for (OpenFile& f : slot.open) {
        if (!f.active) continue;
        f.group = canonical[f.group];
        ++readers[f.group];
    }
    if (slot.task->dropUnmatched)
        for (OpenFile& f : slot.open)
            if (f.active && readers[f.group] < 2) finishFile(slot, f, files[f.file], HashOutcome::Dropped);
    if (activeCount(slot) == 0) endTask(slot);
}

// Takes tasks until one has a file to read; false when none are left.
bool startTask(Slot& slot, EngineRun& run) {
    for (;;) {
        std::size_t index = run.next.fetch_add(1);
        if (index >= run.order.size()) return false;
        HashTask& task = run.tasks[run.order[index]];
        slot.task = &task;
        slot.open.clear();
        slot.groupStates.assign(1, task.startState);
        slot.remaining = task.limit;
        for (std::uint32_t fileIndex : task.files) {
            HashFile& file = run.files[fileIndex];
            std::unique_ptr<ByteSource> source =
                run.openSource ? run.openSource(*file.path) : openFileSource(*file.path);
            if (!source || (task.offset > 0 && !source->seek(task.offset))) {
                file.state = 0;
                file.outcome = HashOutcome::Unreadable;
                continue;
            }
            std::size_t slotIndex = slot.open.size();
            if (slot.buffers.size() <= slotIndex) slot.buffers.emplace_back(new unsigned char[kHashBlock]);
            OpenFile f;
            f.file = fileIndex;
            f.source = std::move(source);
            f.buffer = slot.buffers[slotIndex].get();
            slot.open.push_back(std::move(f));
        }
        if (slot.open.empty()) {
            endTask(slot);
            continue;
        }
        settleGroups(slot, run.files);
        if (slot.task) return true;
    }
}

// Reads the next block of every active file, splits the groups by the bytes
// read and queues one hash job per group.
void readStep(Slot& slot, std::vector<HashFile>& files, std::vector<HashJob>& jobs, std::uint64_t& bytesRead) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kHashBlock, slot.remaining));
    for (OpenFile& f : slot.open) {
        if (!f.active) continue;
        bool failed = false;
        f.length = readFull(*f.source, f.buffer, want, f.atEnd, failed);
        bytesRead += f.length;
        // A file that could not be read to its end is never taken for a copy:
        // its content past the failure is unknown.
        if (failed) finishFile(slot, f, files[f.file], HashOutcome::Unreadable);
    }
    slot.remaining -= want;

    struct NewGroup {
        std::size_t before;   // group before this block
        std::size_t leader;   // index into open
    };
    std::vector<NewGroup> split;
    std::vector<std::uint64_t> states;
    for (std::size_t i = 0; i < slot.open.size(); ++i) {
        OpenFile& f = slot.open[i];
        if (!f.active) continue;
        std::size_t found = split.size();
        for (std::size_t g = 0; g < split.size(); ++g) {
            const OpenFile& leader = slot.open[split[g].leader];
            if (split[g].before == f.group && leader.length == f.length &&
                std::memcmp(leader.buffer, f.buffer, f.length) == 0) {
                found = g;
                break;
            }
        }
        if (found == split.size()) {
            split.push_back({f.group, i});
            states.push_back(slot.groupStates[f.group]);
        }
        f.group = found;
    }
    // Files already finished keep their recorded state; only active files use groups from here on.
    slot.groupStates = std::move(states);
    for (std::size_t g = 0; g < split.size(); ++g) {
        const OpenFile& leader = slot.open[split[g].leader];
        if (leader.length > 0) jobs.push_back({&slot.groupStates[g], leader.buffer, leader.length});
    }
}

void afterStep(Slot& slot, std::vector<HashFile>& files) {
    for (OpenFile& f : slot.open)
        if (f.active && f.atEnd) finishFile(slot, f, files[f.file], HashOutcome::Complete);
    if (slot.remaining == 0)
        for (OpenFile& f : slot.open)
            if (f.active) finishFile(slot, f, files[f.file], HashOutcome::Stopped);
    if (activeCount(slot) == 0) {
        endTask(slot);
        return;
    }
    settleGroups(slot, files);
}

void workerLoop(EngineRun& run) {
    Slot slots[kSlotsPerThread];
    std::vector<HashJob> jobs;
    std::uint64_t bytesRead = 0;
    std::uint64_t bytesHashed = 0;
    bool tasksLeft = true;
    for (;;) {
        jobs.clear();
        bool busy = false;
        for (Slot& slot : slots) {
            if (!slot.task && tasksLeft) tasksLeft = startTask(slot, run);
            if (!slot.task) continue;
            busy = true;
            readStep(slot, run.files, jobs, bytesRead);
        }
        if (!busy) break;
        hashJobs(jobs, bytesHashed);
        for (Slot& slot : slots)
            if (slot.task) afterStep(slot, run.files);
    }
    run.bytesRead += bytesRead;
    run.bytesHashed += bytesHashed;
}

}  // namespace

void runHashTasks(std::vector<HashTask>& tasks, std::vector<HashFile>& files, const HashEngineOptions& options,
                  HashEngineCounts& counts) {
    if (tasks.empty()) return;
    EngineRun run{tasks, files, options.open, {}, {}, {}, {}};
    run.order.resize(tasks.size());
    for (std::size_t i = 0; i < tasks.size(); ++i) run.order[i] = i;
    // The longest tasks first, so that no long file starts last and runs alone.
    std::stable_sort(run.order.begin(), run.order.end(),
                     [&](std::size_t a, std::size_t b) { return tasks[a].expectedBytes > tasks[b].expectedBytes; });

    std::mutex failureLock;
    std::exception_ptr failure;
    auto body = [&] {
        try {
            workerLoop(run);
        } catch (...) {
            std::lock_guard<std::mutex> lock(failureLock);
            if (!failure) failure = std::current_exception();
        }
    };
    const std::size_t wanted = std::min<std::size_t>(std::max(options.threads, 1u), tasks.size());
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < wanted; ++i) {
        try {
            helpers.emplace_back(body);
        } catch (...) {
            break;  // no thread to spare: this one does the rest
        }
    }
    body();
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
    counts.bytesRead += run.bytesRead.load();
    counts.bytesHashed += run.bytesHashed.load();
}
