// Each write creates a fresh temporary name carrying its process id with O_EXCL, so writers never share one
// and a dead writer's leftover is recognised; every system call passes through the fault hook.
#include "platform/AtomicFile.h"

#include "platform/Log.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Platform {

namespace {

class FileDescriptor final {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return _fd; }
    /// Closes now, reporting the result (close can report a deferred write error).
    int Close() {
        const int result = ::close(_fd);
        _fd = -1;
        return result;
    }

private:
    int _fd;
};

// Runs the hook, then the real call when the hook lets it through; returns 0 or an errno.
template <class Call>
int Perform(const AtomicFile::FaultHook& hook, AtomicFile::Step step, Call call) {
    if (hook) {
        const int injected = hook(step);
        if (injected != 0) return injected;
    }
    return call() ? 0 : (errno != 0 ? errno : EIO);
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

Status Failure(AtomicFile::Step step, const std::filesystem::path& path, int error) {
    return Status::Fail(std::string("cannot ") + AtomicFile::StepName(step) + " for " + path.string() + ": " +
                        std::strerror(error));
}

std::string TempPrefix(const std::filesystem::path& path) {
    return path.filename().string() + ".tmp-";
}

// The writer's process id in a temporary file's name, or 0 when the name is not one of ours.
pid_t WriterOf(const std::string& name, const std::string& prefix) {
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    const std::size_t dash = name.find('-', prefix.size());
    if (dash == std::string::npos || dash == prefix.size()) return 0;
    pid_t pid = 0;
    for (std::size_t i = prefix.size(); i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9' || pid > 99999999) return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

// A fresh name for each write; O_EXCL makes sure no other write, in this process or another,
// holds the same file, and a leftover of a dead writer with the same number is stepped over.
int CreateTemp(const std::filesystem::path& path, std::filesystem::path& temp) {
    static unsigned counter = 0;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    for (int attempt = 0; attempt < 1000; ++attempt) {
        temp = folder / (TempPrefix(path) + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

std::vector<std::filesystem::path> AtomicFile::TempFilesFor(const std::filesystem::path& path) {
    std::vector<std::filesystem::path> temps;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const std::string prefix = TempPrefix(path);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (WriterOf(entry.path().filename().string(), prefix) != 0) temps.push_back(entry.path());
    return temps;
}

void AtomicFile::RemoveLeftovers(const std::filesystem::path& path) {
    const std::string prefix = TempPrefix(path);
    for (const auto& temp : TempFilesFor(path)) {
        const pid_t writer = WriterOf(temp.filename().string(), prefix);
        if (writer != ::getpid() && !(::kill(writer, 0) != 0 && errno == ESRCH)) continue;
        std::error_code ec;
        std::filesystem::remove(temp, ec);
    }
}

const char* AtomicFile::StepName(Step step) {
    switch (step) {
        case Step::OPEN_TEMP:
            return "create the temporary file";
        case Step::WRITE_TEMP:
            return "write the temporary file";
        case Step::SYNC_TEMP:
            return "sync the temporary file";
        case Step::RENAME:
            return "rename the temporary file into place";
        case Step::SYNC_FOLDER:
            return "sync the folder";
    }
    return "write";
}

Status AtomicFile::Write(const std::filesystem::path& path, std::string_view contents,
                         const FaultHook& hook) {
    std::filesystem::path temp;
    int fd = -1;
    int error = Perform(hook, Step::OPEN_TEMP, [&] {
        fd = CreateTemp(path, temp);
        return fd >= 0;
    });
    if (error == KILLED) return Status::Fail("write killed before the temporary file was made");
    if (error != 0) return Failure(Step::OPEN_TEMP, path, error);
    FileDescriptor file(fd);

    auto abandon = [&](Step step, int err) {
        if (err == KILLED) return Status::Fail(std::string("write killed at: ") + StepName(step));
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return Failure(step, path, err);
    };
    if ((error = Perform(hook, Step::WRITE_TEMP, [&] { return WriteAll(file.Get(), contents); })) != 0)
        return abandon(Step::WRITE_TEMP, error);
    if ((error = Perform(hook, Step::SYNC_TEMP,
                         [&] { return ::fsync(file.Get()) == 0 && file.Close() == 0; })) != 0)
        return abandon(Step::SYNC_TEMP, error);
    if ((error = Perform(hook, Step::RENAME, [&] { return ::rename(temp.c_str(), path.c_str()) == 0; })) != 0)
        return abandon(Step::RENAME, error);

    // The new file is in place and readable; a failed folder sync only leaves the rename at risk
    // from a power cut, so it is reported but the write counts as done.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    error = Perform(hook, Step::SYNC_FOLDER, [&] {
        FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        return dir.Get() >= 0 && ::fsync(dir.Get()) == 0;
    });
    if (error == KILLED) return Status::Fail("write killed at: sync the folder");
    if (error != 0)
        Log::Write(Failure(Step::SYNC_FOLDER, path, error).ErrorMessage() + " (the new file is in place)");
    return Success();
}

Result<std::string> AtomicFile::Read(const std::filesystem::path& path) {
    std::error_code ec;
    // A folder that cannot be searched is not the same as a missing file; say which it was.
    if (!std::filesystem::exists(path, ec))
        return Result<std::string>::Fail(ec ? "cannot read " + path.string() + ": " + ec.message()
                                            : path.string() + " does not exist");
    if (!std::filesystem::is_regular_file(path, ec))
        return Result<std::string>::Fail(path.string() + " is not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        const int error = errno;
        return Result<std::string>::Fail("cannot open " + path.string() + ": " + std::strerror(error));
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return Result<std::string>::Fail("cannot read " + path.string());
    return text.str();
}

}  // namespace Platform
