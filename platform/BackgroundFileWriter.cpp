// Only the queue is shared, under one mutex; the write itself runs unlocked, so handing over a
// newer save never waits for the disk. A write that throws is logged and the thread goes on.
#include "platform/BackgroundFileWriter.h"

#include <exception>

#include "platform/Log.h"

namespace Platform {

BackgroundFileWriter::BackgroundFileWriter() : _thread([this] { Loop(); }) {}

BackgroundFileWriter::~BackgroundFileWriter() {
    {
        std::lock_guard guard(_mutex);
        _stopping = true;
    }
    _changed.notify_all();
    _thread.join();
}

void BackgroundFileWriter::Write(std::filesystem::path path, std::string contents, AtomicFile::FaultHook hook,
                                 Done done) {
    {
        std::lock_guard guard(_mutex);
        Job job{std::move(path), std::move(contents), std::move(hook), std::move(done)};
        bool replaced = false;
        for (Job& waiting : _jobs)
            if (waiting.path == job.path) {
                waiting = std::move(job);
                replaced = true;
                ++_replaced;
                break;
            }
        if (!replaced) _jobs.push_back(std::move(job));
    }
    _changed.notify_all();
}

void BackgroundFileWriter::Wait() {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return _jobs.empty() && !_writing; });
}

std::size_t BackgroundFileWriter::Made() const {
    std::lock_guard guard(_mutex);
    return _made;
}

std::size_t BackgroundFileWriter::Replaced() const {
    std::lock_guard guard(_mutex);
    return _replaced;
}

void BackgroundFileWriter::Loop() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _changed.wait(lock, [this] { return _stopping || !_jobs.empty(); });
        // Writes handed over before the end are still made.
        if (_jobs.empty()) return;
        Job job = std::move(_jobs.front());
        _jobs.pop_front();
        _writing = true;
        lock.unlock();
        try {
            const Status written = AtomicFile::Write(job.path, job.contents, job.hook);
            if (job.done) job.done(written);
        } catch (const std::exception& e) {
            Log::Write("Writing " + job.path.string() + " failed: " + e.what());
        } catch (...) {
            Log::Write("Writing " + job.path.string() + " failed");
        }
        lock.lock();
        _writing = false;
        ++_made;
        _changed.notify_all();
    }
}

}  // namespace Platform
