#pragma once
// The details worker: one thread that reads the headers of the files it is handed, a
// small job at a time. A new job replaces the one waiting, and the job being read stops
// after the file at hand, so the rows the user looks at now are read next. Each job's
// reads are delivered when it ends, finished or replaced, even when there are none.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "catalog/media_details.h"
#include "catalog/media_entry.h"

struct DetailsTask {
    std::uint64_t position = 0;
    std::wstring path;
    MediaKind kind = MediaKind::Other;
};

struct DetailsJob {
    std::uint64_t version = 0;     // the entries' version the positions belong to
    std::uint64_t generation = 0;  // the job's number: the newest is the one the window waits for
    std::vector<DetailsTask> tasks;
};

struct DetailsBatch {
    std::uint64_t version = 0;
    std::uint64_t generation = 0;
    bool replaced = false;  // stopped early for a newer job
    std::vector<std::pair<std::uint64_t, MediaDetails>> read;
};

class DetailsWorker {
public:
    using Deliver = std::function<void(std::unique_ptr<DetailsBatch>)>;
    using Reader = std::function<MediaDetails(const std::wstring& path, MediaKind kind)>;

    // deliver is called on the worker's thread. reader reads one file (readFileDetails).
    DetailsWorker(Deliver deliver, Reader reader);
    // Stops after the file at hand and waits for the thread.
    ~DetailsWorker();
    DetailsWorker(const DetailsWorker&) = delete;
    DetailsWorker& operator=(const DetailsWorker&) = delete;

    // Hands over a job, replacing any that waits; the running one stops after its file.
    void submit(DetailsJob job);

private:
    void run();

    Deliver deliver_;
    Reader reader_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<DetailsJob> waiting_;
    bool stopping_ = false;
    std::thread thread_;
};
