// The folder that holds the player's files. In order of precedence: the --data-dir option, the
// CUBRIK_DATA_DIR variable, $XDG_DATA_HOME/cubrik, ~/.local/share/cubrik. A running game holds
// the folder for itself, so a second game on it cannot undo the first one's saves.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Result.h"

namespace Platform {

class DataFolder final {
public:
    /// Looks up an environment variable; empty optional when it is unset.
    using Environment = std::function<std::optional<std::string>(const char* name)>;

    /// The folder to use, from the parsed --data-dir option (empty when not given) and the
    /// environment. Fails only when nothing names a folder (no option, variables or HOME).
    static Result<std::filesystem::path> Resolve(const std::optional<std::string>& dataDirOption,
                                                 const Environment& environment = ProcessEnvironment);

    /// Resolve, then create the folder; the error names the folder that could not be made.
    static Result<std::filesystem::path> Prepare(const std::optional<std::string>& dataDirOption,
                                                 const Environment& environment = ProcessEnvironment);

    static std::optional<std::string> ProcessEnvironment(const char* name);

    /// An exclusive lock on the folder, held until the object goes (or the process ends, however
    /// it ends).
    class Lock final {
    public:
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        friend class DataFolder;
        explicit Lock(int fd) : _fd(fd) {}
        int _fd;
    };
    struct LockAttempt {
        std::unique_ptr<Lock> lock;  // null when not taken
        bool inUse = false;          // another process holds it
        std::string problem;         // why it was not taken
    };
    /// Takes the lock at once or says why not; never waits.
    static LockAttempt TakeLock(const std::filesystem::path& folder);
};

}  // namespace Platform
