// Empty variables count as unset and a relative XDG_DATA_HOME is ignored; the lock is taken on the folder
// itself, so there is no lock file to leave behind and the kernel lets go when the process dies.
#include "platform/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Platform {

namespace {
// Empty variables count as unset, as the XDG base directory rules say for XDG_DATA_HOME.
std::optional<std::string> NonEmpty(const DataFolder::Environment& environment, const char* name) {
    std::optional<std::string> value = environment(name);
    if (value && value->empty()) return std::nullopt;
    return value;
}
}  // namespace

std::optional<std::string> DataFolder::ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

Result<std::filesystem::path> DataFolder::Resolve(const std::optional<std::string>& dataDirOption,
                                                  const Environment& environment) {
    if (dataDirOption && !dataDirOption->empty()) return std::filesystem::path(*dataDirOption);
    if (auto dir = NonEmpty(environment, "CUBRIK_DATA_DIR")) return std::filesystem::path(*dir);
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (auto xdg = NonEmpty(environment, "XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute())
        return std::filesystem::path(*xdg) / "cubrik";
    if (auto home = NonEmpty(environment, "HOME"))
        return std::filesystem::path(*home) / ".local/share/cubrik";
    return Result<std::filesystem::path>::Fail(
        "no data folder: give --data-dir, or set CUBRIK_DATA_DIR, XDG_DATA_HOME or HOME");
}

Result<std::filesystem::path> DataFolder::Prepare(const std::optional<std::string>& dataDirOption,
                                                  const Environment& environment) {
    Result<std::filesystem::path> folder = Resolve(dataDirOption, environment);
    if (!folder) return folder;
    std::error_code ec;
    std::filesystem::create_directories(folder.Value(), ec);
    if (ec)
        return Result<std::filesystem::path>::Fail("cannot create the data folder " +
                                                   folder.Value().string() + ": " + ec.message());
    return folder;
}

DataFolder::Lock::~Lock() {
    ::close(_fd);
}

DataFolder::LockAttempt DataFolder::TakeLock(const std::filesystem::path& folder) {
    LockAttempt attempt;
    // The folder itself is locked: no lock file to leave behind, and the kernel lets go of it
    // when the process dies.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        attempt.problem = "cannot open the data folder " + folder.string() + ": " + std::strerror(errno);
        return attempt;
    }
    int result;
    while ((result = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result == 0) {
        attempt.lock.reset(new Lock(fd));
        return attempt;
    }
    const int error = errno;
    ::close(fd);
    attempt.inUse = error == EWOULDBLOCK;
    attempt.problem = attempt.inUse
                          ? "the data folder " + folder.string() + " is in use by another Cubrik"
                          : "cannot lock the data folder " + folder.string() + ": " + std::strerror(error);
    return attempt;
}

}  // namespace Platform
