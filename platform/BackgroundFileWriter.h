// One thread that writes whole files for the frame loop, so a frame never waits for storage: each
// write is an AtomicFile::Write with its syncs, made in the order handed over. A write not yet
// started is replaced by a newer one of the same file, whose contents are newer as a whole; the
// writer's end waits for the last write.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/AtomicFile.h"
#include "platform/Result.h"

namespace Platform {

class BackgroundFileWriter final {
public:
    /// Runs on the writer thread with the outcome of a write that was made.
    using Done = std::function<void(const Status&)>;

    BackgroundFileWriter();
    /// Makes every write handed over first.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    /// Hands over the whole contents of path and returns at once.
    void Write(std::filesystem::path path, std::string contents, AtomicFile::FaultHook hook = {},
               Done done = {});
    /// Blocks until every write handed over has been made.
    void Wait();

    /// Writes made, and writes replaced by a newer one before they started, since the start.
    std::size_t Made() const;
    std::size_t Replaced() const;

private:
    struct Job {
        std::filesystem::path path;
        std::string contents;
        AtomicFile::FaultHook hook;
        Done done;
    };
    void Loop();

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Job> _jobs;
    bool _writing = false;
    bool _stopping = false;
    std::size_t _made = 0;
    std::size_t _replaced = 0;
    std::thread _thread;
};

}  // namespace Platform
